/*
 * Implements a four-way min-heap of search records in an array whose used part begins at a small
 * offset, so that sibling groups line up with cache lines. Push lets a new entry climb from the
 * end, growing the array when it is full, and PopMin lets the last entry sink from the top. Each
 * entry stores a copy of its record's score; scores can also be overwritten in place, after which
 * the whole heap has to be put in order again before the next push or pop.
 */
#include "plugins/pathfinding/OpenListHeap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/pathfinding/PathfindingAssembly.h"

namespace Pathfinding
{
void OpenListHeap::Tuple::DefineClass(ro2ded::ClassBuilder<Tuple>& c)
{
    c.NestedIn<OpenListHeap>("Tuple").Field("F", &Tuple::score);
}

namespace
{
// The first heap slot for which the children 4i+1..4i+4 of every entry i
// start on a 64-byte boundary (entries are 16 bytes): a sift reads one line
// per level instead of two.
int32_t AlignedRoot(const System::ArrayOf<OpenListHeap::Tuple>* entries)
{
    // Example: if the data starts 16 bytes into a line, slot 1 lies at 32, so 32 bytes are missing
    // and the root is 2; the first child then sits in slot 3, at byte 64. The offset matters for
    // speed only.
    const uintptr_t firstChild = reinterpret_cast<uintptr_t>(entries->Data()) + sizeof(OpenListHeap::Tuple);
    return static_cast<int32_t>(((64u - firstChild % 64u) % 64u) / sizeof(OpenListHeap::Tuple));
}

inline uint64_t SiftKey(uint32_t score, uint32_t g)
{
    // The score fills the upper half, so G counts only between equal scores: score 5 with G 9
    // stays below score 6 with G 0.
    return (static_cast<uint64_t>(score) << 32) | g;
}

System::ArrayOf<OpenListHeap::Tuple>* NewEntries(int32_t capacity)
{
    // A negative capacity is refused by the array as it stands.
    return System::ArrayOf<OpenListHeap::Tuple>::New(capacity < 0 ? capacity
                                                                  : capacity + OpenListHeap::kAlignmentSlots);
}
} // namespace

// Members are initialised in the order the class declares them, entries before root, so the offset
// is computed from an array that already exists.
OpenListHeap::OpenListHeap(int32_t capacity) : entries(NewEntries(capacity)), root(AlignedRoot(entries)) {}

bool OpenListHeap::Push(PathNode* record)
{
    if (record == nullptr)
        ro2ded::RaiseArgumentNullException("node");
    Tuple* e = Entries();
    if (count == Capacity())
    {
        const int32_t length = Capacity();
        // The minimum step of 4 lets a heap of capacity 0 grow at all; with factor 2, capacity 0
        // becomes 4 and 1000 becomes 2000.
        const int32_t grown =
            std::max(length + 4, static_cast<int32_t>(std::nearbyint(static_cast<float>(length) * growthFactor)));
        if (grown > kMaxLength)
        {
            // The flag limits the message to one until Clear resets it, however many pushes are
            // refused.
            if (!overflowed)
                GameLog::LogError(System::String::New(
                    "The open list of a search outgrew 262144 entries; the search fails. The graph may be too "
                    "large for one search."));
            overflowed = true;
            return false;
        }
        auto* larger = NewEntries(grown);
        // The new array may lie differently against the cache lines, so it gets its own offset.
        // Entries() combines both fields, so they must be replaced together.
        const int32_t largerRoot = AlignedRoot(larger);
        for (int32_t i = 0; i < length; ++i)
            larger->Data()[largerRoot + i] = e[i];
        entries = larger;
        root = largerRoot;
        e = Entries();
    }
    const uint32_t score = record->GetF();
    const uint32_t g = record->G;
    // Starts from the free slot at the end and pulls parents down into it, so the new entry is
    // written once, where the climb stops.
    int32_t i = count;
    while (i > 0)
    {
        const int32_t p = (i - 1) / 4;
        if (score < e[p].score || (score == e[p].score && g > e[p].node->G))
        {
            e[i] = e[p];
            i = p;
        }
        else
            break;
    }
    e[i].score = score;
    e[i].node = record;
    ++count;
    return true;
}

PathNode* OpenListHeap::PopMin()
{
    Tuple* e = Entries();
    // The heap must not be empty, as nothing here checks it. Taking the only entry leaves count 0:
    // the loop ends at once and the mover is written back to slot 0, outside the live range.
    --count;
    PathNode* result = e[0].node;
    const Tuple mover = e[count];
    // Entries order by score, then by their record's G, then by place (the
    // mover before its children, children left to right), compared as one
    // 64-bit key without branches: ties are common on grids, and branching
    // on them mispredicts. A level's four children share one cache line,
    // and their records' G are read together.
    const uint64_t moverKey = SiftKey(mover.score, mover.node->G);
    int32_t i = 0;
    for (;;)
    {
        const int32_t first = 4 * i + 1;
        if (first >= count)
            break;
        // The last group may be short: with 7 entries left, the children of entry 1 are 5 and 6,
        // not 5 to 8.
        const int32_t last = std::min(4 * i + 4, count - 1);
        int32_t best = first;
        uint64_t bestKey = SiftKey(e[first].score, e[first].node->G);
        for (int32_t c = first + 1; c <= last; ++c)
        {
            const uint64_t key = SiftKey(e[c].score, e[c].node->G);
            const bool smaller = key < bestKey;
            best = smaller ? c : best;
            bestKey = smaller ? key : bestKey;
        }
        if (bestKey >= moverKey)
            break;
        e[i] = e[best];
        i = best;
    }
    e[i] = mover;
    return result;
}

PathNode* OpenListHeap::NodeAt(int32_t i)
{
    // The unsigned cast turns a negative index into a huge one, so one comparison covers both
    // ends. The bound is the capacity, so slots past count are accepted too.
    if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(Capacity()))
        ro2ded::RaiseIndexOutOfRangeException();
    return Entries()[i].node;
}

