/*
 * Checks what atlases, fonts and sprite widgets compute, from name lookup down to the vertices,
 * uvs and colours that a fill appends. SpriteWidgetTest supplies records, textured atlases and a
 * TestSprite whose texture, border and pixel size come from plain fields; FillOf gathers one fill
 * in a fresh Geometry, which the tests compare with tables worked out by hand. The suite set-up
 * has to register the test assembly before a TestSprite can be added to an object.
 * EngineSpriteTest builds on the same fixture for engine sprites and their frame animation. Most
 * tests call the methods directly, while the player loop tests step the world, some together with
 * a settable clock. Static state that a test sets, such as the hover target or the loader
 * instance, is put back to null before it ends.
 */
#include <cmath>
#include <cstdint>
// Atlases and the sprite widgets' geometry: replacement chains and lookups,
// legacy conversion and name orders; the sprite base's fills checked against
// hand-computed vertex and uv tables; the atlas sprite's drawing rectangle,
// sizes and name resolution.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "game/Loader/AssetLoader.h"
#include "managed/engine/Camera.h"
#include "managed/engine/Physics.h"
#include "managed/engine/PhysicsComponents.h"
#include "managed/engine/Sprite.h"
#include "managed/engine/SpriteRenderer.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Invoke.h"
#include "plugins/UIToolkit/BitmapFontData.h"
#include "plugins/UIToolkit/UIAtlas.h"
#include "plugins/UIToolkit/UICamera.h"
#include "plugins/UIToolkit/UIDazaz2DSprite.h"
#include "plugins/UIToolkit/UIDrawCall.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIImageButton.h"
#include "plugins/UIToolkit/UILabel.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIRenderQueueFollower.h"
#include "plugins/UIToolkit/UISprite.h"
#include "plugins/UIToolkit/UISpriteAnimation.h"
#include "plugins/UIToolkit/UISpriteBase.h"
#include "plugins/UIToolkit/UITexture.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/tests/ToolkitMaterialTest.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SettableTimeManager.h"

namespace ui_sprite_widget_tests
{
using namespace uitoolkit_test_support;
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Rect;
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using DrawMode = UISpriteBase::DrawMode;
using FillShape = UISpriteBase::FillShape;
using PartMode = UISpriteBase::PartMode;

// A sprite base whose texture, border and pixel size the test sets.
struct TestSprite : UISpriteBase
{
    // The three fields are read through the overridden slots at each call, so a test can change
    // them between two fills of the same sprite. A null texture is a case of its own: tiled and
    // per-part fills then append nothing.
    DazazEngine::Texture* tex = nullptr;
    Vector4 borderValue{0.0f, 0.0f, 0.0f, 0.0f};
    float scale = 1.0f;
    DazazEngine::Texture* GetTex() { return tex; }
    Vector4 GetBorder() { return borderValue; }
    float GetScale() { return scale; }
    // The replaced slots are the way the base's fill and size code gets its texture, border and
    // pixel size. Without these overrides the fields above would have no effect on the geometry.
    static void DefineClass(ro2ded::ClassBuilder<TestSprite>& c)
    {
        c.Name("UISpriteWidgetTests.dll", "UIToolkitTests", "TestSprite")
            .Parent<UISpriteBase>()
            .Override(getMainTextureSlot, &TestSprite::GetTex)
            .Override(getBorderSlot, &TestSprite::GetBorder)
            .Override(pixelSizeSlot, &TestSprite::GetScale);
    }
};

// Handed to RegisterAssembly as the callback that defines the assembly's classes, so a further
// test class has to be listed here as well.
void DefineSpriteTestClasses()
{
    ro2ded::DefineClasses<TestSprite>();
}

// What one fill appended.
struct Geometry
{
    // Every Geometry allocates its own three lists, so the indices of one fill start at zero and
    // are not shifted by quads from an earlier one.
    GrowableList<Vector3>* v = ro2ded::New<GrowableList<Vector3>>();
    GrowableList<Vector2>* u = ro2ded::New<GrowableList<Vector2>>();
    GrowableList<Color>* c = ro2ded::New<GrowableList<Color>>();
    // A quad is four consecutive vertices, so quad q starts at vertex 4q. Within it vertex 0 is
    // the lower left corner, 1 the upper left and 2 the upper right, which is the order the
    // expectations below rely on.
    int32_t Quads() const { return v->size / 4; }
    // V, U and C read the backing buffer and do not compare the index with the list's size. Check
    // Quads() first, with ASSERT_EQ, so that a short fill ends the test before a vertex it did not
    // append is read.
    Vector3 V(int32_t i) const { return v->buffer->Data()[i]; }
    Vector2 U(int32_t i) const { return u->buffer->Data()[i]; }
    Color C(int32_t i) const { return c->buffer->Data()[i]; }
};

// The tolerance of 1e-4 absorbs float rounding from scaled paddings such as 64/31, and is still
// far smaller than a unit of the widget.
void ExpectXY(const Vector3& p, float x, float y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-4f) << what;
    EXPECT_NEAR(p.y, y, 1e-4f) << what;
}
void ExpectUV(const Vector2& p, float x, float y, const char* what)
{
    EXPECT_NEAR(p.x, x, 1e-4f) << what;
    EXPECT_NEAR(p.y, y, 1e-4f) << what;
}

class SpriteWidgetTest : public ToolkitMaterialTest
{
protected:
    // This static method hides the one of the base fixture, so the base set-up has to be called by
    // hand, and first. EngineSpriteTest inherits it, so it runs once for each of the two suites.
    // The assembly is opened at once to make a failed registration show here and not in the first
    // test that adds a TestSprite.
    static void SetUpTestSuite()
    {
        ToolkitWorldTest::SetUpTestSuite();
        ro2ded::RegisterAssembly("UISpriteWidgetTests.dll", &DefineSpriteTestClasses);
        ASSERT_NE(nullptr, ro2ded::OpenAssembly("UISpriteWidgetTests.dll"));
    }
    // Builds a record that belongs to no atlas until the caller adds it to a sprite list. The
    // rectangle defaults to zero for tests that need the name alone, while tests that draw or
    // measure pass a size in pixels.
    static UISpriteData* Record(const char* name, int32_t x = 0, int32_t y = 0, int32_t w = 0, int32_t h = 0)
    {
        UISpriteData* s = ro2ded::New<UISpriteData>();
        s->name = Text(name);
        s->SetRect(x, y, w, h);
        return s;
    }
    UIAtlas* MakeAtlas(const char* name = "atlas") { return Add<UIAtlas>(MakeObject(name)); }
    // An atlas whose material samples a texture of the size.
    UIAtlas* TexturedAtlas(int32_t w, int32_t h, const char* shader = "Hidden/Toolkit/Unlit Tinted 2")
    {
        // The texture goes onto the material before the atlas receives it. Its size matters, since
        // pixel rectangles become texture coordinates by dividing by it: 30 pixels of a 64 pixel
        // texture are 30/64.
        UIAtlas* atlas = MakeAtlas();
        DazazEngine::Material* m = MakeMaterial(shader);
        m->MaterialSetMainTexture(ro2ded::New<DazazEngine::Texture2D>(w, h));
        atlas->set_atlasMaterial(m);
        return atlas;
    }
    // A sprite base of the size with a 64 x 64 texture whose whole area is
    // the outer rectangle and the inner one a quarter in on every side.
    TestSprite* MakeTestSprite(int32_t w, int32_t h, DrawMode mode)
    {
        // The fields are written directly, past setters that clamp or mark the widget changed, so
        // a test gets exactly the size it asks for, even zero or one below the minimum.
        TestSprite* s = Add<TestSprite>(MakeObject("sprite"));
        s->width = w;
        s->height = h;
        s->drawMode = mode;
        s->tex = ro2ded::New<DazazEngine::Texture2D>(64, 64);
        return s;
    }
    // Calls Fill directly, without a panel or an atlas. Rect takes position and size, so the
    // default inner rectangle runs from 0.25 to 0.75 on both axes.
    static Geometry FillOf(UISpriteBase* s, Rect outer = Rect{0.0f, 0.0f, 1.0f, 1.0f},
                           Rect inner = Rect{0.25f, 0.25f, 0.5f, 0.5f})
    {
        Geometry g;
        s->Fill(g.v, g.u, g.c, outer, inner);
        return g;
    }
};

// --- Atlas -----------------------------------------------------------------------

TEST_F(SpriteWidgetTest, ReplacementChainsAnswerFromTheirEndAndNeverLoop)
{
    // Covers both directions of the chain: reads through a are answered by b, and writes through a
    // land in b. The record is added to b alone, so finding it through a proves that the lookup
    // follows the link.
    UIAtlas* a = MakeAtlas("a");
    UIAtlas* b = MakeAtlas("b");
    b->sprites->Add(Record("star"));
    a->set_replacement(b);
    EXPECT_EQ(b->sprites->get_Item(0), a->GetSprite(Text("star")));
    // The setter forwards along the chain, so a's own field keeps its 1 while a's getter reports
    // b's 2.
    a->set_pixelSize(2.0f);
    EXPECT_FLOAT_EQ(2.0f, b->pixelSize);
    EXPECT_FLOAT_EQ(1.0f, a->pixelSize);
    EXPECT_FLOAT_EQ(2.0f, a->get_pixelSize());

    // B -> A while A -> B: A's link back to B is cut first, never a cycle.
    b->set_replacement(a);
    EXPECT_EQ(a, b->get_replacement());
    EXPECT_EQ(nullptr, a->get_replacement());
    // An atlas set as its own replacement ends up with none, since following such a link would not
    // terminate.
    a->set_replacement(a);
    EXPECT_EQ(nullptr, a->get_replacement());

    // The chain now runs from b to a, so a is its end and stores the value itself. The stored
    // range is 0.25 to 4: 10 becomes 4, 0.1 becomes 0.25 and 1.5 stays.
    struct Case
    {
        float set, stored;
    } cases[] = {{10.0f, 4.0f}, {0.1f, 0.25f}, {1.5f, 1.5f}};
    for (const Case& c : cases)
    {
        a->set_pixelSize(c.set);
        EXPECT_FLOAT_EQ(c.stored, a->pixelSize) << c.set;
    }
    // AreRelated holds whichever of the two atlases leads to the other, while LeadsTo has a
    // direction: b reaches a, but a no longer has a link to b. A null atlas is related to nothing.
    EXPECT_TRUE(UIAtlas::AreRelated(a, b));
    EXPECT_TRUE(b->LeadsTo(a));
    EXPECT_FALSE(a->LeadsTo(b));
    EXPECT_FALSE(UIAtlas::AreRelated(a, nullptr));
}

