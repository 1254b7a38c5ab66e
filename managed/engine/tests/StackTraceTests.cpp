// Stack-trace text: frame lines, exceptions with inner exceptions and the
// clean-up of raw traces.

#include "managed/engine/StackTraceUtility.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/ManagedRaise.h"

namespace stack_trace_tests
{
using DazazEngine::StackTraceUtility;

System::String* Text(const char* text)
{
    return System::String::New(text);
}

// Gives the tests exceptions with fixed traces and resets the project folder, which is static and
// would otherwise carry over into the next test.
class StackTraceTest : public EngineWorldTest
{
protected:
    void TearDown() override
    {
        StackTraceUtility::projectFolder = nullptr;
        EngineWorldTest::TearDown();
    }
    // Builds the exception without throwing it and writes the trace straight into its field, so
    // the expected text does not depend on where the test runs.
    template <typename E> static E* Raised(const char* message, const char* trace, System::Exception* inner = nullptr)
    {
        E* exception = ro2ded::New<E>(Text(message), inner);
        exception->m_stackTrace = Text(trace);
        return exception;
    }
    // Both strings are filled by reference and then read, so a successful call must set them; for
    // a bad object the call raises before that.
    static std::pair<std::string, std::string> Extract(System::Object* exception)
    {
        System::String* message = nullptr;
        System::String* trace = nullptr;
        StackTraceUtility::ExtractStringFromExceptionInternal(exception, message, trace);
        return {message->ToUtf8(), trace->ToUtf8()};
    }
};

TEST_F(StackTraceTest, InnerExceptionComesFirstThenEachEnclosingOne)
{
    auto* inner = Raised<System::InvalidOperationException>("inner broke", "Game.Store:Load()");
    auto* outer = Raised<System::Exception>("outer broke", "Game.Boot:Run()", inner);
    const auto [message, trace] = Extract(outer);
    // The message comes from the innermost exception, with its type name in front and no
    // namespace.
    EXPECT_EQ("InvalidOperationException: inner broke", message);
    // The inner trace leads, then a rethrow line names the enclosing exception, and its own trace
    // follows.
    const std::string expectedStart = "Game.Store:Load()\nRethrow as Exception: outer broke\nGame.Boot:Run()\n";
    EXPECT_EQ(expectedStart, trace.substr(0, expectedStart.size()));
    // Then the current stack, this test's frame among it.
    EXPECT_NE(std::string::npos, trace.find(":TestBody()\n", expectedStart.size())) << trace;
    // The utility leaves its own frame out of the current stack.
    EXPECT_EQ(std::string::npos, trace.find("ExtractStringFromExceptionInternal")) << trace;

    // The string form is the message, a line break and the trace. Only the fixed start is
    // compared, hence size + 1 for the break, because the current stack after it depends on the
    // caller.
    EXPECT_EQ(message + "\n" + trace.substr(0, expectedStart.size()),
              StackTraceUtility::StackTraceUtilityExceptionToString(outer)->ToUtf8().substr(
                  0, message.size() + 1 + expectedStart.size()));
}

TEST_F(StackTraceTest, BlankMessagesGiveTheTypeNameAndBadObjectsRaise)
{
    // A message of nothing but white space counts as blank, so neither it nor the colon is added.
    EXPECT_EQ("NotSupportedException", Extract(Raised<System::NotSupportedException>(" \t\n", "")).first);
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([] { Extract(nullptr); }).className);
    const ManagedRaise notException = ManagedRaiseOf([] { Extract(Text("text")); });
    EXPECT_EQ("System.ArgumentException", notException.className);
    // Null and a non-exception raise the same class, so only the message tells them apart.
    EXPECT_NE(ManagedRaiseOf([] { Extract(nullptr); }).message, notException.message);

    // The argument must be a string: a boxed number fails the cast, and null is reported as a null
    // reference.
    EXPECT_EQ(
        "System.InvalidCastException",
        ManagedRaiseOf([] { StackTraceUtility::StackTraceUtilityHasFramePrefix(ro2ded::Box(int32_t(1))); }).className);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { StackTraceUtility::StackTraceUtilityHasFramePrefix(nullptr); }).className);
    EXPECT_TRUE(StackTraceUtility::StackTraceUtilityHasFramePrefix(Text("DazazEngine.Debug:Log(Object)")));
    EXPECT_FALSE(StackTraceUtility::StackTraceUtilityHasFramePrefix(Text("Game.Player:Jump()")));
}

