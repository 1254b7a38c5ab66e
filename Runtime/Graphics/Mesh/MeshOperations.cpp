// Reading and changing a mesh: vertex channels, indices by sub-mesh, skinning
// data and derived data.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Geometry/TangentFrame.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshIndexScan.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace mesh_operations
{
// Callers size out as vertex count times dimension and read vertex v at out[v * dimension], so 100
// positions need 300 floats.
void ReadChannelAsFloats(const VertexData& vertexData, int channel, int dimension, float* out)
{
    ReadChannelInto(vertexData, channel, VertexChannelFormat{kVertexFormatFloat, static_cast<UInt8>(dimension)}, out);
}

void WriteChannel(VertexData& vertexData, int channel, const void* values, VertexChannelFormat format)
{
    WriteChannelFrom(vertexData, channel, format, values);
}

// Walks the whole index buffer across sub-mesh borders and stops at the first hit. An empty buffer
// gives false; with a count of 0, one index is enough for true.
bool HasIndexAtOrAbove(const SharedMeshData& data, UInt32 count)
{
    const UInt16* indices = data.GetIndices();
    for (UInt32 i = 0; i < data.GetIndexCount(); ++i)
        if (indices[i] >= count)
            return true;
    return false;
}

Vector3f LoadVector3(const float* p)
{
    return Vector3f(p[0], p[1], p[2]);
}

// Writes three floats and leaves p[3] alone, which CopyTransformedFrom relies on to keep the
// fourth component of a tangent.
void StoreVector3(float* p, const Vector3f& v)
{
    p[0] = v.x;
    p[1] = v.y;
    p[2] = v.z;
}
} // namespace mesh_operations

// Both refusals come before the first change, so a refused call leaves the mesh as it was. A null
// array with a count above 0 still resizes the mesh but writes no positions.
void Mesh::SetVertices(const Vector3f* positions, UInt32 count)
{
    using namespace mesh_operations;
    if (count > kMaxVertexCount)
    {
        ErrorString("Mesh.vertices is too large. A mesh may not have more than 65000 vertices.", GetInstanceID());
        return;
    }
    const UInt32 oldCount = GetVertexCount();
    // Growing cannot invalidate an index, so the scan runs only when shrinking. A mesh with
    // triangles 0 1 2 and 0 2 3 cannot go down to 3 vertices, since index 3 would point past the
    // end.
    if (count < oldCount && HasIndexAtOrAbove(*m_SharedData, count))
    {
        ErrorString("Mesh.vertices is too small. The supplied vertex array has less vertices than are referenced by "
                    "the triangles array.",
                    GetInstanceID());
        return;
    }
    MakeSharedDataUnique();
    if (count != oldCount)
    {
        VertexChannelFormat formats[kShaderChannelCount];
        GetDefaultChannelFormats(formats);
        UInt32 masks[kMaxVertexStreams];
        GetStreamLayout(masks);
        // The position channel is added to the mask even if the mesh lacked it, so the resized
        // layout has room for the values written below.
        const ShaderChannelMask channels = GetAvailableChannels() | (1u << kShaderChannelVertex);
        ResizeVertices(count, channels, 0, formats, masks);
        const ShaderChannelMask others = GetAvailableChannels() & ~(1u << kShaderChannelVertex);
        // Vertices added at the end have no values yet in the other channels. Growing from 4 to 6
        // fills 2 vertices from vertex 4 on; positions are left out because the caller's array
        // supplies them.
        if (oldCount != 0 && count > oldCount && others != 0)
            m_SharedData->m_VertexData.FillDefaults(oldCount, count - oldCount, others);
    }
    // Still needed when the count did not change: the resize above is skipped then, and the mesh
    // may have no position channel yet.
    AddChannel(kShaderChannelVertex);
    if (count != 0 && positions != nullptr)
        WriteChannel(m_SharedData->m_VertexData, kShaderChannelVertex, positions,
                     VertexChannelFormat{kVertexFormatFloat, 3});
    m_Flags |= kVertexDataDirty;
    MarkCollisionStale();
    // The bone boxes are built from the positions. Once emptied, they are rebuilt by the next
    // GetBoneBounds.
    m_BoneBounds.clear();
    SendMeshMessage(kDidModifyMesh);
    // With an unchanged count this method leaves the bounds as they are, so a caller that moves
    // vertices in place has to recalculate them itself.
    if (count != oldCount)
        RecalculateBounds();
}

// out needs room for one vector per vertex; the cast relies on Vector3f being three floats with no
// padding.
void Mesh::GetVertices(Vector3f* out) const
{
    mesh_operations::ReadChannelAsFloats(m_SharedData->m_VertexData, kShaderChannelVertex, 3,
                                         reinterpret_cast<float*>(out));
}

