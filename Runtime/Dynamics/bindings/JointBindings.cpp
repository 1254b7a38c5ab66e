// The internal calls of the managed joint classes: stored settings read and
// written through the joint components' own operations.
#include "Runtime/Dynamics/Joints.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace JointBindings
{
// Shared by the two measured-load getters, JointGetCurrentForce and JointGetCurrentTorque.
// GetCurrentForces fills both vectors in one call, so one of the two is discarded here. With
// linear = (0, -20, 0) and angular = (1.5, 0, 0), force = true returns (0, -20, 0) and force =
// false returns (1.5, 0, 0). It takes a resolved joint rather than a scripting object, so the
// caller must have unwrapped self first.
Vector3f JointForces(const Dazaz::Joint& joint, bool force)
{
    Vector3f linear, angular;
    // The argument order matters: linear comes first and angular second. Both are Vector3f, so
    // swapping them would still compile but would exchange force and torque in both getters.
    joint.GetCurrentForces(linear, angular);
    // Returned by value, because both vectors are locals that end with this call.
    return force ? linear : angular;
}

// Returns the managed wrapper of the attached body. This getter and its setter exchange object
// references, where the other Joint calls exchange numbers, flags or vectors.
ScriptingObjectPtr JointGetConnectedBody(ScriptingObjectPtr self)
{
    // Every wrapper begins with this step. The result is bound to a reference and used at once
    // with no test after it, so the wrappers depend on GetNativeOrRaise not returning normally
    // when self has no usable native joint.
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    // GetConnectedBody yields a handle-like value that is tested with IsNull before it is
    // converted to a Rigidbody pointer. With no body attached, the wrapper lookup is handed
    // nullptr instead of a converted handle. The accessor runs once in the null case and twice
    // otherwise.
    return GetScriptingWrapper(j.GetConnectedBody().IsNull() ? nullptr : static_cast<Rigidbody*>(j.GetConnectedBody()));
}
// The write goes through an instance ID, while the getter above comes back through a native
// pointer.
void JointSetConnectedBody(ScriptingObjectPtr self, ScriptingObjectPtr v)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    // Only the ID of v is passed on, so v is never turned into a Rigidbody here, nor is its type
    // tested. Whatever ID the helper gives for a null reference is forwarded like any other, which
    // leaves the meaning of "no body" to SetConnectedBody.
    j.SetConnectedBody(GetInstanceIDFromScriptingObject(v));
}
// Vectors and structs travel through a pointer supplied by the caller instead of a return value.
// The joint is resolved before r is written, so if that step raises, *r keeps its former content.
// r must point to writable storage, since it is dereferenced without a test.
void JointGetAxis(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    *r = j.GetAxis();
}
// v is only read, and only during the call; SetAxis receives the dereferenced vector. The values
// go on exactly as given, without being normalized here, so (0, 2, 0) reaches SetAxis as (0, 2,
// 0).
void JointSetAxis(ScriptingObjectPtr self, const Vector3f* v)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    j.SetAxis(*v);
}
// Fills *r by assignment, so the caller holds its own copy. Changing a component of that copy has
// no effect on the joint until the whole vector is handed back through JointSetAnchor.
void JointGetAnchor(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    *r = j.GetAnchor();
}
// Replaces all three components together. A caller that wants to change only y has to read the
// anchor, edit it and write it back.
void JointSetAnchor(ScriptingObjectPtr self, const Vector3f* v)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    j.SetAnchor(*v);
}
// Reports whatever the component's accessor returns at this moment. The wrapper does not look at
// the auto-configure flag, so it makes no distinction between a connected anchor that was computed
// and one that was assigned.
void JointGetConnectedAnchor(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    *r = j.GetConnectedAnchor();
}
// Forwards the vector without reading or clearing the auto-configure flag. How an explicit
// connected anchor and that flag affect each other is decided inside the component, so code that
// needs a particular outcome should not expect this wrapper to arrange it.
void JointSetConnectedAnchor(ScriptingObjectPtr self, const Vector3f* v)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    j.SetConnectedAnchor(*v);
}
// Kept as a call of its own beside the connected anchor, so the flag can be queried without
// fetching the vector.
bool JointGetAutoConfigureConnectedAnchor(ScriptingObjectPtr self)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    return j.GetAutoConfigureConnectedAnchor();
}
// Passes only the flag. No anchor is supplied along with it, so any recalculation that follows
// from switching it on has to come from SetAutoConfigureConnectedAnchor itself.
void JointSetAutoConfigureConnectedAnchor(ScriptingObjectPtr self, bool v)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    // Going through the component's setter, rather than storing a field directly, lets the
    // component react to the change. The same holds for the other setters, and a new one should
    // follow suit.
    j.SetAutoConfigureConnectedAnchor(v);
}
// Plain scalars are returned directly, with no out pointer. That difference also shows in the
// registered name, which is get_breakForce without the INTERNAL_ prefix.
float JointGetBreakForce(ScriptingObjectPtr self)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    return j.GetBreakForce();
}
// No range is imposed at this level: zero, negative and infinite values all arrive at
// SetBreakForce unchanged.
void JointSetBreakForce(ScriptingObjectPtr self, float v)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    j.SetBreakForce(v);
}
// A threshold separate from the break force. Reading it says nothing about the load now acting on
// the joint, which comes from JointGetCurrentTorque.
float JointGetBreakTorque(ScriptingObjectPtr self)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    return j.GetBreakTorque();
}
// Leaves the force threshold as it was, so a caller wanting both changed must make both calls.
void JointSetBreakTorque(ScriptingObjectPtr self, float v)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    j.SetBreakTorque(v);
}
// Resolves self as the base Dazaz::Joint, as do all the calls registered under DazazEngine.Joint,
// so nothing in this group may rely on members that belong to one kind of joint.
bool JointGetEnableCollision(ScriptingObjectPtr self)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    return j.GetEnableCollision();
}
// The new value is passed on even when it equals the current one. Any shortcut for an unchanged
// value would have to sit in SetEnableCollision.
void JointSetEnableCollision(ScriptingObjectPtr self, bool v)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    j.SetEnableCollision(v);
}
// Read from the component on each call. No setting is cached in this layer, so a change made
// natively is visible to the next managed read.
bool JointGetEnablePreprocessing(ScriptingObjectPtr self)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    return j.GetEnablePreprocessing();
}
// Takes effect according to SetEnablePreprocessing. This wrapper does not itself rebuild or wake
// anything.
void JointSetEnablePreprocessing(ScriptingObjectPtr self, bool v)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    j.SetEnablePreprocessing(v);
}
// A measured value rather than a stored setting, which is why no setter accompanies it. The flag
// true selects the linear half of the pair that JointForces fetches.
void JointGetCurrentForce(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    *r = JointForces(j, true);
}
// Same path as the force getter, with false selecting the angular half. Reading force and then
// torque queries the joint twice, since neither call keeps the half it discards for the other.
void JointGetCurrentTorque(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::Joint& j = GetNativeOrRaise<Dazaz::Joint>(self);
    *r = JointForces(j, false);
}

