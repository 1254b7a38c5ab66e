// 2D collision messages as a script receives them: a managed Collision2D
// whose contact array holds every point, seen from the receiving side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DScriptingClasses.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/PrimitiveColliders2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/tests/Physics2DSettingsInSlot.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Component.h"
#include "managed/engine/Physics2D.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LoadedScene.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace collision2d_script_tests
{
// A snapshot of one message, copied out while its handler runs, so that the tests can look at it
// after the steps are over. The defaults stand for whatever the message did not carry.
struct Seen
{
    std::string what;
    int32_t other = 0;
    int32_t own = 0;
    int32_t otherBody = 0;
    // Stays -1 when the message has no contact array at all; 0 means an array that is there but
    // holds no points.
    int32_t contacts = -1;
    float normalY = 0;
    int32_t pointOwn = 0;
    int32_t enabled = 0;
    // What the record's accessors answer: the other party's game object and
    // the first contact's colliders.
    std::string otherObject;
    // Kept only to be compared by address with the wrappers of the engine's colliders.
    DazazEngine::Collider2D* contactCollider = nullptr;
    DazazEngine::Collider2D* contactOwnCollider = nullptr;
    bool enabledAccessor = false;
};
// Shared by the script's handlers and the tests, which have no other link to each other. It
// outlives a single test, so SetUp has to clear it.
std::vector<Seen>& Calls()
{
    static std::vector<Seen> calls;
    return calls;
}

void Note(const char* what, DazazEngine::Collision2D* c)
{
    Seen seen;
    seen.what = what;
    // A missing record is still logged, under a changed name such as "enter (null)", so a test
    // fails on its sequence instead of crashing in the handler.
    if (c == nullptr)
    {
        seen.what += " (null)";
        Calls().push_back(seen);
        return;
    }
    // The roles are the receiver's view: m_Collider is the other party and m_OtherCollider is the
    // collider on the script's own side.
    seen.other = c->m_Collider;
    seen.own = c->m_OtherCollider;
    seen.otherBody = c->m_Rigidbody;
    seen.enabled = c->m_Enabled;
    seen.enabledAccessor = c->Collision2DGetEnabled();
    if (DazazEngine::GameObject* other = c->Collision2DGetGameObject())
        seen.otherObject = other->get_name()->ToUtf8();
    if (c->m_Contacts != nullptr)
    {
        seen.contacts = c->m_Contacts->get_Length();
        // Only the first point is sampled, and only when there is one: an exit arrives with an
        // empty array, where Data()[0] would be out of bounds.
        if (seen.contacts > 0)
        {
            seen.normalY = c->m_Contacts->Data()[0].m_Normal.y;
            seen.pointOwn = c->m_Contacts->Data()[0].m_OtherCollider;
            seen.contactCollider = c->m_Contacts->Data()[0].ContactPoint2DGetCollider();
            seen.contactOwnCollider = c->m_Contacts->Data()[0].ContactPoint2DGetOtherCollider();
        }
    }
    Calls().push_back(seen);
}

// The managed class under test. Its handlers do nothing but pass the message on to Note, so the
// log keeps the order of delivery.
struct Collision2DScript : DazazEngine::MonoBehaviour
{
    void OnCollisionEnter2D(DazazEngine::Collision2D* c) { Note("enter", c); }
    void OnCollisionStay2D(DazazEngine::Collision2D* c) { Note("stay", c); }
    void OnCollisionExit2D(DazazEngine::Collision2D* c) { Note("exit", c); }
    static void DefineClass(ro2ded::ClassBuilder<Collision2DScript>& c)
    {
        // The assembly, the empty namespace and the class name are the same strings that
        // WriteScene gives to its MonoScript; change them together, or the stored script no longer
        // names this class.
        c.Name("Assembly-CSharp.dll", "", "Collision2DScript")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnCollisionEnter2D", &Collision2DScript::OnCollisionEnter2D)
            .Method("OnCollisionStay2D", &Collision2DScript::OnCollisionStay2D)
            .Method("OnCollisionExit2D", &Collision2DScript::OnCollisionExit2D);
    }
};

void DefineGameAssembly()
{
    ro2ded::DefineClasses<Collision2DScript>();
}
// Its constructor runs during static initialisation, so the assembly is registered before
// SetUpTestSuite starts the runtime.
struct GameAssemblyRegistration
{
    GameAssemblyRegistration() { ro2ded::RegisterAssembly("Assembly-CSharp.dll", &DefineGameAssembly); }
} g_GameAssemblyRegistration;

// The script runtime is started once for the whole suite, while the module, world, settings and
// objects are made anew for each test.
class Collision2DScriptTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("physics2d_tests")); }
    void SetUp() override
    {
        InitializePhysics2DModule();
        world.Start();
        settings = StartPhysics2DSettings();
        Calls().clear();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp. The objects go first, while the settings,
        // the world and the physics module they were made under are still up.
        objects.DeleteAll();
        StopPhysics2DSettings(settings);
        world.Stop();
        CleanupPhysics2DModule();
    }
    // A box on a new game object; the script first, as a scene lists it.
    BoxCollider2D* AddBox(const char* name, const Vector3f& position, const Vector2f& size, bool body, bool script)
    {
        GameObject* go = objects.Make(name);
        go->GetTransform()->SetPosition(position);
        if (script)
        {
            EXPECT_NE(nullptr,
                      AddComponentByScriptingType(*go, GetScriptingTypeObject(ro2ded::ClassOf<Collision2DScript>())));
        }
        // A box without a body stays where it is put and is reported with a body id of 0; a box
        // with one falls in the steps.
        if (body)
        {
            Rigidbody2D* rb = CreateObject<Rigidbody2D>();
            rb->Reset();
            go->AddComponentInternal(rb);
        }
        BoxCollider2D* box = CreateObject<BoxCollider2D>();
        box->Reset();
        go->AddComponentInternal(box);
        box->SetSize(size);
        return box;
    }
    // Joins the message names and folds runs of the same name into one: enter, stay, stay, exit
    // gives "enter,stay,exit". The number of stays depends on how long the boxes rest, so the
    // tests do not compare it here.
    std::string Sequence() const
    {
        std::string text;
        std::string last;
        for (const Seen& s : Calls())
            if (s.what != last)
            {
                text += (text.empty() ? "" : ",") + s.what;
                last = s.what;
            }
        return text;
    }

    ScriptWorld world;
    Physics2DSettings* settings = nullptr;
    GameObjectFactory objects;
};

