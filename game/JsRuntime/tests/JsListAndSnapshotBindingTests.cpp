// Scripts drive a recycling list through its data source (their own factory
// and fill functions make and fill the rows), show a camera snapshot on a
// material, shake an object and walk a path-following agent.
#include <gtest/gtest.h>

#include <string>

#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsBindingTest.h"
#include "game/Motion/CameraSnapshot.h"
#include "game/Utilities/RecyclingListView.h"
#include "managed/engine/Material.h"
#include "managed/engine/Texture.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIScrollView.h"
#include "plugins/pathfinding/AstarPath.h"
#include "tests/support/ScriptMaterials.h"
#include "tests/support/SettableTimeManager.h"

namespace js_list_and_snapshot_binding_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector4;

class JsListAndSnapshotBindingTest : public JsBindingTest
{
protected:
    void TearDown() override
    {
        JsBindingTest::TearDown();
        UIPanel::AllPanels()->Clear();
    }

    // A vertical scroll view named "view" with a 200 x 100 clip, and under it
    // the list object "list" whose rows are 200 x 30.
    RecyclingListView* MakeList()
    {
        auto* view = ro2ded::New<GameObject>(System::String::New("view"));
        auto* panel = ro2ded::As<UIPanel>(view->GameObjectAddComponent(System::Type::Of<UIPanel>()));
        panel->set_clipping(UIPanelClipping::SoftClip);
        panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 200.0f, 100.0f});
        auto* scroll = ro2ded::As<UIScrollView>(view->GameObjectAddComponent(System::Type::Of<UIScrollView>()));
        scroll->movement = UIScrollView::Movement::Vertical;
        auto* listObject = ro2ded::New<GameObject>(System::String::New("list"));
        listObject->get_transform()->TransformSetParent(view->get_transform());
        auto* list =
            ro2ded::As<RecyclingListView>(listObject->GameObjectAddComponent(System::Type::Of<RecyclingListView>()));
        list->cellWidth = 200;
        list->cellHeight = 30;
        list->lineLength = 1;
        list->pageSize = 100;
        return list;
    }
};

