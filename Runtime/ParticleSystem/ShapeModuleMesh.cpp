// The mesh sources of the shape module: resolving the emission mesh, its
// triangle table and sub-mesh colours, and placing particles on it.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Geometry/TriangleStripConversion.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Graphics/Mesh/SkinningRecord.h"
#include "Runtime/ParticleSystem/ShapeModule.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/strings/FormatString.h"

namespace shape_module_mesh_detail
{
constexpr UInt32 kWhite = 0xFFFFFFFFu;

// Red lands in the lowest byte and alpha in the highest. The clamp keeps a channel within its own
// 8 bits, since a value above 1 would otherwise spill into the next channel. Adding 0.5 rounds to
// nearest: 0.5 gives 127.5 + 0.5 = 128.
UInt32 PackColor(const ColorRGBA& c)
{
    const float channels[4] = {c.r, c.g, c.b, c.a};
    UInt32 out = 0;
    for (int k = 0; k < 4; ++k)
        out |= UInt32(std::clamp(channels[k], 0.0f, 1.0f) * 255.0f + 0.5f) << (8 * k);
    return out;
}

// The material property names the sub-mesh colours come from.
FastPropertyName& ColorName()
{
    // A function-local static is built on the first call, so the name is not looked up during
    // static initialisation.
    static FastPropertyName name("_Color");
    return name;
}
FastPropertyName& TintColorName()
{
    static FastPropertyName name("_TintColor");
    return name;
}

float TriangleAreaOf(const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Degenerate triangles give 0. They stay in the table, where they add nothing to the running
    // sum of the area-weighted modes but can still be picked in vertex mode.
    return 0.5f * Magnitude(Cross(b - a, c - a));
}

Vector3f ReadVector3(const VertexData& data, int channel, UInt32 vertex)
{
    // A channel that is absent, not float or narrower than three components reads as the zero
    // vector. A mesh without normals therefore yields zero normals rather than an error. The
    // caller must pass a vertex below the vertex count, because only the channel is tested here.
    if (!data.HasChannel(channel) || data.GetChannel(channel).format != kVertexFormatFloat ||
        data.GetChannel(channel).dimension < 3)
        return Vector3f(0, 0, 0);
    const StrideIterator it = data.GetChannelPointer(channel, vertex);
    if (it.pointer == nullptr)
        return Vector3f(0, 0, 0);
    float v[3];
    // Copying bytes avoids assuming that the interleaved stream is aligned for float.
    std::memcpy(v, it.pointer, sizeof(v));
    return Vector3f(v[0], v[1], v[2]);
}

// a (x) b with b's 8 bits in every channel, for the corner weights.
UInt32 Weighted(UInt32 color, UInt32 weight, UInt32 (&sum)[4])
{
    for (int c = 0; c < 4; ++c)
    {
        // This is division by 255 with rounding, done in integers. For channel 255 and weight 127:
        // 32385 + 128 = 32513, plus 32513 >> 8 = 127 makes 32640, and >> 8 gives 127. The result
        // is added to the sum, so the caller zeroes the sums before the first corner.
        const UInt32 m = ((color >> (8 * c)) & 0xFFu) * weight + 128u;
        sum[c] += (m + (m >> 8)) >> 8;
    }
    return 0;
}

UInt32 Saturate(const UInt32 (&sum)[4])
{
    UInt32 out = 0;
    // The corners are rounded separately, so a sum is capped before packing; a carry would
    // otherwise change the neighbouring channel.
    for (int c = 0; c < 4; ++c)
        out |= std::min(sum[c], 255u) << (8 * c);
    return out;
}
} // namespace shape_module_mesh_detail

namespace shape_module_detail
{
UInt32 MultiplyShapeColor(UInt32 a, UInt32 b);
}

