// The native side of the managed LightProbeProxyVolume class. Setters store
// any value and mark the volume for a refill only when it changed.
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Lighting/LightProbeProxyVolume.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace LightProbeProxyVolumeBindings
{
namespace
{
// Resolves the managed object to its native volume, or raises. It returns a reference, so the
// instance calls below go on without a null check of their own.
LightProbeProxyVolume& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<LightProbeProxyVolume>(self);
}

// A struct result travels through a pointer supplied by the managed caller instead of a return
// value.
void GetBoundsGlobal(ScriptingObjectPtr self, AABB* out)
{
    // The volume is resolved before the pointer is tested, so an object with no native volume
    // raises even when out is null.
    const AABB bounds = Self(self).GetWorldBounds();
    if (out != nullptr)
        *out = bounds;
}
void GetSizeCustom(ScriptingObjectPtr self, Vector3f* out)
{
    const Vector3f size = Self(self).GetSizeCustom();
    if (out != nullptr)
        *out = size;
}
void SetSizeCustom(ScriptingObjectPtr self, const Vector3f* value)
{
    // Resolving comes first here too: a null value on a live volume changes nothing, while a
    // missing volume still raises.
    LightProbeProxyVolume& volume = Self(self);
    if (value != nullptr)
        volume.SetSizeCustom(*value);
}
void GetOriginCustom(ScriptingObjectPtr self, Vector3f* out)
{
    const Vector3f origin = Self(self).GetOriginCustom();
    if (out != nullptr)
        *out = origin;
}
void SetOriginCustom(ScriptingObjectPtr self, const Vector3f* value)
{
    LightProbeProxyVolume& volume = Self(self);
    if (value != nullptr)
        volume.SetOriginCustom(*value);
}

// Generates one getter and setter pair for a mode held as a plain int. Token pasting builds both
// names, so VOLUME_MODE(RefreshMode) yields GetRefreshMode and SetRefreshMode, and
// LightProbeProxyVolume must have methods of the same two names.
#define VOLUME_MODE(Name)                                                                                              \
    int Get##Name(ScriptingObjectPtr self)                                                                             \
    {                                                                                                                  \
        return Self(self).Get##Name();                                                                                 \
    }                                                                                                                  \
    void Set##Name(ScriptingObjectPtr self, int value)                                                                 \
    {                                                                                                                  \
        Self(self).Set##Name(value);                                                                                   \
    }
VOLUME_MODE(BoundingBoxMode)
VOLUME_MODE(ResolutionMode)
VOLUME_MODE(ProbePositionMode)
VOLUME_MODE(RefreshMode)
#undef VOLUME_MODE

float GetProbeDensity(ScriptingObjectPtr self)
{
    return Self(self).GetProbeDensity();
}
void SetProbeDensity(ScriptingObjectPtr self, float value)
{
    Self(self).SetProbeDensity(value);
}

// The managed properties pass no axis argument, so the axis is fixed at compile time and each
// property binds its own instantiation: 0 for X, 1 for Y, 2 for Z.
template <int Axis> int GetGridResolution(ScriptingObjectPtr self)
{
    return int(Self(self).GetCustomResolution(Axis));
}
template <int Axis> void SetGridResolution(ScriptingObjectPtr self, int value)
{
    // The managed int is reinterpreted as unsigned, so 32 stays 32, while -1 would arrive at the
    // volume as 4294967295.
    Self(self).SetCustomResolution(Axis, UInt32(value));
}

// Requests a refill by marking the volume dirty; this function fills no probes itself.
void Update(ScriptingObjectPtr self)
{
    Self(self).SetDirty();
}

bool GetIsFeatureSupported()
{
    // Both conditions must hold. The tier's switch is read on each call where support is present,
    // so the answer can change with the active tier.
    return IsLPPVSupported() && GetActiveTierSettings().enableLPPV;
}

// The name must be a string literal, because it is joined to the class prefix by literal
// concatenation: "Update" becomes "DazazEngine.LightProbeProxyVolume::Update".
#define VOLUME_CALL(name, function)                                                                                    \
    {                                                                                                                  \
        "DazazEngine.LightProbeProxyVolume::" name, &function                                                          \
    }
// Functions of many signatures share this one entry type, so a changed parameter list here has to
// be matched in the managed declaration. The INTERNAL_ names are the calls that pass structs by
// pointer.
const ScriptingInternalCall kLightProbeProxyVolumeCalls[] = {
    VOLUME_CALL("INTERNAL_get_boundsGlobal", GetBoundsGlobal),
    VOLUME_CALL("INTERNAL_get_sizeCustom", GetSizeCustom),
    VOLUME_CALL("INTERNAL_set_sizeCustom", SetSizeCustom),
    VOLUME_CALL("INTERNAL_get_originCustom", GetOriginCustom),
    VOLUME_CALL("INTERNAL_set_originCustom", SetOriginCustom),
    VOLUME_CALL("get_boundingBoxMode", GetBoundingBoxMode),
    VOLUME_CALL("set_boundingBoxMode", SetBoundingBoxMode),
    VOLUME_CALL("get_resolutionMode", GetResolutionMode),
    VOLUME_CALL("set_resolutionMode", SetResolutionMode),
    VOLUME_CALL("get_probePositionMode", GetProbePositionMode),
    VOLUME_CALL("set_probePositionMode", SetProbePositionMode),
    VOLUME_CALL("get_refreshMode", GetRefreshMode),
    VOLUME_CALL("set_refreshMode", SetRefreshMode),
    VOLUME_CALL("get_probeDensity", GetProbeDensity),
    VOLUME_CALL("set_probeDensity", SetProbeDensity),
    VOLUME_CALL("get_gridResolutionX", GetGridResolution<0>),
    VOLUME_CALL("set_gridResolutionX", SetGridResolution<0>),
    VOLUME_CALL("get_gridResolutionY", GetGridResolution<1>),
    VOLUME_CALL("set_gridResolutionY", SetGridResolution<1>),
    VOLUME_CALL("get_gridResolutionZ", GetGridResolution<2>),
    VOLUME_CALL("set_gridResolutionZ", SetGridResolution<2>),
    VOLUME_CALL("Update", Update),
    VOLUME_CALL("get_isFeatureSupported", GetIsFeatureSupported),
};
#undef VOLUME_CALL
// Nothing here refers to this object by name; constructing it at static initialization hands over
// the table. It stays below the table so that the entries are initialized first.
const InternalCallGroup kLightProbeProxyVolumeGroup("DazazEngine.LightProbeProxyVolume", kLightProbeProxyVolumeCalls);
} // namespace
} // namespace LightProbeProxyVolumeBindings
