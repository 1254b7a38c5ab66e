// Merging several meshes into one: vertices concatenated (placed by each
// input's matrix), sub-meshes merged or kept, lightmap coordinates scaled and
// offset, skinning data concatenated with shifted bone indices.
#include "Runtime/Graphics/Mesh/MeshCombiner.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace mesh_combiner
{
// Scale in x and y, offset in z and w: uv * (1, 1) + (0, 0) leaves a coordinate as it is.
const Vector4f kDefaultScaleOffset(1, 1, 0, 0);

// The comparison is exact, so even a scale of 1.0001 counts as a mapping and can make
// CombineMeshVertices add a lightmap set to the result.
bool IsDefaultScaleOffset(const Vector4f& v)
{
    return v.x == 1.0f && v.y == 1.0f && v.z == 0.0f && v.w == 0.0f;
}

// The mesh that supplies channel for the record: the additional-streams mesh
// when it holds it, else the mesh.
const Mesh& SourceOf(const CombineRecord& record, int channel)
{
    // Callers advance by the vertex count of record.mesh while a read runs over the chosen mesh's
    // own count, so both must hold equally many vertices. CombineMeshes drops the records where
    // they differ.
    if (record.additionalStreamsMesh != nullptr && record.additionalStreamsMesh->GetVertexData().HasChannel(channel))
        return *record.additionalStreamsMesh;
    return *record.mesh;
}

// The union of both meshes' channels, matching SourceOf: a channel in this mask is held by the
// mesh that SourceOf picks for it.
ShaderChannelMask ChannelsOf(const CombineRecord& record)
{
    ShaderChannelMask mask = record.mesh->GetAvailableChannels();
    if (record.additionalStreamsMesh != nullptr)
        mask |= record.additionalStreamsMesh->GetAvailableChannels();
    return mask;
}

bool Has(ShaderChannelMask mask, int channel)
{
    return (mask & (1u << channel)) != 0;
}

// Needs both weights and bind poses, since a bone index means nothing without the pose it points
// to.
bool IsSkinned(const Mesh& mesh)
{
    return !mesh.GetSharedData().m_Skin.empty() && !mesh.GetSharedData().m_BindPoses.empty();
}

// Only the sign matters to GetCombineRecordTriangles: a scale of (-1, 1, 1) gives -1, a mirrored
// placement, while (-1, -1, 1) gives 1, a mere half turn.
float Determinant3x3(const Matrix4x4f& m)
{
    return m(0, 0) * (m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1)) - m(0, 1) * (m(1, 0) * m(2, 2) - m(1, 2) * m(2, 0)) +
           m(0, 2) * (m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0));
}

// Decides how DirectionMatrix treats normals and tangents: take the matrix as it is, divide out
// one common length, or renormalise each vector after the multiplication.
enum ScaleKind
{
    kNoScale,
    kUniformScale,
    kNonUniformScale
};

// Compares the lengths of the three axes. Scale (2, 2, 2) has squared lengths 4, 4, 4 and a ratio
// of 1, so it is uniform; (1, 2, 1) has a ratio of 2, so it is not. A zero-length axis also ends
// as non-uniform, because the test of shortest comes before the division.
ScaleKind ClassifyAxes(const Matrix4x4f& m)
{
    const float x = SqrMagnitude(m.GetAxisX()), y = SqrMagnitude(m.GetAxisY()), z = SqrMagnitude(m.GetAxisZ());
    const float epsilon = 1e-5f;
    auto near1 = [&](float v) { return v >= 1.0f - epsilon && v <= 1.0f + epsilon; };
    if (near1(x) && near1(y) && near1(z))
        return kNoScale;
    const float longest = std::sqrt(std::max(x, std::max(y, z)));
    const float shortest = std::sqrt(std::min(x, std::min(y, z)));
    return shortest > 0.0f && longest / shortest < 1.0f + epsilon ? kUniformScale : kNonUniformScale;
}

