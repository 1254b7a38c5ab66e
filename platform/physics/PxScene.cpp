/*
 * Runs a rigid-body and cloth scene interface on a Bullet discrete dynamics world. Actors own a
 * Bullet object whose user pointer leads back to them; editing their shapes or flags rebuilds or
 * reflags that object, drops its pairs and queues it for refiltering. The simulate call prepares
 * bodies, applies the queue, takes one Bullet step, then compares the new state with the last
 * step's to fill report lists, which fetchResults hands to the callback. The pair filter, pair
 * cache and dispatcher share one set of pair records, which decides which pairs exist and which
 * are solved. Objects are reached through the physics object, whose release takes them down in
 * dependency order.
 */
#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <set>
#include <unordered_set>

#include "platform/physics/PxBulletScene.h"
#include "platform/physics/PxCloth.h"
#include "platform/physics/PxPairAlgorithms.h"

// Bullet's own global for how long a body must stay slow before it may sleep. It is one value for
// the whole process, not one per world.
extern btScalar gDeactivationTime;

namespace physx
{
namespace
{
// createMaterial returns null once the list holds this many. Released materials leave the list, so
// their places can be used again.
constexpr PxU32 kMaxMaterials = 65535;
// The message in simulate spells out 32 and 16384 as text, so the build stops if the constants
// change and the text does not.
static_assert(PxScene::kPairsPerActor == 32 && PxScene::kMinPairBound == 16384,
              "the bound's line in PxScene::simulate names these");

// The floor rules for small scenes: 100 actors would give 3200 and get 16384. From 512 actors on
// the product takes over, so 1000 actors may hold 32000 pairs.
size_t PairBoundFor(size_t actors)
{
    return std::max<size_t>(PxScene::kMinPairBound, PxScene::kPairsPerActor * actors);
}

// The dynamic test must come first: only then is the owner a PxRigidBody, and the cast on the next
// line valid.
bool IsKinematic(const PxActorImpl& actor)
{
    return IsDynamicActor(actor) &&
           (static_cast<PxRigidBody*>(actor.owner)->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC) != 0;
}

// Built per shape, not per actor: the trigger bit comes from the shape, so two shapes of one actor
// can show the shader different attributes.
PxFilterObjectAttributes AttributesOf(const PxActorImpl& actor, const PxShape& shape)
{
    PxFilterObjectAttributes attributes =
        IsDynamicActor(actor) ? PxFilterObjectType::eRIGID_DYNAMIC : PxFilterObjectType::eRIGID_STATIC;
    if (IsKinematic(actor))
        attributes |= PxFilterObjectFlag::eKINEMATIC;
    if (shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE)
        attributes |= PxFilterObjectFlag::eTRIGGER;
    return attributes;
}

// A shape with neither flag is passed over by the pair filter and by the trigger reports.
bool TakesPartInSimulation(const PxShape& shape)
{
    return (shape.getFlags() & (PxShapeFlag::eSIMULATION_SHAPE | PxShapeFlag::eTRIGGER_SHAPE)) != 0;
}

// For 0.2 and 0.8 the modes give 0.2 (min), 0.16 (multiply), 0.8 (max) and, for any other mode,
// the average 0.5.
PxReal CombineValues(PxReal a, PxReal b, PxCombineMode::Enum mode)
{
    switch (mode)
    {
    case PxCombineMode::eMIN:
        return std::min(a, b);
    case PxCombineMode::eMULTIPLY:
        return a * b;
    case PxCombineMode::eMAX:
        return std::max(a, b);
    default:
        return (a + b) * 0.5f;
    }
}

// The comparison is exact. A pose that is off by rounding, or the same rotation written with w =
// -1, counts as not identity, which only sends the shape through the compound in RebuildShapes.
bool IsIdentityPose(const PxTransform& pose)
{
    return pose.p == PxVec3(0, 0, 0) && pose.q.x == 0 && pose.q.y == 0 && pose.q.z == 0 && pose.q.w == 1;
}

// The index is a place in the actor's shape list, which matches the compound's children because
// RebuildShapes adds one child per shape in list order. Null comes back for an object without an
// actor, an index out of range or a shape that writes no material.
PxMaterial* MaterialOfChild(const btCollisionObjectWrapper* wrap, int index)
{
    PxActorImpl* actor = ActorOf(wrap->getCollisionObject());
    if (actor == nullptr || index < 0 || index >= static_cast<int>(actor->shapes.size()))
        return nullptr;
    PxMaterial* material = nullptr;
    actor->shapes[index]->getMaterials(&material, 1);
    return material;
}

// The kit combines two materials' values by the higher of their two combine
// modes; restitution only applies above the scene's bounce threshold.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* wrap0, int, int index0,
                      const btCollisionObjectWrapper* wrap1, int, int index1)
{
    PxMaterial* m0 = MaterialOfChild(wrap0, index0);
    PxMaterial* m1 = MaterialOfChild(wrap1, index1);
    // Without both materials the point keeps the values Bullet already combined.
    if (m0 == nullptr || m1 == nullptr)
        return false;
    // Taking std::max of the enumerators makes their numeric order the priority order, so that
    // order must not change.
    const PxCombineMode::Enum friction = std::max(m0->getFrictionCombineMode(), m1->getFrictionCombineMode());
    const PxCombineMode::Enum restitution = std::max(m0->getRestitutionCombineMode(), m1->getRestitutionCombineMode());
    // Bullet solves a contact with one friction coefficient, and the dynamic value is the one used
    // here.
    cp.m_combinedFriction = CombineValues(m0->getDynamicFriction(), m1->getDynamicFriction(), friction);
    PxReal bounce = CombineValues(m0->getRestitution(), m1->getRestitution(), restitution);
    PxActorImpl* actor = ActorOf(wrap0->getCollisionObject());
    // The bounce threshold belongs to the scene; without one the combined restitution stands as it
    // is.
    if (actor != nullptr && actor->scene != nullptr)
    {
        const btRigidBody* b0 = btRigidBody::upcast(wrap0->getCollisionObject());
        const btRigidBody* b1 = btRigidBody::upcast(wrap1->getCollisionObject());
        // Velocity of the first object minus that of the second at the contact. A plain static
        // collision object is no rigid body, so its upcast gives null and it adds nothing.
        btVector3 relative(0, 0, 0);
        // getVelocityInLocalPoint wants an offset from the centre of mass, in world axes, so the
        // centre is subtracted from the world point.
        if (b0 != nullptr)
            relative += b0->getVelocityInLocalPoint(cp.getPositionWorldOnA() - b0->getCenterOfMassPosition());
        if (b1 != nullptr)
            relative -= b1->getVelocityInLocalPoint(cp.getPositionWorldOnB() - b1->getCenterOfMassPosition());
        // Only the speed along the normal counts. With a threshold of 2, a body sliding at 10 but
        // closing at 0.1 gets no bounce, which keeps resting contacts from jittering.
        if (btFabs(relative.dot(cp.m_normalWorldOnB)) < actor->scene->getBounceThresholdVelocity())
            bounce = 0;
    }
    cp.m_combinedRestitution = bounce;
    return true;
}
} // namespace

// ---- pair filtering

bool PxPairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    // Bullet's cache asks this for each pair it is offered. The answer is a bool, so the pair's
    // key and flags are left in m_Offered and m_OfferedFlags for PairKept, which must follow
    // before another pair is offered.
    PxActorImpl* a = ActorOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    PxActorImpl* b = ActorOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (a == nullptr || b == nullptr || a == b)
        return false;
    // Two actors that are both static never pair. A kinematic actor counts as dynamic here and
    // goes on to the shader, which sees its kinematic attribute.
    if (!IsDynamicActor(*a) && !IsDynamicActor(*b))
        return false;
    // Past the bound a new pair is refused before the shader runs: bodies
    // heaped on one spot offer every pair of them at each move.
    const PairKey key = Key(a->object.get(), b->object.get());
    // Find returns Capacity() for an absent key. A pair that already has a record passes even at
    // the bound, so its flags can be renewed; the lookup is made only once the bound is reached.
    if (m_Index.Size() >= m_PairBound && m_Index.Find(key, PairIndexTraits::Hash(key)) == m_Index.Capacity())
    {
        // The count is read after the step by simulate, which reports the refusal.
        ++m_Refused;
        return false;
    }
    // Bullet keeps one pair per two objects, so the answers for all shape pairs are merged: one
    // accepted shape pair keeps the object pair, and the flags are the union of the accepted ones.
    bool collides = false;
    PxPairFlags flags = 0;
    for (PxShape* sa : a->shapes)
    {
        if (!TakesPartInSimulation(*sa))
            continue;
        for (PxShape* sb : b->shapes)
        {
            if (!TakesPartInSimulation(*sb))
                continue;
            const PxFilterObjectAttributes attributesA = AttributesOf(*a, *sa);
            const PxFilterObjectAttributes attributesB = AttributesOf(*b, *sb);
            // Two triggers never pair.
            if ((attributesA & attributesB & PxFilterObjectFlag::eTRIGGER) != 0)
                continue;
            // Starts at zero for each shape pair, so flags written for one pair of shapes do not
            // leak into the next.
            PxPairFlags pairFlags = 0;
            const PxFilterFlags result = m_Shader(attributesA, sa->getSimulationFilterData(), attributesB,
                                                  sb->getSimulationFilterData(), pairFlags, nullptr, 0);
            // Kill and suppress are treated alike, and only for these two shapes: another shape
            // pair of the same actors can still keep the object pair.
            if ((result & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) != 0)
                continue;
            // A trigger shape or a query-only shape reports but never solves.
            if (((attributesA | attributesB) & PxFilterObjectFlag::eTRIGGER) != 0 ||
                !(sa->getFlags() & PxShapeFlag::eSIMULATION_SHAPE) ||
                !(sb->getFlags() & PxShapeFlag::eSIMULATION_SHAPE))
                pairFlags &= ~PxPairFlag::eSOLVE_CONTACT;
            flags |= pairFlags;
            collides = true;
        }
    }
    if (!collides)
        return false;
    // The cache makes or keeps the pair next and tells PairKept.
    m_Offered = key;
    m_OfferedFlags = flags;
    return true;
}

// Multiplying one pointer by 31 makes the result depend on their order. The shifts and the odd
// multiplier then carry high bits down, because aligned pointers agree in their lowest bits.
UInt64 PairIndexTraits::Hash(const PairKey& key)
{
    std::uint64_t h = reinterpret_cast<std::uintptr_t>(key.a) * 31u ^ reinterpret_cast<std::uintptr_t>(key.b);
    h ^= h >> 29;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    return h;
}

// Runs right after the filter accepted the pair, and acts only if the key is the one the filter
// left behind.
void PxPairFilter::PairKept(const btCollisionObject* a, const btCollisionObject* b)
{
    const PairKey key = Key(a, b);
    // Every pair the cache keeps passed the filter just before: a new one
    // gets its record, one offered again takes the flags the shader gave now.
    if (key == m_Offered)
    {
        const size_t found = m_Index.Find(key, PairIndexTraits::Hash(key));
        // An existing record changes only its flags; its place in the two actors' lists stays.
        if (found != m_Index.Capacity())
            m_Records[m_Index.Slots().slots[found]].flags = m_OfferedFlags;
        else
            AddRecord(key, m_OfferedFlags);
    }
    // Cleared so that a later call for a pair the filter did not just accept leaves the records
    // alone.
    m_Offered = {nullptr, nullptr};
}

