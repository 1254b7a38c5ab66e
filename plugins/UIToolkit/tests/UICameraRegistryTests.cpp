// The event cameras' shared list: depth order, the handling camera and the
// per-layer lookup.

#include <gtest/gtest.h>

#include "managed/engine/Camera.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Exception.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/tests/UIToolkitTestSupport.h"

namespace ui_camera_registry_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;

// The camera list is static and outlives a test, so this fixture empties it each time; otherwise
// cameras listed earlier would show up in the order and lookup checks.
class EventCameraRegistryTest : public ToolkitWorldTest
{
protected:
    void SetUp() override
    {
        ToolkitWorldTest::SetUp();
        UICamera::List()->Clear();
    }
    // An event camera whose engine camera has that depth, listed as enabling
    // does.
    UICamera* EventCamera(const char* name, float depth, int32_t cullingMask = -1)
    {
        GameObject* go = MakeObject(name);
        DazazEngine::Camera* cam = Add<DazazEngine::Camera>(go);
        // Depth has to be set before the event camera is added, since its place is worked out when
        // it is listed. A depth changed afterwards does not move it until the next sort.
        cam->set_depth(depth);
        cam->set_cullingMask(cullingMask);
        UICamera* events = Add<UICamera>(go);
        // OnEnable is called by hand only if adding the component has not already listed the
        // camera, so it is not called again for a listed one.
        if (UICamera::List()->IndexOf(events) < 0)
            events->OnEnable();
        return events;
    }
    static std::string Order()
    {
        // Joins the names in list order, such as "b,d,a,c"; an empty list gives an empty string.
        std::string names;
        GrowableList<UICamera*>* list = UICamera::List();
        for (int32_t i = 0; i < list->size; ++i)
            names += (i ? "," : "") + NameOf(list->Get(i));
        return names;
    }
};

TEST_F(EventCameraRegistryTest, HighestDepthFirstAndEqualDepthsKeepTheirEnableOrder)
{
    UICamera* a = EventCamera("a", 0.0f);
    EventCamera("b", 2.0f);
    EventCamera("c", 0.0f);
    EventCamera("d", 2.0f);
    // The depths are a 0, b 2, c 0 and d 2. The 2s come first, and within each pair the camera
    // enabled earlier stays ahead.
    EXPECT_EQ(Order(), "b,d,a,c");
    EXPECT_EQ(NameOf(UICamera::get_topCamera()), "b");
    EXPECT_EQ(NameOf(UICamera::get_handlingCamera()), "b");
    EXPECT_TRUE(UICamera::get_handlingCamera()->get_IsHandlingCamera());
    EXPECT_FALSE(a->get_IsHandlingCamera());

    // A depth changed later counts from the next sort.
    a->get_engineCamera()->set_depth(5.0f);
    EXPECT_EQ(Order(), "b,d,a,c");
    // Start sorts the list again, so a, now at 5, moves ahead of b and d at 2, and c at 0 stays
    // last.
    a->Start();
    EXPECT_EQ(Order(), "a,b,d,c");
}

TEST_F(EventCameraRegistryTest, DisabledOrInactiveCamerasDoNotHandleInput)
{
    UICamera* first = EventCamera("first", 1.0f);
    UICamera* second = EventCamera("second", 1.0f);
    UICamera* third = EventCamera("third", 0.0f);
    EXPECT_EQ(UICamera::get_handlingCamera(), first);
    first->set_enabled(false);
    if (UICamera::List()->IndexOf(first) >= 0)
    {
        // The top camera is the head of the list even when disabled; the handling camera skips
        // disabled ones.
        EXPECT_EQ(UICamera::get_topCamera(), first);
    } // still listed when the engine did not disable it
    EXPECT_EQ(UICamera::get_handlingCamera(), second);
    // The component itself stays enabled here; the inactive game object alone is enough to rule it
    // out.
    second->get_gameObject()->SetActive(false);
    EXPECT_EQ(UICamera::get_handlingCamera(), third);
    EXPECT_EQ(UICamera::get_handlingEngineCamera(), third->get_engineCamera());
    third->OnDisable();
    third->set_enabled(false);
    EXPECT_EQ(UICamera::get_handlingCamera(), nullptr);
    EXPECT_EQ(UICamera::get_handlingEngineCamera(), nullptr);
}

