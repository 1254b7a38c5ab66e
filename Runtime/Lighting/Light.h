#pragma once

#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/core/threads/ThreadSharedObject.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/ColorTemperature.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Vector2f.h"
#include "Runtime/math/Vector4f.h"

struct ShaderPassContext;
struct RenderNodeQueue;

class Light;
class Texture;
class Transform;

inline constexpr char kTextureReferenceTypeName[] = "PPtr<Texture>";
inline constexpr char kFlareReferenceTypeName[] = "PPtr<Flare>";
typedef ForeignObjectReference<kTextureReferenceTypeName> TextureReference;
typedef ForeignObjectReference<kFlareReferenceTypeName> FlareReference;

enum LightType
{
    kLightSpot = 0,
    kLightDirectional = 1,
    kLightPoint = 2,
    kLightArea = 3
};

// Shadow settings of a light, stored as "ShadowSettings".
struct ShadowSettings
{
    SInt32 m_Type = 0;
    SInt32 m_Resolution = -1;
    SInt32 m_CustomResolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_NormalBias = 0.4f;
    float m_NearPlane = 0.2f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
};

// What a bound cookie texture looks like to the shaders.
struct LightCookieBinding
{
    SInt32 textureID = 0;
    SInt32 dimension = 0;
    SInt32 renderTargetValue = 0;
    float texelSize[2] = {0, 0};
    float size[2] = {0, 0};
    float decode[4] = {0, 0, 0, 0};
};

// A light packed as the per-vertex shader paths take it.
struct LightShadingData
{
    // Directional: (direction, 0); others (position, 1).
    Vector4f position = Vector4f(0, 0, 0, 1);
    Vector4f spotDirection = Vector4f(1, 0, 0, 0);
    // Final colour, in gamma space when the project renders in gamma.
    ColorRGBA color = ColorRGBA(0, 0, 0, 0);
    float range = 0.0f;
    float quadraticAttenuation = 0.0f;
    // Degrees; -1 for lights that are not spots.
    float spotAngle = -1.0f;
    SInt32 type = kLightPoint;
};

// Everything render code reads of a light. Readers on other threads take
// their own count; the light writes only a record nobody else holds.
class SharedLightData : public ThreadSharedObject
{
public:
    enum
    {
        kLightEventCount = 6
    };
    // Where a light's command buffers run: around its shadow map, the
    // screen-space mask and each pass of the map.
    enum LightEvent
    {
        kLightEventBeforeShadowMap = 0,
        kLightEventAfterShadowMap = 1,
        kLightEventBeforeScreenspaceMask = 2,
        kLightEventAfterScreenspaceMask = 3,
        kLightEventBeforeShadowMapPass = 4,
        kLightEventAfterShadowMapPass = 5
    };
    // The passes of a shadow map, as command-buffer masks: the cube faces
    // (bits 0-5), the cascades (bits 6-9), the spot view (bit 10).
    enum ShadowPassMask
    {
        kShadowPassMaskPoint = 63,
        kShadowPassMaskDirectional = 960,
        kShadowPassMaskSpot = 1024
    };
    explicit SharedLightData(MemoryLabel label);
    SharedLightData(const SharedLightData& other);
    ~SharedLightData() override;
    SharedLightData& operator=(const SharedLightData&) = delete;

    void Reset();
    void CheckConsistency();
    void Precalc();
    // Refills m_ShadingData from the light's current values.
    void FillShadingData();
    void SetTransform(const Transform& transform);
    void SetCookie(Texture* texture);
    void RefreshCookieBinding();
    Texture* ResolveCookie() const;
    void ClearCommandBuffers();
    // Runs the event's command buffers whose shadow-map-pass mask shares a
    // bit with mask; entries that are not command buffers are skipped.
    void ExecuteCommandBuffers(int event, int mask, ShaderPassContext& context, RenderNodeQueue& queue) const;
    // Hands back what the buffers obtained while this frame executed them.
    void CleanupCommandBuffersAfterRender() const;
    // After a copy-on-write: the light's new record keeps the buffers its
    // scripts hold; this older record, still read elsewhere, takes unshared
    // duplicates of them.
    void DuplicateCommandBuffers();
    // 0x20002 for an area light, else the mask, 0x10001 for a zero mask.
    int GetLightmappingMask() const;
    // 2 baked, 1 mixed, 0 realtime.
    int GetLightBakeType() const;
    void SetBakingOutput(bool lightmapped);

