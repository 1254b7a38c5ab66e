/*
 * Holds a scene's fog, ambient, halo, flare and reflection settings and pushes them into global
 * shader state, the lights and the reflection probe manager. Transfer reads and writes the stored
 * fields, CheckConsistency brings them into range, and ApplyRenderSettings makes the whole set
 * take effect after a load or a change of active scene. Setters store one value and rerun only the
 * step that depends on it. m_AmbientProbe is the input and m_FinalAmbientProbe is derived from it,
 * the ambient mode and the colours, so a change to those has to go through
 * UpdateFinalAmbientProbe. The shader context, the device's built-in values and gHooks are shared
 * by the whole process, so the settings applied last are the ones in force.
 */
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/ReflectionProbeManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightProbeProxyVolumeManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(RenderSettings, 104, 0);

namespace RenderSettings_cpp
{
void SetProbeDefaultReflection(InstanceID cubemap, float intensity)
{
    // With no manager the call does nothing; the values stay in the settings object and are sent
    // again by the next ApplyDefaultReflection.
    if (ReflectionProbeManager* manager = GetReflectionProbeManager())
        manager->SetDefaultReflection(cubemap, intensity);
}

void CreateProbeManagers()
{
    ReflectionProbeManager::Create();
    LightProbeProxyVolumeManager::Create();
}

void DestroyProbeManagers()
{
    // Reverse order of CreateProbeManagers.
    LightProbeProxyVolumeManager::Destroy();
    ReflectionProbeManager::Destroy();
}

// The probe managers live in this module; other managers chain their steps
// onto these.
RenderSettingsHooks MakeDefaultHooks()
{
    // renderSkyboxAmbientProbe is not assigned here; UpdateEnvironment tests it for null before
    // calling it.
    RenderSettingsHooks hooks;
    hooks.createManagers = &CreateProbeManagers;
    hooks.destroyManagers = &DestroyProbeManagers;
    hooks.setDefaultReflection = &SetProbeDefaultReflection;
    return hooks;
}
RenderSettingsHooks gHooks = MakeDefaultHooks();

bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}

ColorRGBA InActiveSpace(const ColorRGBA& c)
{
    // Alpha is never converted, here or in ToLinearRGB, because it is not a colour channel.
    if (!IsLinear())
        return c;
    return ColorRGBA(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

ColorRGBA ToLinearRGB(const ColorRGBA& c)
{
    // Unlike InActiveSpace this converts whatever the active colour space is, since the ambient
    // probe is built from linear values in both.
    return ColorRGBA(GammaToLinearSpace(c.r), GammaToLinearSpace(c.g), GammaToLinearSpace(c.b), c.a);
}

void SetBuiltinVector(const char* name, const Vector4f& value)
{
    // Without a device (tools, a scene made active before graphics start)
    // there is nothing to write into.
    int index = -1;
    // The device test comes first so that GetGfxDevice below is reached only with a live device. A
    // name that is not a built-in vector is dropped silently.
    if (!IsGfxDeviceActive() || !FindBuiltinVector(name, index))
        return;
    float* v = GetGfxDevice().GetBuiltinParamValues().vectors[index];
    v[0] = value.x;
    v[1] = value.y;
    v[2] = value.z;
    v[3] = value.w;
}

void SetBuiltinColor(const char* name, const ColorRGBA& c)
{
    SetBuiltinVector(name, Vector4f(c.r, c.g, c.b, c.a));
}

void SetGlobalTexture(const char* name, const Texture* texture)
{
    ShaderPropertySheet* sheet = ShaderPassContext::GetGlobal().properties;
    if (sheet == nullptr)
        return;
    // A null texture still writes the property, with texture id 0, rather than leaving the earlier
    // one in place.
    if (texture == nullptr)
        sheet->SetTextureWithDimension(FastPropertyName(name), 0, 2, 0);
    else
        sheet->SetTextureWithDimension(FastPropertyName(name), static_cast<SInt32>(texture->GetTextureID().m_ID),
                                       texture->GetDimension(), texture->GetRenderTargetValue());
}

template <class T> T* Resolve(InstanceID id)
{
    // The dynamic_cast makes an id that names an object of another type come back as null, so
    // callers treat "none", "not found" and "wrong type" alike and need a single test.
    return id == kInstanceIDNone ? nullptr : dynamic_cast<T*>(PPtr<Object>::Dereference(id));
}

// "SphericalHarmonicsL2": 27 floats "sh[ 0]" .. "sh[26]".
struct StoredProbe
{
    // A reference, so reading through the wrapper fills the caller's probe directly. The wrapper
    // must not outlive that probe; Transfer makes it as a local.
    SphericalHarmonicsL2& probe;
    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }
    template <class T> void Transfer(T& t)
    {
        // The names are part of the stored format: single-digit indexes are padded with a space,
        // and a changed name would no longer match data already saved.
        static const char* const kNames[SphericalHarmonicsL2::kFloatCount] = {
            "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]",
            "sh[ 9]", "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]",
            "sh[18]", "sh[19]", "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]"};
        for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
            t.Transfer(probe.sh[i], kNames[i]);
    }
};

InstanceID FindSoftCookie()
{
    // Yields only the id, which is enough for Reset; ApplyRenderSettings fetches the texture
    // itself when that id does not resolve.
    return GetBuiltinResourceManager().FindEntry(TypeOf<Texture2D>(), "Soft.psd");
}
} // namespace RenderSettings_cpp

