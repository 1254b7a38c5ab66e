#include "game/JsBinding/JsbStoredSourceCheck.h"

#include <js/BuildId.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "game/JsBinding/JsbValueTable.h"

namespace jsb_stored_source_detail
{
constexpr uint8_t kHasFileName = 1;
constexpr uint8_t kHasDisplayUrl = 2;
constexpr uint8_t kHasSourceMapUrl = 4;
constexpr uint8_t kMutedErrors = 8;
constexpr uint8_t kCompressedUtf8 = 2;
constexpr uint8_t kUncompressedUtf8 = 3;
constexpr uint32_t kCompiledPartMarker = 0xD9C098D3u;
constexpr size_t kChunkBytes = 64 * 1024;

class Reader
{
public:
    Reader(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}

    size_t Left() const { return length_ - at_; }
    size_t At() const { return at_; }
    const uint8_t* Here() const { return bytes_ + at_; }

    bool U8(uint8_t& out)
    {
        if (Left() < 1)
            return false;
        out = bytes_[at_++];
        return true;
    }

    bool U32(uint32_t& out)
    {
        if (Left() < 4)
            return false;
        out = Le32(bytes_ + at_);
        at_ += 4;
        return true;
    }

    bool Skip(uint64_t count)
    {
        if (count > Left())
            return false;
        at_ += static_cast<size_t>(count);
        return true;
    }

    static uint32_t Le32(const uint8_t* p)
    {
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }

private:
    const uint8_t* bytes_;
    size_t length_;
    size_t at_ = 0;
};

const std::string& OwnBuildId()
{
    static const std::string id = []
    {
        jsb::InstallBuildIdOp();
        JS::BuildIdCharVector chars;
        if (!JS::GetScriptTranscodingBuildId(&chars))
            return std::string();
        return std::string(chars.begin(), chars.end());
    }();
    return id;
}

bool Fail(std::string& why, std::string text)
{
    why = std::move(text);
    return false;
}

// Inflates one chunk into `out` (room for one byte more than a chunk) and
// says whether it makes exactly `expected` bytes from exactly its own input,
// its stream ending with the last chunk only.
bool ChunkInflates(const uint8_t* in, size_t inLength, size_t expected, bool last, uint8_t* out)
{
    z_stream stream;
    std::memset(&stream, 0, sizeof(stream));
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = out;
    stream.avail_out = static_cast<uInt>(expected + 1);
    int status = Z_OK;
    while (status == Z_OK && stream.avail_in > 0 && stream.avail_out > 0)
        status = inflate(&stream, Z_SYNC_FLUSH);
    const bool ended = status == Z_STREAM_END;
    const bool sound =
        (status == Z_OK || ended) && stream.avail_in == 0 && stream.total_out == expected && ended == last;
    inflateEnd(&stream);
    return sound;
}

bool CompressedTextSound(const uint8_t* blob, uint32_t blobLength, uint32_t textLength, std::string& why)
{
    if (textLength == 0)
        return Fail(why, "a compressed source of no text");
    if (blobLength < 4)
        return Fail(why, "compressed source of " + std::to_string(blobLength) + " bytes");
    const uint32_t chunksEnd = Reader::Le32(blob);
    const uint64_t chunks = (uint64_t(textLength) + kChunkBytes - 1) / kChunkBytes;
    const uint64_t tableAt = (uint64_t(chunksEnd) + 3) & ~uint64_t(3);
    if (chunksEnd < 4 || tableAt + chunks * 4 != blobLength)
        return Fail(why, "chunk table of " + std::to_string(chunks) + " chunks at " + std::to_string(chunksEnd) +
                             " in " + std::to_string(blobLength) + " compressed bytes");
    std::unique_ptr<uint8_t[]> text(new uint8_t[kChunkBytes + 1]);
    uint32_t start = 4;
    for (uint64_t i = 0; i < chunks; ++i)
    {
        const uint32_t end = Reader::Le32(blob + tableAt + i * 4);
        const bool last = i + 1 == chunks;
        if (end <= start || end > chunksEnd || (last && end != chunksEnd))
            return Fail(why, "chunk " + std::to_string(i) + " ends at " + std::to_string(end) + " (from " +
                                 std::to_string(start) + ", chunks end at " + std::to_string(chunksEnd) + ")");
        const size_t expected = last ? textLength - static_cast<size_t>(i) * kChunkBytes : kChunkBytes;
        if (!ChunkInflates(blob + start, end - start, expected, last, text.get()))
            return Fail(why, "chunk " + std::to_string(i) + " does not inflate to its " + std::to_string(expected) +
                                 " bytes");
        start = end;
    }
    return true;
}
} // namespace jsb_stored_source_detail

namespace jsb
{
StoredSourceVerdict CheckStoredSource(const uint8_t* bytes, size_t length, std::string& why)
{
    namespace d = jsb_stored_source_detail;
    d::Reader r(bytes, length);
    uint32_t idLength = 0;
    const std::string& ownId = d::OwnBuildId();
    if (!r.U32(idLength) || idLength != ownId.size() || r.Left() < idLength ||
        std::memcmp(r.Here(), ownId.data(), idLength) != 0)
        return StoredSourceVerdict::OtherBuild;
    r.Skip(idLength);
    const auto damaged = [&](std::string text)
    {
        why = std::move(text);
        return StoredSourceVerdict::Damaged;
    };
    uint8_t flags = 0;
    if (!r.U8(flags))
        return damaged("no source flags");
    if (flags & ~(d::kHasFileName | d::kHasDisplayUrl | d::kHasSourceMapUrl | d::kMutedErrors))
        return damaged("unknown source flags " + std::to_string(flags));
    for (const uint8_t name : {d::kHasFileName, d::kHasDisplayUrl, d::kHasSourceMapUrl})
    {
        if (!(flags & name))
            continue;
        uint32_t count = 0;
        if (!r.U32(count) || !r.Skip(uint64_t(count) * (name == d::kHasFileName ? 1 : 2)))
            return damaged("a source name past the end");
    }
    uint32_t firstLine = 0;
    uint8_t kind = 0;
    if (!r.U32(firstLine) || !r.U8(kind))
        return damaged("no source kind");
    if (kind == d::kUncompressedUtf8)
    {
        uint32_t textLength = 0;
        if (!r.U32(textLength) || !r.Skip(textLength))
            return damaged("a source text past the end");
    }
    else if (kind == d::kCompressedUtf8)
    {
        uint32_t textLength = 0;
        uint32_t blobLength = 0;
        if (!r.U32(textLength) || !r.U32(blobLength) || blobLength > r.Left())
            return damaged("a compressed source past the end");
        if (!d::CompressedTextSound(r.Here(), blobLength, textLength, why))
            return StoredSourceVerdict::Damaged;
        r.Skip(blobLength);
    }
    else
    {
        return damaged("source kind " + std::to_string(kind));
    }
    uint32_t marker = 0;
    if (!r.U32(marker) || marker != d::kCompiledPartMarker)
        return damaged("the source's stated lengths end at " + std::to_string(r.At()) +
                       ", not where the compiled part starts");
    return StoredSourceVerdict::Sound;
}
} // namespace jsb
