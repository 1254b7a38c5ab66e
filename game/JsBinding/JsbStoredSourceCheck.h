#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The source part of a precompiled script, checked before the engine decodes
// the form. The engine keeps that part as stored and reads it by the lengths
// it states only later, when it compiles a function on its first call (or
// prints a function's text): a stated length or a chunk table that does not
// match the bytes there is read out of bounds then, far from the decode. A
// matching digest proves the bytes whole, not sound, so the binding layer
// reads the part itself first, as this engine build lays it out:
//   u32 build-id length, the build id
//   u8 flags (1 file name, 2 display URL, 4 source-map URL, 8 muted errors)
//   each name present: u32 count, then count bytes (file name) or count
//     UTF-16 units (the URLs)
//   u32 first line
//   u8 kind: 3 UTF-8 text as it stands: u32 length, the text
//            2 UTF-8 text compressed: u32 text length, u32 compressed size,
//              then that many bytes: u32 end of the chunks, raw deflate
//              chunks from byte 4 each inflating to 64 KiB of text (the
//              last to the rest, ending its stream), padding to 4, and one
//              u32 end offset per chunk
//   u32 marker that opens the compiled part
// The precompiler writes only these two kinds.
namespace jsb
{
enum class StoredSourceVerdict
{
    Sound,
    // Made by another engine build: the engine refuses it on its own
    // before it reads anything else.
    OtherBuild,
    Damaged
};

// Checks the engine's bytes of a form (without its seal). When damaged,
// `why` says what does not match.
StoredSourceVerdict CheckStoredSource(const uint8_t* bytes, size_t length, std::string& why);
} // namespace jsb
