/*
 * Drives playable graphs through the player loop: seven stage hooks evaluate the playing graphs,
 * and two more hooks sample the game and fixed times that those evaluations use. Play, stop and
 * destroy requests are queued as commands and applied at set points, so the graph lists do not
 * change in the middle of a walk. Applying commands rebuilds the per-stage lists, which hold raw
 * graph and output pointers. The rest finds the callback methods of script classes, caches them
 * per class behind a small index stored in the playable, and invokes them. All of it hangs on one
 * global manager, created and destroyed through the init registry.
 */
#include "Runtime/Director/DirectorManager.h"

#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Director/ScriptPlayableCallbacks.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoop.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/PlayerLoop/PlayerLoopSlots.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ManagedInvocation.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingLookup.h"

namespace
{
const char* const kHookOwner = "director";
// Frame start, fixed time, then stages 0 to 6.
const int kFrameStartSlot = PlayerLoopSlot::DirectorFrameStart;
const int kFixedTimeSlot = PlayerLoopSlot::DirectorFixedTime;
// Indexed by stage number, in step with kStageHooks below; both tables must keep the same order.
const int kStageSlots[kDirectorStageCount] = {
    PlayerLoopSlot::DirectorUpdateStage0, PlayerLoopSlot::DirectorUpdateStage1, PlayerLoopSlot::DirectorUpdateStage2,
    PlayerLoopSlot::DirectorUpdateStage3, PlayerLoopSlot::DirectorUpdateStage4, PlayerLoopSlot::DirectorUpdateStage5,
    PlayerLoopSlot::DirectorUpdateStage6};
// The order must match the kScript... constants, since CallScript uses those as indexes into the
// method table filled from these names.
const char* const kScriptMethodNames[kScriptPlayableMethodCount] = {
    "PrepareFrame", "ProcessFrame", "OnDestroy", "OnPlayStateChanged", "OnGraphStart", "OnGraphStop"};

DirectorManager* gManager = nullptr;

// One queued request for a graph. It is allocated in PushCommand and freed by whoever pops it.
struct PlayableGraphCommand
{
    // Must stay the first member: popped nodes are cast straight back to the command that holds
    // them.
    AtomicNode link;
    PlayableGraph* graph;
    SInt32 kind;
};

void FrameStartHook()
{
    if (gManager != nullptr)
        gManager->SampleGameTime();
}

void FixedTimeHook()
{
    if (gManager != nullptr)
        gManager->SampleFixedTime();
}

// The hook type takes no argument, so the stage number is baked in as a template parameter, giving
// one function per stage.
template <int Stage> void StageHook()
{
    if (gManager == nullptr)
        return;
    bool playing = IsWorldPlayingThisFrame();
    // Stage 5 also closes the frame. Its graphs are updated before FrameEnd, so playables waiting
    // for destruction go after that evaluation, and the clean-up runs even while the world is not
    // playing.
    if (Stage == 5)
    {
        if (playing)
            gManager->UpdateStage(5);
        gManager->FrameEnd();
        // Without a playing world the other stages do nothing, so graphs marked for immediate
        // evaluation get their turn here instead.
        if (!playing)
            gManager->IdleEvaluation();
        return;
    }
    if (!playing)
        return;
    // The short circuit matters: the device is asked for its frame state only once it is known to
    // be active.
    if (Stage == 6 && !(IsGfxDeviceActive() && GetGfxDevice().IsValidFrameState()))
        return;
    gManager->UpdateStage(Stage);
}

const PlayerLoopHook kStageHooks[kDirectorStageCount] = {&StageHook<0>, &StageHook<1>, &StageHook<2>, &StageHook<3>,
                                                         &StageHook<4>, &StageHook<5>, &StageHook<6>};

// Sets or clears all nine slots together. Passing null as the hook empties the slot.
void InstallHooks(bool install)
{
    SetPlayerLoopHook(kFrameStartSlot, install ? &FrameStartHook : nullptr, kHookOwner);
    SetPlayerLoopHook(kFixedTimeSlot, install ? &FixedTimeHook : nullptr, kHookOwner);
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
        SetPlayerLoopHook(kStageSlots[stage], install ? kStageHooks[stage] : nullptr, kHookOwner);
}

// Job body for one graph. The job receives just the list and an index, so the frame time travels
// inside the entry, where EvaluateStage put it beforehand.
void EvaluateWorkerGraph(void* userData, unsigned index)
{
    DirectorStageEntry& entry = (*static_cast<dynamic_array<DirectorStageEntry>*>(userData))[index];
    entry.graph->Evaluate(kPlayableEvaluateUpdate, DirectorManager::GraphDeltaTime(*entry.graph, entry.time));
}

// Once every object is gone at shut-down: the last commands, and script
// classes that are about to go.
void AllObjectsDestroyed()
{
    if (gManager == nullptr)
        return;
    // Commands go first because evaluating and destroying graphs may still call script methods
    // through the cache cleared next.
    gManager->ProcessCommands();
    gManager->ClearScriptMethodCache();
}

// Ties the manager's lifetime to the engine's init and cleanup passes; both callbacks ignore their
// argument.
const InitCleanupRegistration kDirectorRegistration([](void*) { CreateDirectorManager(); },
                                                    [](void*) { DestroyDirectorManager(); }, 0);
} // namespace

