// camcheck: checks the Linux backends on a real camera, for a person who has one. Lists the
// cameras with their formats and standard controls, reads the firmware version, serial number
// and update status over the vendor extension unit, then streams a few seconds and prints the
// frame rate. Not part of the test suite.
//
//   camcheck [--device /dev/videoN] [--seconds N] [--format MJPG|H264|YUY2] [--size WxH]
//            [--fps N] [--rgb]
#include "app/ModelProfileRecord.h"
#include "capture/dsv.h"
#include "platform/CaptureDevice.h"
#include "platform/CaptureStatus.h"
#include "platform/MediaEvent.h"
#include "platform/MediaSubtype.h"
#include "platform/PropertyControl.h"
#include "platform/SampleGrabberCallback.h"
#include "platform/StreamConfig.h"
#include "platform/XuControl.h"
#include "platform/XuNode.h"
#include "platform/linux/LinuxCaptureDevice.h"
#include "platform/linux/LinuxCaptureGraph.h"
#include "platform/linux/LinuxStatus.h"
#include "platform/linux/LinuxSystem.h"
#include "platform/linux/LinuxVideoNode.h"
#include "platform/linux/LinuxXuDevice.h"
#include "platform/linux/LinuxXuMediaSource.h"
#include "platform/linux/LinuxXuTopology.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Defaults used when a flag is absent: 5 seconds of 1920x1080 MJPG at 30 fps, not converted to
// RGB.
struct Options
{
    std::string device; // empty: the model's camera, else the first
    int seconds = 5;
    std::string format = "MJPG";
    int width = 1920;
    int height = 1080;
    int fps = 30;
    bool rgb = false;
};

// Returns false on an unknown argument, or on a flag that needs a value but is the last argument;
// atoi turns text that is not a number into 0, and a --size sscanf cannot match keeps the
// defaults.
bool parse(int argc, char **argv, Options &options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--device" && hasValue)
            options.device = argv[++i];
        else if (argument == "--seconds" && hasValue)
            options.seconds = std::atoi(argv[++i]);
        else if (argument == "--format" && hasValue)
            options.format = argv[++i];
        else if (argument == "--size" && hasValue)
            std::sscanf(argv[++i], "%dx%d", &options.width, &options.height);
        else if (argument == "--fps" && hasValue)
            options.fps = std::atoi(argv[++i]);
        else if (argument == "--rgb")
            options.rgb = true;
        else
            return false;
    }
    return true;
}

// Nodes the listing leaves out because they cannot be opened, with the reason: most often a
// missing permission.
void reportUnopenableNodes(LinuxSystem &system)
{
    // The error_code overloads end the loop on a failure instead of throwing, so a missing sysfs
    // directory just prints nothing.
    std::error_code error;
    for (fs::directory_iterator it(system.path("/sys/class/video4linux"), error), end;
         !error && it != end; it.increment(error)) {
        // Each sysfs entry's name is looked up under /dev, so video0 becomes /dev/video0 with the
        // system's path prefix.
        const fs::path node = system.path("/dev") / it->path().filename();
        const int descriptor = system.openDevice(node);
        // A negative descriptor is a negated errno value, which is why strerror takes -descriptor
        // and EACCES gets the added hint.
        if (descriptor >= 0) {
            system.close(descriptor);
            continue;
        }
        std::printf("%s cannot be opened: %s%s\n", node.c_str(), std::strerror(-descriptor),
            descriptor == -EACCES ? " (join the group \"video\", or use the desktop session)" : "");
    }
}

