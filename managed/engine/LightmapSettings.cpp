/*
 * Gives scripts the scene's lightmaps, their mode and the light probes through static accessors,
 * each making one engine call. LightmapData works differently: it is a plain record whose
 * accessors touch its own fields without a call, while the engine reaches those fields by offset.
 * The layout checks therefore guard an agreement that no call signature expresses.
 */
#include "managed/engine/LightmapSettings.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/LightProbes.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
// The engine reads and writes the record's fields at these offsets.
// A managed object is not standard layout (its fields follow the object
// header it derives from); both compilers still give a plain field's offset.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(LightmapData, m_Light) == 16, "the lightmap record's layout");
// The fields are three 8-byte pointers in a row after the first 16 bytes, hence 16, 24 and 32.
// Adding a field before or between them, or swapping two, stops the build here instead of letting
// the engine take one texture for another.
static_assert(offsetof(LightmapData, m_Dir) == 24, "the lightmap record's layout");
static_assert(offsetof(LightmapData, m_ShadowMask) == 32, "the lightmap record's layout");
#pragma GCC diagnostic pop

namespace LightmapSettingsCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// These function types have no object parameter because the settings belong to the scene, not to
// an instance.
Call<System::ArrayOf<LightmapData*>*()> getLightmaps("DazazEngine.LightmapSettings::get_lightmaps()");
Call<void(System::ArrayOf<LightmapData*>*)>
    setLightmaps("DazazEngine.LightmapSettings::set_lightmaps(DazazEngine.LightmapData[])");
Call<LightmapsMode()> getLightmapsMode("DazazEngine.LightmapSettings::get_lightmapsMode()");
Call<void(LightmapsMode)>
    setLightmapsMode("DazazEngine.LightmapSettings::set_lightmapsMode(DazazEngine.LightmapsMode)");
Call<LightProbes*()> getLightProbes("DazazEngine.LightmapSettings::get_lightProbes()");
Call<void(LightProbes*)> setLightProbes("DazazEngine.LightmapSettings::set_lightProbes(DazazEngine.LightProbes)");
} // namespace LightmapSettingsCalls

System::ArrayOf<LightmapData*>* LightmapSettings::get_lightmaps()
{
    // Nothing is cached here, so a loop that reads the property on every pass makes an engine call
    // on every pass.
    return LightmapSettingsCalls::getLightmaps();
}
void LightmapSettings::set_lightmaps(System::ArrayOf<LightmapData*>* value)
{
    LightmapSettingsCalls::setLightmaps(value);
}
LightmapsMode LightmapSettings::get_lightmapsMode()
{
    return LightmapSettingsCalls::getLightmapsMode();
}
void LightmapSettings::set_lightmapsMode(LightmapsMode value)
{
    LightmapSettingsCalls::setLightmapsMode(value);
}
LightProbes* LightmapSettings::get_lightProbes()
{
    return LightmapSettingsCalls::getLightProbes();
}
void LightmapSettings::set_lightProbes(LightProbes* value)
{
    LightmapSettingsCalls::setLightProbes(value);
}

void DefineClass(ro2ded::ClassBuilder<LightmapsMode>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "LightmapsMode")
        .Value("NonDirectional", LightmapsMode::NonDirectional)
        .Value("CombinedDirectional", LightmapsMode::CombinedDirectional);
}

void LightmapData::DefineClass(ro2ded::ClassBuilder<LightmapData>& c)
{
    // m_Dir is registered as m_Directional, so a lookup of the managed field by name must use the
    // longer form, while the offset check uses the C++ one. The fields are private to scripts,
    // which go through the accessors; the constructor lets them build records to hand to
    // set_lightmaps.
    c.Name(kEngineAssembly, kEngineNamespace, "LightmapData")
        .Sealed()
        .Field("m_Light", &LightmapData::m_Light, ro2ded::kFieldPrivate)
        .Field("m_Directional", &LightmapData::m_Dir, ro2ded::kFieldPrivate)
        .Field("m_ShadowMask", &LightmapData::m_ShadowMask, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("get_lightmapColor", &LightmapData::get_lightmapColor)
        .Method("set_lightmapColor", &LightmapData::set_lightmapColor)
        .Method("get_lightmapDir", &LightmapData::get_lightmapDir)
        .Method("set_lightmapDir", &LightmapData::set_lightmapDir)
        .Method("get_shadowMask", &LightmapData::get_shadowMask)
        .Method("set_shadowMask", &LightmapData::set_shadowMask);
}

void LightmapSettings::DefineClass(ro2ded::ClassBuilder<LightmapSettings>& c)
{
    // Unlike LightmapData, no constructor is registered: the accessors are static and need no
    // instance.
    c.Name(kEngineAssembly, kEngineNamespace, "LightmapSettings")
        .Parent<Object>()
        .Sealed()
        .Method("get_lightmaps", &LightmapSettings::get_lightmaps)
        .Method("set_lightmaps", &LightmapSettings::set_lightmaps)
        .Method("get_lightmapsMode", &LightmapSettings::get_lightmapsMode)
        .Method("set_lightmapsMode", &LightmapSettings::set_lightmapsMode)
        .Method("get_lightProbes", &LightmapSettings::get_lightProbes)
        .Method("set_lightProbes", &LightmapSettings::set_lightProbes);
}
} // namespace DazazEngine
