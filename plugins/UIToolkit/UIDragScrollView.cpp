/*
 * Hands pointer events on a child over to a scroll view. The target is either assigned or searched
 * for among the parents, and autoFind records which of the two holds, since a view found by search
 * may be replaced by a later search. pressedScrollView remembers the view last settled on, which
 * shows when scrollView was changed from outside and tells OnDisable which view to release.
 */
#include "plugins/UIToolkit/UIDragScrollView.h"

#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIRecycleGrid.h"
#include "plugins/UIToolkit/UIRecyclingWrapContent.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Vector2;
using uitoolkit_live::Live;

namespace ui_drag_scroll_view_detail
{
// Seconds between enabling the object again and the new search.
constexpr float kFindDelay = 0.1f;
} // namespace ui_drag_scroll_view_detail

void UIDragScrollView::OnEnable()
{
    cachedTransform = get_transform();
    if (!Live(scrollView) && Live(legacyScrollView))
    {
        // Clearing the old field makes the move happen once, so it cannot bring the old view back
        // after scrollView is emptied.
        scrollView = legacyScrollView;
        legacyScrollView = nullptr;
    }
    // A re-enabled item may have moved under another view meanwhile.
    if (started && (autoFind || !Live(pressedScrollView)))
        Invoke(System::String::New("FindScrollView"), ui_drag_scroll_view_detail::kFindDelay);
}

void UIDragScrollView::Start()
{
    // OnEnable runs before Start the first time, finds this still false and leaves the first
    // search to Start.
    started = true;
    FindScrollView();
}

// An assigned view other than the one above is kept. If the assigned view is also the one above,
// autoFind is turned on, and the item follows when it is later moved under a different view.
void UIDragScrollView::FindScrollView()
{
    UIScrollView* sv = UITools::FindInParents<UIScrollView>(get_transform());
    if (!Live(scrollView))
    {
        scrollView = sv;
        autoFind = true;
    }
    else if (autoFind && sv != scrollView)
        scrollView = sv;
    if (scrollView == sv)
        autoFind = true;
    pressedScrollView = scrollView;
}

void UIDragScrollView::OnDisable()
{
    // A press that the disabled object started would otherwise never end;
    // but recycling lists deactivate items under a drag in progress, and
    // that drag goes on.
    if (pressed && Live(pressedScrollView) && !Live(pressedScrollView->GetComponentInChildren<UIRecycleGrid>(true)) &&
        !Live(pressedScrollView->GetComponentInChildren<UIRecyclingWrapContent>(true)))
    {
        pressedScrollView->Press(false);
        pressedScrollView = nullptr;
    }
}

void UIDragScrollView::OnPress(bool isPressed)
{
    // Recorded before the checks below, so the state is right even when nothing is passed on.
    pressed = isPressed;
    // A difference here means scrollView was set since the last search. It then counts as a
    // deliberate choice, and searching stops.
    if (autoFind && pressedScrollView != scrollView)
    {
        pressedScrollView = scrollView;
        autoFind = false;
    }
    if (!Live(scrollView) || !UITools::GetActiveBehaviour(this))
        return;
    scrollView->Press(isPressed);
    // The item may have been moved to another parent during the drag, so the view is looked up
    // again, but only after the old one has had its release.
    if (!isPressed && autoFind)
    {
        scrollView = UITools::FindInParents<UIScrollView>(get_transform());
        pressedScrollView = scrollView;
    }
}

void UIDragScrollView::OnDrag(Vector2)
{
    if (Live(scrollView) && UITools::GetActiveBehaviour(this))
        scrollView->Drag();
}

void UIDragScrollView::OnScroll(float delta)
{
    if (Live(scrollView) && UITools::GetActiveBehaviour(this))
        scrollView->Scroll(delta);
}

void UIDragScrollView::OnPan(Vector2 delta)
{
    if (Live(scrollView) && UITools::GetActiveBehaviour(this))
        scrollView->OnPanEvent(delta);
}

void UIDragScrollView::DefineClass(ro2ded::ClassBuilder<UIDragScrollView>& c)
{
    c.Name(uitoolkit::kAssembly, "", "UIDragScrollView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("scrollView", &UIDragScrollView::scrollView)
        .Field("legacyScrollView", &UIDragScrollView::legacyScrollView, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &UIDragScrollView::cachedTransform, ro2ded::kFieldPrivate)
        .Field("pressedScrollView", &UIDragScrollView::pressedScrollView, ro2ded::kFieldPrivate)
        .Field("autoFind", &UIDragScrollView::autoFind, ro2ded::kFieldPrivate)
        .Field("started", &UIDragScrollView::started, ro2ded::kFieldPrivate)
        .Field("pressed", &UIDragScrollView::pressed, ro2ded::kFieldPrivate)
        .Method("OnEnable", &UIDragScrollView::OnEnable)
        .Method("Start", &UIDragScrollView::Start)
        .Method("FindScrollView", &UIDragScrollView::FindScrollView)
        .Method("OnDisable", &UIDragScrollView::OnDisable)
        .Method("OnPress", &UIDragScrollView::OnPress)
        .Method("OnDrag", &UIDragScrollView::OnDrag)
        .Method("OnScroll", &UIDragScrollView::OnScroll)
        .Method("OnPan", &UIDragScrollView::OnPan);
}
