#include "managed/engine/Texture.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/QualitySettings.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace TextureCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define TEXTURE_CALL(name) "DazazEngine.Texture::" name
Call<int32_t(Texture*)> getWidth(TEXTURE_CALL("Internal_GetWidth(DazazEngine.Texture)"));
Call<int32_t(Texture*)> getHeight(TEXTURE_CALL("Internal_GetHeight(DazazEngine.Texture)"));
Call<int32_t(Texture*)> getDimension(TEXTURE_CALL("Internal_GetDimension(DazazEngine.Texture)"));
#undef TEXTURE_CALL

#define TEXTURE2D_CALL(name) "DazazEngine.Texture2D::" name
Call<void(Texture2D*, int32_t, int32_t, int32_t, bool, bool, System::IntPtr)>
    create(TEXTURE2D_CALL("Internal_Create(DazazEngine.Texture2D,System.Int32,System.Int32,DazazEngine.TextureFormat,"
                          "System.Boolean,System.Boolean,System.IntPtr)"));
Call<int32_t(Texture2D*)> getMipmapCount(TEXTURE2D_CALL("get_mipmapCount()"));
Call<int32_t(Texture2D*)> getFormat(TEXTURE2D_CALL("get_format()"));
Call<void(Texture2D*, int32_t, int32_t, Color*)> setPixel(
    TEXTURE2D_CALL("INTERNAL_CALL_SetPixel(DazazEngine.Texture2D,System.Int32,System.Int32,DazazEngine.Color&)"));
Call<void(Texture2D*, int32_t, int32_t, Color*)> getPixel(
    TEXTURE2D_CALL("INTERNAL_CALL_GetPixel(DazazEngine.Texture2D,System.Int32,System.Int32,DazazEngine.Color&)"));
Call<void(Texture2D*, int32_t, int32_t, int32_t, int32_t, System::ArrayOf<Color>*, int32_t)>
    setPixels(TEXTURE2D_CALL("SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,DazazEngine.Color[],"
                             "System.Int32)"));
Call<System::ArrayOf<Color>*(Texture2D*, int32_t, int32_t, int32_t, int32_t, int32_t)>
    getPixels(TEXTURE2D_CALL("GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)"));
Call<void(Texture2D*, bool, bool)> apply(TEXTURE2D_CALL("Apply(System.Boolean,System.Boolean)"));
#undef TEXTURE2D_CALL

#define RT_CALL(name) "DazazEngine.RenderTexture::" name
#define RT_STATIC_GET(var, name, T) Call<T(RenderTexture*)> var(RT_CALL(name "(DazazEngine.RenderTexture)"))
#define RT_STATIC_SET(var, name, T, managedType)                                                                       \
    Call<void(RenderTexture*, T)> var(RT_CALL(name "(DazazEngine.RenderTexture," managedType ")"))
