/*
 * Packs a mesh into bit vectors of chosen widths and rebuilds it from them. BuildFromMesh reads
 * vertex channels as floats, quantizes them and leaves out what can be derived again, such as the
 * z of a normal or the fourth bone weight. ExpandIntoMesh first calls IsConsistent, which compares
 * counts, and IsSafeToExpand, which bounds them, because its own loops index without checks; it
 * then settles a vertex layout and decodes into it. The rules for where one vertex's weights end
 * are written out in BuildFromMesh, MeasureSkin and ExpandIntoMesh, and must stay the same in all
 * three.
 */
#include "Runtime/Graphics/Mesh/CompressedMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/core/log/LogMessage.h"

namespace compressed_mesh
{
constexpr UInt64 kMaxVertices = 1u << 18;
constexpr UInt64 kMaxIndices = 1u << 24;
const MeshCompressionBits kLevels[4] = {{20, 8, 16, 8}, {20, 8, 16, 8}, {16, 8, 10, 6}, {10, 6, 8, 4}};

// The skin walk of the expansion without writing: how many vertices and bone
// indices the stored weights use.
bool MeasureSkin(const dynamic_array<UInt32>& weights, UInt32& vertices, UInt32& bones)
{
    vertices = 0;
    bones = 0;
    int slot = 0;
    UInt32 sum = 0;
    // Weights are in 31sts, and a vertex ends once they reach 31 or at its third weight. Stored
    // weights 20 and 11 thus close one vertex that uses 2 bone indices.
    for (UInt32 q : weights)
    {
        ++bones;
        sum += q;
        if (sum >= 31)
        {
            ++vertices;
            slot = 0;
            sum = 0;
        }
        else if (slot == 2)
        {
            // The fourth weight is not stored, being what is left of 31, but its bone index is.
            // Weights 10, 10 and 5 therefore use 4 indices.
            ++bones;
            ++vertices;
            slot = 0;
            sum = 0;
        }
        else
            ++slot;
    }
    // A run left open still writes into one more vertex.
    if (slot != 0 || sum != 0)
        ++vertices;
    return true;
}
} // namespace compressed_mesh

// Levels outside the table take the nearest entry: -1 reads entry 0 and 7 reads entry 3. Entries 0
// and 1 hold the same widths.
MeshCompressionBits GetMeshCompressionBits(int level)
{
    return compressed_mesh::kLevels[std::clamp(level, 0, 3)];
}

