// The nodes of an opened emulated camera.
#include "platform/emulated/EmulatedXuTopology.h"

#include "platform/emulated/EmulatedCamera.h"
#include "platform/emulated/EmulatedExtensionUnit.h"
#include "platform/emulated/EmulatedXuNode.h"

using Step = EmulatedExtensionUnit::Step;

EmulatedXuTopology::EmulatedXuTopology(
    std::shared_ptr<EmulatedCamera> camera, uint32_t generation, std::vector<Guid> nodeTypes)
    : m_camera(std::move(camera))
    , m_generation(generation)
    , m_nodeTypes(std::move(nodeTypes))
{
}

// Counts the node types copied when the topology was opened. Later changes to the unit's types do
// not show here.
uint32_t EmulatedXuTopology::nodeCount()
{
    return static_cast<uint32_t>(m_nodeTypes.size());
}

// The step status is checked before the index, so a failing step wins over an out-of-range one. An
// index equal to nodeCount() gives StatusNotFound, and type is untouched on any failure.
int32_t EmulatedXuTopology::nodeType(uint32_t index, Guid &type)
{
    const int32_t status = m_camera->extensionUnit().stepStatus(Step::NodeType, m_generation);
    if (status != 0)
        return status;
    if (index >= m_nodeTypes.size())
        return EmulatedExtensionUnit::StatusNotFound;
    type = m_nodeTypes[index];
    return 0;
}

// Uses the same order of checks as nodeType. The node does not keep its index, so every instance
// of this topology is built alike.
int32_t EmulatedXuTopology::createNodeInstance(uint32_t index, std::unique_ptr<XuNode> &node)
{
    const int32_t status
        = m_camera->extensionUnit().stepStatus(Step::CreateNodeInstance, m_generation);
    if (status != 0)
        return status;
    if (index >= m_nodeTypes.size())
        return EmulatedExtensionUnit::StatusNotFound;
    node = std::make_unique<EmulatedXuNode>(m_camera, m_generation);
    return 0;
}
