/*
 * Walks a precompiled script's encoded form without the engine and judges whether the lengths and
 * text ranges it states fit the bytes present. The build id is compared first, then the source's
 * names and text are passed (compressed text is inflated chunk by chunk), and last the compiled
 * part is walked section by section up to the function records. A bounds-checked reader carries
 * the position, and the first mismatch ends the walk. Damage comes with a reason in `why`; a form
 * of another build gets its own verdict and no reason.
 */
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

// A cursor over borrowed bytes. at_ never passes length_, which keeps Left() from wrapping. U8,
// U32 and Skip leave the position alone when they refuse; Marker and Span may have moved it, so a
// caller gives up after a false.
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

    // The count is 64 bits wide so that callers can pass a 32-bit length times an item size
    // without it wrapping before the test.
    bool Skip(uint64_t count)
    {
        if (count > Left())
            return false;
        at_ += static_cast<size_t>(count);
        return true;
    }

    // Spans of the compiled part start at a multiple of 4 from the form's
    // start, as the engine aligns them.
    bool Align4() { return Skip((4 - at_ % 4) % 4); }

    bool Marker(uint32_t expected)
    {
        uint32_t value = 0;
        return U32(value) && value == expected;
    }

    // `count` items of `size` bytes, aligned; none takes no padding.
    bool Span(uint64_t count, uint64_t size)
    {
        // Dividing what is left avoids overflow in count * size; size must not be 0. Three items
        // of 20 bytes asked for at offset 6 skip 2 bytes of padding and end at 68.
        return count == 0 || (Align4() && count <= Left() / size && Skip(count * size));
    }

    static uint32_t Le32(const uint8_t* p)
    {
        // Put together byte by byte, so p needs no alignment and the host's byte order does not
        // matter.
        return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
    }

private:
    const uint8_t* bytes_;
    size_t length_;
    size_t at_ = 0;
};

const std::string& OwnBuildId()
{
    // Worked out once, on first use. A failure is kept as well: the id then stays empty for the
    // rest of the process.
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
    // Negative window bits make zlib expect a raw deflate stream, with no header or checksum
    // around it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = static_cast<uInt>(inLength);
    stream.next_out = out;
    // The spare byte exposes a chunk that makes too much: its total reaches expected + 1, where a
    // buffer of the exact size would stop level with the right answer.
    stream.avail_out = static_cast<uInt>(expected + 1);
    int status = Z_OK;
    // Stops when the input is used up, the room is full, or inflate reports an end or an error.
    while (status == Z_OK && stream.avail_in > 0 && stream.avail_out > 0)
        status = inflate(&stream, Z_SYNC_FLUSH);
    // A chunk before the last must stop with its stream still open, and the last must close it;
    // either one the other way round is refused.
    const bool ended = status == Z_STREAM_END;
    const bool sound =
        (status == Z_OK || ended) && stream.avail_in == 0 && stream.total_out == expected && ended == last;
    // Reached on both outcomes, as zlib's state was allocated by the init above.
    inflateEnd(&stream);
    return sound;
}

// The compiled part, as this engine build writes it, walked only as far as
// each function's stored extra record (after which the form holds nothing
// read by length from the source). Each section opens with the engine's own
// marker, so that a walk out of step with the engine's decoder stops there.
constexpr uint32_t kScopesMarker = 0x892C25EFu;
constexpr uint32_t kScopeNamesMarker = 0x638C4FB3u;
constexpr uint32_t kRegExpsMarker = 0xB030C2AFu;
constexpr uint32_t kBigIntsMarker = 0x4B24F449u;
constexpr uint32_t kObjectLiteralsMarker = 0x9AFAAE45u;
constexpr uint32_t kScriptDataMarker = 0xAAD52687u;
constexpr uint32_t kSingleScriptData = 0x21AB218Cu;
constexpr uint32_t kScriptDataVector = 0x21AB218Du;
constexpr uint32_t kScriptDataMap = 0x21AB218Eu;
constexpr uint32_t kThingsMarker = 0x1BD8F533u;
constexpr uint32_t kScriptsMarker = 0x840458FFu;
constexpr uint32_t kExtrasMarker = 0xA90E489Du;
constexpr uint32_t kEndMarker = 0x16DDA135u;
constexpr uint32_t kTwoByteAtom = 1;
constexpr size_t kScopeBytes = 20;
constexpr size_t kScopeKindAt = 16;
constexpr size_t kScriptBytes = 20;
// u32 flags, then the body's and the text's start and end, line, column...
constexpr size_t kExtraBytes = 36;
constexpr uint8_t kWithScope = 9;

