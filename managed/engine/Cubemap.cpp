/*
 * Connects four managed texture kinds, Cubemap, CubemapArray, Texture2DArray and Texture3D, to the
 * engine. Their methods hold no state of their own: each passes the object and its arguments to
 * one internal call from the tables at the top. Constructors have the engine create the texture,
 * pixel methods move whole colour arrays or a single pixel, and the ApplyWith methods hand over
 * the two apply flags. The DefineClass functions publish the classes, sharing templates for the
 * registrations that the kinds have in common.
 */
#include "managed/engine/Cubemap.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace CubemapCalls
{
// The four kinds share this namespace, so the calls of the later three carry a prefix: array for
// CubemapArray, slice for Texture2DArray, volume for Texture3D. Cubemap's own calls have none.
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
using Colors = System::ArrayOf<Color>;
using Colors32 = System::ArrayOf<Color32>;

// Joins the class name to the method's signature as one literal. Each kind has its own macro,
// removed after its table, so a call can't pick up another class's prefix by mistake.
#define CUBEMAP_CALL(name) "DazazEngine.Cubemap::" name
// The string lists the texture itself because Internal_Create is static. In instance methods such
// as get_format() the object is the first C++ parameter but is absent from the string. The managed
// TextureFormat crosses as int32_t.
Call<void(Cubemap*, int32_t, int32_t, bool)>
    create(CUBEMAP_CALL("Internal_Create(DazazEngine.Cubemap,System.Int32,DazazEngine.TextureFormat,System.Boolean)"));
// The colour is passed by address to match the by-reference parameter in the string; the engine
// reads it here and writes it in getPixel.
Call<void(Cubemap*, CubemapFace, int32_t, int32_t, Color*)>
    setPixel(CUBEMAP_CALL("INTERNAL_CALL_SetPixel(DazazEngine.Cubemap,DazazEngine.CubemapFace,System.Int32,System."
                          "Int32,DazazEngine.Color&)"));
Call<void(Cubemap*, CubemapFace, int32_t, int32_t, Color*)>
    getPixel(CUBEMAP_CALL("INTERNAL_CALL_GetPixel(DazazEngine.Cubemap,DazazEngine.CubemapFace,System.Int32,System."
                          "Int32,DazazEngine.Color&)"));
Call<Colors*(Cubemap*, CubemapFace, int32_t)>
    getPixels(CUBEMAP_CALL("GetPixels(DazazEngine.CubemapFace,System.Int32)"));
// The colours come before the face, as in the managed signature, while getPixels returns them and
// starts with the face.
Call<void(Cubemap*, Colors*, CubemapFace, int32_t)>
    setPixels(CUBEMAP_CALL("SetPixels(DazazEngine.Color[],DazazEngine.CubemapFace,System.Int32)"));
Call<int32_t(Cubemap*)> getMipmapCount(CUBEMAP_CALL("get_mipmapCount()"));
Call<void(Cubemap*, bool, bool)> apply(CUBEMAP_CALL("Apply(System.Boolean,System.Boolean)"));
Call<int32_t(Cubemap*)> getFormat(CUBEMAP_CALL("get_format()"));
// A negative band width would still average every seam.
ro2ded::CheckedInternalCall<void(Cubemap*, int32_t)> smoothEdges(CUBEMAP_CALL("SmoothEdges(System.Int32)"),
                                                                 "SmoothEdges(smoothRegionWidth)[range 0 inf]");
#undef CUBEMAP_CALL

#define CUBEMAP_ARRAY_CALL(name) "DazazEngine.CubemapArray::" name
// Size, cube count and format are all int32_t, and mipmap and linear are both bool, so the
// compiler can't catch an exchange. The order has to be kept by hand, here and in the constructor.
Call<void(CubemapArray*, int32_t, int32_t, int32_t, bool, bool)> arrayCreate(
    CUBEMAP_ARRAY_CALL("Internal_Create(DazazEngine.CubemapArray,System.Int32,System.Int32,DazazEngine.TextureFormat,"
                       "System.Boolean,System.Boolean)"));
Call<int32_t(CubemapArray*)> getCubemapCount(CUBEMAP_ARRAY_CALL("get_cubemapCount()"));
Call<int32_t(CubemapArray*)> arrayGetFormat(CUBEMAP_ARRAY_CALL("get_format()"));
Call<void(CubemapArray*, bool, bool)> arrayApply(CUBEMAP_ARRAY_CALL("Apply(System.Boolean,System.Boolean)"));
// The two numbers after the face are the array element and then the mip level.
Call<void(CubemapArray*, Colors*, CubemapFace, int32_t, int32_t)> arraySetPixels(
    CUBEMAP_ARRAY_CALL("SetPixels(DazazEngine.Color[],DazazEngine.CubemapFace,System.Int32,System.Int32)"));
// Color and Color32 arrays have separate managed methods, SetPixels and SetPixels32, so each needs
// its own entry with its own array type.
Call<void(CubemapArray*, Colors32*, CubemapFace, int32_t, int32_t)> arraySetPixels32(
    CUBEMAP_ARRAY_CALL("SetPixels32(DazazEngine.Color32[],DazazEngine.CubemapFace,System.Int32,System.Int32)"));
Call<Colors*(CubemapArray*, CubemapFace, int32_t, int32_t)>
    arrayGetPixels(CUBEMAP_ARRAY_CALL("GetPixels(DazazEngine.CubemapFace,System.Int32,System.Int32)"));
Call<Colors32*(CubemapArray*, CubemapFace, int32_t, int32_t)>
    arrayGetPixels32(CUBEMAP_ARRAY_CALL("GetPixels32(DazazEngine.CubemapFace,System.Int32,System.Int32)"));
#undef CUBEMAP_ARRAY_CALL

#define TEXTURE2D_ARRAY_CALL(name) "DazazEngine.Texture2DArray::" name
// The four integers are width, height, depth and format, in that order. Depth is the number of
// slices here, not a distance.
Call<void(Texture2DArray*, int32_t, int32_t, int32_t, int32_t, bool, bool)> sliceCreate(
    TEXTURE2D_ARRAY_CALL("Internal_Create(DazazEngine.Texture2DArray,System.Int32,System.Int32,System.Int32,"
                         "DazazEngine.TextureFormat,System.Boolean,System.Boolean)"));
Call<int32_t(Texture2DArray*)> sliceGetDepth(TEXTURE2D_ARRAY_CALL("get_depth()"));
Call<int32_t(Texture2DArray*)> sliceGetFormat(TEXTURE2D_ARRAY_CALL("get_format()"));
Call<void(Texture2DArray*, bool, bool)> sliceApply(TEXTURE2D_ARRAY_CALL("Apply(System.Boolean,System.Boolean)"));
// There is no face in this kind: the array element alone picks the slice, and the mip level
// follows it.
Call<void(Texture2DArray*, Colors*, int32_t, int32_t)>
    sliceSetPixels(TEXTURE2D_ARRAY_CALL("SetPixels(DazazEngine.Color[],System.Int32,System.Int32)"));
Call<void(Texture2DArray*, Colors32*, int32_t, int32_t)>
    sliceSetPixels32(TEXTURE2D_ARRAY_CALL("SetPixels32(DazazEngine.Color32[],System.Int32,System.Int32)"));
Call<Colors*(Texture2DArray*, int32_t, int32_t)>
    sliceGetPixels(TEXTURE2D_ARRAY_CALL("GetPixels(System.Int32,System.Int32)"));
Call<Colors32*(Texture2DArray*, int32_t, int32_t)>
    sliceGetPixels32(TEXTURE2D_ARRAY_CALL("GetPixels32(System.Int32,System.Int32)"));
#undef TEXTURE2D_ARRAY_CALL

#define TEXTURE3D_CALL(name) "DazazEngine.Texture3D::" name
// Unlike the two array kinds, a volume is created without a linear flag.
Call<void(Texture3D*, int32_t, int32_t, int32_t, int32_t, bool)>
    volumeCreate(TEXTURE3D_CALL("Internal_Create(DazazEngine.Texture3D,System.Int32,System.Int32,System.Int32,"
                                "DazazEngine.TextureFormat,System.Boolean)"));
Call<int32_t(Texture3D*)> volumeGetDepth(TEXTURE3D_CALL("get_depth()"));
// Takes a mip level and nothing else, so one call covers all depth slices of that level. A 16 x 16
// x 16 volume has 4096 colours at level 0 and 512 at level 1.
Call<Colors*(Texture3D*, int32_t)> volumeGetPixels(TEXTURE3D_CALL("GetPixels(System.Int32)"));
Call<Colors32*(Texture3D*, int32_t)> volumeGetPixels32(TEXTURE3D_CALL("GetPixels32(System.Int32)"));
Call<void(Texture3D*, Colors*, int32_t)> volumeSetPixels(TEXTURE3D_CALL("SetPixels(DazazEngine.Color[],System.Int32)"));
Call<void(Texture3D*, Colors32*, int32_t)>
    volumeSetPixels32(TEXTURE3D_CALL("SetPixels32(DazazEngine.Color32[],System.Int32)"));
Call<void(Texture3D*, bool, bool)> volumeApply(TEXTURE3D_CALL("Apply(System.Boolean,System.Boolean)"));
Call<int32_t(Texture3D*)> volumeGetFormat(TEXTURE3D_CALL("get_format()"));
#undef TEXTURE3D_CALL

// The registrations the texture kinds share: Apply with its defaults, and the
// array and volume kinds' Color and Color32 pixel forms (level 0 or a given
// mip level).
template <typename T> void DefineApply(ro2ded::ClassBuilder<T>& c)
{
    c.Method("Apply", &T::Apply).Method("Apply", &T::ApplyMipmaps).Method("Apply", &T::ApplyWith);
}
// Instantiated for the two array kinds and the volume. T needs all four members; their parameters
// may differ, since the signature is taken from each member pointer.
template <typename T> void DefineSetPixels(ro2ded::ClassBuilder<T>& c)
{
    c.Method("SetPixels", &T::SetPixels)
        .Method("SetPixels", &T::SetPixelsLevel)
        .Method("SetPixels32", &T::SetPixels32)
        .Method("SetPixels32", &T::SetPixels32Level);
}
// The reading counterpart of DefineSetPixels, with the same demand on T. It is separate, so a kind
// can register one direction without the other.
template <typename T> void DefineGetPixels(ro2ded::ClassBuilder<T>& c)
{
    c.Method("GetPixels", &T::GetPixels)
        .Method("GetPixels", &T::GetPixelsLevel)
        .Method("GetPixels32", &T::GetPixels32)
        .Method("GetPixels32", &T::GetPixels32Level);
}
} // namespace CubemapCalls

