// The UI library's properties with storage of their own, as scripts reach
// them: each written through its setter and read back through its getter on
// the class record, one table per class; components sit on a rect object
// under the test canvas.

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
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
                     },
                     RoundTripOrder::kAllThenRead, Component("DazazEngine.UI.ScrollRect"));
    ExpectRoundTrips("DazazEngine.UI.Dropdown",
                     {
                         {"onValueChanged", 2},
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
                     },
                     RoundTripOrder::kEachInTurn, Component("DazazEngine.UI.InputField"));
}
} // namespace ui_member_table_tests
