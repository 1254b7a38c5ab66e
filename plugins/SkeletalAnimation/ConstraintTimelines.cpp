/*
 * Samples keyed constraint values at a given time and blends them into the skeleton's IK,
 * transform and path constraints. Each ApplyImpl finds its constraint by index, pairs pointers to
 * the driven fields with their setup values and hands both to ApplyToFields, which calls Sample
 * and then mixes by alpha. Frames lie in one flat float array, time first, written by SetFrame and
 * expected in ascending time. The IK timeline also carries a bend sign, which is stepped instead
 * of blended.
 */
#include "plugins/SkeletalAnimation/ConstraintTimelines.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
using timeline_detail::ListItem;

template <int32_t Entries> bool ConstraintTimelineBase<Entries>::Sample(float time, float* values, int32_t& previous)
{
    // n counts floats, not frames: four frames of 3 entries give 12, and the last frame starts at
    // 9. At least one frame is required, since its time is read without a length test.
    int32_t n = frames->get_Length();
    if (time < frames->At(0))
        return false;
    // Handling a time equal to the last key here leaves only times with a frame on either side for
    // the span search below.
    if (time >= frames->At(n - Entries))
    {
        previous = n - Entries;
        // v starts at 1 to skip the frame's time, so the first keyed value lands in values[0].
        for (int32_t v = 1; v < Entries; ++v)
            values[v - 1] = frames->At(n - Entries + v);
        return true;
    }
    timeline_detail::FrameSpan span = timeline_detail::FindFrameSpan(this, frames, time, Entries);
    // The span names the later frame, so the earlier one starts Entries floats before it. With
    // frames {0, 10, 1, 30}, 2 entries and span.frame 2, previous is 0; at percent 0.5 the value
    // is 10 + (30 - 10) * 0.5 = 20.
    previous = span.frame - Entries;
    for (int32_t v = 1; v < Entries; ++v)
    {
        float value = frames->At(previous + v);
        values[v - 1] = value + (frames->At(span.frame + v) - value) * span.percent;
    }
    return true;
}

template <int32_t Entries>
template <int32_t Count>
bool ConstraintTimelineBase<Entries>::ApplyToFields(float time, float alpha, bool setupPose,
                                                    float* const (&fields)[Count], const float (&setups)[Count],
                                                    int32_t& previous)
{
    // There may be fewer fields than keyed values: the IK timeline passes one field for its two
    // values and reads the bend sign itself through previous.
    static_assert(Count <= Entries - 1, "a field per keyed value at most");
    float values[Entries - 1];
    if (!Sample(time, values, previous))
    {
        // Before the first key alpha plays no part: the setup values are written in full, or the
        // fields stay as they are.
        if (setupPose)
        {
            for (int32_t v = 0; v < Count; ++v)
                *fields[v] = setups[v];
        }
        return false;
    }
    for (int32_t v = 0; v < Count; ++v)
    {
        // With setup 1, keyed value 0.2 and alpha 0.5, setupPose gives 1 + (0.2 - 1) * 0.5 = 0.6.
        // Without it the field's present value is the base, so 0.4 becomes 0.3 and the result
        // depends on what was applied earlier.
        float base = setupPose ? setups[v] : *fields[v];
        *fields[v] = base + (values[v] - base) * alpha;
    }
    return true;
}

// Sample is defined in this file, so the frame sizes used by the header are instantiated here; a
// new size needs its own line. ApplyToFields is a member template and is instantiated by the calls
// below instead.
template struct ConstraintTimelineBase<2>;
template struct ConstraintTimelineBase<3>;
template struct ConstraintTimelineBase<5>;

namespace
{
// Registers the fields and accessors of the template base on each concrete timeline, because the
// registered parent is CurveTimeline and the template itself is not registered.
template <typename T> void DefineConstraintTimeline(ro2ded::ClassBuilder<T>& c, const char* name)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, name)
        .template Parent<CurveTimeline>()
        .Field("constraintIndex", &T::constraintIndex, ro2ded::kFieldPrivate)
        .Field("frames", &T::frames, ro2ded::kFieldPrivate)
        .template Constructor<int32_t>()
        .Method("get_ConstraintIndex", &T::get_ConstraintIndex)
        .Method("set_ConstraintIndex", &T::set_ConstraintIndex)
        .Method("get_Frames", &T::get_Frames)
        .Method("set_Frames", &T::set_Frames)
        .Override(Timeline::PropertyIdSlot, &T::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &T::ApplyImpl);
}
} // namespace

void IkConstraintTimeline::SetFrame(int32_t frameIndex, float time, float weight, int32_t bendSign)
{
    // The sign shares the float array with time and weight; ApplyImpl casts it back to an integer.
    WriteFrame(frameIndex, {time, weight, static_cast<float>(bendSign)});
}

void IkConstraintTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                     bool setupPose, bool mixingOut)
{
    IkConstraint* constraint = ListItem(skeleton->ikConstraints, constraintIndex);
    IkConstraintData* data = constraint->data;
    float* fields[] = {&constraint->weight};
    const float setups[] = {data->weight};
    int32_t previous = 0;
    // A false result means time lies before the first key and previous was not set, so the bend
    // sign must not be read from frames.
    if (!ApplyToFields(time, alpha, setupPose, fields, setups, previous))
    {
        if (setupPose)
            constraint->bendSign = data->bendSign;
        return;
    }
    // The bend sign steps: it is the earlier frame's until the next key.
    int32_t bendSign = static_cast<int32_t>(frames->At(previous + 2));
    // A sign cannot be faded by alpha. While mixing out, the keyed sign is therefore not used:
    // setupPose restores the setup sign, and otherwise the constraint keeps the one it has.
    if (setupPose)
        constraint->bendSign = mixingOut ? data->bendSign : bendSign;
    else if (!mixingOut)
        constraint->bendSign = bendSign;
}

void IkConstraintTimeline::DefineClass(ro2ded::ClassBuilder<IkConstraintTimeline>& c)
{
    DefineConstraintTimeline(c, "IkConstraintTimeline");
    c.Method("SetFrame", &IkConstraintTimeline::SetFrame);
}

void TransformConstraintTimeline::SetFrame(int32_t frameIndex, float time, float rotate, float translate, float scale,
                                           float shear)
{
    WriteFrame(frameIndex, {time, rotate, translate, scale, shear});
}

void TransformConstraintTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                            bool setupPose, bool)
{
    TransformConstraint* constraint = ListItem(skeleton->transformConstraints, constraintIndex);
    TransformConstraintData* data = constraint->data;
    // The order of fields and setups has to match the order SetFrame writes: rotate, translate,
    // scale, shear. Swapping two entries would blend one weight towards another's keys.
    float* fields[] = {&constraint->rotateWeight, &constraint->translateWeight, &constraint->scaleWeight,
                       &constraint->shearWeight};
    const float setups[] = {data->rotateWeight, data->translateWeight, data->scaleWeight, data->shearWeight};
    int32_t previous = 0;
    // The result and previous are not needed here, as this timeline has no stepped value.
    ApplyToFields(time, alpha, setupPose, fields, setups, previous);
}

void TransformConstraintTimeline::DefineClass(ro2ded::ClassBuilder<TransformConstraintTimeline>& c)
{
    DefineConstraintTimeline(c, "TransformConstraintTimeline");
    c.Method("SetFrame", &TransformConstraintTimeline::SetFrame);
}

void PathConstraintPositionTimeline::SetFrame(int32_t frameIndex, float time, float value)
{
    WriteFrame(frameIndex, {time, value});
}

void PathConstraintPositionTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                               bool setupPose, bool)
{
    PathConstraint* constraint = ListItem(skeleton->pathConstraints, constraintIndex);
    float* fields[] = {&constraint->position};
    const float setups[] = {constraint->data->position};
    int32_t previous = 0;
    // Position is blended like a weight; before the first key it returns to the setup position
    // only with setupPose.
    ApplyToFields(time, alpha, setupPose, fields, setups, previous);
}

void PathConstraintPositionTimeline::DefineClass(ro2ded::ClassBuilder<PathConstraintPositionTimeline>& c)
{
    DefineConstraintTimeline(c, "PathConstraintPositionTimeline");
    c.Method("SetFrame", &PathConstraintPositionTimeline::SetFrame);
}

void PathConstraintSpacingTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                              bool setupPose, bool)
{
    PathConstraint* constraint = ListItem(skeleton->pathConstraints, constraintIndex);
    float* fields[] = {&constraint->spacing};
    const float setups[] = {constraint->data->spacing};
    int32_t previous = 0;
    ApplyToFields(time, alpha, setupPose, fields, setups, previous);
}

void PathConstraintSpacingTimeline::DefineClass(ro2ded::ClassBuilder<PathConstraintSpacingTimeline>& c)
{
    // Only the two overrides differ from the position timeline. The fields, accessors and SetFrame
    // are registered on the parent.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PathConstraintSpacingTimeline")
        .Parent<PathConstraintPositionTimeline>()
        .Constructor<int32_t>()
        .Override(Timeline::PropertyIdSlot, &PathConstraintSpacingTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &PathConstraintSpacingTimeline::ApplyImpl);
}

void PathConstraintMixTimeline::SetFrame(int32_t frameIndex, float time, float rotateWeight, float translateWeight)
{
    WriteFrame(frameIndex, {time, rotateWeight, translateWeight});
}

void PathConstraintMixTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                          bool setupPose, bool)
{
    PathConstraint* constraint = ListItem(skeleton->pathConstraints, constraintIndex);
    // Same order as the values in SetFrame: rotate, then translate.
    float* fields[] = {&constraint->rotateWeight, &constraint->translateWeight};
    const float setups[] = {constraint->data->rotateWeight, constraint->data->translateWeight};
    int32_t previous = 0;
    ApplyToFields(time, alpha, setupPose, fields, setups, previous);
}

void PathConstraintMixTimeline::DefineClass(ro2ded::ClassBuilder<PathConstraintMixTimeline>& c)
{
    DefineConstraintTimeline(c, "PathConstraintMixTimeline");
    c.Method("SetFrame", &PathConstraintMixTimeline::SetFrame);
}
} // namespace SkeletalAnimation
