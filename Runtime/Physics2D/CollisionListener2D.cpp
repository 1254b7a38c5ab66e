/*
 * Folds the solver's contact events into one Collision2DRecord per collider pair, held in m_Pairs,
 * and turns the records into messages later. BeginContact and EndContact count touches and move
 * the pair's state, while PreSolve and PostSolve fill in the contact entries. ProcessContacts
 * copies what must be reported, advances or erases the records, and calls Dispatch once its walk
 * is over, so receivers may change the map. The query methods read the same map. Keys put the
 * lower instance id first, so an event is brought into that order before its record is looked up.
 */
#include "Runtime/Physics2D/CollisionListener2D.h"

#include <cmath>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/Physics2DQueryFilter.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2DSolver/b2Body.h"
#include "Runtime/Physics2DSolver/b2Collision.h"
#include "Runtime/Physics2DSolver/b2Contact.h"
#include "Runtime/Physics2DSolver/b2Shape.h"
#include "Runtime/core/object/MessageHandler.h"
#include "Runtime/core/object/Object.h"

namespace CollisionListener2DDetail
{
Collider2D* ColliderOf(b2Fixture* fixture)
{
    return static_cast<Collider2D*>(fixture->GetUserData());
}

// The user data is read as a b2BodyOwner and then cast down to Rigidbody2D; going straight from
// the void pointer could give a wrong address if b2BodyOwner is not the first base. No body or no
// owner gives null.
Rigidbody2D* OwnerOf(b2Body* body)
{
    void* owner = body != nullptr ? body->GetUserData() : nullptr;
    return owner != nullptr ? static_cast<Rigidbody2D*>(static_cast<b2BodyOwner*>(owner)) : nullptr;
}

Rigidbody2D* FirstFixtureOwner(const Collider2D& collider)
{
    return collider.GetFixtures().empty() ? nullptr : OwnerOf(collider.GetFixtures()[0]->GetBody());
}

// The contact in pair order: which solver fixture is the first collider's.
struct Ordered
{
    Collider2D* first;
    Collider2D* second;
    b2Fixture* fixtureA;
    b2Fixture* fixtureB;
    int32 childA;
    int32 childB;
    bool swapped;
};

// Sorts both sides by instance id, moving fixtures and child indices along with their colliders.
// With ids 12 and 7 on the solver's sides A and B, first is the collider with id 7, fixtureA is
// the solver's fixture B, and swapped is true.
Ordered Order(b2Contact* contact)
{
    Collider2D* a = ColliderOf(contact->GetFixtureA());
    Collider2D* b = ColliderOf(contact->GetFixtureB());
    if (a->GetInstanceID() > b->GetInstanceID())
        return {b,
                a,
                contact->GetFixtureB(),
                contact->GetFixtureA(),
                contact->GetChildIndexB(),
                contact->GetChildIndexA(),
                true};
    return {
        a,    b, contact->GetFixtureA(), contact->GetFixtureB(), contact->GetChildIndexA(), contact->GetChildIndexB(),
        false};
}

// Fixtures alone do not identify a contact: a chain fixture has one child per edge, so the child
// indices must match too. The pointer goes stale when record.contacts grows or shrinks.
ColliderContact2D* FindEntry(Collision2DRecord& record, const Ordered& o)
{
    for (ColliderContact2D& entry : record.contacts)
        if (entry.fixtureA == o.fixtureA && entry.fixtureB == o.fixtureB && entry.childIndexA == o.childA &&
            entry.childIndexB == o.childB)
            return &entry;
    return nullptr;
}

// Exit and EnterExit pairs have already parted, though they stay in the map until ProcessContacts
// runs. A pair whose contact was disabled does not count as touching either.
bool IsTouchingState(const Collision2DRecord& record)
{
    return record.enabled && (record.state == kCollisionStateEnter || record.state == kCollisionStateStay);
}

Collider2D* OtherOf(const Collision2DRecord& record, const Collider2D* self)
{
    return record.colliderA == self ? record.colliderB : record.colliderA;
}

// The entry seen from `self`: mirrored when self is the pair's second.
ColliderContact2D Oriented(const Collision2DRecord& record, const ColliderContact2D& entry, const Collider2D* self)
{
    ColliderContact2D copy = entry;
    if (record.colliderB == self)
        MirrorContact2D(copy);
    return copy;
}

bool HasAwakeSide(const Collision2DRecord& record)
{
    // A side without a rigid body counts as asleep; one without a solver body
    // as awake.
    for (Rigidbody2D* body : {record.bodyA, record.bodyB})
        if (body != nullptr && (body->GetBody() == nullptr || body->GetBody()->IsAwake()))
            return true;
    return false;
}

void SendTo(GameObject* go, const MessageIdentifier& message, void* data, const TypeRecord* type)
{
    if (go == nullptr)
        return;
    MessageData payload;
    payload.SetData(data, type);
    go->SendMessageAny(message, payload);
}

// A rigid body's game object, when it is not the collider's own.
GameObject* SeparateBodyObject(Rigidbody2D* body, Collider2D* collider)
{
    if (body == nullptr)
        return nullptr;
    GameObject* go = body->GetGameObjectPtr();
    return go != collider->GetGameObjectPtr() ? go : nullptr;
}
} // namespace CollisionListener2DDetail

