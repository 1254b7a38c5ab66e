// The native side of "DazazEngine.Gradient" and "DazazEngine.RectOffset":
// each managed object owns one native value through its first field.

#include <cstring>

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/math/Gradient.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "managed/engine/Gradient.h"
#include "managed/engine/RectOffset.h"

namespace GradientBindingsDetail
{
static_assert(sizeof(::Gradient::ColorKey) == sizeof(DazazEngine::GradientColorKey), "keys cross as they are");
static_assert(sizeof(::Gradient::AlphaKey) == sizeof(DazazEngine::GradientAlphaKey), "keys cross as they are");

template <class Native, class Managed> Native*& Slot(ScriptingObjectPtr self)
{
    return *reinterpret_cast<Native**>(&static_cast<Managed*>(self)->m_Ptr.m_value);
}
::Gradient& GradientOf(ScriptingObjectPtr self)
{
    if (self == nullptr || Slot<::Gradient, DazazEngine::Gradient>(self) == nullptr)
        RaiseNullException("GetRef");
    return *Slot<::Gradient, DazazEngine::Gradient>(self);
}

template <class Key> const Key* KeysOf(ScriptingArrayPtr keys, int& count)
{
    count = keys != nullptr ? GetScriptingArrayLength(keys) : 0;
    return count > 0 ? ScriptingArrayElements<Key>(keys) : nullptr;
}

void Init(ScriptingObjectPtr self)
{
    Slot<::Gradient, DazazEngine::Gradient>(self) = NewWithLabel<::Gradient>(kMemDefault);
}
void Cleanup(ScriptingObjectPtr self)
{
    if (self == nullptr || Slot<::Gradient, DazazEngine::Gradient>(self) == nullptr)
        return;
    DeleteWithLabel(Slot<::Gradient, DazazEngine::Gradient>(self), kMemDefault);
    Slot<::Gradient, DazazEngine::Gradient>(self) = nullptr;
}
void SetColorKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    int count = 0;
    const ::Gradient::ColorKey* colorKeys = KeysOf<::Gradient::ColorKey>(keys, count);
    GradientOf(self).SetColorKeys(colorKeys, count);
}
void SetAlphaKeys(ScriptingObjectPtr self, ScriptingArrayPtr keys)
{
    int count = 0;
    const ::Gradient::AlphaKey* alphaKeys = KeysOf<::Gradient::AlphaKey>(keys, count);
    GradientOf(self).SetAlphaKeys(alphaKeys, count);
}
void SetKeys(ScriptingObjectPtr self, ScriptingArrayPtr colorKeys, ScriptingArrayPtr alphaKeys)
{
    int colorCount = 0;
    int alphaCount = 0;
    const ::Gradient::ColorKey* colors = KeysOf<::Gradient::ColorKey>(colorKeys, colorCount);
    const ::Gradient::AlphaKey* alphas = KeysOf<::Gradient::AlphaKey>(alphaKeys, alphaCount);
    GradientOf(self).SetKeys(colors, colorCount, alphas, alphaCount);
}

void InitRectOffset(ScriptingObjectPtr self)
{
    Slot<::RectOffset, DazazEngine::RectOffset>(self) = NewWithLabel<::RectOffset>(kMemDefault);
}
void CleanupRectOffset(ScriptingObjectPtr self)
{
    if (self == nullptr || Slot<::RectOffset, DazazEngine::RectOffset>(self) == nullptr)
        return;
    DeleteWithLabel(Slot<::RectOffset, DazazEngine::RectOffset>(self), kMemDefault);
    Slot<::RectOffset, DazazEngine::RectOffset>(self) = nullptr;
}

::RectOffset& RectOffsetOf(ScriptingObjectPtr self)
{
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

const ScriptingInternalCall kGradientCalls[] = {
    {"DazazEngine.Gradient::Init", &Init},
    {"DazazEngine.Gradient::Cleanup", &Cleanup},
    {"DazazEngine.Gradient::set_colorKeys", &SetColorKeys},
    {"DazazEngine.Gradient::set_alphaKeys", &SetAlphaKeys},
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
};
const InternalCallGroup kRectOffsetGroup("DazazEngine.RectOffset", kRectOffsetCalls);
} // namespace GradientBindingsDetail
