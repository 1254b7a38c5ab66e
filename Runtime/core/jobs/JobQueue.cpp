#include "Runtime/core/jobs/JobQueue.h"

#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>

#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/threads/AtomicQueue.h"
#include "Runtime/core/threads/AtomicStack.h"
#include "Runtime/core/threads/BoundedSpin.h"
#include "Runtime/core/threads/DispatchSemaphore.h"
#include "Runtime/core/threads/PrefetchForWrite.h"
#include "Runtime/core/threads/SpinLock.h"
#include "Runtime/core/threads/Thread.h"

// Memory ordering, in short. Every 16-byte operation on a group head, the
// ready stack, the free lists and the pending queue is a full barrier
// (cmpxchg16b / the __sync builtins), so a record's fields written before it
// is pushed are seen by whoever pops it, and a group's fields written before
// it is published (pushed, queued or handed over) are seen by every thread
// that reaches it through those structures. The job count uses acq_rel: each
// finishing job releases its writes and the last one acquires all of them
// before it runs the completion function and marks the group done. Pending
// and awake counts are relaxed: they only decide whether a worker sleeps, and
// every push of work is followed by a signal of the wake semaphore, whose
// banked units make a stale read cost at most one extra round.

namespace
{
// Shared by every queue: holders (each carrying its group) and records. A
// record or group is never returned to the system while any queue lives, so
// a thread that read a stale pointer from a tagged stack may still read it
// (its compare-and-swap then fails on the tag).
AtomicStack* s_FreeHolders = nullptr;
AtomicStack* s_FreeRecords = nullptr;

// A large group's records come as one block: made and walked in address
// order, they stream through the caches, where records linked from the free
// list would be reached one miss after another, both by the thread that fills
// them and by the threads that take them off the ready stack. A block is in
// use with its group: its records are not given back one by one, the whole
// block goes back to the free list of its size when the group ends. Its
// records follow a header of one line.
struct alignas(64) JobRecordBlock : AtomicNode
{
    UInt32 shift;
};
const UInt32 kMinBlockShift = 6;
const UInt32 kMaxBlockShift = 30;
const UInt32 kMinBlockRecords = 1u << kMinBlockShift;
const UInt32 kMaxBlockRecords = 1u << kMaxBlockShift;
// One free list per power of two from kMinBlockRecords records up.
AtomicStack* s_FreeBlocks[kMaxBlockShift - kMinBlockShift + 1] = {};
int s_LiveQueues = 0;
// Moves on each time the groups are freed, so fences made before read as done.
std::atomic<UInt32> s_FenceEpoch{1};
// Only queue creation and destruction take it; no job path does.
std::mutex s_FreeListLock;

void AcquireFreeLists()
{
    std::lock_guard<std::mutex> lock(s_FreeListLock);
    if (s_LiveQueues++ == 0)
    {
        s_FreeHolders = RequireAllocation(AtomicStack::Create(), "the job system's free lists");
        s_FreeRecords = RequireAllocation(AtomicStack::Create(), "the job system's free lists");
        for (AtomicStack*& blocks : s_FreeBlocks)
            blocks = RequireAllocation(AtomicStack::Create(), "the job system's free lists");
    }
}

// The free lists are emptied only with the last queue: records and groups
// move freely between queues, so another live queue may be using them.
void ReleaseFreeLists()
{
    std::lock_guard<std::mutex> lock(s_FreeListLock);
    if (--s_LiveQueues != 0)
        return;
    while (AtomicNode* holder = s_FreeHolders->Pop())
    {
        FreeWithLabel(HolderGroup(holder), kMemThread);
        FreeWithLabel(holder, kMemThread);
    }
    while (AtomicNode* record = s_FreeRecords->Pop())
        FreeWithLabel(record, kMemThread);
    for (AtomicStack*& blocks : s_FreeBlocks)
    {
        while (AtomicNode* block = blocks->Pop())
            FreeWithLabel(block, kMemThread);
        AtomicStack::Destroy(blocks);
        blocks = nullptr;
    }
    AtomicStack::Destroy(s_FreeHolders);
    AtomicStack::Destroy(s_FreeRecords);
    s_FreeHolders = nullptr;
    s_FreeRecords = nullptr;
    s_FenceEpoch.fetch_add(1, std::memory_order_release);
}

} // namespace

UInt32 GetJobFenceEpoch()
{
    return s_FenceEpoch.load(std::memory_order_acquire);
}

