#pragma once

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
