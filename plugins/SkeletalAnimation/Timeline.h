#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"

namespace SkeletalAnimation
{
struct Skeleton;
struct SkeletonEvent;

typedef ItemArrayList<SkeletonEvent*> SkeletonEventList;

// The timeline kinds; a property id is (kind << 24) + the target's index.
enum class TimelineKind : int32_t
{
    Rotate = 0,
    Translate = 1,
    Scale = 2,
    Shear = 3,
    Attachment = 4,
    Color = 5,
    Deform = 6,
    Event = 7,
    DrawOrder = 8,
    IkConstraint = 9,
    TransformConstraint = 10,
    PathConstraintPosition = 11,
    PathConstraintSpacing = 12,
    PathConstraintMix = 13,
};

constexpr int32_t PropertyIdOf(TimelineKind kind, int32_t index)
{
    return (static_cast<int32_t>(kind) << 24) + index;
}

// One keyed property group of one target, written into a skeleton at a clip
// time and blended by alpha.
struct Timeline : System::Object
{
    static inline ro2ded::VirtualSlot<void(Skeleton*, float, float, SkeletonEventList*, float, bool, bool)> ApplySlot;
    static inline ro2ded::VirtualSlot<int32_t()> PropertyIdSlot;

    void Apply(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
               bool setupPose, bool mixingOut)
    {
        ApplySlot(this, skeleton, lastTime, time, firedEvents, alpha, setupPose, mixingOut);
    }
    int32_t get_PropertyId() { return PropertyIdSlot(this); }

    static void DefineClass(ro2ded::ClassBuilder<Timeline>& c);
};

// The base of the keyed kinds with an interpolation curve between each pair
// of neighbouring frames: 19 floats per curve, a type then nine Bezier
// sample points.
struct CurveTimeline : Timeline
{
    static constexpr int32_t kLinear = 0, kStepped = 1, kBezier = 2;
    static constexpr int32_t kBezierSize = 19;

    System::ArrayOf<float>* curves = nullptr;

    explicit CurveTimeline(int32_t frameCount);

    int32_t get_FrameCount() { return curves->get_Length() / kBezierSize + 1; }
    void SetLinear(int32_t frameIndex) { curves->At(frameIndex * kBezierSize) = kLinear; }
    void SetStepped(int32_t frameIndex) { curves->At(frameIndex * kBezierSize) = kStepped; }
    float GetCurveType(int32_t frameIndex) { return curves->At(frameIndex * kBezierSize); }
    void SetCurve(int32_t frameIndex, float cx1, float cy1, float cx2, float cy2);
    float GetCurvePercent(int32_t frameIndex, float percent);

    static void DefineClass(ro2ded::ClassBuilder<CurveTimeline>& c);
};

namespace timeline_detail
{
// An item of a skeleton list by an index that came from data: outside the
// list's count is the platform's index error.
template <typename T> inline T ListItem(ItemArrayList<T>* list, int32_t index)
{
    if (static_cast<uint32_t>(index) >= static_cast<uint32_t>(list->CheckedCount()))
        ro2ded::RaiseIndexOutOfRangeException();
    return list->Items->Data()[index];
}

// The frame before time's frame and the curve fraction between them, for
// frames of entries floats each (time first).
struct FrameSpan
{
    int32_t frame;
    float percent;
};
FrameSpan FindFrameSpan(CurveTimeline* timeline, System::ArrayOf<float>* frames, float time, int32_t entries);

// The angle brought into about (-180, 180]: the truncation runs in double
// precision, as the stored keys were made.
inline float WrapDegrees(float degrees)
{
    float turns = degrees / 360.0f;
    int32_t k = static_cast<int32_t>(16384.499999999996 - static_cast<double>(turns));
    return degrees - static_cast<float>((16384 - k) * 360);
}

// The platform's sign of a float: NaN is an arithmetic error.
int32_t Sign(float value);
} // namespace timeline_detail
} // namespace SkeletalAnimation