// Pairs each managed method name with the function that serves it. The names are plain strings, so
// the C++ compiler cannot notice a misspelled name or a function placed beside the wrong one. The
// INTERNAL_ prefix marks the calls that pass a vector or struct by pointer; those passing a scalar
// or an object reference have none. A new binding needs both a function above and a row here, and
// the parameter list must agree with the managed declaration.
const ScriptingInternalCall kJointCalls[] = {
    {"DazazEngine.Joint::get_connectedBody", &JointGetConnectedBody},
    {"DazazEngine.Joint::set_connectedBody", &JointSetConnectedBody},
    {"DazazEngine.Joint::INTERNAL_get_axis", &JointGetAxis},
    {"DazazEngine.Joint::INTERNAL_set_axis", &JointSetAxis},
    {"DazazEngine.Joint::INTERNAL_get_anchor", &JointGetAnchor},
    {"DazazEngine.Joint::INTERNAL_set_anchor", &JointSetAnchor},
    {"DazazEngine.Joint::INTERNAL_get_connectedAnchor", &JointGetConnectedAnchor},
    {"DazazEngine.Joint::INTERNAL_set_connectedAnchor", &JointSetConnectedAnchor},
    {"DazazEngine.Joint::get_autoConfigureConnectedAnchor", &JointGetAutoConfigureConnectedAnchor},
    {"DazazEngine.Joint::set_autoConfigureConnectedAnchor", &JointSetAutoConfigureConnectedAnchor},
    {"DazazEngine.Joint::get_breakForce", &JointGetBreakForce},
    {"DazazEngine.Joint::set_breakForce", &JointSetBreakForce},
    {"DazazEngine.Joint::get_breakTorque", &JointGetBreakTorque},
    {"DazazEngine.Joint::set_breakTorque", &JointSetBreakTorque},
    {"DazazEngine.Joint::get_enableCollision", &JointGetEnableCollision},
    {"DazazEngine.Joint::set_enableCollision", &JointSetEnableCollision},
    {"DazazEngine.Joint::get_enablePreprocessing", &JointGetEnablePreprocessing},
    {"DazazEngine.Joint::set_enablePreprocessing", &JointSetEnablePreprocessing},
    {"DazazEngine.Joint::INTERNAL_get_currentForce", &JointGetCurrentForce},
    {"DazazEngine.Joint::INTERNAL_get_currentTorque", &JointGetCurrentTorque},
};
// Hands the table over under the class name that precedes "::" in each row. No count is passed and
// the table has no end marker, so the length has to come from the array's type; replacing the
// array with a plain pointer would lose it. Being const at namespace scope, the object has
// internal linkage and cannot be named from another source file.
const InternalCallGroup kJointGroup("DazazEngine.Joint", kJointCalls);

// Copies the whole motor struct out. From here on the calls resolve self as Dazaz::HingeJoint,
// because the members used are specific to that type. Axis, anchors and break limits have no rows
// in the hinge table, as they are registered once under DazazEngine.Joint.
void HingeJointGetMotor(ScriptingObjectPtr self, Dazaz::JointMotor* r)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    *r = j.GetMotor();
}
// Replaces the complete struct, so a caller changing one field should start from the value
// returned by HingeJointGetMotor, or the remaining fields will be overwritten with whatever its
// struct holds.
void HingeJointSetMotor(ScriptingObjectPtr self, const Dazaz::JointMotor* v)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    // Only the motor data is sent. The separate use flag is not raised here, so assigning a motor
    // and enabling it are two calls.
    j.SetMotor(*v);
}
// Returns the limits whether or not they are in use, because the wrapper does not consult
// GetUseLimits.
void HingeJointGetLimits(ScriptingObjectPtr self, Dazaz::JointLimits* r)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    *r = j.GetLimits();
}
// The limits arrive as one struct, which lets SetLimits see all related fields at once instead of
// passing through half-updated states.
void HingeJointSetLimits(ScriptingObjectPtr self, const Dazaz::JointLimits* v)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    j.SetLimits(*v);
}
// Here the spring is a JointSpring struct. SpringJointGetSpring has a similar name but returns a
// single float, so the two are not interchangeable.
void HingeJointGetSpring(ScriptingObjectPtr self, Dazaz::JointSpring* r)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    *r = j.GetSpring();
}
// Sends the struct as a unit and leaves the use flag alone, in the same way as the motor and the
// limits.
void HingeJointSetSpring(ScriptingObjectPtr self, const Dazaz::JointSpring* v)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    j.SetSpring(*v);
}
// Tells whether the motor is switched on, independently of its values, so a configured motor can
// still report false.
bool HingeJointGetUseMotor(ScriptingObjectPtr self)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    return j.GetUseMotor();
}
// Turning the motor off sends only false. The wrapper does not clear the motor data, so it takes
// no part in resetting the values for a later re-enable.
void HingeJointSetUseMotor(ScriptingObjectPtr self, bool v)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    j.SetUseMotor(v);
}
// Callers that need to know whether the limits apply must ask for this flag, since the limits
// struct comes back the same way in either case.
bool HingeJointGetUseLimits(ScriptingObjectPtr self)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    return j.GetUseLimits();
}
// Changes one of three separate flags. Motor, limits and spring can each be requested without this
// layer switching another off; any precedence between them is left to the component.
void HingeJointSetUseLimits(ScriptingObjectPtr self, bool v)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    j.SetUseLimits(v);
}
// Reads the flag alone; the spring values need their own call.
bool HingeJointGetUseSpring(ScriptingObjectPtr self)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    return j.GetUseSpring();
}
// Supplies no spring values, so enabling works with whatever spring the component holds at that
// time. Set the struct first when the new values should be in place from the start.
void HingeJointSetUseSpring(ScriptingObjectPtr self, bool v)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    j.SetUseSpring(v);
}
// Read-only for scripts: there is no matching setter in this group. To ask for motion, a script
// goes through the motor or the spring instead.
float HingeJointGetVelocity(ScriptingObjectPtr self)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    return j.GetVelocity();
}
// Also has no setter. Velocity and angle are fetched by separate calls, so a caller that wants a
// matching pair should read both without letting the simulation advance in between.
float HingeJointGetAngle(ScriptingObjectPtr self)
{
    Dazaz::HingeJoint& j = GetNativeOrRaise<Dazaz::HingeJoint>(self);
    return j.GetAngle();
}

