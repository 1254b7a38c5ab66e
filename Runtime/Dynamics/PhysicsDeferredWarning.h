#pragma once

namespace Dazaz
{
class Component;
}

// A collider warning that the physics manager prints at its next step. The
// record lives in the collider; a circular list through the manager's head
// links the queued ones.
struct PhysicsDeferredWarning
{
    PhysicsDeferredWarning* next = nullptr;
    PhysicsDeferredWarning* prev = nullptr;
    PhysicsDeferredWarning* self = this;
    const char* message = "";
    const Dazaz::Component* component = nullptr;
    // 1: printed as a warning, 0: as an error.
    unsigned char severity = 1;

    PhysicsDeferredWarning() = default;
    PhysicsDeferredWarning(const PhysicsDeferredWarning&) = delete;
    PhysicsDeferredWarning& operator=(const PhysicsDeferredWarning&) = delete;
    ~PhysicsDeferredWarning() { Unlink(); }

    bool IsLinked() const { return next != nullptr; }
    void Unlink()
    {
        if (next == nullptr)
            return;
        prev->next = next;
        next->prev = prev;
        next = prev = nullptr;
    }
    // Links this record right after head.
    void InsertAfter(PhysicsDeferredWarning& head)
    {
        Unlink();
        next = head.next;
        prev = &head;
        head.next->prev = this;
        head.next = this;
    }
};
