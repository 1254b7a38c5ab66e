#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "Runtime/core/containers/OpenHashTable.h"
#include "platform/physics/PxCooking.h"
#include "platform/physics/PxJoint.h"
#include "platform/physics/PxPhysics.h"

// What stands behind the kit objects: one Bullet dynamics world per scene,
// one Bullet collision object (a rigid body for dynamic actors) per actor,
// carrying one compound of the actor's shapes, or the one shape itself (see
// PxActorImpl::direct). Private to the stand-in.
namespace physx
{
// No pair record (PxPairFilter).
constexpr PxU32 kNoPairRecord = 0xFFFFFFFFu;

struct PxActorImpl
{
    PxActor* owner = nullptr;
    PxScene* scene = nullptr;
    std::vector<PxShape*> shapes;
    btCompoundShape compound{true, 0};
    std::vector<std::unique_ptr<btCollisionShape>> children;
    std::unique_ptr<btCollisionObject> object;
    btRigidBody* body = nullptr;
    // An actor of one box, sphere or capsule at its origin collides through
    // that shape itself: its pairs are processed as its compound's were
    // (PxPairAlgorithms.h) without the compound's cost. The compound stays
    // built for the pairs with actors that have one.
    bool direct = false;

    // Rebuilds the compound from the shapes and makes the scene see it anew.
    void RebuildShapes();
    // Marks the actor's pairs for filtering again at the next step (as the
    // kit does), so the shader sees everything changed until then; the
    // broad-phase bounds follow at once for queries.
    void Refilter();
    // Takes the object out of its world and puts it back: drops its pairs, so
    // they are filtered again.
    void RefilterNow();
    bool refilterPending = false;
    // Its place in the scene's pending list while refilterPending.
    size_t pendingIndex = 0;
    // Whether the scene last reported the actor asleep.
    bool reportedAsleep = false;
    // The first of its object's pair records (PxPairFilter).
    PxU32 firstPair = kNoPairRecord;
    // Collision flags from the actor kind and its shapes.
    void UpdateCollisionFlags();
    void UpdateMassProperties();
};

inline PxActorImpl* ActorOf(const btCollisionObject* object)
{
    return object != nullptr ? static_cast<PxActorImpl*>(object->getUserPointer()) : nullptr;
}

inline bool IsDynamicActor(const PxActorImpl& actor)
{
    return actor.owner->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC;
}

// The records of the pairs the broad phase keeps: the two collision objects
// (lower address first), the pair flags the shader answered, and the links
// of each object's list of records, so that an object's partners cost its
// own pairs. Records live in one array and are reused through a free list.
struct PairRecord
{
    const btCollisionObject* objects[2];
    // The neighbours in objects[i]'s list.
    PxU32 next[2];
    PxU32 previous[2];
    PxPairFlags flags;
};
struct PairKey
{
    const void* a;
    const void* b;
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
};
// The index from a pair to its record: slots hold record numbers.
struct PairIndexSlots
{
    std::vector<PxU32> slots;
    const std::vector<PairRecord>* records = nullptr;
};
struct PairIndexTraits : LinearProbing
{
    using Key = PairKey;
    using Storage = PairIndexSlots;
    static UInt64 Hash(const PairKey& key);
    static Storage Make(size_t capacity, const Storage& like)
    {
        return {std::vector<PxU32>(capacity, kNoPairRecord), like.records};
    }
    static const PairRecord& RecordAt(const Storage& index, size_t at) { return (*index.records)[index.slots[at]]; }
    static UInt64 StoredHash(const Storage& index, size_t at)
    {
        const PairRecord& record = RecordAt(index, at);
        return Hash({record.objects[0], record.objects[1]});
    }
    static bool IsEmpty(const Storage& index, size_t at) { return index.slots[at] == kNoPairRecord; }
    static bool IsDeleted(const Storage&, size_t) { return false; }
    static bool Matches(const Storage& index, size_t at, const PairKey& key, UInt64)
    {
        const PairRecord& record = RecordAt(index, at);
        return record.objects[0] == key.a && record.objects[1] == key.b;
    }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into) { to.slots[into] = from.slots[at]; }
    static void MarkEmpty(Storage& index, size_t at) { index.slots[at] = kNoPairRecord; }
    // At most half full, so every search meets an empty slot.
    static bool NeedsRoom(size_t live, size_t, size_t capacity) { return 2 * live > capacity; }
    static size_t CapacityFor(size_t, size_t capacity) { return capacity < 32 ? 64 : 2 * capacity; }
};

