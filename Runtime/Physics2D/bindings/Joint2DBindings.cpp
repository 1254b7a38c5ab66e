// The native side of "DazazEngine.Joint2D" and its ten joint classes: their
// properties, the joint records by reference, and the reaction and motor
// queries at a time step.

#include "Runtime/Physics2D/Joints2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace Joint2DBindings
{
// For values small enough to pass directly. Both functions resolve self anew on each call and use
// the reference at once, so no native pointer is kept between calls. If self has no native object,
// GetNativeOrRaise raises and the engine method is not reached. JOINT2D_VALUE(HingeJoint2D, bool,
// useMotor, ...) gives Get_HingeJoint2D_useMotor and Set_HingeJoint2D_useMotor. The getter casts
// to the listed type; the setter passes its value without a cast.
#define JOINT2D_VALUE(Class, Type, Name, Getter, Setter)                                                               \
    Type Get_##Class##_##Name(ScriptingObjectPtr self)                                                                 \
    {                                                                                                                  \
        return static_cast<Type>(GetNativeOrRaise<Class>(self).Getter());                                              \
    }                                                                                                                  \
    void Set_##Class##_##Name(ScriptingObjectPtr self, Type value)                                                     \
    {                                                                                                                  \
        GetNativeOrRaise<Class>(self).Setter(value);                                                                   \
    }
// Vectors and joint records cross by reference, written whole.
#define JOINT2D_RECORD(Class, Type, Name, Getter, Setter)                                                              \
    void Get_##Class##_##Name(ScriptingObjectPtr self, Type* result)                                                   \
    {                                                                                                                  \
        *result = GetNativeOrRaise<Class>(self).Getter();                                                              \
    }                                                                                                                  \
    void Set_##Class##_##Name(ScriptingObjectPtr self, const Type* value)                                              \
    {                                                                                                                  \
        const Type copy = *value;                                                                                      \
        GetNativeOrRaise<Class>(self).Setter(copy);                                                                    \
    }
// For values that managed code may read but not set, such as jointAngle and jointSpeed. No Set_
// function is generated, so a set_ entry for one of these in a table would not compile. The cast
// lets limitState leave as an int whatever integral or enum type the engine getter has.
#define JOINT2D_READ(Class, Type, Name, Getter)                                                                        \
    Type Get_##Class##_##Name(ScriptingObjectPtr self)                                                                 \
    {                                                                                                                  \
        return static_cast<Type>(GetNativeOrRaise<Class>(self).Getter());                                              \
    }
// The read-only form for a record written through a pointer. It serves one property, the target of
// RelativeJoint2D; the target of TargetJoint2D can also be set and therefore uses JOINT2D_RECORD.
#define JOINT2D_READ_RECORD(Class, Type, Name, Getter)                                                                 \
    void Get_##Class##_##Name(ScriptingObjectPtr self, Type* result)                                                   \
    {                                                                                                                  \
        *result = GetNativeOrRaise<Class>(self).Getter();                                                              \
    }
// For queries that need a time step and so can't be properties. The function name is built from
// the engine method, not from a property name: HingeJoint2D with GetMotorTorque gives
// Call_HingeJoint2D_GetMotorTorque. The step is passed through unchanged, and the float comes back
// without a cast.
#define JOINT2D_TIMESTEP(Class, Getter)                                                                                \
    float Call_##Class##_##Getter(ScriptingObjectPtr self, float timeStep)                                             \
    {                                                                                                                  \
        return GetNativeOrRaise<Class>(self).Getter(timeStep);                                                         \
    }

// The choice of macro fixes the native signature, and with it the managed declaration each entry
// has to match. JointMotor2D is shared by the hinge, slider and wheel joints, but limits differ:
// the hinge uses JointAngleLimits2D and the slider JointTranslationLimits2D. Since these records
// are copied as whole structs, their managed and native layouts have to agree field for field.
// Shared names such as distance or maxForce get one pair of functions per class, each resolving
// self as that class.
JOINT2D_VALUE(Joint2D, bool, enableCollision, GetEnableCollision, SetEnableCollision)
JOINT2D_VALUE(Joint2D, float, breakForce, GetBreakForce, SetBreakForce)
JOINT2D_VALUE(Joint2D, float, breakTorque, GetBreakTorque, SetBreakTorque)
JOINT2D_RECORD(AnchoredJoint2D, Vector2f, anchor, GetAnchor, SetAnchor)
JOINT2D_RECORD(AnchoredJoint2D, Vector2f, connectedAnchor, GetConnectedAnchor, SetConnectedAnchor)
JOINT2D_VALUE(AnchoredJoint2D, bool, autoConfigureConnectedAnchor, GetAutoConfigureConnectedAnchor,
              SetAutoConfigureConnectedAnchor)
JOINT2D_VALUE(SpringJoint2D, bool, autoConfigureDistance, GetAutoConfigureDistance, SetAutoConfigureDistance)
JOINT2D_VALUE(SpringJoint2D, float, distance, GetDistance, SetDistance)
JOINT2D_VALUE(SpringJoint2D, float, dampingRatio, GetDampingRatio, SetDampingRatio)
JOINT2D_VALUE(SpringJoint2D, float, frequency, GetFrequency, SetFrequency)
JOINT2D_VALUE(DistanceJoint2D, bool, autoConfigureDistance, GetAutoConfigureDistance, SetAutoConfigureDistance)
JOINT2D_VALUE(DistanceJoint2D, float, distance, GetDistance, SetDistance)
JOINT2D_VALUE(DistanceJoint2D, bool, maxDistanceOnly, GetMaxDistanceOnly, SetMaxDistanceOnly)
JOINT2D_VALUE(FrictionJoint2D, float, maxForce, GetMaxForce, SetMaxForce)
JOINT2D_VALUE(FrictionJoint2D, float, maxTorque, GetMaxTorque, SetMaxTorque)
JOINT2D_VALUE(HingeJoint2D, bool, useMotor, GetUseMotor, SetUseMotor)
JOINT2D_VALUE(HingeJoint2D, bool, useLimits, GetUseLimits, SetUseLimits)
JOINT2D_RECORD(HingeJoint2D, JointMotor2D, motor, GetMotor, SetMotor)
JOINT2D_RECORD(HingeJoint2D, JointAngleLimits2D, limits, GetLimits, SetLimits)
JOINT2D_READ(HingeJoint2D, int, limitState, GetLimitState)
JOINT2D_READ(HingeJoint2D, float, referenceAngle, GetReferenceAngle)
JOINT2D_READ(HingeJoint2D, float, jointAngle, GetJointAngle)
JOINT2D_READ(HingeJoint2D, float, jointSpeed, GetJointSpeed)
JOINT2D_TIMESTEP(HingeJoint2D, GetMotorTorque)
JOINT2D_VALUE(RelativeJoint2D, float, maxForce, GetMaxForce, SetMaxForce)
JOINT2D_VALUE(RelativeJoint2D, float, maxTorque, GetMaxTorque, SetMaxTorque)
JOINT2D_VALUE(RelativeJoint2D, float, correctionScale, GetCorrectionScale, SetCorrectionScale)
JOINT2D_VALUE(RelativeJoint2D, bool, autoConfigureOffset, GetAutoConfigureOffset, SetAutoConfigureOffset)
JOINT2D_RECORD(RelativeJoint2D, Vector2f, linearOffset, GetLinearOffset, SetLinearOffset)
JOINT2D_VALUE(RelativeJoint2D, float, angularOffset, GetAngularOffset, SetAngularOffset)
JOINT2D_READ_RECORD(RelativeJoint2D, Vector2f, target, GetTarget)
JOINT2D_VALUE(SliderJoint2D, bool, autoConfigureAngle, GetAutoConfigureAngle, SetAutoConfigureAngle)
JOINT2D_VALUE(SliderJoint2D, float, angle, GetAngle, SetAngle)
JOINT2D_VALUE(SliderJoint2D, bool, useMotor, GetUseMotor, SetUseMotor)
JOINT2D_VALUE(SliderJoint2D, bool, useLimits, GetUseLimits, SetUseLimits)
JOINT2D_RECORD(SliderJoint2D, JointMotor2D, motor, GetMotor, SetMotor)
JOINT2D_RECORD(SliderJoint2D, JointTranslationLimits2D, limits, GetLimits, SetLimits)
JOINT2D_READ(SliderJoint2D, int, limitState, GetLimitState)
JOINT2D_READ(SliderJoint2D, float, referenceAngle, GetReferenceAngle)
JOINT2D_READ(SliderJoint2D, float, jointTranslation, GetJointTranslation)
JOINT2D_READ(SliderJoint2D, float, jointSpeed, GetJointSpeed)
JOINT2D_TIMESTEP(SliderJoint2D, GetMotorForce)
JOINT2D_RECORD(TargetJoint2D, Vector2f, anchor, GetAnchor, SetAnchor)
JOINT2D_RECORD(TargetJoint2D, Vector2f, target, GetTarget, SetTarget)
JOINT2D_VALUE(TargetJoint2D, bool, autoConfigureTarget, GetAutoConfigureTarget, SetAutoConfigureTarget)
JOINT2D_VALUE(TargetJoint2D, float, maxForce, GetMaxForce, SetMaxForce)
JOINT2D_VALUE(TargetJoint2D, float, dampingRatio, GetDampingRatio, SetDampingRatio)
JOINT2D_VALUE(TargetJoint2D, float, frequency, GetFrequency, SetFrequency)
JOINT2D_VALUE(FixedJoint2D, float, dampingRatio, GetDampingRatio, SetDampingRatio)
JOINT2D_VALUE(FixedJoint2D, float, frequency, GetFrequency, SetFrequency)
JOINT2D_READ(FixedJoint2D, float, referenceAngle, GetReferenceAngle)
JOINT2D_RECORD(WheelJoint2D, JointSuspension2D, suspension, GetSuspension, SetSuspension)
JOINT2D_VALUE(WheelJoint2D, bool, useMotor, GetUseMotor, SetUseMotor)
JOINT2D_RECORD(WheelJoint2D, JointMotor2D, motor, GetMotor, SetMotor)
JOINT2D_READ(WheelJoint2D, float, jointTranslation, GetJointTranslation)
JOINT2D_READ(WheelJoint2D, float, jointLinearSpeed, GetJointLinearSpeed)
JOINT2D_READ(WheelJoint2D, float, jointSpeed, GetJointSpeed)
JOINT2D_READ(WheelJoint2D, float, jointAngle, GetJointAngle)
JOINT2D_TIMESTEP(WheelJoint2D, GetMotorTorque)
#undef JOINT2D_TIMESTEP
#undef JOINT2D_READ_RECORD
#undef JOINT2D_READ
#undef JOINT2D_RECORD
#undef JOINT2D_VALUE

ScriptingObjectPtr GetConnectedBody(ScriptingObjectPtr self)
{
    // The native body is turned into its managed wrapper before it is returned. There is no branch
    // for a joint without a connected body: whatever the engine getter gives goes straight to
    // GetScriptingWrapper.
    return GetScriptingWrapper(GetNativeOrRaise<Joint2D>(self).GetConnectedBody());
}
// Null or a destroyed body clears the connection.
void SetConnectedBody(ScriptingObjectPtr self, ScriptingObjectPtr body)
{
    // The joint is resolved first, so a self without a native object raises before the body is
    // looked at and before anything changes.
    Joint2D& joint = GetNativeOrRaise<Joint2D>(self);
    // The body is passed on as an instance ID, not as a native reference. Using GetNativeOrRaise
    // for it, as for self, would raise on null and take away the way to clear the connection.
    joint.SetConnectedBody(GetInstanceIDFromScriptingObject(body));
}
// The vector goes out through result, like the record getters above, while the time step comes in
// by value. The assignment happens after the engine call, so if self raises, result is left as the
// caller had it.
void GetReactionForce(ScriptingObjectPtr self, float timeStep, Vector2f* result)
{
    *result = GetNativeOrRaise<Joint2D>(self).GetReactionForce(timeStep);
}
// A single float can be returned directly, so this needs no result pointer, unlike the force query
// above. It resolves self as Joint2D, so one function serves all the joint classes derived from
// it.
float GetReactionTorque(ScriptingObjectPtr self, float timeStep)
{
    // The time step is handed on as given, with no test for zero or negative values here; how such
    // a step is treated is up to the engine method.
    return GetNativeOrRaise<Joint2D>(self).GetReactionTorque(timeStep);
}

namespace
{
// Joins the class and method into the name the call is registered under, and pairs it with the
// function's address. Joint2D with "get_breakForce" becomes "DazazEngine.Joint2D::get_breakForce".
// The name argument has to be a literal, since the joining is done at compile time.
#define JOINT2D_CALL(Class, name, function)                                                                            \
    {                                                                                                                  \
        "DazazEngine." #Class "::" name, &function                                                                     \
    }
// The names follow several patterns, and each has to match its managed declaration exactly. The
// two reaction queries differ even from each other: Internal_GetReactionForce and
// INTERNAL_CALL_GetReactionTorque. Making them uniform here alone would break the lookup by name.
// The connected body and the reaction queries use the handwritten functions above; the rest come
// from the macros.
const ScriptingInternalCall kJoint2DCalls[] = {
    JOINT2D_CALL(Joint2D, "get_connectedBody", GetConnectedBody),
    JOINT2D_CALL(Joint2D, "set_connectedBody", SetConnectedBody),
    JOINT2D_CALL(Joint2D, "get_enableCollision", Get_Joint2D_enableCollision),
    JOINT2D_CALL(Joint2D, "set_enableCollision", Set_Joint2D_enableCollision),
    JOINT2D_CALL(Joint2D, "get_breakForce", Get_Joint2D_breakForce),
    JOINT2D_CALL(Joint2D, "set_breakForce", Set_Joint2D_breakForce),
    JOINT2D_CALL(Joint2D, "get_breakTorque", Get_Joint2D_breakTorque),
    JOINT2D_CALL(Joint2D, "set_breakTorque", Set_Joint2D_breakTorque),
    JOINT2D_CALL(Joint2D, "Internal_GetReactionForce", GetReactionForce),
    JOINT2D_CALL(Joint2D, "INTERNAL_CALL_GetReactionTorque", GetReactionTorque),
};
// Constructed during static initialization, with no call from the rest of this unit. The group
// gets the array without a count, so adding or removing an entry above is enough.
const InternalCallGroup kJoint2DGroup("DazazEngine.Joint2D", kJoint2DCalls);
// The two anchors are Vector2f records, so they use the INTERNAL_ names and pointers, while
// autoConfigureConnectedAnchor is a plain bool. The accessors resolve self as AnchoredJoint2D, so
// joints derived from it need no anchor entries of their own.
const ScriptingInternalCall kAnchoredJoint2DCalls[] = {
    JOINT2D_CALL(AnchoredJoint2D, "INTERNAL_get_anchor", Get_AnchoredJoint2D_anchor),
    JOINT2D_CALL(AnchoredJoint2D, "INTERNAL_set_anchor", Set_AnchoredJoint2D_anchor),
    JOINT2D_CALL(AnchoredJoint2D, "INTERNAL_get_connectedAnchor", Get_AnchoredJoint2D_connectedAnchor),
    JOINT2D_CALL(AnchoredJoint2D, "INTERNAL_set_connectedAnchor", Set_AnchoredJoint2D_connectedAnchor),
    JOINT2D_CALL(AnchoredJoint2D, "get_autoConfigureConnectedAnchor", Get_AnchoredJoint2D_autoConfigureConnectedAnchor),
    JOINT2D_CALL(AnchoredJoint2D, "set_autoConfigureConnectedAnchor", Set_AnchoredJoint2D_autoConfigureConnectedAnchor),
};
// The name given to the group repeats the class part of the entries above, and the two have to be
// changed together.
const InternalCallGroup kAnchoredJoint2DGroup("DazazEngine.AnchoredJoint2D", kAnchoredJoint2DCalls);
// Setting distance does not switch autoConfigureDistance off in this layer. Each property has its
// own call, and any link between the two lies in the engine's setters.
const ScriptingInternalCall kSpringJoint2DCalls[] = {
    JOINT2D_CALL(SpringJoint2D, "get_autoConfigureDistance", Get_SpringJoint2D_autoConfigureDistance),
    JOINT2D_CALL(SpringJoint2D, "set_autoConfigureDistance", Set_SpringJoint2D_autoConfigureDistance),
    JOINT2D_CALL(SpringJoint2D, "get_distance", Get_SpringJoint2D_distance),
    JOINT2D_CALL(SpringJoint2D, "set_distance", Set_SpringJoint2D_distance),
    JOINT2D_CALL(SpringJoint2D, "get_dampingRatio", Get_SpringJoint2D_dampingRatio),
    JOINT2D_CALL(SpringJoint2D, "set_dampingRatio", Set_SpringJoint2D_dampingRatio),
    JOINT2D_CALL(SpringJoint2D, "get_frequency", Get_SpringJoint2D_frequency),
    JOINT2D_CALL(SpringJoint2D, "set_frequency", Set_SpringJoint2D_frequency),
};
// The spring table binds only what the class adds; enableCollision, the break limits and the
// connected body are registered once, under Joint2D.
const InternalCallGroup kSpringJoint2DGroup("DazazEngine.SpringJoint2D", kSpringJoint2DCalls);
// autoConfigureDistance and distance share their names with the spring joint but have their own
// functions here, which resolve self as DistanceJoint2D. Pointing one of these entries at the
// spring version would compile, because the signatures are the same, but self would then be
// resolved as the wrong class.
const ScriptingInternalCall kDistanceJoint2DCalls[] = {
    JOINT2D_CALL(DistanceJoint2D, "get_autoConfigureDistance", Get_DistanceJoint2D_autoConfigureDistance),
    JOINT2D_CALL(DistanceJoint2D, "set_autoConfigureDistance", Set_DistanceJoint2D_autoConfigureDistance),
    JOINT2D_CALL(DistanceJoint2D, "get_distance", Get_DistanceJoint2D_distance),
    JOINT2D_CALL(DistanceJoint2D, "set_distance", Set_DistanceJoint2D_distance),
    JOINT2D_CALL(DistanceJoint2D, "get_maxDistanceOnly", Get_DistanceJoint2D_maxDistanceOnly),
    JOINT2D_CALL(DistanceJoint2D, "set_maxDistanceOnly", Set_DistanceJoint2D_maxDistanceOnly),
};
// This table and the AnchoredJoint2D one both hold six entries of the same type, so a mix-up
// between them would pass the compiler.
const InternalCallGroup kDistanceJoint2DGroup("DazazEngine.DistanceJoint2D", kDistanceJoint2DCalls);
// maxForce and maxTorque are also bound for RelativeJoint2D, and maxForce for TargetJoint2D. The
// class part of the registered string keeps these calls distinct.
const ScriptingInternalCall kFrictionJoint2DCalls[] = {
    JOINT2D_CALL(FrictionJoint2D, "get_maxForce", Get_FrictionJoint2D_maxForce),
    JOINT2D_CALL(FrictionJoint2D, "set_maxForce", Set_FrictionJoint2D_maxForce),
    JOINT2D_CALL(FrictionJoint2D, "get_maxTorque", Get_FrictionJoint2D_maxTorque),
    JOINT2D_CALL(FrictionJoint2D, "set_maxTorque", Set_FrictionJoint2D_maxTorque),
};
// One group per managed class is the pattern throughout: a new joint class needs its property
// lines, a table and a group of its own.
const InternalCallGroup kFrictionJoint2DGroup("DazazEngine.FrictionJoint2D", kFrictionJoint2DCalls);
// Eight entries form getter and setter pairs. The next four are getters alone, because limitState,
// referenceAngle, jointAngle and jointSpeed were made with JOINT2D_READ. The last is the motor
// torque query, which takes a time step and therefore carries the INTERNAL_CALL_ prefix instead of
// get_.
const ScriptingInternalCall kHingeJoint2DCalls[] = {
    JOINT2D_CALL(HingeJoint2D, "get_useMotor", Get_HingeJoint2D_useMotor),
    JOINT2D_CALL(HingeJoint2D, "set_useMotor", Set_HingeJoint2D_useMotor),
    JOINT2D_CALL(HingeJoint2D, "get_useLimits", Get_HingeJoint2D_useLimits),
    JOINT2D_CALL(HingeJoint2D, "set_useLimits", Set_HingeJoint2D_useLimits),
    JOINT2D_CALL(HingeJoint2D, "INTERNAL_get_motor", Get_HingeJoint2D_motor),
    JOINT2D_CALL(HingeJoint2D, "INTERNAL_set_motor", Set_HingeJoint2D_motor),
    JOINT2D_CALL(HingeJoint2D, "INTERNAL_get_limits", Get_HingeJoint2D_limits),
    JOINT2D_CALL(HingeJoint2D, "INTERNAL_set_limits", Set_HingeJoint2D_limits),
    JOINT2D_CALL(HingeJoint2D, "get_limitState", Get_HingeJoint2D_limitState),
    JOINT2D_CALL(HingeJoint2D, "get_referenceAngle", Get_HingeJoint2D_referenceAngle),
    JOINT2D_CALL(HingeJoint2D, "get_jointAngle", Get_HingeJoint2D_jointAngle),
    JOINT2D_CALL(HingeJoint2D, "get_jointSpeed", Get_HingeJoint2D_jointSpeed),
    JOINT2D_CALL(HingeJoint2D, "INTERNAL_CALL_GetMotorTorque", Call_HingeJoint2D_GetMotorTorque),
};
// The macros that made the accessors are already undefined at this point, but the functions
// remain, and the table has taken their addresses.
const InternalCallGroup kHingeJoint2DGroup("DazazEngine.HingeJoint2D", kHingeJoint2DCalls);
// linearOffset is a vector and angularOffset a single float, so the two halves of the offset are
// registered under different naming patterns. target has just a getter here, written through a
// pointer, hence INTERNAL_get_target with no setter beside it.
const ScriptingInternalCall kRelativeJoint2DCalls[] = {
    JOINT2D_CALL(RelativeJoint2D, "get_maxForce", Get_RelativeJoint2D_maxForce),
    JOINT2D_CALL(RelativeJoint2D, "set_maxForce", Set_RelativeJoint2D_maxForce),
    JOINT2D_CALL(RelativeJoint2D, "get_maxTorque", Get_RelativeJoint2D_maxTorque),
    JOINT2D_CALL(RelativeJoint2D, "set_maxTorque", Set_RelativeJoint2D_maxTorque),
    JOINT2D_CALL(RelativeJoint2D, "get_correctionScale", Get_RelativeJoint2D_correctionScale),
    JOINT2D_CALL(RelativeJoint2D, "set_correctionScale", Set_RelativeJoint2D_correctionScale),
    JOINT2D_CALL(RelativeJoint2D, "get_autoConfigureOffset", Get_RelativeJoint2D_autoConfigureOffset),
    JOINT2D_CALL(RelativeJoint2D, "set_autoConfigureOffset", Set_RelativeJoint2D_autoConfigureOffset),
    JOINT2D_CALL(RelativeJoint2D, "INTERNAL_get_linearOffset", Get_RelativeJoint2D_linearOffset),
    JOINT2D_CALL(RelativeJoint2D, "INTERNAL_set_linearOffset", Set_RelativeJoint2D_linearOffset),
    JOINT2D_CALL(RelativeJoint2D, "get_angularOffset", Get_RelativeJoint2D_angularOffset),
    JOINT2D_CALL(RelativeJoint2D, "set_angularOffset", Set_RelativeJoint2D_angularOffset),
    JOINT2D_CALL(RelativeJoint2D, "INTERNAL_get_target", Get_RelativeJoint2D_target),
};
// The hinge table also has thirteen entries, so the two arrays have the same type and the compiler
// can't tell them apart in this argument.
const InternalCallGroup kRelativeJoint2DGroup("DazazEngine.RelativeJoint2D", kRelativeJoint2DCalls);
// The motor and limits each take two steps from managed code: the record itself, and the switch
// useMotor or useLimits. Setting a record through its binding does not turn the matching switch on
// here. The motor query is GetMotorForce for this joint, where the hinge and the wheel have
// GetMotorTorque.
const ScriptingInternalCall kSliderJoint2DCalls[] = {
    JOINT2D_CALL(SliderJoint2D, "get_autoConfigureAngle", Get_SliderJoint2D_autoConfigureAngle),
    JOINT2D_CALL(SliderJoint2D, "set_autoConfigureAngle", Set_SliderJoint2D_autoConfigureAngle),
    JOINT2D_CALL(SliderJoint2D, "get_angle", Get_SliderJoint2D_angle),
    JOINT2D_CALL(SliderJoint2D, "set_angle", Set_SliderJoint2D_angle),
    JOINT2D_CALL(SliderJoint2D, "get_useMotor", Get_SliderJoint2D_useMotor),
    JOINT2D_CALL(SliderJoint2D, "set_useMotor", Set_SliderJoint2D_useMotor),
    JOINT2D_CALL(SliderJoint2D, "get_useLimits", Get_SliderJoint2D_useLimits),
    JOINT2D_CALL(SliderJoint2D, "set_useLimits", Set_SliderJoint2D_useLimits),
    JOINT2D_CALL(SliderJoint2D, "INTERNAL_get_motor", Get_SliderJoint2D_motor),
    JOINT2D_CALL(SliderJoint2D, "INTERNAL_set_motor", Set_SliderJoint2D_motor),
    JOINT2D_CALL(SliderJoint2D, "INTERNAL_get_limits", Get_SliderJoint2D_limits),
    JOINT2D_CALL(SliderJoint2D, "INTERNAL_set_limits", Set_SliderJoint2D_limits),
    JOINT2D_CALL(SliderJoint2D, "get_limitState", Get_SliderJoint2D_limitState),
    JOINT2D_CALL(SliderJoint2D, "get_referenceAngle", Get_SliderJoint2D_referenceAngle),
    JOINT2D_CALL(SliderJoint2D, "get_jointTranslation", Get_SliderJoint2D_jointTranslation),
    JOINT2D_CALL(SliderJoint2D, "get_jointSpeed", Get_SliderJoint2D_jointSpeed),
    JOINT2D_CALL(SliderJoint2D, "INTERNAL_CALL_GetMotorForce", Call_SliderJoint2D_GetMotorForce),
};
// With seventeen entries this is the longest table in the unit; the group still takes it in the
// same way, with no size written down that would need updating.
const InternalCallGroup kSliderJoint2DGroup("DazazEngine.SliderJoint2D", kSliderJoint2DCalls);
// anchor is bound here through TargetJoint2D's own GetAnchor and SetAnchor, not through the
// AnchoredJoint2D accessors. target can be written as well as read, unlike the property of the
// same name on RelativeJoint2D.
const ScriptingInternalCall kTargetJoint2DCalls[] = {
    JOINT2D_CALL(TargetJoint2D, "INTERNAL_get_anchor", Get_TargetJoint2D_anchor),
    JOINT2D_CALL(TargetJoint2D, "INTERNAL_set_anchor", Set_TargetJoint2D_anchor),
    JOINT2D_CALL(TargetJoint2D, "INTERNAL_get_target", Get_TargetJoint2D_target),
    JOINT2D_CALL(TargetJoint2D, "INTERNAL_set_target", Set_TargetJoint2D_target),
    JOINT2D_CALL(TargetJoint2D, "get_autoConfigureTarget", Get_TargetJoint2D_autoConfigureTarget),
    JOINT2D_CALL(TargetJoint2D, "set_autoConfigureTarget", Set_TargetJoint2D_autoConfigureTarget),
    JOINT2D_CALL(TargetJoint2D, "get_maxForce", Get_TargetJoint2D_maxForce),
    JOINT2D_CALL(TargetJoint2D, "set_maxForce", Set_TargetJoint2D_maxForce),
    JOINT2D_CALL(TargetJoint2D, "get_dampingRatio", Get_TargetJoint2D_dampingRatio),
    JOINT2D_CALL(TargetJoint2D, "set_dampingRatio", Set_TargetJoint2D_dampingRatio),
    JOINT2D_CALL(TargetJoint2D, "get_frequency", Get_TargetJoint2D_frequency),
    JOINT2D_CALL(TargetJoint2D, "set_frequency", Set_TargetJoint2D_frequency),
};
// Table and group are local to this unit, so outside code reaches these functions by registered
// name and not through these objects.
const InternalCallGroup kTargetJoint2DGroup("DazazEngine.TargetJoint2D", kTargetJoint2DCalls);
// dampingRatio and frequency can be set, while referenceAngle can only be read, which makes five
// entries and not six.
const ScriptingInternalCall kFixedJoint2DCalls[] = {
    JOINT2D_CALL(FixedJoint2D, "get_dampingRatio", Get_FixedJoint2D_dampingRatio),
    JOINT2D_CALL(FixedJoint2D, "set_dampingRatio", Set_FixedJoint2D_dampingRatio),
    JOINT2D_CALL(FixedJoint2D, "get_frequency", Get_FixedJoint2D_frequency),
    JOINT2D_CALL(FixedJoint2D, "set_frequency", Set_FixedJoint2D_frequency),
    JOINT2D_CALL(FixedJoint2D, "get_referenceAngle", Get_FixedJoint2D_referenceAngle),
};
// The anchor calls are absent from this table, as from those of the spring, distance and hinge
// joints; a call under this class's name exists only for the members listed above.
const InternalCallGroup kFixedJoint2DGroup("DazazEngine.FixedJoint2D", kFixedJoint2DCalls);
// suspension and motor are whole records: to change one field, managed code has to read the
// record, alter it and write it all back. There is no useLimits here, unlike the hinge and slider.
// jointLinearSpeed and jointSpeed are separate readings from separate engine getters, so neither
// can stand in for the other.
const ScriptingInternalCall kWheelJoint2DCalls[] = {
    JOINT2D_CALL(WheelJoint2D, "INTERNAL_get_suspension", Get_WheelJoint2D_suspension),
    JOINT2D_CALL(WheelJoint2D, "INTERNAL_set_suspension", Set_WheelJoint2D_suspension),
    JOINT2D_CALL(WheelJoint2D, "get_useMotor", Get_WheelJoint2D_useMotor),
    JOINT2D_CALL(WheelJoint2D, "set_useMotor", Set_WheelJoint2D_useMotor),
    JOINT2D_CALL(WheelJoint2D, "INTERNAL_get_motor", Get_WheelJoint2D_motor),
    JOINT2D_CALL(WheelJoint2D, "INTERNAL_set_motor", Set_WheelJoint2D_motor),
    JOINT2D_CALL(WheelJoint2D, "get_jointTranslation", Get_WheelJoint2D_jointTranslation),
    JOINT2D_CALL(WheelJoint2D, "get_jointLinearSpeed", Get_WheelJoint2D_jointLinearSpeed),
    JOINT2D_CALL(WheelJoint2D, "get_jointSpeed", Get_WheelJoint2D_jointSpeed),
    JOINT2D_CALL(WheelJoint2D, "get_jointAngle", Get_WheelJoint2D_jointAngle),
    JOINT2D_CALL(WheelJoint2D, "INTERNAL_CALL_GetMotorTorque", Call_WheelJoint2D_GetMotorTorque),
};
// The last group closes the set: Joint2D and each of the ten joint classes now have one table and
// one group. The entry macro is undefined straight after, as nothing below uses it.
const InternalCallGroup kWheelJoint2DGroup("DazazEngine.WheelJoint2D", kWheelJoint2DCalls);
#undef JOINT2D_CALL
} // namespace
} // namespace Joint2DBindings