// A free function, because an enum can't have a static member as the classes do. The names are the
// managed spelling, and the values are taken from the C++ enum, so the numbers are not repeated
// here.
void DefineClass(ro2ded::ClassBuilder<CubemapFace>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "CubemapFace")
        .Value("Unknown", CubemapFace::Unknown)
        .Value("PositiveX", CubemapFace::PositiveX)
        .Value("NegativeX", CubemapFace::NegativeX)
        .Value("PositiveY", CubemapFace::PositiveY)
        .Value("NegativeY", CubemapFace::NegativeY)
        .Value("PositiveZ", CubemapFace::PositiveZ)
        .Value("NegativeZ", CubemapFace::NegativeZ);
}

// Cubemap.
Cubemap::Cubemap(int32_t size, int32_t format, bool mipmap)
{
    CubemapCalls::create(this, size, format, mipmap);
}
int32_t Cubemap::get_mipmapCount()
{
    return CubemapCalls::getMipmapCount(this);
}
int32_t Cubemap::get_format()
{
    return CubemapCalls::getFormat(this);
}
// color is a by-value copy, so its address stays valid during the call and the caller's colour
// can't be altered through it.
void Cubemap::SetPixel(CubemapFace face, int32_t x, int32_t y, Color color)
{
    CubemapCalls::setPixel(this, face, x, y, &color);
}
Color Cubemap::GetPixel(CubemapFace face, int32_t x, int32_t y)
{
    // Given a defined starting value, because the engine returns the pixel by writing through the
    // address.
    Color color{};
    CubemapCalls::getPixel(this, face, x, y, &color);
    return color;
}
// Level 0 is the full size and each further level halves the edge: for a cubemap of size 256,
// level 2 of a face is 64 x 64, or 4096 colours.
System::ArrayOf<Color>* Cubemap::GetPixelsLevel(CubemapFace face, int32_t miplevel)
{
    return CubemapCalls::getPixels(this, face, miplevel);
}
// Parameters are in the order of the internal call, so they pass straight through.
void Cubemap::SetPixelsLevel(System::ArrayOf<Color>* colors, CubemapFace face, int32_t miplevel)
{
    CubemapCalls::setPixels(this, colors, face, miplevel);
}
// The form of Apply with both flags given. They are adjacent bools, so check their order when
// editing: mipmaps first, then whether the texture stops being readable.
void Cubemap::ApplyWith(bool updateMipmaps, bool makeNoLongerReadable)
{
    CubemapCalls::apply(this, updateMipmaps, makeNoLongerReadable);
}
// A negative width is refused by the rule attached to smoothEdges, which is why there is no test
// here.
void Cubemap::SmoothEdgesWidth(int32_t smoothRegionWidth)
{
    CubemapCalls::smoothEdges(this, smoothRegionWidth);
}

