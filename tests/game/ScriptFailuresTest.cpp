// A run whose scripts fail, as the console tells it and as
// tools/script-verdict.sh (tools/run.sh --fail-on-script-errors) judges it:
// a script that does not compile is named as not loaded, and one place that
// throws every frame with a changing text prints in full once, then its
// count naming the last text; the verdict names both and how many, and
// leaves out a warning to a script, which threw nothing.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
TEST(ScriptFailures, TheConsoleBoundsAPlaceAndTheVerdictNamesWhatFailed)
{
    // 40 frames: one and a third seconds, so the throws of the first second
    // are counted in the run.
    constexpr int kFrames = 40;
    const PlayerRun run = RunOnChangedSample(
        "script-failures", kFrames,
        [](const std::string& sample)
        {
            std::ofstream(sample + "/Scripts/thrower.js") << "onEveryFrame(function (frame) {\n"
                                                             "    throw new Error('the lamp ' + frame + ' is out');\n"
                                                             "});\n"
                                                             "DazazEngine.Time.timeScal = 1;\n";
            std::ofstream(sample + "/Scripts/broken.js") << "function broken() {\n    if (true) {\n}\n";
            ReplaceInFile(sample + "/ProjectSettings.txt", "startupScripts = JsBindings, main, ",
                          "startupScripts = JsBindings, main, thrower, broken, ");
        });
    const std::string& console = run.Console();
    ASSERT_EQ(0, run.ExitStatus()) << console;
    EXPECT_NE(std::string::npos, console.find("JsEngineHost: the scripts did not load (broken)")) << console;
    // The place's first text in full once; the rest counted.
    EXPECT_EQ(1, Count(console, "thrower.js:2: Error: the lamp 1 is out\n")) << console;
    EXPECT_EQ(1, Count(console, "\nthrower.js:2: ")) << console;
    EXPECT_NE(std::string::npos, console.find("This line was repeated ")) << console;
    // A warning the binding gives the script leads with its place too, but
    // nothing threw there.
    EXPECT_NE(std::string::npos, console.find("\nthrower.js:4: DazazEngine.Time has no static member 'timeScal'"))
        << console;

    const std::string verdict = run.PathOf("verdict.txt");
    const std::string command = "bash '" + std::string(DAZAZ_SOURCE_DIR) + "/tools/script-verdict.sh' '" +
                                run.PathOf("console.txt") + "' > '" + verdict + "' 2>&1";
    const int status = std::system(command.c_str());
    std::string said;
    ASSERT_TRUE(ReadFile(verdict, said));
    EXPECT_EQ(1, WEXITSTATUS(status)) << said;
    EXPECT_NE(std::string::npos, said.find("run.sh: 1 script did not load: broken\n")) << said;
    // Every frame's throw (the engine's frames are one more than those
    // presented), and the syntax error that kept the other script out.
    const size_t threw = said.find("run.sh: the scripts threw ");
    ASSERT_NE(std::string::npos, threw) << said;
    const int errors = std::atoi(said.c_str() + threw + 26);
    EXPECT_GE(errors, 30) << said;
    EXPECT_LE(errors, kFrames + 2) << said;
    EXPECT_NE(std::string::npos, said.find("errors at 2 places: broken.js:4, thrower.js:2 (")) << said;
}
} // namespace
} // namespace game_e2e
