/*
 * Allocates, copies and remaps typed animation values, with per-value masks and weights laid out
 * to match. A ValueArrayConstant describes the layout: each entry names an id, a type and a slot
 * within that type's array, and CountValues turns those entries into the array sizes that creation
 * uses. Value arrays live in a single block, while masks and weights use a header plus one data
 * block, so each must go back to its own destroy function with the allocator that made it. Whole
 * copies work array by array; gather and scatter go through the constants, entry by entry.
 */
#include "Runtime/Animation/ossira/ValueArray.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace ossira
{
namespace
{
// One total per storage kind, all starting at zero.
struct ValueCounts
{
    UInt32 positions = 0, quaternions = 0, scales = 0, floats = 0, ints = 0, bools = 0;
};

ValueCounts CountValues(const ValueArrayConstant* constant)
{
    ValueCounts counts;
    // A null constant counts as an empty layout, so the create functions that use this still
    // return an object, with empty arrays.
    if (constant == nullptr)
        return counts;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (UInt32 i = 0; i < constant->m_Count; ++i)
    {
        switch (entries[i].m_Type)
        {
        case kPositionType:
            ++counts.positions;
            break;
        case kQuaternionType:
            ++counts.quaternions;
            break;
        case kScaleType:
            ++counts.scales;
            break;
        case kFloatType:
            ++counts.floats;
            break;
        case kIntType:
            ++counts.ints;
            break;
        // Triggers are stored as bools, so both types draw slots from the same array. CopyValue
        // makes the same pairing, and the two must agree.
        case kBoolType:
        case kTriggerType:
            ++counts.bools;
            break;
        // An unknown type gets no storage, and CopyValue ignores it as well.
        default:
            break;
        }
    }
    return counts;
}

// Takes the next piece of a preallocated block and sets each element to the fill value. An empty
// array gets a null pointer and takes no space.
template <typename T>
void CarveArray(memory::InPlaceAllocator& carver, UInt32 count, size_t alignment, UInt32& countOut,
                OffsetPtr<T>& pointer, const T& fill)
{
    T* data = count == 0 ? nullptr : static_cast<T*>(carver.Allocate(sizeof(T) * count, alignment));
    // A failed carve is recorded as count zero, so the fill loop and later count checks never
    // reach the null pointer.
    countOut = data == nullptr ? 0 : count;
    pointer = data;
    for (UInt32 i = 0; i < countOut; ++i)
        data[i] = fill;
}

// Copies as many elements as both arrays hold: with 5 in the source and 3 in the destination, 3
// are copied; with 3 and 5, the last 2 destination elements keep their values.
template <typename T> void CopyPrefix(UInt32 sourceCount, const T* source, UInt32 destinationCount, T* destination)
{
    const UInt32 count = std::min(sourceCount, destinationCount);
    // Empty arrays have null pointers, which memcpy may not be given even for zero bytes.
    if (count != 0)
        std::memcpy(destination, source, sizeof(T) * count);
}

// Any nonzero mask byte selects the element; the others leave the destination as it was. Source
// and mask must both hold at least count elements.
template <typename T> void CopyWhere(UInt32 count, const T* source, T* destination, const UInt8* mask)
{
    for (UInt32 i = 0; i < count; ++i)
        if (mask[i])
            destination[i] = source[i];
}

// Copies one value of the given kind between slot indices; false for kinds
// that hold no storage or indices outside the arrays.
void CopyValue(UInt32 type, const ValueArray& source, UInt32 sourceIndex, ValueArray& destination,
               UInt32 destinationIndex)
{
    switch (type)
    {
    // Indices are slots within one kind's array, not positions in the constant's entry list, so
    // each case checks against its own pair of counts.
    case kPositionType:
        if (sourceIndex < source.m_PositionCount && destinationIndex < destination.m_PositionCount)
            destination.m_PositionValues[destinationIndex] = source.m_PositionValues[sourceIndex];
        break;
    case kQuaternionType:
        if (sourceIndex < source.m_QuaternionCount && destinationIndex < destination.m_QuaternionCount)
            destination.m_QuaternionValues[destinationIndex] = source.m_QuaternionValues[sourceIndex];
        break;
    case kScaleType:
        if (sourceIndex < source.m_ScaleCount && destinationIndex < destination.m_ScaleCount)
            destination.m_ScaleValues[destinationIndex] = source.m_ScaleValues[sourceIndex];
        break;
    case kFloatType:
        if (sourceIndex < source.m_FloatCount && destinationIndex < destination.m_FloatCount)
            destination.m_FloatValues[destinationIndex] = source.m_FloatValues[sourceIndex];
        break;
    case kIntType:
        if (sourceIndex < source.m_IntCount && destinationIndex < destination.m_IntCount)
            destination.m_IntValues[destinationIndex] = source.m_IntValues[sourceIndex];
        break;
    case kBoolType:
    case kTriggerType:
        if (sourceIndex < source.m_BoolCount && destinationIndex < destination.m_BoolCount)
            destination.m_BoolValues[destinationIndex] = source.m_BoolValues[sourceIndex];
        break;
    default:
        break;
    }
}

// Masks and weights share one layout: a header of five counted arrays and one
// data block sliced in kind order.
template <typename Header, typename T>
Header* CreateSliced(const ValueArrayConstant* constant, memory::Allocator& allocator, T fill)
{
    // Bool and trigger counts are left out below: masks and weights carry no array for them.
    const ValueCounts counts = CountValues(constant);
    void* headerMemory = allocator.Allocate(sizeof(Header), 8);
    if (headerMemory == nullptr)
        return nullptr;
    Header* header = new (headerMemory) Header();
    // Widened to 64 bits before adding, so the sum of five 32-bit counts can't wrap.
    const UInt64 total =
        static_cast<UInt64>(counts.positions) + counts.quaternions + counts.scales + counts.floats + counts.ints;
    T* data = total == 0 ? nullptr : static_cast<T*>(allocator.Allocate(sizeof(T) * total, alignof(T)));
    // An empty layout and a failed data allocation both return the bare header; only a failed
    // header allocation gives null.
    if (data == nullptr)
        return header;
    for (UInt64 i = 0; i < total; ++i)
        data[i] = fill;
    T* cursor = data;
    // Hands out consecutive runs of the block. With 3 positions, 2 quaternions, no scales and 4
    // floats, positions start at element 0, quaternions at 3, scales are null and floats start at
    // 5.
    auto slice = [&cursor](UInt32 count, UInt32& countOut, OffsetPtr<T>& pointer)
    {
        countOut = count;
        pointer = count == 0 ? nullptr : cursor;
        cursor += count;
    };
    // DestroySliced finds the block again by testing kinds in this same order, so change both
    // together.
    slice(counts.positions, header->m_PositionCount, header->m_PositionValues);
    slice(counts.quaternions, header->m_QuaternionCount, header->m_QuaternionValues);
    slice(counts.scales, header->m_ScaleCount, header->m_ScaleValues);
    slice(counts.floats, header->m_FloatCount, header->m_FloatValues);
    slice(counts.ints, header->m_IntCount, header->m_IntValues);
    return header;
}

// The first non-empty slice starts the data block.
template <typename Header> void DestroySliced(Header* header, memory::Allocator& allocator)
{
    if (header == nullptr)
        return;
    // The header has no separate pointer to its block. Testing the kinds out of slice order could
    // pick a pointer into the middle of the block, which can't be deallocated.
    void* data = nullptr;
    if (header->m_PositionCount)
        data = header->m_PositionValues.Get();
    else if (header->m_QuaternionCount)
        data = header->m_QuaternionValues.Get();
    else if (header->m_ScaleCount)
        data = header->m_ScaleValues.Get();
    else if (header->m_FloatCount)
        data = header->m_FloatValues.Get();
    else if (header->m_IntCount)
        data = header->m_IntValues.Get();
    if (data != nullptr)
        allocator.Deallocate(data);
    allocator.Deallocate(header);
}

// Visits empty arrays too, where the pointer may be null, so the callback must respect the count.
template <typename F> void ForEachMaskArray(ValueMask* mask, F&& function)
{
    function(mask->m_PositionCount, mask->m_PositionValues.Get());
    function(mask->m_QuaternionCount, mask->m_QuaternionValues.Get());
    function(mask->m_ScaleCount, mask->m_ScaleValues.Get());
    function(mask->m_FloatCount, mask->m_FloatValues.Get());
    function(mask->m_IntCount, mask->m_IntValues.Get());
}
} // namespace

// Builds the header and its arrays in one allocation: the size is added up first, then the same
// pieces are carved in the same order. A new kind needs changes in both halves. Returns null if
// the allocation fails.
ValueArray* ValueArrayCreate(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    const ValueCounts counts = CountValues(constant);
    // Positions, quaternions and scales take 16 bytes each, as float3 carries a fourth lane. For
    // example, 2 positions, 1 quaternion, 1 scale, 3 floats, 2 ints and 1 bool need 64 + 12 + 8 +
    // 1 = 85 bytes after the header.
    UInt64 size = sizeof(ValueArray) +
                  16ull * (static_cast<UInt64>(counts.positions) + counts.quaternions + counts.scales) +
                  4ull * counts.floats;
    if (counts.ints != 0)
        size = ((size + 3) & ~UInt64(3)) + 4ull * counts.ints;
    // Bools come last at one byte each and need no alignment, so they can't push another array off
    // its boundary.
    size += counts.bools;
    void* block = allocator.Allocate(static_cast<size_t>(size), 64);
    if (block == nullptr)
        return nullptr;
    memory::InPlaceAllocator carver(block, size);
    // The header is carved first and so sits at the start of the block, which is what lets
    // ValueArrayDestroy free everything through the values pointer.
    ValueArray* values = new (carver.Allocate(sizeof(ValueArray), 8)) ValueArray();
    // Fresh values form a neutral pose: zero positions, identity quaternions and unit scales, with
    // numbers at zero and bools false.
    CarveArray(carver, counts.positions, 16, values->m_PositionCount, values->m_PositionValues,
               math::float3(0.0f, 0.0f, 0.0f, 0.0f));
    CarveArray(carver, counts.quaternions, 16, values->m_QuaternionCount, values->m_QuaternionValues,
               math::float4(0.0f, 0.0f, 0.0f, 1.0f));
    CarveArray(carver, counts.scales, 16, values->m_ScaleCount, values->m_ScaleValues,
               math::float3(1.0f, 1.0f, 1.0f, 0.0f));
    CarveArray(carver, counts.floats, 4, values->m_FloatCount, values->m_FloatValues, 0.0f);
    CarveArray(carver, counts.ints, 4, values->m_IntCount, values->m_IntValues, SInt32(0));
    CarveArray(carver, counts.bools, 1, values->m_BoolCount, values->m_BoolValues, false);
    return values;
}

// One deallocation releases the header and all arrays, so pointers taken from the arrays die with
// it. Null is accepted.
void ValueArrayDestroy(ValueArray* values, memory::Allocator& allocator)
{
    if (values != nullptr)
        allocator.Deallocate(values);
}

// Matches arrays by slot, not by id, so the two layouts should agree. Where lengths differ, the
// shorter one decides and any extra destination values stay.
void ValueArrayCopy(const ValueArray* source, ValueArray* destination)
{
    CopyPrefix(source->m_PositionCount, source->m_PositionValues.Get(), destination->m_PositionCount,
               destination->m_PositionValues.Get());
    CopyPrefix(source->m_QuaternionCount, source->m_QuaternionValues.Get(), destination->m_QuaternionCount,
               destination->m_QuaternionValues.Get());
    CopyPrefix(source->m_ScaleCount, source->m_ScaleValues.Get(), destination->m_ScaleCount,
               destination->m_ScaleValues.Get());
    CopyPrefix(source->m_FloatCount, source->m_FloatValues.Get(), destination->m_FloatCount,
               destination->m_FloatValues.Get());
    CopyPrefix(source->m_IntCount, source->m_IntValues.Get(), destination->m_IntCount, destination->m_IntValues.Get());
    CopyPrefix(source->m_BoolCount, source->m_BoolValues.Get(), destination->m_BoolCount,
               destination->m_BoolValues.Get());
}

// The destination's counts drive the loops, so source and mask must be at least as long in each
// kind. Bools are not touched, since the mask has no array for them.
void ValueArrayCopyMasked(const ValueArray* source, ValueArray* destination, const ValueMask* mask)
{
    CopyWhere(destination->m_PositionCount, source->m_PositionValues.Get(), destination->m_PositionValues.Get(),
              mask->m_PositionValues.Get());
    CopyWhere(destination->m_QuaternionCount, source->m_QuaternionValues.Get(), destination->m_QuaternionValues.Get(),
              mask->m_QuaternionValues.Get());
    CopyWhere(destination->m_ScaleCount, source->m_ScaleValues.Get(), destination->m_ScaleValues.Get(),
              mask->m_ScaleValues.Get());
    CopyWhere(destination->m_FloatCount, source->m_FloatValues.Get(), destination->m_FloatValues.Get(),
              mask->m_FloatValues.Get());
    CopyWhere(destination->m_IntCount, source->m_IntValues.Get(), destination->m_IntValues.Get(),
              mask->m_IntValues.Get());
}

// Pulls values into the destination layout. indexMap needs one element per destination entry,
// holding a source entry position: {2, -1} fills destination entry 0 from source entry 2 and
// leaves entry 1 alone. Several destination entries may name the same source.
void ValueArrayGather(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                      const ValueArrayConstant* destinationConstant, ValueArray* destination, const SInt32* indexMap)
{
    const ValueConstant* sourceEntries = sourceConstant->m_ValueArray.Get();
    const ValueConstant* destinationEntries = destinationConstant->m_ValueArray.Get();
    for (UInt32 i = 0; i < destinationConstant->m_Count; ++i)
    {
        const SInt32 mapped = indexMap[i];
        // The sign test comes first, because a negative index cast to unsigned would only look
        // like a very large one.
        if (mapped < 0 || static_cast<UInt32>(mapped) >= sourceConstant->m_Count)
            continue;
        const ValueConstant& from = sourceEntries[mapped];
        const ValueConstant& to = destinationEntries[i];
        // Types must be identical, so a bool never feeds a trigger here even though they share
        // storage.
        if (from.m_Type == to.m_Type)
            CopyValue(to.m_Type, *source, from.m_Index, *destination, to.m_Index);
    }
}

// The reverse direction of gather: indexMap has one element per source entry, holding a
// destination entry position. If two source entries map to the same destination, the later one
// wins.
void ValueArrayScatter(const ValueArrayConstant* sourceConstant, const ValueArray* source,
                       const ValueArrayConstant* destinationConstant, ValueArray* destination, const SInt32* indexMap)
{
    const ValueConstant* sourceEntries = sourceConstant->m_ValueArray.Get();
    const ValueConstant* destinationEntries = destinationConstant->m_ValueArray.Get();
    for (UInt32 i = 0; i < sourceConstant->m_Count; ++i)
    {
        const SInt32 mapped = indexMap[i];
        if (mapped < 0 || static_cast<UInt32>(mapped) >= destinationConstant->m_Count)
            continue;
        const ValueConstant& from = sourceEntries[i];
        const ValueConstant& to = destinationEntries[mapped];
        if (from.m_Type == to.m_Type)
            CopyValue(to.m_Type, *source, from.m_Index, *destination, to.m_Index);
    }
}

// Linear search that returns the entry's position, which is the kind of index gather and scatter
// maps hold, not its storage slot. With duplicate ids the first entry wins; a null constant or no
// match gives -1.
SInt32 ValueConstantFind(const ValueArrayConstant* constant, UInt32 id)
{
    if (constant == nullptr)
        return -1;
    const ValueConstant* entries = constant->m_ValueArray.Get();
    for (UInt32 i = 0; i < constant->m_Count; ++i)
        if (entries[i].m_ID == id)
            return static_cast<SInt32>(i);
    return -1;
}

// Describes count values of one type in slots 0 to count - 1. The ids are all 0, so entries can't
// be told apart by ValueConstantFind and have to be addressed by position.
ValueArrayConstant* ValueArrayConstantCreateUniform(UInt32 type, UInt32 count, memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant));
    if (memory == nullptr)
        return nullptr;
    ValueArrayConstant* constant = new (memory) ValueArrayConstant();
    ValueConstant* entries =
        count == 0 ? nullptr : static_cast<ValueConstant*>(allocator.Allocate(sizeof(ValueConstant) * count, 4));
    if (entries == nullptr)
        return constant;
    for (UInt32 i = 0; i < count; ++i)
    {
        entries[i].m_ID = 0;
        entries[i].m_Type = type;
        entries[i].m_Index = i;
    }
    // The count is set only once the entries exist, so a failed entry allocation returns a
    // constant that still has its default state.
    constant->m_Count = count;
    constant->m_ValueArray = entries;
    return constant;
}

