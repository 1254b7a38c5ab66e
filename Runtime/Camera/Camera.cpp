/*
 * Keeps a camera's settings, from creation, reset, loading and copying to the checks that decide
 * whether and by which path it is drawn. The projection setters store a value and mark the
 * matrices derived from it dirty instead of working them out. An aspect that was not set by hand
 * is taken from the viewport again when the viewport or target display changes. The constructor
 * enters the camera in a global list and CleanupBeforeDestroy takes it out, while AddToManager and
 * RemoveFromManager deal with the camera manager's own list. Stored values are repaired in
 * CheckConsistency; values from the setters are judged later by IsValidToRender.
 */
#include "Runtime/Camera/Camera.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/CameraImageEffects.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraSettingsReads.h"
#include "Runtime/Camera/CameraStackState.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowMapCache.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/ScreenManager.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IVRModule.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/StoredBitField.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(Camera, 20, kClassSealed);

namespace camera_component
{
const ColorRGBA kDefaultBackground(0.19215687f, 0.3019608f, 0.4745098f, 0.0f);

// Made by the first call of AllCameras and deleted by CleanupClass, which also sets it back to
// null so that a later call can make a new one.
dynamic_array<Camera*>* gAllCameras = nullptr;
CameraRenderSeams gSeams;

dynamic_array<Camera*>& AllCameras()
{
    if (gAllCameras == nullptr)
        gAllCameras = RequireAllocation(NewWithLabel<dynamic_array<Camera*>>(kMemDynamicArray, kMemDynamicArray),
                                        "the camera list");
    return *gAllCameras;
}

// Stored forms of the camera's value fields; same layouts as the values.
struct StoredColor : ColorRGBA
{
    static const char* GetTypeString() { return "ColorRGBA"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(r, "r");
        transfer.Transfer(g, "g");
        transfer.Transfer(b, "b");
        transfer.Transfer(a, "a");
    }
};
// Transfer casts the plain member down to this type. That works only while the type adds no data
// of its own, as an extra field would be read and written past the member.
static_assert(sizeof(StoredColor) == sizeof(ColorRGBA));

struct StoredRect : Rectf
{
    static const char* GetTypeString() { return "Rectf"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
        transfer.Transfer(width, "width");
        transfer.Transfer(height, "height");
    }
};
// Guards the same downcast for the viewport rectangle.
static_assert(sizeof(StoredRect) == sizeof(Rectf));

} // namespace camera_component

CameraRenderSeams& GetCameraRenderSeams()
{
    // Hands out the one shared instance by reference, so a change made through it is seen by every
    // caller.
    return camera_component::gSeams;
}

