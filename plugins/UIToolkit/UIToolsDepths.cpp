/*
 * Finds, shifts and renumbers the depths that order widgets and panels. MoveToFront and MoveToBack
 * shift an object's content by 1000 through ShiftDepth, whose result tells whether panels or
 * widgets moved and so which scene-wide renumbering follows. Renumbering sorts and hands out
 * consecutive numbers from 0, which closes the gap the shift opened and keeps equal depths equal.
 * The searches go through Below, which takes in inactive objects only for shifting.
 */
#include <algorithm>
#include <climits>
#include <vector>

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;

namespace ui_tools_depths
{
// The components of type T on go and below it, as a typed array.
template <typename T> System::ArrayOf<T*>* Below(GameObject* go, bool includeInactive)
{
    System::ArrayOf<DazazEngine::Component*>* found =
        ro2ded::NullCheck(go)->GameObjectGetComponentsInChildren(System::Type::Of<T>(), includeInactive);
    const int32_t count = found != nullptr ? found->get_Length() : 0;
    // A null search result becomes an empty array, so callers can loop over it without a check. It
    // is also a fresh copy, so sorting it disturbs nobody else's array.
    System::ArrayOf<T*>* typed = System::ArrayOf<T*>::New(count);
    for (int32_t i = 0; i < count; ++i)
        typed->Data()[i] = ro2ded::Cast<T>(found->Data()[i]);
    return typed;
}

// Sorts with compare, then numbers from 0, equal neighbours sharing a number.
template <typename T, typename Get, typename Set, typename Compare>
void Renumber(T** items, int32_t count, Get get, Set set, Compare compare)
{
    if (count <= 0)
        return;
    // Sorts in place, so the caller's array is reordered too. Only neighbours are compared
    // afterwards, so compare has to bring equal depths together, or one depth would be split over
    // several numbers.
    std::sort(items, items + count, [&](T* a, T* b) { return compare(a, b) < 0; });
    int32_t next = 0;
    // run holds the old depth of the current group, because the items already passed carry their
    // new number. Depths 3, 3, 7, 1007 become 0, 0, 1, 2.
    int32_t run = get(items[0]);
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t d = get(items[i]);
        if (d != run)
        {
            run = d;
            ++next;
        }
        set(items[i], next);
    }
}

void RenumberWidgets(UIWidget** widgets, int32_t count)
{
    Renumber(
        widgets, count, [](UIWidget* w) { return w->get_depth(); }, [](UIWidget* w, int32_t d) { w->set_depth(d); },
        &UIWidget::CompareFull);
}
} // namespace ui_tools_depths

int32_t UITools::LowestRaycastDepth(GameObject* go)
{
    UIWidget* own = ro2ded::NullCheck(go)->GetComponent<UIWidget>();
    // A widget on the object itself decides alone, even when it is disabled or has widgets below
    // it.
    if (DazazEngine::Object::ObjectToBool(own))
        return own->get_raycastDepth();
    System::ArrayOf<UIWidget*>* widgets = ui_tools_depths::Below<UIWidget>(go, false);
    if (widgets == nullptr || widgets->get_Length() == 0)
        return 0;
    // If widgets exist but all are disabled, this start value is returned; 0 is returned only when
    // there are none.
    int32_t depth = INT_MAX;
    for (UIWidget* w : *widgets)
    {
        if (w->get_enabled())
            depth = std::min(depth, w->get_raycastDepth());
    }
    return depth;
}

int32_t UITools::NextFreeDepthSkipping(GameObject* go, bool skipWidgetsWithColliders)
{
    if (!DazazEngine::Object::ObjectToBool(go) || !skipWidgetsWithColliders)
        return NextFreeDepth(go);
    // Starting at -1 makes the result 0 when no widget counts.
    int32_t depth = -1;
    // The same widgets as the one-argument form, so the two agree without colliders.
    for (UIWidget* w : *ui_tools_depths::Below<UIWidget>(go, false))
    {
        GameObject* owner = w->get_gameObject();
        // The object's own widget counts even with a collider. With own depth 2, a plain child at
        // 4 and a child with a collider at 9, the result is 5.
        if (owner != go && (DazazEngine::Object::ObjectToBool(owner->GetComponent<DazazEngine::Collider>()) ||
                            DazazEngine::Object::ObjectToBool(owner->GetComponent<DazazEngine::Collider2D>())))
            continue;
        depth = std::max(depth, w->get_depth());
    }
    // The managed sum wraps; a depth at the int limit must not overflow here.
    return static_cast<int32_t>(static_cast<uint32_t>(depth) + 1u);
}

