// A script object's settings from its scene line reach its script through
// setting(): each as the scene typed it when the script's default has that
// type, the default otherwise, with one line naming the scene's line; a
// reference reaches an object stored inactive too.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
// Adds a probe script and one scene line for it to the sample, plays a few frames and judges the
// run by its console alone. The probe reads its settings in Awake and logs them as a single line,
// so one search checks them all. The callback also works out where the scene line landed, which
// the expected warnings need.
TEST(SceneSettings, AScriptReadsItsSceneLinesSettingsTypeChecked)
{
    constexpr int kFrames = 5;
    // Filled inside the callback, which captures it by reference, and read only after the run.
    std::string sceneLine;
    const PlayerRun run = RunOnChangedSample(
        "scene-settings", kFrames,
        [&](const std::string& sample)
        {
            // Each default differs from what the scene line gives, so a setting that wrongly fell
            // back would show: period would print 1 instead of 0.25, on true instead of false.
            std::ofstream(sample + "/Scripts/probe.js")
                << "function Probe() {}\n"
                   "Probe.prototype = Object.create(DazazEngine.Component.prototype);\n"
                   "Probe.prototype.Awake = function () {\n"
                   "    var tint = setting(this, 'tint', new DazazEngine.Vector3(0, 0, 0));\n"
                   "    var door = setting(this, 'door', null);\n"
                   "    var sparks = setting(this, 'sparks', null);\n"
                   "    GameLog.Log('Probe: period ' + setting(this, 'period', 1) + ', on ' + setting(this, 'on', "
                   "true) +\n"
                   "                ', label ' + setting(this, 'label', 'none') + ', tint ' + tint.x + ',' + tint.y +\n"
                   "                ',' + tint.z + ', door ' + (door ? door.name : 'none') + ', missing ' +\n"
                   "                setting(this, 'missing', 7) + ', speed ' + setting(this, 'speed', 2) +\n"
                   "                ', size ' + setting(this, 'size', new DazazEngine.Vector2(3, 4)).x +\n"
                   "                ', sparks ' + (sparks ? sparks.name + (sparks.activeSelf ? '' : ' inactive') : "
                   "'none'));\n"
                   "};\n"
                   "scriptClasses.Probe = Probe;\n";
            // The text begins with no line break, so the scene has to end in one for Probe to get
            // a line of its own.
            std::ofstream(sample + "/Scenes/level0.txt", std::ios::app)
                << "Probe 0 0 0 Probe set.period=0.25 set.on=false set.label=\"two words\" set.tint=1,0.5,0 "
                   "set.door=@LighthouseDoor set.speed=fast set.size=1,2,3 set.sparks=@Sparks\n";
            ReplaceInFile(sample + "/ProjectSettings.txt", "startupScripts = JsBindings, main, ",
                          "startupScripts = JsBindings, main, probe, ");
            // The appending stream was a temporary, closed at the end of its statement, so this
            // count includes the new line. Being last, its number equals the count.
            std::ifstream scene(sample + "/Scenes/level0.txt");
            int lines = 0;
            for (std::string line; std::getline(scene, line);)
                ++lines;
            sceneLine = "level0.txt:" + std::to_string(lines);
        });
    const std::string& console = run.Console();
    ASSERT_EQ(0, run.ExitStatus()) << console;
    // The default size is (3, 4), so x prints 3; taking the first two of 1,2,3 would print 1. The
    // word "inactive" comes from activeSelf being false.
    EXPECT_NE(std::string::npos, console.find("Probe: period 0.25, on false, label two words, tint 1,0.5,0, door "
                                              "LighthouseDoor, missing 7, speed 2, size 3, sparks Sparks inactive"))
        << console;
    EXPECT_NE(std::string::npos, console.find(sceneLine + ": Probe: set.speed=fast is a string, not a number; the "
                                                          "script takes its default 2\n"))
        << console;
    EXPECT_NE(std::string::npos, console.find(sceneLine + ": Probe: set.size=1,2,3 is 3 numbers, not 2 numbers; "
                                                          "the script takes its default {\"x\":3,\"y\":4}\n"))
        << console;
    // Dropping the first letter matches both "Error" and "error". The two warnings above must
    // therefore avoid these words.
    for (const char* failure : {"rror", "xception", "made no script object"})
        EXPECT_EQ(std::string::npos, console.find(failure)) << "'" << failure << "' in:\n" << console;
}
} // namespace
} // namespace game_e2e
