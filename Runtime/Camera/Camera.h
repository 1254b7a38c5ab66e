#pragma once

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/RenderEventCommandBuffers.h"
#include "Runtime/Geometry/Plane.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Rectf.h"
#include "Runtime/math/Vector3f.h"
#include "Runtime/math/Vector4f.h"

class Camera;
class Material;
class RenderTexture;
class Shader;
class Texture;
struct ShaderPassContext;
class CameraStackState;
class ShadowMapCache;
class PerformEyeRenderFunction;
class SharedRendererScene;
struct RenderLoop;
struct CullResults;
struct CullingNodeList;
struct IntermediateRenderers;
// Same as the renderer scene's: a callback over each culled range of nodes.
typedef int (*SceneUserCulling)(void* userData, const CullingNodeList& list, int* indices, int count);

// The matrices and position handed to render set-up.
struct CameraMatrices
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Vector3f position;
};

// The view and projection state saved around rendering with temporary
// matrices; restoring marks every cached matrix dirty.
struct CameraMatricesBackup
{
    Matrix4x4f worldToCamera;
    Matrix4x4f projection;
    Matrix4x4f nonObliqueProjection;
    bool implicitWorldToCamera;
    bool implicitProjection;
    bool implicitNonObliqueProjection;
};

// A native callback the render loop runs at a fixed stage.
struct CameraRenderCallback
{
    void (*callback)(Camera& camera, void* userData);
    void* userData;
    SInt32 stage;
};

// Drawing steps of a camera render that belong to modules not built yet, and
// a stand-in for the render loop: while `render` is set it replaces
// DoRenderLoop (tests record camera renders with it).
struct CameraRenderSeams
{
    void (*render)(Camera& camera, CullResults& results, int renderingPath) = nullptr;
    // The halos the camera sees; view: its world-to-camera matrix.
    void (*renderHalos)(const CullResults& results, ShaderPassContext& context, const Matrix4x4f& view) = nullptr;
    // The lens flares, for a camera whose game object has an enabled flare
    // layer.
    void (*renderFlares)(Camera& camera, ShaderPassContext& context, const Matrix4x4f& view) = nullptr;
    // The camera's GUI layer, when its game object has an enabled one.
    void (*renderGUILayer)(Camera& camera, ShaderPassContext& context) = nullptr;
};
CameraRenderSeams& GetCameraRenderSeams();

// What cameras read of the scene's render settings and quality level; the
// lighting module installs it. Null entries: no skybox, no sun, soft
// particles on.
struct CameraRenderSettingsQuery
{
    Material* (*skyboxMaterial)() = nullptr;
    // The sun's direction towards the light and its final colour; false
    // without a sun.
    bool (*sunLight)(Vector3f& towardsLight, ColorRGBA& color) = nullptr;
    bool (*isRenderingReflectionProbe)() = nullptr;
    bool (*softParticles)() = nullptr;
};
CameraRenderSettingsQuery& GetCameraRenderSettingsQuery();

// The six planes of a clip matrix, each normalized: left, right, bottom,
// top, near, far.
void ExtractProjectionPlanes(const Matrix4x4f& matrix, Plane planes[6]);

// The six clip planes of the device's projection x view become the
// built-in "dazaz_CameraWorldClipPlanes0" .. 5.
void UpdateDeviceFrustumPlanes();
// A built-in shader vector or matrix of the device by name (nothing for an
// unknown name).
void SetDeviceBuiltinVector(const char* name, const Vector4f& value);
void SetDeviceBuiltinMatrix(const char* name, const Matrix4x4f& value);

// Camera events of the command buffers the camera runs itself.
enum
{
    kCameraEventBeforeDepthTexture = 0,
    kCameraEventAfterDepthTexture = 1,
    kCameraEventBeforeDepthNormalsTexture = 2,
    kCameraEventAfterDepthNormalsTexture = 3,
    kCameraEventBeforeSkybox = 14,
    kCameraEventAfterSkybox = 15,
    kCameraEventAfterEverything = 20,
};

