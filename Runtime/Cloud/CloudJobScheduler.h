#pragma once

#include "Runtime/core/jobs/JobGroup.h"

class JobQueue;

namespace DazazEngine::CloudWebService
{
class ICloudJobScheduler
{
public:
    typedef void (*JobFunction)(void* userData);
    virtual bool Initialize() = 0;
    virtual bool Shutdown() = 0;
    virtual bool ScheduleJob(JobFunction function, void* userData) = 0;
    virtual ~ICloudJobScheduler() {}
};

// The service handler's private worker: one below-normal thread running jobs
// one at a time in the order queued.
class CloudJobScheduler : public ICloudJobScheduler
{
public:
    CloudJobScheduler() = default;
    CloudJobScheduler(const CloudJobScheduler&) = delete;
    CloudJobScheduler& operator=(const CloudJobScheduler&) = delete;
    ~CloudJobScheduler() override { Shutdown(); }
    bool Initialize() override;
    // Waits for the queued jobs.
    bool Shutdown() override;
    bool ScheduleJob(JobFunction function, void* userData) override;

private:
    bool m_Started = false;
    JobQueue* m_Queue = nullptr;
};
} // namespace DazazEngine::CloudWebService
