// The emulated camera's video function.
#include "platform/emulated/EmulatedVideo.h"

#include "platform/CaptureStatus.h"
#include "platform/MediaSubtype.h"
#include "platform/emulated/EmulatedCaptureGraph.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Intervals are in 100-nanosecond units, as the stream divides by 1e7: 333333 is about 1/30 s and
// 2000000 is 1/5 s.
constexpr int64_t interval30 = 333333;
constexpr int64_t interval15 = 666666;
constexpr int64_t interval10 = 1000000;
constexpr int64_t interval5 = 2000000;

// One row of controlDefaults; when supported is false, restoreDefaults ignores the rest of the
// row.
struct ControlDefault
{
    bool supported;
    int32_t min, max, step, defaultValue;
    bool automatic; // starts in automatic mode and offers it
};

// The camera's ranges and defaults, by property number; the settings sliders rely on them.
constexpr ControlDefault controlDefaults[EmulatedVideo::PropertyCount] = {
    {true, 0, 200, 1, 100, false}, // brightness
    {true, 0, 200, 1, 100, false}, // contrast
    {true, 0, 180, 1, 90, false}, // hue
    {true, 0, 200, 1, 100, false}, // saturation
    {true, 0, 200, 1, 100, false}, // sharpness
    {true, 100, 220, 1, 100, false}, // gamma
    {false, 0, 0, 0, 0, false}, // colour enable
    {true, 2000, 7500, 100, 4600, true}, // white balance
    {true, 0, 1, 1, 0, false}, // backlight compensation
    {true, 0, 6, 1, 0, false}, // gain
    {true, -10, 10, 1, 0, false}, // pan
    {true, -10, 10, 1, 0, false}, // tilt
    {false, 0, 0, 0, 0, false}, // roll
    {true, 100, 500, 1, 100, false}, // zoom
    {true, -8, -1, 1, -5, true}, // exposure
    {false, 0, 0, 0, 0, false}, // iris
    {false, 0, 0, 0, 0, false}, // focus
};

// A pin's default is its first listed format at that format's first listed interval; a pin with no
// formats gives a default-constructed VideoFormat.
VideoFormat defaultFormatOf(const EmulatedVideo::Pin &pin)
{
    VideoFormat format;
    if (pin.formats.empty())
        return format;
    const EmulatedVideo::Format &first = pin.formats.front();
    format.subtype = first.subtype;
    format.width = first.width;
    format.height = first.height;
    format.bitCount = first.bitCount;
    format.frameInterval = first.intervals.empty() ? 0 : first.intervals.front();
    return format;
}

bool validProperty(int property)
{
    return property >= 0 && property < EmulatedVideo::PropertyCount;
}

} // namespace

EmulatedVideo::EmulatedVideo(EmulatedCamera &camera)
    : m_camera(camera)
{
    // After construction the camera has the pins from cameraPins, each pin at its default format,
    // and every control at its default.
    setPins(cameraPins());
    restoreDefaults();
}

EmulatedVideo::~EmulatedVideo() = default;

std::vector<EmulatedVideo::Pin> EmulatedVideo::cameraPins()
{
    Pin pin;
    // Order matters: the first format built, MJPG 2560x1440 at interval30, becomes the default.
    // The pin holds 4 sizes × 2 subtypes plus 2 YUY2 formats, 10 in all.
    const int sizes[][2] = {{2560, 1440}, {1920, 1080}, {1280, 720}, {640, 360}};
    for (const Guid &subtype : {MEDIASUBTYPE_MJPG, MEDIASUBTYPE_H264}) {
        for (const auto &size : sizes)
            pin.formats.push_back(
                {subtype, size[0], size[1], 16, {interval30, interval15, interval5}});
    }
    pin.formats.push_back({MEDIASUBTYPE_YUY2, 640, 480, 16, {interval30, interval15, interval5}});
    pin.formats.push_back({MEDIASUBTYPE_YUY2, 1280, 720, 16, {interval10, interval5}});
    return {pin};
}

