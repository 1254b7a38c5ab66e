// The composite collider: merged outlines of its members, manual generation,
// stored outlines and the range checks before the clipping.
#include <limits>

#include "Runtime/Physics2D/CompositeCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/tests/Physics2DFileAccess.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace composite_collider2d_tests
{
// One object carries the static body and the composite; member colliders sit on child objects
// without a body of their own, and each test reads the outlines and fixtures that the composite
// builds from them.
class CompositeCollider2DTest : public Physics2DWorldTest
{
protected:
    void SetUp() override
    {
        Physics2DWorldTest::SetUp();
        go = MakeObject("composite", Vector3f(0, 0, 0));
        body = Add<Rigidbody2D>(*go);
        body->SetBodyType(kRigidbodyType2DStatic);
        composite = Add<CompositeCollider2D>(*go);
    }
    // Adds a 2 by 2 box that covers offset plus and minus 1 on both axes: (0, 0) spans -1 to 1 and
    // (5, 0) spans 4 to 6, so those two stay apart. The composite flag is set last, when size and
    // offset are final.
    BoxCollider2D* AddMemberBox(const Vector2f& offset)
    {
        GameObject* child = MakeObject("box", Vector3f(0, 0, 0), go->GetTransform());
        BoxCollider2D* box = Add<BoxCollider2D>(*child);
        box->SetSize(Vector2f(2, 2));
        box->SetOffset(offset);
        box->SetUsedByComposite(true);
        return box;
    }
    // Counts only the chain fixtures. In outline mode each closed outline becomes one chain, so
    // this is the number of outlines; in polygon mode it would be 0.
    int ChainCount() const
    {
        int chains = 0;
        for (b2Fixture* fixture : composite->GetFixtures())
            chains += fixture->GetShape()->GetType() == b2Shape::e_chain ? 1 : 0;
        return chains;
    }

    GameObject* go = nullptr;
    Rigidbody2D* body = nullptr;
    CompositeCollider2D* composite = nullptr;
};

// The boxes span -1 to 1 and 0 to 2. Each keeps three of its corners, the fourth lies inside the
// other box, and the edges cross at (1, 0) and (0, 1): 3 + 3 + 2 = 8 points.
TEST_F(CompositeCollider2DTest, TwoOverlappingBoxesMakeOneClosedChain)
{
    BoxCollider2D* a = AddMemberBox(Vector2f(0, 0));
    BoxCollider2D* b = AddMemberBox(Vector2f(1, 1));
    // A member has no fixtures of its own while the composite holds it, otherwise the same area
    // would collide twice.
    EXPECT_EQ(0, a->GetShapeCount());
    EXPECT_EQ(0, b->GetShapeCount());
    EXPECT_EQ(2u, composite->GetColliderEntryCount());
    ASSERT_EQ(1, composite->GetCompositePaths().GetPathCount());
    EXPECT_EQ(8u, composite->GetCompositePaths().GetPath(0).size());
    EXPECT_EQ(1, ChainCount());

    // The merged outline is concave and a polygon shape must be convex, so at least two pieces are
    // needed. The exact number depends on how the outline is split and is left open.
    composite->SetGeometryType(CompositeCollider2D::kPolygons);
    EXPECT_GE(composite->GetShapeCount(), 2);
    for (b2Fixture* fixture : composite->GetFixtures())
        EXPECT_EQ(b2Shape::e_polygon, fixture->GetShape()->GetType());
}

// Both squares run counter-clockwise, so the hole does not come from opposite winding: overlapping
// paths within one polygon cancel out. Overlapping paths of different colliders merge instead, as
// with the two boxes above.
TEST_F(CompositeCollider2DTest, OverlappingPathsOfOnePolygonLeaveAHole)
{
    GameObject* child = MakeObject("polygon", Vector3f(0, 0, 0), go->GetTransform());
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(*child);
    Polygon2D& points = polygon->GetPolygon();
    points.SetPathCount(2);
    Polygon2D::TPath outer(kMemTempAlloc), inner(kMemTempAlloc);
    for (Vector2f v : {Vector2f(0, 0), Vector2f(4, 0), Vector2f(4, 4), Vector2f(0, 4)})
        outer.push_back(v);
    for (Vector2f v : {Vector2f(1, 1), Vector2f(3, 1), Vector2f(3, 3), Vector2f(1, 3)})
        inner.push_back(v);
    points.SetPath(0, outer);
    points.SetPath(1, inner);
    // The flag comes after the paths are written, so the composite gathers the finished polygon.
    polygon->SetUsedByComposite(true);
    EXPECT_EQ(0, polygon->GetShapeCount());
    EXPECT_EQ(2, composite->GetCompositePaths().GetPathCount());
    EXPECT_EQ(2, ChainCount());
}

TEST_F(CompositeCollider2DTest, ManualGenerationKeepsTheFixturesUntilGenerateGeometry)
{
    AddMemberBox(Vector2f(0, 0));
    ASSERT_EQ(1, ChainCount());
    b2Fixture* before = composite->GetFixtures()[0];
    composite->SetGenerationType(CompositeCollider2D::kManual);
    AddMemberBox(Vector2f(5, 0));
    ASSERT_EQ(1, composite->GetShapeCount());
    // Comparing the pointer shows that the old fixture was left alone; a rebuilt one could have
    // the same shape and count. The new box spans 4 to 6 and adds a second outline only when
    // GenerateGeometry runs.
    EXPECT_EQ(before, composite->GetFixtures()[0]);
    composite->GenerateGeometry();
    EXPECT_EQ(2, ChainCount());
}

// Two limits are at work. The setter stores 0.0001 as given, while the weld still uses at least
// 0.005 and joins the corners at (2, 0) and (2, 0.003), which turns five points into four.
TEST_F(CompositeCollider2DTest, AScriptVertexDistanceIsStoredUnclampedButTheWeldKeepsItsFloor)
{
    GameObject* child = MakeObject("polygon", Vector3f(0, 0, 0), go->GetTransform());
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(*child);
    Polygon2D::TPath path(kMemTempAlloc);
    // Two corners 0.003 apart: closer than the 0.005 floor of the weld.
    for (Vector2f v : {Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 0.003f), Vector2f(2, 2), Vector2f(0, 2)})
        path.push_back(v);
    polygon->GetPolygon().SetPathCount(1);
    polygon->GetPolygon().SetPath(0, path);
    polygon->SetUsedByComposite(true);
    composite->SetVertexDistance(0.0001f);
    EXPECT_EQ(0.0001f, composite->GetVertexDistance());
    ASSERT_EQ(1, composite->GetShapeCount());
    const b2ChainShape& chain = *static_cast<const b2ChainShape*>(composite->GetFixtures()[0]->GetShape());
    // The loop repeats its first vertex at the end.
    EXPECT_EQ(4 + 1, chain.m_count);
    // The stored value is raised only here, to 0.0005, which is still below the floor that the
    // weld applies for itself.
    composite->CheckConsistency();
    EXPECT_EQ(0.0005f, composite->GetVertexDistance());
}

