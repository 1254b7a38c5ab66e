/*
 * Strips the bone transforms from an animated character and builds them back from its avatar.
 * Everything is joined by a CRC32 id of a transform's path below the avatar root: skeleton nodes
 * and mesh bone hashes carry such ids, and the avatar's name table turns an id back into a path.
 * Optimizing empties the skinned renderers, flattens the hierarchy and then destroys what nothing
 * needs; rebuilding finds or creates one transform per skeleton node and then gives the renderers
 * their bones. The animator's m_HasTransformHierarchy flag guards both directions and changes only
 * as the last step.
 */
#include "Runtime/Animation/AnimatorUtility.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/ossira/AvatarConstant.h"
#include "Runtime/Animation/ossira/skeleton/Skeleton.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/core/files/PathNameUtility.h"
#include "Runtime/core/hash/CRC32.h"

namespace animator_utility_detail
{
// Hashes the path's bytes exactly as spelled, so a renamed or reparented transform gets another id
// and no longer matches its skeleton node.
UInt32 PathID(const core::string& path)
{
    return CRC32End(CRC32Update(CRC32Begin(), path.c_str(), path.size()));
}

// Folds three cases into one null: no avatar, an avatar that is not valid, and one without data.
// The constant still belongs to the avatar.
const ossira::AvatarConstant* ValidConstant(Animator& animator)
{
    Avatar* avatar = animator.GetAvatarReference();
    return avatar != nullptr && avatar->IsValid() ? avatar->GetAsset() : nullptr;
}

// The class record passed here is what lets callers cast each collected component to
// SkinnedMeshRenderer without a check.
void SkinnedRenderers(Transform& root, dynamic_array<Dazaz::Component*>& out)
{
    CollectComponentsInHierarchy(root.GetGameObject(), true, SkinnedMeshRenderer::GetClassTypeRecord(), out);
}

// Collects the topmost transforms that are not skeleton nodes. The walk stops at each one, so its
// subtree is neither searched nor listed: with nodes "Hips" and "Hips/Spine", an object at
// "Hips/Spine/Sword/Blade" adds Sword, and Blade simply stays below it.
void CollectKept(Transform& transform, Transform& root, const ossira::Skeleton& skeleton,
                 dynamic_array<Transform*>& kept)
{
    if (ossira::SkeletonFindNode(&skeleton, PathID(Transform::GetTransformPath(&transform, &root))) < 0)
    {
        kept.push_back(&transform);
        return;
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        CollectKept(transform.GetChild(i), root, skeleton, kept);
}

bool Contains(const dynamic_array<Transform*>& list, const Transform* transform)
{
    for (const Transform* entry : list)
        if (entry == transform)
            return true;
    return false;
}

// Moves every transform that is not kept directly under root (keeping its
// world pose), then looks at its own children the same way.
void Flatten(Transform& transform, Transform& root, const dynamic_array<Transform*>& kept)
{
    // A kept transform stays under its current parent with its subtree untouched; when that parent
    // is flattened, it travels along.
    if (Contains(kept, &transform))
        return;
    if (transform.GetParent() != &root)
        transform.SetParent(&root, true);
    // Children move while the list is walked: take a copy first.
    dynamic_array<Transform*> children(kMemTempAlloc);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        children.push_back(&transform.GetChild(i));
    for (Transform* child : children)
        Flatten(*child, root, kept);
}

// Lists parents before their children, with the starting transform as entry 0.
// RemoveUnneededTransforms depends on both.
void ListHierarchy(Transform& transform, dynamic_array<Transform*>& out)
{
    out.push_back(&transform);
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        ListHierarchy(transform.GetChild(i), out);
}

// The first transform of that name below root, depth first, not used yet.
Transform* FindUnused(Transform& transform, const char* name, const dynamic_array<Transform*>& used)
{
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
    {
        Transform& child = transform.GetChild(i);
        // A transform claimed by an earlier node is passed over, but its children are still
        // searched. Two nodes that are both named "Twist" therefore end up with two different
        // transforms.
        if (std::strcmp(child.GetName(), name) == 0 && !Contains(used, &child))
            return &child;
        if (Transform* found = FindUnused(child, name, used))
            return found;
    }
    return nullptr;
}

// The path a skeleton node id stands for, empty when the avatar does not
// name it.
core::string PathOf(const NameIDTable& tos, UInt32 id)
{
    const auto found = tos.find(id);
    return found != tos.end() ? found->second : core::string();
}

Quaternionf NormalizedRotation(const ossira::math::float4& q)
{
    const float lengthSquared = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    // The comparison is negated so that a NaN length, which fails every comparison, also gives the
    // identity rotation instead of spreading. A usable value such as (0, 0, 0, 2) has squared
    // length 4 and is scaled by 0.5 to (0, 0, 0, 1).
    if (!(lengthSquared > 1e-30f))
        return Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    const float inverse = 1.0f / std::sqrt(lengthSquared);
    return Quaternionf(q.x * inverse, q.y * inverse, q.z * inverse, q.w * inverse);
}

// The transform a mesh's bone hash stands for: null when the skeleton has no
// such node or its path does not resolve.
Transform* BoneTransform(UInt32 hash, const ossira::Skeleton& skeleton, const NameIDTable& tos, Transform& root,
                         bool& named)
{
    const SInt32 node = ossira::SkeletonFindNode(&skeleton, hash);
    // Reported apart from the result, because null alone is ambiguous: with named true the
    // skeleton has the node but no transform was found for it, with named false the hash is
    // unknown to the skeleton.
    named = node >= 0;
    if (!named)
        return nullptr;
    return root.Find(PathOf(tos, skeleton.m_ID[node]).c_str());
}

// Resolves each mesh's bone hashes to transforms by way of skeleton node and path. The paths are
// looked up below root, so the bones must already stand in their final places.
void RestoreSkinnedBones(Transform& root, const ossira::Skeleton& skeleton, const NameIDTable& tos)
{
    dynamic_array<Dazaz::Component*> renderers(kMemTempAlloc);
    SkinnedRenderers(root, renderers);
    for (Dazaz::Component* component : renderers)
    {
        auto& renderer = static_cast<SkinnedMeshRenderer&>(*component);
        Mesh* mesh = renderer.GetMesh();
        if (mesh == nullptr)
        {
            // Without a mesh there are no hashes to resolve: the root bone is cleared and the bone
            // list is left as it is.
            renderer.SetRootBone(nullptr);
            continue;
        }
        bool named = false;
        Transform* rootBone = mesh->m_RootBoneNameHash != 0
                                  ? BoneTransform(mesh->m_RootBoneNameHash, skeleton, tos, root, named)
                                  : nullptr;
        // A hash of 0 means the mesh has no root bone, so the renderer's is cleared. A hash
        // unknown to the skeleton, or one that leads to the renderer's own transform, leaves the
        // current root bone in place.
        if (mesh->m_RootBoneNameHash == 0)
            renderer.SetRootBone(nullptr);
        else if (named && rootBone != renderer.GetGameObject().QueryComponent<Transform>())
            renderer.SetRootBone(rootBone);

        // A list that does not fully resolve leaves the renderer's own.
        dynamic_array<PPtr<Transform>> bones(kMemTempAlloc);
        // Only a hash without a skeleton node turns this false. A known node whose transform is
        // not found adds a null entry and the list is still set, which keeps every bone at the
        // index of its hash. A mesh without bone hashes sets an empty list.
        bool allNamed = true;
        for (UInt32 hash : mesh->m_BoneNameHashes)
        {
            Transform* bone = BoneTransform(hash, skeleton, tos, root, named);
            allNamed = allNamed && named;
            bones.push_back(PPtr<Transform>(bone));
        }
        if (allNamed)
            renderer.SetBones(bones);
    }
}
} // namespace animator_utility_detail

void AnimatorUtility::OptimizeTransformHierarchy(GameObject& gameObject, const core::string* exposedPaths, size_t count)
{
    using namespace animator_utility_detail;
    Animator* animator = gameObject.QueryComponent<Animator>();
    if (animator == nullptr || !animator->m_HasTransformHierarchy)
        return;
    const ossira::AvatarConstant* constant = ValidConstant(*animator);
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return;
    Transform* root = animator->GetAvatarRoot();
    if (root == nullptr)
        return;
    const ossira::Skeleton& skeleton = *constant->m_AvatarSkeleton;

    // Skinned meshes are skinned from the animator's pose from now on: each
    // renderer takes its root bone's place.
    dynamic_array<Dazaz::Component*> renderers(kMemTempAlloc);
    SkinnedRenderers(*root, renderers);
    for (Dazaz::Component* component : renderers)
    {
        auto& renderer = static_cast<SkinnedMeshRenderer&>(*component);
        // The pose has to be copied now: the reference is cleared just below, and the root bone
        // itself may be destroyed by the removal at the end.
        if (Transform* rootBone = renderer.GetRootBone())
            if (Transform* own = renderer.GetGameObject().QueryComponent<Transform>())
                own->SetWorldPose(rootBone->GetPosition(), rootBone->GetRotation(), rootBone->GetWorldScaleMatrix());
        renderer.SetRootBone(nullptr);
        renderer.SetBones(dynamic_array<PPtr<Transform>>(kMemTempAlloc));
    }

    // Must be collected before anything is reparented. Ids come from paths, so once "Hips/Spine"
    // has moved to "Spine" it would no longer be recognized as a skeleton node.
    dynamic_array<Transform*> kept(kMemTempAlloc);
    CollectKept(*root, *root, skeleton, kept);
    dynamic_array<Transform*> children(kMemTempAlloc);
    // Flatten adds children to root while it runs, so the walk uses a copy of the original ones.
    for (int i = 0; i < root->GetChildrenCount(); ++i)
        children.push_back(&root->GetChild(i));
    for (Transform* child : children)
        Flatten(*child, *root, kept);

    animator->ClearBindings();
    // Exposed paths are looked up from the game object in the hierarchy as it stands now, after
    // flattening. Skin bones get no protection here, since the renderers' bone lists were emptied
    // above.
    RemoveUnneededTransforms(gameObject, nullptr, exposedPaths, count, false);
    animator->SetHasTransformHierarchy(false);
}

// Works in three passes over one flat list: flag what is needed by itself, carry the flags up to
// the parents, destroy the rest. keepFlags runs parallel to list, index for index.
void AnimatorUtility::RemoveUnneededTransforms(GameObject& gameObject, const TransformKeepNames* keep,
                                               const core::string* exposedPaths, size_t count, bool keepSkinBones)
{
    using namespace animator_utility_detail;
    Transform* top = gameObject.QueryComponent<Transform>();
    if (top == nullptr)
        return;
    dynamic_array<Transform*> list(kMemTempAlloc);
    ListHierarchy(*top, list);
    dynamic_array<bool> keepFlags(kMemTempAlloc);
    for (Transform* transform : list)
    {
        // The Transform counts as a component itself, so a count of 1 means the object carries
        // nothing else.
        bool kept = transform->GetGameObject().GetComponentCount() > 1;
        if (keep != nullptr && !kept)
        {
            // Compares bare names, not paths: every transform in the hierarchy with a listed name
            // is kept.
            for (const core::string& name : keep->names)
                kept = kept || name == transform->GetName();
            kept = kept || (keep->keepExtraName && keep->extraName == transform->GetName());
        }
        keepFlags.push_back(kept);
    }
    // A null pointer or a transform outside the list matches no entry, so unresolved bones and
    // bones of other hierarchies have no effect.
    auto markKept = [&](const Transform* transform)
    {
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == transform)
                keepFlags[i] = true;
    };
    for (size_t i = 0; i < count; ++i)
        if (Transform* exposed = top->Find(exposedPaths[i].c_str()))
            markKept(exposed);
    if (keepSkinBones)
    {
        dynamic_array<Dazaz::Component*> renderers(kMemTempAlloc);
        SkinnedRenderers(*top, renderers);
        for (Dazaz::Component* component : renderers)
            for (const PPtr<Transform>& bone : static_cast<SkinnedMeshRenderer&>(*component).GetBoneReferences())
                markKept(bone.Get());
    }
    // Parents come before their children, so one walk from the end carries
    // a keep up the whole chain.
    for (size_t i = list.size(); i-- > 1;)
        if (keepFlags[i])
            markKept(list[i]->GetParent());
    // Walking from the end destroys children before their parents, and an unflagged parent has no
    // flagged child left, because flags were carried up first. The condition stops before entry 0,
    // so the top object survives: with three entries, i takes the values 2 and 1.
    for (size_t i = list.size(); i-- > 1;)
        if (!keepFlags[i])
            DestroyObjectChecked(list[i]->GetGameObjectPtr(), false);
}

