#pragma once

// The frame pacing and the graphics back end's calls back into the shell.
// Main thread.

class GfxDeviceStats;

// Shell graphics-API ids.
enum
{
    apiOpenGLES2 = 2,
    apiOpenGLES3 = 3,
    apiMetal = 4
};

// The API chosen at launch; 0 before the choice or when none was available.
int DazazSelectedRenderingAPI();

// The target frame rate clamped to 60 when one is set (above 0), else 30.
int GetEffectiveTargetFrameRate();
// The display link's frame interval for fps frames per second: the integer
// part of 60 / fps for fps of at least 1, else 1; never below 1.
int ComputeFrameInterval(int framesPerSecond);

// One engine frame on the main display's context: the input step, then the
// engine frame.
void RunFrameOnMainDisplay();

// Called by the graphics device (ready, each present) and by the engine when
// scripts change the target frame rate.
void NotifyGfxInited();
void NotifyPresent(const GfxDeviceStats& stats);
void NotifyFramerateChange(int framesPerSecond);

// The context chosen at launch (an eagl::Context), on which the graphics
// device renders; null before the choice.
void* GetShellEAGLContext();
// The main display's rendering set-up, called while the device is created.
bool InitMainDisplayRendering();

// Installs the graphics device's shell services on the selected context.
void InstallGfxShellServicesForShell();

// Observers for the program entry: called with the frame's number (from 1)
// right before each engine frame the shell runs.
typedef void (*ShellFrameObserver)(int frameNumber, void* userData);
void SetShellFrameObserver(ShellFrameObserver observer, void* userData);
