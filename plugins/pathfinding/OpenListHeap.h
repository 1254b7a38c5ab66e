#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/PathNode.h"

namespace Pathfinding
{
// The open list of a search: a 4-ary min-heap of records by F, ties decided
// by the record's G (read from the record: a record improved in place keeps
// its older entries, whose score stays the one they were pushed with).
struct OpenListHeap : System::Object
{
    // Beyond this many entries the heap refuses to grow: the search that
    // asks for more fails instead.
    static constexpr int32_t kMaxLength = 262144;

    struct Tuple
    {
        uint32_t score = 0;
        PathNode* node = nullptr;

        static void DefineClass(ro2ded::ClassBuilder<Tuple>& c);
    };

    // Slots the array holds beyond the heap's length: the heap starts at
    // slot root (0..3), chosen so that every group of four children shares
    // one cache line.
    static constexpr int32_t kAlignmentSlots = 3;

    int32_t count = 0;
    float growthFactor = 2.0f;
    System::ArrayOf<Tuple>* entries = nullptr;
    int32_t root = 0;
    // Set when a push was refused because the heap is full; the search that
    // owns the heap fails on it. Cleared by Clear.
    bool overflowed = false;

    explicit OpenListHeap(int32_t capacity);

    void Clear()
    {
        count = 0;
        overflowed = false;
    }
    // False (and overflowed set, nothing added) when the heap is full;
    // a null record raises ArgumentNullException.
    bool Push(PathNode* record);
    PathNode* PopMin();
    PathNode* NodeAt(int32_t i);
    void SetScoreAt(int32_t i, uint32_t score);
    void ReorderAll();
    // Raises at the first entry whose parent scores higher.
    void CheckOrder();
    int32_t Capacity() const { return entries->get_Length() - kAlignmentSlots; }
    // The heap in order: entry i at Entries()[i], i < count.
    Tuple* Entries() const { return entries->Data() + root; }

    static void DefineClass(ro2ded::ClassBuilder<OpenListHeap>& c);
};
} // namespace Pathfinding