namespace
{
// A worker hands records and groups back to the shared free lists in runs:
// every push there is a compare-and-swap on a line all threads use. Workers
// hand theirs over whenever they run out of work and when they stop, so
// nothing stays behind once a queue's workers are joined. Any other thread
// does the same while it waits for a group (it runs jobs then) and hands
// its runs over when the outermost wait ends.
struct LocalFreeList
{
    AtomicNode* first;
    AtomicNode* last;
    int count;
};
const int kLocalFreeRun = 32;
thread_local bool t_WorkerFreesInRuns = false;
// The queue whose worker the calling thread is, and its slot there.
thread_local const JobQueue* t_WorkerQueue = nullptr;
thread_local int t_WorkerSlot = 0;
thread_local int t_WaitDepth = 0;
thread_local LocalFreeList t_LocalFreeRecords = {nullptr, nullptr, 0};
thread_local LocalFreeList t_LocalFreeHolders = {nullptr, nullptr, 0};

void FlushLocalFreeList(LocalFreeList& list, AtomicStack* shared)
{
    if (list.first == nullptr)
        return;
    shared->PushRange(list.first, list.last);
    list = LocalFreeList{nullptr, nullptr, 0};
}

// Gives back the chain first..last (count nodes).
void GiveBack(LocalFreeList& list, AtomicStack* shared, AtomicNode* first, AtomicNode* last, int count)
{
    if (!t_WorkerFreesInRuns && t_WaitDepth == 0)
    {
        shared->PushRange(first, last);
        return;
    }
    // Release, as the shared stacks' links (AtomicStack::PushRange).
    last->next.store(list.first, std::memory_order_release);
    if (list.first == nullptr)
        list.last = last;
    list.first = first;
    list.count += count;
    if (list.count >= kLocalFreeRun)
        FlushLocalFreeList(list, shared);
}

// A record of a block or of a group goes back with it, when its group ends.
void FreeRecord(JobRecord* record)
{
    if (record->IsLone())
        GiveBack(t_LocalFreeRecords, s_FreeRecords, record, record, 1);
}

JobRecord* BlockRecords(JobRecordBlock* block)
{
    return reinterpret_cast<JobRecord*>(reinterpret_cast<char*>(block) + sizeof(JobRecordBlock));
}

JobRecordBlock* BlockOf(JobRecord* record)
{
    return reinterpret_cast<JobRecordBlock*>(reinterpret_cast<char*>(record - record->blockSlot) -
                                             sizeof(JobRecordBlock));
}

// A block of at least count records (kMinBlockRecords..kMaxBlockRecords),
// its first count records linked in order; null when none could be made.
JobRecord* TakeRecordBlock(UInt32 count)
{
    UInt32 shift = kMinBlockShift;
    while ((1u << shift) < count)
        ++shift;
    AtomicStack* blocks = s_FreeBlocks[shift - kMinBlockShift];
    JobRecordBlock* block = static_cast<JobRecordBlock*>(blocks->Pop());
    if (block == nullptr)
    {
        const size_t capacity = size_t(1) << shift;
        void* memory = AllocateWithLabel(sizeof(JobRecordBlock) + capacity * sizeof(JobRecord), alignof(JobRecordBlock),
                                         kMemThread);
        if (memory == nullptr)
            return nullptr;
        block = new (memory) JobRecordBlock();
        block->shift = shift;
        JobRecord* records = BlockRecords(block);
        for (size_t i = 0; i < capacity; ++i)
        {
            JobRecord* record = new (&records[i]) JobRecord();
            record->blockSlot = static_cast<UInt32>(i);
        }
    }
    JobRecord* records = BlockRecords(block);
    for (UInt32 i = 0; i + 1 < count; ++i)
        records[i].SetNextRecord(&records[i + 1]);
    records[count - 1].SetNextRecord(nullptr);
    return records;
}

// A block's records sit on the ready stack in address order, and the thread
// scheduling them wrote them last: asked for all at once, the lines of a run
// arrive together, where the walk along the links would wait for one after
// the other. (Only a hint: a stale top or a line past the block is harmless.)
void PrefetchBlockRun(const JobRecord* first, int count)
{
    const char* start = reinterpret_cast<const char*>(first + 1);
    const char* end = reinterpret_cast<const char*>(first + count);
    for (const char* line = start; line < end; line += 64)
        __builtin_prefetch(line);
    __builtin_prefetch(end - 1);
}

void ReleaseRecordBlock(JobRecord* record)
{
    JobRecordBlock* block = BlockOf(record);
    s_FreeBlocks[block->shift - kMinBlockShift]->Push(block);
}

void FreeHolder(AtomicNode* holder)
{
    GiveBack(t_LocalFreeHolders, s_FreeHolders, holder, holder, 1);
}

void FlushLocalFreeLists()
{
    FlushLocalFreeList(t_LocalFreeRecords, s_FreeRecords);
    FlushLocalFreeList(t_LocalFreeHolders, s_FreeHolders);
}

// A record this thread gave back itself comes first: no shared step.
JobRecord* AllocateRecord()
{
    LocalFreeList& local = t_LocalFreeRecords;
    if (AtomicNode* node = local.first)
    {
        local.first = node->next.load(std::memory_order_relaxed);
        if (--local.count == 0)
            local.last = nullptr;
        return static_cast<JobRecord*>(node);
    }
    if (AtomicNode* node = s_FreeRecords->Pop())
        return static_cast<JobRecord*>(node);
    return new (RequireAllocation(AllocateWithLabel(sizeof(JobRecord), 16, kMemThread), "a job record")) JobRecord();
}

// Marks the calling thread as waiting for a group; a thread other than a
// worker hands what it freed meanwhile over when its outermost wait ends.
struct WaitScope
{
    WaitScope() { ++t_WaitDepth; }
    ~WaitScope()
    {
        if (--t_WaitDepth == 0 && !t_WorkerFreesInRuns)
            FlushLocalFreeLists();
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

// The body of a wake-up record: it is recognised by this address and never
// run as a job.
void SignalWaiter(void* semaphore)
{
    static_cast<DispatchSemaphore*>(semaphore)->Signal();
}

void DestroyWaitSemaphore(void* semaphore)
{
    DeleteWithLabel(static_cast<DispatchSemaphore*>(semaphore), kMemThread);
}

// The calling thread's semaphore for sleeping on a group, made on first use
// and freed when the thread ends.
DispatchSemaphore* ThreadWaitSemaphore()
{
    static pthread_key_t key = []
    {
        pthread_key_t created;
        pthread_key_create(&created, &DestroyWaitSemaphore);
        return created;
    }();
    DispatchSemaphore* semaphore = static_cast<DispatchSemaphore*>(pthread_getspecific(key));
    if (semaphore == nullptr)
    {
        semaphore = RequireAllocation(NewWithLabel<DispatchSemaphore>(kMemThread), "a thread's wait semaphore");
        pthread_setspecific(key, semaphore);
    }
    return semaphore;
}

// Writes the head of a group that is not published yet: taken off the free
// list and not yet on the ready stack, in the pending queue or behind its
// dependency, with no fence of this scheduling handed out. Only this thread
// writes the head then. Fences of the group's earlier schedulings only read
// it, and none of them expects its current tag or the one after (see
// JobGroup::IsDone), so whichever half they see first, they read done and
// leave the head alone; a thread that reaches the group through what
// publishes it next sees both halves through that step's full barrier. So
// two plain 8-byte stores do, without a locked 16-byte step, which would
// also wait for every line this thread has yet to get for its stores.
void StoreUnpublishedHead(JobGroup* group, const void* pointer, UInt64 tag)
{
#if defined(JOB_GROUP_EXACT_TAG_READS)
    TaggedWord::Store(group->head, pointer, tag);
#else
    typedef UInt64 __attribute__((may_alias)) AliasedUInt64;
    AliasedUInt64* halves = reinterpret_cast<AliasedUInt64*>(&group->head.bits);
    __atomic_store_n(halves, reinterpret_cast<uintptr_t>(pointer), __ATOMIC_RELAXED);
    __atomic_store_n(halves + 1, tag, __ATOMIC_RELEASE);
#endif
}

// One 16-byte compare-and-swap on a head; the value found comes back.
unsigned __int128 CompareAndSwapHead(JobGroup* group, unsigned __int128 expected, unsigned __int128 desired)
{
    return __sync_val_compare_and_swap(&group->head.bits, expected, desired);
}

// Marks a running group done ({null, tag + 1}) and takes its waiter list.
// The first guess (an empty list) saves a separate 16-byte read when nobody
// waits, which is the common case.
JobRecord* TakeWaitersAndMarkDone(JobGroup* group)
{
    unsigned __int128 seen = TaggedWord::Pack(nullptr, group->LoadTag());
    for (;;)
    {
        unsigned __int128 found =
            CompareAndSwapHead(group, seen, TaggedWord::Pack(nullptr, TaggedWord::TagOf(seen) + 1));
        if (found == seen)
            return static_cast<JobRecord*>(TaggedWord::PointerOf(seen));
        seen = found;
    }
}

// Jobs a group has on its list before it starts (its completion function is
// counted in the job count but has no record).
int RecordCount(const JobGroup* group)
{
    return static_cast<int>(group->jobCount.load(std::memory_order_relaxed) & JobGroup::kCountMask) -
           (group->completion != nullptr ? 1 : 0);
}

const int kMainThreadPollsBeforeSleep = 1000;

// Most free records taken off their list in one step.
const int kFreeRecordRun = 256;

// Yields the processor while waiting for other threads' progress. A plain
// sleep of 0 costs tens of microseconds on this platform (timer slack), so
// short waits spin and yield first, and only long ones sleep.
void YieldWhileWaiting(int& spins)
{
    ++spins;
    if (spins < 16)
        CpuYield();
    else if (spins < 256)
        sched_yield();
    else
        Thread::Sleep(0);
}
} // namespace

JobQueue::JobQueue(int workerCount, UInt64 tempAllocatorSize, int firstProcessor, const char* queueName,
                   const char* threadName, bool startOnDemand)
    : m_ReadyStack(RequireAllocation(AtomicStack::Create(), "a job queue")),
      m_PendingQueue(RequireAllocation(AtomicQueue::Create(), "a job queue")), m_RootGroup(nullptr),
      m_WorkerCount(workerCount < 0 ? 0 : workerCount), m_Threads(nullptr), m_WakeSemaphore(m_WorkerCount),
      m_ScheduledJobs(0), m_WorkerSlots(nullptr), m_NextWorkerSlot(0), m_AwakeWorkers(0), m_QuitMode(kRunning),
      m_QueueName(queueName), m_StartedWorkers(0), m_FirstProcessor(firstProcessor)
{
    AcquireFreeLists();
    m_WorkerSlots = static_cast<WorkerSlot*>(
        RequireAllocation(AllocateWithLabel(sizeof(WorkerSlot) * (m_WorkerCount + 1), alignof(WorkerSlot), kMemThread),
                          "the job workers"));
    for (int i = 0; i <= m_WorkerCount; ++i)
    {
        new (&m_WorkerSlots[i]) WorkerSlot();
        m_WorkerSlots[i].started.store(0, std::memory_order_relaxed);
    }
    // The root group is never scheduled: its head stays at its first tag, so
    // its fence would read as pending forever; CreateJobGroup turns a
    // dependency on it into none.
    JobRecord* noRecords;
    m_RootGroup = CreateJobGroup(0, JobFence(), &noRecords);
    m_RootFence.group = m_RootGroup;
    m_RootFence.tag = static_cast<UInt32>(m_RootGroup->LoadTag() + 2);
    m_RootFence.epoch = GetJobFenceEpoch();

    m_Threads = new Thread[m_WorkerCount];
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Threads[i].SetName(threadName);
        m_Threads[i].SetTempAllocatorSize(tempAllocatorSize);
    }
    if (!startOnDemand)
        StartWorkers(m_WorkerCount);
}

void JobQueue::StartWorkers(int count)
{
    std::lock_guard<std::mutex> lock(m_StartLock);
    int started = m_StartedWorkers.load(std::memory_order_relaxed);
    if (m_QuitMode.load(std::memory_order_acquire) != kRunning)
        return;
    for (; count > 0 && started < m_WorkerCount; --count, ++started)
    {
        // Counted awake before it runs: it looks for work before it ever
        // sleeps, so a waker must not count it as a sleeper to signal.
        m_AwakeWorkers.fetch_add(1, std::memory_order_seq_cst);
        m_Threads[started].Run(&JobQueue::WorkerEntry, this, 0,
                               m_FirstProcessor >= 0 ? m_FirstProcessor + started : -1);
        if (!m_Threads[started].IsRunning())
        {
            // Not started (logged): the started ones do the work.
            m_AwakeWorkers.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        m_StartedWorkers.store(started + 1, std::memory_order_release);
    }
}

JobQueue::~JobQueue()
{
    Shutdown(kQuitImmediately);
    FreeWithLabel(m_WorkerSlots, kMemThread);
}

int JobQueue::GetPendingJobCount() const
{
    // Started first: no job starts before it is scheduled, so the
    // difference is never below what was pending when the read began (a
    // worker's count read early is only smaller).
    const UInt32 started = GetStartedJobCount();
    UInt32 scheduled = m_ScheduledJobs.load(std::memory_order_acquire);
    return static_cast<int>(static_cast<SInt32>(scheduled - started));
}

UInt32 JobQueue::GetStartedJobCount() const
{
    UInt32 started = 0;
    for (int i = 0; i <= m_WorkerCount; ++i)
        started += m_WorkerSlots[i].started.load(std::memory_order_acquire);
    return started;
}

void JobQueue::CountStarted(UInt32 count)
{
    if (t_WorkerQueue == this)
    {
        std::atomic<UInt32>& own = m_WorkerSlots[t_WorkerSlot].started;
        own.store(own.load(std::memory_order_relaxed) + count, std::memory_order_release);
        return;
    }
    m_WorkerSlots[m_WorkerCount].started.fetch_add(count, std::memory_order_release);
}

void JobQueue::Shutdown(int quitMode)
{
    SInt32 expected = kRunning;
    // seq_cst: a worker that wakes from the semaphore below reads the mode.
    if (!m_QuitMode.compare_exchange_strong(expected, quitMode, std::memory_order_seq_cst))
        return;
    // Taken only to read the count: a start under way ends first, later
    // ones see the quit mode. Not held while joining, as a job finishing
    // during a stop-when-idle may still ask for a worker.
    int started;
    {
        std::lock_guard<std::mutex> lock(m_StartLock);
        started = m_StartedWorkers.load(std::memory_order_relaxed);
    }
    for (int i = 0; i < started; ++i)
        m_WakeSemaphore.Signal(1);
    for (int i = 0; i < started; ++i)
        m_Threads[i].WaitForExit(false);
    delete[] m_Threads;
    m_Threads = nullptr;
    DropLeftoverWork();

    // The root group goes back to the free list one step on, so that its own
    // fence, should one still be around, reads as done like any other.
    UInt64 rootTag = m_RootGroup->LoadTag();
    TaggedWord::Store(m_RootGroup->head, nullptr, rootTag + 2);
    s_FreeHolders->Push(m_RootGroup->holder);
    m_RootGroup = nullptr;
    AtomicQueue::Destroy(m_PendingQueue);
    AtomicStack::Destroy(m_ReadyStack);
    m_PendingQueue = nullptr;
    m_ReadyStack = nullptr;
    ReleaseFreeLists();
}

// Ends the jobs a stop-now left behind without running them (nor their
// completion functions): their groups end as usual, so waiters wake, jobs of
// other queues that waited for them are released to those queues, and every
// record and group goes back to the free lists. Jobs of this queue parked
// behind another queue's group are waited for, since that group's end will
// push them here.
void JobQueue::DropLeftoverWork()
{
    int spins = 0;
    for (;;)
    {
        bool found = false;
        while (AtomicNode* record = m_ReadyStack->Pop())
        {
            DropJob(static_cast<JobRecord*>(record));
            found = true;
        }
        for (int i = 0; i < m_WorkerCount; ++i)
        {
            while (AtomicNode* record = m_WorkerSlots[i].stash.Pop())
            {
                DropJob(static_cast<JobRecord*>(record));
                found = true;
            }
        }
        while (StartOnePendingGroup(false))
            found = true;
        if (found)
            spins = 0;
        else if (GetPendingJobCount() <= 0)
            return;
        else
            YieldWhileWaiting(spins);
    }
}

void JobQueue::SetThreadPriority(int priority)
{
    for (int i = 0; i < m_WorkerCount && m_Threads != nullptr; ++i)
        m_Threads[i].SetPriority(priority);
}

JobGroup* JobQueue::CreateJobGroup(UInt32 count, const JobFence& dependency, JobRecord** firstRecord)
{
    AtomicNode* holder = s_FreeHolders->Pop();
    JobGroup* group;
    if (holder != nullptr)
    {
        group = HolderGroup(holder);
    }
    else
    {
        // Scheduling has no way to fail: a group that cannot be had ends the
        // process, as a job record does.
        holder =
            new (RequireAllocation(AllocateWithLabel(sizeof(AtomicNode), 16, kMemThread), "a job group")) AtomicNode;
        group =
            new (RequireAllocation(AllocateWithLabel(sizeof(JobGroup), alignof(JobGroup), kMemThread), "a job group"))
                JobGroup();
        group->ownRecord.blockSlot = JobRecord::kGroupRecord;
        // A pending-queue consumer that lost a race may reach any holder
        // through a stale link and read its payload (see AtomicQueue).
        __atomic_store_n(&holder->data[0], static_cast<void*>(group), __ATOMIC_RELAXED);
        __atomic_store_n(&holder->data[1], static_cast<void*>(nullptr), __ATOMIC_RELAXED);
        __atomic_store_n(&holder->data[2], static_cast<void*>(nullptr), __ATOMIC_RELAXED);
    }
    group->holder = holder;

    JobRecord* first = nullptr;
    JobRecord* last = nullptr;
    // A single job uses the group's own record, a large group a block;
    // otherwise free records come off their list in runs, one step per run.
    UInt32 made = 0;
    if (count == 1)
    {
        first = last = &group->ownRecord;
        made = 1;
    }
    else if (count >= kMinBlockRecords && count <= kMaxBlockRecords)
    {
        if ((first = TakeRecordBlock(count)) != nullptr)
        {
            last = first + (count - 1);
            made = count;
        }
    }
    while (made < count)
    {
        const int want = count - made < kFreeRecordRun ? static_cast<int>(count - made) : kFreeRecordRun;
        AtomicNode* runLast;
        int taken;
        AtomicNode* run = want > 1
                              ? s_FreeRecords->PopRun([want](AtomicNode*) { return want; },
                                                      [](AtomicNode*, AtomicNode*) { return true; }, &runLast, &taken)
                              : nullptr;
        if (run == nullptr)
        {
            run = runLast = AllocateRecord();
            taken = 1;
        }
        if (last != nullptr)
            last->SetNextRecord(static_cast<JobRecord*>(run));
        else
            first = static_cast<JobRecord*>(run);
        last = static_cast<JobRecord*>(runLast);
        made += static_cast<UInt32>(taken);
    }
    if (last != nullptr)
        last->SetNextRecord(nullptr);
    *firstRecord = first;
    // The caller fills the first record next; a worker that ran its last job
    // may still hold its line. Asked for now, it comes while the group's head
    // changes below instead of after.
    if (first != nullptr)
        PrefetchForWrite(first);

    group->lastJob = last;
    group->jobCount.store(count, std::memory_order_relaxed);
    group->completion = nullptr;
    group->completionUserData = nullptr;
    group->dependency = dependency.group == m_RootGroup || IsJobFenceStale(dependency) ? nullptr : dependency.group;
    group->dependencyTag = dependency.tag;
    group->mode = kJobScheduleDeferred;
    group->queue = this;

    // A free group's head is {null, tag}. The tag was last written before
    // the group went on the free list and is seen here through the free
    // list's barriers.
    StoreUnpublishedHead(group, first, group->LoadTag());
    // The next group taken was last written by the thread that ended it:
    // fetch both its lines (the second holds its own record) while this one
    // is scheduled. Its holder's line was asked for one scheduling ago; the
    // holder after it is asked for now, so that reading the group of the next
    // top does not wait for a line either. Holders and groups are never freed
    // while a queue lives, so a stale top or link is still safe to read; the
    // group a holder carries changes as it passes the pending queue (which
    // moves payloads between nodes), so it is read atomically, and any group
    // is as good a guess.
    if (AtomicNode* nextHolder = s_FreeHolders->PeekTop())
    {
        JobGroup* next = static_cast<JobGroup*>(__atomic_load_n(&nextHolder->data[0], __ATOMIC_RELAXED));
        PrefetchForWrite(next);
        PrefetchForWrite(&next->ownRecord);
        if (AtomicNode* afterNext = nextHolder->next.load(std::memory_order_relaxed))
            PrefetchForWrite(afterNext);
    }
    return group;
}

JobFence JobQueue::ScheduleGroup(JobGroup* group, int mode)
{
    JobFence fence;
    if (group == nullptr)
        return fence;
    int jobs = RecordCount(group);
    group->mode = mode;
    m_ScheduledJobs.fetch_add(static_cast<UInt32>(jobs), std::memory_order_relaxed);

    // Until it is scheduled only this thread writes the group's head (older
    // fences' waiters and dependents see a newer tag and leave it alone), so
    // plain reads give the exact word without a locked write.
    unsigned __int128 head = TaggedWord::LoadForCompare(group->head);
    JobRecord* first = static_cast<JobRecord*>(TaggedWord::PointerOf(head));
    UInt64 tag = TaggedWord::TagOf(head);
    fence.group = group;
    fence.tag = static_cast<UInt32>(tag + 2);
    fence.epoch = GetJobFenceEpoch();
    // From the push or enqueue below on, the group may finish and be reused
    // at any time: nothing of it is read after that.
    if (mode == kJobScheduleImmediate)
    {
        StoreUnpublishedHead(group, nullptr, tag + 1);
        if (group->dependency != nullptr)
            HandJobsToDependency(first, group->lastJob, jobs, group->dependency, group->dependencyTag);
        else
            PushReadyAndWake(first, group->lastJob, jobs);
    }
    else
    {
        // Set before the holder is visible in the queue, so the thread that
        // dequeues it always finds the bit to take off.
        group->jobCount.fetch_or(JobGroup::kQueuedBit, std::memory_order_relaxed);
        m_PendingQueue->Enqueue(group->holder);
        Wake(jobs);
    }
    return fence;
}

JobFence JobQueue::PrepareBatchedGroup(JobGroup* group)
{
    group->mode = kJobScheduleDeferred;
    group->jobCount.fetch_or(JobGroup::kQueuedBit, std::memory_order_relaxed);
    JobFence fence;
    fence.group = group;
    fence.tag = static_cast<UInt32>(group->LoadTag() + 2);
    fence.epoch = GetJobFenceEpoch();
    return fence;
}

void JobQueue::KickBatch(AtomicNode* firstHolder, AtomicNode* lastHolder, int jobCount)
{
    m_ScheduledJobs.fetch_add(static_cast<UInt32>(jobCount), std::memory_order_relaxed);
    m_PendingQueue->EnqueueRange(firstHolder, lastHolder);
    Wake(jobCount);
}

void JobQueue::Wake(int count)
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
    WakeAfterFullBarrier(count);
}

void JobQueue::WakeAfterFullBarrier(int count)
{
    // Only sleeping workers need a wake-up: an awake one finds the work on
    // its next look, and a unit banked for it would only send it round once
    // more when it next tries to sleep. A full barrier between publishing the
    // work and this read of the awake count (Wake's fence, or the ready
    // stack's compare-and-swap itself) pairs with the sleeper's between
    // leaving that count and its last look for work (see WorkerLoop), so one
    // of the two always sees the other.
    // A worker not started yet is started instead of woken.
    const int awake = m_AwakeWorkers.load(std::memory_order_relaxed);
    const int started = m_StartedWorkers.load(std::memory_order_acquire);
    int sleeping = started - awake;
    if (sleeping < 0)
        sleeping = 0;
    if (count > sleeping && started < m_WorkerCount)
        StartWorkers(count - sleeping);
    if (count > sleeping)
        count = sleeping;
    if (count > 0)
        m_WakeSemaphore.Signal(count);
}

bool JobQueue::HasReachableWork() const
{
    // The ready stack before the stashes: a worker moves jobs from the one
    // to its stash, and wakes a sleeper afterwards (see TakeReadyJobs).
    return !m_ReadyStack->IsEmpty() || !m_PendingQueue->IsEmpty() || AnyStashHasJobs();
}

bool JobQueue::AnyStashHasJobs() const
{
    for (int i = 0; i < m_WorkerCount; ++i)
        if (!m_WorkerSlots[i].stash.IsEmpty())
            return true;
    return false;
}

bool JobQueue::SpinForWork() const
{
    BoundedSpin spin(kWorkerSpinBeforeSleep);
    do
    {
        if (HasReachableWork() || m_QuitMode.load(std::memory_order_relaxed) != kRunning)
            return true;
    } while (spin.Pause());
    return false;
}

void JobQueue::PushReadyAndWake(JobRecord* first, JobRecord* last, int count)
{
    m_ReadyStack->PushRange(first, last);
    WakeAfterFullBarrier(count);
}

bool JobQueue::IsRealDependency(const JobGroup* dependency)
{
    return dependency != nullptr;
}

// Parks released jobs behind their dependency D (fence tag F) and walks up
// the chain of dependencies:
// - D running (tag F - 1): prepend the jobs to D's waiter list, under the
//   condition that D's tag is still F - 1; D's end releases them.
// - D pending (tag F - 2): start D by swapping its own jobs for ours in one
//   step ({D's jobs, F - 2} -> {our jobs, F - 1}); D's jobs then go on
//   against D's own dependency.
// - D done: the jobs are ready.
// Each step is one compare-and-swap on D's full {pointer, 64-bit tag}, so a
// step taken on a stale view of D fails and is retried from D's new state.
void JobQueue::HandJobsToDependency(JobRecord* first, JobRecord* last, int count, JobGroup* dependency,
                                    UInt32 dependencyTag)
{
    unsigned __int128 seen = dependency != nullptr ? TaggedWord::Load(dependency->head) : 0;
    while (IsRealDependency(dependency))
    {
        UInt64 tag = TaggedWord::TagOf(seen);
        JobRecord* top = static_cast<JobRecord*>(TaggedWord::PointerOf(seen));
        UInt32 state = static_cast<UInt32>(tag);
        unsigned __int128 desired;
        if (state == dependencyTag - 1)
        {
            last->SetNextRecord(top);
            desired = TaggedWord::Pack(first, tag);
        }
        else if (state == dependencyTag - 2 && top != nullptr)
        {
            last->SetNextRecord(nullptr);
            desired = TaggedWord::Pack(first, tag + 1);
        }
        else
        {
            break;
        }
        unsigned __int128 found = CompareAndSwapHead(dependency, seen, desired);
        if (found != seen)
        {
            seen = found;
            continue;
        }
        if (state == dependencyTag - 1)
            return;
        // D is now running with our jobs as its waiters; none of D's jobs has
        // run, so its fields are stable until they do.
        JobGroup* started = dependency;
        first = top;
        last = started->lastJob;
        count = RecordCount(started);
        dependency = started->dependency;
        dependencyTag = started->dependencyTag;
        seen = dependency != nullptr ? TaggedWord::Load(dependency->head) : 0;
    }
    first->Group()->queue->PushReadyAndWake(first, last, count);
}

bool JobQueue::StartPendingGroup(JobGroup* group, JobRecord* first, UInt64 tag, bool runFirst, bool dequeued,
                                 bool* finished)
{
    *finished = false;
    if (!TaggedWord::CompareAndSwap(group->head, first, tag, nullptr, tag + 1))
        return false;
    // Started here: no job of the group has run yet, so its fields hold.
    JobRecord* last = group->lastJob;
    int count = RecordCount(group);
    JobQueue* queue = group->queue;
    if (group->dependency != nullptr || !runFirst)
    {
        if (group->dependency != nullptr)
            HandJobsToDependency(first, last, count, group->dependency, group->dependencyTag);
        else
            queue->PushReadyAndWake(first, last, count);
        // The group cannot be recycled before its queued bit goes, so it may
        // still be touched here even if its jobs ended meanwhile.
        if (dequeued)
            ReleaseQueuedBit(group);
        return true;
    }
    if (JobRecord* second = first->NextRecord())
        queue->PushReadyAndWake(second, last, count - 1);
    // The first job's end also takes off the queued bit: one atomic less.
    *finished = ExecuteJob(first, dequeued ? 1 + JobGroup::kQueuedBit : 1);
    return true;
}

void JobQueue::ReleaseQueuedBit(JobGroup* group)
{
    UInt32 previous = group->jobCount.fetch_sub(JobGroup::kQueuedBit, std::memory_order_acq_rel);
    if (previous != JobGroup::kQueuedBit)
        return;
    // Every job has ended, but the thread that ran the last one may not have
    // marked the group done yet; recycling it before that would let its done
    // mark land on the next scheduling.
    int spins = 0;
    while (group->LoadTag() & 1)
        YieldWhileWaiting(spins);
    FreeHolder(group->holder);
}

bool JobQueue::ExecuteJob(JobRecord* record, UInt32 amount)
{
    return ExecuteJobOf(record->Group()->queue, record, amount);
}

bool JobQueue::ExecuteJobOf(JobQueue* queue, JobRecord* record, UInt32 amount)
{
    JobGroup* group = record->Group();
    void* function = record->Function();
    void* userData = record->UserData();
    UInt32 word = record->word;
    queue->CountStarted(1);
    // The record is not referenced any more; recycling it now lets the job's
    // own scheduling reuse it.
    FreeRecord(record);

    if (group->dependency != nullptr && !group->dependency->IsDone(group->dependencyTag))
        HelpUntilDone(group->dependency, group->dependencyTag);

    if (word & JobRecord::kPassIndexBit)
        reinterpret_cast<JobForEachFunc>(function)(userData, word & JobRecord::kIndexMask);
    else
        reinterpret_cast<JobFunc>(function)(userData);
    return FinishJob(group, amount, true);
}

void JobQueue::DropJob(JobRecord* record)
{
    JobGroup* group = record->Group();
    group->queue->CountStarted(1);
    FreeRecord(record);
    FinishJob(group, 1, false);
}

bool JobQueue::FinishJob(JobGroup* group, UInt32 amount, bool runCompletion)
{
    // Read while this job still holds the group: once its unit is off the
    // count, another thread may end the group and it may be reused.
    JobFunc completion = group->completion;
    void* completionUserData = group->completionUserData;
    UInt32 now = group->jobCount.fetch_sub(amount, std::memory_order_acq_rel) - amount;
    // The unit left is the completion function's: no other thread can end
    // the group now.
    if ((now & JobGroup::kCountMask) == 1 && completion != nullptr)
    {
        if (runCompletion)
            completion(completionUserData);
        now = group->jobCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    }
    if ((now & JobGroup::kCountMask) != 0)
        return false;

    // This thread ended the group. Only when no holder is queued any more
    // (count exactly 0) does it also recycle the group; otherwise the thread
    // that dequeues the holder does, and may do so as soon as the done tag is
    // visible, so the group is not touched after marking it done.
    AtomicNode* holder = now == 0 ? group->holder : nullptr;
    // Every record of the group was taken and read before its job ended, so
    // a block of them is free now (a lone last record may have been reused
    // already, but never becomes part of a block).
    JobRecord* lastJob = group->lastJob;
    JobRecord* waiters = TakeWaitersAndMarkDone(group);
    if (lastJob != nullptr && lastJob->InBlock())
        ReleaseRecordBlock(lastJob);

    JobQueue* chainQueue = nullptr;
    JobRecord* chainFirst = nullptr;
    JobRecord* chainLast = nullptr;
    int chainCount = 0;
    while (waiters != nullptr)
    {
        JobRecord* next = waiters->NextRecord();
        if (waiters->Function() == reinterpret_cast<void*>(&SignalWaiter))
        {
            DispatchSemaphore* semaphore = static_cast<DispatchSemaphore*>(waiters->UserData());
            FreeRecord(waiters);
            semaphore->Signal();
        }
        else
        {
            // Released jobs go to the queue that scheduled them.
            JobQueue* queue = waiters->Group()->queue;
            if (chainQueue == nullptr || queue == chainQueue)
            {
                chainQueue = queue;
                if (chainLast != nullptr)
                    chainLast->SetNextRecord(waiters);
                else
                    chainFirst = waiters;
                chainLast = waiters;
                ++chainCount;
            }
            else
            {
                queue->PushReadyAndWake(waiters, waiters, 1);
            }
        }
        waiters = next;
    }
    if (chainFirst != nullptr)
        chainQueue->PushReadyAndWake(chainFirst, chainLast, chainCount);

    if (holder != nullptr)
        FreeHolder(holder);
    return true;
}

void JobQueue::HelpUntilDone(JobGroup* group, UInt32 fenceTag)
{
    if (static_cast<UInt32>(group->LoadTag()) == fenceTag - 2)
    {
        UInt64 tag;
        JobRecord* first = static_cast<JobRecord*>(TaggedWord::LoadAcquire(group->head, tag));
        bool finished;
        if (static_cast<UInt32>(tag) == fenceTag - 2 && first != nullptr)
            StartPendingGroup(group, first, tag, false, false, &finished);
    }
    int spins = 0;
    bool finished = false;
    while (!group->IsDone(fenceTag))
    {
        if (ExecuteReadyJobs(nullptr, &finished))
            spins = 0;
        else
            YieldWhileWaiting(spins);
    }
}

bool JobQueue::RunReadyJob(JobRecord* record, const JobGroup* watched, bool* finished)
{
    JobGroup* group = record->Group();
    // Every job on this queue's stack or its workers' stashes was scheduled
    // on this queue.
    if (ExecuteJobOf(this, record, 1) && group == watched)
        *finished = true;
    return true;
}

bool JobQueue::TakeReadyJobs(const JobGroup* watched, bool* finished)
{
    // Single jobs one by one would pass the ready stack's line between the
    // scheduling thread and every worker for each job; taken whole, the
    // stack is left to the schedulers while the worker runs what it took.
    AtomicNode* chain = m_ReadyStack->PopAllIf(
        [](AtomicNode* top)
        { return (static_cast<const JobRecord*>(top)->PeekWord() & JobRecord::kPassIndexBit) == 0; });
    if (chain == nullptr)
        return false;
    JobRecord* first = static_cast<JobRecord*>(chain);
    if (JobRecord* rest = first->NextRecord())
    {
        // Only its worker fills a stash, and it found its own empty.
        AtomicStack& stash = m_WorkerSlots[t_WorkerSlot].stash;
        if (!stash.PushChainIfEmpty(rest))
        {
            JobRecord* last = rest;
            while (JobRecord* next = last->NextRecord())
                last = next;
            stash.PushRange(rest, last);
        }
        // A worker that looked at the ready stack before this took it and at
        // the stashes before this filled one may be falling asleep: the
        // stash's compare-and-swap is the full barrier before the read of
        // the awake count (see WakeAfterFullBarrier).
        WakeAfterFullBarrier(1);
    }
    return RunReadyJob(first, watched, finished);
}

bool JobQueue::StealJob(const JobGroup* watched, bool* finished)
{
    const bool worker = t_WorkerQueue == this;
    const int start = worker ? t_WorkerSlot + 1 : 0;
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        int slot = (start + i) % m_WorkerCount;
        if (worker && slot == t_WorkerSlot)
            continue;
        AtomicStack& stash = m_WorkerSlots[slot].stash;
        if (stash.IsEmpty())
            continue;
        if (AtomicNode* node = stash.Pop())
            return RunReadyJob(static_cast<JobRecord*>(node), watched, finished);
    }
    return false;
}

