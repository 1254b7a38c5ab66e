// The carousel over the tweening library, its scheduler ticked by the test:
// path positions, the front slot, the shorter way round and snapping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Utilities/UICarouselView.h"
#include "game/Utilities/tests/ManualTweens.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "plugins/Tweening/TweenScheduler.h"
#include "plugins/UIToolkit/UIRoot.h"

namespace carousel_view_tests
{
using DazazEngine::GameObject;
using DazazEngine::Transform;
using DazazEngine::Vector3;

class CarouselTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        // No driver: the test ticks the scheduler.
        StartManualTweens();
    }
    void TearDown() override
    {
        StopManualTweens();
        UtilityWorldTest::TearDown();
    }
    // Four children on a carousel under a root of scale 1; the default x and
    // y curves put a child at path position q on (100 q, 100 q), and no
    // spacing curve moves it along the path.
    UICarouselView* Carousel()
    {
        auto* root = ro2ded::New<GameObject>(System::String::New("root"));
        root->GameObjectAddComponent(System::Type::Of<UIRoot>());
        root->get_transform()->TransformSetLocalScale(Vector3{1.0f, 1.0f, 1.0f});
        auto* go = ro2ded::New<GameObject>(System::String::New("carousel"));
        go->get_transform()->SetParent(root->get_transform(), false);
        for (const char* name : {"a", "b", "c", "d"})
            ro2ded::New<GameObject>(System::String::New(name))->get_transform()->SetParent(go->get_transform(), false);
        auto* view = ro2ded::As<UICarouselView>(go->GameObjectAddComponent(System::Type::Of<UICarouselView>()));
        view->curveSpacing = nullptr;
        view->onFrontSettled = UICarouselView::FrontSettledCallback::FromLambda(
            [this](GameObject* g) { m_Settled.push_back(g != nullptr ? g->get_name()->ToUtf8() : "null"); });
        return view;
    }
    static float PathOf(UICarouselView* v, int32_t i)
    {
        float p = -1.0f;
        v->pathPositions->TryGetValue(v->items->get_Item(i), p);
        return p;
    }
    static void Run(UICarouselView* v, float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.1f)
        {
            Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
            v->Refresh();
        }
    }

    std::vector<std::string> m_Settled;
};

TEST_F(CarouselTest, StartSpreadsTheChildrenAndTweensTheFirstToTheFront)
{
    UICarouselView* v = Carousel();
    v->Start();
    const float spread[] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(spread[i], PathOf(v, i)) << i;
    // The front area is set after the first layout: the next one finds the
    // child on the centre point.
    EXPECT_EQ(nullptr, v->frontChild);
    v->Refresh();
    EXPECT_EQ(v->items->get_Item(3), v->frontChild);
    EXPECT_FLOAT_EQ(0.25f, v->get_pageFraction());
    Run(v, 1.15f);
    EXPECT_NEAR(-25.0f, v->get_offset(), 1e-3f);
    // -25 puts the first child at -0.25 before wrapping, 0.75 after.
    EXPECT_NEAR(0.75f, PathOf(v, 0), 1e-4f);
    EXPECT_EQ(v->items->get_Item(0), v->frontChild);
    ASSERT_EQ(1u, m_Settled.size());
    EXPECT_EQ("a", m_Settled[0]);
    const Vector3 at = v->items->get_Item(0)->TransformGetLocalPosition();
    EXPECT_NEAR(75.0f, at.x, 1e-2f);
    EXPECT_NEAR(75.0f, at.y, 1e-2f);
}

// In the player's frames the carousel starts and lays its children out each
// update; with its callbacks cleared it still turns to the front child but
// tells nobody.
TEST_F(CarouselTest, FramesLayTheChildrenOutAndClearedCallbacksHearNothing)
{
    UICarouselView* v = Carousel();
    v->ClearCallbacks();
    EXPECT_EQ(nullptr, v->onFrontSettled);
    m_World.Frame();
    m_World.Frame();
    EXPECT_EQ(v->items->get_Item(3), v->frontChild);
    for (float t = 0.0f; t < 1.15f; t += 0.1f)
    {
        Tweening::TweenScheduler::Tick(Tweening::UpdateChannel::Frame, 0.1f, 0.1f);
        m_World.Frame();
    }
    EXPECT_NEAR(-25.0f, v->get_offset(), 1e-3f);
    EXPECT_EQ(v->items->get_Item(0), v->frontChild);
    EXPECT_TRUE(m_Settled.empty());
}