DirectorManager::DirectorManager()
    : m_GameTime{}, m_FixedTime{}, m_ScriptMethodTables(kMemDirector), m_Generation(0),
      m_Commands(AtomicStack::Create())
{
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
    {
        m_WorkerGraphs[stage].set_memory_label(kMemDirector);
        m_MainThreadGraphs[stage].set_memory_label(kMemDirector);
        m_StageCallbacks[stage].set_memory_label(kMemDirector);
    }
    // An empty list is a head linked to itself, which is what the loops over these lists test for.
    m_PlayingGraphs.InitializeAsHead();
    m_StoppedGraphs.InitializeAsHead();
}

DirectorManager::~DirectorManager()
{
    // Pending commands are applied while the lists and the script cache are still intact. gManager
    // still points here during destruction, as it is cleared after the delete.
    ProcessCommands();
    ClearScriptMethodCache();
    // Graphs still alive at shut-down go with the manager.
    for (ListNode<PlayableGraph>* head : {&m_PlayingGraphs, &m_StoppedGraphs})
        while (head->next != head)
        {
            // The graph is unlinked before it is destroyed, so the next pass reads a fresh
            // head->next and never a freed node.
            PlayableGraph* graph = head->next->owner;
            graph->m_ManagerLink.Unlink();
            DestroyGraphNow(graph);
        }
    // ProcessCommands stops after ten passes, and destroying graphs may queue more. Whatever is
    // left is freed without touching its graph pointer, since the graphs are gone by now.
    for (AtomicNode* node = m_Commands->PopAll(); node != nullptr;)
    {
        // Read the successor before the node's memory is released.
        AtomicNode* next = node->next.load(std::memory_order_relaxed);
        DeleteWithLabel(reinterpret_cast<PlayableGraphCommand*>(node), kMemTempJobAlloc);
        node = next;
    }
    AtomicStack::Destroy(m_Commands);
    m_PlayingGraphs.Unlink();
    m_StoppedGraphs.Unlink();
}

PlayableGraph* DirectorManager::CreateGraph()
{
    PlayableGraph* graph = RequireAllocation(NewWithLabel<PlayableGraph>(kMemDirector), "a PlayableGraph");
    // A new graph starts out stopped and stays out of the stage lists until a play command moves
    // it.
    graph->m_ManagerLink.InsertBefore(m_StoppedGraphs);
    return graph;
}

// Splits destruction in two: the handle is invalidated at once, while the graph itself lives on
// until ProcessCommands reaches the queued command. Stage evaluation can therefore finish with it
// first.
void DirectorManager::DestroyGraph(const PlayableHandle& graphHandle)
{
    PlayableGraph* graph = static_cast<PlayableGraph*>(GetHandleObject(graphHandle));
    if (graph == nullptr)
        return;
    // Clearing the object makes a second destroy through the same handle find nothing and return,
    // so the graph is not queued twice.
    graphHandle.node->version += 1;
    graphHandle.node->object = nullptr;
    PushCommand(graph, kGraphCommandDestroy);
}