// The 3 x 3 part that carries directions, and whether they need
// renormalising afterwards.
Matrix4x4f DirectionMatrix(const Matrix4x4f& m, bool normals, bool& renormalise)
{
    // Directions do not move with a placement, so the translation is removed before anything is
    // derived from the matrix.
    Matrix4x4f result = m;
    result.SetPosition(Vector3f(0, 0, 0));
    renormalise = false;
    switch (ClassifyAxes(m))
    {
    case kNoScale:
        break;
    case kUniformScale:
    {
        // The three axes are equally long here, so the length of one serves for all. Dividing by
        // it once keeps unit vectors at unit length and spares a square root per vertex; it cannot
        // be zero, as ClassifyAxes requires a positive shortest axis for this case.
        const float length = Magnitude(m.GetAxisX());
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r)
                result(r, c) /= length;
        break;
    }
    case kNonUniformScale:
        renormalise = true;
        if (normals)
        {
            // Under uneven scale a normal needs the inverse transpose to stay perpendicular to its
            // surface. With scale (2, 1, 1) the surface direction (1, -1, 0) becomes (2, -1, 0)
            // and the normal (1, 1, 0) becomes (0.5, 1, 0), whose dot product is still 0. A matrix
            // that cannot be inverted is used as it is.
            Matrix4x4f inverse;
            if (Matrix4x4f::Invert(result, inverse))
                result = inverse.Transpose();
        }
        break;
    }
    return result;
}

// count floats of dimension dim per vertex from the source channel (float
// sources only), the remaining components zero.
void ReadFloats(const Mesh& source, int channel, int dim, float* out)
{
    const UInt32 vertexCount = source.GetVertexCount();
    // Filling first means that the early return below and any component the source lacks both
    // leave zeros, never stale values. The caller's array must have room for the source's vertex
    // count times dim.
    std::fill(out, out + size_t(vertexCount) * dim, 0.0f);
    const VertexData& data = source.GetVertexData();
    if (!data.HasChannel(channel) || data.GetChannel(channel).format != kVertexFormatFloat)
        return;
    // Reads no more components than the channel stores: a two-component set read with dim 4 gives
    // u, v, 0, 0, and a four-component set read with dim 2 loses its last two.
    const int stored = std::min<int>(data.GetChannel(channel).dimension, dim);
    std::vector<float> values(size_t(vertexCount) * stored);
    ReadChannelInto(data, channel, VertexChannelFormat{kVertexFormatFloat, UInt8(stored)}, values.data());
    // Spreads the packed values out to the wider stride: with stored 2 and dim 3, vertex 5 moves
    // from offset 10 to offset 15.
    for (UInt32 v = 0; v < vertexCount; ++v)
        std::copy_n(&values[size_t(v) * stored], stored, out + size_t(v) * dim);
}

// An empty list still passes a valid address: the mesh refuses null data.
const UInt16* IndexData(const dynamic_array<UInt16>& indices)
{
    // Static, so the address stays valid after the return; with a count of 0 the value itself
    // carries no meaning.
    static const UInt16 kNone = 0;
    return indices.empty() ? &kNone : indices.data();
}
} // namespace mesh_combiner

