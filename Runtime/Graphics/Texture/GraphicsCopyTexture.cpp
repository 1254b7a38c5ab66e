/*
 * Copies whole textures, single elements or rectangles between textures, on the graphics device
 * and, where both sides keep readable pixels, in CPU memory too. Each entry point validates first,
 * mirrors the copy on the CPU, and issues the device copy last, so a rejected call never reaches
 * the device. The helpers in the file's namespace find the CPU bytes of an element, a mip level or
 * a whole texture. A missing CPU copy on either side is not an error: the device copy still runs
 * and the call returns true.
 */
#include "Runtime/Graphics/Texture/GraphicsCopyTexture.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/Texture2DArray.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace GraphicsCopyTexture_cpp
{
// The readable CPU pixels of one element: where they start, how many bytes
// follow in the texture's buffer, and their format (-1 and no data when the
// texture keeps none).
struct ElementData
{
    // Points into the texture's own buffer and owns nothing, so it is good only while that buffer
    // stays in place. The available count runs to the end of the whole buffer, not to the end of
    // this element.
    UInt8* data = nullptr;
    UInt64 available = 0;
    TextureFormat format = -1;
};

// Tries the readable texture classes in turn and returns an empty result for any other type, which
// makes the callers copy on the device only. The element index must already be validated, since it
// is multiplied into a byte offset here.
ElementData GetTextureElementData(Texture& texture, int element)
{
    ElementData result;
    UInt8* base = nullptr;
    UInt64 size = 0;
    UInt64 offset = 0;
    if (Texture2D* texture2D = dynamic_cast<Texture2D*>(&texture))
    {
        // Unsharing comes before the pointer is taken: the result may be written through, and the
        // pixels must then belong to this texture alone. Taking the pointer first could leave it
        // aimed at the shared block.
        texture2D->UnshareTextureData();
        const SharedTextureData* shared = texture2D->GetTextureData();
        if (shared == nullptr)
            return result;
        base = shared->GetData();
        size = shared->GetDataSize();
        // Images lie one after another, and a cube map's faces are images 0-5. With 340 bytes per
        // image (8 x 8 at 4 bytes per pixel with all mips), face 3 starts at byte 1020. A negative
        // image size is raised to 0, as it would become a huge unsigned value.
        offset = UInt64(element) * UInt64(std::max<SInt64>(shared->GetImageSize(), 0));
        result.format = texture2D->GetStoredFormat();
    }
    else if (Texture2DArray* array = dynamic_cast<Texture2DArray*>(&texture))
    {
        base = array->GetWritableData();
        size = array->GetDataSize();
        offset = UInt64(element) * array->GetSliceSize();
        result.format = array->GetFormat();
    }
    else if (Texture3D* volume = dynamic_cast<Texture3D*>(&texture))
    {
        // The offset stays 0 for a volume whatever the element is, because its data is ordered by
        // mip level first; MipLevelSpan finds the level from the start of the buffer.
        base = volume->GetWritableData();
        size = volume->GetDataSize();
        result.format = volume->GetFormat();
    }
    else
        return result;
    // An offset equal to the size passes and leaves zero bytes available; the callers' range
    // checks then turn away any level that has bytes. The fresh ElementData also resets the format
    // set above.
    if (base == nullptr || offset > size)
        return ElementData();
    result.data = base + offset;
    result.available = size - offset;
    return result;
}

// Byte offset and size of one mip level inside an element's data; a volume's
// level holds all of its depth slices.
void MipLevelSpan(const Texture& texture, TextureFormat format, int mip, UInt64& offset, UInt64& size)
{
    // Uses the data dimensions, not the GPU ones, because the offsets must follow the layout of
    // the CPU buffer.
    const int width = texture.GetDataWidth(), height = texture.GetDataHeight();
    if (const Texture3D* volume = dynamic_cast<const Texture3D*>(&texture))
    {
        // The size of the first mip levels together is where the next one begins, and the
        // difference between two such totals is one level with all its slices.
        offset = ComputeTexture3DSize(mip, width, height, volume->GetDepth(), format);
        size = ComputeTexture3DSize(mip + 1, width, height, volume->GetDepth(), format) - offset;
        return;
    }
    // The chain size for mip levels is the sum of all larger levels. For 8 x 8 at 4 bytes per
    // pixel, mip 2 starts at 256 + 64 = 320 and takes 16 bytes.
    offset = GetMipChainByteSize(width, height, format, mip);
    size = GetMipLevelByteSize(width, height, format, mip);
}

// The readable class a whole-texture copy mirrors on the CPU: 1 for 2D
// textures (cube maps included), 2 for 2D arrays, 3 for volumes, 0 for none.
int ReadableClass(const Texture& texture)
{
    if (dynamic_cast<const Texture2D*>(&texture) != nullptr)
        return 1;
    if (dynamic_cast<const Texture2DArray*>(&texture) != nullptr)
        return 2;
    if (dynamic_cast<const Texture3D*>(&texture) != nullptr)
        return 3;
    return 0;
}

// The bytes a whole-texture copy mirrors: every image of a 2D texture (all
// six faces of a cube map), the whole data of an array or volume.
bool WholeData(Texture& texture, int kind, UInt8*& data, UInt64& size)
{
    data = nullptr;
    size = 0;
    if (kind == 1)
    {
        Texture2D& texture2D = static_cast<Texture2D&>(texture);
        // As in GetTextureElementData, the data is unshared before its address is taken, because
        // the destination's block is about to be overwritten.
        texture2D.UnshareTextureData();
        const SharedTextureData* shared = texture2D.GetTextureData();
        if (shared == nullptr || shared->GetData() == nullptr)
            return false;
        data = shared->GetData();
        const UInt64 images =
            UInt64(std::max<SInt64>(shared->GetImageSize(), 0)) * UInt64(std::max(shared->GetImageCount(), 0));
        // Capped at the buffer's real size, so the image count can't lead the copy past the end.
        size = std::min<UInt64>(images, shared->GetDataSize());
        return true;
    }
    // Kinds 2 and 3 share this base class, so one path serves arrays and volumes.
    LayeredTexture& layered = static_cast<LayeredTexture&>(texture);
    data = layered.GetWritableData();
    size = layered.GetDataSize();
    return data != nullptr;
}

int MipSize(int size, int mip)
{
    // Levels halve, rounding down, and never drop below one pixel: a side of 5 gives 5, 2, 1, and
    // then 1 for any further level.
    return std::max(1, size >> mip);
}

void LogError(const core::string& message, int context)
{
    ErrorString(message.c_str(), context);
}
} // namespace GraphicsCopyTexture_cpp

