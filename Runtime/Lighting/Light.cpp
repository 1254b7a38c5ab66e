#include "Runtime/Lighting/Light.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Lighting/HaloFlareManagers.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/GenericPropertyBinding.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/StoredBitField.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(Light, 108, kClassSealed);

namespace Light_cpp
{
// The list head: next is the oldest light, prev the newest.
LightListNode* gLightList = nullptr;

void RefreshAllLights()
{
    for (Light* light : LightList::GetAll())
        light->Precalc();
}

bool IsLinear()
{
    return GetActiveColorSpace() == 1;
}

ColorRGBA HaloFlareColor(const SharedLightData& data)
{
    ColorRGBA c = data.m_FinalColor;
    if (IsLinear())
    {
        c.r = LinearToGammaSpace(c.r);
        c.g = LinearToGammaSpace(c.g);
        c.b = LinearToGammaSpace(c.b);
    }
    return c;
}

UInt8 ToByte(float value)
{
    return static_cast<UInt8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

template <class T> T* Resolve(InstanceID id)
{
    return id == kInstanceIDNone ? nullptr : dynamic_cast<T*>(PPtr<Object>::Dereference(id));
}

// "m_BakingOutput": a LightBakingOutput of three ints.
struct BakingOutput
{
    SInt32& probe;
    SInt32& channel;
    SInt32& mask;
    static const char* GetTypeString() { return "LightBakingOutput"; }
    template <class T> void Transfer(T& t)
    {
        t.Transfer(probe, "probeOcclusionLightIndex");
        t.Transfer(channel, "occlusionMaskChannel");
        t.Transfer(mask, "lightmappingMask");
    }
};
} // namespace Light_cpp

template <class TransferFunction> void ShadowSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Type, "m_Type");
    transfer.Transfer(m_Resolution, "m_Resolution");
    transfer.Transfer(m_CustomResolution, "m_CustomResolution");
    transfer.Transfer(m_Strength, "m_Strength");
    transfer.Transfer(m_Bias, "m_Bias");
    transfer.Transfer(m_NormalBias, "m_NormalBias");
    transfer.Transfer(m_NearPlane, "m_NearPlane");
}

// --- SharedLightData -------------------------------------------------------

SharedLightData::SharedLightData(MemoryLabel label) : m_Label(label)
{
    Reset();
}

SharedLightData::SharedLightData(const SharedLightData& other)
    : ThreadSharedObject(), m_Label(other.m_Label), m_OwnerID(other.m_OwnerID), m_Color(other.m_Color),
      m_CullingMask(other.m_CullingMask), m_Type(other.m_Type), m_Intensity(other.m_Intensity), m_Range(other.m_Range),
      m_AreaSize(other.m_AreaSize), m_SpotAngle(other.m_SpotAngle), m_CookieSize(other.m_CookieSize),
      m_CotanHalfSpotAngle(other.m_CotanHalfSpotAngle), m_InvCosHalfSpotAngle(other.m_InvCosHalfSpotAngle),
      m_RenderMode(other.m_RenderMode), probeOcclusionLightIndex(other.probeOcclusionLightIndex),
      occlusionMaskChannel(other.occlusionMaskChannel), lightmappingMask(other.lightmappingMask),
      m_Lightmapping(other.m_Lightmapping), m_HasCookie(other.m_HasCookie), m_DrawHalo(other.m_DrawHalo),
      m_Cookie(other.m_Cookie), m_CookieBinding(other.m_CookieBinding), m_ColorTemperature(other.m_ColorTemperature),
      m_UseColorTemperature(other.m_UseColorTemperature), m_Shadows(other.m_Shadows),
      m_ShadingData(other.m_ShadingData), m_FinalColor(other.m_FinalColor), m_AreaRange(other.m_AreaRange),
      m_LocalToWorld(other.m_LocalToWorld), m_WorldToLocal(other.m_WorldToLocal),
      m_BounceIntensity(other.m_BounceIntensity)
{
    for (int e = 0; e < kLightEventCount; ++e)
    {
        m_CommandBuffers[e] = other.m_CommandBuffers[e];
        m_ShadowPassMasks[e] = other.m_ShadowPassMasks[e];
        for (ThreadSharedObject* buffer : m_CommandBuffers[e])
            buffer->Retain();
    }
}

SharedLightData::~SharedLightData()
{
    ClearCommandBuffers();
}

void SharedLightData::Reset()
{
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBA(1, 1, 1, 1);
    m_Type = kLightPoint;
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_AreaSize = Vector2f(1, 1);
    m_SpotAngle = 30.0f;
    m_CookieSize = 10.0f;
    m_CotanHalfSpotAngle = 3.7320507f;
    m_InvCosHalfSpotAngle = 1.0352762f;
    m_RenderMode = 0;
    m_Lightmapping = 4;
    m_HasCookie = false;
    m_DrawHalo = false;
    m_CullingMask = 0xFFFFFFFFu;
    m_ColorTemperature = 6570.0f;
    m_UseColorTemperature = false;
    m_FinalColor = ColorRGBA(1, 1, 1, 1);
    m_AreaRange = 7.0533681f;
    m_CookieBinding.textureID = 0;
    m_BounceIntensity = 1.0f;
}

