// The native side of the managed WebCamTexture: creation, capture control,
// the requested values, the camera list and pixel reads of the current
// frame.

#include <algorithm>
#include <limits>

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/ImagePixelAccess.h"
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
// Returns a reference, so the callers below use the texture without a null test; an object with no
// native side ends in a managed exception raised by the lookup.
WebCamTexture& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<WebCamTexture>(self);
}

// Maps a null string to an empty one, so the native side sees a single form of "no name given".
core::string Text(ScriptingStringPtr text)
{
    return text != nullptr ? ScriptingStringToCoreString(text) : core::string();
}

void Create(ScriptingObjectPtr self, ScriptingStringPtr deviceName, int width, int height, int fps)
{
    // The frame rate arrives as an int here but is a float from then on, as in the requestedFPS
    // accessors.
    WebCamTexture* texture = WebCamTexture::Create(Text(deviceName), width, height, float(fps));
    // The null case has to leave the function at the raise, because the wrapper must be connected
    // to a real texture. The message is passed as an argument to "%s" and so is not read as a
    // format.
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
// A name cleared by the script reads as the default device's.
ScriptingStringPtr GetDeviceName(ScriptingObjectPtr self)
{
    // Only the reading is substituted: the stored name stays empty, so a later change of the
    // default device shows up in the next call. If the default name is a temporary, it lives until
    // the whole return expression is done, which keeps its c_str() valid for the call.
    const core::string& stored = Self(self).GetDevice();
    return NewScriptingString(stored.empty() ? WebCamTexture::GetDefaultDeviceName().c_str() : stored.c_str());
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
// An 8-byte reference and a 4-byte integer take 12 bytes, padded to 16 by alignment. Array
// elements are addressed with this stride, so the third camera starts at byte 32; another size
// would shift every element after the first.
static_assert(sizeof(ManagedWebCamDevice) == 16, "the camera record crosses as 16 bytes");

// Belongs to the class and not to a texture, hence no self parameter. The native list is collected
// first because the managed array needs its length at creation; with no cameras the result is an
// array of length zero.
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

// Whether a camera capture runs; the error when it does not.
bool CheckCapture(WebCamTexture& texture)
{
    // Asks IsCreated and not IsPlaying, so a capture that exists but is not playing is not refused
    // here.
    if (texture.IsCreated())
        return true;
    ErrorString("Cannot get pixels when webcam is not running");
    return false;
}

// May give null even after CheckCapture has passed, so each reader tests the pointer before using
// it.
const UInt8* FrameBytes(WebCamTexture& texture)
{
    return reinterpret_cast<const UInt8*>(texture.GetImageBuffer());
}

// Sets the result to transparent black before the checks, so each early return leaves the script a
// defined colour. A capture that is not running logs an error; a missing buffer or an empty frame
// returns quietly. The color pointer itself must not be null.
void GetPixel(ScriptingObjectPtr self, int x, int y, ColorRGBA* color)
{
    WebCamTexture& texture = Self(self);
    *color = ColorRGBA(0, 0, 0, 0);
    if (!CheckCapture(texture))
        return;
    const UInt8* pixels = FrameBytes(texture);
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    if (pixels == nullptr || width <= 0 || height <= 0)
        return;
    // Outside the frame, a repeating texture wraps and any other clamps.
    const bool clamp = texture.GetSettings().wrapMode != kTexWrapRepeat;
    *color = GetImagePixel(pixels, width, height, texture.GetBufferTextureFormat(), clamp, x, y);
}

// Returns a new array of blockWidth * blockHeight colours. If the capture is not running or has no
// buffer, the array still has the requested length but no pixels are written to it; null is
// returned only for a block that is too large.
ScriptingArrayPtr GetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight)
{
    WebCamTexture& texture = Self(self);
    // Each side is clamped before multiplying, so -4 x -4 counts as 0 and not 16. The product is
    // taken in 64 bits: 65536 x 65536 is 4294967296, which would wrap in an int.
    const SInt64 count = SInt64(std::max(blockWidth, 0)) * std::max(blockHeight, 0);
    // Array lengths are 32-bit, so a larger count could not survive the cast below.
    if (count > std::numeric_limits<int32_t>::max())
    {
        ErrorString(FormatString("GetPixels failed: a block of %d x %d is too large", blockWidth, blockHeight).c_str());
        return nullptr;
    }
    ScriptingArrayPtr result =
        NewScriptingArray(ro2ded::FindClassInOpenedImages("DazazEngine", "Color"), sizeof(ColorRGBA), int32_t(count));
    if (!CheckCapture(texture))
        return result;
    const UInt8* pixels = FrameBytes(texture);
    if (pixels == nullptr || blockWidth < 1 || blockHeight < 1)
        return result;
    // The block's position goes through unchecked, so handling of the parts outside the frame is
    // left to GetImagePixels. The destination was sized from the same blockWidth and blockHeight
    // and must stay so.
    GetImagePixels(pixels, texture.GetDataWidth(), texture.GetDataHeight(), texture.GetBufferTextureFormat(), x, y,
                   blockWidth, blockHeight, ScriptingArrayElements<ColorRGBA>(result));
    return result;
}

// Fills the caller's array when one is given, which spares an allocation per frame, and otherwise
// creates one. The whole frame is read, so the array must match it exactly: a 640 x 480 frame
// needs 307200 elements, and any other length logs an error and returns null.
ScriptingArrayPtr GetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors)
{
    WebCamTexture& texture = Self(self);
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    const SInt64 count = SInt64(width) * height;
    if (colors != nullptr && GetScriptingArrayLength(colors) != count)
    {
        ErrorString(FormatString("Input color array length needs to match width * height, but %d != %d * %d",
                                 GetScriptingArrayLength(colors), width, height)
                        .c_str());
        return nullptr;
    }
    // A negative count is raised to zero, so creation is never asked for a negative length.
    if (colors == nullptr)
        colors = NewScriptingArray(ro2ded::FindClassInOpenedImages("DazazEngine", "Color32"), sizeof(ColorRGBA32),
                                   int32_t(std::max<SInt64>(count, 0)));
    if (!CheckCapture(texture))
        return colors;
    const UInt8* pixels = FrameBytes(texture);
    if (pixels == nullptr || count <= 0)
        return colors;
    // Compares bytes in 64 bits; 640 x 480 needs 1228800. It also covers an array created above
    // whose count did not fit the 32-bit length: 4294967296 pixels would be cast to length 0, and
    // the copy is then refused.
    if (SInt64(GetScriptingArrayLength(colors)) * SInt64(sizeof(ColorRGBA32)) < SInt64(height) * width * 4)
    {
        ErrorString("Buffer is too small to get image data");
        return colors;
    }
    GetImagePixels32(pixels, width, height, texture.GetBufferTextureFormat(), 0, 0, width, height,
                     ScriptingArrayElements<ColorRGBA32>(colors));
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
// The names must match the managed declarations letter for letter, including the INTERNAL_CALL_
// prefix that some carry and others do not.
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