Camera::Camera(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_WorldToCameraMatrix(Matrix4x4f::identity), m_ProjectionMatrix(Matrix4x4f::identity),
      m_WorldToClipMatrix(Matrix4x4f::identity), m_NonObliqueProjectionMatrix(Matrix4x4f::identity),
      m_FieldOfView(60.0f), m_SavedFieldOfView(-1.0f), m_CullingMatrix(Matrix4x4f::identity),
      m_TargetColorBufferCount(1), m_TargetBufferTextures{}, m_TargetDisplay(0), m_TargetEye(3), m_ClearFlags(kSkybox),
      m_BackGroundColor(camera_component::kDefaultBackground), m_NormalizedViewPortRect(0.0f, 0.0f, 1.0f, 1.0f),
      m_CullingMask(0xFFFFFFFFu), m_EventMask(0xFFFFFFFFu), m_Depth(0.0f), m_Velocity(Vector3f::zero),
      m_LastPosition(Vector3f::zero), m_OrthographicSize(5.0f), m_NearClip(0.3f), m_FarClip(1000.0f),
      m_RenderingPath(kRenderPathUseGraphicsSettings), m_LayerCullDistances{}, m_Aspect(1.0f), m_OpaqueSortMode(0),
      m_TransparencySortMode(GetGraphicsSettingsTransparencySortMode()),
      m_TransparencySortAxis(GetGraphicsSettingsTransparencySortAxis()), m_UseGraphicsSettingsTransparencySort(true),
      m_DepthTextureMode(0), m_DirtyWorldToCameraMatrix(true), m_DirtyProjectionMatrix(true),
      m_DirtyWorldToClipMatrix(true), m_DirtyNonObliqueProjectionMatrix(true), m_ImplicitWorldToCameraMatrix(true),
      m_ImplicitProjectionMatrix(true), m_ImplicitNonObliqueProjectionMatrix(true), m_ImplicitStereoViewMatrices(true),
      m_ImplicitStereoProjectionMatrices(true), m_ImplicitCullingMatrix(true), m_ImplicitAspect(true),
      m_Orthographic(false), m_OcclusionCulling(true), m_LayerCullSpherical(false), m_HDR(true), m_UsingHDR(false),
      m_AllowMSAA(true), m_ForceIntoRT(false), m_ClearStencilAfterLightingPass(false), m_StereoSeparation(0.022f),
      m_StereoConvergence(10.0f), m_CameraType(kCameraTypeGame), m_StereoMirrorMode(false), m_IsRendering(false),
      m_IsRenderingStereoEye(false), m_IsRenderingFromScript(false), m_IsCulling(false),
      m_HasExplicitNonJitteredProjection(false), m_UseJitteredProjectionForTransparent(true),
      m_HasExplicitTargetBuffers(false), m_CurrentTargetTexture(nullptr), m_DepthTexture(nullptr),
      m_DepthNormalsTexture(nullptr), m_RenderCallbacks(label), m_PreviousViewProjectionMatrix(Matrix4x4f::identity),
      m_NonJitteredProjectionMatrix(Matrix4x4f::identity), m_ShadowMapCache(ShadowMapCache::Create()),
      m_IntermediateRenderers(
          RequireAllocation(NewWithLabel<IntermediateRenderers>(kMemRenderer), "a camera's intermediate renderers")),
      m_RenderLoop(nullptr), m_SharedScene(nullptr)
{
    for (int eye = 0; eye < kStereoEyeCount; ++eye)
    {
        m_StereoViewMatrices[eye] = Matrix4x4f::identity;
        m_StereoProjectionMatrices[eye] = Matrix4x4f::identity;
        m_StereoWorldToClipMatrices[eye] = Matrix4x4f::identity;
    }
    m_RenderEvents.Init(kRenderEventCount);
    // Every constructed camera is listed, whether or not it is enabled; the camera manager hears
    // of it only in AddToManager.
    camera_component::AllCameras().push_back(this);
}

Camera::~Camera()
{
    // The render loop starts out null and may never have been made, unlike the intermediate
    // renderers and the shadow map cache, which the constructor creates.
    if (m_RenderLoop != nullptr)
        DeleteRenderLoop(m_RenderLoop);
    m_RenderEvents.Destroy();
    DeleteWithLabel(m_IntermediateRenderers, kMemRenderer);
    ShadowMapCache::Destroy(m_ShadowMapCache);
}

void Camera::InitializeClass()
{
    // Data stored under the first name is read into the field that Transfer calls "orthographic".
    RegisterRenamedField("Camera", "is ortho graphic", "orthographic");
    RegisterMessageHandler<&Camera::OnTransformChanged>(kOnTransformChanged);
}

void Camera::CleanupClass()
{
    // While a camera is still listed the list must stay, since CleanupBeforeDestroy searches it.
    if (camera_component::gAllCameras != nullptr && camera_component::gAllCameras->empty())
    {
        DeleteWithLabel(camera_component::gAllCameras, kMemDynamicArray);
        camera_component::gAllCameras = nullptr;
    }
}

const dynamic_array<Camera*>& Camera::GetAllCameras()
{
    return camera_component::AllCameras();
}

void Camera::CleanupBeforeDestroy()
{
    // The target is released while the camera's reference to it can still be resolved.
    if (RenderTexture* target = GetTargetTexture())
        target->Release();
    // Gives borrowed depth textures back to the pool, which the destructor does not do.
    ClearFrameState();
    // Its per-camera LOD results point at it. Here, on the destroying thread:
    // a batch delete runs the destructor on its own thread.
    if (LODGroupManager* lodManager = GetLODGroupManagerPtr())
        lodManager->RemoveCamera(this);
    dynamic_array<Camera*>& all = camera_component::AllCameras();
    for (size_t i = 0; i < all.size(); ++i)
    {
        if (all[i] == this)
        {
            // The last entry fills the gap, so removal moves one element but does not keep the
            // order: taking A out of A, B, C leaves C, B. Each camera is entered once, so the
            // search can stop here.
            all[i] = all.back();
            all.pop_back();
            break;
        }
    }
    Super::CleanupBeforeDestroy();
}

void Camera::Reset()
{
    Super::Reset();
    m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 1.0f, 1.0f);
    m_BackGroundColor = camera_component::kDefaultBackground;
    m_Depth = 0.0f;
    m_NearClip = 0.3f;
    m_FarClip = 1000.0f;
    m_RenderingPath = kRenderPathUseGraphicsSettings;
    m_Aspect = 1.0f;
    m_Orthographic = false;
    m_HDR = true;
    m_AllowMSAA = true;
    m_ForceIntoRT = false;
    m_OpaqueSortMode = 0;
    m_TransparencySortMode = GetGraphicsSettingsTransparencySortMode();
    m_TransparencySortAxis = GetGraphicsSettingsTransparencySortAxis();
    m_UseGraphicsSettingsTransparencySort = true;
    m_OrthographicSize = 5.0f;
    m_FieldOfView = 60.0f;
    m_SavedFieldOfView = -1.0f;
    m_ClearFlags = kSkybox;
    // The fields above are written directly and not through the setters, so the matrices built
    // from them have to be marked dirty here.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = m_DirtyNonObliqueProjectionMatrix = true;
    m_TargetDisplay = 0;
    m_TargetEye = 3;
}

