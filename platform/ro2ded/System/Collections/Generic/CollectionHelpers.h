#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

// What the generic collections share: Comparer<T>.Default, a sort that stays
// in bounds whatever the comparison answers, hash sizes, and the messages.

namespace ro2ded
{
constexpr const char* kCollectionModifiedMessage = "Collection was modified; enumeration operation may not execute.";

// Comparer<T>.Default: numbers and enums by value, strings ordinally, classes
// with CompareTo(T) through it (null first); anything else cannot be
// compared (InvalidOperationException).
template <typename T> int32_t DefaultCompare(const T& a, const T& b)
{
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>)
        return a < b ? -1 : (b < a ? 1 : 0);
    else if constexpr (std::is_same_v<T, System::String*>)
    {
        int32_t difference = System::String::CompareOrdinal(a, b);
        return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
    }
    else if constexpr (IsManagedReference<T> && requires { a->CompareTo(b); })
    {
        if (a == b)
            return 0;
        if (a == nullptr)
            return -1;
        if (b == nullptr)
            return 1;
        return a->CompareTo(b);
    }
    else if constexpr (!IsManagedReference<T> && requires { a.CompareTo(b); })
        return const_cast<T&>(a).CompareTo(b);
    else
    {
        RaiseInvalidOperationException("Failed to compare two elements in the array.");
        return 0;
    }
}

// Stable merge sort of data[0, count) by compare(a, b) -> int32_t. Only
// indexes inside the range are read, so an inconsistent comparison gives an
// unspecified order but never touches memory outside it; an exception from
// the comparison leaves every element present once.
template <typename T, typename Compare> void SortElements(T* data, int32_t count, Compare&& compare)
{
    if (count < 2)
        return;
    // The scratch space is a managed array: it may hold managed references.
    System::ArrayOf<T>* scratch = System::ArrayOf<T>::New(count);
    T* temp = scratch->Data();
    for (int32_t width = 1; width < count; width *= 2)
    {
        for (int32_t low = 0; low < count - width; low += 2 * width)
        {
            int32_t middle = low + width;
            int32_t high = middle + width < count ? middle + width : count;
            int32_t left = low, right = middle, out = low;
            while (left < middle && right < high)
                temp[out++] = compare(data[right], data[left]) < 0 ? data[right++] : data[left++];
            while (left < middle)
                temp[out++] = data[left++];
            while (right < high)
                temp[out++] = data[right++];
            memcpy(static_cast<void*>(data + low), temp + low, static_cast<size_t>(high - low) * sizeof(T));
        }
    }
}

// The smallest prime of the hash sizes that holds at least min entries.
int32_t GetHashPrime(int32_t min);
// The hash of a key as the hashed collections store it (never negative).
template <typename T> int32_t KeyHash(const T& key)
{
    return ValueHash(key) & 0x7FFFFFFF;
}
} // namespace ro2ded
