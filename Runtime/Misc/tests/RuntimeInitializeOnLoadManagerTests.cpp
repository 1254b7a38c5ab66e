/*
 * Drives the manager that calls static start-up methods from stored index lists, with a fake
 * scripting runtime in place of a real one. The fixture installs the fake, fills the manager's
 * assembly, namespace, class and method tables, and each execution test compares the recorded call
 * names with the expected sequence. An entry in an execution list indexes the method table, whose
 * rows point to a class, which in turn points to an assembly and a namespace. Further tests cover
 * the scene-load triggers and the callback subscription. The last ones compare the stored form
 * with hand-encoded bytes and read it through type trees. The invoker and the manager slot are
 * global state, so they are put back after each test.
 */
#include <functional>
#include <set>
#include <string>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Misc/tests/ResourcesTestSupport.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace runtime_initialize_on_load_manager_tests
{
using namespace resources_test;

namespace
{
typedef RuntimeInitializeOnLoadManager Manager;

// A scripting runtime that knows some classes and methods and records calls.
class RecordingInvoker : public RuntimeInitializeMethodInvoker
{
public:
    // Looks up "assembly:namespace.class", for example "Assembly-CSharp.dll:Game.Loader". The
    // handle returned is the address of the string inside the set, which stays valid until that
    // element is removed, so tests must not change the set while a handle is in use.
    const void* FindClass(const char* assemblyName, const char* namespaceName, const char* className) override
    {
        const std::string key = std::string(assemblyName) + ":" + namespaceName + "." + className;
        auto it = classes.find(key);
        return it != classes.end() ? &*it : nullptr;
    }
    // The class handle must be a non-null result of FindClass. The part up to the colon is
    // dropped, so "Assembly-CSharp.dll:Game.Loader" with "Init" becomes "Game.Loader::Init".
    const void* FindMethod(const void* klass, const char* methodName) override
    {
        const std::string key =
            static_cast<const std::string*>(klass)->substr(static_cast<const std::string*>(klass)->find(':') + 1) +
            "::" + methodName;
        auto it = methods.find(key);
        return it != methods.end() ? &*it : nullptr;
    }
    void InvokeStatic(const void* method) override
    {
        // The call is recorded before the hook runs, so a hook that changes the manager cannot
        // hide the call that triggered it.
        calls.push_back(*static_cast<const std::string*>(method));
        if (onCall)
            onCall();
    }

    std::set<std::string> classes;
    std::set<std::string> methods;
    std::vector<std::string> calls;
    // Optional hook run inside each call; left empty it is skipped.
    std::function<void()> onCall;
};

// Builds an execution list from literal method indices, keeping their order and any repeats.
dynamic_array<SInt32> List(std::initializer_list<SInt32> values)
{
    dynamic_array<SInt32> list(kMemTempAlloc);
    for (SInt32 v : values)
        list.push_back(v);
    return list;
}

class RuntimeInitializeOnLoadManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        manager = Create<Manager>();
        ASSERT_NE(nullptr, manager);
        // The invoker installed before the test is remembered so that TearDown can restore it.
        previous = GetRuntimeInitializeMethodInvoker();
        SetRuntimeInitializeMethodInvoker(&invoker);
    }
    void TearDown() override
    {
        // The fake is a member of the fixture, so the global pointer to it has to go before the
        // fixture is destroyed.
        SetRuntimeInitializeMethodInvoker(previous);
        // The slot is cleared before the manager is deleted; otherwise it would keep a dangling
        // pointer after tests that registered the manager there.
        SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, nullptr);
        Object::Delete(manager);
    }

    // Appends a class row; its index is its position in the table. Indices are stored unchecked,
    // which lets tests add rows that point outside the name tables. m_NumOfMethods and
    // m_MethodIndex keep their defaults, which EncodeSample expects to be 0.
    void AddClass(const char* className, SInt32 assembly, SInt32 nameSpace, bool engine)
    {
        Manager::ClassInfo info;
        info.m_AssemblyNameIndex = assembly;
        info.m_NamespaceIndex = nameSpace;
        info.m_ClassName = className;
        info.m_IsDazazClass = engine;
        manager->m_ClassInfos.push_back(info);
    }
    // Appends a method row whose position is the number used in the execution lists. The order
    // number is stored data; the calls follow the lists.
    void AddMethod(SInt32 classIndex, const char* name, SInt32 order = 0)
    {
        Manager::ClassMethodInfo info;
        info.m_ClassIndex = classIndex;
        info.m_MethodName = name;
        info.m_OrderNumber = order;
        manager->m_ClassMethodInfos.push_back(info);
    }

    // Assemblies "DazazEngine.dll" and "Assembly-CSharp.dll"; namespaces ""
    // and "Game"; engine class Boot (methods 0, 1), game classes Loader
    // (method 2) and Missing (method 3, unknown to the runtime).
    void FillSample()
    {
        manager->m_AssemblyNames.push_back(core::string("DazazEngine.dll"));
        manager->m_AssemblyNames.push_back(core::string("Assembly-CSharp.dll"));
        manager->m_NamespaceNames.push_back(core::string(""));
        manager->m_NamespaceNames.push_back(core::string("Game"));
        AddClass("Boot", 0, 0, true);
        AddClass("Loader", 1, 1, false);
        AddClass("Missing", 1, 1, false);
        AddMethod(0, "Early", 1);
        AddMethod(0, "Late", 2);
        AddMethod(1, "Init", 3);
        AddMethod(2, "Gone", 4);
        // Method 4 fails at a later step than method 3: its class Loader is found, but the runtime
        // has no such method.
        AddMethod(1, "NotThere", 5);
        // The keys must match what FindClass and FindMethod build. Methods are listed without
        // their assembly.
        invoker.classes = {"DazazEngine.dll:.Boot", "Assembly-CSharp.dll:Game.Loader"};
        invoker.methods = {".Boot::Early", ".Boot::Late", "Game.Loader::Init"};
    }

    Manager* manager = nullptr;
    RecordingInvoker invoker;
    RuntimeInitializeMethodInvoker* previous = nullptr;
};

