/*
 * Answers ray casts, shape sweeps, overlaps and checks against the physics scene, plus geometry
 * tests on colliders placed at a given pose. Each scene query builds a CastFilter that decides
 * which shapes count, runs the kit query, and converts kit hits into engine records or Collider
 * pointers. The "all" variants return references to two lists owned by the query object, so a
 * result holds only until the next query that uses the same list. The touch buffers are shared in
 * the same way, so one query object can run one query at a time. Without a scene, scene queries
 * report nothing found.
 */
#include "Runtime/Dynamics/PhysicsQuery.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/VertexData.h"
#include "Runtime/core/log/LogMessage.h"

namespace PhysicsQueryDetail
{
// Upper limit for sphere radii. An infinite radius is cut down to this finite value, whose square
// still fits in a float.
constexpr float kMaxOverlapRadius = 9.223372e18f;
const char* const kClosestPointUnsupported = "Physics.ClosestPoint can only be used with a BoxCollider, "
                                             "SphereCollider, CapsuleCollider and a convex MeshCollider.";

constexpr physx::PxQueryFlags kStaticDynamic = physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::eDYNAMIC;
// For queries whose initial overlaps count, and for overlap queries, whose hits have no distance
// for CastFilter::postFilter to read.
constexpr physx::PxQueryFlags kFiltered = kStaticDynamic | physx::PxQueryFlag::ePREFILTER;
// Adds CastFilter::postFilter, which throws out hits at distance 0. Suitable only for rays and
// sweeps, because that filter reads the distance of the hit.
constexpr physx::PxQueryFlags kPostFiltered = kFiltered | physx::PxQueryFlag::ePOSTFILTER;
// Lets the kit stop at the first accepted hit instead of searching for the nearest, which is
// enough for a yes or no answer.
constexpr physx::PxQueryFlags kAnyHitTest = kPostFiltered | physx::PxQueryFlag::eANY_HIT;
constexpr physx::PxQueryFlags kCheck = kFiltered | physx::PxQueryFlag::eANY_HIT | physx::PxQueryFlag::eNO_BLOCK;

physx::PxVec3 ToKit(const Vector3f& v)
{
    return physx::PxVec3(v.x, v.y, v.z);
}

// Both sides name their components x, y, z, w, so the conversion is a plain copy. The kit expects
// unit quaternions and nothing is normalised here.
physx::PxQuat ToKit(const Quaternionf& q)
{
    return physx::PxQuat(q.x, q.y, q.z, q.w);
}

Vector3f FromKit(const physx::PxVec3& v)
{
    return Vector3f(v.x, v.y, v.z);
}

// The kit takes the largest float where a ray is unbounded.
float RayDistance(float distance)
{
    return distance == INFINITY ? FLT_MAX : distance;
}

UInt32 FaceIDOf(const physx::PxQueryHit& hit)
{
    // Only triangle meshes number their faces: the kit's cooked triangle,
    // through the mesh's remap table, is the engine mesh's own.
    physx::PxTriangleMeshGeometry geometry;
    // The index is checked before the remap table is read, since a hit may carry an index that is
    // no triangle of the mesh. The fallback 0xFFFFFFFF becomes -1 when taken as an int, a value
    // CalculateRaycastTexCoord turns away.
    if (hit.shape == nullptr || !hit.shape->getTriangleMeshGeometry(geometry) || geometry.triangleMesh == nullptr ||
        hit.faceIndex >= geometry.triangleMesh->getNbTriangles())
        return 0xFFFFFFFFu;
    return geometry.triangleMesh->getTrianglesRemap()[hit.faceIndex];
}

// Relies on each shape's userData holding its Collider. Answers null if the hit names no shape or
// the shape has no userData.
Collider* ColliderOf(const physx::PxQueryHit& hit)
{
    return hit.shape != nullptr ? static_cast<Collider*>(hit.shape->userData) : nullptr;
}

// The two overloads let the collector templates convert either kind of hit with the same call.
void Convert(const physx::PxRaycastHit& hit, RaycastHit& out)
{
    PhysicsQuery::ConvertRaycastHit(hit, out);
}

void Convert(const physx::PxSweepHit& hit, RaycastHit& out)
{
    PhysicsQuery::ConvertSweepHit(hit, out);
}

// Completes a collector's last, partly filled batch: the kit hands over only
// full batches while it runs.
template <class Collector> void FlushTouches(Collector& collector)
{
    if (collector.nbTouches > 0)
        collector.processTouches(collector.touches, collector.nbTouches);
    // Resetting the count keeps a second flush from delivering the same touches again.
    collector.nbTouches = 0;
}

// Appends every touch, converted, to a growable list.
template <class KitHit> class CastListCollector : public physx::PxHitCallback<KitHit>
{
public:
    // The buffer is borrowed from the query object and holds one batch of kTouchBufferSize
    // touches. The list grows past that size because each full batch is emptied into it.
    CastListCollector(KitHit* buffer, dynamic_array<RaycastHit>& list)
        : physx::PxHitCallback<KitHit>(buffer, PhysicsQuery::kTouchBufferSize), m_List(list)
    {
    }
    // May run several times in one query, so it appends and never clears; the caller clears the
    // list beforehand.
    bool processTouches(const KitHit* hits, physx::PxU32 count) override
    {
        m_List.reserve(m_List.size() + count);
        for (physx::PxU32 i = 0; i < count; ++i)
        {
            RaycastHit record;
            Convert(hits[i], record);
            m_List.push_back(record);
        }
        // Returning true tells the kit to go on, so the whole result is gathered.
        return true;
    }
    void finalizeQuery() override { FlushTouches(*this); }

private:
    dynamic_array<RaycastHit>& m_List;
};

// Writes touches into the caller's array and stops the query once it is
// full.
template <class KitHit> class CastArrayCollector : public physx::PxHitCallback<KitHit>
{
public:
    // The capacity limits the caller's array, not the batch buffer, which keeps its own fixed size
    // whatever the capacity is.
    CastArrayCollector(KitHit* buffer, RaycastHit* out, int capacity)
        : physx::PxHitCallback<KitHit>(buffer, PhysicsQuery::kTouchBufferSize), m_Out(out), m_Capacity(capacity)
    {
    }
    bool processTouches(const KitHit* hits, physx::PxU32 count) override
    {
        // Both limits are tested before each write. With capacity 3 and a batch of 5, three hits
        // are converted and the last two are dropped.
        for (physx::PxU32 i = 0; i < count && m_Count < m_Capacity; ++i)
            Convert(hits[i], m_Out[m_Count++]);
        // False stops the query as soon as the array is full. A later flush then writes nothing,
        // because the count already equals the capacity. The kept hits are the first ones
        // reported, which need not be the nearest.
        return m_Count < m_Capacity;
    }
    void finalizeQuery() override { FlushTouches(*this); }
    int Count() const { return m_Count; }

private:
    RaycastHit* m_Out;
    int m_Capacity;
    int m_Count = 0;
};

// The overlap version stores only the Collider of each touch, since an overlap has no point,
// normal or distance to convert.
class OverlapListCollector : public physx::PxHitCallback<physx::PxOverlapHit>
{
public:
    OverlapListCollector(physx::PxOverlapHit* buffer, dynamic_array<Collider*>& list)
        : physx::PxHitCallback<physx::PxOverlapHit>(buffer, PhysicsQuery::kTouchBufferSize), m_List(list)
    {
    }
    bool processTouches(const physx::PxOverlapHit* hits, physx::PxU32 count) override
    {
        m_List.reserve(m_List.size() + count);
        // One entry is added per touching shape, with no check for repeats.
        for (physx::PxU32 i = 0; i < count; ++i)
            m_List.push_back(ColliderOf(hits[i]));
        return true;
    }
    void finalizeQuery() override { FlushTouches(*this); }

private:
    dynamic_array<Collider*>& m_List;
};

// Overlap counterpart of the array collector: fills the caller's pointers and ends the query when
// no room is left.
class OverlapArrayCollector : public physx::PxHitCallback<physx::PxOverlapHit>
{
public:
    OverlapArrayCollector(physx::PxOverlapHit* buffer, Collider** out, int capacity)
        : physx::PxHitCallback<physx::PxOverlapHit>(buffer, PhysicsQuery::kTouchBufferSize), m_Out(out),
          m_Capacity(capacity)
    {
    }
    bool processTouches(const physx::PxOverlapHit* hits, physx::PxU32 count) override
    {
        for (physx::PxU32 i = 0; i < count; ++i)
        {
            // Guards the write when a batch holds more touches than there is room for, and also
            // when a flush arrives after the array has filled up.
            if (m_Count >= m_Capacity)
                return false;
            m_Out[m_Count++] = ColliderOf(hits[i]);
        }
        return m_Count < m_Capacity;
    }
    void finalizeQuery() override { FlushTouches(*this); }
    int Count() const { return m_Count; }

private:
    Collider** m_Out;
    int m_Capacity;
    int m_Count = 0;
};

// A sphere looks the same in every rotation, so only the centre is set.
physx::PxTransform SpherePose(const Vector3f& center)
{
    return physx::PxTransform(ToKit(center));
}
} // namespace PhysicsQueryDetail

