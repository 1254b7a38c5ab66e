#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/HashSet.h"
#include "platform/ro2ded/System/Collections/Generic/Stack.h"

// What a pooled class implements to return an instance to its first state.
struct Poolable : System::Object
{
    static inline ro2ded::VirtualSlot<void()> ResetSlot;
    void Reset() { ResetSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<Poolable>& c);
};

namespace instance_pool_detail
{
// Calls Reset when the instance's class implements Poolable.
void ResetIfPoolable(System::Object* item);
[[noreturn]] void RaiseNullItem();
} // namespace instance_pool_detail

// Released instances on a stack, handed out again before new ones are made.
// An instance already on the free stack is not pushed a second time, so it
// is never handed out twice (a set beside the stack keeps that test O(1)).
template <typename T> struct InstancePool : System::Object
{
    int32_t maxFree = 0;
    System::Collections::Generic::Stack<T*>* freeItems = nullptr;
    int32_t Peak = 0;
    System::Collections::Generic::HashSet<T*>* freeSet = nullptr;

    InstancePool(int32_t initialCapacity, int32_t maxFree_)
        : maxFree(maxFree_), freeItems(ro2ded::New<System::Collections::Generic::Stack<T*>>()),
          freeSet(ro2ded::New<System::Collections::Generic::HashSet<T*>>())
    {
        if (initialCapacity < 0)
            ro2ded::RaiseArgumentOutOfRangeException("capacity");
    }

    int32_t get_Count() { return freeItems->get_Count(); }
    int32_t get_Peak() const { return Peak; }

    T* Obtain()
    {
        if (freeItems->get_Count() == 0)
            return ro2ded::New<T>();
        T* item = freeItems->Pop();
        freeSet->Remove(item);
        return item;
    }

    void Free(T* item)
    {
        if (item == nullptr)
            instance_pool_detail::RaiseNullItem();
        if (freeSet->Contains(item))
            return;
        if (freeItems->get_Count() < maxFree)
        {
            freeItems->Push(item);
            freeSet->Add(item);
            if (Peak < freeItems->get_Count())
                Peak = freeItems->get_Count();
        }
        instance_pool_detail::ResetIfPoolable(item);
    }

    void Clear()
    {
        freeItems->Clear();
        freeSet->Clear();
    }

    static void DefineClass(ro2ded::ClassBuilder<InstancePool>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "InstancePool`1")
            .template GenericArguments<T*>()
            .Field("maxFree", &InstancePool::maxFree, ro2ded::kFieldPrivate)
            .Field("freeItems", &InstancePool::freeItems, ro2ded::kFieldPrivate)
            .Field("Peak", &InstancePool::Peak, ro2ded::kFieldPrivate)
            .template Constructor<int32_t, int32_t>()
            .Method("get_Count", &InstancePool::get_Count)
            .Method("get_Peak", &InstancePool::get_Peak)
            .Method("Obtain", &InstancePool::Obtain)
            .Method("Free", &InstancePool::Free)
            .Method("Clear", &InstancePool::Clear);
    }
};

// Two instances handed out alternately, so the one filled this frame is
// never the one handed on the frame before.
template <typename T> struct DoubleBuffer : System::Object
{
    T* first = nullptr;
    T* second = nullptr;
    bool useSecond = false;

    DoubleBuffer() : first(ro2ded::New<T>()), second(ro2ded::New<T>()) {}

    T* GetNext()
    {
        T* next = useSecond ? second : first;
        useSecond = !useSecond;
        return next;
    }

    static void DefineClass(ro2ded::ClassBuilder<DoubleBuffer>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "DoubleBuffer`1")
            .template GenericArguments<T*>()
            .Field("first", &DoubleBuffer::first, ro2ded::kFieldPrivate)
            .Field("second", &DoubleBuffer::second, ro2ded::kFieldPrivate)
            .Field("useSecond", &DoubleBuffer::useSecond, ro2ded::kFieldPrivate)
            .Method("GetNext", &DoubleBuffer::GetNext);
    }
};
