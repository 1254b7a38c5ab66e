#pragma once

#include "Runtime/Director/PlayableHandleRecords.h"
#include "Runtime/core/containers/ListNode.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/ScriptingGCHandle.h"

class Playable;
class PlayableGraph;
class PlayableOutput;
class Object;

// A stage callback runs once per stage with every output that asked for it.
typedef void (*DirectorStageCallbackFunction)(dynamic_array<PlayableOutput*>& outputs);

struct DirectorStageCallbackRequest
{
    DirectorStageCallbackFunction callback;
    int stage;
};

// A sink of a graph: names one source playable whose subtree a consumer
// (for animation, an Animator) reads. Deleted only with its graph.
class PlayableOutput
{
public:
    PlayableOutput(UInt32 nameHash, PlayableGraph* graph);
    virtual ~PlayableOutput() {}

    virtual void BeforeDestroy();
    virtual int GetAcceptedPlayableType() const = 0;
    virtual void GetStageCallbacks(dynamic_array<DirectorStageCallbackRequest>& list) = 0;
    virtual bool SetSourcePlayable(Playable* playable);
    virtual void OnObjectDestroyed(Object* object) { (void)object; }
    virtual void OnTopologyChanged() = 0;

    PlayableHandle GetHandle();
    // The source when its handle is valid and it is not marked destroyed.
    Playable* GetSourcePlayable() const;
    Playable* GetSourcePlayableEvenIfDestroyed() const;
    const PlayableHandle& GetSourceHandle() const { return m_Source; }
    float GetWeight() const { return m_Weight; }
    void SetWeight(float weight) { m_Weight = weight; }
    UInt32 GetNameHash() const { return m_NameHash; }
    int GetSourcePort() const { return m_SourcePort; }
    // Whether the consumer does not show what this output produces (an
    // animator culled while none of its renderers is visible); its consumer
    // keeps it up to date.
    bool IsCulled() const { return m_Culled; }
    void SetCulled(bool culled) { m_Culled = culled; }
    PlayableGraph* GetGraph() const { return m_Graph; }

    ListNode<PlayableOutput> m_GraphLink{this};
    UInt8 m_TopologyChanged;

private:
    PlayableHandleRecord* m_HandleRecord;
    PlayableGraph* m_Graph;
    PlayableHandle m_Source;
    float m_Weight;
    UInt32 m_NameHash;
    SInt32 m_SourcePort;
    bool m_Culled = false;
    ScriptingGCHandle m_UserObject;
};
