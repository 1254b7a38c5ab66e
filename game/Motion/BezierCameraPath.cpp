#include "game/Motion/BezierCameraPath.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/Motion/CameraPathAnimator.h"
#include "game/Motion/CameraPathBankTrack.h"
#include "game/Motion/CameraPathEventTrack.h"
#include "game/Motion/CameraPathLensTrack.h"
#include "game/Motion/CameraPathMarker.h"
#include "game/Motion/CameraPathRotationTrack.h"
#include "game/Motion/CameraPathSpeedTrack.h"
#include "game/Motion/CameraPathTrack.h"
#include "game/Motion/CameraPathWeightTrack.h"
#include "game/Motion/NumberedName.h"
#include "game/Motion/SplineMath.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Mathf.h"
#include "managed/engine/Object.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

using DazazEngine::Quaternion;
using DazazEngine::Vector3;
using Mathf = DazazEngine::Mathf;

namespace bezier_camera_path
{
constexpr const char* kIndexError = "Camera path point index is outside the path";
constexpr const char* kNegativeIndexError = "Camera path point index is negative";
constexpr const char* kMinimumPointsText = "A camera path keeps at least two points";
constexpr const char* kSelfLinkError = "A camera path cannot continue into itself";
constexpr const char* kNotEnoughPointsError = "A camera path needs two points to give a position";

bool PathLive(DazazEngine::Object* o)
{
    return DazazEngine::Object::ObjectToBool(o);
}

float PathClamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

// The upper end of an index clamp: an empty path or sample table clamps to 0
// (which its checked read then refuses) rather than to a range with no index.
int32_t PathLastIndex(int32_t count)
{
    return std::max(count - 1, 0);
}

void PathLogError(const char* text)
{
    GameLog::LogError(System::String::New(text));
}

} // namespace bezier_camera_path
using namespace bezier_camera_path;

void CameraPathShareChanged::DefineClass(ro2ded::ClassBuilder<CameraPathShareChanged>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "CameraPathShareChanged");
}

// ---- counts and lookups ----

bool BezierCameraPath::HasNext()
{
    return PathLive(nextPath) && blendIntoNext;
}

int32_t BezierCameraPath::PointCount()
{
    const int32_t n = points->get_Count();
    if (n == 0)
        return 0;
    return n + (loop ? 1 : 0) + (HasNext() ? 1 : 0);
}

int32_t BezierCameraPath::CurveCount()
{
    return points->get_Count() > 1 ? PointCount() - 1 : 0;
}

int32_t BezierCameraPath::WrapPointIndex(int32_t index)
{
    if (points->get_Count() == 0)
        return -1;
    const int32_t c = CurveCount();
    if (loop)
    {
        if (index >= c)
            index -= c;
        if (index < 0)
            index += c;
        return index;
    }
    return std::clamp(index, 0, c);
}

int32_t BezierCameraPath::WrapCurveIndex(int32_t index)
{
    if (points->get_Count() == 0)
        return -1;
    const int32_t c = CurveCount();
    if (!loop)
        return std::clamp(index, 0, std::max(c - 1, 0));
    // One loop each way by the number of curves, so both directions agree.
    if (index >= c)
        index -= c;
    if (index < 0)
        index += c;
    return index;
}

CameraPathMarker* BezierCameraPath::PointAt(int32_t index)
{
    BezierCameraPath* path = this;
    for (;;)
    {
        const int32_t count = path->points->get_Count();
        const int32_t wrapped = count == 0 ? index : index % count;
        if (path->loop)
        {
            if (!path->HasNext())
                return path->points->get_Item(wrapped);
            if (index == count)
                return path->points->get_Item(0);
            if (index < count)
            {
                if (index < 0)
                    PathLogError(kIndexError);
                return path->points->get_Item(index);
            }
        }
        else
        {
            if (index < 0)
                PathLogError(kNegativeIndexError);
            if (index < count)
                return path->points->get_Item(index);
            if (!path->HasNext())
            {
                PathLogError(kIndexError);
                return path->points->get_Item(index);
            }
        }
        index = wrapped;
        path = path->nextPath;
    }
}

float BezierCameraPath::PointPercent(CameraPathMarker* point)
{
    return static_cast<float>(points->IndexOf(point)) / static_cast<float>(CurveCount());
}

void BezierCameraPath::set_loop(bool value)
{
    if (value == loop)
        return;
    loop = value;
    RebuildSamples();
}

void BezierCameraPath::set_interpolation(int32_t value)
{
    if (value == interpolation)
        return;
    interpolation = value;
    RebuildSamples();
}

void BezierCameraPath::set_blendIntoNext(bool value)
{
    if (value == blendIntoNext)
        return;
    blendIntoNext = value;
    RebuildSamples();
}

