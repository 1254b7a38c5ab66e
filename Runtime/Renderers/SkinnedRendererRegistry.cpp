/*
 * Keeps the skinned mesh renderers in numbered slots and updates their world matrices and bounds,
 * on jobs where it can and on the main thread otherwise. For a renderer whose bones fit one
 * hierarchy, or whose animator skeleton can be bound, it builds a flattened record that a job can
 * read without walking Transforms. Transform and hierarchy changes mark slots dirty and drop their
 * records, and PrepareUpdate rebuilds them before the update jobs start. A renderer without a
 * usable record is queued by the job and handled in FinishUpdate. The per-slot bit arrays, the
 * record table and the hash chains share the same slot index, so they grow and are cleared
 * together.
 */
#include "Runtime/Renderers/SkinnedRendererRegistry.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformHierarchy.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/AnimatedSkinMatricesJob.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/SkinnedTransformInfo.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/modules/IAnimation.h"

namespace SkinnedRendererRegistry_cpp
{
SkinnedRendererRegistry* gRegistry = nullptr;

// Robert Jenkins' 32-bit integer hash.
UInt32 JenkinsHash(UInt32 a)
{
    // The mixing relies on UInt32 arithmetic wrapping around on overflow, so the type must stay
    // unsigned.
    a = (a + 0x7ed55d16) + (a << 12);
    a = (a ^ 0xc761c23c) ^ (a >> 19);
    a = (a + 0x165667b1) + (a << 5);
    a = (a + 0xd3a2646c) ^ (a << 9);
    a = (a + 0xfd7046c5) + (a << 3);
    a = (a ^ 0xb55a4f09) ^ (a >> 16);
    return a;
}

// Maps a hierarchy node back to its renderer through the node's Transform and game object. It
// gives null for a missing hierarchy, an empty node, a Transform without a game object or an
// object without this component, and the callers skip such items.
SkinnedMeshRenderer* RendererOf(const TransformAccess& access)
{
    if (access.hierarchy == nullptr)
        return nullptr;
    Transform* transform = access.hierarchy->transforms[access.index];
    GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
    return go != nullptr ? go->QueryComponent<SkinnedMeshRenderer>() : nullptr;
}

// One range of the leftover renderers in FinishUpdate. The pointers are borrowed from that
// function's locals, so the job must be synced before it returns.
struct RemainingJob
{
    SkinnedMeshRenderer** renderers;
    const RendererUpdateJobData* data;
    JobRange range;
    std::atomic<int>* failedCount;
    SkinnedMeshRenderer** failed;
};

void RemainingJobBody(void* userData)
{
    RemainingJob& job = *static_cast<RemainingJob*>(userData);
    SkinnedRendererRegistry* registry = SkinnedRendererRegistry::Get();
    for (UInt64 i = job.range.start; i < job.range.start + job.range.count; ++i)
    {
        SkinnedMeshRenderer& renderer = *job.renderers[i];
        const BoneHierarchyCache* record = registry->GetRecord(renderer);
        // The atomic increment gives each failure its own position in the shared array. A renderer
        // belongs to one range and fails at most once, so an array as long as the input list
        // suffices.
        if (record == nullptr || !SkinnedRendererRegistry::UpdateTransformInfoFromRecord(renderer, *record, *job.data))
            job.failed[job.failedCount->fetch_add(1)] = &renderer;
    }
}
} // namespace SkinnedRendererRegistry_cpp

// --- Records -------------------------------------------------------------------

BoneHierarchyCache::~BoneHierarchyCache()
{
    // Made without bind poses: nothing else is held.
    if (poseJob != nullptr)
        DeleteWithLabel(poseJob, kMemTempJobAlloc);
}

// Tells whether the flattened nodes still hold the Transforms they were built from, which catches
// node indices that have since been emptied or given to another Transform. Parent links are not
// compared here; changes to them reach the record through OnHierarchyChanged.
bool BoneHierarchyCache::IsCurrent() const
{
    if (hierarchy == nullptr)
        return false;
    // The animator path keeps no flattened hierarchy nodes past node 0.
    for (int k = 1; k < int(hierarchyNodes.size()); ++k)
    {
        const SInt32 node = hierarchyNodes[size_t(k)];
        if (node < 0 || UInt32(node) >= hierarchy->capacity || hierarchy->transforms[node] != nodeTransforms[size_t(k)])
            return false;
    }
    return true;
}

// Fills out with nodeCount matrices, each the product of its parent's result and its own local
// transform. One forward pass is enough because BuildBoneRecord stores parents before their
// children. It must not be used on an animator record, whose nodeCount can exceed the length of
// its hierarchyNodes.
void BoneHierarchyCache::ComposeNodeMatrices(const Matrix4x4f& base, Matrix4x4f* out) const
{
    out[0] = base;
    for (int k = 1; k < nodeCount; ++k)
    {
        // The local transform is read live from the hierarchy, so a record stays valid while bones
        // merely animate; what it caches is the structure and not the pose.
        const NodeTRS& trs = hierarchy->localTransforms[hierarchyNodes[size_t(k)]];
        Matrix4x4f local;
        local.SetTRS(trs.t, trs.q, trs.s);
        MultiplyMatrices4x4(out[parents[size_t(k)]], local, out[k]);
    }
}

// --- The registry ----------------------------------------------------------------

SkinnedRendererRegistry::SkinnedRendererRegistry()
{
    // A bucket holds the first slot of a chain that continues through m_HashLinks, and -1 ends the
    // chain.
    std::fill(m_Buckets, m_Buckets + kBucketCount, -1);
    if (TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get())
    {
        m_TransformSystem = dispatch->RegisterSystem(1, &SkinnedRendererRegistry::OnTransformsChanged);
        m_HierarchySystem = dispatch->RegisterSystem(15, &SkinnedRendererRegistry::OnHierarchyChanged);
    }
}

// The registry owns its records, while m_Renderers holds borrowed pointers that are not deleted
// here.
SkinnedRendererRegistry::~SkinnedRendererRegistry()
{
    for (size_t slot = 0; slot < m_Records.size(); ++slot)
        DeleteWithLabel(m_Records[slot], kMemDefault);
}

