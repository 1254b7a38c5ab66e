/*
 * Ties animation data to live scene objects. Transforms below an animator's root are identified by
 * a CRC of their path, matched to skeleton nodes and held in an AvatarBindings block, which
 * registers for delete events so that its pointers are cleared when a transform goes away. Generic
 * curves are resolved separately into BoundCurve entries by class or custom type. The write
 * functions then push sampled values into those targets, and they depend on entries and value
 * arrays being walked in the same order. The remaining helpers decide which transform curves are
 * worth keeping and which value slot each one reads.
 */
#include "Runtime/Animation/AnimatorBindings.h"

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/core/object/TypeRegistry.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/ValueArray.h"
#include "Runtime/Animation/ossira/animation/ClipValues.h"
#include "Runtime/Animation/ossira/memory/Allocator.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/modules/IAnimationBinding.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace AnimatorBindings
{
namespace
{
// Walks depth first and appends a record before visiting the children, so parents precede their
// descendants in records. crc is the unfinished running hash of the path to this transform, which
// lets each child extend it instead of hashing the whole path again. A transform whose id matches
// nothing in the avatar still gets a record, with node -1.
void CollectFrom(Transform& transform, UInt32 crc, bool isRoot, dynamic_array<AnimatorTransformRecord>& records,
                 const ossira::AvatarConstant* avatar, bool useSkeleton)
{
    // The root's id is the fixed value 0, not a finished hash; BindGenericBinding likewise treats
    // path 0 as the root.
    UInt32 id = isRoot ? 0 : CRC32End(crc);
    SInt32 node = -1;
    if (avatar != nullptr)
    {
        if (useSkeleton)
        {
            if (const ossira::Skeleton* skeleton = avatar->m_AvatarSkeleton.Get())
                node = ossira::SkeletonFindNode(skeleton, id);
        }
        else
        {
            // Without the skeleton lookup the node is the position of the id in the avatar's name
            // table, and the first match wins. A null table leaves node at -1.
            const UInt32* ids = avatar->m_SkeletonNameIDArray.Get();
            for (UInt32 i = 0; ids != nullptr && i < avatar->m_SkeletonNameIDCount; ++i)
                if (ids[i] == id)
                {
                    node = SInt32(i);
                    break;
                }
        }
    }
    records.push_back(AnimatorTransformRecord{id, &transform, node});
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        // The root's own name is not part of any path, so its children start a fresh hash with no
        // separator. A child "Hips" hashes "Hips", and its child "Spine" continues that state with
        // "/" and "Spine", giving the hash of "Hips/Spine".
        UInt32 childCrc = isRoot ? CRC32Begin() : CRC32Update(crc, "/", 1);
        const char* name = child.GetName();
        childCrc = CRC32Update(childCrc, name, strlen(name));
        CollectFrom(child, childCrc, false, records, avatar, useSkeleton);
    }
}

// Delete callback shared by both kinds of bindings; userData is the AvatarBindings block that
// registered it. It clears each slot that holds the sender, in transforms and in exposed, because
// the write, read and destroy loops skip null slots but would otherwise follow a dangling pointer.
void OnBoundObjectEvent(void* userData, Object* sender, int eventCode)
{
    if (eventCode != kObjectEventWillDelete)
        return;
    AvatarBindings* bindings = static_cast<AvatarBindings*>(userData);
    for (UInt64 i = 0; i < bindings->nodeCount; ++i)
        if (bindings->transforms[i] == sender)
            bindings->transforms[i] = nullptr;
    for (UInt64 i = 0; i < bindings->exposedCount; ++i)
        if (bindings->exposed[i].transform == sender)
            bindings->exposed[i].transform = nullptr;
    // Nothing points at the sender any more, so the bindings' destruction will
    // not visit it: the registration goes now.
    sender->RemoveEvent(&OnBoundObjectEvent, userData);
}
} // namespace

void CollectTransforms(Transform& root, UInt32 rootID, dynamic_array<AnimatorTransformRecord>& records,
                       const ossira::AvatarConstant* avatar, bool useSkeleton)
{
    (void)rootID;
    CollectFrom(root, CRC32Begin(), true, records, avatar, useSkeleton);
}

