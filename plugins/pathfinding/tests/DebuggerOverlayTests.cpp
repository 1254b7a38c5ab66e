/*
 * Tests the pathfinding debugger's text box, memory figures, sample rings and graph lines, and the
 * manager's on-screen path text. Update takes the samples that the text and graphs show, so it
 * runs before they are checked. The play-mode suite replaces engine calls with fakes that read one
 * global clock: a case sets gClock, calls Update or Gui, then reads the debugger's fields or the
 * recorded lines. A global environment installs those fakes before the tests run. GUI cases build
 * a display state, skin and GUI pass by hand and reset the shared state afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "managed/engine/Application.h"
#include "managed/engine/AttributeHelperEngine.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Debug.h"
#include "managed/engine/Event.h"
#include "managed/engine/GL.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"
#include "managed/engine/Time.h"

#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/PathfindingDebugger.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SwitchableInternalCall.h"

namespace debugger_overlay_tests
{
using Pathfinding::PathfindingDebugger;
using Pathfinding::PoolCountCallback;
using Pathfinding::PoolStatsLine;

class DebuggerOverlayTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override { m_World.Start(); }
    void TearDown() override { m_World.Stop(); }

    static PathfindingDebugger* Debugger()
    {
        auto* debugger = ro2ded::New<PathfindingDebugger>();
        // A debugger not shown outside play mode does nothing there, so this flag lets Update work
        // whatever the play state is.
        debugger->visibleWhenNotPlaying = true;
        // The rings are made by hand because Start is not called here; in play mode Update fails
        // if either is empty or missing.
        debugger->frameRates = System::ArrayOf<float>::New(4);
        debugger->samples = System::ArrayOf<Pathfinding::GraphSample>::New(4);
        return debugger;
    }
    static std::string Text(PathfindingDebugger* debugger)
    {
        // cachedText stays null until a rebuild, so the rebuild has to come before the read.
        debugger->RebuildText(1.0f);
        return debugger->cachedText->ToUtf8();
    }
    ScriptWorld m_World;
};

TEST_F(DebuggerOverlayTest, TheBoxShowsTheVersionMemoryAndPoolCounters)
{
    // The version is checked on its own first, so a changed version number can be told apart from
    // a fault in the text box.
    EXPECT_EQ(std::string("3.8.1"), std::to_string(Pathfinding::AstarPath::Version().major) + "." +
                                        std::to_string(Pathfinding::AstarPath::Version().minor) + "." +
                                        std::to_string(Pathfinding::AstarPath::Version().build));
    PathfindingDebugger* debugger = Debugger();
    debugger->showMemory = true;
    debugger->showPathPools = true;
    // Update takes the memory figures that the text prints later; without it the text would show
    // the values of a new debugger.
    debugger->Update();
    EXPECT_EQ(static_cast<float>(ro2ded::GetCollectionCount()), debugger->lastCollectCount);
    EXPECT_GT(debugger->allocated, 0);
    const std::string text = Text(debugger);
    EXPECT_NE(std::string::npos, text.find("Version 3.8.1")) << text;
    // Title, version, a blank line and the six memory entries; then the pools.
    const std::string memory = text.substr(0, text.find("\n\n", text.find("\n\n") + 2));
    // Nine lines give eight newlines: three end the title, the version and the blank line, and
    // five stand between the six entries. The cut falls before the second blank line, so the
    // newline after the last entry is not counted.
    EXPECT_EQ(8, std::count(memory.begin(), memory.end(), '\n')) << text;
    EXPECT_NE(std::string::npos, memory.find("Last collect fps")) << text;
    // This test makes no manager, so the pool section holds this message in place of counters.
    EXPECT_NE(std::string::npos, text.find("No pathfinding manager is active")) << text;
}

TEST_F(DebuggerOverlayTest, APoolLineIsPrintedOnlyOncePathsWereMade)
{
    // Being static, the count can be read by a lambda that captures nothing, and a change to it
    // shows in the next Print.
    static int32_t created = 0;
    // The first callback gives the number before the slash, the second the number after it. The
    // second also decides whether the line is printed at all.
    auto* line = ro2ded::New<PoolStatsLine>(System::String::New("test path"),
                                            PoolCountCallback::FromLambda([] { return int32_t{2}; }),
                                            PoolCountCallback::FromLambda([] { return created; }));
    auto* text = ro2ded::New<System::Text::StringBuilder>();
    // A static keeps its value when the test is repeated in one process, so it is set back to 0
    // here.
    created = 0;
    line->Print(text);
    EXPECT_EQ("", text->ToString()->ToUtf8());
    // The same builder is used again. It is still empty, so the text expected below is the whole
    // of the second Print. Indent and label take 18 characters, and seven spaces fill the column
    // to 25.
    created = 5;
    line->Print(text);
    // The label is padded to a 25-character column.
    EXPECT_EQ("\n  Pooled test path       2/5", text->ToString()->ToUtf8());
}

TEST_F(DebuggerOverlayTest, ADropInMemoryKeepsTheLastAllocationRate)
{
    PathfindingDebugger* debugger = Debugger();
    // A marker value: finding 1234 again after Update shows that the rate was kept, not computed
    // anew.
    debugger->allocRate = 1234;
    // The last sample saw more than is in use now, as after a collection.
    debugger->lastSampleAlloc = 0x7FFFFFFF;
    // Current use is below the stored maximum, so the difference is negative. The rate stays, but
    // the baseline moves down to the present figure, so that later growth is measured from there.
    debugger->Update();
    EXPECT_EQ(1234, debugger->allocRate);
    EXPECT_EQ(debugger->allocated, debugger->lastSampleAlloc);
    // The baseline is now 100 below the last figure, so the next sample normally sees growth.
    // Should a collection make it a drop instead, the old rate of 1234 is kept, and the check for
    // a rate of at least 0 holds either way.
    debugger->lastSampleAlloc = debugger->allocated - 100;
    debugger->allocated = debugger->lastSampleAlloc;
    debugger->Update();
    EXPECT_GE(debugger->allocRate, 0);
}
} // namespace debugger_overlay_tests

namespace debugger_overlay_gui_tests
{
using namespace DazazEngine;

class ManagerGuiTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override { m_World.Start(); }
    void TearDown() override { m_World.Stop(); }
    ScriptWorld m_World;
};

TEST_F(ManagerGuiTest, TheLastPathsTextIsALabelOnlyInTheOnScreenLogMode)
{
    // A new manager has no path text yet, so the first OnGUI call tests the on-screen mode with
    // nothing to show.
    auto* astar = ro2ded::New<Pathfinding::AstarPath>();
    // Outside GUI code a label raises: these draw nothing.
    astar->pathLogMode = Pathfinding::AstarPath::kLogOnScreen;
    // An empty class name means that nothing was raised. Since a label would raise here, it also
    // shows that no label was attempted.
    EXPECT_TRUE(ManagedRaiseOf([&] { astar->OnGUI(); }).className.empty());
    astar->onScreenPathText = System::String::New("path 7 done");
    // Now the text is there but the mode is wrong, so the two conditions are tested one at a time.
    astar->pathLogMode = Pathfinding::AstarPath::kLogNormal;
    EXPECT_TRUE(ManagedRaiseOf([&] { astar->OnGUI(); }).className.empty());

    astar->pathLogMode = Pathfinding::AstarPath::kLogOnScreen;
    // The display state is global. It is replaced before the reference below is used, so nothing
    // left by an earlier test reaches this pass.
    GetGUIDisplayState(0) = GUIDisplayState();
    Event::Internal_MakeMasterEventCurrent(0);
    GUIDisplayState& state = GetGUIDisplayState(0);
    GUIControlIDList ids;
    auto* skin = static_cast<GUISkin*>(ro2ded::AllocObject(ro2ded::ClassOf<GUISkin>()));
    skin->Apply();
    GUI::s_Skin = skin;
    state.event.type = kGUIRepaint;
    // A depth above 0 marks the code as running inside a GUI call, which a label requires. It goes
    // back to 0 once the pass has ended.
    state.guiDepth = 1;
    state.clipStack.BeginGUIPass(state.event, 1.0f);
    // The object scope opens inside the clip stack's pass and has to close before it, hence the
    // reversed order of the two End calls.
    BeginObjectGUI(state, &ids);
    astar->OnGUI();
    EndObjectGUI(state);
    state.clipStack.EndGUIPass(state.event);
    state.guiDepth = 0;
    ASSERT_NE(nullptr, DazazEngine::GUIContent::s_Text);
    // The label leaves its text in the shared static content, which is how the test sees that it
    // was drawn. This has to be read before ClearStaticCache.
    EXPECT_EQ("path 7 done", ro2ded::ToUtf8(DazazEngine::GUIContent::s_Text->get_text()));
    DazazEngine::GUIContent::ClearStaticCache();
    // The skin belongs to this test but the pointer is static, so it is cleared to keep later GUI
    // code from using it.
    GUI::s_Skin = nullptr;
    GetGUIDisplayState(0) = GUIDisplayState();
}
} // namespace debugger_overlay_gui_tests

namespace debugger_play_mode_tests
{
using namespace DazazEngine;
using Pathfinding::PathfindingDebugger;

// The engine's clock and play state as these cases set them.
struct FakeClock
{
    bool playing = true;
    // 0.02 s a frame is 50 frames a second, a rate that differs from the 7 the rings are filled
    // with.
    float deltaTime = 0.02f;
    // The frame number picks the ring slot: with four entries, frame 5 writes slot 1.
    int32_t frame = 0;
    float now = 1.0f;
};
// The fakes are plain functions with no object to hold state, so they share this global. SetUp
// puts it back to its defaults for each test.
FakeClock gClock;
bool FakeIsPlaying()
{
    return gClock.playing;
}
float FakeDeltaTime()
{
    return gClock.deltaTime;
}
int32_t FakeFrameCount()
{
    return gClock.frame;
}
float FakeRealtime()
{
    return gClock.now;
}
// The camera the graphs are drawn for: 100 pixels wide, its screen points
// taken as world points; and the debug lines drawn.
int32_t FakePixelWidth(DazazEngine::Camera*)
{
    // With graphs 0.8 of the width across, 100 pixels give a graph 80 wide, or 20 for each of four
    // samples.
    return 100;
}
void FakeScreenToWorld(DazazEngine::Camera*, DazazEngine::Vector3* screen, DazazEngine::Vector3* world)
{
    *world = *screen;
}
using PixelWidthCall = SwitchableInternalCall<&FakePixelWidth>;
using ScreenToWorldCall = SwitchableInternalCall<&FakeScreenToWorld>;
using PlayingCall = SwitchableInternalCall<&FakeIsPlaying>;
using DeltaTimeCall = SwitchableInternalCall<&FakeDeltaTime>;
using FrameCountCall = SwitchableInternalCall<&FakeFrameCount>;
using RealtimeCall = SwitchableInternalCall<&FakeRealtime>;

// googletest runs this once before the first test and owns the registered object, so nothing here
// deletes it.
struct DebuggerClockEnvironment : ::testing::Environment
{
    void SetUp() override
    {
        // The runtime has to be up before calls are installed and managed objects made. If it
        // fails to start, the assertion leaves SetUp at once.
        ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests"));
        PlayingCall::Install("DazazEngine.Application::get_isPlaying");
        DeltaTimeCall::Install("DazazEngine.Time::get_deltaTime");
        FrameCountCall::Install("DazazEngine.Time::get_frameCount");
        RealtimeCall::Install("DazazEngine.Time::get_realtimeSinceStartup");
        PixelWidthCall::Install("DazazEngine.Camera::get_pixelWidth");
        ScreenToWorldCall::Install("DazazEngine.Camera::INTERNAL_CALL_ScreenToWorldPoint");
        // Every test of this executable records debug and gizmo lines
        // through the one recorder.
        DebugLineRecorder::Install();
        // Resolved now, while the forwarding bodies are the registered ones:
        // a later test may register every engine body again.
        PlayingCall::Scope playing;
        DeltaTimeCall::Scope deltaTime;
        FrameCountCall::Scope frameCount;
        RealtimeCall::Scope realtime;
        // The results are dropped; what matters is that these first calls happen while the scopes
        // are open, so they reach the fakes.
        DazazEngine::Application::get_isPlaying();
        DazazEngine::Time::get_deltaTime();
        DazazEngine::Time::get_frameCount();
        DazazEngine::Time::get_realtimeSinceStartup();
        PixelWidthCall::Scope pixelWidth;
        ScreenToWorldCall::Scope screenToWorld;
        DebugLineRecorder::Scope lines;
        // The camera fakes ignore their camera argument, so a wrapper with no native object behind
        // it is enough here.
        DazazEngine::Camera* camera =
            static_cast<DazazEngine::Camera*>(ro2ded::AllocObject(ro2ded::ClassOf<DazazEngine::Camera>()));
        camera->get_pixelWidth();
        camera->CameraScreenToWorldPoint({0.0f, 0.0f, 0.0f});
        DazazEngine::Debug::DebugDrawLine({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, DazazEngine::Color::blue());
        DazazEngine::Gizmos::set_color(DazazEngine::Color::blue());
        DazazEngine::Gizmos::DrawLine({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
    }
};
::testing::Environment* const debuggerClockEnvironment =
    ::testing::AddGlobalTestEnvironment(new DebuggerClockEnvironment);

// Runs the debugger against the fake clock, camera and line recorder. The scopes are members, so
// the fakes are in force from before SetUp until after TearDown, and the real calls return between
// tests.
class DebuggerPlayModeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        m_World.Start();
        gClock = FakeClock();
        // The recorder is shared by the whole executable, so lines from earlier tests are dropped
        // first.
        DebugLineRecorder::Clear();
    }
    void TearDown() override { m_World.Stop(); }

    // A debugger with rings of four entries, each entry 7 frames a second.
    static PathfindingDebugger* Debugger()
    {
        auto* debugger = ro2ded::New<PathfindingDebugger>();
        debugger->frameRates = System::ArrayOf<float>::New(4);
        debugger->samples = System::ArrayOf<Pathfinding::GraphSample>::New(4);
        for (int32_t i = 0; i < 4; ++i)
        {
            // 7 is a marker: no case here produces it as a frame rate, so a slot still holding it
            // has not been written.
            debugger->frameRates->At(i) = 7.0f;
            debugger->samples->At(i) = {7.0f, 7.0f};
        }
        return debugger;
    }
    // One GUI message, as a repaint of display 0.
    static void Gui(PathfindingDebugger* debugger)
    {
        // Builds the same hand-made pass as the manager's GUI test, and resets the globals on the
        // way out, so it can be called several times in a test.
        GetGUIDisplayState(0) = GUIDisplayState();
        Event::Internal_MakeMasterEventCurrent(0);
        GUIDisplayState& state = GetGUIDisplayState(0);
        GUIControlIDList ids;
        auto* skin = static_cast<GUISkin*>(ro2ded::AllocObject(ro2ded::ClassOf<GUISkin>()));
        skin->Apply();
        GUI::s_Skin = skin;
        state.event.type = kGUIRepaint;
        state.guiDepth = 1;
        state.clipStack.BeginGUIPass(state.event, 1.0f);
        BeginObjectGUI(state, &ids);
        debugger->OnGUI();
        EndObjectGUI(state);
        state.clipStack.EndGUIPass(state.event);
        state.guiDepth = 0;
        DazazEngine::GUIContent::ClearStaticCache();
        GUI::s_Skin = nullptr;
        GetGUIDisplayState(0) = GUIDisplayState();
    }
    static bool RingsUntouched(PathfindingDebugger* debugger)
    {
        // Exact comparison is right here, as 7 has an exact float value and the slots hold it
        // unchanged unless something writes to them.
        for (int32_t i = 0; i < 4; ++i)
            if (debugger->frameRates->At(i) != 7.0f || debugger->samples->At(i).frameRate != 7.0f ||
                debugger->samples->At(i).memory != 7.0f)
                return false;
        return true;
    }

    // Members are destroyed in reverse order, so the scopes close before the world object goes.
    ScriptWorld m_World;
    PixelWidthCall::Scope m_PixelWidth;
    ScreenToWorldCall::Scope m_ScreenToWorld;
    DebugLineRecorder::Scope m_Lines;
    PlayingCall::Scope m_Playing;
    DeltaTimeCall::Scope m_DeltaTime;
    FrameCountCall::Scope m_FrameCount;
    RealtimeCall::Scope m_Realtime;
};

TEST_F(DebuggerPlayModeTest, TheComponentMenuListsItUnderPathfinding)
{
    Ro2DedObject* attribute =
        ro2ded::GetCustomAttribute(ro2ded::ClassOf<PathfindingDebugger>(), ro2ded::ClassOf<ComponentMenuAttribute>());
    ASSERT_NE(nullptr, attribute);
    EXPECT_EQ("Pathfinding/Debugger",
              ro2ded::ToUtf8(static_cast<ComponentMenuAttribute*>(attribute)->get_componentMenu()));
}

// Outside play mode a debugger shown anyway samples memory every frame and
// rebuilds its text at every GUI message, but leaves the rings alone; one
// not shown outside play mode does nothing.
TEST_F(DebuggerPlayModeTest, OutsidePlayModeOnlyMemoryAndTextFollow)
{
    gClock.playing = false;
    PathfindingDebugger* hidden = Debugger();
    // The visibility flag is left at its default, so both Update and the GUI message have to
    // return without doing anything. The zero figure and null text below show that.
    hidden->Update();
    Gui(hidden);
    EXPECT_EQ(0, hidden->allocated);
    EXPECT_EQ(nullptr, hidden->cachedText);

    PathfindingDebugger* debugger = Debugger();
    debugger->visibleWhenNotPlaying = true;
    debugger->showGraphs = true;
    gClock.frame = 1;
    debugger->Update();
    EXPECT_GT(debugger->allocated, 0);
    EXPECT_EQ(1.0f, debugger->lastSampleTime);
    gClock.now = 1.1f;
    gClock.frame = 2;
    debugger->Update();
    // Sampled again within 0.3 s.
    EXPECT_EQ(1.1f, debugger->lastSampleTime);
    EXPECT_TRUE(RingsUntouched(debugger));
    Gui(debugger);
    ASSERT_NE(nullptr, debugger->cachedText);
    EXPECT_EQ(1.1f, debugger->lastTextTime);
    // Another 0.1 s passes and the text is rebuilt again, so the half-second wait does not hold
    // outside play mode.
    gClock.now = 1.2f;
    Gui(debugger);
    EXPECT_EQ(1.2f, debugger->lastTextTime);

    // In play mode the text waits half a second, the memory sample 0.3 s,
    // and the rings take the frame.
    gClock.playing = true;
    // 0.1 s after the last rebuild, too soon in play mode, so the time stays at 1.2.
    gClock.now = 1.3f;
    Gui(debugger);
    EXPECT_EQ(1.2f, debugger->lastTextTime);
    // 0.51 s after the last rebuild. The extra hundredth keeps float rounding from deciding a wait
    // of exactly half a second.
    gClock.now = 1.71f;
    Gui(debugger);
    EXPECT_EQ(1.71f, debugger->lastTextTime);
    // The clock goes back so that the memory sample is 0.2 s old, under the 0.3 s wait. Update
    // must therefore keep the old sample time while still writing the rings.
    gClock.now = 1.3f;
    debugger->lastSampleTime = 1.1f;
    debugger->Update();
    EXPECT_EQ(1.1f, debugger->lastSampleTime);
    // The frame is still 2, so slot 2 is written, with 1 / 0.02 = 50. The memory entry takes the
    // figure from the earlier sample, since no new one was due.
    EXPECT_EQ(50.0f, debugger->frameRates->At(2));
    EXPECT_FLOAT_EQ(50.0f, debugger->samples->At(2).frameRate);
    EXPECT_EQ(float(debugger->allocated), debugger->samples->At(2).memory);
}

// A frame of no time: the frame-rate ring gets infinity, the graph sample
// a rate of 0.
TEST_F(DebuggerPlayModeTest, AFrameOfNoTimeIsInfiniteInTheRingAndZeroInTheGraph)
{
    PathfindingDebugger* debugger = Debugger();
    // A rate is 1 / deltaTime, so 0 gives infinity in float arithmetic. The graph sample holds 0
    // instead, which keeps an infinite value out of the graph.
    gClock.deltaTime = 0.0f;
    // 5 % 4 = 1, so slot 1 is the one written, and slot 0 must still hold its marker.
    gClock.frame = 5;
    debugger->Update();
    EXPECT_EQ(std::numeric_limits<float>::infinity(), debugger->frameRates->At(1));
    EXPECT_EQ(0.0f, debugger->samples->At(1).frameRate);
    EXPECT_EQ(7.0f, debugger->frameRates->At(0));
}

// A ring made empty before start fails each play-mode frame with an index
// error, and one that start could not make (a negative stored length) with a
// null-reference error; the text box still works.
TEST_F(DebuggerPlayModeTest, AnEmptyRingFailsTheFrameWithAnIndexError)
{
    enum Ring
    {
        kEmptyRates,
        kEmptySamples,
        kNoSamples
    };
    const struct
    {
        Ring ring;
        const char* what;
        const char* error;
    } cases[] = {
        {kEmptyRates, "frame-rate ring", "System.IndexOutOfRangeException"},
        {kEmptySamples, "graph ring", "System.IndexOutOfRangeException"},
        {kNoSamples, "graph ring never made", "System.NullReferenceException"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        PathfindingDebugger* debugger = Debugger();
        // One ring is broken per case and the other keeps its four entries, so the error can be
        // traced to the ring named in the case.
        if (c.ring == kEmptyRates)
            debugger->frameRates = System::ArrayOf<float>::New(0);
        else if (c.ring == kEmptySamples)
            debugger->samples = System::ArrayOf<Pathfinding::GraphSample>::New(0);
        else
            debugger->samples = nullptr;
        gClock.frame = 5;
        // Two frames show that the failure comes back: the first one neither repairs the ring nor
        // switches the debugger off.
        for (int frame = 0; frame < 2; ++frame)
            EXPECT_EQ(c.error, ManagedRaiseOf([&] { debugger->Update(); }).className);
        debugger->showMemory = true;
        // The GUI message runs after the failed updates and does not depend on the rings, so the
        // text is still built.
        Gui(debugger);
        EXPECT_NE(std::string::npos, ro2ded::ToUtf8(debugger->cachedText).find("Version 3.8.1"));
    }
}

// The graphs join each sample to the next, 0.8 of the camera's width across,
// except the newest to the oldest; outside play mode they are not drawn.
TEST_F(DebuggerPlayModeTest, TheGraphsNeverJoinTheNewestSampleToTheOldest)
{
    PathfindingDebugger* debugger = Debugger();
    debugger->showGraphs = true;
    // A live camera: a wrapper with a native object behind it.
    static int cameraNative[4] = {};
    debugger->camera = static_cast<DazazEngine::Camera*>(ro2ded::AllocObject(ro2ded::ClassOf<DazazEngine::Camera>()));
    // A non-null native pointer makes the wrapper count as a live camera. The fakes do not look at
    // the memory behind it, so any address with static lifetime will do.
    debugger->camera->m_CachedPtr.m_value = cameraNative;
    // The graph is centred, so it starts at (100 - 80) / 2 = 10 and joins start at 10, 30 and 50.
    // Frame 5 writes slot 1, so the join from slot 1 to 2 at 30 is missing. Frame 7 writes the
    // last slot, whose next would be a wrap to slot 0, so all three remain. Frame 4 writes slot 0
    // and loses the join at 10.
    const struct
    {
        int32_t frame;
        std::vector<float> starts;
    } cases[] = {{5, {10.0f, 50.0f}}, {7, {10.0f, 30.0f, 50.0f}}, {4, {30.0f, 50.0f}}};
    for (const auto& c : cases)
    {
        // The recorder adds to its list, so without this the counts would include the lines of the
        // case before.
        DebugLineRecorder::Clear();
        gClock.frame = c.frame;
        debugger->Update();
        EXPECT_EQ(80.0f, debugger->graphWidth);
        // Each join gives two lines, memory first and frame rate second. This is an assertion that
        // stops the test, because the loop below indexes the list.
        ASSERT_EQ(2 * c.starts.size(), DebugLineRecorder::Lines().size()) << c.frame;
        for (size_t i = 0; i < c.starts.size(); ++i)
        {
            const RecordedLine& memory = DebugLineRecorder::Lines()[2 * i];
            const RecordedLine& rate = DebugLineRecorder::Lines()[2 * i + 1];
            EXPECT_FLOAT_EQ(c.starts[i], memory.from.x) << c.frame;
            EXPECT_FLOAT_EQ(c.starts[i] + 20.0f, memory.to.x) << c.frame;
            EXPECT_EQ(1.0f, memory.colour.b);
            EXPECT_EQ(1.0f, rate.colour.g);
            // One unit in front of the camera.
            EXPECT_EQ(1.0f, memory.from.z);
        }
    }
    // Cleared once for both checks that follow: neither the update outside play mode nor the
    // failed helpers may record a line.
    DebugLineRecorder::Clear();
    gClock.playing = false;
    debugger->visibleWhenNotPlaying = true;
    debugger->Update();
    EXPECT_TRUE(DebugLineRecorder::Lines().empty());

    // Without a camera the drawing helpers fail as managed code, drawing nothing.
    PathfindingDebugger* cameraless = Debugger();
    // The helpers are called directly, not through Update, so the missing camera is met inside the
    // helper itself.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { cameraless->Cross({1, 2, 3}); }).className);
    EXPECT_EQ(
        "System.NullReferenceException",
        ManagedRaiseOf([&] { cameraless->DrawGraphLine(Matrix4x4::Matrix4x4Identity(), 0, 1, 0, 1, Color::blue()); })
            .className);
    EXPECT_TRUE(DebugLineRecorder::Lines().empty());
}
} // namespace debugger_play_mode_tests