RenderSettingsHooks& GetRenderSettingsHooks()
{
    // Returned by reference so that other modules can save a hook, put their own in its place and
    // call the saved one. To take part in creation they must do so before InitializeClass runs.
    return RenderSettings_cpp::gHooks;
}

RenderSettings::RenderSettings(MemoryLabel label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
    // Reset does not touch either probe, so this is where they get a defined start.
    // UpdateFinalAmbientProbe later overwrites the final one.
    m_AmbientProbe.SetZero();
    m_FinalAmbientProbe.SetZero();
}

RenderSettings::~RenderSettings() {}

void RenderSettings::InitializeClass()
{
    // Data that still uses the oldest name is led to m_AmbientLight, which the version 1 step in
    // Transfer then reads.
    RegisterRenamedField("RenderSettings", "m_Ambient", "m_AmbientLight");
    RegisterRenamedField("RenderSettings", "m_AmbientSkyboxAmount", "m_AmbientIntensity");
    LightList::Create();
    if (RenderSettings_cpp::gHooks.createManagers != nullptr)
        RenderSettings_cpp::gHooks.createManagers();
    // Registered last, so the light list and the probe managers exist before a scene change can
    // trigger ApplyRenderSettings, which uses both.
    GetGlobalCallbacks().activeSceneChanged.Register(&RenderSettings::OnActiveSceneChanged);
}

void RenderSettings::PostInitializeClass()
{
    // Built-in textures need a device; the graphics start-up makes them
    // otherwise.
    if (IsGfxDeviceActive())
        InitializeBuiltinTextures();
}

void RenderSettings::CleanupClass()
{
    // Unregistered first: a scene change arriving after the next lines would walk a light list
    // that is gone.
    GetGlobalCallbacks().activeSceneChanged.Unregister(&RenderSettings::OnActiveSceneChanged);
    LightList::Destroy();
    if (RenderSettings_cpp::gHooks.destroyManagers != nullptr)
        RenderSettings_cpp::gHooks.destroyManagers();
}

