/*
 * Ties a camera controller to a heap record that receives its frames. Starting creates the record
 * and hands it to the controller as callback data; each frame then updates the record's flags and
 * is registered under the texture's ID on the main thread.
 */
#include "Runtime/Graphics/Texture/WebCamCapture.h"

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/ios/AVCaptureDevice.h"
#include "platform/ios/NSRunLoop.h"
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
        CameraCaptureController::initCapture(index, width, height, SaturateToInt32(fps), &WebCamFrameArrived, record);
    if (record->controller == nullptr)
    {
        DeleteWithLabel(record, kMemTexture);
        return nullptr;
    }
    // Capturing begins only once the record holds both its texture ID and its controller.
    record->controller->start();
    return record;
}

void StopWebCamCapture(WebCamCaptureRecord* record)
{
    if (record == nullptr)
        return;
    // The controller goes first because it holds the record as its callback data.
    CameraCaptureController::release(record->controller);
    DeleteWithLabel(record, kMemTexture);
}

namespace
{
void BindFrame(TextureID textureID, std::intptr_t nativeTexture)
{
    if (IsGfxDeviceActive())
        GetGfxDevice().RegisterNativeTexture(textureID, nativeTexture, kTexDim2D);
}
} // namespace

void WebCamFrameArrived(std::intptr_t nativeTexture, void* userData)
{
    WebCamCaptureRecord* record = static_cast<WebCamCaptureRecord*>(userData);
    record->frameTexture.store(nativeTexture);
    record->readBack.store(false);
    // Raised last, so a reader that sees the new frame also sees its texture and the cleared
    // readBack.
    record->newFrame.store(true);
    // The device belongs to the main thread.
    const TextureID textureID = record->textureID;
    // The posted task captures the ID and the handle by value, not the record, which may be
    // deleted before the task runs.
    if (NSRunLoop::isMainThread())
        BindFrame(textureID, nativeTexture);
    else
        NSRunLoop::mainRunLoop().post([textureID, nativeTexture] { BindFrame(textureID, nativeTexture); });
}
