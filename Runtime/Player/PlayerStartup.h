#pragma once

#include "Runtime/core/strings/CoreString.h"

// The player's life: two start-up stages (without graphics at launch, with
// graphics once the device exists), the first scene, and the ordered
// shut-down. Main thread only. Start-up failures print one console line and
// answer false.

// Once per process: records the main thread, gives it its temporary
// allocator, creates the file-system root and runs the registered
// initializers. A second call does nothing.
void InitRuntimeOnce();
// The counterpart, at the very end; does nothing without InitRuntimeOnce.
void CleanupRuntime();
bool IsRuntimeInitialized();
// Whether the calling thread is the one that started the engine.
bool IsPlayerMainThread();

// dataFolder is the bundle folder joined with "Data". Loads the managers
// needed before graphics from "globalgamemanagers".
bool PlayerInitEngineNoGraphics(const core::string& dataFolder, const core::string& bundleFolder);
// Classes, managers, modules and the frame hooks; always true.
bool InitializeEngine();
// After the graphics device exists: the graphics half of the engine and
// every global manager.
bool PlayerInitEngineGraphics();
// Once until CleanupEngineGraphics; always true.
bool InitializeEngineGraphics();
bool CleanupEngineGraphics();
bool IsEngineGraphicsInitialized();

// The first scene is loaded by LoadFirstScene (Runtime/SceneManager), which
// start-up prepares: it reads the build settings' scene list and resets the
// time manager's clock through the hooks InitializeEngine installs.

// Run when a scene load completed.
void PostSceneLoadUpdate();

// Shut-down. CleanupPlayer answers false when a script cancelled an unforced
// quit; the player then keeps running.
bool CleanupPlayer(bool forced);
bool BroadcastApplicationQuit(bool forced);
void CleanupEngine();
// Destroys every remaining object and the global managers (PlayerSettings
// stays).
void DestroyWorldAtShutdown();
