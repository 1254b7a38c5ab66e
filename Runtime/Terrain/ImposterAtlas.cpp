/*
 * Draws the tree prototypes side by side into one of two textures through a hidden camera that
 * copies the main camera's pitch and heading but not its roll. The constructor fixes the slice
 * layout, textures and camera; after that UpdateImposters is the per-frame entry and decides
 * whether Render runs and into which texture. While the view turns, texture A is redrawn; once it
 * rests, B gets the same view with mip maps. Render clears the whole target once, then
 * RenderPrototype fills one slice at a time. The angles of the last rendering are shared state:
 * the turn test and GetPitchTerms both read them.
 */
#include "Runtime/Terrain/ImposterAtlas.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderingState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Terrain/TreeDatabase.h"
#include "Runtime/math/Quaternionf.h"

namespace ImposterAtlas_cpp
{
constexpr int kHideFlags = 61;
constexpr float kTwoPi = 6.2831853f;
constexpr float kPi = 3.14159265f;
constexpr UInt32 kClearSolidColor = 2;
constexpr UInt32 kClearNothing = 4;

// Brings an angle difference in radians into (-pi, pi], so a step across the full circle counts as
// small: from 359.95 to 0 degrees gives +0.05, not -359.95.
float Wrapped(float d)
{
    d -= std::floor(d / kTwoPi) * kTwoPi;
    if (d > kPi)
        d -= kTwoPi;
    return d;
}

// False while last is still the infinity set by the constructor, which makes the first update
// count as a turn.
bool Still(float last, float now)
{
    return std::isfinite(last) && std::fabs(Wrapped(now - last)) < ImposterAtlas::kTurnThreshold;
}

RenderTexture* MakeTexture(int width, bool mipMaps)
{
    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::CreateByType(TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->SetHideFlags(kHideFlags);
    texture->SetName("Tree Imposter Texture");
    texture->SetWidth(width);
    texture->SetHeight(ImposterAtlas::kHeight);
    texture->SetColorFormat(0);
    texture->SetDepthFormat(1);
    texture->SetSRGBReadWrite(false);
    texture->SetMipMap(mipMaps);
    texture->SetMipMapBias(-1.0f);
    texture->Create();
    return texture;
}
} // namespace ImposterAtlas_cpp

// Gives a prototype 256 texels times its aspect, capped at 1, plus one spare texel. With no
// prototypes the sum is 0, no slice is written and the width ends up as 1.
int ImposterAtlas::ComputeLayout(const float* aspects, size_t count, dynamic_array<Rectf>* slices)
{
    float sum = 0.0f;
    for (size_t i = 0; i < count; ++i)
        sum += 256.0f * std::fmin(aspects[i], 1.0f) + 1.0f;
    const int c = int(sum + 0.5f);
    int p = 1;
    while (p < c && p < (1 << 30))
        p <<= 1;
    // Picks the nearer power of two, the larger on a tie. One aspect of 1 gives c = 257 and p =
    // 512; 257 is 1 away from 256 but 255 from 512, so the width is 256. Aspects 1 and 0.5 give
    // 386, which is nearer to 512.
    int width = (c - p / 2 < p - c) ? p / 2 : p;
    if (width > kMaximumWidth)
        width = kMaximumWidth;
    if (width < 1)
        width = 1;
    if (slices != nullptr)
    {
        slices->clear();
        float offset = 0.0f;
        for (size_t i = 0; i < count; ++i)
        {
            const float w = 256.0f * std::fmin(aspects[i], 1.0f) / sum;
            // Slices are fractions of the width, inset by one texel on both sides so that
            // neighbours do not touch.
            slices->push_back(Rectf(offset + 1.0f / width, 0.0f, w - 2.0f / width, 1.0f));
            offset += w;
        }
    }
    return width;
}

ImposterAtlas::ImposterAtlas(const TreeDatabase& database)
    : m_Database(database), m_Slices(kMemTerrain), m_LastPitch(INFINITY), m_LastHeading(INFINITY)
{
    using namespace ImposterAtlas_cpp;
    dynamic_array<float> aspects(kMemTempAlloc);
    for (size_t i = 0; i < database.GetPrototypeCount(); ++i)
        aspects.push_back(database.GetPrototype(i).billboardAspect);
    m_Width = ComputeLayout(aspects.data(), aspects.size(), &m_Slices);
    m_TextureA = MakeTexture(m_Width, false);
    m_TextureB = MakeTexture(m_Width, true);
    GameObject* cameraObject = CreateActiveGameObjectWithComponents("Imposter Camera", {"Transform", "Camera"});
    Camera* camera = nullptr;
    if (cameraObject != nullptr)
    {
        cameraObject->SetHideFlags(kHideFlags);
        camera = cameraObject->QueryComponent<Camera>();
        m_CameraObjectID = cameraObject->GetInstanceID();
        // The atlas outlives the scene that was active when it was made (its
        // terrain may stay), so its camera must not go with that scene.
        RuntimeSceneManager* scenes = GetRuntimeSceneManagerPtr();
        if (scenes != nullptr && IsWorldPlaying())
            scenes->DontDestroyOnLoad(*cameraObject);
    }
    if (camera != nullptr)
    {
        m_CameraID = camera->GetInstanceID();
        camera->SetHideFlags(kHideFlags);
        // Must agree with m_UsingB, which starts out true.
        camera->SetTargetTexture(m_TextureB);
        camera->SetClearFlags(kClearSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0.2f, 0.2f, 0.2f, 0.0f));
        camera->SetOrthographic(true);
        camera->SetCullingMask(0);
        // Disabled and with an empty culling mask, the camera draws no scene objects of its own;
        // the trees reach the texture through DrawMeshNow in RenderPrototype.
        camera->SetEnabled(false);
    }
}

