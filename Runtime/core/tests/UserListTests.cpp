#include <gtest/gtest.h>

#include "Runtime/core/containers/UserList.h"

namespace UserListTests
{
// Every link's back index must name the matching link on the other side.
void ExpectConsistent(const UserList& list)
{
    for (size_t i = 0; i < list.GetLinkCount(); ++i)
    {
        const UserList::Link& link = list.GetLink(i);
        if (link.IsNode())
        {
            const UserListNode* node = static_cast<const UserListNode*>(link.peer);
            EXPECT_EQ(&list, node->GetTarget());
            EXPECT_EQ(static_cast<SInt32>(i), node->GetIndex());
        }
        else
        {
            const UserList* peer = static_cast<const UserList*>(link.peer);
            ASSERT_LT(static_cast<size_t>(link.backIndex), peer->GetLinkCount());
            EXPECT_EQ(&list, peer->GetLink(link.backIndex).peer);
            EXPECT_EQ(static_cast<SInt32>(i), peer->GetLink(link.backIndex).backIndex);
        }
    }
}

TEST(UserList, LinksStayPairedThroughRemovalAndClear)
{
    UserList owner(nullptr);
    UserList a(nullptr), b(nullptr), c(nullptr);
    UserListNode node(nullptr);
    owner.AddUser(a);
    owner.AddUser(b);
    node.SetTarget(owner);
    owner.AddUser(c);
    owner.AddUser(b); // no duplicate check
    EXPECT_EQ(5u, owner.GetLinkCount());
    EXPECT_EQ(2u, b.GetLinkCount());
    for (const UserList* list : {&owner, &a, &b, &c})
        ExpectConsistent(*list);

    // Clearing a user removes its back links; the moved links are re-pointed.
    a.Clear();
    EXPECT_EQ(4u, owner.GetLinkCount());
    for (const UserList* list : {&owner, &b, &c})
        ExpectConsistent(*list);
    b.Clear();
    EXPECT_EQ(2u, owner.GetLinkCount());
    ExpectConsistent(owner);
    ExpectConsistent(c);

    // A node re-targeted leaves its old list first.
    UserList other(nullptr);
    node.SetTarget(other);
    EXPECT_EQ(1u, owner.GetLinkCount());
    EXPECT_EQ(&other, node.GetTarget());
    ExpectConsistent(owner);
    ExpectConsistent(other);

    // Clearing a list empties its node peers and list peers.
    node.SetTarget(owner);
    owner.Clear();
    EXPECT_FALSE(node.IsLinked());
    EXPECT_EQ(-1, node.GetIndex());
    EXPECT_EQ(0u, c.GetLinkCount());
    EXPECT_EQ(0u, owner.GetLinkCount());
}

TEST(UserList, DestroyedSideLeavesNoDanglingLink)
{
    UserList owner(nullptr);
    {
        UserList user(nullptr);
        UserListNode node(nullptr);
        owner.AddUser(user);
        node.SetTarget(owner);
        EXPECT_EQ(2u, owner.GetLinkCount());
    }
    EXPECT_EQ(0u, owner.GetLinkCount());
}
} // namespace UserListTests
