#pragma once

#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/core/Types.h"

namespace ossira
{
// Which clip curve feeds each value of a set (-1: none), one array per kind,
// each as long as that kind's count in the value sets it is used with.
struct ClipValueBinding
{
    // Curves a sample holds; indices at or beyond it count as unbound.
    UInt32 m_CurveCount = 0;
    const SInt16* m_PositionCurves = nullptr;   // x; y and z follow
    const SInt16* m_QuaternionCurves = nullptr; // x; y, z and w follow
    const SInt16* m_EulerCurves = nullptr;      // x; y and z follow, degrees
    const UInt8* m_EulerOrders = nullptr;       // rotation order 0-5 per Euler curve
    const SInt16* m_ScaleCurves = nullptr;
    const SInt16* m_FloatCurves = nullptr;
    const SInt16* m_IntCurves = nullptr;
    // Object references an int curve's value points into: m_ObjectTableSize
    // bytes of 32-bit entries.
    const UInt8* m_ObjectTable = nullptr;
    UInt32 m_ObjectTableSize = 0;
};

// Value indices of one skeleton node; -1 for none.
struct SkeletonNodeBinding
{
    SInt32 m_Position = -1;
    SInt32 m_Quaternion = -1;
    SInt32 m_Scale = -1;
};

// Euler angles in degrees to a quaternion in one of the six rotation orders.
math::float4 EulerToQuaternion(const math::float4& degrees, UInt32 order);

// Scatters one clip sample into output; mask entries are 1 for values taken
// from the clip and unboundMask for the others, which get their default.
void ValueArrayFromClipSample(const ValueArray* defaults, const float* sample, const ClipValueBinding& binding,
                              UInt32 objectStride, ValueArray* output, ValueMask* outputMask, UInt8 unboundMask);
// Start, stop and reference values of the bound values that mask selects.
void ValueArrayFromClipDelta(const ClipMuscleConstant* constant, const ClipValueBinding& binding, const ValueMask* mask,
                             ValueArray* start, ValueArray* stop, ValueArray* reference);

void SkeletonPoseToValues(UInt32 nodeCount, const math::xform* pose, const SkeletonNodeBinding* bindings,
                          ValueArray* output);
// The chain from node up to (not including) stopNode, ancestors first;
// nodeToBinding maps a node to its entry of bindings (-1: none).
void SkeletonChainToValues(const Skeleton* skeleton, const SkeletonPose* pose, const SkeletonNodeBinding* bindings,
                           const SInt32* nodeToBinding, ValueArray* output, SInt32 node, SInt32 stopNode);
void SkeletonChainFromValues(const Skeleton* skeleton, const SkeletonPose* defaultPose, const ValueArray* input,
                             const SkeletonNodeBinding* bindings, const SInt32* nodeToBinding, SkeletonPose* output,
                             SInt32 node, SInt32 stopNode);
} // namespace ossira
