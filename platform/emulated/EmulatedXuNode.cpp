// A node instance of an opened emulated camera.
#include "platform/emulated/EmulatedXuNode.h"

#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedXuControl.h"

using Step = EmulatedExtensionUnit::Step;

EmulatedXuNode::EmulatedXuNode(std::shared_ptr<EmulatedCamera> camera, uint32_t generation)
    : m_camera(std::move(camera))
    , m_generation(generation)
{
}

// The QueryControl step is checked with the node's generation. Only on status 0 is control set.
// The control shares the camera and generation, so its requests reach the extension unit under
// that same generation.
int32_t EmulatedXuNode::queryControl(std::unique_ptr<XuControl> &control)
{
    const int32_t status = m_camera->extensionUnit().stepStatus(Step::QueryControl, m_generation);
    if (status == 0)
        control = std::make_unique<EmulatedXuControl>(m_camera, m_generation);
    return status;
}
