/*
 * Turns triangle UV gradients into vertex tangents in two stages. TriangleTangentContribution
 * gives each corner of one triangle a weighted tangent and bitangent; these are summed per vertex
 * with TangentContribution's += and the sum goes to FinishVertexTangent, which makes the tangent
 * orthogonal to the normal and packs the handedness into w. Sums stay in double and are narrowed
 * to float only at the end. No state is kept between calls.
 */
#include "Runtime/Geometry/TangentFrame.h"

#include <algorithm>
#include <cmath>

namespace tangent_frame
{
struct Double3
{
    double x, y, z;
};

Double3 Sub(const Vector3f& a, const Vector3f& b)
{
    return {double(a.x) - double(b.x), double(a.y) - double(b.y), double(a.z) - double(b.z)};
}
Double3 Scale(const Double3& v, double s)
{
    return {v.x * s, v.y * s, v.z * s};
}
Double3 Minus(const Double3& a, const Double3& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
double DotD(const Double3& a, const Double3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double LengthD(const Double3& v)
{
    return std::sqrt(DotD(v, v));
}
// A vector no longer than minLength becomes zero instead of being divided by a tiny length; a NaN
// length fails the comparison and gives zero too.
Double3 NormalizeOrZero(const Double3& v, double minLength)
{
    const double length = LengthD(v);
    return length > minLength ? Scale(v, 1.0 / length) : Double3{0, 0, 0};
}

Vector3f NormalizeOrZeroF(const Vector3f& v)
{
    const float length = Magnitude(v);
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}
} // namespace tangent_frame

void TriangleTangentContribution(const Vector3f& p0, const Vector3f& p1, const Vector3f& p2, const Vector2f& uv0,
                                 const Vector2f& uv1, const Vector2f& uv2, TangentContribution corners[3])
{
    using namespace tangent_frame;
    const double s1 = double(uv1.x) - uv0.x, t1 = double(uv1.y) - uv0.y;
    const double s2 = double(uv2.x) - uv0.x, t2 = double(uv2.y) - uv0.y;
    // Twice the signed UV area. UVs (0,0), (1,0), (0,1) give 1 * 1 - 0 * 0 = 1; mirrored UVs give
    // a negative value.
    const double det = s1 * t2 - t1 * s2;
    Double3 tangent{0, 0, 0}, bitangent{0, 0, 0};
    // With almost no UV area the 2x2 system has no usable inverse, so both directions stay zero
    // and the triangle adds nothing to its vertices.
    if (std::fabs(det) >= 1e-8)
    {
        const double r = 1.0 / det;
        const Double3 e1 = Sub(p1, p0), e2 = Sub(p2, p0);
        // Solves e1 = s1 * T + t1 * B and e2 = s2 * T + t2 * B. Normalizing drops the length, then
        // |det| weights the direction by UV area; r keeps the sign of det, so mirrored UVs still
        // flip the direction.
        tangent = Scale(NormalizeOrZero(Minus(Scale(e1, t2 * r), Scale(e2, t1 * r)), 1e-10), std::fabs(det));
        bitangent = Scale(NormalizeOrZero(Minus(Scale(e2, s1 * r), Scale(e1, s2 * r)), 1e-10), std::fabs(det));
    }
    const Vector3f* corner[3] = {&p0, &p1, &p2};
    // Corner k's edges run to these two neighbours.
    const Vector3f* first[3] = {&p2, &p0, &p1};
    const Vector3f* second[3] = {&p1, &p2, &p0};
    for (int k = 0; k < 3; ++k)
    {
        const Double3 a = NormalizeOrZero(Sub(*first[k], *corner[k]), 1e-10);
        const Double3 b = NormalizeOrZero(Sub(*second[k], *corner[k]), 1e-10);
        // Rounding can push the dot product just past 1, where acos returns NaN. A zero-length
        // edge gives a dot product of 0, so that corner counts as pi / 2.
        const double angle = std::acos(std::clamp(DotD(a, b), -1.0, 1.0));
        TangentContribution& out = corners[k];
        out.tangent[0] = tangent.x * angle;
        out.tangent[1] = tangent.y * angle;
        out.tangent[2] = tangent.z * angle;
        out.bitangent[0] = bitangent.x * angle;
        out.bitangent[1] = bitangent.y * angle;
        out.bitangent[2] = bitangent.z * angle;
    }
}

void FinishVertexTangent(const TangentContribution& sum, const Vector3f& normal, Vector4f& tangent)
{
    using namespace tangent_frame;
    const Double3 n{normal.x, normal.y, normal.z};
    const Double3 t{sum.tangent[0], sum.tangent[1], sum.tangent[2]};
    const Double3 b{sum.bitangent[0], sum.bitangent[1], sum.bitangent[2]};
    Vector3f resultT, resultB;
    bool found = false;

    const Double3 projected = Minus(t, Scale(n, DotD(n, t)));
    const double u = LengthD(projected);
    if (u > 1e-6)
    {
        const Double3 tn = Scale(projected, 1.0 / u);
        const Double3 bp = Minus(Minus(b, Scale(n, DotD(n, b))), Scale(tn, u * DotD(tn, b)));
        const double k = LengthD(bp);
        // Tangent and bitangent are accepted as a pair: a bitangent this short sends both to the
        // fallback, even when tn is usable.
        if (k > 1e-6)
        {
            resultT = Vector3f(float(tn.x), float(tn.y), float(tn.z));
            resultB = Vector3f(float(bp.x / k), float(bp.y / k), float(bp.z / k));
            found = true;
        }
    }
    if (!found)
    {
        // No usable UV direction: pick axes from the normal.
        const float ax = std::fabs(normal.x), ay = std::fabs(normal.y), az = std::fabs(normal.z);
        Vector3f guessT, guessB;
        // The tangent guess is the axis on which the normal is smallest, the bitangent guess the
        // smaller of the other two. Normal (0, 0, 1) ties on x and y, takes the first branch and
        // gets x and y, which gives w = +1.
        if (ax <= az && ax <= ay)
        {
            guessT = Vector3f(1, 0, 0);
            guessB = az >= ay ? Vector3f(0, 1, 0) : Vector3f(0, 0, 1);
        }
        else if (az >= ay && ax >= ay)
        {
            guessT = Vector3f(0, 1, 0);
            guessB = ax <= az ? Vector3f(1, 0, 0) : Vector3f(0, 0, 1);
        }
        else
        {
            guessT = Vector3f(0, 0, 1);
            guessB = ax <= ay ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        }
        const Vector3f projectedT = guessT - normal * Dot(normal, guessT);
        const float r = Dot(guessB, projectedT);
        resultT = NormalizeOrZeroF(projectedT);
        resultB = NormalizeOrZeroF(guessB - normal * Dot(normal, guessB) - resultT * r);
    }
    // The sign lets the bitangent direction be rebuilt as Cross(normal, tangent) * w. A dot
    // product of 0 gives -1, so w is never 0.
    const float w = Dot(Cross(normal, resultT), resultB) > 0.0f ? 1.0f : -1.0f;
    tangent = Vector4f(resultT.x, resultT.y, resultT.z, w);
}
