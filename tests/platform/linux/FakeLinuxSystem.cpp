// The faked system-call seam.
#include "tests/platform/linux/FakeLinuxSystem.h"

#include "tests/platform/linux/UvcDescriptorBlob.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Parent folders are created first. The trailing newline matches how sysfs attribute files end.
void writeFile(const fs::path &file, const std::string &text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text << "\n";
}

// Four lowercase hex digits, zero-padded: 0x1b gives "001b". Eight bytes hold the four digits and
// the terminator.
std::string hex4(uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

fs::path usbFolder(const FakeV4l2Camera::Identity &identity)
{
    // The path is relative, with no leading slash, so m_root / path stays inside the temporary
    // root; std::filesystem's operator/ would replace m_root with an absolute path.
    return fs::path("sys/devices/pci0000:00/0000:00:14.0/usb1") / identity.port;
}

// The folder of the device a node hangs off, relative to the root.
fs::path parentFolder(const FakeV4l2Camera::Identity &identity)
{
    // A USB node hangs off the interface folder port + ":1.0". Any other node hangs off a platform
    // device named by its capture node, e.g. node 3 gives sys/devices/platform/fake-capture.3.
    if (identity.usb)
        return usbFolder(identity) / (identity.port + ":1.0");
    return fs::path("sys/devices/platform")
        / ("fake-capture." + std::to_string(identity.captureNode));
}

void writeNode(
    const fs::path &root, const FakeV4l2Camera::Identity &identity, int number, int index)
{
    const std::string name = "video" + std::to_string(number);
    const fs::path folder = parentFolder(identity) / "video4linux" / name;
    writeFile(root / folder / "index", std::to_string(index));
    writeFile(root / folder / "name", identity.product);
    // The node's device link climbs two levels, from video4linux/videoN to the parent device
    // folder.
    fs::create_directory_symlink("../..", root / folder / "device");
    fs::create_directories(root / "sys/class/video4linux");
    // The class link is made relative to sys. For folder
    // sys/devices/platform/fake-capture.3/video4linux/video3, the target is
    // ../../devices/platform/fake-capture.3/video4linux/video3, which resolves from
    // sys/class/video4linux.
    fs::create_directory_symlink(fs::path("../..") / folder.lexically_relative("sys"),
        root / "sys/class/video4linux" / name);
}

} // namespace

FakeLinuxSystem::FakeLinuxSystem()
{
    // mkdtemp replaces the trailing X's in place with a unique name and creates that folder.
    char folder[] = "/tmp/fake-linux-XXXXXX";
    if (mkdtemp(folder))
        m_root = folder;
    fs::create_directories(m_root / "sys/class/video4linux");
    fs::create_directories(m_root / "sys/block");
    fs::create_directories(m_root / "proc/self");
    // The table starts with one line for the root file system, whose id 22 every line added by
    // mountVolume names as its parent.
    writeFile(m_root / "proc/self/mountinfo", "22 1 8:1 / / rw shared:1 - ext4 /dev/sda1 rw");
}

FakeLinuxSystem::~FakeLinuxSystem()
{
    std::error_code error;
    // The error_code overload keeps the destructor from throwing if removal fails.
    fs::remove_all(m_root, error);
}

FakeV4l2Camera &FakeLinuxSystem::plugIn(FakeV4l2Camera::Identity identity)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Each camera is held by unique_ptr, so the reference returned below stays valid when the
    // vector grows.
    m_cameras.push_back(std::make_unique<FakeV4l2Camera>(*this, std::move(identity)));
    writeNodesLocked(*m_cameras.back());
    // A poll blocked in wait() wakes and checks its descriptors again.
    m_changed.notify_all();
    return *m_cameras.back();
}

void FakeLinuxSystem::addVanishedNode(int number)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    FakeV4l2Camera::Identity identity;
    identity.usb = false;
    identity.captureNode = number;
    // The node is written for a camera that m_cameras never holds, so openDevice finds no match
    // for it and returns -ENOENT.
    writeNode(m_root, identity, number, 0);
}