SkinnedRendererRegistry* SkinnedRendererRegistry::Create()
{
    using namespace SkinnedRendererRegistry_cpp;
    // A second call keeps the existing registry and only sets the updater's callbacks again.
    if (gRegistry == nullptr)
        gRegistry =
            RequireAllocation(NewWithLabel<SkinnedRendererRegistry>(kMemDefault), "the SkinnedRendererRegistry");
    RendererTransformUpdater& updater = GetRendererTransformUpdater();
    updater.SetPreUpdateCallback(kRendererTypeSkinnedMesh, &SkinnedRendererRegistry::MarkTransformChanged);
    updater.RegisterType(kRendererTypeSkinnedMesh, &SkinnedRendererRegistry::UpdateTransformsJob,
                         &SkinnedRendererRegistry::PrepareUpdate, &SkinnedRendererRegistry::PrepareSingleUpdate,
                         &SkinnedRendererRegistry::FinishUpdate);
    return gRegistry;
}

void SkinnedRendererRegistry::Destroy()
{
    using namespace SkinnedRendererRegistry_cpp;
    // The update functions stay registered (the updater goes with the
    // Renderer class); without a registry they find no records and write
    // nothing.
    if (RendererTransformUpdater* updater = GetRendererTransformUpdaterPtr())
        updater->SetPreUpdateCallback(kRendererTypeSkinnedMesh, nullptr);
    DeleteWithLabel(gRegistry, kMemDefault);
    gRegistry = nullptr;
}

SkinnedRendererRegistry* SkinnedRendererRegistry::Get()
{
    return SkinnedRendererRegistry_cpp::gRegistry;
}

// The mask selects the low bits of the hash, which reaches each bucket only if kBucketCount is a
// power of two. The cast to unsigned makes negative instance IDs usable as keys.
int SkinnedRendererRegistry::Bucket(InstanceID key)
{
    return int(SkinnedRendererRegistry_cpp::JenkinsHash(UInt32(key)) & (kBucketCount - 1));
}

// Changes the count only when the bit really flips, so setting a bit twice raises it once. The
// counts let whole passes be skipped when they are zero, so the bit arrays must not be written
// without going through here.
void SkinnedRendererRegistry::SetBit(dynamic_array<UInt8>& bits, int& count, int slot, bool value)
{
    UInt8& bit = bits[size_t(slot)];
    if ((bit != 0) != value)
        count += value ? 1 : -1;
    bit = value ? 1 : 0;
}

// Reuses the most recently freed slot, which FreeSlot has already cleared, or else extends the
// arrays by one element. A new per-slot array has to be added both here and in FreeSlot, or its
// index will run out of step with the others.
int SkinnedRendererRegistry::AllocateSlot()
{
    if (!m_FreeSlots.empty())
    {
        const int slot = m_FreeSlots.back();
        m_FreeSlots.pop_back();
        return slot;
    }
    const int slot = int(m_Renderers.size());
    for (dynamic_array<UInt8>* bits : {&m_Dirty, &m_Visible, &m_Offscreen, &m_NeedsTransform, &m_TransformChanged})
        bits->push_back(0);
    m_Renderers.push_back(nullptr);
    m_Records.push_back(nullptr);
    m_HashLinks.push_back(-1);
    return slot;
}

void SkinnedRendererRegistry::FreeSlot(int slot)
{
    // The bits are cleared through SetBit so that the counts drop with them. A slot freed while
    // dirty would otherwise leave m_DirtyCount above zero for good.
    SetBit(m_Dirty, m_DirtyCount, slot, false);
    SetBit(m_Visible, m_VisibleCount, slot, false);
    SetBit(m_Offscreen, m_OffscreenCount, slot, false);
    SetBit(m_NeedsTransform, m_NeedsTransformCount, slot, false);
    SetBit(m_TransformChanged, m_TransformChangedCount, slot, false);
    m_Renderers[size_t(slot)] = nullptr;
    m_Records[size_t(slot)] = nullptr;
    m_HashLinks[size_t(slot)] = -1;
    m_FreeSlots.push_back(slot);
}

// Gives the renderer a slot, or does nothing if it already has one. The renderer stores the slot
// number itself, which makes later lookups a plain array access.
void SkinnedRendererRegistry::Add(SkinnedMeshRenderer& renderer)
{
    if (renderer.GetRegistryIndex() != -1)
        return;
    const int slot = AllocateSlot();
    m_Renderers[size_t(slot)] = &renderer;
    renderer.SetRegistryIndex(slot);
    // New slots start dirty: the record is built at the next update.
    SetBit(m_Dirty, m_DirtyCount, slot, true);
    // The offscreen bit has to be set before UpdateNeedsTransformBit, which reads it.
    SetBit(m_Offscreen, m_OffscreenCount, slot, renderer.GetUpdateWhenOffscreen());
    UpdateNeedsTransformBit(renderer);
}

// The pointer comparison keeps a stale index from freeing a slot that now belongs to another
// renderer.
void SkinnedRendererRegistry::Remove(SkinnedMeshRenderer& renderer)
{
    const int slot = renderer.GetRegistryIndex();
    if (slot < 0 || slot >= GetSlotCount() || m_Renderers[size_t(slot)] != &renderer)
        return;
    // The record goes first, because DropCacheRecord looks up the renderer through m_Renderers,
    // which FreeSlot clears. In the other order the record pointer would be lost as well and the
    // slot would stay linked in its hash chain.
    DropCacheRecord(slot);
    FreeSlot(slot);
    renderer.SetRegistryIndex(-1);
}

// Sets the dirty bit and discards the record in one step, so no outdated record stays behind for a
// dirty slot. The next RebuildDirtyRecords or PrepareSingleUpdate tries to build a new one.
void SkinnedRendererRegistry::MarkDirty(SkinnedMeshRenderer& renderer)
{
    const int slot = renderer.GetRegistryIndex();
    if (slot < 0 || slot >= GetSlotCount())
        return;
    SetBit(m_Dirty, m_DirtyCount, slot, true);
    DropCacheRecord(slot);
}

void SkinnedRendererRegistry::SetVisible(SkinnedMeshRenderer& renderer, bool visible)
{
    const int slot = renderer.GetRegistryIndex();
    if (slot < 0 || slot >= GetSlotCount())
        return;
    SetBit(m_Visible, m_VisibleCount, slot, visible);
    UpdateNeedsTransformBit(renderer);
}

