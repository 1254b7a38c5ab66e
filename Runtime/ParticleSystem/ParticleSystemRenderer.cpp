/*
 * Holds the drawing settings of a particle system and derives from them the meshes, bounds and
 * vertex format used for drawing. RefreshMeshes turns the stored mesh references into a packed
 * list of active meshes, and UpdateVertexLayout combines the first of these with the stream list
 * to get the format, so the meshes have to be refreshed first. Stream lists are byte arrays closed
 * by an end marker. Bounds flow the other way round from an ordinary renderer: the particles'
 * world box is given, and the transform callback computes the local box from it.
 */
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/core/object/StoredValueReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/TriangleStripConversion.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/Mesh/SharedMeshData.h"
#include "Runtime/Misc/SettingsValueTransfers.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/core/hash/xxHash32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(ParticleSystemRenderer, 199, kClassSealed);

namespace ParticleSystemRenderer_cpp
{
const UInt8 kDefaultStreams[] = {0, 1, 3, 4};

// The ids each bit of an old stream mask stood for, from bit 0 upward.
struct MaskStreams
{
    // Only the first count ids are meaningful. The rest are zero-filled and must not be taken for
    // stream 0.
    UInt8 count;
    UInt8 ids[3];
};
const MaskStreams kMaskStreams[14] = {{1, {0}},       {1, {1}},      {1, {2}},      {1, {3}},      {2, {4, 5}},
                                      {3, {5, 8, 9}}, {2, {10, 11}}, {2, {14, 12}}, {2, {16, 15}}, {2, {19, 31}},
                                      {2, {21, 22}},  {1, {34}},     {1, {38}},     {2, {25, 27}}};

// Cuts the list to the capacity and closes it with the end marker, so the target needs one byte
// more than the capacity. With two ids the marker lands at index 2, and the bytes after it keep
// their old content.
void SetStreams(UInt8* list, const UInt8* ids, int count)
{
    count = std::min(count, int(kParticleVertexStreamCapacity));
    for (int i = 0; i < count; ++i)
        list[i] = ids[i];
    list[count] = kParticleVertexStreamEnd;
}

// The capacity is tested before the byte is read, so a full list ends the loop without a look at
// its marker.
int StoredStreamCount(const UInt8* list)
{
    int n = 0;
    while (n < kParticleVertexStreamCapacity && list[n] != kParticleVertexStreamEnd)
        ++n;
    return n;
}
} // namespace ParticleSystemRenderer_cpp

using namespace ParticleSystemRenderer_cpp;

ParticleSystemRenderer::ParticleSystemRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeParticleSystem, label, mode)
{
    SetShadowCastingMode(0);
    SetReceiveShadows(false);
    SetLightProbeUsage(0);
    SetReflectionProbeUsage(0);
    for (int i = 0; i < kParticleMeshSlots; ++i)
    {
        m_MeshUserNodes[i].owner = this;
        m_MeshTriangleIndices[i].set_memory_label(kMemDynamicArray);
    }
    SetStreams(m_VertexStreams, kDefaultStreams, 4);
    // The active list stays empty until UpdateVertexLayout builds it.
    m_ActiveVertexStreams[0] = kParticleVertexStreamEnd;
}

ParticleSystemRenderer::~ParticleSystemRenderer()
{
    ThreadSharedObject::Release(m_RenderData.drawnQuads);
}

void ParticleSystemRenderer::InitializeClass()
{
    RegisterMessageHandler<&ParticleSystemRenderer::OnMeshDeleted>(kDidDeleteMesh, Mesh::GetClassTypeRecord());
    GetRendererTransformUpdater().RegisterType(kRendererTypeParticleSystem, &ParticleSystemRenderer::OnTransformChanged,
                                               &CreateRendererUpdateJobData, &CreateRendererUpdateJobDataForOne,
                                               &DestroyRendererUpdateJobData);
    RegisterPrepareRenderNodesCallbacks(kRendererTypeParticleSystem, &ParticleSystemRenderer::FlattenVisibleNodes,
                                        &ParticleSystemRenderer::FlattenVisibleNodesJob, nullptr, nullptr);
    GetVisibleRendererCallbacks(kRendererTypeParticleSystem).Register(&ParticleSystemRenderer::PrepareForCamera);
}

