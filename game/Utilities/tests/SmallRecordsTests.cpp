// Queue-node ordering, the labelled triple's comparison and text, and the
// pair format.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/Utilities/QueueNode.h"
#include "game/Utilities/SmallRecords.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace small_records_tests
{
System::String* S(const char* text)
{
    return System::String::New(text);
}

class SmallRecordsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameutilities_tests")); }
};

TEST_F(SmallRecordsTest, StableNodesBreakPriorityTiesByInsertionOrder)
{
    struct Spec
    {
        float priority;
        int64_t inserted;
    };
    // Lower priorities come first: 0.5 is insertion 4, then the two at 1.0 are 1 and 3, then the
    // two at 2.0 are 0 and 2.
    const Spec specs[] = {{2.0f, 0}, {1.0f, 1}, {2.0f, 2}, {1.0f, 3}, {0.5f, 4}};
    std::vector<StableQueueNode*> nodes;
    for (const Spec& s : specs)
    {
        auto* n = ro2ded::New<StableQueueNode>();
        n->SetPriority(s.priority);
        n->SetInsertionIndex(s.inserted);
        nodes.push_back(n);
    }
    // Reversing puts equal priorities in the wrong order first. std::sort does not promise to keep
    // ties in place, so the comparison itself has to restore insertion order.
    std::reverse(nodes.begin(), nodes.end());
    std::sort(nodes.begin(), nodes.end(), &StableQueueNode::Precedes);
    std::vector<int64_t> order;
    for (StableQueueNode* n : nodes)
        order.push_back(n->GetInsertionIndex());
    EXPECT_EQ(order, (std::vector<int64_t>{4, 1, 3, 0, 2}));
    // These are insertions 1 and 3, both of priority 1.0. The base comparison looks at priority
    // alone and sees a tie; the stable one goes on to the insertion index.
    EXPECT_FALSE(QueueNode::Precedes(nodes[1], nodes[2]));
    EXPECT_TRUE(StableQueueNode::Precedes(nodes[1], nodes[2]));
}

TEST_F(SmallRecordsTest, TriplesMatchOnLabelAndNumbers)
{
    auto* a = ro2ded::New<LabelledTriple>(S("level"), 1, 2, 3);
    auto* b = ro2ded::New<LabelledTriple>(S("level"), 1, 2, 4);
    auto* c = ro2ded::New<LabelledTriple>(S("other"), 1, 2, 3);
    // True leaves the third number out of the comparison, so 3 against 4 still matches; the label
    // and the first two numbers keep counting.
    EXPECT_TRUE(a->Matches(b, true));
    EXPECT_FALSE(a->Matches(b, false));
    EXPECT_FALSE(a->Matches(c, true));
    // A separate object with equal contents matches, so identity plays no part.
    EXPECT_TRUE(a->Matches(ro2ded::New<LabelledTriple>(S("level"), 1, 2, 3), false));
    EXPECT_EQ(ManagedRaiseOf([&] { a->Matches(nullptr, true); }).className, "System.NullReferenceException");
    EXPECT_EQ(a->ToString()->ToUtf8(), "level (1, 2, 3)");
    EXPECT_EQ(PairFormatter::FormatPairText(S("slot"), 7)->ToUtf8(), "slot:7");
    EXPECT_EQ(PairFormatter::SharedMap()->get_Count(), 0);
}
} // namespace small_records_tests
