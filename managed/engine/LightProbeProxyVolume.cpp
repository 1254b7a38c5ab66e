/*
 * Forwards the proxy volume's properties to engine calls and registers the accessors for scripts.
 * Setters go through checked calls, whose contract string says which values they take; getters go
 * through plain ones. Structures cross by address and have hand-written bodies, while numbers and
 * modes cross by value and get theirs from macros. One property name serves the call object, the
 * C++ accessor and the managed method, so a new scalar property needs an entry in VOLUME_PAIR,
 * VOLUME_BODIES and VOLUME_METHODS as well as its declaration in the class.
 */
#include "managed/engine/LightProbeProxyVolume.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace LightProbeProxyVolumeCalls
{
using Volume = LightProbeProxyVolume;
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
template <typename Sig> using Checked = ro2ded::CheckedInternalCall<Sig>;
// Adjacent string literals are joined at compile time, so the argument has to be a literal:
// "Update()" becomes "DazazEngine.LightProbeProxyVolume::Update()".
#define VOLUME_CALL(name) "DazazEngine.LightProbeProxyVolume::" name
// The box, the modes and the grid decide every probe the volume samples: a
// script's number must be finite, a mode one of its enumeration's values and
// a grid resolution not negative.
Call<void(Volume*, Bounds*)> getBoundsGlobal(VOLUME_CALL("INTERNAL_get_boundsGlobal(DazazEngine.Bounds&)"));
Call<void(Volume*, Vector3*)> getSizeCustom(VOLUME_CALL("INTERNAL_get_sizeCustom(DazazEngine.Vector3&)"));
Checked<void(Volume*, Vector3*)> setSizeCustom(VOLUME_CALL("INTERNAL_set_sizeCustom(DazazEngine.Vector3&)"),
                                               "[finite]");
Call<void(Volume*, Vector3*)> getOriginCustom(VOLUME_CALL("INTERNAL_get_originCustom(DazazEngine.Vector3&)"));
Checked<void(Volume*, Vector3*)> setOriginCustom(VOLUME_CALL("INTERNAL_set_originCustom(DazazEngine.Vector3&)"),
                                                 "[finite]");
// Makes the getter and setter calls from one name. For refreshMode the setter's signature ends in
// "set_refreshMode(DazazEngine.LightProbeProxyVolume/RefreshMode)": the value travels as int32_t,
// but the string must still name the managed enumeration, with a slash between outer and nested
// type.
#define VOLUME_PAIR(T, name, Managed, contract)                                                                        \
    Call<T(Volume*)> get_##name(VOLUME_CALL("get_" #name "()"));                                                       \
    Checked<void(Volume*, T)> set_##name(VOLUME_CALL("set_" #name "(" Managed ")"), contract);
// Since the modes are plain integers here, the range is what keeps a script's value inside the
// enumeration; a mode added to the enumeration needs a higher upper bound.
VOLUME_PAIR(int32_t, boundingBoxMode, "DazazEngine.LightProbeProxyVolume/BoundingBoxMode", "[range 0 2]")
VOLUME_PAIR(int32_t, resolutionMode, "DazazEngine.LightProbeProxyVolume/ResolutionMode", "[range 0 1]")
VOLUME_PAIR(int32_t, probePositionMode, "DazazEngine.LightProbeProxyVolume/ProbePositionMode", "[range 0 1]")
VOLUME_PAIR(int32_t, refreshMode, "DazazEngine.LightProbeProxyVolume/RefreshMode", "[range 0 2]")
VOLUME_PAIR(float, probeDensity, "System.Single", "[finite]")
VOLUME_PAIR(int32_t, gridResolutionX, "System.Int32", "[range 0 inf]")
VOLUME_PAIR(int32_t, gridResolutionY, "System.Int32", "[range 0 inf]")
VOLUME_PAIR(int32_t, gridResolutionZ, "System.Int32", "[range 0 inf]")
#undef VOLUME_PAIR
Call<void(Volume*)> update(VOLUME_CALL("Update()"));
Call<bool()> isFeatureSupported(VOLUME_CALL("get_isFeatureSupported()"));
#undef VOLUME_CALL
} // namespace LightProbeProxyVolumeCalls

