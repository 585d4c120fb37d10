// Failures a test injects into the steps of an emulated backend: a status per step for the next
// few calls or for good, and a count of every step's calls so a test can see retries.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>

template<typename StepType> class EmulatedFaults
{
public:
    using Step = StepType;

    // Any thread. The next `times` calls of step fail with status; a negative count means every
    // call from now on. Status 0 heals the step.
    void fail(Step step, int32_t status, int times = -1)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (status == 0)
            m_faults.erase(step);
        else
            m_faults[step] = Fault {status, times};
    }

    // Any thread. No step fails any more; the call counts start again from 0.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_faults.clear();
        m_calls.clear();
    }

    // Any thread, from the backend: counts the call and answers 0 or the status to fail with.
    int32_t check(Step step)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_calls[step];
        const auto found = m_faults.find(step);
        if (found == m_faults.end() || found->second.remaining == 0)
            return 0;
        if (found->second.remaining > 0)
            --found->second.remaining;
        return found->second.status;
    }

    // Any thread. How often step was called since the last clear.
    int calls(Step step) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto found = m_calls.find(step);
        return found == m_calls.end() ? 0 : found->second;
    }

private:
    struct Fault
    {
        int32_t status = 0;
        int remaining = 0;
    };

    mutable std::mutex m_mutex;
    std::map<Step, Fault> m_faults;
    std::map<Step, int> m_calls;
};
