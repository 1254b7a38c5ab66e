// The UI library's properties with storage of their own, as scripts reach
// them: each written through its setter and read back through its getter on
// the class record, one table per class; components sit on a rect object
// under the test canvas.

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/UI/Selectable.h"
#include "tests/support/ManagedMemberTable.h"

namespace ui_member_table_tests
{
using managed_member_table::ExpectRoundTrips;
using managed_member_table::RoundTripOrder;

class UIMemberTables : public UIWorldTest
{
protected:
    // A component of the named class on a fresh rect object.
    Ro2DedObject* Component(const char* className)
    {
        RuntimeClass* klass = managed_member_table::ClassNamed(className);
        GameObject* go = MakeRect(className, 0, 0, 100, 100);
        return static_cast<Ro2DedObject*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(klass)));
    }
};

TEST_F(UIMemberTables, ValueRecordsAndEventData)
{
    ExpectRoundTrips("DazazEngine.UI.CoroutineTween.ColorTween", {
                                                                     {"startColor", 2},
                                                                     {"targetColor", 3},
                                                                     {"tweenMode", 4},
                                                                     {"duration", 5},
                                                                     {"ignoreTimeScale", 6},
                                                                 });
    ExpectRoundTrips("DazazEngine.UI.CoroutineTween.FloatTween", {
                                                                     {"startValue", 2},
                                                                     {"targetValue", 3},
                                                                     {"duration", 4},
                                                                     {"ignoreTimeScale", 5},
                                                                 });
    ExpectRoundTrips("DazazEngine.EventSystems.RaycastResult", {
                                                                   {"gameObject", 2},
                                                               });
    ExpectRoundTrips("DazazEngine.EventSystems.AxisEventData", {
                                                                   {"moveVector", 2},
                                                                   {"moveDir", 3},
                                                               });
    ExpectRoundTrips("DazazEngine.EventSystems.PointerEventData", {
                                                                      {"pointerEnter", 2},
                                                                      {"rawPointerPress", 3},
                                                                      {"pointerDrag", 4},
                                                                      {"eligibleForClick", 5},
                                                                      {"pointerId", 6},
                                                                      {"position", 7},
                                                                      {"delta", 8},
                                                                      {"pressPosition", 9},
                                                                      {"clickTime", 10},
                                                                      {"clickCount", 11},
                                                                      {"scrollDelta", 12},
                                                                      {"useDragThreshold", 13},
                                                                      {"dragging", 14},
                                                                      {"button", 15},
                                                                  });
    ExpectRoundTrips("DazazEngine.UI.ColorBlock", {
                                                      {"colorMultiplier", 2},
                                                      {"fadeDuration", 3},
                                                  });
    ExpectRoundTrips("DazazEngine.UI.FontData", {
                                                    {"font", 2},
                                                    {"fontSize", 3},
                                                    {"fontStyle", 4},
                                                    {"bestFit", 5},
                                                    {"minSize", 6},
                                                    {"maxSize", 7},
                                                    {"alignment", 8},
                                                    {"alignByGeometry", 9},
                                                    {"richText", 10},
                                                    {"horizontalOverflow", 11},
                                                    {"verticalOverflow", 12},
                                                    {"lineSpacing", 13},
                                                });
    ExpectRoundTrips("DazazEngine.UI.Navigation", {
                                                      {"mode", 2},
                                                      {"selectOnUp", 3},
                                                      {"selectOnDown", 4},
                                                      {"selectOnLeft", 5},
                                                      {"selectOnRight", 6},
                                                  });
    ExpectRoundTrips("DazazEngine.UI.SpriteState", {
                                                       {"highlightedSprite", 2},
                                                       {"pressedSprite", 3},
                                                       {"disabledSprite", 4},
                                                   });
    ExpectRoundTrips("DazazEngine.UI.Dropdown+OptionData", {
                                                               {"text", 2},
                                                               {"image", 3},
                                                           });
    ExpectRoundTrips("DazazEngine.UI.Dropdown+OptionDataList", {
                                                                   {"options", 2},
                                                               });
}

// The module input's members that forward to the engine's input, each
// reaching its call through the class record.
TEST_F(UIMemberTables, ModuleInputForwardsToTheEngineInput)
{
    managed_member_table::ExpectReaches("DazazEngine.EventSystems.BaseInput",
                                        {
                                            {"get_imeCompositionMode", "Input::get_imeCompositionMode"},
                                            {"get_compositionCursorPos", "Input::INTERNAL_get_compositionCursorPos"},
                                            {"set_compositionCursorPos", "Input::INTERNAL_set_compositionCursorPos"},
                                            {"GetMouseButtonUp", "Input::GetMouseButtonUp"},
                                            {"GetMouseButton", "Input::GetMouseButton"},
                                            {"get_mouseScrollDelta", "Input::INTERNAL_get_mouseScrollDelta"},
                                        },
                                        Component("DazazEngine.EventSystems.BaseInput"));
}

