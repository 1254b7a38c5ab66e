/*
 * Turns engine pixel data into GL texture contents. An upload picks the format GL will take, looks
 * up the table rows of the source and upload formats, checks the data size against the source row,
 * and converts through the device's scratch buffer when the two formats differ. The full upload
 * also creates or replaces the storage and writes the outcome back into the texture record, which
 * later uploads read to decide whether that storage still fits. The partial upload changes neither
 * storage nor record.
 */
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace
{
// The range is tested first because the format indexes the caps array.
bool Supported(TextureFormat f)
{
    return f >= 0 && f < kTextureFormatCount && GetGraphicsCaps().supportsTextureFormat[f] != 0;
}

// Converts 'count' pixels of 'from' into 'to'; false for a pair it has no
// conversion for, so that no unfilled buffer reaches the GPU.
bool ConvertPixels(TextureFormat from, TextureFormat to, const UInt8* src, UInt8* dst, size_t count)
{
    const bool floatSource = from == 6 || from == 20;
    // The pair is checked before the loop, so a call with null pointers and count 0 only asks
    // whether a conversion exists; UploadTextureGLES does that before it touches GL.
    if (!((from == 5 && to == 4) || (from == 2 && to == 13) || (from == 8 && to == 3) || (from == 14 && to == 4) ||
          (from == 1 && to == 4) || (floatSource && (to == 4 || to == 20))))
        return false;
    for (size_t i = 0; i < count; ++i)
    {
        if (from == 5 && to == 4) // ARGB -> RGBA
        {
            const UInt8* p = src + i * 4;
            const UInt8 q[4] = {p[1], p[2], p[3], p[0]};
            std::memcpy(dst + i * 4, q, 4);
        }
        else if (from == 2 && to == 13) // ARGB4444 -> RGBA4444
        {
            // Copied through memcpy because the source bytes need not be aligned for a UInt16.
            UInt16 v;
            std::memcpy(&v, src + i * 2, 2);
            // Alpha moves from the top four bits to the bottom: 0xA123 gives 0x1230 from the shift
            // and mask, plus 0xA, so 0x123A.
            v = UInt16(((v << 4) & 0xFFF0u) | (v >> 12));
            std::memcpy(dst + i * 2, &v, 2);
        }
        else if (from == 8 && to == 3) // BGR -> RGB
        {
            const UInt8* p = src + i * 3;
            const UInt8 q[3] = {p[2], p[1], p[0]};
            std::memcpy(dst + i * 3, q, 3);
        }
        else if (from == 14 && to == 4) // BGRA -> RGBA
        {
            const UInt8* p = src + i * 4;
            const UInt8 q[4] = {p[2], p[1], p[0], p[3]};
            std::memcpy(dst + i * 4, q, 4);
        }
        else if (from == 1 && to == 4) // alpha only
        {
            const UInt8 q[4] = {255, 255, 255, src[i]};
            std::memcpy(dst + i * 4, q, 4);
        }
        else // float RGBA (format 6 stores a, r, g, b) -> float RGBA or 8 bits
        {
            float c[4];
            std::memcpy(c, src + i * 16, 16);
            // Moves the first value to the end: {a, r, g, b} becomes {r, g, b, a}.
            if (from == 6)
                std::rotate(c, c + 1, c + 4);
            // For 8 bits the value is clamped first, as converting a float outside the range of
            // UInt8 is undefined, then rounded to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.5
            // gives 255.
            if (to == 20)
                std::memcpy(dst + i * 16, c, 16);
            else
                for (int k = 0; k < 4; ++k)
                    dst[i * 4 + k] = UInt8(std::clamp(c[k], 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    }
    return true;
}

void LogMissingConversion(TextureFormat from, TextureFormat to)
{
    ErrorString(FormatString("Texture format %d cannot be converted to %d for upload", from, to).c_str());
}
} // namespace

int UploadFormatForGLES(TextureFormat f)
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    // A substitute is answered for an unsupported compressed format, but both uploads below refuse
    // such data rather than convert it.
    if (IsCompressedTextureFormat(f) && !Supported(f))
        return f == 24 && Supported(17) ? 17 : 4;
    // Only format 1 can miss this branch. It then becomes 4, and ConvertPixels writes white with
    // the source byte as alpha.
    if (caps.gles.textureSwizzleSupport == 2 || f != 1 || IsGLLevelES(caps.gles.level))
    {
        switch (f)
        {
        case 2:
            return 13;
        case 5:
            return 4;
        case 6:
            // Format 6 falls back in steps: 20 keeps the floats and only reorders them, 4 cuts
            // them to 8 bits.
            return Supported(6) ? 6 : Supported(20) ? 20 : 4;
        case 8:
            return 3;
        case 14:
            return Supported(14) ? 14 : 4;
        default:
            return f;
        }
    }
    return 4;
}

size_t TextureImageSizeGLES(const EnumTablesGLES& tables, int row, int width, int height)
{
    const GLFormatDesc& desc = tables.GetFormatDesc(row);
    // Sizes below 1 count as 1, so callers may pass a plain shift for small mips: 4 >> 3 is 0 and
    // is measured as one pixel.
    const size_t w = size_t(std::max(width, 1)), h = size_t(std::max(height, 1));
    if (!(desc.flags & kGLFormatCompressed))
        return w * h * desc.bytes;
    if (row >= 50 && row <= 57) // PVRTC: 2 or 4 bits a pixel, at least 2x2 blocks
    {
        const bool twoBits = row == 50 || row == 51 || row == 54 || row == 55;
        // The minimum sizes set a floor of 32 bytes: a 4x4 image counts as 16 * 8 / 4 at two bits
        // and as 8 * 8 / 2 at four.
        return twoBits ? std::max<size_t>(w, 16) * std::max<size_t>(h, 8) / 4
                       : std::max<size_t>(w, 8) * std::max<size_t>(h, 8) / 2;
    }
    size_t block = 4;
    if (row >= 72 && row <= 83)
    {
        static const size_t kAstcBlocks[6] = {4, 5, 6, 8, 10, 12};
        // Two neighbouring rows share a block size: rows 76 and 77 both give index 2, which is
        // 6x6.
        block = kAstcBlocks[(row - 72) / 2];
    }
    // Partly covered blocks count in full, and desc.bytes is per block here: 10x5 pixels in 4x4
    // blocks take 3 * 2 = 6 blocks.
    return ((w + block - 1) / block) * ((h + block - 1) / block) * desc.bytes;
}

// The checks and the scratch allocation come before the first GL change, so a refused upload
// returns 0 with record and texture as they were. A record without a GL name is not given one
// here; GetOrCreateTextureRecordGLES does that.
size_t UploadTextureGLES(GfxDeviceGLES& device, TextureRecordGLES& record, TextureFormat format, const UInt8* data,
                         size_t dataSize, size_t faceStride, int width, int height, int depthOrLayers, int mipCount,
                         TextureDimension dim, bool sRGB)
{
    GLWrapperGLES& gl = device.GetGL();
    const EnumTablesGLES& tables = gl.GetEnumTables();
    const GraphicsCaps& caps = GetGraphicsCaps();
    const bool srgb = sRGB && caps.supportsSRGB;
    const int sourceRow = tables.GetTextureFormatRow(format, false);
    if (width < 1 || height < 1 || depthOrLayers < 1 || mipCount < 1 || sourceRow == kGLFormatNone || !data)
    {
        ErrorString("Texture upload with an unsupported format or size");
        return 0;
    }
    const int upload = UploadFormatForGLES(format);
    if (IsCompressedTextureFormat(format) && !Supported(format))
    {
        // The software decoders belong to the texture layer, not to the device.
        ErrorString(
            FormatString("Texture format %d is not supported on this device and cannot be decompressed here", format)
                .c_str());
        return 0;
    }
    const int row = tables.GetTextureFormatRow(upload, srgb);
    if (row == kGLFormatNone)
    {
        ErrorString("Texture upload with an unsupported format or size");
        return 0;
    }
    if (upload != format && !ConvertPixels(format, upload, nullptr, nullptr, 0))
    {
        LogMissingConversion(format, upload);
        return 0;
    }

    const bool volume = dim == kTexDim3D;
    const bool array = dim == kTexDim2DArray || dim == kTexDimCubeArray;
    const int faces = dim == kTexDimCUBE ? 6 : array ? depthOrLayers : 1;
    // Every face with its mip chain must lie inside the data given.
    size_t chain = 0;
    // Measured in the source format, since it is compared with the caller's data. A 4x4 image of 4
    // bytes a pixel with three mips takes 64 + 16 + 4 = 84 bytes. Only a volume's depth shrinks
    // with the level; array layers are counted as faces.
    for (int level = 0; level < mipCount; ++level)
        chain += TextureImageSizeGLES(tables, sourceRow, width >> level, height >> level) *
                 (volume ? size_t(std::max(1, depthOrLayers >> level)) : 1);
    // A stride shorter than one chain, 0 included, is taken to mean tightly packed faces.
    if (faces > 1 && faceStride < chain)
        faceStride = chain;
    // The last face needs its chain only, not a whole stride: six faces of 84 bytes at a stride of
    // 100 need 5 * 100 + 84 = 584.
    if (dataSize < faceStride * size_t(faces - 1) + chain)
    {
        ErrorString("Texture upload data is smaller than its size and format need");
        return 0;
    }

    // Converted levels pass through the scratch buffer; its largest size is
    // taken before GL is touched, so that a failed allocation leaves the
    // texture as it was.
    const bool convert = upload != format;
    dynamic_array<UInt8>& scratch = device.GetScratchBuffer();
    if (convert && !scratch.resize_uninitialized(TextureImageSizeGLES(tables, row, width, height) *
                                                 size_t(volume ? depthOrLayers : 1)))
    {
        ErrorString("Texture upload could not allocate its conversion buffer");
        return 0;
    }

    // Immutable storage keeps its size and format: other ones need a new texture.
    if (record.name != 0 && record.internalFormat != 0 &&
        (record.width != width || record.height != height || record.format != UInt32(row) ||
         record.mipCount < mipCount || record.depth != (dim == kTexDimCUBE ? 6 : depthOrLayers)))
    {
        UInt32 old = record.name;
        gl.DeleteTexture(old);
        record.name = gl.GenTexture();
        // Zero marks the new name as having no storage, which makes 'fresh' true below and has the
        // storage allocated again.
        record.internalFormat = 0;
    }
    // The swizzle call that follows names only the target, so the texture has to be bound by then.
    device.BindTextureState(record.name, record.target, 0, 4);
    if (caps.gles.textureSwizzleSupport == 2 && (format == 1 || format == 8 || format == 9 || format == 14))
        gl.SetTextureSwizzle(record.target, int(tables.GetFormatDesc(row).swizzleRow));

    // Has to be read before internalFormat is overwritten below, or new storage would look like an
    // existing one.
    const bool fresh = record.internalFormat == 0;
    const int layers = volume || array ? depthOrLayers : 1;
    // Levels below the smallest block of the format are not allocated.
    int levels = fresh ? mipCount : std::min(mipCount, record.mipCount);
    if (fresh && (array || (tables.GetFormatDesc(row).flags & kGLFormatStorage)))
        levels = gl.AllocateTexture(record.name, record.target, row, mipCount, width, height, layers);
    record.format = UInt32(row);
    record.internalFormat = tables.GetFormatDesc(row).internalFormat;
    record.width = width;
    record.height = height;
    record.depth = dim == kTexDimCUBE ? 6 : depthOrLayers;
    record.mipCount = levels;

    size_t uploaded = 0;
    for (int face = 0; face < faces; ++face)
    {
        // Each face starts from its own stride, so padding between the chains is skipped.
        const UInt8* levelData = data + faceStride * size_t(face);
        for (int level = 0; level < mipCount; ++level)
        {
            const int w = std::max(1, width >> level), h = std::max(1, height >> level);
            const int d = volume ? std::max(1, depthOrLayers >> level) : 1;
            // The two sizes differ when converting: sourceSize steps through the caller's data,
            // uploadSize is what GL receives. For format 1 sent as 4, a 4x4 level reads 16 bytes
            // and uploads 64.
            const size_t sourceSize = TextureImageSizeGLES(tables, sourceRow, w, h) * size_t(d);
            const size_t uploadSize = TextureImageSizeGLES(tables, row, w, h) * size_t(d);
            const UInt8* pixels = levelData;
            if (convert)
            {
                // Never more than level 0 took above.
                scratch.resize_uninitialized(uploadSize);
                ConvertPixels(format, upload, levelData, scratch.data(), size_t(w) * h * d);
                pixels = scratch.data();
            }
            if (level < levels)
                gl.UploadTexture(record.name, record.target, face, row, level, w, h, d, int(uploadSize), pixels);
            uploaded += uploadSize;
            levelData += sourceSize;
        }
    }
    return uploaded;
}

// Negative positions and sizes are refused here, but the rectangle is not compared with the
// level's size; keeping it inside is up to the caller. Bad arguments return false without a
// message, while a failed buffer or a missing conversion is logged.
bool UploadTextureSubDataGLES(GfxDeviceGLES& device, TextureRecordGLES& record, TextureFormat format, const UInt8* data,
                              size_t dataSize, int level, int x, int y, int width, int height, bool sRGB)
{
    GLWrapperGLES& gl = device.GetGL();
    const EnumTablesGLES& tables = gl.GetEnumTables();
    const int sourceRow = tables.GetTextureFormatRow(format, false);
    const int upload = UploadFormatForGLES(format);
    const int row = tables.GetTextureFormatRow(upload, sRGB && GetGraphicsCaps().supportsSRGB);
    if (!data || width < 0 || height < 0 || x < 0 || y < 0 || level < 0 || sourceRow == kGLFormatNone ||
        row == kGLFormatNone || (IsCompressedTextureFormat(format) && !Supported(format)) ||
        dataSize < TextureImageSizeGLES(tables, sourceRow, width, height))
        return false;
    device.BindTextureState(record.name, record.target, 0, 4);
    const size_t uploadSize = TextureImageSizeGLES(tables, row, width, height);
    const UInt8* pixels = data;
    if (upload != format)
    {
        // The buffer belongs to the device and UploadTextureGLES uses it too, so the converted
        // pixels last only until the next conversion.
        dynamic_array<UInt8>& scratch = device.GetScratchBuffer();
        if (!scratch.resize_uninitialized(uploadSize))
        {
            ErrorString("Texture sub-upload could not allocate its conversion buffer");
            return false;
        }
        if (!ConvertPixels(format, upload, data, scratch.data(), size_t(width) * height))
        {
            LogMissingConversion(format, upload);
            return false;
        }
        pixels = scratch.data();
    }
    gl.UploadTextureSubData(record.name, record.target, row, level, x, y, 0, width, height, 1, int(uploadSize), pixels);
    return true;
}
