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
} // namespace js_gui_element_binding_tests
