/*
 * Declares the layer between engine-side callers and PhysX scene queries. Points, sizes and
 * rotations come in as engine types, are expressed as a PhysX geometry and pose, and PhysX hits go
 * back out as RaycastHit records or Collider pointers. CastFilter decides during a query which
 * shapes count. The private sweep, overlap and check helpers take any geometry, so box and capsule
 * questions can share them. Touch buffers and result lists are members that successive calls
 * reuse, so a returned list must be read or copied before the next query that fills it.
 */
#pragma once

#include "Runtime/Geometry/Ray.h"
#include "Runtime/Geometry/RaycastHit.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector3f.h"
#include "platform/physics/PxPhysics.h"

class Collider;

// The trigger rule of every query.
enum QueryTriggerInteraction
{
    // Queries take this choice as a plain int, so the compiler does not check the value passed,
    // and a zeroed argument selects this entry. Keep the numbers fixed.
    kQueryTriggerUseGlobal = 0,
    kQueryTriggerIgnore = 1,
    kQueryTriggerCollide = 2,
};

// The engine's candidate filter for kit queries: skips the ignored actor,
// triggers unless they are wanted, bodies that detect no collisions, ignored
// pairs and layers outside the mask; drops hits at distance 0 or less.
class CastFilter : public physx::PxQueryFilterCallback
{
public:
    // Only a bool is kept from triggerInteraction, so the three-way choice has to be settled here,
    // once per filter, and not per shape.
    CastFilter(physx::PxQueryHitType::Enum hitType, const physx::PxRigidActor* ignoredActor, int layerMask,
               int triggerInteraction);
    // PhysX calls this before the exact geometry test, and only if the query's filter data asks
    // for prefiltering. Returning eNONE discards the shape cheaply.
    physx::PxQueryHitType::Enum preFilter(const physx::PxFilterData& filterData, const physx::PxShape* shape,
                                          const physx::PxRigidActor* actor, physx::PxHitFlags& queryFlags) override;
    // Runs after the exact test, when a distance exists. PxQueryHit itself has no distance field,
    // so the hit has to be read as a PxLocationHit; overlap hits are not of that type, so this
    // test suits only rays and sweeps.
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData& filterData,
                                           const physx::PxQueryHit& hit) override;

protected:
    bool Accepts(const physx::PxFilterData& filterData, const physx::PxShape& shape,
                 const physx::PxRigidActor* actor) const;

    // The type for accepted shapes. With eBLOCK PhysX keeps the nearest hit; with eTOUCH it
    // records hits without stopping at them, as the list queries need.
    physx::PxQueryHitType::Enum m_HitType;
    // Borrowed, not owned: the actor has to stay alive while the filter is in use.
    const physx::PxRigidActor* m_IgnoredActor;
    int m_LayerMask;
    bool m_HitTriggers;
};

// Every ray, sweep, overlap and placed-shape question asked of the 3D world.
// The list results are scratch storage: each stays valid until the next
// query that fills the same list. Main thread only.
class PhysicsQuery
{
public:
    // Sizes three member arrays, 384 hit records in total, all stored inside the object. Raising
    // it grows every PhysicsQuery, which is already large for a stack variable.
    static constexpr int kTouchBufferSize = 128;

    PhysicsQuery();

    bool Raycast(const Ray& ray, RaycastHit& hit, int layerMask, int triggerInteraction, float distance);
    bool RaycastTest(const Ray& ray, int layerMask, int triggerInteraction, float distance);
    const dynamic_array<RaycastHit>& RaycastAll(const Ray& ray, int layerMask, int triggerInteraction, float distance);
    // The caller owns hits and must provide room for capacity records, as the method sees only a
    // pointer. The int result tells how many to read.
    int RaycastNonAlloc(const Ray& ray, RaycastHit* hits, int capacity, int layerMask, int triggerInteraction,
                        float distance);

