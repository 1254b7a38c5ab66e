/*
 * Turns an indexed triangle list into one triangle strip. Init copies the indices and links
 * triangles across shared edges, which it finds by sorting all edges with a radix sort. Compute
 * then starts from the triangles with the fewest neighbours, grows a strip both ways from each of
 * three start edges, keeps the longest and marks its triangles as used. The finished strips
 * collect in chunked lists and are finally joined with repeated indices. Init must succeed before
 * Compute, and the winding of the triangles is preserved throughout.
 */
#include "Runtime/Geometry/StripBuilder.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace strip_builder
{
// Corner pair of each unordered edge number: (A,B) = 0, (A,C) = 1, (B,C) = 2.
constexpr int kEdgeCorners[3][2] = {{0, 1}, {0, 2}, {1, 2}};
// The same edges in the triangle's winding direction: A->B, C->A, B->C.
constexpr int kWoundEdgeCorners[3][2] = {{0, 1}, {2, 0}, {1, 2}};
// A link holds the neighbouring triangle in its low 30 bits and the number of the shared edge
// inside that neighbour in the top two.
constexpr UInt32 kLinkIndexMask = 0x3FFFFFFFu;
constexpr size_t kFirstChunkBytes = 4096;

// The order of the corners does not matter, but they must differ: (2, 0) gives lo 0 and hi 2,
// hence edge 1.
int EdgeNumberOfCorners(int a, int b)
{
    const int lo = a < b ? a : b, hi = a < b ? b : a;
    return lo == 0 ? (hi == 1 ? 0 : 1) : 2;
}

// Flipping the top bit makes signed keys sort correctly as unsigned ones: -1 becomes 0x7FFFFFFF
// and 0 becomes 0x80000000, so -1 comes first.
UInt32 RadixKey(UInt32 key, bool signedKeys)
{
    return signedKeys ? key ^ 0x80000000u : key;
}
} // namespace strip_builder

// Values already stored never move; a full chunk is followed by one of twice its size. The first
// holds 4096 / 4 = 1024 values, the second 2048.
void ChunkedList::Add(UInt32 value)
{
    if (m_Last == nullptr || m_Last->capacity - m_Last->used < sizeof(UInt32))
    {
        const size_t capacity = m_Last == nullptr ? strip_builder::kFirstChunkBytes : m_Last->capacity * 2;
        Chunk* chunk = new Chunk{nullptr, capacity, 0, new UInt8[capacity]};
        if (m_Last != nullptr)
            m_Last->next = chunk;
        else
            m_First = chunk;
        m_Last = chunk;
    }
    std::memcpy(m_Last->data + m_Last->used, &value, sizeof(UInt32));
    m_Last->used += sizeof(UInt32);
    ++m_Count;
}

// Copies the chunks in the order they were filled and leaves the list as it was. An empty list
// gives an empty array.
void ChunkedList::Collapse(dynamic_array<UInt32>& out) const
{
    out.clear();
    if (m_Count == 0)
        return;
    out.resize_uninitialized(m_Count, true);
    UInt8* dst = reinterpret_cast<UInt8*>(out.data());
    for (const Chunk* chunk = m_First; chunk != nullptr; chunk = chunk->next)
    {
        std::memcpy(dst, chunk->data, chunk->used);
        dst += chunk->used;
    }
}

void ChunkedList::Clear()
{
    for (Chunk* chunk = m_First; chunk != nullptr;)
    {
        // Read the link before its chunk is deleted.
        Chunk* next = chunk->next;
        delete[] chunk->data;
        delete chunk;
        chunk = next;
    }
    m_First = m_Last = nullptr;
    m_Count = 0;
}

