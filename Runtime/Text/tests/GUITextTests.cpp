/*
 * Checks a text element placed on the screen: its rectangle, its cached mesh, its font and
 * material lookup, and its stored form. The fixture opens a 400 by 300 screen and builds elements
 * whose position is a fraction of that screen, so expected values are in pixels. The tests write
 * the element's fields directly and then ask for the rectangle, which also requests the mesh from
 * the generator's cache. The frame test depends on the time manager and the text module being set
 * up in order and taken down in reverse. The storage tests write an element to bytes and read them
 * into a second one.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shell/ScreenManagerIPhone.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/TextRenderingModule.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace gui_text_tests
{
using TextRenderingPrivate::GUIText;

class GUITextElement : public TextWorldTest
{
protected:
    // The base world comes up first because the screen manager and the elements are made inside
    // it; TearDown runs the same steps backwards.
    void SetUp() override
    {
        TextWorldTest::SetUp();
        screen = CreateScreenManagerIPhone(kMemTempAlloc);
        SetCurrentScreenSize(400, 300);
    }
    void TearDown() override
    {
        // The elements go first, while the screen manager and the base world they were made in
        // still exist.
        objects.DeleteAll();
        ReleaseScreenManagerIPhone(screen, kMemTempAlloc);
        TextWorldTest::TearDown();
    }
    // Builds a label whose position is in screen fractions: (0.5, 0.25) is pixel (200, 75). Only
    // font and text are set, so the other fields keep a new element's values, among them the upper
    // left anchor 0. The caller must not delete the result, as TearDown clears the factory's
    // objects.
    GUIText* Make(const char* text, const Vector3f& position)
    {
        GameObject* go = objects.Make("label");
        go->GetTransform()->SetPosition(position);
        GUIText* element = static_cast<GUIText*>(AddComponent(*go, TypeOf<GUIText>(), nullptr, nullptr));
        element->m_Font = testFont->font;
        element->m_Text = text;
        return element;
    }

    GameObjectFactory objects;
    // Created in SetUp and released in TearDown with the same memory label.
    ScreenManagerIPhone* screen = nullptr;
};

TEST_F(GUITextElement, ScreenRectOfALowerLeftAnchorExtendsUpwardsFromThePosition)
{
    GUIText* text = Make("abc", Vector3f(0.5f, 0.25f, 0.0f));
    // Anchor 6 puts the block's bottom edge at the position: y is 0.25 * 300 = 75 and the text
    // reaches up to 85. x is 0.5 * 400 plus the pixel offset of 3, and the width is three glyphs
    // of 5.
    text->m_Anchor = 6;
    text->m_PixelOffset = Vector2f(3.0f, 0.0f);
    const Rectf rect = text->GetScreenRect();
    EXPECT_FLOAT_EQ(203.0f, rect.x);
    EXPECT_FLOAT_EQ(75.0f, rect.y);
    EXPECT_FLOAT_EQ(15.0f, rect.width);
    EXPECT_FLOAT_EQ(10.0f, rect.height);

    // Upper left: the block hangs below the position.
    text->m_Anchor = 0;
    // The top edge is now at 75, so the 10 high block starts at 75 - 10 = 65.
    EXPECT_FLOAT_EQ(65.0f, text->GetScreenRect().y);

    // Empty text gives the default rectangle, not one of no size at the element's position.
    text->m_Text = "";
    EXPECT_TRUE(Rectf() == text->GetScreenRect());
}

// Frame by frame through the text module's player-loop step: the same
// GUIText keeps one cached mesh; after a colour change the old mesh goes 6
// frames later.
TEST_F(GUITextElement, EachFrameReusesOneCachedMeshAndAColourChangeRetiresTheOld)
{
    TimeManager* time = CreateObject<TimeManager>();
    time->Reset();
    SetManagerPtrInContext(kTimeManager, time);
    TextRendering::InitializeTextRenderingModule();
    GUIText* text = Make("Hi", Vector3f(0.5f, 0.5f, 0.0f));
    // One frame: the clock moves on, the module's hook runs, and only then is the rectangle asked
    // for, which counts as a use of the mesh in the new frame.
    auto frame = [&]
    {
        time->Update();
        CallPlayerLoopHook(119);
        text->GetScreenRect();
    };
    // Ten frames are more than the 6 after which an unused mesh goes. A mesh built anew in each
    // frame would leave several entries in the cache.
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());

    text->m_Color = ColorRGBA32(255, 0, 0, 255);
    // The colour is part of what tells cached meshes apart, so this request adds a second entry
    // beside the old one.
    text->GetScreenRect();
    EXPECT_EQ(2u, TextMeshGenerator::GetCacheSize());
    int frames = 0;
    // The limit of 20 ends the loop even if the old mesh never leaves the cache. The new mesh is
    // requested in each pass, so the entry that goes is the old one.
    while (TextMeshGenerator::GetCacheSize() == 2 && frames < 20)
    {
        frame();
        ++frames;
    }
    EXPECT_EQ(6, frames);
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());

    // The module is cleaned up while the time manager is still registered, and the registration is
    // cleared before the delete so that the context does not keep a dangling pointer.
    TextRendering::CleanupTextRenderingModule();
    SetManagerPtrInContext(kTimeManager, nullptr);
    Object::Delete(time);
}

TEST_F(GUITextElement, ScreenRectWithoutPixelCorrectScalesByThePixelScale)
{
    GUIText* text = Make("abc", Vector3f(0.5f, 0.5f, 0.0f));
    text->m_PixelCorrect = false;
    // Pixel scale 0.1 times 0.05: a 15-unit line is 0.075 of the screen.
    const Rectf rect = text->GetScreenRect();
    EXPECT_FLOAT_EQ(200.0f, rect.x);
    // Width scales with the screen's width and height with its height, so the shape changes: 15 by
    // 10 units become 0.075 * 400 = 30 by 0.05 * 300 = 15 pixels.
    EXPECT_NEAR(15.0f * 0.005f * 400.0f, rect.width, 1e-4f);
    EXPECT_NEAR(10.0f * 0.005f * 300.0f, rect.height, 1e-4f);
    // A new element hangs from its upper left corner, so y is 150 - 15 = 135.
    EXPECT_NEAR(150.0f - rect.height, rect.y, 1e-4f);
}

TEST_F(GUITextElement, FontAndMaterialComeTogetherOrNotAtAll)
{
    GUIText* text = Make("a", Vector3f(0.0f, 0.0f, 0.0f));
    Material* material = CreateObject<Material>();
    material->Reset();
    TextRendering::Font* font = nullptr;
    Material* used = nullptr;

    // The font's own material.
    testFont->font->SetDefaultMaterial(material);
    EXPECT_TRUE(text->GetFontAndMaterial(font, used));
    EXPECT_EQ(testFont->font, font);
    EXPECT_EQ(material, used);

    // No material anywhere and no built-in font: nothing, with the message.
    testFont->font->SetDefaultMaterial(nullptr);
    // Capturing starts after the successful lookup, so the count below covers the failing one
    // alone.
    LogCapture log;
    EXPECT_FALSE(text->GetFontAndMaterial(font, used));
    // Both variables still held the earlier results, so null here shows that a failed lookup
    // clears them.
    EXPECT_EQ(nullptr, font);
    EXPECT_EQ(nullptr, used);
    EXPECT_EQ(1, log.CountMessages("Couldn't load default font!", kLogTypeLog));
    // The font stopped referring to this material above, so it can be deleted now.
    Object::Delete(material);
}

TEST_F(GUITextElement, StoredFormRoundTrips)
{
    GUIText* text = Make("Hi", Vector3f(0.0f, 0.0f, 0.0f));
    // The values differ from those of a new element, and the four colour channels differ from each
    // other, so a skipped field or swapped channels would show.
    text->m_Anchor = 4;
    text->m_PixelOffset = Vector2f(1.5f, -2.0f);
    text->m_Color = ColorRGBA32(9, 8, 7, 6);
    text->m_PixelCorrect = false;
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*text);
    GUIText* copy = CreateObject<GUIText>();
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*copy, bytes));
    EXPECT_EQ("Hi", std::string(copy->m_Text.c_str()));
    EXPECT_EQ(4, copy->m_Anchor);
    EXPECT_EQ(Vector2f(1.5f, -2.0f), copy->m_PixelOffset);
    EXPECT_TRUE(ColorRGBA32(9, 8, 7, 6) == copy->m_Color);
    EXPECT_FALSE(copy->m_PixelCorrect);
    // This field was not touched before writing, so the check covers a new element's value passing
    // through the stored form.
    EXPECT_TRUE(copy->m_RichText);
    EXPECT_EQ(testFont->font->GetInstanceID(), copy->m_Font.GetInstanceID());
    Object::Delete(copy);
}
// Stored numbers that place or space the text and are not finite, and
// anchors and alignments outside their values, take a new element's values,
// each with one line.
TEST_F(GUITextElement, StoredNumbersThatAreNotFiniteTakeNewValuesWithALine)
{
    GUIText* text = Make("Hi", Vector3f(0.0f, 0.0f, 0.0f));
    // One infinite component is enough to replace the whole vector: the finite 2 is lost as well.
    text->m_PixelOffset = Vector2f(std::numeric_limits<float>::infinity(), 2.0f);
    text->m_LineSpacing = std::numeric_limits<float>::quiet_NaN();
    text->m_TabSize = -std::numeric_limits<float>::infinity();
    text->m_Anchor = 12;
    // An alignment of 3 and a font style of 4 are the first values past their ranges, which pins
    // the upper limits.
    text->m_Alignment = 3;
    text->m_FontSize = -8;
    text->m_FontStyle = 4;
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*text);
    GUIText* copy = CreateObject<GUIText>();
    // Capturing starts after the write, so the messages come from reading: the bytes carry the bad
    // values and the reader replaces them.
    LogCapture log;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*copy, bytes));
    for (const char* line : {"m_PixelOffset (inf, 2) is not finite; (0, 0) is used",
                             "m_LineSpacing nan is not finite; 1 is used", "m_TabSize -inf is not finite; 4 is used",
                             "m_Anchor 12 is not in [0, 8]; 0 is used", "m_Alignment 3 is not in [0, 2]; 0 is used",
                             "m_FontSize -8 is not at least 0; 0 is used", "m_FontStyle 4 is not in [0, 3]; 0 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    EXPECT_EQ(Vector2f(0.0f, 0.0f), copy->m_PixelOffset);
    EXPECT_EQ(1.0f, copy->m_LineSpacing);
    EXPECT_EQ(4.0f, copy->m_TabSize);
    EXPECT_EQ(0, copy->m_Anchor);
    EXPECT_EQ(0, copy->m_Alignment);
    EXPECT_EQ(0, copy->m_FontSize);
    EXPECT_EQ(0, copy->m_FontStyle);
    EXPECT_EQ("Hi", std::string(copy->m_Text.c_str())) << "the rest of the element loads";
    Object::Delete(copy);
}
} // namespace gui_text_tests
