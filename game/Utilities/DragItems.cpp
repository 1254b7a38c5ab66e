/*
 * Two draggable items that extend the toolkit's drag start and release handlers. DefineClass puts
 * their methods into the base class's virtual slots, and each method runs the base handling first,
 * then adds its own. DropTargetItem turns a release into one of two callbacks carrying itemIndex.
 * FadingDragItem changes the alpha of a child found at start and puts the item back at the
 * position saved then.
 */
#include "game/Utilities/DragItems.h"

#include "managed/engine/Transform.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;
using uitoolkit_live::Live;

// Leaves onDragBegan alone, since that one is set through SetOnDragBegan; ClearCallbacks drops all
// three.
void DropTargetItem::Init(System::String* target, int32_t index, DropCallback* onTarget, DropCallback* elsewhere)
{
    targetName = target;
    itemIndex = index;
    onDropOnTarget = onTarget;
    onDropElsewhere = elsewhere;
}

void DropTargetItem::ClearCallbacks()
{
    onDropOnTarget = nullptr;
    onDropElsewhere = nullptr;
    onDragBegan = nullptr;
}

void DropTargetItem::DropTargetOnDragDropStart()
{
    // The override takes over the base slot, so the toolkit's own drag start happens only because
    // it is called here.
    ItemOnDragDropStart();
    if (onDragBegan != nullptr)
        onDragBegan->Invoke();
}

void DropTargetItem::DropTargetOnDragDropRelease(GameObject* surface)
{
    ItemOnDragDropRelease(surface);
    // Matched by name, not by identity, so any object with that name counts as the target. With
    // targetName "Slot", a surface named "Slot" gives onDropOnTarget, while "Panel" or a null
    // surface gives onDropElsewhere. The null test has to come before get_name.
    const bool onTarget = surface != nullptr && System::String::Equals(surface->get_name(), targetName);
    DropCallback* callback = onTarget ? onDropOnTarget : onDropElsewhere;
    // A missing callback makes the drop silent; the other callback is not used in its place.
    if (callback != nullptr)
        callback->Invoke(itemIndex);
}

void FadingDragItem::SetChildAlpha(float alpha)
{
    // Does nothing when the child has no widget or the widget has been destroyed. The whole colour
    // is written, so red, green and blue become 1 whatever tint the widget had.
    if (Live(childWidget))
        childWidget->set_color(DazazEngine::Color{1.0f, 1.0f, 1.0f, alpha});
}

void FadingDragItem::FadingStart()
{
    ItemStart();
    // The "Icon" child is required, and NullCheck raises when it is absent. A child without a
    // UIWidget is tolerated, because SetChildAlpha tests for it.
    childWidget = ro2ded::NullCheck(get_transform()->Find(System::String::New(kFadedChild)))
                      ->get_gameObject()
                      ->GetComponent<UIWidget>();
    // Saved once at start rather than at each drag, so every release returns to this position even
    // if the item was moved in between.
    startLocalPosition = get_transform()->TransformGetLocalPosition();
}

void FadingDragItem::FadingOnDragDropStart()
{
    ItemOnDragDropStart();
    SetChildAlpha(kDraggedAlpha);
}

void FadingDragItem::FadingOnDragDropRelease(GameObject* surface)
{
    ItemOnDragDropRelease(surface);
    SetChildAlpha(1.0f);
    // Comes after the base release so that it overrides any position set there, and it applies
    // whatever the surface was.
    get_transform()->TransformSetLocalPosition(startLocalPosition);
}

void DropTargetItem::DropCallback::DefineClass(ro2ded::ClassBuilder<DropCallback>& c)
{
    c.NestedIn<DropTargetItem>("DropCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &DropCallback::Invoke);
}

void DropTargetItem::DragBeganCallback::DefineClass(ro2ded::ClassBuilder<DragBeganCallback>& c)
{
    c.NestedIn<DropTargetItem>("DragBeganCallback").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &DragBeganCallback::Invoke);
}

void DropTargetItem::DefineClass(ro2ded::ClassBuilder<DropTargetItem>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DropTargetItem")
        .Parent<UIDragAndDropItem>()
        .Field("targetName", &DropTargetItem::targetName)
        .Field("itemIndex", &DropTargetItem::itemIndex)
        .Field("onDropOnTarget", &DropTargetItem::onDropOnTarget)
        .Field("onDropElsewhere", &DropTargetItem::onDropElsewhere)
        .Field("onDragBegan", &DropTargetItem::onDragBegan)
        .Override(OnDragDropStartSlot, &DropTargetItem::DropTargetOnDragDropStart)
        .Override(OnDragDropReleaseSlot, &DropTargetItem::DropTargetOnDragDropRelease)
        .Method("Init", &DropTargetItem::Init)
        .Method("SetOnDragBegan", &DropTargetItem::SetOnDragBegan)
        .Method("ClearCallbacks", &DropTargetItem::ClearCallbacks);
}

void FadingDragItem::DefineClass(ro2ded::ClassBuilder<FadingDragItem>& c)
{
    c.Name("Assembly-CSharp.dll", "", "FadingDragItem")
        .Parent<UIDragAndDropItem>()
        .Field("scriptValueA", &FadingDragItem::scriptValueA)
        .Field("scriptValueB", &FadingDragItem::scriptValueB)
        .Field("childWidget", &FadingDragItem::childWidget, ro2ded::kFieldPrivate)
        .Field("startLocalPosition", &FadingDragItem::startLocalPosition, ro2ded::kFieldPrivate)
        .Override(StartSlot, &FadingDragItem::FadingStart)
        .Override(OnDragDropStartSlot, &FadingDragItem::FadingOnDragDropStart)
        .Override(OnDragDropReleaseSlot, &FadingDragItem::FadingOnDragDropRelease)
        .Method("SetChildAlpha", &FadingDragItem::SetChildAlpha);
}
