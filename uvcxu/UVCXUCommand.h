// The vendor-command facade: the process-wide switch that enables the extension-unit channel,
// the channel it owns, and the fifteen commands of the camera's extension unit. Every command
// tests the switch first: while it is off nothing reaches the device and the command answers
// its failure value.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

class UVCXU;
struct XuRequest;

class UVCXUCommand
{
public:
    // The fixed-size blocks the block reads fill and setFwHash sends.
    static constexpr int TextSize = 60; // serial number, firmware version
    static constexpr int CameraInfoSize = 32;
    static constexpr int FwHashSize = 112;

    // Any thread. Created on first use, with a channel (a full device search); never destroyed,
    // so threads still running at exit may use it.
    static UVCXUCommand &instance();

    // GUI thread or firmware-update thread. Sets the switch; true opens a channel when none
    // exists (a fresh device search), false closes it. Waits for a request another thread has in
    // flight.
    void setEnableCommand(bool enable);

    // Any thread. Whether the channel found the camera and opened its extension unit; false
    // while no channel exists.
    bool haveDevice();

    // Any thread; needs no channel. Whether the capture-device list holds a camera whose
    // friendly name contains the configured device name (the extension unit is not asked).
    static bool checkUVCDeviceExist();

    // Any thread, each command. One-byte reads: the reply byte, 0 when disabled or failed.
    int getHdr();
    int getAutoFrame();
    int getTrackingActive();
    int getLcd();
    int getAutoFrameZoomLevel();
    // The reply byte as a signed value.
    int getAutoFrameSensitive();

    // The camera's firmware-update state; 0xFFFF when disabled or failed.
    uint16_t getCameraSatatus();

    // Block reads into the caller's buffer, whose size the type carries; the buffer is left
    // untouched when the channel is disabled.
    bool getSerialNumber(char (&buffer)[TextSize]);
    bool getFwVersion(char (&buffer)[TextSize]);
    bool getCameraInfo(uint8_t (&buffer)[CameraInfoSize]);

    // One-byte writes; the integer ones send the value's low byte.
    bool setHdr(bool on);
    bool setAutoFrame(bool on);
    bool setTrackingActive(bool on);
    bool setLcd(bool on);
    bool setAutoFrameZoomLevel(int level);
    bool setAutoFrameSensitive(int sensitivity);
    bool setTransferResult(uint8_t result);
    bool setFwUpdateStart(uint8_t start);
    bool resetToDefault();

    // Mode 1 with the image size switches the camera to mass storage, mode 0 with 0 back.
    bool setStorageMode(uint8_t mode, uint32_t value);
    // digest: the 64 hexadecimal digest characters followed by zeros.
    bool setFwHash(const char (&digest)[FwHashSize]);

private:
    UVCXUCommand();

    uint8_t readByte(uint32_t selector);
    bool writeByte(uint32_t selector, int value);
    bool sendRequestDirectly(XuRequest &request);

    // The switch and the channel are shared by the GUI thread, the settings worker and the
    // firmware-update threads. One mutex guards both, and a request holds it while it runs: a
    // disable cannot delete the channel under a request, and the switch is never seen on without
    // a channel. A request reaches the device while the lock is held, so nothing the device does
    // may call back into this facade.
    std::mutex m_mutex;
    bool m_enabled = false;
    std::unique_ptr<UVCXU> m_channel;
};