// Calls the kit's filter shader for new broad-phase pairs and keeps the pair
// flags it answered; a pair whose flags lack eSOLVE_CONTACT gets no response.
// The records live exactly as long as the pair cache's pairs (PxPairCache
// tells the filter of each pair made and dropped), so separated and removed
// bodies leave nothing behind. A scene holds at most so many pairs
// (SetPairBound); pairs past that are refused until others end, and counted.
class PxPairFilter : public btOverlapFilterCallback
{
public:
    explicit PxPairFilter(PxSimulationFilterShader shader) : m_Shader(shader) { m_Index.Slots().records = &m_Records; }
    PxPairFilter(const PxPairFilter&) = delete;
    PxPairFilter& operator=(const PxPairFilter&) = delete;
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
    // The cache made or kept the pair the filter passed last, or dropped one.
    void PairKept(const btCollisionObject* a, const btCollisionObject* b);
    void PairDropped(const btCollisionObject* a, const btCollisionObject* b);
    bool PairSolves(const btCollisionObject* a, const btCollisionObject* b) const;
    // The objects that have a pair with object (its broad-phase neighbours
    // that passed the filter), in no fixed order.
    template <typename F> void ForEachPartner(const btCollisionObject* object, F&& f) const
    {
        const PxActorImpl* actor = ActorOf(object);
        for (PxU32 at = actor != nullptr ? actor->firstPair : kNoPairRecord; at != kNoPairRecord;)
        {
            const PairRecord& record = m_Records[at];
            const int side = record.objects[0] == object ? 0 : 1;
            f(record.objects[1 - side]);
            at = record.next[side];
        }
    }
    size_t PairCount() const { return m_Index.Size(); }
    void SetPairBound(size_t bound) { m_PairBound = bound; }
    // Pairs refused for the bound since the last call.
    size_t TakeRefusedPairs()
    {
        const size_t refused = m_Refused;
        m_Refused = 0;
        return refused;
    }

private:
    static PairKey Key(const void* a, const void* b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }
    void AddRecord(const PairKey& key, PxPairFlags flags);
    void RemoveRecord(size_t indexSlot);
    PxSimulationFilterShader m_Shader;
    std::vector<PairRecord> m_Records;
    PxU32 m_FreeRecord = kNoPairRecord;
    OpenHashTable<PairIndexTraits> m_Index;
    // The flags the filter answered last for a pair without a record, for
    // the pair the cache then makes.
    mutable PairKey m_Offered{nullptr, nullptr};
    mutable PxPairFlags m_OfferedFlags = 0;
    size_t m_PairBound = ~size_t(0);
    mutable size_t m_Refused = 0;
};

// Bullet's hashed pair cache, telling the filter of each pair made and
// dropped. An object's pairs are found through the filter's records, so
// taking an object out (or filtering it anew) costs its own pairs, not a walk
// over every pair of the scene; they go in the order that walk takes, so the
// cache's pair order, and with it the step's results, stay as they were.
class PxPairCache : public btHashedOverlappingPairCache
{
public:
    explicit PxPairCache(PxPairFilter& filter) : m_Filter(filter) {}
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) override;
    void* removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

private:
    // The places in the pair array of the proxy's pairs, ascending.
    void PlacesOfPairs(btBroadphaseProxy* proxy, std::vector<int>& places);
    PxPairFilter& m_Filter;
    std::vector<int> m_Places;
};

class PxFilteringDispatcher : public btCollisionDispatcher
{
public:
    PxFilteringDispatcher(btCollisionConfiguration* config, const PxPairFilter& filter)
        : btCollisionDispatcher(config), m_Filter(filter)
    {
    }
    bool needsResponse(const btCollisionObject* body0, const btCollisionObject* body1) override;

private:
    const PxPairFilter& m_Filter;
};