std::vector<std::string> Calls(std::initializer_list<const char*> names)
{
    return std::vector<std::string>(names.begin(), names.end());
}
} // namespace

TEST_F(RuntimeInitializeOnLoadManagerTest, RegisteredUnderItsID)
{
    EXPECT_EQ(300, TypeOf<Manager>()->persistentTypeID);
    EXPECT_TRUE(manager->Is<GlobalGameManager>());
}

TEST_F(RuntimeInitializeOnLoadManagerTest, EngineMethodsRunBeforeGameMethodsOfThePhase)
{
    FillSample();
    // Before the scene the engine list {1, 0} gives Late, Early and then the game list {2} gives
    // Init. Late has order number 2 and Early 1, so the list decides the order, not that number.
    manager->m_BeforeMethodExecutionOrders = List({2});
    manager->m_BeforeDazazMethodExecutionOrders = List({1, 0});
    // Method 0 belongs to the engine class Boot but stands in the game list here. It runs last,
    // which shows that the list an index is in decides its turn, not the class's engine flag.
    manager->m_AfterMethodExecutionOrders = List({2, 0});
    manager->m_AfterDazazMethodExecutionOrders = List({1});

    manager->ExecuteMethods(Manager::kBeforeSceneLoad);
    EXPECT_EQ(Calls({".Boot::Late", ".Boot::Early", "Game.Loader::Init"}), invoker.calls);
    invoker.calls.clear();
    manager->ExecuteMethods(Manager::kAfterSceneLoad);
    EXPECT_EQ(Calls({".Boot::Late", "Game.Loader::Init", ".Boot::Early"}), invoker.calls);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, RepeatedIndexCallsTwiceAndMissingOnesAreSkippedSilently)
{
    FillSample();
    // Index 3 fails at the class lookup and 4 at the method lookup. The walk goes on past both, so
    // the second 2 still calls Init.
    manager->m_BeforeMethodExecutionOrders = List({2, 3, 4, 2});
    LogCapture log;
    RunRuntimeInitializeMethods(*manager, true);
    EXPECT_EQ(Calls({"Game.Loader::Init", "Game.Loader::Init"}), invoker.calls);
    EXPECT_TRUE(log.messages.empty());
}