// Takes back the camera and render-node callbacks in the reverse order of their registration.
void ParticleSystemRenderer::CleanupClass()
{
    GetVisibleRendererCallbacks(kRendererTypeParticleSystem).Unregister(&ParticleSystemRenderer::PrepareForCamera);
    UnregisterPrepareRenderNodesCallbacks(kRendererTypeParticleSystem);
}

// Handles the items from first up to first + count. Those whose GameObject is missing or has no
// such renderer are skipped.
void ParticleSystemRenderer::OnTransformChanged(RendererUpdateJobData* data, unsigned first,
                                                const TransformAccess* items, unsigned count)
{
    for (unsigned k = first; k < first + count; ++k)
    {
        Transform* transform = items[k].hierarchy->transforms[items[k].index];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        ParticleSystemRenderer* renderer = go != nullptr ? go->QueryComponent<ParticleSystemRenderer>() : nullptr;
        if (renderer == nullptr)
            continue;
        Matrix4x4f world = Matrix4x4f::identity;
        ::GetLocalToWorldMatrix(items[k], world);
        const UInt32 type = ::GetWorldTransformType(items[k]);
        Vector3f position;
        Quaternionf rotation;
        ::GetWorldPositionAndRotation(items[k], position, rotation);
        // Without a particle system the renderer gets an empty box at the Transform's position.
        AABB worldBox(position, Vector3f(0, 0, 0));
        AABB localBox(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
        if (const ParticleSystem* system = go->QueryComponent<ParticleSystem>())
        {
            // Only the hierarchy scaling mode lets the Transform's scale
            // reach the particles; the others carry the box back without it.
            Matrix4x4f inverse = Matrix4x4f::identity;
            // With a Transform scale of 2, a world extent of 4 becomes a local extent of 2 in mode
            // 0 and stays 4 in the others when there is no rotation. A scale with a zero axis has
            // no inverse, so the determinant test then leaves the identity and the local box
            // equals the world box.
            if (system->GetSettings().scalingMode != 0)
                inverse.SetTRInverse(position, rotation);
            else if (std::fabs(world.GetDeterminant()) > 1e-30f)
                world.InvertAffine(inverse);
            worldBox = renderer->m_ParticleBounds;
            localBox = TransformAABBAffine(worldBox, inverse);
        }
        renderer->m_LocalAABB = localBox;
        // Runs before the world box is stored, so that the particles' own box is the value that
        // remains in the renderer.
        RendererTransformUpdater::WriteTransformInfo(*renderer, world, type, *data);
        // The particles' box is already in world space.
        renderer->m_WorldAABB = worldBox;
        // A renderer without a valid handle in the scene's array updates only its own box.
        const SInt32 handle = renderer->GetSceneHandle();
        if (data->sceneBounds != nullptr && handle >= 0 && handle < data->sceneBoundsCount)
            data->sceneBounds[handle] = worldBox;
    }
}

// The nodes are members of this object but sit in the meshes' user lists. They have to leave those
// lists before the object goes, or the meshes would keep links into freed memory.
void ParticleSystemRenderer::CleanupBeforeDestroy()
{
    for (ListNode<Object>& node : m_MeshUserNodes)
        node.Unlink();
    Super::CleanupBeforeDestroy();
}

void ParticleSystemRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Pads to two material slots; a longer list is left as it is.
    if (GetMaterialCount() < 2)
        SetMaterialCount(2);
    // The active meshes are derived and not stored, so they are rebuilt from the loaded
    // references.
    RefreshMeshes();
}

void ParticleSystemRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored factors that are not finite would reach every vertex and the
    // culling box: their defaults are used.
    const StoredValueSite site(*this);
    m_CameraVelocityScale = StoredValueCheck::Finite(site, "m_CameraVelocityScale", m_CameraVelocityScale, 0.0f);
    m_VelocityScale = StoredValueCheck::Finite(site, "m_VelocityScale", m_VelocityScale, 0.0f);
    m_LengthScale = StoredValueCheck::Finite(site, "m_LengthScale", m_LengthScale, 2.0f);
    m_SortingFudge = StoredValueCheck::Finite(site, "m_SortingFudge", m_SortingFudge, 0.0f);
    m_MinParticleSize = StoredValueCheck::Finite(site, "m_MinParticleSize", m_MinParticleSize, 0.0f);
    const float noPivot[3] = {0.0f, 0.0f, 0.0f};
    StoredValueCheck::CheckComponents(site, "m_Pivot", &m_Pivot.x, 3, StoredValueContract::Finite(), noPivot);
    // Written so that a NaN fails every comparison towards the safe value.
    m_MinParticleSize = m_MinParticleSize > 0.0f ? m_MinParticleSize : 0.0f;
    // The maximum never ends up below the minimum: 0.6 and 0.5 give 0.6 for both. The minimum has
    // to be settled first, because a NaN maximum falls back to it.
    m_MaxParticleSize = m_MinParticleSize < m_MaxParticleSize ? m_MaxParticleSize : m_MinParticleSize;
    // NaN needs its own test because the clamp below would let it through: it is not less than 0,
    // and std::min returns its first argument when the comparison fails.
    if (std::isnan(m_NormalDirection))
    {
        ReportStoredValue(*this, "m_NormalDirection", "nan is not a direction weight; 1 is used");
        m_NormalDirection = 1.0f;
    }
    m_NormalDirection = m_NormalDirection < 0.0f ? 0.0f : std::min(m_NormalDirection, 1.0f);
}

// Shared by both resets. Only the stored mesh references are cleared here; the active meshes
// follow when RefreshMeshes next runs.
void ParticleSystemRenderer::ResetOwnFields()
{
    m_RenderMode = kParticleRenderBillboard;
    m_SortMode = 0;
    m_MinParticleSize = 0.0f;
    m_MaxParticleSize = 0.5f;
    m_CameraVelocityScale = 0.0f;
    m_VelocityScale = 0.0f;
    m_LengthScale = 2.0f;
    m_SortingFudge = 0.0f;
    m_NormalDirection = 1.0f;
    m_RenderAlignment = 0;
    m_Pivot = Vector3f(0, 0, 0);
    m_UseCustomVertexStreams = false;
    SetStreams(m_VertexStreams, kDefaultStreams, 4);
    for (PPtr<Mesh>& mesh : m_Meshes)
        mesh = PPtr<Mesh>();
    // Set opposite to m_UseCustomVertexStreams, so that the next UpdateVertexLayout sees a
    // mismatch and rebuilds the cleared layout.
    m_LayoutBuiltForCustomStreams = true;
    m_ActiveVertexStreams[0] = kParticleVertexStreamEnd;
    m_VertexStride = 0;
    m_PackedStreamBytes = 0;
    m_MaxMeshExtent = 0.0f;
    m_ParticleBounds = AABB();
}

void ParticleSystemRenderer::Reset()
{
    Super::Reset();
    ResetOwnFields();
}

void ParticleSystemRenderer::ResetFromContext()
{
    Super::ResetFromContext();
    ResetOwnFields();
}

// Looked up on each call and not cached, so callers have to handle null when there is no
// GameObject or no system beside the renderer.
ParticleSystem* ParticleSystemRenderer::GetSystem() const
{
    GameObject* go = GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<ParticleSystem>() : nullptr;
}

