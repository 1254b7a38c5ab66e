// The native side of the 2D effectors, "DazazEngine.ConstantForce2D" and
// "DazazEngine.PhysicsMaterial2D": their properties and the material's
// creation from managed code.

#include "Runtime/Physics2D/ConstantForce2D.h"
#include "Runtime/Physics2D/Effectors2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace Effector2DBindings
{
// The setters apply the engine class's own limits; the collider mask
// setters also collect the colliders again.
#define PHYSICS2D_VALUE(Class, Type, Name, Getter, Setter)                                                             \
    Type Get_##Class##_##Name(ScriptingObjectPtr self)                                                                 \
    {                                                                                                                  \
        return static_cast<Type>(GetNativeOrRaise<Class>(self).Getter());                                              \
    }                                                                                                                  \
    void Set_##Class##_##Name(ScriptingObjectPtr self, Type value)                                                     \
    {                                                                                                                  \
        GetNativeOrRaise<Class>(self).Setter(value);                                                                   \
    }
// Vectors cross by pointer instead of by value: the getter writes the whole Vector2f to result and
// the setter reads it from value. Both pointers are dereferenced directly, so the caller has to
// pass real storage for them. The setter takes its copy before it resolves self, so the engine
// setter works on a local that no longer depends on the caller's memory. Accessors made here are
// registered below with an INTERNAL_ prefix, unlike the by-value ones.
#define PHYSICS2D_VECTOR(Class, Name, Getter, Setter)                                                                  \
    void Get_##Class##_##Name(ScriptingObjectPtr self, Vector2f* result)                                               \
    {                                                                                                                  \
        *result = GetNativeOrRaise<Class>(self).Getter();                                                              \
    }                                                                                                                  \
    void Set_##Class##_##Name(ScriptingObjectPtr self, const Vector2f* value)                                          \
    {                                                                                                                  \
        const Vector2f copy = *value;                                                                                  \
        GetNativeOrRaise<Class>(self).Setter(copy);                                                                    \
    }
// Each line expands to a pair of functions whose names join class and property.
// PHYSICS2D_VALUE(Effector2D, int, colliderMask, ...) gives Get_Effector2D_colliderMask and
// Set_Effector2D_colliderMask, the names the tables below refer to. The class part keeps equal
// property names apart, as with drag on AreaEffector2D and PointEffector2D. The getter casts the
// engine's result to the listed type, but the setter passes the value on without a cast, so the
// engine setter has to accept that type. A new property needs a line here and two table entries.
PHYSICS2D_VALUE(Effector2D, bool, useColliderMask, GetUseColliderMask, SetUseColliderMask)
PHYSICS2D_VALUE(Effector2D, int, colliderMask, GetColliderMask, SetColliderMask)
PHYSICS2D_VALUE(AreaEffector2D, float, forceAngle, GetForceAngle, SetForceAngle)
PHYSICS2D_VALUE(AreaEffector2D, bool, useGlobalAngle, GetUseGlobalAngle, SetUseGlobalAngle)
PHYSICS2D_VALUE(AreaEffector2D, float, forceMagnitude, GetForceMagnitude, SetForceMagnitude)
PHYSICS2D_VALUE(AreaEffector2D, float, forceVariation, GetForceVariation, SetForceVariation)
PHYSICS2D_VALUE(AreaEffector2D, float, drag, GetDrag, SetDrag)
PHYSICS2D_VALUE(AreaEffector2D, float, angularDrag, GetAngularDrag, SetAngularDrag)
PHYSICS2D_VALUE(AreaEffector2D, int, forceTarget, GetForceTarget, SetForceTarget)
PHYSICS2D_VALUE(BuoyancyEffector2D, float, surfaceLevel, GetSurfaceLevel, SetSurfaceLevel)
PHYSICS2D_VALUE(BuoyancyEffector2D, float, density, GetDensity, SetDensity)
PHYSICS2D_VALUE(BuoyancyEffector2D, float, linearDrag, GetLinearDrag, SetLinearDrag)
PHYSICS2D_VALUE(BuoyancyEffector2D, float, angularDrag, GetAngularDrag, SetAngularDrag)
PHYSICS2D_VALUE(BuoyancyEffector2D, float, flowAngle, GetFlowAngle, SetFlowAngle)
PHYSICS2D_VALUE(BuoyancyEffector2D, float, flowMagnitude, GetFlowMagnitude, SetFlowMagnitude)
PHYSICS2D_VALUE(BuoyancyEffector2D, float, flowVariation, GetFlowVariation, SetFlowVariation)
PHYSICS2D_VALUE(PointEffector2D, float, forceMagnitude, GetForceMagnitude, SetForceMagnitude)
PHYSICS2D_VALUE(PointEffector2D, float, forceVariation, GetForceVariation, SetForceVariation)
PHYSICS2D_VALUE(PointEffector2D, float, distanceScale, GetDistanceScale, SetDistanceScale)
PHYSICS2D_VALUE(PointEffector2D, float, drag, GetDrag, SetDrag)
PHYSICS2D_VALUE(PointEffector2D, float, angularDrag, GetAngularDrag, SetAngularDrag)
PHYSICS2D_VALUE(PointEffector2D, int, forceSource, GetForceSource, SetForceSource)
PHYSICS2D_VALUE(PointEffector2D, int, forceTarget, GetForceTarget, SetForceTarget)
PHYSICS2D_VALUE(PointEffector2D, int, forceMode, GetForceMode, SetForceMode)
PHYSICS2D_VALUE(PlatformEffector2D, bool, useOneWay, GetUseOneWay, SetUseOneWay)
PHYSICS2D_VALUE(PlatformEffector2D, bool, useOneWayGrouping, GetUseOneWayGrouping, SetUseOneWayGrouping)
PHYSICS2D_VALUE(PlatformEffector2D, bool, useSideFriction, GetUseSideFriction, SetUseSideFriction)
PHYSICS2D_VALUE(PlatformEffector2D, bool, useSideBounce, GetUseSideBounce, SetUseSideBounce)
PHYSICS2D_VALUE(PlatformEffector2D, float, surfaceArc, GetSurfaceArc, SetSurfaceArc)
PHYSICS2D_VALUE(PlatformEffector2D, float, sideArc, GetSideArc, SetSideArc)
PHYSICS2D_VALUE(PlatformEffector2D, float, rotationalOffset, GetRotationalOffset, SetRotationalOffset)
PHYSICS2D_VALUE(SurfaceEffector2D, float, speed, GetSpeed, SetSpeed)
PHYSICS2D_VALUE(SurfaceEffector2D, float, speedVariation, GetSpeedVariation, SetSpeedVariation)
PHYSICS2D_VALUE(SurfaceEffector2D, float, forceScale, GetForceScale, SetForceScale)
PHYSICS2D_VALUE(SurfaceEffector2D, bool, useContactForce, GetUseContactForce, SetUseContactForce)
PHYSICS2D_VALUE(SurfaceEffector2D, bool, useFriction, GetUseFriction, SetUseFriction)
PHYSICS2D_VALUE(SurfaceEffector2D, bool, useBounce, GetUseBounce, SetUseBounce)
PHYSICS2D_VECTOR(ConstantForce2D, force, GetForce, SetForce)
PHYSICS2D_VECTOR(ConstantForce2D, relativeForce, GetRelativeForce, SetRelativeForce)
PHYSICS2D_VALUE(ConstantForce2D, float, torque, GetTorque, SetTorque)
PHYSICS2D_VALUE(PhysicsMaterial2D, float, bounciness, GetBounciness, SetBounciness)
PHYSICS2D_VALUE(PhysicsMaterial2D, float, friction, GetFriction, SetFriction)
#undef PHYSICS2D_VECTOR
#undef PHYSICS2D_VALUE

// Called from the managed constructor: the wrapper being built gets a new
// material with the defaults and the given name (null: empty).
void CreateMaterial(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // A refused name is an empty one, as a null name is.
    core::string text;
    // The conversion runs before anything is created, so no half-built material exists while the
    // string is being handled. Nothing here branches on the outcome: text starts empty, and
    // whatever it holds afterwards goes to SetName below.
    ScriptingStringToCoreStringChecked(name, "PhysicsMaterial2D", "name", text);
    // The object is created from its type record and comes back as a general object pointer. The
    // static_cast does no check at run time; it holds because the record passed is that of
    // PhysicsMaterial2D itself, so the two must change together.
    PhysicsMaterial2D* material = static_cast<PhysicsMaterial2D*>(
        Object::CreateByType(PhysicsMaterial2D::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    // The object is brought up by hand in a fixed order: both resets, then the awake call, then
    // the name, then the wrapper.
    material->Reset();
    // This second reset comes after the plain one, so whatever it sets is not overwritten by
    // Reset.
    material->ResetFromContext();
    // Awake follows the resets so that it runs on a material whose values are already filled in.
    // Moving it up would let it see the state left by bare creation.
    material->AwakeAfterLoad(kDefaultAwakeFromLoad);
    // The name goes over as a null-terminated string, so one with a null character inside it ends
    // at that character. The pointer belongs to the local text and is valid only until this
    // function returns.
    material->SetName(text.c_str());
    // Connecting comes last, so self does not lead to the material until it is reset, awake and
    // named. The function returns nothing: this link is how the managed side gets the new object,
    // and the property accessors for PhysicsMaterial2D later resolve the same self through
    // GetNativeOrRaise.
    ConnectScriptingWrapper(self, material);
}

namespace
{
// Builds one table entry: the full managed method name and the address of the native function. The
// name argument must be a string literal, because the pieces are joined as adjacent literals:
// Effector2D with "get_colliderMask" becomes "DazazEngine.Effector2D::get_colliderMask". The
// compiler can't compare a function's signature with its managed declaration, so the two have to
// be kept in step by hand.
#define PHYSICS2D_CALL(Class, name, function)                                                                          \
    {                                                                                                                  \
        "DazazEngine." #Class "::" name, &function                                                                     \
    }
// The two collider mask properties are bound once, under Effector2D. The tables of the specific
// effectors below do not repeat them, and the accessors resolve self as an Effector2D.
const ScriptingInternalCall kEffector2DCalls[] = {
    PHYSICS2D_CALL(Effector2D, "get_useColliderMask", Get_Effector2D_useColliderMask),
    PHYSICS2D_CALL(Effector2D, "set_useColliderMask", Set_Effector2D_useColliderMask),
    PHYSICS2D_CALL(Effector2D, "get_colliderMask", Get_Effector2D_colliderMask),
    PHYSICS2D_CALL(Effector2D, "set_colliderMask", Set_Effector2D_colliderMask),
};
// The group is a namespace-scope object, so its constructor runs during static initialization, and
// nothing else here refers to it. No entry count is passed and the table has no end marker, so the
// length has to come from the array itself; a new entry needs no other change here.
const InternalCallGroup kEffector2DGroup("DazazEngine.Effector2D", kEffector2DCalls);
// Seven properties make fourteen entries, each getter followed by its setter. forceTarget crosses
// as a plain int: the getter's cast turns the engine's result into that int, and the setter hands
// the int on as it came.
const ScriptingInternalCall kAreaEffector2DCalls[] = {
    PHYSICS2D_CALL(AreaEffector2D, "get_forceAngle", Get_AreaEffector2D_forceAngle),
    PHYSICS2D_CALL(AreaEffector2D, "set_forceAngle", Set_AreaEffector2D_forceAngle),
    PHYSICS2D_CALL(AreaEffector2D, "get_useGlobalAngle", Get_AreaEffector2D_useGlobalAngle),
    PHYSICS2D_CALL(AreaEffector2D, "set_useGlobalAngle", Set_AreaEffector2D_useGlobalAngle),
    PHYSICS2D_CALL(AreaEffector2D, "get_forceMagnitude", Get_AreaEffector2D_forceMagnitude),
    PHYSICS2D_CALL(AreaEffector2D, "set_forceMagnitude", Set_AreaEffector2D_forceMagnitude),
    PHYSICS2D_CALL(AreaEffector2D, "get_forceVariation", Get_AreaEffector2D_forceVariation),
    PHYSICS2D_CALL(AreaEffector2D, "set_forceVariation", Set_AreaEffector2D_forceVariation),
    PHYSICS2D_CALL(AreaEffector2D, "get_drag", Get_AreaEffector2D_drag),
    PHYSICS2D_CALL(AreaEffector2D, "set_drag", Set_AreaEffector2D_drag),
    PHYSICS2D_CALL(AreaEffector2D, "get_angularDrag", Get_AreaEffector2D_angularDrag),
    PHYSICS2D_CALL(AreaEffector2D, "set_angularDrag", Set_AreaEffector2D_angularDrag),
    PHYSICS2D_CALL(AreaEffector2D, "get_forceTarget", Get_AreaEffector2D_forceTarget),
    PHYSICS2D_CALL(AreaEffector2D, "set_forceTarget", Set_AreaEffector2D_forceTarget),
};
// The class name is spelled out here and again, through the macro, in each entry's prefix. Both
// spellings have to stay the same when a class is renamed.
const InternalCallGroup kAreaEffector2DGroup("DazazEngine.AreaEffector2D", kAreaEffector2DCalls);
// All seven properties here are floats. The drag along the motion is bound as linearDrag, while
// AreaEffector2D and PointEffector2D use the name drag, so entries can't be copied between these
// tables by changing the class alone.
const ScriptingInternalCall kBuoyancyEffector2DCalls[] = {
    PHYSICS2D_CALL(BuoyancyEffector2D, "get_surfaceLevel", Get_BuoyancyEffector2D_surfaceLevel),
    PHYSICS2D_CALL(BuoyancyEffector2D, "set_surfaceLevel", Set_BuoyancyEffector2D_surfaceLevel),
    PHYSICS2D_CALL(BuoyancyEffector2D, "get_density", Get_BuoyancyEffector2D_density),
    PHYSICS2D_CALL(BuoyancyEffector2D, "set_density", Set_BuoyancyEffector2D_density),
    PHYSICS2D_CALL(BuoyancyEffector2D, "get_linearDrag", Get_BuoyancyEffector2D_linearDrag),
    PHYSICS2D_CALL(BuoyancyEffector2D, "set_linearDrag", Set_BuoyancyEffector2D_linearDrag),
    PHYSICS2D_CALL(BuoyancyEffector2D, "get_angularDrag", Get_BuoyancyEffector2D_angularDrag),
    PHYSICS2D_CALL(BuoyancyEffector2D, "set_angularDrag", Set_BuoyancyEffector2D_angularDrag),
    PHYSICS2D_CALL(BuoyancyEffector2D, "get_flowAngle", Get_BuoyancyEffector2D_flowAngle),
    PHYSICS2D_CALL(BuoyancyEffector2D, "set_flowAngle", Set_BuoyancyEffector2D_flowAngle),
    PHYSICS2D_CALL(BuoyancyEffector2D, "get_flowMagnitude", Get_BuoyancyEffector2D_flowMagnitude),
    PHYSICS2D_CALL(BuoyancyEffector2D, "set_flowMagnitude", Set_BuoyancyEffector2D_flowMagnitude),
    PHYSICS2D_CALL(BuoyancyEffector2D, "get_flowVariation", Get_BuoyancyEffector2D_flowVariation),
    PHYSICS2D_CALL(BuoyancyEffector2D, "set_flowVariation", Set_BuoyancyEffector2D_flowVariation),
};
// This table and the ones for AreaEffector2D and PlatformEffector2D are all arrays of fourteen
// entries of one type. The compiler would therefore accept any of them here, and only the names
// show that the right one is passed.
const InternalCallGroup kBuoyancyEffector2DGroup("DazazEngine.BuoyancyEffector2D", kBuoyancyEffector2DCalls);
// Besides five floats, this class has three int properties: forceSource, forceTarget and
// forceMode. Nothing in the accessors checks their range; a value from managed code reaches the
// engine setter as it is.
const ScriptingInternalCall kPointEffector2DCalls[] = {
    PHYSICS2D_CALL(PointEffector2D, "get_forceMagnitude", Get_PointEffector2D_forceMagnitude),
    PHYSICS2D_CALL(PointEffector2D, "set_forceMagnitude", Set_PointEffector2D_forceMagnitude),
    PHYSICS2D_CALL(PointEffector2D, "get_forceVariation", Get_PointEffector2D_forceVariation),
    PHYSICS2D_CALL(PointEffector2D, "set_forceVariation", Set_PointEffector2D_forceVariation),
    PHYSICS2D_CALL(PointEffector2D, "get_distanceScale", Get_PointEffector2D_distanceScale),
    PHYSICS2D_CALL(PointEffector2D, "set_distanceScale", Set_PointEffector2D_distanceScale),
    PHYSICS2D_CALL(PointEffector2D, "get_drag", Get_PointEffector2D_drag),
    PHYSICS2D_CALL(PointEffector2D, "set_drag", Set_PointEffector2D_drag),
    PHYSICS2D_CALL(PointEffector2D, "get_angularDrag", Get_PointEffector2D_angularDrag),
    PHYSICS2D_CALL(PointEffector2D, "set_angularDrag", Set_PointEffector2D_angularDrag),
    PHYSICS2D_CALL(PointEffector2D, "get_forceSource", Get_PointEffector2D_forceSource),
    PHYSICS2D_CALL(PointEffector2D, "set_forceSource", Set_PointEffector2D_forceSource),
    PHYSICS2D_CALL(PointEffector2D, "get_forceTarget", Get_PointEffector2D_forceTarget),
    PHYSICS2D_CALL(PointEffector2D, "set_forceTarget", Set_PointEffector2D_forceTarget),
    PHYSICS2D_CALL(PointEffector2D, "get_forceMode", Get_PointEffector2D_forceMode),
    PHYSICS2D_CALL(PointEffector2D, "set_forceMode", Set_PointEffector2D_forceMode),
};
// Group and table are both const in an unnamed namespace, so they are private to this translation
// unit and their names can't clash with those of other binding units.
const InternalCallGroup kPointEffector2DGroup("DazazEngine.PointEffector2D", kPointEffector2DCalls);
// The four switches cross as bool and the three angles as float. useOneWay and useOneWayGrouping
// are separate entries with separate engine setters; setting one through its binding does not
// touch the other here.
const ScriptingInternalCall kPlatformEffector2DCalls[] = {
    PHYSICS2D_CALL(PlatformEffector2D, "get_useOneWay", Get_PlatformEffector2D_useOneWay),
    PHYSICS2D_CALL(PlatformEffector2D, "set_useOneWay", Set_PlatformEffector2D_useOneWay),
    PHYSICS2D_CALL(PlatformEffector2D, "get_useOneWayGrouping", Get_PlatformEffector2D_useOneWayGrouping),
    PHYSICS2D_CALL(PlatformEffector2D, "set_useOneWayGrouping", Set_PlatformEffector2D_useOneWayGrouping),
    PHYSICS2D_CALL(PlatformEffector2D, "get_useSideFriction", Get_PlatformEffector2D_useSideFriction),
    PHYSICS2D_CALL(PlatformEffector2D, "set_useSideFriction", Set_PlatformEffector2D_useSideFriction),
    PHYSICS2D_CALL(PlatformEffector2D, "get_useSideBounce", Get_PlatformEffector2D_useSideBounce),
    PHYSICS2D_CALL(PlatformEffector2D, "set_useSideBounce", Set_PlatformEffector2D_useSideBounce),
    PHYSICS2D_CALL(PlatformEffector2D, "get_surfaceArc", Get_PlatformEffector2D_surfaceArc),
    PHYSICS2D_CALL(PlatformEffector2D, "set_surfaceArc", Set_PlatformEffector2D_surfaceArc),
    PHYSICS2D_CALL(PlatformEffector2D, "get_sideArc", Get_PlatformEffector2D_sideArc),
    PHYSICS2D_CALL(PlatformEffector2D, "set_sideArc", Set_PlatformEffector2D_sideArc),
    PHYSICS2D_CALL(PlatformEffector2D, "get_rotationalOffset", Get_PlatformEffector2D_rotationalOffset),
    PHYSICS2D_CALL(PlatformEffector2D, "set_rotationalOffset", Set_PlatformEffector2D_rotationalOffset),
};
// Within this unit, objects with dynamic initialization are set up in the order of their
// definitions, so the table stands above the group that takes it. Keep that order when adding a
// class.
const InternalCallGroup kPlatformEffector2DGroup("DazazEngine.PlatformEffector2D", kPlatformEffector2DCalls);
// The three floats come first, then the three switches. Each string has to name the same property
// as the function beside it: get_useFriction paired with the useBounce getter would still compile,
// as both have the same signature.
const ScriptingInternalCall kSurfaceEffector2DCalls[] = {
    PHYSICS2D_CALL(SurfaceEffector2D, "get_speed", Get_SurfaceEffector2D_speed),
    PHYSICS2D_CALL(SurfaceEffector2D, "set_speed", Set_SurfaceEffector2D_speed),
    PHYSICS2D_CALL(SurfaceEffector2D, "get_speedVariation", Get_SurfaceEffector2D_speedVariation),
    PHYSICS2D_CALL(SurfaceEffector2D, "set_speedVariation", Set_SurfaceEffector2D_speedVariation),
    PHYSICS2D_CALL(SurfaceEffector2D, "get_forceScale", Get_SurfaceEffector2D_forceScale),
    PHYSICS2D_CALL(SurfaceEffector2D, "set_forceScale", Set_SurfaceEffector2D_forceScale),
    PHYSICS2D_CALL(SurfaceEffector2D, "get_useContactForce", Get_SurfaceEffector2D_useContactForce),
    PHYSICS2D_CALL(SurfaceEffector2D, "set_useContactForce", Set_SurfaceEffector2D_useContactForce),
    PHYSICS2D_CALL(SurfaceEffector2D, "get_useFriction", Get_SurfaceEffector2D_useFriction),
    PHYSICS2D_CALL(SurfaceEffector2D, "set_useFriction", Set_SurfaceEffector2D_useFriction),
    PHYSICS2D_CALL(SurfaceEffector2D, "get_useBounce", Get_SurfaceEffector2D_useBounce),
    PHYSICS2D_CALL(SurfaceEffector2D, "set_useBounce", Set_SurfaceEffector2D_useBounce),
};
// As with the other effectors, the group covers just the members declared for this class; the
// collider mask calls stay in the Effector2D group.
const InternalCallGroup kSurfaceEffector2DGroup("DazazEngine.SurfaceEffector2D", kSurfaceEffector2DCalls);
// force and relativeForce come from PHYSICS2D_VECTOR, so their entries carry the INTERNAL_ prefix
// and take a pointer. torque is a single float and uses the plain get_ and set_ form. Changing a
// property from one macro to the other changes its signature, so its managed declaration has to
// change too.
const ScriptingInternalCall kConstantForce2DCalls[] = {
    PHYSICS2D_CALL(ConstantForce2D, "INTERNAL_get_force", Get_ConstantForce2D_force),
    PHYSICS2D_CALL(ConstantForce2D, "INTERNAL_set_force", Set_ConstantForce2D_force),
    PHYSICS2D_CALL(ConstantForce2D, "INTERNAL_get_relativeForce", Get_ConstantForce2D_relativeForce),
    PHYSICS2D_CALL(ConstantForce2D, "INTERNAL_set_relativeForce", Set_ConstantForce2D_relativeForce),
    PHYSICS2D_CALL(ConstantForce2D, "get_torque", Get_ConstantForce2D_torque),
    PHYSICS2D_CALL(ConstantForce2D, "set_torque", Set_ConstantForce2D_torque),
};
// ConstantForce2D has a table and group of its own, and none of its accessors goes through
// Effector2D.
const InternalCallGroup kConstantForce2DGroup("DazazEngine.ConstantForce2D", kConstantForce2DCalls);
// Internal_Create is the one entry in this unit that points to a handwritten function. It has to
// run on a wrapper before the four property calls can find a material behind it, since they
// resolve self to a native object and raise if that fails.
const ScriptingInternalCall kPhysicsMaterial2DCalls[] = {
    PHYSICS2D_CALL(PhysicsMaterial2D, "Internal_Create", CreateMaterial),
    PHYSICS2D_CALL(PhysicsMaterial2D, "get_bounciness", Get_PhysicsMaterial2D_bounciness),
    PHYSICS2D_CALL(PhysicsMaterial2D, "set_bounciness", Set_PhysicsMaterial2D_bounciness),
    PHYSICS2D_CALL(PhysicsMaterial2D, "get_friction", Get_PhysicsMaterial2D_friction),
    PHYSICS2D_CALL(PhysicsMaterial2D, "set_friction", Set_PhysicsMaterial2D_friction),
};
// The last group needs the macro's entries but not the macro, which is dropped right after it, so
// that a later unit joined to this one could define its own.
const InternalCallGroup kPhysicsMaterial2DGroup("DazazEngine.PhysicsMaterial2D", kPhysicsMaterial2DCalls);
#undef PHYSICS2D_CALL
} // namespace
} // namespace Effector2DBindings