TEST_F(EventCameraRegistryTest, LayerLookupTakesTheFirstCameraInListOrderThatSeesTheLayer)
{
    EventCamera("sees8", 0.0f, 1 << 8);
    EventCamera("sees5high", 3.0f, 1 << 5);
    EventCamera("sees5", 1.0f, (1 << 5) | (1 << 8));
    EXPECT_EQ(NameOf(UICamera::EventCameraForLayer(5)), "sees5high");
    // By depth the list runs sees5high, sees5, sees8. The first lacks bit 8 and the second has it,
    // so sees8 is not reached although it was enabled first.
    EXPECT_EQ(NameOf(UICamera::EventCameraForLayer(8)), "sees5");
    // Layer numbers wrap at 32: 40 & 31 is 8, so this gives the same camera as layer 8.
    EXPECT_EQ(NameOf(UICamera::EventCameraForLayer(8 + 32)), "sees5");
    // No mask has bit 9, and the lookup returns null instead of falling back to the top camera.
    EXPECT_EQ(UICamera::EventCameraForLayer(9), nullptr);
    UICamera::List()->Clear();
    EXPECT_EQ(UICamera::get_topCamera(), nullptr);
    EXPECT_EQ(UICamera::EventCameraForLayer(5), nullptr);
}

TEST_F(EventCameraRegistryTest, StartMakesInterfaceCamerasSortTransparencyOrthographically)
{
    struct Case
    {
        int32_t mode;
        int32_t expectedSort;
    };
    for (const Case c : {Case{UICamera::World3D, 0}, Case{UICamera::UI3D, 2}, Case{UICamera::UI2D, 2}})
    {
        UICamera* events = EventCamera("eye", 0.0f);
        EXPECT_EQ(events->raycastMode, UICamera::UI3D); // the default
        // The mode must be in place before Start, which derives the engine camera's sort mode from
        // it.
        events->raycastMode = c.mode;
        events->Start();
        EXPECT_EQ(events->get_engineCamera()->get_transparencySortMode(), c.expectedSort) << c.mode;
    }
}
class PointerQueryTest : public EventCameraRegistryTest
{
protected:
    void SetUp() override
    {
        EventCameraRegistryTest::SetUp();
        // Old pointer state is dropped first, then EnsurePointers builds the mouse and controller
        // pointers that the tests use without a null check.
        UICamera::ForgetStatics();
        UICamera::EnsurePointers();
    }
    void TearDown() override
    {
        // Tests leave their own objects in static fields such as fallbackTarget and activePointer,
        // so these are cleared before the base fixture tears down.
        UICamera::ForgetStatics();
        EventCameraRegistryTest::TearDown();
    }
    static PointerState* Touch()
    {
        auto* touch = ro2ded::New<PointerState>();
        UICamera::activeTouches->Add(touch);
        return touch;
    }
};

TEST_F(PointerQueryTest, PressingAndDraggingSourcesAreCountedEachOnItsOwn)
{
    GameObject* button = MakeObject("button");
    EXPECT_EQ(UICamera::CountInputSources(), 0);
    EXPECT_FALSE(UICamera::IsHeldDown(button));

    UICamera::mousePointers->Data()[0]->pressedObject = button;
    Touch()->pressedObject = button;
    Touch();
    Touch()->pressedObject = MakeObject("other");
    UICamera::controllerPointer->pressedObject = button;
    UICamera::controllerPointer->draggedObject = button;
    // One mouse button, two of the three touches and the controller hold a pressed object, which
    // makes 4. The controller's drag does not add a fifth; it counts only in the drag total below.
    EXPECT_EQ(UICamera::CountInputSources(), 4);
    EXPECT_EQ(UICamera::get_dragSourceCount(), 1);
    EXPECT_TRUE(UICamera::IsHeldDown(button));
}

