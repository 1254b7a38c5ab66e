// Integer vectors and rectangles: bit-exact conversions, wrapping arithmetic,
// hashes and the inclusive rectangle rules.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ro2ded/Objects.h"
#include "plugins/pathfinding/Int3.h"
#include "plugins/pathfinding/IntRect.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ScriptWorld.h"

namespace int_vector_tests
{
using DazazEngine::Vector3;
using Pathfinding::Int2;
using Pathfinding::Int3;
using Pathfinding::IntRect;

// Fixture for value types whose boxing, hashing and text go through the managed runtime.
class IntVectorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
};

TEST_F(IntVectorTest, ConversionsRoundHalvesToEvenAndScaleInSinglePrecision)
{
    struct Case
    {
        Vector3 in;
        Int3 expected;
    };
    // Coordinates are scaled by 1000. The products 2.5, -2.5 and 3.5 round to 2, -2 and 4, and
    // 0.5, -1.5 and 1001.5 round to 0, -2 and 1002. Rounding halves away from zero would give 3,
    // -3 and 1 instead of 2, -2 and 0.
    const Case cases[] = {
        {{0.0025f, -0.0025f, 0.0035f}, {2, -2, 4}},
        {{0.0005f, -0.0015f, 1.0015f}, {0, -2, 1002}},
        {{1.0f, -1.2344f, 0.0f}, {1000, -1234, 0}},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.expected, Int3::FromVector3(c.in)) << c.in.x;
        EXPECT_EQ(c.expected, Int3(c.in));
    }
    const Vector3 back = Int3::ToVector3(Int3(1000, -1500, 1));
    EXPECT_EQ(1.0f, back.x);
    // The way back multiplies by 0.001f, which is slightly above a thousandth, so -1500 gives
    // -1.5000001. Dividing by 1000 would give exactly -1.5 and fail here.
    EXPECT_EQ(-1.5000001f, back.y);
    EXPECT_EQ(0.001f, back.z);
    // Scaling rounds halves to even as well: 2.5, 3.75 and 6.25 become 2, 4 and 6.
    EXPECT_EQ(Int3(2, 4, 6), Int3(2, 3, 5) * 1.25f);
    // Here -2.5, 2.5 and 0.5 become -2, 2 and 0.
    EXPECT_EQ(Int3(-2, 2, 0), Int3(-5, 5, 1) * 0.5);
    // Infinity and NaN leave the int32 range: they come out as INT32_MIN.
    EXPECT_EQ(Int3(INT32_MIN, INT32_MIN, INT32_MIN), Int3(1, 0, 0) / 0.0f);
}

TEST_F(IntVectorTest, ArithmeticWrapsAndWideFormsDoNot)
{
    const Int3 big(100000, 0, 0);
    // The square is 10000000000, which leaves 1410065408 after two wraps of 4294967296. The long
    // forms below widen before they multiply.
    EXPECT_EQ(1410065408, Int3::Dot(big, big));
    EXPECT_EQ(10000000000LL, Int3::DotLong(big, big));
    EXPECT_EQ(10000000000LL, big.get_sqrMagnitudeLong());
    EXPECT_EQ(Int3(INT32_MIN, 0, 0), Int3(INT32_MAX, 0, 0) + Int3(1, 0, 0));
    // The smallest int32 has no positive counterpart, so negating it wraps back to itself.
    EXPECT_EQ(Int3(INT32_MIN, 0, 0), -Int3(INT32_MIN, 0, 0));
    // An integer factor stays in integer arithmetic, where 4294967294 wraps to -2. Going through
    // float would leave the range and give INT32_MIN.
    EXPECT_EQ(Int3(-2, 4, 6), Int3(INT32_MAX, 2, 3) * 2);
    EXPECT_EQ(5000, Int3(3000, 4000, 0).get_costMagnitude());
    // The length is 1.414 and becomes the whole number 1.
    EXPECT_EQ(1, Int3(1, 1, 0).get_costMagnitude());
    // A zero vector has no direction, and the result is NaN rather than an exception.
    EXPECT_TRUE(std::isnan(Int3::Angle(Int3::zero(), Int3(1, 2, 3))));
    EXPECT_FLOAT_EQ(float(M_PI / 2), Int3::Angle(Int3(1000, 0, 0), Int3(0, 0, 5)));
    // Index 7 reads z; it does not raise.
    EXPECT_EQ(3, Int3(1, 2, 3).get_Item(7));
    // The normal swaps x and z, negates the old x and leaves y alone.
    EXPECT_EQ(Int3(3, 2, -1), Int3::Normal2D(Int3(1, 2, 3)));
}

TEST_F(IntVectorTest, HashesTextsAndEquality)
{
    EXPECT_EQ(73856093, Int3(1, 0, 0).GetHashCode());
    EXPECT_EQ(0, Int3(0, 0, 0).GetHashCode());
    EXPECT_EQ(147474, Int2(1, 1).GetHashCode());
    EXPECT_EQ(131071, IntRect(1, 0, 0, 0).GetHashCode());
    EXPECT_FALSE(Int3(1, 2, 3).Equals(nullptr));
    EXPECT_TRUE(Int3(1, 2, 3).Equals(ro2ded::Box(Int3(1, 2, 3))));
    // The boxed type must match too, so an Int2 with the same leading values is not equal.
    EXPECT_FALSE(Int3(1, 2, 3).Equals(ro2ded::Box(Int2(1, 2))));
    EXPECT_TRUE(Int2(1, 2).Equals(ro2ded::Box(Int2(1, 2))));
    // The Int3 text has a space after the opening bracket and the Int2 text has none, and both
    // must stay as they are.
    EXPECT_EQ("( 1, -2, 3)", Int3(1, -2, 3).ToString()->ToUtf8());
    EXPECT_EQ("(4, 5)", Int2(4, 5).ToString()->ToUtf8());
}