void RenderSettings::Reset()
{
    Super::Reset();
    // CheckConsistency repeats these defaults as its fallbacks, so a value changed here has to be
    // changed there too. The skybox material, the sun, the generated reflection and the ambient
    // probe are left as they are.
    m_AmbientSkyColor = ColorRGBA(0.212f, 0.227f, 0.259f, 1.0f);
    m_AmbientEquatorColor = ColorRGBA(0.114f, 0.125f, 0.133f, 1.0f);
    m_AmbientGroundColor = ColorRGBA(0.047f, 0.043f, 0.035f, 1.0f);
    m_AmbientIntensity = 1.0f;
    m_AmbientMode = kAmbientSkybox;
    m_SubtractiveShadowColor = ColorRGBA(0.42f, 0.478f, 0.627f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
    m_Fog = false;
    m_FogMode = 3;
    m_FogColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_SpotCookie.instanceID = RenderSettings_cpp::FindSoftCookie();
    m_HaloTexture.instanceID = kInstanceIDNone;
    m_ReflectionIntensity = 1.0f;
    m_DefaultReflectionMode = 0;
    m_DefaultReflectionResolution = 128;
    m_ReflectionBounces = 1;
    m_CustomReflection.instanceID = kInstanceIDNone;
    m_IndirectSpecularColor = ColorRGBA(0, 0, 0, 1);
}

int ClosestReflectionResolution(int resolution)
{
    // Rounds to the nearest power of two. The shifts copy the highest set bit of r - 1 into all
    // lower bits, and adding one gives the smallest power of two not below r. For 90 that is 128,
    // and since 90 - 64 = 26 is less than 128 - 90 = 38, the result is 64; for 100 the distances
    // are 36 and 28, so it is 128.
    UInt32 r = static_cast<UInt32>(resolution);
    UInt32 n = r - 1;
    n |= n >> 1;
    n |= n >> 2;
    n |= n >> 4;
    n |= n >> 8;
    n |= n >> 16;
    n += 1;
    // The strict comparison sends a tie upwards: 96 is 32 away from both 64 and 128 and becomes
    // 128. A power of two stays as it is, its distance to n being 0.
    const UInt32 chosen = (r - n / 2) < (n - r) ? n / 2 : n;
    // Zero and negative input also end up at 16: 0 - 1 wraps to all ones, adding one wraps n back
    // to 0, and the clamp lifts that to the minimum.
    return std::clamp(static_cast<int>(chosen), 16, 2048);
}

void RenderSettings::CheckConsistency()
{
    // The clamps below let NaN through, and a colour, distance or intensity
    // that is not finite reaches every shader's fog and ambient: such a stored
    // number takes Reset's value (the ambient probe its zeroed start).
    const StoredValueSite site(*this);
    using StoredValueCheck::Finite;
    // Passes the colour as an array of four floats starting at r, which relies on r, g, b and a
    // lying next to each other in ColorRGBA. Each component is checked against the same component
    // of the fallback.
    const auto checkColor = [&site](const char* field, ColorRGBA& color, const ColorRGBA& fallback)
    { StoredValueCheck::CheckComponents(site, field, &color.r, 4, StoredValueContract::Finite(), &fallback.r); };
    checkColor("m_FogColor", m_FogColor, ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f));
    checkColor("m_AmbientSkyColor", m_AmbientSkyColor, ColorRGBA(0.212f, 0.227f, 0.259f, 1.0f));
    checkColor("m_AmbientEquatorColor", m_AmbientEquatorColor, ColorRGBA(0.114f, 0.125f, 0.133f, 1.0f));
    checkColor("m_AmbientGroundColor", m_AmbientGroundColor, ColorRGBA(0.047f, 0.043f, 0.035f, 1.0f));
    checkColor("m_SubtractiveShadowColor", m_SubtractiveShadowColor, ColorRGBA(0.42f, 0.478f, 0.627f, 1.0f));
    checkColor("m_IndirectSpecularColor", m_IndirectSpecularColor, ColorRGBA(0, 0, 0, 1));
    const float noProbe[SphericalHarmonicsL2::kFloatCount] = {};
    StoredValueCheck::CheckComponents(site, "m_AmbientProbe", m_AmbientProbe.sh, SphericalHarmonicsL2::kFloatCount,
                                      StoredValueContract::Finite(), noProbe);
    m_FogDensity = Finite(site, "m_FogDensity", m_FogDensity, 0.01f);
    m_LinearFogStart = Finite(site, "m_LinearFogStart", m_LinearFogStart, 0.0f);
    m_LinearFogEnd = Finite(site, "m_LinearFogEnd", m_LinearFogEnd, 300.0f);
    m_AmbientIntensity = Finite(site, "m_AmbientIntensity", m_AmbientIntensity, 1.0f);
    m_HaloStrength = Finite(site, "m_HaloStrength", m_HaloStrength, 0.5f);
    m_FlareStrength = Finite(site, "m_FlareStrength", m_FlareStrength, 1.0f);
    m_FlareFadeSpeed = Finite(site, "m_FlareFadeSpeed", m_FlareFadeSpeed, 3.0f);
    m_ReflectionIntensity = Finite(site, "m_ReflectionIntensity", m_ReflectionIntensity, 1.0f);
    // Has to follow the Finite calls, because clamping a NaN returns the NaN.
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
    m_DefaultReflectionResolution = ClosestReflectionResolution(m_DefaultReflectionResolution);
    // Keeps the linear range at least 0.01 wide and never reversed, as ApplyFog divides by its
    // width. A stored start of 50 with an end of 20 becomes 50 to 50.01: the end moves, the start
    // stays.
    if (m_LinearFogEnd < m_LinearFogStart + 0.01f)
        m_LinearFogEnd = m_LinearFogStart + 0.01f;
    m_ReflectionBounces = std::clamp<SInt32>(m_ReflectionBounces, 1, 5);
}

