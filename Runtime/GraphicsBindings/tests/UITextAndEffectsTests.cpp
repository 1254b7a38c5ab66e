// Mesh effects (shadow, outline, position as uv1), the text element's mesh,
// scale and font tracking, and the controls' shared records.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "Runtime/Text/TextMeshGenerator.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "managed/engine/Font.h"
#include "managed/engine/UI/ControlRecords.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/MeshEffects.h"
#include "managed/engine/UI/Selectable.h"
#include "managed/engine/UI/Text.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/ManagedException.h"
#include "tests/support/BuiltinResourceIds.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"

namespace ui_text_and_effects_tests
{
using DazazEngine::Color;
using DazazEngine::Color32;
using DazazEngine::UIVertex;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using namespace DazazEngine::UI;
using DazazEngine::UI::Image;
using DazazEngine::UI::Text;

// Fixture for the mesh effect and text tests. A test builds its objects in the world that
// UIWorldTest sets up, fills vh or lets a text fill it, calls the effect's or text's
// implementation method directly, and reads the vertices back, so no frame has to be drawn. The
// fixture keeps the native test fonts alive until TearDown, because the texts hold wrappers that
// point to them.
class UITextAndEffectsTest : public UIWorldTest
{
protected:
    void SetUp() override
    {
        UIWorldTest::SetUp();
        vh = ro2ded::New<VertexHelper>();
    }
    void TearDown() override
    {
        // The texts stop tracking their fonts before the fonts go.
        canvasObject->Deactivate(kNormalDeactivate);
        // Runs between the deactivation and the clearing of the fonts, so every font still exists
        // while the generators are flushed.
        TextMeshGenerator::Flush();
        // Destroys the TestFont objects through their unique_ptrs. This must come before the base
        // TearDown takes away the world they were made in.
        fonts.clear();
        UIWorldTest::TearDown();
    }
    // Two triangles (6 list vertices) of the given alpha.
    void FillTwoTriangles(uint8_t alpha)
    {
        // Clearing first lets a test refill the helper in a loop after an effect has replaced its
        // contents with a longer list.
        vh->Clear();
        const Color32 c{255, 255, 255, alpha};
        vh->AddVert(Vector3{0, 0, 0}, c, Vector2{0, 0});
        vh->AddVert(Vector3{0, 1, 0}, c, Vector2{0, 1});
        vh->AddVert(Vector3{1, 1, 0}, c, Vector2{1, 1});
        vh->AddVert(Vector3{1, 0, 0}, c, Vector2{1, 0});
        // The four corners are shared through indices here. Once an effect expands them into a
        // triangle stream they become (0,0), (0,1), (1,1), (1,1), (1,0), (0,0), which is why v[0]
        // is the origin and v[2] the far corner in the tests.
        vh->AddTriangle(0, 1, 2);
        vh->AddTriangle(2, 3, 0);
    }
    // Copies out position and colour; the other vertex fields keep their initial values. A test
    // that needs uv1 calls PopulateUIVertex instead.
    std::vector<UIVertex> Verts()
    {
        // A triangle stream refills positions, colours, uv0, uv1, normals
        // and tangents only.
        std::vector<UIVertex> out(size_t(vh->get_currentVertCount()));
        for (int32_t i = 0; i < vh->get_currentVertCount(); ++i)
        {
            out[size_t(i)].position = vh->m_Positions->get_Item(i);
            out[size_t(i)].color = vh->m_Colors->get_Item(i);
        }
        return out;
    }
    GameObject* MakeImageObject(const char* name)
    {
        GameObject* go = MakeRect(name, 0, 0, 10, 10);
        // An ASSERT macro would not compile in a function that returns a value, so a failed add is
        // reported here and the test goes on.
        EXPECT_NE(nullptr, AddManaged<Image>(go));
        return go;
    }
    // The default size of 10 equals the font size that MakeText sets, so the scale of such a text
    // is 10 / 10 = 1 and its vertices are not resized. The vector owns the font; the returned
    // wrapper is valid until TearDown clears it.
    DazazEngine::Font* MakeFont(int size = 10)
    {
        fonts.emplace_back(new TestFont({}, size));
        return static_cast<DazazEngine::Font*>(GetScriptingWrapper(fonts.back()->font));
    }
    // Makes a text in a 200 by 50 rect. A fractional x moves the rect off the pixel grid, which
    // the snapping test relies on.
    Text* MakeText(const char* name, DazazEngine::Font* font, const char* text, float x = 0)
    {
        Text* t = AddManaged<Text>(MakeRect(name, x, 0, 200, 50));
        t->set_font(font);
        t->set_fontSize(10);
        t->set_text(System::String::New(text));
        return t;
    }

