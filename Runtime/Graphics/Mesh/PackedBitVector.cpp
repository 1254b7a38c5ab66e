/*
 * Packs floats, integers and unit quaternions into a gapless bit stream and restores them. Packing
 * sets the item count, works out a width where the form stores one, sizes the bytes zero-filled
 * and then ORs the codes in through BitWriter. Unpacking walks the same stream without checking
 * its size, so a vector of unknown origin has to pass IsConsistent first, and the destination must
 * have room for the values.
 */
#include "Runtime/Graphics/Mesh/PackedBitVector.h"
#include "Runtime/Graphics/Mesh/VertexData.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace packed_bit_vector
{
// Rounds up to whole bytes: 5 items of 3 bits are 15 bits and take 2 bytes.
UInt64 BytesFor(UInt64 items, UInt64 bits)
{
    return (items * bits + 7) / 8;
}

class BitWriter
{
public:
    explicit BitWriter(UInt8* data) : m_Data(data) {}
    // Bits are ORed in, so the buffer must start zeroed, and value must fit in width because
    // higher bits are not masked off and could land in the next code. With 6 bits of a byte used,
    // writing 22 in 5 bits puts its low two bits in this byte and 22 >> 2 = 5 in the next.
    void Write(UInt32 value, int width)
    {
        int done = 0;
        while (done < width)
        {
            m_Data[m_Byte] |= static_cast<UInt8>((UInt64(value) >> done) << m_Bit);
            const int n = std::min(8 - m_Bit, width - done);
            m_Bit += n;
            done += n;
            if (m_Bit == 8)
            {
                ++m_Byte;
                m_Bit = 0;
            }
        }
    }

private:
    UInt8* m_Data;
    size_t m_Byte = 0;
    int m_Bit = 0;
};

int SignificantBits(UInt32 value)
{
    int bits = 0;
    while (value != 0)
    {
        ++bits;
        value >>= 1;
    }
    return bits;
}

template <class T> void PackIntegersT(PackedIntVector& vector, const T* values, UInt32 count)
{
    // The largest value sets the width for all: 0, 3 and 5 take 3 bits each, 9 bits in 2 bytes. If
    // all are zero, or there are none, the width is 0 and only the count is kept.
    UInt32 largest = 0;
    for (UInt32 i = 0; i < count; ++i)
        largest = std::max<UInt32>(largest, values[i]);
    vector.m_NumItems = count;
    vector.m_BitSize = static_cast<UInt8>(SignificantBits(largest));
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(BytesFor(count, vector.m_BitSize), 0);
    if (vector.m_BitSize == 0)
        return;
    BitWriter writer(vector.m_Data.data());
    for (UInt32 i = 0; i < count; ++i)
        writer.Write(values[i], vector.m_BitSize);
}

template <class T> void UnpackIntegersT(const PackedIntVector& vector, T* destination)
{
    if (vector.m_NumItems == 0)
        return;
    // Width 0 has no stored bytes, and ReadMany divides by the width, so it must not get that far.
    if (vector.m_BitSize == 0)
    {
        std::fill(destination, destination + vector.m_NumItems, T(0));
        return;
    }
    // Whole bytes or halves in stream order are the values as they are.
    if (vector.m_BitSize == 8 * sizeof(T))
    {
        std::memcpy(destination, vector.m_Data.data(), size_t(vector.m_NumItems) * sizeof(T));
        return;
    }
    PackedBitReader reader(vector.m_Data, 0);
    T* out = destination;
    reader.ReadMany(vector.m_BitSize, vector.m_NumItems, [&out](UInt32 code) { *out++ = static_cast<T>(code); });
}
} // namespace packed_bit_vector

bool PackedFloatVector::IsConsistent() const
{
    return m_BitSize <= 24 && m_Data.size() >= packed_bit_vector::BytesFor(m_NumItems, m_BitSize);
}

bool PackedIntVector::IsConsistent() const
{
    return m_BitSize <= 32 && m_Data.size() >= packed_bit_vector::BytesFor(m_NumItems, m_BitSize);
}

