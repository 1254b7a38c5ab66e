/*
 * Replaces a path's point list with a smoother one, using the mode held in smoothType. ApplyOwn
 * passes the current list to one of four methods; each reads it without changing it and hands back
 * either that same list, meaning nothing to do, or a new list from ListPool. Only a new list is
 * installed on the path. The methods share the settings fields, and some write to them:
 * SmoothSimple stores the step or subdivision count it settled on, SmoothBezier raises a negative
 * count to 0. OnAfterDeserialize replaces unusable stored settings before they are used.
 */
#include "plugins/pathfinding/SimpleSmoothModifier.h"

#include <cmath>
#include <string>
#include <utility>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/SerializationAttributes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/PathMath.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/StoredComponentValues.h"

namespace Pathfinding
{
using DazazEngine::Vector3;

// Runs the chosen mode and swaps its list in. A path without points, or a mode outside the enum,
// is logged and leaves the path untouched.
void SimpleSmoothModifier::ApplyOwn(Path* path)
{
    if (path->vectorPath == nullptr)
    {
        GameLog::LogWarning(System::String::New("The path to smooth has no point list"));
        return;
    }
    PointList* result = nullptr;
    switch (smoothType)
    {
    case Simple:
        result = SmoothSimple(path->vectorPath);
        break;
    case Bezier:
        result = SmoothBezier(path->vectorPath);
        break;
    case OffsetSimple:
        result = SmoothOffsetSimple(path->vectorPath);
        break;
    case Curved:
        result = SmoothCurved(path->vectorPath);
        break;
    default:
        // Only a value set from code gets here: loading repairs stored ones.
        GameLog::LogWarning(System::String::New("SimpleSmoothModifier.smoothType: " + std::to_string(smoothType) +
                                                " is not a smoothing mode; the path is left as it is"));
        return;
    }
    // Getting the same pointer back means the mode declined, so the path must keep its list:
    // returning it and then setting it again would install a list already given up.
    if (result == path->vectorPath)
        return;
    // The old list can go back only now, because the smoothing above read its points.
    // SetVectorPath comes last so that the path ends up holding the new list.
    path->ReturnVectorPath();
    path->SetVectorPath(result);
}

// Resamples the path, either at an even spacing or by splitting each segment, then pulls the inner
// points towards their neighbours. Fewer than two points come back as they are.
SimpleSmoothModifier::PointList* SimpleSmoothModifier::SmoothSimple(PointList* p)
{
    const int32_t n = ro2ded::NullCheck(p)->get_Count();
    if (n < 2)
        return p;
    PointList* out = nullptr;
    if (uniformLength)
    {
        float total = 0.0f;
        for (int32_t i = 0; i + 1 < n; ++i)
            total += Vector3::Vector3Distance(p->At(i), p->At(i + 1));
        // Compares the straight line between the ends with the length walked. Legs of 3 and 4 at a
        // right angle give 5 / 7 = 0.71, so the step is 1; a nearly straight path reaches 0.9 and
        // takes 3. If all points coincide, the ratio is 0 / 0, the comparison fails and the step
        // is 1.
        const float ratio = Vector3::Vector3Distance(p->At(0), p->At(n - 1)) / total;
        const float step = ratio >= 0.9f ? 3.0f : 1.0f;
        // The step goes into the shared field that SmoothCurved reads as its own segment length.
        maxSegmentLength = step;
        // Room for the samples at 0, step, 2 * step and so on, plus the end point: a length of 4.5
        // with step 1 needs 5 + 1 = 6.
        out = ListPool<Vector3>::Claim(static_cast<int32_t>(std::floor(total / step)) + 2);
        // Distance from the start of the current segment to the next sample. It carries over
        // corners, so spacing is measured along the whole path. With step 1 and segments of 2.5
        // and 2, the first gives samples at 0, 1 and 2 and leaves d at 0.5; the second gives 0.5
        // and 1.5.
        float d = 0.0f;
        for (int32_t i = 0; i + 1 < n; ++i)
        {
            const Vector3 a = p->At(i);
            const Vector3 b = p->At(i + 1);
            const float length = Vector3::Vector3Distance(a, b);
            while (d < length)
            {
                out->Add(Vector3::Vector3Lerp(a, b, d / length));
                d += step;
            }
            d -= length;
        }
    }
    else
    {
        subdivisions = subdivisions < 0 ? 0 : subdivisions;
        if (subdivisions > 10)
        {
            // The shift stops at 62 because 2^62 is the largest power of two an int64_t can hold.
            GameLog::LogWarning(System::String::New("Smoothing asked to split every segment into " +
                                                    std::to_string(int64_t(1) << std::min(subdivisions, 62)) +
                                                    " pieces; 10 subdivisions (1024 pieces) are used instead"));
            subdivisions = 10;
        }
        // Each segment yields k points, its start included and its end left to the next one. With
        // 2 subdivisions k is 4, at t = 0, 0.25, 0.5 and 0.75, so three points become 2 * 4 + 1 =
        // 9.
        const int32_t k = 1 << subdivisions;
        out = ListPool<Vector3>::Claim((n - 1) * k + 1);
        for (int32_t i = 0; i + 1 < n; ++i)
            for (int32_t j = 0; j < k; ++j)
                out->Add(Vector3::Vector3Lerp(p->At(i), p->At(i + 1), static_cast<float>(j) / static_cast<float>(k)));
    }
    // Both branches stop short of the last point, so it is added here exactly.
    out->Add(p->At(n - 1));
    if (strength > 0.0f)
    {
        for (int32_t it = 0; it < iterations; ++it)
        {
            // Keeps the previous point as it was before this pass moved it, so the result does not
            // lean in the direction of the walk. With strength 0.5, a point at 4 between
            // neighbours at 0 moves to 2. The loop bounds leave the first and last points fixed.
            Vector3 prev = out->At(0);
            for (int32_t j = 1; j + 1 < out->get_Count(); ++j)
            {
                const Vector3 cur = out->At(j);
                out->At(j) = Vector3::Vector3Lerp(cur, (prev + out->At(j + 1)) / 2.0f, strength);
                prev = cur;
            }
        }
    }
    return out;
}

// Draws one cubic Bezier curve per segment, passing through every input point. An empty list is
// returned as is; a single point gives a new list holding that point.
SimpleSmoothModifier::PointList* SimpleSmoothModifier::SmoothBezier(PointList* p)
{
    const int32_t n = ro2ded::NullCheck(p)->get_Count();
    if (n == 0)
        return p;
    if (subdivisions < 0)
        subdivisions = 0;
    // Beyond 30 the sample count per segment no longer fits in a list.
    if (subdivisions > 30)
    {
        GameLog::LogWarning(System::String::New("Bezier smoothing takes at most 30 subdivisions, not " +
                                                std::to_string(subdivisions) + "; the path is left as it is"));
        return p;
    }
    const int32_t k = 1 << subdivisions;
    PointList* out = ListPool<Vector3>::Claim();
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        // The tangent at a point follows the line between its two neighbours. At either end of the
        // path a neighbour is lacking, so the segment's own direction is used; the max and the i
        // == n - 2 test also keep the indexes inside the list.
        const Vector3 tangentIn = p->At(i + 1) - p->At(std::max(i - 1, 0));
        const Vector3 tangentOut = i == n - 2 ? p->At(i) - p->At(i + 1) : p->At(i) - p->At(i + 2);
        const Vector3 c1 = p->At(i) + tangentIn * bezierTangentLength;
        // Control points on both sides of a shared point are mirror images, so the curve has no
        // kink there. For (0,0), (10,0), (10,10) and a tangent length of 0.4, the middle point
        // gets (6,-4) before it and (14,4) after it.
        const Vector3 c2 = p->At(i + 1) + tangentOut * bezierTangentLength;
        for (int32_t j = 0; j < k; ++j)
            out->Add(AstarSplines::CubicBezier(p->At(i), c1, c2, p->At(i + 1),
                                               static_cast<float>(j) / static_cast<float>(k)));
    }
    out->Add(p->At(n - 1));
    return out;
}