// A viewport rectangle rounded to whole pixels: left and bottom to the
// nearest, right and top truncated after adding one half (never below 0).
Rectf RoundCameraPixelRect(const Rectf& viewport);

struct CullingParameters;

// One cull of a camera as its caller asks for it.
struct CameraCullingRequest
{
    enum Flags
    {
        // Cull even when the camera is disabled or its game object inactive.
        kCullDisabled = 1 << 0,
        kUseOcclusion = 1 << 1,
        kCullShadowCasters = 1 << 2,
        kStereoBothEyes = 1 << 3,
    };

    Camera* camera = nullptr;
    Shader* replacementShader = nullptr;
    // Shader tag id of the replacement tag (with replacementShader).
    SInt32 replacementTag = 0;
    SInt32 cullFlags = 0;
    const void* occlusionOverride = nullptr;
    SInt32 occlusionOverrideData = 0;
};

// Renders the scene from its game object's position and orientation: the
// viewing parameters, the target, the masks, and the per-camera state the
// culling and render loops read. While enabled on an active game object it is
// registered with the camera manager.
class Camera : public Behaviour
{
    REGISTER_CLASS(Camera, Behaviour);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum
    {
        kStereoEyeCount = 2,
        kLayerCount = 32,
        kRenderEventCount = 23,
    };

    enum ClearFlags
    {
        kSkybox = 1,
        kSolidColor = 2,
        kDepthOnly = 3,
        kDontClear = 4,
    };

    enum RenderingPath
    {
        kRenderPathUseGraphicsSettings = -1,
        kRenderPathVertex = 0,
        kRenderPathForward = 1,
        kRenderPathPrePass = 2,
        kRenderPathDeferred = 3,
    };

    enum DepthTextureModeBits
    {
        kDepthTexDepthBit = 1,
        kDepthTexDepthNormalsBit = 2,
        kDepthTexMotionVectorsBit = 4,
    };

    enum CameraType
    {
        kCameraTypeGame = 1,
        kCameraTypePreview = 4,
        kCameraTypeVR = 8,
    };

    Camera(MemoryLabel label, ObjectCreationMode mode);
    ~Camera() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void CheckConsistency() override;
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Every camera constructed and not yet destroyed.
    static const dynamic_array<Camera*>& GetAllCameras();

