// The triangle mesh of the voxelizer: every contour ear-clipped on its own in
// the x-z plane, all of them gathered into one mesh.
#include <algorithm>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/Voxelizer.h"

namespace Pathfinding
{
// Works in two passes: the first sizes the arrays, the second triangulates and copies contour by
// contour. Contours with fewer than three vertices are skipped in both, so the totals cover what
// gets written. The z values are divided in place inside the contour set, so a set can go through
// here only once.
void Voxelizer::BuildMesh(ContourSet* set, VoxelMesh& mesh)
{
    const int32_t w = ro2ded::NullCheck(grid)->width;
    auto* contours = ro2ded::NullCheck(ro2ded::NullCheck(set)->contours);
    int64_t totalVerts = 0, totalTris = 0;
    int32_t largest = 0;
    for (int32_t i = 0; i < contours->get_Count(); ++i)
    {
        const int32_t n = contours->At(i).vertexCount;
        if (n < 3)
            continue;
        totalVerts += n;
        totalTris += n - 2;
        largest = std::max(largest, n);
    }
    if (totalVerts >= 65534)
        GameLog::LogWarning(System::String::New("The tile's mesh has more than 65533 vertices"));
    // The totals are summed in 64 bits and checked here because the casts below would cut them to
    // 32.
    if (totalVerts > INT32_MAX / 4 || totalTris * 3 > INT32_MAX)
        ro2ded::RaiseOutOfMemoryException(static_cast<size_t>(totalTris) * 12);

    auto* verts = System::ArrayOf<Int3>::New(static_cast<int32_t>(totalVerts));
    Ints* tris = Ints::New(static_cast<int32_t>(totalTris * 3));
    // Scratch sized for the biggest contour and reused for the others; n vertices give at most (n
    // - 2) * 3 triangle entries.
    Ints* indices = Ints::New(largest);
    Ints* buffer = Ints::New(largest * 3);
    int32_t vertexOffset = 0, trianglePosition = 0;
    for (int32_t i = 0; i < contours->get_Count(); ++i)
    {
        const RegionContour& contour = contours->At(i);
        const int32_t n = contour.vertexCount;
        if (n < 3)
            continue;
        int32_t* v = contour.vertices->Data();
        // From here on v is used without bounds checks, so all n vertices of four ints must exist.
        if (contour.vertices->get_Length() < n * 4)
            ro2ded::RaiseIndexOutOfRangeException(nullptr);
        for (int32_t k = 0; k < n; ++k)
        {
            // Triangulate shrinks and flags this list, so it has to be reset for every contour.
            indices->Data()[k] = k;
            // A contour's z is a row offset, the row times the grid width: with a width of 100,
            // 700 becomes 7.
            v[k * 4 + 2] /= w;
        }
        const int32_t t = Triangulate(n, contour.vertices, indices, buffer);
        // A zero or negative result drops the contour's triangles, but its vertices are still
        // copied and still move vertexOffset on.
        if (t > 0)
        {
            // Triangulate numbers vertices within one contour; after a contour of 5 vertices,
            // index 2 becomes 7 in the mesh.
            for (int32_t k = 0; k < t * 3; ++k)
                tris->Data()[trianglePosition + k] = buffer->Data()[k] + vertexOffset;
            trianglePosition += t * 3;
        }
        for (int32_t k = 0; k < n; ++k)
            verts->Data()[vertexOffset + k] = Int3(v[k * 4], v[k * 4 + 1], v[k * 4 + 2]);
        vertexOffset += n;
    }
    // The mesh gets exact-length copies, as tris is only partly filled when a contour yielded no
    // triangles.
    mesh.verts = System::ArrayOf<Int3>::New(vertexOffset);
    std::copy(verts->Data(), verts->Data() + vertexOffset, mesh.verts->Data());
    mesh.triangles = Ints::New(trianglePosition);
    std::copy(tris->Data(), tris->Data() + trianglePosition, mesh.triangles->Data());
}

// Clips the ear with the shortest closing edge until three vertices remain. Returns the triangle
// count, n - 2 on success, or minus the number already written when no ear is left. The indices
// list is consumed on the way.
int32_t Voxelizer::Triangulate(int32_t n, Ints* verts, Ints* indices, Ints* triangles)
{
    ro2ded::NullCheck(verts);
    ro2ded::NullCheck(indices);
    ro2ded::NullCheck(triangles);
    if (n < 3)
        return 0;
    if (indices->get_Length() < n || triangles->get_Length() < (n - 2) * 3)
        ro2ded::RaiseIndexOutOfRangeException(nullptr);
    int32_t* idx = indices->Data();
    // The ear flag shares an int with the vertex number, so it is masked off before the number
    // becomes an offset into verts.
    const auto position = [&](int32_t k) { return (idx[k] & kVertexIndexMask) * 4; };
    for (int32_t i = 0; i < n; ++i)
    {
        const int32_t i1 = NextIndex(i, n);
        const int32_t i2 = NextIndex(i1, n);
        // The flag sits on the middle vertex i1: it can be cut off if the line from its
        // predecessor to its successor is a diagonal.
        if (IsDiagonal(i, i2, n, verts, indices))
            idx[i1] |= EarFlag;
    }
    int32_t written = 0;
    int32_t* out = triangles->Data();
    while (n > 3)
    {
        int64_t minLength = -1;
        int32_t mini = -1;
        for (int32_t i = 0; i < n; ++i)
        {
            const int32_t i1 = NextIndex(i, n);
            if ((idx[i1] & EarFlag) == 0)
                continue;
            const int32_t p0 = position(i), p2 = position(NextIndex(i1, n));
            const int64_t dx = static_cast<int64_t>(verts->At(p2)) - verts->At(p0);
            const int64_t dz = static_cast<int64_t>(verts->At(p2 + 2)) - verts->At(p0 + 2);
            const int64_t length = dx * dx + dz * dz;
            // The strict comparison keeps the first of several equally short ears, so the result
            // depends only on the input order.
            if (minLength < 0 || length < minLength)
            {
                minLength = length;
                mini = i;
            }
        }
        if (mini == -1)
        {
            WarnInterruptedContour();
            return -written;
        }
        int32_t i = mini;
        int32_t i1 = NextIndex(i, n);
        const int32_t i2 = NextIndex(i1, n);
        out[written * 3] = idx[i] & kVertexIndexMask;
        out[written * 3 + 1] = idx[i1] & kVertexIndexMask;
        out[written * 3 + 2] = idx[i2] & kVertexIndexMask;
        ++written;
        // Closes the gap left by the clipped vertex, after which i1 names its successor.
        for (int32_t k = i1; k < n - 1; ++k)
            idx[k] = idx[k + 1];
        --n;
        // If the clipped vertex was the last one, its successor is at 0: with n = 5 and i1 = 4
        // nothing shifts and i1 becomes 0.
        if (i1 >= n)
            i1 = 0;
        // Looked up again because the shift may have moved it: when i was 4 of 5 and i1 was 0, it
        // is now at 3.
        i = PrevIndex(i1, n);
        // Only the two neighbours of the clipped vertex have new neighbours themselves, so only
        // their flags are worked out again.
        if (IsDiagonal(PrevIndex(i, n), i1, n, verts, indices))
            idx[i] |= EarFlag;
        else
            idx[i] &= ~EarFlag;
        if (IsDiagonal(i, NextIndex(i1, n), n, verts, indices))
            idx[i1] |= EarFlag;
        else
            idx[i1] &= ~EarFlag;
    }
    out[written * 3] = idx[0] & kVertexIndexMask;
    out[written * 3 + 1] = idx[1] & kVertexIndexMask;
    out[written * 3 + 2] = idx[2] & kVertexIndexMask;
    return written + 1;
}

bool Voxelizer::IsDiagonal(int32_t i, int32_t j, int32_t n, Ints* verts, Ints* indices)
{
    // The cone test looks at one corner and goes first; the loop over every edge runs only if it
    // passes.
    return IsInCone(i, j, n, verts, indices) && IsDiagonalUnblocked(i, j, n, verts, indices);
}

// Tells whether the line from i to j leaves corner i towards the inside of the polygon. At a
// convex corner j must lie between both edges; at a reflex one it is refused only inside the outer
// wedge.
bool Voxelizer::IsInCone(int32_t i, int32_t j, int32_t n, Ints* verts, Ints* indices)
{
    const int32_t pi = (indices->At(i) & kVertexIndexMask) * 4;
    const int32_t pj = (indices->At(j) & kVertexIndexMask) * 4;
    const int32_t pi1 = (indices->At(NextIndex(i, n)) & kVertexIndexMask) * 4;
    const int32_t pin1 = (indices->At(PrevIndex(i, n)) & kVertexIndexMask) * 4;
    if (LeftOn(pin1, pi, pi1, verts))
        return Left(pi, pj, pin1, verts) && Left(pj, pi, pi1, verts);
    return !(LeftOn(pi, pj, pi1, verts) && LeftOn(pj, pi, pin1, verts));
}

bool Voxelizer::IsDiagonalUnblocked(int32_t i, int32_t j, int32_t n, Ints* verts, Ints* indices)
{
    const int32_t d0 = (indices->At(i) & kVertexIndexMask) * 4;
    const int32_t d1 = (indices->At(j) & kVertexIndexMask) * 4;
    for (int32_t k = 0; k < n; ++k)
    {
        const int32_t k1 = NextIndex(k, n);
        if (k == i || k1 == i || k == j || k1 == j)
            continue;
        const int32_t p0 = (indices->At(k) & kVertexIndexMask) * 4;
        const int32_t p1 = (indices->At(k1) & kVertexIndexMask) * 4;
        // An edge that merely shares a position with an end of the diagonal would count as
        // touching it, so repeated positions are let through.
        if (SameXZ(d0, p0, verts) || SameXZ(d1, p0, verts) || SameXZ(d0, p1, verts) || SameXZ(d1, p1, verts))
            continue;
        if (SegmentsIntersect(d0, d1, p0, p1, verts))
            return false;
    }
    return true;
}

// Twice the signed area of a triangle in x-z; a, b and c are offsets into verts. For (0,0), (4,0),
// (0,3) it gives 12, and -12 with the last two swapped.
int32_t Voxelizer::Area2(int32_t a, int32_t b, int32_t c, Ints* verts)
{
    const int32_t ax = verts->At(a), az = verts->At(a + 2);
    const int32_t bx = verts->At(b), bz = verts->At(b + 2);
    const int32_t cx = verts->At(c), cz = verts->At(c + 2);
    return WrapSub(WrapMul(WrapSub(bx, ax), WrapSub(cz, az)), WrapMul(WrapSub(cx, ax), WrapSub(bz, az)));
}

bool Voxelizer::SameXZ(int32_t a, int32_t b, Ints* verts)
{
    return verts->At(a) == verts->At(b) && verts->At(a + 2) == verts->At(b + 2);
}

bool Voxelizer::SegmentsIntersectProperly(int32_t a, int32_t b, int32_t c, int32_t d, Ints* verts)
{
    // Three points in line mean a touch or an overlap at most, which SegmentsIntersect leaves to
    // Between.
    if (Collinear(a, b, c, verts) || Collinear(a, b, d, verts) || Collinear(c, d, a, verts) ||
        Collinear(c, d, b, verts))
        return false;
    return Xor(Left(a, b, c, verts), Left(a, b, d, verts)) && Xor(Left(c, d, a, verts), Left(c, d, b, verts));
}

bool Voxelizer::Between(int32_t a, int32_t b, int32_t c, Ints* verts)
{
    if (!Collinear(a, b, c, verts))
        return false;
    const int32_t ax = verts->At(a), bx = verts->At(b), cx = verts->At(c);
    // A segment with constant x can't be ordered by x, so z decides: (2,3) lies between (2,0) and
    // (2,6). Both ends count as between.
    if (ax != bx)
        return (ax <= cx && cx <= bx) || (ax >= cx && cx >= bx);
    const int32_t az = verts->At(a + 2), bz = verts->At(b + 2), cz = verts->At(c + 2);
    return (az <= cz && cz <= bz) || (az >= cz && cz >= bz);
}

bool Voxelizer::SegmentsIntersect(int32_t a, int32_t b, int32_t c, int32_t d, Ints* verts)
{
    if (SegmentsIntersectProperly(a, b, c, d, verts))
        return true;
    return Between(a, b, c, verts) || Between(a, b, d, verts) || Between(c, d, a, verts) || Between(c, d, b, verts);
}
} // namespace Pathfinding
