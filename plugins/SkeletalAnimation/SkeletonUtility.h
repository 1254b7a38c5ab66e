/*
 * Declares the component that ties utility bones and constraints to a skeleton, along with its
 * reset event type and its collider helpers. The instance holds the shared state: the bone root,
 * the two components it listens to, two registration lists and the flags that steer the update
 * passes. Registering adds to a list and raises a flag, and CollectBones later turns the lists
 * into event subscriptions. The static helpers work from their arguments alone.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"
#include "plugins/SkeletalAnimation/VertexAttachment.h"

namespace SkeletalAnimation
{
struct SkeletonUtilityBone;
struct UtilityBoneConstraint;
// The fixed underlying type lets the enum be passed by value in the declarations below without its
// enumerators being known here.
enum class UtilityBoneMode : int32_t;

struct SkeletonUtilityDelegate : ro2ded::DelegateType<SkeletonUtilityDelegate, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<SkeletonUtilityDelegate>& c);
};

// Mirrors bones of the skeleton beside it as Transforms (the utility bones
// below boneRoot) and runs the utility constraints on them, at the
// skeleton component's update events.
struct SkeletonUtility : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::List<SkeletonUtilityBone*> BoneList;
    typedef System::Collections::Generic::List<UtilityBoneConstraint*> ConstraintList;
    typedef DazazEngine::Vector2 Vector2;

    static constexpr const char* kBoneRootName = "SkeletonUtility-Root";
    static constexpr const char* kColliderPrefix = "[BoundingBox]";
    // The skin name goes between lead and tail: "goblin" gives "Skin goblin not found!".
    static constexpr const char* kSkinNotFoundLead = "Skin ";
    static constexpr const char* kSkinNotFoundTail = " not found!";
    // The placeholders take the slot, the attachment and the skin name in that order, and
    // AddBoundingBox fills its argument array to match.
    static constexpr const char* kAttachmentNotFound = "Attachment in slot '{0}' named '{1}' not found in skin '{2}'.";
    static constexpr const char* kNotBoundingBox = "Attachment '{0}' is not a BoundingBoxAttachment.";
    static constexpr const char* kWeightedBox =
        "A weighted bounding box gives only its setup-pose shape to a PolygonCollider2D.";

    // Invoked on a renderer rebuild before the bones are collected again; null while there are no
    // listeners.
    SkeletonUtilityDelegate* OnReset = nullptr;
    // Null until GetBoneRoot makes it or it is assigned. Bones registered while it is missing are
    // dropped by the next CollectBones that finds a skeleton.
    DazazEngine::Transform* boneRoot = nullptr;
    SkeletonRenderer* skeletonRenderer = nullptr;
    // Stays null when no animation component is found, so users of it must test for null first.
    IAnimatedSkeleton* skeletonAnimation = nullptr;
    BoneList* utilityBones = nullptr;
    ConstraintList* utilityConstraints = nullptr;
    // Set by CollectBones when a bound utility bone is in Override mode; it brings in the
    // UpdateWorld pass.
    bool hasTransformBones = false;
    // Set when a constraint is registered or a utility bone is bound to a constraint's target; it
    // brings in both UpdateWorld and UpdateComplete.
    bool hasUtilityConstraints = false;
    // Raised by registration and cleared at the end of a full CollectBones.
    bool needToReprocessBones = false;

    SkeletonUtility();

    void add_OnReset(SkeletonUtilityDelegate* value);
    void remove_OnReset(SkeletonUtilityDelegate* value);

    void RegisterBone(SkeletonUtilityBone* bone);
    void UnregisterBone(SkeletonUtilityBone* bone);
    void RegisterConstraint(UtilityBoneConstraint* constraint);
    void UnregisterConstraint(UtilityBoneConstraint* constraint);

    DazazEngine::Transform* GetBoneRoot();
    // SpawnRoot makes an object for the root bone alone, SpawnHierarchy one for each bone below it
    // as well. Both need a renderer with a skeleton and raise without one.
    DazazEngine::GameObject* SpawnRoot(UtilityBoneMode mode, bool position, bool rotation, bool scale);
    DazazEngine::GameObject* SpawnHierarchy(UtilityBoneMode mode, bool position, bool rotation, bool scale);
    DazazEngine::GameObject* SpawnBoneRecursively(Bone* bone, DazazEngine::Transform* parent, UtilityBoneMode mode,
                                                  bool position, bool rotation, bool scale);
    DazazEngine::GameObject* SpawnBone(Bone* bone, DazazEngine::Transform* parent, UtilityBoneMode mode, bool position,
                                       bool rotation, bool scale);

    void OnEnable();
    void Start();
    void OnDisable();
    void Update();
    void HandleRendererReset(SkeletonRenderer* renderer);
    void CollectBones();
    void UpdateLocal(IAnimatedSkeleton* animated);
    void UpdateWorld(IAnimatedSkeleton* animated);
    void UpdateComplete(IAnimatedSkeleton* animated);
    void UpdateAllBones();

    // The 2D polygon colliders of bounding-box attachments.
    static DazazEngine::PolygonCollider2D* AddBoundingBox(Skeleton* skeleton, System::String* skinName,
                                                          System::String* slotName, System::String* attachmentName,
                                                          DazazEngine::Transform* parent, bool isTrigger);
    static DazazEngine::PolygonCollider2D* AddBoundingBoxGameObject(System::String* name, BoundingBoxAttachment* box,
                                                                    Slot* slot, DazazEngine::Transform* parent,
                                                                    bool isTrigger);
    static DazazEngine::PolygonCollider2D* AddBoundingBoxAsComponent(BoundingBoxAttachment* box, Slot* slot,
                                                                     DazazEngine::GameObject* gameObject,
                                                                     bool isTrigger);
    // Takes the points from the slot's local space, so the collider's object is expected to sit
    // where the slot's bone does.
    static void SetColliderPointsLocal(DazazEngine::PolygonCollider2D* collider, Slot* slot,
                                       BoundingBoxAttachment* box);
    static DazazEngine::Bounds GetBoundingBoxBounds(BoundingBoxAttachment* box, float depth);

    static void DefineClass(ro2ded::ClassBuilder<SkeletonUtility>& c);

private:
    // The one place where handlers for the animation events are made, so that adding and removing
    // use matching delegates.
    UpdateBonesDelegate* Handler(void (SkeletonUtility::*member)(IAnimatedSkeleton*));
};
} // namespace SkeletalAnimation
