/*
 * Turns result codes into text and manages the kit's memory, which comes either from callbacks
 * given to FMOD_Memory_Initialize or from the C library. The callbacks sit in three file-wide
 * pointers that KitAlloc, KitRealloc and KitFree consult. Each block carries a 16-byte header in
 * front of the pointer the caller sees, and that header, not the current callbacks alone, decides
 * how the block is later moved or released. For that reason a pointer passed to KitRealloc or
 * KitFree must be one that KitAlloc or KitRealloc returned.
 */
#include "platform/audio/AudioKit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The kit's own wording, one text per code 0-95.
static const char* const kKitResultTexts[FMOD_RESULT_COUNT] = {
    "No errors.",                                                                            // 0
    "The requested feature is not available on this hardware.",                              // 1
    "The DSP connection between these units is not possible.",                               // 2
    "Not enough CD-ROM tracks.",                                                             // 3
    "CD-ROM drive error.",                                                                   // 4
    "The CD-ROM drive is in use.",                                                           // 5
    "The CD-ROM drive has no media.",                                                        // 6
    "No CD-ROM drive was found.",                                                            // 7
    "The CD-ROM drive could not be read.",                                                   // 8
    "Error in the CD-ROM drive's track list.",                                               // 9
    "Error trying to allocate a channel.",                                                   // 10
    "The channel was stolen or has ended.",                                                  // 11
    "A COM call failed.",                                                                    // 12
    "DMA could not be allocated.",                                                           // 13
    "The DSP units would form a loop.",                                                      // 14
    "The DSP unit is not a mixer unit.",                                                     // 15
    "The DSP unit could not be found.",                                                      // 16
    "The DSP unit is running.",                                                              // 17
    "The DSP unit has too many inputs.",                                                     // 18
    "The file could not be read or is damaged.",                                             // 19
    "The file could not be seeked.",                                                         // 20
    "The media was removed while the file was read.",                                        // 21
    "The end of the file was reached before the data asked for.",                            // 22
    "The file was not found.",                                                               // 23
    "The file could not be opened: unwanted data.",                                          // 24
    "The data is of a format the kit does not read.",                                        // 25
    "The HTTP server answered with an error.",                                               // 26
    "The HTTP server refused access.",                                                       // 27
    "The HTTP server was not reached.",                                                      // 28
    "The proxy refused the request.",                                                        // 29
    "The HTTP server was not found.",                                                        // 30
    "The HTTP request timed out.",                                                           // 31
    "The kit was not started before this call.",                                             // 32
    "An invalid file handle was used.",                                                      // 33
    "The kit could not be started.",                                                         // 34
    "A value that is not a valid number was passed.",                                        // 35
    "An invalid object handle was used.",                                                    // 36
    "An invalid parameter was passed.",                                                      // 37
    "An invalid seek position was passed.",                                                  // 38
    "An invalid speaker was passed.",                                                        // 39
    "The sync point belongs to another sound.",                                              // 40
    "The vector is not unit length.",                                                        // 41
    "The sound is too long to be read to its end.",                                          // 42
    "Not enough memory or resources.",                                                       // 43
    "Mixing needs a format the output cannot take.",                                         // 44
    "Not enough memory on the sound device.",                                                // 45
    "A 3D sound needs a 3D channel.",                                                        // 46
    "The hardware lacks the needed capability.",                                             // 47
    "The sound was opened in a mode that does not allow this.",                              // 48
    "A network stream could not be read.",                                                   // 49
    "A network connection could not be made.",                                               // 50
    "A network socket error occurred.",                                                      // 51
    "The network URL could not be reached.",                                                 // 52
    "The network stream is too slow.",                                                       // 53
    "Operation could not be performed because specified sound/DSP connection is not ready.", // 54
    "The output is already in use by another program.",                                      // 55
    "The output could not be created.",                                                      // 56
    "The output lacks a needed capability.",                                                 // 57
    "The output driver reported a failure.",                                                 // 58
    "The output does not support the asked format.",                                         // 59
    "The output device could not be initialised.",                                           // 60
    "The output does not support this kind of sound.",                                       // 61
    "The output could not be given a sound buffer.",                                         // 62
    "A plug-in reported a failure.",                                                         // 63
    "A plug-in lacks a needed part.",                                                        // 64
    "A plug-in resource is missing.",                                                        // 65
    "A plug-in of a wrong version was found.",                                               // 66
    "The recording device could not be started.",                                            // 67
    "The reverb instance is not valid.",                                                     // 68
    "The sound is the wrong type for this.",                                                 // 69
    "The sub-sound is in use elsewhere.",                                                    // 70
    "A sub-sound was placed twice.",                                                         // 71
    "The sound's tag was not found.",                                                        // 72
    "Too many sub-sounds were asked for.",                                                   // 73
    "The data is not ready yet.",                                                            // 74
    "The stream is still buffering.",                                                        // 75
    "The event is not valid.",                                                               // 76
    "A language-specific file was not found.",                                               // 77
    "The thread could not be started.",                                                      // 78
    "The kit has not been initialised.",                                                     // 79
    "This operation is not supported by this version of the kit.",                           // 80
    "The kit needs a newer version of its second part.",                                     // 81
    "The kit needs a newer version of its third part.",                                      // 82
    "The version of the file is not supported.",                                             // 83
    "The event project was not found.",                                                      // 84
    "The event was cut off by another.",                                                     // 85
    "The event ran out of instances.",                                                       // 86
    "The event could not be found.",                                                         // 87
    "The event's property could not be found.",                                              // 88
    "The event project is not supported.",                                                   // 89
    "The music data has no callback set.",                                                   // 90
    "The music data has no matching entry.",                                                 // 91
    "The music data is not ready.",                                                          // 92
    "The call made no difference.",                                                          // 93
    "An internal failure of the kit.",                                                       // 94
    "A value was truncated.",                                                                // 95
};

