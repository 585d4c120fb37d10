// The emulated machine's USB bus: the cameras plugged in, in plug order. The capture and the
// extension-unit backends list what is present on it.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

class EmulatedCamera;

class EmulatedBus
{
public:
    // Any thread.
    void attach(std::shared_ptr<EmulatedCamera> camera);
    void detach(const std::shared_ptr<EmulatedCamera> &camera);

    // Any thread. Every attached camera, present or not, in plug order.
    std::vector<std::shared_ptr<EmulatedCamera>> cameras() const;

private:
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<EmulatedCamera>> m_cameras;
};
