// The navmesh agent: requests through its seeker, corridors from the
// results, and walking a corridor over player-loop frames.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Animation.h"
#include "managed/engine/AnimationClip.h"
#include "managed/engine/AnimationCurve.h"
#include "managed/engine/Object.h"
#include "managed/engine/Time.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/AnimatedLink.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/CorridorPath.h"
#include "plugins/pathfinding/FunnelCorridor.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/Link2.h"
#include "plugins/pathfinding/LinkTraversal.h"
#include "plugins/pathfinding/NavmeshGraph.h"
#include "plugins/pathfinding/Path.h"
#include "plugins/pathfinding/PointToPointPath.h"
#include "plugins/pathfinding/RVOController.h"
#include "plugins/pathfinding/RVOSimulator.h"
#include "plugins/pathfinding/RichAI.h"
#include "plugins/pathfinding/SeekerModifier.h"
#include "plugins/pathfinding/TriangleMeshNode.h"
#include "plugins/pathfinding/tests/NavmeshFromLists.h"
#include "tests/support/DebugLineRecorder.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"

namespace rich_ai_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
using PointList = System::Collections::Generic::List<Vector3>;

// A woken manager without path threads over the L-shaped corridor, and an
// agent with a seeker at its lower end.
class RichAITest : public ::testing::Test
{
protected:
    ScriptWorld world;
    std::unique_ptr<SettableTimeManager> clock;
    GameObjectFactory objects;
    AstarPath* astar = nullptr;
    NavmeshGraph* graph = nullptr;
    GameObject* agentObject = nullptr;
    RichAI* agent = nullptr;
    Seeker* seeker = nullptr;
    DazazEngine::Transform* goalTransform = nullptr;
    RVOSimulator* simulator = nullptr;
    // Left empty for the L shape. A derived fixture that wants another surface fills this and the
    // triangles before it calls the base SetUp.
    std::vector<Vector3> vertices;
    // Three vertex indices for each triangle.
    std::vector<int32_t> triangles;

    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    void SetUp() override
    {
        // Collection stays off up to the end of TearDown, since the fixture holds its managed
        // objects in plain pointers.
        ro2ded::DisableCollection();
        world.Start();
        clock = std::make_unique<SettableTimeManager>();
        // Inactive until the settings below are in place, because the manager reads them when it
        // wakes.
        GameObject* holder = objects.Make("Pathfinding", false);
        astar = AddComponent<AstarPath>(holder);
        astar->threadCountSetting = 0;
        astar->scanOnAwake = false;
        holder->Activate();
        ASSERT_EQ(astar, AstarPath::active);
        graph = static_cast<NavmeshGraph*>(astar->data->AddGraphOfType(System::Type::Of<NavmeshGraph>()));
        // The L-shaped corridor, unless a test builds another surface.
        if (vertices.empty())
        {
            // The first six vertices form a strip x 0 to 1, z 0 to 2; the last four carry it on
            // along x to 3 between z 1 and 2.
            vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {0, 0, 2},
                        {1, 0, 2}, {2, 0, 1}, {2, 0, 2}, {3, 0, 1}, {3, 0, 2}};
            // Eight triangles, two to a unit square: 0, 1, 3 and 0, 3, 2 fill the square from (0,
            // 0) to (1, 1). Neighbours share vertex indices, which is what makes the surface one
            // piece.
            triangles = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4, 3, 6, 7, 3, 7, 5, 6, 8, 9, 6, 9, 7};
        }
        InWorkItem([this] { GenerateNavmeshFromLists(graph, vertices, triangles); });
        // No scan has run, so the connected areas are worked out here. A path request needs them
        // to tell that start and goal can reach each other.
        astar->FloodFill();
        GameObject* goal = objects.Make("Goal");
        // Near the end of the far arm, so the way from the lower end has to turn the corner.
        goal->GetTransform()->SetPosition(Vector3f(2.8f, 0, 1.5f));
        // The seeker serves as a way to the managed transform; no path is ever asked of it.
        goalTransform = AddComponent<Seeker>(goal)->get_transform();
        // Static, so a simulator remembered from an earlier test has to be forgotten before a
        // controller wakes.
        RVOController::sceneSimulator = nullptr;
    }
    // Runs body where nodes may change, as a scan would.
    void InWorkItem(std::function<void()> body)
    {
        // Static, so the lambda below can reach the body without capturing anything.
        static std::function<void()>* pending = nullptr;
        pending = &body;
        astar->AddWorkItem(ro2ded::New<WorkItem>(nullptr, WorkItemUpdate::FromLambda(
                                                              [](bool)
                                                              {
                                                                  (*pending)();
                                                                  // True reports the item as finished, so it runs
                                                                  // once.
                                                                  return true;
                                                              })));
        // Runs the item before returning. This keeps the pointer to the local body valid for as
        // long as it is used.
        astar->FlushWorkItems();
        pending = nullptr;
    }
    // The agent at the corridor's lower end, moved by avoidance if asked,
    // awake and started.
    void MakeAgent(bool avoidance)
    {
        if (avoidance)
        {
            // The simulator is made and woken before the agent, so it is already in the scene when
            // the agent's controller wakes.
            GameObject* go = objects.Make("Simulator", false);
            simulator = AddComponent<RVOSimulator>(go);
            simulator->workerThreads = 0;
            go->Activate();
        }
        // Inactive until all components and fields are in place: waking is when the agent looks up
        // the seeker and the controller beside it.
        agentObject = objects.Make("Agent", false);
        agentObject->GetTransform()->SetPosition(Vector3f(0.5f, 0, 0.2f));
        seeker = AddComponent<Seeker>(agentObject);
        if (avoidance)
        {
            auto* controller = AddComponent<RVOController>(agentObject);
            // An empty mask gives the controller no ground to find. Together with zero gravity and
            // no ground raycast on the agent, it keeps the height at 0 in a scene without a floor
            // collider.
            controller->groundMask.m_Mask = 0;
            controller->radius = 0.2f;
        }
        agent = AddComponent<RichAI>(agentObject);
        agent->target = goalTransform;
        agent->gravity = Vector3{0, 0, 0};
        agent->groundRaycast = false;
        agentObject->Activate();
        ASSERT_EQ(seeker, agent->seeker);
    }
    void TearDown() override
    {
        if (simulator != nullptr)
            simulator->OnDestroy();
        objects.DeleteAll();
        RVOController::sceneSimulator = nullptr;
        clock.reset();
        // The table of holders is static and indexed by graph, so the entry would outlive this
        // graph and be found by the next test's.
        TriangleMeshNode::SetNavmeshHolder(static_cast<int32_t>(graph->graphIndex), nullptr);
        AstarPath::active = nullptr;
        world.Stop();
        ro2ded::EnableCollection();
    }
    template <typename T> static T* AddComponent(GameObject* go)
    {
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    // One step of 0.02 seconds. The clock moves first, so scripts that run in the frame see the
    // new time.
    void Frame()
    {
        clock->Frame(0.02);
        world.Frame();
    }
    Vector3 AgentPosition() { return agent->get_transform()->TransformGetPosition(); }
    // Runs frames until busy turns false or the limit is reached, 500 frames being 10 seconds.
    // Reaching the limit is not a failure here, so callers check the state afterwards. The
    // predicate is a plain function pointer and cannot capture, which is why the agent is handed
    // to it.
    void FramesWhile(bool (*busy)(RichAI*), int32_t limit = 500)
    {
        for (int32_t frame = 0; frame < limit && busy(agent); ++frame)
            Frame();
    }
};

