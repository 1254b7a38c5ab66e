/*
 * Routes the begin, pre-solve and end events of contacts to the effector on the collider's own
 * game object, and keeps a record of each tracked contact. Begin adds a record and end removes it
 * by its contact pointer; in between, derived classes can sort the list so that the records of one
 * body lie together. Separately, the effector's mask can decide which colliders interact, and
 * changing it refilters the flagged colliders and wakes the recorded bodies. Two free functions
 * change a solver body's force, torque and velocities directly.
 */
#include "Runtime/Physics2D/Effector2D.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Contact.h"
#include "Runtime/Physics2DSolver/b2Fixture.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/serialize/ObjectSerialize.h"

IMPLEMENT_REGISTER_CLASS(Effector2D, 248, kClassAbstract);

// Computed from the live manifold and both bodies' current transforms on each call, so the result
// follows their movement. The contact must have at least one manifold point, because Initialize
// returns without writing the normal when there is none.
b2Vec2 EffectorContact2D::Normal() const
{
    b2Fixture* a = contact->GetFixtureA();
    b2Fixture* b = contact->GetFixtureB();
    b2WorldManifold manifold;
    manifold.Initialize(contact->GetManifold(), a->GetBody()->GetTransform(), a->GetShape()->m_radius,
                        b->GetBody()->GetTransform(), b->GetShape()->m_radius);
    // The solver's normal points from fixture A to B.
    return ownIsA ? manifold.normal : -manifold.normal;
}

void ApplyEffectorForce2D(b2Body& body, const b2Vec2& force, const b2Vec2& point)
{
    // Static and kinematic bodies do not respond to forces, so they are left untouched and asleep.
    if (body.GetType() != b2_dynamicBody)
        return;
    if (!body.IsAwake())
        body.SetAwake(true);
    body.m_force += force;
    // A force off the centre of mass also turns the body: applied 2 units to its right, a force of
    // (0, 3) adds a torque of 2 * 3 = 6.
    body.m_torque += b2Cross(point - body.GetWorldCenter(), force);
}

void ApplyEffectorDrag2D(b2Body& body, float drag, float angularDrag, float dt)
{
    if (drag > 0)
    {
        // Dividing instead of subtracting means drag can never reverse the motion. With drag 2 and
        // dt 0.5 the factor is 1 / (2 * 0.5 + 1), which halves the velocity.
        body.m_linearVelocity *= 1.0f / (drag * dt + 1.0f);
        if (body.m_linearVelocity.x != 0 || body.m_linearVelocity.y != 0)
            body.SetAwake(true);
    }
    if (angularDrag > 0 && !body.IsFixedRotation())
    {
        body.m_angularVelocity *= 1.0f / (angularDrag * dt + 1.0f);
        if (body.m_angularVelocity != 0 && !body.IsAwake())
            body.SetAwake(true);
    }
}

Effector2D::Effector2D(MemoryLabel label, ObjectCreationMode mode)
    : Behaviour(label, mode), m_Contacts(kMemPhysics), m_UseColliderMask(true), m_ManagerNode(this)
{
    // All 32 bits set lets every layer through until a mask is chosen.
    m_ColliderMask.m_Bits = 0xFFFFFFFFu;
}

Effector2D::~Effector2D()
{
    m_ManagerNode.Unlink();
}

void Effector2D::Reset()
{
    Super::Reset();
    m_UseColliderMask = true;
    m_ColliderMask.m_Bits = 0xFFFFFFFFu;
}

void Effector2D::AwakeAfterLoad(AwakeFromLoadMode mode)
{
    Super::AwakeAfterLoad(mode);
    // Loading writes the fields without going through the setters, so the refilter they would have
    // done happens here.
    if (mode == kDefaultAwakeFromLoad || (mode & (kInstantiateAwakeFromLoad | kAnimationAwakeFromLoad)) != 0)
        RefreshColliders();
}

void Effector2D::CleanupBeforeDestroy()
{
    m_ManagerNode.Unlink();
    Super::CleanupBeforeDestroy();
}

void Effector2D::AddToManager()
{
    // Only effectors that track contacts join the manager's list; the mask concerns the others
    // too, so the refresh below runs for all.
    if (TracksContacts())
        if (Physics2DManager* manager = GetPhysics2DManager())
            manager->RegisterEffector(*this);
    RefreshColliders();
}

