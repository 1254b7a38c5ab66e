/*
 * Turns a polyline into one whose inner corners are arcs in the XZ plane. ApplyToPath hands the
 * path's points to FitArcs, which walks the segments, classifies each by the turns at its ends,
 * and asks InnerTangent or OuterTangent for the angles at which the joining line leaves one circle
 * and meets the next. A segment without a tangent changes the radii and is fitted again, so points
 * are sampled only after the walk. The scratch arrays live on the component and are reused between
 * calls.
 */
#include "game/Utilities/CornerRoundingModifier.h"

#include <algorithm>
#include <cmath>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Debug.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/ListPool.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/VectorMath.h"

using DazazEngine::Vector3;

namespace corner_rounding
{
bool RightOrOn(Vector3 a, Vector3 b, Vector3 c)
{
    return Pathfinding::VectorMath::RightOrColinearXZ(a, b, c);
}

float Distance(Vector3 a, Vector3 b)
{
    return (a - b).Vector3Length();
}

// Sigma is the XZ heading from p1 to p2, and alpha is the angle between that heading and the
// radius drawn to the tangent point. The distance test also keeps cosine / d within the range acos
// accepts. On failure both outputs are zero and the caller must change the radii.
bool Tangent(Vector3 p1, Vector3 p2, float radiusTest, float cosine, float& alpha, float& sigma)
{
    const float d = Distance(p1, p2);
    if (d < radiusTest)
    {
        alpha = 0.0f;
        sigma = 0.0f;
        return false;
    }
    alpha = static_cast<float>(std::acos(static_cast<double>(cosine / d)));
    sigma = static_cast<float>(std::atan2(static_cast<double>(p2.z - p1.z), static_cast<double>(p2.x - p1.x)));
    return true;
}
} // namespace corner_rounding

bool CornerRoundingModifier::InnerTangent(Vector3 p1, Vector3 p2, float r1, float r2, float& alpha, float& sigma)
{
    // With radii 1 and 1 at distance 4 the cosine is 2 / 4, so alpha is 60 degrees.
    return corner_rounding::Tangent(p1, p2, r1 + r2, r1 + r2, alpha, sigma);
}

bool CornerRoundingModifier::OuterTangent(Vector3 p1, Vector3 p2, float r1, float r2, float& alpha, float& sigma)
{
    // The existence test needs the size of the difference, but the cosine needs its sign: a
    // smaller first circle gives an alpha above 90 degrees.
    return corner_rounding::Tangent(p1, p2, std::fabs(r1 - r2), r1 - r2, alpha, sigma);
}

TangentKind CornerRoundingModifier::ClassifyCorner(Vector3 p1, Vector3 p2, Vector3 p3, Vector3 p4)
{
    const bool s1 = corner_rounding::RightOrOn(p1, p2, p3);
    const bool s2 = corner_rounding::RightOrOn(p2, p3, p4);
    // The two side tests form a number from 0 to 3, which the shift turns into a flag: false then
    // true gives 1 << 1, CrossRightToLeft. The enum values depend on this coding.
    return static_cast<TangentKind>(1 << ((s1 ? 2 : 0) + (s2 ? 1 : 0)));
}

TangentKind CornerRoundingModifier::ClassifyEnd(Vector3 p1, Vector3 p2, Vector3 p3)
{
    const bool s = corner_rounding::RightOrOn(p1, p2, p3);
    // A path end has no turn of its own, so the one real turn counts for both circles; the result
    // is 1 or 8, never a crossing.
    return static_cast<TangentKind>(1 << ((s ? 2 : 0) + (s ? 1 : 0)));
}

void CornerRoundingModifier::ApplyToPath(Pathfinding::Path* path)
{
    PointList* result = FitArcs(path->vectorPath);
    // FitArcs returns the same list for null or for fewer than three points, and then there is
    // nothing to replace.
    if (result == path->vectorPath)
        return;
    path->ReturnVectorPath();
    path->SetVectorPath(result);
}

