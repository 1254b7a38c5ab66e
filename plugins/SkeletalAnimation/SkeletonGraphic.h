#pragma once

#include "managed/engine/UI/MaskableGraphic.h"
#include "plugins/SkeletalAnimation/MeshGenerators.h"
#include "plugins/SkeletalAnimation/SkeletonAnimation.h"

namespace SkeletalAnimation
{
// A skeleton drawn as a UI graphic of a canvas: it owns its skeleton and
// animation state, advances them in Update and gives its canvas renderer
// one mesh of the whole draw order, scaled by the canvas's reference pixels
// per unit and drawn with the graphic's material over the first atlas page.
struct SkeletonGraphic : DazazEngine::UI::MaskableGraphic
{
    SkeletonDataAsset* skeletonDataAsset = nullptr;
    System::String* initialSkinName = nullptr;
    System::String* startingAnimation = nullptr;
    bool startingLoop = false;
    float timeScale = 1.0f;
    bool freeze = false;
    bool unscaledTime = false;
    Skeleton* skeleton = nullptr;
    SkeletonAnimationState* state = nullptr;
    SingleMeshGenerator* meshGenerator = nullptr;
    UpdateBonesDelegate* UpdateLocal = nullptr;
    UpdateBonesDelegate* UpdateWorld = nullptr;
    UpdateBonesDelegate* UpdateComplete = nullptr;

    SkeletonGraphic();

    SkeletonDataAsset* get_SkeletonDataAsset() { return skeletonDataAsset; }
    Skeleton* get_Skeleton() { return skeleton; }
    SkeletonData* get_SkeletonData();
    SkeletonAnimationState* get_AnimationState() { return state; }
    SingleMeshGenerator* get_MeshGenerator() { return meshGenerator; }
    bool get_IsValid() { return skeleton != nullptr; }

    void add_UpdateLocal(UpdateBonesDelegate* value);
    void remove_UpdateLocal(UpdateBonesDelegate* value);
    void add_UpdateWorld(UpdateBonesDelegate* value);
    void remove_UpdateWorld(UpdateBonesDelegate* value);
    void add_UpdateComplete(UpdateBonesDelegate* value);
    void remove_UpdateComplete(UpdateBonesDelegate* value);

    DazazEngine::Texture* get_mainTextureImpl();
    void AwakeImpl();
    void RebuildImpl(DazazEngine::UI::CanvasUpdate update);
    // The engine messages.
    void Update();
    void LateUpdate();
    // The generator's two meshes are this graphic's alone: they go with it.
    void OnDestroy();

    static inline ro2ded::VirtualSlot<void(float)> UpdateBySlot;
    // One animation step of deltaTime (scaled by timeScale).
    void UpdateBy(float deltaTime) { UpdateBySlot(this, deltaTime); }
    void BaseUpdateBy(float deltaTime);

    void Clear();
    void Initialize(bool overwrite);
    void UpdateMesh();

    static void DefineClass(ro2ded::ClassBuilder<SkeletonGraphic>& c);

private:
    IAnimatedSkeleton* AsAnimated() { return static_cast<IAnimatedSkeleton*>(static_cast<Ro2DedObject*>(this)); }
};
} // namespace SkeletalAnimation
