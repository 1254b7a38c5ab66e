#pragma once

#include <atomic>
#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/core/threads/AtomicNode.h"

class JobQueue;
struct JobGroup;

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the tag is the upper half of a tagged word");

#if defined(__SANITIZE_THREAD__)
#define JOB_GROUP_EXACT_TAG_READS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define JOB_GROUP_EXACT_TAG_READS 1
#endif
#endif

// One job (or one waiter) in flight. The link is the AtomicNode's, so a record
// moves between the ready stack, the free list and group head lists without
// copying; the payload words hold function, user data and group.
struct JobRecord : AtomicNode
{
    // Bit 31: made by the for-each or different-jobs schedulers; bit 30: pass
    // the index; bits 0-29: the index.
    UInt32 word = 0;
    // Where the record lives, fixed for its whole life: kLoneRecord for one
    // allocated on its own (it cycles through the record free list),
    // kGroupRecord for the one a group carries for a single job, else its
    // position in a record block. The last two are in use and free with
    // their group or block. Never changes, so a stale pointer may still read
    // it.
    UInt32 blockSlot = kLoneRecord;

    static const UInt32 kMultiJobBit = 0x80000000u;
    static const UInt32 kPassIndexBit = 0x40000000u;
    static const UInt32 kIndexMask = 0x3FFFFFFFu;
    static const UInt32 kLoneRecord = 0xFFFFFFFFu;
    static const UInt32 kGroupRecord = 0xFFFFFFFEu;

    bool IsLone() const { return blockSlot == kLoneRecord; }
    bool InBlock() const { return blockSlot < kGroupRecord; }

    void* Function() const { return data[0]; }
    void* UserData() const { return data[1]; }
    JobGroup* Group() const { return static_cast<JobGroup*>(data[2]); }
    JobRecord* NextRecord() const { return static_cast<JobRecord*>(next.load(std::memory_order_relaxed)); }

    // The word and the group of a record on a ready stack that another thread
    // may take and fill again meanwhile: a pop looks at them before its
    // compare-and-swap, which then fails for a record taken meanwhile. Set
    // writes both atomically (plain stores on x86), so that such a read is no
    // data race. The group is published with release: one read this way may
    // be new (its first scheduling), and the pop reads its job count.
    UInt32 PeekWord() const { return __atomic_load_n(&word, __ATOMIC_RELAXED); }
    JobGroup* PeekGroup() const { return static_cast<JobGroup*>(__atomic_load_n(&data[2], __ATOMIC_ACQUIRE)); }

    void Set(void* function, void* userData, JobGroup* group, UInt32 recordWord)
    {
        data[0] = function;
        data[1] = userData;
        __atomic_store_n(&data[2], static_cast<void*>(group), __ATOMIC_RELEASE);
        __atomic_store_n(&word, recordWord, __ATOMIC_RELAXED);
    }
    // Release: a run walk that loses its race may follow the link (see
    // AtomicStack::PushRange).
    void SetNextRecord(JobRecord* record) { next.store(record, std::memory_order_release); }
};

// A set of jobs that finishes together. The head {first record, tag} is only
// changed by 16-byte atomic operations. For a scheduling that starts at tag T:
// T pending (the list holds the group's own jobs), T + 1 running (the list
// holds waiters: jobs of dependent groups and wake-up records), T + 2 done
// (empty list). The group is reused from T + 2, so tags only grow.
//
// Aligned to a cache line: the fields up to the dependency, which the threads
// that run and finish the jobs use, share the first line; the dependency's
// tag, the mode and the queue, read there only in less common cases, are
// on the second one, which mostly stays with the scheduling thread.
struct alignas(64) JobGroup
{
    AtomicTaggedWord head;
    // Jobs not yet finished, plus 1 while a completion function is pending;
    // bit 31 is set while the group's holder sits in a pending queue.
    std::atomic<UInt32> jobCount;
    JobRecord* lastJob;
    JobFunc completion;
    void* completionUserData;
    // The queue node that carries the group through the free list and the
    // pending queue.
    AtomicNode* holder;
    // Null when the group waits for nothing.
    JobGroup* dependency;
    UInt32 dependencyTag;
    SInt32 mode;
    // The queue whose ready stack and pending count the jobs belong to, so
    // jobs released by a group of another queue go back to their own queue.
    JobQueue* queue;
    // The record of a group of one job: on the line the scheduling thread
    // writes anyway, and no trip through the record free list per job.
    JobRecord ownRecord;

    static const UInt32 kQueuedBit = 0x80000000u;
    static const UInt32 kCountMask = 0x7FFFFFFFu;

    // The tag half of the head, read on its own: an aligned 8-byte atomic
    // load sees either side of any 16-byte compare-and-swap of the head, and
    // costs no locked instruction (waiters poll it). Acquire: a thread that
    // reads the done tag sees everything the group's jobs wrote, because the
    // finishing thread changed the tag with a full barrier after all of them.
    UInt64 LoadTag() const
    {
#if defined(JOB_GROUP_EXACT_TAG_READS)
        // The race detector does not pair accesses of different sizes; a
        // whole-word read keeps its view of the ordering exact.
        return TaggedWord::LoadTag(head);
#else
        typedef UInt64 __attribute__((may_alias)) AliasedUInt64;
        return __atomic_load_n(reinterpret_cast<const AliasedUInt64*>(&head.bits) + 1, __ATOMIC_ACQUIRE);
#endif
    }

    // Whether the scheduling whose fence tag is fenceTag has finished: the
    // tag is neither its pending nor its running value. 32-bit arithmetic, as
    // fences keep 32 bits of the tag.
    bool IsDone(UInt32 fenceTag) const
    {
        UInt32 tag = static_cast<UInt32>(LoadTag());
        return tag != fenceTag - 2 && tag != fenceTag - 1;
    }
};

static_assert(sizeof(JobRecord) == 40, "the block slot fills the record's padding");

// The group a holder node carries (its first payload word).
inline JobGroup* HolderGroup(AtomicNode* holder)
{
    return static_cast<JobGroup*>(holder->data[0]);
}

// The group's own record makes it a non-standard-layout type; the compilers
// used lay it out in declaration order all the same.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(JobGroup, dependency) + sizeof(JobGroup*) <= 64, "the fields job ends use share one line");
static_assert(offsetof(JobGroup, ownRecord) >= 64, "the group's own record is on its second line");
#pragma GCC diagnostic pop
static_assert(sizeof(JobGroup) == 128, "a group's own record fits on its second line");