// Builds the bindings for a hierarchy whose nodes are written one by one. The block and its arrays
// come from allocator and must be released with DestroyAvatarBindings using the same allocator.
// With no avatar or an empty skeleton the result is still a valid block, with nodeCount 0 and no
// arrays or pose.
AvatarBindings* CreateAvatarBindings(Transform& root, const ossira::AvatarConstant* avatar,
                                     ossira::memory::Allocator& allocator)
{
    dynamic_array<AnimatorTransformRecord> records(kMemTempAlloc);
    CollectTransforms(root, 0, records, avatar, true);

    AvatarBindings* bindings = static_cast<AvatarBindings*>(allocator.Allocate(sizeof(AvatarBindings), 8));
    *bindings = AvatarBindings{0, nullptr, 0, 0, 0, nullptr, nullptr};
    GameObject* gameObject = root.GetGameObjectPtr();
    bindings->rootObjectID = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
    const ossira::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    bindings->nodeCount = skeleton != nullptr ? skeleton->m_Count : 0;
    if (bindings->nodeCount == 0)
        return bindings;
    bindings->transforms =
        static_cast<Transform**>(allocator.Allocate(sizeof(Transform*) * size_t(bindings->nodeCount), 8));
    // The array arrives uninitialised, and null is what marks a node as unbound here and in every
    // later loop.
    for (UInt64 i = 0; i < bindings->nodeCount; ++i)
        bindings->transforms[i] = nullptr;
    bindings->pose = ossira::CreateSkeletonPose(skeleton, allocator);

    // The human nodes and the ancestors of the first one are the nodes to
    // bind; a generic avatar binds none here.
    dynamic_array<UInt8> marked(kMemTempAlloc);
    marked.resize(size_t(bindings->nodeCount), 0);
    // avatar cannot be null at this point, since a null avatar gives a node count of 0 and has
    // already returned.
    const SInt32* human = avatar->m_HumanSkeletonIndexArray.Get();
    const UInt32 humanCount = human != nullptr ? avatar->m_HumanSkeletonIndexCount : 0;
    if (humanCount > 0)
    {
        // Climbs from the first human node through its parents and stops at a parent index outside
        // the skeleton, such as -1. The start node is marked as well.
        for (SInt32 node = human[0]; node >= 0 && UInt64(node) < bindings->nodeCount;
             node = skeleton->m_Node[node].m_ParentId)
            marked[node] = 1;
        for (UInt32 i = 0; i < humanCount; ++i)
            if (human[i] >= 0 && UInt64(human[i]) < bindings->nodeCount)
                marked[human[i]] = 1;
    }
    for (const AnimatorTransformRecord& record : records)
    {
        // Several transforms can share a path, for example two siblings with the same name, and so
        // the same node. The first one in depth-first order keeps the node and later ones are
        // ignored.
        if (record.node < 0 || !marked[record.node] || bindings->transforms[record.node] != nullptr)
            continue;
        bindings->transforms[record.node] = record.transform;
        bindings->changeMask = 3;
    }
    // Seeds the pose with the current local position and rotation of bound nodes; scale and
    // unbound nodes keep what CreateSkeletonPose gave them. The bindings pointer is the event's
    // user data, so it must stay at this address until the events are removed.
    for (UInt64 i = 0; i < bindings->nodeCount; ++i)
        if (Transform* transform = bindings->transforms[i])
        {
            const Vector3f t = transform->GetLocalPosition();
            const Quaternionf q = transform->GetLocalRotation();
            bindings->pose->m_X[i].t = ossira::math::float3(t.x, t.y, t.z);
            bindings->pose->m_X[i].q = ossira::math::float4(q.x, q.y, q.z, q.w);
            if (!transform->HasEvent(&OnBoundObjectEvent, bindings))
                transform->AddEvent(&OnBoundObjectEvent, bindings);
        }
    return bindings;
}