GameObject* ImposterAtlas::CameraObject() const
{
    return PPtr<GameObject>::FromInstanceID(m_CameraObjectID).Get();
}

Camera* ImposterAtlas::GetCamera() const
{
    return CameraObject() != nullptr ? PPtr<Camera>::FromInstanceID(m_CameraID).Get() : nullptr;
}

ImposterAtlas::~ImposterAtlas()
{
    // The camera goes before the textures, as it still targets one of them.
    if (GameObject* cameraObject = CameraObject())
        DestroyGameObjectHierarchy(*cameraObject);
    if (m_TextureA != nullptr)
        Object::Delete(m_TextureA);
    if (m_TextureB != nullptr)
        Object::Delete(m_TextureB);
}

void ImposterAtlas::SetTarget(bool useB)
{
    m_UsingB = useB;
    if (Camera* camera = GetCamera())
        camera->SetTargetTexture(useB ? m_TextureB : m_TextureA);
}

bool ImposterAtlas::UpdateImposters(Camera& mainCamera)
{
    using namespace ImposterAtlas_cpp;
    // After a turn the counter is 0; sixteen still updates raise it to 16 and the next one lands
    // here. It redraws at the stored angles without looking at the main camera, so a turn in this
    // very frame is picked up by the next update. The counter stays high, but m_UsingB keeps this
    // from repeating.
    if (m_StillFrames >= kStillFramesBeforeMipMaps && !m_UsingB)
    {
        SetTarget(true);
        Render(m_LastPitch, m_LastHeading);
        return true;
    }
    Transform* transform =
        mainCamera.GetGameObjectPtr() != nullptr ? mainCamera.GetGameObject().QueryComponent<Transform>() : nullptr;
    const Vector3f euler = transform != nullptr ? QuaternionToEuler(transform->GetRotation()) : Vector3f(0, 0, 0);
    const float pitch = euler.x, heading = euler.y;
    RenderTexture* current = GetTexture();
    if (current == nullptr || !current->IsCreated())
    {
        // The contents are gone but the texture object is the same, hence false.
        Render(pitch, heading);
        return false;
    }
    // Compared with the last rendering, not the last frame, so slow turns add up: at 0.03 degrees
    // a frame the fourth frame reaches 0.12 and is drawn anew.
    if (Still(m_LastPitch, pitch) && Still(m_LastHeading, heading))
    {
        ++m_StillFrames;
        return false;
    }
    m_StillFrames = 0;
    bool changed = false;
    if (m_UsingB)
    {
        SetTarget(false);
        changed = true;
    }
    Render(pitch, heading);
    return changed;
}

