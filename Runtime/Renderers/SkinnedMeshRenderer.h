#pragma once

#include "Runtime/Geometry/AABB.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/Renderer.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/jobs/JobFence.h"
#include "Runtime/math/Matrix4x4f.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/Vector3f.h"

class Animator;
class Mesh;
class GfxDevice;
struct AnimatedSkinMatricesJob;
struct GfxAsyncWriteRequest;
struct GPUSkinPoseBuffer;
struct SkinningRecord;
class SkinnedRendererRegistry;
namespace Dazaz
{
class Cloth;
}
class Transform;

// Preparation flags of a skinning record.
enum SkinningPrepareFlags
{
    kSkinNoGpuBuffer = 1,     // neither create nor reuse the device output buffer
    kSkinIntoCpuVertices = 2, // output into the renderer's CPU vertex array
    kSkinAllowGpu = 8,        // GPU skinning may be chosen
};

// The root transform's pose of this frame, taken on the main thread for the
// cloth job, which must not read the transform hierarchy.
struct ClothPoseRecord
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f lossyScale;
    Matrix4x4f worldToLocalNoScale;
};

// Draws a mesh deformed by bone Transforms and blend shapes. Skinning runs
// once per frame for visible (or always-updating) renderers, on the CPU in
// jobs that write straight into the renderer's device buffer.
class SkinnedMeshRenderer : public Renderer
{
    REGISTER_CLASS(SkinnedMeshRenderer, Renderer);
    DECLARE_OBJECT_SERIALIZE()

public:
    SkinnedMeshRenderer(MemoryLabel label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    static void InitializeClass();
    static void CleanupClass();

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    void Reset() override;
    void CheckConsistency() override;
    void Deactivate(DeactivateOperation operation) override;
    void RendererBecameVisible() override;
    void RendererBecameInvisible() override;
    void RegisterExtraUpdates() override;
    void UnregisterExtraUpdates() override;
    int AddAsRenderNode(RenderNodeQueue& queue, const FlattenRequest& request) override;
    void CopyTransformInfo() override;

    // Script-facing operations.
    void GetBones(dynamic_array<Transform*>& out) const;
    void SetBones(const dynamic_array<PPtr<Transform>>& bones);
    const dynamic_array<PPtr<Transform>>& GetBoneReferences() const { return m_Bones; }
    Transform* GetRootBone() const { return m_RootBone.Get(); }
    void SetRootBone(Transform* bone);
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    Mesh* GetMesh() const { return m_CachedMesh; }
    void SetMesh(Mesh* mesh);
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool value);
    bool GetSkinnedMotionVectors() const { return m_SkinnedMotionVectors; }
    void SetSkinnedMotionVectors(bool value);
    AABB GetLocalBounds();
    void SetLocalBounds(const AABB& bounds);
    const AABB& GetStoredBounds() const { return m_AABB; }
    const dynamic_array<float>& GetBlendShapeWeights() const { return m_BlendShapeWeights; }
    bool IsAABBDirty() const { return m_DirtyAABB; }
    void BakeMesh(Mesh* target);
    float GetBlendShapeWeight(UInt32 index) const;
    void SetBlendShapeWeight(UInt32 index, float value);
    UInt32 GetBlendShapeChannelCount() const { return m_BlendShapeChannelCount; }
    int GetActiveBlendShapeCount() const;

    // The cloth that simulates this renderer's skinned vertices, or null.
    void SetCloth(Dazaz::Cloth* cloth);
    Dazaz::Cloth* GetCloth() const { return m_Cloth; }
    Transform* GetActualRootBone() const { return GetRootTransform(); }
    AABB GetMeshBounds() const;
    // This frame's pose record, or null outside the cloth frame.
    const ClothPoseRecord* GetClothPose() const { return m_HasClothPose ? &m_ClothPose : nullptr; }
    // Main thread: the mesh check, the pose record, the collision spheres and
    // the skinning record of the cloth job; false when nothing is to skin.
    bool PrepareClothFrame();
    // The cloth job: deforms into the CPU vertices and hands them to the cloth.
    void SkinCloth();
    // Main thread: the deformed vertices into the device buffer.
    void UploadCloth();