void RenderSettings::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Settings that are loaded but are not the registered manager must not overwrite the global
    // state. They take effect through OnActiveSceneChanged once they are the registered ones.
    if (mode == kDefaultAwakeFromLoad && GetManagerFromTable(kRenderSettings) == this)
        ApplyRenderSettings();
}

template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    // The manager bases store no fields.
    transfer.SetVersion(kSerializedVersion);
    transfer.Transfer(m_Fog, "m_Fog");
    // The bool takes a single byte, so padding is needed before the four-byte fields that follow.
    transfer.Align();
    transfer.Transfer(AsSerialized(m_FogColor), "m_FogColor");
    transfer.Transfer(m_FogMode, "m_FogMode");
    transfer.Transfer(m_FogDensity, "m_FogDensity");
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart");
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd");
    transfer.Transfer(AsSerialized(m_AmbientSkyColor), "m_AmbientSkyColor");
    transfer.Transfer(AsSerialized(m_AmbientEquatorColor), "m_AmbientEquatorColor");
    transfer.Transfer(AsSerialized(m_AmbientGroundColor), "m_AmbientGroundColor");
    transfer.Transfer(m_AmbientIntensity, "m_AmbientIntensity");
    transfer.Transfer(m_AmbientMode, "m_AmbientMode");
    transfer.Align();
    transfer.Transfer(AsSerialized(m_SubtractiveShadowColor), "m_SubtractiveShadowColor");
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial");
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_FlareFadeSpeed, "m_FlareFadeSpeed");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
    transfer.Transfer(m_DefaultReflectionMode, "m_DefaultReflectionMode");
    transfer.Transfer(m_DefaultReflectionResolution, "m_DefaultReflectionResolution");
    transfer.Transfer(m_ReflectionBounces, "m_ReflectionBounces");
    transfer.Transfer(m_ReflectionIntensity, "m_ReflectionIntensity");
    transfer.Transfer(m_CustomReflection, "m_CustomReflection");
    RenderSettings_cpp::StoredProbe probe{m_AmbientProbe};
    transfer.Transfer(probe, "m_AmbientProbe");
    transfer.Transfer(m_GeneratedSkyboxReflection, "m_GeneratedSkyboxReflection");
    transfer.Transfer(m_Sun, "m_Sun");
    transfer.Transfer(AsSerialized(m_IndirectSpecularColor), "m_IndirectSpecularColor");
    // Upgrades data written by earlier versions, and only when reading through a type tree, where
    // fields can be looked up by name. The steps run from oldest to newest and build on each
    // other, so version 1 data passes through all of them; keep the order and add new steps at the
    // end.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(1))
        {
            // Version 1 had a single ambient colour. It is read into the sky colour and copied to
            // the other two, and the mode becomes flat to give the same even light.
            transfer.Transfer(AsSerialized(m_AmbientSkyColor), "m_AmbientLight");
            m_AmbientEquatorColor = m_AmbientSkyColor;
            m_AmbientGroundColor = m_AmbientSkyColor;
            m_AmbientMode = kAmbientFlat;
        }
        // Flat mode takes its colour from the sky field, while this older data kept it in the
        // equator field. For version 1 data both are already equal and nothing changes.
        if (transfer.IsStoredVersionAtMost(4) && m_AmbientMode == kAmbientFlat)
            m_AmbientSkyColor = m_AmbientEquatorColor;
        if (transfer.IsStoredVersionAtMost(5))
        {
            // The gamma form is what UpdateFinalAmbientProbe expects, as it applies
            // GammaToLinearSpace to the intensity. This must come before the next step, which
            // multiplies the colours by the converted value.
            if (m_AmbientMode != kAmbientTrilight && GetActiveColorSpace() == 1)
                m_AmbientIntensity = LinearToGammaSpace(m_AmbientIntensity);
            m_ReflectionIntensity = LinearToGammaSpace(m_ReflectionIntensity);
        }
        if (transfer.IsStoredVersionAtMost(6))
        {
            // UpdateFinalAmbientProbe applies the intensity only to the skybox probe, so for older
            // data it is multiplied into the colours here. A version 6 sky channel of 0.4 with
            // intensity 2 becomes 0.8.
            m_AmbientSkyColor = m_AmbientSkyColor * m_AmbientIntensity;
            m_AmbientEquatorColor = m_AmbientEquatorColor * m_AmbientIntensity;
            m_AmbientGroundColor = m_AmbientGroundColor * m_AmbientIntensity;
        }
        // Same colour under its former name.
        if (transfer.IsStoredVersionAtMost(7))
            transfer.Transfer(AsSerialized(m_SubtractiveShadowColor), "m_MixedShadowColor");
    }
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