void Camera::CheckConsistency()
{
    Super::CheckConsistency();
    // A damaged value that is not a number would make the camera silently
    // invalid to render, clear with NaN or break the manager's depth order:
    // it takes Reset's value.
    const StoredValueSite site(*this);
    using StoredValueCheck::Finite;
    const float background[4] = {camera_component::kDefaultBackground.r, camera_component::kDefaultBackground.g,
                                 camera_component::kDefaultBackground.b, camera_component::kDefaultBackground.a};
    const float fullViewport[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // The check walks four floats from the address of r, so it relies on r, g, b and a lying next
    // to each other in that order. The viewport check below does the same from x.
    StoredValueCheck::CheckComponents(site, "m_BackGroundColor", &m_BackGroundColor.r, 4, StoredValueContract::Finite(),
                                      background);
    StoredValueCheck::CheckComponents(site, "m_NormalizedViewPortRect", &m_NormalizedViewPortRect.x, 4,
                                      StoredValueContract::Finite(), fullViewport);
    // Clip planes, sizes and stereo distances whose squares leave the float
    // range make the projection infinite: the script setters' bound.
    const StoredValueContract world = StoredValueContract::Between(-ValueLimit::kWorld, ValueLimit::kWorld);
    using StoredValueCheck::Check;
    m_NearClip = Check(site, "near clip plane", m_NearClip, world, 0.3f);
    m_FarClip = Check(site, "far clip plane", m_FarClip, world, 1000.0f);
    m_FieldOfView = Finite(site, "field of view", m_FieldOfView, 60.0f);
    m_OrthographicSize = Check(site, "orthographic size", m_OrthographicSize, world, 5.0f);
    m_Depth = Finite(site, "m_Depth", m_Depth, 0.0f);
    m_StereoConvergence = Check(site, "m_StereoConvergence", m_StereoConvergence, world, 10.0f);
    m_StereoSeparation = Check(site, "m_StereoSeparation", m_StereoSeparation, world, 0.022f);
    // A path outside the known range goes to the nearer end, so later comparisons meet only values
    // between the two constants.
    m_RenderingPath = std::clamp<SInt32>(m_RenderingPath, kRenderPathUseGraphicsSettings, kRenderPathDeferred);
    // The planes are clamped, as they always were, but no longer in silence:
    // a stored camera whose far plane does not lie beyond its near one draws
    // next to nothing, which the line explains.
    if (!m_Orthographic)
        m_NearClip = Check(site, "near clip plane", m_NearClip, StoredValueContract::AtLeast(0.01f), 0.01f);
    // The near plane must be final before this line, because the far plane's least value is built
    // on it. With near 0.3 and far 0.2 the least is 0.31 and far is raised to that. A perspective
    // camera stored with near 0 first gets 0.01, so its far plane must reach 0.02. An orthographic
    // camera skips the near bound and may keep a near plane of zero or below.
    const float leastFar = m_NearClip + 0.01f;
    m_FarClip = Check(site, "far clip plane", m_FarClip, StoredValueContract::AtLeast(leastFar), leastFar);
}

void Camera::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // A load may have changed the depth: take the new place in the order.
    if ((mode & 1) == 0 && IsAddedToManager())
        ReRegisterWithManager();
    // A camera made at run time picks up the image effects of the scripts
    // already on its game object.
    if ((mode & kInstantiateAwakeFromLoad) != 0 && GetGameObjectPtr() != nullptr &&
        GetCameraImageEffectHooks().registerEffectsOf != nullptr)
        GetCameraImageEffectHooks().registerEffectsOf(*GetGameObjectPtr());
    // Loading writes the fields without going through the setters, so nothing else has marked the
    // matrices as out of date.
    m_DirtyWorldToCameraMatrix = m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = m_DirtyNonObliqueProjectionMatrix = true;
    // The stored data holds no aspect; unless one was set by hand it follows from the viewport
    // that was just loaded.
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::AddToManager()
{
    if (CameraManager* manager = GetCameraManager())
        manager->AddCamera(this);
    if (m_ImplicitAspect)
        ResetAspect();
    // The last position starts at the present one. Otherwise the first UpdateVelocity would
    // measure the whole way from the origin, or from where the camera was when it was last
    // registered.
    m_LastPosition = GetPosition();
    m_Velocity = Vector3f::zero;
    UpdatePreviousViewProjectionMatrix();
}

void Camera::RemoveFromManager()
{
    // Renderers submitted for the current frame go when the camera leaves. ReRegisterWithManager
    // talks to the manager directly instead of calling this method, which is how it avoids the
    // loss.
    m_IntermediateRenderers->Clear(0);
    if (CameraManager* manager = GetCameraManager())
        manager->RemoveCamera(this);
}

void Camera::ReRegisterWithManager()
{
    // Keeps the renderers submitted for this frame.
    if (CameraManager* manager = GetCameraManager())
    {
        // Removal comes first so that the camera is not listed twice, and adding it again lets the
        // manager place it by its present depth.
        manager->RemoveCamera(this);
        manager->AddCamera(this);
    }
}

// The names and the order of the fields form the stored layout. Some names differ from the
// members, such as "near clip plane", and CheckConsistency reports problems under these same
// names, so a change here has to be followed there.
template <class TransferFunction> void Camera::Transfer(TransferFunction& transfer)
{
    using namespace camera_component;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_ClearFlags, "m_ClearFlags");
    transfer.Transfer(static_cast<StoredColor&>(m_BackGroundColor), "m_BackGroundColor");
    transfer.Transfer(static_cast<StoredRect&>(m_NormalizedViewPortRect), "m_NormalizedViewPortRect");
    transfer.Transfer(m_NearClip, "near clip plane");
    transfer.Transfer(m_FarClip, "far clip plane");
    transfer.Transfer(m_FieldOfView, "field of view");
    transfer.Transfer(m_Orthographic, "orthographic");
    // A single bool leaves the position off a four-byte boundary; the float after it needs the
    // padding.
    transfer.Align();
    transfer.Transfer(m_OrthographicSize, "orthographic size");
    transfer.Transfer(m_Depth, "m_Depth");
    StoredBitField<2> cullingMask{m_CullingMask};
    transfer.Transfer(cullingMask, "m_CullingMask");
    transfer.Transfer(m_RenderingPath, "m_RenderingPath");
    transfer.Transfer(m_TargetTexture, "m_TargetTexture");
    transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
    transfer.Transfer(m_TargetEye, "m_TargetEye");
    transfer.Transfer(m_HDR, "m_HDR");
    transfer.Transfer(m_AllowMSAA, "m_AllowMSAA");
    transfer.Transfer(m_ForceIntoRT, "m_ForceIntoRT");
    transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
    // Closes the run of four bools before the stereo floats. A bool added to the run belongs above
    // this line.
    transfer.Align();
    transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
    transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
    transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
}

