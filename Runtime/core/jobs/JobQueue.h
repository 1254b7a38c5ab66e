#pragma once

#include <atomic>
#include <chrono>
#include <mutex>

#include "Runtime/core/Types.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/jobs/JobGroup.h"
#include "Runtime/core/threads/AtomicStack.h"
#include "Runtime/core/threads/WakeSemaphore.h"

class AtomicQueue;
class Thread;

// A pool of worker threads running jobs. Lock-free: ready jobs sit on a
// tagged stack (and in the workers' stashes, tagged stacks of the jobs each
// worker took at once), deferred groups in a linked queue, group heads
// change by 16-byte compare-and-swap, counters by atomic add. Records and
// groups are recycled through free lists shared by all queues.
class JobQueue
{
public:
    enum QuitMode
    {
        kRunning = 0,
        // Workers leave at once; queued work is dropped.
        kQuitImmediately = 1,
        // Workers leave once no work is left.
        kQuitWhenIdle = 2,
    };

    // Runs workerCount workers, each with a temporary allocator of the given
    // size; firstProcessor >= 0 asks worker i for processor firstProcessor +
    // i. All start here, or, with startOnDemand, one by one when work finds
    // none of the started ones asleep, so that a queue whose work is rare holds only
    // the threads (each with its stack, heap arena and temporary block) its
    // work has needed.
    JobQueue(int workerCount, UInt64 tempAllocatorSize, int firstProcessor, const char* queueName,
             const char* threadName, bool startOnDemand = false);
    ~JobQueue();
    JobQueue(const JobQueue&) = delete;
    JobQueue& operator=(const JobQueue&) = delete;

    // Stops and joins the workers and frees the queue's structures; ignored
    // once a quit mode is set.
    void Shutdown(int quitMode);
    void SetThreadPriority(int priority);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetStartedWorkerCount() const { return m_StartedWorkers.load(std::memory_order_acquire); }
    const char* GetQueueName() const { return m_QueueName; }
    // A dependency on this fence is no dependency.
    JobFence GetRootFence() const { return m_RootFence; }

    // Takes a group (from the free list or new) with count linked records,
    // each pointing at the group; *firstRecord receives the first. The head
    // becomes {first, current tag}; the caller fills the records and may set
    // a completion function before ScheduleGroup.
    JobGroup* CreateJobGroup(UInt32 count, const JobFence& dependency, JobRecord** firstRecord);
    // Releases a group's jobs (mode 1) or queues the group (mode 0); returns
    // its fence.
    JobFence ScheduleGroup(JobGroup* group, int mode);
    // Deferred groups chained by a batch: marks the group queued (it will go
    // to the pending queue with the batch) and returns its fence.
    JobFence PrepareBatchedGroup(JobGroup* group);
    // Appends a chain of batched groups' holders in one step and wakes
    // workers for their jobs.
    void KickBatch(AtomicNode* firstHolder, AtomicNode* lastHolder, int jobCount);

    // Runs one record on the calling thread; amount is what its end takes off
    // the group's count (1, or 1 plus the queued bit). True when it finished
    // the group.
    bool ExecuteJob(JobRecord* record, UInt32 amount);
    // Waits until the scheduling with the given fence tag is done, running
    // queued jobs meanwhile.
    void WaitForGroup(JobGroup* group, UInt32 fenceTag);
    // Runs one ready job or starts one pending group; false when there was
    // nothing to do.
    bool HelpExecuteOneJob();

    // Pushes a chain of records on the ready stack and wakes up to count
    // workers.
    void PushReadyAndWake(JobRecord* first, JobRecord* last, int count);

    // Jobs scheduled and not yet started; workers awake; the quit mode (a
    // job may poll it to end early when its queue stops).
    int GetPendingJobCount() const;
    // Jobs of this queue started so far by any thread (wrapping around): what
    // a caller's work ran as jobs.
    UInt32 GetStartedJobCount() const;
    int GetQuitMode() const { return m_QuitMode.load(std::memory_order_acquire); }

private:
    static void* WorkerEntry(void* queue);
    void WorkerLoop();

