/*
 * Allocates from one caller-supplied memory pool, using free lists sorted by size and two levels
 * of bitmaps, so that a fitting block is found without a search loop. The control record sits at
 * the start of the pool, followed by blocks in address order and a sentinel of size 0. Allocation
 * takes a block off its list, cuts off what is not needed and marks it used; release merges a
 * block with its free neighbours and lists the result. No two neighbouring free blocks may remain,
 * and each free block must be in the list for its exact size. Nothing here locks, so callers must
 * serialise calls on the same pool.
 */
#include "Runtime/core/memory/tlsf.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace
{
// Block sizes and payloads are multiples of 8; 32 second-level lists per
// first-level class; class 0 holds sizes below 256 in 8-byte steps, class c
// (1-24) sizes from 2^(c+7) to below 2^(c+8).
const int kSecondLevelCountLog2 = 5;
const int kSecondLevelCount = 1 << kSecondLevelCountLog2;
// Class 24 ends below 2^32, which is why kBlockSizeLimit has that value. The two must change
// together.
const int kFirstLevelCount = 25;
const int kFirstLevelShift = 8;
const size_t kSmallBlockSize = size_t(1) << kFirstLevelShift;
const size_t kAlignSize = 8;
const size_t kFreeBit = 1;
const size_t kPrevFreeBit = 2;
const size_t kFlagBits = kFreeBit | kPrevFreeBit;
// A used block costs its size word; the payload starts after the
// previous-physical field and the size word.
const size_t kBlockOverhead = 8;
// NextPhysical adds only 8 to the size, not 16: the next block's first field lies in the last 8
// bytes of this block's payload.
const size_t kPayloadOffset = 16;
// A free payload must hold two list links (16 bytes) and the next block's prevPhysical (8 bytes).
const size_t kBlockSizeMin = 24;
const uint64_t kBlockSizeLimit = uint64_t(1) << 32;

// Header laid over the pool. nextFree and prevFree are the first 16 payload bytes, so they mean
// something only while the block is free.
struct Block
{
    Block* prevPhysical; // valid only while the previous block is free
    size_t size;         // bits 2-63 size, bit 0 free, bit 1 previous free
    Block* nextFree;
    Block* prevFree;
};
static_assert(sizeof(Block) == 32, "block header");

// Pool state. nullBlock ends every list in place of a null pointer, so linking code can write to a
// neighbour without testing for one. A bit in firstLevelMap is set while that class has a
// non-empty list, and secondLevelMap marks the lists themselves.
struct Control
{
    Block nullBlock;
    uint32_t firstLevelMap;
    uint32_t secondLevelMap[kFirstLevelCount];
    Block* blocks[kFirstLevelCount][kSecondLevelCount];
};
static_assert(sizeof(Control) == kTlsfControlSize, "control record");
// The two extra words are the size words of the first block and of the sentinel.
static_assert(kTlsfPoolOverhead == kTlsfControlSize + 2 * kBlockOverhead, "pool overhead");

// Starts 8 bytes inside the control record, so that only the size word costs room: the header is
// at 6528 and the first payload at 6544.
const size_t kFirstBlockOffset = kTlsfControlSize - kBlockOverhead;

// Index of the highest set bit, so 256 gives 8. The value must not be 0, for which the builtin is
// undefined.
int Fls(size_t value)
{
    return 63 - __builtin_clzll(value);
}

// Index of the lowest set bit; callers test the mask for 0 first or take it from a class whose bit
// is set.
int Ffs(uint32_t value)
{
    return __builtin_ctz(value);
}

size_t BlockSize(const Block* block)
{
    return block->size & ~kFlagBits;
}
// Keeps both flag bits, which describe this block and the one before it and do not change with the
// size.
void SetBlockSize(Block* block, size_t size)
{
    block->size = size | (block->size & kFlagBits);
}
bool IsFree(const Block* block)
{
    return (block->size & kFreeBit) != 0;
}
bool IsPrevFree(const Block* block)
{
    return (block->size & kPrevFreeBit) != 0;
}
Block* FromPointer(const void* pointer)
{
    return reinterpret_cast<Block*>(const_cast<char*>(static_cast<const char*>(pointer)) - kPayloadOffset);
}
void* ToPointer(Block* block)
{
    return reinterpret_cast<char*>(block) + kPayloadOffset;
}
Block* NextPhysical(Block* block)
{
    return reinterpret_cast<Block*>(reinterpret_cast<char*>(block) + kBlockOverhead + BlockSize(block));
}
// Writes into the last 8 bytes of this block's payload, so call it only while the block is free or
// those bytes are no longer the caller's.
Block* LinkNext(Block* block)
{
    Block* next = NextPhysical(block);
    next->prevPhysical = block;
    return next;
}
void MarkAsFree(Block* block)
{
    Block* next = LinkNext(block);
    next->size |= kPrevFreeBit;
    block->size |= kFreeBit;
}
// prevPhysical of the next block is left as it is; with the flag cleared it is payload and must
// not be read.
void MarkAsUsed(Block* block)
{
    Block* next = NextPhysical(block);
    next->size &= ~kPrevFreeBit;
    block->size &= ~kFreeBit;
}

// Finds the list a block of this size belongs in. 100 gives class 0, list 12 (100 / 8). 1000 has
// its top bit at 9, so 1000 >> 4 = 62, and removing the leading bit gives list 30 of class 2,
// which holds 992 to 1007.
void Mapping(size_t size, int& firstLevel, int& secondLevel)
{
    if (size < kSmallBlockSize)
    {
        firstLevel = 0;
        secondLevel = static_cast<int>(size / (kSmallBlockSize / kSecondLevelCount));
    }
    else
    {
        int fls = Fls(size);
        secondLevel = static_cast<int>(size >> (fls - kSecondLevelCountLog2)) ^ kSecondLevelCount;
        firstLevel = fls - (kFirstLevelShift - 1);
    }
}

// Rounds up to the next list boundary so that any block of the list found
// fits. False when no list can hold the size.
bool MappingSearch(size_t size, int& firstLevel, int& secondLevel)
{
    // 1000 becomes 1015 and maps to list 31, which starts at 1008. A block in list 30 might be
    // only 992 bytes. Multiples of 8 below 256 keep their list, as each of those lists holds one
    // size.
    if (size >= 32)
        size += (size_t(1) << (Fls(size) - kSecondLevelCountLog2)) - 1;
    if (size >= kBlockSizeLimit)
        return false;
    Mapping(size, firstLevel, secondLevel);
    return true;
}

// Looks in the wanted class first, then takes the smallest non-empty list of a higher class, where
// any block fits. The levels are updated to the list found, which the caller needs to unlink the
// block.
Block* SearchSuitableBlock(Control* control, int& firstLevel, int& secondLevel)
{
    uint32_t secondMap = control->secondLevelMap[firstLevel] & (~0u << secondLevel);
    if (secondMap == 0)
    {
        uint32_t firstMap = firstLevel + 1 < 32 ? control->firstLevelMap & (~0u << (firstLevel + 1)) : 0;
        if (firstMap == 0)
            return nullptr;
        firstLevel = Ffs(firstMap);
        secondMap = control->secondLevelMap[firstLevel];
    }
    secondLevel = Ffs(secondMap);
    return control->blocks[firstLevel][secondLevel];
}

// The levels must be those of the list that holds the block, or the head and the bitmaps would go
// stale. At either end of a list the link writes land in nullBlock, whose links are not followed.
void RemoveFreeBlock(Control* control, Block* block, int firstLevel, int secondLevel)
{
    Block* prev = block->prevFree;
    Block* next = block->nextFree;
    next->prevFree = prev;
    prev->nextFree = next;
    if (control->blocks[firstLevel][secondLevel] == block)
    {
        control->blocks[firstLevel][secondLevel] = next;
        if (next == &control->nullBlock)
        {
            control->secondLevelMap[firstLevel] &= ~(1u << secondLevel);
            if (control->secondLevelMap[firstLevel] == 0)
                control->firstLevelMap &= ~(1u << firstLevel);
        }
    }
}

// Adds at the head, so the block freed last is reused first within a list.
void InsertFreeBlock(Control* control, Block* block, int firstLevel, int secondLevel)
{
    Block* current = control->blocks[firstLevel][secondLevel];
    block->nextFree = current;
    block->prevFree = &control->nullBlock;
    current->prevFree = block;
    control->blocks[firstLevel][secondLevel] = block;
    control->firstLevelMap |= 1u << firstLevel;
    control->secondLevelMap[firstLevel] |= 1u << secondLevel;
}

// Derives the list from the current size, so it must run before the size is changed by a merge or
// split.
void BlockRemove(Control* control, Block* block)
{
    int firstLevel, secondLevel;
    Mapping(BlockSize(block), firstLevel, secondLevel);
    RemoveFreeBlock(control, block, firstLevel, secondLevel);
}

void BlockInsert(Control* control, Block* block)
{
    int firstLevel, secondLevel;
    Mapping(BlockSize(block), firstLevel, secondLevel);
    InsertFreeBlock(control, block, firstLevel, secondLevel);
}

// The rest needs 8 bytes of header and at least 24 of payload, together sizeof(Block).
bool CanSplit(Block* block, size_t size)
{
    return BlockSize(block) >= sizeof(Block) + size;
}

// Cuts the block at `size`; the remainder is marked free and returned.
Block* Split(Block* block, size_t size)
{
    Block* remaining = reinterpret_cast<Block*>(reinterpret_cast<char*>(block) + kBlockOverhead + size);
    // Cutting 256 at 200 leaves 48. This must be read before SetBlockSize shrinks the block. The
    // new size word starts without flags, and the callers set or clear its previous-free bit.
    size_t remainingSize = BlockSize(block) - (size + kBlockOverhead);
    remaining->size = remainingSize;
    SetBlockSize(block, size);
    MarkAsFree(remaining);
    return remaining;
}

// Joins two neighbours, neither of them in a list, and gains the second header: 200 + 48 + 8 =
// 256. Sizes are multiples of 8, so adding leaves the flag bits alone.
Block* Absorb(Block* previous, Block* block)
{
    previous->size += BlockSize(block) + kBlockOverhead;
    LinkNext(previous);
    return previous;
}

Block* MergePrevious(Control* control, Block* block)
{
    // The flag must be tested first, as prevPhysical holds the previous block's payload while that
    // block is used.
    if (IsPrevFree(block))
    {
        Block* previous = block->prevPhysical;
        BlockRemove(control, previous);
        block = Absorb(previous, block);
    }
    return block;
}

Block* MergeNext(Control* control, Block* block)
{
    Block* next = NextPhysical(block);
    // The sentinel is never marked free, so merging stops at the end of the pool.
    if (IsFree(next))
    {
        BlockRemove(control, next);
        block = Absorb(block, next);
    }
    return block;
}

void TrimFree(Control* control, Block* block, size_t size)
{
    if (CanSplit(block, size))
    {
        Block* remaining = Split(block, size);
        // The front part is still free at this point, so the rest must be able to find it. No
        // forward merge is needed, since a free block has no free neighbour.
        LinkNext(block);
        remaining->size |= kPrevFreeBit;
        BlockInsert(control, remaining);
    }
}

void TrimUsed(Control* control, Block* block, size_t size)
{
    if (CanSplit(block, size))
    {
        // The front part stays in use, so LinkNext is not called: it would overwrite the caller's
        // last 8 bytes. The rest may border a free block and is merged before it is listed.
        Block* remaining = Split(block, size);
        remaining->size &= ~kPrevFreeBit;
        remaining = MergeNext(control, remaining);
        BlockInsert(control, remaining);
    }
}

// Frees the first `size` bytes (header included) of a free block as a block
// of their own; returns the block that follows them.
Block* TrimFreeLeading(Control* control, Block* block, size_t size)
{
    Block* remaining = block;
    if (CanSplit(block, size))
    {
        // The header comes out of the gap, so a gap of 56 leaves a block of 48 and moves the
        // payload on by exactly 56.
        remaining = Split(block, size - kBlockOverhead);
        remaining->size |= kPrevFreeBit;
        LinkNext(block);
        BlockInsert(control, block);
    }
    return remaining;
}

Block* LocateFree(Control* control, size_t size)
{
    if (size == 0)
        return nullptr;
    int firstLevel, secondLevel;
    if (!MappingSearch(size, firstLevel, secondLevel))
        return nullptr;
    Block* block = SearchSuitableBlock(control, firstLevel, secondLevel);
    if (block == nullptr || block == &control->nullBlock)
        return nullptr;
    // Unlinked at once but still flagged free, which the trimming functions rely on until
    // MarkAsUsed.
    RemoveFreeBlock(control, block, firstLevel, secondLevel);
    return block;
}

void* PrepareUsed(Control* control, Block* block, size_t size)
{
    if (block == nullptr)
        return nullptr;
    // Trimming comes first, so that MarkAsUsed finds the rest as the next block and clears its
    // previous-free bit.
    TrimFree(control, block, size);
    MarkAsUsed(block);
    return ToPointer(block);
}

// The alignment must be a power of two, or the mask is wrong.
size_t TlsfAlignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(alignment - 1);
}