void AnimatorUtility::DeoptimizeTransformHierarchy(GameObject& gameObject)
{
    using namespace animator_utility_detail;
    Animator* animator = gameObject.QueryComponent<Animator>();
    if (animator == nullptr || animator->m_HasTransformHierarchy)
        return;
    Avatar* avatar = animator->GetAvatarReference();
    // A constant that is not null implies that avatar is not null either, which the name table
    // access below relies on.
    const ossira::AvatarConstant* constant = ValidConstant(*animator);
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return;
    Transform* root = animator->GetAvatarRoot();
    if (root == nullptr)
        return;
    const ossira::Skeleton& skeleton = *constant->m_AvatarSkeleton;
    const ossira::SkeletonPose* pose = constant->m_DefaultPose.Get();
    const NameIDTable& tos = avatar->GetTOS();

    dynamic_array<Transform*> used(kMemTempAlloc);
    // Node 0 gets no transform of its own; root takes its place. A parent is found only if it
    // already stands at its path, so a node that precedes its parent in the skeleton is put under
    // root.
    for (UInt32 j = 1; j < skeleton.m_Count; ++j)
    {
        const core::string path = PathOf(tos, skeleton.m_ID[j]);
        const core::string name = GetLastPathNameComponent(path);
        Transform* transform = FindUnused(*root, name.c_str(), used);
        if (transform == nullptr)
        {
            GameObject* created = CreateActiveGameObjectWithComponents(name.c_str(), {"Transform"});
            transform = created != nullptr ? created->QueryComponent<Transform>() : nullptr;
            if (transform == nullptr)
                continue;
        }
        const core::string parentPath = RemoveLastPathComponent(path);
        Transform* parent = parentPath.empty() ? root : root->Find(parentPath.c_str());
        // Also covers a path that leads back to the transform itself, which cannot be its own
        // parent.
        if (parent == nullptr || parent == transform)
            parent = root;
        if (transform->GetParent() != parent)
            transform->SetParent(parent, true);
        // The default pose is local and replaces the pose that reparenting preserved. Nodes beyond
        // the end of the pose, or all of them when there is none, keep the preserved one.
        if (pose != nullptr && j < pose->m_Count)
        {
            const ossira::math::xform& x = pose->m_X[j];
            const Vector3f position(x.t.x, x.t.y, x.t.z);
            const Quaternionf rotation = NormalizedRotation(x.q);
            const Vector3f scale(x.s.x, x.s.y, x.s.z);
            if (transform->GetLocalPosition() != position || transform->GetLocalRotation() != rotation ||
                transform->GetLocalScale() != scale)
                transform->SetLocalTRS(position, rotation, scale);
        }
        // Claims the transform, so a later node of the same name has to find or create another.
        used.push_back(transform);
    }

    // Bone paths resolve only once the whole hierarchy has been rebuilt, so this follows the loop.
    RestoreSkinnedBones(*root, skeleton, tos);
    animator->SetHasTransformHierarchy(true);
}
