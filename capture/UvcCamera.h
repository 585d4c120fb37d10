// The camera object of a stream: one device slot of the capture library plus the reader's copy
// of the latest frame, and the standard controls on that slot for the settings worker.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

class UvcCamera
{
public:
    // What open returns when it gives no slot number.
    enum OpenFailure : int {
        DeviceOpenFailed = -1, // the slot's device open failed
        OpenFailed = -3, // bad pin or entry, no free slot, or the stream open failed
    };

    UvcCamera() = default;
    UvcCamera(const UvcCamera &) = delete;
    UvcCamera &operator=(const UvcCamera &) = delete;

    // Opening thread. Lists the device into a new current catalogue and logs every entry;
    // returns the lister's code.
    static int listFormats(int index, const char *name);
    // Opening thread. Opens entry formatId of pin pinId of the current catalogue on the first
    // free slot, asking for RGB32 (outputType 0) or the device's own format. The slot number, or
    // an OpenFailure. A camera still holding a slot releases it first. buffer is not used: the
    // stream open installs its own store.
    int open(int pinId, int formatId, unsigned char *buffer, int outputType);

    // GUI thread. Copies the latest frame into the frame copy and points frame at it (null when
    // there is none); the frame's size, or 0 when the camera is not open.
    int getFrame(unsigned char **frame);
    // GUI thread. Frames delivered since the last getFrame.
    int newFrameCount();
    // GUI thread. 1 when the device has been lost.
    int getEvent();
    // GUI thread. Closes the slot and drops the frame copy.
    void release();

    // Any thread; control calls on one camera are serialised by the caller (the settings worker).
    bool isOpen() const;
    int getValue(int property);
    int getAutoFlag(int property);
    int setValue(int property, double value);
    int setManual(int property);
    int setAuto(int property);
    int getKsValue(int property);
    int setKsValue(int property, double value);

    // Any thread. The device slot, -1 when closed.
    int slot() const { return m_slot; }

private:
    std::atomic<int> m_slot {-1};
    int m_outputType = 0;
    std::vector<uint8_t> m_frameCopy;
};