// Cuts corners by replacing each segment's two ends with points pushed outward, which doubles the
// points in every pass. Two points or fewer have no corner, so the list is returned.
SimpleSmoothModifier::PointList* SimpleSmoothModifier::SmoothOffsetSimple(PointList* p)
{
    const int32_t n = ro2ded::NullCheck(p)->get_Count();
    if (n <= 2 || iterations <= 0)
        return p;
    if (iterations > 12)
    {
        GameLog::LogWarning(
            System::String::New("Offset smoothing takes at most 12 iterations; the path is left as it is"));
        return p;
    }
    // A pass turns m segments into 2 * m points. Four points and two iterations go 4, 6, 10, which
    // matches 2 * 4 + 2.
    const int32_t size = (n - 2) * (1 << iterations) + 2;
    PointList* a = ListPool<Vector3>::Claim(size);
    PointList* b = ListPool<Vector3>::Claim(size);
    // The passes write by index, so both lists must already hold size elements.
    for (int32_t i = 0; i < size; ++i)
    {
        a->Add(Vector3{});
        b->Add(Vector3{});
    }
    for (int32_t i = 0; i < n; ++i)
        a->At(i) = p->At(i);
    const Vector3 up{0.0f, 1.0f, 0.0f};
    for (int32_t it = 0; it < iterations; ++it)
    {
        // Segments present at the start of this pass; a holds m + 1 valid points and the rest is
        // filler.
        const int32_t m = (n - 2) * (1 << it) + 1;
        for (int32_t s = 0; s < m; ++s)
        {
            const Vector3 p0 = a->At(s);
            const Vector3 p1 = a->At(s + 1);
            const Vector3 normal = Vector3::Vector3NormalizeOf(Vector3::Vector3Cross(p1 - p0, up));
            // Works on x and z only. It is positive when q lies on the side normal points to, so
            // the choices below push a point away from the neighbouring corner. For (0,0), (10,0)
            // and a next point (10,10) it gives 100, and an offset of 0.2 moves (10,0) to
            // (10,-0.2).
            auto side = [&](Vector3 q) { return (p1.x - p0.x) * (q.z - p0.z) - (p1.z - p0.z) * (q.x - p0.x); };
            // A neighbour in line with the segment means there is no corner, so the point stays
            // put.
            auto flat = [](float value) { return value >= -1e-7f && value <= 1e-7f; };
            // The path's first point never moves, and testing s == 0 first avoids reading index
            // -1. The last segment is handled the same way at its far end.
            if (s == 0 || flat(side(a->At(s - 1))))
                b->At(2 * s) = p0;
            else
                b->At(2 * s) = p0 + (side(a->At(s - 1)) <= 0.0f ? normal : -normal) * offset;
            if (s == m - 1)
                b->At(2 * s + 1) = a->At(m);
            else if (flat(side(a->At(s + 2))))
                b->At(2 * s + 1) = p1;
            else
                b->At(2 * s + 1) = p1 + (side(a->At(s + 2)) <= 0.0f ? normal : -normal) * offset;
        }
        // The newest points are now in a, the input of the next pass. After the loop b holds only
        // an older stage, so it is released and a is returned.
        std::swap(a, b);
    }
    ListPool<Vector3>::Release(b);
    return a;
}

