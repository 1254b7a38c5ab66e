#pragma once

#include <cstdint>

#include "managed/engine/Bounds.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/GrowableList.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/UIToolkit/UIWidget.h"

struct UIPanel;
struct UIProgressBar;
struct CenteringWrapList;

// The game's draggable list window over a clipping panel: the panel's
// transform moves and its clip offset moves back by as much, so the content
// slides under a fixed window. Presses, drags, the wheel and pans become
// motion with momentum, a spring keeps the content inside the panel, the
// optional bars follow, and a centring list (when one is attached) settles
// the view on an item when a drag ends.
struct GameScrollView : DazazEngine::MonoBehaviour
{
    typedef UIScrollViewMovement Movement;
    typedef UIScrollViewDragInertia DragInertia;
    typedef UIScrollViewBarVisibility BarVisibility;
    struct Notification : ro2ded::DelegateType<Notification, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<Notification>& c);
    };

    Movement moveAxes = Movement::Horizontal;
    DragInertia releaseEffect = DragInertia::MomentumWithSpring;
    bool keepInsideView = true;
    bool constrainWhileDragging = false;
    bool lockWhenContentFits = false;
    bool ignoreStartTravel = true;
    bool halveOvershoot = true;
    float wheelSensitivity = 0.25f;
    float momentumScale = 35.0f;
    float momentumDamping = 9.0f;
    UIProgressBar* horizontalBar = nullptr;
    UIProgressBar* verticalBar = nullptr;
    BarVisibility barVisibility = BarVisibility::WhenScrollable;
    DazazEngine::Vector2 customAxisFactors{1.0f, 0.0f};
    UIWidgetPivot resetAnchor = UIWidgetPivot::TopLeft;
    Notification* onDragBegin = nullptr;
    Notification* onDragEnd = nullptr;
    Notification* onMomentumStep = nullptr;
    Notification* onCameToRest = nullptr;
    DazazEngine::Vector3 legacyAxisVector{1.0f, 0.0f, 0.0f};
    DazazEngine::Vector2 legacyResetPosition{0.0f, 0.0f};
    CenteringWrapList* centringList = nullptr;
    bool keepSpringOnInput = false;

    DazazEngine::Transform* transformCache = nullptr;
    UIPanel* panel = nullptr;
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

    static constexpr int32_t kNoTouch = -10;
    static inline GrowableList<GameScrollView*>* enabledViews = nullptr;
    static inline float wheelMultiplier = 10.0f;
    static GrowableList<GameScrollView*>* EnabledViews();

    UIPanel* GetPanel() { return panel; }
    bool IsDragging() { return isPressed && dragStarted; }
    bool CanMoveAlongX();
    bool CanMoveAlongY();
    DazazEngine::Vector3 get_Momentum() { return momentumValue; }
    void set_Momentum(DazazEngine::Vector3 value)
    {
        momentumValue = value;
        moveExpected = true;
    }

    // Slots the class adds, in order.
    static inline ro2ded::VirtualSlot<DazazEngine::Bounds()> GetContentBoundsSlot;
    DazazEngine::Bounds GetContentBounds() { return GetContentBoundsSlot(this); }
    DazazEngine::Bounds ScrollViewContentBounds();
    static inline ro2ded::VirtualSlot<bool()> ContentExceedsViewXSlot;
    bool ContentExceedsViewX() { return ContentExceedsViewXSlot(this); }
    bool ScrollViewExceedsX();
    static inline ro2ded::VirtualSlot<bool()> ContentExceedsViewYSlot;
    bool ContentExceedsViewY() { return ContentExceedsViewYSlot(this); }
    bool ScrollViewExceedsY();
    static inline ro2ded::VirtualSlot<bool()> ContentExceedsViewSlot;
    bool ContentExceedsView() { return ContentExceedsViewSlot(this); }
    bool ScrollViewExceeds();
    static inline ro2ded::VirtualSlot<void(bool)> RefreshBarsSlot;
    void RefreshBars(bool recalculateBounds) { RefreshBarsSlot(this, recalculateBounds); }
    void ScrollViewRefreshBars(bool recalculateBounds);
    static inline ro2ded::VirtualSlot<void(float, float, bool)> ScrollToFractionSlot;
    void ScrollToFraction(float x, float y, bool updateBars) { ScrollToFractionSlot(this, x, y, updateBars); }
    void ScrollViewScrollToFraction(float x, float y, bool updateBars);
    static inline ro2ded::VirtualSlot<void(DazazEngine::Vector3)> MoveBySlot;
    void MoveBy(DazazEngine::Vector3 offset) { MoveBySlot(this, offset); }
    void ScrollViewMoveBy(DazazEngine::Vector3 offset);

    bool ConstrainToViewBoth(bool instant) { return ConstrainToView(instant, true, true); }
    bool ConstrainToView(bool instant, bool horizontal, bool vertical);
    void StopSpring();
    void RefreshAllBars() { RefreshBars(true); }
    void RefreshBar(UIProgressBar* bar, float contentMin, float contentMax, float contentSize, float viewSize,
                    bool inverted);
    void MarkBoundsDirty() { boundsValid = false; }
    void ResetToAnchor();
    void ApplyBarValues();
    void OnBarChanged();
    void MoveByWorld(DazazEngine::Vector3 worldOffset);
    void ClearCallbacks();

    void OnPressInput(bool pressed);
    void OnDragInput();
    void OnWheelInput(float delta);
    void OnPanInput(DazazEngine::Vector2 delta);
    void LateUpdate();

    void Awake();
    void OnEnable();
    void Start();
    void OnDisable();

    static void DefineClass(ro2ded::ClassBuilder<GameScrollView>& c);

private:
    void CheckBars();
    void FadeBars(float dt);
    DazazEngine::Vector3 MovableAxes(DazazEngine::Vector3 v);
    bool CentringActive();
};
