// The native side of the managed ReflectionProbe class.
#include "Runtime/Camera/CubemapConvolution.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/ReflectionProbe.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace ReflectionProbeBindings
{
namespace
{
// The instance bindings get their probe here and use the returned reference without a test of
// their own. The static calls further down take no probe and do not pass through it.
ReflectionProbe& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<ReflectionProbe>(self);
}

// Resolves an optional object argument. A null wrapper, an ID of kInstanceIDNone or an object of
// another type all give nullptr; for instance, a plain Texture handed in where T is RenderTexture
// fails the dynamic_cast.
template <class T> T* NativeOf(ScriptingObjectPtr managed)
{
    // The null test must come first, since only a non-null wrapper is asked for its instance ID.
    const InstanceID id = managed != nullptr ? GetInstanceIDFromScriptingObject(managed) : kInstanceIDNone;
    return id == kInstanceIDNone ? nullptr : dynamic_cast<T*>(PPtr<Object>::Dereference(id));
}

// A managed bool may arrive as any non-zero byte.
bool AsBool(bool value)
{
    // The byte is read through an unsigned char pointer, which may alias any object, so no bool is
    // loaded from a byte that is neither 0 nor 1. A byte of 2 compares unequal to 0 and comes out
    // as a proper true.
    return *reinterpret_cast<const unsigned char*>(&value) != 0;
}

// Generates a getter and setter that forward to the probe methods of the same name, so Name must
// match Get and Set methods on ReflectionProbe. It suits types passed by value that need no
// conversion. Bool properties are written out below because their setters need AsBool, and structs
// because they travel by pointer.
#define PROBE_ACCESSORS(Name, Type)                                                                                    \
    Type Get##Name(ScriptingObjectPtr self)                                                                            \
    {                                                                                                                  \
        return Self(self).Get##Name();                                                                                 \
    }                                                                                                                  \
    void Set##Name(ScriptingObjectPtr self, Type value)                                                                \
    {                                                                                                                  \
        Self(self).Set##Name(value);                                                                                   \
    }
// Each use defines two functions, hence no semicolon after it. Managed code can reach them only
// through rows in kReflectionProbeCalls, so a property added here needs its two rows there as
// well.
PROBE_ACCESSORS(NearClip, float)
PROBE_ACCESSORS(FarClip, float)
PROBE_ACCESSORS(ShadowDistance, float)
PROBE_ACCESSORS(Resolution, int)
PROBE_ACCESSORS(Intensity, float)
PROBE_ACCESSORS(BlendDistance, float)
PROBE_ACCESSORS(TimeSlicingMode, int)
PROBE_ACCESSORS(Mode, int)
PROBE_ACCESSORS(RefreshMode, int)
PROBE_ACCESSORS(Importance, int)
#undef PROBE_ACCESSORS

bool GetHDR(ScriptingObjectPtr self)
{
    return Self(self).GetHDR();
}
void SetHDR(ScriptingObjectPtr self, bool value)
{
    // The raw managed byte is normalised before the probe sees it, so code that compares or stores
    // the flag works with a true bool.
    Self(self).SetHDR(AsBool(value));
}
bool GetBoxProjection(ScriptingObjectPtr self)
{
    return Self(self).GetBoxProjection();
}
void SetBoxProjection(ScriptingObjectPtr self, bool value)
{
    Self(self).SetBoxProjection(AsBool(value));
}
int GetCullingMask(ScriptingObjectPtr self)
{
    return int(Self(self).GetCullingMask());
}
// The managed mask is a signed int and the native one unsigned. The cast keeps the bit pattern: -1
// arrives as 0xFFFFFFFF, with all 32 bits set.
void SetCullingMask(ScriptingObjectPtr self, int value)
{
    Self(self).SetCullingMask(UInt32(value));
}
int GetClearFlags(ScriptingObjectPtr self)
{
    return int(Self(self).GetClearFlags());
}
void SetClearFlags(ScriptingObjectPtr self, int value)
{
    Self(self).SetClearFlags(UInt32(value));
}
// Structs cross the managed boundary through a pointer to the caller's storage, which must be
// valid as it is written without a test. The managed size is the probe's box size.
void GetSize(ScriptingObjectPtr self, Vector3f* result)
{
    *result = Self(self).GetBoxSize();
}
void SetSize(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetBoxSize(*value);
}
// The managed center is the probe's box offset, so this value and GetBounds answer different
// questions.
void GetCenter(ScriptingObjectPtr self, Vector3f* result)
{
    *result = Self(self).GetBoxOffset();
}
void SetCenter(ScriptingObjectPtr self, const Vector3f* value)
{
    Self(self).SetBoxOffset(*value);
}
void GetBackgroundColor(ScriptingObjectPtr self, ColorRGBA* result)
{
    *result = Self(self).GetBackgroundColor();
}
void SetBackgroundColor(ScriptingObjectPtr self, const ColorRGBA* value)
{
    Self(self).SetBackgroundColor(*value);
}
// Bounds can only be read: the call table has no setter for them.
void GetBounds(ScriptingObjectPtr self, AABB* result)
{
    *result = Self(self).GetBounds();
}
// The probe hands out an instance ID, and the wrapper is looked up from it on each call, so no
// managed reference is held on the native side.
ScriptingObjectPtr GetBakedTexture(ScriptingObjectPtr self)
{
    return GetScriptingWrapperForInstanceID(Self(self).GetBakedTextureID());
}
// Assigning null clears the slot by storing kInstanceIDNone. The ID is taken from the wrapper
// directly, without loading the object or testing its type here.
void SetBakedTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    Self(self).SetBakedTexture(texture != nullptr ? GetInstanceIDFromScriptingObject(texture) : kInstanceIDNone);
}
ScriptingObjectPtr GetCustomBakedTexture(ScriptingObjectPtr self)
{
    return GetScriptingWrapperForInstanceID(Self(self).GetCustomBakedTextureID());
}
void SetCustomBakedTexture(ScriptingObjectPtr self, ScriptingObjectPtr texture)
{
    Self(self).SetCustomBakedTexture(texture != nullptr ? GetInstanceIDFromScriptingObject(texture) : kInstanceIDNone);
}
// The probe's GetTexture returns an instance ID, not a pointer, which is why it goes through the
// wrapper lookup here and through Dereference in GetTextureHDRDecodeValues.
ScriptingObjectPtr GetTexture(ScriptingObjectPtr self)
{
    return GetScriptingWrapperForInstanceID(Self(self).GetTexture());
}
void GetTextureHDRDecodeValues(ScriptingObjectPtr self, Vector4f* result)
{
    ReflectionProbe& probe = Self(self);
    // If the ID leads to no object, or to one that is not a Texture, the cast gives nullptr and
    // the decode values are computed for no texture, still with the probe's intensity.
    Texture* texture = dynamic_cast<Texture*>(PPtr<Object>::Dereference(probe.GetTexture()));
    *result = ReflectionProbe::ComputeDecodeValues(texture, probe.GetIntensity());
}
// The returned number is the one managed code later passes to IsFinishedRendering as renderID.
// Time slicing follows the mode set on the probe at the moment of the call.
int RenderProbe(ScriptingObjectPtr self, ScriptingObjectPtr targetTexture)
{
    ReflectionProbe& probe = Self(self);
    // The target is optional; without one the probe receives ID 0.
    const InstanceID target = targetTexture != nullptr ? GetInstanceIDFromScriptingObject(targetTexture) : 0;
    return probe.ScheduleRender(probe.GetTimeSlicingMode(), target, false);
}
bool IsFinishedRendering(ScriptingObjectPtr self, int renderID)
{
    return Self(self).IsFinishedRendering(renderID);
}
bool BlendCubemapCall(ScriptingObjectPtr src, ScriptingObjectPtr dst, float blend, ScriptingObjectPtr target)
{
    // The argument order differs between the two sides: blend is third in the managed call but
    // last in the native one. An argument that is null or of the wrong type is passed on as
    // nullptr.
    return BlendCubemap(NativeOf<Texture>(src), NativeOf<Texture>(dst), NativeOf<RenderTexture>(target), blend);
}
// Together with the maximum below this spans the powers of two from 16 to 2048. Both are fixed
// values and need neither a probe nor the manager.
int GetMinBakedCubemapResolution()
{
    return 16;
}
int GetMaxBakedCubemapResolution()
{
    return 2048;
}
ScriptingObjectPtr GetDefaultTexture()
{
    ReflectionProbeManager* manager = GetReflectionProbeManager();
    if (manager == nullptr)
        return nullptr;
    // The manager's call requires this flag, but its value is not read afterwards.
    bool fallback = false;
    Texture* texture = manager->GetDefaultTexture(fallback);
    return texture != nullptr ? GetScriptingWrapperForInstanceID(texture->GetInstanceID()) : nullptr;
}
void GetDefaultTextureHDRDecodeValues(Vector4f* result)
{
    ReflectionProbeManager* manager = GetReflectionProbeManager();
    // Even without a manager the result must be filled, since the caller reads it after the call.
    // The values are then those for no texture at intensity 1.
    if (manager == nullptr)
    {
        *result = ReflectionProbe::ComputeDecodeValues(nullptr, 1.0f);
        return;
    }
    bool fallback = false;
    *result = manager->GetDefaultDecodeValues(manager->GetDefaultTexture(fallback));
}