// Motor, limits and spring use INTERNAL_ names because their functions take struct pointers, while
// the flags and the two readings are returned directly. Only get_velocity and get_angle appear
// without a set_ row.
const ScriptingInternalCall kHingeJointCalls[] = {
    {"DazazEngine.HingeJoint::INTERNAL_get_motor", &HingeJointGetMotor},
    {"DazazEngine.HingeJoint::INTERNAL_set_motor", &HingeJointSetMotor},
    {"DazazEngine.HingeJoint::INTERNAL_get_limits", &HingeJointGetLimits},
    {"DazazEngine.HingeJoint::INTERNAL_set_limits", &HingeJointSetLimits},
    {"DazazEngine.HingeJoint::INTERNAL_get_spring", &HingeJointGetSpring},
    {"DazazEngine.HingeJoint::INTERNAL_set_spring", &HingeJointSetSpring},
    {"DazazEngine.HingeJoint::get_useMotor", &HingeJointGetUseMotor},
    {"DazazEngine.HingeJoint::set_useMotor", &HingeJointSetUseMotor},
    {"DazazEngine.HingeJoint::get_useLimits", &HingeJointGetUseLimits},
    {"DazazEngine.HingeJoint::set_useLimits", &HingeJointSetUseLimits},
    {"DazazEngine.HingeJoint::get_useSpring", &HingeJointGetUseSpring},
    {"DazazEngine.HingeJoint::set_useSpring", &HingeJointSetUseSpring},
    {"DazazEngine.HingeJoint::get_velocity", &HingeJointGetVelocity},
    {"DazazEngine.HingeJoint::get_angle", &HingeJointGetAngle},
};
// Registered apart from the base group, so the managed names in it are looked up under HingeJoint
// and not under Joint.
const InternalCallGroup kHingeJointGroup("DazazEngine.HingeJoint", kHingeJointCalls);

// Returns one number, not a struct, so this joint's spring and damper are read and written
// separately.
float SpringJointGetSpring(ScriptingObjectPtr self)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    return j.GetSpring();
}
// Changes the spring value and leaves the damper as it was. Between this call and
// SpringJointSetDamper the joint holds the new spring with the old damper.
void SpringJointSetSpring(ScriptingObjectPtr self, float v)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    j.SetSpring(v);
}
// The class prefix in these function names does real work: all the bindings share one namespace,
// and functions that differ only in return type, such as a float getter and a struct getter taking
// the same self, could not share a name.
float SpringJointGetDamper(ScriptingObjectPtr self)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    return j.GetDamper();
}
// Forwarded without clamping, so a negative damper reaches SetDamper as it is.
void SpringJointSetDamper(ScriptingObjectPtr self, float v)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    j.SetDamper(v);
}
// Independent of the maximum: the two distances are never fetched or compared together in this
// layer.
float SpringJointGetMinDistance(ScriptingObjectPtr self)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    return j.GetMinDistance();
}
// The minimum is sent without looking at the current maximum. Going from the range 1..2 to 3..4 by
// setting the minimum first passes through 3..2; setting the maximum first gives 1..4 and then
// 3..4, which stays ordered throughout.
void SpringJointSetMinDistance(ScriptingObjectPtr self, float v)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    j.SetMinDistance(v);
}
// Gives the value the component reports, which may differ from the last one written if the
// component adjusts its input.
float SpringJointGetMaxDistance(ScriptingObjectPtr self)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    return j.GetMaxDistance();
}
// The counterpart of the minimum. When moving a range downwards, from 3..4 to 1..2, set the
// minimum first: the steps are then 1..4 and 1..2, whereas starting with the maximum would pass
// through 3..2.
void SpringJointSetMaxDistance(ScriptingObjectPtr self, float v)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    j.SetMaxDistance(v);
}
// A scalar like the two distances, and not derived from them here.
float SpringJointGetTolerance(ScriptingObjectPtr self)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    return j.GetTolerance();
}
// Accepts any float, including zero, and leaves its interpretation to the component.
void SpringJointSetTolerance(ScriptingObjectPtr self, float v)
{
    Dazaz::SpringJoint& j = GetNativeOrRaise<Dazaz::SpringJoint>(self);
    j.SetTolerance(v);
}