TEST_F(RichAITest, TheAgentWalksTheCorridorToItsEnd)
{
    // Both ways of moving must arrive at the same place. The second round starts from a fresh
    // world, as the first agent already stands at the goal.
    for (bool avoidance : {false, true})
    {
        SCOPED_TRACE(avoidance);
        if (avoidance)
        {
            TearDown();
            SetUp();
        }
        MakeAgent(avoidance);
        // The agent picks up a controller when there is one on its object and otherwise moves
        // itself.
        EXPECT_EQ(avoidance, agent->avoidanceController != nullptr);
        // Braking may end a little off the exact end point.
        agent->partEndDistance = 0.05f;
        agent->RequestPath();
        EXPECT_TRUE(agent->waitingForPath);
        // The request is answered over later frames, so the corridor appears some frames after
        // RequestPath.
        FramesWhile([](RichAI* a) { return a->corridorPath == nullptr; });
        ASSERT_NE(nullptr, agent->corridorPath);
        EXPECT_FALSE(agent->waitingForPath);
        // The corridor still bends, so its end is not yet what the agent walks towards.
        EXPECT_FALSE(agent->get_ApproachingPathEnd());
        FramesWhile([](RichAI* a) { return a->corridorPath->PartsLeft(); }, 2000);
        EXPECT_FALSE(agent->corridorPath->PartsLeft());
        const Vector3 at = AgentPosition();
        // The margin of 0.1 leaves room for the end distance of 0.05 set above.
        EXPECT_NEAR(2.8f, at.x, 0.1f);
        EXPECT_NEAR(1.5f, at.z, 0.1f);
    }
}

TEST_F(RichAITest, ARequestWhileAnotherRunsFailsTheOldOne)
{
    MakeAgent(false);
    agent->RequestPath();
    // No frame runs between the two requests, so the first path is certain to be unfinished when
    // the second replaces it.
    Path* first = seeker->GetCurrentPath();
    ASSERT_NE(nullptr, first);
    agent->RequestPath();
    EXPECT_EQ(Error, first->GetCompletion());
    EXPECT_NE(first, seeker->GetCurrentPath());
    // The flag now stands for the second request; the failure of the first must not clear it.
    EXPECT_TRUE(agent->waitingForPath);
}

