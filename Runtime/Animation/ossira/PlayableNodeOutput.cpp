/*
 * Creates, resets, copies and frees a node's output, and mixes the motion records inside it.
 * Mixing goes one of two ways: clear a record, accumulate each weighted input and finish with the
 * total weight, or blend one input at a time over what the output already holds. Both ways, like
 * the plain copy, first turn the two switches and the pose mask into a set of field groups and
 * leave unselected groups alone. The same switches and mask should therefore go to every step of
 * one mix.
 */
#include "Runtime/Animation/ossira/PlayableNodeOutput.h"

#include <algorithm>
#include <new>

#include "Runtime/Animation/ossira/human/HumanPoseOperations.h"

namespace ossira
{
using math::float4;
using math::xform;

namespace node_output_detail
{
struct Groups
{
    bool motion = false;
    bool root = false;
    bool leftFoot = false;
    bool rightFoot = false;
    bool humanoid = false;

    bool Any() const { return motion || root || leftFoot || rightFoot || humanoid; }
};

// Root motion selects the motion group whatever the mask says; the other groups need humanoid. For
// example, humanoid without rootMotion and a mask with only bit 56 gives leftFoot and humanoid,
// but neither motion nor root.
Groups Select(bool rootMotion, bool humanoid, const human::HumanPoseMask& mask)
{
    Groups g;
    if (!rootMotion && !humanoid)
        return g;
    g.motion = rootMotion || (humanoid && mask.Test(0));
    g.root = humanoid && mask.Test(0);
    g.leftFoot = humanoid && mask.Test(56);
    g.rightFoot = humanoid && mask.Test(57);
    g.humanoid = humanoid;
    return g;
}

// Calls f on every transform of the selected groups, paired across records.
template <typename R1, typename R2, typename F> void ForEachTransform(R1& a, R2& b, const Groups& g, F f)
{
    if (g.motion)
    {
        for (int i = 0; i < 4; ++i)
            f(a.motionX[i], b.motionX[i]);
        // The match target is where the motion will be: it blends with it.
        f(a.targetX, b.targetX);
    }
    if (g.root)
        f(a.rootX, b.rootX);
    if (g.leftFoot)
        f(a.leftFootX, b.leftFootX);
    if (g.rightFoot)
        f(a.rightFootX, b.rightFootX);
}

inline float Lerp(float a, float b, float w)
{
    return a + w * (b - a);
}

// Component by component, so a quaternion mixed this way loses unit length and the caller must
// normalize it.
inline float4 Lerp(const float4& a, const float4& b, float w)
{
    return a + (b - a) * w;
}

// Translation and scale keep the defaults of xform; only the rotation is the caller's choice.
// deltaTime is not written here, which is why a reset sets it separately and a clear preserves it.
void FillRecord(MotionBlendRecord& record, const float4& q)
{
    const float4 zero(0.0f, 0.0f, 0.0f, 0.0f);
    xform x;
    x.q = q;
    record.velocity = zero;
    record.angularVelocity = zero;
    for (xform& m : record.motionX)
        m = x;
    record.targetX = x;
    record.motionScalar = 0.0f;
    record.rootX = x;
    record.leftFootX = x;
    record.rightFootX = x;
    record.leftFootSpeeds[0] = record.leftFootSpeeds[1] = 0.0f;
    record.rightFootSpeeds[0] = record.rightFootSpeeds[1] = 0.0f;
    record.pivotScale = 0.0f;
}
} // namespace node_output_detail

void MotionRecordReset(MotionBlendRecord& record)
{
    node_output_detail::FillRecord(record, float4(0.0f, 0.0f, 0.0f, 1.0f));
    record.deltaTime = 0.0f;
}

// Starting point for accumulation: rotations are all zero rather than identity, so that they add
// nothing to the weighted sum. Such a record holds no valid rotation until MotionRecordFinish has
// run.
void MotionRecordClear(MotionBlendRecord& record)
{
    node_output_detail::FillRecord(record, float4(0.0f, 0.0f, 0.0f, 0.0f));
}

// Copies the selected groups only, so the destination keeps its old values elsewhere. deltaTime is
// not copied for any selection.
void MotionRecordCopy(MotionBlendRecord& destination, const MotionBlendRecord& source, bool rootMotion, bool humanoid,
                      const human::HumanPoseMask& mask)
{
    const node_output_detail::Groups g = node_output_detail::Select(rootMotion, humanoid, mask);
    if (g.motion)
    {
        destination.velocity = source.velocity;
        destination.angularVelocity = source.angularVelocity;
        destination.motionScalar = source.motionScalar;
    }
    node_output_detail::ForEachTransform(destination, source, g, [](xform& d, const xform& s) { d = s; });
    if (g.leftFoot)
        std::copy(source.leftFootSpeeds, source.leftFootSpeeds + 2, destination.leftFootSpeeds);
    if (g.rightFoot)
        std::copy(source.rightFootSpeeds, source.rightFootSpeeds + 2, destination.rightFootSpeeds);
    if (g.humanoid)
        destination.pivotScale = source.pivotScale;
}

// Adds one weighted input to a cleared record. Scale is not summed, so the accumulator keeps the
// scale it had.
void MotionRecordAccumulate(MotionBlendRecord& accumulator, const MotionBlendRecord& input, bool rootMotion,
                            bool humanoid, const human::HumanPoseMask& mask, float weight)
{
    const node_output_detail::Groups g = node_output_detail::Select(rootMotion, humanoid, mask);
    if (g.motion)
    {
        accumulator.velocity += input.velocity * weight;
        accumulator.angularVelocity += input.angularVelocity * weight;
        accumulator.motionScalar += input.motionScalar * weight;
    }
    node_output_detail::ForEachTransform(accumulator, input, g,
                                         [weight](xform& a, const xform& in)
                                         {
                                             a.t = a.t + in.t * weight;
                                             // q and -q are the same rotation but would cancel in
                                             // a sum, so each input is aligned with the running
                                             // total first.
                                             a.q = a.q + math::quatAlign(in.q, a.q) * weight;
                                         });
    // A mix moves the feet as fast as its fastest input.
    for (int i = 0; i < 2; ++i)
    {
        if (g.leftFoot)
            accumulator.leftFootSpeeds[i] = std::max(accumulator.leftFootSpeeds[i], input.leftFootSpeeds[i]);
        if (g.rightFoot)
            accumulator.rightFootSpeeds[i] = std::max(accumulator.rightFootSpeeds[i], input.rightFootSpeeds[i]);
    }
    if (g.humanoid)
        accumulator.pivotScale += input.pivotScale * weight;
}

// Closes an accumulation. The two scalars become weighted averages: values 2 and 4, each at weight
// 0.25, sum to 1.5 and give 1.5 / 0.5 = 3. Velocities and translations are not divided, so they
// shrink when the weights sum to less than 1.
void MotionRecordFinish(MotionBlendRecord& accumulator, bool rootMotion, bool humanoid,
                        const human::HumanPoseMask& mask, float totalWeight)
{
    const node_output_detail::Groups g = node_output_detail::Select(rootMotion, humanoid, mask);
    // Weight that no input supplied goes to the identity rotation: a total of 0.25 adds 0.75 to w.
    // With a total of 0 a cleared rotation becomes exactly identity, while a total above 1 adds
    // nothing.
    const float missing = std::clamp(1.0f - totalWeight, 0.0f, 1.0f);
    if (g.motion && totalWeight > 0.0f)
        accumulator.motionScalar /= totalWeight;
    // The helper wants two records; the accumulator stands in for both and the second is ignored.
    node_output_detail::ForEachTransform(accumulator, accumulator, g,
                                         [missing](xform& a, const xform&)
                                         { a.q = math::quatNormalize(a.q + float4(0.0f, 0.0f, 0.0f, missing)); });
    if (g.humanoid && totalWeight > 0.0f)
        accumulator.pivotScale /= totalWeight;
}

// Moves the output towards one input by weight: 2 towards 6 at 0.25 gives 3. Unlike accumulation,
// it mixes scale too and leaves rotations normalized after each call, so no finishing step is
// needed.
void MotionRecordBlend(MotionBlendRecord& output, const MotionBlendRecord& input, bool rootMotion, bool humanoid,
                       const human::HumanPoseMask& mask, float weight)
{
    // Full weight replaces the selected groups outright, foot speeds included; below it the speeds
    // take the larger of both sides, however small the weight.
    if (weight >= 1.0f)
    {
        MotionRecordCopy(output, input, rootMotion, humanoid, mask);
        return;
    }
    const node_output_detail::Groups g = node_output_detail::Select(rootMotion, humanoid, mask);
    if (g.motion)
    {
        output.velocity = node_output_detail::Lerp(output.velocity, input.velocity, weight);
        output.angularVelocity = node_output_detail::Lerp(output.angularVelocity, input.angularVelocity, weight);
        output.motionScalar = node_output_detail::Lerp(output.motionScalar, input.motionScalar, weight);
    }
    node_output_detail::ForEachTransform(output, input, g,
                                         [weight](xform& a, const xform& b)
                                         {
                                             a.t = node_output_detail::Lerp(a.t, b.t, weight);
                                             a.s = node_output_detail::Lerp(a.s, b.s, weight);
                                             a.q = math::quatNormalize(
                                                 node_output_detail::Lerp(a.q, math::quatAlign(b.q, a.q), weight));
                                         });
    for (int i = 0; i < 2; ++i)
    {
        if (g.leftFoot)
            output.leftFootSpeeds[i] = std::max(output.leftFootSpeeds[i], input.leftFootSpeeds[i]);
        if (g.rightFoot)
            output.rightFootSpeeds[i] = std::max(output.rightFootSpeeds[i], input.rightFootSpeeds[i]);
    }
    if (g.humanoid)
        output.pivotScale = node_output_detail::Lerp(output.pivotScale, input.pivotScale, weight);
}

PlayableNodeOutput* NodeOutputCreate(const ValueArrayConstant* constant, bool rootMotion, bool humanoid,
                                     bool noSecondPose, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(PlayableNodeOutput), alignof(PlayableNodeOutput));
    if (memory == nullptr)
        return nullptr;
    PlayableNodeOutput* output = new (memory) PlayableNodeOutput();
    bool complete = true;
    output->values = ValueArrayCreate(constant, allocator);
    output->mask = ValueMaskCreate(constant, allocator);
    complete = output->values != nullptr && output->mask != nullptr;
    if (complete && (rootMotion || humanoid))
    {
        void* record = allocator.Allocate(sizeof(MotionBlendRecord), 16);
        complete = record != nullptr;
        if (complete)
        {
            output->motion = new (record) MotionBlendRecord();
            MotionRecordReset(*output->motion);
        }
    }
    // The test on complete ends the loop at the first failed allocation.
    for (int i = 0; complete && humanoid && i < (noSecondPose ? 1 : 2); ++i)
    {
        void* pose = allocator.Allocate(sizeof(human::HumanPose), 16);
        complete = pose != nullptr;
        if (complete)
            (i == 0 ? output->humanPose : output->secondHumanPose) = new (pose) human::HumanPose();
    }
    if (!complete)
    {
        // Frees whatever was obtained so far; this relies on the members not yet reached being
        // null.
        NodeOutputDestroy(output, allocator);
        return nullptr;
    }
    return output;
}