TEST_F(RuntimeInitializeOnLoadManagerTest, IndicesOutsideTheTablesAreSkipped)
{
    FillSample();
    AddClass("Broken", 7, 0, false);   // class 3: assembly index out of range
    AddClass("Broken2", 0, -1, false); // class 4: namespace index out of range
    AddMethod(3, "Early");             // method 5
    AddMethod(4, "Early");             // method 6
    AddMethod(99, "Early");            // method 7: class index out of range
    // The sample has methods 0 to 4 and three are added, so -1 and 1000 lie outside the method
    // table while 5, 6 and 7 are rows with bad links. The good indices 0 and 1 stand around them
    // to show that a skipped entry does not end the walk.
    manager->m_BeforeDazazMethodExecutionOrders = List({-1, 0, 5, 6, 7, 1000, 1});
    manager->ExecuteMethods(Manager::kBeforeSceneLoad);
    EXPECT_EQ(Calls({".Boot::Early", ".Boot::Late"}), invoker.calls);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, ListsAreCopiedBeforeTheFirstCall)
{
    FillSample();
    manager->m_BeforeDazazMethodExecutionOrders = List({0, 1});
    manager->m_BeforeMethodExecutionOrders = List({2});
    // The hook runs during the first call, Early, and empties both lists and the method table. The
    // copied entries 1 and 2 then point past the end of an empty table, so Late and Init are not
    // called.
    invoker.onCall = [&]
    {
        manager->m_BeforeDazazMethodExecutionOrders.clear();
        manager->m_BeforeMethodExecutionOrders.clear();
        manager->m_ClassMethodInfos.clear();
    };
    // The copies drive the walk; entries whose tables are gone by then are
    // skipped instead of read out of bounds.
    manager->ExecuteMethods(Manager::kBeforeSceneLoad);
    EXPECT_EQ(Calls({".Boot::Early"}), invoker.calls);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, SceneLoadTriggersRunOnlyForModesTwoAndFour)
{
    FillSample();
    manager->m_BeforeMethodExecutionOrders = List({0});
    manager->m_AfterMethodExecutionOrders = List({1});
    // No manager in slot 19 yet: nothing to run.
    RunBeforeSceneLoadMethods(2);
    // The lists are already filled, so the missing manager is what stops the call.
    EXPECT_TRUE(invoker.calls.empty());

    SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, manager);
    EXPECT_EQ(manager, GetRuntimeInitializeOnLoadManager());
    for (int mode : {0, 1, 3, 5})
    {
        RunBeforeSceneLoadMethods(mode);
        RunAfterSceneLoadMethods(mode);
    }
    EXPECT_TRUE(invoker.calls.empty());
    // Each mode runs the before list {0} and then the after list {1}, which gives Early, Late for
    // mode 2 and the same again for mode 4.
    for (int mode : {2, 4})
    {
        RunBeforeSceneLoadMethods(mode);
        RunAfterSceneLoadMethods(mode);
    }
    EXPECT_EQ(Calls({".Boot::Early", ".Boot::Late", ".Boot::Early", ".Boot::Late"}), invoker.calls);
}

TEST_F(RuntimeInitializeOnLoadManagerTest, ClassHooksSubscribeToTheBeforeAwakeCallbacks)
{
    FillSample();
    manager->m_BeforeMethodExecutionOrders = List({2});
    manager->m_AfterMethodExecutionOrders = List({0});
    SetManagerPtrInContext(kRuntimeInitializeOnLoadManager, manager);
    // This callback list is global and may already hold subscribers, so the test checks the change
    // in the count rather than a fixed number.
    SceneAwakeCallbacks& callbacks = GetGlobalCallbacks().beforeSceneAwake;
    const UInt32 before = callbacks.GetCount();
    Manager::InitializeClass();
    EXPECT_EQ(before + 1, callbacks.GetCount());

    AwakeFromLoadQueue queue(kMemTempAlloc);
    // The last argument is the load mode: 0 runs nothing, while 4 runs the before list. Early, in
    // the after list, must not appear, since these callbacks fire before the awake step.
    callbacks.Invoke(1, queue, 0);
    EXPECT_TRUE(invoker.calls.empty());
    callbacks.Invoke(1, queue, 4);
    EXPECT_EQ(Calls({"Game.Loader::Init"}), invoker.calls);

    // Without this the subscription would outlive the test and reach later tests through the
    // global callbacks.
    Manager::CleanupClass();
    EXPECT_EQ(before, callbacks.GetCount());
}