RenderSettings* GetRenderSettings()
{
    // Null when no manager is registered or when it is of another type, so callers have to test
    // the result.
    return dynamic_cast<RenderSettings*>(GetManagerFromTable(kRenderSettings));
}

// --- Applying --------------------------------------------------------------

void RenderSettings::ApplyRenderSettings()
{
    using namespace RenderSettings_cpp;
    // Gives the per-light shader properties neutral values, such as a black light colour and white
    // cookie and shadow textures, so that a shader reading them before a light has set them does
    // not pick up leftovers. Skipped when there is no global property sheet.
    if (ShaderPropertySheet* sheet = ShaderPassContext::GetGlobal().properties)
    {
        SetGlobalTexture("_LightTextureB0", GetAttenuationTexture());
        SetGlobalTexture("_LightTexture0", GetWhiteTexture());
        SetGlobalTexture("_ShadowMapTexture", GetWhiteTexture());
        sheet->SetFloat(FastPropertyName("_LightAsQuad"), 0.0f);
        sheet->SetVector(FastPropertyName("_LightPos"), Vector4f(0, 0, 0, 1));
        sheet->SetVector(FastPropertyName("_LightDir"), Vector4f(0, 0, 1, 0));
        sheet->SetVector(FastPropertyName("_LightColor"), Vector4f(0, 0, 0, 0));
        sheet->SetVector(FastPropertyName("dazaz_Lightmap_HDR"), Vector4f(0, 0, 0, 0));
        sheet->SetVector(FastPropertyName("dazaz_DynamicLightmap_HDR"), Vector4f(0, 0, 0, 0));
    }
    // Covers a cookie that was never set as well as one whose texture no longer resolves. The
    // replacement is written to the stored field, so a later save keeps it.
    if (Resolve<Texture2D>(m_SpotCookie.instanceID) == nullptr)
    {
        Object* soft = GetBuiltinResourceManager().GetResource(TypeOf<Texture2D>(), "Soft.psd");
        m_SpotCookie.instanceID = soft != nullptr ? soft->GetInstanceID() : kInstanceIDNone;
    }
    UpdateFinalAmbientProbe();
    ApplyFog();
    ApplyHaloTexture();
    UpdateAllLightHalosAndFlares(0);
    ApplyDefaultReflection();
    UpdateIndirectSpecularColor();
}

void RenderSettings::OnActiveSceneChanged(DazazScene*, DazazScene*)
{
    // Both scene arguments are ignored: the settings to apply are whichever are registered in the
    // manager table at this point.
    if (RenderSettings* settings = GetRenderSettings())
        settings->ApplyRenderSettings();
}

void RenderSettings::ApplyDefaultReflection()
{
    if (RenderSettings_cpp::gHooks.setDefaultReflection == nullptr)
        return;
    // Mode 0 picks the reflection generated from the skybox; any other value picks the custom one.
    // The id may be none, which is passed on as it is.
    const InstanceID cubemap =
        m_DefaultReflectionMode == 0 ? m_GeneratedSkyboxReflection.instanceID : m_CustomReflection.instanceID;
    RenderSettings_cpp::gHooks.setDefaultReflection(cubemap, m_ReflectionIntensity);
}

void RenderSettings::UpdateFinalAmbientProbe()
{
    using namespace RenderSettings_cpp;
    const bool hasSkybox = Resolve<Material>(m_SkyboxMaterial.instanceID) != nullptr;
    // The Add calls below accumulate, so without this each update would add to the previous
    // result.
    m_FinalAmbientProbe.SetZero();
    if (m_AmbientMode == kAmbientSkybox && hasSkybox)
    {
        // The intensity is stored as a gamma value, hence the conversion before it is used as a
        // weight on linear data.
        m_FinalAmbientProbe.AddWeighted(m_AmbientProbe, GammaToLinearSpace(m_AmbientIntensity));
        return;
    }
    if (m_AmbientMode == kAmbientCustom)
    {
        // A custom probe is used exactly as supplied, without intensity.
        m_FinalAmbientProbe = m_AmbientProbe;
        return;
    }
    const ColorRGBA sky = ToLinearRGB(m_AmbientSkyColor);
    ColorRGBA equator = ToLinearRGB(m_AmbientEquatorColor);
    ColorRGBA ground = ToLinearRGB(m_AmbientGroundColor);
    // Skybox mode gets here only when the skybox material does not resolve; it then falls back to
    // flat light in the sky colour.
    if (m_AmbientMode == kAmbientFlat || m_AmbientMode == kAmbientSkybox)
        equator = ground = sky;
    // The equator colour is the even base, and the sky and ground are added as differences from
    // above and below. In flat mode both differences are zero, which leaves just the base. A
    // difference may be negative, for example when the ground is darker than the equator.
    m_FinalAmbientProbe.AddAmbient(equator);
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0, 1, 0), sky - equator);
    m_FinalAmbientProbe.AddDirectionalLight(Vector3f(0, -1, 0), ground - equator);
}

