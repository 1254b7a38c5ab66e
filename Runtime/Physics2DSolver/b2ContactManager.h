#pragma once

#include "Runtime/Physics2DSolver/b2BroadPhase.h"
#include "Runtime/Physics2DSolver/b2Contact.h"

class b2BlockAllocator;

// The process-wide filter and listener a world starts with.
extern b2ContactFilter b2_defaultFilter;
extern b2ContactListener b2_defaultListener;

// Turns broad-phase pairs into contacts and keeps the world's contact list
// current through the filter and the listener.
class b2ContactManager
{
public:
    b2ContactManager();
    b2ContactManager(const b2ContactManager&) = delete;
    b2ContactManager& operator=(const b2ContactManager&) = delete;

    // Broad-phase pair callback; the arguments are the two b2FixtureProxy.
    void AddPair(void* proxyUserDataA, void* proxyUserDataB);
    void FindNewContacts();
    // Consumes the broad-phase's moves without creating contacts.
    void FlushProxyMoves();
    void Destroy(b2Contact* contact);
    void Collide();

    b2BroadPhase m_broadPhase;
    b2Contact* m_contactList;
    int32 m_contactCount;
    b2ContactFilter* m_contactFilter;
    b2ContactListener* m_contactListener;
    b2BlockAllocator* m_allocator;
    bool m_suppressPairs;
};
