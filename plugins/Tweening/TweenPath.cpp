/*
 * Measures a path of waypoints and computes points on it, along straight segments or a Catmull-Rom
 * curve. A TweenPath holds the waypoints and tables and passes itself to one of two shared
 * decoders, which keep no data of a path. Finalize has to run before points are asked for: it
 * locks axes, then lets the decoder fill lengths, tables and control points. GetPoint then maps a
 * fraction to a point, for curves optionally through the tables so that equal steps cover equal
 * distances. Incremental clones hold the same tables by pointer.
 */
#include "plugins/Tweening/TweenPath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "plugins/Tweening/TweenDebug.h"
#include "plugins/Tweening/TweenFactory.h"

namespace Tweening
{
using DazazEngine::Vector3;

// Branches on the decoder's own flag and not on the kind of the path, so the two have to agree;
// AssignDecoder sets them together. The linear branch ignores closed.
void PathDecoder::Finalize(TweenPath* path, PathPointArray* points, bool closed)
{
    if (catmullRom)
        CatmullRomPathDecoder::FinalizeCatmullRom(path, points, closed);
    else
        LinearPathDecoder::FinalizeLinear(path, points);
}

Vector3 PathDecoder::GetPoint(float fraction, PathPointArray* points, TweenPath* path,
                              PathControlPointArray* controlPoints)
{
    if (catmullRom)
        return CatmullRomPathDecoder::GetCatmullRomPoint(fraction, points, controlPoints);
    return LinearPathDecoder::GetLinearPoint(fraction, points, path);
}

// A path the decoders cannot measure keeps empty tables and no length, so
// every point query stays on its only point.
static bool PathHasSegments(TweenPath* path, PathPointArray* points)
{
    const int32_t count = points == nullptr ? 0 : points->get_Length();
    if (count >= 2)
        return true;
    TweenDebug::LogError("a path needs at least 2 waypoints, it has " + std::to_string(count) +
                         "; the tween does not move");
    // Replaces what an earlier Finalize may have left, so a path that has lost waypoints does not
    // keep its old length. An empty timesTable still counts as finalized; Draw tests for null.
    path->length = 0.0f;
    path->waypointLengths = PathFloatArray::New(count);
    path->timesTable = PathFloatArray::New(0);
    path->lengthsTable = PathFloatArray::New(0);
    return false;
}

// The samples of one path's tables: plenty for any curve, and few enough
// that a resolution given by a script can neither overflow the count nor
// stall the start of the tween.
constexpr int64_t kMaxPathSamples = 1000000;

// The samples per segment the path can have with its waypoint count; a
// larger resolution is reported and lowered to fit.
static int32_t FittedSamplesPerSegment(TweenPath* path, int32_t count)
{
    // Widened to 64 bits so that the product below cannot overflow. Zero and negative values pass
    // unchanged, and the curve then takes no samples.
    const int64_t perSegment = path->subdivisionsPerSegment;
    if (count <= 0 || perSegment * count <= kMaxPathSamples)
        return path->subdivisionsPerSegment;
    // For 101 waypoints at 20000 samples, 2020000 is over the limit: 1000000 / 101 gives 9900, and
    // 9900 * 101 = 999900 fits. The lower bound keeps more than a million waypoints from getting
    // 0.
    const int32_t fitted = static_cast<int32_t>(std::max<int64_t>(1, kMaxPathSamples / count));
    TweenDebug::LogError("TweenPath.subdivisionsPerSegment: " + std::to_string(perSegment) + " is not at most " +
                         std::to_string(fitted) + " for " + std::to_string(count) + " waypoints; " +
                         std::to_string(fitted) + " is used");
    // Written back because FinalizeCatmullRom reads the field again when it measures single
    // segments.
    path->subdivisionsPerSegment = fitted;
    return fitted;
}

static Vector3 FirstPointOrZero(PathPointArray* points)
{
    if (points == nullptr || points->get_Length() == 0)
        return Vector3::Vector3Zero();
    return points->At(0);
}

// Sums the segments first, because the total has to be known before the running sums can become
// fractions of it. Waypoints at x = 0, 3 and 4 give lengths 0, 3, 1, a total of 4 and times 0,
// 0.75, 1.
void LinearPathDecoder::FinalizeLinear(TweenPath* path, PathPointArray* points)
{
    path->controlPoints = nullptr;
    const int32_t count = points == nullptr ? 0 : points->get_Length();
    path->subdivisions = FittedSamplesPerSegment(path, count) * count;
    if (!PathHasSegments(path, points))
        return;
    PathFloatArray* lengths = PathFloatArray::New(count);
    float total = 0.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        // Entry i is the way from waypoint i - 1 to waypoint i, so entry 0 is 0; WaypointIndexAt
        // relies on that.
        const float segment = i == 0 ? 0.0f : Vector3::Vector3Distance(points->At(i - 1), points->At(i));
        lengths->At(i) = segment;
        total += segment;
    }
    path->waypointLengths = lengths;
    path->length = total;
    PathFloatArray* times = PathFloatArray::New(count);
    float sum = 0.0f;
    for (int32_t i = 1; i < count; ++i)
    {
        // Adds the same lengths in the same order as total did, so the last time comes out as 1.
        sum += lengths->At(i);
        // Waypoints that all coincide make no distance to divide by.
        times->At(i) = total > 0.0f ? sum / total : 1.0f;
    }
    path->timesTable = times;
    path->lengthsTable = nullptr;
}

