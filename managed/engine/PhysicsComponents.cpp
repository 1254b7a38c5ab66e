#include "managed/engine/PhysicsComponents.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Mesh.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace PhysicsComponentsCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;

Call<void(CapsuleCollider*, Vector3*)>
    CapsuleColliderGet_center("DazazEngine.CapsuleCollider::INTERNAL_get_center(DazazEngine.Vector3&)");
Call<void(CapsuleCollider*, Vector3*)>
    CapsuleColliderSet_center("DazazEngine.CapsuleCollider::INTERNAL_set_center(DazazEngine.Vector3&)");
Call<float(CapsuleCollider*)> CapsuleColliderGet_radius("DazazEngine.CapsuleCollider::get_radius()");
Call<void(CapsuleCollider*, float)> CapsuleColliderSet_radius("DazazEngine.CapsuleCollider::set_radius(System.Single)");
Call<float(CapsuleCollider*)> CapsuleColliderGet_height("DazazEngine.CapsuleCollider::get_height()");
Call<void(CapsuleCollider*, float)> CapsuleColliderSet_height("DazazEngine.CapsuleCollider::set_height(System.Single)");
Call<int32_t(CapsuleCollider*)> CapsuleColliderGet_direction("DazazEngine.CapsuleCollider::get_direction()");
Call<void(CapsuleCollider*, int32_t)>
    CapsuleColliderSet_direction("DazazEngine.CapsuleCollider::set_direction(System.Int32)");
Call<Mesh*(MeshCollider*)> MeshColliderGet_sharedMesh("DazazEngine.MeshCollider::get_sharedMesh()");
Call<void(MeshCollider*, Mesh*)>
    MeshColliderSet_sharedMesh("DazazEngine.MeshCollider::set_sharedMesh(DazazEngine.Mesh)");
Call<bool(MeshCollider*)> MeshColliderGet_convex("DazazEngine.MeshCollider::get_convex()");
Call<void(MeshCollider*, bool)> MeshColliderSet_convex("DazazEngine.MeshCollider::set_convex(System.Boolean)");
Call<bool(MeshCollider*)> MeshColliderGet_inflateMesh("DazazEngine.MeshCollider::get_inflateMesh()");
Call<void(MeshCollider*, bool)>
    MeshColliderSet_inflateMesh("DazazEngine.MeshCollider::set_inflateMesh(System.Boolean)");
Call<float(MeshCollider*)> MeshColliderGet_skinWidth("DazazEngine.MeshCollider::get_skinWidth()");
Call<void(MeshCollider*, float)> MeshColliderSet_skinWidth("DazazEngine.MeshCollider::set_skinWidth(System.Single)");
Call<void(Collider2D*, Vector2*)>
    Collider2DGet_offset("DazazEngine.Collider2D::INTERNAL_get_offset(DazazEngine.Vector2&)");
Call<void(Collider2D*, Vector2*)>
    Collider2DSet_offset("DazazEngine.Collider2D::INTERNAL_set_offset(DazazEngine.Vector2&)");
Call<bool(Collider2D*)> Collider2DGet_isTrigger("DazazEngine.Collider2D::get_isTrigger()");
Call<void(Collider2D*, bool)> Collider2DSet_isTrigger("DazazEngine.Collider2D::set_isTrigger(System.Boolean)");
Call<void(BoxCollider2D*, Vector2*)>
    BoxCollider2DGet_size("DazazEngine.BoxCollider2D::INTERNAL_get_size(DazazEngine.Vector2&)");
Call<void(BoxCollider2D*, Vector2*)>
    BoxCollider2DSet_size("DazazEngine.BoxCollider2D::INTERNAL_set_size(DazazEngine.Vector2&)");
Call<void(CapsuleCollider2D*, Vector2*)>
    CapsuleCollider2DGet_size("DazazEngine.CapsuleCollider2D::INTERNAL_get_size(DazazEngine.Vector2&)");
Call<void(CapsuleCollider2D*, Vector2*)>
    CapsuleCollider2DSet_size("DazazEngine.CapsuleCollider2D::INTERNAL_set_size(DazazEngine.Vector2&)");
Call<CapsuleDirection2D(CapsuleCollider2D*)>
    CapsuleCollider2DGet_direction("DazazEngine.CapsuleCollider2D::get_direction()");
Call<void(CapsuleCollider2D*, CapsuleDirection2D)>
    CapsuleCollider2DSet_direction("DazazEngine.CapsuleCollider2D::set_direction(DazazEngine.CapsuleDirection2D)");
