// Test helper: captures every diagnostic line written while it lives. Captures nest: an inner one
// takes the lines while it lives and then hands the log back to the one it replaced.
#pragma once

#include "app/Log.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <vector>

class LogCapture
{
public:
    // Enough for any test's log; a runaway loop stops growing memory here.
    static constexpr size_t DefaultCapBytes = size_t(64) << 20;

    // Keeps at most capBytes of text; later writes are counted as dropped.
    explicit LogCapture(size_t capBytes = DefaultCapBytes);
    // Puts back the sink this capture replaced (standard output when there was none).
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Any thread. Everything kept so far, in order.
    std::string text() const;
    bool contains(const std::string &piece) const;
    // How often piece occurs in the text so far.
    int count(const std::string &piece) const;
    // The first of the pieces that does not follow the ones before it in the text; empty when
    // they all occur in this order.
    std::string firstMissingInOrder(const std::vector<std::string> &pieces) const;
    // Any thread. Forgets the text and the dropped count.
    void clear();

    // Any thread. Waits, in real time and at most bound, until the text holds piece (waitFor) or
    // holds it at least times times (waitForCount); false when the bound ran out.
    bool waitFor(const std::string &piece, std::chrono::milliseconds bound) const;
    bool waitForCount(const std::string &piece, int times, std::chrono::milliseconds bound) const;

    // Any thread. Bytes written past the cap and not kept.
    size_t dropped() const;

private:
    void append(const std::string &text);

    const size_t m_capBytes;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_written;
    std::string m_text;
    size_t m_dropped = 0;
    // Counts clear(), so a waiter knows the text it scanned is gone.
    unsigned m_clears = 0;
    Log::Sink m_replaced;
};
