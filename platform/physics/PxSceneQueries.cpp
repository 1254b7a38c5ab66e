/*
 * Answers ray, sweep and overlap queries against a Bullet world, and distance questions between
 * two single geometries. A scene query lets Bullet's broad phase collect candidate actors;
 * RunQuery then filters each shape, calls a test lambda with the shape's world pose, orders the
 * hits and fills the caller's callback. The lambdas forward to PxGeometryQuery, so scene queries
 * and direct geometry queries share the same exact tests. Scene queries check their arguments
 * before touching the world; a rejected one clears the callback's block and touch count, reports
 * an error and returns false.
 */
#include <algorithm>
#include <cfloat>

#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "platform/physics/PxBulletScene.h"

// Scene queries: the broad phase finds candidate actors, the kit's shape
// filtering and exact shape tests decide the hits. Single-shape queries run
// Bullet's GJK/EPA and conservative advancement.
namespace physx
{
namespace
{
// Touches handed to a callback at once, at most.
constexpr PxU32 kMaxTouchBatch = 128;

// A hit with its final verdict after filtering. Block and touches can be told apart only once all
// hits are sorted, so the verdict has to travel with the hit.
template <class Hit> struct FoundHit
{
    Hit hit;
    PxQueryHitType::Enum type;
};

// The candidate actors along a ray, in the order the broad phase meets them.
struct RayCandidates : btCollisionWorld::RayResultCallback
{
    // Mutable because Bullet declares needsCollision const, and that is where the actors are
    // gathered.
    mutable std::vector<PxActorImpl*> actors;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        // Objects for which ActorOf yields null are passed over.
        if (PxActorImpl* actor = ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            actors.push_back(actor);
        // Refusing every proxy keeps Bullet from running its own narrow phase; the exact test is
        // left to RunQuery.
        return false;
    }
    // Bullet requires this override, but with each proxy refused above no result arrives here.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
};

// The candidate actors whose bounds meet a box.
struct BoxCandidates : btBroadphaseAabbCallback
{
    std::vector<PxActorImpl*> actors;
    bool process(const btBroadphaseProxy* proxy) override
    {
        if (PxActorImpl* actor = ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            actors.push_back(actor);
        return true;
    }
};

// Runs the shape filtering and test over the candidates and hands the hits
// to the callback: the closest block, and the touches not farther than it.
template <class Hit, class Test>
bool RunQuery(const std::vector<PxActorImpl*>& candidates, PxHitCallback<Hit>& hitCall, PxHitFlags hitFlags,
              const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall, bool byDistance, Test test)
{
    // Cleared first, so a callback object used for an earlier query does not carry old hits into
    // this one, even when there are no candidates.
    hitCall.hasBlock = false;
    hitCall.nbTouches = 0;
    std::vector<FoundHit<Hit>> hits;
    const PxFilterData& q = filterData.data;
    // Four zero words switch the data filter off, and shapes then pass whatever their own words
    // are.
    const bool dataFilter = (q.word0 | q.word1 | q.word2 | q.word3) != 0;
    for (PxActorImpl* actor : candidates)
    {
        // An actor counts as either dynamic or static, so a query with neither flag set finds
        // nothing.
        const PxQueryFlags wanted = IsDynamicActor(*actor) ? PxQueryFlag::eDYNAMIC : PxQueryFlag::eSTATIC;
        if ((filterData.flags & wanted) == 0)
            continue;
        const PxTransform pose = FromBullet(actor->object->getWorldTransform());
        PxRigidActor* rigid = static_cast<PxRigidActor*>(actor->owner);
        for (PxShape* shape : actor->shapes)
        {
            if (!(shape->getFlags() & PxShapeFlag::eSCENE_QUERY_SHAPE))
                continue;
            const PxFilterData s = shape->getQueryFilterData();
            // One shared bit in any word is enough. A query word0 of 6 meets a shape word0 of 2,
            // but not one of 1, which then needs a match in another word.
            if (dataFilter &&
                ((q.word0 & s.word0) | (q.word1 & s.word1) | (q.word2 & s.word2) | (q.word3 & s.word3)) == 0)
                continue;
            // Without a filter callback each shape that is hit blocks.
            PxQueryHitType::Enum type = PxQueryHitType::eBLOCK;
            // A fresh copy per shape, because preFilter takes the flags by reference and a change
            // for one shape must not leak into the next.
            PxHitFlags flags = hitFlags;
            if ((filterData.flags & PxQueryFlag::ePREFILTER) && filterCall != nullptr)
                type = filterCall->preFilter(q, shape, rigid, flags);
            // Leaving before the exact test spares its cost for shapes the pre-filter refused.
            if (type == PxQueryHitType::eNONE)
                continue;
            Hit hit;
            if (!test(*shape, pose * shape->getLocalPose(), flags, hit))
                continue;
            // Filled in before postFilter runs, so that the filter can look at the actor and shape
            // of the hit.
            hit.actor = rigid;
            hit.shape = shape;
            // The post-filter's verdict replaces the one from the pre-filter, it does not combine
            // with it.
            if ((filterData.flags & PxQueryFlag::ePOSTFILTER) && filterCall != nullptr)
                type = filterCall->postFilter(q, hit);
            if (type == PxQueryHitType::eNONE)
                continue;
            // Comes after both filters, so neither can bring a block back.
            if (filterData.flags & PxQueryFlag::eNO_BLOCK)
                type = PxQueryHitType::eTOUCH;
            hits.push_back({hit, type});
        }
    }
    // Overlap hits have no distance member, hence the compile-time branch. Their constant 0 means
    // no touch is ever farther than the block.
    auto distanceOf = [](const Hit& hit)
    {
        if constexpr (std::is_base_of_v<PxLocationHit, Hit>)
            return hit.distance;
        else
            return 0.0f;
    };
    // The stable sort keeps the broad phase order among hits at equal distance.
    if (byDistance)
        std::stable_sort(hits.begin(), hits.end(),
                         [&](const FoundHit<Hit>& a, const FoundHit<Hit>& b)
                         { return distanceOf(a.hit) < distanceOf(b.hit); });
    // With eANY_HIT the first hit in the list is handed over as the block, even if it was a touch,
    // and no touches are delivered.
    const bool anyHit = (filterData.flags & PxQueryFlag::eANY_HIT) != 0;
    // Stays at FLT_MAX when nothing blocks, which lets touches at any finite distance through.
    PxReal blockDistance = FLT_MAX;
    // After sorting, the first block is the closest. With a touch at 2, a block at 5 and a touch
    // at 7, the block is 5, the touch at 2 is delivered and the one at 7 is dropped.
    for (const FoundHit<Hit>& found : hits)
        if (found.type == PxQueryHitType::eBLOCK || anyHit)
        {
            hitCall.block = found.hit;
            hitCall.hasBlock = true;
            blockDistance = distanceOf(found.hit);
            break;
        }
    if (!anyHit && hitCall.touches != nullptr)
    {
        // A caller's buffer of 256 is still used 128 at a time; a buffer of size 0 gives a batch
        // of 0, and the loop then skips all touches.
        const PxU32 batch = std::min(hitCall.maxNbTouches, kMaxTouchBatch);
        for (const FoundHit<Hit>& found : hits)
        {
            if (found.type != PxQueryHitType::eTOUCH || distanceOf(found.hit) > blockDistance || batch == 0)
                continue;
            // A full batch is handed over only when another touch needs its room, so the last
            // batch stays in the buffer for the caller. For 300 touches and a batch of 128,
            // processTouches runs twice and 44 remain.
            if (hitCall.nbTouches == batch)
            {
                // When the callback declines more, the count is already back at 0 and the
                // remaining touches are not stored.
                const bool more = hitCall.processTouches(hitCall.touches, hitCall.nbTouches);
                hitCall.nbTouches = 0;
                if (!more)
                    break;
            }
            hitCall.touches[hitCall.nbTouches++] = found.hit;
        }
    }
    // Must follow the filling of block and touches; the return value is read from the callback
    // after it.
    hitCall.finalizeQuery();
    return hitCall.hasAnyHits();
}

bool IsUnit(const PxVec3& v)
{
    // A length of 1.0005 passes and 1.002 does not. A NaN component makes the comparison false, so
    // it is refused too.
    return std::fabs(v.magnitude() - 1.0f) < 1e-3f;
}

std::vector<PxActorImpl*> ActorsInBox(const PxSceneImpl& impl, const PxBounds3& bounds)
{
    BoxCandidates candidates;
    // Bullet's aabbTest is not a const method, although the query leaves the world as it is; the
    // cast lets const scene queries use it.
    const_cast<btDiscreteDynamicsWorld&>(impl.world)
        .getBroadphase()
        ->aabbTest(ToBullet(bounds.minimum), ToBullet(bounds.maximum), candidates);
    return candidates.actors;
}

// The signed distance between two geometries (negative: depth) and the
// separating normal, pointing from geometry1 to geometry0. At most one of
// them may be a triangle mesh.
bool ConvexDistance(const PxGeometry& g0, const PxTransform& pose0, const PxGeometry& g1, const PxTransform& pose1,
                    PxReal& distance, PxVec3& normal)
{
    const bool mesh0 = g0.getType() == PxGeometryType::eTRIANGLEMESH;
    const bool mesh1 = g1.getType() == PxGeometryType::eTRIANGLEMESH;
    // Two meshes give no answer, so overlap and computePenetration return false for such a pair.
    if (mesh0 && mesh1)
        return false;
    if (mesh0 || mesh1)
    {
        // The convex side is passed first whichever argument it came from, since
        // TriangleMeshDistance takes a convex shape and a mesh in that order.
        std::unique_ptr<btConvexShape> convex = MakeQueryShape(mesh0 ? g1 : g0);
        if (convex == nullptr || !TriangleMeshDistance(*convex, mesh0 ? pose1 : pose0,
                                                       static_cast<const PxTriangleMeshGeometry&>(mesh0 ? g0 : g1),
                                                       mesh0 ? pose0 : pose1, distance, normal))
            return false;
        // With the mesh as geometry0 the arguments were swapped, so the normal is turned round to
        // keep pointing from geometry1 to geometry0.
        if (mesh0)
            normal = -normal;
        return true;
    }
    std::unique_ptr<btConvexShape> a = MakeQueryShape(g0), b = MakeQueryShape(g1);
    if (a == nullptr || b == nullptr)
        return false;
    return ConvexShapeDistance(*a, ToBullet(pose0), *b, ToBullet(pose1), distance, normal);
}
} // namespace

// GJK measures the gap between separated shapes and EPA takes over when they overlap, which is
// where negative distances come from. Bullet's normal on B points towards A, which gives
// ConvexDistance its direction from geometry1 to geometry0.
bool ConvexShapeDistance(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                         const btTransform& poseB, PxReal& distance, PxVec3& normal)
{
    // The solvers keep working state while they run, so each call has its own.
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btGjkPairDetector detector(&a, &b, &simplex, &epa);
    btGjkPairDetector::ClosestPointInput input;
    input.m_transformA = poseA;
    input.m_transformB = poseB;
    btPointCollector output;
    detector.getClosestPoints(input, output, nullptr);
    // Without a result the two outputs stay as the caller left them.
    if (!output.m_hasResult)
        return false;
    distance = output.m_distance;
    normal = FromBullet(output.m_normalOnBInWorld);
    return true;
}

void ReportError(PxErrorCode::Enum code, const char* message)
{
    // Without a foundation the message is dropped. It goes through "%s", so a percent sign in it
    // is not read as a format.
    if (PxFoundation* foundation = PxGetFoundation())
        foundation->error(code, __FILE__, __LINE__, "%s", message);
}

// Callers own the returned shape. Null means the geometry has no convex form here, and the scene
// queries use that as their argument check.
std::unique_ptr<btConvexShape> MakeQueryShape(const PxGeometry& geometry, PxReal inflation)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
        return std::make_unique<btSphereShape>(static_cast<const PxSphereGeometry&>(geometry).radius + inflation);
    case PxGeometryType::eCAPSULE:
    {
        const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
        // Bullet wants the full distance between the cap centres. Inflation widens the radius
        // alone: radius 0.5, half height 1 and inflation 0.1 give radius 0.6 and height 2, so the
        // tips move from 1.5 to 1.6.
        return std::make_unique<btCapsuleShapeX>(capsule.radius + inflation, 2 * capsule.halfHeight);
    }
    case PxGeometryType::eBOX:
    {
        const PxVec3 h =
            static_cast<const PxBoxGeometry&>(geometry).halfExtents + PxVec3(inflation, inflation, inflation);
        auto box = std::make_unique<btBoxShape>(ToBullet(h));
        // Bullet takes a box's margin out of its half extents, so the outer size stays. The cap at
        // half the smallest extent leaves a core in thin boxes: an extent of 0.001 gets 0.0005,
        // one of 0.5 gets 0.001.
        box->setMargin(std::min(1e-3f, 0.5f * std::min(h.x, std::min(h.y, h.z))));
        return box;
    }
    case PxGeometryType::eCONVEXMESH:
        return MakeConvexMeshQueryShape(static_cast<const PxConvexMeshGeometry&>(geometry), inflation);
    default:
        return nullptr;
    }
}