CornerRoundingModifier::PointList* CornerRoundingModifier::FitArcs(PointList* vs)
{
    if (vs == nullptr)
        return nullptr;
    const int32_t n = vs->get_Count();
    if (n < 3)
        return vs;
    // The four arrays grow together, so the length of radii stands for all of them. They may be
    // longer than the path, which is why the code below goes by n.
    if (radii->get_Length() < n)
    {
        radii = System::ArrayOf<float>::New(n);
        arcStart = System::ArrayOf<float>::New(n);
        arcEnd = System::ArrayOf<float>::New(n);
        arcAscending = System::ArrayOf<bool>::New(n);
    }
    float* r = radii->Data();
    float* starts = arcStart->Data();
    float* ends = arcEnd->Data();
    bool* ascending = arcAscending->Data();
    for (int32_t k = 0; k < n; ++k)
        r[k] = Radius;
    // Zero radii at both ends make the tangents start and finish on the exact end points.
    r[0] = 0.0f;
    r[n - 1] = 0.0f;

    const auto at = [vs](int32_t k) { return vs->get_Item(k); };
    int32_t steps = 0;
    for (int32_t i = 0; i < n - 1;)
    {
        // A changed radius can undo a neighbouring fit, so the walk has a budget of 2 * n passes;
        // a path that fits at once uses n - 1.
        if (++steps > 2 * n)
        {
            GameLog::LogWarning(System::String::New(
                "CornerRoundingModifier: the corner radii did not settle; arcs use them as they are"));
            break;
        }
        TangentKind kind;
        if (i == 0)
            kind = ClassifyEnd(at(0), at(1), at(2));
        else if (i == n - 2)
            kind = ClassifyEnd(at(i - 1), at(i), at(i + 1));
        else
            kind = ClassifyCorner(at(i - 1), at(i), at(i + 1), at(i + 2));
        float alpha = 0.0f;
        float sigma = 0.0f;
        const float m = corner_rounding::Distance(at(i), at(i + 1));
        // 6 is the two crossing flags, 2 and 4, together.
        if ((static_cast<int32_t>(kind) & 6) != 0)
        {
            if (!InnerTangent(at(i), at(i + 1), r[i], r[i + 1], alpha, sigma))
            {
                // Both radii are scaled to share the segment in proportion, then cut slightly so
                // that rounding cannot fail the retry: radii 2 and 2 on a length of 3 become 1.5
                // each, then 1.485.
                r[i] = m * r[i] / (r[i] + r[i + 1]);
                r[i + 1] = m - r[i];
                r[i] *= kShrink;
                r[i + 1] *= kShrink;
                // The segment before is fitted again; there is none before
                // the first.
                i = std::max(i - 1, 0);
                continue;
            }
            if (kind == TangentKind::CrossRightToLeft)
            {
                // A crossing tangent touches the two circles on opposite sides, hence the half
                // turn added for the next circle.
                ends[i] = sigma - alpha;
                starts[i + 1] = sigma - alpha + static_cast<float>(M_PI);
                ascending[i] = true;
            }
            else
            {
                ends[i] = sigma + alpha;
                starts[i + 1] = sigma + alpha + static_cast<float>(M_PI);
                ascending[i] = false;
            }
        }
        else
        {
            if (!OuterTangent(at(i), at(i + 1), r[i], r[i + 1], alpha, sigma))
            {
                if (i == n - 2)
                {
                    // The last point must keep radius 0, so r[i] gives way here. The segment
                    // before uses it too and has to be fitted again.
                    r[i] = m * kShrink;
                    i = std::max(i - 1, 0);
                }
                else
                {
                    // Earlier segments do not use r[i + 1], so this one is retried without
                    // stepping back. With Radius 1 and a first segment of length 0.5, r[1] becomes
                    // (0 + 0.5) * 0.99 = 0.495 and the retry passes.
                    r[i + 1] = r[i] > r[i + 1] ? r[i] - m : r[i] + m;
                    r[i + 1] *= kShrink;
                }
                continue;
            }
            if (kind == TangentKind::SameSideRight)
            {
                // An outer tangent touches both circles at the same angle.
                ends[i] = sigma - alpha;
                starts[i + 1] = sigma - alpha;
                ascending[i] = true;
            }
            else
            {
                ends[i] = sigma + alpha;
                starts[i + 1] = sigma + alpha;
                ascending[i] = false;
            }
        }
        ++i;
    }

    PointList* result = Pathfinding::ListPool<Vector3>::Claim();
    result->Add(at(0));
    // The clamp is written back to the field. A negative Detail would give a negative step, and
    // the loops below would move away from their bounds.
    if (Detail < 1.0f)
        Detail = 1.0f;
    const float step = kTwoPi / Detail;
    for (int32_t k = 1; k < n - 1; ++k)
    {
        // The segment arriving at k set its start angle; the one leaving it set the end angle and
        // the direction.
        float a = starts[k];
        float b = ends[k];
        const Vector3 centre = at(k);
        const auto append = [&](float angle) {
            result->Add(centre + Vector3{std::cos(angle), 0.0f, std::sin(angle)} * r[k]);
        };
        if (ascending[k])
        {
            // Whole turns are added until the end lies ahead: from 3 to -1 becomes from 3 to about
            // 5.28. The end angle itself is not appended, and equal angles add no point.
            while (b < a)
                b += kTwoPi;
            for (; a < b; a += step)
                append(a);
        }
        else
        {
            while (a < b)
                a += kTwoPi;
            for (; a > b; a -= step)
                append(a);
        }
    }
    result->Add(at(n - 1));
    return result;
}

