// The small scene components and script classes: delayed actions and
// self-destruction, the button group toggle, the content envelope and its
// refusals, the camera facer, the snap list's input relay, the path line
// refresher, and the text and size helpers.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/SceneManager/RuntimeSceneManager.h"
#include "game/Utilities/PathLine.h"
#include "game/Utilities/SmallComponents.h"
#include "game/Utilities/UISnapScroller.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Camera.h"
#include "managed/engine/LineRenderer.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UIWrapContent.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/SettableTimeManager.h"

namespace small_components_tests
{
using DazazEngine::GameObject;
using DazazEngine::Quaternion;
using DazazEngine::Vector3;

class SmallComponentsTest : public ComponentWorldTest
{
protected:
    void TearDown() override
    {
        ComponentWorldTest::TearDown();
        // The panel list is static and outlives the test's world. Clearing it keeps panels of a
        // finished test from reaching the next one.
        UIPanel::AllPanels()->Clear();
    }
    // Each step is 0.1 s of world time. The delays in these tests lie between two steps, such as
    // 0.25 or 0.35, so that rounding cannot move an event to a neighbouring frame.
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            m_World.Frame(0.1);
    }
};

TEST_F(SmallComponentsTest, ADelayedActionActsOnceItsDelayIsOverAndWithoutActionOrTargetSchedulesNothing)
{
    GameObject* shown = Make("shown");
    const struct
    {
        int32_t action;
        bool withTarget;
        // Action 2 deactivates the target and action 0 does nothing. The rows share one target,
        // but just the first may schedule a call, so the later change of that object has a single
        // cause.
        bool invoking;
    } cases[] = {{2, true, true}, {0, true, false}, {2, false, false}};
    for (const auto& c : cases)
    {
        auto* delayed = Add<DelayedAction>(Make("delayed"));
        delayed->action = c.action;
        delayed->delay = 0.35f;
        delayed->target = c.withTarget ? shown->get_transform() : nullptr;
        delayed->Start();
        // Pending calls are found by method name, so this string has to match the name Start
        // schedules.
        EXPECT_EQ(c.invoking, delayed->IsInvoking(System::String::New("Act"))) << c.action << c.withTarget;
    }
    // Two frames make 0.2 s, short of the 0.35 s delay; three more make 0.5 s, past it.
    Frames(2);
    EXPECT_TRUE(shown->get_activeSelf()) << "not before the delay";
    Frames(3);
    EXPECT_FALSE(shown->get_activeSelf());
    // Activation the other way, at once.
    auto* again = Add<DelayedAction>(Make("again"));
    again->action = 1;
    again->target = shown->get_transform();
    // Called directly, so no delay applies. Action 1 activates the object that the earlier action
    // 2 switched off.
    again->Act();
    EXPECT_TRUE(shown->get_activeSelf());
}

TEST_F(SmallComponentsTest, AutoDestroyRemovesItsObjectAfterTheDelay)
{
    GameObject* go = Make("short-lived");
    auto* destroy = Add<AutoDestroy>(go);
    destroy->delay = 0.25f;
    destroy->Start();
    Frames(1);
    // The pointer itself stays non-null after destruction. ObjectToBool asks whether the object
    // behind it still lives: yes after 0.1 s, no after 0.4 s, with the delay at 0.25 s.
    EXPECT_TRUE(DazazEngine::Object::ObjectToBool(go));
    Frames(3);
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(go));
}

// A script adding the persistence component to a root object keeps the
// object through scene loads: as it wakes it moves the object into the scene
// that outlives them.
TEST_F(SmallComponentsTest, ThePersistenceComponentMovesItsRootObjectIntoTheSceneThatOutlivesLoads)
{
    // The scene manager is global. The test creates one only when there is none, and destroys only
    // what it created, so it leaves the process as it found it.
    const bool own = GetRuntimeSceneManagerPtr() == nullptr;
    if (own)
        CreateRuntimeSceneManager();
    RuntimeSceneManager& scenes = GetRuntimeSceneManager();
    if (scenes.GetActiveScene() == nullptr)
        scenes.CreateInitialScene();
    GameObject* keeper = Make("keeper");
    // The count is compared as a difference, because other objects may already be roots of this
    // scene.
    const int before = scenes.GetDontDestroyOnLoadScene().GetRootCount();
    // No frame runs between this line and the checks, so the move has to happen while the
    // component is being added.
    ASSERT_NE(nullptr, Add<PersistAcrossScenes>(keeper));
    EXPECT_EQ(before + 1, scenes.GetDontDestroyOnLoadScene().GetRootCount());
    ::GameObject* native = static_cast<::GameObject*>(keeper->GetCachedPtr());
    EXPECT_EQ(&scenes.GetDontDestroyOnLoadScene(), DazazScene::FromScene(native->GetTransform()->GetScene()));
    // The object now belongs to the scene that survives loads, so it is removed by hand, and
    // before the manager that owns that scene goes away.
    DazazEngine::Object::DestroyImmediate(keeper, false);
    if (own)
        DestroyRuntimeSceneManager();
}

