#pragma once

#include <cstdint>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace Pathfinding::Util
{
// A fixed-capacity buffer that keeps the last capacity items added; index 0
// is the oldest. Adding to a full buffer overwrites the oldest item.
template <typename T> struct RingBuffer : System::Object
{
    System::ArrayOf<T>* array = nullptr;
    // The next slot written (kept below capacity).
    int32_t position = 0;
    int32_t version = 0;
    int32_t capacity = 0;
    int32_t count = 0;

    // A capacity of 0 or less raises ArgumentException.
    explicit RingBuffer(int32_t size)
    {
        if (size <= 0)
            ro2ded::RaiseArgumentException("A ring buffer needs a capacity of at least 1.", "capacity");
        capacity = size;
        array = System::ArrayOf<T>::New(size);
    }

    int32_t get_Count() const { return count; }
    int32_t get_Capacity() const { return capacity; }

    void Add(T item)
    {
        array->At(position) = item;
        position = (position + 1) % capacity;
        if (count < capacity)
            ++count;
        ++version;
    }

    // ArgumentOutOfRangeException outside 0 .. Count - 1.
    T& At(int32_t index)
    {
        if (index < 0 || index >= count) [[unlikely]]
            ro2ded::RaiseArgumentOutOfRangeException("index");
        return array->At((index + position - count + capacity) % capacity);
    }
    T& operator[](int32_t index) { return At(index); }
    T get_Item(int32_t index) { return At(index); }
    void set_Item(int32_t index, T value) { At(index) = value; }
    T& Newest() { return At(count - 1); }

    void Clear()
    {
        for (int32_t i = 0; i < count; ++i)
            At(i) = T{};
        position = 0;
        count = 0;
        ++version;
    }

    static void DefineClass(ro2ded::ClassBuilder<RingBuffer>& c)
    {
        c.Name("Pathfinding.dll", "Pathfinding.Util", "RingBuffer`1")
            .template GenericArguments<T>()
            .template Constructor<int32_t>()
            .Field("array", &RingBuffer::array, ro2ded::kFieldPrivate)
            .Field("position", &RingBuffer::position, ro2ded::kFieldPrivate)
            .Field("version", &RingBuffer::version, ro2ded::kFieldPrivate)
            .Field("capacity", &RingBuffer::capacity, ro2ded::kFieldPrivate)
            .Field("count", &RingBuffer::count, ro2ded::kFieldPrivate)
            .Method("get_Count", &RingBuffer::get_Count)
            .Method("get_Item", &RingBuffer::get_Item)
            .Method("set_Item", &RingBuffer::set_Item)
            .Method("Add", &RingBuffer::Add)
            .Method("Clear", &RingBuffer::Clear);
    }
};
} // namespace Pathfinding::Util
