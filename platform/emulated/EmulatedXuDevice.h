// One listed emulated camera.
#pragma once

#include "platform/XuDevice.h"

class EmulatedCamera;

class EmulatedXuDevice : public XuDevice
{
public:
    // generation: the camera's generation when it was listed.
    EmulatedXuDevice(
        std::shared_ptr<EmulatedCamera> camera, uint32_t generation, std::string symbolicLink);

    int32_t friendlyName(std::string &name) override;
    std::string symbolicLink() override;
    int32_t activate(std::unique_ptr<XuMediaSource> &source) override;

private:
    const std::shared_ptr<EmulatedCamera> m_camera;
    const uint32_t m_generation;
    const std::string m_symbolicLink;
};
