/*
 * Keeps the world's contacts in step with the broad-phase. FindNewContacts has the broad-phase
 * report pairs to AddPair, which filters them and links new contacts into the world list and both
 * bodies' lists. Collide then walks the world list, destroys contacts that fail the filter or
 * whose fat boxes have parted, and updates the rest. Destroy undoes the links that AddPair made.
 */
#include "Runtime/Physics2DSolver/b2ContactManager.h"

#include "Runtime/Physics2DSolver/b2Body.h"

b2ContactFilter b2_defaultFilter;
b2ContactListener b2_defaultListener;

b2ContactManager::b2ContactManager()
{
    m_contactList = nullptr;
    m_contactCount = 0;
    m_contactFilter = &b2_defaultFilter;
    m_contactListener = &b2_defaultListener;
    // Must be set before the first pair arrives, since AddPair passes it on to create the contact.
    m_allocator = nullptr;
    m_suppressPairs = false;
}

// Ends the contact for the listener, unlinks it from three lists and frees it. The pointer is dead
// afterwards, so a caller walking a list must save the next entry first.
void b2ContactManager::Destroy(b2Contact* c)
{
    b2Fixture* fixtureA = c->GetFixtureA();
    b2Fixture* fixtureB = c->GetFixtureB();
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();

    // Called while the contact is still linked and whole, so the listener can read it. A pair that
    // never touched, or has already ended, gets no EndContact.
    if (m_contactListener && c->IsTouching())
        m_contactListener->EndContact(c);

    if (c->m_prev)
        c->m_prev->m_next = c->m_next;
    if (c->m_next)
        c->m_next->m_prev = c->m_prev;
    // A head has no m_prev to patch, so the list pointer itself has to move on.
    if (c == m_contactList)
        m_contactList = c->m_next;

    if (c->m_nodeA.prev)
        c->m_nodeA.prev->next = c->m_nodeA.next;
    if (c->m_nodeA.next)
        c->m_nodeA.next->prev = c->m_nodeA.prev;
    if (&c->m_nodeA == bodyA->m_contactList)
        bodyA->m_contactList = c->m_nodeA.next;

    if (c->m_nodeB.prev)
        c->m_nodeB.prev->next = c->m_nodeB.next;
    if (c->m_nodeB.next)
        c->m_nodeB.next->prev = c->m_nodeB.prev;
    if (&c->m_nodeB == bodyB->m_contactList)
        bodyB->m_contactList = c->m_nodeB.next;

    b2Contact::Destroy(c, m_allocator);
    --m_contactCount;
}

void b2ContactManager::Collide()
{
    b2Contact* c = m_contactList;
    while (c)
    {
        b2Fixture* fixtureA = c->GetFixtureA();
        b2Fixture* fixtureB = c->GetFixtureB();
        int32 indexA = c->GetChildIndexA();
        int32 indexB = c->GetChildIndexB();
        b2Body* bodyA = fixtureA->GetBody();
        b2Body* bodyB = fixtureB->GetBody();

        if (c->m_flags & b2Contact::e_filterFlag)
        {
            // Bodies are asked first, then the user filter; one refusal destroys the contact.
            if (!bodyB->ShouldCollide(bodyA) ||
                (m_contactFilter && !m_contactFilter->ShouldCollide(fixtureA, fixtureB)))
            {
                b2Contact* next = c->m_next;
                Destroy(c);
                c = next;
                continue;
            }
            c->m_flags &= ~b2Contact::e_filterFlag;
        }

        bool activeA = bodyA->IsAwake() && bodyA->m_type != b2_staticBody;
        bool activeB = bodyB->IsAwake() && bodyB->m_type != b2_staticBody;
        // If neither body is both awake and non-static, nothing can have moved, so the old
        // manifold is kept. A flagged filter check has already run by this point.
        if (!activeA && !activeB)
        {
            c = c->m_next;
            continue;
        }

        int32 proxyIdA = fixtureA->m_proxies[indexA].proxyId;
        int32 proxyIdB = fixtureB->m_proxies[indexB].proxyId;
        // Fat boxes decide how long a contact lives. It can exist without touching, and goes only
        // when the boxes separate.
        if (!b2TestOverlap(m_broadPhase.GetFatAABB(proxyIdA), m_broadPhase.GetFatAABB(proxyIdB)))
        {
            b2Contact* next = c->m_next;
            Destroy(c);
            c = next;
            continue;
        }

        // The next pointer is read after Update, so a contact that a callback links in at the head
        // is not visited in this pass.
        c->Update(m_contactListener);
        c = c->m_next;
    }
}

