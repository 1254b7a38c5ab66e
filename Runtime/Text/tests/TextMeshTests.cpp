#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/Texture.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Text/GUIText.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/tests/TextTestFonts.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"

namespace text_mesh_tests
{
using TextRenderingPrivate::TextMesh;

class TextMeshComponent : public TextWorldTest
{
protected:
    void SetUp() override
    {
        TextWorldTest::SetUp();
        material = CreateObject<Material>();
        material->Reset();
        testFont->font->SetDefaultMaterial(material);
    }
    void TearDown() override
    {
        objects.DeleteAll();
        Object::Delete(material);
        TextWorldTest::TearDown();
    }

    // A game object with a text mesh (which brings its renderer), showing
    // text in the test font.
    TextMesh* Make(const char* text)
    {
        GameObject* go = objects.Make("label");
        TextMesh* mesh = static_cast<TextMesh*>(AddComponent(*go, TypeOf<TextMesh>(), nullptr, nullptr));
        mesh->SetFont(testFont->font->GetInstanceID());
        mesh->SetText(text);
        return mesh;
    }
    static std::vector<Vector3f> Positions(Mesh& mesh)
    {
        std::vector<Vector3f> positions(mesh.GetVertexCount());
        mesh.GetVertices(positions.data());
        return positions;
    }

    GameObjectFactory objects;
    Material* material = nullptr;
};

TEST_F(TextMeshComponent, OneTextUnitIsPixelScaleTimesCharacterSizeAndYPointsUp)
{
    TextMesh* text = Make("ab\nc");
    // The font's pixel scale is 0.1: the 10 high glyph is 1 world unit.
    std::vector<Vector3f> p = Positions(*text->GetMesh());
    EXPECT_FLOAT_EQ(0.0f, p[0].y);
    EXPECT_FLOAT_EQ(-1.0f, p[3].y);
    EXPECT_FLOAT_EQ(0.5f, p[4].x);
    // The second line lies below the first.
    EXPECT_FLOAT_EQ(-1.2f, p[12].y);

    text->SetCharacterSize(0.1f);
    p = Positions(*text->GetMesh());
    EXPECT_FLOAT_EQ(-0.1f, p[3].y);
    const AABB& bounds = text->GetMesh()->GetBounds();
    EXPECT_NEAR(-0.11f, bounds.m_Center.y, 1e-6f);
}

TEST_F(TextMeshComponent, MiddleCentreAnchorCentresTheTextAndOffsetZMovesIt)
{
    TextMesh* text = Make("ab");
    text->SetAnchor(4);
    text->SetOffsetZ(2.0f);
    const std::vector<Vector3f> p = Positions(*text->GetMesh());
    EXPECT_FLOAT_EQ(-0.5f, p[0].x);
    EXPECT_FLOAT_EQ(0.5f, p[0].y);
    EXPECT_FLOAT_EQ(0.5f, p[6].x);
    EXPECT_FLOAT_EQ(-0.5f, p[6].y);
    EXPECT_FLOAT_EQ(2.0f, p[0].z);
}

TEST_F(TextMeshComponent, SettersRebuildOnlyOnChange)
{
    TextMesh* text = Make("ab");
    TextMeshGenerator::Flush();
    text->SetColor(ColorRGBA32(255, 255, 255, 255));
    text->SetText("ab");
    text->SetCharacterSize(1.0f);
    EXPECT_EQ(0u, TextMeshGenerator::GetCacheSize());
    text->SetColor(ColorRGBA32(255, 0, 0, 255));
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
}

TEST_F(TextMeshComponent, RendererGetsTheMeshAndAnEmptySlotTheFontMaterial)
{
    // The text mesh brings its renderer, whose one material slot is empty.
    TextMesh* text = Make("ab");
    MeshRenderer* renderer = text->GetGameObject().QueryComponent<MeshRenderer>();
    ASSERT_NE(nullptr, renderer);
    EXPECT_EQ(text->GetMesh()->GetInstanceID(), renderer->GetFilterMeshID());
    ASSERT_EQ(1, renderer->GetMaterialCount());
    // The font came after the component woke: setting it does not touch the
    // renderer, a component added later does.
    EXPECT_EQ(0, renderer->GetMaterialID(0));
    AddComponent(text->GetGameObject(), TypeOf<TextRenderingPrivate::GUIText>(), nullptr, nullptr);
    EXPECT_EQ(material->GetInstanceID(), renderer->GetMaterialID(0));

    // A renderer without material slots gets none.
    renderer->SetMaterialCount(0);
    text->SetupMaterial();
    EXPECT_EQ(0, renderer->GetMaterialCount());
}

TEST_F(TextMeshComponent, FontTextureRebuildEmptiesTheCacheAndRebuildsTextMeshes)
{
    TextMesh* text = Make("a");
    ASSERT_NE(0u, text->GetMesh()->GetVertexCount());
    // Move the glyph on the texture, as a rebuilt texture would.
    for (TextRendering::CharacterInfo& info : testFont->font->GetImpl().GetCharacterRects())
        info.uv.x += 0.5f;
    testFont->font->GetImpl().RebuildCharacterCache();
    TextMeshGenerator::Get({}); // an unrelated record, gone after the flush
    TextRendering::RefreshAllTextMeshes();
    // Only the text mesh's own record is back.
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    const StrideIterator uv = text->GetMesh()->GetChannelBegin(kShaderChannelTexCoord0, kVertexFormatFloat, 2);
    ASSERT_NE(nullptr, uv.pointer);
    EXPECT_FLOAT_EQ(float('a') / 128.0f + 0.5f, reinterpret_cast<const float*>(uv.pointer)[0]);
}

TEST_F(TextMeshComponent, GrowingADynamicFontTextureRefreshesCacheAndTextMeshes)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxTextureSize = 4096;
    caps.npotSupport = 2;
    for (int f = 1; f <= 23; ++f)
        caps.supportsTextureFormat[f] = 1;
    caps.fontGlyphsThroughCpuImage = true;
    TextRendering::Font* font = TextRendering::CreateDynamicFont({"DejaVu Sans"}, 64);
    ASSERT_NE(nullptr, font);
    TextMesh* text = Make("XYZ");
    TextMeshGenerator::Flush();
    text->SetFont(font->GetInstanceID());
    TextMeshRequest unrelated;
    unrelated.font = font;
    TextMeshGenerator::Get(unrelated);
    ASSERT_EQ(2u, TextMeshGenerator::GetCacheSize());