// The base class is told first, then the system on the same GameObject; RendererBecameInvisible
// keeps the same order.
void ParticleSystemRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    if (ParticleSystem* system = GetSystem())
        system->BecameVisible();
}

void ParticleSystemRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (ParticleSystem* system = GetSystem())
        system->BecameInvisible();
}

// Packs the usable meshes to the front: references in slots 1 and 3 become active meshes 0 and 1.
// A mesh is usable only if it has exactly one submesh. The triangle lists and user nodes are
// indexed by the active position, not by the stored slot.
void ParticleSystemRenderer::RefreshMeshes()
{
    m_MaxMeshExtent = 0.0f;
    int active = 0;
    for (int i = 0; i < kParticleMeshSlots; ++i)
    {
        // The active index never exceeds i, so clearing slot i can't erase a mesh that was already
        // placed.
        m_ActiveMeshes[i] = nullptr;
        Mesh* mesh = m_Meshes[i];
        if (mesh != nullptr && mesh->GetSubMeshCount() == 1)
        {
            m_ActiveMeshes[active] = mesh;
            const SubMesh& sub = mesh->GetSubMesh(0);
            dynamic_array<UInt16>& triangles = m_MeshTriangleIndices[active];
            if (sub.topology == kPrimitiveTriangleStrip)
            {
                const UInt16* strip = mesh->GetSubMeshIndices(0);
                // The triangles are counted first to size the buffer at three indices each, so 2
                // triangles take 6 entries. A strip without index data counts as none.
                const SInt32 count = strip != nullptr ? CountStripTriangles(strip, sub.indexCount) : 0;
                triangles.resize_uninitialized(size_t(count) * 3);
                if (count > 0)
                    DestripifyTo16(strip, sub.indexCount, triangles.data());
                // Set even if the strip gave no triangles, so an empty list alone does not tell
                // whether a conversion took place.
                m_MeshTrianglesConverted[active] = true;
            }
            else
            {
                // A mesh of any other topology needs no converted copy, so a list left from an
                // earlier mesh is dropped.
                triangles.clear();
                m_MeshTrianglesConverted[active] = false;
            }
            // A mesh already drawn from an earlier slot is linked by that slot.
            bool linked = false;
            for (int k = 0; k < active; ++k)
                linked |= m_ActiveMeshes[k] == mesh;
            if (!linked)
            {
                // Either node may still be linked to a mesh from an earlier refresh, and a node
                // can be in only one list at a time.
                m_MeshUserNodes[i].Unlink();
                m_MeshUserNodes[active].Unlink();
                mesh->AddObjectUser(m_MeshUserNodes[active]);
            }
            ++active;
            // The length of the half extents is the distance from the box centre to a corner: (1,
            // 2, 2) gives 3. The largest over all active meshes is kept.
            const Vector3f extent = mesh->GetBounds().m_Extent;
            m_MaxMeshExtent = std::max(m_MaxMeshExtent, std::sqrt(Dot(extent, extent)));
        }
        else
        {
            m_MeshUserNodes[i].Unlink();
            m_MeshTriangleIndices[i].clear();
            m_MeshTrianglesConverted[i] = false;
        }
    }
}

// Counts the references that resolve to a mesh, including those RefreshMeshes rejects for their
// submesh count, so the result can exceed the number of active meshes.
int ParticleSystemRenderer::GetMeshCount() const
{
    int count = 0;
    for (const PPtr<Mesh>& mesh : m_Meshes)
        count += static_cast<Mesh*>(mesh) != nullptr;
    return count;
}

// Checks every slot, since the same mesh may be active more than once. The list is not repacked:
// if A goes from A, B, slot 0 stays null until the next RefreshMeshes.
void ParticleSystemRenderer::OnMeshDeleted(Mesh* mesh)
{
    for (int i = 0; i < kParticleMeshSlots; ++i)
        if (m_ActiveMeshes[i] == mesh)
        {
            m_ActiveMeshes[i] = nullptr;
            m_MeshUserNodes[i].Unlink();
        }
}