// A pair without a record is ignored, so this may be called for pairs that were never kept.
void PxPairFilter::PairDropped(const btCollisionObject* a, const btCollisionObject* b)
{
    const PairKey key = Key(a, b);
    const size_t found = m_Index.Find(key, PairIndexTraits::Hash(key));
    if (found != m_Index.Capacity())
        RemoveRecord(found);
}

// Each record sits in two doubly linked lists at once, one per object, with the head in the
// actor's firstPair. That lets one actor's partners be walked without scanning all pairs. The key
// must not have a record yet.
void PxPairFilter::AddRecord(const PairKey& key, PxPairFlags flags)
{
    PxU32 at = m_FreeRecord;
    // Freed records are chained through next[0] and reused first, so the vector grows only to the
    // highest number of pairs held at one time.
    if (at != kNoPairRecord)
        m_FreeRecord = m_Records[at].next[0];
    else
    {
        at = static_cast<PxU32>(m_Records.size());
        m_Records.emplace_back();
    }
    // Taken only after emplace_back, which may move the whole vector and would leave an earlier
    // reference dangling.
    PairRecord& record = m_Records[at];
    record.objects[0] = static_cast<const btCollisionObject*>(key.a);
    record.objects[1] = static_cast<const btCollisionObject*>(key.b);
    record.flags = flags;
    // At the head of each object's list.
    for (int side = 0; side < 2; ++side)
    {
        // Not checked for null: only objects with an actor get through the filter.
        PxActorImpl* actor = physx::ActorOf(record.objects[side]);
        const PxU32 head = actor->firstPair;
        record.next[side] = head;
        record.previous[side] = kNoPairRecord;
        if (head != kNoPairRecord)
        {
            // One object can be side 0 in this record and side 1 in its neighbour, so the
            // neighbour's side is found by comparing objects, not by reusing this loop's side.
            PairRecord& first = m_Records[head];
            first.previous[first.objects[0] == record.objects[side] ? 0 : 1] = at;
        }
        actor->firstPair = at;
    }
    m_Index.MakeRoomForOne();
    // The index stores the record's number, not its address, so its entries stay valid when
    // m_Records grows and moves.
    m_Index.InsertAbsent(PairIndexTraits::Hash(key),
                         [&](PairIndexSlots& index, size_t slot) { index.slots[slot] = at; });
}

// The argument is a slot of the index, not a record number; PairDropped passes what Find returned.
void PxPairFilter::RemoveRecord(size_t indexSlot)
{
    // Read before the erase, which can shift another entry into this slot.
    const PxU32 at = m_Index.Slots().slots[indexSlot];
    m_Index.EraseShiftBack(indexSlot);
    PairRecord& record = m_Records[at];
    // Unlinks the record from both objects' lists. With 5, 3, 7 in a list and 3 going, 7 gets 5 as
    // previous and 5 gets 7 as next; if 3 were the head, the actor's firstPair would become 7.
    for (int side = 0; side < 2; ++side)
    {
        const btCollisionObject* object = record.objects[side];
        const PxU32 next = record.next[side];
        const PxU32 previous = record.previous[side];
        if (next != kNoPairRecord)
        {
            PairRecord& after = m_Records[next];
            after.previous[after.objects[0] == object ? 0 : 1] = previous;
        }
        if (previous != kNoPairRecord)
        {
            PairRecord& before = m_Records[previous];
            before.next[before.objects[0] == object ? 0 : 1] = next;
        }
        else
            physx::ActorOf(object)->firstPair = next;
    }
    // From here next[0] is the free list's link and no longer a pair link. The number can be
    // handed out again by the next AddRecord, so no caller may hold it across a removal.
    record.objects[0] = record.objects[1] = nullptr;
    record.next[0] = m_FreeRecord;
    m_FreeRecord = at;
}

// A pair without a record does not solve. With several shapes the answer holds for the whole
// object pair, because the flags were merged in the filter.
bool PxPairFilter::PairSolves(const btCollisionObject* a, const btCollisionObject* b) const
{
    const PairKey key = Key(a, b);
    const size_t found = m_Index.Find(key, PairIndexTraits::Hash(key));
    return found != m_Index.Capacity() &&
           (m_Records[m_Index.Slots().slots[found]].flags & PxPairFlag::eSOLVE_CONTACT) != 0;
}

// The base call runs the filter and returns null when it refuses. Only a kept pair is passed on,
// which ties each record to a pair in the cache.
btBroadphasePair* PxPairCache::addOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1)
{
    btBroadphasePair* pair = btHashedOverlappingPairCache::addOverlappingPair(proxy0, proxy1);
    if (pair != nullptr)
        m_Filter.PairKept(static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                          static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return pair;
}

// The filter's record goes together with the cached pair. Removal of pairs has to pass through
// here, or the record would outlive its pair and still count against the bound.
void* PxPairCache::removeOverlappingPair(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1, btDispatcher* dispatcher)
{
    m_Filter.PairDropped(static_cast<const btCollisionObject*>(proxy0->m_clientObject),
                         static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    return btHashedOverlappingPairCache::removeOverlappingPair(proxy0, proxy1, dispatcher);
}

// Walks the proxy's partner list instead of the whole pair array, so the cost follows the number
// of its own pairs. The places are array indices, valid only until the array changes.
void PxPairCache::PlacesOfPairs(btBroadphaseProxy* proxy, std::vector<int>& places)
{
    places.clear();
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    btBroadphasePairArray& pairs = getOverlappingPairArray();
    m_Filter.ForEachPartner(object,
                            [&](const btCollisionObject* partner)
                            {
                                // A partner without a broad-phase proxy has no pair to find and is
                                // skipped.
                                btBroadphaseProxy* other =
                                    const_cast<btCollisionObject*>(partner)->getBroadphaseHandle();
                                if (const btBroadphasePair* pair = other != nullptr ? findPair(proxy, other) : nullptr)
                                    places.push_back(static_cast<int>(pair - &pairs[0]));
                            });
    // The partner list has the newest pair first, so its order says nothing about array places.
    std::sort(places.begin(), places.end());
}

void PxPairCache::removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    // Only objects of actors pass the filter: the others have no pairs.
    if (ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) == nullptr)
        return;
    // The walk over the array removes the proxy's pairs by ascending place;
    // each removal moves the last pair into the emptied place, where the
    // walk looks again. The same removals in the same order.
    std::vector<int>& places = m_Places;
    // The vector is a member, reused to save an allocation per call.
    PlacesOfPairs(proxy, places);
    if (places.empty())
        return;
    // With ten pairs and places 2 and 9 to remove: 2 goes and pair 9 moves into its place, so 9 is
    // struck from the set and 2 put back. The second round removes 2 again, and pair 8, which
    // moves in, is not in the set, so the loop ends.
    std::set<int> left(places.begin(), places.end());
    while (!left.empty())
    {
        const int at = *left.begin();
        left.erase(left.begin());
        // Must be read before the removal, which shortens the array.
        const int last = getNumOverlappingPairs() - 1;
        btBroadphasePair& pair = getOverlappingPairArray()[at];
        removeOverlappingPair(pair.m_pProxy0, pair.m_pProxy1, dispatcher);
        // The last pair, now at the emptied place, may be one of the proxy's.
        if (last != at && left.erase(last) != 0)
            left.insert(at);
    }
}

void PxPairCache::cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    if (ActorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)) == nullptr)
        return;
    // By ascending place, as the walk over the array cleans them.
    std::vector<int>& places = m_Places;
    PlacesOfPairs(proxy, places);
    // Cleaning frees a pair's algorithm but leaves the pair where it is, so the places stay right
    // throughout the loop and need no repair as in the removal above.
    for (int at : places)
        cleanOverlappingPair(getOverlappingPairArray()[at], dispatcher);
}

// A pair without eSOLVE_CONTACT still gets a contact manifold, which the contact reports read, but
// the solver does not push its bodies apart.
bool PxFilteringDispatcher::needsResponse(const btCollisionObject* body0, const btCollisionObject* body1)
{
    return btCollisionDispatcher::needsResponse(body0, body1) && m_Filter.PairSolves(body0, body1);
}

// A function because the configuration allocates its pools in its constructor: the sizes must be
// ready in the initializer list.
btDefaultCollisionConstructionInfo PxSceneImpl::PoolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = kPooledPairs;
    info.m_defaultMaxCollisionAlgorithmPoolSize = kPooledPairs;
    return info;
}

// The parts hold pointers or references to each other: the dispatcher to the configuration and
// filter, the cache to the filter, the world to most of them. Members are built in the order the
// class declares them, whatever order is written here, and destroyed in reverse.
PxSceneImpl::PxSceneImpl(PxSimulationFilterShader shader)
    : config(PoolSizes()), filter(shader), dispatcher(&config, filter), pairCache(filter), broadphase(&pairCache),
      world(&dispatcher, &broadphase, &solver, &config), shader(shader)
{
    // Without this the cache would fall back on Bullet's group and mask test, the shader would not
    // run and no pair would get a record.
    world.getPairCache()->setOverlapFilterCallback(&filter);
    RegisterDirectShapePairs(dispatcher, config, pairAlgorithms);
}

// ---- materials

void PxMaterial::release()
{
    // The creator's reference is dropped once. A second release while shapes still hold the
    // material does nothing, so it cannot take a shape's reference.
    if (m_Released)
        return;
    m_Released = true;
    // The material leaves the physics object's list at once, but lives on as long as a shape
    // refers to it.
    auto& list = m_Physics->m_Materials;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    releaseReference();
}

void PxMaterial::releaseReference()
{
    // At zero the object is gone when this returns, so a caller must not touch it afterwards.
    if (--m_RefCount == 0)
        delete this;
}

// ---- shapes

namespace
{
// The cooked mesh a geometry uses, which its shape holds a reference to.
PxRefCountedMesh* MeshOf(const PxGeometryHolder& geometry)
{
    // Primitive geometries have no mesh and give null, which the callers take as nothing to count.
    if (geometry.getType() == PxGeometryType::eCONVEXMESH)
        return geometry.convexMesh().convexMesh;
    if (geometry.getType() == PxGeometryType::eTRIANGLEMESH)
        return geometry.triangleMesh().triangleMesh;
    return nullptr;
}
} // namespace

// Takes one reference each on the material and, if there is one, the mesh; the destructor gives
// both back. The material must not be null, which createShape checks. No Bullet shape is made
// here: that is left to RebuildShapes.
PxShape::PxShape(PxRigidActor& actor, const PxGeometry& geometry, PxMaterial* material, PxShapeFlags flags)
    : m_Actor(&actor), m_Geometry(geometry), m_Material(material), m_Flags(flags)
{
    m_Material->acquire();
    if (PxRefCountedMesh* mesh = MeshOf(m_Geometry))
        mesh->acquireReference();
}

PxShape::~PxShape()
{
    if (m_Material != nullptr)
        m_Material->releaseReference();
    if (PxRefCountedMesh* mesh = MeshOf(m_Geometry))
        mesh->releaseReference();
}

// As with the other typed getters below, a shape of another type gives false and leaves the output
// as it was.
bool PxShape::getConvexMeshGeometry(PxConvexMeshGeometry& out) const
{
    if (getGeometryType() != PxGeometryType::eCONVEXMESH)
        return false;
    out = m_Geometry.convexMesh();
    return true;
}

