/*
 * Walks the trees of playables below the outputs and hands time, weight, speed and play state down
 * to the inputs. Play and Stop evaluate nothing themselves; they queue commands and flip a flag.
 * Evaluate starts the walk, Traverse works out the values of each input, Visit applies them and
 * NotifyPlayState sends the callbacks. The frame id tells which playables an update has already
 * reached, so it must move on before the next update. Destroying takes two steps: playables are
 * marked and queued by handle, then deleted in DestroyPendingPlayables.
 */
#include "Runtime/Director/PlayableGraph.h"

#include <cstring>

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/Director/ScriptPlayableCallbacks.h"
#include "Runtime/core/hash/CRC32.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/strings/FormatString.h"

PlayableGraph::PlayableGraph()
    : m_HandleRecord(nullptr), m_TimeMode(kGraphTimeExternalClock), m_FrameId(0xdeadbeef), m_UpdateStage(2),
      m_PlayableCount(0), m_LastDeltaTime(0.0), m_PendingDestroy(kMemDirector),
      m_Flags(kGraphCanEvaluateOnWorker | kGraphChanged)
{
    // An empty head links to itself, so walks end on coming back to the head and next == head
    // means an empty list.
    m_Playables.InitializeAsHead();
    m_Outputs.InitializeAsHead();
}

// Only detaches the two list heads and deletes nothing linked to them, so DestroyContents has to
// run first.
PlayableGraph::~PlayableGraph()
{
    m_Playables.Unlink();
    m_Outputs.Unlink();
}

PlayableHandle PlayableGraph::GetHandle()
{
    if (m_HandleRecord == nullptr)
        m_HandleRecord = AcquirePlayableHandleRecord(kGraphHandlePool, this);
    return PlayableHandle{m_HandleRecord, m_HandleRecord->version};
}

// In manual mode only the flag is set and no command is queued. The worker flag is refreshed
// first, from the playables linked at this moment. A repeated Play does nothing until Stop clears
// the flag.
void PlayableGraph::Play()
{
    if (IsPlaying())
        return;
    UpdateWorkerFlag();
    if (m_TimeMode != kGraphTimeManual)
        GetDirectorManager().PushCommand(this, kGraphCommandPlay);
    m_Flags |= kGraphPlaying;
}

void PlayableGraph::Stop()
{
    if (!IsPlaying())
        return;
    GetDirectorManager().PushCommand(this, kGraphCommandStop);
    m_Flags &= UInt8(~kGraphPlaying);
}

void PlayableGraph::SetTimeMode(int mode)
{
    if (mode < kGraphTimeExternalClock || mode > kGraphTimeManual)
    {
        WarningString(
            FormatString("PlayableGraph time mode %d is not one of 0 to 3; it stays %d", mode, m_TimeMode).c_str());
        return;
    }
    // Queues a stop whether or not the graph plays, and leaves the kGraphPlaying flag as it was.
    if (mode == kGraphTimeManual)
        GetDirectorManager().PushCommand(this, kGraphCommandStop);
    m_TimeMode = mode;
}

void PlayableGraph::SetUpdateStage(int stage)
{
    // The stage indexes the director's per-stage lists.
    if (stage < 0 || stage >= kDirectorStageCount)
    {
        WarningString(
            FormatString("PlayableGraph update stage %d is not one of 0 to 6; it stays %d", stage, m_UpdateStage)
                .c_str());
        return;
    }
    if (!IsPlaying())
        m_UpdateStage = stage;
}

void PlayableGraph::AddPlayable(Playable* playable)
{
    playable->m_GraphLink.InsertBefore(m_Playables);
    ++m_PlayableCount;
    m_Flags |= kGraphChanged;
    playable->m_Graph = this;
}

UInt32 PlayableGraph::HashOutputName(const char* name)
{
    return name != nullptr ? CRC32End(CRC32Update(CRC32Begin(), name, std::strlen(name))) : CRC32End(CRC32Begin());
}

void PlayableGraph::AddOutput(PlayableOutput* output)
{
    output->m_GraphLink.InsertBefore(m_Outputs);
    m_Flags |= kGraphChanged;
}

