/*
 * Decides where a stack of cameras draws and holds the pooled textures it draws through. The
 * cameras' shared key and the stack's flags give one target kind, and the getters for the current,
 * image effect and final targets branch on it. The intermediate is allocated at the first request
 * for it. A stack goes through BeginStack, SetCurrentCamera, EndStack and then ReleaseTemporaries,
 * while a lone camera goes through SingleCameraRenderScope. The remaining helpers set or restore
 * device matrices and the viewport.
 */
#include "Runtime/Camera/CameraStackState.h"

#include <cmath>
#include <cstring>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CameraSettingsReads.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IVRModule.h"
#include "Runtime/core/strings/FormatString.h"

namespace camera_stack_state
{
// Compares which surfaces the handles point at, so two different buffers of the same size and
// format do not match.
bool SameSurfaces(const RenderSurfaceHandle* a, const RenderSurfaceHandle* b, int count)
{
    for (int i = 0; i < count; ++i)
        if (a[i].object != b[i].object)
            return false;
    return true;
}

bool SupportsRTFormat(int format)
{
    // The range test comes first because format indexes the caps table directly.
    return format >= 0 && format < kRenderTextureFormatCount && GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// An eye texture's side times a viewport's fraction of it, rounded half up.
int EyeSizeInViewport(int eyeSize, float fraction)
{
    // A side of 1001 at a fraction of 0.5 gives 500.5, and adding 0.5 makes it 501; a plain cast
    // would give 500.
    return int(std::floor(float(eyeSize) * fraction + 0.5f));
}
} // namespace camera_stack_state

// ---- Stack key ----

CameraStackKey CameraStackKey::FromCamera(const Camera& camera)
{
    CameraStackKey key;
    key.viewport = camera.GetNormalizedViewportRect();
    key.targetTexture = camera.GetTargetTexture();
    // With no device there is no back buffer to compare with, so each buffer that is set counts as
    // explicit.
    RenderSurfaceBase* backBuffer = IsGfxDeviceActive() ? GetGfxDevice().GetBackBufferColorSurface().object : nullptr;
    if (camera.HasExplicitTargetBuffers())
    {
        for (int i = 0; i < kMaxSupportedRenderTargets; ++i)
        {
            key.colorBuffers[i] = camera.GetTargetColorBuffers()[i];
            // The back buffer is left out of the count, so a camera given explicit buffers that
            // are the screen's own is not taken by ComputeTargetKind for one drawing to a texture.
            if (key.colorBuffers[i].object != nullptr && key.colorBuffers[i].object != backBuffer)
                ++key.explicitColorBufferCount;
        }
        key.depthBuffer = camera.GetTargetDepthBuffer();
    }
    key.targetDisplay = camera.GetTargetDisplay();
    key.stereo = camera.GetStereoEnabled() ? 1 : 0;
    return key;
}

// A field added to the key has to be compared here too, or cameras that differ in it would count
// as one stack.
bool CameraStackKey::operator==(const CameraStackKey& o) const
{
    return viewport == o.viewport && targetTexture == o.targetTexture &&
           camera_stack_state::SameSurfaces(colorBuffers, o.colorBuffers, kMaxSupportedRenderTargets) &&
           depthBuffer.object == o.depthBuffer.object && targetDisplay == o.targetDisplay &&
           explicitColorBufferCount == o.explicitColorBufferCount && stereo == o.stereo && reserved == o.reserved;
}

// ---- Intermediate ----

void StereoRenderTexture::Allocate(const RenderTextureDesc& desc)
{
    // A second allocation would lose the eyes taken before.
    if (allocated)
    {
        ErrorString("StereoRenderTexture already allocated.");
        return;
    }
    RenderBufferManager& pool = GetRenderBufferManager();
    textures[0] = pool.GetTempBuffer(desc);
    // Without this second texture, Get returns textures[0] for both eyes.
    textures[1] = desc.vrUsage == 1 ? pool.GetTempBuffer(desc) : nullptr;
    allocated = true;
}

void StereoRenderTexture::Release()
{
    if (!allocated)
    {
        ErrorString("Can't release a temp StereoRenderTexture that is not allocated.");
        return;
    }
    RenderBufferManager& pool = GetRenderBufferManager();
    for (RenderTexture*& texture : textures)
    {
        if (texture != nullptr)
            pool.ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    // With the flag cleared and the pointers nulled, the struct can be allocated again.
    allocated = false;
}

// Tries formats in order and returns the first that fits: the HDR ones, then format 8, then the
// eye texture's own format, then 7. The last two are returned without a support test. An HDR
// request whose formats the device lacks falls through to the later steps instead of failing.
int ChooseCameraTargetFormat(bool hdr, bool deferred, int flags)
{
    const bool noDefaultFormat = (flags & 1) != 0;
    using camera_stack_state::SupportsRTFormat;
    const bool gles2Deferred =
        deferred && IsGfxDeviceActive() && GetGfxDevice().GetRenderer() == kGfxRendererOpenGLES20;
    if (GetTierAllowsHDR() && hdr && !gles2Deferred)
    {
        const int mode = GetTierHDRMode();
        if (mode == 1 && SupportsRTFormat(2))
            return 2;
        // With mode 2 and format 22 unsupported, the next test still picks format 2 if the device
        // has it.
        if (mode == 2 && SupportsRTFormat(22))
            return 22;
        if (SupportsRTFormat(2))
            return 2;
    }
    if (!noDefaultFormat && SupportsRTFormat(8))
        return 8;
    // What the eyes end in decides the format the stack draws in before them.
    if (const IVRModule* vr = GetVRModule())
        if (const RenderTexture* eye = vr->GetEyeTexture(0))
            return eye->GetColorFormat();
    return 7;
}

// ---- Stack state ----

void CameraStackState::Reset()
{
    // Only forgets the pointers and gives nothing back to the pool, so a state that has drawn
    // needs ReleaseTemporaries first. The constructor runs this as well, when the array is still
    // uninitialised.
    std::memset(m_BuiltinTextures, 0, sizeof(m_BuiltinTextures));
    m_Intermediate = StereoRenderTexture();
    m_TargetKind = kStackTargetIntermediate;
    m_CurrentCamera = m_FirstCamera = m_LastCamera = nullptr;
    m_LeftEyeCamera = m_RightEyeCamera = nullptr;
    m_Key = CameraStackKey();
    m_EyeIndex = 0;
    m_NeedsIntermediate = m_HDR = m_Deferred = m_MSAA = m_FirstStack = m_HasCommandBuffers = 0;
}

// Copies the stack's flags and key and derives the target kind from them. The current camera, the
// eye index and the temporaries stay as they were. The previous stack's textures must therefore be
// released before, or an intermediate of the old size would be used again, and the current camera
// must be set separately.
void CameraStackState::BeginStack(const CameraStack& stack, bool isFirstStack)
{
    m_NeedsIntermediate = stack.needsIntermediate;
    m_HDR = stack.hdr;
    m_Deferred = stack.deferred;
    m_MSAA = stack.msaa;
    m_Key = stack.key;
    m_HasCommandBuffers = stack.hasCommandBuffers;

    const size_t count = stack.cameras.size();
    Camera* last = count != 0 ? FindCameraFromID(stack.cameras[count - 1]) : nullptr;
    m_LeftEyeCamera = last != nullptr && last->GetStereoTargetEye() == 1 ? last : nullptr;
    m_RightEyeCamera = last != nullptr && last->GetStereoTargetEye() == 2 ? last : nullptr;
    // When the last camera draws a single eye, a stereo camera just before it is taken for the
    // other eye. With cameras A, B, C, where C targets eye 2 and B is stereo, C becomes the right
    // eye camera and B the left.
    if (count >= 2)
    {
        Camera* previous = FindCameraFromID(stack.cameras[count - 2]);
        if (previous != nullptr && previous->GetStereoEnabled())
        {
            if (last == m_LeftEyeCamera && last != nullptr)
                m_RightEyeCamera = previous;
            else if (last == m_RightEyeCamera && last != nullptr)
                m_LeftEyeCamera = previous;
        }
    }
    // ComputeTargetKind reads this flag along with the flags and key stored above, so all of them
    // have to be in place before the call.
    m_FirstStack = isFirstStack;
    m_TargetKind = ComputeTargetKind();
    m_FirstCamera = count != 0 ? FindCameraFromID(stack.cameras[0]) : nullptr;
    m_LastCamera = last;
}

// Stereo is settled first, then a target texture, then explicit buffers; the back buffer is what
// remains. The flags can turn a direct target into an intermediate on the way.
int CameraStackState::ComputeTargetKind() const
{
    if (m_Key.stereo)
    {
        const Rectf& v = m_Key.viewport;
        // The tolerance absorbs rounding error in the rectangle. A viewport 0.5 wide fails the
        // test, and the stack then draws through a stereo intermediate.
        const bool fullViewport = std::fabs(v.x) <= 1e-6f && std::fabs(v.y) <= 1e-6f &&
                                  std::fabs(v.width - 1.0f) <= 1e-6f && std::fabs(v.height - 1.0f) <= 1e-6f;
        if (!fullViewport || m_NeedsIntermediate || m_HDR || m_Deferred || m_HasCommandBuffers || !m_FirstStack)
            return kStackTargetStereoIntermediate;
        if (!m_MSAA)
            return kStackTargetStereoEyeTexture;
        // Multisampled eyes are drawn straight into the eye textures only
        // where the device resolves them itself; else through a multisampled
        // intermediate resolved when the stack ends. The path is the VR
        // device's alone: the player settings' stored stereo path is kept
        // for writing back but not read, since this player registers no VR
        // device and so never draws single-pass.
        const IVRModule* vr = GetVRModule();
        // Without a VR module the path is 0, which matches neither case below and ends in the eye
        // texture kind.
        const int path = vr != nullptr ? vr->GetStereoRenderingPath() : 0;
        const GraphicsCaps& caps = GetGraphicsCaps();
        if (path == 5)
            return caps.supportsMultiviewMultisample ? kStackTargetStereoEyeTexture
                                                     : kStackTargetStereoMSAAIntermediate;
        if (path == 2)
            return caps.supportsMultisampleAutoResolve ? kStackTargetStereoEyeTexture
                                                       : kStackTargetStereoMSAAIntermediate;
        return kStackTargetStereoEyeTexture;
    }
    if (RenderTexture* target = m_Key.targetTexture)
    {
        const int format = target->GetColorFormat();
        // An HDR stack draws straight into its texture only if that has a float format or format
        // 9.
        if (m_HDR && !IsFloatRenderTextureFormat(format) && format != 9)
            return kStackTargetIntermediate;
        if (m_Deferred && target->GetAntiAliasing() > 1)
            return kStackTargetIntermediate;
        return kStackTargetTexture;
    }
    // Explicit buffers share the texture kind although SetTargetBuffers leaves the camera's target
    // texture null, so getters that return the key's texture have to cope with null. A deferred
    // stack goes on to the intermediate below.
    if (!m_Deferred && m_Key.explicitColorBufferCount >= 1)
        return kStackTargetTexture;
    if (m_NeedsIntermediate || m_HDR || m_Deferred)
        return kStackTargetIntermediate;
    return kStackTargetBackBuffer;
}

RenderTextureDesc CameraStackState::IntermediateDesc() const
{
    RenderTextureDesc desc;
    // A size of -1 stands for the camera's own size; the stereo part below replaces it with real
    // numbers.
    desc.width = -1;
    desc.height = -1;
    desc.antiAliasing = m_MSAA ? GetQualityMultisampleCount() : 1;
    // Flag bit 0 is set, so an intermediate without an HDR format takes the eye texture's format
    // or 7, not format 8.
    desc.colorFormat = ChooseCameraTargetFormat(m_HDR, m_Deferred, 1);
    desc.depthFormat = 2;
    desc.flags = 0x86;
    const bool stereo =
        m_TargetKind == kStackTargetStereoIntermediate || m_TargetKind == kStackTargetStereoMSAAIntermediate;
    const IVRModule* vr = GetVRModule();
    // A stereo screen without a VR module has no eye textures to shape it.
    if (!stereo || vr == nullptr)
        return desc;
    RenderTextureDesc eye;
    vr->GetEyeTextureDesc(eye);
    const Rectf viewport = m_CurrentCamera != nullptr ? m_CurrentCamera->GetNormalizedViewportRect() : m_Key.viewport;
    // Eyes of 1512 by 1680 with a viewport 0.5 wide and 1 high give an intermediate of 756 by
    // 1680.
    desc.width = camera_stack_state::EyeSizeInViewport(eye.width, viewport.width);
    desc.height = camera_stack_state::EyeSizeInViewport(eye.height, viewport.height);
    // These follow the eye textures so that the intermediate has their layout. The vrUsage copied
    // here also decides whether Allocate takes a second texture.
    desc.volumeDepth = eye.volumeDepth;
    desc.dimension = eye.dimension;
    desc.vrUsage = eye.vrUsage;
    if (m_TargetKind == kStackTargetStereoMSAAIntermediate)
    {
        // Resolved by hand into the eye textures when the stack ends, so no
        // resolve surface of its own. Off OpenGL ES it may flip vertically
        // only where the eye textures may.
        const RenderTexture* eyeTexture = vr->GetEyeTexture(0);
        const bool eyeMayFlip =
            eyeTexture == nullptr || (eyeTexture->GetCreationFlags() & RenderTexture::kFlagAllowVerticalFlip) != 0;
        const bool openGLES = GetGraphicsCaps().glContextLevel != 0;
        desc.flags = 0x06u | RenderTexture::kFlagNoResolvedSurface |
                     (openGLES || eyeMayFlip ? UInt32(RenderTexture::kFlagAllowVerticalFlip) : 0u);
    }
    return desc;
}

// A null result is a normal answer: it stands for the back buffer, and it also comes back for
// explicit buffers, which the camera holds itself.
RenderTexture* CameraStackState::GetCurrentTarget()
{
    switch (m_TargetKind)
    {
    case kStackTargetTexture:
        return m_Key.targetTexture;
    case kStackTargetBackBuffer:
        return nullptr;
    case kStackTargetStereoEyeTexture:
        return EyeTexture();
    default:
        // The first request fixes size and format for the whole stack. A stereo description reads
        // the current camera's viewport, so that camera should be set before.
        if (!m_Intermediate.allocated)
            m_Intermediate.Allocate(IntermediateDesc());
        return m_Intermediate.Get(m_EyeIndex);
    }
}

// Gives image effects the texture to read when source is true, or the one to write. The two differ
// only for the plain and the stereo intermediate, and there only for a camera that finishes the
// picture: it reads the intermediate and writes the final target.
RenderTexture* CameraStackState::GetImageEffectTexture(bool source)
{
    switch (m_TargetKind)
    {
    case kStackTargetBackBuffer:
        return nullptr;
    case kStackTargetTexture:
        if (m_Key.targetTexture != nullptr)
            return m_Key.targetTexture;
        // Reached when the buffers were set explicitly. The last camera gets null, an earlier one
        // the texture of its first colour buffer.
        if (m_CurrentCamera == nullptr || m_CurrentCamera == m_LastCamera)
            return nullptr;
        return m_CurrentCamera->GetTargetBufferTexture(0);
    case kStackTargetStereoMSAAIntermediate:
        return GetCurrentTarget();
    case kStackTargetStereoEyeTexture:
        return EyeTexture();
    case kStackTargetStereoIntermediate:
    {
        const bool eyeOrLast = m_CurrentCamera == m_LeftEyeCamera || m_CurrentCamera == m_RightEyeCamera ||
                               m_CurrentCamera == m_LastCamera;
        return source || !eyeOrLast ? GetCurrentTarget() : EyeTexture();
    }
    default:
        // With cameras A and B in one stack, A's effects write back into the intermediate, while
        // B's write to B's own target texture, or get null when it has none.
        if (!source && m_CurrentCamera != nullptr && m_CurrentCamera == m_LastCamera)
            return m_LastCamera->GetTargetTexture();
        return GetCurrentTarget();
    }
}

// Names where the finished picture belongs, whatever it is drawn through on the way. Unlike
// GetCurrentTarget, it does not allocate the intermediate.
RenderTexture* CameraStackState::GetFinalTarget()
{
    if (m_TargetKind == kStackTargetIntermediate || m_TargetKind == kStackTargetTexture)
        return m_CurrentCamera != nullptr ? m_CurrentCamera->GetTargetTexture() : nullptr;
    if (m_TargetKind == kStackTargetBackBuffer)
        return nullptr;
    return EyeTexture();
}

RenderTexture* CameraStackState::EyeTexture() const
{
    const IVRModule* vr = GetVRModule();
    return vr != nullptr ? vr->GetEyeTexture(m_EyeIndex) : nullptr;
}

// Takes the texture for a built-in type from the pool on the first request and keeps it in that
// type's slot until ReleaseTemporaries. Size, format and the other arguments count for that first
// request alone; a later caller who passes different ones gets the same texture.
RenderTexture* CameraStackState::GetBuiltinTemporary(int type, int width, int height, int depthFormat, int colorFormat,
                                                     UInt32 creationFlags, int readWrite, int usage, int antiAliasing)
{
    if (type == kBuiltinRTCurrentActive)
        return Texture::FindTextureByID(0);
    if (type < 0 || type >= kBuiltinRTTypeCount)
        return nullptr;
    if (m_BuiltinTextures[type] != nullptr)
        return m_BuiltinTextures[type];
    int volumeDepth = 1;
    // A stack drawing through a stereo intermediate sizes its camera-sized
    // temporaries by the eyes', and gives them a slice per eye where the eyes
    // are slices of one array.
    if (m_TargetKind == kStackTargetStereoIntermediate)
    {
        if (const IVRModule* vr = GetVRModule())
        {
            RenderTextureDesc eye;
            vr->GetEyeTextureDesc(eye);
            // Each side is replaced on its own and only when it is -1, so a size the caller chose
            // is kept.
            if (width == -1)
                width = camera_stack_state::EyeSizeInViewport(eye.width, m_Key.viewport.width);
            if (height == -1)
                height = camera_stack_state::EyeSizeInViewport(eye.height, m_Key.viewport.height);
            if (eye.dimension == 5)
            {
                // The bit passes the mask below: creation flags of 0x86 become 0xA6 here, and 0x26
                // goes to the pool.
                creationFlags |= 0x20u;
                volumeDepth = 2;
            }
        }
    }
    // The pool's request bits are the creation flags' own: bit 0 cube map,
    // bits 1 and 2 its 0x20 and 0x40, bit 4 random write, bit 5 2D array.
    const UInt32 requestFlags = creationFlags & 0x37u;
    RenderTexture* texture = GetRenderBufferManager().GetTempBufferForSize(
        width, height, depthFormat, colorFormat, requestFlags, volumeDepth, readWrite, antiAliasing, usage);
    // The slot stays null on failure, so the next request for this type tries the pool again.
    if (texture == nullptr)
    {
        LogMessage(FormatString("Failed to create temporary builtin render texture (type %i size %ix%i color format %i "
                                "depth format %i)",
                                type, width, height, colorFormat, depthFormat)
                       .c_str(),
                   0, __FILE__, __LINE__, kLogModeScriptingWarning, 0);
        return nullptr;
    }
    m_BuiltinTextures[type] = texture;
    return texture;
}

void CameraStackState::EndStack()
{
    // Relies on the order of the enum: the kinds below the stereo ones have no eye textures to
    // finish.
    if (m_TargetKind < kStackTargetStereoIntermediate)
        return;
    if (IVRModule* vr = GetVRModule())
    {
        // Resolving comes first so that the eye textures hold the picture when the module is told.
        // It reads the intermediate, so ReleaseTemporaries has to wait until after this method.
        if (m_TargetKind == kStackTargetStereoMSAAIntermediate)
            ResolveIntoEyeTextures(*vr);
        vr->OnStackRendered(m_CurrentCamera);
        vr->FinishStack();
    }
}

void CameraStackState::ResolveIntoEyeTextures(IVRModule& vr)
{
    // A mirroring camera drew one eye only.
    const bool mirror = m_CurrentCamera != nullptr && m_CurrentCamera->GetStereoMirrorMode();
    for (int eye = 0; eye < 2; ++eye)
    {
        RenderTexture* source = m_Intermediate.textures[eye];
        // Where one texture serves both eyes, slot 1 is null and the loop ends after one resolve.
        if (source == nullptr || (eye == 1 && (source == m_Intermediate.textures[0] || mirror)))
            break;
        RenderTexture::SetActive(source, 0, -1, -1, 1);
        if (RenderTexture* destination = vr.GetEyeTexture(eye))
            destination->ResolveAntiAliasedSurface(source);
    }
}

void CameraStackState::ReleaseTemporaries()
{
    RenderBufferManager& pool = GetRenderBufferManager();
    for (RenderTexture*& texture : m_BuiltinTextures)
    {
        if (texture != nullptr)
            pool.ReleaseTempBuffer(texture);
        texture = nullptr;
    }
    // Release reports an error for an unallocated intermediate; the test lets this method run on a
    // stack that never asked for one, or run twice.
    if (m_Intermediate.allocated)
        m_Intermediate.Release();
}

// Fills the state from one camera instead of a CameraStack and points the camera at the resulting
// target. The camera must not be null.
void CameraStackState::SetupForSingleCamera(Camera* camera)
{
    const int path = camera->GetRenderingPath();
    m_NeedsIntermediate = camera->HasImageEffects() || camera->GetForceIntoRT();
    m_HDR = camera->GetHDR() && GetTierAllowsHDR();
    m_Deferred = path == Camera::kRenderPathPrePass || path == Camera::kRenderPathDeferred;
    // A deferred path, a camera that disallows it or a quality count of 1 turns multisampling off.
    m_MSAA = !m_Deferred && camera->GetAllowMSAA() && GetQualityMultisampleCount() > 1;
    m_HasCommandBuffers = camera->GetCommandBufferCount() > 0;
    m_Key = CameraStackKey::FromCamera(*camera);
    m_TargetKind = ComputeTargetKind();
    // Has to precede GetCurrentTarget, which may size a stereo intermediate by the current
    // camera's viewport.
    m_CurrentCamera = m_FirstCamera = m_LastCamera = camera;
    camera->SetCurrentTargetTexture(GetCurrentTarget());
}

// ---- Single-camera scope ----

SingleCameraRenderScope::SingleCameraRenderScope(Camera* camera) : m_PreviousCamera(0), m_PreviousState(nullptr)
{
    CameraManager* manager = GetCameraManager();
    if (manager != nullptr)
    {
        // The previous camera is remembered by ID and looked up again at the end, so it may be
        // destroyed meanwhile. The previous state is a plain pointer and must outlive the scope.
        m_PreviousCamera = manager->GetCurrentCameraID();
        m_PreviousState = manager->GetCurrentStackState();
        manager->SetCurrentCamera(camera, &m_State);
    }
    m_State.SetupForSingleCamera(camera);
}

SingleCameraRenderScope::~SingleCameraRenderScope()
{
    // The textures go back to the pool first; then the manager is pointed away from m_State, which
    // is destroyed with this scope.
    m_State.ReleaseTemporaries();
    if (CameraManager* manager = GetCameraManager())
    {
        manager->SetCurrentCameraOnly(FindCameraFromID(m_PreviousCamera));
        manager->SetCurrentStackStateOnly(m_PreviousState);
    }
}

// ---- Device-state utilities ----

SavedDeviceMatrices::SavedDeviceMatrices(GfxDevice& device)
    : m_Device(device), m_World(device.GetWorldMatrix()), m_View(device.GetViewMatrix()),
      m_Projection(device.GetProjectionMatrix())
{
}

// The device is held by reference and must outlive the scope. The matrices are copies, so changes
// made on the device meanwhile do not reach them.
SavedDeviceMatrices::~SavedDeviceMatrices()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
    m_Device.SetWorldMatrix(m_World);
}

SavedDeviceViewProjection::SavedDeviceViewProjection(GfxDevice& device)
    : m_Device(device), m_View(device.GetViewMatrix()), m_Projection(device.GetProjectionMatrix())
{
}

SavedDeviceViewProjection::~SavedDeviceViewProjection()
{
    m_Device.SetProjectionMatrix(m_Projection);
    m_Device.SetViewMatrix(m_View);
}

// Makes the rectangle fill the viewport: one at (10, 20) sized 100 by 50 spans x from 10 to 110
// and y from 20 to 70. Without setIdentityView the device's view matrix stays in force and still
// moves what is drawn.
void SetOrthoProjectionForRect(const Rectf& rect, GfxDevice& device, bool setIdentityView)
{
    Matrix4x4f projection;
    projection.SetOrtho(rect.x, rect.x + rect.width, rect.y, rect.y + rect.height, -1.0f, 100.0f);
    device.SetProjectionMatrix(projection);
    if (setIdentityView)
        device.SetViewMatrix(Matrix4x4f::identity);
}

// Coordinates from 0 to 1 cover the viewport on both axes. Both matrices stay changed, so a caller
// who needs the old ones back can hold a SavedDeviceViewProjection around the call.
void SetFullScreenOrthoProjection(GfxDevice& device, float nearPlane, float farPlane)
{
    Matrix4x4f projection;
    projection.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, nearPlane, farPlane);
    device.SetProjectionMatrix(projection);
    device.SetViewMatrix(Matrix4x4f::identity);
}

void SetScreenPixelOrtho()
{
    int width = 0, height = 0;
    GetCameraScreenSize(width, height);
    GfxDevice& device = GetGfxDevice();
    GfxRect viewport;
    viewport.width = width;
    viewport.height = height;
    device.SetViewport(viewport);
    // One unit is one pixel here, so on a 1920 by 1080 screen the point (960, 540) is the centre.
    SetOrthoProjectionForRect(Rectf(0.0f, 0.0f, float(width), float(height)), device, true);
}

void SetViewportFromRect(const Rectf& rect)
{
    // The casts below cut off fractions, turning 99.9 into 99, so the rounding has to come before
    // them.
    const Rectf pixels = RoundCameraPixelRect(rect);
    GfxRect viewport;
    viewport.x = int(pixels.x);
    viewport.y = int(pixels.y);
    viewport.width = int(pixels.width);
    viewport.height = int(pixels.height);
    GetGfxDevice().SetViewport(viewport);
}
