// An opened emulated camera, as the extension-unit channel holds it.
#pragma once

#include "platform/XuMediaSource.h"

class EmulatedCamera;

class EmulatedXuMediaSource : public XuMediaSource
{
public:
    EmulatedXuMediaSource(std::shared_ptr<EmulatedCamera> camera, uint32_t generation);

    int32_t createSourceReader() override;
    int32_t openTopology(std::unique_ptr<XuTopology> &topology) override;
    void shutdown() override;

private:
    const std::shared_ptr<EmulatedCamera> m_camera;
    const uint32_t m_generation;
};