// Frees nothing: the mark makes traversals and GetSourcePlayable skip the playable until
// DestroyPendingPlayables deletes it. A stale handle is ignored.
void PlayableGraph::DestroyPlayable(const PlayableHandle& handle)
{
    Playable* playable = static_cast<Playable*>(GetHandleObject(handle));
    if (playable == nullptr)
        return;
    Playable::DisconnectAllInputs(playable);
    Playable::DisconnectFromDestinations(playable);
    playable->SetFlag(kPlayableDestroyed, true);
    m_PendingDestroy.push_back(handle);
    m_Flags |= kGraphChanged;
}

// Goes depth first, so sources are queued before the playable they feed. The IsDestroyed test
// keeps a shared source from being queued twice; a source that also feeds a playable outside the
// subtree is destroyed too.
void PlayableGraph::DestroySubgraphInputs(Playable* playable)
{
    for (int i = 0; i < playable->GetInputCount(); ++i)
    {
        Playable* source = playable->GetInputSource(i);
        // The marker has to be tested before IsDestroyed: it is the value 2, not a pointer that
        // can be followed.
        if (source == nullptr || IsOutputMarker(source) || source->IsDestroyed())
            continue;
        DestroySubgraphInputs(source);
        DestroyPlayable(source->GetHandle());
    }
}

void PlayableGraph::DestroySubgraph(const PlayableHandle& handle)
{
    Playable* playable = static_cast<Playable*>(GetHandleObject(handle));
    if (playable == nullptr || playable->IsDestroyed())
        return;
    Playable::DisconnectFromDestinations(playable);
    DestroySubgraphInputs(playable);
    DestroyPlayable(playable->GetHandle());
}

void PlayableGraph::DestroyPendingPlayables()
{
    // Outputs let go of marked sources before the playables are deleted, while the handles still
    // resolve.
    for (ListNode<PlayableOutput>* node = m_Outputs.next; node != &m_Outputs; node = node->next)
    {
        PlayableOutput* output = node->owner;
        if (output->GetSourcePlayable() == nullptr)
            output->SetSourcePlayable(nullptr);
    }
    if (m_PendingDestroy.empty())
        return;
    dynamic_array<PlayableHandle> pending(kMemTempAlloc);
    // After the swap, anything BeforeDestroy queues goes to the member list and waits for the next
    // call, so the array being walked does not change. The member must not keep the temporary
    // label, hence the line after.
    pending.swap(m_PendingDestroy);
    m_PendingDestroy.set_memory_label(kMemDirector);
    for (const PlayableHandle& handle : pending)
    {
        Playable* playable = static_cast<Playable*>(GetHandleObject(handle));
        // A playable can be queued twice, as when DestroyContents meets one already pending; a
        // handle that no longer resolves is skipped.
        if (playable == nullptr)
            continue;
        playable->BeforeDestroy();
        playable->m_GraphLink.Unlink();
        --m_PlayableCount;
        DeleteWithLabel(playable, kMemDirector);
    }
}

void PlayableGraph::DestroyContents()
{
    // DestroyPlayable leaves the list links alone, so the walk can go on. The outputs are deleted
    // last because DestroyPendingPlayables still goes through them to clear their sources.
    for (ListNode<Playable>* node = m_Playables.next; node != &m_Playables; node = node->next)
        DestroyPlayable(node->owner->GetHandle());
    DestroyPendingPlayables();
    while (m_Outputs.next != &m_Outputs)
    {
        PlayableOutput* output = m_Outputs.next->owner;
        output->BeforeDestroy();
        output->m_GraphLink.Unlink();
        DeleteWithLabel(output, kMemDirector);
    }
}

// Stops at the first playable that refuses, so an empty graph keeps the flag. Every linked
// playable counts, whether or not an output reaches it.
void PlayableGraph::UpdateWorkerFlag()
{
    m_Flags |= kGraphCanEvaluateOnWorker;
    for (ListNode<Playable>* node = m_Playables.next; node != &m_Playables && (m_Flags & kGraphCanEvaluateOnWorker);
         node = node->next)
        if (!node->owner->CanEvaluateOnWorker())
            m_Flags &= UInt8(~kGraphCanEvaluateOnWorker);
}

