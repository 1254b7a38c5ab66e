// The rules script classes add to adding and removing components: a usable
// script, one component per game object where the class asks for it, the
// classes a script requires, adding by script name, the description of a
// script component, destroying one that is already being destroyed, and a
// game object that adds to itself and is destroyed.

#include <string>

#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/tests/ScriptBehaviourTestWorld.h"
#include "Runtime/core/modules/ModuleMessages.h"
#include "Runtime/core/object/BatchDelete.h"
#include "managed/engine/AttributeHelperEngine.h"

namespace script_component_rules_tests
{
constexpr const char* kGameAssembly = "Assembly-CSharp.dll";

struct RuleHelper : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<RuleHelper>& c)
    {
        c.Name(kGameAssembly, "", "RuleHelper").Parent<DazazEngine::MonoBehaviour>();
    }
};
// A script class no script describes: a requirement of it is ignored.
struct RuleUnscripted : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<RuleUnscripted>& c)
    {
        c.Name(kGameAssembly, "", "RuleUnscripted").Parent<DazazEngine::MonoBehaviour>();
    }
};
Ro2DedObject* RequireHelpers()
{
    return ro2ded::New<DazazEngine::ComponentRequirementAttribute>(System::Type::Of<RuleUnscripted>(),
                                                                   System::Type::Of<RuleHelper>());
}
struct RuleNeedsHelper : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<RuleNeedsHelper>& c)
    {
        c.Name(kGameAssembly, "Rules", "RuleNeedsHelper")
            .Parent<DazazEngine::MonoBehaviour>()
            .Attribute<DazazEngine::ComponentRequirementAttribute>(&RequireHelpers);
    }
};
struct RuleSingle : DazazEngine::MonoBehaviour
{
    static void DefineClass(ro2ded::ClassBuilder<RuleSingle>& c)
    {
        c.Name(kGameAssembly, "", "RuleSingle")
            .Parent<DazazEngine::MonoBehaviour>()
            .Attribute<DazazEngine::DisallowMultipleInclusionAttribute>();
    }
};
struct RuleSingleChild : RuleSingle
{
    static void DefineClass(ro2ded::ClassBuilder<RuleSingleChild>& c)
    {
        c.Name(kGameAssembly, "", "RuleSingleChild").Parent<RuleSingle>();
    }
};

// Its "Crowd" message adds s_Copies more of itself to its own game object
// and destroys that object, as a collision handler may; while the object is
// being destroyed, each OnDestroy tries to add one more and counts the
// refusals.
struct RuleCrowd : DazazEngine::MonoBehaviour
{
    static inline int s_Copies = 0;
    static inline int s_RefusedAdds = 0;
    void Crowd()
    {
        // The message reaches the copies too; they add nothing.
        if (s_Copies == 0)
            return;
        DazazEngine::GameObject* self = get_gameObject();
        for (; s_Copies > 0; --s_Copies)
            self->AddComponent<RuleCrowd>();
        DazazEngine::Object::Destroy(self, 0.0f);
    }
    void OnDestroy()
    {
        if (get_gameObject()->AddComponent<RuleCrowd>() == nullptr)
            ++s_RefusedAdds;
    }
    static void DefineClass(ro2ded::ClassBuilder<RuleCrowd>& c)
    {
        c.Name(kGameAssembly, "", "RuleCrowd")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Crowd", &RuleCrowd::Crowd)
            .Method("OnDestroy", &RuleCrowd::OnDestroy);
    }
};

// Handles a message that takes part in the game object's message mask.
struct RuleMover : DazazEngine::MonoBehaviour
{
    void OnAnimatorMove() {}
    static void DefineClass(ro2ded::ClassBuilder<RuleMover>& c)
    {
        c.Name(kGameAssembly, "", "RuleMover")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("OnAnimatorMove", &RuleMover::OnAnimatorMove);
    }
};

// Destroys its own game object at once as it wakes.
struct RuleSelfDestroying : DazazEngine::MonoBehaviour
{
    void Awake() { DazazEngine::Object::DestroyImmediate(get_gameObject(), false); }
    static void DefineClass(ro2ded::ClassBuilder<RuleSelfDestroying>& c)
    {
        c.Name(kGameAssembly, "", "RuleSelfDestroying")
            .Parent<DazazEngine::MonoBehaviour>()
            .Method("Awake", &RuleSelfDestroying::Awake);
    }
};

class ScriptComponentRulesTest : public ScriptBehaviourTest
{
protected:
    static void SetUpTestSuite()
    {
        ScriptBehaviourTest::SetUpTestSuite();
        ro2ded::DefineClasses<RuleHelper, RuleUnscripted, RuleNeedsHelper, RuleSingle, RuleSingleChild, RuleCrowd,
                              RuleMover>();
    }
    void SetUp() override
    {
        ScriptBehaviourTest::SetUp();
        // Scripts describe the classes scripts may require.
        CreateMonoScriptForClass(ClassOfScript<RuleHelper>());
    }

