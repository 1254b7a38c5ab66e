/*
 * Turns the per-renderer entries of a canvas into sort records and writes the final vertex and
 * index buffers. SetCanvasEntryMesh and UpdateCanvasEntryBounds keep an entry's mesh reference and
 * root-space box current; CollectCanvasSortRecords then filters the entries into records with
 * totals, and WriteCanvasGeometry copies the mesh data of the resulting draw instructions,
 * transformed and tinted, into caller-owned buffers. Bounds must be refreshed after a matrix or
 * local box change and before collecting, because records copy them. GetCanvasVertexLayout and
 * WriteVertex have to agree on which attributes exist and how many bytes they take.
 */
#include "Runtime/UI/CanvasRenderEntry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/threads/Mutex.h"
#include "Runtime/core/threads/Thread.h"

namespace CanvasRenderEntryDetail
{
const float kInfinity = std::numeric_limits<float>::infinity();

// An empty box has its minimum at plus and its maximum at minus infinity, so the first point
// merged with std::min and std::max becomes the box, and a test for min <= max tells empty from
// filled.
void SetEmpty(float mn[3], float mx[3])
{
    for (int c = 0; c < 3; ++c)
    {
        mn[c] = kInfinity;
        mx[c] = -kInfinity;
    }
}

// Valid sub-mesh ranges lie inside the mesh's vertex and index data.
bool SubMeshInsideMesh(const SubMesh& subMesh, const SharedMeshData& mesh)
{
    // Both ends are summed in 64 bits, since a 32-bit sum of a large start and count could wrap to
    // a small number and pass the range test.
    const UInt64 vertexEnd = UInt64(subMesh.firstVertex) + subMesh.vertexCount;
    // Indices are 16 bits wide: firstByte 12 with 6 indices ends at byte 24, so the index buffer
    // must hold at least 24 bytes.
    const UInt64 indexEnd = UInt64(subMesh.firstByte) + UInt64(subMesh.indexCount) * 2;
    return subMesh.vertexCount != 0 && subMesh.indexCount != 0 && (subMesh.firstByte & 1) == 0 &&
           vertexEnd <= mesh.m_VertexData.GetVertexCount() && indexEnd <= mesh.m_IndexBuffer.size();
}

// Decides whether a sub-mesh gets a record. A placeholder passes before the other tests because it
// carries no geometry and only marks a break in the order.
bool RecordValid(const UI::CanvasRenderEntry& entry, const SubMesh& subMesh, SInt32 material, bool screenSpace,
                 UI::CanvasMaterialCheck materialLoaded)
{
    if (entry.placeholder)
        return true;
    // Lanes 0 and 1 compare min with max in x and y, and lanes 2 and 3 repeat this with negated
    // values. The strict comparison rejects zero width or height, and its negated form also
    // rejects NaN. World-space canvases skip this, so an element seen edge-on along an axis keeps
    // its record.
    if (screenSpace)
        for (int lane = 0; lane < 4; ++lane)
            if (!(entry.rectMin[lane] < entry.rectMax[lane]))
                return false;
    // The null test must precede the dereference, and the material lookup comes last because it
    // may take the object lock; cheaper reasons to reject an entry avoid it.
    return entry.meshData != nullptr && SubMeshInsideMesh(subMesh, *entry.meshData) && !entry.culled &&
           entry.color[3] > 0 && entry.inheritedAlpha > 0 && material != 0 && materialLoaded(material);
}

// Reads one float channel of a mesh vertex; false when the mesh has no such
// float channel.
bool ReadFloats(const VertexData& data, int channel, UInt32 vertex, float* out, int count)
{
    if (!data.HasChannel(channel))
        return false;
    const ChannelInfo& info = data.GetChannel(channel);
    if (info.format != kVertexFormatFloat)
        return false;
    const StreamInfo& stream = data.GetStream(info.stream);
    const UInt8* p = data.GetDataPtr() + stream.offset + UInt64(stream.stride) * vertex + info.offset;
    // A channel may have fewer components than asked for. The rest of out keeps the caller's
    // defaults, so a two-component position read into {0, 0, 0} gets z = 0.
    const int n = std::min<int>(count, info.dimension);
    std::memcpy(out, p, sizeof(float) * n);
    return true;
}

// Accepts colours stored as four bytes, scaled to 0..1, or as four floats. In other cases it
// returns false and leaves out untouched, so WriteVertex falls back to white.
bool ReadColor(const VertexData& data, UInt32 vertex, float out[4])
{
    if (!data.HasChannel(kShaderChannelColor))
        return false;
    const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
    const StreamInfo& stream = data.GetStream(info.stream);
    const UInt8* p = data.GetDataPtr() + stream.offset + UInt64(stream.stride) * vertex + info.offset;
    if (info.format == kVertexFormatColor)
    {
        for (int c = 0; c < 4; ++c)
            out[c] = p[c] / 255.0f;
        return true;
    }
    if (info.format == kVertexFormatFloat && info.dimension == 4)
    {
        std::memcpy(out, p, sizeof(float) * 4);
        return true;
    }
    return false;
}

UInt8 PackChannel(float value)
{
    // Clamping first keeps the cast within 0..255. With this argument order NaN ends up as 0.
    value = std::min(1.0f, std::max(0.0f, value));
    // Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.0 gives 255.
    return static_cast<UInt8>(value * 255.0f + 0.5f);
}

// Appends raw values and moves the write pointer on, so the order of the Put calls is the
// attribute order in the vertex.
template <class T> void Put(UInt8*& out, const T* values, int count)
{
    std::memcpy(out, values, sizeof(T) * count);
    out += sizeof(T) * count;
}

// Writes one vertex as position, normal, colour, up to four uv sets and tangent. Disabled
// attributes take no space, and the bytes written must add up to layout.stride. Channels the mesh
// lacks are filled with the defaults set before each read.
void WriteVertex(const SharedMeshData& mesh, UInt32 vertex, const UI::CanvasDrawInstruction& draw,
                 const UI::CanvasVertexLayout& layout, bool linear, UInt8* out)
{
    const VertexData& data = mesh.m_VertexData;
    float position[3] = {0, 0, 0};
    ReadFloats(data, kShaderChannelVertex, vertex, position, 3);
    const Vector3f p = draw.matrix.MultiplyPoint3(Vector3f(position[0], position[1], position[2]));
    const float transformed[3] = {p.x, p.y, p.z};
    Put(out, transformed, 3);
    if (layout.normal)
    {
        float normal[3] = {0, 0, -1};
        ReadFloats(data, kShaderChannelNormal, vertex, normal, 3);
        const Vector3f n = draw.matrix.MultiplyVector3(Vector3f(normal[0], normal[1], normal[2]));
        const float value[3] = {n.x, n.y, n.z};
        Put(out, value, 3);
    }
    float color[4] = {1, 1, 1, 1};
    ReadColor(data, vertex, color);
    UInt8 packed[4];
    for (int c = 0; c < 4; ++c)
    {
        // Only red, green and blue are converted to linear; alpha is coverage, not light, and
        // stays as stored. The element's colour is multiplied in after the conversion.
        const float v = (linear && c < 3) ? GammaToLinearSpace(color[c]) : color[c];
        packed[c] = PackChannel(v * draw.color[c]);
    }
    Put(out, packed, 4);
    const bool enabled[4] = {true, layout.uv1, layout.uv2, layout.uv3};
    for (int uv = 0; uv < 4; ++uv)
    {
        if (!enabled[uv])
            continue;
        float value[2] = {0, 0};
        ReadFloats(data, kShaderChannelTexCoord0 + uv, vertex, value, 2);
        Put(out, value, 2);
    }
    if (layout.tangent)
    {
        float tangent[4] = {1, 0, 0, -1};
        ReadFloats(data, kShaderChannelTangent, vertex, tangent, 4);
        const Vector3f t = draw.matrix.MultiplyVector3(Vector3f(tangent[0], tangent[1], tangent[2]));
        // The fourth tangent component is a handedness sign, not a direction, so it bypasses the
        // matrix.
        const float value[4] = {t.x, t.y, t.z, tangent[3]};
        Put(out, value, 4);
    }
}
} // namespace CanvasRenderEntryDetail

