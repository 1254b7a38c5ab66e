#pragma once

#include "Runtime/Physics2DSolver/b2Collision.h"

class b2Shape;

// Vertex set and radius of one shape child, as GJK sees it.
struct b2DistanceProxy
{
    void Set(const b2Shape* shape, int32 index);
    int32 GetSupport(const b2Vec2& d) const;
    const b2Vec2& GetVertex(int32 index) const { return m_vertices[index]; }

    b2Vec2 m_buffer[2];
    const b2Vec2* m_vertices = nullptr;
    int32 m_count = 0;
    float32 m_radius = 0.0f;
};

// Last simplex of a distance call; a count of 0 starts from scratch.
struct b2SimplexCache
{
    float32 metric = 0.0f;
    uint16 count = 0;
    uint8 indexA[3] = {0, 0, 0};
    uint8 indexB[3] = {0, 0, 0};
};

struct b2DistanceInput
{
    b2DistanceProxy proxyA;
    b2DistanceProxy proxyB;
    b2Transform transformA;
    b2Transform transformB;
    bool useRadii = false;
};

struct b2DistanceOutput
{
    b2Vec2 pointA;
    b2Vec2 pointB;
    float32 distance = 0.0f;
    int32 iterations = 0;
};

void b2Distance(b2DistanceOutput* output, b2SimplexCache* cache, const b2DistanceInput* input);

// Whether two shape children touch (distance below ten float epsilons).
bool b2TestOverlap(const b2Shape* shapeA, int32 indexA, const b2Shape* shapeB, int32 indexB, const b2Transform& xfA,
                   const b2Transform& xfB);

struct b2TOIInput
{
    b2DistanceProxy proxyA;
    b2DistanceProxy proxyB;
    b2Sweep sweepA;
    b2Sweep sweepB;
    float32 tMax = 1.0f;
};

struct b2TOIOutput
{
    enum State
    {
        e_unset = 0,
        e_failed = 1,
        e_overlapped = 2,
        e_touching = 3,
        e_separated = 4
    };
    State state = e_unset;
    float32 t = 0.0f;
};

void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input);
