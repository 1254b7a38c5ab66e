/*
 * Connects the three texture classes to the engine: Texture holds the shared properties, Texture2D
 * adds pixel access, loading, packing and encoding, and RenderTexture adds render targets and
 * their buffers. The call objects in TextureCalls name the engine functions, the members forward
 * to them, and the DefineClass methods publish the members under managed names. Pixels and sizes
 * stay in the engine, so a getter asks again each time. Two places do more than forward: the atlas
 * generator validates its input and judges the result, and the RenderTexture constructor creates
 * the engine object before it sets properties on it.
 */
#include "managed/engine/Texture.h"

#include "managed/engine/EngineAssembly.h"
#include "managed/engine/QualitySettings.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
namespace TextureCalls
{
// A plain call passes its arguments without a test. Settings with a limited set of values use
// CheckedInternalCall instead, with the rule as a second string.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Joined to the literal that follows, so the class prefix is written once. The macro is undefined
// after the Texture calls so that the prefix cannot slip into those of another class.
#define TEXTURE_CALL(name) "DazazEngine.Texture::" name
// Two styles of engine function appear below. A static one names the texture among its parameters,
// as here, while an instance one such as get_filterMode() leaves it out. The C++ signature starts
// with the texture pointer in both cases.
Call<int32_t(Texture*)> getWidth(TEXTURE_CALL("Internal_GetWidth(DazazEngine.Texture)"));
Call<int32_t(Texture*)> getHeight(TEXTURE_CALL("Internal_GetHeight(DazazEngine.Texture)"));
Call<int32_t(Texture*)> getDimension(TEXTURE_CALL("Internal_GetDimension(DazazEngine.Texture)"));
// There is no texture argument: the limit is one setting shared by all textures.
Call<int32_t()> getMasterTextureLimit(TEXTURE_CALL("get_masterTextureLimit()"));
// The number of mip levels every upload skips: a count, never negative (the
// drawing code shifts sizes by it).
ro2ded::CheckedInternalCall<void(int32_t)> setMasterTextureLimit(TEXTURE_CALL("set_masterTextureLimit(System.Int32)"),
                                                                 "[range 0 inf]");
Call<int32_t()> getAnisotropicFiltering(TEXTURE_CALL("get_anisotropicFiltering()"));
// The enum crosses as int32_t, so C++ typing does not keep stray numbers out. The rule names the
// managed enum and leaves the list of values to its definition.
ro2ded::CheckedInternalCall<void(int32_t)>
    setAnisotropicFiltering(TEXTURE_CALL("set_anisotropicFiltering(DazazEngine.AnisotropicFiltering)"),
                            "[enum DazazEngine.AnisotropicFiltering]");
Call<void(int32_t, int32_t)>
    setAnisoLimits(TEXTURE_CALL("SetGlobalAnisotropicFilteringLimits(System.Int32,System.Int32)"));
Call<int32_t(Texture*)> getFilterMode(TEXTURE_CALL("get_filterMode()"));
// Samplers know point, bilinear and trilinear filtering and repeat and clamp
// wrapping; other values would be stored and sent to the device.
ro2ded::CheckedInternalCall<void(Texture*, int32_t)>
    setFilterMode(TEXTURE_CALL("set_filterMode(DazazEngine.FilterMode)"), "[range 0 2]");
Call<int32_t(Texture*)> getAnisoLevel(TEXTURE_CALL("get_anisoLevel()"));
// Passed without a rule, unlike the filter and wrap modes around it, so the number reaches the
// engine as the caller gave it.
Call<void(Texture*, int32_t)> setAnisoLevel(TEXTURE_CALL("set_anisoLevel(System.Int32)"));
Call<int32_t(Texture*)> getWrapMode(TEXTURE_CALL("get_wrapMode()"));
ro2ded::CheckedInternalCall<void(Texture*, int32_t)>
    setWrapMode(TEXTURE_CALL("set_wrapMode(DazazEngine.TextureWrapMode)"), "[range 0 1]");
Call<float(Texture*)> getMipMapBias(TEXTURE_CALL("get_mipMapBias()"));
// A negative bias is a valid value; the rule turns away only NaN and the infinities.
ro2ded::CheckedInternalCall<void(Texture*, float)> setMipMapBias(TEXTURE_CALL("set_mipMapBias(System.Single)"),
                                                                 "[finite]");
// Structs come back through a pointer to the caller's storage, matching the & in the managed
// signature.
Call<void(Texture*, Vector2*)> getTexelSize(TEXTURE_CALL("INTERNAL_get_texelSize(DazazEngine.Vector2&)"));
Call<void(Texture*, System::IntPtr*)>
    getNativeTexturePtr(TEXTURE_CALL("INTERNAL_CALL_GetNativeTexturePtr(DazazEngine.Texture,System.IntPtr&)"));
#undef TEXTURE_CALL

// Same scheme with the Texture2D prefix. A wrong prefix would still compile, since the name is
// only a string.
#define TEXTURE2D_CALL(name) "DazazEngine.Texture2D::" name
// The texture comes first because the managed object already exists when this runs; the call
// attaches an engine texture to it. The format is a TextureFormat on the engine side and a plain
// int32_t here.
Call<void(Texture2D*, int32_t, int32_t, int32_t, bool, bool, System::IntPtr)>
    create(TEXTURE2D_CALL("Internal_Create(DazazEngine.Texture2D,System.Int32,System.Int32,DazazEngine.TextureFormat,"
                          "System.Boolean,System.Boolean,System.IntPtr)"));
Call<int32_t(Texture2D*)> getMipmapCount(TEXTURE2D_CALL("get_mipmapCount()"));
Call<int32_t(Texture2D*)> getFormat(TEXTURE2D_CALL("get_format()"));
Call<void(Texture2D*, int32_t, int32_t, Color*)> setPixel(
    TEXTURE2D_CALL("INTERNAL_CALL_SetPixel(DazazEngine.Texture2D,System.Int32,System.Int32,DazazEngine.Color&)"));
Call<void(Texture2D*, int32_t, int32_t, Color*)> getPixel(
    TEXTURE2D_CALL("INTERNAL_CALL_GetPixel(DazazEngine.Texture2D,System.Int32,System.Int32,DazazEngine.Color&)"));
// Argument order is x, y, width, height, colours, mip level. Five of the six are int32_t, so
// swapped arguments would compile unnoticed.
Call<void(Texture2D*, int32_t, int32_t, int32_t, int32_t, System::ArrayOf<Color>*, int32_t)>
    setPixels(TEXTURE2D_CALL("SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,DazazEngine.Color[],"
                             "System.Int32)"));
Call<System::ArrayOf<Color>*(Texture2D*, int32_t, int32_t, int32_t, int32_t, int32_t)>
    getPixels(TEXTURE2D_CALL("GetPixels(System.Int32,System.Int32,System.Int32,System.Int32,System.Int32)"));
Call<void(Texture2D*, bool, bool)> apply(TEXTURE2D_CALL("Apply(System.Boolean,System.Boolean)"));
Call<Texture2D*()> getWhiteTexture(TEXTURE2D_CALL("get_whiteTexture()"));
Call<Texture2D*()> getBlackTexture(TEXTURE2D_CALL("get_blackTexture()"));
Call<void(Texture2D*, System::IntPtr)> updateExternalTexture(TEXTURE2D_CALL("UpdateExternalTexture(System.IntPtr)"));
// The rule string has one entry per argument after the texture: u, v and the colour. The colour is
// marked any because it is an output, and its content before the call does not matter.
ro2ded::CheckedInternalCall<void(Texture2D*, float, float, Color*)> getPixelBilinear(
    TEXTURE2D_CALL("INTERNAL_CALL_GetPixelBilinear(DazazEngine.Texture2D,System.Single,System.Single,DazazEngine."
                   "Color&)"),
    "GetPixelBilinear(u)[finite] GetPixelBilinear(v)[finite] [any]");
// Takes a whole level and therefore no rectangle; the block form below takes x, y, width and
// height as well.
Call<void(Texture2D*, System::ArrayOf<Color32>*, int32_t)>
    setAllPixels32(TEXTURE2D_CALL("SetAllPixels32(DazazEngine.Color32[],System.Int32)"));
Call<void(Texture2D*, int32_t, int32_t, int32_t, int32_t, System::ArrayOf<Color32>*, int32_t)>
    setBlockOfPixels32(TEXTURE2D_CALL("SetBlockOfPixels32(System.Int32,System.Int32,System.Int32,System.Int32,"
                                      "DazazEngine.Color32[],System.Int32)"));
Call<System::ArrayOf<Color32>*(Texture2D*, int32_t)> getPixels32(TEXTURE2D_CALL("GetPixels32(System.Int32)"));
Call<bool(Texture2D*, System::ArrayOf<uint8_t>*, bool)>
    loadImage(TEXTURE2D_CALL("LoadImage(System.Byte[],System.Boolean)"));
Call<void(Texture2D*, System::ArrayOf<uint8_t>*)>
    loadRawArray(TEXTURE2D_CALL("LoadRawTextureData_ImplArray(System.Byte[])"));
// A raw pointer carries no length, so the size travels beside it. The array form above needs none
// because a managed array knows its own.
Call<void(Texture2D*, System::IntPtr, int32_t)>
    loadRawPointer(TEXTURE2D_CALL("LoadRawTextureData_ImplPointer(System.IntPtr,System.Int32)"));
Call<System::ArrayOf<uint8_t>*(Texture2D*)> getRawTextureData(TEXTURE2D_CALL("GetRawTextureData()"));
Call<bool(Texture2D*, int32_t, int32_t, int32_t, bool)>
    resize(TEXTURE2D_CALL("Resize(System.Int32,System.Int32,DazazEngine.TextureFormat,System.Boolean)"));
// A separate engine function with its own name, not the four-argument resize with defaults filled
// in. It takes no format or mipmap flag.
Call<bool(Texture2D*, int32_t, int32_t)> resizeWH(TEXTURE2D_CALL("Internal_ResizeWH(System.Int32,System.Int32)"));
Call<void(Texture2D*, bool)> compress(TEXTURE2D_CALL("INTERNAL_CALL_Compress(DazazEngine.Texture2D,System.Boolean)"));
Call<System::ArrayOf<Rect>*(Texture2D*, System::ArrayOf<Texture2D*>*, int32_t, int32_t, bool)>
    packTextures(TEXTURE2D_CALL("PackTextures(DazazEngine.Texture2D[],System.Int32,System.Int32,System.Boolean)"));
// The result list is typed as a plain object in the engine's signature, so this call would accept
// an object of another type. The typed parameter of Texture2DGenerateAtlas is what keeps it a list
// of Rect.
Call<bool(System::ArrayOf<Vector2>*, int32_t, int32_t, System::Object*)> generateAtlas(
    TEXTURE2D_CALL("GenerateAtlasInternal(DazazEngine.Vector2[],System.Int32,System.Int32,System.Object)"));
Call<void(Texture2D*, Rect*, int32_t, int32_t, bool)> readPixels(TEXTURE2D_CALL(
    "INTERNAL_CALL_ReadPixels(DazazEngine.Texture2D,DazazEngine.Rect&,System.Int32,System.Int32,System.Boolean)"));
Call<System::ArrayOf<uint8_t>*(Texture2D*)> encodeToPNG(TEXTURE2D_CALL("EncodeToPNG()"));
Call<System::ArrayOf<uint8_t>*(Texture2D*, int32_t)> encodeToJPG(TEXTURE2D_CALL("EncodeToJPG(System.Int32)"));
// A nested managed type is spelled with a slash between the outer and inner names, as in
// Texture2D/EXRFlags.
Call<System::ArrayOf<uint8_t>*(Texture2D*, int32_t)>
    encodeToEXR(TEXTURE2D_CALL("EncodeToEXR(DazazEngine.Texture2D/EXRFlags)"));
#undef TEXTURE2D_CALL

#define RT_CALL(name) "DazazEngine.RenderTexture::" name
// Declares a call whose one argument is the render texture. Despite its name it also serves
// actions such as Create and Release, since they have the same shape with a bool or void result.
#define RT_STATIC_GET(var, name, T) Call<T(RenderTexture*)> var(RT_CALL(name "(DazazEngine.RenderTexture)"))
// Takes the value's type twice: T for C++ and managedType for the engine's name. They differ for
// enums, as in rtSetVRUsage, where int32_t stands beside DazazEngine.VRTextureUsage.
#define RT_STATIC_SET(var, name, T, managedType)                                                                       \
    Call<void(RenderTexture*, T)> var(RT_CALL(name "(DazazEngine.RenderTexture," managedType ")"))
// Carries no size or format. Those are set afterwards, one property at a time, by the constructor.
Call<void(RenderTexture*)> createRenderTexture(RT_CALL("Internal_CreateRenderTexture(DazazEngine.RenderTexture)"));
RT_STATIC_SET(setSRGBReadWrite, "Internal_SetSRGBReadWrite", bool, "System.Boolean");
// Static, with no texture argument, because it returns the texture. All seven parameters are
// int32_t in C++, the enums included, so their order is the only guide to which is which.
Call<RenderTexture*(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t)>
    getTemporary(RT_CALL("GetTemporary(System.Int32,System.Int32,System.Int32,DazazEngine.RenderTextureFormat,"
                         "DazazEngine.RenderTextureReadWrite,System.Int32,DazazEngine.VRTextureUsage)"));
Call<void(RenderTexture*)> releaseTemporary(RT_CALL("ReleaseTemporary(DazazEngine.RenderTexture)"));
// RenderTexture has its own size functions in the engine, separate from those bound for Texture.
// The rt prefix keeps the two sets apart in this namespace.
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
// The overload with flags is an instance function, so its managed signature lists the two bools
// and not the texture, unlike the static form above.
Call<void(RenderTexture*, bool, bool)> rtDiscardWith(RT_CALL("DiscardContents(System.Boolean,System.Boolean)"));
// The active render texture is global state, so the getter takes nothing and the setter takes only
// the new value.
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
// Turns one row of the property list into two call objects. For depth these are get_depth, bound
// to "DazazEngine.RenderTexture::get_depth()", and set_depth, bound to
// "DazazEngine.RenderTexture::set_depth(System.Int32)". The row's name has to match the managed
// property letter for letter, because it is pasted into the string.
#define RT_PROPERTY_CALLS(T, name, managedType)                                                                        \
    Call<T(RenderTexture*)> get_##name(RT_CALL("get_" #name "()"));                                                    \
    Call<void(RenderTexture*, T)> set_##name(RT_CALL("set_" #name "(" managedType ")"));
// The same list is expanded again for the member definitions and for their registration, so a new
// row adds all three at once; the class still has to declare the members. sRGB is written out by
// hand because it has a getter and no setter.
RT_PROPERTIES(RT_PROPERTY_CALLS)
#undef RT_PROPERTY_CALLS
Call<bool(RenderTexture*)> get_sRGB(RT_CALL("get_sRGB()"));
Call<bool(RenderTexture*)> get_isPowerOfTwo(RT_CALL("get_isPowerOfTwo()"));
Call<void(RenderTexture*, bool)> set_isPowerOfTwo(RT_CALL("set_isPowerOfTwo(System.Boolean)"));
// Fills a RenderBuffer supplied by the caller; the depth version below works the same way.
Call<void(RenderTexture*, RenderBuffer*)> getColorBuffer(RT_CALL("GetColorBuffer(DazazEngine.RenderBuffer&)"));
Call<void(RenderTexture*, RenderBuffer*)> getDepthBuffer(RT_CALL("GetDepthBuffer(DazazEngine.RenderBuffer&)"));
Call<void(RenderTexture*, System::IntPtr*)>
    getNativeDepthBufferPtr(RT_CALL("INTERNAL_CALL_GetNativeDepthBufferPtr(DazazEngine.RenderTexture,System.IntPtr&)"));
Call<void(RenderTexture*, System::String*)> setGlobalShaderProperty(RT_CALL("SetGlobalShaderProperty(System.String)"));
#undef RT_CALL

// Shared by the three base setters for width, height and dimension. Marked noreturn because
// raising the exception leaves the method, so a setter needs nothing after the call.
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
// The argument has no name because it is not looked at: even setting the current width raises.
// RenderTexture declares its own setter, which does reach the engine.
void Texture::set_width(int32_t)
{
    TextureCalls::RaiseSizeIsFixed();
}
int32_t Texture::get_height()
{
    return TextureCalls::getHeight(this);
}
// Raises for the same reason as the width: a plain texture cannot change its size through a
// property. Texture2D goes through Resize instead.
void Texture::set_height(int32_t)
{
    TextureCalls::RaiseSizeIsFixed();
}
int32_t Texture::get_dimension()
{
    return TextureCalls::getDimension(this);
}
// Not settable on a plain texture either; the shared message speaks of the size although this is
// the dimension.
void Texture::set_dimension(int32_t)
{
    TextureCalls::RaiseSizeIsFixed();
}

// clang-format off
int32_t Texture::get_masterTextureLimit() { return TextureCalls::getMasterTextureLimit(); }
// Changes the setting for the whole program, not for one texture. A negative number is refused by
// the rule on the call.
void Texture::set_masterTextureLimit(int32_t value) { TextureCalls::setMasterTextureLimit(value); }
int32_t Texture::get_anisotropicFiltering() { return TextureCalls::getAnisotropicFiltering(); }
void Texture::set_anisotropicFiltering(int32_t value) { TextureCalls::setAnisotropicFiltering(value); }
// The two limits go over together in one call, in the order forced minimum, then global maximum.
// No comparison of the two is made here.
void Texture::SetGlobalAnisotropicFilteringLimits(int32_t forcedMin, int32_t globalMax) { TextureCalls::setAnisoLimits(forcedMin, globalMax); }
int32_t Texture::get_filterMode() { return TextureCalls::getFilterMode(this); }
// Accepts 0, 1 and 2. The parameter is a bare int32_t, so the check on the call object is what
// stops a 3.
void Texture::set_filterMode(int32_t value) { TextureCalls::setFilterMode(this, value); }
int32_t Texture::get_anisoLevel() { return TextureCalls::getAnisoLevel(this); }
void Texture::set_anisoLevel(int32_t value) { TextureCalls::setAnisoLevel(this, value); }
int32_t Texture::get_wrapMode() { return TextureCalls::getWrapMode(this); }
void Texture::set_wrapMode(int32_t value) { TextureCalls::setWrapMode(this, value); }
float Texture::get_mipMapBias() { return TextureCalls::getMipMapBias(this); }
void Texture::set_mipMapBias(float value) { TextureCalls::setMipMapBias(this, value); }
// clang-format on
Vector2 Texture::get_texelSize()
{
    // Zeroed so that the value is defined before the engine writes to it through the pointer.
    Vector2 value{};
    TextureCalls::getTexelSize(this, &value);
    return value;
}
// Returns the graphics API's handle as an opaque pointer-sized value. Nothing is freed or retained
// here.
System::IntPtr Texture::GetNativeTexturePtr()
{
    System::IntPtr value{};
    TextureCalls::getNativeTexturePtr(this, &value);
    return value;
}

// Describes the base class without a constructor, unlike the two derived classes. The size and
// dimension setters are registered although they raise, so managed code that calls them gets the
// exception and not a missing method.
void Texture::DefineClass(ro2ded::ClassBuilder<Texture>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Texture")
        .Parent<Object>()
        .Method("get_masterTextureLimit", &Texture::get_masterTextureLimit)
        .Method("set_masterTextureLimit", &Texture::set_masterTextureLimit)
        .Method("get_anisotropicFiltering", &Texture::get_anisotropicFiltering)
        .Method("set_anisotropicFiltering", &Texture::set_anisotropicFiltering)
        .Method("SetGlobalAnisotropicFilteringLimits", &Texture::SetGlobalAnisotropicFilteringLimits)
        .Method("get_filterMode", &Texture::get_filterMode)
        .Method("set_filterMode", &Texture::set_filterMode)
        .Method("get_anisoLevel", &Texture::get_anisoLevel)
        .Method("set_anisoLevel", &Texture::set_anisoLevel)
        .Method("get_wrapMode", &Texture::get_wrapMode)
        .Method("set_wrapMode", &Texture::set_wrapMode)
        .Method("get_mipMapBias", &Texture::get_mipMapBias)
        .Method("set_mipMapBias", &Texture::set_mipMapBias)
        .Method("get_texelSize", &Texture::get_texelSize)
        .Method("GetNativeTexturePtr", &Texture::GetNativeTexturePtr)
        .Method("get_width", &Texture::get_width)
        .Method("set_width", &Texture::set_width)
        .Method("get_height", &Texture::get_height)
        .Method("set_height", &Texture::set_height)
        .Method("get_dimension", &Texture::get_dimension)
        .Method("set_dimension", &Texture::set_dimension);
}

// Passes all six values to one engine call. An externally created texture takes the same path as a
// new one, with its handle in nativeTex.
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
// The colour arrives by value and is passed by address, as the engine's signature asks; the
// pointer is good only during the call.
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
// Covers a whole mip level by working out its size and handing a block at 0, 0 to the block form,
// so there is one route to the engine for both.
void Texture2D::SetPixelsLevel(System::ArrayOf<Color>* colors, int32_t miplevel)
{
    // The width and height properties describe the texture and not the requested level, so both go
    // through LevelSize with the same miplevel. Using them directly would ask for the wrong block
    // on a smaller level.
    const int32_t w = LevelSize(get_width(), miplevel);
    const int32_t h = LevelSize(get_height(), miplevel);
    SetPixelsBlockLevel(0, 0, w, h, colors, miplevel);
}
// The array length is not compared with blockWidth times blockHeight here. For example, a 4 by 2
// block stands for 8 colours.
void Texture2D::SetPixelsBlockLevel(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                    System::ArrayOf<Color>* colors, int32_t miplevel)
{
    TextureCalls::setPixels(this, x, y, blockWidth, blockHeight, colors, miplevel);
}
// Mirror of SetPixelsLevel: the same size calculation, then the block form. Keep the two in step,
// or a read and a write of the same level would cover different areas.
System::ArrayOf<Color>* Texture2D::GetPixelsLevel(int32_t miplevel)
{
    const int32_t w = LevelSize(get_width(), miplevel);
    const int32_t h = LevelSize(get_height(), miplevel);
    return GetPixelsBlockLevel(0, 0, w, h, miplevel);
}
// The array comes from the engine call and is returned as it is; the block is given by its corner
// and its size, not by two corners.
System::ArrayOf<Color>* Texture2D::GetPixelsBlockLevel(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                                       int32_t miplevel)
{
    return TextureCalls::getPixels(this, x, y, blockWidth, blockHeight, miplevel);
}
// The two flags sit side by side and are both bool, so a swapped pair compiles: the mipmap update
// comes first, the readable flag second.
void Texture2D::ApplyWith(bool updateMipmaps, bool makeNoLongerReadable)
{
    TextureCalls::apply(this, updateMipmaps, makeNoLongerReadable);
}

// A factory around the six-argument constructor. The new object is a managed one, while nativeTex
// names a texture that already exists in the graphics API.
Texture2D* Texture2D::Texture2DCreateExternal(int32_t width, int32_t height, int32_t format, bool mipmap, bool linear,
                                              System::IntPtr nativeTex)
{
    return ro2ded::New<Texture2D>(width, height, format, mipmap, linear, nativeTex);
}
// Keeps this managed object and gives the engine another native handle for it, so references held
// elsewhere stay valid.
void Texture2D::UpdateExternalTexture(System::IntPtr nativeTex)
{
    TextureCalls::updateExternalTexture(this, nativeTex);
}
// Asks the engine on each call and creates nothing on this side.
Texture2D* Texture2D::get_whiteTexture()
{
    return TextureCalls::getWhiteTexture();
}
Texture2D* Texture2D::get_blackTexture()
{
    return TextureCalls::getBlackTexture();
}
// Both coordinates have to be finite; the check is on the call, so NaN from an earlier division
// does not reach the sampling code.
Color Texture2D::GetPixelBilinear(float u, float v)
{
    Color color{};
    TextureCalls::getPixelBilinear(this, u, v, &color);
    return color;
}
// Unlike SetPixelsLevel, no size is worked out here: the engine function takes the level number
// alone.
void Texture2D::SetPixels32Level(System::ArrayOf<Color32>* colors, int32_t miplevel)
{
    TextureCalls::setAllPixels32(this, colors, miplevel);
}
void Texture2D::SetPixels32BlockLevel(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight,
                                      System::ArrayOf<Color32>* colors, int32_t miplevel)
{
    TextureCalls::setBlockOfPixels32(this, x, y, blockWidth, blockHeight, colors, miplevel);
}
// Returns the level as Color32 values. There is no block form for this type among the calls, so a
// part of a level has to be picked out of the array by the caller.
System::ArrayOf<Color32>* Texture2D::GetPixels32Level(int32_t miplevel)
{
    return TextureCalls::getPixels32(this, miplevel);
}
// Failure is reported by the engine's bool, which the caller has to look at; no exception is
// raised here.
bool Texture2D::LoadImageWith(System::ArrayOf<uint8_t>* data, bool markNonReadable)
{
    return TextureCalls::loadImage(this, data, markNonReadable);
}
void Texture2D::LoadRawTextureData(System::ArrayOf<uint8_t>* data)
{
    TextureCalls::loadRawArray(this, data);
}
// The caller vouches for both values: size is the only statement of how many bytes may be read
// from data, and the memory has to stay valid until the call returns.
void Texture2D::LoadRawTextureDataPointer(System::IntPtr data, int32_t size)
{
    TextureCalls::loadRawPointer(this, data, size);
}
System::ArrayOf<uint8_t>* Texture2D::GetRawTextureData()
{
    return TextureCalls::getRawTextureData(this);
}
// Leaves out the format and mipmap choice; use ResizeWith to state them. Both report success
// through the returned bool.
bool Texture2D::Resize(int32_t width, int32_t height)
{
    return TextureCalls::resizeWH(this, width, height);
}
bool Texture2D::ResizeWith(int32_t width, int32_t height, int32_t format, bool hasMipMap)
{
    return TextureCalls::resize(this, width, height, format, hasMipMap);
}
void Texture2D::Compress(bool highQuality)
{
    TextureCalls::compress(this, highQuality);
}
// This texture receives the atlas and the array holds the sources. The rectangles returned come
// from the engine call.
System::ArrayOf<Rect>* Texture2D::PackTexturesWith(System::ArrayOf<Texture2D*>* textures, int32_t padding,
                                                   int32_t maximumAtlasSize, bool makeNoLongerReadable)
{
    return TextureCalls::packTextures(this, textures, padding, maximumAtlasSize, makeNoLongerReadable);
}
// Places rectangles of the given sizes in a square atlas without touching a texture, which is why
// it needs no object. Bad arguments raise before results is changed. An empty sizes array succeeds
// with an empty list; for other input an empty list means failure.
bool Texture2D::Texture2DGenerateAtlas(System::ArrayOf<Vector2>* sizes, int32_t padding, int32_t atlasMaximumSize,
                                       System::Collections::Generic::List<Rect>* results)
{
    using ro2ded::operator""_s;
    // Has to come first, because the length is read further down. The list is checked next for the
    // same reason, as it is about to be cleared.
    if (sizes == nullptr)
        ro2ded::Raise(ro2ded::New<System::ArgumentException>("sizes array can not be null"_s));
    if (results == nullptr)
        ro2ded::Raise(ro2ded::New<System::ArgumentException>("results list cannot be null"_s));
    // Zero is allowed and means no gap; -1 raises.
    if (padding < 0)
        ro2ded::Raise(ro2ded::New<System::ArgumentException>("padding can not be negative"_s));
    // Zero is refused here, unlike for the padding: the smallest size let through is 1.
    if (atlasMaximumSize <= 0)
        ro2ded::Raise(ro2ded::New<System::ArgumentException>("atlas maximum size must be positive"_s));
    // The count at the end decides the result, so leftovers must go. With three old rectangles
    // still in the list, a failed run would count 3 and read as a success.
    results->Clear();
    // Nothing to place counts as done. Without this exit the count of 0 at the end would turn an
    // empty request into a failure.
    if (sizes->get_Length() == 0)
        return true;
    // The engine's own bool is dropped on purpose of the test below, which looks at what was put
    // in the list.
    TextureCalls::generateAtlas(sizes, padding, atlasMaximumSize, results);
    return results->get_Count() != 0;
}
// The source rectangle is passed by address, being a struct; destX and destY give the corner in
// this texture where the pixels go.
void Texture2D::ReadPixelsWith(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    TextureCalls::readPixels(this, &source, destX, destY, recalculateMipMaps);
}
System::ArrayOf<uint8_t>* Texture2D::EncodeToPNG()
{
    return TextureCalls::encodeToPNG(this);
}
// The quality goes to the engine as given, with no range applied on this side.
System::ArrayOf<uint8_t>* Texture2D::EncodeToJPGQuality(int32_t quality)
{
    return TextureCalls::encodeToJPG(this, quality);
}
// The flags are an EXRFlags value carried as an int32_t, so several can be combined before the
// call.
System::ArrayOf<uint8_t>* Texture2D::EncodeToEXRFlags(int32_t flags)
{
    return TextureCalls::encodeToEXR(this, flags);
}

// Managed overloads share one name and are told apart by their parameters, while the C++ members
// have distinct names. SetPixels, for example, stands for SetPixels, SetPixelsLevel,
// SetPixelsBlock and SetPixelsBlockLevel. Distinct names let a member be taken by address without
// a cast; a wrong pairing would publish the wrong behaviour under a familiar name.
void Texture2D::DefineClass(ro2ded::ClassBuilder<Texture2D>& c)
{
    // Texture is named as the parent, so its shared properties are not listed again. The four
    // constructor shapes are given by parameter types alone.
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
        .Method("Apply", &Texture2D::ApplyWith)
        .Method("CreateExternalTexture", &Texture2D::Texture2DCreateExternal)
        .Method("UpdateExternalTexture", &Texture2D::UpdateExternalTexture)
        .Method("get_whiteTexture", &Texture2D::get_whiteTexture)
        .Method("get_blackTexture", &Texture2D::get_blackTexture)
        .Method("GetPixelBilinear", &Texture2D::GetPixelBilinear)
        .Method("SetPixels32", &Texture2D::SetPixels32)
        .Method("SetPixels32", &Texture2D::SetPixels32Level)
        .Method("SetPixels32", &Texture2D::SetPixels32Block)
        .Method("SetPixels32", &Texture2D::SetPixels32BlockLevel)
        .Method("GetPixels32", &Texture2D::GetPixels32)
        .Method("GetPixels32", &Texture2D::GetPixels32Level)
        .Method("LoadImage", &Texture2D::LoadImage)
        .Method("LoadImage", &Texture2D::LoadImageWith)
        .Method("LoadRawTextureData", &Texture2D::LoadRawTextureData)
        .Method("LoadRawTextureData", &Texture2D::LoadRawTextureDataPointer)
        .Method("GetRawTextureData", &Texture2D::GetRawTextureData)
        .Method("Resize", &Texture2D::Resize)
        .Method("Resize", &Texture2D::ResizeWith)
        .Method("Compress", &Texture2D::Compress)
        .Method("PackTextures", &Texture2D::PackTextures)
        .Method("PackTextures", &Texture2D::PackTexturesSized)
        .Method("PackTextures", &Texture2D::PackTexturesWith)
        .Method("GenerateAtlas", &Texture2D::Texture2DGenerateAtlas)
        .Method("ReadPixels", &Texture2D::ReadPixels)
        .Method("ReadPixels", &Texture2D::ReadPixelsWith)
        .Method("EncodeToPNG", &Texture2D::EncodeToPNG)
        .Method("EncodeToJPG", &Texture2D::EncodeToJPG)
        .Method("EncodeToJPG", &Texture2D::EncodeToJPGQuality)
        .Method("EncodeToEXR", &Texture2D::EncodeToEXR)
        .Method("EncodeToEXR", &Texture2D::EncodeToEXRFlags);
}

// Builds the texture in steps: the engine object first, then size, depth and format, then the
// colour conversion. The call that creates it takes no description, so the properties carry all of
// it.
RenderTexture::RenderTexture(int32_t width, int32_t height, int32_t depth, int32_t format)
{
    // Must stay first, since the setters below work on the engine object that this call attaches
    // to the managed one.
    TextureCalls::createRenderTexture(this);
    // Resolves to RenderTexture's own setter. The one in Texture would raise instead of storing
    // the width.
    set_width(width);
    set_height(height);
    set_depth(depth);
    set_format(format);
    // The conversion flag follows the project's colour space at the moment of construction: true
    // for linear, false otherwise. A later change of that setting does not come back to this
    // texture.
    TextureCalls::setSRGBReadWrite(this, QualitySettings::get_activeColorSpace() == ColorSpace::Linear);
}

int32_t RenderTexture::get_width()
{
    return TextureCalls::rtGetWidth(this);
}
// Replaces the raising setter of the base class with one that reaches the engine. The value is
// passed without a check here.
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
// Carries a TextureDimension as a number, and unlike the base version it does not raise.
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

// Defines the getter and setter for one row of the list. For useMipMap it yields get_useMipMap and
// set_useMipMap, taking and returning bool. The TextureCalls qualifier is needed: the member and
// the call object share a name, and without it the method would call itself. managedType is unused
// here but has to be accepted, since each row passes three arguments.
#define RT_PROPERTY_MEMBERS(T, name, managedType)                                                                      \
    T RenderTexture::get_##name()                                                                                      \
    {                                                                                                                  \
        return TextureCalls::get_##name(this);                                                                         \
    }                                                                                                                  \
    void RenderTexture::set_##name(T value)                                                                            \
    {                                                                                                                  \
        TextureCalls::set_##name(this, value);                                                                         \
    }
// No semicolon follows, because each expansion is a complete pair of function definitions.
RT_PROPERTIES(RT_PROPERTY_MEMBERS)
#undef RT_PROPERTY_MEMBERS
bool RenderTexture::get_sRGB()
{
    return TextureCalls::get_sRGB(this);
}

bool RenderTexture::get_isPowerOfTwo()
{
    return TextureCalls::get_isPowerOfTwo(this);
}
void RenderTexture::set_isPowerOfTwo(bool value)
{
    TextureCalls::set_isPowerOfTwo(this, value);
}
// Published to managed code as the colorBuffer property's getter, not under this method's name.
// The buffer is a small struct returned by value, so the caller gets a copy of what the engine
// filled in.
RenderBuffer RenderTexture::RenderTextureGetColorBuffer()
{
    RenderBuffer buffer{};
    TextureCalls::getColorBuffer(this, &buffer);
    return buffer;
}
RenderBuffer RenderTexture::RenderTextureGetDepthBuffer()
{
    // Zeroed before the engine fills it, as for the colour buffer.
    RenderBuffer buffer{};
    TextureCalls::getDepthBuffer(this, &buffer);
    return buffer;
}
// Gives the handle of the depth part; the inherited GetNativeTexturePtr is the separate call for
// the texture itself.
System::IntPtr RenderTexture::GetNativeDepthBufferPtr()
{
    System::IntPtr value{};
    TextureCalls::getNativeDepthBufferPtr(this, &value);
    return value;
}
void RenderTexture::SetGlobalShaderProperty(System::String* propertyName)
{
    TextureCalls::setGlobalShaderProperty(this, propertyName);
}

// Distinct from the constructor, which only sets up the object and its properties. The result
// tells whether the engine succeeded, and IsCreated can be asked later.
bool RenderTexture::Create()
{
    return TextureCalls::rtCreate(this);
}
// Asks the engine to release this texture's resources; the managed object itself is not destroyed
// here.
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
// Chooses colour and depth separately. The form without arguments calls another engine function
// and does not come through here.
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
// Sets global state and not a property of one texture. Code that changes it for a while should
// read get_active first and put that value back afterwards. Null is passed on like any other
// value.
void RenderTexture::set_active(RenderTexture* value)
{
    TextureCalls::rtSetActive(value);
}
// The texture is an ordinary argument, not the receiver, because the managed method is static.
bool RenderTexture::SupportsStencil(RenderTexture* rt)
{
    return TextureCalls::rtSupportsStencil(rt);
}
// The full form, with each choice spelled out. Shorter forms are registered below under the same
// managed name, with the number of arguments in their C++ names. A texture obtained here is handed
// back with ReleaseTemporary.
RenderTexture* RenderTexture::GetTemporary(int32_t width, int32_t height, int32_t depthBuffer, int32_t format,
                                           int32_t readWrite, int32_t antiAliasing, int32_t vrUsage)
{
    return TextureCalls::getTemporary(width, height, depthBuffer, format, readWrite, antiAliasing, vrUsage);
}
// Counterpart of GetTemporary. The caller should drop its pointer afterwards, since the engine may
// hand the same texture out again.
void RenderTexture::ReleaseTemporary(RenderTexture* temp)
{
    TextureCalls::releaseTemporary(temp);
}

// Registers the size and dimension accessors again although Texture has them too, so a lookup on
// this class finds the versions that can be set. Properties from the shared list are added at the
// end by macro.
void RenderTexture::DefineClass(ro2ded::ClassBuilder<RenderTexture>& c)
{
    // Two constructor shapes are published: width, height and depth, and the same three followed
    // by a format.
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
        .Method("GetTemporary", &RenderTexture::GetTemporary2)
        .Method("GetTemporary", &RenderTexture::GetTemporary3)
        .Method("GetTemporary", &RenderTexture::GetTemporary4)
        .Method("GetTemporary", &RenderTexture::GetTemporary5)
        .Method("GetTemporary", &RenderTexture::GetTemporary6)
        .Method("GetTemporary", &RenderTexture::GetTemporary)
        .Method("ReleaseTemporary", &RenderTexture::ReleaseTemporary)
        .Method("get_isPowerOfTwo", &RenderTexture::get_isPowerOfTwo)
        .Method("set_isPowerOfTwo", &RenderTexture::set_isPowerOfTwo)
        .Method("get_colorBuffer", &RenderTexture::RenderTextureGetColorBuffer)
        .Method("get_depthBuffer", &RenderTexture::RenderTextureGetDepthBuffer)
        .Method("GetNativeDepthBufferPtr", &RenderTexture::GetNativeDepthBufferPtr)
        .Method("SetGlobalShaderProperty", &RenderTexture::SetGlobalShaderProperty);
// Relies on the parameter being called c, and ends in a semicolon so that each row becomes a
// statement of its own after the chain above. For format it registers get_format and set_format.
#define RT_PROPERTY_METHODS(T, name, managedType)                                                                      \
    c.Method("get_" #name, &RenderTexture::get_##name).Method("set_" #name, &RenderTexture::set_##name);
    // Seven rows with two methods each give 14 registrations.
    RT_PROPERTIES(RT_PROPERTY_METHODS)
#undef RT_PROPERTY_METHODS
}
#undef RT_PROPERTIES
} // namespace DazazEngine
