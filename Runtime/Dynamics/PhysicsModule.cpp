/*
 * Serves other modules' physics calls by turning plain float arrays and engine objects into calls
 * on bodies, colliders, the scene and the mesh cooker, and by turning the answers back. Overlap
 * candidates go straight from a query filter to the caller's callback, while ray casts go through
 * the shared PhysicsQuery object. The file also builds the managed Collision object from a
 * buffered collision record, seen from whichever side is receiving it. The service classes keep no
 * state here; results live in the caller's arrays or in the objects they call.
 */
#include "Runtime/Dynamics/PhysicsModule.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/CollisionMeshData.h"
#include "Runtime/Dynamics/MeshCollider.h"
#include "Runtime/Dynamics/PhysicsKitGlue.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/bindings/PhysicsScriptingClasses.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/Ro2DedObject.h"

namespace PhysicsModuleDetail
{
void Store(const Vector3f& value, float out[3])
{
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
}

// Component order is x, y, z, w, the same order SetRigidbodyState and OverlapBoxWithCallback read,
// so a stored rotation can be passed straight back in.
void Store(const Quaternionf& value, float out[4])
{
    out[0] = value.x;
    out[1] = value.y;
    out[2] = value.z;
    out[3] = value.w;
}

// The game object first, then its children depth first; inactive branches
// only when asked for.
void CollectColliders(GameObject& gameObject, bool includeInactive, dynamic_array<Collider*>& colliders)
{
    // Returning here also skips the children, so an inactive object hides its whole branch even if
    // a child would pass the test itself.
    if (!includeInactive && !gameObject.IsActive())
        return;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // An object may contribute several colliders, each appended in component order. Nothing is
        // cleared first, which lets the recursion add to one list.
        Dazaz::Component* component = gameObject.GetComponentPtrAtIndex(i);
        if (component != nullptr && component->Is<Collider>())
            colliders.push_back(static_cast<Collider*>(component));
    }
    Transform* transform = gameObject.GetTransform();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
            CollectColliders(*child, includeInactive, colliders);
}
// The cast filter's candidates handed to the caller's function; the kit
// collects nothing.
class PostFilteredUserCollector : public CastFilter
{
public:
    PostFilteredUserCollector(int layerMask, int triggerInteraction, IPhysics::OverlapCallback callback, void* userData)
        : CastFilter(physx::PxQueryHitType::eTOUCH, nullptr, layerMask, triggerInteraction), m_Callback(callback),
          m_UserData(userData)
    {
    }
    // Runs for each candidate that passed the inherited preFilter, so layers, triggers and ignored
    // pairs are already sorted out. Answering eNONE keeps the candidate out of the kit's buffer,
    // so the number of callbacks is not bound by any buffer size.
    physx::PxQueryHitType::Enum postFilter(const physx::PxFilterData&, const physx::PxQueryHit& hit) override
    {
        // The shape's userData is read as its Collider. The hit is passed by address and belongs
        // to the running query, so a callback that needs it later has to copy it.
        if (m_Callback != nullptr && hit.shape != nullptr)
            m_Callback(static_cast<Collider*>(hit.shape->userData), &hit, m_UserData);
        return physx::PxQueryHitType::eNONE;
    }

private:
    IPhysics::OverlapCallback m_Callback;
    void* m_UserData;
};
} // namespace PhysicsModuleDetail

// Callbacks run synchronously inside the overlap call, so userData only has to live until this
// function returns. Without a scene no callback is made.
void PhysicsModule::OverlapBoxWithCallback(const float center[3], const float halfExtents[3], const float rotation[4],
                                           int layerMask, int triggerInteraction, OverlapCallback callback,
                                           void* userData)
{
    physx::PxScene* scene = GetDynamicsScene();
    if (scene == nullptr)
        return;
    PhysicsModuleDetail::PostFilteredUserCollector filter(layerMask, triggerInteraction, callback, userData);
    // The kit expects a unit quaternion here; the caller's four floats are passed on without
    // normalising.
    const physx::PxTransform pose(physx::PxVec3(center[0], center[1], center[2]),
                                  physx::PxQuat(rotation[0], rotation[1], rotation[2], rotation[3]));
    physx::PxOverlapBuffer buffer;
    // ePOSTFILTER is what makes the callback run at all, and ePREFILTER is what applies the layer
    // mask and trigger setting before it.
    const physx::PxQueryFilterData filterData(
        static_cast<physx::PxQueryFlags>(physx::PxQueryFlag::eSTATIC | physx::PxQueryFlag::eDYNAMIC |
                                         physx::PxQueryFlag::ePREFILTER | physx::PxQueryFlag::ePOSTFILTER));
    scene->overlap(physx::PxBoxGeometry(halfExtents[0], halfExtents[1], halfExtents[2]), pose, buffer, filterData,
                   &filter);
}

