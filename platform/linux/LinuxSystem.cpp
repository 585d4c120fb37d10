// The running system's calls behind the Linux backends' seam.
#include "platform/linux/LinuxSystem.h"

#include <cerrno>
#include <ctime>
#include <fstream>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Non-negative results such as a descriptor or a count pass through; -1 becomes -errno. It must
// run straight after the call, before anything else can change errno.
int result(int value)
{
    return value < 0 ? -errno : value;
}

class RunningSystem : public LinuxSystem
{
public:
    std::filesystem::path root() override { return "/"; }

    int openDevice(const std::filesystem::path &node) override
    {
        return result(::open(node.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC));
    }

    int close(int descriptor) override { return result(::close(descriptor)); }

    int ioctl(int descriptor, unsigned long request, void *argument) override
    {
        int value;
        // Only EINTR is repeated; any other failure is returned at once as -errno.
        do
            value = ::ioctl(descriptor, request, argument);
        while (value < 0 && errno == EINTR);
        return result(value);
    }

    void *mmap(int descriptor, size_t length, off_t offset) override
    {
        void *address
            = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, descriptor, offset);
        // MAP_FAILED is not null, so it is turned into the nullptr the seam promises; the error
        // number is not reported.
        return address == MAP_FAILED ? nullptr : address;
    }

    int munmap(void *address, size_t length) override { return result(::munmap(address, length)); }

    int poll(pollfd *descriptors, size_t count, int timeoutMs) override
    {
        return result(::poll(descriptors, count, timeoutMs));
    }

    int createEvent() override { return result(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)); }

    // Adds 1 to the event's counter; any nonzero counter keeps the descriptor readable.
    int signalEvent(int descriptor) override { return result(::eventfd_write(descriptor, 1)); }

    int clearEvent(int descriptor) override
    {
        eventfd_t value;
        // One read returns the counter and sets it back to zero, so several signals are cleared
        // together.
        const int read = ::eventfd_read(descriptor, &value);
        // Nothing to clear is not a failure.
        return read < 0 && errno == EAGAIN ? 0 : result(read);
    }

    int64_t monotonicMicroseconds() override
    {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        // For example 5 s and 250000000 ns give 5250000 µs; the part below a microsecond is
        // dropped.
        return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
    }
};

} // namespace

LinuxSystem &LinuxSystem::real()
{
    // Allocated once and never deleted, so the reference stays valid even while statics are being
    // destroyed.
    static LinuxSystem *system = new RunningSystem;
    return *system;
}

std::filesystem::path LinuxSystem::path(const std::string &systemPath)
{
    // relative_path drops the leading "/"; joining an absolute path would replace root() instead.
    // With root "/tmp/tree", "/dev/video0" becomes "/tmp/tree/dev/video0".
    return root() / std::filesystem::path(systemPath).relative_path();
}

std::string LinuxSystem::firstLine(const std::filesystem::path &file)
{
    std::ifstream in(file);
    std::string line;
    // When the file cannot be opened the read fails and line stays empty.
    std::getline(in, line);
    return line;
}
