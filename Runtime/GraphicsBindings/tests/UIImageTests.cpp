// Image meshes per draw type (vertex and uv tables), the filled and radial
// cuts, the tile limit, settings repaired on load, sizes and the alpha hit
// test, and the raw image's quad.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/GraphicsBindings/tests/UITestWorld.h"
#include "managed/engine/Canvas.h"
#include "managed/engine/UI/Image.h"
#include "managed/engine/UI/RawImage.h"
#include "platform/ro2ded/System/ObsoleteAttribute.h"
#include "tests/support/LogCapture.h"

namespace ui_image_tests
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;
using DazazEngine::Vector4;
using DazazEngine::UI::Image;
using DazazEngine::UI::RawImage;
using DazazEngine::UI::VertexHelper;

struct Vert
{
    float x, y, u, v;
};

class UIImageTest : public UIWorldTest
{
protected:
    void SetUp() override
    {
        UIWorldTest::SetUp();
        vh = ro2ded::New<VertexHelper>();
    }
    // A 100 x 100 image (rect -50..50) showing the sprite.
    Image* MakeImage(DazazEngine::Sprite* sprite, Image::Type type, float w = 100, float h = 100)
    {
        Image* image = AddManaged<Image>(MakeRect("image", 0, 0, w, h));
        image->set_sprite(sprite);
        image->set_type(type);
        return image;
    }
    std::vector<Vert> Build(Image* image)
    {
        image->OnPopulateMeshHelperImpl(vh);
        std::vector<Vert> out;
        DazazEngine::UIVertex v{};
        for (int32_t i = 0; i < vh->get_currentVertCount(); ++i)
        {
            vh->PopulateUIVertex(v, i);
            out.push_back({v.position.x, v.position.y, v.uv0.x, v.uv0.y});
        }
        return out;
    }
    static void ExpectVerts(const std::vector<Vert>& expected, const std::vector<Vert>& got, const char* what)
    {
        ASSERT_EQ(expected.size(), got.size()) << what;
        for (size_t i = 0; i < got.size(); ++i)
        {
            EXPECT_NEAR(expected[i].x, got[i].x, 1e-3f) << what << " vertex " << i;
            EXPECT_NEAR(expected[i].y, got[i].y, 1e-3f) << what << " vertex " << i;
            EXPECT_NEAR(expected[i].u, got[i].u, 1e-4f) << what << " vertex " << i;
            EXPECT_NEAR(expected[i].v, got[i].v, 1e-4f) << what << " vertex " << i;
        }
    }

    VertexHelper* vh = nullptr;
};

TEST_F(UIImageTest, SimpleAndBorderlessSlicedImagesDrawTheSpriteQuad)
{
    const std::vector<Vert> quad = {{-50, -50, 0, 0}, {-50, 50, 0, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}};
    DazazEngine::Sprite* plain = MakeSprite(32, 32, Vector4{0, 0, 0, 0});
    ExpectVerts(quad, Build(MakeImage(plain, Image::Type::Simple)), "simple");
    Image* sliced = MakeImage(plain, Image::Type::Sliced);
    // Preserve-aspect is ignored without a border.
    sliced->set_preserveAspect(true);
    ExpectVerts(quad, Build(sliced), "sliced without border");

    // A destroyed sprite counts as none: the plain quad, no size.
    Image* orphan = MakeImage(MakeSprite(32, 32, Vector4{8, 8, 8, 8}), Image::Type::Sliced);
    DazazEngine::Object::DestroyImmediate(orphan->get_sprite(), false);
    ExpectVerts(quad, Build(orphan), "destroyed sprite");
    EXPECT_EQ(0.0f, orphan->get_preferredWidthImpl());

    // A wide sprite in a square rect keeps its aspect about the pivot.
    Image* wide = MakeImage(MakeSprite(64, 32, Vector4{0, 0, 0, 0}), Image::Type::Simple);
    wide->set_preserveAspect(true);
    ExpectVerts({{-50, -25, 0, 0}, {-50, 25, 0, 1}, {50, 25, 1, 1}, {50, -25, 1, 0}}, Build(wide), "aspect");
}