Texture* SharedLightData::ResolveCookie() const
{
    return Light_cpp::Resolve<Texture>(m_Cookie.instanceID);
}

void SharedLightData::CheckConsistency()
{
    if (Texture* cookie = ResolveCookie())
    {
        const bool isCube = cookie->GetTypeRecord() == TypeOf<Cubemap>();
        if (m_Type == kLightPoint ? !isCube : isCube)
            m_Cookie.instanceID = kInstanceIDNone;
        else if (m_Type == kLightSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            ErrorString("Spotlight cookies must be square (width and height must be equal)", m_OwnerID);
            m_Cookie.instanceID = kInstanceIDNone;
        }
    }
    m_Type = std::clamp<SInt32>(m_Type, 0, 3);
    if (m_Lightmapping != 1 && m_Lightmapping != 2 && m_Lightmapping != 4)
        m_Lightmapping = 4;
    if (m_Type == kLightArea)
        m_Lightmapping = 2;
    m_Range = std::max(m_Range, 0.0f);
    m_Intensity = std::max(m_Intensity, 0.0f);
    m_AreaSize.x = std::max(m_AreaSize.x, 0.0f);
    m_AreaSize.y = std::max(m_AreaSize.y, 0.0f);
    m_SpotAngle = std::clamp(m_SpotAngle, 1.0f, 179.0f);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::min(std::max(m_Shadows.m_Bias, 0.0f), 10.0f);
    m_Shadows.m_NormalBias = std::min(std::max(m_Shadows.m_NormalBias, 0.0f), 3.0f);
    m_Shadows.m_NearPlane = std::min(std::max(m_Shadows.m_NearPlane, std::min(m_Range * 0.01f, 0.1f)), 10.0f);
    m_Shadows.m_Strength = std::min(std::max(m_Shadows.m_Strength, 0.0f), 1.0f);
    m_BounceIntensity = std::max(m_BounceIntensity, 0.0f);
}

void SharedLightData::Precalc()
{
    const GraphicsSettings* settings = GetGraphicsSettings();
    const ColorRGBA& c = m_Color;
    const float i = m_Intensity;
    if (settings != nullptr && settings->m_LightsUseLinearIntensity)
    {
        const ColorRGBA tint =
            m_UseColorTemperature ? CorrelatedColorTemperatureToRGB(m_ColorTemperature) : ColorRGBA(1, 1, 1, 1);
        m_FinalColor = ColorRGBA(tint.r * GammaToLinearSpace(c.r) * i, tint.g * GammaToLinearSpace(c.g) * i,
                                 tint.b * GammaToLinearSpace(c.b) * i, tint.a * c.a * i);
    }
    else
        m_FinalColor =
            ColorRGBA(GammaToLinearSpace(i * c.r), GammaToLinearSpace(i * c.g), GammaToLinearSpace(i * c.b), i * c.a);
    const float halfAngle = m_SpotAngle * 0.5f * 3.14159265f / 180.0f;
    m_CotanHalfSpotAngle = std::cos(halfAngle) / std::sin(halfAngle);
    m_InvCosHalfSpotAngle = 1.0f / std::cos(halfAngle);
    m_AreaRange = std::sqrt(i / 0.005f - 1.0f) * std::max(m_AreaSize.x, m_AreaSize.y) * 0.5f;
    FillShadingData();
}

void SharedLightData::SetTransform(const Transform& transform)
{
    m_LocalToWorld = transform.GetLocalToWorldMatrix();
    m_WorldToLocal = transform.GetWorldToLocalMatrix();
}

void SharedLightData::SetCookie(Texture* texture)
{
    m_Cookie.instanceID = texture != nullptr ? texture->GetInstanceID() : kInstanceIDNone;
    RefreshCookieBinding();
}

void SharedLightData::RefreshCookieBinding()
{
    if (const Texture* cookie = ResolveCookie())
        FillTextureBindingInfo(m_CookieBinding, cookie, true);
    else
        m_CookieBinding.textureID = 0;
}

void SharedLightData::ClearCommandBuffers()
{
    for (int e = 0; e < kLightEventCount; ++e)
    {
        for (ThreadSharedObject* buffer : m_CommandBuffers[e])
            ThreadSharedObject::Release(buffer, kMemRenderer);
        m_CommandBuffers[e].clear();
        m_ShadowPassMasks[e].clear();
    }
}

