/*
 * Lets an item be picked up with a pointer, moved and dropped on a container, or back where it
 * came from. A press records the owning pointer, and a drag or a long enough hold leads to
 * StartDragging, which moves either the item itself or a fresh copy. From there OnDragDropStart,
 * OnDragDropMove, OnDragDropRelease and OnDragDropEnd run in that order, and StopDragging is the
 * gate to the last two. These steps are registered as virtual slots, and the callback item
 * overrides some of them to run the base step first and then call a user's delegate. Items share a
 * static list of what is being dragged and a static root that dragged items are moved under.
 */
#include "plugins/UIToolkit/UIDragAndDropItem.h"

#include <cmath>

#include "managed/engine/Physics2D.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/TweenPosition.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDragScrollView.h"
#include "plugins/UIToolkit/UIGrid.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UITable.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using uitoolkit_live::Live;

namespace ui_drag_and_drop_detail
{
// ItemOnPress compares activePointerId with these two ids and ignores both the press and the
// release when one matches.
constexpr int32_t kRightButton = -2;
constexpr int32_t kMiddleButton = -3;
// Seconds between a release and the call that turns the scroll component back on.
constexpr float kScrollViewReturnDelay = 0.001f;

// Run after an item may have changed parent, to put it in the plane of its parent; x and y stay as
// they are.
void ZeroLocalZ(Transform* t)
{
    Vector3 p = t->TransformGetLocalPosition();
    p.z = 0.0f;
    t->TransformSetLocalPosition(p);
}

// Does nothing when the object has no such component.
template <typename T> void DisableComponent(GameObject* go)
{
    T* c = go->GetComponent<T>();
    if (Live(c))
        c->set_enabled(false);
}
// A callback slot is read once and kept; writing stores it in the slot too
// (which must exist already).
template <typename D> D* ReadSlot(UIDragAndDropItem::SlotList* slots, int32_t index, D*& kept, bool& read)
{
    // The flag is separate from the kept pointer because null is a valid value to keep. Once read,
    // later changes made to the list through another item sharing it are not seen here.
    if (!read)
    {
        kept = ro2ded::Cast<D>(ro2ded::NullCheck(slots)->get_Item(index));
        read = true;
    }
    return kept;
}

template <typename D> void WriteSlot(UIDragAndDropItem::SlotList* slots, int32_t index, D* value, D*& kept, bool& read)
{
    // Setting the flag as well makes the next read return this value without going back to the
    // list. The list may be shared with a drag copy, so the write reaches items that have not read
    // the slot yet.
    kept = value;
    read = true;
    ro2ded::NullCheck(slots)->set_Item(index, value);
}
} // namespace ui_drag_and_drop_detail

void UIDragAndDropContainer::Start()
{
    // A target that was already assigned is kept; otherwise dropped items become children of the
    // container itself.
    if (!Live(reparentTarget))
        reparentTarget = get_transform();
}

void UIDragAndDropContainer::DefineClass(ro2ded::ClassBuilder<UIDragAndDropContainer>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDragAndDropContainer")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("reparentTarget", &UIDragAndDropContainer::reparentTarget)
        .Method("Start", &UIDragAndDropContainer::Start);
}

void UIDragAndDropRoot::OnDisable()
{
    // The static is cleared just when it still holds this transform, so disabling one root does
    // not wipe out another that has taken its place.
    if (root == get_transform())
        root = nullptr;
}

void UIDragAndDropRoot::DefineClass(ro2ded::ClassBuilder<UIDragAndDropRoot>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDragAndDropRoot")
        .Parent<DazazEngine::MonoBehaviour>()
        .StaticField("root", &UIDragAndDropRoot::root)
        .Method("OnEnable", &UIDragAndDropRoot::OnEnable)
        .Method("OnDisable", &UIDragAndDropRoot::OnDisable);
}

System::Collections::Generic::List<UIDragAndDropItem*>* UIDragAndDropItem::DraggedItems()
{
    // The list is created on first use, so callers can use the result without a null check.
    if (draggedItems == nullptr)
        draggedItems = ro2ded::New<System::Collections::Generic::List<UIDragAndDropItem*>>();
    return draggedItems;
}

