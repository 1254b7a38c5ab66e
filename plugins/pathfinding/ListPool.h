/*
 * Recycles lists to spare allocations: Release empties a list and appends it, and the Claim forms
 * take lists back out or create one when the pool is empty. Each element type has its own pool and
 * its own lock. After a release the caller must drop its pointer, since the next claimer may get
 * the same list.
 */
#pragma once

#include <cstdint>
#include <mutex>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace Pathfinding
{
// Debug builds look for a list that is released while it is already pooled
// (it would later go to two claimers); tests switch the check on.
struct ListPoolChecks
{
#ifdef NDEBUG
    static inline bool releaseCheck = false;
#else
    static inline bool releaseCheck = true;
#endif
};

// Process-wide pool of growable lists of T, shared by every thread.
template <typename T> struct ListPool
{
    using ListType = System::Collections::Generic::List<T>;
    using PoolType = System::Collections::Generic::List<ListType*>;

    // Only the most recently released lists are searched for a capacity.
    static constexpr int32_t kMaxCapacitySearchLength = 8;

    static ListType* Claim()
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        PoolType* p = Pool();
        if (p->get_Count() == 0)
            return ro2ded::New<ListType>();
        const int32_t last = p->get_Count() - 1;
        ListType* list = p->At(last);
        p->RemoveAt(last);
        return list;
    }

    // Takes the first list, newest first, that is large enough, and otherwise grows the largest
    // one looked at. With capacities 4, 16, 8 from oldest to newest, a request for 10 returns the
    // 16; a request for 32 grows the 16 to 32 and leaves 4, 8.
    static ListType* Claim(int32_t capacity)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        PoolType* p = Pool();
        const int32_t count = p->get_Count();
        int32_t best = -1;
        for (int32_t i = 0; i < count && i < kMaxCapacitySearchLength; ++i)
        {
            const int32_t index = count - 1 - i;
            ListType* candidate = p->At(index);
            if (candidate->get_Capacity() >= capacity)
            {
                p->RemoveAt(index);
                return candidate;
            }
            if (best == -1 || candidate->get_Capacity() > p->At(best)->get_Capacity())
                best = index;
        }
        if (best == -1)
            return ro2ded::New<ListType>(capacity);
        ListType* list = p->At(best);
        list->set_Capacity(capacity);
        // The last list fills the gap, so the removal shifts no other entries.
        p->At(best) = p->At(count - 1);
        p->RemoveAt(count - 1);
        return list;
    }

    static void Release(ListType* list)
    {
        // Emptied before the lock is taken, so that other threads do not wait for it.
        ro2ded::NullCheck(list)->Clear();
        std::lock_guard<std::recursive_mutex> guard(lock);
        PoolType* p = Pool();
        if (ListPoolChecks::releaseCheck)
        {
            for (int32_t i = 0; i < p->get_Count(); ++i)
            {
                if (p->At(i) == list)
                {
                    GameLog::LogError(System::String::New("The list was released to its pool twice"));
                    return;
                }
            }
        }
        p->Add(list);
    }

    static void Warmup(int32_t count, int32_t size)
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        // All lists are claimed before the first is released; otherwise each Claim could get back
        // the list just released, and the pool would hardly grow. Claim and Release take the lock
        // again here, so the mutex must be recursive.
        auto* claimed = System::ArrayOf<ListType*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            claimed->Data()[i] = Claim(size);
        for (int32_t i = 0; i < count; ++i)
            Release(claimed->Data()[i]);
    }

    static void Clear()
    {
        std::lock_guard<std::recursive_mutex> guard(lock);
        Pool()->Clear();
    }

    // A snapshot for statistics; taken without the lock.
    static int32_t GetSize() { return pool != nullptr ? pool->get_Count() : 0; }

private:
    // Creates the pool on first use. Callers hold the lock, so two threads cannot both create it.
    static PoolType* Pool()
    {
        if (pool == nullptr)
            pool = ro2ded::New<PoolType>();
        return pool;
    }

    static inline PoolType* pool = nullptr;
    static inline std::recursive_mutex lock;
};
} // namespace Pathfinding