// Samples a Hermite curve along every segment, about one point per step of length. It counts the
// samples first, so an excessive request is refused before a list is claimed.
SimpleSmoothModifier::PointList* SimpleSmoothModifier::SmoothCurved(PointList* p)
{
    const int32_t n = ro2ded::NullCheck(p)->get_Count();
    const float step = maxSegmentLength;
    if (step <= 0.0f)
    {
        GameLog::LogWarning(
            System::String::New("Curved smoothing needs a segment length above 0; the path is left as it is"));
        return p;
    }
    // Nothing to curve with fewer than two points.
    if (n < 2)
        return p;
    // Past 2^24 samples the step no longer moves a float sum along a
    // segment: the sampling would never end.
    constexpr float kMostSamples = 16777216.0f;
    int32_t total = 0;
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        const float length = (p->At(i) - p->At(i + 1)).Vector3Length();
        // Written as a negated less-than so that a NaN length or step is refused too.
        if (!(length / step < kMostSamples - static_cast<float>(total)))
        {
            GameLog::LogWarning(System::String::New("Curved smoothing with segment length " + std::to_string(step) +
                                                    " needs too many samples; the path is left as it is"));
            return p;
        }
        float s = 0.0f;
        // Must step exactly like the sampling loop below for the count to match. A length of 5
        // with step 2 gives samples at 0, 2 and 4; a zero length still gives one.
        do
        {
            ++total;
            s += step;
        } while (s <= length);
    }
    PointList* out = ListPool<Vector3>::Claim(total);
    Vector3 tangentIn = Vector3::Vector3NormalizeOf(p->At(1) - p->At(0));
    for (int32_t i = 0; i + 1 < n; ++i)
    {
        const float length = (p->At(i) - p->At(i + 1)).Vector3Length();
        // At an inner corner this is the unit direction halfway between arriving and leaving: east
        // followed by north gives (0.71, 0.71). The last segment uses its own direction.
        const Vector3 tangentOut =
            i < n - 2 ? Vector3::Vector3NormalizeOf(Vector3::Vector3NormalizeOf(p->At(i + 2) - p->At(i + 1)) -
                                                    Vector3::Vector3NormalizeOf(p->At(i) - p->At(i + 1)))
                      : Vector3::Vector3NormalizeOf(p->At(i + 1) - p->At(i));
        const Vector3 m0 = tangentIn * length * factor;
        const Vector3 m1 = tangentOut * length * factor;
        // A zero-length segment has no curve parameter: one sample at its start.
        const float inverse = length > 0.0f ? 1.0f / length : 0.0f;
        float s = 0.0f;
        do
        {
            out->Add(HermitePoint(p->At(i), p->At(i + 1), m0, m1, s * inverse));
            s += step;
        } while (s <= length);
        // Both segments at a corner share one tangent direction, which keeps the curve smooth
        // there.
        tangentIn = tangentOut;
    }
    // The sampling rarely lands on the end, so the last sample is overwritten with the exact end
    // point.
    out->At(out->get_Count() - 1) = p->At(n - 1);
    return out;
}