bool PackedQuatVector::IsConsistent() const
{
    return m_Data.size() >= UInt64(m_NumItems) * 4;
}

void PackedBitVector::QuantizeFloats(PackedFloatVector& vector, const float* source, int itemsPerChunk, int chunkStride,
                                     int chunkCount, int bitSize, bool adjustBitSize)
{
    using namespace packed_bit_vector;
    const UInt8* base = reinterpret_cast<const UInt8*>(source);
    auto valueAt = [&](int chunk, int item)
    {
        float value;
        std::memcpy(&value, base + size_t(chunk) * chunkStride + size_t(item) * sizeof(float), sizeof(float));
        return value;
    };
    float minimum = INFINITY, maximum = -INFINITY;
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            minimum = std::min(minimum, valueAt(c, i));
            maximum = std::max(maximum, valueAt(c, i));
        }
    vector.m_Range = maximum - minimum;
    int width = bitSize;
    // With adjustBitSize, bitSize is the precision per unit of range: 10 bits and a range of 6
    // give 10 + 3 = 13, a range of 0.1 gives 7. The clamp comes before the conversion because an
    // infinite result would not fit an int.
    if (vector.m_Range > 0.0f && adjustBitSize)
        width = static_cast<int>(ClampToRange(float(width) + std::ceil(std::log2(vector.m_Range)), -1.0f, 64.0f));
    // A tiny range may ask for fewer than no bits: the width stops at 0.
    width = std::clamp(width, 0, 24);
    // Equal values need no codes: with width 0 each one decodes to m_Start.
    if (minimum == maximum)
        width = 0;
    vector.m_Start = minimum;
    vector.m_NumItems = static_cast<UInt32>(itemsPerChunk * chunkCount);
    vector.m_BitSize = static_cast<UInt8>(width);
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(BytesFor(vector.m_NumItems, width), 0);
    if (width == 0)
        return;
    const float scale = vector.m_Range > 0.0f ? 1.0f / vector.m_Range : 0.0f;
    const UInt32 top = (UInt32(1) << width) - 1;
    BitWriter writer(vector.m_Data.data());
    for (int c = 0; c < chunkCount; ++c)
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            const float t = ClampToRange((valueAt(c, i) - vector.m_Start) * scale, 0.0f, 1.0f);
            // Rounds to the nearest code. At 24 bits, top + 0.5 has no exact float and becomes
            // 16777216, one past top; without the limit below, its low 24 bits, all zero, would
            // turn the maximum into the minimum.
            UInt32 q = static_cast<UInt32>(static_cast<float>(top) * t + 0.5f);
            writer.Write(std::min(q, top), width);
        }
}

void PackedBitVector::DequantizeFloats(const PackedFloatVector& vector, float* destination, int itemsPerChunk,
                                       int chunkStride, int firstValue, int chunkCount)
{
    // The count covers the whole vector and takes no account of firstValue, so a negative
    // chunkCount goes with starting at value 0. Values beyond the last full chunk are skipped.
    if (chunkCount < 0)
        chunkCount = itemsPerChunk != 0 ? static_cast<int>(vector.m_NumItems / itemsPerChunk) : 0;
    if (itemsPerChunk <= 0 || chunkCount <= 0)
        return;
    UInt8* base = reinterpret_cast<UInt8*>(destination);
    // Chunks that are one packed array of floats take the values in order.
    if (chunkStride == itemsPerChunk * int(sizeof(float)))
    {
        ForEachDequantized(vector, UInt32(firstValue), UInt32(itemsPerChunk) * UInt32(chunkCount),
                           [destination](UInt32 i, float value) { destination[i] = value; });
        return;
    }
    // The sink is called in order: walk the chunks with a cursor.
    const UInt32 items = UInt32(itemsPerChunk);
    UInt8* chunk = base;
    UInt32 item = 0;
    ForEachDequantized(vector, UInt32(firstValue), items * UInt32(chunkCount),
                       [&](UInt32, float value)
                       {
                           // Bytes between chunks are left alone: with 3 items and a stride of 32,
                           // value 3 lands at byte 32 and bytes 12 to 31 keep their content.
                           std::memcpy(chunk + size_t(item) * sizeof(float), &value, sizeof(float));
                           if (++item == items)
                           {
                               item = 0;
                               chunk += chunkStride;
                           }
                       });
}

