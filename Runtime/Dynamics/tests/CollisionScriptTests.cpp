// Collision and trigger messages as a script receives them: the managed
// Collision with its contact points for the receiving side, and the other
// Collider of a trigger pair.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Dynamics/PrimitiveColliders.h"
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Component.h"
#include "managed/engine/Physics.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"

namespace collision_script_tests
{
// What one call saw, in plain values (the managed records are not kept).
struct Seen
{
    std::string what;
    // Instance ID of the other party's collider; 0 when the message carried none.
    int32_t otherCollider = 0;
    bool otherHasBody = false;
    // Stays -1 when the collision had no contact array at all, which keeps that case apart from an
    // empty array's 0.
    int32_t contacts = -1;
    int32_t firstThis = 0;
    int32_t firstOther = 0;
    float firstNormalY = 0;
    float relativeVelocityY = 0;
};
// Shared by the scripts and the tests, as the scripts hold no reference to the fixture. It
// outlives a single test, so SetUp clears it.
std::vector<Seen>& Calls()
{
    static std::vector<Seen> calls;
    return calls;
}

// Copies plain values out of the managed object during the call. A null collision is noted under a
// changed name, such as "enter (null)", so Count("enter") does not include it.
void NoteCollision(const char* what, DazazEngine::Collision* collision)
{
    Seen seen;
    seen.what = what;
    if (collision != nullptr)
    {
        seen.otherCollider = collision->m_Collider != nullptr ? collision->m_Collider->GetInstanceID() : 0;
        seen.otherHasBody = collision->m_Rigidbody != nullptr;
        seen.relativeVelocityY = collision->m_RelativeVelocity.y;
        if (collision->m_Contacts != nullptr)
        {
            seen.contacts = collision->m_Contacts->get_Length();
            // The first element is read only when there is one; otherwise the instance IDs and the
            // normal keep their zeros.
            if (seen.contacts > 0)
            {
                const DazazEngine::ContactPoint& first = collision->m_Contacts->Data()[0];
                seen.firstThis = first.m_ThisColliderInstanceID;
                seen.firstOther = first.m_OtherColliderInstanceID;
                seen.firstNormalY = first.m_Normal.y;
            }
        }
    }
    else
        seen.what += " (null)";
    Calls().push_back(seen);
}

// Has a handler for each of the three collision messages. The strings given to the class builder
// are the names the methods are registered under, so they have to stay equal to the message names.
struct CollisionScript : DazazEngine::MonoBehaviour
{
    void OnCollisionEnter(DazazEngine::Collision* c) { NoteCollision("enter", c); }
    void OnCollisionStay(DazazEngine::Collision* c) { NoteCollision("stay", c); }
    void OnCollisionExit(DazazEngine::Collision* c) { NoteCollision("exit", c); }
    static void DefineClass(ro2ded::ClassBuilder<CollisionScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "CollisionScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnCollisionEnter", &CollisionScript::OnCollisionEnter)
            .Method("OnCollisionStay", &CollisionScript::OnCollisionStay)
            .Method("OnCollisionExit", &CollisionScript::OnCollisionExit);
    }
};

struct TriggerScript : DazazEngine::MonoBehaviour
{
    void OnTriggerEnter(DazazEngine::Collider* other)
    {
        Seen seen;
        seen.what = "trigger enter";
        seen.otherCollider = other != nullptr ? other->GetInstanceID() : 0;
        Calls().push_back(seen);
    }
    static void DefineClass(ro2ded::ClassBuilder<TriggerScript>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "TriggerScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnTriggerEnter", &TriggerScript::OnTriggerEnter);
    }
};

// Handed to RegisterAssembly as a callback. A further script class for these tests has to join
// this list as well as have its own DefineClass.
void DefineGameAssembly()
{
    ro2ded::DefineClasses<CollisionScript, TriggerScript>();
}
// The global instance registers the assembly during static initialization, ahead of SetUpTestSuite
// starting the script runtime.
struct GameAssemblyRegistration
{
    GameAssemblyRegistration() { ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameAssembly); }
} g_GameAssemblyRegistration;

class CollisionScriptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("dynamics_tests")); }
    void SetUp() override
    {
        world.Start();
        manager = CreateObject<PhysicsManager>();
        // The manager is put in the context before it is awakened and before a test adds colliders
        // or bodies.
        SetManagerPtrInContext(kPhysicsManager, manager);
        manager->AwakeAfterLoad(kDefaultAwakeFromLoad);
        Calls().clear();
    }
    // Undoes SetUp in reverse: the game objects go while the manager is still in place, the
    // context pointer is cleared before the manager is deleted so that it never dangles, and the
    // world stops last.
    void TearDown() override
    {
        objects.DeleteAll();
        SetManagerPtrInContext(kPhysicsManager, nullptr);
        Object::Delete(manager);
        world.Stop();
    }
    // A box on a new game object; a script given is added first, as a scene
    // lists it: the collider asks for the reports its game object wants when
    // it creates its shape.
    BoxCollider* AddBox(const char* name, const Vector3f& position, const Vector3f& size,
                        ScriptingClassPtr script = nullptr)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetPosition(position);
        if (script != nullptr)
        {
            EXPECT_NE(nullptr, AddComponentByScriptingType(*go, GetScriptingTypeObject(script)));
        }
        BoxCollider* box = CreateObject<BoxCollider>();
        go->AddComponentInternal(box);
        box->SetSize(size);
        return box;
    }
    // Compares the whole name, so "enter" does not count "trigger enter".
    size_t Count(const char* what) const
    {
        size_t n = 0;
        for (const Seen& seen : Calls())
            n += seen.what == what ? 1 : 0;
        return n;
    }

    ScriptWorld world;
    // Created in SetUp and deleted by TearDown.
    PhysicsManager* manager = nullptr;
    GameObjectFactory objects;
};