// Finds the segment that encloses the fraction and walks the remaining distance from its start.
// With times 0, 0.75, 1 and a length of 4, fraction 0.875 falls in segment 1, 4 * 0.125 = 0.5 past
// the second waypoint.
Vector3 LinearPathDecoder::GetLinearPoint(float fraction, PathPointArray* points, TweenPath* path)
{
    PathFloatArray* times = path->timesTable;
    const int32_t count = points == nullptr ? 0 : points->get_Length();
    // Waypoints can be reassigned after Finalize, so the table is compared with their count before
    // the loop reads one time per waypoint.
    if (count < 2 || times == nullptr || times->get_Length() < count)
        return FirstPointOrZero(points);
    if (fraction <= 0.0f)
    {
        path->linearWaypointIndex = 1;
        return points->At(0);
    }
    // Overshooting eases pass 1: such fractions stay on the last segment.
    int32_t segment = count - 2;
    for (int32_t i = 0; i < count - 1; ++i)
    {
        if (fraction <= times->At(i + 1))
        {
            segment = i;
            break;
        }
    }
    path->linearWaypointIndex = segment + 1;
    const Vector3 from = points->At(segment);
    const Vector3 to = points->At(segment + 1);
    // The clamp holds an overshoot at the last waypoint: with the numbers above, fraction 1.2 asks
    // for 4 * 0.45 = 1.8 and is cut to the segment's length of 1.
    return from + Vector3::Vector3ClampLength(to - from, path->length * (fraction - times->At(segment)));
}