namespace mesh_operations
{
// The shared rule of the per-vertex setters: true when values should be
// written, false when the channel is removed or the call refused.
enum SetterResult
{
    kSetterWrite,
    kSetterRemove,
    kSetterRefuse
};

// Absence is tested before size, so an empty array means removal and not a mismatch. On a 4-vertex
// mesh, 0 values remove the channel, 4 are written and 3 are refused. The message carries no
// instance ID, as the mesh is not known here.
SetterResult CheckSetter(const void* values, UInt32 count, UInt32 vertexCount, const char* name)
{
    if (values == nullptr || count == 0)
        return kSetterRemove;
    if (count != vertexCount)
    {
        const core::string message = FormatString(
            "Mesh.%s is out of bounds. The supplied array needs to be the same size as the Mesh.vertices array.", name);
        ErrorString(message.c_str(), 0);
        return kSetterRefuse;
    }
    return kSetterWrite;
}

// The shared body of the float channels that keep their place in the layout
// (normals, tangents): false when the call was refused.
bool SetFloatChannel(Mesh& mesh, int channel, const void* values, UInt32 count, UInt8 dimension, const char* name)
{
    mesh.MakeSharedDataUnique();
    const SetterResult result = CheckSetter(values, count, mesh.GetVertexCount(), name);
    if (result == kSetterRefuse)
        return false;
    if (result == kSetterWrite)
    {
        // The channel has to exist before the write, which fills storage that is already laid out.
        mesh.AddChannel(channel);
        WriteChannel(mesh.GetSharedData().m_VertexData, channel, values,
                     VertexChannelFormat{kVertexFormatFloat, dimension});
    }
    else
        mesh.RemoveChannel(channel);
    return true;
}
} // namespace mesh_operations

void Mesh::SetNormals(const Vector3f* normals, UInt32 count)
{
    // A removal counts as a change just as a write does; after a refused call the dirty flag stays
    // as it was and no message goes out.
    if (mesh_operations::SetFloatChannel(*this, kShaderChannelNormal, normals, count, 3, "normals"))
    {
        m_Flags |= kVertexDataDirty;
        SendMeshMessage(kDidModifyMesh);
    }
}

void Mesh::SetTangents(const Vector4f* tangents, UInt32 count)
{
    if (mesh_operations::SetFloatChannel(*this, kShaderChannelTangent, tangents, count, 4, "tangents"))
    {
        m_Flags |= kVertexDataDirty;
        SendMeshMessage(kDidModifyMesh);
    }
}

void Mesh::SetUv(int uvIndex, const float* values, int dimension, UInt32 count)
{
    using namespace mesh_operations;
    // A bad set number or dimension is dropped without a message, before the shared data is
    // touched. The name table below is indexed by uvIndex and relies on this check.
    if (uvIndex < 0 || uvIndex > 3 || dimension < 1 || dimension > 4)
        return;
    MakeSharedDataUnique();
    static const char* const kNames[4] = {"uv", "uv2", "uv3", "uv4"};
    // Relies on the texture coordinate channels having consecutive numbers: set 2 is
    // kShaderChannelTexCoord0 + 2.
    const int channel = kShaderChannelTexCoord0 + uvIndex;
    const SetterResult result = CheckSetter(values, count, GetVertexCount(), kNames[uvIndex]);
    if (result == kSetterRefuse)
        return;
    if (result == kSetterWrite)
    {
        // The caller chooses the dimension, so the stored format is set to match it first: a set
        // that held two floats per vertex can be replaced by one with four.
        SetChannelFormat(channel, kVertexFormatFloat, dimension);
        WriteChannel(m_SharedData->m_VertexData, channel, values,
                     VertexChannelFormat{kVertexFormatFloat, static_cast<UInt8>(dimension)});
    }
    else
        RemoveChannel(channel);
    MarkModified(1u << channel, false);
}

void Mesh::SetColors32(const MeshColor32* colors, UInt32 count)
{
    using namespace mesh_operations;
    MakeSharedDataUnique();
    const SetterResult result = CheckSetter(colors, count, GetVertexCount(), "colors");
    if (result == kSetterRefuse)
        return;
    if (result == kSetterWrite)
    {
        SetChannelFormat(kShaderChannelColor, kVertexFormatColor, 4);
        // The flag is set or cleared outright, so a state left by earlier colours cannot survive
        // and misdescribe the new ones.
        m_Flags = GetGraphicsCaps().usesDeviceColorOrder != 0 ? (m_Flags | kColorsInDeviceOrder)
                                                              : (m_Flags & ~kColorsInDeviceOrder);
        WriteChannel(m_SharedData->m_VertexData, kShaderChannelColor, colors,
                     VertexChannelFormat{kVertexFormatColor, 4});
    }
    else
    {
        RemoveChannel(kShaderChannelColor);
        // With the channel gone there are no bytes left whose order the flag could describe.
        m_Flags &= ~kColorsInDeviceOrder;
    }
    m_Flags |= kVertexDataDirty;
    SendMeshMessage(kDidModifyMesh);
}

void Mesh::SetColors(const ColorRGBA* colors, UInt32 count)
{
    using namespace mesh_operations;
    MakeSharedDataUnique();
    const SetterResult result = CheckSetter(colors, count, GetVertexCount(), "colors");
    if (result == kSetterRefuse)
        return;
    if (result == kSetterWrite)
    {
        SetChannelFormat(kShaderChannelColor, kVertexFormatFloat, 4);
        WriteChannel(m_SharedData->m_VertexData, kShaderChannelColor, colors,
                     VertexChannelFormat{kVertexFormatFloat, 4});
    }
    else
        RemoveChannel(kShaderChannelColor);
    // Float colours have no byte order, and after a removal there are no colours, so the flag is
    // cleared on both paths. Leaving it set from an earlier SetColors32 would misdescribe the
    // channel.
    m_Flags &= ~kColorsInDeviceOrder;
    m_Flags |= kVertexDataDirty;
    SendMeshMessage(kDidModifyMesh);
}

void Mesh::GetColors32(MeshColor32* out) const
{
    const VertexData& vertexData = m_SharedData->m_VertexData;
    // The fill comes before the read, so entries that the read does not write hold the default
    // colour instead of whatever the caller's memory contained.
    std::fill_n(out, vertexData.GetVertexCount(), MeshColor32());
    ReadChannelInto(vertexData, kShaderChannelColor, VertexChannelFormat{kVertexFormatColor, 4}, out);
}

