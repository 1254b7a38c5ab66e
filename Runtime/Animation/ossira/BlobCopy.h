#pragma once

#include <cstring>

#include "Runtime/Animation/ossira/BlobTransfer.h"

namespace ossira
{
template <class T> constexpr bool IsBlobValue()
{
    return SerializeTraits<T>::kIsBasicType || std::is_same_v<T, math::float4> || std::is_same_v<T, math::float3> ||
           std::is_same_v<T, math::xform>;
}

template <class T> struct IsBlobField : std::false_type
{
};
template <class T> struct IsBlobField<OffsetPtr<T>> : std::true_type
{
};
template <class T> struct IsBlobField<BlobArrayView<T>> : std::true_type
{
};
template <class T> struct IsBlobField<FixedArrayView<T>> : std::true_type
{
};

// The size of one record level in a blob: each field at its alignment, the
// targets of pointers not included (they get blocks of their own).
class BlobSizeCounter : public TransferBase
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;

    template <class T> static UInt64 Count(T& record)
    {
        if constexpr (IsBlobValue<T>() || IsBlobField<T>::value)
            return sizeof(T);
        else
        {
            BlobSizeCounter counter;
            record.Transfer(counter);
            return counter.Add(0, alignof(T));
        }
    }

    template <class T> void Transfer(T& data, const char*, UInt32 = 0)
    {
        if constexpr (SerializeTraits<T>::kIsBasicType)
            Add(sizeof(T), alignof(T));
        else if constexpr (std::is_same_v<T, math::xform>)
            Add(48, 16);
        else if constexpr (IsBlobValue<T>())
            Add(16, 16);
        else if constexpr (IsBlobField<T>::value)
            SerializeTraits<T>::Transfer(data, *this);
        else
            Add(Count(data), alignof(T));
    }
    template <class T> void TransferOffsetPtr(OffsetPtr<T>&) { Add(8, 8); }
    template <class T> void TransferBlobArray(BlobArrayView<T>&)
    {
        Add(4, 4);
        Add(8, 8);
    }
    template <class T> void TransferFixedArray(FixedArrayView<T>& data)
    {
        for (T& element : data)
            Transfer(element, "data");
    }
    void Align() {}

private:
    UInt64 Add(UInt64 width, UInt64 alignment)
    {
        m_Size = (m_Size + alignment - 1) & ~(alignment - 1);
        m_Size += width;
        return m_Size;
    }
    UInt64 m_Size = 0;
};

// Lays a record and everything its pointers reach out in one buffer: the
// root at 0, each target appended at its alignment in visiting order, every
// pointer the distance to its target inside the buffer. The source is not
// changed; null pointers stay null.
class BlobCopyTransfer : public OffsetBlobWriter
{
public:
    static constexpr bool kIsReading = false;
    static constexpr bool kIsWriting = false;

    explicit BlobCopyTransfer(dynamic_array<UInt8>& output) : OffsetBlobWriter(output, 0, kTargetPlatformRunningPlayer)
    {
    }

    template <class T> void TransferRoot(T& data) { TransferTarget(data); }

    template <class T> void Transfer(T& data, const char*, UInt32 = 0)
    {
        if constexpr (IsBlobValue<T>())
            WriteField(&data, sizeof(T));
        else if constexpr (IsBlobField<T>::value)
            SerializeTraits<T>::Transfer(data, *this);
        else if (IsNewRegionPending())
            TransferTarget(data);
        else
            data.Transfer(*this);
    }

    template <class T> void TransferOffsetPtr(OffsetPtr<T>& pointer)
    {
        SeekToField(&pointer);
        WritePointer(!pointer.IsNull(), alignof(T));
        if (!pointer.IsNull())
            TransferTarget(*pointer.Get());
    }

    template <class T> void TransferBlobArray(BlobArrayView<T>& view)
    {
        OffsetPtr<T>& pointer = view.GetPointer();
        // A count without elements is stored as an empty array, so a reader
        // of the image never walks a null pointer.
        const UInt32 count = pointer.IsNull() ? 0 : view.GetCount();
        SeekToField(&view.GetCount());
        WriteData(&count, sizeof(UInt32));
        SeekToField(&pointer);
        WritePointer(count != 0, alignof(T));
        if (count == 0)
            return;
        T* elements = pointer.Get();
        PushRegion(BlockSize(elements[0]) * count, elements, alignof(T));
        // Elements live in the array's block; their own targets follow it.
        for (UInt32 i = 0; i < count; ++i)
            WriteInPlace(elements[i]);
        PopRegion();
    }

    template <class T> void TransferFixedArray(FixedArrayView<T>& view)
    {
        for (T& element : view)
            WriteInPlace(element);
    }