    VertexHelper* vh = nullptr;
    std::vector<std::unique_ptr<TestFont>> fonts;
};

TEST_F(UITextAndEffectsTest, AShadowDrawsAnOffsetCopyUnderTheOriginalWithScaledAlpha)
{
    Shadow* shadow = AddManaged<Shadow>(MakeImageObject("shadowed"));
    // 128 / 255 becomes exactly 128 again when the colour is turned into bytes, so the expected
    // alphas below can be whole numbers.
    shadow->set_effectColor(Color{0, 0, 0, 128 / 255.0f});
    // With useGraphicAlpha the shadow's alpha is multiplied by the vertex's: 128 * 128 / 255 is
    // 64, 128 * 255 / 255 is 128, and a vertex alpha of 0 gives 0. Without it the shadow keeps its
    // own 128 even over a fully transparent vertex.
    const struct
    {
        bool useGraphicAlpha;
        uint8_t vertexAlpha, shadowAlpha;
    } cases[] = {{true, 128, 64}, {true, 255, 128}, {true, 0, 0}, {false, 0, 128}};
    for (const auto& c : cases)
    {
        shadow->set_useGraphicAlpha(c.useGraphicAlpha);
        FillTwoTriangles(c.vertexAlpha);
        shadow->ModifyMeshHelperImpl(vh);
        const std::vector<UIVertex> v = Verts();
        // The quad is expanded to 6 list vertices and doubled, so the copy takes 0 to 5 and the
        // original 6 to 11. This is an ASSERT because the lines below index into the vector.
        ASSERT_EQ(12u, v.size());
        EXPECT_EQ(c.shadowAlpha, v[0].color.a) << int(c.vertexAlpha);
        EXPECT_EQ(0, v[0].color.r);
        // (1, 1) moved by the default distance (1, -1).
        EXPECT_FLOAT_EQ(2.0f, v[2].position.x);
        EXPECT_FLOAT_EQ(0.0f, v[2].position.y);
        // The originals follow, unchanged.
        EXPECT_EQ(c.vertexAlpha, v[6].color.a);
        EXPECT_FLOAT_EQ(0.0f, v[6].position.x);
    }
    // Distances clamp to 600 either way; an equal value is no change.
    shadow->set_effectDistance(Vector2{1000, -1000});
    EXPECT_FLOAT_EQ(600.0f, shadow->get_effectDistance().x);
    EXPECT_FLOAT_EQ(-600.0f, shadow->get_effectDistance().y);
    // A disabled effect leaves the mesh alone.
    shadow->set_enabled(false);
    FillTwoTriangles(255);
    shadow->ModifyMeshHelperImpl(vh);
    // Four, not six: a disabled effect returns before it even expands the indexed quad into a
    // triangle stream.
    EXPECT_EQ(4, vh->get_currentVertCount());
}

TEST_F(UITextAndEffectsTest, AnOutlineDrawsFourDiagonalCopiesInOrder)
{
    Outline* outline = AddManaged<Outline>(MakeImageObject("outlined"));
    outline->set_effectDistance(Vector2{1, -1});
    FillTwoTriangles(255);
    outline->ModifyMeshHelperImpl(vh);
    const std::vector<UIVertex> v = Verts();
    // Four copies and the original, at 6 vertices apiece, make 30.
    ASSERT_EQ(30u, v.size());
    // The first vertex (0, 0) of each copy: (dx, dy), (dx, -dy), (-dx, dy), (-dx, -dy).
    const float offsets[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
    // Vertex k * 6 starts copy k. The source corner is the origin, so its position in a copy is
    // that copy's offset; with dy = -1 the second copy, (dx, -dy), lands on (1, 1).
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_FLOAT_EQ(offsets[k][0], v[size_t(k * 6)].position.x) << k;
        EXPECT_FLOAT_EQ(offsets[k][1], v[size_t(k * 6)].position.y) << k;
    }
    // 24 = 4 * 6 is the start of the original, which comes last so that it is drawn over its
    // copies.
    EXPECT_FLOAT_EQ(0.0f, v[24].position.x);
    EXPECT_EQ(255, v[24].color.a);
}

TEST_F(UITextAndEffectsTest, PositionAsUV1CopiesPositionsEvenWhenDisabled)
{
    PositionAsUV1* effect = AddManaged<PositionAsUV1>(MakeImageObject("uv1"));
    // Unlike the shadow, this effect does not look at its enabled state, so the positions must
    // still be copied.
    effect->set_enabled(false);
    vh->Clear();
    vh->AddVert(Vector3{10, -5, 3}, Color32{255, 255, 255, 255}, Vector2{0, 0});
    effect->ModifyMeshHelperImpl(vh);
    // Verts() leaves uv1 out, so the vertex is read back whole from the helper.
    UIVertex v{};
    vh->PopulateUIVertex(v, 0);
    EXPECT_FLOAT_EQ(10.0f, v.uv1.x);
    EXPECT_FLOAT_EQ(-5.0f, v.uv1.y);
}

TEST_F(UITextAndEffectsTest, EnablingAnEffectDirtiesOnlyItsGraphicsVertices)
{
    GameObject* go = MakeImageObject("image");
    Image* image = RectOf(go)->GetComponent<Image>();
    ASSERT_NE(nullptr, image);
    // Runs the rebuild that is pending since the image was created. Without it the dirty flags
    // would already be set and the checks below would prove nothing.
    DazazEngine::Canvas::SendWillRenderCanvases();
    Shadow* shadow = AddManaged<Shadow>(go);
    // Adding the component enables it at once, and enabling is what marks the vertices of the
    // graphic on the same object.
    EXPECT_TRUE(image->m_VertsDirty);
    EXPECT_FALSE(image->m_MaterialDirty);
    // Clears the flag once more, so that the next check sees the effect of disabling and not what
    // is left from enabling.
    DazazEngine::Canvas::SendWillRenderCanvases();
    shadow->set_enabled(false);
    EXPECT_TRUE(image->m_VertsDirty);
    // Without a graphic nothing happens.
    Shadow* alone = AddManaged<Shadow>(MakeRect("alone", 0, 0, 1, 1));
    alone->set_enabled(false);
    EXPECT_EQ(nullptr, alone->get_graphic());
}

// An effect that raises still hands the helper's lists back.
struct RaisingEffect : BaseMeshEffect
{
    // Stands in for an effect that goes wrong halfway. ModifyMeshImpl calls it through the
    // interface slot bound below, with a helper that ModifyMeshImpl itself created and has to
    // dispose.
    void Modify(VertexHelper*) { ro2ded::RaiseInvalidOperationException("effect failed"); }
    static void DefineClass(ro2ded::ClassBuilder<RaisingEffect>& c)
    {
        c.Name("UITextAndEffectsTests.dll", "Tests", "RaisingEffect")
            .Parent<BaseMeshEffect>()
            .Override(IMeshModifier::ModifyMeshHelperSlot, &RaisingEffect::Modify);
    }
};

TEST_F(UITextAndEffectsTest, TheMeshFormDisposesItsHelperWhenTheEffectRaises)
{
    RaisingEffect* effect = AddManaged<RaisingEffect>(MakeRect("raising", 0, 0, 1, 1));
    ASSERT_NE(nullptr, effect);
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    // The count is compared with its value before the call and not with zero, since other helpers,
    // such as the fixture's vh, may have lists out as well.
    const int32_t inUse = ListPool<Vector3>::Pool()->get_countActive();
    // The exception must still reach the caller; giving the lists back must not swallow it.
    EXPECT_THROW(effect->ModifyMeshImpl(mesh), ro2ded::ManagedException);
    EXPECT_EQ(inUse, ListPool<Vector3>::Pool()->get_countActive());
}

TEST_F(UITextAndEffectsTest, ATextDrawsTheGeneratedQuadsButTheLast)
{
    Text* text = MakeText("label", MakeFont(), "ab");
    text->OnPopulateMeshHelperImpl(vh);
    // Two letters give 12 vertices, or three quads: one for each letter and a closing one. The
    // text leaves out that last quad, so 8 vertices reach the helper.
    EXPECT_EQ(12, text->get_cachedTextGenerator()->TextGeneratorGetVerts()->get_Count());
    EXPECT_EQ(8, vh->get_currentVertCount());
    // Setting null over text stores the empty string and dirties only the
    // vertices; null over empty does nothing.
    DazazEngine::Canvas::SendWillRenderCanvases();
    text->set_text(nullptr);
    EXPECT_EQ(0, text->get_text()->get_Length());
    EXPECT_TRUE(text->m_VertsDirty);
    // A negative size means that the element has no opinion, so layout queries pass over it.
    EXPECT_EQ(-1.0f, text->NoFlexibleSize());
    text->OnPopulateMeshHelperImpl(vh);
    // Populating replaces what the helper held: the 8 vertices of "ab" are gone, and the empty
    // text adds none.
    EXPECT_EQ(0, vh->get_currentVertCount());
}

TEST_F(UITextAndEffectsTest, APixelPerfectCanvasSnapsTheTextByItsFirstVertex)
{
    canvas->SetPixelPerfect(true);
    // The offset of 0.3 puts the text between pixels. At a whole position there might be nothing
    // to snap, and the shift would be zero.
    Text* text = MakeText("label", MakeFont(), "ab", 0.3f);
    text->OnPopulateMeshHelperImpl(vh);
    UIVertex first{};
    vh->PopulateUIVertex(first, 0);
    const Vector3 generated = text->get_cachedTextGenerator()->TextGeneratorGetVerts()->get_Item(0).position;
    // The generator's vertices are those from before the snap. Font and text size are both 10, so
    // no scaling mixes into the difference.
    const float shift = first.position.x - generated.x;
    // The whole text moves by one offset that puts its first corner on a
    // pixel of the screen.
    EXPECT_NE(0.0f, shift);
    // The nearest pixel is at most half a pixel away; the small extra allows for float rounding.
    EXPECT_LT(std::fabs(shift), 0.5f + 1e-4f);
    UIVertex second{};
    // Vertex 4 is the first corner of the second letter. It must move by the same shift, or the
    // spacing between the letters would change.
    vh->PopulateUIVertex(second, 4);
    EXPECT_FLOAT_EQ(shift, second.position.x -
                               text->get_cachedTextGenerator()->TextGeneratorGetVerts()->get_Item(4).position.x);
}

TEST_F(UITextAndEffectsTest, ABitmapFontScalesByItsSizeOverTheTextSize)
{
    Text* text = MakeText("label", MakeFont(32), "a");
    text->set_fontSize(16);
    // Font size over text size: 32 / 16 = 2 pixels per unit.
    EXPECT_FLOAT_EQ(2.0f, text->get_pixelsPerUnit());
    text->set_fontSize(0);
    // A text size of 0 cannot be divided by, so the scale falls back to 1.
    EXPECT_FLOAT_EQ(1.0f, text->get_pixelsPerUnit());
    // The generator gets no size, style limits or best fit from it.
    text->set_fontSize(16);
    EXPECT_EQ(0, text->GetGenerationSettings(Vector2{1, 1}).fontSize);
    EXPECT_FLOAT_EQ(0.5f, Text::GetTextAnchorPivot(DazazEngine::TextAnchor::MiddleCenter).x);
    // The number is cast straight to the enum here, and the lookup still answers, with a y of 0,
    // where it might have failed.
    EXPECT_FLOAT_EQ(0.0f, Text::GetTextAnchorPivot(DazazEngine::TextAnchor(12)).y);
}

// A script's AssignDefaultFont gives the text the engine's built-in
// "Arial.ttf" font: the font of that name, not its material or texture.
TEST_F(UITextAndEffectsTest, AssignDefaultFontGivesTheBuiltinArialFont)
{
    const BuiltinResourceIds builtin;
    const SInt64 kArialFontLocalID = 10100;
    // Puts a font object under the built-in resource's id, so that the default font lookup has an
    // object to find there.
    Object* arial =
        Object::CreateByType(TypeOf<TextRendering::Font>(), BuiltinResourceIds::IdOf(kArialFontLocalID), kMemFont);
    ASSERT_NE(nullptr, arial);
    DazazEngine::Font* own = MakeFont();
    Text* text = MakeText("label", own, "ab");
    // The method is looked up by name in the runtime's member table, the way a script reaches it,
    // and not called from C++. That also checks that it is registered.
    const ro2ded::MethodInfo* assign = managed_member_table::FindMember(ro2ded::ClassOf<Text>(), "AssignDefaultFont");
    ASSERT_NE(nullptr, assign);
    std::string raised;
    // An exception from the call ends up in the string, so an empty string means that it returned
    // normally.
    managed_member_table::Call(assign, text, &raised);
    EXPECT_EQ("", raised);
    EXPECT_EQ(GetScriptingWrapper(arial), text->get_font());
    // The text goes back to its own font before the built-in one is deleted, so that it does not
    // keep a reference to a deleted object.
    text->set_font(own);
    Object::Delete(arial);
}

TEST_F(UITextAndEffectsTest, AFontTextureRebuildReachesEveryTrackedTextOfThatFont)
{
    DazazEngine::Font* font = MakeFont();
    DazazEngine::Font* other = MakeFont();
    Text* a = MakeText("a", font, "a");
    Text* b = MakeText("b", font, "b");
    Text* c = MakeText("c", other, "c");
    DazazEngine::Canvas::SendWillRenderCanvases();
    // The flags have to be clean here; otherwise the checks after the rebuild would pass whatever
    // the event did.
    ASSERT_FALSE(a->m_VertsDirty);
    DazazEngine::Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_TRUE(a->m_VertsDirty);
    EXPECT_TRUE(b->m_VertsDirty);
    // The event goes out for one font, so a text that uses another keeps its vertices.
    EXPECT_FALSE(c->m_VertsDirty);
    // A rebuild while the text populates itself does not dirty it again.
    DazazEngine::Canvas::SendWillRenderCanvases();
    // Set by hand to put the text in the state it has while it populates its mesh, when generating
    // glyphs can itself cause a texture rebuild.
    a->m_DisableFontTextureRebuiltCallback = true;
    DazazEngine::Font::InvokeTextureRebuilt_Internal(font);
    EXPECT_FALSE(a->m_VertsDirty);
    a->m_DisableFontTextureRebuiltCallback = false;

    // Untracking every text ends the subscription.
    for (Text* t : {a, b, c})
        t->set_enabled(false);
    EXPECT_EQ(0, FontUpdateTracker::Tracked()->get_Count());
    // The static event is empty again once the last font entry has gone, so nothing stays
    // subscribed between tests.
    EXPECT_EQ(nullptr, DazazEngine::Font::textureRebuilt);
    a->set_font(nullptr);
    // A text without a font has no key to be tracked under, so the call adds no entry.
    FontUpdateTracker::TrackText(a);
    EXPECT_EQ(0, FontUpdateTracker::Tracked()->get_Count());
}

TEST_F(UITextAndEffectsTest, LoadedFontDataKeepsItsSizesInRange)
{
    // The size is brought into 0 to 300 first, and the limits then follow it: min into 0 to size,
    // max into size to 300. For {500, 600, 20} the size becomes 300, which leaves 300 as the one
    // value allowed for both limits. For {-5, 3, 500} the size is 0, so min is 0 and max is cut to
    // 300.
    const struct
    {
        int32_t size, min, max;
        int32_t size2, min2, max2;
    } cases[] = {{500, 600, 20, 300, 300, 300}, {-5, 3, 500, 0, 0, 300}, {20, 10, 40, 20, 10, 40}};
    for (const auto& c : cases)
    {
        auto* data = ro2ded::New<FontData>();
        data->m_FontSize = c.size;
        data->m_MinSize = c.min;
        data->m_MaxSize = c.max;
        data->OnAfterDeserializeImpl();
        EXPECT_EQ(c.size2, data->m_FontSize) << c.size;
        EXPECT_EQ(c.min2, data->m_MinSize) << c.size;
        EXPECT_EQ(c.max2, data->m_MaxSize) << c.size;
    }
    // The usual settings come from this factory and not from the constructor: a record made with
    // New has a font size of 0, as the last check shows.
    FontData* defaults = FontData::get_defaultFontData();
    EXPECT_EQ(14, defaults->m_FontSize);
    EXPECT_TRUE(defaults->m_RichText);
    EXPECT_EQ(0, ro2ded::New<FontData>()->m_FontSize);
}

// Scripts and editors set a text's stored font settings one by one through
// the record's properties.
TEST_F(UITextAndEffectsTest, FontDataSettingsAreReadAndWrittenByName)
{
    const char* properties[] = {"font",
                                "fontSize",
                                "fontStyle",
                                "bestFit",
                                "minSize",
                                "maxSize",
                                "alignment",
                                "alignByGeometry",
                                "richText",
                                "horizontalOverflow",
                                "verticalOverflow",
                                "lineSpacing"};
    // Each property needs a getter without arguments and a setter with one, under these exact
    // names; a missing one would fail when a script asks for it.
    for (const char* p : properties)
    {
        const std::string name = p;
        EXPECT_NE(nullptr, ro2ded::FindMethod(ro2ded::ClassOf<FontData>(), ("get_" + name).c_str(), 0)) << p;
        EXPECT_NE(nullptr, ro2ded::FindMethod(ro2ded::ClassOf<FontData>(), ("set_" + name).c_str(), 1)) << p;
    }
    FontData* data = FontData::get_defaultFontData();
    Ro2DedObject* exception = nullptr;
    // Invoking by name takes its arguments as an array of objects, so the plain int goes in boxed.
    Ro2DedObject* size[] = {ro2ded::Box(int32_t(22))};
    ro2ded::RuntimeInvoke(ro2ded::FindMethod(ro2ded::ClassOf<FontData>(), "set_fontSize", 1), data, size, &exception);
    ASSERT_EQ(nullptr, exception);
    EXPECT_EQ(22, data->m_FontSize);
    Ro2DedObject* spacing[] = {ro2ded::Box(1.5f)};
    ro2ded::RuntimeInvoke(ro2ded::FindMethod(ro2ded::ClassOf<FontData>(), "set_lineSpacing", 1), data, spacing,
                          &exception);
    ASSERT_EQ(nullptr, exception);
    Ro2DedObject* read = ro2ded::RuntimeInvoke(ro2ded::FindMethod(ro2ded::ClassOf<FontData>(), "get_lineSpacing", 0),
                                               data, nullptr, &exception);
    ASSERT_NE(nullptr, read);
    // The float comes back boxed as well; ValueData points at the raw value inside the box.
    EXPECT_FLOAT_EQ(1.5f, *static_cast<const float*>(ro2ded::ValueData(read)));
}

TEST_F(UITextAndEffectsTest, ColorBlocksCompareColoursWithinTheEngineTolerance)
{
    const ColorBlock block = ColorBlock::get_defaultColorBlock();
    EXPECT_TRUE(block.Equals(block));
    EXPECT_FLOAT_EQ(245 / 255.0f, block.m_HighlightedColor.r);
    EXPECT_FLOAT_EQ(128 / 255.0f, block.m_DisabledColor.a);
    // The tolerance on a colour channel lies between these two: a change of 1e-6 still compares
    // equal and one of 1e-4 does not. Both the typed and the boxed comparison must agree on it.
    const struct
    {
        float delta;
        bool equal;
    } cases[] = {{1e-6f, true}, {1e-4f, false}};
    for (const auto& c : cases)
    {
        ColorBlock changed = block;
        changed.m_PressedColor.g += c.delta;
        EXPECT_EQ(c.equal, block.Equals(changed)) << c.delta;
        EXPECT_EQ(c.equal, block.EqualsObject(ro2ded::Box(changed))) << c.delta;
    }
    ColorBlock faster = block;
    // The fade duration has no such tolerance; 0.1000001 already makes a different block.
    faster.m_FadeDuration = 0.1000001f;
    EXPECT_FALSE(block.Equals(faster));
    // A boxed value of another type and null both compare as unequal instead of raising.
    EXPECT_FALSE(block.EqualsObject(ro2ded::Box(Color{1, 1, 1, 1})));
    EXPECT_FALSE(block.EqualsObject(nullptr));
    EXPECT_EQ("Highlighted", ro2ded::New<AnimationTriggers>()->get_highlightedTrigger()->ToUtf8());
}
// Stored numbers the loaders did not check: a fade that is not a number
// would never end, a multiplier outside 1 to 5 tints past every colour, a
// line spacing that is not finite places no line.
TEST_F(UITextAndEffectsTest, StoredColourBlockAndLineSpacingNumbersAreRepairedOnLoad)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto* selectable = AddManaged<DazazEngine::UI::Selectable>(MakeImageObject("selectable"));
    ASSERT_NE(nullptr, selectable);
    LogCapture log;
    selectable->m_Colors.m_FadeDuration = nan;
    selectable->m_Colors.m_ColorMultiplier = 0.0f;
    // The stored numbers were written straight into the fields, past any setter, so this load step
    // is what has to repair them. Each repair names its field in the log.
    selectable->OnAfterDeserializeImpl();
    EXPECT_FLOAT_EQ(0.1f, selectable->get_colors().m_FadeDuration);
    EXPECT_FLOAT_EQ(1.0f, selectable->get_colors().m_ColorMultiplier);
    EXPECT_TRUE(log.Contains("m_Colors.m_FadeDuration")) << log.ConsoleText();
    EXPECT_TRUE(log.Contains("m_Colors.m_ColorMultiplier")) << log.ConsoleText();
    // Numbers within range must come through unchanged, which shows that the repair does not
    // simply reset the block.
    selectable->m_Colors.m_FadeDuration = 0.5f;
    selectable->m_Colors.m_ColorMultiplier = 3.0f;
    selectable->OnAfterDeserializeImpl();
    EXPECT_FLOAT_EQ(0.5f, selectable->get_colors().m_FadeDuration);
    EXPECT_FLOAT_EQ(3.0f, selectable->get_colors().m_ColorMultiplier);