void BezierCameraPath::set_sampleSpacing(float value)
{
    sampleSpacing = std::clamp(value, totalLength / 10000.0f, 10.0f);
}

// ---- editing ----

CameraPathMarker* BezierCameraPath::NewPoint()
{
    auto* point = get_gameObject()->AddComponent<CameraPathMarker>();
    point->set_hideFlags(kHiddenInInspector);
    return point;
}

CameraPathMarker* BezierCameraPath::AddPointAt(Vector3 position)
{
    CameraPathMarker* point = NewPoint();
    point->SetWorldOffset(position);
    points->Add(point);
    // The samples first: a point with no handles faces along the path at its
    // own share, which the new point has only once the path is rebuilt.
    RebuildSamples();
    if (addOrientationWithPoint && PathLive(orientationList))
    {
        orientationList->CreateOnMarker(point);
        orientationList->UpdateKeys();
    }
    if (PointAdded != nullptr)
        PointAdded->Invoke(point);
    return point;
}

void BezierCameraPath::AppendPoint(CameraPathMarker* point)
{
    points->Add(point);
    RebuildSamples();
    if (PointAdded != nullptr)
        PointAdded->Invoke(point);
}

void BezierCameraPath::InsertPoint(CameraPathMarker* point, int32_t index)
{
    points->Insert(index, point);
    RebuildSamples();
    if (PointAdded != nullptr)
        PointAdded->Invoke(point);
}

CameraPathMarker* BezierCameraPath::InsertNewPoint(int32_t index)
{
    // Refused before the marker is made: a failed insert would leave a
    // hidden marker on the object that belongs to no path position.
    if (index < 0 || index > points->get_Count())
        ro2ded::RaiseArgumentOutOfRangeException("index", "The index lies outside the path's points.");
    CameraPathMarker* point = NewPoint();
    points->Insert(index, point);
    RebuildSamples();
    if (PointAdded != nullptr)
        PointAdded->Invoke(point);
    return point;
}

void BezierCameraPath::RemovePoint(CameraPathMarker* point)
{
    if (points->get_Count() < 3)
    {
        GameLog::Log(System::String::New(kMinimumPointsText));
        return;
    }
    if (PointRemoved != nullptr)
        PointRemoved->Invoke(point);
    const int32_t i = points->IndexOf(point);
    const float curves = static_cast<float>(CurveCount());
    if (i == 0 && FirstPointRemoved != nullptr)
        FirstPointRemoved->Invoke(1.0f / curves);
    if (RealPointCount() == i + 1 && LastPointRemoved != nullptr)
        LastPointRemoved->Invoke(static_cast<float>(RealPointCount() - 2) / curves);
    points->Remove(point);
    RebuildSamples();
}

bool BezierCameraPath::RemovePointNamed(System::String* name)
{
    for (int32_t i = 0; i < points->get_Count(); ++i)
    {
        CameraPathMarker* point = points->get_Item(i);
        if (System::String::Equals(point->GetDisplayName(), name))
        {
            RemovePoint(point);
            return true;
        }
    }
    return false;
}

void BezierCameraPath::RemovePointNear(Vector3 position)
{
    for (int32_t i = 0; i < points->get_Count(); ++i)
    {
        CameraPathMarker* point = points->get_Item(i);
        if (point->GetWorldPoint() == position)
        {
            RemovePoint(point);
            return;
        }
    }
    RemovePoint(PointAt(NearestPointIndex(NearestPercent(position))));
}

void BezierCameraPath::SetNextPath(BezierCameraPath* path)
{
    if (path == nextPath)
        return;
    if (path == this)
    {
        PathLogError(kSelfLinkError);
        return;
    }
    nextPath = path;
    if (path != nullptr)
        if (CameraPathAnimator* animator = path->GetComponent<CameraPathAnimator>(); PathLive(animator))
            animator->playOnStart = false;
    RebuildSamples();
}

// ---- sampling ----

float BezierCameraPath::NormalisePercent(float p)
{
    if (p == 0.0f || p == 1.0f)
        return p;
    const float r = loop ? std::fmod(p, 1.0f) : PathClamp01(p);
    if (!normalised || samplePercents == nullptr || sampleCount == 0)
        return r;
    const int32_t n = sampleCount;
    const int32_t i = std::clamp(Mathf::MathfFloorToInt(r * static_cast<float>(n)), 0, n - 1);
    const int32_t j = std::clamp(i + 1, 0, n - 1);
    const float a = (*samplePercents)[i], b = (*samplePercents)[j];
    if (a == b)
        return a;
    const float d = 1.0f / static_cast<float>(n);
    return Lerp(a, b, (r - d * static_cast<float>(i)) / (d * static_cast<float>(j) - d * static_cast<float>(i)));
}

