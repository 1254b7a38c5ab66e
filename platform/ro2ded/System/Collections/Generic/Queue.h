/*
 * Stores queue items in a ring: _head is the slot of the next item to leave, _tail the slot for
 * the next to arrive, and both wrap at the array's end. When they are equal the ring is either
 * empty or full, and _size tells which. Enqueue allocates or doubles the array through Grow, which
 * also straightens the ring. Contains, ToArray and Grow reach items by their distance from the
 * front through At.
 */
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/CollectionHelpers.h"

namespace System::Collections::Generic
{
// System.Collections.Generic.Queue<T> (System): first in, first out, over a
// circular buffer.
template <typename T> struct Queue : Object
{
    // Null until the first Enqueue.
    ArrayOf<T>* _array = nullptr;
    int32_t _head = 0;
    int32_t _tail = 0;
    int32_t _size = 0;
    int32_t _version = 0;

    int32_t get_Count() const { return _size; }
    void Enqueue(T item)
    {
        int32_t capacity = _array != nullptr ? _array->get_Length() : 0;
        // A missing array counts as capacity 0, so the first item also takes this branch.
        if (_size == capacity)
            Grow(capacity == 0 ? 4 : capacity * 2);
        _array->Data()[_tail] = item;
        // Wraps at the end: with 4 slots, slot 3 is followed by (3 + 1) % 4 = 0.
        _tail = (_tail + 1) % _array->get_Length();
        ++_size;
        ++_version;
    }
    // InvalidOperationException "Queue empty." on an empty queue.
    T Dequeue()
    {
        // Peek raises on an empty queue before any state has changed.
        T item = Peek();
        // Clears the slot so that the array no longer holds the item.
        _array->Data()[_head] = T{};
        _head = (_head + 1) % _array->get_Length();
        --_size;
        ++_version;
        return item;
    }
    T Peek()
    {
        if (_size == 0)
            ro2ded::RaiseInvalidOperationException("Queue empty.");
        return _array->Data()[_head];
    }
    void Clear()
    {
        // The whole array is wiped, since the live items may wrap and need not start at slot 0.
        if (_array != nullptr)
            memset(static_cast<void*>(_array->Data()), 0, static_cast<size_t>(_array->get_Length()) * sizeof(T));
        _head = _tail = _size = 0;
        ++_version;
    }
    bool Contains(T item)
    {
        for (int32_t i = 0; i < _size; ++i)
        {
            if (ro2ded::ValueEquals(At(i), item))
                return true;
        }
        return false;
    }
    // The items from the front.
    ArrayOf<T>* ToArray()
    {
        ArrayOf<T>* result = ArrayOf<T>::New(_size);
        // For an empty queue the loop is skipped, so At is not called while _array may still be
        // null.
        for (int32_t i = 0; i < _size; ++i)
            result->Data()[i] = At(i);
        return result;
    }

    static void DefineClass(ro2ded::ClassBuilder<Queue>& c)
    {
        c.Name("System.dll", "System.Collections.Generic", "Queue`1")
            .template GenericArguments<T>()
            .Field("_array", &Queue::_array, ro2ded::kFieldPrivate)
            .Field("_head", &Queue::_head, ro2ded::kFieldPrivate)
            .Field("_tail", &Queue::_tail, ro2ded::kFieldPrivate)
            .Field("_size", &Queue::_size, ro2ded::kFieldPrivate)
            .Method("get_Count", &Queue::get_Count)
            .Method("Enqueue", &Queue::Enqueue)
            .Method("Dequeue", &Queue::Dequeue)
            .Method("Peek", &Queue::Peek)
            .Method("Clear", &Queue::Clear)
            .Method("Contains", &Queue::Contains)
            .Method("ToArray", &Queue::ToArray);
    }

private:
    // Expects i in [0, _size). With _head 3 and 4 slots, item 2 is in slot (3 + 2) % 4 = 1.
    T& At(int32_t i) { return _array->Data()[(_head + i) % _array->get_Length()]; }
    void Grow(int32_t capacity)
    {
        ArrayOf<T>* grown = ArrayOf<T>::New(capacity);
        // At depends on the old _array and _head, so both are replaced only after the copy. A full
        // ring with _head 2 is read from slots 2, 3, 0, 1 and lands in 0 to 3.
        for (int32_t i = 0; i < _size; ++i)
            grown->Data()[i] = At(i);
        _array = grown;
        _head = 0;
        // After growing from 4 to 8 slots this is 4, the first free one.
        _tail = _size % capacity;
    }
};
} // namespace System::Collections::Generic
