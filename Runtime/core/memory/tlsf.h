#pragma once

#include <cstddef>

// Two-level segregated fit allocator over one caller-supplied block of memory
// (a pool): constant-time allocation and release, immediate coalescing of
// free neighbours, aligned allocation. All bookkeeping lives inside the pool;
// nothing is allocated and no lock is taken (the caller serialises calls on a
// pool).
typedef void* tlsf_t;

// Called for every block of a pool: payload, payload size, 1 used / 0 free.
typedef void (*tlsf_walker)(void* pointer, size_t size, int used, void* user);

enum
{
    kTlsfControlSize = 6536,
    kTlsfPoolOverhead = 6552,
    kTlsfMinimumPoolSize = 6576,
    kTlsfMinimumBlockSize = 24,
};

// The control record's address (= memory), or null when the size is out of
// range ("tlsf_create: Pool size must be at least %d bytes." on stdout).
tlsf_t tlsf_create(void* memory, size_t bytes);
void tlsf_dispose(tlsf_t tlsf);

void* tlsf_alloc_aligned(tlsf_t tlsf, size_t alignment, size_t size);
void tlsf_release(tlsf_t tlsf, void* pointer);
// Null when the block cannot be had; the old block then stays valid.
void* tlsf_realloc_aligned(tlsf_t tlsf, void* pointer, size_t alignment, size_t size);
size_t tlsf_usable_size(const void* pointer);

// Walks every block in address order; a null walker prints each block.
void tlsf_walk_blocks(tlsf_t tlsf, tlsf_walker walker, void* user);
void tlsf_print_block(void* pointer, size_t size, int used, void* user);
// 0 when every invariant holds, else minus the number of failed checks.
int tlsf_verify(tlsf_t tlsf);