// 0 for requests no block can serve.
size_t AdjustRequestSize(size_t size)
{
    if (size == 0 || size >= kBlockSizeLimit)
        return 0;
    // 25 becomes 32, and 1 becomes 24. A size just under the limit can round up to it, and
    // MappingSearch then refuses it.
    size_t aligned = TlsfAlignUp(size, kAlignSize);
    return aligned < kBlockSizeMin ? kBlockSizeMin : aligned;
}

Block* FirstBlock(tlsf_t tlsf)
{
    return reinterpret_cast<Block*>(static_cast<char*>(tlsf) + kFirstBlockOffset);
}

struct IntegrityState
{
    int previousStatus;
    int status;
};

void IntegrityWalker(void* pointer, size_t size, int used, void* user)
{
    Block* block = FromPointer(pointer);
    IntegrityState* state = static_cast<IntegrityState*>(user);
    int thisPreviousStatus = IsPrevFree(block) ? 1 : 0;
    int thisStatus = IsFree(block) ? 1 : 0;
    int status = 0;
    // Each block's record of its predecessor must match what the walk saw there. previousStatus
    // starts at 0, as nothing precedes the first block.
    if (state->previousStatus != thisPreviousStatus)
        --status;
    if (size != BlockSize(block))
        --status;
    state->previousStatus = thisStatus;
    state->status += status;
}
} // namespace