void PackedBitVector::PackIntegers(PackedIntVector& vector, const UInt32* values, UInt32 count)
{
    packed_bit_vector::PackIntegersT(vector, values, count);
}

void PackedBitVector::PackIntegers16(PackedIntVector& vector, const UInt16* values, UInt32 count)
{
    packed_bit_vector::PackIntegersT(vector, values, count);
}

void PackedBitVector::UnpackIntegers(const PackedIntVector& vector, UInt32* destination)
{
    packed_bit_vector::UnpackIntegersT(vector, destination);
}

void PackedBitVector::UnpackIntegers16(const PackedIntVector& vector, UInt16* destination)
{
    packed_bit_vector::UnpackIntegersT(vector, destination);
}

// Each quaternion takes 3 + 9 + 10 + 10 = 32 bits: index and sign of the largest component, then
// the other three in order. The largest is left out because unit length gives it back, so the
// input must be normalised.
void PackedBitVector::PackRotations(PackedQuatVector& vector, const Quaternionf* values, UInt32 count)
{
    using namespace packed_bit_vector;
    vector.m_NumItems = count;
    vector.m_Data.clear();
    vector.m_Data.resize_initialized(size_t(count) * 4, 0);
    BitWriter writer(vector.m_Data.data());
    for (UInt32 k = 0; k < count; ++k)
    {
        const float q[4] = {values[k].x, values[k].y, values[k].z, values[k].w};
        int largest = 0;
        for (int j = 1; j < 4; ++j)
            if (std::fabs(q[j]) > std::fabs(q[largest]))
                largest = j;
        writer.Write(UInt32(largest) + (q[largest] < 0.0f ? 4 : 0), 3);
        for (int j = 0; j < 4; ++j)
        {
            if (j == largest)
                continue;
            // The component after the largest, wrapping round, gets 9 bits: if w is largest, that
            // is x. UnpackRotations has to use the same rule to stay in step.
            const int width = j == (largest + 1) % 4 ? 9 : 10;
            const float top = static_cast<float>((1u << width) - 1);
            // Maps -1..1 to 0..top and cuts off the fraction, so 0 becomes 511 in 10 bits and
            // comes back as about -0.001.
            writer.Write(static_cast<UInt32>(top * ClampToRange((q[j] + 1.0f) * 0.5f, 0.0f, 1.0f)), width);
        }
    }
}

void PackedBitVector::UnpackRotations(const PackedQuatVector& vector, Quaternionf* destination)
{
    using namespace packed_bit_vector;
    PackedBitReader reader(vector.m_Data, 0);
    for (UInt32 k = 0; k < vector.m_NumItems; ++k)
    {
        const UInt32 code = reader.Read(3);
        const int largest = code & 3;
        float q[4];
        float sum = 0.0f;
        for (int j = 0; j < 4; ++j)
        {
            if (j == largest)
                continue;
            const int width = j == (largest + 1) % 4 ? 9 : 10;
            const UInt32 bits = reader.Read(width);
            q[j] = static_cast<float>(bits / ((double((1u << width) - 1)) * 0.5) - 1.0);
            sum += q[j] * q[j];
        }
        // Damaged bits can push the sum past 1: the left-out part is then 0.
        q[largest] = std::sqrt(std::max(0.0f, 1.0f - sum));
        // The root gives only a magnitude; the sign comes from bit 2 of the leading code.
        if ((code & 4) != 0)
            q[largest] = -q[largest];
        destination[k] = Quaternionf(q[0], q[1], q[2], q[3]);
    }
}
