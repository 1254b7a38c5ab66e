// The particle queries of the ray-cast service: particle segments, four at a
// time, against the colliders near all of them.

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsModule.h"
#include "Runtime/Dynamics/PhysicsQuery.h"

namespace ParticleQueriesDetail
{
// Widens the query box and the shape boxes a little, so that rounding does not lose a contact at
// the edge and a flat box gets some thickness.
constexpr float kBoundsSlack = 0.00001f;

struct Candidate
{
    const physx::PxRigidActor* actor;
    const physx::PxShape* shape;
    int faceIndex;
};

// Records every shape the cast filter accepts, heightfields apart, while
// there is room; reports none, so the kit collects nothing.
class CollectBroadphaseTerrain : public CastFilter
{
public:
    // The limit must be positive, because a negative one would turn into a huge size_t;
    // SweepParticles returns early on such values.
    CollectBroadphaseTerrain(int layerMask, int triggerInteraction, int limit, dynamic_array<Candidate>& others)
        : CastFilter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, triggerInteraction),
          m_Heightfields(kMemTempAlloc), m_Others(others), m_Limit(static_cast<size_t>(limit))
    {
        m_Heightfields.reserve(m_Limit);
        m_Others.reserve(m_Limit);
    }
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                          const physx::PxRigidActor* actor, physx::PxHitFlags&) override
    {
        if (shape == nullptr || !Accepts(filterData, *shape, actor))
            return physx::PxQueryHitType::eNONE;
        dynamic_array<Candidate>& list =
            shape->getGeometryType() == physx::PxGeometryType::eHEIGHTFIELD ? m_Heightfields : m_Others;
        // Each list has its own limit, so up to twice the limit may be held until Finish cuts the
        // total. Shapes met after their list is full are dropped without a report.
        if (list.size() < m_Limit)
            list.push_back({actor, shape, -1});
        return physx::PxQueryHitType::eNONE;
    }
    // Heightfields fill the array from the last usable slot backwards.
    void Finish()
    {
        // Ordinary shapes take precedence over heightfields. With a limit of 4, three others and
        // two heightfields, total is 4 and others is 3: the first heightfield goes to slot 3 and
        // the second is dropped. The loop fills each slot the resize leaves uninitialized, as
        // total minus others is at most the number of heightfields.
        const size_t total = std::min(m_Others.size() + m_Heightfields.size(), m_Limit);
        const size_t others = std::min(m_Others.size(), total);
        m_Others.resize_uninitialized(total);
        size_t slot = total;
        for (size_t i = 0; i < m_Heightfields.size() && slot > others; ++i)
            m_Others[--slot] = m_Heightfields[i];
    }

private:
    dynamic_array<Candidate> m_Heightfields;
    dynamic_array<Candidate>& m_Others;
    size_t m_Limit;
};

void Grow(physx::PxBounds3& bounds, float by)
{
    bounds.minimum = bounds.minimum - physx::PxVec3(by, by, by);
    bounds.maximum = bounds.maximum + physx::PxVec3(by, by, by);
}

// Touching boxes count as overlapping, since the comparisons include equality.
bool Overlap(const physx::PxBounds3& a, const physx::PxBounds3& b)
{
    return a.minimum.x <= b.maximum.x && b.minimum.x <= a.maximum.x && a.minimum.y <= b.maximum.y &&
           b.minimum.y <= a.maximum.y && a.minimum.z <= b.maximum.z && b.minimum.z <= a.maximum.z;
}

physx::PxVec3 Start(const ParticleSegments4& e, int lane)
{
    return physx::PxVec3(e.startX[lane], e.startY[lane], e.startZ[lane]);
}

physx::PxVec3 End(const ParticleSegments4& e, int lane)
{
    return physx::PxVec3(e.endX[lane], e.endY[lane], e.endZ[lane]);
}