// Returns indices into keys in ascending key order, leaving keys untouched. The sort is stable and
// starts from the ranks of the previous call when count is the same, so sorting by a minor key and
// then a major one orders by both. The returned pointer refers to the sorter's own array and holds
// only until the next Sort.
const UInt32* RadixSorter::Sort(const UInt32* keys, UInt32 count, bool signedKeys)
{
    using strip_builder::RadixKey;
    if (m_Ranks.size() != count)
    {
        m_Ranks.resize_uninitialized(count);
        for (UInt32 i = 0; i < count; ++i)
            m_Ranks[i] = i;
    }
    bool sorted = true;
    for (UInt32 i = 1; i < count && sorted; ++i)
        sorted = RadixKey(keys[m_Ranks[i - 1]], signedKeys) <= RadixKey(keys[m_Ranks[i]], signedKeys);
    // Lists of zero or one key also leave here, so the passes below can rely on keys[0].
    if (sorted)
        return m_Ranks.data();

    m_Scratch.resize_uninitialized(count);
    for (int pass = 0; pass < 4; ++pass)
    {
        const int shift = pass * 8;
        // Counting does not depend on the order of the ranks, so the keys are read directly.
        UInt32 histogram[256] = {};
        for (UInt32 i = 0; i < count; ++i)
            ++histogram[(RadixKey(keys[i], signedKeys) >> shift) & 0xFF];
        // Every key shares this byte: the pass would not move anything.
        if (histogram[(RadixKey(keys[0], signedKeys) >> shift) & 0xFF] == count)
            continue;
        UInt32 offsets[256];
        UInt32 running = 0;
        for (int b = 0; b < 256; ++b)
        {
            // Each byte value starts where the smaller ones end: counts of 3 and 2 for bytes 0 and
            // 1 give offsets 0 and 3.
            offsets[b] = running;
            running += histogram[b];
        }
        for (UInt32 i = 0; i < count; ++i)
        {
            // Going through the current ranks, not the raw keys, keeps the order made by the lower
            // bytes among keys that share this one.
            const UInt32 index = m_Ranks[i];
            m_Scratch[offsets[(RadixKey(keys[index], signedKeys) >> shift) & 0xFF]++] = index;
        }
        m_Ranks.swap(m_Scratch);
    }
    return m_Ranks.data();
}

namespace strip_builder
{
// Arguments are checked before anything is allocated, so a false return leaves adjacency as it
// was. Both index widths are stored as 32-bit values, and the caller's array is not needed
// afterwards.
template <typename Index> bool InitAdjacency(TriangleAdjacency*& adjacency, const Index* indices, UInt32 triangleCount)
{
    // Links keep the neighbour's index in 30 bits.
    if (indices == nullptr || triangleCount == 0 || triangleCount > strip_builder::kLinkIndexMask)
        return false;
    adjacency = new TriangleAdjacency();
    adjacency->triangles.resize_uninitialized(triangleCount);
    for (UInt32 t = 0; t < triangleCount; ++t)
    {
        TriangleAdjacency::Triangle& tri = adjacency->triangles[t];
        for (int c = 0; c < 3; ++c)
        {
            tri.refs[c] = indices[size_t(t) * 3 + c];
            tri.links[c] = TriangleAdjacency::kNoLink;
        }
    }
    return true;
}
} // namespace strip_builder

// Drops the previous mesh first, so a failed Init leaves no adjacency and Compute then returns
// false.
bool StripBuilder::Init(const UInt16* indices, UInt32 triangleCount)
{
    Release();
    if (!strip_builder::InitAdjacency(m_Adjacency, indices, triangleCount))
        return false;
    if (!BuildLinks())
    {
        Release();
        return false;
    }
    return true;
}

bool StripBuilder::Init(const UInt32* indices, UInt32 triangleCount)
{
    Release();
    if (!strip_builder::InitAdjacency(m_Adjacency, indices, triangleCount))
        return false;
    if (!BuildLinks())
    {
        Release();
        return false;
    }
    return true;
}