// The table of a step's touching shape pairs (PxSceneImpl::touchTable).
using TouchShapePair = std::pair<PxShape*, PxShape*>;
struct TouchShapePairHash
{
    size_t operator()(const TouchShapePair& k) const
    {
        return std::hash<const void*>()(k.first) * 31u ^ std::hash<const void*>()(k.second);
    }
};
struct TouchEntry
{
    TouchShapePair key;
    size_t slot = 0;
    unsigned stamp = 0;
};
// An entry is live while it carries the table's stamp.
struct TouchSlots
{
    std::vector<TouchEntry> entries;
    unsigned stamp = 1;
};
struct TouchTraits : LinearProbing
{
    using Key = TouchShapePair;
    using Storage = TouchSlots;
    static UInt64 Hash(const TouchShapePair& pair);
    static Storage Make(size_t capacity, const Storage&) { return {std::vector<TouchEntry>(capacity), 1}; }
    static UInt64 StoredHash(const Storage& slots, size_t at) { return Hash(slots.entries[at].key); }
    static bool IsEmpty(const Storage& slots, size_t at) { return slots.entries[at].stamp != slots.stamp; }
    static bool IsDeleted(const Storage&, size_t) { return false; }
    static bool Matches(const Storage& slots, size_t at, const TouchShapePair& pair, UInt64)
    {
        return slots.entries[at].key == pair;
    }
    static void MoveSlot(Storage& from, size_t at, Storage& to, size_t into)
    {
        to.entries[into] = {from.entries[at].key, from.entries[at].slot, to.stamp};
    }
    // At most half full, so every search meets an empty entry.
    static bool NeedsRoom(size_t live, size_t, size_t capacity) { return 2 * live > capacity; }
    static size_t CapacityFor(size_t, size_t capacity) { return capacity < 32 ? 64 : 2 * capacity; }
};

struct PxSceneImpl
{
    // Contact manifolds and collision algorithms kept in the collision
    // configuration's pools; pairs beyond them are allocated one by one. The
    // pools are written in full when made, so their size is resident from
    // start-up on (Bullet's 4096 each came to 4 MB for an empty scene).
    static constexpr int kPooledPairs = 128;
    static btDefaultCollisionConstructionInfo PoolSizes();

    explicit PxSceneImpl(PxSimulationFilterShader shader);
    btDefaultCollisionConfiguration config;
    PxPairFilter filter;
    PxFilteringDispatcher dispatcher;
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> pairAlgorithms;
    PxPairCache pairCache;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    // The tasks a step's cloths are split into, one a worker; each runs a
    // slice of the cloths. They live until the next step.
    struct ClothSliceTask final : PxLightCpuTask
    {
        std::vector<PxCloth*>* cloths = nullptr;
        size_t begin = 0, end = 0;
        PxReal dt = 0;
        PxVec3 gravity;
        void run() override;
        const char* getName() const override { return "PxScene.clothSlice"; }
    };
    std::vector<std::unique_ptr<ClothSliceTask>> clothTasks;
    // Actors whose pairs are filtered again before the next step.
    std::vector<PxActorImpl*> pendingRefilter;
    void ApplyPendingRefilters();
    void ForgetPendingRefilter(PxActorImpl& actor);

    // Trigger shapes touching other shapes after the last step, and the
    // changes since the step before, reported by fetchResults.
    struct TriggerTouch
    {
        PxShape* triggerShape;
        PxRigidActor* triggerActor;
        PxShape* otherShape;
        PxRigidActor* otherActor;
        bool operator==(const TriggerTouch& o) const
        {
            return triggerShape == o.triggerShape && otherShape == o.otherShape;
        }
    };
    PxSimulationFilterShader shader;
    // The last step refused pairs for the bound.
    bool refusingPairs = false;
    std::vector<TriggerTouch> triggerTouches;
    std::vector<PxTriggerPair> pendingTriggerReports;
    void CollectTriggerReports(const std::vector<PxActor*>& actors);

    // Shape pairs in contact after the last step, with what their shader
    // asked to hear; the reports of the step wait for fetchResults.
    struct ContactTouch
    {
        PxShape* shapes[2];
        PxRigidActor* actors[2];
        PxPairFlags requested;
        std::vector<PxContactPairPoint> points;
    };
    struct ContactReport
    {
        PxContactPairHeader header;
        PxContactPair pair;
        std::vector<PxContactPairPoint> points;
    };
    std::vector<ContactTouch> contactTouches;
    // This step's shape pairs: their place in the touches, or none for pairs
    // nobody listens to. An open-addressed table kept between steps, emptied
    // by a new stamp: a pile's hundreds of pairs cost no allocation a step.
    using ShapePair = TouchShapePair;
    using ShapePairHash = TouchShapePairHash;
    using TouchEntry = physx::TouchEntry;
    using TouchSlots = physx::TouchSlots;
    using TouchTraits = physx::TouchTraits;
    OpenHashTable<TouchTraits> touchTable;
    void ClearTouchIndex();
    // The pair's slot, or null when the pair was not seen this step.
    size_t* FindTouch(const ShapePair& pair);
    void AddTouch(const ShapePair& pair, size_t slot);
    std::vector<ContactReport> pendingContactReports;
    void CollectContactReports(const std::vector<PxActor*>& actors);