void RenderSettings::ApplyFog()
{
    using namespace RenderSettings_cpp;
    // Folds "fog off" into mode 0, so the rest of the method tests a single number.
    const int m = m_Fog ? m_FogMode : 0;
    if (m != 0)
    {
        const float start = m_LinearFogStart, end = m_LinearFogEnd, d = m_FogDensity;
        float inv = 0.0f;
        if (m == 1)
        {
            const float k = end - start;
            // Still needed although CheckConsistency widens the range: SetLinearFogStart and
            // SetLinearFogEnd store their value without that check, so start and end can be equal
            // here.
            inv = std::fabs(k) > 0.0001f ? 1.0f / k : 0.0f;
        }
        SetBuiltinVector("dazaz_FogStart", Vector4f(start, start, start, start));
        SetBuiltinVector("dazaz_FogEnd", Vector4f(end, end, end, end));
        SetBuiltinVector("dazaz_FogDensity", Vector4f(d, d, d, d));
        // z and w let a shader compute linear fog as distance * z + w, with no division. With
        // start 0 and end 300 they are -1/300 and 1, giving 1 at the start, 0.5 at 150 and 0 at
        // 300. In the other modes both are 0.
        SetBuiltinVector("dazaz_FogParams",
                         Vector4f(d * 1.2011224f, d * 1.4426950f, m == 1 ? -inv : 0.0f, m == 1 ? end * inv : 0.0f));
    }
    else
    {
        SetBuiltinVector("dazaz_FogStart", Vector4f(10000, 10000, 10000, 10000));
        SetBuiltinVector("dazaz_FogEnd", Vector4f(20000, 20000, 20000, 20000));
        SetBuiltinVector("dazaz_FogDensity", Vector4f(0, 0, 0, 0));
        SetBuiltinVector("dazaz_FogParams", Vector4f(0, 0, 0, 0));
    }
    SetBuiltinColor("dazaz_FogColor", InActiveSpace(m_FogColor));
    ShaderKeywordSet& keywords = ShaderPassContext::GetGlobal().keywords;
    static const char* const kFogKeywords[3] = {"FOG_LINEAR", "FOG_EXP", "FOG_EXP2"};
    // All three are cleared first, so at most one fog keyword is on afterwards, whatever the mode
    // was before.
    for (const char* name : kFogKeywords)
        keywords.Disable(GetShaderKeywordIndex(name));
    // Mode 1 is FOG_LINEAR, 2 is FOG_EXP and 3 is FOG_EXP2. The range test also guards the array
    // index: mode 0 or an unknown mode leaves all three off.
    if (m >= 1 && m <= 3)
        keywords.Enable(GetShaderKeywordIndex(kFogKeywords[m - 1]));
}

void RenderSettings::ApplyHaloTexture()
{
    using namespace RenderSettings_cpp;
    const Texture* halo = Resolve<Texture2D>(m_HaloTexture.instanceID);
    SetGlobalTexture("_HaloFalloff", halo != nullptr ? halo : GetHaloTexture());
}

void RenderSettings::UpdateIndirectSpecularColor()
{
    using namespace RenderSettings_cpp;
    // Without a skybox there is nothing to reflect, so the colour goes to black whatever the
    // ambient probe holds.
    if (Resolve<Material>(m_SkyboxMaterial.instanceID) == nullptr)
    {
        m_IndirectSpecularColor = ColorRGBA(0, 0, 0, 1);
        return;
    }
    const float i = m_ReflectionIntensity;
    // Takes the first of the nine coefficients of each channel, the constant term, as the average
    // colour. It comes from m_AmbientProbe, not the final probe, so ambient mode and ambient
    // intensity have no effect on it.
    float rgb[3] = {m_AmbientProbe.sh[0] * i, m_AmbientProbe.sh[9] * i, m_AmbientProbe.sh[18] * i};
    // SetupAmbient uploads this colour without InActiveSpace, so it must already be in the active
    // space here. With a coefficient of 0.5 and intensity 0.5 the product is 0.25, which becomes
    // about 0.54 in gamma space.
    if (GetActiveColorSpace() == 0)
        for (float& channel : rgb)
            channel = LinearToGammaSpace(channel);
    // Alpha carries the reflection intensity itself, not an opacity.
    m_IndirectSpecularColor = ColorRGBA(rgb[0], rgb[1], rgb[2], i);
}

