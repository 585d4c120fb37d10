// Failures a test injects into the steps of an emulated backend: a status per step, kept until
// healed.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

template<typename Step> class EmulatedFaults
{
public:
    // Any thread. From now on step fails with status; status 0 heals it.
    void set(Step step, int32_t status)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (status == 0)
            m_faults.erase(step);
        else
            m_faults[step] = status;
    }

    // Any thread. The status injected for step, 0 when none.
    int32_t status(Step step) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto fault = m_faults.find(step);
        return fault == m_faults.end() ? 0 : fault->second;
    }

private:
    mutable std::mutex m_mutex;
    std::map<Step, int32_t> m_faults;
};