// The UI records' equality with any object and the scroll view's rubber-band
// damping, as scripts call them through the class records.
TEST_F(UIMemberTables, RecordEqualityAndRubberBand)
{
    using DazazEngine::UI::Navigation;
    using DazazEngine::UI::NavigationMode;
    using DazazEngine::UI::SpriteState;
    using managed_member_table::Case;
    const Navigation automatic{NavigationMode::Automatic, nullptr, nullptr, nullptr, nullptr};
    Navigation none = automatic;
    none.m_Mode = NavigationMode::None;
    managed_member_table::ExpectResults(
        "DazazEngine.UI.Navigation",
        {
            {"Equals(Object)", ro2ded::Box(automatic), {ro2ded::Box(automatic)}, ro2ded::Box(true)},
            {"Equals(Object)", ro2ded::Box(automatic), {ro2ded::Box(none)}, ro2ded::Box(false)},
            {"Equals(Object)", ro2ded::Box(automatic), {nullptr}, ro2ded::Box(false)},
            {"Equals(Object)", ro2ded::Box(automatic), {ro2ded::Box(int32_t(3))}, ro2ded::Box(false)},
        });
    const SpriteState empty{nullptr, nullptr, nullptr};
    managed_member_table::ExpectResults(
        "DazazEngine.UI.SpriteState",
        {
            {"Equals(Object)", ro2ded::Box(empty), {ro2ded::Box(empty)}, ro2ded::Box(true)},
            {"Equals(Object)", ro2ded::Box(empty), {ro2ded::Box(automatic)}, ro2ded::Box(false)},
        });
    // Stretched by its view size times 1 / 0.55: half the view size, signed.
    managed_member_table::ExpectResults(
        "DazazEngine.UI.ScrollRect",
        {
            {"RubberDelta", nullptr, {ro2ded::Box(100.0f), ro2ded::Box(55.0f)}, ro2ded::Box(27.5f)},
            {"RubberDelta", nullptr, {ro2ded::Box(-100.0f), ro2ded::Box(55.0f)}, ro2ded::Box(-27.5f)},
            {"RubberDelta", nullptr, {ro2ded::Box(0.0f), ro2ded::Box(55.0f)}, ro2ded::Box(0.0f)},
        });
}