void SkinnedRendererRegistry::SetOffscreen(SkinnedMeshRenderer& renderer, bool offscreen)
{
    const int slot = renderer.GetRegistryIndex();
    if (slot < 0 || slot >= GetSlotCount())
        return;
    SetBit(m_Offscreen, m_OffscreenCount, slot, offscreen);
}

// Decides whether MarkTransformChanged flags this slot each pass. A root bone counts even for an
// invisible renderer, because its movement changes the bounds without the renderer's own Transform
// changing.
void SkinnedRendererRegistry::UpdateNeedsTransformBit(SkinnedMeshRenderer& renderer)
{
    const int slot = renderer.GetRegistryIndex();
    if (slot < 0 || slot >= GetSlotCount())
        return;
    const bool needs =
        renderer.GetRootBone() != nullptr || m_Visible[size_t(slot)] != 0 || m_Offscreen[size_t(slot)] != 0;
    SetBit(m_NeedsTransform, m_NeedsTransformCount, slot, needs);
}

// Writes new bounds straight into a current record, which saves a rebuild. A dirty slot needs
// nothing, since the builders read the stored bounds again.
void SkinnedRendererRegistry::CopyLocalBounds(SkinnedMeshRenderer& renderer, const AABB& box)
{
    const int slot = renderer.GetRegistryIndex();
    if (slot < 0 || slot >= GetSlotCount() || m_Dirty[size_t(slot)] != 0 || m_Records[size_t(slot)] == nullptr)
        return;
    m_Records[size_t(slot)]->aabb = box;
}

// A renderer without a valid slot also counts as dirty, so a caller that wants to rebuild has to
// check the index separately, as PrepareSingleUpdate does.
bool SkinnedRendererRegistry::IsDirty(const SkinnedMeshRenderer& renderer) const
{
    const int slot = renderer.GetRegistryIndex();
    return slot < 0 || slot >= GetSlotCount() || m_Dirty[size_t(slot)] != 0;
}

bool SkinnedRendererRegistry::IsVisible(const SkinnedMeshRenderer& renderer) const
{
    const int slot = renderer.GetRegistryIndex();
    return slot >= 0 && slot < GetSlotCount() && m_Visible[size_t(slot)] != 0;
}

// Returns the record that the jobs work from, or null when the renderer has no slot, is dirty or
// has no record. The callers in the update take null as the signal for the main-thread path.
const BoneHierarchyCache* SkinnedRendererRegistry::GetRecord(const SkinnedMeshRenderer& renderer) const
{
    const int slot = renderer.GetRegistryIndex();
    if (slot < 0 || slot >= GetSlotCount() || m_Dirty[size_t(slot)] != 0)
        return nullptr;
    const BoneHierarchyCache* record = m_Records[size_t(slot)];
    // Pairs with the release fence in InsertCacheRecord, which orders the filling of a record
    // before the storing of its pointer.
    std::atomic_thread_fence(std::memory_order_acquire);
    return record;
}

int SkinnedRendererRegistry::GetRecordCount() const
{
    int count = 0;
    for (BoneHierarchyCache* record : m_Records)
        count += record != nullptr ? 1 : 0;
    return count;
}

// Turns hierarchy-change reports for the record's key node on or off. Records with the same key
// share this one bit, so callers set it for the first of them and clear it with the last.
void SkinnedRendererRegistry::SetTopInterest(BoneHierarchyCache& record, bool interested)
{
    TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get();
    // Once the record is out of date its node numbers may name other Transforms, so the interest
    // bits are left alone.
    if (dispatch == nullptr || m_HierarchySystem < 0 || !record.IsCurrent())
        return;
    // An animator record stores its key node directly, since it keeps no flattened nodes to
    // search.
    if (record.animatorPath)
    {
        if (record.keyNode >= 0 && UInt32(record.keyNode) < record.hierarchy->capacity)
            dispatch->SetSystemInterested(*record.hierarchy, record.keyNode, m_HierarchySystem, interested);
        return;
    }
    // The key node is the top: the first flattened node below the root
    // whose game object is the key, else the hierarchy root.
    for (int k = 1; k < record.nodeCount; ++k)
    {
        Transform* transform = record.nodeTransforms[size_t(k)];
        if (transform != nullptr && transform->GetGameObjectPtr() != nullptr &&
            transform->GetGameObjectPtr()->GetInstanceID() == record.key)
        {
            dispatch->SetSystemInterested(*record.hierarchy, record.hierarchyNodes[size_t(k)], m_HierarchySystem,
                                          interested);
            return;
        }
    }
}

// Turns reports for the renderer's own node on or off. They arrive in OnTransformsChanged, which
// marks that single renderer dirty.
void SkinnedRendererRegistry::SetRendererInterest(BoneHierarchyCache& record, bool interested)
{
    TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get();
    if (dispatch == nullptr || m_TransformSystem < 0 || record.hierarchy == nullptr || record.rendererNode < 0 ||
        UInt32(record.rendererNode) >= record.hierarchy->capacity)
        return;
    dispatch->SetSystemInterested(*record.hierarchy, record.rendererNode, m_TransformSystem, interested);
}

// Stores the record and links the slot into the chain of its key. The slot must hold no record and
// be in no chain yet, or the old record would leak and the chain would be broken.
void SkinnedRendererRegistry::InsertCacheRecord(int slot, BoneHierarchyCache* record)
{
    std::atomic_thread_fence(std::memory_order_release);
    m_Records[size_t(slot)] = record;
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (record->animatorPath && record->boundsFromBones)
        ++m_AnimatorBoundsRecords;
    bool keyShared = false;
    const int bucket = Bucket(record->key);
    // The slot is linked further down, so this scan sees only other records. If one of them has
    // the same key, the key node is already being watched.
    for (SInt32 other = m_Buckets[bucket]; other != -1; other = m_HashLinks[size_t(other)])
        keyShared |= m_Records[size_t(other)] != nullptr && m_Records[size_t(other)]->key == record->key;
    if (!keyShared)
        SetTopInterest(*record, true);
    SetRendererInterest(*record, true);
    m_HashLinks[size_t(slot)] = m_Buckets[bucket];
    m_Buckets[bucket] = slot;
}