// Sets the control points first, since every sample reads them, then samples the curve twice: as a
// whole for the tables and segment by segment for waypointLengths.
void CatmullRomPathDecoder::FinalizeCatmullRom(TweenPath* path, PathPointArray* w, bool closed)
{
    const int32_t n = w == nullptr ? 0 : w->get_Length();
    if (path->controlPoints == nullptr || path->controlPoints->get_Length() != 2)
        path->controlPoints = PathControlPointArray::New(2);
    PathControlPointArray* cp = path->controlPoints;
    path->subdivisions = n * FittedSamplesPerSegment(path, n);
    if (!PathHasSegments(path, w))
    {
        cp->At(0) = PathControlPoint{FirstPointOrZero(w), Vector3::Vector3Zero()};
        cp->At(1) = cp->At(0);
        return;
    }
    if (closed)
    {
        // Takes the neighbours across the seam. This fits a list whose last waypoint repeats the
        // first, so that w[n - 2] precedes the start and w[1] follows the end; nothing here
        // appends that waypoint.
        cp->At(0) = PathControlPoint{w->At(n - 2), Vector3::Vector3Zero()};
        cp->At(1) = PathControlPoint{w->At(1), Vector3::Vector3Zero()};
    }
    else
    {
        // With w[1] on both sides of the first waypoint, the curve starts with zero slope. At the
        // other end the last segment is prolonged by its own length: waypoints at 4 and 6 get a
        // control point at 8.
        cp->At(0) = PathControlPoint{w->At(1), Vector3::Vector3Zero()};
        cp->At(1) = PathControlPoint{w->At(n - 1) + (w->At(n - 1) - w->At(n - 2)), Vector3::Vector3Zero()};
    }

    // A negative count would be no valid array size. Without samples the tables stay empty and the
    // length is 0.
    const int32_t samples = path->subdivisions > 0 ? path->subdivisions : 0;
    PathFloatArray* times = PathFloatArray::New(samples);
    PathFloatArray* lengths = PathFloatArray::New(samples);
    float total = 0.0f;
    if (samples > 0)
    {
        const float increment = 1.0f / static_cast<float>(samples);
        Vector3 previous = GetCatmullRomPoint(0.0f, w, cp);
        for (int32_t i = 1; i <= samples; ++i)
        {
            const float f = increment * static_cast<float>(i);
            const Vector3 p = GetCatmullRomPoint(f, w, cp);
            total += Vector3::Vector3Distance(p, previous);
            previous = p;
            // Entry 0 belongs to the first step and not to the start, so ToConstantSpeedFraction
            // supplies time 0 and length 0 itself.
            times->At(i - 1) = f;
            lengths->At(i - 1) = total;
        }
    }
    // New arrays replace the old ones instead of overwriting them, as a clone may still hold
    // those.
    path->timesTable = times;
    path->lengthsTable = lengths;
    path->length = total;

    const int32_t k = path->subdivisionsPerSegment;
    PathFloatArray* waypointLengths = PathFloatArray::New(n);
    // Each segment is sampled as a path of two waypoints with its neighbours as control points,
    // which gives the same cubic as the whole path has there.
    PathPointArray* pair = PathPointArray::New(2);
    PathControlPointArray* pairControls = PathControlPointArray::New(2);
    for (int32_t i = 1; i < n; ++i)
    {
        pair->At(0) = w->At(i - 1);
        pair->At(1) = w->At(i);
        pairControls->At(0) = PathControlPoint{i == 1 ? cp->At(0).a : w->At(i - 2), Vector3::Vector3Zero()};
        pairControls->At(1) = PathControlPoint{i == n - 1 ? cp->At(1).a : w->At(i + 1), Vector3::Vector3Zero()};
        float segment = 0.0f;
        if (k > 0)
        {
            const float step = 1.0f / static_cast<float>(k);
            Vector3 previous = GetCatmullRomPoint(0.0f, pair, pairControls);
            for (int32_t s = 1; s <= k; ++s)
            {
                const Vector3 p = GetCatmullRomPoint(step * static_cast<float>(s), pair, pairControls);
                segment += Vector3::Vector3Distance(p, previous);
                previous = p;
            }
        }
        waypointLengths->At(i) = segment;
    }
    path->waypointLengths = waypointLengths;
}

