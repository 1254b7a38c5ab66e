/*
 * Gives texture tests a fake graphics device that records the calls it gets, a fixture that
 * installs it with fixed capabilities, and a helper that runs streamed uploads from a temporary
 * folder. The fixture makes the device current before the object world starts and withdraws it
 * after the world has stopped, so calls made while objects are created or deleted still reach the
 * recorder. A test drives texture code and then compares the recorded vectors, using Clear to drop
 * what its setup caused. Pixel bytes are copied into the records, so they stay valid after the
 * caller frees its buffer. Shared texture data is different: while holding is on, raw pointers are
 * kept until ReleaseHeld passes them on.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileSystem.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"

// A device that keeps the texture calls the texture classes make.
class TextureRecordingDevice : public FakeGfxDevice
{
public:
    // One shape serves all three upload calls: depth is 1 for a 2D upload, the volume depth for a
    // 3D one and the slice count for an array.
    struct Upload
    {
        UInt32 id;
        int dim, width, height, depth, format, mipCount, dataSize;
        UInt32 flags;
        std::vector<UInt8> bytes;
    };
    struct Params
    {
        UInt32 id;
        int dim, filter, wrap, aniso;
        bool mips;
    };

    void UploadTexture2D(TextureID id, TextureDimension dim, const UInt8* data, int dataSize, int width, int height,
                         TextureFormat format, int mipCount, UInt32 flags, int, int) override
    {
        // Copies dataSize bytes at once, so the caller must pass that many readable bytes; a null
        // pointer works only with a size of 0.
        uploads.push_back({id.m_ID, dim, width, height, 1, format, mipCount, dataSize, flags,
                           std::vector<UInt8>(data, data + dataSize)});
    }
    void UploadTexture3D(TextureID id, const UInt8* data, int dataSize, int width, int height, int depth,
                         TextureFormat format, int mipCount, UInt32 flags) override
    {
        // This call has no dimension argument, so 3 is filled in by hand to fit the shared record.
        uploads.push_back({id.m_ID, 3, width, height, depth, format, mipCount, dataSize, flags,
                           std::vector<UInt8>(data, data + dataSize)});
    }
    void UploadTexture2DArray(TextureID id, const UInt8* data, UInt64 sliceSize, int width, int height, int slices,
                              TextureFormat format, int mipCount, UInt32 flags, int) override
    {
        // The caller gives the size of one slice, but the record holds them all: 3 slices of 64
        // bytes are stored as 192 bytes.
        const size_t size = size_t(sliceSize) * size_t(slices);
        uploads.push_back({id.m_ID, 5, width, height, slices, format, mipCount, int(size), flags,
                           std::vector<UInt8>(data, data + size)});
    }
    void SetTextureParams(TextureID id, TextureDimension dim, TextureFilterMode filter, TextureWrapMode wrap, int aniso,
                          float, bool mips, int, int) override
    {
        // The unnamed arguments are dropped, so tests cannot check them through this record.
        params.push_back({id.m_ID, dim, filter, wrap, aniso, mips});
    }
    // Texture bindings as {unit, id, sampler settings applied before it}.
    struct Binding
    {
        int unit;
        UInt32 id;
        // Length of params at the moment of binding, which gives the order of two calls kept in
        // separate vectors: 0 means no sampler settings had been recorded since the last Clear.
        size_t paramsBefore;
        bool operator==(const Binding& other) const
        {
            return unit == other.unit && id == other.id && paramsBefore == other.paramsBefore;
        }
    };
    void SetTextures(int, int count, const GfxTextureParam* textures) override
    {
        // Adds one record per texture; those from a single call share the same paramsBefore,
        // because no settings can arrive in between.
        for (int i = 0; i < count; ++i)
            bindings.push_back({textures[i].textureUnit, textures[i].textureID.m_ID, params.size()});
    }
    // Read-backs write 0x11 into the rectangle they were given.
    bool ReadbackImage(ImageReference& image, int x, int y, int width, int height, int destX, int destY) override
    {
        readbacks.push_back({x, y, width, height, destX, destY});
        // Assumes four bytes per pixel and steps by rowBytes, so padding and pixels outside the
        // rectangle keep their values. With destX 2, destY 1 and rowBytes 64, the first write
        // starts at byte 64 + 8 = 72.
        for (int row = 0; row < height; ++row)
            std::memset(image.data + size_t(destY + row) * image.rowBytes + size_t(destX) * 4, 0x11, size_t(width) * 4);
        return true;
    }
    // Copies as {kind (0 whole, 1 element, 2 region), then the arguments}.
    void CopyTexture(TextureID source, TextureID destination) override
    {
        copies.push_back({0, int(source.m_ID), int(destination.m_ID)});
    }
    void CopyTextureElement(TextureID source, int sourceElement, int sourceMip, int sourceMipCount,
                            TextureID destination, int destinationElement, int destinationMip,
                            int destinationMipCount) override
    {
        copies.push_back({1, int(source.m_ID), sourceElement, sourceMip, sourceMipCount, int(destination.m_ID),
                          destinationElement, destinationMip, destinationMipCount});
    }
    void CopyTextureRegion(TextureID source, int sourceElement, int sourceMip, int sourceMipCount, int sourceX,
                           int sourceY, int width, int height, TextureID destination, int destinationElement,
                           int destinationMip, int destinationMipCount, int destinationX, int destinationY) override
    {
        copies.push_back({2, int(source.m_ID), sourceElement, sourceMip, sourceMipCount, sourceX, sourceY, width,
                          height, int(destination.m_ID), destinationElement, destinationMip, destinationMipCount,
                          destinationX, destinationY});
    }
    // Stores the name as a std::string, so the caller's buffer may go away afterwards; name must
    // not be null.
    void SetTextureName(TextureID id, const char* name) override { names.push_back({id.m_ID, name}); }
    void DeleteTexture(TextureID id) override { deleted.push_back(id.m_ID); }
    void RegisterNativeTexture(TextureID id, std::intptr_t native, TextureDimension dim) override
    {
        nativeTextures.push_back({int(id.m_ID), native, int(dim)});
    }
    // Releases at once unless told to hold the data, as a render thread that
    // has not run yet would.
    void ReleaseSharedTextureData(SharedTextureData* data) override
    {
        // Counts requests, not completed releases, so held data is included and ReleaseHeld does
        // not raise it again.
        ++released;
        if (holdReleased)
            held.push_back(data);
        else
            FakeGfxDevice::ReleaseSharedTextureData(data);
    }
    // Calls the base class directly: going through the override with holdReleased still set would
    // append to held while this loop walks it, and nothing would be released.
    void ReleaseHeld()
    {
        for (SharedTextureData* data : held)
            FakeGfxDevice::ReleaseSharedTextureData(data);
        held.clear();
    }
    SparseTextureInfo CreateSparseTexture(TextureID id, int width, int height, TextureFormat format, int mipCount,
                                          int colorSpace) override
    {
        sparseCreates.push_back({int(id.m_ID), width, height, format, mipCount, colorSpace});
        // Hands back whatever the test stored in sparseTile beforehand, whatever size or format is
        // asked for.
        return sparseTile;
    }
    // Tile, mip, whether data came, byte count, row pitch; the bytes apart.
    void UploadSparseTextureTile(TextureID, int tileX, int tileY, int mip, const UInt8* data, int dataSize,
                                 int rowPitch) override
    {
        tileUploads.push_back({tileX, tileY, mip, data != nullptr, dataSize, rowPitch});
        // Keeps the bytes of the latest tile only, while tileUploads keeps a row for each call.
        // Null data leaves the vector empty, and the check avoids adding dataSize to a null
        // pointer.
        tileBytes.assign(data, data == nullptr ? data : data + dataSize);
    }

    using FakeGfxDevice::Clear;
    // Held pointers stay, since dropping them would lose data that still awaits release. The hold
    // flag, sparseTile and the native registrations stay too, so nativeTextures covers the whole
    // test. The using line above keeps base overloads with other parameters callable, which this
    // declaration would hide.
    void Clear()
    {
        uploads.clear();
        params.clear();
        bindings.clear();
        names.clear();
        deleted.clear();
        readbacks.clear();
        copies.clear();
        sparseCreates.clear();
        tileUploads.clear();
        tileBytes.clear();
        released = 0;
    }

    std::vector<Upload> uploads;
    std::vector<Params> params;
    std::vector<Binding> bindings;
    std::vector<std::pair<UInt32, std::string>> names;
    std::vector<UInt32> deleted;
    std::vector<std::vector<int>> readbacks;
    // Rows differ in length by kind: 3 numbers for a whole copy, 9 for an element and 15 for a
    // region, so comparing a row also checks which call was made.
    std::vector<std::vector<int>> copies;
    int released = 0;
    bool holdReleased = false;
    std::vector<SharedTextureData*> held;
    SparseTextureInfo sparseTile;
    std::vector<std::vector<int>> sparseCreates;
    std::vector<std::vector<int>> tileUploads;
    // ID, native texture, dimension of each registration.
    struct NativeTexture
    {
        int id;
        std::intptr_t native;
        int dimension;
        bool operator==(const NativeTexture&) const = default;
    };
    std::vector<NativeTexture> nativeTextures;
    std::vector<UInt8> tileBytes;
};

// The object world with the engine's classes, a recording device and
// device capabilities the test sets (full non-power-of-two support, every
// uncompressed format and ETC, no PVRTC or DXT by default).
class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Capabilities are global, so they are reset before the test's values go in; whatever is
        // not set below keeps its reset value.
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotSupport = 2;
        caps.maxTextureSize = 16384;
        caps.maxTextureArraySlices = 2048;
        caps.supports2DArrayTextures = 1;
        caps.supports3DTextures = 1;
        // Turns on indices 1 to 23 except 10 to 12: 9 and 13 get 1, while 10 gets 0.
        for (int f = 1; f <= 23; ++f)
            caps.supportsTextureFormat[f] = (f >= 10 && f <= 12) ? 0 : 1;
        for (int f = 41; f <= 59; ++f)
            caps.supportsTextureFormat[f] = 1;
        caps.supportsTextureFormat[34] = 1;
        SetGfxDevice(&device);
        StartObjectWorld([](TypeRegistry&) {});
        // Taken after the world has started, so that teardown spares the objects the world made
        // itself.
        m_ObjectsBefore = LiveObjectIDs();
    }
    void TearDown() override
    {
        // Textures a test leaves would be reloaded by the next one's global
        // texture settings.
        DeleteObjectsNotIn(m_ObjectsBefore);
        // Leftover objects are deleted first, while the world and the device still exist to serve
        // their cleanup.
        StopObjectWorld();
        // The device is a member of this fixture and dies with it, so the global pointer must be
        // cleared here.
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
    }

    // GoogleTest builds a new fixture for each test, so every test begins with empty records.
    TextureRecordingDevice device;
    std::vector<InstanceID> m_ObjectsBefore;
};

// Streamed pixel data for the upload manager: a data folder in a temporary
// application folder, the file reading thread and the engine's upload
// manager, all gone with the object.
class StreamedTextureData
{
public:
    StreamedTextureData()
    {
        // The old folder must be saved before it is replaced, because the destructor puts it back.
        // The data folder is looked up only after the switch, so that it lands inside the
        // temporary one.
        m_SavedApplication = GetFileSystem().GetApplicationFolder();
        GetFileSystem().SetApplicationFolder((m_Folder.path() + "/App").c_str());
        std::filesystem::create_directories(GetDataFolder().c_str());
        CreateAsyncReadManager();
        CreateAsyncUploadManager();
    }
    ~StreamedTextureData()
    {
        // Undoes the constructor in reverse, uploads before the reads that feed them. Members are
        // destroyed after this body, so m_Folder outlives both managers.
        DestroyAsyncUploadManager();
        DestroyAsyncReadManager();
        GetFileSystem().SetApplicationFolder(m_SavedApplication.c_str());
    }
    // A copy would destroy the global managers a second time and restore the folder twice.
    StreamedTextureData(const StreamedTextureData&) = delete;
    StreamedTextureData& operator=(const StreamedTextureData&) = delete;

    // Writes a file into the data folder; returns its path.
    std::string Write(const char* name, const std::string& content)
    {
        const std::string path = std::string(GetDataFolder().c_str()) + "/" + name;
        WriteTestFile(path, content);
        return path;
    }

private:
    TempFolder m_Folder;
    core::string m_SavedApplication;
};