// Decides by the dominant axis and then by the sign of the travel. For travel (-5, 2), 5 >= 2 and
// x <= 0, so Horizontal and Leftwards pass while Rightwards and the vertical choices fail. Ties
// count for both axes: (3, 3) passes Horizontal and Vertical alike, and zero travel passes
// everything except the default case.
bool UIDragAndDropItem::RestrictionAllows(Vector2 travel)
{
    const float ax = std::fabs(travel.x);
    const float ay = std::fabs(travel.y);
    switch (restriction)
    {
    case Any:
        return true;
    case Horizontal:
        return ax >= ay;
    case Leftwards:
        return ax >= ay && travel.x <= 0.0f;
    case Rightwards:
        return ax >= ay && travel.x >= 0.0f;
    case Vertical:
        return ay >= ax;
    case Upwards:
        return ay >= ax && travel.y >= 0.0f;
    case Downwards:
        return ay >= ax && travel.y <= 0.0f;
    default:
        // Press and hold starts it from Update, never a drag.
        return false;
    }
}

// The slot list starts empty here. A derived class that reads slots by index has to add its
// entries after this has run, as CallbackAwake does.
void UIDragAndDropItem::ItemAwake()
{
    callbackSlots = ro2ded::New<SlotList>();
    cachedTransform = get_transform();
    collider = GetComponent<DazazEngine::Collider>();
    collider2D = GetComponent<DazazEngine::Collider2D>();
}

// SetInteraction and the drag start rely on these two lookups, which is why a drag copy has Start
// called on it before its drag begins.
void UIDragAndDropItem::ItemStart()
{
    button = GetComponent<UIButton>();
    dragScrollView = GetComponent<UIDragScrollView>();
}

// Disabling an item in mid-drag counts as a drop on whatever is under the pointer. When no drag is
// running, StopDragging returns at once.
void UIDragAndDropItem::ItemOnDisable()
{
    StopDragging(UICamera::get_objectUnderPointer());
}

void UIDragAndDropItem::ItemOnPress(bool isPressed)
{
    if (!interactable || UICamera::activePointerId == ui_drag_and_drop_detail::kRightButton ||
        UICamera::activePointerId == ui_drag_and_drop_detail::kMiddleButton)
        return;
    if (isPressed)
    {
        // The first pointer keeps the item: a second press while it is held changes neither the
        // owner nor the start time.
        if (pressed)
            return;
        pressingPointer = UICamera::activePointer;
        // Unscaled time keeps the hold running when the game's time scale is zero. With a press at
        // 12.0 and a delay of 1.0, ItemUpdate starts the drag on the first update later than 13.0.
        // The value is set for every restriction but matters just for PressAndHold.
        dragStartTime = RealTime::real_time_unscaled_time() + pressAndHoldDelay;
        pressed = true;
    }
    else if (pressed && pressingPointer == UICamera::activePointer)
    {
        // Reached just for the pointer that made the press; releases of other pointers leave the
        // state alone.
        pressed = false;
        pressingPointer = nullptr;
    }
}

void UIDragAndDropItem::ItemUpdate()
{
    if (restriction == PressAndHold && pressed && !dragging && dragStartTime < RealTime::real_time_unscaled_time())
        StartDragging();
}

// The travel tested is the pointer's total since its press, not the last step. The owner check
// keeps a second pointer from starting the drag, and a source that has handed its pointer to a
// copy stops here too.
void UIDragAndDropItem::ItemOnDragStart()
{
    if (!interactable || !get_enabled() || pressingPointer == nullptr || UICamera::activePointer != pressingPointer)
        return;
    if (RestrictionAllows(pressingPointer->totalDelta))
        StartDragging();
}

