// The USB descriptors a camera's sysfs entry serves, walked for the units of its video-control
// interface, and the vendor's extension unit found among them as the channel finds it: the first
// node of the vendor's node type, whose requests must reach that unit's id.
//
// Input, in order: the configuration value and the interface number asked for (a byte each); a
// word, where the walk is cut short for the prefix check; then the descriptors as sysfs holds
// them.
#include "fuzz/common/FuzzSupport.h"
#include "fuzz/common/InputBytes.h"
#include "platform/XuControl.h"
#include "platform/XuNode.h"
#include "platform/XuPropertyNode.h"
#include "platform/linux/LinuxDeviceFile.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/LinuxXuTopology.h"
#include "platform/linux/UvcDescriptors.h"

#include <linux/usb/video.h>
#include <linux/uvcvideo.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// A capture node that answers every extension-unit query with a one-byte control, and keeps the
// unit the last query went to.
class OneNodeSystem : public LinuxSystem
{
public:
    std::filesystem::path root() override { return "/"; }
    int openDevice(const std::filesystem::path &) override { return 3; }
    int close(int) override { return 0; }
    int ioctl(int, unsigned long request, void *argument) override
    {
        if (request != UVCIOC_CTRL_QUERY)
            return -ENOTTY;
        auto &query = *static_cast<uvc_xu_control_query *>(argument);
        lastUnit = query.unit;
        if (query.query == UVC_GET_LEN && query.size == 2) {
            query.data[0] = 1;
            query.data[1] = 0;
        }
        return 0;
    }
    void *mmap(int, size_t, off_t) override { return nullptr; }
    int munmap(void *, size_t) override { return -EINVAL; }
    int poll(pollfd *, size_t, int) override { return 0; }
    int createEvent() override { return -ENOSYS; }
    int signalEvent(int) override { return -ENOSYS; }
    int clearEvent(int) override { return -ENOSYS; }
    int64_t monotonicMicroseconds() override { return 0; }

    int lastUnit = -1;
};

bool sameUnits(const UvcUnit &a, const UvcUnit &b)
{
    return a.subtype == b.subtype && a.id == b.id && a.guid == b.guid && a.controls == b.controls;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InputBytes input(data, size);
    const int configuration = input.byte();
    const int interfaceNumber = input.byte();
    const size_t cut = input.word();
    const std::string rest = input.rest();
    const std::vector<uint8_t> descriptors(rest.begin(), rest.end());

    const std::vector<UvcUnit> units
        = UvcDescriptors::videoControlUnits(descriptors, configuration, interfaceNumber);
    for (const UvcUnit &unit : units) {
        FuzzSupport::check(
            unit.subtype >= UvcUnit::InputTerminal && unit.subtype <= UvcUnit::EncodingUnit,
            "only terminals and units");
        FuzzSupport::check(unit.controls.size() <= descriptors.size(), "controls from the input");
        const auto pastBitmap = static_cast<uint32_t>(8 * unit.controls.size() + 1);
        FuzzSupport::check(!unit.hasSelector(0) && !unit.hasSelector(pastBitmap),
            "only selectors the bitmap holds");
    }

    // The walk reads front to back: the descriptors cut anywhere give a front part of the units.
    const std::vector<uint8_t> front(
        descriptors.begin(), descriptors.begin() + long(std::min(cut, descriptors.size())));
    const std::vector<UvcUnit> frontUnits
        = UvcDescriptors::videoControlUnits(front, configuration, interfaceNumber);
    FuzzSupport::check(frontUnits.size() <= units.size(), "a cut walk finds no more");
    for (size_t i = 0; i < frontUnits.size(); ++i)
        FuzzSupport::check(sameUnits(frontUnits[i], units[i]), "a cut walk finds the same first");

    // The channel's search: the first node of the vendor's type, and a read through it.
    OneNodeSystem system;
    const auto file = std::make_shared<LinuxDeviceFile>(system, "/dev/video0");
    LinuxXuTopology topology(file, units);
    FuzzSupport::check(topology.nodeCount() == units.size(), "a node per unit");
    for (uint32_t index = 0; index < topology.nodeCount(); ++index) {
        Guid type;
        FuzzSupport::check(topology.nodeType(index, type) == 0, "every node has a type");
        if (type != XuTopology::DevSpecificNodeType)
            continue;
        const UvcUnit &unit = units[index];
        FuzzSupport::check(
            unit.subtype == UvcUnit::ExtensionUnit && unit.guid == LinuxXuTopology::VendorUnit,
            "the vendor's node is the vendor's extension unit");
        std::unique_ptr<XuNode> node;
        std::unique_ptr<XuControl> control;
        FuzzSupport::check(
            topology.createNodeInstance(index, node) == 0 && node->queryControl(control) == 0,
            "the vendor's node gives its control");
        XuPropertyNode property;
        property.set = LinuxXuTopology::VendorUnit;
        property.id = 1;
        property.flags = XuPropertyNode::TypeGet | XuPropertyNode::TypeTopology;
        property.nodeId = index;
        uint8_t reply = 0;
        FuzzSupport::check(control->request(property, &reply, 1) == 0, "the read is sent");
        FuzzSupport::check(system.lastUnit == unit.id, "the read reaches the vendor's unit id");
        break;
    }
    return 0;
}