void SkinnedRendererRegistry::DropCacheRecord(int slot)
{
    BoneHierarchyCache* record = m_Records[size_t(slot)];
    if (record == nullptr)
        return;
    const int bucket = Bucket(record->key);
    // Walks the chain by the address of each link, so the bucket head and an inner link are
    // replaced in the same way. With the chain 5, 2, 8, dropping slot 2 makes the link of 5 point
    // to 8.
    for (SInt32* link = &m_Buckets[bucket]; *link != -1; link = &m_HashLinks[size_t(*link)])
        if (*link == slot)
        {
            *link = m_HashLinks[size_t(slot)];
            break;
        }
    m_HashLinks[size_t(slot)] = -1;
    m_Records[size_t(slot)] = nullptr;
    // Mirrors the increment in InsertCacheRecord. SyncAnimatorPoses relies on this count to return
    // early.
    if (record->animatorPath && record->boundsFromBones)
        --m_AnimatorBoundsRecords;
    // A renderer that moved into another hierarchy took its interest bits
    // along, and the one the record names may be freed (a whole hierarchy
    // that joined another): it is not touched. The bits left on the moved
    // nodes cost one spurious dirty mark at most and are set again by the
    // next record.
    SkinnedMeshRenderer* renderer = m_Renderers[size_t(slot)];
    Transform* own = renderer != nullptr && renderer->GetGameObjectPtr() != nullptr
                         ? renderer->GetGameObject().QueryComponent<Transform>()
                         : nullptr;
    if (own != nullptr && own->GetHierarchy() == record->hierarchy)
    {
        // The slot is already out of the chain, so a match here is another record that still needs
        // the key node watched.
        bool keyRemains = false;
        for (SInt32 other = m_Buckets[bucket]; other != -1; other = m_HashLinks[size_t(other)])
            keyRemains |= m_Records[size_t(other)] != nullptr && m_Records[size_t(other)]->key == record->key;
        if (!keyRemains)
            SetTopInterest(*record, false);
        SetRendererInterest(*record, false);
    }
    DeleteWithLabel(record, kMemDefault);
}

// Builds the record for a renderer with its own bone list. Null means that the renderer cannot be
// described by one hierarchy or that its mesh data does not match its bones, and it then takes the
// main-thread path. The work uses Transforms directly, so it belongs before the jobs.
BoneHierarchyCache* SkinnedRendererRegistry::BuildBoneRecord(SkinnedMeshRenderer& renderer)
{
    using namespace SkinnedRendererRegistry_cpp;
    Transform* own =
        renderer.GetGameObjectPtr() != nullptr ? renderer.GetGameObject().QueryComponent<Transform>() : nullptr;
    Transform* root = renderer.GetRootTransform();
    if (own == nullptr || root == nullptr)
        return nullptr;
    own->EnsureHierarchy();
    root->EnsureHierarchy();
    TransformHierarchy* hierarchy = own->GetHierarchy();
    // A record stores one hierarchy pointer and plain node indices, so the renderer and its root
    // must live in the same hierarchy.
    if (hierarchy == nullptr || root->GetHierarchy() != hierarchy)
        return nullptr;
    const dynamic_array<PPtr<Transform>>& boneRefs = renderer.GetBoneReferences();
    dynamic_array<Transform*> bones(kMemTempAlloc);
    if (!bones.resize_initialized(boneRefs.size(), nullptr))
        return nullptr;
    for (size_t i = 0; i < boneRefs.size(); ++i)
    {
        Transform* bone = boneRefs[i].Get();
        if (bone != nullptr && bone->GetHierarchy() != hierarchy)
            return nullptr; // bones in two hierarchies: main-thread path
        bones[i] = bone;
    }
    // The top: the root moved up until it holds every bone.
    Transform* top = root;
    // Moves the top upward only as far as needed. With the root at Spine and a bone LeftLeg under
    // Hips, which is also the parent of Spine, the first step moves the top to Hips, where the
    // test succeeds. Later bones can only raise it further.
    for (Transform* bone : bones)
        while (bone != nullptr && top != nullptr && bone != top && !bone->IsChildOf(*top))
            top = top->GetParent();
    // No ancestor of the root held the bones, so the root of the whole hierarchy becomes the key
    // node.
    if (top == nullptr)
        top = &root->GetRoot();

    Mesh* mesh = renderer.GetMesh();
    const bool influences = mesh != nullptr && !mesh->GetSharedData().m_Skin.empty();
    const bool boundsFromBones = renderer.GetUpdateWhenOffscreen() && (mesh == nullptr || influences);
    const dynamic_array<MinMaxBounds>* boneBoxes = nullptr;
    if (renderer.GetUpdateWhenOffscreen())
    {
        if (mesh == nullptr)
            return nullptr;
        if (influences)
        {
            const SInt32 maxBone = mesh->GetMaxBoneIndex();
            // The highest bone index used by the mesh must be below the bone count: with 24 bones,
            // 23 passes and 24 is refused. A value of -1 is accepted too.
            if (maxBone < -1 || maxBone >= SInt32(bones.size()))
                return nullptr;
            boneBoxes = &mesh->GetBoneBounds();
            // The boxes are paired with the bones by index further down, so the two counts must
            // match exactly.
            if (boneBoxes->size() != bones.size())
                return nullptr;
        }
    }

    BoneHierarchyCache* record = NewWithLabel<BoneHierarchyCache>(kMemDefault);
    // Out of memory (reported by the allocator): no record, so the
    // renderer takes the main-thread path.
    if (record == nullptr)
        return nullptr;
    // A cloth hands back vertices that carry the root's scale already.
    record->useTRWorldMatrix = influences || mesh == nullptr || renderer.GetCloth() != nullptr;
    record->nonUniform = renderer.GetBonesPerVertex() != 1;
    record->boundsFromBones = boundsFromBones;
    record->key = top->GetGameObjectPtr() != nullptr ? top->GetGameObjectPtr()->GetInstanceID() : kInstanceIDNone;
    record->hierarchy = hierarchy;
    record->rendererNode = own->GetNodeIndex();
    record->rootNode = root->GetNodeIndex();
    record->boneCount = int(bones.size());
    record->aabb = renderer.GetStoredBounds();
    // Flatten: walk each bone up to a visited node or the hierarchy root,
    // then append the walk top-down.
    dynamic_array<SInt32> flatIndex(kMemTempAlloc);
    // Maps a hierarchy node to its place in the flattened arrays, with -1 for a node not visited
    // yet. It is sized by capacity because node indices may lie anywhere below that.
    flatIndex.resize_initialized(hierarchy->capacity, -1);
    // Flattened node 0 stands for the base matrix. Its -1 and null are placeholders, which is why
    // loops over the nodes start at 1.
    record->parents.push_back(0);
    record->hierarchyNodes.push_back(-1);
    record->nodeTransforms.push_back(nullptr);
    dynamic_array<SInt32> walk(kMemTempAlloc);
    for (Transform* bone : bones)
    {
        if (bone == nullptr)
        {
            // A missing bone points at node 0 and so follows the base matrix. It still needs an
            // entry, to keep boneNodes parallel to the bone list.
            record->boneNodes.push_back(0);
            continue;
        }
        record->someBoneResolved = true;
        walk.clear();
        // Climbs until it meets a node that an earlier bone already added, so shared ancestors are
        // stored once. If the bone itself was visited as an ancestor, the walk stays empty and its
        // existing place is used.
        for (SInt32 node = bone->GetNodeIndex(); node != -1 && flatIndex[size_t(node)] == -1;
             node = hierarchy->parentIndices[node])
            walk.push_back(node);
        // Appending in reverse puts each parent before its children. Suppose bone 7 hangs under 3,
        // and 3 under root 0: the walk is 7, 3, 0, and the nodes 0, 3, 7 get places 1, 2, 3 with
        // parents 0, 1, 2. A second bone 9 under 3 then adds just itself, at place 4 with parent
        // 2.
        for (size_t w = walk.size(); w-- > 0;)
        {
            const SInt32 node = walk[w];
            const SInt32 parent = hierarchy->parentIndices[node];
            flatIndex[size_t(node)] = SInt32(record->hierarchyNodes.size());
            record->parents.push_back(parent == -1 ? 0 : std::max<SInt32>(flatIndex[size_t(parent)], 0));
            record->hierarchyNodes.push_back(node);
            record->nodeTransforms.push_back(hierarchy->transforms[node]);
        }
        record->boneNodes.push_back(flatIndex[size_t(bone->GetNodeIndex())]);
    }
    record->nodeCount = int(record->hierarchyNodes.size());
    // Missing bones and boxes that fail IsValidBoneBox are left out, so boxNodes can be shorter
    // than the bone list and pairs with boxes, not with bones.
    if (boundsFromBones && boneBoxes != nullptr)
        for (size_t i = 0; i < bones.size(); ++i)
        {
            const MinMaxBounds& box = (*boneBoxes)[i];
            if (bones[i] == nullptr || !IsValidBoneBox(box))
                continue;
            record->boxNodes.push_back(record->boneNodes[i]);
            // Converts corners to centre and half size: a box from (0, 0, 0) to (2, 4, 6) becomes
            // centre (1, 2, 3) with extent (1, 2, 3).
            record->boxes.push_back(AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f));
        }
    return record;
}

