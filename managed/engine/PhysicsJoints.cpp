/*
 * Exposes the physics joint components and their value structs to managed code. Each joint
 * property takes the same path: a name registered in DefineClass leads to a member function, which
 * hands this and the value to a call object in JointCalls, which is tied by its signature string
 * to the engine's function. Structs cross by address, scalars by value and enums as int32_t. The
 * accessors keep no copy of a value, so each read is a new call. A new property needs three pieces
 * that agree: the call object, the accessor and the registration entry.
 */
#include "managed/engine/PhysicsJoints.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace JointCalls
{
// Sig is the C++ shape of the engine function, with the joint as an explicit first parameter. The
// compiler checks the accessors against Sig, but it cannot compare Sig with the signature string,
// so the two must be changed together. A wrong type in either one still compiles.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// The joints keep their axes and anchors as given and build the solver's
// frames from them, so what is not finite is refused on the way in.
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
// The string holds the declaring type, the method name and the managed parameter types, but
// neither the instance nor the return type. That is why empty brackets here go with a Sig of one
// parameter, the Joint*, and why the Rigidbody* result shows up on the C++ side alone.
Call<Rigidbody*(Joint*)> JointGet_connectedBody("DazazEngine.Joint::get_connectedBody()");
Call<void(Joint*, Rigidbody*)> JointSet_connectedBody("DazazEngine.Joint::set_connectedBody(DazazEngine.Rigidbody)");
// A struct result comes back through a pointer: the signature says Vector3&, the name carries the
// INTERNAL_ prefix and the C++ return type is void. Properties holding a scalar, an enum or an
// object pointer use plain get_ and set_ names instead. The prefix is part of the name, so a new
// struct property has to follow the same pattern.
Call<void(Joint*, Vector3*)> JointGet_axis("DazazEngine.Joint::INTERNAL_get_axis(DazazEngine.Vector3&)");
// Getter and setter have the same Sig, void(Joint*, Vector3*), so the direction is told by the
// string and not by the type. Pasting a getter's string here would compile and turn a write into a
// read. The tag is a second constructor argument that the plain Call objects do not have.
Checked<void(Joint*, Vector3*)> JointSet_axis("DazazEngine.Joint::INTERNAL_set_axis(DazazEngine.Vector3&)", "[finite]");
Call<void(Joint*, Vector3*)> JointGet_anchor("DazazEngine.Joint::INTERNAL_get_anchor(DazazEngine.Vector3&)");
Checked<void(Joint*, Vector3*)> JointSet_anchor("DazazEngine.Joint::INTERNAL_set_anchor(DazazEngine.Vector3&)",
                                                "[finite]");
Call<void(Joint*, Vector3*)>
    JointGet_connectedAnchor("DazazEngine.Joint::INTERNAL_get_connectedAnchor(DazazEngine.Vector3&)");
Checked<void(Joint*, Vector3*)>
    JointSet_connectedAnchor("DazazEngine.Joint::INTERNAL_set_connectedAnchor(DazazEngine.Vector3&)", "[finite]");
Call<bool(Joint*)> JointGet_autoConfigureConnectedAnchor("DazazEngine.Joint::get_autoConfigureConnectedAnchor()");
// Signature strings use the managed type names, so C++ bool is written System.Boolean and C++
// float is written System.Single. Writing the C++ name in the string would name a different
// signature.
Call<void(Joint*, bool)>
    JointSet_autoConfigureConnectedAnchor("DazazEngine.Joint::set_autoConfigureConnectedAnchor(System.Boolean)");
Call<float(Joint*)> JointGet_breakForce("DazazEngine.Joint::get_breakForce()");
// The two break thresholds go through Call and carry no "[finite]" tag, so an infinite threshold
// is not refused by one on its way to the engine.
Call<void(Joint*, float)> JointSet_breakForce("DazazEngine.Joint::set_breakForce(System.Single)");
Call<float(Joint*)> JointGet_breakTorque("DazazEngine.Joint::get_breakTorque()");
Call<void(Joint*, float)> JointSet_breakTorque("DazazEngine.Joint::set_breakTorque(System.Single)");
Call<bool(Joint*)> JointGet_enableCollision("DazazEngine.Joint::get_enableCollision()");
Call<void(Joint*, bool)> JointSet_enableCollision("DazazEngine.Joint::set_enableCollision(System.Boolean)");
Call<bool(Joint*)> JointGet_enablePreprocessing("DazazEngine.Joint::get_enablePreprocessing()");
Call<void(Joint*, bool)> JointSet_enablePreprocessing("DazazEngine.Joint::set_enablePreprocessing(System.Boolean)");
// The current force and torque have a getter and no setter: they can be read from a joint, but
// this binding offers no way to write them.
Call<void(Joint*, Vector3*)>
    JointGet_currentForce("DazazEngine.Joint::INTERNAL_get_currentForce(DazazEngine.Vector3&)");
Call<void(Joint*, Vector3*)>
    JointGet_currentTorque("DazazEngine.Joint::INTERNAL_get_currentTorque(DazazEngine.Vector3&)");
// The engine fills a whole JointMotor through this pointer, so field order, types and padding of
// the C++ struct must agree with what the engine writes. A field added or moved on one side alone
// would shift the ones after it. The same holds for the other structs passed by address below.
Call<void(HingeJoint*, JointMotor*)>
    HingeJointGet_motor("DazazEngine.HingeJoint::INTERNAL_get_motor(DazazEngine.JointMotor&)");
Call<void(HingeJoint*, JointMotor*)>
    HingeJointSet_motor("DazazEngine.HingeJoint::INTERNAL_set_motor(DazazEngine.JointMotor&)");
Call<void(HingeJoint*, JointLimits*)>
    HingeJointGet_limits("DazazEngine.HingeJoint::INTERNAL_get_limits(DazazEngine.JointLimits&)");
Call<void(HingeJoint*, JointLimits*)>
    HingeJointSet_limits("DazazEngine.HingeJoint::INTERNAL_set_limits(DazazEngine.JointLimits&)");
Call<void(HingeJoint*, JointSpring*)>
    HingeJointGet_spring("DazazEngine.HingeJoint::INTERNAL_get_spring(DazazEngine.JointSpring&)");
Call<void(HingeJoint*, JointSpring*)>
    HingeJointSet_spring("DazazEngine.HingeJoint::INTERNAL_set_spring(DazazEngine.JointSpring&)");
// The use flags are properties of their own, apart from the motor, limits and spring structs. A
// flag call carries no struct, and a struct call carries no flag, so setting one from here does
// not send the other.
Call<bool(HingeJoint*)> HingeJointGet_useMotor("DazazEngine.HingeJoint::get_useMotor()");
Call<void(HingeJoint*, bool)> HingeJointSet_useMotor("DazazEngine.HingeJoint::set_useMotor(System.Boolean)");
Call<bool(HingeJoint*)> HingeJointGet_useLimits("DazazEngine.HingeJoint::get_useLimits()");
Call<void(HingeJoint*, bool)> HingeJointSet_useLimits("DazazEngine.HingeJoint::set_useLimits(System.Boolean)");
Call<bool(HingeJoint*)> HingeJointGet_useSpring("DazazEngine.HingeJoint::get_useSpring()");
Call<void(HingeJoint*, bool)> HingeJointSet_useSpring("DazazEngine.HingeJoint::set_useSpring(System.Boolean)");
Call<float(HingeJoint*)> HingeJointGet_velocity("DazazEngine.HingeJoint::get_velocity()");
Call<float(HingeJoint*)> HingeJointGet_angle("DazazEngine.HingeJoint::get_angle()");
// The spring of a SpringJoint is one float, while the HingeJoint property of the same name is a
// JointSpring struct. All call objects share one namespace, so the owning class is put in front of
// each name to keep such pairs apart.
Call<float(SpringJoint*)> SpringJointGet_spring("DazazEngine.SpringJoint::get_spring()");
Call<void(SpringJoint*, float)> SpringJointSet_spring("DazazEngine.SpringJoint::set_spring(System.Single)");
Call<float(SpringJoint*)> SpringJointGet_damper("DazazEngine.SpringJoint::get_damper()");
Call<void(SpringJoint*, float)> SpringJointSet_damper("DazazEngine.SpringJoint::set_damper(System.Single)");
Call<float(SpringJoint*)> SpringJointGet_minDistance("DazazEngine.SpringJoint::get_minDistance()");
Call<void(SpringJoint*, float)> SpringJointSet_minDistance("DazazEngine.SpringJoint::set_minDistance(System.Single)");
Call<float(SpringJoint*)> SpringJointGet_maxDistance("DazazEngine.SpringJoint::get_maxDistance()");
Call<void(SpringJoint*, float)> SpringJointSet_maxDistance("DazazEngine.SpringJoint::set_maxDistance(System.Single)");
Call<float(SpringJoint*)> SpringJointGet_tolerance("DazazEngine.SpringJoint::get_tolerance()");
Call<void(SpringJoint*, float)> SpringJointSet_tolerance("DazazEngine.SpringJoint::set_tolerance(System.Single)");
Call<void(CharacterJoint*, Vector3*)>
    CharacterJointGet_swingAxis("DazazEngine.CharacterJoint::INTERNAL_get_swingAxis(DazazEngine.Vector3&)");
Checked<void(CharacterJoint*, Vector3*)>
    CharacterJointSet_swingAxis("DazazEngine.CharacterJoint::INTERNAL_set_swingAxis(DazazEngine.Vector3&)", "[finite]");
// Springs come per group and not per limit: there is one for twist and one for swing, against four
// SoftJointLimit properties. Low and high twist therefore have no separate spring setting, and
// neither have swing1 and swing2.
Call<void(CharacterJoint*, SoftJointLimitSpring*)> CharacterJointGet_twistLimitSpring(
    "DazazEngine.CharacterJoint::INTERNAL_get_twistLimitSpring(DazazEngine.SoftJointLimitSpring&)");
Call<void(CharacterJoint*, SoftJointLimitSpring*)> CharacterJointSet_twistLimitSpring(
    "DazazEngine.CharacterJoint::INTERNAL_set_twistLimitSpring(DazazEngine.SoftJointLimitSpring&)");
Call<void(CharacterJoint*, SoftJointLimitSpring*)> CharacterJointGet_swingLimitSpring(
    "DazazEngine.CharacterJoint::INTERNAL_get_swingLimitSpring(DazazEngine.SoftJointLimitSpring&)");
Call<void(CharacterJoint*, SoftJointLimitSpring*)> CharacterJointSet_swingLimitSpring(
    "DazazEngine.CharacterJoint::INTERNAL_set_swingLimitSpring(DazazEngine.SoftJointLimitSpring&)");
// Low and high twist are two properties with two calls each, unlike the JointLimits of a hinge,
// which carries min and max in one struct.
Call<void(CharacterJoint*, SoftJointLimit*)> CharacterJointGet_lowTwistLimit(
    "DazazEngine.CharacterJoint::INTERNAL_get_lowTwistLimit(DazazEngine.SoftJointLimit&)");
Call<void(CharacterJoint*, SoftJointLimit*)> CharacterJointSet_lowTwistLimit(
    "DazazEngine.CharacterJoint::INTERNAL_set_lowTwistLimit(DazazEngine.SoftJointLimit&)");
Call<void(CharacterJoint*, SoftJointLimit*)> CharacterJointGet_highTwistLimit(
    "DazazEngine.CharacterJoint::INTERNAL_get_highTwistLimit(DazazEngine.SoftJointLimit&)");
Call<void(CharacterJoint*, SoftJointLimit*)> CharacterJointSet_highTwistLimit(
    "DazazEngine.CharacterJoint::INTERNAL_set_highTwistLimit(DazazEngine.SoftJointLimit&)");
Call<void(CharacterJoint*, SoftJointLimit*)>
    CharacterJointGet_swing1Limit("DazazEngine.CharacterJoint::INTERNAL_get_swing1Limit(DazazEngine.SoftJointLimit&)");
Call<void(CharacterJoint*, SoftJointLimit*)>
    CharacterJointSet_swing1Limit("DazazEngine.CharacterJoint::INTERNAL_set_swing1Limit(DazazEngine.SoftJointLimit&)");
Call<void(CharacterJoint*, SoftJointLimit*)>
    CharacterJointGet_swing2Limit("DazazEngine.CharacterJoint::INTERNAL_get_swing2Limit(DazazEngine.SoftJointLimit&)");
Call<void(CharacterJoint*, SoftJointLimit*)>
    CharacterJointSet_swing2Limit("DazazEngine.CharacterJoint::INTERNAL_set_swing2Limit(DazazEngine.SoftJointLimit&)");
// Projection is a plain on/off flag on this joint. ConfigurableJoint has no such flag and takes a
// projection mode enum instead, so the two call sets cannot be shared even though the distance and
// angle properties have the same names.
Call<bool(CharacterJoint*)> CharacterJointGet_enableProjection("DazazEngine.CharacterJoint::get_enableProjection()");
Call<void(CharacterJoint*, bool)>
    CharacterJointSet_enableProjection("DazazEngine.CharacterJoint::set_enableProjection(System.Boolean)");
Call<float(CharacterJoint*)>
    CharacterJointGet_projectionDistance("DazazEngine.CharacterJoint::get_projectionDistance()");
Call<void(CharacterJoint*, float)>
    CharacterJointSet_projectionDistance("DazazEngine.CharacterJoint::set_projectionDistance(System.Single)");
Call<float(CharacterJoint*)> CharacterJointGet_projectionAngle("DazazEngine.CharacterJoint::get_projectionAngle()");
Call<void(CharacterJoint*, float)>
    CharacterJointSet_projectionAngle("DazazEngine.CharacterJoint::set_projectionAngle(System.Single)");
// This axis comes in addition to the one inherited from Joint. Both setters are Checked, so
// neither of the two directions can enter with a component that is not finite.
Call<void(ConfigurableJoint*, Vector3*)> ConfigurableJointGet_secondaryAxis(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_secondaryAxis(DazazEngine.Vector3&)");
Checked<void(ConfigurableJoint*, Vector3*)> ConfigurableJointSet_secondaryAxis(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_secondaryAxis(DazazEngine.Vector3&)", "[finite]");
// Enum properties use int32_t in Sig, since that is the form in which the value crosses, and the
// accessors cast at the border. The setter's string still has to name the managed enum type,
// because the string follows the managed signature and not the C++ one.
Call<int32_t(ConfigurableJoint*)> ConfigurableJointGet_xMotion("DazazEngine.ConfigurableJoint::get_xMotion()");
Call<void(ConfigurableJoint*, int32_t)>
    ConfigurableJointSet_xMotion("DazazEngine.ConfigurableJoint::set_xMotion(DazazEngine.ConfigurableJointMotion)");
Call<int32_t(ConfigurableJoint*)> ConfigurableJointGet_yMotion("DazazEngine.ConfigurableJoint::get_yMotion()");
Call<void(ConfigurableJoint*, int32_t)>
    ConfigurableJointSet_yMotion("DazazEngine.ConfigurableJoint::set_yMotion(DazazEngine.ConfigurableJointMotion)");
Call<int32_t(ConfigurableJoint*)> ConfigurableJointGet_zMotion("DazazEngine.ConfigurableJoint::get_zMotion()");
Call<void(ConfigurableJoint*, int32_t)>
    ConfigurableJointSet_zMotion("DazazEngine.ConfigurableJoint::set_zMotion(DazazEngine.ConfigurableJointMotion)");
Call<int32_t(ConfigurableJoint*)>
    ConfigurableJointGet_angularXMotion("DazazEngine.ConfigurableJoint::get_angularXMotion()");
Call<void(ConfigurableJoint*, int32_t)> ConfigurableJointSet_angularXMotion(
    "DazazEngine.ConfigurableJoint::set_angularXMotion(DazazEngine.ConfigurableJointMotion)");
Call<int32_t(ConfigurableJoint*)>
    ConfigurableJointGet_angularYMotion("DazazEngine.ConfigurableJoint::get_angularYMotion()");
Call<void(ConfigurableJoint*, int32_t)> ConfigurableJointSet_angularYMotion(
    "DazazEngine.ConfigurableJoint::set_angularYMotion(DazazEngine.ConfigurableJointMotion)");
Call<int32_t(ConfigurableJoint*)>
    ConfigurableJointGet_angularZMotion("DazazEngine.ConfigurableJoint::get_angularZMotion()");
Call<void(ConfigurableJoint*, int32_t)> ConfigurableJointSet_angularZMotion(
    "DazazEngine.ConfigurableJoint::set_angularZMotion(DazazEngine.ConfigurableJointMotion)");
// Three limit springs serve five limits: one linear, one for angular X and one that Y and Z share.
// The low and high angular X limits have no spring property each.
Call<void(ConfigurableJoint*, SoftJointLimitSpring*)> ConfigurableJointGet_linearLimitSpring(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_linearLimitSpring(DazazEngine.SoftJointLimitSpring&)");
Call<void(ConfigurableJoint*, SoftJointLimitSpring*)> ConfigurableJointSet_linearLimitSpring(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_linearLimitSpring(DazazEngine.SoftJointLimitSpring&)");
Call<void(ConfigurableJoint*, SoftJointLimitSpring*)> ConfigurableJointGet_angularXLimitSpring(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_angularXLimitSpring(DazazEngine.SoftJointLimitSpring&)");
Call<void(ConfigurableJoint*, SoftJointLimitSpring*)> ConfigurableJointSet_angularXLimitSpring(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_angularXLimitSpring(DazazEngine.SoftJointLimitSpring&)");
Call<void(ConfigurableJoint*, SoftJointLimitSpring*)> ConfigurableJointGet_angularYZLimitSpring(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_angularYZLimitSpring(DazazEngine.SoftJointLimitSpring&)");
Call<void(ConfigurableJoint*, SoftJointLimitSpring*)> ConfigurableJointSet_angularYZLimitSpring(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_angularYZLimitSpring(DazazEngine.SoftJointLimitSpring&)");
// The linear limit is a single SoftJointLimit, although x, y and z each have a motion setting of
// their own. There is no per-axis linear limit to bind.
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointGet_linearLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_linearLimit(DazazEngine.SoftJointLimit&)");
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointSet_linearLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_linearLimit(DazazEngine.SoftJointLimit&)");
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointGet_lowAngularXLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_lowAngularXLimit(DazazEngine.SoftJointLimit&)");
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointSet_lowAngularXLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_lowAngularXLimit(DazazEngine.SoftJointLimit&)");
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointGet_highAngularXLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_highAngularXLimit(DazazEngine.SoftJointLimit&)");
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointSet_highAngularXLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_highAngularXLimit(DazazEngine.SoftJointLimit&)");
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointGet_angularYLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_angularYLimit(DazazEngine.SoftJointLimit&)");
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointSet_angularYLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_angularYLimit(DazazEngine.SoftJointLimit&)");
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointGet_angularZLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_angularZLimit(DazazEngine.SoftJointLimit&)");
Call<void(ConfigurableJoint*, SoftJointLimit*)> ConfigurableJointSet_angularZLimit(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_angularZLimit(DazazEngine.SoftJointLimit&)");
// The drive targets use Call in both directions. The tag is kept for the axes and anchors, and a
// target is neither of these.
Call<void(ConfigurableJoint*, Vector3*)> ConfigurableJointGet_targetPosition(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_targetPosition(DazazEngine.Vector3&)");
Call<void(ConfigurableJoint*, Vector3*)> ConfigurableJointSet_targetPosition(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_targetPosition(DazazEngine.Vector3&)");
Call<void(ConfigurableJoint*, Vector3*)> ConfigurableJointGet_targetVelocity(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_targetVelocity(DazazEngine.Vector3&)");
Call<void(ConfigurableJoint*, Vector3*)> ConfigurableJointSet_targetVelocity(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_targetVelocity(DazazEngine.Vector3&)");
// Six drives follow the same struct pattern: x, y and z here, then angular X, angular YZ and slerp
// further down. Sig is identical for all twelve calls, so a string copied from one drive to
// another without editing the property name would compile and reach the wrong drive.
Call<void(ConfigurableJoint*, JointDrive*)>
    ConfigurableJointGet_xDrive("DazazEngine.ConfigurableJoint::INTERNAL_get_xDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)>
    ConfigurableJointSet_xDrive("DazazEngine.ConfigurableJoint::INTERNAL_set_xDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)>
    ConfigurableJointGet_yDrive("DazazEngine.ConfigurableJoint::INTERNAL_get_yDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)>
    ConfigurableJointSet_yDrive("DazazEngine.ConfigurableJoint::INTERNAL_set_yDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)>
    ConfigurableJointGet_zDrive("DazazEngine.ConfigurableJoint::INTERNAL_get_zDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)>
    ConfigurableJointSet_zDrive("DazazEngine.ConfigurableJoint::INTERNAL_set_zDrive(DazazEngine.JointDrive&)");
// The target rotation is a Quaternion while the target angular velocity is a Vector3. The pointer
// types differ, so unlike the drives these two cannot be mixed up in an accessor without a compile
// error.
Call<void(ConfigurableJoint*, Quaternion*)> ConfigurableJointGet_targetRotation(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_targetRotation(DazazEngine.Quaternion&)");
Call<void(ConfigurableJoint*, Quaternion*)> ConfigurableJointSet_targetRotation(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_targetRotation(DazazEngine.Quaternion&)");
Call<void(ConfigurableJoint*, Vector3*)> ConfigurableJointGet_targetAngularVelocity(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_targetAngularVelocity(DazazEngine.Vector3&)");
Call<void(ConfigurableJoint*, Vector3*)> ConfigurableJointSet_targetAngularVelocity(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_targetAngularVelocity(DazazEngine.Vector3&)");
// The mode and the three angular drives are independent calls. Setting the mode sends no drive,
// and setting a drive leaves the mode call untouched.
Call<int32_t(ConfigurableJoint*)>
    ConfigurableJointGet_rotationDriveMode("DazazEngine.ConfigurableJoint::get_rotationDriveMode()");
Call<void(ConfigurableJoint*, int32_t)> ConfigurableJointSet_rotationDriveMode(
    "DazazEngine.ConfigurableJoint::set_rotationDriveMode(DazazEngine.RotationDriveMode)");
Call<void(ConfigurableJoint*, JointDrive*)> ConfigurableJointGet_angularXDrive(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_angularXDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)> ConfigurableJointSet_angularXDrive(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_angularXDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)> ConfigurableJointGet_angularYZDrive(
    "DazazEngine.ConfigurableJoint::INTERNAL_get_angularYZDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)> ConfigurableJointSet_angularYZDrive(
    "DazazEngine.ConfigurableJoint::INTERNAL_set_angularYZDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)>
    ConfigurableJointGet_slerpDrive("DazazEngine.ConfigurableJoint::INTERNAL_get_slerpDrive(DazazEngine.JointDrive&)");
Call<void(ConfigurableJoint*, JointDrive*)>
    ConfigurableJointSet_slerpDrive("DazazEngine.ConfigurableJoint::INTERNAL_set_slerpDrive(DazazEngine.JointDrive&)");
// The managed type here is JointProjectionMode, passed as int32_t like the motion enums. Since
// each enum has the same C++ type at this level, only the strings and the casts in the accessors
// tell them apart.
Call<int32_t(ConfigurableJoint*)>
    ConfigurableJointGet_projectionMode("DazazEngine.ConfigurableJoint::get_projectionMode()");
Call<void(ConfigurableJoint*, int32_t)> ConfigurableJointSet_projectionMode(
    "DazazEngine.ConfigurableJoint::set_projectionMode(DazazEngine.JointProjectionMode)");
Call<float(ConfigurableJoint*)>
    ConfigurableJointGet_projectionDistance("DazazEngine.ConfigurableJoint::get_projectionDistance()");
Call<void(ConfigurableJoint*, float)>
    ConfigurableJointSet_projectionDistance("DazazEngine.ConfigurableJoint::set_projectionDistance(System.Single)");
Call<float(ConfigurableJoint*)>
    ConfigurableJointGet_projectionAngle("DazazEngine.ConfigurableJoint::get_projectionAngle()");
Call<void(ConfigurableJoint*, float)>
    ConfigurableJointSet_projectionAngle("DazazEngine.ConfigurableJoint::set_projectionAngle(System.Single)");
Call<bool(ConfigurableJoint*)>
    ConfigurableJointGet_configuredInWorldSpace("DazazEngine.ConfigurableJoint::get_configuredInWorldSpace()");
Call<void(ConfigurableJoint*, bool)> ConfigurableJointSet_configuredInWorldSpace(
    "DazazEngine.ConfigurableJoint::set_configuredInWorldSpace(System.Boolean)");
Call<bool(ConfigurableJoint*)> ConfigurableJointGet_swapBodies("DazazEngine.ConfigurableJoint::get_swapBodies()");
Call<void(ConfigurableJoint*, bool)>
    ConfigurableJointSet_swapBodies("DazazEngine.ConfigurableJoint::set_swapBodies(System.Boolean)");
} // namespace JointCalls

// The Joint accessors serve the derived joints too: this is passed as a Joint*, so a HingeJoint or
// SpringJoint uses the same call object as the base class does.
Rigidbody* Joint::get_connectedBody()
{
    // The engine's pointer is returned as it is, with no null test, so a caller that may meet a
    // joint without a connected body has to test it.
    return JointCalls::JointGet_connectedBody(this);
}
// The pointer is forwarded unchanged, null included. What a null body means is left to the engine.
void Joint::set_connectedBody(Rigidbody* value)
{
    JointCalls::JointSet_connectedBody(this, value);
}
// Returns a copy of the axis as it was at the time of the call. Writing to x, y or z of the result
// changes that copy alone; the new vector has to go back through set_axis to reach the joint.
Vector3 Joint::get_axis()
{
    // The braces give the local a defined content before its address is handed out. Without them,
    // a call that left the buffer unwritten would have this method return indeterminate floats.
    Vector3 value{};
    JointCalls::JointGet_axis(this, &value);
    return value;
}
// The parameter is a copy, which gives the call an address to read from without exposing the
// caller's vector. That address ends with this method, so it is good for the length of the call
// and must not be stored on the other side.
void Joint::set_axis(Vector3 value)
{
    // The finiteness test belongs to the Checked call object and not to this method. Changing the
    // declaration of JointSet_axis to Call would remove the test without a compile error here, as
    // both are called in the same way.
    JointCalls::JointSet_axis(this, &value);
}
Vector3 Joint::get_anchor()
{
    Vector3 value{};
    JointCalls::JointGet_anchor(this, &value);
    return value;
}
// An anchor holding a NaN or an infinity, such as (0, NaN, 0), is refused on this path through the
// "[finite]" tag, even though the other two components are fine.
void Joint::set_anchor(Vector3 value)
{
    JointCalls::JointSet_anchor(this, &value);
}
Vector3 Joint::get_connectedAnchor()
{
    Vector3 value{};
    JointCalls::JointGet_connectedAnchor(this, &value);
    return value;
}
// Sends the anchor and nothing else. The automatic configuration flag is neither read nor cleared
// here, so a caller that wants a manual anchor has to deal with the flag by its own call.
void Joint::set_connectedAnchor(Vector3 value)
{
    JointCalls::JointSet_connectedAnchor(this, &value);
}
bool Joint::get_autoConfigureConnectedAnchor()
{
    return JointCalls::JointGet_autoConfigureConnectedAnchor(this);
}
// Sends just the flag. No connected anchor is recomputed or stored on this side, so a value the
// caller read earlier may be out of date and is best fetched again with get_connectedAnchor.
void Joint::set_autoConfigureConnectedAnchor(bool value)
{
    JointCalls::JointSet_autoConfigureConnectedAnchor(this, value);
}
float Joint::get_breakForce()
{
    return JointCalls::JointGet_breakForce(this);
}
// The threshold goes out as given, with no clamp for negative or very large numbers. Force and
// torque have separate thresholds, so changing this one leaves breakTorque as it was.
void Joint::set_breakForce(float value)
{
    JointCalls::JointSet_breakForce(this, value);
}
float Joint::get_breakTorque()
{
    return JointCalls::JointGet_breakTorque(this);
}
// Works as set_breakForce does. Because both methods take a float, mixing up the two call objects
// would compile, so the names need a careful look when either is edited.
void Joint::set_breakTorque(float value)
{
    JointCalls::JointSet_breakTorque(this, value);
}
bool Joint::get_enableCollision()
{
    return JointCalls::JointGet_enableCollision(this);
}
// A single bool crosses by value, so no local buffer is needed as it is for the struct properties.
void Joint::set_enableCollision(bool value)
{
    JointCalls::JointSet_enableCollision(this, value);
}
bool Joint::get_enablePreprocessing()
{
    return JointCalls::JointGet_enablePreprocessing(this);
}
// Only the flag for this joint is sent; a project-wide choice would have to call this on each
// joint.
void Joint::set_enablePreprocessing(bool value)
{
    JointCalls::JointSet_enablePreprocessing(this, value);
}
// The result is a snapshot taken when the call is made. It does not follow later changes, so code
// that watches the load on a joint has to call this again each time.
Vector3 Joint::get_currentForce()
{
    Vector3 value{};
    JointCalls::JointGet_currentForce(this, &value);
    return value;
}
// Goes through a call of its own, so reading force and torque takes two trips to the engine and
// the two vectors come from two separate moments.
Vector3 Joint::get_currentTorque()
{
    Vector3 value{};
    JointCalls::JointGet_currentTorque(this, &value);
    return value;
}
// The motor comes back as a copy, so changing one setting takes three steps: read the struct, edit
// the field, write it back. For example, m = get_motor(), m.force = 50, set_motor(m) keeps the
// target velocity and freeSpin; without the last step the joint never sees the 50.
JointMotor HingeJoint::get_motor()
{
    JointMotor value{};
    JointCalls::HingeJointGet_motor(this, &value);
    return value;
}
// Replaces the whole motor, not single fields. A fresh JointMotor with just force filled in also
// sends its default targetVelocity and freeSpin, which overwrites what the joint had. The useMotor
// flag is not part of the struct and is not sent.
void HingeJoint::set_motor(JointMotor value)
{
    JointCalls::HingeJointSet_motor(this, &value);
}
// All the limit fields arrive together in one call, the reserved ones included since the whole
// struct is passed. Keeping those intact between get_limits and set_limits is a reason to edit the
// struct that was read instead of building a new one.
JointLimits HingeJoint::get_limits()
{
    JointLimits value{};
    JointCalls::HingeJointGet_limits(this, &value);
    return value;
}
// Min and max travel in the same struct, so the range changes in one step. Going from 0..10 to
// 20..30 never passes through 20..10, which could happen if the two bounds were sent one after the
// other. Whether min is below max is not tested here.
void HingeJoint::set_limits(JointLimits value)
{
    JointCalls::HingeJointSet_limits(this, &value);
}
// Returns a JointSpring with spring, damper and target position, not a lone stiffness as
// SpringJoint::get_spring does. Code that handles both joint types cannot treat the two properties
// alike.
JointSpring HingeJoint::get_spring()
{
    JointSpring value{};
    JointCalls::HingeJointGet_spring(this, &value);
    return value;
}
// Sends all three fields at once, so a change to the damper alone has to start from get_spring to
// keep the other two.
void HingeJoint::set_spring(JointSpring value)
{
    JointCalls::HingeJointSet_spring(this, &value);
}
bool HingeJoint::get_useMotor()
{
    return JointCalls::HingeJointGet_useMotor(this);
}
// Sends the flag without looking at the motor, so a caller may set the motor before or after it;
// this method does not need an order.
void HingeJoint::set_useMotor(bool value)
{
    JointCalls::HingeJointSet_useMotor(this, value);
}
bool HingeJoint::get_useLimits()
{
    return JointCalls::HingeJointGet_useLimits(this);
}
// The stored limits are not sent again from here. The caller has to have set them through
// set_limits if the defaults will not do.
void HingeJoint::set_useLimits(bool value)
{
    JointCalls::HingeJointSet_useLimits(this, value);
}
bool HingeJoint::get_useSpring()
{
    return JointCalls::HingeJointGet_useSpring(this);
}
// Turns on the JointSpring kept by the engine for this hinge; the flag carries no spring values
// with it.
void HingeJoint::set_useSpring(bool value)
{
    JointCalls::HingeJointSet_useSpring(this, value);
}
// There is no set_velocity. A wanted speed is given through the targetVelocity field of the motor,
// and this getter reads the hinge's own velocity.
float HingeJoint::get_velocity()
{
    return JointCalls::HingeJointGet_velocity(this);
}
// Read-only as well, and fetched anew on each call, so two reads in one expression cost two calls
// and a local variable is cheaper.
float HingeJoint::get_angle()
{
    return JointCalls::HingeJointGet_angle(this);
}
// The stiffness is a float returned directly, so there is no struct to write back: spring and
// damper can be changed one at a time without disturbing each other.
float SpringJoint::get_spring()
{
    return JointCalls::SpringJointGet_spring(this);
}
void SpringJoint::set_spring(float value)
{
    JointCalls::SpringJointSet_spring(this, value);
}
float SpringJoint::get_damper()
{
    return JointCalls::SpringJointGet_damper(this);
}
void SpringJoint::set_damper(float value)
{
    JointCalls::SpringJointSet_damper(this, value);
}
float SpringJoint::get_minDistance()
{
    return JointCalls::SpringJointGet_minDistance(this);
}
// The two distances are set by separate calls, so the pair passes through a mixed state. Moving
// from 1..2 to 5..6 with the minimum first gives 5..2 until set_maxDistance follows; raising the
// maximum first gives 1..6 and keeps the order.
void SpringJoint::set_minDistance(float value)
{
    JointCalls::SpringJointSet_minDistance(this, value);
}
float SpringJoint::get_maxDistance()
{
    return JointCalls::SpringJointGet_maxDistance(this);
}
// No comparison with the minimum is made here. When the range moves down, say from 5..6 to 1..2,
// the minimum is the one to set first, since this call first would give 5..2 for a moment.
void SpringJoint::set_maxDistance(float value)
{
    JointCalls::SpringJointSet_maxDistance(this, value);
}
float SpringJoint::get_tolerance()
{
    return JointCalls::SpringJointGet_tolerance(this);
}
// The tolerance is independent of the two distances at this level: it is passed as given and not
// measured against the span between them.
void SpringJoint::set_tolerance(float value)
{
    JointCalls::SpringJointSet_tolerance(this, value);
}
Vector3 CharacterJoint::get_swingAxis()
{
    Vector3 value{};
    JointCalls::CharacterJointGet_swingAxis(this, &value);
    return value;
}
// The swing axis comes on top of the axis from Joint, which is set by its own call. This method
// does not compare the two, so it does not notice when they point the same way.
void CharacterJoint::set_swingAxis(Vector3 value)
{
    JointCalls::CharacterJointSet_swingAxis(this, &value);
}
SoftJointLimitSpring CharacterJoint::get_twistLimitSpring()
{
    SoftJointLimitSpring value{};
    JointCalls::CharacterJointGet_twistLimitSpring(this, &value);
    return value;
}
// The spring applies to the twist group as a whole, so one call covers what get_lowTwistLimit and
// get_highTwistLimit return as two limits.
void CharacterJoint::set_twistLimitSpring(SoftJointLimitSpring value)
{
    JointCalls::CharacterJointSet_twistLimitSpring(this, &value);
}
SoftJointLimitSpring CharacterJoint::get_swingLimitSpring()
{
    SoftJointLimitSpring value{};
    JointCalls::CharacterJointGet_swingLimitSpring(this, &value);
    return value;
}
// Has the same parameter type as the twist spring setter, so passing a value to the wrong one of
// the two compiles. The name of the call object is what sends it to the swing group.
void CharacterJoint::set_swingLimitSpring(SoftJointLimitSpring value)
{
    JointCalls::CharacterJointSet_swingLimitSpring(this, &value);
}
// Yields a SoftJointLimit with limit, bounciness and contact distance. To move just the limit,
// edit the returned copy and send it back with set_lowTwistLimit, which keeps the other two
// fields.
SoftJointLimit CharacterJoint::get_lowTwistLimit()
{
    SoftJointLimit value{};
    JointCalls::CharacterJointGet_lowTwistLimit(this, &value);
    return value;
}
void CharacterJoint::set_lowTwistLimit(SoftJointLimit value)
{
    // The low bound is sent without reading the high one. A caller shifting both has to make two
    // calls, and the range is mixed in between.
    JointCalls::CharacterJointSet_lowTwistLimit(this, &value);
}
SoftJointLimit CharacterJoint::get_highTwistLimit()
{
    SoftJointLimit value{};
    JointCalls::CharacterJointGet_highTwistLimit(this, &value);
    return value;
}
// The counterpart of the low bound with its own bounciness and contact distance, so the two ends
// of the twist range may behave differently.
void CharacterJoint::set_highTwistLimit(SoftJointLimit value)
{
    JointCalls::CharacterJointSet_highTwistLimit(this, &value);
}
SoftJointLimit CharacterJoint::get_swing1Limit()
{
    SoftJointLimit value{};
    JointCalls::CharacterJointGet_swing1Limit(this, &value);
    return value;
}
// Swing has one limit per direction and no low and high pair, so swing1 and swing2 are set
// independently and neither call changes the other.
void CharacterJoint::set_swing1Limit(SoftJointLimit value)
{
    JointCalls::CharacterJointSet_swing1Limit(this, &value);
}
SoftJointLimit CharacterJoint::get_swing2Limit()
{
    SoftJointLimit value{};
    JointCalls::CharacterJointGet_swing2Limit(this, &value);
    return value;
}
void CharacterJoint::set_swing2Limit(SoftJointLimit value)
{
    JointCalls::CharacterJointSet_swing2Limit(this, &value);
}
bool CharacterJoint::get_enableProjection()
{
    return JointCalls::CharacterJointGet_enableProjection(this);
}
// Sends just the switch. Projection distance and angle are separate properties and keep whatever
// values were set earlier.
void CharacterJoint::set_enableProjection(bool value)
{
    JointCalls::CharacterJointSet_enableProjection(this, value);
}
float CharacterJoint::get_projectionDistance()
{
    return JointCalls::CharacterJointGet_projectionDistance(this);
}
// The float is forwarded without a range test, and enableProjection is not switched on as a side
// effect.
void CharacterJoint::set_projectionDistance(float value)
{
    JointCalls::CharacterJointSet_projectionDistance(this, value);
}
float CharacterJoint::get_projectionAngle()
{
    return JointCalls::CharacterJointGet_projectionAngle(this);
}
void CharacterJoint::set_projectionAngle(float value)
{
    JointCalls::CharacterJointSet_projectionAngle(this, value);
}
Vector3 ConfigurableJoint::get_secondaryAxis()
{
    Vector3 value{};
    JointCalls::ConfigurableJointGet_secondaryAxis(this, &value);
    return value;
}
// This is the Checked path, as for set_axis. A direction that is finite but zero, such as (0, 0,
// 0), passes the "[finite]" tag, because the tag is about finiteness and not about length.
void ConfigurableJoint::set_secondaryAxis(Vector3 value)
{
    JointCalls::ConfigurableJointSet_secondaryAxis(this, &value);
}
ConfigurableJointMotion ConfigurableJoint::get_xMotion()
{
    // The cast turns the engine's number into the enum without testing it. A number that matches
    // no enumerator would come through as it is, so a switch over the result should keep a default
    // branch.
    return static_cast<ConfigurableJointMotion>(JointCalls::ConfigurableJointGet_xMotion(this));
}
void ConfigurableJoint::set_xMotion(ConfigurableJointMotion value)
{
    // The explicit cast fits the value to the int32_t in Sig. It carries the enumerator's number,
    // so the C++ enumerators must have the same numbers as the engine's or the wrong motion would
    // be chosen.
    JointCalls::ConfigurableJointSet_xMotion(this, static_cast<int32_t>(value));
}
ConfigurableJointMotion ConfigurableJoint::get_yMotion()
{
    return static_cast<ConfigurableJointMotion>(JointCalls::ConfigurableJointGet_yMotion(this));
}
// The axes are set one at a time. Locking all three linear directions takes three calls, and
// nothing here groups them.
void ConfigurableJoint::set_yMotion(ConfigurableJointMotion value)
{
    JointCalls::ConfigurableJointSet_yMotion(this, static_cast<int32_t>(value));
}
ConfigurableJointMotion ConfigurableJoint::get_zMotion()
{
    return static_cast<ConfigurableJointMotion>(JointCalls::ConfigurableJointGet_zMotion(this));
}
void ConfigurableJoint::set_zMotion(ConfigurableJointMotion value)
{
    JointCalls::ConfigurableJointSet_zMotion(this, static_cast<int32_t>(value));
}
ConfigurableJointMotion ConfigurableJoint::get_angularXMotion()
{
    return static_cast<ConfigurableJointMotion>(JointCalls::ConfigurableJointGet_angularXMotion(this));
}
// Rotation has a motion setting for each of X, Y and Z, even though the springs and drives treat Y
// and Z as a pair.
void ConfigurableJoint::set_angularXMotion(ConfigurableJointMotion value)
{
    JointCalls::ConfigurableJointSet_angularXMotion(this, static_cast<int32_t>(value));
}
ConfigurableJointMotion ConfigurableJoint::get_angularYMotion()
{
    return static_cast<ConfigurableJointMotion>(JointCalls::ConfigurableJointGet_angularYMotion(this));
}
void ConfigurableJoint::set_angularYMotion(ConfigurableJointMotion value)
{
    JointCalls::ConfigurableJointSet_angularYMotion(this, static_cast<int32_t>(value));
}
ConfigurableJointMotion ConfigurableJoint::get_angularZMotion()
{
    return static_cast<ConfigurableJointMotion>(JointCalls::ConfigurableJointGet_angularZMotion(this));
}
void ConfigurableJoint::set_angularZMotion(ConfigurableJointMotion value)
{
    JointCalls::ConfigurableJointSet_angularZMotion(this, static_cast<int32_t>(value));
}
SoftJointLimitSpring ConfigurableJoint::get_linearLimitSpring()
{
    SoftJointLimitSpring value{};
    JointCalls::ConfigurableJointGet_linearLimitSpring(this, &value);
    return value;
}
// The one linear spring goes with the one linear limit, so it cannot be made different for x, y
// and z.
void ConfigurableJoint::set_linearLimitSpring(SoftJointLimitSpring value)
{
    JointCalls::ConfigurableJointSet_linearLimitSpring(this, &value);
}
SoftJointLimitSpring ConfigurableJoint::get_angularXLimitSpring()
{
    SoftJointLimitSpring value{};
    JointCalls::ConfigurableJointGet_angularXLimitSpring(this, &value);
    return value;
}
// This one spring is shared by the low and high angular X limits, which are themselves set by two
// other calls.
void ConfigurableJoint::set_angularXLimitSpring(SoftJointLimitSpring value)
{
    JointCalls::ConfigurableJointSet_angularXLimitSpring(this, &value);
}
SoftJointLimitSpring ConfigurableJoint::get_angularYZLimitSpring()
{
    SoftJointLimitSpring value{};
    JointCalls::ConfigurableJointGet_angularYZLimitSpring(this, &value);
    return value;
}
// Y and Z have a limit each but share this spring. Code that wants a different stiffness for the
// two has no property here to ask for it.
void ConfigurableJoint::set_angularYZLimitSpring(SoftJointLimitSpring value)
{
    JointCalls::ConfigurableJointSet_angularYZLimitSpring(this, &value);
}
SoftJointLimit ConfigurableJoint::get_linearLimit()
{
    SoftJointLimit value{};
    JointCalls::ConfigurableJointGet_linearLimit(this, &value);
    return value;
}
// Replaces limit, bounciness and contact distance together. As x, y and z have no limit of their
// own, a change made for one limited axis reaches the others through the same value.
void ConfigurableJoint::set_linearLimit(SoftJointLimit value)
{
    JointCalls::ConfigurableJointSet_linearLimit(this, &value);
}
SoftJointLimit ConfigurableJoint::get_lowAngularXLimit()
{
    SoftJointLimit value{};
    JointCalls::ConfigurableJointGet_lowAngularXLimit(this, &value);
    return value;
}
// Angular X is the rotation with two bounds, so its range may be lopsided, for example -20 to 70.
// The low bound goes out alone and is not checked against the high one.
void ConfigurableJoint::set_lowAngularXLimit(SoftJointLimit value)
{
    JointCalls::ConfigurableJointSet_lowAngularXLimit(this, &value);
}
SoftJointLimit ConfigurableJoint::get_highAngularXLimit()
{
    SoftJointLimit value{};
    JointCalls::ConfigurableJointGet_highAngularXLimit(this, &value);
    return value;
}
// Completes the pair with the low bound. Setting both takes two calls, so raising a range is best
// begun with this end to keep low under high in between.
void ConfigurableJoint::set_highAngularXLimit(SoftJointLimit value)
{
    JointCalls::ConfigurableJointSet_highAngularXLimit(this, &value);
}
SoftJointLimit ConfigurableJoint::get_angularYLimit()
{
    SoftJointLimit value{};
    JointCalls::ConfigurableJointGet_angularYLimit(this, &value);
    return value;
}
// Y has one SoftJointLimit where X has two, so a range with different lower and upper bounds
// cannot be expressed for it here.
void ConfigurableJoint::set_angularYLimit(SoftJointLimit value)
{
    JointCalls::ConfigurableJointSet_angularYLimit(this, &value);
}
SoftJointLimit ConfigurableJoint::get_angularZLimit()
{
    SoftJointLimit value{};
    JointCalls::ConfigurableJointGet_angularZLimit(this, &value);
    return value;
}
// Has the same type as the Y setter and a separate value, so the two rotations can be given
// unequal limits by two calls.
void ConfigurableJoint::set_angularZLimit(SoftJointLimit value)
{
    JointCalls::ConfigurableJointSet_angularZLimit(this, &value);
}
Vector3 ConfigurableJoint::get_targetPosition()
{
    Vector3 value{};
    JointCalls::ConfigurableJointGet_targetPosition(this, &value);
    return value;
}
// The target is handed over alone. The drives that go with it are set by other methods, and no
// check is made here that one has been set.
void ConfigurableJoint::set_targetPosition(Vector3 value)
{
    JointCalls::ConfigurableJointSet_targetPosition(this, &value);
}
Vector3 ConfigurableJoint::get_targetVelocity()
{
    Vector3 value{};
    JointCalls::ConfigurableJointGet_targetVelocity(this, &value);
    return value;
}
// Position and velocity targets have the same C++ type, so swapping their call objects would
// compile. Neither call resets the other target.
void ConfigurableJoint::set_targetVelocity(Vector3 value)
{
    JointCalls::ConfigurableJointSet_targetVelocity(this, &value);
}
// The drive comes back as a copy with spring, damper and maximum force. As with the motor of a
// hinge, edits have to be written back through the matching setter.
JointDrive ConfigurableJoint::get_xDrive()
{
    JointDrive value{};
    JointCalls::ConfigurableJointGet_xDrive(this, &value);
    return value;
}
// Sends all three fields, so a drive built from scratch with just positionSpring set also sends
// its default damper and maximum force. Starting from get_xDrive avoids losing them.
void ConfigurableJoint::set_xDrive(JointDrive value)
{
    JointCalls::ConfigurableJointSet_xDrive(this, &value);
}
JointDrive ConfigurableJoint::get_yDrive()
{
    JointDrive value{};
    JointCalls::ConfigurableJointGet_yDrive(this, &value);
    return value;
}
// The y drive is independent of x and z. Giving all three axes the same drive takes the same
// struct passed to three setters.
void ConfigurableJoint::set_yDrive(JointDrive value)
{
    JointCalls::ConfigurableJointSet_yDrive(this, &value);
}
JointDrive ConfigurableJoint::get_zDrive()
{
    JointDrive value{};
    JointCalls::ConfigurableJointGet_zDrive(this, &value);
    return value;
}
void ConfigurableJoint::set_zDrive(JointDrive value)
{
    JointCalls::ConfigurableJointSet_zDrive(this, &value);
}
Quaternion ConfigurableJoint::get_targetRotation()
{
    // What the braces produce here is a placeholder and not to be taken as an identity rotation;
    // the call is expected to overwrite it.
    Quaternion value{};
    JointCalls::ConfigurableJointGet_targetRotation(this, &value);
    return value;
}
// The components go out as given. No normalising is done here, so a caller that builds a rotation
// by hand should bring it to unit length first.
void ConfigurableJoint::set_targetRotation(Quaternion value)
{
    JointCalls::ConfigurableJointSet_targetRotation(this, &value);
}
Vector3 ConfigurableJoint::get_targetAngularVelocity()
{
    Vector3 value{};
    JointCalls::ConfigurableJointGet_targetAngularVelocity(this, &value);
    return value;
}
// Takes a Vector3 and not a Quaternion, since an angular velocity is a rate about the axes and not
// an orientation. It is sent without the target rotation.
void ConfigurableJoint::set_targetAngularVelocity(Vector3 value)
{
    JointCalls::ConfigurableJointSet_targetAngularVelocity(this, &value);
}
RotationDriveMode ConfigurableJoint::get_rotationDriveMode()
{
    return static_cast<RotationDriveMode>(JointCalls::ConfigurableJointGet_rotationDriveMode(this));
}
void ConfigurableJoint::set_rotationDriveMode(RotationDriveMode value)
{
    // The mode chooses between XYAndZ and Slerp, but the drives themselves are left as they are. A
    // caller switching to Slerp sets slerpDrive in a call of its own.
    JointCalls::ConfigurableJointSet_rotationDriveMode(this, static_cast<int32_t>(value));
}
JointDrive ConfigurableJoint::get_angularXDrive()
{
    JointDrive value{};
    JointCalls::ConfigurableJointGet_angularXDrive(this, &value);
    return value;
}
void ConfigurableJoint::set_angularXDrive(JointDrive value)
{
    // Belongs with the angular YZ drive as the split way to drive rotation, X on one side and Y
    // with Z on the other. The mode is not changed by setting it.
    JointCalls::ConfigurableJointSet_angularXDrive(this, &value);
}
JointDrive ConfigurableJoint::get_angularYZDrive()
{
    JointDrive value{};
    JointCalls::ConfigurableJointGet_angularYZDrive(this, &value);
    return value;
}
void ConfigurableJoint::set_angularYZDrive(JointDrive value)
{
    // One JointDrive covers both Y and Z, so their spring, damper and force limit cannot differ.
    JointCalls::ConfigurableJointSet_angularYZDrive(this, &value);
}
JointDrive ConfigurableJoint::get_slerpDrive()
{
    JointDrive value{};
    JointCalls::ConfigurableJointGet_slerpDrive(this, &value);
    return value;
}
void ConfigurableJoint::set_slerpDrive(JointDrive value)
{
    // A single drive for the whole rotation, next to the split pair. All three can be set at once
    // because each has its own call; the rotation drive mode is the separate property that names
    // the choice.
    JointCalls::ConfigurableJointSet_slerpDrive(this, &value);
}
JointProjectionMode ConfigurableJoint::get_projectionMode()
{
    // As for the motion enums, the cast is unchecked and trusts that the engine returns one of the
    // registered numbers.
    return static_cast<JointProjectionMode>(JointCalls::ConfigurableJointGet_projectionMode(this));
}
void ConfigurableJoint::set_projectionMode(JointProjectionMode value)
{
    // Passing None is an ordinary value here and takes the place of the enableProjection flag of
    // CharacterJoint. Distance and angle are not cleared by it.
    JointCalls::ConfigurableJointSet_projectionMode(this, static_cast<int32_t>(value));
}
float ConfigurableJoint::get_projectionDistance()
{
    return JointCalls::ConfigurableJointGet_projectionDistance(this);
}
// Same property name as on CharacterJoint but a different engine function, as its signature names
// ConfigurableJoint. An edit to one accessor does not affect the other class.
void ConfigurableJoint::set_projectionDistance(float value)
{
    JointCalls::ConfigurableJointSet_projectionDistance(this, value);
}
float ConfigurableJoint::get_projectionAngle()
{
    return JointCalls::ConfigurableJointGet_projectionAngle(this);
}
void ConfigurableJoint::set_projectionAngle(float value)
{
    JointCalls::ConfigurableJointSet_projectionAngle(this, value);
}
bool ConfigurableJoint::get_configuredInWorldSpace()
{
    return JointCalls::ConfigurableJointGet_configuredInWorldSpace(this);
}
// Just the flag goes out. Axes and targets already set are not converted on this side, so a caller
// changing the space has to decide whether to send them again.
void ConfigurableJoint::set_configuredInWorldSpace(bool value)
{
    JointCalls::ConfigurableJointSet_configuredInWorldSpace(this, value);
}
bool ConfigurableJoint::get_swapBodies()
{
    return JointCalls::ConfigurableJointGet_swapBodies(this);
}
// The connected body pointer is not exchanged here; get_connectedBody is a separate call and this
// method does not touch it.
void ConfigurableJoint::set_swapBodies(bool value)
{
    JointCalls::ConfigurableJointSet_swapBodies(this, value);
}

// An enum cannot have member functions, so its registration is a free function, picked by overload
// on the ClassBuilder type. The structs and joints below use a member DefineClass instead.
void DefineClass(ro2ded::ClassBuilder<ConfigurableJointMotion>& c)
{
    // Each name is given as text next to its enumerator, and nothing ties the two together.
    // Renaming the C++ enumerator leaves the managed name as it was, and a new enumerator stays
    // unknown to managed code until it gets a Value entry.
    c.Name(kEngineAssembly, kEngineNamespace, "ConfigurableJointMotion")
        .Value("Locked", ConfigurableJointMotion::Locked)
        .Value("Limited", ConfigurableJointMotion::Limited)
        .Value("Free", ConfigurableJointMotion::Free);
}

void DefineClass(ro2ded::ClassBuilder<RotationDriveMode>& c)
{
    // The registered type name must be the one used in the set_rotationDriveMode signature,
    // DazazEngine.RotationDriveMode, or the string and the type would no longer speak of the same
    // thing.
    c.Name(kEngineAssembly, kEngineNamespace, "RotationDriveMode")
        .Value("XYAndZ", RotationDriveMode::XYAndZ)
        .Value("Slerp", RotationDriveMode::Slerp);
}

void DefineClass(ro2ded::ClassBuilder<JointProjectionMode>& c)
{
    // Two values are registered, so leaving projection off and projecting both position and
    // rotation are the choices managed code can name.
    c.Name(kEngineAssembly, kEngineNamespace, "JointProjectionMode")
        .Value("None", JointProjectionMode::None)
        .Value("PositionAndRotation", JointProjectionMode::PositionAndRotation);
}

void JointMotor::DefineClass(ro2ded::ClassBuilder<JointMotor>& c)
{
    // Fields and accessor methods are registered separately. The C++ accessors have long names
    // such as JointMotorGetForce, so the text "get_force" is what gives managed code the usual
    // property form. A pointer put beside the wrong text compiles if the types allow it.
    c.Name(kEngineAssembly, kEngineNamespace, "JointMotor")
        .Field("targetVelocity", &JointMotor::targetVelocity)
        .Field("force", &JointMotor::force)
        .Field("freeSpin", &JointMotor::freeSpin)
        .Method("get_targetVelocity", &JointMotor::JointMotorGetTargetVelocity)
        .Method("set_targetVelocity", &JointMotor::JointMotorSetTargetVelocity)
        .Method("get_force", &JointMotor::JointMotorGetForce)
        .Method("set_force", &JointMotor::JointMotorSetForce)
        .Method("get_freeSpin", &JointMotor::JointMotorGetFreeSpin)
        .Method("set_freeSpin", &JointMotor::JointMotorSetFreeSpin);
}

void JointLimits::DefineClass(ro2ded::ClassBuilder<JointLimits>& c)
{
    // The two reserved fields have no get_ or set_ methods and are marked private, yet they are
    // registered. Leaving them out would make the managed description of the struct shorter than
    // the C++ one, although the struct is passed to the engine as a whole.
    c.Name(kEngineAssembly, kEngineNamespace, "JointLimits")
        .Field("min", &JointLimits::min)
        .Field("max", &JointLimits::max)
        .Field("bounciness", &JointLimits::bounciness)
        .Field("bounceMinVelocity", &JointLimits::bounceMinVelocity)
        .Field("contactDistance", &JointLimits::contactDistance)
        .Field("m_Reserved0", &JointLimits::m_Reserved0, ro2ded::kFieldPrivate)
        .Field("m_Reserved1", &JointLimits::m_Reserved1, ro2ded::kFieldPrivate)
        .Method("get_min", &JointLimits::JointLimitsGetMin)
        .Method("set_min", &JointLimits::JointLimitsSetMin)
        .Method("get_max", &JointLimits::JointLimitsGetMax)
        .Method("set_max", &JointLimits::JointLimitsSetMax)
        .Method("get_bounciness", &JointLimits::JointLimitsGetBounciness)
        .Method("set_bounciness", &JointLimits::JointLimitsSetBounciness)
        .Method("get_bounceMinVelocity", &JointLimits::JointLimitsGetBounceMinVelocity)
        .Method("set_bounceMinVelocity", &JointLimits::JointLimitsSetBounceMinVelocity)
        .Method("get_contactDistance", &JointLimits::JointLimitsGetContactDistance)
        .Method("set_contactDistance", &JointLimits::JointLimitsSetContactDistance);
}

void JointSpring::DefineClass(ro2ded::ClassBuilder<JointSpring>& c)
{
    // This struct has fields and no get_ or set_ methods, unlike the other joint structs here.
    // Managed code reaches the three values as fields, so adding accessors would change how the
    // type looks from that side.
    c.Name(kEngineAssembly, kEngineNamespace, "JointSpring")
        .Field("spring", &JointSpring::spring)
        .Field("damper", &JointSpring::damper)
        .Field("targetPosition", &JointSpring::targetPosition);
}

void SoftJointLimit::DefineClass(ro2ded::ClassBuilder<SoftJointLimit>& c)
{
    // One type serves the twist, swing, linear and angular limits alike. It therefore holds
    // nothing about which axis it belongs to; that is settled by the setter it is passed to.
    c.Name(kEngineAssembly, kEngineNamespace, "SoftJointLimit")
        .Field("limit", &SoftJointLimit::limit)
        .Field("bounciness", &SoftJointLimit::bounciness)
        .Field("contactDistance", &SoftJointLimit::contactDistance)
        .Method("get_limit", &SoftJointLimit::SoftJointLimitGetLimit)
        .Method("set_limit", &SoftJointLimit::SoftJointLimitSetLimit)
        .Method("get_bounciness", &SoftJointLimit::SoftJointLimitGetBounciness)
        .Method("set_bounciness", &SoftJointLimit::SoftJointLimitSetBounciness)
        .Method("get_contactDistance", &SoftJointLimit::SoftJointLimitGetContactDistance)
        .Method("set_contactDistance", &SoftJointLimit::SoftJointLimitSetContactDistance);
}

void SoftJointLimitSpring::DefineClass(ro2ded::ClassBuilder<SoftJointLimitSpring>& c)
{
    // Spring and damper are kept apart from SoftJointLimit because a spring is shared by several
    // limits. Unlike JointSpring there is no target position, and here both values do have
    // accessor methods.
    c.Name(kEngineAssembly, kEngineNamespace, "SoftJointLimitSpring")
        .Field("spring", &SoftJointLimitSpring::spring)
        .Field("damper", &SoftJointLimitSpring::damper)
        .Method("get_spring", &SoftJointLimitSpring::SoftJointLimitSpringGetSpring)
        .Method("set_spring", &SoftJointLimitSpring::SoftJointLimitSpringSetSpring)
        .Method("get_damper", &SoftJointLimitSpring::SoftJointLimitSpringGetDamper)
        .Method("set_damper", &SoftJointLimitSpring::SoftJointLimitSpringSetDamper);
}

void JointDrive::DefineClass(ro2ded::ClassBuilder<JointDrive>& c)
{
    // Used by all six drives of ConfigurableJoint, so a field added here changes the memory passed
    // in twelve calls and must be matched by the engine.
    c.Name(kEngineAssembly, kEngineNamespace, "JointDrive")
        .Field("positionSpring", &JointDrive::positionSpring)
        .Field("positionDamper", &JointDrive::positionDamper)
        .Field("maximumForce", &JointDrive::maximumForce)
        .Method("get_positionSpring", &JointDrive::JointDriveGetPositionSpring)
        .Method("set_positionSpring", &JointDrive::JointDriveSetPositionSpring)
        .Method("get_positionDamper", &JointDrive::JointDriveGetPositionDamper)
        .Method("set_positionDamper", &JointDrive::JointDriveSetPositionDamper)
        .Method("get_maximumForce", &JointDrive::JointDriveGetMaximumForce)
        .Method("set_maximumForce", &JointDrive::JointDriveSetMaximumForce);
}

void FixedJoint::DefineClass(ro2ded::ClassBuilder<FixedJoint>& c)
{
    // No methods are registered, since this joint has no settings beyond those of Joint and gets
    // them through Parent. Sealed keeps managed types from deriving from it, as on the other
    // concrete joints, and Constructor with an empty list registers the one without parameters.
    c.Name(kEngineAssembly, kEngineNamespace, "FixedJoint").Parent<Joint>().Sealed().Constructor<>();
}

void Joint::DefineClass(ro2ded::ClassBuilder<Joint>& c)
{
    // This type is not sealed because the five concrete joints name it as their parent. What is
    // registered here reaches them by inheritance and is not repeated below. Each text must name
    // its own function: "get_breakForce" paired with &Joint::get_breakTorque would compile, as
    // both return float and take nothing.
    c.Name(kEngineAssembly, kEngineNamespace, "Joint")
        .Parent<Component>()
        .Constructor<>()
        .Method("get_connectedBody", &Joint::get_connectedBody)
        .Method("set_connectedBody", &Joint::set_connectedBody)
        .Method("get_axis", &Joint::get_axis)
        .Method("set_axis", &Joint::set_axis)
        .Method("get_anchor", &Joint::get_anchor)
        .Method("set_anchor", &Joint::set_anchor)
        .Method("get_connectedAnchor", &Joint::get_connectedAnchor)
        .Method("set_connectedAnchor", &Joint::set_connectedAnchor)
        .Method("get_autoConfigureConnectedAnchor", &Joint::get_autoConfigureConnectedAnchor)
        .Method("set_autoConfigureConnectedAnchor", &Joint::set_autoConfigureConnectedAnchor)
        .Method("get_breakForce", &Joint::get_breakForce)
        .Method("set_breakForce", &Joint::set_breakForce)
        .Method("get_breakTorque", &Joint::get_breakTorque)
        .Method("set_breakTorque", &Joint::set_breakTorque)
        .Method("get_enableCollision", &Joint::get_enableCollision)
        .Method("set_enableCollision", &Joint::set_enableCollision)
        .Method("get_enablePreprocessing", &Joint::get_enablePreprocessing)
        .Method("set_enablePreprocessing", &Joint::set_enablePreprocessing)
        .Method("get_currentForce", &Joint::get_currentForce)
        .Method("get_currentTorque", &Joint::get_currentTorque);
}

void HingeJoint::DefineClass(ro2ded::ClassBuilder<HingeJoint>& c)
{
    // Velocity and angle have a get_ entry alone, which makes them read-only properties for
    // managed code, like the current force and torque on Joint.
    c.Name(kEngineAssembly, kEngineNamespace, "HingeJoint")
        .Parent<Joint>()
        .Sealed()
        .Constructor<>()
        .Method("get_motor", &HingeJoint::get_motor)
        .Method("set_motor", &HingeJoint::set_motor)
        .Method("get_limits", &HingeJoint::get_limits)
        .Method("set_limits", &HingeJoint::set_limits)
        .Method("get_spring", &HingeJoint::get_spring)
        .Method("set_spring", &HingeJoint::set_spring)
        .Method("get_useMotor", &HingeJoint::get_useMotor)
        .Method("set_useMotor", &HingeJoint::set_useMotor)
        .Method("get_useLimits", &HingeJoint::get_useLimits)
        .Method("set_useLimits", &HingeJoint::set_useLimits)
        .Method("get_useSpring", &HingeJoint::get_useSpring)
        .Method("set_useSpring", &HingeJoint::set_useSpring)
        .Method("get_velocity", &HingeJoint::get_velocity)
        .Method("get_angle", &HingeJoint::get_angle);
}

void SpringJoint::DefineClass(ro2ded::ClassBuilder<SpringJoint>& c)
{
    // The inherited anchors and axis are not listed, as Parent brings them in. Here "get_spring"
    // returns a float, so it shares nothing but its name with the HingeJoint entry.
    c.Name(kEngineAssembly, kEngineNamespace, "SpringJoint")
        .Parent<Joint>()
        .Sealed()
        .Constructor<>()
        .Method("get_spring", &SpringJoint::get_spring)
        .Method("set_spring", &SpringJoint::set_spring)
        .Method("get_damper", &SpringJoint::get_damper)
        .Method("set_damper", &SpringJoint::set_damper)
        .Method("get_minDistance", &SpringJoint::get_minDistance)
        .Method("set_minDistance", &SpringJoint::set_minDistance)
        .Method("get_maxDistance", &SpringJoint::get_maxDistance)
        .Method("set_maxDistance", &SpringJoint::set_maxDistance)
        .Method("get_tolerance", &SpringJoint::get_tolerance)
        .Method("set_tolerance", &SpringJoint::set_tolerance);
}

void CharacterJoint::DefineClass(ro2ded::ClassBuilder<CharacterJoint>& c)
{
    // Limits, springs and projection settings each need a get_ and a set_ entry. If one half is
    // left out, the C++ accessor still exists and compiles, but the property becomes read-only or
    // write-only for managed code.
    c.Name(kEngineAssembly, kEngineNamespace, "CharacterJoint")
        .Parent<Joint>()
        .Sealed()
        .Constructor<>()
        .Method("get_swingAxis", &CharacterJoint::get_swingAxis)
        .Method("set_swingAxis", &CharacterJoint::set_swingAxis)
        .Method("get_twistLimitSpring", &CharacterJoint::get_twistLimitSpring)
        .Method("set_twistLimitSpring", &CharacterJoint::set_twistLimitSpring)
        .Method("get_swingLimitSpring", &CharacterJoint::get_swingLimitSpring)
        .Method("set_swingLimitSpring", &CharacterJoint::set_swingLimitSpring)
        .Method("get_lowTwistLimit", &CharacterJoint::get_lowTwistLimit)
        .Method("set_lowTwistLimit", &CharacterJoint::set_lowTwistLimit)
        .Method("get_highTwistLimit", &CharacterJoint::get_highTwistLimit)
        .Method("set_highTwistLimit", &CharacterJoint::set_highTwistLimit)
        .Method("get_swing1Limit", &CharacterJoint::get_swing1Limit)
        .Method("set_swing1Limit", &CharacterJoint::set_swing1Limit)
        .Method("get_swing2Limit", &CharacterJoint::get_swing2Limit)
        .Method("set_swing2Limit", &CharacterJoint::set_swing2Limit)
        .Method("get_enableProjection", &CharacterJoint::get_enableProjection)
        .Method("set_enableProjection", &CharacterJoint::set_enableProjection)
        .Method("get_projectionDistance", &CharacterJoint::get_projectionDistance)
        .Method("set_projectionDistance", &CharacterJoint::set_projectionDistance)
        .Method("get_projectionAngle", &CharacterJoint::get_projectionAngle)
        .Method("set_projectionAngle", &CharacterJoint::set_projectionAngle);
}

void ConfigurableJoint::DefineClass(ro2ded::ClassBuilder<ConfigurableJoint>& c)
{
    // The longest of the lists, with many neighbours of equal type: six motions, five limits and
    // six drives. Within such a group a wrong function pointer is not caught by the compiler, so
    // check the text against the pointer on each entry when adding or moving one.
    c.Name(kEngineAssembly, kEngineNamespace, "ConfigurableJoint")
        .Parent<Joint>()
        .Sealed()
        .Constructor<>()
        .Method("get_secondaryAxis", &ConfigurableJoint::get_secondaryAxis)
        .Method("set_secondaryAxis", &ConfigurableJoint::set_secondaryAxis)
        .Method("get_xMotion", &ConfigurableJoint::get_xMotion)
        .Method("set_xMotion", &ConfigurableJoint::set_xMotion)
        .Method("get_yMotion", &ConfigurableJoint::get_yMotion)
        .Method("set_yMotion", &ConfigurableJoint::set_yMotion)
        .Method("get_zMotion", &ConfigurableJoint::get_zMotion)
        .Method("set_zMotion", &ConfigurableJoint::set_zMotion)
        .Method("get_angularXMotion", &ConfigurableJoint::get_angularXMotion)
        .Method("set_angularXMotion", &ConfigurableJoint::set_angularXMotion)
        .Method("get_angularYMotion", &ConfigurableJoint::get_angularYMotion)
        .Method("set_angularYMotion", &ConfigurableJoint::set_angularYMotion)
        .Method("get_angularZMotion", &ConfigurableJoint::get_angularZMotion)
        .Method("set_angularZMotion", &ConfigurableJoint::set_angularZMotion)
        .Method("get_linearLimitSpring", &ConfigurableJoint::get_linearLimitSpring)
        .Method("set_linearLimitSpring", &ConfigurableJoint::set_linearLimitSpring)
        .Method("get_angularXLimitSpring", &ConfigurableJoint::get_angularXLimitSpring)
        .Method("set_angularXLimitSpring", &ConfigurableJoint::set_angularXLimitSpring)
        .Method("get_angularYZLimitSpring", &ConfigurableJoint::get_angularYZLimitSpring)
        .Method("set_angularYZLimitSpring", &ConfigurableJoint::set_angularYZLimitSpring)
        .Method("get_linearLimit", &ConfigurableJoint::get_linearLimit)
        .Method("set_linearLimit", &ConfigurableJoint::set_linearLimit)
        .Method("get_lowAngularXLimit", &ConfigurableJoint::get_lowAngularXLimit)
        .Method("set_lowAngularXLimit", &ConfigurableJoint::set_lowAngularXLimit)
        .Method("get_highAngularXLimit", &ConfigurableJoint::get_highAngularXLimit)
        .Method("set_highAngularXLimit", &ConfigurableJoint::set_highAngularXLimit)
        .Method("get_angularYLimit", &ConfigurableJoint::get_angularYLimit)
        .Method("set_angularYLimit", &ConfigurableJoint::set_angularYLimit)
        .Method("get_angularZLimit", &ConfigurableJoint::get_angularZLimit)
        .Method("set_angularZLimit", &ConfigurableJoint::set_angularZLimit)
        .Method("get_targetPosition", &ConfigurableJoint::get_targetPosition)
        .Method("set_targetPosition", &ConfigurableJoint::set_targetPosition)
        .Method("get_targetVelocity", &ConfigurableJoint::get_targetVelocity)
        .Method("set_targetVelocity", &ConfigurableJoint::set_targetVelocity)
        .Method("get_xDrive", &ConfigurableJoint::get_xDrive)
        .Method("set_xDrive", &ConfigurableJoint::set_xDrive)
        .Method("get_yDrive", &ConfigurableJoint::get_yDrive)
        .Method("set_yDrive", &ConfigurableJoint::set_yDrive)
        .Method("get_zDrive", &ConfigurableJoint::get_zDrive)
        .Method("set_zDrive", &ConfigurableJoint::set_zDrive)
        .Method("get_targetRotation", &ConfigurableJoint::get_targetRotation)
        .Method("set_targetRotation", &ConfigurableJoint::set_targetRotation)
        .Method("get_targetAngularVelocity", &ConfigurableJoint::get_targetAngularVelocity)
        .Method("set_targetAngularVelocity", &ConfigurableJoint::set_targetAngularVelocity)
        .Method("get_rotationDriveMode", &ConfigurableJoint::get_rotationDriveMode)
        .Method("set_rotationDriveMode", &ConfigurableJoint::set_rotationDriveMode)
        .Method("get_angularXDrive", &ConfigurableJoint::get_angularXDrive)
        .Method("set_angularXDrive", &ConfigurableJoint::set_angularXDrive)
        .Method("get_angularYZDrive", &ConfigurableJoint::get_angularYZDrive)
        .Method("set_angularYZDrive", &ConfigurableJoint::set_angularYZDrive)
        .Method("get_slerpDrive", &ConfigurableJoint::get_slerpDrive)
        .Method("set_slerpDrive", &ConfigurableJoint::set_slerpDrive)
        .Method("get_projectionMode", &ConfigurableJoint::get_projectionMode)
        .Method("set_projectionMode", &ConfigurableJoint::set_projectionMode)
        .Method("get_projectionDistance", &ConfigurableJoint::get_projectionDistance)
        .Method("set_projectionDistance", &ConfigurableJoint::set_projectionDistance)
        .Method("get_projectionAngle", &ConfigurableJoint::get_projectionAngle)
        .Method("set_projectionAngle", &ConfigurableJoint::set_projectionAngle)
        .Method("get_configuredInWorldSpace", &ConfigurableJoint::get_configuredInWorldSpace)
        .Method("set_configuredInWorldSpace", &ConfigurableJoint::set_configuredInWorldSpace)
        .Method("get_swapBodies", &ConfigurableJoint::get_swapBodies)
        .Method("set_swapBodies", &ConfigurableJoint::set_swapBodies);
}
} // namespace DazazEngine