void EmulatedVideo::setPins(std::vector<Pin> pins)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pins = std::move(pins);
    // Replacing the pins resets each pin's current format to its default and discards earlier
    // choices.
    m_currentFormats.clear();
    for (const Pin &pin : m_pins)
        m_currentFormats.push_back(defaultFormatOf(pin));
}

std::vector<EmulatedVideo::Pin> EmulatedVideo::pins() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_pins;
}

int32_t EmulatedVideo::currentFormat(int pin, VideoFormat &format) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_currentFormats holds one entry per pin, so this bound is also the pin count.
    if (pin < 0 || pin >= static_cast<int>(m_currentFormats.size()))
        return CaptureStatus::InvalidArgument;
    format = m_currentFormats[pin];
    return CaptureStatus::Ok;
}

int32_t EmulatedVideo::setCurrentFormat(int pin, const VideoFormat &format)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (pin < 0 || pin >= static_cast<int>(m_pins.size()))
        return CaptureStatus::InvalidArgument;
    // The first listed format with the same subtype, width and height wins; other fields are not
    // compared, and a format with no intervals never matches.
    for (const Format &offered : m_pins[pin].formats) {
        if (offered.subtype != format.subtype || offered.width != format.width
            || offered.height != format.height || offered.intervals.empty())
            continue;
        // A camera runs at the listed interval nearest to the one asked for.
        const int64_t interval = *std::min_element(
            offered.intervals.begin(), offered.intervals.end(), [&](int64_t a, int64_t b) {
                // The nearest interval is found by absolute difference, and on a tie min_element
                // keeps the earlier entry. Example: 640x480 YUY2 asked at 500000 gives distances
                // 166667, 166666 and 1500000, so 666666.
                return std::llabs(a - format.frameInterval) < std::llabs(b - format.frameInterval);
            });
        VideoFormat &current = m_currentFormats[pin];
        // The rest of the request is kept as given; only bitCount and frameInterval take the
        // offered values.
        current = format;
        current.bitCount = offered.bitCount;
        current.frameInterval = interval;
        return CaptureStatus::Ok;
    }
    return CaptureStatus::InvalidMediaType;
}

int32_t EmulatedVideo::getRange(int property, PropertyRange &range) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // rangeFails makes only getRange fail; get and set still work, so a control can be usable yet
    // report no range.
    if (!validProperty(property) || !m_controls[property].supported
        || m_controls[property].rangeFails)
        return CaptureStatus::NotFound;
    range = m_controls[property].range;
    return CaptureStatus::Ok;
}

int32_t EmulatedVideo::get(int property, int32_t &value, int32_t &flags) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!validProperty(property) || !m_controls[property].supported)
        return CaptureStatus::NotFound;
    value = m_controls[property].value;
    flags = m_controls[property].flags;
    return CaptureStatus::Ok;
}

int32_t EmulatedVideo::set(int property, int32_t value, int32_t flags)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Writes are recorded before validation, so writes to unknown properties and out-of-range
    // values also show up in controlWrites.
    if (m_recording)
        m_controlWrites.push_back({property, value, flags});
    if (!validProperty(property) || !m_controls[property].supported)
        return CaptureStatus::NotFound;
    Control &control = m_controls[property];
    // Only min and max are checked, both inclusive; the flags are stored exactly as given.
    if (value < control.range.min || value > control.range.max)
        return CaptureStatus::InvalidArgument;
    control.value = value;
    control.flags = flags;
    return CaptureStatus::Ok;
}

void EmulatedVideo::setRangeFails(int property, bool fails)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (validProperty(property))
        m_controls[property].rangeFails = fails;
}

std::vector<EmulatedVideo::ControlWrite> EmulatedVideo::controlWrites() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_controlWrites;
}

int32_t EmulatedVideo::powerLine() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_powerLine;
}

bool EmulatedVideo::powerLineSettable() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_powerLineSettable;
}