Call<bool(DistanceJoint2D*)>
    DistanceJoint2DGet_autoConfigureDistance("DazazEngine.DistanceJoint2D::get_autoConfigureDistance()");
Call<void(DistanceJoint2D*, bool)>
    DistanceJoint2DSet_autoConfigureDistance("DazazEngine.DistanceJoint2D::set_autoConfigureDistance(System.Boolean)");
Call<float(DistanceJoint2D*)> DistanceJoint2DGet_distance("DazazEngine.DistanceJoint2D::get_distance()");
Call<void(DistanceJoint2D*, float)>
    DistanceJoint2DSet_distance("DazazEngine.DistanceJoint2D::set_distance(System.Single)");
Call<bool(DistanceJoint2D*)> DistanceJoint2DGet_maxDistanceOnly("DazazEngine.DistanceJoint2D::get_maxDistanceOnly()");
Call<void(DistanceJoint2D*, bool)>
    DistanceJoint2DSet_maxDistanceOnly("DazazEngine.DistanceJoint2D::set_maxDistanceOnly(System.Boolean)");
Call<float(FrictionJoint2D*)> FrictionJoint2DGet_maxForce("DazazEngine.FrictionJoint2D::get_maxForce()");
Call<void(FrictionJoint2D*, float)>
    FrictionJoint2DSet_maxForce("DazazEngine.FrictionJoint2D::set_maxForce(System.Single)");
Call<float(FrictionJoint2D*)> FrictionJoint2DGet_maxTorque("DazazEngine.FrictionJoint2D::get_maxTorque()");
Call<void(FrictionJoint2D*, float)>
    FrictionJoint2DSet_maxTorque("DazazEngine.FrictionJoint2D::set_maxTorque(System.Single)");
Call<bool(CharacterController*, Vector3*)> simpleMove(
    "DazazEngine.CharacterController::INTERNAL_CALL_SimpleMove(DazazEngine.CharacterController,DazazEngine.Vector3&)");
#define CONTROLLER(name) "DazazEngine.CharacterController::" name
Call<int32_t(CharacterController*, Vector3*)>
    controllerMove(CONTROLLER("INTERNAL_CALL_Move(DazazEngine.CharacterController,DazazEngine.Vector3&)"));
Call<bool(CharacterController*)> controllerIsGrounded(CONTROLLER("get_isGrounded()"));
Call<void(CharacterController*, Vector3*)>
    controllerVelocity(CONTROLLER("INTERNAL_get_velocity(DazazEngine.Vector3&)"));
Call<int32_t(CharacterController*)> controllerCollisionFlags(CONTROLLER("get_collisionFlags()"));
Call<void(CharacterController*, Vector3*)> controllerGetCenter(CONTROLLER("INTERNAL_get_center(DazazEngine.Vector3&)"));
Call<void(CharacterController*, Vector3*)> controllerSetCenter(CONTROLLER("INTERNAL_set_center(DazazEngine.Vector3&)"));
// One getter and setter slot per plain property of the controller.
#define CONTROLLER_PROPERTY(Type, ManagedType, name)                                                                   \
    Call<Type(CharacterController*)> controllerGet_##name(CONTROLLER("get_" #name "()"));                              \
    Call<void(CharacterController*, Type)> controllerSet_##name(CONTROLLER("set_" #name "(" ManagedType ")"));
CONTROLLER_PROPERTY(float, "System.Single", radius)
CONTROLLER_PROPERTY(float, "System.Single", height)
CONTROLLER_PROPERTY(float, "System.Single", slopeLimit)
CONTROLLER_PROPERTY(float, "System.Single", stepOffset)
CONTROLLER_PROPERTY(float, "System.Single", skinWidth)
CONTROLLER_PROPERTY(float, "System.Single", minMoveDistance)
CONTROLLER_PROPERTY(bool, "System.Boolean", detectCollisions)
CONTROLLER_PROPERTY(bool, "System.Boolean", enableOverlapRecovery)
#undef CONTROLLER_PROPERTY
#undef CONTROLLER
Call<void(WheelCollider*, Vector3*)>
    wheelCenter("DazazEngine.WheelCollider::INTERNAL_get_center(DazazEngine.Vector3&)");
} // namespace PhysicsComponentsCalls

Vector3 CapsuleCollider::get_center()
{
    Vector3 value{};
    PhysicsComponentsCalls::CapsuleColliderGet_center(this, &value);
    return value;
}
void CapsuleCollider::set_center(Vector3 value)
{
    PhysicsComponentsCalls::CapsuleColliderSet_center(this, &value);
}

float CapsuleCollider::get_radius()
{
    return PhysicsComponentsCalls::CapsuleColliderGet_radius(this);
}
void CapsuleCollider::set_radius(float value)
{
    PhysicsComponentsCalls::CapsuleColliderSet_radius(this, value);
}

