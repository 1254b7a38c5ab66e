/*
 * Deforms a mesh by bones and blend shapes and gives the result to render nodes. PrepareSkinning
 * gathers matrices and weights in a SkinningRecord, SubmitSkinning sends it to the GPU or to an
 * asynchronous buffer write, and AddAsRenderNode waits for that write, skinning on the spot what
 * the frame's pass left out. Cloth goes through PrepareClothFrame, SkinCloth and UploadCloth in
 * that order. Bones come from m_Bones or, when that list is empty, from an animator above the
 * renderer. Changes to either mark the renderer dirty in the shared registry.
 */
#include "Runtime/Renderers/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformType.h"
#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/SkinningKernels.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshSerialize.h"
#include "Runtime/Graphics/Mesh/SkinningRecord.h"
#include "Runtime/Lighting/QualitySettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/Renderers/AnimatedSkinMatricesJob.h"
#include "Runtime/Renderers/BlendshapePropertyBinding.h"
#include "Runtime/Renderers/SkinnedRendererRegistry.h"
#include "Runtime/Renderers/SkinnedTransformInfo.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/StoredValueCheck.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IAnimation.h"
#include "Runtime/core/modules/ICloth.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "Runtime/serialize/TypeTreeConverters.h"

IMPLEMENT_REGISTER_CLASS(SkinnedMeshRenderer, 137, 0);

namespace SkinnedMeshRenderer_cpp
{
const char kHookOwner[] = "skinned mesh renderer";
// AddAsRenderNode sets or clears this bit of the node's rendererFlags from m_SkinnedMotionVectors.
constexpr UInt32 kSkinnedMotionVectorsNodeBit = 1u << 9;
constexpr int kMaxStreams = 4;
// Write requests that take fewer bytes than this stay in a stack array in SkinRenderersBatch; from
// this size on they go to temporary heap memory.
constexpr size_t kStackWriteBytes = 2000;
// The object event an animator raises when its bindings (and the pose the
// skeleton binding reads) are cleared.
constexpr int kAnimatorBindingsClearedEvent = 3;

// Callers test the result for null, as the registry exists only between InitializeClass and
// CleanupClass.
SkinnedRendererRegistry* Registry()
{
    return SkinnedRendererRegistry::Get();
}

bool HasPendingChanges(const Mesh* mesh)
{
    return mesh != nullptr && (mesh->m_Flags & (Mesh::kVertexDataDirty | Mesh::kIndexDataDirty)) != 0;
}

// The first stream's float channel of at least three components: its byte
// offset, or -1.
int FirstStreamFloatChannel(const VertexData& data, int channel)
{
    const ChannelInfo& info = data.GetChannel(channel);
    // A record has one source pointer and one stride, so a channel in another stream cannot be
    // deformed with it. A three-float normal at byte 12 of stream 0 gives 12, and the same normal
    // in stream 1 gives -1.
    if (!data.HasChannel(channel) || info.stream != 0 || info.format != kVertexFormatFloat || info.dimension < 3)
        return -1;
    return info.offset;
}

void DrawNode(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData, bool motion)
{
    const RenderNode& node = queue.nodes[nodeIndex];
    const MeshRenderingData* data = static_cast<const MeshRenderingData*>(node.customData);
    if (data == nullptr || data->meshData == nullptr || !IsGfxDeviceActive())
        return;
    const dynamic_array<SubMesh>& subMeshes = data->meshData->m_SubMeshes;
    // An index past the end draws the last submesh: 5 of 3 becomes 2. The inner max keeps the
    // upper limit at 0 for an empty list, because std::clamp needs its low bound not to exceed the
    // high one. The empty list returns right after.
    subMesh = std::clamp(subMesh, 0, std::max(int(subMeshes.size()) - 1, 0));
    if (subMeshes.empty())
        return;
    // Without pass data the mesh's whole channel set is used instead of the channels the pass asks
    // for.
    const ShaderChannelMask channels = passData != nullptr ? static_cast<const RenderNodePass*>(passData)->channels
                                                           : data->meshData->m_VertexData.GetChannelMask();
    MeshBuffers buffers;
    if (!data->GetVertexStreams(channels, buffers, false, motion))
        return;
    GfxDevice& device = GetGfxDevice();
    const GfxDrawRange range = SubMeshDrawRange(subMeshes[size_t(subMesh)], IsTessellating(device));
    device.SetWorldMatrixAndType(node.worldMatrix, int(node.transformType));
    if (node.customProperties != nullptr)
        device.SetShaderPropertiesCopied(node.customProperties);
    device.DrawBuffers(buffers.indexBuffer, buffers.vertexStreams, buffers.vertexStreamCount, &range, 1,
                       buffers.vertexDecl, channels);
}

void DrawNodePlain(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData)
{
    DrawNode(queue, nodeIndex, subMesh, passData, false);
}

// Differs from the plain callback only in the flag that reaches GetVertexStreams. The node data
// was given both the current and the previous skinned buffer.
void DrawNodeMotion(const RenderNodeQueue& queue, int nodeIndex, int subMesh, const void* passData)
{
    DrawNode(queue, nodeIndex, subMesh, passData, true);
}

MeshRenderingBuffer* NewSharedBuffer(GfxDevice& device, const GfxBufferDesc& desc, UInt32 stride)
{
    // Render nodes release their reference without a label: plain new.
    MeshRenderingBuffer* shared = new MeshRenderingBuffer();
    shared->buffer = device.CreateBuffer(desc, nullptr, 0);
    shared->stride = stride;
    return shared;
}

// Drops this holder's reference and clears its pointer. The buffer lives on while someone else
// still holds a reference.
void ReleaseShared(MeshRenderingBuffer*& buffer)
{
    ThreadSharedObject::Release(buffer);
    buffer = nullptr;
}

bool SameDesc(const GfxBufferDesc& a, const GfxBufferDesc& b)
{
    return a.size == b.size && a.usage == b.usage && a.target == b.target;
}

// Gives back the shared mesh data that CreateAnimatorPoseJob may have acquired, then frees the job
// with the label it was allocated with.
void FreeAnimatorPoseJob(AnimatedSkinMatricesJob* job)
{
    ThreadSharedObject::Release(job->bindPoseSource);
    job->bindPoseSource = nullptr;
    DeleteWithLabel(job, kMemTempJobAlloc);
}

// The job body: the hook frees the request; when the module went away in
// the meantime the matrices are left as the identity.
void RunAnimatorPoseJob(void* data)
{
    AnimatedSkinMatricesJob* job = static_cast<AnimatedSkinMatricesJob*>(data);
    if (AnimatedSkinMatricesHook hook = GetAnimatedSkinMatricesHook())
    {
        hook(*job);
        return;
    }
    for (int i = 0; i < job->boneCount; ++i)
        job->output[i] = Matrix4x4f::identity;
    FreeAnimatorPoseJob(job);
}

} // namespace SkinnedMeshRenderer_cpp

// --- Life cycle -------------------------------------------------------------------

SkinnedMeshRenderer::SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode)
    : Renderer(kRendererTypeSkinnedMesh, label, mode), m_MeshNode(this), m_Bones(kMemDynamicArray),
      m_BlendShapeWeights(label), m_AABB(AABB::zero), m_CpuVertices(kMemDynamicArray),
      m_SkeletonIndices(kMemDynamicArray)
{
}

SkinnedMeshRenderer::~SkinnedMeshRenderer()
{
    // Unbinding waits for the pose job only while an animator is bound, so the fence is checked
    // once more afterwards. The job reads the index array that dies with this object.
    UnbindAnimatorSkeleton();
    if (!m_AnimatorPoseFence.IsEmpty())
        SyncJobFence(m_AnimatorPoseFence);
}

void SkinnedMeshRenderer::InitializeClass()
{
    SkinnedRendererRegistry::Create();
    RegisterMessageHandler<&SkinnedMeshRenderer::OnMeshDeleted>(kDidDeleteMesh);
    RegisterMessageHandler<&SkinnedMeshRenderer::OnMeshChanged>(kDidModifyMesh);
    // A new parent may put another animator above the renderer, or none, and
    // changes the path its root bone is found by: the binding is made again.
    RegisterMessageHandler<&SkinnedMeshRenderer::UnbindAnimatorSkeleton>(kOnTransformParentChanged);
    RegisterRenamedField("SkinnedMeshRenderer", "m_LodMesh", "m_Mesh");
    RegisterRenamedField("SkinnedMeshRenderer", "m_Animation", "m_DisableAnimationWhenOffscreen");
    CreateBlendshapePropertyBinding();
    SetPlayerLoopHook(kSkinningPlayerLoopSlot, &SkinningPlayerLoopHook, SkinnedMeshRenderer_cpp::kHookOwner);
}