float BezierCameraPath::CurveToNormalisedPercent(float x)
{
    if (samplePercents == nullptr)
        return x;
    const int32_t n = samplePercents->get_Length();
    for (int32_t i = 0; i < n; ++i)
    {
        const float b = (*samplePercents)[i];
        if (x < b)
        {
            if (i == 0)
                return 0.0f;
            const float a = (*samplePercents)[i - 1];
            const float nf = static_cast<float>(sampleCount);
            return Lerp(static_cast<float>(i - 1) / nf, static_cast<float>(i) / nf, (x - a) / (b - a));
        }
    }
    return 1.0f;
}

float BezierCameraPath::SampleShareAtArcShare(float x)
{
    if (points->get_Count() < 2)
        return x;
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;
    if (totalLength == 0.0f || sampleArcLengths == nullptr)
        return x;
    // The table holds the interior samples only; the search stays inside it.
    const int32_t m = sampleArcLengths->get_Length();
    if (m == 0)
        return x;
    const float n = static_cast<float>(sampleCount);
    const float target = totalLength * x;
    int32_t lo = 0, hi = m - 1, mid = 0;
    while (lo < hi)
    {
        mid = lo + (hi - lo) / 2;
        if (target > (*sampleArcLengths)[mid])
            lo = mid + 1;
        else
            hi = mid;
    }
    mid = lo;
    if (target < (*sampleArcLengths)[mid] && mid > 0)
        --mid;
    const float at = (*sampleArcLengths)[mid];
    if (at == target)
        return static_cast<float>(mid) / (n - 1.0f);
    if (mid + 1 >= m)
    {
        // Past the last interior sample: on from its share to the end.
        const float share = static_cast<float>(mid) / (n - 1.0f);
        const float rest = totalLength - at;
        return rest > 0.0f ? share + (1.0f - share) * PathClamp01((target - at) / rest) : share;
    }
    return ((target - at) / ((*sampleArcLengths)[mid + 1] - at) + static_cast<float>(mid)) / n;
}

Vector3 BezierCameraPath::PositionAt(float p, bool raw)
{
    const int32_t n = points->get_Count();
    if (n < 2)
    {
        PathLogError(kNotEnoughPointsError);
        return n == 1 ? points->get_Item(0)->GetWorldPoint() : Vector3::zero();
    }
    if (!raw)
        p = NormalisePercent(p);
    const int32_t c = CurveCount();
    const float d = 1.0f / static_cast<float>(c);
    const int32_t i = Mathf::MathfFloorToInt(p / d);
    const float t = PathClamp01((p - d * static_cast<float>(i)) * static_cast<float>(c));
    CameraPathMarker* a = PointAtWrapped(i);
    CameraPathMarker* b = PointAtWrapped(i + 1);
    if (!PathLive(a) || !PathLive(b))
        return Vector3::zero();
    const Vector3 p1 = a->GetWorldPoint(), p2 = b->GetWorldPoint();
    switch (interpolation)
    {
    case kLinear:
        return Vector3::Vector3Lerp(p1, p2, t);
    case kSmoothStep:
        return Vector3::Vector3Lerp(p1, p2, t * t * (3.0f - 2.0f * t));
    case kCatmullRom:
        return SplineMath::CatmullRomPoint(PointAtWrapped(i - 1)->GetWorldPoint(), p1, p2,
                                           PointAtWrapped(i + 2)->GetWorldPoint(), t);
    case kHermite:
        return SplineMath::KochanekBartelsPoint(PointAtWrapped(i - 1)->GetWorldPoint(), p1, p2,
                                                PointAtWrapped(i + 2)->GetWorldPoint(), t, hermiteTension, hermiteBias);
    case kBezier:
        return SplineMath::BezierPoint(t, p1, a->GetOutHandlePoint(), b->GetInHandlePoint(), p2);
    default:
        return Vector3::zero();
    }
}

Vector3 BezierCameraPath::DirectionAt(float x)
{
    const int32_t n = sampleCount;
    const int32_t m = n - 1;
    const int32_t lo = std::clamp(Mathf::MathfFloorToInt(static_cast<float>(m) * x), 0, m);
    const int32_t hi = std::clamp(Mathf::MathfCeilToInt(static_cast<float>(m) * x), 0, m);
    if (lo == hi)
        return (*sampleDirections)[lo];
    const float nf = static_cast<float>(n);
    const float lf = static_cast<float>(lo) / nf, hf = static_cast<float>(hi) / nf;
    return Vector3::Vector3Lerp((*sampleDirections)[lo], (*sampleDirections)[hi], (x - lf) / (hf - lf));
}

