/*
 * Drives the script message receiver and the tween restarter inside a live test world and reads
 * back the state they leave. A message goes from an entry point to the log and, when a handler is
 * set, through that handler into the list behind Received(). That list is static, so SetUp empties
 * it before each test, and the entry-point test empties it again per row. The tween test sets a
 * tweener to a state opposite to the expected one, so that a pass has to come from the restart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Utilities/ScriptGlue.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/UIToolkit/TweenAlpha.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace script_glue_tests
{
System::String* S(const char* text)
{
    return System::String::New(text);
}

std::vector<std::string>& Received()
{
    static std::vector<std::string> received;
    return received;
}

class ScriptGlueTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        Received().clear();
    }
};

TEST_F(ScriptGlueTest, TheReceiverIsMadeOnceOnAnObjectOfItsName)
{
    ScriptMessageReceiver* first = ScriptMessageReceiver::GetInstance();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, ScriptMessageReceiver::GetInstance());
    EXPECT_EQ(ScriptMessageReceiver::kObjectName, first->get_gameObject()->get_name()->ToUtf8());
}

TEST_F(ScriptGlueTest, AnObjectOfTheNameWithoutAReceiverGivesNone)
{
    // The name is taken by an object that has no receiver. GetInstance must then give null, and
    // the component check below shows that it did not add one to the object it found.
    auto* plain = ro2ded::New<DazazEngine::GameObject>(S(ScriptMessageReceiver::kObjectName));
    EXPECT_EQ(nullptr, ScriptMessageReceiver::GetInstance());
    EXPECT_EQ(nullptr, plain->GetComponent<ScriptMessageReceiver>());
}

TEST_F(ScriptGlueTest, EachEntryPointLogsAndForwardsToTheHandler)
{
    ScriptMessageReceiver* receiver = ScriptMessageReceiver::GetInstance();
    using Entry = void (ScriptMessageReceiver::*)(System::String*);
    // The second value serves twice: it is the text expected in the log and the text expected at
    // the handler. For "hello", HandleMessageA gives "[a:hello]", while HandlePlainMessage passes
    // the text on unchanged.
    const std::vector<std::pair<Entry, std::string>> entries = {
        {&ScriptMessageReceiver::HandleMessageA, "[a:hello]"},
        {&ScriptMessageReceiver::HandleMessageB, "[b:hello]"},
        {&ScriptMessageReceiver::HandleMessageC, "[c:hello]"},
        {&ScriptMessageReceiver::HandlePlainMessage, "hello"},
    };
    for (const auto& [entry, forwarded] : entries)
    {
        SCOPED_TRACE(forwarded);
        Received().clear();
        {
            // No handler: the text is still logged.
            receiver->set_onMessage(nullptr);
            LogCapture capture;
            (receiver->*entry)(S("hello"));
            EXPECT_EQ(1, capture.CountMessages(forwarded, kLogTypeLog));
        }
        receiver->set_onMessage(
            ScriptMessageHandler::FromLambda([](System::String* text) { Received().push_back(text->ToUtf8()); }));
        LogCapture capture;
        (receiver->*entry)(S("hello"));
        // Comparing the whole list also proves a single call: a handler run twice would leave two
        // entries.
        EXPECT_EQ(Received(), (std::vector<std::string>{forwarded}));
    }
}

TEST_F(ScriptGlueTest, RestartingEnablesTheTweenerAtItsBeginning)
{
    struct Case
    {
        const char* what;
        bool reverse;
        float factor;
    };
    for (const Case& c : {Case{"forward", false, 0.0f}, Case{"backwards", true, 1.0f}})
    {
        SCOPED_TRACE(c.what);
        TweenAlpha* tweener = AddTo<TweenAlpha>("tweener");
        // Halfway is neither end, so the expected 0 or 1 can come only from the restart.
        tweener->set_tweenFactor(0.5f);
        // A negative amount per delta means the tween runs backwards, so its beginning is factor 1
        // and not 0.
        if (c.reverse)
            tweener->storedAmountPerDelta = -1.0f;
        tweener->started = true;
        tweener->set_enabled(false);
        TweenRestarter::Restart(tweener);
        EXPECT_TRUE(tweener->get_enabled());
        EXPECT_FALSE(tweener->started);
        EXPECT_FLOAT_EQ(c.factor, tweener->get_tweenFactor());
    }
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([] { TweenRestarter::Restart(nullptr); }).className);
}
} // namespace script_glue_tests
