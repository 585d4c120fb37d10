// The settings job queue: every setting change becomes a job that one worker thread applies to
// the camera, standard controls through the capture camera object, vendor controls through the
// extension unit, so that the GUI thread never waits for the camera.
#pragma once

#include "mainwindow/SettingJob.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class UvcCamera;

class SettingJobQueue
{
public:
    // Created on first use and never destroyed.
    static SettingJobQueue &instance();

    // Any thread. Appends a job unless adding is paused; never waits for the camera.
    void addJob(ControlId controlId, int32_t value);
    void addJob(ControlId controlId, int32_t value, uint8_t force);
    // Any thread. A copy of the jobs waiting, oldest first; without a worker they stay there.
    std::vector<SettingJob> queuedJobs() const;

    // GUI thread. While paused, new jobs are dropped (the tabs are being filled from the cache
    // and must not send those values back).
    void pauseJobAdding();
    void resumeJobAdding();

    // GUI thread. Starts the worker on camera; jobs queued before it starts are discarded.
    void setCamera(UvcCamera *camera);
    // GUI thread. Ends the worker and drops every queued job. On return no job runs or will run
    // against the camera, so it may be released at once.
    void deleteCamera();

    // Any thread. Waits, in real time and at most bound, until the worker started by the last
    // setCamera has dropped the jobs queued before it: a job added from then on is applied.
    // False when the bound ran out or no worker runs.
    bool waitUntilReady(std::chrono::milliseconds bound);
    // Any thread. Waits, in real time and at most bound, until the queue is empty and no job is
    // being applied, so every job added before the call has been handled; at once when no
    // worker runs. False when the bound ran out.
    bool waitUntilIdle(std::chrono::milliseconds bound);

private:
    SettingJobQueue() = default;

    // Worker thread.
    void startSettingTask();
    bool takeJob(SettingJob &job);
    void setUVCStandard(ControlId controlId, int32_t value, uint8_t force);
    void setUVCExtension(ControlId controlId, int32_t value, uint8_t force);
    void discardQueuedJobs();

    // GUI thread. Ends a running worker and waits for it.
    void stopWorker();
    // With m_mutex held.
    bool shouldEnd() const;

    std::thread m_worker; // GUI thread only
    std::atomic<bool> m_paused {false};
    mutable std::mutex m_mutex;
    std::condition_variable m_jobAdded; // a job, or the end of the worker
    std::condition_variable m_stateChanged; // for waitUntilReady and waitUntilIdle

    // Guarded by m_mutex: the jobs, and the worker's state.
    std::deque<SettingJob> m_jobs;
    // Set by the GUI thread before it waits for the worker, so a worker between two jobs or
    // waiting for one ends without applying another. Written under the mutex: the worker tests
    // it under the mutex just before it waits, and a flag set between its test and its wait
    // would leave it waiting out its poll.
    bool m_stopping = false;
    bool m_running = false; // from setCamera until the worker ends
    bool m_ready = false; // the jobs queued before the worker started are gone
    bool m_applying = false; // a job has been taken out and is being applied

    // The camera standard jobs act on; none ends the worker.
    std::atomic<UvcCamera *> m_camera {nullptr};
};
