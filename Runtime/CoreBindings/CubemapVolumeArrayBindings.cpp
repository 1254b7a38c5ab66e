// The native side of "DazazEngine.Cubemap", "DazazEngine.Texture3D",
// "DazazEngine.Texture2DArray", "DazazEngine.CubemapArray" and
// "DazazEngine.SparseTexture" over the engine
// textures: creation, per-face, per-slice and per-volume pixel access and
// upload. Pixel calls refuse textures that are not readable.

#include <cstdint>

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/CoreBindings/ScriptPixelArrays.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/Cubemap.h"
#include "Runtime/Graphics/Texture/CubemapArray.h"
#include "Runtime/Graphics/Texture/SparseTexture.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/math/ColorRGBA.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassRegistry.h"

namespace CubemapVolumeArrayBindingsDetail
{
// Texture colour spaces: 1 samples as sRGB.
const int kColorSpaceSRGB = 1;

// Lets managed code create cubemaps, volumes, texture arrays and sparse textures, and read, write
// and upload their pixels. Creation goes through CreateFor, which connects the managed wrapper
// only once the texture has accepted its description; sparse textures follow a similar path of
// their own. Pixel calls get the texture through Readable, work out the size of a mip level with
// MipEdge and either allocate a managed array of that size or check the caller's array against it.
// Templates over the pixel type serve both Color and Color32, and the tables at the end bind the
// resulting functions to their managed names.
template <typename T> T& Readable(ScriptingObjectPtr self)
{
    return ReadableTextureOrRaise<T>(self);
}

// An edge at a mip level: halved per level, never below 1. Levels outside
// the chain are refused by the texture itself; they only must not shift out
// of range here.
int MipEdge(int edge, int mip)
{
    // Shifting a 32-bit int by a negative count or by 32 and more is undefined, so such levels
    // never reach the shift. An int shifted by 31 would be 0 at most for a positive edge, so 1 is
    // the right floor there as well.
    if (mip < 0 || mip > 30)
        return 1;
    // An edge of 100 at level 3 gives 12, rounded down. An edge of 5 at level 3 shifts to 0 and is
    // raised to 1, as in a non-square texture whose shorter side runs out first.
    const int shifted = edge >> mip;
    return shifted > 0 ? shifted : 1;
}

// A new managed array of count colours (Color or Color32); a count that no
// managed array can hold is refused before allocation.
template <typename Pixel> ScriptingArrayPtr NewPixelArray(long long count)
{
    // The limit is in bytes: the whole array has to stay within 2^31 - 1. For a 16-byte pixel that
    // allows 134,217,727 elements. Dividing the limit, and not multiplying the count, keeps the
    // test itself from overflowing.
    if (count < 0 || count > 0x7fffffffLL / (long long)sizeof(Pixel))
        RaiseArgumentException("%lld pixels do not fit a managed array", count);
    // The managed class is picked by pixel size alone, which works because the two pixel types
    // used here differ in size. A third type would need a real distinction.
    const char* name = sizeof(Pixel) == sizeof(ColorRGBA) ? "Color" : "Color32";
    return NewScriptingArray(ro2ded::FindClassInOpenedImages("DazazEngine", name), sizeof(Pixel), int32_t(count));
}

// Gives the elements of a managed colour array and stores its length in count. Null raises and
// leaves count as it was; an empty array is accepted here, so its length must still be checked
// against the level.
template <typename Pixel> const Pixel* PixelsOrRaise(ScriptingArrayPtr colors, int& count)
{
    if (colors == nullptr)
        RaiseArgumentNullException("colors");
    count = GetScriptingArrayLength(colors);
    return ScriptingArrayElements<Pixel>(colors);
}

// Makes the engine texture of a new managed wrapper; a refused description
// leaves no half-made texture behind.
template <typename T, typename Init> void CreateFor(ScriptingObjectPtr self, const char* failure, Init&& init)
{
    // The native object is made first and belongs to no wrapper yet, so until
    // ConnectScriptingWrapper runs this function alone has to destroy it.
    T* texture = static_cast<T*>(Object::CreateByType(::TypeOf<T>(), kInstanceIDNone, kMemBaseObject));
    // Gives the object its default state before the description is applied on top.
    texture->Reset();
    if (!init(*texture))
    {
        // Deletion has to come before the raise, which does not return. The wrapper has not been
        // connected at this point, so it never refers to the deleted texture.
        Object::Delete(texture);
        RaiseDazazException("%s", failure);
    }
    // Connected before waking, so the texture already has its managed object when AwakeAfterLoad
    // runs.
    ConnectScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
}

// The extents of a layer's mip level: width, height and, for a volume,
// depth (1 otherwise).
struct LevelExtent
{
    int width;
    int height;
    int depth;
};

// Only width and height shrink with the mip level; the number of slices does not, and each slice
// is addressed on its own, hence depth 1. A 64 x 32 array at level 2 gives 16 x 8 x 1.
template <typename T> LevelExtent SliceLevel(const T& texture, int mip)
{
    return LevelExtent{MipEdge(texture.GetDataWidth(), mip), MipEdge(texture.GetDataHeight(), mip), 1};
}
// Depth is halved along with the other two edges. A 16 x 16 x 8 volume at level 2 gives 4 x 4 x 2,
// or 32 pixels, and at level 4 it is down to 1 x 1 x 1.
LevelExtent VolumeLevel(const Texture3D& volume, int mip)
{
    return LevelExtent{MipEdge(volume.GetDataWidth(), mip), MipEdge(volume.GetDataHeight(), mip),
                       MipEdge(volume.GetDepth(), mip)};
}

// Hands a managed colour array to the texture's SetPixels (Color) or
// SetPixels32 (Color32) at the given slice, face or mip level, once the
// array is known to hold the whole level.
template <typename T, typename Pixel, typename... Where>
void SetPixelsFrom(ScriptingObjectPtr self, ScriptingArrayPtr colors, LevelExtent (*extent)(const T&, int mip), int mip,
                   Where... where)
{
    // Readability is checked ahead of the array, so an unreadable texture raises even when colors
    // is null.
    T& texture = Readable<T>(self);
    int count = 0;
    const Pixel* pixels = PixelsOrRaise<Pixel>(colors, count);
    // The extent function is passed in by the caller, because a volume and an array shrink
    // differently with the level.
    const LevelExtent level = extent(texture, mip);
    const char* what = sizeof(Pixel) == sizeof(ColorRGBA) ? "SetPixels" : "SetPixels32";
    // An array that does not hold the level ends the call here with the texture unchanged. Without
    // this test SetPixels could read past the end of the managed array.
    if (!ScriptPixelArrayHolds(texture, what, count, level.width, level.height, level.depth))
        return;
    // Only the branch for the current pixel type is compiled, so the pointer type always fits the
    // call. The mip goes last, after the values in where: an array texture gets (count, pixels,
    // element, mip), while a volume has no such values and gets (count, pixels, mip).
    if constexpr (sizeof(Pixel) == sizeof(ColorRGBA))
        texture.SetPixels(count, pixels, where..., mip);
    else
        texture.SetPixels32(count, pixels, where..., mip);
}

// A new managed array of count pixels filled by an array texture's GetPixels
// (Color) or GetPixels32 (Color32) at the given face, element and mip level.
template <typename Pixel, typename T, typename... Where>
ScriptingArrayPtr GetArrayPixels(const T& array, long long count, Where... where)
{
    // NewPixelArray has refused any count that does not fit, so the narrowing to int below loses
    // nothing.
    ScriptingArrayPtr result = NewPixelArray<Pixel>(count);
    if constexpr (sizeof(Pixel) == sizeof(ColorRGBA))
        array.GetPixels(int(count), ScriptingArrayElements<ColorRGBA>(result), where...);
    else
        array.GetPixels32(int(count), ScriptingArrayElements<ColorRGBA32>(result), where...);
    return result;
}

const char* const kInvalidParameters = "Failed to create texture because of invalid parameters.";

// Cubemap: six square faces stored as the images of a 2D texture.
void CubemapCreate(ScriptingObjectPtr self, int size, int format, bool mipmap)
{
    // Width and height both come from size, so faces are always square. The later calls depend on
    // that when they take only the width as the edge.
    CreateFor<Cubemap>(
        self, kInvalidParameters,
        [&](Cubemap& cube)
        { return cube.InitTexture(size, size, TextureFormat(format), mipmap ? Texture2D::kMipmapMask : 0, 6, -1, 0); });
}
// The colour is passed by address here and in CubemapGetPixel, which writes its result through the
// pointer.
void CubemapSetPixel(ScriptingObjectPtr self, int face, int x, int y, const ColorRGBA* color)
{
    Readable<Cubemap>(self).SetPixel(face, x, y, *color);
}
void CubemapGetPixel(ScriptingObjectPtr self, int face, int x, int y, ColorRGBA* color)
{
    *color = Readable<Cubemap>(self).GetPixel(face, x, y);
}
ScriptingArrayPtr CubemapGetPixels(ScriptingObjectPtr self, int face, int mip)
{
    Cubemap& cube = Readable<Cubemap>(self);
    // One edge describes the whole level because faces are square.
    const int edge = MipEdge(cube.GetDataWidth(), mip);
    // The cast widens before multiplying, so a large edge cannot overflow int on its way to the
    // size check.
    ScriptingArrayPtr result = NewPixelArray<ColorRGBA>((long long)edge * edge);
    // The block starts at 0, 0 and spans the full edge both ways, so the array, sized edge * edge,
    // is filled by exactly one face.
    cube.GetPixels(0, 0, edge, edge, mip, face, ScriptingArrayElements<ColorRGBA>(result));
    return result;
}
void CubemapSetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int face, int mip)
{
    Cubemap& cube = Readable<Cubemap>(self);
    int count = 0;
    const ColorRGBA* pixels = PixelsOrRaise<ColorRGBA>(colors, count);
    const int edge = MipEdge(cube.GetDataWidth(), mip);
    // The depth argument is left to its default, since a face is flat. At level 1 of a 128 cubemap
    // the array has to cover 64 * 64 = 4096 colours.
    if (!ScriptPixelArrayHolds(cube, "SetPixels", count, edge, edge))
        return;
    cube.SetPixels(0, 0, edge, edge, count, pixels, mip, face);
}
int CubemapGetMipmapCount(ScriptingObjectPtr self)
{
    // Mip count and format are properties of the texture and not pixels, so these calls do not ask
    // for a readable texture.
    return GetNativeOrRaise<Cubemap>(self).GetMipmapCount();
}
int CubemapGetFormat(ScriptingObjectPtr self)
{
    return int(GetNativeOrRaise<Cubemap>(self).GetTextureFormat());
}
void CubemapApply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    Readable<Cubemap>(self).ApplyFromScript(updateMipmaps, makeNoLongerReadable);
}
void CubemapSmoothEdges(ScriptingObjectPtr self, int smoothRegionWidth)
{
    GetNativeOrRaise<Cubemap>(self).FixupEdges(smoothRegionWidth);
}

