#pragma once

#include "Runtime/Graphics/Texture/BaseVideoTexture.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

struct WebCamCaptureRecord;
struct WebCamDeviceRecord;

// A video texture fed by a device camera: the device name it asks for.
class BaseWebCamTexture : public BaseVideoTexture
{
public:
    BaseWebCamTexture(MemoryLabel label, ObjectCreationMode mode);

    const core::string& GetDevice() const { return m_DeviceName; }
    void SetDevice(const core::string& name) { m_DeviceName = name; }

protected:
    core::string m_DeviceName;
};

// The frames of a device camera. Each frame is bound to the texture's id as
// the platform's own texture, so frames reach the screen without a CPU copy;
// pixels are copied to memory only when read, once per frame.
class WebCamTexture : public BaseWebCamTexture
{
    REGISTER_CLASS(WebCamTexture, BaseVideoTexture);

public:
    WebCamTexture(MemoryLabel label, ObjectCreationMode mode);
    ~WebCamTexture() override;

    static void InitializeClass();
    static void CleanupClass();

    // The scripting layer's constructor; an empty name takes the default
    // device. A custom device of exactly that name makes the texture.
    static WebCamTexture* Create(const core::string& deviceName, int requestedWidth, int requestedHeight,
                                 float requestedFps);
    // The cameras in platform order, names made unique, then the custom
    // devices whose names that list does not hold.
    static void GetDevices(dynamic_array<WebCamDeviceRecord>& devices);

    // Cameras the program provides beside the platform's, each with the
    // flags it is listed with and the factory that makes its texture (an
    // object of the registry, not yet reset). A name registered again gets
    // the new flags and factory. Main thread.
    typedef WebCamTexture* (*CustomDeviceFactory)();
    static void RegisterCustomDevice(const core::string& name, int32_t flags, CustomDeviceFactory factory);
    static void UnregisterCustomDevice(const core::string& name);
    // The first listed device's name, or "no camera available.".
    static core::string GetDefaultDeviceName();

    void Update() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    UInt32* GetImageBuffer() override;
    int GetVideoRotationAngle() const override;
    bool IsVideoVerticallyMirrored() const override;
    TextureFormat GetBufferTextureFormat() const override { return kTexFormatBGRA32; }
    virtual bool IsCreated() const { return m_CaptureRunning; }
    // Slots the class table lists after IsCreated; a camera texture has
    // nothing behind them, so their answers are fixed.
    virtual int GetReservedValue() const { return 0; }
    virtual void ReservedNotify() {}
    virtual const void* GetReservedData() const;
    virtual const void* GetReservedDataForRead() const { return GetReservedData(); }

    int GetRequestedWidth() const { return m_RequestedWidth; }
    int GetRequestedHeight() const { return m_RequestedHeight; }
    float GetRequestedFPS() const { return m_RequestedFps; }
    void SetRequestedWidth(int width) { m_RequestedWidth = width; }
    void SetRequestedHeight(int height) { m_RequestedHeight = height; }
    void SetRequestedFPS(float fps) { m_RequestedFps = fps; }

private:
    bool CaptureSize(int& width, int& height) const;

    int m_RequestedWidth = 0;
    int m_RequestedHeight = 0;
    float m_RequestedFps = 0;
    bool m_CaptureRunning = false;
    WebCamCaptureRecord* m_Capture = nullptr;
};
