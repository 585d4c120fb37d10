// The preview stream and its threaded opens.
#include "capture/UvcStream.h"

#include "app/AppConfig.h"
#include "app/Log.h"
#include "capture/StreamCallback.h"
#include "capture/dsv.h"

#include <thread>

namespace {

// Output type for the mode type: MJPG in the device's own bytes, anything else as RGB32.
int outputTypeFor(int modeType)
{
    // MJPG (0) maps to output type 1, the device's own format. Any other type (1) maps to 0, which
    // UvcCamera::open turns into RGB32.
    return modeType == 0 ? 1 : 0;
}

} // namespace

int UvcStream::openPresetA()
{
    // Opens fixed pin and entry positions on the configured device. The open's result is dropped,
    // and the call always returns 0.
    UvcCamera::listFormats(-1, AppConfig::instance().deviceName);
    m_camera.open(2, 0, nullptr, 0);
    return 0;
}

int UvcStream::openPresetB()
{
    UvcCamera::listFormats(-1, AppConfig::instance().deviceName);
    m_camera.open(1, 2, nullptr, 1);
    return 0;
}

int UvcStream::openPresetC()
{
    UvcCamera::listFormats(-1, AppConfig::instance().deviceName);
    m_camera.open(3, 3, nullptr, 1);
    return 0;
}

void UvcStream::runOpenThread(void (UvcStream::*procedure)())
{
    // Joined before anything it uses can go away; the caller is blocked for the whole open.
    std::thread thread([this, procedure] { (this->*procedure)(); });
    thread.join();
    // The flag is cleared before the callback runs, so the callback may start another open.
    s_openRunning = false;
    if (s_callback)
        s_callback->streamResult(s_openResult);
}

int UvcStream::openAsRgbStream()
{
    bool idle = false;
    // While an open is already running, for instance when its callback calls back in, this call
    // does nothing and still returns 0.
    if (!s_openRunning.compare_exchange_strong(idle, true))
        return 0;
    Log::printf("openAsRgbStream CreateThread: \n");
    runOpenThread(&UvcStream::openDefaultMode);
    return 0;
}

int UvcStream::openAsRgbStream(RESOLUTION_LIST request)
{
    s_selectedMode = -1;
    // Matching is by pixel count and format string, so a 1920x1080 request also matches a
    // 1080x1920 entry (2,073,600 pixels each). The last match sets the mode type, and the mode
    // taken is the request's own index.
    for (const RESOLUTION_LIST &entry : s_modeList) {
        if (entry.width * entry.height == request.width * request.height
            && entry.format == request.format) {
            s_selectedMode = request.index;
            // Kept for later default opens too, which take their output type from it.
            s_modeType = request.format == "MJPG" ? 0 : 1;
        }
    }
    Log::printf("openAsRgbStream founde index: %d, type: %d \n", s_selectedMode, s_modeType);
    if (s_selectedMode == -1)
        return -1;
    bool idle = false;
    if (s_openRunning.compare_exchange_strong(idle, true)) {
        Log::printf("openAsRgbStream CreateThread: %d\n", s_selectedMode);
        runOpenThread(&UvcStream::openSelectedMode);
    }
    return 0;
}

void UvcStream::openDefaultMode()
{
    // Cleared first, so the list holds only this open's listing.
    s_modeList.clear();
    s_selectedMode = GetMjpgHD(AppConfig::instance().deviceName, s_modeList);
    // A -1 from GetMjpgHD fails the open's format check and comes back as OpenFailed. Pin 0 is
    // always used.
    s_openResult = m_camera.open(0, s_selectedMode, nullptr, outputTypeFor(s_modeType));
    Log::printf("camera open: %d, with type: %d\n", s_openResult, s_modeType);
}

void UvcStream::openSelectedMode()
{
    s_modeList.clear();
    // Relisting refreshes the current catalogue that the open reads. The default position is
    // dropped because the request already chose the mode.
    GetMjpgHD(AppConfig::instance().deviceName, s_modeList);
    s_openResult = m_camera.open(0, s_selectedMode, nullptr, outputTypeFor(s_modeType));
    Log::printf("camera open: %d, with type: %d\n", s_openResult, s_modeType);
}

int UvcStream::isOpen()
{
    return m_camera.isOpen() ? 1 : 0;
}

int UvcStream::newFrameCount()
{
    return m_camera.newFrameCount();
}

int UvcStream::getFrame(unsigned char **frame)
{
    return m_camera.getFrame(frame);
}

int UvcStream::getEvent()
{
    return m_camera.getEvent();
}

int UvcStream::release()
{
    m_camera.release();
    return 0;
}

void UvcStream::resetModeType()
{
    s_modeType = 0;
}

void UvcStream::setCallback(StreamCallback *callback)
{
    s_callback = callback;
}

std::vector<RESOLUTION_LIST> UvcStream::getList()
{
    Log::stream() << "getList: " << s_modeList.size() << "\n";
    // Returns a copy, so the caller's list stays as it is across later opens.
    return s_modeList;
}

UvcCamera *UvcStream::getCamera()
{
    return &m_camera;
}

void UvcStream::resetForTests()
{
    s_selectedMode = -1;
    s_openResult = 0;
    s_openRunning = false;
    s_callback = nullptr;
    s_modeType = 0;
    s_modeList.clear();
}