// Copies the first count entries into a separately owned constant. The source must not be null.
ValueArrayConstant* ValueArrayConstantClone(const ValueArrayConstant* constant, UInt32 count,
                                            memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(ValueArrayConstant), alignof(ValueArrayConstant));
    if (memory == nullptr)
        return nullptr;
    ValueArrayConstant* clone = new (memory) ValueArrayConstant();
    // Clamped so that memcpy can't read past the source: asking for 10 entries of 4 gives 4. Slot
    // numbers are copied as they stand, not renumbered.
    count = std::min(count, constant->m_Count);
    ValueConstant* entries =
        count == 0 ? nullptr : static_cast<ValueConstant*>(allocator.Allocate(sizeof(ValueConstant) * count, 4));
    if (entries == nullptr)
        return clone;
    std::memcpy(entries, constant->m_ValueArray.Get(), sizeof(ValueConstant) * count);
    clone->m_Count = count;
    clone->m_ValueArray = entries;
    return clone;
}

void ValueArrayConstantDestroy(ValueArrayConstant* constant, memory::Allocator& allocator)
{
    if (constant == nullptr)
        return;
    // The entries go first, because their pointer is stored in the constant and can't be read
    // after it is freed.
    if (!constant->m_ValueArray.IsNull())
        allocator.Deallocate(constant->m_ValueArray.Get());
    allocator.Deallocate(constant);
}