    // Used by the skinning code and the registry.
    Transform* GetRootTransform() const;
    void RefreshMesh();
    int GetBonesPerVertex() const;
    bool IsGpuSkinningAllowed() const;
    SkinningRecord* PrepareSkinning(UInt32 flags);
    SkinningRecord* PrepareSkinningWithBuffers(UInt32 flags);
    // The pose for sampling points on the skinned mesh (the particle
    // system's mesh shape): the bone influences in the renderer's bones per
    // vertex, skin matrices after the base, the active blend-shape weights;
    // no GPU skinning, no buffers, and no source, output or vertex layout
    // (the caller's). Null without a mesh or with influences that do not fit.
    SkinningRecord* PrepareSkinningForSampling(const Matrix4x4f& base);
    bool ComputeBoneBoundsInRootSpace(MinMaxBounds& out);
    MeshRenderingBuffer* GetSkinnedVertexBuffer(bool gpu);
    MeshRenderingBuffer* GetCurrentSkinnedBuffer() const { return m_SkinnedBuffer; }
    MeshRenderingBuffer* GetPreviousSkinnedBuffer() const { return m_PreviousSkinnedBuffer; }
    void SubmitSkinning(SkinningRecord* record, bool lastGpuRecord, GfxDevice& device, GfxAsyncWriteRequest* writes,
                        int& count);
    void WaitForSkinWrite();
    bool SkinImmediately();
    bool NeedsSkinAtDraw() const { return m_SkinAtDraw; }
    const dynamic_array<UInt8>& GetCpuVertices() const { return m_CpuVertices; }
    SInt32 GetRegistryIndex() const { return m_RegistryIndex; }
    void SetRegistryIndex(SInt32 index) { m_RegistryIndex = index; }
    void SwapSkinnedBuffers();

    // Bounds and transform info (the registry's main-thread path).
    void UpdateSkinnedTransformInfo();
    void StorePreviousFrame(SInt32 frameIndex, const Matrix4x4f& before);

    // The skeleton of the animator above a renderer without bones whose mesh
    // has bind poses (an optimized hierarchy): each bind pose's skeleton
    // node. Binding drops any previous one; false when none results.
    bool BindAnimatorSkeleton();
    void UnbindAnimatorSkeleton();
    Animator* GetBoundAnimator() const { return m_BoundAnimator; }
    Object* GetBoundAnimatorObject() const { return m_BoundAnimatorObject; }
    const dynamic_array<SInt16>& GetSkeletonIndices() const { return m_SkeletonIndices; }
    const JobFence& GetAnimatorPoseFence() const { return m_AnimatorPoseFence; }
    // The binding, made now when it is missing; false without one (bones of
    // its own, no bind poses, no animation module or no matching skeleton).
    bool EnsureAnimatorSkeleton();
    // A request for count matrices from the bound animator's pose into out
    // (world space, or root-relative with the bind poses); null without a
    // binding or the animation module's hook. The hook frees it. A null out
    // is set by the caller before each run (the registry's kept request).
    AnimatedSkinMatricesJob* CreateAnimatorPoseJob(Matrix4x4f* out, int count, bool withBindPoses, bool worldSpace);

    // Mesh messages.
    void OnMeshChanged();
    void OnMeshDeleted();

    ListNode<Object> m_MeshNode;

private:
    void ReleaseSkinnedBuffers();
    bool HasBoneSkinning(Mesh& mesh, bool& failed);
    // Bones or blend shapes to skin with, and whether the mesh's data fits
    // them (a mismatch is said once per mesh): false when it does not.
    bool CheckSkinSources(Mesh& mesh, int active, bool& bones, bool& shapes);
    static void OnAnimatorEvent(void* userData, Object* sender, int eventCode);
    // Bones per vertex, influences and skin matrices of a record whose bone
    // count is set; false when either is missing.
    bool FillBoneSkinning(SkinningRecord& record, const Matrix4x4f& base);

