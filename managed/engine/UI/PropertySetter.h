#pragma once

#include <cmath>
#include <type_traits>

#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine::UI
{
// Stores a property's new value only when it differs, and says whether it
// did, so unchanged assignments cause no rebuild or callback.
struct PropertySetter : System::Object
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
        else if constexpr (requires { currentValue->Equals(newValue); })
        {
            // Records with a typed equality of their own (colour blocks).
            if (currentValue->Equals(newValue))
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

    // The managed forms, whose first argument is passed by reference.
    template <typename T> static bool SetValueIfChangedByRef(T& currentValue, T newValue)
    {
        return SetValueIfChanged(&currentValue, newValue);
    }
    template <typename T> static bool SetReferenceIfChangedByRef(T*& currentValue, T* newValue)
    {
        return SetReferenceIfChanged(&currentValue, newValue);
    }
    static bool SetColorIfChangedByRef(Color& currentValue, Color newValue)
    {
        return SetColorIfChanged(&currentValue, newValue);
    }

    static void DefineClass(ro2ded::ClassBuilder<PropertySetter>& c);
};
} // namespace DazazEngine::UI