void ShapeModule::ResolveMesh(Object* owner)
{
    // The old mesh and bounds are dropped first, so a missing renderer or mesh leaves zero bounds,
    // and the table build below then empties the triangles and colours.
    m_CachedMesh = nullptr;
    m_MeshBoundsCenter = m_MeshBoundsExtent = Vector3f(0, 0, 0);
    if (type == kRendererMesh)
    {
        if (MeshRenderer* renderer = m_MeshRenderer.Get())
            m_CachedMesh = renderer->GetCachedMesh();
    }
    else if (type == kSkinnedRendererMesh)
    {
        if (SkinnedMeshRenderer* renderer = m_SkinnedMeshRenderer.Get())
            m_CachedMesh = renderer->GetMesh();
    }
    else
        m_CachedMesh = m_Mesh.Get();
    if (m_CachedMesh != nullptr)
    {
        const AABB& bounds = m_CachedMesh->GetBounds();
        m_MeshBoundsCenter = bounds.m_Center;
        m_MeshBoundsExtent = bounds.m_Extent;
        // The node can sit in one user list at a time, so it leaves the previous mesh's list
        // before joining the new one.
        m_MeshUserNode.Unlink();
        m_MeshUserNode.owner = owner;
        m_CachedMesh->AddObjectUser(m_MeshUserNode);
        const SInt32 subMeshes = SInt32(m_CachedMesh->GetSubMeshCount());
        // The clamp must come before the table is built, because the build compares each sub-mesh
        // with this index. With three sub-meshes an index of 5 becomes 2; with none it becomes 0.
        // The setting itself is overwritten, not a copy.
        m_MeshMaterialIndex = std::clamp(m_MeshMaterialIndex, SInt32(0), std::max(subMeshes - 1, SInt32(0)));
    }
    BuildTriangleTable();
}

void ShapeModule::BuildTriangleTable()
{
    using namespace shape_module_mesh_detail;
    // Everything is emptied up front, so the early return for a null mesh leaves no triangles of
    // an earlier mesh behind.
    m_TotalArea = 0.0f;
    m_Triangles.resize_uninitialized(0);
    m_SubMeshColors.resize_uninitialized(0);
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return;
    // Clears the mesh together with its tables, so a failure part-way through never leaves a
    // partial table beside a mesh that looks usable. With the mesh null, the next
    // PrepareMeshForUpdate resolves it again.
    const auto forget = [this]()
    {
        m_CachedMesh = nullptr;
        m_Triangles.resize_uninitialized(0);
        m_SubMeshColors.resize_uninitialized(0);
        m_TotalArea = 0.0f;
    };
    const UInt32 subMeshes = mesh->GetSubMeshCount();
    // Without the material index setting each sub-mesh is used; with it, just the one whose number
    // matches. BuildSubMeshColors applies the same test, and the two must agree or slots would
    // point at the wrong colours.
    const auto used = [&](UInt32 s) { return !m_UseMeshMaterialIndex || SInt32(s) == m_MeshMaterialIndex; };
    size_t total = 0, usedCount = 0;
    // The first pass validates the used sub-meshes and counts their triangles, so the second can
    // append within the reserved space and need not test topology for errors again.
    for (UInt32 s = 0; s < subMeshes; ++s)
    {
        if (!used(s))
            continue;
        const SubMesh& sub = mesh->GetSubMesh(s);
        const UInt16* indices = mesh->GetSubMeshIndices(s);
        if (indices == nullptr || (sub.topology != kPrimitiveTriangles && sub.topology != kPrimitiveTriangleStrip))
        {
            forget();
            return;
        }
        total += sub.topology == kPrimitiveTriangles ? sub.indexCount / 3
                                                     : size_t(CountStripTriangles(indices, sub.indexCount));
        ++usedCount;
    }
    // Colours start white, one entry per used sub-mesh; the real ones are filled in by
    // BuildSubMeshColors before an emission.
    if (!m_Triangles.reserve(total) || !m_SubMeshColors.resize_initialized(usedCount, kWhite))
    {
        forget();
        return;
    }
    const SharedMeshData& shared = mesh->GetSharedData();
    const VertexData& vertices = shared.m_VertexData;
    const UInt32 vertexCount = vertices.GetVertexCount();
    // Mesh data may come from a downloaded bundle: every index is checked
    // against the vertices and every skin entry against the bones.
    const bool skinned = type == kSkinnedRendererMesh && !shared.m_Skin.empty();
    const size_t boneCount = shared.m_BindPoses.size();
    // Bone indices are tested just where the weight is not zero, so an unused influence may hold
    // any index without costing the triangle. A skinned mesh whose skin array is shorter than its
    // vertices loses the triangles that reach past it.
    const auto goodVertex = [&](UInt32 v)
    {
        if (v >= vertexCount)
            return false;
        if (!skinned)
            return true;
        if (v >= shared.m_Skin.size())
            return false;
        const BoneInfluence& influence = shared.m_Skin[v];
        for (int k = 0; k < 4; ++k)
            if (influence.weight[k] != 0.0f &&
                (influence.boneIndex[k] < 0 || size_t(influence.boneIndex[k]) >= boneCount))
                return false;
        return true;
    };
    size_t skipped = 0;
    dynamic_array<UInt16> converted(kMemTempAlloc);
    UInt16 slot = 0;
    for (UInt32 s = 0; s < subMeshes; ++s)
    {
        if (!used(s))
            continue;
        const SubMesh& sub = mesh->GetSubMesh(s);
        const UInt16* indices = mesh->GetSubMeshIndices(s);
        // Rounds a list down to whole triangles: 10 indices become 9.
        size_t indexCount = sub.indexCount / 3 * 3;
        if (sub.topology == kPrimitiveTriangleStrip)
        {
            // A strip is expanded to a plain list, so that the loop below handles both topologies
            // alike. The buffer is reused from one sub-mesh to the next.
            const SInt32 triangles = CountStripTriangles(indices, sub.indexCount);
            if (!converted.resize_uninitialized(size_t(triangles) * 3))
            {
                forget();
                return;
            }
            if (triangles > 0)
                DestripifyTo16(indices, sub.indexCount, converted.data());
            indices = converted.data();
            indexCount = size_t(triangles) * 3;
        }
        float areas = 0.0f;
        // Writing the test as t + 2 < indexCount keeps it right for an empty sub-mesh, where the
        // unsigned indexCount - 2 would wrap around.
        for (size_t t = 0; t + 2 < indexCount; t += 3)
        {
            const UInt16 i0 = indices[t], i1 = indices[t + 1], i2 = indices[t + 2];
            if (!goodVertex(i0) || !goodVertex(i1) || !goodVertex(i2))
            {
                // A skipped triangle adds neither a record nor area, so the total area matches the
                // records that were kept.
                ++skipped;
                continue;
            }
            const float area = TriangleAreaOf(ReadVector3(vertices, kShaderChannelVertex, i0),
                                              ReadVector3(vertices, kShaderChannelVertex, i1),
                                              ReadVector3(vertices, kShaderChannelVertex, i2));
            m_Triangles.push_back(ShapeTriangle{area, i0, i1, i2, slot});
            areas += area;
        }
        m_TotalArea += areas;
        // The slot advances once per used sub-mesh, even one that gave no triangles, which keeps
        // it in step with the colour entries. If only sub-mesh 2 is used, its triangles carry slot
        // 0.
        ++slot;
    }
    if (skipped != 0)
        ErrorString(FormatString("Mesh '%s' has %zu triangles with vertex or bone indices out of range; particles are "
                                 "not emitted from them",
                                 mesh->GetName(), skipped)
                        .c_str(),
                    mesh->GetInstanceID());
    // PlaceOnMesh scans the records from the front until it reaches its target area, so having the
    // largest first shortens the average scan. The slot stored in each record keeps the link to
    // its sub-mesh after the reordering.
    std::sort(m_Triangles.begin(), m_Triangles.end(),
              [](const ShapeTriangle& a, const ShapeTriangle& b) { return a.area > b.area; });
}