int SharedLightData::GetLightmappingMask() const
{
    if (m_Type == kLightArea)
        return 0x20002;
    return lightmappingMask == 0 ? 0x10001 : lightmappingMask;
}

int SharedLightData::GetLightBakeType() const
{
    const int mask = GetLightmappingMask();
    if (m_Type == kLightArea || ((mask & 2) != 0 && (mask & 1) == 0))
        return 2;
    if ((mask & 1) != 0)
        return 0;
    return (mask & 4) != 0 ? 1 : 0;
}

void SharedLightData::SetBakingOutput(bool lightmapped)
{
    probeOcclusionLightIndex = -1;
    occlusionMaskChannel = -1;
    lightmappingMask = lightmapped ? 0x20002 : 0;
}

void FillTextureBindingInfo(LightCookieBinding& binding, const Texture* texture, bool useStoredGpuValues)
{
    binding.textureID = static_cast<SInt32>(texture->GetTextureID().m_ID);
    binding.dimension = texture->GetDimension();
    binding.renderTargetValue = texture->GetRenderTargetValue();
    const Vector2f texel = texture->GetTexelSize();
    binding.texelSize[0] = texel.x;
    binding.texelSize[1] = texel.y;
    binding.size[0] = static_cast<float>(useStoredGpuValues ? texture->GetGpuWidth() : texture->GetDataWidth());
    binding.size[1] = static_cast<float>(useStoredGpuValues ? texture->GetGpuHeight() : texture->GetDataHeight());
    const int space = GetActiveColorSpace();
    const TextureDecodeValues decode =
        GetTextureDecodeValues(texture->GetUsageMode(), space == 1 ? texture->GetStoredColorSpace() : 0);
    binding.decode[0] = decode.x;
    binding.decode[1] = decode.y;
    binding.decode[2] = decode.z;
    binding.decode[3] = decode.w;
}

// --- Light -----------------------------------------------------------------

