/*
 * Scales a UI hierarchy so that a computed virtual height spans two world units, whatever the
 * screen size. Awake caches the transform, and Update then calls UpdateScale, which asks
 * get_activeHeight for the height and writes the scale only when it differs. The pixel size
 * methods turn the same settings into a ratio of UI units to screen pixels. Enabled roots also sit
 * in a static list, through which Broadcast and BroadcastWith send a message to their hierarchies.
 */
#include "plugins/UIToolkit/UIRoot.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Mathf.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "plugins/UIToolkit/UIMath.h"
#include "plugins/UIToolkit/UIOrthoCamera.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"

using DazazEngine::Mathf;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Creates the list on first use, so enabling, disabling and broadcasting can rely on a non-null
// result.
System::Collections::Generic::List<UIRoot*>* UIRoot::Roots()
{
    if (allRoots == nullptr)
        allRoots = ro2ded::New<System::Collections::Generic::List<UIRoot*>>();
    return allRoots;
}

// Maps the two flags to one rule: both set gives FitBoth, neither gives Fill, and a single flag
// gives the rule for that axis.
UIRoot::FitRule UIRoot::get_fitRule()
{
    if (fitWidth)
        return fitHeight ? FitRule::FitBoth : FitRule::FitWidth;
    return fitHeight ? FitRule::FitHeight : FitRule::Fill;
}

// FixedOnMobile is reported as Fixed, so callers see just Flexible or Fixed.
UIRoot::ScalingMode UIRoot::get_activeScalingMode()
{
    return scalingMode == ScalingMode::FixedOnMobile ? ScalingMode::Fixed : scalingMode;
}

int32_t UIRoot::get_activeHeight()
{
    const Vector2 screen = UITools::GetScreenSize();
    const float aspect = screen.x / screen.y;
    if (scalingMode != ScalingMode::Flexible)
    {
        const FitRule rule = get_fitRule();
        if (rule == FitRule::FitHeight)
            return designHeight;
        // The casts matter: integer division would turn 1280 / 720 into 1.
        const float design = static_cast<float>(designWidth) / static_cast<float>(designHeight);
        // The height at which the design width exactly fills the screen. A 1280x720 design on a
        // 1024x768 screen gives 1280 / 1.333 = 960.
        const int32_t widthFit = Mathf::MathfRoundToInt(static_cast<float>(designWidth) / aspect);
        // Takes the larger of the two heights so that the whole design area stays visible. In the
        // 1024x768 example that is 960; on a screen with an aspect of 2, widthFit is 640 and the
        // result is 720.
        if (rule == FitRule::FitBoth)
            return design <= aspect ? designHeight : widthFit;
        // Takes the smaller height instead, so the design covers the screen and may overhang on
        // one axis. The same two screens give 720 and 640.
        if (rule == FitRule::Fill)
            return design < aspect ? widthFit : designHeight;
        return widthFit;
    }
    // Flexible mode follows the real screen height, held between minHeight and maxHeight. The
    // width is recomputed from the aspect so the portrait test below compares matching values:
    // with a minimum of 720, an 800x600 screen becomes 960x720.
    float height = screen.y;
    float width = screen.x;
    if (screen.y < static_cast<float>(minHeight))
    {
        height = static_cast<float>(minHeight);
        width = aspect * static_cast<float>(minHeight);
    }
    else if (screen.y > static_cast<float>(maxHeight))
    {
        height = static_cast<float>(maxHeight);
        width = aspect * static_cast<float>(maxHeight);
    }
    // In portrait the aspect is below 1, so dividing raises the height and makes the UI smaller.
    // If the limits allow 1280, a 720x1280 screen gives 1280 / 0.5625, rounded to 2276.
    if (shrinkInPortrait && height > width)
        height /= aspect;
    const int32_t r = Mathf::MathfRoundToInt(height);
    // Density scaling comes after the limits, so the result can lie outside minHeight to
    // maxHeight.
    return scaleByDensity ? UIMath::ScaleForDpi(static_cast<float>(r)) : r;
}