    // Properties.
    float GetFieldOfView();
    void SetFieldOfView(float fov);
    float GetNear() const { return m_NearClip; }
    void SetNear(float value);
    float GetFar() const { return m_FarClip; }
    void SetFar(float value);
    float GetOrthographicSize() const { return m_OrthographicSize; }
    void SetOrthographicSize(float value);
    bool GetOrthographic() const { return m_Orthographic; }
    void SetOrthographic(bool value);
    float GetAspect() const { return m_Aspect; }
    void SetAspect(float aspect);
    void ResetAspect();
    const Rectf& GetNormalizedViewportRect() const { return m_NormalizedViewPortRect; }
    void SetNormalizedViewportRect(const Rectf& rect);
    // The rounded pixel rectangle's origin and size.
    Rectf GetPixelRect();
    void SetPixelRect(const Rectf& rect);
    int GetPixelWidth();
    int GetPixelHeight();
    float GetDepth() const { return m_Depth; }
    void SetDepth(float depth);
    int GetTargetDisplay() const { return m_TargetDisplay; }
    void SetTargetDisplay(int display);
    UInt32 GetCullingMask() const { return m_CullingMask; }
    void SetCullingMask(UInt32 mask) { m_CullingMask = mask; }
    UInt32 GetEventMask() const { return m_EventMask; }
    void SetEventMask(UInt32 mask) { m_EventMask = mask; }
    UInt32 GetClearFlags() const { return m_ClearFlags; }
    void SetClearFlags(UInt32 flags) { m_ClearFlags = flags; }
    const ColorRGBA& GetBackgroundColor() const { return m_BackGroundColor; }
    void SetBackgroundColor(const ColorRGBA& color) { m_BackGroundColor = color; }
    int GetStoredRenderingPath() const { return m_RenderingPath; }
    void SetRenderingPath(int path) { m_RenderingPath = path; }
    bool GetHDR() const { return m_HDR; }
    void SetHDR(bool value) { m_HDR = value; }
    bool GetAllowMSAA() const { return m_AllowMSAA; }
    void SetAllowMSAA(bool value) { m_AllowMSAA = value; }
    bool GetForceIntoRT() const { return m_ForceIntoRT; }
    void SetForceIntoRT(bool value) { m_ForceIntoRT = value; }
    bool GetUseOcclusionCulling() const { return m_OcclusionCulling; }
    void SetUseOcclusionCulling(bool value) { m_OcclusionCulling = value; }
    bool GetLayerCullSpherical() const { return m_LayerCullSpherical; }
    void SetLayerCullSpherical(bool value) { m_LayerCullSpherical = value; }
    bool GetClearStencilAfterLightingPass() const { return m_ClearStencilAfterLightingPass; }
    void SetClearStencilAfterLightingPass(bool value) { m_ClearStencilAfterLightingPass = value; }
    int GetOpaqueSortMode() const { return m_OpaqueSortMode; }
    void SetOpaqueSortMode(int mode) { m_OpaqueSortMode = mode; }
    int GetCameraType() const { return m_CameraType; }
    void SetCameraType(int type) { m_CameraType = type; }
    bool GetStereoMirrorMode() const { return m_StereoMirrorMode; }
    void SetStereoMirrorMode(bool value) { m_StereoMirrorMode = value; }
    float GetStereoSeparation() const;
    void SetStereoSeparation(float value) { m_StereoSeparation = value; }
    float GetStereoConvergence() const { return m_StereoConvergence; }
    void SetStereoConvergence(float value) { m_StereoConvergence = value; }
    int GetStereoTargetEye() const { return m_TargetEye; }
    void SetStereoTargetEye(int eye);
    bool GetUseJitteredProjectionForTransparent() const { return m_UseJitteredProjectionForTransparent; }
    void SetUseJitteredProjectionForTransparent(bool value) { m_UseJitteredProjectionForTransparent = value; }
    int GetTransparencySortMode() const;
    void SetTransparencySortMode(int mode);
    Vector3f GetTransparencySortAxis() const;
    void SetTransparencySortAxis(const Vector3f& axis);
    void ResetTransparencySortSettings() { m_UseGraphicsSettingsTransparencySort = true; }
    void GetLayerCullDistances(float out[kLayerCount]) const;
    void SetLayerCullDistances(const float distances[kLayerCount]);
    int GetDepthTextureMode() const { return m_DepthTextureMode; }
    void SetDepthTextureMode(int mode);
    const Vector3f& GetVelocity() const { return m_Velocity; }
    RenderTexture* GetCurrentTargetTexture() const { return m_CurrentTargetTexture; }
    void SetCurrentTargetTexture(RenderTexture* texture) { m_CurrentTargetTexture = texture; }
    RenderTexture* GetTargetTexture() const;
    // Null renders to the back buffer; a registered camera moves to the list
    // its new target belongs to.
    void SetTargetTexture(RenderTexture* texture);
    // Explicit colour and depth buffers; all from render textures of one
    // size or all from the screen.
    struct RenderBuffer
    {
        InstanceID renderTexture = 0;
        RenderSurfaceHandle surface;
    };
    void SetTargetBuffers(int colorCount, const RenderBuffer* colors, const RenderBuffer& depth);
    void SetTargetBuffersInternal(RenderTexture* texture, int colorCount, const RenderSurfaceHandle* colors,
                                  RenderSurfaceHandle depth, RenderTexture* const* textures);
    // A render texture's surface is about to go, or the texture itself.
    static void OnRenderSurfaceReleased(RenderSurfaceBase* surface, RenderTexture* texture);
    static void OnRenderTextureDestroyed(RenderTexture* texture);
    // The depth and depth-normals textures the camera's mode asks for.
    void RenderDepthTextures(CullResults& results, ShaderPassContext& context);
    void RenderDepthTexture(CullResults& results, ShaderPassContext& context);
    void RenderDepthNormalsTexture(CullResults& results, ShaderPassContext& context);
    RenderTexture* GetDepthTexture() const { return m_DepthTexture; }
    // A built-in render texture of the current render (command buffers).
    RenderTexture* GetBuiltinTexture(int type);
    // Renders the faces of faceMask into a cubemap (Cubemap or cube render
    // texture); false on errors. The callback may shorten each face's cull.
    bool RenderToCubemap(Texture* texture, int faceMask, SceneUserCulling cullCallback = nullptr,
                         void* cullData = nullptr);
    void SetReplacementShader(Shader* shader, const char* tag);
    void ResetReplacementShader();
    InstanceID GetReplacementShaderID() const { return m_ReplacementShader.GetInstanceID(); }
    void CopyFrom(const Camera* other);