// A NaN (a ratio of two zeros, say) has no place in a clamped range: it is
// refused with a warning and the old value stays, where infinities clamp.
TEST_F(SpriteWidgetTest, ANaNFillAmountOrPixelSizeIsRefusedAndTheOldValueKept)
{
    // NaN needs a check of its own because every ordered comparison with it is false, so a clamp
    // made of comparisons could let it through. The starting values 0.5 and 2 lie inside both
    // ranges, which makes a kept value easy to tell from a clamped one.
    TestSprite* s = MakeTestSprite(20, 20, DrawMode::Filled);
    UIAtlas* a = MakeAtlas();
    s->set_fillAmount(0.5f);
    a->set_pixelSize(2.0f);
    {
        // The capture lives in its own block, so it covers the two refused calls and is gone
        // before the infinities are set.
        LogCapture log;
        s->set_fillAmount(std::nanf(""));
        a->set_pixelSize(std::nanf(""));
        EXPECT_FLOAT_EQ(0.5f, s->fillAmount);
        EXPECT_FLOAT_EQ(2.0f, a->pixelSize);
        EXPECT_EQ(1, log.CountMessages("UISpriteBase.fillAmount: nan is not finite", kLogTypeWarning));
        EXPECT_EQ(1, log.CountMessages("UIAtlas.pixelSize: nan is not finite", kLogTypeWarning));
    }
    // Infinities compare normally and therefore clamp to the ends: plus infinity gives a fill of
    // 1, minus infinity a pixel size of 0.25.
    s->set_fillAmount(INFINITY);
    a->set_pixelSize(-INFINITY);
    EXPECT_FLOAT_EQ(1.0f, s->fillAmount);
    EXPECT_FLOAT_EQ(0.25f, a->pixelSize);
}

TEST_F(SpriteWidgetTest, LookupTakesTheLastDuplicateAndFindsAppendedSprites)
{
    UIAtlas* atlas = MakeAtlas();
    UISpriteData* first = Record("dup");
    UISpriteData* later = Record("dup");
    atlas->sprites->Add(first);
    atlas->sprites->Add(Record("other"));
    atlas->sprites->Add(later);
    EXPECT_EQ(later, atlas->GetSprite(Text("dup")));
    // Appended directly: the count differs from the dictionary's.
    UISpriteData* appended = Record("new");
    atlas->sprites->Add(appended);
    EXPECT_EQ(appended, atlas->GetSprite(Text("new")));
    // The list holds four records by now, but both "dup" records share one key, so the dictionary
    // has three entries.
    EXPECT_EQ(3, atlas->spriteIndices->get_Count()); // one entry per name
    EXPECT_EQ(nullptr, atlas->GetSprite(Text("missing")));
    EXPECT_EQ(nullptr, atlas->GetSprite(Text("")));
    EXPECT_EQ(nullptr, atlas->GetSprite(nullptr));
    // A stale index (list shortened to the same count) rebuilds.
    atlas->sprites->RemoveAt(0);
    // After the removal and this addition the list again has four records, but "dup" has moved
    // from position 2 to 1 and "new" now sits at 2. A lookup that trusted its old index would
    // return the wrong record.
    atlas->sprites->Add(Record("tail"));
    EXPECT_EQ(later, atlas->GetSprite(Text("dup")));
}

// The texture is 256 x 128. The outer rectangle becomes 0.5 x 256 = 128 by 0.5 x 128 = 64 pixels.
// It spans v 0.5 to 1, the upper half, and since pixel y counts down from the top, y is 0.
TEST_F(SpriteWidgetTest, LegacySpritesConvertOnceFromTextureCoordinates)
{
    UIAtlas* atlas = TexturedAtlas(256, 128);
    UIAtlasLegacySprite* old = ro2ded::New<UIAtlasLegacySprite>();
    old->name = Text("old");
    old->outer = Rect{0.0f, 0.5f, 0.5f, 0.5f};
    // The inner rectangle covers 16 to 112 pixels across, which leaves 16 on either side of the
    // 128. Its top at v 0.9375 is 0.0625 x 128 = 8 pixels below the outer top, and its bottom
    // coincides with the outer one.
    old->inner = Rect{0.0625f, 0.5f, 0.375f, 0.4375f};
    // Legacy padding is a fraction of the sprite and not of the texture: 0.25 of 128 and 0.5 of 64
    // both give 32 pixels.
    old->paddingLeft = 0.25f;
    old->paddingTop = 0.5f;
    atlas->coordinates = UIAtlas::Coordinates::TexCoords;
    atlas->legacySprites->Add(old);
    // The lookup itself triggers the conversion, so the coordinate kind and the legacy list have
    // to be in place before it.
    UISpriteData* s = atlas->GetSprite(Text("old"));
    ASSERT_NE(nullptr, s);
    EXPECT_EQ(0, s->x);
    EXPECT_EQ(0, s->y);
    EXPECT_EQ(128, s->width);
    EXPECT_EQ(64, s->height);
    EXPECT_EQ(16, s->borderLeft);  // inner starts 16 px right
    EXPECT_EQ(16, s->borderRight); // and ends 16 px before
    EXPECT_EQ(8, s->borderTop);    // y grows downward from the top edge
    EXPECT_EQ(0, s->borderBottom);
    EXPECT_EQ(32, s->paddingLeft);
    EXPECT_EQ(32, s->paddingTop);
    // Conversion empties the legacy list, which is what makes a second upgrade report that it had
    // nothing to do.
    EXPECT_EQ(0, atlas->legacySprites->get_Count());
    EXPECT_FALSE(atlas->UpgradeLegacySprites());

    // Without a material nothing converts.
    UIAtlas* bare = MakeAtlas("bare");
    // The size of the texture is needed to turn coordinates into pixels. Without a material the
    // old record stays in its list and is not lost.
    bare->legacySprites->Add(ro2ded::New<UIAtlasLegacySprite>());
    EXPECT_FALSE(bare->UpgradeLegacySprites());
    EXPECT_EQ(1, bare->legacySprites->get_Count());
}

// Covers the natural order, in which runs of digits compare as numbers, so x2 precedes x10, and
// capitals come before small letters. The searches afterwards depend on this sorted list, as they
// report names in list order.
TEST_F(SpriteWidgetTest, NameOrdersAndKeywordSearches)
{
    UIAtlas* atlas = MakeAtlas();
    for (const char* n : {"x10", "b", "x2", "B", "Red Button", "button blue", "red round button"})
        atlas->sprites->Add(Record(n));
    atlas->SortByNameNatural();
    std::vector<std::string> order;
    for (int32_t i = 0; i < atlas->sprites->get_Count(); ++i)
        order.push_back(ro2ded::ToUtf8(atlas->sprites->get_Item(i)->name));
    const std::vector<std::string> natural = {"B", "Red Button", "b", "button blue", "red round button", "x2", "x10"};
    EXPECT_EQ(natural, order);

    auto Names = [](GrowableList<System::String*>* list)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < list->size; ++i)
            out.push_back(ro2ded::ToUtf8(list->buffer->Data()[i]));
        return out;
    };
    // The search text is split at spaces, and the double space adds no empty word. A name must
    // contain every word, in any order and any case: "Red Button" matches, while "button blue"
    // lacks "red".
    EXPECT_EQ((std::vector<std::string>{"Red Button", "red round button"}),
              Names(atlas->GetSpriteNamesMatching(Text("BUTTON  red"))));
    // A name equal but for case is the only answer: the first such one.
    EXPECT_EQ((std::vector<std::string>{"B"}), Names(atlas->GetSpriteNamesMatching(Text("b"))));
    // A null search text filters nothing, so all seven names come back.
    EXPECT_EQ(7, atlas->GetSpriteNamesMatching(nullptr)->size);
    // "x2" is the single name with that prefix, so the random choice is fixed. With "x" either x2
    // or x10 may be picked, so the test checks the prefix and not the name. No candidate at all
    // gives null.
    EXPECT_EQ(Text("x2")->get_Length(), atlas->GetRandomSpriteName(Text("x2"))->get_Length());
    System::String* picked = atlas->GetRandomSpriteName(Text("x"));
    ASSERT_NE(nullptr, picked);
    EXPECT_TRUE(picked->StartsWith(Text("x")));
    EXPECT_EQ(nullptr, atlas->GetRandomSpriteName(Text("zz")));
}