void Effector2D::RemoveFromManager()
{
    m_ManagerNode.Unlink();
    // The colliders fall back to the layer matrix.
    if (GameObject* go = GetGameObjectPtr())
        for (int i = 0; i < go->GetComponentCount(); ++i)
        {
            Dazaz::Component& component = go->GetComponentAtIndex(i);
            if (component.Is<Collider2D>())
            {
                Collider2D& collider = static_cast<Collider2D&>(component);
                if (collider.GetUsedByEffector() && !collider.GetFixtures().empty())
                    collider.Refilter();
            }
        }
}

void Effector2D::RefreshColliders()
{
    GameObject* go = GetGameObjectPtr();
    if (go == nullptr || !GetEnabled())
        return;
    bool any = false;
    for (int i = 0; i < go->GetComponentCount(); ++i)
    {
        Dazaz::Component& component = go->GetComponentAtIndex(i);
        if (!component.Is<Collider2D>())
            continue;
        Collider2D& collider = static_cast<Collider2D&>(component);
        if (collider.GetUsedByEffector() && collider.GetEnabled() && !collider.GetFixtures().empty())
        {
            collider.Refilter();
            any = true;
        }
    }
    // Sleeping bodies would not react to the changed filter, so the recorded ones are woken, but
    // only if some collider was refiltered.
    if (any)
        WakeContactBodies();
}

void Effector2D::RegisterComponentMessages()
{
    RegisterMessageHandler<&Effector2D::OnDidAddComponent>(kOnDidAddComponent);
    RegisterMessageHandler<&Effector2D::OnDidRemoveComponent>(kOnDidRemoveComponent);
}

void Effector2D::OnDidAddComponent(Dazaz::Component* component)
{
    if (component != nullptr && component->Is<Collider2D>())
        RefreshColliders();
}

void Effector2D::OnDidRemoveComponent(Dazaz::Component* component)
{
    if (component == nullptr || !component->Is<Collider2D>())
        return;
    // The records hold raw pointers, so those naming the leaving collider on either side must go.
    // The last record fills the gap and the index stays put, because the moved record has not been
    // checked yet.
    for (size_t i = 0; i < m_Contacts.size();)
        if (m_Contacts[i].ownCollider == component || m_Contacts[i].otherCollider == component)
        {
            m_Contacts[i] = m_Contacts.back();
            m_Contacts.pop_back();
        }
        else
            ++i;
    RefreshColliders();
}

void Effector2D::SetUseColliderMask(bool value)
{
    // Stored before the refresh, so that the refilter works with the new value.
    m_UseColliderMask = value;
    RefreshColliders();
}

void Effector2D::SetColliderMask(UInt32 mask)
{
    m_ColliderMask.m_Bits = mask;
    RefreshColliders();
}

void Effector2D::WakeContactBodies()
{
    for (EffectorContact2D& entry : m_Contacts)
        if (entry.otherBody != nullptr)
            WakeBody2D(*entry.otherBody);
}

// Expects a list grouped by SortContactsByBody and an entry before end, since the entry is read
// before the loop tests the bound. For bodies A, A, B, starting at the first gives the entry of B;
// the last run gives end.
EffectorContact2D* Effector2D::NextBodyRun(EffectorContact2D* entry, EffectorContact2D* end)
{
    b2Body* body = entry->otherBody;
    while (entry != end && entry->otherBody == body)
        ++entry;
    return entry;
}

void Effector2D::SortContactsByBody()
{
    // Bodies and fixtures are compared by address, which is enough to group them, but the
    // resulting order means nothing more and can differ between runs.
    std::sort(m_Contacts.begin(), m_Contacts.end(),
              [](const EffectorContact2D& a, const EffectorContact2D& b)
              {
                  if (a.otherBody != b.otherBody)
                      return a.otherBody < b.otherBody;
                  return a.otherFixture < b.otherFixture;
              });
}

Effector2D* Effector2D::FindFor(const Collider2D& collider)
{
    GameObject* go = collider.GetGameObjectPtr();
    return go != nullptr ? go->QueryComponent<Effector2D>() : nullptr;
}

