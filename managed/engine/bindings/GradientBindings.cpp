// The native side of "DazazEngine.Gradient" and "DazazEngine.RectOffset":
// each managed object owns one native value through its first field.

#include <algorithm>
#include <cstring>
#include <limits>

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/core/log/FiniteValueCheck.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/Gradient.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingOwnedRecords.h"
#include "Runtime/Misc/ScriptingRectOffsets.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/RectOffset.h"
#include "platform/ro2ded/ManagedException.h"

namespace GradientBindingsDetail
{
// Gives script gradients and rectangle offsets their native values. An Init call allocates the
// value and stores its address in the managed object; later calls reach it through Slot, and a
// missing value raises a null exception; a Cleanup call frees it and clears the address. Key
// setters check their whole input before they touch the gradient, and key getters build new arrays
// from the stored slots. Rectangle offsets are also kept in a shared list, so Track and Forget
// must stay paired with Init and Cleanup.
static_assert(sizeof(::Gradient::ColorKey) == sizeof(DazazEngine::GradientColorKey), "keys cross as they are");
// KeysOf reads managed elements directly as native keys, and the getters write them the same way.
// A size mismatch would misplace every key after the first. The asserts compare sizes alone, so
// the field order has to be kept equal by hand.
static_assert(sizeof(::Gradient::AlphaKey) == sizeof(DazazEngine::GradientAlphaKey), "keys cross as they are");

// Returns a reference to the managed field itself, so assigning to the result changes the object's
// handle. The cast is unchecked: self must be non-null and really be a Managed.
template <class Native, class Managed> Native*& Slot(ScriptingObjectPtr self)
{
    return *reinterpret_cast<Native**>(&static_cast<Managed*>(self)->m_Ptr.m_value);
}
::Gradient& GradientOf(ScriptingObjectPtr self)
{
    // self is tested first because Slot dereferences it. The second test catches an object whose
    // Init has not run or whose Cleanup has. RaiseNullException must not return, since the next
    // line dereferences the slot.
    if (self == nullptr || Slot<::Gradient, DazazEngine::Gradient>(self) == nullptr)
        RaiseNullException("GetRef");
    return *Slot<::Gradient, DazazEngine::Gradient>(self);
}

// A null or empty array gives a count of 0 and a null pointer, so callers must go by the count.
// Otherwise the pointer aims into the managed array itself, not at a copy.
template <class Key> const Key* KeysOf(ScriptingArrayPtr keys, int& count)
{
    count = keys != nullptr ? GetScriptingArrayLength(keys) : 0;
    return count > 0 ? ScriptingArrayElements<Key>(keys) : nullptr;
}

// Overwrites whatever the slot held without freeing it, so it has to run once per object, before
// the other calls. The slot is set after the allocation check, so a failed allocation leaves it
// untouched.
void Init(ScriptingObjectPtr self)
{
    ::Gradient* gradient = NewWithLabel<::Gradient>(kMemDefault);
    // The allocator reported it: the script gets out of memory.
    if (gradient == nullptr)
        ro2ded::RaiseOutOfMemoryException(sizeof(::Gradient));
    Slot<::Gradient, DazazEngine::Gradient>(self) = gradient;
}
void Cleanup(ScriptingObjectPtr self)
{
    // Cleaning up twice, or after an Init that failed, does nothing.
    if (self == nullptr || Slot<::Gradient, DazazEngine::Gradient>(self) == nullptr)
        return;
    DeleteWithLabel(Slot<::Gradient, DazazEngine::Gradient>(self), kMemDefault);
    // The cleared slot is what makes a second Cleanup return early and a later use raise in
    // GradientOf, where a stale address would reach freed memory.
    Slot<::Gradient, DazazEngine::Gradient>(self) = nullptr;
}
// A key array the setters take: not null and at most eight keys; otherwise
// the error is logged and the gradient is left alone.
bool CheckKeys(ScriptingArrayPtr keys, const char* nullError, const char* kind)
{
    if (keys == nullptr)
    {
        ErrorString(nullError);
        return false;
    }
    const int count = GetScriptingArrayLength(keys);
    // Eight keys pass and nine are refused. An empty array passes too, and then reaches the
    // gradient's setter as a null pointer with a count of 0.
    if (count > ::Gradient::kMaxKeys)
    {
        ErrorString(
            FormatString("Max number of %s keys is %d (given %d)", kind, int(::Gradient::kMaxKeys), count).c_str());
        return false;
    }
    return true;
}
// Every float of every key finite: a NaN time has no place on the
// gradient, and the keys are refused with a warning naming the key.
template <class Key> bool KeysAreFinite(ScriptingArrayPtr keys, const char* member)
{
    int count = 0;
    const Key* key = KeysOf<Key>(keys, count);
    // Each key is scanned as a plain run of floats, as many as fit its size, so a key type used
    // here may hold nothing but floats. The scan stops at the first bad key, whose index goes into
    // the name, as in "Gradient.colorKeys[2]".
    for (int i = 0; i < count; ++i)
        if (!CheckFiniteValue(FormatString("%s[%d]", member, i).c_str(), nullptr,
                              reinterpret_cast<const float*>(&key[i]), int(sizeof(Key) / sizeof(float))))
            return false;
    return true;
}
bool CheckColorKeys(ScriptingArrayPtr keys)
{
    // CheckKeys has to come first: KeysAreFinite sees a null array as one with no keys and would
    // accept it. The order also refuses an overlong array before any of its floats are read.
    return CheckKeys(keys, "SetKeys: Invalid input ColorKey array", "color") &&
           KeysAreFinite<::Gradient::ColorKey>(keys, "Gradient.colorKeys");
}
bool CheckAlphaKeys(ScriptingArrayPtr keys)
{
    return CheckKeys(keys, "SetKeys: Invalid input AlphaKey array", "alpha") &&
           KeysAreFinite<::Gradient::AlphaKey>(keys, "Gradient.alphaKeys");
}

// Times outside [0, 1] (infinities too) clamp; a NaN time has no place on
// the gradient and is refused, the colour left at zero.
void Evaluate(ScriptingObjectPtr self, float time, ColorRGBA* out)
{
    const ::Gradient& gradient = GradientOf(self);
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    // Only a NaN differs from itself, so an ordinary time skips the contract check. On refusal out
    // is not written, so the zero colour is whatever the caller put there beforehand.
    if (time != time && !KeepsContract("Gradient.Evaluate(time)", time, finite))
        return;
    *out = gradient.Evaluate(std::min(std::max(time, 0.0f), 1.0f));
}
ScriptingArrayPtr GetColorKeys(ScriptingObjectPtr self)
{
    const ::Gradient& gradient = GradientOf(self);
    // Capped so that a stored count above the limit cannot read past the gradient's key slots. The
    // same count sizes the new array.
    const int count = std::min<int>(gradient.numColorKeys, ::Gradient::kMaxKeys);
    ScriptingArrayPtr array =
        NewScriptingArray(ro2ded::ClassOf<DazazEngine::GradientColorKey>(), sizeof(::Gradient::ColorKey), count);
    ::Gradient::ColorKey* keys = count > 0 ? ScriptingArrayElements<::Gradient::ColorKey>(array) : nullptr;
    for (int i = 0; i < count; ++i)
    {
        const ColorRGBA& slot = gradient.keys[i];
        // Colour key i and alpha key i share slot i, and the slot's alpha belongs to the alpha
        // keys. The colour is therefore returned opaque, not with an unrelated alpha.
        keys[i].color = ColorRGBA(slot.r, slot.g, slot.b, 1.0f);
        // Times are stored as fractions of 65535: 65535 reads as 1 and 32768 as about 0.500008, so
        // a time of 0.5 need not read back exactly.
        keys[i].time = gradient.colorTimes[i] / 65535.0f;
    }
    return array;
}
ScriptingArrayPtr GetAlphaKeys(ScriptingObjectPtr self)
{
    const ::Gradient& gradient = GradientOf(self);
    const int count = std::min<int>(gradient.numAlphaKeys, ::Gradient::kMaxKeys);
    ScriptingArrayPtr array =
        NewScriptingArray(ro2ded::ClassOf<DazazEngine::GradientAlphaKey>(), sizeof(::Gradient::AlphaKey), count);
    ::Gradient::AlphaKey* keys = count > 0 ? ScriptingArrayElements<::Gradient::AlphaKey>(array) : nullptr;
    for (int i = 0; i < count; ++i)
    {
        // Takes the alpha half of the slots that GetColorKeys reads; the times are separate, so
        // the two lists may differ in length and position.
        keys[i].alpha = gradient.keys[i].a;
        keys[i].time = gradient.alphaTimes[i] / 65535.0f;
    }
    return array;
}
int GetMode(ScriptingObjectPtr self)
{
    return GradientOf(self).mode;
}
void SetMode(ScriptingObjectPtr self, int mode)
{
    GradientOf(self).mode = mode;
}
void SetColorKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    ::Gradient& gradient = GradientOf(self);
    // The gradient was resolved first, so a missing one raises before anything is logged about the
    // keys.
    if (!CheckColorKeys(keys))
        return;
    int count = 0;
    const ::Gradient::ColorKey* colorKeys = KeysOf<::Gradient::ColorKey>(keys, count);
    gradient.SetColorKeys(colorKeys, count);
}
void SetAlphaKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    ::Gradient& gradient = GradientOf(self);
    if (!CheckAlphaKeys(keys))
        return;
    int count = 0;
    const ::Gradient::AlphaKey* alphaKeys = KeysOf<::Gradient::AlphaKey>(keys, count);
    gradient.SetAlphaKeys(alphaKeys, count);
}
void SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr colorKeys, ScriptingArrayPtr alphaKeys)
{
    ::Gradient& gradient = GradientOf(self);
    // Both lists are checked before either changes.
    if (!CheckColorKeys(colorKeys) || !CheckAlphaKeys(alphaKeys))
        return;
    // The alpha check runs only if the colour check passed, so two bad arrays log just the colour
    // error. From here both arrays are non-null and within the limit.
    int colorCount = 0;
    int alphaCount = 0;
    const ::Gradient::ColorKey* colors = KeysOf<::Gradient::ColorKey>(colorKeys, colorCount);
    const ::Gradient::AlphaKey* alphas = KeysOf<::Gradient::AlphaKey>(alphaKeys, alphaCount);
    gradient.SetKeys(colors, colorCount, alphas, alphaCount);
}