// Either drags this object or makes a copy and hands the whole drag to it. In the second case this
// item's own dragging flag stays false, and the copy receives the later moves and the release.
void UIDragAndDropItem::ItemStartDragging()
{
    if (!interactable || dragging)
        return;
    if (!cloneOnDrag)
    {
        dragging = true;
        OnDragDropStart();
        return;
    }
    // With dragging left false on the source, clearing pressed is what stops ItemUpdate from
    // making another copy on the next update during a press and hold.
    pressed = false;
    Transform* t = get_transform();
    Transform* parent = t->TransformGetParent();
    GameObject* copy = UITools::InstantiateChild(Live(parent) ? parent->get_gameObject() : nullptr, get_gameObject());
    if (!Live(copy))
        return;
    Transform* ct = copy->get_transform();
    // The local pose is copied explicitly, so the copy sits exactly over the source under the same
    // parent.
    ct->TransformSetLocalPosition(t->TransformGetLocalPosition());
    ct->TransformSetLocalRotation(t->TransformGetLocalRotation());
    ct->TransformSetLocalScale(t->TransformGetLocalScale());
    UIButtonColor* copyColour = copy->GetComponent<UIButtonColor>();
    if (Live(copyColour))
    {
        UIButtonColor* sourceColour = GetComponent<UIButtonColor>();
        if (Live(sourceColour))
        {
            // The source must have run Initialise before its normal colour is read for the copy.
            if (!sourceColour->initialised)
                sourceColour->Initialise();
            copyColour->set_normalColour(sourceColour->get_normalColour());
        }
    }
    // Done just when the pointer's press belongs to this object. All four entries are switched
    // together so that the pointer's record names the copy and the source no longer appears in it
    // as pressed or dragged.
    if (pressingPointer != nullptr && pressingPointer->pressedObject == get_gameObject())
    {
        pressingPointer->previousUnderPointer = copy;
        pressingPointer->underPointer = copy;
        pressingPointer->pressedObject = copy;
        pressingPointer->draggedObject = copy;
    }
    UIDragAndDropItem* item = copy->GetComponent<UIDragAndDropItem>();
    if (Live(item))
    {
        // The state goes in before the calls below, because the copy's move and end handlers
        // refuse to act without the owning pointer. The slot list is shared, not duplicated, so
        // the copy finds the callbacks set on the source. Start comes before OnDragDropStart,
        // which needs the button and scroll component that Start looks up.
        item->pressingPointer = pressingPointer;
        item->pressed = true;
        item->dragging = true;
        item->callbackSlots = callbackSlots;
        item->Start();
        item->OnClone(get_gameObject());
        item->OnDragDropStart();
    }
    // There may be no active pointer when the drag was started from Update rather than from a
    // pointer event. This has to come before pressingPointer is cleared, since it is the value
    // used.
    if (UICamera::activePointer == nullptr)
        UICamera::activePointer = pressingPointer;
    pressingPointer = nullptr;
    // Ends the pressed and hovered state on the source object, as the pointer now belongs to the
    // copy. This component ignores the OnPress itself, because pressed is already false.
    UICamera::SendNotification(get_gameObject(), System::String::New("OnPress"), ro2ded::Box(false));
    UICamera::SendNotification(get_gameObject(), System::String::New("OnHover"), ro2ded::Box(false));
}

void UIDragAndDropItem::ItemOnDrag(Vector2 delta)
{
    if (!interactable || !dragging || !get_enabled() || pressingPointer == nullptr ||
        UICamera::activePointer != pressingPointer)
        return;
    // Converts the pointer's step to the units of the interface root found at drag start: a step
    // of (10, 0) with an adjustment of 1.5 moves the item by 15. Without a root the step is used
    // unchanged.
    if (Live(root))
        delta = delta * root->get_pixelSizeAdjustment();
    OnDragDropMove(delta);
}

void UIDragAndDropItem::ItemOnDragEnd()
{
    if (!interactable || !get_enabled() || pressingPointer == nullptr || UICamera::activePointer != pressingPointer)
        return;
    // There is no check of dragging here because StopDragging makes it.
    StopDragging(UICamera::get_objectUnderPointer());
}

void UIDragAndDropItem::StopDragging(GameObject* surface)
{
    if (!dragging)
        return;
    // Cleared before the release step, so that if the release disables or destroys the item,
    // ItemOnDisable comes back here and returns instead of releasing twice.
    dragging = false;
    OnDragDropRelease(surface);
}

// Called by name through Invoke after a release, so the name registered in DefineClass must match
// the string used there.
void UIDragAndDropItem::EnableDragScrollView()
{
    if (Live(dragScrollView))
        dragScrollView->set_enabled(true);
}

// Switches just the first one found, in the order button, 3D collider, 2D collider. Drag start
// turns it off and release turns it on. A disabled collider is not hit by raycasts, which lets the
// pointer find the surface beneath the item.
void UIDragAndDropItem::SetInteraction(bool on)
{
    if (Live(button))
        button->set_isInteractive(on);
    else if (Live(collider))
        collider->set_enabled(on);
    else if (Live(collider2D))
        collider2D->set_enabled(on);
}