// Adds to out without clearing it, which lets GetTriangles gather several sub-meshes in one list.
// On an error out stays as it was. The result is a plain triangle list whatever the stored
// topology, so its length can differ from the sub-mesh's index count.
void Mesh::AppendSubMeshTriangles(dynamic_array<UInt32>& out, UInt32 subMeshIndex, const char* messagePrefix) const
{
    if (subMeshIndex >= GetSubMeshCount())
    {
        ErrorString(FormatString("%s Submesh index is out of bounds.", messagePrefix).c_str(), GetInstanceID());
        return;
    }
    const SubMesh& subMesh = m_SharedData->m_SubMeshes[subMeshIndex];
    const UInt16* indices = GetSubMeshIndices(subMeshIndex);
    // Relies on the order of the topology values: kPrimitiveLines and those above it are refused,
    // and what is neither triangles nor quads below it is read as a strip.
    if (subMesh.topology >= kPrimitiveLines)
    {
        ErrorString(FormatString("%s Submesh topology is lines or points.", messagePrefix).c_str(), GetInstanceID());
        return;
    }
    if (indices == nullptr)
        return;
    const UInt32 n = subMesh.indexCount;
    if (subMesh.topology == kPrimitiveTriangles)
    {
        for (UInt32 i = 0; i < n; ++i)
            out.push_back(indices[i]);
    }
    else if (subMesh.topology == kPrimitiveQuads)
    {
        // The division drops an incomplete last quad: 10 indices give 2 quads, and the last 2
        // indices are ignored.
        for (UInt32 q = 0; q < n / 4; ++q)
        {
            const UInt16* quad = indices + q * 4;
            // Splits the quad along the diagonal from corner 0 to corner 2. Both triangles keep
            // the quad's winding: 4 5 6 7 becomes 4 5 6 and 4 6 7.
            for (UInt16 index : {quad[0], quad[1], quad[2], quad[0], quad[2], quad[3]})
                out.push_back(index);
        }
    }
    else
    {
        // Each index from the third on closes a triangle with the two before it. The test adds to
        // i instead of subtracting from n, because n - 2 would wrap round for a strip of 0 or 1
        // indices.
        for (UInt32 i = 0; i + 2 < n; ++i)
        {
            UInt32 a = indices[i], b = indices[i + 1];
            const UInt32 c = indices[i + 2];
            // Repeated indices join separate strips and cover no area. The triangle is skipped,
            // but i still advances, so the odd and even turns after it stay right.
            if (a == b || b == c || a == c)
                continue;
            // Every second triangle of a strip runs the other way round, so its first two corners
            // are swapped. The strip 0 1 2 3 gives 0 1 2 and then 2 1 3.
            if ((i & 1) != 0)
                std::swap(a, b);
            out.push_back(a);
            out.push_back(b);
            out.push_back(c);
        }
    }
}

// A sub-mesh of lines or points logs an error and adds nothing, while the triangles of the others
// are still collected in sub-mesh order.
void Mesh::GetTriangles(dynamic_array<UInt32>& out) const
{
    out.clear();
    for (UInt32 i = 0; i < GetSubMeshCount(); ++i)
        AppendSubMeshTriangles(out, i, "Failed getting triangles.");
}

void Mesh::GetTriangles(dynamic_array<UInt32>& out, UInt32 subMesh) const
{
    out.clear();
    AppendSubMeshTriangles(out, subMesh, "Failed getting triangles.");
}

// Gives the indices as stored, only widened to 32 bits. Unlike GetTriangles it accepts each
// topology and converts nothing, so a quad stays four indices.
void Mesh::GetIndices(dynamic_array<UInt32>& out, UInt32 subMesh) const
{
    out.clear();
    if (subMesh >= GetSubMeshCount())
    {
        ErrorString("Failed getting indices. Submesh index is out of bounds.", GetInstanceID());
        return;
    }
    const UInt16* indices = GetSubMeshIndices(subMesh);
    if (indices != nullptr)
        out.assign(indices, indices + m_SharedData->m_SubMeshes[subMesh].indexCount);
}

// Triangles are numbered over the whole mesh in sub-mesh order, after strips and quads have been
// split and degenerate strip triangles dropped. Each call builds the full list, so a caller that
// wants many triangles does better with GetTriangles. On false, out is left untouched.
bool Mesh::GetTriangle(UInt32 triangleIndex, UInt32 out[3]) const
{
    dynamic_array<UInt32> all(kMemTempAlloc);
    GetTriangles(all);
    // Computed in 64 bits, since a large index would wrap in 32: 0x55555556 times 3 comes out as 2
    // there and would pass the test.
    if (UInt64(triangleIndex) * 3 + 3 > all.size())
        return false;
    for (int k = 0; k < 3; ++k)
        out[k] = all[triangleIndex * 3 + k];
    return true;
}

// Turning calculateBounds off skips only the sub-mesh bounds; the vertex range is still worked
// out.
bool Mesh::SetIndices(const UInt32* indices, UInt32 count, UInt32 subMesh, int topology, bool calculateBounds)
{
    return SetIndicesWithFlags(indices, count, subMesh, topology,
                               kIndicesCopy | (calculateBounds ? 0 : kIndicesDontCalculateBounds));
}

bool Mesh::SetIndices16(const UInt16* indices, UInt32 count, UInt32 subMesh, int topology, bool calculateBounds)
{
    return SetIndicesWithFlags(indices, count, subMesh, topology,
                               kIndicesCopy | kIndices16Bit | (calculateBounds ? 0 : kIndicesDontCalculateBounds));
}

