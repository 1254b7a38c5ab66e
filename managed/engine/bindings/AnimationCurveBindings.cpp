// The native side of "DazazEngine.AnimationCurve": each managed curve owns
// one native float curve through its first field.

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/AnimationCurve.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/AnimationCurve.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/ManagedException.h"

namespace AnimationCurveBindingsDetail
{
typedef AnimationCurve::Keyframe NativeKey;
static_assert(sizeof(NativeKey) == sizeof(DazazEngine::Keyframe), "keys cross as they are");

AnimationCurve*& Slot(ScriptingObjectPtr self)
{
    return *reinterpret_cast<AnimationCurve**>(&static_cast<DazazEngine::AnimationCurve*>(self)->m_Ptr.m_value);
}
AnimationCurve& Curve(ScriptingObjectPtr self)
{
    if (self == nullptr || Slot(self) == nullptr)
        RaiseNullException("GetRef");
    return *Slot(self);
}
// Negative indices are reported before the null check, indices past the end
// after it.
AnimationCurve& CurveAt(ScriptingObjectPtr self, int index, const char* operation)
{
    if (index < 0)
        RaiseIndexOutOfRangeException("%s", operation);
    AnimationCurve& curve = Curve(self);
    if (index >= curve.GetKeyCount())
        RaiseIndexOutOfRangeException("%s", operation);
    return curve;
}

// A key's time and value from a script must be finite: an infinite time
// makes the curve invalid (it then evaluates to 0 everywhere) and a value that
// is not a number spreads into every evaluation. Such a key is refused with a
// warning and the curve keeps its keys. Slopes stay free: +infinity marks a
// stepped segment.
ValueContract FiniteContract()
{
    ValueContract finite;
    finite.kind = ValueContract::kFinite;
    return finite;
}
bool KeepsFinite(const char* member, const float* values, int count)
{
    return KeepsContract(member, values, count, FiniteContract());
}
bool KeyIsFinite(const char* member, const NativeKey& key)
{
    const float values[2] = {key.time, key.value};
    return KeepsFinite(member, values, 2);
}

void AssignKeys(AnimationCurve& curve, ScriptingArrayPtr keys)
{
    const int count = keys != nullptr ? GetScriptingArrayLength(keys) : 0;
    // Keys with a time or value that is not finite are dropped: they cannot
    // be sorted or evaluated. A time that is no number is dropped before the
    // sort, which it would leave out of order.
    std::vector<NativeKey> sorted;
    sorted.reserve(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i)
        if (const NativeKey& key = ScriptingArrayElements<NativeKey>(keys)[i]; std::isfinite(key.time))
            sorted.push_back(key);
    std::sort(sorted.begin(), sorted.end(), [](const NativeKey& a, const NativeKey& b) { return a.time < b.time; });
    curve.Assign(sorted.data(), sorted.data() + sorted.size());
    curve.InvalidateCache();
}

void Init(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    AnimationCurve* curve = NewWithLabel<AnimationCurve>(kMemAnimation);
    // The allocator reported it: the script gets out of memory.
    if (curve == nullptr)
        ro2ded::RaiseOutOfMemoryException(sizeof(AnimationCurve));
    Slot(self) = curve;
    AssignKeys(*curve, keys);
}
void Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr || Slot(self) == nullptr)
        return;
    DeleteWithLabel(Slot(self), kMemAnimation);
    // Cleared, so that a call after Dispose raises instead of reading freed
    // memory.
    Slot(self) = nullptr;
}
void SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    // A curve without its native half has nowhere to put the keys.
    AssignKeys(Curve(self), keys);
}
float Evaluate(ScriptingObjectPtr self, float time)
{
    return Curve(self).Evaluate(time);
}
int AddKey(ScriptingObjectPtr self, float time, float value)
{
    AnimationCurve& curve = Curve(self);
    // A time that is not a number is the curve's own refusal (-1, no word).
    const float values[2] = {std::isnan(time) ? 0.0f : time, value};
    if (!KeepsFinite("AnimationCurve.AddKey", values, 2))
        return -1;
    return curve.AddKeySmoothed(time, value);
}
int AddKeyInternal(ScriptingObjectPtr self, const NativeKey* key)
{
    AnimationCurve& curve = Curve(self);
    NativeKey checked = *key;
    if (std::isnan(checked.time))
        checked.time = 0.0f;
    if (!KeyIsFinite("AnimationCurve.AddKey", checked))
        return -1;
    return curve.AddKey(*key);
}
int MoveKey(ScriptingObjectPtr self, int index, const NativeKey* key)
{
    AnimationCurve& curve = CurveAt(self, index, "MoveKey");
    NativeKey checked = *key;
    if (std::isnan(checked.time))
        checked.time = 0.0f;
    if (!KeyIsFinite("AnimationCurve.MoveKey", checked))
        return -1;
    const NativeKey original = curve.GetKey(index);
    const float oldTime = original.time;
    curve.RemoveKeys(index, index + 1);
    NativeKey moved = *key;
    const int count = curve.GetKeyCount();
    if (count > 0)
    {
        const NativeKey* keys = &curve.GetKey(0);
        const int position = int(
            std::lower_bound(keys, keys + count, moved.time, [](const NativeKey& k, float t) { return k.time < t; }) -
            keys);
        auto near = [&](int i)
        { return i >= 0 && i < count && std::fabs(curve.GetKey(i).time - moved.time) <= 0.00001f; };
        if (near(position - 1) || near(position) || near(position + 1) || near(count - 1))
            moved.time = oldTime;
    }
    const int result = curve.AddKey(moved);
    // A time that is not a number is refused: the key goes back where it was
    // instead of being lost.
    if (result == -1)
        curve.AddKey(original);
    return result;
}
void RemoveKey(ScriptingObjectPtr self, int index)
{
    AnimationCurve& curve = CurveAt(self, index, "RemoveKey");
    curve.RemoveKeys(index, index + 1);
    curve.InvalidateCache();
}
int GetLength(ScriptingObjectPtr self)
{
    return Curve(self).GetKeyCount();
}
void GetKeyInternal(ScriptingObjectPtr self, int index, NativeKey* out)
{
    *out = CurveAt(self, index, "GetKey").GetKey(index);
}
ScriptingArrayPtr GetKeys(ScriptingObjectPtr self)
{
    AnimationCurve& curve = Curve(self);
    const int count = curve.GetKeyCount();
    ScriptingArrayPtr array = NewScriptingArray(ro2ded::ClassOf<DazazEngine::Keyframe>(), sizeof(NativeKey), count);
    if (count > 0)
        std::copy(curve.GetKeys().begin(), curve.GetKeys().end(), ScriptingArrayElements<NativeKey>(array));
    return array;
}
void SmoothTangents(ScriptingObjectPtr self, int index, float weight)
{
    AnimationCurve& curve = CurveAt(self, index, "SmoothTangents");
    if (!KeepsContract("AnimationCurve.SmoothTangents", weight, FiniteContract()))
        return;
    curve.RecalculateSplineSlope(index, weight);
}
int GetPreWrapMode(ScriptingObjectPtr self)
{
    return Curve(self).GetPreInfinity();
}
void SetPreWrapMode(ScriptingObjectPtr self, int mode)
{
    Curve(self).SetPreInfinity(mode);
}
int GetPostWrapMode(ScriptingObjectPtr self)
{
    return Curve(self).GetPostInfinity();
}
void SetPostWrapMode(ScriptingObjectPtr self, int mode)
{
    Curve(self).SetPostInfinity(mode);
}

