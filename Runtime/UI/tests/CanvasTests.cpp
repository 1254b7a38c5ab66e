/*
 * Checks how canvases form roots and nested children, in which order the manager lists them, and
 * how they are read from stored data, updated and fitted to a screen. Make builds an inactive game
 * object, configures its canvas and then activates it; the tests change parents, flags or order
 * and compare the manager's list with the parents' nested children. Frame work is driven through
 * player loop slots, whose hooks act on the canvases that exist at that moment. The fit tests
 * replace the global screen size and put it back afterwards, and a last test looks up the module's
 * lifecycle functions in the shared record.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/transform/RectTransform.h"
#include "Runtime/BaseClasses/transform/TransformChangeDispatch.h"
#include "Runtime/BaseClasses/transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasGroup.h"
#include "Runtime/UI/CanvasRenderer.h"
#include "Runtime/UI/UIModule.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/modules/ModuleCallbacks.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace canvas_tests
{
class CanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Dropped before the world starts, so that transform changes of an earlier test do not
        // carry over into this one.
        TransformChangeDispatch::Destroy();
        TransformHierarchyChangeDispatch::Destroy();
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        m_Objects.DeleteAll();
        StopObjectWorld();
    }
    // A canvas on a new game object under parent (null: a root), activated
    // after the canvas is configured by setup.
    template <class Setup> UI::Canvas* Make(const char* name, UI::Canvas* parent, Setup setup)
    {
        // Inactive until the end: parent and settings are in place when Activate runs, so the
        // canvas joins its parent or the manager's list with its final values.
        GameObject* go = m_Objects.Make(name, false);
        Transform* t = go->QueryComponent<Transform>();
        if (parent != nullptr)
            t->SetParent(parent->GetGameObject().QueryComponent<Transform>(), false);
        UI::Canvas* canvas = CreateObject<UI::Canvas>();
        go->AddComponentInternal(canvas);
        setup(*canvas);
        go->Activate();
        return canvas;
    }
    UI::Canvas* Make(const char* name, UI::Canvas* parent = nullptr)
    {
        return Make(name, parent, [](UI::Canvas&) {});
    }
    // Returned by reference, so a call after a change sees the current list. Nested canvases are
    // missing from it unless they override sorting.
    const std::vector<UI::Canvas*>& List() { return UI::GetCanvasManagerPtr()->GetCanvases(); }
    GameObjectFactory m_Objects;
};

// The nested canvas asks for overlay mode but reports world space, as it does the root's scale 2,
// display 1 and order 7. The override flag is its own.
TEST_F(CanvasTest, ANestedCanvasReportsItsRootsValuesButItsOwnOverrideFlag)
{
    UI::Canvas* root = Make("root", nullptr, [](UI::Canvas& c) { c.SetRenderMode(UI::kRenderModeWorldSpace); });
    root->SetScaleFactor(2);
    root->SetSortingOrder(7);
    root->SetTargetDisplay(1);
    UI::Canvas* nested =
        Make("nested", root, [](UI::Canvas& c) { c.SetRenderMode(UI::kRenderModeScreenSpaceOverlay); });
    ASSERT_EQ(root, nested->GetParentCanvas());
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(root, nested->GetRootCanvas());
    EXPECT_EQ(UI::kRenderModeWorldSpace, nested->GetEffectiveRenderMode());
    EXPECT_EQ(2.0f, nested->GetScaleFactor());
    EXPECT_EQ(1, nested->GetTargetDisplay());
    EXPECT_EQ(7, nested->GetSortingOrder());
    EXPECT_FALSE(nested->GetOverrideSorting());
    // Without override sorting its own order cannot be set.
    nested->SetSortingOrder(3);
    EXPECT_EQ(7, nested->GetSortingOrder());
    EXPECT_EQ(std::vector<UI::Canvas*>{nested}, root->GetNestedChildren());
    EXPECT_EQ(1u, List().size());
    // The list has one element, yet the nested canvas has index 1: IndexOf counts nested canvases
    // too, so its result is not an index into GetCanvases.
    EXPECT_EQ(1, UI::GetCanvasManagerPtr()->IndexOf(nested));
}

TEST_F(CanvasTest, OverrideSortingMovesANestedCanvasIntoTheManagerListInOrder)
{
    auto overlay = [](UI::Canvas& c) { c.SetRenderMode(UI::kRenderModeScreenSpaceOverlay); };
    UI::Canvas* low = Make("low", nullptr, overlay);
    UI::Canvas* high = Make("high", nullptr, overlay);
    high->SetSortingOrder(10);
    UI::Canvas* nested = Make("nested", low);
    ASSERT_EQ((std::vector<UI::Canvas*>{low, high}), List());

    // The override comes first, because a nested canvas does not take an order of its own without
    // it.
    nested->SetOverrideSorting(true);
    nested->SetSortingOrder(5);
    EXPECT_EQ(5, nested->GetSortingOrder());
    // Sorted by order: low 0, nested 5, high 10. The canvas is now in the manager's list and no
    // longer among low's children, so it is held in one place at a time.
    EXPECT_EQ((std::vector<UI::Canvas*>{low, nested, high}), List());
    EXPECT_TRUE(low->GetNestedChildren().empty());
    EXPECT_EQ(1, UI::GetCanvasManagerPtr()->IndexOf(nested));

    nested->SetOverrideSorting(false);
    EXPECT_EQ((std::vector<UI::Canvas*>{low, high}), List());
    EXPECT_EQ(std::vector<UI::Canvas*>{nested}, low->GetNestedChildren());
    // Without the override it reports low's order again, 0, and not the 5 set before.
    EXPECT_EQ(0, nested->GetSortingOrder());
}

TEST_F(CanvasTest, CameraModeWithoutACameraActsAsOverlay)
{
    UI::Canvas* canvas =
        Make("camera", nullptr, [](UI::Canvas& c) { c.SetRenderMode(UI::kRenderModeScreenSpaceCamera); });
    // The mode in effect depends on the camera as well as on the setting; with none set, the
    // canvas falls back to overlay.
    EXPECT_EQ(UI::kRenderModeScreenSpaceOverlay, canvas->GetEffectiveRenderMode());
    EXPECT_EQ(nullptr, canvas->GetRootCamera());
    // An overlay canvas takes no sorting layer.
    canvas->SetSortingLayerID(12345);
    EXPECT_EQ(0, canvas->GetSortingLayerID());
}

// Sorting the root list (as an overlay's order change does) puts overlays
// first, then camera canvases farthest plane first, so nearer ones draw over.
TEST_F(CanvasTest, SortingPutsCameraCanvasesFarthestPlaneFirstAfterTheOverlays)
{
    GameObject* cameraObject = m_Objects.Make("camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    const auto onCamera = [camera](float distance)
    {
        // Copies the camera and the distance, because this inner function runs inside Make, after
        // onCamera has returned.
        return [camera, distance](UI::Canvas& c)
        {
            c.SetRenderMode(UI::kRenderModeScreenSpaceCamera);
            c.SetCamera(camera);
            c.SetPlaneDistance(distance);
        };
    };
    // Created in the opposite order to the expected one, so the result below has to come from
    // sorting and not from creation.
    UI::Canvas* near = Make("near", nullptr, onCamera(10));
    UI::Canvas* far = Make("far", nullptr, onCamera(50));
    UI::Canvas* overlay =
        Make("overlay", nullptr, [](UI::Canvas& c) { c.SetRenderMode(UI::kRenderModeScreenSpaceOverlay); });
    // Had the canvas fallen back to overlay, its plane distance would not take part in the order
    // checked below.
    ASSERT_EQ(UI::kRenderModeScreenSpaceCamera, near->GetEffectiveRenderMode());
    // Changing this order is what sorts the list. The overlay comes out first although it was made
    // last and its order was raised to 3; the camera canvases follow with plane 50 before plane
    // 10.
    overlay->SetSortingOrder(3);
    EXPECT_EQ((std::vector<UI::Canvas*>{overlay, far, near}), List());
}

TEST_F(CanvasTest, DisablingACanvasAttachesItsNestedChildrenToTheNextCanvasAbove)
{
    UI::Canvas* top = Make("top");
    UI::Canvas* middle = Make("middle", top);
    UI::Canvas* bottom = Make("bottom", middle);
    ASSERT_EQ(middle, bottom->GetParentCanvas());
    // The transforms stay as they are; what changes is the canvas chain. It goes from top, middle,
    // bottom to top, bottom, and middle itself is gone from top's children.
    middle->SetEnabled(false);
    EXPECT_EQ(top, bottom->GetParentCanvas());
    EXPECT_EQ(std::vector<UI::Canvas*>{bottom}, top->GetNestedChildren());
    // Enabling it puts it back between the two: bottom leaves top for middle, and the manager's
    // list still holds top alone.
    middle->SetEnabled(true);
    EXPECT_EQ(middle, bottom->GetParentCanvas());
    EXPECT_EQ(top, middle->GetParentCanvas());
    EXPECT_EQ(std::vector<UI::Canvas*>{top}, List());
}

TEST_F(CanvasTest, ANestedCanvasThatLeavesItsParentTakesItsPendingRenderersAlong)
{
    UI::Canvas* top = Make("top");
    UI::Canvas* nested = Make("nested", top);
    UI::CanvasManager* manager = UI::GetCanvasManagerPtr();
    // Only the address is kept: the pending set is dropped, never walked.
    alignas(UI::CanvasRenderer) static char rendererStandIn[sizeof(UI::CanvasRenderer)];
    manager->AddDirtyRenderer(nested, reinterpret_cast<UI::CanvasRenderer*>(rendererStandIn));
    ASSERT_TRUE(manager->HasDirtyRenderers(nested));

    // Cleared so that the collect flag found on top below can come from nothing but the child
    // leaving.
    top->ClearRebuildFlags(0xFFFF);
    nested->GetGameObject().QueryComponent<Transform>()->SetParent(nullptr, false);
    EXPECT_EQ(nullptr, nested->GetParentCanvas());
    EXPECT_TRUE(top->GetNestedChildren().empty());
    EXPECT_NE(0, top->GetRebuildFlags() & UI::kCanvasRebuildCollect);
    // The set was filed under the nested canvas and goes when it leaves its parent.
    EXPECT_FALSE(manager->HasDirtyRenderers(nested));
}

TEST_F(CanvasTest, BoundsOfBothParentChainsFollowANestedCanvasThatMoves)
{
    UI::Canvas* first = Make("first");
    UI::Canvas* second = Make("second");
    UI::Canvas* nested = Make("nested", first);
    UI::CanvasBatchData& batches = nested->GetBatchOutput().batches;
    // The box is written by hand, from 1 to 2 on the three axes, as no update runs here to compute
    // it.
    batches.boundsEmpty = false;
    for (int c = 0; c < 3; ++c)
    {
        batches.boundsMin[c] = 1;
        batches.boundsMax[c] = 2;
    }
    // Writing the batch data directly tells no one, so the nested canvas and its parent are marked
    // by hand before the bounds are read.
    nested->MarkBoundsDirty();
    first->MarkBoundsDirty();
    Vector3f min, max;
    ASSERT_TRUE(first->GetBounds(min, max));
    EXPECT_EQ(2.0f, max.x);
    // This call matters beyond its result: both roots have now worked out their bounds, first with
    // the box and second without, so the move has to make both of them recompute.
    EXPECT_FALSE(second->GetBounds(min, max));
    // Moving the nested canvas leaves neither cached union stale.
    nested->GetGameObject().QueryComponent<Transform>()->SetParent(second->GetGameObject().QueryComponent<Transform>(),
                                                                   false);
    ASSERT_EQ(second, nested->GetParentCanvas());
    // False means there is nothing to enclose. The first root is empty again and the second now
    // reports the nested canvas's box.
    EXPECT_FALSE(first->GetBounds(min, max));
    ASSERT_TRUE(second->GetBounds(min, max));
    EXPECT_EQ(1.0f, min.y);
}

TEST_F(CanvasTest, InheritedAlphaMultipliesGroupsUpToTheParentCanvasUnlessOneIgnoresParents)
{
    UI::Canvas* root = Make("root");
    UI::CanvasGroup* rootGroup = CreateObject<UI::CanvasGroup>();
    root->GetGameObject().AddComponentInternal(rootGroup);
    rootGroup->SetAlpha(0.5f);
    UI::Canvas* nested = Make("nested", root);
    UI::CanvasGroup* group = CreateObject<UI::CanvasGroup>();
    nested->GetGameObject().AddComponentInternal(group);
    group->SetAlpha(0.5f);
    // Both groups count: 0.5 x 0.5 = 0.25. Once the nested canvas's group ignores its parents the
    // product stops there, which leaves 0.5.
    EXPECT_FLOAT_EQ(0.25f, nested->GetInheritedAlpha());
    group->SetIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(0.5f, nested->GetInheritedAlpha());
}
TEST_F(CanvasTest, ConsistencyGivesACanvasARectangleTransform)
{
    UI::Canvas* canvas = Make("root");
    Transform* child = m_Objects.Make("child")->QueryComponent<Transform>();
    child->SetParent(canvas->GetGameObject().QueryComponent<Transform>(), false);
    canvas->CheckConsistency();
    // Fetched again because the check may replace the transform, after which an older pointer
    // would be stale. The child has to hang under the new one.
    Transform* now = canvas->GetGameObject().QueryComponent<Transform>();
    ASSERT_NE(nullptr, now);
    EXPECT_TRUE(now->Is<UI::RectTransform>());
    EXPECT_EQ(now, child->GetParent());
}

TEST_F(CanvasTest, StoredVersionTwoDrawsUv1NormalAndTangent)
{
    UI::Canvas* source = CreateObject<UI::Canvas>();
    TypeTree tree;
    GenerateTypeTree(*source, tree, 0);
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
    // The same bytes are read twice and only the version on the tree's root differs, so the change
    // in channels is due to the version alone.
    for (SInt16 version : {SInt16(3), SInt16(2)})
    {
        tree.NodeAt(tree.Root()).m_Version = version;
        UI::Canvas* read = CreateObject<UI::Canvas>();
        ASSERT_TRUE(serialize_test::ReadObjectWithTypeTree(*read, tree, bytes));
        // 25 is 1 + 8 + 16, three bits for the three channels in the test's name. Version 3 keeps
        // the stored 0.
        EXPECT_EQ(version == 2 ? 25 : 0, read->GetAdditionalShaderChannels()) << version;
        // This canvas has no game object, so the factory's DeleteAll would not reach it.
        Object::Delete(read);
    }
    Object::Delete(source);
}

// A stored render mode outside the three and a plane distance that is not
// finite are named and replaced by the defaults; valid values are kept.
TEST_F(CanvasTest, StoredModeAndPlaneDistanceOutsideTheirRangesAreReplaced)
{
    const float inf = std::numeric_limits<float>::infinity();
    // Stored values, the values expected after reading, and the number of errors. Modes 0 to 2 are
    // valid and others become 2; a distance that is not finite becomes 100. The finite -3 is kept,
    // so the sign is not checked. The last row has both faults: 7 becomes 2, minus infinity
    // becomes 100, and two errors are reported.
    const struct
    {
        int mode;
        float distance;
        int readMode;
        float readDistance;
        int reports;
    } cases[] = {{1, 40.0f, 1, 40.0f, 0},  {0, -3.0f, 0, -3.0f, 0},          {3, 40.0f, 2, 40.0f, 1},
                 {-1, 40.0f, 2, 40.0f, 1}, {1, std::nanf(""), 1, 100.0f, 1}, {7, -inf, 2, 100.0f, 2}};
    for (const auto& c : cases)
    {
        UI::Canvas* source = CreateObject<UI::Canvas>();
        // The setters hand on values outside the ranges unchanged, which is how these get into the
        // bytes; the replacement happens on reading.
        source->SetRenderMode(c.mode);
        source->SetPlaneDistance(c.distance);
        const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
        UI::Canvas* read = CreateObject<UI::Canvas>();
        // Opened after the source was written, so the errors counted belong to the read.
        LogCapture log;
        ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, bytes));
        EXPECT_EQ(c.readMode, read->GetRenderMode()) << c.mode;
        EXPECT_EQ(c.readDistance, read->GetPlaneDistance()) << c.distance;
        EXPECT_EQ(c.reports, log.CountMessages("Canvas '", kLogTypeError)) << c.mode << " " << c.distance;
        Object::Delete(read);
        Object::Delete(source);
    }
}

TEST_F(CanvasTest, TheFrameHookUpdatesCanvasesAndIsHarmlessWithoutAny)
{
    // Slot 112 holds the hook that runs the canvas update for a frame. It is called once with no
    // canvas in the world and has to return normally.
    PlayerLoopHook hook = GetPlayerLoopHooks().slots[112];
    ASSERT_NE(nullptr, hook);
    hook();
    UI::Canvas* canvas = Make("root");
    // A new canvas starts with rebuild work pending; the hook does that work and clears the flags.
    EXPECT_NE(0, canvas->GetRebuildFlags());
    hook();
    EXPECT_EQ(0, canvas->GetRebuildFlags());
}
// A root's nested canvases are kept in the order their renderers come in the
// hierarchy, as the frame's collection finds them.
TEST_F(CanvasTest, NestedCanvasesFollowTheHierarchyOrderOfTheirRenderers)
{
    UI::Canvas* root = Make("root", nullptr, [](UI::Canvas& c) { c.SetRenderMode(UI::kRenderModeScreenSpaceOverlay); });
    UI::Canvas* first = Make("first", root);
    UI::Canvas* second = Make("second", root);
    // Both canvases need a renderer on their own game object, since it is the renderers that the
    // collection meets in hierarchy order.
    for (UI::Canvas* nested : {first, second})
    {
        UI::CanvasRenderer* renderer = CreateObject<UI::CanvasRenderer>();
        nested->GetGameObject().AddComponentInternal(renderer);
    }
    ASSERT_EQ((std::vector<UI::Canvas*>{first, second}), root->GetNestedChildren());
    // Puts second ahead of first among the siblings. The collection run by the hook below then
    // carries this order into the root's list.
    second->GetGameObject().QueryComponent<Transform>()->SetSiblingIndex(0);
    PlayerLoopHook hook = GetPlayerLoopHooks().slots[112];
    ASSERT_NE(nullptr, hook);
    hook();
    EXPECT_EQ((std::vector<UI::Canvas*>{second, first}), root->GetNestedChildren());
}

// When the engine's graphics come up every live canvas is marked for a full
// rebuild; after the class is cleaned up the callback is gone.
TEST_F(CanvasTest, GraphicsInitialisationMarksEveryCanvasForARebuild)
{
    PlayerLoopHook hook = GetPlayerLoopHooks().slots[112];
    ASSERT_NE(nullptr, hook);
    UI::Canvas* first = Make("first");
    UI::Canvas* second = Make("second");
    // A first frame clears the flags set at creation, so that the full set found below must come
    // from the callback.
    hook();
    ASSERT_EQ(0, first->GetRebuildFlags());
    ASSERT_EQ(0, second->GetRebuildFlags());
    GetGlobalCallbacks().engineGraphicsInitialized.Invoke();
    EXPECT_EQ(UI::kCanvasRebuildAll, first->GetRebuildFlags());
    EXPECT_EQ(UI::kCanvasRebuildAll, second->GetRebuildFlags());
    // The marks are ordinary rebuild work: the next frame handles them and the flags return to 0.
    hook();
    EXPECT_EQ(0, first->GetRebuildFlags());
}

// Root canvases on a rectangle transform fitted to a 200 x 100 screen.
class CanvasFitTest : public CanvasTest
{
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        GetCameraHostServices().screenWidth = [] { return 200; };
        GetCameraHostServices().screenHeight = [] { return 100; };
    }
    void TearDown() override
    {
        // The services are global, so they are reset as a whole; otherwise later tests would see a
        // 200 x 100 screen.
        GetCameraHostServices() = CameraHostServices();
        CanvasTest::TearDown();
    }
    // Hands the rectangle back through the reference, so a caller can pass a null pointer and read
    // the fitted values from it afterwards.
    UI::Canvas* MakeRectCanvas(int mode, UI::RectTransform*& rect)
    {
        // The last argument leaves out the plain transform, as the rectangle transform added next
        // takes its place. It must be there before the canvas is activated and fitted.
        GameObject* go = m_Objects.Make("root", false, false);
        rect = CreateObject<UI::RectTransform>();
        go->AddComponentInternal(rect);
        UI::Canvas* canvas = CreateObject<UI::Canvas>();
        go->AddComponentInternal(canvas);
        canvas->SetRenderMode(mode);
        go->Activate();
        return canvas;
    }
};

// Scale factor 2 halves the size in canvas units, 200 / 2 = 100 by 100 / 2 = 50, while the
// position is the screen's centre in pixels, (100, 50).
TEST_F(CanvasFitTest, AnOverlayRootCoversTheScreenAtItsScaleFactor)
{
    UI::RectTransform* rect = nullptr;
    UI::Canvas* canvas = MakeRectCanvas(UI::kRenderModeScreenSpaceOverlay, rect);
    // A position unlike the fitted one, to show that the fit overwrites what was set by hand.
    rect->SetLocalPosition(Vector3f(3, 4, 5));
    canvas->SetScaleFactor(2);
    EXPECT_EQ(Vector2f(100, 50), rect->GetSizeDelta());
    EXPECT_EQ(Vector3f(2, 2, 2), rect->GetLocalScale());
    EXPECT_EQ(Vector3f(100, 50, 0), rect->GetLocalPosition());
    EXPECT_EQ(Vector2f(0, 0), rect->GetAnchorMax());
    EXPECT_EQ(Vector2f(0.5f, 0.5f), rect->GetPivot());
    // The rectangle spans the screen in canvas units.
    EXPECT_FLOAT_EQ(-50.0f, rect->GetRect().x);
    // With the pivot in the middle the rectangle starts at -0.5 x 100 = -50 and is 100 wide.
    EXPECT_FLOAT_EQ(100.0f, rect->GetRect().width);

    // The early frame hook refits after the screen changes.
    GetCameraHostServices().screenWidth = [] { return 300; };
    // The new width has no effect until this hook runs: 300 / 2 = 150 units wide, with the centre
    // at x = 150. The height is unchanged.
    GetPlayerLoopHooks().slots[23]();
    EXPECT_EQ(Vector2f(150, 50), rect->GetSizeDelta());
    EXPECT_EQ(Vector3f(150, 50, 0), rect->GetLocalPosition());
}

TEST_F(CanvasFitTest, ACameraRootSitsAtItsPlaneDistanceScaledToTheFrustum)
{
    GameObject* cameraObject = m_Objects.Make("camera");
    // With the default plane distance of 100 the canvas lands at z = -10 + 100 = 90.
    cameraObject->QueryComponent<Transform>()->SetPosition(Vector3f(0, 0, -10));
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    cameraObject->AddComponentInternal(camera);
    UI::RectTransform* rect = nullptr;
    UI::Canvas* canvas = MakeRectCanvas(UI::kRenderModeScreenSpaceCamera, rect);
    canvas->SetCamera(camera);
    canvas->UpdateCanvasRectTransform(true);
    EXPECT_EQ(Vector2f(200, 100), rect->GetSizeDelta());
    // World height of the view at the plane, divided by the screen's 100 pixels. The leading 2 x
    // 100 is twice the plane distance; dividing by 360 halves the angle and turns degrees into
    // radians.
    const float s = 2 * 100 * std::tan(camera->GetFieldOfView() * 3.1415927f / 360.0f) / 100;
    EXPECT_NEAR(s, rect->GetLocalScale().x, 1e-5f);
    EXPECT_NEAR(90.0f, rect->GetPosition().z, 1e-4f);

    // Moving the camera: the placement hook follows it.
    cameraObject->QueryComponent<Transform>()->SetPosition(Vector3f(5, 0, -10));
    // Slot 111 holds the placement hook. Moving the camera's transform does not call for a fit
    // here; running the hook does.
    GetPlayerLoopHooks().slots[111]();
    EXPECT_NEAR(5.0f, rect->GetPosition().x, 1e-4f);
    // Turning it: the canvas turns with it and stays on its view axis.
    const Quaternionf turned = EulerToQuaternion(Vector3f(0, 90.0f * 3.1415927f / 180.0f, 0));
    cameraObject->QueryComponent<Transform>()->SetRotation(turned);
    GetPlayerLoopHooks().slots[111]();
    // A quarter turn about y points the view along +x, so the canvas sits at 5 + 100 = 105 and
    // shares the camera's z of -10.
    EXPECT_NEAR(105.0f, rect->GetPosition().x, 1e-3f);
    EXPECT_NEAR(-10.0f, rect->GetPosition().z, 1e-3f);
    const Quaternionf placed = rect->GetRotation();
    // The absolute value is needed because a quaternion and its negative are the same rotation,
    // giving a dot product of 1 or -1.
    EXPECT_NEAR(1.0f, std::fabs(Dot(placed, turned)), 1e-5f);

    // Without its camera the canvas fits as an overlay.
    canvas->SetCamera(nullptr);
    canvas->UpdateCanvasRectTransform(true);
    // The frustum scale is gone: at scale factor 1 the canvas is centred on the screen at (100,
    // 50).
    EXPECT_EQ(Vector3f(1, 1, 1), rect->GetLocalScale());
    EXPECT_EQ(Vector3f(100, 50, 0), rect->GetLocalPosition());
}
} // namespace canvas_tests

namespace canvas_module_tests
{
// Index of the first entry with this function, or -1 if there is none. Entries that take user data
// are passed over, even if the pointer matches.
template <typename Array> int PositionOf(const Array& array, void (*function)())
{
    for (UInt32 i = 0; i < array.GetCount(); ++i)
        if (array.GetEntry(i).function == function && !array.GetEntry(i).takesUserData)
            return static_cast<int>(i);
    return -1;
}

// The module's three lifecycle hooks are in the record once the pending
// initialisers ran, each once, in the array its role names.
TEST(CanvasModule, ItsThreeLifecycleHooksAreInTheModuleRecord)
{
    // The record is filled by pending initialisers, so they must run before it is searched.
    GetInitCleanupRegistry().RunInitializers();
    const ModuleCallbacks* record = GetModuleCallbacks();
    // Passes for index 0 and above and fails for -1, so it asks for presence and not for a certain
    // place.
    EXPECT_LE(0, PositionOf(record->unused, &UI::UIModuleNoOp));
    EXPECT_LE(0, PositionOf(record->initialize, &UI::InitializeUIModule));
    EXPECT_LE(0, PositionOf(record->cleanup, &UI::CleanupUIModule));
    EXPECT_EQ(-1, PositionOf(record->initialize, &UI::CleanupUIModule));
    // Run a second time to show that hooks already registered are not added again; the count below
    // must remain 1.
    GetInitCleanupRegistry().RunInitializers();
    int initialize = 0;
    for (UInt32 i = 0; i < record->initialize.GetCount(); ++i)
        initialize += record->initialize.GetEntry(i).function == &UI::InitializeUIModule;
    EXPECT_EQ(1, initialize);
}
} // namespace canvas_module_tests