IMPLEMENT_OBJECT_SERIALIZE(Camera)

// ---- Properties ----

void Camera::SetProjectionDirty()
{
    // The view matrix is left alone because it depends on the pose and not on the lens. The
    // world-to-clip matrix combines both and has to go stale with the projection.
    m_DirtyProjectionMatrix = true;
    m_DirtyWorldToClipMatrix = true;
    m_DirtyNonObliqueProjectionMatrix = true;
}

float Camera::GetFieldOfView()
{
    // This getter can write: under VR it takes over the device's value, which is why it is not
    // const.
    if (IsFieldOfViewFromVR())
    {
        // The stored value comes back when the device lets go of the camera.
        const float fov = GetVRModule()->GetFieldOfView();
        // An unchanged device value is skipped, so repeated calls do not save the device's own
        // number. With 60 stored and 95 from the device, the first call saves 60 and returns 95;
        // the second finds both equal and 60 stays saved.
        if (fov != m_FieldOfView)
        {
            m_SavedFieldOfView = m_FieldOfView;
            m_FieldOfView = fov;
        }
    }
    return m_FieldOfView;
}

void Camera::SetFieldOfView(float fov)
{
    // A value stored now would be replaced by the device's at the next GetFieldOfView, so the call
    // is refused with a warning and changes nothing.
    if (IsFieldOfViewFromVR())
    {
        LogMessage("Cannot set field of view on this camera while VR is enabled.", 0, __FILE__, __LINE__,
                   kLogModeScriptingWarning, GetInstanceID());
        return;
    }
    m_FieldOfView = fov;
    SetProjectionDirty();
}

void Camera::SetNear(float value)
{
    // Taken as it comes, without a range check or a look at the far plane. An unusable pair is
    // caught by IsValidToRender, so the two planes can be set in either order.
    m_NearClip = value;
    SetProjectionDirty();
}

void Camera::SetFar(float value)
{
    m_FarClip = value;
    SetProjectionDirty();
}

void Camera::SetOrthographicSize(float value)
{
    m_OrthographicSize = value;
    SetProjectionDirty();
}

void Camera::SetOrthographic(bool value)
{
    m_Orthographic = value;
    SetProjectionDirty();
}

void Camera::SetAspect(float aspect)
{
    m_Aspect = aspect;
    SetProjectionDirty();
    // From here on changes of viewport, display or registration leave the aspect alone, until
    // ResetAspect makes it implicit again.
    m_ImplicitAspect = false;
}

void Camera::ResetAspect()
{
    const Rectf viewport = GetScreenViewportRect();
    // A viewport of 1280 by 720 gives about 1.778. A height of zero would divide by zero, so it
    // gives 1.
    m_Aspect = viewport.height != 0.0f ? viewport.width / viewport.height : 1.0f;
    SetProjectionDirty();
    m_ImplicitAspect = true;
}

