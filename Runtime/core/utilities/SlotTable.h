#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/utilities/BitArray.h"

// Dense integer slots with any number of attached columns, grown together:
// bit columns (one bit per slot, with a count of set bits) and data columns (a
// fixed-size value per slot). Released slots are handed out again first. A
// column registers itself on construction and must not outlive its table.
// One thread.
class SlotTable
{
public:
    SlotTable();
    ~SlotTable();
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;

    // A slot whose bits hold their column defaults and whose data hold the
    // allocation values.
    SInt32 Allocate();
    // Clears the slot's bits, writes the release values and frees the slot.
    void Release(SInt32 slot);

    SInt32 GetCapacity() const { return m_Capacity; }
    // Slots ever handed out (the high-water mark).
    SInt32 GetCount() const { return m_Count; }

    // Column registration, used by the column classes below. words and data
    // point at the column's storage pointer, which the table (re)allocates
    // under "Default"; counter null means the table's shared counter.
    void AddBitColumn(UInt32** words, SInt32* counter, bool defaultValue);
    void RemoveBitColumn(UInt32** words);
    void AddDataColumn(size_t elementSize, void** data, const void* allocationValue, const void* releaseValue);
    void RemoveDataColumn(void** data);

    // The counter of bit columns created without their own.
    SInt32& GetSharedCounter() { return m_SharedCounter; }

private:
    struct BitColumn
    {
        UInt32** words;
        SInt32* counter;
        bool defaultValue;
    };
    struct DataColumn
    {
        size_t elementSize;
        void** data;
        const void* allocationValue;
        const void* releaseValue;
    };

    void Grow();

    SInt32 m_Capacity;
    SInt32 m_Count;
    dynamic_array<SInt32> m_FreeSlots;
    dynamic_array<BitColumn> m_BitColumns;
    dynamic_array<DataColumn> m_DataColumns;
    SInt32 m_SharedCounter;
};

// One bit per slot of a table.
class SlotBitColumn
{
public:
    // ownCounter false: set bits are counted in the table's shared counter.
    SlotBitColumn(SlotTable& table, bool defaultValue, bool ownCounter = true)
        : m_Table(table), m_Words(nullptr), m_Counter(0),
          m_CounterPtr(ownCounter ? &m_Counter : &table.GetSharedCounter())
    {
        table.AddBitColumn(&m_Words, ownCounter ? &m_Counter : nullptr, defaultValue);
    }
    ~SlotBitColumn() { m_Table.RemoveBitColumn(&m_Words); }
    SlotBitColumn(const SlotBitColumn&) = delete;
    SlotBitColumn& operator=(const SlotBitColumn&) = delete;

    bool Get(SInt32 slot) const { return GetBit(m_Words, static_cast<UInt32>(slot)); }
    // Sets or clears the bit, keeping the count of set bits.
    void Set(SInt32 slot, bool value);
    // Set bits of this column (of all shared-counter columns when it has no
    // counter of its own).
    SInt32 GetSetCount() const { return *m_CounterPtr; }
    UInt32* GetWords() { return m_Words; }

private:
    SlotTable& m_Table;
    UInt32* m_Words;
    SInt32 m_Counter;
    SInt32* m_CounterPtr;
};

// A value of type T per slot of a table; T is copied as raw bytes.
template <typename T> class SlotDataColumn
{
public:
    SlotDataColumn(SlotTable& table, const T& allocationValue, const T& releaseValue)
        : m_Table(table), m_Data(nullptr), m_AllocationValue(allocationValue), m_ReleaseValue(releaseValue)
    {
        table.AddDataColumn(sizeof(T), reinterpret_cast<void**>(&m_Data), &m_AllocationValue, &m_ReleaseValue);
    }
    ~SlotDataColumn() { m_Table.RemoveDataColumn(reinterpret_cast<void**>(&m_Data)); }
    SlotDataColumn(const SlotDataColumn&) = delete;
    SlotDataColumn& operator=(const SlotDataColumn&) = delete;

    T& operator[](SInt32 slot) { return m_Data[slot]; }
    const T& operator[](SInt32 slot) const { return m_Data[slot]; }
    T* GetData() { return m_Data; }

private:
    SlotTable& m_Table;
    T* m_Data;
    T m_AllocationValue;
    T m_ReleaseValue;
};