Vector3 CatmullRomPathDecoder::GetCatmullRomPoint(float f, PathPointArray* w, PathControlPointArray* cp)
{
    const int32_t n = w == nullptr ? 0 : w->get_Length();
    if (n < 2 || cp == nullptr || cp->get_Length() < 2)
        return FirstPointOrZero(w);
    // Each segment gets an equal share of f, however long it is. The value is limited to n before
    // the cast below, because converting a float outside the range of int32_t is undefined.
    const float scaled = f * static_cast<float>(n - 1);
    // Never below the first segment, whatever the fraction.
    int32_t c = std::isfinite(scaled) && scaled > 0.0f
                    ? static_cast<int32_t>(std::floor(std::fmin(scaled, static_cast<float>(n))))
                    : 0;
    // At f = 1 with 4 waypoints c would be 3, which starts no segment; segment 2 with u = 1 gives
    // the last waypoint. Beyond that u exceeds 1 and continues the last cubic.
    if (c > n - 2)
        c = n - 2;
    const float u = scaled - static_cast<float>(c);
    const Vector3 a = c == 0 ? cp->At(0).a : w->At(c - 1);
    const Vector3 b = w->At(c);
    const Vector3 d2 = w->At(c + 1);
    const Vector3 d = c + 2 > n - 1 ? cp->At(1).a : w->At(c + 2);
    return 0.5f * ((-a + 3.0f * b - 3.0f * d2 + d) * (u * u * u) + (2.0f * a - 5.0f * b + 4.0f * d2 - d) * (u * u) +
                   (-a + d2) * u + 2.0f * b);
}

// Copies the points, so that locking axes in Finalize does not change the caller's array.
TweenPath::TweenPath(PathKind pathKind, PathPointArray* points, int32_t perSegment)
{
    subdivisionsPerSegment = perSegment;
    AssignWaypoints(points, true);
    AssignDecoder(pathKind);
    RegisterDrawHandler();
}

TweenPath::TweenPath(PathKind pathKind, PathPointArray* points, int32_t perSegment, DazazEngine::Color color)
{
    gizmoColor = color;
    subdivisionsPerSegment = perSegment;
    AssignWaypoints(points, true);
    AssignDecoder(pathKind);
    RegisterDrawHandler();
}

void TweenPath::RegisterDrawHandler()
{
    if (!TweenFactory::isEditor)
        return;
    drawHandler = TweenHandler::Create(this, &TweenPath::Draw);
    TweenFactory::GizmoHandlers()->Add(drawHandler);
}

// Without copy the path keeps the given array itself, and Finalize writes locked axes into it. The
// tables are not rebuilt here.
void TweenPath::AssignWaypoints(PathPointArray* points, bool copy)
{
    if (!copy || points == nullptr)
    {
        waypoints = points;
        return;
    }
    const int32_t count = points->get_Length();
    waypoints = PathPointArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        waypoints->At(i) = points->At(i);
}

// Creates each decoder on first use. Paths can share it because it holds nothing but the flag of
// its algorithm.
void TweenPath::AssignDecoder(PathKind pathKind)
{
    kind = pathKind;
    if (pathKind == PathKind::Linear)
    {
        if (s_LinearDecoder == nullptr)
            s_LinearDecoder = ro2ded::New<LinearPathDecoder>();
        decoder = s_LinearDecoder;
        return;
    }
    if (s_CatmullRomDecoder == nullptr)
        s_CatmullRomDecoder = ro2ded::New<CatmullRomPathDecoder>();
    decoder = s_CatmullRomDecoder;
}

// Paths keep the decoder they already have; the next AssignDecoder creates a new shared one.
void TweenPath::ForgetSharedDecoders()
{
    s_LinearDecoder = nullptr;
    s_CatmullRomDecoder = nullptr;
}

// Overwrites locked axes before the decoder measures, so that the lengths match the path really
// followed. With only Y locked and a current value of (1, 5, 2), waypoint (3, 0, 4) becomes (3, 5,
// 4) for good.
void TweenPath::Finalize(bool closed, AxisMask lockedAxes, Vector3 currentValue)
{
    const int32_t mask = static_cast<int32_t>(lockedAxes);
    if (mask != 0 && waypoints != nullptr)
    {
        for (int32_t i = 0; i < waypoints->get_Length(); ++i)
        {
            Vector3& p = waypoints->At(i);
            if ((mask & static_cast<int32_t>(AxisMask::X)) != 0)
                p.x = currentValue.x;
            if ((mask & static_cast<int32_t>(AxisMask::Y)) != 0)
                p.y = currentValue.y;
            if ((mask & static_cast<int32_t>(AxisMask::Z)) != 0)
                p.z = currentValue.z;
        }
    }
    if (decoder == nullptr)
        AssignDecoder(kind);
    decoder->Finalize(this, waypoints, closed);
    finalized = true;
}

