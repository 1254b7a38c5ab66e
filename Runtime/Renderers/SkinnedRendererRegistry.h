#pragma once

#include <atomic>

#include "Runtime/BaseClasses/transform/TransformAccess.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/math/Matrix4x4f.h"

class SkinnedMeshRenderer;
class Transform;
struct AnimatedSkinMatricesJob;
struct TransformHierarchy;

// The bone hierarchy of one renderer flattened into a short node list, so
// bone matrices are composed from the hierarchy's local TRS data without
// touching Transform components (also on job threads). Node 0 stands for the
// parent of the hierarchy root; every parent comes before its children.
// On the animator path the bone matrices come from the animator's skeleton
// instead: node 0 is the identity, bone k node k + 1.
struct BoneHierarchyCache
{
    BoneHierarchyCache() = default;
    BoneHierarchyCache(const BoneHierarchyCache&) = delete;
    BoneHierarchyCache& operator=(const BoneHierarchyCache&) = delete;
    ~BoneHierarchyCache();

    bool animatorPath = false;
    bool useTRWorldMatrix = false;
    bool nonUniform = false;
    bool someBoneResolved = false;
    bool boundsFromBones = false;
    InstanceID key = kInstanceIDNone;
    TransformHierarchy* hierarchy = nullptr;
    SInt32 rendererNode = -1;
    SInt32 rootNode = -1;
    int nodeCount = 0;
    int boneCount = 0;
    AABB aabb;
    dynamic_array<SInt32> parents;
    dynamic_array<SInt32> hierarchyNodes;
    // The Transform each node stood for when the record was built: a node
    // whose Transform changed makes the record unusable.
    dynamic_array<Transform*> nodeTransforms;
    dynamic_array<SInt32> boneNodes;
    dynamic_array<SInt32> boxNodes;
    dynamic_array<AABB> boxes;
    // The animator path: the hierarchy node of the animator's Transform (the
    // key) and the request for the skeleton's world matrices, whose output
    // each run sets; owned by the record.
    SInt32 keyNode = -1;
    AnimatedSkinMatricesJob* poseJob = nullptr;

    // Whether the hierarchy still holds every node as recorded.
    bool IsCurrent() const;
    // World matrices of the nodes with node 0 = base.
    void ComposeNodeMatrices(const Matrix4x4f& base, Matrix4x4f* out) const;
};

// Every skinned renderer in the scene: state bits, the flattened bone
// hierarchies, and the renderer type 2 transform update.
class SkinnedRendererRegistry
{
public:
    static SkinnedRendererRegistry* Create();
    static void Destroy();
    static SkinnedRendererRegistry* Get();

    void Add(SkinnedMeshRenderer& renderer);
    void Remove(SkinnedMeshRenderer& renderer);
    void MarkDirty(SkinnedMeshRenderer& renderer);
    void SetVisible(SkinnedMeshRenderer& renderer, bool visible);
    void SetOffscreen(SkinnedMeshRenderer& renderer, bool offscreen);
    void UpdateNeedsTransformBit(SkinnedMeshRenderer& renderer);
    void CopyLocalBounds(SkinnedMeshRenderer& renderer, const AABB& box);
    void RebuildDirtyRecords();
    bool RebuildRecord(int slot);
    // Lists (registry order) the visible or always-updating renderers whose
    // cloth presence matches, and skins them; cloth renderers are only
    // prepared for the cloth job.
    void CollectSkinned(bool cloth, dynamic_array<SkinnedMeshRenderer*>* out);

    bool IsDirty(const SkinnedMeshRenderer& renderer) const;
    bool IsVisible(const SkinnedMeshRenderer& renderer) const;
    // The renderer's record when it is registered, clean and has one.
    const BoneHierarchyCache* GetRecord(const SkinnedMeshRenderer& renderer) const;
    int GetSlotCount() const { return int(m_Renderers.size()); }
    int GetRecordCount() const;
    SInt32 GetFrameIndex() const { return m_FrameIndex; }

    // The transform updater's callbacks.
    static void MarkTransformChanged(SInt32 updateIndex);
    static RendererUpdateJobData* PrepareUpdate(RendererScene* scene, MemoryLabel label);
    static RendererUpdateJobData* PrepareSingleUpdate(Renderer& renderer, RendererScene* scene);
    static void UpdateTransformsJob(RendererUpdateJobData* data, unsigned first, const TransformAccess* items,
                                    unsigned count);
    static void FinishUpdate(RendererUpdateJobData* data);
    // The hierarchy dispatch's callbacks.
    static void OnTransformsChanged(const TransformAccess* items, unsigned count);
    static void OnHierarchyChanged(const TransformAccess* items, unsigned count);

    // Writes a renderer's transform info from its record (any thread); false
    // when the record no longer fits the hierarchy.
    static bool UpdateTransformInfoFromRecord(SkinnedMeshRenderer& renderer, const BoneHierarchyCache& record,
                                              const RendererUpdateJobData& data);

    // Made by Create, freed by Destroy.
    SkinnedRendererRegistry();
    ~SkinnedRendererRegistry();

private:
    int AllocateSlot();
    void FreeSlot(int slot);
    void SetBit(dynamic_array<UInt8>& bits, int& count, int slot, bool value);
    void InsertCacheRecord(int slot, BoneHierarchyCache* record);
    void DropCacheRecord(int slot);
    BoneHierarchyCache* BuildBoneRecord(SkinnedMeshRenderer& renderer);
    BoneHierarchyCache* BuildAnimatorRecord(SkinnedMeshRenderer& renderer);
    // Jobs read the animators' poses of animator-path records with bounds
    // from bones: the animators' own jobs finish first.
    void SyncAnimatorPoses();
    static int Bucket(InstanceID key);
    void UpdateSlowPath(SkinnedMeshRenderer& renderer, const RendererUpdateJobData& data);
    void SetTopInterest(BoneHierarchyCache& record, bool interested);
    void SetRendererInterest(BoneHierarchyCache& record, bool interested);

    static constexpr int kBucketCount = 1024;
    dynamic_array<UInt8> m_Dirty, m_Visible, m_Offscreen, m_NeedsTransform, m_TransformChanged;
    int m_DirtyCount = 0, m_VisibleCount = 0, m_OffscreenCount = 0, m_NeedsTransformCount = 0,
        m_TransformChangedCount = 0;
    dynamic_array<SkinnedMeshRenderer*> m_Renderers;
    dynamic_array<BoneHierarchyCache*> m_Records;
    dynamic_array<SInt32> m_HashLinks;
    dynamic_array<SInt32> m_FreeSlots;
    SInt32 m_Buckets[kBucketCount];
    SInt32 m_TransformSystem = -1;
    SInt32 m_HierarchySystem = -1;
    SInt32 m_FrameIndex = 0;
    int m_AnimatorBoundsRecords = 0;
};

// The transform updater's job data for skinned renderers.
struct SkinnedUpdateJobData : RendererUpdateJobData
{
    dynamic_array<SkinnedMeshRenderer*> mainThread;
    std::atomic<int> mainThreadCount{0};
    // One flag per slot: the jobs handled the renderer this pass.
    std::atomic<UInt8>* handled = nullptr;
    int handledCount = 0;
    bool tracking = false;
};
