/*
 * Tests the connections, time keeping and destruction of playables on a graph that the fixture
 * makes afresh for each test. Connections are made with Playable::Connect or SetInputConnection,
 * where port -1 appends an input. Error paths are checked twice over, by the message captured in a
 * LogCapture and by the state that must stay as it was. Destruction has two steps, DestroyPlayable
 * or DestroySubgraph to detach and queue, then DestroyPendingPlayables to delete, and the tests
 * look at the state between them.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "Runtime/Director/tests/DirectorTestSupport.h"
#include "tests/support/LogCapture.h"

namespace director_tests
{
namespace
{
class PlayableTest : public DirectorTest
{
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, because it creates the manager that Director()
        // returns.
        DirectorTest::SetUp();
        graph = Director().CreateGraph();
    }
    PlayableGraph* graph = nullptr;
};

// The mixer has inputs 0 to 2, so port 5 must fail without adding inputs, and the clip's output
// must end up free. The second Connect proves that: it would be refused if the failed attempt had
// left the output taken.
TEST_F(PlayableTest, ConnectingToAMissingInputFailsAndFreesTheSourcesOutput)
{
    TestPlayable* mixer = NewPlayable(graph);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(mixer->SetInputConnection(nullptr, -1));
    TestPlayable* clip = NewPlayable(graph);

    EXPECT_FALSE(Playable::Connect(clip, To(mixer), 0, 5));
    EXPECT_EQ(kPlayableUnconnected, clip->GetOutputDestination(0));
    EXPECT_EQ(3, mixer->GetInputCount());

    EXPECT_TRUE(Playable::Connect(clip, To(mixer), 0, 1));
    EXPECT_EQ(To(mixer), clip->GetOutputDestination(0));
    EXPECT_EQ(clip, mixer->GetInputSource(1));
    // A newly connected input has full weight without a call to SetInputWeight.
    EXPECT_EQ(1.0f, mixer->GetInputWeight(1));
}

// An output feeds one destination at a time. The refusal must come before the second playable is
// touched, hence its input count of 0, and the first connection must survive it.
TEST_F(PlayableTest, ASecondDestinationIsRefusedWithThePortNamed)
{
    TestPlayable* first = NewPlayable(graph);
    TestPlayable* second = NewPlayable(graph);
    TestPlayable* clip = NewPlayable(graph);
    ASSERT_TRUE(Playable::Connect(clip, To(first), 0, -1));

    LogCapture log;
    EXPECT_FALSE(Playable::Connect(clip, To(second), 0, -1));
    EXPECT_EQ(1, log.CountMessages("Cannot connect output 0, it is already connected, the tree topology will be "
                                   "invalid. Disconnect it first",
                                   kLogTypeError));
    EXPECT_EQ(To(first), clip->GetOutputDestination(0));
    EXPECT_EQ(0, second->GetInputCount());
    EXPECT_EQ(clip, first->GetInputSource(0));
}

TEST_F(PlayableTest, InvalidPortsAndNegativeWeightsChangeNothing)
{
    TestPlayable* mixer = NewPlayable(graph);
    TestPlayable* a = NewPlayable(graph);
    TestPlayable* b = NewPlayable(graph);
    ASSERT_TRUE(Playable::Connect(a, To(mixer), 0, -1));
    ASSERT_TRUE(Playable::Connect(b, To(mixer), 0, -1));
    mixer->SetInputWeight(0, 0.25f);

    // Reading the weight of a missing port gives -1. Negative weights are refused on writing, so
    // this value can't be mistaken for a stored one.
    EXPECT_EQ(-1.0f, mixer->GetInputWeight(7));
    EXPECT_EQ(-1.0f, mixer->GetInputWeight(-1));
    mixer->SetInputWeight(0, -0.5f);
    EXPECT_EQ(0.25f, mixer->GetInputWeight(0));
    // Writing to a missing port is ignored; it neither fails loudly nor grows the inputs.
    mixer->SetInputWeight(7, 0.5f);
    EXPECT_FALSE(mixer->SetInputConnection(a, -2));
    // Two inputs exist, so port 2 is one past the end. It is refused like any other bad port;
    // appending takes exactly -1.
    EXPECT_FALSE(mixer->SetInputConnection(a, 2));

    LogCapture log;
    Playable::Disconnect(mixer, 4);
    mixer->DisconnectOutput(3);
    EXPECT_EQ(1, log.CountMessages("Attempt to disconnect invalid input (4)", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("Attempt to disconnect invalid output (3)", kLogTypeError));
    // Clearing a connection needs an existing port too, even though the value passed means
    // unconnected.
    EXPECT_FALSE(a->SetOutputConnection(kPlayableUnconnected, 1));
    EXPECT_EQ(1, log.CountMessages("attempting to explicitely set an output connection to a non-existing port",
                                   kLogTypeError));
}

// Sets a good value for each property first, so that the checks can tell a refused write from one
// that reset the property. A NaN or infinite time would otherwise spread through every later sum
// made from it.
TEST_F(PlayableTest, NonFiniteTimesSpeedsAndWeightsAreRefusedByName)
{
    TestPlayable* mixer = NewPlayable(graph);
    ASSERT_TRUE(mixer->SetInputConnection(nullptr, -1));
    mixer->SetInputWeight(0, 0.5f);
    mixer->SetTime(1.5);
    mixer->SetDuration(4.0);
    mixer->SetSpeed(2.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    LogCapture log;
    mixer->SetInputWeight(0, float(nan));
    mixer->SetTime(inf);
    mixer->SetDuration(inf);
    mixer->SetSpeed(-inf);
    EXPECT_EQ(0.5f, mixer->GetInputWeight(0));
    EXPECT_EQ(1.5, mixer->GetTime());
    EXPECT_EQ(4.0, mixer->GetDuration());
    EXPECT_EQ(2.0, mixer->GetSpeed());
    // One warning per member is expected, and the member's name in the text tells the four
    // refusals apart.
    for (const char* member : {"input weight", "time", "duration", "speed"})
        EXPECT_EQ(1, log.CountMessages(std::string("Playable ") + member + " must be a finite number", kLogTypeWarning))
            << member;
}

// Disconnecting empties the port but doesn't remove it, so the indices of the other inputs stay
// valid. The weight goes back from 0.5 to 1, ready for the next source.
TEST_F(PlayableTest, DisconnectFreesBothEndsAndKeepsThePort)
{
    TestPlayable* mixer = NewPlayable(graph);
    TestPlayable* clip = NewPlayable(graph);
    ASSERT_TRUE(Playable::Connect(clip, To(mixer), 0, -1));
    mixer->SetInputWeight(0, 0.5f);

    Playable::Disconnect(mixer, 0);
    EXPECT_EQ(1, mixer->GetInputCount());
    EXPECT_EQ(nullptr, mixer->GetInputSource(0));
    EXPECT_EQ(1.0f, mixer->GetInputWeight(0));
    EXPECT_EQ(kPlayableUnconnected, clip->GetOutputDestination(0));
    EXPECT_TRUE(mixer->HasFlag(kPlayableConnectionsChanged));
}

// The capacities checked here fit 4 << sizeClass: 4 inputs stay in class 0, the fifth moves to
// class 1 with room for 8, and 64 inputs fill class 4. Beyond that there is no larger class, so
// input 65 grows the arrays of the same record to 128.
TEST_F(PlayableTest, InputsGrowThroughTheSizeClassesThenInPlace)
{
    TestPlayable* mixer = NewPlayable(graph);
    TestPlayable* sources[65];
    for (int i = 0; i < 65; ++i)
        sources[i] = NewPlayable(graph);
    EXPECT_EQ(0, mixer->GetConnections()->sizeClass);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(Playable::Connect(sources[i], To(mixer), 0, -1));
    EXPECT_EQ(0, mixer->GetConnections()->sizeClass);

    ASSERT_TRUE(Playable::Connect(sources[4], To(mixer), 0, -1));
    EXPECT_EQ(1, mixer->GetConnections()->sizeClass);
    EXPECT_EQ(8u, mixer->GetConnections()->inputs.capacity());
    // Moving to a larger record must carry over the sources already connected, in their old ports.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sources[i], mixer->GetInputSource(i)) << i;
    // The output side moves along with the inputs and must keep its single port.
    ASSERT_EQ(1, mixer->GetOutputCount());

    for (int i = 5; i < 64; ++i)
        ASSERT_TRUE(Playable::Connect(sources[i], To(mixer), 0, -1));
    // The address is kept to show that the next growth happens inside this record, not by taking
    // another one.
    const PlayableConnections* classFour = mixer->GetConnections();
    EXPECT_EQ(4, classFour->sizeClass);
    EXPECT_EQ(64u, classFour->inputs.capacity());

    ASSERT_TRUE(Playable::Connect(sources[64], To(mixer), 0, -1));
    EXPECT_EQ(classFour, mixer->GetConnections());
    EXPECT_EQ(4, mixer->GetConnections()->sizeClass);
    EXPECT_EQ(128u, mixer->GetConnections()->inputs.capacity());
    // Inputs and outputs grow together, though just one output is in use.
    EXPECT_EQ(128u, mixer->GetConnections()->outputs.capacity());
    for (int i = 0; i < 65; ++i)
        EXPECT_EQ(sources[i], mixer->GetInputSource(i)) << i;
}

// The pool's counters are static and other tests may have moved them, so the test compares with a
// reading taken at the start. Five inputs take the mixer out of class 0 and use one record of
// class 1.
TEST_F(PlayableTest, PoolRecordsAreReusedAndRefilledOncePerFrame)
{
    UInt32 inUseBefore = PlayableConnectionPool::GetInUseCount(1);
    TestPlayable* mixer = NewPlayable(graph);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(mixer->SetInputConnection(nullptr, -1));
    EXPECT_EQ(inUseBefore + 1, PlayableConnectionPool::GetInUseCount(1));
    EXPECT_TRUE(PlayableConnectionPool::NeedsRefill());
    UInt32 allocated = PlayableConnectionPool::GetAllocatedCount(1);
    // Sampling the game time is the point in the frame where a pool marked for refill gets its new
    // records: the allocated count doubles, while the count in use must not change.
    Director().SampleGameTime();
    EXPECT_FALSE(PlayableConnectionPool::NeedsRefill());
    EXPECT_EQ(allocated * 2, PlayableConnectionPool::GetAllocatedCount(1));
    EXPECT_EQ(inUseBefore + 1, PlayableConnectionPool::GetInUseCount(1));
}

// One row of the wrap-mode table: settings before the advance, then the time and the two flags
// expected after it.
struct TimeCase
{
    int wrapMode;
    double duration;
    double start;
    double delta;
    double expected;
    bool discontinuous;
    bool done;
};

// Looping takes 1.9 + 0.3 = 2.2 over a duration of 2 to 0.2, and a duration of 0 pins the time at
// 0. Both hold modes cut 0.9 + 0.5 = 1.4 to 1.0, but just kPlayableWrapHoldAndDone sets the done
// flag. Going backwards to 0.4 is no wrap. Mode 7 matches no wrap mode and runs on to 1.4.
TEST_F(PlayableTest, AdvanceTimeFollowsTheWrapMode)
{
    const TimeCase cases[] = {
        {kPlayableWrapLoop, 2.0, 1.9, 0.3, 0.2, true, false},
        {kPlayableWrapLoop, 0.0, 1.9, 0.3, 0.0, true, false},
        {kPlayableWrapLoop, 2.0, 0.5, 0.3, 0.8, false, false},
        {kPlayableWrapHoldAndDone, 1.0, 0.9, 0.5, 1.0, true, true},
        {kPlayableWrapHoldAndDone, 1.0, 0.1, 0.5, 0.6, false, false},
        {kPlayableWrapHold, 1.0, 0.9, 0.5, 1.0, true, false},
        {kPlayableWrapHold, 1.0, 0.9, -0.5, 0.4, false, false},
        {7, 1.0, 0.9, 0.5, 1.4, false, false},
    };
    for (const TimeCase& c : cases)
    {
        TestPlayable* playable = NewPlayable(graph);
        playable->SetWrapMode(c.wrapMode);
        playable->SetDuration(c.duration);
        playable->SetTime(c.start);
        playable->AdvanceTime(0.0); // takes the set time as the start
        playable->AdvanceTime(c.delta);
        SCOPED_TRACE(testing::Message() << "mode " << c.wrapMode << " duration " << c.duration << " delta " << c.delta);
        // Sums such as 1.9 + 0.3 - 2.0 are not exact in binary, hence the tolerance.
        EXPECT_NEAR(c.expected, playable->GetTime(), 1e-12);
        // The advance that took the set time was itself discontinuous, so a false here also shows
        // that the flag is worked out anew on each advance.
        EXPECT_EQ(c.discontinuous, playable->HasFlag(kPlayableDiscontinuousTime));
        EXPECT_EQ(c.done, playable->HasFlag(kPlayableDone));
        EXPECT_FALSE(playable->HasFlag(kPlayableTimeSet));
    }
}

// The advance after SetTime uses up the set value and ignores its own delta: the time is exactly
// 3.0, not 3.1, and marked as a jump. The advance after that counts normally again and clears the
// mark.
TEST_F(PlayableTest, AnExplicitTimeSurvivesTheNextAdvance)
{
    TestPlayable* playable = NewPlayable(graph);
    playable->SetDuration(10.0);
    playable->AdvanceTime(0.5);
    playable->SetTime(3.0);
    playable->AdvanceTime(0.1);
    EXPECT_EQ(3.0, playable->GetTime());
    EXPECT_TRUE(playable->HasFlag(kPlayableDiscontinuousTime));
    EXPECT_EQ(0.0, playable->GetPreviousTime());
    playable->AdvanceTime(0.1);
    EXPECT_NEAR(3.1, playable->GetTime(), 1e-12);
    EXPECT_FALSE(playable->HasFlag(kPlayableDiscontinuousTime));
}

TEST_F(PlayableTest, HandlesOfDestroyedPlayablesAndVersionZeroFail)
{
    TestPlayable* playable = NewPlayable(graph);
    PlayableHandle handle = playable->GetHandle();
    EXPECT_TRUE(MonoBehaviourBindings::IsPlayableHandleValid(&handle));
    EXPECT_EQ(playable, handle.node->object);
    // The node belongs to a live playable, so the version alone makes this handle invalid.
    PlayableHandle neverMade{handle.node, 0};
    EXPECT_FALSE(MonoBehaviourBindings::IsPlayableHandleValid(&neverMade));

    graph->DestroyPlayable(handle);
    // The object still exists while it waits in the pending list, so it may be read here.
    EXPECT_TRUE(playable->IsDestroyed());
    EXPECT_EQ(1u, graph->GetPendingDestroy().size());
    // This deletes the playable. From here on the raw pointer must not be followed; the handle can
    // still be asked, because its node is separate from the object.
    graph->DestroyPendingPlayables();
    EXPECT_FALSE(MonoBehaviourBindings::IsPlayableHandleValid(&handle));
    EXPECT_EQ(nullptr, GetHandleObject(handle));
    EXPECT_EQ(0, graph->GetPlayableCount());
    PlayableHandle null = NullPlayableHandle();
    EXPECT_FALSE(MonoBehaviourBindings::IsPlayableHandleValid(&null));
}

// The neighbours are unhooked when the playable is queued, not when it is deleted, so neither side
// points at it in between.
TEST_F(PlayableTest, DestroyingAPlayableDetachesItFromBothSides)
{
    TestPlayable* root = NewPlayable(graph);
    TestPlayable* middle = NewPlayable(graph);
    TestPlayable* leaf = NewPlayable(graph);
    ASSERT_TRUE(Playable::Connect(middle, To(root), 0, -1));
    ASSERT_TRUE(Playable::Connect(leaf, To(middle), 0, -1));

    graph->DestroyPlayable(middle->GetHandle());
    EXPECT_EQ(nullptr, root->GetInputSource(0));
    EXPECT_EQ(kPlayableUnconnected, leaf->GetOutputDestination(0));
    graph->DestroyPendingPlayables();
    EXPECT_EQ(2, graph->GetPlayableCount());
}

// The tree is keep <- root <- (a <- c, b). Inputs are queued before the playable they feed, in
// port order, which gives c, a, b, root.
TEST_F(PlayableTest, DestroySubgraphTakesEveryInputDepthFirst)
{
    TestPlayable* root = NewPlayable(graph);
    TestPlayable* a = NewPlayable(graph);
    TestPlayable* b = NewPlayable(graph);
    TestPlayable* c = NewPlayable(graph);
    TestPlayable* keep = NewPlayable(graph);
    ASSERT_TRUE(Playable::Connect(a, To(root), 0, -1));
    ASSERT_TRUE(Playable::Connect(b, To(root), 0, -1));
    ASSERT_TRUE(Playable::Connect(c, To(a), 0, -1));
    ASSERT_TRUE(Playable::Connect(root, To(keep), 0, -1));

    graph->DestroySubgraph(root->GetHandle());
    const dynamic_array<PlayableHandle>& pending = graph->GetPendingDestroy();
    ASSERT_EQ(4u, pending.size());
    EXPECT_EQ(c, pending[0].node->object);
    EXPECT_EQ(a, pending[1].node->object);
    EXPECT_EQ(b, pending[2].node->object);
    EXPECT_EQ(root, pending[3].node->object);
    // The destruction goes down the inputs and not up: keep loses its source but stays alive, the
    // one playable left at the end.
    EXPECT_EQ(nullptr, keep->GetInputSource(0));
    graph->DestroyPendingPlayables();
    EXPECT_EQ(1, graph->GetPlayableCount());
}

// TestOutput accepts kPlayableTypeAnimation. A playable of type 1 is refused and must not mark the
// topology as changed, while a generic one passes for any output.
TEST_F(PlayableTest, OutputsTakeTheirOwnKindOrGenericSources)
{
    TestOutput* output = NewOutput(graph);
    TestPlayable* other = NewPlayable(graph, 1);
    TestPlayable* generic = NewPlayable(graph, kPlayableTypeGeneric);

    EXPECT_FALSE(output->SetSourcePlayable(other));
    EXPECT_EQ(nullptr, output->GetSourcePlayable());
    EXPECT_EQ(0, output->m_TopologyChanged);
    EXPECT_TRUE(output->SetSourcePlayable(generic));
    EXPECT_EQ(generic, output->GetSourcePlayable());
    EXPECT_EQ(1, output->m_TopologyChanged);

    graph->DestroyPlayable(generic->GetHandle());
    // A queued source is already hidden from the normal getter; the other getter still returns it
    // until the pending list is worked off.
    EXPECT_EQ(nullptr, output->GetSourcePlayable());
    EXPECT_EQ(generic, output->GetSourcePlayableEvenIfDestroyed());
    graph->DestroyPendingPlayables();
    EXPECT_EQ(nullptr, output->GetSourcePlayableEvenIfDestroyed());
}
} // namespace
} // namespace director_tests