// The script's data source makes the window's rows and fills each with its
// index; a refresh fills them again with another function; the page handler
// hears the page a scroll ends on until the script removes it; clearing
// recycles the rows and unbinding lets the scroll view go.
TEST_F(JsListAndSnapshotBindingTest, AScriptFillsARecyclingListFromItsDataSource)
{
    RecyclingListView* list = MakeList();
    ASSERT_TRUE(
        Eval("var list = ScriptComponentApi.GetComponent(DazazEngine.GameObject.Find('list'), 'RecyclingListView');"
             "var made = 0, shown = {}, pages = [];"
             "var data = new ListDataSource(); data.itemCount = 50; data.templateKey = 'row';"
             "data.factory = function (key, parent) { ++made; var g = new DazazEngine.GameObject(key + made);"
             " g.transform.SetParent(parent.transform, false); return g; };"
             "data.fill = function (item, index) { shown[index] = item; };"
             "list.SetData(data, 1);"));
    EXPECT_EQ(6, list->items->get_Count());
    const struct
    {
        const char* name;
        const char* script;
        const char* expected;
    } cases[] = {
        {"window",
         "[made, Object.keys(shown).length, list.FindItem(0) === shown[0], list.FindItem(5) === shown[5],"
         " shown[0].transform.parent.parent === list.transform, list.FindItem(40) == null]",
         "6,6,true,true,true,true"},
        {"refresh",
         "(function(){ var again = []; list.RefreshAll(function (item, index) { again.push(index); });"
         " return again.sort(function (a, b) { return a - b; }); })()",
         "0,1,2,3,4,5"},
        {"one more row",
         "(function(){ var p = new DazazEngine.GameObject('holder');"
         " var row = data.CreateItem(p); return [made, row.transform.parent === p.transform]; })()",
         "7,true"},
        {"pages",
         "(function(){ var h = function (page) { pages.push(page); }; list.AddPageChanged(h);"
         " list.ScrollTo(null, 0, 200, 0, 8); list.RemovePageChanged(h); list.ScrollTo(null, 0, 400, 0, 8);"
         " return pages; })()",
         "2"},
        // The script fills single rows again with a function of its own.
        {"rows again",
         "(function(){ var got = []; var f = function (item, i) { got.push(i); };"
         " return [list.RefreshIndex(2, f), list.RefreshItem(list.FindItem(1), f),"
         " list.RefreshIndex(40, f), got]; })()",
         "true,true,false,2,1"},
        // Three rows fit the view: a scroll to one of them is finished at once.
        {"fewer rows",
         "(function(){ list.SetItemCount(3); var heard = [];"
         " list.ScrollToIndex(1, 0, function (i, item) { heard.push(i, item === list.FindItem(1)); }, 8);"
         " return [data.itemCount, heard]; })()",
         "3,1,true"},
        // Clearing hands every pooled row to the script's recycler.
        {"cleared",
         "(function(){ var keys = []; data.recycle = function (key, item) { keys.push(key); };"
         " list.Clear(); return [keys.length > 0, keys[0], data.factory == null]; })()",
         "true,row,true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text(c.script)) << c.name;
    EXPECT_EQ(nullptr, list->pageChanged);

    ASSERT_TRUE(Eval("list.Unbind(); data.ClearCallbacks();"));
    EXPECT_EQ(nullptr, list->scrollView);
    EXPECT_EQ(nullptr, list->panel);
    EXPECT_EQ(nullptr, list->contentWidget);
    EXPECT_EQ("true,true", Text("[data.factory == null, data.fill == null]"));
}

// A script shows the texture an earlier capture left on the snapshot's
// material and brings the display back; restoring takes the texture off and
// lets it go.
TEST_F(JsListAndSnapshotBindingTest, AScriptShowsASnapshotOnItsMaterial)
{
    ScriptMaterials materials;
    materials.Start();
    auto* go = ro2ded::New<GameObject>(System::String::New("snapshot"));
    auto* snap = ro2ded::As<CameraSnapshot>(go->GameObjectAddComponent(System::Type::Of<CameraSnapshot>()));
    ASSERT_NE(nullptr, snap);
    snap->material = materials.MakeMaterial("Shown");
    snap->snapshot = ro2ded::New<DazazEngine::RenderTexture>(64, 32, 0);
    ro2ded::New<GameObject>(System::String::New("display"));
    // The child the picture is sized on.
    auto* child = ro2ded::New<GameObject>(System::String::New(CameraSnapshot::kDisplayChildName));
    child->get_transform()->TransformSetParent(go->get_transform());
    ASSERT_TRUE(
        Eval("var snap = ScriptComponentApi.GetComponent(DazazEngine.GameObject.Find('snapshot'), 'CameraSnapshot');"
             "snap.display = DazazEngine.GameObject.Find('display'); snap.display.SetActive(false);"
             "snap.textureProperty = '_MainTex';"
             "var shot = snap.snapshot; snap.Show(shot);"));
    EXPECT_EQ("true,true,true", Text("[snap.material.mainTexture === shot, snap.snapshot === shot,"
                                     " snap.display.activeSelf]"));
    ASSERT_TRUE(Eval("snap.Restore();"));
    EXPECT_EQ("true,true", Text("[snap.material.mainTexture == null, snap.snapshot == null]"));
    EXPECT_EQ(nullptr, snap->snapshot);
    materials.Stop();
}
// A script shakes an object for a tenth of a second: the frames move it and
// take it back, the finished handler hears the end once, and the object is
// back where it rested; a restart takes the amplitude back to its strength.
TEST_F(JsListAndSnapshotBindingTest, AScriptShakesAnObjectUntilItsTimeRunsOut)
{
    SettableTimeManager time;
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('shaken'); go.transform.localPosition = {x: 1, y: 2, z: 3};"
                     "var shake = ScriptComponentApi.AddComponent(go, 'TransformShake'), finished = 0, moved = false;"
                     "shake.onFinished = function () { ++finished; }; shake.strength = 0.5; shake.Shake(0.1, 40);"));
    EXPECT_EQ("true,0.4", Text("[shake.IsShaking(), shake.amplitude.toFixed(1)]"));
    for (int frame = 0; frame < 50 && Text("shake.IsShaking()") == "true"; ++frame)
    {
        time.Frame(0.02);
        world.Frame(0.02);
        ASSERT_TRUE(Eval("var p = go.transform.localPosition; moved = moved || p.x != 1 || p.y != 2 || p.z != 3;"));
    }
    EXPECT_EQ("false,true,1", Text("[shake.IsShaking(), moved, finished]"));
    EXPECT_EQ("1,2,3", Text("(function(){ var p = go.transform.localPosition;"
                            " return [p.x, p.y, p.z].map(function (v) { return Math.round(v * 1000) / 1000; }); })()"));
    const struct
    {
        const char* name;
        const char* script;
        const char* expected;
    } cases[] = {
        {"reset",
         "(function(){ shake.Shake(1, 40); shake.Stop(); shake.ResetAmplitude();"
         " return [shake.IsShaking(), shake.amplitude.toFixed(1)]; })()",
         "false,0.4"},
        {"cleared", "(function(){ shake.ClearFinished(); shake.Nothing(); return shake.onFinished == null; })()",
         "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text(c.script)) << c.name;
    LogCapture log;
    ASSERT_TRUE(Eval("shake.Shake(NaN, 40);"));
    EXPECT_EQ(1, log.CountMessages("TransformShake.Shake(duration)", kLogTypeWarning));
    EXPECT_EQ("false", Text("shake.IsShaking()"));
}
// A script drives an agent: its reached handler hears the agent until the
// script clears it, a search waits out the repath rate, and a search over no
// graph fails at once and leaves the agent without a path to follow.
TEST_F(JsListAndSnapshotBindingTest, AScriptDrivesAPathFollowingAgent)
{
    // Paths are made only while a pathfinding manager is active.
    auto* astar = ro2ded::New<Pathfinding::AstarPath>();
    astar->data = ro2ded::New<Pathfinding::GraphData>();
    astar->data->FindGraphTypes();
    Pathfinding::AstarPath::active = astar;
    ASSERT_TRUE(Eval("var go = new DazazEngine.GameObject('walker'); go.transform.position = {x: 2, y: 1, z: 0};"
                     "var agent = ScriptComponentApi.AddComponent(go, 'PathFollowAgent'), reached = 0, moved = 0;"
                     "agent.SetReachedHandler(function () { ++reached; });"
                     "agent.SetMovedHandler(function (done, to, from) { ++moved; });"
                     "var seeker = ScriptComponentApi.GetComponent(go, 'Seeker');"));
    const struct
    {
        const char* name;
        const char* script;
        const char* expected;
    } cases[] = {
        {"feet", "(function(){ var f = agent.GetFeetPosition(); return [f.x, f.y, f.z]; })()", "2,1,0"},
        {"no path", "[agent.IsFollowingPath(), agent.IsTargetReached(), seeker != null]", "false,false,true"},
        {"behind", "(function(){ var b = agent.GetPointBehind(1); return [b.x, b.y, b.z]; })()", "2,1,0"},
        {"reached",
         "(function(){ agent.FireTargetReached(); agent.ClearHandlers(); agent.FireTargetReached();"
         " return [reached, moved]; })()",
         "1,0"},
        {"paced",
         "(function(){ agent.SearchPath({x: 5, y: 1, z: 0}); var wait = agent.TrySearchPath();"
         " return [wait > 0 && wait <= 0.5, seeker.IsDone(), agent.IsFollowingPath()]; })()",
         "true,false,false"},
        {"disabled",
         "(function(){ var p = seeker.GetCurrentPath(); agent.OnDisable();"
         " return [p != null, p.GetErrorLog() != '', agent.IsFollowingPath()]; })()",
         "true,true,false"},
        {"failed path",
         "(function(){ agent.OnPathComplete(seeker.GetCurrentPath()); agent.SetWaitingForPath(false);"
         " agent.StopPath(); return agent.IsFollowingPath(); })()",
         "false"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Text(c.script)) << c.name;
    LogCapture log;
    ASSERT_TRUE(Eval("agent.SearchPath({x: NaN, y: 0, z: 0});"));
    EXPECT_EQ(1, log.CountMessages("PathFollowAgent.SearchPath(target)", kLogTypeWarning));
    Pathfinding::AstarPath::active = nullptr;
}

} // namespace js_list_and_snapshot_binding_tests
