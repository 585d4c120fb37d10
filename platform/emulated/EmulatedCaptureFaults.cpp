// The fault table: a status and a remaining count per step, plus call counts.
#include "platform/emulated/EmulatedCaptureFaults.h"

#include "platform/CaptureStatus.h"

void EmulatedCaptureFaults::fail(Step step, int32_t status, int times)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Replaces any earlier fault for the step, including its count: a positive times runs out
    // after that many checks, and a negative one never does.
    m_faults[step] = Fault {status, times};
}

void EmulatedCaptureFaults::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_faults.clear();
    m_calls.clear();
}

int32_t EmulatedCaptureFaults::check(Step step)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every check is counted, whether or not it fails, so calls() sees passing attempts and
    // retries alike.
    ++m_calls[step];
    const auto found = m_faults.find(step);
    if (found == m_faults.end() || found->second.remaining == 0)
        return CaptureStatus::Ok;
    // Only a positive count is spent: fail(step, s, 2) answers s twice and then Ok, while a count
    // of -1 keeps answering s.
    if (found->second.remaining > 0)
        --found->second.remaining;
    return found->second.status;
}

int EmulatedCaptureFaults::calls(Step step) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_calls.find(step);
    return found == m_calls.end() ? 0 : found->second;
}