// Lists every triangle's three edges as (smaller, larger) index pairs, sorts them so equal pairs
// become neighbours, and links the two owners of each pair that occurs twice. A pair that occurs
// once is a border and keeps kNoLink. More than two owners make the whole build fail.
bool StripBuilder::BuildLinks()
{
    using namespace strip_builder;
    dynamic_array<TriangleAdjacency::Triangle>& tris = m_Adjacency->triangles;
    const UInt32 n = UInt32(tris.size());
    // Cannot overflow: the triangle limit of 0x3FFFFFFF times three still fits in 32 bits.
    const UInt32 edgeCount = n * 3;
    dynamic_array<UInt32> smaller(kMemTempAlloc), larger(kMemTempAlloc), owner(kMemTempAlloc);
    smaller.resize_uninitialized(edgeCount);
    larger.resize_uninitialized(edgeCount);
    owner.resize_uninitialized(edgeCount);
    for (UInt32 t = 0; t < n; ++t)
    {
        for (int e = 0; e < 3; ++e)
        {
            const UInt32 a = tris[t].refs[kEdgeCorners[e][0]], b = tris[t].refs[kEdgeCorners[e][1]];
            smaller[t * 3 + e] = a < b ? a : b;
            larger[t * 3 + e] = a < b ? b : a;
            owner[t * 3 + e] = t;
        }
    }
    RadixSorter sorter;
    // Least important key first. All three calls share the sorter and the count, so the final
    // order is by larger, then smaller, then owner.
    sorter.Sort(owner.data(), edgeCount);
    sorter.Sort(smaller.data(), edgeCount);
    const UInt32* ranks = sorter.Sort(larger.data(), edgeCount);

    // Edge number of the pair (lo, hi) inside triangle t, or -1.
    auto findEdge = [&](UInt32 t, UInt32 lo, UInt32 hi) -> int
    {
        for (int e = 0; e < 3; ++e)
        {
            const UInt32 a = tris[t].refs[kEdgeCorners[e][0]], b = tris[t].refs[kEdgeCorners[e][1]];
            if ((a < b ? a : b) == lo && (a < b ? b : a) == hi)
                return e;
        }
        return -1;
    };

    UInt32 i = 0;
    while (i < edgeCount)
    {
        const UInt32 first = ranks[i];
        UInt32 groupEnd = i + 1;
        while (groupEnd < edgeCount && smaller[ranks[groupEnd]] == smaller[first] &&
               larger[ranks[groupEnd]] == larger[first])
            ++groupEnd;
        const UInt32 groupSize = groupEnd - i;
        if (groupSize > 2)
            return false; // not edge-manifold
        if (groupSize == 2)
        {
            const UInt32 t0 = owner[first], t1 = owner[ranks[i + 1]];
            const int e0 = findEdge(t0, smaller[first], larger[first]);
            const int e1 = findEdge(t1, smaller[first], larger[first]);
            if (e0 < 0 || e1 < 0)
                return false;
            // Each side records which edge of the other it meets. For triangles (0,1,2) and
            // (2,1,3) the shared pair (1,2) is edge 2 of the first and edge 0 of the second, so
            // links[2] of the first names triangle 1, edge 0.
            tris[t0].links[e0] = t1 | (UInt32(e1) << 30);
            tris[t1].links[e1] = t0 | (UInt32(e0) << 30);
        }
        i = groupEnd;
    }
    return true;
}

