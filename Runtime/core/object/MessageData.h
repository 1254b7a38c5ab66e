#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/core/object/TypeRecord.h"

// The data a message carries: its type and one pointer-size value (a pointer,
// an integer or a float's bits), plus one extra word.
struct MessageData
{
    const TypeRecord* type = nullptr;
    intptr_t data = 0;
    intptr_t extra = 0;

    template <typename T> void SetData(T value, const TypeRecord* valueType)
    {
        type = valueType;
        if constexpr (std::is_pointer_v<T>)
            data = reinterpret_cast<intptr_t>(value);
        else if constexpr (std::is_floating_point_v<T>)
        {
            float narrowed = static_cast<float>(value);
            data = 0;
            memcpy(&data, &narrowed, sizeof(narrowed));
        }
        else
            data = static_cast<intptr_t>(value);
    }

    // T: a pointer, a reference to the pointed-to value, an integer, an enum,
    // bool or float.
    template <typename T> T GetData() const
    {
        if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<T>(data);
        else if constexpr (std::is_reference_v<T>)
            return *reinterpret_cast<std::remove_reference_t<T>*>(data);
        else if constexpr (std::is_floating_point_v<T>)
        {
            float value;
            memcpy(&value, &data, sizeof(value));
            return static_cast<T>(value);
        }
        else
            return static_cast<T>(data);
    }
};