// Takes the item out of its layout for the drag. The order matters: the home parent, root, grid
// and table are looked up while the item is still in its old place, because after the move to the
// drag root a search upwards would miss them.
void UIDragAndDropItem::ItemOnDragDropStart()
{
    auto* list = DraggedItems();
    if (!list->Contains(this))
        list->Add(this);
    if (Live(dragScrollView))
        dragScrollView->set_enabled(false);
    SetInteraction(false);
    Transform* t = get_transform();
    homeParent = t->TransformGetParent();
    root = UITools::FindInParents<UIRoot>(homeParent);
    grid = UITools::FindInParents<UIGrid>(homeParent);
    table = UITools::FindInParents<UITable>(homeParent);
    // Without a drag root the item is dragged under its own parent.
    if (Live(UIDragAndDropRoot::root))
        t->TransformSetParent(UIDragAndDropRoot::root);
    ui_drag_and_drop_detail::ZeroLocalZ(t);
    // These could go on changing the position during the drag. The release does not turn them back
    // on.
    ui_drag_and_drop_detail::DisableComponent<TweenPosition>(get_gameObject());
    ui_drag_and_drop_detail::DisableComponent<SpringPosition>(get_gameObject());
    RepositionLayouts();
}

// Works on the table and grid stored at that moment: at drag start those are the layouts the item
// leaves, at release the ones it has joined. The parent change is announced before either layout
// is asked to arrange itself.
void UIDragAndDropItem::RepositionLayouts()
{
    UITools::NotifyParentChanged(get_gameObject());
    if (Live(table))
        table->RequestReposition(true);
    if (Live(grid))
        grid->set_repositionNow(true);
}

void UIDragAndDropItem::ItemOnDragDropMove(Vector2 delta)
{
    Transform* t = get_transform();
    t->TransformSetLocalPosition(t->TransformGetLocalPosition() + Vector3{delta.x, delta.y, 0.0f});
}

// Settles the item under its new parent, or destroys it if it is a drag copy. Copies carry
// cloneOnDrag from their source, so they end here and are not put into a container.
void UIDragAndDropItem::ItemOnDragDropRelease(GameObject* surface)
{
    if (cloneOnDrag)
    {
        UITools::DestroyObject(get_gameObject());
        OnDragDropEnd();
        return;
    }
    SetInteraction(true);
    // The surface may be a child of the container, so its parents are searched too. A null surface
    // simply means no container.
    UIDragAndDropContainer* container =
        Live(surface) ? UITools::FindInParents<UIDragAndDropContainer>(surface) : nullptr;
    Transform* t = get_transform();
    if (Live(container))
    {
        // The fallback covers a container whose Start has not yet filled in its target.
        t->TransformSetParent(Live(container->reparentTarget) ? container->reparentTarget : container->get_transform());
        ui_drag_and_drop_detail::ZeroLocalZ(t);
    }
    else
        t->TransformSetParent(homeParent);
    // Read back from the transform so that both outcomes are covered, and the layouts below are
    // those of the place where the item ended up.
    homeParent = t->TransformGetParent();
    grid = UITools::FindInParents<UIGrid>(homeParent);
    table = UITools::FindInParents<UITable>(homeParent);
    // Delayed so that the scroll component stays off until the current release has been dealt
    // with.
    if (Live(dragScrollView))
        Invoke(System::String::New("EnableDragScrollView"), ui_drag_and_drop_detail::kScrollViewReturnDelay);
    RepositionLayouts();
    // Last, so the item is still in the dragged list while the release step does its work.
    OnDragDropEnd();
}

void UIDragAndDropItem::ItemOnDragDropEnd()
{
    DraggedItems()->Remove(this);
}