// Follows links from face and writes indices, faces and tags until it meets a border, a tagged
// triangle or a neighbour wound the wrong way. Returns the number of indices, which is the number
// of faces plus two. The start face is not checked against tags, which the backward run of
// ComputeBestStrip needs. Parity 0 means the current triangle is read in its stored winding, 1
// that it is read reversed.
UInt32 StripBuilder::TrackStrip(UInt32 face, int olderCorner, int newerCorner, UInt32 parity, UInt32* strip,
                                UInt32* faces, UInt8* tags) const
{
    using namespace strip_builder;
    const dynamic_array<TriangleAdjacency::Triangle>& tris = m_Adjacency->triangles;
    UInt32 count = 0, faceCount = 0;
    strip[count++] = tris[face].refs[olderCorner];
    strip[count++] = tris[face].refs[newerCorner];
    for (;;)
    {
        const TriangleAdjacency::Triangle& tri = tris[face];
        // Corner numbers add up to 3, so subtracting two leaves the third.
        const int thirdCorner = 3 - olderCorner - newerCorner;
        strip[count++] = tri.refs[thirdCorner];
        faces[faceCount++] = face;
        tags[face] = 1;

        // Continue over the edge formed by the last two indices.
        const UInt32 link = tri.links[EdgeNumberOfCorners(newerCorner, thirdCorner)];
        if (link == TriangleAdjacency::kNoLink)
            break;
        const UInt32 next = link & kLinkIndexMask;
        if (tags[next] != 0)
            break;
        const UInt32 older = tri.refs[newerCorner], newer = tri.refs[thirdCorner];
        // Strip triangles alternate in winding, so after a parity 0 triangle the neighbour must
        // run from the newer index to the older. With (0,1,2) and (2,1,3), started at corners A
        // and B, the last two indices are 1 and 2; the neighbour has 2->1, so index 3 is added and
        // the strip reads 0,1,2,3.
        const UInt32 from = parity == 0 ? newer : older, to = parity == 0 ? older : newer;
        const int edge = int(link >> 30);
        const TriangleAdjacency::Triangle& neighbour = tris[next];
        const int c0 = kWoundEdgeCorners[edge][0], c1 = kWoundEdgeCorners[edge][1];
        if (neighbour.refs[c0] != from || neighbour.refs[c1] != to)
            break; // wound the other way: joining would flip it
        newerCorner = parity == 0 ? c0 : c1;
        olderCorner = parity == 0 ? c1 : c0;
        parity ^= 1;
        face = next;
    }
    return count;
}

// Tries the three start edges and keeps the longest strip; on a tie the earlier edge wins. face
// itself is part of each candidate, so best always holds at least one triangle.
void StripBuilder::ComputeBestStrip(UInt32 face, Candidate& best)
{
    // Start edges (A,B), (C,A), (B,C).
    static constexpr int kStartEdges[3][2] = {{0, 1}, {2, 0}, {1, 2}};
    const UInt32 n = UInt32(m_Adjacency->triangles.size());
    dynamic_array<UInt8> tags(kMemTempAlloc);
    Candidate current;
    current.strip.resize_uninitialized(size_t(n) + 3);
    current.faces.resize_uninitialized(size_t(n) + 1);
    UInt32 bestLength = 0;
    for (const auto& start : kStartEdges)
    {
        // Each trial works on its own copy of the tags, so triangles visited by a losing candidate
        // stay free. The forward and backward runs share the copy and cannot use a triangle twice.
        tags = m_Tags;
        UInt32* strip = current.strip.data();
        UInt32* faces = current.faces.data();
        const UInt32 forward = TrackStrip(face, start[0], start[1], 0, strip, faces, tags.data());
        const UInt32 forwardFaces = forward - 2;
        std::reverse(strip, strip + forward);
        std::reverse(faces, faces + forwardFaces);
        // Back through the start triangle: its corners now sit at the end of
        // the reversed strip.
        const int thirdCorner = 3 - start[0] - start[1];
        // The backward run rewrites the start triangle's three indices and its face entry with the
        // same values, then goes on past them. Hence the 3 taken off below: 5 forward and 4
        // backward indices make 6, for 3 + 2 - 1 = 4 triangles.
        const UInt32 backward =
            TrackStrip(face, thirdCorner, start[1], 1, strip + forward - 3, faces + forwardFaces - 1, tags.data());
        const UInt32 total = forward + backward - 3;
        if (total > bestLength)
        {
            bestLength = total;
            best.strip.assign(strip, strip + total);
            best.faces.assign(faces, faces + forwardFaces + backward - 3);
            best.forwardLength = forward;
        }
    }
}