void Camera::SetNormalizedViewportRect(const Rectf& rect)
{
    m_NormalizedViewPortRect = rect;
    if (m_ImplicitAspect)
        ResetAspect();
}

void Camera::SetPixelRect(const Rectf& rect)
{
    // Pixels become fractions of the target: on a 1920 by 1080 target the rectangle (480, 0, 960,
    // 1080) is stored as (0.25, 0, 0.5, 1). A target without area cannot be divided by and stores
    // an empty viewport, which IsValidToRender turns down.
    const Rectf target = GetTargetRect(GetStereoEnabled());
    if (target.width > 0.0f && target.height > 0.0f)
        m_NormalizedViewPortRect = Rectf(rect.x / target.width, rect.y / target.height, rect.width / target.width,
                                         rect.height / target.height);
    else
        m_NormalizedViewPortRect = Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_ImplicitAspect)
        ResetAspect();
}

int Camera::GetPixelWidth()
{
    // The conversion drops the fraction, so a width of 639.9 counts as 639 pixels.
    return int(GetPixelRect().width);
}

int Camera::GetPixelHeight()
{
    return int(GetPixelRect().height);
}

void Camera::SetDepth(float depth)
{
    m_Depth = depth;
    // The manager's order has to follow the new depth. A camera that is inactive or disabled needs
    // nothing here, as AddToManager will place it when it comes in.
    if (IsActive() && GetEnabled())
        ReRegisterWithManager();
}

void Camera::SetTargetDisplay(int display)
{
    m_TargetDisplay = display;
    // Another display may have another size, which changes an implicit aspect.
    if (m_ImplicitAspect)
        ResetAspect();
}

float Camera::GetStereoSeparation() const
{
    // The module writes into a local copy, so whatever it leaves there when it reports failure is
    // dropped and the camera's own value is returned. It is asked only while the stereo view
    // matrices are implicit.
    float separation = m_StereoSeparation;
    if (IVRModule* vr = GetVRModule();
        vr != nullptr && m_ImplicitStereoViewMatrices && vr->GetStereoSeparation(separation))
        return separation;
    return m_StereoSeparation;
}

void Camera::SetStereoTargetEye(int eye)
{
    // An unchanged eye returns early, so the VR module is not told to add or remove the same
    // camera again.
    if (m_TargetEye == eye)
        return;
    m_TargetEye = eye;
    if (IVRModule* vr = GetVRModule())
    {
        // Zero stands for no eye: the camera leaves the VR module, and GetStereoEnabled no longer
        // counts it as stereo on the module's account.
        if (eye != 0)
            vr->AddCamera(*this);
        else
            vr->RemoveCamera(*this);
    }
}

int Camera::GetTransparencySortMode() const
{
    return m_UseGraphicsSettingsTransparencySort ? GetGraphicsSettingsTransparencySortMode() : m_TransparencySortMode;
}

void Camera::SetTransparencySortMode(int mode)
{
    m_TransparencySortMode = mode;
    // One flag covers both mode and axis. Setting just the mode therefore also stops the axis from
    // following the graphics settings; it then comes from the camera's own field, which was filled
    // from those settings at construction or by Reset unless it was set since.
    m_UseGraphicsSettingsTransparencySort = false;
}

Vector3f Camera::GetTransparencySortAxis() const
{
    return m_UseGraphicsSettingsTransparencySort ? GetGraphicsSettingsTransparencySortAxis() : m_TransparencySortAxis;
}

void Camera::SetTransparencySortAxis(const Vector3f& axis)
{
    const float length = Magnitude(axis);
    // The axis is kept at unit length: (0, 3, 4) is stored as (0, 0.6, 0.8). A vector too short to
    // have a usable direction becomes the z axis, and so does one with a NaN length, because the
    // comparison then fails.
    m_TransparencySortAxis = length > 1e-5f ? axis / length : Vector3f(0.0f, 0.0f, 1.0f);
    m_UseGraphicsSettingsTransparencySort = false;
}

void Camera::GetLayerCullDistances(float out[kLayerCount]) const
{
    std::copy(m_LayerCullDistances, m_LayerCullDistances + kLayerCount, out);
}

void Camera::SetLayerCullDistances(const float distances[kLayerCount])
{
    std::copy(distances, distances + kLayerCount, m_LayerCullDistances);
}

void Camera::SetDepthTextureMode(int mode)
{
    // Motion vectors are rendered against the plain depth texture: a
    // depth+normals texture alone does not give it.
    if ((mode & kDepthTexMotionVectorsBit) != 0 && (mode & kDepthTexDepthBit) == 0)
    {
        LogMessage("Motion vectors require depth texture. Adding this flag to depthTexureMode", 0, __FILE__, __LINE__,
                   kLogModeScriptingWarning, GetInstanceID());
        mode |= kDepthTexDepthBit;
    }
    // Stored after the correction above, so a request for motion vectors alone is kept with the
    // depth bit added.
    m_DepthTextureMode = mode;
}

