// A listed emulated camera: its name, its path, and opening it.
#include "platform/emulated/EmulatedXuDevice.h"

#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedXuMediaSource.h"

using Step = EmulatedExtensionUnit::Step;

EmulatedXuDevice::EmulatedXuDevice(
    std::shared_ptr<EmulatedCamera> camera, uint32_t generation, std::string symbolicLink)
    : m_camera(std::move(camera))
    , m_generation(generation)
    , m_symbolicLink(std::move(symbolicLink))
{
}

// Checks the FriendlyName step against the generation the device was listed with. name is written
// only when the status is 0, so on failure the caller's string keeps its old value.
int32_t EmulatedXuDevice::friendlyName(std::string &name)
{
    const int32_t status = m_camera->extensionUnit().stepStatus(Step::FriendlyName, m_generation);
    if (status == 0)
        name = m_camera->identity().friendlyName;
    return status;
}

std::string EmulatedXuDevice::symbolicLink()
{
    return m_symbolicLink;
}

// source is set only on success. It carries the listing generation, so every later step through it
// is checked against that same generation.
int32_t EmulatedXuDevice::activate(std::unique_ptr<XuMediaSource> &source)
{
    const int32_t status = m_camera->extensionUnit().stepStatus(Step::Activate, m_generation);
    if (status == 0)
        source = std::make_unique<EmulatedXuMediaSource>(m_camera, m_generation);
    return status;
}