TEST_F(SpriteWidgetTest, PremultipliedFlagFollowsTheShaderNameAndMaterialChangesRefreshSprites)
{
    UIAtlas* plain = TexturedAtlas(8, 8);
    EXPECT_FALSE(plain->get_premultipliedAlpha());
    UIAtlas* pre = TexturedAtlas(8, 8, "Toolkit/Premultiplied Colored");
    // Setting the state to -1 makes the getter work the flag out from the shader name again, in
    // place of the value kept when the material was set.
    pre->premultipliedState = -1;
    EXPECT_TRUE(pre->get_premultipliedAlpha());

    // A sprite of a related atlas drops its record when the atlas changes.
    UIAtlas* outer = MakeAtlas("outer");
    outer->set_replacement(plain);
    plain->sprites->Add(Record("dot", 0, 0, 4, 4));
    UISprite* sprite = Add<UISprite>(MakeObject("s"));
    sprite->set_atlas(outer);
    // The record has to be resolved before the change, or the null cache checked below would prove
    // nothing. The sprite points at outer, whose replacement is plain, so the notice must reach
    // users of atlases further up the chain.
    ASSERT_NE(nullptr, sprite->GetAtlasSprite());
    plain->MarkChanged();
    EXPECT_EQ(nullptr, sprite->cachedSprite);
    EXPECT_FALSE(sprite->spriteResolved);
    // The name survives the dropped record, so the next lookup can find the sprite again by name.
    EXPECT_EQ("dot", ro2ded::ToUtf8(sprite->get_spriteName()));
}

TEST_F(SpriteWidgetTest, AtlasChangesReachFontsInactiveOrNotAndTheLabelsDrawingWithThem)
{
    UIAtlas* atlas = TexturedAtlas(64, 64);
    atlas->sprites->Add(Record("glyphs", 0, 0, 32, 32));
    UIAtlas* outer = MakeAtlas("outer");
    outer->set_replacement(atlas);

    GameObject* fontObject = MakeObject("font");
    UIFont* font = Add<UIFont>(fontObject);
    // The texture name picks the atlas record that holds the font's glyphs, and is set before the
    // atlas so that the font can resolve it when it takes the atlas.
    font->get_fontData()->textureName = Text("glyphs");
    font->set_atlas(outer);
    ASSERT_EQ(atlas->get_atlasMaterial(), font->mMaterial);
    fontObject->SetActive(false);
    UIFont* unrelated = Add<UIFont>(MakeObject("other font"));
    unrelated->set_atlas(MakeAtlas("other"));
    // Keeps the material of a font on an unrelated atlas, so the end of the test can show that the
    // change did not spill over to it.
    DazazEngine::Material* unrelatedMaterial = unrelated->mMaterial;

    UILabel* label = Add<UILabel>(MakeObject("label"));
    label->set_bitmapFont(font);
    // Cleared after the label took its font, so a true flag later can come from nothing but the
    // new material.
    label->mChanged = false;

    // A new material on the end of the chain: the inactive font takes it
    // up, the label is marked for a rebuild, the other font is left alone.
    DazazEngine::Material* swapped = MakeMaterial("Toolkit/Premultiplied Colored");
    atlas->set_atlasMaterial(swapped);
    EXPECT_EQ(swapped, font->mMaterial);
    EXPECT_EQ(outer, font->get_atlas());
    EXPECT_EQ(font, label->get_bitmapFont());
    EXPECT_TRUE(label->mChanged);
    EXPECT_EQ(unrelatedMaterial, unrelated->mMaterial);
}

// A font packed into a padded atlas sprite: taking the atlas, it trims its
// glyphs to the sprite's own rectangle inside the padded one.
TEST_F(SpriteWidgetTest, AFontOnAPaddedAtlasSpriteTrimsItsGlyphsToTheSprite)
{
    UIAtlas* atlas = TexturedAtlas(64, 64);
    UISpriteData* packed = Record("glyphs", 10, 10, 20, 20);
    // Left and top padding of 2 make the padded rectangle 22 x 22, with the sprite's own pixels at
    // 2 to 22 on both axes. Glyph positions are given in this padded space.
    packed->paddingLeft = packed->paddingTop = 2;
    atlas->sprites->Add(packed);
    UIFont* font = Add<UIFont>(MakeObject("font"));
    BitmapFontData* data = font->get_fontData();
    data->textureName = Text("glyphs");
    data->charSize = 8;
    // This glyph keeps position (0, 0) and spans 0 to 8. Cut at 2 it becomes 6 x 6 at (2, 2), and
    // its offsets grow by the same 2 so that the visible part stays in place on screen.
    BitmapGlyph* a = data->GetGlyph('A', true);
    a->width = a->height = 8;
    BitmapGlyph* b = data->GetGlyph('b', true);
    // Spans 16 to 24 and passes the far edge at 22, so its size drops to 6. Its start does not
    // move, so the offsets stay zero.
    b->x = 16;
    b->y = 16;
    b->width = b->height = 8;
    font->set_atlas(atlas);
    ASSERT_EQ(packed, font->get_sprite());
    EXPECT_EQ((std::vector<int32_t>{2, 2, 6, 6, 2, 2}),
              (std::vector<int32_t>{a->x, a->y, a->width, a->height, a->offsetX, a->offsetY}))
        << "cut to the sprite's corner";
    EXPECT_EQ((std::vector<int32_t>{16, 16, 6, 6, 0, 0}),
              (std::vector<int32_t>{b->x, b->y, b->width, b->height, b->offsetX, b->offsetY}))
        << "cut to its far sides";
}

// A script renaming a font's glyph sprite: the font takes the atlas's sprite
// of the new name and the labels drawing with it are marked changed; the same
// name again changes nothing.
TEST_F(SpriteWidgetTest, AScriptRenamingTheFontsSpriteMovesItsGlyphsAndMarksItsLabels)
{
    UIAtlas* atlas = TexturedAtlas(64, 64);
    UISpriteData* regular = Record("glyphs", 0, 0, 32, 32);
    UISpriteData* bold = Record("bold", 32, 32, 32, 32);
    atlas->sprites->Add(regular);
    atlas->sprites->Add(bold);
    UIFont* font = Add<UIFont>(MakeObject("font"));
    font->get_fontData()->textureName = Text("glyphs");
    font->set_atlas(atlas);
    ASSERT_EQ(regular, font->get_sprite());
    const Rect before = font->get_uvRect();
    UILabel* label = Add<UILabel>(MakeObject("caption"));
    label->set_bitmapFont(font);

    // The setter is looked up by name with one parameter and called through the runtime, as a
    // script call would be. This also proves that the method is registered under this name, which
    // a direct C++ call would not show.
    const ro2ded::MethodInfo* setter = ro2ded::FindMethod(ro2ded::GetObjectClass(font), "set_spriteName", 1);
    ASSERT_NE(nullptr, setter);
    // Calls the setter with one managed string and checks that no exception came back through the
    // last argument.
    const auto rename = [&](const char* name)
    {
        Ro2DedObject* args[1] = {Text(name)};
        Ro2DedObject* raised = nullptr;
        ro2ded::RuntimeInvoke(setter, font, args, &raised);
        EXPECT_EQ(nullptr, raised) << name;
    };
    label->mChanged = false;
    rename("bold");
    EXPECT_EQ("bold", ro2ded::ToUtf8(font->get_spriteName()));
    EXPECT_EQ(bold, font->get_sprite());
    EXPECT_TRUE(font->UsesSprite(Text("bold")));
    EXPECT_FALSE(font->UsesSprite(Text("glyphs")));
    const Rect after = font->get_uvRect();
    // The bold record starts at pixel 32 of 64, so the uv rectangle moves right by 0.5. Both
    // records are 32 wide, so its width stays the same.
    EXPECT_FLOAT_EQ(before.m_XMin + 0.5f, after.m_XMin);
    EXPECT_FLOAT_EQ(before.m_Width, after.m_Width);
    EXPECT_TRUE(label->mChanged);

    label->mChanged = false;
    rename("bold");
    EXPECT_FALSE(label->mChanged);
    EXPECT_EQ(bold, font->get_sprite());
}

// --- Sprite base fills -----------------------------------------------------------

TEST_F(SpriteWidgetTest, SettingsClampAndMarkChangedOnlyForNewValues)
{
    TestSprite* s = MakeTestSprite(20, 20, DrawMode::Simple);
    struct Case
    {
        float set, stored;
    } cases[] = {{1.5f, 1.0f}, {-2.0f, 0.0f}, {0.25f, 0.25f}};
    // The order of the cases matters: the last one leaves 0.25 stored, and the check below sets
    // 0.25 again to show that an equal value does not mark the widget changed.
    for (const Case& c : cases)
    {
        s->set_fillAmount(c.set);
        EXPECT_FLOAT_EQ(c.stored, s->fillAmount);
    }
    s->mChanged = false;
    s->set_fillAmount(0.25f);
    EXPECT_FALSE(s->mChanged);
    s->set_fillShape(FillShape::Horizontal);
    EXPECT_TRUE(s->mChanged);

    // Minimum sizes: borders rounded and made even in the sliced modes.
    s->borderValue = Vector4{3.0f, 5.0f, 4.0f, 5.0f};
    EXPECT_EQ(2, s->get_minWidth());
    s->drawMode = DrawMode::Sliced;
    EXPECT_EQ(8, s->get_minWidth());
    EXPECT_EQ(10, s->get_minHeight());
    s->drawMode = DrawMode::PerPart;
    // The border is scaled by the pixel size before it counts: 3 and 4 become 6 and 8, together
    // 14.
    s->scale = 2.0f;
    EXPECT_EQ(14, s->get_minWidth());
}

