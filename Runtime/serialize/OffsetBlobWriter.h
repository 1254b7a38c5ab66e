#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/serialize/TransferBase.h"

// Builds a blob: one contiguous byte array in which pointers are stored as
// offsets from the slot to the target (0 = null), so the whole block can be
// moved with one copy. Each pointed-to structure gets a region appended at
// the end of the array; regions being filled form a stack.
class OffsetBlobWriter : public TransferBase
{
public:
    struct Region
    {
        UInt64 start;
        UInt64 cursor;
        const void* source;
        UInt64 size;
    };

    OffsetBlobWriter(dynamic_array<UInt8>& blob, SInt32 flags, SInt32 targetPlatform);

    // Opens a region for a structure of size bytes at the end of the blob,
    // aligned to alignment (a power of two); the new bytes are zero.
    void PushRegion(UInt64 size, const void* source, UInt64 alignment);
    void PopRegion();
    // Stores an offset at a blob position (8 or 4 bytes, swapped when asked).
    void WriteOffset(UInt64 slotPosition, SInt64 value);
    // Fills the next pointer slot of the innermost region.
    void WritePointer(bool nonNull, UInt64 alignment);
    // Writes size bytes at the innermost region's cursor and advances it.
    void WriteData(const void* data, UInt64 size);
    // Advances the innermost region's cursor so that start + cursor is a
    // multiple of alignment.
    void AlignCursor(UInt64 alignment);
    // Moves the innermost region's cursor to a position inside the region.
    void SeekCursor(UInt64 cursor) { m_Regions.back().cursor = cursor; }

    bool IsNewRegionPending() const { return m_NewRegionPending; }
    // Top-level pointer regions are sized for 8 bytes while this is false.
    bool AllowsLargePointerRegions() const { return false; }
    size_t GetRegionDepth() const { return m_Regions.size(); }
    const Region& GetInnermostRegion() const { return m_Regions.back(); }

private:
    dynamic_array<UInt8>* m_Blob;
    bool m_NewRegionPending;
    bool m_WideOffsets;
    bool m_Swapped;
    dynamic_array<Region> m_Regions;
};
