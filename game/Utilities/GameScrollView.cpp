/*
 * Turns the toolkit's shared scroll view body into the game's own class. The body is a template
 * that takes GameScrollView, its notification type and the centring list as arguments, and it is
 * compiled here once for the program. Two small static hooks give access to the centring list, and
 * the class records at the end publish the body's members under the game's names.
 * GameDragScrollView calls the C++ members directly and does not go through those names.
 */
#include "game/Utilities/GameScrollView.h"

#include "game/Utilities/CenteringWrapList.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/ClippedScrollViewImpl.h"

// Pairs with the extern template declaration in the header: units that include the header rely on
// the code generated here. This is why the Impl header is included in this file, and without this
// line those units would fail to link.
template struct ClippedScrollView<GameScrollView, GameScrollViewNotification, CenteringWrapList>;

// The header only forward-declares CenteringWrapList, so the hooks that use its members are
// defined here, where the full type is included. The pointer is used without a check and must not
// be null.
void GameScrollView::Recentre(CenteringWrapList* centring)
{
    centring->Recentre();
}

// Reads the list's field at each call, so a changed threshold counts from the next call on. As
// with Recentre, the list must not be null.
float GameScrollView::PageThreshold(CenteringWrapList* centring)
{
    return centring->pageFlipThreshold;
}

// Records the delegate as a type nested in GameScrollView under the short name "Notification",
// although in C++ it is a separate struct that GameScrollView reaches through a typedef. Invoke
// takes no arguments and returns nothing, as the void() signature in the header says.
void GameScrollViewNotification::DefineClass(ro2ded::ClassBuilder<GameScrollViewNotification>& c)
{
    c.NestedIn<GameScrollView>("Notification").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &GameScrollViewNotification::Invoke);
}