// Takes a raw graph pointer, so the graph must still be alive when the command is applied. The new
// state takes effect then, not on return.
void DirectorManager::PushCommand(PlayableGraph* graph, int kind)
{
    PlayableGraphCommand* command =
        RequireAllocation(NewWithLabel<PlayableGraphCommand>(kMemTempJobAlloc), "a PlayableGraph command");
    command->link.next.store(nullptr, std::memory_order_relaxed);
    command->graph = graph;
    command->kind = kind;
    m_Commands->Push(&command->link);
}

void DirectorManager::NotifyObjectDestroyed(Object* object)
{
    if (object == nullptr)
        return;
    // Stopped graphs are told as well, because their outputs may refer to the object and the graph
    // can be played again later. A graph whose destroy command is still queued also sits in one of
    // the two lists.
    for (ListNode<PlayableGraph>* head : {&m_PlayingGraphs, &m_StoppedGraphs})
        for (ListNode<PlayableGraph>* node = head->next; node != head; node = node->next)
        {
            ListNode<PlayableOutput>& outputs = node->owner->GetOutputs();
            for (ListNode<PlayableOutput>* out = outputs.next; out != &outputs; out = out->next)
                out->owner->OnObjectDestroyed(object);
        }
}

// Frees the graph immediately. The caller must have taken it off its manager list already, as
// nothing here unlinks it.
void DirectorManager::DestroyGraphNow(PlayableGraph* graph)
{
    graph->DestroyContents();
    // The contents go first, then the handle record returns to its pool, and the graph forgets the
    // record before it is deleted.
    ReleasePlayableHandleRecord(kGraphHandlePool, graph->GetHandleRecord());
    graph->ClearHandleRecord();
    DeleteWithLabel(graph, kMemDirector);
}

// Applies queued commands in submission order and rebuilds the stage lists if there were any.
// Stage entries keep raw graph pointers, so the rebuild is what drops graphs destroyed here.
void DirectorManager::ProcessCommands()
{
    bool handled = false;
    dynamic_array<PlayableGraphCommand*> commands(kMemTempAlloc);
    // Evaluating a graph can queue further commands, which the next pass picks up. The limit of
    // ten keeps commands that keep queueing others from looping forever; the remainder waits for
    // the next call.
    for (int pass = 0; pass < 10; ++pass)
    {
        AtomicNode* node = m_Commands->PopAll();
        if (node == nullptr)
            break;
        commands.clear();
        // All nodes are collected before any is freed, since this walk reads the next pointer
        // inside them.
        for (; node != nullptr; node = node->next.load(std::memory_order_relaxed))
            commands.push_back(reinterpret_cast<PlayableGraphCommand*>(node));
        // Popping gives newest first; apply them in the order of submission.
        for (size_t i = commands.size(); i-- > 0;)
        {
            PlayableGraphCommand* command = commands[i];
            PlayableGraph* graph = command->graph;
            int kind = command->kind;
            // Graph and kind were copied out above, so the command can go before the evaluation,
            // which may itself queue new ones.
            DeleteWithLabel(command, kMemTempJobAlloc);
            handled = true;
            // Off its current list whatever the kind: play and stop link it again below, destroy
            // does not.
            graph->m_ManagerLink.Unlink();
            graph->AdvanceFrameId();
            switch (kind)
            {
            case kGraphCommandPlay:
                graph->Evaluate(kPlayableEvaluatePlay, 0.0);
                graph->m_ManagerLink.InsertBefore(m_PlayingGraphs);
                break;
            case kGraphCommandStop:
                graph->Evaluate(kPlayableEvaluateStop, 0.0);
                graph->m_ManagerLink.InsertBefore(m_StoppedGraphs);
                break;
            default:
                graph->Evaluate(kPlayableEvaluateDestroy, 0.0);
                DestroyGraphNow(graph);
                break;
            }
        }
    }
    if (handled)
        RebuildStageLists();
}

