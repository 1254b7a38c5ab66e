#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsJoints.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"

// Physics components as scripts see them: colliders, joints, bodies and the
// character controller. Their members forward to the physics layers; a
// wrapper made by a script stays unbound until the engine binds one.
namespace DazazEngine
{
struct Mesh;

enum class CapsuleDirection2D : int32_t
{
    Vertical = 0,
    Horizontal = 1,
};
void DefineClass(ro2ded::ClassBuilder<CapsuleDirection2D>& c);

struct Collider2D : Behaviour
{
    Vector2 Collider2DGetOffset();
    void Collider2DSetOffset(Vector2 value);
    bool get_isTrigger();
    void set_isTrigger(bool value);

    static void DefineClass(ro2ded::ClassBuilder<Collider2D>& c);
};

// The 2D rigid body; its members come with the 2D body API.
struct Rigidbody2D : Component
{
    static void DefineClass(ro2ded::ClassBuilder<Rigidbody2D>& c);
};

struct BoxCollider2D : Collider2D
{
    Vector2 BoxCollider2DGetSize();
    void BoxCollider2DSetSize(Vector2 value);

    static void DefineClass(ro2ded::ClassBuilder<BoxCollider2D>& c);
};

struct Joint2D : Behaviour
{
    static void DefineClass(ro2ded::ClassBuilder<Joint2D>& c);
};

struct AnchoredJoint2D : Joint2D
{
    static void DefineClass(ro2ded::ClassBuilder<AnchoredJoint2D>& c);
};

struct MeshCollider : Collider
{
    Mesh* get_sharedMesh();
    void set_sharedMesh(Mesh* value);
    bool get_convex();
    void set_convex(bool value);
    bool get_inflateMesh();
    void set_inflateMesh(bool value);
    float get_skinWidth();
    void set_skinWidth(float value);

    static void DefineClass(ro2ded::ClassBuilder<MeshCollider>& c);
};

struct CapsuleCollider2D : Collider2D
{
    Vector2 get_size();
    void set_size(Vector2 value);
    CapsuleDirection2D get_direction();
    void set_direction(CapsuleDirection2D value);

    static void DefineClass(ro2ded::ClassBuilder<CapsuleCollider2D>& c);
};

struct EdgeCollider2D : Collider2D
{
    static void DefineClass(ro2ded::ClassBuilder<EdgeCollider2D>& c);
};

struct DistanceJoint2D : AnchoredJoint2D
{
    bool get_autoConfigureDistance();
    void set_autoConfigureDistance(bool value);
    float get_distance();
    void set_distance(float value);
    bool get_maxDistanceOnly();
    void set_maxDistanceOnly(bool value);

    static void DefineClass(ro2ded::ClassBuilder<DistanceJoint2D>& c);
};

struct FrictionJoint2D : AnchoredJoint2D
{
    float get_maxForce();
    void set_maxForce(float value);
    float get_maxTorque();
    void set_maxTorque(float value);

    static void DefineClass(ro2ded::ClassBuilder<FrictionJoint2D>& c);
};

struct RelativeJoint2D : Joint2D
{
    static void DefineClass(ro2ded::ClassBuilder<RelativeJoint2D>& c);
};

struct CharacterController : Collider
{
    bool CharacterControllerSimpleMove(Vector3 speed);
    // The collision flags of the move (4: touched something below).
    int32_t CharacterControllerMove(Vector3 motion);
    bool get_isGrounded();
    Vector3 get_velocity();
    int32_t get_collisionFlags();
    float get_radius();
    void set_radius(float value);
    float get_height();
    void set_height(float value);
    float get_slopeLimit();
    void set_slopeLimit(float value);
    float get_stepOffset();
    void set_stepOffset(float value);
    float get_skinWidth();
    void set_skinWidth(float value);
    float get_minMoveDistance();
    void set_minMoveDistance(float value);
    Vector3 get_center();
    void set_center(Vector3 value);
    bool get_detectCollisions();
    void set_detectCollisions(bool value);
    bool get_enableOverlapRecovery();
    void set_enableOverlapRecovery(bool value);

    static void DefineClass(ro2ded::ClassBuilder<CharacterController>& c);
};

struct WheelCollider : Collider
{
    Vector3 get_center();

    static void DefineClass(ro2ded::ClassBuilder<WheelCollider>& c);
};
} // namespace DazazEngine
