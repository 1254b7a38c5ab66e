/*
 * Keeps stack items in an array with the bottom at slot 0 and the top at _size - 1, so pushing and
 * popping move no other element unless the array must grow. The array is allocated by the first
 * Push and doubles when full. Pop relies on Peek for its empty check, and both Pop and Clear wipe
 * the slots they release.
 */
#pragma once

#include <cstdint>
#include <cstring>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/CollectionHelpers.h"

namespace System::Collections::Generic
{
// System.Collections.Generic.Stack<T> (System): last in, first out.
template <typename T> struct Stack : Object
{
    // Null until the first Push; Clear keeps it for reuse.
    ArrayOf<T>* _array = nullptr;
    int32_t _size = 0;
    int32_t _version = 0;

    int32_t get_Count() const { return _size; }
    void Push(T item)
    {
        int32_t capacity = _array != nullptr ? _array->get_Length() : 0;
        // True for the first Push as well, where both sides are 0. The capacity then runs 4, 8,
        // 16.
        if (_size == capacity)
        {
            ArrayOf<T>* grown = ArrayOf<T>::New(capacity == 0 ? 4 : capacity * 2);
            // On the first Push there is no old array to copy from, and _size 0 skips the copy.
            if (_size > 0)
                memcpy(static_cast<void*>(grown->Data()), _array->Data(), static_cast<size_t>(_size) * sizeof(T));
            _array = grown;
        }
        _array->Data()[_size++] = item;
        ++_version;
    }
    // InvalidOperationException "Stack empty." on an empty stack.
    T Pop()
    {
        // Raises on an empty stack, so the decrement below cannot take _size under 0.
        T item = Peek();
        // The decrement comes first, so with 3 items slot 2 is cleared and _size becomes 2.
        _array->Data()[--_size] = T{};
        ++_version;
        return item;
    }
    T Peek()
    {
        if (_size == 0)
            ro2ded::RaiseInvalidOperationException("Stack empty.");
        return _array->Data()[_size - 1];
    }
    void Clear()
    {
        // Slots above _size were cleared by Pop, so wiping the live ones is enough. The test also
        // covers a null array.
        if (_size > 0)
            memset(static_cast<void*>(_array->Data()), 0, static_cast<size_t>(_size) * sizeof(T));
        _size = 0;
        ++_version;
    }
    bool Contains(T item)
    {
        // Searches from the bottom up; the order does not affect the yes or no answer.
        for (int32_t i = 0; i < _size; ++i)
        {
            if (ro2ded::ValueEquals(_array->Data()[i], item))
                return true;
        }
        return false;
    }
    // The items from the top down.
    ArrayOf<T>* ToArray()
    {
        ArrayOf<T>* result = ArrayOf<T>::New(_size);
        // Reads backwards: after pushing 1, 2, 3 the result is 3, 2, 1.
        for (int32_t i = 0; i < _size; ++i)
            result->Data()[i] = _array->Data()[_size - 1 - i];
        return result;
    }

    static void DefineClass(ro2ded::ClassBuilder<Stack>& c)
    {
        c.Name("System.dll", "System.Collections.Generic", "Stack`1")
            .template GenericArguments<T>()
            .Field("_array", &Stack::_array, ro2ded::kFieldPrivate)
            .Field("_size", &Stack::_size, ro2ded::kFieldPrivate)
            .Field("_version", &Stack::_version, ro2ded::kFieldPrivate)
            .Method("get_Count", &Stack::get_Count)
            .Method("Push", &Stack::Push)
            .Method("Pop", &Stack::Pop)
            .Method("Peek", &Stack::Peek)
            .Method("Clear", &Stack::Clear)
            .Method("Contains", &Stack::Contains)
            .Method("ToArray", &Stack::ToArray);
    }
};
} // namespace System::Collections::Generic