// Prints each capability's format name, size and frame rates, or the failure status if the list
// cannot be read.
void printFormats(LinuxCaptureDevice &device)
{
    std::vector<LinuxCapability> capabilities;
    if (const int32_t status = device.capabilities(capabilities)) {
        std::printf("  formats: cannot be read (0x%08x)\n", static_cast<unsigned>(status));
        return;
    }
    std::printf("  formats:\n");
    for (const LinuxCapability &capability : capabilities) {
        char name[DSV_NAME_SIZE];
        dsv_FormatName(LinuxFormats::subtypeOf(capability.pixelFormat), name, sizeof name);
        std::printf("    %-5s %5dx%-5d", name, capability.width, capability.height);
        for (const int64_t interval : capability.intervals)
            std::printf(" %.2f", interval > 0 ? 1e7 / static_cast<double>(interval) : 0.0);
        std::printf(" fps\n");
    }
}

// Property indexes below 10 are VideoProcAmp controls; from 10 on they are camera controls
// numbered from 0, so property 12 is camera control 2.
void printControls(LinuxCaptureDevice &device)
{
    std::printf("  controls:\n");
    for (int property = 0; property < DSV_PROPERTY_COUNT; ++property) {
        const bool camera = property >= 10;
        std::shared_ptr<PropertyControl> control;
        device.propertyControl(
            camera ? PropertyFamily::CameraControl : PropertyFamily::VideoProcAmp, control);
        const int number = camera ? property - 10 : property;
        PropertyRange range;
        int32_t value = 0;
        int32_t flags = 0;
        std::printf("    %-22s", dsv_PropertyNames[property]);
        // A missing control or a range it cannot give counts as not supported; the value is read
        // only after that.
        if (!control || control->getRange(number, range) != CaptureStatus::Ok) {
            std::printf(" not supported\n");
            continue;
        }
        const int32_t read = control->get(number, value, flags);
        if (read == CaptureStatus::Ok)
            std::printf(" %6d %-6s", value, flags == PropertyFlagsAuto ? "auto" : "manual");
        else
            std::printf(" (0x%08x)    ", static_cast<unsigned>(read));
        std::printf(" range %d..%d step %d default %d%s\n", range.min, range.max, range.step,
            range.defaultValue, (range.capabilityFlags & PropertyFlagsAuto) ? ", has auto" : "");
    }
    // Power-line frequency is outside the indexed table, so it is queried by its own property set
    // and id, and its support flags decide between settable and read-only.
    uint32_t support = 0;
    if (device.querySupported(
            PROPSETID_VIDCAP_VIDEOPROCAMP, KSPROPERTY_VIDEOPROCAMP_POWERLINE_FREQUENCY, support)
        != CaptureStatus::Ok) {
        std::printf("    %-22s not supported\n", "POWERLINE");
        return;
    }
    KSPROPERTY_VIDEOPROCAMP_S2 record;
    uint32_t returned = 0;
    device.get(PROPSETID_VIDCAP_VIDEOPROCAMP, KSPROPERTY_VIDEOPROCAMP_POWERLINE_FREQUENCY, &record,
        sizeof record, &record, sizeof record, returned);
    std::printf("    %-22s %6d %s (0 off, 1 50 Hz, 2 60 Hz, 3 auto)\n", "POWERLINE", record.Value1,
        (support & KSPROPERTY_SUPPORT_SET) ? "settable" : "read-only");
}

