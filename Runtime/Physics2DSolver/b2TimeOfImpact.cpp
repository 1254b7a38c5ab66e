/*
 * Finds the first time in [0, tMax] at which two moving convex proxies come within a small target
 * distance. Each outer pass measures the distance at t1, turns the resulting simplex into a
 * separating axis, then pulls t2 back from tMax until the deepest points on that axis sit at the
 * target. That t2 becomes the next t1, so time advances step by step until the shapes touch, stay
 * apart or a limit is reached. The simplex cache links the passes: b2Distance fills it and the
 * separation function reads it.
 */
#include "Runtime/Physics2DSolver/b2Distance.h"

// Separating axis of two moving proxies at a time, from the last simplex.
struct b2SeparationFunction
{
    enum Type
    {
        e_points = 0,
        e_faceA = 1,
        e_faceB = 2
    };

    // Needs a cache filled by b2Distance at the same t1. One cached pair gives an axis between two
    // points; the same A vertex twice means the feature on B is an edge; otherwise A's edge
    // supplies the axis. Returns the separation along that axis at t1.
    float32 Initialize(const b2SimplexCache* cache, const b2DistanceProxy* proxyA, const b2Sweep& sweepA,
                       const b2DistanceProxy* proxyB, const b2Sweep& sweepB, float32 t1)
    {
        m_proxyA = proxyA;
        m_proxyB = proxyB;
        int32 count = cache->count;
        m_sweepA = sweepA;
        m_sweepB = sweepB;

        b2Transform xfA, xfB;
        m_sweepA.GetTransform(&xfA, t1);
        m_sweepB.GetTransform(&xfB, t1);

        if (count == 1)
        {
            m_type = e_points;
            b2Vec2 pointA = b2Mul(xfA, m_proxyA->GetVertex(cache->indexA[0]));
            b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(cache->indexB[0]));
            m_axis = pointB - pointA;
            return m_axis.Normalize();
        }
        if (cache->indexA[0] == cache->indexA[1])
        {
            m_type = e_faceB;
            b2Vec2 localPointB1 = proxyB->GetVertex(cache->indexB[0]);
            b2Vec2 localPointB2 = proxyB->GetVertex(cache->indexB[1]);
            // The cross product turns the edge into a perpendicular: an edge from (0,0) to (2,0)
            // gives (0,-2), normalized to (0,-1).
            m_axis = b2Cross(localPointB2 - localPointB1, 1.0f);
            m_axis.Normalize();
            b2Vec2 normal = b2Mul(xfB.q, m_axis);
            m_localPoint = 0.5f * (localPointB1 + localPointB2);
            b2Vec2 pointB = b2Mul(xfB, m_localPoint);
            b2Vec2 pointA = b2Mul(xfA, proxyA->GetVertex(cache->indexA[0]));
            float32 s = b2Dot(pointA - pointB, normal);
            // The perpendicular may point away from the other shape. With the edge above and A's
            // point 3 units up, s is -3, so the axis flips to (0,1) and s becomes 3.
            if (s < 0.0f)
            {
                m_axis = -m_axis;
                s = -s;
            }
            return s;
        }
        m_type = e_faceA;
        b2Vec2 localPointA1 = m_proxyA->GetVertex(cache->indexA[0]);
        b2Vec2 localPointA2 = m_proxyA->GetVertex(cache->indexA[1]);
        m_axis = b2Cross(localPointA2 - localPointA1, 1.0f);
        m_axis.Normalize();
        b2Vec2 normal = b2Mul(xfA.q, m_axis);
        m_localPoint = 0.5f * (localPointA1 + localPointA2);
        b2Vec2 pointA = b2Mul(xfA, m_localPoint);
        b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(cache->indexB[0]));
        float32 s = b2Dot(pointB - pointA, normal);
        if (s < 0.0f)
        {
            m_axis = -m_axis;
            s = -s;
        }
        return s;
    }

    // Searches both shapes for the deepest vertices along the axis at time t. In the face cases
    // the face side is represented by m_localPoint, so its index is -1.
    float32 FindMinSeparation(int32* indexA, int32* indexB, float32 t) const
    {
        b2Transform xfA, xfB;
        m_sweepA.GetTransform(&xfA, t);
        m_sweepB.GetTransform(&xfB, t);
        switch (m_type)
        {
        case e_points:
        {
            b2Vec2 axisA = b2MulT(xfA.q, m_axis);
            // B is searched along the negated axis because its deepest vertex is the one furthest
            // back towards A.
            b2Vec2 axisB = b2MulT(xfB.q, -m_axis);
            *indexA = m_proxyA->GetSupport(axisA);
            *indexB = m_proxyB->GetSupport(axisB);
            b2Vec2 pointA = b2Mul(xfA, m_proxyA->GetVertex(*indexA));
            b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(*indexB));
            return b2Dot(pointB - pointA, m_axis);
        }
        case e_faceA:
        {
            b2Vec2 normal = b2Mul(xfA.q, m_axis);
            b2Vec2 pointA = b2Mul(xfA, m_localPoint);
            b2Vec2 axisB = b2MulT(xfB.q, -normal);
            *indexA = -1;
            *indexB = m_proxyB->GetSupport(axisB);
            b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(*indexB));
            return b2Dot(pointB - pointA, normal);
        }
        case e_faceB:
        {
            b2Vec2 normal = b2Mul(xfB.q, m_axis);
            b2Vec2 pointB = b2Mul(xfB, m_localPoint);
            b2Vec2 axisA = b2MulT(xfA.q, -normal);
            *indexB = -1;
            *indexA = m_proxyA->GetSupport(axisA);
            b2Vec2 pointA = b2Mul(xfA, m_proxyA->GetVertex(*indexA));
            return b2Dot(pointA - pointB, normal);
        }
        default:
            *indexA = -1;
            *indexB = -1;
            return 0.0f;
        }
    }

    // Measures the pair chosen by FindMinSeparation without searching again. Keeping the indices
    // fixed makes the result a function of t alone, which the root search relies on.
    float32 Evaluate(int32 indexA, int32 indexB, float32 t) const
    {
        b2Transform xfA, xfB;
        m_sweepA.GetTransform(&xfA, t);
        m_sweepB.GetTransform(&xfB, t);
        switch (m_type)
        {
        case e_points:
        {
            b2Vec2 pointA = b2Mul(xfA, m_proxyA->GetVertex(indexA));
            b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(indexB));
            return b2Dot(pointB - pointA, m_axis);
        }
        case e_faceA:
        {
            b2Vec2 normal = b2Mul(xfA.q, m_axis);
            b2Vec2 pointA = b2Mul(xfA, m_localPoint);
            b2Vec2 pointB = b2Mul(xfB, m_proxyB->GetVertex(indexB));
            return b2Dot(pointB - pointA, normal);
        }
        case e_faceB:
        {
            b2Vec2 normal = b2Mul(xfB.q, m_axis);
            b2Vec2 pointB = b2Mul(xfB, m_localPoint);
            b2Vec2 pointA = b2Mul(xfA, m_proxyA->GetVertex(indexA));
            return b2Dot(pointA - pointB, normal);
        }
        default:
            return 0.0f;
        }
    }

    const b2DistanceProxy* m_proxyA;
    const b2DistanceProxy* m_proxyB;
    b2Sweep m_sweepA, m_sweepB;
    Type m_type;
    // Midpoint of the reference edge in its own body's frame; not set for e_points.
    b2Vec2 m_localPoint;
    // World-space and fixed for e_points, but local to the face's body otherwise, so it has to be
    // rotated by that body's transform at each time.
    b2Vec2 m_axis;
};