// Each Virtual entry ties a script name to a slot and its base body, and a derived class replaces
// the body by overriding the same slot. EnableDragScrollView has to stay registered, because the
// release calls it by name.
void UIDragAndDropItem::DefineClass(ro2ded::ClassBuilder<UIDragAndDropItem>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDragAndDropItem")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("restriction", &UIDragAndDropItem::restriction)
        .Field("cloneOnDrag", &UIDragAndDropItem::cloneOnDrag)
        .Field("pressAndHoldDelay", &UIDragAndDropItem::pressAndHoldDelay)
        .Field("interactable", &UIDragAndDropItem::interactable)
        .Field("callbackSlots", &UIDragAndDropItem::callbackSlots, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &UIDragAndDropItem::cachedTransform, ro2ded::kFieldFamily)
        .Field("homeParent", &UIDragAndDropItem::homeParent, ro2ded::kFieldFamily)
        .Field("collider", &UIDragAndDropItem::collider, ro2ded::kFieldFamily)
        .Field("collider2D", &UIDragAndDropItem::collider2D, ro2ded::kFieldFamily)
        .Field("button", &UIDragAndDropItem::button, ro2ded::kFieldFamily)
        .Field("root", &UIDragAndDropItem::root, ro2ded::kFieldFamily)
        .Field("grid", &UIDragAndDropItem::grid, ro2ded::kFieldFamily)
        .Field("table", &UIDragAndDropItem::table, ro2ded::kFieldFamily)
        .Field("dragStartTime", &UIDragAndDropItem::dragStartTime, ro2ded::kFieldFamily)
        .Field("dragScrollView", &UIDragAndDropItem::dragScrollView, ro2ded::kFieldFamily)
        .Field("pressed", &UIDragAndDropItem::pressed, ro2ded::kFieldFamily)
        .Field("dragging", &UIDragAndDropItem::dragging, ro2ded::kFieldFamily)
        .Field("pressingPointer", &UIDragAndDropItem::pressingPointer, ro2ded::kFieldFamily)
        .StaticField("draggedItems", &UIDragAndDropItem::draggedItems)
        .Virtual("Awake", AwakeSlot, &UIDragAndDropItem::ItemAwake)
        .Virtual("OnEnable", OnEnableSlot, &UIDragAndDropItem::ItemOnEnable)
        .Virtual("OnDisable", OnDisableSlot, &UIDragAndDropItem::ItemOnDisable)
        .Virtual("Start", StartSlot, &UIDragAndDropItem::ItemStart)
        .Virtual("OnPress", OnPressSlot, &UIDragAndDropItem::ItemOnPress)
        .Virtual("Update", UpdateSlot, &UIDragAndDropItem::ItemUpdate)
        .Virtual("OnDragStart", OnDragStartSlot, &UIDragAndDropItem::ItemOnDragStart)
        .Virtual("StartDragging", StartDraggingSlot, &UIDragAndDropItem::ItemStartDragging)
        .Virtual("OnClone", OnCloneSlot, &UIDragAndDropItem::ItemOnClone)
        .Virtual("OnDrag", OnDragSlot, &UIDragAndDropItem::ItemOnDrag)
        .Virtual("OnDragEnd", OnDragEndSlot, &UIDragAndDropItem::ItemOnDragEnd)
        .Virtual("OnDragDropStart", OnDragDropStartSlot, &UIDragAndDropItem::ItemOnDragDropStart)
        .Virtual("OnDragDropMove", OnDragDropMoveSlot, &UIDragAndDropItem::ItemOnDragDropMove)
        .Virtual("OnDragDropRelease", OnDragDropReleaseSlot, &UIDragAndDropItem::ItemOnDragDropRelease)
        .Virtual("OnDragDropEnd", OnDragDropEndSlot, &UIDragAndDropItem::ItemOnDragDropEnd)
        .Method("get_callbackSlots", &UIDragAndDropItem::get_callbackSlots)
        .Method("set_callbackSlots", &UIDragAndDropItem::set_callbackSlots)
        .Method("StopDragging", &UIDragAndDropItem::StopDragging)
        .Method("EnableDragScrollView", &UIDragAndDropItem::EnableDragScrollView);
}

// Slot 0 holds the start callback, 1 the move callback and 2 the release callback; getter and
// setter must agree on the index.
UIDragAndDropCallbackItem::StartCallback* UIDragAndDropCallbackItem::get_onStart()
{
    return ui_drag_and_drop_detail::ReadSlot(callbackSlots, 0, startCallback, startRead);
}

void UIDragAndDropCallbackItem::set_onStart(StartCallback* value)
{
    ui_drag_and_drop_detail::WriteSlot(callbackSlots, 0, value, startCallback, startRead);
}

UIDragAndDropCallbackItem::MoveCallback* UIDragAndDropCallbackItem::get_onMove()
{
    return ui_drag_and_drop_detail::ReadSlot(callbackSlots, 1, moveCallback, moveRead);
}

void UIDragAndDropCallbackItem::set_onMove(MoveCallback* value)
{
    ui_drag_and_drop_detail::WriteSlot(callbackSlots, 1, value, moveCallback, moveRead);
}

UIDragAndDropCallbackItem::ReleaseCallback* UIDragAndDropCallbackItem::get_onRelease()
{
    return ui_drag_and_drop_detail::ReadSlot(callbackSlots, 2, releaseCallback, releaseRead);
}

void UIDragAndDropCallbackItem::set_onRelease(ReleaseCallback* value)
{
    ui_drag_and_drop_detail::WriteSlot(callbackSlots, 2, value, releaseCallback, releaseRead);
}

