#pragma once

#include <deque>
#include <mutex>

#include "Runtime/core/Types.h"

namespace mtl
{
class Buffer;
}

// One Metal buffer of a scratch buffer's pool.
struct ScratchChunk
{
    SInt32 kind = 0;
    mtl::Buffer* buffer = nullptr; // retained
    SInt32 frame = 0;              // MetalFrameNumber when it last became current
    UInt32 used = 0;
    UInt32 length = 0;
    UInt8* contents = nullptr;
};

// Where an allocation went: the chunk's buffer (one reference held by the
// record's owner), its byte 0, the offset and size, the frame.
struct ScratchAllocation
{
    mtl::Buffer* buffer = nullptr;
    UInt8* contents = nullptr;
    UInt32 offset = 0;
    UInt32 size = 0;
    SInt32 frame = 0;
};

// The device's chunks that may still be in flight when their scratch buffer
// went away; freed once the GPU has completed their frame.
typedef std::deque<ScratchChunk*> MetalRetiredChunks;
// Unless forced, acts only on frames that are multiples of 10.
void ReleaseRetiredScratchChunks(MetalRetiredChunks& chunks, bool force);

// Short-lived GPU memory: every allocation of a frame comes from a chunk
// stamped with that frame, and a chunk is reused only once the GPU has
// completed a later frame, so nothing in flight is overwritten.
class MetalScratchBuffer
{
public:
    // 'retired' receives chunks still in flight at ReleaseAll (may be null:
    // they are then freed at once).
    MetalScratchBuffer(int kind, int chunkSize, int maxFreeChunks, int minKeptChunks,
                       MetalRetiredChunks* retired = nullptr);
    virtual ~MetalScratchBuffer();
    MetalScratchBuffer(const MetalScratchBuffer&) = delete;
    MetalScratchBuffer& operator=(const MetalScratchBuffer&) = delete;

    // The CPU address of 'size' bytes at a multiple of 'alignment' (0: any),
    // or null when no buffer could be made. 'allocation' (optional) is filled
    // with the chunk's buffer retained.
    void* Allocate(UInt32 size, ScratchAllocation* allocation, UInt32 alignment);
    void OnFrame();
    void ReleaseAll();

    // Inspection for tests and diagnostics.
    const ScratchChunk* GetCurrentChunk() const { return m_Current; }
    size_t GetFreeChunkCount() const { return m_Free.size(); }
    const std::deque<ScratchChunk*>& GetFreeChunks() const { return m_Free; }
    int GetWantedSpareCount() const { return m_WantedSpare; }
    int CountReusableChunks() const;

private:
    void AcquireChunk(UInt32 size);
    void CreateChunkBuffer(ScratchChunk& chunk, UInt32 size);
    void Trim();
    static void FreeChunk(ScratchChunk* chunk);

    SInt32 m_Kind;
    SInt32 m_LabelCounter = -1;
    SInt32 m_LastFrameSeen = -1;
    SInt32 m_ChunkSize;
    SInt32 m_MaxFreeChunks;
    SInt32 m_MinKeptChunks;
    SInt32 m_WantedSpare = 0;
    SInt32 m_FramesCounted = 0;
    SInt32 m_ChunksCounted = 0;
    SInt32 m_AcquiredThisFrame = 0;
    SInt32 m_Average = 0;
    double m_WindowStart;
    SInt32 m_TrimMinimum = 1;
    SInt32 m_TrimCounter = 0;
    std::mutex m_Lock;
    std::deque<ScratchChunk*> m_Free;
    ScratchChunk* m_Current = nullptr;
    MetalRetiredChunks* m_Retired;
};