// --- Filter -----------------------------------------------------------------

CastFilter::CastFilter(physx::PxQueryHitType::Enum hitType, const physx::PxRigidActor* ignoredActor, int layerMask,
                       int triggerInteraction)
    : m_HitType(hitType), m_IgnoredActor(ignoredActor), m_LayerMask(layerMask), m_HitTriggers(false)
{
    // The trigger choice is settled once, when the filter is built: collide always takes triggers,
    // use-global asks the manager, and any other value leaves them out. Without a manager the
    // global choice counts as no.
    if (triggerInteraction == kQueryTriggerCollide)
        m_HitTriggers = true;
    else if (triggerInteraction == kQueryTriggerUseGlobal)
    {
        PhysicsManager* manager = GetPhysicsManagerPtr();
        m_HitTriggers = manager != nullptr && manager->GetQueriesHitTriggers();
    }
}

// All tests must pass. They run from the actor to the shape's own filter data, and the first
// failure rejects the shape.
bool CastFilter::Accepts(const physx::PxFilterData& filterData, const physx::PxShape& shape,
                         const physx::PxRigidActor* actor) const
{
    // Lets a body sweep its own shapes without hitting itself. Queries that pass a null ignored
    // actor skip no one.
    if (actor != nullptr && actor == m_IgnoredActor)
        return false;
    if (!m_HitTriggers && (shape.getFlags() & physx::PxShapeFlag::eTRIGGER_SHAPE) != 0)
        return false;
    // A body that detects no collisions is invisible to queries.
    if (actor != nullptr && actor->userData != nullptr &&
        !static_cast<const Rigidbody*>(actor->userData)->GetDetectCollisions())
        return false;
    // The shape's query filter data carries its layer in word 0, and the ignored-pair test works
    // on the same words the colliders wrote.
    const physx::PxFilterData shapeData = shape.getQueryFilterData();
    if (PhysicsManager::IsPairIgnored(filterData, shapeData))
        return false;
    const UInt32 layer = shapeData.word0 & kFilterLayerMask;
    // Bit n of the mask stands for layer n: layer 8 tests bit 256, and a mask of -1 accepts all 32
    // layers. The remainder keeps the shift below 32, where a larger shift would be undefined.
    return (static_cast<UInt32>(m_LayerMask) & (1u << (layer % 32))) != 0;
}