TEST_F(UIImageTest, SlicedImagesBreakAtTheBordersAndCanLeaveOutTheCentre)
{
    // 32 x 32 with 8-pixel borders: uv breaks at 0.25 and 0.75.
    DazazEngine::Sprite* sprite = MakeSprite(32, 32, Vector4{8, 8, 8, 8});
    Image* image = MakeImage(sprite, Image::Type::Sliced);
    std::vector<Vert> got = Build(image);
    ASSERT_EQ(36u, got.size());
    const float xs[4] = {-50, -42, 42, 50};
    const float us[4] = {0, 0.25f, 0.75f, 1};
    std::vector<Vert> expected;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            expected.push_back({xs[x], xs[y], us[x], us[y]});
            expected.push_back({xs[x], xs[y + 1], us[x], us[y + 1]});
            expected.push_back({xs[x + 1], xs[y + 1], us[x + 1], us[y + 1]});
            expected.push_back({xs[x + 1], xs[y], us[x + 1], us[y]});
        }
    ExpectVerts(expected, got, "nine slices");

    image->set_fillCenter(false);
    EXPECT_EQ(32u, Build(image).size());

    // Borders wider than the rect shrink to fit it.
    Image* small = MakeImage(sprite, Image::Type::Sliced, 8, 8);
    got = Build(small);
    ASSERT_EQ(36u, got.size());
    // The centre column (quads 3 to 5) has no width.
    EXPECT_NEAR(0.0f, got[12].x, 1e-4f);
    EXPECT_NEAR(0.0f, got[14].x, 1e-4f);
    EXPECT_NEAR(-4.0f, got[0].x, 1e-4f);
    // Native size: the sprite's pixels over the pixels per unit.
    Image* native = MakeImage(MakeSprite(40, 20, Vector4{0, 0, 0, 0}, 50.0f), Image::Type::Simple);
    native->SetNativeSizeImpl();
    EXPECT_FLOAT_EQ(80.0f, native->get_rectTransform()->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(40.0f, native->get_rectTransform()->get_sizeDelta().y);
    // The preferred size is the sprite's border size.
    EXPECT_FLOAT_EQ(16.0f, image->get_preferredWidthImpl());
    image->set_type(Image::Type::Simple);
    EXPECT_FLOAT_EQ(32.0f, image->get_preferredWidthImpl());
}

TEST_F(UIImageTest, TiledImagesRepeatByTextureOrByQuadsWithTheLastColumnClipped)
{
    DazazEngine::Sprite* sprite = MakeSprite(20, 20, Vector4{0, 0, 0, 0});
    // A repeating, unpacked, borderless sprite: one quad, uv past 1.
    Image* repeated = MakeImage(sprite, Image::Type::Tiled, 50, 20);
    ExpectVerts({{-25, -10, 0, 0}, {-25, 10, 0, 1}, {25, 10, 2.5f, 1}, {25, -10, 2.5f, 0}}, Build(repeated), "repeat");

    // Clamped: 2.5 tiles give three quads, the last half wide.
    sprite->get_texture()->set_wrapMode(1);
    const std::vector<Vert> got = Build(repeated);
    ASSERT_EQ(12u, got.size());
    ExpectVerts({{15, -10, 0, 0}, {15, 10, 0, 1}, {25, 10, 0.5f, 1}, {25, -10, 0.5f, 0}},
                std::vector<Vert>(got.begin() + 8, got.end()), "clipped column");
}

TEST_F(UIImageTest, ATileCountPastTheVertexLimitIsCappedBelowIt)
{
    DazazEngine::Sprite* sprite = MakeSprite(4, 4, Vector4{1, 1, 1, 1});
    const struct
    {
        bool fillCenter;
        float w, h;
    } cases[] = {
        {true, 4000, 4000},
        // Without the centre only the border strips count: a longer rect.
        {false, 4000, 40000},
        // A bar no taller than its borders: no row of centre tiles, and a
        // ratio so uneven that the width's target falls below the border.
        {true, 40000, 2},
    };
    for (const auto& c : cases)
    {
        Image* image = MakeImage(sprite, Image::Type::Tiled, c.w, c.h);
        image->set_fillCenter(c.fillCenter);
        LogCapture log;
        const size_t count = Build(image).size();
        EXPECT_EQ(1, log.CountMessages("needs more tiles", kLogTypeError)) << c.w << " x " << c.h;
        EXPECT_LT(count, size_t(VertexHelper::kMaxVertexCount)) << c.w << " x " << c.h;
        EXPECT_GT(count, size_t(60000)) << c.w << " x " << c.h;
        // The helper accepts it.
        vh->FillMesh(DazazEngine::UI::Graphic::get_workerMesh());
        EXPECT_EQ(int32_t(count), DazazEngine::UI::Graphic::get_workerMesh()->get_vertexCount()) << c.w << " x " << c.h;
    }
}

