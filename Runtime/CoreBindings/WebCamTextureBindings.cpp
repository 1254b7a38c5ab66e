// The native side of the managed WebCamTexture: creation, capture control,
// the requested values, the camera list and pixel reads of the current
// frame.

#include <algorithm>

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/WebCamTexture.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ios/WebCamDevices.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace WebCamTextureBindingsDetail
{
WebCamTexture& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<WebCamTexture>(self);
}

core::string Text(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToCoreString(text) : core::string();
}

void Create(ScriptingObjectPtr self, ScriptingStringPtr deviceName, int width, int height, int fps)
{
    WebCamTexture* texture = WebCamTexture::Create(Text(deviceName), width, height, float(fps));
    if (texture == nullptr)
        RaiseDazazException("%s", "Could not create a WebCamTexture");
    ConnectScriptingWrapper(self, texture);
}

void Play(ScriptingObjectPtr self)
{
    Self(self).Play();
}
void Pause(ScriptingObjectPtr self)
{
    Self(self).Pause();
}
void Stop(ScriptingObjectPtr self)
{
    Self(self).Stop();
}
bool IsPlaying(ScriptingObjectPtr self)
{
    return Self(self).IsPlaying();
}
ScriptingStringPtr GetDeviceName(ScriptingObjectPtr self)
{
    return NewScriptingString(Self(self).GetDevice().c_str());
}
void SetDeviceName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    Self(self).SetDevice(Text(name));
}
float GetRequestedFPS(ScriptingObjectPtr self)
{
    return Self(self).GetRequestedFPS();
}
void SetRequestedFPS(ScriptingObjectPtr self, float fps)
{
    Self(self).SetRequestedFPS(fps);
}
int GetRequestedWidth(ScriptingObjectPtr self)
{
    return Self(self).GetRequestedWidth();
}
void SetRequestedWidth(ScriptingObjectPtr self, int width)
{
    Self(self).SetRequestedWidth(width);
}
int GetRequestedHeight(ScriptingObjectPtr self)
{
    return Self(self).GetRequestedHeight();
}
void SetRequestedHeight(ScriptingObjectPtr self, int height)
{
    Self(self).SetRequestedHeight(height);
}

// The managed WebCamDevice record: name, then flags (bit 0 front-facing).
struct ManagedWebCamDevice
{
    ScriptingStringPtr name;
    int32_t flags;
};
static_assert(sizeof(ManagedWebCamDevice) == 16, "the camera record crosses as 16 bytes");

ScriptingArrayPtr GetDevices()
{
    dynamic_array<WebCamDeviceRecord> devices;
    WebCamTexture::GetDevices(devices);
    ScriptingArrayPtr array = NewScriptingArray(ro2ded::FindClassInOpenedImages("DazazEngine", "WebCamDevice"),
                                                sizeof(ManagedWebCamDevice), int32_t(devices.size()));
    ManagedWebCamDevice* elements = ScriptingArrayElements<ManagedWebCamDevice>(array);
    for (size_t i = 0; i < devices.size(); ++i)
    {
        elements[i].name = NewScriptingString(devices[i].name.c_str());
        elements[i].flags = devices[i].flags;
    }
    return array;
}

// The current frame's pixels (BGRA), or null with the error when the camera
// does not run.
const UInt32* Frame(WebCamTexture& texture)
{
    if (!texture.IsCreated())
    {
        ErrorString("Cannot get pixels when webcam is not running", texture.GetInstanceID());
        return nullptr;
    }
    return texture.GetImageBuffer();
}

ColorRGBA32 ToColor32(UInt32 bgra)
{
    return ColorRGBA32(UInt8(bgra >> 16), UInt8(bgra >> 8), UInt8(bgra), UInt8(bgra >> 24));
}