bool PxShape::getTriangleMeshGeometry(PxTriangleMeshGeometry& out) const
{
    if (getGeometryType() != PxGeometryType::eTRIANGLEMESH)
        return false;
    out = m_Geometry.triangleMesh();
    return true;
}

bool PxShape::getBoxGeometry(PxBoxGeometry& out) const
{
    if (getGeometryType() != PxGeometryType::eBOX)
        return false;
    out = m_Geometry.box();
    return true;
}

bool PxShape::getSphereGeometry(PxSphereGeometry& out) const
{
    if (getGeometryType() != PxGeometryType::eSPHERE)
        return false;
    out = m_Geometry.sphere();
    return true;
}

bool PxShape::getCapsuleGeometry(PxCapsuleGeometry& out) const
{
    if (getGeometryType() != PxGeometryType::eCAPSULE)
        return false;
    out = m_Geometry.capsule();
    return true;
}

namespace
{
// The type tag decides the cast. Types without a case are refused, and so the default branch in
// RebuildShapes can take whatever is left to be a box.
bool IsValidGeometry(const PxGeometry& geometry)
{
    switch (geometry.getType())
    {
    case PxGeometryType::eSPHERE:
        return static_cast<const PxSphereGeometry&>(geometry).isValid();
    case PxGeometryType::eCAPSULE:
        return static_cast<const PxCapsuleGeometry&>(geometry).isValid();
    case PxGeometryType::eBOX:
        return static_cast<const PxBoxGeometry&>(geometry).isValid();
    case PxGeometryType::eCONVEXMESH:
        return static_cast<const PxConvexMeshGeometry&>(geometry).isValid();
    case PxGeometryType::eTRIANGLEMESH:
        return static_cast<const PxTriangleMeshGeometry&>(geometry).isValid();
    default:
        return false;
    }
}
} // namespace

// The size or mesh may change, but not the type. A refused geometry leaves the shape as it was.
void PxShape::setGeometry(const PxGeometry& geometry)
{
    if (geometry.getType() != getGeometryType() || !IsValidGeometry(geometry))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxShape::setGeometry: geometry is not valid or of another type.");
        return;
    }
    // The old mesh stays referenced until the rebuild has replaced the Bullet child that may use
    // its data. Releasing it last also covers setting the same mesh again: its count goes up
    // before it goes down and never touches zero.
    PxRefCountedMesh* old = MeshOf(m_Geometry);
    m_Geometry.storeAny(geometry);
    if (PxRefCountedMesh* mesh = MeshOf(m_Geometry))
        mesh->acquireReference();
    m_Actor->m_Impl->RebuildShapes();
    if (old != nullptr)
        old->releaseReference();
}

// Beyond moving the shape, this can switch the actor between a bare Bullet shape and the compound,
// because only a single primitive at the identity pose goes without the compound.
void PxShape::setLocalPose(const PxTransform& pose)
{
    m_LocalPose = pose;
    m_Actor->m_Impl->RebuildShapes();
}

// The shader has judged the existing pairs by the old data, so they are dropped and offered again
// at the next simulate.
void PxShape::setSimulationFilterData(const PxFilterData& data)
{
    m_SimulationFilter = data;
    m_Actor->m_Impl->Refilter();
}

void PxShape::setMaterials(PxMaterial* const* materials, PxU16 count)
{
    if (count != 1 || materials == nullptr || materials[0] == nullptr)
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxShape::setMaterials: exactly one material is supported.");
        return;
    }
    // Acquired before the old one is released: if both are the same material, its count cannot
    // fall to zero in between. No rebuild is needed, since CombineMaterials asks the shape for its
    // material when a contact is added.
    materials[0]->acquire();
    m_Material->releaseReference();
    m_Material = materials[0];
}

// Writes at most one entry, whatever the buffer's size, and returns how many it wrote.
PxU32 PxShape::getMaterials(PxMaterial** buffer, PxU32 size) const
{
    if (size == 0 || buffer == nullptr || m_Material == nullptr)
        return 0;
    buffer[0] = m_Material;
    return 1;
}

void PxShape::setContactOffset(PxReal offset)
{
    // Written as a negation so that a NaN offset is refused too.
    if (!(offset >= m_RestOffset))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxShape::setContactOffset: contactOffset must be >= restOffset.");
        return;
    }
    m_ContactOffset = offset;
}

// Both flags at once are refused, but neither is allowed: such a shape takes no part in pairs. The
// geometry is untouched, so the Bullet shapes need no rebuild, only new collision flags and new
// pairs.
void PxShape::setFlags(PxShapeFlags flags)
{
    if ((flags & PxShapeFlag::eSIMULATION_SHAPE) && (flags & PxShapeFlag::eTRIGGER_SHAPE))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER,
                    "PxShape::setFlags: shapes cannot simultaneously be trigger shapes and simulation shapes.");
        return;
    }
    m_Flags = flags;
    m_Actor->m_Impl->UpdateCollisionFlags();
    m_Actor->m_Impl->Refilter();
}

// ---- actors

void PxActorImpl::RebuildShapes()
{
    // Makes all the actor's Bullet shapes anew from its shape list. The compound holds plain
    // pointers to the children, so it is emptied before they are freed.
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    // If the object used a bare child, its shape pointer is stale from here until
    // setCollisionShape below, so the world must not be stepped or queried in between.
    children.clear();
    for (PxShape* shape : shapes)
    {
        std::unique_ptr<btCollisionShape> child;
        const PxGeometryHolder geometry = shape->getGeometry();
        switch (geometry.getType())
        {
        case PxGeometryType::eSPHERE:
            child = std::make_unique<btSphereShape>(geometry.sphere().radius);
            break;
        case PxGeometryType::eCAPSULE:
            // The interface gives half the distance between the end centres, Bullet takes the
            // whole: a halfHeight of 1 becomes 2. The capsule lies along x in both.
            child = std::make_unique<btCapsuleShapeX>(geometry.capsule().radius, 2 * geometry.capsule().halfHeight);
            break;
        case PxGeometryType::eCONVEXMESH:
        case PxGeometryType::eTRIANGLEMESH:
            child = MakeMeshSimulationShape(geometry.any());
            break;
        default:
        {
            const PxVec3 h = geometry.box().halfExtents;
            auto box = std::make_unique<btBoxShape>(ToBullet(h));
            // The margin lies inside the box; thin boxes need a thinner one.
            box->setMargin(std::min(0.04f, 0.5f * std::min(h.x, std::min(h.y, h.z))));
            child = std::move(box);
            break;
        }
        }
        // Adding in list order keeps child index and shape index equal, which MaterialOfChild and
        // the contact reports rely on.
        compound.addChildShape(ToBullet(shape->getLocalPose()), child.get());
        children.push_back(std::move(child));
    }
    compound.recalculateLocalAabb();
    // The pairs go at once (Refilter, below): their algorithms were made for
    // the shape the object had.
    const PxGeometryType::Enum only =
        shapes.size() == 1 ? shapes[0]->getGeometry().getType() : PxGeometryType::eINVALID;
    // With no shape or several, the type is eINVALID and the first test fails, so shapes[0] is not
    // read for an empty list.
    direct = (only == PxGeometryType::eBOX || only == PxGeometryType::eSPHERE || only == PxGeometryType::eCAPSULE) &&
             IsIdentityPose(shapes[0]->getLocalPose());
    // A lone primitive at the identity pose is given to Bullet without the compound around it. The
    // compound is filled all the same, and setRigidBodyFlags takes its bounding sphere from there.
    object->setCollisionShape(direct ? children[0].get() : static_cast<btCollisionShape*>(&compound));
    UpdateCollisionFlags();
    Refilter();
}

void PxActorImpl::UpdateCollisionFlags()
{
    // The no-response bit is cleared first and set again only if no shape simulates, so this can
    // be repeated after each change. An actor without shapes gets the bit too.
    int flags = object->getCollisionFlags() & ~(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Bullet calls the contact-added callback only for objects with this flag; without it
    // CombineMaterials would not see the contacts.
    flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    const bool simulates =
        std::any_of(shapes.begin(), shapes.end(),
                    [](const PxShape* s) { return (s->getFlags() & PxShapeFlag::eSIMULATION_SHAPE) != 0; });
    if (!simulates)
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    object->setCollisionFlags(flags);
}

void PxActorImpl::Refilter()
{
    // Outside a scene there are no pairs to renew: they are made when the actor is added.
    if (scene == nullptr)
        return;
    btDiscreteDynamicsWorld& world = scene->m_Impl->world;
    // The old pairs (and their algorithms, which may point at replaced
    // child shapes) go now; no shader runs until the step.
    if (btBroadphaseProxy* proxy = object->getBroadphaseHandle())
    {
        world.getPairCache()->removeOverlappingPairsContainingProxy(proxy, world.getDispatcher());
        world.updateSingleAabb(object.get());
    }
    // However many edits come between two steps, the actor is queued once and re-added once.
    if (refilterPending)
        return;
    refilterPending = true;
    // The place in the queue is kept so that ForgetPendingRefilter can empty it without a search.
    pendingIndex = scene->m_Impl->pendingRefilter.size();
    scene->m_Impl->pendingRefilter.push_back(this);
}

void PxActorImpl::RefilterNow()
{
    // Taking the object out of the world and adding it again gives it a new broad-phase proxy, so
    // each overlap is offered to the filter again and the shader judges it with the current flags
    // and data.
    refilterPending = false;
    if (scene == nullptr)
        return;
    btDiscreteDynamicsWorld& world = scene->m_Impl->world;
    if (body != nullptr)
    {
        world.removeRigidBody(body);
        world.addRigidBody(body);
    }
    else
    {
        world.removeCollisionObject(object.get());
        world.addCollisionObject(object.get());
    }
}

void PxSceneImpl::ApplyPendingRefilters()
{
    // Swapped out first, so that an actor queued while this loop runs lands in a fresh list with a
    // matching index.
    std::vector<PxActorImpl*> pending;
    pending.swap(pendingRefilter);
    // Null entries are the places ForgetPendingRefilter emptied.
    for (PxActorImpl* actor : pending)
        if (actor != nullptr)
            actor->RefilterNow();
}

void PxSceneImpl::ForgetPendingRefilter(PxActorImpl& actor)
{
    // Called when an actor leaves its scene. Otherwise the queue would keep a pointer to an actor
    // that may be deleted before the next step.
    if (!actor.refilterPending)
        return;
    actor.refilterPending = false;
    // Its place is emptied, not closed up: removing many pending actors stays
    // in proportion to their count.
    if (actor.pendingIndex < pendingRefilter.size() && pendingRefilter[actor.pendingIndex] == &actor)
        pendingRefilter[actor.pendingIndex] = nullptr;
}

void PxActorImpl::UpdateMassProperties()
{
    if (body == nullptr)
        return;
    PxRigidBody* rigid = static_cast<PxRigidBody*>(owner);
    // Bullet takes mass 0 as immovable, which is what a kinematic body must be to contacts. The
    // real mass stays stored in the owner, and is applied again by the next call once the flag is
    // off.
    if (rigid->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC)
        body->setMassProps(0, btVector3(0, 0, 0));
    else
        body->setMassProps(rigid->getMass(), ToBullet(rigid->getMassSpaceInertiaTensor()));
    // setMassProps changes only the local inertia; this turns it into world axes for the body's
    // present rotation.
    body->updateInertiaTensor();
}

PxActor::PxActor(PxPhysics& physics, PxConcreteType::Enum type, const PxTransform& pose)
    : m_Physics(&physics), m_Type(type)
{
    // Registered from the start, in a scene or not, so that PxPhysics::release finds it.
    physics.m_Actors.push_back(this);
    m_Impl = new PxActorImpl();
    m_Impl->owner = this;
    if (type == PxConcreteType::eRIGID_DYNAMIC)
    {
        // Unit mass and inertia stand in until they are set. There is no motion state, so Bullet
        // keeps the pose in the body's world transform alone.
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, &m_Impl->compound, btVector3(1, 1, 1));
        auto body = std::make_unique<btRigidBody>(info);
        // The plain pointer is a typed view of the object that the unique_ptr below owns. It stays
        // null for static actors, and code elsewhere tests it to tell the two kinds apart.
        m_Impl->body = body.get();
        m_Impl->object = std::move(body);
        m_Impl->body->setSleepingThresholds(0.1f, 0.1f);
    }
    else
    {
        m_Impl->object = std::make_unique<btCollisionObject>();
        // The empty compound serves until the first createShape, since Bullet needs a shape on
        // each object.
        m_Impl->object->setCollisionShape(&m_Impl->compound);
        m_Impl->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    }
    // The way back from Bullet's callbacks to the actor. It must be set before the object enters a
    // world.
    m_Impl->object->setUserPointer(m_Impl);
    m_Impl->object->setWorldTransform(ToBullet(pose));
    // The interpolation pose is separate in Bullet; left behind, it would differ from the start
    // pose and read as motion.
    if (m_Impl->body != nullptr)
        m_Impl->body->setInterpolationWorldTransform(ToBullet(pose));
    m_Impl->UpdateCollisionFlags();
}