Call<void(RenderTexture*)> createRenderTexture(RT_CALL("Internal_CreateRenderTexture(DazazEngine.RenderTexture)"));
RT_STATIC_SET(setSRGBReadWrite, "Internal_SetSRGBReadWrite", bool, "System.Boolean");
Call<RenderTexture*(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>
    getTemporary(RT_CALL("GetTemporary(System.Int32,System.Int32,System.Int32,DazazEngine.RenderTextureFormat,"
                         "DazazEngine.RenderTextureReadWrite,System.Int32,DazazEngine.VRTextureUsage)"));
Call<void(RenderTexture*)> releaseTemporary(RT_CALL("ReleaseTemporary(DazazEngine.RenderTexture)"));
RT_STATIC_GET(rtGetWidth, "Internal_GetWidth", int32_t);
RT_STATIC_SET(rtSetWidth, "Internal_SetWidth", int32_t, "System.Int32");
RT_STATIC_GET(rtGetHeight, "Internal_GetHeight", int32_t);
RT_STATIC_SET(rtSetHeight, "Internal_SetHeight", int32_t, "System.Int32");
RT_STATIC_GET(rtGetVRUsage, "Internal_GetVRUsage", int32_t);
RT_STATIC_SET(rtSetVRUsage, "Internal_SetVRUsage", int32_t, "DazazEngine.VRTextureUsage");
RT_STATIC_GET(rtGetDimension, "Internal_GetDimension", int32_t);
RT_STATIC_SET(rtSetDimension, "Internal_SetDimension", int32_t, "DazazEngine.Rendering.TextureDimension");
RT_STATIC_GET(rtCreate, "INTERNAL_CALL_Create", bool);
RT_STATIC_GET(rtRelease, "INTERNAL_CALL_Release", void);
RT_STATIC_GET(rtIsCreated, "INTERNAL_CALL_IsCreated", bool);
RT_STATIC_GET(rtDiscardContents, "INTERNAL_CALL_DiscardContents", void);
RT_STATIC_GET(rtMarkRestoreExpected, "INTERNAL_CALL_MarkRestoreExpected", void);
RT_STATIC_GET(rtGenerateMips, "INTERNAL_CALL_GenerateMips", void);
Call<void(RenderTexture*, bool, bool)> rtDiscardWith(RT_CALL("DiscardContents(System.Boolean,System.Boolean)"));
Call<RenderTexture*()> rtGetActive(RT_CALL("get_active()"));
Call<void(RenderTexture*)> rtSetActive(RT_CALL("set_active(DazazEngine.RenderTexture)"));
Call<bool(RenderTexture*)> rtSupportsStencil(RT_CALL("SupportsStencil(DazazEngine.RenderTexture)"));
#undef RT_STATIC_GET
#undef RT_STATIC_SET

// The description properties: instance calls named get_X() and set_X(T).
#define RT_PROPERTIES(X)                                                                                               \
    X(int32_t, depth, "System.Int32")                                                                                  \
    X(int32_t, format, "DazazEngine.RenderTextureFormat")                                                              \
    X(bool, useMipMap, "System.Boolean")                                                                               \
    X(bool, autoGenerateMips, "System.Boolean")                                                                        \
    X(int32_t, volumeDepth, "System.Int32")                                                                            \
    X(int32_t, antiAliasing, "System.Int32")                                                                           \
    X(bool, enableRandomWrite, "System.Boolean")
#define RT_PROPERTY_CALLS(T, name, managedType)                                                                        \
    Call<T(RenderTexture*)> get_##name(RT_CALL("get_" #name "()"));                                                    \
    Call<void(RenderTexture*, T)> set_##name(RT_CALL("set_" #name "(" managedType ")"));
RT_PROPERTIES(RT_PROPERTY_CALLS)
#undef RT_PROPERTY_CALLS
Call<bool(RenderTexture*)> get_sRGB(RT_CALL("get_sRGB()"));
#undef RT_CALL

[[noreturn]] void RaiseSizeIsFixed()
{
    using ro2ded::operator""_s;
    ro2ded::Raise(ro2ded::New<System::Exception>("A texture keeps the size it was created with."_s));
}
} // namespace TextureCalls

int32_t Texture::get_width()
{
    return TextureCalls::getWidth(this);
}
void Texture::set_width(int32_t)
{
    TextureCalls::RaiseSizeIsFixed();
}
int32_t Texture::get_height()
{
    return TextureCalls::getHeight(this);
}
void Texture::set_height(int32_t)
{
    TextureCalls::RaiseSizeIsFixed();
}
int32_t Texture::get_dimension()
{
    return TextureCalls::getDimension(this);
}
void Texture::set_dimension(int32_t)
{
    TextureCalls::RaiseSizeIsFixed();
}

void Texture::DefineClass(ro2ded::ClassBuilder<Texture>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Texture")
        .Parent<Object>()
        .Method("get_width", &Texture::get_width)
        .Method("set_width", &Texture::set_width)
        .Method("get_height", &Texture::get_height)
        .Method("set_height", &Texture::set_height)
        .Method("get_dimension", &Texture::get_dimension)
        .Method("set_dimension", &Texture::set_dimension);
}

Texture2D::Texture2D(int32_t width, int32_t height, int32_t format, bool mipmap, bool linear, System::IntPtr nativeTex)
{
    TextureCalls::create(this, width, height, format, mipmap, linear, nativeTex);
}

