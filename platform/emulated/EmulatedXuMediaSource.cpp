// An opened emulated camera: the reader step and its topology.
#include "platform/emulated/EmulatedXuMediaSource.h"

#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedXuTopology.h"

using Step = EmulatedExtensionUnit::Step;

EmulatedXuMediaSource::EmulatedXuMediaSource(
    std::shared_ptr<EmulatedCamera> camera, uint32_t generation)
    : m_camera(std::move(camera))
    , m_generation(generation)
{
}

int32_t EmulatedXuMediaSource::createSourceReader()
{
    return m_camera->extensionUnit().stepStatus(Step::CreateSourceReader, m_generation);
}

int32_t EmulatedXuMediaSource::openTopology(std::unique_ptr<XuTopology> &topology)
{
    EmulatedExtensionUnit &unit = m_camera->extensionUnit();
    const int32_t status = unit.stepStatus(Step::OpenTopology, m_generation);
    if (status == 0)
        topology = std::make_unique<EmulatedXuTopology>(m_camera, m_generation, unit.nodeTypes());
    return status;
}

void EmulatedXuMediaSource::shutdown()
{
    // Nothing streams through this handle; the video function has its own.
}