TEST_F(SmallComponentsTest, ABlinkerTogglesItsTargetEveryIntervalAndWithoutOneNeverStarts)
{
    GameObject* lamp = Make("lamp");
    auto* idle = Add<Blinker>(Make("idle"));
    // The interval stays at 0 here. Both blinkers share one lamp, so a routine started by this one
    // would also upset the pattern recorded further down.
    idle->target = lamp;
    // The engine starts both blinkers on their first frame.
    Frames(5);
    EXPECT_TRUE(lamp->get_activeSelf()) << "interval 0: no routine";

    auto* blinker = Add<Blinker>(Make("blinker"));
    blinker->target = lamp;
    blinker->interval = 0.25f;
    std::vector<bool> seen;
    for (int frame = 0; frame < 12; ++frame)
    {
        Frames(1);
        seen.push_back(lamp->get_activeSelf());
    }
    // Started on the first of these 0.1 s frames; each 0.25 s wait ends on the
    // third frame after it began.
    EXPECT_EQ((std::vector<bool>{true, true, true, false, false, false, true, true, true, false, false, false}), seen);
}

// A real-time wait ends at a deadline of its own: each interval gets a new
// one, so the blinking keeps its pace rather than toggling every frame once
// the first deadline has passed.
TEST_F(SmallComponentsTest, ARealTimeBlinkerKeepsItsPaceOnTheRealClock)
{
    // Puts the real clock under the test's control, so the result does not depend on how fast the
    // machine runs the loop.
    SettableTimeManager time;
    GameObject* lamp = Make("lamp");
    auto* blinker = Add<Blinker>(Make("blinker"));
    blinker->target = lamp;
    blinker->interval = 0.25f;
    blinker->realTime = true;
    std::vector<bool> seen;
    for (int frame = 0; frame < 12; ++frame)
    {
        // The clock moves before the world does, so a wait checked during this frame already sees
        // the new time.
        time.Frame(0.1);
        m_World.Frame(0.1);
        seen.push_back(lamp->get_activeSelf());
    }
    int changes = 0;
    for (size_t i = 1; i < seen.size(); ++i)
        changes += seen[i] != seen[i - 1] ? 1 : 0;
    // With a start at 0.1 s the deadlines fall at 0.35, 0.65 and 0.95 s, met on frames 4, 7 and
    // 10: three changes. Reusing the first deadline would toggle on each frame from the fourth on,
    // nine times in all.
    EXPECT_EQ(3, changes) << ::testing::PrintToString(seen);
}

TEST_F(SmallComponentsTest, TheGroupToggleSwitchesTheButtonsItFoundAndStaysOffWithoutAny)
{
    GameObject* empty = Make("empty");
    auto* none = ro2ded::New<BehaviourGroupToggle>();
    // The object has no buttons, neither on itself nor below, so Refresh collects nothing and the
    // request to switch on is not remembered.
    none->ConstructWithTransform(empty->get_transform(), false);
    none->Refresh();
    none->set_State(true);
    EXPECT_FALSE(none->get_State()) << "no buttons collected";

    GameObject* group = Make("group");
    UIButton* a = Add<UIButton>(Make("a", group));
    UIButton* b = Add<UIButton>(Make("b", group));
    auto* toggle = ro2ded::New<BehaviourGroupToggle>();
    toggle->ConstructWithObject(group, true);
    // The buttons are collected here, not at construction, so Refresh has to come before the state
    // is set.
    toggle->Refresh();
    ASSERT_NE(nullptr, toggle->behaviours);
    EXPECT_EQ(2, toggle->behaviours->get_Length()) << "the children's, as the target has none";
    toggle->set_State(false);
    EXPECT_FALSE(toggle->get_State());
    EXPECT_FALSE(a->get_enabled());
    EXPECT_FALSE(b->get_enabled());
    toggle->set_State(true);
    EXPECT_TRUE(a->get_enabled());
    // A missing object sets nothing.
    auto* unset = ro2ded::New<BehaviourGroupToggle>();
    // A null object is accepted without raising: the target stays null and the state reads as off.
    unset->ConstructWithObject(nullptr, true);
    EXPECT_EQ(nullptr, unset->target);
    EXPECT_FALSE(unset->get_State());
}

