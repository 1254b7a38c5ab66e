// The scene-object helpers (tags, child search, attaching, positions written
// only on change, the navigation-graph check) and the frame update
// dispatcher's list under changes made from inside its pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "game/Utilities/FrameUpdateDispatcher.h"
#include "game/Utilities/GameObjectUtil.h"
#include "game/Utilities/SceneObjectHelpers.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Animator.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/pathfinding/AstarPath.h"
#include "plugins/pathfinding/GraphData.h"
#include "plugins/pathfinding/PointGraph.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace scene_helpers_tests
{
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;
using Pathfinding::AstarPath;
using Pathfinding::GraphData;
using Pathfinding::Int3;
using Pathfinding::PointGraph;

System::String* S(const char* text)
{
    return System::String::New(text);
}

// A tag is set only when one is given. The tests that pass tags register them with a tag manager
// first.
GameObject* Make(const char* name, GameObject* parent = nullptr, const char* tag = nullptr)
{
    auto* go = ro2ded::New<GameObject>(S(name));
    if (parent != nullptr)
        go->get_transform()->SetParent(parent->get_transform(), false);
    if (tag != nullptr)
        go->set_tag(S(tag));
    return go;
}

// A listener that records its calls and runs an action during them.
struct ProbeListener : System::Object
{
    // Points at the m_Calls of the running fixture, which SetUp assigns anew for each test. A
    // listener called before that would write through null.
    static inline std::vector<std::string>* calls = nullptr;
    System::String* name = nullptr;
    // The dispatcher stores this listener's list node here through the two node slots, so the test
    // can compare it with the free list.
    FrameUpdateNode* node = nullptr;
    ProbeListener* unregisterOnCall = nullptr;
    ProbeListener* registerOnCall = nullptr;

    void OnFrameUpdateImpl()
    {
        // Logged before the actions run, so the order of names is the order of calls whatever the
        // actions do to the list.
        calls->push_back(name->ToUtf8());
        if (unregisterOnCall != nullptr)
            FrameUpdateDispatcher::Unregister(ro2ded::AsInterface<FrameUpdateListener>(unregisterOnCall));
        if (registerOnCall != nullptr)
            FrameUpdateDispatcher::Register(ro2ded::AsInterface<FrameUpdateListener>(registerOnCall));
    }
    FrameUpdateNode* GetListNodeImpl() { return node; }
    void SetListNodeImpl(FrameUpdateNode* value) { node = value; }
    // Binds the three interface slots to the Impl methods, which is how the dispatcher reaches
    // them through a FrameUpdateListener pointer.
    static void DefineClass(ro2ded::ClassBuilder<ProbeListener>& c)
    {
        c.Name("SceneHelpersTests.dll", "", "ProbeListener")
            .Implements<FrameUpdateListener>()
            .Override(FrameUpdateListener::OnFrameUpdateSlot, &ProbeListener::OnFrameUpdateImpl)
            .Override(FrameUpdateListener::GetListNodeSlot, &ProbeListener::GetListNodeImpl)
            .Override(FrameUpdateListener::SetListNodeSlot, &ProbeListener::SetListNodeImpl);
    }
};

// The animator's culling mode as the engine keeps it, with the writes counted.
struct CullingCalls
{
    static inline std::vector<std::pair<DazazEngine::Animator*, int32_t>> modes;
    static inline int writes = 0;
    // Finds the entry by a linear search and adds one with mode 0 for an animator not seen before.
    // The returned reference points into the vector, so it holds only until the next new animator
    // is added.
    static int32_t& Of(DazazEngine::Animator* a)
    {
        for (auto& [animator, mode] : modes)
            if (animator == a)
                return mode;
        modes.push_back({a, 0});
        return modes.back().second;
    }
    static int32_t Get(DazazEngine::Animator* a) { return Of(a); }
    static void Set(DazazEngine::Animator* a, int32_t mode)
    {
        // Counts every write, even one that stores the same mode, so the counter shows whether the
        // helper skipped a needless call.
        ++writes;
        Of(a) = mode;
    }
};

class SceneHelpersTest : public UtilityWorldTest
{
protected:
    static void SetUpTestSuite()
    {
        UtilityWorldTest::SetUpTestSuite();
        // The name has to be registered with its class definitions before OpenAssembly can find
        // it, and Probe can create listeners only once the class is defined.
        ro2ded::RegisterAssembly("SceneHelpersTests.dll", [] { ro2ded::DefineClasses<ProbeListener>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("SceneHelpersTests.dll"));
        RegisterScriptingInternalCall("DazazEngine.Animator::get_cullingMode", &CullingCalls::Get);
        RegisterScriptingInternalCall("DazazEngine.Animator::set_cullingMode", &CullingCalls::Set);
    }
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        ProbeListener::calls = &m_Calls;
    }
    void TearDown() override
    {
        // Without this reset a later test would find the old dispatcher, and the check that an
        // early Unregister creates none would depend on test order.
        FrameUpdateDispatcher::instance = nullptr;
        AstarPath::active = nullptr;
        UtilityWorldTest::TearDown();
    }

    ProbeListener* Probe(const char* name)
    {
        auto* probe = ro2ded::New<ProbeListener>();
        probe->name = S(name);
        return probe;
    }
    static FrameUpdateListener* L(ProbeListener* p) { return ro2ded::AsInterface<FrameUpdateListener>(p); }
    // Needs an existing dispatcher, so at least one Register must come first. The log is cleared
    // before the update, so the text covers this pass alone.
    std::string Pass()
    {
        m_Calls.clear();
        FrameUpdateDispatcher::instance->Update();
        std::string text;
        for (const std::string& call : m_Calls)
            text += (text.empty() ? "" : " ") + call;
        return text;
    }

    std::vector<std::string> m_Calls;
};

// Child components come from direct children only, in child order, and a
// leaf (or no object) gives null rather than an empty list.
TEST_F(SceneHelpersTest, ChildComponentsSkipChildrenWithoutOneAndALeafGivesNull)
{
    GameObject* root = Make("root");
    GameObject* first = Make("first", root);
    Make("plain", root);
    GameObject* last = Make("last", root);
    GameObject* grandchild = Make("grandchild", first);
    auto* a = first->AddComponent<DazazEngine::Camera>();
    auto* b = last->AddComponent<DazazEngine::Camera>();
    grandchild->AddComponent<DazazEngine::Camera>();
    // The root's own camera must not appear in the result. With the grandchild's camera it makes
    // four in the tree, of which two are expected.
    root->AddComponent<DazazEngine::Camera>();

    for (auto* found : {GameObjectUtil::GetChildComponents<DazazEngine::Camera>(root),
                        GameObjectUtil::GetChildComponents<DazazEngine::Camera>(root->get_transform())})
    {
        ASSERT_NE(nullptr, found);
        ASSERT_EQ(2, found->get_Count());
        EXPECT_EQ(a, found->get_Item(0));
        EXPECT_EQ(b, found->get_Item(1));
    }
    // This object has a camera but no children, so null here shows that its own component does not
    // count.
    EXPECT_EQ(nullptr, GameObjectUtil::GetChildComponents<DazazEngine::Camera>(last));
    EXPECT_EQ(nullptr, GameObjectUtil::GetChildComponents<DazazEngine::Camera>(grandchild));
    EXPECT_EQ(nullptr, GameObjectUtil::GetChildComponents<DazazEngine::Camera>(static_cast<GameObject*>(nullptr)));
    DazazEngine::Object::ObjectDestroyImmediate(first);
    EXPECT_EQ(nullptr, GameObjectUtil::GetChildComponents<DazazEngine::Camera>(first));
}

// The marked pick: the first live entry whose name holds the marker, else
// the first entry even when it was destroyed.
TEST_F(SceneHelpersTest, PickMarkedTakesTheFirstLiveMarkedEntryElseTheFirst)
{
    const std::string marked = std::string("door ") + SceneObjectHelpers::kNameMarker;
    GameObject* gone = Make(marked.c_str());
    GameObject* plain = Make("plain");
    GameObject* live = Make(marked.c_str());
    GameObject* later = Make(marked.c_str());
    GameObject* unmarkedGone = Make("gone");
    DazazEngine::Object::ObjectDestroyImmediate(gone);
    DazazEngine::Object::ObjectDestroyImmediate(unmarkedGone);
    // Copies the items into a managed array in the given order, since the pick depends on
    // position. An empty list makes an array of length 0.
    auto pick = [](std::initializer_list<GameObject*> items)
    {
        auto* array = System::ArrayOf<GameObject*>::New(static_cast<int32_t>(items.size()));
        std::copy(items.begin(), items.end(), array->Data());
        return GameObjectUtil::PickMarked<GameObject>(array);
    };
    // The plain entry has no marker and the second one is destroyed, so the third wins; the later
    // marked one is never preferred.
    EXPECT_EQ(live, pick({plain, gone, live, later}));
    EXPECT_EQ(unmarkedGone, pick({unmarkedGone, plain}));
    EXPECT_EQ(gone, pick({gone}));
    // An array without a first entry has nothing to fall back on, so it gives null just as a
    // missing array does.
    EXPECT_EQ(nullptr, pick({}));
    EXPECT_EQ(nullptr, GameObjectUtil::PickMarked<GameObject>(nullptr));
}

TEST_F(SceneHelpersTest, SetActiveByTagDecidesEachChildAfterItsSubtree)
{
    TagManager* tags = CreateObject<TagManager>();
    tags->Reset();
    SetManagerPtrInContext(kTagManager, tags);
    int next = TagManager::kFirstUserTag;
    // The tags take consecutive numbers from the first user tag. They must be known before Make
    // assigns them to objects.
    for (const char* tag :
         {SceneObjectHelpers::kTagFollowB, SceneObjectHelpers::kTagFollowA, SceneObjectHelpers::kTagAgainstA})
        tags->RegisterDefaultTag(next++, tag);
    // Runs when the test's scope ends. The context pointer is cleared before the manager is
    // deleted, so it never points at a freed object.
    struct Restore
    {
        TagManager* tags;
        ~Restore()
        {
            SetManagerPtrInContext(kTagManager, nullptr);
            Object::Delete(tags);
        }
    } restore{tags};
    GameObject* root = Make("root");
    GameObject* plain = Make("plain", root);
    GameObject* grandchild = Make("grandchild", plain, SceneObjectHelpers::kTagFollowA);
    GameObject* followB = Make("followB", root, SceneObjectHelpers::kTagFollowB);
    GameObject* under = Make("under", followB, SceneObjectHelpers::kTagAgainstA);
    // The first flag drives kTagFollowA directly and kTagAgainstA inverted, and the second drives
    // kTagFollowB. With false and true, grandchild goes off, followB stays on and under gets the
    // inverse of false, so it stays on. The untagged plain object keeps its state, but the walk
    // still goes through it.
    SceneObjectHelpers::SetActiveByTag(root->get_transform(), false, true);
    EXPECT_TRUE(plain->get_activeSelf());
    EXPECT_FALSE(grandchild->get_activeSelf());
    EXPECT_TRUE(followB->get_activeSelf());
    EXPECT_TRUE(under->get_activeSelf());
    // The flags swap: grandchild comes back on, while followB and under go off. Since under has
    // its own flag cleared as well, switching followB back on would not by itself show it.
    SceneObjectHelpers::SetActiveByTag(root->get_transform(), true, false);
    EXPECT_TRUE(grandchild->get_activeSelf());
    EXPECT_FALSE(followB->get_activeSelf());
    // Decided while its parent was still active.
    EXPECT_FALSE(under->get_activeSelf());
}

// The walk stops at each tagged object: its direct children take the state
// unless its name carries a keep marker; untagged objects pass it on.
TEST_F(SceneHelpersTest, SetTaggedChildrenActiveSwitchesTheChildrenOfTaggedObjectsOnly)
{
    TagManager* tags = CreateObject<TagManager>();
    tags->Reset();
    SetManagerPtrInContext(kTagManager, tags);
    // Only the one tag this walk looks for is registered; every other object here stays untagged.
    tags->RegisterDefaultTag(TagManager::kFirstUserTag, SceneObjectHelpers::kTagFollowB);
    struct Restore
    {
        TagManager* tags;
        ~Restore()
        {
            SetManagerPtrInContext(kTagManager, nullptr);
            Object::Delete(tags);
        }
    } restore{tags};
    GameObject* root = Make("root");
    GameObject* plain = Make("plain", root);
    GameObject* tagged = Make("tagged", plain, SceneObjectHelpers::kTagFollowB);
    GameObject* child = Make("child", tagged);
    GameObject* deeper = Make("deeper", child);
    // The name only has to contain the marker, so a prefix is put before it to rule out a match on
    // the whole name.
    const std::string keepName = std::string("kept ") + SceneObjectHelpers::kKeepMarkers[0];
    GameObject* kept = Make(keepName.c_str(), root, SceneObjectHelpers::kTagFollowB);
    GameObject* keptChild = Make("keptChild", kept);
    // Starts off so that the later switch to true can show the limit: child comes back on, while
    // deeper must stay off.
    deeper->SetActive(false);
    SceneObjectHelpers::SetTaggedChildrenActive(root, false);
    EXPECT_TRUE(plain->get_activeSelf());
    EXPECT_TRUE(tagged->get_activeSelf());
    EXPECT_FALSE(child->get_activeSelf());
    EXPECT_FALSE(deeper->get_activeSelf()) << "not deeper than the direct children";
    EXPECT_TRUE(keptChild->get_activeSelf());
    SceneObjectHelpers::SetTaggedChildrenActive(root, true);
    EXPECT_TRUE(child->get_activeSelf());
    EXPECT_FALSE(deeper->get_activeSelf());
}

TEST_F(SceneHelpersTest, FindChildSearchesDepthFirstAndMatchesTheRootByContainment)
{
    GameObject* root = Make("HeroRoot");
    GameObject* a = Make("a", root);
    Make("b", root);
    GameObject* deep = Make("weapon", a);
    // The root itself is a candidate, and "HeroRoot" matches because it contains "Hero".
    EXPECT_EQ(root->get_transform(), SceneObjectHelpers::FindChild(root->get_transform(), S("Hero"), false));
    // The search goes down only: starting at weapon it does not find the ancestor whose name
    // contains "Hero".
    EXPECT_EQ(nullptr, SceneObjectHelpers::FindChild(deep->get_transform(), S("Hero"), true));
    EXPECT_EQ(deep->get_transform(), SceneObjectHelpers::FindChild(root->get_transform(), S("weapon"), true));
    EXPECT_EQ(nullptr, SceneObjectHelpers::FindChild(root->get_transform(), S("shield"), true));
}

TEST_F(SceneHelpersTest, AttachChildResetsRotationAndScaleAndTakesTheParentsLayer)
{
    GameObject* parent = Make("parent");
    parent->set_layer(5);
    // The parent's offset separates local from world space. The given position {1, 2, 3} must end
    // up as the local one, which puts the child at world {4, 2, 3}.
    parent->get_transform()->TransformSetPosition(Vector3{3, 0, 0});
    GameObject* child = Make("child");
    GameObject* below = Make("below", child);
    // Scale and rotation start away from their defaults, so the checks below fail if attaching
    // merely kept them.
    child->get_transform()->TransformSetLocalScale(Vector3{2, 2, 2});
    child->get_transform()->TransformSetLocalEulerAngles(Vector3{0, 90, 0});
    SceneObjectHelpers::AttachChild(parent, child, Vector3{1, 2, 3});
    Transform* t = child->get_transform();
    EXPECT_EQ(parent->get_transform(), t->TransformGetParent());
    EXPECT_TRUE(t->TransformGetLocalPosition() == (Vector3{1, 2, 3}));
    EXPECT_TRUE(t->TransformGetLocalRotation() == DazazEngine::Quaternion::identity());
    EXPECT_TRUE(t->TransformGetLocalScale() == (Vector3{1, 1, 1}));
    EXPECT_EQ(5, child->get_layer());
    // The layer spreads to descendants of the attached object, not just to the object itself.
    EXPECT_EQ(5, below->get_layer());
}

TEST_F(SceneHelpersTest, SetPositionIfChangedSkipsTinyChangesAndDestroyedTransforms)
{
    GameObject* go = Make("mover");
    Transform* t = go->get_transform();
    t->TransformSetPosition(Vector3{1, 1, 1});
    // Cleared after the setup's own write, so a flag found set afterwards could come only from the
    // helper.
    t->set_hasChanged(false);
    // The change of 0.000005 is large enough to be a different float, yet below the helper's
    // threshold, so position and flag must both stay as they were.
    SceneObjectHelpers::SetPositionIfChanged(t, false, Vector3{1.000005f, 1, 1});
    EXPECT_FALSE(t->get_hasChanged());
    EXPECT_EQ(1.0f, t->TransformGetPosition().x);
    // Passing true selects the local position. The change is whole units, so this time it is
    // written.
    SceneObjectHelpers::SetPosition(t, true, 4, 5, 6);
    EXPECT_TRUE(t->TransformGetLocalPosition() == (Vector3{4, 5, 6}));
    DazazEngine::Object::DestroyImmediate(go, false);
    // A destroyed transform and a null one must both return quietly; the test passes by getting
    // through these calls.
    SceneObjectHelpers::SetPositionIfChanged(t, false, Vector3{9, 9, 9});
    SceneObjectHelpers::SetPositionIfChanged(nullptr, true, Vector3{9, 9, 9});
}

TEST_F(SceneHelpersTest, AnimatorCullingIsWrittenOnlyWhenItDiffersAndNullsAreSkipped)
{
    auto* first = Make("first")->AddComponent<DazazEngine::Animator>();
    auto* second = Make("second")->AddComponent<DazazEngine::Animator>();
    CullingCalls::writes = 0;
    SceneObjectHelpers::SetAnimatorCullingMode(first, 0);
    // An animator not seen before reads as mode 0, so asking for 0 is no change and nothing is
    // written.
    EXPECT_EQ(0, CullingCalls::writes);
    SceneObjectHelpers::SetAnimatorCullingMode(first, 2);
    EXPECT_EQ(1, CullingCalls::writes);
    EXPECT_EQ(2, first->get_cullingMode());
    SceneObjectHelpers::SetAnimatorCullingMode(nullptr, 1);

    // Index 1 stays null to show that gaps are skipped. The first animator already has mode 2, so
    // only the second is written and the count goes from 1 to 2.
    auto* animators = System::ArrayOf<DazazEngine::Animator*>::New(3);
    (*animators)[0] = first;
    (*animators)[2] = second;
    SceneObjectHelpers::SetAnimatorsCullingMode(animators, 2);
    EXPECT_EQ(2, CullingCalls::writes);
    EXPECT_EQ(2, second->get_cullingMode());
    // A null entry is tolerated, but a null array raises.
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { SceneObjectHelpers::SetAnimatorsCullingMode(nullptr, 1); }).className);
}