// The bytes a scope's stored names start with after their count, by scope
// kind; 0 for a kind a global script never holds (eval, non-syntactic,
// module, wasm), which is refused.
size_t ScopeSlotBytes(uint8_t kind)
{
    switch (kind)
    {
    case 0: // function
        return 12;
    case 1: // function body var
        return 4;
    case 2: // lexical, catch, named lambda, function lexical
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:  // class body
    case 12: // global
        return 8;
    default:
        return 0;
    }
}

bool ScriptDataSound(Reader& r)
{
    uint32_t length = 0;
    // A length, then that many bytes from the next multiple of 4; a length of 0 has no padding
    // after it.
    return r.U32(length) && r.Span(length, 1);
}

// Every function's stored text range, by which the engine reads its text
// when it compiles the function on its first call or prints it, must lie
// in the stored text of `textLength` units.
bool CompiledPartSound(Reader& r, uint32_t textLength, std::string& why)
{
    const auto fail = [&](const char* section)
    { return Fail(why, std::string("the compiled part does not read whole at its ") + section); };
    uint32_t atomSlots = 0;
    uint32_t atoms = 0;
    if (!r.Marker(kCompiledPartMarker) || !r.U32(atomSlots) || !r.U32(atoms))
        return fail("atoms");
    // Nothing is allocated from the stated count, so an absurd one simply runs into the end of the
    // bytes. Only the three fields after the index are aligned. A two-byte atom of 5 units at
    // offset 100 has its index at 100, its fields at 104 and its text at 116 to 126; the next
    // index follows at 126 unpadded.
    for (uint32_t i = 0; i < atoms; ++i)
    {
        uint32_t index = 0;
        uint32_t hash = 0;
        uint32_t length = 0;
        uint32_t flags = 0;
        if (!r.U32(index) || !r.Align4() || !r.U32(hash) || !r.U32(length) || !r.U32(flags) ||
            !r.Skip(uint64_t(length) * ((flags & kTwoByteAtom) ? 2 : 1)))
            return fail("atoms");
    }
    uint8_t lazy = 0;
    uint32_t functionKey = 0;
    uint8_t sizeKind = 0;
    // Only 0 (one-byte counts) and 1 (four-byte counts) are known; another value would leave the
    // width of the counts open.
    if (!r.U8(lazy) || !r.U32(functionKey) || !r.U8(sizeKind) || sizeKind > 1)
        return fail("counts");
    // Scripts, things, scopes, extra records, regular expressions, big
    // integers, object literals: one byte each or four.
    uint32_t counts[7] = {};
    for (uint32_t& count : counts)
    {
        uint8_t small = 0;
        if (sizeKind == 0 ? !r.U8(small) : !r.U32(count))
            return fail("counts");
        if (sizeKind == 0)
            count = small;
    }
    const uint32_t scripts = counts[0], things = counts[1], scopes = counts[2], extras = counts[3];
    if (!r.Marker(kScopesMarker) || !r.Span(scopes, kScopeBytes))
        return fail("scopes");
    // The reader now stands behind the records, so their start is found by stepping back over
    // them. This also leaves out any padding Span skipped.
    const uint8_t* scopeData = r.Here() - size_t(scopes) * kScopeBytes;
    if (!r.Marker(kScopeNamesMarker))
        return fail("scope names");
    for (uint32_t i = 0; i < scopes; ++i)
    {
        const uint8_t kind = scopeData[i * kScopeBytes + kScopeKindAt];
        // No bytes are stored here for this kind; reading a count for it would put the walk out of
        // step.
        if (kind == kWithScope)
            continue;
        const size_t slots = ScopeSlotBytes(kind);
        uint32_t names = 0;
        if (slots == 0)
            return Fail(why, "a scope of kind " + std::to_string(kind));
        // The name count, the kind's fixed bytes, then 4 bytes per name. A scope of kind 0 with 3
        // names takes 4 + 12 + 12 = 28 bytes once aligned.
        if (!r.Align4() || !r.U32(names) || !r.Skip(slots) || !r.Skip(uint64_t(names) * 4))
            return fail("scope names");
    }
    if (!r.Marker(kRegExpsMarker) || !r.Span(counts[4], 8))
        return fail("regular expressions");
    if (!r.Marker(kBigIntsMarker))
        return fail("big integers");
    for (uint32_t i = 0; i < counts[5]; ++i)
    {
        uint32_t digits = 0;
        if (!r.U32(digits) || !r.Span(digits, 2))
            return fail("big integers");
    }
    if (!r.Marker(kObjectLiteralsMarker))
        return fail("object literals");
    for (uint32_t i = 0; i < counts[6]; ++i)
    {
        uint8_t kind = 0;
        uint32_t properties = 0;
        uint32_t code = 0;
        // The property count is read only to get past it; the span's length is the code field.
        if (!r.U8(kind) || !r.U32(properties) || !r.U32(code) || !r.Span(code, 1))
            return fail("object literals");
    }
    uint32_t dataKind = 0;
    if (!r.Marker(kScriptDataMarker) || !r.U32(dataKind))
        return fail("bytecode");
    // A single block has no count before it, a vector has a count and then its blocks, and a map
    // also puts a script number before each block.
    if (dataKind == kSingleScriptData)
    {
        if (!ScriptDataSound(r))
            return fail("bytecode");
    }
    else if (dataKind == kScriptDataVector || dataKind == kScriptDataMap)
    {
        uint32_t entries = 0;
        if (!r.U32(entries))
            return fail("bytecode");
        for (uint32_t i = 0; i < entries; ++i)
        {
            uint32_t script = 0;
            // The number is read only for a map, and before the block it belongs to.
            if ((dataKind == kScriptDataMap && !r.U32(script)) || !ScriptDataSound(r))
                return fail("bytecode");
        }
    }
    else
    {
        return fail("bytecode");
    }
    if (!r.Marker(kThingsMarker) || !r.Span(things, 4))
        return fail("things");
    if (!r.Marker(kScriptsMarker) || !r.Span(scripts, kScriptBytes))
        return fail("scripts");
    if (!r.Marker(kExtrasMarker) || !r.Span(extras, kExtraBytes))
        return fail("function records");
    const uint8_t* extra = r.Here() - size_t(extras) * kExtraBytes;
    // Checked before the records are used, so their ranges are judged only when the section ends
    // where it should.
    if (!r.Marker(kEndMarker))
        return fail("function records");
    for (uint32_t i = 0; i < extras; ++i, extra += kExtraBytes)
    {
        // Both pairs follow the record's first four bytes, the flags: the body's range at 4 and 8,
        // the text's at 12 and 16.
        const uint32_t sourceStart = Reader::Le32(extra + 4), sourceEnd = Reader::Le32(extra + 8);
        const uint32_t textStart = Reader::Le32(extra + 12), textEnd = Reader::Le32(extra + 16);
        // An empty range passes, and so does one ending exactly at the text's end: with 120 units,
        // 0..120 is accepted and 0..121 is not.
        if (sourceStart > sourceEnd || sourceEnd > textLength || textStart > textEnd || textEnd > textLength)
            return Fail(why, "function " + std::to_string(i) + " reads " + std::to_string(textStart) + ".." +
                                 std::to_string(textEnd) + " (its body " + std::to_string(sourceStart) + ".." +
                                 std::to_string(sourceEnd) + ") of a text of " + std::to_string(textLength) + " bytes");
    }
    return true;
}