// Before the first Finalize both decoders answer with the first waypoint, as timesTable and
// controlPoints are null. With constantSpeed a curve's fraction is held within 0 to 1, so an
// overshooting ease stops at its ends.
Vector3 TweenPath::GetPoint(float fraction, bool constantSpeed)
{
    if (constantSpeed)
        fraction = ToConstantSpeedFraction(fraction);
    if (decoder == nullptr)
        AssignDecoder(kind);
    return decoder->GetPoint(fraction, waypoints, this, controlPoints);
}

// Searches the running lengths for the target distance and interpolates between the samples around
// it. With times 0.25, 0.5, 0.75, 1 and lengths 1, 3, 6, 10, fraction 0.45 aims at 4.5 and becomes
// 0.5 + 1.5 / 3 * 0.25 = 0.625. Linear paths are already measured by distance.
float TweenPath::ToConstantSpeedFraction(float fraction)
{
    if (kind == PathKind::Linear)
        return fraction;
    if (fraction > 0.0f && fraction < 1.0f && timesTable != nullptr && lengthsTable != nullptr)
    {
        const float target = length * fraction;
        const int32_t count = std::min(timesTable->get_Length(), lengthsTable->get_Length());
        float t0 = 0.0f;
        for (int32_t i = 0; i < count; ++i)
        {
            const float l1 = lengthsTable->At(i);
            // The entry before was at most target, so with a strict comparison l1 - l0 is above 0
            // even where samples coincide.
            if (l1 > target)
            {
                const float t1 = timesTable->At(i);
                const float l0 = i > 0 ? lengthsTable->At(i - 1) : 0.0f;
                fraction = t0 + (target - l0) / (l1 - l0) * (t1 - t0);
                break;
            }
            t0 = timesTable->At(i);
        }
    }
    if (fraction > 1.0f)
        return 1.0f;
    if (fraction <= 0.0f || std::isnan(fraction))
        return 0.0f;
    return fraction;
}

// Names the waypoint passed last in the direction of travel. With lengths 0, 3, 1 and a total of
// 4, fraction 0.5 aims at 2 and gives 0 moving forward, 1 moving backward; 0.75 hits waypoint 1
// exactly and gives 1 both ways.
int32_t TweenPath::WaypointIndexAt(float fraction, bool movingForward)
{
    const int32_t count = waypoints == nullptr ? 0 : waypoints->get_Length();
    if (fraction >= 1.0f)
        return count > 0 ? count - 1 : 0;
    if (fraction <= 0.0f || waypointLengths == nullptr)
        return 0;
    const float target = length * fraction;
    float sum = 0.0f;
    for (int32_t i = 0; i < waypointLengths->get_Length(); ++i)
    {
        sum += waypointLengths->At(i);
        // As entry 0 is 0 and the target is not negative, sum > target first holds at i = 1 or
        // later, so i - 1 stays valid.
        if (sum >= target)
            return sum > target && movingForward ? i - 1 : i;
    }
    return 0;
}

// Returns a linear path's own waypoint array, not a copy. A curve is sampled with both ends
// included: 10 samples and 4 waypoints give 41 points.
PathPointArray* TweenPath::GetDrawPoints(TweenPath* path, int32_t samplesPerSegment)
{
    ro2ded::NullCheck(path);
    if (path->kind == PathKind::Linear)
        return path->waypoints;
    const int32_t count = path->waypoints == nullptr ? 0 : path->waypoints->get_Length();
    const int32_t n = samplesPerSegment > 0 ? samplesPerSegment * count : 0;
    PathPointArray* points = PathPointArray::New(n + 1);
    for (int32_t i = 0; i <= n; ++i)
        points->At(i) = path->GetPoint(n > 0 ? static_cast<float>(i) / static_cast<float>(n) : 0.0f, false);
    return points;
}