    static std::string ScriptClassNameAt(GameObject* go, int index)
    {
        Dazaz::Component* component = go->GetComponentPtrAtIndex(index);
        MonoBehaviour* behaviour =
            component != nullptr && component->Is<MonoBehaviour>() ? static_cast<MonoBehaviour*>(component) : nullptr;
        return behaviour != nullptr ? behaviour->GetScriptClassName().c_str() : std::string();
    }
};

TEST_F(ScriptComponentRulesTest, OneComponentPerGameObjectWhereTheClassAsksForIt)
{
    GameObject* go = MakeObject("Holder");
    ASSERT_NE(nullptr, AddScript(go, ClassOfScript<RuleSingle>()));
    {
        LogCapture log;
        EXPECT_EQ(nullptr, AddScript(go, ClassOfScript<RuleSingle>()));
        EXPECT_EQ(1, log.CountMessages(
                         "Can't add 'RuleSingle' to Holder because a 'RuleSingle' is already added to the game object!",
                         kLogTypeLog));
        // The derived class inherits the rule from the class that asks.
        EXPECT_EQ(nullptr, AddScript(go, ClassOfScript<RuleSingleChild>()));
        EXPECT_EQ(1, log.CountMessages("Can't add 'RuleSingleChild' to Holder because a 'RuleSingle' is already added "
                                       "to the game object!",
                                       kLogTypeLog));
    }
    GameObject* other = MakeObject("Other");
    ASSERT_NE(nullptr, AddScript(other, ClassOfScript<RuleSingleChild>()));
    LogCapture log;
    EXPECT_EQ(nullptr, AddScript(other, ClassOfScript<RuleSingle>()));
    EXPECT_EQ(1, log.CountMessages("Can't add 'RuleSingle' to Other because a 'RuleSingleChild' is already added to "
                                   "the game object!\nA GameObject can only contain one 'RuleSingle' component.",
                                   kLogTypeLog));
    EXPECT_EQ(2, go->GetComponentCount());
    EXPECT_EQ(2, other->GetComponentCount());
    // Classes without the rule still come any number of times.
    EXPECT_NE(nullptr, AddScript(go, ClassOfScript<RuleHelper>()));
    EXPECT_NE(nullptr, AddScript(go, ClassOfScript<RuleHelper>()));
}

TEST_F(ScriptComponentRulesTest, RequiredScriptsComeFirstOnceAndUndescribedOnesAreIgnored)
{
    GameObject* go = MakeObject("Holder");
    LogCapture log;
    ASSERT_NE(nullptr, AddScript(go, ClassOfScript<RuleNeedsHelper>()));
    ASSERT_EQ(3, go->GetComponentCount());
    EXPECT_EQ("RuleHelper", ScriptClassNameAt(go, 1));
    EXPECT_EQ("RuleNeedsHelper", ScriptClassNameAt(go, 2));
    EXPECT_TRUE(log.messages.empty());

    // A helper already there satisfies the requirement.
    GameObject* second = MakeObject("Second");
    ASSERT_NE(nullptr, AddScript(second, ClassOfScript<RuleHelper>()));
    ASSERT_NE(nullptr, AddScript(second, ClassOfScript<RuleNeedsHelper>()));
    EXPECT_EQ(3, second->GetComponentCount());
    EXPECT_TRUE(ComponentIsOfScriptClass(*second->GetComponentPtrAtIndex(1), ClassOfScript<RuleHelper>()));
    EXPECT_TRUE(
        ComponentIsOfScriptClass(*second->GetComponentPtrAtIndex(1), ro2ded::ClassOf<DazazEngine::MonoBehaviour>()));
    EXPECT_FALSE(ComponentIsOfScriptClass(*second->GetComponentPtrAtIndex(1), ClassOfScript<RuleNeedsHelper>()));
    EXPECT_TRUE(
        ComponentIsOfScriptClass(*second->GetComponentPtrAtIndex(0), ro2ded::ClassOf<DazazEngine::Transform>()));
    EXPECT_FALSE(ComponentIsOfScriptClass(*second->GetComponentPtrAtIndex(0), nullptr));
}

TEST_F(ScriptComponentRulesTest, ScriptsAreAddedByTheirClassName)
{
    GameObject* go = MakeObject("Holder");
    core::string error(kMemString);
    Dazaz::Component* added = AddComponentByName(*go, "RuleHelper", &error);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ("RuleHelper", ScriptClassNameAt(go, 1));
    EXPECT_EQ(nullptr, AddComponentByName(*go, "RuleNoSuchScript", &error));
    EXPECT_STREQ("Can't add component because class 'RuleNoSuchScript' doesn't exist!", error.c_str());
}

TEST_F(ScriptComponentRulesTest, ScriptComponentsAreDescribedByTheirScriptClass)
{
    GameObject* go = MakeObject("Holder");
    MonoBehaviour* needs = AddScript(go, ClassOfScript<RuleNeedsHelper>());
    ASSERT_NE(nullptr, needs);
    EXPECT_EQ("Holder (Rules.RuleNeedsHelper)", std::string(GetObjectDescription(needs).c_str()));
    EXPECT_EQ("Holder (RuleHelper)", std::string(GetObjectDescription(go->GetComponentPtrAtIndex(1)).c_str()));
    EXPECT_EQ("Holder (DazazEngine.Transform)", std::string(GetObjectDescription(go->GetTransform()).c_str()));
}

