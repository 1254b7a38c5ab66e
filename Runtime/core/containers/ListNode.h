#pragma once

// A node of an intrusive, circular, doubly linked list. A list is a head node
// (no owner) whose links point at itself while the list is empty; a node in no
// list has null links. A node leaves its list when it is destroyed.
template <typename T> struct ListNode
{
    ListNode() = default;
    explicit ListNode(T* owner_) : owner(owner_) {}
    ~ListNode() { Unlink(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsLinked() const { return next != nullptr; }
    void InitializeAsHead() { prev = next = this; }

    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        prev = nullptr;
        next = nullptr;
    }
    // Links this node in front of position (at a list's end when position is
    // its head).
    void InsertBefore(ListNode& position)
    {
        Unlink();
        prev = position.prev;
        next = &position;
        position.prev->next = this;
        position.prev = this;
    }
    // Links this node after position (at a list's front when position is its
    // head).
    void InsertAfter(ListNode& position)
    {
        Unlink();
        prev = &position;
        next = position.next;
        position.next->prev = this;
        position.next = this;
    }

    ListNode* prev = nullptr;
    ListNode* next = nullptr;
    T* owner = nullptr;
};