// The pivot is at the centre, so a 40 x 20 widget runs from -20 to 20 and from -10 to 10. With
// both mirrors set the lower left corner gets the uv of the upper right one.
TEST_F(SpriteWidgetTest, SimpleAndSlicedFillsMatchTheirTables)
{
    TestSprite* s = MakeTestSprite(40, 20, DrawMode::Simple);
    s->mirror = UISpriteBase::Mirror::MirrorXY;
    s->useGradient = true;
    s->color = Color{1.0f, 0.5f, 1.0f, 1.0f};
    Geometry simple = FillOf(s);
    ASSERT_EQ(1, simple.Quads());
    ExpectXY(simple.V(0), -20.0f, -10.0f, "lower left");
    ExpectXY(simple.V(2), 20.0f, 10.0f, "upper right");
    ExpectUV(simple.U(0), 1.0f, 1.0f, "mirrored both ways");
    // The widget's green of 0.5 is multiplied by the gradient tint of the vertex's row: 0.7 at the
    // bottom gives 0.35, and 1 at the top leaves 0.5.
    EXPECT_FLOAT_EQ(0.35f, simple.C(0).g); // colour x bottom tint
    EXPECT_FLOAT_EQ(0.5f, simple.C(1).g);  // colour x top tint

    // Sliced: a zero border draws the simple quad; a border nine cells,
    // eight without the centre.
    s->mirror = UISpriteBase::Mirror::None;
    s->useGradient = false;
    s->drawMode = DrawMode::Sliced;
    EXPECT_EQ(1, FillOf(s).Quads());
    // The border sets the cell sizes in widget units, while the uvs come from the inner rectangle
    // given to the fill. So 5 units across and 2 units up each show a quarter of the texture.
    s->borderValue = Vector4{5.0f, 2.0f, 5.0f, 2.0f};
    Geometry sliced = FillOf(s);
    ASSERT_EQ(9, sliced.Quads());
    // Cell (0, 0): x -20..-15, y -10..-8, uv 0..0.25.
    ExpectXY(sliced.V(0), -20.0f, -10.0f, "corner");
    ExpectXY(sliced.V(2), -15.0f, -8.0f, "corner top right");
    ExpectUV(sliced.U(2), 0.25f, 0.25f, "corner uv");
    // Cell (1, 1) is the fifth: the centre.
    ExpectXY(sliced.V(16), -15.0f, -8.0f, "centre");
    ExpectXY(sliced.V(18), 15.0f, 8.0f, "centre top right");
    s->centerMode = PartMode::Hidden;
    // Eight remaining cells of four vertices each make 32; the hidden centre adds no vertices at
    // all.
    EXPECT_EQ(32, FillOf(s).v->size);
}

// Tiles start at the lower left corner of the widget. Across 40 units they cover 0 to 16, 16 to 32
// and 32 to 40, and the 16 unit height holds exactly one row.
TEST_F(SpriteWidgetTest, TiledFillRepeatsTheInnerRectangleAndCutsTheLastTile)
{
    // Inner rectangle 0.25 wide of a 64 px texture: 16 px tiles.
    TestSprite* s = MakeTestSprite(40, 16, DrawMode::Tiled);
    s->set_pivot(UIWidgetPivot::BottomLeft);
    const Rect outer{0.0f, 0.0f, 1.0f, 1.0f}, inner{0.25f, 0.25f, 0.25f, 0.25f};
    Geometry g = FillOf(s, outer, inner);
    ASSERT_EQ(3, g.Quads());
    // Vertices 8 to 11 belong to the third quad. It is cut to 8 of 16 units, so its uv ends at
    // 0.25 + 0.125 = 0.375 across, while the full height reaches 0.5.
    ExpectXY(g.V(8), 32.0f, 0.0f, "third tile starts after two");
    ExpectXY(g.V(10), 40.0f, 16.0f, "half a tile");
    ExpectUV(g.U(8), 0.25f, 0.25f, "tile uv start");
    ExpectUV(g.U(10), 0.375f, 0.5f, "half the inner range");

    // A tile of 1.5 scaled pixels draws nothing.
    s->scale = 1.5f / 16.0f;
    EXPECT_EQ(0, FillOf(s, outer, inner).Quads());
    s->tex = nullptr;
    s->scale = 1.0f;
    EXPECT_EQ(0, FillOf(s, outer, inner).Quads());
}

// At 16 units a tile, 100000 units need 6250 tiles per side, over 39 million quads. The fill stops
// at 65000 vertices, which are 16250 whole quads.
TEST_F(SpriteWidgetTest, TiledFillOfAHugeWidgetStopsAtTheDrawCallVertexLimit)
{
    // 16 px tiles over a widget far larger than any mesh can hold.
    TestSprite* s = MakeTestSprite(100000, 100000, DrawMode::Tiled);
    const Rect outer{0.0f, 0.0f, 1.0f, 1.0f}, inner{0.25f, 0.25f, 0.25f, 0.25f};
    EXPECT_EQ(65000, FillOf(s, outer, inner).v->size);
    // So far from the origin that a tile step is lost in the float.
    s->width = 2000000000;
    s->height = 2000000000;
    EXPECT_EQ(65000, FillOf(s, outer, inner).v->size);
    // The height is still huge here, so this shows that one empty side is enough to draw nothing.
    s->width = 0;
    EXPECT_EQ(0, FillOf(s, outer, inner).v->size);
}

TEST_F(SpriteWidgetTest, PartialAndRadialFillsCutTheQuad)
{
    TestSprite* s = MakeTestSprite(20, 20, DrawMode::Filled);
    s->set_pivot(UIWidgetPivot::BottomLeft);
    // The amount is written past the setter. At 0.0005 the visible strip would be too thin to
    // matter, and the fill appends nothing.
    s->fillAmount = 0.0005f;
    EXPECT_EQ(0, FillOf(s).Quads());

    // A full circle is one quad. Otherwise the 20 x 20 widget is split into quarters of 10 x 10.
    // The fill begins with the upper left quarter and goes on to the lower left and then the lower
    // right, but the quads are appended in the order of quarter number, so at 0.5 the lower left
    // one comes first.
    struct Case
    {
        float amount;
        std::vector<float> lowerLeftX; // per drawn quad, vertex 0
        std::vector<float> lowerLeftY;
    } radial360[] = {
        {1.0f, {0.0f}, {0.0f}},
        {0.25f, {0.0f}, {10.0f}},            // quarter 1, upper left
        {0.5f, {0.0f, 0.0f}, {0.0f, 10.0f}}, // quarters 0 and 1
        {0.75f, {0.0f, 0.0f, 10.0f}, {0.0f, 10.0f, 0.0f}},
    };
    s->fillShape = FillShape::Radial360;
    for (const Case& c : radial360)
    {
        s->fillAmount = c.amount;
        Geometry g = FillOf(s);
        ASSERT_EQ(int32_t(c.lowerLeftX.size()), g.Quads()) << c.amount;
        for (int32_t q = 0; q < g.Quads(); ++q)
            ExpectXY(g.V(q * 4), c.lowerLeftX[q], c.lowerLeftY[q], "quarter");
    }
    // At 0.25 the upper-left quarter is whole.
    s->fillAmount = 0.25f;
    Geometry quarter = FillOf(s);
    ExpectXY(quarter.V(1), 0.0f, 20.0f, "whole quarter");
    ExpectXY(quarter.V(2), 10.0f, 20.0f, "whole quarter");

    s->fillShape = FillShape::Radial90;
    // Half of a 90 degree fill is the triangle below the diagonal. It is still sent as four
    // vertices, with vertex 1 moved onto vertex 2 so that one of the two triangles has no area.
    // The uv must move along, or the picture would be distorted.
    s->fillAmount = 0.5f;
    Geometry r90 = FillOf(s);
    ASSERT_EQ(1, r90.Quads());
    ExpectXY(r90.V(1), 20.0f, 20.0f, "left top folds onto right top");
    ExpectUV(r90.U(1), 1.0f, 1.0f, "its uv too");

    s->fillShape = FillShape::Horizontal;
    // Reversed, the filled half counts from the right: x 10 to 20, with uvs from 0.5 to 1, so the
    // picture is uncovered and not squeezed.
    s->fillReversed = true;
    Geometry h = FillOf(s);
    ASSERT_EQ(1, h.Quads());
    ExpectXY(h.V(0), 10.0f, 0.0f, "right half");
    ExpectXY(h.V(2), 20.0f, 20.0f, "right half");
    ExpectUV(h.U(0), 0.5f, 0.0f, "right half of the texture");
}

TEST_F(SpriteWidgetTest, PerPartFillDrawsOnlyTheShownParts)
{
    TestSprite* s = MakeTestSprite(40, 40, DrawMode::PerPart);
    EXPECT_EQ(1, FillOf(s).Quads()); // no border: the simple quad
    s->borderValue = Vector4{4.0f, 4.0f, 4.0f, 4.0f};
    EXPECT_EQ(9, FillOf(s).Quads());
    // The five modes cover the centre and the four sides. Corners have no mode of their own: they
    // vanish when all sides are hidden.
    s->centerMode = s->leftMode = s->rightMode = s->topMode = s->bottomMode = PartMode::Hidden;
    EXPECT_EQ(0, FillOf(s).Quads());
    // Showing the left side brings three quads, the side and the two corners next to it. All three
    // start at x -20, the widget's left edge.
    s->leftMode = PartMode::Sliced;
    Geometry left = FillOf(s);
    ASSERT_EQ(3, left.Quads());
    for (int32_t q = 0; q < 3; ++q)
        EXPECT_FLOAT_EQ(-20.0f, left.V(q * 4).x);
    // A tiled centre of 16 px tiles over the 32 px middle: four tiles.
    s->leftMode = PartMode::Hidden;
    // The 4 unit border leaves 32 x 32 of the 40 x 40 widget for the centre. Tiles of 0.25 x 64 =
    // 16 fit two by two.
    s->centerMode = PartMode::Tiled;
    EXPECT_EQ(4, FillOf(s, Rect{0.0f, 0.0f, 1.0f, 1.0f}, Rect{0.25f, 0.25f, 0.25f, 0.25f}).Quads());
    s->tex = nullptr;
    EXPECT_EQ(0, FillOf(s).Quads());
}

