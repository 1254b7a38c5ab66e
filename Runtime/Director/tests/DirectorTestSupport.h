/*
 * Shared fixture and test doubles for the director tests. DirectorTest builds a new director
 * manager around each test, and its helpers create playables and outputs and hand them to a graph.
 * The doubles note what the director calls on them: native hooks are counted per object, while
 * script and stage callbacks go to static lists, because the callbacks have no test object to
 * report to. SetUp empties those lists, so a test sees its own calls.
 */
#pragma once

#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Director/DirectorManager.h"
#include "Runtime/Director/Playable.h"
#include "Runtime/Director/PlayableGraph.h"
#include "Runtime/Director/PlayableOutput.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/System/Object.h"

namespace director_tests
{
// A destination is the address of the receiving playable in another type, so a test can compare
// the result directly with GetOutputDestination.
inline PlayableDestination To(Playable* playable)
{
    return reinterpret_cast<PlayableDestination>(playable);
}

// The managed frame structure as scripts see it.
struct FrameData
{
    // Script callbacks take this struct by value, so the order and width of the fields have to
    // match the managed structure.
    uint64_t frameId;
    double deltaTime;
    float weight;
    float effectiveWeight;
    float effectiveSpeed;
    int32_t flags;
    static void DefineClass(ro2ded::ClassBuilder<FrameData>& c);
};

// What the script playables' callbacks received, in order.
struct ScriptCall
{
    // Points at a string literal in the recorders below, so nothing frees it; compare its text,
    // not its address.
    const char* name;
    // Holds -1 for callbacks that carry no play state.
    int32_t state;
    FrameData frame;
};

struct RecordingScript : System::Object
{
    static inline std::vector<ScriptCall> s_Calls;
    void PrepareFrame(FrameData frame) { s_Calls.push_back({"PrepareFrame", -1, frame}); }
    void OnPlayStateChanged(FrameData frame, int32_t state) { s_Calls.push_back({"OnPlayStateChanged", state, frame}); }
    // Graph callbacks receive no frame, so a zeroed one is stored.
    void OnGraphStart() { s_Calls.push_back({"OnGraphStart", -1, {}}); }
    void OnGraphStop() { s_Calls.push_back({"OnGraphStop", -1, {}}); }
    void OnDestroy() { s_Calls.push_back({"OnDestroy", -1, {}}); }
    static void DefineClass(ro2ded::ClassBuilder<RecordingScript>& c);
};

// A script class with none of the callbacks.
struct SilentScript : System::Object
{
    void Update() {}
    static void DefineClass(ro2ded::ClassBuilder<SilentScript>& c);
};

// A playable that records its native play-state hook.
class TestPlayable : public Playable
{
public:
    explicit TestPlayable(int playableType = kPlayableTypeAnimation, ScriptingClassPtr scriptClass = nullptr)
        : Playable(scriptClass, playableType)
    {
    }
    void OnPlayStateChanged(int state) override
    {
        states.push_back(state);
        // The member list dies with the playable; a test that checks states after destruction
        // reads this outside list instead.
        if (stateLog != nullptr)
            stateLog->push_back(state);
    }
    void PrepareFrame(const PlayableFrameInfo& info) override
    {
        ++prepares;
        // Counting comes on top of the normal work: without the base call the playable's own frame
        // preparation would be skipped.
        Playable::PrepareFrame(info);
    }
    std::vector<int> states;
    // Outlives the playable (graph destruction deletes it).
    std::vector<int>* stateLog = nullptr;
    int prepares = 0;
};

struct StageCall
{
    int stage;
    std::vector<PlayableOutput*> outputs;
};

// An output that accepts animation playables and asks for two stages.
class TestOutput : public PlayableOutput
{
public:
    explicit TestOutput(PlayableGraph* graph, std::vector<int> stages = {})
        : PlayableOutput(0, graph), m_Stages(std::move(stages))
    {
    }
    int GetAcceptedPlayableType() const override { return kPlayableTypeAnimation; }
    void GetStageCallbacks(dynamic_array<DirectorStageCallbackRequest>& list) override
    {
        // Makes one request per entry, in the order given; the default empty list asks for no
        // stage.
        for (int stage : m_Stages)
            list.push_back(DirectorStageCallbackRequest{CallbackFor(stage), stage});
    }
    void OnTopologyChanged() override { ++topologyChanges; }
    int topologyChanges = 0;

    static inline std::vector<StageCall> s_StageCalls;

private:
    // The callback is handed the outputs but not the stage, so each stage gets its own
    // instantiation with the number built in.
    template <int Stage> static void Record(dynamic_array<PlayableOutput*>& outputs)
    {
        // Copies the pointers, so the record does not depend on the caller's array after the
        // callback returns.
        s_StageCalls.push_back({Stage, std::vector<PlayableOutput*>(outputs.begin(), outputs.end())});
    }
    static DirectorStageCallbackFunction CallbackFor(int stage)
    {
        static const DirectorStageCallbackFunction kCallbacks[kDirectorStageCount] = {
            &Record<0>, &Record<1>, &Record<2>, &Record<3>, &Record<4>, &Record<5>, &Record<6>};
        // There is no range check: stages given to the constructor must lie between 0 and 6.
        return kCallbacks[stage];
    }
    std::vector<int> m_Stages;
};

// A fresh director for each test.
class DirectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateDirectorManager();
        // Static lists outlive a test, so calls left by the previous one would otherwise be
        // counted again.
        RecordingScript::s_Calls.clear();
        TestOutput::s_StageCalls.clear();
    }
    void TearDown() override { DestroyDirectorManager(); }

    DirectorManager& Director() { return GetDirectorManager(); }

    template <typename T = TestPlayable, typename... Args> T* NewPlayable(PlayableGraph* graph, Args&&... args)
    {
        T* playable = NewWithLabel<T>(kMemDirector, std::forward<Args>(args)...);
        // From here the graph manages the object; tests destroy it through the graph and do not
        // delete it.
        graph->AddPlayable(playable);
        return playable;
    }
    TestOutput* NewOutput(PlayableGraph* graph, std::vector<int> stages = {})
    {
        TestOutput* output = NewWithLabel<TestOutput>(kMemDirector, graph, std::move(stages));
        graph->AddOutput(output);
        return output;
    }
    static bool InList(ListNode<PlayableGraph>& list, PlayableGraph* graph)
    {
        // The list is circular with its head as sentinel: an empty list points back at itself and
        // the loop body does not run.
        for (ListNode<PlayableGraph>* node = list.next; node != &list; node = node->next)
            if (node->owner == graph)
                return true;
        return false;
    }
};
} // namespace director_tests