// Adjacent string literals join, so the name "get_hdr" becomes
// "DazazEngine.ReflectionProbe::get_hdr" at compile time. The name must therefore be a literal.
#define PROBE_CALL(name, function)                                                                                     \
    {                                                                                                                  \
        "DazazEngine.ReflectionProbe::" name, &function                                                                \
    }
// Pairs each managed method name with its function. The INTERNAL_ prefix marks the calls that pass
// a struct through a pointer. A function's parameters must agree with the managed declaration of
// the same name.
const ScriptingInternalCall kReflectionProbeCalls[] = {
    PROBE_CALL("get_hdr", GetHDR),
    PROBE_CALL("set_hdr", SetHDR),
    PROBE_CALL("INTERNAL_get_size", GetSize),
    PROBE_CALL("INTERNAL_set_size", SetSize),
    PROBE_CALL("INTERNAL_get_center", GetCenter),
    PROBE_CALL("INTERNAL_set_center", SetCenter),
    PROBE_CALL("get_nearClipPlane", GetNearClip),
    PROBE_CALL("set_nearClipPlane", SetNearClip),
    PROBE_CALL("get_farClipPlane", GetFarClip),
    PROBE_CALL("set_farClipPlane", SetFarClip),
    PROBE_CALL("get_shadowDistance", GetShadowDistance),
    PROBE_CALL("set_shadowDistance", SetShadowDistance),
    PROBE_CALL("get_resolution", GetResolution),
    PROBE_CALL("set_resolution", SetResolution),
    PROBE_CALL("get_cullingMask", GetCullingMask),
    PROBE_CALL("set_cullingMask", SetCullingMask),
    PROBE_CALL("get_clearFlags", GetClearFlags),
    PROBE_CALL("set_clearFlags", SetClearFlags),
    PROBE_CALL("INTERNAL_get_backgroundColor", GetBackgroundColor),
    PROBE_CALL("INTERNAL_set_backgroundColor", SetBackgroundColor),
    PROBE_CALL("get_intensity", GetIntensity),
    PROBE_CALL("set_intensity", SetIntensity),
    PROBE_CALL("get_blendDistance", GetBlendDistance),
    PROBE_CALL("set_blendDistance", SetBlendDistance),
    PROBE_CALL("get_boxProjection", GetBoxProjection),
    PROBE_CALL("set_boxProjection", SetBoxProjection),
    PROBE_CALL("get_timeSlicingMode", GetTimeSlicingMode),
    PROBE_CALL("set_timeSlicingMode", SetTimeSlicingMode),
    PROBE_CALL("get_mode", GetMode),
    PROBE_CALL("set_mode", SetMode),
    PROBE_CALL("get_refreshMode", GetRefreshMode),
    PROBE_CALL("set_refreshMode", SetRefreshMode),
    PROBE_CALL("get_importance", GetImportance),
    PROBE_CALL("set_importance", SetImportance),
    PROBE_CALL("get_bakedTexture", GetBakedTexture),
    PROBE_CALL("set_bakedTexture", SetBakedTexture),
    PROBE_CALL("get_customBakedTexture", GetCustomBakedTexture),
    PROBE_CALL("set_customBakedTexture", SetCustomBakedTexture),
    PROBE_CALL("INTERNAL_get_bounds", GetBounds),
    PROBE_CALL("get_texture", GetTexture),
    PROBE_CALL("INTERNAL_get_textureHDRDecodeValues", GetTextureHDRDecodeValues),
    PROBE_CALL("RenderProbe", RenderProbe),
    PROBE_CALL("IsFinishedRendering", IsFinishedRendering),
    PROBE_CALL("BlendCubemap", BlendCubemapCall),
    PROBE_CALL("get_minBakedCubemapResolution", GetMinBakedCubemapResolution),
    PROBE_CALL("get_maxBakedCubemapResolution", GetMaxBakedCubemapResolution),
    PROBE_CALL("get_defaultTexture", GetDefaultTexture),
    PROBE_CALL("INTERNAL_get_defaultTextureHDRDecodeValues", GetDefaultTextureHDRDecodeValues),
};
#undef PROBE_CALL
// Built during static initialisation. The table stands above it in the same file, so it is ready
// before this constructor receives it.
const InternalCallGroup kReflectionProbeGroup("DazazEngine.ReflectionProbe", kReflectionProbeCalls);
} // namespace
} // namespace ReflectionProbeBindings