// Call this on a fresh object: apart from m_UVInfo, a vector whose channel or skin is absent from
// the mesh is left untouched, not emptied.
void CompressedMesh::BuildFromMesh(const Mesh& mesh, const MeshCompressionBits& bits)
{
    const VertexData& vertexData = mesh.GetVertexData();
    // A vertex count without a data block is treated as no vertices, so no channel is read through
    // a null pointer.
    const UInt32 n = vertexData.GetDataPtr() != nullptr ? vertexData.GetVertexCount() : 0;
    dynamic_array<float> values(kMemTempAlloc);

    if (n != 0 && vertexData.HasChannel(kShaderChannelVertex))
    {
        values.resize_uninitialized(size_t(n) * 3);
        ReadChannelInto(vertexData, kShaderChannelVertex, VertexChannelFormat{kVertexFormatFloat, 3}, values.data());
        PackedBitVector::QuantizeFloats(m_Vertices, values.data(), 3, 12, n, bits.positions, false);
    }

    const SharedMeshData& shared = mesh.GetSharedData();
    PackedBitVector::PackIntegers16(m_Triangles, shared.GetIndices(), shared.GetIndexCount());

    m_UVInfo = 0;
    size_t uvValues = 0;
    for (int k = 0; k < 4; ++k)
    {
        const int channel = kShaderChannelTexCoord0 + k;
        const int d = vertexData.HasChannel(channel) ? vertexData.GetChannel(channel).dimension : 0;
        if (d == 0)
            continue;
        // Each set takes 4 bits: the low two hold the dimension less one, and the next marks the
        // set as present, so that a one-component set differs from none. A 2D set 0 with a 3D set
        // 1 gives 5 and 6, that is 0x65.
        m_UVInfo |= UInt32((d - 1) | 4) << (4 * k);
        uvValues += size_t(n) * d;
    }
    if (uvValues != 0)
    {
        values.resize_uninitialized(uvValues);
        size_t offset = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int channel = kShaderChannelTexCoord0 + k;
            if (!vertexData.HasChannel(channel))
                continue;
            const UInt8 d = vertexData.GetChannel(channel).dimension;
            ReadChannelInto(vertexData, channel, VertexChannelFormat{kVertexFormatFloat, d}, values.data() + offset);
            offset += size_t(n) * d;
        }
        // The sets lie end to end, whole set after whole set, and are quantized as one chunk. The
        // expansion finds each by adding up the sizes of the sets before it, so the order must
        // stay ascending.
        PackedBitVector::QuantizeFloats(m_UV, values.data(), static_cast<int>(uvValues), 0, 1, bits.uvs, true);
    }

    dynamic_array<UInt32> signs(kMemTempAlloc);
    dynamic_array<float> pairs(kMemTempAlloc);
    if (n != 0 && vertexData.HasChannel(kShaderChannelNormal))
    {
        values.resize_uninitialized(size_t(n) * 3);
        ReadChannelInto(vertexData, kShaderChannelNormal, VertexChannelFormat{kVertexFormatFloat, 3}, values.data());
        pairs.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(n);
        // Only x, y and the sign of z are kept, as a unit vector's z follows from the other two.
        // The normal (0.6, 0, -0.8) stores 0.6, 0 and sign 0; the expansion takes the root of 1 -
        // 0.36 and negates it.
        for (UInt32 v = 0; v < n; ++v)
        {
            pairs[v * 2] = values[v * 3];
            pairs[v * 2 + 1] = values[v * 3 + 1];
            signs[v] = values[v * 3 + 2] > 0.0f ? 1 : 0;
        }
        PackedBitVector::QuantizeFloats(m_Normals, pairs.data(), 2, 8, n, bits.normals, false);
        PackedBitVector::PackIntegers(m_NormalSigns, signs.data(), n);
    }
    if (n != 0 && vertexData.HasChannel(kShaderChannelTangent))
    {
        values.resize_uninitialized(size_t(n) * 4);
        ReadChannelInto(vertexData, kShaderChannelTangent, VertexChannelFormat{kVertexFormatFloat, 4}, values.data());
        pairs.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(size_t(n) * 2);
        // Two signs per tangent, z first and then w. Only the sign of w survives, so it comes back
        // as 1 or -1.
        for (UInt32 v = 0; v < n; ++v)
        {
            pairs[v * 2] = values[v * 4];
            pairs[v * 2 + 1] = values[v * 4 + 1];
            signs[v * 2] = values[v * 4 + 2] > 0.0f ? 1 : 0;
            signs[v * 2 + 1] = values[v * 4 + 3] > 0.0f ? 1 : 0;
        }
        PackedBitVector::QuantizeFloats(m_Tangents, pairs.data(), 2, 8, n, bits.normals, false);
        PackedBitVector::PackIntegers(m_TangentSigns, signs.data(), n * 2);
    }
    if (n != 0 && vertexData.HasChannel(kShaderChannelColor))
    {
        values.resize_uninitialized(size_t(n) * 4);
        ReadChannelInto(vertexData, kShaderChannelColor, VertexChannelFormat{kVertexFormatFloat, 4}, values.data());
        PackedBitVector::QuantizeFloats(m_FloatColors, values.data(), 4, 16, n, bits.colors, false);
    }

    const dynamic_array<BoneInfluence>& skin = shared.m_Skin;
    if (!skin.empty())
    {
        dynamic_array<UInt32> weights(kMemTempAlloc), bones(kMemTempAlloc);
        for (const BoneInfluence& influence : skin)
        {
            // Finds the highest slot with a nonzero weight, searching from the top, so a zero
            // weight between two used slots is still stored and keeps its place. It stays 0 when
            // all weights are zero.
            int last = 0;
            for (int j = 3; j >= 1; --j)
                if (influence.weight[j] != 0.0f)
                {
                    last = j;
                    break;
                }
            UInt32 sum = 0;
            // Stops as soon as the sum reaches 31, because the reader ends the vertex there and
            // would take a further weight for the next vertex.
            for (int j = 0; j <= 2 && j <= last && sum <= 30; ++j)
            {
                // Weights outside [0, 1] (damaged data) stay inside the code range.
                const UInt32 q = static_cast<UInt32>(ClampToRange(influence.weight[j], 0.0f, 1.0f) * 31.0f);
                weights.push_back(q);
                bones.push_back(static_cast<UInt32>(influence.boneIndex[j]));
                sum += q;
            }
            // With four bones the last weight is implied: four weights of 0.25 store 7, 7, 7 and a
            // fourth bone index. With fewer, truncation must be made up or the reader would run on
            // into the next vertex: 0.5 and 0.5 give 15 and 15, and the last becomes 16. An
            // influence with no weight at all gets 31 on its first bone.
            if (last == 3)
            {
                if (sum <= 30)
                    bones.push_back(static_cast<UInt32>(influence.boneIndex[3]));
            }
            else if (sum <= 30)
                weights.back() += 31 - sum;
        }
        PackedBitVector::PackIntegers(m_Weights, weights.data(), static_cast<UInt32>(weights.size()));
        PackedBitVector::PackIntegers(m_BoneIndices, bones.data(), static_cast<UInt32>(bones.size()));
    }
}

