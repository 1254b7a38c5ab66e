/*
 * Maps the types of a tween to the plug-in that animates it. A default lookup turns the value and
 * stored types into a slot at compile time, fetches that slot's object and casts it to the
 * requested triple; a custom lookup goes by plug-in class and creates the object if it is missing.
 * Objects are held as plain System::Object pointers, so the final cast is what checks that the
 * plug-in fits, and callers must be ready for null.
 */
#pragma once

#include <cstdint>
#include <type_traits>

#include "managed/engine/RectOffset.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/Tweening/ColorPair.h"
#include "plugins/Tweening/TweenDebug.h"

// One shared plug-in per animated value type, made on first use, and the
// custom plug-ins by class.
namespace Tweening
{
// Declaring the template is enough for the pointer return types below; the full definition is
// needed where a lookup is instantiated.
template <typename TValue, typename TStore, typename TOptions> struct TweenPlugin;

struct PluginRegistry : System::Object
{
    // The cached default plug-ins, in this order.
    enum Slot : int32_t
    {
        // The values index the defaults array, so they run from 0 without gaps. SlotCount must
        // follow the last real slot, as it sizes the array, and NoSlot lies outside it.
        FloatSlot,
        DoubleSlot,
        Int32Slot,
        UInt32Slot,
        Int64Slot,
        UInt64Slot,
        Vector2Slot,
        Vector3Slot,
        Vector4Slot,
        RotationSlot,
        ColorSlot,
        RectSlot,
        RectOffsetSlot,
        TextSlot,
        PointListSlot,
        ColorPairSlot,
        SlotCount,
        NoSlot = -1,
    };

    static inline System::Object* defaults[SlotCount] = {};
    // Null until the first custom plug-in is added and again after ForgetAll; after Purge an
    // existing list is empty but not null.
    static inline System::Collections::Generic::List<System::Object*>* custom = nullptr;

    // The default plug-in of a triple, or none (also when the slot's plug-in
    // is of another triple).
    template <typename V, typename S, typename O> static TweenPlugin<V, S, O>* GetDefault();
    // The one instance of plug-in class P, as the plug-in of the triple.
    template <typename P, typename V, typename S, typename O> static TweenPlugin<V, S, O>* GetCustom();
    // Drops the cached instances through managed calls, so it needs a running runtime, unlike
    // ForgetAll.
    static void Purge();
    // Forgets everything without touching managed code (runtime shut-down).
    static void ForgetAll();
    // The slot's instance, made on first use.
    static System::Object* DefaultInstance(Slot slot);

    static void DefineClass(ro2ded::ClassBuilder<PluginRegistry>& c);

private:
    template <typename V, typename S> static constexpr Slot SlotOf();
    static System::Object* FindCustom(::RuntimeClass* klass);
    static void AddCustom(System::Object* plugin);
};

// Works on types alone, so the result can steer if constexpr in GetDefault. The options type plays
// no part here and is checked later by the cast.
template <typename V, typename S> constexpr PluginRegistry::Slot PluginRegistry::SlotOf()
{
    // Vector3 is the one value type split by its stored type. Vector3 stored as TweenPath* passes
    // neither test, nor any later one, and ends at NoSlot.
    if constexpr (std::is_same_v<V, DazazEngine::Vector3> && std::is_same_v<S, DazazEngine::Vector3>)
        return Vector3Slot;
    else if constexpr (std::is_same_v<V, DazazEngine::Vector3> &&
                       std::is_same_v<S, System::ArrayOf<DazazEngine::Vector3>*>)
        return PointListSlot;
    else if constexpr (std::is_same_v<V, DazazEngine::Quaternion>)
        return RotationSlot;
    else if constexpr (std::is_same_v<V, DazazEngine::Vector2>)
        return Vector2Slot;
    else if constexpr (std::is_same_v<V, float>)
        return FloatSlot;
    else if constexpr (std::is_same_v<V, DazazEngine::Color>)
        return ColorSlot;
    else if constexpr (std::is_same_v<V, int32_t>)
        return Int32Slot;
    else if constexpr (std::is_same_v<V, DazazEngine::Vector4>)
        return Vector4Slot;
    else if constexpr (std::is_same_v<V, DazazEngine::Rect>)
        return RectSlot;
    else if constexpr (std::is_same_v<V, DazazEngine::RectOffset*>)
        return RectOffsetSlot;
    else if constexpr (std::is_same_v<V, uint32_t>)
        return UInt32Slot;
    else if constexpr (std::is_same_v<V, System::String*>)
        return TextSlot;
    else if constexpr (std::is_same_v<V, ColorPair>)
        return ColorPairSlot;
    else if constexpr (std::is_same_v<V, int64_t>)
        return Int64Slot;
    else if constexpr (std::is_same_v<V, uint64_t>)
        return UInt64Slot;
    else if constexpr (std::is_same_v<V, double>)
        return DoubleSlot;
    else
        return NoSlot;
}

template <typename V, typename S, typename O> TweenPlugin<V, S, O>* PluginRegistry::GetDefault()
{
    // SlotOf looks only at the value type for a Quaternion, so without this branch the pair would
    // reach RotationSlot. It is caught here to log the reason.
    if constexpr (std::is_same_v<V, DazazEngine::Quaternion> && std::is_same_v<S, DazazEngine::Quaternion>)
    {
        TweenDebug::LogError("a rotation tween takes its end value as Euler angles (a Vector3), not as a Quaternion");
        return nullptr;
    }
    else
    {
        // The slot may still hold a plug-in of another triple. Asking for float, float and
        // EmptyOptions finds FloatSlot, whose plug-in uses FloatOptions, so the cast yields null.
        constexpr Slot slot = SlotOf<V, S>();
        if constexpr (slot == NoSlot)
            return nullptr;
        else
            return ro2ded::As<TweenPlugin<V, S, O>>(DefaultInstance(slot));
    }
}

template <typename P, typename V, typename S, typename O> TweenPlugin<V, S, O>* PluginRegistry::GetCustom()
{
    ::RuntimeClass* klass = ro2ded::ClassOf<P>();
    // Searched by the class of P, not by the triple, so several plug-in classes can serve the same
    // triple side by side.
    System::Object* plugin = FindCustom(klass);
    if (plugin == nullptr)
    {
        // Added to the list before the cast, so later calls for P find this same instance.
        plugin = ro2ded::New<P>();
        AddCustom(plugin);
    }
    // Gives null if P is not a plug-in of the requested triple.
    return ro2ded::As<TweenPlugin<V, S, O>>(plugin);
}
} // namespace Tweening