RenderTexture* Camera::GetTargetTexture() const
{
    return m_TargetTexture;
}

void Camera::SetReplacementShader(Shader* shader, const char* tag)
{
    m_ReplacementShader = PPtr<Shader>(shader);
    // A null tag is kept as an empty string, since a string cannot be assigned from a null
    // pointer.
    m_ReplacementTag = tag != nullptr ? tag : "";
}

void Camera::ResetReplacementShader()
{
    m_ReplacementShader = PPtr<Shader>();
    m_ReplacementTag.clear();
}

// Takes over the other camera's pose, layer, settings and cached matrices. What each camera owns
// stays its own: the render loop, the shadow map cache and the intermediate renderers are freed by
// the destructor, so sharing those pointers would free them twice. Render callbacks are not copied
// either.
void Camera::CopyFrom(const Camera* other)
{
    if (other == nullptr)
    {
        ErrorString("Camera to copy from must not be null");
        return;
    }
    GameObject* ownerGO = GetGameObjectPtr();
    GameObject* otherGO = other->GetGameObjectPtr();
    Transform* mine = ownerGO != nullptr ? ownerGO->GetTransform() : nullptr;
    Transform* theirs = otherGO != nullptr ? otherGO->GetTransform() : nullptr;
    // If either camera has no transform, pose and layer are skipped and the settings below are
    // still copied.
    if (mine != nullptr && theirs != nullptr)
    {
        Quaternionf rotation = theirs->GetRotation();
        const float length = std::sqrt(rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                                       rotation.w * rotation.w);
        // Brings the rotation back to unit length before it is set. A zero quaternion has no
        // direction to restore and is passed on unchanged rather than divided by zero.
        if (length > 0.0f)
            rotation = Quaternionf(rotation.x / length, rotation.y / length, rotation.z / length, rotation.w / length);
        mine->SetPositionAndRotation(theirs->GetPosition(), rotation);
        ownerGO->SetLayer(otherGO->GetLayer());
    }
    m_WorldToCameraMatrix = other->m_WorldToCameraMatrix;
    m_ProjectionMatrix = other->m_ProjectionMatrix;
    m_WorldToClipMatrix = other->m_WorldToClipMatrix;
    m_NonObliqueProjectionMatrix = other->m_NonObliqueProjectionMatrix;
    m_FieldOfView = other->m_FieldOfView;
    m_SavedFieldOfView = other->m_SavedFieldOfView;
    for (int eye = 0; eye < kStereoEyeCount; ++eye)
    {
        m_StereoViewMatrices[eye] = other->m_StereoViewMatrices[eye];
        m_StereoProjectionMatrices[eye] = other->m_StereoProjectionMatrices[eye];
        m_StereoWorldToClipMatrices[eye] = other->m_StereoWorldToClipMatrices[eye];
    }
    m_CullingMatrix = other->m_CullingMatrix;
    m_TargetTexture = other->m_TargetTexture;
    std::copy(other->m_TargetColorBuffers, other->m_TargetColorBuffers + kMaxSupportedRenderTargets,
              m_TargetColorBuffers);
    m_TargetColorBufferCount = other->m_TargetColorBufferCount;
    m_TargetDepthBuffer = other->m_TargetDepthBuffer;
    std::copy(other->m_TargetBufferTextures, other->m_TargetBufferTextures + kMaxSupportedRenderTargets,
              m_TargetBufferTextures);
    m_TargetDisplay = other->m_TargetDisplay;
    m_TargetEye = other->m_TargetEye;
    m_ReplacementShader = other->m_ReplacementShader;
    m_ReplacementTag = other->m_ReplacementTag;
    m_ClearFlags = other->m_ClearFlags;
    m_BackGroundColor = other->m_BackGroundColor;
    m_NormalizedViewPortRect = other->m_NormalizedViewPortRect;
    m_CullingMask = other->m_CullingMask;
    m_EventMask = other->m_EventMask;
    m_Depth = other->m_Depth;
    m_Velocity = other->m_Velocity;
    m_LastPosition = other->m_LastPosition;
    m_OrthographicSize = other->m_OrthographicSize;
    m_NearClip = other->m_NearClip;
    m_FarClip = other->m_FarClip;
    m_RenderingPath = other->m_RenderingPath;
    std::copy(other->m_LayerCullDistances, other->m_LayerCullDistances + kLayerCount, m_LayerCullDistances);
    m_Aspect = other->m_Aspect;
    m_OpaqueSortMode = other->m_OpaqueSortMode;
    m_TransparencySortMode = other->m_TransparencySortMode;
    m_TransparencySortAxis = other->m_TransparencySortAxis;
    m_UseGraphicsSettingsTransparencySort = other->m_UseGraphicsSettingsTransparencySort;
    m_DepthTextureMode = other->m_DepthTextureMode;
    // The dirty flags must travel with the matrices copied above: one that was up to date can be
    // used at once, and a stale one is still known to be stale.
    m_DirtyWorldToCameraMatrix = other->m_DirtyWorldToCameraMatrix;
    m_DirtyProjectionMatrix = other->m_DirtyProjectionMatrix;
    m_DirtyWorldToClipMatrix = other->m_DirtyWorldToClipMatrix;
    m_DirtyNonObliqueProjectionMatrix = other->m_DirtyNonObliqueProjectionMatrix;
    // The implicit flags tell derived matrices from those set by hand. Without them a copied
    // custom matrix would be taken for a derived one and could be overwritten.
    m_ImplicitWorldToCameraMatrix = other->m_ImplicitWorldToCameraMatrix;
    m_ImplicitProjectionMatrix = other->m_ImplicitProjectionMatrix;
    m_ImplicitNonObliqueProjectionMatrix = other->m_ImplicitNonObliqueProjectionMatrix;
    m_ImplicitStereoViewMatrices = other->m_ImplicitStereoViewMatrices;
    m_ImplicitStereoProjectionMatrices = other->m_ImplicitStereoProjectionMatrices;
    m_ImplicitCullingMatrix = other->m_ImplicitCullingMatrix;
    m_ImplicitAspect = other->m_ImplicitAspect;
    m_Orthographic = other->m_Orthographic;
    m_OcclusionCulling = other->m_OcclusionCulling;
    m_LayerCullSpherical = other->m_LayerCullSpherical;
    m_HDR = other->m_HDR;
    m_UsingHDR = other->m_UsingHDR;
    m_AllowMSAA = other->m_AllowMSAA;
    m_ForceIntoRT = other->m_ForceIntoRT;
    m_ClearStencilAfterLightingPass = other->m_ClearStencilAfterLightingPass;
    m_StereoSeparation = other->m_StereoSeparation;
    m_StereoConvergence = other->m_StereoConvergence;
    m_CameraType = other->m_CameraType;
    m_StereoMirrorMode = other->m_StereoMirrorMode;
}