void RenderSettings::UpdateAllLightHalosAndFlares(int mode)
{
    // Mode 0 refreshes halos and flares, 1 only halos, 2 only flares; other values do nothing. The
    // setters use 1 and 2 to avoid rebuilding the part that did not change.
    if (mode < 0 || mode > 2)
        return;
    for (Light* light : LightList::GetAll())
    {
        if (mode != 2)
            light->SetupHalo();
        if (mode != 1)
            light->SetupFlare();
    }
}

ColorRGBA RenderSettings::GetLightModelAmbient() const
{
    // The conversion comes before the halving, and since it is not linear the order matters: in
    // linear space a channel of 0.5 turns into about 0.214 and then 0.107.
    return RenderSettings_cpp::InActiveSpace(m_AmbientSkyColor) * 0.5f;
}

void RenderSettings::SetupAmbient() const
{
    using namespace RenderSettings_cpp;
    // Nothing else here uploads these colours: the ambient setters and ApplyRenderSettings change
    // only fields and probes, so a new colour reaches the shaders at the next call of this method.
    // Call it after UpdateIndirectSpecularColor, whose result it sends as stored.
    SetBuiltinColor("glstate_lightmodel_ambient", GetLightModelAmbient());
    SetBuiltinColor("dazaz_AmbientSky", InActiveSpace(m_AmbientSkyColor));
    SetBuiltinColor("dazaz_AmbientEquator", InActiveSpace(m_AmbientEquatorColor));
    SetBuiltinColor("dazaz_AmbientGround", InActiveSpace(m_AmbientGroundColor));
    SetBuiltinColor("dazaz_IndirectSpecColor", m_IndirectSpecularColor);
    SetBuiltinColor("dazaz_ShadowColor", InActiveSpace(m_SubtractiveShadowColor));
}

Light* RenderSettings::GetSun() const
{
    // An assigned sun wins even if another light is brighter. The search runs on each call when
    // none is assigned or the assigned one does not resolve, so the answer can change as lights
    // change.
    if (Light* sun = RenderSettings_cpp::Resolve<Light>(m_Sun.instanceID))
        return sun;
    return FindBrightestDirectionalLight(false);
}

float ComputeExpSquaredFogFactor(float density, float distance)
{
    // Returns how much fog covers the point: 0 at distance 0, rising towards 1. Density 0.01 at
    // distance 100 gives x = 1 and about 0.63.
    const float x = density * distance;
    return 1.0f - std::exp(-(x * x));
}

// --- Setters ---------------------------------------------------------------

#define RENDER_SETTINGS_SETTER(NAME, TYPE, FIELD, THEN)                                                                \
    void RenderSettings::NAME(TYPE value)                                                                              \
    {                                                                                                                  \
        FIELD = value;                                                                                                 \
        THEN;                                                                                                          \
    }
