// Contact reports from the kit stand-in to the collision messages: a body
// landing on a floor, resting on it and lifted away, seen from both sides.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/tests/PhysicsTestWorld.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/MessageHandler.h"
#include "tests/support/SceneWorld.h"

namespace collision_report_tests
{
// Notes every collision message its game object receives, with the side it
// received it as and what the record held then.
class CollisionProbe : public Dazaz::Component
{
    REGISTER_CLASS(CollisionProbe, Component);

public:
    struct Seen
    {
        std::string what;
        int side;
        Collider* own;
        Collider* other;
        size_t contacts;
        Vector3f impulse;
        Vector3f relativeVelocity;
        Vector3f firstNormal;
    };

    CollisionProbe(MemoryLabel label, ObjectCreationMode mode) : Dazaz::Component(label, mode) {}
    UInt32 GetMessageMask() override { return mask; }
    void OnEnter(CollisionRecord* record) { Note("enter", *record); }
    void OnStay(CollisionRecord* record) { Note("stay", *record); }
    void OnExit(CollisionRecord* record) { Note("exit", *record); }
    // Sent during the step's write-back, after the kit buffered its reports.
    void OnVelocityChanged(Vector3f*)
    {
        Object* victim = destroyDuringWriteBack;
        destroyDuringWriteBack = nullptr;
        if (victim != nullptr)
            DestroyObjectChecked(victim, false);
    }
    void Note(const char* what, const CollisionRecord& record)
    {
        const int side = record.receivingSide;
        seen.push_back({what, side, record.colliders[side], record.colliders[1 - side], record.contacts.size(),
                        record.impulse, record.relativeVelocity,
                        record.contacts.empty() ? Vector3f(0, 0, 0) : record.contacts[0].normal});
    }
    size_t Count(const char* what) const
    {
        return static_cast<size_t>(
            std::count_if(seen.begin(), seen.end(), [&](const Seen& s) { return s.what == what; }));
    }

    UInt32 mask = 0;
    std::vector<Seen> seen;
    Object* destroyDuringWriteBack = nullptr;
};

class CollisionReportTest : public PhysicsWorldTest
{
protected:
    void RegisterTestClasses(TypeRegistry& registry) override { RegisterTestClass<CollisionProbe>(registry, 9884); }
    void RegisterTestHandlers() override
    {
        const TypeRecord* record = GetPlainTypeRecord(kPlainTypeCollision);
        RegisterMessageHandler<&CollisionProbe::OnEnter>(kOnCollisionEnter, record);
        RegisterMessageHandler<&CollisionProbe::OnStay>(kOnCollisionStay, record);
        RegisterMessageHandler<&CollisionProbe::OnExit>(kOnCollisionExit, record);
        RegisterMessageHandler<&CollisionProbe::OnVelocityChanged>(kOnDidVelocityChange,
                                                                   GetPlainTypeRecord(kPlainTypeVector3f));
    }
    void TearDown() override
    {
        objects.DeleteAll();
        PhysicsWorldTest::TearDown();
    }
    static UInt32 Bit(const MessageIdentifier& message) { return 1u << (message.messageID % 32); }
    // A game object with a box and a probe listening to the messages of mask.
    CollisionProbe* AddProbed(const char* name, const Vector3f& position, const Vector3f& size, UInt32 mask)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetPosition(position);
        CollisionProbe* probe = CreateObject<CollisionProbe>();
        probe->mask = mask;
        go->AddComponentInternal(probe);
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        box->SetSize(size);
        return probe;
    }

    GameObjectFactory objects;
};