    void Align() {}

private:
    template <class T> void TransferTarget(T& target)
    {
        PushRegion(BlockSize(target), &target, alignof(T));
        WriteInPlace(target);
        PopRegion();
    }
    // Fields are written at their in-memory offsets, so a block is never
    // smaller than the record even when some members are not transferred.
    template <class T> static UInt64 BlockSize(T& record)
    {
        const UInt64 counted = BlobSizeCounter::Count(record);
        return counted > sizeof(T) ? counted : sizeof(T);
    }
    template <class T> void WriteInPlace(T& value)
    {
        if constexpr (IsBlobValue<T>())
            WriteField(&value, sizeof(T));
        else if constexpr (IsBlobField<T>::value)
            SerializeTraits<T>::Transfer(value, *this);
        else
            value.Transfer(*this);
    }
    // Fields land at their own offset inside the record the region copies,
    // so the buffer has the records' in-memory layout.
    void SeekToField(const void* field)
    {
        const Region& region = GetInnermostRegion();
        SeekCursor(static_cast<UInt64>(static_cast<const UInt8*>(field) - static_cast<const UInt8*>(region.source)));
    }
    void WriteField(const void* field, UInt64 size)
    {
        SeekToField(field);
        WriteData(field, size);
    }
};

// Copies a record and all it reaches into one block of destination (16-byte
// aligned) and reports the block's size, also when destination refuses it
// (then the result is null).
template <class T> T* CopyBlob(T& root, memory::Allocator& destination, UInt32& size)
{
    dynamic_array<UInt8> buffer(kMemTempAlloc);
    BlobCopyTransfer transfer(buffer);
    transfer.TransferRoot(root);
    // Reported before allocating, so a caller whose allocator refuses knows
    // how much to grow it by.
    size = static_cast<UInt32>(buffer.size());
    void* memory = destination.Allocate(buffer.size(), 16);
    if (memory == nullptr)
        return nullptr;
    std::memcpy(memory, buffer.data(), buffer.size());
    return static_cast<T*>(memory);
}

// Forwards to another allocator until a byte budget is spent, then refuses.
// Readers make their records through one, so that stored counts nested in
// each other (each element of one array holding another array, elements that
// take no stream bytes of their own) cannot make more records than the
// stream could describe: once refused, arrays stay empty and the read ends
// quickly.
class BudgetAllocator : public memory::Allocator
{
public:
    BudgetAllocator(memory::Allocator& target, UInt64 budget) : m_Target(target), m_Left(budget) {}
    void* Allocate(size_t size, size_t alignment) override
    {
        const UInt64 cost = static_cast<UInt64>(size) + alignment;
        if (cost > m_Left)
            return nullptr;
        m_Left -= cost;
        return m_Target.Allocate(size, alignment);
    }
    void Deallocate(void* pointer) override { m_Target.Deallocate(pointer); }

private:
    memory::Allocator& m_Target;
    UInt64 m_Left;
};

// The record memory a read may make per stored byte: far above what any
// record's in-memory form takes per byte of its stored form.
const UInt64 kBlobReadBudgetPerStoredByte = 64;
const UInt64 kBlobReadBudgetFloor = 1 << 20;

// Transfers an owner's blob: the size field, then the root record from the
// owner's arena. Readers reserve the stored size as one block before they
// allocate a missing root; the writer completes a missing root as well.
template <class TransferFunction, class T>
void TransferBlobRoot(TransferFunction& transfer, memory::ChainedAllocator& arena, T*& root, const char* rootName,
                      UInt32& size, const char* sizeName)
{
    if constexpr (std::is_same_v<TransferFunction, PPtrRemapTransfer>)
        return;
    else
    {
        void* const previous = transfer.GetUserData();
        transfer.SetUserData(static_cast<memory::Allocator*>(&arena));
        transfer.Transfer(size, sizeName);
        if constexpr (std::is_same_v<TransferFunction, TypeTreeBuildTransfer>)
        {
            T temporary{};
            transfer.Transfer(temporary, rootName);
        }
        else
        {
            if (root == nullptr)
            {
                // The size is only a hint; one far beyond what the stream
                // could describe is not reserved.
                bool plausible = true;
                if constexpr (TransferFunction::kIsReading)
                    plausible = size / 16 <= transfer.GetReader().GetRemainingBytes();
                if (plausible)
                    arena.Reserve(size);
                root = BlobNew<T>(arena);
            }
            if constexpr (TransferFunction::kIsReading)
            {
                BudgetAllocator budget(arena, kBlobReadBudgetFloor + kBlobReadBudgetPerStoredByte *
                                                                         transfer.GetReader().GetRemainingBytes());
                transfer.SetUserData(static_cast<memory::Allocator*>(&budget));
                if (root != nullptr)
                    transfer.Transfer(*root, rootName);
            }
            else if (root != nullptr)
                transfer.Transfer(*root, rootName);
        }
        transfer.SetUserData(previous);
    }
}

// The writer of a blob image: one relocatable block holding a record and
// everything it reaches.
using BlobImageWriter = BlobCopyTransfer;
} // namespace ossira
