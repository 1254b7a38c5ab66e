// The screen anchor over widget and object references: the nine points and
// the offsets, placing once and again on a screen-size change, and doing
// nothing without a reference.

#include <gtest/gtest.h>

#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "managed/engine/Transform.h"
#include "plugins/UIToolkit/UIAnchor.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/tests/FakeComponentNatives.h"
#include "plugins/UIToolkit/tests/ToolkitCameraTest.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_anchor_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using Side = UIAnchor::Side;

// Each test sets an anchor's fields, calls Start or Update itself and reads the world position
// back. Reference and MakeAnchor put the widget and the anchor at different depths, 0 and 5, so an
// anchor that took over its reference's z would be noticed.
class AnchorTest : public ToolkitWorldTest
{
protected:
    // A static function is not virtual: this one hides the base's, so it has to call the base
    // itself. The fakes are registered after the base has done its own setup.
    static void SetUpTestSuite()
    {
        ToolkitWorldTest::SetUpTestSuite();
        fake_component_natives::RegisterFakeComponentNatives();
    }
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        // UICamera's callbacks are static and outlive a single test, so they are dropped before
        // and after each one. Clearing the feed as well lets a test address its first clip as
        // clips[0].
        UICamera::ForgetStatics();
        fake_component_natives::Feed().Clear();
    }
    void TearDown() override
    {
        UICamera::ForgetStatics();
        ToolkitWorldTest::TearDown();
    }
    // A 200 x 100 widget centred on (10, 20) under a parent at the origin.
    GameObject* Reference()
    {
        GameObject* parent = MakeObject("parent");
        GameObject* go = MakeObject("reference", parent);
        go->get_transform()->TransformSetLocalPosition(Vector3{10.0f, 20.0f, 0.0f});
        UISprite* w = Add<UISprite>(go);
        w->set_width(200);
        w->set_height(100);
        return go;
    }
    // The anchor object has no parent, so its local and world positions agree. A null reference is
    // allowed and gives an anchor with nothing to follow.
    UIAnchor* MakeAnchor(GameObject* reference, Side side)
    {
        GameObject* go = MakeObject("anchored");
        go->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, 5.0f});
        UIAnchor* a = Add<UIAnchor>(go);
        a->referenceObject = reference;
        a->anchorSide = side; // woken by the engine as it was added
        return a;
    }
};

TEST_F(AnchorTest, SidesAndOffsetsPlaceTheObjectOnTheReferenceWidget)
{
    // The widget spans x from -90 to 110 and y from -30 to 70. The fraction is of its size: the
    // centre at 10 plus 0.5 * 200 gives 110, and the top at 70 less 0.5 * 100 gives 20. Units are
    // added as they are: the top right corner (110, 70) with (1, -2) gives (111, 68).
    struct Case
    {
        Side side;
        Vector2 fraction, units;
        float x, y;
    } cases[] = {
        {Side::Center, {0.5f, 0.0f}, {0.0f, 0.0f}, 110.0f, 20.0f},
        {Side::BottomLeft, {0.0f, 0.0f}, {0.0f, 0.0f}, -90.0f, -30.0f},
        {Side::TopRight, {0.0f, 0.0f}, {1.0f, -2.0f}, 111.0f, 68.0f},
        {Side::Top, {0.0f, -0.5f}, {0.0f, 0.0f}, 10.0f, 20.0f},
    };
    for (const Case& c : cases)
    {
        UIAnchor* a = MakeAnchor(Reference(), c.side);
        a->fractionOffset = c.fraction;
        a->unitOffset = c.units;
        a->Start();
        const Vector3 p = a->get_transform()->TransformGetPosition();
        EXPECT_FLOAT_EQ(c.x, p.x) << int(c.side);
        EXPECT_FLOAT_EQ(c.y, p.y) << int(c.side);
        EXPECT_FLOAT_EQ(5.0f, p.z);     // depth kept
        EXPECT_FALSE(a->get_enabled()); // placed once
    }
}

