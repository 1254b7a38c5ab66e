#pragma once

#include "Runtime/Director/PlayableFrameInfo.h"
#include "Runtime/Director/PlayableHandleRecords.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/memory/MemorySystem.h"

class Playable;
class PlayableOutput;

enum PlayableGraphFlags : UInt8
{
    kGraphPlaying = 1 << 0,
    kGraphImmediateEvaluation = 1 << 1,
    kGraphCanEvaluateOnWorker = 1 << 2,
    kGraphChanged = 1 << 3,
    kGraphInWorkerList = 1 << 4,
};

enum PlayableGraphTimeMode
{
    kGraphTimeExternalClock = 0,
    kGraphTimeGame = 1,
    kGraphTimeUnscaled = 2,
    kGraphTimeManual = 3,
};

constexpr int kDirectorStageCount = 7;

// The playables and outputs of one graph, owned by the director. Play, stop
// and destroy queue commands that the director applies at its next command
// processing.
class PlayableGraph
{
public:
    PlayableGraph();
    ~PlayableGraph();

    PlayableHandle GetHandle();
    void Play();
    void Stop();
    void SetTimeMode(int mode);
    int GetTimeMode() const { return m_TimeMode; }
    void SetUpdateStage(int stage);
    int GetUpdateStage() const { return m_UpdateStage; }

    // Links a new playable into the graph (every playable factory calls it).
    void AddPlayable(Playable* playable);
    // Links a new output; outputs are deleted only with the graph.
    void AddOutput(PlayableOutput* output);

    // A new playable of this graph, made under the director's label.
    template <class T, class... Args> T* CreatePlayable(Args&&... args)
    {
        T* playable = NewWithLabel<T>(kMemDirector, std::forward<Args>(args)...);
        AddPlayable(playable);
        return playable;
    }
    // A new output named by the CRC-32 of name; handle (when given) gets
    // its handle.
    template <class T> T* CreateOutput(const char* name, PlayableHandle* handle = nullptr)
    {
        T* output = NewWithLabel<T>(kMemDirector, HashOutputName(name), this);
        AddOutput(output);
        if (handle != nullptr)
            *handle = output->GetHandle();
        return output;
    }
    static UInt32 HashOutputName(const char* name);
    void DestroyPlayable(const PlayableHandle& handle);
    void DestroySubgraph(const PlayableHandle& handle);
    void DestroyPendingPlayables();
    // Every playable, pending ones, then every output (the graph's own
    // deletion).
    void DestroyContents();

    void Evaluate(int evaluationType, double deltaTime);
    void EvaluateNow(double deltaTime);
    void NotifyTopologyChanged();
    void UpdateWorkerFlag();

    bool IsPlaying() const { return (m_Flags & kGraphPlaying) != 0; }
    UInt8 GetFlags() const { return m_Flags; }
    void SetFlags(UInt8 flags) { m_Flags = flags; }
    UInt64 GetFrameId() const { return m_FrameId; }
    void AdvanceFrameId() { ++m_FrameId; }
    int GetPlayableCount() const { return m_PlayableCount; }
    double GetLastDeltaTime() const { return m_LastDeltaTime; }
    ListNode<Playable>& GetPlayables() { return m_Playables; }
    ListNode<PlayableOutput>& GetOutputs() { return m_Outputs; }
    const dynamic_array<PlayableHandle>& GetPendingDestroy() const { return m_PendingDestroy; }
    PlayableHandleRecord* GetHandleRecord() const { return m_HandleRecord; }
    void ClearHandleRecord() { m_HandleRecord = nullptr; }

    ListNode<PlayableGraph> m_ManagerLink{this};

private:
    void Traverse(Playable* playable, Playable* parent, float weight, PlayableFrameInfo& info, bool& changed);
    bool Visit(Playable* playable, bool isRoot, PlayableFrameInfo& info, bool& changed);
    void NotifyPlayState(Playable* playable, const PlayableFrameInfo& info);
    void DestroySubgraphInputs(Playable* playable);

    PlayableHandleRecord* m_HandleRecord;
    SInt32 m_TimeMode;
    UInt64 m_FrameId;
    SInt32 m_UpdateStage;
    SInt32 m_PlayableCount;
    double m_LastDeltaTime;
    ListNode<Playable> m_Playables;
    dynamic_array<PlayableHandle> m_PendingDestroy;
    ListNode<PlayableOutput> m_Outputs;
    UInt8 m_Flags;
};