Light::Light(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_SharedData(NewWithLabel<SharedLightData>(label, label))
{
}

Light::~Light()
{
    if (m_SharedData != nullptr)
        ThreadSharedObject::Release(m_SharedData, m_SharedData->m_Label);
}

void Light::InitializeClass()
{
    RegisterMessageHandler<&Light::OnTransformChanged>(kOnTransformChanged);
    RegisterRenamedField("Light", "m_IndirectIntensity", "m_BounceIntensity");
    RegisterRenamedField("Light", "m_Color", "m_ColorFilter");
    GraphicsSettings::SetRefreshAllLightsFunction(&Light_cpp::RefreshAllLights);
    GetCameraRenderSeams().renderHalos = &RenderCameraHalos;
    RegisterAnimationBindings();
}

namespace
{
GenericPropertyBinding* gLightBinding = nullptr;
} // namespace

void Light::RegisterAnimationBindings()
{
    IAnimation* animation = GetAnimationModule();
    if (animation == nullptr || gLightBinding != nullptr)
        return;
    gLightBinding = RequireAllocation(NewWithLabel<GenericPropertyBinding>(kMemAnimation), "the light's binding");
    typedef const AnimationBoundCurve& Bound;
    // The animation system binds this binding's curves to lights only.
    GenericPropertyBinding& b = *gLightBinding;
    const AnimationValueKind* f = &kAnimationFloatValue;
#define LIGHT_COLOR_CHANNEL(path, channel)                                                                             \
    b.Register(                                                                                                        \
        path, f, [](Object* t, Bound) { return static_cast<Light*>(t)->m_SharedData->m_Color.channel; },               \
        [](Object* t, Bound, float v)                                                                                  \
        {                                                                                                              \
            Light* l = static_cast<Light*>(t);                                                                         \
            l->UnshareLightData();                                                                                     \
            l->m_SharedData->m_Color.channel = v;                                                                      \
            l->Precalc();                                                                                              \
        })
    LIGHT_COLOR_CHANNEL("m_Color.r", r);
    LIGHT_COLOR_CHANNEL("m_Color.g", g);
    LIGHT_COLOR_CHANNEL("m_Color.b", b);
    LIGHT_COLOR_CHANNEL("m_Color.a", a);
#undef LIGHT_COLOR_CHANNEL
    b.Register(
        "m_CookieSize", f, [](Object* t, Bound) { return static_cast<Light*>(t)->m_SharedData->m_CookieSize; },
        [](Object* t, Bound, float v)
        {
            Light* l = static_cast<Light*>(t);
            l->UnshareLightData();
            l->m_SharedData->m_CookieSize = v;
            l->CheckConsistency();
            l->Precalc();
        });
    b.Register(
        "m_DrawHalo", &kAnimationBoolValue,
        [](Object* t, Bound) { return static_cast<Light*>(t)->m_SharedData->m_DrawHalo ? 1.0f : 0.0f; },
        [](Object* t, Bound, float v)
        {
            Light* l = static_cast<Light*>(t);
            l->UnshareLightData();
            l->m_SharedData->m_DrawHalo = v < -0.001f || v > 0.001f;
            l->SetupHalo();
        });
    b.Register(
        "m_Intensity", f, [](Object* t, Bound) { return static_cast<Light*>(t)->m_SharedData->m_Intensity; },
        [](Object* t, Bound, float v)
        {
            Light* l = static_cast<Light*>(t);
            l->UnshareLightData();
            l->m_SharedData->m_Intensity = v < 0.0f ? 0.0f : v;
            l->Precalc();
        });
    b.Register(
        "m_Range", f,
        [](Object* t, Bound)
        {
            const SharedLightData& d = *static_cast<Light*>(t)->m_SharedData;
            return d.m_Type == kLightArea ? d.m_AreaRange : d.m_Range;
        },
        [](Object* t, Bound, float v)
        {
            Light* l = static_cast<Light*>(t);
            l->UnshareLightData();
            l->m_SharedData->m_Range = v <= 0.0f ? 0.0f : v;
            l->Precalc();
        });
#define LIGHT_SHADOW_FIELD(path, field)                                                                                \
    b.Register(                                                                                                        \
        path, f, [](Object* t, Bound) { return static_cast<Light*>(t)->m_SharedData->m_Shadows.field; },               \
        [](Object* t, Bound, float v)                                                                                  \
        {                                                                                                              \
            Light* l = static_cast<Light*>(t);                                                                         \
            l->UnshareLightData();                                                                                     \
            l->m_SharedData->m_Shadows.field = v;                                                                      \
        })
    LIGHT_SHADOW_FIELD("m_Shadows.m_Strength", m_Strength);
    LIGHT_SHADOW_FIELD("m_Shadows.m_Bias", m_Bias);
    LIGHT_SHADOW_FIELD("m_Shadows.m_NormalBias", m_NormalBias);
    LIGHT_SHADOW_FIELD("m_Shadows.m_NearPlane", m_NearPlane);
#undef LIGHT_SHADOW_FIELD
    b.Register(
        "m_SpotAngle", f, [](Object* t, Bound) { return static_cast<Light*>(t)->m_SharedData->m_SpotAngle; },
        [](Object* t, Bound, float v)
        {
            Light* l = static_cast<Light*>(t);
            l->UnshareLightData();
            l->m_SharedData->m_SpotAngle = v;
            l->CheckConsistency();
            l->Precalc();
        });
    b.Register(
        "m_ColorTemperature", f,
        [](Object* t, Bound) { return static_cast<Light*>(t)->m_SharedData->m_ColorTemperature; },
        [](Object* t, Bound, float v)
        {
            Light* l = static_cast<Light*>(t);
            l->UnshareLightData();
            l->m_SharedData->m_ColorTemperature = v;
        });
    animation->RegisterAnimationBinding(Light::GetClassTypeRecord(), kCustomBindingType, gLightBinding);
}

void Light::CleanupAnimationBindings()
{
    if (gLightBinding == nullptr)
        return;
    if (IAnimation* animation = GetAnimationModule())
        animation->RegisterAnimationBinding(Light::GetClassTypeRecord(), kCustomBindingType, nullptr);
    DeleteWithLabel(gLightBinding, kMemAnimation);
    gLightBinding = nullptr;
}

void Light::CleanupClass()
{
    CleanupAnimationBindings();
    GraphicsSettings::SetRefreshAllLightsFunction(nullptr);
    if (GetCameraRenderSeams().renderHalos == &RenderCameraHalos)
        GetCameraRenderSeams().renderHalos = nullptr;
}

void Light::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    m_SharedData->ClearCommandBuffers();
    ThreadSharedObject::Release(m_SharedData, m_SharedData->m_Label);
    // The light stays valid for reads until deleted.
    m_SharedData =
        RequireAllocation(NewWithLabel<SharedLightData>(GetMemoryLabel(), GetMemoryLabel()), "shared light data");
}

void Light::UnshareLightData()
{
    if (m_SharedData->GetRefCount() == 1)
        return;
    SharedLightData* copy =
        RequireAllocation(NewWithLabel<SharedLightData>(m_SharedData->m_Label, *m_SharedData), "shared light data");
    m_SharedData->DuplicateCommandBuffers();
    ThreadSharedObject::Release(m_SharedData, m_SharedData->m_Label);
    m_SharedData = copy;
}

void Light::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    UnshareLightData();
    m_SharedData->m_OwnerID = GetInstanceID();
    if ((mode & 1) == 0 && GetEnabled() && GetGameObjectPtr() != nullptr && IsActive())
        if (const Transform* transform = GetGameObjectPtr()->GetTransform())
            m_SharedData->SetTransform(*transform);
    Precalc();
    m_SharedData->RefreshCookieBinding();
}

