#pragma once

#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/human/Human.h"

namespace ossira
{
// Root motion and humanoid root and feet carried through a blend.
struct MotionBlendRecord
{
    // Motion group.
    math::float4 velocity;
    math::float4 angularVelocity;
    // 0 root relative to motion now, 1 motion now, 2 at clip start, 3 at clip stop.
    math::xform motionX[4];
    float motionScalar;
    // Root group.
    math::xform rootX;
    // Feet groups.
    math::xform leftFootX;
    float leftFootSpeeds[2];
    math::xform rightFootX;
    float rightFootSpeeds[2];
    // Humanoid group.
    float pivotScale;
    // The step the velocities refer to; never blended.
    float deltaTime;
    // How much gravity the clip leaves to the character; set by the clip.
    float gravityWeight;
    // A match target's transform, relative to motionX[0]; set by the clip.
    math::xform targetX;
};

struct PlayableNodeOutput
{
    ValueArray* values = nullptr;
    ValueMask* mask = nullptr;
    MotionBlendRecord* motion = nullptr;
    bool motionFlag = false;
    human::HumanPose* humanPose = nullptr;
    human::HumanPose* secondHumanPose = nullptr;
    bool humanFlag = false;
};

PlayableNodeOutput* NodeOutputCreate(const ValueArrayConstant* constant, bool rootMotion, bool humanoid,
                                     bool noSecondPose, memory::Allocator& allocator);
void NodeOutputDestroy(PlayableNodeOutput* output, memory::Allocator& allocator);
void NodeOutputReset(PlayableNodeOutput* output, bool humanoid);
void NodeOutputCopy(const PlayableNodeOutput* source, PlayableNodeOutput* destination, bool rootMotion, bool humanoid,
                    const human::HumanPoseMask& mask);

void MotionRecordReset(MotionBlendRecord& record);
void MotionRecordClear(MotionBlendRecord& record);
void MotionRecordCopy(MotionBlendRecord& destination, const MotionBlendRecord& source, bool rootMotion, bool humanoid,
                      const human::HumanPoseMask& mask);
void MotionRecordAccumulate(MotionBlendRecord& accumulator, const MotionBlendRecord& input, bool rootMotion,
                            bool humanoid, const human::HumanPoseMask& mask, float weight);
void MotionRecordFinish(MotionBlendRecord& accumulator, bool rootMotion, bool humanoid,
                        const human::HumanPoseMask& mask, float totalWeight);
void MotionRecordBlend(MotionBlendRecord& output, const MotionBlendRecord& input, bool rootMotion, bool humanoid,
                       const human::HumanPoseMask& mask, float weight);
} // namespace ossira