// With a premultiplied atlas the colour channels are multiplied by the alpha, so white at alpha
// 0.5 gives red 0.5. The key colour then takes red to zero and leaves green at 0.5.
TEST_F(SpriteWidgetTest, VertexColourAppliesKeyColourAlphaAndPremultiplication)
{
    UIAtlas* atlas = TexturedAtlas(8, 8, "Toolkit/Premultiplied Colored");
    atlas->premultipliedState = -1; // a first material set by code is taken as plain
    atlas->sprites->Add(Record("dot", 0, 0, 8, 8));
    UISprite* sprite = Add<UISprite>(MakeObject("s"));
    sprite->set_atlas(atlas);
    sprite->color = Color{1.0f, 1.0f, 1.0f, 1.0f};
    sprite->finalAlpha = 1.0f;
    EXPECT_FLOAT_EQ(1.0f, sprite->get_vertexColour().r);
    sprite->finalAlpha = 0.5f;
    EXPECT_FLOAT_EQ(0.5f, sprite->get_vertexColour().r);
    sprite->useKeyColor = true;
    EXPECT_FLOAT_EQ(0.0f, sprite->get_vertexColour().r);
    EXPECT_FLOAT_EQ(0.5f, sprite->get_vertexColour().g);
}

// --- Atlas sprite ----------------------------------------------------------------

TEST_F(SpriteWidgetTest, AtlasSpriteDrawingRectangleTakesPaddingAndFlips)
{
    UIAtlas* atlas = TexturedAtlas(64, 64);
    UISpriteData* padded = Record("padded", 0, 0, 30, 30);
    padded->SetPadding(1, 1, 1, 1);
    UISpriteData* odd = Record("odd", 0, 0, 29, 30);
    odd->SetPadding(1, 1, 1, 1);
    UISpriteData* lopsided = Record("lopsided", 0, 0, 30, 30);
    lopsided->SetPadding(2, 0, 0, 0);
    atlas->sprites->Add(padded);
    atlas->sprites->Add(odd);
    atlas->sprites->Add(lopsided);
    UISprite* sprite = Add<UISprite>(MakeObject("s"));
    sprite->width = sprite->height = 64;
    sprite->set_atlas(atlas);
    // Each case gives the expected left and right edge. The lopsided record has 2 pixels of left
    // padding, 4 units at scale 2, and mirroring moves that gap to the right side.
    struct Case
    {
        const char* name;
        UISpriteBase::Mirror mirror;
        float x0, x1;
    } cases[] = {
        {"padded", UISpriteBase::Mirror::None, -30.0f, 30.0f},
        // 31 wide padded: one more unit of right padding, scale 64/31.
        {"odd", UISpriteBase::Mirror::None, -32.0f + 64.0f / 31.0f, 32.0f - 2.0f * 64.0f / 31.0f},
        {"lopsided", UISpriteBase::Mirror::None, -32.0f + 4.0f, 32.0f},
        {"lopsided", UISpriteBase::Mirror::MirrorX, -32.0f, 32.0f - 4.0f},
    };
    for (const Case& c : cases)
    {
        sprite->set_spriteName(Text(c.name));
        sprite->mirror = c.mirror;
        const Vector4 d = sprite->get_drawingDimensions();
        EXPECT_NEAR(c.x0, d.x, 1e-4f) << c.name;
        EXPECT_NEAR(c.x1, d.z, 1e-4f) << c.name;
    }

    // Filling: outer and inner rectangles in texture coordinates, y flipped.
    sprite->mirror = UISpriteBase::Mirror::None;
    sprite->set_spriteName(Text("padded"));
    Geometry g;
    sprite->OnFill(g.v, g.u, g.c);
    ASSERT_EQ(1, g.Quads());
    // The record occupies the top 30 rows, counted downward, while v counts upward. Its lower edge
    // is therefore at 1 - 30/64 and its upper edge at 1.
    ExpectUV(g.U(0), 0.0f, 1.0f - 30.0f / 64.0f, "lower left of the record");
    ExpectUV(g.U(2), 30.0f / 64.0f, 1.0f, "upper right");
}

