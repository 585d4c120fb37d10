// Property requests to an opened emulated camera's extension unit.
#pragma once

#include "platform/XuControl.h"

#include <memory>

class EmulatedCamera;

class EmulatedXuControl : public XuControl
{
public:
    EmulatedXuControl(std::shared_ptr<EmulatedCamera> camera, uint32_t generation);

    int32_t request(const XuPropertyNode &property, uint8_t *data, uint32_t length) override;

private:
    const std::shared_ptr<EmulatedCamera> m_camera;
    const uint32_t m_generation;
};
