#include "plugins/SkeletalAnimation/ConstraintTimelines.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
using timeline_detail::ListItem;

template <int32_t Entries> bool ConstraintTimelineBase<Entries>::Sample(float time, float* values, int32_t& previous)
{
    int32_t n = frames->get_Length();
    if (time < frames->At(0))
        return false;
    if (time >= frames->At(n - Entries))
    {
        previous = n - Entries;
        for (int32_t v = 1; v < Entries; ++v)
            values[v - 1] = frames->At(n - Entries + v);
        return true;
    }
    timeline_detail::FrameSpan span = timeline_detail::FindFrameSpan(this, frames, time, Entries);
    previous = span.frame - Entries;
    for (int32_t v = 1; v < Entries; ++v)
    {
        float value = frames->At(previous + v);
        values[v - 1] = value + (frames->At(span.frame + v) - value) * span.percent;
    }
    return true;
}

template struct ConstraintTimelineBase<2>;
template struct ConstraintTimelineBase<3>;
template struct ConstraintTimelineBase<5>;

namespace
{
// setup + (value - setup) x alpha, or current + (value - current) x alpha.
inline float Blend(float current, float setup, float value, float alpha, bool setupPose)
{
    return setupPose ? setup + (value - setup) * alpha : current + (value - current) * alpha;
}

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
    frameIndex *= kEntries;
    frames->At(frameIndex) = time;
    frames->At(frameIndex + 1) = weight;
    frames->At(frameIndex + 2) = static_cast<float>(bendSign);
}

void IkConstraintTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                     bool setupPose, bool mixingOut)
{
    IkConstraint* constraint = ListItem(skeleton->ikConstraints, constraintIndex);
    IkConstraintData* data = constraint->data;
    float values[2];
    int32_t previous = 0;
    if (!Sample(time, values, previous))
    {
        if (setupPose)
        {
            constraint->weight = data->weight;
            constraint->bendSign = data->bendSign;
        }
        return;
    }
    // The bend sign steps: it is the earlier frame's until the next key.
    int32_t bendSign = static_cast<int32_t>(frames->At(previous + 2));
    constraint->weight = Blend(constraint->weight, data->weight, values[0], alpha, setupPose);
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
    frameIndex *= kEntries;
    frames->At(frameIndex) = time;
    frames->At(frameIndex + 1) = rotate;
    frames->At(frameIndex + 2) = translate;
    frames->At(frameIndex + 3) = scale;
    frames->At(frameIndex + 4) = shear;
}

void TransformConstraintTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                            bool setupPose, bool)
{
    TransformConstraint* constraint = ListItem(skeleton->transformConstraints, constraintIndex);
    TransformConstraintData* data = constraint->data;
    float values[4];
    int32_t previous = 0;
    if (!Sample(time, values, previous))
    {
        if (setupPose)
        {
            constraint->rotateWeight = data->rotateWeight;
            constraint->translateWeight = data->translateWeight;
            constraint->scaleWeight = data->scaleWeight;
            constraint->shearWeight = data->shearWeight;
        }
        return;
    }
    constraint->rotateWeight = Blend(constraint->rotateWeight, data->rotateWeight, values[0], alpha, setupPose);
    constraint->translateWeight =
        Blend(constraint->translateWeight, data->translateWeight, values[1], alpha, setupPose);
    constraint->scaleWeight = Blend(constraint->scaleWeight, data->scaleWeight, values[2], alpha, setupPose);
    constraint->shearWeight = Blend(constraint->shearWeight, data->shearWeight, values[3], alpha, setupPose);
}

void TransformConstraintTimeline::DefineClass(ro2ded::ClassBuilder<TransformConstraintTimeline>& c)
{
    DefineConstraintTimeline(c, "TransformConstraintTimeline");
    c.Method("SetFrame", &TransformConstraintTimeline::SetFrame);
}

void PathConstraintPositionTimeline::SetFrame(int32_t frameIndex, float time, float value)
{
    frameIndex *= kEntries;
    frames->At(frameIndex) = time;
    frames->At(frameIndex + 1) = value;
}

void PathConstraintPositionTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                               bool setupPose, bool)
{
    PathConstraint* constraint = ListItem(skeleton->pathConstraints, constraintIndex);
    float value;
    int32_t previous = 0;
    if (!Sample(time, &value, previous))
    {
        if (setupPose)
            constraint->position = constraint->data->position;
        return;
    }
    constraint->position = Blend(constraint->position, constraint->data->position, value, alpha, setupPose);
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
    float value;
    int32_t previous = 0;
    if (!Sample(time, &value, previous))
    {
        if (setupPose)
            constraint->spacing = constraint->data->spacing;
        return;
    }
    constraint->spacing = Blend(constraint->spacing, constraint->data->spacing, value, alpha, setupPose);
}

void PathConstraintSpacingTimeline::DefineClass(ro2ded::ClassBuilder<PathConstraintSpacingTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "PathConstraintSpacingTimeline")
        .Parent<PathConstraintPositionTimeline>()
        .Constructor<int32_t>()
        .Override(Timeline::PropertyIdSlot, &PathConstraintSpacingTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &PathConstraintSpacingTimeline::ApplyImpl);
}

void PathConstraintMixTimeline::SetFrame(int32_t frameIndex, float time, float rotateWeight, float translateWeight)
{
    frameIndex *= kEntries;
    frames->At(frameIndex) = time;
    frames->At(frameIndex + 1) = rotateWeight;
    frames->At(frameIndex + 2) = translateWeight;
}

void PathConstraintMixTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float alpha,
                                          bool setupPose, bool)
{
    PathConstraint* constraint = ListItem(skeleton->pathConstraints, constraintIndex);
    PathConstraintData* data = constraint->data;
    float values[2];
    int32_t previous = 0;
    if (!Sample(time, values, previous))
    {
        if (setupPose)
        {
            constraint->rotateWeight = data->rotateWeight;
            constraint->translateWeight = data->translateWeight;
        }
        return;
    }
    constraint->rotateWeight = Blend(constraint->rotateWeight, data->rotateWeight, values[0], alpha, setupPose);
    constraint->translateWeight =
        Blend(constraint->translateWeight, data->translateWeight, values[1], alpha, setupPose);
}

void PathConstraintMixTimeline::DefineClass(ro2ded::ClassBuilder<PathConstraintMixTimeline>& c)
{
    DefineConstraintTimeline(c, "PathConstraintMixTimeline");
    c.Method("SetFrame", &PathConstraintMixTimeline::SetFrame);
}
} // namespace SkeletalAnimation
