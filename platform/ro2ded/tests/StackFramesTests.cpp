#include <gtest/gtest.h>

#include "platform/ro2ded/StackFrames.h"

namespace stack_frames_tests
{
TEST(StackFrames, DemangledNamesSplitIntoScopesAndParameters)
{
    const struct
    {
        const char* demangled;
        const char* namespaze;
        const char* className;
        const char* method;
        std::vector<std::string> parameters;
    } cases[] = {
        {"DazazEngine::Debug::DebugLog(System::Object*)", "DazazEngine", "Debug", "DebugLog", {"System.Object*"}},
        {"Game::UI::Panel::Show() const", "Game.UI", "Panel", "Show", {}},
        {"Free(int, float)", "", "", "Free", {"int", "float"}},
        {"ns::(anonymous namespace)::Worker::Run(void)", "ns.(anonymous namespace)", "Worker", "Run", {}},
        {"ns::Box<int, float>::Take(std::pair<int, int> const&, int (*)(int))",
         "ns",
         "Box<int, float>",
         "Take",
         {"std.pair<int, int> const&", "int (*)(int)"}},
        {"plain_symbol", "", "", "plain_symbol", {}},
    };
    for (const auto& c : cases)
    {
        const ro2ded::StackFrameInfo frame = ro2ded::ParseFunctionName(c.demangled);
        EXPECT_EQ(c.namespaze, frame.namespaze) << c.demangled;
        EXPECT_EQ(c.className, frame.className) << c.demangled;
        EXPECT_EQ(c.method, frame.method) << c.demangled;
        EXPECT_EQ(c.parameters, frame.parameterTypes) << c.demangled;
    }
}

// The capture leaves out its caller: here that is this helper.
[[gnu::noinline]] std::vector<ro2ded::StackFrameInfo> CaptureFromHelper()
{
    std::vector<ro2ded::StackFrameInfo> frames = ro2ded::CaptureStackFrames(0);
    // Keeps the call out of tail position: an optimiser would otherwise jump
    // to the capture and leave this frame off the stack.
    asm volatile("" ::: "memory");
    return frames;
}

TEST(StackFrames, CaptureStartsAtTheCallersCaller)
{
    const std::vector<ro2ded::StackFrameInfo> frames = CaptureFromHelper();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ("TestBody", frames[0].method);
    EXPECT_EQ("StackFrames_CaptureStartsAtTheCallersCaller_Test", frames[0].className);
    EXPECT_EQ("stack_frames_tests", frames[0].namespaze);
    // The same stack again, now from the names already looked up.
    const std::vector<ro2ded::StackFrameInfo> again = CaptureFromHelper();
    ASSERT_EQ(frames.size(), again.size());
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i].namespaze, again[i].namespaze) << i;
        EXPECT_EQ(frames[i].className, again[i].className) << i;
        EXPECT_EQ(frames[i].method, again[i].method) << i;
        EXPECT_EQ(frames[i].parameterTypes, again[i].parameterTypes) << i;
    }
}
} // namespace stack_frames_tests
