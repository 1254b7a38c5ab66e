// The polygon collider: convex pieces from its paths, the weld, the dropped
// paths and the primitive outline.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/2D/Sprite.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Image/ColorRGBA32.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/tests/Physics2DFileAccess.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/core/object/MessageData.h"
#include "tests/support/TempFolder.h"

namespace polygon_collider2d_tests
{
// Builds colliders from literal lists of points and measures the result through the solver's
// fixtures, so the tests see what the physics uses and not just the stored paths.
class PolygonCollider2DTest : public Physics2DWorldTest
{
protected:
    // The collider lies at the origin without rotation, so its local points are also world points.
    // Reset runs before the component joins the object; the paths are set after that and replace
    // whatever outline it had.
    PolygonCollider2D* AddPolygon(std::initializer_list<std::initializer_list<Vector2f>> paths)
    {
        GameObject* go = MakeObject("polygon", Vector3f(0, 0, 0));
        PolygonCollider2D* polygon = Add<PolygonCollider2D>(*go);
        SetPaths(*polygon, paths);
        return polygon;
    }
    // Writes through the reference to the collider's own polygon, which rebuilds nothing by
    // itself. The shapes follow the new paths once RefreshShapes has run.
    static void SetPaths(PolygonCollider2D& polygon, std::initializer_list<std::initializer_list<Vector2f>> paths)
    {
        Polygon2D& points = polygon.GetPolygon();
        points.Clear();
        // The count comes first because SetPath below writes to a path by its index.
        points.SetPathCount(static_cast<int>(paths.size()));
        int i = 0;
        for (const auto& path : paths)
        {
            Polygon2D::TPath p(kMemTempAlloc);
            for (const Vector2f& v : path)
                p.push_back(v);
            points.SetPath(i++, p);
        }
        polygon.RefreshShapes();
    }
    // Sums the area of the pieces with the cross product of each edge's two ends. For the unit
    // square the four edges give 0, 0.5, 0.5 and 0, together 1. The sum is signed, positive for
    // counter-clockwise pieces, and pieces that overlap count twice, so a wrong split usually
    // shows in the total.
    static float Area(const PolygonCollider2D& polygon)
    {
        float area = 0;
        for (b2Fixture* fixture : polygon.GetFixtures())
        {
            // The cast is unchecked and relies on a polygon collider having polygon shapes alone.
            const b2PolygonShape& shape = *static_cast<const b2PolygonShape*>(fixture->GetShape());
            for (int i = 0; i < shape.m_count; ++i)
                area += 0.5f * b2Cross(shape.m_vertices[i], shape.m_vertices[(i + 1) % shape.m_count]);
        }
        return area;
    }
};

// The way an outline is cut into convex pieces may vary, so the number of pieces is checked as a
// range. The area they cover must match.
TEST_F(PolygonCollider2DTest, OutlinesBecomeConvexPiecesCoveringThem)
{
    struct Case
    {
        const char* name;
        std::initializer_list<std::initializer_list<Vector2f>> paths;
        int minimumPieces, maximumPieces;
        float area;
    };
    // The areas by hand: the L is a 2 by 2 square less a unit square, 4 - 1 = 3, and the square
    // with a hole is 16 - 4 = 12. In the last row both paths turn counter-clockwise, so the hole
    // follows from one path lying inside the other and not from its direction.
    const Case cases[] = {
        {"square", {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}}, 1, 1, 1},
        {"welded square", {{{0, 0}, {1, 0}, {1, 0.001f}, {1, 1}, {0, 1}}}, 1, 1, 1},
        {"L shape", {{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}}, 2, 4, 3},
        {"square with a hole", {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}}, 2, 8, 12},
    };
    // The colliders of earlier rows stay in the world at the same place, so each check asks the
    // row's own collider and not the world.
    for (const Case& c : cases)
    {
        PolygonCollider2D* polygon = AddPolygon(c.paths);
        EXPECT_GE(polygon->GetShapeCount(), c.minimumPieces) << c.name;
        EXPECT_LE(polygon->GetShapeCount(), c.maximumPieces) << c.name;
        EXPECT_NEAR(c.area, Area(*polygon), 1e-3f) << c.name;
        if (std::strcmp(c.name, "welded square") == 0)
        {
            // The point (1, 0.001) lies 0.001 from the corner (1, 0) and is welded to it, so five
            // points leave four vertices. The area alone would not show this, as the extra point
            // lies on an edge.
            EXPECT_EQ(4, static_cast<const b2PolygonShape*>(polygon->GetFixtures()[0]->GetShape())->m_count);
        }
        if (std::strcmp(c.name, "square with a hole") == 0)
        {
            // (2, 2) is the centre of the hole; a collider that filled it would report an overlap.
            EXPECT_FALSE(polygon->OverlapPoint(Vector2f(2, 2)));
        }
    }
}