void b2ContactManager::FindNewContacts()
{
    m_broadPhase.UpdatePairs(this);
}

// Runs the usual pair pass while AddPair returns at once. Pairs reported during it are dropped,
// not kept for later.
void b2ContactManager::FlushProxyMoves()
{
    m_suppressPairs = true;
    FindNewContacts();
    m_suppressPairs = false;
}

void b2ContactManager::AddPair(void* proxyUserDataA, void* proxyUserDataB)
{
    if (m_suppressPairs)
        return;

    b2FixtureProxy* proxyA = static_cast<b2FixtureProxy*>(proxyUserDataA);
    b2FixtureProxy* proxyB = static_cast<b2FixtureProxy*>(proxyUserDataB);
    b2Fixture* fixtureA = proxyA->fixture;
    b2Fixture* fixtureB = proxyB->fixture;
    int32 indexA = proxyA->childIndex;
    int32 indexB = proxyB->childIndex;
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();

    if (bodyA == bodyB)
        return;

    // The registry may have stored the pair swapped, so both orders are compared. A circle and
    // polygon stored as polygon first still match when the broad-phase reports the circle first.
    // Child indices count too, since two children of one chain may each touch the same fixture.
    for (b2ContactEdge* edge = bodyB->GetContactList(); edge; edge = edge->next)
    {
        if (edge->other != bodyA)
            continue;
        b2Fixture* fA = edge->contact->GetFixtureA();
        b2Fixture* fB = edge->contact->GetFixtureB();
        int32 iA = edge->contact->GetChildIndexA();
        int32 iB = edge->contact->GetChildIndexB();
        if (fA == fixtureA && fB == fixtureB && iA == indexA && iB == indexB)
            return;
        if (fA == fixtureB && fB == fixtureA && iA == indexB && iB == indexA)
            return;
    }

    if (!bodyB->ShouldCollide(bodyA))
        return;
    if (m_contactFilter && !m_contactFilter->ShouldCollide(fixtureA, fixtureB))
        return;

    b2Contact* c = b2Contact::Create(fixtureA, indexA, fixtureB, indexB, m_allocator);
    // Unsupported shape pairs end here, before anything is linked.
    if (c == nullptr)
        return;

    // The registry may have swapped the two.
    fixtureA = c->GetFixtureA();
    fixtureB = c->GetFixtureB();
    bodyA = fixtureA->GetBody();
    bodyB = fixtureB->GetBody();

    // Pushed at the head, so the newest contact comes first in each list.
    c->m_prev = nullptr;
    c->m_next = m_contactList;
    if (m_contactList != nullptr)
        m_contactList->m_prev = c;
    m_contactList = c;

    c->m_nodeA.contact = c;
    // Uses the bodies as read back from the contact, so node A always belongs to fixture A's body.
    c->m_nodeA.other = bodyB;
    c->m_nodeA.prev = nullptr;
    c->m_nodeA.next = bodyA->m_contactList;
    if (bodyA->m_contactList != nullptr)
        bodyA->m_contactList->prev = &c->m_nodeA;
    bodyA->m_contactList = &c->m_nodeA;

    c->m_nodeB.contact = c;
    c->m_nodeB.other = bodyA;
    c->m_nodeB.prev = nullptr;
    c->m_nodeB.next = bodyB->m_contactList;
    if (bodyB->m_contactList != nullptr)
        bodyB->m_contactList->prev = &c->m_nodeB;
    bodyB->m_contactList = &c->m_nodeB;

    // A sensor on a moving body wakes nothing when its pair appears.
    bool sensorA = fixtureA->IsSensor();
    bool sensorB = fixtureB->IsSensor();
    // Solid pairs wake both bodies, and so does a sensor whose own body is static.
    if ((!sensorA && !sensorB) || (sensorA && bodyA->m_type == b2_staticBody) ||
        (sensorB && bodyB->m_type == b2_staticBody))
    {
        bodyA->SetAwake(true);
        bodyB->SetAwake(true);
    }

    ++m_contactCount;
}
