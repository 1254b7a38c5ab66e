// The native side of "DazazEngine.Texture", "DazazEngine.Texture2D" and
// "DazazEngine.RenderTexture" over the engine textures: creation, sizes,
// CPU-side pixel access, render-texture descriptions, surfaces and the pool.

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace TextureBindingsDetail
{
Texture2D& Self2D(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture2D>(self);
}

void Create(ScriptingObjectPtr self, int width, int height, int format, bool mipmap, bool linear,
            std::intptr_t nativeTexture)
{
    (void)linear;
    Texture2D* texture =
        static_cast<Texture2D*>(Object::CreateByType(::TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    int flags = mipmap ? Texture2D::kMipmapMask : 0;
    if (nativeTexture != 0)
        flags |= Texture2D::kNativeTexture;
    if (!texture->InitTexture(width, height, TextureFormat(format), flags, 1, -1, nativeTexture))
    {
        // The half-made texture must not outlive the failed constructor.
        Object::Delete(texture);
        RaiseDazazException("Failed to create texture because of invalid parameters.");
    }
    ConnectScriptingWrapper(self, texture);
}

int GetWidth(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture>(self).GetDataWidth();
}
int GetHeight(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture>(self).GetDataHeight();
}
int GetDimension(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture>(self).GetDimension();
}
int GetMipmapCount(ScriptingObjectPtr self)
{
    return Self2D(self).GetMipmapCount();
}
int GetFormat(ScriptingObjectPtr self)
{
    return int(Self2D(self).GetTextureFormat());
}
void SetPixel(ScriptingObjectPtr self, int x, int y, const ColorRGBA* color)
{
    Self2D(self).SetPixel(0, x, y, *color);
}
void GetPixel(ScriptingObjectPtr self, int x, int y, ColorRGBA* color)
{
    *color = Self2D(self).GetPixel(0, x, y);
}
void SetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, ScriptingArrayPtr colors,
               int miplevel)
{
    Texture2D& texture = Self2D(self);
    if (colors == nullptr)
        RaiseArgumentNullException("colors");
    texture.SetPixels(x, y, blockWidth, blockHeight, GetScriptingArrayLength(colors),
                      ScriptingArrayElements<ColorRGBA>(colors), miplevel, 0);
}
ScriptingArrayPtr GetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, int miplevel)
{
    Texture2D& texture = Self2D(self);
    ScriptingClassPtr colorClass = ro2ded::FindClassInOpenedImages("DazazEngine", "Color");
    const long long count = blockWidth > 0 && blockHeight > 0 ? (long long)blockWidth * blockHeight : 0;
    if (count > 0x7fffffff / int(sizeof(ColorRGBA)))
        RaiseArgumentException("The block of %d x %d pixels is too large", blockWidth, blockHeight);
    ScriptingArrayPtr result = NewScriptingArray(colorClass, sizeof(ColorRGBA), int32_t(count));
    if (count > 0 &&
        !texture.GetPixels(x, y, blockWidth, blockHeight, miplevel, 0, ScriptingArrayElements<ColorRGBA>(result)))
        return NewScriptingArray(colorClass, sizeof(ColorRGBA), 0);
    return result;
}
void Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    Self2D(self).ApplyFromScript(updateMipmaps, makeNoLongerReadable);
}

const ScriptingInternalCall kTextureCalls[] = {
    CORE_BINDING("DazazEngine.Texture::Internal_GetWidth", GetWidth),
    CORE_BINDING("DazazEngine.Texture::Internal_GetHeight", GetHeight),
    CORE_BINDING("DazazEngine.Texture::Internal_GetDimension", GetDimension),
};
const InternalCallGroup kTextureGroup("DazazEngine.Texture", kTextureCalls);

const ScriptingInternalCall kTexture2DCalls[] = {
    CORE_BINDING("DazazEngine.Texture2D::Internal_Create", Create),
    CORE_BINDING("DazazEngine.Texture2D::get_mipmapCount", GetMipmapCount),
    CORE_BINDING("DazazEngine.Texture2D::get_format", GetFormat),
    CORE_BINDING("DazazEngine.Texture2D::INTERNAL_CALL_SetPixel", SetPixel),
    CORE_BINDING("DazazEngine.Texture2D::INTERNAL_CALL_GetPixel", GetPixel),
    CORE_BINDING("DazazEngine.Texture2D::SetPixels", SetPixels),
    CORE_BINDING("DazazEngine.Texture2D::GetPixels", GetPixels),
    CORE_BINDING("DazazEngine.Texture2D::Apply", Apply),
};
const InternalCallGroup kTexture2DGroup("DazazEngine.Texture2D", kTexture2DCalls);

