/*
 * Drives a camera capture and presents its frames as a texture. Play creates the capture, which
 * from then on replaces the texture behind m_TexID by itself; Update, called per frame, follows up
 * with the size and sampler state, and GetImageBuffer copies pixels only on demand. The capture's
 * newFrame flag links frame arrival to Update, and its readBack flag limits the copying. A
 * separate list of custom devices lets Create use a factory in place of the built-in class.
 */
#include "Runtime/Graphics/Texture/WebCamTexture.h"

#include <algorithm>
#include <vector>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/metal/MetalTextures.h"
#include "Runtime/Graphics/Texture/WebCamCapture.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/WebCamDevices.h"

IMPLEMENT_REGISTER_CLASS(WebCamTexture, 158, kClassFlagNone);

BaseWebCamTexture::BaseWebCamTexture(MemoryLabel label, ObjectCreationMode mode)
    : BaseVideoTexture(label, mode), m_DeviceName(kMemString)
{
}

WebCamTexture::WebCamTexture(MemoryLabel label, ObjectCreationMode mode) : BaseWebCamTexture(label, mode) {}

WebCamTexture::~WebCamTexture()
{
    if (m_Capture != nullptr)
    {
        StopWebCamCapture(m_Capture);
        m_Capture = nullptr;
    }
}

// The class keeps no state of its own beyond the live-texture list of its
// base; the hooks exist because the class table lists them.
void WebCamTexture::InitializeClass() {}

void WebCamTexture::CleanupClass() {}

namespace
{
struct CustomDevice
{
    core::string name;
    int32_t flags = 0;
    WebCamTexture::CustomDeviceFactory factory = nullptr;
};

// Built on first use, so a device can be registered even during static initialisation.
std::vector<CustomDevice>& CustomDevices()
{
    static std::vector<CustomDevice> devices;
    return devices;
}

// The result points into the vector, so it holds only until the next device is registered or
// unregistered.
const CustomDevice* FindCustomDevice(const core::string& name)
{
    for (const CustomDevice& device : CustomDevices())
        if (device.name == name)
            return &device;
    return nullptr;
}
} // namespace

void WebCamTexture::RegisterCustomDevice(const core::string& name, int32_t flags, CustomDeviceFactory factory)
{
    // Refusing null here lets Create call a found factory without a check.
    if (factory == nullptr)
        return;
    for (CustomDevice& device : CustomDevices())
        if (device.name == name)
        {
            device.flags = flags;
            device.factory = factory;
            return;
        }
    CustomDevices().push_back({name, flags, factory});
}

void WebCamTexture::UnregisterCustomDevice(const core::string& name)
{
    std::vector<CustomDevice>& devices = CustomDevices();
    devices.erase(
        std::remove_if(devices.begin(), devices.end(), [&](const CustomDevice& device) { return device.name == name; }),
        devices.end());
}

WebCamTexture* WebCamTexture::Create(const core::string& deviceName, int requestedWidth, int requestedHeight,
                                     float requestedFps)
{
    // The lookup uses the name as passed in; an empty name is replaced by the default device's
    // only further down, after the texture has been made.
    const CustomDevice* custom = FindCustomDevice(deviceName);
    WebCamTexture* texture = custom != nullptr ? custom->factory()
                                               : static_cast<WebCamTexture*>(Object::CreateByType(
                                                     ::TypeOf<WebCamTexture>(), kInstanceIDNone, kMemBaseObject));
    if (texture == nullptr)
        return nullptr;
    texture->Reset();
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    texture->m_RequestedWidth = requestedWidth;
    texture->m_RequestedHeight = requestedHeight;
    texture->m_RequestedFps = requestedFps;
    texture->m_DeviceName = deviceName.empty() ? GetDefaultDeviceName() : deviceName;
    return texture;
}

void WebCamTexture::GetDevices(dynamic_array<WebCamDeviceRecord>& devices)
{
    EnumerateWebCamDevices(devices);
    // Taken before anything is appended, so custom devices are compared with the platform's
    // entries alone; registration already keeps custom names distinct. With cameras "Back" and
    // "Front" and custom devices "Front" and "File", the list becomes Back, Front, File.
    const size_t platformCount = devices.size();
    for (const CustomDevice& custom : CustomDevices())
    {
        bool listed = false;
        for (size_t i = 0; i < platformCount && !listed; ++i)
            listed = devices[i].name == custom.name;
        if (listed)
            continue;
        WebCamDeviceRecord record;
        record.name = custom.name;
        record.flags = custom.flags;
        devices.push_back(record);
    }
}

core::string WebCamTexture::GetDefaultDeviceName()
{
    // The first of the listed devices: a custom device counts when the
    // platform has no camera.
    dynamic_array<WebCamDeviceRecord> devices;
    GetDevices(devices);
    return devices.empty() ? core::string("no camera available.") : devices[0].name;
}

// On false the outputs are left untouched, so callers must test the result before using them.
bool WebCamTexture::CaptureSize(int& width, int& height) const
{
    if (m_Capture == nullptr || m_Capture->controller == nullptr)
        return false;
    width = m_Capture->controller->CaptureWidth();
    height = m_Capture->controller->CaptureHeight();
    return true;
}

