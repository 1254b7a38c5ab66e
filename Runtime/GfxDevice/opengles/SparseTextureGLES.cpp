/*
 * Keeps a table, by texture id, of the textures that got sparse storage, and commits, fills or
 * releases their tiles. Creation fills in the texture record first and enters the table only once
 * the driver has made the storage, so an entry means there are pages to work on. A tile upload
 * needs both: the entry for tile size and pixel format, the record for the GL name, target and mip
 * count.
 */
#include "Runtime/GfxDevice/opengles/SparseTextureGLES.h"

#include <algorithm>
#include <map>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/opengles/TextureRecordGLES.h"
#include "Runtime/GfxDevice/opengles/TextureUploadGLES.h"

namespace
{
// Used on the device thread only.
std::map<UInt32, SparseTextureInfoGLES>& SparseTextures()
{
    static std::map<UInt32, SparseTextureInfoGLES> map;
    return map;
}
} // namespace

void CreateSparseTextureGLES(GfxDeviceGLES& device, TextureID id, int width, int height, TextureFormat format,
                             int mipCount, bool sRGB, int& tileWidth, int& tileHeight)
{
    tileWidth = tileHeight = 1;
    // An earlier entry under this id goes first, so that the early returns below cannot leave its
    // tile size behind for uploads to use.
    ForgetSparseTextureGLES(id);
    GLWrapperGLES& gl = device.GetGL();
    const int row = gl.GetEnumTables().GetTextureFormatRow(format, sRGB && GetGraphicsCaps().supportsSRGB);
    // Without driver support there is nothing to ask the driver.
    if (!GetGraphicsCaps().supportsSparseTextures || !id.IsValid() || row == kGLFormatNone || width < 1 || height < 1 ||
        mipCount < 1)
        return;
    TextureRecordGLES* record = GetOrCreateTextureRecordGLES(gl, id, gl.GetEnumTables().GetTarget(kTexDim2D));
    record->format = UInt32(row);
    record->width = width;
    record->height = height;
    record->depth = 1;
    record->mipCount = mipCount;
    device.BindTextureState(record->name, record->target, 0, 4);
    const GLWrapperGLES::SparseTextureResult result =
        gl.CreateSparseTexture(record->target, row, mipCount, width, height);
    if (!result.ok)
        return;
    SparseTextureInfoGLES info;
    info.id = id;
    info.width = width;
    info.height = height;
    info.tileWidth = result.tileWidth;
    info.tileHeight = result.tileHeight;
    info.sparseLevels = result.sparseLevels;
    info.format = format;
    SparseTextures()[id.m_ID] = info;
    tileWidth = result.tileWidth;
    tileHeight = result.tileHeight;
}

void ForgetSparseTextureGLES(TextureID id)
{
    SparseTextures().erase(id.m_ID);
}

void UploadSparseTileGLES(GfxDeviceGLES& device, TextureID id, int tileX, int tileY, int level, const UInt8* data,
                          int dataSize)
{
    auto found = SparseTextures().find(id.m_ID);
    TextureRecordGLES* record = FindTextureRecordGLES(id);
    if (found == SparseTextures().end() || !record || level < 0 || tileX < 0 || tileY < 0)
        return;
    const SparseTextureInfoGLES& info = found->second;
    // Only the texture's own levels and the tiles inside them: a level past
    // the last would shift the size by more than its bits.
    if (level >= record->mipCount || level >= 31)
        return;
    const int levelWidth = std::max(1, info.width >> level);
    const int levelHeight = std::max(1, info.height >> level);
    // The products are taken in 64 bits because a large tile index times the tile size can
    // overflow an int. With a 1024 wide texture, level 2 is 256 wide: for 128 wide tiles, tileX 1
    // starts at 128 and passes, tileX 2 starts at 256 and is refused.
    if (SInt64(tileX) * info.tileWidth >= levelWidth || SInt64(tileY) * info.tileHeight >= levelHeight)
        return;
    GLWrapperGLES& gl = device.GetGL();
    device.BindTextureState(record->name, record->target, 0, 4);
    // Levels from sparseLevels on skip the commit and only take data.
    if (level < info.sparseLevels)
        gl.CommitSparsePages(record->target, level, tileX * info.tileWidth, tileY * info.tileHeight, 0, info.tileWidth,
                             info.tileHeight, 1, data != nullptr);
    if (data)
    {
        const int w = std::min(info.tileWidth, levelWidth);
        const int h = std::min(info.tileHeight, levelHeight);
        // A negative size would turn into a huge size_t and pass the length check in the upload;
        // as 0 it is refused as too short.
        UploadTextureSubDataGLES(device, *record, info.format, data, size_t(std::max(dataSize, 0)), level,
                                 tileX * info.tileWidth, tileY * info.tileHeight, w, h, false);
    }
}

void ClearSparseTexturesGLES()
{
    SparseTextures().clear();
}
