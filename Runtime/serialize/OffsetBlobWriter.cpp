/*
 * Lays out a blob region by region: PushRegion appends zeroed space, the write calls fill it
 * through the region's cursor, and PopRegion returns to the enclosing region. A pointer is written
 * before its target exists, so WritePointer predicts where the next PushRegion will start. Writes
 * need at least one open region, since they use the top of the stack.
 */
#include "Runtime/serialize/OffsetBlobWriter.h"

#include <cstring>

#include "Runtime/core/log/LogMessage.h"

namespace
{
UInt64 RoundUp(UInt64 value, UInt64 alignment)
{
    // Works only for powers of two, where alignment - 1 masks the low bits: 13 aligned to 8 gives
    // 20 & ~7 = 16.
    return (value + alignment - 1) & ~(alignment - 1);
}
} // namespace

OffsetBlobWriter::OffsetBlobWriter(dynamic_array<UInt8>& blob, SInt32 flags, SInt32 targetPlatform)
    : TransferBase(flags, static_cast<MemoryLabel>(0)), m_Blob(&blob), m_NewRegionPending(true),
      m_WideOffsets(targetPlatform == 19 || targetPlatform == 24 || targetPlatform == 25 ||
                    targetPlatform == kTargetPlatformRunningPlayer),
      m_Swapped((flags & kSwapEndianess) != 0), m_Regions(kMemTempAlloc)
{
}

void OffsetBlobWriter::PushRegion(UInt64 size, const void* source, UInt64 alignment)
{
    // Start is a blob position rather than a pointer, so it stays correct when the resize moves
    // the array.
    const UInt64 start = RoundUp(m_Blob->size(), alignment);
    m_Regions.push_back(Region{start, 0, source, size});
    m_Blob->resize_initialized(static_cast<size_t>(start + size), 0);
    m_NewRegionPending = false;
}

void OffsetBlobWriter::PopRegion()
{
    // Only the stack entry goes; the region's bytes stay in the blob.
    m_Regions.pop_back();
}

void OffsetBlobWriter::WriteOffset(UInt64 slotPosition, SInt64 value)
{
    UInt8* slot = m_Blob->data() + slotPosition;
    if (m_WideOffsets)
    {
        UInt64 bits = static_cast<UInt64>(value);
        if (m_Swapped)
            bits = __builtin_bswap64(bits);
        memcpy(slot, &bits, 8);
    }
    else
    {
        UInt32 bits = static_cast<UInt32>(value);
        if (m_Swapped)
            bits = __builtin_bswap32(bits);
        memcpy(slot, &bits, 4);
    }
}

void OffsetBlobWriter::WritePointer(bool nonNull, UInt64 alignment)
{
    Region& region = m_Regions.back();
    // The offset's slot is the region's, as for any other write: past it the
    // offset would land in the next region or past the blob's end.
    const UInt64 width = m_WideOffsets ? 8 : 4;
    if (region.cursor > region.size || width > region.size - region.cursor ||
        region.start + region.cursor + width > m_Blob->size())
    {
        ErrorString("Blob pointer write outside its region refused.");
        m_NewRegionPending = false;
        return;
    }
    m_NewRegionPending = nonNull;
    // Matches the start PushRegion computes only if that call comes next, with the same alignment
    // and no growth between. With 20 bytes in the blob, alignment 8 and the slot at 4, the target
    // is 24 and the stored offset 20.
    const UInt64 target = RoundUp(m_Blob->size(), alignment);
    const UInt64 slot = region.start + region.cursor;
    WriteOffset(slot, nonNull ? static_cast<SInt64>(target - slot) : 0);
    region.cursor += width;
}

void OffsetBlobWriter::WriteData(const void* data, UInt64 size)
{
    Region& region = m_Regions.back();
    // The region's bytes are all the blob holds for it; anything beyond
    // belongs to the next region or past the end.
    if (region.cursor > region.size || size > region.size - region.cursor ||
        region.start + region.cursor + size > m_Blob->size())
    {
        ErrorString("Blob write outside its region refused.");
        return;
    }
    memcpy(m_Blob->data() + region.start + region.cursor, data, size);
    region.cursor += size;
}

void OffsetBlobWriter::AlignCursor(UInt64 alignment)
{
    Region& region = m_Regions.back();
    // Aligns the blob position, not the cursor alone: start 4, cursor 5 and alignment 8 round 9 up
    // to 16, giving cursor 12.
    region.cursor = RoundUp(region.start + region.cursor, alignment) - region.start;
}
