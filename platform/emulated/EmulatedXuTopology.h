// The topology of an opened emulated camera, as it was when opened.
#pragma once

#include "platform/XuTopology.h"

#include <vector>

class EmulatedCamera;

class EmulatedXuTopology : public XuTopology
{
public:
    EmulatedXuTopology(
        std::shared_ptr<EmulatedCamera> camera, uint32_t generation, std::vector<Guid> nodeTypes);

    uint32_t nodeCount() override;
    int32_t nodeType(uint32_t index, Guid &type) override;
    int32_t createNodeInstance(uint32_t index, std::unique_ptr<XuNode> &node) override;

private:
    const std::shared_ptr<EmulatedCamera> m_camera;
    const uint32_t m_generation;
    const std::vector<Guid> m_nodeTypes;
};