tlsf_t tlsf_create(void* memory, size_t bytes)
{
    // The test avoids an underflow when bytes is smaller than the overhead. 65536 gives one block
    // of 58984. Payloads are multiples of 8 only if memory itself is.
    size_t payload = bytes >= kTlsfPoolOverhead ? (bytes - kTlsfPoolOverhead) & ~(kAlignSize - 1) : 0;
    if (payload < kBlockSizeMin || payload >= kBlockSizeLimit)
    {
        printf("tlsf_create: Pool size must be at least %d bytes.\n", static_cast<int>(kTlsfMinimumPoolSize));
        return nullptr;
    }
    Control* control = static_cast<Control*>(memory);
    control->nullBlock.nextFree = &control->nullBlock;
    control->nullBlock.prevFree = &control->nullBlock;
    control->firstLevelMap = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        control->secondLevelMap[i] = 0;
        for (int j = 0; j < kSecondLevelCount; ++j)
            control->blocks[i][j] = &control->nullBlock;
    }
    // The first block's previous-physical field overlaps the last list head;
    // it is never read because nothing precedes the first block.
    Block* block = FirstBlock(memory);
    // The size must be set before BlockInsert, which picks the list from it, and before LinkNext,
    // which finds the sentinel with it.
    block->size = payload | kFreeBit;
    BlockInsert(control, block);
    Block* sentinel = LinkNext(block);
    // Size 0 and not free: this stops both the walk and forward merging.
    sentinel->size = kPrevFreeBit;
    return memory;
}

