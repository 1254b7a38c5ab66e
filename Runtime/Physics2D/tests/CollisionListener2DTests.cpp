// The contact listener's per-pair state machine and the messages it sends,
// driven with solver contacts made for the test and with real steps.
#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Physics2D/CollisionListener2D.h"
#include "Runtime/Physics2D/Physics2DMessages.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/tests/Physics2DTestWorld.h"
#include "Runtime/Physics2DSolver/b2Contact.h"
#include "Runtime/core/object/EngineClassTable.h"

namespace collision_listener2d_tests
{
// An engine component that logs the physics messages its game object receives, in order of
// arrival. It takes the engine's own records, so no script runtime is needed.
class CollisionProbe2D : public Dazaz::Component
{
    REGISTER_CLASS(CollisionProbe2D, Component);

public:
    struct Seen
    {
        std::string what;
        // For a collision this is the receiving collider of the record, but for a trigger message
        // it is the other collider, as that is all such a message carries.
        Collider2D* receiver;
        size_t contacts;
        // The first contact's normal, or zero when the message has no contacts.
        Vector2f normal;
    };
    CollisionProbe2D(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    // Every bit is set, so the mask holds back no kind of message.
    UInt32 GetMessageMask() override { return ~0u; }
    void OnEnter(Collision2DRecord* r)
    {
        // Logged before the collider is disabled: disabling can send an exit at once, from inside
        // this handler, and the log must show "enter,exit" in that order.
        Note("enter", *r);
        if (disableOnEnter != nullptr)
            disableOnEnter->SetEnabled(false);
    }
    void OnStay(Collision2DRecord* r) { Note("stay", *r); }
    void OnExit(Collision2DRecord* r) { Note("exit", *r); }
    void OnTriggerEnter(Collider2D* other) { seen.push_back({"trigger enter", other, 0, Vector2f(0, 0)}); }
    void Note(const char* what, const Collision2DRecord& r)
    {
        seen.push_back(
            {what, r.receiver, r.contacts.size(), r.contacts.empty() ? Vector2f(0, 0) : r.contacts[0].normal});
    }
    // Lists every message, repeats included, so two steps at rest read "stay,stay".
    std::string Sequence() const
    {
        std::string text;
        for (const Seen& s : seen)
            text += (text.empty() ? "" : ",") + s.what;
        return text;
    }
    std::vector<Seen> seen;
    Collider2D* disableOnEnter = nullptr;
};
// The id must be the same 9920 that the fixture passes to RegisterTestClass.
IMPLEMENT_REGISTER_CLASS(CollisionProbe2D, 9920, 0);

class CollisionListener2DTest : public Physics2DWorldTest
{
protected:
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<CollisionProbe2D>(registry, 9920); }
    void RegisterTestHandlers() override
    {
        // Collision handlers take a plain record, while the trigger handler takes a Collider2D
        // object, so the two are registered with different type records.
        const TypeRecord* record = GetPlainTypeRecord(kPlainTypeCollision2D);
        RegisterMessageHandler<&CollisionProbe2D::OnEnter>(kOnCollisionEnter2D, record);
        RegisterMessageHandler<&CollisionProbe2D::OnStay>(kOnCollisionStay2D, record);
        RegisterMessageHandler<&CollisionProbe2D::OnExit>(kOnCollisionExit2D, record);
        RegisterMessageHandler<&CollisionProbe2D::OnTriggerEnter>(kOnTriggerEnter2D, ENGINE_CLASS_RECORD(Collider2D));
    }
    // The probe sits on the collider's own game object, which is where that collider's messages
    // arrive.
    CollisionProbe2D* Probe(Collider2D& collider) { return Add<CollisionProbe2D>(collider.GetGameObject()); }
    CollisionListener2D& Listener() { return GetPhysicsWorld2D()->listener; }
    // A solver contact between the two colliders' first fixtures.
    b2Contact* MakeContact(Collider2D& a, Collider2D& b)
    {
        // Made by hand from the solver's allocator, outside any step, so a test can choose when
        // the contact begins and ends. Both colliders must already have a fixture.
        b2Contact* contact = b2Contact::Create(a.GetFixtures()[0], 0, b.GetFixtures()[0], 0, &World().m_blockAllocator);
        contacts.push_back(contact);
        return contact;
    }
    void TearDown() override
    {
        // These contacts belong to the test. They go back to the world's allocator before the base
        // teardown, while the world and the fixtures they point to still exist.
        for (b2Contact* contact : contacts)
            b2Contact::Destroy(contact, &World().m_blockAllocator);
        Physics2DWorldTest::TearDown();
    }
    std::vector<b2Contact*> contacts;
};

TEST_F(CollisionListener2DTest, TouchingAndSeparatingInOneStepSendsEnterThenExit)
{
    BoxCollider2D* a = AddBox("a", Vector3f(0, 0, 0), Vector2f(1, 1), true);
    BoxCollider2D* b = AddBox("b", Vector3f(0, 0.9f, 0), Vector2f(1, 1), true);
    CollisionProbe2D* probeA = Probe(*a);
    b2Contact* contact = MakeContact(*a, *b);
    // No step is run: both events reach the listener before ProcessContacts, which must still send
    // both messages, the exit without contacts, and then forget the pair.
    Listener().BeginContact(contact);
    Listener().EndContact(contact);
    Listener().ProcessContacts(nullptr, true);
    EXPECT_EQ("enter,exit", probeA->Sequence());
    EXPECT_EQ(0u, probeA->seen[1].contacts);
    EXPECT_TRUE(Listener().GetPairs().empty());
}

TEST_F(CollisionListener2DTest, SeparatingAndTouchingAgainInOneStepStaysSilent)
{
    BoxCollider2D* a = AddBox("a", Vector3f(0, 0, 0), Vector2f(1, 1), true);
    BoxCollider2D* b = AddBox("b", Vector3f(0, 0.9f, 0), Vector2f(1, 1), true);
    CollisionProbe2D* probe = Probe(*b);
    b2Contact* contact = MakeContact(*a, *b);
    Listener().BeginContact(contact);
    Listener().ProcessContacts(nullptr, true);
    // The end and the new begin fall between two ProcessContacts calls and cancel out, so the pair
    // counts as touching throughout and gets neither an exit nor a second enter.
    Listener().EndContact(contact);
    Listener().BeginContact(contact);
    // Both bodies asleep: the stay is not sent either.
    a->GetAttachedRigidbody(false)->GetBody()->SetAwake(false);
    b->GetAttachedRigidbody(false)->GetBody()->SetAwake(false);
    Listener().ProcessContacts(nullptr, true);
    EXPECT_EQ("enter", probe->Sequence());
    EXPECT_TRUE(Listener().IsTouching(a, b));
    EXPECT_FALSE(Listener().IsTouching(a, a));
}

TEST_F(CollisionListener2DTest, AContactBufferTakesOnlyWholeContacts)
{
    // Both crates rest on this one floor, 6 apart, so they never touch each other and a query on
    // the floor finds exactly their two contacts.
    BoxCollider2D* floor = AddBox("floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1), false);
    AddBox("left", Vector3f(-3, 0.6f, 0), Vector2f(1, 1), true);
    AddBox("right", Vector3f(3, 0.6f, 0), Vector2f(1, 1), true);
    for (int step = 0; step < 30; ++step)
        Manager().Simulate();
    // Two resting boxes: two contacts of two points each.
    struct Case
    {
        int capacity;
        int written;
    };
    // With 3 slots the first contact takes 2, and the second does not fit in the one left, so 2
    // are written. With 1 slot nothing fits.
    for (const Case& c : {Case{1, 0}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{8, 4}})
    {
        // Zeroed, so that a slot the query did not write can be told by its collider id of 0.
        ContactPoint2DRecord points[8] = {};
        EXPECT_EQ(c.written, Manager().GetColliderContacts(floor, UnfilteredContactFilter2D(), points, c.capacity))
            << c.capacity;
        // Nothing is written past the whole contacts that fit.
        for (int i = c.written; i < 8; ++i)
            EXPECT_EQ(0, points[i].collider) << c.capacity;
    }
}

// Capsules meeting edges, circles and capsules in the steps: each pair comes
// to rest touching, its scripts told of the contact once.
TEST_F(CollisionListener2DTest, FallingCapsulesComeToRestOnEachKindOfShape)
{
    enum Kind
    {
        kEdge,
        kCircle,
        kCapsule
    };
    for (const Kind ground : {kEdge, kCircle, kCapsule})
    {
        SCOPED_TRACE(int(ground));
        // The circle and the capsule reach 0.5 above this centre, so their tops are at 0; the edge
        // itself lies at -0.5. The faller's lower end starts at 1.0 and has room to fall in each
        // case.
        GameObject* below = MakeObject("ground", Vector3f(0, -0.5f, 0));
        Collider2D* floor = nullptr;
        if (ground == kEdge)
        {
            EdgeCollider2D* edge = Add<EdgeCollider2D>(*below);
            const Vector2f points[2] = {Vector2f(-5, 0), Vector2f(5, 0)};
            edge->SetPoints(points, 2);
            floor = edge;
        }
        else if (ground == kCircle)
        {
            CircleCollider2D* circle = Add<CircleCollider2D>(*below);
            circle->SetRadius(0.5f);
            floor = circle;
        }
        else
        {
            CapsuleCollider2D* capsule = Add<CapsuleCollider2D>(*below);
            capsule->SetSize(Vector2f(4, 1));
            capsule->SetDirection(kCapsuleHorizontal);
            floor = capsule;
        }
        GameObject* above = MakeObject("faller", Vector3f(0, 1.5f, 0));
        Rigidbody2D* body = Add<Rigidbody2D>(*above);
        // Kept upright, as a capsule standing on a round top could otherwise tip over and roll off
        // before the test ends.
        body->SetFreezeRotation(true);
        CapsuleCollider2D* faller = Add<CapsuleCollider2D>(*above);
        faller->SetSize(Vector2f(0.5f, 1));
        CollisionProbe2D* probe = Probe(*faller);
        for (int step = 0; step < 60; ++step)
            Manager().Simulate();
        EXPECT_TRUE(Manager().IsTouching(faller, floor));
        ASSERT_FALSE(probe->seen.empty());
        EXPECT_EQ("enter", probe->seen[0].what);
        // Exactly one enter means the pair did not part and touch again while it settled.
        EXPECT_EQ(1, std::count_if(probe->seen.begin(), probe->seen.end(),
                                   [](const CollisionProbe2D::Seen& s) { return s.what == "enter"; }));
        EXPECT_NEAR(1.0f, probe->seen[0].normal.y, 0.05f);
        // Clears the ground and the faller, so the next shape starts in an empty scene.
        objects.DeleteAll();
    }
}

TEST_F(CollisionListener2DTest, AFallingBoxEntersStaysAndLeavesWithMirroredContacts)
{
    BoxCollider2D* floor = AddBox("floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1), false);
    // The underside starts at 0.6 - 0.5 = 0.1 above the floor, so 30 steps cover the landing and
    // some time at rest.
    BoxCollider2D* crate = AddBox("crate", Vector3f(0, 0.6f, 0), Vector2f(1, 1), true);
    CollisionProbe2D* crateProbe = Probe(*crate);
    CollisionProbe2D* floorProbe = Probe(*floor);
    for (int step = 0; step < 30; ++step)
        Manager().Simulate();
    ASSERT_FALSE(crateProbe->seen.empty());
    EXPECT_EQ("enter", crateProbe->seen[0].what);
    EXPECT_EQ(crate, crateProbe->seen[0].receiver);
    EXPECT_EQ(floor, floorProbe->seen[0].receiver);
    EXPECT_GE(std::count_if(crateProbe->seen.begin(), crateProbe->seen.end(),
                            [](const CollisionProbe2D::Seen& s) { return s.what == "stay"; }),
              1);
    // Touching queries see the pair; contact points face the queried side.
    EXPECT_TRUE(Manager().IsTouching(crate, floor));
    ContactPoint2DRecord points[4];
    const int count = Manager().GetColliderContacts(crate, UnfilteredContactFilter2D(), points, 4);
    ASSERT_GT(count, 0);
    // In a query's points, collider is the queried side and otherCollider its partner; the managed
    // messages name them the other way round.
    EXPECT_EQ(crate->GetInstanceID(), points[0].collider);
    EXPECT_EQ(floor->GetInstanceID(), points[0].otherCollider);
    EXPECT_EQ(0, points[0].otherRigidbody);
    EXPECT_NEAR(1.0f, points[0].normal.y, 1e-4f);
    // Only whole contacts fit: the box's one contact has two points.
    EXPECT_EQ(2, count);
    EXPECT_EQ(0, Manager().GetColliderContacts(crate, UnfilteredContactFilter2D(), points, 1));
    // Normals are filtered by their angle in degrees, and 270 is straight down. Seen from the
    // floor the normal is (0, -1) and passes; seen from the crate it is (0, 1), at 90 degrees, and
    // does not.
    ContactFilter2D down = UnfilteredContactFilter2D();
    down.filterByNormalAngle = 1;
    down.minNormalAngle = 269;
    down.maxNormalAngle = 271;
    EXPECT_TRUE(Manager().IsTouching(floor, down));
    EXPECT_FALSE(Manager().IsTouching(crate, down));

    crate->GetAttachedRigidbody(false)->GetBody()->SetTransform(b2Vec2(0, 10), 0);
    Manager().Simulate();
    Manager().Simulate();
    EXPECT_EQ("exit", crateProbe->seen.back().what);
    EXPECT_FALSE(Manager().IsTouching(crate, floor));
}

TEST_F(CollisionListener2DTest, ATriggerSendsTheOtherColliderOnly)
{
    BoxCollider2D* zone = AddBox("zone", Vector3f(0, 0, 0), Vector2f(4, 4), false);
    // Switched to a trigger before the crate exists and before any step, so the overlap is never
    // treated as a collision.
    zone->SetIsTrigger(true);
    CollisionProbe2D* probe = Probe(*zone);
    BoxCollider2D* crate = AddBox("crate", Vector3f(0, 0, 0), Vector2f(1, 1), true);
    Manager().Simulate();
    ASSERT_EQ(1u, probe->seen.size());
    EXPECT_EQ("trigger enter", probe->seen[0].what);
    // For a trigger message this field holds the other party, so the zone's probe names the crate.
    EXPECT_EQ(crate, probe->seen[0].receiver);
}
} // namespace collision_listener2d_tests

namespace collision_listener2d_tests
{
// Starts from a pair already at rest and checks what changes to a collider do to it: disabling,
// rebuilding and querying.
class ColliderLifecycle2DTest : public CollisionListener2DTest
{
protected:
    // A crate resting on a floor after a few steps, both probed.
    void Land()
    {
        floor = AddBox("floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1), false);
        // Only 0.05 above the floor, so the five steps below are enough to land.
        crate = AddBox("crate", Vector3f(0, 0.55f, 0), Vector2f(1, 1), true);
        crateProbe = Probe(*crate);
        for (int step = 0; step < 5; ++step)
            Manager().Simulate();
        ASSERT_EQ("enter", crateProbe->seen.front().what);
        // The landing's messages are dropped, so the tests compare only what their own change
        // causes.
        crateProbe->seen.clear();
    }
    BoxCollider2D* floor = nullptr;
    BoxCollider2D* crate = nullptr;
    CollisionProbe2D* crateProbe = nullptr;
};

TEST_F(ColliderLifecycle2DTest, DisablingATouchingColliderSendsItsExitAtOnce)
{
    Land();
    // No step follows before the check: the exit is sent from within the disabling, and the pair
    // is removed with it. Enabling again therefore makes a new pair, which gets a new enter.
    floor->SetEnabled(false);
    EXPECT_EQ("exit", crateProbe->Sequence());
    EXPECT_TRUE(Listener().GetPairs().empty());
    floor->SetEnabled(true);
    Manager().Simulate();
    EXPECT_EQ("exit,enter", crateProbe->Sequence());
}

TEST_F(ColliderLifecycle2DTest, WithoutCallbacksOnDisableTheExitWaitsForTheStep)
{
    // With this setting off, disabling only marks the end of the contact, and the exit goes out
    // when the next step processes the pairs.
    settings->SetCallbacksOnDisable(false);
    Land();
    floor->SetEnabled(false);
    EXPECT_EQ("", crateProbe->Sequence());
    Manager().Simulate();
    EXPECT_EQ("exit", crateProbe->Sequence());
}

TEST_F(ColliderLifecycle2DTest, ASilentRebuildKeepsThePairStaying)
{
    Land();
    // The shift is far too small to part the boxes. The pair must survive the change, so each of
    // the two steps gives a plain stay, with no exit and enter around it.
    floor->SetOffset(Vector2f(0.001f, 0));
    Manager().Simulate();
    Manager().Simulate();
    EXPECT_EQ("stay,stay", crateProbe->Sequence());
}

TEST_F(ColliderLifecycle2DTest, RigidbodyQueriesListTheTouchingCollidersOnce)
{
    Land();
    Rigidbody2D* body = crate->GetAttachedRigidbody(false);
    dynamic_array<Collider2D*> touching(kMemTempAlloc);
    // The contact has two points, yet its collider is listed once; the query for points below
    // counts both.
    EXPECT_EQ(1, Manager().GetRigidbodyContactsCollidersOnly(body, UnfilteredContactFilter2D(), touching));
    ASSERT_EQ(1u, touching.size());
    EXPECT_EQ(floor, touching[0]);
    ContactPoint2DRecord points[8];
    EXPECT_EQ(2, Manager().GetRigidbodyContacts(body, UnfilteredContactFilter2D(), points, 8));
    EXPECT_EQ(body->GetInstanceID(), points[0].rigidbody);
    // The argument is a bit mask: 1 selects layer 0, where the floor is, and 2 selects layer 1,
    // where nothing touches the crate.
    EXPECT_TRUE(Manager().IsTouchingLayers(crate, 1));
    EXPECT_FALSE(Manager().IsTouchingLayers(crate, 2));
    // The manager's service answers: slot 8 packs the colliders it finds.
    const InstanceID ids[3] = {body->GetInstanceID(), 123456, floor->GetInstanceID()};
    Collider2D* found[3] = {};
    // The body's id yields the collider attached to it, 123456 matches nothing and the floor's id
    // yields itself. The unmatched id leaves no gap, so the answers fill slots 0 and 1.
    EXPECT_EQ(2, Manager().GetCollidersFromInstanceIDs(ids, found, 3));
    EXPECT_EQ(crate, found[0]);
    EXPECT_EQ(floor, found[1]);
    // The hit object is taken from the crate's body, which here sits on the same game object.
    EXPECT_EQ(&body->GetGameObject(), Manager().GetHitGameObject(crate));
}
} // namespace collision_listener2d_tests

namespace collision_listener2d_tests
{
TEST_F(CollisionListener2DTest, ChangeStopsCallbacksSkipsTheRestOfAnEndedPairsDeliveries)
{
    // The same scene is played with both settings. The boxes are made again each time, so which
    // one has the lower id is worked out in each round.
    for (bool stops : {false, true})
    {
        settings->SetChangeStopsCallbacks(stops);
        BoxCollider2D* floor = AddBox("floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1), false);
        BoxCollider2D* crate = AddBox("crate", Vector3f(0, 0.55f, 0), Vector2f(1, 1), true);
        // The pair's first collider (lower id) hears first and disables itself.
        const bool floorFirst = floor->GetInstanceID() < crate->GetInstanceID();
        BoxCollider2D* first = floorFirst ? floor : crate;
        BoxCollider2D* second = floorFirst ? crate : floor;
        CollisionProbe2D* firstProbe = Probe(*first);
        // The first collider is disabled inside its own enter, while the second collider's enter
        // for the same pair is still to be delivered.
        firstProbe->disableOnEnter = first;
        CollisionProbe2D* secondProbe = Probe(*second);
        // Ends with the step that brings the first message, so no later step can add to the
        // sequences.
        for (int step = 0; step < 10 && firstProbe->seen.empty(); ++step)
            Manager().Simulate();
        EXPECT_EQ("enter,exit", firstProbe->Sequence());
        // The exit goes out at once; the pair's enter reaches the second
        // collider only while changes do not stop callbacks.
        EXPECT_EQ(stops ? "exit" : "exit,enter", secondProbe->Sequence()) << stops;
        // Removes this round's boxes and probes, so the next setting is tested on a new pair with
        // empty logs.
        objects.DeleteAll();
    }
}
} // namespace collision_listener2d_tests
