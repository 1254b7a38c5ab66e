/*
 * Records blocks and nodes and turns them into byte vectors. Builder::Block and Builder::Node just
 * collect state; the build methods are const and lay it out, so one Builder can give several
 * layouts of the same content. The layouts with a block table take their bytes from the block
 * records, while the legacy stream is made from the uncompressed bytes. The Put helpers write
 * integers big-endian, and a field whose value is not known yet is written as zero and patched
 * later with SetU32 or SetU64.
 */
#pragma once

// Builds archive bytes in memory for tests, seeds and benchmarks, independent
// of the engine's writer: any block kind (stored, LZ4, LZMA, streamed), the
// block info at the start or the end (optionally LZ4-compressed), and the
// three legacy layouts.
#include <lz4.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/LzmaTestEncoder.h"

namespace archive_test
{
// Builder::Block turns a kind into flag bits: the low bits give the compression (0 stored, 1 LZMA,
// 2 LZ4) and 0x40 marks a streamed block, so kLzmaStreamed becomes 0x41.
enum BlockKind
{
    kStored,
    kLz4,
    kLzma,
    kLzmaStreamed,
    kStoredStreamed,
};

struct NodeSpec
{
    uint64_t offset;
    uint64_t size;
    uint32_t flags;
    std::string path;
};

inline void PutU16(std::vector<uint8_t>& o, uint16_t v)
{
    o.push_back(uint8_t(v >> 8));
    o.push_back(uint8_t(v));
}
inline void PutU32(std::vector<uint8_t>& o, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        o.push_back(uint8_t(v >> s));
}
inline void PutU64(std::vector<uint8_t>& o, uint64_t v)
{
    PutU32(o, uint32_t(v >> 32));
    PutU32(o, uint32_t(v));
}
// The text and its terminator; the bytes are grown first and copied into,
// since an insert of the text made gcc 12 warn of an overflow at -O2.
inline void PutString(std::vector<uint8_t>& o, const std::string& s)
{
    const size_t at = o.size();
    // resize fills with zeros, so the byte left after the text is the terminator: "ab" grows the
    // vector by 3.
    o.resize(at + s.size() + 1);
    std::copy(s.begin(), s.end(), o.begin() + static_cast<std::ptrdiff_t>(at));
}
// Overwrites four bytes already in the vector and does not grow it, so at + 4 must not pass the
// end.
inline void SetU32(std::vector<uint8_t>& o, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        o[at + i] = uint8_t(v >> (24 - 8 * i));
}
inline void SetU64(std::vector<uint8_t>& o, size_t at, uint64_t v)
{
    SetU32(o, at, uint32_t(v >> 32));
    SetU32(o, at + 4, uint32_t(v));
}

inline std::vector<uint8_t> Lz4Block(const uint8_t* data, size_t size)
{
    // Output of LZ4_compressBound size cannot run out of room. The result is a bare LZ4 block
    // without its uncompressed length, which the caller has to record separately.
    std::vector<uint8_t> out(LZ4_compressBound(int(size)));
    const int n = LZ4_compress_default(reinterpret_cast<const char*>(data), reinterpret_cast<char*>(out.data()),
                                       int(size), int(out.size()));
    out.resize(n > 0 ? size_t(n) : 0);
    return out;
}

// Text-like content with repeats, as compressible as serialized data.
inline std::vector<uint8_t> SampleBytes(size_t n, uint32_t seed = 7)
{
    static const char* const words[] = {"m_Name ", "Transform ", "m_LocalPosition ", "x: 0.5 ", "Array ", "data "};
    std::vector<uint8_t> out;
    // The last pass starts below n and adds at most 17 bytes (a 16-character word and one extra),
    // so 32 spare bytes rule out a reallocation.
    out.reserve(n + 32);
    uint32_t x = seed;
    while (out.size() < n)
    {
        x = x * 1664525u + 1013904223u;
        // Taken from the higher bits, since the low bits of such a generator repeat after short
        // periods.
        const char* w = words[(x >> 16) % 6];
        out.insert(out.end(), w, w + strlen(w));
        if ((x >> 8) % 3 == 0)
            out.push_back(uint8_t(x >> 24));
    }
    out.resize(n);
    return out;
}

class Builder
{
public:
    // Adds the next piece of the uncompressed stream as one block.
    Builder& Block(BlockKind kind, const std::vector<uint8_t>& data)
    {
        stream.insert(stream.end(), data.begin(), data.end());
        BlockRecord r;
        r.uncompressed = uint32_t(data.size());
        switch (kind)
        {
        case kStored:
        case kStoredStreamed:
            r.stored = data;
            r.flags = kind == kStoredStreamed ? 0x40 : 0;
            break;
        case kLz4:
            r.stored = Lz4Block(data.data(), data.size());
            r.flags = 2;
            break;
        case kLzma:
        case kLzmaStreamed:
            r.stored = testsupport::LzmaEncode(data.data(), data.size(), false);
            r.flags = kind == kLzmaStreamed ? 0x41 : 1;
            break;
        }
        blocks.push_back(r);
        return *this;
    }
    Builder& Node(const std::string& path, uint64_t offset, uint64_t size, uint32_t flags = 4)
    {
        nodes.push_back({offset, size, flags, path});
        return *this;
    }