bool JobQueue::ExecuteReadyJobs(const JobGroup* watched, bool* finished)
{
    // A worker runs the jobs it holds first (a job it runs that waits for
    // one of them runs it here), then takes new ones.
    if (t_WorkerQueue == this)
    {
        if (AtomicNode* node = m_WorkerSlots[t_WorkerSlot].stash.Pop())
            return RunReadyJob(static_cast<JobRecord*>(node), watched, finished);
        if (TakeReadyJobs(watched, finished))
            return true;
    }
    // Tiny for-each jobs cost little next to the step that takes them from
    // the shared stack: a thread takes a run of one for-each group's jobs in
    // one step (a quarter of an even share of what is left) and hands their
    // records back in one step. Runs never mix groups: a job may wait for
    // another group's jobs, which must then not be held back in the same run.
    const UInt32 shares = 4u * static_cast<UInt32>(m_WorkerCount + 1);
    AtomicNode* lastNode;
    int count;
    // The group of the top as the limit read it, which a run's other records
    // must match (read once per attempt: the read is atomic).
    const JobGroup* runGroup = nullptr;
    AtomicNode* firstNode = m_ReadyStack->PopRun(
        [shares, &runGroup](AtomicNode* top)
        {
            const JobRecord* first = static_cast<const JobRecord*>(top);
            if ((first->PeekWord() & JobRecord::kPassIndexBit) == 0)
                return 1;
            // A record taken and filled again meanwhile may pair an old word
            // with a new group, which a wake-up record leaves null.
            const JobGroup* group = first->PeekGroup();
            if (group == nullptr)
                return 1;
            runGroup = group;
            UInt32 left = group->jobCount.load(std::memory_order_relaxed) & JobGroup::kCountMask;
            UInt32 run = left / shares;
            int limit = run < 1 ? 1 : (run > kMaxJobRun ? static_cast<int>(kMaxJobRun) : static_cast<int>(run));
            if (limit > 1 && first->InBlock())
                PrefetchBlockRun(first, limit);
            return limit;
        },
        [&runGroup](AtomicNode*, AtomicNode* node)
        { return static_cast<const JobRecord*>(node)->PeekGroup() == runGroup; },
        &lastNode, &count);
    if (firstNode == nullptr)
        return StealJob(watched, finished);
    JobRecord* first = static_cast<JobRecord*>(firstNode);
    if (count == 1)
        return RunReadyJob(first, watched, finished);

    struct Job
    {
        JobGroup* group;
        void* function;
        void* userData;
        UInt32 word;
    };
    Job jobs[kMaxJobRun];
    JobRecord* record = first;
    for (int i = 0; i < count; ++i, record = record->NextRecord())
        jobs[i] = Job{record->Group(), record->Function(), record->UserData(), record->word};
    // Every job on this queue's stack was scheduled on this queue.
    CountStarted(static_cast<UInt32>(count));
    // The records are not referenced any more (see ExecuteJob); those of a
    // block go back with it.
    if (first->IsLone())
        GiveBack(t_LocalFreeRecords, s_FreeRecords, firstNode, lastNode, count);

    JobGroup* group = jobs[0].group;
    if (group->dependency != nullptr && !group->dependency->IsDone(group->dependencyTag))
        HelpUntilDone(group->dependency, group->dependencyTag);
    int groupJobs = 0;
    for (int i = 0; i < count; ++i)
    {
        if (jobs[i].word & JobRecord::kPassIndexBit)
            reinterpret_cast<JobForEachFunc>(jobs[i].function)(jobs[i].userData, jobs[i].word & JobRecord::kIndexMask);
        else
            reinterpret_cast<JobFunc>(jobs[i].function)(jobs[i].userData);
        ++groupJobs;
        // A group's jobs end together, as soon as the last of them in the run
        // has run.
        if (i + 1 == count || jobs[i + 1].group != jobs[i].group)
        {
            if (FinishJob(jobs[i].group, static_cast<UInt32>(groupJobs), true) && jobs[i].group == watched)
                *finished = true;
            groupJobs = 0;
        }
    }
    return true;
}

