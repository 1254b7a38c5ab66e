#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/UIToolkit/GrowableList.h"
#include "plugins/UIToolkit/UIWidget.h"

struct UIPanel;
struct UIProgressBar;

enum class UIScrollViewMovement : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Unrestricted = 2,
    Custom = 3,
};
void DefineClass(ro2ded::ClassBuilder<UIScrollViewMovement>& c);

enum class UIScrollViewDragInertia : int32_t
{
    None = 0,
    Momentum = 1,
    MomentumWithSpring = 2,
};
void DefineClass(ro2ded::ClassBuilder<UIScrollViewDragInertia>& c);

enum class UIScrollViewBarVisibility : int32_t
{
    Always = 0,
    WhenScrollable = 1,
    WhileDragging = 2,
};
void DefineClass(ro2ded::ClassBuilder<UIScrollViewBarVisibility>& c);

// The body of a clipping panel's scrolled window, shared by the toolkit's
// UIScrollView and the game's own scroll view: the panel's transform moves and
// its clip offset moves back by as much, so the window stays while the content
// slides under it. Presses and drags move the content under the pointer,
// momentum and the wheel carry it on, a spring keeps it inside the panel and
// the optional bars follow it (and move it when dragged).
//
// Self is the managed class; it names its fields and methods in its own class
// record and supplies what differs between the two: WheelStepped() after each
// wheel step, and Recentre(Centring*) / PageThreshold(Centring*) for the
// component that settles the view on an item. Enabled views of one class are
// listed in activeViews.
template <typename Self, typename Notice, typename Centring> struct ClippedScrollView : DazazEngine::MonoBehaviour
{
    typedef UIScrollViewMovement Movement;
    typedef UIScrollViewDragInertia DragInertia;
    typedef UIScrollViewBarVisibility BarVisibility;

    Movement movement = Movement::Horizontal;
    DragInertia dragInertia = DragInertia::MomentumWithSpring;
    bool keepInsidePanel = true;
    bool constrainWhileDragging = false;
    bool lockWhenFits = false;
    bool easeDragStart = true;
    bool rubberBandDrag = true;
    float wheelFactor = 0.25f;
    float momentumFactor = 35.0f;
    float dampening = 9.0f;
    UIProgressBar* horizontalBar = nullptr;
    UIProgressBar* verticalBar = nullptr;
    BarVisibility barVisibility = BarVisibility::WhenScrollable;
    DazazEngine::Vector2 customAxes{1.0f, 0.0f};
    UIWidgetPivot resetPivot = UIWidgetPivot::TopLeft;
    Notice* onDragStart = nullptr;
    Notice* onDragStop = nullptr;
    Notice* onMomentumStep = nullptr;
    Notice* onStopped = nullptr;
    DazazEngine::Vector3 legacyScale{1.0f, 0.0f, 0.0f};
    DazazEngine::Vector2 legacyResetPosition{0.0f, 0.0f};
    DazazEngine::Transform* transformCache = nullptr;
    UIPanel* panel = nullptr;
    // The drag plane, as a point and its normal.
    DazazEngine::Vector3 dragPlanePoint{};
    DazazEngine::Vector3 dragPlaneNormal{};
    DazazEngine::Vector3 lastPointerPos{};
    bool isPressed = false;
    DazazEngine::Vector3 momentumValue{};
    float wheelSpeed = 0.0f;
    DazazEngine::Bounds boundsCache{};
    bool boundsValid = false;
    bool moveExpected = false;
    bool ignoreBarChanges = false;
    int32_t dragTouchId = kNoTouch;
    DazazEngine::Vector2 dragStartOffset{0.0f, 0.0f};
    bool dragStarted = false;
    bool started = false;
    Centring* centeringComponent = nullptr;
    bool keepSpring = false;

    static constexpr int32_t kNoTouch = -10;
    static inline GrowableList<Self*>* activeViews = nullptr;
    static inline float wheelMultiplier = 10.0f;
    static GrowableList<Self*>* ActiveViews();

    UIPanel* get_panel() { return panel; }
    bool get_isDragging() { return isPressed && dragStarted; }
    bool get_canScrollHorizontally();
    bool get_canScrollVertically();
    DazazEngine::Vector3 get_momentum() { return momentumValue; }
    void set_momentum(DazazEngine::Vector3 value)
    {
        momentumValue = value;
        moveExpected = true;
    }

    // The managed virtual methods, in slot order: the call and the body.
    static inline ro2ded::VirtualSlot<DazazEngine::Bounds()> getBoundsSlot;
    DazazEngine::Bounds get_bounds() { return getBoundsSlot(this); }
    DazazEngine::Bounds ScrollViewGetBounds();
    static inline ro2ded::VirtualSlot<bool()> getNeedsHorizontalScrollSlot;
    bool get_needsHorizontalScroll() { return getNeedsHorizontalScrollSlot(this); }
    bool ScrollViewNeedsHorizontalScroll();
    static inline ro2ded::VirtualSlot<bool()> getNeedsVerticalScrollSlot;
    bool get_needsVerticalScroll() { return getNeedsVerticalScrollSlot(this); }
    bool ScrollViewNeedsVerticalScroll();
    static inline ro2ded::VirtualSlot<bool()> getNeedsScrollSlot;
    bool get_needsScroll() { return getNeedsScrollSlot(this); }
    bool ScrollViewNeedsScroll();
    static inline ro2ded::VirtualSlot<void(bool)> RefreshBarsSlot;
    void RefreshBars(bool recalculateBounds) { RefreshBarsSlot(this, recalculateBounds); }
    void ScrollViewRefreshBars(bool recalculateBounds);
    static inline ro2ded::VirtualSlot<void(float, float, bool)> SetScrollFractionSlot;
    void SetScrollFraction(float x, float y, bool updateBars) { SetScrollFractionSlot(this, x, y, updateBars); }
    void ScrollViewSetScrollFraction(float x, float y, bool updateBars);
    static inline ro2ded::VirtualSlot<void(DazazEngine::Vector3)> MoveBySlot;
    void MoveBy(DazazEngine::Vector3 offset) { MoveBySlot(this, offset); }
    void ScrollViewMoveBy(DazazEngine::Vector3 offset);

    // Geometry, bars and positioning.
    bool KeepInBounds(bool instant) { return KeepInBoundsAxes(instant, true, true); }
    bool KeepInBoundsAxes(bool instant, bool horizontal, bool vertical);
    void StopSpring();
    void RefreshAllBars() { RefreshBars(true); }
    void RefreshBar(UIProgressBar* bar, float contentMin, float contentMax, float contentSize, float viewSize,
                    bool inverted);
    void InvalidateBounds() { boundsValid = false; }
    void ResetPosition();
    void ApplyBarValues();
    void OnBarChanged();
    void MoveByWorld(DazazEngine::Vector3 worldOffset);
    void ReleaseNotifications();

    // Pointer, wheel and pan input, and the frame's momentum.
    void Press(bool pressed);
    void Drag();
    void Scroll(float delta);
    void OnPanEvent(DazazEngine::Vector2 delta);
    void LateUpdate();

    void Awake();
    void OnEnable();
    void Start();
    void OnDisable();

private:
    void CheckBars();
    void FadeBars(float dt);
    DazazEngine::Vector3 MovableAxes(DazazEngine::Vector3 v);
    bool CentringActive();
};