// Rebuilds everything from the playing list. A graph's flags, update stage and outputs' callback
// requests are read here, so a later change to them shows up in the lists at the next rebuild.
void DirectorManager::RebuildStageLists()
{
    for (int stage = 0; stage < kDirectorStageCount; ++stage)
    {
        m_WorkerGraphs[stage].clear();
        m_MainThreadGraphs[stage].clear();
        m_StageCallbacks[stage].clear();
    }
    dynamic_array<DirectorStageCallbackRequest> requests(kMemTempAlloc);
    for (ListNode<PlayableGraph>* node = m_PlayingGraphs.next; node != &m_PlayingGraphs; node = node->next)
    {
        PlayableGraph* graph = node->owner;
        UInt8 flags = graph->GetFlags();
        // The time is left zeroed; EvaluateStage fills it in for worker entries just before use.
        DirectorStageEntry entry{DirectorFrameTime{}, graph};
        if (flags & kGraphCanEvaluateOnWorker)
        {
            m_WorkerGraphs[graph->GetUpdateStage()].push_back(entry);
            graph->SetFlags(flags | kGraphInWorkerList);
        }
        else
        {
            m_MainThreadGraphs[graph->GetUpdateStage()].push_back(entry);
            graph->SetFlags(flags & UInt8(~kGraphInWorkerList));
        }
        ListNode<PlayableOutput>& outputs = graph->GetOutputs();
        for (ListNode<PlayableOutput>* out = outputs.next; out != &outputs; out = out->next)
        {
            requests.clear();
            out->owner->GetStageCallbacks(requests);
            for (const DirectorStageCallbackRequest& request : requests)
            {
                // Requests for a stage outside 0 to 6 are dropped, which keeps the array index
                // below valid.
                if (request.stage < 0 || request.stage >= kDirectorStageCount)
                    continue;
                dynamic_array<DirectorStageCallback>& callbacks = m_StageCallbacks[request.stage];
                DirectorStageCallback* found = nullptr;
                // Outputs asking for the same function in the same stage share one entry. If
                // outputs A and B both request F for stage 3, F is called once with A and B rather
                // than twice.
                for (DirectorStageCallback& callback : callbacks)
                    if (callback.callback == request.callback)
                    {
                        found = &callback;
                        break;
                    }
                if (found == nullptr)
                {
                    callbacks.emplace_back();
                    found = &callbacks.back();
                    found->callback = request.callback;
                }
                found->outputs.push_back(out->owner);
            }
        }
    }
}

// Picks the delta that matches the graph's time mode. A graph in any other mode is still evaluated
// with its stage, but with a delta of 0, so time does not advance it.
double DirectorManager::GraphDeltaTime(const PlayableGraph& graph, const DirectorFrameTime& time)
{
    switch (graph.GetTimeMode())
    {
    case kGraphTimeExternalClock:
        return time.clockDeltaTime;
    case kGraphTimeGame:
        return time.deltaTime;
    case kGraphTimeUnscaled:
        return time.unscaledDeltaTime;
    default:
        return 0.0;
    }
}

void DirectorManager::EvaluateStage(int stage)
{
    // Stages 0 and 1 run on fixed time, 2 to 6 on game time. SampleFixedTime and SampleGameTime
    // split the stages at the same point, so the three must change together.
    const DirectorFrameTime& time = stage < 2 ? m_FixedTime : m_GameTime;
    dynamic_array<DirectorStageEntry>& workers = m_WorkerGraphs[stage];
    if (!workers.empty())
    {
        for (DirectorStageEntry& entry : workers)
            entry.time = time;
        JobFence fence;
        ScheduleJobForEach(fence, &EvaluateWorkerGraph, &workers, int(workers.size()), nullptr, 0);
        // Waiting here is required: the jobs point into the worker list, and the topology notices
        // below must not run while a graph is still being evaluated.
        SyncJobFence(fence);
    }
    for (DirectorStageEntry& entry : m_MainThreadGraphs[stage])
    {
        entry.graph->Evaluate(kPlayableEvaluateUpdate, GraphDeltaTime(*entry.graph, time));
        entry.graph->NotifyTopologyChanged();
    }
    // Worker graphs are notified from this thread after all jobs are done, instead of from within
    // a job.
    for (DirectorStageEntry& entry : workers)
        entry.graph->NotifyTopologyChanged();
}

