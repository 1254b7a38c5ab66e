#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/Timeline.h"

namespace SkeletalAnimation
{
// One named animation of a skeleton: timelines applied in list order over
// a duration in seconds.
struct SkeletonClip : System::Object
{
    ItemArrayList<Timeline*>* timelines = nullptr;
    float duration = 0.0f;
    System::String* name = nullptr;

    SkeletonClip(System::String* name, ItemArrayList<Timeline*>* timelines, float duration);

    ItemArrayList<Timeline*>* get_Timelines() { return timelines; }
    void set_Timelines(ItemArrayList<Timeline*>* value) { timelines = value; }
    float get_Duration() { return duration; }
    void set_Duration(float value) { duration = value; }
    System::String* get_Name() { return name; }

    // With loop (and a duration) both times wrap into the clip; a lastTime
    // of 0 or below (never applied) stays as it is.
    void Apply(Skeleton* skeleton, float lastTime, float time, bool loop, SkeletonEventList* firedEvents, float alpha,
               bool setupPose, bool mixingOut);

    // The index of the first record (of step floats) whose first float is
    // above target, searching records 1..n-1; callers search only inside
    // the keyed span.
    static int32_t BinarySearch(System::ArrayOf<float>* values, float target, int32_t step);
    static int32_t BinarySearch(System::ArrayOf<float>* values, float target)
    {
        return BinarySearch(values, target, 1);
    }
    static int32_t LinearSearch(System::ArrayOf<float>* values, float target, int32_t step);

    System::String* ToStringImpl() { return name; }

    static void DefineClass(ro2ded::ClassBuilder<SkeletonClip>& c);
};
} // namespace SkeletalAnimation
