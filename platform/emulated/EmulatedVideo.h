// The emulated camera's video function: formats, streaming and the standard controls.
#pragma once

class EmulatedCamera;

class EmulatedVideo
{
public:
    explicit EmulatedVideo(EmulatedCamera &camera);

    // Any thread. Every standard control back to its default.
    void restoreDefaults();

private:
    EmulatedCamera &m_camera;
};
