/*
 * Tests points and segments against the bounding box attachments of a skeleton. Update has to run
 * first and again after each pose change: it collects the attachments and their world polygons in
 * two lists that match by index, and the queries then work on that snapshot. A cheap test against
 * the box around all polygons can rule out a miss before the exact polygon tests, but callers make
 * that test themselves. Polygons are pooled, so one obtained from GetPolygon may be refilled by
 * the next Update.
 */
#include "plugins/SkeletalAnimation/SkeletonHitBounds.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/SkeletalAssembly.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation
{
void HitPolygon::DefineClass(ro2ded::ClassBuilder<HitPolygon>& c)
{
    // The count field says how many floats of vertices are in use; the array can be longer, so its
    // length isn't the polygon's size.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "HitPolygon")
        .Field("vertices", &HitPolygon::vertices)
        .Field("count", &HitPolygon::count)
        .Constructor<>();
}

SkeletonHitBounds::SkeletonHitBounds()
    : polygonPool(ro2ded::New<ItemArrayList<HitPolygon*>>()),
      boundingBoxes(ro2ded::New<ItemArrayList<BoundingBoxAttachment*>>()),
      polygons(ro2ded::New<ItemArrayList<HitPolygon*>>())
{
}

void SkeletonHitBounds::Update(Skeleton* skeleton, bool updateBox)
{
    ro2ded::NullCheck(skeleton);
    boundingBoxes->Clear(false);
    // The polygons of the last call go back to the pool before their list is cleared, so their
    // vertex arrays can be used again.
    for (int32_t i = 0; i < polygons->Count; ++i)
        polygonPool->Add(polygons->Items->Data()[i]);
    polygons->Clear(false);

    const auto* boxClass = ro2ded::ClassOf<BoundingBoxAttachment>();
    ItemArrayList<Slot*>* slots = skeleton->slots;
    for (int32_t i = 0; i < slots->Count; ++i)
    {
        Slot* slot = slots->Items->Data()[i];
        if (slot->attachment == nullptr || !ro2ded::IsInstance(slot->attachment, boxClass))
            continue;
        auto* boundingBox = static_cast<BoundingBoxAttachment*>(slot->attachment);
        // Added in step with the polygon below; the shared index is how a hit polygon leads back
        // to its attachment.
        boundingBoxes->Add(boundingBox);
        HitPolygon* polygon;
        if (polygonPool->Count > 0)
        {
            // Takes the last pooled polygon and clears its place, so the pool holds no reference
            // to one in use. With Count 3, item 2 is taken and Count becomes 2.
            polygon = polygonPool->Items->Data()[polygonPool->Count - 1];
            polygonPool->Items->Data()[--polygonPool->Count] = nullptr;
        }
        else
            polygon = ro2ded::New<HitPolygon>();
        polygons->Add(polygon);
        int32_t count = boundingBox->worldVerticesLength;
        if (count < 0)
            ro2ded::RaiseIndexOutOfRangeException();
        polygon->count = count;
        // Arrays grow but don't shrink: a polygon that once held 16 floats keeps that array for an
        // attachment of 8, with count set to 8.
        if (polygon->vertices->get_Length() < count)
            polygon->vertices = System::ArrayOf<float>::New(count);
        boundingBox->ComputeWorldVertices(slot, polygon->vertices);
    }

    if (updateBox)
        ComputeBox();
    else
    {
        // Without a computed box the bounds are opened to 2^31 each way, so that BoxContainsPoint
        // doesn't turn away points in that range.
        minX = minY = -2147483648.0f;
        maxX = maxY = 2147483648.0f;
    }
}

void SkeletonHitBounds::ComputeBox()
{
    // The start values are inverted, so the first vertex replaces all four. With no polygons they
    // stay inverted and BoxContainsPoint is false for every point.
    float lowX = 2147483648.0f, lowY = 2147483648.0f, highX = -2147483648.0f, highY = -2147483648.0f;
    for (int32_t i = 0; i < polygons->Count; ++i)
    {
        HitPolygon* polygon = polygons->Items->Data()[i];
        const float* v = polygon->vertices->Data();
        // Steps over x, y pairs and leaves out an odd last float.
        for (int32_t j = 0; j + 1 < polygon->count; j += 2)
        {
            float x = v[j], y = v[j + 1];
            // Written so that a NaN coordinate carries into the bound, as
            // Math.Min and Math.Max do.
            lowX = x < lowX || x != x ? x : lowX;
            lowY = y < lowY || y != y ? y : lowY;
            highX = x > highX || x != x ? x : highX;
            highY = y > highY || y != y ? y : highY;
        }
    }
    minX = lowX;
    minY = lowY;
    maxX = highX;
    maxY = highY;
}

// Edges count as inside, and a NaN bound or coordinate makes the test false.
bool SkeletonHitBounds::BoxContainsPoint(float x, float y)
{
    return x >= minX && x <= maxX && y >= minY && y <= maxY;
}

bool SkeletonHitBounds::BoxIntersectsSegment(float x1, float y1, float x2, float y2)
{
    // Drops a segment whose ends both lie on or beyond the same side. What is left can't stop
    // short of the box, so the tests below may treat it as an endless line.
    if ((x1 <= minX && x2 <= minX) || (y1 <= minY && y2 <= minY) || (x1 >= maxX && x2 >= maxX) ||
        (y1 >= maxY && y2 >= maxY))
        return false;
    // For a box from 0 to 10 and the segment (5, -5) to (6, 15), m is 20: y at the sides is -105
    // and 95, both outside, but x at minY is 5.25, so it hits. A vertical segment makes m
    // infinite; the side tests fail and x comes down to x1.
    float m = (y2 - y1) / (x2 - x1);
    float y = m * (minX - x1) + y1;
    if (y > minY && y < maxY)
        return true;
    y = m * (maxX - x1) + y1;
    if (y > minY && y < maxY)
        return true;
    float x = (minY - y1) / m + x1;
    if (x > minX && x < maxX)
        return true;
    x = (maxY - y1) / m + x1;
    return x > minX && x < maxX;
}

bool SkeletonHitBounds::BoxIntersectsBounds(SkeletonHitBounds* other)
{
    ro2ded::NullCheck(other);
    // Strict comparisons: boxes that merely touch, such as x from 0 to 10 and from 10 to 20, don't
    // intersect.
    return minX < other->maxX && maxX > other->minX && minY < other->maxY && maxY > other->minY;
}

// Counts the edges that cross the point's height to its left; an odd number means inside. For the
// square (0,0), (10,0), (10,10), (0,10) and the point (4, 5), the edge at x = 0 counts and the one
// at x = 10 doesn't, so the result is true.
bool SkeletonHitBounds::PolygonContainsPoint(HitPolygon* polygon, float x, float y)
{
    int32_t count = ro2ded::NullCheck(polygon)->count;
    if (count <= 0)
        return false;
    if (count > polygon->vertices->get_Length())
        ro2ded::RaiseIndexOutOfRangeException();
    const float* v = polygon->vertices->Data();
    bool inside = false;
    // Starting from the last vertex makes the first edge the one that closes the polygon.
    int32_t prev = count - 2;
    for (int32_t i = 0; i + 1 < count; i += 2)
    {
        float vx = v[i], vy = v[i + 1], px = v[prev], py = v[prev + 1];
        // One end must be strictly below y and the other at or above it. A vertex exactly at y is
        // thus not counted twice when the outline passes through it, and level edges are skipped,
        // which keeps py - vy from being 0.
        if (((vy < y && py >= y) || (py < y && vy >= y)) && vx + (y - vy) / (py - vy) * (px - vx) < x)
            inside = !inside;
        prev = i;
    }
    return inside;
}

// True when the segment crosses or touches an edge; a segment wholly inside the polygon meets no
// edge and gives false.
bool SkeletonHitBounds::PolygonIntersectsSegment(HitPolygon* polygon, float x1, float y1, float x2, float y2)
{
    int32_t count = ro2ded::NullCheck(polygon)->count;
    if (count <= 1)
        return false;
    if (count > polygon->vertices->get_Length())
        ro2ded::RaiseIndexOutOfRangeException();
    const float* v = polygon->vertices->Data();
    float w12 = x1 - x2, h12 = y1 - y2, det1 = x1 * y2 - y1 * x2;
    float x3 = v[count - 2], y3 = v[count - 1];
    for (int32_t i = 0; i + 1 < count; i += 2)
    {
        float x4 = v[i], y4 = v[i + 1];
        float det2 = x3 * y4 - y3 * x4, w34 = x3 - x4, h34 = y3 - y4, det3 = w12 * h34 - h12 * w34;
        // The crossing point of the two endless lines, by determinants; the range tests then ask
        // whether it lies on both the edge and the segment. Parallel lines make det3 0, and the
        // infinite or NaN x fails those tests, so they need no case of their own.
        float x = (det1 * w34 - w12 * det2) / det3;
        if (((x >= x3 && x <= x4) || (x >= x4 && x <= x3)) && ((x >= x1 && x <= x2) || (x >= x2 && x <= x1)))
        {
            float y = (det1 * h34 - h12 * det2) / det3;
            if (((y >= y3 && y <= y4) || (y >= y4 && y <= y3)) && ((y >= y1 && y <= y2) || (y >= y2 && y <= y1)))
                return true;
        }
        x3 = x4;
        y3 = y4;
    }
    return false;
}

// Gives the attachment of the first polygon that holds the point, in the skeleton's slot order, or
// null. The overall box isn't consulted.
BoundingBoxAttachment* SkeletonHitBounds::ContainsPoint(float x, float y)
{
    for (int32_t i = 0; i < polygons->Count; ++i)
    {
        if (PolygonContainsPoint(polygons->Items->Data()[i], x, y))
            return boundingBoxes->Items->Data()[i];
    }
    return nullptr;
}

BoundingBoxAttachment* SkeletonHitBounds::IntersectsSegment(float x1, float y1, float x2, float y2)
{
    for (int32_t i = 0; i < polygons->Count; ++i)
    {
        if (PolygonIntersectsSegment(polygons->Items->Data()[i], x1, y1, x2, y2))
            return boundingBoxes->Items->Data()[i];
    }
    return nullptr;
}

// Null for an attachment that the last Update didn't collect.
HitPolygon* SkeletonHitBounds::GetPolygon(BoundingBoxAttachment* boundingBox)
{
    int32_t index = boundingBoxes->IndexOf(boundingBox);
    return index < 0 ? nullptr : polygons->Items->Data()[index];
}

void SkeletonHitBounds::DefineClass(ro2ded::ClassBuilder<SkeletonHitBounds>& c)
{
    // The tests on one polygon and those on all polygons are registered under the same names, told
    // apart by their parameters, although the C++ methods are named differently.
    c.Name(kSkeletalAssembly, kSkeletalNamespace, "SkeletonHitBounds")
        .Field("polygonPool", &SkeletonHitBounds::polygonPool, ro2ded::kFieldPrivate)
        .Field("minX", &SkeletonHitBounds::minX, ro2ded::kFieldPrivate)
        .Field("minY", &SkeletonHitBounds::minY, ro2ded::kFieldPrivate)
        .Field("maxX", &SkeletonHitBounds::maxX, ro2ded::kFieldPrivate)
        .Field("maxY", &SkeletonHitBounds::maxY, ro2ded::kFieldPrivate)
        .Field("boundingBoxes", &SkeletonHitBounds::boundingBoxes, ro2ded::kFieldPrivate)
        .Field("polygons", &SkeletonHitBounds::polygons, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_Width", &SkeletonHitBounds::get_Width)
        .Method("get_Height", &SkeletonHitBounds::get_Height)
        .Method("Update", &SkeletonHitBounds::Update)
        .Method("ComputeBox", &SkeletonHitBounds::ComputeBox)
        .Method("BoxContainsPoint", &SkeletonHitBounds::BoxContainsPoint)
        .Method("BoxIntersectsSegment", &SkeletonHitBounds::BoxIntersectsSegment)
        .Method("BoxIntersectsBounds", &SkeletonHitBounds::BoxIntersectsBounds)
        .Method("ContainsPoint", &SkeletonHitBounds::PolygonContainsPoint)
        .Method("IntersectsSegment", &SkeletonHitBounds::PolygonIntersectsSegment)
        .Method("ContainsPoint", &SkeletonHitBounds::ContainsPoint)
        .Method("IntersectsSegment", &SkeletonHitBounds::IntersectsSegment)
        .Method("GetPolygon", &SkeletonHitBounds::GetPolygon);
}
} // namespace SkeletalAnimation