float CapsuleCollider::get_height()
{
    return PhysicsComponentsCalls::CapsuleColliderGet_height(this);
}
void CapsuleCollider::set_height(float value)
{
    PhysicsComponentsCalls::CapsuleColliderSet_height(this, value);
}

int32_t CapsuleCollider::get_direction()
{
    return PhysicsComponentsCalls::CapsuleColliderGet_direction(this);
}
void CapsuleCollider::set_direction(int32_t value)
{
    PhysicsComponentsCalls::CapsuleColliderSet_direction(this, value);
}

Mesh* MeshCollider::get_sharedMesh()
{
    return PhysicsComponentsCalls::MeshColliderGet_sharedMesh(this);
}
void MeshCollider::set_sharedMesh(Mesh* value)
{
    PhysicsComponentsCalls::MeshColliderSet_sharedMesh(this, value);
}

bool MeshCollider::get_convex()
{
    return PhysicsComponentsCalls::MeshColliderGet_convex(this);
}
void MeshCollider::set_convex(bool value)
{
    PhysicsComponentsCalls::MeshColliderSet_convex(this, value);
}

bool MeshCollider::get_inflateMesh()
{
    return PhysicsComponentsCalls::MeshColliderGet_inflateMesh(this);
}
void MeshCollider::set_inflateMesh(bool value)
{
    PhysicsComponentsCalls::MeshColliderSet_inflateMesh(this, value);
}

float MeshCollider::get_skinWidth()
{
    return PhysicsComponentsCalls::MeshColliderGet_skinWidth(this);
}
void MeshCollider::set_skinWidth(float value)
{
    PhysicsComponentsCalls::MeshColliderSet_skinWidth(this, value);
}

Vector2 Collider2D::Collider2DGetOffset()
{
    Vector2 value{};
    PhysicsComponentsCalls::Collider2DGet_offset(this, &value);
    return value;
}

void Collider2D::Collider2DSetOffset(Vector2 value)
{
    PhysicsComponentsCalls::Collider2DSet_offset(this, &value);
}

bool Collider2D::get_isTrigger()
{
    return PhysicsComponentsCalls::Collider2DGet_isTrigger(this);
}

void Collider2D::set_isTrigger(bool value)
{
    PhysicsComponentsCalls::Collider2DSet_isTrigger(this, value);
}

Vector2 BoxCollider2D::BoxCollider2DGetSize()
{
    Vector2 value{};
    PhysicsComponentsCalls::BoxCollider2DGet_size(this, &value);
    return value;
}

void BoxCollider2D::BoxCollider2DSetSize(Vector2 value)
{
    PhysicsComponentsCalls::BoxCollider2DSet_size(this, &value);
}

Vector2 CapsuleCollider2D::get_size()
{
    Vector2 value{};
    PhysicsComponentsCalls::CapsuleCollider2DGet_size(this, &value);
    return value;
}
void CapsuleCollider2D::set_size(Vector2 value)
{
    PhysicsComponentsCalls::CapsuleCollider2DSet_size(this, &value);
}

CapsuleDirection2D CapsuleCollider2D::get_direction()
{
    return PhysicsComponentsCalls::CapsuleCollider2DGet_direction(this);
}
void CapsuleCollider2D::set_direction(CapsuleDirection2D value)
{
    PhysicsComponentsCalls::CapsuleCollider2DSet_direction(this, value);
}

bool DistanceJoint2D::get_autoConfigureDistance()
{
    return PhysicsComponentsCalls::DistanceJoint2DGet_autoConfigureDistance(this);
}
void DistanceJoint2D::set_autoConfigureDistance(bool value)
{
    PhysicsComponentsCalls::DistanceJoint2DSet_autoConfigureDistance(this, value);
}

float DistanceJoint2D::get_distance()
{
    return PhysicsComponentsCalls::DistanceJoint2DGet_distance(this);
}
void DistanceJoint2D::set_distance(float value)
{
    PhysicsComponentsCalls::DistanceJoint2DSet_distance(this, value);
}

bool DistanceJoint2D::get_maxDistanceOnly()
{
    return PhysicsComponentsCalls::DistanceJoint2DGet_maxDistanceOnly(this);
}
void DistanceJoint2D::set_maxDistanceOnly(bool value)
{
    PhysicsComponentsCalls::DistanceJoint2DSet_maxDistanceOnly(this, value);
}