// Decides before the kit does the exact geometry test, so rejected shapes cost little. An accepted
// shape gets the hit type chosen by the query: eBLOCK where one hit is wanted, eTOUCH where hits
// are collected.
physx::PxQueryHitType::Enum CastFilter::preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                                  const physx::PxRigidActor* actor, physx::PxHitFlags&)
{
    if (shape == nullptr || !Accepts(filterData, *shape, actor))
        return physx::PxQueryHitType::eNONE;
    return m_HitType;
}

physx::PxQueryHitType::Enum CastFilter::postFilter(const physx::PxFilterData&, const physx::PxQueryHit& hit)
{
    // The cast holds only for ray and sweep hits, which derive from PxLocationHit. Overlap hits
    // have no distance, so a query using this filter for overlaps must not set ePOSTFILTER unless
    // it overrides this method.
    const float distance = static_cast<const physx::PxLocationHit&>(hit).distance;
    // Distance 0 means the ray or shape started in contact, and such hits are dropped. The query
    // then carries on to whatever lies farther along.
    return distance > 0 ? m_HitType : physx::PxQueryHitType::eNONE;
}

// --- Conversion and shapes --------------------------------------------------

void PhysicsQuery::ConvertRaycastHit(const physx::PxRaycastHit& hit, RaycastHit& out)
{
    out.point = PhysicsQueryDetail::FromKit(hit.position);
    out.normal = PhysicsQueryDetail::FromKit(hit.normal);
    out.distance = hit.distance;
    out.collider = PhysicsQueryDetail::ColliderOf(hit);
    out.faceID = PhysicsQueryDetail::FaceIDOf(hit);
    // These are the barycentric weights of the hit in its triangle, not texture coordinates;
    // CalculateRaycastTexCoord turns them into those.
    out.uv = Vector2f(hit.u, hit.v);
}

void PhysicsQuery::ConvertSweepHit(const physx::PxSweepHit& hit, RaycastHit& out)
{
    // A sweep that begins in overlap has no contact position to report, so the point is set to the
    // origin. Callers can recognise this case by the distance, not by the point.
    out.point = hit.distance <= 0 ? Vector3f(0, 0, 0) : PhysicsQueryDetail::FromKit(hit.position);
    out.normal = PhysicsQueryDetail::FromKit(hit.normal);
    out.distance = hit.distance;
    out.collider = PhysicsQueryDetail::ColliderOf(hit);
    out.faceID = PhysicsQueryDetail::FaceIDOf(hit);
    // Sweep hits carry no barycentric weights.
    out.uv = Vector2f(0, 0);
}

// Turns two end-sphere centres into the kit's form: a capsule along local X, given by radius and
// half the distance between the centres, placed at their midpoint.
void PhysicsQuery::CapsuleFromPoints(const Vector3f& point1, const Vector3f& point2, float radius,
                                     physx::PxCapsuleGeometry& geometry, physx::PxTransform& pose)
{
    const Vector3f d = point2 - point1;
    const float length = Magnitude(d);
    geometry = physx::PxCapsuleGeometry(radius, length * 0.5f);
    // Shortest arc from the kit capsule's +X axis onto d.
    physx::PxQuat q(0, 0, 1, 0);
    if (length + d.x >= 0.0001f)
    {
        // The vector part is the cross product of +X and d, and w is the length plus the dot
        // product; normalising gives the half-angle rotation. For d = (0, 2, 0) this is (0, 0, 2,
        // 2), which becomes (0, 0, 0.7071, 0.7071), a quarter turn about Z, with a half height of
        // 1.
        q = physx::PxQuat(0, -d.z, d.y, length + d.x);
        const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (n > 0)
            q = physx::PxQuat(q.x / n, q.y / n, q.z / n, q.w / n);
    }
    pose = physx::PxTransform(PhysicsQueryDetail::ToKit((point1 + point2) * 0.5f), q);
}

// Names the hit fields the conversions read. The backface setting is looked up on each call, so a
// change applies from the next query on.
physx::PxHitFlags PhysicsQuery::LocationHitFlags() const
{
    physx::PxHitFlags flags =
        physx::PxHitFlag::ePOSITION | physx::PxHitFlag::eNORMAL | physx::PxHitFlag::eDISTANCE | physx::PxHitFlag::eUV;
    PhysicsManager* manager = GetPhysicsManagerPtr();
    if (manager != nullptr && manager->GetQueriesHitBackfaces())
        flags |= physx::PxHitFlag::eMESH_BOTH_SIDES;
    return flags;
}

PhysicsQuery::PhysicsQuery() : m_OverlapResults(kMemPhysics), m_CastResults(kMemPhysics)
{
    // Room for one full batch is set aside up front. The lists are cleared and reused between
    // queries.
    m_OverlapResults.reserve(kTouchBufferSize);
    m_CastResults.reserve(kTouchBufferSize);
}

// --- Rays -------------------------------------------------------------------