namespace
{
// The skeleton node of the root bone a skinned mesh renderer's mesh names
// (a path id below the animator's root), -1 without one.
SInt32 SkinnedRootBoneNode(const Transform& transform, const ossira::Skeleton* skeleton)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    const SkinnedMeshRenderer* renderer =
        gameObject != nullptr ? gameObject->QueryComponent<SkinnedMeshRenderer>() : nullptr;
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr || mesh->m_RootBoneNameHash == 0 || skeleton == nullptr)
        return -1;
    return ossira::SkeletonFindNode(skeleton, mesh->m_RootBoneNameHash);
}
} // namespace

// Builds the bindings for a hierarchy where only direct children of the root are exposed.
// nodeCount stays 0 and transforms stays null, so WriteSkeletonPose and ReadSkeletonPose do
// nothing with the result; the entries live in exposed instead. Ownership is the same as for
// CreateAvatarBindings.
AvatarBindings* CreateOptimizedAvatarBindings(Transform& root, const ossira::AvatarConstant* avatar,
                                              ossira::memory::Allocator& allocator)
{
    dynamic_array<AnimatorTransformRecord> records(kMemTempAlloc);
    CollectTransforms(root, 0, records, avatar, false);

    AvatarBindings* bindings = static_cast<AvatarBindings*>(allocator.Allocate(sizeof(AvatarBindings), 8));
    *bindings = AvatarBindings{0, nullptr, 0, 0, 0, nullptr, nullptr};
    GameObject* gameObject = root.GetGameObjectPtr();
    bindings->rootObjectID = gameObject != nullptr ? gameObject->GetInstanceID() : 0;
    const ossira::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;

    dynamic_array<ExposedTransform> exposed(kMemTempAlloc);
    for (const AnimatorTransformRecord& record : records)
    {
        // Deeper descendants were collected too, but only those parented directly to the root can
        // be exposed.
        if (record.transform->GetParent() != &root)
            continue;
        ExposedTransform entry{record.transform, record.node, record.node};
        const SInt32 rootBone = SkinnedRootBoneNode(*record.transform, skeleton);
        // A skinned mesh takes its source from its root bone while node keeps the transform's own
        // match. An entry can therefore be kept with node -1 as long as its root bone was found;
        // with neither, it is dropped.
        if (rootBone >= 0)
            entry.sourceNode = rootBone;
        if (entry.sourceNode != -1)
            exposed.push_back(entry);
    }
    if (exposed.empty())
        return bindings;
    bindings->exposedCount = exposed.size();
    bindings->exposed =
        static_cast<ExposedTransform*>(allocator.Allocate(sizeof(ExposedTransform) * exposed.size(), 8));
    for (size_t i = 0; i < exposed.size(); ++i)
    {
        bindings->exposed[i] = exposed[i];
        Transform* transform = exposed[i].transform;
        // One registration per transform is enough, because the callback scans all slots of the
        // bindings.
        if (!transform->HasEvent(&OnBoundObjectEvent, bindings))
            transform->AddEvent(&OnBoundObjectEvent, bindings);
    }
    return bindings;
}

