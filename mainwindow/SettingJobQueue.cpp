// The settings worker and its two executors.
#include "mainwindow/SettingJobQueue.h"

#include "app/Log.h"
#include "capture/UvcCamera.h"
#include "capture/dsv.h"
#include "mainwindow/CameraSettingCache.h"
#include "uvcxu/UVCXUCommand.h"

#include <chrono>

namespace {

// How a standard control's value reaches the camera: Value passes it to setValue, AutoOrManual
// turns 1 into setAuto and any other value into setManual, and KsValue passes it to setKsValue.
enum class Call { Value, AutoOrManual, KsValue };

// One row per standard control. property is the first argument of the camera call, and field names
// the cache member that receives the value after the call. forceHonoured decides only whether a
// forced job prints the Force line.
struct StandardControl
{
    ControlId id;
    const char *name; // set and force lines
    const char *resultName; // result line
    int property;
    Call call;
    std::atomic<int32_t> CameraSettingCache::*field;
    bool forceHonoured;
};

// Searched front to back by findControl. An id missing here makes setUVCStandard return without
// touching the camera. The exposure and white-balance rows each share one property between a
// switch row and a value row, told apart only by their call kind.
const StandardControl standardControls[] = {
    {ControlId::EPTZ_ZOOM, "EPTZ_ZOOM", "DSV_ZOOM", DSV_ZOOM, Call::Value,
        &CameraSettingCache::zoom, true},
    {ControlId::DSV_PAN, "DSV_PAN", "DSV_PAN", DSV_PAN, Call::Value, &CameraSettingCache::pan,
        true},
    {ControlId::DSV_TILT, "DSV_TILT", "DSV_TILT", DSV_TILT, Call::Value, &CameraSettingCache::tilt,
        true},
    {ControlId::EXP_SWITCH, "EXP_SWITCH", "EXP_SWITCH", DSV_EXPOSURE, Call::AutoOrManual,
        &CameraSettingCache::expMode, false},
    {ControlId::EXP_GAIN, "EXP_GAIN", "EXP_GAIN", DSV_GAIN, Call::Value, &CameraSettingCache::gain,
        true},
    {ControlId::EXP_TIME, "EXP_TIME", "EXP_TIME", DSV_EXPOSURE, Call::Value,
        &CameraSettingCache::expTime, true},
    {ControlId::WB_SWITCH, "WB_SWITCH", "WB_SWITCH", DSV_WHITEBALANCE, Call::AutoOrManual,
        &CameraSettingCache::wbMode, false},
    {ControlId::WB_VALUE, "WB_VALUE", "WB_VALUE", DSV_WHITEBALANCE, Call::Value,
        &CameraSettingCache::wbValue, true},
    {ControlId::ADJ_BRIGHTNESS, "ADJ_BRIGHTNESS", "ADJ_BRIGHTNESS", DSV_BRIGHTNESS, Call::Value,
        &CameraSettingCache::brightness, true},
    {ControlId::ADJ_CONTRAST, "ADJ_CONTRAST", "ADJ_CONTRAST", DSV_CONTRAST, Call::Value,
        &CameraSettingCache::contrast, true},
    {ControlId::ADJ_HUE, "ADJ_HUE", "ADJ_HUE", DSV_HUE, Call::Value, &CameraSettingCache::hue,
        true},
    {ControlId::ADJ_SATURATION, "ADJ_SATURATION", "ADJ_SATURATION", DSV_SATURATION, Call::Value,
        &CameraSettingCache::saturation, true},
    {ControlId::ADJ_SHAPNESS, "ADJ_SHAPNESS", "ADJ_SHAPNESS", DSV_SHARPNESS, Call::Value,
        &CameraSettingCache::sharpness, true},
    {ControlId::ADJ_GAMMA, "ADJ_GAMMA", "ADJ_GAMMA", DSV_GAMMA, Call::Value,
        &CameraSettingCache::gamma, true},
    {ControlId::ADJ_BACKLIGHT, "ADJ_BACKLIGHT", "ADJ_BACKLIGHT", DSV_BACKLIGHTCOMPENSATION,
        Call::Value, &CameraSettingCache::backlight, true},
    // 13 is the power-line frequency on the kernel-streaming path.
    {ControlId::ADJ_ANTIFLICKER, "ADJ_ANTIFLICKER", "ADJ_ANTIFLICKER", 13, Call::KsValue,
        &CameraSettingCache::frequency, false},
};

// In every row of the table below, exactly one of setSwitch and setLevel is set. setUVCExtension
// calls setSwitch when it is present and setLevel otherwise.
struct ExtensionControl
{
    ControlId id;
    const char *name;
    bool (UVCXUCommand::*setSwitch)(bool);
    bool (UVCXUCommand::*setLevel)(int);
    std::atomic<int32_t> CameraSettingCache::*field;
    bool forceHonoured;
};

// Rows with setSwitch receive the value as a bool, where any nonzero value means on. Rows with
// setLevel receive the int as it is.
const ExtensionControl extensionControls[] = {
    {ControlId::AUTO_FRAME, "AUTO_FRAME", &UVCXUCommand::setAutoFrame, nullptr,
        &CameraSettingCache::autoFrame, false},
    {ControlId::AUTO_FRAME_SENSITIVE, "AUTO_FRAME_SENSITIVE", nullptr,
        &UVCXUCommand::setAutoFrameSensitive, &CameraSettingCache::autoFrameSensitive, true},
    {ControlId::AUTO_FRAME_ZOOM_LEVEL, "AUTO_FRAME_ZOOM_LEVEL", nullptr,
        &UVCXUCommand::setAutoFrameZoomLevel, &CameraSettingCache::autoFrameZoomLevel, true},
    {ControlId::HDR, "HDR", &UVCXUCommand::setHdr, nullptr, &CameraSettingCache::hdr, false},
    {ControlId::TRACKING_ACTIVE, "TRACKING_ACTIVE", &UVCXUCommand::setTrackingActive, nullptr,
        &CameraSettingCache::trackingActive, false},
    {ControlId::LCD, "LCD", &UVCXUCommand::setLcd, nullptr, &CameraSettingCache::lcd, false},
};

// Returns the first row whose id matches, or nullptr. The pointer points into a static table, so
// it stays valid for the program's whole run.
template<typename Control, size_t N>
const Control *findControl(const Control (&controls)[N], ControlId id)
{
    for (const Control &control : controls) {
        if (control.id == id)
            return &control;
    }
    return nullptr;
}

// Neither wait relies on a notify alone. An empty queue is rechecked at least every 100 ms in the
// main loop and every second in takeJob, so a change of shouldEnd is always noticed.
constexpr auto IdlePoll = std::chrono::milliseconds(100);
constexpr auto TakeSlice = std::chrono::seconds(1);

} // namespace

