/*
 * Passes press, drag, wheel and pan input on to a scroll view, which is either assigned or found
 * among the item's parents. autoFound tells the two cases apart: a found view is looked up again
 * as the item moves through the hierarchy, an assigned one is kept. currentTarget remembers the
 * view of the last search, so that a later change of scrollView can be noticed and a disabled item
 * can still end its press. Start makes the first search at once, and later enables make theirs
 * after a short delay.
 */
#include "game/Utilities/GameDragScrollView.h"

#include "game/Utilities/GameScrollView.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/UILive.h"
#include "plugins/UIToolkit/UIRecyclingWrapContent.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWrapContent.h"

using DazazEngine::Vector2;
using uitoolkit_live::Live;

namespace game_drag_scroll_view_detail
{
constexpr float kFindDelay = 0.1f;
} // namespace game_drag_scroll_view_detail

void GameDragScrollView::OnEnable()
{
    cachedTransform = get_transform();
    // The old reference counts only when scrollView is not live, and clearing it makes the move
    // happen once.
    if (!Live(scrollView) && Live(legacyScrollView))
    {
        scrollView = legacyScrollView;
        legacyScrollView = nullptr;
    }
    // A re-enabled item may have moved under another list meanwhile.
    if (started && (autoFound || !Live(currentTarget)))
        Invoke(System::String::New("FindScrollView"), game_drag_scroll_view_detail::kFindDelay);
}

void GameDragScrollView::Start()
{
    started = true;
    FindScrollView();
}

// A view that is not live is replaced by the parents' one and marked as found. A found view
// follows the item to a new parent list. An assigned view that equals the parents' one becomes a
// found one too, while an assigned view elsewhere in the scene stays as it is.
void GameDragScrollView::FindScrollView()
{
    GameScrollView* sv = UITools::FindInParents<GameScrollView>(get_transform());
    if (!Live(scrollView))
    {
        scrollView = sv;
        autoFound = true;
    }
    else if (autoFound && sv != scrollView)
        scrollView = sv;
    else if (scrollView == sv)
        autoFound = true;
    currentTarget = scrollView;
}

void GameDragScrollView::OnDisable()
{
    // A press that the disabled item started would otherwise never end; but
    // recycling lists deactivate items under a drag in progress, and that
    // drag goes on.
    if (pressed && Live(currentTarget) && !Live(currentTarget->GetComponentInChildren<UIWrapContent>(true)) &&
        !Live(currentTarget->GetComponentInChildren<UIRecyclingWrapContent>(true)))
    {
        currentTarget->Press(false);
        // Without a target, the next OnEnable of a started item schedules a new search.
        currentTarget = nullptr;
    }
}

void GameDragScrollView::OnPress(bool isPressed)
{
    pressed = isPressed;
    // The searches leave both pointers equal, so a difference means that scrollView was assigned
    // elsewhere or OnDisable cleared the target. The present view is then kept as if assigned.
    if (autoFound && currentTarget != scrollView)
    {
        currentTarget = scrollView;
        autoFound = false;
    }
    if (!Live(scrollView) || !UITools::GetActiveBehaviour(this))
        return;
    scrollView->Press(isPressed);
    // The search comes after the release is passed on, so the view that got the press also gets
    // its end even if the item changed parents during the drag.
    if (!isPressed && autoFound)
    {
        scrollView = UITools::FindInParents<GameScrollView>(get_transform());
        currentTarget = scrollView;
    }
}

void GameDragScrollView::OnDrag(Vector2)
{
    if (Live(scrollView) && UITools::GetActiveBehaviour(this))
        scrollView->Drag();
}

void GameDragScrollView::OnScroll(float delta)
{
    if (Live(scrollView) && UITools::GetActiveBehaviour(this))
        scrollView->Scroll(delta);
}

void GameDragScrollView::OnPan(Vector2 delta)
{
    if (Live(scrollView) && UITools::GetActiveBehaviour(this))
        scrollView->OnPanEvent(delta);
}

void GameDragScrollView::DefineClass(ro2ded::ClassBuilder<GameDragScrollView>& c)
{
    // OnEnable gives Invoke the name "FindScrollView" as text, so that entry and the text have to
    // change together.
    c.Name("Assembly-CSharp.dll", "", "GameDragScrollView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("scrollView", &GameDragScrollView::scrollView)
        .Field("legacyScrollView", &GameDragScrollView::legacyScrollView, ro2ded::kFieldPrivate)
        .Field("cachedTransform", &GameDragScrollView::cachedTransform, ro2ded::kFieldPrivate)
        .Field("currentTarget", &GameDragScrollView::currentTarget, ro2ded::kFieldPrivate)
        .Field("autoFound", &GameDragScrollView::autoFound, ro2ded::kFieldPrivate)
        .Field("started", &GameDragScrollView::started, ro2ded::kFieldPrivate)
        .Field("pressed", &GameDragScrollView::pressed, ro2ded::kFieldPrivate)
        .Method("OnEnable", &GameDragScrollView::OnEnable)
        .Method("Start", &GameDragScrollView::Start)
        .Method("FindScrollView", &GameDragScrollView::FindScrollView)
        .Method("OnDisable", &GameDragScrollView::OnDisable)
        .Method("OnPress", &GameDragScrollView::OnPress)
        .Method("OnDrag", &GameDragScrollView::OnDrag)
        .Method("OnScroll", &GameDragScrollView::OnScroll)
        .Method("OnPan", &GameDragScrollView::OnPan);
}
