// The seeker as a scene component next to a woken manager: requests that
// come back through the path coroutine with their ends snapped and their
// points smoothed, superseded requests, modifier order and disabled
// modifier components.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Object.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AlternativePath.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/EndpointModifier.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/GraphSerializer.h"
#include "plugins/pathfinding/GraphUpdateScene.h"
#include "plugins/pathfinding/MultiTargetPath.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/SimpleSmoothModifier.h"
#include "plugins/pathfinding/tests/PointChain.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace seeker_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;

std::vector<std::string>* g_Calls = nullptr;

// A plain modifier that records its passes under its order.
struct OrderProbe : SeekerModifier
{
    int32_t order = 0;

    int32_t GetOrderProbe() { return order; }
    void ApplyProbe(Path*) { g_Calls->push_back("apply " + std::to_string(order)); }
    void PreparePathProbe(Path*) { g_Calls->push_back("before " + std::to_string(order)); }

    static void DefineClass(ro2ded::ClassBuilder<OrderProbe>& c)
    {
        c.Name("PathfindingTests.dll", "PathfindingTests", "OrderProbe")
            .Parent<SeekerModifier>()
            .Constructor<>()
            .Override(ISeekerModifier::GetOrderSlot, &OrderProbe::GetOrderProbe)
            .Override(ISeekerModifier::ApplySlot, &OrderProbe::ApplyProbe)
            .Override(PreparePathSlot, &OrderProbe::PreparePathProbe);
    }
};

class SeekerTest : public ::testing::Test
{
protected:
    ScriptWorld world;
    GameObjectFactory objects;
    GameObject* agent = nullptr;
    Seeker* seeker = nullptr;
    SimpleSmoothModifier* smooth = nullptr;
    std::vector<std::string> calls;

    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests"));
        ro2ded::DefineClasses<OrderProbe>();
    }
    void SetUp() override
    {
        ro2ded::DisableCollection();
        world.Start();
        g_Calls = &calls;
        WakeManager();
        agent = objects.Make("Agent", false);
        seeker = AddComponent<Seeker>(agent);
        smooth = AddComponent<SimpleSmoothModifier>(agent);
        agent->Activate();
    }
    void TearDown() override
    {
        objects.DeleteAll();
        world.Stop();
        g_Calls = nullptr;
        AstarPath::active = nullptr;
        AstarPath::threadInfos = nullptr;
        AstarPath::pathThreads = nullptr;
        AstarPath::pathCoroutine = nullptr;
        ro2ded::EnableCollection();
    }

    template <typename T> static T* AddComponent(GameObject* go)
    {
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }

    // A manager without path threads (the coroutine searches) over a stored
    // point graph: ten nodes one unit apart along x.
    void WakeManager()
    {
        AstarPath* maker = ro2ded::New<AstarPath>();
        AstarPath::active = maker;
        maker->data = ro2ded::New<GraphData>();
        maker->data->FindGraphTypes();
        AddPointChain(maker->data, 10);
        System::ArrayOf<uint8_t>* bytes = maker->data->SerializeGraphsWith(GraphSerializerOptions::All());
        AstarPath::active = nullptr;

        GameObject* holder = objects.Make("Pathfinding", false);
        AstarPath* astar = AddComponent<AstarPath>(holder);
        astar->threadCountSetting = 0;
        astar->scanOnAwake = false;
        astar->data = ro2ded::New<GraphData>();
        astar->data->SetData(bytes);
        // No start-up cache: the stored graphs load.
        astar->data->cacheAtStartup = true;
        holder->Activate();
        ASSERT_EQ(astar, AstarPath::active);
    }

    OnPathDelegate* Into(std::vector<Path*>* into)
    {
        return OnPathDelegate::FromLambda([into](Path* p) { into->push_back(p); });
    }
    void FramesUntil(const std::vector<Path*>& returned, size_t count)
    {
        for (int frame = 0; frame < 500 && returned.size() < count; ++frame)
            world.Frame();
        // A few more: nothing else may arrive.
        for (int frame = 0; frame < 5; ++frame)
            world.Frame();
    }
};

// A graph modifier woken in the scene before the manager: the manager's wake
// registers every modifier in the scene again, and each stays listed once.
class SceneModifierTest : public SeekerTest
{
protected:
    void SetUp() override
    {
        ro2ded::DisableCollection();
        world.Start();
        g_Calls = &calls;
        GraphModifier::root = nullptr;
        GameObject* holder = objects.Make("Area", false);
        area = AddComponent<GraphUpdateScene>(holder);
        holder->Activate();
        ASSERT_EQ(area, GraphModifier::root);
        // The class list forgets it, as when its statics were reset: only
        // the manager's wake can list it again.
        GraphModifier::root = nullptr;
        WakeManager();
    }
    void TearDown() override
    {
        SeekerTest::TearDown();
        GraphModifier::root = nullptr;
    }
    GraphUpdateScene* area = nullptr;
};