void MirrorContact2D(ColliderContact2D& contact)
{
    std::swap(contact.fixtureA, contact.fixtureB);
    std::swap(contact.childIndexA, contact.childIndexB);
    contact.normal = Vector2f(-contact.normal.x, -contact.normal.y);
    for (Vector2f& v : contact.relativeVelocities)
        v = Vector2f(-v.x, -v.y);
}

UInt32 HashColliderPair2D(int32_t a, int32_t b)
{
    const UInt32 ua = static_cast<UInt32>(a), ub = static_cast<UInt32>(b);
    const UInt32 h1 = ua + (ua << 12) + 0x7ED55D16u;
    const UInt32 h = h1 ^ ub ^ (h1 >> 19) ^ 0xC761C23Cu;
    const UInt32 g = h + (h << 5);
    return (g + 0xE9F8CC1Du) ^ ((g << 9) + 0xACCF6200u);
}

// Hashes by instance id, not by address. dense_hash_map hashes its stored keys again when the
// table is resized, so both colliders must be alive for as long as a pair names them.
size_t ColliderPairKeyHash2D::operator()(const ColliderPairKey2D& key) const
{
    // The reserved keys are no colliders.
    const uintptr_t first = reinterpret_cast<uintptr_t>(key.first);
    if (first == 0 || first == ~uintptr_t(0))
        return static_cast<size_t>(first);
    return HashColliderPair2D(key.first->GetInstanceID(), key.second->GetInstanceID());
}

// dense_hash_map needs its empty key before the first insertion and its deleted key before the
// first erase, and neither may be used as a real key. 32 is the number of pairs expected at the
// start, not a limit.
CollisionListener2D::CollisionListener2D() : m_Pairs(32)
{
    m_Pairs.set_empty_key(ColliderPairKey2D{nullptr, nullptr});
    Collider2D* deleted = reinterpret_cast<Collider2D*>(~uintptr_t(0));
    m_Pairs.set_deleted_key(ColliderPairKey2D{deleted, deleted});
}

CollisionListener2D::~CollisionListener2D() = default;

void CollisionListener2D::Clear()
{
    m_Pairs.clear();
}

// Takes the colliders in either order and sorts them like the stored keys. Null is turned away
// because a null pair is the map's empty key. The returned pointer holds only until a new pair is
// inserted, since growth moves the records.
Collision2DRecord* CollisionListener2D::FindPair(Collider2D* a, Collider2D* b)
{
    if (a == nullptr || b == nullptr)
        return nullptr;
    if (a->GetInstanceID() > b->GetInstanceID())
        std::swap(a, b);
    PairMap::iterator it = m_Pairs.find(ColliderPairKey2D{a, b});
    return it != m_Pairs.end() ? &it->second : nullptr;
}

