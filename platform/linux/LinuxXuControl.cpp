// Extension-unit requests through uvcvideo.
#include "platform/linux/LinuxXuControl.h"

#include "platform/CaptureStatus.h"
#include "platform/XuPropertyNode.h"
#include "platform/linux/LinuxDeviceFile.h"
#include "platform/linux/LinuxStatus.h"

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>

namespace {

// A selector is one byte; 0 is rejected separately in request().
constexpr uint32_t maxSelector = 0xFF;

} // namespace

LinuxXuControl::LinuxXuControl(std::shared_ptr<LinuxDeviceFile> file, std::vector<UvcUnit> units)
    : m_file(std::move(file))
    , m_units(std::move(units))
{
}

// The mutex guards only the cache. A length is cached per unit and selector after the first
// successful GET_LEN; failures are not cached, so the next call asks the camera again.
int32_t LinuxXuControl::controlLength(uint8_t unit, uint8_t selector, uint16_t &length)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto known = m_lengths.find({unit, selector});
    if (known != m_lengths.end()) {
        length = known->second;
        return 0;
    }
    // GET_LEN answers a little-endian 16-bit count.
    uint8_t answer[2] = {};
    uvc_xu_control_query query {};
    query.unit = unit;
    query.selector = selector;
    query.query = UVC_GET_LEN;
    query.size = sizeof answer;
    query.data = answer;
    if (const int error = m_file->ioctl(UVCIOC_CTRL_QUERY, &query))
        return LinuxStatus::fromExtensionUnitError(error);
    // For example the answer bytes 0x0A and 0x01 give 266.
    length = static_cast<uint16_t>(answer[0] | answer[1] << 8);
    m_lengths[{unit, selector}] = length;
    return 0;
}

int32_t LinuxXuControl::request(const XuPropertyNode &property, uint8_t *data, uint32_t length)
{
    // nodeId indexes m_units, and the id must be 1 to 255 so that it fits the selector byte.
    if (property.nodeId >= m_units.size() || property.id == 0 || property.id > maxSelector)
        return LinuxStatus::NotFound;
    const UvcUnit &unit = m_units[property.nodeId];
    if (unit.subtype != UvcUnit::ExtensionUnit || unit.guid != property.set)
        return LinuxStatus::NotFound;
    // A property with the set flag writes even when the get flag is set too.
    const bool write = property.flags & XuPropertyNode::TypeSet;
    if (!write && !(property.flags & XuPropertyNode::TypeGet))
        return CaptureStatus::InvalidArgument;
    // A zero length may come with null data.
    if (length > 0 && !data)
        return CaptureStatus::InvalidArgument;

    const uint8_t selector = static_cast<uint8_t>(property.id);
    uint16_t expected = 0;
    if (const int32_t status = controlLength(unit.id, selector, expected))
        return status;
    // The driver takes only the control's own length; the camera would stall on any other.
    if (length != expected)
        return LinuxStatus::DeviceStalled;

    // This query runs without m_mutex; controlLength holds the lock only while it looks up or
    // fills the cache.
    uvc_xu_control_query query {};
    query.unit = unit.id;
    query.selector = selector;
    query.query = write ? UVC_SET_CUR : UVC_GET_CUR;
    // length equals the 16-bit expected length here, so the cast keeps its value.
    query.size = static_cast<uint16_t>(length);
    query.data = data;
    return LinuxStatus::fromExtensionUnitError(m_file->ioctl(UVCIOC_CTRL_QUERY, &query));
}