bool JobQueue::ExecuteOneReadyJob()
{
    bool finished = false;
    AtomicNode* node = t_WorkerQueue == this ? m_WorkerSlots[t_WorkerSlot].stash.Pop() : nullptr;
    if (node == nullptr)
        node = m_ReadyStack->Pop();
    if (node == nullptr)
        return StealJob(nullptr, &finished);
    return RunReadyJob(static_cast<JobRecord*>(node), nullptr, &finished);
}

bool JobQueue::StartOnePendingGroup(bool runFirst)
{
    // The queue hands back a different node than the one enqueued, carrying
    // the group; from now on that node is the group's holder.
    AtomicNode* holder = m_PendingQueue->Dequeue();
    if (holder == nullptr)
        return false;
    JobGroup* group = HolderGroup(holder);
    // Published to the thread that may recycle the group by the release of
    // the queued bit that follows.
    group->holder = holder;
    UInt64 tag;
    JobRecord* first = static_cast<JobRecord*>(TaggedWord::LoadAcquire(group->head, tag));
    bool finished;
    // Pending is an even tag with jobs on the list; running is odd, done is
    // even with an empty list. The group cannot be reused while its queued
    // bit is set, so no other scheduling can show up here.
    if ((tag & 1) != 0 || first == nullptr || !StartPendingGroup(group, first, tag, runFirst, true, &finished))
        ReleaseQueuedBit(group);
    return true;
}