namespace UI
{
CanvasRenderEntry::CanvasRenderEntry()
{
    std::fill(materials, materials + kMaxCanvasSubMeshes, 0);
    matrix.SetIdentity();
    CanvasRenderEntryDetail::SetEmpty(localMin, localMax);
    CanvasRenderEntryDetail::SetEmpty(rootMin, rootMax);
    const float inf = CanvasRenderEntryDetail::kInfinity;
    for (int lane = 0; lane < 4; ++lane)
    {
        rectMin[lane] = inf;
        rectMax[lane] = -inf;
    }
}

// The new mesh is retained before the old one is released. If both are the same object, the
// reverse order could drop its last reference and free it.
void SetCanvasEntryMesh(CanvasRenderEntry& entry, SharedMeshData* meshData)
{
    if (meshData != nullptr)
        meshData->Retain();
    if (entry.meshData != nullptr)
        ThreadSharedObject::Release(entry.meshData, entry.meshData->GetMemoryLabel());
    entry.meshData = meshData;
}

// Rebuilds the root-space box from localMin, localMax and matrix, so those must be up to date
// first. An empty local box gives an empty root box, a rectangle that fails the screen-space test
// in RecordValid, and flat = false.
void UpdateCanvasEntryBounds(CanvasRenderEntry& entry)
{
    using namespace CanvasRenderEntryDetail;
    SetEmpty(entry.rootMin, entry.rootMax);
    if (entry.localMin[0] <= entry.localMax[0] && entry.localMin[1] <= entry.localMax[1] &&
        entry.localMin[2] <= entry.localMax[2])
    {
        // The three bits of corner pick max or min per axis: corner 5 is max x, min y, max z. All
        // eight are needed because a rotation can make a different corner the extreme on each
        // axis.
        for (int corner = 0; corner < 8; ++corner)
        {
            const Vector3f local((corner & 1) ? entry.localMax[0] : entry.localMin[0],
                                 (corner & 2) ? entry.localMax[1] : entry.localMin[1],
                                 (corner & 4) ? entry.localMax[2] : entry.localMin[2]);
            const Vector3f p = entry.matrix.MultiplyPoint3(local);
            const float v[3] = {p.x, p.y, p.z};
            for (int c = 0; c < 3; ++c)
            {
                entry.rootMin[c] = std::min(entry.rootMin[c], v[c]);
                entry.rootMax[c] = std::max(entry.rootMax[c], v[c]);
            }
        }
    }
    // For a box from (0, 0) to (10, 5), rectMin is (0, 0, -10, -5) and rectMax is (10, 5, 0, 0).
    // Two boxes overlap when each lane of one's rectMin is below the same lane of the other's
    // rectMax.
    entry.rectMin[0] = entry.rootMin[0];
    entry.rectMin[1] = entry.rootMin[1];
    entry.rectMin[2] = -entry.rootMax[0];
    entry.rectMin[3] = -entry.rootMax[1];
    entry.rectMax[0] = entry.rootMax[0];
    entry.rectMax[1] = entry.rootMax[1];
    entry.rectMax[2] = -entry.rootMin[0];
    entry.rectMax[3] = -entry.rootMin[1];
    // Flat means that the whole box lies within 0.001 of the root's z = 0 plane, not merely that
    // it has no depth.
    entry.flat = std::fabs(entry.rootMin[2]) <= 0.001f && std::fabs(entry.rootMax[2]) <= 0.001f;
    entry.dirty = 2;
}

bool IsCanvasMaterialLoaded(SInt32 materialID)
{
    InstanceIDMap* map = GetInstanceIDMap();
    if (materialID == 0 || map == nullptr)
        return false;
    // The batch jobs ask from worker threads: only the main thread reads the
    // map without the object lock.
    if (Thread::CurrentThreadIsMainThread())
        return map->FindObject(materialID) != nullptr;
    Mutex& lock = GetObjectLock();
    lock.Lock();
    const bool found = map->FindObject(materialID) != nullptr;
    lock.Unlock();
    return found;
}

void CollectCanvasSortRecords(const CanvasRenderEntry* entries, size_t count, bool screenSpace,
                              CanvasMaterialCheck materialLoaded, std::vector<CanvasDrawItem>& records,
                              CanvasRecordTotals& totals)
{
    using namespace CanvasRenderEntryDetail;
    records.clear();
    totals = CanvasRecordTotals();
    SetEmpty(totals.boundsMin, totals.boundsMax);
    const SubMesh defaultSubMesh;
    for (size_t e = 0; e < count; ++e)
    {
        const CanvasRenderEntry& entry = entries[e];
        // The count is clamped to 0..8 because it indexes the fixed arrays of the entry.
        const int used = std::min(std::max(entry.usedSubMeshCount, 0), kMaxCanvasSubMeshes);
        // The loop runs once even with no used sub-mesh, so that a placeholder still yields its
        // break record. An ordinary entry in that state has material 0 and is rejected.
        for (int s = 0; s < std::max(used, 1); ++s)
        {
            const SubMesh& subMesh = s < used ? entry.subMeshes[s] : defaultSubMesh;
            const SInt32 material = s < used ? entry.materials[s] : 0;
            if (!RecordValid(entry, subMesh, material, screenSpace, materialLoaded))
                continue;
            CanvasDrawItem record;
            record.materialID = static_cast<UInt32>(material);
            record.textureID = static_cast<UInt32>(entry.mainTextureID);
            record.alphaTextureID = static_cast<UInt32>(entry.alphaTextureID);
            record.texelSize = entry.texelSize;
            // The pointer is copied without taking a reference, so the entry must keep its mesh
            // for as long as the records are used.
            record.geometry = entry.meshData;
            // Bytes become an element number: firstByte 12 is index 6.
            record.firstElement = subMesh.firstByte / 2;
            record.elementCount = subMesh.indexCount;
            record.vertexCount = subMesh.vertexCount;
            record.baseVertex = subMesh.firstVertex;
            record.matrix = entry.matrix;
            // Rejected sub-meshes leave no gap, so this equals the record's place in the vector.
            record.listPosition = static_cast<UInt32>(records.size());
            for (int c = 0; c < 2; ++c)
            {
                record.screenMin[c] = entry.rootMin[c];
                record.screenMax[c] = entry.rootMax[c];
            }
            for (int c = 0; c < 3; ++c)
            {
                record.worldMin[c] = entry.rootMin[c];
                record.worldMax[c] = entry.rootMax[c];
            }
            std::copy(entry.color, entry.color + 4, record.color);
            record.inheritedAlpha = entry.inheritedAlpha;
            std::copy(entry.clipRect, entry.clipRect + 4, record.clipRect);
            record.alphaSampleAdd = entry.alphaOnly;
            record.clipping = entry.clipping;
            record.isBreak = entry.placeholder;
            record.hasGeometry = !entry.placeholder;
            record.flat = entry.flat;
            records.push_back(record);
            // Breaks draw nothing and must not add to the buffer sizes or the bounds.
            if (entry.placeholder)
                continue;
            totals.vertexCount += record.vertexCount;
            totals.indexCount += record.elementCount;
            for (int c = 0; c < 3; ++c)
            {
                totals.boundsMin[c] = std::min(totals.boundsMin[c], entry.rootMin[c]);
                totals.boundsMax[c] = std::max(totals.boundsMax[c], entry.rootMax[c]);
            }
            totals.boundsEmpty = false;
        }
    }
}

CanvasVertexLayout GetCanvasVertexLayout(int channelFlags)
{
    CanvasVertexLayout layout{};
    layout.uv1 = (channelFlags & 1) != 0;
    layout.uv2 = (channelFlags & 2) != 0;
    layout.uv3 = (channelFlags & 4) != 0;
    layout.normal = (channelFlags & 8) != 0;
    layout.tangent = (channelFlags & 16) != 0;
    // 24 bytes are always present: position 12, packed colour 4 and the first uv set 8. Flags 9
    // (uv1 and normal) give 24 + 12 + 8 = 44. A new attribute has to be added here, in the mask
    // below and in WriteVertex.
    layout.stride = 24 + (layout.normal ? 12 : 0) + (layout.uv1 ? 8 : 0) + (layout.uv2 ? 8 : 0) + (layout.uv3 ? 8 : 0) +
                    (layout.tangent ? 16 : 0);
    layout.channels = (1u << kShaderChannelVertex) | (1u << kShaderChannelColor) | (1u << kShaderChannelTexCoord0);
    if (layout.normal)
        layout.channels |= 1u << kShaderChannelNormal;
    if (layout.uv1)
        layout.channels |= 1u << kShaderChannelTexCoord1;
    if (layout.uv2)
        layout.channels |= 1u << kShaderChannelTexCoord2;
    if (layout.uv3)
        layout.channels |= 1u << kShaderChannelTexCoord3;
    if (layout.tangent)
        layout.channels |= 1u << kShaderChannelTangent;
    return layout;
}

UInt32 WriteCanvasGeometry(const CanvasDrawInstruction* instructions, size_t count, const CanvasVertexLayout& layout,
                           bool linear, UInt8* vertices, size_t vertexBytes, UInt16* indices, size_t indexBytes)
{
    if (vertices == nullptr || indices == nullptr)
        return 0;
    // The stride must be non-zero, as it is in layouts from GetCanvasVertexLayout. Division rounds
    // down, so a tail too short for a whole vertex is not used.
    const UInt64 vertexCapacity = vertexBytes / layout.stride;
    const UInt64 indexCapacity = indexBytes / 2;
    UInt64 vertexPosition = 0;
    UInt64 indexPosition = 0;
    bool warned = false;
    for (size_t i = 0; i < count; ++i)
    {
        const CanvasDrawInstruction& draw = instructions[i];
        if (!draw.drawn || draw.geometry == nullptr)
            continue;
        // The buffers were sized before the last changes reached the
        // records: never write past them.
        if (vertexPosition + draw.vertexCount > vertexCapacity || indexPosition + draw.elementCount > indexCapacity)
        {
            if (!warned)
                LogMessage("Canvas geometry does not fit its buffers; elements are left out this frame.", 0, "", 0,
                           kLogModeScriptingWarning, 0);
            warned = true;
            // The positions do not advance for a skipped element, so a later, smaller one may
            // still fit.
            continue;
        }
        const SharedMeshData& mesh = *static_cast<const SharedMeshData*>(draw.geometry);
        const UInt32 meshVertices = mesh.m_VertexData.GetVertexCount();
        UInt8* out = vertices + vertexPosition * layout.stride;
        for (UInt32 v = 0; v < draw.vertexCount; ++v, out += layout.stride)
            CanvasRenderEntryDetail::WriteVertex(mesh, draw.baseVertex + v, draw, layout, linear, out);
        const UInt16* source = mesh.GetIndices() + draw.firstElement;
        // Output indices count from the sub-batch's first vertex, while mesh indices count from
        // the start of the mesh. With vertexPosition 100, sub-batch start 60 and baseVertex 10,
        // mesh index 12 becomes 40 + 12 - 10 = 42. The result is stored in 16 bits and so has to
        // stay below 65536.
        const UInt64 shift = vertexPosition - draw.subBatchFirstVertex;
        for (UInt32 k = 0; k < draw.elementCount; ++k)
        {
            UInt32 index = source[k];
            if (index < draw.baseVertex || index >= draw.baseVertex + draw.vertexCount || index >= meshVertices)
                index = draw.baseVertex;
            indices[indexPosition + k] = static_cast<UInt16>(shift + index - draw.baseVertex);
        }
        vertexPosition += draw.vertexCount;
        indexPosition += draw.elementCount;
    }
    return static_cast<UInt32>(vertexPosition);
}
} // namespace UI