bool PhysicsQuery::Raycast(const Ray& ray, RaycastHit& hit, int layerMask, int triggerInteraction, float distance)
{
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    // eBLOCK makes the kit keep just the nearest accepted hit, which ends up in the buffer's
    // block.
    CastFilter filter(physx::PxQueryHitType::eBLOCK, nullptr, layerMask, triggerInteraction);
    physx::PxRaycastBuffer buffer;
    // The direction goes to the kit as given, and the kit expects it to have unit length.
    scene->raycast(PhysicsQueryDetail::ToKit(ray.origin), PhysicsQueryDetail::ToKit(ray.direction),
                   PhysicsQueryDetail::RayDistance(distance), buffer, LocationHitFlags(),
                   physx::PxQueryFilterData(PhysicsQueryDetail::kPostFiltered), &filter);
    // On a miss the caller's hit record is left untouched.
    if (!buffer.hasBlock)
        return false;
    ConvertRaycastHit(buffer.block, hit);
    return true;
}

// Same filter as Raycast, but it only tells whether something is hit. No location fields are
// requested, and the any-hit flag means the hit found need not be the nearest.
bool PhysicsQuery::RaycastTest(const Ray& ray, int layerMask, int triggerInteraction, float distance)
{
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, nullptr, layerMask, triggerInteraction);
    physx::PxRaycastBuffer buffer;
    scene->raycast(PhysicsQueryDetail::ToKit(ray.origin), PhysicsQueryDetail::ToKit(ray.direction),
                   PhysicsQueryDetail::RayDistance(distance), buffer, 0,
                   physx::PxQueryFilterData(PhysicsQueryDetail::kAnyHitTest), &filter);
    return buffer.hasBlock;
}

// Collects each accepted hit as a touch, so nothing blocks the ray. The list is not sorted by
// distance, and it is overwritten by the next RaycastAll, SweepAll or RigidbodySweepAll on this
// object.
const dynamic_array<RaycastHit>& PhysicsQuery::RaycastAll(const Ray& ray, int layerMask, int triggerInteraction,
                                                          float distance)
{
    // Cleared before the scene check, so that a missing scene gives an empty list and not the
    // previous query's hits.
    m_CastResults.clear();
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_CastResults;
    CastFilter filter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, triggerInteraction);
    PhysicsQueryDetail::CastListCollector<physx::PxRaycastHit> collector(m_RaycastTouches, m_CastResults);
    scene->raycast(PhysicsQueryDetail::ToKit(ray.origin), PhysicsQueryDetail::ToKit(ray.direction),
                   PhysicsQueryDetail::RayDistance(distance), collector, LocationHitFlags(),
                   physx::PxQueryFilterData(PhysicsQueryDetail::kPostFiltered), &filter);
    return m_CastResults;
}

// Writes to the caller's array and returns how many entries were filled; entries past that count
// are untouched. The shared result list is not used, so an earlier RaycastAll result stays valid.
int PhysicsQuery::RaycastNonAlloc(const Ray& ray, RaycastHit* hits, int capacity, int layerMask, int triggerInteraction,
                                  float distance)
{
    physx::PxScene* scene = GetDynamicsScene();
    // Rejecting a capacity of 0 or less here means the collector always starts with room for at
    // least one hit.
    if (capacity <= 0 || hits == nullptr || scene == nullptr)
        return 0;
    CastFilter filter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, triggerInteraction);
    PhysicsQueryDetail::CastArrayCollector<physx::PxRaycastHit> collector(m_RaycastTouches, hits, capacity);
    scene->raycast(PhysicsQueryDetail::ToKit(ray.origin), PhysicsQueryDetail::ToKit(ray.direction),
                   PhysicsQueryDetail::RayDistance(distance), collector, LocationHitFlags(),
                   physx::PxQueryFilterData(PhysicsQueryDetail::kPostFiltered), &filter);
    return collector.Count();
}

// --- Sweeps -----------------------------------------------------------------

bool PhysicsQuery::SweepSingle(const physx::PxGeometry& geometry, const physx::PxTransform& pose,
                               const Vector3f& direction, float distance, RaycastHit& hit, int layerMask,
                               int triggerInteraction)
{
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, nullptr, layerMask, triggerInteraction);
    physx::PxSweepBuffer buffer;
    // Post-filtered, so a shape already overlapping at the start is passed over and the nearest
    // hit farther along is reported. The "all" and array versions of the sweep do report such
    // shapes.
    scene->sweep(geometry, pose, PhysicsQueryDetail::ToKit(direction), distance, buffer, LocationHitFlags(),
                 physx::PxQueryFilterData(PhysicsQueryDetail::kPostFiltered), &filter);
    if (!buffer.hasBlock)
        return false;
    ConvertSweepHit(buffer.block, hit);
    return true;
}

// Common path of the box and capsule "all" casts. Shares its result list with RaycastAll, so the
// two results cannot be held at the same time.
const dynamic_array<RaycastHit>& PhysicsQuery::SweepAll(const physx::PxGeometry& geometry,
                                                        const physx::PxTransform& pose, const Vector3f& direction,
                                                        float distance, int layerMask, int triggerInteraction)
{
    m_CastResults.clear();
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_CastResults;
    CastFilter filter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, triggerInteraction);
    PhysicsQueryDetail::CastListCollector<physx::PxSweepHit> collector(m_SweepTouches, m_CastResults);
    // No post filter here: shapes overlapped at the start stay in the result with distance 0 and
    // the origin as their point.
    scene->sweep(geometry, pose, PhysicsQueryDetail::ToKit(direction), distance, collector, LocationHitFlags(),
                 physx::PxQueryFilterData(PhysicsQueryDetail::kFiltered), &filter);
    return m_CastResults;
}