// ItemAwake creates the list, so it must run first. The three empty entries must exist before any
// getter or setter is used, since slots are read and written by index and not added on demand.
void UIDragAndDropCallbackItem::CallbackAwake()
{
    ItemAwake();
    for (int i = 0; i < 3; ++i)
        callbackSlots->Add(nullptr);
}

void UIDragAndDropCallbackItem::CallbackOnDragDropStart()
{
    // The world position is saved before the base step, which may change the parent and sets local
    // z to zero.
    dragStartPosition = get_transform()->TransformGetPosition();
    ItemOnDragDropStart();
    if (StartCallback* cb = get_onStart())
        cb->Invoke(this);
}

void UIDragAndDropCallbackItem::CallbackOnDragDropMove(Vector2 delta)
{
    // The base moves the item first, so the callback sees its new position.
    ItemOnDragDropMove(delta);
    if (MoveCallback* cb = get_onMove())
        cb->Invoke(this, delta);
}

void UIDragAndDropCallbackItem::CallbackOnDragDropRelease(GameObject* surface)
{
    // By the time the callback runs, the item has its new parent and has left the dragged list,
    // or, for a drag copy, has been handed to DestroyObject. The callback gets the drop surface,
    // which may be null, and the position saved at drag start, from which a drop can be undone.
    ItemOnDragDropRelease(surface);
    if (ReleaseCallback* cb = get_onRelease())
        cb->Invoke(surface, dragStartPosition);
}

// This and the two callback types below are registered alike, as sealed delegate classes nested in
// the callback item, with Invoke as their method.
void UIDragAndDropCallbackItem::StartCallback::DefineClass(ro2ded::ClassBuilder<StartCallback>& c)
{
    c.NestedIn<UIDragAndDropCallbackItem>("StartCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &StartCallback::Invoke);
}

void UIDragAndDropCallbackItem::MoveCallback::DefineClass(ro2ded::ClassBuilder<MoveCallback>& c)
{
    c.NestedIn<UIDragAndDropCallbackItem>("MoveCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &MoveCallback::Invoke);
}

void UIDragAndDropCallbackItem::ReleaseCallback::DefineClass(ro2ded::ClassBuilder<ReleaseCallback>& c)
{
    c.NestedIn<UIDragAndDropCallbackItem>("ReleaseCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &ReleaseCallback::Invoke);
}

// Four slots are overridden; the others, such as OnDragDropEnd and StartDragging, keep the base
// bodies.
void UIDragAndDropCallbackItem::DefineClass(ro2ded::ClassBuilder<UIDragAndDropCallbackItem>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDragAndDropCallbackItem")
        .Parent<UIDragAndDropItem>()
        .Field("dragStartPosition", &UIDragAndDropCallbackItem::dragStartPosition, ro2ded::kFieldPrivate)
        .Field("startCallback", &UIDragAndDropCallbackItem::startCallback, ro2ded::kFieldPrivate)
        .Field("moveCallback", &UIDragAndDropCallbackItem::moveCallback, ro2ded::kFieldPrivate)
        .Field("releaseCallback", &UIDragAndDropCallbackItem::releaseCallback, ro2ded::kFieldPrivate)
        .Field("userFlag", &UIDragAndDropCallbackItem::userFlag, ro2ded::kFieldPrivate)
        .Override(AwakeSlot, &UIDragAndDropCallbackItem::CallbackAwake)
        .Override(OnDragDropStartSlot, &UIDragAndDropCallbackItem::CallbackOnDragDropStart)
        .Override(OnDragDropMoveSlot, &UIDragAndDropCallbackItem::CallbackOnDragDropMove)
        .Override(OnDragDropReleaseSlot, &UIDragAndDropCallbackItem::CallbackOnDragDropRelease)
        .Method("get_onStart", &UIDragAndDropCallbackItem::get_onStart)
        .Method("set_onStart", &UIDragAndDropCallbackItem::set_onStart)
        .Method("get_onMove", &UIDragAndDropCallbackItem::get_onMove)
        .Method("set_onMove", &UIDragAndDropCallbackItem::set_onMove)
        .Method("get_onRelease", &UIDragAndDropCallbackItem::get_onRelease)
        .Method("set_onRelease", &UIDragAndDropCallbackItem::set_onRelease)
        .Method("get_userFlag", &UIDragAndDropCallbackItem::get_userFlag)
        .Method("set_userFlag", &UIDragAndDropCallbackItem::set_userFlag);
}