// Builds the record for a renderer without bones of its own, whose matrices come from a bound
// animator skeleton. It keeps a reusable pose request in place of flattened nodes, and the bind
// pose count takes the role of the bone count.
BoneHierarchyCache* SkinnedRendererRegistry::BuildAnimatorRecord(SkinnedMeshRenderer& renderer)
{
    Mesh* mesh = renderer.GetMesh();
    Transform* own =
        renderer.GetGameObjectPtr() != nullptr ? renderer.GetGameObject().QueryComponent<Transform>() : nullptr;
    Transform* root = renderer.GetRootTransform();
    // Without the animation module (or a matching skeleton) there is no
    // binding: the renderer takes the main-thread path.
    if (mesh == nullptr || own == nullptr || root == nullptr || !renderer.EnsureAnimatorSkeleton())
        return nullptr;
    Transform* animator = GetTransformOfObject(renderer.GetBoundAnimatorObject());
    if (animator == nullptr)
        return nullptr;
    own->EnsureHierarchy();
    root->EnsureHierarchy();
    animator->EnsureHierarchy();
    TransformHierarchy* hierarchy = own->GetHierarchy();
    // The animator's node is stored as the key node of this same hierarchy, so the animator has to
    // share it with the renderer and the root.
    if (hierarchy == nullptr || root->GetHierarchy() != hierarchy || animator->GetHierarchy() != hierarchy)
        return nullptr;
    const int count = int(mesh->GetSharedData().m_BindPoses.size());
    const bool influences = !mesh->GetSharedData().m_Skin.empty();
    const bool boundsFromBones = renderer.GetUpdateWhenOffscreen() && influences;
    const dynamic_array<MinMaxBounds>* boneBoxes = nullptr;
    if (boundsFromBones)
    {
        const SInt32 maxBone = mesh->GetMaxBoneIndex();
        // The same limits as in BuildBoneRecord, measured against the number of bind poses.
        if (maxBone < -1 || maxBone >= count)
            return nullptr;
        boneBoxes = &mesh->GetBoneBounds();
        if (boneBoxes->size() != size_t(count))
            return nullptr;
    }
    // World matrices of the skeleton, no bind poses; the output is set per run.
    AnimatedSkinMatricesJob* job = renderer.CreateAnimatorPoseJob(nullptr, count, false, true);
    if (job == nullptr)
        return nullptr;
    // The request is kept by the record for repeated runs and deleted in its destructor, so it
    // must not count as owned by the request's own run.
    job->ownsRecord = false;
    BoneHierarchyCache* record = NewWithLabel<BoneHierarchyCache>(kMemDefault);
    if (record == nullptr)
    {
        // No record took the request over, so it is freed here, with the same label that the
        // record's destructor uses.
        DeleteWithLabel(job, kMemTempJobAlloc);
        return nullptr;
    }
    record->poseJob = job;
    record->animatorPath = true;
    record->useTRWorldMatrix = influences || renderer.GetCloth() != nullptr;
    record->nonUniform = renderer.GetBonesPerVertex() != 1;
    record->someBoneResolved = count > 0;
    record->boundsFromBones = boundsFromBones;
    record->key =
        animator->GetGameObjectPtr() != nullptr ? animator->GetGameObjectPtr()->GetInstanceID() : kInstanceIDNone;
    record->keyNode = animator->GetNodeIndex();
    record->hierarchy = hierarchy;
    record->rendererNode = own->GetNodeIndex();
    record->rootNode = root->GetNodeIndex();
    record->boneCount = count;
    // With bounds from bones, node 0 is the base and the skeleton's matrices fill nodes 1 to
    // count, so 20 bind poses need 21 nodes. Without them no matrices are computed and node 0 is
    // enough.
    record->nodeCount = boundsFromBones ? count + 1 : 1;
    record->aabb = renderer.GetStoredBounds();
    record->parents.push_back(0);
    record->hierarchyNodes.push_back(-1);
    record->nodeTransforms.push_back(nullptr);
    if (boneBoxes != nullptr)
        for (int k = 0; k < count; ++k)
        {
            const MinMaxBounds& box = (*boneBoxes)[size_t(k)];
            if (!IsValidBoneBox(box))
                continue;
            // Shifted by one because skeleton entry k is written to node k + 1.
            record->boxNodes.push_back(k + 1);
            record->boxes.push_back(AABB((box.min + box.max) * 0.5f, (box.max - box.min) * 0.5f));
        }
    return record;
}