// Starts with each byte 0, which selects nothing in ValueArrayCopyMasked until the mask is filled
// or set.
ValueMask* ValueMaskCreate(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    return CreateSliced<ValueMask, UInt8>(constant, allocator, 0);
}

void ValueMaskDestroy(ValueMask* mask, memory::Allocator& allocator)
{
    DestroySliced(mask, allocator);
}

// Elements are single bytes, so memset can write the value directly. Other functions here test for
// nonzero rather than for 1.
void ValueMaskFill(ValueMask* mask, UInt8 value)
{
    ForEachMaskArray(mask,
                     [value](UInt32 count, UInt8* data)
                     {
                         if (count != 0)
                             std::memset(data, value, count);
                     });
}

void ValueMaskClear(ValueMask* mask)
{
    ValueMaskFill(mask, 0);
}

// The destination count is passed for both sides, so nothing is clamped to the source: its arrays
// must be at least as long as the destination's.
void ValueMaskCopy(ValueMask* destination, const ValueMask* source)
{
    CopyPrefix(destination->m_PositionCount, source->m_PositionValues.Get(), destination->m_PositionCount,
               destination->m_PositionValues.Get());
    CopyPrefix(destination->m_QuaternionCount, source->m_QuaternionValues.Get(), destination->m_QuaternionCount,
               destination->m_QuaternionValues.Get());
    CopyPrefix(destination->m_ScaleCount, source->m_ScaleValues.Get(), destination->m_ScaleCount,
               destination->m_ScaleValues.Get());
    CopyPrefix(destination->m_FloatCount, source->m_FloatValues.Get(), destination->m_FloatCount,
               destination->m_FloatValues.Get());
    CopyPrefix(destination->m_IntCount, source->m_IntValues.Get(), destination->m_IntCount,
               destination->m_IntValues.Get());
}