bool Mesh::SetIndicesWithFlags(const void* indices, UInt32 count, UInt32 subMeshIndex, int topology, UInt32 options)
{
    return SetIndicesAt(indices, count, subMeshIndex, topology, options, true);
}

// An empty list is one whose head has a null next or points back at itself, so both have to be
// ruled out for each list.
bool Mesh::HasUsers() const
{
    const bool objects = m_ObjectUsers.next != nullptr && m_ObjectUsers.next != &m_ObjectUsers;
    const bool assets = m_AssetUsers.next != nullptr && m_AssetUsers.next != &m_AssetUsers;
    return objects || assets;
}

// A user could look at the sub-meshes between two lists, while the later
// starts are not chained yet: then each list chains them as a call of its
// own does.
Mesh::InOrderTriangleLists::InOrderTriangleLists(Mesh& mesh) : m_Mesh(mesh), m_Users(mesh.HasUsers()) {}

// A set list re-chains every later start from its own; here each start is
// chained just before its own list is set, and the rest at the end. Until
// one list is set the starts stay as they are.
void Mesh::InOrderTriangleLists::ChainUpTo(size_t last)
{
    dynamic_array<SubMesh>& subMeshes = m_Mesh.m_SharedData->m_SubMeshes;
    // Each start is derived from the one before, so the loop has to run upwards from the last
    // start known to be right. With 6 indices at byte 0, sub-mesh 1 starts at 12; if it has 3
    // indices, sub-mesh 2 starts at 18. The size test lets Finish pass the sub-mesh count itself
    // as last.
    for (size_t i = size_t(m_Chained) + 1; i <= last && i < subMeshes.size(); ++i)
        subMeshes[i].firstByte = subMeshes[i - 1].firstByte + subMeshes[i - 1].indexCount * 2;
}

bool Mesh::InOrderTriangleLists::Set(const UInt16* indices, UInt32 count)
{
    // The number advances even if the list is then refused, so the following lists still land in
    // their own sub-meshes.
    const UInt32 index = m_Next++;
    if (m_Chaining)
    {
        // Must come before the list is set: SetIndicesAt inserts or erases bytes at this
        // sub-mesh's start, and a stale start would cut into another sub-mesh's indices.
        ChainUpTo(index);
        m_Chained = index;
    }
    const bool set = m_Mesh.SetIndicesAt(indices, count, index, kPrimitiveTriangles, kIndices16Bit, m_Users);
    // Postponed chaining begins with the first list that was accepted. A refused one moved no
    // bytes, so the starts after it are still right. With users it does not begin at all, as
    // SetIndicesAt has then chained the later starts itself.
    if (set && !m_Users && !m_Chaining)
    {
        m_Chaining = true;
        m_Chained = index;
    }
    return set;
}

// Has to be called after the last list, or the sub-meshes beyond it keep stale starts. With 5
// sub-meshes and 2 lists set, it chains sub-meshes 2 to 4. A second call changes nothing.
void Mesh::InOrderTriangleLists::Finish()
{
    if (m_Chaining)
        ChainUpTo(m_Mesh.m_SharedData->m_SubMeshes.size());
    m_Chaining = false;
}

