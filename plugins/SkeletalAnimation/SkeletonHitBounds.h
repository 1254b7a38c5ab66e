#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "plugins/SkeletalAnimation/VertexAttachment.h"

namespace SkeletalAnimation
{
struct Skeleton;

// World vertices of one bounding box: count floats of vertices in use.
struct HitPolygon : System::Object
{
    System::ArrayOf<float>* vertices = System::ArrayOf<float>::New(16);
    int32_t count = 0;

    static void DefineClass(ro2ded::ClassBuilder<HitPolygon>& c);
};

// The world polygons of the bounding boxes a posed skeleton shows, their
// common box, and hit tests against both. Polygons are recycled.
struct SkeletonHitBounds : System::Object
{
    ItemArrayList<HitPolygon*>* polygonPool = nullptr;
    float minX = 0.0f, minY = 0.0f, maxX = 0.0f, maxY = 0.0f;
    ItemArrayList<BoundingBoxAttachment*>* boundingBoxes = nullptr;
    ItemArrayList<HitPolygon*>* polygons = nullptr;

    SkeletonHitBounds();

    float get_Width() { return maxX - minX; }
    float get_Height() { return maxY - minY; }

    void Update(Skeleton* skeleton, bool updateBox);
    void ComputeBox();
    bool BoxContainsPoint(float x, float y);
    bool BoxIntersectsSegment(float x1, float y1, float x2, float y2);
    bool BoxIntersectsBounds(SkeletonHitBounds* other);
    bool PolygonContainsPoint(HitPolygon* polygon, float x, float y);
    bool PolygonIntersectsSegment(HitPolygon* polygon, float x1, float y1, float x2, float y2);
    BoundingBoxAttachment* ContainsPoint(float x, float y);
    BoundingBoxAttachment* IntersectsSegment(float x1, float y1, float x2, float y2);
    HitPolygon* GetPolygon(BoundingBoxAttachment* boundingBox);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonHitBounds>& c);
};
} // namespace SkeletalAnimation
