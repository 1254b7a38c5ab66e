#pragma once

#include <cstdint>
#include <initializer_list>

#include "plugins/SkeletalAnimation/Timeline.h"

namespace SkeletalAnimation
{
// The keyed frames of a constraint timeline: an index into one of the
// skeleton's constraint lists and entries floats per frame (time first).
template <int32_t Entries> struct ConstraintTimelineBase : CurveTimeline
{
    static constexpr int32_t kEntries = Entries;

    int32_t constraintIndex = 0;
    System::ArrayOf<float>* frames = nullptr;

    explicit ConstraintTimelineBase(int32_t frameCount)
        : CurveTimeline(frameCount), frames(System::ArrayOf<float>::New(frameCount * Entries))
    {
    }

    int32_t get_ConstraintIndex() { return constraintIndex; }
    void set_ConstraintIndex(int32_t value) { constraintIndex = value; }
    System::ArrayOf<float>* get_Frames() { return frames; }
    void set_Frames(System::ArrayOf<float>* value) { frames = value; }

protected:
    // The time and values of one frame.
    void WriteFrame(int32_t frameIndex, std::initializer_list<float> values)
    {
        int32_t i = frameIndex * Entries;
        for (float value : values)
            frames->At(i++) = value;
    }
    // The keyed values (Entries - 1 of them) at time, the last frame's past
    // the end; false before the first frame. previous is where the frame
    // before time starts.
    bool Sample(float time, float* values, int32_t& previous);
    // Samples at time and writes the first count keyed values into their
    // fields: before the first frame the setup values (only with
    // setupPose), else the keyed values blended from the setup or the
    // current values.
    template <int32_t Count>
    bool ApplyToFields(float time, float alpha, bool setupPose, float* const (&fields)[Count],
                       const float (&setups)[Count], int32_t& previous);
};

// An IK constraint's weight (blended) and bend sign (stepped).
struct IkConstraintTimeline : ConstraintTimelineBase<3>
{
    explicit IkConstraintTimeline(int32_t frameCount) : ConstraintTimelineBase(frameCount) {}

    void SetFrame(int32_t frameIndex, float time, float weight, int32_t bendSign);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::IkConstraint, constraintIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<IkConstraintTimeline>& c);
};

// A transform constraint's four weights.
struct TransformConstraintTimeline : ConstraintTimelineBase<5>
{
    explicit TransformConstraintTimeline(int32_t frameCount) : ConstraintTimelineBase(frameCount) {}

    void SetFrame(int32_t frameIndex, float time, float rotate, float translate, float scale, float shear);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::TransformConstraint, constraintIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<TransformConstraintTimeline>& c);
};

// A path constraint's position along its path.
struct PathConstraintPositionTimeline : ConstraintTimelineBase<2>
{
    explicit PathConstraintPositionTimeline(int32_t frameCount) : ConstraintTimelineBase(frameCount) {}

    void SetFrame(int32_t frameIndex, float time, float value);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::PathConstraintPosition, constraintIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<PathConstraintPositionTimeline>& c);
};

// A path constraint's spacing: the position timeline's frames, another
// property.
struct PathConstraintSpacingTimeline : PathConstraintPositionTimeline
{
    explicit PathConstraintSpacingTimeline(int32_t frameCount) : PathConstraintPositionTimeline(frameCount) {}

    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::PathConstraintSpacing, constraintIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<PathConstraintSpacingTimeline>& c);
};

// A path constraint's rotate and translate weights.
struct PathConstraintMixTimeline : ConstraintTimelineBase<3>
{
    explicit PathConstraintMixTimeline(int32_t frameCount) : ConstraintTimelineBase(frameCount) {}

    void SetFrame(int32_t frameIndex, float time, float rotateWeight, float translateWeight);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::PathConstraintMix, constraintIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<PathConstraintMixTimeline>& c);
};
} // namespace SkeletalAnimation