TEST_F(RichAITest, APartialPathIsFollowedAndAFailedOneKeepsTheCorridor)
{
    MakeAgent(false);
    agent->RequestPath();
    FramesWhile([](RichAI* a) { return a->corridorPath == nullptr; });
    ASSERT_NE(nullptr, agent->corridorPath);
    // The finished path is handed to the agent again below with its completion changed by hand,
    // which spares setting up a goal that fails.
    Path* path = seeker->GetCurrentPath();
    ASSERT_NE(nullptr, path);
    const int32_t parts = agent->corridorPath->parts->get_Count();

    // A partial result keeps its failure text and still counts.
    path->SetCompletion(Partial);
    path->errorLog = System::String::New("The end node could not be reached");
    // Moves to part 1, so that a fresh initialisation can be seen by the index going back to 0.
    agent->corridorPath->NextPart();
    agent->HandlePathResult(path);
    EXPECT_EQ(0, agent->corridorPath->currentPart) << "re-initialised";
    EXPECT_EQ(parts, agent->corridorPath->parts->get_Count());

    path->SetCompletion(Error);
    // Again at part 1, but this time the index must stay: a failed result leaves the agent its old
    // corridor to follow.
    agent->corridorPath->NextPart();
    agent->waitingForPath = true;
    agent->HandlePathResult(path);
    EXPECT_EQ(1, agent->corridorPath->currentPart) << "left in place";
    EXPECT_FALSE(agent->waitingForPath);

    // A result the corridor refuses (no nodes) raises, and the agent's claim
    // is given back all the same.
    auto* refused = PointToPointPath::Construct({0.5f, 0, 0.2f}, {2.8f, 0, 1.5f}, nullptr, nullptr);
    // An empty node list is what the corridor cannot be built from.
    refused->nodePath = ro2ded::New<System::Collections::Generic::List<GraphNode*>>();
    // Stands in for the claim that the seeker holds while it delivers a path. After the raise this
    // one alone must be left, which shows that the agent released its own claim and nobody else's.
    refused->AddClaim(seeker);
    agent->waitingForPath = true;
    ExpectManagedRaise<System::ArgumentException>([&] { agent->HandlePathResult(refused); });
    EXPECT_FALSE(agent->waitingForPath);
    ASSERT_EQ(1, refused->claims->get_Count());
    EXPECT_EQ(static_cast<System::Object*>(seeker), refused->claims->At(0));
    // Gives back the claim taken by hand above.
    refused->Release(seeker, false);
}

TEST_F(RichAITest, SteeringEdgeCases)
{
    MakeAgent(false);
    // TurnTowards is called here without a step before it, so the transform and the frame time it
    // works with are set by hand.
    agent->cachedTransform = agent->get_transform();
    RichAI::frameDeltaTime = 0.02f;
    // A vertical direction turns nothing.
    const DazazEngine::Quaternion before = agent->get_transform()->TransformGetRotation();
    EXPECT_FALSE(agent->TurnTowards({0, 1, 0}));
    EXPECT_EQ(before, agent->get_transform()->TransformGetRotation());
    EXPECT_FALSE(agent->TurnTowards({1, 0, 0})) << "90 degrees is more than one frame's turn";
    // With frames of 0.02 seconds this rate allows 2000 degrees in one frame, well over the 90
    // asked for, so the turn completes and the result is true.
    agent->turnRate = 100000;
    EXPECT_TRUE(agent->TurnTowards({1, 0, 0}));

    agent->RequestPath();
    FramesWhile([](RichAI* a) { return a->corridorPath == nullptr; });
    ASSERT_NE(nullptr, agent->corridorPath);
    // Exactly on its only corner: no pull toward it, braking still runs.
    agent->set_enabled(false);
    agent->get_transform()->TransformSetPosition({2.8f, 0, 1.5f});
    agent->velocity = Vector3{0, 0, 0};
    agent->stoppingTime = 0;
    // With no end distance and no wall force, neither an early arrival nor a push from the walls
    // can hide what the zero distance does.
    agent->partEndDistance = 0;
    agent->wallForce = 0;
    agent->Step();
    EXPECT_EQ(0.0f, agent->distanceToCorner);
    // The stopping time is raised from 0 to a floor of 0.001, so that braking never divides by
    // zero.
    EXPECT_EQ(0.001f, agent->stoppingTime);
    EXPECT_EQ((Vector3{0, 0, 0}), agent->velocity);
    // A stored NaN is held to the same floor, so the braking stays finite.
    agent->stoppingTime = std::numeric_limits<float>::quiet_NaN();
    agent->Step();
    EXPECT_EQ(0.001f, agent->stoppingTime);
    EXPECT_EQ((Vector3{0, 0, 0}), agent->velocity);
}