void BezierCameraPath::RebuildSamples()
{
    if (autoSpacing && totalLength > 0.0f)
        sampleSpacing = totalLength / 1000.0f;
    const int32_t c = CurveCount();
    const std::string pathName = get_gameObject()->get_name()->ToUtf8();
    std::string pattern = kPointNamePattern;
    const size_t numberAt = pattern.find("{0}");
    System::String* givenPrefix = System::String::New(pattern.substr(0, numberAt));
    System::String* fullPrefix = System::String::New(pathName + kNameSeparator);
    for (int32_t i = 0; i < points->get_Count(); ++i)
    {
        CameraPathMarker* point = points->get_Item(i);
        const float percent = static_cast<float>(i) / static_cast<float>(c);
        point->percent = percent;
        point->adjustedPercent = SampleShareAtArcShare(percent);
        if (!IsNumberedName(point->markerName, givenPrefix, i))
        {
            std::string given = pattern;
            given.replace(numberAt, 3, std::to_string(i));
            point->markerName = System::String::New(given);
        }
        if (!IsNumberedName(point->fullName, fullPrefix, i))
            point->fullName = System::String::New(pathName + kNameSeparator + std::to_string(i));
        point->markerIndex = i;
        point->set_hideFlags(kHiddenInInspector);
    }
    if (points->get_Count() < 2)
        return;

    float estimate = 0.0f;
    for (int32_t j = 0; j < c; ++j)
    {
        CameraPathMarker* a = PointAtWrapped(j);
        CameraPathMarker* b = PointAtWrapped(j + 1);
        const Vector3 af = a->GetOutHandlePoint(), bb = b->GetInHandlePoint();
        estimate += (a->GetWorldPoint() - af).Vector3Length() + (af - bb).Vector3Length() +
                    (bb - b->GetWorldPoint()).Vector3Length();
    }
    totalLength = estimate;
    const int32_t k = std::max(Mathf::MathfRoundToInt(estimate / sampleSpacing), 1);
    sampleCount = k;
    const float e = 1.0f / (static_cast<float>(k) * 10.0f);
    const float s = estimate / static_cast<float>(k - 1);

    std::vector<float> percents, runs, arcs;
    std::vector<Vector3> positions, directions;
    const Vector3 start = PositionAt(0.0f, true);
    positions.push_back(start);
    directions.push_back((PositionAt(e, true) - start).Vector3Normalized());
    percents.push_back(0.0f);

    float l = 0.0f, run = 0.0f, arc = 0.0f, threshold = s;
    Vector3 previous = start;
    while (l < 1.0f)
    {
        const Vector3 p = PositionAt(l, true);
        const float step = (previous - p).Vector3Length();
        if (run + step >= threshold)
        {
            percents.push_back(Lerp(l, l + e, PathClamp01((threshold - run) / step)));
            positions.push_back(p);
            directions.push_back(
                (PositionAt(PathClamp01(l + tangentOffset), true) - PositionAt(PathClamp01(l - tangentOffset), true))
                    .Vector3Normalized());
            runs.push_back(run);
            arcs.push_back(arc);
            run = threshold + step;
            threshold += s;
        }
        else
            run += step;
        arc += step;
        previous = p;
        l += e;
    }
    percents.push_back(1.0f);
    const Vector3 end = PositionAt(1.0f, true);
    positions.push_back(end);
    directions.push_back((end - PositionAt(1.0f - e, true)).Vector3Normalized());

    sampleCount = static_cast<int32_t>(percents.size());
    auto fill = [](auto* array, const auto& values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = values[i];
        return array;
    };
    samplePercents = fill(FloatArray::New(sampleCount), percents);
    samplePositions = fill(Vector3Array::New(sampleCount), positions);
    sampleDirections = fill(Vector3Array::New(sampleCount), directions);
    sampleRunLengths = fill(FloatArray::New(static_cast<int32_t>(runs.size())), runs);
    sampleArcLengths = fill(FloatArray::New(static_cast<int32_t>(arcs.size())), arcs);
    totalLength = arc;
    if (Changed != nullptr)
        Changed->Invoke();
}

// ---- index helpers and property lookups ----

int32_t BezierCameraPath::NearestPointIndex(float percent)
{
    return Mathf::MathfRoundToInt(NormalisePercent(percent) * static_cast<float>(CurveCount()));
}

int32_t BezierCameraPath::CurveFloorIndex(bool normalise, float p)
{
    return Mathf::MathfFloorToInt((normalise ? NormalisePercent(p) : p) * static_cast<float>(CurveCount()));
}

int32_t BezierCameraPath::CurveCeilIndex(bool normalise, float p)
{
    return Mathf::MathfCeilToInt((normalise ? NormalisePercent(p) : p) * static_cast<float>(CurveCount()));
}