bool PxGeometryQuery::overlap(const PxGeometry& geometry0, const PxTransform& pose0, const PxGeometry& geometry1,
                              const PxTransform& pose1)
{
    PxReal distance = 0;
    PxVec3 normal;
    // Touching at exactly 0 counts as an overlap; a pair without a distance does not.
    return ConvexDistance(geometry0, pose0, geometry1, pose1, distance, normal) && distance <= 0;
}

bool PxGeometryQuery::computePenetration(PxVec3& direction, PxReal& depth, const PxGeometry& geometry0,
                                         const PxTransform& pose0, const PxGeometry& geometry1,
                                         const PxTransform& pose1)
{
    PxReal distance = 0;
    PxVec3 normal;
    if (!ConvexDistance(geometry0, pose0, geometry1, pose1, distance, normal) || distance > 0)
        return false;
    // Moving geometry0 by direction times depth brings the two apart to touching. A signed
    // distance of -0.2 becomes a depth of 0.2, and on failure neither output is written.
    direction = normal;
    depth = -distance;
    return true;
}

// Returns the squared distance, so a point 3 units away gives 9 and one inside gives 0.
PxReal PxGeometryQuery::pointDistance(const PxVec3& point, const PxGeometry& geometry, const PxTransform& pose,
                                      PxVec3* closestPoint)
{
    // Works in the geometry's own frame, where it is centred on the origin and a capsule lies
    // along x. The conjugate is the inverse rotation only for a unit quaternion.
    const PxVec3 local = pose.q.getConjugate().rotate(point - pose.p);
    PxVec3 closest = local;
    // The sphere case does not set this, so it counts on PxVec3 starting at zero.
    PxVec3 center;
    PxReal radius = 0;
    switch (geometry.getType())
    {
    case PxGeometryType::eBOX:
    {
        const PxVec3& h = static_cast<const PxBoxGeometry&>(geometry).halfExtents;
        // A point inside is clamped to itself and ends at distance 0. With half extents of 1, the
        // point (3, 0.5, 0) gives (1, 0.5, 0) and a squared distance of 4.
        closest =
            PxVec3(std::clamp(local.x, -h.x, h.x), std::clamp(local.y, -h.y, h.y), std::clamp(local.z, -h.z, h.z));
        break;
    }
    case PxGeometryType::eSPHERE:
        radius = static_cast<const PxSphereGeometry&>(geometry).radius;
        break;
    case PxGeometryType::eCAPSULE:
    {
        const PxCapsuleGeometry& capsule = static_cast<const PxCapsuleGeometry&>(geometry);
        // The nearest point on the capsule's axis; from here on the capsule is treated as a sphere
        // around that point.
        center = PxVec3(std::clamp(local.x, -capsule.halfHeight, capsule.halfHeight), 0, 0);
        radius = capsule.radius;
        break;
    }
    case PxGeometryType::eCONVEXMESH:
    {
        // GJK between a point and the hull; inside counts as distance 0.
        btSphereShape probe(0);
        std::unique_ptr<btConvexShape> hull = MakeQueryShape(geometry);
        if (hull == nullptr)
            return 0;
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver epa;
        btGjkPairDetector detector(&probe, hull.get(), &simplex, &epa);
        btGjkPairDetector::ClosestPointInput input;
        input.m_transformA = btTransform(btQuaternion::getIdentity(), ToBullet(point));
        input.m_transformB = ToBullet(pose);
        btPointCollector output;
        detector.getClosestPoints(input, output, nullptr);
        if (!output.m_hasResult || output.m_distance <= 0)
        {
            if (closestPoint != nullptr)
                *closestPoint = point;
            return 0;
        }
        // Bullet reports the contact point on the second shape, so the hull has to stay the
        // detector's second argument.
        const PxVec3 world = FromBullet(output.m_pointInWorld);
        if (closestPoint != nullptr)
            *closestPoint = world;
        const PxVec3 d = world - point;
        return d.dot(d);
    }
    default:
        return 0;
    }
    if (geometry.getType() != PxGeometryType::eBOX)
    {
        // Sphere and capsule: a point within the radius is its own closest point, which also
        // avoids dividing by a zero length. Outside, an offset of length 4 with radius 1 is scaled
        // by 0.25 onto the surface.
        const PxVec3 offset = local - center;
        const PxReal length = offset.magnitude();
        closest = length <= radius ? local : center + offset * (radius / length);
    }
    const PxVec3 world = pose.transform(closest);
    if (closestPoint != nullptr)
        *closestPoint = world;
    const PxVec3 d = world - point;
    return d.dot(d);
}