void EmulatedVideo::setPowerLineSettable(bool settable)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_powerLineSettable = settable;
}

int32_t EmulatedVideo::setPowerLine(const KSPROPERTY_VIDEOPROCAMP_S2 &record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_recording)
        m_powerLineWrites.push_back(record);
    if (!m_powerLineSettable)
        return CaptureStatus::NotFound;
    // Only Value1 of 1 or 2 is accepted; restoreDefaults sets 2.
    if (record.Value1 < 1 || record.Value1 > 2)
        return CaptureStatus::InvalidArgument;
    m_powerLine = record.Value1;
    return CaptureStatus::Ok;
}

std::vector<KSPROPERTY_VIDEOPROCAMP_S2> EmulatedVideo::powerLineWrites() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_powerLineWrites;
}

void EmulatedVideo::setRecording(bool recording)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = recording;
}

void EmulatedVideo::restoreDefaults()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int property = 0; property < PropertyCount; ++property) {
        const ControlDefault &d = controlDefaults[property];
        Control &control = m_controls[property];
        // rangeFails is a test setting, so it survives the reset while value, flags and range are
        // rebuilt.
        const bool rangeFails = control.rangeFails;
        control = Control {};
        control.rangeFails = rangeFails;
        control.supported = d.supported;
        if (!d.supported)
            continue;
        // An automatic control offers both Auto and Manual in its range but starts in Auto; the
        // others offer and start in Manual. Example: white balance gets 2000..7500, step 100,
        // default 4600, and starts in Auto.
        control.range = {d.min, d.max, d.step, d.defaultValue,
            d.automatic ? PropertyFlagsAuto | PropertyFlagsManual : PropertyFlagsManual};
        control.value = d.defaultValue;
        control.flags = d.automatic ? PropertyFlagsAuto : PropertyFlagsManual;
    }
    // Settability, recording and the recorded writes are left as they are.
    m_powerLine = 2;
}

EmulatedVideo::Settings EmulatedVideo::settings() const
{
    // One snapshot taken under one lock gives the renderer a consistent set of values; unsupported
    // controls report the values of a default Control.
    std::lock_guard<std::mutex> lock(m_mutex);
    Settings settings;
    for (int property = 0; property < PropertyCount; ++property) {
        settings.values[property] = m_controls[property].value;
        settings.flags[property] = m_controls[property].flags;
    }
    return settings;
}

void EmulatedVideo::setDeliversFrames(bool delivers)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_deliversFrames = delivers;
}

bool EmulatedVideo::deliversFrames() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_deliversFrames;
}

void EmulatedVideo::addGraph(const std::shared_ptr<EmulatedCaptureGraph> &graph)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Expired entries are pruned on each add, so the list does not grow with dead graphs; holding
    // only weak references means the video never keeps a graph alive.
    m_graphs.erase(std::remove_if(m_graphs.begin(), m_graphs.end(),
                       [](const std::weak_ptr<EmulatedCaptureGraph> &g) { return g.expired(); }),
        m_graphs.end());
    m_graphs.push_back(graph);
}

// Each weak reference is locked into a shared_ptr, so callers can use the graphs after m_mutex is
// released; graphs that are already gone are skipped.
std::vector<std::shared_ptr<EmulatedCaptureGraph>> EmulatedVideo::liveGraphs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<std::shared_ptr<EmulatedCaptureGraph>> graphs;
    for (const auto &weak : m_graphs) {
        if (auto graph = weak.lock())
            graphs.push_back(std::move(graph));
    }
    return graphs;
}

void EmulatedVideo::stepFrames(int count, int latenessMs)
{
    // Outside the lock: delivering a frame reads the settings.
    for (const auto &graph : liveGraphs())
        graph->stepFrames(count, latenessMs);
}

void EmulatedVideo::postEvent(long eventCode)
{
    // Graphs are called outside the lock here too, as in stepFrames.
    for (const auto &graph : liveGraphs())
        graph->postEvent(eventCode);
}