    // More glyphs than the 256 x 256 texture holds at this size: it grows,
    // is refilled, and everything drawn from it is rebuilt.
    const std::u16string many = u"ABCDEFGHIJKLMNOPQRSTUVWabcdefghijklmnopqrstuvwxyz0123456789";
    ASSERT_TRUE(font->GetImpl().RequestCharactersInTexture(reinterpret_cast<const UInt16*>(many.data()),
                                                           int(many.size()), 64, 0, nullptr, 0, 1.0f));
    EXPECT_GT(font->GetImpl().GetTexWidth() * font->GetImpl().GetTexHeight(), 256u * 256u);
    EXPECT_EQ(1u, TextMeshGenerator::GetCacheSize());
    // The unrelated request is laid out anew.
    TextMeshGenerator::Get(unrelated);
    EXPECT_EQ(2u, TextMeshGenerator::GetCacheSize());
    EXPECT_EQ(12u + 4u, text->GetMesh()->GetVertexCount());

    Object::Delete(font->GetTexture().Get());
    Object::Delete(font->GetDefaultMaterial().Get());
    Object::Delete(font);
}

TEST_F(TextMeshComponent, StoredFormRoundTrips)
{
    TextMesh* text = Make("Hello");
    text->SetAnchor(7);
    text->SetColor(ColorRGBA32(1, 2, 3, 4));
    text->SetRichText(false);
    text->SetTabSize(8.0f);
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*text);
    TextMesh* copy = CreateObject<TextMesh>();
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*copy, bytes));
    EXPECT_EQ("Hello", std::string(copy->GetText().c_str()));
    EXPECT_EQ(7, copy->GetAnchor());
    EXPECT_TRUE(ColorRGBA32(1, 2, 3, 4) == copy->GetColor());
    EXPECT_FALSE(copy->GetRichText());
    EXPECT_FLOAT_EQ(8.0f, copy->GetTabSize());
    EXPECT_EQ(testFont->font->GetInstanceID(), copy->GetFontID());
    Object::Delete(copy);
}
// Stored numbers that become the mesh's matrix or the layout's spacing and
// are not finite, and anchors and alignments outside their values, take a new
// component's values, each with one line.
TEST_F(TextMeshComponent, StoredNumbersThatAreNotFiniteTakeNewValuesWithALine)
{
    TextMesh* text = Make("Hello");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    text->SetOffsetZ(inf);
    text->SetCharacterSize(nan);
    text->SetLineSpacing(-inf);
    text->SetTabSize(nan);
    text->SetAnchor(9);
    text->SetAlignment(-1);
    text->SetFontSize(-3);
    text->SetFontStyle(7);
    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*text);
    TextMesh* copy = CreateObject<TextMesh>();
    LogCapture log;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*copy, bytes));
    for (const char* line : {"m_OffsetZ inf is not finite; 0 is used", "m_CharacterSize nan is not finite; 1 is used",
                             "m_LineSpacing -inf is not finite; 1 is used", "m_TabSize nan is not finite; 4 is used",
                             "m_Anchor 9 is not in [0, 8]; 0 is used", "m_Alignment -1 is not in [0, 2]; 0 is used",
                             "m_FontSize -3 is not at least 0; 0 is used", "m_FontStyle 7 is not in [0, 3]; 0 is used"})
        EXPECT_EQ(1, log.CountMessages(line, kLogTypeError)) << line;
    EXPECT_EQ(0.0f, copy->GetOffsetZ());
    EXPECT_EQ(1.0f, copy->GetCharacterSize());
    EXPECT_EQ(1.0f, copy->GetLineSpacing());
    EXPECT_EQ(4.0f, copy->GetTabSize());
    EXPECT_EQ(0, copy->GetAnchor());
    EXPECT_EQ(0, copy->GetAlignment());
    EXPECT_EQ(0, copy->GetFontSize());
    EXPECT_EQ(0, copy->GetFontStyle());
    EXPECT_EQ("Hello", std::string(copy->GetText().c_str())) << "the rest of the component loads";
    Object::Delete(copy);
}

// A stored font size past the largest the font renders (int-max) is said and
// taken as that largest size; a negative one as the font's own size.
TEST_F(TextMeshComponent, StoredFontSizesOutsideWhatAFontRendersAreNamed)
{
    const struct
    {
        int stored, kept;
        const char* line; // null: loads silently
    } cases[] = {
        {48, 48, nullptr},
        {500, 500, nullptr},
        {2147483647, 500, "m_FontSize 2147483647 is not in [0, 500]; 500 is used"},
        {501, 500, "m_FontSize 501 is not in [0, 500]; 500 is used"},
        {-48, 0, "m_FontSize -48 is not at least 0; 0 is used"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        TextMesh* text = Make("Hello");
        text->SetFontSize(c.stored);
        const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*text);
        TextMesh* copy = CreateObject<TextMesh>();
        LogCapture log;
        ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*copy, bytes));
        EXPECT_EQ(c.line == nullptr ? 0u : 1u, log.messages.size());
        if (c.line != nullptr)
        {
            EXPECT_EQ(1, log.CountMessages(c.line, kLogTypeError));
        }
        EXPECT_EQ(c.kept, copy->GetFontSize());
        Object::Delete(copy);
    }
}
} // namespace text_mesh_tests