void ShapeModule::PrepareMeshForUpdate(Object* owner)
{
    // Data already held means an emission is prepared, and a second call does nothing. This keeps
    // one Retain for each Release.
    if (!IsMeshType() || m_SharedMeshData != nullptr)
        return;
    Mesh* current = nullptr;
    if (type == kRendererMesh)
    {
        MeshRenderer* renderer = m_MeshRenderer.Get();
        current = renderer != nullptr ? renderer->GetCachedMesh() : nullptr;
    }
    else if (type == kSkinnedRendererMesh)
    {
        SkinnedMeshRenderer* renderer = m_SkinnedMeshRenderer.Get();
        current = renderer != nullptr ? renderer->GetMesh() : nullptr;
    }
    else
        current = m_Mesh.Get();
    // The renderer or the setting may have switched meshes since the last resolve. The cached
    // pointer is just compared here, not followed. A mesh that was forgotten is also tried again
    // on each call.
    if (m_CachedMesh == nullptr || current != m_CachedMesh)
        ResolveMesh(owner);
    if (m_CachedMesh == nullptr)
        return;
    m_SharedMeshData = &m_CachedMesh->GetSharedData();
    // The reference keeps the vertex data alive until ReleaseMeshData. FetchCorner and PlaceOnMesh
    // read it without a null test, so they may run only between these two calls.
    m_SharedMeshData->Retain();
    BuildSubMeshColors();
    SkinnedMeshRenderer* skinned = type == kSkinnedRendererMesh ? m_SkinnedMeshRenderer.Get() : nullptr;
    if (skinned == nullptr)
        return;
    // The pose in the owner's space: bone to world after the bind pose,
    // then world to the owner.
    Matrix4x4f toOwner = Matrix4x4f::identity;
    if (const Dazaz::Component* component = dynamic_cast<const Dazaz::Component*>(owner))
        if (const GameObject* go = component->GetGameObjectPtr())
            if (const Transform* transform = go->GetTransform())
                toOwner = transform->GetWorldToLocalMatrix();
    m_SkinRecord = skinned->PrepareSkinningForSampling(toOwner);
    // The vertex layout is this module's: corners are read channel by channel.
    if (m_SkinRecord != nullptr)
        m_SkinRecord->hasNormals = m_SharedMeshData->m_VertexData.HasChannel(kShaderChannelNormal);
}

