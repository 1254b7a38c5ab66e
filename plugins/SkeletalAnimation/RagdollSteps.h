#pragma once

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/SkeletalAnimation/PhysicsRagdoll.h"
#include "plugins/SkeletalAnimation/Skeleton.h"

namespace SkeletalAnimation::RagdollSteps
{
// The steps the 3D and the 2D ragdoll share over their bone proxies; each
// ragdoll passes its own body type (Rigidbody, Rigidbody2D).

// Moves the ragdoll's object and every proxy by the same offset, then poses
// the skeleton from the moved proxies.
template <class Ragdoll> void MoveSkeletonTo(Ragdoll& ragdoll, DazazEngine::Vector3 worldPosition)
{
    if (!ragdoll.active)
    {
        GameLog::LogWarningWithContext(System::String::New(PhysicsRagdoll::kNotActive), &ragdoll);
        return;
    }
    const DazazEngine::Vector3 offset = worldPosition - ragdoll.get_transform()->TransformGetPosition();
    ragdoll.get_transform()->TransformSetPosition(worldPosition);
    for (auto entry : *ragdoll.boneProxies)
        entry.value->TransformSetPosition(entry.value->TransformGetPosition() - offset);
    ragdoll.ApplyRagdollToSkeleton(ragdoll.updateSource);
    ragdoll.skeleton->UpdateWorldPose();
}

// The body of the named bone's proxy, or null.
template <class Body, class Ragdoll> Body* FindBody(Ragdoll& ragdoll, System::String* boneName)
{
    Bone* bone = ro2ded::NullCheck(ragdoll.skeleton)->FindBone(boneName);
    DazazEngine::Transform* proxy = nullptr;
    if (bone == nullptr || !ragdoll.boneProxies->TryGetValue(bone, proxy))
        return nullptr;
    return proxy->template GetComponent<Body>();
}

// The proxies' bodies; none while the ragdoll is not applied.
template <class Body, class Ragdoll> System::ArrayOf<Body*>* Bodies(Ragdoll& ragdoll)
{
    if (!ragdoll.active)
        return System::ArrayOf<Body*>::New(0);
    auto* bodies = System::ArrayOf<Body*>::New(ragdoll.boneProxies->get_Count());
    int32_t i = 0;
    for (auto entry : *ragdoll.boneProxies)
        bodies->At(i++) = entry.value->template GetComponent<Body>();
    return bodies;
}
} // namespace SkeletalAnimation::RagdollSteps