TEST_F(PolygonCollider2DTest, CoordinatesWithinAMillionthOfZeroAreSnappedToIt)
{
    // The first point has one coordinate inside the limit and one right at it, with opposite
    // signs. Both must become zero.
    PolygonCollider2D* polygon = AddPolygon({{{5e-7f, -1e-6f}, {1, 0}, {1, 1}, {0, 1}}});
    ASSERT_EQ(1, polygon->GetShapeCount());
    const b2PolygonShape& shape = *static_cast<const b2PolygonShape*>(polygon->GetFixtures()[0]->GetShape());
    bool origin = false;
    // The solver may order the vertices its own way, so the origin is looked for at every index.
    // The comparison is exact because a snapped coordinate is 0 and not merely small.
    for (int i = 0; i < shape.m_count; ++i)
        origin = origin || (shape.m_vertices[i].x == 0.0f && shape.m_vertices[i].y == 0.0f);
    EXPECT_TRUE(origin);
}

// A polygon handed over by "OnSetPolygon2D" gives path 0 its first path
// (a point that is not finite becomes the origin); the second path stays.
TEST_F(PolygonCollider2DTest, APolygonMessageReplacesThePathsFirstOutline)
{
    PolygonCollider2D* polygon = AddPolygon({{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}});
    Polygon2D sent;
    Polygon2D::TPath path(kMemTempAlloc);
    // The last point has a NaN in x and a good y. The whole point is replaced, so it becomes (0,
    // 0) and not (0, 2).
    for (const Vector2f& p : {Vector2f(-2, -2), Vector2f(2, -2), Vector2f(2, 2), Vector2f(NAN, 2)})
        path.push_back(p);
    sent.SetPath(0, path);
    MessageData data;
    // The message carries the address of the polygon, so the polygon has to live until the message
    // has been sent.
    data.SetData(&sent, nullptr);
    polygon->GetGameObject().SendMessageAny(kOnSetPolygon2D, data);
    ASSERT_EQ(2, polygon->GetPolygon().GetPathCount());
    const Polygon2D::TPath& first = polygon->GetPolygon().GetPath(0);
    ASSERT_EQ(4u, first.size());
    EXPECT_EQ(Vector2f(2, 2), first[2]);
    EXPECT_EQ(Vector2f(0, 0), first[3]);
    // The collider had two outlines and the message brings one: only index 0 is overwritten.
    EXPECT_EQ(Vector2f(5, 5), polygon->GetPolygon().GetPath(1)[0]);
    // The point that became the origin lies on the line from (2, 2) to (-2, -2), so the first
    // outline is half of a 4 by 4 square, area 8. The untouched unit square adds 1.
    EXPECT_NEAR(8.0f + 1.0f, Area(*polygon), 1e-3f);

    // An empty polygon changes nothing.
    Polygon2D empty;
    data.SetData(&empty, nullptr);
    polygon->GetGameObject().SendMessageAny(kOnSetPolygon2D, data);
    EXPECT_EQ(Vector2f(2, 2), polygon->GetPolygon().GetPath(0)[2]);
}