// A member can leave in two ways: by clearing its own flag, or because the composite is
// deactivated. Either way it must get its own fixture back at once, or it would stop colliding.
TEST_F(CompositeCollider2DTest, MembersThatLeaveBuildTheirOwnFixturesAgain)
{
    BoxCollider2D* a = AddMemberBox(Vector2f(0, 0));
    BoxCollider2D* b = AddMemberBox(Vector2f(5, 0));
    ASSERT_EQ(2, ChainCount());
    a->SetUsedByComposite(false);
    EXPECT_EQ(1, a->GetShapeCount());
    EXPECT_EQ(1u, composite->GetColliderEntryCount());
    EXPECT_EQ(1, ChainCount());

    composite->Deactivate(kNormalDeactivate);
    EXPECT_EQ(0, composite->GetShapeCount());
    EXPECT_EQ(1, b->GetShapeCount());
    // The box's own fixture is a polygon again, not a chain taken over from the composite.
    EXPECT_EQ(b2Shape::e_polygon, b->GetFixtures()[0]->GetShape()->GetType());
}

// A path with a point that is too large or not a number is emptied as a whole, because converting
// such a value to an integer has no defined result.
TEST_F(CompositeCollider2DTest, OutOfRangePointsAreTreatedAsEmptyPaths)
{
    LogCapture log;
    Polygon2D polygon(kMemTempAlloc);
    polygon.SetPathCount(3);
    Polygon2D::TPath huge(kMemTempAlloc), notANumber(kMemTempAlloc), fine(kMemTempAlloc);
    for (Vector2f v : {Vector2f(0, 0), Vector2f(1e30f, 0), Vector2f(0, 1)})
        huge.push_back(v);
    for (Vector2f v : {Vector2f(0, 0), Vector2f(std::numeric_limits<float>::quiet_NaN(), 0), Vector2f(0, 1)})
        notANumber.push_back(v);
    for (Vector2f v : {Vector2f(0, 0), Vector2f(1, 0), Vector2f(0, 1)})
        fine.push_back(v);
    polygon.SetPath(0, huge);
    polygon.SetPath(1, notANumber);
    polygon.SetPath(2, fine);
    Matrix4x4f identity;
    identity.SetIdentity();
    Paths paths;
    CompositePathsFromPolygon(polygon, paths, identity, Vector2f(0, 0));
    // Bad paths keep their place as empty entries, so the index of a result still matches the
    // polygon's path: the good triangle stays at 2.
    ASSERT_EQ(3u, paths.size());
    EXPECT_TRUE(paths[0].empty());
    EXPECT_TRUE(paths[1].empty());
    EXPECT_EQ(3u, paths[2].size());
    EXPECT_EQ(2, log.CountMessages("out of range", kLogTypeWarning));

    // Scaled in single precision like the outlines of shapes: 0x1.000134p-1
    // gives 5000092 (5000091 in double precision), whatever feeds the entry.
    Polygon2D exact(kMemTempAlloc);
    Polygon2D::TPath point(kMemTempAlloc);
    // The scale is 10000000 per unit, and the exact product here is about 5000091.79. Floats of
    // this size are 0.5 apart, so it rounds to 5000092 before the fraction is dropped; a double
    // keeps the .79 and ends at 5000091.
    point.push_back(Vector2f(0x1.000134p-1f, 0));
    exact.SetPoints(point.data(), point.size());
    Paths scaled;
    CompositePathsFromPolygon(exact, scaled, identity, Vector2f(0, 0));
    ASSERT_EQ(1u, scaled.size());
    ASSERT_EQ(1u, scaled[0].size());
    EXPECT_EQ(5000092, scaled[0][0].X);
    EXPECT_EQ(ToFixedPoint2D(0x1.000134p-1f), scaled[0][0].X);

    // Integer points beyond the clipping range (as a file may hold them).
    Path bad = {IntPoint{0, 0}, IntPoint{std::numeric_limits<SInt64>::max(), 0}, IntPoint{0, 10000000}};
    Paths united;
    // The bad path is left out and the triangle is still united. The log is shared by the whole
    // test, so its count goes from 2 to 3.
    UniteCompositePaths({bad, paths[2]}, united);
    EXPECT_EQ(1u, united.size());
    EXPECT_EQ(3, log.CountMessages("out of range", kLogTypeWarning));
}