// Nothing to give back: the pool memory belongs to the caller and holds all the state.
void tlsf_dispose(tlsf_t) {}

void* tlsf_alloc_aligned(tlsf_t tlsf, size_t alignment, size_t size)
{
    Control* control = static_cast<Control*>(tlsf);
    size_t adjusted = AdjustRequestSize(size);
    if (adjusted == 0)
        return nullptr;
    if (alignment <= kAlignSize)
        return PrepareUsed(control, LocateFree(control, adjusted), adjusted);

    // Room for an aligned payload plus a leading part that can form a free
    // block of its own.
    const size_t gapMinimum = sizeof(Block);
    // For 100 bytes at alignment 64 this is 104 + 64 + 32 = 200, rounded up to 256 for the search.
    // The 64-bit sum cannot wrap for ordinary alignments.
    uint64_t withGap = static_cast<uint64_t>(adjusted) + alignment + gapMinimum;
    if (withGap >= kBlockSizeLimit)
        return nullptr;
    size_t searchSize = TlsfAlignUp(static_cast<size_t>(withGap), alignment);
    if (searchSize < kBlockSizeMin)
        searchSize = kBlockSizeMin;
    Block* block = LocateFree(control, searchSize);
    if (block == nullptr)
        return nullptr;

    char* pointer = static_cast<char*>(ToPointer(block));
    char* aligned = reinterpret_cast<char*>(TlsfAlignUp(reinterpret_cast<uintptr_t>(pointer), alignment));
    size_t gap = static_cast<size_t>(aligned - pointer);
    if (gap != 0 && gap < gapMinimum)
    {
        // The gap is too small for a block, so a later boundary is taken. At alignment 16 with a
        // gap of 8, remain and offset are 24, and rounding up gives a gap of 40.
        size_t remain = gapMinimum - gap;
        size_t offset = remain > alignment ? remain : alignment;
        aligned = reinterpret_cast<char*>(TlsfAlignUp(reinterpret_cast<uintptr_t>(aligned + offset), alignment));
        gap = static_cast<size_t>(aligned - pointer);
    }
    if (gap != 0)
        block = TrimFreeLeading(control, block, gap);
    return PrepareUsed(control, block, adjusted);
}