TEST_F(UIImageTest, FilledImagesCutStripsAndRadialSlices)
{
    DazazEngine::Sprite* sprite = MakeSprite(32, 32, Vector4{0, 0, 0, 0});
    Image* image = MakeImage(sprite, Image::Type::Filled);
    image->set_fillMethod(Image::FillMethod::Horizontal);
    image->set_fillOrigin(1);
    image->set_fillAmount(0.25f);
    ExpectVerts({{25, -50, 0.75f, 0}, {25, 50, 0.75f, 1}, {50, 50, 1, 1}, {50, -50, 1, 0}}, Build(image),
                "right quarter");

    // Radial360 from the bottom, clockwise, an eighth: the lower-left
    // quadrant cut to the triangle centre, bottom middle, bottom left.
    image->set_fillMethod(Image::FillMethod::Radial360);
    image->set_fillAmount(0.125f);
    ExpectVerts({{-50, -50, 0, 0}, {-50, -50, 0, 0}, {0, 0, 0.5f, 0.5f}, {0, -50, 0.5f, 0}}, Build(image),
                "45 degrees");
    image->set_fillAmount(0.25f);
    ExpectVerts({{-50, -50, 0, 0}, {-50, 0, 0, 0.5f}, {0, 0, 0.5f, 0.5f}, {0, -50, 0.5f, 0}}, Build(image), "quadrant");
    image->set_fillAmount(0.0005f);
    EXPECT_EQ(0u, Build(image).size());
    image->set_fillAmount(1.0f);
    EXPECT_EQ(4u, Build(image).size());

    // Radial180 from the bottom at a half: one half whole.
    image->set_fillMethod(Image::FillMethod::Radial180);
    image->set_fillAmount(0.5f);
    ExpectVerts({{-50, -50, 0, 0}, {-50, 50, 0, 1}, {0, 50, 0.5f, 1}, {0, -50, 0.5f, 0}}, Build(image), "half");
}

TEST_F(UIImageTest, AnyFillOriginDrawsAsItsMethodReadsItAndOneNamingNoCornerDrawsNothing)
{
    Image* image = MakeImage(MakeSprite(32, 32, Vector4{0, 0, 0, 0}), Image::Type::Filled);
    auto meshOf = [&](Image::FillMethod method, int32_t origin, float amount)
    {
        image->set_fillMethod(method);
        image->set_fillOrigin(origin);
        image->set_fillAmount(amount);
        return Build(image);
    };
    const int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    // Origins the method reads like one it knows (strips: anything but 1
    // grows from the low edge; radial sums are taken modulo 4).
    const struct
    {
        Image::FillMethod method;
        int32_t origin, sameAs;
    } alike[] = {{Image::FillMethod::Horizontal, 2, 0},   {Image::FillMethod::Vertical, -1, 0},
                 {Image::FillMethod::Radial360, 9, 1},    {Image::FillMethod::Radial360, kMax, 3},
                 {Image::FillMethod::Radial180, kMax, 3}, {Image::FillMethod::Radial180, -3, 1}};
    for (const auto& c : alike)
    {
        const std::vector<Vert> expected = meshOf(c.method, c.sameAs, 0.4f);
        ASSERT_FALSE(expected.empty()) << int(c.method) << " " << c.sameAs;
        ExpectVerts(expected, meshOf(c.method, c.origin, 0.4f),
                    (std::to_string(int(c.method)) + " origin " + std::to_string(c.origin)).c_str());
    }
    // Origins that name no corner to cut about: nothing below a full fill,
    // the whole quad at a full one (no cut is made).
    const struct
    {
        Image::FillMethod method;
        int32_t origin;
    } cornerless[] = {{Image::FillMethod::Radial90, 4},
                      {Image::FillMethod::Radial90, -1},
                      {Image::FillMethod::Radial90, kMax},
                      {Image::FillMethod::Radial180, -4},
                      {Image::FillMethod::Radial180, kMin}};
    for (const auto& c : cornerless)
    {
        EXPECT_EQ(0u, meshOf(c.method, c.origin, 0.4f).size()) << int(c.method) << " " << c.origin;
        EXPECT_EQ(4u, meshOf(c.method, c.origin, 1.0f).size()) << int(c.method) << " " << c.origin;
    }
    // The radial cut itself refuses a corner outside the quad.
    for (int32_t corner : {4, -1, kMax})
        EXPECT_THROW(Image::RadialCut(Image::s_Xy, 0.7f, 0.7f, false, corner), ro2ded::ManagedException) << corner;
}