    // Rendering state other code reads.
    int GetRenderingPath();
    bool IsValidToRender() const;
    // A warning naming the camera and the setting that stops it being drawn,
    // once each time it stops being drawable (culling asks each frame).
    void TellWhetherValidToRender();
    bool GetImplicitAspect() const { return m_ImplicitAspect; }
    bool GetStereoEnabled() const;
    bool IsFieldOfViewFromVR() const;
    // Some image filter (opaque or final) is registered.
    bool HasImageEffects() const;
    int GetCommandBufferCount() const { return m_RenderEvents.GetTotalCount(); }
    // The command buffers scripts attached to this camera's render events.
    RenderEventCommandBuffers& GetRenderEventCommandBuffers() { return m_RenderEvents; }
    bool IsRendering() const { return m_IsRendering; }
    bool IsCulling() const { return m_IsCulling; }
    bool IsRenderingStereoEye() const { return m_IsRenderingStereoEye; }
    bool HasExplicitTargetBuffers() const { return m_HasExplicitTargetBuffers; }
    const RenderSurfaceHandle* GetTargetColorBuffers() const { return m_TargetColorBuffers; }
    int GetTargetColorBufferCount() const { return m_TargetColorBufferCount; }
    RenderSurfaceHandle GetTargetDepthBuffer() const { return m_TargetDepthBuffer; }
    RenderTexture* GetTargetBufferTexture(int index) const { return m_TargetBufferTextures[index]; }

    // Culls the scene for this camera into results (valid only when the
    // cull ran); Cull always culls shadow casters, CullWithReplacement also
    // a disabled camera.
    void Cull(CullResults& results, int extraFlags);
    void CullWithReplacement(Shader* shader, const char* tag, CullResults& results);
    void CustomCull(const CameraCullingRequest& request, CullResults& results);
    void CalculateCullingParameters(CullingParameters& parameters);
    // Render flags.
    enum
    {
        kRenderFlagEvenWhenDisabled = 1 << 0,
        kRenderFlagSetViewport = 1 << 2,
        kRenderFlagDontRestoreState = 1 << 4,
        kRenderFlagNoCallbacks = 1 << 6,
    };

    // What draws a culled camera between its set-up and its last steps.
    class PerformRenderFunction
    {
    public:
        virtual ~PerformRenderFunction() {}
        virtual void Render(Camera& camera, int renderingPath, CullResults& results) = 0;
    };
    // The render loop (see CameraRenderSeams).
    class DefaultPerformRenderFunction : public PerformRenderFunction
    {
    public:
        static DefaultPerformRenderFunction& Instance();
        void Render(Camera& camera, int renderingPath, CullResults& results) override;
    };

