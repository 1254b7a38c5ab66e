/*
 * Stores kit outputs on disk and loads them back, each in its own compressed file inside a folder
 * named after the material's hash. ReadCache moves decoded pixels into the caller's map and
 * reports which outputs it found; WriteCache later stores the ones that had to be generated. Both
 * keep the folder's item info in step with the files: a file that cannot be read or written also
 * loses its name, and a folder with no names left is deleted. Encoding and decoding must agree on
 * the header layout and on how the pixel size is computed, or the files are refused.
 */
#include "Runtime/Graphics/Substance/SubstanceCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Runtime/Shell/DeviceSettings.h"
#include "Runtime/AssetBundles/CachingManager.h"
#include "Runtime/Graphics/Image/MipChain.h"
#include "Runtime/Graphics/Substance/ProceduralTexture.h"
#include "Runtime/Graphics/Substance/SubstanceSystem.h"
#include "Runtime/core/compression/Lz4Compressor.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace substance_cache
{
namespace
{
// LZ4 expands a block by at most 255 times; a header that claims more than
// that is not an LZ4 file of ours and must not size an allocation.
const UInt64 kMaxExpansion = 255;
// The header's 16-bit fields can claim edges up to 65535; anything above this limit is refused
// before a size is computed.
const int kMaxEdge = 16384;

// Builds the value byte by byte, low byte first, so neither alignment nor the machine's byte order
// matters: 01 0D 00 F0 reads as 0xF0000D01.
UInt32 ReadU32(const UInt8* p)
{
    return UInt32(p[0]) | UInt32(p[1]) << 8 | UInt32(p[2]) << 16 | UInt32(p[3]) << 24;
}
UInt16 ReadU16(const UInt8* p)
{
    return UInt16(p[0] | p[1] << 8);
}
void PutU32(UInt8* p, UInt32 v)
{
    p[0] = UInt8(v);
    p[1] = UInt8(v >> 8);
    p[2] = UInt8(v >> 16);
    p[3] = UInt8(v >> 24);
}

// The pixel bytes a header describes; 0 when it describes nothing a kit
// output can be.
UInt64 DescribedBytes(int width, int height, int kitFormat, int mips)
{
    const int format = ProceduralTexture::EngineFormatOfKitFormat(kitFormat);
    if (format < 0 || width <= 0 || height <= 0 || width > kMaxEdge || height > kMaxEdge)
        return 0;
    const int chain = GetMipLevelCount(width, height, 1);
    const int levels = mips == 0 ? chain : mips;
    if (levels > chain)
        return 0;
    return GetMipChainByteSize(width, height, format, levels);
}

// The header of a file of fileSize bytes: valid when the magic is ours, the
// length is exactly c + 20 and u is what the header describes.
bool CheckHeader(const UInt8* header, UInt64 fileSize, KitTexture& texture, UInt32& c, UInt32& u)
{
    if (fileSize < kHeaderSize || ReadU32(header) != kMagic)
        return false;
    c = ReadU32(header + 12);
    u = ReadU32(header + 16);
    // The arithmetic is done in 64 bits because c + 20 or c * 255 could wrap in 32. With c = 100
    // the file must be 120 bytes long and u at most 25500.
    if (c == 0 || u == 0 || fileSize != UInt64(c) + kHeaderSize || UInt64(u) > UInt64(c) * kMaxExpansion)
        return false;
    texture = KitTexture{nullptr, ReadU16(header + 4), ReadU16(header + 6), header[8], header[9], header[10], 0};
    // u is non-zero here, so the 0 that DescribedBytes returns for an impossible header cannot
    // match. texture is already filled when this comparison fails, so callers must go by the
    // result.
    return UInt64(u) == DescribedBytes(texture.width, texture.height, texture.pixelFormat, texture.mipCount);
}

void RemoveName(dynamic_array<core::string>& names, const core::string& name)
{
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

Cache* CurrentCache()
{
    return GetCachingManager().GetCurrentCache();
}
} // namespace

core::string FolderName(const Hash128& hash)
{
    core::string name;
    const UInt8* bytes = hash.GetBytes();
    // There is no padding or separator: bytes 0, 10 and 255 add "010255". The result names folders
    // already on disk, so another format would leave those unfound.
    for (int i = 0; i < 16; ++i)
        name += FormatString("%u", unsigned(bytes[i]));
    return name;
}

core::string FolderPath(const Hash128& hash, bool create)
{
    Cache* cache = CurrentCache();
    return cache != nullptr ? cache->GetFolderPath(FolderName(hash), create) : core::string();
}

core::string FileName(const core::string& folder, const ProceduralOutput& output)
{
    // The full path also serves as the name in the folder's item info, where ReadCache and
    // WriteCache find it by comparing strings.
    return folder + "/" + FormatString("%u.cache", output.PackageId());
}

bool DecodeCacheFile(const UInt8* bytes, size_t size, bool headerOnly, KitTexture& texture)
{
    UInt32 c = 0, u = 0;
    // Results are gathered in locals, so texture keeps its old value on every failure.
    KitTexture header{};
    if (bytes == nullptr || size < kHeaderSize || !CheckHeader(bytes, size, header, c, u))
        return false;
    if (headerOnly)
    {
        texture = header;
        return true;
    }
    void* pixels = SubstanceSystem::AllocatePixels(u, 16);
    if (pixels == nullptr)
        return false;
    // produced goes in as the room available and comes back as the decoded size. A block that
    // unpacks to fewer than u bytes is refused, and the buffer is freed here because the caller
    // never sees it.
    size_t source = c, produced = u;
    Lz4Decompressor lz4;
    if (!lz4.Decompress(bytes + kHeaderSize, source, pixels, produced) || produced != u)
    {
        SubstanceSystem::FreePixels(pixels);
        return false;
    }
    texture = header;
    texture.pixels = pixels;
    return true;
}

bool EncodeCacheFile(const KitTexture& texture, int engineFormat, dynamic_array<UInt8>& bytes)
{
    bytes.clear();
    const int mips = texture.mipCount != 0 ? texture.mipCount : GetMipLevelCount(texture.width, texture.height, 1);
    // engineFormat must give the same size as the engine format mapped from texture.pixelFormat,
    // because the reader recomputes u from the kit format and refuses a file that differs.
    const UInt64 u = GetMipChainByteSize(texture.width, texture.height, engineFormat, mips);
    if (u == 0 || u > Lz4Compressor::kMaxSize || texture.pixels == nullptr)
        return false;
    Lz4Compressor lz4;
    const size_t bound = lz4.GetMaxCompressedSize(size_t(u));
    bytes.resize_uninitialized(kHeaderSize + bound);
    // c carries the available room in and the compressed size out. The buffer starts at the worst
    // case and is cut to 20 + c at the end, the exact length CheckHeader demands.
    size_t c = bound;
    if (!lz4.Compress(texture.pixels, size_t(u), bytes.data() + kHeaderSize, c))
    {
        bytes.clear();
        return false;
    }
    UInt8* h = bytes.data();
    PutU32(h, kMagic);
    // The low byte comes first, as ReadU16 expects: width 1024 is 0x0400, stored as 0 and then 4.
    h[4] = UInt8(texture.width);
    h[5] = UInt8(texture.width >> 8);
    h[6] = UInt8(texture.height);
    h[7] = UInt8(texture.height >> 8);
    h[8] = texture.pixelFormat;
    h[9] = texture.channelOrder;
    // A count of 0 is stored as it is, although u was computed from the expanded chain;
    // DescribedBytes expands it the same way on reading.
    h[10] = texture.mipCount;
    h[11] = 0;
    PutU32(h + 12, UInt32(c));
    PutU32(h + 16, UInt32(u));
    bytes.resize_uninitialized(kHeaderSize + c);
    return true;
}

bool ReadCacheFile(const core::string& folder, const ProceduralOutput& output, bool headerOnly,
                   std::map<InstanceID, KitTexture>& decoded)
{
    const core::string path = FileName(folder, output);
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bool ok = false;
    UInt8 header[kHeaderSize];
    KitTexture texture{};
    UInt32 c = 0, u = 0;
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    // The header is read and checked on its own first, so the larger buffer is sized by a c that
    // agrees with the real file length. A failed seek leaves length at -1 and fails here.
    if (length >= long(kHeaderSize) && std::fseek(file, 0, SEEK_SET) == 0 &&
        std::fread(header, 1, kHeaderSize, file) == kHeaderSize && CheckHeader(header, UInt64(length), texture, c, u))
    {
        if (headerOnly)
            ok = true;
        else
        {
            dynamic_array<UInt8> bytes(kMemTempAlloc);
            bytes.resize_uninitialized(kHeaderSize + c);
            std::memcpy(bytes.data(), header, kHeaderSize);
            if (std::fread(bytes.data() + kHeaderSize, 1, c, file) == c &&
                DecodeCacheFile(bytes.data(), bytes.size(), false, texture))
            {
                // The entry owns its pixels. A second output with the same texture id replaces the
                // first, whose pixels would otherwise leak.
                KitTexture& entry = decoded[output.texture];
                SubstanceSystem::FreePixels(entry.pixels);
                entry = texture;
                ok = true;
            }
        }
    }
    std::fclose(file);
    return ok;
}

bool WriteCacheFile(const core::string& folder, const ProceduralOutput& output, const KitTexture& texture)
{
    const core::string path = FileName(folder, output);
    if (FileExists(path) && (output.uploadState == ProceduralOutput::kUploadBaked ||
                             output.uploadState == ProceduralOutput::kUploadGenerated))
        return true;
    // Opening truncates the file before anything is encoded, so a later failure leaves it empty or
    // partial; WriteCache deletes it when this function returns false.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    bool ok = false;
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    const int mips = texture.mipCount != 0 ? texture.mipCount : GetMipLevelCount(texture.width, texture.height, 1);
    const UInt64 u = GetMipChainByteSize(texture.width, texture.height, output.engineFormat, mips);
    if (!EncodeCacheFile(texture, output.engineFormat, bytes))
    {
        if (u == 0 || u > Lz4Compressor::kMaxSize)
            ErrorString(FormatString("Could not allocate %d bytes for cache data compression", int(u)).c_str());
        else
            ErrorString("LZ4 compression failure during cache data compression");
    }
    else
    {
        Cache* cache = CurrentCache();
        if (cache != nullptr && cache->FreeSpace(SInt64(bytes.size())))
        {
            ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
            if (!ok)
                ErrorString("Error while writing compressed cache data");
        }
    }
    std::fclose(file);
    SetExcludeFromBackup(path.c_str(), true);
    return ok;
}

bool IsCachedDataAvailable(const ProceduralMaterialData& record)
{
    const core::string folder = FolderPath(record.hash, false);
    if (folder.empty() || !DirectoryExists(folder))
        return false;
    dynamic_array<core::string> names(kMemTempAlloc);
    if (!ReadItemInfo(folder, nullptr, &names) || names.empty())
        return false;
    // Stays empty, since a header-only read adds no entry. Pixel data is not decoded, so a true
    // result does not guarantee that ReadCache will succeed.
    std::map<InstanceID, KitTexture> none;
    for (const ProceduralOutput& output : record.outputs)
        if (!ReadCacheFile(folder, output, true, none))
            return false;
    return true;
}

bool ReadCache(ProceduralMaterialData& record, std::set<UInt32>& cached, std::map<InstanceID, KitTexture>& generated)
{
    if ((record.loadingBehavior != 4 && record.loadingBehavior != 5) || (record.flags & kSubstanceCacheStale) != 0)
        return false;
    const core::string folder = FolderPath(record.hash, false);
    if (folder.empty() || !DirectoryExists(folder))
        return false;
    dynamic_array<core::string> names(kMemTempAlloc);
    if (!ReadItemInfo(folder, nullptr, &names) || names.empty())
        return false;
    bool all = true;
    std::map<InstanceID, KitTexture> decoded;
    for (const ProceduralOutput& output : record.outputs)
    {
        if (output.texture == kInstanceIDNone)
            continue;
        if (ReadCacheFile(folder, output, false, decoded))
            cached.insert(output.PackageId());
        else
        {
            // The output is not added to cached, so WriteCache can store a new file for it once it
            // has been generated.
            const core::string path = FileName(folder, output);
            DeletePath(path, false);
            RemoveName(names, path);
            all = false;
        }
    }
    for (auto& entry : decoded)
    {
        // Ownership passes to generated by copying the pointer. This has to happen before the
        // early return below, or the decoded pixels would have no owner.
        KitTexture& slot = generated[entry.first];
        SubstanceSystem::FreePixels(slot.pixels);
        slot = entry.second;
    }
    if (names.empty())
    {
        DeletePathRecursive(folder);
        return false;
    }
    WriteItemInfoNow(folder, names);
    if (Cache* cache = CurrentCache())
        cache->MarkUsed(folder, GetCacheTimeNow());
    return all;
}

void WriteCache(ProceduralMaterialData& record, const std::map<InstanceID, KitTexture>& generated,
                const std::set<UInt32>& cached)
{
    if ((record.loadingBehavior != 4 && record.loadingBehavior != 5) ||
        (record.flags & (kSubstanceCacheWritten | kSubstanceCacheStale)) != 0)
        return;
    const core::string folder = FolderPath(record.hash, true);
    if (folder.empty())
        return;
    dynamic_array<core::string> names(kMemTempAlloc);
    // The result is ignored because a new folder has no list to read. Names from an existing list
    // are kept, so files of earlier passes stay registered.
    ReadItemInfo(folder, nullptr, &names);
    for (const auto& entry : generated)
    {
        const ProceduralOutput* output = nullptr;
        for (const ProceduralOutput& candidate : record.outputs)
            if (candidate.texture == entry.first)
            {
                output = &candidate;
                break;
            }
        if (output == nullptr || cached.count(output->PackageId()) != 0)
            continue;
        const core::string path = FileName(folder, *output);
        if (WriteCacheFile(folder, *output, entry.second))
        {
            if (std::find(names.begin(), names.end(), path) == names.end())
                names.push_back(path);
        }
        else
        {
            DeletePath(path, false);
            RemoveName(names, path);
        }
    }
    if (names.empty())
    {
        // kSubstanceCacheWritten stays clear on this path, so a later pass can try again.
        DeletePathRecursive(folder);
        return;
    }
    // Adds up each listed file, earlier ones included, because AddItem is given the size of the
    // whole folder and not the increase.
    SInt64 total = 0;
    for (const core::string& name : names)
        total += SInt64(GetFileSize(name));
    if (Cache* cache = CurrentCache())
        cache->AddItem(folder, total);
    WriteItemInfoNow(folder, names);
    record.flags |= kSubstanceCacheWritten;
}
} // namespace substance_cache