// The blob holds the offset where its chunks end, the chunks from offset 4, padding to a multiple
// of 4, and a table with each chunk's end offset. A text of 150000 bytes has 3 chunks; if they end
// at 40001, the table starts at 40004 and the blob must be 40016 bytes long.
bool CompressedTextSound(const uint8_t* blob, uint32_t blobLength, uint32_t textLength, std::string& why)
{
    // No text would mean no chunks, and the loop below would then check nothing.
    if (textLength == 0)
        return Fail(why, "a compressed source of no text");
    if (blobLength < 4)
        return Fail(why, "compressed source of " + std::to_string(blobLength) + " bytes");
    const uint32_t chunksEnd = Reader::Le32(blob);
    // Rounded up in 64 bits, since adding to a text length near the 32-bit limit would wrap.
    const uint64_t chunks = (uint64_t(textLength) + kChunkBytes - 1) / kChunkBytes;
    const uint64_t tableAt = (uint64_t(chunksEnd) + 3) & ~uint64_t(3);
    // The exact match also keeps every table read below inside the blob.
    if (chunksEnd < 4 || tableAt + chunks * 4 != blobLength)
        return Fail(why, "chunk table of " + std::to_string(chunks) + " chunks at " + std::to_string(chunksEnd) +
                             " in " + std::to_string(blobLength) + " compressed bytes");
    // One buffer serves each chunk in turn, as the text is only measured and not kept. The extra
    // byte is the one ChunkInflates needs.
    std::unique_ptr<uint8_t[]> text(new uint8_t[kChunkBytes + 1]);
    uint32_t start = 4;
    for (uint64_t i = 0; i < chunks; ++i)
    {
        const uint32_t end = Reader::Le32(blob + tableAt + i * 4);
        const bool last = i + 1 == chunks;
        // Ends must rise, so no chunk is empty or overlaps another, and the last must meet the
        // stated end, so no bytes are left unclaimed.
        if (end <= start || end > chunksEnd || (last && end != chunksEnd))
            return Fail(why, "chunk " + std::to_string(i) + " ends at " + std::to_string(end) + " (from " +
                                 std::to_string(start) + ", chunks end at " + std::to_string(chunksEnd) + ")");
        // The last chunk makes what remains: 150000 - 2 * 65536 = 18928 bytes. A text of exactly
        // 131072 bytes has a full last chunk of 65536.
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
    // Sizes are compared before the bytes, so memcmp stays inside both. This comes first because
    // the layout checked below is the one this engine build writes.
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
    // The flags decide which names follow, so an unknown bit leaves the layout unclear: 15 is the
    // highest value accepted.
    if (flags & ~(d::kHasFileName | d::kHasDisplayUrl | d::kHasSourceMapUrl | d::kMutedErrors))
        return damaged("unknown source flags " + std::to_string(flags));
    // The names are stored in this order, each only if its flag is set. A count of 10 takes 10
    // bytes for the file name but 20 for either URL, whose units are two bytes wide.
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
    uint32_t textLength = 0;
    if (kind == d::kUncompressedUtf8)
    {
        if (!r.U32(textLength) || !r.Skip(textLength))
            return damaged("a source text past the end");
    }
    else if (kind == d::kCompressedUtf8)
    {
        uint32_t blobLength = 0;
        // Checked here because CompressedTextSound indexes the blob directly and relies on all of
        // blobLength being present.
        if (!r.U32(textLength) || !r.U32(blobLength) || blobLength > r.Left())
            return damaged("a compressed source past the end");
        // The callee has already written the reason, so `damaged` is not used.
        if (!d::CompressedTextSound(r.Here(), blobLength, textLength, why))
            return StoredSourceVerdict::Damaged;
        r.Skip(blobLength);
    }
    else
    {
        return damaged("source kind " + std::to_string(kind));
    }
    // Noted before the marker is read: the message needs it, and the walk below starts here and
    // reads the marker itself.
    const size_t compiledAt = r.At();
    uint32_t marker = 0;
    if (!r.U32(marker) || marker != d::kCompiledPartMarker)
        return damaged("the source's stated lengths end at " + std::to_string(compiledAt) +
                       ", not where the compiled part starts");
    // A new reader over the whole form, not one starting at the compiled part, because alignment
    // counts from the form's start. With the part at offset 1003, counting from there would put
    // each aligned item off by 3.
    d::Reader compiled(bytes, length);
    compiled.Skip(compiledAt);
    if (!d::CompiledPartSound(compiled, textLength, why))
        return StoredSourceVerdict::Damaged;
    return StoredSourceVerdict::Sound;
}
} // namespace jsb