// The upload of a volume or an array from script: with makeNoLongerReadable
// the CPU copy goes once the device holds the pixels.
void ApplyLayered(LayeredTexture& texture, bool updateMipmaps, bool makeNoLongerReadable)
{
    // The flag is changed before Apply, so that the upload already knows the CPU copy is not to be
    // kept. Afterwards Readable refuses the texture, which makes this the last pixel call that
    // works on it.
    if (makeNoLongerReadable)
        texture.SetReadableFromScript(false);
    texture.Apply(updateMipmaps);
}

// Texture3D: one volume with its mip chain.
void Texture3DCreate(ScriptingObjectPtr self, int width, int height, int depth, int format, bool mipmap)
{
    // The lambda may capture the parameters by reference because CreateFor runs it before
    // returning and does not store it.
    CreateFor<Texture3D>(self, kInvalidParameters,
                         [&](Texture3D& volume)
                         { return volume.InitTexture(width, height, depth, TextureFormat(format), mipmap); });
}
int Texture3DGetDepth(ScriptingObjectPtr self)
{
    // For a volume the layer count of the shared layered texture is its depth.
    return GetNativeOrRaise<Texture3D>(self).GetLayerCount();
}
int Texture3DGetFormat(ScriptingObjectPtr self)
{
    return int(GetNativeOrRaise<Texture3D>(self).GetFormat());
}
template <typename Pixel> ScriptingArrayPtr Texture3DGet(ScriptingObjectPtr self, int mip)
{
    Texture3D& volume = Readable<Texture3D>(self);
    const LevelExtent level = VolumeLevel(volume, mip);
    // The first cast makes the whole product 64-bit. A 2048-cubed volume has 8,589,934,592 pixels,
    // more than an int can hold, and must reach NewPixelArray undamaged to be refused there.
    const long long count = (long long)level.width * level.height * level.depth;
    ScriptingArrayPtr result = NewPixelArray<Pixel>(count);
    // The Color and Color32 variants differ only in the native getter; the array was already
    // created with the matching element type.
    if constexpr (sizeof(Pixel) == sizeof(ColorRGBA))
        volume.GetPixels(ScriptingArrayElements<ColorRGBA>(result), mip);
    else
        volume.GetPixels32(ScriptingArrayElements<ColorRGBA32>(result), mip);
    return result;
}
ScriptingArrayPtr Texture3DGetPixels(ScriptingObjectPtr self, int mip)
{
    return Texture3DGet<ColorRGBA>(self, mip);
}
ScriptingArrayPtr Texture3DGetPixels32(ScriptingObjectPtr self, int mip)
{
    return Texture3DGet<ColorRGBA32>(self, mip);
}
void Texture3DSetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int mip)
{
    // VolumeLevel is passed as the extent function so that the array is checked against width,
    // height and depth together.
    SetPixelsFrom<Texture3D, ColorRGBA>(self, colors, &VolumeLevel, mip);
}
void Texture3DSetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int mip)
{
    SetPixelsFrom<Texture3D, ColorRGBA32>(self, colors, &VolumeLevel, mip);
}
void Texture3DApply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    ApplyLayered(Readable<Texture3D>(self), updateMipmaps, makeNoLongerReadable);
}

