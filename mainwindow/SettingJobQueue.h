// The settings job queue: every setting change becomes a job that one worker thread applies to
// the camera, standard controls through the capture camera object, vendor controls through the
// extension unit, so that the GUI thread never waits for the camera.
#pragma once

#include "mainwindow/SettingJob.h"

#include <atomic>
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

private:
    SettingJobQueue() = default;

    // Worker thread.
    void startSettingTask();
    bool takeJob(SettingJob &job);
    void setUVCStandard(ControlId controlId, int32_t value, uint8_t force);
    void setUVCExtension(ControlId controlId, int32_t value, uint8_t force);
    bool shouldEnd() const;
    void discardQueuedJobs();

    std::thread m_worker; // GUI thread only
    std::atomic<bool> m_paused {false};
    mutable std::mutex m_mutex; // guards m_jobs
    std::condition_variable m_jobAdded;
    std::deque<SettingJob> m_jobs;

    // The camera standard jobs act on; none ends the worker.
    std::atomic<UvcCamera *> m_camera {nullptr};
    // Set by deleteCamera before it waits for the worker, so a worker between two jobs or
    // waiting for one ends without applying another.
    std::atomic<bool> m_stopping {false};
};
