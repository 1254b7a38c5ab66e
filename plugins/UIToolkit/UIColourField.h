#pragma once

#include <cstdint>

#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Component.h"
#include "managed/engine/Texture.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/EventDelegate.h"

struct UICamera;
struct UITexture;
struct UIWidget;

// Turns the texture widget on its object into a colour field (hue from left
// to right, dark at the bottom, pale at the top) and picks the colour under
// the pointer, or the point nearest to a colour set from code.
struct UIColourField : DazazEngine::MonoBehaviour
{
    static constexpr int32_t kControllerScheme = 2;
    static constexpr int32_t kFormatRGB24 = 3;
    static constexpr int32_t kTrilinear = 2;
    static constexpr int32_t kClamp = 1;

    DazazEngine::Color colour{1.0f, 1.0f, 1.0f, 1.0f};
    UIWidget* selectionMarker = nullptr;
    EventDelegate::List* changeCallbacks = ro2ded::New<EventDelegate::List>();

    DazazEngine::Transform* cachedTransform = nullptr;
    UITexture* textureWidget = nullptr;
    DazazEngine::Texture2D* fieldTexture = nullptr;
    UICamera* eventCamera = nullptr;
    DazazEngine::Vector2 picked{0.0f, 0.0f};
    int32_t fieldWidth = 0;
    int32_t fieldHeight = 0;

    static inline UIColourField* activeNotifier = nullptr;
    static inline DazazEngine::AnimationCurve* curveR = nullptr;
    static inline DazazEngine::AnimationCurve* curveG = nullptr;
    static inline DazazEngine::AnimationCurve* curveB = nullptr;

    static DazazEngine::Color ColourAt(float x, float y);
    void Pick(float x, float y);
    DazazEngine::Vector2 PickColour(DazazEngine::Color c);
    void OnPress(bool pressed);
    void OnDrag(DazazEngine::Vector2 delta);
    void OnPan(DazazEngine::Vector2 delta);
    void Start();
    void OnDestroy();

    static void ForgetStatics();
    static void DefineClass(ro2ded::ClassBuilder<UIColourField>& c);

private:
    static void EnsureCurves();
    void PickAtPointer();
    // Puts the marker over a local point of the field.
    void PlaceMarker(DazazEngine::Vector3 local, bool flatten);
    DazazEngine::Vector3 FieldPoint(float x, float y, float z);
    void RunCallbacks();
};