int PhysicsQuery::SweepNonAlloc(const physx::PxGeometry& geometry, const physx::PxTransform& pose,
                                const Vector3f& direction, float distance, RaycastHit* hits, int capacity,
                                int layerMask, int triggerInteraction)
{
    physx::PxScene* scene = GetDynamicsScene();
    if (capacity <= 0 || hits == nullptr || scene == nullptr)
        return 0;
    CastFilter filter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, triggerInteraction);
    PhysicsQueryDetail::CastArrayCollector<physx::PxSweepHit> collector(m_SweepTouches, hits, capacity);
    // Keeps initial overlaps just as SweepAll does, and stops once the caller's array is full.
    scene->sweep(geometry, pose, PhysicsQueryDetail::ToKit(direction), distance, collector, LocationHitFlags(),
                 physx::PxQueryFilterData(PhysicsQueryDetail::kFiltered), &filter);
    return collector.Count();
}

namespace PhysicsQueryDetail
{
// Copies the shape pointers out, so the loop in the caller does not depend on the actor's own
// storage. An actor without shapes gives an empty vector and the copy is skipped.
std::vector<physx::PxShape*> ShapesOf(const physx::PxRigidActor& actor)
{
    std::vector<physx::PxShape*> shapes(actor.getNbShapes());
    if (!shapes.empty())
        actor.getShapes(shapes.data(), static_cast<physx::PxU32>(shapes.size()));
    return shapes;
}
} // namespace PhysicsQueryDetail

// Sweeps each shape of the body separately along the same direction and keeps the nearest hit of
// all, so a compound body stops at whichever part would touch first.
bool PhysicsQuery::RigidbodySweep(physx::PxRigidActor& actor, const Vector3f& direction, RaycastHit& hit, int layerMask,
                                  int triggerInteraction, float distance)
{
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    const float kitDistance = PhysicsQueryDetail::RayDistance(distance);
    const physx::PxTransform actorPose = actor.getGlobalPose();
    bool found = false;
    physx::PxSweepHit best;
    for (physx::PxShape* shape : PhysicsQueryDetail::ShapesOf(actor))
    {
        // Passing the actor excludes the body's own shapes; without it each shape would be tested
        // against its neighbours on the same body.
        CastFilter filter(physx::PxQueryHitType::eBLOCK, &actor, layerMask, triggerInteraction);
        physx::PxSweepBuffer buffer;
        // The shape's world pose is the actor's pose combined with the shape's local one, in that
        // order.
        scene->sweep(shape->getGeometry().any(), actorPose * shape->getLocalPose(),
                     PhysicsQueryDetail::ToKit(direction), kitDistance, buffer, LocationHitFlags(),
                     physx::PxQueryFilterData(PhysicsQueryDetail::kPostFiltered), &filter);
        // best is meaningful only once found is set, hence the order of the two tests. The strict
        // comparison keeps the earlier shape's hit when two distances are equal.
        if (buffer.hasBlock && (!found || buffer.block.distance < best.distance))
        {
            best = buffer.block;
            found = true;
        }
    }
    if (found)
        ConvertSweepHit(best, hit);
    return found;
}

// Adds the hits of every shape of the body to one list and sorts them by distance. A collider met
// by two of the shapes appears twice.
const dynamic_array<RaycastHit>& PhysicsQuery::RigidbodySweepAll(physx::PxRigidActor& actor, const Vector3f& direction,
                                                                 int layerMask, int triggerInteraction, float distance)
{
    m_CastResults.clear();
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_CastResults;
    const float kitDistance = PhysicsQueryDetail::RayDistance(distance);
    const physx::PxTransform actorPose = actor.getGlobalPose();
    for (physx::PxShape* shape : PhysicsQueryDetail::ShapesOf(actor))
    {
        CastFilter filter(physx::PxQueryHitType::eTOUCH, &actor, layerMask, triggerInteraction);
        // A new collector per shape reuses the same touch buffer. That works because each sweep
        // has flushed its last batch into the list before the next one begins.
        PhysicsQueryDetail::CastListCollector<physx::PxSweepHit> collector(m_SweepTouches, m_CastResults);
        scene->sweep(shape->getGeometry().any(), actorPose * shape->getLocalPose(),
                     PhysicsQueryDetail::ToKit(direction), kitDistance, collector, LocationHitFlags(),
                     physx::PxQueryFilterData(PhysicsQueryDetail::kFiltered), &filter);
    }
    // One buffer of touches for the whole body: further hits are lost.
    std::stable_sort(m_CastResults.begin(), m_CastResults.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    // The cut comes after the sort, so the entries dropped are the farthest ones. Shrinking leaves
    // no uninitialised entries behind.
    if (m_CastResults.size() > static_cast<size_t>(kTouchBufferSize))
        m_CastResults.resize_uninitialized(kTouchBufferSize);
    return m_CastResults;
}

// The capsule casts differ only in where the hits go. Each converts its two points with
// CapsuleFromPoints and leaves filtering and conversion to the matching sweep helper.
bool PhysicsQuery::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                               RaycastHit& hit, int layerMask, int triggerInteraction, float distance)
{
    physx::PxCapsuleGeometry geometry;
    physx::PxTransform pose;
    CapsuleFromPoints(point1, point2, radius, geometry, pose);
    return SweepSingle(geometry, pose, direction, distance, hit, layerMask, triggerInteraction);
}