int32_t Texture2D::get_mipmapCount()
{
    return TextureCalls::getMipmapCount(this);
}
int32_t Texture2D::get_format()
{
    return TextureCalls::getFormat(this);
}
void Texture2D::SetPixel(int32_t x, int32_t y, Color color)
{
    TextureCalls::setPixel(this, x, y, &color);
}
Color Texture2D::GetPixel(int32_t x, int32_t y)
{
    Color color{};
    TextureCalls::getPixel(this, x, y, &color);
    return color;
}
void Texture2D::SetPixelsLevel(System::ArrayOf<Color>* colors, int32_t miplevel)
{
    const int32_t w = LevelSize(get_width(), miplevel);
    const int32_t h = LevelSize(get_height(), miplevel);
    SetPixelsBlockLevel(0, 0, w, h, colors, miplevel);
}
void Texture2D::SetPixelsBlockLevel(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                    System::ArrayOf<Color>* colors, int32_t miplevel)
{
    TextureCalls::setPixels(this, x, y, blockWidth, blockHeight, colors, miplevel);
}
System::ArrayOf<Color>* Texture2D::GetPixelsLevel(int32_t miplevel)
{
    const int32_t w = LevelSize(get_width(), miplevel);
    const int32_t h = LevelSize(get_height(), miplevel);
    return GetPixelsBlockLevel(0, 0, w, h, miplevel);
}
System::ArrayOf<Color>* Texture2D::GetPixelsBlockLevel(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                                       int32_t miplevel)
{
    return TextureCalls::getPixels(this, x, y, blockWidth, blockHeight, miplevel);
}
void Texture2D::ApplyWith(bool updateMipmaps, bool makeNoLongerReadable)
{
    TextureCalls::apply(this, updateMipmaps, makeNoLongerReadable);
}

void Texture2D::DefineClass(ro2ded::ClassBuilder<Texture2D>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Texture2D")
        .Parent<Texture>()
        .Constructor<int32_t, int32_t>()
        .Constructor<int32_t, int32_t, int32_t, bool>()
        .Constructor<int32_t, int32_t, int32_t, bool, bool>()
        .Constructor<int32_t, int32_t, int32_t, bool, bool, System::IntPtr>()
        .Method("get_mipmapCount", &Texture2D::get_mipmapCount)
        .Method("get_format", &Texture2D::get_format)
        .Method("SetPixel", &Texture2D::SetPixel)
        .Method("GetPixel", &Texture2D::GetPixel)
        .Method("SetPixels", &Texture2D::SetPixels)
        .Method("SetPixels", &Texture2D::SetPixelsLevel)
        .Method("SetPixels", &Texture2D::SetPixelsBlock)
        .Method("SetPixels", &Texture2D::SetPixelsBlockLevel)
        .Method("GetPixels", &Texture2D::GetPixels)
        .Method("GetPixels", &Texture2D::GetPixelsLevel)
        .Method("GetPixels", &Texture2D::GetPixelsBlock)
        .Method("GetPixels", &Texture2D::GetPixelsBlockLevel)
        .Method("Apply", &Texture2D::Apply)
        .Method("Apply", &Texture2D::ApplyMipmaps)
        .Method("Apply", &Texture2D::ApplyWith);
}

RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depth, int32_t format)
{
    TextureCalls::createRenderTexture(this);
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(format);
    TextureCalls::setSRGBReadWrite(this, QualitySettings::get_activeColorSpace() == ColorSpace::Linear);
}

int32_t RenderTexture::get_width()
{
    return TextureCalls::rtGetWidth(this);
}
void RenderTexture::set_width(int32_t value)
{
    TextureCalls::rtSetWidth(this, value);
}
int32_t RenderTexture::get_height()
{
    return TextureCalls::rtGetHeight(this);
}
void RenderTexture::set_height(int32_t value)
{
    TextureCalls::rtSetHeight(this, value);
}
int32_t RenderTexture::get_dimension()
{
    return TextureCalls::rtGetDimension(this);
}
void RenderTexture::set_dimension(int32_t value)
{
    TextureCalls::rtSetDimension(this, value);
}
int32_t RenderTexture::get_vrUsage()
{
    return TextureCalls::rtGetVRUsage(this);
}
void RenderTexture::set_vrUsage(int32_t value)
{
    TextureCalls::rtSetVRUsage(this, value);
}

