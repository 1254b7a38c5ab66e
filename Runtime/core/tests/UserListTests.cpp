#include <gtest/gtest.h>

#include <vector>

#include "Runtime/core/containers/UserList.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/tests/ObjectTestClasses.h"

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
// The owner of a sending list, freed by plain delete so that the address
// sanitizer sees every later access to it.
struct ListOwner
{
    UserList users{nullptr};
};

// An object with a user list; its receivers may destroy the owner of the
// list that is sending to them.
class UserListObject : public TestBaseObject
{
    REGISTER_CLASS(UserListObject, TestBaseObject);

public:
    UserListObject(MemoryLabel label, ObjectCreationMode mode) : TestBaseObject(label, mode), users(this) {}
    void OnNotify()
    {
        s_Visits.push_back(this);
        if (this != s_Destroyer)
            return;
        s_Destroyer = nullptr;
        if (s_SendAgain)
        {
            // The owner is destroyed inside a nested delivery.
            s_SendAgain = false;
            s_Destroyer = this;
            MessageData data;
            s_Owner->users.SendMessage(*s_Message, data);
        }
        else
            delete s_Owner;
    }

    UserList users;
    static inline std::vector<UserListObject*> s_Visits;
    static inline UserListObject* s_Destroyer = nullptr;
    static inline ListOwner* s_Owner = nullptr;
    static inline bool s_SendAgain = false;
    static inline const MessageIdentifier* s_Message = nullptr;
};

TEST(UserList, AHandlerThatDestroysTheOwnerEndsTheDelivery)
{
    MessageIdentifier notify("UserListNotify", 0);
    RebuildGlobalTypeRegistry(false,
                              [](TypeRegistry& registry)
                              {
                                  RegisterPlainTypes(registry);
                                  RegisterTestObjectClasses(registry);
                                  registry.RegisterClass(MakeClassDescriptor<UserListObject>(9021, kClassFlagNone));
                              });
    MessageHandler& handler = GetMessageHandler();
    handler.Initialize(GetTypeRegistry(), Object::GetClassTypeRecord());
    RegisterMessageHandler<&UserListObject::OnNotify>(notify);
    handler.ResolveCallbacks();
    UserListObject::s_Message = &notify;

    for (bool nested : {false, true})
    {
        SCOPED_TRACE(nested ? "nested delivery" : "one delivery");
        ListOwner* owner = new ListOwner;
        UserListNode node(nullptr);
        node.SetTarget(owner->users);
        std::vector<UserListObject*> receivers;
        for (int i = 0; i < 4; ++i)
        {
            receivers.push_back(CreateTestObject<UserListObject>());
            owner->users.AddUser(receivers.back()->users);
        }
        // Links are reached from the last: the third receiver is the second
        // one visited.
        UserListObject::s_Visits.clear();
        UserListObject::s_Owner = owner;
        UserListObject::s_Destroyer = receivers[2];
        UserListObject::s_SendAgain = nested;
        MessageData data;
        owner->users.SendMessage(notify, data);

        const std::vector<UserListObject*> once{receivers[3], receivers[2]};
        const std::vector<UserListObject*> twice{receivers[3], receivers[2], receivers[3], receivers[2]};
        EXPECT_EQ(nested ? twice : once, UserListObject::s_Visits);
        // The owner's links went with it, on every side.
        EXPECT_FALSE(node.IsLinked());
        for (UserListObject* receiver : receivers)
        {
            EXPECT_EQ(0u, receiver->users.GetLinkCount());
            Object::Delete(receiver);
        }
    }
    handler.Cleanup();
}
} // namespace UserListTests