// The text in each entry is the name in the class record, and the pointer is the C++ member behind
// it. The two often differ: "keepInsideView" is keepInsidePanel, and "OnWheelInput" is Scroll.
// Renaming a C++ member therefore leaves the record alone, while changing a text changes what a
// lookup by name finds.
void GameScrollView::DefineClass(ro2ded::ClassBuilder<GameScrollView>& c)
{
    // Settings and callbacks come first without a flag, and the working state from transformCache
    // to started is marked private. enabledViews and wheelMultiplier are static, so all views
    // share them. Two names occur twice with different functions behind them: "ConstrainToView"
    // stands for KeepInBounds and KeepInBoundsAxes, and "RefreshBars" for the virtual
    // ScrollViewRefreshBars and the plain RefreshAllBars. For these the name alone does not pick
    // the function.
    c.Name("Assembly-CSharp.dll", "", "GameScrollView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("moveAxes", &GameScrollView::movement)
        .Field("releaseEffect", &GameScrollView::dragInertia)
        .Field("keepInsideView", &GameScrollView::keepInsidePanel)
        .Field("constrainWhileDragging", &GameScrollView::constrainWhileDragging)
        .Field("lockWhenContentFits", &GameScrollView::lockWhenFits)
        .Field("ignoreStartTravel", &GameScrollView::easeDragStart)
        .Field("halveOvershoot", &GameScrollView::rubberBandDrag)
        .Field("wheelSensitivity", &GameScrollView::wheelFactor)
        .Field("momentumScale", &GameScrollView::momentumFactor)
        .Field("momentumDamping", &GameScrollView::dampening)
        .Field("horizontalBar", &GameScrollView::horizontalBar)
        .Field("verticalBar", &GameScrollView::verticalBar)
        .Field("barVisibility", &GameScrollView::barVisibility)
        .Field("customAxisFactors", &GameScrollView::customAxes)
        .Field("resetAnchor", &GameScrollView::resetPivot)
        .Field("onDragBegin", &GameScrollView::onDragStart)
        .Field("onDragEnd", &GameScrollView::onDragStop)
        .Field("onMomentumStep", &GameScrollView::onMomentumStep)
        .Field("onCameToRest", &GameScrollView::onStopped)
        .Field("legacyAxisVector", &GameScrollView::legacyScale)
        .Field("legacyResetPosition", &GameScrollView::legacyResetPosition)
        .Field("centringList", &GameScrollView::centeringComponent)
        .Field("keepSpringOnInput", &GameScrollView::keepSpring)
        .Field("transformCache", &GameScrollView::transformCache, ro2ded::kFieldPrivate)
        .Field("panel", &GameScrollView::panel, ro2ded::kFieldPrivate)
        .Field("dragPlanePoint", &GameScrollView::dragPlanePoint, ro2ded::kFieldPrivate)
        .Field("dragPlaneNormal", &GameScrollView::dragPlaneNormal, ro2ded::kFieldPrivate)
        .Field("lastPointerPos", &GameScrollView::lastPointerPos, ro2ded::kFieldPrivate)
        .Field("isPressed", &GameScrollView::isPressed, ro2ded::kFieldPrivate)
        .Field("momentum", &GameScrollView::momentumValue, ro2ded::kFieldPrivate)
        .Field("wheelSpeed", &GameScrollView::wheelSpeed, ro2ded::kFieldPrivate)
        .Field("boundsCache", &GameScrollView::boundsCache, ro2ded::kFieldPrivate)
        .Field("boundsValid", &GameScrollView::boundsValid, ro2ded::kFieldPrivate)
        .Field("moveExpected", &GameScrollView::moveExpected, ro2ded::kFieldPrivate)
        .Field("ignoreBarChanges", &GameScrollView::ignoreBarChanges, ro2ded::kFieldPrivate)
        .Field("dragTouchId", &GameScrollView::dragTouchId, ro2ded::kFieldPrivate)
        .Field("dragStartOffset", &GameScrollView::dragStartOffset, ro2ded::kFieldPrivate)
        .Field("dragStarted", &GameScrollView::dragStarted, ro2ded::kFieldPrivate)
        .Field("started", &GameScrollView::started, ro2ded::kFieldPrivate)
        .StaticField("enabledViews", &GameScrollView::activeViews)
        .StaticField("wheelMultiplier", &GameScrollView::wheelMultiplier)
        .Virtual("GetContentBounds", getBoundsSlot, &GameScrollView::ScrollViewGetBounds)
        .Virtual("ContentExceedsViewX", getNeedsHorizontalScrollSlot, &GameScrollView::ScrollViewNeedsHorizontalScroll)
        .Virtual("ContentExceedsViewY", getNeedsVerticalScrollSlot, &GameScrollView::ScrollViewNeedsVerticalScroll)
        .Virtual("ContentExceedsView", getNeedsScrollSlot, &GameScrollView::ScrollViewNeedsScroll)
        .Virtual("RefreshBars", RefreshBarsSlot, &GameScrollView::ScrollViewRefreshBars)
        .Virtual("ScrollToFraction", SetScrollFractionSlot, &GameScrollView::ScrollViewSetScrollFraction)
        .Virtual("MoveBy", MoveBySlot, &GameScrollView::ScrollViewMoveBy)
        .Method("GetPanel", &GameScrollView::get_panel)
        .Method("IsDragging", &GameScrollView::get_isDragging)
        .Method("CanMoveAlongX", &GameScrollView::get_canScrollHorizontally)
        .Method("CanMoveAlongY", &GameScrollView::get_canScrollVertically)
        .Method("get_Momentum", &GameScrollView::get_momentum)
        .Method("set_Momentum", &GameScrollView::set_momentum)
        .Method("MarkBoundsDirty", &GameScrollView::InvalidateBounds)
        .Method("StopSpring", &GameScrollView::StopSpring)
        .Method("ClearCallbacks", &GameScrollView::ReleaseNotifications)
        .Method("ConstrainToView", &GameScrollView::KeepInBounds)
        .Method("ConstrainToView", &GameScrollView::KeepInBoundsAxes)
        .Method("RefreshBars", &GameScrollView::RefreshAllBars)
        .Method("ResetToAnchor", &GameScrollView::ResetPosition)
        .Method("ApplyBarValues", &GameScrollView::ApplyBarValues)
        .Method("OnBarChanged", &GameScrollView::OnBarChanged)
        .Method("MoveByWorld", &GameScrollView::MoveByWorld)
        .Method("OnPressInput", &GameScrollView::Press)
        .Method("OnDragInput", &GameScrollView::Drag)
        .Method("OnWheelInput", &GameScrollView::Scroll)
        .Method("OnPanInput", &GameScrollView::OnPanEvent)
        .Method("LateUpdate", &GameScrollView::LateUpdate)
        .Method("Awake", &GameScrollView::Awake)
        .Method("OnEnable", &GameScrollView::OnEnable)
        .Method("Start", &GameScrollView::Start)
        .Method("OnDisable", &GameScrollView::OnDisable);
}