TEST_F(RichAITest, MovingTheTransformFromOutsideTeleportsTheAgent)
{
    MakeAgent(false);
    agent->RequestPath();
    FramesWhile([](RichAI* a) { return a->corridorPath == nullptr; });
    ASSERT_NE(nullptr, agent->corridorPath);
    // Lets the agent walk one frame first, so it has a position of its own that the outside move
    // then contradicts.
    Frame();
    agent->get_transform()->TransformSetPosition({2.2f, 0, 1.5f});
    Frame();
    const Vector3 at = AgentPosition();
    // Had the agent gone on from its own position, it would still be near the lower end, far from
    // x = 2.2.
    EXPECT_NEAR(2.2f, at.x, 0.1f);
    EXPECT_NEAR(1.5f, at.z, 0.1f);
}
} // namespace rich_ai_tests

namespace rich_ai_tests
{
TEST_F(RichAITest, ALinkWithoutAnAnimationIsPassedAndANewPathAsked)
{
    MakeAgent(false);
    GameObject* go = objects.Make("Link");
    auto* link = AddComponent<Link2>(go);
    // The corridor is built by hand from two link parts, with no path behind it. The second part
    // gives the index somewhere to go once the first link is passed.
    agent->corridorPath = ro2ded::New<CorridorPath>();
    agent->corridorPath->parts->Add(ro2ded::New<LinkTraversal>()->Initialize(link, nullptr));
    agent->corridorPath->parts->Add(ro2ded::New<LinkTraversal>()->Initialize(link, nullptr));
    LogCapture log;
    agent->Step();
    EXPECT_FALSE(agent->traversingLink) << "never stuck at the link";
    EXPECT_EQ(1, agent->corridorPath->currentPart);
    // No request was made before the step, so the flag can come only from the agent giving up on
    // the link.
    EXPECT_TRUE(agent->waitingForPath);
    EXPECT_EQ(1, log.CountMessages("no animation", kLogTypeError));
}

// An animated link needs a parent to carry the agent, the link's clip on the
// agent's animation and a clip speed that ends the crossing; without any of
// them the link is passed over with one error, as an unanimated one is.
TEST_F(RichAITest, AnAnimatedLinkTheAgentCannotPlayIsPassedAndANewPathAsked)
{
    MakeAgent(false);
    GameObject* go = objects.Make("Link");
    auto* link = AddComponent<AnimatedLink>(go);
    link->clip = System::String::New("Jump");
    auto* clip = ro2ded::New<DazazEngine::AnimationClip>();
    // The Animation component plays legacy clips only.
    clip->set_legacy(true);
    struct Case
    {
        const char* missing;
        const char* error;
    };
    // The rounds build on each other: each supplies what the one before lacked, so the error moves
    // on to the next requirement. The parent set in the second round, for example, is still there
    // in the last.
    const Case kCases[] = {
        {"parent", "needs a parent transform"},
        {"animation", "has no animation clip 'Jump'"},
        {"clip", "has no animation clip 'Jump'"},
        {"speed", "has the clip speed 0: it cannot be crossed"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.missing);
        // The agent gets its parent here but still has no Animation component.
        if (std::string(c.missing) == "animation")
            agentObject->GetTransform()->SetParent(objects.Make("AgentRoot")->GetTransform());
        if (std::string(c.missing) == "clip")
        {
            agent->animation = agent->get_gameObject()->AddComponent<DazazEngine::Animation>();
            // Known under another name, so the component is there but the look-up of "Jump" finds
            // nothing.
            agent->animation->AddClip(clip, System::String::New("Fall"));
        }
        if (std::string(c.missing) == "speed")
        {
            agent->animation->AddClip(clip, System::String::New("Jump"));
            // The clip is found now, but at speed 0 its playing time would never run out.
            link->animSpeed = 0;
        }
        // The previous round left the flag set, which would make the check below pass without a
        // new request.
        agent->waitingForPath = false;
        agent->corridorPath = ro2ded::New<CorridorPath>();
        agent->corridorPath->parts->Add(ro2ded::New<LinkTraversal>()->Initialize(link, nullptr));
        agent->corridorPath->parts->Add(ro2ded::New<LinkTraversal>()->Initialize(link, nullptr));
        LogCapture log;
        agent->Step();
        EXPECT_FALSE(agent->traversingLink) << "never stuck at the link";
        EXPECT_EQ(1, agent->corridorPath->currentPart);
        EXPECT_TRUE(agent->waitingForPath);
        EXPECT_EQ(1, log.CountMessages(c.error, kLogTypeError));
        // A missing piece has to be noticed beforehand, not by running into a null reference.
        EXPECT_FALSE(log.Contains("NullReferenceException"));
    }
}

// An agent deactivated while it turns to cross an animated link: the engine
// stops its crossing and disposes it, so once active again the agent does
// not take the crossing up (nothing is played or moved) and, as the crossing
// never ended, it stays at the link.
TEST_F(RichAITest, ACrossingStoppedByDeactivationIsNotTakenUpAgain)
{
    MakeAgent(false);
    // The parent is what an animated crossing moves, so its position tells whether the crossing
    // did anything.
    GameObject* root = objects.Make("AgentRoot");
    agentObject->GetTransform()->SetParent(root->GetTransform());
    GameObject* go = objects.Make("Link");
    // The link faces away from the agent: turning takes frames.
    go->GetTransform()->SetRotation(Quaternionf(0, 1, 0, 0));
    auto* link = AddComponent<AnimatedLink>(go);
    link->clip = System::String::New("Jump");
    auto* clip = ro2ded::New<DazazEngine::AnimationClip>();
    clip->set_legacy(true);
    agent->animation = agent->get_gameObject()->AddComponent<DazazEngine::Animation>();
    agent->animation->AddClip(clip, System::String::New("Jump"));
    agent->corridorPath = ro2ded::New<CorridorPath>();
    agent->corridorPath->parts->Add(ro2ded::New<LinkTraversal>()->Initialize(link, nullptr));
    agent->corridorPath->parts->Add(ro2ded::New<LinkTraversal>()->Initialize(link, nullptr));
    // Enters the crossing and returns while the agent is still turning, so the deactivation below
    // falls before the clip is played.
    agent->Step();
    ASSERT_TRUE(agent->traversingLink) << "turning towards the link";
    const Vector3f rootBefore = root->GetTransform()->GetPosition();
    // Deactivating the object stops its coroutines for good; activating it does not start them
    // again.
    agentObject->Deactivate(kNormalDeactivate);
    agentObject->Activate();
    // 60 frames are 1.2 seconds, time enough for a resumed crossing to show itself.
    for (int32_t frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_FALSE(agent->animation->IsPlaying(System::String::New("Jump"))) << "the crossing was not taken up";
    EXPECT_EQ(rootBefore, root->GetTransform()->GetPosition()) << "nothing carried the agent";
    EXPECT_EQ(0, agent->corridorPath->currentPart);
    EXPECT_TRUE(agent->traversingLink) << "the crossing never ended";
}
} // namespace rich_ai_tests

namespace rich_ai_tests
{
// A reference model whose bone "Root" (under "Hips") moves one unit along x
// over a clip of one second; a later sibling of "Hips" shares the bone's name.
class AnimatedLinkTest : public RichAITest
{
protected:
    // Managed handle of the model's root object, which the tests set as the link's reference mesh.
    DazazEngine::GameObject* model = nullptr;
    DazazEngine::AnimationClip* clip = nullptr;
    AnimatedLink* link = nullptr;

