// An instance of one node of an opened emulated camera.
#pragma once

#include "platform/XuNode.h"

class EmulatedCamera;

class EmulatedXuNode : public XuNode
{
public:
    EmulatedXuNode(std::shared_ptr<EmulatedCamera> camera, uint32_t generation);

    int32_t queryControl(std::unique_ptr<XuControl> &control) override;

private:
    const std::shared_ptr<EmulatedCamera> m_camera;
    const uint32_t m_generation;
};
