/*
 * Declares a texture that is filled tile by tile: construct it with a size, format and mip count,
 * then update or unload single tiles by tile position and mip level. It adds no fields to Texture.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Texture.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Array.h"

namespace DazazEngine
{
// A texture whose tiles are loaded and unloaded one at a time.
struct SparseTexture : Texture
{
    // Makes no create call, unlike the two constructors below.
    SparseTexture() = default;
    SparseTexture(int32_t width, int32_t height, int32_t format, int32_t mipCount)
        : SparseTexture(width, height, format, mipCount, false)
    {
    }
    SparseTexture(int32_t width, int32_t height, int32_t format, int32_t mipCount, bool linear);

    int32_t get_tileWidth();
    int32_t get_tileHeight();
    bool get_isCreated();
    void UpdateTile(int32_t tileX, int32_t tileY, int32_t miplevel, System::ArrayOf<Color32>* data);
    void UpdateTileRaw(int32_t tileX, int32_t tileY, int32_t miplevel, System::ArrayOf<uint8_t>* data);
    void UnloadTile(int32_t tileX, int32_t tileY, int32_t miplevel);

    static void DefineClass(ro2ded::ClassBuilder<SparseTexture>& c);
};
} // namespace DazazEngine
