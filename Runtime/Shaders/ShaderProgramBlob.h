#pragma once

#include <memory>

#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/core/containers/dynamic_array.h"

class IDecompressor;

// The compiled programs of a shader: one LZ4 range per shader compiler
// platform, of which only the running device's range is unpacked. The
// unpacked data is an entry table (count, then offset and length of each
// entry) followed by the entries, one per sub-program variant.
namespace ShaderForm
{
// First value of every blob entry.
constexpr UInt32 kShaderBlobEntryMark = 201609010u;
// An entry holds at least the mark, the program type, four unused values and
// the keyword count.
constexpr size_t kMinShaderBlobEntrySize = 28;
// Largest unpacked program data accepted: the declared length comes from the
// file and sizes an allocation.
constexpr UInt32 kMaxShaderProgramBlobSize = 256u * 1024u * 1024u;

// The renderer code of the running device, asked each time a shader is read.
// The graphics device module installs it; without one the device that draws
// nothing (renderer 4) is assumed.
typedef int (*ShaderBlobRendererQuery)();
// Gives back the query it replaces, for a caller that puts it back.
ShaderBlobRendererQuery SetShaderBlobRendererQuery(ShaderBlobRendererQuery query);
int GetShaderBlobRendererCode();

// The shader compiler platform code of a renderer code; -1 for the renderer
// that draws nothing and for codes outside the table.
int GetShaderCompilerPlatform(int rendererCode);

// The index of the running platform's range in platforms: 0 for the renderer
// that draws nothing; -1 (after logging the missing platform) when no element
// matches.
int FindShaderBlobPlatform(const dynamic_array<UInt32>& platforms, int rendererCode);

// Unpacks one compressed range into dest. A zero length unpacks nothing and
// leaves dest as it was (true). A range outside the compressed data, a
// declared size above the cap or beyond what LZ4 can produce from the range,
// a decode that fails or yields another size, or an entry table that does
// not fit the data empties dest and logs an error (false).
bool UnpackShaderBlob(const IDecompressor& decompressor, const dynamic_array<UInt8>& compressedBlob,
                      dynamic_array<UInt8>& dest, UInt32 decompressedLength, UInt32 compressedLength, UInt32 offset);

// Unpacks the running renderer's range of the stored lists into dest
// (nothing when platforms is empty, the lists disagree or no platform
// matches).
void UnpackShaderBlobForRenderer(const dynamic_array<UInt32>& platforms, const dynamic_array<UInt32>& offsets,
                                 const dynamic_array<UInt32>& compressedLengths,
                                 const dynamic_array<UInt32>& decompressedLengths,
                                 const dynamic_array<UInt8>& compressedBlob, dynamic_array<UInt8>& dest,
                                 int rendererCode);

// True when the entry table fits: the count and every entry's range lie
// inside the data.
bool IsValidShaderBlobEntryTable(const UInt8* data, size_t size);
UInt32 GetShaderBlobEntryCount(const UInt8* data, size_t size);
// The bytes of entry index; false for kNoBlobEntry, an index not below the
// count, or an entry outside the data.
bool GetShaderBlobEntry(const UInt8* data, size_t size, UInt32 index, const UInt8*& start, const UInt8*& end);

// The GPU program type of an entry, 0 when it is shorter than 8 bytes or
// lacks the mark.
int GetBlobEntryProgramType(const UInt8* start, const UInt8* end);

// Builds a sub-program from an entry; null when the entry is malformed.
std::unique_ptr<SerializedSubProgram> ReadSubProgramFromBlobEntry(const UInt8* start, const UInt8* end);
} // namespace ShaderForm