void ShapeModule::BuildSubMeshColors()
{
    using namespace shape_module_mesh_detail;
    // With mesh colours off the entries are overwritten with white, so colours from an earlier
    // setting do not linger.
    if (!m_UseMeshColors || m_CachedMesh == nullptr)
    {
        std::fill(m_SubMeshColors.begin(), m_SubMeshColors.end(), kWhite);
        return;
    }
    Renderer* renderer = nullptr;
    if (type == kRendererMesh)
        renderer = m_MeshRenderer.Get();
    else if (type == kSkinnedRendererMesh)
        renderer = m_SkinnedMeshRenderer.Get();
    const UInt32 subMeshes = m_CachedMesh->GetSubMeshCount();
    size_t e = 0;
    // Two counters run here: j numbers the sub-meshes and so the renderer's materials, e numbers
    // the used entries. With the material index set to 2, the colour of material 2 goes to entry
    // 0.
    for (UInt32 j = 0; j < subMeshes && e < m_SubMeshColors.size(); ++j)
    {
        if (m_UseMeshMaterialIndex && SInt32(j) != m_MeshMaterialIndex)
            continue;
        // White stands in where a plain mesh has no renderer, the renderer has fewer materials
        // than sub-meshes, or the material has neither property.
        UInt32 color = kWhite;
        Material* material = nullptr;
        if (renderer != nullptr && int(j) < renderer->GetMaterialCount())
            material = dynamic_cast<Material*>(FindObjectFromInstanceID(renderer->GetMaterialID(int(j))));
        if (material != nullptr)
        {
            // The first property wins; the tint is consulted only when the material lacks it.
            if (material->HasProperty(ColorName()))
                color = PackColor(material->GetColor(ColorName()));
            else if (material->HasProperty(TintColorName()))
                color = PackColor(material->GetColor(TintColorName()));
        }
        m_SubMeshColors[e++] = color;
    }
}

void ShapeModule::ReleaseMeshData()
{
    // Each pointer is tested and then nulled, so a repeated call is harmless, and the null shared
    // data lets PrepareMeshForUpdate take hold again.
    if (m_SharedMeshData != nullptr)
        ThreadSharedObject::Release(m_SharedMeshData, m_SharedMeshData->GetMemoryLabel());
    m_SharedMeshData = nullptr;
    if (m_SkinRecord != nullptr)
        ReleaseSkinningRecord(m_SkinRecord);
    m_SkinRecord = nullptr;
}

