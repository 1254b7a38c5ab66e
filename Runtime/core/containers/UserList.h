#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"

class Object;
class MessageIdentifier;
struct MessageData;
class UserListNode;

// Two-way dependency links between objects: linking two lists records the
// link on both sides, so either side can drop it and messages can be sent
// from either end. A peer is another list or a single-link UserListNode.
class UserList
{
public:
    struct Link
    {
        void* peer;
        // Index of the matching link in the peer list; -1 when the peer is a
        // UserListNode.
        SInt32 backIndex;

        bool IsNode() const { return backIndex < 0; }
    };

    explicit UserList(Object* owner, MemoryLabel label = kMemDynamicArray);
    // A list never outlives its links: whatever is still linked is dropped.
    ~UserList();
    UserList(const UserList&) = delete;
    UserList& operator=(const UserList&) = delete;

    // Links this list and other both ways (no duplicate check).
    void AddUser(UserList& other);
    // Drops every link, on both sides.
    void Clear();
    // Removes link index (this side only): the last link fills its slot.
    void RemoveLink(size_t index);
    void Reserve(size_t count) { m_Links.reserve(count); }
    // Delivers the message to the owner of every peer, from the last link to
    // the first. Handlers may link and unlink (and send again); each link
    // present when the call began and still present when its turn comes is
    // delivered to exactly once; links made meanwhile are not. A handler may
    // destroy the list (its owner): the delivery then ends at once.
    void SendMessage(const MessageIdentifier& message, MessageData& data);

    size_t GetLinkCount() const { return m_Links.size(); }
    const Link& GetLink(size_t index) const { return m_Links[index]; }
    // The owner of the peer at link index.
    Object* GetPeerOwner(size_t index) const;

private:
    friend class UserListNode;
    // A delivery in progress: the links it has yet to reach are exactly those
    // at indices below position. Deliveries started by handlers stack up.
    struct Delivery
    {
        size_t position;
        Delivery* outer;
        // Set when the list is destroyed while the delivery runs.
        bool listDestroyed;
    };

    void SetBackIndex(size_t index, SInt32 backIndex) { m_Links[index].backIndex = backIndex; }
    void MoveLink(size_t from, size_t to);

    Object* m_Owner;
    dynamic_array<Link> m_Links;
    Delivery* m_Deliveries = nullptr;
};

// The single-link side of a user list dependency.
class UserListNode
{
public:
    explicit UserListNode(Object* owner) : m_Owner(owner), m_Target(nullptr), m_Index(-1) {}
    ~UserListNode() { Clear(); }
    UserListNode(const UserListNode&) = delete;
    UserListNode& operator=(const UserListNode&) = delete;

    // Links the node into list, dropping any earlier link first.
    void SetTarget(UserList& list);
    void Clear();

    bool IsLinked() const { return m_Target != nullptr; }
    UserList* GetTarget() const { return m_Target; }
    SInt32 GetIndex() const { return m_Index; }

private:
    friend class UserList;

    Object* m_Owner;
    UserList* m_Target;
    SInt32 m_Index;
};
