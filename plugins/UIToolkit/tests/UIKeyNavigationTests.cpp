// Key navigation between objects placed in the world (no event camera, so
// their positions are their screen centres): the 45-degree cone, the
// weighting, the candidates never found, restrictions against explicit
// targets, one step per frame, the Tab order with and without Shift; and the
// older key component's targets.

#include <gtest/gtest.h>

#include <cmath>

#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UIKeyNavigation.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"

namespace ui_key_navigation_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// Places components at chosen world positions, then asks one for its neighbour in a direction or
// sends it a key code. Each component made by the fixture enters the static list that the search
// reads, so whatever a test has built is a possible target for the others. Direct queries return
// an object, while key codes move UICamera's object under the pointer; both are compared by name.
// A handled key uses up the frame for all components, so tests advance the clock between steps.
// Shift comes from one static flag read by the key hook.
bool& ShiftHeld()
{
    static bool held = false;
    return held;
}
// Both 303 and 304 follow the flag; every other key reads as not held.
bool Held(int32_t key)
{
    return (key == 304 || key == 303) && ShiftHeld();
}

class KeyNavigationTest : public ToolkitClockTest
{
protected:
    void SetUp() override
    {
        ToolkitClockTest::SetUp();
        UICamera::ForgetStatics();
        UIKeyNavigation::ForgetStatics();
        UIInput::ForgetStatics();
        ShiftHeld() = false;
        UICamera::keyHook = UICamera::KeyQuery::Create(&Held);
    }
    // UIPopupList is reset as well, because one test points its statics at objects of its own.
    void TearDown() override
    {
        UICamera::ForgetStatics();
        UIKeyNavigation::ForgetStatics();
        UIPopupList::ForgetStatics();
        ToolkitClockTest::TearDown();
    }
    // Returns a component that is surely in the list the search reads: OnEnable is called by hand
    // only if it is not there yet, which avoids a second call on one already listed.
    UIKeyNavigation* Nav(const char* name, float x, float y)
    {
        GameObject* go = MakeObject(name);
        go->get_transform()->TransformSetPosition(Vector3{x, y, 0.0f});
        Add<DazazEngine::BoxCollider>(go);
        UIKeyNavigation* nav = Add<UIKeyNavigation>(go);
        if (UIKeyNavigation::All()->IndexOf(nav) < 0)
            nav->OnEnable();
        return nav;
    }
    // Gives a name instead of a pointer, with "none" for null, so a failed comparison is readable.
    static std::string Hovered()
    {
        GameObject* go = UICamera::get_objectUnderPointer();
        return go == nullptr ? "none" : ro2ded::ToUtf8(go->get_name());
    }
    static std::string NameOrNone(GameObject* go) { return go == nullptr ? "none" : ro2ded::ToUtf8(go->get_name()); }
};

// The player loop's first frame starts the navigation components: one that
// starts selected becomes the object under the pointer; others do not.
TEST_F(KeyNavigationTest, TheFirstFrameSelectsTheComponentThatStartsSelected)
{
    Nav("plain", 0.0f, 0.0f);
    UIKeyNavigation* chosen = Nav("chosen", 100.0f, 0.0f);
    chosen->startsSelected = true;
    // Creating the components selects nothing, so the hover seen after the frame is the work of
    // that frame.
    ASSERT_EQ("none", Hovered());
    m_World.Frame();
    EXPECT_EQ("chosen", Hovered());
}

TEST_F(KeyNavigationTest, ATargetUpTo45DegreesOffIsFoundAndOneFurtherOffIsNot)
{
    struct Case
    {
        float degrees;
        bool found;
    };
    // The limit itself belongs to the cone: 45 degrees is found, 46 is not.
    const Case cases[] = {{0.0f, true}, {30.0f, true}, {45.0f, true}, {46.0f, false}, {90.0f, false}};
    for (const Case& c : cases)
    {
        // Empties the component list, so a "to" left by an earlier angle cannot answer for this
        // one.
        UIKeyNavigation::ForgetStatics();
        UIKeyNavigation* from = Nav("from", 0.0f, 0.0f);
        const float r = static_cast<float>(c.degrees * M_PI / 180.0);
        // The distance stays 100, so only the angle varies. At 30 degrees the target is at about
        // (86.6, 50), at 46 at about (69.5, 71.9), where the height just exceeds the width.
        Nav("to", 100.0f * std::cos(r), 100.0f * std::sin(r));
        EXPECT_EQ(c.found ? "to" : "none", NameOrNone(from->GetRight())) << c.degrees;
    }
}

TEST_F(KeyNavigationTest, TheNearestWeightedCandidateWinsAndUnusableOnesAreNeverFound)
{
    UIKeyNavigation* from = Nav("from", 0.0f, 0.0f);
    Nav("far", 300.0f, 0.0f);
    // By plain distance this one would win: about 134.5 against 151.3 for "near". With the height
    // doubled it is about 205.9 against 155.2, so "near" wins. It lies at about 42 degrees, so the
    // cone does not rule it out.
    Nav("near but high", 100.0f, 90.0f);
    Nav("near", 150.0f, 20.0f);
    EXPECT_EQ("near", NameOrNone(from->GetRight())) << "vertical distance counts twice";
    // This and the next two lie straight to the right at 50, 60 and 70, closer than "near", so
    // each would win if it counted. Each is ruled out for a different reason: its own restriction,
    // a disabled component, a disabled collider.
    UIKeyNavigation* closest = Nav("closest", 50.0f, 0.0f);
    closest->restriction = UIKeyNavigation::ExplicitOnly;
    UIKeyNavigation* disabled = Nav("disabled", 60.0f, 0.0f);
    disabled->set_enabled(false);
    UIKeyNavigation* noCollider = Nav("collider off", 70.0f, 0.0f);
    noCollider->GetComponent<DazazEngine::Collider>()->set_enabled(false);
    EXPECT_EQ("near", NameOrNone(from->GetRight()));
    EXPECT_EQ("none", NameOrNone(from->GetLeft()));
}