void SkinnedMeshRenderer::CleanupClass()
{
    // The hook goes first, so the player loop can no longer start a skinning pass once the
    // registry is destroyed.
    SetPlayerLoopHook(kSkinningPlayerLoopSlot, nullptr, SkinnedMeshRenderer_cpp::kHookOwner);
    DestroyBlendshapePropertyBinding();
    SkinnedRendererRegistry::Destroy();
}

void SkinnedMeshRenderer::ReleaseSkinnedBuffers()
{
    // A pending write targets the current skinned buffer, so it must end before the reference to
    // that buffer is dropped.
    WaitForSkinWrite();
    SkinnedMeshRenderer_cpp::ReleaseShared(m_SkinnedBuffer);
    SkinnedMeshRenderer_cpp::ReleaseShared(m_PreviousSkinnedBuffer);
}

void SkinnedMeshRenderer::CleanupBeforeDestroy()
{
    // No cloth job may still write into the buffers released here.
    if (m_Cloth != nullptr)
        if (ICloth* cloth = GetClothModule())
            cloth->FinishSimulation();
    ReleaseSkinningRecord(m_ClothRecord);
    m_ClothRecord = nullptr;
    UnbindAnimatorSkeleton();
    // Takes the renderer off the mesh's list of users, so the mesh no longer reaches it while it
    // is being destroyed.
    m_MeshNode.Unlink();
    m_CachedMesh = nullptr;
    if (m_GpuSkinPoseBuffer != nullptr && IsGfxDeviceActive())
        GetGfxDevice().DeleteGPUSkinPoseBuffer(m_GpuSkinPoseBuffer);
    m_GpuSkinPoseBuffer = nullptr;
    ReleaseSkinnedBuffers();
    Super::CleanupBeforeDestroy();
}

void SkinnedMeshRenderer::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    // Made once and kept over later awakes. While it is null, IsGpuSkinningAllowed answers false
    // and the renderer is skinned on the CPU.
    if (m_GpuSkinPoseBuffer == nullptr && IsGfxDeviceActive())
        m_GpuSkinPoseBuffer = GetGfxDevice().CreateGPUSkinPoseBuffer();
    Super::AwakeAfterLoad(mode);
    RefreshMesh();
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
    {
        registry->MarkDirty(*this);
        registry->SetOffscreen(*this, m_UpdateWhenOffscreen);
        registry->UpdateNeedsTransformBit(*this);
    }
    // The previous buffer holds vertices from before the load, so motion is not measured against
    // them.
    SkinnedMeshRenderer_cpp::ReleaseShared(m_PreviousSkinnedBuffer);
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_AABB = AABB::zero;
    // Zero leaves the number of bones per vertex to the quality settings, see GetBonesPerVertex.
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_SkinnedMotionVectors = true;
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->MarkDirty(*this);
}

void SkinnedMeshRenderer::CheckConsistency()
{
    Super::CheckConsistency();
    // Stored values drive skinning, culling and the weights scripts read: a
    // bones-per-vertex value the skin has no form for would leave the
    // renderer unskinned and undrawn, a box that is not finite culls it at
    // random, and a weight that is not a number or infinite deforms it so.
    const StoredValueSite site(*this);
    if (m_Quality != 0 && m_Quality != 1 && m_Quality != 2 && m_Quality != 4)
    {
        StoredValueCheck::Refuse(site, "m_Quality",
                                 FormatString("%d is not a value of SkinQuality; 0 is used", m_Quality));
        m_Quality = 0;
    }
    const float zeroBox[6] = {0, 0, 0, 0, 0, 0};
    // Reads six floats starting at the centre's x, so it relies on the extent lying directly
    // behind the centre in AABB.
    StoredValueCheck::CheckComponents(site, "m_AABB", &m_AABB.m_Center.x, 6, StoredValueContract::Finite(), zeroBox);
    for (size_t i = 0; i < m_BlendShapeWeights.size(); ++i)
        m_BlendShapeWeights[i] = StoredValueCheck::Finite(site, FormatString("m_BlendShapeWeights[%d]", int(i)).c_str(),
                                                          m_BlendShapeWeights[i], 0.0f);
}

void SkinnedMeshRenderer::Deactivate(DeactivateOperation operation)
{
    if (m_Cloth != nullptr)
        if (ICloth* cloth = GetClothModule())
            cloth->FinishSimulation();
    Super::Deactivate(operation);
    // A deactivated renderer keeps no animator binding. EnsureAnimatorSkeleton makes it again when
    // the skeleton is next needed.
    UnbindAnimatorSkeleton();
}

void SkinnedMeshRenderer::RendererBecameVisible()
{
    Super::RendererBecameVisible();
    // The vertices may be old after a time out of view. The flag makes AddAsRenderNode skin at
    // once, unless PrepareSkinning runs earlier and clears it.
    m_SkinAtDraw = true;
    // In these two cases the bounds can depend on bones or a root other than the renderer's own
    // transform, whose change bit need not be set. Marking it makes the next pass compute them
    // again.
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != kInstanceIDNone)
        GetRendererTransformUpdater().MarkTransformChanged(*this);
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->SetVisible(*this, true);
}

void SkinnedMeshRenderer::RendererBecameInvisible()
{
    Super::RendererBecameInvisible();
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->SetVisible(*this, false);
}

void SkinnedMeshRenderer::RegisterExtraUpdates()
{
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->Add(*this);
}

void SkinnedMeshRenderer::UnregisterExtraUpdates()
{
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->Remove(*this);
    // An index of -1 means not registered. SetRootBone and SetUpdateWhenOffscreen tell the
    // registry of a change only from 0 upwards.
    m_RegistryIndex = -1;
}

void SkinnedMeshRenderer::CopyTransformInfo()
{
    Super::CopyTransformInfo();
    if (m_SkinnedMotionVectors)
        SwapSkinnedBuffers();
}

// The current vertices become the previous ones and the older buffer is the next to be written, so
// no vertices are copied between the two.
void SkinnedMeshRenderer::SwapSkinnedBuffers()
{
    std::swap(m_SkinnedBuffer, m_PreviousSkinnedBuffer);
}

// Acts on the first call of a frame only. For calls in frames 10, 10 and 11, the second returns at
// once and the third takes the matrix passed in and swaps the buffers. At the very first update
// there are no earlier vertices, so the renderer's own matrix is used and nothing is swapped.
void SkinnedMeshRenderer::StorePreviousFrame(SInt32 frameIndex, const Matrix4x4f& before)
{
    if (m_LastUpdateFrame == frameIndex)
        return;
    m_PreviousWorldMatrix = m_LastUpdateFrame == -1 ? m_WorldMatrix : before;
    if (m_SkinnedMotionVectors && m_LastUpdateFrame != -1)
        SwapSkinnedBuffers();
    m_LastUpdateFrame = frameIndex;
}

// --- Mesh ------------------------------------------------------------------------

void SkinnedMeshRenderer::RefreshMesh()
{
    Mesh* mesh = m_Mesh.Get();
    if (mesh != m_CachedMesh)
    {
        m_CachedMesh = mesh;
        if (IsInScene())
            BoundsChanged();
        // Moves the registration from the old mesh to the new one, so that change and delete
        // messages come from the mesh in use. With a null mesh the node stays unlinked.
        m_MeshNode.Unlink();
        if (mesh != nullptr)
            mesh->AddObjectUser(m_MeshNode);
    }
    // Read again even when the mesh is the same object, as its list of shapes may have changed.
    m_BlendShapeChannelCount = m_CachedMesh != nullptr ? UInt32(m_CachedMesh->m_Shapes.channels.size()) : 0;
    // The skeleton indices were looked up with the name hashes of one mesh, so the binding is
    // dropped and made again on demand.
    UnbindAnimatorSkeleton();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->MarkDirty(*this);
    Mesh* before = m_CachedMesh;
    m_Mesh = PPtr<Mesh>(mesh);
    RefreshMesh();
    ICloth* module = GetClothModule();
    // The rest is needed only when a cloth meets a mesh that has really changed.
    if (m_Cloth == nullptr || module == nullptr || m_CachedMesh == before)
        return;
    // The cloth meets the new mesh at once, skinned on this thread.
    module->FinishSimulation();
    module->CheckMeshChanged(*m_Cloth, *this);
    // The check may have taken the cloth away from this renderer, so the member is tested again.
    if (m_Cloth == nullptr)
        return;
    // These flags do not include kSkinAllowGpu, so the deformation below writes m_CpuVertices on
    // this thread.
    SkinningRecord* record = PrepareSkinningWithBuffers(kSkinNoGpuBuffer | kSkinIntoCpuVertices);
    if (record == nullptr)
        return;
    DeformSkinnedMesh(*record);
    UInt8* vertices = m_CpuVertices.data();
    // Positions, normals and tangents are interleaved in one array, so the cloth gets pointers
    // into it with a common stride, and null for a channel the mesh lacks.
    module->SetSkinnedInput(*m_Cloth, vertices, record->hasNormals ? vertices + record->normalOffset : nullptr,
                            record->hasTangents ? vertices + record->tangentOffset : nullptr, record->outputStride,
                            true);
    ReleaseSkinningRecord(record);
    // Ensures a CPU-written buffer of the mesh's size, since UploadCloth copies only when that
    // size equals the size of m_CpuVertices.
    GetSkinnedVertexBuffer(false);
    UploadCloth();
}

