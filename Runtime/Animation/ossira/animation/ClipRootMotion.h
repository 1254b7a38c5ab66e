#pragma once

#include "Runtime/Animation/ossira/PlayableNodeOutput.h"
#include "Runtime/Animation/ossira/animation/ClipMuscle.h"
#include "Runtime/Animation/ossira/math/float4.h"

namespace ossira
{
// x applied n times (the identity for n <= 0); x's scale is ignored.
math::xform XFormPower(const math::xform& x, SInt32 n);
// x moved by n whole cycles of the motion from start to stop.
math::xform XFormAddCycles(const math::xform& x, const math::xform& start, const math::xform& stop, SInt32 n,
                           float speed);
void MotionRecordSetVelocities(MotionBlendRecord& record, const math::xform& delta);
void MotionRecordSetAngularVelocity(MotionBlendRecord& record, const math::float4& deltaRotation);

// The frame's root motion between the previous and the current sample of a
// clip, written into record.
void EvaluateClipRootMotion(const ClipMuscleConstant* constant, const ClipMuscleInput* input,
                            const float* previousValues, const float* currentValues, MotionBlendRecord& record,
                            bool humanoid);
} // namespace ossira