TEST_F(Collision2DScriptTest, AFallingBoxsScriptGetsEnterStayAndExitWithItsContacts)
{
    // Created before the boxes, so errors logged while they are set up count as well.
    LogCapture log;
    BoxCollider2D* floor = AddBox("floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1), false, false);
    // The floor's top is at -0.5 + 0.5 = 0 and the crate's underside at 1.0 - 0.5 = 0.5, so the
    // crate first falls and then has steps left to rest in, which gives the stays.
    BoxCollider2D* crate = AddBox("crate", Vector3f(0, 1.0f, 0), Vector2f(1, 1), true, true);
    for (int step = 0; step < 40; ++step)
        GetPhysics2DManager()->Simulate();
    // Moves the solver's body directly, far from the floor; the steps that follow end the contact
    // and deliver the exit.
    crate->GetAttachedRigidbody(false)->GetBody()->SetTransform(b2Vec2(0, 20), 0);
    GetPhysics2DManager()->Simulate();
    GetPhysics2DManager()->Simulate();

    EXPECT_EQ("enter,stay,exit", Sequence());
    ASSERT_FALSE(Calls().empty());
    const Seen& landed = Calls().front();
    EXPECT_EQ(floor->GetInstanceID(), landed.other);
    EXPECT_EQ(crate->GetInstanceID(), landed.own);
    EXPECT_EQ(0, landed.otherBody);
    EXPECT_EQ(1, landed.enabled);
    // One box-on-floor contact of two points, normal from the floor to the crate.
    EXPECT_EQ(2, landed.contacts);
    EXPECT_NEAR(1.0f, landed.normalY, 1e-4f);
    // A point uses the same roles as the collision around it: its m_OtherCollider is the
    // receiver's own collider.
    EXPECT_EQ(crate->GetInstanceID(), landed.pointOwn);
    // The accessors turn the ids back into the objects: the floor has no
    // body, so the collision answers with the floor collider's game object.
    EXPECT_EQ("floor", landed.otherObject);
    EXPECT_TRUE(landed.enabledAccessor);
    // Compared as plain addresses, since the two sides are pointers of different types.
    EXPECT_EQ(static_cast<void*>(GetScriptingWrapper(floor)), static_cast<void*>(landed.contactCollider));
    EXPECT_EQ(static_cast<void*>(GetScriptingWrapper(crate)), static_cast<void*>(landed.contactOwnCollider));
    // The last entry is the exit. Its array exists but is empty, hence 0 and not the -1 of a
    // missing array.
    EXPECT_EQ(0, Calls().back().contacts);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}

TEST_F(Collision2DScriptTest, TheFloorsScriptSeesTheMirroredContacts)
{
    // Only the floor carries the script here, so everything in Calls() is told from the floor's
    // side.
    BoxCollider2D* floor = AddBox("floor", Vector3f(0, -0.5f, 0), Vector2f(20, 1), false, true);
    BoxCollider2D* crate = AddBox("crate", Vector3f(0, 0.6f, 0), Vector2f(1, 1), true, false);
    // Stops at the first message. The crate starts just 0.1 above the floor, so 20 steps are an
    // upper bound and not the expected number.
    for (int step = 0; step < 20 && Calls().empty(); ++step)
        GetPhysics2DManager()->Simulate();
    ASSERT_FALSE(Calls().empty());
    const Seen& landed = Calls().front();
    EXPECT_EQ("enter", landed.what);
    EXPECT_EQ(crate->GetInstanceID(), landed.other);
    EXPECT_EQ(floor->GetInstanceID(), landed.own);
    // The other party now has a body, so its id is filled in, where the crate's script above got 0
    // for the floor.
    EXPECT_EQ(crate->GetAttachedRigidbody(false)->GetInstanceID(), landed.otherBody);
    // The normal points towards the receiver: up at +1 for the crate's script, down at -1 for the
    // floor's.
    EXPECT_NEAR(-1.0f, landed.normalY, 1e-4f);
}

TEST_F(Collision2DScriptTest, TheClassCacheIsRebuiltAfterItsRelease)
{
    EXPECT_NE(nullptr, GetPhysics2DScriptingClasses().collision2D);
    EXPECT_NE(nullptr, GetPhysics2DScriptingClasses().contactPoint2D);
    EXPECT_NE(nullptr, GetPhysics2DScriptingClasses().raycastHit2D);
    // The first queries fill the cache. After the release the next query has to look the classes
    // up again and must not answer with null.
    ReleasePhysics2DScriptingClasses();
    EXPECT_NE(nullptr, GetPhysics2DScriptingClasses().collision2D);
}

// The same messages from a scene the writer stored and the persistent
// manager loaded: the script, body and colliders come up through their
// transfers and the load-time wake-up, not through calls made in code.
class Collision2DSceneTest : public Collision2DScriptTest
{
protected:
    void SetUp() override
    {
        // The base fixture comes up first and goes down last, so the persistent manager exists
        // only inside its lifetime.
        Collision2DScriptTest::SetUp();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // Loaded objects go before the manager that knows their file.
        DeleteLoadedSceneObjects(loaded);
        CleanupPersistentManager();
        Collision2DScriptTest::TearDown();
    }

    // A static floor box and, above it, a crate with the recording script,
    // a dynamic body and a box; stored active, written, and deleted again.
    void WriteScene(const std::string& path)
    {
        MonoScript* script = CreateObject<MonoScript>();
        script->Init("Collision2DScript", "", "Assembly-CSharp.dll", false);
        script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        GameObjectFactory written;
        // The objects are assembled with AddComponentNoAwake and made active only once complete,
        // so they are stored as active without being woken part by part.
        GameObject* floor = written.Make("floor", false);
        floor->GetTransform()->SetPosition(Vector3f(0, -0.5f, 0));
        BoxCollider2D* floorBox = CreateObject<BoxCollider2D>();
        floorBox->Reset();
        floor->AddComponentNoAwake(floorBox);
        floorBox->SetSize(Vector2f(20, 1));
        GameObject* crate = written.Make("crate", false);
        crate->GetTransform()->SetPosition(Vector3f(0, 1.0f, 0));
        MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
        crate->AddComponentNoAwake(behaviour);
        behaviour->SetScript(PPtr<MonoScript>(script));
        Rigidbody2D* body = CreateObject<Rigidbody2D>();
        body->Reset();
        crate->AddComponentNoAwake(body);
        BoxCollider2D* crateBox = CreateObject<BoxCollider2D>();
        crateBox->Reset();
        crate->AddComponentNoAwake(crateBox);
        crateBox->SetSize(Vector2f(1, 1));
        floor->SetActive(true);
        crate->SetActive(true);
        // The number beside each object is its id within the file; the test asks for the same nine
        // ids when it loads. The script is written too, so the behaviour's reference to it can be
        // resolved from this file.
        ASSERT_TRUE(WriteObjectsToFile(core::string(path.c_str()), {{1, script},
                                                                    {10, floor},
                                                                    {11, floor->GetTransform()},
                                                                    {12, floorBox},
                                                                    {20, crate},
                                                                    {21, crate->GetTransform()},
                                                                    {22, behaviour},
                                                                    {23, body},
                                                                    {24, crateBox}}));
        // With the originals gone, whatever the test sees later can come only from the file. The
        // script was not made by the factory, so it is deleted by itself.
        written.DeleteAll();
        Object::Delete(script);
    }

    // Filled by the test and emptied of its objects in TearDown, also when an assertion ends the
    // test early.
    std::vector<Object*> loaded;
};

TEST_F(Collision2DSceneTest, ALoadedFallingBoxsScriptGetsEnterStayThenExitWhenItIsMovedAway)
{
    LogCapture log;
    TempFolder folder;
    const std::string path = folder.path() + "/level0";
    WriteScene(path);
    // Building and deleting the originals must not have sent any message, or the sequence below
    // would start with theirs.
    ASSERT_TRUE(Calls().empty());
    // The order decides the indexes used below: loaded[3] is id 12, the floor's box; loaded[5] is
    // id 21, the crate's transform; loaded[6] to loaded[8] are its behaviour, body and box.
    const SInt64 locals[] = {1, 10, 11, 12, 20, 21, 22, 23, 24};
    loaded = LoadAndWakeSceneObjects(path.c_str(), locals, 9);
    ASSERT_EQ(9u, loaded.size());
    for (Object* object : loaded)
        ASSERT_NE(nullptr, object);
    // The types are checked first because the static casts below would not notice a wrong object.
    ASSERT_TRUE(loaded[3]->Is<BoxCollider2D>());
    ASSERT_TRUE(loaded[6]->Is<MonoBehaviour>());
    ASSERT_TRUE(loaded[7]->Is<Rigidbody2D>());
    ASSERT_TRUE(loaded[8]->Is<BoxCollider2D>());
    // An instance shows that the stored script reference led to the managed class; without it no
    // handler could be called.
    ASSERT_NE(nullptr, static_cast<MonoBehaviour*>(loaded[6])->GetInstance());
    BoxCollider2D* floor = static_cast<BoxCollider2D*>(loaded[3]);
    BoxCollider2D* crate = static_cast<BoxCollider2D*>(loaded[8]);
    Transform* crateTransform = static_cast<Transform*>(loaded[5]);

    // Falling half a metre onto the floor, then resting on it.
    for (int step = 0; step < 40; ++step)
        GetPhysics2DManager()->Simulate();
    // At rest the crate's centre is half its height above the floor's top at 0. The tolerance
    // leaves room for the small overlap or gap the solver allows.
    EXPECT_NEAR(0.5f, crateTransform->GetPosition().y, 0.02f);
    // The second phase: the crate is carried off, as a script would move it.
    crateTransform->SetPosition(Vector3f(0, 20, 0));
    for (int step = 0; step < 3; ++step)
        GetPhysics2DManager()->Simulate();

    // One enter, at least one stay and one exit; this also makes the access to Calls()[1] further
    // down valid.
    ASSERT_GE(Calls().size(), 3u);
    EXPECT_EQ("enter", Calls().front().what);
    EXPECT_EQ("exit", Calls().back().what);
    // Covers everything between the first and the last message. Unlike Sequence(), it would catch
    // a second enter or an early exit by its index.
    for (size_t i = 1; i + 1 < Calls().size(); ++i)
        EXPECT_EQ("stay", Calls()[i].what) << i;
    const Seen& landed = Calls().front();
    EXPECT_EQ(floor->GetInstanceID(), landed.other);
    EXPECT_EQ(crate->GetInstanceID(), landed.own);
    EXPECT_EQ(0, landed.otherBody);
    // One box-on-floor contact of two points, normal from the floor to the
    // crate; the parting message carries none.
    EXPECT_EQ(2, landed.contacts);
    EXPECT_NEAR(1.0f, landed.normalY, 1e-4f);
    EXPECT_EQ(2, Calls()[1].contacts);
    EXPECT_EQ(0, Calls().back().contacts);
    EXPECT_EQ(crate->GetInstanceID(), Calls().back().own);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError));
}
} // namespace collision2d_script_tests
