/*
 * Declares the component's settings, its working state and the engine callbacks that drive it. The
 * settings say which renderer and slot to follow, Initialize turns them into the slot and the two
 * tables, and MatchAttachment maintains the current fields from those tables.
 */
#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "plugins/SkeletalAnimation/SkeletonRenderer.h"
#include "plugins/SkeletalAnimation/Slot.h"
#include "plugins/SkeletalAnimation/VertexAttachment.h"

namespace SkeletalAnimation
{
// Gives one slot 2D polygon colliders, one per bounding box any skin can put
// there, and keeps only the collider of the box the slot shows enabled.
struct BoundingBoxFollower : DazazEngine::MonoBehaviour
{
    typedef System::Collections::Generic::Dictionary<BoundingBoxAttachment*, DazazEngine::PolygonCollider2D*>
        ColliderTable;
    typedef System::Collections::Generic::Dictionary<BoundingBoxAttachment*, System::String*> NameTable;

    // {0} takes the slot name and {1} the game object's name, in the order Initialize passes them.
    static constexpr const char* kSlotNotFound = "Slot '{0}' not found for BoundingBoxFollower on '{1}'.";
    static constexpr const char* kNotBoundingBoxInSlot = "BoundingBoxFollower skips an attachment that is not a "
                                                         "bounding box in slot ";
    static constexpr const char* kInactiveObject =
        "BoundingBoxFollower made no colliders: its game object is not active.";
    static constexpr const char* kNoBoxesLead = "BoundingBoxFollower found no bounding boxes in slot ";
    static constexpr const char* kNoBoxesTail = ".";
    static constexpr const char* kNotBoundingBox = "BoundingBoxFollower was given an attachment that is not a "
                                                   "bounding box.";

    // Static, so one switch governs the messages of all followers.
    static inline bool debugMessages = true;

    SkeletonRenderer* skeletonRenderer = nullptr;
    System::String* slotName = nullptr;
    // Read when a collider is made; changing it later does not alter colliders that already exist.
    bool isTrigger = false;
    bool clearStateOnDisable = true;
    Slot* slot = nullptr;
    // The box last matched, or null when the slot shows none that has a collider. It changes
    // together with the name and collider below.
    BoundingBoxAttachment* currentAttachment = nullptr;
    System::String* currentAttachmentName = nullptr;
    DazazEngine::PolygonCollider2D* currentCollider = nullptr;
    // Owns the link from box to collider; nameTable holds the same keys and has to be filled and
    // cleared along with it.
    ColliderTable* colliderTable = nullptr;
    NameTable* nameTable = nullptr;

    BoundingBoxFollower();

    Slot* get_Slot() { return slot; }
    BoundingBoxAttachment* get_CurrentAttachment() { return currentAttachment; }
    System::String* get_CurrentAttachmentName() { return currentAttachmentName; }
    DazazEngine::PolygonCollider2D* get_CurrentCollider() { return currentCollider; }
    bool get_IsTrigger() { return isTrigger; }

    void Initialize();
    void HandleRebuild(SkeletonRenderer* renderer);
    void MatchAttachment(Attachment* attachment);
    void ClearState();
    void DisposeColliders();

    void OnEnable();
    void Start();
    void OnDisable();
    void LateUpdate();

    static void DefineClass(ro2ded::ClassBuilder<BoundingBoxFollower>& c);

private:
    SkeletonRendererDelegate* RebuildHandler();
};
} // namespace SkeletalAnimation
