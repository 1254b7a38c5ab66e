#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "managed/engine/Component.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

// What the statistics overlay shows: one label of counters, then the
// labels of its scroll view (class entries, native values, next id, and
// the id map's entries per target type, by type name).
struct JsStatisticsLabels
{
    std::string counters;
    std::vector<std::string> scrolled;
};

// The component on the one persistent game object that starts the script
// engine, loads the start-up scripts and drives the three global script entry
// points every frame, late frame and fixed step. Its handlers carry the
// engine's message names in its class record.
struct JsEngineHost : DazazEngine::MonoBehaviour
{
    // The game object the host is looked up by when a script component needs
    // the engine before the host woke.
    static constexpr const char* kHostObjectName = "JsEngineHost";
    // The global script functions the host calls.
    static constexpr const char* kFrameFunction = "jsOnFrame";
    static constexpr const char* kLateFrameFunction = "jsOnLateFrame";
    static constexpr const char* kFixedStepFunction = "jsOnFixedStep";
    static constexpr const char* kQuitFunction = "jsOnQuit";

    // Settings of the component as placed in the scene.
    bool usePrecompiledScripts = false;
    bool debuggerWanted = true;
    int32_t debuggerPort = 5086;
    bool debuggerActive = true;
    float gcIntervalSeconds = -1.0f;
    System::ArrayOf<System::String*>* startupScripts = nullptr;
    int32_t callsLastFrame = 0;
    int32_t frameFunctionId = 0;
    // The scripts' frame steps run in this process, for components that
    // name frames as the scripts count them.
    static inline int64_t framesRun = 0;
    // The engine frame whose step was the last of framesRun.
    static inline int32_t lastFrameRun = -1;
    // framesRun as seen from anywhere in this frame: an event handled before
    // the scripts' step of the frame counts the frame as that step will.
    static int64_t FramesRunThisFrame();
    int32_t lateFrameFunctionId = 0;
    int32_t fixedStepFunctionId = 0;
    float gcTimer = 0.0f;
    bool showStatistics = false;
    DazazEngine::Vector2 statisticsScroll{0.0f, 0.0f};
    // A later scene's host whose start-up scripts joined the running one.
    bool scriptsJoined = false;

    static inline JsEngineHost* instance = nullptr;
    // 0 not started, 1 ready, 2 start failed.
    static inline int32_t startState = 0;
    // Some start-up script did not load (said once when the engine started).
    static inline bool scriptsUnloaded = false;
    static bool ScriptsUnloaded() { return scriptsUnloaded; }

    static bool IsReady() { return startState == 1; }
    static bool IsStartFailed() { return startState == 2; }
    static void SetReady(bool ready)
    {
        if (ready)
            startState = 1;
    }
    static void SetStartFailed(bool failed) { startState = failed ? 2 : 0; }

    static void EnsureStarted(JsEngineHost* host);
    // Safe from any thread: the action runs at the start of the next frame.
    void QueueOnMainThread(std::function<void()> action);

    void OnWake();
    void OnFrame();
    void OnLateFrame();
    void OnFixedStep();
    void OnQuitting();
    void OnHostDestroyed();
    void OnEngineStarted(bool success);
    // The engine's GUI pass: the statistics overlay when it is asked for.
    void OnDrawGui();
    // Draws the overlay with the automatic layout; the scroll view's new
    // position comes back.
    DazazEngine::Vector2 DrawStatistics(DazazEngine::Vector2 scroll);
    static constexpr float kStatisticsScrollHeight = 280.0f;
    static JsStatisticsLabels StatisticsLabels(int32_t callsLastFrame);

    static void DefineClass(ro2ded::ClassBuilder<JsEngineHost>& c);

    // Requires the start-up scripts of a scene that arrived after the
    // engine started (scripts already run are skipped) and looks the entry
    // points up again.
    void JoinScripts(System::ArrayOf<System::String*>* scripts);
    // A script component of a scene that arrived may wake before the
    // scene's host: the host's scripts join first, so that its classes are
    // there.
    static void JoinArrivedSceneHost();

private:
    void FindEntryPoints();
    // Names the start-up scripts that did not load ("a, b"), once for the
    // scripts a host required; nothing for none.
    static void ReportUnloaded(const std::string& unloaded);
    bool IsInstance() const;
    void CallEntryPoint(int32_t functionId);
};