// Opens the USB descriptors, finds the first device-specific node and reads four vendor values
// from it: selectors 7, 6, 11 and 15, the same ones the vendor commands use for firmware version,
// serial number, update status and camera info.
void printExtensionUnit(LinuxSystem &system, const LinuxVideoNode &node)
{
    LinuxXuDevice device(system, node);
    std::unique_ptr<XuMediaSource> source;
    std::unique_ptr<XuTopology> topology;
    if (device.activate(source) != 0 || source->openTopology(topology) != 0) {
        std::printf("  extension unit: no USB descriptors to read\n");
        return;
    }
    for (uint32_t index = 0; index < topology->nodeCount(); ++index) {
        Guid type;
        if (topology->nodeType(index, type) != 0 || type != XuTopology::DevSpecificNodeType)
            continue;
        std::unique_ptr<XuNode> unit;
        std::unique_ptr<XuControl> control;
        topology->createNodeInstance(index, unit);
        unit->queryControl(control);
        // Builds a topology get request for the vendor set with the given selector on this node.
        auto read = [&](uint32_t selector, uint8_t *data, uint32_t length) {
            XuPropertyNode property;
            property.set = LinuxXuTopology::VendorUnit;
            property.id = selector;
            property.flags = XuPropertyNode::TypeTopology | XuPropertyNode::TypeGet;
            property.nodeId = index;
            return control->request(property, data, length);
        };
        std::printf("  extension unit: node %u\n", index);
        // 61 bytes, so a full 60-byte reply still leaves a terminating zero for printf.
        char text[61] = {};
        int32_t status = read(7, reinterpret_cast<uint8_t *>(text), 60);
        std::printf("    firmware version: %s (0x%08x)\n", status ? "-" : text,
            static_cast<unsigned>(status));
        std::memset(text, 0, sizeof text);
        status = read(6, reinterpret_cast<uint8_t *>(text), 60);
        std::printf("    serial number:    %s (0x%08x)\n", status ? "-" : text,
            static_cast<unsigned>(status));
        uint8_t update = 0;
        status = read(11, &update, 1);
        std::printf("    update status:    %d (0x%08x)\n", update, static_cast<unsigned>(status));
        uint8_t info[32] = {};
        status = read(15, info, sizeof info);
        std::printf("    camera info:     ");
        for (const uint8_t byte : info)
            std::printf(" %02x", byte);
        std::printf(" (0x%08x)\n", static_cast<unsigned>(status));
        // Only the first vendor node is read; reaching the line below means no node matched.
        return;
    }
    std::printf("  extension unit: the vendor's unit is not among the camera's units\n");
}

// Counts frames and bytes from the grabber's callback; atomics because the counts are written by
// the callback and read by stream.
class FrameCounter : public SampleGrabberCallback
{
public:
    int32_t BufferCB(double, uint8_t *, long length) override
    {
        ++frames;
        bytes += static_cast<uint64_t>(length);
        return 0;
    }
    std::atomic<uint64_t> frames {0};
    std::atomic<uint64_t> bytes {0};
};

int stream(const std::shared_ptr<LinuxCaptureDevice> &device, const Options &options)
{
    VideoFormat format;
    format.subtype = options.format == "H264" ? MEDIASUBTYPE_H264
        : options.format == "YUY2"            ? MEDIASUBTYPE_YUY2
                                              : MEDIASUBTYPE_MJPG;
    format.width = options.width;
    format.height = options.height;
    // The interval is in 100 ns units: 30 fps gives 333333; an fps of 0 or below gives 0.
    format.frameInterval = options.fps > 0 ? 10000000 / options.fps : 0;
    std::printf("streaming %s %dx%d at %d fps%s for %d s\n", options.format.c_str(), options.width,
        options.height, options.fps, options.rgb ? " as RGB32" : "", options.seconds);
    if (const int32_t status = device->applyFormat(format)) {
        std::printf(
            "  the camera does not take this format (0x%08x)\n", static_cast<unsigned>(status));
        return 1;
    }
    auto graph = std::make_shared<LinuxCaptureGraph>();
    FrameCounter counter;
    graph->addCaptureFilter(device, "Video Capture 0");
    graph->addGrabber("Grabber 0");
    graph->connectGrabber(0);
    // Without --rgb the media type is GUID_NULL; with it the frames are converted to RGB32, which
    // fails if no decoder exists.
    if (const int32_t status = graph->setMediaType(options.rgb ? MEDIASUBTYPE_RGB32 : GUID_NULL)) {
        std::printf("  no decoder for this format (0x%08x)\n", static_cast<unsigned>(status));
        return 1;
    }
    graph->setCallback(&counter, 1);
    const auto start = std::chrono::steady_clock::now();
    if (const int32_t status = graph->run()) {
        std::printf("  the stream did not start (0x%08x)\n", static_cast<unsigned>(status));
        return 1;
    }
    long event = 0;
    bool lost = false;
    // Sleeps in 100 ms steps, seconds × 10 of them, draining every pending event each time, and
    // stops early once the camera is reported lost.
    for (int tenth = 0; tenth < options.seconds * 10 && !lost; ++tenth) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        while (graph->getEvent(event, 0) == CaptureStatus::Ok)
            lost = lost || event == EC_DEVICE_LOST;
    }
    // The counters are taken before stop.
    const LinuxStream::Counters counters = graph->counters();
    graph->stop();
    const double seconds
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const uint64_t frames = counter.frames;
    std::printf("  %llu frames in %.1f s: %.2f fps, %llu bytes a frame on average\n",
        static_cast<unsigned long long>(frames), seconds, frames / seconds,
        static_cast<unsigned long long>(frames ? counter.bytes / frames : 0));
    std::printf("  damaged buffers %llu, frames the camera dropped %llu%s\n",
        static_cast<unsigned long long>(counters.damaged),
        static_cast<unsigned long long>(counters.missed), lost ? ", then the camera was lost" : "");
    // The exit code is 0 only if at least one frame arrived.
    return frames > 0 ? 0 : 1;
}

