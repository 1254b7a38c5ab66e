#pragma once

#include <string>

// Full-screen movies: the shell's player is installed by the movie
// playback code; without one no movie plays. Main thread.
class FullScreenMoviePlayer
{
public:
    virtual ~FullScreenMoviePlayer() = default;
    virtual bool IsPlaying() const = 0;
    // Colour channels 0..1.
    virtual void Play(const std::string& path, const float color[4], int controlMode, int scalingMode) = 0;
};

void SetFullScreenMoviePlayer(FullScreenMoviePlayer* player);
FullScreenMoviePlayer* GetFullScreenMoviePlayer();

// Does nothing for an empty path or while a movie plays; otherwise hides
// the on-screen keyboard and starts the movie. Always true.
bool PlayFullScreenMovie(const std::string& path, const unsigned char rgba[4], int controlMode, int scalingMode);
