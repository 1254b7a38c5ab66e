/*
 * Hands out slot numbers and manages storage for columns that live elsewhere: for each column it
 * records the address of that column's storage pointer, so that growing can replace the storage in
 * place. Allocate takes a freed slot or a new one, growing first if needed, and writes the column
 * defaults; Release clears the bits, lowers their counts and queues the slot for reuse.
 */
#include "Runtime/core/utilities/SlotTable.h"

#include "Runtime/core/memory/MemorySystem.h"

namespace
{
constexpr size_t kColumnAlignment = 16;

// A slot is always handed out: columns that cannot grow end the process.
void* ResizeColumn(void* data, size_t bytes)
{
    if (data == nullptr)
        return RequireAllocation(AllocateWithLabel(bytes, kColumnAlignment, kMemDefault), "a slot table column");
    return RequireAllocation(ReallocateWithLabel(data, bytes, kColumnAlignment, kMemDefault), "a slot table column");
}

void FreeColumn(void* data)
{
    if (data != nullptr)
        FreeWithLabel(data, kMemDefault);
}

void FillElements(void* data, size_t elementSize, size_t from, size_t to, const void* value)
{
    UInt8* bytes = static_cast<UInt8*>(data);
    for (size_t i = from; i < to; ++i)
        memcpy(bytes + i * elementSize, value, elementSize);
}
} // namespace

SlotTable::SlotTable()
    : m_Capacity(0), m_Count(0), m_FreeSlots(kMemDynamicArray), m_BitColumns(kMemDynamicArray),
      m_DataColumns(kMemDynamicArray), m_SharedCounter(0)
{
}

// Frees no column storage: each column gives its own back through RemoveBitColumn or
// RemoveDataColumn, which still need this table.
SlotTable::~SlotTable() {}

// Doubles the capacity (1, 2, 4, 8). Storage may move, so a pointer from GetWords or GetData must
// be fetched again after an Allocate that grows.
void SlotTable::Grow()
{
    const SInt32 newCapacity = m_Capacity <= 0 ? 1 : m_Capacity * 2;
    const UInt32 oldWords = m_Capacity <= 0 ? 0 : BitWordsFor(static_cast<UInt32>(m_Capacity));
    const UInt32 newWords = BitWordsFor(static_cast<UInt32>(newCapacity));
    if (newWords != oldWords)
    {
        for (BitColumn& column : m_BitColumns)
        {
            *column.words = static_cast<UInt32*>(ResizeColumn(*column.words, newWords * sizeof(UInt32)));
            // Whole-word operations read the bits of unused slots too.
            memset(*column.words + oldWords, 0, (newWords - oldWords) * sizeof(UInt32));
        }
    }
    // The added elements stay uninitialized here; Allocate writes them when it hands the slot out.
    for (DataColumn& column : m_DataColumns)
        *column.data = ResizeColumn(*column.data, column.elementSize * static_cast<size_t>(newCapacity));
    m_Capacity = newCapacity;
}

SInt32 SlotTable::Allocate()
{
    SInt32 slot;
    if (!m_FreeSlots.empty())
    {
        // Last freed, first reused: after Release(3) and then Release(5), the next slot is 5, then
        // 3.
        slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
    }
    else
    {
        if (m_Count >= m_Capacity)
            Grow();
        slot = m_Count++;
    }

    for (BitColumn& column : m_BitColumns)
    {
        // Growing and releasing leave the bit clear, so a true default adds exactly one to the
        // count and a false one leaves it alone.
        if (column.defaultValue)
        {
            SetBit(*column.words, static_cast<UInt32>(slot));
            ++*column.counter;
        }
        else
            ClearBit(*column.words, static_cast<UInt32>(slot));
    }
    for (DataColumn& column : m_DataColumns)
        FillElements(*column.data, column.elementSize, slot, slot + 1, column.allocationValue);
    return slot;
}

// The slot must be one that Allocate returned and that has not been released since; this is not
// checked.
void SlotTable::Release(SInt32 slot)
{
    for (BitColumn& column : m_BitColumns)
    {
        if (GetBit(*column.words, static_cast<UInt32>(slot)))
            --*column.counter;
        ClearBit(*column.words, static_cast<UInt32>(slot));
    }
    for (DataColumn& column : m_DataColumns)
        FillElements(*column.data, column.elementSize, slot, slot + 1, column.releaseValue);
    m_FreeSlots.push_back(slot);
}

void SlotTable::AddBitColumn(UInt32** words, SInt32* counter, bool defaultValue)
{
    *words = nullptr;
    // A column that joins a table already holding slots gets storage at once;
    // its bits start clear.
    if (m_Capacity > 0)
    {
        const UInt32 count = BitWordsFor(static_cast<UInt32>(m_Capacity));
        *words = static_cast<UInt32*>(ResizeColumn(nullptr, count * sizeof(UInt32)));
        memset(*words, 0, count * sizeof(UInt32));
    }
    m_BitColumns.push_back(BitColumn{words, counter != nullptr ? counter : &m_SharedCounter, defaultValue});
}

void SlotTable::RemoveBitColumn(UInt32** words)
{
    for (BitColumn& column : m_BitColumns)
    {
        if (column.words == words)
        {
            FreeColumn(*words);
            *words = nullptr;
            // The erase changes the array being walked, so the loop must end here.
            m_BitColumns.erase_swap_back(&column);
            return;
        }
    }
}

void SlotTable::AddDataColumn(size_t elementSize, void** data, const void* allocationValue, const void* releaseValue)
{
    *data = nullptr;
    if (m_Capacity > 0)
    {
        *data = ResizeColumn(nullptr, elementSize * static_cast<size_t>(m_Capacity));
        // Slots already handed out do not pass through Allocate again for this column, so they get
        // their value now.
        FillElements(*data, elementSize, 0, static_cast<size_t>(m_Capacity), allocationValue);
    }
    // The addresses of the two values are kept, so the values must stay in place until the column
    // is removed.
    m_DataColumns.push_back(DataColumn{elementSize, data, allocationValue, releaseValue});
}

void SlotTable::RemoveDataColumn(void** data)
{
    for (DataColumn& column : m_DataColumns)
    {
        if (column.data == data)
        {
            FreeColumn(*data);
            *data = nullptr;
            m_DataColumns.erase_swap_back(&column);
            return;
        }
    }
}

void SlotBitColumn::Set(SInt32 slot, bool value)
{
    const bool old = Get(slot);
    // Without this return, setting a bit that is already set would count it twice.
    if (old == value)
        return;
    SInt32& counter = *m_CounterPtr;
    if (value)
    {
        SetBit(m_Words, static_cast<UInt32>(slot));
        ++counter;
    }
    else
    {
        ClearBit(m_Words, static_cast<UInt32>(slot));
        --counter;
    }
}