void tlsf_release(tlsf_t tlsf, void* pointer)
{
    if (pointer == nullptr)
        return;
    Control* control = static_cast<Control*>(tlsf);
    Block* block = FromPointer(pointer);
    // Must precede the merges, so that the following block records a free predecessor. Listing
    // comes last, once the size is final.
    MarkAsFree(block);
    block = MergePrevious(control, block);
    block = MergeNext(control, block);
    BlockInsert(control, block);
}

void* tlsf_realloc_aligned(tlsf_t tlsf, void* pointer, size_t alignment, size_t size)
{
    if (pointer != nullptr && size == 0)
    {
        tlsf_release(tlsf, pointer);
        return nullptr;
    }
    if (pointer == nullptr)
        return tlsf_alloc_aligned(tlsf, alignment, size);
    if (size >= kBlockSizeLimit)
        return nullptr;

    Control* control = static_cast<Control*>(tlsf);
    Block* block = FromPointer(pointer);
    Block* next = NextPhysical(block);
    size_t current = BlockSize(block);
    size_t combined = current + BlockSize(next) + kBlockOverhead;
    size_t adjusted = AdjustRequestSize(size);
    bool aligned = (reinterpret_cast<uintptr_t>(pointer) & (alignment - 1)) == 0;

    // In place if the address fits the alignment and the block, alone or with its free successor,
    // is large enough. A shrink therefore never moves an aligned block.
    if (aligned && (adjusted <= current || (IsFree(next) && adjusted <= combined)))
    {
        if (adjusted > current)
        {
            // The block keeps its address, so the result is not needed. MarkAsUsed then tells the
            // block after the merged one that its predecessor is in use.
            MergeNext(control, block);
            MarkAsUsed(block);
        }
        TrimUsed(control, block, adjusted);
        return pointer;
    }

    // The new block is taken before the old one is released, so on failure the caller still has
    // its data.
    void* moved = tlsf_alloc_aligned(tlsf, alignment, size);
    if (moved == nullptr)
        return nullptr;
    memcpy(moved, pointer, current < size ? current : size);
    tlsf_release(tlsf, pointer);
    return moved;
}

