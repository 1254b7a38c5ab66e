// A preloaded allocation tracker: who holds a process's dirty memory at its
// peak. heaptrack hangs on the player (a lock of its unwinder), so this keeps
// to what cannot deadlock: the C library's own allocator entry points, the
// compiler's unwinder, one mutex, and memory of its own from mmap.
//
// It records every malloc-family block with the call stack that made it and
// every mmap with its caller. A thread of its own samples the process's dirty
// memory (Private_Dirty + Shared_Dirty + Swap of smaps_rollup, less the
// tracker's own pages) every millisecond; at each new peak it copies the live
// bytes per stack and the process's per-mapping smaps. At exit it writes
// ALLOC_TRACKER_OUT (default alloc-tracker.<pid>.txt); tools/alloc-report.py
// reads it. Built and run by tools/alloc-tracker.sh.

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <unwind.h>

extern void* __libc_malloc(size_t);
extern void __libc_free(void*);
extern void* __libc_calloc(size_t, size_t);
extern void* __libc_realloc(void*, size_t);
extern void* __libc_memalign(size_t, size_t);

#define TRACK_DEPTH 28
#define STACK_SLOTS (1u << 20)
#define BLOCK_SLOTS (1u << 22)
#define MAP_RECORDS 65536
#define LARGE_RECORDS (1 << 18)
#define LARGE_BLOCK (16u << 10)
#define SMAPS_CAPACITY (16u << 20)

typedef struct
{
    uint64_t hash;
    uint32_t depth;
    uint32_t used;
    uintptr_t frames[TRACK_DEPTH];
    int64_t liveBytes;
    int64_t liveCount;
    int64_t totalCount;
    int64_t totalBytes;
    int64_t peakLiveBytes; // at the process's dirty peak
    int64_t peakLiveCount;
    int64_t peakLargeBytes;    // of it, in blocks of 16 kB or more
    int64_t peakLargeResident; // of those, in pages ever touched
    uintptr_t lastArena;       // the arena of the last block made here (as in ArenaShare)
    int64_t gcCount;           // collector allocations made here (a managed heap's churn)
    int64_t gcBytes;
    int64_t peakFreedMain;   // free bytes at the peak on arena pages whose last freed block was made here
    int64_t peakFreedThread; // the same in thread arenas
} StackRecord;

typedef struct
{
    uintptr_t pointer; // 0 = empty
    uint64_t size;
    uint32_t stack;
    uint32_t arenaKind; // 0 main, 1 thread arena, 2 own mapping
} BlockRecord;

typedef struct
{
    uintptr_t start, end;
    uint32_t stack;
    int prot, flags;
    int64_t resident; // bytes of its pages in memory, at the peak's snapshot
} MapRecord;

// Arena pages that ever held a freed block: the stack of the last block freed
// on each, and at a snapshot the live bytes on it. The free part of a page
// that stays resident is memory the arena keeps; the block freed there last
// names who left it.
typedef struct
{
    uintptr_t page; // page number + 1; 0 = empty
    uint32_t stack;
    uint32_t kind; // 0 main arena, 1 thread arena
    int64_t live;
} FreedPage;
#define PAGE_SLOTS (1u << 20)
static FreedPage* gPages;
static uint32_t* gPageList; // the used slots
static uint32_t gPageCount;

static StackRecord* gStacks;
static uint32_t* gStackList; // the used slots, in order of first use
static uint32_t gStackCount;
static BlockRecord* gBlocks;
// Blocks of 16 kB or more: their pages may be untouched (a fresh calloc, a
// buffer reserved whole), so their dirty share is read page by page.
typedef struct
{
    uintptr_t pointer;
    uint64_t size;
    uint32_t stack;
    uint32_t arenaKind;
} LargeRecord;
static LargeRecord* gLarge;
static int gLargeCount;
static int64_t gPeakLargeResident[3], gPeakLargeBytes[3];
// Live bytes per (stack, arena) at the peak, from a walk of the block table
// (arena: the 64 MiB heap a thread arena's block lies in, 0 for the main
// arena, 1 for a block of its own mapping).
typedef struct
{
    uint32_t stack;
    uint32_t used;
    uintptr_t arena;
    int64_t bytes;
} ArenaShare;
#define SHARE_SLOTS (1u << 20)
static ArenaShare* gShares;
static ArenaShare* gPeakShares;
static uint32_t gPeakShareCount;
static MapRecord* gMaps;
static MapRecord* gPeakMaps;
static int gMapCount, gPeakMapCount;
static char* gSmaps;     // sampler's read buffer
static char* gPeakSmaps; // smaps at the peak
static size_t gPeakSmapsLength;
static int64_t gArenaLive[3], gPeakArenaLive[3];
static int64_t gPeakDirtyKb, gPeakOwnKb, gPagesDirtyKb;
// ALLOC_TRACKER_PAGES=1: also name who left the arenas' free memory (slows
// the process: its peak may come at another point of the run).
static int gCountPages;
static double gPeakSeconds;
static struct timespec gStart;
static pthread_mutex_t gLock = PTHREAD_MUTEX_INITIALIZER;
static volatile int gReady, gStop;
static __thread int tInside __attribute__((tls_model("initial-exec")));
static char* gSamplerStack;
static const size_t kSamplerStackSize = 1u << 20;
static pthread_t gSampler;