void ShapeModule::FetchCorner(UInt32 vertex, Vector3f& position, Vector3f& normal, UInt32& color) const
{
    using namespace shape_module_mesh_detail;
    const VertexData& data = m_SharedMeshData->m_VertexData;
    position = ReadVector3(data, kShaderChannelVertex, vertex);
    normal = ReadVector3(data, kShaderChannelNormal, vertex);
    color = kWhite;
    if (m_UseMeshColors && data.HasChannel(kShaderChannelColor))
    {
        const ChannelInfo& info = data.GetChannel(kShaderChannelColor);
        const StrideIterator it = data.GetChannelPointer(kShaderChannelColor, vertex);
        // Formats other than float are taken as four bytes already packed in the order PackColor
        // writes.
        if (it.pointer != nullptr && info.format != kVertexFormatFloat)
            std::memcpy(&color, it.pointer, 4);
        else if (it.pointer != nullptr)
        {
            // Components the channel lacks keep the value 1, so a three-component colour is
            // opaque.
            float f[4] = {1, 1, 1, 1};
            std::memcpy(f, it.pointer, sizeof(float) * size_t(std::min(4, int(info.dimension))));
            color = PackColor(ColorRGBA(f[0], f[1], f[2], f[3]));
        }
    }
    // Blend shapes come before the bones because their offsets belong to the unposed mesh; applied
    // after skinning they would not turn with the bones.
    if (m_SkinRecord != nullptr && m_SkinRecord->blendShapes != nullptr)
    {
        // The blend-shape step works on four vertices: this one in every lane.
        const UInt32 lanes[4] = {vertex, vertex, vertex, vertex};
        float p[12], n[12];
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 4; ++k)
            {
                // The arrays hold one component after another, four lanes each: x in 0 to 3, y in
                // 4 to 7, z in 8 to 11. That is why the result is read back from 0, 4 and 8.
                p[c * 4 + k] = position[c];
                n[c * 4 + k] = normal[c];
            }
        ApplyBlendShapesToFour(*m_SkinRecord, lanes, p, n);
        position = Vector3f(p[0], p[4], p[8]);
        normal = Vector3f(n[0], n[4], n[8]);
    }
    const SkinningRecord* pose = m_SkinRecord;
    if (pose != nullptr && pose->skinMatrices != nullptr && pose->boneInfluences != nullptr &&
        vertex < UInt32(pose->vertexCount))
    {
        // The influences in the record's form: four, two (renormalised) or
        // one bone a vertex.
        float weights[4] = {1.0f, 0.0f, 0.0f, 0.0f};
        SInt64 indices[4] = {0, 0, 0, 0};
        if (pose->bonesPerVertex == 4)
        {
            const BoneInfluence& in = static_cast<const BoneInfluence*>(pose->boneInfluences)[vertex];
            for (int k = 0; k < 4; ++k)
                weights[k] = in.weight[k], indices[k] = in.boneIndex[k];
        }
        else if (pose->bonesPerVertex == 2)
        {
            const BoneInfluence2& in = static_cast<const BoneInfluence2*>(pose->boneInfluences)[vertex];
            for (int k = 0; k < 2; ++k)
                weights[k] = in.weight[k], indices[k] = in.boneIndex[k];
        }
        else
            indices[0] = static_cast<const SInt32*>(pose->boneInfluences)[vertex];
        Matrix4x4f skin;
        std::memset(&skin, 0, sizeof(skin));
        // The matrices are blended first and applied once to both position and normal. Zero
        // weights and bones outside the record's range contribute nothing.
        for (int k = 0; k < 4; ++k)
        {
            const SInt64 b = indices[k];
            if (weights[k] == 0.0f || b < 0 || b >= pose->boneCount)
                continue;
            for (int c = 0; c < 16; ++c)
                skin.GetPtr()[c] += pose->skinMatrices[b].GetPtr()[c] * weights[k];
        }
        position = skin.MultiplyPoint3(position);
        // The normal is transformed as a direction, without the translation, and is not normalised
        // here.
        normal = skin.MultiplyVector3(normal);
    }
}