ColorRGBA ToColor(UInt32 bgra)
{
    const ColorRGBA32 c = ToColor32(bgra);
    return ColorRGBA(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}

void GetPixel(ScriptingObjectPtr self, int x, int y, ColorRGBA* color)
{
    WebCamTexture& texture = Self(self);
    const UInt32* pixels = Frame(texture);
    if (pixels == nullptr || texture.GetDataWidth() <= 0 || texture.GetDataHeight() <= 0)
        return;
    x = std::clamp(x, 0, texture.GetDataWidth() - 1);
    y = std::clamp(y, 0, texture.GetDataHeight() - 1);
    *color = ToColor(pixels[size_t(y) * texture.GetDataWidth() + x]);
}

ScriptingArrayPtr GetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight)
{
    WebCamTexture& texture = Self(self);
    const UInt32* pixels = Frame(texture);
    if (pixels == nullptr)
        return nullptr;
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    if (x < 0 || y < 0 || blockWidth < 0 || blockHeight < 0 || blockWidth > width - x || blockHeight > height - y)
    {
        ErrorString(FormatString("GetPixels failed: the block %d, %d, %d x %d is outside the %d x %d frame", x, y,
                                 blockWidth, blockHeight, width, height)
                        .c_str(),
                    texture.GetInstanceID());
        return nullptr;
    }
    ScriptingArrayPtr result = NewScriptingArray(ro2ded::FindClassInOpenedImages("DazazEngine", "Color"),
                                                 sizeof(ColorRGBA), blockWidth * blockHeight);
    ColorRGBA* out = ScriptingArrayElements<ColorRGBA>(result);
    for (int row = 0; row < blockHeight; ++row)
        for (int column = 0; column < blockWidth; ++column)
            out[size_t(row) * blockWidth + column] = ToColor(pixels[size_t(y + row) * width + x + column]);
    return result;
}

ScriptingArrayPtr GetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors)
{
    WebCamTexture& texture = Self(self);
    const UInt32* pixels = Frame(texture);
    if (pixels == nullptr)
        return nullptr;
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    const SInt64 count = SInt64(width) * height;
    if (colors != nullptr && GetScriptingArrayLength(colors) != count)
    {
        ErrorString(FormatString("Input color array length needs to match width * height, but %d != %d * %d",
                                 GetScriptingArrayLength(colors), width, height)
                        .c_str(),
                    texture.GetInstanceID());
        return nullptr;
    }
    if (colors == nullptr)
        colors = NewScriptingArray(ro2ded::FindClassInOpenedImages("DazazEngine", "Color32"), sizeof(ColorRGBA32),
                                   int32_t(count));
    ColorRGBA32* out = ScriptingArrayElements<ColorRGBA32>(colors);
    for (SInt64 i = 0; i < count; ++i)
        out[i] = ToColor32(pixels[i]);
    return colors;
}

int GetVideoRotationAngle(ScriptingObjectPtr self)
{
    return Self(self).GetVideoRotationAngle();
}
bool GetVideoVerticallyMirrored(ScriptingObjectPtr self)
{
    return Self(self).IsVideoVerticallyMirrored();
}
bool GetDidUpdateThisFrame(ScriptingObjectPtr self)
{
    return Self(self).DidUpdateThisFrame();
}

#define WEBCAM(name, function) CORE_BINDING("DazazEngine.WebCamTexture::" name, function)
const ScriptingInternalCall kWebCamTextureCalls[] = {
    WEBCAM("Internal_CreateWebCamTexture", Create),
    WEBCAM("INTERNAL_CALL_Play", Play),
    WEBCAM("INTERNAL_CALL_Pause", Pause),
    WEBCAM("INTERNAL_CALL_Stop", Stop),
    WEBCAM("get_isPlaying", IsPlaying),
    WEBCAM("get_deviceName", GetDeviceName),
    WEBCAM("set_deviceName", SetDeviceName),
    WEBCAM("get_requestedFPS", GetRequestedFPS),
    WEBCAM("set_requestedFPS", SetRequestedFPS),
    WEBCAM("get_requestedWidth", GetRequestedWidth),
    WEBCAM("set_requestedWidth", SetRequestedWidth),
    WEBCAM("get_requestedHeight", GetRequestedHeight),
    WEBCAM("set_requestedHeight", SetRequestedHeight),
    WEBCAM("get_devices", GetDevices),
    WEBCAM("INTERNAL_CALL_GetPixel", GetPixel),
    WEBCAM("GetPixels", GetPixels),
    WEBCAM("GetPixels32", GetPixels32),
    WEBCAM("get_videoRotationAngle", GetVideoRotationAngle),
    WEBCAM("get_videoVerticallyMirrored", GetVideoVerticallyMirrored),
    WEBCAM("get_didUpdateThisFrame", GetDidUpdateThisFrame),
};
#undef WEBCAM
const InternalCallGroup kWebCamTextureGroup("DazazEngine.WebCamTexture", kWebCamTextureCalls);
} // namespace WebCamTextureBindingsDetail