TEST_F(SceneHelpersTest, NavGraphCheckAllowsHalfAUnitAndLogsOnceBeyond)
{
    auto* astar = ro2ded::New<AstarPath>();
    AstarPath::active = astar;
    astar->data = ro2ded::New<GraphData>();
    astar->data->FindGraphTypes();
    auto* graph = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
    // A single node at the origin makes the distance to the graph equal to the x of the tested
    // point.
    graph->AddNode(Int3(0, 0, 0));
    GameObject* context = Make("walker");
    LogCapture log;
    EXPECT_TRUE(SceneObjectHelpers::CheckOnNavGraph(context, Vector3{0.5f, 0, 0}));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
    // 0.5 is still accepted and 0.51 is not, so the limit itself counts as on the graph. The error
    // names the context object.
    EXPECT_FALSE(SceneObjectHelpers::CheckOnNavGraph(context, Vector3{0.51f, 0, 0}));
    EXPECT_EQ(1, log.CountMessages("walker", kLogTypeError));
    // With no context object the check passes without logging, even 5 units away. Id 0 behaves the
    // same way, while id 7 fails and logs, which brings the errors to 2.
    EXPECT_TRUE(SceneObjectHelpers::CheckOnNavGraph(nullptr, Vector3{5, 0, 0}));
    EXPECT_FALSE(SceneObjectHelpers::CheckOnNavGraphById(7, Vector3{5, 0, 0}));
    EXPECT_TRUE(SceneObjectHelpers::CheckOnNavGraphById(0, Vector3{5, 0, 0}));
    EXPECT_EQ(2, log.CountMessages("", kLogTypeError));
}

