// The mesh label over the monospace bitmap font, rebuilt from the frame
// update dispatcher: sizing, effects, shared materials and the queue.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/Utilities/FrameUpdateDispatcher.h"
#include "game/Utilities/UIMeshLabel.h"
#include "game/Utilities/tests/UtilityWorldTest.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/Shader.h"
#include "plugins/UIToolkit/UIFont.h"
#include "plugins/UIToolkit/UIText.h"
#include "tests/support/MonospaceFontData.h"
#include "tests/support/ScriptMaterials.h"

namespace mesh_label_tests
{
using DazazEngine::Color;
using DazazEngine::GameObject;
using DazazEngine::Vector3;

// Setters only queue a label; its mesh is rebuilt when Pass runs the dispatcher. A test can
// therefore look at the queue between a change and its pass, and at the mesh afterwards.
class MeshLabelTest : public UtilityWorldTest
{
protected:
    void SetUp() override
    {
        UtilityWorldTest::SetUp();
        m_Engine.Start();
        UIText::ResetStatics();
        // The font's material names this shader with "Hidden/" in front; the labels' shared copy
        // is expected to use this plain one.
        m_Engine.ShaderNamed("Toolkit/Unlit Tinted 2");
        m_Font = MakeFont();
    }
    void TearDown() override
    {
        UIMeshLabel::ForgetStatics();
        // The pointer is static and outlives the test. Pass checks it only for null, so a leftover
        // value would make the next test update a dispatcher from a world already torn down.
        FrameUpdateDispatcher::instance = nullptr;
        UIText::ResetStatics();
        m_Engine.DestroyMaterials();
        UtilityWorldTest::TearDown();
        m_Engine.Stop();
    }
    UIFont* MakeFont()
    {
        auto* go = ro2ded::New<GameObject>(System::String::New("font"));
        auto* font = ro2ded::As<UIFont>(go->GameObjectAddComponent(System::Type::Of<UIFont>()));
        ui_text_test_support::FillMonospace(font->get_fontData());
        font->set_material(m_Engine.MakeMaterial("Hidden/Toolkit/Unlit Tinted 2"));
        return font;
    }
    // The font may be null. No pass runs here, so the caller gets a label still waiting for its
    // first rebuild.
    UIMeshLabel* Label(const char* text, UIFont* font)
    {
        UIMeshLabel* label = AddTo<UIMeshLabel>("label");
        label->set_bitmapFont(font);
        label->set_text(System::String::New(text));
        return label;
    }
    static void Pass()
    {
        if (FrameUpdateDispatcher::instance != nullptr)
            FrameUpdateDispatcher::instance->Update();
    }
    // Each glyph takes four vertices per copy of the text: "abc" without an effect gives 12. A
    // line break takes none.
    static int32_t Vertices(UIMeshLabel* l) { return l->mMesh->get_vertexCount(); }

