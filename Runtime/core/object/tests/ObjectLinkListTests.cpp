/*
 * Exercises the two-sided links between ObjectLinkList and ObjectLinkNode, first as a plain data
 * structure and then while messages are delivered through them. A shared checker follows the
 * entries of a list to their partners and back after each change. The delivery tests rebuild the
 * type registry with a receiver class, initialise the message handler from it, register the
 * callback and resolve it, in that order, before anything is sent. The receivers then unlink nodes
 * or destroy the sending list from inside their callback, steered by static fields that each test
 * sets before a send.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/tests/ObjectTestClasses.h"
#include "Runtime/core/utilities/ObjectLinkList.h"
#include "tests/support/LogCapture.h"

namespace object_link_list_tests
{
// Every entry of list points at what points back at it.
void ExpectConsistent(const ObjectLinkList& list)
{
    // Checks one direction only, from this list to its partners, so callers run it on each list
    // that a change may have touched.
    for (size_t i = 0; i < list.GetSize(); ++i)
    {
        const ObjectLinkList::Entry& entry = list.GetEntry(i);
        // A back index of -1 marks a node as the target. Otherwise the target is another list, and
        // the back index is the place of the partner entry in that list.
        if (entry.backIndex == -1)
        {
            const ObjectLinkNode* node = static_cast<const ObjectLinkNode*>(entry.target);
            EXPECT_EQ(&list, node->GetList());
            EXPECT_EQ(static_cast<SInt32>(i), node->GetIndex());
        }
        else
        {
            const ObjectLinkList* other = static_cast<const ObjectLinkList*>(entry.target);
            // The cast turns a negative index into a huge number, so a bad value fails here before
            // GetEntry is called with it.
            ASSERT_LT(static_cast<size_t>(entry.backIndex), other->GetSize());
            EXPECT_EQ(&list, other->GetEntry(entry.backIndex).target);
            EXPECT_EQ(static_cast<SInt32>(i), other->GetEntry(entry.backIndex).backIndex);
        }
    }
}

TEST(ObjectLinkList, RemovalsAndClearsKeepBothSidesConsistent)
{
    ObjectLinkList a, b, c;
    ObjectLinkNode n1, n2;
    b.AddNode(n1);
    b.Link(c);
    a.Link(b);
    b.AddNode(n2);
    c.Link(b);
    // b holds two nodes, one link with a and two links with c. Linking the same pair twice makes
    // two separate entries, and so five in all.
    ASSERT_EQ(5u, b.GetSize());
    ExpectConsistent(a);
    ExpectConsistent(b);
    ExpectConsistent(c);
    // A middle entry: the last moves into its place and its partner follows.
    n1.Unlink();
    EXPECT_FALSE(n1.IsLinked());
    EXPECT_EQ(4u, b.GetSize());
    ExpectConsistent(b);
    ExpectConsistent(c);
    // Clearing A leaves B without A and consistent.
    a.Clear();
    // Four entries less the one for a leaves b with n2 and its two links to c.
    EXPECT_EQ(0u, a.GetSize());
    EXPECT_EQ(3u, b.GetSize());
    for (size_t i = 0; i < b.GetSize(); ++i)
        EXPECT_NE(&a, b.GetEntry(i).target);
    ExpectConsistent(b);
    ExpectConsistent(c);
    // A node added to another list moves there.
    c.AddNode(n2);
    // With n2 gone to c, b keeps just its two links to c. Clearing b afterwards takes both of
    // those out of c, which leaves c with n2 alone.
    EXPECT_EQ(2u, b.GetSize());
    EXPECT_EQ(&c, n2.GetList());
    ExpectConsistent(b);
    ExpectConsistent(c);
    b.Clear();
    EXPECT_EQ(1u, c.GetSize());
    ExpectConsistent(c);
}

TEST(ObjectLinkList, LinkingAListToItselfIsRefused)
{
    LogCapture log;
    ObjectLinkList a, b;
    ObjectLinkNode node;
    a.AddNode(node);
    a.Link(b);
    a.Link(a);
    // The node and the link with b remain; the refused call adds no entry and logs exactly one
    // message.
    EXPECT_EQ(2u, a.GetSize());
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_NE(std::string::npos, log.messages[0].text.find("cannot be linked to itself"));
    ExpectConsistent(a);
    ExpectConsistent(b);
    a.Clear();
    EXPECT_EQ(0u, b.GetSize());
    EXPECT_FALSE(node.IsLinked());
}

class LinkReceiver : public TestBaseObject
{
    REGISTER_CLASS(LinkReceiver, TestBaseObject);

public:
    LinkReceiver(MemoryLabel label, ObjectCreationMode mode) : TestBaseObject(label, mode) {}
    void OnNotify() { s_Visits.push_back(this); }
    static inline std::vector<LinkReceiver*> s_Visits;
    // The receiver that acts and the nodes it unlinks are set by the test before each send; the
    // other receivers just record their visit.
    static inline LinkReceiver* s_Remover = nullptr;
    static inline std::vector<ObjectLinkNode*> s_ToUnlink;
    void OnNotifyAndUnlink()
    {
        // Recorded before the unlinking, so a receiver that removes itself still counts as
        // visited.
        s_Visits.push_back(this);
        if (this == s_Remover)
            for (ObjectLinkNode* node : s_ToUnlink)
                node->Unlink();
    }
};

TEST(ObjectLinkList, ReceiversUnlinkingDuringSendAreNeverVisitedTwiceOrAfterRemoval)
{
    MessageIdentifier notify("LinkNotify", 0);
    RebuildGlobalTypeRegistry(false,
                              [](TypeRegistry& registry)
                              {
                                  RegisterPlainTypes(registry);
                                  RegisterTestObjectClasses(registry);
                                  registry.RegisterClass(MakeClassDescriptor<LinkReceiver>(9020, kClassFlagNone));
                              });
    MessageHandler& handler = GetMessageHandler();
    // The handler is initialised from the global registry, so LinkReceiver has to be registered
    // before this call. The callback is added next, and ResolveCallbacks comes last, once it is in
    // place.
    handler.Initialize(GetTypeRegistry(), Object::GetClassTypeRecord());
    RegisterMessageHandler<&LinkReceiver::OnNotifyAndUnlink>(notify);
    handler.ResolveCallbacks();

    std::vector<LinkReceiver*> receivers;
    std::vector<ObjectLinkNode*> nodes;
    ObjectLinkList list;
    for (int i = 0; i < 5; ++i)
    {
        receivers.push_back(CreateTestObject<LinkReceiver>());
        // The nodes are kept apart from the receivers so that the test can unlink them, add them
        // again and delete them at the end.
        nodes.push_back(new ObjectLinkNode(receivers.back()));
        list.AddNode(*nodes.back());
    }
    // Receiver 3 (visited second) unlinks itself, receiver 0 (not yet
    // visited) and receiver 4 (already visited).
    LinkReceiver::s_Visits.clear();
    LinkReceiver::s_Remover = receivers[3];
    LinkReceiver::s_ToUnlink = {nodes[3], nodes[0], nodes[4]};
    MessageData data;
    list.SendMessage(notify, data);
    // Order carries no meaning: each remaining receiver once, the removed
    // unvisited one never.
    std::vector<LinkReceiver*> expected{receivers[1], receivers[2], receivers[3], receivers[4]};
    // Sorting both vectors by address takes the visiting order out of the comparison. Four visits
    // are expected from five receivers, because receiver 0 was unlinked before its turn; receiver
    // 4 had its visit before it was unlinked.
    std::sort(expected.begin(), expected.end());
    std::sort(LinkReceiver::s_Visits.begin(), LinkReceiver::s_Visits.end());
    EXPECT_EQ(expected, LinkReceiver::s_Visits);
    // Five entries less nodes 3, 0 and 4 leaves nodes 1 and 2.
    EXPECT_EQ(2u, list.GetSize());
    ExpectConsistent(list);

    // The first receiver visited unlinks the entry at the front: the removal
    // swaps that already visited receiver into the front place.
    for (int i = 0; i < 3; ++i)
        list.AddNode(*nodes[i]);
    // Nodes 1 and 2 were still linked when they were added again and node 0 was not. A node has
    // one entry at most, so the size is 3 and not 5.
    ASSERT_EQ(3u, list.GetSize());
    // Delivery starts from the last entry, so its owner is the first receiver visited. It is read
    // from the list, since the earlier removals and additions decide which node sits there.
    LinkReceiver* last = static_cast<LinkReceiver*>(
        list.GetEntry(2).backIndex == -1 ? static_cast<ObjectLinkNode*>(list.GetEntry(2).target)->GetOwner() : nullptr);
    ObjectLinkNode* front = static_cast<ObjectLinkNode*>(list.GetEntry(0).target);
    LinkReceiver::s_Visits.clear();
    LinkReceiver::s_Remover = last;
    LinkReceiver::s_ToUnlink = {front};
    list.SendMessage(notify, data);
    std::vector<LinkReceiver*> visits = LinkReceiver::s_Visits;
    std::sort(visits.begin(), visits.end());
    // With entries front, middle, last, the visit to last removes front and moves last into place
    // 0. A walk down to index 0 would meet last again unless the delivery accounts for the swap.
    EXPECT_EQ(visits.end(), std::adjacent_find(visits.begin(), visits.end())) << "a receiver was visited twice";
    // The last and the middle receiver are visited; the front one was removed before its turn.
    EXPECT_EQ(2u, visits.size());
    EXPECT_EQ(visits.end(), std::find(visits.begin(), visits.end(), front->GetOwner()));
    ExpectConsistent(list);

    // Nodes point at their receivers, so the nodes are deleted first, while the list that still
    // holds some of them is alive.
    for (ObjectLinkNode* node : nodes)
        delete node;
    for (LinkReceiver* receiver : receivers)
        Object::Delete(receiver);
    handler.Cleanup();
}

// The owner of a sending list, freed by plain delete so that the address
// sanitizer sees every later access to it.
struct LinkListOwner
{
    ObjectLinkList links;
};

// A receiver that may destroy the owner of the list sending to it, directly
// or from a send of its own to the same list.
class OwnerDestroyer : public TestBaseObject
{
    REGISTER_CLASS(OwnerDestroyer, TestBaseObject);

public:
    OwnerDestroyer(MemoryLabel label, ObjectCreationMode mode) : TestBaseObject(label, mode), node(this) {}
    void OnNotify()
    {
        s_Visits.push_back(this);
        if (this != s_Destroyer)
            return;
        // Cleared before acting, so a visit during a further send does not act again unless the
        // branch below arms it anew.
        s_Destroyer = nullptr;
        if (s_SendAgain)
        {
            // The second send finds this flag false and takes the other branch, which deletes the
            // owner. Both SendMessage calls are then still on the stack and have to return without
            // touching the freed list.
            s_SendAgain = false;
            s_Destroyer = this;
            MessageData data;
            s_Owner->links.SendMessage(*s_Message, data);
        }
        else
            delete s_Owner;
    }

    // Held by value with this object as its owner, so the node lives exactly as long as its
    // receiver.
    ObjectLinkNode node;
    static inline std::vector<OwnerDestroyer*> s_Visits;
    static inline OwnerDestroyer* s_Destroyer = nullptr;
    static inline LinkListOwner* s_Owner = nullptr;
    static inline bool s_SendAgain = false;
    static inline const MessageIdentifier* s_Message = nullptr;
};

TEST(ObjectLinkList, AReceiverThatDestroysTheOwnerEndsTheDelivery)
{
    MessageIdentifier notify("LinkOwnerNotify", 0);
    RebuildGlobalTypeRegistry(false,
                              [](TypeRegistry& registry)
                              {
                                  RegisterPlainTypes(registry);
                                  RegisterTestObjectClasses(registry);
                                  registry.RegisterClass(MakeClassDescriptor<OwnerDestroyer>(9022, kClassFlagNone));
                              });
    MessageHandler& handler = GetMessageHandler();
    handler.Initialize(GetTypeRegistry(), Object::GetClassTypeRecord());
    RegisterMessageHandler<&OwnerDestroyer::OnNotify>(notify);
    handler.ResolveCallbacks();
    OwnerDestroyer::s_Message = &notify;

    for (bool nested : {false, true})
    {
        SCOPED_TRACE(nested ? "nested delivery" : "one delivery");
        LinkListOwner* owner = new LinkListOwner;
        ObjectLinkList other;
        // A link to a second list lets the test see that destroying the owner also removes the
        // partner entry held by a list, and not just those held by nodes.
        owner->links.Link(other);
        std::vector<OwnerDestroyer*> receivers;
        for (int i = 0; i < 4; ++i)
        {
            receivers.push_back(CreateTestObject<OwnerDestroyer>());
            owner->links.AddNode(receivers.back()->node);
        }
        // Entries are reached from the last: the third receiver is the
        // second one visited.
        OwnerDestroyer::s_Visits.clear();
        OwnerDestroyer::s_Owner = owner;
        // In the single delivery receivers 3 and 2 are visited and 2 deletes the owner. In the
        // nested one, 2 sends again, so 3 and 2 are visited a second time before the deletion.
        // Receivers 1 and 0 are never reached.
        OwnerDestroyer::s_Destroyer = receivers[2];
        OwnerDestroyer::s_SendAgain = nested;
        MessageData data;
        owner->links.SendMessage(notify, data);

        const std::vector<OwnerDestroyer*> once{receivers[3], receivers[2]};
        const std::vector<OwnerDestroyer*> twice{receivers[3], receivers[2], receivers[3], receivers[2]};
        EXPECT_EQ(nested ? twice : once, OwnerDestroyer::s_Visits);
        // The owner's links went with it, on every side.
        EXPECT_EQ(0u, other.GetSize());
        // The receivers outlive the owner, so their nodes can still be asked whether they were
        // unlinked; deleting them comes after that check.
        for (OwnerDestroyer* receiver : receivers)
        {
            EXPECT_FALSE(receiver->node.IsLinked());
            Object::Delete(receiver);
        }
    }
    handler.Cleanup();
}
} // namespace object_link_list_tests