    // Draws one culled camera: callbacks, depth textures, device set-up, the
    // render function, the last steps. Without matrices the camera's own.
    void Render(CullResults& results, ShaderPassContext& context, const CameraMatrices* matrices, int renderFlags,
                PerformRenderFunction& function);
    void RenderWithDefaultFunction(CullResults& results, int renderFlags);
    void RenderWithDefaultFunction(CullResults& results, ShaderPassContext& context, int renderFlags);
    // Culls and renders each eye the camera targets through the VR module:
    // one cull for both eyes when the device's eye matrices hold for both,
    // else one per eye; the camera's matrices, viewport and aspect come back
    // afterwards.
    void RenderStereo(int renderFlags, int cullFlags, PerformEyeRenderFunction* eyeRender);
    bool UsesStereoCombinedCulling() const;
    // After the scene and before the image effects: the halos, the lens
    // flares (the lighting module draws them through the render seams), then
    // the "OnRenderObject" callbacks.
    void RenderHalosAndFlares(const CullResults& results, ShaderPassContext& context);
    // Script renders: cull and render with the rendering state saved and
    // restored (unless kRenderFlagDontRestoreState); a replacement shader
    // skips the callbacks.
    void StandaloneRender(int renderFlags, Shader* replacement, const char* replacementTag);
    // Immediate drawing from scripts uses this camera's set-up (null: none).
    static void SetupCurrent(Camera* camera);
    void SetupRender(ShaderPassContext& context, int renderFlags);
    void ApplyRenderSetup(ShaderPassContext& context, const CameraMatrices& matrices, int renderFlags);
    // True when the back buffer was made active.
    bool ApplyViewport();
    bool ApplyTargetBuffers();
    void SetCameraShaderParams(ShaderPassContext& context, const CameraMatrices& matrices);
    void Clear(bool colorOnly);
    static void ClearRect(int clearKind, const ColorRGBA& color, bool hasSkybox, bool colorOnly, const Rectf& rect);
    // The enabled Skybox component's material, else the render settings'.
    Material* GetSkyboxMaterial() const;
    // After the opaque geometry: the sky with its camera events.
    void RenderSkybox(ShaderPassContext& context);
    void ClearWithSkybox(bool clearDepth);
    void UpdateVelocity();
    void AddRenderCallback(void (*callback)(Camera&, void*), void* userData, int stage);
    void InvokeRenderCallbacks(int stage);
    // Releases what one frame's render kept; also at the end of every render.
    void ClearFrameState();
    // Shadow maps rendered in the current render, per light; emptied at the
    // end of every render that is not a stereo eye.
    ShadowMapCache& GetShadowMapCache() { return *m_ShadowMapCache; }
    // Renderers made for this camera only, for one frame; cleared after the
    // camera rendered.
    IntermediateRenderers& GetIntermediateRenderers() { return *m_IntermediateRenderers; }
    // The camera's render loop (made on its first render once the render
    // loops are installed) and the render nodes of the render in progress.
    RenderLoop* GetRenderLoop() const { return m_RenderLoop; }
    // Image effects of the camera's render loop: Add first removes the
    // owner's filter with the same callback from both chains, then puts the
    // filter into the opaque chain (its opaque byte set) or the final one, in
    // component order. Nothing while no render-loop module is installed.
    void AddImageFilter(const ImageFilter& filter);
    void RemoveImageFilter(const ImageFilter& filter);

    // Matrices (all cached, see the dirty and implicit flags).
    const Matrix4x4f& GetWorldToCameraMatrix();
    void SetWorldToCameraMatrix(const Matrix4x4f& matrix);
    void ResetWorldToCameraMatrix();
    const Matrix4x4f& GetProjectionMatrix();
    void SetProjectionMatrix(const Matrix4x4f& matrix);
    void ResetProjectionMatrix();
    // False once a projection was set explicitly, until it is reset.
    bool IsProjectionMatrixImplicit() const { return m_ImplicitProjectionMatrix; }
    const Matrix4x4f& GetWorldToClipMatrix();
    Matrix4x4f GetCameraToWorldMatrix();
    const Matrix4x4f& GetCullingMatrix();
    void SetCullingMatrix(const Matrix4x4f& matrix);
    void ResetCullingMatrix() { m_ImplicitCullingMatrix = true; }
    Matrix4x4f GetSkyboxProjectionMatrix(float nearPlane);
    Matrix4x4f GetProjectionMatrixForRange(float nearPlane, float farPlane, float fov, float aspect) const;
    Matrix4x4f GetNonJitteredProjectionMatrix();
    void SetNonJitteredProjectionMatrix(const Matrix4x4f& matrix);
    const Matrix4x4f& GetPreviousViewProjectionMatrix() const { return m_PreviousViewProjectionMatrix; }
    void UpdatePreviousViewProjectionMatrix();
    float GetProjectionNear();
    float GetProjectionFar();
    CameraMatrices GetCameraMatrices();
    Vector3f GetPosition() const;
    CameraMatricesBackup BackupMatrices() const;
    void RestoreMatrices(const CameraMatricesBackup& backup);
    const Matrix4x4f& GetStereoViewMatrix(int eye);
    const Matrix4x4f& GetStereoProjectionMatrix(int eye);
    const Matrix4x4f& GetStereoWorldToClipMatrix(int eye);
    void SetStereoViewMatrix(int eye, const Matrix4x4f& matrix);
    void SetStereoProjectionMatrix(int eye, const Matrix4x4f& matrix);
    void ResetStereoViewMatrices() { m_ImplicitStereoViewMatrices = true; }
    void ResetStereoProjectionMatrices() { m_ImplicitStereoProjectionMatrices = true; }

