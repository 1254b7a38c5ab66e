#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/Timeline.h"

namespace SkeletalAnimation
{
// A bone's rotation, keyed in degrees relative to its setup rotation.
struct RotateTimeline : CurveTimeline
{
    static constexpr int32_t kEntries = 2;

    int32_t boneIndex = 0;
    System::ArrayOf<float>* frames = nullptr;

    explicit RotateTimeline(int32_t frameCount);

    int32_t get_BoneIndex() { return boneIndex; }
    void set_BoneIndex(int32_t value) { boneIndex = value; }
    System::ArrayOf<float>* get_Frames() { return frames; }
    void set_Frames(System::ArrayOf<float>* value) { frames = value; }
    void SetFrame(int32_t frameIndex, float time, float degrees);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::Rotate, boneIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<RotateTimeline>& c);
};

// A bone's position, keyed as offsets from its setup position; the frame
// layout (time, x, y) of the scale and shear timelines too.
struct TranslateTimeline : CurveTimeline
{
    static constexpr int32_t kEntries = 3;

    int32_t boneIndex = 0;
    System::ArrayOf<float>* frames = nullptr;

    explicit TranslateTimeline(int32_t frameCount);

    int32_t get_BoneIndex() { return boneIndex; }
    void set_BoneIndex(int32_t value) { boneIndex = value; }
    System::ArrayOf<float>* get_Frames() { return frames; }
    void set_Frames(System::ArrayOf<float>* value) { frames = value; }
    void SetFrame(int32_t frameIndex, float time, float x, float y);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::Translate, boneIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<TranslateTimeline>& c);

protected:
    // The keyed pair at time (last frame past the end); false before the
    // first frame.
    bool Sample(float time, float& x, float& y);
};

// A bone's scale, keyed as multipliers of the setup scale.
struct ScaleTimeline : TranslateTimeline
{
    explicit ScaleTimeline(int32_t frameCount) : TranslateTimeline(frameCount) {}

    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::Scale, boneIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<ScaleTimeline>& c);
};

// A bone's shear, keyed in degrees added to the setup shear.
struct ShearTimeline : TranslateTimeline
{
    explicit ShearTimeline(int32_t frameCount) : TranslateTimeline(frameCount) {}

    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::Shear, boneIndex); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<ShearTimeline>& c);
};
} // namespace SkeletalAnimation
