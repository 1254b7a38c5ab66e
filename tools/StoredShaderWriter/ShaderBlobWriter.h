/*
 * Turns shader programs into bytes in three layers, each wrapping the one before. A BlobEntry is
 * filled in by the caller and serialised through ByteWriter, BuildProgramData joins the encoded
 * entries behind an offset table, and StoredBlob compresses that result and appends it as one
 * platform's range. Entries are found by their position in the vector given to BuildProgramData,
 * so that order has to match the blob indices recorded elsewhere. Integers are copied in the byte
 * order of the machine that runs this.
 */
#pragma once

// Writes shader program data the way the shader compiler stores it: blob
// entries, the entry table in front of them, and per-platform LZ4 ranges.
// The sample data builder stores its compiled shaders with it; the blob tests,
// the end-to-end shader tests and the fuzz seeds build their fixtures with it.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/core/compression/Lz4Compressor.h"
#include "Runtime/core/containers/dynamic_array.h"

namespace shader_blob_writer
{
struct BlobParam
{
    std::string name;
    SInt32 type = 0;
    SInt32 rows = 1;
    SInt32 columns = 4;
    SInt32 isMatrix = 0;
    SInt32 arraySize = 0;
    SInt32 index = 0;
};

struct BlobGroup
{
    std::string name;
    SInt32 size = 0;
    std::vector<BlobParam> params;
};

struct BlobBinding
{
    std::string name;
    SInt32 kind = 0;
    SInt32 index = 0;
    UInt32 extra = 0;
};

class ByteWriter
{
public:
    void U32(UInt32 value)
    {
        UInt8 raw[4];
        std::memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
    }
    void S32(SInt32 value) { U32(UInt32(value)); }
    // Pads by the length of the whole buffer, not of the data. The two agree because every other
    // write adds four bytes, so each field starts on a multiple of 4.
    void Padded(const void* data, size_t size)
    {
        const UInt8* at = static_cast<const UInt8*>(data);
        bytes.insert(bytes.end(), at, at + size);
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
    }
    // The stored length leaves out the padding, so a reader has to round it up: "Color" gives the
    // length 5, five characters and three zero bytes.
    void String(const std::string& text)
    {
        U32(UInt32(text.size()));
        Padded(text.data(), text.size());
    }

    std::vector<UInt8> bytes;
};

struct BlobEntry
{
    UInt32 mark = ShaderForm::kShaderBlobEntryMark;
    SInt32 programType = 9;
    std::vector<std::string> keywords;
    std::vector<UInt8> code;
    SInt32 sourceMask = 0;
    std::vector<std::pair<SInt32, SInt32>> channels;
    std::vector<BlobGroup> groups;
    std::vector<BlobBinding> bindings;
    // False: the entry ends after its parameter groups.
    bool writeBindingCount = true;

    std::vector<UInt8> Encode() const
    {
        ByteWriter w;
        w.U32(mark);
        w.S32(programType);
        // These four words are the same in every entry, 0xA0 to 0xA3, whatever its fields hold.
        for (int i = 0; i < 4; ++i)
            w.U32(0xA0 + i);
        w.U32(UInt32(keywords.size()));
        for (const std::string& keyword : keywords)
            w.String(keyword);
        w.U32(UInt32(code.size()));
        w.Padded(code.data(), code.size());
        w.S32(sourceMask);
        w.U32(UInt32(channels.size()));
        for (const auto& channel : channels)
        {
            w.S32(channel.first);
            w.S32(channel.second);
        }
        w.U32(UInt32(groups.size()));
        for (const BlobGroup& group : groups)
        {
            w.String(group.name);
            w.S32(group.size);
            w.U32(UInt32(group.params.size()));
            for (const BlobParam& p : group.params)
            {
                w.String(p.name);
                // The reading order is fixed by this list, not by the order of the struct's
                // members.
                for (SInt32 v : {p.type, p.rows, p.columns, p.isMatrix, p.arraySize, p.index})
                    w.S32(v);
            }
        }
        // Leaving the count out differs from having no bindings, which still writes a zero count.
        if (writeBindingCount)
        {
            w.U32(UInt32(bindings.size()));
            for (const BlobBinding& b : bindings)
            {
                w.String(b.name);
                w.S32(b.kind);
                w.S32(b.index);
                w.U32(b.extra);
            }
        }
        // The bytes are a member of a local, which a plain return would copy.
        return std::move(w.bytes);
    }
};

// The unpacked program data: entry count, (offset, length) per entry, the
// entries.
inline std::vector<UInt8> BuildProgramData(const std::vector<std::vector<UInt8>>& entries)
{
    ByteWriter w;
    w.U32(UInt32(entries.size()));
    // Offsets count from the start of the program data, so the first entry begins after the count
    // and the table. Entries of 40 and 24 bytes give 4 + 8 * 2 = 20 for the first and 60 for the
    // second.
    UInt32 offset = UInt32(4 + 8 * entries.size());
    for (const std::vector<UInt8>& entry : entries)
    {
        w.U32(offset);
        w.U32(UInt32(entry.size()));
        offset += UInt32(entry.size());
    }
    for (const std::vector<UInt8>& entry : entries)
        w.bytes.insert(w.bytes.end(), entry.begin(), entry.end());
    return std::move(w.bytes);
}

inline std::vector<UInt8> CompressLz4(const std::vector<UInt8>& data)
{
    Lz4Compressor compressor;
    std::vector<UInt8> out(compressor.GetMaxCompressedSize(data.size()));
    // Goes in as the room available and comes back as the bytes used, to which the buffer is then
    // cut.
    size_t size = out.size();
    // A failed compression is reported as an empty vector.
    if (!compressor.Compress(data.data(), data.size(), out.data(), size))
        return {};
    out.resize(size);
    return out;
}

// The stored per-platform lists of a shader.
struct StoredBlob
{
    dynamic_array<UInt32> platforms = dynamic_array<UInt32>(kMemTempAlloc);
    dynamic_array<UInt32> offsets = dynamic_array<UInt32>(kMemTempAlloc);
    dynamic_array<UInt32> compressedLengths = dynamic_array<UInt32>(kMemTempAlloc);
    dynamic_array<UInt32> decompressedLengths = dynamic_array<UInt32>(kMemTempAlloc);
    dynamic_array<UInt8> compressedBlob = dynamic_array<UInt8>(kMemTempAlloc);

    // The four lists run in parallel: one index describes one range, in the order of the calls.
    void AddRange(UInt32 platform, const std::vector<UInt8>& programData)
    {
        const std::vector<UInt8> packed = CompressLz4(programData);
        platforms.push_back(platform);
        // Taken before the packed bytes are appended, so it marks where this range starts. After a
        // first range of 100 packed bytes, the second gets offset 100.
        offsets.push_back(UInt32(compressedBlob.size()));
        compressedLengths.push_back(UInt32(packed.size()));
        decompressedLengths.push_back(UInt32(programData.size()));
        for (UInt8 b : packed)
            compressedBlob.push_back(b);
    }
};
} // namespace shader_blob_writer