void PlayableGraph::Evaluate(int evaluationType, double deltaTime)
{
    PlayableFrameInfo info{};
    info.frameId = m_FrameId;
    info.deltaTime = deltaTime;
    info.rootTime = 0.0;
    info.playerData = nullptr;
    info.effectiveWeight = 1.0f;
    info.inputWeight = 1.0f;
    info.effectiveSpeed = 1.0f;
    info.playState = (evaluationType == kPlayableEvaluateStop || evaluationType == kPlayableEvaluateDestroy) ? 0 : 1;
    info.evaluationType = evaluationType;
    // Stored before the outputs are checked, so the delta is kept even when nothing gets
    // evaluated.
    m_LastDeltaTime = deltaTime;
    if (m_Outputs.next == &m_Outputs)
    {
        WarningString("PlayableGraph being evaluated with no outputs. Playables will not be updated");
        return;
    }
    for (ListNode<PlayableOutput>* node = m_Outputs.next; node != &m_Outputs; node = node->next)
    {
        PlayableOutput* output = node->owner;
        Playable* source = output->GetSourcePlayable();
        if (source == nullptr)
            continue;
        // Traverse overwrites the structure on its way down, so each output needs a fresh copy.
        PlayableFrameInfo frame = info;
        bool changed = false;
        Traverse(source, nullptr, 1.0f, frame, changed);
        if (changed)
            output->m_TopologyChanged = 1;
    }
}

// A null parent marks the root, which supplies the starting time, speed and state. Below it
// weights and speeds multiply, and an input plays only if everything above it on the path plays.
// With port weights 0.5 and then 0.4, the lower input gets effectiveWeight 0.2 and inputWeight
// 0.4.
void PlayableGraph::Traverse(Playable* playable, Playable* parent, float weight, PlayableFrameInfo& info, bool& changed)
{
    if (parent == nullptr)
    {
        info.rootTime = playable->GetTime();
        if (info.playState == 1)
            info.playState = playable->GetPlayState();
        info.effectiveSpeed = float(playable->GetSpeed());
        info.effectiveWeight = info.inputWeight = weight;
    }
    if (!Visit(playable, parent == nullptr, info, changed))
        return;
    // Kept in locals because the whole recursion shares info and the first input overwrites these
    // fields.
    const float parentWeight = info.effectiveWeight;
    const float parentSpeed = info.effectiveSpeed;
    const SInt32 parentState = info.playState;
    for (int i = 0; i < playable->GetInputCount(); ++i)
    {
        Playable* source = playable->GetInputSource(i);
        if (source == nullptr || IsOutputMarker(source) || source->IsDestroyed())
            continue;
        float portWeight = playable->GetConnections()->inputs[i].weight;
        info.inputWeight = portWeight;
        info.effectiveWeight = parentWeight * portWeight;
        info.effectiveSpeed = parentSpeed * float(source->GetSpeed());
        info.playState = (parentState == 1 && source->GetPlayState() == 1) ? 1 : 0;
        Traverse(source, playable, portWeight, info, changed);
    }
}

// Returns whether to go on to the inputs. Play, stop and destroy evaluations only notify. Update
// and explicit ones handle a playable once per frame id, so a second path to it ends here and the
// weight and speed of the first path count.
bool PlayableGraph::Visit(Playable* playable, bool isRoot, PlayableFrameInfo& info, bool& changed)
{
    if (info.evaluationType != kPlayableEvaluateUpdate && info.evaluationType != kPlayableEvaluateExplicit)
    {
        NotifyPlayState(playable, info);
        return playable->HasFlag(kPlayableTraverseInputs);
    }
    if (playable->m_LastFrameId == info.frameId)
        return false;
    playable->m_LastFrameId = info.frameId;
    if (info.playState == 1)
    {
        // With a delta of 0.1, a root of speed 2 advances by 0.2 and its input of speed 0.5 by 0.1
        // x 2 x 0.5 = 0.1.
        playable->AdvanceTime(info.deltaTime * info.effectiveSpeed);
        if (isRoot)
            info.rootTime = playable->GetTime();
    }
    NotifyPlayState(playable, info);
    if (info.playState == 1)
        playable->PrepareFrame(info);
    if (playable->HasFlag(kPlayableConnectionsChanged))
    {
        changed = true;
        playable->SetFlag(kPlayableConnectionsChanged, false);
    }
    return playable->HasFlag(kPlayableTraverseInputs);
}

