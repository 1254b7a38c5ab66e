/*
 * Stores the interpolation curves between keyed frames and turns a clip time into a frame index
 * and a curve fraction. SetCurve samples a Bezier into a record once, so that GetCurvePercent only
 * has to search and interpolate between points. FindFrameSpan joins the two: it finds the frames
 * around a time, then asks the curve between them for the fraction.
 */
#include "plugins/SkeletalAnimation/Timeline.h"

#include <cmath>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"
#include "plugins/SkeletalAnimation/SkeletonClip.h"

namespace SkeletalAnimation
{
void Timeline::DefineClass(ro2ded::ClassBuilder<Timeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "Timeline")
        .Interface()
        .AbstractMethod("Apply", ApplySlot)
        .AbstractMethod("get_PropertyId", PropertyIdSlot);
}

CurveTimeline::CurveTimeline(int32_t frameCount)
{
    if (frameCount <= 0)
        ro2ded::RaiseArgumentException(("frameCount must be > 0: " + std::to_string(frameCount)).c_str(), "frameCount");
    // One curve lies between two neighbouring frames: 4 frames need 3 records, 57 floats, and a
    // single frame leaves an empty array.
    curves = System::ArrayOf<float>::New((frameCount - 1) * kBezierSize);
}

void CurveTimeline::SetCurve(int32_t frameIndex, float cx1, float cy1, float cx2, float cy2)
{
    // Forward differences of the curve from (0, 0) to (1, 1) in t steps of 0.1, so the loop needs
    // additions alone. With cx1 = 1/3 and cx2 = 2/3 the higher differences vanish, up to rounding,
    // and x runs 0.1, 0.2 and on to 0.9.
    float tmpx = (-cx1 * 2.0f + cx2) * 0.03f, tmpy = (-cy1 * 2.0f + cy2) * 0.03f;
    float dddfx = ((cx1 - cx2) * 3.0f + 1.0f) * 0.006f, dddfy = ((cy1 - cy2) * 3.0f + 1.0f) * 0.006f;
    float ddfx = tmpx * 2.0f + dddfx, ddfy = tmpy * 2.0f + dddfy;
    float dfx = cx1 * 0.3f + tmpx + dddfx * 0.16666667f, dfy = cy1 * 0.3f + tmpy + dddfy * 0.16666667f;
    int32_t i = frameIndex * kBezierSize;
    // The whole record is checked before it is written.
    curves->At(i);
    curves->At(i + kBezierSize - 1);
    float* record = curves->Data() + i;
    record[0] = kBezier;
    float x = dfx, y = dfy;
    for (int32_t n = 1; n < kBezierSize; n += 2)
    {
        record[n] = x;
        record[n + 1] = y;
        // The order matters: the first difference takes the second before that one is advanced,
        // and x takes the updated first difference.
        dfx += ddfx;
        dfy += ddfy;
        ddfx += dddfx;
        ddfy += dddfy;
        x += dfx;
        y += dfy;
    }
}

float CurveTimeline::GetCurvePercent(int32_t frameIndex, float percent)
{
    // NaN fails both tests and becomes 0.
    percent = percent > 1.0f ? 1.0f : (percent >= 0.0f ? percent : 0.0f);
    int32_t i = frameIndex * kBezierSize;
    float type = curves->At(i);
    // kLinear is 0, so a record still holding zeros is linear.
    if (type == kLinear)
        return percent;
    if (type == kStepped)
        return 0.0f;
    curves->At(i + kBezierSize - 1);
    const float* record = curves->Data() + i;
    float x = 0.0f;
    for (int32_t n = 1; n < kBezierSize; n += 2)
    {
        x = record[n];
        if (x >= percent)
        {
            // The start (0, 0) is implied, not stored. With a first point (0.1, 0.2), percent 0.05
            // gives 0.1.
            float prevX = n == 1 ? 0.0f : record[n - 2];
            float prevY = n == 1 ? 0.0f : record[n - 1];
            // A point on the previous one's x (percent 0 at a first point
            // at x 0) is that point: the division would give NaN.
            if (x == prevX)
                return record[n + 1];
            return prevY + (record[n + 1] - prevY) * (percent - prevX) / (x - prevX);
        }
    }
    // Past the ninth point the curve runs to the implied end (1, 1). percent is above x and at
    // most 1 here, so 1 - x is not zero.
    float y = record[kBezierSize - 1];
    return y + (1.0f - y) * (percent - x) / (1.0f - x);
}

void CurveTimeline::DefineClass(ro2ded::ClassBuilder<CurveTimeline>& c)
{
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "CurveTimeline")
        .Abstract()
        .Implements<Timeline>()
        .Field("curves", &CurveTimeline::curves, ro2ded::kFieldPrivate)
        .Method("get_FrameCount", &CurveTimeline::get_FrameCount)
        .Method("SetLinear", &CurveTimeline::SetLinear)
        .Method("SetStepped", &CurveTimeline::SetStepped)
        .Method("GetCurveType", &CurveTimeline::GetCurveType)
        .Method("SetCurve", &CurveTimeline::SetCurve)
        .Method("GetCurvePercent", &CurveTimeline::GetCurvePercent);
}

namespace timeline_detail
{
FrameSpan FindFrameSpan(CurveTimeline* timeline, System::ArrayOf<float>* frames, float time, int32_t entries)
{
    int32_t frame = SkeletonClip::BinarySearch(frames, time, entries);
    float frameTime = frames->At(frame);
    // The frame before is read too, so time must not lie ahead of the first key. Keys at 1 and 2
    // with time 1.25 give 1 - (1.25 - 2) / (1 - 2) = 0.25; with 3 entries, frame 3 uses curve 0.
    float previousTime = frames->At(frame - entries);
    float percent =
        timeline->GetCurvePercent(frame / entries - 1, 1.0f - (time - frameTime) / (previousTime - frameTime));
    return FrameSpan{frame, percent};
}

int32_t Sign(float value)
{
    // NaN would fail both comparisons below and come out as 0, so it is caught first.
    if (std::isnan(value))
        ro2ded::RaiseArithmeticException("Function does not accept floating point Not-a-Number values.");
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
} // namespace timeline_detail
} // namespace SkeletalAnimation
