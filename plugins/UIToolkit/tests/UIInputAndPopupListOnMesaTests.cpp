// Text and choice widgets on the Mesa context, tapped through the platform's
// touch feed: an input field typed into through the on-screen keyboard draws
// the typed glyphs and submits once; a popup list's drop-down is drawn below
// it, and a tap on its second item reports that item and takes it away.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/SceneManager/tests/SceneTestSupport.h"
#include "Runtime/Shell/Keyboard.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Physics.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/EventDelegate.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIInput.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIPopupList.h"
#include "plugins/UIToolkit/UIRoot.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/tests/UITextTestSupport.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ToolkitOnMesaScene.h"

namespace ui_input_and_popup_list_on_mesa_tests
{
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// The scene, the pixel lookup and the tap conversion all share this side length, so a panel
// coordinate v lands on pixel 32 + v, and only points from -32 up to but not including 32 can be
// read back.
const int kSide = 64;

// Listener whose two methods are reached by name through an EventDelegate. Popup choices are
// logged bare and input submissions with a "submit:" prefix, so one list can hold both and still
// tell them apart.
struct ChoiceLog : DazazEngine::MonoBehaviour
{
    static std::vector<std::string>& Choices()
    {
        // A function-local static is shared by every instance and outlives a single test, which is
        // why SetUp empties it.
        static std::vector<std::string> choices;
        return choices;
    }
    // Reads the sender from UIInput::current without a null check, so it may run only while a
    // field is announcing its submission.
    void Submitted() { Choices().push_back("submit:" + ro2ded::ToUtf8(UIInput::current->get_value())); }
    void Changed()
    {
        // A missing list and a null value both end up as the entry "null", so an unexpected
        // notification shows in the log instead of crashing the test.
        System::String* v = UIPopupList::current != nullptr ? UIPopupList::current->get_value() : nullptr;
        Choices().push_back(v != nullptr ? ro2ded::ToUtf8(v) : "null");
    }
    static void DefineClass(ro2ded::ClassBuilder<ChoiceLog>& c)
    {
        // The method names must match the strings given to EventDelegate in the tests, and the
        // assembly name must match the one registered in SetUpTestSuite.
        c.Name("UIPopupListOnMesaTests.dll", "UIToolkitTests", "ChoiceLog")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Changed", &ChoiceLog::Changed)
            .Method("Submitted", &ChoiceLog::Submitted);
    }
};

class TextAndChoiceOnMesa : public uitoolkit_test_support::ToolkitTouchScene<kSide>
{
protected:
    static void SetUpTestSuite()
    {
        // The runtime has to be up before the test assembly is registered and opened. ChoiceLog
        // must be defined by then, because the tests add it as a component.
        ASSERT_TRUE(ScriptWorld::StartRuntime("uitoolkit_tests"));
        ro2ded::RegisterAssembly("UIPopupListOnMesaTests.dll", [] { ro2ded::DefineClasses<ChoiceLog>(); });
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UIPopupListOnMesaTests.dll"));
    }
    void SetUp() override
    {
        ToolkitTouchScene::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so this check stops
        // the rest of the set-up from running on a half-built scene.
        ASSERT_FALSE(HasFatalFailure());
        UIPopupList::ForgetStatics();
        UIInput::ForgetStatics();
        KeyboardDelegate::Destroy();
        ChoiceLog::Choices().clear();
        Step();
        Step();
        SampleShader("ToolkitUnlitTinted.shader");
    }
    void TearDown() override
    {
        // The widget statics and the keyboard are dropped before the base class tears the scene
        // down, the reverse of the order in SetUp.
        UIPopupList::ForgetStatics();
        UIInput::ForgetStatics();
        KeyboardDelegate::Destroy();
        ToolkitTouchScene::TearDown();
    }
    void Tap(float x, float y)
    {
        // Both frames use the same point, so the touch does not move between them. The point is in
        // screen pixels, hence the Px calls at the callers, which also run at least one more Step
        // before checking the outcome.
        Step(true, x, y, 0);
        Step(true, x, y, 3);
    }
    // Screen pixel of a point in the panel's space (one unit a pixel, the origin at the centre).
    static float Px(float v) { return kSide / 2 + v; }
    Vector3 InPanel(DazazEngine::Transform* t, Vector3 local)
    {
        // Goes from the object's local space to world space and back into the panel's, so it works
        // for objects nested at any depth. EventCameraScene must have filled m_Panel first.
        return m_Panel->get_transform()->TransformInverseTransformPoint(t->TransformTransformPoint(local));
    }
    const UInt8* Pixel(const std::vector<UInt8>& shot, float x, float y)
    {
        // The cast truncates, which acts as a floor for on-screen points because Px has already
        // made them non-negative: -17 becomes column 15.
        return mesa_rendering::PixelAt(shot, kSide, static_cast<int>(Px(x)), static_cast<int>(Px(y)));
    }