void Cubemap::DefineClass(ro2ded::ClassBuilder<Cubemap>& c)
{
    using T = Cubemap;
    // The pixel methods are listed by hand instead of through DefineSetPixels and DefineGetPixels,
    // which also register the Color32 forms. The internal calls for this kind deal in Color alone.
    c.Name(kEngineAssembly, kEngineNamespace, "Cubemap")
        .Parent<Texture>()
        .Constructor<int32_t, int32_t, bool>()
        .Method("get_mipmapCount", &T::get_mipmapCount)
        .Method("get_format", &T::get_format)
        .Method("SetPixel", &T::SetPixel)
        .Method("GetPixel", &T::GetPixel)
        .Method("GetPixels", &T::GetPixels)
        .Method("GetPixels", &T::GetPixelsLevel)
        .Method("SetPixels", &T::SetPixels)
        .Method("SetPixels", &T::SetPixelsLevel);
    CubemapCalls::DefineApply(c);
    c.Method("SmoothEdges", &T::SmoothEdges).Method("SmoothEdges", &T::SmoothEdgesWidth);
}

// CubemapArray.
CubemapArray::CubemapArray(int32_t faceSize, int32_t cubemapCount, int32_t format, bool mipmap, bool linear)
{
    CubemapCalls::arrayCreate(this, faceSize, cubemapCount, format, mipmap, linear);
}
int32_t CubemapArray::get_cubemapCount()
{
    return CubemapCalls::getCubemapCount(this);
}
int32_t CubemapArray::get_format()
{
    return CubemapCalls::arrayGetFormat(this);
}
// Face and array element together choose one image. arrayElement 2 with NegativeX is that face of
// the third cube, if elements are counted from 0 as array indices are.
void CubemapArray::SetPixelsLevel(System::ArrayOf<Color>* colors, CubemapFace face, int32_t arrayElement,
                                  int32_t miplevel)
{
    CubemapCalls::arraySetPixels(this, colors, face, arrayElement, miplevel);
}
// Same addressing as SetPixelsLevel; the difference is the element type, which leads to the
// SetPixels32 entry.
void CubemapArray::SetPixels32Level(System::ArrayOf<Color32>* colors, CubemapFace face, int32_t arrayElement,
                                    int32_t miplevel)
{
    CubemapCalls::arraySetPixels32(this, colors, face, arrayElement, miplevel);
}
// The array returned by the engine is passed on as it is, with no copy made here.
System::ArrayOf<Color>* CubemapArray::GetPixelsLevel(CubemapFace face, int32_t arrayElement, int32_t miplevel)
{
    return CubemapCalls::arrayGetPixels(this, face, arrayElement, miplevel);
}
System::ArrayOf<Color32>* CubemapArray::GetPixels32Level(CubemapFace face, int32_t arrayElement, int32_t miplevel)
{
    return CubemapCalls::arrayGetPixels32(this, face, arrayElement, miplevel);
}
void CubemapArray::ApplyWith(bool updateMipmaps, bool makeNoLongerReadable)
{
    CubemapCalls::arrayApply(this, updateMipmaps, makeNoLongerReadable);
}