    // Joints that broke in the last step, reported by fetchResults.
    std::vector<PxConstraintInfo> pendingBreaks;
    // Actors that woke up or fell asleep in the last step, among those that
    // asked to hear it.
    std::vector<PxActor*> pendingWakes;
    std::vector<PxActor*> pendingSleeps;
    void CollectSleepChanges(const std::vector<PxActor*>& actors);
};

// The joints' part of a scene's step: their solver constraints follow their
// actors into the stepping scene's world before it, and broken ones are
// taken out and queued for the report after it.
struct PxJointImpl;
void PrepareJointsForStep(PxScene& scene, PxReal dt);
void CollectBrokenJoints(PxScene& scene);
// Takes the solver constraints of the actor's joints out of their worlds; a
// released actor also leaves its joints (they hold to the world instead).
void DetachJointsOf(PxActor& actor, bool released);

// Passes an error to the foundation's callback, when there is a foundation.
void ReportError(PxErrorCode::Enum code, const char* message);

// A Bullet convex shape of the geometry, grown by inflation; its margin is
// thin enough to keep box corners sharp for queries. Null for geometries
// that are not convex (triangle meshes).
std::unique_ptr<btConvexShape> MakeQueryShape(const PxGeometry& geometry, PxReal inflation = 0.0f);

// What a cooked convex mesh holds: its hull's points and face planes (in
// mesh space) and the inflation it was cooked with.
struct PxConvexMeshImpl
{
    std::vector<PxVec3> vertices;
    // Outward normal in x, y, z and the offset in w: n.p == w on the plane.
    std::vector<btVector4> planes;
    PxReal inflation = 0;
};

// What a cooked triangle mesh holds, with Bullet's tree over its triangles.
struct PxTriangleMeshImpl
{
    std::vector<PxVec3> vertices;
    std::vector<PxU32> indices;
    std::vector<PxU32> remap;
    // The cook swapped the second and third corners of every triangle.
    bool flipped = false;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    PxVec3 boundsMin, boundsMax;
};

// The Bullet shape that simulates a mesh geometry (its scale applied).
std::unique_ptr<btCollisionShape> MakeMeshSimulationShape(const PxGeometry& geometry);

// Queries against a triangle-mesh geometry at a pose: the closest hit of a
// ray (faceIndex through the mesh's remap table, u and v the barycentric
// coordinates of the hit), the first hit of a convex sweep, and the signed
// distance from a convex shape (negative: depth, normal pointing from the
// mesh to the shape). The shape is in world space at shapePose.
bool RaycastTriangleMesh(const PxVec3& origin, const PxVec3& unitDir, const PxTriangleMeshGeometry& geometry,
                         const PxTransform& pose, PxReal maxDist, PxHitFlags hitFlags, PxRaycastHit& hit);
// The convex mesh ray test works in the shape's local frame.
bool RaycastConvexMesh(const PxVec3& localOrigin, const PxVec3& localDir, const PxConvexMeshGeometry& geometry,
                       PxReal maxDist, PxReal& distance, PxVec3& localNormal);
std::unique_ptr<btConvexShape> MakeConvexMeshQueryShape(const PxConvexMeshGeometry& geometry, PxReal inflation);
PxBounds3 MeshWorldBounds(const PxGeometry& geometry, const PxTransform& pose, float inflation);
bool SweepTriangleMesh(const btConvexShape& shape, const PxTransform& shapePose, const PxVec3& unitDir, PxReal maxDist,
                       const PxTriangleMeshGeometry& geometry, const PxTransform& pose, PxSweepHit& hit);
bool TriangleMeshDistance(const btConvexShape& shape, const PxTransform& shapePose,
                          const PxTriangleMeshGeometry& geometry, const PxTransform& pose, PxReal& distance,
                          PxVec3& normal);
// The signed distance between two Bullet convex shapes and the normal from
// b to a; false when GJK finds nothing.
bool ConvexShapeDistance(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                         const btTransform& poseB, PxReal& distance, PxVec3& normal);

inline btVector3 ToBullet(const PxVec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline PxVec3 FromBullet(const btVector3& v)
{
    return PxVec3(v.x(), v.y(), v.z());
}
inline btTransform ToBullet(const PxTransform& t)
{
    return btTransform(btQuaternion(t.q.x, t.q.y, t.q.z, t.q.w), ToBullet(t.p));
}
inline PxTransform FromBullet(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return PxTransform(FromBullet(t.getOrigin()), PxQuat(q.x(), q.y(), q.z(), q.w()));
}
} // namespace physx