void WebCamTexture::Play()
{
    // The device name and the requested size and rate are read only when a capture is created.
    // Changing them during a capture, even a paused one, has no effect until Stop and then Play.
    if (!m_CaptureRunning)
    {
        m_KeepsCpuBuffer = false;
        m_Capture = StartWebCamCapture(m_DeviceName, m_RequestedWidth, m_RequestedHeight, m_RequestedFps, m_TexID);
        m_CaptureRunning = m_Capture != nullptr;
        if (!m_CaptureRunning)
            Stop();
        // Metal shows the placeholder until the first frame replaces it.
        else if (IsGfxDeviceActive() && GetGfxDevice().GetRenderer() == kGfxRendererMetal)
            SetMetalPlaceholderTexture(m_TexID);
    }
    // Restarts a paused capture.
    if (m_CaptureRunning)
        m_Capture->controller->start();
    m_Playing = true;
}

// The capture and its record are kept, so Play can resume without opening the camera again. A
// frame that arrived before the pause is still taken by the next Update, which does not look at
// m_Playing.
void WebCamTexture::Pause()
{
    if (m_CaptureRunning)
        m_Capture->controller->pause();
    m_Playing = false;
}

// Unlike Pause, this gives up the capture itself, so the next Play builds a new one. With no
// capture running it only clears m_Playing.
void WebCamTexture::Stop()
{
    if (m_CaptureRunning)
    {
        StopWebCamCapture(m_Capture);
        m_Capture = nullptr;
        m_CaptureRunning = false;
        ReleaseVideoMemory();
    }
    m_Playing = false;
}

void WebCamTexture::Update()
{
    // The flag is a single bool, so several frames arriving between two updates count as one, the
    // newest.
    if (!m_CaptureRunning || m_Capture == nullptr || !m_Capture->newFrame.load())
        return;
    int width = 0, height = 0;
    // The camera decides the real size, which may differ from the requested one and may change
    // while running. Until this step has adopted it, GetImageBuffer makes no copy, because it
    // compares the capture's size with m_Width and m_Height.
    if (CaptureSize(width, height) && (width != m_Width || height != m_Height))
    {
        ReleaseVideoMemory();
        SetSize(width, height);
        // A size of 0 has no finite reciprocal, so the texel size gets a fixed value.
        if (width == 0 || height == 0)
            m_TexelSize = Vector2f(1.0f, 1.0f);
    }
    if (IsGfxDeviceActive())
    {
        GfxDevice& device = GetGfxDevice();
        const GfxRendererCode renderer = device.GetRenderer();
        if (renderer == kGfxRendererOpenGLES20 || renderer == kGfxRendererOpenGLES3x)
        {
            // The frame's texture replaced what was bound under the id.
            GfxTextureParam bind;
            bind.textureUnit = 0;
            bind.textureID = m_TexID;
            const int kFragmentStage = 1;
            device.SetTextures(kFragmentStage, 1, &bind);
            // In OpenGL ES filtering and wrapping belong to the texture object, so each newly
            // bound frame needs them set again. The values are fixed: bilinear, clamped, no
            // anisotropy, no mips.
            device.SetTextureParams(m_TexID, kTexDim2D, kTexFilterBilinear, kTexWrapClamp, 1, 0.0f, false, 0, 0);
        }
    }
    m_DidUpdateThisFrame = true;
    m_Capture->newFrame.store(false);
}

UInt32* WebCamTexture::GetImageBuffer()
{
    // Without a capture, or when this frame was already copied, the existing buffer is returned as
    // it is; it is null if none was ever allocated.
    if (m_Capture == nullptr || m_Capture->readBack.load())
        return m_ImageBuffer;
    int width = 0, height = 0;
    if (!CaptureSize(width, height) || width != m_Width || height != m_Height)
        return m_ImageBuffer;
    // The same layout as every other CPU copy, spare row included, so that
    // it is freed as it was allocated.
    if (m_ImageBuffer == nullptr && !AllocateImageBuffer())
        return nullptr;
    // Marked as read only when the copy succeeds, so after a failure the next call tries again.
    // The buffer is returned either way and then still holds its earlier contents.
    if (m_Capture->controller->CopyFramePixels(m_ImageBuffer, m_Width, m_Height))
        m_Capture->readBack.store(true);
    return m_ImageBuffer;
}

int WebCamTexture::GetVideoRotationAngle() const
{
    // There is no capture before the first successful Play or after Stop, so asking then logs an
    // error and yields 0.
    if (m_Capture == nullptr)
    {
        ErrorString("Accesing WebCamTexture.videoRotationAngle before it is fully inited. Returning 0",
                    GetInstanceID());
        return 0;
    }
    if (m_Capture->controller == nullptr)
        return 0;
    return m_Capture->controller->VideoRotationDeg();
}

bool WebCamTexture::IsVideoVerticallyMirrored() const
{
    if (m_Capture == nullptr)
    {
        ErrorString("Accesing WebCamTexture.videoVerticallyMirrored before it is fully inited. Returning false",
                    GetInstanceID());
        return false;
    }
    // A capture record always holds its controller: StartWebCamCapture makes
    // none without one, and the controller is released only with the record.
    return DazazCameraCaptureIsFlipped(m_Capture->controller);
}

const void* WebCamTexture::GetReservedData() const
{
    // Static, so the returned pointer stays valid after the call and is shared by all camera
    // textures.
    static const UInt64 kZero = 0;
    return &kZero;
}
