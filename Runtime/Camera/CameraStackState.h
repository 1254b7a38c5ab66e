#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Rectf.h"

class Camera;
class GfxDevice;
class IVRModule;

// What the cameras of one stack share: where they draw. Cameras are grouped
// into a stack only when their keys are equal.
struct CameraStackKey
{
    Rectf viewport;
    RenderTexture* targetTexture = nullptr;
    RenderSurfaceHandle colorBuffers[kMaxSupportedRenderTargets];
    RenderSurfaceHandle depthBuffer;
    SInt32 targetDisplay = 0;
    // Colour buffers that are set and are not the device's back buffer.
    SInt32 explicitColorBufferCount = 0;
    UInt8 stereo = 0;
    SInt32 reserved = 0;

    static CameraStackKey FromCamera(const Camera& camera);
    bool operator==(const CameraStackKey& other) const;
    bool operator!=(const CameraStackKey& other) const { return !(*this == other); }
};

// One entry of the per-frame stack list.
struct CameraStack
{
    dynamic_array<InstanceID> cameras;
    CameraStackKey key;
    bool needsIntermediate = false;
    bool hdr = false;
    bool deferred = false;
    bool msaa = false;
    bool hasCommandBuffers = false;
};

enum CameraStackTargetKind
{
    kStackTargetIntermediate = 0,
    kStackTargetTexture = 1,
    kStackTargetBackBuffer = 2,
    kStackTargetStereoIntermediate = 3,
    kStackTargetStereoEyeTexture = 4,
    kStackTargetStereoMSAAIntermediate = 5,
};

enum BuiltinRenderTextureType
{
    kBuiltinRTCurrentActive = 1,
    kBuiltinRTCameraTarget = 2,
    kBuiltinRTDepthNormals = 4,
    kBuiltinRTDeferredDepth = 5,
    kBuiltinRTDeferredBasePassDepth = 6,
    kBuiltinRTDeferredNormalsSpec = 7,
    kBuiltinRTLightBuffer = 8,
    kBuiltinRTGBuffer0 = 10,
    kBuiltinRTReflections = 14,
    kBuiltinRTMotionVectors = 15,
    kBuiltinRTGBuffer4 = 16,
    kBuiltinRTTypeCount = 20,
};

// The stack's intermediate target: one temporary texture, or one per eye
// when the descriptor asks for that.
struct StereoRenderTexture
{
    bool allocated = false;
    RenderTexture* textures[2] = {nullptr, nullptr};

    RenderTexture* Get(int eye) const { return eye == 1 && textures[1] != nullptr ? textures[1] : textures[0]; }
    void Allocate(const RenderTextureDesc& desc);
    void Release();
};

// Where the cameras of the stack being rendered draw, and the stack's
// built-in temporary render textures, which go back to the temporary pool
// when the stack ends.
class CameraStackState
{
public:
    CameraStackState() { Reset(); }
    CameraStackState(const CameraStackState&) = delete;
    CameraStackState& operator=(const CameraStackState&) = delete;

    void Reset();
    void BeginStack(const CameraStack& stack, bool isFirstStack);
    void SetCurrentCamera(Camera* camera) { m_CurrentCamera = camera; }
    void EndStack();
    void ReleaseTemporaries();
    void SetupForSingleCamera(Camera* camera);

    void SetKeyTargetTexture(RenderTexture* texture) { m_Key.targetTexture = texture; }
    RenderTexture* GetCurrentTarget();
    RenderTexture* GetImageEffectTexture(bool source);
    RenderTexture* GetFinalTarget();
    // The VR module's texture of the current eye, or null.
    RenderTexture* EyeTexture() const;
    RenderTexture* GetBuiltinTemporary(int type, int width, int height, int depthFormat, int colorFormat,
                                       UInt32 creationFlags, int readWrite, int usage, int antiAliasing);

    int GetTargetKind() const { return m_TargetKind; }
    Camera* GetCurrentCamera() const { return m_CurrentCamera; }
    Camera* GetFirstCamera() const { return m_FirstCamera; }
    Camera* GetLastCamera() const { return m_LastCamera; }
    Camera* GetLeftEyeCamera() const { return m_LeftEyeCamera; }
    Camera* GetRightEyeCamera() const { return m_RightEyeCamera; }
    const CameraStackKey& GetKey() const { return m_Key; }
    RenderTexture* GetBuiltinSlot(int type) const { return m_BuiltinTextures[type]; }
    const StereoRenderTexture& GetIntermediate() const { return m_Intermediate; }

    // The target kind of the flags, key and first-stack flag held now.
    int ComputeTargetKind() const;

private:
    RenderTextureDesc IntermediateDesc() const;
    void ResolveIntoEyeTextures(IVRModule& vr);

    RenderTexture* m_BuiltinTextures[kBuiltinRTTypeCount];
    StereoRenderTexture m_Intermediate;
    SInt32 m_TargetKind;
    Camera* m_CurrentCamera;
    Camera* m_FirstCamera;
    Camera* m_LastCamera;
    Camera* m_LeftEyeCamera;
    Camera* m_RightEyeCamera;
    CameraStackKey m_Key;
    SInt32 m_EyeIndex;
    UInt8 m_NeedsIntermediate;
    UInt8 m_HDR;
    UInt8 m_Deferred;
    UInt8 m_MSAA;
    UInt8 m_FirstStack;
    UInt8 m_HasCommandBuffers;
};

// The colour format of a camera target or intermediate; flags bit 0 skips
// the 10-bit default.
int ChooseCameraTargetFormat(bool hdr, bool deferred, int flags);

// Renders one camera outside the manager's pass with a stack state of its
// own, restoring the manager's camera and state afterwards.
class SingleCameraRenderScope
{
public:
    explicit SingleCameraRenderScope(Camera* camera);
    ~SingleCameraRenderScope();
    SingleCameraRenderScope(const SingleCameraRenderScope&) = delete;
    SingleCameraRenderScope& operator=(const SingleCameraRenderScope&) = delete;

    CameraStackState& GetState() { return m_State; }

private:
    InstanceID m_PreviousCamera;
    CameraStackState* m_PreviousState;
    CameraStackState m_State;
};

// Device matrix scopes: restore what they captured when they end.
class SavedDeviceMatrices
{
public:
    explicit SavedDeviceMatrices(GfxDevice& device);
    ~SavedDeviceMatrices();

private:
    GfxDevice& m_Device;
    Matrix4x4f m_World, m_View, m_Projection;
};

class SavedDeviceViewProjection
{
public:
    explicit SavedDeviceViewProjection(GfxDevice& device);
    ~SavedDeviceViewProjection();

private:
    GfxDevice& m_Device;
    Matrix4x4f m_View, m_Projection;
};

void SetOrthoProjectionForRect(const Rectf& rect, GfxDevice& device, bool setIdentityView);
void SetFullScreenOrthoProjection(GfxDevice& device, float nearPlane, float farPlane);
void SetScreenPixelOrtho();
void SetViewportFromRect(const Rectf& rect);