void CornerRoundingModifier::DrawArc(Vector3 centre, float radius, DazazEngine::Color colour, float start, float end)
{
    const auto point = [&](float angle)
    {
        return centre + Vector3{static_cast<float>(std::cos(static_cast<double>(angle))), 0.0f,
                                static_cast<float>(std::sin(static_cast<double>(angle)))} *
                            radius;
    };
    const Vector3 first = point(start);
    Vector3 previous = first;
    for (float a = start; a < end; a += kDrawStep)
    {
        const Vector3 next = point(a);
        DazazEngine::Debug::DebugDrawLine(previous, next, colour);
        previous = next;
    }
    // The comparison is exact, so only an end of kTwoPi itself draws the closing line.
    if (end == kTwoPi)
        DazazEngine::Debug::DebugDrawLine(previous, first, colour);
}

void DefineClass(ro2ded::ClassBuilder<TangentKind>& c)
{
    c.Name("Assembly-CSharp.dll", "", "TangentKind");
    c.Value("SameSideRight", TangentKind::SameSideRight);
    c.Value("CrossRightToLeft", TangentKind::CrossRightToLeft);
    c.Value("CrossLeftToRight", TangentKind::CrossLeftToRight);
    c.Value("SameSideLeft", TangentKind::SameSideLeft);
}

void CornerRoundingModifier::DefineClass(ro2ded::ClassBuilder<CornerRoundingModifier>& c)
{
    // The two overrides fill the slots of ISeekerModifier, through which the modifier is ordered
    // and applied.
    c.Name("Assembly-CSharp.dll", "", "CornerRoundingModifier")
        .Parent<Pathfinding::ModifierComponent>()
        .Field("Radius", &CornerRoundingModifier::Radius)
        .Field("Detail", &CornerRoundingModifier::Detail)
        .Field("radii", &CornerRoundingModifier::radii, ro2ded::kFieldPrivate)
        .Field("arcStart", &CornerRoundingModifier::arcStart, ro2ded::kFieldPrivate)
        .Field("arcEnd", &CornerRoundingModifier::arcEnd, ro2ded::kFieldPrivate)
        .Field("arcAscending", &CornerRoundingModifier::arcAscending, ro2ded::kFieldPrivate)
        .Method("FitArcs", &CornerRoundingModifier::FitArcs)
        .Method("InnerTangent", &CornerRoundingModifier::InnerTangent)
        .Method("OuterTangent", &CornerRoundingModifier::OuterTangent)
        .Method("ClassifyCorner", &CornerRoundingModifier::ClassifyCorner)
        .Method("ClassifyEnd", &CornerRoundingModifier::ClassifyEnd)
        .Method("DrawArc", &CornerRoundingModifier::DrawArc)
        .Override(Pathfinding::ISeekerModifier::GetOrderSlot, &CornerRoundingModifier::GetOrderOwn)
        .Override(Pathfinding::ISeekerModifier::ApplySlot, &CornerRoundingModifier::ApplyToPath);
}