void FakeLinuxSystem::writeNodesLocked(const FakeV4l2Camera &camera)
{
    const FakeV4l2Camera::Identity &identity = camera.identity();
    if (identity.usb) {
        const fs::path usb = m_root / usbFolder(identity);
        writeFile(usb / "idVendor", hex4(identity.vendorId));
        writeFile(usb / "idProduct", hex4(identity.productId));
        writeFile(usb / "product", identity.product);
        writeFile(usb / "manufacturer", "KORA");
        writeFile(usb / "serial", identity.serial);
        writeFile(usb / "bConfigurationValue", "1");
        // When the identity brings no descriptors, a camera blob is built around its vendor unit
        // id.
        const std::vector<uint8_t> descriptors = identity.descriptors.empty()
            ? UvcDescriptorBlob::camera(identity.vendorUnitId)
            : identity.descriptors;
        std::ofstream(usb / "descriptors", std::ios::binary)
            .write(reinterpret_cast<const char *>(descriptors.data()),
                static_cast<std::streamsize>(descriptors.size()));
        const fs::path interface = usb / (identity.port + ":1.0");
        writeFile(interface / "bInterfaceNumber", "00");
        writeFile(interface / "bInterfaceClass", "0e");
        writeFile(interface / "bInterfaceSubClass", "01");
    }
    writeNode(m_root, identity, identity.captureNode, 0);
    // The metadata node takes the number after the capture node and index 1.
    if (identity.metadataNode)
        writeNode(m_root, identity, identity.captureNode + 1, 1);
}

void FakeLinuxSystem::removeNodesLocked(const FakeV4l2Camera &camera)
{
    const FakeV4l2Camera::Identity &identity = camera.identity();
    std::error_code error;
    // Both possible class links are removed whether or not a metadata node exists. Missing files
    // only set the ignored error.
    for (int number : {identity.captureNode, identity.captureNode + 1})
        fs::remove(m_root / "sys/class/video4linux" / ("video" + std::to_string(number)), error);
    // For USB the whole device folder goes, which also holds the interface and its node folders.
    fs::remove_all(m_root / (identity.usb ? usbFolder(identity) : parentFolder(identity)), error);
}

std::string FakeLinuxSystem::plugInDrive(const std::string &disk, int minor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const fs::path folder = m_root / "sys/block" / disk;
    writeFile(folder / "dev", "8:" + std::to_string(minor));
    writeFile(folder / "size", "62333952");
    writeFile(folder / "removable", "1");
    const std::string volume = disk + "1";
    // The partition's minor is the disk's plus one: ("sdb", 16) gives disk 8:16 and volume "sdb1"
    // at 8:17.
    const std::string number = "8:" + std::to_string(minor + 1);
    writeFile(folder / volume / "dev", number);
    writeFile(folder / volume / "size", "62331904");
    writeFile(folder / volume / "partition", "1");
    // mountVolume later looks up this major:minor to write the volume's mountinfo line.
    m_volumeNumbers[volume] = number;
    return volume;
}

void FakeLinuxSystem::mountVolume(
    const std::string &volume, const std::filesystem::path &mountPoint)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    fs::create_directories(mountPoint);
    // Each mount adds a line with the next mount id, parent 22 and the volume's major:minor, as
    // vfat from /dev/<volume>.
    std::ofstream(m_root / "proc/self/mountinfo", std::ios::app)
        << m_nextMountId++ << " 22 " << m_volumeNumbers[volume] << " / " << mountPoint.string()
        << " rw,nosuid,nodev shared:9 - vfat /dev/" << volume << " rw,flush\n";
}

void FakeLinuxSystem::unplugDrive(const std::string &disk)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::error_code error;
    fs::remove_all(m_root / "sys/block" / disk, error);
    // Its mounts go with it.
    const fs::path table = m_root / "proc/self/mountinfo";
    std::ifstream in(table);
    std::string kept;
    // The match is on " /dev/" + disk, so it also drops the lines of the disk's partitions: "sdb"
    // matches /dev/sdb1.
    for (std::string line; std::getline(in, line);) {
        if (line.find(" /dev/" + disk) == std::string::npos)
            kept += line + "\n";
    }
    // The file is read in full and closed before it is rewritten with only the kept lines.
    in.close();
    std::ofstream(table) << kept;
}

bool FakeLinuxSystem::mount(const std::string &device)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_mountRequests.push_back(device);
    }
    // The lock is released before this call because mountVolume takes the same non-recursive mutex
    // itself. Every request succeeds.
    mountVolume(device, mountPointOf(device));
    return true;
}

std::vector<std::string> FakeLinuxSystem::mountRequests() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_mountRequests;
}

// Mount points live under the temporary root, in media/user/<volume>.
std::filesystem::path FakeLinuxSystem::mountPointOf(const std::string &volume)
{
    return m_root / "media/user" / volume;
}

// The fake clock moves only here; monotonicMicroseconds returns it unchanged otherwise.
void FakeLinuxSystem::advanceMicroseconds(int64_t microseconds)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_now += microseconds;
}

int FakeLinuxSystem::openDescriptors() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_descriptors.size());
}

std::filesystem::path FakeLinuxSystem::root()
{
    return m_root;
}