void ImposterAtlas::Render(float pitch, float heading)
{
    using namespace ImposterAtlas_cpp;
    ++m_RenderCount;
    // Stored before the camera is looked up, so the still test also works when the camera is gone.
    m_LastPitch = pitch;
    m_LastHeading = heading;
    Camera* camera = GetCamera();
    if (camera == nullptr)
        return;
    GfxDevice& device = GetGfxDevice();
    if (!device.IsInsideFrame())
        device.BeginFrame();
    Transform* transform = camera->GetGameObject().QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    transform->SetRotation(EulerToQuaternion(Vector3f(pitch * 57.29578f, heading * 57.29578f, 0.0f) * (kPi / 180.0f)));
    m_ViewMatrix = camera->GetWorldToCameraMatrix();
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    CameraRenderingState saved;
    saved.Save(context);
    camera->SetNormalizedViewportRect(Rectf(0, 0, 1, 1));
    // Set again for every rendering, because RenderPrototype leaves the camera on kClearNothing.
    camera->SetClearFlags(kClearSolidColor);
    camera->SetupRender(context, Camera::kRenderFlagSetViewport);
    camera->Clear(false);
    // Slices were laid out at construction, so a prototype added to the database since then has
    // none and is passed over.
    for (size_t i = 0; i < m_Database.GetPrototypeCount() && i < m_Slices.size(); ++i)
        RenderPrototype(*camera, m_Slices[i], i);
    saved.Restore(context);
}

void ImposterAtlas::RenderPrototype(Camera& camera, const Rectf& slice, size_t index)
{
    using namespace ImposterAtlas_cpp;
    const TreeDatabase::Prototype& prototype = m_Database.GetPrototype(index);
    Mesh* mesh = PPtr<Mesh>::FromInstanceID(prototype.mesh).Get();
    if (prototype.billboardMaterials.empty() || mesh == nullptr)
        return;
    Transform* transform = camera.GetGameObject().QueryComponent<Transform>();
    const Vector3f forward = RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1));
    // Aims at the middle of the billboard and backs off along the view direction. With top 10,
    // height 12 and width 6 the aim is y = 4 and the distance 36.
    transform->SetPosition(Vector3f(0, prototype.billboardTop - prototype.billboardHeight / 2, 0) -
                           forward * (2.0f * (prototype.billboardHeight + prototype.billboardWidth)));
    // A clear here would be at odds with the single clear in Render, which has to leave the slices
    // already drawn intact.
    camera.SetClearFlags(kClearNothing);
    camera.SetNormalizedViewportRect(slice);
    camera.SetAspect(std::fmin(prototype.billboardAspect, 1.0f));
    // Half the view's height. Taking the larger measure keeps a wide tree inside: height 4 and
    // width 8 give 4, and with the aspect held at 1 the view is 8 by 8.
    camera.SetOrthographicSize(std::fmax(prototype.billboardHeight, prototype.billboardWidth) / 2);
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    camera.SetupRender(context, Camera::kRenderFlagSetViewport);
    for (size_t i = 0; i < prototype.billboardMaterials.size(); ++i)
    {
        // The material's position is also the index handed to DrawMeshNow, so a null entry is
        // skipped without shifting the later ones.
        Material* material = prototype.billboardMaterials[i];
        if (material == nullptr)
            continue;
        for (int pass = 0; pass < material->GetPassCount(); ++pass)
        {
            const int channels = material->SetPass(pass, context);
            if (channels != -1)
                DrawMeshNow(channels, *mesh, int(i), Matrix4x4f::identity, 0);
        }
    }
}

// Call after a rendering, since the stored pitch is infinite until then.
float ImposterAtlas::GetPitchTerms(float& cosineTerm, float& pitchBlend) const
{
    using namespace ImposterAtlas_cpp;
    float a = m_LastPitch * 0.5f / kPi * 360.0f;
    // Turns a downward-wrapped angle into a signed one: 350 degrees becomes -10.
    if (a > 90.0f)
        a -= 360.0f;
    cosineTerm = 1.0f - std::cos(a * kPi / 180.0f);
    float blend = 0.0f;
    if (std::fabs(a) >= 40.0f)
    {
        // Smoothstep from 40 to 90 degrees, the same for looking up or down: 65 gives t = 0.5 and
        // blend 0.5. At 45 the blend is 0.028, so that is returned while pitchBlend is raised to
        // 0.1.
        float t = (std::fabs(a) - 40.0f) / 50.0f;
        t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        blend = 3 * t * t - 2 * t * t * t;
    }
    pitchBlend = blend > 0.1f ? blend : 0.1f;
    return blend;
}
