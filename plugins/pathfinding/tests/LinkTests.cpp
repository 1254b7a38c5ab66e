// Node links: the connection a link component adds or removes between the
// nodes nearest to its two ends, its cost and when it is redone.
#include <gtest/gtest.h>

#include "Runtime/scripting/ScriptingClassQueries.h"
#include "managed/engine/Transform.h"
#include "plugins/pathfinding/Link.h"
#include "plugins/pathfinding/PointGraph.h"
#include "plugins/pathfinding/PointNode.h"
#include "plugins/pathfinding/tests/GridTestWorld.h"
#include "tests/support/ManagedMemberTable.h"

namespace link_tests
{
using namespace Pathfinding;
using DazazEngine::Vector3;
using grid_test_world::GridWorldTest;

// Three unlinked point nodes far from the (unscanned) grid.
class LinkTest : public GridWorldTest
{
protected:
    PointGraph* points = nullptr;
    PointNode* nodes[3] = {};

    void SetUp() override
    {
        GridWorldTest::SetUp();
        points = static_cast<PointGraph*>(astar->data->AddGraphOfType(System::Type::Of<PointGraph>()));
        for (int32_t i = 0; i < 3; ++i)
        {
            nodes[i] = points->AddNode(Int3(100000 + i * 2500, 0, 50000));
            nodes[i]->SetWalkable(true);
        }
    }
    template <typename T> static T* AddComponent(GameObject* go)
    {
        return reinterpret_cast<T*>(AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<T>())));
    }
    // A link from near node `from` to near node `to`.
    Link* MakeLink(int32_t from, int32_t to)
    {
        GameObject* a = objects.Make("Near");
        a->GetTransform()->SetPosition(Vector3f(100.1f + from * 2.5f, 0, 50));
        GameObject* b = objects.Make("Far");
        b->GetTransform()->SetPosition(Vector3f(99.9f + to * 2.5f, 0, 50));
        Link* link = AddComponent<Link>(a);
        // The far object's managed transform, through a component of its own.
        link->end = AddComponent<Link>(b)->get_transform();
        return link;
    }
    static bool Linked(PointNode* a, PointNode* b) { return a->HasConnectionToPoint(b); }
    static uint32_t CostOf(PointNode* a, PointNode* b)
    {
        for (int32_t i = 0; a->connections != nullptr && i < a->connections->get_Length(); ++i)
            if (a->connections->Data()[i] == b)
                return a->connectionCosts->Data()[i];
        return UINT32_MAX;
    }
};

TEST_F(LinkTest, CostsAreTheScaledDistanceRoundedHalfToEven)
{
    struct Case
    {
        float factor;
        int32_t magnitude;
        uint32_t cost;
    };
    const Case cases[] = {{1, 2500, 2500},    {0.5f, 2500, 1250}, {0.5f, 2501, 1250}, {0.5f, 2503, 1252},
                          {1.5f, 1001, 1502}, {-1, 2500, 0},      {0, 2500, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.cost, Link::ConnectionCost(c.factor, c.magnitude)) << c.factor << " x " << c.magnitude;
}

TEST_F(LinkTest, ApplyAddsOrRemovesTheConnectionBetweenTheNearestNodes)
{
    Link* link = MakeLink(0, 2);
    link->costFactor = 0.5f;
    link->Apply();
    EXPECT_TRUE(Linked(nodes[0], nodes[2]));
    EXPECT_TRUE(Linked(nodes[2], nodes[0]));
    EXPECT_EQ(2500u, CostOf(nodes[0], nodes[2])) << "half of 5 units";
    EXPECT_FALSE(Linked(nodes[0], nodes[1]));

    // Removing one way keeps the way back.
    link->deleteConnection = true;
    link->oneWay = true;
    link->Apply();
    EXPECT_FALSE(Linked(nodes[0], nodes[2]));
    EXPECT_TRUE(Linked(nodes[2], nodes[0]));

    // Both ends nearest to one node: a link to itself that costs nothing.
    Link* self = MakeLink(1, 1);
    self->Apply();
    EXPECT_EQ(0u, CostOf(nodes[1], nodes[1]));

    // Without an end or a manager nothing happens.
    Link* loose = MakeLink(0, 1);
    loose->end = nullptr;
    loose->Apply();
    EXPECT_FALSE(Linked(nodes[0], nodes[1]));
    Link* orphan = MakeLink(0, 1);
    AstarPath::active = nullptr;
    orphan->Apply();
    EXPECT_FALSE(Linked(nodes[0], nodes[1]));
}

TEST_F(LinkTest, OutsideAScanTheLinkWaitsForAWorkItem)
{
    Link* link = MakeLink(0, 1);
    const int32_t queued = astar->workItems == nullptr ? 0 : astar->workItems->get_Count();
    link->OnAfterGraphUpdate();
    EXPECT_FALSE(Linked(nodes[0], nodes[1])) << "not applied at once";
    ASSERT_NE(nullptr, astar->workItems);
    EXPECT_EQ(queued + 1, astar->workItems->get_Count());
    // During a scan it is applied at once, and after an update not at all.
    astar->set_IsScanning(true);
    link->OnAfterScan();
    EXPECT_TRUE(Linked(nodes[0], nodes[1]));
    link->OnAfterGraphUpdate();
    EXPECT_EQ(queued + 1, astar->workItems->get_Count());
    astar->set_IsScanning(false);
}

// A script applies a link through its post-scan member: at once, whatever
// the manager is doing.
TEST_F(LinkTest, AScriptAppliesALinkThroughItsPostScanMember)
{
    Link* link = MakeLink(0, 2);
    const ro2ded::MethodInfo* member = managed_member_table::FindMember(ro2ded::ClassOf<Link>(), "InternalOnPostScan");
    ASSERT_NE(nullptr, member);
    std::string raised;
    managed_member_table::Call(member, link, &raised);
    EXPECT_EQ("", raised);
    EXPECT_TRUE(Linked(nodes[0], nodes[2]));
    EXPECT_TRUE(Linked(nodes[2], nodes[0]));
    EXPECT_EQ(5000u, CostOf(nodes[0], nodes[2]));
}
} // namespace link_tests