// Filters the records first, then builds vertices and indices from the ones left. Each return of
// false comes before the destination is touched, so a refused call leaves its old geometry in
// place. Unusable inputs are skipped, mostly with a warning, and the result is true even if none
// remain.
bool CombineMeshes(const CombineRecord* records, size_t count, Mesh& destination, bool mergeSubMeshes, bool useMatrices)
{
    if (!destination.CanAccess())
    {
        ErrorString(
            FormatString("Cannot combine into mesh that does not allow access: %s", destination.GetName()).c_str());
        return false;
    }
    // Scratch for this call: from the thread's temporary allocator.
    dynamic_array<CombineRecord> usable(kMemTempAlloc);
    // Room for all records is taken at once, so the push_back calls below stay within it and lack
    // of memory is reported here.
    if (!usable.reserve(count))
    {
        ErrorString(FormatString("Cannot combine into mesh %s: no memory for %zu inputs", destination.GetName(), count)
                        .c_str());
        return false;
    }
    size_t totalVertices = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineRecord& record = records[i];
        Mesh* mesh = record.mesh;
        if (mesh == nullptr)
        {
            WarningString(FormatString("Combine mesh instance %zu is null.", i).c_str());
            continue;
        }
        // This refuses the whole call instead of skipping the input, because CombineMeshVertices
        // clears the destination before it reads any vertex.
        if (mesh == &destination)
        {
            ErrorString(FormatString("Cannot combine into a mesh that is also in the CombineInstances input: %s",
                                     mesh->GetName())
                            .c_str());
            return false;
        }
        // The negative test must come first: cast to UInt32, -1 would become 4294967295.
        if (record.subMeshIndex < 0 || UInt32(record.subMeshIndex) >= mesh->GetSubMeshCount())
        {
            WarningString(
                FormatString("Submesh index %d is invalid for mesh %s.", record.subMeshIndex, mesh->GetName()).c_str());
            continue;
        }
        if (!mesh->CanAccess())
        {
            WarningString(FormatString("Cannot combine mesh that does not allow access: %s", mesh->GetName()).c_str());
            continue;
        }
        // A skipped record leaves no gap. Without merging, sub-meshes follow the usable records,
        // so if record 1 of 0, 1, 2 is dropped, record 2 becomes sub-mesh 1.
        if (mesh->GetVertexCount() == 0)
            continue;
        if (mesh->GetVertexData().GetDataPtr() == nullptr ||
            (record.additionalStreamsMesh != nullptr &&
             record.additionalStreamsMesh->GetVertexCount() != mesh->GetVertexCount()))
        {
            WarningString(FormatString("Cannot combine mesh: %s", mesh->GetName()).c_str());
            continue;
        }
        usable.push_back(record);
        // Counted per record, not per mesh: a mesh of 1000 vertices listed twice for two of its
        // sub-meshes adds 2000, as its vertices are copied for each record.
        totalVertices += mesh->GetVertexCount();
    }
    // The indices are 16 bits wide: more vertices would wrap them.
    if (totalVertices > kMaxCombinedVertexCount)
    {
        ErrorString(FormatString("Cannot combine into mesh %s: the result would have %zu vertices, more than %zu",
                                 destination.GetName(), totalVertices, kMaxCombinedVertexCount)
                        .c_str());
        return false;
    }
    // Vertices must come first, since that step clears the destination. Both steps get the same
    // list in the same order, which is what makes the running offset of the index step match where
    // each input's vertices were placed.
    CombineMeshVertices(usable.data(), usable.size(), nullptr, destination, useMatrices);
    CombineMeshIndices(usable.data(), usable.size(), destination, mergeSubMeshes, false);
    destination.RecalculateBounds();
    destination.ConvertUnsupportedChannelFormats();
    return true;
}

