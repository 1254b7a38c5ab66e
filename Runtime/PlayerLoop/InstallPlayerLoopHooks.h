#pragma once

// Engine start-up, once, before the graphics device is created: writes the
// player's own hooks into their slots (those whose work exists in this
// build) and lets the graphics device fill its slot when it is created.
// The behaviour managers must exist (Behaviour's class initialisation)
// before the first frame runs.
void InstallPlayerLoopHooks();

// The camera layer's pre-frame step, run by the time hook (slot 0) before
// the time update whenever isNeeded answers true. Null entries skip it.
void SetCameraPreFrameStep(bool (*isNeeded)(), void (*run)());
