// The emulated bus: a locked list of cameras.
#include "platform/emulated/EmulatedBus.h"

#include <algorithm>

void EmulatedBus::attach(std::shared_ptr<EmulatedCamera> camera)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cameras.push_back(std::move(camera));
}

void EmulatedBus::detach(const std::shared_ptr<EmulatedCamera> &camera)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Erase-remove drops every entry holding this pointer, so a camera attached twice leaves
    // entirely; detaching one never attached changes nothing.
    m_cameras.erase(std::remove(m_cameras.begin(), m_cameras.end(), camera), m_cameras.end());
}

std::vector<std::shared_ptr<EmulatedCamera>> EmulatedBus::cameras() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy taken under the lock, so callers can walk it while other threads attach or detach.
    return m_cameras;
}