// These store the value even if it is unchanged and then run the last argument. Only the bounce
// and resolution setters go through CheckConsistency, so SetReflectionBounces(9) leaves 5, while a
// fog density above 1 is kept as given. A (void)0 marks a field that is read when needed: the
// shadow colour by SetupAmbient, the sun by GetSun.
RENDER_SETTINGS_SETTER(SetUseFog, bool, m_Fog, ApplyFog())
RENDER_SETTINGS_SETTER(SetFogMode, int, m_FogMode, ApplyFog())
RENDER_SETTINGS_SETTER(SetFogColor, const ColorRGBA&, m_FogColor, ApplyFog())
RENDER_SETTINGS_SETTER(SetFogDensity, float, m_FogDensity, ApplyFog())
RENDER_SETTINGS_SETTER(SetLinearFogStart, float, m_LinearFogStart, ApplyFog())
RENDER_SETTINGS_SETTER(SetLinearFogEnd, float, m_LinearFogEnd, ApplyFog())
RENDER_SETTINGS_SETTER(SetAmbientSkyColor, const ColorRGBA&, m_AmbientSkyColor, UpdateFinalAmbientProbe())
RENDER_SETTINGS_SETTER(SetAmbientEquatorColor, const ColorRGBA&, m_AmbientEquatorColor, UpdateFinalAmbientProbe())
RENDER_SETTINGS_SETTER(SetAmbientGroundColor, const ColorRGBA&, m_AmbientGroundColor, UpdateFinalAmbientProbe())
RENDER_SETTINGS_SETTER(SetAmbientMode, int, m_AmbientMode, UpdateFinalAmbientProbe())
RENDER_SETTINGS_SETTER(SetAmbientIntensity, float, m_AmbientIntensity, UpdateFinalAmbientProbe())
RENDER_SETTINGS_SETTER(SetSubtractiveShadowColor, const ColorRGBA&, m_SubtractiveShadowColor, (void)0)
RENDER_SETTINGS_SETTER(SetReflectionBounces, int, m_ReflectionBounces, CheckConsistency())
RENDER_SETTINGS_SETTER(SetDefaultReflectionMode, int, m_DefaultReflectionMode, ApplyDefaultReflection())
RENDER_SETTINGS_SETTER(SetDefaultReflectionResolution, int, m_DefaultReflectionResolution, CheckConsistency())
RENDER_SETTINGS_SETTER(SetCustomReflection, InstanceID, m_CustomReflection.instanceID, ApplyDefaultReflection())
RENDER_SETTINGS_SETTER(SetHaloStrength, float, m_HaloStrength, UpdateAllLightHalosAndFlares(1))
RENDER_SETTINGS_SETTER(SetFlareStrength, float, m_FlareStrength, UpdateAllLightHalosAndFlares(2))
RENDER_SETTINGS_SETTER(SetFlareFadeSpeed, float, m_FlareFadeSpeed, UpdateAllLightHalosAndFlares(2))
RENDER_SETTINGS_SETTER(SetSun, InstanceID, m_Sun.instanceID, (void)0)
#undef RENDER_SETTINGS_SETTER

void RenderSettings::SetReflectionIntensity(float intensity)
{
    // Skips the update for an identical value. Otherwise both users of the intensity have to be
    // refreshed: the default reflection and the specular colour.
    if (intensity == m_ReflectionIntensity)
        return;
    m_ReflectionIntensity = intensity;
    ApplyDefaultReflection();
    UpdateIndirectSpecularColor();
}

void RenderSettings::SetAmbientProbe(const SphericalHarmonicsL2& probe)
{
    bool same = true;
    // Stops at the first coefficient that differs by more than 0.00001. A NaN fails the comparison
    // and so counts as a change.
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount && same; ++i)
        same = std::fabs(probe.sh[i] - m_AmbientProbe.sh[i]) <= 0.00001f;
    if (same)
        return;
    m_AmbientProbe = probe;
    UpdateIndirectSpecularColor();
    UpdateFinalAmbientProbe();
}

void RenderSettings::SetSkyboxMaterial(InstanceID material)
{
    using namespace RenderSettings_cpp;
    m_SkyboxMaterial.instanceID = material;
    // Custom reflection (mode 1) does not depend on the skybox and is left alone. In the other
    // modes a cubemap generated from the removed skybox must not go on being reflected, so it is
    // dropped and the reflection sent again.
    if (Resolve<Material>(material) == nullptr && m_DefaultReflectionMode != 1)
    {
        if (Resolve<Cubemap>(m_GeneratedSkyboxReflection.instanceID) != nullptr)
            m_GeneratedSkyboxReflection.instanceID = kInstanceIDNone;
        ApplyDefaultReflection();
    }
    // Needed when a material is set as well as when it is removed, since the colour depends on
    // whether a skybox resolves. The ambient probes are not touched here; UpdateEnvironment
    // refreshes those.
    UpdateIndirectSpecularColor();
}

void RenderSettings::UpdateEnvironment()
{
    using namespace RenderSettings_cpp;
    if (m_AmbientMode == kAmbientSkybox && Resolve<Material>(m_SkyboxMaterial.instanceID) != nullptr &&
        gHooks.renderSkyboxAmbientProbe != nullptr)
    {
        SphericalHarmonicsL2 probe;
        probe.SetZero();
        // The probe is used only if the hook reports success. On failure, or with no hook, the
        // final probe is rebuilt below from the m_AmbientProbe already held.
        if (gHooks.renderSkyboxAmbientProbe(m_SkyboxMaterial.instanceID, probe))
        {
            // Updates the specular colour and the final probe itself when the new probe differs,
            // so the call below is not needed on this path.
            SetAmbientProbe(probe);
            return;
        }
    }
    UpdateFinalAmbientProbe();
}