int32_t BezierCameraPath::PointIndexAt(float percent)
{
    const float d = 1.0f / static_cast<float>(CurveCount());
    return std::clamp(Mathf::MathfFloorToInt(NormalisePercent(percent) / d), 0, PathLastIndex(points->get_Count()));
}

int32_t BezierCameraPath::SampleIndexRounded(float percent)
{
    return std::clamp(Mathf::MathfRoundToInt(static_cast<float>(sampleCount - 1) * percent), 0,
                      PathLastIndex(sampleCount));
}

int32_t BezierCameraPath::SampleIndexFloor(float percent)
{
    return std::clamp(Mathf::MathfFloorToInt(NormalisePercent(percent) * static_cast<float>(sampleCount)), 0,
                      PathLastIndex(sampleCount));
}

float BezierCameraPath::RunLengthAt(int32_t index)
{
    const int32_t c = CurveCount();
    int32_t j = index;
    if (loop)
        j = c - 1 == 0 ? index : index % (c - 1);
    else
        j = std::clamp(index, 0, PathLastIndex(c));
    return (*ro2ded::NullCheck(sampleRunLengths))[j];
}

Quaternion BezierCameraPath::OrientationAt(float percent, bool raw)
{
    return ro2ded::NullCheck(orientationList)->GetRotation(raw ? percent : NormalisePercent(percent));
}

float BezierCameraPath::TiltAt(float percent)
{
    return ro2ded::NullCheck(tiltList)->GetAngle(NormalisePercent(percent));
}

float BezierCameraPath::FieldOfViewAt(float percent)
{
    return ro2ded::NullCheck(fieldOfViewList)->GetValue(NormalisePercent(percent), false);
}

float BezierCameraPath::OrthographicSizeAt(float percent)
{
    return ro2ded::NullCheck(fieldOfViewList)->GetValue(NormalisePercent(percent), true);
}

float BezierCameraPath::SpeedAt(float percent)
{
    return ro2ded::NullCheck(speedList)->GetSpeed(percent) * EaseAt(percent);
}

float BezierCameraPath::EaseAt(float percent)
{
    return ro2ded::NullCheck(delayList)->GetWeight(NormalisePercent(percent));
}

bool BezierCameraPath::SpeedListInUse()
{
    return PathLive(speedList) && speedList->IsActive();
}

int32_t BezierCameraPath::ProcessEventsAndDelays(float percent)
{
    const float p = NormalisePercent(percent);
    ro2ded::NullCheck(eventList)->OnPlayHeadMoved(p);
    // The delay track calls its listeners with the seconds of the delays passed.
    ro2ded::NullCheck(delayList)->OnPlayHeadMoved(p);
    return 0;
}

float BezierCameraPath::CurvePercent(CameraPathMarker* pa, CameraPathMarker* pb, float percent)
{
    const float a = PointPercent(pa), b = PointPercent(pb);
    if (a == b)
        return a;
    const float lo = std::min(a, b), hi = std::max(a, b);
    return PathClamp01((percent - lo) / (hi - lo));
}

float BezierCameraPath::LerpPointPercents(CameraPathMarker* a, CameraPathMarker* b, float t)
{
    return Lerp(PointPercent(a), PointPercent(b), t);
}

float BezierCameraPath::Lerp(float a, float b, float t)
{
    return a + (b - a) * PathClamp01(t);
}

float BezierCameraPath::NearestPercent(bool raw, int32_t refinements, Vector3 position)
{
    float best = 0.0f;
    float bestD = std::numeric_limits<float>::infinity();
    for (float t = 0.0f; t < 1.0f; t += 0.1f)
    {
        const float d = (PositionAt(t, raw) - position).Vector3LengthSquared();
        if (d < bestD)
        {
            bestD = d;
            best = t;
        }
    }
    return RefineFrom(raw, refinements, position, best, bestD);
}

float BezierCameraPath::RefineNearestPercent(bool raw, int32_t refinements, Vector3 position, float startPercent,
                                             Vector3 startPosition)
{
    return RefineFrom(raw, refinements, position, startPercent, (startPosition - position).Vector3LengthSquared());
}

float BezierCameraPath::RefineFrom(bool raw, int32_t refinements, Vector3 position, float best, float bestD)
{
    float second = best, secondD = bestD;
    float step = 0.1f;
    for (int32_t round = 0; round < refinements; ++round)
    {
        const float half = step / 1.8f;
        step /= 10.0f;
        const float centre = best;
        for (float t = centre - half; t < centre + half; t += step)
        {
            float v = std::fmod(t, 1.0f);
            if (v < 0.0f)
                v += 1.0f;
            const float d = (PositionAt(v, raw) - position).Vector3LengthSquared();
            if (d < bestD)
            {
                second = best;
                secondD = bestD;
                best = v;
                bestD = d;
            }
            else if (d < secondD)
            {
                second = v;
                secondD = d;
            }
        }
    }
    const float sum = bestD + secondD;
    return PathClamp01(sum > 0.0f ? Lerp(best, second, bestD / sum) : best);
}