// Sets flags[i] to 1 when exposed transform i sits on a node that has a scale curve (kind 3) or
// inherits one from an ancestor. Human nodes interrupt the inheritance. flags must have room for
// exposedCount entries, and they are zeroed before the early return, so the caller gets defined
// values even without a skeleton.
void ComputeExposedFlags(const AvatarBindings& bindings, const ossira::AvatarConstant* avatar, const SInt32* kinds,
                         const UInt32* pathIDs, size_t bindingCount, UInt8* flags)
{
    for (UInt64 i = 0; i < bindings.exposedCount; ++i)
        flags[i] = 0;
    const ossira::Skeleton* skeleton = avatar != nullptr ? avatar->m_AvatarSkeleton.Get() : nullptr;
    if (skeleton == nullptr || skeleton->m_Count == 0)
        return;
    dynamic_array<UInt8> marked(kMemTempAlloc);
    marked.resize(skeleton->m_Count, 0);
    for (size_t i = 0; i < bindingCount; ++i)
        if (kinds[i] == 3)
        {
            const SInt32 node = ossira::SkeletonFindNode(skeleton, pathIDs[i]);
            if (node >= 0)
                marked[node] = 1;
        }
    const ossira::human::Human* human = avatar->m_Human.Get();
    const bool isHuman = human != nullptr && !human->m_Skeleton.IsNull() && human->m_Skeleton->m_Count > 0;
    const SInt32* reverse = avatar->m_HumanSkeletonReverseIndexArray.Get();
    const UInt32 reverseCount = reverse != nullptr ? avatar->m_HumanSkeletonReverseIndexCount : 0;
    // Parents come before their children, so one pass carries a mark down.
    for (UInt32 node = 1; node < skeleton->m_Count; ++node)
    {
        // A human node loses its mark, even one set by its own scale curve, so nothing passes
        // through it. With a chain 1-2-3-4, a curve on node 1 and node 3 human, node 2 becomes
        // marked, 3 is cleared and 4 inherits nothing, though a curve on 4 itself would still
        // count.
        if (isHuman && node < reverseCount && reverse[node] != -1)
            marked[node] = 0;
        else
        {
            const SInt32 parent = skeleton->m_Node[node].m_ParentId;
            if (parent >= 0 && UInt32(parent) < skeleton->m_Count && marked[parent])
                marked[node] = 1;
        }
    }
    for (UInt64 i = 0; i < bindings.exposedCount; ++i)
    {
        const SInt32 node = bindings.exposed[i].node;
        flags[i] = node >= 0 && UInt32(node) < skeleton->m_Count ? marked[node] : 0;
    }
}

// Events are removed before anything is freed, since each registration carries the bindings
// pointer and would otherwise call back into released memory. Slots already cleared by
// OnBoundObjectEvent are skipped. Accepts null.
void DestroyAvatarBindings(AvatarBindings* bindings, ossira::memory::Allocator& allocator)
{
    if (bindings == nullptr)
        return;
    for (UInt64 i = 0; i < bindings->nodeCount; ++i)
        if (Transform* transform = bindings->transforms[i])
            transform->RemoveEvent(&OnBoundObjectEvent, bindings);
    for (UInt64 i = 0; i < bindings->exposedCount; ++i)
        if (Transform* transform = bindings->exposed[i].transform)
            transform->RemoveEvent(&OnBoundObjectEvent, bindings);
    if (bindings->transforms != nullptr)
        allocator.Deallocate(bindings->transforms);
    if (bindings->exposed != nullptr)
        allocator.Deallocate(bindings->exposed);
    if (bindings->pose != nullptr)
        ossira::DestroySkeletonPose(bindings->pose, allocator);
    allocator.Deallocate(bindings);
}

// Copies position and rotation, not scale, from the pose to the bound transforms, starting at
// firstNode and ending at the smaller of the two node counts. The setters used send no
// notification and this function does not announce the change itself.
void WriteSkeletonPose(const AvatarBindings& bindings, const ossira::SkeletonPose& pose, UInt32 firstNode)
{
    for (UInt64 i = firstNode; i < bindings.nodeCount && i < pose.m_Count; ++i)
        if (Transform* transform = bindings.transforms[i])
        {
            const ossira::math::xform& x = pose.m_X[i];
            transform->SetLocalPositionWithoutNotification(Vector3f(x.t.x, x.t.y, x.t.z));
            transform->SetLocalRotationWithoutNotification(Quaternionf(x.q.x, x.q.y, x.q.z, x.q.w));
        }
}

// Sends the change notification held back by the WithoutNotification setters, tagged when
// animation caused it.
void ReportTransformChange(Transform& transform, bool byAnimation)
{
    transform.SendPendingTransformChanged(byAnimation ? kChangedByAnimation : 0);
}