namespace Graphics
{
bool ValidateCopyTextureTargets(const Texture* source, const Texture* destination)
{
    if (source == nullptr)
    {
        ErrorString("Graphics.CopyTexture called with null source texture");
        return false;
    }
    if (destination == nullptr)
    {
        ErrorString("Graphics.CopyTexture called with null destination texture");
        return false;
    }
    return true;
}

// Checks for null first, as everything after it reads from both textures. Mip and element ranges
// are tested against each texture's own counts, and an error is logged against the texture whose
// argument is wrong.
bool ValidateCopyTextureElements(const Texture* source, int sourceElement, int sourceMip, const Texture* destination,
                                 int destinationElement, int destinationMip)
{
    using GraphicsCopyTexture_cpp::LogError;
    if (!ValidateCopyTextureTargets(source, destination))
        return false;
    const int sourceMips = source->GetMipCount();
    const int destinationMips = destination->GetMipCount();
    if (sourceMip < 0 || sourceMip >= sourceMips)
    {
        LogError(FormatString("Graphics.CopyTexture called with invalid source mip level (got %i, have %i mips)",
                              sourceMip, sourceMips),
                 source->GetInstanceID());
        return false;
    }
    if (destinationMip < 0 || destinationMip >= destinationMips)
    {
        LogError(FormatString("Graphics.CopyTexture called with invalid destination mip level (got %i, have %i mips)",
                              destinationMip, destinationMips),
                 destination->GetInstanceID());
        return false;
    }
    const int sourceElements = source->GetLayerCount();
    const int destinationElements = destination->GetLayerCount();
    if (sourceElement < 0 || sourceElement >= sourceElements)
    {
        LogError(FormatString("Graphics.CopyTexture called with invalid source element index (got %i, have %i "
                              "elements/layers)",
                              sourceElement, sourceElements),
                 source->GetInstanceID());
        return false;
    }
    if (destinationElement < 0 || destinationElement >= destinationElements)
    {
        LogError(FormatString("Graphics.CopyTexture called with invalid destination element index (got %i, have %i "
                              "elements/layers)",
                              destinationElement, destinationElements),
                 destination->GetInstanceID());
        return false;
    }
    // Compares device texture IDs rather than object pointers, since it is the device texture that
    // would be copied onto itself. Copying within one texture is allowed as long as the element or
    // the mip differs, for example face 0 to face 1 of the same cube map.
    if (sourceMip == destinationMip && sourceElement == destinationElement &&
        source->GetTextureID() == destination->GetTextureID())
    {
        LogError(FormatString("Graphics.CopyTexture called with identical source and destination element (srcElement "
                              "%i, srcMip %i, dstElement %i, dstMip %i).",
                              sourceElement, sourceMip, destinationElement, destinationMip),
                 source->GetInstanceID());
        return false;
    }
    return true;
}

// Requires matching type, GPU size, layer count and mip count, as the copy has no offsets or
// ranges to reconcile differences. Formats are not compared directly; when both sides have CPU
// pixels, a difference in byte size stands in for that test.
bool CopyTextureFull(Texture* source, Texture* destination)
{
    using namespace GraphicsCopyTexture_cpp;
    if (!ValidateCopyTextureTargets(source, destination))
        return false;
    const int context = source->GetInstanceID();
    if (source->GetDimension() != destination->GetDimension())
    {
        LogError(FormatString("Graphics.CopyTexture called with mismatching texture types (src=%i dst=%i)",
                              source->GetDimension(), destination->GetDimension()),
                 context);
        return false;
    }
    if (source->GetGpuWidth() != destination->GetGpuWidth() || source->GetGpuHeight() != destination->GetGpuHeight() ||
        source->GetLayerCount() != destination->GetLayerCount())
    {
        LogError(FormatString("Graphics.CopyTexture called with mismatching texture sizes (src %ix%ix%i dst %ix%ix%i)",
                              source->GetGpuWidth(), source->GetGpuHeight(), source->GetLayerCount(),
                              destination->GetGpuWidth(), destination->GetGpuHeight(), destination->GetLayerCount()),
                 context);
        return false;
    }
    if (source->GetMipCount() != destination->GetMipCount())
    {
        LogError(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)",
                              source->GetMipCount(), destination->GetMipCount()),
                 context);
        return false;
    }
    // Unlike the element copies, a whole-texture copy has no valid case with the same texture on
    // both sides.
    if (source->GetTextureID() == destination->GetTextureID())
    {
        LogError("Graphics.CopyTexture(Texture, Texture) called with identical source and destination texture.",
                 context);
        return false;
    }
    const int kind = ReadableClass(*source);
    // The CPU mirror needs both sides to be of the same readable class, so that their data is laid
    // out alike. Otherwise only the device copy below takes place.
    if (kind != 0 && kind == ReadableClass(*destination))
    {
        UInt8* from = nullptr;
        UInt8* to = nullptr;
        UInt64 fromSize = 0, toSize = 0;
        if (WholeData(*source, kind, from, fromSize) && WholeData(*destination, kind, to, toSize))
        {
            // Fails before either copy has begun, so the destination is unchanged. Two 8 x 8
            // single-level textures at 4 and 2 bytes per pixel give 256 against 128 bytes and end
            // here.
            if (fromSize != toSize)
            {
                LogError(FormatString("Graphics.CopyTexture called with mismatching texture data sizes, perhaps "
                                      "formats are incompatible? (srcsize=%i dstsize=%i)",
                                      int(fromSize), int(toSize)),
                         context);
                return false;
            }
            std::memmove(to, from, size_t(fromSize));
        }
    }
    GetGfxDevice().CopyTexture(source->GetTextureID(), destination->GetTextureID());
    return true;
}