// A composite as stored: the Collider2D part absent, its own fields.
struct StoredComposite
{
    static const char* GetTypeString() { return "CompositeCollider2D"; }
    std::vector<SubCollider> m_ColliderPaths;
    Polygon2D polygon{kMemTempAlloc};
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(m_ColliderPaths);
        // The wrapper only points at the polygon's paths, so the polygon must outlive the
        // transfer.
        PolygonCollider2DStoredPaths stored{&polygon.GetPaths()};
        transfer.Transfer(stored, "m_CompositePaths");
    }
};

class CompositeCollider2DFileTest : public CompositeCollider2DTest
{
protected:
    void LoadInto(StoredComposite& stored, AwakeFromLoadMode mode)
    {
        TypeTree tree(kMemTypeTree);
        ASSERT_TRUE(physics2d_file::WriteObjectsFile(path, {}, {physics2d_file::StandIn(7, 66, stored, tree)}));
        physics2d_file::FileReader file;
        ASSERT_EQ(0, file.Open(path));
        composite->Deactivate(kNormalDeactivate);
        file.Read(7, *composite);
        composite->CheckConsistency();
        composite->AwakeAfterLoad(mode);
    }
    TempFolder folder;
    // Must stay below folder: members are initialised in the order of their declaration, and this
    // one reads folder.
    std::string path = folder.path() + "/level0";
};

TEST_F(CompositeCollider2DFileTest, StoredOutlinesAreBuiltWithoutAUnion)
{
    StoredComposite stored;
    // An entry that disagrees with the stored outline: only a new union
    // would show it.
    stored.m_ColliderPaths.push_back(SubCollider());
    // In fixed point these are a 1 by 1 square and a triangle between x 5 and 6. They do not
    // touch, so a new union would give two outlines, not the single 3 by 3 square stored below.
    stored.m_ColliderPaths[0].m_ColliderPaths = {
        {IntPoint{0, 0}, IntPoint{10000000, 0}, IntPoint{10000000, 10000000}, IntPoint{0, 10000000}},
        {IntPoint{50000000, 0}, IntPoint{60000000, 0}, IntPoint{60000000, 10000000}}};
    stored.polygon.SetPathCount(1);
    Polygon2D::TPath square(kMemTempAlloc);
    for (Vector2f v : {Vector2f(0, 0), Vector2f(3, 0), Vector2f(3, 3), Vector2f(0, 3)})
        square.push_back(v);
    stored.polygon.SetPath(0, square);
    LoadInto(stored, kActivateAwakeFromLoad);
    ASSERT_EQ(1, composite->GetCompositePaths().GetPathCount());
    EXPECT_EQ(Vector2f(3, 3), composite->GetCompositePaths().GetPath(0)[2]);
    EXPECT_EQ(1, ChainCount());
}

// No outline is stored here, so the result can only come from merging the integer paths. The first
// is dropped for its out of range point and the 1 by 1 square remains.
TEST_F(CompositeCollider2DFileTest, StoredIntegerPathsOutOfRangeAreDroppedWithAWarning)
{
    LogCapture log;
    StoredComposite stored;
    stored.m_ColliderPaths.push_back(SubCollider());
    stored.m_ColliderPaths[0].m_ColliderPaths = {
        {IntPoint{0, 0}, IntPoint{std::numeric_limits<SInt64>::min(), 0}, IntPoint{0, 10000000}},
        {IntPoint{0, 0}, IntPoint{10000000, 0}, IntPoint{10000000, 10000000}, IntPoint{0, 10000000}}};
    // A load that merges again.
    LoadInto(stored, kDefaultAwakeFromLoad);
    EXPECT_EQ(1, log.CountMessages("out of range", kLogTypeWarning));
    ASSERT_EQ(1, composite->GetCompositePaths().GetPathCount());
    EXPECT_EQ(1, ChainCount());
}
} // namespace composite_collider2d_tests