void ValueMaskAnd(ValueMask* mask, const ValueMask* other)
{
    auto andArray = [](UInt32 count, UInt8* data, const UInt8* otherData)
    {
        // Logical, not bitwise: 2 and 1 combine to 1, where a bitwise AND would give 0. The result
        // is written as 0 or 1, and other must cover the counts of mask.
        for (UInt32 i = 0; i < count; ++i)
            data[i] = (data[i] && otherData[i]) ? 1 : 0;
    };
    andArray(mask->m_PositionCount, mask->m_PositionValues.Get(), other->m_PositionValues.Get());
    andArray(mask->m_QuaternionCount, mask->m_QuaternionValues.Get(), other->m_QuaternionValues.Get());
    andArray(mask->m_ScaleCount, mask->m_ScaleValues.Get(), other->m_ScaleValues.Get());
    andArray(mask->m_FloatCount, mask->m_FloatValues.Get(), other->m_FloatValues.Get());
    andArray(mask->m_IntCount, mask->m_IntValues.Get(), other->m_IntValues.Get());
}

// Any nonzero byte becomes 0, and 0 becomes 1. Inverting twice therefore normalizes rather than
// restores: 5 becomes 0, then 1.
void ValueMaskInvert(ValueMask* mask)
{
    ForEachMaskArray(mask,
                     [](UInt32 count, UInt8* data)
                     {
                         for (UInt32 i = 0; i < count; ++i)
                             data[i] = data[i] ? 0 : 1;
                     });
}

// Same layout as a mask built from the same constant, with a float per value starting at 0, so
// weight i and mask byte i of a kind refer to the same slot.
ValueWeights* ValueWeightsCreate(const ValueArrayConstant* constant, memory::Allocator& allocator)
{
    return CreateSliced<ValueWeights, float>(constant, allocator, 0.0f);
}

void ValueWeightsDestroy(ValueWeights* weights, memory::Allocator& allocator)
{
    DestroySliced(weights, allocator);
}
} // namespace ossira