    bool CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                     RaycastHit& hit, int layerMask, int triggerInteraction, float distance);
    const dynamic_array<RaycastHit>& CapsuleCastAll(const Vector3f& point1, const Vector3f& point2, float radius,
                                                    const Vector3f& direction, int layerMask, int triggerInteraction,
                                                    float distance);
    int CapsuleCastNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
                            RaycastHit* hits, int capacity, int layerMask, int triggerInteraction, float distance);

    // Here distance comes before hit and the mask, while BoxCastAll and BoxCastNonAlloc take it
    // last. In those two, int and float convert silently, so a swapped mask and distance still
    // compile.
    bool BoxCast(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                 const Quaternionf& rotation, float distance, RaycastHit& hit, int layerMask, int triggerInteraction);
    const dynamic_array<RaycastHit>& BoxCastAll(const Vector3f& center, const Vector3f& halfExtents,
                                                const Vector3f& direction, const Quaternionf& rotation, int layerMask,
                                                int triggerInteraction, float distance);
    int BoxCastNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Vector3f& direction,
                        const Quaternionf& rotation, RaycastHit* hits, int capacity, int layerMask,
                        int triggerInteraction, float distance);

    const dynamic_array<Collider*>& OverlapSphere(const Vector3f& center, float radius, int layerMask,
                                                  int triggerInteraction);
    int OverlapSphereNonAlloc(const Vector3f& center, float radius, Collider** colliders, int capacity, int layerMask,
                              int triggerInteraction);
    const dynamic_array<Collider*>& OverlapCapsule(const Vector3f& point1, const Vector3f& point2, float radius,
                                                   int layerMask, int triggerInteraction);
    int OverlapCapsuleNonAlloc(const Vector3f& point1, const Vector3f& point2, float radius, Collider** colliders,
                               int capacity, int layerMask, int triggerInteraction);
    const dynamic_array<Collider*>& OverlapBox(const Vector3f& center, const Vector3f& halfExtents,
                                               const Quaternionf& rotation, int layerMask, int triggerInteraction);
    int OverlapBoxNonAlloc(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation,
                           Collider** colliders, int capacity, int layerMask, int triggerInteraction);

    // Every shape of the body's actor swept along direction; the actor itself
    // is never hit.
    bool RigidbodySweep(physx::PxRigidActor& actor, const Vector3f& direction, RaycastHit& hit, int layerMask,
                        int triggerInteraction, float distance);
    const dynamic_array<RaycastHit>& RigidbodySweepAll(physx::PxRigidActor& actor, const Vector3f& direction,
                                                       int layerMask, int triggerInteraction, float distance);

    bool CheckSphere(const Vector3f& center, float radius, int layerMask, int triggerInteraction);
    bool CheckCapsule(const Vector3f& point1, const Vector3f& point2, float radius, int layerMask,
                      int triggerInteraction);
    bool CheckBox(const Vector3f& center, const Vector3f& halfExtents, const Quaternionf& rotation, int layerMask,
                  int triggerInteraction);

    // The poses are arguments, so a pair can be tested where the colliders are not currently
    // placed. Read direction and distance only after a true result.
    bool ComputePenetration(Collider& colliderA, const Vector3f& positionA, const Quaternionf& rotationA,
                            Collider& colliderB, const Vector3f& positionB, const Quaternionf& rotationB,
                            Vector3f& direction, float& distance);
    // Returns just a point, with no flag to tell a caller that no answer could be computed.
    Vector3f ClosestPoint(Collider& collider, const Vector3f& position, const Quaternionf& rotation,
                          const Vector3f& point);
    // Barycentric holds two of the three vertex weights; the first vertex gets the rest. For (0.2,
    // 0.3) the weights are 0.5, 0.2 and 0.3.
    Vector2f CalculateRaycastTexCoord(Collider* collider, const Vector2f& barycentric, const Vector3f& point,
                                      int triangleIndex, int textureChannel);

    // The kit capsule (along its local X) between two points.
    static void CapsuleFromPoints(const Vector3f& point1, const Vector3f& point2, float radius,
                                  physx::PxCapsuleGeometry& geometry, physx::PxTransform& pose);
    // A kit hit as an engine record: raycasts keep their barycentric
    // coordinate; sweeps that start overlapped report the origin as point.
    static void ConvertRaycastHit(const physx::PxRaycastHit& hit, RaycastHit& out);
    // PxSweepHit carries no u and v, so a sweep has no barycentric coordinate to pass on.
    static void ConvertSweepHit(const physx::PxSweepHit& hit, RaycastHit& out);

private:
    // PhysX fills in position, normal and similar fields on request, so a field the conversions
    // read must be among these flags.
    physx::PxHitFlags LocationHitFlags() const;
    int SweepNonAlloc(const physx::PxGeometry& geometry, const physx::PxTransform& pose, const Vector3f& direction,
                      float distance, RaycastHit* hits, int capacity, int layerMask, int triggerInteraction);
    const dynamic_array<RaycastHit>& SweepAll(const physx::PxGeometry& geometry, const physx::PxTransform& pose,
                                              const Vector3f& direction, float distance, int layerMask,
                                              int triggerInteraction);
    // PhysX requires a unit direction for sweeps, so (0, 0, 5) has to become (0, 0, 1) before the
    // scene is queried; a zero vector has no such form.
    bool SweepSingle(const physx::PxGeometry& geometry, const physx::PxTransform& pose, const Vector3f& direction,
                     float distance, RaycastHit& hit, int layerMask, int triggerInteraction);
    const dynamic_array<Collider*>& OverlapAll(const physx::PxGeometry& geometry, const physx::PxTransform& pose,
                                               int layerMask, int triggerInteraction);
    int OverlapNonAlloc(const physx::PxGeometry& geometry, const physx::PxTransform& pose, Collider** colliders,
                        int capacity, int layerMask, int triggerInteraction);
    bool Check(const physx::PxGeometry& geometry, const physx::PxTransform& pose, int layerMask,
               int triggerInteraction);

    // Raw hits land here before conversion. A query with more touches than fit depends on its
    // callback emptying the array between batches: 300 touches would come as 128, 128 and 44.
    physx::PxSweepHit m_SweepTouches[kTouchBufferSize];
    physx::PxRaycastHit m_RaycastTouches[kTouchBufferSize];
    physx::PxOverlapHit m_OverlapTouches[kTouchBufferSize];
    // Holds plain pointers and keeps no collider alive, so an entry dangles once its collider is
    // destroyed.
    dynamic_array<Collider*> m_OverlapResults;
    // The one list of RaycastHit records, shared by ray, capsule, box and rigidbody queries: a
    // CapsuleCastAll overwrites what RaycastAll returned.
    dynamic_array<RaycastHit> m_CastResults;
};

// The physics manager's query object; without a manager (reported), one that
// finds nothing.
PhysicsQuery& GetPhysicsQuery();
// The shape pose of collider placed at position and rotation: its center
// scaled by the transform, and a capsule's direction.
physx::PxTransform GetColliderShapePose(const Collider& collider, const Vector3f& position,
                                        const Quaternionf& rotation);
