/*
 * Plays back two kinds of keyed data: events, and the order in which slots are drawn. Both
 * timelines keep an array of key times beside an array of values, joined by index, and both count
 * on the times rising. The event side looks at the span from lastTime to time and adds to the
 * caller's list, leaving the skeleton alone. The draw order side looks at time alone and rewrites
 * the skeleton's drawOrder list from its slots list.
 */
#include "plugins/SkeletalAnimation/EventTimeline.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonClip.h"

namespace SkeletalAnimation
{
EventTimeline::EventTimeline(int32_t frameCount)
    : frames(System::ArrayOf<float>::New(frameCount)), events(System::ArrayOf<SkeletonEvent*>::New(frameCount))
{
}

// The key time comes from the event itself and is copied here, so changing the event's time later
// does not move the key. Keys must be set in time order, because ApplyImpl searches them.
void EventTimeline::SetFrame(int32_t frameIndex, SkeletonEvent* skeletonEvent)
{
    ro2ded::NullCheck(skeletonEvent);
    frames->At(frameIndex) = skeletonEvent->time;
    events->At(frameIndex) = skeletonEvent;
}

void EventTimeline::ApplyImpl(Skeleton* skeleton, float lastTime, float time, SkeletonEventList* firedEvents,
                              float alpha, bool setupPose, bool mixingOut)
{
    if (firedEvents == nullptr)
        return;
    int32_t frameCount = frames->get_Length();
    // With keys 0, 0.5 and 0.9, going from 0.8 to 0.1 first fires 0.9 in the nested call, then 0
    // in this one.
    if (lastTime > time)
    {
        // Wrapped around a loop: the rest of the clip first, then from its
        // start.
        ApplyImpl(skeleton, lastTime, 2147483648.0f, firedEvents, alpha, setupPose, mixingOut);
        // Below zero, so that a key at time 0 counts as not yet passed and fires on every loop.
        lastTime = -1.0f;
    }
    else if (lastTime >= frames->At(frameCount - 1))
        return;
    if (time < frames->At(0))
        return;
    int32_t frame;
    if (lastTime < frames->At(0))
        frame = 0;
    else
    {
        frame = SkeletonClip::BinarySearch(frames, lastTime);
        // Every event of one key time fires together.
        float frameTime = frames->At(frame);
        // Steps back to the first of several keys with equal times; otherwise some of them would
        // be skipped.
        while (frame > 0 && frames->At(frame - 1) == frameTime)
            --frame;
    }
    for (; frame < frameCount && time >= frames->At(frame); ++frame)
        firedEvents->Add(events->At(frame));
}

void EventTimeline::DefineClass(ro2ded::ClassBuilder<EventTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "EventTimeline")
        .Implements<Timeline>()
        .Field("frames", &EventTimeline::frames, ro2ded::kFieldPrivate)
        .Field("events", &EventTimeline::events, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("get_Frames", &EventTimeline::get_Frames)
        .Method("set_Frames", &EventTimeline::set_Frames)
        .Method("get_Events", &EventTimeline::get_Events)
        .Method("set_Events", &EventTimeline::set_Events)
        .Method("get_FrameCount", &EventTimeline::get_FrameCount)
        .Method("SetFrame", &EventTimeline::SetFrame)
        .Override(Timeline::PropertyIdSlot, &EventTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &EventTimeline::ApplyImpl);
}

DrawOrderTimeline::DrawOrderTimeline(int32_t frameCount)
    : frames(System::ArrayOf<float>::New(frameCount)),
      drawOrders(System::ArrayOf<System::ArrayOf<int32_t>*>::New(frameCount))
{
}

// A null drawOrder is a valid key and stands for the setup order.
void DrawOrderTimeline::SetFrame(int32_t frameIndex, float time, System::ArrayOf<int32_t>* drawOrder)
{
    frames->At(frameIndex) = time;
    drawOrders->At(frameIndex) = drawOrder;
}

namespace
{
// Overwrites the list in place. The size check comes before the raw writes, so a list that is too
// short raises with nothing changed.
void CopySetupOrder(Skeleton* skeleton)
{
    int32_t n = skeleton->slots->CheckedCount();
    if (n > skeleton->drawOrder->CheckedCount())
        ro2ded::RaiseIndexOutOfRangeException();
    Slot** slots = skeleton->slots->Items->Data();
    Slot** drawOrder = skeleton->drawOrder->Items->Data();
    for (int32_t i = 0; i < n; ++i)
        drawOrder[i] = slots[i];
}
} // namespace

void DrawOrderTimeline::ApplyImpl(Skeleton* skeleton, float, float time, SkeletonEventList*, float, bool setupPose,
                                  bool mixingOut)
{
    if (mixingOut && setupPose)
    {
        CopySetupOrder(skeleton);
        return;
    }
    int32_t frameCount = frames->get_Length();
    // Before the first key the current order stays as it is, unless the caller asks for the setup
    // pose.
    if (time < frames->At(0))
    {
        if (setupPose)
            CopySetupOrder(skeleton);
        return;
    }
    // The search yields the first key after time, so the key in force is one before it: with keys
    // 0, 1 and 2, time 1.5 finds 2 and uses 1.
    int32_t frame = time >= frames->At(frameCount - 1) ? frameCount - 1 : SkeletonClip::BinarySearch(frames, time) - 1;
    System::ArrayOf<int32_t>* order = drawOrders->At(frame);
    ItemArrayList<Slot*>* drawOrder = skeleton->drawOrder;
    ItemArrayList<Slot*>* slots = skeleton->slots;
    if (order == nullptr)
    {
        // Rebuilding by Add also brings the list back to the length of slots.
        drawOrder->Clear(true);
        int32_t n = slots->CheckedCount();
        for (int32_t i = 0; i < n; ++i)
            drawOrder->Add(slots->Items->Data()[i]);
        return;
    }
    int32_t positions = order->get_Length();
    if (positions > drawOrder->CheckedCount())
        ro2ded::RaiseIndexOutOfRangeException();
    Slot** items = drawOrder->Items->Data();
    // Reads from slots, not from the list being written, so earlier writes cannot disturb later
    // ones. An order of 2, 0, 1 draws slot 2 first; positions past the end of the key keep their
    // slot.
    for (int32_t i = 0; i < positions; ++i)
        items[i] = timeline_detail::ListItem(slots, order->Data()[i]);
}

void DrawOrderTimeline::DefineClass(ro2ded::ClassBuilder<DrawOrderTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "DrawOrderTimeline")
        .Implements<Timeline>()
        .Field("frames", &DrawOrderTimeline::frames, ro2ded::kFieldPrivate)
        .Field("drawOrders", &DrawOrderTimeline::drawOrders, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("get_Frames", &DrawOrderTimeline::get_Frames)
        .Method("set_Frames", &DrawOrderTimeline::set_Frames)
        .Method("get_DrawOrders", &DrawOrderTimeline::get_DrawOrders)
        .Method("set_DrawOrders", &DrawOrderTimeline::set_DrawOrders)
        .Method("get_FrameCount", &DrawOrderTimeline::get_FrameCount)
        .Method("SetFrame", &DrawOrderTimeline::SetFrame)
        .Override(Timeline::PropertyIdSlot, &DrawOrderTimeline::PropertyIdImpl)
        .Override(Timeline::ApplySlot, &DrawOrderTimeline::ApplyImpl);
}
} // namespace SkeletalAnimation
