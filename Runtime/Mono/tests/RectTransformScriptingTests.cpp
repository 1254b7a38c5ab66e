/*
 * Checks that the static reapplyDrivenProperties handler is called with a native transform's
 * managed wrapper, once when the transform loads and once when it is deactivated for destruction.
 */
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/tests/EngineTestWorld.h"

namespace rect_transform_scripting_tests
{
using ManagedRect = DazazEngine::RectTransform;

class RectTransformScriptingTest : public EngineWorldTest
{
protected:
    void TearDown() override
    {
        // The handler is static and its lambda holds this test's wrapper, so it is cleared before
        // the objects are deleted.
        ManagedRect::reapplyDrivenProperties = nullptr;
        m_Rects.DeleteAll();
        EngineWorldTest::TearDown();
    }
    GameObjectFactory m_Rects;
};

TEST_F(RectTransformScriptingTest, TheEngineAsksScriptsToReapplyAfterLoadAndWhenTheTransformGoes)
{
    GameObject* go = m_Rects.Make("element", false, false);
    UI::RectTransform* native = CreateObject<UI::RectTransform>();
    go->AddComponentInternal(native);
    go->Activate();
    ManagedRect* rect = static_cast<ManagedRect*>(GetScriptingWrapper(native));
    static int seen = 0;
    static int others = 0;
    // Static locals keep their values when the test is repeated in one process, hence the reset.
    seen = others = 0;
    ManagedRect::RectTransformAddDrivenPropertiesHandler(ManagedRect::DrivenPropertiesHandler::FromLambda(
        [rect](ManagedRect* driven) { (driven == rect ? seen : others) += 1; }));
    native->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1, seen);
    native->Deactivate(kComponentDestroyDeactivate);
    // One call from loading plus one from deactivation.
    EXPECT_EQ(2, seen);
    EXPECT_EQ(0, others);
}
} // namespace rect_transform_scripting_tests