size_t tlsf_usable_size(const void* pointer)
{
    return pointer != nullptr ? BlockSize(FromPointer(pointer)) : 0;
}

void tlsf_print_block(void* pointer, size_t size, int used, void*)
{
    printf("\t%p %s size: %x (%p)\n", pointer, used ? "used" : "free", static_cast<unsigned int>(size),
           static_cast<void*>(FromPointer(pointer)));
}

void tlsf_walk_blocks(tlsf_t tlsf, tlsf_walker walker, void* user)
{
    if (walker == nullptr)
        walker = &tlsf_print_block;
    Block* block = FirstBlock(tlsf);
    // The sentinel's size word is 0 or 2, by its previous-free flag, while real blocks have at
    // least 24. The next block is found after the callback, so a walker must not release or resize
    // the block it is given.
    while (block->size >= 4)
    {
        walker(ToPointer(block), BlockSize(block), IsFree(block) ? 0 : 1, user);
        block = NextPhysical(block);
    }
}

// Returns 0 for a consistent pool, otherwise minus the number of failed checks. The walk compares
// neighbours' flags; the loops then compare bitmaps, list heads and each listed block.
int tlsf_verify(tlsf_t tlsf)
{
    IntegrityState integrity = {0, 0};
    tlsf_walk_blocks(tlsf, &IntegrityWalker, &integrity);

    Control* control = static_cast<Control*>(tlsf);
    int status = 0;
    for (int i = 0; i < kFirstLevelCount; ++i)
    {
        for (int j = 0; j < kSecondLevelCount; ++j)
        {
            uint32_t firstBit = control->firstLevelMap & (1u << i);
            uint32_t secondList = control->secondLevelMap[i];
            uint32_t secondBit = secondList & (1u << j);
            Block* block = control->blocks[i][j];

            if (firstBit == 0 && secondBit != 0)
                --status;
            if (secondBit == 0)
            {
                if (block != &control->nullBlock)
                    --status;
                continue;
            }
            if (secondList == 0)
                --status;
            if (block == &control->nullBlock)
                --status;
            while (block != &control->nullBlock)
            {
                if (!IsFree(block))
                    --status;
                if (IsPrevFree(block))
                    --status;
                Block* next = NextPhysical(block);
                // A free neighbour means that a merge was missed.
                if (IsFree(next))
                    --status;
                if (!IsPrevFree(next))
                    --status;
                if (BlockSize(block) < kBlockSizeMin)
                    --status;
                int firstLevel, secondLevel;
                Mapping(BlockSize(block), firstLevel, secondLevel);
                // A block listed under another size would be handed out for requests it cannot
                // hold, or never be found.
                if (firstLevel != i || secondLevel != j)
                    --status;
                block = block->nextFree;
            }
        }
    }
    return integrity.status + status;
}