TEST_F(AnchorTest, AScreenSizeChangePlacesAPlacedOnceAnchorAgain)
{
    GameObject* reference = Reference();
    // Read before the anchor is made, so that the last check can tell that destroying the anchor
    // left the callbacks exactly as they were.
    UICamera::ScreenResizedCallback* before = UICamera::screenResized;
    UIAnchor* a = MakeAnchor(reference, Side::Left);
    a->Start();
    EXPECT_FLOAT_EQ(-90.0f, a->get_transform()->TransformGetPosition().x);
    // Halving the width moves the left edge from 10 - 100 = -90 to 10 - 50 = -40. The anchor has
    // already turned itself off, so the move has to come from the callback and not from a frame
    // update.
    reference->GetComponent<UISprite>()->set_width(100);
    // Fatal on failure, because the next line calls through this pointer.
    ASSERT_NE(nullptr, UICamera::screenResized);
    UICamera::screenResized->Invoke();
    EXPECT_FLOAT_EQ(-40.0f, a->get_transform()->TransformGetPosition().x);
    EXPECT_FALSE(a->get_enabled());
    // Once destroyed it no longer listens.
    a->OnDestroy();
    EXPECT_EQ(before, UICamera::screenResized);
}

TEST_F(AnchorTest, WithoutAReferenceOrACameraNothingMoves)
{
    UIAnchor* a = MakeAnchor(nullptr, Side::Center);
    // The other half of the test's name: on this layer Start is expected to find no camera, and
    // referenceCamera stays null. With neither a widget nor a camera there is no rectangle to
    // place against, so the position from MakeAnchor, z of 5 included, must survive.
    a->get_gameObject()->set_layer(30);
    a->Start();
    EXPECT_EQ(nullptr, a->referenceCamera);
    EXPECT_FLOAT_EQ(0.0f, a->get_transform()->TransformGetPosition().x);
    EXPECT_FLOAT_EQ(5.0f, a->get_transform()->TransformGetPosition().z);
}
TEST_F(AnchorTest, APlayingAnimationOnTheObjectHoldsTheAnchorStill)
{
    GameObject* reference = Reference();
    GameObject* go = MakeObject("animated");
    auto* anim = Add<DazazEngine::Animation>(go);
    ASSERT_NE(nullptr, anim);
    // The clip is only data in the fake feed; it never moves the object. An x that stays at 0
    // therefore means the anchor held back, and an x of 10, the reference's centre, means that it
    // placed the object.
    fake_component_natives::Feed().AddClip(anim, "slide", 1.0f).playing = true;
    UIAnchor* a = Add<UIAnchor>(go);
    a->referenceObject = reference;
    a->Update();
    EXPECT_EQ(0.0f, go->get_transform()->TransformGetPosition().x);
    // A disabled animation, or one that stopped, lets it place the object.
    anim->set_enabled(false);
    a->Update();
    EXPECT_FLOAT_EQ(10.0f, go->get_transform()->TransformGetPosition().x);
    // Moved back to 0 first, otherwise the 10 left by the previous placing would satisfy the last
    // check without any new placing.
    go->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, 0.0f});
    anim->set_enabled(true);
    // The animation is enabled again here, so the stopped clip is the only thing that can let the
    // anchor through.
    fake_component_natives::Feed().clips[0].playing = false;
    a->Update();
    EXPECT_FLOAT_EQ(10.0f, go->get_transform()->TransformGetPosition().x);
}
TEST_F(AnchorTest, APanelReferenceGivesItsClipRegionOrTheScreenScaledByTheRoot)
{
    // 1440 pixels high under a root of active height 720: s = 0.25, so the
    // unclipped rectangle is 500 x 720 around the panel's origin.
    ScreenManagerIPhone* screen = CreateScreenManagerIPhone(kMemDefault);
    // The factor 0.25 is half of 720 / 1440. Each edge lies that factor times the screen size from
    // the origin: 0.25 * 1000 = 250 across and 0.25 * 1440 = 360 up.
    SetCurrentScreenSize(1000, 1440);
    // The clip region holds its centre and then its size, so (10, 20, 300, 200) spans x from -140
    // to 160 and y from -80 to 120. The centre moved by half the width is 10 + 150 = 160.
    struct Case
    {
        bool clipped;
        Side side;
        Vector2 fraction;
        float x, y;
    } cases[] = {
        {false, Side::TopRight, {0.0f, 0.0f}, 250.0f, 360.0f},
        {false, Side::BottomLeft, {0.0f, 0.0f}, -250.0f, -360.0f},
        {true, Side::Center, {0.5f, 0.0f}, 160.0f, 20.0f},
        {true, Side::BottomLeft, {0.0f, 0.0f}, -140.0f, -80.0f},
    };
    for (const Case& c : cases)
    {
        GameObject* rootObject = MakeObject("root");
        UIRoot* root = Add<UIRoot>(rootObject);
        root->scalingMode = UIRootScalingMode::Fixed;
        root->designHeight = 720;
        // The panel sits below the root, whose active height sets the scale in the unclipped
        // cases.
        GameObject* panelObject = MakeObject("panel", rootObject);
        UIPanel* panel = Add<UIPanel>(panelObject);
        if (c.clipped)
        {
            panel->set_clipping(UIPanelClipping::SoftClip);
            panel->set_baseClipRegion(Vector4{10.0f, 20.0f, 300.0f, 200.0f});
        }
        UIAnchor* a = MakeAnchor(panelObject, c.side);
        a->get_transform()->TransformSetParent(rootObject->get_transform());
        a->fractionOffset = c.fraction;
        a->Start();
        const Vector3 p = a->get_transform()->TransformGetPosition();
        EXPECT_FLOAT_EQ(c.x, p.x) << c.clipped << int(c.side);
        EXPECT_FLOAT_EQ(c.y, p.y) << c.clipped << int(c.side);
        EXPECT_FLOAT_EQ(5.0f, p.z);
    }
    // The checks in the loop are EXPECTs, which carry on after a failure, so this release is
    // reached even when a case fails. An ASSERT in the loop would return early and skip it.
    ReleaseScreenManagerIPhone(screen, kMemDefault);
}
// The camera's pixel rectangle as the reference: one pixel a world unit, the
// screen centre on the origin.
class AnchorOnCameraTest : public ToolkitCameraTest
{
protected:
    static void SetUpTestSuite()
    {
        ToolkitCameraTest::SetUpTestSuite();
        fake_component_natives::RegisterFakeComponentNatives();
    }
};

