// Test helper: a log sink that keeps everything in memory, up to a cap.
#include "tests/common/LogCapture.h"

#include <cstdio>

LogCapture::LogCapture(size_t capBytes)
    : m_capBytes(capBytes)
{
    // setSink hands back the sink it replaced, which the destructor puts back; the lambda holds
    // this, which is why copies are deleted.
    m_replaced = Log::setSink([this](const std::string &text) { append(text); });
}

LogCapture::~LogCapture()
{
    // The sink is put back before the report below, and the report goes straight to stderr rather
    // than through the log.
    Log::setSink(std::move(m_replaced));
    if (m_dropped > 0)
        std::fprintf(stderr, "LogCapture: %zu bytes past the cap of %zu were not kept\n", m_dropped,
            m_capBytes);
}

void LogCapture::append(const std::string &text)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // m_text never grows past the cap, so this subtraction cannot wrap. With cap 10: "0123456"
        // is kept whole; of "789abc" 3 bytes fit and 3 are dropped; all 4 bytes of "def\n" are
        // dropped, 7 in all.
        const size_t room = m_capBytes - m_text.size();
        if (text.size() <= room) {
            m_text += text;
        } else {
            m_text.append(text, 0, room);
            m_dropped += text.size() - room;
        }
    }
    // Notifies after the lock is released, so a woken waiter can take the mutex at once.
    m_written.notify_all();
}

std::string LogCapture::text() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_text;
}

bool LogCapture::contains(const std::string &piece) const
{
    return count(piece) > 0;
}

int LogCapture::count(const std::string &piece) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    int found = 0;
    // Each search starts after the end of the last match, so overlapping matches count once: "aa"
    // occurs once in "aaa".
    for (size_t at = m_text.find(piece); at != std::string::npos;
         at = m_text.find(piece, at + piece.size()))
        ++found;
    return found;
}

std::string LogCapture::firstMissingInOrder(const std::vector<std::string> &pieces) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    size_t from = 0;
    for (const std::string &piece : pieces) {
        const size_t at = m_text.find(piece, from);
        if (at == std::string::npos)
            return piece;
        // The next piece is searched for from the end of this one.
        from = at + piece.size();
    }
    return {};
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text.clear();
    m_dropped = 0;
    // The counter lets waitForCount notice the clear and start its scan over.
    ++m_clears;
}

bool LogCapture::waitFor(const std::string &piece, std::chrono::milliseconds bound) const
{
    return waitForCount(piece, 1, bound);
}

bool LogCapture::waitForCount(
    const std::string &piece, int times, std::chrono::milliseconds bound) const
{
    // An empty piece counts as found, so the loop below never runs with a length of zero.
    if (piece.empty())
        return true;
    std::unique_lock<std::mutex> lock(m_mutex);
    // Each wake-up scans only what arrived since the last one.
    int found = 0;
    size_t from = 0;
    unsigned clears = m_clears;
    const auto enough = [&] {
        if (clears != m_clears) {
            clears = m_clears;
            found = 0;
            from = 0;
        }
        for (size_t at = m_text.find(piece, from); at != std::string::npos;
             at = m_text.find(piece, from)) {
            ++found;
            from = at + piece.size();
        }
        // Moves the scan start to the last piece.size()-1 bytes, so a piece split across two
        // writes is still found. Text "abcdefgh" and piece "tick\n": 9 > 5, so the scan starts at
        // 4.
        if (m_text.size() + 1 > from + piece.size())
            from = m_text.size() + 1 - piece.size();
        return found >= times;
    };
    // The predicate is checked before any waiting, so a bound of 0 ms checks the text once and
    // returns.
    return m_written.wait_for(lock, bound, enough);
}

size_t LogCapture::dropped() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_dropped;
}