// ---- Rendering state ----

int Camera::GetRenderingPath()
{
    int path = m_RenderingPath;
    // Resolved first, so a path that comes from the tier settings goes through the same checks as
    // one chosen on the camera.
    if (path == kRenderPathUseGraphicsSettings)
        path = GetTierRenderingPath();
    // The remaining paths have no special needs; the checks below concern just the two deferred
    // ones.
    if (path != kRenderPathPrePass && path != kRenderPathDeferred)
        return path;
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool capable = path == kRenderPathPrePass ? caps.hasPrePassRenderLoop : caps.hasDeferredRenderLoop;
    // Both a missing capability and an orthographic projection fall back to forward. The stored
    // setting is untouched, so the chosen path returns once the obstacle is gone.
    if (!capable || m_Orthographic)
        return kRenderPathForward;
    // An oblique near plane cannot be lit by the deferred paths.
    const Matrix4x4f& projection = GetProjectionMatrix();
    // A plain perspective projection has just z and w terms in its third row. An x or y term there
    // means that the near plane is tilted.
    if (projection.Get(2, 0) != 0.0f || projection.Get(2, 1) != 0.0f)
        return kRenderPathForward;
    return path;
}

void Camera::TellWhetherValidToRender()
{
    const bool valid = IsValidToRender();
    const Rectf& r = m_NormalizedViewPortRect;
    // A viewport off the screen hides a camera on purpose; projection
    // settings that divide by zero do not.
    const bool onScreen = r.width > 1e-5f && r.height > 1e-5f && r.x < 1.0f && r.x + r.width > 0.0f && r.y < 1.0f &&
                          r.y + r.height > 0.0f;
    // Leaving here also updates the flag. A valid camera or one off the screen clears it, so that
    // the next failure is told again; a failure already told leaves it set and stays quiet.
    if (valid || !onScreen || m_ToldNotValidToRender)
    {
        m_ToldNotValidToRender = !valid && onScreen;
        return;
    }
    // Once each time the camera stops being drawable: the projection of such
    // settings divides by zero, so culling and rendering skip the camera.
    m_ToldNotValidToRender = true;
    core::string why;
    // The tests follow the order of IsValidToRender, so the reason given is the first one that
    // made it fail. What is left for the final branch is a perspective camera whose planes are
    // fine, which leaves the field of view.
    if (!(m_FarClip > m_NearClip))
        why = FormatString("its far clip plane %s is not beyond its near clip plane %s",
                           ShortestNumberText(m_FarClip).c_str(), ShortestNumberText(m_NearClip).c_str());
    else if (m_Orthographic)
        why = FormatString("its orthographic size %s is below 1e-06 in magnitude",
                           ShortestNumberText(m_OrthographicSize).c_str());
    else if (!(m_NearClip > 0.0f))
        why = FormatString("its near clip plane %s is not above 0 in perspective",
                           ShortestNumberText(m_NearClip).c_str());
    else
        why =
            FormatString("its field of view %s is below 1e-06 in magnitude", ShortestNumberText(m_FieldOfView).c_str());
    // The flag is already set at this point, so a message held back by the repeat limit is not
    // tried again until the camera has been valid or off the screen in between.
    if (LogRepeatAllowsKind("Camera: not drawn", kLogTypeWarning))
        WarningString(FormatString("Camera '%s' is not drawn: %s", GetName(), why.c_str()).c_str(), GetInstanceID());
}