    void SetUp() override
    {
        RichAITest::SetUp();
        GameObject* root = objects.Make("Model");
        GameObject* hips = objects.Make("Hips");
        GameObject* bone = objects.Make("Root");
        // Five units up, so a trace taken from the wrong bone would miss the expected points.
        GameObject* decoy = objects.Make("Root");
        hips->GetTransform()->SetParent(root->GetTransform());
        bone->GetTransform()->SetParent(hips->GetTransform());
        decoy->GetTransform()->SetParent(root->GetTransform());
        decoy->GetTransform()->SetLocalPosition(Vector3f(0, 5, 0));
        // As in the base fixture, the seeker only gives access to the managed object.
        model = AddComponent<Seeker>(root)->get_gameObject();
        clip = ro2ded::New<DazazEngine::AnimationClip>();
        clip->set_legacy(true);
        clip->set_name(System::String::New("Jump"));
        auto* curve = ro2ded::New<DazazEngine::AnimationCurve>();
        curve->AddKey(0, 0);
        curve->AddKey(1, 1);
        // The path is relative to the model, so the curve moves the bone under "Hips" and leaves
        // its namesake alone.
        clip->SetCurve(System::String::New("Hips/Root"), System::Type::Of<DazazEngine::Transform>(),
                       System::String::New("localPosition.x"), curve);
        GameObject* at = objects.Make("Link");
        // Away from the origin, so that a trace not placed at the link is noticed.
        at->GetTransform()->SetPosition(Vector3f(10, 0, 0));
        link = AddComponent<AnimatedLink>(at);
    }
    // The velocity is the drift of the whole model in units per second, on top of what the clip
    // does to the bone.
    AnimatedLinkClip* Entry(int32_t loops, Vector3 velocity)
    {
        auto* entry = ro2ded::New<AnimatedLinkClip>();
        entry->clip = clip;
        entry->loopCount = loops;
        entry->velocity = velocity;
        return entry;
    }
    // Counts transforms in the whole process, hidden ones included. Comparing the count before and
    // after a call shows whether a temporary copy of the model was left behind.
    static int32_t CountTransforms()
    {
        auto* all = DazazEngine::Object::FindObjectsOfTypeIncludingAssets(System::Type::Of<DazazEngine::Transform>());
        return all != nullptr ? all->get_Length() : 0;
    }
};

TEST_F(AnimatedLinkTest, TheBoneIsFoundDepthFirst)
{
    // The search goes through "Hips" and its children before it looks at the next child of the
    // model.
    DazazEngine::Transform* found = AnimatedLink::SearchRec(model->get_transform(), System::String::New("Root"));
    ASSERT_NE(nullptr, found);
    EXPECT_EQ("Hips", found->TransformGetParent()->get_name()->ToUtf8()) << "not the later sibling";
    EXPECT_EQ(nullptr, AnimatedLink::SearchRec(model->get_transform(), System::String::New("Tail")));
}

TEST_F(AnimatedLinkTest, TheTraceFollowsTheBoneThroughEveryRepetition)
{
    auto* trace = ro2ded::New<PointList>();
    Vector3 end;
    link->CalculateOffsets(trace, end);
    // Without a model the trace stays empty and the end is the link's own position.
    EXPECT_EQ(0, trace->get_Count()) << "no reference model";
    EXPECT_EQ((Vector3{10, 0, 0}), end);

    link->referenceMesh = model;
    link->sequence = System::ArrayOf<AnimatedLinkClip*>::New(1);
    link->sequence->Data()[0] = Entry(2, {0, 0, 1});
    link->CalculateOffsets(trace, end);
    // Each repetition gives 21 points, both ends of the one-second clip included, so two give 42:
    // indices 0 to 20 and 21 to 41.
    ASSERT_EQ(42, trace->get_Count());
    EXPECT_NEAR(10, trace->At(0).x, 1e-4f);
    // The last point of the first repetition: the link's x of 10 plus the bone's full unit.
    EXPECT_NEAR(11, trace->At(20).x, 1e-4f);
    // The second repetition starts again at the bone's start, moved on only
    // by the model's drift.
    EXPECT_NEAR(10, trace->At(21).x, 1e-4f);
    EXPECT_NEAR(1, trace->At(21).z, 1e-4f);
    // Two repetitions of one second at a drift of 1 along z.
    EXPECT_NEAR(2, trace->At(41).z, 1e-4f);
    EXPECT_NEAR(11, end.x, 1e-4f);
    EXPECT_NEAR(2, end.z, 1e-4f);

    // No repetitions: no points.
    trace->Clear();
    link->sequence->Data()[0] = Entry(0, {0, 0, 0});
    link->CalculateOffsets(trace, end);
    EXPECT_EQ(0, trace->get_Count());
}

// The editor's selected drawing traces the sequence: after the link's own
// selected drawing, a blue line between each two points of the trace.
TEST_F(AnimatedLinkTest, TheSelectedDrawingShowsTheTraceInBlue)
{
    link->referenceMesh = model;
    link->sequence = System::ArrayOf<AnimatedLinkClip*>::New(1);
    link->sequence->Data()[0] = Entry(2, {0, 0, 1});
    const int32_t before = CountTransforms();
    DebugLineRecorder::Scope gizmos;
    link->OnDrawGizmosSelected();
    std::vector<RecordedLine> blue;
    // The link's own drawing is recorded too, so the lines of the trace are picked out by their
    // colour.
    for (const RecordedLine& line : DebugLineRecorder::Lines())
        if (line.gizmo && line.colour == DazazEngine::Color{0, 0, 1, 1})
            blue.push_back(line);
    // Joined end to end, 42 points need 41 lines. The two repetitions are therefore joined as
    // well, with no gap at the restart.
    ASSERT_EQ(41u, blue.size()) << "42 traced points";
    EXPECT_NEAR(10, blue.front().from.x, 1e-4f);
    EXPECT_NEAR(2, blue.back().to.z, 1e-4f);
    EXPECT_EQ((DazazEngine::Color{0, 0, 1, 1}), DebugLineRecorder::GizmoColours().back());
    EXPECT_EQ(before, CountTransforms()) << "the hidden copy is gone";
}

TEST_F(AnimatedLinkTest, AMissingBoneLeavesNoHiddenCopy)
{
    link->referenceMesh = model;
    link->boneRoot = System::String::New("Tail");
    auto* trace = ro2ded::New<PointList>();
    Vector3 end;
    // Taken before the call, since the count also includes the model, the link and the fixture's
    // other objects.
    const int32_t before = CountTransforms();
    EXPECT_NE(ExpectManagedRaise<System::Exception>([&] { link->CalculateOffsets(trace, end); }), "");
    EXPECT_EQ(before, CountTransforms());

    // A stored sequence with an absent entry or an entry without a clip:
    // an error, and again no copy stays behind.
    link->boneRoot = System::String::New("Root");
    // The first entry is sound, so the failure comes while the copy already exists and is in use.
    link->sequence = System::ArrayOf<AnimatedLinkClip*>::New(2);
    link->sequence->Data()[0] = Entry(1, {0, 0, 0});
    // First an absent entry, then a present one whose clip is taken away.
    for (AnimatedLinkClip* damaged : {static_cast<AnimatedLinkClip*>(nullptr), Entry(1, {0, 0, 0})})
    {
        if (damaged != nullptr)
            damaged->clip = nullptr;
        link->sequence->Data()[1] = damaged;
        ExpectManagedRaise<System::NullReferenceException>([&] { link->CalculateOffsets(trace, end); });
        EXPECT_EQ(before, CountTransforms());
    }
}
} // namespace rich_ai_tests

namespace rich_ai_tests
{
// Two strips, x 0..2 and x 4..6, joined by an animated link.
class LinkCrossingTest : public RichAITest
{
protected:
    AnimatedLink* link = nullptr;
    void SetUp() override
    {
        // Set before the base SetUp, which puts in the L shape only when it finds no vertices. The
        // gap from x = 2 to x = 4 has no triangles.
        vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 1},
                    {4, 0, 0}, {5, 0, 0}, {6, 0, 0}, {4, 0, 1}, {5, 0, 1}, {6, 0, 1}};
        // The second strip repeats the first one's pattern with 6 added to each index, so the
        // strips share no vertex and are not connected.
        triangles = {0, 1, 4, 0, 4, 3, 1, 2, 5, 1, 5, 4, 6, 7, 10, 6, 10, 9, 7, 8, 11, 7, 11, 10};
        RichAITest::SetUp();
        // On the far strip, so the link is the only way there.
        goalTransform->TransformSetPosition({5.8f, 0, 0.5f});
        GameObject* a = objects.Make("LinkStart");
        a->GetTransform()->SetPosition(Vector3f(1.5f, 0, 0.5f));
        GameObject* b = objects.Make("LinkEnd");
        b->GetTransform()->SetPosition(Vector3f(4.5f, 0, 0.5f));
        link = AddComponent<AnimatedLink>(a);
        link->end = AddComponent<Seeker>(b)->get_transform();
        link->clip = System::String::New("Jump");
        // The link ties itself into the graph after a scan. None runs here, so its hook is called
        // by hand with the scanning flag raised, inside a work item because it changes nodes.
        InWorkItem(
            [this]
            {
                astar->set_IsScanning(true);
                link->OnAfterScan();
                astar->set_IsScanning(false);
            });
        // The link has joined two areas that the base SetUp filled separately. Until they are
        // filled again, the far strip would count as out of reach.
        astar->FloodFill();
    }
};