TEST_F(PointerQueryTest, PointerOverInterfaceNeedsARootAboveAndIsNotTheFallback)
{
    GameObject* root = MakeObject("root");
    Add<UIRoot>(root);
    GameObject* widget = MakeObject("widget", root);
    GameObject* loose = MakeObject("loose");

    PointerState* mouse = UICamera::mousePointers->Data()[0];
    EXPECT_FALSE(UICamera::get_pointerOverUI());
    mouse->underPointer = loose;
    EXPECT_FALSE(UICamera::get_pointerOverUI());
    mouse->underPointer = widget;
    EXPECT_TRUE(UICamera::get_pointerOverUI());
    UICamera::fallbackTarget = widget;
    // The widget still has a root above it, but being the fallback target itself rules it out.
    EXPECT_FALSE(UICamera::get_pointerOverUI());
    // Moving the fallback to the root lets the widget count again, this time through the touch
    // that presses it, as the mouse is over nothing.
    UICamera::fallbackTarget = root;
    Touch()->pressedObject = widget;
    mouse->underPointer = nullptr;
    EXPECT_TRUE(UICamera::get_pointerOverUI());

    // While an event is processed its own pointer answers.
    auto* active = ro2ded::New<PointerState>();
    active->underPointer = loose;
    UICamera::activePointer = active;
    // The touch still presses the widget, which gave true above, but the active pointer is over an
    // object with no root and its answer wins.
    EXPECT_FALSE(UICamera::get_pointerOverUI());
    EXPECT_FALSE(active->get_overUI());
}

TEST_F(PointerQueryTest, PointerRayOutsideEventProcessingIsTheZeroRay)
{
    const DazazEngine::Ray ray = UICamera::get_pointerRay();
    EXPECT_EQ(ray.m_Origin.x, 0.0f);
    EXPECT_EQ(ray.m_Direction.x, 0.0f);
    EXPECT_EQ(ray.m_Direction.y, 0.0f);
    EXPECT_EQ(ray.m_Direction.z, 0.0f);
    EXPECT_EQ(UICamera::activePointerId, -100);
    EXPECT_EQ(UICamera::currentKeyCode, 48);
}
// A raycast candidate holds an object reference, so it never crosses to
// native code by value, in either direction; a pointer raycast needs a record.
TEST_F(PointerQueryTest, RaycastRecordsRefuseWhatTheyCannotTake)
{
    // Takes a plain function pointer, so only lambdas without captures can be passed.
    const auto raised = [](void (*marshal)())
    {
        try
        {
            marshal();
        }
        catch (const ro2ded::ManagedException& e)
        {
            auto* thrown = e.GetException();
            // The class name comes first so that a check can compare just the exception type, as
            // the 23 characters of "NullReferenceException:" do.
            return std::string(reinterpret_cast<Ro2DedObject*>(thrown)->klass->name) + ": " +
                   ro2ded::ToUtf8(thrown->get_Message());
        }
        // A call that raises nothing yields this text, so the comparison fails with a readable
        // message.
        return std::string("nothing raised");
    };
    const std::string expected = "MarshalDirectiveException: Cannot marshal field 'hit' of type 'DepthEntry'.";
    // Both arguments are null, yet the marshalling error is expected: the refusal does not depend
    // on what is passed.
    EXPECT_EQ(raised([] { DepthEntry::MarshalToNative(nullptr, nullptr); }), expected);
    EXPECT_EQ(raised([] { DepthEntry::MarshalFromNative(nullptr, nullptr); }), expected);
    // Scripts call the pointer raycast directly; no record is a null reference.
    EXPECT_EQ(raised([] { UICamera::RaycastPointer(nullptr); }).substr(0, 23), "NullReferenceException:");
}
} // namespace ui_camera_registry_tests