    // A "DazazFS" archive.
    std::vector<uint8_t> Build(bool blockInfoAtEnd = false, bool compressBlockInfo = false, uint32_t version = 6) const
    {
        // One block and one node named "a" give 56 bytes: 16 zeros, a 4-byte count, 10 for the
        // block, another 4-byte count and 22 for the node.
        std::vector<uint8_t> info(16, 0);
        PutU32(info, uint32_t(blocks.size()));
        for (const BlockRecord& b : blocks)
        {
            PutU32(info, b.uncompressed);
            PutU32(info, uint32_t(b.stored.size()));
            PutU16(info, b.flags);
        }
        PutU32(info, uint32_t(nodes.size()));
        for (const NodeSpec& n : nodes)
        {
            PutU64(info, n.offset);
            PutU64(info, n.size);
            PutU32(info, n.flags);
            PutString(info, n.path);
        }
        std::vector<uint8_t> storedInfo = compressBlockInfo ? Lz4Block(info.data(), info.size()) : info;

        std::vector<uint8_t> out;
        PutString(out, "DazazFS");
        PutU32(out, version);
        PutString(out, "5.x.x");
        PutString(out, "5.6.6f2");
        // Byte 26: 8 for the signature, 4 for the version, 6 and 8 for the two strings. The total
        // can be filled in once everything is appended.
        const size_t totalAt = out.size();
        PutU64(out, 0);
        PutU32(out, uint32_t(storedInfo.size()));
        PutU32(out, uint32_t(info.size()));
        // With the block info at the end and compressed this gives 0x40 | 0x80 | 2 = 0xC2.
        PutU32(out, 0x40u | (blockInfoAtEnd ? 0x80u : 0u) | (compressBlockInfo ? 2u : 0u));
        if (!blockInfoAtEnd)
            out.insert(out.end(), storedInfo.begin(), storedInfo.end());
        for (const BlockRecord& b : blocks)
            out.insert(out.end(), b.stored.begin(), b.stored.end());
        if (blockInfoAtEnd)
            out.insert(out.end(), storedInfo.begin(), storedInfo.end());
        SetU64(out, totalAt, out.size());
        return out;
    }

    // "DazazWeb" (LZMA with the 8-byte length field) or "DazazRaw": the node
    // table leads the stream, node offsets count from the stream start.
    std::vector<uint8_t> BuildLegacyStream(bool web) const
    {
        std::vector<uint8_t> data = LegacyStream();
        std::vector<uint8_t> stored;
        if (web)
        {
            std::vector<uint8_t> lzma = testsupport::LzmaEncode(data.data(), data.size(), true);
            // The first 5 bytes are the LZMA properties and dictionary size; the length goes
            // between them and the coded data, low byte first, so 300 is written as 2C 01 and six
            // zeros.
            stored.assign(lzma.begin(), lzma.begin() + 5);
            for (int i = 0; i < 8; ++i)
                stored.push_back(uint8_t(uint64_t(data.size()) >> (8 * i)));
            stored.insert(stored.end(), lzma.begin() + 5, lzma.end());
        }
        else
            stored = data;
        std::vector<uint8_t> out;
        PutString(out, web ? "DazazWeb" : "DazazRaw");
        PutU32(out, 3);
        PutString(out, "5.x.x");
        PutString(out, "5.6.6f2");
        PutU32(out, 0);
        const size_t headerSizeAt = out.size();
        PutU32(out, 0);
        PutU32(out, 1);
        PutU32(out, 1);
        PutU32(out, uint32_t(stored.size()));
        PutU32(out, uint32_t(data.size()));
        const size_t totalAt = out.size();
        PutU32(out, 0);
        PutU32(out, 0);
        // Patched before the payload is appended, so it holds the offset where the payload starts:
        // 59 for both signatures, which have eight letters each.
        SetU32(out, headerSizeAt, uint32_t(out.size()));
        out.insert(out.end(), stored.begin(), stored.end());
        SetU32(out, totalAt, uint32_t(out.size()));
        return out;
    }