void SkinnedMeshRenderer::SetCloth(Dazaz::Cloth* cloth)
{
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->MarkDirty(*this);
    m_Cloth = cloth;
    // Cleared so that AddAsRenderNode does not take vertices of the former cloth for a finished
    // result.
    m_ClothUploaded = false;
}

AABB SkinnedMeshRenderer::GetMeshBounds() const
{
    return m_CachedMesh != nullptr ? m_CachedMesh->GetBounds() : AABB::zero;
}

// The part of cloth skinning that reads live objects: it fixes the root pose, collision spheres,
// bone matrices and weights for the frame, and leaves the deformation to SkinCloth. True only when
// a record is ready. UploadCloth must follow to release the record and clear the pose.
bool SkinnedMeshRenderer::PrepareClothFrame()
{
    ReleaseSkinningRecord(m_ClothRecord);
    m_ClothRecord = nullptr;
    m_HasClothPose = false;
    ICloth* module = GetClothModule();
    if (m_Cloth == nullptr || m_CachedMesh == nullptr || module == nullptr)
        return false;
    module->CheckMeshChanged(*m_Cloth, *this);
    if (m_Cloth == nullptr)
        return false;
    // The pose is copied, so later movement of the root within the frame does not change it.
    // Without a root transform m_HasClothPose stays false.
    if (Transform* root = GetRootTransform())
    {
        m_ClothPose.position = root->GetPosition();
        m_ClothPose.rotation = root->GetRotation();
        m_ClothPose.lossyScale = root->GetWorldScaleLossy();
        m_ClothPose.worldToLocalNoScale = root->GetWorldToLocalMatrixNoScale();
        m_HasClothPose = true;
    }
    module->UpdateCollisionSpheres(*m_Cloth);
    // Bone matrices are read here: the job only deforms.
    m_ClothRecord = PrepareSkinningWithBuffers(kSkinNoGpuBuffer | kSkinIntoCpuVertices);
    // The argument is false because cloth results are written from main memory, never by GPU
    // skinning.
    GetSkinnedVertexBuffer(false);
    return m_ClothRecord != nullptr;
}

void SkinnedMeshRenderer::SkinCloth()
{
    SkinningRecord* record = m_ClothRecord;
    ICloth* module = GetClothModule();
    if (record == nullptr || m_Cloth == nullptr || module == nullptr)
        return;
    // The record is only read here and stays alive until UploadCloth releases it.
    DeformSkinnedMesh(*record);
    UInt8* vertices = m_CpuVertices.data();
    module->SetSkinnedInput(*m_Cloth, vertices, record->hasNormals ? vertices + record->normalOffset : nullptr,
                            record->hasTangents ? vertices + record->tangentOffset : nullptr, record->outputStride,
                            false);
}

void SkinnedMeshRenderer::UploadCloth()
{
    ReleaseSkinningRecord(m_ClothRecord);
    m_ClothRecord = nullptr;
    m_HasClothPose = false;
    // Unequal sizes mean that the vertices and the buffer belong to different layouts. Nothing is
    // copied then, and m_ClothUploaded keeps its value.
    if (m_SkinnedBuffer == nullptr || m_SkinnedBuffer->buffer == nullptr || !IsGfxDeviceActive() ||
        m_CpuVertices.size() != m_SkinnedBuffer->buffer->GetBufferSize())
        return;
    // An earlier asynchronous write could otherwise land after this update and overwrite the
    // cloth's vertices.
    WaitForSkinWrite();
    GetGfxDevice().UpdateBuffer(m_SkinnedBuffer->buffer, m_CpuVertices.data(), 0);
    m_ClothUploaded = true;
}

void SkinnedMeshRenderer::OnMeshDeleted()
{
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->MarkDirty(*this);
    // The record of a running write points straight at the mesh's m_Shapes, which disappears with
    // the mesh, so the write has to end first.
    WaitForSkinWrite();
    m_CachedMesh = nullptr;
    m_BlendShapeChannelCount = 0;
}

void SkinnedMeshRenderer::OnMeshChanged()
{
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->MarkDirty(*this);
    m_BlendShapeChannelCount = m_CachedMesh != nullptr ? UInt32(m_CachedMesh->m_Shapes.channels.size()) : 0;
    // The changed mesh may match its bind poses now, so a later mismatch is worth reporting again.
    m_ReportedBindposeMismatch = kInstanceIDNone;
}

// --- Script-facing operations -------------------------------------------------------

void SkinnedMeshRenderer::GetBones(dynamic_array<Transform*>& out) const
{
    // A bone that no longer resolves keeps its place as null, so positions still match the bone
    // indices of the mesh.
    out.resize_uninitialized(m_Bones.size());
    for (size_t i = 0; i < m_Bones.size(); ++i)
        out[i] = m_Bones[i].Get();
}

void SkinnedMeshRenderer::SetBones(const dynamic_array<PPtr<Transform>>& bones)
{
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->MarkDirty(*this);
    m_Bones.assign(bones.begin(), bones.end());
    // An explicit bone list takes the place of the animator skeleton, so the binding goes. With an
    // empty list the skeleton is what skinning falls back on.
    if (!m_Bones.empty())
        UnbindAnimatorSkeleton();
}

void SkinnedMeshRenderer::SetRootBone(Transform* bone)
{
    m_RootBone = PPtr<Transform>(bone);
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry();
        registry != nullptr && m_RegistryIndex >= 0)
    {
        registry->MarkDirty(*this);
        registry->UpdateNeedsTransformBit(*this);
    }
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool value)
{
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry();
        registry != nullptr && m_RegistryIndex >= 0)
    {
        registry->MarkDirty(*this);
        registry->SetOffscreen(*this, value);
        // UpdateNeedsTransformBit receives only the renderer, so the member has to hold the new
        // value before that call.
        m_UpdateWhenOffscreen = value;
        registry->UpdateNeedsTransformBit(*this);
    }
    m_UpdateWhenOffscreen = value;
}

void SkinnedMeshRenderer::SetSkinnedMotionVectors(bool value)
{
    if (value == m_SkinnedMotionVectors)
        return;
    m_SkinnedMotionVectors = value;
    // Both places that swap the buffers test the flag, so the previous buffer has no further use
    // and is freed at once.
    if (!value)
        SkinnedMeshRenderer_cpp::ReleaseShared(m_PreviousSkinnedBuffer);
}

AABB SkinnedMeshRenderer::GetLocalBounds()
{
    if (m_UpdateWhenOffscreen)
    {
        // Called to refresh m_LocalAABB and not for its result. In this mode the box follows the
        // bones instead of the stored m_AABB.
        GetWorldMatrix();
        return m_LocalAABB;
    }
    return m_AABB;
}

void SkinnedMeshRenderer::SetLocalBounds(const AABB& bounds)
{
    m_AABB = bounds;
    // Left set, this flag would let UpdateSkinnedTransformInfo compute a box from the bones and
    // replace the one given here.
    m_DirtyAABB = false;
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->CopyLocalBounds(*this, bounds);
    BoundsChanged();
}

float SkinnedMeshRenderer::GetBlendShapeWeight(UInt32 index) const
{
    // The stored weights can be more or fewer than the mesh's channels, so both limits count. With
    // 5 weights and 3 channels, index 4 reads as 0.
    const UInt32 limit = std::min<UInt32>(UInt32(m_BlendShapeWeights.size()), m_BlendShapeChannelCount);
    return index < limit ? m_BlendShapeWeights[index] : 0.0f;
}

void SkinnedMeshRenderer::SetBlendShapeWeight(UInt32 index, float value)
{
    if (index >= m_BlendShapeChannelCount)
    {
        ErrorString(
            FormatString("Array index (%d) is out of bounds (size=%d)", int(index), int(m_BlendShapeChannelCount))
                .c_str(),
            GetInstanceID());
        return;
    }
    // Grows to the full channel count in one step. With 3 channels and no weights yet, setting
    // index 1 gives (0, value, 0).
    if (index >= m_BlendShapeWeights.size())
        m_BlendShapeWeights.resize_initialized(m_BlendShapeChannelCount, 0.0f);
    m_BlendShapeWeights[index] = value;
}

