#pragma once

#include "Runtime/Graphics/Texture/Texture.h"

struct ColorRGBA32;

// A texture whose device storage is split into tiles that scripts load and
// unload one at a time. The object keeps the description and tile size and
// checks uploads; the device owns the storage.
class SparseTexture : public Texture
{
    REGISTER_CLASS(SparseTexture, Texture);
    DECLARE_OBJECT_SERIALIZE()

public:
    SparseTexture(MemoryLabel label, ObjectCreationMode mode) : Texture(label, mode) {}
    ~SparseTexture() override;

    void CleanupBeforeDestroy() override;
    int GetDataWidth() const override { return m_Width; }
    int GetDataHeight() const override { return m_Height; }
    int GetDimension() const override { return kTexDim2D; }
    // The tiles live only on the device and nothing uploads them again: a
    // reload that may not force (a new texture limit) leaves them.
    void UnloadFromGpu(bool force) override
    {
        if (force)
            DestroyDeviceTexture();
    }
    void UploadToGpu() override {}
    bool ExtractImage(ImageReference&, int, bool, int) const override { return false; }

    // mipCount -1 = the full chain.
    bool Create(int width, int height, TextureFormat format, int mipCount, bool linear);
    bool ValidateTileUpload(int tileX, int tileY, int mip) const;
    // No colours unloads the tile.
    void UpdateTile(int tileX, int tileY, int mip, const ColorRGBA32* colors, int colorCount);
    void UpdateTileRaw(int tileX, int tileY, int mip, const UInt8* data, int byteCount);
    void DestroyDeviceTexture();

    int GetTileWidth() const { return m_TileWidth; }
    int GetTileHeight() const { return m_TileHeight; }
    bool IsCreated() const { return m_Created; }
    TextureFormat GetFormat() const { return m_Format; }

private:
    // Pixel size of a tile at a mip level.
    void TileSize(int mip, int& width, int& height) const;

    int m_Width = 0;
    int m_Height = 0;
    int m_TileWidth = 1;
    int m_TileHeight = 1;
    TextureFormat m_Format = 5;
    bool m_Created = false;
};
