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
// The precompiler writes only these two kinds. A source part that is sound
// in itself may still be shorter than the text the compiled part was made
// from: the engine reads each function's text by the ranges stored in the
// compiled part, so those are checked against the stated text length too.
// The compiled part is walked as far as those ranges, each section opening
// with the engine's marker (checked, so that a walk out of step with the
// engine's decoder stops):
//   atoms: u32 slots, u32 count, each: u32 slot, padding to 4, u32 hash,
//     u32 length, u32 flags (1: two-byte), the characters
//   u8 lazily parsed, u32 function key, u8 0 or 1, then the counts of
//     scripts, things, scopes, function records, regular expressions, big
//     integers and object literals (one byte each, or four)
//   scopes (20 bytes each, the kind at byte 16); their names: per scope but
//     `with`, padding to 4, u32 count, the kind's slot fields, 4 bytes each
//   regular expressions (8 bytes each); big integers (u32 digits, UTF-16);
//     object literals (u8 kind, u32 properties, u32 code bytes, the code)
//   bytecode: u32 kind (one, a list or a map of script to bytecode), each
//     u32 length and the bytes
//   things (4 bytes each), scripts (20 bytes each), then one record of 36
//     bytes per function: u32 flags, u32 body start and end, u32 text start
//     and end (what the engine reads), line, column...
// A span of items is aligned to 4 from the form's start unless empty.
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
