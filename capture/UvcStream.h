// The preview stream: opens the camera in the default mode or a chosen one on a short-lived
// thread while the caller waits, reports every outcome through the StreamCallback, and reads
// frames and events through its UvcCamera. The stream state is process-wide; the program has
// one stream.
#pragma once

#include "app/ResolutionList.h"
#include "capture/StreamWrapper.h"
#include "capture/UvcCamera.h"

#include <atomic>
#include <vector>

class StreamCallback;

class UvcStream : public StreamWrapper
{
public:
    // Caller's thread; not used by the program.
    int openPresetA() override;
    int openPresetB() override;
    int openPresetC() override;
    // GUI thread. Opens the default mode (the last chosen mode type, MJPG at start) on a thread,
    // waits for it, then reports the result to the callback. Returns 0.
    int openAsRgbStream() override;
    // GUI thread. Opens the mode of the list with request's pixel count and format, as above;
    // -1 without a callback when there is none.
    int openAsRgbStream(RESOLUTION_LIST request);

    // GUI thread.
    int isOpen() override;
    int newFrameCount() override;
    int getFrame(unsigned char **frame) override;
    int getEvent() override;
    int release() override;

    // GUI thread, with no open running. The next default open takes MJPG again, as at start.
    void resetModeType();

    // GUI thread.
    void setCallback(StreamCallback *callback);
    // GUI thread. The modes found by the last threaded open.
    std::vector<RESOLUTION_LIST> getList();
    // The camera object, for the settings worker.
    UvcCamera *getCamera();

    // Tests, with no open running: the process-wide stream state as a fresh process has it (no
    // callback, no modes, the MJPG mode type).
    static void resetForTests();

private:
    void openDefaultMode();
    void openSelectedMode();
    void runOpenThread(void (UvcStream::*procedure)());

    UvcCamera m_camera;

    // Process-wide stream state. Only the open thread writes it while the caller waits for that
    // thread, so the join orders every access.
    static inline int s_selectedMode = -1;
    static inline int s_openResult = 0;
    static inline std::atomic<bool> s_openRunning {false};
    static inline StreamCallback *s_callback = nullptr;
    static inline int s_modeType = 0; // 0 MJPG, 1 any other (H264)
    static inline std::vector<RESOLUTION_LIST> s_modeList;
};
