/*
 * Holds the one installed movie player and passes play requests to it, taking the on-screen
 * keyboard away first.
 */
#include "Runtime/Shell/FullScreenMovie.h"

#include "Runtime/Shell/Keyboard.h"

namespace
{
// Nothing here deletes the player, so whoever installed it must keep it alive until it is
// replaced.
FullScreenMoviePlayer* g_Player = nullptr;
}

void SetFullScreenMoviePlayer(FullScreenMoviePlayer* player)
{
    g_Player = player;
}

FullScreenMoviePlayer* GetFullScreenMoviePlayer()
{
    return g_Player;
}

bool PlayFullScreenMovie(const std::string& path, const unsigned char rgba[4], int controlMode, int scalingMode)
{
    if (path.empty() || g_Player == nullptr || g_Player->IsPlaying())
        return true;
    KeyboardHideUI();
    const float color[4] = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f};
    g_Player->Play(path, color, controlMode, scalingMode);
    return true;
}
