#pragma once

#include <map>
#include <set>

#include "Runtime/Graphics/Substance/SubstanceRecords.h"

// Generated outputs kept on disk for materials with loading behaviour 4 or
// 5: one folder per material hash in the asset cache, one LZ4 file per
// output ("%u.cache", the output's package identifier):
//   u32 magic 0xF0000D01, u16 width, u16 height, u8 kit pixel format,
//   u8 channel order, u8 mip count (0 = full chain), u8 0,
//   u32 compressed size c, u32 pixel bytes u, then c bytes of one LZ4 block.
// A file is valid only when it is exactly c + 20 bytes long and u is the
// size of the pixels its header describes (worker thread).
namespace substance_cache
{
const UInt32 kMagic = 0xF0000D01u;
const size_t kHeaderSize = 20;

// The 16 bytes of the hash as unsigned decimal numbers, concatenated.
core::string FolderName(const Hash128& hash);
// The folder in the current cache (created when asked); empty without one.
core::string FolderPath(const Hash128& hash, bool create);
core::string FileName(const core::string& folder, const ProceduralOutput& output);

// Checks a file's bytes; with headerOnly nothing is decoded. Otherwise
// texture receives the header and u bytes of pixels from the kit's
// allocator (label Substance), which the caller frees.
bool DecodeCacheFile(const UInt8* bytes, size_t size, bool headerOnly, KitTexture& texture);
// Makes the bytes of a file for a kit output in an engine format; empty
// when the output cannot be stored.
bool EncodeCacheFile(const KitTexture& texture, int engineFormat, dynamic_array<UInt8>& bytes);

bool ReadCacheFile(const core::string& folder, const ProceduralOutput& output, bool headerOnly,
                   std::map<InstanceID, KitTexture>& decoded);
bool WriteCacheFile(const core::string& folder, const ProceduralOutput& output, const KitTexture& texture);

bool IsCachedDataAvailable(const ProceduralMaterialData& record);
// True when every output with a texture came from the cache; the outputs
// that did load are in generated (keyed by texture id) either way.
bool ReadCache(ProceduralMaterialData& record, std::set<UInt32>& cached, std::map<InstanceID, KitTexture>& generated);
void WriteCache(ProceduralMaterialData& record, const std::map<InstanceID, KitTexture>& generated,
                const std::set<UInt32>& cached);
} // namespace substance_cache