// The reverse of WriteSkeletonPose, over all nodes. Pose entries of unbound nodes and every scale
// are left as they were, so the caller must have filled the pose beforehand.
void ReadSkeletonPose(const AvatarBindings& bindings, ossira::SkeletonPose& pose)
{
    for (UInt64 i = 0; i < bindings.nodeCount && i < pose.m_Count; ++i)
        if (Transform* transform = bindings.transforms[i])
        {
            const Vector3f t = transform->GetLocalPosition();
            const Quaternionf q = transform->GetLocalRotation();
            pose.m_X[i].t = ossira::math::float3(t.x, t.y, t.z);
            pose.m_X[i].q = ossira::math::float4(q.x, q.y, q.z, q.w);
        }
}

namespace
{
const TypeRecord* ClassOfBinding(const GenericBinding& binding)
{
    TypeRegistry* registry = GetTypeRegistry();
    return registry != nullptr ? registry->FindTypeByPersistentID(binding.typeID) : nullptr;
}
} // namespace

// Resolves one curve to the object it drives. The return value is null when nothing was bound;
// otherwise it is a marker for the kind of value, not an address to write to. A custom type takes
// precedence over the class, which is then not looked up.
const void* BindGenericBinding(GenericBindingCache& cache, const GenericBinding& binding, Transform& transform,
                               BoundCurve& out)
{
    if (binding.customType != 0)
        return cache.BindCustom(binding, transform, out);
    const TypeRecord* type = ClassOfBinding(binding);
    if (type == GameObject::GetClassTypeRecord())
    {
        // The active state is the only GameObject property handled, and not for the root itself
        // (path 0). out is left untouched on refusal.
        if (binding.attribute != cache.GetActiveStateID() || binding.path == 0 ||
            transform.GetGameObjectPtr() == nullptr)
            return nullptr;
        out = BoundCurve{nullptr, kBindGameObjectActive, nullptr, transform.GetGameObjectPtr()};
        return GenericBindingCache::BoolMarker();
    }
    // Transform curves are refused because they go through the slot and transform write functions
    // below. The null test must come first, as an unknown type id gives no record to query.
    if (type == nullptr || type->IsDerivedFrom(Transform::GetClassTypeRecord()))
        return nullptr;
    if (type == MonoBehaviour::GetClassTypeRecord())
        return cache.BindScript(binding, transform, out);
    return cache.BindNative(binding, transform, out);
}

// Object reference curves can only land on custom bindings or script fields; native classes are
// refused, unlike in BindGenericBinding.
const void* BindObjectReferenceBinding(GenericBindingCache& cache, const GenericBinding& binding, Transform& transform,
                                       BoundCurve& out)
{
    if (binding.customType != 0)
        return cache.BindCustom(binding, transform, out);
    if (ClassOfBinding(binding) == MonoBehaviour::GetClassTypeRecord())
        return cache.BindScript(binding, transform, out);
    return nullptr;
}

// Gives each kept curve its index in the value array of its type. Kinds {1, 2, 1, 3, 4} get slots
// 0, 0, 1, 0, 1, because kinds 2 and 4 share the rotation array. The slots of curves on the root
// are also returned separately, and per-node slots are stored when nodeSlots is given.
TransformSlots AssignTransformSlots(const SInt32* kinds, Transform* const* targets, const SInt32* nodes,
                                    size_t keptCount, const Transform* root, ossira::SkeletonNodeBinding* nodeSlots,
                                    size_t nodeCount)
{
    TransformSlots slots;
    SInt32 position = 0, rotation = 0, scale = 0;
    for (size_t i = 0; i < keptCount; ++i)
    {
        SInt32* counter = nullptr;
        SInt32* rootSlot = nullptr;
        switch (kinds[i])
        {
        case 1:
            counter = &position;
            rootSlot = &slots.rootPosition;
            break;
        case 2:
        case 4:
            counter = &rotation;
            rootSlot = &slots.rootRotation;
            break;
        case 3:
            counter = &scale;
            rootSlot = &slots.rootScale;
            break;
        default:
            // Continues the loop over curves, so an unknown kind uses up no slot.
            continue;
        }
        // The slot is taken before the target is checked: an unbound curve still occupies its
        // value, and skipping it would shift every later curve of that type.
        const SInt32 slot = (*counter)++;
        if (targets[i] != nullptr)
        {
            // 11 is 3 with the bit of value 8 added, so a scale curve raises everything a position
            // or rotation curve does plus one more flag.
            slots.changeMask |= kinds[i] == 3 ? 11u : 3u;
            if (targets[i] == root)
                *rootSlot = slot;
        }
        const SInt32 node = nodes[i];
        if (nodeSlots == nullptr || targets[i] == nullptr || node < 0 || size_t(node) >= nodeCount)
            continue;
        // If two curves of the same type address one node, the later slot replaces the earlier
        // one.
        ossira::SkeletonNodeBinding& n = nodeSlots[node];
        (kinds[i] == 1 ? n.m_Position : kinds[i] == 3 ? n.m_Scale : n.m_Quaternion) = slot;
    }
    return slots;
}