#define RT_PROPERTY_MEMBERS(T, name, managedType)                                                                      \
    T RenderTexture::get_##name()                                                                                      \
    {                                                                                                                  \
        return TextureCalls::get_##name(this);                                                                         \
    }                                                                                                                  \
    void RenderTexture::set_##name(T value)                                                                            \
    {                                                                                                                  \
        TextureCalls::set_##name(this, value);                                                                         \
    }
RT_PROPERTIES(RT_PROPERTY_MEMBERS)
#undef RT_PROPERTY_MEMBERS
bool RenderTexture::get_sRGB()
{
    return TextureCalls::get_sRGB(this);
}

bool RenderTexture::Create()
{
    return TextureCalls::rtCreate(this);
}
void RenderTexture::Release()
{
    TextureCalls::rtRelease(this);
}
bool RenderTexture::IsCreated()
{
    return TextureCalls::rtIsCreated(this);
}
void RenderTexture::DiscardContents()
{
    TextureCalls::rtDiscardContents(this);
}
void RenderTexture::DiscardContentsWith(bool discardColor, bool discardDepth)
{
    TextureCalls::rtDiscardWith(this, discardColor, discardDepth);
}
void RenderTexture::MarkRestoreExpected()
{
    TextureCalls::rtMarkRestoreExpected(this);
}
void RenderTexture::GenerateMips()
{
    TextureCalls::rtGenerateMips(this);
}
RenderTexture* RenderTexture::get_active()
{
    return TextureCalls::rtGetActive();
}
void RenderTexture::set_active(RenderTexture* value)
{
    TextureCalls::rtSetActive(value);
}
bool RenderTexture::SupportsStencil(RenderTexture* rt)
{
    return TextureCalls::rtSupportsStencil(rt);
}
RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format,
                                           int32_t readWrite, int32_t antiAliasing, int32_t vrUsage)
{
    return TextureCalls::getTemporary(width, height, depthBuffer, format, readWrite, antiAliasing, vrUsage);
}
void RenderTexture::ReleaseTemporary(RenderTexture* temp)
{
    TextureCalls::releaseTemporary(temp);
}

void RenderTexture::DefineClass(ro2ded::ClassBuilder<RenderTexture>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "RenderTexture")
        .Parent<Texture>()
        .Constructor<int32_t, int32_t, int32_t>()
        .Constructor<int32_t, int32_t, int32_t, int32_t>()
        .Method("get_width", &RenderTexture::get_width)
        .Method("set_width", &RenderTexture::set_width)
        .Method("get_height", &RenderTexture::get_height)
        .Method("set_height", &RenderTexture::set_height)
        .Method("get_dimension", &RenderTexture::get_dimension)
        .Method("set_dimension", &RenderTexture::set_dimension)
        .Method("get_vrUsage", &RenderTexture::get_vrUsage)
        .Method("set_vrUsage", &RenderTexture::set_vrUsage)
        .Method("get_sRGB", &RenderTexture::get_sRGB)
        .Method("Create", &RenderTexture::Create)
        .Method("Release", &RenderTexture::Release)
        .Method("IsCreated", &RenderTexture::IsCreated)
        .Method("DiscardContents", &RenderTexture::DiscardContents)
        .Method("DiscardContents", &RenderTexture::DiscardContentsWith)
        .Method("MarkRestoreExpected", &RenderTexture::MarkRestoreExpected)
        .Method("GenerateMips", &RenderTexture::GenerateMips)
        .Method("get_active", &RenderTexture::get_active)
        .Method("set_active", &RenderTexture::set_active)
        .Method("SupportsStencil", &RenderTexture::SupportsStencil)
        .Method("GetTemporary", &RenderTexture::GetTemporary)
        .Method("ReleaseTemporary", &RenderTexture::ReleaseTemporary);
#define RT_PROPERTY_METHODS(T, name, managedType)                                                                      \
    c.Method("get_" #name, &RenderTexture::get_##name).Method("set_" #name, &RenderTexture::set_##name);
    RT_PROPERTIES(RT_PROPERTY_METHODS)
#undef RT_PROPERTY_METHODS
}
#undef RT_PROPERTIES
} // namespace DazazEngine