TEST_F(SceneModifierTest, TheManagersWakeListsTheScenesModifiersOnce)
{
    EXPECT_EQ(area, GraphModifier::root);
    EXPECT_EQ(nullptr, area->next);
    EXPECT_EQ(nullptr, area->previous);
    GraphModifier::RegisterAllInScene(); // as a second wake would
    EXPECT_EQ(area, GraphModifier::root);
    EXPECT_EQ(nullptr, area->next);
}

TEST_F(SeekerTest, APathComesBackWithSnappedEndsAndSmoothedPoints)
{
    EXPECT_TRUE(seeker->IsDone()) << "no path yet";
    ASSERT_EQ(seeker, smooth->seeker);
    ASSERT_EQ(2, seeker->modifiers->get_Count()) << "the endpoint modifier and the smoothing component";
    std::vector<Path*> returned;
    std::vector<Path*> all;
    seeker->pathCallback = Into(&all);
    Path* path = seeker->StartPath(Vector3{0.2f, 0, 0.3f}, Vector3{7.4f, 0, 0.1f}, Into(&returned));
    EXPECT_EQ(path, seeker->GetCurrentPath());
    EXPECT_FALSE(seeker->IsDone());
    FramesUntil(returned, 1);
    ASSERT_EQ(1u, returned.size());
    ASSERT_EQ(path, returned[0]);
    ASSERT_EQ(1u, all.size());
    ASSERT_EQ(Complete, path->GetCompletion()) << (path->GetErrorLog() ? path->GetErrorLog()->ToUtf8() : "");
    EXPECT_TRUE(seeker->IsDone());
    auto* points = static_cast<PointToPointPath*>(path);
    System::Collections::Generic::List<Vector3>* list = path->vectorPath;
    ASSERT_EQ(4, list->get_Count()) << "length 7, straight: samples every 3 units and the end";
    EXPECT_EQ(3.0f, smooth->maxSegmentLength);
    EXPECT_FLOAT_EQ(points->startPoint.x, list->At(0).x);
    EXPECT_FLOAT_EQ(points->startPoint.z, list->At(0).z);
    EXPECT_FLOAT_EQ(points->endPoint.x, list->At(3).x);
    EXPECT_FLOAT_EQ(points->endPoint.z, list->At(3).z);
    EXPECT_EQ(list, seeker->lastPointPath);
    EXPECT_EQ(path->nodePath, seeker->lastNodePath);
    EXPECT_EQ(path, seeker->heldPath);
}

TEST_F(SeekerTest, ANewRequestSupersedesTheOneBeforeIt)
{
    std::vector<Path*> first, second, all;
    seeker->pathCallback = Into(&all);
    Path* old = seeker->StartPath(Vector3{0, 0, 0}, Vector3{9, 0, 0}, Into(&first));
    Path* latest = seeker->StartPath(Vector3{0, 0, 0}, Vector3{5, 0, 0}, Into(&second));
    EXPECT_EQ(Error, old->GetCompletion());
    ASSERT_NE(nullptr, old->GetErrorLog());
    EXPECT_NE(std::string::npos, old->GetErrorLog()->ToUtf8().find("newer request"));
    FramesUntil(second, 1);
    EXPECT_TRUE(first.empty());
    ASSERT_EQ(1u, second.size());
    EXPECT_EQ(latest, second[0]);
    EXPECT_EQ((std::vector<Path*>{latest}), all);
}

// Orders 10, 0, 5 run 0, 5, 10 in both passes; a disabled modifier
// component is skipped; without gizmos the seeker holds no claim.
TEST_F(SeekerTest, ModifiersRunInOrderAndDisabledComponentsAreSkipped)
{
    for (int32_t order : {10, 0, 5})
    {
        auto* probe = ro2ded::New<OrderProbe>();
        probe->order = order;
        probe->AttachToSeeker(seeker);
    }
    smooth->set_enabled(false);
    seeker->drawPathGizmos = false;
    std::vector<Path*> returned;
    Path* path = seeker->StartPath(Vector3{0, 0, 0}, Vector3{7, 0, 0}, Into(&returned));
    FramesUntil(returned, 1);
    ASSERT_EQ(1u, returned.size());
    EXPECT_EQ((std::vector<std::string>{"before 0", "before 5", "before 10", "apply 0", "apply 5", "apply 10"}), calls);
    EXPECT_EQ(8, path->vectorPath->get_Count()) << "not smoothed: one point per node";
    EXPECT_EQ(nullptr, seeker->heldPath);
    EXPECT_EQ(path->vectorPath, seeker->lastPointPath);
}

