// Test helper: the system-call seam of the Linux backends, faked whole. Cameras are plugged into
// it; their sysfs entries are written into a fresh folder that serves as the system's root, and
// their nodes answer open, ioctl, mmap and poll as uvcvideo would. It can stand in for the
// running system for the whole process: give it to LinuxBackends and install them. Removable
// drives can be plugged in too; as a mounter it mounts them as a desktop's udisks2 would.
#pragma once

#include "platform/linux/LinuxSystem.h"
#include "platform/linux/VolumeMounter.h"
#include "tests/platform/linux/FakeV4l2Camera.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class FakeLinuxSystem : public LinuxSystem, public VolumeMounter
{
public:
    FakeLinuxSystem();
    // Removes the root folder. Every descriptor and mapping must be gone by then.
    ~FakeLinuxSystem() override;
    FakeLinuxSystem(const FakeLinuxSystem &) = delete;
    FakeLinuxSystem &operator=(const FakeLinuxSystem &) = delete;

    // Any thread. Plugs a camera in: its sysfs entries appear and its nodes open.
    FakeV4l2Camera &plugIn(FakeV4l2Camera::Identity identity = {});
    // Any thread. A node listed in sysfs that cannot be opened (it went away meanwhile).
    void addVanishedNode(int number);

    // Any thread. A removable drive: disk (as "sdb") with its file system on partition 1, not
    // mounted. The volume's name ("sdb1").
    std::string plugInDrive(const std::string &disk, int minor);
    // Any thread. Mounts a volume at mountPoint (under the root), as the desktop would.
    void mountVolume(const std::string &volume, const std::filesystem::path &mountPoint);
    // Any thread. The drive leaves with its mounts.
    void unplugDrive(const std::string &disk);
    // The mounter's side: mounts at /media/user/<volume>; every request is counted.
    bool mount(const std::string &device) override;
    std::vector<std::string> mountRequests() const;
    // Where mount() puts a volume.
    std::filesystem::path mountPointOf(const std::string &volume);

    // Any thread. Moves the monotonic clock that stamps buffers.
    void advanceMicroseconds(int64_t microseconds);
    // Any thread. Descriptors open now, events included.
    int openDescriptors() const;

    std::filesystem::path root() override;
    int openDevice(const std::filesystem::path &node) override;
    int close(int descriptor) override;
    int ioctl(int descriptor, unsigned long request, void *argument) override;
    void *mmap(int descriptor, size_t length, off_t offset) override;
    int munmap(void *address, size_t length) override;
    int poll(pollfd *descriptors, size_t count, int timeoutMs) override;
    int createEvent() override;
    int signalEvent(int descriptor) override;
    int clearEvent(int descriptor) override;
    int64_t monotonicMicroseconds() override;

    // The cameras' side.
    std::mutex &mutex() { return m_mutex; }
    // With the lock held: something a poll may be waiting for has changed.
    void changedLocked() { m_changed.notify_all(); }
    int64_t nowLocked() const { return m_now; }
    void removeNodesLocked(const FakeV4l2Camera &camera);

private:
    struct Descriptor
    {
        FakeV4l2Camera *camera = nullptr; // null: an event
        bool captureNode = false;
        uint64_t signalled = 0;
    };

    void writeNodesLocked(const FakeV4l2Camera &camera);
    short pollLocked(const pollfd &descriptor) const;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::filesystem::path m_root;
    std::vector<std::unique_ptr<FakeV4l2Camera>> m_cameras;
    std::map<int, Descriptor> m_descriptors;
    std::map<std::string, std::string> m_volumeNumbers; // volume to "major:minor"
    std::vector<std::string> m_mountRequests;
    int m_nextMountId = 40;
    int m_nextDescriptor = 100;
    int64_t m_now = 5000000;
};