TEST_F(SpriteWidgetTest, AtlasSpriteRecordAtTheIntegerLimitKeepsItsDrawingRectangleInside)
{
    // Padding added to the widest stored width does not wrap to a negative size.
    UIAtlas* atlas = TexturedAtlas(64, 64);
    // Width plus the two paddings is three times INT32_MAX, far beyond 32 bits. The tests below
    // ask for an ordered rectangle within the 64 unit widget and finite uvs, not for particular
    // values.
    UISpriteData* huge = Record("huge", 0, 0, INT32_MAX, INT32_MAX);
    huge->SetPadding(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    huge->SetBorder(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    atlas->sprites->Add(huge);
    UISprite* sprite = Add<UISprite>(MakeObject("s"));
    sprite->width = sprite->height = 64;
    sprite->set_atlas(atlas);
    sprite->set_spriteName(Text("huge"));
    const Vector4 d = sprite->get_drawingDimensions();
    EXPECT_GE(d.x, -32.0f);
    EXPECT_LE(d.z, 32.0f);
    EXPECT_LE(d.x, d.z);
    Geometry g;
    sprite->OnFill(g.v, g.u, g.c);
    for (int32_t i = 0; i < g.v->size; ++i)
        EXPECT_TRUE(std::isfinite(g.U(i).x) && std::isfinite(g.U(i).y));
}

// The sizes here follow from the records: the two 10 pixel borders set a minimum width of 20, so
// asking for 4 gives 20. The order matters, because each step works on the mode, name and width
// left by the one before.
TEST_F(SpriteWidgetTest, AtlasSpriteSizesNamesAndLegacyCentre)
{
    UIAtlas* atlas = TexturedAtlas(64, 64);
    UISpriteData* framed = Record("frame", 0, 0, 40, 20);
    framed->SetBorder(10, 0, 10, 0);
    UISpriteData* plain = Record("plain", 0, 0, 33, 16);
    plain->SetPadding(0, 1, 0, 0);
    atlas->sprites->Add(framed);
    atlas->sprites->Add(plain);
    UISprite* sprite = Add<UISprite>(MakeObject("s"));
    sprite->set_atlas(atlas);
    // An empty name takes the atlas's first sprite.
    EXPECT_EQ("frame", ro2ded::ToUtf8(sprite->get_spriteName()));
    sprite->set_drawMode(DrawMode::Sliced);
    EXPECT_GE(sprite->get_minWidth(), 20);
    sprite->set_width(4);
    EXPECT_EQ(20, sprite->width);
    // A bordered sliced sprite keeps its size when made pixel-perfect.
    sprite->set_width(50);
    sprite->MakePixelPerfect();
    EXPECT_EQ(50, sprite->width);

    sprite->set_drawMode(DrawMode::Simple);
    sprite->set_spriteName(Text("plain"));
    sprite->MakePixelPerfect(); // resolves the new name first
    // The width 33 has no padding and is raised to the even 34. The height 16 with 1 pixel of
    // padding is 17 and becomes 18.
    EXPECT_EQ(34, sprite->width);
    EXPECT_EQ(18, sprite->height);

    // The same name again changes nothing; another one re-resolves.
    sprite->mChanged = false;
    sprite->set_spriteName(Text("plain"));
    EXPECT_FALSE(sprite->mChanged);
    sprite->set_spriteName(Text("frame"));
    EXPECT_TRUE(sprite->mChanged);
    // Setting a name does not search the atlas at once; it clears the flag and the next lookup
    // resolves it. That is why the unknown name below is reported by GetAtlasSprite and not by the
    // setter.
    EXPECT_FALSE(sprite->spriteResolved);
    sprite->set_spriteName(Text("nothing"));
    EXPECT_EQ(nullptr, sprite->GetAtlasSprite());
    EXPECT_FALSE(sprite->get_isValid());

    sprite->set_fillCenter(false);
    EXPECT_EQ(PartMode::Hidden, sprite->centerMode);
    UISprite* old = Add<UISprite>(MakeObject("old"));
    // OnInit carries an old setting over: a false flag hides the centre and is then set back to
    // true. Because of that reset, a later OnInit does not override a centre mode chosen
    // afterwards.
    old->legacyFillCenter = false;
    old->OnInit();
    EXPECT_TRUE(old->legacyFillCenter);
    EXPECT_EQ(PartMode::Hidden, old->centerMode);

    // Without an atlas: no material, unit pixel size, no border.
    UISprite* bare = Add<UISprite>(MakeObject("bare"));
    EXPECT_EQ(nullptr, bare->get_material());
    EXPECT_FLOAT_EQ(1.0f, bare->get_pixelSize());
    EXPECT_FALSE(bare->get_premultipliedAlpha());
}

// A copied sprite keeps its atlas, its sprite name and its drawing style, so
// a copied button draws its background as the original does; the resolved
// sprite is worked out again.
TEST_F(SpriteWidgetTest, ACopiedSpriteKeepsItsAtlasNameAndDrawingStyle)
{
    UIAtlas* atlas = TexturedAtlas(64, 64);
    // An empty name takes the atlas's first sprite. With "first" ahead of "frame", a copy that
    // lost its name would therefore show the wrong sprite and fail the name check.
    atlas->sprites->Add(Record("first", 0, 0, 8, 8));
    atlas->sprites->Add(Record("frame", 0, 0, 40, 20));
    DazazEngine::GameObject* go = MakeObject("button");
    UISprite* sprite = Add<UISprite>(go);
    sprite->set_atlas(atlas);
    sprite->set_spriteName(Text("frame"));
    sprite->set_drawMode(DrawMode::Filled);
    sprite->set_fillShape(UISpriteBaseFillShape::Radial180);
    sprite->set_fillAmount(0.25f);
    sprite->set_fillReversed(true);
    sprite->set_mirror(UISpriteBaseMirror::MirrorY);

    auto* clone = ro2ded::As<DazazEngine::GameObject>(DazazEngine::Object::ObjectInstantiate(go));
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(clone));
    UISprite* copy = clone->GetComponent<UISprite>();
    ASSERT_NE(nullptr, copy);
    ASSERT_NE(sprite, copy);
    EXPECT_EQ(atlas, copy->get_atlas());
    EXPECT_EQ("frame", ro2ded::ToUtf8(copy->get_spriteName()));
    EXPECT_EQ(DrawMode::Filled, copy->get_drawMode());
    EXPECT_EQ(UISpriteBaseFillShape::Radial180, copy->get_fillShape());
    EXPECT_FLOAT_EQ(0.25f, copy->get_fillAmount());
    EXPECT_TRUE(copy->get_fillReversed());
    EXPECT_EQ(UISpriteBaseMirror::MirrorY, copy->get_mirror());
    // The copy resolves to the very record held by the atlas, so both widgets share the atlas and
    // its data is not cloned.
    EXPECT_EQ(atlas->sprites->get_Item(1), copy->GetAtlasSprite());
    EXPECT_NE(nullptr, copy->get_material());
}

// --- Texture widget --------------------------------------------------------------

TEST_F(SpriteWidgetTest, TextureWidgetKeepsAspectSnapsToEvenSizesAndCorrectsOddTextures)
{
    UITexture* w = Add<UITexture>(MakeObject("t"));
    // A 64 x 32 texture is twice as wide as high. On a 100 x 100 widget it may take 50 units of
    // height, centred, so the draw region runs from 0.25 to 0.75 vertically. OnUpdate is the step
    // that works this out.
    w->width = w->height = 100;
    w->set_mainTexture(ro2ded::New<DazazEngine::Texture2D>(64, 32));
    w->set_fixedAspect(true);
    w->OnUpdate();
    const Vector4 r = w->get_drawRegion();
    EXPECT_FLOAT_EQ(0.0f, r.x);
    EXPECT_FLOAT_EQ(0.25f, r.y);
    EXPECT_FLOAT_EQ(1.0f, r.z);
    EXPECT_FLOAT_EQ(0.75f, r.w);

    w->set_fixedAspect(false);
    w->set_mainTexture(ro2ded::New<DazazEngine::Texture2D>(65, 33));
    w->MakePixelPerfect();
    // The texture's 65 x 33 is raised to the next even numbers, 66 x 34.
    EXPECT_EQ(66, w->width);
    EXPECT_EQ(34, w->height);

    // Odd texture width: the right edge moves in by one scaled pixel.
    w->set_mainTexture(ro2ded::New<DazazEngine::Texture2D>(101, 100));
    w->set_pivot(UIWidgetPivot::BottomLeft);
    w->width = w->height = 100;
    const Vector4 d = w->get_drawingDimensions();
    EXPECT_FLOAT_EQ(0.0f, d.x);
    // One texture pixel is 100/101 of a unit here, so the right edge lands near 99.01 in place of
    // 100.
    EXPECT_NEAR(100.0f - 100.0f / 101.0f, d.z, 1e-4f);

    w->mChanged = false;
    // The given rectangle equals the one already set, so the widget is not marked changed and
    // would not be rebuilt for nothing.
    w->set_uvRect(Rect{0.0f, 0.0f, 1.0f, 1.0f});
    EXPECT_FALSE(w->mChanged);
    EXPECT_FALSE(w->get_premultipliedAlpha());

    // A texture without size draws nothing; a sized one fills its uv rect.
    Geometry g;
    w->set_uvRect(Rect{0.5f, 0.0f, 0.5f, 1.0f});
    w->OnFill(g.v, g.u, g.c);
    ASSERT_EQ(1, g.Quads());
    EXPECT_NEAR(0.5f, g.U(0).x, 1e-5f);
}

// --- Engine sprite widget and its animation ---------------------------------------

class EngineSpriteTest : public SpriteWidgetTest
{
protected:
    // A sprite of the rectangle whose packed copy lost `trimLeft` columns.
    DazazEngine::Sprite* MakeEngineSprite(float w, float h, float trimLeft = 0.0f)
    {
        // The sprite has a centred pivot and 100 pixels per unit. Trimming is imitated on the
        // native object by narrowing the texture rectangle and recording the same shift as its
        // offset, while the full rectangle keeps its size; the two together tell a widget how much
        // margin was removed.
        auto* tex = ro2ded::New<DazazEngine::Texture2D>(128, 128);
        DazazEngine::Sprite* s = DazazEngine::Sprite::Create(tex, Rect{0.0f, 0.0f, w, h}, Vector2{0.5f, 0.5f}, 100.0f);
        ::Sprite* native = GetNativeOrNull<::Sprite>(reinterpret_cast<ScriptingObjectPtr>(s));
        if (native != nullptr && trimLeft != 0.0f)
        {
            native->GetRenderData().textureRect = Rectf(trimLeft, 0.0f, w - trimLeft, h);
            native->GetRenderData().textureRectOffset = Vector2f(trimLeft, 0.0f);
        }
        return s;
    }
};

TEST_F(EngineSpriteTest, DrawingRectangleScalesTheTrimmedMarginsAndKeepsAspect)
{
    UIDazaz2DSprite* w = Add<UIDazaz2DSprite>(MakeObject("e"));
    w->width = 62;
    w->height = 40;
    w->set_engineSprite(MakeEngineSprite(31.0f, 20.0f, 1.0f));
    const Vector4 d = w->get_drawingDimensions();
    // 31 wide is odd: one more pixel of right margin, both scaled by 2.
    EXPECT_FLOAT_EQ(-31.0f + 2.0f, d.x);
    EXPECT_FLOAT_EQ(31.0f - 2.0f, d.z);

    // A 100 x 50 sprite on a square widget fills half the height, hence 0.25 to 0.75.
    w->width = w->height = 100;
    w->set_engineSprite(MakeEngineSprite(100.0f, 50.0f));
    w->keepAspect = true;
    w->OnUpdate();
    const Vector4 r = w->get_drawRegion();
    EXPECT_FLOAT_EQ(0.25f, r.y);
    EXPECT_FLOAT_EQ(0.75f, r.w);

    w->keepAspect = false;
    // Switching the aspect off does not bring back the full region here, so the test restores it
    // by hand before measuring the next sprite.
    w->set_drawRegion(Vector4{0.0f, 0.0f, 1.0f, 1.0f});
    w->set_engineSprite(MakeEngineSprite(33.0f, 16.0f));
    w->MakePixelPerfect();
    EXPECT_EQ(34, w->width);
    EXPECT_EQ(16, w->height);

    w->mChanged = false;
    // A border that differs by 1e-6 counts as equal, so rounding noise does not cause a rebuild,
    // while 2 does.
    w->set_border(Vector4{1e-6f, 0.0f, 0.0f, 0.0f});
    EXPECT_FALSE(w->mChanged);
    w->set_border(Vector4{2.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_TRUE(w->mChanged);
}

// An engine-sprite widget and a texture widget in a panel, their material,
// shader and border set as scripts set them: the player loop's panel update
// fills both into draw calls of the material or of the shader's.
TEST_F(EngineSpriteTest, PanelFramesDrawEngineSpriteAndTextureWidgetsWithTheirMaterialsAndShaders)
{
    SettableTimeManager time;
    // The clock and the world step by the same 0.02 s, so the components see a time that agrees
    // with the frame being run.
    auto frame = [&]
    {
        time.Frame(0.02);
        m_World.Frame(0.02);
    };
    GameObject* panelGo = MakeObject("panel");
    UIPanel* panel = Add<UIPanel>(panelGo);
    UIDazaz2DSprite* sprite = Add<UIDazaz2DSprite>(MakeObject("sprite", panelGo));
    sprite->width = sprite->height = 32;
    sprite->set_engineSprite(MakeEngineSprite(32.0f, 32.0f));
    DazazEngine::Material* spriteMaterial = MakeMaterial();
    sprite->set_material(spriteMaterial);
    UITexture* texture = Add<UITexture>(MakeObject("texture", panelGo));
    texture->width = texture->height = 64;
    // The higher depth places the texture widget after the sprite, so the draw calls come in the
    // order checked below. Their materials differ, so they cannot share one draw call.
    texture->depth = 1;
    texture->set_mainTexture(ro2ded::New<DazazEngine::Texture2D>(64, 64));
    DazazEngine::Material* textureMaterial = MakeMaterial("Hidden/Toolkit/Unlit Tinted 2");
    texture->set_material(textureMaterial);
    texture->drawMode = DrawMode::Sliced;
    texture->set_border(Vector4{8.0f, 8.0f, 8.0f, 8.0f});
    EXPECT_EQ(spriteMaterial, sprite->get_material());
    EXPECT_EQ(spriteMaterial->get_shader(), sprite->get_shader());
    EXPECT_FALSE(sprite->get_premultipliedAlpha());
    EXPECT_EQ(1.0f, sprite->get_pixelSize());
    frame();
    frame();
    ASSERT_EQ(2, panel->drawCalls->size);
    EXPECT_EQ(spriteMaterial, panel->drawCalls->buffer->Data()[0]->get_baseMaterial());
    // A quad is two triangles, so the simple sprite gives 2. The border of 8 in sliced mode makes
    // nine cells and 18 triangles.
    EXPECT_EQ(2, panel->drawCalls->buffer->Data()[0]->get_triangles()) << "one quad";
    EXPECT_EQ(textureMaterial, panel->drawCalls->buffer->Data()[1]->get_baseMaterial());
    EXPECT_EQ(18, panel->drawCalls->buffer->Data()[1]->get_triangles()) << "nine sliced quads";

    // A shader in place of the material: the texture widget leaves the
    // material and its panel, to be drawn again with the shader's.
    DazazEngine::Shader* other = ShaderNamed("Toolkit/Unlit Premultiplied Colored");
    texture->set_shader(other);
    EXPECT_EQ(nullptr, texture->get_material());
    EXPECT_EQ(other, texture->get_shader());
    // The widget has left its panel, because its old draw call was built for the material it just
    // gave up.
    EXPECT_EQ(nullptr, texture->panel);
    sprite->set_shader(other);
    EXPECT_EQ(spriteMaterial->get_shader(), sprite->get_shader()) << "the material's shader still rules";
}

// The player loop's first frame starts a frame animation: its Start plays
// from the first frame, which the widget is handed.
TEST_F(EngineSpriteTest, TheFirstFrameStartsAFrameAnimationOnItsFirstSprite)
{
    GameObject* go = MakeObject("anim");
    UIDazaz2DSprite* target = Add<UIDazaz2DSprite>(go);
    UIDazaz2DSpriteAnimation* anim = Add<UIDazaz2DSpriteAnimation>(go);
    anim->frames = System::ArrayOf<DazazEngine::Sprite*>::New(2);
    for (int32_t i = 0; i < 2; ++i)
        anim->frames->Data()[i] = MakeEngineSprite(8.0f, 8.0f);
    // The widget has no pending sprite before the frame, so the one found afterwards was handed
    // over by the animation.
    ASSERT_EQ(nullptr, target->pendingSprite);
    m_World.Frame();
    EXPECT_TRUE(anim->get_enabled());
    EXPECT_EQ(anim->frames->Data()[0], target->pendingSprite);
}

TEST_F(EngineSpriteTest, FrameAnimationStopsAtTheEndWithoutLoopingAndRestartsFromTheLast)
{
    GameObject* go = MakeObject("anim");
    UIDazaz2DSprite* target = Add<UIDazaz2DSprite>(go);
    UIDazaz2DSpriteAnimation* anim = Add<UIDazaz2DSpriteAnimation>(go);
    anim->frames = System::ArrayOf<DazazEngine::Sprite*>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        anim->frames->Data()[i] = MakeEngineSprite(8.0f, 8.0f);
    // A negative rate plays backwards. From frame 0 the next step would go before the start, and
    // without looping that ends the animation with the index still at 0.
    anim->frameRate = -10;
    anim->looping = false;
    anim->ShowFrame();
    EXPECT_EQ(anim->frames->Data()[0], target->pendingSprite);
    // A due time far in the past makes the next Update step at once, whatever the clock reads.
    anim->nextFrameTime = -1e9f;
    anim->Update();
    EXPECT_FALSE(anim->get_enabled());
    EXPECT_EQ(0, anim->frameIndex);
    // A backward animation that has run out begins again at its far end, which is index 2 of three
    // frames.
    anim->Play();
    EXPECT_TRUE(anim->get_enabled());
    EXPECT_EQ(2, anim->frameIndex);
    EXPECT_EQ(anim->frames->Data()[2], target->pendingSprite);
    // The widget takes a pending sprite at its next update.
    target->OnUpdate();
    EXPECT_EQ(anim->frames->Data()[2], target->get_engineSprite());
    EXPECT_EQ(nullptr, target->pendingSprite);

    // Neither target on the object: the animation switches itself off.
    UIDazaz2DSpriteAnimation* lonely = Add<UIDazaz2DSpriteAnimation>(MakeObject("lonely"));
    lonely->frames = anim->frames;
    lonely->ShowFrame();
    EXPECT_FALSE(lonely->get_enabled());
}

// --- Sprite animation and image button --------------------------------------------

namespace
{
// Both callbacks raise the same counter, so its growth tells how many of them ran. They are
// separate functions so that the lasting and the one-shot subscription have different targets.
int gFinished = 0;
void CountFinish()
{
    ++gFinished;
}
void CountFinishOnce()
{
    ++gFinished;
}
} // namespace

TEST_F(SpriteWidgetTest, SpriteAnimationStepsByElapsedTimeAndFinishesOnce)
{
    UIAtlas* atlas = TexturedAtlas(64, 64);
    for (const char* n : {"run2", "run1", "idle"})
        atlas->sprites->Add(Record(n, 0, 0, 8, 8));
    GameObject* go = MakeObject("a");
    UISprite* sprite = Add<UISprite>(go);
    sprite->set_atlas(atlas);
    UISpriteAnimation* anim = Add<UISpriteAnimation>(go);
    anim->sprite = sprite;
    anim->pixelSnap = false;
    anim->set_namePrefix(Text("run"));
    // The prefix keeps run1 and run2 and leaves out idle. The names are sorted, so run1 is first
    // although the atlas lists run2 before it.
    ASSERT_EQ(2, anim->get_frames());
    EXPECT_EQ("run1", ro2ded::ToUtf8(anim->frameNames->get_Item(0)));

    // 0.25 s at 30 frames per second: 7 frames, the rest kept.
    anim->Advance(0.25f);
    EXPECT_EQ(7 % 2, anim->frameIndex % 2);
    EXPECT_NEAR(0.25f - 7.0f / 30.0f, anim->elapsed, 1e-5f);
    anim->elapsed = 0.0f;
    // The step is cut to one second. After 29 steps the expected rest is one frame time, 1/30 s.
    anim->Advance(3.0f); // counts as one second
    EXPECT_NEAR(1.0f - 29.0f / 30.0f, anim->elapsed, 1e-4f);

    // Not looping: the end stops it, the callbacks run once and the sprite
    // keeps the last frame.
    gFinished = 0;
    EventDelegate::Add(anim->onFinished, EventDelegate::Callback::Create(&CountFinish));
    EventDelegate::Add(anim->onFinished, EventDelegate::Callback::Create(&CountFinishOnce), true);
    anim->set_loop(false);
    anim->ResetToBeginning();
    // Slightly more than one frame time, so that rounding cannot hold back the single step from
    // run1 to run2.
    anim->Advance(1.0f / 30.0f + 1e-4f);
    EXPECT_EQ("run2", ro2ded::ToUtf8(sprite->get_spriteName()));
    anim->Advance(0.9f);
    EXPECT_FALSE(anim->get_isPlaying());
    EXPECT_EQ(2, gFinished);
    EXPECT_EQ("run2", ro2ded::ToUtf8(sprite->get_spriteName()));
    EXPECT_EQ(1, anim->onFinished->get_Count()); // the one-shot one is gone
    anim->ResetToBeginning();
    // Replaying passes the end again within 0.1 s, three frame times. The counter grows by one,
    // since the one-shot callback was removed after its first call.
    anim->Advance(0.1f);
    EXPECT_EQ(3, gFinished);
}

// The animation steps in the frame's Update by the real time that passed.
TEST_F(SpriteWidgetTest, PlayerLoopFramesStepTheSpriteAnimationByRealTime)
{
    SettableTimeManager time;
    UIAtlas* atlas = TexturedAtlas(64, 64);
    for (const char* n : {"run1", "run2", "run3"})
        atlas->sprites->Add(Record(n, 0, 0, 8, 8));
    GameObject* go = MakeObject("a");
    UISprite* sprite = Add<UISprite>(go);
    sprite->set_atlas(atlas);
    UISpriteAnimation* anim = Add<UISpriteAnimation>(go);
    anim->sprite = sprite;
    anim->pixelSnap = false;
    anim->set_namePrefix(Text("run"));
    // At 10 frames per second a step takes 0.1 s, and each loop frame lasts 0.11 s. The rests of
    // 0.01, 0.02 and 0.03 s stay below a step, so each frame advances the animation once. The
    // third step would pass run3 and stops it there.
    anim->set_framesPerSecond(10);
    anim->set_loop(false);
    anim->ResetToBeginning();
    ASSERT_EQ(3, anim->get_frames());
    const char* expected[] = {"run2", "run3"};
    for (const char* name : expected)
    {
        time.Frame(0.11);
        m_World.Frame(0.11);
        EXPECT_EQ(name, ro2ded::ToUtf8(sprite->get_spriteName()));
    }
    time.Frame(0.11);
    m_World.Frame(0.11);
    EXPECT_FALSE(anim->get_isPlaying());
    EXPECT_EQ("run3", ro2ded::ToUtf8(sprite->get_spriteName()));
}

TEST_F(SpriteWidgetTest, ImageButtonShowsTheStateSpriteOnlyWhenTheAtlasHasIt)
{
    UIAtlas* atlas = TexturedAtlas(64, 64);
    for (const char* n : {"normal", "hover", "pressed", "off"})
        atlas->sprites->Add(Record(n, 0, 0, 8, 8));
    GameObject* go = MakeObject("button");
    UISprite* sprite = Add<UISprite>(go);
    sprite->set_atlas(atlas);
    sprite->set_spriteName(Text("normal"));
    UIImageButton* button = Add<UIImageButton>(go);
    button->target = sprite;
    button->pixelSnap = false;
    button->normalSprite = Text("normal");
    button->hoverSprite = Text("hover");
    button->pressedSprite = Text("pressed");
    button->disabledSprite = Text("off");
    // Without a collider: disabled, and enabling changes nothing.
    button->set_isEnabled(true);
    EXPECT_FALSE(button->get_isEnabled());

    // The collider is what makes the button enabled, so the press and hover checks need it in
    // place.
    Add<DazazEngine::BoxCollider>(go);
    ASSERT_TRUE(button->get_isEnabled());
    // The atlas has no such name, so the sprite keeps showing the normal state in place of
    // nothing.
    button->SetSprite(Text("missing"));
    EXPECT_EQ("normal", ro2ded::ToUtf8(sprite->get_spriteName()));
    button->OnPress(true);
    EXPECT_EQ("pressed", ro2ded::ToUtf8(sprite->get_spriteName()));
    // On release the button looks at the static hover target: its own object gives the hover
    // sprite, anything else the normal one. The value is shared by the whole program, so it is
    // cleared again below.
    UICamera::hoverTarget = go;
    button->OnPress(false);
    EXPECT_EQ("hover", ro2ded::ToUtf8(sprite->get_spriteName()));
    UICamera::hoverTarget = nullptr;
    button->OnPress(true);
    button->OnPress(false);
    EXPECT_EQ("normal", ro2ded::ToUtf8(sprite->get_spriteName()));
    button->set_isEnabled(false);
    EXPECT_EQ("off", ro2ded::ToUtf8(sprite->get_spriteName()));
    // A disabled button ignores hovering and keeps its disabled sprite.
    button->OnHover(true);
    EXPECT_EQ("off", ro2ded::ToUtf8(sprite->get_spriteName()));
}

// --- Render queue follower ----------------------------------------------------------

TEST_F(SpriteWidgetTest, FollowerTakesTheDrawCallQueuePlusItsOffsetAndUnhooksCleanly)
{
    GameObject* top = MakeObject("sprite");
    UISprite* sprite = Add<UISprite>(top);
    GameObject* child = MakeObject("fx", top);
    DazazEngine::MeshRenderer* r = Add<DazazEngine::MeshRenderer>(child);
    r->set_material(MakeMaterial());
    UIRenderQueueFollower* follower = Add<UIRenderQueueFollower>(child);
    follower->queueOffset = 1;
    // Disabling first and then refreshing makes the follower subscribe anew with the offset set
    // above.
    follower->OnDisable();
    follower->Refresh();
    ASSERT_NE(nullptr, sprite->onRender);

    DazazEngine::Material* drawCallMaterial = MakeMaterial();
    drawCallMaterial->set_renderQueue(3002);
    // Invoking the delegate by hand plays the part of the draw call reporting its material. The
    // queue 3002 plus the offset 1 gives 3003, and a second report of 3005 gives 3006, so the
    // follower does not stop after the first one.
    sprite->onRender->Invoke(drawCallMaterial);
    EXPECT_EQ(3003, r->get_material()->get_renderQueue());
    drawCallMaterial->set_renderQueue(3005);
    sprite->onRender->Invoke(drawCallMaterial);
    EXPECT_EQ(3006, r->get_material()->get_renderQueue());

    // Toggling leaves one subscription at most.
    for (int i = 0; i < 3; ++i)
    {
        follower->OnDisable();
        follower->Refresh();
    }
    EXPECT_EQ(1, sprite->onRender->GetInvocationList()->get_Length());
    follower->OnDisable();
    // Removing the last subscriber leaves a null delegate, so the widget carries no leftover
    // reference to the disabled follower.
    EXPECT_EQ(nullptr, sprite->onRender);

    // A widget of another kind: one frame later, the panel's first queue
    // plus the offset.
    GameObject* panelGo = MakeObject("panel");
    UIPanel* panel = Add<UIPanel>(panelGo);
    panel->startingRenderQueue = 3000;
    GameObject* plainGo = MakeObject("plain", panelGo);
    // A plain widget is followed without its render callback. The value comes from the panel
    // above: 3000 + 5 = 3005.
    Add<UIWidget>(plainGo);
    GameObject* fx = MakeObject("fx", plainGo);
    DazazEngine::MeshRenderer* pr = Add<DazazEngine::MeshRenderer>(fx);
    pr->set_material(MakeMaterial());
    UIRenderQueueFollower* waiting = Add<UIRenderQueueFollower>(fx);
    waiting->queueOffset = 5;
    waiting->Refresh();
    m_World.Frame();
    m_World.Frame();
    EXPECT_EQ(3005, pr->get_material()->get_renderQueue());

    // No widget above: 3080, whatever the offset.
    GameObject* loose = MakeObject("loose");
    DazazEngine::MeshRenderer* lr = Add<DazazEngine::MeshRenderer>(loose);
    lr->set_material(MakeMaterial());
    UIRenderQueueFollower* free = Add<UIRenderQueueFollower>(loose);
    free->queueOffset = 7;
    free->Refresh();
    EXPECT_EQ(3080, lr->get_material()->get_renderQueue());
    // The material also gets a clip rectangle from -1 to 1 on both axes.
    EXPECT_EQ((Vector4{-1.0f, -1.0f, 1.0f, 1.0f}),
              lr->get_material()->MaterialGetVector(Text(uitoolkit::kClipRectProperty)));
}

// --- Widget colliders ------------------------------------------------------------------

TEST_F(SpriteWidgetTest, CollidersFollowTheEventCameraKindAndTheWidgetRectangle)
{
    GameObject* camGo = MakeObject("cam");
    DazazEngine::Camera* cam = Add<DazazEngine::Camera>(camGo);
    // Bit 9 makes this camera see layer 9. The kind of collider depends on the event camera that
    // sees the widget's layer, so the layer has to be set before the collider is added.
    cam->set_cullingMask(1 << 9);
    UICamera* events = Add<UICamera>(camGo);
    events->raycastMode = UICamera::UI2D;

    GameObject* flatGo = MakeObject("flat");
    flatGo->set_layer(9);
    UIWidget* flat = Add<UIWidget>(flatGo);
    flat->width = 100;
    flat->height = 50;
    UITools::AddColliderToWidget(flatGo);
    DazazEngine::BoxCollider2D* box2D = flatGo->GetComponent<DazazEngine::BoxCollider2D>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(box2D));
    EXPECT_TRUE(box2D->get_isTrigger());
    EXPECT_TRUE(flat->autoResizeBoxCollider);
    EXPECT_EQ((Vector2{100.0f, 50.0f}), box2D->BoxCollider2DGetSize());

    // This object is not put on layer 9, so it does not fall to the 2D camera and gets a 3D box of
    // the same 100 x 50 size.
    GameObject* deepGo = MakeObject("deep");
    UIWidget* deep = Add<UIWidget>(deepGo);
    deep->width = 100;
    deep->height = 50;
    UITools::AddColliderToWidget(deepGo);
    DazazEngine::BoxCollider* box = deepGo->GetComponent<DazazEngine::BoxCollider>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(box));
    EXPECT_TRUE(box->get_isTrigger());
    EXPECT_EQ((Vector3{0.0f, 0.0f, 0.0f}), box->BoxColliderGetCenter());
    EXPECT_EQ((Vector3{100.0f, 50.0f, 0.0f}), box->BoxColliderGetSize());
    // Part of the widget drawn: the 3D box takes the drawing dimensions.
    deep->drawRegion = Vector4{0.0f, 0.0f, 0.5f, 1.0f};
    UITools::FitCollider(deepGo);
    EXPECT_EQ((Vector3{50.0f, 50.0f, 0.0f}), box->BoxColliderGetSize());
    EXPECT_EQ((Vector3{-25.0f, 0.0f, 0.0f}), box->BoxColliderGetCenter());

    GameObject* roundGo = MakeObject("round");
    Add<UIWidget>(roundGo);
    // An object that already has a collider of another shape keeps it, and no box of either kind
    // is added.
    Add<DazazEngine::SphereCollider>(roundGo);
    UITools::AddColliderToWidget(roundGo);
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(roundGo->GetComponent<DazazEngine::BoxCollider>()));
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(roundGo->GetComponent<DazazEngine::BoxCollider2D>()));

    // Without a widget: the bounds of the widgets below, depth 0.
    GameObject* holder = MakeObject("holder");
    UIWidget* inner = Add<UIWidget>(MakeObject("inner", holder));
    inner->width = 40;
    inner->height = 20;
    UITools::AddColliderToWidget(holder);
    DazazEngine::BoxCollider* outerBox = holder->GetComponent<DazazEngine::BoxCollider>();
    ASSERT_TRUE(DazazEngine::Object::ObjectToBool(outerBox));
    EXPECT_EQ((Vector3{40.0f, 20.0f, 0.0f}), outerBox->BoxColliderGetSize());
    // A null object is accepted and ignored.
    UITools::AddColliderToWidget(nullptr);
}