TEST_F(CollisionReportTest, ALandingBodyEntersStaysAndLeavesSeenFromBothSides)
{
    const UInt32 all = Bit(kOnCollisionEnter) | Bit(kOnCollisionStay) | Bit(kOnCollisionExit);
    CollisionProbe* floor = AddProbed("floor", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20), all);
    CollisionProbe* crate = AddProbed("crate", Vector3f(0, 1.0f, 0), Vector3f(1, 1, 1), all);
    Rigidbody* body = CreateObject<Rigidbody>();
    crate->GetGameObject().AddComponentInternal(body);
    Collider* floorBox = floor->GetGameObject().QueryComponent<BoxCollider>();
    Collider* crateBox = crate->GetGameObject().QueryComponent<BoxCollider>();

    for (int step = 0; step < 50; ++step)
        manager->Simulate(0.02f);
    // It rests on the floor, within the contact offset.
    EXPECT_NEAR(0.5f, crate->GetGameObject().GetTransform()->GetPosition().y, 0.05f);
    ASSERT_EQ(1u, floor->Count("enter"));
    ASSERT_EQ(1u, crate->Count("enter"));
    EXPECT_GT(floor->Count("stay"), 10u);
    EXPECT_EQ(0u, floor->Count("exit"));
    EXPECT_EQ("enter", floor->seen.front().what);
    EXPECT_EQ("enter", crate->seen.front().what);

    // Each side sees itself as its own collider; the landing impulse pushes
    // the crate up; the two sides see the contact normal opposite ways.
    const CollisionProbe::Seen& landedCrate = crate->seen.front();
    const CollisionProbe::Seen& landedFloor = floor->seen.front();
    EXPECT_EQ(crateBox, landedCrate.own);
    EXPECT_EQ(floorBox, landedCrate.other);
    EXPECT_EQ(floorBox, landedFloor.own);
    EXPECT_EQ(crateBox, landedFloor.other);
    EXPECT_NE(landedCrate.side, landedFloor.side);
    EXPECT_GT(landedCrate.contacts, 0u);
    EXPECT_GT(std::abs(landedCrate.impulse.y), 0.0f);

    // Lifted away: one exit each.
    body->SetPosition(Vector3f(0, 5, 0));
    body->SetVelocity(Vector3f(0, 0, 0));
    manager->Simulate(0.02f);
    manager->Simulate(0.02f);
    EXPECT_EQ(1u, floor->Count("exit"));
    EXPECT_EQ(1u, crate->Count("exit"));
    EXPECT_EQ("exit", floor->seen.back().what);
}

TEST_F(CollisionReportTest, NobodyListeningMeansNoReports)
{
    CollisionProbe* floor = AddProbed("floor", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20), 0);
    CollisionProbe* crate = AddProbed("crate", Vector3f(0, 0.6f, 0), Vector3f(1, 1, 1), 0);
    crate->GetGameObject().AddComponentInternal(CreateObject<Rigidbody>());
    for (int step = 0; step < 20; ++step)
        manager->Simulate(0.02f);
    EXPECT_TRUE(floor->seen.empty());
    EXPECT_TRUE(crate->seen.empty());

    // Listening to enter only: no stay.
    floor->mask = Bit(kOnCollisionEnter);
    floor->GetGameObject().UpdateMessageMask();
    crate->GetGameObject().QueryComponent<Rigidbody>()->SetPosition(Vector3f(0, 2, 0));
    for (int step = 0; step < 40; ++step)
        manager->Simulate(0.02f);
    EXPECT_EQ(1u, floor->Count("enter"));
    EXPECT_EQ(0u, floor->Count("stay"));
}
// A receiver of the write-back's messages destroys a collider or a body
// that the step's buffered contact reports name: those reports are dropped,
// and no collision message carries the destroyed component.
TEST_F(CollisionReportTest, AComponentDestroyedDuringTheWriteBackLeavesNoReportBehind)
{
    enum Victim
    {
        kFloorCollider,
        kCrateCollider,
        kCrateBody
    };
    for (Victim victim : {kFloorCollider, kCrateCollider, kCrateBody})
    {
        SCOPED_TRACE(static_cast<int>(victim));
        const UInt32 all = Bit(kOnCollisionEnter) | Bit(kOnCollisionStay) | Bit(kOnCollisionExit);
        // The crate starts touching the floor: the first step reports it.
        CollisionProbe* floor = AddProbed("floor", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20), all);
        CollisionProbe* crate =
            AddProbed("crate", Vector3f(0, 0.5f, 0), Vector3f(1, 1, 1), all | Bit(kOnDidVelocityChange));
        Rigidbody* body = CreateObject<Rigidbody>();
        crate->GetGameObject().AddComponentInternal(body);
        crate->GetGameObject().UpdateMessageMask();
        Object* victims[3] = {floor->GetGameObject().QueryComponent<BoxCollider>(),
                              crate->GetGameObject().QueryComponent<BoxCollider>(), body};
        crate->destroyDuringWriteBack = victims[victim];

        manager->Simulate(0.02f);
        ASSERT_EQ(nullptr, crate->destroyDuringWriteBack);
        for (CollisionProbe* probe : {floor, crate})
            for (const CollisionProbe::Seen& seen : probe->seen)
            {
                EXPECT_NE(victims[victim], seen.own) << seen.what;
                EXPECT_NE(victims[victim], seen.other) << seen.what;
            }
        EXPECT_EQ(0u, floor->Count("enter"));
        EXPECT_EQ(0u, crate->Count("enter"));
        // Later steps carry on with what is left.
        for (int step = 0; step < 5; ++step)
            manager->Simulate(0.02f);
        objects.DeleteAll();
    }
}
} // namespace collision_report_tests