// Counts one more contact for the pair and creates the record on the first one. A pair can have
// several contacts, for example when a collider has many fixtures.
void CollisionListener2D::BeginContact(b2Contact* contact)
{
    using namespace CollisionListener2DDetail;
    // Effectors judge the contact first: a platform may disable it for good.
    Collider2D* colliderA = static_cast<Collider2D*>(contact->GetFixtureA()->GetUserData());
    Collider2D* colliderB = static_cast<Collider2D*>(contact->GetFixtureB()->GetUserData());
    if (colliderA != nullptr && colliderB != nullptr)
    {
        Effector2D::HookBegin(0, *colliderA, *colliderB, contact);
        Effector2D::HookBegin(1, *colliderB, *colliderA, contact);
    }
    const Ordered o = Order(contact);
    const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
    PairMap::iterator it = m_Pairs.find(ColliderPairKey2D{o.first, o.second});
    if (it == m_Pairs.end())
    {
        Collision2DRecord& record = m_Pairs[ColliderPairKey2D{o.first, o.second}];
        record.touchCount = 1;
        record.state = kCollisionStateEnter;
        record.enabled = contact->IsEnabled();
        record.trigger = trigger;
        record.colliderA = o.first;
        record.colliderB = o.second;
        // The bodies are stored now, so Dispatch can still reach them for the exit message after
        // the fixtures are gone.
        record.bodyA = FirstFixtureOwner(*o.first);
        record.bodyB = FirstFixtureOwner(*o.second);
        return;
    }
    Collision2DRecord& record = it->second;
    record.enabled = contact->IsEnabled();
    record.trigger = trigger;
    ++record.touchCount;
    // A marked pair keeps its Stay state and just counts; ProcessContacts decides once the rebuild
    // is over.
    if (record.marked)
        return;
    // The pair parted and met again before ProcessContacts ran, so the parting is undone: Exit
    // returns to Stay and nothing is reported, while EnterExit returns to Enter and still reports
    // one enter.
    if (record.state == kCollisionStateExit)
        record.state = kCollisionStateStay;
    else if (record.state == kCollisionStateEnterExit)
        record.state = kCollisionStateEnter;
}

void CollisionListener2D::EndContact(b2Contact* contact)
{
    using namespace CollisionListener2DDetail;
    // Clears the mark an effector left and enables the contact again, so neither carries over if
    // the same contact starts touching later.
    contact->m_flags = (contact->m_flags & ~b2Contact::e_effectorDisabledFlag) | b2Contact::e_enabledFlag;
    for (b2Fixture* fixture : {contact->GetFixtureA(), contact->GetFixtureB()})
        if (Collider2D* collider = static_cast<Collider2D*>(fixture->GetUserData()))
            Effector2D::HookEnd(*collider, contact);
    const Ordered o = Order(contact);
    Collision2DRecord* record = FindPair(o.first, o.second);
    if (record == nullptr)
        return;
    --record->touchCount;
    if (!record->trigger)
        if (ColliderContact2D* entry = FindEntry(*record, o))
        {
            // A pair still to be reported as entered keeps the entry, flagged, so the enter
            // message shows the contact that caused it; ProcessContacts drops it afterwards. In
            // other states the last entry takes its place, which changes the order of the
            // contacts.
            if (record->state == kCollisionStateEnter || record->state == kCollisionStateEnterExit)
                entry->removed = true;
            else
            {
                *entry = record->contacts.back();
                record->contacts.pop_back();
            }
        }
    // Enter turns into EnterExit instead of vanishing, so a touch that began and ended between two
    // ProcessContacts calls still produces both messages.
    if (record->touchCount <= 0 && !record->marked)
    {
        if (record->state == kCollisionStateStay)
            record->state = kCollisionStateExit;
        else if (record->state == kCollisionStateEnter)
            record->state = kCollisionStateEnterExit;
    }
}