// The actor must be out of its scene by now, as release sees to. Joints go first because they
// refer to the body, and the shapes are deleted here because the actor owns them.
PxActor::~PxActor()
{
    DetachJointsOf(*this, true);
    auto& actors = m_Physics->m_Actors;
    actors.erase(std::remove(actors.begin(), actors.end(), this), actors.end());
    for (PxShape* shape : m_Impl->shapes)
        delete shape;
    delete m_Impl;
}

PxScene* PxActor::getScene() const
{
    return m_Impl->scene;
}

void PxActor::setActorFlags(PxU8 flags)
{
    m_ActorFlags = flags;
    if (m_Impl->body == nullptr)
        return;
    const bool noGravity = (flags & PxActorFlag::eDISABLE_GRAVITY) != 0;
    // This bit keeps Bullet from writing the world's gravity over the body's own when the body is
    // added or the world's gravity changes.
    m_Impl->body->setFlags(noGravity ? (m_Impl->body->getFlags() | BT_DISABLE_WORLD_GRAVITY)
                                     : (m_Impl->body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY));
    // Outside a scene there is no gravity to copy, so it is zero; adding the body to a world
    // supplies it later.
    m_Impl->body->setGravity(noGravity || m_Impl->scene == nullptr ? btVector3(0, 0, 0)
                                                                   : m_Impl->scene->m_Impl->world.getGravity());
}

void PxActor::release()
{
    // An actor released in its scene wakes the sleeping bodies it touched:
    // a body resting on a released static floor must fall.
    if (m_Impl->scene != nullptr)
        m_Impl->scene->removeActor(*this, true);
    delete this;
}

PxTransform PxRigidActor::getGlobalPose() const
{
    return FromBullet(m_Impl->object->getWorldTransform());
}

void PxRigidActor::setGlobalPose(const PxTransform& pose, bool autowake)
{
    const btTransform transform = ToBullet(pose);
    if (m_Impl->body != nullptr)
    {
        // Unlike setWorldTransform, this also renews the world inertia for the new rotation.
        m_Impl->body->setCenterOfMassTransform(transform);
        if (autowake && !(static_cast<PxRigidBody*>(this)->getRigidBodyFlags() & PxRigidBodyFlag::eKINEMATIC))
            m_Impl->body->activate(true);
    }
    else
        m_Impl->object->setWorldTransform(transform);
    // Updates the bounds at once, so that the broad phase knows the new place before the next
    // step, also for a static or sleeping object.
    if (m_Impl->scene != nullptr)
        m_Impl->scene->m_Impl->world.updateSingleAabb(m_Impl->object.get());
}

PxShape* PxRigidActor::createShape(const PxGeometry& geometry, PxMaterial* const* materials, PxU16 materialCount,
                                   PxShapeFlags flags)
{
    // All checks come before the allocation, so a refused call leaves the actor unchanged and
    // returns null.
    if (!IsValidGeometry(geometry))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: geometry is not valid.");
        return nullptr;
    }
    if (materialCount != 1 || materials == nullptr || materials[0] == nullptr)
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::createShape: exactly one material is supported.");
        return nullptr;
    }
    if ((flags & PxShapeFlag::eSIMULATION_SHAPE) && (flags & PxShapeFlag::eTRIGGER_SHAPE))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER,
                    "PxRigidActor::createShape: shapes cannot simultaneously be trigger shapes and simulation shapes.");
        return nullptr;
    }
    // The actor owns the shape: it is deleted by detachShape or with the actor. Mass and inertia
    // are not touched here; PxRigidBodyExt recomputes them on request.
    PxShape* shape = new PxShape(*this, geometry, materials[0], flags);
    m_Impl->shapes.push_back(shape);
    m_Impl->RebuildShapes();
    return shape;
}

void PxRigidActor::detachShape(PxShape& shape, bool wakeOnLostTouch)
{
    auto& shapes = m_Impl->shapes;
    auto found = std::find(shapes.begin(), shapes.end(), &shape);
    if (found == shapes.end())
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxRigidActor::detachShape: shape is not attached to this actor.");
        return;
    }
    // Out of the list before the rebuild, which makes children only for the shapes still listed.
    shapes.erase(found);
    // Waking on lost touch wakes the bodies this actor's pairs touch; the
    // rebuild below drops those pairs, so they are taken first.
    std::vector<btRigidBody*> touched;
    if (wakeOnLostTouch && m_Impl->scene != nullptr)
        m_Impl->scene->m_Impl->filter.ForEachPartner(m_Impl->object.get(),
                                                     [&](const btCollisionObject* partner)
                                                     {
                                                         PxActorImpl* other = ActorOf(partner);
                                                         if (other != nullptr && other->body != nullptr)
                                                             touched.push_back(other->body);
                                                     });
    // The compound lets go of the shape's Bullet child (which may use the
    // shape's mesh) before the shape goes.
    m_Impl->RebuildShapes();
    // The caller's reference is dead after this line.
    delete &shape;
    if (wakeOnLostTouch && m_Impl->body != nullptr)
        m_Impl->body->activate(true);
    for (btRigidBody* body : touched)
        body->activate(true);
}

PxU32 PxRigidActor::getNbShapes() const
{
    return static_cast<PxU32>(m_Impl->shapes.size());
}

// The start and size allow reading in pages: five shapes with start 3 and size 4 write two and
// return 2. A start past the end returns 0.
PxU32 PxRigidActor::getShapes(PxShape** buffer, PxU32 size, PxU32 start) const
{
    PxU32 written = 0;
    for (PxU32 i = start; i < m_Impl->shapes.size() && written < size; ++i)
        buffer[written++] = m_Impl->shapes[i];
    return written;
}

void PxRigidBody::setRigidBodyFlags(PxU8 flags)
{
    // Stored first, because UpdateMassProperties below reads the flag back to choose between zero
    // mass and the stored mass.
    m_BodyFlags = flags;
    btRigidBody* body = m_Impl->body;
    const bool kinematic = (flags & PxRigidBodyFlag::eKINEMATIC) != 0;
    int collision = body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    body->setCollisionFlags(kinematic ? (collision | btCollisionObject::CF_KINEMATIC_OBJECT) : collision);
    body->setActivationState(kinematic ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    m_Impl->UpdateMassProperties();
    // Continuous detection: a swept sphere inside the smallest shape.
    if (flags & PxRigidBodyFlag::eENABLE_CCD)
    {
        btVector3 center;
        btScalar radius = 0;
        // The radius comes from the shapes attached at this call, so they should be created before
        // the flag is set.
        m_Impl->compound.getBoundingSphere(center, radius);
        // Bullet sweeps a body only when it moves farther than this in one step. For a radius of
        // 1, that is a motion over 0.5, swept with a sphere of 0.2. The zero in the other branch
        // turns sweeping off.
        body->setCcdMotionThreshold(radius * 0.5f);
        body->setCcdSweptSphereRadius(radius * 0.2f);
    }
    else
        body->setCcdMotionThreshold(0);
    // The kinematic bit is part of what the shader sees, so the pairs must be judged again.
    m_Impl->Refilter();
}

void PxRigidBody::setMass(PxReal mass)
{
    // The negated comparison refuses NaN as well as negative values. Zero is accepted, and makes
    // the body immovable in Bullet.
    if (!(mass >= 0) || !std::isfinite(mass))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setMass: invalid float.");
        return;
    }
    m_Mass = mass;
    m_Impl->UpdateMassProperties();
}

// A zero component is allowed: Bullet turns it into a zero inverse, so torque cannot turn the body
// about that axis.
void PxRigidBody::setMassSpaceInertiaTensor(const PxVec3& inertia)
{
    if (!(inertia.x >= 0 && inertia.y >= 0 && inertia.z >= 0))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxRigidBody::setMassSpaceInertiaTensor: components must be "
                                                     "non-negative");
        return;
    }
    m_Inertia = inertia;
    m_Impl->UpdateMassProperties();
}

// The body is used unchecked here and below: PxActor's constructor makes one for the dynamic type,
// which is the type PxRigidDynamic passes.
PxVec3 PxRigidBody::getLinearVelocity() const
{
    return FromBullet(m_Impl->body->getLinearVelocity());
}

void PxRigidBody::setLinearVelocity(const PxVec3& v, bool autowake)
{
    m_Impl->body->setLinearVelocity(ToBullet(v));
    if (autowake)
        m_Impl->body->activate(true);
}

PxVec3 PxRigidBody::getAngularVelocity() const
{
    return FromBullet(m_Impl->body->getAngularVelocity());
}

void PxRigidBody::setAngularVelocity(const PxVec3& v, bool autowake)
{
    m_Impl->body->setAngularVelocity(ToBullet(v));
    if (autowake)
        m_Impl->body->activate(true);
}

// For a vector of 10, a mass of 2 and a step of 0.02, the speed changes by 0.1 as force, 5 as
// impulse, 10 as velocity change and 0.2 as acceleration. Force and acceleration act over the next
// step, the other two at once.
void PxRigidBody::addForce(const PxVec3& force, PxForceMode::Enum mode, bool autowake)
{
    btRigidBody* body = m_Impl->body;
    if (m_BodyFlags & PxRigidBodyFlag::eKINEMATIC)
        return;
    const btVector3 f = ToBullet(force);
    switch (mode)
    {
    case PxForceMode::eFORCE:
        body->applyCentralForce(f);
        break;
    case PxForceMode::eIMPULSE:
        body->applyCentralImpulse(f);
        break;
    case PxForceMode::eVELOCITY_CHANGE:
        body->setLinearVelocity(body->getLinearVelocity() + f);
        break;
    case PxForceMode::eACCELERATION:
        // Multiplied by the mass because Bullet divides by it again, which leaves the given
        // acceleration.
        body->applyCentralForce(f * m_Mass);
        break;
    }
    if (autowake)
        body->activate(true);
}