TEST_F(RuntimeInitializeOnLoadManagerTest, WithoutRuntimeNothingIsLookedUp)
{
    FillSample();
    manager->m_BeforeMethodExecutionOrders = List({0});
    // TearDown restores the earlier invoker, so setting null here does not leak into other tests.
    SetRuntimeInitializeMethodInvoker(nullptr);
    manager->ExecuteMethods(Manager::kBeforeSceneLoad);
    EXPECT_TRUE(invoker.calls.empty());
}

namespace
{
// The stored form of FillSample's manager with one entry per list, written
// independently of the transfer code.
std::vector<UInt8> EncodeSample(bool bigEndian)
{
    ByteWriter out;
    out.bigEndian = bigEndian;
    // Each array is stored as a 32-bit element count followed by its elements.
    out.Int(2);
    // A string is its length, its characters and zero padding to a multiple of 4. This one has 15
    // characters and takes 4 + 15 + 1 = 20 bytes.
    out.String("DazazEngine.dll");
    out.String("Assembly-CSharp.dll");
    out.Int(2);
    out.String("");
    out.String("Game");
    struct Class
    {
        UInt32 assembly, nameSpace;
        const char* name;
        bool engine;
    };
    out.Int(3);
    for (const Class& c : {Class{0, 0, "Boot", true}, Class{1, 1, "Loader", false}, Class{1, 1, "Missing", false}})
    {
        out.Int(c.assembly);
        out.Int(c.nameSpace);
        out.String(c.name);
        // These two zeros are m_NumOfMethods and m_MethodIndex, which AddClass does not set.
        out.Int(0);
        out.Int(0);
        out.Byte(c.engine ? 1 : 0);
        // The flag is a single byte, so three zero bytes follow it to bring the next class row
        // back to a multiple of 4.
        out.Pad();
    }
    struct Method
    {
        UInt32 classIndex;
        const char* name;
        UInt32 order;
    };
    out.Int(5);
    for (const Method& m : {Method{0, "Early", 1}, Method{0, "Late", 2}, Method{1, "Init", 3}, Method{2, "Gone", 4},
                            Method{1, "NotThere", 5}})
    {
        out.Int(m.classIndex);
        out.String(m.name);
        out.Int(m.order);
    }
    // The lists in stored order: engine before, engine after, game before, game after. Tests that
    // compare with these bytes must fill them with {1}, {0}, {2} and {4}.
    for (UInt32 list : {1u, 0u, 2u, 4u})
    {
        out.Int(1);
        out.Int(list);
    }
    return out.out;
}
} // namespace

TEST_F(RuntimeInitializeOnLoadManagerTest, BinaryFormRoundTripsInBothByteOrders)
{
    FillSample();
    manager->m_BeforeDazazMethodExecutionOrders = List({1});
    manager->m_AfterDazazMethodExecutionOrders = List({0});
    manager->m_BeforeMethodExecutionOrders = List({2});
    manager->m_AfterMethodExecutionOrders = List({4});
    // Checks the writer alone first, so a mistake that writer and reader share cannot cancel out
    // in the round trip.
    EXPECT_EQ(EncodeSample(false), WriteObject(*manager));

    for (bool swapped : {false, true})
    {
        Manager* read = Create<Manager>();
        if (swapped)
            ReadObject<SwappedBinaryReadTransfer>(*read, EncodeSample(true));
        else
            ReadObject<BinaryReadTransfer>(*read, EncodeSample(false));
        // Both passes are written back in the plain byte order, so the big-endian input has to end
        // in the same bytes. The streamed flag tells which pass failed.
        EXPECT_EQ(EncodeSample(false), WriteObject(*read)) << swapped;
        ASSERT_EQ(3u, read->m_ClassInfos.size());
        EXPECT_STREQ("Loader", read->m_ClassInfos[1].m_ClassName.c_str());
        EXPECT_TRUE(read->m_ClassInfos[0].m_IsDazazClass);
        EXPECT_EQ(5, read->m_ClassMethodInfos[4].m_OrderNumber);
        Object::Delete(read);
    }
}