// The floor's top is at y = 0 and the crate's underside starts at 0.5, so it falls first and lands
// within the 50 steps, one second in all. Only the crate has a script, so the calls noted are from
// its side.
TEST_F(CollisionScriptTest, ALandingBodysScriptGetsAManagedCollisionWithItsContacts)
{
    LogCapture log;
    BoxCollider* floor = AddBox("floor", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20));
    BoxCollider* crate = AddBox("crate", Vector3f(0, 1.0f, 0), Vector3f(1, 1, 1), ro2ded::ClassOf<CollisionScript>());
    Rigidbody* body = CreateObject<Rigidbody>();
    crate->GetGameObject().AddComponentInternal(body);

    for (int step = 0; step < 50; ++step)
        manager->Simulate(0.02f);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_EQ(1u, Count("enter"));
    EXPECT_GT(Count("stay"), 10u);
    EXPECT_EQ(0u, Count("exit"));
    const Seen& landed = Calls().front();
    EXPECT_EQ("enter", landed.what);
    // The crate's side: the floor is the other party and has no body; each
    // contact names the crate's own collider first.
    EXPECT_EQ(floor->GetInstanceID(), landed.otherCollider);
    EXPECT_FALSE(landed.otherHasBody);
    EXPECT_GT(landed.contacts, 0);
    EXPECT_EQ(crate->GetInstanceID(), landed.firstThis);
    EXPECT_EQ(floor->GetInstanceID(), landed.firstOther);
    EXPECT_NE(0.0f, landed.firstNormalY);

    // At y = 5 the crate's underside is 4.5 above the floor, and with its speed cleared two steps
    // cannot bring it back, so the pair separates.
    body->SetPosition(Vector3f(0, 5, 0));
    body->SetVelocity(Vector3f(0, 0, 0));
    manager->Simulate(0.02f);
    manager->Simulate(0.02f);
    EXPECT_EQ(1u, Count("exit"));
    EXPECT_EQ("exit", Calls().back().what);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}

// Here the script sits on the party without a body. The crate is then the other side, so a body is
// reported and the contact's two collider IDs trade places compared with the previous test.
TEST_F(CollisionScriptTest, TheFloorsScriptSeesTheCrateAndItsBody)
{
    BoxCollider* floor =
        AddBox("floor", Vector3f(0, -0.5f, 0), Vector3f(20, 1, 20), ro2ded::ClassOf<CollisionScript>());
    BoxCollider* crate = AddBox("crate", Vector3f(0, 0.8f, 0), Vector3f(1, 1, 1));
    crate->GetGameObject().AddComponentInternal(CreateObject<Rigidbody>());

    // Stops at the first enter, with 20 steps as the upper bound, so a missing message fails the
    // assertion below and does not loop forever.
    for (int step = 0; step < 20 && Count("enter") == 0; ++step)
        manager->Simulate(0.02f);
    ASSERT_EQ(1u, Count("enter"));
    const Seen& landed = Calls().front();
    EXPECT_EQ(crate->GetInstanceID(), landed.otherCollider);
    EXPECT_TRUE(landed.otherHasBody);
    ASSERT_GT(landed.contacts, 0);
    EXPECT_EQ(floor->GetInstanceID(), landed.firstThis);
    EXPECT_EQ(crate->GetInstanceID(), landed.firstOther);
}

// The unit crate starts wholly inside the zone of size 4, and gravity is off, so it stays there.
// Two steps must still give a single enter.
TEST_F(CollisionScriptTest, ATriggersScriptGetsTheOtherCollider)
{
    BoxCollider* zone = AddBox("zone", Vector3f(0, 0, 0), Vector3f(4, 4, 4), ro2ded::ClassOf<TriggerScript>());
    zone->SetIsTrigger(true);
    BoxCollider* crate = AddBox("crate", Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    Rigidbody* body = CreateObject<Rigidbody>();
    crate->GetGameObject().AddComponentInternal(body);
    body->SetUseGravity(false);

    manager->Simulate(0.02f);
    manager->Simulate(0.02f);
    ASSERT_EQ(1u, Count("trigger enter"));
    EXPECT_EQ(crate->GetInstanceID(), Calls().front().otherCollider);
}
} // namespace collision_script_tests