// The rotational counterpart of addForce, with kinematic bodies ignored in the same way. Whatever
// speed results is capped by PrepareStep at the next simulate.
void PxRigidBody::addTorque(const PxVec3& torque, PxForceMode::Enum mode, bool autowake)
{
    btRigidBody* body = m_Impl->body;
    if (m_BodyFlags & PxRigidBodyFlag::eKINEMATIC)
        return;
    const btVector3 t = ToBullet(torque);
    switch (mode)
    {
    case PxForceMode::eFORCE:
        body->applyTorque(t);
        break;
    case PxForceMode::eIMPULSE:
        body->applyTorqueImpulse(t);
        break;
    case PxForceMode::eVELOCITY_CHANGE:
        body->setAngularVelocity(body->getAngularVelocity() + t);
        break;
    case PxForceMode::eACCELERATION:
        // Torque = I alpha, about the principal axes.
        body->applyTorque(body->getInvInertiaTensorWorld().inverse() * t);
        break;
    }
    if (autowake)
        body->activate(true);
}

void PxRigidDynamic::setKinematicTarget(const PxTransform& target)
{
    if ((m_BodyFlags & PxRigidBodyFlag::eKINEMATIC) == 0 || getScene() == nullptr)
    {
        ReportError(PxErrorCode::eINVALID_OPERATION,
                    "PxRigidDynamic::setKinematicTarget: Body must be kinematic and in a scene!");
        return;
    }
    // Only stored: the body moves when PrepareStep runs in the next simulate. Of several targets
    // set before one step, the last counts.
    m_KinematicTarget = target;
    m_HasKinematicTarget = true;
    m_Impl->body->activate(true);
}

// True only from setKinematicTarget until the next simulate, which uses the target up.
bool PxRigidDynamic::getKinematicTarget(PxTransform& target) const
{
    if (!m_HasKinematicTarget)
        return false;
    target = m_KinematicTarget;
    return true;
}

void PxRigidDynamic::PrepareStep(PxReal dt)
{
    btRigidBody* body = m_Impl->body;
    if (m_BodyFlags & PxRigidBodyFlag::eKINEMATIC)
    {
        if (m_HasKinematicTarget)
        {
            // The old pose goes into the interpolation transform before the target replaces the
            // world transform. Bullet derives a kinematic body's velocity from the difference, so
            // bodies it touches are pushed: a move of 1 in a step of 0.1 counts as a speed of 10.
            body->setInterpolationWorldTransform(body->getWorldTransform());
            body->setWorldTransform(ToBullet(m_KinematicTarget));
            // A target serves one step. Without a new one the two poses are equal in the next step
            // and the body stands still.
            m_HasKinematicTarget = false;
        }
        return;
    }
    if (!body->isActive())
        return;
    // Dividing by 1 + dt * damping keeps the factor between 0 and 1 for any step length, so
    // damping cannot reverse the motion. With damping 0.5 and a step of 0.02 the speed is
    // multiplied by about 0.99.
    body->setLinearVelocity(body->getLinearVelocity() * (1.0f / (1.0f + dt * m_LinearDamping)));
    btVector3 angular = body->getAngularVelocity() * (1.0f / (1.0f + dt * m_AngularDamping));
    const btScalar speed = angular.length();
    // The whole vector is scaled, which keeps the axis: a speed of 14 under a limit of 7 is
    // halved. The second test keeps the division away from zero.
    if (speed > m_MaxAngularVelocity && speed > 0)
        angular *= m_MaxAngularVelocity / speed;
    body->setAngularVelocity(angular);
}

namespace
{
// What one shape adds to its body. Volume serves as the weight between shapes, since one density
// is assumed for all of them.
struct PxShapeMass
{
    PxReal volume = 0;
    PxVec3 center;
    PxVec3 inertia; // per unit mass, about the shape centre, in actor axes
};

// The sphere is exact. A capsule has its exact volume but the inertia of the box around it, and a
// mesh is weighed as its bounding box.
PxShapeMass ShapeMassOf(const PxShape& shape)
{
    PxShapeMass m;
    const PxTransform pose = shape.getLocalPose();
    m.center = pose.p;
    PxVec3 extents; // box half extents standing for the shape
    PxBoxGeometry box;
    PxSphereGeometry sphere;
    PxCapsuleGeometry capsule;
    if (shape.getSphereGeometry(sphere))
    {
        const PxReal r = sphere.radius;
        m.volume = 4.0f / 3.0f * 3.14159265f * r * r * r;
        // Two fifths of the radius squared, per unit mass. It is equal about all axes, so the
        // shape's rotation does not matter and the method can return here.
        const PxReal i = 0.4f * r * r;
        m.inertia = PxVec3(i, i, i);
        return m;
    }
    if (shape.getCapsuleGeometry(capsule))
    {
        const PxReal r = capsule.radius, h = capsule.halfHeight;
        // A cylinder of length 2h plus two half spheres. For r = 1 and h = 1 that is about 10.47.
        m.volume = 3.14159265f * r * r * (2 * h + 4.0f / 3.0f * r);
        extents = PxVec3(h + r, r, r);
    }
    else if (shape.getBoxGeometry(box))
    {
        extents = box.halfExtents;
        m.volume = 8 * extents.x * extents.y * extents.z;
    }
    else
    {
        // Measured at the identity pose so that the extents lie along the shape's own axes; the
        // local rotation is applied further down.
        const PxBounds3 b = PxGeometryQuery::getWorldBounds(shape.getGeometry().any(), PxTransform(), 1.0f);
        extents = (b.maximum - b.minimum) * 0.5f;
        m.volume = 8 * extents.x * extents.y * extents.z;
    }
    // Box inertia about the shape axes, turned to actor axes on the diagonal.
    const PxVec3 local((extents.y * extents.y + extents.z * extents.z) / 3.0f,
                       (extents.x * extents.x + extents.z * extents.z) / 3.0f,
                       (extents.x * extents.x + extents.y * extents.y) / 3.0f);
    const PxVec3 axes[3] = {PxVec3(1, 0, 0), PxVec3(0, 1, 0), PxVec3(0, 0, 1)};
    const PxReal values[3] = {local.x, local.y, local.z};
    PxReal out[3] = {0, 0, 0};
    // Each shape axis spreads its value over the actor axes by the squares of its components. Half
    // extents 1, 2, 3 give 4.33, 3.33, 1.67; turned a quarter about z, the first two change
    // places. Off-diagonal terms are dropped.
    for (int a = 0; a < 3; ++a)
    {
        const PxVec3 axis = pose.q.rotate(axes[a]);
        out[0] += values[a] * axis.x * axis.x;
        out[1] += values[a] * axis.y * axis.y;
        out[2] += values[a] * axis.z * axis.z;
    }
    m.inertia = PxVec3(out[0], out[1], out[2]);
    return m;
}

// Shared by both entry points: the value is a density or a total mass, as byDensity says. The
// first pass sums volumes and centres, the second moves each part's inertia to the common centre.
bool ApplyShapeMass(PxRigidBody& body, bool byDensity, PxReal value, const PxVec3* massLocalPose, bool includeNonSim)
{
    std::vector<PxShape*> shapes(body.getNbShapes());
    if (!shapes.empty())
        body.getShapes(shapes.data(), static_cast<PxU32>(shapes.size()));
    std::vector<PxShapeMass> parts;
    PxReal volume = 0;
    PxVec3 center;
    for (PxShape* shape : shapes)
    {
        const bool simulates = (shape->getFlags() & PxShapeFlag::eSIMULATION_SHAPE) != 0;
        if (!simulates && !includeNonSim)
            continue;
        parts.push_back(ShapeMassOf(*shape));
        volume += parts.back().volume;
        center = center + parts.back().center * parts.back().volume;
    }
    // Tested before the body is written to, so a refused value leaves it unchanged.
    if (!(value > 0) || !std::isfinite(value))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxRigidBodyExt: mass and density must be positive.");
        return false;
    }
    const PxReal mass = byDensity ? value * volume : value;
    if (parts.empty() || !(volume > 0))
    {
        // Nothing to weigh: a unit point at the actor origin.
        if (!byDensity)
            body.setMass(mass);
        // With nothing to weigh, the two callers differ: a given mass is set and counts as
        // success, while a density yields no mass, so the old one stays and the result is false.
        body.setMassSpaceInertiaTensor(PxVec3(1, 1, 1));
        body.setCMassLocalPose(PxTransform(massLocalPose != nullptr ? *massLocalPose : PxVec3()));
        return byDensity ? false : true;
    }
    // A given centre replaces the computed one. Otherwise it is the volume-weighted mean: equal
    // volumes at x = 0 and x = 2 give x = 1.
    center = massLocalPose != nullptr ? *massLocalPose : center * (1.0f / volume);
    PxVec3 inertia;
    for (const PxShapeMass& part : parts)
    {
        // The mass is split by volume. In the line below, the squared distances move a part's
        // inertia to the common centre: a mass of 4 in two equal parts, each 1 away along x, adds
        // 2 per part about y and z and nothing about x.
        const PxReal share = mass * part.volume / volume;
        const PxVec3 d = part.center - center;
        inertia = inertia + PxVec3(part.inertia.x + d.y * d.y + d.z * d.z, part.inertia.y + d.x * d.x + d.z * d.z,
                                   part.inertia.z + d.x * d.x + d.y * d.y) *
                                share;
    }
    body.setMass(mass);
    body.setMassSpaceInertiaTensor(inertia);
    body.setCMassLocalPose(PxTransform(center));
    return true;
}
} // namespace

// The mass follows from the shapes: a density of 10 and two boxes with half extents of 0.5, each
// of volume 1, give 20.
bool PxRigidBodyExt::updateMassAndInertia(PxRigidBody& body, PxReal density, const PxVec3* massLocalPose,
                                          bool includeNonSimShapes)
{
    return ApplyShapeMass(body, true, density, massLocalPose, includeNonSimShapes);
}

bool PxRigidBodyExt::setMassAndUpdateInertia(PxRigidBody& body, PxReal mass, const PxVec3* massLocalPose,
                                             bool includeNonSimShapes)
{
    return ApplyShapeMass(body, false, mass, massLocalPose, includeNonSimShapes);
}

// A force at a point equals the same force at the centre of mass plus a torque of offset cross
// force. A force of 10 along y, 2 away along x, gives a torque of 20 about z.
void PxRigidBodyExt::addForceAtPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos, PxForceMode::Enum mode,
                                   bool wakeup)
{
    const PxVec3 center = body.getGlobalPose().transform(body.getCMassLocalPose().p);
    body.addForce(force, mode, wakeup);
    body.addTorque((pos - center).cross(force), mode, wakeup);
}

void PxRigidBodyExt::addLocalForceAtLocalPos(PxRigidBody& body, const PxVec3& force, const PxVec3& pos,
                                             PxForceMode::Enum mode, bool wakeup)
{
    const PxTransform pose = body.getGlobalPose();
    // The force is a direction and is only rotated; the point is also moved by the actor's
    // position.
    addForceAtPos(body, pose.q.rotate(force), pose.transform(pos), mode, wakeup);
}

