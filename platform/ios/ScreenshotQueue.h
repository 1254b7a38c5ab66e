#pragma once

#include <string>

// The one pending screenshot request: a path and a super size 0..16. The
// player's frame writer takes it at the end of the frame and writes the
// frame as PNG. A second request before then replaces the first. Main
// thread.
namespace ScreenshotQueue
{
void Request(const std::string& path, int superSize);
bool HasPending();
// Takes the request; false when none is pending.
bool Take(std::string& path, int& superSize);
} // namespace ScreenshotQueue