const dynamic_array<RaycastHit>& PhysicsQuery::CapsuleCastAll(const Vector3f& point1, const Vector3f& point2,
                                                              float radius, const Vector3f& direction, int layerMask,
                                                              int triggerInteraction, float distance)
{
    physx::PxCapsuleGeometry geometry;
    physx::PxTransform pose;
    CapsuleFromPoints(point1, point2, radius, geometry, pose);
    return SweepAll(geometry, pose, direction, distance, layerMask, triggerInteraction);
}

int PhysicsQuery::CapsuleCastNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius,
                                      const Vector3f& direction, RaycastHit* hits, int capacity, int layerMask,
                                      int triggerInteraction, float distance)
{
    physx::PxCapsuleGeometry geometry;
    physx::PxTransform pose;
    CapsuleFromPoints(point1, point2, radius, geometry, pose);
    return SweepNonAlloc(geometry, pose, direction, distance, hits, capacity, layerMask, triggerInteraction);
}

// Takes half extents, not full sizes, and a rotation that stays fixed for the whole sweep. An
// initial overlap is not reported here, while BoxCastAll and BoxCastNonAlloc include it.
bool PhysicsQuery::BoxCast(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                           const Quaternionf& rotation, float distance, RaycastHit& hit, int layerMask,
                           int triggerInteraction)
{
    const physx::PxTransform pose(PhysicsQueryDetail::ToKit(center), PhysicsQueryDetail::ToKit(rotation));
    return SweepSingle(physx::PxBoxGeometry(PhysicsQueryDetail::ToKit(halfExtents)), pose, direction, distance, hit,
                       layerMask, triggerInteraction);
}

const dynamic_array<RaycastHit>& PhysicsQuery::BoxCastAll(const Vector3f& center, const Vector3f& halfExtents,
                                                          const Vector3f& direction, const Quaternionf& rotation,
                                                          int layerMask, int triggerInteraction, float distance)
{
    const physx::PxTransform pose(PhysicsQueryDetail::ToKit(center), PhysicsQueryDetail::ToKit(rotation));
    return SweepAll(physx::PxBoxGeometry(PhysicsQueryDetail::ToKit(halfExtents)), pose, direction, distance, layerMask,
                    triggerInteraction);
}

int PhysicsQuery::BoxCastNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                                  const Quaternionf& rotation, RaycastHit* hits, int capacity, int layerMask,
                                  int triggerInteraction, float distance)
{
    const physx::PxTransform pose(PhysicsQueryDetail::ToKit(center), PhysicsQueryDetail::ToKit(rotation));
    return SweepNonAlloc(physx::PxBoxGeometry(PhysicsQueryDetail::ToKit(halfExtents)), pose, direction, distance, hits,
                         capacity, layerMask, triggerInteraction);
}

// --- Overlaps and checks ----------------------------------------------------

const dynamic_array<Collider*>& PhysicsQuery::OverlapAll(const physx::PxGeometry& geometry,
                                                         const physx::PxTransform& pose, int layerMask,
                                                         int triggerInteraction)
{
    // This list is separate from the cast results, so an overlap query does not disturb the hits
    // of an earlier RaycastAll or SweepAll. The next OverlapAll call does replace it.
    m_OverlapResults.clear();
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return m_OverlapResults;
    CastFilter filter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, triggerInteraction);
    PhysicsQueryDetail::OverlapListCollector collector(m_OverlapTouches, m_OverlapResults);
    // Only the pre filter is used, because the standard post filter would read a distance that
    // overlap hits do not have.
    scene->overlap(geometry, pose, collector, physx::PxQueryFilterData(PhysicsQueryDetail::kFiltered), &filter);
    return m_OverlapResults;
}

// Returns the number of pointers written, at most capacity. A return equal to capacity may mean
// that more colliders overlap than were stored.
int PhysicsQuery::OverlapNonAlloc(const physx::PxGeometry& geometry, const physx::PxTransform& pose,
                                  Collider** colliders, int capacity, int layerMask, int triggerInteraction)
{
    physx::PxScene* scene = GetDynamicsScene();
    if (capacity <= 0 || colliders == nullptr || scene == nullptr)
        return 0;
    CastFilter filter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, triggerInteraction);
    PhysicsQueryDetail::OverlapArrayCollector collector(m_OverlapTouches, colliders, capacity);
    scene->overlap(geometry, pose, collector, physx::PxQueryFilterData(PhysicsQueryDetail::kFiltered), &filter);
    return collector.Count();
}

// Asks only whether anything accepted by the filter overlaps the shape. The any-hit flag ends the
// search at the first one, so this does less work than counting an overlap list.
bool PhysicsQuery::Check(const physx::PxGeometry& geometry, const physx::PxTransform& pose, int layerMask,
                         int triggerInteraction)
{
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return false;
    CastFilter filter(physx::PxQueryHitType::eBLOCK, nullptr, layerMask, triggerInteraction);
    physx::PxOverlapBufferN<1> buffer;
    scene->overlap(geometry, pose, buffer, physx::PxQueryFilterData(PhysicsQueryDetail::kCheck), &filter);
    return buffer.hasBlock;
}

const dynamic_array<Collider*>& PhysicsQuery::OverlapSphere(const Vector3f& center, float radius, int layerMask,
                                                            int triggerInteraction)
{
    // Limits the radius from above only; the value is otherwise passed on as given.
    return OverlapAll(physx::PxSphereGeometry(std::min(radius, PhysicsQueryDetail::kMaxOverlapRadius)),
                      PhysicsQueryDetail::SpherePose(center), layerMask, triggerInteraction);
}