// A function-local static is initialised once even if several threads call this at the same time.
SettingJobQueue &SettingJobQueue::instance()
{
    static SettingJobQueue *queue = new SettingJobQueue;
    return *queue;
}

void SettingJobQueue::addJob(ControlId controlId, int32_t value)
{
    // The two-argument form queues an unforced job, with force 0.
    addJob(controlId, value, 0);
}

void SettingJobQueue::addJob(ControlId controlId, int32_t value, uint8_t force)
{
    // m_paused is atomic and read without the mutex, so a job dropped here never touches the
    // queue.
    if (m_paused) {
        Log::printf("pauseJobAdding, drop job: %d \n", static_cast<int>(controlId));
        return;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Jobs are appended at the back and takeJob pops from the front, so they apply in the
        // order they were added. Repeats of one control are not merged, so every slider step is
        // sent.
        m_jobs.push_back({controlId, value, force});
    }
    // The notify comes after the lock is released. It wakes either the wait_for in
    // startSettingTask or the wait_until in takeJob.
    m_jobAdded.notify_one();
}

std::vector<SettingJob> SettingJobQueue::queuedJobs() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is made under the lock, so the caller gets one consistent snapshot even while the
    // worker pops jobs.
    return std::vector<SettingJob>(m_jobs.begin(), m_jobs.end());
}

void SettingJobQueue::pauseJobAdding()
{
    m_paused = true;
}

void SettingJobQueue::resumeJobAdding()
{
    m_paused = false;
}

void SettingJobQueue::setCamera(UvcCamera *camera)
{
    Log::printf("\n setCamera \n");
    // One worker at a time: a worker still running is ended first.
    if (m_worker.joinable()) {
        m_stopping = true;
        m_jobAdded.notify_all();
        m_worker.join();
    }
    // This must be reset before the new thread starts; otherwise shouldEnd would be true and the
    // new worker would end at once.
    m_stopping = false;
    m_camera = camera;
    m_worker = std::thread(&SettingJobQueue::startSettingTask, this);
}

void SettingJobQueue::deleteCamera()
{
    Log::printf("\n deleteCamera S\n");
    if (m_worker.joinable()) {
        Log::printf("CloseHandle \n");
        // Waiting here, while the camera reference still stands, is what lets the caller release
        // the camera right after: a job being applied finishes, and no other starts.
        m_stopping = true;
        m_jobAdded.notify_all();
        m_worker.join();
    }
    Log::printf("\n deleteCamera A\n");
    // Discarding after the join means no worker is popping at the same time. Jobs added during the
    // join are dropped here too.
    discardQueuedJobs();
    Log::printf("\n deleteCamera B\n");
    m_camera = nullptr;
    m_stopping = false;
    Log::printf("\n deleteCamera E\n");
}

bool SettingJobQueue::shouldEnd() const
{
    // Either a stop request or a missing camera ends the worker, so setCamera(nullptr) starts a
    // thread that exits straight away.
    return m_stopping || m_camera == nullptr;
}

