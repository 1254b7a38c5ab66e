#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

// A growing list of 32-bit values kept in linked byte chunks; a full chunk is
// followed by one of twice its capacity, so earlier values never move.
class ChunkedList
{
public:
    ChunkedList() = default;
    ~ChunkedList() { Clear(); }
    ChunkedList(const ChunkedList&) = delete;
    ChunkedList& operator=(const ChunkedList&) = delete;

    void Add(UInt32 value);
    // One buffer with every value in order (empty when nothing was added).
    void Collapse(dynamic_array<UInt32>& out) const;
    void Clear();

private:
    struct Chunk
    {
        Chunk* next;
        size_t capacity; // bytes
        size_t used;     // bytes
        UInt8* data;
    };
    Chunk* m_First = nullptr;
    Chunk* m_Last = nullptr;
    size_t m_Count = 0;
};

// Stable least-significant-byte-first radix sort over 32-bit keys. The ranks
// survive between calls, so sorting by several keys in turn orders by the last
// key first.
class RadixSorter
{
public:
    // Returns the permutation that orders the keys (ranks[i] = index of the
    // i-th smallest).
    const UInt32* Sort(const UInt32* keys, UInt32 count, bool signedKeys = false);

private:
    dynamic_array<UInt32> m_Ranks = dynamic_array<UInt32>(kMemGeometry);
    dynamic_array<UInt32> m_Scratch = dynamic_array<UInt32>(kMemGeometry);
};

struct TriangleAdjacency
{
    static constexpr UInt32 kNoLink = 0xFFFFFFFFu;
    struct Triangle
    {
        UInt32 refs[3];  // A, B, C
        UInt32 links[3]; // per unordered edge (A,B), (A,C), (B,C): index | edge-in-neighbour << 30
    };
    dynamic_array<Triangle> triangles = dynamic_array<Triangle>(kMemGeometry);
};

struct StripResult
{
    UInt32 stripCount = 0;
    dynamic_array<UInt32> lengths = dynamic_array<UInt32>(kMemGeometry);
    dynamic_array<UInt32> indices = dynamic_array<UInt32>(kMemGeometry);
};

// Turns an indexed triangle list into strips that keep every triangle's
// winding, joined into one strip with degenerate triangles.
class StripBuilder
{
public:
    ~StripBuilder() { Release(); }

    // False (and no adjacency) when an edge is shared by more than two triangles.
    bool Init(const UInt16* indices, UInt32 triangleCount);
    bool Init(const UInt32* indices, UInt32 triangleCount);
    bool Compute(StripResult& result);
    void Release();

private:
    struct Candidate
    {
        dynamic_array<UInt32> strip = dynamic_array<UInt32>(kMemGeometry);
        dynamic_array<UInt32> faces = dynamic_array<UInt32>(kMemGeometry);
        UInt32 forwardLength = 0;
    };
    bool BuildLinks();
    UInt32 TrackStrip(UInt32 face, int olderCorner, int newerCorner, UInt32 parity, UInt32* strip, UInt32* faces,
                      UInt8* tags) const;
    void ComputeBestStrip(UInt32 face, Candidate& best);
    void ConnectAllStrips(StripResult& result);

    TriangleAdjacency* m_Adjacency = nullptr;
    dynamic_array<UInt8> m_Tags = dynamic_array<UInt8>(kMemGeometry);
    ChunkedList m_StripIndices;
    ChunkedList m_StripLengths;
};
