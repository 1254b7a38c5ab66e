#pragma once

#include <cstdint>

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

struct UIPanel;
struct UIRoot;
struct UISprite;
struct UIWidget;
namespace DazazEngine
{
struct Animation;
}

enum class UIStretchStyle : int32_t
{
    None = 0,
    Horizontal = 1,
    Vertical = 2,
    Both = 3,
    BasedOnHeight = 4,
    FillKeepingRatio = 5,
    FitInternalKeepingRatio = 6,
};
void DefineClass(ro2ded::ClassBuilder<UIStretchStyle>& c);

// Sizes its sprite, widget, panel clip or scale to a reference rectangle
// (a container widget's bounds, a container panel's clip or the screen,
// other bounds, or the camera's pixel rectangle), by one or both axes or
// keeping an image's ratio. By default once after start and again whenever
// the screen size changes.
struct UIStretch : DazazEngine::MonoBehaviour
{
    typedef UIStretchStyle Style;

    DazazEngine::Camera* uiCamera = nullptr;
    DazazEngine::GameObject* container = nullptr;
    Style style = Style::None;
    bool runOnlyOnce = true;
    DazazEngine::Vector2 relativeSize{1.0f, 1.0f};
    DazazEngine::Vector2 initialSize{1.0f, 1.0f};
    DazazEngine::Vector2 borderPadding{0.0f, 0.0f};
    UIWidget* legacyWidgetContainer = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    UIWidget* ownWidget = nullptr;
    UISprite* ownSprite = nullptr;
    UIPanel* ownPanel = nullptr;
    UIRoot* root = nullptr;
    DazazEngine::Animation* ownAnimation = nullptr;
    DazazEngine::Rect referenceRect{};
    bool isStarted = false;
    System::Delegate* resizeHandler = nullptr;

    void Awake();
    void Start();
    void Update();
    void OnDestroy();
    void ScreenSizeChanged();

    static void DefineClass(ro2ded::ClassBuilder<UIStretch>& c);
};
