#pragma once

// What the shell reads of the player and build settings, in one unit of its
// own (the settings and the serialized-file tables each declare a 128-bit
// record type of the same name). Each answers a neutral value without the
// settings loaded.

class ScreenManager;

// The orientation permissions and the default orientation, as requests to
// the screen manager.
void ApplyOrientationSettings(ScreenManager& screen);
// The accelerometer's rate for the motion sensors' start: the player
// settings' frequency in samples a second (0 or below: no accelerometer).
void ApplyMotionSettings();
// 2 or above: the application keeps running in the background.
int GetBackgroundBehaviorSetting();
// The build settings' graphics-API list as shell ids (see
// SelectRenderingApiCandidates).
int ReadRenderingApiCandidates(int capacity, int* candidates);