// Describes a box, sphere or capsule as a kind plus world position, rotation and full size. The
// tests run in that order and the first match returns.
bool PhysicsModule::GetColliderShapeDescription(Object* object, ColliderShapeDescription& description)
{
    using namespace PhysicsModuleDetail;
    if (object == nullptr || !object->Is<Collider>())
        return false;
    Collider* collider = static_cast<Collider*>(object);
    Transform* transform = collider->GetTransformPtr();
    if (transform == nullptr)
        return false;
    // These two fields are written before the collider's kind is known, so a false result can
    // still leave them changed. Callers must go by the return value.
    description.collider = collider;
    description.mesh = nullptr;
    const Vector3f one(1, 1, 1);
    if (collider->Is<BoxCollider>())
    {
        BoxCollider* box = static_cast<BoxCollider*>(collider);
        description.kind = ColliderShapeDescription::kBox;
        Store(box->GetWorldCenter(), description.position);
        Store(transform->GetRotation(), description.rotation);
        // The record holds full edge lengths, so half extents of (0.5, 1, 2) are stored as (1, 2,
        // 4).
        Store(box->GetScaledHalfExtents(one) * 2.0f, description.size);
        return true;
    }
    if (collider->Is<SphereCollider>())
    {
        SphereCollider* sphere = static_cast<SphereCollider*>(collider);
        description.kind = ColliderShapeDescription::kSphere;
        Store(sphere->GetWorldCenter(), description.position);
        Store(transform->GetRotation(), description.rotation);
        // A sphere's size is its diameter on all three axes: radius 0.5 gives (1, 1, 1).
        const float diameter = 2.0f * sphere->GetScaledRadius(one);
        Store(Vector3f(diameter, diameter, diameter), description.size);
        return true;
    }
    if (collider->Is<CapsuleCollider>())
    {
        CapsuleCollider* capsule = static_cast<CapsuleCollider*>(collider);
        description.kind = ColliderShapeDescription::kCapsule;
        Store(capsule->GetWorldCenter(), description.position);
        // The record's capsule runs along its Y axis.
        Quaternionf rotation = transform->GetRotation();
        // Sine and cosine of 45 degrees, which make a quarter turn. Direction 0 turns by -90
        // degrees about Z, taking Y onto X; direction 2 turns by +90 degrees about X, taking Y
        // onto Z; direction 1 already runs along Y. The turn is multiplied on the right so that it
        // happens in the collider's local space.
        const float half = 0.70710677f;
        if (capsule->GetDirection() == 0)
            rotation = rotation * Quaternionf(0, 0, -half, half);
        else if (capsule->GetDirection() == 2)
            rotation = rotation * Quaternionf(half, 0, 0, half);
        Store(rotation, description.rotation);
        float radius = 0, length = 0;
        capsule->GetScaledDimensions(one, radius, length);
        // The length excludes the two end caps, so the full height adds one radius at each end:
        // radius 0.5 and length 1 give (1, 2, 1).
        Store(Vector3f(2 * radius, length + 2 * radius, 2 * radius), description.size);
        return true;
    }
    // Mesh colliders and the rest have no description.
    return false;
}

// Gathers first and then drops disabled colliders. The filter walks the whole list from index 0,
// so it also applies to entries the caller had put there before.
void PhysicsModule::GetCollidersInChildren(GameObject& gameObject, bool includeInactive, bool includeDisabled,
                                           dynamic_array<Collider*>& colliders)
{
    PhysicsModuleDetail::CollectColliders(gameObject, includeInactive, colliders);
    if (includeDisabled)
        return;
    for (size_t i = 0; i < colliders.size();)
    {
        if (colliders[i]->GetEnabled())
        {
            ++i;
            continue;
        }
        // The last entry fills the gap and the index stays put, because the moved entry has not
        // been tested yet. Order is lost: with A disabled, [A, B, C] becomes [C, B].
        colliders[i] = colliders.back();
        colliders.pop_back();
    }
}

