/*
 * Supplies the parts of the scroll view that are specific to this toolkit and describes its types
 * to the runtime class system. The scrolling itself lives in the ClippedScrollView template, which
 * is instantiated here with this view, its notification type and its centring component. Three
 * small hooks connect that shared code to the wheel notification and to the centring component's
 * own members. The rest registers the nested enums, the delegate type and the view under the names
 * the runtime sees.
 */
#include "plugins/UIToolkit/UIScrollView.h"

#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/ClippedScrollViewImpl.h"
#include "plugins/UIToolkit/UICenterScrollViewOnChild.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"

// The header declares this same instantiation extern, so units that include it rely on the
// template code emitted here. Removing this line would leave them with unresolved symbols at link
// time. The three arguments must stay the same as in the header's extern declaration, and
// ClippedScrollViewImpl.h has to be included before this point.
template struct ClippedScrollView<UIScrollView, UIScrollViewNotification, UICenterScrollViewOnChild>;

// Raises onWheel through the notification helper of the shared scroll view code. The field starts
// null and holds something only once a listener has been assigned.
void UIScrollView::WheelStepped()
{
    clipped_scroll_view_detail::Notify(onWheel);
}

// The template knows the centring component just as a type parameter, so the call to its Recenter
// is made here, where the full type is included. The pointer is used without a check and must not
// be null.
void UIScrollView::Recentre(UICenterScrollViewOnChild* centring)
{
    centring->Recenter();
}

// Hands over the centring component's page turn distance unchanged, so a new setting there applies
// from the next call. As with Recentre, the caller must pass a component that exists.
float UIScrollView::PageThreshold(UICenterScrollViewOnChild* centring)
{
    return centring->pageTurnDistance;
}

// An enum cannot carry a static member function, so its description is a free overload selected by
// the ClassBuilder's type argument. The runtime name is the nested Movement, not the C++ name
// UIScrollViewMovement.
void DefineClass(ro2ded::ClassBuilder<UIScrollViewMovement>& c)
{
    c.NestedIn<UIScrollView>("Movement");
    c.Value("Horizontal", UIScrollViewMovement::Horizontal);
    c.Value("Vertical", UIScrollViewMovement::Vertical);
    c.Value("Unrestricted", UIScrollViewMovement::Unrestricted);
    c.Value("Custom", UIScrollViewMovement::Custom);
}

// The numbers come from the C++ constants, so reordering the enum also changes what runtime data
// holding the old numbers means. The strings are separate and have to be kept in step by hand when
// a constant is renamed.
void DefineClass(ro2ded::ClassBuilder<UIScrollViewDragInertia>& c)
{
    c.NestedIn<UIScrollView>("DragInertia");
    c.Value("None", UIScrollViewDragInertia::None);
    c.Value("Momentum", UIScrollViewDragInertia::Momentum);
    c.Value("MomentumWithSpring", UIScrollViewDragInertia::MomentumWithSpring);
}

// A constant added to this enum needs its own line here, or the runtime has no name for it.
void DefineClass(ro2ded::ClassBuilder<UIScrollViewBarVisibility>& c)
{
    c.NestedIn<UIScrollView>("BarVisibility");
    c.Value("Always", UIScrollViewBarVisibility::Always);
    c.Value("WhenScrollable", UIScrollViewBarVisibility::WhenScrollable);
    c.Value("WhileDragging", UIScrollViewBarVisibility::WhileDragging);
}

void UIScrollViewNotification::DefineClass(ro2ded::ClassBuilder<UIScrollViewNotification>& c)
{
    // Managed delegate types are sealed classes derived from MulticastDelegate, and this
    // description follows that form. Invoke takes no arguments and returns nothing, as the void()
    // signature in the header says.
    c.NestedIn<UIScrollView>("Notification").Parent<System::MulticastDelegate>().Sealed();
    c.AddFlags(ro2ded::kClassDelegate);
    c.Method("Invoke", &UIScrollViewNotification::Invoke);
}

