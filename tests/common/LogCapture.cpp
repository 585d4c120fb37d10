// Test helper: a log sink that keeps everything in memory.
#include "tests/common/LogCapture.h"

#include "app/Log.h"

LogCapture::LogCapture()
{
    Log::setSink([this](const std::string &text) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_text += text;
    });
}

LogCapture::~LogCapture()
{
    Log::setSink({});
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
    for (size_t at = m_text.find(piece); at != std::string::npos;
         at = m_text.find(piece, at + piece.size()))
        ++found;
    return found;
}

void LogCapture::clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_text.clear();
}