// A rectangle offset's record, given back by its handle's finalizer or, for
// a handle the last collection kept, at shut-down.
void FreeRectOffsetRecord(::RectOffset* offset)
{
    FreeScriptingRectOffset(offset);
}
typedef OwnedScriptingRectOffsets OwnedRectOffsets;

void InitRectOffset(ScriptingObjectPtr self)
{
    ::RectOffset* offset = NewWithLabel<::RectOffset>(kMemDefault);
    if (offset == nullptr)
        ro2ded::RaiseOutOfMemoryException(sizeof(::RectOffset));
    Slot<::RectOffset, DazazEngine::RectOffset>(self) = offset;
    // Gradients have no such list. Tracking comes after the slot is filled, and is handed both the
    // record and the address of the slot that holds it.
    OwnedRectOffsets::Track(offset, &Slot<::RectOffset, DazazEngine::RectOffset>(self));
}
void CleanupRectOffset(ScriptingObjectPtr self)
{
    if (self == nullptr || Slot<::RectOffset, DazazEngine::RectOffset>(self) == nullptr)
        return;
    // Taken off the list before it is freed, or shut-down would find the record there and free it
    // a second time. The slot is cleared last because both calls read the address from it.
    OwnedRectOffsets::Forget(Slot<::RectOffset, DazazEngine::RectOffset>(self));
    FreeRectOffsetRecord(Slot<::RectOffset, DazazEngine::RectOffset>(self));
    Slot<::RectOffset, DazazEngine::RectOffset>(self) = nullptr;
}

