#pragma once

#include <cstdint>

#include "managed/engine/Camera.h"
#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/System/Delegate.h"

struct UIRoot;
struct UIWidget;
namespace DazazEngine
{
struct Animation;
}

enum class UIAnchorSide : int32_t
{
    BottomLeft = 0,
    Left = 1,
    TopLeft = 2,
    Top = 3,
    TopRight = 4,
    Right = 5,
    BottomRight = 6,
    Bottom = 7,
    Center = 8,
};
void DefineClass(ro2ded::ClassBuilder<UIAnchorSide>& c);

// Places its object at one of nine points of a reference rectangle (a
// widget's bounds, a panel's clip region or the screen, other bounds, or a
// camera's pixel rectangle) plus an offset; by default once after start and
// again whenever the screen size changes.
struct UIAnchor : DazazEngine::MonoBehaviour
{
    typedef UIAnchorSide Side;

    DazazEngine::Camera* referenceCamera = nullptr;
    DazazEngine::GameObject* referenceObject = nullptr;
    Side anchorSide = Side::Center;
    bool placeOnce = true;
    DazazEngine::Vector2 fractionOffset{};
    DazazEngine::Vector2 unitOffset{};
    UIWidget* legacyWidget = nullptr;
    DazazEngine::Transform* cachedTransform = nullptr;
    DazazEngine::Animation* cachedAnimation = nullptr;
    DazazEngine::Rect rectangle{};
    UIRoot* root = nullptr;
    bool started = false;
    System::Delegate* resizeHandler = nullptr;

    void Awake();
    void OnDestroy();
    void OnScreenSizeChanged();
    void Start();
    void Update();

    static void DefineClass(ro2ded::ClassBuilder<UIAnchor>& c);
};
