/*
 * Moves a Vector3 along a chain of points kept as parallel arrays: where each segment starts, how
 * far it goes and how long it lasts. ToStoreValueImpl builds the starts, MakeEndRelativeImpl turns
 * offsets into absolute points and ComputeDeltaImpl subtracts starts from points, so they depend
 * on each other in that order. ApplyImpl finds the segment under the elapsed time, eases inside it
 * and writes one value.
 */
#include "plugins/Tweening/PointListTweenPlugin.h"

#include <cmath>

#include "plugins/Tweening/PluginSupport.h"
#include "plugins/Tweening/StartupPreparations.h"
#include "plugins/Tweening/VectorPlugins.h"

namespace Tweening
{
void PointListTweenPlugin::ResetImpl(Tween* t)
{
    t->beginValue = nullptr;
    t->finalValue = nullptr;
    t->deltaValue = nullptr;
}

PointArray* PointListTweenPlugin::ToStoreValueImpl(Tween* t, Vector3 value)
{
    PointArray* points = ro2ded::NullCheck(t->finalValue);
    const int32_t count = points->get_Length();
    PointArray* starts = PointArray::New(count);
    // Each segment starts where the one before it ends: value A with points P, Q, R gives starts
    // A, P, Q.
    for (int32_t i = 0; i < count; ++i)
        starts->Data()[i] = i == 0 ? value : points->Data()[i - 1];
    return starts;
}

void PointListTweenPlugin::MakeEndRelativeImpl(Tween* t)
{
    PointArray* points = ro2ded::NullCheck(t->finalValue);
    PointArray* starts = ro2ded::NullCheck(t->beginValue);
    // Must run forwards, since each start is the point made absolute one step earlier. A begin of
    // 10 with offsets 1, 2, 3 gives starts 10, 11, 13 and points 11, 13, 16. Both arrays are
    // changed in place.
    for (int32_t i = 0; i < points->get_Length(); ++i)
    {
        if (i > 0)
            starts->At(i) = points->At(i - 1);
        points->At(i) = starts->At(i) + points->At(i);
    }
}

void PointListTweenPlugin::ComputeDeltaImpl(Tween* t)
{
    PointArray* points = ro2ded::NullCheck(t->finalValue);
    PointArray* starts = ro2ded::NullCheck(t->beginValue);
    const int32_t count = points->get_Length();
    PointArray* delta = PointArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        delta->Data()[i] = points->Data()[i] - starts->At(i);
    t->deltaValue = delta;
}

float PointListTweenPlugin::SpeedToDurationImpl(PointListOptions options, float unitsPerSecond, PointArray* delta)
{
    PointArray* d = ro2ded::NullCheck(delta);
    System::ArrayOf<float>* durations = ro2ded::NullCheck(options.durations);
    float total = 0.0f;
    for (int32_t i = 0; i < d->get_Length(); ++i)
    {
        const float segment = d->Data()[i].Vector3Length() / unitsPerSecond;
        // The options are a copy but the durations array is reached by pointer, so the times
        // written here outlast the call. A segment 10 long at 5 units per second takes 2 seconds.
        durations->At(i) = segment;
        total += segment;
    }
    return total;
}

void PointListTweenPlugin::ApplyImpl(PointListOptions options, Tween* t, bool, ValueReader<Vector3>* reader,
                                     ValueWriter<Vector3>* writer, float elapsed, PointArray* begin, PointArray* delta,
                                     float, bool, StepNotice)
{
    PointArray* starts = ro2ded::NullCheck(begin);
    PointArray* changes = ro2ded::NullCheck(delta);
    System::ArrayOf<float>* durations = ro2ded::NullCheck(options.durations);
    const int32_t count = starts->get_Length();
    // A list without points, or durations that do not cover them, moves
    // nothing.
    if (count == 0 || changes->get_Length() < count || durations->get_Length() < count)
        return;

    Vector3 increment{0.0f, 0.0f, 0.0f};
    // From the first start to the last segment's end: starts 0 and 10 with changes 10 and 5 give
    // 15.
    const Vector3 wholePath = (starts->Data()[count - 1] + changes->Data()[count - 1]) - starts->Data()[0];
    if (t->loopMode == LoopMode::Cumulative)
    {
        // A completed tween has already counted its last loop, so one is taken off to keep it at
        // that loop's end: 3 loops done and completed shifts by 2 paths.
        const int32_t k = t->loopsDone - (t->completed ? 1 : 0);
        if (k > 0)
            increment = wholePath * static_cast<float>(k);
    }
    const TweenBase* parent = t->parentSequence;
    if (t->inSequence && parent != nullptr && parent->loopMode == LoopMode::Cumulative)
    {
        // A cumulative tween covers loopCount paths in one pass of its parent, so 2 loops and 2
        // finished parent passes add 4 paths. A negative product adds nothing.
        const int32_t steps = (t->loopMode == LoopMode::Cumulative ? t->loopCount : 1) *
                              (parent->loopsDone - (parent->completed ? 1 : 0));
        if (steps > 0)
            increment = increment + wholePath * static_cast<float>(steps);
    }

    // The first segment whose running end is not before the time; a time past
    // the end stays on the last segment's end.
    int32_t segment = count - 1;
    float segmentStart = 0.0f;
    float segmentEnd = 0.0f;
    float sum = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const float next = sum + durations->Data()[i];
        // With durations 1, 2, 1 a time of 2.5 falls in segment 1, 1.5 seconds into it. A time of
        // exactly 1 still belongs to segment 0, at its end.
        if (next >= elapsed)
        {
            segment = i;
            segmentStart = sum;
            segmentEnd = next;
            break;
        }
        sum = next;
        if (i == count - 1)
        {
            segment = i;
            segmentStart = sum - durations->Data()[i];
            // The time is held at the total as well, so the ease below never sees more than the
            // last segment's duration, give or take rounding.
            segmentEnd = elapsed = sum;
        }
    }
    const float segmentDuration = durations->Data()[segment];
    const float e = EasedFraction(t, elapsed - segmentStart, segmentDuration);
    const Vector3 start = starts->Data()[segment];
    const Vector3 change = changes->Data()[segment];
    // A segment's end is its point itself: start + (point - start) can miss
    // it by a rounding, and a shake ending there would not be back at rest.
    PointArray* points = t->finalValue;
    // The time alone is not enough: an ease that finishes away from 1, such as one returning to
    // its start, must keep its computed value.
    const bool atEnd = e == 1.0f || (elapsed >= segmentEnd && std::fabs(e - 1.0f) < 1e-5f);
    const bool atPoint = atEnd && points != nullptr && segment < points->get_Length();
    const Vector3 point = atPoint ? points->Data()[segment] : Vector3{0.0f, 0.0f, 0.0f};
    const int32_t axis = SingleAxisIndex(options.axes, 3);
    Vector3 value;
    if (axis >= 0)
    {
        // Reading the current value first leaves the other two components as the target has them
        // now.
        value = ro2ded::NullCheck(reader)->Invoke();
        const float parts[3][3] = {
            {increment.x, start.x, change.x}, {increment.y, start.y, change.y}, {increment.z, start.z, change.z}};
        const float reached = axis == 0 ? point.x : (axis == 1 ? point.y : point.z);
        float component = parts[axis][0] + (atPoint ? reached : parts[axis][1] + e * parts[axis][2]);
        // Snapping comes after the loop shift, so the sum is what ends up whole.
        if (options.snapping)
            component = SnapFloat(component);
        (axis == 0 ? value.x : (axis == 1 ? value.y : value.z)) = component;
    }
    else
    {
        value = atPoint ? increment + point : increment + start + change * e;
        if (options.snapping)
            value = {SnapFloat(value.x), SnapFloat(value.y), SnapFloat(value.z)};
    }
    ro2ded::NullCheck(writer)->Invoke(value);
    OffsetTweenRests::NoteWrite(t);
}

void PointListTweenPlugin::DefineClass(ro2ded::ClassBuilder<PointListTweenPlugin>& c)
{
    DefinePluginClass(c, "PointListTweenPlugin");
}
} // namespace Tweening
