#pragma once

#include <cmath>
#include <type_traits>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine::UI
{
// Stores a property's new value only when it differs, and says whether it
// did, so unchanged assignments cause no rebuild or callback.
struct PropertySetter
{
    static bool SetColorIfChanged(Color* currentValue, Color newValue)
    {
        if (currentValue->r == newValue.r && currentValue->g == newValue.g && currentValue->b == newValue.b &&
            currentValue->a == newValue.a)
            return false;
        *currentValue = newValue;
        return true;
    }

    // The default comparer's equality: NaN equals NaN for floats.
    template <typename T> static bool SetValueIfChanged(T* currentValue, T newValue)
    {
        if constexpr (std::is_floating_point_v<T>)
        {
            if (*currentValue == newValue || (std::isnan(*currentValue) && std::isnan(newValue)))
                return false;
        }
        else if (ro2ded::ValueEquals(*currentValue, newValue))
            return false;
        *currentValue = newValue;
        return true;
    }

    // Null over null is no change; otherwise the stored object's own
    // equality decides (an engine object compares as an engine object).
    template <typename T> static bool SetReferenceIfChanged(T** currentValue, T* newValue)
    {
        if (*currentValue == nullptr && newValue == nullptr)
            return false;
        if (*currentValue != nullptr && (*currentValue)->Equals(newValue))
            return false;
        *currentValue = newValue;
        return true;
    }
};
} // namespace DazazEngine::UI
