#pragma once

#include "Runtime/Renderers/LineParameters.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/GenericPropertyBinding.h"
#include "Runtime/core/modules/IAnimation.h"

// Custom binding ids that animation data stores for line and trail width
// curves.
enum
{
    kLineRendererWidthBinding = 29,
    kTrailRendererWidthBinding = 30
};

// The one animatable float of a line or trail, "m_Parameters.widthMultiplier",
// registered with the animation module for the class Renderer (LineRenderer or
// TrailRenderer) when that module is present; null otherwise. Reading gives
// the multiplier; writing goes to the renderer's own copy of the shared
// parameters.
template <class Renderer> GenericPropertyBinding* RegisterLineParametersAnimationBinding(int customType)
{
    IAnimation* animation = GetAnimationModule();
    if (animation == nullptr)
        return nullptr;
    GenericPropertyBinding* binding =
        RequireAllocation(NewWithLabel<GenericPropertyBinding>(kMemAnimation), "the line width binding");
    binding->Register(
        "m_Parameters.widthMultiplier", &kAnimationFloatValue,
        [](Object* target, const AnimationBoundCurve&)
        { return static_cast<Renderer*>(target)->GetParameters().widthMultiplier; },
        [](Object* target, const AnimationBoundCurve&, float value)
        { static_cast<Renderer*>(target)->GetWritableParameters().widthMultiplier = value; });
    animation->RegisterAnimationBinding(Renderer::GetClassTypeRecord(), customType, binding);
    return binding;
}

// Class clean-up: removes the binding from the module and frees it.
template <class Renderer>
void UnregisterLineParametersAnimationBinding(GenericPropertyBinding*& binding, int customType)
{
    if (binding == nullptr)
        return;
    if (IAnimation* animation = GetAnimationModule())
        animation->RegisterAnimationBinding(Renderer::GetClassTypeRecord(), customType, nullptr);
    DeleteWithLabel(binding, kMemAnimation);
    binding = nullptr;
}

