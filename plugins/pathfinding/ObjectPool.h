/*
 * Keeps released objects in one list per T and hands the latest released back first, building a
 * new object only when the list is empty. Claim and Release reach the list through a private
 * accessor that creates it on first use. An object in the list belongs to the pool until Claim
 * removes it.
 */
#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/pathfinding/IPooledObject.h"

namespace Pathfinding
{
// Process-wide pool of T objects. T implements IPooledObject (checked when
// the pool is first used). No lock: one thread uses it at a time.
template <typename T>
requires std::is_base_of_v<System::Object, T>
struct ObjectPool
{
    using PoolType = System::Collections::Generic::List<T*>;

    static T* Claim()
    {
        PoolType* p = Pool();
        if (p->get_Count() == 0)
            return ro2ded::New<T>();
        const int32_t last = p->get_Count() - 1;
        T* obj = p->At(last);
        p->RemoveAt(last);
        return obj;
    }

    static void Release(T* obj)
    {
        PoolType* p = Pool();
        // A linear scan that runs before the hook and the Add, so an object already in the list is
        // refused with nothing changed.
        for (int32_t i = 0; i < p->get_Count(); ++i)
        {
            if (p->At(i) == obj)
                ro2ded::RaiseInvalidOperationException("The object is released twice to the pool");
        }
        IPooledObject::OnEnterPoolSlot(obj);
        p->Add(obj);
    }

    static void Warmup(int32_t count)
    {
        auto* claimed = System::ArrayOf<T*>::New(count);
        // Claims all objects before releasing any; releasing each at once would only hand the same
        // one out again. With 2 pooled and count 5, three are built.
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
        {
            RuntimeClass* type = ro2ded::ClassOf<T>();
            RuntimeClass* pooledObject = ro2ded::ClassOf<IPooledObject>();
            if (!ro2ded::IsSubclassOf(type, pooledObject))
                ro2ded::RaiseInvalidCastException(type, pooledObject);
            pool = ro2ded::New<PoolType>();
        }
        return pool;
    }
    static inline PoolType* pool = nullptr;
};
} // namespace Pathfinding
