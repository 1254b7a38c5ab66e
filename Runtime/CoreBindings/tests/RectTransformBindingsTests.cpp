/*
 * Tests the scripting side of rectangle transforms by calling the managed wrapper and utility
 * methods and comparing results with hand-worked layout numbers. The fixture builds native game
 * objects, and Wrap turns a native rectangle into the managed object that scripts would hold, so a
 * test can write through one side and read through the other. The cases cover edge insets,
 * non-finite input, sizing against the parent, corners, screen points, flips, the
 * driven-properties event and pixel snapping. The event's handler list is static and outlives a
 * test, so teardown has to empty it.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/UI/Canvas.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/RectTransform.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "tests/support/LogCapture.h"

namespace rect_transform_bindings_tests
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using ManagedRect = DazazEngine::RectTransform;
using Utility = DazazEngine::RectTransformUtility;

// Rectangles made through MakeRect belong to m_Rects and live until TearDown, so tests keep raw
// pointers to them and delete none themselves.
class RectTransformBindingsTest : public EngineWorldTest
{
protected:
    void TearDown() override
    {
        // The handler list is static, and handlers added by a test capture that test's wrapper.
        // Left in place, they would run in a later test with a stale pointer.
        ManagedRect::reapplyDrivenProperties = nullptr;
        // The test's objects go first, while the world set up by the base fixture still exists.
        m_Rects.DeleteAll();
        EngineWorldTest::TearDown();
    }
    // An active game object with a rectangle transform under parent.
    UI::RectTransform* MakeRect(const char* name, Transform* parent = nullptr)
    {
        GameObject* go = m_Rects.Make(name, false, false);
        UI::RectTransform* rect = CreateObject<UI::RectTransform>();
        // The rectangle is attached before Activate, so the object becomes active with its
        // transform already in place.
        go->AddComponentInternal(rect);
        go->Activate();
        if (parent != nullptr)
            rect->SetParent(parent, false);
        return rect;
    }
    // The cast is unchecked; it holds because the argument is a native RectTransform.
    static ManagedRect* Wrap(UI::RectTransform* rect) { return static_cast<ManagedRect*>(GetScriptingWrapper(rect)); }

    GameObjectFactory m_Rects;
};

TEST_F(RectTransformBindingsTest, InsetFromAnEdgeSetsAnchorsSizeAndPosition)
{
    struct Case
    {
        int32_t edge;
        Vector2 pivot;
        int axis;
        // The expected position is the distance from the anchored edge to the pivot, negative for
        // the right and top edges. With inset 10 and size 100, Right gives -(10 + 100 * (1 - 0.5))
        // = -60, Top gives -(10 + 100 * (1 - 0.25)) = -85, Bottom gives 10 + 100 * 0.25 = 35 and
        // Left gives 10 + 100 * 0.2 = 30.
        float anchor, position;
    };
    const Case cases[] = {
        {DazazEngine::kRectEdgeRight, {0.5f, 0.5f}, 0, 1.0f, -60.0f},
        {DazazEngine::kRectEdgeBottom, {0.5f, 0.25f}, 1, 0.0f, 35.0f},
        {DazazEngine::kRectEdgeTop, {0.5f, 0.25f}, 1, 1.0f, -85.0f},
        {DazazEngine::kRectEdgeLeft, {0.2f, 0.5f}, 0, 0.0f, 30.0f},
    };
    for (const Case& c : cases)
    {
        UI::RectTransform* native = MakeRect("element");
        ManagedRect* rect = Wrap(native);
        // The pivot must be set before the inset call, because the resulting position depends on
        // it.
        rect->set_pivot(c.pivot);
        // Different values for x and y let the last check tell whether the axis that was not
        // addressed kept its own position.
        rect->set_anchoredPosition(Vector2{7.0f, 9.0f});
        rect->RectTransformSetInsetAndSizeFromParentEdge(c.edge, 10.0f, 100.0f);
        const int other = 1 - c.axis;
        EXPECT_EQ(c.anchor, native->GetAnchorMin()[c.axis]) << c.edge;
        EXPECT_EQ(c.anchor, native->GetAnchorMax()[c.axis]) << c.edge;
        // The test never sets the anchors itself, so 0.5 on the other axis is the value a new
        // rectangle starts with.
        EXPECT_EQ(0.5f, native->GetAnchorMin()[other]) << c.edge;
        EXPECT_EQ(100.0f, native->GetSizeDelta()[c.axis]) << c.edge;
        EXPECT_FLOAT_EQ(c.position, rect->get_anchoredPosition().Vector2GetComponent(c.axis)) << c.edge;
        EXPECT_EQ(other == 0 ? 7.0f : 9.0f, native->GetAnchoredPosition()[other]) << c.edge;
    }
}

// A layout value that is not finite is refused with one warning and the old
// value kept: it would reach the local position of the element and its
// children.
TEST_F(RectTransformBindingsTest, LayoutValuesFromScriptsMustBeFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    UI::RectTransform* parent = MakeRect("parent");
    UI::RectTransform* native = MakeRect("element", parent);
    ManagedRect* rect = Wrap(native);
    struct Case
    {
        void (ManagedRect::*set)(Vector2);
        // The getter is the native one, so the check sees the stored value and not what the
        // managed property reports.
        const Vector2f& (UI::RectTransform::*get)() const;
        Vector2 value;
        const char* warning;
    };
    const Case kCases[] = {
        {&ManagedRect::set_anchorMin,
         &UI::RectTransform::GetAnchorMin,
         {nan, 0.0f},
         "RectTransform.anchorMin: (nan, 0) is not finite"},
        {&ManagedRect::set_anchorMax,
         &UI::RectTransform::GetAnchorMax,
         {1.0f, inf},
         "RectTransform.anchorMax: (1, inf) is not finite"},
        {&ManagedRect::set_anchoredPosition,
         &UI::RectTransform::GetAnchoredPosition,
         {nan, nan},
         "RectTransform.anchoredPosition: (nan, nan) is not finite"},
        {&ManagedRect::set_sizeDelta,
         &UI::RectTransform::GetSizeDelta,
         {-inf, 3.0f},
         "RectTransform.sizeDelta: (-inf, 3) is not finite"},
        {&ManagedRect::set_pivot,
         &UI::RectTransform::GetPivot,
         {0.5f, nan},
         "RectTransform.pivot: (0.5, nan) is not finite"},
    };
    for (const Case& c : kCases)
    {
        SCOPED_TRACE(c.warning);
        // Taken as a copy: the getter returns a reference, which would follow a wrong write and
        // make the later comparison pass.
        const Vector2f before = (native->*c.get)();
        const Vector3f position = native->GetLocalPosition();
        // A fresh capture for each case keeps the earlier warnings out of the count.
        LogCapture log;
        (rect->*c.set)(c.value);
        EXPECT_EQ(1, log.CountMessages(c.warning, kLogTypeWarning));
        // Both components must be unchanged, although some cases have one finite component: in (1,
        // inf) the valid 1 must not be stored either.
        EXPECT_EQ(before, (native->*c.get)());
        EXPECT_EQ(position, native->GetLocalPosition());
    }
    // Finite values are taken as before.
    LogCapture log;
    rect->set_sizeDelta(Vector2{40.0f, 30.0f});
    EXPECT_EQ(Vector2f(40.0f, 30.0f), native->GetSizeDelta());
    EXPECT_TRUE(log.messages.empty());
}

// The size delta is what the requested size adds to the span between the anchors, so the same
// request gives different deltas under different parents.
TEST_F(RectTransformBindingsTest, SizeWithCurrentAnchorsTakesTheParentRectangleIntoAccount)
{
    UI::RectTransform* parent = MakeRect("parent");
    parent->SetSizeDelta(Vector2f(400, 300));
    ManagedRect* child = Wrap(MakeRect("child", parent));
    child->set_anchorMin(Vector2{0.25f, 0.5f});
    child->set_anchorMax(Vector2{0.75f, 0.5f});
    child->RectTransformSetSizeWithCurrentAnchors(DazazEngine::kRectAxisHorizontal, 200.0f);
    // The anchors span (0.75 - 0.25) * 400 = 200 of the parent's width, so a width of 200 leaves a
    // delta of 200 - 200 = 0.
    EXPECT_EQ(0.0f, child->get_sizeDelta().x);
    EXPECT_EQ(200.0f, child->get_rect().m_Width);

    // Under a plain transform, or with no parent at all, the size is taken as is.
    Transform* plain = Make("plain");
    UI::RectTransform* orphanNative = MakeRect("orphan", plain);
    ManagedRect* orphan = Wrap(orphanNative);
    orphan->set_anchorMin(Vector2{0.25f, 0.0f});
    orphan->set_anchorMax(Vector2{0.75f, 1.0f});
    orphan->RectTransformSetSizeWithCurrentAnchors(DazazEngine::kRectAxisHorizontal, 200.0f);
    // With no parent rectangle the anchor span counts as zero, so the delta is the whole 200.
    EXPECT_EQ(200.0f, orphan->get_sizeDelta().x);

    // An axis other than 0 and 1 raises before anything is written.
    try
    {
        orphan->RectTransformSetSizeWithCurrentAnchors(2, 50.0f);
        // ADD_FAILURE does not end the test, so the size check after the catch still runs.
        ADD_FAILURE() << "no exception";
    }
    catch (const ro2ded::ManagedException& e)
    {
        EXPECT_TRUE(e.Is(ro2ded::ClassOf<System::IndexOutOfRangeException>())) << e.what();
    }
    EXPECT_EQ(200.0f, orphanNative->GetSizeDelta().x);
}

// Corners run bottom-left, top-left, top-right, bottom-right, and an array must have room for all
// four.
TEST_F(RectTransformBindingsTest, CornersComeFromTheRectangleAndShortArraysOnlyLog)
{
    UI::RectTransform* native = MakeRect("element");
    native->SetSizeDelta(Vector2f(100, 50));
    native->SetLocalPosition(Vector3f(10, 0, 0));
    ManagedRect* rect = Wrap(native);
    // Two elements more than needed; the marker put at index 4 shows that nothing is written past
    // the fourth corner.
    auto* corners = System::ArrayOf<Vector3>::New(6);
    corners->Data()[4] = Vector3{9.0f, 9.0f, 9.0f};
    rect->RectTransformGetLocalCorners(corners);
    // A 100 by 50 rectangle with a centred pivot reaches 50 and 25 to each side. The local
    // position of 10 does not enter here.
    const Vector3 local[4] = {{-50, -25, 0}, {-50, 25, 0}, {50, 25, 0}, {50, -25, 0}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(local[i].x, corners->Data()[i].x) << i;
        EXPECT_EQ(local[i].y, corners->Data()[i].y) << i;
    }
    EXPECT_EQ(9.0f, corners->Data()[4].x);
    rect->RectTransformGetWorldCorners(corners);
    // The world corners do include the position: -50 + 10 = -40 on the left and 50 + 10 = 60 on
    // the right.
    EXPECT_FLOAT_EQ(-40.0f, corners->Data()[0].x);
    EXPECT_FLOAT_EQ(60.0f, corners->Data()[2].x);

    LogCapture log;
    auto* shortArray = System::ArrayOf<Vector3>::New(3);
    rect->RectTransformGetLocalCorners(shortArray);
    rect->RectTransformGetWorldCorners(nullptr);
    // One message for the array of three and one for the null array; neither call raises.
    EXPECT_EQ(2u, log.messages.size());
    EXPECT_EQ(0.0f, shortArray->Data()[0].x);
}

TEST_F(RectTransformBindingsTest, ScreenPointsWithoutACameraCastFromInFrontOfTheScreen)
{
    const DazazEngine::Ray ray = Utility::RectTransformUtilityScreenPointToRay(nullptr, Vector2{120.0f, 80.0f});
    EXPECT_EQ(120.0f, ray.m_Origin.x);
    EXPECT_EQ(80.0f, ray.m_Origin.y);
    // The ray starts at z = -100 and points along +z, so it meets an unrotated element at z = 0
    // after 100 units with x and y unchanged.
    EXPECT_EQ(-100.0f, ray.m_Origin.z);
    EXPECT_EQ(1.0f, ray.m_Direction.z);

    UI::RectTransform* native = MakeRect("element");
    native->SetSizeDelta(Vector2f(400, 400));
    ManagedRect* rect = Wrap(native);
    Vector3 world{};
    EXPECT_TRUE(
        Utility::RectTransformUtilityScreenPointToWorldPointInRectangle(rect, Vector2{120, 80}, nullptr, world));
    EXPECT_FLOAT_EQ(120.0f, world.x);
    EXPECT_FLOAT_EQ(80.0f, world.y);
    EXPECT_NEAR(0.0f, world.z, 1e-4f);

    // Turned edge-on to the ray: no hit, and both outputs stay zero.
    native->SetLocalEulerAngles(Vector3f(0, 90, 0));
    EXPECT_FALSE(
        Utility::RectTransformUtilityScreenPointToWorldPointInRectangle(rect, Vector2{120, 80}, nullptr, world));
    // The earlier hit left 120 in this variable, so zero means the failed call cleared its output.
    EXPECT_EQ(0.0f, world.x);
    // Starts away from zero for the same reason: the checks below can pass only if the call writes
    // the output.
    Vector2 local{5, 5};
    EXPECT_FALSE(
        Utility::RectTransformUtilityScreenPointToLocalPointInRectangle(rect, Vector2{120, 80}, nullptr, local));
    EXPECT_EQ(0.0f, local.x);
    EXPECT_EQ(0.0f, local.y);
}

// Without a camera the screen point is compared directly in world units. The element covers x from
// 50 to 150 and y from 75 to 125, so (150, 125) is exactly its top-right corner and still counts,
// while 49.5 and 126 fall just outside.
TEST_F(RectTransformBindingsTest, OverlayContainmentCountsTheEdgesAsInside)
{
    UI::RectTransform* native = MakeRect("element");
    native->SetSizeDelta(Vector2f(100, 50));
    native->SetLocalPosition(Vector3f(100, 100, 0));
    ManagedRect* rect = Wrap(native);
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    const Case cases[] = {
        {{100, 100}, true}, {{50, 100}, true}, {{150, 125}, true}, {{49.5f, 100}, false}, {{100, 126}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, Utility::RectTransformUtilityRectangleContainsScreenPoint(rect, c.point, nullptr))
            << c.point.x << "," << c.point.y;
    // A null rectangle contains no point and does not raise.
    EXPECT_FALSE(Utility::RectTransformUtilityRectangleContainsScreenPoint(nullptr, Vector2{0, 0}, nullptr));
}

TEST_F(RectTransformBindingsTest, FlipsMirrorOrTransposeTheLayout)
{
    UI::RectTransform* parentNative = MakeRect("parent");
    UI::RectTransform* childNative = MakeRect("child", parentNative);
    ManagedRect* parent = Wrap(parentNative);
    ManagedRect* child = Wrap(childNative);
    parent->set_pivot(Vector2{0.2f, 0.7f});
    parent->set_anchoredPosition(Vector2{30, 5});
    parent->set_anchorMin(Vector2{0.1f, 0.0f});
    parent->set_anchorMax(Vector2{0.3f, 1.0f});

    // With the third argument true only the pivot is mirrored, 1 - 0.2 = 0.8, and the position
    // stays at 30.
    Utility::RectTransformUtilityFlipLayoutOnAxis(parent, 0, true, false);
    EXPECT_FLOAT_EQ(0.8f, parent->get_pivot().x);
    EXPECT_EQ(30.0f, parent->get_anchoredPosition().x);
    // Mirroring again brings the pivot back to 0.2, so the next call starts from the original
    // layout.
    Utility::RectTransformUtilityFlipLayoutOnAxis(parent, 0, true, false);

    // With the third argument false the position changes sign and the anchors are mirrored too.
    // They also trade places to keep min below max: the new min is 1 - 0.3 = 0.7 and the new max
    // is 1 - 0.1 = 0.9. The y axis is not touched.
    Utility::RectTransformUtilityFlipLayoutOnAxis(parent, 0, false, false);
    EXPECT_FLOAT_EQ(0.8f, parent->get_pivot().x);
    EXPECT_EQ(0.7f, parent->get_pivot().y);
    EXPECT_EQ(-30.0f, parent->get_anchoredPosition().x);
    EXPECT_FLOAT_EQ(0.7f, parent->get_anchorMin().x);
    EXPECT_FLOAT_EQ(0.9f, parent->get_anchorMax().x);
    EXPECT_EQ(1.0f, parent->get_anchorMax().y);

    child->set_anchorMin(Vector2{0.1f, 0.2f});
    child->set_anchorMax(Vector2{0.3f, 0.4f});
    child->set_sizeDelta(Vector2{10, 20});
    // Transposing swaps x and y: the parent's pivot goes from (0.8, 0.7) to (0.7, 0.8) while its
    // position is kept. The last argument carries the swap to the child, whose size (10, 20)
    // becomes (20, 10) and whose anchors (0.1, 0.2) and (0.3, 0.4) become (0.2, 0.1) and (0.4,
    // 0.3).
    Utility::RectTransformUtilityFlipLayoutAxes(parent, true, true);
    EXPECT_FLOAT_EQ(0.8f, parent->get_pivot().y);
    EXPECT_EQ(-30.0f, parent->get_anchoredPosition().x);
    EXPECT_EQ(20.0f, child->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(0.2f, child->get_anchorMin().x);
    EXPECT_FLOAT_EQ(0.3f, child->get_anchorMax().y);

    // A null rectangle makes the call return without raising, even with 5, which names neither
    // axis.
    Utility::RectTransformUtilityFlipLayoutOnAxis(nullptr, 5, false, true);
}

TEST_F(RectTransformBindingsTest, ReapplyRunsTheHandlersInTheOrderAdded)
{
    ManagedRect* rect = Wrap(MakeRect("element"));
    // Sending with no handler added must simply do nothing.
    ManagedRect::SendReapplyDrivenProperties(rect);
    static std::vector<int> calls;
    // The vector is static, so a repeated run in the same process would otherwise start with old
    // entries.
    calls.clear();
    using Handler = ManagedRect::DrivenPropertiesHandler;
    // A handler that is given another rectangle records a negative number, so one comparison
    // checks both the order and the argument.
    Handler* first = Handler::FromLambda([rect](ManagedRect* driven) { calls.push_back(driven == rect ? 1 : -1); });
    Handler* second = Handler::FromLambda([rect](ManagedRect* driven) { calls.push_back(driven == rect ? 2 : -2); });
    ManagedRect::RectTransformAddDrivenPropertiesHandler(first);
    ManagedRect::RectTransformAddDrivenPropertiesHandler(second);
    ManagedRect::SendReapplyDrivenProperties(rect);
    ManagedRect::RectTransformRemoveDrivenPropertiesHandler(first);
    ManagedRect::SendReapplyDrivenProperties(rect);
    // The first send records 1 and 2; after the first handler is removed, the second send records
    // only 2.
    EXPECT_EQ((std::vector<int>{1, 2, 2}), calls);
}
// Snapping acts in the space of the outermost canvas of a pixel-perfect
// chain, at the root's scale factor; anything else comes back unchanged.
TEST_F(RectTransformBindingsTest, PixelSnappingAtScaleTwoPutsTenPointThreeAtTenPointFive)
{
    UI::RectTransform* root = MakeRect("canvas");
    UI::Canvas* canvas = CreateObject<UI::Canvas>();
    root->GetGameObject().AddComponentInternal(canvas);
    canvas->SetRenderMode(UI::kRenderModeScreenSpaceOverlay);
    canvas->SetPixelPerfect(true);
    // At scale 2 one canvas unit is two pixels, so snapped coordinates fall on half units counted
    // from the root rectangle's corner.
    canvas->SetScaleFactor(2);
    UI::RectTransform* element = MakeRect("element", root);
    element->SetSizeDelta(Vector2f(10.2f, 10));
    auto* managedCanvas = static_cast<DazazEngine::Canvas*>(GetScriptingWrapper(canvas));
    auto* managedElement = Wrap(element);
    // Expected values are built from the root's own edge, so they do not depend on how large the
    // canvas happens to be.
    const float left = root->GetRect().x;

    const Vector2 snapped =
        Utility::RectTransformUtilityPixelAdjustPoint({left + 10.3f, 1.2f}, managedElement, managedCanvas);
    // 10.3 units are 20.6 pixels, which round to 21 and give 10.5 units.
    EXPECT_NEAR(left + 10.5f, snapped.x, 1e-4f);
    EXPECT_NEAR(root->GetRect().y + std::floor(2 * (1.2f - root->GetRect().y) + 0.5f) / 2, snapped.y, 1e-4f);
    const DazazEngine::Rect rect = Utility::RectTransformUtilityPixelAdjustRect(managedElement, managedCanvas);
    EXPECT_NEAR(10.0f, rect.m_Width, 1e-4f);
    EXPECT_NEAR(10.0f, rect.m_Height, 1e-4f);
    // The element's left edge is at -10.2 / 2 = -5.1. If the root's edge were at -50, that would
    // be 44.9 units or 89.8 pixels in, rounded to 90, which puts the edge at -5.
    EXPECT_NEAR(left + std::floor(2 * (-5.1f - left) + 0.5f) / 2, rect.m_XMin, 1e-4f);

    // Pixel perfect off, a world-space canvas, no canvas: unchanged.
    for (int step = 0; step < 3; ++step)
    {
        // Each step breaks one condition and keeps the others: step 0 turns pixel perfect off,
        // step 1 uses world space, step 2 passes no canvas.
        canvas->SetPixelPerfect(step != 0);
        canvas->SetRenderMode(step == 1 ? UI::kRenderModeWorldSpace : UI::kRenderModeScreenSpaceOverlay);
        DazazEngine::Canvas* given = step == 2 ? nullptr : managedCanvas;
        const Vector2 same = Utility::RectTransformUtilityPixelAdjustPoint({10.3f, 1.2f}, managedElement, given);
        EXPECT_FLOAT_EQ(10.3f, same.x) << step;
        const DazazEngine::Rect unchanged = Utility::RectTransformUtilityPixelAdjustRect(managedElement, given);
        EXPECT_FLOAT_EQ(10.2f, unchanged.m_Width) << step;
    }
    // No element gives an empty rectangle, even though the canvas is snapping again after the last
    // step.
    EXPECT_FLOAT_EQ(0.0f, Utility::RectTransformUtilityPixelAdjustRect(nullptr, managedCanvas).m_Width);
    // The canvas is deleted here, before TearDown deletes the game object it is attached to.
    Object::Delete(canvas);
}
} // namespace rect_transform_bindings_tests