TEST_F(KeyNavigationTest, RestrictionsStopTheSearchButNotAnExplicitTarget)
{
    UIKeyNavigation* from = Nav("from", 0.0f, 0.0f);
    Nav("left", -100.0f, 0.0f);
    Nav("up", 0.0f, 100.0f);
    from->restriction = UIKeyNavigation::VerticalOnly;
    EXPECT_EQ("none", NameOrNone(from->GetLeft()));
    EXPECT_EQ("up", NameOrNone(from->GetUp()));
    // Stands up and to the right of "from", so a search to the left cannot reach it; only the
    // onLeft field can give this answer.
    UIKeyNavigation* explicitLeft = Nav("explicit", 500.0f, 500.0f);
    from->onLeft = explicitLeft->get_gameObject();
    EXPECT_EQ("explicit", NameOrNone(from->GetLeft()));
    // "up" is still in place and was found a moment ago, so the restriction alone hides it.
    from->restriction = UIKeyNavigation::HorizontalOnly;
    EXPECT_EQ("none", NameOrNone(from->GetUp()));
}

TEST_F(KeyNavigationTest, OneStepPerFrameAcrossAllComponents)
{
    UIKeyNavigation* a = Nav("a", 0.0f, 0.0f);
    UIKeyNavigation* b = Nav("b", 100.0f, 0.0f);
    Nav("c", 200.0f, 0.0f);
    a->HandleNavigationKey(275);
    // Comes in the same frame as the step from a to b. If it were handled, the pointer would
    // already be on "c".
    b->HandleNavigationKey(275);
    EXPECT_EQ("b", Hovered());
    Advance(0.02);
    // 97 moves nothing, yet it counts as the frame's key, so the step that follows is ignored.
    a->OnKey(97);
    b->HandleNavigationKey(275);
    EXPECT_EQ("b", Hovered()) << "any key message uses up the frame";
    Advance(0.02);
    b->HandleNavigationKey(275);
    EXPECT_EQ("c", Hovered());
}

TEST_F(KeyNavigationTest, KeysWhileADropDownIsOpenAreIgnoredAndLeaveTheFrameUnused)
{
    UIKeyNavigation* a = Nav("a", 0.0f, 0.0f);
    Nav("b", 100.0f, 0.0f);
    // These two statics together make a drop-down look open, without running the popup list
    // itself.
    UIPopupList::current = Add<UIPopupList>(MakeObject("popup"));
    UIPopupList::mChild = MakeObject("drop-down");
    EXPECT_FALSE(UICamera::get_keyEventsBlocked()) << "the keys still reach the drop-down";
    a->HandleNavigationKey(275);
    EXPECT_EQ("none", Hovered());
    UIPopupList::ForgetStatics();
    EXPECT_FALSE(UICamera::get_keyEventsBlocked());
    // The clock has not advanced since the ignored key, so this step works only because that key
    // left the frame free.
    a->HandleNavigationKey(275);
    EXPECT_EQ("b", Hovered()) << "the same frame is still free";
}

TEST_F(KeyNavigationTest, TabWalksForwardsAndShiftTabBackwards)
{
    UIKeyNavigation* from = Nav("from", 0.0f, 0.0f);
    Nav("up", 0.0f, 100.0f);
    Nav("down", 0.0f, -100.0f);
    struct Case
    {
        bool shift;
        const char* expected;
    };
    const Case cases[] = {{false, "down"}, {true, "up"}};
    for (const Case& c : cases)
    {
        // Without a new frame the second row's key would be ignored, as one step per frame is
        // allowed.
        Advance(0.02);
        ShiftHeld() = c.shift;
        // The key goes straight to "from" in both rows, although the pointer has moved on, so both
        // directions start at the same place.
        from->OnKey(9);
        EXPECT_EQ(c.expected, Hovered()) << c.shift;
        EXPECT_EQ(UICamera::Controller, UICamera::GetControlScheme());
    }
    Advance(0.02);
    // Now both "left" and "up" are available to the backward walk, which shows their order.
    Nav("left", -100.0f, 0.0f);
    ShiftHeld() = true;
    from->OnKey(9);
    EXPECT_EQ("left", Hovered()) << "left comes before up";
}

// The older fields hold components and the newer ones hold objects, so a move stores the
// component's object and clears the old field. Where the newer field is already taken, as onClick
// is here, both fields stay as they are.
TEST_F(KeyNavigationTest, TheOlderKeyComponentMovesItsTargetsOnlyIntoEmptyFields)
{
    GameObject* go = MakeObject("keys");
    UIButtonKeys* keys = Add<UIButtonKeys>(go);
    UIButtonKeys* up = Add<UIButtonKeys>(MakeObject("old up"));
    UIButtonKeys* click = Add<UIButtonKeys>(MakeObject("old click"));
    keys->legacyUpTarget = up;
    keys->legacyClickTarget = click;
    GameObject* kept = MakeObject("kept");
    keys->onClick = kept;
    keys->MoveLegacyTargets();
    EXPECT_EQ(up->get_gameObject(), keys->onUp);
    EXPECT_EQ(nullptr, keys->legacyUpTarget);
    EXPECT_EQ(kept, keys->onClick);
    EXPECT_EQ(click, keys->legacyClickTarget);
}
} // namespace ui_key_navigation_tests