// Adds the turning part to the linear velocity: turning at 1 about z, a point 2 away along x gains
// 2 along y.
PxVec3 PxRigidBodyExt::getVelocityAtPos(const PxRigidBody& body, const PxVec3& pos)
{
    const PxVec3 center = body.getGlobalPose().transform(body.getCMassLocalPose().p);
    return body.getLinearVelocity() + body.getAngularVelocity().cross(pos - center);
}

PxRigidDynamic::PxRigidDynamic(PxPhysics& physics, const PxTransform& pose)
    : PxRigidBody(physics, PxConcreteType::eRIGID_DYNAMIC, pose)
{
}

void PxRigidDynamic::wakeUp()
{
    m_Impl->body->activate(true);
}

// The velocities are cleared as well, so that the body does not carry on with its old motion when
// something wakes it.
void PxRigidDynamic::putToSleep()
{
    m_Impl->body->setLinearVelocity(btVector3(0, 0, 0));
    m_Impl->body->setAngularVelocity(btVector3(0, 0, 0));
    m_Impl->body->setActivationState(ISLAND_SLEEPING);
}

// A body that is only a candidate for sleep has another Bullet state and still counts as awake.
bool PxRigidDynamic::isSleeping() const
{
    return m_Impl->body->getActivationState() == ISLAND_SLEEPING;
}

void PxRigidDynamic::setSleepThreshold(PxReal threshold)
{
    m_SleepThreshold = threshold;
    // The kit's threshold is kinetic energy per unit mass; Bullet compares
    // speeds: v = sqrt(2 e).
    const btScalar speed = btSqrt(2.0f * std::max(threshold, 0.0f));
    // A threshold of 0.005 gives a speed of 0.1, the value the constructor sets. The same number
    // serves for linear and angular speed, and a negative threshold acts as zero.
    m_Impl->body->setSleepingThresholds(speed, speed);
}

void PxRigidDynamic::setSolverIterationCounts(PxU32 positionIters, PxU32 velocityIters)
{
    // Both counts are kept within 1 to 255. Bullet has no separate velocity iterations, so
    // simulate adds the two.
    m_PositionIterations = std::clamp<PxU32>(positionIters, 1, 255);
    m_VelocityIterations = std::clamp<PxU32>(velocityIters, 1, 255);
}

void PxRigidDynamic::getSolverIterationCounts(PxU32& positionIters, PxU32& velocityIters) const
{
    positionIters = m_PositionIterations;
    velocityIters = m_VelocityIterations;
}

// ---- scenes

PxScene::PxScene(PxPhysics& physics, const PxSceneDesc& desc)
    : m_Physics(&physics), m_Impl(new PxSceneImpl(desc.filterShader)), m_TaskManager(desc.cpuDispatcher),
      m_EventCallback(desc.simulationEventCallback), m_BounceThreshold(desc.bounceThresholdVelocity),
      m_Flags(desc.flags)
{
    m_Impl->world.setGravity(ToBullet(desc.gravity));
    // This writes Bullet's global, so the value of the scene created last holds for every scene.
    gDeactivationTime = desc.wakeCounterResetValue;
}

// The Bullet world goes here, while the objects in it belong to their actors. They must be out of
// it before, which release sees to.
PxScene::~PxScene()
{
    delete m_Impl;
}