bool ShapeModule::PlaceOnMesh(MeshLanes& lanes, XorshiftRandom4& random)
{
    using namespace shape_module_mesh_detail;
    // The table must hold at least one triangle: the area scan falls back to records - 1 and
    // vertex mode takes a remainder by records.
    const size_t records = m_Triangles.size();
    const bool meshColors = m_UseMeshColors && m_SharedMeshData->m_VertexData.HasChannel(kShaderChannelColor);
    size_t chosen[4] = {0, 0, 0, 0};
    if (placementMode == kMeshShapeEdge || placementMode == kMeshShapeTriangle)
    {
        // Area-weighted: the first record whose running sum reaches the
        // target, the last when none does.
        float u[4];
        random.GetFloat4(u);
        for (int k = 0; k < 4; ++k)
        {
            // For areas 5, 3 and 2 and u = 0.3 the target is 10 x 0.7 = 7. The running sum is 5,
            // then 8, so record 1 is chosen.
            const float target = m_TotalArea * (1.0f - u[k]);
            float sum = 0.0f;
            // The total was summed in sub-mesh order and this scan adds in sorted order, so
            // rounding can leave the sum just short of the target. The last record covers that
            // case.
            chosen[k] = records - 1;
            for (size_t r = 0; r < records; ++r)
            {
                sum += m_Triangles[r].area;
                if (sum >= target)
                {
                    chosen[k] = r;
                    break;
                }
            }
        }
    }
    float weights[4][3];
    switch (placementMode)
    {
    case kMeshShapeVertex:
    {
        UInt32 w[4], corner[4];
        random.Get4(w);
        random.Get4(corner);
        for (int k = 0; k < 4; ++k)
        {
            // Records are picked evenly, whatever their area, so a vertex shared by many triangles
            // comes up more often than one used by a single triangle.
            chosen[k] = size_t(w[k] % UInt32(records));
            for (int c = 0; c < 3; ++c)
                weights[k][c] = UInt32(c) == corner[k] % 3u ? 1.0f : 0.0f;
        }
        break;
    }
    case kMeshShapeEdge:
    {
        float u[4];
        random.GetFloat4(u);
        for (int k = 0; k < 4; ++k)
        {
            // The whole part of t selects the edge and the fraction the place along it. At t =
            // 0.25 the weights are 0.75, 0.25, 0; at 1.5 they are 0, 0.5, 0.5; at 2.25 they are
            // 0.25, 0, 0.75. The edges are picked evenly, not by length.
            const float t = 3.0f * (1.0f - u[k]);
            const auto clamp01 = [](float x) { return std::clamp(x, 0.0f, 1.0f); };
            weights[k][0] = clamp01(t - 2.0f) + clamp01(1.0f - t);
            weights[k][1] = clamp01(t) - clamp01(t - 1.0f);
            weights[k][2] = clamp01(t - 1.0f) - clamp01(t - 2.0f);
        }
        break;
    }
    case kMeshShapeTriangle:
    {
        float u1[4], u2[4];
        random.GetFloat4(u1);
        random.GetFloat4(u2);
        for (int k = 0; k < 4; ++k)
        {
            float e0 = u1[k], e1 = u2[k];
            // Two draws cover a square, and the half beyond the diagonal is folded back onto the
            // triangle, which keeps the spread even. Draws of 0.8 and 0.6 become 0.2 and 0.4,
            // leaving 0.4 for the third corner.
            if (e0 + e1 > 1.0f)
            {
                e0 = 1.0f - e0;
                e1 = 1.0f - e1;
            }
            weights[k][0] = e0;
            weights[k][1] = e1;
            weights[k][2] = 1.0f - e0 - e1;
        }
        break;
    }
    default:
        // An unknown mode returns before anything is drawn from the generator or written to the
        // lanes.
        return false;
    }
    for (int k = 0; k < 4; ++k)
    {
        const ShapeTriangle& triangle = m_Triangles[chosen[k]];
        const UInt16 corners[3] = {triangle.index0, triangle.index1, triangle.index2};
        Vector3f p(0, 0, 0), n(0, 0, 0);
        UInt32 sum[4] = {0, 0, 0, 0};
        UInt32 single = kWhite;
        for (int c = 0; c < 3; ++c)
        {
            Vector3f cp, cn;
            UInt32 cc;
            FetchCorner(corners[c], cp, cn, cc);
            if (placementMode == kMeshShapeVertex)
            {
                // Vertex mode copies its one corner exactly, colour included, instead of passing
                // it through the weighted sums.
                if (weights[k][c] != 0.0f)
                {
                    p = cp;
                    n = cn;
                    single = cc;
                }
                continue;
            }
            p += cp * weights[k][c];
            n += cn * weights[k][c];
            // The weight is cut down to a whole number from 0 to 255, so two corners at 0.5 weigh
            // 127 each and white blends to 254.
            Weighted(cc, UInt32(weights[k][c] * 255.0f), sum);
        }
        UInt32 color = placementMode == kMeshShapeVertex ? single : Saturate(sum);
        // Vertex colours take the place of the sub-mesh colour and are not multiplied with it.
        // With mesh colours off the sub-mesh entries are white, so this gives white.
        if (!meshColors)
            color = triangle.slot < m_SubMeshColors.size() ? m_SubMeshColors[triangle.slot] : kWhite;
        lanes.px[k] = p.x;
        lanes.py[k] = p.y;
        lanes.pz[k] = p.z;
        // The blended normal is passed on at whatever length it has; it can be shorter than 1
        // between corners that face different ways, and zero without a normal channel.
        lanes.nx[k] = n.x;
        lanes.ny[k] = n.y;
        lanes.nz[k] = n.z;
        lanes.color[k] = color;
    }
    return true;
}