// Runtime names and C++ names differ in places: the field momentum is backed by momentumValue,
// while get_momentum and set_momentum are registered as separate methods. KeepInBounds appears
// twice, the second time bound to KeepInBoundsAxes, and RefreshBars is both a virtual and the name
// for RefreshAllBars. Such pairs are overloads to the runtime, so a lookup by name alone is
// ambiguous.
void UIScrollView::DefineClass(ro2ded::ClassBuilder<UIScrollView>& c)
{
    // The Virtual entries bind a slot as well as a name, so a derived class can replace the
    // behaviour by overriding that slot. Drag and momentum state is marked as family and the two
    // legacy fields as private, while settings and notifications carry no flag. activeViews and
    // wheelMultiplier are static and so shared by all scroll views.
    c.Name(uitoolkit::kAssembly, "", "UIScrollView")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("movement", &UIScrollView::movement)
        .Field("dragInertia", &UIScrollView::dragInertia)
        .Field("keepInsidePanel", &UIScrollView::keepInsidePanel)
        .Field("constrainWhileDragging", &UIScrollView::constrainWhileDragging)
        .Field("lockWhenFits", &UIScrollView::lockWhenFits)
        .Field("easeDragStart", &UIScrollView::easeDragStart)
        .Field("rubberBandDrag", &UIScrollView::rubberBandDrag)
        .Field("wheelFactor", &UIScrollView::wheelFactor)
        .Field("momentumFactor", &UIScrollView::momentumFactor)
        .Field("dampening", &UIScrollView::dampening)
        .Field("horizontalBar", &UIScrollView::horizontalBar)
        .Field("verticalBar", &UIScrollView::verticalBar)
        .Field("barVisibility", &UIScrollView::barVisibility)
        .Field("customAxes", &UIScrollView::customAxes)
        .Field("resetPivot", &UIScrollView::resetPivot)
        .Field("onDragStart", &UIScrollView::onDragStart)
        .Field("onDragStop", &UIScrollView::onDragStop)
        .Field("onMomentumStep", &UIScrollView::onMomentumStep)
        .Field("onStopped", &UIScrollView::onStopped)
        .Field("onWheel", &UIScrollView::onWheel)
        .Field("legacyScale", &UIScrollView::legacyScale, ro2ded::kFieldPrivate)
        .Field("legacyResetPosition", &UIScrollView::legacyResetPosition, ro2ded::kFieldPrivate)
        .Field("transformCache", &UIScrollView::transformCache, ro2ded::kFieldFamily)
        .Field("panel", &UIScrollView::panel, ro2ded::kFieldFamily)
        .Field("dragPlanePoint", &UIScrollView::dragPlanePoint, ro2ded::kFieldFamily)
        .Field("dragPlaneNormal", &UIScrollView::dragPlaneNormal, ro2ded::kFieldFamily)
        .Field("lastPointerPos", &UIScrollView::lastPointerPos, ro2ded::kFieldFamily)
        .Field("isPressed", &UIScrollView::isPressed, ro2ded::kFieldFamily)
        .Field("momentum", &UIScrollView::momentumValue, ro2ded::kFieldFamily)
        .Field("wheelSpeed", &UIScrollView::wheelSpeed, ro2ded::kFieldFamily)
        .Field("boundsCache", &UIScrollView::boundsCache, ro2ded::kFieldFamily)
        .Field("boundsValid", &UIScrollView::boundsValid, ro2ded::kFieldFamily)
        .Field("moveExpected", &UIScrollView::moveExpected, ro2ded::kFieldFamily)
        .Field("ignoreBarChanges", &UIScrollView::ignoreBarChanges, ro2ded::kFieldFamily)
        .Field("dragTouchId", &UIScrollView::dragTouchId, ro2ded::kFieldFamily)
        .Field("dragStartOffset", &UIScrollView::dragStartOffset, ro2ded::kFieldFamily)
        .Field("dragStarted", &UIScrollView::dragStarted, ro2ded::kFieldFamily)
        .Field("started", &UIScrollView::started, ro2ded::kFieldFamily)
        .Field("centeringComponent", &UIScrollView::centeringComponent)
        .Field("keepSpring", &UIScrollView::keepSpring)
        .StaticField("activeViews", &UIScrollView::activeViews)
        .StaticField("wheelMultiplier", &UIScrollView::wheelMultiplier)
        .Virtual("get_bounds", getBoundsSlot, &UIScrollView::ScrollViewGetBounds)
        .Virtual("get_needsHorizontalScroll", getNeedsHorizontalScrollSlot,
                 &UIScrollView::ScrollViewNeedsHorizontalScroll)
        .Virtual("get_needsVerticalScroll", getNeedsVerticalScrollSlot, &UIScrollView::ScrollViewNeedsVerticalScroll)
        .Virtual("get_needsScroll", getNeedsScrollSlot, &UIScrollView::ScrollViewNeedsScroll)
        .Virtual("RefreshBars", RefreshBarsSlot, &UIScrollView::ScrollViewRefreshBars)
        .Virtual("SetScrollFraction", SetScrollFractionSlot, &UIScrollView::ScrollViewSetScrollFraction)
        .Virtual("MoveBy", MoveBySlot, &UIScrollView::ScrollViewMoveBy)
        .Method("get_panel", &UIScrollView::get_panel)
        .Method("get_isDragging", &UIScrollView::get_isDragging)
        .Method("get_canScrollHorizontally", &UIScrollView::get_canScrollHorizontally)
        .Method("get_canScrollVertically", &UIScrollView::get_canScrollVertically)
        .Method("get_momentum", &UIScrollView::get_momentum)
        .Method("set_momentum", &UIScrollView::set_momentum)
        .Method("KeepInBounds", &UIScrollView::KeepInBounds)
        .Method("KeepInBounds", &UIScrollView::KeepInBoundsAxes)
        .Method("StopSpring", &UIScrollView::StopSpring)
        .Method("RefreshBars", &UIScrollView::RefreshAllBars)
        .Method("RefreshBar", &UIScrollView::RefreshBar)
        .Method("InvalidateBounds", &UIScrollView::InvalidateBounds)
        .Method("ResetPosition", &UIScrollView::ResetPosition)
        .Method("ApplyBarValues", &UIScrollView::ApplyBarValues)
        .Method("OnBarChanged", &UIScrollView::OnBarChanged)
        .Method("MoveByWorld", &UIScrollView::MoveByWorld)
        .Method("ReleaseNotifications", &UIScrollView::ReleaseNotifications)
        .Method("Press", &UIScrollView::Press)
        .Method("Drag", &UIScrollView::Drag)
        .Method("Scroll", &UIScrollView::Scroll)
        .Method("OnPanEvent", &UIScrollView::OnPanEvent)
        .Method("LateUpdate", &UIScrollView::LateUpdate)
        .Method("Awake", &UIScrollView::Awake)
        .Method("OnEnable", &UIScrollView::OnEnable)
        .Method("Start", &UIScrollView::Start)
        .Method("OnDisable", &UIScrollView::OnDisable);
}