void CubemapArray::DefineClass(ro2ded::ClassBuilder<CubemapArray>& c)
{
    using T = CubemapArray;
    // Two managed constructors are published, and the shorter one leaves out linear. The pixel and
    // Apply methods come from the shared templates below.
    c.Name(kEngineAssembly, kEngineNamespace, "CubemapArray")
        .Parent<Texture>()
        .Constructor<int32_t, int32_t, int32_t, bool>()
        .Constructor<int32_t, int32_t, int32_t, bool, bool>()
        .Method("get_cubemapCount", &T::get_cubemapCount)
        .Method("get_format", &T::get_format);
    CubemapCalls::DefineSetPixels(c);
    CubemapCalls::DefineGetPixels(c);
    CubemapCalls::DefineApply(c);
}

// Texture2DArray.
Texture2DArray::Texture2DArray(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap, bool linear)
{
    CubemapCalls::sliceCreate(this, width, height, depth, format, mipmap, linear);
}
int32_t Texture2DArray::get_depth()
{
    return CubemapCalls::sliceGetDepth(this);
}
int32_t Texture2DArray::get_format()
{
    return CubemapCalls::sliceGetFormat(this);
}
// arrayElement and miplevel are both int32_t; exchanging them would still compile but address a
// different image.
void Texture2DArray::SetPixelsLevel(System::ArrayOf<Color>* colors, int32_t arrayElement, int32_t miplevel)
{
    CubemapCalls::sliceSetPixels(this, colors, arrayElement, miplevel);
}
void Texture2DArray::SetPixels32Level(System::ArrayOf<Color32>* colors, int32_t arrayElement, int32_t miplevel)
{
    CubemapCalls::sliceSetPixels32(this, colors, arrayElement, miplevel);
}
System::ArrayOf<Color>* Texture2DArray::GetPixelsLevel(int32_t arrayElement, int32_t miplevel)
{
    return CubemapCalls::sliceGetPixels(this, arrayElement, miplevel);
}
System::ArrayOf<Color32>* Texture2DArray::GetPixels32Level(int32_t arrayElement, int32_t miplevel)
{
    return CubemapCalls::sliceGetPixels32(this, arrayElement, miplevel);
}
// Forwards to this kind's own Apply entry; the template registers it beside the two forms with
// fewer arguments.
void Texture2DArray::ApplyWith(bool updateMipmaps, bool makeNoLongerReadable)
{
    CubemapCalls::sliceApply(this, updateMipmaps, makeNoLongerReadable);
}

