/*
 * Exercises the managed text API against its native implementation: the text generator, the
 * TextMesh and GUIText components, and the layout settings record. The fixture provides a fake
 * graphics device and a test font, and most tests drive managed wrappers, then look at native
 * state, raised exceptions or captured log lines. TextMesh tests use the generator cache size to
 * tell whether a setter caused a rebuild, so they flush that cache first. Layout tests depend on
 * the fixed metrics of the test font, from which the expected widths, heights and counts follow.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <limits>
#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "managed/engine/Camera.h"
#include "managed/engine/TextGenerator.h"
#include "managed/engine/TextMesh.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"

namespace text_generator_bindings_tests
{
using DazazEngine::TextGenerationSettings;
using ManagedGenerator = DazazEngine::TextGenerator;
using ManagedFont = DazazEngine::Font;
using ro2ded::operator""_s;

// Shares one device and one font per test. The order of setup and teardown matters, because cached
// meshes, the font and the vertex formats are released while the device is still installed.
class TextGeneratorBindings : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        // The base world comes up first because the font's scripting wrapper is requested at the
        // end of this method.
        EngineWorldTest::SetUp();
        ResetGraphicsCaps();
        SetGfxDevice(&device);
        testFont.reset(new TestFont());
        font = static_cast<ManagedFont*>(GetScriptingWrapper(testFont->font));
    }
    void TearDown() override
    {
        // Teardown undoes setup from the top: cached text meshes go before the font they were made
        // with, vertex formats before the device is taken away, and the managed world last.
        TextMeshGenerator::Flush();
        testFont.reset();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
        ResetGraphicsCaps();
        EngineWorldTest::TearDown();
    }
    TextGenerationSettings Settings() const
    {
        // Value initialisation leaves every field not named here at zero, so there is no font size
        // override, no best fit and no dropping of the bounds check. Tests change single fields
        // from this base, which keeps each expectation tied to one setting.
        TextGenerationSettings settings{};
        settings.font = font;
        settings.color = DazazEngine::Color{1, 1, 1, 1};
        settings.lineSpacing = 1.0f;
        settings.scaleFactor = 1.0f;
        // 200 by 200 units is ample for the short strings used here; the wrapping test replaces it
        // with a narrow box.
        settings.extents = DazazEngine::Vector2{200.0f, 200.0f};
        return settings;
    }

    // Held by value, so it outlives TearDown, which uninstalls the device pointer before this
    // member is destroyed.
    FakeGfxDevice device;
    std::unique_ptr<TestFont> testFont;
    // The managed wrapper of testFont's native font. Resetting testFont destroys the native side
    // while this pointer stays non-null, which the destroyed-font test relies on.
    ManagedFont* font = nullptr;
};

// Covers the life of a generator from construction to use after disposal, and then the upper limit
// on requested capacities.
TEST_F(TextGeneratorBindings, NewGeneratorIsEmptyAndDisposesOnce)
{
    ManagedGenerator* generator = ro2ded::New<ManagedGenerator>();
    // The lists reserve room before any layout: 51 characters at four vertices each give 204
    // vertices.
    EXPECT_EQ(204, generator->m_VertexList->get_Capacity());
    EXPECT_EQ(51, generator->m_CharacterList->get_Capacity());
    EXPECT_EQ(20, generator->m_LineList->get_Capacity());
    EXPECT_EQ(0, generator->get_characterCount());
    EXPECT_EQ(0, generator->get_lineCount());
    // Without a layout the visible count is -1 rather than 0, so callers cannot treat it as an
    // unsigned size.
    EXPECT_EQ(-1, generator->TextGeneratorVisibleCharacterCount());
    const DazazEngine::Rect extents = generator->TextGeneratorGetRectExtents();
    EXPECT_EQ(0.0f, extents.m_Width);
    EXPECT_EQ(0.0f, extents.m_Height);

    // Disposing again must do nothing; only a later call that needs the native record raises.
    generator->Dispose();
    generator->Dispose();
    const ManagedRaise raised = ManagedRaiseOf([&] { generator->get_lineCount(); });
    EXPECT_EQ("System.NullReferenceException", raised.className);
    EXPECT_EQ("GetRef", raised.message);
    // A missing list is reported before the missing record.
    const ManagedRaise nullList = ManagedRaiseOf([&] { generator->TextGeneratorFillLines(nullptr); });
    EXPECT_EQ("System.ArgumentException", nullList.className);
    EXPECT_EQ("The results list cannot be null", nullList.message);

    // A capacity past what a layout keeps reserves only that much, and one
    // whose vertex count would pass the int range does not wrap.
    for (int32_t asked : {2147483647, 1000000000, 16382})
    {
        // One more character than asked is reserved, up to 16383: 16382 gives 16383 exactly, while
        // 2147483647 could not be incremented in an int at all. The vertex list holds four per
        // character, 16383 * 4 = 65532, and 1000000000 * 4 would already pass the int range.
        ManagedGenerator* large = ro2ded::New<ManagedGenerator>(asked);
        EXPECT_EQ(16383 * 4, large->m_VertexList->get_Capacity()) << asked;
        EXPECT_EQ(16383, large->m_CharacterList->get_Capacity()) << asked;
        large->Dispose();
    }
}

// A generator passed to native code by value is refused both ways.
TEST_F(TextGeneratorBindings, GeneratorDoesNotMarshalByValue)
{
    // Both directions are expected to raise the same exception naming the same field. The null
    // stands for the native side, so the refusal must come before that pointer is used.
    ManagedGenerator* generator = ro2ded::New<ManagedGenerator>();
    for (bool toNative : {true, false})
    {
        const ManagedRaise raised = ManagedRaiseOf(
            [&]
            {
                if (toNative)
                    ManagedGenerator::TextGeneratorToNative(generator, nullptr);
                else
                    ManagedGenerator::TextGeneratorFromNative(nullptr, generator);
            });
        EXPECT_EQ("System.Runtime.InteropServices.MarshalDirectiveException", raised.className);
        EXPECT_EQ("Cannot marshal field 'm_LastSettings' of type 'TextGenerator'.", raised.message);
    }
    // Cleaning up is the exception of the three calls: with a null native record it has to return
    // quietly.
    ManagedGenerator::TextGeneratorCleanUpNative(nullptr);
}

// Filling a caller's list has two paths, both checked here: an array that is long enough is
// reused, and one that is too short is replaced.
TEST_F(TextGeneratorBindings, LinesCopyIntoAListKeepingItsLongerArray)
{
    ManagedGenerator* generator = ro2ded::New<ManagedGenerator>();
    // The text has five characters, counting both line breaks, and the layout reports one more,
    // which makes six. The two breaks split it into three lines.
    ASSERT_TRUE(generator->TextGeneratorPopulate("a\nb\nc"_s, Settings()));
    EXPECT_EQ(3, generator->get_lineCount());
    EXPECT_EQ(6, generator->get_characterCount());

    // Ten slots are more than the three lines need. Each is given the marker -7, so a write past
    // the copied count would show.
    auto* lines = ro2ded::New<System::Collections::Generic::List<DazazEngine::UILineInfo>>(10);
    auto* items = lines->_items;
    for (int i = 0; i < 10; ++i)
        items->Data()[i] = DazazEngine::UILineInfo{-7, -7, -7.0f, -7.0f};
    generator->TextGeneratorFillLines(lines);
    EXPECT_EQ(items, lines->_items);
    EXPECT_EQ(3, lines->get_Count());
    // The second line starts after "a" at index 0 and the break at index 1, hence at 2.
    EXPECT_EQ(2, items->Data()[1].startCharIdx);
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(-7, items->Data()[i].startCharIdx) << i;

    // A short array is replaced by one of exactly the count.
    auto* vertices = ro2ded::New<System::Collections::Generic::List<DazazEngine::UIVertex>>(2);
    generator->TextGeneratorFillVertices(vertices);
    // Six characters at four vertices each make 24, and the list made for two grows to that number
    // without slack.
    EXPECT_EQ(24, vertices->get_Count());
    EXPECT_EQ(24, vertices->get_Capacity());
}

// A layout is reused when text and settings match the last ones. The fresh flag is the witness:
// fetching the vertices sets it, and a new layout clears it, so a flag still set after a populate
// means nothing was laid out again.
TEST_F(TextGeneratorBindings, EqualInputLaysOutOnce)
{
    ManagedGenerator* generator = ro2ded::New<ManagedGenerator>();
    TextGenerationSettings settings = Settings();
    ASSERT_TRUE(generator->TextGeneratorPopulate("ab"_s, settings));
    generator->TextGeneratorGetVerts();
    ASSERT_TRUE(generator->m_VertexListFresh);
    // This setting alone does not count as different input, so the cached vertices stay fresh.
    settings.keepOutOfBounds = true;
    ASSERT_TRUE(generator->TextGeneratorPopulate("ab"_s, settings));
    EXPECT_TRUE(generator->m_VertexListFresh);
    // The anchor moves the glyphs, so it must force a new layout and make the copied vertices
    // stale.
    settings.textAnchor = DazazEngine::TextAnchor::MiddleCenter;
    ASSERT_TRUE(generator->TextGeneratorPopulate("ab"_s, settings));
    EXPECT_FALSE(generator->m_VertexListFresh);
    // The list is fetched again after invalidating, so the flag is set once more. The populate
    // that follows has unchanged input, and only the invalidation can explain why the flag is
    // cleared.
    generator->TextGeneratorInvalidate();
    generator->TextGeneratorGetVerts();
    ASSERT_TRUE(generator->TextGeneratorPopulate("ab"_s, settings));
    EXPECT_FALSE(generator->m_VertexListFresh);
}

// Covers what a populate does when the font cannot honour the request: a static font given a size,
// no font, and a font whose native object is gone.
TEST_F(TextGeneratorBindings, StaticFontDropsSizeWithOneWarningPerLayout)
{
    ManagedGenerator* generator = ro2ded::New<ManagedGenerator>();
    TextGenerationSettings settings = Settings();
    settings.fontSize = 20;
    LogCapture log;
    EXPECT_TRUE(generator->TextGeneratorPopulate("ab"_s, settings));
    // The same input a second time reuses the layout, so the warning count must stay at one.
    EXPECT_TRUE(generator->TextGeneratorPopulate("ab"_s, settings));
    EXPECT_EQ(
        1, log.CountMessages("Font size and style overrides are only supported for dynamic fonts.", kLogTypeWarning));

    // Without a font: error 4, nothing logged.
    settings.font = nullptr;
    // A new capture starts empty, which separates this part from the warning logged above. The
    // size override of 20 is still set, yet without a font it must not be complained about.
    LogCapture quiet;
    EXPECT_FALSE(generator->TextGeneratorPopulateLogged("ab"_s, settings, nullptr));
    EXPECT_EQ(4, generator->m_LastError);
    EXPECT_TRUE(quiet.messages.empty());

    // A destroyed font is no font either: no raise, no warning.
    settings.font = font;
    settings.bestFit = true;
    // Destroys the native font while the managed wrapper remains, so settings.font is non-null but
    // leads to nothing. The generator has to answer with the same error 4 as for null.
    testFont.reset();
    LogCapture destroyed;
    EXPECT_FALSE(generator->TextGeneratorPopulateLogged("ab"_s, settings, nullptr));
    EXPECT_EQ(4, generator->m_LastError);
    EXPECT_TRUE(destroyed.messages.empty());
}

// Measuring frees one axis at a time: preferred height ignores the vertical extent and still wraps
// at the horizontal one, while preferred width ignores the horizontal extent too.
TEST_F(TextGeneratorBindings, PreferredHeightKeepsTheHorizontalLimit)
{
    ManagedGenerator* generator = ro2ded::New<ManagedGenerator>();
    TextGenerationSettings settings = Settings();
    // The height of 5 is less than a single line, so a result of 22 shows that it does not limit
    // the measurement.
    settings.extents = DazazEngine::Vector2{22.0f, 5.0f};
    // "ab cd" wraps into two lines of height 12 within 22 units.
    EXPECT_FLOAT_EQ(22.0f, generator->TextGeneratorGetPreferredHeight("ab cd"_s, settings));
    // On one line the text takes 25 units, more than the 22 allowed, which shows that no wrapping
    // took place here.
    EXPECT_FLOAT_EQ(25.0f, generator->TextGeneratorGetPreferredWidth("ab cd"_s, settings));
}

// Checks that a TextMesh setter given the value already held does no work, that a changed value
// builds a mesh, and that the wrapper raises once its component is gone.
TEST_F(TextGeneratorBindings, TextMeshPropertiesRebuildOnlyOnChange)
{
    Transform* transform = Make("label");
    auto* native = static_cast<TextRenderingPrivate::TextMesh*>(
        AddComponent(transform->GetGameObject(), TypeOf<TextRenderingPrivate::TextMesh>(), nullptr, nullptr));
    auto* text = static_cast<DazazEngine::TextMesh*>(GetScriptingWrapper(native));
    text->set_font(font);
    text->set_text("Hi"_s);
    EXPECT_EQ("Hi", text->get_text()->ToUtf8());
    EXPECT_EQ(font, text->get_font());
    // Setting the font and the text may have filled the cache, so it is emptied to make any entry
    // from here on the work of the colour setters.
    TextMeshGenerator::Flush();
    // White is the colour the component already has, so no mesh is generated and the cache stays
    // empty.
    text->set_color(DazazEngine::Color{1, 1, 1, 1});
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    text->set_color(DazazEngine::Color{1, 0, 0, 0.5f});
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    // Colours are kept as bytes: 0.5 * 255 is 127.5, which rounds to 128, so the alpha read back
    // is 128 / 255 and not 0.5.
    const DazazEngine::Color color = text->get_color();
    EXPECT_FLOAT_EQ(128.0f / 255.0f, color.a);
    text->set_anchor(DazazEngine::TextAnchor::LowerRight);
    EXPECT_EQ(DazazEngine::TextAnchor::LowerRight, text->get_anchor());

    // Deleting the native component leaves the managed wrapper alive; a call through it must raise
    // and not reach freed memory.
    Object::Delete(native);
    const ManagedRaise raised = ManagedRaiseOf([&] { text->get_text(); });
    EXPECT_EQ("System.NullReferenceException", raised.className);
}
// A font size past the largest a glyph is made at is kept as a script sets
// it (a negative one is refused by the contract), with a line saying its
// glyphs are requested at the largest size; sizes up to it say nothing.
TEST_F(TextGeneratorBindings, AFontSizePastTheLargestIsKeptWithALine)
{
    Transform* transform = Make("label");
    auto* native = static_cast<TextRenderingPrivate::TextMesh*>(
        AddComponent(transform->GetGameObject(), TypeOf<TextRenderingPrivate::TextMesh>(), nullptr, nullptr));
    auto* text = static_cast<DazazEngine::TextMesh*>(GetScriptingWrapper(native));
    text->set_font(font);
    text->set_text("Hi"_s);
    struct Case
    {
        int32_t size;
        int32_t kept;
        const char* line; // empty: none
    };
    // The rows run in order on one component, so the kept column depends on the row before: -1 is
    // refused and leaves the 2147483647 set just above it. The final 0 shows that the lower limit
    // itself is accepted without a message.
    const Case cases[] = {
        {500, 500, ""},
        {501, 501, "TextMesh.fontSize: 501 of 'label' is kept; its glyphs are requested at 500, the largest size"},
        {2147483647, 2147483647,
         "TextMesh.fontSize: 2147483647 of 'label' is kept; its glyphs are requested at 500, the largest size"},
        {-1, 2147483647, "TextMesh.fontSize: -1 is not finite and at least 0"},
        {0, 0, ""},
    };
    for (const Case& c : cases)
    {
        // A capture for each row makes messages[0] belong to that row alone.
        LogCapture log;
        text->set_fontSize(c.size);
        EXPECT_EQ(c.kept, text->get_fontSize()) << c.size;
        if (c.line[0] == '\0')
            EXPECT_TRUE(log.messages.empty()) << c.size;
        else
        {
            ASSERT_EQ(1u, log.messages.size()) << c.size;
            EXPECT_EQ(c.line, log.messages[0].text);
            EXPECT_EQ(kLogTypeWarning, log.messages[0].type);
        }
    }
}

// The GUIText calls reached by their managed names: reading the material of
// a GUIText whose material belongs to another owner makes the component's
// own instance once; colours are clamped on the way in.
TEST_F(TextGeneratorBindings, GUITextMaterialBecomesItsOwnInstanceOnce)
{
    using GetObject = ScriptingObjectPtr (*)(ScriptingObjectPtr);
    using SetColor = void (*)(ScriptingObjectPtr, const ColorRGBA*);
    using GetColor = void (*)(ScriptingObjectPtr, ColorRGBA*);
    // The calls are looked up by name and cast to plain function pointers. The signatures declared
    // above must match the registered functions, since the cast checks nothing.
    auto getMaterial =
        reinterpret_cast<GetObject>(const_cast<void*>(FindScriptingInternalCall("DazazEngine.GUIText::get_material")));
    auto setColor = reinterpret_cast<SetColor>(
        const_cast<void*>(FindScriptingInternalCall("DazazEngine.GUIText::INTERNAL_set_color")));
    auto getColor = reinterpret_cast<GetColor>(
        const_cast<void*>(FindScriptingInternalCall("DazazEngine.GUIText::INTERNAL_get_color")));
    // A name that is not registered gives null, so the test stops here before calling through it.
    ASSERT_NE(nullptr, getMaterial);
    ASSERT_NE(nullptr, setColor);
    ASSERT_NE(nullptr, getColor);

    Transform* transform = Make("label");
    auto* native = static_cast<TextRenderingPrivate::GUIText*>(
        AddComponent(transform->GetGameObject(), TypeOf<TextRenderingPrivate::GUIText>(), nullptr, nullptr));
    ASSERT_NE(nullptr, native);
    ScriptingObjectPtr text = GetScriptingWrapper(native);
    ASSERT_NE(nullptr, text);
    Material* shared = CreateObject<Material>();
    shared->SetName("Shared");
    // The fields are written directly, so the component holds a material it did not make, which is
    // the case that calls for an instance.
    native->m_Font = testFont->font;
    native->m_Material = shared;

    // The first read must copy the shared material, name the copy after it and store it in the
    // component; the shared one is left as it was.
    ScriptingObjectPtr first = getMaterial(text);
    auto* instance = static_cast<Material*>(GetCachedNativePtr(first));
    ASSERT_NE(nullptr, instance);
    EXPECT_NE(shared, instance);
    EXPECT_STREQ("Shared (Instance)", instance->GetName());
    EXPECT_EQ(instance, native->m_Material.Get());
    // By now the component owns its material, so a second read returns the same wrapper instead of
    // a copy of the copy.
    EXPECT_EQ(first, getMaterial(text));

    // One channel lies above the range, one inside and one below: 1.5 becomes 1, 0.5 is stored as
    // the byte 128, and -1 becomes 0.
    const ColorRGBA bright(1.5f, 0.5f, -1.0f, 1.0f);
    setColor(text, &bright);
    ColorRGBA back;
    getColor(text, &back);
    EXPECT_FLOAT_EQ(1.0f, back.r);
    EXPECT_FLOAT_EQ(128.0f / 255.0f, back.g);
    EXPECT_FLOAT_EQ(0.0f, back.b);
    // Both materials are deleted by hand: the instance that the getter made, and the shared one
    // this test created.
    Object::Delete(instance);
    Object::Delete(shared);
}
// A number that is not finite would reach the text's layout or its mesh
// matrix, a negative font size the font's glyph size, and an anchor outside
// 0 to 8 the text cache (which reads 9 as any anchor): each setter refuses
// such a value with one warning and the component keeps its value (a text
// mesh is not rebuilt).
TEST_F(TextGeneratorBindings, TextSettersRefuseValuesOutsideTheirContracts)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Transform* transform = Make("label");
    auto* mesh = static_cast<TextRenderingPrivate::TextMesh*>(
        AddComponent(transform->GetGameObject(), TypeOf<TextRenderingPrivate::TextMesh>(), nullptr, nullptr));
    auto* meshText = static_cast<DazazEngine::TextMesh*>(GetScriptingWrapper(mesh));
    meshText->set_font(font);
    meshText->set_text("Hi"_s);
    // With the cache empty, a size of zero after each refused value shows that the mesh was not
    // regenerated.
    TextMeshGenerator::Flush();

    // Each row pairs the exact warning with the call that should cause it. The lambdas capture
    // locals by reference, so they must run within this test body.
    const struct
    {
        const char* line;
        std::function<void()> set;
    } meshCases[] = {
        {"TextMesh.offsetZ: nan is not finite", [&] { meshText->set_offsetZ(nan); }},
        {"TextMesh.characterSize: inf is not finite", [&] { meshText->set_characterSize(inf); }},
        {"TextMesh.lineSpacing: nan is not finite", [&] { meshText->set_lineSpacing(nan); }},
        {"TextMesh.tabSize: -inf is not finite", [&] { meshText->set_tabSize(-inf); }},
        {"TextMesh.color: (1, nan, 0, 1) is not finite",
         [&] {
             meshText->set_color({1.0f, nan, 0.0f, 1.0f});
         }},
        {"TextMesh.anchor: 9 is not in [0, 8]", [&] { meshText->set_anchor(DazazEngine::TextAnchor(9)); }},
        {"TextMesh.alignment: -1 is not in [0, 2]", [&] { meshText->set_alignment(DazazEngine::TextAlignment(-1)); }},
        {"TextMesh.fontSize: -12 is not finite and at least 0", [&] { meshText->set_fontSize(-12); }},
        {"TextMesh.fontStyle: 4 is not in [0, 3]", [&] { meshText->set_fontStyle(DazazEngine::FontStyle(4)); }},
    };
    for (const auto& c : meshCases)
    {
        // The capture is renewed for each row, so a count of one means this setter warned once,
        // whatever the rows before it logged.
        LogCapture log;
        c.set();
        EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeWarning)) << c.line;
        EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize()) << c.line;
    }
    // The native getters must still show the values from before the table, one for each setter
    // tried.
    EXPECT_EQ(0.0f, mesh->GetOffsetZ());
    EXPECT_EQ(1.0f, mesh->GetCharacterSize());
    EXPECT_EQ(1.0f, mesh->GetLineSpacing());
    EXPECT_EQ(4.0f, mesh->GetTabSize());
    // Green was the channel given as NaN; the colour is refused as a whole, so it still reads 255.
    EXPECT_EQ(255, mesh->GetColor().g);
    EXPECT_EQ(0, mesh->GetAnchor());
    EXPECT_EQ(0, mesh->GetAlignment());
    EXPECT_EQ(0, mesh->GetFontSize());
    EXPECT_EQ(0, mesh->GetFontStyle());
    // Without an accepted value the checks above would also pass for setters that ignore
    // everything.
    meshText->set_characterSize(2.0f);
    EXPECT_EQ(2.0f, mesh->GetCharacterSize()) << "a finite value is taken";
    // Scripts read back what the component took.
    meshText->set_fontSize(14);
    meshText->set_fontStyle(DazazEngine::FontStyle(2));
    meshText->set_offsetZ(0.5f);
    meshText->set_alignment(DazazEngine::TextAlignment(1));
    meshText->set_lineSpacing(1.5f);
    meshText->set_tabSize(8.0f);
    meshText->set_richText(false);
    EXPECT_EQ(14, meshText->get_fontSize());
    EXPECT_EQ(2, int(meshText->get_fontStyle()));
    EXPECT_EQ(0.5f, meshText->get_offsetZ());
    EXPECT_EQ(1, int(meshText->get_alignment()));
    EXPECT_EQ(2.0f, meshText->get_characterSize());
    EXPECT_EQ(1.5f, meshText->get_lineSpacing());
    EXPECT_EQ(8.0f, meshText->get_tabSize());
    EXPECT_FALSE(meshText->get_richText());
    EXPECT_FALSE(mesh->GetRichText());

    auto* element = static_cast<TextRenderingPrivate::GUIText*>(
        AddComponent(Make("element")->GetGameObject(), TypeOf<TextRenderingPrivate::GUIText>(), nullptr, nullptr));
    auto* elementText = static_cast<DazazEngine::GUIText*>(GetScriptingWrapper(element));
    // A non-zero offset is set first, so a refused offset can be told from one reset to zero: x
    // must still be 3 afterwards.
    elementText->set_pixelOffset({3.0f, 4.0f});
    // The same contracts hold for GUIText, with its own name at the front of each message. The bad
    // values sit at other ends of the ranges here, such as alignment 3 and font style -1.
    const struct
    {
        const char* line;
        std::function<void()> set;
    } elementCases[] = {
        {"GUIText.lineSpacing: nan is not finite", [&] { elementText->set_lineSpacing(nan); }},
        {"GUIText.tabSize: inf is not finite", [&] { elementText->set_tabSize(inf); }},
        {"GUIText.pixelOffset: (nan, 0) is not finite",
         [&] {
             elementText->set_pixelOffset({nan, 0.0f});
         }},
        {"GUIText.color: (0, 0, inf, 1) is not finite",
         [&] {
             elementText->set_color({0.0f, 0.0f, inf, 1.0f});
         }},
        {"GUIText.anchor: 9 is not in [0, 8]", [&] { elementText->set_anchor(DazazEngine::TextAnchor(9)); }},
        {"GUIText.alignment: 3 is not in [0, 2]", [&] { elementText->set_alignment(DazazEngine::TextAlignment(3)); }},
        {"GUIText.fontSize: -1 is not finite and at least 0", [&] { elementText->set_fontSize(-1); }},
        {"GUIText.fontStyle: -1 is not in [0, 3]", [&] { elementText->set_fontStyle(DazazEngine::FontStyle(-1)); }},
    };
    for (const auto& c : elementCases)
    {
        LogCapture log;
        c.set();
        EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeWarning)) << c.line;
    }
    EXPECT_EQ(1.0f, element->m_LineSpacing);
    EXPECT_EQ(4.0f, element->m_TabSize);
    EXPECT_EQ(3.0f, element->m_PixelOffset.x);
    // Blue was the infinite channel, and the byte keeps its 255.
    EXPECT_EQ(255, element->m_Color.b);
    EXPECT_EQ(0, element->m_Anchor);
    EXPECT_EQ(0, element->m_Alignment);
    EXPECT_EQ(0, element->m_FontSize);
    EXPECT_EQ(0, element->m_FontStyle);
}
// Managed callers fill the settings record field by field under these names;
// each leads to its own member.
TEST_F(TextGeneratorBindings, SettingsFieldsGoByTheirManagedNames)
{
    using S = TextGenerationSettings;
    // Pairs each managed name with the native member it must land on. Several differ, such as
    // alignByGeometry and geometryAlign, or updateBounds and computeBounds, so a swapped pair
    // would compile and go unnoticed without this table.
    const struct
    {
        const char* name;
        size_t offset;
    } fields[] = {
        {"font", offsetof(S, font)},
        {"color", offsetof(S, color)},
        {"fontSize", offsetof(S, fontSize)},
        {"lineSpacing", offsetof(S, lineSpacing)},
        {"richText", offsetof(S, richText)},
        {"scaleFactor", offsetof(S, scaleFactor)},
        {"fontStyle", offsetof(S, fontStyle)},
        {"textAnchor", offsetof(S, textAnchor)},
        {"alignByGeometry", offsetof(S, geometryAlign)},
        {"resizeTextForBestFit", offsetof(S, bestFit)},
        {"resizeTextMinSize", offsetof(S, bestFitMinSize)},
        {"resizeTextMaxSize", offsetof(S, bestFitMaxSize)},
        {"updateBounds", offsetof(S, computeBounds)},
        {"verticalOverflow", offsetof(S, verticalMode)},
        {"horizontalOverflow", offsetof(S, horizontalMode)},
        {"generationExtents", offsetof(S, extents)},
        {"pivot", offsetof(S, pivot)},
        {"generateOutOfBounds", offsetof(S, keepOutOfBounds)},
    };
    auto* klass = ro2ded::ClassOf<S>();
    const ro2ded::FieldInfo* first = ro2ded::FindField(klass, "font");
    ASSERT_NE(nullptr, first);
    // Value-type field offsets count the boxed header.
    const int32_t header = first->offset;
    // Subtracting the offset of "font" turns managed offsets into offsets within the plain struct.
    // This needs font to be the first member; if it moved, its own row would compare a non-zero
    // offset with 0 and fail.
    for (const auto& f : fields)
    {
        const ro2ded::FieldInfo* field = ro2ded::FindField(klass, f.name);
        ASSERT_NE(nullptr, field) << f.name;
        EXPECT_EQ(int32_t(f.offset), field->offset - header) << f.name;
    }
}
} // namespace text_generator_bindings_tests
