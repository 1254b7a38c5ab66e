// The native side of "DazazEngine.Texture", "DazazEngine.Texture2D" and
// "DazazEngine.RenderTexture" over the engine textures: creation, sizes,
// CPU-side pixel access, render-texture descriptions, surfaces and the pool.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/CoreBindings/BindingEntry.h"
#include "Runtime/CoreBindings/ScriptPixelArrays.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/BuiltinTextures.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/TextureFormatRules.h"
#include "Runtime/Graphics/Texture/TexturePacking.h"
#include "Runtime/Graphics/Texture/TextureSheetBinding.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CommonScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

namespace TextureBindingsDetail
{
// Texture colour spaces.
const int kColorSpaceLinear = 0;
const int kColorSpaceSRGB = 1;

// Resolves the script object to its native texture and raises when there is none. For calls that
// do not insist on CPU-side pixels, such as the format, the mip count, Resize and LoadImage; the
// others go through Readable2D.
Texture2D& Self2D(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture2D>(self);
}

// Like Self2D, but also raises when the texture's pixels cannot be read on the CPU. Pixel calls
// start with it, so a bad texture is reported before their arrays are looked at.
Texture2D& Readable2D(ScriptingObjectPtr self)
{
    return ReadableTextureOrRaise<Texture2D>(self);
}

// Builds the native half of a Texture2D whose managed object already exists. The steps depend on
// each other: Reset, then InitTexture, which may fail, then the colour space, and only then the
// link to the wrapper and the awake call.
void Create(ScriptingObjectPtr self, int width, int height, int format, bool mipmap, bool linear,
            std::intptr_t nativeTexture)
{
    Texture2D* texture =
        static_cast<Texture2D*>(Object::CreateByType(::TypeOf<Texture2D>(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    int flags = mipmap ? Texture2D::kMipmapMask : 0;
    // A non-zero handle means the texture wraps one that already exists on the device. The flag
    // marks that case, and the handle itself goes to InitTexture as its last argument.
    if (nativeTexture != 0)
        flags |= Texture2D::kNativeTexture;
    // The script's format number is cast without a check here, so InitTexture is what turns down a
    // bad size or format. Its false result becomes a script exception.
    if (!texture->InitTexture(width, height, TextureFormat(format), flags, 1, -1, nativeTexture))
    {
        // The half-made texture must not outlive the failed constructor.
        Object::Delete(texture);
        RaiseDazazException("Failed to create texture because of invalid parameters.");
    }
    // Samples as sRGB unless asked for linear; set before the first upload.
    texture->SetStoredColorSpaceNoApply(linear ? kColorSpaceLinear : kColorSpaceSRGB);
    // Linked only after InitTexture has succeeded, so the raise above never leaves self pointing
    // at a deleted texture.
    ConnectScriptingWrapper(self, texture);
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
}

// Resolved as the base Texture, so this binding serves other kinds of texture as well as
// Texture2D. The same holds for the height and the dimension below.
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
    Readable2D(self).SetPixel(0, x, y, *color);
}
void GetPixel(ScriptingObjectPtr self, int x, int y, ColorRGBA* color)
{
    *color = Readable2D(self).GetPixel(0, x, y);
}
// Writes a block of float colours into one mip level. The array must cover blockWidth x
// blockHeight elements, 16 for a 4 x 4 block; when the length check says no, the call ends without
// touching the texture and without raising.
void SetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, ScriptingArrayPtr colors,
               int miplevel)
{
    Texture2D& texture = Readable2D(self);
    // The Raise functions do not come back: the code after them uses the value without testing it
    // again. The null test has to stand before the length is read.
    if (colors == nullptr)
        RaiseArgumentNullException("colors");
    const int length = GetScriptingArrayLength(colors);
    if (!ScriptPixelArrayHolds(texture, "SetPixels", length, blockWidth, blockHeight))
        return;
    texture.SetPixels(x, y, blockWidth, blockHeight, length, ScriptingArrayElements<ColorRGBA>(colors), miplevel, 0);
}
// Reads a block of float colours into a new array. There are three ways to fail: null when the
// pixel count does not fit 32 bits, an exception when the bytes would not fit, and an empty array
// when the block is empty or the texture refuses the read.
ScriptingArrayPtr GetPixels(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight, int miplevel)
{
    Texture2D& texture = Readable2D(self);
    ScriptingClassPtr colorClass = ro2ded::FindClassInOpenedImages("DazazEngine", "Color");
    // A block whose pixel count does not fit 32 bits has no array.
    const SInt64 area = SInt64(blockWidth) * SInt64(blockHeight);
    // The product is taken in 64 bits so that it cannot wrap before the test. 65536 x 65536 gives
    // 4294967296 and returns null; in 32 bits it would have wrapped to 0 and looked like an empty
    // block.
    if (area > 0x7fffffff || area < -0x7fffffffLL - 1)
        return nullptr;
    // Both sides must be positive. A block of -2 x -3 has an area of 6, which would otherwise pass
    // for a real count; here it counts as 0 and yields an empty array.
    const long long count = blockWidth > 0 && blockHeight > 0 ? area : 0;
    // Limits the array's size in bytes, not just its length, to the 32-bit range. With 16-byte
    // colours the most is 134217727 pixels, so 12000 x 12000 (144000000) raises.
    if (count > 0x7fffffff / int(sizeof(ColorRGBA)))
        RaiseArgumentException("The block of %d x %d pixels is too large", blockWidth, blockHeight);
    ScriptingArrayPtr result = NewScriptingArray(colorClass, sizeof(ColorRGBA), int32_t(count));
    // An empty block never reaches the texture. When the read fails, the full-size array is
    // dropped for an empty one, so a script cannot take unfilled elements for pixels.
    if (count > 0 &&
        !texture.GetPixels(x, y, blockWidth, blockHeight, miplevel, 0, ScriptingArrayElements<ColorRGBA>(result)))
        return NewScriptingArray(colorClass, sizeof(ColorRGBA), 0);
    return result;
}
void Apply(ScriptingObjectPtr self, bool updateMipmaps, bool makeNoLongerReadable)
{
    Readable2D(self).ApplyFromScript(updateMipmaps, makeNoLongerReadable);
}

// Sampler settings and global texture state.
Texture& SelfTexture(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<Texture>(self);
}
int GetMasterTextureLimit()
{
    return Texture::GetMasterTextureLimit();
}
void SetMasterTextureLimit(int limit)
{
    Texture::SetMasterTextureLimit(limit, true);
}
int GetAnisotropicFiltering()
{
    return Texture::GetAnisotropicFiltering();
}
void SetAnisotropicFiltering(int mode)
{
    Texture::SetAnisotropicFiltering(mode);
}
void SetGlobalAnisotropicFilteringLimits(int minAniso, int maxAniso)
{
    Texture::SetGlobalAnisotropicFilteringLimits(minAniso, maxAniso);
}
// The sampler getters read the texture's stored settings directly, while the setters go through
// the texture's own methods instead of writing to those settings here.
int GetFilterMode(ScriptingObjectPtr self)
{
    return SelfTexture(self).GetSettings().filterMode;
}
void SetFilterMode(ScriptingObjectPtr self, int mode)
{
    SelfTexture(self).SetFilterMode(mode);
}
int GetAnisoLevel(ScriptingObjectPtr self)
{
    return SelfTexture(self).GetSettings().aniso;
}
void SetAnisoLevel(ScriptingObjectPtr self, int level)
{
    SelfTexture(self).SetAnisoLevel(level);
}
int GetWrapMode(ScriptingObjectPtr self)
{
    return SelfTexture(self).GetSettings().wrapMode;
}
void SetWrapMode(ScriptingObjectPtr self, int mode)
{
    SelfTexture(self).SetWrapMode(mode);
}
float GetMipMapBias(ScriptingObjectPtr self)
{
    return SelfTexture(self).GetSettings().mipBias;
}
void SetMipMapBias(ScriptingObjectPtr self, float bias)
{
    SelfTexture(self).SetMipMapBias(bias);
}
// The result goes out through a pointer from the caller rather than as a return value, as with the
// colours and native pointers in the other bindings.
void GetTexelSize(ScriptingObjectPtr self, Vector2f* value)
{
    *value = SelfTexture(self).GetTexelSize();
}
void GetNativeTexturePtr(ScriptingObjectPtr self, void** value)
{
    *value = SelfTexture(self).GetNativeTexturePtr();
}
// Points the existing texture id at another device texture. The id itself stays the same, so
// whatever refers to the texture by id needs no update.
void UpdateExternalTexture(ScriptingObjectPtr self, std::intptr_t nativeTexture)
{
    Texture2D& texture = Self2D(self);
    // Without a device there is nothing to register with and the call does nothing. Self is
    // resolved before this test, so a destroyed texture raises in either case.
    if (IsGfxDeviceActive())
        GetGfxDevice().RegisterNativeTexture(texture.GetTextureID(), nativeTexture, kTexDim2D);
}

ScriptingObjectPtr GetWhiteTexture()
{
    // The leading :: selects the engine's function. Without it the name would find this binding
    // itself, and likewise for the black texture below.
    return GetScriptingWrapper(::GetWhiteTexture());
}
ScriptingObjectPtr GetBlackTexture()
{
    return GetScriptingWrapper(::GetBlackTexture());
}
void GetPixelBilinear(ScriptingObjectPtr self, float u, float v, ColorRGBA* color)
{
    *color = Readable2D(self).GetPixelBilinear(0, u, v);
}

// Tells whether the texture has this mip level. A bad level is logged against the texture under
// the script method's name and gives false; the callers then return, so the script sees a log
// entry and not an exception.
bool CheckMipLevel(const Texture2D& texture, int miplevel, const char* what)
{
    const int count = texture.GetMipmapCount();
    if (miplevel >= 0 && miplevel < count)
        return true;
    ErrorString(FormatString("%s failed: invalid miplevel, must be between 0 and %d", what, count).c_str(),
                texture.GetInstanceID());
    return false;
}
// Replaces a whole mip level from an array of 8-bit colours. The block size is not given by the
// script but worked out from the level, and the array is measured against that.
void SetAllPixels32(ScriptingObjectPtr self, ScriptingArrayPtr colors, int miplevel)
{
    Texture2D& texture = Readable2D(self);
    if (colors == nullptr)
        RaiseArgumentNullException("colors");
    // Has to come before the shifts below: shifting by a negative level, or by 32 or more, is
    // undefined.
    if (!CheckMipLevel(texture, miplevel, "SetPixels32"))
        return;
    const int length = GetScriptingArrayLength(colors);
    // Each level halves the sides, but never below 1. A 256 x 64 texture at level 7 gives 2 and 0,
    // and the 0 is raised to 1, so the level needs two colours.
    const int width = std::max(texture.GetDataWidth() >> miplevel, 1);
    const int height = std::max(texture.GetDataHeight() >> miplevel, 1);
    if (!ScriptPixelArrayHolds(texture, "SetPixels32", length, width, height))
        return;
    texture.SetAllPixels32(miplevel, ScriptingArrayElements<ColorRGBA32>(colors), length);
}
// Writes only a rectangle of the level, so the array is measured against the block the script
// names and not against the level's size. Errors carry the name SetPixels32, the same as for the
// whole-level call.
void SetBlockOfPixels32(ScriptingObjectPtr self, int x, int y, int blockWidth, int blockHeight,
                        ScriptingArrayPtr colors, int miplevel)
{
    Texture2D& texture = Readable2D(self);
    if (colors == nullptr)
        RaiseArgumentNullException("colors");
    if (!CheckMipLevel(texture, miplevel, "SetPixels32"))
        return;
    if (!ScriptPixelArrayHolds(texture, "SetPixels32", GetScriptingArrayLength(colors), blockWidth, blockHeight))
        return;
    texture.SetBlockOfPixels32(x, y, blockWidth, blockHeight, ScriptingArrayElements<ColorRGBA32>(colors), miplevel);
}
// Reads a whole mip level as 8-bit colours. A bad level is logged and gives null; a level too
// large for an array raises.
ScriptingArrayPtr GetPixels32(ScriptingObjectPtr self, int miplevel)
{
    Texture2D& texture = Readable2D(self);
    if (miplevel < 0 || miplevel >= texture.GetMipmapCount())
    {
        ErrorString(
            FormatString("GetPixels32 failed: invalid miplevel, must be between 0 and %d", texture.GetMipmapCount())
                .c_str(),
            texture.GetInstanceID());
        return nullptr;
    }
    // Block-compressed formats can only be decoded in whole blocks, so the buffer must hold at
    // least one. With a block of 4, a 16 x 16 texture at level 3 measures 2 x 2 but gets room for
    // 4 x 4, and the script receives 16 colours.
    const int block = GetMinDecompressBlockSize(texture.GetTextureFormat());
    const SInt64 width = std::max(texture.GetDataWidth() >> miplevel, block);
    const SInt64 height = std::max(texture.GetDataHeight() >> miplevel, block);
    // Sides are 64-bit so the product cannot wrap. At 4 bytes a colour the limit is 536870911
    // pixels: 32768 x 16384 is one more than that and raises. Past this test the count fits an
    // int.
    if (width * height > 0x7fffffff / SInt64(sizeof(ColorRGBA32)))
        RaiseArgumentException("The level of %d x %d pixels is too large", int(width), int(height));
    ScriptingClassPtr colorClass = ro2ded::FindClassInOpenedImages("DazazEngine", "Color32");
    const int count = int(width * height);
    ScriptingArrayPtr result = NewScriptingArray(colorClass, sizeof(ColorRGBA32), count);
    texture.GetPixels32(miplevel, ScriptingArrayElements<ColorRGBA32>(result), count);
    return result;
}

// Copies native bytes into a new managed byte array. The bytes may be null when count is 0: the
// copy is skipped and the result is an empty array, not null.
ScriptingArrayPtr NewByteArray(const UInt8* bytes, size_t count)
{
    // Managed array lengths are signed 32-bit here; a larger count would turn negative or be cut
    // short in the cast below.
    if (count > 0x7fffffff)
        RaiseArgumentException("The data of %zu bytes is too large", count);
    // The class kept with the common classes is used first; the lookup by name is only for when
    // that one is not set.
    ScriptingClassPtr byteClass = GetCommonScriptingClasses().byteClass;
    if (byteClass == nullptr)
        byteClass = ro2ded::FindClassInOpenedImages("System", "Byte");
    ScriptingArrayPtr result = NewScriptingArray(byteClass, 1, int32_t(count));
    if (count > 0)
        std::memcpy(ScriptingArrayElements<UInt8>(result), bytes, count);
    return result;
}
// Decodes an image file held in a byte array into this texture. It starts from Self2D, so this
// binding does not itself ask for readable pixels. The texture's current format decides whether
// the result is compressed.
bool LoadImage(ScriptingObjectPtr self, ScriptingArrayPtr data, bool markNonReadable)
{
    Texture2D& texture = Self2D(self);
    if (data == nullptr)
        RaiseArgumentNullException("data");
    // DXT targets (10-12) stay compressed.
    const int format = int(texture.GetTextureFormat());
    const bool compress = format >= 10 && format <= 12;
    return LoadImageIntoTexture(texture, ScriptingArrayElements<UInt8>(data), size_t(GetScriptingArrayLength(data)),
                                compress, markNonReadable);
}
// Common end of the array and pointer variants. Empty input is logged and leaves the texture
// alone. A failed load raises only when the data is too short for one image; other failures return
// without an exception from here.
void LoadRawTextureDataFromBytes(Texture2D& texture, const UInt8* bytes, size_t size)
{
    if (bytes == nullptr || size == 0)
    {
        ErrorString("No texture data provided to LoadRawTextureData", texture.GetInstanceID());
        return;
    }
    if (texture.LoadRawTextureData(bytes, size))
        return;
    const SharedTextureData* data = texture.GetTextureData();
    // Looked at only after the load has failed, to find out why. An image of 16384 bytes given
    // 16000 raises; compared as 64-bit values so that neither side is cut.
    if (data != nullptr && UInt64(data->GetImageSize()) > size)
        RaiseDazazException("LoadRawTextureData: not enough data provided (will result in overread).");
}
// A null array becomes a null pointer with size 0, so it is logged as missing data instead of
// raising as the other array calls do.
void LoadRawTextureDataArray(ScriptingObjectPtr self, ScriptingArrayPtr data)
{
    Texture2D& texture = Readable2D(self);
    LoadRawTextureDataFromBytes(texture, data != nullptr ? ScriptingArrayElements<UInt8>(data) : nullptr,
                                data != nullptr ? size_t(GetScriptingArrayLength(data)) : 0);
}
// The script passes a bare address, so data must point to at least size readable bytes. A negative
// size is turned into 0 first; cast directly to size_t it would become an enormous length.
void LoadRawTextureDataPointer(ScriptingObjectPtr self, std::intptr_t data, int size)
{
    Texture2D& texture = Readable2D(self);
    LoadRawTextureDataFromBytes(texture, reinterpret_cast<const UInt8*>(data), size > 0 ? size_t(size) : 0);
}
// Copies out the texture's stored bytes as they are, in its own format. The result is never null:
// without CPU-side data it is an empty array.
ScriptingArrayPtr GetRawTextureData(ScriptingObjectPtr self)
{
    Texture2D& texture = Self2D(self);
    const SharedTextureData* data = texture.GetTextureData();
    // The images' bytes, without the spare bytes kept after them.
    size_t size = 0;
    // The product of image size and image count is taken in 64 bits and capped by what is really
    // allocated. One image of 1000 bytes in a 1004-byte store gives 1000; a product beyond the
    // store gives the store's size.
    if (data != nullptr && data->GetData() != nullptr)
        size = size_t(std::min<UInt64>(UInt64(data->GetImageSize()) * UInt64(data->GetImageCount()),
                                       UInt64(data->GetDataSize())));
    // Logged only when nothing was found, so that an unreadable texture can be told from one that
    // is merely empty. The empty array is still returned.
    if (size == 0 && !texture.IsReadable())
        ErrorString("Texture needs to be marked as Read/Write to be able to GetRawTextureData in player",
                    texture.GetInstanceID());
    // A non-zero size implies that data is set, which is what makes the dereference valid; with
    // size 0 data may be null and is not touched.
    return NewByteArray(size != 0 ? data->GetData() : nullptr, size);
}
bool Resize(ScriptingObjectPtr self, int width, int height, int format, bool mipmap)
{
    return Self2D(self).Resize(width, height, TextureFormat(format), mipmap);
}
// Changes only the size: the current format and the presence of mipmaps are read back from the
// texture and passed on. Resize above takes both from the script instead.
bool ResizeWH(ScriptingObjectPtr self, int width, int height)
{
    Texture2D& texture = Readable2D(self);
    return texture.Resize(width, height, texture.GetTextureFormat(), texture.HasMipMap());
}
void Compress(ScriptingObjectPtr self, bool highQuality)
{
    Self2D(self).Compress(highQuality);
}
// A script's rectangle may hold any float: NaN reads as 0 and values past the
// integer range as its ends (a plain conversion of those is undefined); the
// reader clamps what it gets to the texture.
int RectCoordinate(float value)
{
    return SaturateToInt32(value);
}
// Copies pixels from the current render target into this texture at destX, destY. The rect is four
// floats in the order x, y, width, height, each turned into an integer by RectCoordinate.
void ReadPixels(ScriptingObjectPtr self, const float* rect, int destX, int destY, bool recalculateMipMaps)
{
    // The low flag byte asks for a vertical flip: a target drawn with the
    // projection inverted reads back upside down.
    const int flip = GetGfxDevice().GetInvertProjectionMatrix() ? 1 : 0;
    // Two switches share the last argument: the flip in the low byte and the mipmap rebuild at
    // 0x100. With both on the value is 0x101.
    Readable2D(self).ReadPixels(0, RectCoordinate(rect[0]), RectCoordinate(rect[1]), RectCoordinate(rect[2]),
                                RectCoordinate(rect[3]), destX, destY, flip | (recalculateMipMaps ? 0x100 : 0));
}
// Shared by the three encoders: kind 0 is PNG, 1 is JPG and 2 is EXR. The meaning of flags depends
// on the kind: nothing for PNG, the quality for JPG, the script's own flags for EXR. Gives null
// when the encoder fails.
ScriptingArrayPtr Encode(ScriptingObjectPtr self, int kind, int flags)
{
    Texture2D& texture = Readable2D(self);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    if (!texture.EncodeTo(bytes, kind, flags))
        return nullptr;
    // The encoded bytes sit in temporary memory that goes away with this function, so they are
    // copied into a managed array before returning.
    return NewByteArray(bytes.data(), bytes.size());
}
ScriptingArrayPtr EncodeToPNG(ScriptingObjectPtr self)
{
    return Encode(self, 0, 0);
}
ScriptingArrayPtr EncodeToJPG(ScriptingObjectPtr self, int quality)
{
    // Out-of-range qualities are pulled to the nearest end rather than refused: 150 becomes 100
    // and -5 becomes 0.
    return Encode(self, 1, std::clamp(quality, 0, 100));
}
ScriptingArrayPtr EncodeToEXR(ScriptingObjectPtr self, int flags)
{
    return Encode(self, 2, flags);
}

// The textures go into this atlas; unreadable ones are reported and left
// out (their rectangle is empty). Null when the textures cannot be packed.
ScriptingArrayPtr PackTexturesFromScript(ScriptingObjectPtr self, ScriptingArrayPtr textures, int padding,
                                         int maximumAtlasSize, bool makeNoLongerReadable)
{
    Texture2D& atlas = Self2D(self);
    if (textures == nullptr)
        RaiseArgumentNullException("textures");
    if (padding < 0)
        RaiseArgumentException("The padding of %d pixels is negative", padding);
    const int count = GetScriptingArrayLength(textures);
    ScriptingObjectPtr* elements = ScriptingArrayElements<ScriptingObjectPtr>(textures);
    // One slot for each script element, null where a texture is left out. Skipping slots instead
    // would shift the rectangles, and the script matches result i with texture i.
    std::vector<Texture2D*> natives(size_t(count), nullptr);
    for (int i = 0; i < count; ++i)
    {
        // A null or destroyed element is dropped without a word; only a live but unreadable
        // texture is logged. Neither stops the others from being packed.
        Texture2D* texture = GetNativeOrNull<Texture2D>(elements[i]);
        if (texture != nullptr && !texture->IsReadable())
        {
            ErrorString("Texture atlas needs textures to have Readable flag set!", texture->GetInstanceID());
            texture = nullptr;
        }
        natives[size_t(i)] = texture;
    }
    std::vector<Rectf> rects(static_cast<size_t>(count));
    if (!PackTextures(atlas, maximumAtlasSize, natives.data(), count, rects.data(), padding, true,
                      makeNoLongerReadable))
        return nullptr;
    ScriptingClassPtr rectClass = ro2ded::FindClassInOpenedImages("DazazEngine", "Rect");
    // The rectangles are copied as raw bytes, so Rectf must have the same layout as the managed
    // Rect. The result has as many entries as the input, in the same order.
    ScriptingArrayPtr result = NewScriptingArray(rectClass, sizeof(Rectf), count);
    if (count > 0)
        std::memcpy(ScriptingArrayElements<Rectf>(result), rects.data(), sizeof(Rectf) * size_t(count));
    return result;
}

// The list argument is typed object: only a list of Rect is accepted.
System::Collections::Generic::List<float>& RectListOf(ScriptingObjectPtr object)
{
    using AnyList = System::Collections::Generic::List<float>;
    if (object == nullptr)
        RaiseArgumentNullException("results");
    // A class that is not an instance of a generic has no definition, and a null klass is treated
    // the same way. The tests below run left to right, so the names are only read once the
    // definition exists, and the argument only once there is exactly one.
    RuntimeClass* klass = static_cast<System::Object*>(object)->klass;
    RuntimeClass* definition = klass != nullptr ? klass->genericDefinition : nullptr;
    if (definition == nullptr || std::strcmp(definition->name, "List`1") != 0 ||
        std::strcmp(definition->namespaze, "System.Collections.Generic") != 0 || klass->genericArguments.size() != 1 ||
        std::strcmp(klass->genericArguments[0]->name, "Rect") != 0 ||
        std::strcmp(klass->genericArguments[0]->namespaze, "DazazEngine") != 0 ||
        klass->genericArguments[0]->valueSize != sizeof(Rectf))
        RaiseArgumentException("results is not a list of Rect");
    return *reinterpret_cast<AnyList*>(object);
}

// Lays the sizes out in one bin of the maximum size; the placements are
// appended only when every size fits that one bin, which the result tells.
bool GenerateAtlasInternal(ScriptingArrayPtr sizes, int padding, int atlasMaximumSize, ScriptingObjectPtr results)
{
    if (sizes == nullptr)
        RaiseArgumentNullException("sizes");
    // The list is checked before any packing, and nothing in it changes until the packing has
    // succeeded. Every exception or false result of the packing therefore leaves the script's list
    // as it was.
    System::Collections::Generic::List<float>& list = RectListOf(results);
    const int count = GetScriptingArrayLength(sizes);
    const Vector2f* input = ScriptingArrayElements<Vector2f>(sizes);
    dynamic_array<Vector2f> packedSizes(kMemTempAlloc);
    packedSizes.resize_uninitialized(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        const Vector2f size = input[i];
        // NaN, infinite and negative sizes raise with their index. Zero is let through.
        if (!std::isfinite(size.x) || !std::isfinite(size.y) || size.x < 0.0f || size.y < 0.0f)
            RaiseArgumentException("sizes[%d] (%g, %g) is not a valid size", i, double(size.x), double(size.y));
        packedSizes[size_t(i)] = size;
    }
    dynamic_array<Vector2f> positions(kMemTempAlloc);
    dynamic_array<int> bins(kMemTempAlloc);
    int binCount = 0;
    // Success with two or more bins still counts as failure, since the script wants a single
    // atlas. With just one bin the per-size bin numbers say nothing, so bins is not read
    // afterwards.
    if (!PackRects(packedSizes, float(atlasMaximumSize), float(atlasMaximumSize), positions, bins, binCount, nullptr,
                   float(padding)) ||
        binCount != 1)
        return false;

    System::Array* items = reinterpret_cast<System::Array*>(list._items);
    // New rectangles go after those already in the list. With 2 present and 3 sizes, start is 2
    // and total is 5; an array with room for 4 is replaced by one of 5, and slots 2 to 4 are
    // written.
    const int start = std::max(list._size, 0);
    const int total = start + count;
    if (items == nullptr || items->get_Length() < total)
    {
        // The new array is exactly as long as needed, with no spare room. Its element class comes
        // from the old array, or from the list's generic argument when the list has no array yet.
        System::Array* grown = System::Array::CreateInstance(
            items != nullptr ? items->GetElementClass()
                             : static_cast<System::Object*>(results)->klass->genericArguments[0],
            total);
        // Only the elements in use are copied. A plain byte copy is enough because a rectangle is
        // all floats and holds no references.
        if (items != nullptr && start > 0)
            std::memcpy(grown->GetElementAddress(0), items->GetElementAddress(0), size_t(start) * sizeof(Rectf));
        // The list takes over the new array only after the old rectangles are in it.
        list._items = reinterpret_cast<System::ArrayOf<float>*>(grown);
        items = grown;
    }
    // Points at the first free slot, past the existing rectangles. Each new one joins the position
    // found by the packer with the size at the same index, so results keep the order of the input.
    Rectf* out = static_cast<Rectf*>(items->GetElementAddress(0)) + start;
    for (int i = 0; i < count; ++i)
        out[i] =
            Rectf(positions[size_t(i)].x, positions[size_t(i)].y, packedSizes[size_t(i)].x, packedSizes[size_t(i)].y);
    // The size is raised last, once the slots it now covers have been filled.
    list._size = total;
    // Enumerators of a List compare this number to notice changes. Without the increment, a loop
    // running over the list would carry on as if nothing had been added.
    ++list._version;
    return true;
}

// Pairs each script method with its native function. The text must match the script's class and
// method name exactly, and the function's parameters must match what the script passes.
const ScriptingInternalCall kTextureCalls[] = {
    CORE_BINDING("DazazEngine.Texture::get_masterTextureLimit", GetMasterTextureLimit),
    CORE_BINDING("DazazEngine.Texture::set_masterTextureLimit", SetMasterTextureLimit),
    CORE_BINDING("DazazEngine.Texture::get_anisotropicFiltering", GetAnisotropicFiltering),
    CORE_BINDING("DazazEngine.Texture::set_anisotropicFiltering", SetAnisotropicFiltering),
    CORE_BINDING("DazazEngine.Texture::SetGlobalAnisotropicFilteringLimits", SetGlobalAnisotropicFilteringLimits),
    CORE_BINDING("DazazEngine.Texture::get_filterMode", GetFilterMode),
    CORE_BINDING("DazazEngine.Texture::set_filterMode", SetFilterMode),
    CORE_BINDING("DazazEngine.Texture::get_anisoLevel", GetAnisoLevel),
    CORE_BINDING("DazazEngine.Texture::set_anisoLevel", SetAnisoLevel),
    CORE_BINDING("DazazEngine.Texture::get_wrapMode", GetWrapMode),
    CORE_BINDING("DazazEngine.Texture::set_wrapMode", SetWrapMode),
    CORE_BINDING("DazazEngine.Texture::get_mipMapBias", GetMipMapBias),
    CORE_BINDING("DazazEngine.Texture::set_mipMapBias", SetMipMapBias),
    CORE_BINDING("DazazEngine.Texture::INTERNAL_get_texelSize", GetTexelSize),
    CORE_BINDING("DazazEngine.Texture::INTERNAL_CALL_GetNativeTexturePtr", GetNativeTexturePtr),
    CORE_BINDING("DazazEngine.Texture::Internal_GetWidth", GetWidth),
    CORE_BINDING("DazazEngine.Texture::Internal_GetHeight", GetHeight),
    CORE_BINDING("DazazEngine.Texture::Internal_GetDimension", GetDimension),
};
// Must stand after its table: objects at namespace scope in one source file are initialised in the
// order they are defined, so the entries are ready when the group takes them. The other two groups
// follow the same rule.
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
    CORE_BINDING("DazazEngine.Texture2D::UpdateExternalTexture", UpdateExternalTexture),
    CORE_BINDING("DazazEngine.Texture2D::get_whiteTexture", GetWhiteTexture),
    CORE_BINDING("DazazEngine.Texture2D::get_blackTexture", GetBlackTexture),
    CORE_BINDING("DazazEngine.Texture2D::INTERNAL_CALL_GetPixelBilinear", GetPixelBilinear),
    CORE_BINDING("DazazEngine.Texture2D::SetAllPixels32", SetAllPixels32),
    CORE_BINDING("DazazEngine.Texture2D::SetBlockOfPixels32", SetBlockOfPixels32),
    CORE_BINDING("DazazEngine.Texture2D::GetPixels32", GetPixels32),
    CORE_BINDING("DazazEngine.Texture2D::LoadImage", LoadImage),
    CORE_BINDING("DazazEngine.Texture2D::LoadRawTextureData_ImplArray", LoadRawTextureDataArray),
    CORE_BINDING("DazazEngine.Texture2D::LoadRawTextureData_ImplPointer", LoadRawTextureDataPointer),
    CORE_BINDING("DazazEngine.Texture2D::GetRawTextureData", GetRawTextureData),
    CORE_BINDING("DazazEngine.Texture2D::Resize", Resize),
    CORE_BINDING("DazazEngine.Texture2D::Internal_ResizeWH", ResizeWH),
    CORE_BINDING("DazazEngine.Texture2D::INTERNAL_CALL_Compress", Compress),
    CORE_BINDING("DazazEngine.Texture2D::INTERNAL_CALL_ReadPixels", ReadPixels),
    CORE_BINDING("DazazEngine.Texture2D::PackTextures", PackTexturesFromScript),
    CORE_BINDING("DazazEngine.Texture2D::GenerateAtlasInternal", GenerateAtlasInternal),
    CORE_BINDING("DazazEngine.Texture2D::EncodeToPNG", EncodeToPNG),
    CORE_BINDING("DazazEngine.Texture2D::EncodeToJPG", EncodeToJPG),
    CORE_BINDING("DazazEngine.Texture2D::EncodeToEXR", EncodeToEXR),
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
    // 0 and negative counts give 0, 16 gives 1, and both 24 and 32 give 2.
    return bits <= 0 ? 0 : bits <= 16 ? 1 : 2;
}
int DepthBitsFromFormat(int format)
{
    // Not an exact inverse of DepthFormatFromBits: several bit counts share one format. A depth of
    // 8 becomes format 1 and reads as 16; 32 becomes format 2 and reads as 24.
    return format <= 0 ? 0 : format == 1 ? 16 : 24;
}

// Makes the native object with no description at all: size, depth, format and the rest come
// afterwards through the setters below. Nothing here can be refused, so unlike Create there is no
// failure path.
void CreateRenderTexture(ScriptingObjectPtr self)
{
    RenderTexture* texture =
        static_cast<RenderTexture*>(Object::CreateByType(::TypeOf<RenderTexture>(), kInstanceIDNone, kMemBaseObject));
    texture->Reset();
    // Set after Reset and before the awake call, so the texture already knows where it came from
    // when it awakes.
    texture->SetCreationFlag(RenderTexture::kFlagCreatedFromScript, true);
    texture->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    ConnectScriptingWrapper(self, texture);
}
void SetSRGBReadWrite(ScriptingObjectPtr self, bool srgb)
{
    SelfRT(self).SetSRGBReadWrite(srgb);
}
// Takes a texture from the shared pool. The depth is given in bits as for set_depth and converted
// to the engine's format before the pool looks for a match. Scripts hand the texture back with
// ReleaseTemporary.
ScriptingObjectPtr GetTemporary(int width, int height, int depthBits, int format, int readWrite, int antiAliasing,
                                int vrUsage)
{
    // Lazy (request flag 2): the surfaces are made when the texture is first
    // rendered into, and a reused one starts with its contents discarded.
    RenderTexture* texture = GetRenderBufferManager().GetTempBufferForSize(
        width, height, DepthFormatFromBits(depthBits), format, 2, readWrite, antiAliasing, vrUsage);
    return GetScriptingWrapper(texture);
}
void ReleaseTemporary(ScriptingObjectPtr temp)
{
    // Null and already destroyed textures are ignored, so releasing one of those raises nothing.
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
    // Kept as one bit among the creation flags, apart from the mipmap setting that RTGetUseMipMap
    // reads. Random write below is stored the same way.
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

// Asks for the surfaces right away and reports whether that worked. Calling it is optional for
// scripts that only want the buffers, as FillRenderBuffer does it when needed.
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
// The form without arguments drops both colour and depth; RTDiscardContentsWith lets the script
// choose.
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
// A static question about a texture that may be null, so a missing or destroyed one is passed on
// instead of raising.
bool RTSupportsStencil(ScriptingObjectPtr rt)
{
    return RenderTexture::SupportsStencil(GetNativeOrNull<RenderTexture>(rt));
}

// A colour or depth buffer as scripts see it: the texture's instance id and
// the surface, both zero when the texture is gone.
struct RenderBufferRecord
{
    // The id takes 4 bytes and is followed by 4 of padding, so that the pointer starts at 8 on a
    // 64-bit platform.
    SInt32 instanceID;
    void* surface;
};
// The record is written straight into the script's memory, so its size has to stay fixed. A build
// with 4-byte pointers would make it 8 bytes and stop here.
static_assert(sizeof(RenderBufferRecord) == 16, "instance id, then the pointer at 8");

// Fills either buffer record for a script. A missing texture is not an error: it gives a zeroed
// record, which is why this uses the null-returning lookup and not SelfRT.
void FillRenderBuffer(ScriptingObjectPtr self, bool depth, RenderBufferRecord* out)
{
    RenderTexture* texture = GetNativeOrNull<RenderTexture>(self);
    if (texture == nullptr)
    {
        *out = RenderBufferRecord{0, nullptr};
        return;
    }
    // Surfaces exist only once the texture has been created, so asking for a buffer creates it on
    // demand. This must come before the handles are read.
    if (!texture->IsCreated())
        texture->Create();
    const RenderSurfaceHandle handle = depth ? texture->GetDepthSurfaceHandle() : texture->GetColorSurfaceHandle();
    *out = RenderBufferRecord{texture->GetInstanceID(), handle.object};
}
void RTGetColorBuffer(ScriptingObjectPtr self, RenderBufferRecord* out)
{
    FillRenderBuffer(self, false, out);
}
void RTGetDepthBuffer(ScriptingObjectPtr self, RenderBufferRecord* out)
{
    FillRenderBuffer(self, true, out);
}
// The device's texture that holds the depth: the secondary texture when the
// depth surface is bound to it, else the texture's own (a depth-only one).
void RTGetNativeDepthBufferPtr(ScriptingObjectPtr self, void** out)
{
    // Unlike the buffer records above, this raises for a missing texture. Without an active device
    // the result is null.
    RenderTexture& texture = SelfRT(self);
    const TextureID id = texture.IsSecondaryTextureIDUsed() ? texture.GetSecondaryTextureID() : texture.GetTextureID();
    *out = IsGfxDeviceActive() ? GetGfxDevice().GetNativeTexturePointer(id) : nullptr;
}
bool IsPowerOfTwoOrZero(int value)
{
    // Taking 1 away flips the lowest set bit and the zeros under it, so the result is 0 only if no
    // other bit was set. 8 & 7 is 0, 12 & 11 is 8, and 0 passes as well.
    return (value & (value - 1)) == 0;
}
bool RTGetIsPowerOfTwo(ScriptingObjectPtr self)
{
    RenderTexture& texture = SelfRT(self);
    // Only width and height count; the volume depth is not considered. 256 x 128 passes, 256 x 100
    // does not.
    return IsPowerOfTwoOrZero(texture.GetWidth()) && IsPowerOfTwoOrZero(texture.GetHeight());
}
// Kept for scripts that set it; the value is ignored.
void RTSetIsPowerOfTwo(ScriptingObjectPtr self, bool)
{
    // The lookup is done only for its check: setting the property on a destroyed texture still
    // raises.
    SelfRT(self);
}
// The texture becomes the global shader texture of that name.
void RTSetGlobalShaderProperty(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // Resolved before the name is looked at, so a missing texture raises even when the name is
    // null.
    RenderTexture& texture = SelfRT(self);
    // A null name is the id -1, as Shader.PropertyToID gives it: no property
    // has it, so nothing is set.
    if (name == nullptr)
        return;
    // The global pass context holds the properties shared by shaders. It may have no property
    // sheet, and then the call quietly does nothing.
    ShaderPassContext& context = ShaderPassContext::GetGlobal();
    if (context.properties == nullptr)
        return;
    core::string text;
    // The helper is given the method and argument names for its own message; when the conversion
    // fails, no property is set.
    if (!ScriptingStringToCoreStringChecked(name, "RenderTexture.SetGlobalShaderProperty", "property name", text))
        return;
    const TextureSheetBinding binding(texture);
    // The name is turned into a property id here, and the binding describes the texture under that
    // id.
    context.properties->SetTexture(FastPropertyName(text.c_str()), &binding);
}

// Joins the class prefix and the method name as adjacent string literals, so name must be a
// literal and not a variable. RT_BINDING("get_depth", RTGetDepth) registers
// "DazazEngine.RenderTexture::get_depth".
#define RT_BINDING(name, fn) CORE_BINDING("DazazEngine.RenderTexture::" name, fn)
// The two script forms of DiscardContents are separate entries with different functions. An entry
// added here needs the name the script side declares, including its INTERNAL_CALL_ or Internal_
// prefix where it has one.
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
    RT_BINDING("get_isPowerOfTwo", RTGetIsPowerOfTwo),
    RT_BINDING("set_isPowerOfTwo", RTSetIsPowerOfTwo),
    RT_BINDING("GetColorBuffer", RTGetColorBuffer),
    RT_BINDING("GetDepthBuffer", RTGetDepthBuffer),
    RT_BINDING("INTERNAL_CALL_GetNativeDepthBufferPtr", RTGetNativeDepthBufferPtr),
    RT_BINDING("SetGlobalShaderProperty", RTSetGlobalShaderProperty),
};
#undef RT_BINDING
const InternalCallGroup kRenderTextureGroup("DazazEngine.RenderTexture", kRenderTextureCalls);
} // namespace TextureBindingsDetail
