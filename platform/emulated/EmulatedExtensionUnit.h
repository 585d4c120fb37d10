// The emulated camera's extension unit: the vendor selectors and their state.
#pragma once

class EmulatedCamera;

class EmulatedExtensionUnit
{
public:
    explicit EmulatedExtensionUnit(EmulatedCamera &camera);

    // Any thread. Every vendor setting back to its default.
    void restoreDefaults();

private:
    EmulatedCamera &m_camera;
};