// Calls each distinct function registered for the stage once, handing it all outputs that asked
// for it.
void DirectorManager::RunStageCallbacks(int stage)
{
    // A callback may change the lists; it runs over a copy.
    dynamic_array<DirectorStageCallback> callbacks(kMemTempAlloc);
    for (const DirectorStageCallback& callback : m_StageCallbacks[stage])
    {
        callbacks.emplace_back();
        callbacks.back().callback = callback.callback;
        for (PlayableOutput* output : callback.outputs)
            callbacks.back().outputs.push_back(output);
    }
    for (DirectorStageCallback& callback : callbacks)
        if (callback.callback != nullptr)
            callback.callback(callback.outputs);
}

// The order counts: commands first, so that graphs just played or stopped are in or out of the
// lists; callbacks last, so that they see this stage's results.
void DirectorManager::UpdateStage(int stage)
{
    ProcessCommands();
    EvaluateStage(stage);
    RunStageCallbacks(stage);
}

void DirectorManager::SampleGameTime()
{
    // Topped up once per game-time sample, ahead of the evaluations that follow.
    PlayableConnectionPool::Refill();
    TimeManager* timeManager = GetTimeManager();
    // Without a time manager the scale is 1 and the deltas are 0, so graphs are evaluated but do
    // not move.
    m_GameTime.timeScale = timeManager != nullptr ? timeManager->GetTimeScale() : 1.0f;
    m_GameTime.deltaTime = timeManager != nullptr ? timeManager->GetDeltaTime() : 0.0f;
    m_GameTime.unscaledDeltaTime = timeManager != nullptr ? timeManager->GetUnscaledDeltaTime() : 0.0f;
    // No sample clock is fed here, so the clock follows scaled game time.
    m_GameTime.clockDeltaTime = m_GameTime.deltaTime;
    // Gives the graphs of the game-time stages a new frame id. Graphs started later in the frame
    // get theirs in ProcessCommands.
    for (int stage = 2; stage < kDirectorStageCount; ++stage)
    {
        for (DirectorStageEntry& entry : m_WorkerGraphs[stage])
            entry.graph->AdvanceFrameId();
        for (DirectorStageEntry& entry : m_MainThreadGraphs[stage])
            entry.graph->AdvanceFrameId();
    }
}

void DirectorManager::SampleFixedTime()
{
    TimeManager* timeManager = GetTimeManager();
    m_FixedTime.timeScale = timeManager != nullptr ? timeManager->GetTimeScale() : 1.0f;
    m_FixedTime.deltaTime = timeManager != nullptr ? timeManager->GetFixedDeltaTime() : 0.0f;
    m_FixedTime.unscaledDeltaTime = timeManager != nullptr ? timeManager->GetUnscaledDeltaTime() : 0.0f;
    m_FixedTime.clockDeltaTime = m_FixedTime.deltaTime;
    // Graphs in the two fixed stages advance with the fixed-time sample, separately from those in
    // SampleGameTime.
    for (int stage = 0; stage < 2; ++stage)
    {
        for (DirectorStageEntry& entry : m_WorkerGraphs[stage])
            entry.graph->AdvanceFrameId();
        for (DirectorStageEntry& entry : m_MainThreadGraphs[stage])
            entry.graph->AdvanceFrameId();
    }
}

void DirectorManager::FrameEnd()
{
    // This walk covers the playing list; commands wait until it has ended because they relink
    // graphs.
    for (ListNode<PlayableGraph>* node = m_PlayingGraphs.next; node != &m_PlayingGraphs; node = node->next)
        node->owner->DestroyPendingPlayables();
    ProcessCommands();
}

