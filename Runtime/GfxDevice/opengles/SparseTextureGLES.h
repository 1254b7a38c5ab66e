#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDeviceGLES;

// What the back end keeps of a sparse texture, by texture id.
struct SparseTextureInfoGLES
{
    TextureID id;
    int width = 0, height = 0;
    int tileWidth = 1, tileHeight = 1;
    int sparseLevels = 0;
    TextureFormat format = 0;
};

// Creates the sparse storage; answers the tile size, 1 x 1 when the driver
// cannot (nothing is kept then).
void CreateSparseTextureGLES(GfxDeviceGLES& device, TextureID id, int width, int height, TextureFormat format,
                             int mipCount, bool sRGB, int& tileWidth, int& tileHeight);
void ForgetSparseTextureGLES(TextureID id);
// Commits (with data) or releases (null data) the pages of one tile and
// uploads the data; nothing for an id without sparse storage.
void UploadSparseTileGLES(GfxDeviceGLES& device, TextureID id, int tileX, int tileY, int level, const UInt8* data,
                          int dataSize);
// Forgets every entry (device shut-down).
void ClearSparseTexturesGLES();