bool HasRootTransformBindings(const TransformSlots& slots, bool scaleOnly)
{
    if (scaleOnly)
        return slots.rootScale != -1;
    return slots.rootPosition != -1 || slots.rootRotation != -1 || slots.rootScale != -1;
}

// Writes the root's values from the slots found by AssignTransformSlots; a slot of -1 or one
// beyond its array is skipped. skipPositionRotation holds back those two but never the scale. The
// silent setters are followed by a single report at the end, so listeners hear of one change
// rather than three.
void WriteRootTransform(const TransformSlots& slots, const ossira::ValueArray& values, Transform& root,
                        bool skipPositionRotation, bool byAnimation)
{
    if (!skipPositionRotation)
    {
        if (slots.rootPosition >= 0 && UInt32(slots.rootPosition) < values.m_PositionCount)
        {
            const ossira::math::float3& t = values.m_PositionValues[slots.rootPosition];
            root.SetLocalPositionWithoutNotification(Vector3f(t.x, t.y, t.z));
        }
        if (slots.rootRotation >= 0 && UInt32(slots.rootRotation) < values.m_QuaternionCount)
        {
            const ossira::math::float4& q = values.m_QuaternionValues[slots.rootRotation];
            root.SetLocalRotationWithoutNotification(Quaternionf(q.x, q.y, q.z, q.w));
        }
    }
    if (slots.rootScale >= 0 && UInt32(slots.rootScale) < values.m_ScaleCount)
    {
        const ossira::math::float3& s = values.m_ScaleValues[slots.rootScale];
        root.SetLocalScaleWithoutNotification(Vector3f(s.x, s.y, s.z));
    }
    ReportTransformChange(root, byAnimation);
}

// Entries are reset in place rather than removed, so the ones after them keep the index that pairs
// them with their value in WriteFloatProperties and WriteObjectProperties.
void ClearBoundCurvesOf(BoundCurve* entries, size_t count, const Object* target)
{
    for (size_t i = 0; i < count; ++i)
        if (entries[i].targetObject == target)
            entries[i] = BoundCurve();
}

// Writes every transform curve through the notifying setters. Entries carry no slot, so the
// position in each value array is recounted here and has to follow the numbering of
// AssignTransformSlots. ignoredTarget lets the caller leave out one transform, such as a root
// written by WriteRootTransform.
void WriteTransformValues(const BoundCurve* entries, size_t count, const ossira::ValueArray& values,
                          const Transform* ignoredTarget)
{
    UInt32 position = 0, rotation = 0, scale = 0;
    for (size_t i = 0; i < count; ++i)
    {
        const BoundCurve& entry = entries[i];
        Transform* target = static_cast<Transform*>(entry.targetObject);
        const bool write = target != nullptr && target != ignoredTarget;
        switch (entry.bindType)
        {
        case 1:
            if (write && position < values.m_PositionCount)
            {
                const ossira::math::float3& t = values.m_PositionValues[position];
                target->SetLocalPosition(Vector3f(t.x, t.y, t.z));
            }
            // Advances even when nothing was written: with three position curves and the second
            // unbound, the third must still read index 2.
            ++position;
            break;
        case 2:
        case 4:
            if (write && rotation < values.m_QuaternionCount)
            {
                const ossira::math::float4& q = values.m_QuaternionValues[rotation];
                target->SetLocalRotation(Quaternionf(q.x, q.y, q.z, q.w));
            }
            ++rotation;
            break;
        case 3:
            if (write && scale < values.m_ScaleCount)
            {
                const ossira::math::float3& s = values.m_ScaleValues[scale];
                target->SetLocalScale(Vector3f(s.x, s.y, s.z));
            }
            ++scale;
            break;
        default:
            break;
        }
    }
}