// Keeps a fixed order: graph start, changed play state, graph stop. The two sent flags pair start
// with stop, so a repeated play sends no second start and a stop without a start sends no
// OnGraphStop. Update and destroy evaluations reach only the middle step.
void PlayableGraph::NotifyPlayState(Playable* playable, const PlayableFrameInfo& info)
{
    if (info.evaluationType == kPlayableEvaluatePlay || info.evaluationType == kPlayableEvaluateExplicit)
    {
        if (!playable->HasFlag(kPlayableGraphStartSent))
            CallScriptOnGraphStart(*playable);
        playable->SetFlag(kPlayableGraphStartSent, true);
        playable->SetFlag(kPlayableGraphStopSent, false);
        playable->SetFlag(kPlayableDone, false);
    }
    if (info.playState != playable->m_NotifiedPlayState)
    {
        playable->m_NotifiedPlayState = info.playState;
        playable->OnPlayStateChanged(info.playState);
        CallScriptOnPlayStateChanged(*playable, info, info.playState);
    }
    if (info.evaluationType == kPlayableEvaluateStop)
    {
        if (playable->HasFlag(kPlayableGraphStartSent) && !playable->HasFlag(kPlayableGraphStopSent))
            CallScriptOnGraphStop(*playable);
        playable->SetFlag(kPlayableGraphStopSent, true);
        playable->SetFlag(kPlayableGraphStartSent, false);
    }
}

void PlayableGraph::NotifyTopologyChanged()
{
    for (ListNode<PlayableOutput>* node = m_Outputs.next; node != &m_Outputs; node = node->next)
    {
        PlayableOutput* output = node->owner;
        if (output->m_TopologyChanged)
        {
            output->OnTopologyChanged();
            output->m_TopologyChanged = 0;
        }
    }
}

// Runs a whole frame on the spot, callbacks in stage order 0 to 6. Pending playables are deleted
// last, so those destroyed along the way stay in memory while the callbacks run.
void PlayableGraph::EvaluateNow(double deltaTime)
{
    ++m_FrameId;
    Evaluate(kPlayableEvaluateExplicit, deltaTime);
    struct Pair
    {
        DirectorStageCallbackFunction callback;
        PlayableOutput* output;
    };
    dynamic_array<Pair> pairs[kDirectorStageCount] = {
        dynamic_array<Pair>(kMemTempAlloc), dynamic_array<Pair>(kMemTempAlloc), dynamic_array<Pair>(kMemTempAlloc),
        dynamic_array<Pair>(kMemTempAlloc), dynamic_array<Pair>(kMemTempAlloc), dynamic_array<Pair>(kMemTempAlloc),
        dynamic_array<Pair>(kMemTempAlloc)};
    dynamic_array<DirectorStageCallbackRequest> requests(kMemTempAlloc);
    for (ListNode<PlayableOutput>* node = m_Outputs.next; node != &m_Outputs; node = node->next)
    {
        requests.clear();
        node->owner->GetStageCallbacks(requests);
        for (const DirectorStageCallbackRequest& request : requests)
            if (request.stage >= 0 && request.stage < kDirectorStageCount)
                pairs[request.stage].push_back(Pair{request.callback, node->owner});
    }
    dynamic_array<PlayableOutput*> outputs(kMemTempAlloc);
    // Merges equal callbacks within a stage, setting later entries to null once their outputs are
    // collected: {A, x}, {B, y}, {A, z} becomes A with x and z, then B with y.
    for (dynamic_array<Pair>& stage : pairs)
        for (size_t i = 0; i < stage.size(); ++i)
        {
            DirectorStageCallbackFunction callback = stage[i].callback;
            if (callback == nullptr)
                continue;
            outputs.clear();
            outputs.push_back(stage[i].output);
            for (size_t j = i + 1; j < stage.size(); ++j)
                if (stage[j].callback == callback)
                {
                    outputs.push_back(stage[j].output);
                    stage[j].callback = nullptr;
                }
            callback(outputs);
        }
    m_Flags &= UInt8(~kGraphImmediateEvaluation);
    DestroyPendingPlayables();
}