    JobFence m_AnimatorPoseFence;
    SInt32 m_AsyncSkinWriteId = 0;
    PPtr<Mesh> m_Mesh;
    Mesh* m_CachedMesh = nullptr;
    dynamic_array<PPtr<Transform>> m_Bones;
    PPtr<Transform> m_RootBone;
    UInt32 m_BlendShapeChannelCount = 0;
    dynamic_array<float> m_BlendShapeWeights;
    AABB m_AABB;
    SInt32 m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_SkinnedMotionVectors = true;
    bool m_DirtyAABB = true;
    bool m_SkinAtDraw = false;
    MeshRenderingBuffer* m_SkinnedBuffer = nullptr;
    MeshRenderingBuffer* m_PreviousSkinnedBuffer = nullptr;
    dynamic_array<UInt8> m_CpuVertices;
    UInt32 m_SkinnedChannelMask = 0;
    GPUSkinPoseBuffer* m_GpuSkinPoseBuffer = nullptr;
    SInt32 m_RegistryIndex = -1;
    SInt32 m_LastUpdateFrame = -1;
    // The registry frame in which the renderer was last skinned (-1: never).
    SInt32 m_LastSkinnedFrame = -1;
    // The mesh whose bad skinning data was last reported: one error per
    // mesh, not one per frame.
    InstanceID m_ReportedBadMesh = kInstanceIDNone;
    // The mesh whose bone names were last found not to match its bind poses:
    // said once per renderer and mesh (or change of it), not per binding
    // attempt.
    InstanceID m_ReportedBindposeMismatch = kInstanceIDNone;
    dynamic_array<SInt16> m_SkeletonIndices;
    SInt16 m_RootSkeletonIndex = 0;
    Animator* m_BoundAnimator = nullptr;
    // The same animator as an object, whose events drop the binding.
    Object* m_BoundAnimatorObject = nullptr;
    Dazaz::Cloth* m_Cloth = nullptr;
    SkinningRecord* m_ClothRecord = nullptr;
    ClothPoseRecord m_ClothPose;
    bool m_HasClothPose = false;
    // The device buffer holds the cloth's result: drawing must not skin over it.
    bool m_ClothUploaded = false;
};

// The player-loop slot of the per-frame skinning pass (after LateUpdate and
// the renderer transform update, before rendering).
constexpr int kSkinningPlayerLoopSlot = PlayerLoopSlot::SkinnedMeshesUpdate;
void SkinningPlayerLoopHook();
// Skins the listed renderers in one batch; cloth renderers (on the cloth
// job) deform their prepared records and hand them to their cloths.
void SkinRenderersBatch(bool cloth, SkinnedMeshRenderer* const* renderers, int count);
// The cloth module's frame: the renderers with a cloth prepared (main
// thread), skinned (cloth job) and uploaded (main thread).
void PrepareClothRenderers(dynamic_array<SkinnedMeshRenderer*>& out);
void SkinClothRenderers(SkinnedMeshRenderer* const* renderers, int count);
void UploadClothRenderers(SkinnedMeshRenderer* const* renderers, int count);

// The renderer matrices: skin[i] = base x boneWorld[i] x bindPose[i].
bool ComputeSkinMatrices(SkinnedRendererRegistry* registry, SkinnedMeshRenderer& renderer, const Matrix4x4f& base,
                         const Matrix4x4f* bindPoses, Matrix4x4f* out, int count);
bool ComputeBoneWorldMatrices(SkinnedRendererRegistry* registry, SkinnedMeshRenderer& renderer, Matrix4x4f* out,
                              int count);
bool ComputeBoneMatricesRelative(SkinnedMeshRenderer& renderer, const Matrix4x4f& base, Matrix4x4f* out, int count);
bool AccumulateBoneBounds(SkinnedMeshRenderer& renderer, const Matrix4x4f* matrices, int count, MinMaxBounds& out);