bool PxGeometryQuery::sweep(const PxVec3& unitDir, PxReal maxDist, const PxGeometry& geometry0,
                            const PxTransform& pose0, const PxGeometry& geometry1, const PxTransform& pose1,
                            PxSweepHit& sweepHit, PxHitFlags hitFlags, PxReal inflation)
{
    // Only the moving geometry0 is inflated; geometry1 stands still at its true size.
    std::unique_ptr<btConvexShape> a = MakeQueryShape(geometry0, inflation), b = MakeQueryShape(geometry1);
    const bool meshTarget = geometry1.getType() == PxGeometryType::eTRIANGLEMESH;
    // The negated comparison refuses a NaN distance along with negative ones. A triangle mesh may
    // be the target but not the moving shape.
    if (a == nullptr || (b == nullptr && !meshTarget) || !(maxDist >= 0))
        return false;
    sweepHit = PxSweepHit();
    sweepHit.flags =
        static_cast<PxHitFlags>(hitFlags & (PxHitFlag::ePOSITION | PxHitFlag::eNORMAL | PxHitFlag::eDISTANCE));
    PxReal distance = 0;
    PxVec3 normal;
    // A start in contact is settled before any cast, with distance 0 and a normal against the
    // motion. The shapes compared here are not inflated, so a gap of 0.05 counts as contact when
    // the inflation is 0.1.
    if (ConvexDistance(geometry0, pose0, geometry1, pose1, distance, normal) && distance <= inflation)
    {
        sweepHit.distance = 0;
        sweepHit.normal = -unitDir;
        sweepHit.position = pose0.p;
        return true;
    }
    if (meshTarget)
    {
        // SweepTriangleMesh is given the whole hit to fill, so the flags chosen above are put back
        // afterwards.
        const PxHitFlags kept = sweepHit.flags;
        if (!SweepTriangleMesh(*a, pose0, unitDir, maxDist, static_cast<const PxTriangleMeshGeometry&>(geometry1),
                               pose1, sweepHit))
            return false;
        sweepHit.flags = kept;
        return true;
    }
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver epa;
    btContinuousConvexCollision cast(a.get(), b.get(), &simplex, &epa);
    btConvexCast::CastResult result;
    const btTransform from = ToBullet(pose0);
    // Copying the start transform keeps the rotation, so the cast is a pure translation.
    btTransform to = from;
    to.setOrigin(from.getOrigin() + ToBullet(unitDir * maxDist));
    const btTransform target = ToBullet(pose1);
    // The target's start and end transforms are the same, as it does not move. The fraction runs
    // along the whole sweep: 0.25 of a maxDist of 8 gives a hit distance of 2.
    if (!cast.calcTimeOfImpact(from, to, target, target, result) || result.m_fraction > 1)
        return false;
    PxVec3 n = FromBullet(result.m_normal);
    // Callers get a normal that faces against the motion, whichever way the cast oriented it.
    if (n.dot(unitDir) > 0)
        n = -n;
    const PxReal length = n.magnitude();
    // A zero normal cannot be scaled to unit length, so the reversed direction stands in for it.
    sweepHit.normal = length > 0 ? n * (1.0f / length) : -unitDir;
    sweepHit.distance = static_cast<PxReal>(result.m_fraction) * maxDist;
    sweepHit.position = FromBullet(result.m_hitPoint);
    return true;
}

