#pragma once

#include "Runtime/core/Types.h"

class AnimationClip;

namespace ossira
{
struct ValueArrayConstant;
namespace memory
{
class Allocator;
}

// One clip of an animation set: for each value of the set (by kind and the
// set's index of that kind) the offset of the value in the clip's own value
// layout, -1 where the clip does not drive it; Euler rotations also carry
// their rotation order.
struct AnimationSetClip
{
    AnimationClip* m_Clip = nullptr;
    const void* m_PPtrCurveMapping = nullptr;
    SInt16* m_PositionIndex = nullptr;
    SInt16* m_RotationIndex = nullptr;
    SInt16* m_EulerIndex = nullptr;
    UInt16* m_RotationOrder = nullptr;
    SInt16* m_ScaleIndex = nullptr;
    SInt16* m_FloatIndex = nullptr;
    SInt16* m_PPtrIndex = nullptr;
    // Values the clip's evaluation needs: its varying bindings and the
    // curves its slots name.
    UInt32 m_TotalUsedValueCount = 0;
};

// The clips a controller blends, with one value layout for all of them.
struct AnimationSet
{
    UInt32 m_ClipCount = 0;
    AnimationSetClip* m_ClipConstant = nullptr;
    ValueArrayConstant* m_DynamicFullValuesConstant = nullptr;
    SInt32 m_GravityWeightIndex = -1;
    // Some clip has root motion curves.
    UInt8 m_HasRootMotion = 0;
};

// Entries start empty; null when the allocation fails.
AnimationSet* CreateAnimationSet(UInt32 clipCount, memory::Allocator& allocator);
// Frees the entries' maps, the value constant and the set; null does nothing.
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);
} // namespace ossira