// An array texture of layers: stored as sRGB unless asked for linear.
template <typename T>
void CreateArrayFor(ScriptingObjectPtr self, const char* failure, int width, int height, int layers, int format,
                    bool mipmap, bool linear)
{
    // Shared by 2D arrays and cubemap arrays, which differ only in the texture type, the failure
    // text and what a layer is.
    CreateFor<T>(self, failure,
                 [&](T& array)
                 {
                     // Returning false makes CreateFor delete the texture and raise with the
                     // failure text.
                     if (!array.InitTexture(width, height, layers, TextureFormat(format), mipmap))
                         return false;
                     // Set after InitTexture succeeded and before CreateFor wakes the texture, so
                     // the colour space is in place by then. Linear stores 0; otherwise the sRGB
                     // value 1 is stored.
                     array.SetStoredColorSpaceNoApply(linear ? 0 : kColorSpaceSRGB);
                     return true;
                 });
}

// Texture2DArray: equally sized slices.
void Texture2DArrayCreate(ScriptingObjectPtr self, int width, int height, int depth, int format, bool mipmap,
                          bool linear)
{
    // The managed depth is passed on as the number of slices.
    CreateArrayFor<Texture2DArray>(self, "Failed to create 2D array texture because of invalid parameters.", width,
                                   height, depth, format, mipmap, linear);
}
int Texture2DArrayGetDepth(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture2DArray>(self).GetLayerCount();
}
int Texture2DArrayGetFormat(ScriptingObjectPtr self)
{
    return int(GetNativeOrRaise<Texture2DArray>(self).GetFormat());
}
template <typename Pixel> ScriptingArrayPtr Texture2DArrayGet(ScriptingObjectPtr self, int element, int mip)
{
    Texture2DArray& array = Readable<Texture2DArray>(self);
    const LevelExtent level = SliceLevel(array, mip);
    // The count covers one slice at one level, not the whole array. A 256 x 128 array at level 1
    // returns 128 * 64 = 8192 pixels for the given element.
    return GetArrayPixels<Pixel>(array, (long long)level.width * level.height, element, mip);
}
ScriptingArrayPtr Texture2DArrayGetPixels(ScriptingObjectPtr self, int element, int mip)
{
    return Texture2DArrayGet<ColorRGBA>(self, element, mip);
}
ScriptingArrayPtr Texture2DArrayGetPixels32(ScriptingObjectPtr self, int element, int mip)
{
    return Texture2DArrayGet<ColorRGBA32>(self, element, mip);
}
void Texture2DArraySetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int element, int mip)
{
    // The mip is passed before the element because SetPixelsFrom needs it for the extent; it puts
    // the element back in front of the mip for the native call.
    SetPixelsFrom<Texture2DArray, ColorRGBA>(self, colors, &SliceLevel<Texture2DArray>, mip, element);
}
void Texture2DArraySetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int element, int mip)
{
    SetPixelsFrom<Texture2DArray, ColorRGBA32>(self, colors, &SliceLevel<Texture2DArray>, mip, element);
}
void Texture2DArrayApply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    ApplyLayered(Readable<Texture2DArray>(self), updateMipmaps, makeNoLongerReadable);
}