    // Viewport and target.
    Rectf GetTargetRect(bool useStereo) const;
    Rectf GetScreenViewportRect() const;
    Rectf GetRenderRectangle() const;

    // Frustum planes in the order left, right, bottom, top, near, far.
    void CalculateFrustumPlanes(Plane planes[6], const Matrix4x4f& matrix, float& baseDistance, bool forceCameraPlanes,
                                float farPlane);

    // Conversions; those that can fail say so through `ok` (when given).
    Vector3f WorldToScreenPoint(const Vector3f& p, bool* ok = nullptr);
    Vector3f ScreenToWorldPoint(const Vector3f& s, bool* ok = nullptr);
    Vector3f WorldToViewportPoint(const Vector3f& p);
    Vector3f ViewportToWorldPoint(const Vector3f& v);
    Vector3f ScreenToViewportPoint(const Vector3f& s) const;
    Vector3f ViewportToScreenPoint(const Vector3f& v) const;
    // The ray through a screen point, with a unit direction.
    Ray ScreenPointToRay(const Vector3f& s);
    Ray ViewportPointToRay(const Vector3f& v);
    Vector3f ViewportToCameraPoint(const Vector3f& v);
    // Corners bottom-left, top-left, top-right, bottom-right.
    void CalculateFrustumCorners(const Rectf& viewport, float distance, int eye, Vector3f out[4]);
    float GetFarPlaneWorldWidth();
    // World-to-screen over many points with the matrices read once; returns
    // how many failed (those give (0, 0, 0)).
    size_t WorldToScreenPoints(const Vector3f* in, Vector3f* out, size_t count);

private:
    // The steps of CustomCull: the pre-cull callbacks (false: the camera is
    // not culled), the results' parameters, the replacement shader, the cull.
    bool RunPreCull(const CameraCullingRequest& request);
    void StartCullResults(const CameraCullingRequest& request, CullResults& results, float& baseDistance);
    void ChooseReplacementShader(const CameraCullingRequest& request, CullResults& results);
    void RunCulling(CullResults& results);
    // Also gives the far-plane offset the planar layer distances add to.
    void CalculateCullingParametersAndBase(CullingParameters& parameters, float& baseDistance);
    void SetProjectionDirty();
    void OnTransformChanged(int changeFlags);
    Matrix4x4f ComputeProjection(float fov) const;
    bool UnprojectScreenPoint(const Vector3f& s, const Rectf& pixelRect, Vector3f& out);
    void ReRegisterWithManager();
    void BeginRenderLoop(CullResults& results);
    void PrepareSharedScene(CullResults& results);
    void ReleaseSharedScene();
    void FinishRender(int renderFlags);
    // The steps of Render: the pre-render messages and script event (under
    // the renderer scene's lock), the built-in path through the render loop,
    // and what follows every render (GUI layer, last camera event, clean-up).
    void SendPreRenderCallbacks();
    void RenderThroughRenderLoop(CullResults& results, ShaderPassContext& context, const CameraMatrices* matrices,
                                 int renderFlags, PerformRenderFunction& function, bool enabledOrForced);
    void EndRender(CullResults& results, ShaderPassContext& context, bool callbacks, bool enabledOrForced);
    void CopyTargetIntoIntermediate(const CameraStackState& state);
    void ExecuteCameraEvent(int event, ShaderPassContext& context);