// Accepts null and partly built outputs. The allocator must be the one used for creation. The
// output itself goes last because the other pointers are read from it, and the records and poses
// are released without running destructors.
void NodeOutputDestroy(PlayableNodeOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    if (output->secondHumanPose != nullptr)
        allocator.Deallocate(output->secondHumanPose);
    if (output->humanPose != nullptr)
        allocator.Deallocate(output->humanPose);
    if (output->motion != nullptr)
        allocator.Deallocate(output->motion);
    if (output->mask != nullptr)
        ValueMaskDestroy(output->mask, allocator);
    if (output->values != nullptr)
        ValueArrayDestroy(output->values, allocator);
    allocator.Deallocate(output);
}

// Values and mask keep their contents. Poses are cleared only for humanoid, but both flags drop in
// either case.
void NodeOutputReset(PlayableNodeOutput* output, bool humanoid)
{
    if (output->motion != nullptr)
        MotionRecordReset(*output->motion);
    if (humanoid)
    {
        if (output->humanPose != nullptr)
            human::HumanPoseClear(*output->humanPose);
        if (output->secondHumanPose != nullptr)
            human::HumanPoseClear(*output->secondHumanPose);
    }
    output->motionFlag = false;
    output->humanFlag = false;
}

// Parts that either side lacks are skipped silently, and the two flags are not copied. The pose
// mask limits the motion record and the poses, not the value array.
void NodeOutputCopy(const PlayableNodeOutput* source, PlayableNodeOutput* destination, bool rootMotion, bool humanoid,
                    const human::HumanPoseMask& mask)
{
    // Mind the argument order: values take the source first, the mask takes the destination first.
    ValueArrayCopy(source->values, destination->values);
    ValueMaskCopy(destination->mask, source->mask);
    if (source->motion != nullptr && destination->motion != nullptr)
        MotionRecordCopy(*destination->motion, *source->motion, rootMotion, humanoid, mask);
    if (!humanoid)
        return;
    if (source->humanPose != nullptr && destination->humanPose != nullptr)
        human::HumanPoseCopyMasked(*destination->humanPose, *source->humanPose, mask);
    if (source->secondHumanPose != nullptr && destination->secondHumanPose != nullptr)
        human::HumanPoseCopyMasked(*destination->secondHumanPose, *source->secondHumanPose, mask);
}
} // namespace ossira