bool JobQueue::HelpExecuteOneJob()
{
    return ExecuteOneReadyJob() || StartOnePendingGroup(true);
}

void JobQueue::SleepUntilDone(JobGroup* group, UInt32 fenceTag)
{
    DispatchSemaphore* semaphore = ThreadWaitSemaphore();
    JobRecord* record = AllocateRecord();
    record->Set(reinterpret_cast<void*>(&SignalWaiter), semaphore, nullptr, 0);
    unsigned __int128 seen = TaggedWord::Load(group->head);
    for (;;)
    {
        // Registered only while the group still runs: its end then takes the
        // record and signals; a group that ended meanwhile never will.
        if (static_cast<UInt32>(TaggedWord::TagOf(seen)) != fenceTag - 1)
        {
            FreeRecord(record);
            return;
        }
        record->SetNextRecord(static_cast<JobRecord*>(TaggedWord::PointerOf(seen)));
        unsigned __int128 found = CompareAndSwapHead(group, seen, TaggedWord::Pack(record, TaggedWord::TagOf(seen)));
        if (found == seen)
            break;
        seen = found;
    }
    semaphore->Wait();
}

void JobQueue::WaitForGroup(JobGroup* group, UInt32 fenceTag)
{
    if (group == nullptr)
        return;
    WaitScope waiting;
    if (static_cast<UInt32>(group->LoadTag()) == fenceTag - 2)
    {
        UInt64 tag;
        JobRecord* first = static_cast<JobRecord*>(TaggedWord::LoadAcquire(group->head, tag));
        bool finished = false;
        if (static_cast<UInt32>(tag) == fenceTag - 2 && first != nullptr &&
            StartPendingGroup(group, first, tag, true, false, &finished) && finished)
            return;
    }
    bool mainThread = Thread::CurrentThreadIsMainThread();
    int spins = 0;
    while (static_cast<UInt32>(group->LoadTag()) == fenceTag - 1)
    {
        bool finished = false;
        if (ExecuteReadyJobs(group, &finished))
        {
            if (finished)
                return;
            spins = 0;
            continue;
        }
        // Only the main thread sleeps; any other thread stays available for
        // the jobs it may be waiting on. The main thread polls a little
        // first: short jobs end before a sleep and its wake-up would pay off.
        if (!mainThread)
        {
            YieldWhileWaiting(spins);
        }
        else if (++spins < kMainThreadPollsBeforeSleep)
        {
            CpuYield();
        }
        else
        {
            SleepUntilDone(group, fenceTag);
            spins = 0;
        }
    }
}

