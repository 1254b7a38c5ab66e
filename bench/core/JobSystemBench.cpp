// Job system throughput against a plain std::thread fan-out in the same run.
// Each pair does the same work over the same number of threads (the job
// workers plus the calling thread, which helps while it waits); the
// reference pays thread creation every iteration, the job system pays its
// scheduling, so the ratio shows what dispatch and completion cost.
//
// Read ForEach against ForEachRanges: a for-each makes one record per index,
// so over tiny items every index is a trip through the shared ready stack;
// splitting into job ranges (at most 16) is the shape engine code uses.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <thread>
#include <vector>

#include "Runtime/core/jobs/JobBatchDispatcher.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/threads/Thread.h"

namespace
{
// Started once for the whole run, on the benchmark's main thread.
struct JobSystemForBench
{
    JobSystemForBench()
    {
        Thread::SetCurrentThreadAsMain();
        InitializeJobSystem();
    }
    ~JobSystemForBench() { ShutdownJobSystem(); }
};

void EnsureJobSystem()
{
    static JobSystemForBench system;
}

int FanOutThreads()
{
    return GetJobWorkerThreadCount() + 1;
}

// A small unit of work (a few hundred nanoseconds) writing its own slot.
inline void SmallWork(double* out, unsigned index)
{
    double x = index * 0.5 + 1.0;
    for (int i = 0; i < 32; ++i)
        x = x * 0.999 + std::sqrt(x);
    out[index] = x;
}

struct SingleJobData
{
    double* out;
    unsigned index;
};

void RunSingle(void* data)
{
    SingleJobData* job = static_cast<SingleJobData*>(data);
    SmallWork(job->out, job->index);
}

// n single jobs, each with its own output slot and fence.
struct SingleJobs
{
    std::vector<double> out;
    std::vector<SingleJobData> data;
    std::vector<JobFence> fences;

    explicit SingleJobs(int n) : out(n), data(n), fences(n)
    {
        for (int i = 0; i < n; ++i)
            data[i] = SingleJobData{out.data(), static_cast<unsigned>(i)};
    }
};

// The reference fan-out: work(t) for t = 1 .. threads - 1 on threads started
// for the call, and work(0) on the calling thread.
template <class Work> void RunOnFreshThreads(int threads, Work work)
{
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, t);
    work(0);
    for (std::thread& thread : pool)
        thread.join();
}

void RunIndex(void* data, unsigned index)
{
    SmallWork(static_cast<double*>(data), index);
}

// ---- many small jobs: one group (and fence) per job