#define CURVE_ENTRY(name, function)                                                                                    \
    {                                                                                                                  \
        "DazazEngine.AnimationCurve::" name, &function                                                                 \
    }
const ScriptingInternalCall kCurveCalls[] = {
    CURVE_ENTRY("Init", Init),
    CURVE_ENTRY("Cleanup", Cleanup),
    CURVE_ENTRY("SetKeys", SetKeys),
    CURVE_ENTRY("Evaluate", Evaluate),
    CURVE_ENTRY("AddKey", AddKey),
    CURVE_ENTRY("INTERNAL_CALL_AddKey_Internal", AddKeyInternal),
    CURVE_ENTRY("INTERNAL_CALL_MoveKey", MoveKey),
    CURVE_ENTRY("RemoveKey", RemoveKey),
    CURVE_ENTRY("get_length", GetLength),
    CURVE_ENTRY("INTERNAL_CALL_GetKey_Internal", GetKeyInternal),
    CURVE_ENTRY("GetKeys", GetKeys),
    CURVE_ENTRY("SmoothTangents", SmoothTangents),
    CURVE_ENTRY("get_preWrapMode", GetPreWrapMode),
    CURVE_ENTRY("set_preWrapMode", SetPreWrapMode),
    CURVE_ENTRY("get_postWrapMode", GetPostWrapMode),
    CURVE_ENTRY("set_postWrapMode", SetPostWrapMode),
};
#undef CURVE_ENTRY

const InternalCallGroup kCurveGroup("DazazEngine.AnimationCurve", kCurveCalls);
} // namespace AnimationCurveBindingsDetail