    // A 16 x 8 grey popup list at (0, 16) with three items on a plain blue drop-down, not animated.
    static constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
    // Builds everything the drop-down needs on one object: the visible face, the collider that
    // takes the tap, the list and its listener. The caller still has to step the scene before
    // tapping it.
    UIPopupList* PopupOn(GameObject* panel)
    {
        const Color blue = kBlue;
        const Color grey{0.25f, 0.25f, 0.25f, 1.0f};
        GameObject* go = MakeObject("popup", panel);
        go->get_transform()->TransformSetLocalPosition(Vector3{0.0f, 16.0f, 0.0f});
        UITexture* face = go->AddComponent<UITexture>();
        face->set_mainTexture(SolidTexture(2, Color{1.0f, 1.0f, 1.0f, 1.0f}));
        face->SetDimensions(16, 8);
        face->set_depth(1);
        face->set_color(grey);
        // The collider has the size of the face, so a tap at the popup's centre, (0, 16) in the
        // panel, hits it.
        go->AddComponent<DazazEngine::BoxCollider>()->BoxColliderSetSize(Vector3{16.0f, 8.0f, 1.0f});

        UIAtlas* atlas = MakeObject("atlas")->AddComponent<UIAtlas>();
        atlas->set_atlasMaterial(DefaultMaterial());
        UISpriteData* white = ro2ded::New<UISpriteData>();
        // The background and highlight sprites below are looked up by this name, so the three
        // strings must stay equal.
        white->name = System::String::New("white");
        white->width = white->height = 2;
        atlas->get_spriteRecords()->Add(white);
        UIFont* font = MakeObject("font")->AddComponent<UIFont>();
        ui_text_test_support::FillMonospace(font->get_fontData());

        UIPopupList* list = go->AddComponent<UIPopupList>();
        list->bitmapFont = font;
        list->fontSize = 8;
        list->set_atlas(atlas);
        list->backgroundSprite = System::String::New("white");
        list->highlightSprite = System::String::New("white");
        // With background, highlight and text all the same blue, a sampled pixel inside the
        // drop-down reads blue whichever of them covers it.
        list->backgroundColor = blue;
        list->highlightColor = blue;
        list->textColor = blue;
        // Without a transition the drop-down reaches its final look at once, so the tests can
        // compare exact colours after a step or two.
        list->isAnimated = false;
        list->position = UIPopupList::Below;
        for (const char* item : {"one", "two", "three"})
            list->AddItem(System::String::New(item));
        EventDelegate::Add(list->onChange,
                           ro2ded::New<EventDelegate>(go->AddComponent<ChoiceLog>(), System::String::New("Changed")));
        return list;
    }

    // Solid 6 x 16 white blocks for 'A', 'b' and '1' in a 32 x 16 texture, advancing 8.
    UIFont* BlockFont()
    {
        UIFont* font = MakeObject("blocks")->AddComponent<UIFont>();
        font->set_material(MaterialWith(SolidTexture(32, Color{1.0f, 1.0f, 1.0f, 1.0f})));
        BitmapFontData* data = font->get_fontData();
        data->charSize = 16;
        data->texWidth = 32;
        data->texHeight = 32;
        // Only these characters get a glyph, so text whose pixels are checked has to be made of
        // them, as "Ab1" is.
        const char glyphs[] = {'A', 'b', '1'};
        for (int k = 0; k < 3; ++k)
        {
            BitmapGlyph* g = data->GetGlyph(glyphs[k], true);
            // The blocks start at columns 0, 8 and 16. Being 6 wide with an advance of 8, they
            // leave a gap of 2 pixels between neighbours, which the drawing test samples.
            g->x = 8 * k;
            g->y = 0;
            g->width = 6;
            g->height = 16;
            g->advance = 8;
        }
        return font;
    }