// The fallback values repeat the field initialisers in the header, so change both together. The
// float checks do not test sign, which is why SmoothCurved checks its step itself; subdivisions is
// bounded by the methods that use it.
void SimpleSmoothModifier::OnAfterDeserialize()
{
    const StoredValueSite site = StoredSiteOf(this, "SimpleSmoothModifier");
    smoothType =
        StoredValueCheck::Check(site, "smoothType", smoothType, StoredValueContract::Between(Simple, Curved), Simple);
    strength = StoredValueCheck::Finite(site, "strength", strength, 0.5f);
    maxSegmentLength = StoredValueCheck::Finite(site, "maxSegmentLength", maxSegmentLength, 2.0f);
    bezierTangentLength = StoredValueCheck::Finite(site, "bezierTangentLength", bezierTangentLength, 0.4f);
    offset = StoredValueCheck::Finite(site, "offset", offset, 0.2f);
    factor = StoredValueCheck::Finite(site, "factor", factor, 0.1f);
}

// Blends two points and their tangents: t = 0 gives p0 and t = 1 gives p1. At t = 0.5 it is half
// of each point plus 0.125 * (m0 - m1).
Vector3 SimpleSmoothModifier::HermitePoint(Vector3 p0, Vector3 p1, Vector3 m0, Vector3 m1, float t)
{
    const float t2 = t * t;
    const float t3 = t2 * t;
    return p0 * (2.0f * t3 - 3.0f * t2 + 1.0f) + p1 * (3.0f * t2 - 2.0f * t3) + m0 * (t3 - 2.0f * t2 + t) +
           m1 * (t3 - t2);
}

// Makes the settings and methods known to the runtime under these names, and ties the modifier and
// serialization slots to ApplyOwn, GetOrderOwn and the two callbacks.
void SimpleSmoothModifier::DefineClass(ro2ded::ClassBuilder<SimpleSmoothModifier>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "SimpleSmoothModifier")
        .Parent<ModifierComponent>()
        .Implements<DazazEngine::ISerializationCallbackReceiver>()
        .Attribute<DazazEngine::ComponentMenuAttribute>(
            []() -> Ro2DedObject*
            {
                return ro2ded::New<DazazEngine::ComponentMenuAttribute>(
                    System::String::New("Pathfinding/Modifiers/Simple Smooth"));
            })
        .Attribute<DazazEngine::ComponentRequirementAttribute>(
            []() -> Ro2DedObject*
            { return ro2ded::New<DazazEngine::ComponentRequirementAttribute>(System::Type::Of<Seeker>()); })
        .Field("smoothType", &SimpleSmoothModifier::smoothType)
        .Field("subdivisions", &SimpleSmoothModifier::subdivisions)
        .Field("iterations", &SimpleSmoothModifier::iterations)
        .Field("strength", &SimpleSmoothModifier::strength)
        .Field("uniformLength", &SimpleSmoothModifier::uniformLength)
        .Field("maxSegmentLength", &SimpleSmoothModifier::maxSegmentLength)
        .Field("bezierTangentLength", &SimpleSmoothModifier::bezierTangentLength)
        .Field("offset", &SimpleSmoothModifier::offset)
        .Field("factor", &SimpleSmoothModifier::factor)
        .Constructor<>()
        .Method("SmoothSimple", &SimpleSmoothModifier::SmoothSimple)
        .Method("SmoothBezier", &SimpleSmoothModifier::SmoothBezier)
        .Method("SmoothOffsetSimple", &SimpleSmoothModifier::SmoothOffsetSimple)
        .Method("SmoothCurved", &SimpleSmoothModifier::SmoothCurved)
        .Method("HermitePoint", &SimpleSmoothModifier::HermitePoint)
        .Override(ISeekerModifier::GetOrderSlot, &SimpleSmoothModifier::GetOrderOwn)
        .Override(ISeekerModifier::ApplySlot, &SimpleSmoothModifier::ApplyOwn)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnBeforeSerializeSlot,
                  &SimpleSmoothModifier::OnBeforeSerialize)
        .Override(DazazEngine::ISerializationCallbackReceiver::OnAfterDeserializeSlot,
                  &SimpleSmoothModifier::OnAfterDeserialize);
}
} // namespace Pathfinding