// CubemapArray: cube maps of one size, six faces each.
void CubemapArrayCreate(ScriptingObjectPtr self, int faceSize, int cubemapCount, int format, bool mipmap, bool linear)
{
    // The face size serves as both width and height, and the layer argument counts whole cubemaps,
    // not single faces.
    CreateArrayFor<CubemapArray>(self, "Failed to create cubemap array texture because of invalid parameters.",
                                 faceSize, faceSize, cubemapCount, format, mipmap, linear);
}
int CubemapArrayGetCubemapCount(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<CubemapArray>(self).GetCubemapCount();
}
int CubemapArrayGetFormat(ScriptingObjectPtr self)
{
    return int(GetNativeOrRaise<CubemapArray>(self).GetFormat());
}
template <typename Pixel> ScriptingArrayPtr CubemapArrayGet(ScriptingObjectPtr self, int face, int element, int mip)
{
    CubemapArray& array = Readable<CubemapArray>(self);
    const int edge = MipEdge(array.GetDataWidth(), mip);
    // One face of one cubemap is returned, so the count is edge * edge without a factor of six.
    // Face, element and mip are passed on in that order.
    return GetArrayPixels<Pixel>(array, (long long)edge * edge, face, element, mip);
}
ScriptingArrayPtr CubemapArrayGetPixels(ScriptingObjectPtr self, int face, int element, int mip)
{
    return CubemapArrayGet<ColorRGBA>(self, face, element, mip);
}
ScriptingArrayPtr CubemapArrayGetPixels32(ScriptingObjectPtr self, int face, int element, int mip)
{
    return CubemapArrayGet<ColorRGBA32>(self, face, element, mip);
}
// A cubemap array checks the face, element and mip first and then the
// array's count against the level itself, with its own messages.
void CubemapArraySetPixels(ScriptingObjectPtr self, ScriptingArrayPtr colors, int face, int element, int mip)
{
    // Only readability and a null array are checked here. The level is not measured first as
    // SetPixelsFrom does, since count goes along with the pixels for the texture to judge.
    CubemapArray& array = Readable<CubemapArray>(self);
    int count = 0;
    const ColorRGBA* pixels = PixelsOrRaise<ColorRGBA>(colors, count);
    array.SetPixels(count, pixels, face, element, mip);
}
void CubemapArraySetPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int face, int element, int mip)
{
    CubemapArray& array = Readable<CubemapArray>(self);
    int count = 0;
    const ColorRGBA32* pixels = PixelsOrRaise<ColorRGBA32>(colors, count);
    array.SetPixels32(count, pixels, face, element, mip);
}
void CubemapArrayApply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    // Goes through the texture's own ApplyFromScript, as the cubemap does, and not through
    // ApplyLayered.
    Readable<CubemapArray>(self).ApplyFromScript(updateMipmaps, makeNoLongerReadable);
}