TEST_F(PolygonCollider2DTest, UnusablePathsGiveNoShapesOrAreDropped)
{
    // A first path of two points leaves the collider without shapes, even though the second path
    // is a good triangle.
    PolygonCollider2D* shortFirst = AddPolygon({{{0, 0}, {1, 0}}, {{0, 0}, {1, 0}, {0, 1}}});
    EXPECT_EQ(0, shortFirst->GetShapeCount());
    EXPECT_EQ(1, shortFirst->GetShapeStatus());

    // Here the first path has enough points but a coordinate that is too far out. That path alone
    // is dropped, and the unit square after it still gives its one shape of area 1.
    PolygonCollider2D* far = AddPolygon({{{0, 0}, {2000000, 0}, {0, 1}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}});
    ASSERT_EQ(1, far->GetShapeCount());
    EXPECT_NEAR(1.0f, Area(*far), 1e-4f);
}

TEST_F(PolygonCollider2DTest, APrimitiveStartsAtTheTopAndTurnsCounterClockwise)
{
    PolygonCollider2D* polygon = AddPolygon({});
    // Three sides, radius 1 on both axes, centred on the origin. The last check of the test finds
    // the shape without a call to RefreshShapes in between.
    polygon->CreatePrimitive(3, Vector2f(1, 1), Vector2f(0, 0), true);
    const Polygon2D::TPath& path = polygon->GetPolygon().GetPath(0);
    ASSERT_EQ(3u, path.size());
    // The corners lie at 90, 210 and 330 degrees: first the top, then lower left, then lower
    // right.
    const Vector2f expected[3] = {{0, 1}, {-0.8660254f, -0.5f}, {0.8660254f, -0.5f}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected[i].x, path[i].x, 1e-6f) << i;
        EXPECT_NEAR(expected[i].y, path[i].y, 1e-6f) << i;
    }
    EXPECT_EQ(1, polygon->GetShapeCount());
}

TEST_F(PolygonCollider2DTest, AutoTilingLaysTheOutlineOverTheTiledSizeOnlyWhenTheSpriteIsTiled)
{
    // A unit square around the origin, the same size as the record's old size, so the new size of
    // 3 by 1 is three tiles side by side.
    PolygonCollider2D* polygon = AddPolygon({{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}});
    polygon->SetAutoTiling(true);
    SpriteTilingProperty property;
    property.pivot = Vector2f(0.5f, 0.5f);
    property.oldSize = Vector2f(1, 1);
    property.newSize = Vector2f(3, 1);
    // With draw mode 0 the outline keeps its area of 1 although auto tiling is on and the sizes
    // differ. With draw mode 2 it covers the whole 3 by 1.
    const struct
    {
        int drawMode;
        float area;
    } cases[] = {{0, 1}, {2, 3}};
    for (const auto& c : cases)
    {
        property.drawMode = c.drawMode;
        MessageData data;
        data.SetData(&property, nullptr);
        polygon->GetGameObject().SendMessageAny(kSpriteTilingPropertyChange, data);
        // The record is kept in both rows, including the one that does not change the shape.
        EXPECT_EQ(c.drawMode, polygon->GetSpriteTilingProperty().drawMode);
        EXPECT_NEAR(c.area, Area(*polygon), 1e-3f) << c.drawMode;
    }
    // The collider's own paths stay as they were.
    EXPECT_EQ(4u, polygon->GetPolygon().GetPath(0).size());
}