TEST_F(CarouselTest, TheSpacingCurveShiftsAChildAlongThePathBeforeTheXAndYCurves)
{
    UICarouselView* v = Carousel();
    v->curveSpacing = UICarouselView::DefaultCurve();
    v->Start();
    // The default spacing adds the position itself: 0.25 is drawn at 0.5,
    // 0.75 at 1.5, wrapped to 0.5; the path positions stay.
    for (int32_t i : {1, 3})
    {
        const Vector3 at = v->items->get_Item(i)->TransformGetLocalPosition();
        EXPECT_NEAR(50.0f, at.x, 1e-2f) << i;
    }
    EXPECT_FLOAT_EQ(0.75f, PathOf(v, 3));
}

TEST_F(CarouselTest, TheShorterWayRoundToTheCentrePoint)
{
    UICarouselView* v = Carousel();
    v->centrePoint = 0.75f;
    struct Case
    {
        float position, offset;
    } cases[] = {
        {0.75f, 0.0f},
        {0.1f, -35.0f},
        {0.3f, 45.0f},
        {0.9f, -15.0f},
        // Half a turn away moves forwards.
        {0.25f, 50.0f},
        {0.5f, 25.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.offset, v->ShortestOffsetTo(c.position), 1e-3f) << c.position;
    EXPECT_NEAR(-35.0f, v->OffsetInDirection(-1, 0.1f), 1e-3f);
    EXPECT_NEAR(65.0f, v->OffsetInDirection(1, 0.1f), 1e-3f);
    EXPECT_NEAR(130.0f, v->OffsetInDirection(2, 0.1f), 1e-3f);
}

TEST_F(CarouselTest, DraggingMovesTheOffsetAndReleasingSnapsTheNearestChild)
{
    UICarouselView* v = Carousel();
    v->Start();
    Run(v, 1.15f);
    m_Settled.clear();
    // 50 pixels at the default sensitivity: a hundredth of a turn.
    for (int32_t i = 0; i < 4; ++i)
        v->Drag(50.0f);
    EXPECT_NEAR(-21.0f, v->get_offset(), 1e-3f);
    v->Refresh();
    v->Press(false);
    Run(v, 0.65f);
    EXPECT_NEAR(-25.0f, v->get_offset(), 1e-3f);
    ASSERT_EQ(1u, m_Settled.size());
    EXPECT_EQ("a", m_Settled[0]);
    // On the centre point already: nothing to tween.
    v->Press(false);
    Run(v, 0.65f);
    EXPECT_EQ(1u, m_Settled.size());
}

TEST_F(CarouselTest, AClickOnAChildOrAnIndexBringsItToTheFront)
{
    UICarouselView* v = Carousel();
    v->Start();
    Run(v, 1.15f);
    Transform* c = v->items->get_Item(2);
    c->get_gameObject()->GameObjectAddComponent(System::Type::Of<UICarouselCenterOnClick>());
    ro2ded::As<UICarouselCenterOnClick>(c->get_gameObject()->GetComponent(System::Type::Of<UICarouselCenterOnClick>()))
        ->OnClick();
    Run(v, 1.15f);
    EXPECT_EQ(c, v->frontChild);
    EXPECT_NEAR(0.75f, PathOf(v, 2), 1e-4f);
    // Out of range indexes are ignored.
    const float before = v->get_offset();
    v->BringIndexToFront(4);
    v->BringIndexToFront(-1);
    Run(v, 0.3f);
    EXPECT_FLOAT_EQ(before, v->get_offset());
}
} // namespace carousel_view_tests