// Changes the stored copy only, neither the record nor the order; call ReorderAll once the scores
// are set.
void OpenListHeap::SetScoreAt(int32_t i, uint32_t score)
{
    if (static_cast<uint32_t>(i) >= static_cast<uint32_t>(Capacity()))
        ro2ded::RaiseIndexOutOfRangeException();
    Entries()[i].score = score;
}

void OpenListHeap::ReorderAll()
{
    Tuple* e = Entries();
    for (int32_t start = 1; start < count; ++start)
    {
        // Entries 0 to start - 1 already form a heap here, and this one climbs while its score is
        // strictly lower than its parent's. Scores 5, 3 become 3, 5.
        int32_t i = start;
        while (i > 0)
        {
            const int32_t p = (i - 1) / 4;
            if (e[i].score >= e[p].score)
                break;
            const Tuple held = e[i];
            e[i] = e[p];
            e[p] = held;
            i = p;
        }
    }
}

void OpenListHeap::CheckOrder()
{
    const Tuple* e = Entries();
    for (int32_t i = 1; i < count; ++i)
    {
        const int32_t p = (i - 1) / 4;
        // Only scores are compared; equal ones pass whatever G their records have.
        if (e[p].score > e[i].score)
        {
            const std::string text = "Invalid state at " + std::to_string(i) + ":" + std::to_string(p) + " (" +
                                     std::to_string(e[p].score) + " > " + std::to_string(e[i].score) + ")";
            ro2ded::RaiseExceptionByName(ro2ded::GetCorlib(), "System", "Exception", text.c_str());
        }
    }
}

void OpenListHeap::DefineClass(ro2ded::ClassBuilder<OpenListHeap>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "OpenListHeap")
        .Field("count", &OpenListHeap::count)
        .Field("growthFactor", &OpenListHeap::growthFactor)
        .Field("entries", &OpenListHeap::entries, ro2ded::kFieldPrivate)
        .Constructor<int32_t>()
        .Method("Clear", &OpenListHeap::Clear)
        .Method("ReorderAll", &OpenListHeap::ReorderAll)
        .Method("CheckOrder", &OpenListHeap::CheckOrder)
        .Method("SetScoreAt", &OpenListHeap::SetScoreAt);
}
} // namespace Pathfinding