int PhysicsQuery::OverlapSphereNonAlloc(const Vector3f& center, float radius, Collider** colliders, int capacity,
                                        int layerMask, int triggerInteraction)
{
    return OverlapNonAlloc(physx::PxSphereGeometry(std::min(radius, PhysicsQueryDetail::kMaxOverlapRadius)),
                           PhysicsQueryDetail::SpherePose(center), colliders, capacity, layerMask, triggerInteraction);
}

const dynamic_array<Collider*>& PhysicsQuery::OverlapCapsule(const Vector3f& point1, const Vector3f& point2,
                                                             float radius, int layerMask, int triggerInteraction)
{
    // Both are filled in by CapsuleFromPoints, with the points taken as the centres of the end
    // spheres, so the capsule reaches one radius beyond each point.
    physx::PxCapsuleGeometry geometry;
    physx::PxTransform pose;
    CapsuleFromPoints(point1, point2, radius, geometry, pose);
    return OverlapAll(geometry, pose, layerMask, triggerInteraction);
}

int PhysicsQuery::OverlapCapsuleNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius,
                                         Collider** colliders, int capacity, int layerMask, int triggerInteraction)
{
    physx::PxCapsuleGeometry geometry;
    physx::PxTransform pose;
    CapsuleFromPoints(point1, point2, radius, geometry, pose);
    return OverlapNonAlloc(geometry, pose, colliders, capacity, layerMask, triggerInteraction);
}

const dynamic_array<Collider*>& PhysicsQuery::OverlapBox(const Vector3f& center, const Vector3f& halfExtents,
                                                         const Quaternionf& rotation, int layerMask,
                                                         int triggerInteraction)
{
    // The rotation turns the box about its own centre, since the pose is the centre itself.
    const physx::PxTransform pose(PhysicsQueryDetail::ToKit(center), PhysicsQueryDetail::ToKit(rotation));
    return OverlapAll(physx::PxBoxGeometry(PhysicsQueryDetail::ToKit(halfExtents)), pose, layerMask,
                      triggerInteraction);
}

int PhysicsQuery::OverlapBoxNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                                     Collider** colliders, int capacity, int layerMask, int triggerInteraction)
{
    const physx::PxTransform pose(PhysicsQueryDetail::ToKit(center), PhysicsQueryDetail::ToKit(rotation));
    return OverlapNonAlloc(physx::PxBoxGeometry(PhysicsQueryDetail::ToKit(halfExtents)), pose, colliders, capacity,
                           layerMask, triggerInteraction);
}

bool PhysicsQuery::CheckSphere(const Vector3f& center, float radius, int layerMask, int triggerInteraction)
{
    return Check(physx::PxSphereGeometry(std::min(radius, PhysicsQueryDetail::kMaxOverlapRadius)),
                 PhysicsQueryDetail::SpherePose(center), layerMask, triggerInteraction);
}

bool PhysicsQuery::CheckCapsule(const Vector3f& point1, const Vector3f& point2, float radius, int layerMask,
                                int triggerInteraction)
{
    physx::PxCapsuleGeometry geometry;
    physx::PxTransform pose;
    CapsuleFromPoints(point1, point2, radius, geometry, pose);
    return Check(geometry, pose, layerMask, triggerInteraction);
}

bool PhysicsQuery::CheckBox(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                            int layerMask, int triggerInteraction)
{
    const physx::PxTransform pose(PhysicsQueryDetail::ToKit(center), PhysicsQueryDetail::ToKit(rotation));
    return Check(physx::PxBoxGeometry(PhysicsQueryDetail::ToKit(halfExtents)), pose, layerMask, triggerInteraction);
}

// --- Placed colliders -------------------------------------------------------

physx::PxTransform GetColliderShapePose(const Collider& collider, const Vector3f& position, const Quaternionf& rotation)
{
    // Only the three primitive kinds have a centre offset. Other colliders, meshes included, keep
    // the zero offset and the rotation as passed in.
    Vector3f center(0, 0, 0);
    Quaternionf shapeRotation = rotation;
    if (collider.Is<BoxCollider>())
        center = static_cast<const BoxCollider&>(collider).GetCenter();
    else if (collider.Is<SphereCollider>())
        center = static_cast<const SphereCollider&>(collider).GetCenter();
    else if (collider.Is<CapsuleCollider>())
    {
        const CapsuleCollider& capsule = static_cast<const CapsuleCollider&>(collider);
        center = capsule.GetCenter();
        // The kit's capsule runs along X, so the collider's axis choice is added on the right, in
        // local space. The centre offset below still uses the plain rotation, because it is given
        // in the collider's own axes.
        shapeRotation = rotation * capsule.GetDirectionRotation();
    }
    // The scale comes from the collider's current transform even though position and rotation are
    // supplied by the caller. A collider without a transform counts as unscaled.
    Vector3f scale(1, 1, 1);
    if (Transform* transform = collider.GetTransformPtr())
        scale = transform->GetWorldScaleLossy();
    // The offset is scaled first, then rotated, then moved. With centre (0, 1, 0), scale (2, 2,
    // 2), no rotation and position (10, 0, 0) the shape sits at (10, 2, 0).
    const Vector3f translation = position + RotateVectorByQuat(rotation, Scale(center, scale));
    return physx::PxTransform(PhysicsQueryDetail::ToKit(translation), PhysicsQueryDetail::ToKit(shapeRotation));
}