void PxScene::addActor(PxActor& actor)
{
    if (actor.m_Impl->scene != nullptr)
    {
        ReportError(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: actor already belongs to a scene");
        return;
    }
    actor.m_Impl->scene = this;
    m_Actors.push_back(&actor);
    // Raised before the object enters the world, because adding it can offer pairs at once and
    // they are measured against this bound.
    m_Impl->filter.SetPairBound(PairBoundFor(m_Actors.size()));
    if (btRigidBody* body = actor.m_Impl->body)
    {
        m_Impl->world.addRigidBody(body);
        // Adding a body can hand it the world's gravity, so a body with gravity disabled is set to
        // zero afterwards.
        if (actor.getActorFlags() & PxActorFlag::eDISABLE_GRAVITY)
            body->setGravity(btVector3(0, 0, 0));
    }
    else
        m_Impl->world.addCollisionObject(actor.m_Impl->object.get());
}

void PxScene::removeActor(PxActor& actor, bool wakeOnLostTouch)
{
    if (actor.m_Impl->scene != this)
        return;
    // Joints are detached while the body is still in the world, before anything they refer to
    // leaves it.
    DetachJointsOf(actor, false);
    m_Impl->ForgetPendingRefilter(*actor.m_Impl);
    // The actors it touched are its pairs' partners: those wake, not the whole
    // scene, so removing many actors stays in proportion to their count.
    std::vector<btRigidBody*> touched;
    // The partners must be gathered now: removing the object from the world takes its pair records
    // away.
    if (wakeOnLostTouch)
        m_Impl->filter.ForEachPartner(actor.m_Impl->object.get(),
                                      [&](const btCollisionObject* partner)
                                      {
                                          PxActorImpl* other = ActorOf(partner);
                                          if (other != nullptr && other->body != nullptr)
                                              touched.push_back(other->body);
                                      });
    // Taking the object out drops its pairs, and the filter's records with
    // them.
    if (btRigidBody* body = actor.m_Impl->body)
        m_Impl->world.removeRigidBody(body);
    else
        m_Impl->world.removeCollisionObject(actor.m_Impl->object.get());
    m_Actors.erase(std::remove(m_Actors.begin(), m_Actors.end(), &actor), m_Actors.end());
    // Fewer actors lower the bound. Pairs already held stay even if they exceed it; only new ones
    // are refused.
    m_Impl->filter.SetPairBound(PairBoundFor(m_Actors.size()));
    actor.m_Impl->scene = nullptr;
    for (btRigidBody* body : touched)
        body->activate(true);
}

// Cloths are not part of the Bullet world: the scene only lists them and steps them itself after
// the rigid bodies. It does not own them.
void PxScene::addActor(PxCloth& cloth)
{
    if (cloth.m_Scene != nullptr)
    {
        ReportError(PxErrorCode::eINVALID_OPERATION, "PxScene::addActor: actor already belongs to a scene");
        return;
    }
    cloth.m_Scene = this;
    m_Cloths.push_back(&cloth);
}

// A cloth has no broad-phase partners, so the wake argument is ignored.
void PxScene::removeActor(PxCloth& cloth, bool)
{
    if (cloth.m_Scene != this)
        return;
    m_Cloths.erase(std::remove(m_Cloths.begin(), m_Cloths.end(), &cloth), m_Cloths.end());
    cloth.m_Scene = nullptr;
}

PxU32 PxScene::getCloths(PxCloth** buffer, PxU32 size, PxU32 start) const
{
    PxU32 written = 0;
    for (PxU32 i = start; i < m_Cloths.size() && written < size; ++i)
        buffer[written++] = m_Cloths[i];
    return written;
}

namespace
{
// Anything that is not a dynamic rigid body is counted as static.
bool ActorMatches(const PxActor& actor, PxU32 typeFlags)
{
    const PxU32 type = actor.getConcreteType() == PxConcreteType::eRIGID_DYNAMIC ? PxActorTypeFlag::eRIGID_DYNAMIC
                                                                                 : PxActorTypeFlag::eRIGID_STATIC;
    return (type & typeFlags) != 0;
}
} // namespace

PxU32 PxScene::getNbActors(PxU32 typeFlags) const
{
    return static_cast<PxU32>(
        std::count_if(m_Actors.begin(), m_Actors.end(), [&](const PxActor* a) { return ActorMatches(*a, typeFlags); }));
}

// The start counts matching actors, not places in the list. For static, dynamic, static, dynamic
// and a filter for dynamic, a start of 1 gives the last one only.
PxU32 PxScene::getActors(PxU32 typeFlags, PxActor** buffer, PxU32 size, PxU32 start) const
{
    PxU32 index = 0, written = 0;
    for (PxActor* actor : m_Actors)
    {
        if (!ActorMatches(*actor, typeFlags))
            continue;
        if (index++ >= start && written < size)
            buffer[written++] = actor;
    }
    return written;
}

void PxScene::setGravity(const PxVec3& gravity)
{
    m_Impl->world.setGravity(ToBullet(gravity));
    // Gravity is kept per body, and Bullet's world call passes over sleeping bodies; this loop
    // reaches them too, so they fall the new way once woken.
    for (PxActor* actor : m_Actors)
        if (btRigidBody* body = actor->m_Impl->body)
            if (!(actor->getActorFlags() & PxActorFlag::eDISABLE_GRAVITY))
                body->setGravity(ToBullet(gravity));
}

PxVec3 PxScene::getGravity() const
{
    return FromBullet(m_Impl->world.getGravity());
}

void PxScene::simulate(PxReal elapsedTime, PxBaseTask* completionTask, void*, PxU32, bool)
{
    // The negation also refuses NaN. The call ends before the completion task is touched.
    if (!(elapsedTime > 0))
    {
        ReportError(PxErrorCode::eINVALID_PARAMETER, "PxScene::simulate: The elapsed time must be positive!");
        return;
    }
    // Only a light CPU task can hold back its end for others. With any other kind, or null, the
    // cloths run on this thread and no task is signalled.
    PxLightCpuTask* completion = dynamic_cast<PxLightCpuTask*>(completionTask);
    // Held until the end of this method, so that the completion task cannot run before all cloth
    // tasks are tied to it.
    if (completion != nullptr)
        completion->addReference();
    // One solver count for the world: the highest any awake body asks for.
    PxU32 iterations = 4;
    for (PxActor* actor : m_Actors)
        if (actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC && actor->m_Impl->body->isActive())
        {
            PxU32 position = 0, velocity = 0;
            static_cast<PxRigidDynamic*>(actor)->getSolverIterationCounts(position, velocity);
            // Bodies asking for 4 + 1 and 8 + 2 give 10 for all. The least is 4, and the line
            // after the loop caps the sum at 255.
            iterations = std::max(iterations, position + velocity);
        }
    m_Impl->world.getSolverInfo().m_numIterations = static_cast<int>(std::min<PxU32>(iterations, 255));
    for (PxActor* actor : m_Actors)
        if (actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC)
            static_cast<PxRigidDynamic*>(actor)->PrepareStep(elapsedTime);
    // After PrepareStep, so that re-added objects enter the broad phase at their kinematic
    // targets, and before the step, which needs their pairs.
    m_Impl->ApplyPendingRefilters();
    PrepareJointsForStep(*this, elapsedTime);
    // The callback is a Bullet global, so the former one is put back after the step for any other
    // user of Bullet in the process.
    ContactAddedCallback previous = gContactAddedCallback;
    gContactAddedCallback = &CombineMaterials;
    // Zero substeps makes Bullet take one step of exactly the elapsed time, with no remainder
    // carried over to the next call.
    m_Impl->world.stepSimulation(elapsedTime, 0, elapsedTime);
    gContactAddedCallback = previous;
    // The broad phase drops a moving body whose swept bounds grow past a
    // million units in one step (a speed of millions of units a second):
    // it stops where it is, which is said once per body.
    for (PxActor* actor : m_Actors)
        if (actor->getConcreteType() == PxConcreteType::eRIGID_DYNAMIC &&
            actor->m_Impl->body->getActivationState() == DISABLE_SIMULATION)
        {
            PxRigidDynamic& dynamic = *static_cast<PxRigidDynamic*>(actor);
            if (dynamic.m_ToldOutOfBroadPhase)
                continue;
            // Kept on the body, so that the state, which lasts, is not reported again at each
            // step.
            dynamic.m_ToldOutOfBroadPhase = true;
            ReportError(PxErrorCode::eINVALID_OPERATION,
                        "PxScene::simulate: a dynamic body moved or grew past a million units in one step; the "
                        "broad phase takes it out of the simulation and it stays where it is");
        }
    // Pairs refused for the scene's bound (in this step or when actors were
    // added) are said once for each stretch of steps that refuses.
    const bool refused = m_Impl->filter.TakeRefusedPairs() > 0;
    // Refusals in steps 5, 6, 7 and 9 are reported at 5 and 9, because refusingPairs remembers how
    // the previous step went.
    if (refused && !m_Impl->refusingPairs)
        ReportError(PxErrorCode::eINVALID_OPERATION,
                    "PxScene::simulate: the bodies overlap in more pairs than the scene holds (32 for each actor, at "
                    "least 16384 in all); the pairs past that are not simulated until others end");
    m_Impl->refusingPairs = refused;
    CollectBrokenJoints(*this);
    // These collectors only fill lists and call nobody, so user code cannot change actors while
    // the lists over them are being walked. The callbacks wait for fetchResults.
    m_Impl->CollectSleepChanges(m_Actors);
    m_Impl->CollectTriggerReports(m_Actors);
    m_Impl->CollectContactReports(m_Actors);
    // The cloths are independent of each other: with a completion task to
    // tell the end they are split into as many tasks as the dispatcher has
    // workers, which end before the completion task does.
    const PxVec3 gravity = getGravity();
    PxCpuDispatcher* dispatcher = m_TaskManager.getCpuDispatcher();
    // Without a completion task nothing could tell the caller when the tasks end, so the worker
    // count is taken as zero and the cloths run here.
    const size_t workers = completion != nullptr && dispatcher != nullptr ? dispatcher->getWorkerCount() : 0;
    const size_t slices = std::min(workers, m_Cloths.size());
    if (slices <= 1)
    {
        for (PxCloth* cloth : m_Cloths)
            cloth->simulate(elapsedTime, gravity);
    }
    else
    {
        // The tasks are kept between steps and filled in anew each time, so the previous step's
        // tasks must have ended before simulate is called again.
        while (m_Impl->clothTasks.size() < slices)
            m_Impl->clothTasks.push_back(std::make_unique<PxSceneImpl::ClothSliceTask>());
        for (size_t i = 0; i < slices; ++i)
        {
            PxSceneImpl::ClothSliceTask& task = *m_Impl->clothTasks[i];
            // The tasks read the scene's own list, so no cloth may be added or removed until they
            // have ended.
            task.cloths = &m_Cloths;
            // Begin and end come from the same formula, so the ranges meet without gap or overlap:
            // ten cloths in four slices give 0 to 2, 2 to 5, 5 to 7 and 7 to 10, the end excluded.
            task.begin = m_Cloths.size() * i / slices;
            task.end = m_Cloths.size() * (i + 1) / slices;
            task.dt = elapsedTime;
            task.gravity = gravity;
            task.setContinuation(m_TaskManager, completion);
        }
        // Dropping its reference lets a task go to the dispatcher, so this waits until every slice
        // is filled in.
        for (size_t i = 0; i < slices; ++i)
            m_Impl->clothTasks[i]->removeReference();
    }
    // Drops the reference taken at the start. The completion task runs once the cloth tasks have
    // dropped theirs too, or at once if there are none.
    if (completion != nullptr)
        completion->removeReference();
}

void PxSceneImpl::ClothSliceTask::run()
{
    // Touches only its own range of cloths, since other slices may run at the same moment on other
    // workers.
    for (size_t i = begin; i < end; ++i)
        (*cloths)[i]->simulate(dt, gravity);
}

// The rigid step has already run inside simulate, so the blocking argument has no effect and the
// result is true. What remains is to deliver the reports: triggers, wakes, sleeps, broken joints,
// then contacts.
bool PxScene::fetchResults(bool, PxU32* errorState)
{
    if (errorState != nullptr)
        *errorState = 0;
    std::vector<PxTriggerPair> reports;
    // Each list is swapped out before its callback, so a callback that leads to new reports does
    // not alter the list being read. Without a callback the reports are discarded.
    reports.swap(m_Impl->pendingTriggerReports);
    if (m_EventCallback != nullptr && !reports.empty())
        m_EventCallback->onTrigger(reports.data(), static_cast<PxU32>(reports.size()));
    std::vector<PxActor*> wakes, sleeps;
    wakes.swap(m_Impl->pendingWakes);
    sleeps.swap(m_Impl->pendingSleeps);
    if (m_EventCallback != nullptr && !wakes.empty())
        m_EventCallback->onWake(wakes.data(), static_cast<PxU32>(wakes.size()));
    if (m_EventCallback != nullptr && !sleeps.empty())
        m_EventCallback->onSleep(sleeps.data(), static_cast<PxU32>(sleeps.size()));
    std::vector<PxConstraintInfo> breaks;
    breaks.swap(m_Impl->pendingBreaks);
    if (m_EventCallback != nullptr && !breaks.empty())
        m_EventCallback->onConstraintBreak(breaks.data(), static_cast<PxU32>(breaks.size()));
    std::vector<PxSceneImpl::ContactReport> contacts;
    contacts.swap(m_Impl->pendingContactReports);
    if (m_EventCallback != nullptr)
        for (PxSceneImpl::ContactReport& report : contacts)
        {
            // The points belong to the report, and the pointer is set just before the call. It is
            // good only during the callback.
            report.pair.points = report.points.data();
            m_EventCallback->onContact(report.header, &report.pair, 1);
        }
    return true;
}

namespace
{
bool IsTriggerShapeOf(const PxShape& shape)
{
    return (shape.getFlags() & PxShapeFlag::eTRIGGER_SHAPE) != 0;
}

PxTransform WorldPoseOf(const PxShape& shape)
{
    return shape.getActor().getGlobalPose() * shape.getLocalPose();
}

// Whether the shape still belongs to a live actor of the scene.
bool ShapeLives(const std::unordered_set<const PxActor*>& live, PxRigidActor* actor, PxShape* shape)
{
    // The stored pointers may be those of deleted objects. The actor is used only after its
    // address is found among the live ones, and the shape is only compared, not read.
    if (live.count(actor) == 0)
        return false;
    std::vector<PxShape*> shapes(actor->getNbShapes());
    if (!shapes.empty())
        actor->getShapes(shapes.data(), static_cast<PxU32>(shapes.size()));
    return std::find(shapes.begin(), shapes.end(), shape) != shapes.end();
}
} // namespace

void PxSceneImpl::CollectSleepChanges(const std::vector<PxActor*>& actors)
{
    for (PxActor* actor : actors)
    {
        PxActorImpl& impl = *actor->m_Impl;
        // With notifications off, the remembered state stays as it was, so turning them on later
        // reports the difference at the next step.
        if (impl.body == nullptr || (actor->getActorFlags() & PxActorFlag::eSEND_SLEEP_NOTIFIES) == 0)
            continue;
        const bool asleep = impl.body->getActivationState() == ISLAND_SLEEPING;
        // Only a change against the last reported state is queued, so a body that stays asleep is
        // told once.
        if (asleep == impl.reportedAsleep)
            continue;
        impl.reportedAsleep = asleep;
        (asleep ? pendingSleeps : pendingWakes).push_back(actor);
    }
}

// The pair hash with its bits mixed: pointers' low bits are all zero.
UInt64 TouchTraits::Hash(const TouchShapePair& pair)
{
    std::uint64_t h = TouchShapePairHash()(pair);
    h ^= h >> 29;
    h *= 0x9E3779B97F4A7C15ull;
    h ^= h >> 32;
    return static_cast<size_t>(h);
}

void PxSceneImpl::ClearTouchIndex()
{
    touchTable.Clear(
        [](TouchSlots& slots)
        {
            // An entry counts only if its stamp equals the table's, so raising the stamp empties
            // the table without touching the entries.
            if (++slots.stamp != 0)
                return;
            // The stamp has wrapped to 0, and old entries could match again after a new round. All
            // are wiped, and counting restarts at 1 so that 0 keeps meaning empty.
            for (TouchEntry& entry : slots.entries)
                entry.stamp = 0;
            slots.stamp = 1;
        });
}

// The pointer is good only until the next AddTouch, which may grow the table and move its entries.
size_t* PxSceneImpl::FindTouch(const ShapePair& pair)
{
    const size_t at = touchTable.Find(pair);
    return at == touchTable.Capacity() ? nullptr : &touchTable.Slots().entries[at].slot;
}

void PxSceneImpl::AddTouch(const ShapePair& pair, size_t slot)
{
    // Room is made before inserting, and the pair must not be in the table yet, so callers look it
    // up first.
    touchTable.MakeRoomForOne();
    touchTable.InsertAbsent(TouchTraits::Hash(pair),
                            [&](TouchSlots& slots, size_t at) {
                                slots.entries[at] = {pair, slot, slots.stamp};
                            });
}

void PxSceneImpl::CollectContactReports(const std::vector<PxActor*>& actors)
{
    // Touching shape pairs from the manifolds: a compound's child index names
    // the shape; points closer than the breaking distance count as contacts.
    // Pairs whose shader asked for no touch report are not kept: nothing of
    // theirs is ever reported.
    constexpr size_t kSilent = static_cast<size_t>(-1);
    // The touches of this step. The index maps a shape pair to its place in this list, or to
    // kSilent if it is not to be reported.
    std::vector<ContactTouch> now;
    ClearTouchIndex();
    for (int m = 0; m < dispatcher.getNumManifolds(); ++m)
    {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
        if (manifold->getNumContacts() == 0)
            continue;
        PxActorImpl* a = ActorOf(manifold->getBody0());
        PxActorImpl* b = ActorOf(manifold->getBody1());
        if (a == nullptr || b == nullptr)
            continue;
        for (int c = 0; c < manifold->getNumContacts(); ++c)
        {
            const btManifoldPoint& point = manifold->getContactPoint(c);
            // The distance is negative when shapes overlap, so this lets through overlaps and gaps
            // of up to 0.01. The index tests guard the shape lookups that follow.
            if (point.getDistance() > 0.01f || point.m_index0 < 0 || point.m_index1 < 0 ||
                point.m_index0 >= static_cast<int>(a->shapes.size()) ||
                point.m_index1 >= static_cast<int>(b->shapes.size()))
                continue;
            PxShape* s0 = a->shapes[point.m_index0];
            PxShape* s1 = b->shapes[point.m_index1];
            size_t* found = FindTouch(ShapePair(s0, s1));
            if (found == nullptr)
            {
                size_t slot = kSilent;
                // Trigger pairs have reports of their own. They are still entered as silent, like
                // pairs without a touch flag, so that the shader runs at most once per pair here
                // however many points it has.
                if (!IsTriggerShapeOf(*s0) && !IsTriggerShapeOf(*s1))
                {
                    PxPairFlags pairFlags = 0;
                    const PxFilterFlags result =
                        shader(AttributesOf(*a, *s0), s0->getSimulationFilterData(), AttributesOf(*b, *s1),
                               s1->getSimulationFilterData(), pairFlags, nullptr, 0);
                    const PxPairFlags touches = PxPairFlag::eNOTIFY_TOUCH_FOUND | PxPairFlag::eNOTIFY_TOUCH_PERSISTS |
                                                PxPairFlag::eNOTIFY_TOUCH_LOST;
                    if ((result & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) == 0 && (pairFlags & touches))
                    {
                        now.push_back({{s0, s1}, {&s0->getActor(), &s1->getActor()}, pairFlags, {}});
                        // A place, not a pointer, because the list may move as it grows.
                        slot = now.size() - 1;
                    }
                }
                AddTouch(ShapePair(s0, s1), slot);
                // Looked up again because AddTouch may have moved the entries.
                found = FindTouch(ShapePair(s0, s1));
            }
            const size_t slot = *found;
            if (slot == kSilent || !(now[slot].requested & PxPairFlag::eNOTIFY_CONTACT_POINTS))
                continue;
            PxContactPairPoint contact;
            const btVector3 position = point.getPositionWorldOnB();
            const btVector3 normal = point.m_normalWorldOnB;
            contact.position = PxVec3(position.x(), position.y(), position.z());
            contact.normal = PxVec3(normal.x(), normal.y(), normal.z());
            contact.separation = point.getDistance();
            // Bullet gives the impulse as a number along the normal; the report carries it as a
            // vector.
            contact.impulse = contact.normal * point.getAppliedImpulse();
            now[slot].points.push_back(contact);
        }
    }
    if (now.empty() && contactTouches.empty())
        return;
    const std::unordered_set<const PxActor*> live(actors.begin(), actors.end());
    // Turns a touch into a queued report. For a lost touch either side may already be deleted, so
    // an actor is named only if it and its shape still live; otherwise the removed flags are set.
    auto report = [&](const ContactTouch& touch, PxU16 events, bool withPoints)
    {
        ContactReport out;
        for (int i = 0; i < 2; ++i)
        {
            if (ShapeLives(live, touch.actors[i], touch.shapes[i]))
                out.header.actors[i] = touch.actors[i];
            else
            {
                out.header.flags |=
                    i == 0 ? PxContactPairHeaderFlag::eREMOVED_ACTOR_0 : PxContactPairHeaderFlag::eREMOVED_ACTOR_1;
                out.pair.flags |= i == 0 ? PxContactPairFlag::eREMOVED_SHAPE_0 : PxContactPairFlag::eREMOVED_SHAPE_1;
            }
            // Passed on even for a removed shape: the address tells which one it was and must then
            // not be read.
            out.pair.shapes[i] = touch.shapes[i];
        }
        out.pair.events = events;
        if (withPoints && (touch.requested & PxPairFlag::eNOTIFY_CONTACT_POINTS))
        {
            out.points = touch.points;
            out.pair.contactCount = static_cast<PxU16>(out.points.size());
            out.pair.flags |= PxContactPairFlag::eINTERNAL_HAS_IMPULSES;
        }
        pendingContactReports.push_back(std::move(out));
    };
    auto touchingNow = [&](const ContactTouch& touch)
    {
        const size_t* found = FindTouch(ShapePair(touch.shapes[0], touch.shapes[1]));
        return found != nullptr && *found != kSilent;
    };
    // Lost touches are queued before found and lasting ones. A pair touching in steps 1 and 2 and
    // apart in step 3 gives found, persists, lost, each only if the shader asked for it. The lost
    // report carries no points.
    std::unordered_set<ShapePair, ShapePairHash> before;
    for (const ContactTouch& touch : contactTouches)
    {
        before.insert(ShapePair(touch.shapes[0], touch.shapes[1]));
        // The flags are those of the last step in which the pair touched, since the shader is not
        // asked about a pair that is apart.
        if (!touchingNow(touch) && (touch.requested & PxPairFlag::eNOTIFY_TOUCH_LOST))
            report(touch, PxPairFlag::eNOTIFY_TOUCH_LOST, false);
    }
    for (const ContactTouch& touch : now)
    {
        const bool old = before.count(ShapePair(touch.shapes[0], touch.shapes[1])) != 0;
        if (!old && (touch.requested & PxPairFlag::eNOTIFY_TOUCH_FOUND))
            report(touch, PxPairFlag::eNOTIFY_TOUCH_FOUND, true);
        else if (old && (touch.requested & PxPairFlag::eNOTIFY_TOUCH_PERSISTS))
            report(touch, PxPairFlag::eNOTIFY_TOUCH_PERSISTS, true);
    }
    // This step's touches become what the next step compares with.
    contactTouches.swap(now);
}

void PxSceneImpl::CollectTriggerReports(const std::vector<PxActor*>& actors)
{
    // A trigger shape touches another shape of a broad-phase pair when the
    // shader asks for touch reports and the two geometries overlap.
    std::vector<TriggerTouch> now;
    btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
    {
        PxActorImpl* a = ActorOf(static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject));
        PxActorImpl* b = ActorOf(static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject));
        if (a == nullptr || b == nullptr || a == b)
            continue;
        for (PxShape* sa : a->shapes)
            for (PxShape* sb : b->shapes)
            {
                // Equal answers mean two triggers or two solid shapes; only a pair with exactly
                // one trigger goes on.
                if (!TakesPartInSimulation(*sa) || !TakesPartInSimulation(*sb) ||
                    IsTriggerShapeOf(*sa) == IsTriggerShapeOf(*sb))
                    continue;
                PxPairFlags pairFlags = 0;
                const PxFilterFlags result =
                    shader(AttributesOf(*a, *sa), sa->getSimulationFilterData(), AttributesOf(*b, *sb),
                           sb->getSimulationFilterData(), pairFlags, nullptr, 0);
                if ((result & (PxFilterFlag::eKILL | PxFilterFlag::eSUPPRESS)) != 0 ||
                    !(pairFlags & PxPairFlag::eNOTIFY_TOUCH_FOUND))
                    continue;
                // The broad phase compares bounding boxes only, so the real geometries are tested
                // here before a touch counts.
                if (!PxGeometryQuery::overlap(sa->getGeometry().any(), WorldPoseOf(*sa), sb->getGeometry().any(),
                                              WorldPoseOf(*sb)))
                    continue;
                PxShape* trigger = IsTriggerShapeOf(*sa) ? sa : sb;
                PxShape* other = trigger == sa ? sb : sa;
                now.push_back({trigger, &trigger->getActor(), other, &other->getActor()});
            }
    }
    if (now.empty() && triggerTouches.empty())
        return;
    const std::unordered_set<const PxActor*> live(actors.begin(), actors.end());
    // Touches of the last step that are missing now are lost. This includes shapes or actors
    // removed since, which are marked by flags in place of an actor pointer.
    for (const TriggerTouch& touch : triggerTouches)
        if (std::find(now.begin(), now.end(), touch) == now.end())
        {
            PxTriggerPair lost;
            lost.triggerShape = touch.triggerShape;
            lost.otherShape = touch.otherShape;
            lost.status = PxPairFlag::eNOTIFY_TOUCH_LOST;
            if (ShapeLives(live, touch.triggerActor, touch.triggerShape))
                lost.triggerActor = touch.triggerActor;
            else
                lost.flags |= PxTriggerPairFlag::eREMOVED_SHAPE_TRIGGER;
            if (ShapeLives(live, touch.otherActor, touch.otherShape))
                lost.otherActor = touch.otherActor;
            else
                lost.flags |= PxTriggerPairFlag::eREMOVED_SHAPE_OTHER;
            pendingTriggerReports.push_back(lost);
        }
    // Only new touches are reported: a trigger pair that stays in touch gives nothing between
    // found and lost.
    for (const TriggerTouch& touch : now)
        if (std::find(triggerTouches.begin(), triggerTouches.end(), touch) == triggerTouches.end())
        {
            PxTriggerPair found;
            found.triggerShape = touch.triggerShape;
            found.triggerActor = touch.triggerActor;
            found.otherShape = touch.otherShape;
            found.otherActor = touch.otherActor;
            found.status = PxPairFlag::eNOTIFY_TOUCH_FOUND;
            pendingTriggerReports.push_back(found);
        }
    triggerTouches.swap(now);
}