TEST_F(SceneHelpersTest, DispatcherSurvivesUnregistersFromInsideItsPass)
{
    // Unregister before any register makes no dispatcher.
    FrameUpdateDispatcher::Unregister(L(Probe("x")));
    EXPECT_EQ(nullptr, FrameUpdateDispatcher::instance);
    ProbeListener* a = Probe("a");
    ProbeListener* b = Probe("b");
    ProbeListener* c = Probe("c");
    ProbeListener* d = Probe("d");
    for (ProbeListener* p : {a, b, c, d})
        FrameUpdateDispatcher::Register(L(p));
    a->unregisterOnCall = a; // itself
    b->unregisterOnCall = c; // the next one
    // In the first pass a removes itself and the walk still goes on to b. Then b removes c before
    // its turn, so d follows directly.
    EXPECT_EQ("a b d", Pass());
    // Here b unregisters c again although c has already left the list, which must change nothing.
    EXPECT_EQ("b d", Pass());
    // A register after an unregister reuses the freed node.
    FrameUpdateNode* freed = FrameUpdateDispatcher::instance->freeFirst;
    ASSERT_NE(nullptr, freed);
    FrameUpdateDispatcher::Register(L(c));
    EXPECT_EQ(freed, c->node);
    // Otherwise b would remove c again before the walk reached it, and the pass would read "b d".
    b->unregisterOnCall = nullptr;
    // The reused node is linked at the end of the list, so c now comes after d instead of in its
    // old place.
    EXPECT_EQ("b d c", Pass());
}

