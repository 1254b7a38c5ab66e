// Script code reaching a GUI texture element through the generated binding:
// the element is found as a GUI element, its colour and texture set and read
// back through the native element; and the immediate-mode GUI's classes.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Text/GUITexture.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace js_gui_element_binding_tests
{
void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsGUIElementBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        world.Start();
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
    }
    void TearDown() override
    {
        JsRuntime::Shutdown();
        objects.DeleteAll();
        world.Stop();
    }

    ScriptWorld world;
    GameObjectFactory objects;
};

TEST_F(JsGUIElementBindingTest, AScriptTintsATextureElement)
{
    GameObject* go = objects.Make("Hud");
    GUITexture* element = CreateObject<GUITexture>();
    element->Reset();
    go->AddComponentInternal(element);

    ASSERT_TRUE(js_script_eval::Eval("var t = DazazEngine.GameObject.Find('Hud').transform.GetComponent('GUITexture');"
                                     "t.color = new DazazEngine.Color(1, 0.25, 0, 0.75);"));
    EXPECT_FLOAT_EQ(0.25f, element->GetColor().g);
    EXPECT_FLOAT_EQ(0.75f, element->GetColor().a);
    EXPECT_EQ("true,true,0.25,true",
              js_script_eval::Text("[t instanceof DazazEngine.GUITexture, t instanceof DazazEngine.GUIElement,"
                                   " t.color.g, t.texture == null].join(',')"));
}
TEST_F(JsGUIElementBindingTest, ScriptsSeeTheImmediateGUIAndItsUtility)
{
    EXPECT_EQ("function,function,function,false",
              js_script_eval::Text("[typeof DazazEngine.GUI.Label, typeof DazazEngine.GUI.HorizontalSlider,"
                                   " typeof DazazEngine.GUIUtility.GetControlID,"
                                   " DazazEngine.GUIUtility.guiIsExiting].join(',')"));
    // GUI code outside a GUI pass fails in the script.
    EXPECT_FALSE(js_script_eval::Eval("DazazEngine.GUI.Label(new DazazEngine.Rect(0, 0, 10, 10), 'x');"));
}

// Numbers that are not finite, and rectangles past what a device draws, are
// refused before the control runs: the call answers its default with one
// line naming the member; others reach the control (which raises here,
// outside a GUI pass).
TEST_F(JsGUIElementBindingTest, ControlsRefuseRectanglesAndValuesThatAreNotFinite)
{
    const struct
    {
        const char* call;
        const char* warning;
    } cases[] = {
        {"GUI.Label(new DazazEngine.Rect(NaN, 0, 10, 10), 'x')",
         "GUI.Label(position): (nan, 0, 10, 10) is not in [-1.07374176e+09, 1.07374176e+09]"},
        // Finite is not enough: a rectangle whose position plus size leaves a 32-bit
        // pixel.
        {"GUI.Label(new DazazEngine.Rect(1e30, 0, 10, 10), 'x')",
         "GUI.Label(position): (1e+30, 0, 10, 10) is not in [-1.07374176e+09, 1.07374176e+09]"},
        {"GUI.Box(new DazazEngine.Rect(0, 0, 2e9, 2e9), 'x')",
         "GUI.Box(position): (0, 0, 2e+09, 2e+09) is not in [-1.07374176e+09, 1.07374176e+09]"},
        {"GUI.Toggle(new DazazEngine.Rect(0, -1e30, 10, 10), true, 'x')",
         "GUI.Toggle(position): (0, -1e+30, 10, 10) is not in [-1.07374176e+09, 1.07374176e+09]"},
        {"GUI.DrawTexture(new DazazEngine.Rect(0, 0, 1e30, 10), null)",
         "GUI.DrawTexture(position): (0, 0, 1e+30, 10) is not in [-1.07374176e+09, 1.07374176e+09]"},
        {"GUI.Button(new DazazEngine.Rect(0, 0, Infinity, 10), 'x')", "GUI.Button(position): "},
        {"GUI.Toolbar(new DazazEngine.Rect(0, 0, 10, NaN), 0, ['a'])", "GUI.Toolbar(position): "},
        {"GUI.HorizontalSlider(new DazazEngine.Rect(0, 0, 10, 10), NaN, 0, 1)",
         "GUI.HorizontalSlider(value): nan is not finite"},
        {"GUI.VerticalSlider(new DazazEngine.Rect(0, 0, 10, 10), 0.5, 0, Infinity)",
         "GUI.VerticalSlider(bottomValue): "},
        {"GUI.HorizontalScrollbar(new DazazEngine.Rect(0, 0, 10, 10), 0, NaN, 0, 100)",
         "GUI.HorizontalScrollbar(size): nan is not finite"},
        {"GUI.VerticalScrollbar(new DazazEngine.Rect(0, 0, 10, 10), 0, 1, -Infinity, 100)",
         "GUI.VerticalScrollbar(topValue): "},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        EXPECT_TRUE(js_script_eval::Eval(std::string("var GUI = DazazEngine.GUI; var r = ") + c.call + ";")) << c.call;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.call;
        EXPECT_EQ("true", js_script_eval::Text("String(!r)")) << c.call;
    }
    EXPECT_FALSE(
        js_script_eval::Eval("DazazEngine.GUI.HorizontalSlider(new DazazEngine.Rect(0, 0, 10, 10), 0.5, 0, 1);"));
}

// Scripts build, edit and compare GUI events and describe keys; an event
// type or key code outside its enumeration is refused and the old one kept.
TEST_F(JsGUIElementBindingTest, ScriptsBuildAndEditEvents)
{
    ASSERT_TRUE(
        js_script_eval::Eval("var E = DazazEngine.Event; var e = new E(3); e.type = DazazEngine.EventType.KeyDown;"
                             "e.keyCode = DazazEngine.KeyCode.A; e.shift = true; e.capsLock = true;"
                             "var k = E.KeyboardEvent('#a'); var copy = new E(e);"
                             "e.mousePosition = {x: 4, y: 5}; e.character = 113;"));
    // A character crosses as its code unit both ways.
    EXPECT_EQ("113", js_script_eval::Text("e.character"));
    EXPECT_EQ("3,4,97,33,true,true,1,97,4,5,true",
              js_script_eval::Text("[e.displayIndex, e.rawType, e.keyCode, e.modifiers, e.isKey, e.shift,"
                                   " k.modifiers, k.keyCode, e.mousePosition.x, e.mousePosition.y,"
                                   " copy.keyCode === e.keyCode].join(',')"));
    const struct
    {
        const char* assignment;
        const char* warning;
        const char* kept;
    } refused[] = {
        {"e.type = 99;", "Event.type: 99 is not", "e.rawType === 4"},
        {"e.keyCode = 1000;", "Event.keyCode: 1000 is not", "e.keyCode === 97"},
        {"e.mousePosition = {x: NaN, y: 0};", "Event.mousePosition: (nan, 0) is not finite", "e.mousePosition.x === 4"},
        {"e.pressure = Infinity;", "Event.pressure: inf is not finite", "e.pressure === 0"},
    };
    for (const auto& c : refused)
    {
        LogCapture log;
        EXPECT_TRUE(js_script_eval::Eval(c.assignment)) << c.assignment;
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning)) << c.assignment;
        EXPECT_EQ("true", js_script_eval::Text(std::string("String(") + c.kept + ")")) << c.assignment;
    }
    EXPECT_FALSE(js_script_eval::Eval("new DazazEngine.Event(null);")) << "a copy of nothing raises";
}
} // namespace js_gui_element_binding_tests
