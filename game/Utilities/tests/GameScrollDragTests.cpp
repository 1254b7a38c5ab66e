// The game's scroll view under a pointer: drags through the event camera,
// momentum after release, the halving of drags past the edge with the spring
// back, and the game's field names reaching the shared scrolled-window body.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "game/Utilities/GameDragScrollView.h"
#include "game/Utilities/GameScrollView.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Transform.h"
#include "platform/ro2ded/RuntimeClass.h"
#include "plugins/UIToolkit/SpringPanel.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UISprite.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/UIEventCamera.h"

namespace game_scroll_drag_tests
{
using DazazEngine::GameObject;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;

int gStops = 0;
void CountStop()
{
    ++gStops;
}

class GameScrollDragTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Time = std::make_unique<SettableTimeManager>();
        m_Camera.Start();
        gStops = 0;
    }
    void TearDown() override
    {
        m_Camera.Stop();
        m_Time.reset();
        UtilityWorldTest::TearDown();
    }
    // A vertical view of a 400 x 400 clip at the origin over one content
    // widget 400 wide and `height` tall, centred at y in the panel.
    GameScrollView* MakeView(int32_t height, float y)
    {
        GameObject* go = ro2ded::New<GameObject>(System::String::New("view"));
        m_Panel = ro2ded::As<UIPanel>(go->GameObjectAddComponent(System::Type::Of<UIPanel>()));
        m_Panel->set_clipping(UIPanelClipping::ConstrainOnly);
        m_Panel->set_baseClipRegion(Vector4{0.0f, 0.0f, 400.0f, 400.0f});
        m_Panel->set_clipSoftness(Vector2{0.0f, 0.0f});
        auto* view = ro2ded::As<GameScrollView>(go->GameObjectAddComponent(System::Type::Of<GameScrollView>()));
        view->movement = GameScrollView::Movement::Vertical;
        view->easeDragStart = false;
        view->onStopped = GameScrollView::Notification::Create(&CountStop);
        GameObject* content = ro2ded::New<GameObject>(System::String::New("content"));
        content->get_transform()->TransformSetParent(go->get_transform());
        content->get_transform()->TransformSetLocalPosition(Vector3{0.0f, y, 0.0f});
        auto* widget = ro2ded::As<UISprite>(content->GameObjectAddComponent(System::Type::Of<UISprite>()));
        widget->set_width(400);
        widget->set_height(height);
        view->InvalidateBounds();
        return view;
    }
    // A press at the origin, then drag steps to each point of the y axis.
    static void PressAndDrag(GameScrollView* view, std::initializer_list<float> path)
    {
        UIEventCamera::PointAt(0.0f, 0.0f);
        UICamera::activePointer->totalDelta = Vector2{0.0f, 0.0f};
        view->Press(true);
        for (float y : path)
        {
            UICamera::activePointer->position = Vector2{512.0f, 384.0f + y};
            UICamera::activePointer->totalDelta = Vector2{0.0f, y};
            view->Drag();
        }
    }
    float Y(GameScrollView* view) { return view->get_transform()->TransformGetLocalPosition().y; }
    void Frame(GameScrollView* view)
    {
        m_Time->Frame(0.02);
        view->LateUpdate();
    }
    // The managed field of the game's class record, by its own name.
    template <typename T> static T& FieldNamed(GameScrollView* view, const char* name)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(ro2ded::ClassOf<GameScrollView>(), name);
        EXPECT_NE(nullptr, field) << name;
        return *reinterpret_cast<T*>(reinterpret_cast<char*>(view) + field->offset);
    }

    std::unique_ptr<SettableTimeManager> m_Time;
    UIEventCamera m_Camera;
    UIPanel* m_Panel = nullptr;
};

TEST_F(GameScrollDragTest, ADragMovesTheContentUnderThePointerAndTheClipBack)
{
    GameScrollView* view = MakeView(2000, -800.0f);
    PressAndDrag(view, {30.0f, 75.0f});
    EXPECT_TRUE(view->get_isDragging());
    EXPECT_NEAR(75.0f, Y(view), 1e-3f);
    EXPECT_NEAR(-75.0f, m_Panel->get_clipOffset().y, 1e-3f);
    // Horizontal travel is not the view's axis.
    UICamera::activePointer->position = Vector2{512.0f + 50.0f, 384.0f + 75.0f};
    view->Drag();
    EXPECT_NEAR(0.0f, view->get_transform()->TransformGetLocalPosition().x, 1e-3f);
}