void Texture2DArray::DefineClass(ro2ded::ClassBuilder<Texture2DArray>& c)
{
    using T = Texture2DArray;
    // Parent makes Texture the managed base class, so a Texture2DArray can be passed where a
    // Texture is expected, as in a compute shader's SetTexture.
    c.Name(kEngineAssembly, kEngineNamespace, "Texture2DArray")
        .Parent<Texture>()
        .Constructor<int32_t, int32_t, int32_t, int32_t, bool>()
        .Constructor<int32_t, int32_t, int32_t, int32_t, bool, bool>()
        .Method("get_depth", &T::get_depth)
        .Method("get_format", &T::get_format);
    CubemapCalls::DefineSetPixels(c);
    CubemapCalls::DefineGetPixels(c);
    CubemapCalls::DefineApply(c);
}

// Texture3D.
Texture3D::Texture3D(int32_t width, int32_t height, int32_t depth, int32_t format, bool mipmap)
{
    CubemapCalls::volumeCreate(this, width, height, depth, format, mipmap);
}
int32_t Texture3D::get_depth()
{
    return CubemapCalls::volumeGetDepth(this);
}
int32_t Texture3D::get_format()
{
    return CubemapCalls::volumeGetFormat(this);
}
// No slice can be chosen: the result holds the entire volume at that level.
System::ArrayOf<Color>* Texture3D::GetPixelsLevel(int32_t miplevel)
{
    return CubemapCalls::volumeGetPixels(this, miplevel);
}
System::ArrayOf<Color32>* Texture3D::GetPixels32Level(int32_t miplevel)
{
    return CubemapCalls::volumeGetPixels32(this, miplevel);
}
// Writes a whole level at once, so changing one slice means supplying the colours of the others
// too.
void Texture3D::SetPixelsLevel(System::ArrayOf<Color>* colors, int32_t miplevel)
{
    CubemapCalls::volumeSetPixels(this, colors, miplevel);
}
void Texture3D::SetPixels32Level(System::ArrayOf<Color32>* colors, int32_t miplevel)
{
    CubemapCalls::volumeSetPixels32(this, colors, miplevel);
}
void Texture3D::ApplyWith(bool updateMipmaps, bool makeNoLongerReadable)
{
    CubemapCalls::volumeApply(this, updateMipmaps, makeNoLongerReadable);
}

void Texture3D::DefineClass(ro2ded::ClassBuilder<Texture3D>& c)
{
    using T = Texture3D;
    // One constructor is enough here, as there is no linear flag to leave out.
    c.Name(kEngineAssembly, kEngineNamespace, "Texture3D")
        .Parent<Texture>()
        .Constructor<int32_t, int32_t, int32_t, int32_t, bool>()
        .Method("get_depth", &T::get_depth)
        .Method("get_format", &T::get_format);
    CubemapCalls::DefineGetPixels(c);
    CubemapCalls::DefineSetPixels(c);
    CubemapCalls::DefineApply(c);
}
} // namespace DazazEngine