// Copies level by level through CopyTextureSlice, which repeats the validation and compares sizes
// for each mip.
bool CopyTextureSliceAllMips(Texture* source, int sourceElement, Texture* destination, int destinationElement)
{
    using namespace GraphicsCopyTexture_cpp;
    // Checked with mip 0 on both sides, mainly to reject null textures and bad elements before the
    // mip counts are read.
    if (!ValidateCopyTextureElements(source, sourceElement, 0, destination, destinationElement, 0))
        return false;
    const int mips = source->GetMipCount();
    // Each level goes to the level of the same number, so both chains must have the same length.
    if (mips != destination->GetMipCount())
    {
        LogError(FormatString("Graphics.CopyTexture called with mismatching mip counts (src %i dst %i)", mips,
                              destination->GetMipCount()),
                 source->GetInstanceID());
        return false;
    }
    // Stops at the first level that fails; levels copied before it stay copied.
    for (int mip = 0; mip < mips; ++mip)
        if (!CopyTextureSlice(source, sourceElement, mip, destination, destinationElement, mip))
            return false;
    return true;
}

bool CopyTextureSlice(Texture* source, int sourceElement, int sourceMip, Texture* destination, int destinationElement,
                      int destinationMip)
{
    using namespace GraphicsCopyTexture_cpp;
    if (!ValidateCopyTextureElements(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    const int context = source->GetInstanceID();
    // Sizes are compared at the chosen levels, not at the top, so levels of different number may
    // match: mip 2 of a 64-pixel texture fits mip 0 of a 16-pixel one.
    const int sourceWidth = MipSize(source->GetGpuWidth(), sourceMip);
    const int sourceHeight = MipSize(source->GetGpuHeight(), sourceMip);
    const int destinationWidth = MipSize(destination->GetGpuWidth(), destinationMip);
    const int destinationHeight = MipSize(destination->GetGpuHeight(), destinationMip);
    if (sourceWidth != destinationWidth || sourceHeight != destinationHeight)
    {
        LogError(FormatString("Graphics.CopyTexture called with mismatching sizes (src %ix%i dst %ix%i)", sourceWidth,
                              sourceHeight, destinationWidth, destinationHeight),
                 context);
        return false;
    }
    const ElementData from = GetTextureElementData(*source, sourceElement);
    const ElementData to = GetTextureElementData(*destination, destinationElement);
    // The CPU copy needs pixels on both sides. If only the source has them, the destination
    // changes on the device alone.
    if (from.data != nullptr && to.data != nullptr)
    {
        UInt64 fromOffset = 0, toOffset = 0, fromSize = 0, toSize = 0;
        MipLevelSpan(*source, from.format, sourceMip, fromOffset, fromSize);
        MipLevelSpan(*destination, to.format, destinationMip, toOffset, toSize);
        // Equal pixel dimensions don't imply equal bytes, so this catches formats of different
        // pixel size before memmove. Formats that differ but take the same number of bytes pass,
        // and their bytes are copied unconverted.
        if (fromSize != toSize)
        {
            LogError(FormatString("Graphics.CopyTexture called with mismatching mip data sizes, perhaps formats are "
                                  "incompatible? (srcsize=%i dstsize=%i)",
                                  int(fromSize), int(toSize)),
                     context);
            return false;
        }
        // Levels past the pixels the texture keeps are left alone.
        if (fromOffset <= from.available && fromSize <= from.available - fromOffset && toOffset <= to.available &&
            toSize <= to.available - toOffset)
            std::memmove(to.data + toOffset, from.data + fromOffset, size_t(fromSize));
    }
    // Runs even when the CPU part was skipped. Each mip count goes along with its element and mip
    // index.
    GetGfxDevice().CopyTextureElement(source->GetTextureID(), sourceElement, sourceMip, source->GetMipCount(),
                                      destination->GetTextureID(), destinationElement, destinationMip,
                                      destination->GetMipCount());
    return true;
}

// One width and height serve both sides, so the rectangle is never scaled. All coordinates are in
// pixels of the chosen mip level, not of the top level.
bool CopyTextureRegion(Texture* source, int sourceElement, int sourceMip, int sourceX, int sourceY, int sourceWidth,
                       int sourceHeight, Texture* destination, int destinationElement, int destinationMip,
                       int destinationX, int destinationY)
{
    using namespace GraphicsCopyTexture_cpp;
    if (!ValidateCopyTextureElements(source, sourceElement, sourceMip, destination, destinationElement, destinationMip))
        return false;
    const int context = source->GetInstanceID();
    // Rejecting negatives first lets the fit tests below check only the far edges. A width or
    // height of zero is allowed through.
    if (sourceX < 0 || sourceY < 0 || sourceWidth < 0 || sourceHeight < 0 || destinationX < 0 || destinationY < 0)
    {
        LogError(FormatString("Graphics.CopyTexture called with negative region coordinate or size (srcX %i, srcY %i, "
                              "srcWidth %i, srcHeight %i, dstX %i, dstY %i)",
                              sourceX, sourceY, sourceWidth, sourceHeight, destinationX, destinationY),
                 context);
        return false;
    }
    // Sums of script-given values are taken in 64 bits: they must not wrap.
    if (SInt64(sourceX) + sourceWidth > MipSize(source->GetGpuWidth(), sourceMip) ||
        SInt64(sourceY) + sourceHeight > MipSize(source->GetGpuHeight(), sourceMip))
    {
        LogError(FormatString("Graphics.CopyTexture called with region not fitting in source element (srcX %i, srcY "
                              "%i, srcWidth %i, srcHeight %i, srcMip %i)",
                              sourceX, sourceY, sourceWidth, sourceHeight, sourceMip),
                 context);
        return false;
    }
    // The destination is tested against its own level size. At mip 1 of a 128-pixel texture the
    // level is 64 wide, so x 48 with width 16 just fits and width 17 is refused.
    if (SInt64(destinationX) + sourceWidth > MipSize(destination->GetGpuWidth(), destinationMip) ||
        SInt64(destinationY) + sourceHeight > MipSize(destination->GetGpuHeight(), destinationMip))
    {
        LogError(FormatString("Graphics.CopyTexture called with region not fitting in destination element (dstX %i, "
                              "dstY %i, srcWidth %i, srcHeight %i, dstMip %i)",
                              destinationX, destinationY, sourceWidth, sourceHeight, destinationMip),
                 destination->GetInstanceID());
        return false;
    }
    const ElementData from = GetTextureElementData(*source, sourceElement);
    const ElementData to = GetTextureElementData(*destination, destinationElement);
    if (from.data != nullptr && to.data != nullptr)
    {
        // One compressed side is enough to skip the CPU copy, because compressed pixels can't be
        // addressed singly by row and column. This only warns, once for each compressed side; the
        // device copy still goes ahead and the call still succeeds.
        const bool compressed = IsCompressedTextureFormat(from.format) || IsCompressedTextureFormat(to.format);
        if (IsCompressedTextureFormat(from.format))
            WarningString(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for "
                                       "compressed formats (source texture format %i)",
                                       from.format)
                              .c_str(),
                          context);
        if (IsCompressedTextureFormat(to.format))
            WarningString(FormatString("Graphics.CopyTexture with a region will not copy readable texture data for "
                                       "compressed formats (destination texture format %i)",
                                       to.format)
                              .c_str(),
                          destination->GetInstanceID());
        if (!compressed)
        {
            // One mip level of each side as an image, checked to lie within
            // the pixels the texture keeps.
            auto levelImage = [](const Texture& texture, const ElementData& element, int mip, ImageReference& image)
            {
                // Built from the data size, since the rows in the CPU buffer follow it, whereas
                // the fit tests above used the GPU size.
                const int width = MipSize(texture.GetDataWidth(), mip);
                const int height = MipSize(texture.GetDataHeight(), mip);
                UInt64 offset = 0;
                [[maybe_unused]] UInt64 levelSize = 0;
                MipLevelSpan(texture, element.format, mip, offset, levelSize);
                // Rows are tightly packed: 16 pixels of 4 bytes make 64 bytes. A negative pixel
                // size is raised to 0 before the unsigned multiplication.
                const UInt64 rowBytes = UInt64(width) * UInt64(std::max(GetBytesFromTextureFormat(element.format), 0));
                // Testing the offset first keeps the subtraction from wrapping below zero. A
                // failure is silent and drops only the CPU part of the copy.
                if (offset > element.available || rowBytes * UInt64(height) > element.available - offset)
                    return false;
                // The image is a view of the element's bytes, so blitting into it changes the
                // destination texture's own pixels.
                image = ImageReference(element.format, width, height, int(rowBytes), element.data + offset);
                return true;
            };
            ImageReference fromImage, toImage;
            // Both levels must lie within their buffers before anything is written; one that
            // doesn't leaves the destination's CPU pixels untouched.
            if (levelImage(*source, from, sourceMip, fromImage) &&
                levelImage(*destination, to, destinationMip, toImage))
            {
                // Both views are cut to a rectangle of the same size, each at its own corner. Each
                // view carries its own format, so no equality of byte sizes is demanded here as it
                // is in CopyTextureSlice.
                ImageReference clippedTo = toImage.ClipImage(destinationX, destinationY, sourceWidth, sourceHeight);
                clippedTo.BlitImage(fromImage.ClipImage(sourceX, sourceY, sourceWidth, sourceHeight), 0);
            }
        }
    }
    // Reached whether or not the CPU pixels were copied, so true means that the device copy was
    // issued, not that the readable pixels match it.
    GetGfxDevice().CopyTextureRegion(source->GetTextureID(), sourceElement, sourceMip, source->GetMipCount(), sourceX,
                                     sourceY, sourceWidth, sourceHeight, destination->GetTextureID(),
                                     destinationElement, destinationMip, destination->GetMipCount(), destinationX,
                                     destinationY);
    return true;
}
} // namespace Graphics