EffectorContact2D Effector2D::MakeContact(int side, Collider2D& collider, Collider2D& other, b2Contact* contact)
{
    EffectorContact2D entry;
    entry.ownIsA = side == 0;
    entry.ownCollider = &collider;
    entry.otherCollider = &other;
    entry.ownFixture = side == 0 ? contact->GetFixtureA() : contact->GetFixtureB();
    entry.otherFixture = side == 0 ? contact->GetFixtureB() : contact->GetFixtureA();
    entry.ownChildIndex = side == 0 ? contact->GetChildIndexA() : contact->GetChildIndexB();
    entry.otherChildIndex = side == 0 ? contact->GetChildIndexB() : contact->GetChildIndexA();
    // The body comes from the collider's first fixture and is null for a collider without
    // fixtures, so users of a record must check it.
    entry.ownBody = collider.GetFixtures().empty() ? nullptr : collider.GetFixtures()[0]->GetBody();
    entry.otherBody = other.GetFixtures().empty() ? nullptr : other.GetFixtures()[0]->GetBody();
    entry.contact = contact;
    return entry;
}

void Effector2D::HookBegin(int side, Collider2D& collider, Collider2D& other, b2Contact* contact)
{
    if (!collider.GetUsedByEffector())
        return;
    Effector2D* effector = FindFor(collider);
    if (effector == nullptr)
        return;
    EffectorContact2D entry = MakeContact(side, collider, other, contact);
    // A disabled effector still records the contact, so its list is already filled if it is
    // enabled while the bodies touch. The callback gets the local entry, so changes made to it do
    // not reach the list.
    if (effector->TracksContacts())
        effector->m_Contacts.push_back(entry);
    if (effector->GetEnabled())
        effector->OnContactBegin(entry);
}

void Effector2D::HookPreSolve(int side, Collider2D& collider, Collider2D& other, b2Contact* contact)
{
    if (!collider.GetUsedByEffector())
        return;
    Effector2D* effector = FindFor(collider);
    if (effector == nullptr || !effector->GetEnabled())
        return;
    // Built afresh from the contact instead of being searched for in the list, so this also works
    // for effectors that track nothing.
    EffectorContact2D entry = MakeContact(side, collider, other, contact);
    effector->OnContactPreSolve(entry);
}

void Effector2D::HookEnd(Collider2D& collider, b2Contact* contact)
{
    // The used-by-effector flag is not tested here: it may have been cleared since the contact
    // began, and the record must still be removed.
    Effector2D* effector = FindFor(collider);
    if (effector == nullptr)
        return;
    dynamic_array<EffectorContact2D>& contacts = effector->m_Contacts;
    for (size_t i = 0; i < contacts.size(); ++i)
        if (contacts[i].contact == contact)
        {
            // Filling the gap with the last record avoids shifting the rest but gives up any
            // sorted order.
            contacts[i] = contacts.back();
            contacts.pop_back();
            return;
        }
}

bool Effector2D::MaskDecides(const Collider2D& a, const Collider2D& b)
{
    for (const Collider2D* collider : {&a, &b})
        if (collider->GetUsedByEffector())
            if (Effector2D* effector = FindFor(*collider))
                if (effector->m_UseColliderMask)
                    return true;
    return false;
}

// Both sides must agree, each judging the other collider by its own effector's mask. A side that
// is not used by an effector, or whose effector does not use its mask, has no objection.
bool Effector2D::CollidersInteract(Collider2D& a, Collider2D& b)
{
    if (!a.GetEnabled() || !b.GetEnabled())
        return false;
    auto side = [](Collider2D& c, Collider2D& other)
    {
        if (!c.GetUsedByEffector())
            return true;
        Effector2D* effector = FindFor(c);
        if (effector == nullptr)
            return false;
        if (!effector->m_UseColliderMask)
            return true;
        if (effector->ExcludesCollider(other))
            return false;
        // Layer 5 tests bit 1 << 5 = 32, so a mask of 32 accepts that layer alone. The remainder
        // keeps the shift below 32, as a larger one would be undefined.
        return (effector->m_ColliderMask.m_Bits & (1u << (other.GetGameObject().GetLayer() % 32))) != 0;
    };
    return side(a, b) && side(b, a);
}

template <class TransferFunction> void Effector2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_UseColliderMask, "m_UseColliderMask");
    // Pads the stream after the single bool so that the mask starts on an aligned position.
    transfer.Align();
    transfer.Transfer(m_ColliderMask, "m_ColliderMask", 0x400001);
}

IMPLEMENT_OBJECT_SERIALIZE(Effector2D)
