// The drag object through an orthographic camera (one world unit per pixel):
// the first step of a press only records, nearly stopped time and the right
// and middle buttons are ignored, movement per local axis, momentum by drag
// effect, whole units at rest, a restriction to the panel with its spring
// back, and moves through the target's rigid body.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "managed/engine/Physics.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/ManagedException.h"
#include "plugins/UIToolkit/SpringPosition.h"
#include "plugins/UIToolkit/UIDragObject.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIWidget.h"
#include "plugins/UIToolkit/tests/ToolkitCameraTest.h"

namespace ui_drag_object_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

class DragObjectTest : public ToolkitCameraTest
{
protected:
    void SetUp() override
    {
        ToolkitCameraTest::SetUp();
        m_Physics = CreateObject<PhysicsManager>();
        SetManagerPtrInContext(kPhysicsManager, m_Physics);
        m_Physics->AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        m_Time->SetTimeScale(1.0f);
        // Bodies leave the scene before the physics manager goes.
        ToolkitCameraTest::TearDown();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        ::Object::Delete(m_Physics);
    }
    // A drag object moving a 20 x 20 widget at the origin.
    UIDragObject* MakeDrag(GameObject* parent = nullptr)
    {
        GameObject* go = MakeObject("item", parent);
        go->get_transform()->TransformSetLocalPosition(Vector3{});
        UIWidget* w = Add<RecordingWidget>(go);
        w->SetDimensions(20, 20);
        auto* drag = Add<UIDragObject>(go);
        drag->target = go->get_transform();
        drag->OnEnable();
        return drag;
    }
    // Press at (x, y) and drag through the points, one step each.
    static void PressAndDrag(UIDragObject* drag, float x, float y, std::initializer_list<Vector2> path)
    {
        PointAt(x, y);
        drag->OnPress(true);
        PointAt(x, y);
        drag->OnDrag({});
        for (const Vector2& p : path)
        {
            PointAt(p.x, p.y);
            drag->OnDrag({});
        }
    }
    Vector3 At(UIDragObject* drag) { return drag->target->TransformGetPosition(); }

    PhysicsManager* m_Physics = nullptr;
};

TEST_F(DragObjectTest, NearlyStoppedTimeIgnoresTheDragWhileStoppedOrRunningTimeDoesNot)
{
    struct Case
    {
        float timeScale;
        float moved;
    } cases[] = {{0.005f, 0.0f}, {0.0f, 30.0f}, {1.0f, 30.0f}};
    for (const Case& c : cases)
    {
        m_Time->SetTimeScale(c.timeScale);
        UIDragObject* drag = MakeDrag();
        PressAndDrag(drag, 0.0f, 0.0f, {{30.0f, 0.0f}});
        EXPECT_FLOAT_EQ(c.moved, At(drag).x) << "time scale " << c.timeScale;
        drag->get_gameObject()->SetActive(false);
    }
}

TEST_F(DragObjectTest, RightAndMiddleButtonsNeverArm)
{
    for (int32_t id : {-2, -3})
    {
        UICamera::activePointerId = id;
        UIDragObject* drag = MakeDrag();
        PressAndDrag(drag, 0.0f, 0.0f, {{30.0f, 0.0f}});
        EXPECT_FALSE(drag->pressed);
        EXPECT_FLOAT_EQ(0.0f, At(drag).x);
        drag->get_gameObject()->SetActive(false);
    }
}

TEST_F(DragObjectTest, MovementFactorsApplyInTheTargetsOwnAxes)
{
    // Turned a quarter about z: its local x is the world's y.
    UIDragObject* drag = MakeDrag();
    drag->target->TransformSetRotation(DazazEngine::Quaternion::QuaternionEuler(0.0f, 0.0f, 90.0f));
    drag->set_dragMovement(Vector3{1.0f, 0.0f, 0.0f});
    PressAndDrag(drag, 0.0f, 0.0f, {{30.0f, 40.0f}});
    EXPECT_NEAR(0.0f, At(drag).x, 1e-3f);
    EXPECT_NEAR(40.0f, At(drag).y, 1e-3f);
}

