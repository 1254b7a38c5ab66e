#pragma once

#include <cstdlib>
#include <cstring>

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/SanitizerBuild.h"

// The C library underneath the engine allocators. Large blocks come from a
// mapping of their own (mmap/munmap), as the C library itself would serve
// them at its start: the C library raises its mapping threshold to the size
// of each large block it maps and frees, and from then on serves blocks up to
// that size (the driver's among them) from its arenas, whose pages stay dirty
// once freed. A caller names each block by a key size it can tell again when
// it frees or resizes the block: the key alone decides the road. A freed
// mapping is kept, within a bound, for the next large request, whose pages
// are then not faulted in again (LowLevelAllocator.cpp).
struct LowLevelAllocator
{
    // Blocks at least this large are asked to be backed by large pages where
    // the system gives them on request: touching a fresh 64 MiB block one
    // 4 KiB page fault at a time costs several times more than filling it.
    static constexpr size_t kLargePageAdviceSize = 4u << 20;
    // Keys from here up are mapped: a page under the C library's starting
    // threshold (128 KiB), so that a block padded for an alignment under a
    // page never reaches the C library's own mapping.
    static constexpr size_t kMappedKeySize = (128u << 10) - 4096;
    // A mapped block starts this far into its mapping, past the mapping's
    // length, on the C library's 16-byte grid.
    static constexpr size_t kMappedBlockOffset = 16;
    // Freed mappings kept for the next large request: at most this many, and
    // this many bytes in all. A loop that frees and asks again for blocks of
    // a few MiB (a parser's document and its decompressed text, an object
    // table shrinking and growing back) keeps its pages; a block larger than
    // the byte bound is unmapped at once.
    static constexpr int kKeptMappingSlots = 16;
    static constexpr size_t kKeptMappingBytes = 16u << 20;
    // A mapped block keeps a mapping up to this many times the length it
    // needs as it is, as room to grow into: a kept mapping taken for a
    // smaller request, a block resized within its mapping. Further under it,
    // the mapping is resized to the block.
    static constexpr size_t kMappingSpareFactor = 4;

    // Under AddressSanitizer every block comes from its allocator: the leak
    // checker scans only the blocks it served, and a pointer held only in a
    // mapping of our own would read as a leak.
    static bool IsMapped(size_t key) { return !DAZAZ_ADDRESS_SANITIZER && key >= kMappedKeySize; }

    // A block of `size` bytes (at least `key`).
    static void* Malloc(size_t size, size_t key)
    {
        if (IsMapped(key)) [[unlikely]]
            return MallocMapped(size);
        return malloc(size);
    }
    static void* Malloc(size_t size) { return Malloc(size, size); }
    // Resizes a block of key `oldKey` to `size` bytes under key `key`,
    // keeping its bytes up to the smaller of both sizes.
    static void* Realloc(void* pointer, size_t oldKey, size_t size, size_t key)
    {
        if (!IsMapped(oldKey) && !IsMapped(key)) [[likely]]
            return realloc(pointer, size);
        return ReallocMapped(pointer, oldKey, size, key);
    }
    static void* Realloc(void* pointer, size_t oldSize, size_t size) { return Realloc(pointer, oldSize, size, size); }
    static void Free(void* pointer, size_t key)
    {
        if (IsMapped(key)) [[unlikely]]
            FreeMapped(pointer);
        else
            free(pointer);
    }

    // A mapped block of `size` bytes; null when the system has no room.
    __attribute__((noinline)) static void* MallocMapped(size_t size);
    __attribute__((noinline)) static void FreeMapped(void* pointer);
    __attribute__((noinline)) static void* ReallocMapped(void* pointer, size_t oldKey, size_t size, size_t key);
    // The bytes a mapped block may use: its mapping's room, which may be
    // more than it was asked for.
    static size_t MappedSize(const void* pointer);
    // The bytes of freed mapped blocks kept for the next large request.
    static size_t KeptMappedBytes();
};

// The header of a block carved out of a larger C-library block at any
// power-of-two alignment:
//   raw: pad bytes of 0xAA, the last 4 of them holding pad as int32 (pad > 0)
//   raw + pad: 8-byte header word (size << 1) | padFlag
//   raw + pad + 8: the block handed out
// with pad = (-(raw + 8)) mod alignment. A C-library block of
// size + alignment + 7 bytes is always large enough.
struct PaddedBlockHeader
{
    static size_t RawSize(size_t size, size_t alignment) { return size + alignment + 7; }

    static size_t PadFor(const void* raw, size_t alignment)
    {
        return static_cast<size_t>(-static_cast<intptr_t>(reinterpret_cast<uintptr_t>(raw) + 8)) & (alignment - 1);
    }

    // Writes padding and header into raw; returns the user block.
    static void* Write(void* raw, size_t size, size_t alignment)
    {
        if (__builtin_expect(alignment != 16 || (reinterpret_cast<uintptr_t>(raw) & 15) != 0, 0))
            return WriteAnyPadding(raw, size, alignment);
        // Alignment 16 on the C library's 16-byte grid always pads 8: four
        // fill bytes and the pad value are one word.
        UInt8* bytes = static_cast<UInt8*>(raw);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        const UInt64 fillAndPad = 0x00000008AAAAAAAAull;
#else
        const UInt64 fillAndPad = 0xAAAAAAAA00000008ull;
#endif
        memcpy(bytes, &fillAndPad, 8);
        UInt64 header = (static_cast<UInt64>(size) << 1) | 1;
        memcpy(bytes + 8, &header, 8);
        return bytes + 16;
    }

    // Write for any alignment and address; out of line, so that the usual
    // case needs few registers.
    __attribute__((noinline)) static void* WriteAnyPadding(void* raw, size_t size, size_t alignment)
    {
        UInt8* bytes = static_cast<UInt8*>(raw);
        UInt64 header = static_cast<UInt64>(size) << 1;
        size_t pad = PadFor(raw, alignment);
        if (pad > 0)
        {
            memset(bytes, 0xAA, pad);
            SInt32 padValue = static_cast<SInt32>(pad);
            memcpy(bytes + pad - 4, &padValue, 4);
            header |= 1;
        }
        memcpy(bytes + pad, &header, 8);
        return bytes + pad + 8;
    }

    static UInt64 HeaderWord(const void* user)
    {
        UInt64 header;
        memcpy(&header, static_cast<const UInt8*>(user) - 8, 8);
        return header;
    }

    static size_t Size(const void* user)
    {
        return static_cast<size_t>(HeaderWord(user) >> 1);
    }

    static size_t Pad(const void* user)
    {
        if ((HeaderWord(user) & 1) == 0)
            return 0;
        SInt32 pad;
        memcpy(&pad, static_cast<const UInt8*>(user) - 12, 4);
        return static_cast<size_t>(pad);
    }

    static void* Raw(const void* user)
    {
        return Raw(user, HeaderWord(user));
    }
    // Raw for a caller that has read the header word already.
    static void* Raw(const void* user, UInt64 header)
    {
        UInt8* bytes = const_cast<UInt8*>(static_cast<const UInt8*>(user)) - 8;
        if ((header & 1) == 0)
            return bytes;
        SInt32 pad;
        memcpy(&pad, bytes - 4, 4);
        return bytes - pad;
    }
};
