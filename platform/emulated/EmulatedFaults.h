// Failures a test injects into the steps of an emulated backend: a status per step for the next
// few calls or for good, an action to run when a step is next called (the camera unplugged right
// there), and a count of every step's calls so a test can see retries.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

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

    // Any thread. The next call of step runs action once, on the calling thread and before the
    // step's own work, outside any lock of this object; the step then goes on as it would.
    void onNextCall(Step step, std::function<void()> action)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_actions[step] = std::move(action);
    }

    // Any thread. No step fails any more, no action waits; the call counts start again from 0.
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_faults.clear();
        m_actions.clear();
        m_calls.clear();
    }

    // Any thread, from the backend: counts the call, runs its waiting action and answers 0 or
    // the status to fail with.
    int32_t check(Step step)
    {
        std::function<void()> action;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto waiting = m_actions.find(step);
            if (waiting != m_actions.end()) {
                action = std::move(waiting->second);
                m_actions.erase(waiting);
            }
        }
        if (action)
            action();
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
    std::map<Step, std::function<void()>> m_actions;
    std::map<Step, int> m_calls;
};