DepthShiftResult UITools::ShiftDepth(GameObject* go, int32_t amount)
{
    if (!DazazEngine::Object::ObjectToBool(go))
        return DepthShiftResult::None;
    // A panel on the object means that only panels move, its own and those nested below; the
    // widgets keep their depths.
    if (DazazEngine::Object::ObjectToBool(go->GetComponent<UIPanel>()))
    {
        System::ArrayOf<UIPanel*>* panels = ui_tools_depths::Below<UIPanel>(go, true);
        // The sum is done unsigned so that it wraps at the int limits, where signed overflow would
        // be undefined.
        for (UIPanel* p : *panels)
            p->set_depth(static_cast<int32_t>(static_cast<uint32_t>(p->get_depth()) + static_cast<uint32_t>(amount)));
        return DepthShiftResult::Panels;
    }
    UIPanel* panel = FindInParents<UIPanel>(go);
    if (panel == nullptr)
        return DepthShiftResult::None;
    System::ArrayOf<UIWidget*>* widgets = ui_tools_depths::Below<UIWidget>(go, true);
    for (UIWidget* w : *widgets)
    {
        // Widgets that belong to a panel nested further down are skipped, since only those of the
        // nearest panel are to move.
        if (w->panel == panel)
            w->set_depth(static_cast<int32_t>(static_cast<uint32_t>(w->get_depth()) + static_cast<uint32_t>(amount)));
    }
    return DepthShiftResult::Widgets;
}

void UITools::MoveToFront(GameObject* go)
{
    // Widgets at 0, 1, 2 with the first one moved become 1000, 1, 2 and are renumbered so that it
    // ends at 2. The object reaches the front only if 1000 exceeds its distance to the highest
    // depth.
    const DepthShiftResult result = ShiftDepth(go, 1000);
    if (result == DepthShiftResult::Panels)
        RenumberPanelDepths();
    else if (result == DepthShiftResult::Widgets)
        RenumberSceneWidgetDepths();
}

void UITools::MoveToBack(GameObject* go)
{
    // The shift may leave negative depths; renumbering from 0 removes them again for the active
    // objects it finds.
    const DepthShiftResult result = ShiftDepth(go, -1000);
    if (result == DepthShiftResult::Panels)
        RenumberPanelDepths();
    else if (result == DepthShiftResult::Widgets)
        RenumberSceneWidgetDepths();
}

void UITools::RenumberDepths()
{
    RenumberSceneWidgetDepths();
    RenumberPanelDepths();
}

void UITools::RenumberSceneWidgetDepths()
{
    // The engine's search leaves out inactive objects, so their depths stay as they are.
    System::ArrayOf<UIWidget*>* widgets = FindActive<UIWidget>();
    if (widgets != nullptr)
        RenumberWidgetDepths(widgets);
}

void UITools::RenumberWidgetDepthsBelow(GameObject* go)
{
    // Numbering starts at 0 for this subtree alone, so the results can coincide with depths
    // elsewhere in the scene.
    RenumberWidgetDepths(ui_tools_depths::Below<UIWidget>(ro2ded::NullCheck(go), false));
}

void UITools::RenumberWidgetDepths(System::ArrayOf<UIWidget*>* widgets)
{
    ro2ded::NullCheck(widgets);
    ui_tools_depths::RenumberWidgets(widgets->Data(), widgets->get_Length());
}

void UITools::RenumberPanelDepths()
{
    System::ArrayOf<UIPanel*>* panels = FindActive<UIPanel>();
    if (panels == nullptr || panels->get_Length() == 0)
        return;
    ui_tools_depths::Renumber(
        panels->Data(), panels->get_Length(), [](UIPanel* p) { return p->get_depth(); },
        [](UIPanel* p, int32_t d) { p->set_depth(d); }, &UIPanel::CompareByDepth);
}

void DefineClass(ro2ded::ClassBuilder<DepthShiftResult>& c)
{
    c.Name(uitoolkit::kAssembly, "", "DepthShiftResult");
    c.Value("None", DepthShiftResult::None);
    c.Value("Panels", DepthShiftResult::Panels);
    c.Value("Widgets", DepthShiftResult::Widgets);
}
