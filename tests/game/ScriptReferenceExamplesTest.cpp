// The script reference's examples run as its text gives them: its script
// blocks become one script of the sample, listed in its start-up scripts
// after the sample's own, and its scene lines join the sample's scene. The
// blinking lamp blinks at the period its scene line gives its object, the
// members' examples log what they found, the forms it gives for a nested
// delegate and a nested enumeration run, and nothing fails.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
// The fenced blocks of a markdown text whose opening fence names the kind.
std::vector<std::string> Blocks(const std::string& text, const std::string& kind)
{
    std::vector<std::string> blocks;
    std::istringstream in(text);
    std::string line, block;
    bool inside = false;
    while (std::getline(in, line))
    {
        if (!inside && line == "```" + kind)
        {
            inside = true;
            block.clear();
        }
        else if (inside && line == "```")
        {
            inside = false;
            blocks.push_back(block);
        }
        else if (inside)
            block += line + "\n";
    }
    return blocks;
}

// The text between the first `begin` at or after `from` and the next `end`
// after it ("" when either is missing).
std::string Between(const std::string& text, const std::string& begin, const std::string& end, size_t from = 0)
{
    const size_t start = text.find(begin, from);
    if (start == std::string::npos)
        return "";
    const size_t stop = text.find(end, start + begin.size());
    return stop == std::string::npos ? "" : text.substr(start + begin.size(), stop - start - begin.size());
}

// Lines that run the forms the reference gives for a nested delegate
// (`new globalThis['Outer/Inner'](function)`) and a nested enumeration's
// value, as it writes them, logging what they made.
std::string NestedFormsScript(const std::string& reference, std::string& expected)
{
    const std::string delegateForm = "new globalThis[" + Between(reference, "`new globalThis[", "`");
    // The first enumeration nested in a class ("#### enum Outer/Inner").
    size_t heading = std::string::npos;
    for (size_t at = reference.find("\n#### enum "); at != std::string::npos && heading == std::string::npos;
         at = reference.find("\n#### enum ", at + 1))
        if (reference.substr(at, reference.find('\n', at + 1) - at).find('/') != std::string::npos)
            heading = at;
    EXPECT_NE(std::string::npos, heading);
    const std::string enumForm = Between(reference, "scripts read them as `", ".<value>`", heading);
    const std::string firstValue = Between(reference, "- values: `", "`", heading);
    const std::string number = Between(reference, "- values: `" + firstValue + "` = ", ",", heading);
    EXPECT_NE("new globalThis[", delegateForm);
    EXPECT_FALSE(enumForm.empty());
    EXPECT_FALSE(number.empty());
    std::string call = delegateForm;
    const size_t placeholder = call.find("(function)");
    EXPECT_NE(std::string::npos, placeholder) << call;
    if (placeholder != std::string::npos)
        call.replace(placeholder, 10, "(function () { return 'called'; })");
    expected = "Examples: a nested delegate gives called, a nested enumeration's " + firstValue + " is " + number;
    return "var nestedDelegate = " + call + ";\nvar nestedValue = " + enumForm + "." + firstValue +
           ";\nGameLog.Log('Examples: a nested delegate gives ' + nestedDelegate() + ', a nested enumeration\\'s " +
           firstValue + " is ' + nestedValue);\n";
}

TEST(ScriptReference, ItsExamplesRunInTheSampleAsWritten)
{
    std::string reference;
    ASSERT_TRUE(ReadFile(std::string(DAZAZ_SOURCE_DIR) + "/docs/ScriptReference.md", reference));
    const std::vector<std::string> scripts = Blocks(reference, "js");
    const std::vector<std::string> scene = Blocks(reference, "scene");
    ASSERT_FALSE(scripts.empty());
    ASSERT_FALSE(scene.empty());

    std::string nestedExpected;
    const std::string nested = NestedFormsScript(reference, nestedExpected);

    // Two seconds: the lamp's half-second period turns it off and on twice.
    constexpr int kFrames = 65;
    const PlayerRun run =
        RunOnChangedSample("reference-examples", kFrames,
                           [&](const std::string& sample)
                           {
                               std::ofstream script(sample + "/Scripts/examples.js");
                               for (const std::string& block : scripts)
                                   script << block << "\n";
                               script << nested;
                               std::ofstream(sample + "/Scenes/level0.txt", std::ios::app) << "\n" << scene[0];
                               ReplaceInFile(sample + "/ProjectSettings.txt", "startupScripts = JsBindings, main, ",
                                             "startupScripts = JsBindings, main, examples, ");
                           });
    const std::string& console = run.Console();
    ASSERT_EQ(0, run.ExitStatus()) << console;
    EXPECT_EQ(kFrames, run.FrameCount());

    EXPECT_EQ(1, Count(console, "BlinkingLamp: HarbourLamp blinks every 0.5 s")) << console;
    EXPECT_LE(2, Count(console, "BlinkingLamp: HarbourLamp off in frame ")) << console;
    EXPECT_LE(1, Count(console, "BlinkingLamp: HarbourLamp on in frame ")) << console;
    EXPECT_NE(std::string::npos, console.find("Examples: the boat is found, the bell's volume is 0.5, a handler is a "
                                              "function, logged at "))
        << console;
    EXPECT_NE(std::string::npos, console.find("Examples: copies Crate(Clone) and Crate(Clone) at y = 5.0")) << console;
    EXPECT_NE(std::string::npos, console.find(nestedExpected)) << nested << "\n" << console;
    // The stack's first line names the script's own file and line.
    const size_t logged = console.find("logged at ");
    ASSERT_NE(std::string::npos, logged);
    EXPECT_NE(std::string::npos, console.substr(logged, console.find('\n', logged) - logged).find("examples.js:"))
        << console.substr(logged, 200);
    for (const char* failure : {"rror", "xception", "made no script object"})
        EXPECT_EQ(std::string::npos, console.find(failure)) << "'" << failure << "' in:\n" << console;
}
} // namespace
} // namespace game_e2e