TEST_F(SceneHelpersTest, AListenerOfADestroyedDispatcherLeavesTheNewOnesListAlone)
{
    ProbeListener* old = Probe("old");
    FrameUpdateDispatcher::Register(L(old));
    // Destroys the dispatcher while old still holds a node of its list. The next Register has to
    // start a new dispatcher rather than use the destroyed one.
    DazazEngine::Object::DestroyImmediate(FrameUpdateDispatcher::instance->get_gameObject(), false);
    ProbeListener* a = Probe("a");
    ProbeListener* b = Probe("b");
    FrameUpdateDispatcher::Register(L(a));
    FrameUpdateDispatcher::Register(L(b));
    // Its node belongs to the gone dispatcher's list.
    FrameUpdateDispatcher::Unregister(L(old));
    EXPECT_EQ("a b", Pass());
    // Removing a listener of the current list still works after the stale one was ignored.
    FrameUpdateDispatcher::Unregister(L(a));
    EXPECT_EQ("b", Pass());
}

TEST_F(SceneHelpersTest, DispatcherCallsListenersRegisteredDuringThePassAndDuplicatesTwice)
{
    ProbeListener* a = Probe("a");
    ProbeListener* b = Probe("b");
    ProbeListener* late = Probe("late");
    FrameUpdateDispatcher::Register(L(a));
    FrameUpdateDispatcher::Register(L(b));
    a->registerOnCall = late;
    // Registered during a's call: appended and reached in the same pass.
    EXPECT_EQ("a b late", Pass());
    // Left in place, this would register late once more in every pass and add another call each
    // time.
    a->registerOnCall = nullptr;
    ProbeListener* last = Probe("last");
    late->registerOnCall = last;
    // Registered during the last listener's call: the cursor has passed.
    EXPECT_EQ("a b late", Pass());
    late->registerOnCall = nullptr;
    EXPECT_EQ("a b late last", Pass());
    // The same listener twice is called twice.
    FrameUpdateDispatcher::Register(L(a));
    // The list does not check for duplicates: the second entry for a goes to the end, so a is
    // called first and last.
    EXPECT_EQ("a b late last a", Pass());
}
} // namespace scene_helpers_tests