bool Camera::IsValidToRender() const
{
    const Rectf& r = m_NormalizedViewPortRect;
    // Written as a negated comparison so that NaN fails too: any comparison with NaN is false, and
    // the negation rejects it.
    if (!(r.width > 1e-5f && r.height > 1e-5f))
        return false;
    // The viewport must overlap the unit square. With x at -0.5 a width of 0.4 ends at -0.1 and is
    // rejected, while a width of 0.6 ends at 0.1 and shows a strip.
    if (!(r.x < 1.0f && r.x + r.width > 0.0f && r.y < 1.0f && r.y + r.height > 0.0f))
        return false;
    if (!(m_FarClip > m_NearClip))
        return false;
    // An orthographic camera may have a near plane at zero or behind it, and a negative size
    // passes because only the magnitude counts.
    if (m_Orthographic)
        return std::fabs(m_OrthographicSize) >= 1e-6f;
    return m_NearClip > 0.0f && std::fabs(m_FieldOfView) >= 1e-6f;
}

bool Camera::GetStereoEnabled() const
{
    // A screen that wants stereo decides alone, before the VR module, the target eye or the target
    // texture is looked at.
    if (const ScreenManager* screen = GetScreenManager(); screen != nullptr && screen->WantsStereo())
        return true;
    const IVRModule* vr = GetVRModule();
    if (vr == nullptr || !vr->IsActive() || m_TargetEye == 0)
        return false;
    // A game camera drawing into a texture stays mono; the eye loop itself
    // renders into textures.
    return m_CameraType == kCameraTypeVR || m_IsRenderingStereoEye || GetTargetTexture() == nullptr;
}

bool Camera::IsFieldOfViewFromVR() const
{
    const IVRModule* vr = GetVRModule();
    if (vr == nullptr || !vr->IsActive() || !vr->DictatesFieldOfView() || !GetStereoEnabled())
        return false;
    // A game camera follows the device only while the world is playing; outside of play
    // GetFieldOfView returns the stored value and SetFieldOfView accepts a new one.
    return m_CameraType == kCameraTypeVR || (m_CameraType == kCameraTypeGame && IsWorldPlaying());
}

void Camera::UpdateVelocity()
{
    const TimeManager* time = GetTimeManager();
    const float deltaTime = time != nullptr ? time->GetDeltaTime() : 0.0f;
    const Vector3f position = GetPosition();
    // Moving 0.5 units in 0.02 seconds gives a speed of 25. With no time manager or no time passed
    // the velocity is zero, which also avoids the division.
    m_Velocity = deltaTime > 0.0f ? (position - m_LastPosition) / deltaTime : Vector3f::zero;
    // Updated even when no time has passed, so a move made then is not counted in the next frame's
    // velocity.
    m_LastPosition = position;
}

void Camera::AddRenderCallback(void (*callback)(Camera&, void*), void* userData, int stage)
{
    // Entries are not checked for duplicates: a callback added twice runs twice.
    m_RenderCallbacks.push_back(CameraRenderCallback{callback, userData, stage});
}

void Camera::InvokeRenderCallbacks(int stage)
{
    // Callbacks run in the order they were added. The loop goes by index and reads the size at
    // each step, because a callback may call AddRenderCallback and make the array move; a new
    // entry for the same stage then runs in this same pass.
    for (size_t i = 0; i < m_RenderCallbacks.size(); ++i)
        if (m_RenderCallbacks[i].stage == stage)
            m_RenderCallbacks[i].callback(*this, m_RenderCallbacks[i].userData);
}

void Camera::ClearFrameState()
{
    // The buffer pool is fetched only when there is something to give back.
    if (m_DepthTexture != nullptr || m_DepthNormalsTexture != nullptr)
    {
        RenderBufferManager& pool = GetRenderBufferManager();
        if (m_DepthTexture != nullptr)
            pool.ReleaseTempBuffer(m_DepthTexture);
        if (m_DepthNormalsTexture != nullptr)
            pool.ReleaseTempBuffer(m_DepthNormalsTexture);
    }
    // Cleared so that a further call, such as the one in CleanupBeforeDestroy, does not release
    // the same buffers twice.
    m_DepthTexture = nullptr;
    m_DepthNormalsTexture = nullptr;
}