// Aligned to a cache line, as the bounds loop it calls: its index scan is
// the other hot loop of an index upload.
__attribute__((aligned(64))) bool Mesh::SetIndicesAt(const void* indices, UInt32 count, UInt32 subMeshIndex,
                                                     int topology, UInt32 options, bool chainLater)
{
    MakeSharedDataUnique();
    // With kIndicesNoData the call only sizes the sub-mesh's room: indices may be null, and
    // neither the bounds check nor the copy takes place.
    const bool noData = (options & kIndicesNoData) != 0;
    const bool is16 = (options & kIndices16Bit) != 0;
    if (indices == nullptr && count != 0 && !noData)
    {
        ErrorString("failed setting triangles. triangles is NULL", GetInstanceID());
        return false;
    }
    if (subMeshIndex >= GetSubMeshCount())
    {
        ErrorString("Failed setting triangles. Submesh index is out of bounds.", GetInstanceID());
        return false;
    }
    // Only triangle lists are held to a multiple; for other topologies the count is taken as
    // given.
    if (topology == kPrimitiveTriangles && count % 3 != 0)
    {
        ErrorString("Failed setting triangles. The number of supplied triangle indices must be a multiple of 3.",
                    GetInstanceID());
        return false;
    }
    const UInt32 vertexCount = GetVertexCount();
    const bool written = !noData && count != 0;
    // 16-bit indices are scanned once, for the check and for the vertex
    // range; 32-bit ones give their range as they are narrowed below.
    mesh_index_scan::IndexRange range{0, 0};
    if (written && is16)
        range = mesh_index_scan::ScanIndexRange(static_cast<const UInt16*>(indices), count);
    // The last check before the buffer changes, so a refused call leaves indices and sub-meshes as
    // they were. For 16-bit input the range is real here, because written implies a count above 0.
    if (written &&
        (is16 ? range.highest >= vertexCount : mesh_index_scan::AnyIndexAtOrAbove(indices, count, false, vertexCount)))
    {
        ErrorString(FormatString("Failed setting triangles. Some indices are referencing out of bounds "
                                 "vertices. IndexCount: %d, VertexCount: %d",
                                 int(count), int(vertexCount))
                        .c_str(),
                    GetInstanceID());
        return false;
    }

    dynamic_array<UInt8>& buffer = m_SharedData->m_IndexBuffer;
    dynamic_array<SubMesh>& subMeshes = m_SharedData->m_SubMeshes;
    SubMesh& subMesh = subMeshes[subMeshIndex];
    // Both ends are clamped to the buffer, so the erase and the move below stay inside it even if
    // the sub-mesh's record reaches past the end.
    const size_t start = std::min<size_t>(subMesh.firstByte, buffer.size());
    const size_t oldEnd = std::min<size_t>(start + size_t(subMesh.indexCount) * 2, buffer.size());
    const size_t newBytes = size_t(count) * 2;
    // The buffer is one run shared by the sub-meshes, so a shorter list closes the gap behind it.
    // Going from 6 to 3 indices at byte 0 erases bytes 6 to 11, and the next sub-mesh's indices
    // move down to byte 6.
    if (newBytes < oldEnd - start)
        buffer.erase(buffer.begin() + start + newBytes, buffer.begin() + oldEnd);
    else if (newBytes > oldEnd - start)
    {
        // A longer list opens a gap at its old end. Going from 6 to 9 indices at byte 0 gives a
        // grow of 6 at byte 12, and what followed moves to byte 18.
        const size_t grow = newBytes - (oldEnd - start);
        const size_t at = oldEnd;
        buffer.resize_initialized(buffer.size() + grow, 0);
        // The buffer already has its new size here, so taking off grow and at leaves the length of
        // the old tail. The two areas can overlap, which memmove allows and memcpy does not.
        std::memmove(buffer.data() + at + grow, buffer.data() + at, buffer.size() - grow - at);
        // The gap still holds old tail bytes. Zeroing it matters with kIndicesNoData, where
        // nothing overwrites it and the added indices have to read as 0.
        std::memset(buffer.data() + at, 0, grow);
    }
    subMesh.firstByte = static_cast<UInt32>(start);
    subMesh.indexCount = count;
    subMesh.topology = topology;
    // The sub-meshes lie back to back in order, so a change of length here shifts every later
    // start. A caller that passes false has to chain them itself before they are used.
    if (chainLater)
        for (size_t i = subMeshIndex + 1; i < subMeshes.size(); ++i)
            subMeshes[i].firstByte = subMeshes[i - 1].firstByte + subMeshes[i - 1].indexCount * 2;
    if (written)
    {
        // Taken only now, because the resize above may have moved the buffer's memory.
        UInt16* out = reinterpret_cast<UInt16*>(buffer.data() + start);
        if (is16)
            std::memcpy(out, indices, newBytes);
        else
            // The vertex range comes from the indices as they are written,
            // not from a second pass over them.
            range = mesh_index_scan::NarrowIndices(static_cast<const UInt32*>(indices), count, out);
    }
    if ((options & kIndicesDontScan) != 0)
    {
        // Without a scan the sub-mesh claims all vertices and the bounds of the whole mesh.
        subMesh.firstVertex = 0;
        subMesh.vertexCount = vertexCount;
        subMesh.localAABB = m_LocalAABB;
    }
    else
    {
        if (written)
        {
            // Both ends count, hence the 1: indices 4 5 7 give a first vertex of 4 and a count of
            // 4, although vertex 6 is not used.
            subMesh.firstVertex = range.lowest;
            subMesh.vertexCount = range.highest - range.lowest + 1;
        }
        else
            UpdateSubMeshVertexRange(subMeshIndex);
        // Follows the range update, as the bounds are computed from the range just stored.
        if ((options & kIndicesDontCalculateBounds) == 0)
            RecalculateSubMeshBoundsFromRange(subMeshIndex);
    }
    m_Flags |= kIndexDataDirty;
    MarkCollisionStale();
    m_BoneBounds.clear();
    SendMeshMessage(kDidModifyMesh);
    return true;
}

void Mesh::UpdateSubMeshVertexRange(UInt32 index)
{
    MakeSharedDataUnique();
    if (index >= GetSubMeshCount())
        return;
    SubMesh& subMesh = m_SharedData->m_SubMeshes[index];
    const UInt16* indices = GetSubMeshIndices(index);
    // The scan needs at least one index; without any, its start values would come back as a range.
    // An empty sub-mesh gets 0 and 0 instead.
    if (indices == nullptr || subMesh.indexCount == 0)
    {
        subMesh.firstVertex = 0;
        subMesh.vertexCount = 0;
        return;
    }
    const mesh_index_scan::IndexRange range = mesh_index_scan::ScanIndexRange(indices, subMesh.indexCount);
    subMesh.firstVertex = range.lowest;
    subMesh.vertexCount = range.highest - range.lowest + 1;
}

void Mesh::SetSubMeshCount(UInt32 count, bool recalculateBounds)
{
    MakeSharedDataUnique();
    dynamic_array<SubMesh>& subMeshes = m_SharedData->m_SubMeshes;
    dynamic_array<UInt8>& buffer = m_SharedData->m_IndexBuffer;
    if (count == 0)
    {
        buffer.clear();
        subMeshes.clear();
        return;
    }
    if (count < subMeshes.size())
    {
        // Cuts the buffer where the first dropped sub-mesh starts, which works because the
        // sub-meshes lie in order. It has to precede the next line, which removes the record it
        // reads. With starts 0, 12 and 18, going down to 1 sub-mesh keeps 12 bytes.
        buffer.resize_uninitialized(std::min<size_t>(subMeshes[count].firstByte, buffer.size()));
        subMeshes.resize_uninitialized(count);
        return;
    }
    if (count > subMeshes.size())
    {
        SubMesh added;
        // The added sub-meshes are empty, so they can all start at the buffer's end. Setting
        // indices on one of them chains the starts after it.
        added.firstByte = static_cast<UInt32>(buffer.size());
        subMeshes.resize_initialized(count, added);
        if (recalculateBounds)
            RecalculateBounds();
    }
}

