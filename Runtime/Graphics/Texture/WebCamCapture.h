#pragma once

// A camera texture's running capture: the shell's controller delivers
// frames as native textures, and the newest frame becomes the texture behind
// the camera texture's ID. A frame may arrive on the capture's own thread:
// its flags are atomic and the device binding is done on the main thread.
#include <atomic>
#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/strings/CoreString.h"

class CameraCaptureController;

struct WebCamCaptureRecord
{
    CameraCaptureController* controller = nullptr;
    std::atomic<std::intptr_t> frameTexture{0};
    TextureID textureID;
    // Set by each frame; the texture's per-frame update consumes it.
    std::atomic<bool> newFrame{false};
    // Set once the current frame was copied for a pixel read.
    std::atomic<bool> readBack{false};
};

// Starts capturing the camera listed under deviceName (the first one for an
// empty name) at the requested size and rate, frames going to textureID.
// Null when there is no such camera or it cannot be captured.
WebCamCaptureRecord* StartWebCamCapture(const core::string& deviceName, int width, int height, float fps,
                                        TextureID textureID);
void StopWebCamCapture(WebCamCaptureRecord* record);
// The controller's frame callback, from any thread.
void WebCamFrameArrived(std::intptr_t nativeTexture, void* record);