TEST_F(DragObjectTest, MomentumAfterReleaseDependsOnTheDragEffect)
{
    struct Case
    {
        int32_t effect;
        bool coasts;
    } cases[] = {{0, false}, {1, true}, {2, true}};
    for (const Case& c : cases)
    {
        UIDragObject* drag = MakeDrag();
        drag->dragEffect = c.effect;
        PressAndDrag(drag, 0.0f, 0.0f, {{10.0f, 0.0f}, {20.0f, 0.0f}, {30.0f, 0.0f}});
        drag->OnPress(false);
        Advance(0.02);
        drag->LateUpdate();
        EXPECT_EQ(c.coasts, At(drag).x > 30.0f) << "effect " << c.effect;
        // Coasting ends on whole units.
        for (int i = 0; i < 400; ++i)
        {
            Advance(0.02);
            drag->LateUpdate();
        }
        const Vector3 p = drag->target->TransformGetLocalPosition();
        EXPECT_EQ(std::round(p.x), p.x);
        EXPECT_EQ(0.0f, drag->momentum.Vector3Length());
        drag->get_gameObject()->SetActive(false);
    }
}

TEST_F(DragObjectTest, RestrictedToThePanelItSpringsBackOnRelease)
{
    GameObject* panelObject = MakeObject("panel");
    UIPanel* panel = Add<UIPanel>(panelObject);
    panel->set_clipping(UIPanelClipping::ConstrainOnly);
    panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 100.0f, 100.0f});
    UIDragObject* drag = MakeDrag(panelObject);
    drag->restrictWithinPanel = true;
    // Dragged 60 right: 20 past the edge (the item's right side at 70).
    PressAndDrag(drag, 0.0f, 0.0f, {{60.0f, 0.0f}});
    EXPECT_FLOAT_EQ(60.0f, At(drag).x);
    drag->OnPress(false);
    SpringPosition* sp = drag->target->GetComponent<SpringPosition>();
    ASSERT_NE(nullptr, sp);
    EXPECT_TRUE(sp->get_enabled());
    EXPECT_FLOAT_EQ(40.0f, sp->target.x);

    // Effect 1 holds it inside while dragging.
    drag->dragEffect = 1;
    PressAndDrag(drag, 0.0f, 0.0f, {{60.0f, 0.0f}});
    EXPECT_FLOAT_EQ(40.0f, At(drag).x);
}

TEST_F(DragObjectTest, ATargetWithARigidBodyMovesThroughTheBody)
{
    GameObject* panelObject = MakeObject("panel");
    Add<UIPanel>(panelObject);
    UIDragObject* drag = MakeDrag(panelObject);
    auto* body = Add<DazazEngine::Rigidbody>(drag->get_gameObject());
    ASSERT_NE(nullptr, body);
    body->set_isKinematic(true);
    drag->FindPanel();
    PressAndDrag(drag, 0.0f, 0.0f, {{30.4f, 10.0f}});
    // Whole units in the parent's space.
    EXPECT_NEAR(30.0f, body->get_position().x, 1e-3f);
    EXPECT_NEAR(10.0f, body->get_position().y, 1e-3f);
}
// Moving a drag object that has no target is a null reference for the
// calling script, with or without a panel.
TEST_F(DragObjectTest, MovingWithoutATargetRaisesANullReference)
{
    GameObject* panelObject = MakeObject("panel");
    UIPanel* panel = Add<UIPanel>(panelObject);
    for (UIPanel* region : {static_cast<UIPanel*>(nullptr), panel})
    {
        auto* drag = Add<UIDragObject>(MakeObject("no target"));
        drag->panelRegion = region;
        std::string raised = "nothing";
        try
        {
            drag->Move(Vector3{1.0f, 0.0f, 0.0f});
        }
        catch (const ro2ded::ManagedException& e)
        {
            raised = reinterpret_cast<Ro2DedObject*>(e.GetException())->klass->name;
        }
        EXPECT_EQ(raised, "NullReferenceException") << (region != nullptr);
    }
}
} // namespace ui_drag_object_tests