void Mesh::SetBindposes(const Matrix4x4f* matrices, UInt32 count)
{
    MakeSharedDataUnique();
    m_SharedData->m_BindPoses.assign(matrices, matrices + count);
}

bool Mesh::SetBoneWeights(const BoneInfluence* influences, UInt32 count)
{
    MakeSharedDataUnique();
    // Runs before the size check, so a refused call drops the caches too, although the weights
    // stay.
    ClearSkinCaches();
    // A count of 0 passes and removes the weights; any other count has to match the vertices one
    // to one.
    if (count != 0 && count != GetVertexCount())
    {
        ErrorString("Mesh.boneWeights is out of bounds. The supplied array needs to be the same size as the "
                    "Mesh.vertices array.",
                    GetInstanceID());
        return false;
    }
    if (count != 0)
    {
        m_SharedData->m_Skin.assign(influences, influences + count);
        SendMeshMessage(kDidModifyMesh);
    }
    else
        m_SharedData->m_Skin.clear();
    ConvertUnsupportedChannelFormats();
    return true;
}

// Cached in m_MaxBoneIndex: -1 stands for not yet known and also for a mesh without weights, and
// -2 for a negative index somewhere. All four indices of a vertex count, even those with weight 0:
// 0 3 1 0 gives 3.
SInt32 Mesh::GetMaxBoneIndex()
{
    if (m_MaxBoneIndex == -1)
    {
        SInt32 highest = -1;
        bool invalid = false;
        for (const BoneInfluence& influence : m_SharedData->m_Skin)
            for (SInt32 bone : influence.boneIndex)
            {
                invalid |= bone < 0;
                highest = std::max(highest, bone);
            }
        m_MaxBoneIndex = invalid ? -2 : highest;
    }
    return m_MaxBoneIndex;
}

// The result has one box per bind pose, or is empty if a bone index is out of range. It is a
// reference to the mesh's cache, which SetVertices and the index setters empty.
const dynamic_array<MinMaxBounds>& Mesh::GetBoneBounds()
{
    const dynamic_array<Matrix4x4f>& bindPoses = m_SharedData->m_BindPoses;
    if (m_BoneBounds.size() == bindPoses.size() && !m_BoneBounds.empty())
        return m_BoneBounds;
    const dynamic_array<BoneInfluence>& skin = m_SharedData->m_Skin;
    // Called for its side effect: it fills m_MaxBoneIndex, which the next test reads directly.
    GetMaxBoneIndex();
    m_BoneBounds.clear();
    // This test is what lets the loop below use a bone index on bindPoses and m_BoneBounds without
    // checking it again.
    if (m_MaxBoneIndex == -2 || m_MaxBoneIndex >= static_cast<SInt32>(bindPoses.size()))
    {
        ErrorString("Bone influences index is not within the number of bones.", GetInstanceID());
        return m_BoneBounds;
    }
    const UInt32 vertexCount = GetVertexCount();
    dynamic_array<float> positions(kMemTempAlloc);
    positions.resize_uninitialized(size_t(vertexCount) * 3);
    mesh_operations::ReadChannelAsFloats(m_SharedData->m_VertexData, kShaderChannelVertex, 3, positions.data());
    // With blend shapes a vertex stands for the box of all its shapes.
    dynamic_array<Vector3f> lows(kMemTempAlloc), highs(kMemTempAlloc);
    lows.resize_uninitialized(vertexCount);
    highs.resize_uninitialized(vertexCount);
    for (UInt32 v = 0; v < vertexCount; ++v)
        lows[v] = highs[v] = mesh_operations::LoadVector3(&positions[size_t(v) * 3]);
    for (const BlendShapeVertex& shape : m_Shapes.vertices)
    {
        if (shape.index >= vertexCount)
            continue;
        // A shape stores an offset from the base position. A vertex at x = 1 with offsets of 2 and
        // -3 ends with a low of -2 and a high of 3.
        const Vector3f p = mesh_operations::LoadVector3(&positions[size_t(shape.index) * 3]) + shape.vertex;
        lows[shape.index] = Min(lows[shape.index], p);
        highs[shape.index] = Max(highs[shape.index], p);
    }
    const bool twoPoints = !m_Shapes.vertices.empty();
    m_BoneBounds.resize_initialized(bindPoses.size(), MinMaxBounds());
    for (UInt32 v = 0; v < vertexCount && v < skin.size(); ++v)
    {
        for (int k = 0; k < 4; ++k)
        {
            // A slot without weight does not move the vertex. Counting it would stretch the box of
            // whichever bone its index happens to name.
            if (skin[v].weight[k] <= 0.0f)
                continue;
            const SInt32 bone = skin[v].boneIndex[k];
            MinMaxBounds& box = m_BoneBounds[bone];
            // The bind pose takes the vertex from mesh space to the bone's own space, so each box
            // is relative to its bone.
            const Vector3f a = bindPoses[bone].MultiplyPoint3(lows[v]);
            box.Encapsulate(a);
            if (twoPoints)
                box.Encapsulate(bindPoses[bone].MultiplyPoint3(highs[v]));
        }
    }
    return m_BoneBounds;
}

