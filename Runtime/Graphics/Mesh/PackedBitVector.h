#pragma once

#include <cstring>
#include <memory>

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/serialize/SerializeTraits.h"

// Numbers quantised to a fixed bit width and packed without gaps, least
// significant bit first. Three forms, all stored as "PackedBitVector".

// Floats mapped onto [m_Start, m_Start + m_Range].
struct PackedFloatVector
{
    UInt32 m_NumItems = 0;
    float m_Range = 0.0f;
    float m_Start = 0.0f;
    UInt8 m_BitSize = 0;
    dynamic_array<UInt8> m_Data = dynamic_array<UInt8>(kMemVertexData);

    // Enough bytes for every value, and a width the form allows.
    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Range, "m_Range");
        transfer.Transfer(m_Start, "m_Start");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unsigned integers with as many bits as the largest needs.
struct PackedIntVector
{
    UInt32 m_NumItems = 0;
    UInt8 m_BitSize = 0;
    dynamic_array<UInt8> m_Data = dynamic_array<UInt8>(kMemVertexData);

    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
        transfer.Transfer(m_BitSize, "m_BitSize");
        transfer.Align();
    }
};

// Unit quaternions in 32 bits each.
struct PackedQuatVector
{
    UInt32 m_NumItems = 0;
    dynamic_array<UInt8> m_Data = dynamic_array<UInt8>(kMemVertexData);

    bool IsConsistent() const;

    static const char* GetTypeString() { return "PackedBitVector"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_NumItems, "m_NumItems");
        transfer.Transfer(m_Data, "m_Data");
        transfer.Align();
    }
};

namespace PackedBitVector
{
// Packs chunkCount x itemsPerChunk floats; chunk c starts chunkStride bytes
// after chunk c - 1.
void QuantizeFloats(PackedFloatVector& vector, const float* source, int itemsPerChunk, int chunkStride, int chunkCount,
                    int bitSize, bool adjustBitSize);
// Writes chunks in the same layout from value firstValue on; chunkCount -1
// for all. The caller checked the vector (IsConsistent) and the range.
void DequantizeFloats(const PackedFloatVector& vector, float* destination, int itemsPerChunk, int chunkStride,
                      int firstValue = 0, int chunkCount = -1);
void PackIntegers(PackedIntVector& vector, const UInt32* values, UInt32 count);
void PackIntegers16(PackedIntVector& vector, const UInt16* values, UInt32 count);
void UnpackIntegers(const PackedIntVector& vector, UInt32* destination);
void UnpackIntegers16(const PackedIntVector& vector, UInt16* destination);
void PackRotations(PackedQuatVector& vector, const Quaternionf* values, UInt32 count);
void UnpackRotations(const PackedQuatVector& vector, Quaternionf* destination);
} // namespace PackedBitVector

// Reads values least significant bit first through a 64-bit window: one
// unaligned load per value (the stream is little-endian, as the host is).
class PackedBitReader
{
public:
    PackedBitReader(const dynamic_array<UInt8>& data, UInt64 firstBit)
        : m_Data(data.data()), m_Size(data.size()), m_Bit(firstBit)
    {
    }
    __attribute__((always_inline)) UInt32 Read(int width)
    {
        const size_t byte = static_cast<size_t>(m_Bit >> 3);
        const int shift = static_cast<int>(m_Bit & 7);
        UInt64 window = 0;
        if (byte + 8 <= m_Size)
            std::memcpy(&window, m_Data + byte, 8);
        else if (byte < m_Size)
            std::memcpy(&window, m_Data + byte, m_Size - byte);
        m_Bit += static_cast<UInt64>(width);
        return static_cast<UInt32>((window >> shift) & ((UInt64(1) << width) - 1));
    }

    // Reads count values of one width, handing each to f(code) in order;
    // narrow widths take several values from each load.
    template <class F> void ReadMany(int width, UInt64 count, F f)
    {
        const UInt64 mask = (UInt64(1) << width) - 1;
        const int perLoad = (64 - 7) / width;
        while (count != 0)
        {
            const size_t byte = static_cast<size_t>(m_Bit >> 3);
            if (byte + 8 > m_Size)
            {
                f(Read(width));
                --count;
                continue;
            }
            UInt64 window;
            std::memcpy(&window, m_Data + byte, 8);
            window >>= (m_Bit & 7);
            const int n = count < UInt64(perLoad) ? static_cast<int>(count) : perLoad;
            for (int k = 0; k < n; ++k)
            {
                f(static_cast<UInt32>(window & mask));
                window >>= width;
            }
            m_Bit += static_cast<UInt64>(n) * width;
            count -= static_cast<UInt64>(n);
        }
    }

private:
    const UInt8* m_Data;
    size_t m_Size;
    UInt64 m_Bit;
};

namespace PackedBitVector
{
// The value a code of the float form decodes to.
inline float DequantizedValue(const PackedFloatVector& vector, UInt32 code)
{
    const int bits = vector.m_BitSize;
    const double step = bits == 0 ? double(vector.m_Range) : double(vector.m_Range) / double((UInt64(1) << bits) - 1);
    return static_cast<float>(step * double(code) + double(vector.m_Start));
}

// Hands values first .. first + count - 1 of the float form, decoded, to
// sink(index from 0, value). Narrow widths decode through a table of every
// code, which gives the same values.
template <class Sink> void ForEachDequantized(const PackedFloatVector& vector, UInt32 first, UInt32 count, Sink sink)
{
    const int bits = vector.m_BitSize;
    const double start = vector.m_Start;
    if (bits == 0)
    {
        const float value = static_cast<float>(0.0 * vector.m_Range + start);
        for (UInt32 i = 0; i < count; ++i)
            sink(i, value);
        return;
    }
    const UInt64 codes = UInt64(1) << bits;
    const double step = double(vector.m_Range) / double(codes - 1);
    std::unique_ptr<float[]> table;
    if (bits <= 16 && codes <= count)
    {
        table.reset(new float[codes]);
        for (UInt64 q = 0; q < codes; ++q)
            table[q] = static_cast<float>(step * double(q) + start);
    }
    // Whole bytes and halves are read as they lie, without bit shifting.
    if (bits == 8 || bits == 16)
    {
        const UInt8* bytes = vector.m_Data.data() + size_t(first) * (bits / 8);
        const float* codesTable = table.get();
        for (UInt32 i = 0; i < count; ++i)
        {
            UInt32 code = bytes[0];
            if (bits == 16)
                code |= UInt32(bytes[1]) << 8;
            bytes += bits / 8;
            sink(i, codesTable != nullptr ? codesTable[code] : static_cast<float>(step * double(code) + start));
        }
        return;
    }
    PackedBitReader reader(vector.m_Data, UInt64(first) * bits);
    if (table)
    {
        UInt32 i = 0;
        const float* codesTable = table.get();
        reader.ReadMany(bits, count,
                        [&](UInt32 code)
                        {
                            sink(i, codesTable[code]);
                            ++i;
                        });
        return;
    }
    UInt32 i = 0;
    reader.ReadMany(bits, count,
                    [&](UInt32 code)
                    {
                        sink(i, static_cast<float>(step * double(code) + start));
                        ++i;
                    });
}
} // namespace PackedBitVector