// Every property of this class is a single float, so no row carries the INTERNAL_ prefix, and each
// get_ row has its set_ partner.
const ScriptingInternalCall kSpringJointCalls[] = {
    {"DazazEngine.SpringJoint::get_spring", &SpringJointGetSpring},
    {"DazazEngine.SpringJoint::set_spring", &SpringJointSetSpring},
    {"DazazEngine.SpringJoint::get_damper", &SpringJointGetDamper},
    {"DazazEngine.SpringJoint::set_damper", &SpringJointSetDamper},
    {"DazazEngine.SpringJoint::get_minDistance", &SpringJointGetMinDistance},
    {"DazazEngine.SpringJoint::set_minDistance", &SpringJointSetMinDistance},
    {"DazazEngine.SpringJoint::get_maxDistance", &SpringJointGetMaxDistance},
    {"DazazEngine.SpringJoint::set_maxDistance", &SpringJointSetMaxDistance},
    {"DazazEngine.SpringJoint::get_tolerance", &SpringJointGetTolerance},
    {"DazazEngine.SpringJoint::set_tolerance", &SpringJointSetTolerance},
};
// Must follow the table it uses, because the array has to be declared before it can be named here.
// The other groups are laid out in the same order.
const InternalCallGroup kSpringJointGroup("DazazEngine.SpringJoint", kSpringJointCalls);

// An additional axis for this joint type. The main axis is still read through JointGetAxis, since
// only the swing axis is registered for CharacterJoint.
void CharacterJointGetSwingAxis(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    *r = j.GetSwingAxis();
}
// Sends the swing axis without checking its angle to the main axis or its length. A caller
// changing both has to make two calls, one in each group.
void CharacterJointSetSwingAxis(ScriptingObjectPtr self, const Vector3f* v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetSwingAxis(*v);
}
// One spring struct stands for the twist direction as a whole, although the twist limits
// themselves are split into a low and a high one.
void CharacterJointGetTwistLimitSpring(ScriptingObjectPtr self, Dazaz::SoftJointLimitSpring* r)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    *r = j.GetTwistLimitSpring();
}
// Writes the spring that accompanies the twist limits but not the limits. SoftJointLimitSpring and
// SoftJointLimit are distinct types, so each half has its own pair of calls.
void CharacterJointSetTwistLimitSpring(ScriptingObjectPtr self, const Dazaz::SoftJointLimitSpring* v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetTwistLimitSpring(*v);
}
// Likewise a single spring for swing, while the limits are separate for swing 1 and swing 2.
void CharacterJointGetSwingLimitSpring(ScriptingObjectPtr self, Dazaz::SoftJointLimitSpring* r)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    *r = j.GetSwingLimitSpring();
}
// There is no way through these calls to give swing 1 and swing 2 different springs.
void CharacterJointSetSwingLimitSpring(ScriptingObjectPtr self, const Dazaz::SoftJointLimitSpring* v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetSwingLimitSpring(*v);
}
// The low and high twist bounds are stored as two full SoftJointLimit structs rather than two
// numbers in one, so fields other than the bound can differ between them.
void CharacterJointGetLowTwistLimit(ScriptingObjectPtr self, Dazaz::SoftJointLimit* r)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    *r = j.GetLowTwistLimit();
}
// Does not compare the new low bound with the high one. When both move, the order of the two calls
// decides which intermediate pair the component sees.
void CharacterJointSetLowTwistLimit(ScriptingObjectPtr self, const Dazaz::SoftJointLimit* v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetLowTwistLimit(*v);
}
// Takes the same types as the low getter, so a table row pointing to the wrong one of the two
// would still compile and would only show as a wrong value.
void CharacterJointGetHighTwistLimit(ScriptingObjectPtr self, Dazaz::SoftJointLimit* r)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    *r = j.GetHighTwistLimit();
}
// Replaces only the high bound; the low bound must be sent separately even when the range is
// symmetric.
void CharacterJointSetHighTwistLimit(ScriptingObjectPtr self, const Dazaz::SoftJointLimit* v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetHighTwistLimit(*v);
}
// Swing limits are a single struct per direction, with no low and high pair as there is for twist.
void CharacterJointGetSwing1Limit(ScriptingObjectPtr self, Dazaz::SoftJointLimit* r)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    *r = j.GetSwing1Limit();
}
// Affects swing 1 only, so a symmetric cone of motion needs the same struct sent to swing 2 as
// well.
void CharacterJointSetSwing1Limit(ScriptingObjectPtr self, const Dazaz::SoftJointLimit* v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetSwing1Limit(*v);
}
// Fetched through its own accessor instead of an index, unlike the axis-selected motions and
// drives of ConfigurableJoint.
void CharacterJointGetSwing2Limit(ScriptingObjectPtr self, Dazaz::SoftJointLimit* r)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    *r = j.GetSwing2Limit();
}
// Overwrites every field of the swing 2 limit, including those the caller did not mean to change,
// unless its struct came from the getter.
void CharacterJointSetSwing2Limit(ScriptingObjectPtr self, const Dazaz::SoftJointLimit* v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetSwing2Limit(*v);
}
// Projection is an on/off flag for this joint type. ConfigurableJoint uses an integer mode
// instead.
bool CharacterJointGetEnableProjection(ScriptingObjectPtr self)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    return j.GetEnableProjection();
}
// Sends the flag without the distance or the angle, which keep their own calls and are not altered
// here.
void CharacterJointSetEnableProjection(ScriptingObjectPtr self, bool v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetEnableProjection(v);
}
// ConfigurableJoint has a function of the same shape, but each resolves self to its own native
// type, so neither can serve the other's table.
float CharacterJointGetProjectionDistance(ScriptingObjectPtr self)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    return j.GetProjectionDistance();
}
// Can be called while projection is disabled; the wrapper does not test the flag first.
void CharacterJointSetProjectionDistance(ScriptingObjectPtr self, float v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetProjectionDistance(v);
}
// Returned in whatever unit the component uses, as no conversion between degrees and radians takes
// place here.
float CharacterJointGetProjectionAngle(ScriptingObjectPtr self)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    return j.GetProjectionAngle();
}
// The matching write, also without conversion, so a value handed in goes through in the same unit
// the getter reports, as far as this layer is concerned.
void CharacterJointSetProjectionAngle(ScriptingObjectPtr self, float v)
{
    Dazaz::CharacterJoint& j = GetNativeOrRaise<Dazaz::CharacterJoint>(self);
    j.SetProjectionAngle(v);
}

