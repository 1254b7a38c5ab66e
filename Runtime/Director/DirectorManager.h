#pragma once

#include <map>

#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/AtomicStack.h"
#include "Runtime/scripting/ScriptingTypes.h"

enum PlayableGraphCommandKind
{
    kGraphCommandPlay = 0,
    kGraphCommandStop = 1,
    kGraphCommandDestroy = 2,
};

struct DirectorFrameTime
{
    float timeScale;
    float deltaTime;
    float unscaledDeltaTime;
    UInt64 sampleCount;
    UInt64 previousSampleCount;
    UInt32 sampleRate;
    UInt32 bufferSize;
    double clockDeltaTime;
    double clockDrift;
};

struct DirectorStageEntry
{
    DirectorFrameTime time;
    PlayableGraph* graph;
};

struct DirectorStageCallback
{
    DirectorStageCallbackFunction callback;
    dynamic_array<PlayableOutput*> outputs{kMemDynamicArray};
};

enum ScriptPlayableMethod
{
    kScriptPrepareFrame = 0,
    kScriptProcessFrame,
    kScriptOnDestroy,
    kScriptOnPlayStateChanged,
    kScriptOnGraphStart,
    kScriptOnGraphStop,
    kScriptPlayableMethodCount,
};

struct ScriptPlayableMethods
{
    ScriptingMethodPtr methods[kScriptPlayableMethodCount] = {};
};

class Object;

// Owns every playable graph: applies queued graph commands, runs the prepare
// pass of the graphs of each update stage and the stage callbacks their
// outputs ask for, from nine player-loop hooks, and caches the script
// playables' callbacks per class.
class DirectorManager
{
public:
    DirectorManager();
    ~DirectorManager();

    PlayableGraph* CreateGraph();
    void DestroyGraph(const PlayableHandle& graphHandle);
    // Any thread.
    void PushCommand(PlayableGraph* graph, int kind);
    // Every output of every graph, those awaiting their destroy command
    // too, hears that the object goes: an output may name it without
    // being known to it.
    void NotifyObjectDestroyed(Object* object);

    void ProcessCommands();
    void RebuildStageLists();
    void EvaluateStage(int stage);
    void RunStageCallbacks(int stage);
    // The stage hook's work when the world plays this frame.
    void UpdateStage(int stage);
    void SampleGameTime();
    void SampleFixedTime();
    // Stage 5's frame end: pending playables of playing graphs, commands.
    void FrameEnd();
    // Only while the world is not playing.
    void IdleEvaluation();

    SInt16 FindScriptMethods(ScriptingClassPtr klass);
    const ScriptPlayableMethods& GetScriptMethods(SInt16 index) const;
    void ClearScriptMethodCache();
    // The cache of the manager in place; 0 when there is none.
    static SInt16 FindScriptMethodsFor(ScriptingClassPtr klass);

    // The graph's delta for a stage's time record.
    static double GraphDeltaTime(const PlayableGraph& graph, const DirectorFrameTime& time);

    ListNode<PlayableGraph>& GetPlayingGraphs() { return m_PlayingGraphs; }
    ListNode<PlayableGraph>& GetStoppedGraphs() { return m_StoppedGraphs; }
    const dynamic_array<DirectorStageEntry>& GetWorkerGraphs(int stage) const { return m_WorkerGraphs[stage]; }
    const dynamic_array<DirectorStageEntry>& GetMainThreadGraphs(int stage) const { return m_MainThreadGraphs[stage]; }
    const dynamic_array<DirectorStageCallback>& GetStageCallbacks(int stage) const { return m_StageCallbacks[stage]; }
    DirectorFrameTime& GetGameTime() { return m_GameTime; }

private:
    void DestroyGraphNow(PlayableGraph* graph);

    DirectorFrameTime m_GameTime;
    DirectorFrameTime m_FixedTime;
    dynamic_array<DirectorStageEntry> m_WorkerGraphs[kDirectorStageCount];
    dynamic_array<DirectorStageEntry> m_MainThreadGraphs[kDirectorStageCount];
    dynamic_array<DirectorStageCallback> m_StageCallbacks[kDirectorStageCount];
    std::map<ScriptingClassPtr, SInt16> m_ScriptClassMap;
    dynamic_array<ScriptPlayableMethods> m_ScriptMethodTables;
    ListNode<PlayableGraph> m_PlayingGraphs;
    ListNode<PlayableGraph> m_StoppedGraphs;
    ScriptPlayableMethods m_NoScriptMethods;
    UInt32 m_Generation;
    AtomicStack* m_Commands;
};

// The process's manager; made by the director's start-up registration.
DirectorManager& GetDirectorManager();
DirectorManager* GetDirectorManagerPtr();
// Start-up and shut-down of the director: the pools, the manager and its
// player-loop hooks. Both may run again (tests).
void CreateDirectorManager();
void DestroyDirectorManager();