TEST_F(SpriteWidgetTest, AtlasUsersReachTheLoaderOnlyWhenItTracksAtlases)
{
    UIAtlas* atlas = MakeAtlas();
    UISprite* sprite = Add<UISprite>(MakeObject("s"));
    // No loader: nothing happens.
    AssetLoader::AddAtlasUser(atlas, sprite);
    AssetLoader::RemoveAtlasUser(nullptr, sprite);
    AssetLoader* loader = Add<AssetLoader>(MakeObject("loader"));
    // Both static calls go through this instance. Without one, and also with a loader that has no
    // tracker, they return without effect.
    AssetLoader::instance = loader;
    AssetLoader::AddAtlasUser(atlas, sprite); // no tracker
    HolderTracker* tracker = ro2ded::New<HolderTracker>(loader);
    auto* record = ro2ded::New<TrackedRecord>();
    // Records are found by the atlas's instance ID, so the entry must exist before the sprite
    // takes the atlas. The sprite then registers itself as a holder from its own setter.
    tracker->records->set_Item(DazazEngine::Object::ObjectGetInstanceID(atlas), record);
    loader->set_atlasTracker(tracker);
    sprite->set_atlas(atlas);
    ASSERT_NE(nullptr, record->holders);
    EXPECT_TRUE(record->holders->Contains(sprite));
    sprite->set_atlas(nullptr);
    EXPECT_FALSE(record->holders->Contains(sprite));
    // The sprite was the last holder, so the record is queued for release and not freed on the
    // spot.
    EXPECT_TRUE(tracker->pendingRelease->Contains(record));
    // The instance is static and would outlive this test's objects, leaving later tests with a
    // loader that belongs to this one.
    AssetLoader::instance = nullptr;
}
} // namespace ui_sprite_widget_tests