void TweenPath::RefreshDrawPoints(TweenPath* path)
{
    ro2ded::NullCheck(path);
    const int32_t count = path->waypoints == nullptr ? 0 : path->waypoints->get_Length();
    const int32_t n = 10 * count;
    if (path->drawPoints == nullptr || path->drawPoints->get_Length() != n + 1)
        path->drawPoints = PathPointArray::New(n + 1);
    for (int32_t i = 0; i <= n; ++i)
        path->drawPoints->At(i) = path->GetPoint(n > 0 ? static_cast<float>(i) / static_cast<float>(n) : 0.0f, false);
}

// Clears the pointers and not the arrays, so tables shared between a path and its clone stay
// intact for the other one.
void TweenPath::Destroy()
{
    if (TweenFactory::isEditor && drawHandler != nullptr)
        TweenFactory::GizmoHandlers()->Remove(drawHandler);
    waypoints = nullptr;
    waypointLengths = nullptr;
    drawPoints = nullptr;
    timesTable = nullptr;
    lengthsTable = nullptr;
    finalized = false;
}

// Returns the path moved on by step times the way from its first to its last waypoint, so that
// repetitions join up: a path from x = 0 to 4 with step 2 runs from 8 to 12. One clone is cached,
// and asking for another step destroys it, so an earlier result must no longer be used.
TweenPath* TweenPath::CloneIncremental(int32_t step)
{
    if (incrementalClone != nullptr)
    {
        if (incrementalCloneStep == step)
            return incrementalClone;
        incrementalClone->Destroy();
        incrementalClone = nullptr;
    }
    const int32_t count = waypoints == nullptr ? 0 : waypoints->get_Length();
    const Vector3 shift =
        count > 0 ? (waypoints->At(count - 1) - waypoints->At(0)) * static_cast<float>(step) : Vector3::Vector3Zero();

    PathPointArray* shiftedPoints = PathPointArray::New(count);
    for (int32_t i = 0; i < count; ++i)
        shiftedPoints->At(i) = waypoints->At(i) + shift;
    PathControlPointArray* shiftedControls = nullptr;
    if (controlPoints != nullptr)
    {
        shiftedControls = PathControlPointArray::New(controlPoints->get_Length());
        for (int32_t i = 0; i < controlPoints->get_Length(); ++i)
            shiftedControls->At(i) = controlPoints->At(i) + shift;
    }
    PathPointArray* shiftedDrawPoints = nullptr;
    if (drawPoints != nullptr)
    {
        shiftedDrawPoints = PathPointArray::New(drawPoints->get_Length());
        for (int32_t i = 0; i < drawPoints->get_Length(); ++i)
            shiftedDrawPoints->At(i) = drawPoints->At(i) + shift;
    }

    TweenPath* clone = ro2ded::New<TweenPath>();
    clone->kind = kind;
    clone->subdivisionsPerSegment = subdivisionsPerSegment;
    clone->subdivisions = subdivisions;
    clone->waypoints = shiftedPoints;
    clone->controlPoints = shiftedControls;
    clone->RegisterDrawHandler();
    clone->length = length;
    // Moving a path changes no distance, so the tables are shared. They have to exist already,
    // since the clone is marked finalized without a run of Finalize.
    clone->waypointLengths = waypointLengths;
    clone->timesTable = timesTable;
    clone->lengthsTable = lengthsTable;
    clone->decoder = decoder;
    clone->drawPoints = shiftedDrawPoints;
    clone->targetPosition = targetPosition;
    clone->hasLookAtPosition = hasLookAtPosition;
    clone->lookAtPosition = lookAtPosition;
    clone->finalized = true;

    incrementalClone = clone;
    incrementalCloneStep = step;
    return clone;
}

