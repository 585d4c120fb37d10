// The emulated camera's video function: the formats of its pins and the one each is set to, the
// standard controls with their ranges, the power-line frequency, the streams that are running,
// and what tests need: records of every write, properties whose range query fails, a power line
// that cannot be set, and frames that never come or come when the test says.
#pragma once

#include "platform/Guid.h"
#include "platform/ProcAmpPropertySet.h"
#include "platform/PropertyControl.h"
#include "platform/VideoFormat.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class EmulatedCamera;
class EmulatedCaptureGraph;

class EmulatedVideo
{
public:
    // One format of a pin with the frame intervals it runs at; the first is its default.
    struct Format
    {
        Guid subtype;
        int width = 0;
        int height = 0;
        int16_t bitCount = 16;
        std::vector<int64_t> intervals;
    };
    struct Pin
    {
        PinDirection direction = PinDirection::Output;
        std::vector<Format> formats;
    };

    // Standard properties are numbered 0..9 (image) and 10..16 (camera) in one space.
    static constexpr int PropertyCount = 17;
    static constexpr int CameraPropertyBase = 10;
    struct ControlWrite
    {
        int property = 0;
        int32_t value = 0;
        int32_t flags = 0;
    };
    // The values the picture is drawn from.
    struct Settings
    {
        std::array<int32_t, PropertyCount> values {};
        std::array<int32_t, PropertyCount> flags {};
    };

    explicit EmulatedVideo(EmulatedCamera &camera);
    ~EmulatedVideo();
    EmulatedVideo(const EmulatedVideo &) = delete;
    EmulatedVideo &operator=(const EmulatedVideo &) = delete;

    // The camera's own formats: output pin 0 with MJPG and H264 at four sizes and three rates,
    // and YUY2 at two sizes.
    static std::vector<Pin> cameraPins();

    // Any thread. Replaces the pins (a test's own formats); each pin is set to its first format.
    void setPins(std::vector<Pin> pins);
    std::vector<Pin> pins() const;
    // Any thread. The format a pin is set to.
    int32_t currentFormat(int pin, VideoFormat &format) const;
    // Any thread. Takes a format the pin offers, at its nearest listed interval.
    int32_t setCurrentFormat(int pin, const VideoFormat &format);

    // Any thread. Standard controls by property number 0..16.
    int32_t getRange(int property, PropertyRange &range) const;
    int32_t get(int property, int32_t &value, int32_t &flags) const;
    // Records the write, then takes values within the range.
    int32_t set(int property, int32_t value, int32_t flags);
    // Any thread. A test's property whose range query fails from now on (or works again).
    void setRangeFails(int property, bool fails);
    // Any thread. Every control write received while recording, in order.
    std::vector<ControlWrite> controlWrites() const;

    // Any thread. The power-line frequency (1 = 50 Hz, 2 = 60 Hz).
    int32_t powerLine() const;
    bool powerLineSettable() const;
    // A test's camera whose power-line property can be read but not set.
    void setPowerLineSettable(bool settable);
    int32_t setPowerLine(const KSPROPERTY_VIDEOPROCAMP_S2 &record);
    // Any thread. Every power-line write received while recording, in order.
    std::vector<KSPROPERTY_VIDEOPROCAMP_S2> powerLineWrites() const;

    // Any thread. Whether writes are recorded (from the start, for tests); a camera that runs
    // for hours (the demo) keeps no records.
    void setRecording(bool recording);

    // Any thread. Every standard control and the power-line value back to their defaults.
    void restoreDefaults();
    // Any thread. A snapshot of the controls for drawing one frame.
    Settings settings() const;

    // Any thread. Whether running streams deliver frames at all (a test's silent camera).
    void setDeliversFrames(bool delivers);
    bool deliversFrames() const;

    // Backend: a graph that streams from this camera; forgotten once it is gone.
    void addGraph(const std::shared_ptr<EmulatedCaptureGraph> &graph);
    // Any thread (tests, stepped streams). Every running stream delivers count frames, each
    // latenessMs late against the clock, and this returns once they have been delivered.
    void stepFrames(int count = 1, int latenessMs = 0);
    // Any thread (tests). Queues an event on every graph of this camera.
    void postEvent(long eventCode);

private:
    struct Control
    {
        bool supported = false;
        PropertyRange range;
        int32_t value = 0;
        int32_t flags = 0;
        bool rangeFails = false;
    };

    std::vector<std::shared_ptr<EmulatedCaptureGraph>> liveGraphs();

    EmulatedCamera &m_camera;
    mutable std::mutex m_mutex;
    std::vector<Pin> m_pins;
    std::vector<VideoFormat> m_currentFormats;
    std::array<Control, PropertyCount> m_controls;
    bool m_recording = true;
    std::vector<ControlWrite> m_controlWrites;
    int32_t m_powerLine = 2;
    bool m_powerLineSettable = true;
    std::vector<KSPROPERTY_VIDEOPROCAMP_S2> m_powerLineWrites;
    bool m_deliversFrames = true;
    std::vector<std::weak_ptr<EmulatedCaptureGraph>> m_graphs;
};