RenderTexture& SelfRT(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<RenderTexture>(self);
}

// Scripts count depth-buffer bits; the engine keeps a depth format
// (0 none, 1 at most 16 bits, 2 with stencil).
int DepthFormatFromBits(int bits)
{
    return bits <= 0 ? 0 : bits <= 16 ? 1 : 2;
}
int DepthBitsFromFormat(int format)
{
    return format <= 0 ? 0 : format == 1 ? 16 : 24;
}

void CreateRenderTexture(ScriptingObjectPtr self)
{
    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::CreateByType(::TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    texture->SetCreationFlag(RenderTexture::kFlagCreatedFromScript, true);
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    ConnectScriptingWrapper(self, texture);
}
void SetSRGBReadWrite(ScriptingObjectPtr self, bool srgb)
{
    SelfRT(self).SetSRGBReadWrite(srgb);
}
ScriptingObjectPtr GetTemporary(int width, int height, int depthBits, int format, int readWrite, int antiAliasing,
                                int vrUsage)
{
    RenderTexture* texture = GetRenderBufferManager().GetTempBufferForSize(
        width, height, DepthFormatFromBits(depthBits), format, 0, readWrite, antiAliasing, vrUsage);
    return GetScriptingWrapper(texture);
}
void ReleaseTemporary(ScriptingObjectPtr temp)
{
    if (RenderTexture* texture = GetNativeOrNull<RenderTexture>(temp))
        GetRenderBufferManager().ReleaseTempBuffer(texture);
}

int RTGetWidth(ScriptingObjectPtr self)
{
    return SelfRT(self).GetWidth();
}
void RTSetWidth(ScriptingObjectPtr self, int value)
{
    SelfRT(self).SetWidth(value);
}
int RTGetHeight(ScriptingObjectPtr self)
{
    return SelfRT(self).GetHeight();
}
void RTSetHeight(ScriptingObjectPtr self, int value)
{
    SelfRT(self).SetHeight(value);
}
int RTGetVRUsage(ScriptingObjectPtr self)
{
    return SelfRT(self).GetRenderTargetValue();
}
void RTSetVRUsage(ScriptingObjectPtr self, int value)
{
    SelfRT(self).SetVRUsage(value);
}
int RTGetDimension(ScriptingObjectPtr self)
{
    return SelfRT(self).GetDimension();
}
void RTSetDimension(ScriptingObjectPtr self, int value)
{
    SelfRT(self).SetDimension(value);
}
int RTGetDepth(ScriptingObjectPtr self)
{
    return DepthBitsFromFormat(SelfRT(self).GetDepthFormat());
}
void RTSetDepth(ScriptingObjectPtr self, int bits)
{
    SelfRT(self).SetDepthFormat(DepthFormatFromBits(bits));
}
bool RTGetSRGB(ScriptingObjectPtr self)
{
    return SelfRT(self).GetSRGB();
}
int RTGetFormat(ScriptingObjectPtr self)
{
    return SelfRT(self).GetColorFormat();
}
void RTSetFormat(ScriptingObjectPtr self, int value)
{
    SelfRT(self).SetColorFormat(value);
}
bool RTGetUseMipMap(ScriptingObjectPtr self)
{
    return SelfRT(self).GetMipMap();
}
void RTSetUseMipMap(ScriptingObjectPtr self, bool value)
{
    SelfRT(self).SetMipMap(value);
}
bool RTGetAutoGenerateMips(ScriptingObjectPtr self)
{
    return (SelfRT(self).GetCreationFlags() & RenderTexture::kFlagGenerateMips) != 0;
}
void RTSetAutoGenerateMips(ScriptingObjectPtr self, bool value)
{
    SelfRT(self).SetAutoGenerateMips(value);
}
int RTGetVolumeDepth(ScriptingObjectPtr self)
{
    return SelfRT(self).GetVolumeDepth();
}
void RTSetVolumeDepth(ScriptingObjectPtr self, int value)
{
    SelfRT(self).SetVolumeDepth(value);
}
int RTGetAntiAliasing(ScriptingObjectPtr self)
{
    return SelfRT(self).GetAntiAliasing();
}
void RTSetAntiAliasing(ScriptingObjectPtr self, int value)
{
    SelfRT(self).SetAntiAliasing(value);
}
bool RTGetEnableRandomWrite(ScriptingObjectPtr self)
{
    return (SelfRT(self).GetCreationFlags() & RenderTexture::kFlagRandomWrite) != 0;
}
void RTSetEnableRandomWrite(ScriptingObjectPtr self, bool value)
{
    SelfRT(self).SetEnableRandomWrite(value);
}

bool RTCreate(ScriptingObjectPtr self)
{
    return SelfRT(self).Create();
}
void RTRelease(ScriptingObjectPtr self)
{
    SelfRT(self).Release();
}
bool RTIsCreated(ScriptingObjectPtr self)
{
    return SelfRT(self).IsCreated();
}
void RTDiscardContents(ScriptingObjectPtr self)
{
    SelfRT(self).DiscardContents(true, true);
}
void RTDiscardContentsWith(ScriptingObjectPtr self, bool discardColor, bool discardDepth)
{
    SelfRT(self).DiscardContents(discardColor, discardDepth);
}
void RTMarkRestoreExpected(ScriptingObjectPtr self)
{
    SelfRT(self).MarkRestoreExpected();
}
void RTGenerateMips(ScriptingObjectPtr self)
{
    SelfRT(self).GenerateMips();
}
ScriptingObjectPtr RTGetActive()
{
    return GetScriptingWrapper(Texture::FindTextureByID(0));
}
void RTSetActive(ScriptingObjectPtr value)
{
    // Null or destroyed means the back buffer.
    RenderTexture::SetActive(GetNativeOrNull<RenderTexture>(value), 0, -1, 0, 0);
}
bool RTSupportsStencil(ScriptingObjectPtr rt)
{
    return RenderTexture::SupportsStencil(GetNativeOrNull<RenderTexture>(rt));
}

#define RT_BINDING(name, fn) CORE_BINDING("DazazEngine.RenderTexture::" name, fn)
const ScriptingInternalCall kRenderTextureCalls[] = {
    RT_BINDING("Internal_CreateRenderTexture", CreateRenderTexture),
    RT_BINDING("Internal_SetSRGBReadWrite", SetSRGBReadWrite),
    RT_BINDING("GetTemporary", GetTemporary),
    RT_BINDING("ReleaseTemporary", ReleaseTemporary),
    RT_BINDING("Internal_GetWidth", RTGetWidth),
    RT_BINDING("Internal_SetWidth", RTSetWidth),
    RT_BINDING("Internal_GetHeight", RTGetHeight),
    RT_BINDING("Internal_SetHeight", RTSetHeight),
    RT_BINDING("Internal_GetVRUsage", RTGetVRUsage),
    RT_BINDING("Internal_SetVRUsage", RTSetVRUsage),
    RT_BINDING("Internal_GetDimension", RTGetDimension),
    RT_BINDING("Internal_SetDimension", RTSetDimension),
    RT_BINDING("get_depth", RTGetDepth),
    RT_BINDING("set_depth", RTSetDepth),
    RT_BINDING("get_sRGB", RTGetSRGB),
    RT_BINDING("get_format", RTGetFormat),
    RT_BINDING("set_format", RTSetFormat),
    RT_BINDING("get_useMipMap", RTGetUseMipMap),
    RT_BINDING("set_useMipMap", RTSetUseMipMap),
    RT_BINDING("get_autoGenerateMips", RTGetAutoGenerateMips),
    RT_BINDING("set_autoGenerateMips", RTSetAutoGenerateMips),
    RT_BINDING("get_volumeDepth", RTGetVolumeDepth),
    RT_BINDING("set_volumeDepth", RTSetVolumeDepth),
    RT_BINDING("get_antiAliasing", RTGetAntiAliasing),
    RT_BINDING("set_antiAliasing", RTSetAntiAliasing),
    RT_BINDING("get_enableRandomWrite", RTGetEnableRandomWrite),
    RT_BINDING("set_enableRandomWrite", RTSetEnableRandomWrite),
    RT_BINDING("INTERNAL_CALL_Create", RTCreate),
    RT_BINDING("INTERNAL_CALL_Release", RTRelease),
    RT_BINDING("INTERNAL_CALL_IsCreated", RTIsCreated),
    RT_BINDING("INTERNAL_CALL_DiscardContents", RTDiscardContents),
    RT_BINDING("DiscardContents", RTDiscardContentsWith),
    RT_BINDING("INTERNAL_CALL_MarkRestoreExpected", RTMarkRestoreExpected),
    RT_BINDING("INTERNAL_CALL_GenerateMips", RTGenerateMips),
    RT_BINDING("get_active", RTGetActive),
    RT_BINDING("set_active", RTSetActive),
    RT_BINDING("SupportsStencil", RTSupportsStencil),
};
#undef RT_BINDING
const InternalCallGroup kRenderTextureGroup("DazazEngine.RenderTexture", kRenderTextureCalls);
} // namespace TextureBindingsDetail
