#pragma once

#include <cstdarg>

#include <cstdint>

// The flat functions through which the app shell starts, steps, pauses and
// stops the engine. Main thread, except where a function says otherwise.

// The delegate class UIApplicationMain makes; a bridge loaded before main
// may replace it.
extern const char* AppControllerClassName;

// Set once by InitTrampoline: system version at least 7.0, 8.0, 9.0, 9.1.
extern bool gSystemVersionAtLeast7_0;
extern bool gSystemVersionAtLeast8_0;
extern bool gSystemVersionAtLeast9_0;
extern bool gSystemVersionAtLeast9_1;
// The program entry's steps.
void RecordStartTime();
void InitTrampoline();
// The console hook InitTrampoline installs when standard output is not a file:
// the line goes to the system log and is printed as well.
bool NSLogConsoleHook(int channel, const char* format, va_list args);
// The program's feature registration: the gyroscope and stylus features of
// the device settings (one pair of flags for the whole shell).
void RegisterProgramFeatures();
void InitEngineRuntime(int argc, char** argv);

// Engine start. Each exits the process with status 1 after printing its
// failure ("   %s\n") when a step fails.
void StartEngineWithoutGraphics(const char* bundlePath);
void StartEngineGraphics(bool forceDirectRendering);
void LoadFirstSceneFromShell();

// One engine frame; at its end the quit requests are carried out.
void RunFrameFromShell(bool batch);
void ShutdownEngineFromShell();
// Before the interface rotates: the device finishes what it was given.
void FinishRenderingForReorientation();

void SetPlayerFocus(bool focused);
// pause: 1 pauses, 0 resumes. Called from another thread, it warns and is
// carried out on the main thread.
void SetPlayerPause(int pause);
void RaisePauseFromShell();
void RaiseResumeFromShell();
void NotifyLowMemory();
void UpdateInputBeforeFrame();

// The graphics-API ids of the build settings' list (Metal 4, OpenGL ES 3 3,
// OpenGL ES 2 2), at most capacity; the single candidate 2 when none fits.
int SelectRenderingApiCandidates(int capacity, int* candidates);
int GetShellRenderingApi();

void RequestRenderingResolution(unsigned width, unsigned height);
void GetRequestedRenderingSize(int* width, int* height);
// orientation 1-4: bit (orientation - 1) of the enabled-orientations mask.
bool IsOrientationEnabled(int orientation);
bool IsOrientationRequestPending();
bool IsAutoRotationRequested();
// ClearOrientationRequest is the screen manager's (Runtime/Shell).

// The Info value "UILaunchStoryboardName", read once; null when absent.
const char* GetLaunchStoryboardName();
// Forgets the name read, so the next call reads the Info again (tests that
// change the bundle).
void ResetLaunchStoryboardName();

class ScreenManagerIPhone;
// The shell's screen manager, made during engine start; null before.
ScreenManagerIPhone* GetShellScreenManager();

// What start-up runs that a test may replace (a failing stand-in).
struct ShellStartupServices
{
    // Starts the managed runtime on the "Managed" folder; false on failure.
    bool (*startManagedRuntime)(const char* managedFolder);
};
ShellStartupServices& GetShellStartupServices();

// Fatal start-up failures print through this and then end the process with
// status 1.
[[noreturn]] void FailStartup(const char* message);