int FakeLinuxSystem::openDevice(const std::filesystem::path &node)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const auto &camera : m_cameras) {
        // Only present cameras are matched.
        if (!camera->presentLocked())
            continue;
        // The descriptor remembers whether it opened the capture node, which ioctl passes on and
        // mmap requires.
        const bool capture = node == camera->captureNode();
        if (!capture && !(camera->identity().metadataNode && node == camera->metadataNode()))
            continue;
        // Descriptors count up from a shared counter that event descriptors also use, and numbers
        // are not reused.
        const int descriptor = m_nextDescriptor++;
        m_descriptors[descriptor] = {camera.get(), capture, 0};
        camera->openedLocked(1);
        return descriptor;
    }
    // The failure comes back as a negative errno value rather than -1 with errno set. The other
    // calls here do the same.
    return -ENOENT;
}

int FakeLinuxSystem::close(int descriptor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_descriptors.find(descriptor);
    if (found == m_descriptors.end())
        return -EBADF;
    // Event descriptors have no camera and skip the camera's bookkeeping.
    if (FakeV4l2Camera *camera = found->second.camera) {
        camera->closedLocked(descriptor);
        camera->openedLocked(-1);
    }
    m_descriptors.erase(found);
    // Blocked polls are woken so they see the descriptor is gone, now reported as POLLNVAL.
    m_changed.notify_all();
    return 0;
}

int FakeLinuxSystem::ioctl(int descriptor, unsigned long request, void *argument)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_descriptors.find(descriptor);
    if (found == m_descriptors.end())
        return -EBADF;
    // Event descriptors carry no camera, so every ioctl on them fails with -ENOTTY.
    if (!found->second.camera)
        return -ENOTTY;
    return found->second.camera->ioctlLocked(
        found->second.captureNode, descriptor, request, argument);
}

void *FakeLinuxSystem::mmap(int descriptor, size_t length, off_t offset)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_descriptors.find(descriptor);
    // Only a capture-node descriptor can map buffers; metadata, event and unknown descriptors get
    // nullptr.
    if (found == m_descriptors.end() || !found->second.camera || !found->second.captureNode)
        return nullptr;
    return found->second.camera->mmapLocked(length, offset);
}

int FakeLinuxSystem::munmap(void *address, size_t)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The length is not used; each camera is asked whether the address is one of its mappings.
    for (const auto &camera : m_cameras) {
        if (camera->munmapLocked(address))
            return 0;
    }
    return -EINVAL;
}

short FakeLinuxSystem::pollLocked(const pollfd &descriptor) const
{
    const auto found = m_descriptors.find(descriptor.fd);
    // Like the real call, an unknown descriptor reports POLLNVAL rather than failing the poll.
    if (found == m_descriptors.end())
        return POLLNVAL;
    // An event descriptor is readable only while signalled, and only if POLLIN was asked for.
    if (!found->second.camera)
        return found->second.signalled ? (descriptor.events & POLLIN) : 0;
    const short mask = found->second.camera->pollLocked(descriptor.fd);
    // The camera's mask is cut to the requested events, but POLLERR and POLLHUP are always let
    // through, as the real poll reports them unasked.
    return static_cast<short>(mask & (descriptor.events | POLLERR | POLLHUP));
}

int FakeLinuxSystem::poll(pollfd *descriptors, size_t count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The deadline is fixed once, so wake-ups that find nothing ready do not stretch the timeout.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int ready = 0;
        for (size_t i = 0; i < count; ++i) {
            descriptors[i].revents = pollLocked(descriptors[i]);
            if (descriptors[i].revents)
                ++ready;
        }
        // A zero timeout checks once and returns without waiting.
        if (ready || timeoutMs == 0)
            return ready;
        // A negative timeout waits with no limit. Each wait releases the mutex until plugIn, close
        // or signalEvent notifies, and then every descriptor is checked again.
        if (timeoutMs < 0)
            m_changed.wait(lock);
        else if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout)
            return 0;
    }
}

int FakeLinuxSystem::createEvent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const int descriptor = m_nextDescriptor++;
    // An event is a descriptor with no camera and a signal count of zero.
    m_descriptors[descriptor] = {nullptr, false, 0};
    return descriptor;
}

int FakeLinuxSystem::signalEvent(int descriptor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_descriptors.find(descriptor);
    if (found == m_descriptors.end() || found->second.camera)
        return -EBADF;
    // Signals accumulate as a count, and clearEvent alone resets it. Camera descriptors are
    // refused with -EBADF.
    ++found->second.signalled;
    m_changed.notify_all();
    return 0;
}

int FakeLinuxSystem::clearEvent(int descriptor)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_descriptors.find(descriptor);
    if (found == m_descriptors.end() || found->second.camera)
        return -EBADF;
    // No notify here, since no waiter is waiting for readiness to drop.
    found->second.signalled = 0;
    return 0;
}

int64_t FakeLinuxSystem::monotonicMicroseconds()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_now;
}