// A particle's swept box: its segment's midpoint, half its delta plus radius.
physx::PxBounds3 LaneBounds(const ParticleSegments4& e, int lane)
{
    const physx::PxVec3 a = Start(e, lane), b = End(e, lane);
    physx::PxBounds3 bounds{physx::PxVec3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
                            physx::PxVec3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z))};
    Grow(bounds, e.radius[lane]);
    return bounds;
}

// Whether one of the element's four particle boxes meets one of the bounds.
bool ElementNear(const ParticleSegments4& e, const dynamic_array<physx::PxBounds3>& bounds)
{
    // All four lanes may be read, even in a last element that is only partly filled, so unused
    // lanes need initialized values too. They can cost time but yield no result, because
    // SweepParticles stops at particleCount.
    for (int lane = 0; lane < 4; ++lane)
    {
        const physx::PxBounds3 laneBounds = LaneBounds(e, lane);
        for (const physx::PxBounds3& b : bounds)
            if (Overlap(laneBounds, b))
                return true;
    }
    return false;
}

// Every segment of every element, grown by the largest radius and a little.
template <class Element> physx::PxBounds3 AllSegmentBounds(const Element* elements, int elementCount)
{
    // Starts inside out, so the first point sets both corners. With no elements it would stay that
    // way, so both callers reject a count of zero first.
    physx::PxBounds3 bounds{physx::PxVec3(FLT_MAX, FLT_MAX, FLT_MAX), physx::PxVec3(-FLT_MAX, -FLT_MAX, -FLT_MAX)};
    float radius = 0;
    for (int i = 0; i < elementCount; ++i)
        for (int lane = 0; lane < 4; ++lane)
        {
            for (const physx::PxVec3& p : {Start(elements[i], lane), End(elements[i], lane)})
            {
                bounds.minimum = physx::PxVec3(std::min(bounds.minimum.x, p.x), std::min(bounds.minimum.y, p.y),
                                               std::min(bounds.minimum.z, p.z));
                bounds.maximum = physx::PxVec3(std::max(bounds.maximum.x, p.x), std::max(bounds.maximum.y, p.y),
                                               std::max(bounds.maximum.z, p.z));
            }
            radius = std::max(radius, elements[i].radius[lane]);
        }
    Grow(bounds, radius + kBoundsSlack);
    return bounds;
}

physx::PxTransform ShapePose(const physx::PxShape& shape)
{
    return shape.getActor().getGlobalPose() * shape.getLocalPose();
}

physx::PxBounds3 ShapeBounds(const physx::PxShape& shape)
{
    physx::PxBounds3 bounds = physx::PxGeometryQuery::getWorldBounds(shape.getGeometry().any(), ShapePose(shape), 1.0f);
    Grow(bounds, kBoundsSlack);
    return bounds;
}

// Sweeps a particle's sphere along its segment against one shape.
bool SweepLane(const ParticleSegments4& e, int lane, const physx::PxShape& shape, physx::PxHitFlags flags,
               physx::PxSweepHit& hit)
{
    const physx::PxVec3 start = Start(e, lane);
    const physx::PxVec3 delta = End(e, lane) - start;
    const float length = delta.magnitude();
    // Dividing by a length near zero would give an unusable direction. A particle that hardly
    // moves gets a zero direction, so its sweep amounts to an overlap test at the start.
    const physx::PxVec3 direction = length > 0.000001f ? delta * (1.0f / length) : physx::PxVec3(0, 0, 0);
    return physx::PxGeometryQuery::sweep(direction, length, physx::PxSphereGeometry(e.radius[lane]),
                                         physx::PxTransform(start), shape.getGeometry().any(), ShapePose(shape), hit,
                                         flags);
}

void Store(const physx::PxVec3& v, float out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
} // namespace ParticleQueriesDetail