// The after-search modifiers run once per target and not again for the
// final result; the callbacks run once.
TEST_F(SeekerTest, AMultiTargetRequestRunsTheModifiersPerTarget)
{
    auto* probe = ro2ded::New<OrderProbe>();
    probe->order = 3;
    probe->AttachToSeeker(seeker);
    std::vector<Path*> returned, all;
    seeker->pathCallback = Into(&all);
    auto* ends = System::ArrayOf<Vector3>::New(2);
    ends->Data()[0] = Vector3{3, 0, 0};
    ends->Data()[1] = Vector3{7, 0, 0};
    MultiTargetPath* path = seeker->StartMultiTargetPath(Vector3{0, 0, 0}, ends, true, Into(&returned));
    FramesUntil(returned, 1);
    ASSERT_EQ(1u, returned.size());
    EXPECT_EQ(1u, all.size());
    EXPECT_EQ((std::vector<std::string>{"before 3", "apply 3", "apply 3"}), calls);
    ASSERT_EQ(Complete, path->GetCompletion());
    EXPECT_EQ(0, path->bestTarget);
    EXPECT_EQ(path->vectorPath, path->targetVectorPaths->Data()[0]) << "the smoothed list of the cheapest target";
}

// Nodes carry no penalties: the alternative-path component says so once,
// however many paths pass, and leaves the routes as they are.
TEST_F(SeekerTest, TheAlternativePathModifierReportsOnceThatItIsDisabled)
{
    LogCapture log;
    auto* alternative = AddComponent<AlternativePath>(agent);
    ASSERT_EQ(seeker, alternative->seeker);
    smooth->set_enabled(false);
    std::vector<Path*> returned;
    for (int i = 0; i < 3; ++i)
        seeker->StartPath(Vector3{0, 0, 0}, Vector3{7, 0, 0}, Into(&returned));
    FramesUntil(returned, 1);
    Path* again = seeker->StartPath(Vector3{0, 0, 0}, Vector3{5, 0, 0}, Into(&returned));
    FramesUntil(returned, 2);
    ASSERT_EQ(2u, returned.size());
    EXPECT_EQ(6, again->vectorPath->get_Count());
    EXPECT_EQ(1, log.CountMessages("AlternativePath is disabled", kLogTypeWarning));
}

TEST_F(SeekerTest, AModifierComponentWithoutASeekerRegistersNowhere)
{
    // The smoothing component brings its seeker along; the alternative-path
    // one does not.
    GameObject* loose = objects.Make("Loose", false);
    auto* alone = AddComponent<AlternativePath>(loose);
    loose->Activate();
    EXPECT_TRUE(DazazEngine::Object::ObjectEqual(alone->seeker, nullptr));
    objects.Delete(loose);
    GameObject* bare = objects.Make("Bare", false);
    auto* smoothing = AddComponent<SimpleSmoothModifier>(bare);
    bare->Activate();
    ASSERT_TRUE(DazazEngine::Object::ObjectNotEqual(smoothing->seeker, nullptr));
    EXPECT_EQ(smoothing->GetComponent<Seeker>(), smoothing->seeker);
    EXPECT_EQ(2, smoothing->seeker->modifiers->get_Count()) << "its endpoint modifier and the smoothing";
    objects.Delete(bare);

    // The seeker goes first; its modifier's destruction then leaves it be.
    objects.Delete(agent);
    agent = nullptr;
}

TEST_F(SeekerTest, LegacyTagMasksMoveOverAfterLoading)
{
    Seeker* plain = ro2ded::New<Seeker>();
    EXPECT_TRUE(plain->IsDone());
    EXPECT_EQ(32, plain->tagPenalties->get_Length());
    plain->OnAfterDeserialize();
    EXPECT_EQ(-1, plain->traversableTagMask);
    plain->legacyTraversableTags = TagMaskPair(5, -1);
    plain->OnAfterDeserialize();
    EXPECT_EQ(5, plain->traversableTagMask);
    EXPECT_EQ(-1, plain->legacyTraversableTags.first);
}