void Light::CheckConsistency()
{
    UnshareLightData();
    // The clamps below let NaN through (a NaN shadow strength turns every lit
    // surface black): a value that is not finite takes the field's default.
    SharedLightData& d = *m_SharedData;
    const StoredValueSite site(*this);
    // The defaults are Reset's.
    const float white[4] = {1, 1, 1, 1};
    const float unitArea[2] = {1, 1};
    const ShadowSettings shadowDefaults;
    using StoredValueCheck::Finite;
    StoredValueCheck::CheckComponents(site, "m_Color", &d.m_Color.r, 4, StoredValueContract::Finite(), white);
    d.m_Intensity = Finite(site, "m_Intensity", d.m_Intensity, 1.0f);
    d.m_Range = Finite(site, "m_Range", d.m_Range, 10.0f);
    d.m_SpotAngle = Finite(site, "m_SpotAngle", d.m_SpotAngle, 30.0f);
    d.m_CookieSize = Finite(site, "m_CookieSize", d.m_CookieSize, 10.0f);
    StoredValueCheck::CheckComponents(site, "m_AreaSize", &d.m_AreaSize.x, 2, StoredValueContract::Finite(), unitArea);
    d.m_BounceIntensity = Finite(site, "m_BounceIntensity", d.m_BounceIntensity, 1.0f);
    d.m_ColorTemperature = Finite(site, "m_ColorTemperature", d.m_ColorTemperature, 6570.0f);
    ShadowSettings& shadows = d.m_Shadows;
    shadows.m_Strength = Finite(site, "m_Shadows.m_Strength", shadows.m_Strength, shadowDefaults.m_Strength);
    shadows.m_Bias = Finite(site, "m_Shadows.m_Bias", shadows.m_Bias, shadowDefaults.m_Bias);
    shadows.m_NormalBias = Finite(site, "m_Shadows.m_NormalBias", shadows.m_NormalBias, shadowDefaults.m_NormalBias);
    shadows.m_NearPlane = Finite(site, "m_Shadows.m_NearPlane", shadows.m_NearPlane, shadowDefaults.m_NearPlane);
    // Stored choices outside their values would pick shadow kinds, map sizes
    // and pixel-light treatment nobody asked for: they take Reset's value.
    using StoredValueCheck::Check;
    shadows.m_Type = Check(site, "m_Shadows.m_Type", shadows.m_Type, StoredValueContract::Between(0, 2), 0);
    shadows.m_Resolution =
        Check(site, "m_Shadows.m_Resolution", shadows.m_Resolution, StoredValueContract::Between(-1, 3), -1);
    d.m_RenderMode = Check(site, "m_RenderMode", d.m_RenderMode, StoredValueContract::Between(0, 2), 0);
    d.CheckConsistency();
}

void Light::Reset()
{
    Super::Reset();
    UnshareLightData();
    m_SharedData->Reset();
}

void Light::AddToManager()
{
    UnshareLightData();
    if (GetGameObjectPtr() != nullptr)
        if (const Transform* transform = GetGameObjectPtr()->GetTransform())
            m_SharedData->SetTransform(*transform);
    if (LightList::Exists())
    {
        LightList::Unlink(*this);
        LightList::Append(*this);
    }
    SetupHalo();
    SetupFlare();
}

void Light::RemoveFromManager()
{
    LightList::Unlink(*this);
    if (m_HaloHandle != 0)
    {
        GetHaloManager().DeleteHalo(m_HaloHandle);
        m_HaloHandle = 0;
    }
    if (m_FlareHandle != -1)
    {
        GetFlareManager().DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
    }
}

void Light::OnTransformChanged(int)
{
    if (!IsAddedToManager())
        return;
    UnshareLightData();
    if (const Transform* transform = GetGameObjectPtr()->GetTransform())
        m_SharedData->SetTransform(*transform);
    Precalc();
}

void Light::Precalc()
{
    UnshareLightData();
    m_SharedData->m_HasCookie = m_SharedData->ResolveCookie() != nullptr;
    m_SharedData->Precalc();
    SetupHalo();
    SetupFlare();
}

bool Light::WantsHaloOrFlare() const
{
    return GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive() && const_cast<Light*>(this)->GetEnabled();
}

