#pragma once

// The shell's side of the input feeds: the engine's platform input source
// over the iOS input layer, the command line's feed values, and the capture
// of a queued screenshot at the end of a frame.

// Reads the command line's input and capture-device feeds and installs the
// platform input source. Once, at start.
void InstallShellInputFeeds();

// After a frame: the frame's acceleration events are dropped and the touches
// fed since the last frame become the next frame's touches.
void EndShellInputFrame();

// Writes the pending screenshot request, if any, as a PNG of the current
// frame; logs "Failed to capture screen shot" when the frame can't be read
// back. The super size is not applied: the frame is written at its own size.
void CaptureQueuedScreenshot();
