/*
 * Checks when a full-screen movie request reaches the registered player, in what form, and that
 * starting a movie hides the on-screen keyboard.
 */
#include <gtest/gtest.h>

#include "Runtime/Shell/FullScreenMovie.h"
#include "Runtime/Shell/Keyboard.h"

namespace
{
class RecordingPlayer : public FullScreenMoviePlayer
{
public:
    bool IsPlaying() const override { return playing; }
    void Play(const std::string& p, const float c[4], int control, int scaling) override
    {
        path = p;
        red = c[0];
        alpha = c[3];
        // Packs both modes into one number: control 1 and scaling 2 give 12.
        modes = control * 10 + scaling;
        ++plays;
    }
    bool playing = false;
    std::string path;
    float red = -1, alpha = -1;
    int modes = 0, plays = 0;
};

TEST(FullScreenMovieTest, AnEmptyPathOrAPlayingMovieLeavesEverythingAlone)
{
    RecordingPlayer player;
    SetFullScreenMoviePlayer(&player);
    KeyboardShow(0, 1, false, false, 0, "", "");
    KeyboardShowUI();
    const unsigned char color[4] = {255, 0, 0, 51};
    // The answer is true even though nothing plays, so it does not tell whether a movie started.
    EXPECT_TRUE(PlayFullScreenMovie("", color, 1, 2));
    EXPECT_EQ(player.plays, 0);
    EXPECT_FALSE(KeyboardIsDone());

    EXPECT_TRUE(PlayFullScreenMovie("intro.mp4", color, 1, 2));
    EXPECT_EQ(player.plays, 1);
    EXPECT_EQ(player.path, "intro.mp4");
    EXPECT_EQ(player.red, 1.0f);
    // Color bytes are scaled to 0..1: 51 / 255 = 0.2.
    EXPECT_FLOAT_EQ(player.alpha, 0.2f);
    EXPECT_EQ(player.modes, 12);
    EXPECT_TRUE(KeyboardIsDone()); // the keyboard was hidden

    player.playing = true;
    EXPECT_TRUE(PlayFullScreenMovie("again.mp4", color, 1, 2));
    EXPECT_EQ(player.plays, 1);
    // The player is a local object, so it is unregistered before it goes out of scope.
    SetFullScreenMoviePlayer(nullptr);
    KeyboardDelegate::Destroy();
}
} // namespace