// A drag item on the content hears the toolkit's press, drag and pan and
// hands them to the list it found when it started: the content follows the
// pointer, and a pan scrolls it on.
TEST_F(GameScrollDragTest, AnItemHandsTheToolkitsPressDragAndPanToItsList)
{
    GameScrollView* view = MakeView(2000, -800.0f);
    GameObject* content = view->get_transform()->GetChild(0)->get_gameObject();
    ASSERT_NE(nullptr, content->GameObjectAddComponent(System::Type::Of<GameDragScrollView>()));
    m_World.Frame();
    UIEventCamera::PointAt(0.0f, 0.0f);
    UICamera::activePointer->totalDelta = Vector2{0.0f, 0.0f};
    UICamera::SendNotification(content, System::String::New("OnPress"), ro2ded::Box(true));
    for (float y : {30.0f, 75.0f})
    {
        UICamera::activePointer->position = Vector2{512.0f, 384.0f + y};
        UICamera::activePointer->totalDelta = Vector2{0.0f, y};
        UICamera::SendNotification(content, System::String::New("OnDrag"), ro2ded::Box(Vector2{0.0f, 45.0f}));
    }
    EXPECT_TRUE(view->get_isDragging());
    EXPECT_NEAR(75.0f, Y(view), 1e-3f);
    UICamera::SendNotification(content, System::String::New("OnPress"), ro2ded::Box(false));
    for (int i = 0; i < 60; ++i)
        Frame(view);
    const float rested = Y(view);
    UICamera::SendNotification(content, System::String::New("OnPan"), ro2ded::Box(Vector2{0.0f, 3.0f}));
    for (int i = 0; i < 30; ++i)
        Frame(view);
    EXPECT_NE(rested, Y(view));
}

TEST_F(GameScrollDragTest, MomentumCarriesTheContentOnAfterReleaseUntilItComesToRest)
{
    GameScrollView* view = MakeView(4000, -1800.0f);
    PressAndDrag(view, {30.0f, 60.0f});
    view->Press(false);
    const float released = Y(view);
    ASSERT_GT(view->get_momentum().y, 0.0f);
    Frame(view);
    const float first = Y(view) - released;
    EXPECT_GT(first, 0.0f);
    Frame(view);
    EXPECT_LT(Y(view) - released - first, first) << "the momentum decays";
    EXPECT_FLOAT_EQ(-Y(view), m_Panel->get_clipOffset().y);
    for (int i = 0; i < 500 && gStops == 0; ++i)
        Frame(view);
    EXPECT_EQ(1, gStops);
    // Without momentum from the drag, the content stays where it was let go.
    view->dragInertia = GameScrollView::DragInertia::None;
    PressAndDrag(view, {30.0f});
    view->Press(false);
    const float still = Y(view);
    Frame(view);
    EXPECT_FLOAT_EQ(still, Y(view));
}

TEST_F(GameScrollDragTest, PastTheEdgeDragsGoHalfAsFarAndReleaseSpringsBack)
{
    const struct
    {
        bool halve;
        float moved;
    } cases[] = {{true, -80.0f}, {false, -120.0f}};
    for (const auto& c : cases)
    {
        // Content 1000 tall whose top meets the clip's top.
        GameScrollView* view = MakeView(1000, -300.0f);
        FieldNamed<bool>(view, "halveOvershoot") = c.halve;
        // Pulling down from the top: the first step starts inside, the later
        // ones are out of bounds by more than a unit.
        PressAndDrag(view, {-40.0f, -80.0f, -120.0f});
        EXPECT_NEAR(c.moved, Y(view), 1e-3f) << c.halve;
        const Vector3 momentum = view->get_momentum();
        view->Press(false);
        SpringPanel* spring = view->GetComponent<SpringPanel>();
        ASSERT_NE(nullptr, spring);
        EXPECT_TRUE(spring->get_enabled());
        EXPECT_EQ(0.0f, spring->target.y);
        EXPECT_EQ(8.0f, spring->strength);
        if (c.halve)
        {
            EXPECT_GT(momentum.y, -20.0f) << "halved twice";
        }
        view->get_gameObject()->SetActive(false);
    }
}

TEST_F(GameScrollDragTest, TheGameNamesOfTheRecordReachTheSharedBody)
{
    GameScrollView* view = MakeView(1000, 0.0f);
    const struct
    {
        const char* name;
        void* member;
    } fields[] = {
        {"moveAxes", &view->movement},
        {"releaseEffect", &view->dragInertia},
        {"keepInsideView", &view->keepInsidePanel},
        {"lockWhenContentFits", &view->lockWhenFits},
        {"ignoreStartTravel", &view->easeDragStart},
        {"halveOvershoot", &view->rubberBandDrag},
        {"wheelSensitivity", &view->wheelFactor},
        {"momentumScale", &view->momentumFactor},
        {"momentumDamping", &view->dampening},
        {"customAxisFactors", &view->customAxes},
        {"resetAnchor", &view->resetPivot},
        {"onDragBegin", &view->onDragStart},
        {"onDragEnd", &view->onDragStop},
        {"onCameToRest", &view->onStopped},
        {"legacyAxisVector", &view->legacyScale},
        {"centringList", &view->centeringComponent},
        {"keepSpringOnInput", &view->keepSpring},
    };
    for (const auto& f : fields)
        EXPECT_EQ(f.member, &FieldNamed<char>(view, f.name)) << f.name;
    for (const char* method : {"OnPressInput", "OnDragInput", "OnWheelInput", "OnPanInput", "ConstrainToView",
                               "ResetToAnchor", "ScrollToFraction", "GetContentBounds", "ContentExceedsView"})
        EXPECT_NE(nullptr, ro2ded::FindMethod(ro2ded::ClassOf<GameScrollView>(), method)) << method;
    EXPECT_EQ(nullptr, ro2ded::FindField(ro2ded::ClassOf<GameScrollView>(), "onWheel"));
}
} // namespace game_scroll_drag_tests