void ParticleSystemRenderer::SetActiveVertexStreams(const int* ids, int count)
{
    UInt8 cut[kParticleVertexStreamCapacity];
    int n = std::min(std::max(count, 0), int(kParticleVertexStreamCapacity));
    for (int i = 0; i < n; ++i)
        cut[i] = UInt8(ids[i]);
    // An empty or negative count still leaves one stream, id 0, so the stored list is never empty
    // after this call.
    if (n == 0)
    {
        cut[0] = 0;
        n = 1;
    }
    SetStreams(m_VertexStreams, cut, n);
    // The layout itself is not touched here. UpdateVertexLayout notices the change by comparing
    // the lists.
    m_UseCustomVertexStreams = true;
}

// Id 0 is counted even when the list lacks it, so a stored 1, 3 gives 3. A full list has no room
// for it and keeps its own count.
int ParticleSystemRenderer::GetActiveVertexStreamsCount() const
{
    const int n = StoredStreamCount(m_VertexStreams);
    if (n == kParticleVertexStreamCapacity)
        return n;
    const bool hasPosition = std::find(m_VertexStreams, m_VertexStreams + n, UInt8(0)) != m_VertexStreams + n;
    return hasPosition ? n : n + 1;
}

// A missing id 0 is reported after the stored ids: 1, 3 comes out as 1, 3, 0. A capacity of 2 cuts
// that to 1, 3 and returns 2, and a negative capacity writes nothing.
int ParticleSystemRenderer::GetActiveVertexStreams(int* out, int capacity) const
{
    const int total = std::min(GetActiveVertexStreamsCount(), std::max(capacity, 0));
    const int stored = StoredStreamCount(m_VertexStreams);
    for (int i = 0; i < total; ++i)
        out[i] = i < stored ? int(m_VertexStreams[i]) : 0;
    return total;
}