TEST_F(StackTraceTest, FrameLinesCutTheProjectFolderAndHideLoggingLocations)
{
    StackTraceUtility::SetProjectFolder(Text("C:\\proj\\"));
    std::vector<ro2ded::StackFrameInfo> frames(5);
    // Parameter types are joined with a comma and a space. The project folder is cut from the path
    // and backslashes turn into slashes, which leaves Assets/a.cs:7.
    frames[0] = {"Game", "Player", "Jump", {"System.Int32", "System.Single"}, "C:\\proj\\Assets\\a.cs", 7};
    // Without a namespace there is no leading dot, and without a file there is no location.
    frames[1] = {"", "Global", "Idle", {}, "", 0};
    // A logging frame loses its location although file and line are known.
    frames[2] = {"DazazEngine", "Debug", "Log", {"System.Object"}, "/engine/Debug.cs", 3};
    // A frame without a class yields no line at all, so five frames give four lines.
    frames[3] = {"", "", "FreeFunction", {}, "", 0};
    // A path outside the project folder is kept whole.
    frames[4] = {"Game", "Other", "Far", {}, "/elsewhere/b.cs", 9};
    EXPECT_EQ("Game.Player:Jump(System.Int32, System.Single) (at Assets/a.cs:7)\n"
              "Global:Idle()\n"
              "DazazEngine.Debug:Log(System.Object)\n"
              "Game.Other:Far() (at /elsewhere/b.cs:9)\n",
              StackTraceUtility::StackTraceUtilityFormatStackTrace(frames));
}

TEST_F(StackTraceTest, PostprocessingCleansRawLines)
{
    StackTraceUtility::SetProjectFolder(Text("C:\\proj\\"));
    // Null input is passed on as null and must still yield a string, since the result is read at
    // once.
    auto post = [](const char* raw, bool strip)
    {
        System::String* result = StackTraceUtility::PostprocessStacktrace(raw ? Text(raw) : nullptr, strip);
        return result->ToUtf8();
    };
    EXPECT_EQ("", post(nullptr, true));
    EXPECT_EQ("", post("\n  \n\n", true));
    // The leading "at" and the bracketed offset go, and "in path:12" becomes "(at path:12)" with
    // the folder cut off.
    EXPECT_EQ("Game.Player.Jump (System.Int32 x) (at Assets/Player.cs:12)\n",
              post("  at Game.Player.Jump (System.Int32 x) [0x00012] in C:\\proj\\Assets\\Player.cs:12 ", true));

    // Consecutive logging frames collapse to the last, which loses its location.
    const char* logged = "DazazEngine.Debug:Log(Object) (at a.cs:1)\n"
                         "DazazEngine.EngineLogger:Log(LogType, Object) (at b.cs:2)\n"
                         "Game.Player:Jump() (at c.cs:3)\n"
                         "(wrapper delegate-invoke) Game.Callback:Invoke()\n"
                         "[native frame]\n"
                         "DazazEngine.SetupCoroutine:InvokeMoveNext()\n"
                         "Game.Never:Reached()";
    // Stripping also drops the wrapper and native lines, and the coroutine set-up line ends the
    // trace, so the frame after it is not reached.
    EXPECT_EQ("DazazEngine.EngineLogger:Log(LogType, Object)\nGame.Player:Jump() (at c.cs:3)\n", post(logged, true));
    // Without stripping, both logging frames keep their locations and reading goes on to the end;
    // only the wrapper line is still dropped.
    EXPECT_EQ("DazazEngine.Debug:Log(Object) (at a.cs:1)\n"
              "DazazEngine.EngineLogger:Log(LogType, Object) (at b.cs:2)\n"
              "Game.Player:Jump() (at c.cs:3)\n"
              "[native frame]\n"
              "DazazEngine.SetupCoroutine:InvokeMoveNext()\n"
              "Game.Never:Reached()\n",
              post(logged, false));
}

// The current stack names this test's own frame and not the utility's.
TEST_F(StackTraceTest, ExtractStackTraceStartsAtItsCaller)
{
    const std::string trace = StackTraceUtility::ExtractStackTrace()->ToUtf8();
    // Position 0 means that no utility frame comes first. The text holds the namespace and the
    // class generated for this test, so renaming either means changing it too.
    EXPECT_EQ(0u, trace.find("stack_trace_tests.StackTraceTest_ExtractStackTraceStartsAtItsCaller_Test:TestBody()\n"))
        << trace;
}
} // namespace stack_trace_tests
