#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/MessageData.h"

class Object;
class MessageIdentifier;
class ObjectLinkList;

// Two-way links between objects that depend on each other, so that either
// side can notify the other and a side going away removes every link to it
// in constant time per link. A node belongs to one object and is in at most
// one list; a list belongs to one object.
class ObjectLinkNode
{
public:
    explicit ObjectLinkNode(Object* owner = nullptr) : m_Owner(owner) {}
    ~ObjectLinkNode() { Unlink(); }
    ObjectLinkNode(const ObjectLinkNode&) = delete;
    ObjectLinkNode& operator=(const ObjectLinkNode&) = delete;

    void Unlink();
    bool IsLinked() const { return m_List != nullptr; }
    Object* GetOwner() const { return m_Owner; }
    ObjectLinkList* GetList() const { return m_List; }
    SInt32 GetIndex() const { return m_Index; }

private:
    friend class ObjectLinkList;
    Object* m_Owner;
    ObjectLinkList* m_List = nullptr;
    SInt32 m_Index = -1;
};

class ObjectLinkList
{
public:
    // The target of an entry: a node (backIndex -1) or another list, whose
    // entry at backIndex points back here.
    struct Entry
    {
        void* target;
        SInt32 backIndex;
    };

    explicit ObjectLinkList(Object* owner = nullptr, MemoryLabel label = kMemDefault) : m_Owner(owner), m_Entries(label)
    {
    }
    ~ObjectLinkList();
    ObjectLinkList(const ObjectLinkList&) = delete;
    ObjectLinkList& operator=(const ObjectLinkList&) = delete;

    // Moves the node here (out of any list it was in).
    void AddNode(ObjectLinkNode& node);
    // Links this list and other both ways; a list is not linked to itself
    // (refused with an error).
    void Link(ObjectLinkList& other);
    void RemoveAt(SInt32 index);
    // Detaches every node and removes this list from every linked list.
    void Clear();
    void Reserve(size_t count);
    // Delivers the message to each target's owner that handles it, last
    // entry first; entries that receivers remove are not visited. A receiver
    // may destroy the list (its owner): the delivery then ends at once.
    void SendMessage(const MessageIdentifier& message, MessageData& data);

    Object* GetOwner() const { return m_Owner; }
    size_t GetSize() const { return m_Entries.size(); }
    const Entry& GetEntry(size_t index) const { return m_Entries[index]; }

private:
    // A delivery in progress; deliveries started by receivers stack up.
    struct Delivery
    {
        Delivery* outer;
        bool listDestroyed;
    };

    Entry& Append(void* target, SInt32 backIndex);

    Object* m_Owner;
    dynamic_array<Entry> m_Entries;
    // Counts removals, so that a message send notices receivers removing.
    UInt32 m_Removals = 0;
    Delivery* m_Deliveries = nullptr;
};