void PhysicsModule::SetRigidbodyState(Rigidbody& body, const RigidbodyState& state)
{
    const float* p = state.position;
    const float* q = state.rotation;
    body.SetPosition(Vector3f(p[0], p[1], p[2]));
    body.SetRotation(Quaternionf(q[0], q[1], q[2], q[3]));
    body.SetVelocity(Vector3f(state.velocity[0], state.velocity[1], state.velocity[2]));
    body.SetAngularVelocity(Vector3f(state.angularVelocity[0], state.angularVelocity[1], state.angularVelocity[2]));
}

// Returns true in every case, so the result carries no information about the body.
bool PhysicsModule::GetRigidbodyState(Rigidbody& body, RigidbodyState& state)
{
    using namespace PhysicsModuleDetail;
    Store(body.GetPosition(), state.position);
    Store(body.GetRotation(), state.rotation);
    Store(body.GetVelocity(), state.velocity);
    Store(body.GetAngularVelocity(), state.angularVelocity);
    return true;
}

void PhysicsModule::GetRigidbodyVelocity(Rigidbody& body, float velocity[3])
{
    PhysicsModuleDetail::Store(body.GetVelocity(), velocity);
}

bool PhysicsModule::GetRigidbodyIsKinematic(Rigidbody& body)
{
    return body.GetIsKinematic();
}

void PhysicsModule::GetGravity(float gravity[3])
{
    PhysicsManager* manager = GetPhysicsManagerPtr();
    // Without a manager the answer is (0, -9.81, 0), so callers get a usable vector in either
    // case.
    PhysicsModuleDetail::Store(manager != nullptr ? manager->GetGravity() : Vector3f(0, -9.81f, 0), gravity);
}

void PhysicsModule::SetCapsuleHeight(CapsuleCollider& collider, float height)
{
    collider.SetHeight(height);
}

bool PhysicsModule::IsColliderEnabled(Collider& collider)
{
    return collider.GetEnabled();
}

// The bytes must come from the global operator new, since the global operator delete releases
// them. Null is allowed and does nothing.
void PhysicsModule::FreeBytes(void* bytes)
{
    ::operator delete(bytes);
}

bool PhysXRaycast::Raycast(const Ray& ray, int layerMask, int triggerInteraction, RaycastHit& hit, float distance)
{
    return GetPhysicsQuery().Raycast(ray, hit, layerMask, triggerInteraction, distance);
}

void PhysXRaycast::RaycastAll(const Ray& ray, int layerMask, int triggerInteraction, dynamic_array<RaycastHit>& hits,
                              float distance)
{
    // This reference points at the query object's own result list, which the next ray or sweep
    // "all" query clears. The hits are therefore copied, and they are added after whatever the
    // caller's list already holds.
    const dynamic_array<RaycastHit>& found = GetPhysicsQuery().RaycastAll(ray, layerMask, triggerInteraction, distance);
    hits.reserve(hits.size() + found.size());
    for (const RaycastHit& hit : found)
        hits.push_back(hit);
}