TEST_F(SmallComponentsTest, TheEnvelopeFitsAroundItsContentWithMarginsAndRefusesItsOwnContent)
{
    GameObject* root = Make("root");
    GameObject* content = Make("content", root);
    UISprite* item = Add<UISprite>(Make("item", content));
    item->set_width(100);
    item->set_height(40);
    item->get_transform()->TransformSetLocalPosition(Vector3{50.0f, 20.0f, 0.0f});
    // A sibling of the content, not a child. Placed below it, the envelope would count towards the
    // bounds it is meant to fit.
    GameObject* envelopeObject = Make("envelope", root);
    UISprite* frame = Add<UISprite>(envelopeObject);
    auto* envelope = Add<ContentEnvelope>(envelopeObject);
    envelope->content = content->get_transform();
    // The margins are signed offsets added to the edges, so left and bottom are negative to grow
    // outwards. The item spans 0 to 100 across and 0 to 40 up, which becomes -10 to 110 and -5 to
    // 45: 120 by 50, with the centre still at (50, 20).
    envelope->left = -10;
    envelope->right = 10;
    envelope->bottom = -5;
    envelope->top = 5;
    envelope->Start();
    EXPECT_EQ(120, frame->get_width());
    EXPECT_EQ(50, frame->get_height());
    EXPECT_NEAR(50.0f, envelopeObject->get_transform()->TransformGetLocalPosition().x, 1e-3f);
    EXPECT_NEAR(20.0f, envelopeObject->get_transform()->TransformGetLocalPosition().y, 1e-3f);

    // Inside its own content, or its own content: an error, nothing changed.
    for (bool self : {false, true})
    {
        GameObject* inner = Make("inner", content);
        UISprite* innerFrame = Add<UISprite>(inner);
        // A width that no fit around the 100 wide item would produce, so an unchanged 30 shows
        // that the refusal came before any resizing.
        innerFrame->set_width(30);
        auto* wrong = Add<ContentEnvelope>(inner);
        // The first round puts the envelope below its content, the second makes it its own
        // content. Both would feed the frame's size back into its own measurement.
        wrong->content = self ? inner->get_transform() : content->get_transform();
        LogCapture log;
        wrong->Start();
        EXPECT_EQ(1, log.CountMessages("ContentEnvelope:", kLogTypeError)) << self;
        EXPECT_EQ(30, innerFrame->get_width()) << self;
        // Removed at once, so the second round again starts with just the item inside the content.
        DazazEngine::Object::DestroyImmediate(inner, false);
    }
}

TEST_F(SmallComponentsTest, TheFacerTurnsAsTheCameraDoesOrTheOtherWay)
{
    GameObject* cameraObject = Make("camera");
    auto* camera = Add<DazazEngine::Camera>(cameraObject);
    // An oblique angle gives the forward direction both an x and a z part, about 0.64 and 0.77.
    // Reversing has to flip both, which a turn of 0 or 90 degrees would not show.
    const Quaternion turned = Quaternion::QuaternionEuler(0.0f, 40.0f, 0.0f);
    cameraObject->get_transform()->TransformSetRotation(turned);
    for (bool reverse : {false, true})
    {
        auto* facer = Add<CameraFacer>(Make("billboard"));
        facer->camera = camera;
        facer->reverse = reverse;
        facer->Start();
        // Called by hand after Start, so the rotation is checked without running a frame.
        facer->LateUpdate();
        const Vector3 forward = facer->get_transform()->TransformGetRotation() * Vector3{0.0f, 0.0f, 1.0f};
        const Vector3 seen = turned * Vector3{0.0f, 0.0f, reverse ? -1.0f : 1.0f};
        EXPECT_NEAR(seen.x, forward.x, 1e-4f) << reverse;
        EXPECT_NEAR(seen.z, forward.z, 1e-4f) << reverse;
    }
}

