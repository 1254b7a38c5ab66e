// The native side of "DazazEngine.Collider2D" and "DazazEngine.BoxCollider2D":
// the offset and the box size.

#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace Physics2DBindings
{
void GetCollider2DOffset(ScriptingObjectPtr self, Vector2f* result)
{
    *result = GetNativeOrRaise<Collider2D>(self).GetOffset();
}
void SetCollider2DOffset(ScriptingObjectPtr self, const Vector2f* value)
{
    GetNativeOrRaise<Collider2D>(self).SetOffset(*value);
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
const ScriptingInternalCall kCollider2DCalls[] = {
    {"DazazEngine.Collider2D::INTERNAL_get_offset", &GetCollider2DOffset},
    {"DazazEngine.Collider2D::INTERNAL_set_offset", &SetCollider2DOffset},
};
const InternalCallGroup kCollider2DGroup("DazazEngine.Collider2D", kCollider2DCalls);
const ScriptingInternalCall kBoxCollider2DCalls[] = {
    {"DazazEngine.BoxCollider2D::INTERNAL_get_size", &GetBoxCollider2DSize},
    {"DazazEngine.BoxCollider2D::INTERNAL_set_size", &SetBoxCollider2DSize},
};
const InternalCallGroup kBoxCollider2DGroup("DazazEngine.BoxCollider2D", kBoxCollider2DCalls);
} // namespace
} // namespace Physics2DBindings