    bool ExecuteOneReadyJob();
    // ExecuteJob for a record whose group's queue the caller knows (a
    // worker need not read it from the group for every job).
    bool ExecuteJobOf(JobQueue* queue, JobRecord* record, UInt32 amount);
    // Runs ready jobs: a worker's own stash first, then the ready stack
    // (taken whole by a worker when its top is a single job, else a run of
    // one for-each group's jobs in one step, or a single job), then one job
    // from a worker's stash; false when none was ready. *finished is set
    // when they ended the group `watched`.
    bool ExecuteReadyJobs(const JobGroup* watched, bool* finished);
    // Dequeues one holder and starts its group (see StartPendingGroup);
    // false when the pending queue is empty.
    bool StartOnePendingGroup(bool runFirst);
    // Starts a group whose pending head {first, tag} the caller just saw:
    // false when someone else started it first. On success the jobs go to
    // the dependency, or to the ready stack; with runFirst the first one runs
    // here instead, and *finished tells whether that finished the group. A
    // thread that dequeued the group's holder also takes off its queued bit.
    bool StartPendingGroup(JobGroup* group, JobRecord* first, UInt64 tag, bool runFirst, bool dequeued, bool* finished);
    // The end of a job: takes amount off the group's count, runs the
    // completion function when due, and when the group is done marks it,
    // releases its waiters and recycles it. True when the group is done.
    static bool FinishJob(JobGroup* group, UInt32 amount, bool runCompletion);
    // Ends a job without running it.
    static void DropJob(JobRecord* record);
    void DropLeftoverWork();
    // The thread that dequeued a holder gives up the queued bit; whoever
    // brings the count to 0 returns the group to the free list.
    void ReleaseQueuedBit(JobGroup* group);
    void HelpUntilDone(JobGroup* group, UInt32 fenceTag);
    // Wakes up to count sleeping workers.
    void Wake(int count);
    // Wake, for a caller that published the work with a full barrier.
    void WakeAfterFullBarrier(int count);
    // Starts up to count more workers (none once a quit mode is set).
    void StartWorkers(int count);
    // Whether a ready job or a pending group is there to take (reads only).
    bool HasReachableWork() const;
    // Polls for work for a short while; true when some showed up (or the
    // queue is stopping).
    bool SpinForWork() const;
    // Counts jobs of this queue as started.
    void CountStarted(UInt32 count);

    // Runs a ready record of this queue; sets *finished when it ended the
    // group `watched`. Always true.
    bool RunReadyJob(JobRecord* record, const JobGroup* watched, bool* finished);
    // A worker whose stash is empty takes the whole ready stack when its top
    // is a single job: it runs the top and keeps the rest in its stash.
    bool TakeReadyJobs(const JobGroup* watched, bool* finished);
    // Runs one job taken from a worker's stash other than the caller's.
    bool StealJob(const JobGroup* watched, bool* finished);
    bool AnyStashHasJobs() const;

    // What each worker keeps on lines of its own: the stash, jobs it took
    // off the ready stack together with the one it runs, which it runs next
    // and any other thread may take (a job waiting for one of them never
    // waits for a job held where nobody else could reach it); and the count
    // of jobs it started, which it alone writes. A slot after the workers'
    // counts the jobs other threads start (its stash stays empty).
    struct alignas(64) WorkerSlot
    {
        AtomicStack stash;
        alignas(64) std::atomic<UInt32> started;
    };

    // Parks a group's released jobs behind its dependency (see the .cpp).
    static void HandJobsToDependency(JobRecord* first, JobRecord* last, int count, JobGroup* dependency,
                                     UInt32 dependencyTag);
    static bool IsRealDependency(const JobGroup* dependency);
    static void SleepUntilDone(JobGroup* group, UInt32 fenceTag);

    enum
    {
        // Most jobs of one group taken in one step; fewer as the group runs
        // out, so that every worker keeps a share.
        kMaxJobRun = 64,
    };
    // How long an idle worker watches for work by reads alone before it
    // turns to sleep: a burst's next jobs come within microseconds, and the
    // frame's other threads (the driver's) need the core meanwhile.
    static constexpr std::chrono::microseconds kWorkerSpinBeforeSleep{3};

    AtomicStack* m_ReadyStack;
    AtomicQueue* m_PendingQueue;
    JobGroup* m_RootGroup;
    JobFence m_RootFence;
    int m_WorkerCount;
    Thread* m_Threads;
    // On a line of its own: signals and sleepers write it, while the fields
    // above are read for every job.
    alignas(64) WakeSemaphore m_WakeSemaphore;
    // The pending count is jobs scheduled minus jobs started, kept apart:
    // schedulers add to the first counter, and each worker counts the jobs
    // it starts on a line of its own (it alone writes it, so without a
    // locked add), all other threads on one more after the workers'. A
    // thread that schedules job after job keeps its counter's line, and the
    // workers never pass one line round for every job. All wrap around; the
    // difference does not.
    alignas(64) std::atomic<UInt32> m_ScheduledJobs;
    // Read for every job started, written only as workers start.
    alignas(64) WorkerSlot* m_WorkerSlots;
    std::atomic<SInt32> m_NextWorkerSlot;
    alignas(64) std::atomic<SInt32> m_AwakeWorkers;
    std::atomic<SInt32> m_QuitMode;
    const char* m_QueueName;
    // Workers come up one by one as work needs them; the lock orders starts
    // against Shutdown, which joins only the started ones.
    std::atomic<SInt32> m_StartedWorkers;
    std::mutex m_StartLock;
    int m_FirstProcessor;
};