// A first pass over the records settles channels, dimensions and totals; then each channel is
// gathered into one temporary array and written whole. Every pass walks the records in the same
// order, so a vertex keeps one index across all channels. Record meshes are used without a null
// test, so the caller must have filtered them. A null name keeps the destination's name.
void CombineMeshVertices(const CombineRecord* records, size_t count, const char* name, Mesh& destination,
                         bool useMatrices)
{
    using namespace mesh_combiner;
    if (name != nullptr)
        destination.SetName(name);

    // Layout.
    UInt32 total = 0;
    // The position channel is requested even if there are no records or none of them holds it.
    ShaderChannelMask channels = 1u << kShaderChannelVertex;
    int uvDims[4] = {0, 0, 0, 0};
    bool skinned = false;
    size_t bindPoseCount = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const CombineRecord& record = records[i];
        total += record.mesh->GetVertexCount();
        ShaderChannelMask own = ChannelsOf(record);
        if (Has(own, kShaderChannelTexCoord0))
        {
            // An input without its own lightmap set, but with a scale-offset to apply, gets one
            // derived from set 0. The channel has to be claimed here or the result would have no
            // room for it.
            if (!Has(own, kShaderChannelTexCoord1) && !IsDefaultScaleOffset(record.lightmapScaleOffset))
                own |= 1u << kShaderChannelTexCoord1;
            if (!Has(own, kShaderChannelTexCoord2) && !IsDefaultScaleOffset(record.realtimeLightmapScaleOffset))
                own |= 1u << kShaderChannelTexCoord2;
        }
        channels |= own;
        for (int set = 0; set < 4; ++set)
        {
            const int channel = kShaderChannelTexCoord0 + set;
            if (!Has(own, channel))
                continue;
            // A set fed from set 0 takes set 0's dimension.
            const int from =
                SourceOf(record, channel).GetVertexData().HasChannel(channel) ? channel : kShaderChannelTexCoord0;
            // The widest input decides: sets of 2 and 4 components give 4, and the narrower input
            // is padded with zeros by ReadFloats.
            uvDims[set] = std::max<int>(uvDims[set], SourceOf(record, from).GetVertexData().GetChannel(from).dimension);
        }
        if (IsSkinned(*record.mesh))
            skinned = true;
        // Poses are counted for unskinned inputs too, because the copy below advances its bone
        // offset by every input's poses; both sums must agree.
        bindPoseCount += record.mesh->GetSharedData().m_BindPoses.size();
    }
    VertexChannelFormat formats[kShaderChannelCount];
    GetDefaultChannelFormats(formats);
    for (int set = 0; set < 4; ++set)
    {
        // A set may be filled from a lower one, so it is made at least as wide as the set before
        // it and loses no component. Dimensions 3, 0, 2, 0 become 3, 3, 3, 3.
        if (set > 0)
            uvDims[set] = std::max(uvDims[set], uvDims[set - 1]);
        uvDims[set] = std::clamp(uvDims[set], 2, 4);
        formats[kShaderChannelTexCoord0 + set] = VertexChannelFormat{kVertexFormatFloat, UInt8(uvDims[set])};
    }
    formats[kShaderChannelColor] = VertexChannelFormat{kVertexFormatColor, 4};

    destination.Clear(false);
    // Puts all channels into stream 0 and leaves the other streams empty.
    UInt32 masks[kMaxVertexStreams] = {kAllShaderChannelsMask, 0, 0, 0};
    destination.ResizeVertices(total, channels, channels, formats, masks);
    // Colours are written below in stored order and converted afterwards, so a flag left from
    // earlier contents would describe them wrongly.
    destination.m_Flags &= ~Mesh::kColorsInDeviceOrder;
    // Fetched only after Clear and ResizeVertices: Clear can start a new shared record when
    // another holder keeps the old one, and a reference taken earlier could then refer to the
    // wrong record.
    SharedMeshData& target = destination.GetSharedData();
    VertexData& out = target.m_VertexData;

    // Positions.
    {
        std::vector<Vector3f> positions(total);
        // The first vertex of the current input in the result. Inputs of 4 and 3 vertices fill 0
        // to 3 and 4 to 6; the later passes place their data by the same rule.
        size_t at = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const CombineRecord& record = records[i];
            const UInt32 n = record.mesh->GetVertexCount();
            ReadFloats(SourceOf(record, kShaderChannelVertex), kShaderChannelVertex, 3,
                       reinterpret_cast<float*>(&positions[at]));
            if (useMatrices)
                for (UInt32 v = 0; v < n; ++v)
                    positions[at + v] = record.transform.MultiplyPoint3(positions[at + v]);
            at += n;
        }
        WriteChannelFrom(out, kShaderChannelVertex, VertexChannelFormat{kVertexFormatFloat, 3}, positions.data());
    }

    // Normals and tangents: directions through the matrix's 3 x 3 part.
    if (Has(channels, kShaderChannelNormal))
    {
        // Inputs without normals keep this default, and it is not turned by their matrix.
        std::vector<Vector3f> normals(total, Vector3f(0, 1, 0));
        size_t at = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const CombineRecord& record = records[i];
            const UInt32 n = record.mesh->GetVertexCount();
            const Mesh& source = SourceOf(record, kShaderChannelNormal);
            if (source.GetVertexData().HasChannel(kShaderChannelNormal))
            {
                ReadFloats(source, kShaderChannelNormal, 3, reinterpret_cast<float*>(&normals[at]));
                if (useMatrices)
                {
                    bool renormalise = false;
                    // Worked out once per record, as it depends on the placement alone and may
                    // involve an inversion.
                    const Matrix4x4f m = DirectionMatrix(record.transform, true, renormalise);
                    for (UInt32 v = 0; v < n; ++v)
                    {
                        normals[at + v] = m.MultiplyVector3(normals[at + v]);
                        if (renormalise)
                            normals[at + v] = NormalizeSafe(normals[at + v]);
                    }
                }
            }
            at += n;
        }
        WriteChannelFrom(out, kShaderChannelNormal, VertexChannelFormat{kVertexFormatFloat, 3}, normals.data());
    }
    if (Has(channels, kShaderChannelTangent))
    {
        std::vector<Vector4f> tangents(total, Vector4f(1, 0, 0, 1));
        size_t at = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const CombineRecord& record = records[i];
            const UInt32 n = record.mesh->GetVertexCount();
            const Mesh& source = SourceOf(record, kShaderChannelTangent);
            if (source.GetVertexData().HasChannel(kShaderChannelTangent))
            {
                ReadFloats(source, kShaderChannelTangent, 4, reinterpret_cast<float*>(&tangents[at]));
                if (useMatrices)
                {
                    bool renormalise = false;
                    // A tangent lies along the surface and so follows the matrix itself; passing
                    // false keeps DirectionMatrix from using the inverse transpose.
                    const Matrix4x4f m = DirectionMatrix(record.transform, false, renormalise);
                    for (UInt32 v = 0; v < n; ++v)
                    {
                        Vector4f& t = tangents[at + v];
                        Vector3f xyz = m.MultiplyVector3(Vector3f(t.x, t.y, t.z));
                        if (renormalise)
                            xyz = NormalizeSafe(xyz);
                        // The w component is not part of the direction, so it is carried over
                        // unchanged.
                        t = Vector4f(xyz.x, xyz.y, xyz.z, t.w);
                    }
                }
            }
            at += n;
        }
        WriteChannelFrom(out, kShaderChannelTangent, VertexChannelFormat{kVertexFormatFloat, 4}, tangents.data());
    }

    // Texture coordinates: each set from the highest set at or below it that
    // the source holds; sets 1 and 2 mapped by the lightmap scale-offsets.
    for (int set = 0; set < 4; ++set)
    {
        const int channel = kShaderChannelTexCoord0 + set;
        if (!Has(channels, channel))
            continue;
        const int dim = uvDims[set];
        std::vector<float> values(size_t(total) * dim, 0.0f);
        size_t at = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const CombineRecord& record = records[i];
            const UInt32 n = record.mesh->GetVertexCount();
            const Mesh& source = SourceOf(record, channel);
            int from = set;
            // Stops at set 0 even when that is missing too; ReadFloats then delivers zeros.
            while (from > 0 && !source.GetVertexData().HasChannel(kShaderChannelTexCoord0 + from))
                --from;
            ReadFloats(source, kShaderChannelTexCoord0 + from, dim, &values[at * dim]);
            const Vector4f* st =
                set == 1 ? &record.lightmapScaleOffset : (set == 2 ? &record.realtimeLightmapScaleOffset : nullptr);
            // Applies to an input's own set 1 or 2 as well as to one borrowed from set 0. With
            // (0.5, 0.5, 0.25, 0) the coordinate (1, 1) becomes (0.75, 0.5); third and fourth
            // components are left alone.
            if (st != nullptr && dim >= 2 && !IsDefaultScaleOffset(*st))
                for (UInt32 v = 0; v < n; ++v)
                {
                    float* uv = &values[(at + v) * dim];
                    uv[0] = st->z + st->x * uv[0];
                    uv[1] = st->w + st->y * uv[1];
                }
            at += n;
        }
        WriteChannelFrom(out, channel, VertexChannelFormat{kVertexFormatFloat, UInt8(dim)}, values.data());
    }

    // Colours: opaque white for inputs without.
    if (Has(channels, kShaderChannelColor))
    {
        std::vector<MeshColor32> colors(total, MeshColor32{255, 255, 255, 255});
        size_t at = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const CombineRecord& record = records[i];
            const Mesh& source = SourceOf(record, kShaderChannelColor);
            if (source.GetVertexData().HasChannel(kShaderChannelColor))
                source.GetColors32(&colors[at]);
            at += record.mesh->GetVertexCount();
        }
        WriteChannelFrom(out, kShaderChannelColor, VertexChannelFormat{kVertexFormatColor, 4}, colors.data());
        // Runs once after the whole channel is written, so the colours of all inputs and the white
        // default are converted together.
        destination.ColorsToDeviceOrder(true);
    }

    // Skinning: bone indices shifted by the bind poses of earlier inputs.
    if (skinned)
    {
        // Vertices of inputs without usable weights keep the default influence, so that the array
        // still has one entry per vertex.
        target.m_Skin.resize_initialized(total, BoneInfluence());
        target.m_BindPoses.resize_initialized(bindPoseCount, Matrix4x4f::identity);
        destination.m_BoneNameHashes.resize_initialized(bindPoseCount, 0);
        size_t at = 0, boneOffset = 0;
        for (size_t i = 0; i < count; ++i)
        {
            const Mesh& mesh = *records[i].mesh;
            const SharedMeshData& data = mesh.GetSharedData();
            const UInt32 n = mesh.GetVertexCount();
            // Weights are taken over only when there is exactly one per vertex; otherwise the
            // default influences stay.
            if (data.m_Skin.size() == n)
                for (UInt32 v = 0; v < n; ++v)
                {
                    BoneInfluence influence = data.m_Skin[v];
                    // If earlier inputs brought 20 bind poses, bone 3 of this one becomes 23.
                    // Without the shift it would follow a bone of an earlier input.
                    for (int k = 0; k < 4; ++k)
                        influence.boneIndex[k] += SInt32(boneOffset);
                    target.m_Skin[at + v] = influence;
                }
            const size_t poses = data.m_BindPoses.size();
            std::copy(data.m_BindPoses.begin(), data.m_BindPoses.end(), target.m_BindPoses.begin() + boneOffset);
            // Hashes are copied only when they match the poses one to one; otherwise this input's
            // entries stay 0 and later inputs still line up.
            if (mesh.m_BoneNameHashes.size() == poses)
                std::copy(mesh.m_BoneNameHashes.begin(), mesh.m_BoneNameHashes.end(),
                          destination.m_BoneNameHashes.begin() + boneOffset);
            boneOffset += poses;
            at += n;
        }
        // A mesh has a single root bone hash, so the first record's is taken.
        destination.m_RootBoneNameHash = count > 0 ? records[0].mesh->m_RootBoneNameHash : 0;
        // The weights were written straight into the shared data, not through SetBoneWeights, so
        // whatever was cached from earlier weights has to be dropped explicitly.
        destination.ClearSkinCaches();
    }
    // Indices are reported as unchanged, since this function sets none; CombineMeshIndices does
    // that.
    destination.MarkModified(channels, false);
}