// Added the way a script adds one, the polygon takes the outline of the
// sprite its renderer shows: the opaque block, in units around the pivot.
TEST_F(PolygonCollider2DTest, AnAddedPolygonTakesTheOutlineOfItsRenderersSprite)
{
    FakeGfxDevice device;
    // The device is a local of this test while the pointer to it is global, so it has to be taken
    // out again before the test returns.
    SetGfxDevice(&device);
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(64, 64, 4, 0, 1, -1, 0));
    std::vector<ColorRGBA32> pixels(64 * 64, ColorRGBA32(255, 255, 255, 0));
    // An opaque block of 32 by 32 pixels, from 16 to 47 in each direction, in the middle of a
    // transparent 64 by 64 image. An outline drawn around the whole image would reach 0.32 and
    // fail below.
    for (int y = 16; y < 48; ++y)
        for (int x = 16; x < 48; ++x)
            pixels[size_t(y) * 64 + size_t(x)].a = 255;
    texture->SetAllPixels32(0, pixels.data(), int(pixels.size()));
    Sprite* sprite = CreateObject<Sprite>();
    sprite->Initialize(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 0, 0, Vector4f(0, 0, 0, 0), false, 100.0f,
                       -1.0f, nullptr);
    GameObject* go = MakeObject("sprite", Vector3f(0, 0, 0));
    Add<SpriteRenderer>(*go)->SetSprite(sprite->GetInstanceID());
    core::string error;
    auto* polygon =
        static_cast<PolygonCollider2D*>(AddComponent(*go, PolygonCollider2D::GetClassTypeRecord(), nullptr, &error));
    ASSERT_NE(nullptr, polygon) << error.c_str();
    ASSERT_EQ(1, polygon->GetPolygon().GetPathCount());
    // Start values far outside the sprite, so the first point replaces both.
    float minX = 1e9f, maxX = -1e9f;
    for (const Vector2f& p : polygon->GetPolygon().GetPath(0))
    {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
    }
    // 32 opaque pixels of 100 a unit, with the outline's small growth.
    EXPECT_NEAR(-0.16f, minX, 0.03f);
    // The pivot is at pixel 32, so the block's edges lie at (16 - 32) / 100 = -0.16 and (48 - 32)
    // / 100 = 0.16. The tolerance of 0.03 leaves three pixels for the growth.
    EXPECT_NEAR(0.16f, maxX, 0.03f);
    // Users go before what they use: the object with its renderer, then the sprite, then the
    // texture, and last the device.
    objects.DeleteAll();
    Object::Delete(sprite);
    Object::Delete(texture);
    SetGfxDevice(nullptr);
}

// A renderer's record equal to the kept one but for a threshold within
// 0.000001 is the same record: the collider keeps its own and builds nothing
// anew; a larger difference is taken.
TEST_F(PolygonCollider2DTest, ATilingRecordWithinTheThresholdToleranceIsTheSame)
{
    PolygonCollider2D* polygon = AddPolygon({{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}}});
    polygon->SetAutoTiling(true);
    SpriteTilingProperty property;
    property.pivot = Vector2f(0.5f, 0.5f);
    property.oldSize = Vector2f(1, 1);
    property.newSize = Vector2f(3, 1);
    property.drawMode = 2;
    property.adaptiveTiling = true;
    const struct
    {
        // The rows build on each other. The first puts 0.5 into the collider, the second differs
        // from it by 0.0000005 and is ignored, the third by 0.000002 and is taken.
        float sent, kept;
    } cases[] = {{0.5f, 0.5f}, {0.5000005f, 0.5f}, {0.500002f, 0.500002f}};
    for (const auto& c : cases)
    {
        property.adaptiveTilingThreshold = c.sent;
        MessageData data;
        data.SetData(&property, nullptr);
        polygon->GetGameObject().SendMessageAny(kSpriteTilingPropertyChange, data);
        // Compared exactly, since the point is which of two nearly equal numbers was kept.
        EXPECT_EQ(c.kept, polygon->GetSpriteTilingProperty().adaptiveTilingThreshold) << c.sent;
    }
}