// The editor lists the seeker and its smoothing under their menu entries;
// the multi-endpoint requests answer to their own names as well.
TEST(SeekerNames, MenusAndRequestNames)
{
    using DazazEngine::ComponentMenuAttribute;
    const std::pair<RuntimeClass*, const char*> menus[] = {
        {ro2ded::ClassOf<Seeker>(), "Pathfinding/Seeker"},
        {ro2ded::ClassOf<SimpleSmoothModifier>(), "Pathfinding/Modifiers/Simple Smooth"},
    };
    for (const auto& [klass, menu] : menus)
    {
        Ro2DedObject* attribute = ro2ded::GetCustomAttribute(klass, ro2ded::ClassOf<ComponentMenuAttribute>());
        ASSERT_NE(nullptr, attribute) << menu;
        EXPECT_EQ(menu, ro2ded::ToUtf8(static_cast<ComponentMenuAttribute*>(attribute)->get_componentMenu()));
    }
    for (int parameters : {3, 5})
        EXPECT_NE(nullptr, ro2ded::FindMethod(ro2ded::ClassOf<Seeker>(), "StartMultiEndpointPath", parameters))
            << parameters;
    // Two points; with a start provider; with a callback; with a callback
    // and graph mask; a path object with callback and graph mask.
    std::vector<int> forms;
    for (const ro2ded::MethodInfo* method : ro2ded::ClassOf<Seeker>()->methods)
        if (std::string(method->name) == "StartPath")
            forms.push_back(method->parameterCount);
    std::sort(forms.begin(), forms.end());
    EXPECT_EQ((std::vector<int>{2, 3, 3, 3, 4}), forms);
}

// The request forms a script reaches through the seeker's class record: a
// start provider asked when the search starts, a callback of its own, many
// starts towards one end, and the after-search pass on a path of its own.
TEST_F(SeekerTest, AScriptRequestsThroughTheSeekersRecordForms)
{
    RuntimeClass* klass = ro2ded::ClassOf<Seeker>();
    const auto call = [&](const char* member, std::vector<Ro2DedObject*> arguments)
    {
        const ro2ded::MethodInfo* method = managed_member_table::FindMember(klass, member);
        std::string raised;
        Ro2DedObject* result =
            method != nullptr ? managed_member_table::Call(method, seeker, &raised, std::move(arguments)) : nullptr;
        EXPECT_EQ("", raised) << member;
        return static_cast<Path*>(result);
    };
    const auto lastNodeX = [](Path* path)
    {
        System::Collections::Generic::List<GraphNode*>* nodes = path->nodePath;
        return Int3::ToVector3(nodes->At(nodes->get_Count() - 1)->GetPosition()).x;
    };
    std::vector<Path*> all;
    seeker->pathCallback = Into(&all);

    // The provider's start wins over the one given.
    auto* provider = System::Func<Vector3>::FromLambda([] { return Vector3{2, 0, 0}; });
    Path* provided = call("StartPath(Vector3,Vector3,Func<Vector3>)",
                          {ro2ded::Box(Vector3{0, 0, 0}), ro2ded::Box(Vector3{6, 0, 0}), provider});
    ASSERT_NE(nullptr, provided);
    FramesUntil(all, 1);
    ASSERT_EQ(1u, all.size());
    ASSERT_EQ(Complete, provided->GetCompletion());
    EXPECT_FLOAT_EQ(2.0f, Int3::ToVector3(provided->nodePath->At(0)->GetPosition()).x);
    EXPECT_FLOAT_EQ(6.0f, lastNodeX(provided));

    std::vector<Path*> own;
    Path* called = call("StartPath(Vector3,Vector3,OnPathDelegate)",
                        {ro2ded::Box(Vector3{0, 0, 0}), ro2ded::Box(Vector3{4, 0, 0}), Into(&own)});
    FramesUntil(own, 1);
    ASSERT_EQ((std::vector<Path*>{called}), own);
    EXPECT_EQ(5, called->nodePath->get_Count());

    // Reversed: every start searched towards the one end.
    auto* starts = System::ArrayOf<Vector3>::New(2);
    starts->Data()[0] = Vector3{1, 0, 0};
    starts->Data()[1] = Vector3{8, 0, 0};
    std::vector<Path*> many;
    auto* multi = static_cast<MultiTargetPath*>(
        call("StartMultiTargetPath(Vector3[],Vector3,Boolean,OnPathDelegate,Int32)",
             {starts, ro2ded::Box(Vector3{5, 0, 0}), ro2ded::Box(true), Into(&many), ro2ded::Box(int32_t(-1))}));
    ASSERT_NE(nullptr, multi);
    FramesUntil(many, 1);
    ASSERT_EQ(1u, many.size());
    ASSERT_EQ(Complete, multi->GetCompletion());
    EXPECT_TRUE(multi->reversed);
    ASSERT_EQ(2, multi->targetNodePaths->get_Length());
    for (int32_t i = 0; i < 2; ++i)
    {
        ASSERT_NE(nullptr, multi->targetNodePaths->Data()[i]) << i;
        EXPECT_FLOAT_EQ(starts->Data()[i].x, Int3::ToVector3(multi->targetNodePaths->Data()[i]->At(0)->GetPosition()).x)
            << "each route runs from its start";
    }

    auto* probe = ro2ded::New<OrderProbe>();
    probe->order = 7;
    probe->AttachToSeeker(seeker);
    calls.clear();
    call("PostProcess", {called});
    EXPECT_EQ((std::vector<std::string>{"apply 7"}), calls) << "only the after-search pass";
}
} // namespace seeker_tests