// Returns one past the last weight above the epsilon, not how many weights are above it: (0, 50,
// 0) gives 2. Records copy that many weights from the front, so each weight keeps the position of
// its channel.
int SkinnedMeshRenderer::GetActiveBlendShapeCount() const
{
    const int n = int(std::min<UInt32>(m_BlendShapeChannelCount, UInt32(m_BlendShapeWeights.size())));
    for (int i = n - 1; i >= 0; --i)
        if (m_BlendShapeWeights[size_t(i)] > kBlendShapeWeightEpsilon)
            return i + 1;
    return 0;
}

// Chooses the transform whose space skinning works in: the root bone, or the renderer's own
// transform without one. Vertices, bounds and cloth pose all ask here, so they stay in agreement.
Transform* SkinnedMeshRenderer::GetRootTransform() const
{
    if (Transform* root = m_RootBone.Get())
        return root;
    return GetRenderTransform();
}

// The renderer's own setting comes first, 0 defers to the current quality level, and 4 is used
// when there are no quality settings.
int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    if (m_Quality != 0)
        return m_Quality;
    const QualitySettings* quality = GetQualitySettings();
    return quality != nullptr ? quality->GetCurrent().blendWeights : 4;
}

bool SkinnedMeshRenderer::IsGpuSkinningAllowed() const
{
    const PlayerSettings* settings = GetPlayerSettingsPointer();
    // A cloth reads the skinned vertices from main memory.
    return m_Cloth == nullptr && m_GpuSkinPoseBuffer != nullptr && settings != nullptr && settings->gpuSkinning &&
           GetGraphicsCaps().supportsGPUSkinning != 0;
}

// --- Skinning records ------------------------------------------------------------------

bool SkinnedMeshRenderer::HasBoneSkinning(Mesh& mesh, bool& failed)
{
    failed = false;
    const SharedMeshData& shared = mesh.GetSharedData();
    const size_t bindPoses = shared.m_BindPoses.size();
    // A mesh without bones is no failure: failed stays false, and blend shapes may still deform
    // it.
    if (bindPoses == 0 || shared.m_Skin.empty())
        return false;
    const SInt32 maxBone = mesh.GetMaxBoneIndex();
    // Influences come from mesh data: an index outside the bind poses, or
    // fewer influence records than vertices, would read past the matrices
    // or the records.
    if (maxBone < -1 || maxBone >= SInt32(bindPoses) || shared.m_Skin.size() < shared.m_VertexData.GetVertexCount())
    {
        failed = true;
        return false;
    }
    return !m_Bones.empty() || EnsureAnimatorSkeleton();
}

// --- Animator skeleton ---------------------------------------------------------------

bool SkinnedMeshRenderer::EnsureAnimatorSkeleton()
{
    Mesh* mesh = m_CachedMesh;
    if (!m_Bones.empty() || mesh == nullptr || mesh->GetSharedData().m_BindPoses.empty() ||
        GetAnimatedSkinMatricesHook() == nullptr)
        return false;
    // An existing binding is good only while it has one index per bind pose. A mesh that went from
    // 30 to 32 bind poses is bound again.
    if (m_BoundAnimator != nullptr && m_SkeletonIndices.size() == mesh->GetSharedData().m_BindPoses.size())
        return true;
    return BindAnimatorSkeleton();
}

bool SkinnedMeshRenderer::BindAnimatorSkeleton()
{
    UnbindAnimatorSkeleton();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return false;
    const size_t count = mesh->GetSharedData().m_BindPoses.size();
    // Bones are found by name, so each bind pose needs its hash. The message appears once per
    // mesh, until OnMeshChanged clears the remembered id.
    if (mesh->m_BoneNameHashes.size() != count)
    {
        if (m_ReportedBindposeMismatch != mesh->GetInstanceID())
        {
            ErrorString("Bones do not match bindpose.", mesh->GetInstanceID());
            m_ReportedBindposeMismatch = mesh->GetInstanceID();
        }
        return false;
    }
    IAnimation* module = GetAnimationModule();
    GameObject* go = GetGameObjectPtr();
    if (module == nullptr || go == nullptr || count == 0)
        return false;
    Animator* animator = module->FindAnimatorInParent(*go);
    Object* animatorObject = module->GetAnimatorObject(animator);
    if (animator == nullptr || animatorObject == nullptr)
        return false;
    // A pose job may still be reading the index array that is resized below.
    if (!m_AnimatorPoseFence.IsEmpty())
        SyncJobFence(m_AnimatorPoseFence);
    SInt16 root = 0;
    Transform* own = go->GetTransform();
    Transform* animatorTransform = GetTransformOfObject(animatorObject);
    if (own != animatorTransform)
    {
        // The hash stored in the mesh comes first, and 0 counts as none: the path between this
        // transform and the animator's is then hashed. If that gives 0 as well, binding fails. A
        // renderer on the animator's own object needs no lookup and keeps root index 0.
        UInt32 hash = mesh->m_RootBoneNameHash;
        if (hash == 0)
        {
            const core::string path = Transform::GetTransformPath(own, animatorTransform);
            hash = CRC32End(CRC32Update(CRC32Begin(), path.c_str(), path.size()));
        }
        if (hash == 0 || !module->FindSkeletonBoneIndices(animator, &hash, 1, &root))
            return false;
    }
    m_SkeletonIndices.resize_uninitialized(count);
    if (!module->FindSkeletonBoneIndices(animator, mesh->m_BoneNameHashes.data(), int(count), m_SkeletonIndices.data()))
    {
        m_SkeletonIndices.clear_dealloc();
        return false;
    }
    // Only a complete binding keeps the animator, so every kept animator has
    // the event that drops it.
    m_RootSkeletonIndex = root;
    m_BoundAnimator = animator;
    m_BoundAnimatorObject = animatorObject;
    // The binding holds bare pointers to the animator. This event lets OnAnimatorEvent drop them
    // before it is deleted, and unbinding removes the same function and user data again.
    animatorObject->AddEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    return true;
}

void SkinnedMeshRenderer::UnbindAnimatorSkeleton()
{
    if (m_BoundAnimator == nullptr)
        return;
    m_BoundAnimatorObject->RemoveEvent(&SkinnedMeshRenderer::OnAnimatorEvent, this);
    // The pose job reads the indices and the animator.
    if (!m_AnimatorPoseFence.IsEmpty())
        SyncJobFence(m_AnimatorPoseFence);
    m_SkeletonIndices.clear_dealloc();
    m_RootSkeletonIndex = 0;
    m_BoundAnimator = nullptr;
    m_BoundAnimatorObject = nullptr;
    // The registry's record may have been built for the animator path and has to be made anew.
    if (SkinnedRendererRegistry* registry = SkinnedMeshRenderer_cpp::Registry())
        registry->MarkDirty(*this);
}

void SkinnedMeshRenderer::OnAnimatorEvent(void* userData, Object*, int eventCode)
{
    // A deleted animator goes the same way as one whose bindings were cleared.
    if (eventCode == SkinnedMeshRenderer_cpp::kAnimatorBindingsClearedEvent || eventCode == kObjectEventWillDelete)
        static_cast<SkinnedMeshRenderer*>(userData)->UnbindAnimatorSkeleton();
}

AnimatedSkinMatricesJob* SkinnedMeshRenderer::CreateAnimatorPoseJob(Matrix4x4f* out, int count, bool withBindPoses,
                                                                    bool worldSpace)
{
    // Fewer matrices than bound bones may be asked for, but not more, since the job reads one
    // skeleton index for each matrix.
    if (m_BoundAnimator == nullptr || m_CachedMesh == nullptr || count < 0 ||
        size_t(count) > m_SkeletonIndices.size() || GetAnimatedSkinMatricesHook() == nullptr)
        return nullptr;
    if ((reinterpret_cast<uintptr_t>(out) & 15) != 0)
        ErrorString("Skin matrices must be 16-byte aligned");
    AnimatedSkinMatricesJob* job = NewWithLabel<AnimatedSkinMatricesJob>(kMemTempJobAlloc);
    if (job == nullptr)
        return nullptr;
    job->animator = m_BoundAnimator;
    // The indices were all found, so none is negative.
    job->boneNodes = reinterpret_cast<const UInt16*>(m_SkeletonIndices.data());
    job->rootNode = m_RootSkeletonIndex;
    job->boneCount = count;
    // The job can run on another thread, so it holds a reference that keeps the bind poses alive.
    // Without bind poses the output is the bare bone matrices, which is what the bounds code
    // needs.
    job->bindPoseSource = withBindPoses ? m_CachedMesh->AcquireSharedMeshData() : nullptr;
    job->localToRoot = worldSpace;
    job->ownsRecord = true;
    job->output = out;
    return job;
}

