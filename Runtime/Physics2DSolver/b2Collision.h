/*
 * Declares the data passed between collision routines, along with bounding boxes, ray cast and
 * mass records. A collider fills a b2Manifold in local coordinates; b2WorldManifold combines it
 * with transforms and radii to get world points. Clip vertices carry a contact id along with their
 * position, so a point keeps its feature pair through clipping.
 */
#pragma once

#include "Runtime/Physics2DSolver/b2Settings.h"

class b2Shape;
class b2CircleShape;
class b2EdgeShape;
class b2PolygonShape;
class b2CapsuleShape;

struct b2RayCastInput
{
    b2Vec2 p1, p2;
    float32 maxFraction = 1.0f;
};

struct b2RayCastOutput
{
    b2Vec2 normal;
    float32 fraction = 0.0f;
};

struct b2AABB
{
    b2Vec2 GetCenter() const { return 0.5f * (lowerBound + upperBound); }
    b2Vec2 GetExtents() const { return 0.5f * (upperBound - lowerBound); }
    float32 GetPerimeter() const
    {
        float32 wx = upperBound.x - lowerBound.x;
        float32 wy = upperBound.y - lowerBound.y;
        return 2.0f * (wx + wy);
    }
    // Overwrites this box with the union. Either argument may be this box itself, since each bound
    // is read before it is replaced.
    void Combine(const b2AABB& a, const b2AABB& b)
    {
        lowerBound = b2Min(a.lowerBound, b.lowerBound);
        upperBound = b2Max(a.upperBound, b.upperBound);
    }
    // Inclusive on every side.
    bool Contains(const b2AABB& aabb) const
    {
        return lowerBound.x <= aabb.lowerBound.x && lowerBound.y <= aabb.lowerBound.y &&
               aabb.upperBound.x <= upperBound.x && aabb.upperBound.y <= upperBound.y;
    }

    b2Vec2 lowerBound, upperBound;
};

// Boxes that only touch overlap.
inline bool b2TestOverlap(const b2AABB& a, const b2AABB& b)
{
    // Gaps on each axis, one per direction; a positive one separates the boxes. For x ranges 0 to
    // 1 and 1 to 2 the gap is 0, so they overlap.
    b2Vec2 d1 = b.lowerBound - a.upperBound;
    b2Vec2 d2 = a.lowerBound - b.upperBound;
    if (d1.x > 0.0f || d1.y > 0.0f)
        return false;
    if (d2.x > 0.0f || d2.y > 0.0f)
        return false;
    return true;
}

struct b2MassData
{
    float32 mass = 0.0f;
    b2Vec2 center;
    float32 I = 0.0f;
    float32 area = 0.0f;
};

// Feature pair of a contact point, also read as one key.
struct b2ContactFeature
{
    enum Type
    {
        e_vertex = 0,
        e_face = 1
    };
    uint8 indexA;
    uint8 indexB;
    uint8 typeA;
    uint8 typeB;
};

// Both views share four bytes, so setting key to 0 clears all the feature fields at once.
union b2ContactID
{
    b2ContactFeature cf;
    uint32 key;
};

struct b2ManifoldPoint
{
    // In B's frame for e_circles and e_faceA, in A's frame for e_faceB.
    b2Vec2 localPoint;
    float32 normalImpulse;
    float32 tangentImpulse;
    b2ContactID id;
};

struct b2Manifold
{
    enum Type
    {
        e_circles = 0,
        e_faceA = 1,
        e_faceB = 2
    };
    // Only the first pointCount entries are meaningful.
    b2ManifoldPoint points[b2_maxManifoldPoints];
    // In the frame of the shape that owns the reference face; zero for e_circles.
    b2Vec2 localNormal;
    // A's centre or corner for e_circles, otherwise a point on the reference face in its owner's
    // frame.
    b2Vec2 localPoint;
    int32 type = e_circles;
    int32 pointCount = 0;
};

struct b2WorldManifold
{
    void Initialize(const b2Manifold* manifold, const b2Transform& xfA, float32 radiusA, const b2Transform& xfB,
                    float32 radiusB);

    // Unit vector from A to B, whichever shape owned the reference face.
    b2Vec2 normal;
    b2Vec2 points[b2_maxManifoldPoints];
    // Gap along the normal with radii included; negative means overlap.
    float32 separations[b2_maxManifoldPoints] = {0.0f, 0.0f};
};

struct b2ClipVertex
{
    b2Vec2 v;
    b2ContactID id;
};

void b2CollideCircles(b2Manifold* manifold, const b2CircleShape* circleA, const b2Transform& xfA,
                      const b2CircleShape* circleB, const b2Transform& xfB);
void b2CollidePolygonAndCircle(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
                               const b2CircleShape* circleB, const b2Transform& xfB);
void b2CollidePolygons(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
                       const b2PolygonShape* polygonB, const b2Transform& xfB);
void b2CollideRoundedPolygons(b2Manifold* manifold, const b2PolygonShape* polygonA, const b2Transform& xfA,
                              const b2PolygonShape* polygonB, const b2Transform& xfB);
void b2CollideEdgeAndCircle(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                            const b2CircleShape* circleB, const b2Transform& xfB);
void b2CollideEdgeAndPolygon(b2Manifold* manifold, const b2EdgeShape* edgeA, const b2Transform& xfA,
                             const b2PolygonShape* polygonB, const b2Transform& xfB);
int32 b2ClipSegmentToLine(b2ClipVertex vOut[2], const b2ClipVertex vIn[2], const b2Vec2& normal, float32 offset,
                          int32 vertexIndexA);
float32 b2FindMaxSeparation(int32* edgeIndex, const b2PolygonShape* poly1, const b2Transform& xf1,
                            const b2PolygonShape* poly2, const b2Transform& xf2);
void b2FindIncidentEdge(b2ClipVertex c[2], const b2PolygonShape* poly1, const b2Transform& xf1, int32 edge1,
                        const b2PolygonShape* poly2, const b2Transform& xf2);