// Counts pairs of actors, not of shapes, as the bound does.
PxU32 PxScene::getNbPairs() const
{
    return static_cast<PxU32>(m_Impl->filter.PairCount());
}

void PxScene::release()
{
    // Cloths and actors are only taken out, not deleted: they belong to their creator or the
    // physics object and could join another scene. Nothing is woken, as the scene ends here.
    while (!m_Cloths.empty())
        removeActor(*m_Cloths.back(), false);
    while (!m_Actors.empty())
        removeActor(*m_Actors.back(), false);
    auto& scenes = m_Physics->m_Scenes;
    scenes.erase(std::remove(scenes.begin(), scenes.end(), this), scenes.end());
    delete this;
}

// ---- the physics object

PxPhysics* PxCreatePhysics(PxU32 version, PxFoundation& foundation, const PxTolerancesScale& scale, bool, void*)
{
    if (version != PX_PHYSICS_VERSION)
    {
        foundation.error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                         "Wrong version: physics version is "
                         "0x03030300");
        return nullptr;
    }
    // The caller ends the object with its release method, which also takes down everything still
    // registered with it.
    return new PxPhysics(foundation, scale);
}

PxScene* PxPhysics::createScene(const PxSceneDesc& desc)
{
    if (!desc.isValid())
    {
        m_Foundation->error(PxErrorCode::eINVALID_PARAMETER, __FILE__, __LINE__,
                            "PxPhysics::createScene: desc.isValid() is false!");
        return nullptr;
    }
    PxScene* scene = new PxScene(*this, desc);
    m_Scenes.push_back(scene);
    return scene;
}

PxRigidStatic* PxPhysics::createRigidStatic(const PxTransform& pose)
{
    return new PxRigidStatic(*this, PxConcreteType::eRIGID_STATIC, pose);
}

PxRigidDynamic* PxPhysics::createRigidDynamic(const PxTransform& pose)
{
    return new PxRigidDynamic(*this, pose);
}

PxMaterial* PxPhysics::createMaterial(PxReal staticFriction, PxReal dynamicFriction, PxReal restitution)
{
    // At the limit the result is null and no error is reported, so callers must test for it.
    if (m_Materials.size() >= kMaxMaterials)
        return nullptr;
    PxMaterial* material = new PxMaterial(*this, staticFriction, dynamicFriction, restitution);
    m_Materials.push_back(material);
    return material;
}

PxU32 PxPhysics::getMaterials(PxMaterial** buffer, PxU32 size, PxU32 start) const
{
    PxU32 written = 0;
    for (PxU32 i = start; i < m_Materials.size() && written < size; ++i)
        buffer[written++] = m_Materials[i];
    return written;
}

void PxPhysics::release()
{
    // Joints refer to actors, scenes hold actors, and the actors' shapes hold materials, so they
    // go in that order. Each loop relies on release taking the object off its list. With the
    // shapes gone, releasing a material drops its last reference.
    while (!m_Joints.empty())
        m_Joints.back()->release();
    while (!m_Scenes.empty())
        m_Scenes.back()->release();
    while (!m_Actors.empty())
        m_Actors.back()->release();
    while (!m_Materials.empty())
        m_Materials.back()->release();
    delete this;
}

// Nothing to register: IsValidGeometry has no case for height fields, so such shapes are refused.
void PxRegisterHeightFields(PxPhysics&) {}

// The extension functions need no setup, so this succeeds and its closing counterpart has nothing
// to undo.
bool PxInitExtensions(PxPhysics&)
{
    return true;
}

void PxCloseExtensions() {}
} // namespace physx
