#pragma once

#include <functional>
#include <vector>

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
// back. A super size N of 2 or more renders the cameras again N x N times,
// shifted by sub-pixel steps, into an image N times the screen's size.
void CaptureQueuedScreenshot();
// The same for a frame of width x height read by 'read' (RGBA, bottom row
// first): a display's presenter takes it from the resolved image.
typedef std::function<bool(unsigned char* rgba, int width, int height)> ScreenshotReader;
void CaptureQueuedScreenshot(int width, int height, const ScreenshotReader& read);

// The supersized image: for tile row l and column i (0..N-1) renderTile
// draws the frame shifted and readTile reads it (width x height RGBA, bottom
// row first); tile pixel (x, y) goes to result pixel (x * N + i, y * N + l).
// False when a tile cannot be read.
bool CaptureSupersized(int width, int height, int factor, void (*renderTile)(int i, int l, int factor, void* user),
                       bool (*readTile)(unsigned char* rgba, int width, int height, void* user), void* user,
                       std::vector<unsigned char>& result);
class Matrix4x4f;
// A camera's projection shifted for tile (i, l) of a factor-N capture of a
// Wc x Hc pixel viewport.
void ShiftProjectionForTile(Matrix4x4f& projection, bool orthographic, int i, int l, int factor, float viewportWidth,
                            float viewportHeight);

// What a supersized capture changes and puts back: the device's sRGB
// writes, each 2D mip-mapped texture's mip bias (sharper by log2 N + 1
// levels, so the large image is not blurred) and the anisotropic limits
// (both 16 meanwhile).
class SupersizeTextureState
{
public:
    void Save(int factor);
    // Textures gone meanwhile are skipped.
    void Restore();

private:
    struct SavedBias
    {
        int instanceID;
        float mipBias;
    };
    std::vector<SavedBias> m_Biases;
    int m_MinAniso = 1, m_MaxAniso = 1;
    bool m_SRGBWrite = false;
};