// Fills influences and matrices from m_Bones or from the animator skeleton. Only the first uses
// base: the pose job works from the skeleton's root index instead. On failure the caller still
// owns the record and must release it.
bool SkinnedMeshRenderer::FillBoneSkinning(SkinningRecord& record, const Matrix4x4f& base)
{
    SharedMeshData& shared = m_CachedMesh->GetSharedData();
    record.bonesPerVertex = GetBonesPerVertex();
    record.boneInfluences = shared.GetSkin(record.bonesPerVertex);
    if (record.boneInfluences == nullptr)
        return false;
    if (m_Bones.empty())
    {
        // The animator skeleton: the matrices come from a job that runs after
        // the animator's own, and the animator's next work waits for it.
        AnimatedSkinMatricesJob* job = CreateAnimatorPoseJob(record.skinMatrices, record.boneCount, true, false);
        if (job == nullptr)
            return false;
        IAnimation* module = GetAnimationModule();
        JobFence* animatorFence = module != nullptr ? module->GetAnimatorJobFence(m_BoundAnimator) : nullptr;
        const JobFence dependency = animatorFence != nullptr ? *animatorFence : JobFence();
        ScheduleJobDepends(m_AnimatorPoseFence, &SkinnedMeshRenderer_cpp::RunAnimatorPoseJob, job, dependency,
                           kJobScheduleImmediate);
        if (animatorFence != nullptr)
            *animatorFence = m_AnimatorPoseFence;
        // The matrices may not be ready when this returns. The record carries the fence, and
        // SubmitSkinning waits on it before a pose upload.
        record.animatorPoseFence = m_AnimatorPoseFence;
        return true;
    }
    return ComputeSkinMatrices(SkinnedMeshRenderer_cpp::Registry(), *this, base, shared.m_BindPoses.data(),
                               record.skinMatrices, record.boneCount);
}

// False means that influences or blend shapes do not fit the mesh, and nothing may be deformed.
// True with both outputs false is possible too, for a mesh with neither bones nor shapes. Shape
// data is compared with the vertex count only when some weight is active.
bool SkinnedMeshRenderer::CheckSkinSources(Mesh& mesh, int active, bool& bones, bool& shapes)
{
    bool failed = false;
    bones = HasBoneSkinning(mesh, failed);
    shapes = bones ? active > 0 : !mesh.m_Shapes.channels.empty();
    const bool shapesFit = !(shapes && active > 0) ||
                           AreBlendShapesConsistent(mesh.m_Shapes, mesh.GetSharedData().m_VertexData.GetVertexCount());
    if (!failed && shapesFit)
        return true;
    // Said once per mesh, not at every attempt.
    if (m_ReportedBadMesh != mesh.GetInstanceID())
        ErrorString(failed ? "Bone influences do not match bones." : "Blend shapes do not match the mesh vertices.",
                    GetInstanceID());
    m_ReportedBadMesh = mesh.GetInstanceID();
    return false;
}

// Collects what one deformation needs. Null when the mesh is missing or empty, has no vertex data,
// keeps its positions elsewhere, does not fit its bones or shapes, or when memory runs out. A
// returned record belongs to the caller, who releases it or passes it to SubmitSkinning.
SkinningRecord* SkinnedMeshRenderer::PrepareSkinning(UInt32 flags)
{
    using namespace SkinnedMeshRenderer_cpp;
    // This flag and the frame number are written before any check. AddAsRenderNode reads them to
    // learn whether the renderer still needs skinning in this frame.
    m_SkinAtDraw = false;
    if (SkinnedRendererRegistry* registry = Registry())
        m_LastSkinnedFrame = registry->GetFrameIndex();
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr || mesh->GetSubMeshCount() == 0 || mesh->GetVertexData().GetDataPtr() == nullptr)
        return nullptr;
    SharedMeshData& shared = mesh->GetSharedData();
    const VertexData& vertices = shared.m_VertexData;
    // Positions must start at byte 0 of the first stream, because the record is given no offset
    // for them.
    if (FirstStreamFloatChannel(vertices, kShaderChannelVertex) != 0)
        return nullptr;
    const int bindPoses = int(shared.m_BindPoses.size());
    const int active = GetActiveBlendShapeCount();
    bool bones = false;
    bool shapes = false;
    if (!CheckSkinSources(*mesh, active, bones, shapes))
        return nullptr;
    // One active blend shape is enough to send the renderer down the CPU path, even where GPU
    // skinning is allowed.
    const bool gpu = bones && (flags & kSkinAllowGpu) != 0 && active == 0 && IsGpuSkinningAllowed();
    const int boneCount = bones ? bindPoses : 0;
    // Kept for the steps after this one: SubmitSkinning selects mesh buffers by this mask, and
    // BakeMesh lays out the target with it.
    m_SkinnedChannelMask = vertices.GetChannelMask();
    SkinningRecord* record = AllocateSkinningRecord(boneCount, active);
    if (record == nullptr)
        return nullptr;
    record->boneCount = boneCount;
    record->blendShapeCount = active;
    record->vertexCount = SInt32(vertices.GetVertexCount());
    record->gpuSkinning = gpu;
    if (bones)
    {
        Transform* root = GetRootTransform();
        // The root's scale is left out to match the world matrix of a skinned mesh, which holds
        // position and rotation only. Scale reaches the vertices through the bones' own matrices.
        if (!FillBoneSkinning(*record, root != nullptr ? root->GetWorldToLocalMatrixNoScale() : Matrix4x4f::identity))
        {
            ReleaseSkinningRecord(record);
            return nullptr;
        }
    }
    else
        record->skinMatrices = nullptr;
    if (shapes && active > 0)
    {
        // The weights are copied, so a script that sets new ones does not disturb a running job.
        // The shapes are only pointed at, which is why OnMeshDeleted waits for the write.
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + active, record->blendWeights);
        record->blendShapes = &mesh->m_Shapes;
    }
    record->sourceVertices = vertices.GetDataPtr() + vertices.GetStream(0).offset;
    record->sourceStride = record->outputStride = vertices.GetStream(0).stride;
    if ((flags & kSkinNoGpuBuffer) == 0)
        GetSkinnedVertexBuffer(gpu);
    // The offsets below serve the CPU deformation only, so a GPU record is complete here.
    if (gpu)
        return record;
    record->normalOffset = FirstStreamFloatChannel(vertices, kShaderChannelNormal);
    record->hasNormals = record->normalOffset >= 0;
    const ChannelInfo& tangent = vertices.GetChannel(kShaderChannelTangent);
    record->hasTangents = record->hasNormals && vertices.HasChannel(kShaderChannelTangent) && tangent.stream == 0 &&
                          tangent.format == kVertexFormatFloat && tangent.dimension == 4;
    record->tangentOffset = record->hasTangents ? tangent.offset : 0;
    // The offset -1 has already set hasNormals to false and now becomes 0, so readers must test
    // the flag and not the offset. Tangents depend on normals and need exactly four floats.
    if (!record->hasNormals)
        record->normalOffset = 0;
    if ((flags & kSkinIntoCpuVertices) != 0)
    {
        // 100 vertices with a stride of 40 take 4000 bytes. The record points into this array, so
        // it must not be resized while the record is in use.
        m_CpuVertices.resize_uninitialized(size_t(record->vertexCount) * size_t(record->outputStride));
        record->outputVertices = m_CpuVertices.data();
    }
    return record;
}

// Like PrepareSkinning, but relative to a base the caller chooses and without source, output or
// GPU buffers. It leaves m_SkinAtDraw and m_LastSkinnedFrame alone, so sampling does not pass for
// the frame's skinning. Matrices come from ComputeSkinMatrices and not from a scheduled pose job.
SkinningRecord* SkinnedMeshRenderer::PrepareSkinningForSampling(const Matrix4x4f& base)
{
    using namespace SkinnedMeshRenderer_cpp;
    Mesh* mesh = m_CachedMesh;
    if (mesh == nullptr)
        return nullptr;
    SharedMeshData& shared = mesh->GetSharedData();
    const VertexData& vertices = shared.m_VertexData;
    const int active = GetActiveBlendShapeCount();
    bool bones = false;
    bool shapes = false;
    if (!CheckSkinSources(*mesh, active, bones, shapes))
        return nullptr;
    const int boneCount = bones ? int(shared.m_BindPoses.size()) : 0;
    SkinningRecord* record = AllocateSkinningRecord(boneCount, active);
    if (record == nullptr)
        return nullptr;
    record->boneCount = boneCount;
    record->blendShapeCount = active;
    record->vertexCount = SInt32(vertices.GetVertexCount());
    if (bones)
    {
        record->bonesPerVertex = GetBonesPerVertex();
        record->boneInfluences = shared.GetSkin(record->bonesPerVertex);
        if (record->boneInfluences == nullptr ||
            !ComputeSkinMatrices(Registry(), *this, base, shared.m_BindPoses.data(), record->skinMatrices, boneCount))
        {
            ReleaseSkinningRecord(record);
            return nullptr;
        }
    }
    else
        record->skinMatrices = nullptr;
    if (shapes && active > 0)
    {
        std::copy(m_BlendShapeWeights.begin(), m_BlendShapeWeights.begin() + active, record->blendWeights);
        record->blendShapes = &mesh->m_Shapes;
    }
    return record;
}

