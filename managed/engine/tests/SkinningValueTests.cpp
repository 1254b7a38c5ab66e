// Bone weights, bounding spheres and boxes built through their class
// records, and the angle-axis rotation through its internal call.

#include <cmath>

#include "managed/engine/BoneWeight.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/ro2ded/Invoke.h"
#include "platform/ro2ded/Objects.h"

namespace skinning_value_tests
{
using namespace DazazEngine;

class SkinningValueTest : public EngineWorldTest
{
};

BoneWeight Weights(float w0, int32_t bone1 = 2)
{
    return BoneWeight{w0, 0.25f, 0.125f, 0.0f, 1, bone1, 3, 4};
}

// The operator tolerates tiny weight differences; object equality does not,
// and it takes nothing but a boxed bone weight.
TEST_F(SkinningValueTest, BoneWeightEqualities)
{
    const BoneWeight a = Weights(0.5f);
    const BoneWeight near = Weights(0.5f + 1e-6f);
    EXPECT_TRUE(BoneWeight::BoneWeightOpEquality(a, near));
    EXPECT_FALSE(BoneWeight::BoneWeightOpInequality(a, near));
    EXPECT_FALSE(a.BoneWeightEquals(ro2ded::Box(near)));
    EXPECT_TRUE(a.BoneWeightEquals(ro2ded::Box(a)));
    EXPECT_FALSE(BoneWeight::BoneWeightOpEquality(a, Weights(0.5f, 5)));
    EXPECT_FALSE(BoneWeight::BoneWeightOpEquality(a, Weights(0.52f)));
    EXPECT_FALSE(a.BoneWeightEquals(ro2ded::Box(Vector4{0.5f, 0.25f, 0.125f, 0.0f})));
    EXPECT_FALSE(a.BoneWeightEquals(nullptr));
    // NaN weights are equal as objects, never by the operator.
    const BoneWeight nan = Weights(std::nanf(""));
    EXPECT_TRUE(nan.BoneWeightEquals(ro2ded::Box(nan)));
    EXPECT_FALSE(BoneWeight::BoneWeightOpEquality(nan, nan));
    // The object form reaches the same body.
    System::Object* boxed = ro2ded::Box(a);
    EXPECT_TRUE(boxed->Equals(ro2ded::Box(a)));
    EXPECT_EQ(a.BoneWeightGetHashCode(), boxed->GetHashCode());
}

TEST_F(SkinningValueTest, BoneWeightHashMixesEveryField)
{
    BoneWeight zero{};
    EXPECT_EQ(0, zero.BoneWeightGetHashCode());
    zero.set_boneIndex1(1);
    EXPECT_EQ(4, zero.BoneWeightGetHashCode());
    // 1.0f is 0x3F800000: weight 0 moves it left by 5, weight 2 right by 4.
    EXPECT_EQ(int32_t(0x3F800000u << 5), (BoneWeight{1.0f, 0, 0, 0, 0, 0, 0, 0}).BoneWeightGetHashCode());
    EXPECT_EQ(0x3F800000 >> 4, (BoneWeight{0, 0, 1.0f, 0, 0, 0, 0, 0}).BoneWeightGetHashCode());
    // Right shifts keep the sign.
    EXPECT_EQ(-1, (BoneWeight{0, 0, 0, 0, 0, 0, 0, -1}).BoneWeightGetHashCode());
}

// Constructors as the class records run them, on the value in place.
TEST_F(SkinningValueTest, SphereAndBoxConstructors)
{
    Ro2DedObject* raised = nullptr;
    const ro2ded::MethodInfo* packed = ro2ded::FindMethod(ro2ded::ClassOf<BoundingSphere>(), ".ctor", 1);
    ASSERT_NE(nullptr, packed);
    BoundingSphere sphere{};
    Ro2DedObject* packedArgs[] = {ro2ded::Box(Vector4{1, 2, 3, 4})};
    ro2ded::RuntimeInvokeOnValue(packed, &sphere, packedArgs, &raised);
    EXPECT_EQ(nullptr, raised);
    EXPECT_EQ((Vector3{1, 2, 3}), sphere.position);
    EXPECT_EQ(4.0f, sphere.radius);

    const ro2ded::MethodInfo* boxCtor = ro2ded::FindMethod(ro2ded::ClassOf<Bounds>(), ".ctor", 2);
    ASSERT_NE(nullptr, boxCtor);
    Bounds box{};
    Ro2DedObject* boxArgs[] = {ro2ded::Box(Vector3{0, 0, 0}), ro2ded::Box(Vector3{2, 4, 6})};
    ro2ded::RuntimeInvokeOnValue(boxCtor, &box, boxArgs, &raised);
    EXPECT_EQ(nullptr, raised);
    EXPECT_EQ((Vector3{1, 2, 3}), box.get_extents());
    EXPECT_TRUE(Bounds::BoundsInternalContains(box, Vector3{0.5f, -1.5f, 2.5f}));
    EXPECT_FALSE(Bounds::BoundsInternalContains(box, Vector3{0.5f, -2.5f, 2.5f}));
    EXPECT_EQ((Vector4{0, 0, 0, 0}), Vector4::StaticZeroVector4Getter());
}

TEST_F(SkinningValueTest, AngleAxisNormalisesTheAxis)
{
    EXPECT_EQ((Quaternion{0, 0, 0, 1}), Quaternion::QuaternionAngleAxis(123.0f, Vector3{0, 0, 0}));
    const Quaternion half = Quaternion::QuaternionAngleAxis(180.0f, Vector3{0, 2, 0});
    EXPECT_FLOAT_EQ(0.0f, half.x);
    EXPECT_FLOAT_EQ(1.0f, half.y);
    EXPECT_FLOAT_EQ(0.0f, half.z);
    EXPECT_NEAR(0.0f, half.w, 1e-6f);
    // Construction writes the components in order.
    const Quaternion q = Quaternion::QuaternionConstruct(1, 2, 3, 4);
    EXPECT_EQ(1.0f, q.x);
    EXPECT_EQ(4.0f, q.w);
}
} // namespace skinning_value_tests
