// A syntax error in the game's main script: the error is named with its file
// and line, that the scripts did not load is said once, no constructor of a
// script class whose script never loaded is called (no errors without a
// file), and the game presents every frame to the end.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
constexpr int kFrames = 10;

int Count(const std::string& text, const std::string& line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

TEST(GameScriptErrors, ASyntaxErrorInMainIsNamedOnceAndNoScriptClassIsMade)
{
    const PlayerRun run = RunOnChangedData("main-syntax-error", kFrames,
                                           [](const std::string& data)
                                           {
                                               std::string main;
                                               ASSERT_TRUE(ReadFile(data + "/Scripts/main.js", main));
                                               // Line 5 becomes "var ;".
                                               size_t at = 0;
                                               for (int line = 1; line < 5; ++line)
                                                   at = main.find('\n', at) + 1;
                                               main.insert(at, "var ;\n");
                                               std::ofstream(data + "/Scripts/main.js") << main;
                                           });
    const std::string& console = run.Console();
    ASSERT_EQ(0, run.ExitStatus()) << console;
    EXPECT_EQ(kFrames, run.FrameCount()) << console;
    EXPECT_EQ(1, Count(console, "main.js:5: SyntaxError: missing variable name\n")) << console;
    EXPECT_EQ(1, Count(console, "JsEngineHost: the scripts did not load (main, ")) << console;
    for (const char* absent : {"no_file_name", "TypeError: undefined is not a function", "made no script object",
                               "the scripts define no entry point"})
        EXPECT_EQ(0, Count(console, absent)) << absent << "\n" << console;
}
} // namespace
} // namespace game_e2e
