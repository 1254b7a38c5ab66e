// End to end on the real device, driven by the platform's touch feed: a
// button sprite under a panel is pressed and held until its pressed colour
// shows in the read-back pixels, released back to its normal colour, and its
// click list (bound by component and method name) runs once; a tap on the
// other member of a radio group moves the drawn check sprite to it.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Physics.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/UIToolkit/UIButton.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/UIToggle.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ToolkitOnMesaScene.h"

namespace ui_buttons_on_mesa_tests
{
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// Drives a button and a radio pair through whole frames and judges them by the pixels that come
// out. The fixture builds tinted quads with optional box colliders under a panel; each test feeds
// touches through Step, renders the cameras and samples fixed pixels. Toolkit state that lives in
// statics, such as the toggle list and the dispatching button, is reset in set-up or tear-down, so
// one scene does not leave pointers for the next. ClickCounter is registered as a script class so
// that a click entry can reach its method by name.
const int kSide = 64;

struct ClickCounter : DazazEngine::MonoBehaviour
{
    int32_t clicks = 0;
    void Clicked() { ++clicks; }
    static void DefineClass(ro2ded::ClassBuilder<ClickCounter>& c)
    {
        // The assembly name is the one SetUpTestSuite registers and opens, and "Clicked" is the
        // text the click entry is made with; a rename has to be made in both places.
        c.Name("UIButtonsOnMesaTests.dll", "UIToolkitTests", "ClickCounter")
            .Parent<DazazEngine::MonoBehaviour>()
            .Field("clicks", &ClickCounter::clicks)
            .Method("Clicked", &ClickCounter::Clicked);
    }
};

class ButtonsOnMesa : public uitoolkit_test_support::ToolkitTouchScene<kSide>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        // Registration comes before opening, because opening looks the assembly up by this name.
        ro2ded::RegisterAssembly("UIButtonsOnMesaTests.dll", [] { ro2ded::DefineClasses<ClickCounter>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIButtonsOnMesaTests.dll"));
    }
    void SetUp() override
    {
        ToolkitTouchScene::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so it is checked here
        // before the scene is used.
        ASSERT_FALSE(HasFatalFailure());
        UIToggle::list = nullptr;
        UIToggle::current = nullptr;
        // The clock's first update only starts it.
        Step();
        Step();
        SampleShader("ToolkitUnlitTinted.shader");
    }
    void TearDown() override
    {
        UIToggle::list = nullptr;
        UIToggle::current = nullptr;
        UIButton::dispatching = nullptr;
        ToolkitTouchScene::TearDown();
    }
    // A white-textured widget of the size at (x, y), tinted, with a box
    // collider when it takes touches.
    UITexture* Quad(const char* name, GameObject* parent, float x, int32_t size, int32_t depth, Color colour,
                    bool touchable)
    {
        GameObject* go = MakeObject(name, parent);
        go->get_transform()->TransformSetLocalPosition(Vector3{x, 0.0f, 0.0f});
        UITexture* w = go->AddComponent<UITexture>();
        // White multiplied by the tint gives the tint itself, so pixels can be compared directly
        // with the widget's colour.
        w->set_mainTexture(SolidTexture(2, Color{1.0f, 1.0f, 1.0f, 1.0f}));
        w->SetDimensions(size, size);
        w->set_depth(depth);
        w->set_color(colour);
        // The collider matches the drawn size. Check sprites go without one, so they cannot take
        // the tap meant for the box under them.
        if (touchable)
            go->AddComponent<DazazEngine::BoxCollider>()->BoxColliderSetSize(
                Vector3{static_cast<float>(size), static_cast<float>(size), 1.0f});
        return w;
    }
    const UInt8* Pixel(const std::vector<UInt8>& shot, int x, int y)
    {
        return mesa_rendering::PixelAt(shot, kSide, x, y);
    }
};

TEST_F(ButtonsOnMesa, AHeldButtonShowsItsPressedColourAfterTwoTenthsAndClicksOnceOnRelease)
{
    GameObject* panel = EventCameraScene();
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    UITexture* sprite = Quad("button", panel, 0.0f, 16, 1, white, true);
    UIButton* button = sprite->get_gameObject()->AddComponent<UIButton>();
    button->colourTarget = sprite->get_gameObject();
    ClickCounter* counter = MakeObject("handler")->AddComponent<ClickCounter>();
    EventDelegate::Add(button->clickHandlers, ro2ded::New<EventDelegate>(counter, System::String::New("Clicked")));
    Step();
    Step();
    const int centre = kSide / 2;
    ExpectColour(Pixel(RenderCameras(), centre, centre), white, "before the press");

    // Press, then hold for four more frames: 0.2 s of virtual time. Half
    // way the colour is on its way.
    Step(true, centre, centre, 0);
    for (int i = 0; i < 2; ++i)
        Step(true, centre, centre, 2);
    // The shot stays in a named vector because its pixel is read on later lines; the temporaries
    // used elsewhere die with their expression.
    const std::vector<UInt8> halfShot = RenderCameras();
    const UInt8* halfway = Pixel(halfShot, centre, centre);
    // The two bounds rule out both a jump to the pressed colour and an unchanged white of 255.
    EXPECT_GT(halfway[0], button->pressedColour.r * 255.0f + 20.0f);
    EXPECT_LT(halfway[0], 235);
    for (int i = 0; i < 2; ++i)
        Step(true, centre, centre, 2);
    ExpectColour(Pixel(RenderCameras(), centre, centre), button->pressedColour, "held for 0.2 s");
    EXPECT_EQ(0, counter->clicks);

    Step(true, centre, centre, 3);
    // Five frames of 0.05 s give the colour 0.25 s to return, more than the 0.2 s it had to
    // change.
    for (int i = 0; i < 5; ++i)
        Step();
    ExpectColour(Pixel(RenderCameras(), centre, centre), white, "released");
    EXPECT_EQ(1, counter->clicks);
}

TEST_F(ButtonsOnMesa, ATapOnTheOtherRadioMemberMovesTheDrawnCheck)
{
    GameObject* panel = EventCameraScene();
    const Color grey{0.25f, 0.25f, 0.25f, 1.0f};
    const Color green{0.0f, 1.0f, 0.0f, 1.0f};
    UIToggle* toggles[2] = {};
    // Boxes 16 wide at -16 and 16 cover -24 to -8 and 8 to 24, so they do not overlap; their
    // centres are pixels 16 and 48.
    const float xs[2] = {-16.0f, 16.0f};
    for (int i = 0; i < 2; ++i)
    {
        UITexture* box = Quad(i == 0 ? "first" : "second", panel, xs[i], 16, 1, grey, true);
        // The check lies on depth 2 over the box on depth 1: drawn, it makes the centre pixel
        // green; gone, the box's grey shows there.
        UITexture* check = Quad("check", box->get_gameObject(), 0.0f, 8, 2, green, false);
        UIToggle* t = box->get_gameObject()->AddComponent<UIToggle>();
        // The shared group makes one toggle switch the other off, and only i = 0 starts on.
        t->group = 1;
        t->activeSprite = check;
        t->startsActive = i == 0;
        toggles[i] = t;
    }
    Step();
    Step();
    const int centre = kSide / 2;
    std::vector<UInt8> shot = RenderCameras();
    ExpectColour(Pixel(shot, centre - 16, centre), green, "first check before");
    ExpectColour(Pixel(shot, centre + 16, centre), grey, "second box before");

    Step(true, centre + 16, centre, 0);
    Step(true, centre + 16, centre, 3);
    for (int i = 0; i < 5; ++i)
        Step();
    // Values and pixels are checked apart, as a toggle can hold the right value while its sprite
    // is drawn wrongly.
    EXPECT_FALSE(toggles[0]->get_value());
    EXPECT_TRUE(toggles[1]->get_value());
    shot = RenderCameras();
    ExpectColour(Pixel(shot, centre - 16, centre), grey, "first box after");
    ExpectColour(Pixel(shot, centre + 16, centre), green, "second check after");
}
} // namespace ui_buttons_on_mesa_tests