TEST_F(RuntimeInitializeOnLoadManagerTest, TypeTreeNamesEveryField)
{
    TypeTree tree;
    GenerateTypeTree(*manager, tree, 0);
    std::vector<std::string> fields;
    // Walks the direct children of the root, so the expected names also fix the order in which the
    // fields are stored.
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        fields.push_back(Describe(it));
    EXPECT_EQ((std::vector<std::string>{"vector m_AssemblyNames", "vector m_NamespaceNames", "vector m_ClassInfos",
                                        "vector m_ClassMethodInfos", "vector m_BeforeDazazMethodExecutionOrders",
                                        "vector m_AfterDazazMethodExecutionOrders",
                                        "vector m_BeforeMethodExecutionOrders", "vector m_AfterMethodExecutionOrders"}),
              fields);
    // The third child of the root is m_ClassInfos. The element node is the second child of that
    // vector's first child.
    const TypeTreeIterator classInfo =
        tree.Root().FirstChild().NextSibling().NextSibling().FirstChild().FirstChild().NextSibling();
    EXPECT_EQ("ClassInfo data", Describe(classInfo));
    std::vector<std::string> members;
    for (TypeTreeIterator it = classInfo.FirstChild(); !it.IsNull(); it = it.NextSibling())
        members.push_back(Describe(it));
    EXPECT_EQ((std::vector<std::string>{"int m_AssemblyNameIndex", "int m_NamespaceIndex", "string m_ClassName",
                                        "int m_NumOfMethods", "int m_MethodIndex", "bool m_IsDazazClass"}),
              members);
    // The flag byte is padded to 4.
    EXPECT_NE(
        0u,
        classInfo.FirstChild().NextSibling().NextSibling().NextSibling().NextSibling().NextSibling().Node().m_MetaFlag &
            kAlignBytesFlag);
}

namespace
{
// A stored manager without m_AfterMethodExecutionOrders.
struct WithoutAfterList
{
    dynamic_array<SInt32> m_BeforeMethodExecutionOrders = dynamic_array<SInt32>(kMemTempAlloc);
    // The same root type name as the manager's, so the tree built from this structure describes a
    // manager that lacks the other fields.
    static const char* GetTypeString() { return "RuntimeInitializeOnLoadManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The member is named as in the manager because the type-tree reader matches fields by
        // name.
        TRANSFER(m_BeforeMethodExecutionOrders);
    }
};
} // namespace

TEST_F(RuntimeInitializeOnLoadManagerTest, SafeReadLeavesAbsentListsAsTheyWere)
{
    // Set before the read: the stored data has no such field, so 7 and 8 must still be there
    // afterwards, while the before list is replaced by 3 and 1.
    manager->m_AfterMethodExecutionOrders = List({7, 8});
    WithoutAfterList stored;
    stored.m_BeforeMethodExecutionOrders = List({3, 1});
    ReadThroughTypeTree(stored, *manager);
    EXPECT_EQ((std::vector<SInt32>{3, 1}), std::vector<SInt32>(manager->m_BeforeMethodExecutionOrders.begin(),
                                                               manager->m_BeforeMethodExecutionOrders.end()));
    EXPECT_EQ((std::vector<SInt32>{7, 8}), std::vector<SInt32>(manager->m_AfterMethodExecutionOrders.begin(),
                                                               manager->m_AfterMethodExecutionOrders.end()));

    // A full round trip through the manager's own tree.
    FillSample();
    // The lists still hold values from the first half, so all four are assigned again to match
    // EncodeSample. The other tables were absent from the stored data and still empty, so
    // FillSample's indices start at 0.
    manager->m_BeforeDazazMethodExecutionOrders = List({1});
    manager->m_AfterDazazMethodExecutionOrders = List({0});
    manager->m_BeforeMethodExecutionOrders = List({2});
    manager->m_AfterMethodExecutionOrders = List({4});
    TypeTree tree;
    GenerateTypeTree(*manager, tree, 0);
    Manager* read = Create<Manager>();
    // The object read starts out fresh, so the expected bytes can come only from the tree-driven
    // read of the written data.
    ReadWithTree(tree, WriteObject(*manager), *read);
    EXPECT_EQ(EncodeSample(false), WriteObject(*read));
    Object::Delete(read);
}
} // namespace runtime_initialize_on_load_manager_tests
