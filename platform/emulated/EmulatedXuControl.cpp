// Property requests to an emulated camera: the extension unit answers them.
#include "platform/emulated/EmulatedXuControl.h"

#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"

EmulatedXuControl::EmulatedXuControl(std::shared_ptr<EmulatedCamera> camera, uint32_t generation)
    : m_camera(std::move(camera))
    , m_generation(generation)
{
}

int32_t EmulatedXuControl::request(const XuPropertyNode &property, uint8_t *data, uint32_t length)
{
    return m_camera->extensionUnit().request(m_generation, property, data, length);
}
