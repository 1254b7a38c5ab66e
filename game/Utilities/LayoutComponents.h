#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Delegate.h"

struct UIWidget;
struct UISlider;
struct UIPanel;

// Stacks the widgets under its object top to bottom (a column) or left to
// right (a row), each centred on its place.
struct ChildLayout : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kRow = 0;
    static constexpr int32_t kColumn = 1;

    // Column: x is the column's x and y the gap; row: x the gap, y the row's y.
    DazazEngine::Vector2 spacing{};
    bool skipInactive = true;
    int32_t direction = kColumn;

    void Start() { Reposition(); }
    void Update() {}
    void OnEnable() {}
    void Reposition();

    static void DefineClass(ro2ded::ClassBuilder<ChildLayout>& c);
};

// A two-state switch: the button on its object flips it, a slider child
// holds the state (1 on, 0 off) and the knob child's panel is raised above
// the track while on.
struct ToggleSwitch : DazazEngine::MonoBehaviour
{
    struct ChangedCallback : ro2ded::DelegateType<ChangedCallback, void(bool)>
    {
        static void DefineClass(ro2ded::ClassBuilder<ChangedCallback>& c);
    };

    static constexpr const char* kSliderChild = "Slider";
    static constexpr const char* kKnobChild = "Knob";
    static constexpr int32_t kKnobDepthOn = 5;
    static constexpr int32_t kKnobDepthOff = 1;

    ChangedCallback* onChanged = nullptr;
    UIWidget* ownWidget = nullptr;
    UISlider* slider = nullptr;
    UIWidget* knob = nullptr;
    UIPanel* knobPanel = nullptr;

    void Awake();
    void SetState(bool on);
    bool IsOn();
    void OnClick();
    UIWidget* get_widget() { return ownWidget; }
    void ClearChangedCallback() { onChanged = nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<ToggleSwitch>& c);
};

// Spins its object about its own axes, degrees per second.
struct Rotator : DazazEngine::MonoBehaviour
{
    DazazEngine::Vector3 angularVelocity{};
    DazazEngine::Transform* cachedTransform = nullptr;

    void Awake();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<Rotator>& c);
};