float FrictionJoint2D::get_maxForce()
{
    return PhysicsComponentsCalls::FrictionJoint2DGet_maxForce(this);
}
void FrictionJoint2D::set_maxForce(float value)
{
    PhysicsComponentsCalls::FrictionJoint2DSet_maxForce(this, value);
}

float FrictionJoint2D::get_maxTorque()
{
    return PhysicsComponentsCalls::FrictionJoint2DGet_maxTorque(this);
}
void FrictionJoint2D::set_maxTorque(float value)
{
    PhysicsComponentsCalls::FrictionJoint2DSet_maxTorque(this, value);
}

bool CharacterController::CharacterControllerSimpleMove(Vector3 speed)
{
    return PhysicsComponentsCalls::simpleMove(this, &speed);
}
int32_t CharacterController::CharacterControllerMove(Vector3 motion)
{
    return PhysicsComponentsCalls::controllerMove(this, &motion);
}
bool CharacterController::get_isGrounded()
{
    return PhysicsComponentsCalls::controllerIsGrounded(this);
}
Vector3 CharacterController::get_velocity()
{
    Vector3 value{};
    PhysicsComponentsCalls::controllerVelocity(this, &value);
    return value;
}
int32_t CharacterController::get_collisionFlags()
{
    return PhysicsComponentsCalls::controllerCollisionFlags(this);
}
Vector3 CharacterController::get_center()
{
    Vector3 value{};
    PhysicsComponentsCalls::controllerGetCenter(this, &value);
    return value;
}
void CharacterController::set_center(Vector3 value)
{
    PhysicsComponentsCalls::controllerSetCenter(this, &value);
}
#define CONTROLLER_PROPERTY(Type, name)                                                                                \
    Type CharacterController::get_##name()                                                                             \
    {                                                                                                                  \
        return PhysicsComponentsCalls::controllerGet_##name(this);                                                     \
    }                                                                                                                  \
    void CharacterController::set_##name(Type value)                                                                   \
    {                                                                                                                  \
        PhysicsComponentsCalls::controllerSet_##name(this, value);                                                     \
    }
CONTROLLER_PROPERTY(float, radius)
CONTROLLER_PROPERTY(float, height)
CONTROLLER_PROPERTY(float, slopeLimit)
CONTROLLER_PROPERTY(float, stepOffset)
CONTROLLER_PROPERTY(float, skinWidth)
CONTROLLER_PROPERTY(float, minMoveDistance)
CONTROLLER_PROPERTY(bool, detectCollisions)
CONTROLLER_PROPERTY(bool, enableOverlapRecovery)
#undef CONTROLLER_PROPERTY
Vector3 WheelCollider::get_center()
{
    Vector3 value{};
    PhysicsComponentsCalls::wheelCenter(this, &value);
    return value;
}

void DefineClass(ro2ded::ClassBuilder<CapsuleDirection2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "CapsuleDirection2D")
        .Value("Vertical", CapsuleDirection2D::Vertical)
        .Value("Horizontal", CapsuleDirection2D::Horizontal);
}

void Collider2D::DefineClass(ro2ded::ClassBuilder<Collider2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Collider2D")
        .Parent<Behaviour>()
        .Constructor<>()
        .Method("get_offset", &Collider2D::Collider2DGetOffset)
        .Method("set_offset", &Collider2D::Collider2DSetOffset)
        .Method("get_isTrigger", &Collider2D::get_isTrigger)
        .Method("set_isTrigger", &Collider2D::set_isTrigger);
}

void Rigidbody2D::DefineClass(ro2ded::ClassBuilder<Rigidbody2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Rigidbody2D").Parent<Component>().Constructor<>();
}

void BoxCollider2D::DefineClass(ro2ded::ClassBuilder<BoxCollider2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "BoxCollider2D")
        .Parent<Collider2D>()
        .Sealed()
        .Constructor<>()
        .Method("get_size", &BoxCollider2D::BoxCollider2DGetSize)
        .Method("set_size", &BoxCollider2D::BoxCollider2DSetSize);
}

void Joint2D::DefineClass(ro2ded::ClassBuilder<Joint2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Joint2D").Parent<Behaviour>().Constructor<>();
}

void AnchoredJoint2D::DefineClass(ro2ded::ClassBuilder<AnchoredJoint2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "AnchoredJoint2D").Parent<Joint2D>().Constructor<>();
}