// Can be called again after one Init, since it clears its lists and tags first. Each triangle ends
// up in exactly one strip.
bool StripBuilder::Compute(StripResult& result)
{
    result.stripCount = 0;
    result.lengths.clear();
    result.indices.clear();
    if (m_Adjacency == nullptr)
        return false;
    const dynamic_array<TriangleAdjacency::Triangle>& tris = m_Adjacency->triangles;
    const UInt32 n = UInt32(tris.size());
    m_StripIndices.Clear();
    m_StripLengths.Clear();
    m_Tags.resize_initialized(n, 0, true);
    std::memset(m_Tags.data(), 0, n);

    dynamic_array<UInt32> linkCounts(kMemTempAlloc);
    linkCounts.resize_uninitialized(n);
    for (UInt32 t = 0; t < n; ++t)
    {
        UInt32 links = 0;
        for (UInt32 link : tris[t].links)
            links += link != TriangleAdjacency::kNoLink ? 1 : 0;
        linkCounts[t] = links;
    }
    RadixSorter sorter;
    // Triangles with few neighbours go first, because they are the easiest to leave stranded once
    // the others are taken.
    const UInt32* order = sorter.Sort(linkCounts.data(), n);

    Candidate best;
    for (UInt32 k = 0; k < n; ++k)
    {
        const UInt32 face = order[k];
        if (m_Tags[face] != 0)
            continue;
        ComputeBestStrip(face, best);
        for (UInt32 f : best.faces)
            m_Tags[f] = 1;

        // Keep the start triangle's winding: the strip must put it on an even
        // position, or read it odd in its stored order.
        dynamic_array<UInt32>& strip = best.strip;
        const UInt32 forward = best.forwardLength;
        const size_t total = strip.size();
        // The start triangle sits reversed at position forward - 3, which suits an odd position
        // only. An even forward gives that; an odd one needs the repair below.
        if ((forward & 1) != 0)
        {
            // Swapping the middle indices flips one or two triangles without changing which
            // corners they use, and costs no extra index.
            if (total == 3 || total == 4)
                std::swap(strip[1], strip[2]);
            else
            {
                std::reverse(strip.begin(), strip.end());
                // After reversing, the start triangle is in stored order at total - forward, which
                // must be even. With forward 5 and total 8 that is 3, so repeating the first index
                // moves it to 4 at the cost of one degenerate triangle.
                if (((total - forward) & 1) != 0)
                    strip.insert(strip.begin(), strip[0]);
            }
        }
        for (UInt32 index : strip)
            m_StripIndices.Add(index);
        m_StripLengths.Add(UInt32(strip.size()));
    }
    ConnectAllStrips(result);
    return true;
}

void StripBuilder::ConnectAllStrips(StripResult& result)
{
    dynamic_array<UInt32> indices(kMemTempAlloc), lengths(kMemTempAlloc);
    m_StripIndices.Collapse(indices);
    m_StripLengths.Collapse(lengths);
    dynamic_array<UInt32>& out = result.indices;
    out.clear();
    // A joint adds at most three indices.
    out.reserve(indices.size() + lengths.size() * 3);
    size_t offset = 0;
    for (size_t s = 0; s < lengths.size(); ++s)
    {
        const UInt32* strip = indices.data() + offset;
        UInt32 length = lengths[s];
        offset += length;
        if (s != 0)
        {
            // Degenerate joint; each strip must start on an even position.
            const bool wasOdd = (out.size() & 1) != 0;
            // Every stored strip has at least three indices, so out is not empty here. Repeating
            // the last index and the next first one yields only triangles without area.
            out.push_back(out.back());
            out.push_back(strip[0]);
            if (wasOdd)
            {
                // A strip that already begins with a repeated index can give one up instead of
                // taking another. Otherwise a third filler is added: from 5 indices, 7 would be
                // odd, so the strip starts at 8.
                if (length > 1 && strip[1] == strip[0])
                {
                    ++strip;
                    --length;
                }
                else
                    out.push_back(strip[0]);
            }
        }
        out.insert(out.end(), strip, strip + length);
    }
    result.stripCount = 1;
    result.lengths.clear();
    result.lengths.push_back(UInt32(out.size()));
}

// Works equally when nothing has been built, as deleting a null pointer does nothing.
void StripBuilder::Release()
{
    delete m_Adjacency;
    m_Adjacency = nullptr;
    m_StripIndices.Clear();
    m_StripLengths.Clear();
    m_Tags.clear_dealloc();
}