TEST_F(IntVectorTest, Int2RotatesByQuarterTurns)
{
    const Int2 v(3, 1);
    EXPECT_EQ(v, Int2::Rotate(v, 0));
    // Four quarter turns in either direction are a whole turn, so the count may be negative or
    // above 3.
    EXPECT_EQ(v, Int2::Rotate(v, 4));
    EXPECT_EQ(v, Int2::Rotate(v, -4));
    EXPECT_EQ(Int2(-3, -1), Int2::Rotate(v, 2));
    EXPECT_EQ(Int2::Rotate(Int2::Rotate(v, 1), 1), Int2::Rotate(v, 2));
    // One turn maps (x, y) to (y, -x). Applied again, (1, -3) becomes (-3, -1), the half turn
    // above.
    EXPECT_EQ(Int2(1, -3), Int2::Rotate(v, 1));
    // The y of 9 is lost on the way to two dimensions and comes back as 0.
    EXPECT_EQ(Int3(4, 0, 5), Int2::ToInt3XZ(Int2::FromInt3XZ(Int3(4, 9, 5))));
    EXPECT_EQ(Int2(1, -2), Int2::Min(Int2(1, 7), Int2(3, -2)));
}

TEST_F(IntVectorTest, RectanglesAreInclusive)
{
    const IntRect one(3, 4, 3, 4);
    // Both edges belong to the rectangle, so the width is 3 - 3 + 1.
    EXPECT_EQ(1, one.get_Width());
    EXPECT_EQ(1, one.get_Height());
    EXPECT_TRUE(one.Contains(3, 4));
    const IntRect none = IntRect::Intersection(IntRect(0, 0, 2, 2), IntRect(5, 5, 6, 6));
    // The larger minimums and the smaller maximums are taken without clamping. Disjoint inputs
    // therefore give minimums of 5 above maximums of 2, and callers have to check IsValid.
    EXPECT_EQ(IntRect(5, 5, 2, 2), none);
    EXPECT_FALSE(none.IsValid());
    // The two rectangles share the single cell (2, 2), which is enough. In the next pair, columns
    // 0 to 2 and 3 to 4 touch but share no cell.
    EXPECT_TRUE(IntRect::Intersects(IntRect(0, 0, 2, 2), IntRect(2, 2, 4, 4)));
    EXPECT_FALSE(IntRect::Intersects(IntRect(0, 0, 2, 2), IntRect(3, 0, 4, 4)));
    EXPECT_EQ(IntRect(0, -3, 6, 1), IntRect::Union(IntRect(0, 0, 1, 1), IntRect(5, -3, 6, 0)));
    // Shrinking a 2 x 2 rectangle by one on every side crosses its edges over, and that is not
    // corrected either.
    EXPECT_EQ(IntRect(1, 1, 0, 0), IntRect(0, 0, 1, 1).Expand(-1));
    EXPECT_EQ(IntRect(-1, 0, 2, 5), IntRect(0, 0, 2, 2).ExpandToContain(-1, 5));
    EXPECT_EQ(IntRect(2, 3, 4, 5), IntRect(0, 0, 2, 2).Offset(Int2(2, 3)));
    // A half turn and a quarter turn keep the rectangle valid.
    const IntRect r(1, 2, 4, 3);
    // Negating the corners swaps which is smaller, so minimum and maximum are put back in order: x
    // from 1..4 becomes -4..-1.
    EXPECT_EQ(IntRect(-4, -3, -1, -2), r.Rotate(2));
    EXPECT_TRUE(r.Rotate(1).IsValid());
    // The rectangle is 4 wide and 2 high, and a quarter turn exchanges the two.
    EXPECT_EQ(r.get_Width(), r.Rotate(1).get_Height());
}

// What a script reaches through the class records: an Int3's implicit text,
// a rectangle's equality with any object and its text.
TEST_F(IntVectorTest, ScriptsCompareAndPrintThroughTheClassRecords)
{
    // Results come back as plain managed objects, so the expected strings are cast to the same
    // base type.
    const auto text = [](const char* s) { return static_cast<Ro2DedObject*>(System::String::New(s)); };
    // The conversion operator is static, hence the null receiver.
    managed_member_table::ExpectResults(ro2ded::ClassOf<Int3>(),
                                        {{"op_Implicit", nullptr, {ro2ded::Box(Int3(1, -2, 3))}, text("( 1, -2, 3)")}});
    // An instance method called through its record needs an object to run on, so the rectangle is
    // boxed once and reused for all the calls.
    Ro2DedObject* rect = ro2ded::Box(IntRect(1, 2, 3, 4));
    managed_member_table::ExpectResults(ro2ded::ClassOf<IntRect>(),
                                        {
                                            {"Equals", rect, {ro2ded::Box(IntRect(1, 2, 3, 4))}, ro2ded::Box(true)},
                                            {"Equals", rect, {ro2ded::Box(IntRect(1, 2, 3, 5))}, ro2ded::Box(false)},
                                            {"Equals", rect, {ro2ded::Box(Int2(1, 2))}, ro2ded::Box(false)},
                                            {"Equals", rect, {nullptr}, ro2ded::Box(false)},
                                            {"ToString", rect, {}, text("[x: 1...3, y: 2...4]")},
                                        });
}
} // namespace int_vector_tests