    Matrix4x4f m_WorldToCameraMatrix;
    Matrix4x4f m_ProjectionMatrix;
    Matrix4x4f m_WorldToClipMatrix;
    Matrix4x4f m_NonObliqueProjectionMatrix;
    float m_FieldOfView;
    float m_SavedFieldOfView;
    Matrix4x4f m_StereoViewMatrices[kStereoEyeCount];
    Matrix4x4f m_StereoProjectionMatrices[kStereoEyeCount];
    Matrix4x4f m_StereoWorldToClipMatrices[kStereoEyeCount];
    Matrix4x4f m_CullingMatrix;
    PPtr<RenderTexture> m_TargetTexture;
    RenderSurfaceHandle m_TargetColorBuffers[kMaxSupportedRenderTargets];
    SInt32 m_TargetColorBufferCount;
    RenderSurfaceHandle m_TargetDepthBuffer;
    RenderTexture* m_TargetBufferTextures[kMaxSupportedRenderTargets];
    SInt32 m_TargetDisplay;
    SInt32 m_TargetEye;
    PPtr<Shader> m_ReplacementShader;
    core::string m_ReplacementTag;
    UInt32 m_ClearFlags;
    ColorRGBA m_BackGroundColor;
    Rectf m_NormalizedViewPortRect;
    UInt32 m_CullingMask;
    UInt32 m_EventMask;
    float m_Depth;
    Vector3f m_Velocity;
    Vector3f m_LastPosition;
    float m_OrthographicSize;
    float m_NearClip;
    float m_FarClip;
    SInt32 m_RenderingPath;
    float m_LayerCullDistances[kLayerCount];
    float m_Aspect;
    SInt32 m_OpaqueSortMode;
    SInt32 m_TransparencySortMode;
    Vector3f m_TransparencySortAxis;
    bool m_UseGraphicsSettingsTransparencySort;
    SInt32 m_DepthTextureMode;
    bool m_DirtyWorldToCameraMatrix;
    bool m_DirtyProjectionMatrix;
    bool m_DirtyWorldToClipMatrix;
    bool m_DirtyNonObliqueProjectionMatrix;
    bool m_ImplicitWorldToCameraMatrix;
    bool m_ImplicitProjectionMatrix;
    bool m_ImplicitNonObliqueProjectionMatrix;
    bool m_ImplicitStereoViewMatrices;
    bool m_ImplicitStereoProjectionMatrices;
    bool m_ImplicitCullingMatrix;
    bool m_ImplicitAspect;
    bool m_Orthographic;
    bool m_OcclusionCulling;
    bool m_LayerCullSpherical;
    bool m_HDR;
    bool m_UsingHDR;
    bool m_AllowMSAA;
    bool m_ForceIntoRT;
    bool m_ClearStencilAfterLightingPass;
    float m_StereoSeparation;
    float m_StereoConvergence;
    SInt32 m_CameraType;
    bool m_StereoMirrorMode;
    bool m_IsRendering;
    bool m_IsRenderingStereoEye;
    bool m_IsRenderingFromScript;
    bool m_IsCulling;
    bool m_ToldNotValidToRender = false;
    bool m_HasExplicitNonJitteredProjection;
    bool m_UseJitteredProjectionForTransparent;
    bool m_HasExplicitTargetBuffers;
    RenderTexture* m_CurrentTargetTexture;
    RenderTexture* m_DepthTexture;
    RenderTexture* m_DepthNormalsTexture;
    dynamic_array<CameraRenderCallback> m_RenderCallbacks;
    Matrix4x4f m_PreviousViewProjectionMatrix;
    Matrix4x4f m_NonJitteredProjectionMatrix;
    ShadowMapCache* m_ShadowMapCache;
    RenderEventCommandBuffers m_RenderEvents;
    IntermediateRenderers* m_IntermediateRenderers;
    RenderLoop* m_RenderLoop;
    SharedRendererScene* m_SharedScene;
};
