// Script code asking for sorting layers through the generated binding: the
// static calls and the layer handles answer as the managed ones do.
#include <gtest/gtest.h>

#include <string>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "tests/support/ScriptWorld.h"

namespace js_sorting_layer_binding_tests
{
class JsSortingLayerBindingTest : public JsBindingTest
{
protected:
};

// Without project layers only the default layer (id 0) exists.
TEST_F(JsSortingLayerBindingTest, AScriptListsTheLayersAndNamesUnknownIds)
{
    ASSERT_TRUE(js_script_eval::Eval("var layers = DazazEngine.SortingLayer.layers;"));
    EXPECT_EQ("1,0,Default,0",
              js_script_eval::Text("[layers.length, layers[0].id, layers[0].name, layers[0].value].join(',')"));
    EXPECT_EQ("<unknown layer>,false,true,0",
              js_script_eval::Text("[DazazEngine.SortingLayer.IDToName(12345), DazazEngine.SortingLayer.IsValid(12345),"
                                   " DazazEngine.SortingLayer.IsValid(0),"
                                   " DazazEngine.SortingLayer.NameToID('Missing')].join(',')"));
}
} // namespace js_sorting_layer_binding_tests