void Light::SetupHalo()
{
    if (!m_SharedData->m_DrawHalo || !WantsHaloOrFlare())
    {
        if (m_HaloHandle != 0)
        {
            GetHaloManager().DeleteHalo(m_HaloHandle);
            m_HaloHandle = 0;
        }
        return;
    }
    const RenderSettings* settings = GetRenderSettings();
    const float strength = settings != nullptr ? settings->GetHaloStrength() : 0.5f;
    if (m_HaloHandle == 0)
    {
        m_HaloHandle = GetHaloManager().AddHalo();
        if (m_HaloHandle == 0)
            return;
    }
    const SharedLightData& data = *m_SharedData;
    const float scale = LinearToGammaSpace(strength);
    const ColorRGBA c = Light_cpp::HaloFlareColor(data);
    const UInt8 color[4] = {Light_cpp::ToByte(c.r * scale), Light_cpp::ToByte(c.g * scale),
                            Light_cpp::ToByte(c.b * scale), Light_cpp::ToByte(c.a * scale)};
    const float size =
        (data.m_Type == kLightArea ? std::max(data.m_AreaSize.x, data.m_AreaSize.y) : data.m_Range) * strength;
    const Vector3f position(data.m_LocalToWorld.Get(0, 3), data.m_LocalToWorld.Get(1, 3),
                            data.m_LocalToWorld.Get(2, 3));
    GetHaloManager().UpdateHalo(m_HaloHandle, position, color, GetGameObjectPtr()->GetLayerMask(), this, size);
}

void Light::SetupFlare()
{
    if (Light_cpp::Resolve<Object>(m_Flare.instanceID) == nullptr || !WantsHaloOrFlare())
    {
        if (m_FlareHandle != -1)
        {
            GetFlareManager().DeleteFlare(m_FlareHandle);
            m_FlareHandle = -1;
        }
        return;
    }
    const SharedLightData& data = *m_SharedData;
    const bool directional = data.m_Type == kLightDirectional;
    const int column = directional ? 2 : 3;
    const Vector3f where(data.m_LocalToWorld.Get(0, column), data.m_LocalToWorld.Get(1, column),
                         data.m_LocalToWorld.Get(2, column));
    if (m_FlareHandle == -1)
        m_FlareHandle = GetFlareManager().AddFlare();
    const RenderSettings* settings = GetRenderSettings();
    GetFlareManager().UpdateFlare(m_FlareHandle, m_Flare.instanceID, where, directional,
                                  Light_cpp::HaloFlareColor(data), GetGameObjectPtr()->GetLayerMask(), 6u,
                                  settings != nullptr ? settings->GetFlareStrength() : 1.0f,
                                  settings != nullptr ? settings->GetFlareFadeSpeed() : 3.0f);
}

void Light::SetType(int type)
{
    UnshareLightData();
    m_SharedData->m_Type = type;
    if (type == kLightArea)
        m_SharedData->m_Lightmapping = 2;
    Precalc();
}

void Light::SetColor(const ColorRGBA& color)
{
    UnshareLightData();
    m_SharedData->m_Color = color;
    Precalc();
}

void Light::SetIntensity(float intensity)
{
    UnshareLightData();
    m_SharedData->m_Intensity = std::max(intensity, 0.0f);
    Precalc();
}

void Light::SetShadows(int type)
{
    UnshareLightData();
    m_SharedData->m_Shadows.m_Type = type;
}

void Light::SetCookie(Texture* texture)
{
    if (texture == m_SharedData->ResolveCookie())
        return;
    UnshareLightData();
    m_SharedData->SetCookie(texture);
    CheckConsistency();
    Precalc();
}

void Light::SetActuallyLightmapped(bool lightmapped)
{
    UnshareLightData();
    m_SharedData->SetBakingOutput(lightmapped);
}

void Light::SetFlare(InstanceID flare)
{
    if (flare == m_Flare.instanceID)
        return;
    m_Flare.instanceID = flare;
    if (GetEnabled() && GetGameObjectPtr() != nullptr && GetGameObjectPtr()->IsActive())
        SetupFlare();
}

void Light::SetRange(float range)
{
    UnshareLightData();
    // NaN is not above 0 either.
    m_SharedData->m_Range = range > 0.0f ? range : 0.0f;
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    UnshareLightData();
    m_SharedData->m_SpotAngle = angle;
    CheckConsistency();
    Precalc();
}

void Light::SetCookieSize(float size)
{
    UnshareLightData();
    m_SharedData->m_CookieSize = size;
    CheckConsistency();
    Precalc();
}

void Light::SetDrawHalo(bool draw)
{
    UnshareLightData();
    m_SharedData->m_DrawHalo = draw;
    SetupHalo();
}

#define LIGHT_PLAIN_SETTER(NAME, TYPE, FIELD)                                                                          \
    void Light::NAME(TYPE value)                                                                                       \
    {                                                                                                                  \
        UnshareLightData();                                                                                            \
        m_SharedData->FIELD = value;                                                                                   \
    }