bool PxScene::raycast(const PxVec3& origin, const PxVec3& unitDir, PxReal distance, PxRaycastCallback& hitCall,
                      PxHitFlags hitFlags, const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    if (!(distance >= 0) || !IsUnit(unitDir))
    {
        hitCall.hasBlock = false;
        hitCall.nbTouches = 0;
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxScene::raycast: the direction must be a unit vector and the "
                                                     "distance non-negative.");
        return false;
    }
    RayCandidates candidates;
    // Bullet wants a finite segment.
    const PxReal reach = std::min(distance, 1e7f);
    // The capped reach serves the candidate search; the exact test below still gets the caller's
    // distance.
    m_Impl->world.rayTest(ToBullet(origin), ToBullet(origin + unitDir * reach), candidates);
    return RunQuery(candidates.actors, hitCall, hitFlags, filterData, filterCall, true,
                    [&](const PxShape& shape, const PxTransform& pose, PxHitFlags flags, PxRaycastHit& hit) {
                        // Asks for one hit per shape, so a shape adds at most one entry to the
                        // result.
                        return PxGeometryQuery::raycast(origin, unitDir, shape.getGeometry().any(), pose, distance,
                                                        flags, 1, &hit) == 1;
                    });
}

bool PxScene::sweep(const PxGeometry& geometry, const PxTransform& pose, const PxVec3& unitDir, PxReal distance,
                    PxSweepCallback& hitCall, PxHitFlags hitFlags, const PxQueryFilterData& filterData,
                    PxQueryFilterCallback* filterCall, const void*, PxReal inflation) const
{
    // The shape built here only proves that the geometry can be swept and is thrown away at once.
    if (!(distance >= 0) || !IsUnit(unitDir) || MakeQueryShape(geometry) == nullptr)
    {
        hitCall.hasBlock = false;
        hitCall.nbTouches = 0;
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxScene::sweep: the geometry must be a primitive, the direction "
                                                     "a unit vector and the distance non-negative.");
        return false;
    }
    // Keeps the swept bounds finite when the caller passes a huge distance. The exact sweep uses
    // the same cap.
    const PxReal reach = std::min(distance, 1e7f);
    PxBounds3 start = PxGeometryQuery::getWorldBounds(geometry, pose, 1.0f);
    PxBounds3 end{start.minimum + unitDir * reach, start.maximum + unitDir * reach};
    const PxVec3 grow(inflation, inflation, inflation);
    // The minimum and maximum of both end boxes are needed because the direction may be negative
    // on an axis: x from 0 to 1 swept by -5 covers -5 to 1. A diagonal sweep's box also takes in
    // actors beside the path, which the exact test drops.
    const PxBounds3 swept{PxVec3(std::min(start.minimum.x, end.minimum.x), std::min(start.minimum.y, end.minimum.y),
                                 std::min(start.minimum.z, end.minimum.z)) -
                              grow,
                          PxVec3(std::max(start.maximum.x, end.maximum.x), std::max(start.maximum.y, end.maximum.y),
                                 std::max(start.maximum.z, end.maximum.z)) +
                              grow};
    return RunQuery(ActorsInBox(*m_Impl, swept), hitCall, hitFlags, filterData, filterCall, true,
                    [&](const PxShape& shape, const PxTransform& shapePose, PxHitFlags flags, PxSweepHit& hit)
                    {
                        return PxGeometryQuery::sweep(unitDir, reach, geometry, pose, shape.getGeometry().any(),
                                                      shapePose, hit, flags, inflation);
                    });
}

bool PxScene::overlap(const PxGeometry& geometry, const PxTransform& pose, PxOverlapCallback& hitCall,
                      const PxQueryFilterData& filterData, PxQueryFilterCallback* filterCall) const
{
    if (MakeQueryShape(geometry) == nullptr)
    {
        hitCall.hasBlock = false;
        hitCall.nbTouches = 0;
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxScene::overlap: the geometry must be a primitive.");
        return false;
    }
    // Overlaps have no distance, so sorting is off and the first blocking shape in broad phase
    // order becomes the block. The lambda leaves the hit alone; RunQuery adds actor and shape.
    return RunQuery(ActorsInBox(*m_Impl, PxGeometryQuery::getWorldBounds(geometry, pose, 1.0f)), hitCall, 0, filterData,
                    filterCall, false,
                    [&](const PxShape& shape, const PxTransform& shapePose, PxHitFlags, PxOverlapHit&)
                    { return PxGeometryQuery::overlap(geometry, pose, shape.getGeometry().any(), shapePose); });
}
} // namespace physx