TEST_F(SmallComponentsTest, AnAutoFoundRelayFollowsTheNearestSnapListAfterARelease)
{
    auto* a = Add<UISnapScroller>(Make("a"));
    auto* b = Add<UISnapScroller>(Make("b"));
    // The item sits two levels below the list, so the search has to climb past a parent that has
    // none.
    GameObject* item = Make("item", Make("row", a->get_gameObject()));
    auto* relay = Add<ScrollRelay>(item);
    relay->Start();
    ASSERT_EQ(a, relay->target);
    EXPECT_TRUE(relay->autoFound);
    EXPECT_EQ(a, relay->capturedTarget);

    // The relay is not told about the move. It keeps pointing at the first list until a release
    // makes it search again.
    item->get_transform()->TransformSetParent(b->get_transform());
    relay->OnPress(true);
    EXPECT_FALSE(a->settling) << "a press only passes on";
    // Two steps in a fixed order: the release goes to the list that took the press, which starts
    // settling, and then the search adopts the new parent's list. Searching first would send the
    // release to b and leave a without one.
    relay->OnPress(false);
    EXPECT_TRUE(a->settling) << "the release went to the list of the press";
    EXPECT_FALSE(b->settling);
    EXPECT_EQ(b, relay->target);
    EXPECT_EQ(b, relay->capturedTarget);
    // The relay passes the wheel amount on and the list applies its own factor: 2 times 3 gives 6.
    b->wheelFactor = 3.0f;
    relay->OnScroll(2.0f);
    EXPECT_FLOAT_EQ(6.0f, b->scrolled);
    EXPECT_FLOAT_EQ(0.0f, a->scrolled);
}

TEST_F(SmallComponentsTest, ARelayKeepsTheListItWasGivenAndCountsItAutoFoundWhenTheSearchAgrees)
{
    const struct
    {
        bool givenIsAbove;
        // A list set beforehand is kept in both rows, but the search still runs for comparison. It
        // finds "above": given "other" the relay counts as set by hand, given "above" as
        // auto-found.
        bool autoFound;
    } cases[] = {{false, false}, {true, true}};
    for (const auto& c : cases)
    {
        auto* above = Add<UISnapScroller>(Make("above"));
        auto* other = Add<UISnapScroller>(Make("other"));
        auto* relay = Add<ScrollRelay>(Make("item", above->get_gameObject()));
        UISnapScroller* given = c.givenIsAbove ? above : other;
        relay->target = given;
        relay->Start();
        EXPECT_EQ(given, relay->target) << c.givenIsAbove;
        EXPECT_EQ(given, relay->capturedTarget) << c.givenIsAbove;
        EXPECT_EQ(c.autoFound, relay->autoFound) << c.givenIsAbove;
        // A release without an earlier press still reaches the captured list. Afterwards a
        // hand-set target is not searched for again, while an auto-found one is and gives the same
        // list.
        relay->OnPress(false);
        EXPECT_TRUE(given->settling) << c.givenIsAbove;
        EXPECT_EQ(given, relay->target) << c.givenIsAbove;
    }
}

TEST_F(SmallComponentsTest, ADisabledOrInactiveRelayPassesNothingOn)
{
    for (bool disable : {true, false})
    {
        auto* list = Add<UISnapScroller>(Make("list"));
        GameObject* item = Make("item", list->get_gameObject());
        auto* relay = Add<ScrollRelay>(item);
        relay->Start();
        ASSERT_EQ(list, relay->target);
        if (disable)
            relay->set_enabled(false);
        else
            item->SetActive(false);
        // The handlers are called directly, bypassing any event dispatch that might skip disabled
        // receivers, so the relay has to check its own state. As nothing was pressed, switching it
        // off must not settle the list either.
        relay->OnScroll(5.0f);
        relay->OnPress(false);
        EXPECT_FLOAT_EQ(0.0f, list->scrolled) << disable;
        EXPECT_FALSE(list->settling) << disable;
        DazazEngine::Object::DestroyImmediate(list->get_gameObject(), false);
    }
}

TEST_F(SmallComponentsTest, DisablingAPressedRelayReleasesItsListUnlessTheListRecycles)
{
    for (bool recycles : {false, true})
    {
        auto* list = Add<UISnapScroller>(Make("list"));
        GameObject* content = Make("content", list->get_gameObject());
        // The wrapping component sits on the content between the relay and the list, and its
        // presence marks the list as one that recycles its items.
        if (recycles)
            Add<UIWrapContent>(content);
        auto* relay = Add<ScrollRelay>(Make("item", content));
        relay->Start();
        relay->OnPress(true);
        // Set by hand, so that the release caused by disabling has a drag object to clear.
        list->dragObject = relay->get_gameObject();
        relay->set_enabled(false);
        // Without recycling, disabling acts as a release: the list settles, and both the drag
        // object and the captured list are cleared. With recycling the three stay as they were, so
        // switching off an item does not end a drag in progress.
        EXPECT_EQ(!recycles, list->settling) << recycles;
        EXPECT_EQ(recycles, list->dragObject != nullptr) << recycles;
        EXPECT_EQ(recycles, relay->capturedTarget != nullptr) << recycles;
        DazazEngine::Object::DestroyImmediate(list->get_gameObject(), false);
    }
}