LIGHT_PLAIN_SETTER(SetColorTemperature, float, m_ColorTemperature)
LIGHT_PLAIN_SETTER(SetBounceIntensity, float, m_BounceIntensity)
LIGHT_PLAIN_SETTER(SetShadowStrength, float, m_Shadows.m_Strength)
LIGHT_PLAIN_SETTER(SetShadowResolution, int, m_Shadows.m_Resolution)
LIGHT_PLAIN_SETTER(SetShadowCustomResolution, int, m_Shadows.m_CustomResolution)
LIGHT_PLAIN_SETTER(SetShadowBias, float, m_Shadows.m_Bias)
LIGHT_PLAIN_SETTER(SetShadowNormalBias, float, m_Shadows.m_NormalBias)
LIGHT_PLAIN_SETTER(SetShadowNearPlane, float, m_Shadows.m_NearPlane)
LIGHT_PLAIN_SETTER(SetRenderMode, int, m_RenderMode)
LIGHT_PLAIN_SETTER(SetCullingMask, UInt32, m_CullingMask)
#undef LIGHT_PLAIN_SETTER

void Light::AddCommandBuffer(int event, ThreadSharedObject* buffer, int shadowPassMask)
{
    if (buffer == nullptr)
    {
        ErrorString("null CommandBuffer passed to Light.AddCommandBuffer", GetInstanceID());
        return;
    }
    if (event < 0 || event >= SharedLightData::kLightEventCount)
        return;
    UnshareLightData();
    buffer->Retain();
    m_SharedData->m_CommandBuffers[event].push_back(buffer);
    m_SharedData->m_ShadowPassMasks[event].push_back(shadowPassMask);
}

void Light::RemoveCommandBuffer(int event, ThreadSharedObject* buffer)
{
    if (event < 0 || event >= SharedLightData::kLightEventCount)
        return;
    UnshareLightData();
    std::vector<ThreadSharedObject*>& buffers = m_SharedData->m_CommandBuffers[event];
    std::vector<SInt32>& masks = m_SharedData->m_ShadowPassMasks[event];
    for (size_t i = buffers.size(); i-- > 0;)
    {
        if (buffers[i] != buffer)
            continue;
        ThreadSharedObject::Release(buffers[i], kMemRenderer);
        buffers.erase(buffers.begin() + i);
        masks.erase(masks.begin() + i);
    }
}

void Light::RemoveCommandBuffers(int event)
{
    if (event < 0 || event >= SharedLightData::kLightEventCount)
        return;
    UnshareLightData();
    for (ThreadSharedObject* buffer : m_SharedData->m_CommandBuffers[event])
        ThreadSharedObject::Release(buffer, kMemRenderer);
    m_SharedData->m_CommandBuffers[event].clear();
    m_SharedData->m_ShadowPassMasks[event].clear();
}

void Light::RemoveAllCommandBuffers()
{
    UnshareLightData();
    m_SharedData->ClearCommandBuffers();
}

std::vector<ThreadSharedObject*> Light::GetCommandBuffers(int event) const
{
    if (event < 0 || event >= SharedLightData::kLightEventCount)
        return {};
    std::vector<ThreadSharedObject*> buffers = m_SharedData->m_CommandBuffers[event];
    for (ThreadSharedObject* buffer : buffers)
        buffer->Retain();
    return buffers;
}