// Finds at most one collision per particle, the one whose contact lies nearest its start, and
// appends it to results without clearing them. One overlap query over all segments gathers the
// candidates; box tests then thin them out per element and per lane before the exact sweeps. Since
// candidateLimit holds for the whole batch, a widely spread batch can use it up on shapes far from
// some particles.
void PhysXRaycast::SweepParticles(const ParticleSegments4* elements, int particleCount,
                                  dynamic_array<ParticleCollision>& results, int layerMask, int triggerInteraction,
                                  int candidateLimit, bool includeDynamic, bool acceptInitialOverlap)
{
    using namespace ParticleQueriesDetail;
    physx::PxScene* scene = GetDynamicsScene();
    if (candidateLimit <= 0 || particleCount <= 0 || elements == nullptr || scene == nullptr)
        return;
    // Rounds up: 5 particles need 2 elements.
    const int elementCount = (particleCount + 3) / 4;
    const physx::PxBounds3 all = AllSegmentBounds(elements, elementCount);

    dynamic_array<Candidate> candidates(kMemTempAlloc);
    {
        CollectBroadphaseTerrain collector(layerMask, triggerInteraction, candidateLimit, candidates);
        // ePREFILTER is essential: the candidates are gathered inside preFilter, and the overlap
        // buffer itself stays empty.
        physx::PxQueryFlags flags = physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::ePREFILTER;
        if (includeDynamic)
            flags |= physx::PxQueryFlag::eDYNAMIC;
        const physx::PxVec3 center = (all.minimum + all.maximum) * 0.5f;
        const physx::PxVec3 half = (all.maximum - all.minimum) * 0.5f;
        physx::PxOverlapBuffer buffer;
        scene->overlap(physx::PxBoxGeometry(half), physx::PxTransform(center), buffer, physx::PxQueryFilterData(flags),
                       &collector);
        collector.Finish();
    }
    dynamic_array<physx::PxBounds3> candidateBounds(kMemTempAlloc);
    candidateBounds.reserve(candidates.size());
    for (const Candidate& candidate : candidates)
        candidateBounds.push_back(ShapeBounds(*candidate.shape));

    physx::PxHitFlags sweepFlags = physx::PxHitFlag::ePOSITION | physx::PxHitFlag::eNORMAL | physx::PxHitFlag::eMTD;
    if (!acceptInitialOverlap)
        sweepFlags |= physx::PxHitFlag::eDISTANCE;
    // A hit must lie above this distance. With 0, a sphere already touching at its start is
    // ignored. With -1, an overlap 0.3 deep, which eMTD reports as -0.3, passes, while one 1 deep
    // or more does not.
    const float minimumDistance = acceptInitialOverlap ? -1.0f : 0.0f;
    for (int e = 0; e < elementCount; ++e)
    {
        const ParticleSegments4& element = elements[e];
        if (!ElementNear(element, candidateBounds))
            continue;
        for (int lane = 0; lane < 4 && e * 4 + lane < particleCount; ++lane)
        {
            const physx::PxBounds3 laneBounds = LaneBounds(element, lane);
            const physx::PxVec3 start = Start(element, lane);
            float bestSquared = FLT_MAX;
            physx::PxSweepHit best;
            Collider* bestCollider = nullptr;
            for (size_t c = 0; c < candidates.size(); ++c)
            {
                if (!Overlap(laneBounds, candidateBounds[c]))
                    continue;
                physx::PxSweepHit hit;
                if (!SweepLane(element, lane, *candidates[c].shape, sweepFlags, hit) ||
                    !(hit.distance > minimumDistance))
                    continue;
                // Ranking uses the straight distance from start to contact point, not the sweep
                // distance, which for a thick sphere can order hits differently.
                const physx::PxVec3 offset = hit.position - start;
                const float squared = offset.dot(offset);
                Collider* collider = static_cast<Collider*>(candidates[c].shape->userData);
                // Triggers are dropped here even if the filter let them through, though they have
                // taken up a candidate slot. On a tie the earlier candidate stays, so an ordinary
                // shape wins over a heightfield.
                if (squared >= bestSquared || collider == nullptr || collider->GetIsTrigger())
                    continue;
                bestSquared = squared;
                best = hit;
                bestCollider = collider;
            }
            if (bestCollider == nullptr)
                continue;
            ParticleCollision result;
            result.particleIndex = element.index[lane];
            Store(start, result.start);
            const physx::PxVec3 delta = End(element, lane) - start;
            const float length = delta.magnitude();
            Store(length > 0.000001f ? delta * (1.0f / length) : physx::PxVec3(0, 0, 0), result.direction);
            physx::PxVec3 normal = best.normal;
            // A sphere that starts in contact gets a normal pointing from the contact to its
            // start. For a start at (0, 1, 0) and a contact at (0, 0.8, 0) that is (0, 1, 0).
            // Straight up stands in when the two points nearly coincide.
            if (best.distance <= 0)
            {
                const physx::PxVec3 away = start - best.position;
                const float awayLength = away.magnitude();
                normal = awayLength > 0.00001f ? away * (1.0f / awayLength) : physx::PxVec3(0, 1, 0);
            }
            Store(normal, result.normal);
            // This is where the sphere's centre ends up, not the contact point: radius 0.5 and an
            // upward normal put it 0.500001 above the contact.
            Store(best.position + normal * (element.radius[lane] + 0.000001f), result.position);
            result.colliderInstanceID = bestCollider->GetInstanceID();
            Dazaz::Component* body = reinterpret_cast<Dazaz::Component*>(bestCollider->GetAttachedRigidbody());
            // A collider without a Rigidbody reports its own ID as the body's, so a reader can
            // compare it with colliderInstanceID to tell the cases apart.
            result.bodyInstanceID = body != nullptr ? body->GetInstanceID() : bestCollider->GetInstanceID();
            results.push_back(result);
        }
    }
}

