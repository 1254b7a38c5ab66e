#pragma once

#include <cstdint>

#include "plugins/SkeletalAnimation/SkeletonEvent.h"
#include "plugins/SkeletalAnimation/Timeline.h"

namespace SkeletalAnimation
{
// Fires the events whose key times were passed since the last application;
// never blends.
struct EventTimeline : Timeline
{
    System::ArrayOf<float>* frames = nullptr;
    System::ArrayOf<SkeletonEvent*>* events = nullptr;

    explicit EventTimeline(int32_t frameCount);

    System::ArrayOf<float>* get_Frames() { return frames; }
    void set_Frames(System::ArrayOf<float>* value) { frames = value; }
    System::ArrayOf<SkeletonEvent*>* get_Events() { return events; }
    void set_Events(System::ArrayOf<SkeletonEvent*>* value) { events = value; }
    int32_t get_FrameCount() { return frames->get_Length(); }
    void SetFrame(int32_t frameIndex, SkeletonEvent* skeletonEvent);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::Event, 0); }
    // Keys after lastTime up to and including time; a wrapped loop fires the
    // rest of the clip first.
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<EventTimeline>& c);
};

// Reorders the skeleton's draw order at key times: each key lists setup
// slot indices by draw position, null meaning the setup order.
struct DrawOrderTimeline : Timeline
{
    System::ArrayOf<float>* frames = nullptr;
    System::ArrayOf<System::ArrayOf<int32_t>*>* drawOrders = nullptr;

    explicit DrawOrderTimeline(int32_t frameCount);

    System::ArrayOf<float>* get_Frames() { return frames; }
    void set_Frames(System::ArrayOf<float>* value) { frames = value; }
    System::ArrayOf<System::ArrayOf<int32_t>*>* get_DrawOrders() { return drawOrders; }
    void set_DrawOrders(System::ArrayOf<System::ArrayOf<int32_t>*>* value) { drawOrders = value; }
    int32_t get_FrameCount() { return frames->get_Length(); }
    void SetFrame(int32_t frameIndex, float time, System::ArrayOf<int32_t>* drawOrder);
    int32_t PropertyIdImpl() { return PropertyIdOf(TimelineKind::DrawOrder, 0); }
    void ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents, float alpha,
                   bool setupPose, bool mixingOut);

    static void DefineClass(ro2ded::ClassBuilder<DrawOrderTimeline>& c);
};
} // namespace SkeletalAnimation