TEST_F(AnchorOnCameraTest, AnOrthographicCameraPlacesTheLocalPositionInWholeUnitsOfTheParent)
{
    // The screen's half size is 512 x 384, and the parent at x = 100 is taken off to get the local
    // position: 512 - 100 = 412. A quarter of the 1024 width is 256, less 100 gives 156. In the
    // last row 10.5 rounds to 10 and 0.4 to 0, so x is 10 - 512 - 100 = -602; rounding the half up
    // would give -601.
    struct Case
    {
        Side side;
        Vector2 fraction, units;
        float x, y;
    } cases[] = {
        {Side::TopRight, {0.0f, 0.0f}, {0.0f, 0.0f}, 412.0f, 384.0f},
        {Side::Center, {0.25f, 0.0f}, {0.0f, 0.0f}, 156.0f, 0.0f},
        // Screen points are rounded (halves to even) before the conversion.
        {Side::BottomLeft, {0.0f, 0.0f}, {10.5f, 0.4f}, -602.0f, -384.0f},
    };
    for (const Case& c : cases)
    {
        GameObject* parent = MakeObject("parent");
        // A parent away from the origin makes local and world x differ by 100, so a world position
        // written as the local one would fail.
        parent->get_transform()->TransformSetPosition(Vector3{100.0f, 0.0f, 0.0f});
        GameObject* go = MakeObject("anchored", parent);
        go->get_transform()->TransformSetPosition(Vector3{0.0f, 0.0f, 5.0f});
        UIAnchor* a = Add<UIAnchor>(go);
        // No reference object is set, which leaves the camera's rectangle as the one to place
        // against.
        a->referenceCamera = m_Camera;
        a->anchorSide = c.side;
        a->fractionOffset = c.fraction;
        a->unitOffset = c.units;
        a->Start();
        const Vector3 local = go->get_transform()->TransformGetLocalPosition();
        EXPECT_NEAR(c.x, local.x, 1e-3f) << int(c.side);
        EXPECT_NEAR(c.y, local.y, 1e-3f) << int(c.side);
        EXPECT_NEAR(5.0f, go->get_transform()->TransformGetPosition().z, 1e-3f); // depth kept
        EXPECT_FALSE(a->get_enabled());
    }
}
} // namespace ui_anchor_tests