// Writes 1 or 0 into the result lanes for whether the particle touches one of the usable
// colliders. elementCount counts groups of four, so all lanes are tested. An element whose boxes
// meet no shape box is skipped and keeps the results it came with, as do all elements on an early
// return, so the caller has to preset them.
void PhysXRaycast::TestParticlesAgainstColliders(ParticleSegmentsWithResults4* elements, int elementCount,
                                                 Collider* const* colliders, int colliderCount)
{
    using namespace ParticleQueriesDetail;
    if (elements == nullptr || elementCount <= 0 || colliders == nullptr || colliderCount <= 0)
        return;
    const physx::PxBounds3 all = AllSegmentBounds(elements, elementCount);
    dynamic_array<const physx::PxShape*> shapes(kMemTempAlloc);
    dynamic_array<physx::PxBounds3> shapeBounds(kMemTempAlloc);
    for (int i = 0; i < colliderCount; ++i)
    {
        const Collider* collider = colliders[i];
        // Layers and triggers play no part here, unlike in SweepParticles; the caller's list
        // decides.
        if (collider == nullptr || collider->GetShape() == nullptr)
            continue;
        const GameObject* go = collider->GetGameObjectPtr();
        if (go == nullptr || !go->IsActive())
            continue;
        const physx::PxBounds3 bounds = ShapeBounds(*collider->GetShape());
        if (!Overlap(bounds, all))
            continue;
        shapes.push_back(collider->GetShape());
        shapeBounds.push_back(bounds);
    }
    const physx::PxHitFlags flags = physx::PxHitFlag::ePOSITION | physx::PxHitFlag::eDISTANCE;
    for (int e = 0; e < elementCount; ++e)
    {
        ParticleSegmentsWithResults4& element = elements[e];
        if (!ElementNear(element, shapeBounds))
            continue;
        for (int lane = 0; lane < 4; ++lane)
        {
            const physx::PxBounds3 laneBounds = LaneBounds(element, lane);
            int touched = 0;
            // The first touch ends the search, as the result tells nothing of which shape or how
            // many.
            for (size_t s = 0; s < shapes.size() && touched == 0; ++s)
            {
                physx::PxSweepHit hit;
                if (Overlap(laneBounds, shapeBounds[s]) && SweepLane(element, lane, *shapes[s], flags, hit))
                    touched = 1;
            }
            element.result[lane] = touched;
        }
    }
}
