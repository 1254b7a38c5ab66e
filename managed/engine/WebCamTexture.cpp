#include "managed/engine/WebCamTexture.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace WebCamTextureCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define WEBCAM_CALL(name) "DazazEngine.WebCamTexture::" name
Call<void(WebCamTexture*, System::String*, int32_t, int32_t, int32_t)>
    create(WEBCAM_CALL("Internal_CreateWebCamTexture(DazazEngine.WebCamTexture,System.String,System.Int32,"
                       "System.Int32,System.Int32)"));
Call<void(WebCamTexture*)> play(WEBCAM_CALL("INTERNAL_CALL_Play(DazazEngine.WebCamTexture)"));
Call<void(WebCamTexture*)> pause(WEBCAM_CALL("INTERNAL_CALL_Pause(DazazEngine.WebCamTexture)"));
Call<void(WebCamTexture*)> stop(WEBCAM_CALL("INTERNAL_CALL_Stop(DazazEngine.WebCamTexture)"));
Call<bool(WebCamTexture*)> isPlaying(WEBCAM_CALL("get_isPlaying()"));
Call<System::String*(WebCamTexture*)> getDeviceName(WEBCAM_CALL("get_deviceName()"));
Call<void(WebCamTexture*, System::String*)> setDeviceName(WEBCAM_CALL("set_deviceName(System.String)"));
Call<float(WebCamTexture*)> getRequestedFPS(WEBCAM_CALL("get_requestedFPS()"));
ro2ded::CheckedInternalCall<void(WebCamTexture*, float)> setRequestedFPS(WEBCAM_CALL("set_requestedFPS(System.Single)"),
                                                                         "[finite]");
Call<int32_t(WebCamTexture*)> getRequestedWidth(WEBCAM_CALL("get_requestedWidth()"));
Call<void(WebCamTexture*, int32_t)> setRequestedWidth(WEBCAM_CALL("set_requestedWidth(System.Int32)"));
Call<int32_t(WebCamTexture*)> getRequestedHeight(WEBCAM_CALL("get_requestedHeight()"));
Call<void(WebCamTexture*, int32_t)> setRequestedHeight(WEBCAM_CALL("set_requestedHeight(System.Int32)"));
Call<System::ArrayOf<WebCamDevice>*()> getDevices(WEBCAM_CALL("get_devices()"));
Call<void(WebCamTexture*, int32_t, int32_t, Color*)> getPixel(
    WEBCAM_CALL("INTERNAL_CALL_GetPixel(DazazEngine.WebCamTexture,System.Int32,System.Int32,DazazEngine.Color&)"));
Call<System::ArrayOf<Color>*(WebCamTexture*, int32_t, int32_t, int32_t, int32_t)>
    getPixels(WEBCAM_CALL("GetPixels(System.Int32,System.Int32,System.Int32,System.Int32)"));
Call<System::ArrayOf<Color32>*(WebCamTexture*, System::ArrayOf<Color32>*)>
    getPixels32(WEBCAM_CALL("GetPixels32(DazazEngine.Color32[])"));
Call<int32_t(WebCamTexture*)> getVideoRotationAngle(WEBCAM_CALL("get_videoRotationAngle()"));
Call<bool(WebCamTexture*)> getVideoVerticallyMirrored(WEBCAM_CALL("get_videoVerticallyMirrored()"));
Call<bool(WebCamTexture*)> getDidUpdateThisFrame(WEBCAM_CALL("get_didUpdateThisFrame()"));
#undef WEBCAM_CALL
} // namespace WebCamTextureCalls