// Refreshes the pair's entry from the manifold before the solver runs, so the recorded velocities
// are those from before the impact is resolved. The entry is created here on first sight, not in
// BeginContact.
void CollisionListener2D::PreSolve(b2Contact* contact, const b2Manifold*)
{
    using namespace CollisionListener2DDetail;
    // Box2D enables a contact anew on every update, so one that an effector disabled for good must
    // be disabled again at each call.
    if ((contact->m_flags & b2Contact::e_effectorDisabledFlag) != 0)
        contact->SetEnabled(false);
    else
    {
        Collider2D* colliderA = static_cast<Collider2D*>(contact->GetFixtureA()->GetUserData());
        Collider2D* colliderB = static_cast<Collider2D*>(contact->GetFixtureB()->GetUserData());
        if (colliderA != nullptr && colliderB != nullptr)
        {
            Effector2D::HookPreSolve(0, *colliderA, *colliderB, contact);
            Effector2D::HookPreSolve(1, *colliderB, *colliderA, contact);
        }
    }
    const Ordered o = Order(contact);
    Collision2DRecord* record = FindPair(o.first, o.second);
    if (record == nullptr)
        return;
    ColliderContact2D* entry = FindEntry(*record, o);
    if (entry == nullptr)
    {
        record->contacts.emplace_back();
        entry = &record->contacts.back();
        entry->fixtureA = o.fixtureA;
        entry->fixtureB = o.fixtureB;
        entry->childIndexA = o.childA;
        entry->childIndexB = o.childB;
    }
    record->enabled = entry->enabled = contact->IsEnabled();

    b2Fixture* fixtureA = contact->GetFixtureA();
    b2Fixture* fixtureB = contact->GetFixtureB();
    b2Body* bodyA = fixtureA->GetBody();
    b2Body* bodyB = fixtureB->GetBody();
    b2WorldManifold manifold;
    manifold.Initialize(contact->GetManifold(), bodyA->GetTransform(), fixtureA->GetShape()->m_radius,
                        bodyB->GetTransform(), fixtureB->GetShape()->m_radius);
    // The solver's normal points from its fixture A to B; the record's from
    // the second collider to the first.
    const b2Vec2 normal = o.swapped ? manifold.normal : -manifold.normal;
    // If the first collider rests on the second and is the solver's A, the solver's normal is (0,
    // -1) and the stored one (0, 1), pointing up towards the first.
    entry->normal = Vector2f(normal.x, normal.y);
    entry->pointCount = contact->GetManifold()->pointCount;
    b2Body* first = o.fixtureA->GetBody();
    b2Body* second = o.fixtureB->GetBody();
    for (int i = 0; i < entry->pointCount; ++i)
    {
        const b2Vec2 p = manifold.points[i];
        entry->points[i] = Vector2f(p.x, p.y);
        entry->separations[i] = manifold.separations[i];
        // Velocity of the body at the contact point: the linear part plus the spin around the
        // centre of mass. An angular velocity of 2 with an arm of (1, 0) adds (0, 2).
        const b2Vec2 vSecond =
            second->GetLinearVelocity() + b2Cross(second->GetAngularVelocity(), p - second->GetWorldCenter());
        const b2Vec2 vFirst =
            first->GetLinearVelocity() + b2Cross(first->GetAngularVelocity(), p - first->GetWorldCenter());
        const b2Vec2 relative = vSecond - vFirst;
        entry->relativeVelocities[i] = Vector2f(relative.x, relative.y);
    }
}

// Relies on the entry PreSolve made for this contact and stores nothing without one. The loop
// stops at the smaller of the two point counts.
void CollisionListener2D::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse)
{
    using namespace CollisionListener2DDetail;
    const Ordered o = Order(contact);
    Collision2DRecord* record = FindPair(o.first, o.second);
    ColliderContact2D* entry = record != nullptr ? FindEntry(*record, o) : nullptr;
    if (entry == nullptr || impulse == nullptr)
        return;
    for (int i = 0; i < entry->pointCount && i < impulse->count; ++i)
    {
        entry->normalImpulses[i] = impulse->normalImpulses[i];
        entry->tangentImpulses[i] = impulse->tangentImpulses[i];
    }
}

