/*
 * Holds the state and the replaceable steps of a progress bar whose value drives a foreground
 * widget and a thumb. Callers write the value through set_value or SetValue. Code that changes how
 * the bar starts, draws or reads a point replaces a slot, since the public method of the same name
 * only forwards to that slot and the matching Base method carries this class's own behaviour.
 * Destroying the bar releases its listeners.
 */
#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Delegate.h"
#include "plugins/UIToolkit/EventDelegate.h"

struct UIWidget;
namespace DazazEngine
{
struct Camera;
}

enum class UIProgressBarFillDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};
void DefineClass(ro2ded::ClassBuilder<UIProgressBarFillDirection>& c);

// A fraction between 0 and 1 shown by filling a foreground widget and moving
// an optional thumb. While its change callbacks run the bar is published in
// `current`, so a callback can tell which bar changed.
struct UIProgressBar : DazazEngine::MonoBehaviour
{
    typedef UIProgressBarFillDirection FillDirection;
    struct DragEndCallback : ro2ded::DelegateType<DragEndCallback, void()>
    {
        static void DefineClass(ro2ded::ClassBuilder<DragEndCallback>& c);
    };

    DragEndCallback* onDragEnd = nullptr;
    DazazEngine::Transform* thumbTransform = nullptr;
    UIWidget* background = nullptr;
    UIWidget* foreground = nullptr;
    // Begins at the top of the 0 to 1 range, not at zero.
    float rawValue = 1.0f;
    FillDirection fillDirection = FillDirection::LeftToRight;
    bool isStarted = false;
    DazazEngine::Transform* cachedTransform = nullptr;
    bool isDirty = false;
    DazazEngine::Camera* cachedCamera = nullptr;
    float dragOffset = 0.0f;
    int32_t stepCount = 0;
    // Allocated with each bar, so two bars never start out sharing a list and listeners can be
    // added before Start has run.
    EventDelegate::List* onChange = ro2ded::New<EventDelegate::List>();

    // One pointer for all bars. It is meaningful only while a callback runs, so a handler that
    // needs the bar later must keep its own copy.
    static inline UIProgressBar* current = nullptr;

    DazazEngine::Transform* get_cachedTransform();
    DazazEngine::Camera* get_cachedCamera();
    UIWidget* get_foreground() { return foreground; }
    void set_foreground(UIWidget* value);
    UIWidget* get_background() { return background; }
    void set_background(UIWidget* value);
    FillDirection get_fillDirection() { return fillDirection; }
    void set_fillDirection(FillDirection value);
    float get_value();
    // Asks for notification on each assignment. A caller that must not ask for it uses
    // SetValue(value, false).
    void set_value(float value) { SetValue(value, true); }
    void SetValue(float value, bool notify);
    float get_alpha();
    void set_alpha(float value);
    bool get_isHorizontal();
    bool get_isInverted();
    float ScreenToValue(DazazEngine::Vector2 screenPoint);
    void PlaceThumb(DazazEngine::Vector3 worldPosition);
    // Runs onChange with this bar published in current.
    void NotifyChange();

    void Start();
    void Update();
    void OnValidate();
    void ReleaseListeners();
    void OnDestroy() { ReleaseListeners(); }

    // Slots the bar adds, in order.
    static inline ro2ded::VirtualSlot<void()> MigrateSettingsSlot;
    // Calls through the slot reach an override, while calling the Base method directly skips it.
    // The base body is empty, so an override loses nothing by not chaining to it.
    void MigrateSettings() { MigrateSettingsSlot(this); }
    void BaseMigrateSettings() {}
    static inline ro2ded::VirtualSlot<void()> OnBarStartSlot;
    void OnBarStart() { OnBarStartSlot(this); }
    void BaseOnBarStart() {}
    static inline ro2ded::VirtualSlot<float(DazazEngine::Vector2)> LocalToValueSlot;
    float LocalToValue(DazazEngine::Vector2 localPoint) { return LocalToValueSlot(this, localPoint); }
    float BaseLocalToValue(DazazEngine::Vector2 localPoint);
    static inline ro2ded::VirtualSlot<void()> RefreshVisualsSlot;
    void RefreshVisuals() { RefreshVisualsSlot(this); }
    void BaseRefreshVisuals();
    static inline ro2ded::VirtualSlot<void(DazazEngine::Vector2)> HandlePanSlot;
    void HandlePan(DazazEngine::Vector2 delta) { HandlePanSlot(this, delta); }
    void BaseHandlePan(DazazEngine::Vector2 delta);

    static void DefineClass(ro2ded::ClassBuilder<UIProgressBar>& c);
};