TEST_F(LinkCrossingTest, TheAgentCrossesAnAnimatedLinkOnItsWay)
{
    MakeAgent(false);
    agent->partEndDistance = 0.05f;
    GameObject* holder = objects.Make("AgentRoot");
    // An animated link is refused to an agent without a parent to carry it.
    agentObject->GetTransform()->SetParent(holder->GetTransform());
    auto* clip = ro2ded::New<DazazEngine::AnimationClip>();
    clip->set_legacy(true);
    auto* animation = agent->get_gameObject()->AddComponent<DazazEngine::Animation>();
    animation->AddClip(clip, System::String::New("Jump"));
    agent->animation = animation;

    agent->RequestPath();
    FramesWhile([](RichAI* a) { return a->corridorPath == nullptr; });
    ASSERT_NE(nullptr, agent->corridorPath);
    // The near strip, the link and the far strip.
    ASSERT_EQ(3, agent->corridorPath->parts->get_Count());
    // Walks the near strip until the crossing begins; the part index must then be 1, the link
    // itself.
    FramesWhile([](RichAI* a) { return !a->traversingLink; }, 2000);
    EXPECT_TRUE(agent->traversingLink);
    EXPECT_EQ(1, agent->corridorPath->currentPart);
    FramesWhile([](RichAI* a) { return a->traversingLink; }, 2000);
    // The end of the crossing moves on to the far strip, not past it.
    EXPECT_EQ(2, agent->corridorPath->currentPart);
    const int32_t before = DazazEngine::Time::get_frameCount();
    FramesWhile([](RichAI* a) { return a->corridorPath->PartsLeft(); }, 3000);
    EXPECT_FALSE(agent->corridorPath->PartsLeft());
    // More than 50 frames is over a second spent between the link's end at x = 4.5 and the goal at
    // 5.8. An agent put straight at the goal would need far fewer.
    EXPECT_LT(50, DazazEngine::Time::get_frameCount() - before) << "walked the far strip";
    const Vector3 at = AgentPosition();
    EXPECT_NEAR(5.8f, at.x, 0.1f);
    EXPECT_NEAR(0.5f, at.z, 0.1f);
}
} // namespace rich_ai_tests

