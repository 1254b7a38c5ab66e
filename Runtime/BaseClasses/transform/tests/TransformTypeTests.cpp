/*
 * Checks how a scale is classified into a transform type, how types combine from root to leaf, and
 * how a combined value is finished. The first test classifies single scales, the second builds
 * real parent chains and reads the type at the leaf, and the last pins the combine and finish
 * steps on raw values. Expected types are plain numbers, so changing the encoding means changing
 * these tables.
 */
#include <gtest/gtest.h>

#include "Runtime/math/Vector3f.h"
#include "Runtime/BaseClasses/transform/TransformQueries.h"
#include "Runtime/BaseClasses/transform/TransformType.h"
#include "Runtime/BaseClasses/transform/tests/TransformTestHierarchy.h"

namespace
{
struct TypeCase
{
    Vector3f scale;
    UInt32 type;
};

TEST(TransformTypeTest, LocalTypeFromScale)
{
    const TypeCase cases[] = {
        {{1, 1, 1}, 0},
        {{1.00005f, 1, 1}, 0},
        {{2, 2, 2}, 1},
        {{1, 2, 1}, 2},
        {{-1, 1, 1}, 6},
        {{-1, -1, -1}, 6},
        {{-1, -1, 1}, 2},
        {{-2, -2, 2}, 2},
        {{0, 0, 0}, 1},
        {{0, 1, 1}, 2},
        {{-1, 0, 1}, 2}, // a zero makes the sign product zero
        {{1.0002f, 1.0002f, 1.0002f}, 1},
        {{1, 1, 1.0002f}, 2},
    };
    for (const TypeCase& c : cases)
        EXPECT_EQ(ComputeTransformType(c.scale), c.type) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
}

struct ChainCase
{
    // Element 0 is the root's scale and the last element belongs to the node being queried.
    std::vector<Vector3f> scalesFromRoot;
    UInt32 worldType;
};

TEST(TransformTypeTest, WorldTypeCombinesTheChain)
{
    const ChainCase cases[] = {
        {{{1, 2, 1}, {2, 2, 2}}, 2},               // uniform under non-uniform
        {{{2, 2, 2}, {3, 3, 3}}, 1},               // uniform under uniform
        {{{-1, 1, 1}, {1, -1, 1}}, 2},             // two odd levels: parity even
        {{{-1, 1, 1}, {1, 1, 1}}, 6},              // odd parent, plain child
        {{{-1, 1, 1}, {1, -1, 1}, {1, 1, -1}}, 6}, // three odd levels
        {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, 0},
    };
    for (const ChainCase& c : cases)
    {
        std::vector<TestNode> nodes;
        // Node i names i - 1 as its parent, so the root gets -1 and the nodes form a single chain.
        for (size_t i = 0; i < c.scalesFromRoot.size(); ++i)
            nodes.push_back({SInt32(i) - 1, Vector3f::zero, Quaternionf(0, 0, 0, 1), c.scalesFromRoot[i]});
        TransformHierarchy* h = BuildTestHierarchy(nodes);
        EXPECT_EQ(GetWorldTransformType({h, SInt32(nodes.size()) - 1}), c.worldType);
        FreeTransformHierarchy(h);
    }
}

TEST(TransformTypeTest, CombineRules)
{
    // The 4 marks an odd count of negative axes, so two of them cancel, as two mirrored levels do.
    EXPECT_EQ(CombineTransformType(4, 4), 0u);
    EXPECT_EQ(CombineTransformType(6, 1), 7u);
    // Finishing drops the 1 when the 2 is also set: 7 becomes 6, while a lone 1 stays.
    EXPECT_EQ(FinishWorldTransformType(7), 6u);
    EXPECT_EQ(FinishWorldTransformType(1), 1u);
}
} // namespace