TEST_F(UIMemberTables, Components)
{
    ExpectRoundTrips("DazazEngine.EventSystems.EventSystem",
                     {
                         {"current", 2},
                         {"sendNavigationEvents", 3},
                         {"pixelDragThreshold", 4},
                         {"firstSelectedGameObject", 5},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.EventSystems.EventSystem"));
    ExpectRoundTrips("DazazEngine.EventSystems.EventTrigger",
                     {
                         {"triggers", 2},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.EventSystems.EventTrigger"));
    ExpectRoundTrips("DazazEngine.EventSystems.StandaloneInputModule",
                     {
                         {"forceModuleActive", 2},
                         {"horizontalAxis", 3},
                         {"verticalAxis", 4},
                         {"submitButton", 5},
                         {"cancelButton", 6},
                         {"inputActionsPerSecond", 7},
                         {"repeatDelay", 8},
                         {"allowActivationOnMobileDevice", 9},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.EventSystems.StandaloneInputModule"));
    ExpectRoundTrips("DazazEngine.EventSystems.TouchInputModule",
                     {
                         {"forceModuleActive", 2},
                         {"allowActivationOnStandalone", 3},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.EventSystems.TouchInputModule"));
    ExpectRoundTrips("DazazEngine.UI.GraphicRaycaster",
                     {
                         {"ignoreReversedGraphics", 2},
                         {"blockingObjects", 3},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.GraphicRaycaster"));
    ExpectRoundTrips("DazazEngine.UI.Image",
                     {
                         {"alphaHitTestMinimumThreshold", 2},
                         {"eventAlphaThreshold", 3},
                         {"preserveAspect", 100},
                         {"fillCenter", 101},
                         {"fillClockwise", 102},
                     },
                     RoundTripOrder::kEachInTurn, Component("DazazEngine.UI.Image"));
    ExpectRoundTrips("DazazEngine.UI.CanvasScaler",
                     {
                         {"uiScaleMode", 2},
                         {"referencePixelsPerUnit", 3},
                         {"scaleFactor", 4},
                         {"referenceResolution", 5},
                         {"screenMatchMode", 6},
                         {"matchWidthOrHeight", 7},
                         {"physicalUnit", 8},
                         {"fallbackScreenDPI", 9},
                         {"defaultSpriteDPI", 10},
                         {"dynamicPixelsPerUnit", 11},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.CanvasScaler"));
    ExpectRoundTrips("DazazEngine.UI.Selectable",
                     {
                         {"isPointerInside", 2},
                         {"isPointerDown", 3},
                         {"hasSelection", 4},
                         {"image", 5},
                         {"interactable", 100},
                         {"animationTriggers", 101},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Selectable"));
    ExpectRoundTrips("DazazEngine.UI.Button",
                     {
                         {"onClick", 2},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Button"));
    ExpectRoundTrips("DazazEngine.UI.Toggle",
                     {
                         {"group", 2},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Toggle"));
    ExpectRoundTrips("DazazEngine.UI.ToggleGroup",
                     {
                         {"allowSwitchOff", 2},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.ToggleGroup"));
    ExpectRoundTrips("DazazEngine.UI.Slider",
                     {
                         {"fillRect", 2},
                         {"handleRect", 3},
                         {"direction", 4},
                         {"maxValue", 5},
                         {"wholeNumbers", 6},
                         {"onValueChanged", 7},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Slider"));
    ExpectRoundTrips("DazazEngine.UI.Scrollbar",
                     {
                         {"handleRect", 2},
                         {"direction", 3},
                         {"numberOfSteps", 4},
                         {"onValueChanged", 5},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Scrollbar"));
    ExpectRoundTrips("DazazEngine.UI.ScrollRect",
                     {
                         {"content", 2},
                         {"horizontal", 3},
                         {"vertical", 4},
                         {"movementType", 5},
                         {"elasticity", 6},
                         {"inertia", 7},
                         {"decelerationRate", 8},
                         {"scrollSensitivity", 9},
                         {"onValueChanged", 10},
                         {"velocity", 11},
                         {"viewport", 100},
                         {"horizontalScrollbar", 101},
                         {"verticalScrollbar", 102},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.ScrollRect"));
    ExpectRoundTrips("DazazEngine.UI.Dropdown",
                     {
                         {"onValueChanged", 2},
                         {"template", 100},
                         {"captionText", 101},
                         {"captionImage", 102},
                         {"itemText", 103},
                         {"itemImage", 104},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Dropdown"));
    ExpectRoundTrips("DazazEngine.UI.Dropdown+DropdownItem",
                     {
                         {"text", 2},
                         {"image", 3},
                         {"rectTransform", 4},
                         {"toggle", 5},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Dropdown+DropdownItem"));
    ExpectRoundTrips("DazazEngine.UI.InputField",
                     {
                         {"text", 2},
                         {"contentType", 3},
                         {"lineType", 4},
                         {"inputType", 5},
                         {"keyboardType", 6},
                         {"characterValidation", 7},
                         {"characterLimit", 8},
                         {"readOnly", 9},
                         {"caretBlinkRate", 10},
                         {"caretWidth", 11},
                         {"textComponent", 12},
                         {"customCaretColor", 13},
                         {"selectionColor", 14},
                         {"onEndEdit", 15},
                         {"onValueChanged", 16},
                         {"onValueChange", 17},
                         {"onValidateInput", 18},
                         {"clipboard", 19},
                         {"caretColor", 101},
                     },
                     RoundTripOrder::kEachInTurn, Component("DazazEngine.UI.InputField"));
    ExpectRoundTrips("DazazEngine.UI.GridLayoutGroup",
                     {
                         {"spacing", 2},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.GridLayoutGroup"));
    // The shared group members on the horizontal group.
    ExpectRoundTrips(managed_member_table::ClassNamed("DazazEngine.UI.HorizontalOrVerticalLayoutGroup"),
                     {
                         {"childForceExpandWidth", 0},
                         {"childForceExpandHeight", 0},
                         {"childControlWidth", 1},
                         {"childControlHeight", 1},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.HorizontalLayoutGroup"));
    ExpectRoundTrips("DazazEngine.UI.ContentSizeFitter",
                     {
                         {"horizontalFit", 1},
                         {"verticalFit", 2},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.ContentSizeFitter"));
    ExpectRoundTrips("DazazEngine.UI.AspectRatioFitter",
                     {
                         {"aspectMode", 3},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.AspectRatioFitter"));
    ExpectRoundTrips("DazazEngine.UI.Shadow",
                     {
                         {"effectColor", 2},
                         {"useGraphicAlpha", 0},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Shadow"));
    ExpectRoundTrips("DazazEngine.UI.Mask",
                     {
                         {"showMaskGraphic", 0},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Mask"));
    ExpectRoundTrips(managed_member_table::ClassNamed("DazazEngine.UI.MaskableGraphic"),
                     {
                         {"maskable", 0},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Image"));
    ExpectRoundTrips("DazazEngine.UI.LayoutElement",
                     {
                         {"flexibleHeight", 2},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.LayoutElement"));
    ExpectRoundTrips("DazazEngine.UI.Text",
                     {
                         {"alignByGeometry", 1},
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.Text"));
}
} // namespace ui_member_table_tests

namespace ui_member_table_tests
{
// The component menu entry each UI component's class carries, as reflection
// over its custom attributes makes it: the path and, where one is given, the
// order.
TEST_F(UIMemberTables, ComponentsNameTheirMenuEntries)
{
    const struct
    {
        const char* className;
        const char* path;
        int32_t order;
    } entries[] = {
        {"DazazEngine.EventSystems.EventSystem", "Event/Event System", 0},
        {"DazazEngine.EventSystems.EventTrigger", "Event/Event Trigger", 0},
        {"DazazEngine.EventSystems.PhysicsRaycaster", "Event/Physics Raycaster", 0},
        {"DazazEngine.EventSystems.Physics2DRaycaster", "Event/Physics 2D Raycaster", 0},
        {"DazazEngine.EventSystems.StandaloneInputModule", "Event/Standalone Input Module", 0},
        {"DazazEngine.EventSystems.TouchInputModule", "Event/Touch Input Module", 0},
        {"DazazEngine.UI.GraphicRaycaster", "Event/Graphic Raycaster", 0},
        {"DazazEngine.UI.AspectRatioFitter", "Layout/Aspect Ratio Fitter", 0},
        {"DazazEngine.UI.CanvasScaler", "Layout/Canvas Scaler", 0},
        {"DazazEngine.UI.ContentSizeFitter", "Layout/Content Size Fitter", 0},
        {"DazazEngine.UI.GridLayoutGroup", "Layout/Grid Layout Group", 0},
        {"DazazEngine.UI.HorizontalLayoutGroup", "Layout/Horizontal Layout Group", 0},
        {"DazazEngine.UI.VerticalLayoutGroup", "Layout/Vertical Layout Group", 0},
        {"DazazEngine.UI.LayoutElement", "Layout/Layout Element", 0},
        {"DazazEngine.UI.Button", "UI/Button", 30},
        {"DazazEngine.UI.Dropdown", "UI/Dropdown", 0},
        {"DazazEngine.UI.Image", "UI/Image", 0},
        {"DazazEngine.UI.InputField", "UI/Input Field", 0},
        {"DazazEngine.UI.Mask", "UI/Mask", 0},
        {"DazazEngine.UI.RawImage", "UI/Raw Image", 12},
        {"DazazEngine.UI.RectMask2D", "UI/Rect Mask 2D", 13},
        {"DazazEngine.UI.ScrollRect", "UI/Scroll Rect", 37},
        {"DazazEngine.UI.Scrollbar", "UI/Scrollbar", 34},
        {"DazazEngine.UI.Selectable", "UI/Selectable", 0},
        {"DazazEngine.UI.Slider", "UI/Slider", 0},
        {"DazazEngine.UI.Text", "UI/Text", 0},
        {"DazazEngine.UI.Toggle", "UI/Toggle", 0},
        {"DazazEngine.UI.Outline", "UI/Effects/Outline", 0},
        {"DazazEngine.UI.PositionAsUV1", "UI/Effects/Position As UV1", 0},
        {"DazazEngine.UI.Shadow", "UI/Effects/Shadow", 0},
    };
    RuntimeClass* menu = managed_member_table::ClassNamed("DazazEngine.ComponentMenuAttribute");
    ASSERT_NE(nullptr, menu);
    for (const auto& entry : entries)
    {
        SCOPED_TRACE(entry.className);
        RuntimeClass* klass = managed_member_table::ClassNamed(entry.className);
        if (klass == nullptr)
            continue;
        auto* attribute = static_cast<DazazEngine::ComponentMenuAttribute*>(ro2ded::GetCustomAttribute(klass, menu));
        ASSERT_NE(nullptr, attribute);
        EXPECT_EQ(entry.path, attribute->get_componentMenu()->ToUtf8());
        EXPECT_EQ(entry.order, attribute->get_componentOrder());
    }
}
} // namespace ui_member_table_tests