// The drawing itself is an editor feature and draws nothing in the player;
// the curve points it draws are kept current.
void TweenPath::Draw()
{
    if (timesTable == nullptr)
        return;
    // A linear path needs no samples, as its waypoints describe it fully.
    if (kind != PathKind::Linear && (drawPointsDirty || drawPoints == nullptr))
    {
        drawPointsDirty = false;
        RefreshDrawPoints(this);
    }
}

void DefineClass(ro2ded::ClassBuilder<PathKind>& c)
{
    c.Name(kAssembly, kNamespace, "PathKind")
        .Value("Linear", PathKind::Linear)
        .Value("CatmullRom", PathKind::CatmullRom);
}

void PathControlPoint::DefineClass(ro2ded::ClassBuilder<PathControlPoint>& c)
{
    c.Name(kAssembly, kNamespace, "PathControlPoint").Field("a", &PathControlPoint::a).Field("b", &PathControlPoint::b);
}

void PathDecoder::DefineClass(ro2ded::ClassBuilder<PathDecoder>& c)
{
    c.Name(kAssembly, kNamespace, "PathDecoder").Field("catmullRom", &PathDecoder::catmullRom);
}

void LinearPathDecoder::DefineClass(ro2ded::ClassBuilder<LinearPathDecoder>& c)
{
    c.Name(kAssembly, kNamespace, "LinearPathDecoder").Parent<PathDecoder>().Constructor<>();
}

void CatmullRomPathDecoder::DefineClass(ro2ded::ClassBuilder<CatmullRomPathDecoder>& c)
{
    c.Name(kAssembly, kNamespace, "CatmullRomPathDecoder").Parent<PathDecoder>().Constructor<>();
}

// Registers the constructor without arguments alone; such a path starts with no waypoints and no
// decoder, and Finalize and GetPoint pick the decoder by kind.
void TweenPath::DefineClass(ro2ded::ClassBuilder<TweenPath>& c)
{
    c.Name(kAssembly, kNamespace, "TweenPath")
        .Field("kind", &TweenPath::kind)
        .Field("subdivisionsPerSegment", &TweenPath::subdivisionsPerSegment)
        .Field("subdivisions", &TweenPath::subdivisions)
        .Field("waypoints", &TweenPath::waypoints)
        .Field("controlPoints", &TweenPath::controlPoints)
        .Field("length", &TweenPath::length)
        .Field("waypointLengths", &TweenPath::waypointLengths)
        .Field("finalized", &TweenPath::finalized)
        .Field("timesTable", &TweenPath::timesTable)
        .Field("lengthsTable", &TweenPath::lengthsTable)
        .Field("linearWaypointIndex", &TweenPath::linearWaypointIndex)
        .Field("incrementalClone", &TweenPath::incrementalClone)
        .Field("incrementalCloneStep", &TweenPath::incrementalCloneStep)
        .Field("decoder", &TweenPath::decoder)
        .Field("drawPointsDirty", &TweenPath::drawPointsDirty)
        .Field("drawPoints", &TweenPath::drawPoints)
        .Field("targetPosition", &TweenPath::targetPosition)
        .Field("hasLookAtPosition", &TweenPath::hasLookAtPosition)
        .Field("lookAtPosition", &TweenPath::lookAtPosition)
        .Field("gizmoColor", &TweenPath::gizmoColor)
        .Field("drawHandler", &TweenPath::drawHandler)
        .Constructor<>()
        .Method("Finalize", &TweenPath::Finalize)
        .Method("GetPoint", &TweenPath::GetPoint)
        .Method("WaypointIndexAt", &TweenPath::WaypointIndexAt)
        .Method("CloneIncremental", &TweenPath::CloneIncremental)
        .Method("Destroy", &TweenPath::Destroy);
}
} // namespace Tweening
