#pragma once

#include "Runtime/Physics2DSolver/b2Settings.h"

constexpr int32 b2_stackSize = 102400;
constexpr int32 b2_maxStackEntries = 32;

struct b2StackEntry
{
    char* data;
    int32 size;
    bool usedMalloc;
};

// Per-step scratch memory of one world: a pointer bump while requests fit in
// the inline buffer, the heap beyond. Freed in reverse order of allocation.
class b2StackAllocator
{
public:
    b2StackAllocator();
    ~b2StackAllocator() {}
    b2StackAllocator(const b2StackAllocator&) = delete;
    b2StackAllocator& operator=(const b2StackAllocator&) = delete;

    void* Allocate(int32 size);
    void Free(void* p);

    int32 GetIndex() const { return m_index; }
    int32 GetAllocation() const { return m_allocation; }
    int32 GetMaxAllocation() const { return m_maxAllocation; }
    int32 GetEntryCount() const { return m_entryCount; }

private:
    char m_data[b2_stackSize];
    int32 m_index;
    int32 m_allocation;
    int32 m_maxAllocation;
    b2StackEntry m_entries[b2_maxStackEntries];
    int32 m_entryCount;
};