TEST_F(SmallComponentsTest, AReenabledAutoFoundRelaySearchesAgainAfterAShortDelay)
{
    auto* a = Add<UISnapScroller>(Make("a"));
    auto* b = Add<UISnapScroller>(Make("b"));
    GameObject* item = Make("item", a->get_gameObject());
    auto* relay = Add<ScrollRelay>(item);
    relay->Start();
    relay->set_enabled(false);
    // Moved while the relay is disabled, so the change can be noticed only after it is enabled
    // again.
    item->get_transform()->TransformSetParent(b->get_transform());
    relay->set_enabled(true);
    // Enabling schedules the search instead of running it, so the old target is still there right
    // afterwards. Two frames, 0.2 s, are enough for the scheduled call to run.
    EXPECT_TRUE(relay->IsInvoking(System::String::New("FindTarget")));
    EXPECT_EQ(a, relay->target);
    Frames(2);
    EXPECT_EQ(b, relay->target);
}

TEST_F(SmallComponentsTest, TheRefresherRedrawsItsPathLinesEachFrameAndLetsGoOfThemWhenDestroyed)
{
    GameObject* host = Make("paths");
    auto* refresher = Add<PathLineRefresher>(host);
    Frames(1);
    EXPECT_EQ(nullptr, refresher->pathLines) << "no list: nothing to do";

    auto* line = Add<DazazEngine::LineRenderer>(Make("line"));
    auto* path = ro2ded::New<PathLine>();
    path->line = line;
    path->points = ro2ded::New<System::Collections::Generic::List<DazazEngine::Transform*>>();
    GameObject* start = Make("start");
    start->get_transform()->TransformSetPosition(Vector3{1.0f, 2.0f, 3.0f});
    path->points->Add(start->get_transform());
    refresher->pathLines = ro2ded::New<System::Collections::Generic::List<PathLine*>>();
    Frames(1);
    // A refresh creates the positions array, so null here shows that the path, which is not in the
    // list yet, was left alone.
    EXPECT_EQ(nullptr, path->positions) << "an empty list refreshes nothing";

    refresher->pathLines->Add(path);
    Frames(1);
    // One point gives one position on the line, and the array now exists, which proves the refresh
    // went through the list.
    ASSERT_NE(nullptr, path->positions);
    EXPECT_EQ(1, line->get_positionCount());
    // Points that move are followed on the next frame.
    start->get_transform()->TransformSetPosition(Vector3{4.0f, 5.0f, 6.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(4.0f, line->LineRendererGetPosition(0).x);

    // Kept before the host is destroyed, because the checks below read the list afterwards. It
    // still holds its one entry, while that path has dropped its line, points and positions.
    auto* paths = refresher->pathLines;
    DazazEngine::Object::DestroyImmediate(host, false);
    EXPECT_EQ(1, paths->get_Count());
    EXPECT_EQ(nullptr, path->line);
    EXPECT_EQ(nullptr, path->points);
    EXPECT_EQ(nullptr, path->positions);
}

TEST_F(SmallComponentsTest, TextAndSizeHelpers)
{
    auto* body = ro2ded::New<IntArrayBody>();
    // The array is null until it is assigned, and asking for the size then raises instead of
    // counting it as empty.
    ExpectManagedRaise<System::NullReferenceException>([&] { body->GetSize(); });
    body->values = System::ArrayOf<int32_t>::New(5);
    EXPECT_EQ(32, body->GetSize());
    // A boxed enum value gives its number as text, "2", and not the name TopRight.
    EXPECT_EQ("2", TextOf::NumberOf(ro2ded::Box(UIWidgetPivot::TopRight))->ToUtf8());
    EXPECT_EQ("7", TextOf::Of(ro2ded::Box(int32_t(7)))->ToUtf8());
    EXPECT_EQ(-1, ConstantSet::MinusOne);
    EXPECT_EQ(2, ConstantSet::Two);
}
TEST_F(SmallComponentsTest, TheHolderNamesTheTypeOfWhatItHoldsAndKeepsTheNameForNull)
{
    ObjectHolder* holder = AddTo<ObjectHolder>("holder");
    EXPECT_EQ("", ro2ded::ToUtf8(holder->get_typeName()));
    holder->SetValue(holder->get_transform());
    EXPECT_EQ("Transform", ro2ded::ToUtf8(holder->get_typeName()));
    // Null replaces the held value but not the name, so the name tells the type of the last
    // non-null value and cannot be used to test whether something is held.
    holder->SetValue(nullptr);
    EXPECT_EQ(nullptr, holder->value);
    EXPECT_EQ("Transform", ro2ded::ToUtf8(holder->get_typeName()));
}
} // namespace small_components_tests