void* JobQueue::WorkerEntry(void* queue)
{
    static_cast<JobQueue*>(queue)->WorkerLoop();
    return nullptr;
}

void JobQueue::WorkerLoop()
{
    t_WorkerFreesInRuns = true;
    t_WorkerQueue = this;
    t_WorkerSlot = m_NextWorkerSlot.fetch_add(1, std::memory_order_relaxed);
    int spins = 0;
    for (;;)
    {
        SInt32 quitMode = m_QuitMode.load(std::memory_order_acquire);
        if (quitMode == kQuitImmediately)
            break;
        bool finished = false;
        if (ExecuteReadyJobs(nullptr, &finished) || StartOnePendingGroup(true))
        {
            spins = 0;
            continue;
        }
        // Out of work: what this worker freed goes back for others to reuse.
        FlushLocalFreeLists();
        if (quitMode == kQuitWhenIdle)
        {
            // Work is left while jobs are counted that no thread started:
            // parked behind a running group, they reach the ready stack
            // later. Never sleep now, as the wake-ups of the stop are spent.
            if (GetPendingJobCount() <= 0)
                break;
            YieldWhileWaiting(spins);
            continue;
        }
        // Work tends to come in bursts: watch for more a little, by reads
        // alone, before going through the sleep's counters.
        if (SpinForWork())
        {
            spins = 0;
            continue;
        }
        // More workers awake than jobs waiting: this one may sleep. Jobs that
        // are counted but not reachable yet (parked behind a running group,
        // or being handed over) keep enough workers polling for them.
        if (GetPendingJobCount() < m_AwakeWorkers.load(std::memory_order_relaxed))
        {
            // Leave the awake count, then look once more: work published
            // before a scheduler read the count is seen here, and work
            // published after it is followed by a wake-up (see Wake).
            m_AwakeWorkers.fetch_sub(1, std::memory_order_seq_cst);
            std::atomic_thread_fence(std::memory_order_seq_cst);
            if (!HasReachableWork())
                m_WakeSemaphore.Wait();
            m_AwakeWorkers.fetch_add(1, std::memory_order_relaxed);
            spins = 0;
        }
        else
        {
            YieldWhileWaiting(spins);
        }
    }
    FlushLocalFreeLists();
    t_WorkerFreesInRuns = false;
    t_WorkerQueue = nullptr;
    m_AwakeWorkers.fetch_sub(1, std::memory_order_relaxed);
}
