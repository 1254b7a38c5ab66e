#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"

enum class UIRootScalingMode : int32_t
{
    Flexible = 0,
    Fixed = 1,
    FixedOnMobile = 2,
};
void DefineClass(ro2ded::ClassBuilder<UIRootScalingMode>& c);

enum class UIRootFitRule : int32_t
{
    FitBoth = 0,
    Fill = 1,
    FitWidth = 2,
    FitHeight = 3,
};
void DefineClass(ro2ded::ClassBuilder<UIRootFitRule>& c);

// The top of a user interface: scales its hierarchy so that one unit is one
// virtual pixel of the active height. Enabled roots are listed so that a
// message can reach every interface at once.
struct UIRoot : DazazEngine::MonoBehaviour
{
    typedef UIRootScalingMode ScalingMode;
    typedef UIRootFitRule FitRule;

    ScalingMode scalingMode = ScalingMode::Flexible;
    int32_t designWidth = 1280;
    int32_t designHeight = 720;
    int32_t minHeight = 320;
    int32_t maxHeight = 1536;
    bool fitWidth = false;
    bool fitHeight = true;
    bool scaleByDensity = false;
    bool shrinkInPortrait = false;
    DazazEngine::Transform* transformCache = nullptr;

    static inline System::Collections::Generic::List<UIRoot*>* allRoots = nullptr;

    static System::Collections::Generic::List<UIRoot*>* Roots();

    FitRule get_fitRule();
    ScalingMode get_activeScalingMode();
    int32_t get_activeHeight();
    float get_pixelSizeAdjustment();
    float GetPixelSizeAdjustment(int32_t height);
    static float GetPixelSizeAdjustmentOf(DazazEngine::GameObject* go);
    void UpdateScale(bool updateAnchors);

    void Awake();
    void OnEnable();
    void OnDisable();
    void Start();
    void Update();

    // Sends the message to every object below each live root; no receiver is
    // required.
    static void Broadcast(System::String* funcName);
    static void BroadcastWith(System::String* funcName, System::Object* param);

    static void DefineClass(ro2ded::ClassBuilder<UIRoot>& c);
};
