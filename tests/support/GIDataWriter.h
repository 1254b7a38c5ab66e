/*
 * Builds each file image in memory as a byte vector and then writes it under a path derived from a
 * hash. Put and PutValue append raw bytes, Tagged frames a header and blocks with them, and the
 * functions for each kind supply the version, fixed part and block sizes. WriteSystem and
 * WriteProbeSet join these into complete sets of files. Values are stored in the machine's own
 * byte order, and filler is computed from sizes and seeds, so the same arguments give the same
 * bytes.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/core/hash/Hash128.h"

// Writes realtime GI data files as the bake lays them out: the tagged kinds
// (tag, version, fixed part, blocks of {u16, u16, i32 length, bytes}), "vis",
// "ecm", "pos" and the kit's "rgb" image. Block contents are filler bytes;
// only the core's GUID and output size and the probe-set core's GUID and
// probe count mean anything to the reader.
namespace gi_data_writer
{
constexpr uint32_t kMagic = 0xAD105174u;

struct Block
{
    uint16_t kind = 0;
    uint16_t platform = 5;
    std::vector<uint8_t> bytes;
    // When set, the stored length instead of the byte count.
    bool overrideLength = false;
    // Read only when overrideLength is set. The block's real bytes are still written in full, so a
    // test can store a length that disagrees with them, even a negative one.
    int32_t length = 0;
};

inline void Put(std::vector<uint8_t>& out, const void* data, size_t size)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out.insert(out.end(), bytes, bytes + size);
}
// The argument's type decides how many bytes are written, so callers cast wherever the format
// needs a fixed width.
template <typename T> void PutValue(std::vector<uint8_t>& out, T value)
{
    Put(out, &value, sizeof(value));
}

inline std::vector<uint8_t> Filler(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    // Wraps at 256: seed 9 gives 9, 16, 23 and so on, with index 35 giving 254 and index 36 giving
    // 5.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

inline std::vector<uint8_t> Tagged(int32_t version, const std::vector<uint8_t>& fixed, const std::vector<Block>& blocks,
                                   uint32_t magic = kMagic)
{
    std::vector<uint8_t> out;
    PutValue(out, magic);
    PutValue(out, version);
    Put(out, fixed.data(), fixed.size());
    for (const Block& block : blocks)
    {
        PutValue(out, block.kind);
        PutValue(out, block.platform);
        // Both branches are int32_t, so the length takes four bytes either way.
        PutValue(out, block.overrideLength ? block.length : int32_t(block.bytes.size()));
        Put(out, block.bytes.data(), block.bytes.size());
    }
    return out;
}

inline std::vector<Block> FillerBlocks(int count, size_t size)
{
    std::vector<Block> blocks;
    for (int i = 0; i < count; ++i)
    {
        Block block;
        block.kind = uint16_t(i + 1);
        // Each block is three bytes longer than the one before and has its own seed, so a mix-up
        // of blocks shows. FillerBlocks(4, 24) gives kinds 1 to 4 with 24, 27, 30 and 33 bytes.
        block.bytes = Filler(size + size_t(i) * 3, uint8_t(i * 31));
        blocks.push_back(block);
    }
    return blocks;
}

inline std::vector<uint8_t> GuidBytes(const Hash128& guid)
{
    return std::vector<uint8_t>(guid.GetBytes(), guid.GetBytes() + 16);
}

inline std::vector<uint8_t> InputWorkspace(const Hash128& guid, int32_t version = 16)
{
    return Tagged(version, GuidBytes(guid), FillerBlocks(4, 24));
}

inline std::vector<uint8_t> ClusterAlbedo(const Hash128& guid)
{
    return Tagged(12, GuidBytes(guid), FillerBlocks(2, 20));
}

inline std::vector<uint8_t> RadSystemCore(const Hash128& guid, int32_t width, int32_t height, size_t blockSize = 32)
{
    std::vector<uint8_t> fixed = GuidBytes(guid);
    PutValue(fixed, width);
    PutValue(fixed, height);
    // Pads the 24 bytes written so far to the fixed part's 48. With the 8 bytes of tag and version
    // in front, width lies at file offset 24 and height at 28.
    fixed.resize(48, 0xC5);
    return Tagged(37, fixed, FillerBlocks(4, blockSize));
}

inline std::vector<uint8_t> RadProbeSetCore(const Hash128& guid, int32_t probeCount)
{
    std::vector<uint8_t> fixed = GuidBytes(guid);
    PutValue(fixed, probeCount);
    // The GUID and count take 20 bytes, so 172 bytes of padding follow, and the first block starts
    // at file offset 200.
    fixed.resize(192, 0x3A);
    return Tagged(40, fixed, FillerBlocks(5, 16));
}

inline std::vector<uint8_t> Visibility(int32_t length)
{
    std::vector<uint8_t> out;
    PutValue(out, length);
    // A negative length is stored as given but followed by no bytes; cast straight to size_t it
    // would ask for a huge buffer.
    const std::vector<uint8_t> bytes = Filler(size_t(length > 0 ? length : 0), 9);
    Put(out, bytes.data(), bytes.size());
    return out;
}

// The kit's RGBX image: u32 width, u32 height, width x height x 4 bytes.
inline std::vector<uint8_t> RgbImage(uint32_t width, uint32_t height, const uint8_t texel[4])
{
    std::vector<uint8_t> out;
    PutValue(out, width);
    PutValue(out, height);
    for (uint64_t i = 0; i < uint64_t(width) * height; ++i)
        Put(out, texel, 4);
    return out;
}

inline std::vector<uint8_t> ChartImage(int32_t width, int32_t height)
{
    std::vector<uint8_t> out;
    PutValue(out, width);
    PutValue(out, height);
    // Both signs are tested because two negative sizes have a positive product. A 3 x 2 image
    // holds 0 1 2 0 1 2 after its two sizes, 32 bytes in all.
    for (int64_t i = 0; width > 0 && height > 0 && i < int64_t(width) * height; ++i)
        PutValue(out, uint32_t(i % 3));
    return out;
}

// The count in the header and the number of positions written are separate, so a test can make a
// file that is too short or too long for its count.
inline std::vector<uint8_t> Positions(uint32_t announced, uint32_t stored)
{
    std::vector<uint8_t> out;
    PutValue(out, announced);
    for (uint32_t i = 0; i < stored; ++i)
    {
        const float position[4] = {float(i), float(i) * 2, float(i) * 3, 1.0f};
        Put(out, position, sizeof(position));
    }
    return out;
}

inline std::string HexOf(const Hash128& hash)
{
    char hex[33];
    // Each call writes two digits and a terminator, which the next call overwrites; the last one
    // lands in hex[32], hence 33 characters.
    for (int i = 0; i < 16; ++i)
        snprintf(hex + i * 2, 3, "%02hhx", hash.GetBytes()[i]);
    return std::string(hex, 32);
}

// folder/<hex0-1>/<hex>.<suffix>
inline std::string PathOf(const std::string& folder, const Hash128& hash, const std::string& suffix)
{
    const std::string hex = HexOf(hash);
    return folder + "/" + hex.substr(0, 2) + "/" + hex + "." + suffix;
}

inline bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // This overload throws when a folder cannot be made, while a failed open or write shows in the
    // returned bool. An existing file is replaced.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

// Every file of one system: iws, vis, rsc, rgb, ecm, caw. The system's GUID
// (the scene mapping's input system hash) is in the workspace and the core.
inline void WriteSystem(const std::string& folder, const Hash128& radiosityHash, const Hash128& guid, int32_t width,
                        int32_t height)
{
    static const uint8_t kTexel[4] = {200, 100, 50, 255};
    // radiosityHash only names the files, while guid goes inside them, in the cluster albedo too.
    // Width and height must not be negative: the rgb image takes them as unsigned, so -1 would
    // become 4294967295.
    WriteBytes(PathOf(folder, radiosityHash, "iws.neo"), InputWorkspace(guid));
    WriteBytes(PathOf(folder, radiosityHash, "vis"), Visibility(40));
    WriteBytes(PathOf(folder, radiosityHash, "rsc.neo"), RadSystemCore(guid, width, height));
    WriteBytes(PathOf(folder, radiosityHash, "rgb"), RgbImage(uint32_t(width), uint32_t(height), kTexel));
    WriteBytes(PathOf(folder, radiosityHash, "ecm"), ChartImage(width, height));
    WriteBytes(PathOf(folder, radiosityHash, "caw"), ClusterAlbedo(guid));
}

inline void WriteProbeSet(const std::string& folder, const Hash128& hash, const Hash128& guid, int32_t probes)
{
    WriteBytes(PathOf(folder, hash, "rpc.neo"), RadProbeSetCore(guid, probes));
    // Announces as many positions as it stores, matching the count in the core. probes must not be
    // negative, as the cast would turn it into a huge count.
    WriteBytes(PathOf(folder, hash, "pos"), Positions(uint32_t(probes), uint32_t(probes)));
}
} // namespace gi_data_writer
