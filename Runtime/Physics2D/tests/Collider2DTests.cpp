// The 2D box collider's data: defaults, the size and edge-radius rules and
// the offset that refuses non-finite values.

#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "tests/support/ObjectWorld.h"

namespace collider2d_tests
{
// Each test gets its own object world, started before it and stopped after it. The registration
// callback is empty, as the tests add no types of their own.
class Collider2DTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override { StopObjectWorld(); }
};

TEST_F(Collider2DTest, ABoxStartsAsAUnitSquareAtTheTransform)
{
    ScopedObject<BoxCollider2D> box;
    EXPECT_EQ(box->GetSize().x, 1.0f);
    EXPECT_EQ(box->GetSize().y, 1.0f);
    EXPECT_EQ(box->GetOffset().x, 0.0f);
    EXPECT_EQ(box->GetEdgeRadius(), 0.0f);
    EXPECT_TRUE(box->Is<Collider2D>());
}

TEST_F(Collider2DTest, SizesKeepAMinimumExtentAndIgnoreTinyChanges)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        Vector2f from;
        Vector2f to;
        Vector2f expected;
    };
    // Each row applies from, then to. Zero and -2 are raised to 1e-4; a change of 5e-6 is dropped,
    // so x stays 2; one infinite component turns the whole size into (1, 1), and the finite 3 is
    // lost with it.
    const Case cases[] = {
        {{1.0f, 1.0f}, {3.0f, 0.5f}, {3.0f, 0.5f}},
        {{1.0f, 1.0f}, {0.0f, -2.0f}, {1e-4f, 1e-4f}},
        {{2.0f, 2.0f}, {2.0f + 5e-6f, 2.0f}, {2.0f, 2.0f}},
        {{2.0f, 2.0f}, {inf, 3.0f}, {1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        ScopedObject<BoxCollider2D> box;
        box->SetSize(c.from);
        box->SetSize(c.to);
        EXPECT_EQ(box->GetSize().x, c.expected.x) << c.to.x << "," << c.to.y;
        EXPECT_EQ(box->GetSize().y, c.expected.y) << c.to.x << "," << c.to.y;
    }
}

TEST_F(Collider2DTest, EdgeRadiusAndOffsetRefuseValuesOutsideTheirRange)
{
    ScopedObject<BoxCollider2D> box;
    box->SetEdgeRadius(-1.0f);
    EXPECT_EQ(box->GetEdgeRadius(), 0.0f);
    // An oversized radius is clamped to the upper limit, so 5e6 gives 1e6, just as -1 gives 0
    // above.
    box->SetEdgeRadius(5e6f);
    EXPECT_EQ(box->GetEdgeRadius(), 1000000.0f);
    box->SetOffset(Vector2f(2.0f, -3.0f));
    EXPECT_EQ(box->GetOffset().y, -3.0f);
    // One NaN component zeroes the whole offset: neither the valid 1 nor the -3 set before
    // survives.
    box->SetOffset(Vector2f(std::numeric_limits<float>::quiet_NaN(), 1.0f));
    EXPECT_EQ(box->GetOffset().x, 0.0f);
    EXPECT_EQ(box->GetOffset().y, 0.0f);
}
} // namespace collider2d_tests