void Mesh::RecalculateNormals()
{
    using namespace mesh_operations;
    MakeSharedDataUnique();
    const UInt32 vertexCount = GetVertexCount();
    if (vertexCount != 0)
    {
        SetChannelFormat(kShaderChannelVertex, kVertexFormatFloat, 3);
        SetChannelFormat(kShaderChannelNormal, kVertexFormatFloat, 3);
        dynamic_array<UInt32> triangles(kMemTempAlloc);
        GetTriangles(triangles);
        dynamic_array<float> positions(kMemTempAlloc);
        positions.resize_uninitialized(size_t(vertexCount) * 3);
        ReadChannelAsFloats(m_SharedData->m_VertexData, kShaderChannelVertex, 3, positions.data());
        dynamic_array<Vector3f> normals(kMemTempAlloc);
        normals.resize_initialized(vertexCount, Vector3f(0, 0, 0));
        for (size_t t = 0; t + 2 < triangles.size(); t += 3)
        {
            const UInt32 i0 = triangles[t], i1 = triangles[t + 1], i2 = triangles[t + 2];
            // Skips a triangle that refers past the last vertex, since its indices address
            // positions and normals directly.
            if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount)
                continue;
            const Vector3f p0 = LoadVector3(&positions[size_t(i0) * 3]);
            // The cross product is left unnormalised on purpose of weighting: its length is twice
            // the triangle's area, so larger triangles count for more. Edges (1,0,0) and (0,1,0)
            // give (0,0,1); doubling both gives (0,0,4).
            const Vector3f n =
                Cross(LoadVector3(&positions[size_t(i1) * 3]) - p0, LoadVector3(&positions[size_t(i2) * 3]) - p0);
            // Sums are kept per index, not per position, so vertices duplicated at one place keep
            // separate normals and the edge between them stays hard.
            normals[i0] += n;
            normals[i1] += n;
            normals[i2] += n;
        }
        for (Vector3f& n : normals)
        {
            const float length = Magnitude(n);
            // A vertex without triangles, or whose sum cancels out, has length 0. It keeps a zero
            // normal instead of being divided by zero.
            if (length > 0.0f)
                n /= length;
        }
        WriteChannel(m_SharedData->m_VertexData, kShaderChannelNormal, normals.data(),
                     VertexChannelFormat{kVertexFormatFloat, 3});
    }
    m_Flags |= kVertexDataDirty;
    SendMeshMessage(kDidModifyMesh);
}

void Mesh::RecalculateTangents()
{
    using namespace mesh_operations;
    MakeSharedDataUnique();
    // A tangent channel that is already there keeps its format; only a missing one is created, as
    // four floats.
    if (!m_SharedData->m_VertexData.HasChannel(kShaderChannelTangent))
        SetChannelFormat(kShaderChannelTangent, kVertexFormatFloat, 4);
    const UInt32 vertexCount = GetVertexCount();
    const VertexData& vertexData = m_SharedData->m_VertexData;
    dynamic_array<UInt32> triangles(kMemTempAlloc);
    // Tangents need both normals and the first texture set. If either is missing the triangles are
    // not even gathered, and the defaults below are written.
    const bool haveInputs = vertexCount != 0 && vertexData.HasChannel(kShaderChannelNormal) &&
                            vertexData.HasChannel(kShaderChannelTexCoord0);
    if (haveInputs)
        GetTriangles(triangles);
    dynamic_array<Vector4f> tangents(kMemTempAlloc);
    // Every vertex starts with a valid tangent along x and a fourth component of 1, so the channel
    // is filled even when there is nothing to compute from.
    tangents.resize_initialized(vertexCount, Vector4f(1, 0, 0, 1));
    if (haveInputs && triangles.size() >= 3)
    {
        dynamic_array<float> positions(kMemTempAlloc), normals(kMemTempAlloc), uvs(kMemTempAlloc);
        positions.resize_uninitialized(size_t(vertexCount) * 3);
        normals.resize_uninitialized(size_t(vertexCount) * 3);
        uvs.resize_uninitialized(size_t(vertexCount) * 2);
        ReadChannelAsFloats(vertexData, kShaderChannelVertex, 3, positions.data());
        ReadChannelAsFloats(vertexData, kShaderChannelNormal, 3, normals.data());
        ReadChannelAsFloats(vertexData, kShaderChannelTexCoord0, 2, uvs.data());
        dynamic_array<TangentContribution> sums(kMemTempAlloc);
        sums.resize_initialized(vertexCount, TangentContribution());
        for (size_t k = 0; k + 2 < triangles.size(); k += 3)
        {
            const UInt32 idx[3] = {triangles[k], triangles[k + 1], triangles[k + 2]};
            if (idx[0] >= vertexCount || idx[1] >= vertexCount || idx[2] >= vertexCount)
                continue;
            TangentContribution corners[3];
            TriangleTangentContribution(LoadVector3(&positions[size_t(idx[0]) * 3]),
                                        LoadVector3(&positions[size_t(idx[1]) * 3]),
                                        LoadVector3(&positions[size_t(idx[2]) * 3]),
                                        Vector2f(uvs[size_t(idx[0]) * 2], uvs[size_t(idx[0]) * 2 + 1]),
                                        Vector2f(uvs[size_t(idx[1]) * 2], uvs[size_t(idx[1]) * 2 + 1]),
                                        Vector2f(uvs[size_t(idx[2]) * 2], uvs[size_t(idx[2]) * 2 + 1]), corners);
            // Corners of triangles that share a vertex add up in one sum, and the loop after this
            // one turns each sum into the final tangent with the help of the vertex's normal.
            for (int c = 0; c < 3; ++c)
                sums[idx[c]] += corners[c];
        }
        for (UInt32 v = 0; v < vertexCount; ++v)
            FinishVertexTangent(sums[v], LoadVector3(&normals[size_t(v) * 3]), tangents[v]);
    }
    if (vertexCount != 0)
        WriteChannel(m_SharedData->m_VertexData, kShaderChannelTangent, tangents.data(),
                     VertexChannelFormat{kVertexFormatFloat, 4});
    m_Flags |= kVertexDataDirty;
    SendMeshMessage(kDidModifyMesh);
}

