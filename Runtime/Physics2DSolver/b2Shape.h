#pragma once

#include "Runtime/Physics2DSolver/b2Collision.h"

class b2BlockAllocator;

// Geometry of the solver. Polygons, edges and chains whose radius exceeds the
// contact offset are rounded: point tests and ray casts see their outline
// swept by a disk of radius m_radius - contactOffset.
class b2Shape
{
public:
    enum Type
    {
        e_circle = 0,
        e_edge = 1,
        e_polygon = 2,
        e_chain = 3,
        e_capsule = 4,
        e_typeCount = 5
    };

    virtual ~b2Shape() {}
    virtual b2Shape* Clone(b2BlockAllocator* allocator) const = 0;
    virtual int32 GetChildCount() const = 0;
    virtual bool TestPoint(const b2Transform& xf, const b2Vec2& p) const = 0;
    virtual bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                         int32 childIndex) const = 0;
    virtual void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex, bool includeRadius) const = 0;
    virtual void ComputeMass(b2MassData* massData, float32 density) const = 0;
    virtual float32 GetAABBRadius() const = 0;

    Type GetType() const { return m_type; }

    Type m_type;
    float32 m_radius;
};

// Grow of a polygon, edge or chain box: the skin for sharp shapes, the
// rounding radius for rounded ones.
inline float32 b2RoundedAABBRadius(float32 radius)
{
    float32 offset = b2_solverSettings.contactOffset;
    return radius <= offset ? radius : radius - offset;
}

class b2CircleShape : public b2Shape
{
public:
    b2CircleShape()
    {
        m_type = e_circle;
        m_radius = 0.0f;
    }
    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32 GetChildCount() const override { return 1; }
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                 int32 childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex, bool includeRadius) const override;
    void ComputeMass(b2MassData* massData, float32 density) const override;
    float32 GetAABBRadius() const override { return m_radius; }

    b2Vec2 m_p;
};

class b2EdgeShape : public b2Shape
{
public:
    b2EdgeShape()
    {
        m_type = e_edge;
        m_radius = b2_solverSettings.contactOffset;
    }
    void Set(const b2Vec2& v1, const b2Vec2& v2)
    {
        m_vertex1 = v1;
        m_vertex2 = v2;
        m_hasVertex0 = false;
        m_hasVertex3 = false;
    }
    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32 GetChildCount() const override { return 1; }
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                 int32 childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex, bool includeRadius) const override;
    void ComputeMass(b2MassData* massData, float32 density) const override;
    float32 GetAABBRadius() const override { return b2RoundedAABBRadius(m_radius); }

    b2Vec2 m_vertex1, m_vertex2;
    b2Vec2 m_vertex0, m_vertex3;
    bool m_hasVertex0 = false, m_hasVertex3 = false;
};

class b2PolygonShape : public b2Shape
{
public:
    b2PolygonShape()
    {
        m_type = e_polygon;
        m_radius = b2_solverSettings.contactOffset;
        m_count = 0;
    }
    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32 GetChildCount() const override { return 1; }
    // Convex hull of at most the first 8 points; fewer than 3 usable points
    // give the 2 x 2 box around the origin.
    void Set(const b2Vec2* points, int32 count);
    void SetAsBox(float32 hx, float32 hy);
    void SetAsBox(float32 hx, float32 hy, const b2Vec2& center, float32 angle);
    // Two-vertex polygon standing in for a capsule or a segment; the caller
    // sets the radius.
    void SetAsSegment(const b2Vec2& a, const b2Vec2& b);
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                 int32 childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex, bool includeRadius) const override;
    void ComputeMass(b2MassData* massData, float32 density) const override;
    float32 GetAABBRadius() const override { return b2RoundedAABBRadius(m_radius); }

    b2Vec2 m_centroid;
    b2Vec2 m_vertices[b2_maxPolygonVertices];
    b2Vec2 m_normals[b2_maxPolygonVertices];
    int32 m_count;
};

class b2ChainShape : public b2Shape
{
public:
    b2ChainShape()
    {
        m_type = e_chain;
        m_radius = b2_solverSettings.contactOffset;
        m_vertices = nullptr;
        m_count = 0;
    }
    ~b2ChainShape() override;
    b2ChainShape(const b2ChainShape&) = delete;
    b2ChainShape& operator=(const b2ChainShape&) = delete;

    void CreateLoop(const b2Vec2* vertices, int32 count);
    void CreateChain(const b2Vec2* vertices, int32 count);
    void GetChildEdge(b2EdgeShape* edge, int32 index) const;

    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32 GetChildCount() const override { return m_count - 1; }
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                 int32 childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex, bool includeRadius) const override;
    void ComputeMass(b2MassData* massData, float32 density) const override;
    float32 GetAABBRadius() const override { return b2RoundedAABBRadius(m_radius); }

    b2Vec2* m_vertices;
    int32 m_count;
    b2Vec2 m_prevVertex, m_nextVertex;
    bool m_hasPrevVertex = false, m_hasNextVertex = false;

private:
    void ReplaceVertices(const b2Vec2* vertices, int32 count, int32 storedCount);
};

class b2CapsuleShape : public b2Shape
{
public:
    b2CapsuleShape()
    {
        m_type = e_capsule;
        m_radius = b2_solverSettings.contactOffset;
    }
    void Set(const b2Vec2& center1, const b2Vec2& center2, float32 radius)
    {
        m_vertex1 = center1;
        m_vertex2 = center2;
        m_radius = radius;
    }
    // Length is the distance between the centres of the two end circles.
    // Upright: along y, centred on the origin.
    void SetUpright(float32 radius, float32 length);
    // The upright pair rotated by angle (radians, counter-clockwise) and moved
    // to the centre.
    void SetOriented(const b2Vec2& center, float32 radius, float32 length, float32 angle);
    b2Shape* Clone(b2BlockAllocator* allocator) const override;
    int32 GetChildCount() const override { return 1; }
    bool TestPoint(const b2Transform& xf, const b2Vec2& p) const override;
    bool RayCast(b2RayCastOutput* output, const b2RayCastInput& input, const b2Transform& transform,
                 int32 childIndex) const override;
    void ComputeAABB(b2AABB* aabb, const b2Transform& xf, int32 childIndex, bool includeRadius) const override;
    void ComputeMass(b2MassData* massData, float32 density) const override;
    float32 GetAABBRadius() const override { return m_radius; }

    b2Vec2 m_vertex1, m_vertex2;
};

// Shape-frame capsule point test shared by capsules, edges and chains.
bool b2TestPointInCapsule(const b2Vec2& localPoint, const b2Vec2& a, const b2Vec2& b, float32 radius);
// World-space capsule cast shared by capsules and rounded shapes; a ray
// starting inside the capsule never hits it.
bool b2RayCastCapsule(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& c1, const b2Vec2& c2,
                      float32 radius);
bool b2RayCastCircle(b2RayCastOutput* output, const b2RayCastInput& input, const b2Vec2& center, float32 radius);
