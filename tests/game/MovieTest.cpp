// A script plays full-screen movies that cannot be opened (a missing file, no
// name, a path out of the data folder, a sound file, a thousand plays in one
// frame): each movie that reached the shell is named in one line, the engine
// resumes, every caller's finished callback runs once (one that throws
// included) and the game presents every frame to the end.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/game/GameRun.h"

namespace game_e2e
{
namespace
{
constexpr int kFrames = 40;

// Played one after the other from frame 3, each from the callback of the one
// before; then a thousand plays at once in frame 20.
const char kMovieScript[] = R"(
var movieTest = { texts: ['nosuch.mp4', '', '../../../../outside.mp4', 'bell.wav', 'throws.mp4'], next: 0,
                  row: 0 };
function playTestMovie() {
    var text = movieTest.texts[movieTest.next++];
    FullScreenMoviePlayer.Play(text, function () {
        GameLog.Log('Movie test: "' + text + '" finished');
        if (text === 'throws.mp4')
            throw new Error('the callback of throws.mp4 throws');
        playTestMovie();
    });
}
onEveryFrame(function (frame) {
    if (frame === 3)
        playTestMovie();
    if (frame === 20)
        for (var i = 0; i < 1000; ++i)
            FullScreenMoviePlayer.Play('row.mp4', function () { movieTest.row += 1; });
    if (frame === kMovieReport)
        GameLog.Log('Movie test: ' + movieTest.row + ' of the row finished');
});
)";

TEST(GameMovie, MoviesThatCannotBeOpenedEndAndTheGamePlaysOn)
{
    const PlayerRun run = RunOnChangedData(
        "movies-failing", kFrames,
        [](const std::string& data)
        {
            const std::string raw = data + "/Raw";
            ASSERT_EQ(0, std::system(
                             ("mkdir -p '" + raw + "' && cp '" + data + "/Bell.wav' '" + raw + "/bell.wav'").c_str()));
            std::string script = kMovieScript;
            script.replace(script.find("kMovieReport"), 12, std::to_string(kFrames - 5));
            std::ofstream(data + "/Scripts/main.js", std::ios::app) << script;
        });
    const std::string& console = run.Console();
    ASSERT_EQ(0, run.ExitStatus()) << console;
    EXPECT_EQ(kFrames, run.FrameCount()) << console;
    for (const char* text : {"nosuch.mp4", "", "../../../../outside.mp4", "bell.wav", "throws.mp4"})
    {
        SCOPED_TRACE(text);
        EXPECT_EQ(1, Count(console, std::string("Movie test: \"") + text + "\" finished\n")) << console;
        // An empty name plays nothing, so nothing is named.
        const std::string named = std::string("/Data/Raw/") + text + "\" cannot be played: ";
        EXPECT_EQ(*text != 0 ? 1 : 0, Count(console, named)) << console;
    }
    EXPECT_EQ(1, Count(console, "the callback of throws.mp4 throws")) << console;
    // The first of the row plays and fails; the others find it playing.
    EXPECT_EQ(1, Count(console, "/Data/Raw/row.mp4\" cannot be played: ")) << console;
    EXPECT_EQ(1, Count(console, "Movie test: 1000 of the row finished\n")) << console;
}
} // namespace
} // namespace game_e2e