// Low and high twist, and swing 1 and swing 2, have identical signatures. When rows are copied or
// reordered, check the name against the function by eye, since the types will not reveal a mix-up.
const ScriptingInternalCall kCharacterJointCalls[] = {
    {"DazazEngine.CharacterJoint::INTERNAL_get_swingAxis", &CharacterJointGetSwingAxis},
    {"DazazEngine.CharacterJoint::INTERNAL_set_swingAxis", &CharacterJointSetSwingAxis},
    {"DazazEngine.CharacterJoint::INTERNAL_get_twistLimitSpring", &CharacterJointGetTwistLimitSpring},
    {"DazazEngine.CharacterJoint::INTERNAL_set_twistLimitSpring", &CharacterJointSetTwistLimitSpring},
    {"DazazEngine.CharacterJoint::INTERNAL_get_swingLimitSpring", &CharacterJointGetSwingLimitSpring},
    {"DazazEngine.CharacterJoint::INTERNAL_set_swingLimitSpring", &CharacterJointSetSwingLimitSpring},
    {"DazazEngine.CharacterJoint::INTERNAL_get_lowTwistLimit", &CharacterJointGetLowTwistLimit},
    {"DazazEngine.CharacterJoint::INTERNAL_set_lowTwistLimit", &CharacterJointSetLowTwistLimit},
    {"DazazEngine.CharacterJoint::INTERNAL_get_highTwistLimit", &CharacterJointGetHighTwistLimit},
    {"DazazEngine.CharacterJoint::INTERNAL_set_highTwistLimit", &CharacterJointSetHighTwistLimit},
    {"DazazEngine.CharacterJoint::INTERNAL_get_swing1Limit", &CharacterJointGetSwing1Limit},
    {"DazazEngine.CharacterJoint::INTERNAL_set_swing1Limit", &CharacterJointSetSwing1Limit},
    {"DazazEngine.CharacterJoint::INTERNAL_get_swing2Limit", &CharacterJointGetSwing2Limit},
    {"DazazEngine.CharacterJoint::INTERNAL_set_swing2Limit", &CharacterJointSetSwing2Limit},
    {"DazazEngine.CharacterJoint::get_enableProjection", &CharacterJointGetEnableProjection},
    {"DazazEngine.CharacterJoint::set_enableProjection", &CharacterJointSetEnableProjection},
    {"DazazEngine.CharacterJoint::get_projectionDistance", &CharacterJointGetProjectionDistance},
    {"DazazEngine.CharacterJoint::set_projectionDistance", &CharacterJointSetProjectionDistance},
    {"DazazEngine.CharacterJoint::get_projectionAngle", &CharacterJointGetProjectionAngle},
    {"DazazEngine.CharacterJoint::set_projectionAngle", &CharacterJointSetProjectionAngle},
};
// Covers only what CharacterJoint adds. The settings common to all joints are not repeated in its
// table.
const InternalCallGroup kCharacterJointGroup("DazazEngine.CharacterJoint", kCharacterJointCalls);

