#include "managed/engine/Texture.h"

#include "managed/engine/EngineAssembly.h"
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
} // namespace DazazEngine