// Waits for the animator jobs whose poses the update jobs are about to read. Records that take
// their bounds from the stored box read no pose and are skipped, and so are fences that are empty.
void SkinnedRendererRegistry::SyncAnimatorPoses()
{
    IAnimation* module = GetAnimationModule();
    if (m_AnimatorBoundsRecords == 0 || module == nullptr)
        return;
    for (size_t slot = 0; slot < m_Records.size(); ++slot)
    {
        const BoneHierarchyCache* record = m_Records[slot];
        if (record == nullptr || !record->animatorPath || !record->boundsFromBones || record->poseJob == nullptr)
            continue;
        if (JobFence* fence = module->GetAnimatorJobFence(record->poseJob->animator))
            if (!fence->IsEmpty())
                SyncJobFence(*fence);
    }
}

// Replaces the slot's record and clears its dirty bit only on success. After a failure the slot
// stays dirty, so GetRecord keeps returning null, the renderer takes the main-thread path, and the
// next pass tries again.
bool SkinnedRendererRegistry::RebuildRecord(int slot)
{
    SkinnedMeshRenderer* renderer = m_Renderers[size_t(slot)];
    // The records copy the stored bounds, so none is built while those bounds are still marked
    // dirty.
    if (renderer == nullptr || renderer->IsAABBDirty())
        return false;
    // InsertCacheRecord expects an empty, unlinked slot, so an old record has to leave before the
    // new one goes in.
    DropCacheRecord(slot);
    // Renderers driven by an animator skeleton take their bone matrices
    // from it.
    Mesh* mesh = renderer->GetMesh();
    // The skeleton path needs an empty bone list together with bind poses in the mesh. One
    // assigned bone entry, even a null one, selects the bone path.
    const bool animated =
        renderer->GetBoneReferences().empty() && mesh != nullptr && !mesh->GetSharedData().m_BindPoses.empty();
    BoneHierarchyCache* record = animated ? BuildAnimatorRecord(*renderer) : BuildBoneRecord(*renderer);
    if (record == nullptr)
        return false;
    InsertCacheRecord(slot, record);
    SetBit(m_Dirty, m_DirtyCount, slot, false);
    return true;
}

void SkinnedRendererRegistry::RebuildDirtyRecords()
{
    if (m_DirtyCount == 0)
        return;
    for (int slot = 0; slot < GetSlotCount(); ++slot)
        if (m_Dirty[size_t(slot)] != 0 && m_Renderers[size_t(slot)] != nullptr)
            RebuildRecord(slot);
}

// --- Hierarchy changes -------------------------------------------------------------

void SkinnedRendererRegistry::OnTransformsChanged(const TransformAccess* items, unsigned count)
{
    SkinnedRendererRegistry* registry = Get();
    if (registry == nullptr)
        return;
    for (unsigned i = 0; i < count; ++i)
        if (SkinnedMeshRenderer* renderer = SkinnedRendererRegistry_cpp::RendererOf(items[i]))
            registry->MarkDirty(*renderer);
}

// Each reported node stands for a key, and the records in its bucket with that key are marked
// dirty and dropped. Other keys can share the bucket, so the key is compared for each slot.
void SkinnedRendererRegistry::OnHierarchyChanged(const TransformAccess* items, unsigned count)
{
    SkinnedRendererRegistry* registry = Get();
    if (registry == nullptr)
        return;
    for (unsigned i = 0; i < count; ++i)
    {
        if (items[i].hierarchy == nullptr)
            continue;
        Transform* transform = items[i].hierarchy->transforms[items[i].index];
        GameObject* go = transform != nullptr ? transform->GetGameObjectPtr() : nullptr;
        if (go == nullptr)
            continue;
        const InstanceID key = go->GetInstanceID();
        const int bucket = Bucket(key);
        for (SInt32 slot = registry->m_Buckets[bucket]; slot != -1;)
        {
            // The next slot is read first, because DropCacheRecord resets this slot's link to -1
            // and would cut the walk short.
            const SInt32 next = registry->m_HashLinks[size_t(slot)];
            if (registry->m_Records[size_t(slot)] != nullptr && registry->m_Records[size_t(slot)]->key == key)
            {
                registry->SetBit(registry->m_Dirty, registry->m_DirtyCount, slot, true);
                registry->DropCacheRecord(slot);
            }
            slot = next;
        }
        // The records with this key are gone, so the node needs no more reports until
        // InsertCacheRecord asks for them again.
        if (TransformHierarchyChangeDispatch* dispatch = TransformHierarchyChangeDispatch::Get())
            dispatch->SetSystemInterested(*items[i].hierarchy, items[i].index, registry->m_HierarchySystem, false);
    }
}

// --- The transform update ------------------------------------------------------------

void SkinnedRendererRegistry::MarkTransformChanged(SInt32 updateIndex)
{
    (void)updateIndex;
    SkinnedRendererRegistry* registry = Get();
    if (registry == nullptr)
        return;
    // The frame number advances even when no slot needs an update, since StorePreviousFrame is
    // given it to tell one pass from the next.
    ++registry->m_FrameIndex;
    if (registry->m_NeedsTransformCount == 0)
        return;
    // Flags the slots whether or not anything moved, because bones can move while the renderer's
    // own Transform stays still. FinishUpdate later picks out the flagged slots that the jobs did
    // not reach.
    for (int slot = 0; slot < registry->GetSlotCount(); ++slot)
        if (registry->m_NeedsTransform[size_t(slot)] != 0)
            registry->SetBit(registry->m_TransformChanged, registry->m_TransformChangedCount, slot, true);
}