// Appends one record's triangles to out and returns the number of indices, not of triangles. An
// invalid record adds nothing and leaves runningOffset where it was. The scratch array is passed
// in so that its memory serves many records.
size_t GetCombineRecordTriangles(const CombineRecord& record, bool useRecordVertexOffset, UInt32& runningOffset,
                                 dynamic_array<UInt32>& scratch, dynamic_array<UInt16>& out)
{
    const Mesh* mesh = record.mesh;
    if (mesh == nullptr || record.subMeshIndex < 0 || UInt32(record.subMeshIndex) >= mesh->GetSubMeshCount())
        return 0;
    const UInt32 base = useRecordVertexOffset ? UInt32(record.vertexOffset) : runningOffset;
    // Advances by the full vertex count, not by the vertices the sub-mesh uses, because
    // CombineMeshVertices copies whole meshes. It also advances when the record's own offset is
    // used.
    runningOffset += mesh->GetVertexCount();
    scratch.clear();
    mesh->GetTriangles(scratch, UInt32(record.subMeshIndex));
    // Marks where this record begins, so the reversal below spares earlier ones. Reversing 4, 5,
    // 6, 4, 6, 7 gives 7, 6, 4, 6, 5, 4: each triangle is flipped and their order is reversed too.
    const size_t first = out.size();
    // With base 4 the triangle 0, 1, 2 becomes 4, 5, 6. The cast keeps 16 bits, so base plus index
    // must stay within 65535; CombineMeshes limits the total beforehand.
    for (UInt32 index : scratch)
        out.push_back(UInt16(base + index));
    // A mirroring placement flips the winding of every triangle.
    if (mesh_combiner::Determinant3x3(record.transform) < 0.0f)
        std::reverse(out.begin() + first, out.end());
    return scratch.size();
}

