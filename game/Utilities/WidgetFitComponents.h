#pragma once

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"

struct UIWidget;
struct UIPanel;

// Components that configure the UI widget (and panel) on their own object
// once, when they start; none follows later screen-size changes. The screen
// fits work in the UI root's virtual pixels plus a 10-pixel margin.

struct WidgetAlphaSetter : DazazEngine::MonoBehaviour
{
    float alpha = 1.0f;
    UIWidget* widget = nullptr;
    UIPanel* panel = nullptr;

    void Start();
    void Apply();

    static void DefineClass(ro2ded::ClassBuilder<WidgetAlphaSetter>& c);
};

struct WidgetColorSetter : DazazEngine::MonoBehaviour
{
    DazazEngine::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    UIWidget* widget = nullptr;

    void Start();
    // A missing widget is a null-reference failure.
    void Apply();

    static void DefineClass(ro2ded::ClassBuilder<WidgetColorSetter>& c);
};

struct WidgetSizeSetter : DazazEngine::MonoBehaviour
{
    float width = 1.0f;
    float height = 1.0f;
    UIWidget* widget = nullptr;

    void Start();
    void Apply();

    static void DefineClass(ro2ded::ClassBuilder<WidgetSizeSetter>& c);
};

struct ScreenFitWidget : DazazEngine::MonoBehaviour
{
    // 0 both sides (rounded up), 1 height only, anything else width only.
    int32_t fitMode = 0;
    bool resetAspect = false;

    void Start() { Apply(); }
    void Apply();

    static void DefineClass(ro2ded::ClassBuilder<ScreenFitWidget>& c);
};

struct ScreenFitHeight : DazazEngine::MonoBehaviour
{
    void Start();

    static void DefineClass(ro2ded::ClassBuilder<ScreenFitHeight>& c);
};

struct ScreenFitWidth : DazazEngine::MonoBehaviour
{
    void Start();

    static void DefineClass(ro2ded::ClassBuilder<ScreenFitWidth>& c);
};

// Moves and grows a widget by how far the screen's virtual height exceeds the
// design height.
struct ScreenFitOffset : DazazEngine::MonoBehaviour
{
    float offsetXFactor = 0.0f;
    float offsetYFactor = 0.0f;
    float heightFactor = 0.0f;
    UIWidget* widget = nullptr;
    DazazEngine::Vector3 initialLocalPosition{};
    int32_t initialHeight = 0;
    static inline float designHeight = 730.0f;

    void Start() { Init(); }
    void Init();
    void Apply();
    void SetFactors(float x, float y, float h);

    static void DefineClass(ro2ded::ClassBuilder<ScreenFitOffset>& c);
};