// Gathers on the main thread what the update jobs need: the scene's bounds array, rebuilt records,
// finished animator poses and the space for renderers the jobs must hand back. FinishUpdate
// releases the result.
RendererUpdateJobData* SkinnedRendererRegistry::PrepareUpdate(RendererScene* scene, MemoryLabel label)
{
    SkinnedRendererRegistry* registry = Get();
    SkinnedUpdateJobData* data = NewWithLabel<SkinnedUpdateJobData>(label);
    // Out of memory (reported by the allocator): the caller updates nothing.
    if (data == nullptr)
        return nullptr;
    if (scene != nullptr)
    {
        data->sceneBounds = scene->GetBounds();
        data->sceneBoundsCount = scene->GetNodeCount();
    }
    if (registry == nullptr)
        return data;
    // Records are rebuilt first, so that a new animator record is already in the table when
    // SyncAnimatorPoses looks for poses to wait for.
    registry->RebuildDirtyRecords();
    registry->SyncAnimatorPoses();
    // Every renderer shows up at most once in a pass.
    data->mainThread.resize_initialized(size_t(registry->GetSlotCount()) + 1, nullptr);
    if (registry->m_TransformChangedCount != 0)
    {
        data->tracking = true;
        data->handledCount = registry->GetSlotCount();
        // One flag per slot, set by the jobs and read in FinishUpdate. The elements are atomic
        // because several jobs write into the array, and they are zeroed by hand before use.
        data->handled = new std::atomic<UInt8>[size_t(data->handledCount)];
        for (int i = 0; i < data->handledCount; ++i)
            data->handled[i].store(0, std::memory_order_relaxed);
    }
    return data;
}

// The same preparation for a single renderer. It sets up no tracking, so FinishUpdate leaves the
// other flagged slots to the next full pass, and one place in the hand-back list is enough.
RendererUpdateJobData* SkinnedRendererRegistry::PrepareSingleUpdate(Renderer& renderer, RendererScene* scene)
{
    SkinnedRendererRegistry* registry = Get();
    SkinnedUpdateJobData* data = NewWithLabel<SkinnedUpdateJobData>(kMemRenderer);
    // Out of memory (reported by the allocator): the caller updates nothing.
    if (data == nullptr)
        return nullptr;
    if (scene != nullptr && renderer.IsInScene())
    {
        data->sceneBounds = scene->GetBounds();
        data->sceneBoundsCount = scene->GetNodeCount();
    }
    SkinnedMeshRenderer& skinned = static_cast<SkinnedMeshRenderer&>(renderer);
    if (registry != nullptr && registry->IsDirty(skinned) && skinned.GetRegistryIndex() >= 0)
        registry->RebuildRecord(skinned.GetRegistryIndex());
    if (registry != nullptr)
        registry->SyncAnimatorPoses();
    data->mainThread.resize_initialized(1, nullptr);
    return data;
}

// Updates the renderers of one range of changed nodes from their records. It runs beside other
// ranges, so it only appends to the hand-back list through an atomic counter and does not touch
// the registry's bits.
void SkinnedRendererRegistry::UpdateTransformsJob(RendererUpdateJobData* base, unsigned first,
                                                  const TransformAccess* items, unsigned count)
{
    SkinnedUpdateJobData& data = *static_cast<SkinnedUpdateJobData*>(base);
    SkinnedRendererRegistry* registry = Get();
    for (unsigned i = first; i < first + count; ++i)
    {
        SkinnedMeshRenderer* renderer = SkinnedRendererRegistry_cpp::RendererOf(items[i]);
        if (renderer == nullptr)
            continue;
        const BoneHierarchyCache* record = registry != nullptr ? registry->GetRecord(*renderer) : nullptr;
        if (record == nullptr || !UpdateTransformInfoFromRecord(*renderer, *record, data))
        {
            // The counter can run past the end of the list, so the index is checked here and
            // FinishUpdate limits the count in the same way. Without a registry the list has no
            // room and nothing is queued.
            const int at = data.mainThreadCount.fetch_add(1);
            if (at < int(data.mainThread.size()))
                data.mainThread[size_t(at)] = renderer;
        }
        const int slot = renderer->GetRegistryIndex();
        // Set even when the renderer was handed back, because FinishUpdate works through that list
        // separately and would otherwise update it twice.
        if (data.tracking && slot >= 0 && slot < data.handledCount)
            data.handled[slot].store(1, std::memory_order_relaxed);
    }
}

// Updates one renderer on the main thread without a record, then does the bookkeeping around it:
// update index, previous frame and the scene's copy of the bounds.
void SkinnedRendererRegistry::UpdateSlowPath(SkinnedMeshRenderer& renderer, const RendererUpdateJobData& data)
{
    // Copied before the update overwrites it, since StorePreviousFrame needs the matrix from
    // before this pass.
    const Matrix4x4f before = renderer.m_WorldMatrix;
    renderer.UpdateSkinnedTransformInfo();
    renderer.m_TransformUpdateIndex = data.updateIndex;
    renderer.StorePreviousFrame(m_FrameIndex, before);
    const SInt32 handle = renderer.GetSceneHandle();
    // The handle indexes the scene's bounds array, so a renderer outside the scene or beyond the
    // prepared node count is not written.
    if (data.sceneBounds != nullptr && handle >= 0 && handle < data.sceneBoundsCount)
        data.sceneBounds[handle] = renderer.m_WorldAABB;
}

