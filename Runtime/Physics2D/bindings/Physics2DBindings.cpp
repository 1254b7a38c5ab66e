// The native side of "DazazEngine.Collider2D" and "DazazEngine.BoxCollider2D":
// the offset, the trigger flag and the box size.

#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace Physics2DBindings
{
// The vector properties travel through pointers while the trigger flag goes by value, so the
// managed declarations have to use the same shape. GetOffset is evaluated before anything is
// stored, so *result stays untouched when the lookup raises.
void GetCollider2DOffset(ScriptingObjectPtr self, Vector2f* result)
{
    *result = GetNativeOrRaise<Collider2D>(self).GetOffset();
}
void SetCollider2DOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    GetNativeOrRaise<Collider2D>(self).SetOffset(*value);
}
bool GetCollider2DIsTrigger(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Collider2D>(self).GetIsTrigger();
}
void SetCollider2DIsTrigger(ScriptingObjectPtr self, bool value)
{
    GetNativeOrRaise<Collider2D>(self).SetIsTrigger(value);
}
void GetBoxCollider2DSize(ScriptingObjectPtr self, Vector2f* result)
{
    *result = GetNativeOrRaise<BoxCollider2D>(self).GetSize();
}
void SetBoxCollider2DSize(ScriptingObjectPtr self, const Vector2f* value)
{
    GetNativeOrRaise<BoxCollider2D>(self).SetSize(*value);
}

namespace
{
// Each string pairs a managed method with the function beside it, so a rename on either side has
// to be made in both places.
const ScriptingInternalCall kCollider2DCalls[] = {
    {"DazazEngine.Collider2D::INTERNAL_get_offset", &GetCollider2DOffset},
    {"DazazEngine.Collider2D::INTERNAL_set_offset", &SetCollider2DOffset},
    {"DazazEngine.Collider2D::get_isTrigger", &GetCollider2DIsTrigger},
    {"DazazEngine.Collider2D::set_isTrigger", &SetCollider2DIsTrigger},
};
const InternalCallGroup kCollider2DGroup("DazazEngine.Collider2D", kCollider2DCalls);
const ScriptingInternalCall kBoxCollider2DCalls[] = {
    {"DazazEngine.BoxCollider2D::INTERNAL_get_size", &GetBoxCollider2DSize},
    {"DazazEngine.BoxCollider2D::INTERNAL_set_size", &SetBoxCollider2DSize},
};
// The group takes the table above it, and objects in one source file are initialised in the order
// they are defined, so the table must stay first.
const InternalCallGroup kBoxCollider2DGroup("DazazEngine.BoxCollider2D", kBoxCollider2DCalls);
} // namespace
} // namespace Physics2DBindings
