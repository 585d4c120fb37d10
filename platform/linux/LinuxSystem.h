// The system calls under the Linux backends: device nodes (open, ioctl, mmap, poll), an event
// that wakes a poll, the monotonic clock, and the root under which /sys, /dev and /proc are
// read. Every backend reaches the kernel only through here, so tests run the whole backend on a
// scripted fake device and a fixture tree of files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include <poll.h>
#include <sys/types.h>

class LinuxSystem
{
public:
    virtual ~LinuxSystem() = default;

    // The running system. Never destroyed.
    static LinuxSystem &real();

    // Any thread. Where the system's file trees start: "/" on the running system. A fixed path
    // such as "/sys/class/video4linux" is read at root() / "sys/class/video4linux".
    virtual std::filesystem::path root() = 0;
    // root() joined with an absolute system path.
    std::filesystem::path path(const std::string &systemPath);
    // Any thread. The first line of a sysfs file (a number, a name) without its newline; empty
    // when the file cannot be read.
    static std::string firstLine(const std::filesystem::path &file);

    // Any thread. The calls below answer like the system calls they stand for, except that a
    // failure returns the negated error number instead of -1 and errno.

    // A device node for reading and writing, not blocking, closed on exec: a descriptor.
    virtual int openDevice(const std::filesystem::path &node) = 0;
    virtual int close(int descriptor) = 0;
    // Interrupted calls are repeated.
    virtual int ioctl(int descriptor, unsigned long request, void *argument) = 0;
    // A shared, readable and writable mapping of a device's buffer; null on failure.
    virtual void *mmap(int descriptor, size_t length, off_t offset) = 0;
    virtual int munmap(void *address, size_t length) = 0;
    // timeoutMs -1 waits without limit; the number of descriptors with events, 0 on time-out.
    virtual int poll(pollfd *descriptors, size_t count, int timeoutMs) = 0;

    // A descriptor that polls readable once signalled, until it is read.
    virtual int createEvent() = 0;
    virtual int signalEvent(int descriptor) = 0;
    virtual int clearEvent(int descriptor) = 0;

    // Microseconds of the monotonic clock, the one device buffers are stamped with.
    virtual int64_t monotonicMicroseconds() = 0;
};