// The position count sets the number of vertices, and each optional channel must be either empty
// or complete for that number, signs included. Texture coordinates and skin are left to
// IsSafeToExpand.
bool CompressedMesh::IsConsistent() const
{
    const UInt32 v = m_Vertices.m_NumItems;
    if (v % 3 != 0)
        return false;
    const UInt64 n = v / 3;
    if (m_Normals.m_NumItems != 0 && (m_Normals.m_NumItems != 2 * n || m_NormalSigns.m_NumItems != n))
        return false;
    if (m_Tangents.m_NumItems != 0 && (m_Tangents.m_NumItems != 2 * n || m_TangentSigns.m_NumItems != 2 * n))
        return false;
    return m_FloatColors.m_NumItems == 4 * n || m_FloatColors.m_NumItems == 0;
}

// Checks sizes against each other before the expansion allocates or indexes by them. The bit-level
// checks come first because the weights are unpacked further down.
bool CompressedMesh::IsSafeToExpand() const
{
    if (!m_Vertices.IsConsistent() || !m_UV.IsConsistent() || !m_Normals.IsConsistent() ||
        !m_NormalSigns.IsConsistent() || !m_Tangents.IsConsistent() || !m_TangentSigns.IsConsistent() ||
        !m_FloatColors.IsConsistent() || !m_Weights.IsConsistent() || !m_BoneIndices.IsConsistent() ||
        !m_Triangles.IsConsistent())
        return false;
    const UInt64 n = m_Vertices.m_NumItems / 3;
    // Zero-bit vectors hold any count in no bytes: counts are bounded before
    // anything is sized by them.
    if (n > compressed_mesh::kMaxVertices || m_Triangles.m_NumItems > compressed_mesh::kMaxIndices ||
        m_Weights.m_NumItems > 4 * n || m_BoneIndices.m_NumItems > 4 * n)
        return false;
    UInt64 uvNeeded = 0;
    if (m_UVInfo != 0)
    {
        // For the info word 0x65 and 100 vertices this asks for 200 + 300 values. Without an info
        // word, four values per vertex mean two sets and any other nonzero count means one.
        for (int k = 0; k < 4; ++k)
            if (((m_UVInfo >> (4 * k)) & 4) != 0)
                uvNeeded += n * (((m_UVInfo >> (4 * k)) & 3) + 1);
    }
    else if (m_UV.m_NumItems != 0)
        uvNeeded = m_UV.m_NumItems == 4 * n ? 4 * n : 2 * n;
    if (uvNeeded > m_UV.m_NumItems)
        return false;
    // Weights and bone indices must describe at most n vertices.
    if (m_Weights.m_NumItems != 0)
    {
        // The weights must be decoded to know where vertices end, as their count alone does not
        // tell. Passing this bounds both the vertex and the bone cursor of the skin loop in
        // ExpandIntoMesh.
        dynamic_array<UInt32> weights(kMemTempAlloc);
        weights.resize_uninitialized(m_Weights.m_NumItems);
        PackedBitVector::UnpackIntegers(m_Weights, weights.data());
        UInt32 vertices, bones;
        compressed_mesh::MeasureSkin(weights, vertices, bones);
        if (vertices > n || bones > m_BoneIndices.m_NumItems)
            return false;
    }
    return true;
}

