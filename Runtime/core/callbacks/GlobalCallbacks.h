#pragma once

#include "Runtime/core/callbacks/CallbackArray.h"
#include "Runtime/core/log/LogMessage.h"

class AwakeFromLoadQueue;
class Camera;
class DazazScene;
class GarbageCollectorMarker;
struct MonoScriptCache;

// (scene handle, awake queue, load mode) and (scene, scene).
typedef CallbackArray3<int, AwakeFromLoadQueue&, int> SceneAwakeCallbacks;
typedef CallbackArray2<DazazScene*, DazazScene*> ScenePairCallbacks;

// The process-wide record of engine-event callback arrays. Modules register
// their listeners here; the owner of each event invokes its array. The member
// numbers are shared with the rest of the engine and must not move.
//
// A member whose event carries arguments takes its argument types from the
// code that raises the event; members of events not built yet are declared
// without arguments until then.
struct GlobalCallbacks
{
    CallbackArray scenesUnloaded;                // 0: scene loading, after the previous scenes are unloaded
    CallbackArray resizeAudioScriptBuffers;      // 1: audio script-buffer resize
    CallbackArray1<int> sceneUnloading;          // 2: while a scene unloads (scene handle)
    CallbackArray previousSceneObjectsDestroyed; // 3: scene loading, after the old objects are destroyed
    CallbackArray preloadThreadStep;             // 4: every wake-up of the preload thread
    SceneAwakeCallbacks beforeSceneAwake;        // 5: before a loaded scene's objects awake (scene, queue, mode)
    SceneAwakeCallbacks afterSceneAwake;         // 6: after a loaded scene's objects awoke (scene, queue, mode)
    CallbackArray1<GarbageCollectorMarker*> garbageCollectSharedAssets; // 7: unreferenced-asset collection roots
    CallbackArray1<MonoScriptCache*> scriptClassCacheCreated;           // 8: a new script class cache record (it)
    CallbackArray sceneLoadCompleted;                                   // 9: first step of the post-scene-load update
    CallbackArray event10;                                              // 10
    CallbackArray earlyManagersLoaded;       // 11: end of the no-graphics player initialisation
    CallbackArray beforeGfxDeviceCreated;    // 12: graphics-device initialisation, before creation
    CallbackArray engineGraphicsInitialized; // 13: end of the engine graphics initialisation
    CallbackArray globalManagersLoaded;      // 14: end of the player graphics initialisation
    CallbackArray graphicsCapsReady;         // 15: graphics capabilities known
    CallbackArray beforeWorldDestroyed;      // 16: engine shut-down, first
    CallbackArray sceneObjectsDestroyed;     // 17: engine shut-down, second
    CallbackArray event18;                   // 18
    CallbackArray event19;                   // 19
    CallbackArray event20;                   // 20
    CallbackArray scriptingManagerAwake;     // 21: end of the scripting manager's awake-after-load
    CallbackArray event22;                   // 22
    CallbackArray event23;                   // 23
    CallbackArray audioConfigurationChanged; // 24: the audio configuration changed
    CallbackArray event25;                   // 25
    CallbackArray1<bool> pauseChanged;       // 26: player paused (true) or running (false)
    CallbackArray event27;                   // 27
    CallbackArray lowMemory;                 // 28: low-memory warning
    CallbackArray playerQuitting;            // 29: player clean-up, once quitting is accepted
    CallbackArray event30;                   // 30
    CallbackArray event31;                   // 31
    CallbackArray event32;                   // 32
    CallbackArray event33;                   // 33
    CallbackArray exitPlayMode;              // 34: sound manager's exit-play-mode callback
    CallbackArray beforeFirstSceneLoad;      // 35: before the first scene loads
    // 36: a camera is about to render; 37: a script is about to render a camera (camera).
    CallbackArray1<Camera*> beforeCameraRender;
    CallbackArray1<Camera*> beforeScriptCameraRender;
    // 38: after scene culling (static visible indices, their count, dynamic visible indices, their count).
    CallbackArray4<const int*, int, const int*, int> afterSceneCulling;
    // 39 + renderer type: visible renderers of that type (renderers, count, camera, view matrix).
    CallbackArray visibleRenderers39; // 39
    CallbackArray visibleRenderers40; // 40
    CallbackArray visibleRenderers41; // 41
    CallbackArray visibleRenderers42; // 42
    CallbackArray visibleRenderers43; // 43
    CallbackArray visibleRenderers44; // 44
    CallbackArray visibleRenderers45; // 45: line renderers
    CallbackArray event46;            // 46
    CallbackArray event47;            // 47
    CallbackArray event48;            // 48
    // 49: every dispatched log message: (message, stack trace, log type, called on the main thread).
    // Invoked on whichever thread logs.
    CallbackArray4<const char*, const char*, LogType, bool> logMessage;
    ScenePairCallbacks activeSceneChanged; // 50: (previous active scene, new active scene)
    ScenePairCallbacks scenesMerged;       // 51: (source, destination)
    CallbackArray event52;                 // 52
    CallbackArray lightProbesChanged;      // 53: light-probe data changed
    CallbackArray1<int> gfxDeviceEvent;    // 54: graphics-device event (0 initialize, 1 shutdown, ...)
};

enum
{
    kGlobalCallbackArrayCount = 55
};

// The same record for the whole process, zero at start.
GlobalCallbacks& GetGlobalCallbacks();