TEST_F(UIImageTest, LoadingRepairsTheFillOriginAndAmount)
{
    Image* image = MakeImage(MakeSprite(32, 32, Vector4{0, 0, 0, 0}), Image::Type::Filled);
    const struct
    {
        Image::FillMethod method;
        int32_t stored, loaded;
    } cases[] = {{Image::FillMethod::Vertical, 2, 0},
                 {Image::FillMethod::Radial360, 3, 3},
                 {Image::FillMethod::Radial90, 4, 0},
                 {Image::FillMethod::Horizontal, -3, 0},
                 {Image::FillMethod::Horizontal, 1, 1}};
    for (const auto& c : cases)
    {
        image->m_FillMethod = c.method;
        image->m_FillOrigin = c.stored;
        image->m_FillAmount = 1.5f;
        image->OnAfterDeserializeImpl();
        EXPECT_EQ(c.loaded, image->m_FillOrigin) << int(c.method) << " " << c.stored;
        EXPECT_EQ(1.0f, image->m_FillAmount);
    }
    // The setters: a new method resets the origin, amounts clamp.
    image->set_fillMethod(Image::FillMethod::Radial360);
    image->set_fillOrigin(2);
    image->set_fillMethod(Image::FillMethod::Radial360);
    EXPECT_EQ(2, image->get_fillOrigin());
    image->set_fillMethod(Image::FillMethod::Radial90);
    EXPECT_EQ(0, image->get_fillOrigin());
    image->set_fillAmount(-0.2f);
    EXPECT_EQ(0.0f, image->get_fillAmount());
    // The deprecated alias still stores 1 - value.
    RO2DED_DEPRECATED_USE_BEGIN
    image->set_eventAlphaThreshold(0.25f);
    RO2DED_DEPRECATED_USE_END
    EXPECT_FLOAT_EQ(0.75f, image->get_alphaHitTestMinimumThreshold());

    // Infinities clamp; a NaN cannot, so it is refused with a warning and
    // the value stays (the threshold's too: it would make no point a hit).
    const float nan = std::numeric_limits<float>::quiet_NaN();
    image->set_fillAmount(std::numeric_limits<float>::infinity());
    EXPECT_EQ(1.0f, image->get_fillAmount());
    image->set_fillAmount(0.5f);
    LogCapture log;
    image->set_fillAmount(nan);
    image->set_alphaHitTestMinimumThreshold(nan);
    RO2DED_DEPRECATED_USE_BEGIN
    image->set_eventAlphaThreshold(nan);
    RO2DED_DEPRECATED_USE_END
    EXPECT_EQ(0.5f, image->get_fillAmount());
    EXPECT_FLOAT_EQ(0.75f, image->get_alphaHitTestMinimumThreshold());
    for (const char* member : {"Image.fillAmount", "Image.alphaHitTestMinimumThreshold", "Image.eventAlphaThreshold"})
        EXPECT_EQ(1, log.CountMessages(member, kLogTypeWarning)) << member << "\n" << log.ConsoleText();
}