// All checks come before the first write, so a false return leaves the mesh as it was. On success
// the indices, vertex data and skin are all replaced, and a skin the compressed data lacks is
// cleared.
bool CompressedMesh::ExpandIntoMesh(Mesh& mesh) const
{
    if (!IsConsistent() || !IsSafeToExpand())
    {
        ErrorString("Corrupt compressed mesh");
        return false;
    }
    const UInt32 n = m_Vertices.m_NumItems / 3;
    // Must come before the reference below is taken and before any write, or the changes would
    // reach other meshes that share the data.
    mesh.MakeSharedDataUnique();
    SharedMeshData& shared = *mesh.m_SharedData;

    // The buffer is sized in bytes, two for each 16-bit index: 36 indices need 72.
    shared.m_IndexBuffer.resize_uninitialized(size_t(m_Triangles.m_NumItems) * 2);
    PackedBitVector::UnpackIntegers16(m_Triangles, shared.GetIndices());

    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    ShaderChannelMask channels = 0;
    if (m_Vertices.m_NumItems != 0)
        channels |= 1u << kShaderChannelVertex;
    if (m_Normals.m_NumItems != 0)
        channels |= 1u << kShaderChannelNormal;
    if (m_UVInfo != 0)
    {
        for (int k = 0; k < 4; ++k)
        {
            const UInt32 info = (m_UVInfo >> (4 * k)) & 0xF;
            if ((info & 4) == 0)
                continue;
            channels |= 1u << (kShaderChannelTexCoord0 + k);
            formats[kShaderChannelTexCoord0 + k].dimension = static_cast<UInt8>((info & 3) + 1);
        }
    }
    else if (m_UV.m_NumItems != 0)
    {
        // Without an info word the sets keep their default dimension. IsSafeToExpand counted two
        // values per vertex for each set, so the default has to agree with that.
        channels |= 1u << kShaderChannelTexCoord0;
        if (m_UV.m_NumItems == 4 * n)
            channels |= 1u << kShaderChannelTexCoord1;
    }
    if (m_Tangents.m_NumItems != 0)
        channels |= 1u << kShaderChannelTangent;
    if (m_FloatColors.m_NumItems != 0)
    {
        channels |= 1u << kShaderChannelColor;
        // Byte colours can only hold 0 to 1. A range reaching outside, such as start 0 and range
        // 2, gets a float channel so that nothing is clamped.
        if (m_FloatColors.m_Start < 0.0f || m_FloatColors.m_Start + m_FloatColors.m_Range > 1.0f)
            formats[kShaderChannelColor] = VertexChannelFormat{kVertexFormatFloat, 4};
    }

    UInt32 masks[kMaxVertexStreams];
    // Skinned meshes and those with blend shapes take the deformable stream split. Others keep
    // what streams 1 to 3 already list, and stream 0 takes every remaining channel, so none is
    // without a stream.
    if (m_Weights.m_NumItems != 0 || !mesh.m_Shapes.channels.empty())
        std::copy(kVertexStreamsDeformable.channelMasks, kVertexStreamsDeformable.channelMasks + kMaxVertexStreams,
                  masks);
    else
    {
        shared.m_VertexData.GetStreamMasks(masks);
        masks[0] = kAllShaderChannelsMask & ~(masks[1] | masks[2] | masks[3]);
    }
    VertexData& vertexData = shared.m_VertexData;
    // Every listed channel is written in full below: a block of exactly this
    // layout is reused, any other is made anew.
    bool sameLayout = vertexData.GetDataPtr() != nullptr && vertexData.GetVertexCount() == n &&
                      vertexData.GetChannelMask() == channels;
    UInt32 currentMasks[kMaxVertexStreams];
    vertexData.GetStreamMasks(currentMasks);
    for (int c = 0; c < kShaderChannelCount && sameLayout; ++c)
        if ((channels & (1u << c)) != 0)
            sameLayout = vertexData.GetChannel(c).format == formats[c].format &&
                         vertexData.GetChannel(c).dimension == formats[c].dimension;
    // The wanted masks may name channels this mesh lacks, so they are cut to the present ones
    // before comparing; otherwise a matching block would be rebuilt.
    for (int s = 0; s < kMaxVertexStreams && sameLayout; ++s)
        sameLayout = currentMasks[s] == (masks[s] & channels);
    if (!sameLayout)
    {
        vertexData.Clear();
        vertexData.Resize(n, channels, kAllShaderChannelsMask, masks, formats);
    }
    // The flag described the old colours. The new ones are written in packed order, and
    // ColorsToDeviceOrder is called only after the last byte is in place.
    mesh.m_Flags &= ~Mesh::kColorsInDeviceOrder;

    if (n != 0)
    {
        StrideIterator positions = vertexData.GetChannelPointer(kShaderChannelVertex);
        PackedBitVector::DequantizeFloats(m_Vertices, reinterpret_cast<float*>(positions.pointer), 3, positions.stride);
        int offset = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int channel = kShaderChannelTexCoord0 + k;
            if (!vertexData.HasChannel(channel))
                continue;
            const int d = vertexData.GetChannel(channel).dimension;
            StrideIterator uv = vertexData.GetChannelPointer(channel);
            PackedBitVector::DequantizeFloats(m_UV, reinterpret_cast<float*>(uv.pointer), d, uv.stride, offset, n);
            // Counted in floats, not bytes. With at most 262144 vertices, four sets of four
            // components come to 4194304, which fits an int.
            offset += n * d;
        }
    }
    dynamic_array<UInt32> signs(kMemTempAlloc);
    // Rebuilds a unit vector from x, y and the sign of z, for normals and tangents alike.
    auto decode = [](float x, float y, bool positive, float* out)
    {
        const float zz = 1.0f - x * x - y * y;
        float z;
        if (zz >= 0.0f)
            z = std::sqrt(zz);
        else
        {
            // Quantizing can push x and y slightly past unit length: 0.8 and 0.61 give a squared
            // sum of 1.0121, whose remainder has no real root. They are scaled back to length 1
            // and z becomes 0.
            const float length = std::sqrt(x * x + y * y);
            x /= length;
            y /= length;
            z = 0.0f;
        }
        out[0] = x;
        out[1] = y;
        out[2] = positive ? z : -z;
    };
    dynamic_array<float> pairs(kMemTempAlloc);
    if (m_Normals.m_NumItems != 0 && n >= 1)
    {
        pairs.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(n);
        PackedBitVector::DequantizeFloats(m_Normals, pairs.data(), 2, 8);
        PackedBitVector::UnpackIntegers(m_NormalSigns, signs.data());
        StrideIterator normals = vertexData.GetChannelPointer(kShaderChannelNormal);
        for (UInt32 v = 0; v < n; ++v)
        {
            float out[3];
            decode(pairs[v * 2], pairs[v * 2 + 1], signs[v] != 0, out);
            // Steps by the channel's stride, since other channels may lie between one normal and
            // the next.
            std::memcpy(normals.pointer + UInt64(v) * normals.stride, out, sizeof(out));
        }
    }
    if (m_Tangents.m_NumItems != 0 && n >= 1)
    {
        pairs.resize_uninitialized(size_t(n) * 2);
        signs.resize_uninitialized(size_t(n) * 2);
        PackedBitVector::DequantizeFloats(m_Tangents, pairs.data(), 2, 8);
        PackedBitVector::UnpackIntegers(m_TangentSigns, signs.data());
        StrideIterator tangents = vertexData.GetChannelPointer(kShaderChannelTangent);
        for (UInt32 v = 0; v < n; ++v)
        {
            float out[4];
            decode(pairs[v * 2], pairs[v * 2 + 1], signs[v * 2] != 0, out);
            out[3] = signs[v * 2 + 1] != 0 ? 1.0f : -1.0f;
            std::memcpy(tangents.pointer + UInt64(v) * tangents.stride, out, sizeof(out));
        }
    }
    if (m_FloatColors.m_NumItems != 0 && n >= 1)
    {
        StrideIterator colors = vertexData.GetChannelPointer(kShaderChannelColor);
        if (vertexData.GetChannel(kShaderChannelColor).format == kVertexFormatColor)
        {
            // Colour widths are narrow: one byte per code, looked up.
            const int bits = m_FloatColors.m_BitSize;
            // Holds every code of up to 8 bits, so each distinct code is dequantized, clamped and
            // rounded once instead of once per component. Wider codes would overrun it and take
            // the slower path below.
            UInt8 bytes[1 << 8];
            const bool tabled = bits <= 8;
            for (UInt32 code = 0; tabled && code < (1u << bits); ++code)
                bytes[code] = static_cast<UInt8>(
                    ClampToRange(PackedBitVector::DequantizedValue(m_FloatColors, code), 0.0f, 1.0f) * 255.0f + 0.5f);
            UInt8* out = colors.pointer;
            int component = 0;
            // Writes components in sequence and moves on by one stride after the fourth, so both
            // decoding paths can hand over a flat run of values.
            auto put = [&](UInt8 value)
            {
                out[component] = value;
                if (++component == 4)
                {
                    component = 0;
                    out += colors.stride;
                }
            };
            // A zero-bit vector has no codes in its data to read, so it goes through
            // ForEachDequantized although the table was built.
            if (tabled && bits != 0)
            {
                PackedBitReader reader(m_FloatColors.m_Data, 0);
                reader.ReadMany(bits, UInt64(n) * 4, [&](UInt32 code) { put(bytes[code]); });
            }
            else
                PackedBitVector::ForEachDequantized(
                    m_FloatColors, 0, n * 4,
                    [&](UInt32, float value)
                    { put(static_cast<UInt8>(ClampToRange(value, 0.0f, 1.0f) * 255.0f + 0.5f)); });
            mesh.ColorsToDeviceOrder(true);
        }
        else
            PackedBitVector::DequantizeFloats(m_FloatColors, reinterpret_cast<float*>(colors.pointer), 4,
                                              colors.stride);
    }

    if (m_Weights.m_NumItems != 0)
    {
        dynamic_array<UInt32> weights(kMemTempAlloc), bones(kMemTempAlloc);
        weights.resize_uninitialized(m_Weights.m_NumItems);
        bones.resize_uninitialized(m_BoneIndices.m_NumItems);
        PackedBitVector::UnpackIntegers(m_Weights, weights.data());
        PackedBitVector::UnpackIntegers(m_BoneIndices, bones.data());
        shared.m_Skin.clear();
        // Default influences come first, so vertices beyond the stored weights, and unused slots
        // of a run that ends early, still hold defined values.
        shared.m_Skin.resize_initialized(n, BoneInfluence());
        UInt32 vertex = 0, cursor = 0, sum = 0;
        int slot = 0;
        for (UInt32 q : weights)
        {
            BoneInfluence& influence = shared.m_Skin[vertex];
            influence.weight[slot] = static_cast<float>(q / 31.0);
            influence.boneIndex[slot] = static_cast<SInt32>(bones[cursor++]);
            sum += q;
            // This vertex is complete, so its remaining slots are zeroed and no bone index is
            // consumed for them.
            if (sum >= 31)
            {
                for (int s = slot + 1; s < 4; ++s)
                {
                    influence.weight[s] = 0.0f;
                    influence.boneIndex[s] = 0;
                }
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else if (slot == 2)
            {
                // The sum is at most 30 here, so the subtraction cannot wrap. Stored weights 7, 7
                // and 7 leave 10, giving a fourth weight of 10/31, about 0.32, with its bone taken
                // from the next stored index.
                influence.weight[3] = static_cast<float>((31 - sum) / 31.0);
                influence.boneIndex[3] = static_cast<SInt32>(bones[cursor++]);
                ++vertex;
                slot = 0;
                sum = 0;
            }
            else
                ++slot;
        }
    }
    else
        shared.m_Skin.clear();
    return true;
}
