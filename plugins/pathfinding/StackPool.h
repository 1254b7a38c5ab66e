#pragma once

#include <cstdint>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"

namespace Pathfinding
{
// Process-wide pool of stacks of T. No lock: one thread uses it at a time.
template <typename T> struct StackPool
{
    using StackType = System::Collections::Generic::Stack<T>;
    using PoolType = System::Collections::Generic::List<StackType*>;

    static StackType* Claim()
    {
        PoolType* p = Pool();
        if (p->get_Count() == 0)
            return ro2ded::New<StackType>();
        const int32_t last = p->get_Count() - 1;
        StackType* stack = p->At(last);
        p->RemoveAt(last);
        return stack;
    }

    // A stack that is already pooled is logged and left where it is: pooling
    // it twice would hand it to two claimers.
    static void Release(StackType* stack)
    {
        PoolType* p = Pool();
        bool pooled = false;
        for (int32_t i = 0; i < p->get_Count(); ++i)
        {
            if (p->At(i) == stack)
            {
                GameLog::LogError(System::String::New("The stack was released to its pool twice"));
                pooled = true;
            }
        }
        if (pooled)
            return;
        ro2ded::NullCheck(stack)->Clear();
        p->Add(stack);
    }

    static void Warmup(int32_t count)
    {
        auto* claimed = System::ArrayOf<StackType*>::New(count);
        for (int32_t i = 0; i < count; ++i)
            claimed->Data()[i] = Claim();
        for (int32_t i = 0; i < count; ++i)
            Release(claimed->Data()[i]);
    }

    static void Clear() { Pool()->Clear(); }
    static int32_t GetSize() { return pool != nullptr ? pool->get_Count() : 0; }

private:
    static PoolType* Pool()
    {
        if (pool == nullptr)
            pool = ro2ded::New<PoolType>();
        return pool;
    }
    static inline PoolType* pool = nullptr;
};
} // namespace Pathfinding