TEST_F(PolygonCollider2DTest, WithoutASpriteOrRendererTheDefaultOutlineIsAUnitPentagon)
{
    GameObject* go = MakeObject("default", Vector3f(0, 0, 0));
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(*go);
    // Called by hand because the fixture's Add stops at Reset. With no renderer on the object
    // there is no sprite to take an outline from.
    polygon->ResetFromContext();
    ASSERT_EQ(1, polygon->GetPolygon().GetPathCount());
    const Polygon2D::TPath& path = polygon->GetPolygon().GetPath(0);
    ASSERT_EQ(5u, path.size());
    EXPECT_EQ(Vector2f(0, 1), path[0]);
    // Each corner lies at distance 1 from the centre, so the pentagon's radius is 1, not its side.
    for (const Vector2f& p : path)
        EXPECT_NEAR(1.0f, std::sqrt(p.x * p.x + p.y * p.y), 1e-5f);
}

// Added to an object whose renderer shows a polygon sprite, the collider
// takes the boundary of the sprite's triangles (already in world units) as
// its one path, each edge's start in chain order.
TEST_F(PolygonCollider2DTest, AddedBesideAPolygonSpriteItTakesTheSpriteMeshBoundary)
{
    GameObject* go = MakeObject("polygon sprite", Vector3f(0, 0, 0));
    Sprite* sprite = CreateObject<Sprite>();
    // 100 by 200 pixels at 100 pixels a unit make a sprite of 1 by 2 units. With the pivot in the
    // middle its corners lie at 0.5 and 1 to either side of the origin.
    sprite->Initialize(CreateObject<Texture2D>(), Rectf(0, 0, 100, 200), Vector2f(0.5f, 0.5f), 0, 0,
                       Vector4f(0, 0, 0, 0), true, 100.0f, -1.0f, nullptr);
    Add<SpriteRenderer>(*go)->SetSprite(sprite->GetInstanceID());
    core::string error;
    auto* polygon = static_cast<PolygonCollider2D*>(AddComponentByName(*go, "PolygonCollider2D", &error));
    ASSERT_NE(nullptr, polygon) << error.c_str();
    ASSERT_EQ(1, polygon->GetPolygon().GetPathCount());
    const Polygon2D::TPath& path = polygon->GetPolygon().GetPath(0);
    ASSERT_EQ(4u, path.size());
    // Absolute values are compared, so the test does not depend on the corner at which the chain
    // starts. The area of 2 then rules out corners that repeat or cross.
    for (const Vector2f& p : path)
    {
        EXPECT_FLOAT_EQ(0.5f, std::fabs(p.x));
        EXPECT_FLOAT_EQ(1.0f, std::fabs(p.y));
    }
    EXPECT_NEAR(2.0f, Area(*polygon), 1e-4f);
}

// The third argument is a squared distance: 0.0025 squared is 0.00000625. The line fails because
// its points enclose no area, the tiny triangle because its legs of 0.001 have a square of
// 0.000001, below that limit.
TEST_F(PolygonCollider2DTest, TheSolverPolygonTestRefusesDegenerateCandidates)
{
    const Vector2f line[3] = {{0, 0}, {1, 0}, {2, 0}};
    const Vector2f tiny[3] = {{0, 0}, {0.001f, 0}, {0, 0.001f}};
    const Vector2f triangle[3] = {{0, 0}, {1, 0}, {0, 1}};
    const float t2 = 0.0025f * 0.0025f;
    EXPECT_FALSE(IsValidPolygon2D(line, 3, t2));
    EXPECT_FALSE(IsValidPolygon2D(tiny, 3, t2));
    EXPECT_TRUE(IsValidPolygon2D(triangle, 3, t2));
}

// The stored form of a polygon collider's paths alone (the other fields are
// absent and keep their values).
struct StoredPaths
{
    static const char* GetTypeString() { return "PolygonCollider2D"; }
    Polygon2D polygon{kMemTempAlloc};
    // The field name is data, so the same structure can be stored under the current name or under
    // an older one.
    const char* name = "m_Points";
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // Passes on the address of the polygon's own paths in the wrapper type for stored paths,
        // so the bytes have the collider's layout.
        PolygonCollider2DStoredPaths stored{&polygon.GetPaths()};
        transfer.Transfer(stored, name);
    }
};