    // Filled through the pointer that the tests pass to EventCameraScene.
    UIPanel* m_Panel = nullptr;
};

TEST_F(TextAndChoiceOnMesa, ATapOpensTheDropDownBelowAndATapOnTheSecondItemChoosesItAndClosesIt)
{
    GameObject* panel = EventCameraScene(&m_Panel);
    UIPopupList* list = PopupOn(panel);
    const Color blue = kBlue;
    Step();
    Step();
    // The popup's centre at 16 less half its height gives its lower edge at 12, and 20 further
    // down is -8, which is pixel row 24.
    const float belowY = 16.0f - 4.0f - 20.0f; // inside the drop-down, below the popup
    const std::vector<UInt8> before = RenderCameras();
    const UInt8* seen = Pixel(before, 0.0f, belowY);
    // The colour seen before the tap is kept as the reference for the closed state, so the test
    // does not depend on a particular background colour.
    const Color clear{seen[0] / 255.0f, seen[1] / 255.0f, seen[2] / 255.0f, 1.0f};
    // If the background were already close to blue, the later check for a blue drop-down would
    // pass without one being drawn.
    EXPECT_GT(std::abs(clear.b - blue.b) + std::abs(clear.r - blue.r), 0.1f) << "nothing blue below before";

    Tap(Px(0.0f), Px(16.0f));
    Step();
    ASSERT_EQ(list, UIPopupList::current) << "the tap opens the drop-down";
    ASSERT_EQ(3, list->mLabelList->get_Count());
    ExpectColour(Pixel(RenderCameras(), 0.0f, belowY), blue, "the background is drawn below the popup");

    UILabel* second = list->mLabelList->get_Item(1);
    auto* box = second->get_gameObject()->GetComponent<DazazEngine::BoxCollider>();
    ASSERT_NE(nullptr, box);
    // The item's place depends on the drop-down's layout, so the tap point is taken from the
    // label's own collider instead of being written down as a number.
    const Vector3 at = InPanel(second->get_transform(), box->BoxColliderGetCenter());
    Tap(Px(at.x), Px(at.y));
    Step();
    // Comparing the whole list also proves that the choice was reported exactly once.
    EXPECT_EQ(std::vector<std::string>{"two"}, ChoiceLog::Choices());
    EXPECT_EQ(nullptr, UIPopupList::current);
    EXPECT_EQ(nullptr, UIPopupList::mChild);
    Step();
    ExpectColour(Pixel(RenderCameras(), 0.0f, belowY), clear, "nothing below after");
}

TEST_F(TextAndChoiceOnMesa, AnInputFieldTypedAb1AndReturnDrawsTheGlyphsAndSubmitsOnce)
{
    GameObject* panel = EventCameraScene(&m_Panel);
    GameObject* go = MakeObject("input", panel);
    UILabel* label = go->AddComponent<UILabel>();
    label->set_pivot(UIWidgetPivot::Left);
    go->get_transform()->TransformSetLocalPosition(Vector3{-20.0f, 0.0f, 0.0f});
    label->set_bitmapFont(BlockFont());
    label->set_overflowMethod(UILabelOverflow::ClipContent);
    label->SetDimensions(40, 16);
    label->set_color(Color{1.0f, 1.0f, 1.0f, 1.0f});
    label->set_text(System::String::New(""));
    go->AddComponent<DazazEngine::BoxCollider>()->BoxColliderSetSize(Vector3{40.0f, 16.0f, 1.0f});
    // The label's pivot is its left edge, so its area runs from local x 0 to 40 and the box must
    // be centred at 20 to cover it.
    go->GetComponent<DazazEngine::BoxCollider>()->BoxColliderSetCenter(Vector3{20.0f, 0.0f, 0.0f});
    UIInput* input = go->AddComponent<UIInput>();
    input->label = label;
    input->activeTextColor = Color{1.0f, 1.0f, 1.0f, 1.0f};
    EventDelegate::Add(input->onSubmit,
                       ro2ded::New<EventDelegate>(go->AddComponent<ChoiceLog>(), System::String::New("Submitted")));
    Step();
    Step();
    const std::vector<UInt8> before = RenderCameras();
    // Three units in from the label's left edge at -20 is the middle of where the first glyph will
    // appear. The field is still empty, so this records the bare background.
    const UInt8* seen = Pixel(before, -17.0f, 0.0f);
    const Color clear{seen[0] / 255.0f, seen[1] / 255.0f, seen[2] / 255.0f, 1.0f};

    Tap(Px(0.0f), Px(0.0f));
    // The keyboard does not open in the frame that selects the field, so more than one frame must
    // pass before it is looked for.
    Step();
    Step();
    ASSERT_TRUE(input->get_isSelected());
    ASSERT_NE(nullptr, KeyboardDelegate::Existing()) << "the selected field opens the keyboard";
    ASSERT_TRUE(KeyboardDelegate::Existing()->userTyped("Ab1"));
    // The field picks up the keyboard's text in its frame update, so the value is checked only
    // after a step.
    Step();
    EXPECT_EQ("Ab1", ro2ded::ToUtf8(input->get_value()));
    KeyboardDelegate::Existing()->textInputDone();
    Step();
    Step();
    EXPECT_EQ(std::vector<std::string>{"submit:Ab1"}, ChoiceLog::Choices());
    EXPECT_EQ("Ab1", ro2ded::ToUtf8(label->get_text()));

    const std::vector<UInt8> shot = RenderCameras();
    const Color white{1.0f, 1.0f, 1.0f, 1.0f};
    for (int k = 0; k < 3; ++k)
    {
        SCOPED_TRACE(k);
        // The glyphs start at -20, -12 and -4. An offset of 3 falls inside the 6 wide block and an
        // offset of 7 in the gap after it; for k = 1 that samples -9 and -5.
        ExpectColour(Pixel(shot, -20.0f + 8.0f * k + 3.0f, 0.0f), white, "inside a glyph");
        ExpectColour(Pixel(shot, -20.0f + 8.0f * k + 7.0f, 0.0f), clear, "between glyphs");
    }
}

// A press on a selected input field puts the cursor at the character under
// the touch: the event camera's press reaches the field, whose ray meets the
// label's plane.
TEST_F(TextAndChoiceOnMesa, APressOnTheSelectedFieldPutsTheCursorAtTheTouchedCharacter)
{
    GameObject* panel = EventCameraScene(&m_Panel);
    GameObject* go = MakeObject("input", panel);
    UILabel* label = go->AddComponent<UILabel>();
    label->set_pivot(UIWidgetPivot::Left);
    go->get_transform()->TransformSetLocalPosition(Vector3{-20.0f, 0.0f, 0.0f});
    label->set_bitmapFont(BlockFont());
    label->set_overflowMethod(UILabelOverflow::ClipContent);
    label->SetDimensions(40, 16);
    go->AddComponent<DazazEngine::BoxCollider>()->BoxColliderSetSize(Vector3{40.0f, 16.0f, 1.0f});
    go->GetComponent<DazazEngine::BoxCollider>()->BoxColliderSetCenter(Vector3{20.0f, 0.0f, 0.0f});
    UIInput* input = go->AddComponent<UIInput>();
    input->label = label;
    // A one-line field whose keyboard hides its own copy of the text: the
    // field places the cursor itself.
    label->set_isMultiline(false);
    input->hideInput = true;
    input->set_value(System::String::New("Ab1"));
    Step();
    Step();
    // The first tap selects the field (its press comes before the selection).
    Tap(Px(-19.0f), Px(0.0f));
    Step();
    ASSERT_TRUE(input->get_isSelected());
    // Measured from the left edge at -20 with an advance of 8, the touches are 9, 17 and 1 units
    // in, which gives characters 1, 2 and 0. Each expected index differs from the one before, so a
    // cursor that stayed put would fail.
    for (const auto& [x, index] : {std::pair{-11.0f, 1}, std::pair{-3.0f, 2}, std::pair{-19.0f, 0}})
    {
        SCOPED_TRACE(x);
        Tap(Px(x), Px(0.0f));
        Step();
        EXPECT_EQ(index, input->get_cursorPosition());
        EXPECT_EQ(index, input->get_selectionStart()) << "no shift held: nothing selected";
    }
}

TEST_F(TextAndChoiceOnMesa, ATapBesideTheOpenDropDownMovesTheSelectionAndClosesItWithoutAChoice)
{
    UIPopupList* list = PopupOn(EventCameraScene(&m_Panel));
    Step();
    Step();
    Tap(Px(0.0f), Px(16.0f));
    Step();
    ASSERT_EQ(list, UIPopupList::current);
    // This is pixel (4, 4), near the corner and away from the popup, whose face spans only -8 to 8
    // across.
    Tap(Px(-28.0f), Px(-28.0f));
    Step();
    Step();
    EXPECT_EQ(nullptr, UIPopupList::current) << "the selection left the popup list";
    EXPECT_EQ(nullptr, UIPopupList::mChild);
    // Closing by losing the selection must not run onChange, so the listener has logged nothing.
    EXPECT_TRUE(ChoiceLog::Choices().empty());
}
} // namespace ui_input_and_popup_list_on_mesa_tests
