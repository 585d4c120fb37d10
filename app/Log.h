// The diagnostic log: fixed lines on standard output, printf-style or streamed, produced always.
// Whether a person sees them is the console's business; tests capture them through a sink.
#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>

class Log
{
public:
    using Sink = std::function<void(const std::string &text)>;

    // Any thread. One call is one write: it is never interleaved with another thread's.
    static void printf(const char *format, ...) __attribute__((format(printf, 1, 2)));
    static void write(const std::string &text);

    // Any thread. The one line every platform failure of the device logic is reported with.
    static void platformFailure(const char *function, const char *step, int32_t status);

    // Any thread. Collects insertions and writes them as one piece when it goes out of scope:
    //   Log::stream() << "locale: " << name << "\n";
    class Stream
    {
    public:
        Stream() = default;
        Stream(const Stream &) = delete;
        Stream &operator=(const Stream &) = delete;
        ~Stream() { Log::write(m_text.str()); }

        template<typename T> Stream &operator<<(const T &value)
        {
            m_text << value;
            return *this;
        }

    private:
        std::ostringstream m_text;
    };
    static Stream stream() { return {}; }

    // Any thread. While a sink is installed every write goes to it instead of standard output.
    // An empty sink restores standard output. Returns the sink it replaced, so a nested user can
    // put it back.
    static Sink setSink(Sink sink);

    // Start-up only: hold writes until the console decision, then show them on the terminal
    // (visible) or drop them and send standard output to the null device.
    static void holdOutput();
    static void releaseOutput(bool visible);
};