// Ends the pass on the calling thread: first the renderers the jobs handed back, then the flagged
// slots that no job reached, and last the release of the pass data. Without a registry only the
// release remains.
void SkinnedRendererRegistry::FinishUpdate(RendererUpdateJobData* base)
{
    using namespace SkinnedRendererRegistry_cpp;
    SkinnedUpdateJobData* data = static_cast<SkinnedUpdateJobData*>(base);
    SkinnedRendererRegistry* registry = Get();
    if (registry != nullptr)
    {
        const int slowCount = std::min<int>(data->mainThreadCount.load(), int(data->mainThread.size()));
        for (int i = 0; i < slowCount; ++i)
            registry->UpdateSlowPath(*data->mainThread[size_t(i)], *data);
        if (data->tracking)
        {
            dynamic_array<SkinnedMeshRenderer*> remaining(kMemTempAlloc), slow(kMemTempAlloc);
            for (int slot = 0; slot < registry->GetSlotCount(); ++slot)
            {
                if (registry->m_TransformChanged[size_t(slot)] == 0)
                    continue;
                // The flag is cleared before the tests below, so a slot that is skipped or already
                // handled does not carry over into the next pass.
                registry->SetBit(registry->m_TransformChanged, registry->m_TransformChangedCount, slot, false);
                if (slot < data->handledCount && data->handled[slot].load(std::memory_order_relaxed) != 0)
                    continue;
                SkinnedMeshRenderer* renderer = registry->m_Renderers[size_t(slot)];
                if (renderer == nullptr)
                    continue;
                // A slot that is still dirty has no usable record, and sending it to a job would
                // only bring it back as a failure.
                if (registry->m_Dirty[size_t(slot)] != 0)
                    slow.push_back(renderer);
                else
                    remaining.push_back(renderer);
            }
            // The renderers with records go to jobs; what the jobs cannot do
            // comes back to this thread afterwards.
            JobRange ranges[16];
            // At most 16 ranges are made, matching the fixed arrays below. An empty list makes
            // none, and the loops over the ranges then do nothing.
            const int rangeCount = remaining.empty() ? 0 : SplitIntoJobRanges(ranges, int(remaining.size()), 1);
            dynamic_array<SkinnedMeshRenderer*> failed(kMemTempAlloc);
            failed.resize_initialized(remaining.size(), nullptr);
            std::atomic<int> failedCount{0};
            RemainingJob jobData[16];
            JobFence fences[16];
            for (int r = 0; r < rangeCount; ++r)
            {
                jobData[r] = RemainingJob{remaining.data(), data, ranges[r], &failedCount, failed.data()};
                ScheduleJob(fences[r], &RemainingJobBody, &jobData[r], 0);
            }
            // The slow renderers are handled while the jobs run. The two lists are disjoint, since
            // a slot goes into one or the other.
            for (SkinnedMeshRenderer* renderer : slow)
                registry->UpdateSlowPath(*renderer, *data);
            // The jobs point into arrays on this stack and are still adding to the failed list, so
            // they must all finish before that list is read or the scope ends.
            for (int r = 0; r < rangeCount; ++r)
                SyncJobFence(fences[r]);
            for (int i = 0; i < failedCount.load(); ++i)
                registry->UpdateSlowPath(*failed[size_t(i)], *data);
        }
    }
    delete[] data->handled;
    DeleteWithLabel(data, kMemRenderer);
}

// Computes a renderer's matrices and bounds from its record. False is returned before anything is
// written to the renderer, so the caller can pass it to UpdateSlowPath unchanged.
bool SkinnedRendererRegistry::UpdateTransformInfoFromRecord(SkinnedMeshRenderer& renderer,
                                                            const BoneHierarchyCache& record,
                                                            const RendererUpdateJobData& data)
{
    SkinnedRendererRegistry* registry = Get();
    if (!record.IsCurrent() || record.rootNode < 0 || UInt32(record.rootNode) >= record.hierarchy->capacity)
        return false;
    const TransformAccess root{record.hierarchy, record.rootNode};
    SkinnedRootPose pose;
    ReadSkinnedRootPose(root, pose);
    MinMaxBounds boneBox;
    bool haveBoneBox = false;
    if (record.boundsFromBones)
    {
        // Up to 32 nodes, node 0 included, fit on the stack; the 33rd moves the matrices to
        // temporary memory. They are left uninitialized there because each one is written below
        // before it is read.
        Matrix4x4f stack[32];
        dynamic_array<Matrix4x4f> heap(kMemTempAlloc);
        Matrix4x4f* nodes = stack;
        if (record.nodeCount > 32)
        {
            heap.resize_uninitialized(size_t(record.nodeCount));
            nodes = heap.data();
        }
        if (record.animatorPath)
        {
            // The skeleton's world matrices into nodes 1 on.
            nodes[0] = Matrix4x4f::identity;
            // The request is copied because the record may be read by several threads and the
            // output differs from run to run. Setting it on the shared request would change the
            // record.
            AnimatedSkinMatricesJob job = *record.poseJob;
            job.output = nodes + 1;
            if (AnimatedSkinMatricesHook hook = GetAnimatedSkinMatricesHook())
                hook(job);
            else
                for (int k = 1; k < record.nodeCount; ++k)
                    nodes[k] = Matrix4x4f::identity;
        }
        else
            record.ComposeNodeMatrices(Matrix4x4f::identity, nodes);
        AccumulateBoxes(nodes, record.boxNodes.data(), record.boxes.data(), int(record.boxes.size()), boneBox);
        haveBoneBox = true;
    }
    const Matrix4x4f before = renderer.m_WorldMatrix;
    WriteSkinnedTransformInfo(renderer, pose, record.useTRWorldMatrix, record.nonUniform, haveBoneBox, boneBox,
                              record.aabb, data);
    renderer.StorePreviousFrame(registry != nullptr ? registry->m_FrameIndex : 0, before);
    return true;
}

// Lists the visible or always-updating renderers, either those with a cloth or those without. The
// ones without are skinned here in one batch, while the cloth ones are only prepared and passed on
// through out.
void SkinnedRendererRegistry::CollectSkinned(bool cloth, dynamic_array<SkinnedMeshRenderer*>* out)
{
    dynamic_array<SkinnedMeshRenderer*> list(kMemTempAlloc);
    for (int slot = 0; slot < GetSlotCount(); ++slot)
    {
        SkinnedMeshRenderer* renderer = m_Renderers[size_t(slot)];
        // Cloth renderers are skinned by the cloth job, the others here.
        if (renderer == nullptr || (renderer->GetCloth() != nullptr) != cloth)
            continue;
        if (m_Visible[size_t(slot)] == 0 && m_Offscreen[size_t(slot)] == 0)
            continue;
        // Comes after the cheaper tests because it does the frame's preparation and must not run
        // for a renderer that will not be skinned. False means there is nothing to skin this
        // frame.
        if (cloth && !renderer->PrepareClothFrame())
            continue;
        list.push_back(renderer);
    }
    // Returns before out is assigned, so out keeps its earlier contents and a caller should pass
    // it in empty.
    if (list.empty())
        return;
    if (!cloth)
        SkinRenderersBatch(false, list.data(), int(list.size()));
    if (out != nullptr)
        out->assign(list.begin(), list.end());
}
