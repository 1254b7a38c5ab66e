/*
 * Checks that a game object is created with a name and one Transform, and that adding a component
 * by scripting type either succeeds or is refused with the expected log entry. A table of lambdas
 * stands in for the scripting bridge: the address of a FakeClass serves both as type object and as
 * class pointer, and the lambdas leave what they saw in globals. The fixture installs the table
 * and clears those records before a test, then uninstalls it before deleting the objects and the
 * world.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/tests/GameObjectTestSupport.h"
#include "tests/support/LogCapture.h"

namespace
{
// Managed classes of the fake scripting bridge: a name and a parent.
struct FakeClass
{
    const char* name;
    // Null ends the chain that isSubclassOf walks.
    const FakeClass* parent;
};

const FakeClass kMonoBehaviourClass{"MonoBehaviour", nullptr};
// The one class here with a parent, so the one that isSubclassOf can accept.
const FakeClass kPlayerScript{"PlayerScript", &kMonoBehaviourClass};
const FakeClass kProbeClass{"ProbeComponent", nullptr};
const FakeClass kTransformClass{"Transform", nullptr};
const FakeClass kGameObjectClass{"GameObject", nullptr};
const FakeClass kUnknownClass{"NotAnEngineClass", nullptr};

// A type object stands for its class; this one for none.
int gInvalidTypeObject = 0;
// The service lambdas capture nothing and record their calls in globals; SetUp resets the counter
// and both recorded pointers so that one test does not see the calls of another.
int gEnsureScriptCalls = 0;
const FakeClass* gEnsuredClass = nullptr;
// Only the address matters: it is the wrapper pointer that the fake bridge hands out.
int gWrapperSentinel = 0;
Object* gWrapped = nullptr;

ComponentScriptingServices MakeServices()
{
    ComponentScriptingServices services;
    services.getClassOfTypeObject = [](ScriptingObjectPtr typeObject) -> void*
    { return typeObject == &gInvalidTypeObject ? nullptr : typeObject; };
    services.getMonoBehaviourClass = []() -> void* { return const_cast<FakeClass*>(&kMonoBehaviourClass); };
    services.isSubclassOf = [](void* klass, void* parent)
    {
        // The walk starts at the parent, so a class is not a subclass of itself: kPlayerScript
        // matches kMonoBehaviourClass on the first step, while kMonoBehaviourClass has a null
        // parent and gives false without a step.
        for (const FakeClass* c = static_cast<const FakeClass*>(klass)->parent; c != nullptr; c = c->parent)
        {
            if (c == parent)
                return true;
        }
        return false;
    };
    services.getClassName = [](void* klass) { return static_cast<const FakeClass*>(klass)->name; };
    services.ensureScriptForClass = [](void* klass)
    {
        ++gEnsureScriptCalls;
        gEnsuredClass = static_cast<const FakeClass*>(klass);
    };
    services.getOrCreateWrapper = [](Object& object) -> ScriptingObjectPtr
    {
        gWrapped = &object;
        return &gWrapperSentinel;
    };
    return services;
}

ScriptingObjectPtr TypeObjectOf(const FakeClass& klass)
{
    // The cast drops const only to fit the pointer type; the fake services read the class and do
    // not write to it.
    return const_cast<FakeClass*>(&klass);
}

class GameObjectUtilityTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpGameObjectWorld();
        m_Services = MakeServices();
        // Passes the address of a fixture member, so TearDown has to pass null before the fixture
        // is destroyed.
        SetComponentScriptingServices(&m_Services);
        gEnsureScriptCalls = 0;
        gEnsuredClass = nullptr;
        gWrapped = nullptr;
    }
    void TearDown() override
    {
        SetComponentScriptingServices(nullptr);
        // Adopted objects are deleted while the world they were created in still exists.
        m_Factory.DeleteAll();
        TearDownGameObjectWorld();
    }

    GameObject* Make(const char* name)
    {
        GameObject* go = CreateGameObjectWithTransform(name);
        // A null result goes back to the test without being handed to the factory.
        if (go != nullptr)
            m_Factory.Adopt(go);
        return go;
    }

    ComponentScriptingServices m_Services;
    GameObjectFactory m_Factory;
};

TEST_F(GameObjectUtilityTest, NullNameGivesAnActiveNewGameObjectWithOneTransform)
{
    GameObject* go = Make(nullptr);
    ASSERT_NE(nullptr, go);
    EXPECT_STREQ("New Game Object", go->GetName());
    ASSERT_EQ(1, go->GetComponentCount());
    EXPECT_TRUE(go->GetComponentAtIndex(0).Is<Transform>());
    EXPECT_EQ(go->GetTransform(), &go->GetComponentAtIndex(0));
    EXPECT_EQ(go, &go->GetComponentAtIndex(0).GetGameObject());
    EXPECT_TRUE(go->IsActive());
    EXPECT_LT(go->GetInstanceID(), 0);
    EXPECT_EQ(go, GetInstanceIDMap()->FindObject(go->GetInstanceID()));
}

TEST_F(GameObjectUtilityTest, GivenNameIsCopied)
{
    char name[] = "Spawner";
    GameObject* go = Make(name);
    ASSERT_NE(nullptr, go);
    // Changing the caller's buffer after creation would show up in GetName() if the object had
    // kept the pointer.
    name[0] = 'X';
    EXPECT_STREQ("Spawner", go->GetName());
    EXPECT_EQ(1, go->GetComponentCount());
}

TEST_F(GameObjectUtilityTest, EngineComponentIsAddedAndItsWrapperReturned)
{
    GameObject* go = Make("Holder");
    LogCapture log;
    ScriptingObjectPtr wrapper = AddComponentByScriptingType(*go, TypeObjectOf(kProbeClass));
    EXPECT_EQ(&gWrapperSentinel, wrapper);
    ASSERT_EQ(2, go->GetComponentCount());
    // Index 0 holds the Transform made with the object, so the added component is at 1.
    ProbeComponent* probe = static_cast<ProbeComponent*>(go->GetComponentPtrAtIndex(1));
    ASSERT_TRUE(probe->Is<ProbeComponent>());
    EXPECT_EQ(probe, gWrapped);
    // Woken as an instantiated component, last.
    ASSERT_FALSE(probe->awakeModes.empty());
    EXPECT_EQ(4, probe->awakeModes.back());
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(GameObjectUtilityTest, MonoBehaviourItselfIsRefused)
{
    GameObject* go = Make("Holder");
    LogCapture log;
    EXPECT_EQ(nullptr, AddComponentByScriptingType(*go, TypeObjectOf(kMonoBehaviourClass)));
    EXPECT_EQ(1, log.CountMessages("AddComponent with MonoBehaviour is not allowed. Create a class that derives from "
                                   "MonoBehaviour and add it instead.",
                                   kLogTypeError));
    EXPECT_EQ(1, go->GetComponentCount());
    // Zero calls show that the refusal comes before any script is looked up for the class.
    EXPECT_EQ(0, gEnsureScriptCalls);
}

TEST_F(GameObjectUtilityTest, ScriptClassGetsItsScriptBeforeTheComponentIsAdded)
{
    GameObject* go = Make("Holder");
    LogCapture log;
    // The script component class is not part of this build: adding fails
    // after the script was made sure of, and the failure is logged plainly.
    EXPECT_EQ(nullptr, AddComponentByScriptingType(*go, TypeObjectOf(kPlayerScript)));
    EXPECT_EQ(1, gEnsureScriptCalls);
    // The script is ensured for the derived class, although the failure message names its base.
    EXPECT_EQ(&kPlayerScript, gEnsuredClass);
    EXPECT_EQ(1, log.CountMessages("Failure to create component of type 'MonoBehaviour' (0x00000072)", kLogTypeLog));
    EXPECT_EQ(1, go->GetComponentCount());
}

struct RefusedCase
{
    const FakeClass* klass;
    const char* text;
    LogType type;
};

TEST_F(GameObjectUtilityTest, RefusalsReportTheirReason)
{
    const RefusedCase cases[] = {
        {&kUnknownClass, "AddComponent asking for \"NotAnEngineClass\" which is not a Dazaz engine type.",
         kLogTypeWarning},
        {&kTransformClass,
         "Can't add component 'Transform' to Holder because such a component is already added to the game object!",
         kLogTypeLog},
        {&kGameObjectClass, "Can't add component because 'GameObject' is not derived from Component.", kLogTypeLog},
    };
    // The expected Transform message contains this name, so the two must change together.
    GameObject* go = Make("Holder");
    for (const RefusedCase& c : cases)
    {
        // A new capture for each case keeps the total of one message below from counting earlier
        // cases.
        LogCapture log;
        EXPECT_EQ(nullptr, AddComponentByScriptingType(*go, TypeObjectOf(*c.klass))) << c.text;
        EXPECT_EQ(1, log.CountMessages(c.text, c.type)) << c.text;
        EXPECT_EQ(1u, log.messages.size()) << c.text;
        EXPECT_EQ(1, go->GetComponentCount());
    }
}

TEST_F(GameObjectUtilityTest, InvalidTypeIsAWarning)
{
    GameObject* go = Make("Holder");
    {
        LogCapture log;
        EXPECT_EQ(nullptr, AddComponentByScriptingType(*go, &gInvalidTypeObject));
        EXPECT_EQ(1, log.CountMessages("AddComponent asking for invalid type", kLogTypeWarning));
    }
    // Without a scripting bridge every type is invalid.
    SetComponentScriptingServices(nullptr);
    LogCapture log;
    // The same class is accepted while the bridge is installed, so this refusal is due to its
    // absence alone.
    EXPECT_EQ(nullptr, AddComponentByScriptingType(*go, TypeObjectOf(kProbeClass)));
    EXPECT_EQ(1, log.CountMessages("AddComponent asking for invalid type", kLogTypeWarning));
    EXPECT_EQ(1, go->GetComponentCount());
}
} // namespace
