#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Test-side editor of the source part of a precompiled script's unsealed
// form (the layout is in game/JsBinding/JsbStoredSourceCheck.h): puts
// another text in place of the stored one, its lengths set to match and,
// when compressed, deflated in chunks as the engine stores it, so that the
// source part is sound in itself while the compiled part is left as it was.
namespace stored_source_forms
{
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
}

inline void PutLe32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Where the kind byte of the stored text sits.
inline size_t StoredTextKindAt(const std::vector<uint8_t>& b)
{
    size_t at = 4 + Le32(b, 0);
    const uint8_t flags = b[at++];
    if (flags & 1)
        at += 4 + Le32(b, at);
    for (const uint8_t url : {2, 4})
        if (flags & url)
            at += 4 + 2 * size_t(Le32(b, at));
    return at + 4;
}

// Where the compiled part starts.
inline size_t CompiledPartAt(const std::vector<uint8_t>& b)
{
    const size_t kindAt = StoredTextKindAt(b);
    if (b[kindAt] == 2)
        return kindAt + 9 + Le32(b, kindAt + 5);
    return kindAt + 5 + Le32(b, kindAt + 1);
}

// The text deflated as one raw stream flushed whole every 64 KiB, with the
// end of the chunks first and a table of each chunk's end after them.
inline std::vector<uint8_t> CompressedText(const std::string& text)
{
    constexpr size_t kChunk = 64 * 1024;
    std::vector<uint8_t> blob(4, 0);
    std::vector<uint32_t> ends;
    z_stream z{};
    deflateInit2(&z, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    for (size_t from = 0; from < text.size(); from += kChunk)
    {
        const size_t count = std::min(kChunk, text.size() - from);
        const bool last = from + count == text.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + from));
        z.avail_in = static_cast<uInt>(count);
        int status = Z_OK;
        do
        {
            uint8_t out[16384];
            z.next_out = out;
            z.avail_out = sizeof(out);
            status = deflate(&z, last ? Z_FINISH : Z_FULL_FLUSH);
            blob.insert(blob.end(), out, out + (sizeof(out) - z.avail_out));
        } while (z.avail_out == 0 || (last && status != Z_STREAM_END));
        ends.push_back(static_cast<uint32_t>(blob.size()));
    }
    deflateEnd(&z);
    const uint32_t chunksEnd = static_cast<uint32_t>(blob.size());
    blob[0] = uint8_t(chunksEnd);
    blob[1] = uint8_t(chunksEnd >> 8);
    blob[2] = uint8_t(chunksEnd >> 16);
    blob[3] = uint8_t(chunksEnd >> 24);
    blob.resize((blob.size() + 3) & ~size_t(3), 0);
    for (const uint32_t end : ends)
        PutLe32(blob, end);
    return blob;
}

// A stored text from its kind byte on: as it stands, or compressed (a
// compressed text must not be empty).
inline std::vector<uint8_t> StoredTextPart(const std::string& text, bool compressed)
{
    std::vector<uint8_t> out;
    out.push_back(compressed ? 2 : 3);
    PutLe32(out, static_cast<uint32_t>(text.size()));
    if (compressed)
    {
        const std::vector<uint8_t> blob = CompressedText(text);
        PutLe32(out, static_cast<uint32_t>(blob.size()));
        out.insert(out.end(), blob.begin(), blob.end());
    }
    else
    {
        out.insert(out.end(), text.begin(), text.end());
    }
    return out;
}

// The form with `text` stored in place of its text. The engine aligns the
// compiled part's spans from the form's start: a text as it stands keeps
// them where they were only when its length changes by a multiple of 4.
inline std::vector<uint8_t> WithStoredText(const std::vector<uint8_t>& form, const std::string& text, bool compressed)
{
    const size_t kindAt = StoredTextKindAt(form);
    std::vector<uint8_t> out(form.begin(), form.begin() + kindAt);
    const std::vector<uint8_t> part = StoredTextPart(text, compressed);
    out.insert(out.end(), part.begin(), part.end());
    out.insert(out.end(), form.begin() + CompiledPartAt(form), form.end());
    return out;
}

// The form's stored text as it stands (empty for a compressed one).
inline std::string PlainStoredText(const std::vector<uint8_t>& form)
{
    const size_t kindAt = StoredTextKindAt(form);
    if (form[kindAt] != 3)
        return std::string();
    return std::string(form.begin() + kindAt + 5, form.begin() + kindAt + 5 + Le32(form, kindAt + 1));
}
} // namespace stored_source_forms