TEST_F(UIImageTest, ASpriteOfNoPixelsGivesNoGeometryAndNoSize)
{
    // Less than half a pixel wide: its padding fractions would divide by 0.
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(32, 32);
    DazazEngine::Sprite* thin =
        DazazEngine::Sprite::Create(texture, DazazEngine::Rect{0, 0, 0.4f, 32}, Vector2{0.5f, 0.5f}, 100.0f, 0,
                                    DazazEngine::Sprite::kMeshTypeFullRect, Vector4{0, 0, 0, 0});
    ASSERT_NE(nullptr, thin);
    Image* image = MakeImage(thin, Image::Type::Simple);
    for (Image::Type type : {Image::Type::Simple, Image::Type::Sliced, Image::Type::Tiled, Image::Type::Filled})
    {
        image->set_type(type);
        EXPECT_EQ(0u, Build(image).size()) << int(type);
        EXPECT_EQ(0.0f, image->get_preferredWidthImpl()) << int(type);
        EXPECT_EQ(0.0f, image->get_preferredHeightImpl()) << int(type);
    }
}

// A sprite of next to no pixels per unit has no native size: the size stays
// as it was, finite, and a line says why.
TEST_F(UIImageTest, ASpriteOfNextToNoPixelsPerUnitKeepsTheSizeOnSetNativeSize)
{
    DazazEngine::Sprite* flat = MakeSprite(40, 20, Vector4{0, 0, 0, 0}, 1e-37f);
    ASSERT_NE(nullptr, flat);
    Image* image = MakeImage(flat, Image::Type::Simple, 30, 10);
    const auto before = image->get_rectTransform()->get_sizeDelta();
    LogCapture log;
    image->SetNativeSizeImpl();
    const auto after = image->get_rectTransform()->get_sizeDelta();
    EXPECT_EQ(before.x, after.x);
    EXPECT_EQ(before.y, after.y);
    EXPECT_EQ(1, log.CountMessages("Image.SetNativeSize", kLogTypeWarning));
}

TEST_F(UIImageTest, AnUnreadableTextureInTheAlphaTestLogsAndCountsAsAHit)
{
    DazazEngine::Sprite* sprite = MakeSprite(8, 8, Vector4{0, 0, 0, 0});
    Image* image = MakeImage(sprite, Image::Type::Simple);
    image->set_alphaHitTestMinimumThreshold(0.0f);
    EXPECT_TRUE(image->IsRaycastLocationValidImpl(Vector2{10, 10}, nullptr));
    image->set_alphaHitTestMinimumThreshold(1.5f);
    EXPECT_FALSE(image->IsRaycastLocationValidImpl(Vector2{10, 10}, nullptr));
    // A readable transparent texture refuses the hit.
    DazazEngine::Texture2D* texture = sprite->get_texture();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(x, y, DazazEngine::Color{1, 1, 1, 0});
    texture->Apply();
    image->set_alphaHitTestMinimumThreshold(0.5f);
    EXPECT_FALSE(image->IsRaycastLocationValidImpl(Vector2{10, 10}, nullptr));
    texture->ApplyWith(false, true);
    LogCapture log;
    EXPECT_TRUE(image->IsRaycastLocationValidImpl(Vector2{10, 10}, nullptr));
    EXPECT_EQ(1, log.CountMessages("cannot read its sprite", kLogTypeError)) << log.ConsoleText();
}

// A tiled sprite whose borders meet has no centre to repeat: a point
// between the borders reads the sprite at their seam, not at no number.
TEST_F(UIImageTest, TheAlphaTestOfATiledImageWithoutACentreReadsTheBorderSeam)
{
    DazazEngine::Sprite* sprite = MakeSprite(8, 8, Vector4{4, 0, 4, 0});
    DazazEngine::Texture2D* texture = sprite->get_texture();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(x, y, DazazEngine::Color{1, 1, 1, 1});
    texture->Apply();
    Image* image = MakeImage(sprite, Image::Type::Tiled);
    image->set_alphaHitTestMinimumThreshold(0.5f);
    EXPECT_TRUE(image->IsRaycastLocationValidImpl(Vector2{10, 10}, nullptr));
}

