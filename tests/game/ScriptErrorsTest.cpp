// A syntax error in the game's main script: the error is named with its file
// and line, that the scripts did not load is said once, no constructor of a
// script class whose script never loaded is called (no errors without a
// file), and the game presents every frame to the end. Mistakes the script
// language lets pass are named once each at their script's line, which is
// their position; no native frames follow them.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
constexpr int kFrames = 10;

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
TEST(GameScriptErrors, MistakesTheLanguageLetsPassAreNamedOnceAtTheirLine)
{
    int first = 0;
    const PlayerRun run = RunOnChangedData("main-mistakes", kFrames,
                                           [&first](const std::string& data)
                                           {
                                               std::string main;
                                               ASSERT_TRUE(ReadFile(data + "/Scripts/main.js", main));
                                               first = Count(main, "\n") + 2;
                                               std::ofstream(data + "/Scripts/main.js")
                                                   << main << "\nonEveryFrame(function (frame) {\n"
                                                   << "    var t = DazazEngine.GameObject.Find('Crate').transform;\n"
                                                   << "    t.positon = t.position;\n"
                                                   << "    t.GetComponent('DazazEngine.MeshRenderer');\n"
                                                   << "    if (frame === 3) t.Rotat(0, 1, 0);\n"
                                                   << "});\n";
                                           });
    const std::string& console = run.Console();
    ASSERT_EQ(0, run.ExitStatus()) << console;
    EXPECT_EQ(kFrames, run.FrameCount()) << console;
    const std::string at = "main.js:" + std::to_string(first + 2) + ": ";
    for (const std::string& line :
         {at + "DazazEngine.Transform has no member 'positon'; did you mean 'position'? The assignment only gave this "
               "script object a property of its own, which the engine never reads.\n",
          "main.js:" + std::to_string(first + 3) +
              ": Component.GetComponent('DazazEngine.MeshRenderer') on 'Crate': no component class is named so; engine "
              "classes go by their own name here: did you mean 'MeshRenderer'?\n",
          "main.js:" + std::to_string(first + 4) +
              ": TypeError: t.Rotat is not a function (DazazEngine.Transform has no member 'Rotat'; did you mean "
              "'Rotate'?)\n"})
        EXPECT_EQ(1, Count(console, line)) << line << console;
    // The script's place says it all: no native frames follow.
    EXPECT_EQ(0, Count(console, "WarnOnceAtScriptCaller")) << console;
}
} // namespace
} // namespace game_e2e