TEST_F(ScriptComponentRulesTest, AScriptAlreadyBeingDestroyedIsNotDestroyedAgain)
{
    GameObject* go = MakeObject("Holder");
    MonoBehaviour* helper = AddScript(go, ClassOfScript<RuleHelper>());
    ASSERT_NE(nullptr, helper);
    helper->OnGameObjectDestroying();
    ASSERT_TRUE(helper->IsDestroying());
    LogCapture log;
    DestroyObjectChecked(helper, false);
    EXPECT_EQ(1, log.CountMessages("Destroying object multiple times. Don't use DestroyImmediate on the same object in "
                                   "OnDisable or OnDestroy.",
                                   kLogTypeError));
    EXPECT_EQ(2, go->GetComponentCount());
}
// A game object whose script adds a thousand of itself and then destroys
// the object goes with every one of them, over several deletion blocks and
// with the deletion thread running as in the player: none is left behind,
// none is destroyed twice, and no add gets through while it is destroyed.
TEST_F(ScriptComponentRulesTest, AnObjectThatAddsToItselfAndIsDestroyedTakesEveryComponentWithIt)
{
    for (const bool threaded : {false, true})
    {
        if (threaded)
            StartBatchDeleteThread();
        GameObject* go = MakeObject("Crowd");
        MonoBehaviour* first = AddScript(go, ClassOfScript<RuleCrowd>());
        ASSERT_NE(nullptr, first);
        RuleCrowd::s_Copies = 1000;
        RuleCrowd::s_RefusedAdds = 0;
        LogCapture log;
        EXPECT_TRUE(ScriptingSendMessage(*go, "Crowd", nullptr));
        ASSERT_EQ(1002, go->GetComponentCount());
        std::vector<InstanceID> ids;
        for (int i = 0; i < go->GetComponentCount(); ++i)
            ids.push_back(go->GetComponentPtrAtIndex(i)->GetInstanceID());
        ids.push_back(go->GetInstanceID());
        Frame();
        if (threaded)
            StopBatchDeleteThread();
        int left = 0;
        for (InstanceID id : ids)
            left += FindObjectFromInstanceID(id, kFindObjectDontLoad) != nullptr ? 1 : 0;
        EXPECT_EQ(0, left) << threaded;
        EXPECT_EQ(1001, RuleCrowd::s_RefusedAdds) << threaded;
        EXPECT_LE(1, log.CountMessages("Can't add component to object that is being destroyed.", kLogTypeLog))
            << threaded;
        EXPECT_EQ(0, log.CountMessages("DestroyImmediate should not be called on the same game object when "
                                       "destroying a MonoBehaviour",
                                       kLogTypeError))
            << threaded;
    }
}
// The game object's mask follows its scripts: a script that handles a mask
// message brings its bit when added; one whose class is replaced by one that
// does not takes it away at the next add, as removing it does at once.
TEST_F(ScriptComponentRulesTest, TheMessageMaskFollowsTheScriptsAddedReplacedAndRemoved)
{
    const UInt32 bit = 1u << (kOnAnimatorMove.messageID % 32);
    ASSERT_GE(kOnAnimatorMove.messageID, 0);
    for (const bool replace : {true, false})
    {
        GameObject* go = MakeObject("Mover");
        ASSERT_NE(nullptr, AddScript(go, ClassOfScript<RuleHelper>()));
        EXPECT_EQ(0u, go->GetSupportedMessages() & bit) << replace;
        MonoBehaviour* mover = AddScript(go, ClassOfScript<RuleMover>());
        ASSERT_NE(nullptr, mover);
        EXPECT_EQ(bit, go->GetSupportedMessages() & bit) << replace;
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(nullptr, AddScript(go, ClassOfScript<RuleHelper>()));
        EXPECT_EQ(bit, go->GetSupportedMessages() & bit) << replace;
        if (replace)
        {
            mover->SetScriptClass(ClassOfScript<RuleHelper>());
            ASSERT_NE(nullptr, AddScript(go, ClassOfScript<RuleHelper>()));
        }
        else
            DestroyObjectChecked(mover, false);
        EXPECT_EQ(0u, go->GetSupportedMessages() & bit) << replace;
    }
}
// A script that destroys its game object as it is added leaves the add with
// nothing to hand back: the add answers null and touches neither again.
TEST_F(ScriptComponentRulesTest, AnAddWhoseScriptDestroysItsObjectAnswersNull)
{
    GameObject* go = MakeObject("Doomed");
    const InstanceID id = go->GetInstanceID();
    EXPECT_EQ(nullptr, AddComponentByScriptingType(*go, GetScriptingTypeObject(ClassOfScript<RuleSelfDestroying>())));
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(id, kFindObjectDontLoad));
}
} // namespace script_component_rules_tests
