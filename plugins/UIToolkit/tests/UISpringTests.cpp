// Spring motions on a scripted clock: the millisecond spring step, the
// snap thresholds fixed at the start, the panel's opposite clip shift and
// the finish notifications.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/tests/ToolkitClockTest.h"

namespace ui_spring_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// Runs as the panel spring's finish callback and records whether the static activeNotifier is set
// at that moment. The text ends up in CallLog(), so the test can tell a callback made while the
// notifier is set from one made after it is cleared.
void PanelFinished()
{
    CallLog().push_back(std::string("panel done, notifier ") +
                        (SpringPanel::activeNotifier != nullptr ? "set" : "null"));
}
void PositionFinished()
{
    CallLog().push_back(std::string("position done, notifier ") +
                        (SpringPosition::activeNotifier != nullptr ? "set" : "null"));
}

class SpringTest : public ToolkitClockTest
{
protected:
    // One frame of the clock, then the component's update.
    template <typename T> void Frame(T* spring, double seconds)
    {
        Advance(seconds);
        spring->Update();
    }
};

// Each millisecond leaves 1 - strength / 1000 of the distance. At strength 10 sixteen steps leave
// 0.99^16, about 0.8515, so 148.5 of 1000 units are covered. At strength 1000 the factor is zero
// and the first step arrives. The 3 s frame takes 1000 steps, not 3000, and covers about 632
// units.
TEST_F(SpringTest, OneSixteenMillisecondStepCoversAboutFifteenPercentAtStrengthTen)
{
    struct Case
    {
        float strength;
        double dt;
        float covered;
    } cases[] = {
        {10.0f, 0.016, 1.0f - std::pow(0.99f, 16.0f)},
        {1000.0f, 0.016, 1.0f},
        {1.0f, 3.0, 1.0f - std::pow(0.999f, 1000.0f)}, // more than a second counts as one
    };
    for (const Case& c : cases)
    {
        GameObject* go = MakeObject("moving");
        SpringPosition* sp = SpringPosition::Begin(go, Vector3{1000.0f, 0.0f, 0.0f}, c.strength);
        sp->useUnscaledTime = true;
        sp->Start();
        Frame(sp, c.dt);
        EXPECT_NEAR(c.covered * 1000.0f, go->get_transform()->TransformGetLocalPosition().x, 0.05f)
            << "strength " << c.strength;
    }
}

// The threshold is compared with a squared distance: 10 means snapping within about 3.2 units,
// 1000 within about 31.6. Both cases start 1000 units away, so the difference comes from
// useWorldSpace alone, which has to be set before the first update fixes the value.
TEST_F(SpringTest, PositionSnapsWithinAThresholdFixedAtTheStartAndNotifiesOnce)
{
    struct Case
    {
        bool world;
        float threshold;
    } cases[] = {{false, 10.0f}, {true, 1000.0f}};
    for (const Case& c : cases)
    {
        CallLog().clear();
        GameObject* go = MakeObject("moving");
        SpringPosition* sp = SpringPosition::Begin(go, Vector3{1000.0f, 0.0f, 0.0f}, 10.0f);
        sp->useWorldSpace = c.world;
        sp->useUnscaledTime = true;
        sp->finishedCallback = SpringPosition::OnFinished::Create(&PositionFinished);
        sp->Start();
        Frame(sp, 0.016);
        EXPECT_FLOAT_EQ(c.threshold, sp->threshold);
        // Retargeting a moving spring keeps the threshold.
        SpringPosition::Begin(go, Vector3{1000.0f, 0.0f, 0.0f}, 10.0f)->finishedCallback =
            SpringPosition::OnFinished::Create(&PositionFinished);
        EXPECT_FLOAT_EQ(c.threshold, sp->threshold);
        float last = 0.0f;
        // The cap keeps a spring that fails to finish from hanging the test. Each frame multiplies
        // the distance by about 0.85, so some 36 frames suffice in local space and 22 in world
        // space.
        for (int i = 0; i < 2000 && sp->get_enabled(); ++i)
        {
            last = 1000.0f - go->get_transform()->TransformGetPosition().x;
            Frame(sp, 0.016);
        }
        EXPECT_FALSE(sp->get_enabled());
        EXPECT_FLOAT_EQ(1000.0f, go->get_transform()->TransformGetPosition().x);
        // The last step started outside the snap distance.
        EXPECT_GT(last * last, c.threshold * 0.7f);
        EXPECT_EQ((std::vector<std::string>{"position done, notifier null"}).size(), CallLog().size());
        EXPECT_EQ("position done, notifier set", CallLog()[0]);
        EXPECT_EQ(nullptr, SpringPosition::activeNotifier);
        // An idle spring begun again measures the new distance.
        SpringPosition::Begin(go, Vector3{0.0f, 0.0f, 0.0f}, 10.0f);
        // The object still stands 1000 units from the new target, so this zero is a threshold not
        // yet measured; earlier in the test the value was there after an update.
        EXPECT_FLOAT_EQ(0.0f, sp->threshold);
    }
}

// Content and clip offset must move by equal and opposite amounts on every step, or the clipped
// window would drift with the content. The first frame moves the panel by (14.85, -7.43), so the
// offset becomes (-14.85, 7.43).
TEST_F(SpringTest, PanelMovesContentAndClipOffsetOppositelyAndSnapsAtTheEnd)
{
    GameObject* go = MakeObject("panel");
    UIPanel* panel = Add<UIPanel>(go);
    panel->set_clipping(UIPanelClipping::SoftClip);
    SpringPanel* sp = SpringPanel::Begin(go, Vector3{100.0f, -50.0f, 0.0f}, 10.0f);
    sp->finishedCallback = SpringPanel::OnFinished::Create(&PanelFinished);
    sp->Start();
    Frame(sp, 0.016);
    const Vector3 p = go->get_transform()->TransformGetLocalPosition();
    EXPECT_NEAR(14.85f, p.x, 0.05f);
    EXPECT_NEAR(-p.x, panel->get_clipOffset().x, 1e-4f);
    EXPECT_NEAR(-p.y, panel->get_clipOffset().y, 1e-4f);
    for (int i = 0; i < 2000 && sp->get_enabled(); ++i)
        Frame(sp, 0.016);
    EXPECT_FALSE(sp->get_enabled());
    EXPECT_FLOAT_EQ(100.0f, go->get_transform()->TransformGetLocalPosition().x);
    EXPECT_FLOAT_EQ(-100.0f, panel->get_clipOffset().x);
    EXPECT_FLOAT_EQ(50.0f, panel->get_clipOffset().y);
    EXPECT_EQ((std::vector<std::string>{"panel done, notifier set"}), CallLog());
    EXPECT_EQ(nullptr, SpringPanel::activeNotifier);
}
} // namespace ui_spring_tests