namespace rich_ai_tests
{
TEST_F(RichAITest, OnlyAutomaticReplanningRequestsOnItsOwn)
{
    // The manual round must run for the same 60 frames and end with no path at all, so the
    // automatic one cannot pass by accident.
    for (bool automatic : {false, true})
    {
        SCOPED_TRACE(automatic);
        if (automatic)
        {
            TearDown();
            SetUp();
        }
        MakeAgent(false);
        // No frame has run since the agent woke, so this setting holds from its first frame on.
        agent->autoRepath = automatic;
        for (int32_t frame = 0; frame < 60; ++frame)
            Frame();
        EXPECT_EQ(automatic, agent->corridorPath != nullptr);
        EXPECT_EQ(automatic, seeker->GetCurrentPath() != nullptr);
    }
}

// Disabling the component (its coroutines go on running) ends automatic
// re-planning; enabling it again resumes it.
TEST_F(RichAITest, ADisabledAgentPlansNothingUntilEnabledAgain)
{
    MakeAgent(false);
    agent->autoRepath = true;
    for (int32_t frame = 0; frame < 10; ++frame)
        Frame();
    // Kept for comparison: a later request would replace the seeker's current path with another
    // object.
    Path* planned = seeker->GetCurrentPath();
    ASSERT_NE(nullptr, planned);
    agent->set_enabled(false);
    // Six times as many frames as the first plan was given, so a request that came regardless of
    // the switch would show.
    for (int32_t frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_EQ(planned, seeker->GetCurrentPath()) << "no request while disabled";
    agent->set_enabled(true);
    for (int32_t frame = 0; frame < 10; ++frame)
        Frame();
    EXPECT_NE(planned, seeker->GetCurrentPath()) << "planning again once enabled";
}

TEST_F(RichAITest, ALongFrameIsCappedByTheSmoothedFrameTime)
{
    MakeAgent(false);
    // Equal frames let the smoothed frame time settle before the long one.
    for (int32_t frame = 0; frame < 20; ++frame)
        Frame();
    // A single frame of 0.3 seconds: the raw time jumps at once, while the smoothed time follows
    // slowly.
    clock->Frame(0.3);
    world.Frame();
    EXPECT_GT(DazazEngine::Time::get_deltaTime(), 0.25f);
    EXPECT_LT(RichAI::frameDeltaTime, 0.25f);
    // The step takes at most twice the smoothed time, so one hitch does not throw the agent far
    // ahead.
    EXPECT_FLOAT_EQ(2 * DazazEngine::Time::get_smoothDeltaTime(), RichAI::frameDeltaTime);
}
} // namespace rich_ai_tests
namespace rich_ai_tests
{
// An agent destroyed in its own step or in its path callback, walking with
// or without an avoidance controller: its walker stands where it was (an
// avoidance controller is stopped, not left walking at its last velocity),
// and no line is given (the running path is failed, its result not applied).
TEST_F(RichAITest, AnAgentDestroyedWhileWalkingLeavesItsWalkerStanding)
{
    // Static, so the path callback below can reach the agent without a capture.
    static RichAI* target = nullptr;
    for (int mode = 0; mode < 4; ++mode)
    {
        // Bit 0 chooses avoidance and bit 1 the callback: mode 1 has avoidance alone, mode 3 has
        // both.
        const bool avoidance = (mode & 1) != 0, inCallback = (mode & 2) != 0;
        SCOPED_TRACE(std::string(avoidance ? "with" : "without") + " avoidance, destroyed " +
                     (inCallback ? "in its path callback" : "in its step"));
        // The framework has already set up a world before the first round, so each round takes
        // down the one it finds and builds its own.
        TearDown();
        SetUp();
        MakeAgent(avoidance);
        LogCapture log;
        agent->RequestPath();
        FramesWhile([](RichAI* a) { return a->corridorPath == nullptr; });
        for (int i = 0; i < 20; ++i)
            Frame();
        target = agent;
        if (inCallback)
        {
            // Added to the callbacks already there, so the agent's own handling of results stays
            // connected while the agent is destroyed.
            seeker->pathCallback =
                ro2ded::Combine(seeker->pathCallback,
                                OnPathDelegate::FromLambda([](Path*) { DazazEngine::Object::ObjectDestroy(target); }));
            agent->RequestPath();
            // Waits for the second path to finish and its callback to run; 30 frames bound the
            // wait.
            for (int i = 0; i < 30 && DazazEngine::Object::ObjectToBool(target); ++i)
                Frame();
        }
        else
            DazazEngine::Object::ObjectDestroy(target);
        // ObjectDestroy takes effect at the end of a frame, so one more frame runs before the
        // agent is checked.
        Frame();
        ASSERT_FALSE(DazazEngine::Object::ObjectToBool(target));
        // Only the component was destroyed. The object it moved is still there and can be watched.
        const Vector3f before = agentObject->GetTransform()->GetPosition();
        // The start is x = 0.5, so the agent had really left it and there was a velocity to stop.
        EXPECT_GT(before.x, 0.55f) << "it was walking";
        // An avoidance agent brakes over a few steps of its simulation, then
        // stands.
        for (int i = 0; i < 60; ++i)
            Frame();
        const Vector3f rest = agentObject->GetTransform()->GetPosition();
        // Without avoidance nothing may move any more at all; the 0.25 is the allowance for
        // braking.
        EXPECT_LT(Magnitude(rest - before), avoidance ? 0.25f : 0.001f);
        // A second stretch of 1.2 seconds tells braking from walking on: by now the avoidance
        // agent has to stand just as still.
        for (int i = 0; i < 60; ++i)
            Frame();
        const Vector3f after = agentObject->GetTransform()->GetPosition();
        EXPECT_LT(Magnitude(after - rest), 0.001f);
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
        EXPECT_EQ(0, log.CountMessages("", kLogTypeException));
    }
}
} // namespace rich_ai_tests