// Parses the options, lists every capture node with its formats, controls and extension unit,
// picks one, then streams from it unless --seconds is 0 or less.
int check(LinuxSystem &system, int argc, char **argv)
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fprintf(stderr,
            "usage: camcheck [--device /dev/videoN] [--seconds N] [--format MJPG|H264|YUY2] "
            "[--size WxH] [--fps N] [--rgb]\n");
        return 2;
    }
    const ModelProfileRecord profile = getModelProfileData();
    // The profile's name may fill its field with no terminating zero, so its length is capped at
    // the field size.
    const std::string model(
        profile.deviceName, strnlen(profile.deviceName, sizeof profile.deviceName));

    reportUnopenableNodes(system);
    const std::vector<LinuxVideoNode> nodes = LinuxVideoNode::captureNodes(system);
    if (nodes.empty()) {
        std::printf("no video capture device found\n");
        return 1;
    }
    std::shared_ptr<LinuxCaptureDevice> chosen;
    for (const LinuxVideoNode &node : nodes) {
        std::printf("/dev/%s: \"%s\" (driver %s, card \"%s\", %s)\n", node.name.c_str(),
            node.friendlyName().c_str(), node.driver.c_str(), node.card.c_str(),
            node.busInfo.c_str());
        std::printf("  path %s\n", node.symbolicLink().c_str());
        if (node.onUsb())
            std::printf("  USB %04x:%04x serial \"%s\" at %s\n", node.vendorId, node.productId,
                node.serial.c_str(), node.usbDevice.c_str());
        auto device = std::make_shared<LinuxCaptureDevice>(system, node);
        printFormats(*device);
        printControls(*device);
        printExtensionUnit(system, node);
        // Without --device the first node is chosen, and is replaced only by a later node named
        // like the profile's model while the current choice is not; for nodes A (other), B
        // (model), C (model), B is kept. With --device the node's /dev path must equal it.
        const bool wanted = options.device.empty()
            ? (!chosen || (node.friendlyName() == model && chosen->node().friendlyName() != model))
            : "/dev/" + node.name == options.device;
        if (wanted)
            chosen = device;
    }
    if (options.seconds <= 0)
        return 0;
    // Reached only when --device named no listed capture node.
    if (!chosen) {
        std::printf("%s is not a video capture device\n", options.device.c_str());
        return 1;
    }
    std::printf("/dev/%s: ", chosen->node().name.c_str());
    return stream(chosen, options);
}

} // namespace

int main(int argc, char **argv)
{
    // Runs the check against the real system.
    return check(LinuxSystem::real(), argc, argv);
}
