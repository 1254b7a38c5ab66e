/*
 * Gives managed scripts their view of physics joints: plain value records, small enumerations and
 * one class per kind of joint. Records travel by value, so a getter hands out a copy and an edit
 * reaches the joint only when that copy goes back through the matching setter. Joint declares the
 * members shared by the concrete joint classes that derive from it, and none of these classes
 * declares a data field. Each type also has a DefineClass hook that takes the builder for that
 * type.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsRecordAccessors.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"

// The joints as scripts see them: their value records, the motion and mode
// enumerations, and the joint classes whose members forward to the joint
// components.
namespace DazazEngine
{
// Chosen separately for three linear and three angular axes of ConfigurableJoint. The fixed
// int32_t base and the written-out numbers keep the values the same if the entries are ever
// reordered.
enum class ConfigurableJointMotion : int32_t
{
    Locked = 0,
    Limited = 1,
    Free = 2,
};
// An enum cannot have member functions, so its hook is a free function, and the builder's template
// argument selects the right overload.
void DefineClass(ro2ded::ClassBuilder<ConfigurableJointMotion>& c);

enum class RotationDriveMode : int32_t
{
    XYAndZ = 0,
    Slerp = 1,
};
void DefineClass(ro2ded::ClassBuilder<RotationDriveMode>& c);

enum class JointProjectionMode : int32_t
{
    None = 0,
    PositionAndRotation = 1,
};
void DefineClass(ro2ded::ClassBuilder<JointProjectionMode>& c);

// Three 4-byte fields without padding, 4 + 4 + 4 = 12 bytes, which is the size asserted below.
struct JointMotor
{
    float targetVelocity = 0;
    float force = 0;
    // A flag held in a full integer, so that the record has no padding bytes with undefined
    // content.
    int32_t freeSpin = 0;

    PHYSICS_RECORD_ACCESSORS(JointMotor, TargetVelocity, targetVelocity, float)
    PHYSICS_RECORD_ACCESSORS(JointMotor, Force, force, float)
    // Only 1 means set: any other stored integer reads false.
    bool JointMotorGetFreeSpin() const { return freeSpin == 1; }
    // Stores exactly 1 or 0, which keeps the value in step with the getter's comparison against 1.
    void JointMotorSetFreeSpin(bool value) { freeSpin = value ? 1 : 0; }

    static void DefineClass(ro2ded::ClassBuilder<JointMotor>& c);
};
// Adding or widening a field stops the build here, instead of letting a 12-byte copy cut the
// record short.
static_assert(sizeof(JointMotor) == 12, "the joints copy 12-byte records");

// The five floats must stay first and in this order: 5 * 4 = 20 bytes is the part the joints copy.
struct JointLimits
{
    float min = 0;
    float max = 0;
    float bounciness = 0;
    float bounceMinVelocity = 0;
    float contactDistance = 0;
    // Two words no accessor or internal call reads or writes: the joints copy
    // the first 20 bytes only.
    int32_t m_Reserved0 = 0;
    int32_t m_Reserved1 = 0;

    PHYSICS_RECORD_ACCESSORS(JointLimits, Min, min, float)
    PHYSICS_RECORD_ACCESSORS(JointLimits, Max, max, float)
    PHYSICS_RECORD_ACCESSORS(JointLimits, Bounciness, bounciness, float)
    PHYSICS_RECORD_ACCESSORS(JointLimits, BounceMinVelocity, bounceMinVelocity, float)
    PHYSICS_RECORD_ACCESSORS(JointLimits, ContactDistance, contactDistance, float)

    static void DefineClass(ro2ded::ClassBuilder<JointLimits>& c);
};
// Checks the total only, 7 * 4 = 28. Moving a reserved word ahead of the floats would still pass,
// yet it would shift what the 20-byte copy picks up.
static_assert(sizeof(JointLimits) == 28, "a 20-byte joint record and two reserved words");

// Has no accessor methods, unlike the neighbouring records, so its fields are read and written
// directly.
struct JointSpring
{
    float spring = 0;
    float damper = 0;
    float targetPosition = 0;

    static void DefineClass(ro2ded::ClassBuilder<JointSpring>& c);
};
static_assert(sizeof(JointSpring) == 12, "the joints copy 12-byte records");

// One record type serves linear and angular limits alike, so what the number in limit measures
// depends on the joint property it is assigned to.
struct SoftJointLimit
{
    float limit = 0;
    float bounciness = 0;
    float contactDistance = 0;

    PHYSICS_RECORD_ACCESSORS(SoftJointLimit, Limit, limit, float)
    PHYSICS_RECORD_ACCESSORS(SoftJointLimit, Bounciness, bounciness, float)
    PHYSICS_RECORD_ACCESSORS(SoftJointLimit, ContactDistance, contactDistance, float)

    static void DefineClass(ro2ded::ClassBuilder<SoftJointLimit>& c);
};
static_assert(sizeof(SoftJointLimit) == 12, "the joints copy 12-byte records");

// Kept apart from SoftJointLimit because one spring goes with several limits: CharacterJoint has a
// single twistLimitSpring beside lowTwistLimit and highTwistLimit.
struct SoftJointLimitSpring
{
    float spring = 0;
    float damper = 0;

    PHYSICS_RECORD_ACCESSORS(SoftJointLimitSpring, Spring, spring, float)
    PHYSICS_RECORD_ACCESSORS(SoftJointLimitSpring, Damper, damper, float)

    static void DefineClass(ro2ded::ClassBuilder<SoftJointLimitSpring>& c);
};
static_assert(sizeof(SoftJointLimitSpring) == 8, "the joints copy 8-byte records");

// Shared by the linear, angular and slerp drives of ConfigurableJoint. A default record is all
// zeros, maximumForce included.
struct JointDrive
{
    float positionSpring = 0;
    float positionDamper = 0;
    float maximumForce = 0;

    PHYSICS_RECORD_ACCESSORS(JointDrive, PositionSpring, positionSpring, float)
    PHYSICS_RECORD_ACCESSORS(JointDrive, PositionDamper, positionDamper, float)
    PHYSICS_RECORD_ACCESSORS(JointDrive, MaximumForce, maximumForce, float)

    static void DefineClass(ro2ded::ClassBuilder<JointDrive>& c);
};
static_assert(sizeof(JointDrive) == 12, "the joints copy 12-byte records");

struct Joint : Component
{
    Rigidbody* get_connectedBody();
    void set_connectedBody(Rigidbody* value);
    Vector3 get_axis();
    void set_axis(Vector3 value);
    Vector3 get_anchor();
    void set_anchor(Vector3 value);
    Vector3 get_connectedAnchor();
    void set_connectedAnchor(Vector3 value);
    bool get_autoConfigureConnectedAnchor();
    void set_autoConfigureConnectedAnchor(bool value);
    float get_breakForce();
    void set_breakForce(float value);
    float get_breakTorque();
    void set_breakTorque(float value);
    bool get_enableCollision();
    void set_enableCollision(bool value);
    bool get_enablePreprocessing();
    void set_enablePreprocessing(bool value);
    // The current force and torque have getters only: they are results to read, not settings.
    Vector3 get_currentForce();
    Vector3 get_currentTorque();

    static void DefineClass(ro2ded::ClassBuilder<Joint>& c);
};

// Adds nothing to Joint but its own registration, which makes it a distinct class for scripts.
struct FixedJoint : Joint
{
    static void DefineClass(ro2ded::ClassBuilder<FixedJoint>& c);
};

struct HingeJoint : Joint
{
    JointMotor get_motor();
    // Replaces the whole record. To change only force, read the record with get_motor, set force
    // to 50 on the copy and pass it back; a fresh JointMotor would also send targetVelocity 0 and
    // freeSpin 0.
    void set_motor(JointMotor value);
    JointLimits get_limits();
    void set_limits(JointLimits value);
    JointSpring get_spring();
    void set_spring(JointSpring value);
    // The use flags are members of their own beside the motor, limits and spring records, each
    // with its own setter.
    bool get_useMotor();
    void set_useMotor(bool value);
    bool get_useLimits();
    void set_useLimits(bool value);
    bool get_useSpring();
    void set_useSpring(bool value);
    float get_velocity();
    float get_angle();

    static void DefineClass(ro2ded::ClassBuilder<HingeJoint>& c);
};

// Here spring is a single float, whereas the property of the same name on HingeJoint is a
// JointSpring record.
struct SpringJoint : Joint
{
    float get_spring();
    void set_spring(float value);
    float get_damper();
    void set_damper(float value);
    float get_minDistance();
    void set_minDistance(float value);
    float get_maxDistance();
    void set_maxDistance(float value);
    float get_tolerance();
    void set_tolerance(float value);

    static void DefineClass(ro2ded::ClassBuilder<SpringJoint>& c);
};

struct CharacterJoint : Joint
{
    Vector3 get_swingAxis();
    void set_swingAxis(Vector3 value);
    SoftJointLimitSpring get_twistLimitSpring();
    void set_twistLimitSpring(SoftJointLimitSpring value);
    SoftJointLimitSpring get_swingLimitSpring();
    void set_swingLimitSpring(SoftJointLimitSpring value);
    SoftJointLimit get_lowTwistLimit();
    void set_lowTwistLimit(SoftJointLimit value);
    SoftJointLimit get_highTwistLimit();
    void set_highTwistLimit(SoftJointLimit value);
    SoftJointLimit get_swing1Limit();
    void set_swing1Limit(SoftJointLimit value);
    SoftJointLimit get_swing2Limit();
    void set_swing2Limit(SoftJointLimit value);
    // Projection is a plain on/off flag here, while ConfigurableJoint selects it through
    // JointProjectionMode.
    bool get_enableProjection();
    void set_enableProjection(bool value);
    float get_projectionDistance();
    void set_projectionDistance(float value);
    float get_projectionAngle();
    void set_projectionAngle(float value);

    static void DefineClass(ro2ded::ClassBuilder<CharacterJoint>& c);
};

struct ConfigurableJoint : Joint
{
    Vector3 get_secondaryAxis();
    void set_secondaryAxis(Vector3 value);
    ConfigurableJointMotion get_xMotion();
    void set_xMotion(ConfigurableJointMotion value);
    ConfigurableJointMotion get_yMotion();
    void set_yMotion(ConfigurableJointMotion value);
    ConfigurableJointMotion get_zMotion();
    void set_zMotion(ConfigurableJointMotion value);
    ConfigurableJointMotion get_angularXMotion();
    void set_angularXMotion(ConfigurableJointMotion value);
    ConfigurableJointMotion get_angularYMotion();
    void set_angularYMotion(ConfigurableJointMotion value);
    ConfigurableJointMotion get_angularZMotion();
    void set_angularZMotion(ConfigurableJointMotion value);
    SoftJointLimitSpring get_linearLimitSpring();
    void set_linearLimitSpring(SoftJointLimitSpring value);
    SoftJointLimitSpring get_angularXLimitSpring();
    void set_angularXLimitSpring(SoftJointLimitSpring value);
    // One spring record covers Y and Z together, although angularYLimit and angularZLimit are set
    // separately.
    SoftJointLimitSpring get_angularYZLimitSpring();
    void set_angularYZLimitSpring(SoftJointLimitSpring value);
    SoftJointLimit get_linearLimit();
    void set_linearLimit(SoftJointLimit value);
    SoftJointLimit get_lowAngularXLimit();
    void set_lowAngularXLimit(SoftJointLimit value);
    SoftJointLimit get_highAngularXLimit();
    void set_highAngularXLimit(SoftJointLimit value);
    SoftJointLimit get_angularYLimit();
    void set_angularYLimit(SoftJointLimit value);
    SoftJointLimit get_angularZLimit();
    void set_angularZLimit(SoftJointLimit value);
    Vector3 get_targetPosition();
    void set_targetPosition(Vector3 value);
    Vector3 get_targetVelocity();
    void set_targetVelocity(Vector3 value);
    JointDrive get_xDrive();
    void set_xDrive(JointDrive value);
    JointDrive get_yDrive();
    void set_yDrive(JointDrive value);
    JointDrive get_zDrive();
    void set_zDrive(JointDrive value);
    Quaternion get_targetRotation();
    void set_targetRotation(Quaternion value);
    Vector3 get_targetAngularVelocity();
    void set_targetAngularVelocity(Vector3 value);
    RotationDriveMode get_rotationDriveMode();
    void set_rotationDriveMode(RotationDriveMode value);
    JointDrive get_angularXDrive();
    void set_angularXDrive(JointDrive value);
    JointDrive get_angularYZDrive();
    void set_angularYZDrive(JointDrive value);
    JointDrive get_slerpDrive();
    void set_slerpDrive(JointDrive value);
    JointProjectionMode get_projectionMode();
    void set_projectionMode(JointProjectionMode value);
    // The projection distance and angle are declared here and again in CharacterJoint, not in
    // Joint, so code holding a Joint pointer has to cast to reach them.
    float get_projectionDistance();
    void set_projectionDistance(float value);
    float get_projectionAngle();
    void set_projectionAngle(float value);
    bool get_configuredInWorldSpace();
    void set_configuredInWorldSpace(bool value);
    bool get_swapBodies();
    void set_swapBodies(bool value);

    static void DefineClass(ro2ded::ClassBuilder<ConfigurableJoint>& c);
};
} // namespace DazazEngine