    // "DazazArchive": header rest at X, directory at X + D, data at the
    // stored data offset; blocks as added.
    std::vector<uint8_t> BuildDazazArchive() const
    {
        std::vector<uint8_t> out;
        PutString(out, "DazazArchive");
        const size_t restAt = out.size();
        PutU64(out, 0);
        // The signature takes 13 bytes and this field 8, so it holds 21.
        SetU64(out, restAt, out.size());
        const size_t rest = out.size();
        PutU32(out, 5);
        PutString(out, "5.x.x");
        PutString(out, "5.6.6f2");
        out.insert(out.end(), 24, 0);
        const size_t dAt = out.size();
        PutU32(out, 0);
        // Counted from rest, not from the file start: the field ends at byte 67, so it holds 67 -
        // 21 = 46.
        SetU32(out, dAt, uint32_t(out.size() - rest));
        const size_t dataOffsetAt = out.size();
        PutU32(out, 0);
        PutU32(out, uint32_t(nodes.size()));
        for (const NodeSpec& n : nodes)
        {
            PutU64(out, n.offset);
            PutU64(out, n.size);
            PutU32(out, n.flags);
            PutString(out, n.path);
        }
        PutU32(out, uint32_t(blocks.size()));
        if (!blocks.empty())
        {
            // One boundary more than there are blocks: sizes 100 and 50 give 0, 100, 150.
            uint64_t u = 0;
            PutU64(out, 0);
            for (const BlockRecord& b : blocks)
                PutU64(out, u += b.uncompressed);
            uint64_t c = 0;
            for (const BlockRecord& b : blocks)
            {
                PutU64(out, c);
                PutU32(out, b.flags & 0x3F);
                PutU32(out, (b.flags & 0x40) ? 1 : 0);
                c += b.stored.size();
            }
            // Closing entry: the end of the last block's stored bytes, so a block's stored size is
            // the difference of two neighbouring offsets.
            PutU64(out, c);
            PutU32(out, 0);
            PutU32(out, 0);
        }
        SetU32(out, dataOffsetAt, uint32_t(out.size()));
        for (const BlockRecord& b : blocks)
            out.insert(out.end(), b.stored.begin(), b.stored.end());
        return out;
    }

    // The legacy stream: node table, then the added stream bytes; node
    // offsets are shifted past the table.
    std::vector<uint8_t> LegacyStream() const
    {
        std::vector<uint8_t> table;
        // The full table length is needed before the first entry is written, since it is added to
        // the offsets. One node "a" makes 4 + 2 + 8 = 14, so its offset 0 becomes 14.
        size_t tableSize = 4;
        for (const NodeSpec& n : nodes)
            tableSize += n.path.size() + 1 + 8;
        PutU32(table, uint32_t(nodes.size()));
        for (const NodeSpec& n : nodes)
        {
            PutString(table, n.path);
            PutU32(table, uint32_t(n.offset + tableSize));
            PutU32(table, uint32_t(n.size));
        }
        table.insert(table.end(), stream.begin(), stream.end());
        return table;
    }

    std::vector<uint8_t> stream;
    std::vector<NodeSpec> nodes;

private:
    struct BlockRecord
    {
        uint32_t uncompressed = 0;
        std::vector<uint8_t> stored;
        uint16_t flags = 0;
    };
    std::vector<BlockRecord> blocks;
};
} // namespace archive_test

namespace archive_test
{
// Reverse of PutU32; at + 3 must lie inside the vector.
inline uint32_t LoadU32ForTest(const std::vector<uint8_t>& b, size_t at)
{
    return (uint32_t(b[at]) << 24) | (uint32_t(b[at + 1]) << 16) | (uint32_t(b[at + 2]) << 8) | b[at + 3];
}
} // namespace archive_test