::RectOffset& RectOffsetOf(ScriptingObjectPtr self)
{
    // Same rule as GradientOf: using an offset before Init or after Cleanup raises.
    if (self == nullptr || Slot<::RectOffset, DazazEngine::RectOffset>(self) == nullptr)
        RaiseNullException("GetRef");
    return *Slot<::RectOffset, DazazEngine::RectOffset>(self);
}
int GetRectOffsetLeft(ScriptingObjectPtr self)
{
    return RectOffsetOf(self).left;
}
void SetRectOffsetLeft(ScriptingObjectPtr self, int value)
{
    RectOffsetOf(self).left = value;
}
int GetRectOffsetRight(ScriptingObjectPtr self)
{
    return RectOffsetOf(self).right;
}
void SetRectOffsetRight(ScriptingObjectPtr self, int value)
{
    RectOffsetOf(self).right = value;
}
int GetRectOffsetTop(ScriptingObjectPtr self)
{
    return RectOffsetOf(self).top;
}
void SetRectOffsetTop(ScriptingObjectPtr self, int value)
{
    RectOffsetOf(self).top = value;
}
int GetRectOffsetBottom(ScriptingObjectPtr self)
{
    return RectOffsetOf(self).bottom;
}
void SetRectOffsetBottom(ScriptingObjectPtr self, int value)
{
    RectOffsetOf(self).bottom = value;
}
// Sums stop at the int limits: a padding of two large sides wrapped to a
// negative one would turn a layout inside out.
int SaturatingSum(int a, int b)
{
    // Added in 64 bits, where two ints cannot overflow: 2000000000 + 2000000000 makes 4000000000,
    // which is then cut to 2147483647.
    const int64_t sum = int64_t(a) + int64_t(b);
    return int(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}
int GetRectOffsetHorizontal(ScriptingObjectPtr self)
{
    const ::RectOffset& offset = RectOffsetOf(self);
    // Worked out from the sides on each call, so it cannot fall out of step with the setters.
    return SaturatingSum(offset.left, offset.right);
}
int GetRectOffsetVertical(ScriptingObjectPtr self)
{
    const ::RectOffset& offset = RectOffsetOf(self);
    return SaturatingSum(offset.top, offset.bottom);
}

void AddRectOffset(ScriptingObjectPtr self, const Rectf* rect, Rectf* result)
{
    *result = RectOffsetOf(self).Add(*rect);
}
void RemoveRectOffset(ScriptingObjectPtr self, const Rectf* rect, Rectf* result)
{
    *result = RectOffsetOf(self).Remove(*rect);
}

// Property accessors are bound by their get_ and set_ names. A function's parameters must match
// the managed declaration, self first for instance methods.
const ScriptingInternalCall kGradientCalls[] = {
    {"DazazEngine.Gradient::Init", &Init},
    {"DazazEngine.Gradient::Cleanup", &Cleanup},
    {"DazazEngine.Gradient::INTERNAL_CALL_Evaluate", &Evaluate},
    {"DazazEngine.Gradient::get_colorKeys", &GetColorKeys},
    {"DazazEngine.Gradient::set_colorKeys", &SetColorKeys},
    {"DazazEngine.Gradient::get_alphaKeys", &GetAlphaKeys},
    {"DazazEngine.Gradient::set_alphaKeys", &SetAlphaKeys},
    {"DazazEngine.Gradient::get_mode", &GetMode},
    {"DazazEngine.Gradient::set_mode", &SetMode},
    {"DazazEngine.Gradient::SetKeys", &SetKeys},
};
const InternalCallGroup kGradientGroup("DazazEngine.Gradient", kGradientCalls);

const ScriptingInternalCall kRectOffsetCalls[] = {
    {"DazazEngine.RectOffset::Init", &InitRectOffset},
    {"DazazEngine.RectOffset::Cleanup", &CleanupRectOffset},
    {"DazazEngine.RectOffset::get_left", &GetRectOffsetLeft},
    {"DazazEngine.RectOffset::set_left", &SetRectOffsetLeft},
    {"DazazEngine.RectOffset::get_right", &GetRectOffsetRight},
    {"DazazEngine.RectOffset::set_right", &SetRectOffsetRight},
    {"DazazEngine.RectOffset::get_top", &GetRectOffsetTop},
    {"DazazEngine.RectOffset::set_top", &SetRectOffsetTop},
    {"DazazEngine.RectOffset::get_bottom", &GetRectOffsetBottom},
    {"DazazEngine.RectOffset::set_bottom", &SetRectOffsetBottom},
    {"DazazEngine.RectOffset::get_horizontal", &GetRectOffsetHorizontal},
    {"DazazEngine.RectOffset::get_vertical", &GetRectOffsetVertical},
    {"DazazEngine.RectOffset::INTERNAL_CALL_Add", &AddRectOffset},
    {"DazazEngine.RectOffset::INTERNAL_CALL_Remove", &RemoveRectOffset},
};
// Defined after its table, because objects at namespace scope in one file are set up in the order
// they are written.
const InternalCallGroup kRectOffsetGroup("DazazEngine.RectOffset", kRectOffsetCalls);
} // namespace GradientBindingsDetail
