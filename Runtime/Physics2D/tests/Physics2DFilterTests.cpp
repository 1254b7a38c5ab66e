// The world contact filter, the ignored pairs and the layer matrix
// operations, the fixed-point path scale and the collider-pair hash.
#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DPaths.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"
#include "tests/support/LogCapture.h"

namespace physics2d_filter_tests
{
class Physics2DFilterTest : public Physics2DWorldTest
{
protected:
    // Argument order matters, because the filter takes its layer row from the first fixture. Both
    // colliders need at least one fixture, since index 0 is read unchecked.
    bool ShouldCollide(Collider2D& a, Collider2D& b)
    {
        return GetPhysicsWorld2D()->filter.ShouldCollide(a.GetFixtures()[0], b.GetFixtures()[0]);
    }
    // A negative body type makes a box without a rigidbody; any other value is cast to the body
    // type enum.
    BoxCollider2D* BoxOn(const char* name, int bodyType, UInt32 layer = 0)
    {
        BoxCollider2D* box = AddBox(name, Vector3f(0, 0, 0), Vector2f(1, 1), bodyType >= 0);
        if (bodyType >= 0)
            box->GetAttachedRigidbody(false)->SetBodyType(static_cast<RigidbodyType2D>(bodyType));
        box->GetGameObject().SetLayer(layer);
        return box;
    }
};

TEST_F(Physics2DFilterTest, PairsWithoutADynamicBodyCollideOnlyAsTriggersOrFullKinematic)
{
    BoxCollider2D* ground = BoxOn("ground", -1);
    BoxCollider2D* fixedBody = BoxOn("static", kRigidbodyType2DStatic);
    BoxCollider2D* mover = BoxOn("kinematic", kRigidbodyType2DKinematic);
    BoxCollider2D* crate = BoxOn("dynamic", kRigidbodyType2DDynamic);
    EXPECT_FALSE(ShouldCollide(*ground, *fixedBody));
    EXPECT_FALSE(ShouldCollide(*mover, *fixedBody));
    EXPECT_TRUE(ShouldCollide(*crate, *ground));
    EXPECT_TRUE(ShouldCollide(*mover, *crate));
    // The same mover and static pair was refused above; the full kinematic flag on one of the two
    // is enough to let it through.
    mover->GetAttachedRigidbody(false)->SetUseFullKinematicContacts(true);
    EXPECT_TRUE(ShouldCollide(*mover, *fixedBody));
    // Neither of these two has a dynamic body, so the trigger flag on one side is what turns the
    // earlier refusal into a pass.
    fixedBody->SetIsTrigger(true);
    EXPECT_TRUE(ShouldCollide(*ground, *fixedBody));
    // Disabling and enabling again must leave the crate with a fixture, as the check below indexes
    // it.
    crate->SetEnabled(false);
    crate->SetEnabled(true);
    // The qualified call runs the Behaviour version without virtual dispatch. The ground's first
    // fixture is still read in the next check, which must refuse the pair although the crate is
    // dynamic.
    ground->Behaviour::SetEnabled(false);
    EXPECT_FALSE(ShouldCollide(*ground, *crate));
}

TEST_F(Physics2DFilterTest, OnlyTheFirstFixturesRowOfTheLayerMatrixIsRead)
{
    BoxCollider2D* four = BoxOn("four", kRigidbodyType2DDynamic, 4);
    BoxCollider2D* five = BoxOn("five", kRigidbodyType2DDynamic, 5);
    // This clears row 4 alone. Row 5 keeps its bit for layer 4, so five against four passes while
    // four against five fails.
    Manager().SetLayerCollisionMask(4, 0);
    EXPECT_EQ(0u, Manager().GetLayerCollisionMask(4));
    EXPECT_TRUE(ShouldCollide(*five, *four));
    EXPECT_FALSE(ShouldCollide(*four, *five));
    Manager().IgnoreLayerCollision(3, 3, true);
    EXPECT_TRUE(Manager().GetIgnoreLayerCollision(3, 3));
    // Ignoring layer 3 against itself clears one bit of a full row: 0xFFFFFFFF becomes 0xFFFFFFF7.
    EXPECT_EQ(~(1u << 3), Manager().GetLayerCollisionMask(3));
}

// Layer 32 is the first number past the end. Bad reads log an error and fall back to "not ignored"
// or a full mask, and bad writes must leave the matrix alone, which the last loop checks row by
// row.
TEST_F(Physics2DFilterTest, LayerNumbersOutsideTheMatrixAreLoggedWithTheLastLayer)
{
    LogCapture log;
    Manager().IgnoreLayerCollision(32, 0, true);
    EXPECT_EQ(1,
              log.CountMessages("Failed IgnoreLayerCollision : layer numbers must be between 0 and 31", kLogTypeError));
    EXPECT_FALSE(Manager().GetIgnoreLayerCollision(-1, 0));
    EXPECT_EQ(0xFFFFFFFFu, Manager().GetLayerCollisionMask(40));
    Manager().SetLayerCollisionMask(32, 0);
    EXPECT_EQ(
        1, log.CountMessages("Failed GetIgnoreLayerCollision : layer numbers must be between 0 and 31", kLogTypeError));
    EXPECT_EQ(
        1, log.CountMessages("Failed GetLayerCollisionMask : layer numbers must be between 0 and 31", kLogTypeError));
    EXPECT_EQ(
        1, log.CountMessages("Failed SetLayerCollisionMask : layer numbers must be between 0 and 31", kLogTypeError));
    for (UInt32 row : settings->GetLayerCollisionMatrix())
        EXPECT_EQ(0xFFFFFFFFu, row);
}

TEST_F(Physics2DFilterTest, IgnoredPairsAreOrderedAndForgottenWhenAColliderDeactivates)
{
    BoxCollider2D* a = BoxOn("a", kRigidbodyType2DDynamic);
    BoxCollider2D* b = BoxOn("b", kRigidbodyType2DDynamic);
    // A collider paired with itself is not stored, so the count stays at zero.
    Manager().IgnoreCollision(a, a, true);
    EXPECT_EQ(0u, Manager().GetIgnoredPairCount());
    Manager().IgnoreCollision(a, b, true);
    EXPECT_TRUE(Manager().GetIgnoreCollision(b, a));
    EXPECT_FALSE(ShouldCollide(*b, *a));
    // The pair was added as (a, b) and is removed as (b, a); both orders name one entry.
    Manager().IgnoreCollision(b, a, false);
    EXPECT_FALSE(Manager().GetIgnoreCollision(a, b));
    EXPECT_TRUE(ShouldCollide(*a, *b));
    Manager().IgnoreCollision(a, b, true);
    a->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_FALSE(Manager().GetIgnoreCollision(a, b));
    a->GetGameObject().Activate();
    // Activation must have rebuilt the shape before ShouldCollide reads fixture 0, hence the fatal
    // check.
    ASSERT_EQ(1, a->GetShapeCount());
    EXPECT_TRUE(ShouldCollide(*a, *b));
}

// The scale is ten million, so 1.5 gives 15000000. -0.00000015 scales to about -1.5 and must
// become -1, where rounding down would give -2. The float and double overloads have to agree.
TEST(Physics2DContainers, FixedPointTruncatesTowardZero)
{
    EXPECT_EQ(15000000, ToFixedPoint2D(1.5f));
    EXPECT_EQ(-1, ToFixedPoint2D(-0.00000015f));
    EXPECT_EQ(-1, ToFixedPoint2D(-0.00000015));
    EXPECT_FLOAT_EQ(0.0000123f, FromFixedPoint2D(123));
}

TEST(Physics2DContainers, ThePairHashTellsTheOrderApart)
{
    EXPECT_NE(HashColliderPair2D(3, 8), HashColliderPair2D(8, 3));
    // Step by step for (1, 2): h = 1 + 4096 + 0x7ED55D16, and so on.
    UInt32 h = 1u + (1u << 12) + 0x7ED55D16u;
    // The second id enters here, after the first has been mixed, which is why swapping them
    // changes the hash. With h = 0x7ED56D17 this step gives 0xB9B4A0F3.
    h = h ^ 2u ^ (h >> 19) ^ 0xC761C23Cu;
    // This is h times 33, wrapping at 32 bits as unsigned arithmetic does.
    const UInt32 g = h + (h << 5);
    EXPECT_EQ((g + 0xE9F8CC1Du) ^ ((g << 9) + 0xACCF6200u), HashColliderPair2D(1, 2));
}
} // namespace physics2d_filter_tests
