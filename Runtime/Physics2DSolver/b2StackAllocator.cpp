/*
 * Hands out scratch memory from a fixed inline buffer and falls back to the heap when a request
 * does not fit. Allocate pushes a record of size and origin, and Free pops the newest one to undo
 * it, so blocks must be released in strict reverse order.
 */
#include "Runtime/Physics2DSolver/b2StackAllocator.h"

#include "Runtime/core/log/LogMessage.h"

b2StackAllocator::b2StackAllocator() : m_index(0), m_allocation(0), m_maxAllocation(0), m_entryCount(0) {}

void* b2StackAllocator::Allocate(int32 size)
{
    // A 33rd live entry or a negative size would write past the records.
    if (m_entryCount >= b2_maxStackEntries || size < 0)
    {
        ErrorString(
            "Physics2D: the solver's scratch stack refused a request (too many live entries or a negative size).");
        return nullptr;
    }
    b2StackEntry* entry = m_entries + m_entryCount;
    entry->size = size;
    // With m_index at 102000, 500 bytes go to the heap and leave m_index alone, so a later 400
    // still fit exactly.
    if (m_index + size > b2_stackSize)
    {
        entry->data = static_cast<char*>(b2Alloc(size));
        entry->usedMalloc = true;
    }
    else
    {
        entry->data = m_data + m_index;
        entry->usedMalloc = false;
        m_index += size;
    }
    m_allocation += size;
    m_maxAllocation = b2MaxT(m_maxAllocation, m_allocation);
    ++m_entryCount;
    return entry->data;
}

void b2StackAllocator::Free(void* p)
{
    if (m_entryCount == 0)
    {
        ErrorString("Physics2D: the solver's scratch stack was freed with nothing allocated.");
        return;
    }
    // The top record, not p, decides how the block is released.
    b2StackEntry* entry = m_entries + m_entryCount - 1;
    if (entry->usedMalloc)
        b2Free(p);
    else
        m_index -= entry->size;
    m_allocation -= entry->size;
    --m_entryCount;
}