WebCamTexture::WebCamTexture(System::String* deviceName, int32_t requestedWidth, int32_t requestedHeight,
                             int32_t requestedFPS)
{
    WebCamTextureCalls::create(this, deviceName, requestedWidth, requestedHeight, requestedFPS);
}
WebCamTexture::WebCamTexture(int32_t requestedWidth, int32_t requestedHeight, int32_t requestedFPS)
    : WebCamTexture(System::String::Empty(), requestedWidth, requestedHeight, requestedFPS)
{
}
void WebCamTexture::Play()
{
    WebCamTextureCalls::play(this);
}
void WebCamTexture::Pause()
{
    WebCamTextureCalls::pause(this);
}
void WebCamTexture::Stop()
{
    WebCamTextureCalls::stop(this);
}
bool WebCamTexture::get_isPlaying()
{
    return WebCamTextureCalls::isPlaying(this);
}
System::String* WebCamTexture::get_deviceName()
{
    return WebCamTextureCalls::getDeviceName(this);
}
void WebCamTexture::set_deviceName(System::String* value)
{
    WebCamTextureCalls::setDeviceName(this, value);
}
float WebCamTexture::get_requestedFPS()
{
    return WebCamTextureCalls::getRequestedFPS(this);
}
void WebCamTexture::set_requestedFPS(float value)
{
    WebCamTextureCalls::setRequestedFPS(this, value);
}
int32_t WebCamTexture::get_requestedWidth()
{
    return WebCamTextureCalls::getRequestedWidth(this);
}
void WebCamTexture::set_requestedWidth(int32_t value)
{
    WebCamTextureCalls::setRequestedWidth(this, value);
}
int32_t WebCamTexture::get_requestedHeight()
{
    return WebCamTextureCalls::getRequestedHeight(this);
}
void WebCamTexture::set_requestedHeight(int32_t value)
{
    WebCamTextureCalls::setRequestedHeight(this, value);
}
System::ArrayOf<WebCamDevice>* WebCamTexture::get_devices()
{
    return WebCamTextureCalls::getDevices();
}
Color WebCamTexture::GetPixel(int32_t x, int32_t y)
{
    Color color{};
    WebCamTextureCalls::getPixel(this, x, y, &color);
    return color;
}
System::ArrayOf<Color>* WebCamTexture::GetPixels()
{
    return GetPixels(0, 0, get_width(), get_height());
}
System::ArrayOf<Color>* WebCamTexture::GetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight)
{
    return WebCamTextureCalls::getPixels(this, x, y, blockWidth, blockHeight);
}
System::ArrayOf<Color32>* WebCamTexture::GetPixels32(System::ArrayOf<Color32>* colors)
{
    return WebCamTextureCalls::getPixels32(this, colors);
}
int32_t WebCamTexture::get_videoRotationAngle()
{
    return WebCamTextureCalls::getVideoRotationAngle(this);
}
bool WebCamTexture::get_videoVerticallyMirrored()
{
    return WebCamTextureCalls::getVideoVerticallyMirrored(this);
}
bool WebCamTexture::get_didUpdateThisFrame()
{
    return WebCamTextureCalls::getDidUpdateThisFrame(this);
}

void WebCamTexture::DefineClass(ro2ded::ClassBuilder<WebCamTexture>& c)
{
    using T = WebCamTexture;
    c.Name(kEngineAssembly, kEngineNamespace, "WebCamTexture")
        .Parent<Texture>()
        .Constructor<System::String*, int32_t, int32_t, int32_t>()
        .Constructor<System::String*, int32_t, int32_t>()
        .Constructor<System::String*>()
        .Constructor<int32_t, int32_t, int32_t>()
        .Constructor<int32_t, int32_t>()
        .Constructor<>()
        .Method("Play", &T::Play)
        .Method("Pause", &T::Pause)
        .Method("Stop", &T::Stop)
        .Method("get_isPlaying", &T::get_isPlaying)
        .Method("get_deviceName", &T::get_deviceName)
        .Method("set_deviceName", &T::set_deviceName)
        .Method("get_requestedFPS", &T::get_requestedFPS)
        .Method("set_requestedFPS", &T::set_requestedFPS)
        .Method("get_requestedWidth", &T::get_requestedWidth)
        .Method("set_requestedWidth", &T::set_requestedWidth)
        .Method("get_requestedHeight", &T::get_requestedHeight)
        .Method("set_requestedHeight", &T::set_requestedHeight)
        .Method("get_devices", &T::get_devices)
        .Method("GetPixel", &T::GetPixel)
        .Method("GetPixels", static_cast<System::ArrayOf<Color>* (T::*)()>(&T::GetPixels))
        .Method("GetPixels",
                static_cast<System::ArrayOf<Color>* (T::*)(int32_t, int32_t, int32_t, int32_t)>(&T::GetPixels))
        .Method("GetPixels32", static_cast<System::ArrayOf<Color32>* (T::*)()>(&T::GetPixels32))
        .Method("GetPixels32",
                static_cast<System::ArrayOf<Color32>* (T::*)(System::ArrayOf<Color32>*)>(&T::GetPixels32))
        .Method("get_videoRotationAngle", &T::get_videoRotationAngle)
        .Method("get_videoVerticallyMirrored", &T::get_videoVerticallyMirrored)
        .Method("get_didUpdateThisFrame", &T::get_didUpdateThisFrame);
}
} // namespace DazazEngine
