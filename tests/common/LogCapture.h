// Test helper: captures every diagnostic line written while it lives.
#pragma once

#include <mutex>
#include <string>

class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Everything written so far, in order.
    std::string text() const;
    bool contains(const std::string &piece) const;
    // How often piece occurs in the text so far.
    int count(const std::string &piece) const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::string m_text;
};