void ParticleSystemRenderer::UpdateVertexLayout()
{
    const bool custom = m_UseCustomVertexStreams;
    const bool mesh = m_RenderMode == kParticleRenderMesh;
    // A custom layout is rebuilt when its list changes. The built-in mesh layout is rebuilt on
    // each call, because it depends on the channels of the first mesh and those are not
    // remembered. The built-in layout of the other modes is fixed, so it is rebuilt only when the
    // flag differs.
    bool rebuild = m_LayoutBuiltForCustomStreams != custom;
    if (custom)
        rebuild |= std::memcmp(m_VertexStreams, m_LayoutSourceStreams, sizeof(m_VertexStreams)) != 0;
    else
        rebuild |= mesh;
    if (!rebuild)
        return;
    std::memcpy(m_ActiveVertexStreams, m_VertexStreams, sizeof(m_VertexStreams));
    // Kept unfiltered, because the next call compares it with the stored list. The active list may
    // be shortened below and would look changed each time.
    std::memcpy(m_LayoutSourceStreams, m_VertexStreams, sizeof(m_VertexStreams));
    {
        // Ids that name no stream leave the active list, so the geometry
        // never meets them; the renderer says so once, not every frame.
        int kept = 0, unexpected = -1;
        for (int i = 0; i < kParticleVertexStreamCapacity && m_VertexStreams[i] != kParticleVertexStreamEnd; ++i)
        {
            if (m_VertexStreams[i] > kParticleVertexStreamEnd)
            {
                if (unexpected < 0)
                    unexpected = m_VertexStreams[i];
                continue;
            }
            // The kept ids close up in their old order. Only the first unexpected id is remembered
            // for the report.
            m_ActiveVertexStreams[kept++] = m_VertexStreams[i];
        }
        if (kept < kParticleVertexStreamCapacity + 1)
            m_ActiveVertexStreams[kept] = kParticleVertexStreamEnd;
        if (unexpected >= 0 && !m_ReportedUnexpectedStream)
        {
            m_ReportedUnexpectedStream = true;
            LogUnexpectedParticleStream(unexpected, GetInstanceID());
        }
    }
    m_LayoutBuiltForCustomStreams = custom;
    Mesh* firstMesh = mesh ? m_ActiveMeshes[0] : nullptr;
    if (!custom)
    {
        // Without custom streams the stored list is replaced: by the default four outside mesh
        // mode, and by what the first mesh offers in mesh mode. In mesh mode with no first mesh
        // the filtered stored list stays.
        if (!mesh)
            SetStreams(m_ActiveVertexStreams, kDefaultStreams, 4);
        else if (firstMesh != nullptr)
        {
            const ShaderChannelMask channels = firstMesh->GetAvailableChannels();
            UInt8 ids[4];
            int n = 0;
            ids[n++] = kParticleVertexStreamPosition;
            // Normal and tangent are included only if the mesh has them, so one without either
            // gives just position and color.
            if (channels & (1u << kShaderChannelNormal))
                ids[n++] = kParticleVertexStreamNormal;
            ids[n++] = kParticleVertexStreamColor;
            if (channels & (1u << kShaderChannelTangent))
                ids[n++] = kParticleVertexStreamTangent;
            SetStreams(m_ActiveVertexStreams, ids, n);
        }
    }
    ParticleVertexLayout layout = BuildParticleVertexLayout(m_ActiveVertexStreams);
    // What did not fit is dropped from the active list too, so the stream
    // writer fills exactly the bytes the layout describes.
    if (layout.usedEntries < kParticleVertexStreamCapacity)
        m_ActiveVertexStreams[layout.usedEntries] = kParticleVertexStreamEnd;
    if (!custom && firstMesh != nullptr)
    {
        const ShaderChannelMask channels = firstMesh->GetAvailableChannels();
        int sets = 0;
        // Takes the highest texture coordinate set present plus one, so a mesh with sets 0 and 2
        // counts as 3 and the gap is given room too.
        for (int k = 0; k < 4; ++k)
            if (channels & (1u << (kShaderChannelTexCoord0 + k)))
                sets = k + 1;
        layout.uvStreamCount = UInt16(sets);
        // Each set takes two floats, 8 bytes, and the second is four floats wide, which adds 8
        // more. Three sets take 24 + 8 = 32 bytes, matching the dimensions 2, 4, 2 set below.
        layout.stride = UInt16(layout.stride + 8 * sets + (sets > 1 ? 8 : 0));
        for (int k = 0; k < sets; ++k)
        {
            layout.channels[kShaderChannelTexCoord0 + k].format = kVertexFormatFloat;
            layout.channels[kShaderChannelTexCoord0 + k].dimension = k == 1 ? 4 : 2;
        }
    }
    m_VertexStride = layout.stride;
    m_PackedStreamBytes = layout.packedBytes;
    m_UVStreamCount = layout.uvStreamCount;
    std::memcpy(m_VertexChannels, layout.channels, sizeof(m_VertexChannels));
    ChannelInfo table[kShaderChannelCount];
    BuildPackedChannels(layout.GetChannelMask(), layout.channels, table);
    m_VertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(table);
    // Built-in layouts carry the hash 0; only a custom list is hashed.
    m_VertexStreamsHash =
        custom ? ComputeXXHash32(m_ActiveVertexStreams, sizeof(m_ActiveVertexStreams), kEngineXXHash32Seed) : 0;
}