void b2TimeOfImpact(b2TOIOutput* output, const b2TOIInput* input)
{
    output->state = b2TOIOutput::e_unset;
    output->t = input->tMax;

    const b2DistanceProxy* proxyA = &input->proxyA;
    const b2DistanceProxy* proxyB = &input->proxyB;
    // A proxy without vertices can't hit anything, so the full interval is reported as separated.
    if (proxyA->m_count <= 0 || proxyB->m_count <= 0)
    {
        output->state = b2TOIOutput::e_separated;
        return;
    }

    b2Sweep sweepA = input->sweepA;
    b2Sweep sweepB = input->sweepB;
    sweepA.Normalize();
    sweepB.Normalize();
    float32 tMax = input->tMax;

    float32 totalRadius = proxyA->m_radius + proxyB->m_radius;
    // The target lets the radii overlap by three slops but never drops below one slop. A total
    // radius of 10 slops gives a target of 7, while 2 slops gives 1.
    float32 target = b2MaxT(b2_linearSlop, totalRadius - 3.0f * b2_linearSlop);
    float32 tolerance = 0.25f * b2_linearSlop;

    float32 t1 = 0.0f;
    int32 iter = 0;
    b2SimplexCache cache;
    // An empty cache makes the first distance query start from scratch; later passes reuse the
    // simplex left by the previous one.
    cache.count = 0;
    b2DistanceInput distanceInput;
    distanceInput.proxyA = input->proxyA;
    distanceInput.proxyB = input->proxyB;
    // Distances are taken between the bare vertices' hulls, since the radii are already part of
    // target.
    distanceInput.useRadii = false;

    for (;;)
    {
        b2Transform xfA, xfB;
        sweepA.GetTransform(&xfA, t1);
        sweepB.GetTransform(&xfB, t1);
        distanceInput.transformA = xfA;
        distanceInput.transformB = xfB;
        b2DistanceOutput distanceOutput;
        b2Distance(&distanceOutput, &cache, &distanceInput);

        // Here the hulls themselves meet, so no separating axis can be built; the reported time is
        // 0, not t1.
        if (distanceOutput.distance <= 0.0f)
        {
            output->state = b2TOIOutput::e_overlapped;
            output->t = 0.0f;
            break;
        }
        if (distanceOutput.distance < target + tolerance)
        {
            output->state = b2TOIOutput::e_touching;
            output->t = t1;
            break;
        }

        b2SeparationFunction fcn;
        fcn.Initialize(&cache, proxyA, sweepA, proxyB, sweepB, t1);

        bool done = false;
        // Each new axis is tried against the end of the interval first.
        float32 t2 = tMax;
        int32 pushBackIter = 0;
        for (;;)
        {
            int32 indexA, indexB;
            float32 s2 = fcn.FindMinSeparation(&indexA, &indexB, t2);
            // Even the deepest points clear the target at t2, so this axis rules out a hit.
            if (s2 > target + tolerance)
            {
                output->state = b2TOIOutput::e_separated;
                output->t = tMax;
                done = true;
                break;
            }
            // The deepest points are at the target at t2, so time can advance there, and the outer
            // loop measures again with a fresh axis.
            if (s2 > target - tolerance)
            {
                t1 = t2;
                break;
            }

            // The pair that is too close at t2 is measured at t1, to make sure the target is
            // crossed between the two times.
            float32 s1 = fcn.Evaluate(indexA, indexB, t1);
            if (s1 < target - tolerance)
            {
                output->state = b2TOIOutput::e_failed;
                output->t = t1;
                done = true;
                break;
            }
            if (s1 <= target + tolerance)
            {
                output->state = b2TOIOutput::e_touching;
                output->t = t1;
                done = true;
                break;
            }

            int32 rootIterCount = 0;
            float32 a1 = t1, a2 = t2;
            // Keeps s above target at a1 and at or below it at a2. With target 1, s1 = 3 at time 0
            // and s2 = -1 at time 1, bisection tries 0.5; if s is 2 there, the secant step tries
            // 0.5 + (-1)(0.5)/(-3), about 0.67. Alternating the two guarantees that the bracket
            // keeps shrinking.
            for (;;)
            {
                float32 t;
                if (rootIterCount & 1)
                    t = a1 + (target - s1) * (a2 - a1) / (s2 - s1);
                else
                    t = 0.5f * (a1 + a2);
                ++rootIterCount;

                float32 s = fcn.Evaluate(indexA, indexB, t);
                if (fabsf(s - target) < tolerance)
                {
                    t2 = t;
                    break;
                }
                // s1 and s2 must move together with a1 and a2, because the secant step
                // interpolates between them.
                if (s > target)
                {
                    a1 = t;
                    s1 = s;
                }
                else
                {
                    a2 = t;
                    s2 = s;
                }
                if (rootIterCount == b2_maxTOIRootIterations)
                    break;
            }

            ++pushBackIter;
            // Stopping here leaves done false and t1 unchanged, so another outer pass follows and
            // counts towards b2_maxTOIIterations.
            if (pushBackIter == b2_maxTOIPushBackIterations)
                break;
        }

        ++iter;
        if (done)
            break;
        // Out of passes: the result is a failure, with t holding the last time reached.
        if (iter == b2_maxTOIIterations)
        {
            output->state = b2TOIOutput::e_failed;
            output->t = t1;
            break;
        }
    }
}
