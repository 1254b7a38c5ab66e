/*
 * Declares a texture fed by a device camera, with playback control, a requested size and rate, and
 * several ways to read pixels. The short constructors hand over to one of two full ones, one with
 * a device name and one without, and fill the sizes and rates they were not given with 0.
 */
#pragma once

#include <cstdint>

#include "managed/engine/EngineSupport.h"
#include "managed/engine/Texture.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// A texture showing a device camera's frames.
struct WebCamTexture : Texture
{
    WebCamTexture(System::String* deviceName, int32_t requestedWidth, int32_t requestedHeight, int32_t requestedFPS);
    WebCamTexture(System::String* deviceName, int32_t requestedWidth, int32_t requestedHeight)
        : WebCamTexture(deviceName, requestedWidth, requestedHeight, 0)
    {
    }
    // explicit keeps a plain string pointer from turning into a camera texture by silent
    // conversion.
    explicit WebCamTexture(System::String* deviceName) : WebCamTexture(deviceName, 0, 0, 0) {}
    // Separate from the constructor that takes a name, so leaving the name out is not the same
    // call as passing a null one.
    WebCamTexture(int32_t requestedWidth, int32_t requestedHeight, int32_t requestedFPS);
    WebCamTexture(int32_t requestedWidth, int32_t requestedHeight) : WebCamTexture(requestedWidth, requestedHeight, 0)
    {
    }
    WebCamTexture() : WebCamTexture(0, 0, 0) {}

    void Play();
    void Pause();
    void Stop();
    bool get_isPlaying();
    System::String* get_deviceName();
    void set_deviceName(System::String* value);
    float get_requestedFPS();
    void set_requestedFPS(float value);
    int32_t get_requestedWidth();
    void set_requestedWidth(int32_t value);
    int32_t get_requestedHeight();
    void set_requestedHeight(int32_t value);
    static System::ArrayOf<WebCamDevice>* get_devices();
    Color GetPixel(int32_t x, int32_t y);
    System::ArrayOf<Color>* GetPixels();
    System::ArrayOf<Color>* GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight);
    // Passes null in place of the array that a caller of the other overload may supply.
    System::ArrayOf<Color32>* GetPixels32() { return GetPixels32(nullptr); }
    System::ArrayOf<Color32>* GetPixels32(System::ArrayOf<Color32>* colors);
    int32_t get_videoRotationAngle();
    bool get_videoVerticallyMirrored();
    bool get_didUpdateThisFrame();

    static void DefineClass(ro2ded::ClassBuilder<WebCamTexture>& c);
};
} // namespace DazazEngine