SkinningRecord* SkinnedMeshRenderer::PrepareSkinningWithBuffers(UInt32 flags)
{
    SkinningRecord* record = PrepareSkinning(flags);
    // The GPU path takes its influences from a device buffer. The CPU path works from the record's
    // boneInfluences.
    if (record != nullptr && record->gpuSkinning && m_CachedMesh != nullptr)
        record->influenceBuffer = m_CachedMesh->GetSkinBuffer(record->bonesPerVertex);
    return record;
}

// Tries three sources in turn: the animator skeleton when the bone list is empty, the registry's
// flattened hierarchy when it is current and large enough, and at last each bone's own transform.
// Output is in world space without bind poses, and must not be used when the result is false.
bool ComputeBoneWorldMatrices(SkinnedRendererRegistry* registry, SkinnedMeshRenderer& renderer, Matrix4x4f* out,
                              int count)
{
    const dynamic_array<PPtr<Transform>>& bones = renderer.GetBoneReferences();
    Mesh* mesh = renderer.GetMesh();
    if (bones.empty() && mesh != nullptr && !mesh->GetSharedData().m_BindPoses.empty())
    {
        // The animator skeleton's pose, here and now.
        AnimatedSkinMatricesJob* job =
            renderer.EnsureAnimatorSkeleton() ? renderer.CreateAnimatorPoseJob(out, count, false, true) : nullptr;
        if (job == nullptr)
            return false;
        // The pose is read on this thread, so the animator's own job has to finish first.
        if (IAnimation* module = GetAnimationModule())
            if (JobFence* animatorFence = module->GetAnimatorJobFence(renderer.GetBoundAnimator()))
                if (!animatorFence->IsEmpty())
                    SyncJobFence(*animatorFence);
        SkinnedMeshRenderer_cpp::RunAnimatorPoseJob(job);
        return true;
    }
    const BoneHierarchyCache* record = registry != nullptr ? registry->GetRecord(renderer) : nullptr;
    if (record != nullptr && !record->animatorPath && record->IsCurrent() && record->boneCount >= count)
    {
        dynamic_array<Matrix4x4f> nodes(kMemTempAlloc);
        nodes.resize_uninitialized(size_t(record->nodeCount));
        // The identity as base leaves the composed matrices in world space.
        record->ComposeNodeMatrices(Matrix4x4f::identity, nodes.data());
        for (int i = 0; i < count; ++i)
            out[i] = nodes[size_t(record->boneNodes[size_t(i)])];
        return record->someBoneResolved;
    }
    if (int(bones.size()) < count)
        return false;
    bool resolved = false;
    // A missing bone gets the identity and does not fail the call by itself. False comes back when
    // no bone resolves, which includes a count of 0.
    for (int i = 0; i < count; ++i)
    {
        Transform* bone = bones[size_t(i)].Get();
        out[i] = bone != nullptr ? bone->GetLocalToWorldMatrix() : Matrix4x4f::identity;
        resolved |= bone != nullptr;
    }
    return resolved;
}

bool ComputeSkinMatrices(SkinnedRendererRegistry* registry, SkinnedMeshRenderer& renderer, const Matrix4x4f& base,
                         const Matrix4x4f* bindPoses, Matrix4x4f* out, int count)
{
    if (count <= 0)
        return true;
    // An animator-path record holds no flattened bones: the skeleton's pose
    // is taken below.
    const BoneHierarchyCache* record = registry != nullptr ? registry->GetRecord(renderer) : nullptr;
    if (record != nullptr && !record->animatorPath && record->IsCurrent())
    {
        // A current record that is too short fails at once and does not fall back to the
        // transforms below.
        if (record->boneCount < count)
            return false;
        Matrix4x4f stack[31];
        dynamic_array<Matrix4x4f> heap(kMemTempAlloc);
        Matrix4x4f* nodes = stack;
        // Up to 31 nodes fit in the stack array; the 32nd moves the whole set to temporary heap
        // memory.
        if (record->nodeCount > 31)
        {
            heap.resize_uninitialized(size_t(record->nodeCount));
            nodes = heap.data();
        }
        record->ComposeNodeMatrices(base, nodes);
        // Read from the right: the bind pose takes a mesh vertex into the bone's space, and the
        // node matrix, already multiplied by base, takes it on to the target space.
        for (int i = 0; i < count; ++i)
            MultiplyMatrices4x4(nodes[record->boneNodes[size_t(i)]], bindPoses[i], out[i]);
        return record->someBoneResolved;
    }
    // The registry is passed as null because its record was ruled out above. This leaves the
    // skeleton or the bone transforms.
    if (!ComputeBoneWorldMatrices(nullptr, renderer, out, count))
        return false;
    // The same array is input and output: each bone's world matrix is replaced by base * world *
    // bind pose.
    MultiplyBaseMatrixArrays(base.GetPtr(), out->GetPtr(), bindPoses->GetPtr(), out->GetPtr(), count);
    return true;
}

// Gives bone matrices without bind poses, as AccumulateBoneBounds needs them, because its boxes
// are stored in the space of their bones.
bool ComputeBoneMatricesRelative(SkinnedMeshRenderer& renderer, const Matrix4x4f& base, Matrix4x4f* out, int count)
{
    if (!ComputeBoneWorldMatrices(SkinnedRendererRegistry::Get(), renderer, out, count))
        return false;
    for (int i = 0; i < count; ++i)
        out[i] = base * out[i];
    return true;
}

bool AccumulateBoneBounds(SkinnedMeshRenderer& renderer, const Matrix4x4f* matrices, int count, MinMaxBounds& out)
{
    Mesh* mesh = renderer.GetMesh();
    if (mesh == nullptr)
        return false;
    const SInt32 maxBone = mesh->GetMaxBoneIndex();
    if (maxBone < -1 || maxBone >= count)
        return false;
    const dynamic_array<MinMaxBounds>& boxes = mesh->GetBoneBounds();
    if (int(boxes.size()) < count)
        return false;
    out = MinMaxBounds();
    // The stored minimum and maximum become centre and extent: (0,0,0) to (2,4,6) gives (1,2,3)
    // for both. Boxes that are not valid are passed over, so the call can return true with the
    // output still in its initial state.
    for (int i = 0; i < count; ++i)
        if (IsValidBoneBox(boxes[size_t(i)]))
            GrowByMovedBox(AABB((boxes[size_t(i)].min + boxes[size_t(i)].max) * 0.5f,
                                (boxes[size_t(i)].max - boxes[size_t(i)].min) * 0.5f),
                           matrices[i], out);
    return true;
}

bool SkinnedMeshRenderer::ComputeBoneBoundsInRootSpace(MinMaxBounds& out)
{
    Mesh* mesh = m_CachedMesh;
    Transform* root = GetRootTransform();
    if (mesh == nullptr || root == nullptr)
        return false;
    const int count = int(mesh->GetSharedData().m_BindPoses.size());
    dynamic_array<Matrix4x4f> matrices(kMemTempAlloc);
    matrices.resize_uninitialized(size_t(std::max(count, 1)));
    // Here the root's full matrix is used, scale included, unlike in PrepareSkinning: m_AABB is
    // kept in the root's local space.
    return ComputeBoneMatricesRelative(*this, root->GetWorldToLocalMatrix(), matrices.data(), count) &&
           AccumulateBoneBounds(*this, matrices.data(), count, out);
}

// --- Bounds -------------------------------------------------------------------------------