// ---- life cycle ----

void BezierCameraPath::EnsureLists()
{
    DazazEngine::GameObject* go = get_gameObject();
    if (!PathLive(orientationList))
        orientationList = go->AddComponent<CameraPathRotationTrack>();
    if (!PathLive(fieldOfViewList))
        fieldOfViewList = go->AddComponent<CameraPathLensTrack>();
    if (!PathLive(tiltList))
        tiltList = go->AddComponent<CameraPathBankTrack>();
    if (!PathLive(speedList))
        speedList = go->AddComponent<CameraPathSpeedTrack>();
    if (!PathLive(eventList))
        eventList = go->AddComponent<CameraPathEventTrack>();
    if (!PathLive(delayList))
        delayList = go->AddComponent<CameraPathWeightTrack>();
    CameraPathDirector* director = Director();
    orientationList->Bind(director);
    fieldOfViewList->Bind(director);
    tiltList->Bind(director);
    speedList->Bind(director);
    eventList->Bind(director);
    delayList->Bind(director);
}

void BezierCameraPath::BuildDefaultSquare()
{
    const Vector3 corners[4] = {{-20, 0, -20}, {20, 0, -20}, {20, 0, 20}, {-20, 0, 20}};
    const Vector3 forwards[4] = {{0, 0, -20}, {40, 0, -20}, {0, 0, 20}, {-40, 0, 20}};
    const Vector3 origin = get_transform()->TransformGetPosition();
    for (int32_t i = 0; i < 4; ++i)
    {
        CameraPathMarker* point = NewPoint();
        point->SetWorldOffset(corners[i]);
        // Given in the same frame as the point: relative to the path's position.
        point->SetOutHandlePoint(origin + forwards[i]);
        AppendPoint(point);
    }
    initialised = true;
}

void BezierCameraPath::Awake()
{
    EnsureLists();
    if (!initialised)
        BuildDefaultSquare();
}

void BezierCameraPath::OnEnable()
{
    EnsureLists();
    if (!DazazEngine::Application::get_isPlaying())
        RebuildSamples();
}

void BezierCameraPath::OnDestroy()
{
    ClearPoints();
    if (Cleared != nullptr)
        Cleared->Invoke();
}

// ---- the director ----

System::String* BezierCameraPath::GetDirectorNameImpl()
{
    return get_gameObject()->get_name();
}

CameraPathTrack* BezierCameraPath::GetChainedTrackImpl(System::String* name)
{
    if (!HasNext())
        return nullptr;
    const std::string wanted = ro2ded::NullCheck(name)->ToUtf8();
    if (wanted == CameraPathTrack::kLensTrackName)
        return nextPath->fieldOfViewList;
    if (wanted == CameraPathTrack::kRotationTrackName)
        return nextPath->orientationList;
    if (wanted == CameraPathTrack::kBankTrackName)
        return nextPath->tiltList;
    return nullptr;
}

CameraPathMarker* BezierCameraPath::GetNearestMarkerImpl(float position)
{
    CameraPathMarker* best = nullptr;
    for (int32_t i = 0; i < points->get_Count(); ++i)
    {
        // A point a script destroyed is no anchor for a key.
        CameraPathMarker* m = points->get_Item(i);
        if (!DazazEngine::Object::ObjectToBool(m))
            continue;
        if (best == nullptr || std::fabs(m->percent - position) < std::fabs(best->percent - position))
            best = m;
    }
    return best;
}

void BezierCameraPath::RecomputeFractionImpl(CameraPathKey* key)
{
    key->fraction = CurvePercent(key->fromMarker, key->toMarker, key->GetPosition());
}

System::Delegate** BezierCameraPath::HandlerField(int32_t notification)
{
    switch (notification)
    {
    case CameraPathDirector::kPathChanged:
        return reinterpret_cast<System::Delegate**>(&Changed);
    case CameraPathDirector::kMarkerInserted:
        return reinterpret_cast<System::Delegate**>(&PointAdded);
    case CameraPathDirector::kMarkerRemoved:
        return reinterpret_cast<System::Delegate**>(&PointRemoved);
    case CameraPathDirector::kCameraChanged:
        return reinterpret_cast<System::Delegate**>(&cameraChanged);
    default:
        // Markers are never replaced nor the path trimmed here.
        return nullptr;
    }
}

void BezierCameraPath::AddHandlerImpl(int32_t notification, System::Delegate* handler)
{
    if (System::Delegate** field = HandlerField(notification))
        SwapEventHandler(*field, handler, true);
}