void MeshCollider::DefineClass(ro2ded::ClassBuilder<MeshCollider>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "MeshCollider")
        .Parent<Collider>()
        .Constructor<>()
        .Method("get_sharedMesh", &MeshCollider::get_sharedMesh)
        .Method("set_sharedMesh", &MeshCollider::set_sharedMesh)
        .Method("get_convex", &MeshCollider::get_convex)
        .Method("set_convex", &MeshCollider::set_convex)
        .Method("get_inflateMesh", &MeshCollider::get_inflateMesh)
        .Method("set_inflateMesh", &MeshCollider::set_inflateMesh)
        .Method("get_skinWidth", &MeshCollider::get_skinWidth)
        .Method("set_skinWidth", &MeshCollider::set_skinWidth);
}

void CapsuleCollider2D::DefineClass(ro2ded::ClassBuilder<CapsuleCollider2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "CapsuleCollider2D")
        .Parent<Collider2D>()
        .Constructor<>()
        .Method("get_size", &CapsuleCollider2D::get_size)
        .Method("set_size", &CapsuleCollider2D::set_size)
        .Method("get_direction", &CapsuleCollider2D::get_direction)
        .Method("set_direction", &CapsuleCollider2D::set_direction);
}

void DistanceJoint2D::DefineClass(ro2ded::ClassBuilder<DistanceJoint2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "DistanceJoint2D")
        .Parent<AnchoredJoint2D>()
        .Constructor<>()
        .Method("get_autoConfigureDistance", &DistanceJoint2D::get_autoConfigureDistance)
        .Method("set_autoConfigureDistance", &DistanceJoint2D::set_autoConfigureDistance)
        .Method("get_distance", &DistanceJoint2D::get_distance)
        .Method("set_distance", &DistanceJoint2D::set_distance)
        .Method("get_maxDistanceOnly", &DistanceJoint2D::get_maxDistanceOnly)
        .Method("set_maxDistanceOnly", &DistanceJoint2D::set_maxDistanceOnly);
}

void FrictionJoint2D::DefineClass(ro2ded::ClassBuilder<FrictionJoint2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "FrictionJoint2D")
        .Parent<AnchoredJoint2D>()
        .Constructor<>()
        .Method("get_maxForce", &FrictionJoint2D::get_maxForce)
        .Method("set_maxForce", &FrictionJoint2D::set_maxForce)
        .Method("get_maxTorque", &FrictionJoint2D::get_maxTorque)
        .Method("set_maxTorque", &FrictionJoint2D::set_maxTorque);
}

void EdgeCollider2D::DefineClass(ro2ded::ClassBuilder<EdgeCollider2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "EdgeCollider2D").Parent<Collider2D>().Constructor<>();
}

void RelativeJoint2D::DefineClass(ro2ded::ClassBuilder<RelativeJoint2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "RelativeJoint2D").Parent<Joint2D>().Constructor<>();
}

void CharacterController::DefineClass(ro2ded::ClassBuilder<CharacterController>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "CharacterController")
        .Parent<Collider>()
        .Constructor<>()
        .Method("SimpleMove", &CharacterController::CharacterControllerSimpleMove)
        .Method("Move", &CharacterController::CharacterControllerMove)
        .Method("get_isGrounded", &CharacterController::get_isGrounded)
        .Method("get_velocity", &CharacterController::get_velocity)
        .Method("get_collisionFlags", &CharacterController::get_collisionFlags)
        .Method("get_radius", &CharacterController::get_radius)
        .Method("set_radius", &CharacterController::set_radius)
        .Method("get_height", &CharacterController::get_height)
        .Method("set_height", &CharacterController::set_height)
        .Method("get_center", &CharacterController::get_center)
        .Method("set_center", &CharacterController::set_center)
        .Method("get_slopeLimit", &CharacterController::get_slopeLimit)
        .Method("set_slopeLimit", &CharacterController::set_slopeLimit)
        .Method("get_stepOffset", &CharacterController::get_stepOffset)
        .Method("set_stepOffset", &CharacterController::set_stepOffset)
        .Method("get_skinWidth", &CharacterController::get_skinWidth)
        .Method("set_skinWidth", &CharacterController::set_skinWidth)
        .Method("get_minMoveDistance", &CharacterController::get_minMoveDistance)
        .Method("set_minMoveDistance", &CharacterController::set_minMoveDistance)
        .Method("get_detectCollisions", &CharacterController::get_detectCollisions)
        .Method("set_detectCollisions", &CharacterController::set_detectCollisions)
        .Method("get_enableOverlapRecovery", &CharacterController::get_enableOverlapRecovery)
        .Method("set_enableOverlapRecovery", &CharacterController::set_enableOverlapRecovery);
}

void WheelCollider::DefineClass(ro2ded::ClassBuilder<WheelCollider>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "WheelCollider")
        .Parent<Collider>()
        .Constructor<>()
        .Method("get_center", &WheelCollider::get_center);
}

} // namespace DazazEngine