void BM_JobSystem_ManySmallJobs(benchmark::State& state)
{
    EnsureJobSystem();
    const int n = static_cast<int>(state.range(0));
    SingleJobs jobs(n);
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
            ScheduleJob(jobs.fences[i], &RunSingle, &jobs.data[i], kJobScheduleImmediate);
        for (int i = 0; i < n; ++i)
            SyncJobFence(jobs.fences[i]);
        benchmark::DoNotOptimize(jobs.out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_JobSystem_ManySmallJobs)->Arg(1000)->Arg(10000)->UseRealTime();

void BM_JobSystem_ManySmallJobsBatched(benchmark::State& state)
{
    EnsureJobSystem();
    const int n = static_cast<int>(state.range(0));
    SingleJobs jobs(n);
    for (auto _ : state)
    {
        {
            JobBatchDispatcher dispatcher(0, 64);
            for (int i = 0; i < n; ++i)
                dispatcher.ScheduleJob(jobs.fences[i], &RunSingle, &jobs.data[i]);
        }
        for (int i = 0; i < n; ++i)
            SyncJobFence(jobs.fences[i]);
        benchmark::DoNotOptimize(jobs.out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_JobSystem_ManySmallJobsBatched)->Arg(1000)->Arg(10000)->UseRealTime();

// Reference: the same items spread over plain threads started for the job.
void BM_StdThread_ManySmallJobs(benchmark::State& state)
{
    EnsureJobSystem();
    const int n = static_cast<int>(state.range(0));
    const int threads = FanOutThreads();
    std::vector<double> out(n);
    for (auto _ : state)
    {
        std::atomic<int> next{0};
        RunOnFreshThreads(threads,
                          [&](int)
                          {
                              for (int i = next.fetch_add(1); i < n; i = next.fetch_add(1))
                                  SmallWork(out.data(), static_cast<unsigned>(i));
                          });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdThread_ManySmallJobs)->Arg(1000)->Arg(10000)->UseRealTime();

// ---- for-each over N indices, one group

void BM_JobSystem_ForEach(benchmark::State& state)
{
    EnsureJobSystem();
    const int n = static_cast<int>(state.range(0));
    std::vector<double> out(n);
    for (auto _ : state)
    {
        JobFence fence;
        ScheduleJobForEach(fence, &RunIndex, out.data(), n, nullptr, kJobScheduleImmediate);
        SyncJobFence(fence);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_JobSystem_ForEach)->Arg(1000)->Arg(100000)->UseRealTime();

// Reference: contiguous chunks on plain threads.
void BM_StdThread_ForEach(benchmark::State& state)
{
    EnsureJobSystem();
    const int n = static_cast<int>(state.range(0));
    const int threads = FanOutThreads();
    std::vector<double> out(n);
    for (auto _ : state)
    {
        RunOnFreshThreads(threads,
                          [&](int t)
                          {
                              int begin = static_cast<int>(static_cast<long>(n) * t / threads);
                              int end = static_cast<int>(static_cast<long>(n) * (t + 1) / threads);
                              for (int i = begin; i < end; ++i)
                                  SmallWork(out.data(), static_cast<unsigned>(i));
                          });
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_StdThread_ForEach)->Arg(1000)->Arg(100000)->UseRealTime();

// ---- for-each over job ranges, the engine's usual shape

struct RangeJob
{
    double* out;
    JobRange ranges[kMaxJobRanges];
};

void RunRange(void* data, unsigned index)
{
    RangeJob* job = static_cast<RangeJob*>(data);
    const JobRange& range = job->ranges[index];
    for (UInt64 i = range.start; i < range.start + range.count; ++i)
        SmallWork(job->out, static_cast<unsigned>(i));
}

void BM_JobSystem_ForEachRanges(benchmark::State& state)
{
    EnsureJobSystem();
    const int n = static_cast<int>(state.range(0));
    std::vector<double> out(n);
    RangeJob job;
    job.out = out.data();
    for (auto _ : state)
    {
        int count = SplitIntoJobRanges(job.ranges, n, 64);
        JobFence fence;
        ScheduleJobForEach(fence, &RunRange, &job, count, nullptr, kJobScheduleImmediate);
        SyncJobFence(fence);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_JobSystem_ForEachRanges)->Arg(1000)->Arg(100000)->UseRealTime();

// ---- a chain of dependent jobs: latency of handing work from group to group

void BM_JobSystem_DependencyChain(benchmark::State& state)
{
    EnsureJobSystem();
    const int n = static_cast<int>(state.range(0));
    SingleJobs jobs(n);
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
            ScheduleJobDepends(jobs.fences[i], &RunSingle, &jobs.data[i], i > 0 ? jobs.fences[i - 1] : JobFence(),
                               kJobScheduleImmediate);
        SyncJobFence(jobs.fences[n - 1]);
        for (JobFence& fence : jobs.fences)
            fence.Clear();
        benchmark::DoNotOptimize(jobs.out.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_JobSystem_DependencyChain)->Arg(1000)->UseRealTime();
} // namespace

// ---- idle workers between bursts: a frame hands the workers a few small
// jobs, waits for them, then waits 1 ms for something else (the driver, the
// display) before the next burst. The counter is the CPU time the process
// spent per burst outside the calling thread: the jobs' few microseconds and
// whatever the idle workers held their cores for before they slept.
namespace
{
double CpuMicroseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1e3;
}
} // namespace

void BM_JobSystem_IdleWorkersBetweenBursts(benchmark::State& state)
{
    EnsureJobSystem();
    const int n = GetJobWorkerThreadCount();
    SingleJobs jobs(n > 0 ? n : 1);
    double workerMicroseconds = 0.0;
    for (auto _ : state)
    {
        const double process = CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID);
        const double caller = CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID);
        for (int i = 0; i < n; ++i)
            ScheduleJob(jobs.fences[i], &RunSingle, &jobs.data[i], kJobScheduleImmediate);
        for (int i = 0; i < n; ++i)
            SyncJobFence(jobs.fences[i]);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        workerMicroseconds +=
            (CpuMicroseconds(CLOCK_PROCESS_CPUTIME_ID) - process) - (CpuMicroseconds(CLOCK_THREAD_CPUTIME_ID) - caller);
        benchmark::DoNotOptimize(jobs.out.data());
    }
    state.counters["worker_cpu_us_per_burst"] = workerMicroseconds / double(state.iterations());
    state.counters["workers"] = n;
}
BENCHMARK(BM_JobSystem_IdleWorkersBetweenBursts)->UseRealTime()->Unit(benchmark::kMicrosecond);