// Writes object references; instanceIDs runs parallel to entries. Only fields whose wrapper really
// changes are stored and lead to an AwakeAfterLoad. Entries of any other bind type are handed to
// their custom binding, if there is one, and take no part in the waking.
void WriteObjectProperties(BoundCurve* entries, size_t count, const SInt32* instanceIDs)
{
    Object* pending = nullptr;
    for (size_t i = 0; i < count; ++i)
    {
        BoundCurve& entry = entries[i];
        if (entry.targetObject == nullptr)
            continue;
        if (entry.bindType != kBindPPtr)
        {
            if (entry.customBinding != nullptr)
                entry.customBinding->SetPPtrValue(AnimationBoundCurve{entry.customIndex, entry.targetObject, true},
                                                  instanceIDs[i]);
            continue;
        }
        ScriptingObjectPtr& field = *static_cast<ScriptingObjectPtr*>(entry.targetPtr);
        ScriptingObjectPtr wrapper = GetScriptingWrapperForInstanceID(instanceIDs[i]);
        if (field == wrapper)
            continue;
        field = wrapper;
        // The wake-up waits until the target changes, so neighbouring entries of one object share
        // a single call. Changed entries in the order A, A, B wake A once and then B, while A, B,
        // A wakes A twice. The last object is woken after the loop.
        if (pending != nullptr && pending != entry.targetObject)
            pending->AwakeAfterLoad(kAnimationAwakeFromLoad);
        pending = entry.targetObject;
    }
    if (pending != nullptr)
        pending->AwakeAfterLoad(kAnimationAwakeFromLoad);
}

// Writes float curves, with values parallel to entries, and batches AwakeAfterLoad per run of
// equal targets as WriteObjectProperties does. Only changed bool and float fields wake their
// object; active state and the other bind types do not.
void WriteFloatProperties(BoundCurve* entries, size_t count, const float* values)
{
    Object* pending = nullptr;
    auto wake = [&](Object* target)
    {
        if (pending != nullptr && pending != target)
            pending->AwakeAfterLoad(kAnimationAwakeFromLoad);
        pending = target;
    };
    for (size_t i = 0; i < count; ++i)
    {
        BoundCurve& entry = entries[i];
        if (entry.targetObject == nullptr)
            continue;
        const float value = values[i];
        // Curves driving a flag count as on outside the band from -0.001 to 0.001. Thus 0.5 and -1
        // are on, while 0 and NaN are off, since NaN fails both comparisons.
        const bool on = value < -0.001f || value > 0.001f;
        switch (entry.bindType)
        {
        case kBindGameObjectActive:
        {
            GameObject* gameObject = static_cast<GameObject*>(entry.targetObject);
            // Activate and Deactivate run only when the object's own state differs, so a constant
            // curve does not repeat them each time.
            if (on && !gameObject->IsSelfActive())
                gameObject->Activate();
            else if (!on && gameObject->IsSelfActive())
                gameObject->Deactivate(kNormalDeactivate);
            break;
        }
        case kBindBool:
        {
            UInt8& stored = *static_cast<UInt8*>(entry.targetPtr);
            if (stored != UInt8(on ? 1 : 0))
            {
                stored = on ? 1 : 0;
                wake(entry.targetObject);
            }
            break;
        }
        case kBindFloat:
        {
            float& stored = *static_cast<float*>(entry.targetPtr);
            // An exact comparison, so the smallest change is stored and a NaN value counts as
            // changed on every call.
            if (stored != value)
            {
                stored = value;
                wake(entry.targetObject);
            }
            break;
        }
        default:
            GenericBindingCache::SetFloatValue(entry, value);
            break;
        }
    }
    if (pending != nullptr)
        pending->AwakeAfterLoad(kAnimationAwakeFromLoad);
}