    ScriptMaterials m_Engine;
    UIFont* m_Font = nullptr;
};

TEST_F(MeshLabelTest, AOneLineLabelTakesItsPrintedSizeRoundedUpToEvenAndIsCentred)
{
    UIMeshLabel* l = Label("abc", m_Font);
    EXPECT_TRUE(l->get_isChanged());
    Pass();
    EXPECT_FALSE(l->get_isChanged());
    EXPECT_EQ(nullptr, l->get_queueNode());
    ASSERT_EQ(12, Vertices(l));
    const int32_t w = static_cast<int32_t>(std::nearbyint(l->mPrintedSize.x));
    const int32_t h = static_cast<int32_t>(std::nearbyint(l->mPrintedSize.y));
    EXPECT_GT(w, 0);
    // An odd size grows by one: 33 would become 34, while 48 would stay. Half of an even size is a
    // whole number, so the centred edges fall on whole units.
    EXPECT_EQ(w + (w & 1), l->mWidth);
    EXPECT_EQ(h + (h & 1), l->mHeight);
    // Lifted by the printed height, then moved by half the size: the glyphs
    // lie inside the centred rectangle.
    System::ArrayOf<Vector3>* v = l->mMesh->MeshGetVertices();
    for (int32_t i = 0; i < v->get_Length(); ++i)
    {
        EXPECT_GE(v->Data()[i].x, -l->mWidth * 0.5f - 0.01f);
        EXPECT_LE(v->Data()[i].x, l->mWidth * 0.5f + 0.01f);
        EXPECT_GE(v->Data()[i].y, -l->mHeight * 0.5f - 0.01f);
        EXPECT_LE(v->Data()[i].y, l->mHeight * 0.5f + 0.01f);
    }
    EXPECT_TRUE(l->mRenderer->get_enabled());
}

TEST_F(MeshLabelTest, AFontRecordWithoutACharacterSizeStillGivesFiniteGlyphs)
{
    // A division by this size would turn positions into infinities or NaN, which the vertex count
    // alone would not show; hence the check of each coordinate.
    m_Font->get_fontData()->charSize = 0;
    UIMeshLabel* l = Label("abc", m_Font);
    Pass();
    ASSERT_EQ(12, Vertices(l));
    System::ArrayOf<Vector3>* v = l->mMesh->MeshGetVertices();
    for (int32_t i = 0; i < v->get_Length(); ++i)
    {
        EXPECT_TRUE(std::isfinite(v->Data()[i].x)) << i;
        EXPECT_TRUE(std::isfinite(v->Data()[i].y)) << i;
    }
    EXPECT_TRUE(std::isfinite(l->mPrintedSize.x));
}

TEST_F(MeshLabelTest, EffectStylesAddShadowAndOutlineCopiesUnderTheText)
{
    struct Case
    {
        // Copies include the text itself: style 1 draws one shadow and the text, style 2 four
        // outline copies and the text, style 3 eight and the text. Two glyphs make 8 vertices a
        // copy, so style 3 gives 72.
        int32_t style, copies;
    } cases[] = {{0, 1}, {1, 2}, {2, 5}, {3, 9}, {5, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.style);
        UIMeshLabel* l = Label("ab", m_Font);
        l->set_effectStyle(c.style);
        l->set_effectColor(Color{0.0f, 0.0f, 1.0f, 0.8f});
        Pass();
        ASSERT_EQ(8 * c.copies, Vertices(l));
        // The effect colour has no red and the text has full red, so the red channel of the last
        // vertex tells which of the two was written last.
        System::ArrayOf<Color>* cols = l->mMesh->MeshGetColors();
        // The text comes last, on top.
        EXPECT_FLOAT_EQ(1.0f, cols->Data()[8 * c.copies - 1].r);
        if (c.copies > 1)
        {
            EXPECT_FLOAT_EQ(1.0f, cols->Data()[0].b);
            EXPECT_FLOAT_EQ(0.8f, cols->Data()[0].a);
        }
        DazazEngine::Object::DestroyImmediate(l->get_gameObject(), false);
    }
}

TEST_F(MeshLabelTest, ATranslucentGlyphGivesItsShadowPartOfTheEffectAlpha)
{
    UIMeshLabel* l = Label("a", m_Font);
    // Written straight to the field, which needs no queueing here: the label is already waiting
    // for its first pass, and that pass reads the colour.
    l->mColor = Color{1.0f, 1.0f, 1.0f, 0.5f};
    l->set_effectStyle(1);
    l->set_effectColor(Color{0.0f, 0.0f, 0.0f, 0.8f});
    Pass();
    System::ArrayOf<Color>* cols = l->mMesh->MeshGetColors();
    ASSERT_EQ(8, cols->get_Length());
    // Vertices 0 to 3 are the shadow, 4 to 7 the text. The shadow gets 0.5 * 0.8 = 0.4, the text
    // keeps its own 0.5.
    EXPECT_FLOAT_EQ(0.4f, cols->Data()[0].a);
    EXPECT_FLOAT_EQ(0.5f, cols->Data()[4].a);
}

TEST_F(MeshLabelTest, LabelsOfOneFontAndRenderQueueShareAMaterial)
{
    UIMeshLabel* a = Label("a", m_Font);
    UIMeshLabel* b = Label("b", m_Font);
    UIMeshLabel* c = Label("c", m_Font);
    // Set before the pass, because the rebuild is what picks the material; a different render
    // queue needs a material of its own.
    c->mRenderQueue = 3000;
    Pass();
    DazazEngine::Material* shared = a->mRenderer->get_sharedMaterial();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(shared, b->mRenderer->get_sharedMaterial());
    EXPECT_NE(shared, c->mRenderer->get_sharedMaterial());
    EXPECT_NE(m_Font->get_material(), shared);
    EXPECT_EQ(2455, shared->get_renderQueue());
    EXPECT_EQ(3000, c->mRenderer->get_sharedMaterial()->get_renderQueue());
    // The copy takes the shader the engine finds under the font shader's name
    // without the clip prefix.
    EXPECT_NE(nullptr, m_Font->get_material()->get_shader());
    EXPECT_EQ(DazazEngine::Shader::Find(System::String::New("Toolkit/Unlit Tinted 2")), shared->get_shader());
}

TEST_F(MeshLabelTest, ChangesInOneFrameQueueTheLabelOnceAndEqualValuesNotAtAll)
{
    UIMeshLabel* l = Label("ab", m_Font);
    Pass();
    // The string comes from a second New call, so this checks that texts are compared by their
    // characters.
    l->set_text(System::String::New("ab"));
    l->set_effectColor(l->get_effectColor());
    l->set_effectDistance(l->get_effectDistance());
    EXPECT_FALSE(l->get_isChanged());
    l->set_text(System::String::New("abc"));
    FrameUpdateNode* node = l->get_queueNode();
    ASSERT_NE(nullptr, node);
    l->set_fontSize(20);
    l->set_alignment(1);
    // The later setters find the label queued and keep its node, so one pass covers text, size and
    // alignment together.
    EXPECT_EQ(node, l->get_queueNode());
    Pass();
    EXPECT_EQ(12, Vertices(l));
    EXPECT_EQ(nullptr, l->get_queueNode());
    // Cleared while queued: the pass only removes it.
    l->set_text(System::String::New("abcd"));
    l->set_isChanged(false);
    Pass();
    // A rebuild would have given 16 vertices for "abcd"; 12 shows that the mesh still holds "abc".
    EXPECT_EQ(12, Vertices(l));
    EXPECT_EQ(nullptr, l->get_queueNode());
}

// Justified lines as wide as two thirds of the box are spread to its width:
// the shorter line's last glyph ends where the longest line's does, its first
// keeps its place; left alignment leaves it short.
TEST_F(MeshLabelTest, JustifiedLinesSpreadToTheWidestLine)
{
    const struct
    {
        int32_t alignment;
        bool spread;
    } cases[] = {{4, true}, {1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.alignment);
        // In a monospace font the second line is 8/10 of the first, above the two thirds that
        // justification asks for.
        UIMeshLabel* l = Label("abcdefghij\nabcdefgh", m_Font);
        l->set_alignment(c.alignment);
        Pass();
        ASSERT_EQ(18 * 4, Vertices(l));
        System::ArrayOf<Vector3>* v = l->mMesh->MeshGetVertices();
        float firstRight = -1e9f, secondRight = -1e9f;
        // Vertices 0 to 39 are the ten glyphs of the first line, 40 to 71 the eight of the second.
        for (int32_t i = 0; i < 40; ++i)
            firstRight = std::max(firstRight, v->Data()[i].x);
        for (int32_t i = 40; i < 72; ++i)
            secondRight = std::max(secondRight, v->Data()[i].x);
        EXPECT_EQ(v->Data()[0].x, v->Data()[40].x);
        // Unspread, the second line lacks two glyphs and ends 20 units short, 10 for each missing
        // glyph.
        if (c.spread)
            EXPECT_NEAR(firstRight, secondRight, 1.0f);
        else
            EXPECT_NEAR(firstRight - 20.0f, secondRight, 1.0f);
        DazazEngine::Object::DestroyImmediate(l->get_gameObject(), false);
    }
}

TEST_F(MeshLabelTest, APassWithoutAFontLetsTheNextChangeQueueTheLabelAgain)
{
    UIMeshLabel* l = Label("ab", nullptr);
    Pass();
    // The flag must be cleared even though nothing was drawn: a label still marked as changed
    // could be taken for one already queued.
    EXPECT_FALSE(l->get_isChanged());
    EXPECT_EQ(0, Vertices(l));
    // Assigning a font queues a rebuild that draws.
    l->set_bitmapFont(m_Font);
    EXPECT_TRUE(l->get_isChanged());
    Pass();
    EXPECT_EQ(8, Vertices(l));
    // A font without a material draws nothing and does not stick either.
    UIFont* bare = MakeFont();
    bare->set_material(nullptr);
    l->set_bitmapFont(bare);
    Pass();
    EXPECT_FALSE(l->get_isChanged());
    l->set_text(System::String::New("x"));
    EXPECT_TRUE(l->get_isChanged());
}

TEST_F(MeshLabelTest, AnEmptyTextGivesAnEmptyMeshAndDisablingTakesTheLabelOffTheQueue)
{
    UIMeshLabel* l = Label("", m_Font);
    Pass();
    EXPECT_EQ(0, Vertices(l));
    EXPECT_TRUE(l->mRenderer->get_enabled());
    l->set_text(System::String::New("a"));
    ASSERT_NE(nullptr, l->get_queueNode());
    l->set_enabled(false);
    // Disabling removes the node at once, without waiting for a pass, so the dispatcher no longer
    // holds a node for a label that is off.
    EXPECT_EQ(nullptr, l->get_queueNode());
    EXPECT_FALSE(l->get_isChanged());
    EXPECT_FALSE(l->mRenderer->get_enabled());
    // Enabled again it is queued and drawn.
    l->set_enabled(true);
    Pass();
    EXPECT_EQ(4, Vertices(l));
}
} // namespace mesh_label_tests