// SparseTexture: a refused description wakes and destroys the half-made
// texture before raising.
void SparseTextureCreate(ScriptingObjectPtr self, int width, int height, int format, int mipCount, bool linear)
{
    // Written out and not built on CreateFor, because the failure path differs: a refused sparse
    // texture is woken before it is deleted.
    SparseTexture* texture =
        static_cast<SparseTexture*>(Object::CreateByType(::TypeOf<SparseTexture>(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    if (!texture->Create(width, height, TextureFormat(format), mipCount, linear))
    {
        texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        Object::Delete(texture);
        RaiseDazazException("Failed to create sparse texture because of invalid parameters.");
    }
    // As in CreateFor, the wrapper is connected only after success and before waking.
    ConnectScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
}
int SparseTextureGetTileWidth(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<SparseTexture>(self).GetTileWidth();
}
int SparseTextureGetTileHeight(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<SparseTexture>(self).GetTileHeight();
}
bool SparseTextureGetIsCreated(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<SparseTexture>(self).IsCreated();
}
void SparseTextureUpdateTile(ScriptingObjectPtr self, int tileX, int tileY, int mip, ScriptingArrayPtr colors)
{
    SparseTexture& texture = GetNativeOrRaise<SparseTexture>(self);
    // A null array is allowed and becomes a null pointer with length 0; the array helpers are kept
    // away from it. UpdateTileRaw treats its bytes the same way.
    if (colors == nullptr)
        texture.UpdateTile(tileX, tileY, mip, nullptr, 0);
    else
        texture.UpdateTile(tileX, tileY, mip, ScriptingArrayElements<ColorRGBA32>(colors),
                           GetScriptingArrayLength(colors));
}
void SparseTextureUpdateTileRaw(ScriptingObjectPtr self, int tileX, int tileY, int mip, ScriptingArrayPtr bytes)
{
    SparseTexture& texture = GetNativeOrRaise<SparseTexture>(self);
    if (bytes == nullptr)
        texture.UpdateTileRaw(tileX, tileY, mip, nullptr, 0);
    else
        texture.UpdateTileRaw(tileX, tileY, mip, ScriptingArrayElements<UInt8>(bytes), GetScriptingArrayLength(bytes));
}
void SparseTextureUnloadTile(ScriptingObjectPtr self, int tileX, int tileY, int mip)
{
    // Unloading is a raw update without data, so calling UpdateTileRaw with a null array from
    // script has exactly the same effect.
    GetNativeOrRaise<SparseTexture>(self).UpdateTileRaw(tileX, tileY, mip, nullptr, 0);
}

// Joins the class prefix to the method name as adjacent literals. The macro is removed after its
// table, and each class below has its own, so a prefix cannot leak into the next table.
#define CUBEMAP_BINDING(name, fn) CORE_BINDING("DazazEngine.Cubemap::" name, fn)
const ScriptingInternalCall kCubemapCalls[] = {
    CUBEMAP_BINDING("Internal_Create", CubemapCreate),
    CUBEMAP_BINDING("INTERNAL_CALL_SetPixel", CubemapSetPixel),
    CUBEMAP_BINDING("INTERNAL_CALL_GetPixel", CubemapGetPixel),
    CUBEMAP_BINDING("GetPixels", CubemapGetPixels),
    CUBEMAP_BINDING("SetPixels", CubemapSetPixels),
    CUBEMAP_BINDING("get_mipmapCount", CubemapGetMipmapCount),
    CUBEMAP_BINDING("Apply", CubemapApply),
    CUBEMAP_BINDING("get_format", CubemapGetFormat),
    CUBEMAP_BINDING("SmoothEdges", CubemapSmoothEdges),
};
#undef CUBEMAP_BINDING
const InternalCallGroup kCubemapGroup("DazazEngine.Cubemap", kCubemapCalls);

#define TEXTURE3D_BINDING(name, fn) CORE_BINDING("DazazEngine.Texture3D::" name, fn)
// The template functions cannot be bound as they are, so the Color and Color32 entries point to
// the small wrappers that fix the pixel type.
const ScriptingInternalCall kTexture3DCalls[] = {
    TEXTURE3D_BINDING("Internal_Create", Texture3DCreate),
    TEXTURE3D_BINDING("get_depth", Texture3DGetDepth),
    TEXTURE3D_BINDING("GetPixels", Texture3DGetPixels),
    TEXTURE3D_BINDING("GetPixels32", Texture3DGetPixels32),
    TEXTURE3D_BINDING("SetPixels", Texture3DSetPixels),
    TEXTURE3D_BINDING("SetPixels32", Texture3DSetPixels32),
    TEXTURE3D_BINDING("Apply", Texture3DApply),
    TEXTURE3D_BINDING("get_format", Texture3DGetFormat),
};
#undef TEXTURE3D_BINDING
const InternalCallGroup kTexture3DGroup("DazazEngine.Texture3D", kTexture3DCalls);

#define TEXTURE2DARRAY_BINDING(name, fn) CORE_BINDING("DazazEngine.Texture2DArray::" name, fn)
const ScriptingInternalCall kTexture2DArrayCalls[] = {
    TEXTURE2DARRAY_BINDING("Internal_Create", Texture2DArrayCreate),
    TEXTURE2DARRAY_BINDING("get_depth", Texture2DArrayGetDepth),
    TEXTURE2DARRAY_BINDING("get_format", Texture2DArrayGetFormat),
    TEXTURE2DARRAY_BINDING("Apply", Texture2DArrayApply),
    TEXTURE2DARRAY_BINDING("SetPixels", Texture2DArraySetPixels),
    TEXTURE2DARRAY_BINDING("SetPixels32", Texture2DArraySetPixels32),
    TEXTURE2DARRAY_BINDING("GetPixels", Texture2DArrayGetPixels),
    TEXTURE2DARRAY_BINDING("GetPixels32", Texture2DArrayGetPixels32),
};
#undef TEXTURE2DARRAY_BINDING
const InternalCallGroup kTexture2DArrayGroup("DazazEngine.Texture2DArray", kTexture2DArrayCalls);

#define CUBEMAPARRAY_BINDING(name, fn) CORE_BINDING("DazazEngine.CubemapArray::" name, fn)
// The entries are found by name, so their order carries no meaning.
const ScriptingInternalCall kCubemapArrayCalls[] = {
    CUBEMAPARRAY_BINDING("Internal_Create", CubemapArrayCreate),
    CUBEMAPARRAY_BINDING("get_cubemapCount", CubemapArrayGetCubemapCount),
    CUBEMAPARRAY_BINDING("get_format", CubemapArrayGetFormat),
    CUBEMAPARRAY_BINDING("Apply", CubemapArrayApply),
    CUBEMAPARRAY_BINDING("SetPixels", CubemapArraySetPixels),
    CUBEMAPARRAY_BINDING("SetPixels32", CubemapArraySetPixels32),
    CUBEMAPARRAY_BINDING("GetPixels", CubemapArrayGetPixels),
    CUBEMAPARRAY_BINDING("GetPixels32", CubemapArrayGetPixels32),
};
#undef CUBEMAPARRAY_BINDING
const InternalCallGroup kCubemapArrayGroup("DazazEngine.CubemapArray", kCubemapArrayCalls);
#define SPARSETEXTURE_BINDING(name, fn) CORE_BINDING("DazazEngine.SparseTexture::" name, fn)
const ScriptingInternalCall kSparseTextureCalls[] = {
    SPARSETEXTURE_BINDING("Internal_Create", SparseTextureCreate),
    SPARSETEXTURE_BINDING("get_tileWidth", SparseTextureGetTileWidth),
    SPARSETEXTURE_BINDING("get_tileHeight", SparseTextureGetTileHeight),
    SPARSETEXTURE_BINDING("get_isCreated", SparseTextureGetIsCreated),
    SPARSETEXTURE_BINDING("UpdateTile", SparseTextureUpdateTile),
    SPARSETEXTURE_BINDING("UpdateTileRaw", SparseTextureUpdateTileRaw),
    SPARSETEXTURE_BINDING("UnloadTile", SparseTextureUnloadTile),
};
#undef SPARSETEXTURE_BINDING
const InternalCallGroup kSparseTextureGroup("DazazEngine.SparseTexture", kSparseTextureCalls);

} // namespace CubemapVolumeArrayBindingsDetail