void SettingJobQueue::discardQueuedJobs()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_jobs.clear();
}

void SettingJobQueue::startSettingTask()
{
    // The count is read under the lock only for the log line.
    size_t queued = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        queued = m_jobs.size();
    }
    Log::printf("\n startSettingTask: %d \n", static_cast<int>(queued));
    // Jobs left over from before the stream opened were meant for another camera state.
    discardQueuedJobs();
    if (m_camera == nullptr)
        return;

    while (!shouldEnd()) {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // An empty queue sends the loop back to its shouldEnd test rather than into takeJob.
            if (m_jobs.empty()) {
                // Idle poll; a new job or the end of the worker cuts it short.
                m_jobAdded.wait_for(
                    lock, IdlePoll, [this] { return !m_jobs.empty() || shouldEnd(); });
                // The loop continues whatever the wait returned, so the loop condition is checked
                // again before any job is taken.
                continue;
            }
        }
        SettingJob job;
        // takeJob returns false only when shouldEnd holds, so this continue leads to the loop
        // ending.
        if (!takeJob(job))
            continue;
        // The high byte of the id selects the family. For example, an id of 0x2003 masks to 0x2000
        // and goes to the extension path. Ids in any other family are taken off the queue and
        // dropped.
        switch (static_cast<int32_t>(job.controlId) & 0xFF00) {
        case 0x1000:
            setUVCStandard(job.controlId, job.value, job.force);
            break;
        case 0x2000:
            setUVCExtension(job.controlId, job.value, job.force);
            break;
        default:
            break;
        }
    }
}

bool SettingJobQueue::takeJob(SettingJob &job)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The wait has no predicate and may wake spuriously, so the queue is rechecked in one-second
    // slices until a job arrives or the worker must end.
    while (m_jobs.empty()) {
        if (shouldEnd())
            return false;
        m_jobAdded.wait_until(lock, std::chrono::steady_clock::now() + TakeSlice);
    }
    // Checked again once a job is present. A job found while stopping is left in the queue for
    // deleteCamera to discard, not applied.
    if (shouldEnd())
        return false;
    job = m_jobs.front();
    m_jobs.pop_front();
    return true;
}

void SettingJobQueue::setUVCStandard(ControlId controlId, int32_t value, uint8_t force)
{
    // The atomic is read once, so the null check, the open check and the call all use the same
    // pointer.
    UvcCamera *camera = m_camera;
    if (camera == nullptr) {
        Log::printf("ERROR, setUVCStandard with no camera \n");
        return;
    }
    if (!camera->isOpen()) {
        Log::printf("ERROR, camera closed \n");
        return;
    }
    const StandardControl *control = findControl(standardControls, controlId);
    if (control == nullptr)
        return;

    CameraSettingCache &cache = CameraSettingCache::instance();
    // force affects only this log line; otherwise a forced job is handled exactly like an unforced
    // one.
    if (force == 1 && control->forceHonoured)
        Log::printf("%s Force \n", control->name);
    // Only pan and tilt are skipped when the value is unchanged, and forced jobs are skipped too.
    // For example, with cache.pan at 5, a pan job of 5 returns before any camera call.
    if ((controlId == ControlId::DSV_PAN || controlId == ControlId::DSV_TILT)
        && value == (cache.*control->field)) {
        Log::printf("%s value not changed \n", control->name);
        return;
    }

    Log::printf("%s set %d \n", control->name, value);
    int result = 0;
    switch (control->call) {
    case Call::Value:
        result = camera->setValue(control->property, value);
        break;
    case Call::AutoOrManual:
        result = value == 1 ? camera->setAuto(control->property)
                            : camera->setManual(control->property);
        break;
    case Call::KsValue:
        result = camera->setKsValue(control->property, value);
        break;
    }
    (cache.*control->field) = value;
    Log::printf("setValue %s result: %d \n", control->resultName, result);
}

void SettingJobQueue::setUVCExtension(ControlId controlId, int32_t value, uint8_t force)
{
    // Unlike the standard path, this checks neither m_camera nor whether the stream is open; it
    // goes straight to the extension-unit singleton.
    const ExtensionControl *control = findControl(extensionControls, controlId);
    if (control == nullptr)
        return;

    if (force == 1 && control->forceHonoured)
        Log::printf("%s Force \n", control->name);
    Log::printf("%s set %d \n", control->name, value);
    UVCXUCommand &command = UVCXUCommand::instance();
    // A switch row receives value != 0, so a value of 2 is sent as true.
    const bool result = control->setSwitch ? (command.*control->setSwitch)(value != 0)
                                           : (command.*control->setLevel)(value);
    (CameraSettingCache::instance().*control->field) = value;
    Log::printf("%s res:%d\n", control->name, result ? 1 : 0);
}
