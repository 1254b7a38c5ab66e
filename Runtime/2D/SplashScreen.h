#pragma once

#include "Runtime/math/ColorRGBA.h"
#include "Runtime/math/Rectf.h"

class PlayerSettingsSplashScreen;

// The start-up splash sequence drawn over the first frames while the first
// scene loads: a background, the configured logos one after another, the
// engine logo, then a short fade-out. It is drawn straight with the device
// after the frame's rendering and needs no scene objects.

enum SplashScreenState
{
    kSplashNotStarted = 0,
    kSplashShowingLogos = 1,
    kSplashFadingOut = 2,
    kSplashFinished = 3
};

void BeginSplashScreen();
bool IsSplashScreenEnabled();
void UpdateSplashScreen();
bool IsSplashScreenFinished();
bool IsSplashScreenFadingOut();
void BeginSplashScreenFadeOut();
// True holds the sequence where it is; false moves it on past the pause.
void PauseSplashScreen(bool pause);
// The per-frame entry: draws unless the sequence is finished (clearing
// first while logos show).
void DrawSplashOverlay();
void DrawSplashScreen(bool clear);
// Back to not started (shut-down and tests).
void ResetSplashScreen();

// What the sequence shows now (tests and diagnostics).
struct SplashScreenStatus
{
    int state;
    int logoIndex;
    bool showsEngineLogo;  // the current logo is the engine logo
    bool engineLogoUnder;  // the engine logo is drawn as a band under the logos
    float currentDuration; // seconds the current state lasts
    float totalDuration;
    bool paused;
};
SplashScreenStatus GetSplashScreenStatus();

// The background colour: white under a background image, otherwise the
// setting's colour moved toward black (logo style 1) or white (style 0) by
// the overlay opacity, so that the logo keeps its contrast.
ColorRGBA GetSplashBackgroundColor(const PlayerSettingsSplashScreen& settings, bool hasBackgroundImage);
// The texture rectangle of a background image of aspect width / height,
// cropped about its centre so the image fills a width x height screen.
Rectf CropSplashBackgroundUVs(const Rectf& uvs, float aspect, float width, float height);
// A logo's quad inside box at time now: alpha of the 0.8-second fades at
// both ends of [start, end] (nothing drawn at 0), and the rectangle of the
// logo's aspect, scaled (and growing when zoomed) and centred in the box.
float GetSplashLogoAlpha(float now, float start, float end);
Rectf GetSplashLogoRect(const Rectf& box, float now, float end, bool zoom, float logoZoom, float scale, float aspect);