void SkinnedMeshRenderer::UpdateSkinnedTransformInfo()
{
    Transform* root = GetRootTransform();
    SkinnedRootPose pose;
    if (root != nullptr)
    {
        root->EnsureHierarchy();
        ReadSkinnedRootPose(root->GetTransformAccess(), pose);
    }
    else
    {
        pose.position = Vector3f(0, 0, 0);
        pose.rotation = Quaternionf(0, 0, 0, 1);
        pose.full = Matrix4x4f::identity;
        pose.type = 0;
    }
    Mesh* mesh = m_CachedMesh;
    // A missing mesh counts as skinned. This keeps the branch below that asks the mesh for its
    // bounds from running with a null mesh.
    const bool skinned = mesh == nullptr || !mesh->GetSharedData().m_Skin.empty();
    const bool nonUniform = GetBonesPerVertex() != 1;
    MinMaxBounds boneBox;
    bool haveBoneBox = false;
    // Only renderers that update offscreen pay for a box from the live bones on each update. The
    // others use the stored m_AABB.
    if (skinned && m_UpdateWhenOffscreen && mesh != nullptr)
    {
        const int count = int(mesh->GetSharedData().m_BindPoses.size());
        dynamic_array<Matrix4x4f> matrices(kMemTempAlloc);
        matrices.resize_uninitialized(size_t(std::max(count, 1)));
        haveBoneBox = ComputeBoneWorldMatrices(SkinnedRendererRegistry::Get(), *this, matrices.data(), count) &&
                      AccumulateBoneBounds(*this, matrices.data(), count, boneBox);
    }
    // Computes m_AABB once and then clears the flag, so later updates reuse it. If the bones give
    // no box, a zero box is stored. The registry keeps a copy and must receive the new value.
    if (!haveBoneBox && m_DirtyAABB)
    {
        if (skinned)
        {
            MinMaxBounds box;
            m_AABB = ComputeBoneBoundsInRootSpace(box) ? AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f)
                                                       : AABB::zero;
        }
        else
            m_AABB = mesh->GetBounds();
        m_DirtyAABB = false;
        if (SkinnedRendererRegistry* registry = SkinnedRendererRegistry::Get())
            registry->CopyLocalBounds(*this, m_AABB);
    }
    // Default job data names no scene bounds array and has an update index of -1.
    RendererUpdateJobData none;
    // A cloth hands back vertices that carry the root's scale already: the
    // world matrix keeps position and rotation only, as for skinned meshes.
    WriteSkinnedTransformInfo(*this, pose, skinned || m_Cloth != nullptr, nonUniform, haveBoneBox, boneBox, m_AABB,
                              none);
}

// --- Bake -----------------------------------------------------------------------------------

void SkinnedMeshRenderer::BakeMesh(Mesh* target)
{
    Mesh* source = m_CachedMesh;
    if (source == nullptr || target == nullptr || target == source)
        return;
    const PPtr<Transform> rootBone = m_RootBone;
    // With no root bone, GetRootTransform answers the renderer's own transform, so the baked
    // vertices come out in its space. The bone is put back at the end whether or not a record was
    // made.
    m_RootBone = PPtr<Transform>();
    SkinningRecord* record = PrepareSkinning(kSkinNoGpuBuffer);
    if (record != nullptr)
    {
        // The target may share its data with another mesh, which must not change along with it.
        target->MakeSharedDataUnique();
        // The vertices are stored already posed, so the target must not keep weights that would
        // deform them again.
        target->SetBoneWeights(nullptr, 0);
        const VertexData& from = source->GetVertexData();
        SharedMeshData& into = target->GetSharedData();
        UInt32 masks[kMaxVertexStreams];
        VertexChannelFormat formats[kShaderChannelCount];
        from.GetStreamMasks(masks);
        from.GetChannelFormats(formats);
        into.m_VertexData.Resize(from.GetVertexCount(), m_SkinnedChannelMask, 0, masks, formats);
        // The deformation writes straight into the target's first stream and leaves m_CpuVertices
        // and the renderer's own buffer alone.
        record->outputVertices = into.m_VertexData.GetDataPtr() + into.m_VertexData.GetStream(0).offset;
        DeformSkinnedMesh(*record);
        // Only the first stream is deformed, and channels in other streams are copied unchanged.
        // With mask 1111 in all and 0111 in stream 0, channel 1000 is copied.
        const ShaderChannelMask unskinned = m_SkinnedChannelMask & ~from.GetStream(0).channelMask;
        if (unskinned != 0)
            VertexData::CopyChannels(from.GetVertexCount(), unskinned, from, into.m_VertexData);
        ReleaseSkinningRecord(record);
        into.m_IndexBuffer.assign(source->GetSharedData().m_IndexBuffer.begin(),
                                  source->GetSharedData().m_IndexBuffer.end());
        into.m_SubMeshes.assign(source->GetSharedData().m_SubMeshes.begin(), source->GetSharedData().m_SubMeshes.end());
        // Colours are carried over as stored, so the flag that tells their byte order must come
        // from the source too.
        target->m_Flags =
            UInt8((target->m_Flags & ~Mesh::kColorsInDeviceOrder) | (source->m_Flags & Mesh::kColorsInDeviceOrder));
        target->MarkModified(m_SkinnedChannelMask, true);
        if (Transform* own = GetRenderTransform())
        {
            const int count = int(source->GetSharedData().m_BindPoses.size());
            dynamic_array<Matrix4x4f> matrices(kMemTempAlloc);
            matrices.resize_uninitialized(size_t(std::max(count, 1)));
            MinMaxBounds box;
            if (count > 0 &&
                ComputeBoneMatricesRelative(*this, own->GetWorldToLocalMatrixNoScale(), matrices.data(), count) &&
                AccumulateBoneBounds(*this, matrices.data(), count, box))
                target->SetBounds(AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f));
        }
    }
    m_RootBone = rootBone;
}

// --- The skinning pass ------------------------------------------------------------------------

MeshRenderingBuffer* SkinnedMeshRenderer::GetSkinnedVertexBuffer(bool gpu)
{
    using namespace SkinnedMeshRenderer_cpp;
    // Without a mesh or device the present buffer is returned as it is, and it may be null.
    if (m_CachedMesh == nullptr || !IsGfxDeviceActive())
        return m_SkinnedBuffer;
    GfxDevice& device = GetGfxDevice();
    const VertexData& vertices = m_CachedMesh->GetVertexData();
    const UInt32 stride = vertices.GetStream(0).stride;
    GfxBufferDesc desc;
    desc.size = stride * vertices.GetVertexCount();
    desc.target = 1;
    // GPU-written buffers are mode 3; CPU-written ones mode 1 (the ES
    // devices' mode 2 hangs on a capability this build does not report).
    desc.usage = gpu ? 3 : 1;
    // A count above 1 means that someone else, such as a render node, still uses the buffer, and
    // writing into it would change what they draw. It is reused only when this renderer is the
    // sole holder and size, usage and target agree. Otherwise a new one takes its place.
    if (m_SkinnedBuffer != nullptr && m_SkinnedBuffer->GetRefCount() == 1 && m_SkinnedBuffer->buffer != nullptr &&
        SameDesc(m_SkinnedBuffer->buffer->GetDesc(), desc))
        return m_SkinnedBuffer;
    ReleaseShared(m_SkinnedBuffer);
    m_SkinnedBuffer = NewSharedBuffer(device, desc, stride);
    return m_SkinnedBuffer;
}

void SkinnedMeshRenderer::WaitForSkinWrite()
{
    // Zero stands for no pending write. The handle is cleared afterwards, so a second call returns
    // without waiting.
    if (m_AsyncSkinWriteId != 0 && IsGfxDeviceActive())
        GetGfxDevice().SyncAsyncWrite(m_AsyncSkinWriteId);
    m_AsyncSkinWriteId = 0;
}

// Uses up the record: it is released on the GPU path and when there is no destination buffer, and
// otherwise becomes the output of a new request at writes[count]. One call adds at most one
// request, and the caller must send the requests afterwards.
void SkinnedMeshRenderer::SubmitSkinning(SkinningRecord* record, bool lastGpuRecord, GfxDevice& device,
                                         GfxAsyncWriteRequest* writes, int& count)
{
    WaitForSkinWrite();
    MeshRenderingBuffer* destination = m_SkinnedBuffer;
    if (record->gpuSkinning)
    {
        // The pose upload reads the matrices of the animator pose job.
        if (!record->animatorPoseFence.IsEmpty())
            SyncJobFence(record->animatorPoseFence);
        // The device drops this reference once it has read the pose (on the
        // render thread when rendering is threaded).
        RetainSkinningRecord(record);
        device.UpdateSkinPoseBuffer(m_GpuSkinPoseBuffer, record);
        MeshBuffers buffers;
        m_CachedMesh->GetMeshBuffers(buffers, m_SkinnedChannelMask);
        if (destination != nullptr && buffers.vertexStreamCount > 0)
            device.SkinOnGPU(buffers.vertexStreams[0], record->influenceBuffer, m_GpuSkinPoseBuffer,
                             destination->buffer, record->vertexCount, record->bonesPerVertex,
                             m_CachedMesh->GetVertexData().GetStream(0).channelMask, lastGpuRecord);
        ReleaseSkinningRecord(record);
        return;
    }
    if (destination == nullptr || destination->buffer == nullptr)
    {
        ReleaseSkinningRecord(record);
        return;
    }
    // The reference keeps the source vertices and influences alive while the write job reads them.
    record->meshData = m_CachedMesh->AcquireSharedMeshData();
    m_AsyncSkinWriteId = device.AllocateAsyncWriteHandle();
    GfxAsyncWriteRequest& write = writes[count++];
    write.handle = m_AsyncSkinWriteId;
    write.output = reinterpret_cast<GfxAsyncWriteOutput*>(record);
    write.vertexBuffer = destination->buffer;
    write.vertexOffset = 0;
    write.vertexSize = SInt32(destination->buffer->GetBufferSize());
    write.indexBuffer = nullptr;
    write.indexOffset = 0;
    write.indexSize = 0;
}