template <class TransferFunction> void ParticleSystemRenderer::Transfer(TransferFunction& transfer)
{
    // Tests at compile time whether the transfer is a reader that offers DidReadLastProperty. Only
    // such readers compile the conversion of older data at the end.
    constexpr bool kVersioned = TransferFunction::kIsReading && requires
    {
        transfer.DidReadLastProperty();
    };
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Remembered before the field is overwritten, so that a change of mode can be detected after
    // reading.
    const UInt16 renderModeBefore = m_RenderMode;
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_SortMode, "m_SortMode");
    transfer.Transfer(m_MinParticleSize, "m_MinParticleSize");
    transfer.Transfer(m_MaxParticleSize, "m_MaxParticleSize");
    transfer.Transfer(m_CameraVelocityScale, "m_CameraVelocityScale");
    transfer.Transfer(m_VelocityScale, "m_VelocityScale");
    transfer.Transfer(m_LengthScale, "m_LengthScale");
    transfer.Transfer(m_SortingFudge, "m_SortingFudge");
    transfer.Transfer(m_NormalDirection, "m_NormalDirection");
    transfer.Transfer(m_RenderAlignment, "m_RenderAlignment");
    transfer.Transfer(static_cast<SerializedVector3f&>(m_Pivot), "m_Pivot", 0x200000);
    transfer.Transfer(m_UseCustomVertexStreams, "m_UseCustomVertexStreams", 0x800000);
    transfer.Align();
    {
        // The inline list moves through a counted array; a stored list longer
        // than the inline capacity is cut so the reader stays inside it.
        const int stored = StoredStreamCount(m_VertexStreams);
        dynamic_array<UInt8> streams(kMemTempAlloc);
        // Only the ids before the end marker are stored; the marker is added again by SetStreams
        // after reading.
        streams.assign(m_VertexStreams, m_VertexStreams + stored);
        transfer.Transfer(streams, "m_VertexStreams");
        if constexpr (TransferFunction::kIsReading)
        {
            if (streams.size() > size_t(kParticleVertexStreamCapacity))
            {
                char text[160];
                std::snprintf(text, sizeof(text),
                              "Particle System Renderer stores %u vertex streams; only the first %d are kept",
                              unsigned(streams.size()), int(kParticleVertexStreamCapacity));
                LogMessage(text, 0, "", 0, kLogModeError, GetInstanceID());
            }
            SetStreams(m_VertexStreams, streams.data(), int(streams.size()));
        }
    }
    transfer.Align();
    transfer.Transfer(m_Meshes[0], "m_Mesh");
    transfer.Transfer(m_Meshes[1], "m_Mesh1");
    transfer.Transfer(m_Meshes[2], "m_Mesh2");
    transfer.Transfer(m_Meshes[3], "m_Mesh3");
    // A new render mode needs a new layout even if the streams are unchanged. Setting the flag
    // opposite to the custom setting makes the next UpdateVertexLayout rebuild.
    if constexpr (TransferFunction::kIsReading)
        if (m_RenderMode != renderModeBefore)
            m_LayoutBuiltForCustomStreams = !m_UseCustomVertexStreams;
    if constexpr (kVersioned)
    {
        // Data up to version 2 describes the streams as a bit mask, which replaces the list
        // handled above.
        if (transfer.IsStoredVersionAtMost(2))
        {
            // The starting value 27 is 1 + 2 + 8 + 16, so bits 0, 1, 3 and 4 are set and the table
            // turns them into the ids 0, 1, 3, 4, 5.
            SInt32 mask = 27;
            transfer.Transfer(mask, "m_VertexStreamMask");
            UInt8 ids[kParticleVertexStreamCapacity];
            int n = 0;
            // Bits are taken in ascending order, which fixes the order of the ids. Bits from 14
            // upward have no entry and are ignored.
            for (int bit = 0; bit < 14; ++bit)
                if ((mask >> bit) & 1)
                    for (int k = 0; k < kMaskStreams[bit].count; ++k)
                        ids[n++] = kMaskStreams[bit].ids[k];
            SetStreams(m_VertexStreams, ids, n);
            // For version 1 the custom setting is inferred: any mask other than 27 means a custom
            // choice. Version 2 keeps the setting as it was read.
            if (transfer.IsStoredVersionAtMost(1) && mask != 27)
                m_UseCustomVertexStreams = true;
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(ParticleSystemRenderer)