// Returns the second axis; the first is the base joint's axis. The two live in different groups,
// so reading the joint's full frame takes one call from each.
void ConfigurableJointGetSecondaryAxis(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetSecondaryAxis();
}
// The vector is not made perpendicular to the main axis here, nor scaled to unit length. It is
// passed exactly as the script supplied it.
void ConfigurableJointSetSecondaryAxis(ScriptingObjectPtr self, const Vector3f* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetSecondaryAxis(*v);
}
// The motion setting crosses as a plain int. The six motion getters share one accessor, GetMotion,
// and differ only in the constant that selects the degree of freedom.
int ConfigurableJointGetXMotion(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetMotion(Dazaz::ConfigurableJoint::kX);
}
// v is not checked against the set of valid modes before it is passed on. The managed side and
// SetMotion therefore have to agree on what each integer means.
void ConfigurableJointSetXMotion(ScriptingObjectPtr self, int v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    // The selector comes first and the mode second. Scripts never supply the selector, because it
    // is fixed in each wrapper, so only the mode can vary from the managed side.
    j.SetMotion(Dazaz::ConfigurableJoint::kX, v);
}
// Follows the X version with kY. A copy that kept kX would compile and silently report the wrong
// axis.
int ConfigurableJointGetYMotion(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetMotion(Dazaz::ConfigurableJoint::kY);
}
// Changes Y alone. Locking all linear movement takes three calls, one for each axis.
void ConfigurableJointSetYMotion(ScriptingObjectPtr self, int v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetMotion(Dazaz::ConfigurableJoint::kY, v);
}
// Completes the linear three; rotation has its own constants.
int ConfigurableJointGetZMotion(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetMotion(Dazaz::ConfigurableJoint::kZ);
}
// Leaves the linear limit untouched. That limit is one struct for the whole joint, not one for
// each of X, Y and Z.
void ConfigurableJointSetZMotion(ScriptingObjectPtr self, int v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetMotion(Dazaz::ConfigurableJoint::kZ, v);
}
// kAngularX is distinct from kX: one selects rotation about the axis, the other movement along it.
int ConfigurableJointGetAngularXMotion(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetMotion(Dazaz::ConfigurableJoint::kAngularX);
}
// The angular X limits are a low and a high struct, set through separate calls, so changing the
// motion mode here does not supply any bounds.
void ConfigurableJointSetAngularXMotion(ScriptingObjectPtr self, int v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetMotion(Dazaz::ConfigurableJoint::kAngularX, v);
}
// Y and Z have separate motion modes even though they share one limit spring and one drive.
int ConfigurableJointGetAngularYMotion(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetMotion(Dazaz::ConfigurableJoint::kAngularY);
}
// Only the Y mode changes, so the Z mode may end up different from it.
void ConfigurableJointSetAngularYMotion(ScriptingObjectPtr self, int v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetMotion(Dazaz::ConfigurableJoint::kAngularY, v);
}
// Uses the same lookup as the other five. Nothing is combined from Y here.
int ConfigurableJointGetAngularZMotion(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetMotion(Dazaz::ConfigurableJoint::kAngularZ);
}
// Last of the six selectors. A new degree of freedom would need its own constant, a pair of
// wrappers and two table rows.
void ConfigurableJointSetAngularZMotion(ScriptingObjectPtr self, int v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetMotion(Dazaz::ConfigurableJoint::kAngularZ, v);
}
// One spring for the linear limit, with no selector, since there is only one linear limit.
void ConfigurableJointGetLinearLimitSpring(ScriptingObjectPtr self, Dazaz::SoftJointLimitSpring* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetLinearLimitSpring();
}
// Sends the spring and not the limit distance, which goes through ConfigurableJointSetLinearLimit.
void ConfigurableJointSetLinearLimitSpring(ScriptingObjectPtr self, const Dazaz::SoftJointLimitSpring* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetLinearLimitSpring(*v);
}
// Shared by the low and high angular X limits, which have no spring calls of their own.
void ConfigurableJointGetAngularXLimitSpring(ScriptingObjectPtr self, Dazaz::SoftJointLimitSpring* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetAngularXLimitSpring();
}
// Affects the spring for both ends of the angular X range at once.
void ConfigurableJointSetAngularXLimitSpring(ScriptingObjectPtr self, const Dazaz::SoftJointLimitSpring* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetAngularXLimitSpring(*v);
}
// A single struct for Y and Z together, whereas their limits are read separately below.
void ConfigurableJointGetAngularYZLimitSpring(ScriptingObjectPtr self, Dazaz::SoftJointLimitSpring* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetAngularYZLimitSpring();
}
// Y and Z cannot be given different limit springs through these calls.
void ConfigurableJointSetAngularYZLimitSpring(ScriptingObjectPtr self, const Dazaz::SoftJointLimitSpring* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetAngularYZLimitSpring(*v);
}
// Not split by axis: the result applies to the joint's linear movement as a whole.
void ConfigurableJointGetLinearLimit(ScriptingObjectPtr self, Dazaz::SoftJointLimit* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetLinearLimit();
}
// Carries no motion mode. Whether an axis is limited is chosen by the X, Y and Z motion calls.
void ConfigurableJointSetLinearLimit(ScriptingObjectPtr self, const Dazaz::SoftJointLimit* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetLinearLimit(*v);
}
// The X rotation has two bounds, unlike Y and Z, which have one struct each.
void ConfigurableJointGetLowAngularXLimit(ScriptingObjectPtr self, Dazaz::SoftJointLimit* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetLowAngularXLimit();
}
// The high bound is neither read nor adjusted, so this layer does not keep the pair in order.
void ConfigurableJointSetLowAngularXLimit(ScriptingObjectPtr self, const Dazaz::SoftJointLimit* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetLowAngularXLimit(*v);
}
// Has the same signature as the low getter, so the name in the table is the only thing that tells
// them apart for scripts.
void ConfigurableJointGetHighAngularXLimit(ScriptingObjectPtr self, Dazaz::SoftJointLimit* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetHighAngularXLimit();
}
// Send this together with the low bound when shifting the range, choosing the order that keeps low
// below high in between.
void ConfigurableJointSetHighAngularXLimit(ScriptingObjectPtr self, const Dazaz::SoftJointLimit* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetHighAngularXLimit(*v);
}
// One struct describes the Y range, so there is no low or high variant to fetch.
void ConfigurableJointGetAngularYLimit(ScriptingObjectPtr self, Dazaz::SoftJointLimit* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetAngularYLimit();
}
// Independent of the Z limit, although the spring behind both is common.
void ConfigurableJointSetAngularYLimit(ScriptingObjectPtr self, const Dazaz::SoftJointLimit* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetAngularYLimit(*v);
}
// Read separately from Y, so the two ranges may differ.
void ConfigurableJointGetAngularZLimit(ScriptingObjectPtr self, Dazaz::SoftJointLimit* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetAngularZLimit();
}
// Leaves Y alone; an equal range on both axes needs two calls.
void ConfigurableJointSetAngularZLimit(ScriptingObjectPtr self, const Dazaz::SoftJointLimit* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetAngularZLimit(*v);
}
// A target for the drives, stored apart from them. It is not the current position of the body.
void ConfigurableJointGetTargetPosition(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetTargetPosition();
}
// Supplies the goal only. The drive structs are not changed, so this call by itself does not set
// how strongly the joint is pulled.
void ConfigurableJointSetTargetPosition(ScriptingObjectPtr self, const Vector3f* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetTargetPosition(*v);
}
// The linear velocity goal; the angular one has its own pair of calls further down.
void ConfigurableJointGetTargetVelocity(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetTargetVelocity();
}
// All three components are replaced, so to alter one the caller must pass the other two along
// unchanged.
void ConfigurableJointSetTargetVelocity(ScriptingObjectPtr self, const Vector3f* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetTargetVelocity(*v);
}
// Drives use a second set of selectors, kXDrive and its siblings, separate from the motion
// selectors such as kX. One accessor, GetDrive, serves all six drives.
void ConfigurableJointGetXDrive(ScriptingObjectPtr self, Dazaz::JointDrive* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetDrive(Dazaz::ConfigurableJoint::kXDrive);
}
// Passes the selector and then the whole JointDrive, so every field of the X drive is replaced.
void ConfigurableJointSetXDrive(ScriptingObjectPtr self, const Dazaz::JointDrive* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetDrive(Dazaz::ConfigurableJoint::kXDrive, *v);
}
// Differs from the X drive only in its selector, and like it returns a copy that the script may
// edit freely.
void ConfigurableJointGetYDrive(ScriptingObjectPtr self, Dazaz::JointDrive* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetDrive(Dazaz::ConfigurableJoint::kYDrive);
}
// X and Z keep their drives, so a uniform linear drive needs three calls.
void ConfigurableJointSetYDrive(ScriptingObjectPtr self, const Dazaz::JointDrive* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetDrive(Dazaz::ConfigurableJoint::kYDrive, *v);
}
// The last of the linear drives; the rotational ones start with kAngularXDrive.
void ConfigurableJointGetZDrive(ScriptingObjectPtr self, Dazaz::JointDrive* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetDrive(Dazaz::ConfigurableJoint::kZDrive);
}
// Does not touch the target position or target velocity that the drive works towards.
void ConfigurableJointSetZDrive(ScriptingObjectPtr self, const Dazaz::JointDrive* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetDrive(Dazaz::ConfigurableJoint::kZDrive, *v);
}
// Rotation is exchanged as a quaternion, not as three angles, so the pointer must refer to a
// Quaternionf with its four components.
void ConfigurableJointGetTargetRotation(ScriptingObjectPtr self, Quaternionf* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetTargetRotation();
}
// The quaternion is forwarded without normalization, so a caller building one by hand is
// responsible for its length.
void ConfigurableJointSetTargetRotation(ScriptingObjectPtr self, const Quaternionf* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetTargetRotation(*v);
}
// A Vector3f, unlike the rotation target, because a rate of rotation needs only three components.
void ConfigurableJointGetTargetAngularVelocity(ScriptingObjectPtr self, Vector3f* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetTargetAngularVelocity();
}
// Sets the goal without selecting which angular drive pursues it; that choice belongs to the
// rotation drive mode.
void ConfigurableJointSetTargetAngularVelocity(ScriptingObjectPtr self, const Vector3f* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetTargetAngularVelocity(*v);
}
// The mode comes back as an int, in the same manner as the motion settings.
int ConfigurableJointGetRotationDriveMode(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetRotationDriveMode();
}
// The mode is a setting separate from the drives: angular X, angular YZ and slerp can all be
// written whatever the mode is, since no wrapper consults it.
void ConfigurableJointSetRotationDriveMode(ScriptingObjectPtr self, int v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetRotationDriveMode(v);
}
// Rotation about X has a drive to itself.
void ConfigurableJointGetAngularXDrive(ScriptingObjectPtr self, Dazaz::JointDrive* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetDrive(Dazaz::ConfigurableJoint::kAngularXDrive);
}
// Written through the same SetDrive as the linear drives, with only the selector telling them
// apart.
void ConfigurableJointSetAngularXDrive(ScriptingObjectPtr self, const Dazaz::JointDrive* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetDrive(Dazaz::ConfigurableJoint::kAngularXDrive, *v);
}
// One drive covers both Y and Z, matching their shared limit spring.
void ConfigurableJointGetAngularYZDrive(ScriptingObjectPtr self, Dazaz::JointDrive* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetDrive(Dazaz::ConfigurableJoint::kAngularYZDrive);
}
// There is no separate write for Y or Z, so a change here is a change for both.
void ConfigurableJointSetAngularYZDrive(ScriptingObjectPtr self, const Dazaz::JointDrive* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetDrive(Dazaz::ConfigurableJoint::kAngularYZDrive, *v);
}
// A single drive for rotation as a whole, held beside the X and YZ drives rather than computed
// from them.
void ConfigurableJointGetSlerpDrive(ScriptingObjectPtr self, Dazaz::JointDrive* r)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    *r = j.GetDrive(Dazaz::ConfigurableJoint::kSlerpDrive);
}
// Storing this drive does not switch the rotation drive mode. A script that wants it used must
// also set the mode.
void ConfigurableJointSetSlerpDrive(ScriptingObjectPtr self, const Dazaz::JointDrive* v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetDrive(Dazaz::ConfigurableJoint::kSlerpDrive, *v);
}
// An integer mode, where CharacterJoint has only a flag, so the result should not be treated as
// true or false.
int ConfigurableJointGetProjectionMode(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetProjectionMode();
}
// The integer goes through without a range test and without touching the distance or angle
// tolerances.
void ConfigurableJointSetProjectionMode(ScriptingObjectPtr self, int v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetProjectionMode(v);
}
// Available whatever the projection mode is, because the mode is not consulted.
float ConfigurableJointGetProjectionDistance(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetProjectionDistance();
}
// Repeats the CharacterJoint function for another native type, so a change of behavior meant for
// both has to be made in both.
void ConfigurableJointSetProjectionDistance(ScriptingObjectPtr self, float v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetProjectionDistance(v);
}
// Passed through without unit conversion, as in the CharacterJoint version.
float ConfigurableJointGetProjectionAngle(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetProjectionAngle();
}
// Changes the angle only; distance and mode each keep their previous value.
void ConfigurableJointSetProjectionAngle(ScriptingObjectPtr self, float v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetProjectionAngle(v);
}
// Tells how the joint's setup vectors are to be read. The wrappers that return those vectors do
// not convert them according to this flag.
bool ConfigurableJointGetConfiguredInWorldSpace(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetConfiguredInWorldSpace();
}
// Axes and targets already stored are not converted by this wrapper when the flag changes. A
// script switching the space should be ready to supply them again in the new one.
void ConfigurableJointSetConfiguredInWorldSpace(ScriptingObjectPtr self, bool v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetConfiguredInWorldSpace(v);
}
// Only reports the flag. JointGetConnectedBody does not consult it, so the body returned there is
// the stored one either way.
bool ConfigurableJointGetSwapBodies(ScriptingObjectPtr self)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    return j.GetSwapBodies();
}
// Sends the flag and does not exchange the connected body or the anchors at this level.
void ConfigurableJointSetSwapBodies(ScriptingObjectPtr self, bool v)
{
    Dazaz::ConfigurableJoint& j = GetNativeOrRaise<Dazaz::ConfigurableJoint>(self);
    j.SetSwapBodies(v);
}

