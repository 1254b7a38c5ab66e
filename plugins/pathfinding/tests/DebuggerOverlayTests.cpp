#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "managed/engine/Event.h"
#include "managed/engine/GUI.h"
#include "managed/engine/GUIContent.h"

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/StringBuilder.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/PathfindingDebugger.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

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
        debugger->visibleWhenNotPlaying = true;
        debugger->frameRates = System::ArrayOf<float>::New(4);
        debugger->samples = System::ArrayOf<Pathfinding::GraphSample>::New(4);
        return debugger;
    }
    static std::string Text(PathfindingDebugger* debugger)
    {
        debugger->RebuildText(1.0f);
        return debugger->cachedText->ToUtf8();
    }
    ScriptWorld m_World;
};

TEST_F(DebuggerOverlayTest, TheBoxShowsTheVersionPoolCountersAndCollections)
{
    EXPECT_EQ(std::string("3.8.1"), std::to_string(Pathfinding::AstarPath::Version().major) + "." +
                                        std::to_string(Pathfinding::AstarPath::Version().minor) + "." +
                                        std::to_string(Pathfinding::AstarPath::Version().build));
    PathfindingDebugger* debugger = Debugger();
    debugger->showMemory = true;
    debugger->showPathPools = true;
    debugger->Update();
    EXPECT_EQ(static_cast<float>(ro2ded::GetCollectionCount()), debugger->lastCollectCount);
    EXPECT_GT(debugger->allocated, 0);
    const std::string text = Text(debugger);
    EXPECT_NE(std::string::npos, text.find("Version 3.8.1")) << text;
    EXPECT_NE(std::string::npos, text.find("Collections " + std::to_string(ro2ded::GetCollectionCount()))) << text;
    EXPECT_NE(std::string::npos, text.find("No pathfinding manager is active")) << text;
}

TEST_F(DebuggerOverlayTest, APoolLineIsPrintedOnlyOncePathsWereMade)
{
    static int32_t created = 0;
    auto* line = ro2ded::New<PoolStatsLine>(System::String::New("test path"),
                                            PoolCountCallback::FromLambda([] { return int32_t{2}; }),
                                            PoolCountCallback::FromLambda([] { return created; }));
    auto* text = ro2ded::New<System::Text::StringBuilder>();
    created = 0;
    line->Print(text);
    EXPECT_EQ("", text->ToString()->ToUtf8());
    created = 5;
    line->Print(text);
    // The label is padded to a 25-character column.
    EXPECT_EQ("\n  Pooled test path       2/5", text->ToString()->ToUtf8());
}

TEST_F(DebuggerOverlayTest, ADropInMemoryKeepsTheLastAllocationRate)
{
    PathfindingDebugger* debugger = Debugger();
    debugger->allocRate = 1234;
    // The last sample saw more than is in use now, as after a collection.
    debugger->lastSampleAlloc = 0x7FFFFFFF;
    debugger->Update();
    EXPECT_EQ(1234, debugger->allocRate);
    EXPECT_EQ(debugger->allocated, debugger->lastSampleAlloc);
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
    auto* astar = ro2ded::New<Pathfinding::AstarPath>();
    // Outside GUI code a label raises: these draw nothing.
    astar->pathLogMode = Pathfinding::AstarPath::kLogOnScreen;
    EXPECT_TRUE(ManagedRaiseOf([&] { astar->OnGUI(); }).className.empty());
    astar->onScreenPathText = System::String::New("path 7 done");
    astar->pathLogMode = Pathfinding::AstarPath::kLogNormal;
    EXPECT_TRUE(ManagedRaiseOf([&] { astar->OnGUI(); }).className.empty());

    astar->pathLogMode = Pathfinding::AstarPath::kLogOnScreen;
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
    astar->OnGUI();
    EndObjectGUI(state);
    state.clipStack.EndGUIPass(state.event);
    state.guiDepth = 0;
    ASSERT_NE(nullptr, DazazEngine::GUIContent::s_Text);
    EXPECT_EQ("path 7 done", ro2ded::ToUtf8(DazazEngine::GUIContent::s_Text->get_text()));
    DazazEngine::GUIContent::ClearStaticCache();
    GUI::s_Skin = nullptr;
    GetGUIDisplayState(0) = GUIDisplayState();
}
} // namespace debugger_overlay_gui_tests