// Writes and reads the collider through a file in a temporary folder. Path is built from folder,
// so folder has to be declared first.
class PolygonCollider2DFileTest : public Physics2DWorldTest
{
protected:
    TempFolder folder;
    std::string path = folder.path() + "/level0";
};

TEST_F(PolygonCollider2DFileTest, PathsRoundTripAndBadCountsAreRefused)
{
    ScopedObject<PolygonCollider2D> written;
    written->Reset();
    // Four corners with radius 1 in x and 2 in y. The first corner is the top one, (0, 2), which
    // is what the read must give back.
    written->CreatePrimitive(4, Vector2f(1, 2), Vector2f(0, 0), false);
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {{3, written.object}}));
    {
        // The reader lives in a block of its own, which ends before the same file is written again
        // below.
        physics2d_file::FileReader file;
        ASSERT_EQ(0, file.Open(path));
        ScopedObject<PolygonCollider2D> read;
        file.Read(3, *read);
        ASSERT_EQ(1, read->GetPolygon().GetPathCount());
        EXPECT_EQ(4u, read->GetPolygon().GetPath(0).size());
        EXPECT_EQ(Vector2f(0, 2), read->GetPolygon().GetPath(0)[0]);
    }

    // One path of one point, then the counts replaced: a negative path count
    // and a point count larger than the bytes left.
    StoredPaths stored;
    stored.polygon.SetPathCount(1);
    Polygon2D::TPath one(kMemTempAlloc);
    one.push_back(Vector2f(1, 1));
    stored.polygon.SetPath(0, one);
    // Pairs of a path count and a point count. In the last row the first path could be read in
    // full, but the count claims far more paths than there are bytes, and no point may be kept
    // then either.
    const SInt32 badCounts[][2] = {{-1, 1}, {1, 0x10000000}, {0x7FFFFFFF, 1}};
    for (const auto& counts : badCounts)
    {
        TypeTree tree(kMemTypeTree);
        stored_objects_file::StoredStandIn standIn = physics2d_file::StandIn(4, 60, stored, tree);
        // Four bytes of path count, four of point count and one point of two floats, 8 bytes. The
        // size is checked first because the copies below rely on the counts being at bytes 0 and
        // 4.
        ASSERT_EQ(16u, standIn.data.size());
        std::memcpy(standIn.data.data(), &counts[0], 4);
        std::memcpy(standIn.data.data() + 4, &counts[1], 4);
        ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {}, {standIn}));
        physics2d_file::FileReader file;
        ASSERT_EQ(0, file.Open(path));
        ScopedObject<PolygonCollider2D> read;
        read->Reset();
        file.Read(4, *read);
        // The points of all the paths are added up, so an empty path left behind is accepted but a
        // single point is not.
        size_t points = 0;
        for (const Polygon2D::TPath& p : read->GetPolygon().GetPaths())
            points += p.size();
        EXPECT_EQ(0u, points) << counts[0] << " " << counts[1];
    }
}
// Paths found under the name m_Poly must reach the same polygon as those stored as m_Points.
TEST_F(PolygonCollider2DFileTest, PathsStoredUnderTheOldNameLoad)
{
    StoredPaths stored;
    stored.name = "m_Poly";
    // A triangle, so the three points found below cannot be mistaken for the five of the default
    // pentagon.
    stored.polygon.GenerateNGon(3, Vector2f(1, 1), Vector2f(0, 0));
    TypeTree tree(kMemTypeTree);
    ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {}, {physics2d_file::StandIn(4, 60, stored, tree)}));
    physics2d_file::FileReader file;
    ASSERT_EQ(0, file.Open(path));
    ScopedObject<PolygonCollider2D> read;
    read->Reset();
    file.Read(4, *read);
    ASSERT_EQ(1, read->GetPolygon().GetPathCount());
    EXPECT_EQ(3u, read->GetPolygon().GetPath(0).size());
}
} // namespace polygon_collider2d_tests
