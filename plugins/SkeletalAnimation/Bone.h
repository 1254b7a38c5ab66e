#pragma once

#include <cstdint>

#include "gamebase/GenericInstances/ItemArrayList.h"
#include "plugins/SkeletalAnimation/BoneData.h"
#include "plugins/SkeletalAnimation/PoseUpdatable.h"

namespace SkeletalAnimation
{
struct Skeleton;

// One joint of a posed skeleton: its local pose, the applied copy the last
// world computation used, and the world transform (2x2 matrix and
// translation in skeleton space).
struct Bone : PoseUpdatable
{
    // Flips the meaning of the skeleton's vertical flip for root bones.
    static inline bool yDown = false;

    BoneData* data = nullptr;
    Skeleton* skeleton = nullptr;
    Bone* parent = nullptr;
    ItemArrayList<Bone*>* children = nullptr;
    float x = 0.0f, y = 0.0f, rotation = 0.0f, scaleX = 0.0f, scaleY = 0.0f, shearX = 0.0f, shearY = 0.0f;
    float appliedX = 0.0f, appliedY = 0.0f, appliedRotation = 0.0f, appliedScaleX = 0.0f, appliedScaleY = 0.0f,
          appliedShearX = 0.0f, appliedShearY = 0.0f;
    bool appliedValid = false;
    float a = 0.0f, b = 0.0f, worldX = 0.0f;
    float c = 0.0f, d = 0.0f, worldY = 0.0f;
    bool sorted = false;

    Bone(BoneData* data, Skeleton* skeleton, Bone* parent);

    void ResetToSetupPose();
    void UpdateImpl() { UpdateWorldTransform(x, y, rotation, scaleX, scaleY, shearX, shearY); }
    void UpdateWorldTransform() { UpdateWorldTransform(x, y, rotation, scaleX, scaleY, shearX, shearY); }
    void UpdateWorldTransform(float x, float y, float rotation, float scaleX, float scaleY, float shearX, float shearY);
    void UpdateAppliedTransform();

    float get_WorldRotationX();
    float get_WorldRotationY();
    float get_WorldScaleX();
    float get_WorldScaleY();
    float WorldToLocalRotationX();
    float WorldToLocalRotationY();
    void RotateWorld(float degrees);
    void WorldToLocal(float worldX, float worldY, float& localX, float& localY);
    void LocalToWorld(float localX, float localY, float& worldX, float& worldY);

    System::String* ToStringImpl() { return data->name; }

    static void DefineClass(ro2ded::ClassBuilder<Bone>& c);
};
} // namespace SkeletalAnimation