    MemoryLabel m_Label;
    InstanceID m_OwnerID = 0;
    ColorRGBA m_Color = ColorRGBA(1, 1, 1, 1);
    UInt32 m_CullingMask = 0xFFFFFFFFu;
    SInt32 m_Type = kLightPoint;
    float m_Intensity = 1.0f;
    float m_Range = 10.0f;
    Vector2f m_AreaSize = Vector2f(1, 1);
    float m_SpotAngle = 30.0f;
    float m_CookieSize = 10.0f;
    float m_CotanHalfSpotAngle = 3.7320507f;
    float m_InvCosHalfSpotAngle = 1.0352762f;
    SInt32 m_RenderMode = 0;
    SInt32 probeOcclusionLightIndex = -1;
    SInt32 occlusionMaskChannel = -1;
    SInt32 lightmappingMask = 0;
    SInt32 m_Lightmapping = 4;
    bool m_HasCookie = false;
    bool m_DrawHalo = false;
    TextureReference m_Cookie;
    LightCookieBinding m_CookieBinding;
    float m_ColorTemperature = 6570.0f;
    bool m_UseColorTemperature = false;
    ShadowSettings m_Shadows;
    LightShadingData m_ShadingData;
    ColorRGBA m_FinalColor = ColorRGBA(1, 1, 1, 1);
    float m_AreaRange = 7.0533681f;
    // Per light event: command buffers (one count held each) and their
    // shadow-map-pass masks.
    std::vector<ThreadSharedObject*> m_CommandBuffers[kLightEventCount];
    std::vector<SInt32> m_ShadowPassMasks[kLightEventCount];
    Matrix4x4f m_LocalToWorld = Matrix4x4f::identity;
    Matrix4x4f m_WorldToLocal = Matrix4x4f::identity;
    float m_BounceIntensity = 1.0f;
};

// Fills a cookie binding from a texture; with useStoredGpuValues the stored
// GPU id and size, else the texture's id and data size.
void FillTextureBindingInfo(LightCookieBinding& binding, const Texture* texture, bool useStoredGpuValues);

// A link of the circular light list; both null while not in the list.
struct LightListNode
{
    LightListNode* prev = nullptr;
    LightListNode* next = nullptr;
    Light* owner = nullptr;
};

// A light source in the scene. While enabled on an active game object it sits
// in the global light list.
class Light : public Behaviour
{
    REGISTER_CLASS(Light, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kSerializedVersion = 8;

    Light(MemoryLabel label, ObjectCreationMode mode);
    ~Light() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    void OnTransformChanged(int flags);
    void Precalc();
    void SetupHalo();
    void SetupFlare();
    // Makes the shared record private before a write.
    void UnshareLightData();

    // Read access; a holder that keeps it past this frame retains it.
    const SharedLightData& GetLightData() const { return *m_SharedData; }
    SharedLightData* AcquireSharedLightData() const
    {
        m_SharedData->Retain();
        return m_SharedData;
    }

    void SetType(int type);
    void SetColor(const ColorRGBA& color);
    void SetIntensity(float intensity);
    void SetShadows(int type);
    void SetCookie(Texture* texture);
    void SetActuallyLightmapped(bool lightmapped);
    bool GetActuallyLightmapped() const { return m_SharedData->lightmappingMask != 0; }
    void SetFlare(InstanceID flare);
    InstanceID GetFlare() const { return m_Flare.instanceID; }
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetCookieSize(float size);
    void SetDrawHalo(bool draw);
    void SetColorTemperature(float kelvin);
    void SetBounceIntensity(float intensity);
    void SetShadowStrength(float value);
    void SetShadowResolution(int value);
    void SetShadowCustomResolution(int value);
    void SetShadowBias(float value);
    void SetShadowNormalBias(float value);
    void SetShadowNearPlane(float value);
    void SetRenderMode(int mode);
    void SetCullingMask(UInt32 mask);

    // A null buffer is reported and ignored.
    void AddCommandBuffer(int event, ThreadSharedObject* buffer, int shadowPassMask);
    void RemoveCommandBuffer(int event, ThreadSharedObject* buffer);
    void RemoveCommandBuffers(int event);
    void RemoveAllCommandBuffers();
    // The event's buffers, each with a new count the caller releases.
    std::vector<ThreadSharedObject*> GetCommandBuffers(int event) const;
    int GetCommandBufferCount() const;

    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    // Animation curves drive the light's colour, sizes, intensity, range,
    // shadow settings, spot angle and colour temperature through one binding
    // made at class start when the animation module is present.
    static constexpr int kCustomBindingType = 25;
    static void RegisterAnimationBindings();
    static void CleanupAnimationBindings();

private:
    friend class LightList;
    bool WantsHaloOrFlare() const;

    LightListNode m_ListNode;
    SharedLightData* m_SharedData;
    FlareReference m_Flare;
    SInt32 m_HaloHandle = 0;
    SInt32 m_FlareHandle = -1;
};

// The registered lights in registration order, oldest first. Exists while
// the render settings class is initialised.
class LightList
{
public:
    static void Create();
    static void Destroy();
    static bool Exists();
    static void Append(Light& light);
    static void Unlink(Light& light);
    // Snapshot in list order.
    static std::vector<Light*> GetAll();
};

// Every registered light of the type whose culling mask has bit (layer mod 32).
std::vector<Light*> GetLights(int type, int layer);
// The brightest light (intensity x luminance, x16 with shadows), never render
// mode 2; the first of equals; -1 when none qualifies.
int FindMainLightIndex(const Light* const* lights, int count);
// Intensity x luminance, x16 with shadows; -1 for render mode 2.
float GetMainLightScore(const SharedLightData& data);
// The main directional light among the registered ones, or null.
Light* FindBrightestDirectionalLight(bool onlyRenderable);