void Mesh::ConvertUnsupportedChannelFormats()
{
    const GraphicsCaps& caps = GetGraphicsCaps();
    VertexData& vertexData = m_SharedData->m_VertexData;
    VertexChannelFormat formats[kShaderChannelCount];
    vertexData.GetChannelFormats(formats);
    ShaderChannelMask reformat = 0;
    for (int c = 0; c < kShaderChannelCount; ++c)
    {
        if (!vertexData.HasChannel(c))
            continue;
        const bool half = formats[c].format == kVertexFormatFloat16 && caps.supportsHalfFloatVertex == 0;
        const bool snorm = formats[c].format == kVertexFormatSNorm8 && caps.supportsSNormVertex == 0;
        if (!half && !snorm)
            continue;
        formats[c].format = kVertexFormatFloat;
        // A normal becomes three floats whatever dimension it was stored with; the other channels
        // keep theirs.
        if (c == kShaderChannelNormal)
            formats[c].dimension = 3;
        reformat |= 1u << c;
    }
    if (reformat != 0)
    {
        // Done only when something has to change. The data is reached through m_SharedData again
        // afterwards, because vertexData was bound before this call and may refer to the earlier
        // copy.
        MakeSharedDataUnique();
        UInt32 masks[kMaxVertexStreams];
        m_SharedData->m_VertexData.GetStreamMasks(masks);
        // Vertex count and stream masks are passed on unchanged, so the channels stay in their
        // streams and only the formats differ.
        m_SharedData->m_VertexData.Resize(GetVertexCount(), reformat, 0, masks, formats);
        m_Flags |= kVertexDataDirty;
    }
    ColorsToDeviceOrder(true);
}

void Mesh::CopyTransformedFrom(Mesh& source, const Matrix4x4f& matrix)
{
    using namespace mesh_operations;
    MakeSharedDataUnique();
    const VertexData& from = source.GetVertexData();
    VertexData& to = m_SharedData->m_VertexData;
    to.CopyWithChannels(from, from.GetChannelMask());
    const UInt32 count = to.GetVertexCount();
    dynamic_array<float> values(kMemTempAlloc);
    if (to.HasChannel(kShaderChannelVertex))
    {
        values.resize_uninitialized(size_t(count) * 3);
        ReadChannelAsFloats(to, kShaderChannelVertex, 3, values.data());
        // Positions are transformed as points, so the matrix's translation applies to them, unlike
        // the normals and tangents below.
        for (UInt32 v = 0; v < count; ++v)
            StoreVector3(&values[size_t(v) * 3], matrix.MultiplyPoint3(LoadVector3(&values[size_t(v) * 3])));
        WriteChannel(to, kShaderChannelVertex, values.data(), VertexChannelFormat{kVertexFormatFloat, 3});
    }
    if (to.HasChannel(kShaderChannelNormal))
    {
        // Normals use the inverse transpose so that they stay perpendicular under uneven scale.
        // With x doubled, the surface direction (1,-1,0) becomes (2,-1,0) and the normal (1,1,0)
        // becomes (0.5,1,0): their dot product is still 0. The scale changes the length, hence the
        // normalising.
        Matrix4x4f inverse;
        Matrix4x4f::Invert(matrix, inverse);
        inverse.Transpose();
        values.resize_uninitialized(size_t(count) * 3);
        ReadChannelAsFloats(to, kShaderChannelNormal, 3, values.data());
        for (UInt32 v = 0; v < count; ++v)
            StoreVector3(&values[size_t(v) * 3],
                         NormalizeSafe(inverse.MultiplyVector3(LoadVector3(&values[size_t(v) * 3]))));
        WriteChannel(to, kShaderChannelNormal, values.data(), VertexChannelFormat{kVertexFormatFloat, 3});
    }
    if (to.HasChannel(kShaderChannelTangent))
    {
        values.resize_uninitialized(size_t(count) * 4);
        ReadChannelAsFloats(to, kShaderChannelTangent, 4, values.data());
        // Tangents lie in the surface, so they go through the matrix itself. The step is four
        // floats but three are stored, which keeps the fourth component as it was read.
        for (UInt32 v = 0; v < count; ++v)
            StoreVector3(&values[size_t(v) * 4],
                         NormalizeSafe(matrix.MultiplyVector3(LoadVector3(&values[size_t(v) * 4]))));
        WriteChannel(to, kShaderChannelTangent, values.data(), VertexChannelFormat{kVertexFormatFloat, 4});
    }
    const SharedMeshData& sourceData = source.GetSharedData();
    m_SharedData->m_IndexBuffer = sourceData.m_IndexBuffer;
    m_SharedData->m_SubMeshes = sourceData.m_SubMeshes;
    m_SharedData->m_Skin = sourceData.m_Skin;
    // The colour bytes were copied as they are, so the flag for their order has to come from the
    // source and not from what this mesh held before.
    m_Flags = (m_Flags & ~kColorsInDeviceOrder) | (source.m_Flags & kColorsInDeviceOrder);
    m_LocalAABB = source.m_LocalAABB;
    MarkCollisionStale();
    MarkModified(from.GetChannelMask(), true);
    // The weights were replaced above, so values cached from the old ones no longer apply.
    ClearSkinCaches();
}