void DirectorManager::IdleEvaluation()
{
    for (ListNode<PlayableGraph>* node = m_PlayingGraphs.next; node != &m_PlayingGraphs; node = node->next)
        if (node->owner->GetFlags() & kGraphImmediateEvaluation)
            node->owner->EvaluateNow(0.0);
    ProcessCommands();
}

// Returns the encoded index of the class's method table, or -1 for a null class or one that has
// none of the callbacks. Both outcomes for a real class are cached, so the search runs once per
// class until the cache is cleared.
SInt16 DirectorManager::FindScriptMethods(ScriptingClassPtr klass)
{
    if (klass == nullptr)
        return -1;
    auto found = m_ScriptClassMap.find(klass);
    if (found != m_ScriptClassMap.end())
        return found->second;
    ScriptingClassPtr base = GetCoreScriptingClasses().scriptPlayable;
    ScriptingClassPtr stop = klass;
    // Walks up the parents to the script playable base. If the class does not derive from it, stop
    // ends up null.
    while (stop != nullptr && stop != base)
        stop = GetScriptingClassParent(stop);
    ScriptPlayableMethods methods;
    bool any = false;
    for (int i = 0; i < kScriptPlayableMethodCount; ++i)
    {
        // The search is bounded by stop, so that what counts is a method the script's own classes
        // supply.
        methods.methods[i] = FindScriptingMethodBelow(kScriptMethodNames[i], klass, stop);
        any = any || !methods.methods[i].IsNull();
    }
    if (!any)
    {
        m_ScriptClassMap[klass] = -1;
        return -1;
    }
    m_ScriptMethodTables.push_back(methods);
    // The low two bits hold the generation, the rest the table position plus one. With generation
    // 1 and three tables the index is 1 | (3 << 2) = 13. Counting from one keeps a stored index
    // from being 0, which means not looked up yet.
    SInt16 index = SInt16(m_Generation | (UInt32(m_ScriptMethodTables.size()) << 2));
    m_ScriptClassMap[klass] = index;
    return index;
}

// Decodes an index from FindScriptMethods. With 13, 13 & 3 = 1 must equal the current generation,
// and (13 >> 2) - 1 = 2 selects the third table. For 0, -1 or an index from another generation the
// empty table comes back, so callers can index the result without checking.
const ScriptPlayableMethods& DirectorManager::GetScriptMethods(SInt16 index) const
{
    if (index > 0 && UInt32(index & 3) == m_Generation)
    {
        int record = (index >> 2) - 1;
        if (record >= 0 && size_t(record) < m_ScriptMethodTables.size())
            return m_ScriptMethodTables[record];
    }
    return m_NoScriptMethods;
}

void DirectorManager::ClearScriptMethodCache()
{
    m_ScriptClassMap.clear();
    m_ScriptMethodTables.clear();
    // Playables keep their old index after a clear. Moving the generation on makes it resolve to
    // the empty table instead of to whatever table next takes that position.
    m_Generation = (m_Generation + 1) & 3;
}

SInt16 DirectorManager::FindScriptMethodsFor(ScriptingClassPtr klass)
{
    // With no manager the answer is 0, not -1, so the playable still counts as not looked up and
    // ScriptMethodOf can search later.
    return gManager != nullptr ? gManager->FindScriptMethods(klass) : 0;
}

DirectorManager& GetDirectorManager()
{
    // Requires an existing manager; code that may run before creation or after shut-down should
    // use GetDirectorManagerPtr and test for null.
    return *gManager;
}

DirectorManager* GetDirectorManagerPtr()
{
    return gManager;
}

// Calling it again while a manager exists does nothing. The hooks go in after gManager is set.
void CreateDirectorManager()
{
    if (gManager != nullptr)
        return;
    PrefillPlayableHandleRecords();
    gManager = RequireAllocation(NewWithLabel<DirectorManager>(kMemDirector), "the DirectorManager");
    InstallHooks(true);
    GetGlobalCallbacks().sceneObjectsDestroyed.Register(&AllObjectsDestroyed);
}

