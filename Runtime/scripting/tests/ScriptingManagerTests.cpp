/*
 * Drives a MonoManager over the fake engine assembly and checks what AwakeAfterLoad makes usable:
 * class caches, type tables between native and managed classes, lookups and attribute queries. The
 * fixture names the assemblies and installs the manager process-wide; each of its tests then calls
 * AwakeAfterLoad itself, inside a LogCapture scope that also takes the errors for absent classes.
 * The plain tests at the end have no fixture and cover method search, cache builders, the string
 * map and generic container queries. Built classes and registrations outlive a test, so some
 * checks compare with a value read beforehand or run in a child process.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/object/tests/ObjectTestSupport.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/MonoManager.h"
#include "Runtime/scripting/ScriptingLookup.h"
#include "Runtime/scripting/ScriptingStatics.h"
#include "Runtime/scripting/tests/FakeEngineAssembly.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/Threads.h"
#include "tests/support/ChildTest.h"
#include "tests/support/LogCapture.h"

namespace
{
using ro2ded::ClassOf;

// Global because CountAwake is registered as a plain function and has nowhere else to keep its
// count. The test that reads it sets it to zero first.
int gAwakeCallbacks = 0;
void CountAwake()
{
    ++gAwakeCallbacks;
}

// Counts messages that contain the text, not occurrences: a message holding it twice adds one. The
// match is on a substring, so a shared beginning such as "Unable to find type [DazazEngine.dll]"
// adds up the missing classes of that assembly.
int CountContaining(const LogCapture& log, const std::string& text)
{
    int count = 0;
    for (const LogCapture::Message& message : log.messages)
        count += message.text.find(text) != std::string::npos ? 1 : 0;
    return count;
}

// Each test gets a new fixture object and with it a new manager, which has the names but has not
// been awakened. A test that needs the tables must call AwakeAfterLoad first.
class ScriptingManagerAwake : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A name's position is its assembly index. Names that do not open keep their slot: the
        // first test expects a count of 3 with an image at 0 and null at 1 and 2.
        dynamic_array<core::string> names(kMemTempAlloc);
        names.push_back(core::string("DazazEngine.dll"));
        names.push_back(core::string("Assembly-CSharp.dll"));
        names.push_back(core::string(""));
        manager.SetAssemblyNames(names);
        SetScriptingManager(&manager);
    }
    // Runs before the manager member is destroyed, so the process-wide pointer never refers to a
    // dead object.
    void TearDown() override { SetScriptingManager(nullptr); }
    MonoManager manager;
};

TEST_F(ScriptingManagerAwake, OpensTheAssembliesAndBuildsTheClassCaches)
{
    gAwakeCallbacks = 0;
    // Registered before the awake, since the count is checked right after it: 1 after the first
    // awake, 2 after the second.
    GetGlobalCallbacks().scriptingManagerAwake.Register(&CountAwake);
    // This static is shared by the whole process and grows with other tests' awakes too, so the
    // check below is for one more than before, not for a fixed number.
    int registeredBefore = FakeEngine::UnhandledExceptionHandler::s_Registered;
    {
        LogCapture log;
        manager.AwakeAfterLoad();

        ASSERT_EQ(3, manager.GetAssemblyCount());
        EXPECT_STREQ("DazazEngine.dll", ro2ded::GetImageName(manager.GetAssemblyImage(0)));
        EXPECT_EQ(nullptr, manager.GetAssemblyImage(1));
        EXPECT_EQ(nullptr, manager.GetAssemblyImage(2));
        // Index 3 is one past the last of the three names: asking for it gives null instead of
        // failing.
        EXPECT_EQ(nullptr, manager.GetAssemblyImage(3));
        EXPECT_EQ(0, GetAssemblyIndex(manager, manager.GetAssemblyImage(0)));
        // A null image is answered with -1 although slots 1 and 2 hold null themselves, so null is
        // not matched against the empty slots.
        EXPECT_EQ(-1, GetAssemblyIndex(manager, nullptr));
        EXPECT_EQ(registeredBefore + 1, FakeEngine::UnhandledExceptionHandler::s_Registered);

        // The core class cache: present entries filled, missing required ones
        // logged once each, and the build went on to the end of the table.
        const CoreScriptingClasses& core = GetCoreScriptingClasses();
        EXPECT_EQ(ClassOf<FakeEngine::MonoBehaviour>(), core.monoBehaviour);
        EXPECT_EQ(ClassOf<FakeEngine::Object>(), core.object);
        EXPECT_EQ(ClassOf<FakeEngine::WaitForSeconds>(), core.waitForSeconds);
        EXPECT_EQ(ClassOf<DazazEngine::DazazException>(), core.dazazException);
        EXPECT_FALSE(core.attributeHelperEngine_GetDefaultExecutionOrderFor.IsNull());
        EXPECT_EQ(0, core.attributeHelperEngine_GetDefaultExecutionOrderFor.companion);
        EXPECT_EQ(nullptr, core.animationCurve);
        EXPECT_EQ(1, CountContaining(log, "Unable to find type [DazazEngine.dll]DazazEngine.AnimationCurve"));
        EXPECT_EQ(
            1, CountContaining(log, "Unable to find type [DazazEngine.dll]DazazEngine.SceneManagement.SceneManager"));
        EXPECT_EQ(1, CountContaining(
                         log, "Unable to find method CallLogCallback in [DazazEngine.dll]DazazEngine.Application"));
        // Optional entries stay null silently.
        EXPECT_EQ(0, CountContaining(log, "AndroidJNIHelper"));
        EXPECT_EQ(0, CountContaining(log, "DazazEngine.Color32"));
        // 41 required classes, of which the fake assembly has 5.
        EXPECT_EQ(36, CountContaining(log, "Unable to find type [DazazEngine.dll]"));
        // The missing entries are logged as errors and nothing else may be logged during the
        // awake; a message of another type prints its text.
        for (const LogCapture::Message& message : log.messages)
            EXPECT_EQ(kLogTypeError, message.type) << message.text;

        // The common core-library table.
        CommonScriptingClasses& common = GetCommonScriptingClasses();
        // Comparing addresses shows that the process-wide accessor hands out the installed
        // manager's own table and not a copy.
        EXPECT_EQ(&manager.GetCommonClasses(), &common);
        EXPECT_EQ(manager.GetAssemblyImage(0), common.engineImage);
        EXPECT_EQ(ClassOf<System::String>(), common.string);
        EXPECT_EQ(ClassOf<int32_t>(), common.int32);
        EXPECT_EQ(ClassOf<float>(), common.floatClass);
        // The array class of an element class and rank is a single object, so asking the runtime
        // for rank 1 of float must give the very pointer held in the table.
        EXPECT_EQ(ro2ded::GetArrayClass(ClassOf<float>(), 1), common.floatArray);
        EXPECT_EQ(ClassOf<System::Object>(), common.systemObject);
        EXPECT_EQ(1, gAwakeCallbacks);
    }
    // A second awake rebuilds: the missing entries are logged again, once.
    {
        // A new capture starts empty, so the 1 expected below is the second awake's own entry and
        // not a sum over both.
        LogCapture log;
        manager.AwakeAfterLoad();
        EXPECT_EQ(1, CountContaining(log, "Unable to find type [DazazEngine.dll]DazazEngine.AnimationCurve"));
        EXPECT_EQ(2, gAwakeCallbacks);
    }
    // The callback list belongs to the process: left registered, CountAwake would go on running in
    // the awakes of later tests.
    GetGlobalCallbacks().scriptingManagerAwake.Unregister(&CountAwake);
    EXPECT_NE(nullptr, GetScriptingStringMap());
}

TEST_F(ScriptingManagerAwake, EngineTypesMapToTheirOwnOrNearestBaseClass)
{
    // Has to come before the awake, which takes the engine types by name; the records looked up
    // below come from this same registry.
    RebuildGlobalTypeRegistry(true);
    {
        LogCapture log;
        manager.AwakeAfterLoad();
    }
    TypeRegistry& registry = *GetTypeRegistry();
    const TypeRecord* monoBehaviour = registry.FindTypeByName("MonoBehaviour");
    const TypeRecord* transform = registry.FindTypeByName("Transform");
    const TypeRecord* rectTransform = registry.FindTypeByName("RectTransform");
    const TypeRecord* texture = registry.FindTypeByName("Texture");
    ASSERT_NE(nullptr, monoBehaviour);
    ASSERT_NE(nullptr, rectTransform);
    EXPECT_EQ(ClassOf<FakeEngine::MonoBehaviour>(), manager.GetScriptingClassForNativeType(monoBehaviour));
    // No managed Transform: the nearest base with a class (Component).
    EXPECT_EQ(ClassOf<FakeEngine::Component>(), manager.GetScriptingClassForNativeType(transform));
    // The walk can take more than one step: RectTransform has no managed class, nor has Transform
    // above it, so the answer is again Component.
    EXPECT_EQ(ClassOf<FakeEngine::Component>(), manager.GetScriptingClassForNativeType(rectTransform));
    // Texture -> NamedObject -> EditorExtension -> Object (the root): none.
    EXPECT_EQ(nullptr, manager.GetScriptingClassForNativeType(texture));
    // Only classes of the type's own name are paired.
    EXPECT_EQ(monoBehaviour, manager.GetNativeTypeForScriptingClass(ClassOf<FakeEngine::MonoBehaviour>()));
    // The two directions are not inverses. Transform leads to the Component class, but that class
    // leads back to the Component type, not to Transform.
    EXPECT_EQ(registry.FindTypeByName("Component"),
              manager.GetNativeTypeForScriptingClass(ClassOf<FakeEngine::Component>()));
    // WaitForSeconds is a known managed class, present in the core cache, yet no engine type
    // carries its name, so the answer is null.
    EXPECT_EQ(nullptr, manager.GetNativeTypeForScriptingClass(ClassOf<FakeEngine::WaitForSeconds>()));
    // The pseudo types.
    EXPECT_EQ(registry.FindTypeByName("int"), manager.GetNativeTypeForScriptingClass(ClassOf<int32_t>()));
    // These classes are found under the registry's native names, "int" for int32_t and "float" for
    // float.
    EXPECT_EQ(registry.FindTypeByName("float"), manager.GetNativeTypeForScriptingClass(ClassOf<float>()));
    EXPECT_EQ(registry.FindTypeByName("Collision"),
              manager.GetNativeTypeForScriptingClass(ClassOf<FakeEngine::Collision>()));
    // Being a basic value type is not enough: double has no counterpart in the tables and gives
    // null.
    EXPECT_EQ(nullptr, manager.GetNativeTypeForScriptingClass(ClassOf<double>()));
    // The process-wide forms read the installed manager's tables.
    EXPECT_EQ(ClassOf<FakeEngine::Component>(), GetScriptingClassForNativeType(transform));
    EXPECT_EQ(monoBehaviour, GetNativeTypeForScriptingClass(ClassOf<FakeEngine::MonoBehaviour>()));
    // With no manager installed, both process-wide forms answer null instead of reading through
    // the missing manager. TearDown later sets the same null again.
    SetScriptingManager(nullptr);
    EXPECT_EQ(nullptr, GetScriptingClassForNativeType(transform));
    EXPECT_EQ(nullptr, GetNativeTypeForScriptingClass(ClassOf<FakeEngine::MonoBehaviour>()));
}

// The awake takes the engine types by name only: a type's class is looked up,
// and its record built, when the tables are first asked about it.
TEST_F(ScriptingManagerAwake, AnEngineTypesClassIsBuiltWhenFirstAskedFor)
{
    // A class once built stays for the process: a child asks for it first.
    test_support::ExpectPassesInChild(
        [this]
        {
            // The whole body runs in the child, so the registry and the awake are set up here; the
            // fixture has only named the assemblies and installed the manager.
            RebuildGlobalTypeRegistry(true);
            {
                LogCapture log;
                manager.AwakeAfterLoad();
            }
            const TypeRecord* gameObject = GetTypeRegistry()->FindTypeByName("GameObject");
            ASSERT_NE(nullptr, gameObject);
            // The slot is read directly because ClassOf builds the class when asked, which would
            // hide whether the awake had already done so.
            const auto& slot = ro2ded::detail::ClassSlot<FakeEngine::GameObject>::klass;
            EXPECT_EQ(nullptr, slot.load()) << "the awake built the class";
            EXPECT_EQ(ClassOf<FakeEngine::GameObject>(), manager.GetScriptingClassForNativeType(gameObject));
            EXPECT_NE(nullptr, slot.load());
            // Taken after the first ask. Asking again, in either direction, must leave this number
            // unchanged: an answer already found defines no further class.
            const size_t built = ro2ded::GetDefinedClassCount();
            EXPECT_EQ(ClassOf<FakeEngine::GameObject>(), manager.GetScriptingClassForNativeType(gameObject));
            EXPECT_EQ(gameObject, manager.GetNativeTypeForScriptingClass(ClassOf<FakeEngine::GameObject>()));
            EXPECT_EQ(built, ro2ded::GetDefinedClassCount());
            // A second awake forgets the answers and finds the same ones.
            {
                LogCapture log;
                manager.AwakeAfterLoad();
            }
            // After the second awake the class is asked for its type first, the reverse of the
            // first round, so this direction must not depend on the other having been asked
            // before.
            EXPECT_EQ(gameObject, manager.GetNativeTypeForScriptingClass(ClassOf<FakeEngine::GameObject>()));
            EXPECT_EQ(ClassOf<FakeEngine::GameObject>(), manager.GetScriptingClassForNativeType(gameObject));
        });
}

// First asks may come from several threads at once: each gets the one answer.
TEST_F(ScriptingManagerAwake, TypeTablesAnswerTheSameOnEveryThread)
{
    RebuildGlobalTypeRegistry(true);
    {
        LogCapture log;
        manager.AwakeAfterLoad();
    }
    TypeRegistry& registry = *GetTypeRegistry();
    // The threads read this array and write to answers through references, so both must stay alive
    // until the joins below.
    const TypeRecord* const types[] = {registry.FindTypeByName("MonoBehaviour"), registry.FindTypeByName("Transform"),
                                       registry.FindTypeByName("RectTransform"), registry.FindTypeByName("Texture")};
    // One row per thread and one column per type. A thread writes only its own row, so the rows
    // need no lock. They start as null, so a lookup that gave no class would show up in the first
    // three columns, where a class is expected.
    ScriptingClassPtr answers[4][std::size(types)] = {};
    std::vector<std::thread> threads;
    for (auto& row : answers)
        threads.emplace_back(
            [&row, &types, this]
            {
                // Declared first so that the thread is attached to the runtime for all of its
                // lookups, and stays so until the lambda ends.
                ro2ded::ThreadAttachScope attached;
                for (size_t i = 0; i < std::size(types); ++i)
                    row[i] = manager.GetScriptingClassForNativeType(types[i]);
            });
    // All threads must be joined before the rows are read; the join also makes their writes
    // visible to this thread.
    for (std::thread& thread : threads)
        thread.join();
    for (const auto& row : answers)
    {
        EXPECT_EQ(ClassOf<FakeEngine::MonoBehaviour>(), row[0]);
        EXPECT_EQ(ClassOf<FakeEngine::Component>(), row[1]);
        EXPECT_EQ(ClassOf<FakeEngine::Component>(), row[2]);
        EXPECT_EQ(nullptr, row[3]);
    }
}

TEST_F(ScriptingManagerAwake, AttributeQueriesCallTheEngineHelper)
{
    {
        LogCapture log;
        manager.AwakeAfterLoad();
    }
    // The answer can be a parent of the class asked about: MonoBehaviour yields Behaviour, while
    // Component has no such class and yields null.
    EXPECT_EQ(ClassOf<FakeEngine::Behaviour>(),
              GetParentTypeDisallowingMultipleInclusion(ClassOf<FakeEngine::MonoBehaviour>()));
    EXPECT_EQ(nullptr, GetParentTypeDisallowingMultipleInclusion(ClassOf<FakeEngine::Component>()));
    ScriptingArrayPtr required = GetRequiredComponents(ClassOf<FakeEngine::MonoBehaviour>());
    ASSERT_NE(nullptr, required);
    EXPECT_EQ(1, required->get_Length());
    // The 7 differs from the neutral answer 0 checked below, so it shows that the helper was
    // really reached.
    EXPECT_EQ(7, GetDefaultExecutionOrderFor(ClassOf<FakeEngine::MonoBehaviour>()));
    // A raising helper is logged and gives the neutral answer.
    LogCapture log;
    EXPECT_EQ(0, GetDefaultExecutionOrderFor(ClassOf<FakeEngine::Behaviour>()));
    EXPECT_EQ(nullptr, GetRequiredComponents(ClassOf<FakeEngine::Behaviour>()));
    // Each raising call adds one entry, in call order, so entry 0 belongs to
    // GetDefaultExecutionOrderFor. An ASSERT, since the entries are indexed next.
    ASSERT_EQ(2u, log.messages.size());
    // The entry's wording depends on whether the engine assembly holds the
    // stack-trace helper, which other tests of this process add to it for
    // good (the class registry lives as long as the process): only the
    // exception's own message is common to both forms.
    EXPECT_NE(std::string::npos, log.messages[0].text.find("order failed"));
    EXPECT_EQ(kLogTypeException, log.messages[0].type);
}

TEST_F(ScriptingManagerAwake, LookupsByAssemblyNamespaceAndName)
{
    {
        LogCapture log;
        manager.AwakeAfterLoad();
    }
    // A nested class is named with its outer class and a slash, under the outer class's namespace.
    // When the nested part is unknown, the answer is null and not the outer class.
    EXPECT_EQ(ClassOf<FakeEngine::Outer::Inner>(), FindScriptingClass("DazazEngine.dll", "DazazEngine", "Outer/Inner"));
    EXPECT_EQ(nullptr, FindScriptingClass("DazazEngine.dll", "DazazEngine", "Outer/Missing"));
    // An assembly name without extension matches the image.
    EXPECT_EQ(ClassOf<FakeEngine::Outer>(), FindScriptingClass("DazazEngine", "DazazEngine", "Outer"));
    // The core library can be searched although mscorlib.dll is not among the names given to the
    // manager.
    EXPECT_EQ(ClassOf<System::String>(), FindScriptingClass("mscorlib.dll", "System", "String"));
    // This assembly is named in the manager but has no image, so a lookup in it ends in null.
    EXPECT_EQ(nullptr, FindScriptingClass("Assembly-CSharp.dll", "", "Player"));
    EXPECT_EQ(ClassOf<FakeEngine::MonoBehaviour>(), ClassForNativeTypeName("MonoBehaviour"));
    {
        LogCapture log;
        EXPECT_EQ(nullptr, RequireScriptingClass("DazazEngine.dll", "DazazEngine", "Nothing"));
        EXPECT_EQ(nullptr, RequireCorlibClass("System", "Nothing"));
        // Outer exists, so what is missing here is the method, and the entry names both the method
        // and its class.
        EXPECT_TRUE(RequireScriptingMethod("DazazEngine.dll", "DazazEngine", "Outer", "Go").IsNull());
        EXPECT_TRUE(RequireCorlibMethod("System", "String", "Nothing").IsNull());
        // Four misses give four entries in call order, one each, which is why the texts can be
        // checked by index.
        ASSERT_EQ(4u, log.messages.size());
        EXPECT_EQ("Unable to find type [DazazEngine.dll]DazazEngine.Nothing", log.messages[0].text);
        EXPECT_EQ("Unable to find corlib type System.Nothing", log.messages[1].text);
        EXPECT_EQ("Unable to find method Go in [DazazEngine.dll]DazazEngine.Outer", log.messages[2].text);
        EXPECT_EQ("Unable to find method Nothing in corlib System.String", log.messages[3].text);
    }
}

TEST(ScriptingMethodSearch, FiltersAndParents)
{
    // No manager awakes in this test, so it opens the assembly itself and can run alone.
    ro2ded::OpenAssembly("DazazEngine.dll");
    ScriptingClassPtr lookups = ClassOf<FakeEngine::Lookups>();
    ScriptingClassPtr derived = ClassOf<FakeEngine::DerivedLookups>();
    // Run has two overloads. Both are fetched from the runtime first so that each search below can
    // be checked for the exact overload it returns.
    const auto* runWithArgument = ro2ded::GetClassMethod(lookups, "Run", 1);
    const auto* runWithout = ro2ded::GetClassMethod(lookups, "Run", 0);
    // An argument count of -1 accepts any overload, and here the one with an argument comes back.
    // The no-arguments filter or a count of 0 selects the other.
    EXPECT_EQ(runWithArgument, FindScriptingMethodByName(lookups, "Run", -1).method);
    EXPECT_EQ(runWithout, FindScriptingMethodFiltered(lookups, "Run", -1, kMethodFilterNoArguments).method);
    EXPECT_EQ(runWithout, FindScriptingMethodByName(lookups, "Run", 0).method);
    // The instance and static filters reject a method by its kind even when the name matches:
    // Static passes only the second of them, and Run, an instance method, fails it.
    EXPECT_TRUE(FindScriptingMethodFiltered(lookups, "Static", -1, kMethodFilterInstanceOnly).IsNull());
    EXPECT_FALSE(FindScriptingMethodFiltered(lookups, "Static", -1, kMethodFilterStaticOnly).IsNull());
    EXPECT_TRUE(FindScriptingMethodFiltered(lookups, "Run", -1, kMethodFilterStaticOnly).IsNull());
    // Parents are searched unless flag 8 forbids it.
    EXPECT_FALSE(FindScriptingMethodByName(derived, "OnlyHere", -1).IsNull());
    EXPECT_TRUE(FindScriptingMethodFiltered(derived, "OnlyHere", -1, kMethodFilterNoParentSearch).IsNull());
    EXPECT_EQ(ro2ded::GetClassMethod(derived, "Run", 1), FindScriptingMethodByName(derived, "Run", 1).method);
    // An inherited method is returned as the parent's own record, so this is the same pointer as
    // the one found on lookups.
    EXPECT_EQ(runWithout, FindScriptingMethodByName(derived, "Run", 0).method);
    // A null class gives an empty result, so callers may pass on a failed class lookup.
    EXPECT_TRUE(FindScriptingMethodWithFlags(nullptr, "Run", 0).IsNull());
    // Below: stops before the stop class.
    EXPECT_TRUE(FindScriptingMethodBelow("OnlyHere", derived, lookups).IsNull());
    // With a null stop class the walk is not cut short and reaches the parent that declares
    // OnlyHere.
    EXPECT_FALSE(FindScriptingMethodBelow("OnlyHere", derived, nullptr).IsNull());

    ScriptingClassPtr script = ClassOf<FakeEngine::Script>();
    ScriptingClassPtr generic = ClassOf<FakeEngine::GenericBase<int32_t>>();
    // A class that is not generic is its own answer. A generic one is passed over for its parent:
    // GenericBase<int32_t> leads to Lookups.
    EXPECT_EQ(script, FirstNonGenericClass(script, nullptr));
    EXPECT_EQ(lookups, FirstNonGenericClass(generic, nullptr));
    // Reaching the stop class ends the walk, and it is returned even though it is generic.
    EXPECT_EQ(generic, FirstNonGenericClass(generic, generic));
}

TEST(ScriptingCaches, BuildersRegisterOnceAndRunInOrder)
{
    // Static so that the lambdas can use it without a capture, and because the callbacks stay
    // registered after the test and may run again: a plain local would be gone by then.
    static std::string order;
    order.clear();
    ScriptingCacheCallback first = [] { order += "a"; };
    ScriptingCacheCallback second = [] { order += "b"; };
    RegisterScriptingCacheCallbacks(first, nullptr);
    RegisterScriptingCacheCallbacks(second, nullptr);
    // Registering the same callback again must neither run it twice nor move it behind the second:
    // "ab" is expected, not "aba" or "ba".
    RegisterScriptingCacheCallbacks(first, nullptr);
    RunScriptingCacheBuilders();
    EXPECT_NE(std::string::npos, order.find("ab"));
    EXPECT_EQ(1u, std::count(order.begin(), order.end(), 'a'));
}

TEST(ScriptingStatics, TheStringMapIsMadeAtEngineInitialisation)
{
    GetInitCleanupRegistry().RunInitializers();
    ScriptingStringMap* map = GetScriptingStringMap();
    ASSERT_NE(nullptr, map);
    (*map)[core::string("key")] = core::string("value");
    // Creating the statics again must keep the existing map: same address, and the entry stored
    // above still there. The size of 1 also requires that no other key was stored earlier in the
    // process.
    CreateScriptingStatics();
    EXPECT_EQ(map, GetScriptingStringMap());
    EXPECT_EQ(1u, map->size());
}

TEST(ScriptFieldQueries, GenericListAndDictionaryClasses)
{
    EXPECT_FALSE(IsGenericListClass(ClassOf<System::String>()));
    EXPECT_FALSE(IsGenericDictionaryClass(nullptr));
    // Asked again once each definition is known: a known list definition
    // never answers for a dictionary, nor the other way round.
    RuntimeClass* list = ClassOf<System::Collections::Generic::List<int32_t>>();
    RuntimeClass* dictionary = ClassOf<System::Collections::Generic::Dictionary<int32_t, int32_t>>();
    // The pass number is printed with a failure, which tells a first answer from a repeated one.
    for (int pass = 0; pass < 2; ++pass)
    {
        EXPECT_TRUE(IsGenericListClass(list)) << pass;
        EXPECT_FALSE(IsGenericDictionaryClass(list)) << pass;
        EXPECT_TRUE(IsGenericDictionaryClass(dictionary)) << pass;
        EXPECT_FALSE(IsGenericListClass(dictionary)) << pass;
        EXPECT_FALSE(IsGenericListClass(ClassOf<System::String>())) << pass;
    }
    EXPECT_NE(nullptr, GetGenericListItemsField(list));
    EXPECT_EQ(nullptr, GetGenericListItemsField(ClassOf<System::String>()));
    // Value-initialised, so the members not set below are zero or null; only the name, type and
    // parent are filled in for the message.
    ro2ded::FieldInfo field{};
    field.name = "m_Layer";
    // The type is held as the address of a function that yields the class, whereas parent holds
    // the class itself.
    field.type = &ClassOf<System::StringSplitOptions>;
    field.parent = ClassOf<FakeEngine::Outer>();
    // Both class names appear bare in the message, without System or the engine namespace in
    // front.
    EXPECT_EQ("Unsupported enum type 'StringSplitOptions' used for field 'm_Layer' in class 'Outer'",
              std::string(UnsupportedEnumTypeMessage(&field).c_str()));
}
} // namespace