static void* RawMap(size_t size)
{
    void* p =
        (void*)syscall(SYS_mmap, 0, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? NULL : p;
}

// The tracker's own regions, left out of every figure.
typedef struct
{
    void* at;
    size_t size;
} OwnRegion;
static OwnRegion gOwn[24];
static int gOwnCount;

static void* OwnMap(size_t size)
{
    void* p = RawMap(size);
    if (p != NULL && gOwnCount < 24)
        gOwn[gOwnCount++] = (OwnRegion){p, size};
    return p;
}

// Resident pages of the tracker's regions: for private anonymous memory that
// is what was written.
static int64_t OwnResidentKb(void)
{
    static unsigned char vector[1u << 16];
    int64_t pages = 0;
    for (int i = 0; i < gOwnCount; ++i)
    {
        const size_t page = 4096;
        for (size_t at = 0; at < gOwn[i].size; at += sizeof(vector) * page)
        {
            size_t span = gOwn[i].size - at;
            if (span > sizeof(vector) * page)
                span = sizeof(vector) * page;
            if (mincore((char*)gOwn[i].at + at, span, vector) != 0)
                continue;
            for (size_t k = 0; k < span / page; ++k)
                pages += vector[k] & 1;
        }
    }
    return pages * 4;
}

typedef struct
{
    uintptr_t* frames;
    int count;
    int skip;
} Walk;

static _Unwind_Reason_Code WalkStep(struct _Unwind_Context* context, void* data)
{
    Walk* walk = (Walk*)data;
    uintptr_t ip = _Unwind_GetIP(context);
    if (ip == 0)
        return _URC_END_OF_STACK;
    if (walk->skip > 0)
    {
        --walk->skip;
        return _URC_NO_REASON;
    }
    walk->frames[walk->count++] = ip;
    return walk->count >= TRACK_DEPTH ? _URC_END_OF_STACK : _URC_NO_REASON;
}

static uint32_t StackOf(uintptr_t* frames, int depth)
{
    uint64_t hash = 1469598103934665603ull;
    for (int i = 0; i < depth; ++i)
        hash = (hash ^ frames[i]) * 1099511628211ull;
    uint32_t slot = (uint32_t)(hash >> 20) & (STACK_SLOTS - 1);
    for (;;)
    {
        StackRecord* s = &gStacks[slot];
        if (!s->used)
        {
            s->used = 1;
            gStackList[gStackCount++] = slot;
            s->hash = hash;
            s->depth = (uint32_t)depth;
            memcpy(s->frames, frames, sizeof(uintptr_t) * (size_t)depth);
            return slot;
        }
        if (s->hash == hash && s->depth == (uint32_t)depth &&
            memcmp(s->frames, frames, sizeof(uintptr_t) * (size_t)depth) == 0)
            return slot;
        slot = (slot + 1) & (STACK_SLOTS - 1);
    }
}

static uint32_t BlockSlot(uintptr_t p)
{
    return (uint32_t)((p >> 4) * 0x9E3779B97F4A7C15ull >> 41) & (BLOCK_SLOTS - 1);
}

// glibc's chunk header: the size word before the block; bit 1 = mapped, bit 2
// = not in the main arena.
static uint32_t ArenaKindOf(void* p)
{
    const size_t word = ((size_t*)p)[-1];
    if (word & 2)
        return 2;
    return (word & 4) ? 1 : 0;
}

static void Insert(void* p, size_t size, uint32_t stack)
{
    const uintptr_t key = (uintptr_t)p;
    uint32_t slot = BlockSlot(key);
    while (gBlocks[slot].pointer != 0)
        slot = (slot + 1) & (BLOCK_SLOTS - 1);
    const uint32_t kind = ArenaKindOf(p);
    gBlocks[slot] = (BlockRecord){key, size, stack, kind};
    gStacks[stack].liveBytes += (int64_t)size;
    gStacks[stack].liveCount += 1;
    gStacks[stack].totalCount += 1;
    gStacks[stack].totalBytes += (int64_t)size;
    gStacks[stack].lastArena = kind == 1 ? (key & ~(uintptr_t)((64u << 20) - 1)) : (uintptr_t)kind;
    gArenaLive[kind] += (int64_t)size;
    if (size >= LARGE_BLOCK && gLargeCount < LARGE_RECORDS)
        gLarge[gLargeCount++] = (LargeRecord){key, size, stack, kind};
}

static uint32_t PageSlot(uintptr_t page)
{
    return (uint32_t)(page * 0x9E3779B97F4A7C15ull >> 40) & (PAGE_SLOTS - 1);
}

static FreedPage* FindPage(uintptr_t page, int add)
{
    uint32_t slot = PageSlot(page);
    while (gPages[slot].page != 0)
    {
        if (gPages[slot].page == page + 1)
            return &gPages[slot];
        slot = (slot + 1) & (PAGE_SLOTS - 1);
    }
    if (!add || gPageCount >= PAGE_SLOTS / 2)
        return NULL;
    gPageList[gPageCount++] = slot;
    gPages[slot].page = page + 1;
    return &gPages[slot];
}

static void NoteFreedPages(uintptr_t at, uint64_t size, uint32_t stack, uint32_t kind)
{
    const uintptr_t first = at >> 12, last = (at + (size ? size : 1) - 1) >> 12;
    for (uintptr_t page = first; page <= last; ++page)
    {
        FreedPage* p = FindPage(page, 1);
        if (p == NULL)
            return;
        p->stack = stack;
        p->kind = kind;
    }
}

// Removes the block's record (backward-shift deletion keeps probes short).
static void Remove(void* p)
{
    const uintptr_t key = (uintptr_t)p;
    uint32_t slot = BlockSlot(key);
    while (gBlocks[slot].pointer != 0 && gBlocks[slot].pointer != key)
        slot = (slot + 1) & (BLOCK_SLOTS - 1);
    if (gBlocks[slot].pointer == 0)
        return; // made before the tracker was ready or inside it
    BlockRecord* b = &gBlocks[slot];
    if (gCountPages && b->arenaKind != 2)
        NoteFreedPages(b->pointer, b->size, b->stack, b->arenaKind);
    gStacks[b->stack].liveBytes -= (int64_t)b->size;
    gStacks[b->stack].liveCount -= 1;
    gArenaLive[b->arenaKind] -= (int64_t)b->size;
    if (b->size >= LARGE_BLOCK)
        for (int i = gLargeCount - 1; i >= 0; --i)
            if (gLarge[i].pointer == key)
            {
                gLarge[i] = gLarge[--gLargeCount];
                break;
            }
    uint32_t hole = slot;
    for (uint32_t next = (hole + 1) & (BLOCK_SLOTS - 1); gBlocks[next].pointer != 0;
         next = (next + 1) & (BLOCK_SLOTS - 1))
    {
        const uint32_t home = BlockSlot(gBlocks[next].pointer);
        // Moves next into the hole unless its home lies cyclically in (hole, next].
        const int between = hole <= next ? (home > hole && home <= next) : (home > hole || home <= next);
        if (!between)
        {
            gBlocks[hole] = gBlocks[next];
            hole = next;
        }
    }
    gBlocks[hole].pointer = 0;
}

static uint32_t Capture(int skip)
{
    uintptr_t frames[TRACK_DEPTH];
    Walk walk = {frames, 0, skip};
    _Unwind_Backtrace(WalkStep, &walk);
    pthread_mutex_lock(&gLock);
    const uint32_t stack = StackOf(frames, walk.count);
    pthread_mutex_unlock(&gLock);
    return stack;
}

#define TRACKING() (gReady && !tInside)

static void Record(void* p, size_t size, uint32_t stack)
{
    if (p == NULL)
        return;
    pthread_mutex_lock(&gLock);
    Insert(p, size, stack);
    pthread_mutex_unlock(&gLock);
}

static void Forget(void* p)
{
    if (p == NULL || !gReady)
        return;
    pthread_mutex_lock(&gLock);
    Remove(p);
    pthread_mutex_unlock(&gLock);
}

void* malloc(size_t size)
{
    if (!TRACKING())
        return __libc_malloc(size);
    tInside = 1;
    const uint32_t stack = Capture(0);
    void* p = __libc_malloc(size);
    Record(p, size, stack);
    tInside = 0;
    return p;
}

void free(void* p)
{
    if (p == NULL)
        return;
    Forget(p);
    __libc_free(p);
}

void* calloc(size_t n, size_t size)
{
    if (!TRACKING())
        return __libc_calloc(n, size);
    tInside = 1;
    const uint32_t stack = Capture(0);
    void* p = __libc_calloc(n, size);
    Record(p, n * size, stack);
    tInside = 0;
    return p;
}

void* realloc(void* old, size_t size)
{
    if (!TRACKING())
    {
        if (old != NULL)
            Forget(old);
        return __libc_realloc(old, size);
    }
    tInside = 1;
    const uint32_t stack = Capture(0);
    // The old record goes first: the block may move, and its address may be
    // handed out again at once by another thread.
    pthread_mutex_lock(&gLock);
    if (old != NULL)
        Remove(old);
    void* p = __libc_realloc(old, size);
    if (p != NULL)
        Insert(p, size, stack);
    else if (old != NULL && size != 0)
        Insert(old, malloc_usable_size(old), stack); // failed: the old block stays
    pthread_mutex_unlock(&gLock);
    tInside = 0;
    return p;
}

void* reallocarray(void* old, size_t n, size_t size)
{
    size_t total;
    if (__builtin_mul_overflow(n, size, &total))
    {
        errno = ENOMEM;
        return NULL;
    }
    return realloc(old, total);
}

static void* Aligned(size_t alignment, size_t size)
{
    if (!TRACKING())
        return __libc_memalign(alignment, size);
    tInside = 1;
    const uint32_t stack = Capture(0);
    void* p = __libc_memalign(alignment, size);
    Record(p, size, stack);
    tInside = 0;
    return p;
}

// The collector's allocations (libgc, when the process uses it): counted per
// stack, not tracked as blocks, for what a run allocates on the managed heap.
typedef void* (*GcAllocate)(size_t);
static GcAllocate gGcMalloc, gGcMallocAtomic, gGcMallocUncollectable;

static void* GcCounted(GcAllocate real, size_t size)
{
    if (real == NULL)
        return NULL;
    if (!TRACKING())
        return real(size);
    tInside = 1;
    const uint32_t stack = Capture(0);
    pthread_mutex_lock(&gLock);
    gStacks[stack].gcCount += 1;
    gStacks[stack].gcBytes += (int64_t)size;
    pthread_mutex_unlock(&gLock);
    tInside = 0;
    return real(size);
}

static void ResolveGc(void)
{
    gGcMalloc = (GcAllocate)dlsym(RTLD_NEXT, "GC_malloc");
    gGcMallocAtomic = (GcAllocate)dlsym(RTLD_NEXT, "GC_malloc_atomic");
    gGcMallocUncollectable = (GcAllocate)dlsym(RTLD_NEXT, "GC_malloc_uncollectable");
}

void* GC_malloc(size_t size)
{
    if (gGcMalloc == NULL)
        ResolveGc();
    return GcCounted(gGcMalloc, size);
}
void* GC_malloc_atomic(size_t size)
{
    if (gGcMallocAtomic == NULL)
        ResolveGc();
    return GcCounted(gGcMallocAtomic, size);
}
void* GC_malloc_uncollectable(size_t size)
{
    if (gGcMallocUncollectable == NULL)
        ResolveGc();
    return GcCounted(gGcMallocUncollectable, size);
}

void* memalign(size_t alignment, size_t size)
{
    return Aligned(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size)
{
    return Aligned(alignment, size);
}
void* valloc(size_t size)
{
    return Aligned(4096, size);
}
void* pvalloc(size_t size)
{
    return Aligned(4096, (size + 4095) & ~(size_t)4095);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    void* p = Aligned(alignment, size);
    if (p == NULL && size != 0)
        return ENOMEM;
    *out = p;
    return 0;
}

// Mappings: every writable private one made through the C library's mmap,
// with its caller's stack (the allocator's own mappings go to the kernel
// directly and show up as the arenas and large blocks).
static void MapAdd(uintptr_t start, uintptr_t end, uint32_t stack, int prot, int flags)
{
    if (gMapCount < MAP_RECORDS)
        gMaps[gMapCount++] = (MapRecord){start, end, stack, prot, flags, 0};
}

static void MapCut(uintptr_t start, uintptr_t end)
{
    for (int i = 0; i < gMapCount; ++i)
    {
        MapRecord* m = &gMaps[i];
        if (m->end <= start || m->start >= end)
            continue;
        if (m->start < start && m->end > end)
        {
            MapRecord tail = *m;
            tail.start = end;
            m->end = start;
            MapAdd(tail.start, tail.end, tail.stack, tail.prot, tail.flags);
        }
        else if (m->start < start)
            m->end = start;
        else if (m->end > end)
            m->start = end;
        else
        {
            gMaps[i] = gMaps[--gMapCount];
            --i;
        }
    }
}

void* mmap(void* address, size_t length, int prot, int flags, int fd, off_t offset)
{
    void* p = (void*)syscall(SYS_mmap, address, length, prot, flags, fd, offset);
    if (p == MAP_FAILED)
        return MAP_FAILED; // errno set by syscall()
    if (gReady && (prot & PROT_WRITE) && !(flags & MAP_SHARED) && !tInside)
    {
        tInside = 1;
        const uint32_t stack = Capture(0);
        pthread_mutex_lock(&gLock);
        MapCut((uintptr_t)p, (uintptr_t)p + length);
        MapAdd((uintptr_t)p, (uintptr_t)p + length, stack, prot, flags);
        pthread_mutex_unlock(&gLock);
        tInside = 0;
    }
    else if (gReady)
    {
        pthread_mutex_lock(&gLock);
        MapCut((uintptr_t)p, (uintptr_t)p + length);
        pthread_mutex_unlock(&gLock);
    }
    return p;
}
void* mmap64(void* address, size_t length, int prot, int flags, int fd, off_t offset) __attribute__((alias("mmap")));

int munmap(void* address, size_t length)
{
    const long r = syscall(SYS_munmap, address, length);
    if (r == 0 && gReady)
    {
        pthread_mutex_lock(&gLock);
        MapCut((uintptr_t)address, (uintptr_t)address + length);
        pthread_mutex_unlock(&gLock);
    }
    return r == 0 ? 0 : -1;
}

// The engine's large-block allocator tells which of its mappings hold freed
// blocks kept for reuse (kept 1: they go to a row of their own, under the
// stack id KEPT_STACK) and which hold a block again (kept 0: the caller that
// asked for it now holds it).
#define KEPT_STACK 0xFFFFFFFFu
void DazazAllocTrackerMappingKept(void* base, size_t length, int kept)
{
    if (!gReady || tInside)
        return;
    tInside = 1;
    const uint32_t stack = kept ? KEPT_STACK : Capture(0);
    pthread_mutex_lock(&gLock);
    int prot = PROT_READ | PROT_WRITE, flags = MAP_PRIVATE | MAP_ANONYMOUS;
    for (int i = 0; i < gMapCount; ++i)
        if (gMaps[i].start <= (uintptr_t)base && gMaps[i].end > (uintptr_t)base)
        {
            prot = gMaps[i].prot;
            flags = gMaps[i].flags;
        }
    MapCut((uintptr_t)base, (uintptr_t)base + length);
    MapAdd((uintptr_t)base, (uintptr_t)base + length, stack, prot, flags);
    pthread_mutex_unlock(&gLock);
    tInside = 0;
}

void* mremap(void* old, size_t oldSize, size_t newSize, int flags, ...)
{
    void* target = NULL;
    if (flags & MREMAP_FIXED)
    {
        va_list list;
        va_start(list, flags);
        target = va_arg(list, void*);
        va_end(list);
    }
    void* p = (void*)syscall(SYS_mremap, old, oldSize, newSize, flags, target);
    if (p == MAP_FAILED)
        return MAP_FAILED;
    if (gReady)
    {
        pthread_mutex_lock(&gLock);
        uint32_t stack = 0;
        int prot = PROT_READ | PROT_WRITE, mflags = MAP_PRIVATE | MAP_ANONYMOUS, known = 0;
        for (int i = 0; i < gMapCount; ++i)
            if (gMaps[i].start <= (uintptr_t)old && gMaps[i].end > (uintptr_t)old)
            {
                stack = gMaps[i].stack;
                prot = gMaps[i].prot;
                mflags = gMaps[i].flags;
                known = 1;
            }
        MapCut((uintptr_t)old, (uintptr_t)old + oldSize);
        if (known)
            MapAdd((uintptr_t)p, (uintptr_t)p + newSize, stack, prot, mflags);
        pthread_mutex_unlock(&gLock);
    }
    return p;
}

static ssize_t ReadWhole(const char* path, char* buffer, size_t capacity)
{
    const int fd = (int)syscall(SYS_openat, AT_FDCWD, path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    size_t length = 0;
    for (;;)
    {
        const ssize_t n = syscall(SYS_read, fd, buffer + length, capacity - 1 - length);
        if (n <= 0)
            break;
        length += (size_t)n;
        if (length + 1 >= capacity)
            break;
    }
    syscall(SYS_close, fd);
    buffer[length] = '\0';
    return (ssize_t)length;
}

// The block's bytes in pages that were touched (a page it shares with a
// neighbour counts by the block's part of it).
static int64_t ResidentBytes(uintptr_t at, uint64_t size)
{
    static unsigned char vector[1u << 16];
    const uintptr_t page = 4096, first = at & ~(page - 1), end = at + size;
    int64_t bytes = 0;
    for (uintptr_t chunk = first; chunk < end; chunk += sizeof(vector) * page)
    {
        uintptr_t span = end - chunk;
        if (span > sizeof(vector) * page)
            span = sizeof(vector) * page;
        if (mincore((void*)chunk, span, vector) != 0)
            continue;
        for (uintptr_t k = 0; k * page < span; ++k)
        {
            if (!(vector[k] & 1))
                continue;
            const uintptr_t lo = chunk + k * page, hi = lo + page;
            bytes += (int64_t)((hi < end ? hi : end) - (lo > at ? lo : at));
        }
    }
    return bytes;
}

static int64_t Field(const char* text, const char* name)
{
    const char* at = strstr(text, name);
    return at == NULL ? 0 : strtoll(at + strlen(name), NULL, 10);
}

// The live bytes of a block on the pages of the freed-page table.
static void AddLiveToPages(uintptr_t at, uint64_t size)
{
    const uintptr_t end = at + size;
    for (uintptr_t page = at >> 12; page <= (end - 1) >> 12; ++page)
    {
        FreedPage* p = FindPage(page, 0);
        if (p == NULL)
            continue;
        const uintptr_t lo = page << 12, hi = lo + 4096;
        p->live += (int64_t)((hi < end ? hi : end) - (lo > at ? lo : at));
    }
}

// Free bytes on resident pages that had blocks freed on them, per stack of
// the last block freed there. Main-arena pages below the break are resident
// (the arena gives pages back only at its top); thread arenas give back
// pages of a shrunk heap, so theirs are asked.
static void CountFreePages(void)
{
    for (uint32_t k = 0; k < gStackCount; ++k)
    {
        gStacks[gStackList[k]].peakFreedMain = 0;
        gStacks[gStackList[k]].peakFreedThread = 0;
    }
    const uintptr_t brk = (uintptr_t)syscall(SYS_brk, 0) >> 12;
    for (uint32_t k = 0; k < gPageCount; ++k)
    {
        FreedPage* p = &gPages[gPageList[k]];
        if (p->live >= 4096)
            continue;
        const uintptr_t page = p->page - 1;
        if (p->kind == 0)
        {
            if (page < brk)
                gStacks[p->stack].peakFreedMain += 4096 - p->live;
            continue;
        }
        unsigned char in = 0;
        if (mincore((void*)(page << 12), 4096, &in) == 0 && (in & 1))
            gStacks[p->stack].peakFreedThread += 4096 - p->live;
    }
}

static void* Sample(void* unused)
{
    (void)unused;
    tInside = 1;
    static char rollup[4096];
    int64_t lastSnapshot = 0, lastPageSnapshot = 0;
    while (!gStop)
    {
        if (ReadWhole("/proc/self/smaps_rollup", rollup, sizeof(rollup)) > 0)
        {
            const int64_t whole =
                Field(rollup, "Private_Dirty:") + Field(rollup, "Shared_Dirty:") + Field(rollup, "Swap:");
            const int64_t own = OwnResidentKb();
            const int64_t dirty = whole - own;
            // A new snapshot only once the peak grew by 128 kB: smaps and the walk are dear.
            if (dirty > gPeakDirtyKb && dirty >= lastSnapshot + 128)
            {
                pthread_mutex_lock(&gLock);
                for (uint32_t k = 0; k < gStackCount; ++k)
                {
                    StackRecord* s = &gStacks[gStackList[k]];
                    s->peakLiveBytes = s->liveBytes;
                    s->peakLiveCount = s->liveCount;
                    s->peakLargeBytes = 0;
                    s->peakLargeResident = 0;
                }
                memset(gPeakLargeResident, 0, sizeof(gPeakLargeResident));
                memset(gPeakLargeBytes, 0, sizeof(gPeakLargeBytes));
                for (int k = 0; k < gLargeCount; ++k)
                {
                    const LargeRecord* l = &gLarge[k];
                    const int64_t resident = ResidentBytes(l->pointer, l->size);
                    gStacks[l->stack].peakLargeBytes += (int64_t)l->size;
                    gStacks[l->stack].peakLargeResident += resident;
                    gPeakLargeBytes[l->arenaKind] += (int64_t)l->size;
                    gPeakLargeResident[l->arenaKind] += resident;
                }
                memset(gShares, 0, sizeof(ArenaShare) * SHARE_SLOTS);
                // The page count is dear (a look-up per page of every
                // block): taken again only once the peak grew by 1 MB.
                const int pages = gCountPages && dirty >= lastPageSnapshot + 1024;
                if (pages)
                    for (uint32_t k = 0; k < gPageCount; ++k)
                        gPages[gPageList[k]].live = 0;
                for (uint32_t b = 0; b < BLOCK_SLOTS; ++b)
                {
                    const BlockRecord* r = &gBlocks[b];
                    if (r->pointer == 0)
                        continue;
                    if (pages && r->arenaKind != 2)
                        AddLiveToPages(r->pointer, r->size);
                    const uintptr_t arena =
                        r->arenaKind == 1 ? (r->pointer & ~(uintptr_t)((64u << 20) - 1)) : (uintptr_t)r->arenaKind;
                    uint32_t slot =
                        (uint32_t)(((uint64_t)r->stack * 0x9E3779B97F4A7C15ull ^ arena) >> 7) & (SHARE_SLOTS - 1);
                    while (gShares[slot].used && (gShares[slot].stack != r->stack || gShares[slot].arena != arena))
                        slot = (slot + 1) & (SHARE_SLOTS - 1);
                    gShares[slot].used = 1;
                    gShares[slot].stack = r->stack;
                    gShares[slot].arena = arena;
                    gShares[slot].bytes += (int64_t)r->size;
                }
                if (pages)
                {
                    CountFreePages();
                    lastPageSnapshot = dirty;
                    gPagesDirtyKb = dirty;
                }
                gPeakShareCount = 0;
                for (uint32_t b = 0; b < SHARE_SLOTS; ++b)
                    if (gShares[b].used)
                        gPeakShares[gPeakShareCount++] = gShares[b];
                memcpy(gPeakMaps, gMaps, sizeof(MapRecord) * (size_t)gMapCount);
                gPeakMapCount = gMapCount;
                // The kernel merges a mapping with its anonymous neighbours
                // (the C library's own large blocks among them), so smaps'
                // area says nothing of one record's part: its pages are asked.
                for (int k = 0; k < gPeakMapCount; ++k)
                    gPeakMaps[k].resident = ResidentBytes(gPeakMaps[k].start, gPeakMaps[k].end - gPeakMaps[k].start);
                memcpy(gPeakArenaLive, gArenaLive, sizeof(gArenaLive));
                // Read before the lock goes: the threads waiting on it would
                // free blocks (large ones unmapped) the walk counted as live.
                const ssize_t n = ReadWhole("/proc/self/smaps", gSmaps, SMAPS_CAPACITY);
                pthread_mutex_unlock(&gLock);
                if (n > 0)
                {
                    memcpy(gPeakSmaps, gSmaps, (size_t)n + 1);
                    gPeakSmapsLength = (size_t)n;
                }
                struct timespec now;
                clock_gettime(CLOCK_MONOTONIC, &now);
                gPeakSeconds = (double)(now.tv_sec - gStart.tv_sec) + 1e-9 * (double)(now.tv_nsec - gStart.tv_nsec);
                gPeakDirtyKb = dirty;
                gPeakOwnKb = own;
                lastSnapshot = dirty;
            }
        }
        const struct timespec period = {0, 1000000};
        nanosleep(&period, NULL);
    }
    return NULL;
}

static void WriteOut(void)
{
    static int written;
    if (written || !gReady)
        return;
    written = 1;
    gStop = 1;
    pthread_join(gSampler, NULL);
    tInside = 1;
    char path[512];
    const char* out = getenv("ALLOC_TRACKER_OUT");
    if (out == NULL)
        snprintf(path, sizeof(path), "alloc-tracker.%d.txt", (int)getpid());
    else
        snprintf(path, sizeof(path), "%s", out);
    FILE* f = fopen(path, "w");
    if (f == NULL)
        return;
    fprintf(f, "peak_dirty_kb %lld\npeak_own_kb %lld\npeak_seconds %.3f\n", (long long)gPeakDirtyKb,
            (long long)gPeakOwnKb, gPeakSeconds);
    fprintf(f, "pages_dirty_kb %lld\n", (long long)gPagesDirtyKb);
    fprintf(f, "arena_live main %lld thread %lld mapped %lld\n", (long long)gPeakArenaLive[0],
            (long long)gPeakArenaLive[1], (long long)gPeakArenaLive[2]);
    fprintf(f, "arena_large main %lld %lld thread %lld %lld mapped %lld %lld\n", (long long)gPeakLargeBytes[0],
            (long long)gPeakLargeResident[0], (long long)gPeakLargeBytes[1], (long long)gPeakLargeResident[1],
            (long long)gPeakLargeBytes[2], (long long)gPeakLargeResident[2]);
    for (int i = 0; i < gOwnCount; ++i)
        fprintf(f, "own %lx %lx\n", (unsigned long)gOwn[i].at, (unsigned long)gOwn[i].at + gOwn[i].size);
    for (uint32_t k = 0; k < gStackCount; ++k)
    {
        const uint32_t i = gStackList[k];
        const StackRecord* s = &gStacks[i];
        fprintf(f, "stack %u %lld %lld %lld %lld %lld %lld %lld %lld %lx", i, (long long)s->peakLiveBytes,
                (long long)s->peakLiveCount, (long long)s->totalCount, (long long)s->totalBytes,
                (long long)s->peakLargeBytes, (long long)s->peakLargeResident, (long long)s->gcCount,
                (long long)s->gcBytes, (unsigned long)s->lastArena);
        for (uint32_t k = 0; k < s->depth; ++k)
            fprintf(f, " %lx", (unsigned long)s->frames[k]);
        fputc('\n', f);
    }
    for (uint32_t k = 0; k < gStackCount; ++k)
    {
        const StackRecord* s = &gStacks[gStackList[k]];
        if (s->peakFreedMain != 0 || s->peakFreedThread != 0)
            fprintf(f, "freed %u %lld %lld\n", gStackList[k], (long long)s->peakFreedMain,
                    (long long)s->peakFreedThread);
    }
    for (uint32_t i = 0; i < gPeakShareCount; ++i)
        fprintf(f, "share %u %lx %lld\n", gPeakShares[i].stack, (unsigned long)gPeakShares[i].arena,
                (long long)gPeakShares[i].bytes);
    for (int i = 0; i < gPeakMapCount; ++i)
        fprintf(f, "map %lx %lx %u %d %d %lld\n", (unsigned long)gPeakMaps[i].start, (unsigned long)gPeakMaps[i].end,
                gPeakMaps[i].stack, gPeakMaps[i].prot, gPeakMaps[i].flags, (long long)gPeakMaps[i].resident);
    static char maps[1u << 20];
    if (ReadWhole("/proc/self/maps", maps, sizeof(maps)) > 0)
        fprintf(f, "maps-begin\n%smaps-end\n", maps);
    fprintf(f, "smaps-begin\n");
    fwrite(gPeakSmaps, 1, gPeakSmapsLength, f);
    fprintf(f, "smaps-end\n");
    fclose(f);
}

void _exit(int status)
{
    WriteOut();
    syscall(SYS_exit_group, status);
    __builtin_unreachable();
}

__attribute__((constructor)) static void Start(void)
{
    gStacks = OwnMap(sizeof(StackRecord) * STACK_SLOTS);
    gStackList = OwnMap(sizeof(uint32_t) * STACK_SLOTS);
    gBlocks = OwnMap(sizeof(BlockRecord) * BLOCK_SLOTS);
    gMaps = OwnMap(sizeof(MapRecord) * MAP_RECORDS);
    gLarge = OwnMap(sizeof(LargeRecord) * LARGE_RECORDS);
    gShares = OwnMap(sizeof(ArenaShare) * SHARE_SLOTS);
    gPages = OwnMap(sizeof(FreedPage) * PAGE_SLOTS);
    gPageList = OwnMap(sizeof(uint32_t) * PAGE_SLOTS / 2);
    gPeakShares = OwnMap(sizeof(ArenaShare) * SHARE_SLOTS);
    gPeakMaps = OwnMap(sizeof(MapRecord) * MAP_RECORDS);
    gSmaps = OwnMap(SMAPS_CAPACITY);
    gPeakSmaps = OwnMap(SMAPS_CAPACITY);
    gSamplerStack = OwnMap(kSamplerStackSize);
    if (!gStacks || !gStackList || !gBlocks || !gMaps || !gLarge || !gShares || !gPages || !gPageList || !gPeakShares || !gPeakMaps || !gSmaps ||
        !gPeakSmaps || !gSamplerStack)
        return;
    clock_gettime(CLOCK_MONOTONIC, &gStart);
    const char* pages = getenv("ALLOC_TRACKER_PAGES");
    gCountPages = pages != NULL && pages[0] == '1';
    // Warms the unwinder (its first use may allocate) before tracking starts.
    uintptr_t frames[TRACK_DEPTH];
    Walk walk = {frames, 0, 0};
    _Unwind_Backtrace(WalkStep, &walk);
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstack(&attributes, gSamplerStack, kSamplerStackSize);
    tInside = 1;
    ResolveGc();
    gReady = 1;
    pthread_create(&gSampler, &attributes, Sample, NULL);
    tInside = 0;
    atexit(WriteOut);
}
