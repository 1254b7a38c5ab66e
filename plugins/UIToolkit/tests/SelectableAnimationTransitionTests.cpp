// A selectable control whose transition is Animation fires its animator's
// triggers: the four state triggers reset, then the state's own set, and
// nothing at all while the animator has no controller graph bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "managed/engine/Animator.h"
#include "managed/engine/UI/EventSystems/EventData.h"
#include "managed/engine/UI/Selectable.h"
#include "plugins/UIToolkit/tests/FakeComponentNatives.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace
{
using namespace uitoolkit_test_support;
using DazazEngine::EventSystems::PointerEventData;
using DazazEngine::UI::Selectable;
using fake_component_natives::Feed;

class SelectableAnimationTest : public ToolkitWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitWorldTest::SetUpTestSuite();
        fake_component_natives::RegisterFakeComponentNatives();
    }
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        Feed().Clear();
    }
    void TearDown() override
    {
        Feed().Clear();
        ToolkitWorldTest::TearDown();
    }
    static PointerEventData* LeftPointer() { return ro2ded::New<PointerEventData>(); }
};

TEST_F(SelectableAnimationTest, TheStateTriggerIsSetAfterTheFourTriggersAreResetOnlyWithABoundGraph)
{
    DazazEngine::GameObject* go = MakeObject("control");
    auto* animator = Add<DazazEngine::Animator>(go);
    ASSERT_NE(nullptr, animator);
    auto* control = Add<Selectable>(go);
    ASSERT_NE(nullptr, control);
    control->set_transition(Selectable::Transition::Animation);
    Feed().log.clear();
    control->OnPointerEnter(LeftPointer());
    EXPECT_TRUE(Feed().log.empty()) << "no bound graph: no trigger touched";

    Feed().AnimatorOf(animator).boundPlayables = true;
    control->OnPointerDown(LeftPointer());
    EXPECT_EQ((std::vector<std::string>{"reset trigger Normal", "reset trigger Pressed", "reset trigger Highlighted",
                                        "reset trigger Disabled", "set trigger Pressed"}),
              Feed().log);

    // Disabling clears the state and fires the normal trigger.
    Feed().log.clear();
    control->set_enabled(false);
    ASSERT_FALSE(Feed().log.empty());
    EXPECT_EQ("set trigger Normal", Feed().log.back());
    EXPECT_FALSE(control->get_isPointerDown());

    // An empty trigger name touches nothing.
    control->set_enabled(true);
    control->get_animationTriggers()->m_PressedTrigger = System::String::New("");
    control->OnPointerEnter(LeftPointer());
    Feed().log.clear();
    control->OnPointerDown(LeftPointer());
    EXPECT_TRUE(Feed().log.empty());
}
} // namespace