// Prefers the body's game object, so a hit on a child collider of a compound body answers the
// object holding the Rigidbody. A collider without a body answers its own object.
GameObject* PhysXRaycast::GetHitGameObject(const RaycastHit& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    // A rigid body is the component that owns the collider's actor.
    if (Rigidbody* body = hit.collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

namespace PhysicsModuleDetail
{
// The managed contact point: point, normal, this and other collider ids,
// separation.
struct ScriptingContactPoint
{
    Vector3f point;
    Vector3f normal;
    SInt32 thisCollider;
    SInt32 otherCollider;
    float separation;
};
// Three floats, three floats, two 32-bit ids and one float: 12 + 12 + 8 + 4 = 36 bytes. The
// elements are written directly into the managed array, so reordering or resizing a field here
// must match the managed side.
static_assert(sizeof(ScriptingContactPoint) == 36, "managed ContactPoint layout");

// The managed Collision after its object header.
struct ScriptingCollisionFields
{
    // Field order is the memory layout, as CreateScriptingCollision copies this struct as one
    // block into the managed object.
    Vector3f impulse;
    Vector3f relativeVelocity;
    ScriptingObjectPtr rigidbody;
    ScriptingObjectPtr collider;
    ScriptingArrayPtr contacts;
};
// Id 0 stands for no collider, so a contact with a null side can still be written.
SInt32 InstanceIDOf(const Collider* collider)
{
    return collider != nullptr ? collider->GetInstanceID() : 0;
}
} // namespace PhysicsModuleDetail

// Takes a CollisionRecord through an untyped pointer and builds the managed object for its
// receivingSide. It is meant to be called once per side, with receivingSide changed in between.
// Answers null when the scripting classes are not available or the object cannot be created.
void* PhysicsModule::CreateScriptingCollision(const void* collision)
{
    using namespace PhysicsModuleDetail;
    const CollisionRecord& record = *static_cast<const CollisionRecord*>(collision);
    const PhysicsScriptingClasses& classes = GetPhysicsScriptingClasses();
    if (classes.collision == nullptr || classes.contactPoint == nullptr)
        return nullptr;
    ScriptingObjectPtr object = NewScriptingObject(classes.collision);
    if (object == nullptr)
        return nullptr;
    const int side = record.receivingSide != 0 ? 1 : 0;
    // The receiver is told about the opposite party: for side 0 the body and collider come from
    // index 1, and for side 1 from index 0.
    const int other = 1 - side;
    ScriptingArrayPtr contacts = NewScriptingArray(classes.contactPoint, sizeof(ScriptingContactPoint),
                                                   static_cast<int32_t>(record.contacts.size()));
    if (!record.contacts.empty())
    {
        ScriptingContactPoint* points = ScriptingArrayElements<ScriptingContactPoint>(contacts);
        for (size_t i = 0; i < record.contacts.size(); ++i)
        {
            const ContactPointRecord& contact = record.contacts[i];
            // Side 1 sees its own collider first and the normal turned round.
            points[i].point = contact.point;
            // Negating for side 1 keeps the meaning of the normal the same for both receivers,
            // relative to their own collider.
            points[i].normal = side == 0 ? contact.normal : -contact.normal;
            points[i].thisCollider = InstanceIDOf(side == 0 ? contact.collider0 : contact.collider1);
            points[i].otherCollider = InstanceIDOf(side == 0 ? contact.collider1 : contact.collider0);
            points[i].separation = contact.separation;
        }
    }
    ScriptingCollisionFields fields;
    fields.impulse = record.impulse;
    // The receiver gets the other actor's velocity minus its own. With actor 0 at (3, 0, 0) and
    // actor 1 at (1, 0, 0) the record holds (2, 0, 0); side 0 receives (-2, 0, 0) and side 1
    // receives (2, 0, 0).
    fields.relativeVelocity = side == 0 ? -record.relativeVelocity : record.relativeVelocity;
    fields.rigidbody = GetScriptingWrapper(record.bodies[other]);
    fields.collider = GetScriptingWrapper(record.colliders[other]);
    fields.contacts = contacts;
    // The copy starts just past the object header, which must stay as the allocation left it.
    std::memcpy(reinterpret_cast<char*>(object) + ro2ded::kObjectHeaderSize, &fields, sizeof(fields));
    return object;
}

// Answers 0 for any collider that is not a mesh collider.
int PhysicsModule::GetMeshColliderMesh(Collider& collider)
{
    return collider.Is<MeshCollider>() ? static_cast<MeshCollider&>(collider).GetSharedMeshInstanceID() : 0;
}

void* PhysicsModule::CookAndCreateMesh(Mesh& mesh, bool convex)
{
    return CookCollisionMesh(mesh, convex, false, Matrix3x3f::identity, 0, 0.0f);
}

bool PhysicsModule::CookMeshToBytes(Mesh& mesh, bool convex, dynamic_array<unsigned char>& bytes)
{
    return CookCollisionMeshToBytes(mesh, convex, false, false, bytes);
}

void PhysicsModule::ReleaseKitObject(void* object)
{
    // A cast from void* adjusts nothing, so the pointer must be the address of a PxBase. Null is
    // accepted and ignored.
    if (object != nullptr)
        static_cast<physx::PxBase*>(object)->release();
}

void* PhysicsModule::CreateMeshFromBakedData(bool convex, const void* data, size_t size)
{
    return CreateKitMeshFromBytes(convex, data, size);
}