void BezierCameraPath::RemoveHandlerImpl(int32_t notification, System::Delegate* handler)
{
    if (System::Delegate** field = HandlerField(notification))
        SwapEventHandler(*field, handler, false);
}

void BezierCameraPath::DefineClass(ro2ded::ClassBuilder<BezierCameraPath>& c)
{
    using D = CameraPathDirector;
    using P = BezierCameraPath;
    c.Name("Assembly-CSharp.dll", "", "BezierCameraPath")
        .Parent<DazazEngine::MonoBehaviour>()
        .Constructor<>()
        .Implements<CameraPathDirector>()
        .StaticField("CurrentDataVersion", &P::CurrentDataVersion)
        .Field("dataVersion", &P::dataVersion)
        .Field("points", &P::points)
        .Field("interpolation", &P::interpolation)
        .Field("initialised", &P::initialised)
        .Field("totalLength", &P::totalLength)
        .Field("sampleRunLengths", &P::sampleRunLengths, ro2ded::kFieldPrivate)
        .Field("sampleArcLengths", &P::sampleArcLengths, ro2ded::kFieldPrivate)
        .Field("samplePositions", &P::samplePositions, ro2ded::kFieldPrivate)
        .Field("samplePercents", &P::samplePercents, ro2ded::kFieldPrivate)
        .Field("sampleSpacing", &P::sampleSpacing)
        .Field("sampleCount", &P::sampleCount, ro2ded::kFieldPrivate)
        .Field("sampleDirections", &P::sampleDirections, ro2ded::kFieldPrivate)
        .Field("tangentOffset", &P::tangentOffset)
        .Field("firstObjects", &P::firstObjects, ro2ded::kFieldPrivate)
        .Field("secondObjects", &P::secondObjects, ro2ded::kFieldPrivate)
        .Field("orientationList", &P::orientationList)
        .Field("fieldOfViewList", &P::fieldOfViewList)
        .Field("tiltList", &P::tiltList)
        .Field("speedList", &P::speedList)
        .Field("eventList", &P::eventList)
        .Field("delayList", &P::delayList)
        .Field("addOrientationWithPoint", &P::addOrientationWithPoint)
        .Field("loop", &P::loop, ro2ded::kFieldPrivate)
        .Field("normalised", &P::normalised)
        .Field("bounds", &P::bounds, ro2ded::kFieldPrivate)
        .Field("hermiteTension", &P::hermiteTension)
        .Field("hermiteBias", &P::hermiteBias)
        .Field("nextPath", &P::nextPath, ro2ded::kFieldPrivate)
        .Field("blendIntoNext", &P::blendIntoNext, ro2ded::kFieldPrivate)
        .Field("showGizmos", &P::showGizmos)
        .Field("pathColour", &P::pathColour)
        .Field("selectedColour", &P::selectedColour)
        .Field("handleColour", &P::handleColour)
        .Field("pointColour", &P::pointColour)
        .Field("gizmoSize", &P::gizmoSize)
        .Field("previewColour", &P::previewColour)
        .Field("autoSpacing", &P::autoSpacing)
        .Field("showPoints", &P::showPoints)
        .Field("showHandles", &P::showHandles)
        .Field("showPreview", &P::showPreview)
        .Field("Changed", &P::Changed, ro2ded::kFieldPrivate)
        .Field("PointAdded", &P::PointAdded, ro2ded::kFieldPrivate)
        .Field("PointRemoved", &P::PointRemoved, ro2ded::kFieldPrivate)
        .Field("FirstPointRemoved", &P::FirstPointRemoved, ro2ded::kFieldPrivate)
        .Field("LastPointRemoved", &P::LastPointRemoved, ro2ded::kFieldPrivate)
        .Field("Cleared", &P::Cleared, ro2ded::kFieldPrivate)
        .Field("cameraChanged", &P::cameraChanged, ro2ded::kFieldPrivate)
        .Method("add_Changed", &P::add_Changed)
        .Method("remove_Changed", &P::remove_Changed)
        .Method("add_PointAdded", &P::add_PointAdded)
        .Method("remove_PointAdded", &P::remove_PointAdded)
        .Method("add_PointRemoved", &P::add_PointRemoved)
        .Method("remove_PointRemoved", &P::remove_PointRemoved)
        .Method("add_FirstPointRemoved", &P::add_FirstPointRemoved)
        .Method("remove_FirstPointRemoved", &P::remove_FirstPointRemoved)
        .Method("add_LastPointRemoved", &P::add_LastPointRemoved)
        .Method("remove_LastPointRemoved", &P::remove_LastPointRemoved)
        .Method("add_Cleared", &P::add_Cleared)
        .Method("remove_Cleared", &P::remove_Cleared)
        .Method("Awake", &P::Awake)
        .Method("OnEnable", &P::OnEnable)
        .Method("OnDestroy", &P::OnDestroy)
        .Method("RealPointCount", &P::RealPointCount)
        .Method("HasNext", &P::HasNext)
        .Method("PointCount", &P::PointCount)
        .Method("CurveCount", &P::CurveCount)
        .Method("WrapPointIndex", &P::WrapPointIndex)
        .Method("WrapCurveIndex", &P::WrapCurveIndex)
        .Method("PointAt", &P::PointAt)
        .Method("PointAtWrapped", &P::PointAtWrapped)
        .Method("PointPercent", &P::PointPercent)
        .Method("PercentOfIndex", &P::PercentOfIndex)
        .Method("get_loop", &P::get_loop)
        .Method("set_loop", &P::set_loop)
        .Method("get_interpolation", &P::get_interpolation)
        .Method("set_interpolation", &P::set_interpolation)
        .Method("get_blendIntoNext", &P::get_blendIntoNext)
        .Method("set_blendIntoNext", &P::set_blendIntoNext)
        .Method("set_sampleSpacing", &P::set_sampleSpacing)
        .Method("set_tangentOffset", &P::set_tangentOffset)
        .Method("AddPointAt", &P::AddPointAt)
        .Method("AppendPoint", &P::AppendPoint)
        .Method("InsertPoint", &P::InsertPoint)
        .Method("InsertNewPoint", &P::InsertNewPoint)
        .Method("RemovePoint", &P::RemovePoint)
        .Method("RemovePointAt", &P::RemovePointAt)
        .Method("RemovePointNamed", &P::RemovePointNamed)
        .Method("RemovePointNear", &P::RemovePointNear)
        .Method("ClearPoints", &P::ClearPoints)
        .Method("SetNextPath", &P::SetNextPath)
        .Method("PositionAt", static_cast<Vector3 (P::*)(float, bool)>(&P::PositionAt))
        .Method("NearestPercent", static_cast<float (P::*)(bool, int32_t, Vector3)>(&P::NearestPercent))
        .Method("RefineNearestPercent", &P::RefineNearestPercent)
        .Method("DirectionAt", &P::DirectionAt)
        .Method("NormalisePercent", &P::NormalisePercent)
        .Method("CurveToNormalisedPercent", &P::CurveToNormalisedPercent)
        .Method("SampleShareAtArcShare", &P::SampleShareAtArcShare)
        .Method("RebuildSamples", &P::RebuildSamples)
        .Method("NearestPointIndex", &P::NearestPointIndex)
        .Method("CurveFloorIndex", &P::CurveFloorIndex)
        .Method("CurveCeilIndex", &P::CurveCeilIndex)
        .Method("PointIndexAt", &P::PointIndexAt)
        .Method("SampleIndexRounded", &P::SampleIndexRounded)
        .Method("SampleIndexFloor", &P::SampleIndexFloor)
        .Method("RunLengthAt", &P::RunLengthAt)
        .Method("OrientationAt", &P::OrientationAt)
        .Method("TiltAt", &P::TiltAt)
        .Method("FieldOfViewAt", &P::FieldOfViewAt)
        .Method("OrthographicSizeAt", &P::OrthographicSizeAt)
        .Method("SpeedAt", &P::SpeedAt)
        .Method("EaseAt", &P::EaseAt)
        .Method("ProcessEventsAndDelays", &P::ProcessEventsAndDelays)
        .Method("CurvePercent", &P::CurvePercent)
        .Method("LerpPointPercents", &P::LerpPointPercents)
        .Override(D::GetDirectorNameSlot, &P::GetDirectorNameImpl)
        .Override(D::GetLoopSlot, &P::GetLoopImpl)
        .Override(D::IsChainedSlot, &P::IsChainedImpl)
        .Override(D::GetChainedTrackSlot, &P::GetChainedTrackImpl)
        .Override(D::GetPointCountSlot, &P::GetPointCountImpl)
        .Override(D::GetMarkerSlot, &P::GetMarkerImpl)
        .Override(D::GetNearestMarkerSlot, &P::GetNearestMarkerImpl)
        .Override(D::GetPathPositionSlot, &P::GetPathPositionImpl)
        .Override(D::GetPathDirectionSlot, &P::GetPathDirectionImpl)
        .Override(D::GetPositionBetweenSlot, &P::GetPositionBetweenImpl)
        .Override(D::UsesArcLengthSlot, &P::UsesArcLengthImpl)
        .Override(D::ToArcLengthSlot, &P::ToArcLengthImpl)
        .Override(D::RecomputeFractionSlot, &P::RecomputeFractionImpl)
        .Override(D::AddHandlerSlot, &P::AddHandlerImpl)
        .Override(D::RemoveHandlerSlot, &P::RemoveHandlerImpl);
}