// The largest table, with a get_ and a set_ row for each property. Integers and flags use the bare
// names, and vectors, quaternions and structs use INTERNAL_. Many neighbouring rows share a
// signature, notably the six motions and the six drives, so a wrong pairing here, or a wrong
// selector in a function, is not caught by the compiler.
const ScriptingInternalCall kConfigurableJointCalls[] = {
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_secondaryAxis", &ConfigurableJointGetSecondaryAxis},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_secondaryAxis", &ConfigurableJointSetSecondaryAxis},
    {"DazazEngine.ConfigurableJoint::get_xMotion", &ConfigurableJointGetXMotion},
    {"DazazEngine.ConfigurableJoint::set_xMotion", &ConfigurableJointSetXMotion},
    {"DazazEngine.ConfigurableJoint::get_yMotion", &ConfigurableJointGetYMotion},
    {"DazazEngine.ConfigurableJoint::set_yMotion", &ConfigurableJointSetYMotion},
    {"DazazEngine.ConfigurableJoint::get_zMotion", &ConfigurableJointGetZMotion},
    {"DazazEngine.ConfigurableJoint::set_zMotion", &ConfigurableJointSetZMotion},
    {"DazazEngine.ConfigurableJoint::get_angularXMotion", &ConfigurableJointGetAngularXMotion},
    {"DazazEngine.ConfigurableJoint::set_angularXMotion", &ConfigurableJointSetAngularXMotion},
    {"DazazEngine.ConfigurableJoint::get_angularYMotion", &ConfigurableJointGetAngularYMotion},
    {"DazazEngine.ConfigurableJoint::set_angularYMotion", &ConfigurableJointSetAngularYMotion},
    {"DazazEngine.ConfigurableJoint::get_angularZMotion", &ConfigurableJointGetAngularZMotion},
    {"DazazEngine.ConfigurableJoint::set_angularZMotion", &ConfigurableJointSetAngularZMotion},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_linearLimitSpring", &ConfigurableJointGetLinearLimitSpring},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_linearLimitSpring", &ConfigurableJointSetLinearLimitSpring},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_angularXLimitSpring", &ConfigurableJointGetAngularXLimitSpring},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_angularXLimitSpring", &ConfigurableJointSetAngularXLimitSpring},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_angularYZLimitSpring", &ConfigurableJointGetAngularYZLimitSpring},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_angularYZLimitSpring", &ConfigurableJointSetAngularYZLimitSpring},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_linearLimit", &ConfigurableJointGetLinearLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_linearLimit", &ConfigurableJointSetLinearLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_lowAngularXLimit", &ConfigurableJointGetLowAngularXLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_lowAngularXLimit", &ConfigurableJointSetLowAngularXLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_highAngularXLimit", &ConfigurableJointGetHighAngularXLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_highAngularXLimit", &ConfigurableJointSetHighAngularXLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_angularYLimit", &ConfigurableJointGetAngularYLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_angularYLimit", &ConfigurableJointSetAngularYLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_angularZLimit", &ConfigurableJointGetAngularZLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_angularZLimit", &ConfigurableJointSetAngularZLimit},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_targetPosition", &ConfigurableJointGetTargetPosition},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_targetPosition", &ConfigurableJointSetTargetPosition},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_targetVelocity", &ConfigurableJointGetTargetVelocity},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_targetVelocity", &ConfigurableJointSetTargetVelocity},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_xDrive", &ConfigurableJointGetXDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_xDrive", &ConfigurableJointSetXDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_yDrive", &ConfigurableJointGetYDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_yDrive", &ConfigurableJointSetYDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_zDrive", &ConfigurableJointGetZDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_zDrive", &ConfigurableJointSetZDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_targetRotation", &ConfigurableJointGetTargetRotation},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_targetRotation", &ConfigurableJointSetTargetRotation},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_targetAngularVelocity", &ConfigurableJointGetTargetAngularVelocity},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_targetAngularVelocity", &ConfigurableJointSetTargetAngularVelocity},
    {"DazazEngine.ConfigurableJoint::get_rotationDriveMode", &ConfigurableJointGetRotationDriveMode},
    {"DazazEngine.ConfigurableJoint::set_rotationDriveMode", &ConfigurableJointSetRotationDriveMode},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_angularXDrive", &ConfigurableJointGetAngularXDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_angularXDrive", &ConfigurableJointSetAngularXDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_angularYZDrive", &ConfigurableJointGetAngularYZDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_angularYZDrive", &ConfigurableJointSetAngularYZDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_get_slerpDrive", &ConfigurableJointGetSlerpDrive},
    {"DazazEngine.ConfigurableJoint::INTERNAL_set_slerpDrive", &ConfigurableJointSetSlerpDrive},
    {"DazazEngine.ConfigurableJoint::get_projectionMode", &ConfigurableJointGetProjectionMode},
    {"DazazEngine.ConfigurableJoint::set_projectionMode", &ConfigurableJointSetProjectionMode},
    {"DazazEngine.ConfigurableJoint::get_projectionDistance", &ConfigurableJointGetProjectionDistance},
    {"DazazEngine.ConfigurableJoint::set_projectionDistance", &ConfigurableJointSetProjectionDistance},
    {"DazazEngine.ConfigurableJoint::get_projectionAngle", &ConfigurableJointGetProjectionAngle},
    {"DazazEngine.ConfigurableJoint::set_projectionAngle", &ConfigurableJointSetProjectionAngle},
    {"DazazEngine.ConfigurableJoint::get_configuredInWorldSpace", &ConfigurableJointGetConfiguredInWorldSpace},
    {"DazazEngine.ConfigurableJoint::set_configuredInWorldSpace", &ConfigurableJointSetConfiguredInWorldSpace},
    {"DazazEngine.ConfigurableJoint::get_swapBodies", &ConfigurableJointGetSwapBodies},
    {"DazazEngine.ConfigurableJoint::set_swapBodies", &ConfigurableJointSetSwapBodies},
};
// Comes last, after its table, and is limited to what ConfigurableJoint adds to the base class
// calls.
const InternalCallGroup kConfigurableJointGroup("DazazEngine.ConfigurableJoint", kConfigurableJointCalls);
} // namespace JointBindings
