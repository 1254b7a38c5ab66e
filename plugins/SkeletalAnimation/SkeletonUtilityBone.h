/*
 * Declares the component that ties a Transform to a named bone, along with its two modes. The
 * settings come first in the struct, followed by the run-time state that OnEnable, Reset and
 * DoUpdate fill in.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/Bone.h"

namespace SkeletalAnimation
{
struct SkeletonUtility;

enum class UtilityBoneMode : int32_t
{
    Follow = 0,
    Override = 1,
};
void DefineClass(ro2ded::ClassBuilder<UtilityBoneMode>& c);

// The Transform of one bone for a SkeletonUtility: in follow mode it takes
// the bone's applied local pose, in override mode the bone is blended
// towards it.
struct SkeletonUtilityBone : DazazEngine::MonoBehaviour
{
    static constexpr const char* kBoneNotFound = "Bone not found: ";

    System::String* boneName = nullptr;
    DazazEngine::Transform* parentReference = nullptr;
    UtilityBoneMode mode = UtilityBoneMode::Follow;
    // The three channels are switched on separately, and a channel left off is not touched in
    // either mode.
    bool position = false;
    bool rotation = false;
    bool scale = false;
    bool zPosition = true;
    // Weight of the Transform in override mode: 0 keeps the bone's own pose, 1 replaces it.
    float overrideAlpha = 1.0f;
    SkeletonUtility* skeletonUtility = nullptr;
    // Null until DoUpdate finds boneName, and null again after each Reset.
    Bone* bone = nullptr;
    // Set once an override blend is done; while it stays set, DoUpdate skips the blend.
    bool transformLerpComplete = false;
    bool valid = false;
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::Transform* skeletonTransform = nullptr;
    bool incompatibleTransformMode = false;

    SkeletonUtilityBone() = default;

    bool get_IncompatibleTransformMode() { return incompatibleTransformMode; }
    static bool BoneTransformModeIncompatible(Bone* bone);

    void Reset();
    void OnEnable();
    void HandleOnReset();
    void OnDisable();
    void DoUpdate();
    DazazEngine::PolygonCollider2D* AddBoundingBox(System::String* skinName, System::String* slotName,
                                                   System::String* attachmentName);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonUtilityBone>& c);
};
} // namespace SkeletalAnimation