// Moves the chosen pairs one step on: Enter becomes Stay, while Exit and EnterExit leave the map.
// With send false the states advance all the same, so an enter passed over this way is not
// reported later.
void CollisionListener2D::ProcessContacts(Collider2D* collider, bool send)
{
    using namespace CollisionListener2DDetail;
    std::vector<Collision2DRecord> dispatch;
    // Erasing from a dense_hash_map only marks the slot as deleted, so the iterator stays usable
    // and the loop can go on. Inserting during the walk could resize the table and break it.
    for (PairMap::iterator it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
    {
        Collision2DRecord& record = it->second;
        if (collider != nullptr && record.colliderA != collider && record.colliderB != collider)
            continue;
        if (record.marked)
        {
            // The rebuild is over. A pair with no contact left has really parted and becomes Exit;
            // one that touches again carries on as Stay.
            record.marked = false;
            if (record.touchCount <= 0)
                record.state = kCollisionStateExit;
        }
        // The copy is taken before the state advances and flagged entries go, so the message shows
        // the pair as it was. A Stay pair is reported only while a side is awake, which keeps
        // resting objects quiet.
        if (send && (record.state != kCollisionStateStay || HasAwakeSide(record)))
            dispatch.push_back(record);
        // Flagged entries make the list longer than touchCount: two contacts of which one ended
        // give a size of 2 against 1. Walking from the back keeps the lower indices valid while
        // erasing.
        if (record.contacts.size() != static_cast<size_t>(std::max(record.touchCount, 0)))
            for (size_t i = record.contacts.size(); i-- > 0;)
                if (record.contacts[i].removed)
                    record.contacts.erase(record.contacts.begin() + static_cast<std::ptrdiff_t>(i));
        switch (record.state)
        {
        case kCollisionStateEnter:
            record.state = kCollisionStateStay;
            break;
        case kCollisionStateEnterExit:
            if (send)
            {
                // The record at the back is the one pushed above, since this state is not Stay. It
                // goes out as Enter with its contacts, followed by a copy that goes out as Exit
                // with none.
                dispatch.back().state = kCollisionStateEnter;
                Collision2DRecord exit = dispatch.back();
                exit.state = kCollisionStateExit;
                exit.contacts.clear();
                exit.touchCount = 0;
                dispatch.push_back(exit);
            }
            m_Pairs.erase(it);
            break;
        case kCollisionStateExit:
            m_Pairs.erase(it);
            break;
        default:
            break;
        }
    }
    if (send)
        Dispatch(dispatch);
}

void CollisionListener2D::Dispatch(std::vector<Collision2DRecord>& records)
{
    using namespace CollisionListener2DDetail;
    // Receivers may ask for objects to be destroyed, while the records hold raw collider and body
    // pointers that later deliveries still use. The former value is put back at the end, so nested
    // calls keep their setting.
    const bool previous = SetDisableImmediateDestruction(true);
    Physics2DSettings* settings = GetPhysics2DSettingsPtr();
    const bool changeStops = settings != nullptr && settings->GetChangeStopsCallbacks();
    for (Collision2DRecord& record : records)
    {
        if (record.state == kCollisionStateNone)
            continue;
        const int kind = record.state == kCollisionStateEnter ? 0 : record.state == kCollisionStateExit ? 1 : 2;
        Collider2D* a = record.colliderA;
        Collider2D* b = record.colliderB;
        // The deliveries in order: A's object, A's body's, B's, B's body's.
        struct Delivery
        {
            GameObject* go;
            Collider2D* receiver;
            Collider2D* other;
        };
        const Delivery deliveries[4] = {{a->GetGameObjectPtr(), a, b},
                                        {SeparateBodyObject(record.bodyA, a), a, b},
                                        {b->GetGameObjectPtr(), b, a},
                                        {SeparateBodyObject(record.bodyB, b), b, a}};
        // An entered or staying pair is still in the map; one that a
        // receiver ended meanwhile (disabled or removed a collider) reads as
        // cleared.
        const bool live = record.state != kCollisionStateExit;
        for (const Delivery& delivery : deliveries)
        {
            // Looked up before each delivery, because the previous receiver may have ended the
            // pair. Exit records are left out, as ProcessContacts has already erased them from the
            // map.
            if (changeStops && live && FindPair(a, b) == nullptr)
                record.state = kCollisionStateNone;
            if (changeStops && record.state == kCollisionStateNone)
                break;
            if (delivery.go == nullptr)
                continue;
            if (record.trigger)
            {
                // A trigger receiver gets just the other collider. A collision receiver gets the
                // whole record, with receiver set anew for each delivery to tell which side it is
                // on.
                const MessageIdentifier& message = *kTriggerMessages2D[kind];
                SendTo(delivery.go, message, delivery.other, message.parameterType);
            }
            else
            {
                const MessageIdentifier& message = *kCollisionMessages2D[kind];
                record.receiver = delivery.receiver;
                SendTo(delivery.go, message, &record, message.parameterType);
            }
        }
    }
    SetDisableImmediateDestruction(previous);
}

void CollisionListener2D::RemoveColliderPairs(Collider2D& collider)
{
    for (PairMap::iterator it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
        if (it->second.colliderA == &collider || it->second.colliderB == &collider)
            m_Pairs.erase(it);
}

void CollisionListener2D::MarkColliderPairs(Collider2D& collider)
{
    for (PairMap::iterator it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
        if (it->second.colliderA == &collider || it->second.colliderB == &collider)
        {
            // Rebuilding fixtures ends contacts and begins new ones. With Stay fixed, two ends and
            // one begin on a pair with touchCount 2 leave it at 1 and still Stay; without the
            // begin it is 0, and ProcessContacts makes it Exit.
            it->second.marked = true;
            it->second.state = kCollisionStateStay;
        }
}

bool CollisionListener2D::IsTouching(Collider2D* a, Collider2D* b) const
{
    if (a == b)
        return false;
    const Collision2DRecord* record = const_cast<CollisionListener2D*>(this)->FindPair(a, b);
    return record != nullptr && CollisionListener2DDetail::IsTouchingState(*record);
}

// Looks at the pair from a's side: b must pass the layer and depth test, and normals are oriented
// for a. Swapping the arguments can therefore change the answer.
bool CollisionListener2D::IsTouchingFiltered(Collider2D* a, Collider2D* b, const ContactFilter2D& raw) const
{
    using namespace CollisionListener2DDetail;
    if (a == b)
        return false;
    const Collision2DRecord* record = const_cast<CollisionListener2D*>(this)->FindPair(a, b);
    if (record == nullptr || !IsTouchingState(*record))
        return false;
    const ContactFilter2D filter = NormaliseContactFilter2D(raw);
    if (!ColliderPassesLayerAndDepth2D(filter, *b))
        return false;
    if (record->trigger)
        return filter.includeTriggers != 0;
    if (!filter.filterByNormalAngle)
        return true;
    for (const ColliderContact2D& entry : record->contacts)
        if (NormalPassesAngle2D(filter, Oriented(*record, entry, a).normal))
            return true;
    return false;
}

bool CollisionListener2D::IsTouchingAny(Collider2D* a, const ContactFilter2D& raw) const
{
    using namespace CollisionListener2DDetail;
    const ContactFilter2D filter = NormaliseContactFilter2D(raw);
    for (PairMap::const_iterator it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
    {
        const Collision2DRecord& record = it->second;
        if ((record.colliderA != a && record.colliderB != a) || !IsTouchingState(record))
            continue;
        if (!ColliderPassesLayerAndDepth2D(filter, *OtherOf(record, a)))
            continue;
        if (record.trigger)
        {
            if (filter.includeTriggers)
                return true;
            continue;
        }
        if (!filter.filterByNormalAngle)
            return true;
        for (const ColliderContact2D& entry : record.contacts)
            if (NormalPassesAngle2D(filter, Oriented(record, entry, a).normal))
                return true;
    }
    return false;
}

bool CollisionListener2D::IsTouchingLayers(Collider2D* a, int layerMask) const
{
    using namespace CollisionListener2DDetail;
    for (PairMap::const_iterator it = m_Pairs.begin(); it != m_Pairs.end(); ++it)
    {
        const Collision2DRecord& record = it->second;
        if ((record.colliderA != a && record.colliderB != a) || !IsTouchingState(record))
            continue;
        // The remainder keeps the shift below 32 bits. Layer 8 tests the bit worth 256, so masks
        // of 256 and 768 match while 512 does not. Trigger pairs count here as well.
        if ((layerMask & (1 << (OtherOf(record, a)->GetGameObject().GetLayer() % 32))) != 0)
            return true;
    }
    return false;
}

namespace CollisionListener2DDetail
{
// The contact entries of the pairs `concerns` picks, seen from the side
// `self` names for each pair.
template <class Concerns, class Self>
int CollectContacts(const CollisionListener2D::PairMap& pairs, const ContactFilter2D& raw, Concerns concerns, Self self,
                    std::vector<ColliderContact2D>& out)
{
    // Appends to out without clearing it, and the returned count covers just the entries added by
    // this call. The state is not looked at: a positive touchCount is enough, even for a disabled
    // pair.
    const ContactFilter2D filter = NormaliseContactFilter2D(raw);
    int added = 0;
    for (CollisionListener2D::PairMap::const_iterator it = pairs.begin(); it != pairs.end(); ++it)
    {
        const Collision2DRecord& record = it->second;
        if (record.touchCount <= 0 || record.trigger || !concerns(record))
            continue;
        const Collider2D* own = self(record);
        if (!ColliderPassesLayerAndDepth2D(filter, *OtherOf(record, own)))
            continue;
        for (const ColliderContact2D& entry : record.contacts)
        {
            ColliderContact2D oriented = Oriented(record, entry, own);
            if (!NormalPassesAngle2D(filter, oriented.normal))
                continue;
            out.push_back(oriented);
            ++added;
        }
    }
    return added;
}

template <class Concerns, class Self>
int CollectColliders(const CollisionListener2D::PairMap& pairs, const ContactFilter2D& raw, Concerns concerns,
                     Self self, dynamic_array<Collider2D*>& out)
{
    const ContactFilter2D filter = NormaliseContactFilter2D(raw);
    int added = 0;
    for (CollisionListener2D::PairMap::const_iterator it = pairs.begin(); it != pairs.end(); ++it)
    {
        const Collision2DRecord& record = it->second;
        if (!concerns(record))
            continue;
        const Collider2D* own = self(record);
        Collider2D* other = OtherOf(record, own);
        if (!ColliderPassesLayerAndDepth2D(filter, *other))
            continue;
        bool qualifies = false;
        if (record.trigger)
            qualifies = filter.includeTriggers != 0;
        else
            for (const ColliderContact2D& entry : record.contacts)
                if (NormalPassesAngle2D(filter, Oriented(record, entry, own).normal))
                {
                    qualifies = true;
                    break;
                }
        // A body with several colliders can meet the same collider in several pairs, so it is
        // listed once. Colliders that were in out before the call are also passed over and not
        // counted.
        if (qualifies && std::find(out.begin(), out.end(), other) == out.end())
        {
            out.push_back(other);
            ++added;
        }
    }
    return added;
}
} // namespace CollisionListener2DDetail

int CollisionListener2D::GetColliderContacts(Collider2D* a, const ContactFilter2D& filter,
                                             std::vector<ColliderContact2D>& out) const
{
    return CollisionListener2DDetail::CollectContacts(
        m_Pairs, filter, [a](const Collision2DRecord& r) { return r.colliderA == a || r.colliderB == a; },
        [a](const Collision2DRecord&) { return a; }, out);
}

int CollisionListener2D::GetRigidbodyContacts(Rigidbody2D* body, const ContactFilter2D& filter,
                                              std::vector<ColliderContact2D>& out) const
{
    // The side is chosen per pair, since the body can be first in one and second in another.
    return CollisionListener2DDetail::CollectContacts(
        m_Pairs, filter, [body](const Collision2DRecord& r) { return r.bodyA == body || r.bodyB == body; },
        [body](const Collision2DRecord& r) { return r.bodyA == body ? r.colliderA : r.colliderB; }, out);
}

int CollisionListener2D::GetColliderContactColliders(Collider2D* a, const ContactFilter2D& filter,
                                                     dynamic_array<Collider2D*>& out) const
{
    return CollisionListener2DDetail::CollectColliders(
        m_Pairs, filter, [a](const Collision2DRecord& r) { return r.colliderA == a || r.colliderB == a; },
        [a](const Collision2DRecord&) { return a; }, out);
}

int CollisionListener2D::GetRigidbodyContactColliders(Rigidbody2D* body, const ContactFilter2D& filter,
                                                      dynamic_array<Collider2D*>& out) const
{
    return CollisionListener2DDetail::CollectColliders(
        m_Pairs, filter, [body](const Collision2DRecord& r) { return r.bodyA == body || r.bodyB == body; },
        [body](const Collision2DRecord& r) { return r.bodyA == body ? r.colliderA : r.colliderB; }, out);
}