float UIRoot::get_pixelSizeAdjustment()
{
    const int32_t h = Mathf::MathfRoundToInt(UITools::GetScreenSize().y);
    return h == -1 ? 1.0f : GetPixelSizeAdjustment(h);
}

float UIRoot::GetPixelSizeAdjustment(int32_t height)
{
    // The floor of 2 keeps the divisions below away from zero and negative heights.
    const float h = static_cast<float>(std::max(2, height));
    if (scalingMode == ScalingMode::Fixed || scalingMode == ScalingMode::FixedOnMobile)
        return static_cast<float>(get_activeHeight()) / h;
    // Flexible mode departs from 1 only outside the limits: with a minimum of 720, a height of 480
    // gives 1.5.
    if (h < static_cast<float>(minHeight))
        return static_cast<float>(minHeight) / h;
    if (h > static_cast<float>(maxHeight))
        return static_cast<float>(maxHeight) / h;
    return 1.0f;
}

float UIRoot::GetPixelSizeAdjustmentOf(DazazEngine::GameObject* go)
{
    UIRoot* root = UITools::FindInParents<UIRoot>(go);
    // Objects without a root above them count one unit per pixel.
    return root != nullptr ? root->get_pixelSizeAdjustment() : 1.0f;
}

void UIRoot::UpdateScale(bool updateAnchors)
{
    // The cache is empty until Awake has run, so an earlier call does nothing.
    if (!DazazEngine::Object::ObjectToBool(transformCache))
        return;
    const float a = static_cast<float>(get_activeHeight());
    // Rejects heights of zero or less, which would give an infinite or negative scale.
    if (!(a >= 1.0f))
        return;
    // An orthographic camera of size 1 shows two world units vertically, so a height of 720 gives
    // 2 / 720, and 720 units fill the view.
    const float s = 2.0f / a;
    const Vector3 ls = transformCache->TransformGetLocalScale();
    // The tolerance is the smallest positive float, so this is practically an exact comparison.
    // Returning here keeps Update from sending the anchor message every frame.
    if (std::fabs(ls.x - s) <= FLT_TRUE_MIN && std::fabs(ls.y - s) <= FLT_TRUE_MIN &&
        std::fabs(ls.z - s) <= FLT_TRUE_MIN)
        return;
    transformCache->TransformSetLocalScale(Vector3{s, s, s});
    // Sent after the new scale is in place, so receivers that read the transform see the new
    // value.
    if (updateAnchors)
        BroadcastMessage(System::String::New(uitoolkit::kAnchorUpdateMessage), nullptr, 1);
}

void UIRoot::Awake()
{
    transformCache = get_transform();
}

void UIRoot::OnEnable()
{
    Roots()->Add(this);
}

void UIRoot::OnDisable()
{
    Roots()->Remove(this);
}

void UIRoot::Start()
{
    UIOrthoCamera* ortho = GetComponentInChildren<UIOrthoCamera>(false);
    // With such a camera component present, it is switched off and its camera set to size 1, the
    // view height UpdateScale assumes. The scale itself then waits for the first Update. Otherwise
    // it is set at once, without the anchor message.
    if (DazazEngine::Object::ObjectToBool(ortho))
    {
        DazazEngine::Debug::DebugLogWarningWithContext(System::String::New(uitoolkit::kOrthoCameraTakenOverText),
                                                       ortho);
        DazazEngine::Camera* camera = ortho->get_gameObject()->GetComponent<DazazEngine::Camera>();
        ortho->set_enabled(false);
        if (DazazEngine::Object::ObjectToBool(camera))
            camera->set_orthographicSize(1.0f);
    }
    else
        UpdateScale(false);
}

void UIRoot::Update()
{
    // Checking every frame picks up screen size and setting changes without a separate event.
    UpdateScale(true);
}