int Light::GetCommandBufferCount() const
{
    int count = 0;
    for (int e = 0; e < SharedLightData::kLightEventCount; ++e)
        count += static_cast<int>(m_SharedData->m_CommandBuffers[e].size());
    return count;
}

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(kSerializedVersion);
    if constexpr (TransferFunction::kIsReading)
        UnshareLightData();
    SharedLightData& d = *m_SharedData;
    transfer.Transfer(d.m_Type, "m_Type");
    transfer.Transfer(AsSerialized(d.m_Color), "m_Color");
    transfer.Transfer(d.m_Intensity, "m_Intensity");
    transfer.Transfer(d.m_Range, "m_Range");
    transfer.Transfer(d.m_SpotAngle, "m_SpotAngle");
    if constexpr (TransferFunction::kIsReading)
    {
        // Version 2 and older kept no cookie size: it followed the angle.
        if (transfer.IsStoredVersionAtMost(2))
            d.m_CookieSize = d.m_SpotAngle * 2.0f;
        else
            transfer.Transfer(d.m_CookieSize, "m_CookieSize");
    }
    else
        transfer.Transfer(d.m_CookieSize, "m_CookieSize");
    transfer.Transfer(d.m_Shadows, "m_Shadows");
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
    {
        // Only ids written back need a private record.
        TextureReference cookie = d.m_Cookie;
        transfer.Transfer(cookie, "m_Cookie");
        if (!(cookie == d.m_Cookie))
        {
            UnshareLightData();
            m_SharedData->m_Cookie = cookie;
        }
    }
    else
        transfer.Transfer(d.m_Cookie, "m_Cookie");
    SharedLightData& data = *m_SharedData;
    transfer.Transfer(data.m_DrawHalo, "m_DrawHalo");
    transfer.Align();
    Light_cpp::BakingOutput baking{data.probeOcclusionLightIndex, data.occlusionMaskChannel, data.lightmappingMask};
    transfer.Transfer(baking, "m_BakingOutput");
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(6))
        {
            bool lightmapped = data.lightmappingMask != 0;
            transfer.Transfer(lightmapped, "m_ActuallyLightmapped");
            data.SetBakingOutput(lightmapped);
        }
    }
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(data.m_RenderMode, "m_RenderMode");
    StoredBitField<> mask{data.m_CullingMask};
    transfer.Transfer(mask, "m_CullingMask", 0x400001);
    transfer.Transfer(data.m_Lightmapping, "m_Lightmapping");
    transfer.Transfer(AsSerialized(data.m_AreaSize), "m_AreaSize", kVectorBodyMetaFlag);
    transfer.Transfer(data.m_BounceIntensity, "m_BounceIntensity");
    transfer.Transfer(data.m_ColorTemperature, "m_ColorTemperature");
    transfer.Transfer(data.m_UseColorTemperature, "m_UseColorTemperature");
    transfer.Align();
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReadTransfer>)
    {
        if (transfer.IsStoredVersionAtMost(5))
        {
            // Intensity used to be half as bright and, in linear projects,
            // applied in linear space.
            data.m_Intensity *= 2.0f;
            if (GetActiveColorSpace() == 1)
                data.m_Intensity = LinearToGammaSpace(data.m_Intensity);
        }
        if (transfer.IsStoredVersionAtMost(7))
        {
            data.m_ColorTemperature = 6570.0f;
            data.m_UseColorTemperature = false;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

// --- The light list --------------------------------------------------------

void LightList::Create()
{
    if (Light_cpp::gLightList != nullptr)
        return;
    LightListNode* head = RequireAllocation(NewWithLabel<LightListNode>(kMemRenderer), "the light list");
    head->prev = head->next = head;
    Light_cpp::gLightList = head;
}

void LightList::Destroy()
{
    LightListNode* head = Light_cpp::gLightList;
    if (head == nullptr)
        return;
    for (Light* light : GetAll())
        Unlink(*light);
    DeleteWithLabel(head, kMemRenderer);
    Light_cpp::gLightList = nullptr;
}

bool LightList::Exists()
{
    return Light_cpp::gLightList != nullptr;
}

void LightList::Append(Light& light)
{
    LightListNode* head = Light_cpp::gLightList;
    if (head == nullptr)
        return;
    LightListNode& node = light.m_ListNode;
    node.owner = &light;
    node.prev = head->prev;
    node.next = head;
    head->prev->next = &node;
    head->prev = &node;
}

void LightList::Unlink(Light& light)
{
    LightListNode& node = light.m_ListNode;
    if (node.prev == nullptr)
        return;
    node.prev->next = node.next;
    node.next->prev = node.prev;
    node.prev = node.next = nullptr;
}

std::vector<Light*> LightList::GetAll()
{
    std::vector<Light*> lights;
    const LightListNode* head = Light_cpp::gLightList;
    if (head == nullptr)
        return lights;
    for (const LightListNode* node = head->next; node != head; node = node->next)
        lights.push_back(node->owner);
    return lights;
}

std::vector<Light*> GetLights(int type, int layer)
{
    std::vector<Light*> result;
    const UInt32 bit = 1u << (static_cast<UInt32>(layer) & 31u);
    for (Light* light : LightList::GetAll())
        if (light->GetLightData().m_Type == type && (light->GetLightData().m_CullingMask & bit) != 0)
            result.push_back(light);
    return result;
}

float GetMainLightScore(const SharedLightData& data)
{
    if (data.m_RenderMode == 2)
        return -1.0f;
    const float score = data.m_Intensity * (0.3f * data.m_Color.r + 0.59f * data.m_Color.g + 0.11f * data.m_Color.b);
    return data.m_Shadows.m_Type != 0 ? score * 16.0f : score;
}

int FindMainLightIndex(const Light* const* lights, int count)
{
    int best = -1;
    float bestScore = -1.0f;
    for (int i = 0; i < count; ++i)
    {
        const float score = GetMainLightScore(lights[i]->GetLightData());
        if (score < 0.0f)
            continue;
        if (score > bestScore)
        {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

Light* FindBrightestDirectionalLight(bool onlyRenderable)
{
    std::vector<Light*> candidates;
    for (Light* light : LightList::GetAll())
    {
        if (light->GetLightData().m_Type != kLightDirectional)
            continue;
        // Per-camera validity belongs to light culling; a registered light
        // is enabled and active, which is what it checks with all layers.
        if (onlyRenderable && light->GetLightData().m_CullingMask == 0)
            continue;
        candidates.push_back(light);
    }
    const int index = FindMainLightIndex(candidates.data(), static_cast<int>(candidates.size()));
    return index >= 0 ? candidates[index] : nullptr;
}