// SubmitSkinning casts a record to GfxAsyncWriteOutput, so these fields must stay at equal
// offsets. Moving one would put the write pointers in the wrong place.
static_assert(offsetof(SkinningRecord, writePointer) == offsetof(GfxAsyncWriteOutput, vertexData) &&
                  offsetof(SkinningRecord, secondWritePointer) == offsetof(GfxAsyncWriteOutput, indexData) &&
                  offsetof(SkinningRecord, writeSizes) == offsetof(GfxAsyncWriteOutput, vertexSize),
              "a skinning record is the output of its asynchronous write");

// For cloth it only deforms records that PrepareClothFrame made. Otherwise it prepares, submits
// and starts the writes itself. Preparing is finished for the whole batch before submitting
// starts, since only then is the last GPU record known.
void SkinRenderersBatch(bool cloth, SkinnedMeshRenderer* const* renderers, int count)
{
    if (cloth)
    {
        // The records were prepared on the main thread with the frame's bones.
        for (int i = 0; i < count; ++i)
            renderers[i]->SkinCloth();
        return;
    }
    if (count <= 0 || !IsGfxDeviceActive())
        return;
    GfxDevice& device = GetGfxDevice();
    const UInt32 flags = kSkinAllowGpu;
    dynamic_array<SkinningRecord*> records(kMemTempAlloc);
    dynamic_array<SkinnedMeshRenderer*> kept(kMemTempAlloc);
    int lastGpu = -1;
    for (int i = 0; i < count; ++i)
    {
        SkinningRecord* record = renderers[i]->PrepareSkinningWithBuffers(flags);
        if (record == nullptr)
            continue;
        record->releaseWhenDone = true;
        // This counts records and not renderers. If the second of four renderers gives no record,
        // the fourth becomes record 2. The kept list grows in step, so both arrays share their
        // indices.
        if (record->gpuSkinning)
            lastGpu = int(records.size());
        records.push_back(record);
        kept.push_back(renderers[i]);
    }
    const size_t bytes = sizeof(GfxAsyncWriteRequest) * records.size();
    GfxAsyncWriteRequest stack[SkinnedMeshRenderer_cpp::kStackWriteBytes / sizeof(GfxAsyncWriteRequest)];
    dynamic_array<GfxAsyncWriteRequest> heap(kMemTempAlloc);
    GfxAsyncWriteRequest* writes = stack;
    // If a request took 48 bytes, the stack array would hold 41 of them, 1968 bytes in all, and 42
    // would go to the heap.
    if (bytes >= SkinnedMeshRenderer_cpp::kStackWriteBytes)
    {
        heap.resize_uninitialized(records.size());
        writes = heap.data();
    }
    int writeCount = 0;
    for (size_t i = 0; i < records.size(); ++i)
        kept[i]->SubmitSkinning(records[i], int(i) == lastGpu, device, writes, writeCount);
    if (writeCount > 0)
        device.WriteBuffersAsync(reinterpret_cast<void*>(&SkinningJobBody), writes, writeCount);
}

// Skins a single renderer when a draw cannot wait for the frame's pass. True means that the work
// was submitted, not that it is finished: AddAsRenderNode still calls WaitForSkinWrite.
bool SkinnedMeshRenderer::SkinImmediately()
{
    SkinningRecord* record = PrepareSkinningWithBuffers(kSkinAllowGpu);
    if (record == nullptr || !IsGfxDeviceActive())
    {
        ReleaseSkinningRecord(record);
        return false;
    }
    GfxDevice& device = GetGfxDevice();
    GfxAsyncWriteRequest write;
    int count = 0;
    SubmitSkinning(record, true, device, &write, count);
    if (count > 0)
        device.WriteBuffersAsync(reinterpret_cast<void*>(&SkinningJobBody), &write, count);
    return true;
}

// The list is emptied first, so it stays empty without a registry. The same renderers are meant
// for SkinClothRenderers and then UploadClothRenderers.
void PrepareClothRenderers(dynamic_array<SkinnedMeshRenderer*>& out)
{
    out.clear();
    if (SkinnedRendererRegistry* registry = SkinnedRendererRegistry::Get())
        registry->CollectSkinned(true, &out);
}

void SkinClothRenderers(SkinnedMeshRenderer* const* renderers, int count)
{
    SkinRenderersBatch(true, renderers, count);
}

// Has to come after the skinning is done, because UploadCloth releases the records it reads.
void UploadClothRenderers(SkinnedMeshRenderer* const* renderers, int count)
{
    for (int i = 0; i < count; ++i)
        renderers[i]->UploadCloth();
}

void SkinningPlayerLoopHook()
{
    // When the pass is left out here, a renderer that gets drawn can still be skinned by
    // AddAsRenderNode.
    if (!IsGfxDeviceActive() || !GetGfxDevice().IsValidFrameState())
        return;
    if (SkinnedRendererRegistry* registry = SkinnedRendererRegistry::Get())
        registry->CollectSkinned(false, nullptr);
}

// --- Render node -----------------------------------------------------------------------------

int SkinnedMeshRenderer::AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request)
{
    using namespace SkinnedMeshRenderer_cpp;
    if (m_CachedMesh == nullptr)
        return -1;
    // Changed mesh data goes to the device first, because GPU skinning and the node both use the
    // mesh's device buffers.
    if (HasPendingChanges(m_CachedMesh))
        m_CachedMesh->UploadToGpu();
    // Culling reports no visibility changes in this build, so a drawn
    // renderer that the frame's pass left out is skinned here as well.
    SkinnedRendererRegistry* registry = Registry();
    // A renderer last skinned in frame 41 and drawn in frame 42 is skinned here. The next camera
    // of frame 42 finds the new number and reuses the vertices.
    const bool skinnedThisFrame = registry == nullptr || m_LastSkinnedFrame == registry->GetFrameIndex();
    // Uploaded cloth vertices are the final result, and skinning again would overwrite them.
    const bool clothResult = m_Cloth != nullptr && m_ClothUploaded;
    if (!clothResult &&
        (m_SkinAtDraw || !skinnedThisFrame || m_SkinnedBuffer == nullptr || m_SkinnedBuffer->buffer == nullptr))
        if (!SkinImmediately())
            return -1;
    // The node may be drawn once it is queued, so its vertices must be complete by now.
    WaitForSkinWrite();
    const int index = FlattenCommonData(queue, request);
    if (index < 0)
        return index;
    RenderNode& node = queue.nodes[index];
    node.batchKey = SInt32(m_CachedMesh->GetMeshID());
    MeshRenderingData* data = static_cast<MeshRenderingData*>(request.scratch->Allocate(sizeof(MeshRenderingData)));
    // Scratch memory can run out. The node then stays in the queue with null data, and DrawNode
    // skips it.
    if (data != nullptr)
        data->Init(m_CachedMesh, nullptr, GetInstanceID(), m_SkinnedBuffer, m_PreviousSkinnedBuffer);
    node.customData = data;
    // Replaces only this one bit and keeps the flags that FlattenCommonData has set.
    node.rendererFlags = (node.rendererFlags & ~kSkinnedMotionVectorsNodeBit) |
                         (m_SkinnedMotionVectors ? kSkinnedMotionVectorsNodeBit : 0);
    node.drawCallback = &DrawNodePlain;
    node.drawCallbackVariant = &DrawNodeMotion;
    node.drawBatchCallback = nullptr;
    node.cleanupCallback = &ReleaseMeshRenderNode;
    return index;
}

// --- Stored form ------------------------------------------------------------------------------

template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    // The order of the calls below, alignments included, is the stored layout. Moving or dropping
    // one changes how existing data is read.
    transfer.SetVersion(2);
    Super::Transfer(transfer);
    transfer.Transfer(m_Quality, "m_Quality");
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen");
    transfer.Transfer(m_SkinnedMotionVectors, "m_SkinnedMotionVectors");
    // Pads after the single-byte flags so that the mesh reference starts at an aligned offset.
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", 1);
    transfer.Align();
    transfer.Transfer(m_BlendShapeWeights, "m_BlendShapeWeights");
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", 1);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)
