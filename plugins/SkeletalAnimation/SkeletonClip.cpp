/*
 * Plays one animation by passing playback times to its timelines in turn, and supplies the
 * searches that find a key in a packed float array. Apply brings the times into the clip's span,
 * then hands every timeline the same skeleton, event list and blend settings. Both searches are
 * static and use no clip state; they compare only the first float of each record of step floats.
 */
#include "plugins/SkeletalAnimation/SkeletonClip.h"

#include <cmath>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"

namespace SkeletalAnimation
{
// Both arguments are checked before a field is set. The list is kept by pointer, so later changes
// to it show up in the clip.
SkeletonClip::SkeletonClip(System::String* name_, ItemArrayList<Timeline*>* timelines_, float duration_)
{
    if (name_ == nullptr)
        ro2ded::RaiseArgumentNullException("name");
    if (timelines_ == nullptr)
        ro2ded::RaiseArgumentNullException("timelines");
    name = name_;
    timelines = timelines_;
    duration = duration_;
}

void SkeletonClip::Apply(Skeleton* skeleton, float lastTime, float time, bool loop, SkeletonEventList* firedEvents,
                         float alpha, bool setupPose, bool mixingOut)
{
    if (skeleton == nullptr)
        ro2ded::RaiseArgumentNullException("skeleton");
    // A zero duration has to skip the wrap, since fmod by zero gives NaN. With duration 2,
    // lastTime 1.5 and time 2.5, the timelines get 1.5 and 0.5, so after a loop lastTime can be
    // above time.
    if (loop && duration != 0.0f)
    {
        time = std::fmod(time, duration);
        if (lastTime > 0.0f)
            lastTime = std::fmod(lastTime, duration);
    }
    int32_t n = timelines->CheckedCount();
    Timeline** items = timelines->Items->Data();
    for (int32_t i = 0; i < n; ++i)
        items[i]->Apply(skeleton, lastTime, time, firedEvents, alpha, setupPose, mixingOut);
}

// Needs at least two records. With step 2 and record times 0, 1, 2, 3, target 1.5 starts with high
// 2, ends with low and high at 1 and returns 4, the start of the record at time 2. A target past
// the last time still returns the last record.
int32_t SkeletonClip::BinarySearch(System::ArrayOf<float>* values, float target, int32_t step)
{
    int32_t low = 0;
    int32_t high = values->get_Length() / step - 2;
    if (high == 0)
        return step;
    int32_t current = static_cast<int32_t>(static_cast<uint32_t>(high) >> 1);
    for (;;)
    {
        if (values->At((current + 1) * step) <= target)
            low = current + 1;
        else
            high = current;
        if (low == high)
            return (low + 1) * step;
        current = static_cast<int32_t>(static_cast<uint32_t>(low + high) >> 1);
    }
}

// Starts at record 0 and returns -1 when no record is above target.
int32_t SkeletonClip::LinearSearch(System::ArrayOf<float>* values, float target, int32_t step)
{
    for (int32_t i = 0, last = values->get_Length() - step; i <= last; i += step)
    {
        if (values->Data()[i] > target)
            return i;
    }
    return -1;
}

void SkeletonClip::DefineClass(ro2ded::ClassBuilder<SkeletonClip>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonClip")
        .Field("timelines", &SkeletonClip::timelines, ro2ded::kFieldPrivate)
        .Field("duration", &SkeletonClip::duration, ro2ded::kFieldPrivate)
        .Field("name", &SkeletonClip::name, ro2ded::kFieldPrivate)
        .Constructor<System::String*, ItemArrayList<Timeline*>*, float>()
        .Method("get_Timelines", &SkeletonClip::get_Timelines)
        .Method("set_Timelines", &SkeletonClip::set_Timelines)
        .Method("get_Duration", &SkeletonClip::get_Duration)
        .Method("set_Duration", &SkeletonClip::set_Duration)
        .Method("get_Name", &SkeletonClip::get_Name)
        .Method("Apply", &SkeletonClip::Apply)
        .Method("BinarySearch",
                static_cast<int32_t (*)(System::ArrayOf<float>*, float, int32_t)>(&SkeletonClip::BinarySearch))
        .Method("BinarySearch", static_cast<int32_t (*)(System::ArrayOf<float>*, float)>(&SkeletonClip::BinarySearch))
        .Method("LinearSearch", &SkeletonClip::LinearSearch)
        .Override(System::Object::ToStringSlot, &SkeletonClip::ToStringImpl);
}
} // namespace SkeletalAnimation