// Converts a unit quaternion to degrees for rotations applied around z, then x, then y. For (0,
// 0.7071, 0, 0.7071) the y angle is atan2(1, 0), which is 90 degrees, and the other two are 0.
Vector3f QuaternionToEulerDegrees(const Quaternionf& q)
{
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    const float kDegrees = 57.295776f;
    // Rounding can push the sine slightly past 1, where asin would return NaN, hence the clamp.
    float ex = std::asin(std::fmin(std::fmax(2.0f * (w * x - y * z), -1.0f), 1.0f));
    float ey = std::atan2(2.0f * (x * z + w * y), w * w - x * x - y * y + z * z);
    float ez = std::atan2(2.0f * (x * y + w * z), w * w - x * x + y * y - z * z);
    // Within about 0.12 degrees of x = ±90 the y and z axes coincide and the formulas above
    // degenerate. The whole remaining turn is then assigned to y and z is set to 0. A pure 90
    // degree turn about x gives -0.5 here and ends as (90, 0, 0).
    if (std::fabs(y * z - w * x) >= 0.49999899f)
    {
        ez = 0.0f;
        ey = std::atan2((x * y + w * z) * (y * z + w * x) + (w * x - y * z) * (x * y - w * z),
                        (w * x - y * z) * (y * z + w * x) - (x * y + w * z) * (x * y - w * z));
    }
    return Vector3f(ex * kDegrees, ey * kDegrees, ez * kDegrees);
}

bool DiffersFromConstant(const float* current, const float* constant, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const float difference = std::fabs(current[i] - constant[i]);
        // Written as a negated comparison so that NaN counts as different; a plain greater-than
        // test would let it pass as equal.
        if (!(difference <= 0.00001f))
            return true;
    }
    return false;
}

// Reads the current value in the layout of the curve kind and returns how many floats were
// written, so out needs room for four. Kinds other than 1, 2 and 3 are read as Euler angles in
// degrees.
int ReadTransformValue(const Transform& transform, int kind, float* out)
{
    switch (kind)
    {
    case 1:
    {
        const Vector3f t = transform.GetLocalPosition();
        out[0] = t.x, out[1] = t.y, out[2] = t.z;
        return 3;
    }
    case 2:
    {
        const Quaternionf q = transform.GetLocalRotation();
        out[0] = q.x, out[1] = q.y, out[2] = q.z, out[3] = q.w;
        return 4;
    }
    case 3:
    {
        const Vector3f s = transform.GetLocalScale();
        out[0] = s.x, out[1] = s.y, out[2] = s.z;
        return 3;
    }
    default:
    {
        const Vector3f e = QuaternionToEulerDegrees(transform.GetLocalRotation());
        out[0] = e.x, out[1] = e.y, out[2] = e.z;
        return 3;
    }
    }
}

// Returns how many leading bindings must stay, dropping the tail whose transforms already hold
// their default values. Bindings before firstCandidate are always kept. With firstCandidate 2,
// count 5 and only binding 3 differing, the result is 4: binding 2 stays although it matches,
// because only a tail can be cut.
size_t KeptTransformBindingCount(const SInt32* kinds, Transform* const* transforms, size_t count, size_t firstCandidate,
                                 const float* defaults, bool allowOptimization)
{
    if (!allowOptimization || firstCandidate >= count)
        return count;
    size_t kept = firstCandidate;
    // defaults is packed and starts with the values of firstCandidate, four floats for kind 2 and
    // three for the others. The cursor has to move past unbound transforms too, or later bindings
    // would be compared with the wrong floats.
    size_t cursor = 0;
    for (size_t i = firstCandidate; i < count; ++i)
    {
        const int width = kinds[i] == 2 ? 4 : 3;
        if (transforms[i] != nullptr)
        {
            float current[4];
            ReadTransformValue(*transforms[i], kinds[i], current);
            if (DiffersFromConstant(current, defaults + cursor, width))
                kept = i + 1;
        }
        cursor += width;
    }
    return kept;
}
} // namespace AnimatorBindings
