/*
 * Cuts sprites from small generated textures and checks the numbers that come out: bounds, mesh
 * positions, texture coordinates, outlines, stored bytes and error lines. MakeSprite fixes the
 * scale at 100 pixels per unit, so an expected position is a pixel distance from the pivot divided
 * by 100. Tests of rejected or damaged data start from a valid sprite and then look at what is
 * left in the render data. Log checks need the LogCapture to be alive before the call that logs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/2D/Polygon2D.h"
#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/tests/SpriteTestSupport.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"

namespace sprite_tests
{
using sprite_test::SpriteTest;

// Allows 1e-5 per component, because values such as 32 / 100 have no exact binary form.
void ExpectVector(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-5f);
    EXPECT_NEAR(expected.y, actual.y, 1e-5f);
    EXPECT_NEAR(expected.z, actual.z, 1e-5f);
}

// The offset is the pivot's distance in pixels from the rectangle's centre, and the bounds centre
// is its negative in units. For 100 x 50 pixels and pivot (0, 0) the offset is ((0 - 0.5) * 100,
// (0 - 0.5) * 50) = (-50, -25), which puts the centre at (0.5, 0.25).
TEST_F(SpriteTest, BoundsFollowRectanglePivotAndPixelsPerUnit)
{
    Texture2D* texture = MakeTexture(128, 64);
    Sprite* centred = MakeSprite(texture, Rectf(0, 0, 100, 50), Vector2f(0.5f, 0.5f));
    ExpectVector(Vector3f(0, 0, 0), centred->GetBounds().m_Center);
    ExpectVector(Vector3f(0.5f, 0.25f, 0.1f), centred->GetBounds().m_Extent);
    // The flip mirrors about the pivot, so a centred sprite stays where it is, while the corner
    // sprite below goes from x 0.5 to -0.5.
    ExpectVector(Vector3f(0, 0, 0), centred->GetBounds(Vector2f(0, 0), true, false).m_Center);

    Sprite* corner = MakeSprite(texture, Rectf(0, 0, 100, 50), Vector2f(0, 0));
    EXPECT_EQ(Vector2f(-50, -25), corner->GetOffset());
    ExpectVector(Vector3f(0.5f, 0.25f, 0), corner->GetBounds().m_Center);
    ExpectVector(Vector3f(-0.5f, 0.25f, 0), corner->GetBounds(Vector2f(0, 0), true, false).m_Center);
    // The vector is added in units: 0.5 + 1 = 1.5.
    ExpectVector(Vector3f(1.5f, 0.25f, 0), corner->GetBounds(Vector2f(1, 0)).m_Center);
}

TEST_F(SpriteTest, QuadCoversTheRectangleAroundThePivotWithItsTextureCoordinates)
{
    Texture2D* texture = MakeTexture(128, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(28, 14, 100, 50), Vector2f(0.25f, 0.5f));
    const SpriteRenderData& rd = sprite->GetRenderData();
    ASSERT_EQ(4u, rd.GetVertexCount());
    ASSERT_EQ(6u, rd.GetMesh().GetIndexCount());
    EXPECT_EQ(0u, rd.settingsRaw & SpriteRenderData::kSettingTightMesh);
    // The ranges start inverted so that the first vertex replaces both ends. Comparing extremes
    // keeps the test independent of the order of the quad's corners.
    float minX = 1e9f, maxX = -1e9f, minU = 1e9f, maxU = -1e9f, minV = 1e9f, maxV = -1e9f;
    for (UInt32 i = 0; i < 4; ++i)
    {
        minX = std::min(minX, rd.GetPosition(i).x);
        maxX = std::max(maxX, rd.GetPosition(i).x);
        minU = std::min(minU, rd.GetUV(i).x);
        maxU = std::max(maxU, rd.GetUV(i).x);
        minV = std::min(minV, rd.GetUV(i).y);
        maxV = std::max(maxV, rd.GetUV(i).y);
    }
    EXPECT_NEAR(-0.25f, minX, 1e-5f);
    EXPECT_NEAR(0.75f, maxX, 1e-5f);
    EXPECT_NEAR(28.0f / 128, minU, 1e-5f);
    EXPECT_NEAR(1.0f, maxU, 1e-5f);
    EXPECT_NEAR(14.0f / 64, minV, 1e-5f);
    EXPECT_NEAR(1.0f, maxV, 1e-5f);
    // Readiness is separate from having a mesh: the vertices above could be read before
    // PrepareRenderData. Preparing sets the state and marking sprites dirty clears it again.
    EXPECT_FALSE(sprite->IsRenderDataReady());
    sprite->PrepareRenderData();
    EXPECT_TRUE(sprite->IsRenderDataReady());
    MarkAllSpritesDirty();
    EXPECT_FALSE(sprite->IsRenderDataReady());

    // A master texture limit change re-uploads textures and refreshes sprites.
    sprite->PrepareRenderData();
    // Asserted first, so that the false result below can come from the limit change and not from
    // the earlier dirty mark.
    ASSERT_TRUE(sprite->IsRenderDataReady());
    const int limit = Texture::GetMasterTextureLimit();
    Texture::SetMasterTextureLimit(limit + 1, true);
    EXPECT_FALSE(sprite->IsRenderDataReady());
    // The limit is static and would carry over into other tests, so it is put back. The check
    // before it is an EXPECT, which does not leave the function, so this line still runs when the
    // check fails.
    Texture::SetMasterTextureLimit(limit, false);
}

TEST_F(SpriteTest, TightMeshFollowsTheOpaquePixels)
{
    // Opaque block of 20 x 10 pixels inside a 64 x 64 sprite.
    Texture2D* texture = MakeTexture(64, 64, 10, 20, 30, 30);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), Sprite::kSpriteMeshTight);
    const SpriteRenderData& rd = sprite->GetRenderData();
    EXPECT_NE(0u, rd.settingsRaw & SpriteRenderData::kSettingTightMesh);
    // Covering a rectangular block takes at least two triangles, hence six indices.
    ASSERT_GE(rd.GetMesh().GetIndexCount(), 6u);
    // Grown by the one-pixel extrusion and the one-pixel fitting offset.
    EXPECT_EQ(Rectf(8, 18, 24, 14), rd.textureRect);
    // The pivot is at pixel (32, 32) and the grown rectangle spans x 8 to 32 and y 18 to 32. In
    // units that is (8 - 32) / 100 = -0.24 to 0 across and (18 - 32) / 100 = -0.14 to 0 up, and no
    // vertex may lie outside it.
    for (UInt32 i = 0; i < rd.GetVertexCount(); ++i)
    {
        const Vector3f p = rd.GetPosition(i);
        EXPECT_TRUE(p.x >= -0.24f - 1e-5f && p.x <= 0.0f + 1e-5f) << p.x;
        EXPECT_TRUE(p.y >= -0.14f - 1e-5f && p.y <= 0.0f + 1e-5f) << p.y;
    }

    // Below 32 pixels a tight request gets a quad, still flagged tight.
    Sprite* small = MakeSprite(texture, Rectf(0, 0, 31, 64), Vector2f(0.5f, 0.5f), Sprite::kSpriteMeshTight);
    // One short side is enough for the quad: the width is 31 although the height is 64.
    EXPECT_EQ(4u, small->GetRenderData().GetVertexCount());
    EXPECT_NE(0u, small->GetRenderData().settingsRaw & SpriteRenderData::kSettingTightMesh);
}

// Some cases break a later rule as well, and that is what pins the order of the checks. The 65536
// vertices come with 4 indices, which is no multiple of 3, and the case with five indices also
// uses index 4 with just 4 vertices. Reordering the checks would change which message appears.
TEST_F(SpriteTest, OverrideGeometryChecksInOrder)
{
    Texture2D* texture = MakeTexture(64, 32);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.5f, 0.5f));
    struct Case
    {
        std::vector<Vector2f> vertices;
        std::vector<UInt16> indices;
        const char* message;
    };
    // One more than the 65535 vertices allowed.
    std::vector<Vector2f> tooMany(65536, Vector2f(1, 1));
    const Case cases[] = {
        {tooMany, {0, 1, 2, 3}, "may not have more than 65535 vertices"},
        {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}, {0, 1, 2, 3, 4}, "must be a multiple of 3"},
        {{{0, 0}, {1, 0}, {0, 1}}, {0, 1, 3}, "IndexCount: 3, VertexCount: 3."},
        {{{0, 0}, {64.5f, 0}, {0, 1}}, {0, 1, 2}, "outside of the Sprite rectangle: (64.000000, 32.000000)."},
        {{{-0.5f, 0}, {64, 0}, {0, 1}}, {0, 1, 2}, "outside of the Sprite rectangle"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // A new capture per case makes the count of one below cover this case's call alone.
        LogCapture log;
        EXPECT_FALSE(
            sprite->OverrideGeometry(c.vertices.data(), c.vertices.size(), c.indices.data(), c.indices.size()));
        ASSERT_EQ(1u, log.messages.size());
        EXPECT_NE(std::string::npos, log.messages[0].text.find(c.message)) << log.messages[0].text;
        EXPECT_EQ(4u, sprite->GetRenderData().GetVertexCount()) << "the quad is kept";
    }
    // The input is in pixels from the rectangle's lower-left corner, and the stored positions are
    // in units around the pivot. Vertex 1 at (64, 0) becomes ((64 - 32) / 100, (0 - 16) / 100) =
    // (0.32, -0.16).
    const Vector2f triangle[] = {{0, 0}, {64, 0}, {32, 32}};
    const UInt16 indices[] = {0, 2, 1};
    ASSERT_TRUE(sprite->OverrideGeometry(triangle, 3, indices, 3));
    EXPECT_EQ(3u, sprite->GetRenderData().GetVertexCount());
    ExpectVector(Vector3f(0.32f, -0.16f, 0), sprite->GetRenderData().GetPosition(1));
    sprite->PrepareRenderData();
    // The rectangle covers the whole texture, so u is the pixel x over 64: 64 / 64 = 1 for vertex
    // 1 and 32 / 64 = 0.5 for vertex 2.
    EXPECT_NEAR(1.0f, sprite->GetRenderData().GetUV(1).x, 1e-5f);
    EXPECT_NEAR(0.5f, sprite->GetRenderData().GetUV(2).x, 1e-5f);
}

// The border is ordered left, bottom, right, top in pixels, and the UV vectors hold the minimum
// corner, then the maximum. The rectangle spans x 32 to 96 and y 16 to 48, so the inner one spans
// 32 + 10 = 42 to 96 - 6 = 90 and 16 + 4 = 20 to 48 - 2 = 46, divided by 128 and 64.
TEST_F(SpriteTest, NineSliceQueriesAndPadding)
{
    Texture2D* texture = MakeTexture(128, 64);
    Sprite* sprite = MakeSprite(texture, Rectf(32, 16, 64, 32), Vector2f(0.5f, 0.5f), 0, Vector4f(10, 4, 6, 2));
    const Vector4f outer = sprite->GetOuterUV();
    EXPECT_FLOAT_EQ(0.25f, outer.x);
    EXPECT_FLOAT_EQ(0.25f, outer.y);
    EXPECT_FLOAT_EQ(0.75f, outer.z);
    EXPECT_FLOAT_EQ(0.75f, outer.w);
    const Vector4f inner = sprite->GetInnerUV();
    EXPECT_FLOAT_EQ(42.0f / 128, inner.x);
    EXPECT_FLOAT_EQ(20.0f / 64, inner.y);
    EXPECT_FLOAT_EQ(90.0f / 128, inner.z);
    EXPECT_FLOAT_EQ(46.0f / 64, inner.w);
    const Vector4f padding = sprite->GetPadding();
    EXPECT_EQ(0.0f, padding.x + padding.y + padding.z + padding.w);

    Sprite* plain = MakeSprite(texture, Rectf(32, 16, 64, 32), Vector2f(0.5f, 0.5f));
    // Without a border there is nothing to inset, so the inner rectangle must match the outer one
    // exactly.
    const Vector4f plainInner = plain->GetInnerUV(), plainOuter = plain->GetOuterUV();
    EXPECT_TRUE(plainInner.x == plainOuter.x && plainInner.y == plainOuter.y && plainInner.z == plainOuter.z &&
                plainInner.w == plainOuter.w);
}

// The opaque block spans pixels 16 to 48 around the pivot at 32, so each side is 16 pixels away
// before it grows. With the two extra pixels that makes 18, or 0.18 units.
TEST_F(SpriteTest, PhysicsOutlinesAreInUnitsAroundThePivot)
{
    Texture2D* texture = MakeTexture(64, 64, 16, 16, 48, 48);
    Sprite* sprite = MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f));
    Polygon2D polygon;
    polygon.GenerateFromSprite(sprite, Vector2f(0, 0), 0, true, 1.0f);
    ASSERT_EQ(1, polygon.GetPathCount());
    float minX = 1e9f, maxX = -1e9f;
    for (const Vector2f& p : polygon.GetPath(0))
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // 32 opaque pixels, grown by one pixel of extrusion and one of offset.
    EXPECT_NEAR(-0.18f, minX, 1e-5f);
    EXPECT_NEAR(0.18f, maxX, 1e-5f);

    Polygon2D moved;
    moved.GenerateFromSprite(sprite, Vector2f(1, 0), 0, true, 1.0f);
    ASSERT_EQ(1, moved.GetPathCount());
    // The same sprite and settings give the points in the same order, so the first points can be
    // compared directly. The offset is added in units.
    EXPECT_NEAR(polygon.GetPath(0)[0].x + 1.0f, moved.GetPath(0)[0].x, 1e-6f);

    // A texture without pixels gives no outline.
    Texture2D* empty = CreateObject<Texture2D>();
    // InitTexture is not called on this texture and the rectangle is empty, so the outline call
    // has no pixels to trace and must leave the list empty.
    Sprite* blank = CreateObject<Sprite>();
    blank->Initialize(empty, Rectf(0, 0, 0, 0), Vector2f(0.5f, 0.5f), 0, 0, Vector4f(0, 0, 0, 0), false, 100.0f, -1.0f,
                      nullptr);
    SpriteOutlineList outlines;
    blank->GenerateOutline(0, true, outlines, -1, 1.0f);
    EXPECT_TRUE(outlines.empty());
}

TEST_F(SpriteTest, StoredFormKeepsFieldsAndMesh)
{
    Texture2D* texture = MakeTexture(64, 64, 10, 20, 30, 30);
    Sprite* source =
        MakeSprite(texture, Rectf(0, 0, 64, 64), Vector2f(0.25f, 0.5f), Sprite::kSpriteMeshTight, Vector4f(1, 2, 3, 4));
    TypeTree tree;
    GenerateTypeTree(static_cast<Object&>(*source), tree, 0);
    std::vector<std::string> names;
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    // The order is checked along with the names. The next test finds the scale and pivot bytes by
    // their place right after m_Border, so moving these fields would break it too.
    const std::vector<std::string> expected = {"m_Name",  "m_Rect",    "m_Offset",    "m_Border", "m_PixelsToUnits",
                                               "m_Pivot", "m_Extrude", "m_IsPolygon", "m_RD"};
    EXPECT_EQ(expected, names);

    const std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
    Sprite* read = CreateObject<Sprite>();
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, bytes));
    EXPECT_EQ(source->GetRect(), read->GetRect());
    EXPECT_EQ(source->GetOffset(), read->GetOffset());
    EXPECT_EQ(source->GetPivot(), read->GetPivot());
    EXPECT_EQ(4.0f, read->GetBorder().w);
    const SpriteRenderData &a = source->GetRenderData(), &b = read->GetRenderData();
    EXPECT_EQ(a.textureRect, b.textureRect);
    EXPECT_EQ(a.settingsRaw, b.settingsRaw);
    ASSERT_EQ(a.GetVertexCount(), b.GetVertexCount());
    ASSERT_EQ(a.GetMesh().GetIndexCount(), b.GetMesh().GetIndexCount());
    // Compared without a tolerance, because writing and reading a float must not change it.
    for (UInt32 i = 0; i < a.GetVertexCount(); ++i)
        EXPECT_EQ(a.GetPosition(i).x, b.GetPosition(i).x);
    // The stored reference has to resolve to the same live texture object, not to an equal copy.
    EXPECT_EQ(texture, static_cast<Texture2D*>(b.texture));

    // An index beyond the vertices in stored data drops the mesh.
    Sprite* damagedSource = MakeSprite(texture, Rectf(0, 0, 16, 16), Vector2f(0.5f, 0.5f));
    // The quad has vertices 0 to 3, so 4 is the first index out of range. It is written straight
    // into the mesh so that the bad value reaches the stored bytes.
    damagedSource->GetRenderData().GetMeshForWrite().GetIndices()[2] = 4;
    const std::vector<UInt8> damaged = serialize_test::WriteObjectBytes(*damagedSource);
    Sprite* damagedRead = CreateObject<Sprite>();
    LogCapture log;
    serialize_test::ReadObjectBytes<BinaryReadTransfer>(*damagedRead, damaged);
    EXPECT_EQ(1, log.CountMessages("the mesh was dropped", kLogTypeError));
    EXPECT_EQ(0u, damagedRead->GetRenderData().GetMesh().GetIndexCount());
    // The vertices go together with the indices, not just the triangle that held the bad index.
    EXPECT_EQ(0u, damagedRead->GetRenderData().GetVertexCount());
}

// Stored numbers the bounds and outlines divide by or add up take a new
// sprite's values with a line naming the field.
TEST_F(SpriteTest, StoredScaleAndPivotOutsideTheirContractTakeTheDefaults)
{
    Texture2D* texture = MakeTexture(64, 64, 10, 20, 30, 30);
    Sprite* source = MakeSprite(texture, Rectf(0, 0, 64, 32), Vector2f(0.25f, 0.5f), Sprite::kSpriteMeshFullRect,
                                Vector4f(1, 2, 3, 4));
    std::vector<UInt8> bytes = serialize_test::WriteObjectBytes(*source);
    // The border's four floats are followed by the scale and the pivot.
    const float border[4] = {1, 2, 3, 4};
    size_t at = 0;
    // Finds the border by its byte pattern, moving one byte at a time. Without a match the loop
    // stops less than 16 bytes from the end, and the assertion below then fails before anything is
    // overwritten.
    while (at + 16 <= bytes.size() && std::memcmp(&bytes[at], border, 16) != 0)
        ++at;
    ASSERT_LT(at + 28, bytes.size());
    const float zero = 0.0f, nan = std::numeric_limits<float>::quiet_NaN();
    // The 16 border bytes are followed by the scale at 16, the pivot's x at 20 and its y at 24.
    std::memcpy(&bytes[at + 16], &zero, 4);
    std::memcpy(&bytes[at + 20], &nan, 4);
    Sprite* read = CreateObject<Sprite>();
    LogCapture log;
    ASSERT_TRUE(serialize_test::ReadObjectBytes<BinaryReadTransfer>(*read, bytes));
    EXPECT_EQ(1, log.CountMessages("m_PixelsToUnits 0 is not above 0; 100 is used", kLogTypeError));
    // The y value of 0.5 was valid, yet the pivot is replaced as a whole when one component is not
    // finite.
    EXPECT_EQ(1, log.CountMessages("m_Pivot (nan, 0.5) is not finite; (0, 0) is used", kLogTypeError));
    EXPECT_EQ(100.0f, read->GetPixelsToUnits());
    EXPECT_EQ(Vector2f(0, 0), read->GetPivot());
    // Fields other than the two replaced ones keep their stored values.
    EXPECT_EQ(source->GetRect(), read->GetRect());
    const AABB bounds = read->GetBounds();
    EXPECT_TRUE(std::isfinite(bounds.m_Extent.x) && std::isfinite(bounds.m_Center.y));
}

// The triangles share the edge from 0 to 2. An edge used twice is inside the shape, so it is left
// out and the four remaining edges chain into one loop that starts at vertex 0.
TEST_F(SpriteTest, OutlineFromTrianglesChainsTheBoundary)
{
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const UInt16 indices[] = {0, 1, 2, 0, 2, 3};
    dynamic_array<Vector2f> outline;
    OutlineFromTriangles(indices, 6, positions, outline);
    ASSERT_EQ(4u, outline.size());
    const Vector2f expected[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], outline[i]) << i;
}
} // namespace sprite_tests