// The code itself is the index into the table, so the order of the texts matters: inserting one in
// the middle would shift the meaning of those after it. The returned text is a constant and must
// not be freed.
const char* FMOD_ErrorString(FMOD_RESULT result)
{
    // Checks both ends, since an integer cast to FMOD_RESULT can hold a value outside the table;
    // -1 and FMOD_RESULT_COUNT both give the fallback text.
    if (result < 0 || result >= FMOD_RESULT_COUNT)
        return "Unknown error.";
    return kKitResultTexts[result];
}

// While this is null, new blocks come from the C library. FMOD_Memory_Initialize sets the three
// pointers together, after its checks have passed.
static FMOD_MEMORY_ALLOCCALLBACK gKitAlloc = nullptr;
static FMOD_MEMORY_REALLOCCALLBACK gKitRealloc = nullptr;
static FMOD_MEMORY_FREECALLBACK gKitFree = nullptr;

// Installs the callbacks for later allocations, or with three nulls sends new blocks back to the C
// library. Blocks already handed out are not touched. Inside this function the parameters named
// realloc and free hide the C functions of those names.
FMOD_RESULT FMOD_Memory_Initialize(void* pool, int poolLength, FMOD_MEMORY_ALLOCCALLBACK alloc,
                                   FMOD_MEMORY_REALLOCCALLBACK realloc, FMOD_MEMORY_FREECALLBACK free,
                                   unsigned int typeMask)
{
    (void)typeMask;
    // A fixed pool is not offered, so either a pool address or a nonzero length is refused before
    // anything is stored.
    if (pool != nullptr || poolLength != 0)
        return FMOD_ERR_UNSUPPORTED;
    // Alloc and free must come as a pair, because a block from one has to go back through the
    // other. Realloc is optional but needs that pair: alloc with free alone passes, and KitRealloc
    // then copies by hand, while realloc alone is refused.
    if ((alloc == nullptr) != (free == nullptr) || (realloc != nullptr && alloc == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    gKitAlloc = alloc;
    gKitRealloc = realloc;
    gKitFree = free;
    return FMOD_OK;
}

// Every block starts with 16 bytes that say who gave it out, so a block made
// before the callbacks were installed is still freed by the C library, and
// how many bytes it holds, so that it can be moved when it grows.
static const size_t kKitBlockHeader = 16;

// Writes the header at the true start of the block and returns the address 16 bytes on, which is
// the one callers use. Byte 0 holds the route and the size starts at byte 8; bytes 1 to 7 are left
// unwritten and must not be relied on.
static void* KitMarkBlock(uint8_t* block, bool viaCallback, size_t size)
{
    block[0] = viaCallback ? 1 : 0;
    // Stores the size the caller asked for, without the header or any rounding, since KitRealloc
    // uses it as the number of bytes it may copy.
    std::memcpy(block + 8, &size, sizeof(size));
    return block + kKitBlockHeader;
}

// Returns memory with undefined contents, or null on failure. A size of zero still allocates the
// header and so gives a non-null pointer, which has to be freed but holds no usable bytes.
void* KitAlloc(size_t size, unsigned int type)
{
    // The callbacks take the length as an unsigned int, so size plus header must fit in 32 bits.
    // The largest size accepted is 4294967279, which with the 16 added is exactly 4294967295; one
    // more would wrap to 0 in the cast. The limit applies to the C library route as well.
    if (size > 0xffffffffu - kKitBlockHeader)
        return nullptr;
    // Decided once, so that the allocator used and the route written in the header agree.
    const bool viaCallback = gKitAlloc != nullptr;
    // aligned_alloc wants a size that is a multiple of the alignment, so the total is rounded up
    // to 16: for 100 bytes, 100 + 16 + 15 = 131, masked down to 128, which covers the 116 needed.
    // The type reaches only the callback; the C library route ignores it.
    uint8_t* block =
        static_cast<uint8_t*>(viaCallback ? gKitAlloc(static_cast<unsigned int>(size + kKitBlockHeader), type, "kit")
                                          : std::aligned_alloc(16, (size + kKitBlockHeader + 15) & ~size_t(15)));
    if (block == nullptr)
        return nullptr;
    return KitMarkBlock(block, viaCallback, size);
}

// Resizes a block along the route it came from and returns its possibly new address. When null
// comes back, the old block is still valid and still belongs to the caller, so the result should
// not overwrite the only copy of the old pointer. Bytes gained by growing are not cleared.
void* KitRealloc(void* ptr, size_t size, unsigned int type)
{
    // Null has no header to read, so this case has to be settled before the step back to the block
    // start.
    if (ptr == nullptr)
        return KitAlloc(size, type);
    if (size > 0xffffffffu - kKitBlockHeader)
        return nullptr;
    uint8_t* block = static_cast<uint8_t*>(ptr) - kKitBlockHeader;
    // Read before the block moves, because a successful reallocation may release the old header.
    // The same value is stamped on the new block.
    const bool viaCallback = block[0] == 1;
    uint8_t* grown = nullptr;
    // Both reallocators get the true block start and a size that includes the header, so the
    // header travels with the data. Even a new size of zero asks for 16 bytes, which keeps
    // std::realloc away from its zero-size case.
    if (viaCallback && gKitRealloc != nullptr)
        grown =
            static_cast<uint8_t*>(gKitRealloc(block, static_cast<unsigned int>(size + kKitBlockHeader), type, "kit"));
    else if (!viaCallback)
        grown = static_cast<uint8_t*>(std::realloc(block, size + kKitBlockHeader));
    else
    {
        // Callbacks without one to reallocate: a new block, the bytes moved.
        size_t held = 0;
        // Neither the C library nor the callbacks are asked how large a block is, so the header is
        // the one source for the old size.
        std::memcpy(&held, block + 8, sizeof(held));
        // KitAlloc writes the new block's header itself, with whatever route is current now, which
        // is why this branch returns without calling KitMarkBlock.
        void* moved = KitAlloc(size, type);
        if (moved == nullptr)
            return nullptr;
        // The smaller of the two sizes keeps the copy inside both blocks: growing from 1024 to
        // 4096 copies 1024 bytes, and shrinking from 4096 to 1024 also copies 1024.
        std::memcpy(moved, ptr, std::min(held, size));
        // Freed only after the copy, and only once the new block exists, so a failed allocation
        // leaves the caller's data in place.
        KitFree(ptr, type);
        return moved;
    }
    // On failure the old block stays as it was.
    if (grown == nullptr)
        return nullptr;
    // The header that came along still holds the old size, so it is written again; a later move by
    // copying would otherwise use the wrong length.
    return KitMarkBlock(grown, viaCallback, size);
}

// Gives a block back along the route in its header. Null is accepted and does nothing, so holders
// may free without testing first.
void KitFree(void* ptr, unsigned int type)
{
    if (ptr == nullptr)
        return;
    // The allocator knows the block by its true start, 16 bytes before the caller's pointer, so
    // that address is the one to release.
    uint8_t* block = static_cast<uint8_t*>(ptr) - kKitBlockHeader;
    if (block[0] == 1 && gKitFree != nullptr)
        gKitFree(block, type, "kit");
    else
        std::free(block);
}

// Accepts only level 0 and stores nothing; any other level is answered as unsupported.
FMOD_RESULT FMOD_Debug_SetLevel(unsigned int level)
{
    return level == 0 ? FMOD_OK : FMOD_ERR_UNSUPPORTED;
}