Bounds LightProbeProxyVolume::get_boundsGlobal()
{
    // The call returns nothing and fills this local through its address. Value-initialising it
    // gives the caller a defined box even if nothing is written.
    Bounds value{};
    LightProbeProxyVolumeCalls::getBoundsGlobal(this, &value);
    return value;
}

Vector3 LightProbeProxyVolume::get_sizeCustom()
{
    Vector3 value{};
    LightProbeProxyVolumeCalls::getSizeCustom(this, &value);
    return value;
}

void LightProbeProxyVolume::set_sizeCustom(Vector3 value)
{
    // The parameter is this method's own copy, so the address handed over is good until the call
    // returns and no longer.
    LightProbeProxyVolumeCalls::setSizeCustom(this, &value);
}

Vector3 LightProbeProxyVolume::get_originCustom()
{
    Vector3 value{};
    LightProbeProxyVolumeCalls::getOriginCustom(this, &value);
    return value;
}

void LightProbeProxyVolume::set_originCustom(Vector3 value)
{
    LightProbeProxyVolumeCalls::setOriginCustom(this, &value);
}

// The calls are qualified with their namespace because inside a member the bare name
// get_refreshMode would find the accessor itself, not the call object.
#define VOLUME_BODIES(T, name)                                                                                         \
    T LightProbeProxyVolume::get_##name()                                                                              \
    {                                                                                                                  \
        return LightProbeProxyVolumeCalls::get_##name(this);                                                           \
    }                                                                                                                  \
    void LightProbeProxyVolume::set_##name(T value)                                                                    \
    {                                                                                                                  \
        LightProbeProxyVolumeCalls::set_##name(this, value);                                                           \
    }
VOLUME_BODIES(int32_t, boundingBoxMode)
VOLUME_BODIES(int32_t, resolutionMode)
VOLUME_BODIES(int32_t, probePositionMode)
VOLUME_BODIES(int32_t, refreshMode)
VOLUME_BODIES(float, probeDensity)
VOLUME_BODIES(int32_t, gridResolutionX)
VOLUME_BODIES(int32_t, gridResolutionY)
VOLUME_BODIES(int32_t, gridResolutionZ)
#undef VOLUME_BODIES

void LightProbeProxyVolume::Update()
{
    LightProbeProxyVolumeCalls::update(this);
}

bool LightProbeProxyVolume::get_isFeatureSupported()
{
    // Static and without an object argument, so support can be asked for before a volume exists.
    return LightProbeProxyVolumeCalls::isFeatureSupported();
}

void LightProbeProxyVolume::DefineClass(ro2ded::ClassBuilder<LightProbeProxyVolume>& c)
{
// Expands to two chained calls that begin with a dot, so it fits only inside the builder chain and
// takes no semicolon. The members without a setter are written out by hand.
#define VOLUME_METHODS(name)                                                                                           \
    .Method("get_" #name, &LightProbeProxyVolume::get_##name).Method("set_" #name, &LightProbeProxyVolume::set_##name)
    c.Name(kEngineAssembly, kEngineNamespace, "LightProbeProxyVolume")
        .Parent<Behaviour>()
        .Sealed()
        .Constructor<>()
        .Method("get_boundsGlobal", &LightProbeProxyVolume::get_boundsGlobal) VOLUME_METHODS(sizeCustom)
            VOLUME_METHODS(originCustom) VOLUME_METHODS(boundingBoxMode) VOLUME_METHODS(resolutionMode)
                VOLUME_METHODS(probePositionMode) VOLUME_METHODS(refreshMode) VOLUME_METHODS(probeDensity)
                    VOLUME_METHODS(gridResolutionX) VOLUME_METHODS(gridResolutionY) VOLUME_METHODS(gridResolutionZ)
        .Method("Update", &LightProbeProxyVolume::Update)
        .Method("get_isFeatureSupported", &LightProbeProxyVolume::get_isFeatureSupported);
#undef VOLUME_METHODS
}
} // namespace DazazEngine