void DestroyDirectorManager()
{
    if (gManager == nullptr)
        return;
    // Hooks and callback are removed before the delete, so the player loop cannot enter a manager
    // that is being torn down.
    InstallHooks(false);
    GetGlobalCallbacks().sceneObjectsDestroyed.Unregister(&AllObjectsDestroyed);
    DeleteWithLabel(gManager, kMemDirector);
    gManager = nullptr;
    // The pools go last, because the manager's destructor destroys the remaining graphs, and that
    // still returns handle records to them.
    PlayableConnectionPool::FreeAll();
    FreePooledPlayableHandleRecords();
}

// ---- script callbacks

namespace
{
// Resolves one callback for a playable, searching on first use and storing the index in it. A
// stored -1 is not 0, so a class without callbacks is not searched for again.
ScriptingMethodPtr ScriptMethodOf(Playable& playable, ScriptingObjectPtr object, int which)
{
    if (gManager == nullptr)
        return ScriptingMethodPtr();
    if (playable.GetScriptMethods() == 0)
        playable.SetScriptMethods(gManager->FindScriptMethods(GetScriptingObjectClass(object)));
    return gManager->GetScriptMethods(playable.GetScriptMethods()).methods[which];
}

PlayableScriptFrameData ScriptFrameData(const Playable& playable, const PlayableFrameInfo& info)
{
    PlayableScriptFrameData data{};
    data.frameId = info.frameId;
    data.deltaTime = info.deltaTime;
    data.weight = info.inputWeight;
    data.effectiveWeight = info.effectiveWeight;
    data.effectiveSpeed = info.effectiveSpeed;
    // Bit 0 marks an explicit evaluation, bit 1 discontinuous time; both together give 3.
    data.flags = (info.evaluationType == kPlayableEvaluateExplicit ? 1u : 0u) |
                 (playable.HasFlag(kPlayableDiscontinuousTime) ? 2u : 0u);
    return data;
}

// Shared path of the script calls below. A playable without a script object or without the wanted
// method is skipped quietly, and addArguments runs only when a call will really be made.
template <typename AddArguments> void CallScript(Playable& playable, int which, AddArguments addArguments)
{
    ScriptingObjectPtr object = playable.GetScriptObject();
    if (object == nullptr)
        return;
    ScriptingMethodPtr method = ScriptMethodOf(playable, object, which);
    if (method.IsNull())
        return;
    ManagedInvocation invocation(object, method);
    addArguments(invocation);
    ScriptingObjectPtr exception = nullptr;
    invocation.Invoke(&exception);
}
} // namespace

void CallScriptPrepareFrame(Playable& playable, const PlayableFrameInfo& info)
{
    PlayableScriptFrameData data = ScriptFrameData(playable, info);
    // The struct is passed by address; it lives in this function's frame, which outlasts the
    // invocation.
    CallScript(playable, kScriptPrepareFrame, [&](ManagedInvocation& call) { call.AddStruct(&data); });
}

void CallScriptProcessFrame(Playable& playable, const PlayableFrameInfo& info, ScriptingObjectPtr playerData)
{
    PlayableScriptFrameData data = ScriptFrameData(playable, info);
    CallScript(playable, kScriptProcessFrame,
               [&](ManagedInvocation& call)
               {
                   // Arguments must be added in the order of the script method's parameters: frame
                   // data first, then the player data.
                   call.AddStruct(&data);
                   call.AddObject(playerData);
               });
}

void CallScriptOnDestroy(Playable& playable)
{
    CallScript(playable, kScriptOnDestroy, [](ManagedInvocation&) {});
}

void CallScriptOnPlayStateChanged(Playable& playable, const PlayableFrameInfo& info, int state)
{
    PlayableScriptFrameData data = ScriptFrameData(playable, info);
    CallScript(playable, kScriptOnPlayStateChanged,
               [&](ManagedInvocation& call)
               {
                   call.AddStruct(&data);
                   call.AddInt(state);
               });
}

void CallScriptOnGraphStart(Playable& playable)
{
    CallScript(playable, kScriptOnGraphStart, [](ManagedInvocation&) {});
}

void CallScriptOnGraphStop(Playable& playable)
{
    CallScript(playable, kScriptOnGraphStop, [](ManagedInvocation&) {});
}