// A sliced image stretches its sprite's centre between the borders: the
// alpha test of a point there reads the centre at the same fraction of its
// width (a tiled image would repeat it instead).
TEST_F(UIImageTest, TheAlphaTestOfASlicedImageReadsTheCentreStretchedBetweenTheBorders)
{
    // 8 wide, 2-pixel side borders: the centre's left half opaque, its
    // right half and the borders clear.
    DazazEngine::Sprite* sprite = MakeSprite(8, 8, Vector4{2, 0, 2, 0});
    DazazEngine::Texture2D* texture = sprite->get_texture();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            texture->SetPixel(x, y, DazazEngine::Color{1, 1, 1, x >= 2 && x < 4 ? 1.0f : 0.0f});
    texture->Apply();
    Image* image = MakeImage(sprite, Image::Type::Sliced);
    image->set_alphaHitTestMinimumThreshold(0.5f);
    const struct
    {
        float x;
        bool hit;
    } cases[] = {{-49, false}, {-40, true}, {-30, true}, {-20, true}, {30, false}, {49, false}};
    // The 100-wide image is centred on the screen's origin.
    for (const auto& c : cases)
        EXPECT_EQ(c.hit, image->IsRaycastLocationValidImpl(Vector2{c.x, 0}, nullptr)) << c.x;
}

TEST_F(UIImageTest, ASpriteWithASeparateAlphaTexturePicksTheETC1MaterialUnlessOneIsSet)
{
    DazazEngine::Sprite* sprite = MakeSprite(8, 8, Vector4{0, 0, 0, 0});
    Image* image = MakeImage(sprite, Image::Type::Simple);
    EXPECT_EQ(image->get_defaultMaterial(), image->get_material());
    auto* alpha = ro2ded::New<DazazEngine::Texture2D>(8, 8);
    static_cast<::Sprite*>(GetCachedNativePtr(sprite))->GetRenderData().alphaTexture =
        static_cast<::Texture2D*>(GetCachedNativePtr(alpha));
    DazazEngine::Material* etc1 = Image::get_defaultETC1GraphicMaterial();
    ASSERT_NE(nullptr, etc1);
    EXPECT_NE(image->get_defaultMaterial(), etc1);
    EXPECT_EQ(etc1, image->get_material());
    DazazEngine::Material* own = image->get_defaultMaterial();
    image->set_material(own);
    EXPECT_EQ(own, image->get_material());
    // Without an override the sprite setting reads back; without either
    // there is no border and no size.
    EXPECT_EQ(sprite, image->get_overrideSprite());
    image->set_sprite(nullptr);
    EXPECT_EQ(nullptr, image->get_overrideSprite());
    EXPECT_FALSE(image->get_hasBorder());
    EXPECT_EQ(0.0f, image->get_preferredWidthImpl());
}

TEST_F(UIImageTest, ARawImageDrawsItsTextureRectangleAndSizesToIt)
{
    RawImage* raw = AddManaged<RawImage>(MakeRect("raw", 0, 0, 100, 40));
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(100, 40);
    raw->set_texture(texture);
    raw->set_uvRect(DazazEngine::Rect{0.5f, 0, -0.5f, 1});
    raw->OnPopulateMeshHelperImpl(vh);
    DazazEngine::UIVertex v{};
    vh->PopulateUIVertex(v, 2);
    EXPECT_FLOAT_EQ(50.0f, v.position.x);
    EXPECT_FLOAT_EQ(0.0f, v.uv0.x);
    vh->PopulateUIVertex(v, 0);
    EXPECT_FLOAT_EQ(0.5f, v.uv0.x);

    raw->set_uvRect(DazazEngine::Rect{0, 0, 0.5f, 0.5f});
    raw->SetNativeSizeImpl();
    EXPECT_FLOAT_EQ(50.0f, raw->get_rectTransform()->get_sizeDelta().x);
    EXPECT_FLOAT_EQ(20.0f, raw->get_rectTransform()->get_sizeDelta().y);
    // 2.5 pixels round to the even 2.
    raw->set_uvRect(DazazEngine::Rect{0, 0, 0.025f, 0.5f});
    raw->SetNativeSizeImpl();
    EXPECT_FLOAT_EQ(2.0f, raw->get_rectTransform()->get_sizeDelta().x);
}
} // namespace ui_image_tests