void UIRoot::Broadcast(System::String* funcName)
{
    System::Collections::Generic::List<UIRoot*>* roots = Roots();
    // The count is read again on each pass because receivers may enable or disable roots while
    // handling the message.
    for (int32_t i = 0; i < roots->get_Count(); ++i)
    {
        UIRoot* root = roots->get_Item(i);
        if (DazazEngine::Object::ObjectToBool(root))
            root->BroadcastMessage(funcName, nullptr, 1);
    }
}

void UIRoot::BroadcastWith(System::String* funcName, System::Object* param)
{
    // A null argument is logged and nothing is sent; messages without an argument go through
    // Broadcast.
    if (param == nullptr)
    {
        GameLog::LogError(System::String::New(uitoolkit::kBroadcastNullArgumentText));
        return;
    }
    System::Collections::Generic::List<UIRoot*>* roots = Roots();
    for (int32_t i = 0; i < roots->get_Count(); ++i)
    {
        UIRoot* root = roots->get_Item(i);
        if (DazazEngine::Object::ObjectToBool(root))
            root->BroadcastMessage(funcName, param, 1);
    }
}

// Enums cannot have member functions, so their registration is a free overload chosen by the
// builder's type.
void DefineClass(ro2ded::ClassBuilder<UIRootScalingMode>& c)
{
    c.NestedIn<UIRoot>("ScalingMode");
    c.Value("Flexible", UIRootScalingMode::Flexible);
    c.Value("Fixed", UIRootScalingMode::Fixed);
    c.Value("FixedOnMobile", UIRootScalingMode::FixedOnMobile);
}

void DefineClass(ro2ded::ClassBuilder<UIRootFitRule>& c)
{
    c.NestedIn<UIRoot>("FitRule");
    c.Value("FitBoth", UIRootFitRule::FitBoth);
    c.Value("Fill", UIRootFitRule::Fill);
    c.Value("FitWidth", UIRootFitRule::FitWidth);
    c.Value("FitHeight", UIRootFitRule::FitHeight);
}

void UIRoot::DefineClass(ro2ded::ClassBuilder<UIRoot>& c)
{
    // GetPixelSizeAdjustment and Broadcast are each registered twice as overloads told apart by
    // their parameters, although the C++ methods have different names.
    c.Name(uitoolkit::kAssembly, "", "UIRoot")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("scalingMode", &UIRoot::scalingMode)
        .Field("designWidth", &UIRoot::designWidth)
        .Field("designHeight", &UIRoot::designHeight)
        .Field("minHeight", &UIRoot::minHeight)
        .Field("maxHeight", &UIRoot::maxHeight)
        .Field("fitWidth", &UIRoot::fitWidth)
        .Field("fitHeight", &UIRoot::fitHeight)
        .Field("scaleByDensity", &UIRoot::scaleByDensity)
        .Field("shrinkInPortrait", &UIRoot::shrinkInPortrait)
        .Field("transformCache", &UIRoot::transformCache, ro2ded::kFieldPrivate)
        .StaticField("allRoots", &UIRoot::allRoots)
        .Method("get_fitRule", &UIRoot::get_fitRule)
        .Method("get_activeScalingMode", &UIRoot::get_activeScalingMode)
        .Method("get_activeHeight", &UIRoot::get_activeHeight)
        .Method("get_pixelSizeAdjustment", &UIRoot::get_pixelSizeAdjustment)
        .Method("GetPixelSizeAdjustment", &UIRoot::GetPixelSizeAdjustment)
        .Method("GetPixelSizeAdjustment", &UIRoot::GetPixelSizeAdjustmentOf)
        .Method("UpdateScale", &UIRoot::UpdateScale)
        .Method("Awake", &UIRoot::Awake)
        .Method("OnEnable", &UIRoot::OnEnable)
        .Method("OnDisable", &UIRoot::OnDisable)
        .Method("Start", &UIRoot::Start)
        .Method("Update", &UIRoot::Update)
        .Method("Broadcast", &UIRoot::Broadcast)
        .Method("Broadcast", &UIRoot::BroadcastWith);
}
