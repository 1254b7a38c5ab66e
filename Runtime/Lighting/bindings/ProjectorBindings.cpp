// The native side of the managed Projector class.
#include "Runtime/Lighting/Projector.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ProjectorBindings
{
namespace
{
// Gives the native projector behind the managed object or raises, so an accessor never runs on a
// missing one.
Projector& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Projector>(self);
}

// Generates a pair of accessors that forward the value unchanged. The name is pasted into both the
// function and the Projector method it calls, so FieldOfView needs GetFieldOfView and
// SetFieldOfView on the native class.
#define PROJECTOR_ACCESSORS(Name, Type)                                                                                \
    Type Get##Name(ScriptingObjectPtr self)                                                                            \
    {                                                                                                                  \
        return Self(self).Get##Name();                                                                                 \
    }                                                                                                                  \
    void Set##Name(ScriptingObjectPtr self, Type value)                                                                \
    {                                                                                                                  \
        Self(self).Set##Name(value);                                                                                   \
    }
// These properties need no conversion between managed and native values. The orthographic flag,
// the layers and the material do, and are written out below.
PROJECTOR_ACCESSORS(NearClipPlane, float)
PROJECTOR_ACCESSORS(FarClipPlane, float)
PROJECTOR_ACCESSORS(FieldOfView, float)
PROJECTOR_ACCESSORS(AspectRatio, float)
PROJECTOR_ACCESSORS(OrthographicSize, float)
#undef PROJECTOR_ACCESSORS

bool GetOrthographic(ScriptingObjectPtr self)
{
    return Self(self).GetOrthographic();
}
// The byte behind the parameter is tested instead of the bool, because a compiler may assume a
// bool holds only 0 or 1. A byte of 2 thus becomes a proper true, and 0 stays false.
void SetOrthographic(ScriptingObjectPtr self, bool value)
{
    // A managed bool may arrive as any non-zero byte.
    Self(self).SetOrthographic(*reinterpret_cast<const unsigned char*>(&value) != 0);
}
int GetIgnoreLayers(ScriptingObjectPtr self)
{
    // The unsigned layer bits cross as a signed int with the pattern kept, so a value with all 32
    // bits set reads as -1 in managed code.
    return int(Self(self).GetIgnoreLayers());
}
void SetIgnoreLayers(ScriptingObjectPtr self, int value)
{
    // The reverse conversion: -1 turns back into all 32 bits set.
    Self(self).SetIgnoreLayers(UInt32(value));
}
ScriptingObjectPtr GetMaterial(ScriptingObjectPtr self)
{
    // The material is reached by instance ID, and the managed wrapper is looked up from that ID on
    // each call.
    return GetScriptingWrapperForInstanceID(Self(self).GetMaterial().GetInstanceID());
}
void SetMaterial(ScriptingObjectPtr self, ScriptingObjectPtr material)
{
    // Only the ID is handed over, so this function needs no native material pointer.
    Self(self).SetMaterial(GetInstanceIDFromScriptingObject(material));
}

#define PROJECTOR_CALL(name, function)                                                                                 \
    {                                                                                                                  \
        "DazazEngine.Projector::" name, &function                                                                      \
    }
// The keys must match the managed method names exactly. Accessors made by the macro appear only
// here by their full names, such as GetNearClipPlane.
const ScriptingInternalCall kProjectorCalls[] = {
    PROJECTOR_CALL("get_nearClipPlane", GetNearClipPlane),
    PROJECTOR_CALL("set_nearClipPlane", SetNearClipPlane),
    PROJECTOR_CALL("get_farClipPlane", GetFarClipPlane),
    PROJECTOR_CALL("set_farClipPlane", SetFarClipPlane),
    PROJECTOR_CALL("get_fieldOfView", GetFieldOfView),
    PROJECTOR_CALL("set_fieldOfView", SetFieldOfView),
    PROJECTOR_CALL("get_aspectRatio", GetAspectRatio),
    PROJECTOR_CALL("set_aspectRatio", SetAspectRatio),
    PROJECTOR_CALL("get_orthographic", GetOrthographic),
    PROJECTOR_CALL("set_orthographic", SetOrthographic),
    PROJECTOR_CALL("get_orthographicSize", GetOrthographicSize),
    PROJECTOR_CALL("set_orthographicSize", SetOrthographicSize),
    PROJECTOR_CALL("get_ignoreLayers", GetIgnoreLayers),
    PROJECTOR_CALL("set_ignoreLayers", SetIgnoreLayers),
    PROJECTOR_CALL("get_material", GetMaterial),
    PROJECTOR_CALL("set_material", SetMaterial),
};
#undef PROJECTOR_CALL
// Constructed during static initialization from the table above, which has to be defined first.
const InternalCallGroup kProjectorGroup("DazazEngine.Projector", kProjectorCalls);
} // namespace
} // namespace ProjectorBindings
