#include "Runtime/Graphics/Texture/WebCamCapture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/WebCamDevices.h"

WebCamCaptureRecord* StartWebCamCapture(const core::string& deviceName, int width, int height, float fps,
                                        TextureID textureID)
{
    const int32_t index = FindWebCamDevice(deviceName);
    if (index < 0)
        return nullptr;
    WebCamCaptureRecord* record = NewWithLabel<WebCamCaptureRecord>(kMemTexture);
    if (record == nullptr)
        return nullptr;
    record->textureID = textureID;
    record->controller =
        CameraCaptureController::initCapture(index, width, height, static_cast<int>(fps), &WebCamFrameArrived, record);
    if (record->controller == nullptr)
    {
        DeleteWithLabel(record, kMemTexture);
        return nullptr;
    }
    return record;
}

void StopWebCamCapture(WebCamCaptureRecord* record)
{
    if (record == nullptr)
        return;
    CameraCaptureController::release(record->controller);
    DeleteWithLabel(record, kMemTexture);
}

void WebCamFrameArrived(std::intptr_t nativeTexture, void* userData)
{
    WebCamCaptureRecord* record = static_cast<WebCamCaptureRecord*>(userData);
    record->frameTexture = nativeTexture;
    record->newFrame = true;
    record->readBack = false;
    if (IsGfxDeviceActive())
        GetGfxDevice().RegisterNativeTexture(record->textureID, nativeTexture, kTexDim2D);
}
