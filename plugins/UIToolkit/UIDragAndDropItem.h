/*
 * Declares the parts of drag and drop: the item, a container that names a drop target, a root for
 * items in flight, and an item that reports to callbacks. Engine events and drag stages on an item
 * share one pattern: the public method calls through a static virtual slot, and the Item-prefixed
 * method beside it is the item's own body. The callback item derives from this and declares
 * Callback-prefixed bodies for some of those stages. Two static pointers are shared across
 * instances: the root transform and the list of dragged items.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Delegate.h"

namespace DazazEngine
{
struct Collider;
struct Collider2D;
} // namespace DazazEngine
// Pointers are enough for these types here, so forward declarations do; a source file that follows
// one of the pointers needs the full header.
struct PointerState;
struct UIButton;
struct UIGrid;
struct UIRoot;
struct UITable;
struct UIDragScrollView;

// Where dropped items go: under reparentTarget, or the container itself.
struct UIDragAndDropContainer : DazazEngine::MonoBehaviour
{
    DazazEngine::Transform* reparentTarget = nullptr;

    void Start();

    static void DefineClass(ro2ded::ClassBuilder<UIDragAndDropContainer>& c);
};

// The object dragged items float under while dragged.
struct UIDragAndDropRoot : DazazEngine::MonoBehaviour
{
    // One pointer for the whole program, null until a root has been enabled, so code that parents
    // items under it must allow for null.
    static inline DazazEngine::Transform* root = nullptr;

    // The latest root to be enabled takes the place over from an earlier one.
    void OnEnable() { root = get_transform(); }
    void OnDisable();

    static void DefineClass(ro2ded::ClassBuilder<UIDragAndDropRoot>& c);
};

// An item the player picks up and drops elsewhere: it follows the drag
// (or, cloning, a copy does) and lands in the container it is released over,
// or goes back home.
struct UIDragAndDropItem : DazazEngine::MonoBehaviour
{
    // Elements are plain objects, so callbacks of different delegate types fit in one list.
    // Whoever reads a slot has to cast it to the type that belongs to that index.
    typedef System::Collections::Generic::List<System::Object*> SlotList;

    // When a drag may start, from the pressing pointer's total travel.
    enum Restriction : int32_t
    {
        Any = 0,
        Horizontal = 1,
        Leftwards = 2,
        Rightwards = 3,
        Vertical = 4,
        Upwards = 5,
        Downwards = 6,
        PressAndHold = 7,
    };

    // Kept as a plain integer, so the stored number can lie outside the enum; code that switches
    // on it needs an answer for that case too.
    int32_t restriction = Any;
    bool cloneOnDrag = false;
    float pressAndHoldDelay = 1.0f;
    bool interactable = true;
    // A new item starts with a list of its own. Items come to share one when set_callbackSlots
    // hands the same list to both.
    SlotList* callbackSlots = ro2ded::New<SlotList>();
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::Transform* homeParent = nullptr;
    DazazEngine::Collider* collider = nullptr;
    DazazEngine::Collider2D* collider2D = nullptr;
    UIButton* button = nullptr;
    UIRoot* root = nullptr;
    UIGrid* grid = nullptr;
    UITable* table = nullptr;
    float dragStartTime = 0.0f;
    UIDragScrollView* dragScrollView = nullptr;
    bool pressed = false;
    bool dragging = false;
    PointerState* pressingPointer = nullptr;

    // Starts out null and is shared by the items of the whole program, so code that reads it
    // directly must be ready for null.
    static inline System::Collections::Generic::List<UIDragAndDropItem*>* draggedItems = nullptr;
    static System::Collections::Generic::List<UIDragAndDropItem*>* DraggedItems();

    SlotList* get_callbackSlots() { return callbackSlots; }
    // Takes over the pointer and copies no elements: a callback put into the list later through
    // one holder is seen by the other holders as well.
    void set_callbackSlots(SlotList* value) { callbackSlots = value; }
    bool RestrictionAllows(DazazEngine::Vector2 travel);
    void StopDragging(DazazEngine::GameObject* surface);
    void EnableDragScrollView();

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<void()> AwakeSlot;
    void Awake() { AwakeSlot(this); }
    void ItemAwake();
    static inline ro2ded::VirtualSlot<void()> OnEnableSlot;
    void OnEnable() { OnEnableSlot(this); }
    // Enabling needs no work in the base item; the empty body gives derived classes something to
    // replace.
    void ItemOnEnable() {}
    static inline ro2ded::VirtualSlot<void()> OnDisableSlot;
    void OnDisable() { OnDisableSlot(this); }
    void ItemOnDisable();
    static inline ro2ded::VirtualSlot<void()> StartSlot;
    void Start() { StartSlot(this); }
    void ItemStart();
    static inline ro2ded::VirtualSlot<void(bool)> OnPressSlot;
    void OnPress(bool isPressed) { OnPressSlot(this, isPressed); }
    void ItemOnPress(bool isPressed);
    static inline ro2ded::VirtualSlot<void()> UpdateSlot;
    void Update() { UpdateSlot(this); }
    void ItemUpdate();
    static inline ro2ded::VirtualSlot<void()> OnDragStartSlot;
    void OnDragStart() { OnDragStartSlot(this); }
    void ItemOnDragStart();
    static inline ro2ded::VirtualSlot<void()> StartDraggingSlot;
    void StartDragging() { StartDraggingSlot(this); }
    void ItemStartDragging();
    static inline ro2ded::VirtualSlot<void(DazazEngine::GameObject*)> OnCloneSlot;
    void OnClone(DazazEngine::GameObject* original) { OnCloneSlot(this, original); }
    // The base item ignores the original it was cloned from, hence the unnamed parameter.
    void ItemOnClone(DazazEngine::GameObject*) {}
    static inline ro2ded::VirtualSlot<void(DazazEngine::Vector2)> OnDragSlot;
    void OnDrag(DazazEngine::Vector2 delta) { OnDragSlot(this, delta); }
    void ItemOnDrag(DazazEngine::Vector2 delta);
    static inline ro2ded::VirtualSlot<void()> OnDragEndSlot;
    void OnDragEnd() { OnDragEndSlot(this); }
    void ItemOnDragEnd();
    static inline ro2ded::VirtualSlot<void()> OnDragDropStartSlot;
    void OnDragDropStart() { OnDragDropStartSlot(this); }
    void ItemOnDragDropStart();
    static inline ro2ded::VirtualSlot<void(DazazEngine::Vector2)> OnDragDropMoveSlot;
    void OnDragDropMove(DazazEngine::Vector2 delta) { OnDragDropMoveSlot(this, delta); }
    void ItemOnDragDropMove(DazazEngine::Vector2 delta);
    // The argument is the object the item was released over, which the body needs to find the
    // container.
    static inline ro2ded::VirtualSlot<void(DazazEngine::GameObject*)> OnDragDropReleaseSlot;
    void OnDragDropRelease(DazazEngine::GameObject* surface) { OnDragDropReleaseSlot(this, surface); }
    void ItemOnDragDropRelease(DazazEngine::GameObject* surface);
    static inline ro2ded::VirtualSlot<void()> OnDragDropEndSlot;
    void OnDragDropEnd() { OnDragDropEndSlot(this); }
    void ItemOnDragDropEnd();

    static void DefineClass(ro2ded::ClassBuilder<UIDragAndDropItem>& c);

private:
    void SetInteraction(bool on);
    // Marks the parent changed and asks the layout above it to place the
    // children again.
    void RepositionLayouts();
};

// An item that reports the start, each move and the release of its drags to
// three callbacks kept in its callback slots 0, 1 and 2 (shared with clones).
struct UIDragAndDropCallbackItem : UIDragAndDropItem
{
    struct StartCallback : ro2ded::DelegateType<StartCallback, void(UIDragAndDropItem*)>
    {
        static void DefineClass(ro2ded::ClassBuilder<StartCallback>& c);
    };
    struct MoveCallback : ro2ded::DelegateType<MoveCallback, void(UIDragAndDropItem*, DazazEngine::Vector2)>
    {
        static void DefineClass(ro2ded::ClassBuilder<MoveCallback>& c);
    };
    // Unlike the start and move callbacks, this one is not handed the item: it gets an object and
    // a position, so a handler that must know which item was dropped has to learn it another way.
    struct ReleaseCallback : ro2ded::DelegateType<ReleaseCallback, void(DazazEngine::GameObject*, DazazEngine::Vector3)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ReleaseCallback>& c);
    };

    DazazEngine::Vector3 dragStartPosition{};
    StartCallback* startCallback = nullptr;
    MoveCallback* moveCallback = nullptr;
    ReleaseCallback* releaseCallback = nullptr;
    bool startRead = false;
    bool moveRead = false;
    bool releaseRead = false;
    bool userFlag = false;

    StartCallback* get_onStart();
    void set_onStart(StartCallback* value);
    MoveCallback* get_onMove();
    void set_onMove(MoveCallback* value);
    ReleaseCallback* get_onRelease();
    void set_onRelease(ReleaseCallback* value);
    // Stored and never read here.
    bool get_userFlag() { return userFlag; }
    void set_userFlag(bool value)
    {
        if (userFlag != value)
            userFlag = value;
    }

    // These are for four of the stages declared in the base class. Being separate functions and
    // not overrides in the C++ sense, they take effect through the slots and not by hiding a base
    // method.
    void CallbackAwake();
    void CallbackOnDragDropStart();
    void CallbackOnDragDropMove(DazazEngine::Vector2 delta);
    void CallbackOnDragDropRelease(DazazEngine::GameObject* surface);

    static void DefineClass(ro2ded::ClassBuilder<UIDragAndDropCallbackItem>& c);
};
