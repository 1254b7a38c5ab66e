#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "plugins/SkeletalAnimation/Bone.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"

namespace SkeletalAnimation
{
// Keeps its Transform on one bone of a skeleton renderer: position, and
// optionally rotation, the bone's local scale and the skeleton's flip.
struct BoneFollower : DazazEngine::MonoBehaviour
{
    static constexpr const char* kBoneNotFound = "Bone not found: ";

    SkeletonRenderer* skeletonRenderer = nullptr;
    System::String* boneName = nullptr;
    bool followZPosition = true;
    bool followBoneRotation = true;
    bool followSkeletonFlip = true;
    bool followLocalScale = false;
    bool initializeOnAwake = true;
    bool valid = false;
    Bone* bone = nullptr;
    DazazEngine::Transform* skeletonTransform = nullptr;

    BoneFollower() = default;

    SkeletonRenderer* get_SkeletonRenderer() { return skeletonRenderer; }
    void set_SkeletonRenderer(SkeletonRenderer* value);

    void Initialize();
    void HandleRebuildRenderer(SkeletonRenderer* renderer);
    void Awake();
    void OnDestroy();
    void LateUpdate();

    static void DefineClass(ro2ded::ClassBuilder<BoneFollower>& c);

private:
    SkeletonRendererDelegate* RebuildHandler();
};
} // namespace SkeletalAnimation