// Joins all lists into sub-mesh 0 or gives each record its own sub-mesh. Unless records carry
// their own offsets, they must come in the order in which their vertices were laid down.
void CombineMeshIndices(const CombineRecord* records, size_t count, Mesh& destination, bool mergeSubMeshes,
                        bool useRecordVertexOffsets)
{
    dynamic_array<UInt32> scratch(kMemTempAlloc);
    dynamic_array<UInt16> indices(kMemTempAlloc);
    UInt32 running = 0;
    if (mergeSubMeshes)
    {
        destination.SetSubMeshCount(1, true);
        for (size_t i = 0; i < count; ++i)
            GetCombineRecordTriangles(records[i], useRecordVertexOffsets, running, scratch, indices);
        destination.SetIndicesWithFlags(mesh_combiner::IndexData(indices), UInt32(indices.size()), 0,
                                        kPrimitiveTriangles, Mesh::kIndices16Bit);
        return;
    }
    // One sub-mesh per record, invalid ones included: these get an empty list, so sub-mesh i
    // always belongs to record i.
    destination.SetSubMeshCount(UInt32(count), true);
    // The index buffer grows by each record's list: its room for all of them
    // at once, from the lists' stored lengths, spares it a copy per doubling.
    size_t stored = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const Mesh* mesh = records[i].mesh;
        if (mesh != nullptr && records[i].subMeshIndex >= 0 &&
            UInt32(records[i].subMeshIndex) < mesh->GetSubMeshCount())
            stored += mesh->GetSubMesh(UInt32(records[i].subMeshIndex)).indexCount;
    }
    // Two bytes per index: 300 stored indices ask for 600 bytes more. The result of reserve is
    // ignored because this only saves copying.
    dynamic_array<UInt8>& buffer = destination.GetSharedData().m_IndexBuffer;
    (void)buffer.reserve(buffer.size() + stored * 2);
    // One sub-mesh per record, set in order; a source that is the
    // destination itself reads its sub-meshes as the calls one by one leave
    // them.
    const bool readsItself =
        std::any_of(records, records + count, [&](const CombineRecord& r) { return r.mesh == &destination; });
    // Nothing but Set may touch the mesh until Finish, which rules this helper out when a record
    // reads from the destination; that case sets each list by itself below.
    Mesh::InOrderTriangleLists lists(destination);
    for (size_t i = 0; i < count; ++i)
    {
        // The list starts afresh for each record while running carries on, since the vertices of
        // all records share one numbering.
        indices.clear();
        GetCombineRecordTriangles(records[i], useRecordVertexOffsets, running, scratch, indices);
        if (readsItself)
            destination.SetIndicesWithFlags(mesh_combiner::IndexData(indices), UInt32(indices.size()), UInt32(i),
                                            kPrimitiveTriangles, Mesh::kIndices16Bit);
        else
            lists.Set(mesh_combiner::IndexData(indices), UInt32(indices.size()));
    }
    // Chains the starts of the sub-meshes that Set left for later, so it has to follow the last
    // Set.
    lists.Finish();
}
