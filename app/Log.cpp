// The diagnostic log: one mutex orders whole writes from every thread.
#include "app/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

namespace {

// The mutex guards every field; a sink outranks holding, which outranks discarding.
struct LogState
{
    std::mutex mutex;
    Log::Sink sink;
    bool holding = false;
    bool discarding = false;
    std::string held;
};

LogState &state()
{
    static LogState *s = new LogState; // outlives every thread that may still log at exit
    return *s;
}

// The caller holds the mutex. A sink takes every write, even while output is held or discarded.
// Standard output is flushed after each write, so a line appears at once.
void writeLocked(LogState &s, const std::string &text)
{
    if (s.sink) {
        s.sink(text);
    } else if (s.holding) {
        s.held += text;
    } else if (!s.discarding) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
}

} // namespace

void Log::printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    va_list measure;
    va_copy(measure, args);
    // A va_list can be walked only once, so a copy measures the length first: "%d\n" with 42 gives
    // 3, and the buffer gets 4 bytes for the terminator.
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    std::string text;
    // A zero length or a formatting error leaves the text empty, and write drops it.
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    write(text);
}

void Log::write(const std::string &text)
{
    if (text.empty())
        return;
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    writeLocked(s, text);
}

void Log::platformFailure(const char *function, const char *step, int32_t status)
{
    Log::printf("info: Function: %s, %s failed, Error code: 0x%.2x \n", function, step,
        static_cast<unsigned>(status));
}

Log::Sink Log::setSink(Sink sink)
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    // The swap installs the new sink and leaves the old one in the parameter, which is then
    // returned.
    s.sink.swap(sink);
    return sink;
}

void Log::holdOutput()
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.holding = true;
}

void Log::releaseOutput(bool visible)
{
    LogState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::string held;
    // The held text is taken out under the lock, so writes arriving meanwhile wait and come after
    // it.
    held.swap(s.held);
    s.holding = false;
    if (visible) {
        writeLocked(s, held);
    } else {
        // The log stops writing by itself, so a failed reopen (which leaves standard output
        // closed) can never be written to.
        s.discarding = true;
        // Anything already buffered is written out before the stream is reopened.
        std::fflush(stdout);
        (void)!std::freopen("/dev/null", "w", stdout);
    }
}