// Tests two colliders at poses the caller chooses, which may differ from where they are now. It
// works on the two geometries alone and needs no scene query, so layers, triggers and ignored
// pairs play no part.
bool PhysicsQuery::ComputePenetration(Collider& colliderA, const Vector3f& positionA, const Quaternionf& rotationA,
                                      Collider& colliderB, const Vector3f& positionB, const Quaternionf& rotationB,
                                      Vector3f& direction, float& distance)
{
    physx::PxShape* shapeA = colliderA.GetShape();
    physx::PxShape* shapeB = colliderB.GetShape();
    // A collider with no kit shape cannot be tested; direction and distance then stay as the
    // caller left them.
    if (shapeA == nullptr || shapeB == nullptr)
        return false;
    physx::PxVec3 kitDirection;
    physx::PxReal depth = 0;
    const bool overlapping = physx::PxGeometryQuery::computePenetration(
        kitDirection, depth, shapeA->getGeometry().any(), GetColliderShapePose(colliderA, positionA, rotationA),
        shapeB->getGeometry().any(), GetColliderShapePose(colliderB, positionB, rotationB));
    // Moving collider A by direction times distance separates the pair. Both values are to be used
    // only when the function returns true.
    direction = PhysicsQueryDetail::FromKit(kitDirection);
    distance = depth;
    return overlapping;
}

// Finds the nearest point on a collider placed at the given pose. In each case where there is no
// such point to compute, the query point itself is returned.
Vector3f PhysicsQuery::ClosestPoint(Collider& collider, const Vector3f& position, const Quaternionf& rotation,
                                    const Vector3f& point)
{
    // A mesh collider qualifies only when it is convex, since the kit's point distance does not
    // handle triangle meshes.
    const bool convexMesh = collider.Is<MeshCollider>() && static_cast<const MeshCollider&>(collider).GetConvex();
    if (!collider.Is<BoxCollider>() && !collider.Is<SphereCollider>() && !collider.Is<CapsuleCollider>() && !convexMesh)
    {
        WarningString(PhysicsQueryDetail::kClosestPointUnsupported, collider.GetInstanceID());
        return point;
    }
    physx::PxShape* shape = collider.GetShape();
    if (shape == nullptr)
        return point;
    physx::PxVec3 closest;
    // The kit returns the squared distance: 0 for a point inside and a negative value for an
    // unsupported shape. Only its sign is used here.
    const float distance =
        physx::PxGeometryQuery::pointDistance(PhysicsQueryDetail::ToKit(point), shape->getGeometry().any(),
                                              GetColliderShapePose(collider, position, rotation), &closest);
    // closest is filled in only for a point outside the shape. A point inside is its own closest
    // point.
    return distance > 0 ? PhysicsQueryDetail::FromKit(closest) : point;
}

// Blends the texture coordinates of a triangle's corners with a ray hit's barycentric weights.
// Anything that cannot be resolved, from a missing mesh to an absent channel, gives (0, 0).
Vector2f PhysicsQuery::CalculateRaycastTexCoord(Collider* collider, const Vector2f& barycentric, const Vector3f&,
                                                int triangleIndex, int textureChannel)
{
    // Terrain colliders are not built here; only meshes carry coordinates.
    if (collider == nullptr || !collider->Is<MeshCollider>())
        return Vector2f(0, 0);
    const Mesh* mesh = static_cast<MeshCollider*>(collider)->GetSharedMesh();
    UInt32 corners[3];
    // The sign is tested before the cast to unsigned, where -1 would turn into a huge index.
    // corners is filled by GetTriangle, so it may be read only after that call succeeds.
    if (mesh == nullptr || triangleIndex < 0 || !mesh->GetTriangle(static_cast<UInt32>(triangleIndex), corners))
        return Vector2f(0, 0);
    const VertexData& vertices = mesh->GetVertexData();
    // Only channel 1 asks for the second set, and it falls back to the first when the mesh has
    // none. Every other channel number uses the first set.
    int channel = textureChannel == 1 && vertices.HasChannel(kShaderChannelTexCoord1) ? kShaderChannelTexCoord1
                                                                                      : kShaderChannelTexCoord0;
    if (!vertices.HasChannel(channel))
        return Vector2f(0, 0);
    const UInt32 count = vertices.GetVertexCount();
    // The corner indices go straight into the vector below, so each one has to lie within the
    // vertex count.
    if (corners[0] >= count || corners[1] >= count || corners[2] >= count)
        return Vector2f(0, 0);
    std::vector<Vector2f> uv(count);
    // Unpacks the whole channel to two floats per vertex, whatever its stored format, so each call
    // costs time and memory in proportion to the vertex count.
    ReadChannelInto(vertices, channel, VertexChannelFormat{kVertexFormatFloat, 2}, uv.data());
    const float u = barycentric.x, v = barycentric.y;
    // The weights belong to corners 1 and 2, and corner 0 takes the rest. With u = 0.25 and v =
    // 0.5 the corners 0, 1 and 2 weigh 0.25, 0.25 and 0.5.
    return uv[corners[1]] * u + uv[corners[2]] * v + uv[corners[0]] * (1 - u - v);
}

// All callers get the same object while the manager lives, and so share its result lists and touch
// buffers. Copy a returned list before making another query, as PhysXRaycast::RaycastAll does.
PhysicsQuery& GetPhysicsQuery()
{
    if (PhysicsManager* manager = GetPhysicsManagerOrReport())
        return manager->GetQuery();
    // Data without a physics manager: a query object of no manager answers,
    // and with no scene to ask it finds nothing. Never freed, so that no
    // caller outlives it at exit.
    static PhysicsQuery* s_Unmanaged = new PhysicsQuery();
    return *s_Unmanaged;
}