    DazazEngine::UI::FontData* data = DazazEngine::UI::FontData::get_defaultFontData();
    // NaN and infinity are tried separately because a check written as a comparison can catch one
    // and miss the other.
    for (float spacing : {nan, std::numeric_limits<float>::infinity()})
    {
        data->set_lineSpacing(spacing);
        data->OnAfterDeserializeImpl();
        EXPECT_FLOAT_EQ(1.0f, data->get_lineSpacing()) << spacing;
    }
    EXPECT_TRUE(log.Contains("m_LineSpacing")) << log.ConsoleText();
}

TEST_F(UITextAndEffectsTest, AShadowRefusesANaNDistanceAndANullVertexList)
{
    Shadow* shadow = AddManaged<Shadow>(MakeImageObject("shadowed"));
    // Gives the shadow a known distance, so that the check after the refusal can tell "kept" from
    // "reset".
    shadow->set_effectDistance(Vector2{3, 4});
    LogCapture log;
    shadow->set_effectDistance(Vector2{std::numeric_limits<float>::quiet_NaN(), 4});
    EXPECT_FLOAT_EQ(3.0f, shadow->get_effectDistance().x);
    EXPECT_TRUE(log.Contains("Shadow.effectDistance")) << log.ConsoleText();
    // An infinite distance is clamped as any other beyond the limit.
    shadow->set_effectDistance(Vector2{-std::numeric_limits<float>::infinity(), 4});
    EXPECT_FLOAT_EQ(-600.0f, shadow->get_effectDistance().x);
    // A null list raises the managed exception that a script would expect, instead of ending the
    // process.
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { shadow->ApplyShadowZeroAlloc(nullptr, Color32{}, 0, 0, 1, 1); }).className);
    // A range outside the list is refused before the list grows.
    auto* verts = ro2ded::New<System::Collections::Generic::List<UIVertex>>();
    verts->Add(UIVertex{});
    // The capacity is noted to show that the range is checked before any room is reserved; an end
    // of 2000000000 would otherwise ask for an enormous list.
    const int32_t capacity = verts->get_Capacity();
    // The list holds one vertex. The first range ends past it, the second starts before it, and
    // both must leave count and capacity as they were.
    for (const std::pair<int, int>& range : {std::pair{0, 2000000000}, std::pair{-1, 1}})
    {
        const int start = range.first;
        const int end = range.second;
        EXPECT_EQ("System.ArgumentOutOfRangeException",
                  ManagedRaiseOf([&] { shadow->ApplyShadowZeroAlloc(verts, Color32{}, start, end, 1, 1); }).className)
            << end;
        EXPECT_EQ(capacity, verts->get_Capacity()) << end;
        EXPECT_EQ(1, verts->get_Count()) << end;
    }
    // The valid range 0 to 1 covers the single vertex, so one copy is added and the count goes
    // from 1 to 2.
    shadow->ApplyShadowZeroAlloc(verts, Color32{}, 0, 1, 1, 1);
    EXPECT_EQ(2, verts->get_Count());
}

TEST_F(UITextAndEffectsTest, ATextRefusesALineSpacingThatIsNotFiniteAndRaisesWithoutFontData)
{
    Text* text = MakeText("text", MakeFont(), "ab");
    text->set_lineSpacing(1.5f);
    LogCapture log;
    for (float spacing : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
        text->set_lineSpacing(spacing);
    EXPECT_FLOAT_EQ(1.5f, text->get_lineSpacing());
    // One warning for each refused value, two in all, with the object's name in it so that a user
    // can find the text.
    EXPECT_EQ(2, log.CountMessages("Text.lineSpacing of 'text' is left unchanged", kLogTypeWarning))
        << log.ConsoleText();

    DazazEngine::UI::FontData* data = text->m_FontData;
    text->m_FontData = nullptr;
    // The setter has to read the record to compare the fonts, so a missing record raises at once.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { text->set_font(MakeFont(12)); }).className);
    // Put back because TearDown still deactivates this text, and that takes it out of the font
    // tracking.
    text->m_FontData = data;
}
} // namespace ui_text_and_effects_tests
