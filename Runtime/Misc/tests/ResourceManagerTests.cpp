/*
 * Exercises the resource manager's path table and dependency records through reading, writing, id
 * remapping, preloading and id collection. EncodeTable builds the stored bytes by hand, the
 * manager reads them, and IDsOf, KeysOf and RecordIDs turn its contents into plain vectors for
 * comparison. The fixture gives each test a fresh manager and swaps in a recording persistent
 * manager, whose list of load requests shows the order of a preload. Global state (persistent
 * manager, class query, script ids, manager slot) is shared with the rest of the process, so it is
 * put back after use.
 */
#include <map>
#include <set>

#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/tests/ResourcesTestSupport.h"
#include "Runtime/core/object/PersistentManager.h"
#include "Runtime/serialize/GenerateIDFunctor.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace resource_manager_tests
{
using namespace resources_test;

namespace
{
// Records every load request; loads nothing.
class RecordingPersistentManager : public PersistentManager
{
public:
    // The lookups answer as for an unknown object: false, id 0 or null. LoadObject is the one
    // override that leaves a trace.
    bool InstanceIDToSerializedObjectIdentifier(InstanceID, SerializedObjectIdentifier&) override { return false; }
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier&) override { return 0; }
    void MakeObjectUnpersistent(InstanceID, UnpersistMode) override {}
    // Since the result is null, no object comes into memory, and an id requested twice appears
    // twice in the list. The preload test depends on those repeats.
    Object* LoadObject(InstanceID id) override
    {
        loads.push_back(id);
        return nullptr;
    }
    Object* ReadObjectThreaded(InstanceID) override { return nullptr; }
    Object* GetPreparingObject(InstanceID) override { return nullptr; }
    bool IsObjectAvailable(InstanceID) override { return false; }

    std::vector<InstanceID> loads;
};

// Kept at namespace scope because the class query is a plain function pointer and cannot carry
// test state. TearDown empties it so that ids do not leak into the next test.
std::set<InstanceID> gScriptIDs;
// Stands in for the class lookup of objects that are not in memory: ids in the set are reported as
// MonoScript, others get null, meaning the class is unknown.
const TypeRecord* ScriptClassQuery(InstanceID id)
{
    return gScriptIDs.count(id) != 0 ? TypeOf<MonoScript>() : nullptr;
}

// One dependency record as plain ids, so expected data can be written as a literal such as {30,
// {1}}.
struct StoredDependency
{
    SInt32 object;
    std::vector<SInt32> dependencies;
};

// The stored form of a table, written independently of the transfer code.
std::vector<UInt8> EncodeTable(const std::vector<std::pair<std::string, SInt32>>& entries,
                               const std::vector<StoredDependency>& records, bool bigEndian = false)
{
    // Layout: entry count, then key and reference per entry; record count, then per record its
    // object, its dependency count and the dependencies. One entry {"a", 2} without records gives
    // 1, "a", reference 2, 0.
    ByteWriter out;
    // Set before the first write so the whole buffer has one byte order.
    out.bigEndian = bigEndian;
    out.Int(static_cast<UInt32>(entries.size()));
    for (const auto& entry : entries)
    {
        out.String(entry.first);
        out.Reference(entry.second);
    }
    out.Int(static_cast<UInt32>(records.size()));
    for (const StoredDependency& record : records)
    {
        out.Reference(record.object);
        out.Int(static_cast<UInt32>(record.dependencies.size()));
        for (SInt32 id : record.dependencies)
            out.Reference(id);
    }
    return out.out;
}

// Keeps the order of iteration, which lets tests check the order of entries with equal keys and
// not just their presence.
std::vector<SInt32> IDsOf(ResourceManager::Range range)
{
    std::vector<SInt32> ids;
    for (auto it = range.first; it != range.second; ++it)
        ids.push_back(it->second.GetInstanceID());
    return ids;
}

// Lists a key once per entry, so duplicates stay visible: three entries under one key give three
// strings.
std::vector<std::string> KeysOf(const ResourceManager& manager)
{
    std::vector<std::string> keys;
    for (const auto& entry : manager.GetContainer())
        keys.push_back(entry.first.c_str());
    return keys;
}

// Reports the records in the order they are held, without sorting here, so the result shows
// whether the manager sorted them.
std::vector<SInt32> RecordIDs(const ResourceManager& manager)
{
    std::vector<SInt32> ids;
    for (const ResourceManager_Dependency& record : manager.GetDependentAssets())
        ids.push_back(record.m_Object.GetInstanceID());
    return ids;
}

// Appends at the end whatever the id. Tests that go on to walk dependencies call SortDependencies
// after the last record is added; the read paths sort by themselves.
void AddRecord(ResourceManager& manager, SInt32 object, std::initializer_list<SInt32> dependencies)
{
    ResourceManager_Dependency record;
    record.m_Object = PPtr<Object>::FromInstanceID(object);
    for (SInt32 id : dependencies)
        record.m_Dependencies.push_back(PPtr<Object>::FromInstanceID(id));
    manager.GetDependentAssets().push_back(record);
}

// The stored layout of a manager that only has dependency records.
struct DependenciesOnly
{
    // The member name and the type string become part of the type tree, and they have to equal the
    // manager's own for its reader to match this field.
    dynamic_array<ResourceManager_Dependency> m_DependentAssets{kMemTempAlloc};
    static const char* GetTypeString() { return "ResourceManager"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(m_DependentAssets); }
};

// Owns the manager and the recording persistent manager for the length of one test. The manager is
// not put in the global manager slot; tests that need it there set and clear the slot themselves.
class ResourceManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        manager = Create<ResourceManager>();
        ASSERT_NE(nullptr, manager);
        // Remembered before the swap so TearDown can reinstate it.
        previousPersistentManager = GetPersistentManagerPtr();
        SetPersistentManager(&persistent);
    }
    void TearDown() override
    {
        // The recorder is a member of the fixture and dies with it, so the global pointer must
        // stop referring to it here.
        SetPersistentManager(previousPersistentManager);
        // Done for every test, including those that set no query, so a test cannot inherit the
        // script lookup of an earlier one.
        SetUnloadedObjectClassQuery(nullptr);
        gScriptIDs.clear();
        Object::Delete(manager);
    }

    ResourceManager* manager = nullptr;
    RecordingPersistentManager persistent;
    PersistentManager* previousPersistentManager = nullptr;
};
} // namespace

TEST_F(ResourceManagerTest, RegisteredAsGlobalManagerThatReferenceScansSkip)
{
    EXPECT_EQ(147, TypeOf<ResourceManager>()->persistentTypeID);
    EXPECT_TRUE(manager->Is<GlobalGameManager>());
    EXPECT_TRUE(manager->SkipInReferenceScan());
}

TEST_F(ResourceManagerTest, PlainReadKeepsFileOrderOfEqualKeysAndLowersOnlyTheQuery)
{
    // The ids under "a/b" come as 5, 7, 3, so ordering equal keys by id would give 3, 5, 7 and
    // fail. '/' (0x2F) is below 'b' (0x62), which puts "a/b" ahead of "ab".
    ReadObject<BinaryReadTransfer>(
        *manager, EncodeTable({{"a/b", 5}, {"ab/", 9}, {"Ab", 11}, {"ab", 8}, {"a/b", 7}, {"a/b", 3}}, {}));

    // Byte order: "Ab" (0x41) first, "ab" before "ab/".
    EXPECT_EQ((std::vector<std::string>{"Ab", "a/b", "a/b", "a/b", "ab", "ab/"}), KeysOf(*manager));
    EXPECT_EQ((std::vector<SInt32>{5, 7, 3}), IDsOf(manager->GetPathRange(core::string("A/B"))));
    EXPECT_EQ((std::vector<SInt32>{5, 7, 3}), IDsOf(manager->FindAllWithPath(core::string("a/b"))));
    // Stored keys are not lowered: the entry stored as "Ab" (11) is out of
    // reach of every query.
    EXPECT_EQ((std::vector<SInt32>{8}), IDsOf(manager->GetPathRange(core::string("Ab"))));
    // "Ab" and "AB" are both lowered to "ab" and so find the same entry, 8.
    EXPECT_EQ((std::vector<SInt32>{8}), IDsOf(manager->GetPathRange(core::string("AB"))));
    // A query has to match a whole key: "a" is the start of several keys but equals none.
    EXPECT_TRUE(IDsOf(manager->GetPathRange(core::string("a"))).empty());
    // GetAll does not go through a query, so it also counts the entry stored as "Ab".
    EXPECT_EQ(6u, IDsOf(manager->GetAll()).size());
}

TEST_F(ResourceManagerTest, ReadSortsDependencyRecordsByObjectID)
{
    ReadObject<BinaryReadTransfer>(*manager, EncodeTable({}, {{30, {1}}, {-10, {2, 3}}, {20, {}}}));
    // The comparison is signed: -10 comes first, whereas as an unsigned value it would come last.
    EXPECT_EQ((std::vector<SInt32>{-10, 20, 30}), RecordIDs(*manager));
    const ResourceManager_Dependency& first = manager->GetDependentAssets()[0];
    // The -10 record was second in the file and is now at index 0, so this checks that a record's
    // dependencies move with it. The assertion stops the test before a short list is indexed.
    ASSERT_EQ(2u, first.m_Dependencies.size());
    EXPECT_EQ(2, first.m_Dependencies[0].GetInstanceID());
    EXPECT_EQ(3, first.m_Dependencies[1].GetInstanceID());
    // Read arrays carry no spare capacity.
    EXPECT_EQ(3u, manager->GetDependentAssets().capacity());
}

TEST_F(ResourceManagerTest, SwappedReadMatchesPlainRead)
{
    const std::vector<std::pair<std::string, SInt32>> entries = {{"x", 4}, {"b", 6}, {"x", 2}};
    const std::vector<StoredDependency> records = {{6, {4, 2}}, {2, {}}};
    // The buffer is written big endian, the opposite of what the plain read tests use, and the
    // swapped reader must arrive at the same kind of table.
    ReadObject<SwappedBinaryReadTransfer>(*manager, EncodeTable(entries, records, true));
    EXPECT_EQ((std::vector<std::string>{"b", "x", "x"}), KeysOf(*manager));
    EXPECT_EQ((std::vector<SInt32>{4, 2}), IDsOf(manager->GetPathRange(core::string("X"))));
    EXPECT_EQ((std::vector<SInt32>{2, 6}), RecordIDs(*manager));
    // After sorting, index 1 is record 6. Its dependencies stay as stored, 4 then 2: records are
    // sorted, the lists inside them are not.
    ASSERT_EQ(2u, manager->GetDependentAssets()[1].m_Dependencies.size());
    EXPECT_EQ(2, manager->GetDependentAssets()[1].m_Dependencies[1].GetInstanceID());
}

TEST_F(ResourceManagerTest, WriterProducesKeyOrderAndReadsBackIdentically)
{
    // Added as b, a, b. The written order is by key, and the two "b" entries keep their order of
    // insertion, 1 before 3.
    manager->AddResource(core::string("b"), PPtr<Object>::FromInstanceID(1));
    manager->AddResource(core::string("a"), PPtr<Object>::FromInstanceID(2));
    manager->AddResource(core::string("b"), PPtr<Object>::FromInstanceID(3));
    AddRecord(*manager, 9, {1, 2});

    const std::vector<UInt8> written = WriteObject(*manager);
    // Compared with hand-built bytes, because an error made alike in writing and reading would
    // cancel out in a round trip.
    EXPECT_EQ(EncodeTable({{"a", 2}, {"b", 1}, {"b", 3}}, {{9, {1, 2}}}), written);

    ResourceManager* copy = Create<ResourceManager>();
    ReadObject<BinaryReadTransfer>(*copy, written);
    EXPECT_EQ(KeysOf(*manager), KeysOf(*copy));
    EXPECT_EQ((std::vector<SInt32>{1, 3}), IDsOf(copy->GetPathRange(core::string("b"))));
    // Writing the copy again must give the same bytes, which covers the records as well as the
    // entries.
    EXPECT_EQ(written, WriteObject(*copy));
    Object::Delete(copy);
}

TEST_F(ResourceManagerTest, ReadingReplacesExistingEntries)
{
    manager->AddResource(core::string("old"), PPtr<Object>::FromInstanceID(1));
    AddRecord(*manager, 50, {1});
    // The input holds one entry and zero records. Both old collections must go: a read replaces
    // the contents and does not merge, and a record count of 0 empties the list.
    ReadObject<BinaryReadTransfer>(*manager, EncodeTable({{"new", 2}}, {}));
    EXPECT_EQ((std::vector<std::string>{"new"}), KeysOf(*manager));
    EXPECT_TRUE(manager->GetDependentAssets().empty());
}

TEST_F(ResourceManagerTest, DamagedCountsAreRefusedWithoutLosingEntries)
{
    manager->AddResource(core::string("kept"), PPtr<Object>::FromInstanceID(1));
    // The largest positive signed count, one that turns negative as a signed number, and a
    // believable 3 with data for just one entry. The last is only found out once the data ends,
    // after an entry could already have been read.
    for (UInt32 count : {0x7FFFFFFFu, 0x80000000u, 3u})
    {
        ByteWriter out;
        out.Int(count);
        out.String("x");
        out.Reference(2);
        // Created anew for each count, so a message from one round cannot satisfy the check of the
        // next.
        LogCapture log;
        ReadObject<BinaryReadTransfer>(*manager, out.out);
        EXPECT_EQ((std::vector<std::string>{"kept"}), KeysOf(*manager)) << count;
        EXPECT_FALSE(log.messages.empty()) << count;
    }
}

TEST_F(ResourceManagerTest, TypeTreeHasTheStoredLayout)
{
    TypeTree tree;
    GenerateTypeTree(*manager, tree, 0);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("ResourceManager", root.Type());
    EXPECT_STREQ("Base", root.Name());

    // An array node has two children, the size and then one element description, which is why the
    // walk goes to the first child and on to its sibling to reach the element.
    const TypeTreeIterator container = root.FirstChild();
    EXPECT_EQ("map m_Container", Describe(container));
    const TypeTreeIterator array = container.FirstChild();
    EXPECT_EQ("Array Array", Describe(array));
    EXPECT_EQ("int size", Describe(array.FirstChild()));
    const TypeTreeIterator pair = array.FirstChild().NextSibling();
    EXPECT_EQ("pair data", Describe(pair));
    EXPECT_EQ("string first", Describe(pair.FirstChild()));
    EXPECT_EQ("PPtr<Object> second", Describe(pair.FirstChild().NextSibling()));

    const TypeTreeIterator dependent = container.NextSibling();
    EXPECT_EQ("vector m_DependentAssets", Describe(dependent));
    // Steps from the vector to its array, to the size, and across to the element.
    const TypeTreeIterator record = dependent.FirstChild().FirstChild().NextSibling();
    EXPECT_EQ("ResourceManager_Dependency data", Describe(record));
    EXPECT_EQ("PPtr<Object> m_Object", Describe(record.FirstChild()));
    const TypeTreeIterator dependencies = record.FirstChild().NextSibling();
    EXPECT_EQ("vector m_Dependencies", Describe(dependencies));
    EXPECT_EQ("PPtr<Object> data", Describe(dependencies.FirstChild().FirstChild().NextSibling()));
    // Nothing may follow the records; an extra field would change the stored layout.
    EXPECT_TRUE(dependent.NextSibling().IsNull());
}

TEST_F(ResourceManagerTest, SafeReadRoundTripsThroughItsOwnTree)
{
    manager->AddResource(core::string("p"), PPtr<Object>::FromInstanceID(4));
    manager->AddResource(core::string("p"), PPtr<Object>::FromInstanceID(2));
    manager->AddResource(core::string("o"), PPtr<Object>::FromInstanceID(8));
    AddRecord(*manager, 8, {4});
    // Record 8 is added before record 4 and left unsorted, so the order 4, 8 in the copy shows
    // that the tree-driven read ends with sorted records.
    AddRecord(*manager, 4, {2, 8});

    TypeTree tree;
    GenerateTypeTree(*manager, tree, 0);
    ResourceManager* copy = Create<ResourceManager>();
    // This entry must be gone afterwards, as the tree contains a container and its contents
    // replace the old ones.
    copy->AddResource(core::string("stale"), PPtr<Object>::FromInstanceID(1));
    ReadWithTree(tree, WriteObject(*manager), *copy);

    EXPECT_EQ((std::vector<std::string>{"o", "p", "p"}), KeysOf(*copy));
    EXPECT_EQ((std::vector<SInt32>{4, 2}), IDsOf(copy->GetPathRange(core::string("P"))));
    EXPECT_EQ((std::vector<SInt32>{4, 8}), RecordIDs(*copy));
    ASSERT_EQ(2u, copy->GetDependentAssets()[0].m_Dependencies.size());
    // Index 0 is record 4 after sorting, so its second dependency is 8.
    EXPECT_EQ(8, copy->GetDependentAssets()[0].m_Dependencies[1].GetInstanceID());
    Object::Delete(copy);
}

TEST_F(ResourceManagerTest, SafeReadWithoutContainerKeepsEntriesAndSortsRecords)
{
    manager->AddResource(core::string("kept"), PPtr<Object>::FromInstanceID(1));
    // The tree made from this type has no container field. A missing field leaves the manager's
    // entries alone, unlike a container that is present but empty, and the records are sorted all
    // the same.
    DependenciesOnly stored;
    for (SInt32 id : {30, 10, 20})
    {
        ResourceManager_Dependency record;
        record.m_Object = PPtr<Object>::FromInstanceID(id);
        stored.m_DependentAssets.push_back(record);
    }
    ReadThroughTypeTree(stored, *manager);
    EXPECT_EQ((std::vector<std::string>{"kept"}), KeysOf(*manager));
    EXPECT_EQ((std::vector<SInt32>{10, 20, 30}), RecordIDs(*manager));
}

namespace
{
// Answers id + 100 and records what it saw.
class ShiftingFunctor : public GenerateIDFunctor
{
public:
    InstanceID GenerateInstanceID(InstanceID id, SInt32) override
    {
        // Notes the id before shifting it, so the list gives the visiting order in original ids.
        seen.push_back(id);
        // The shift makes a written-back id differ from the ids the test put in: 1 becomes 101.
        return id + 100;
    }
    std::vector<InstanceID> seen;
};
} // namespace

TEST_F(ResourceManagerTest, ReferencePassVisitsContainerThenRecordsAndWritesBack)
{
    manager->AddResource(core::string("b"), PPtr<Object>::FromInstanceID(1));
    manager->AddResource(core::string("a"), PPtr<Object>::FromInstanceID(2));
    AddRecord(*manager, 3, {4, 5});

    ShiftingFunctor functor;
    PPtrRemapTransfer remap(0, true);
    remap.SetGenerateIDFunctor(&functor);
    manager->TransferRemapPPtrs(remap);
    // The container is visited in key order, "a" (2) before "b" (1), though "b" was added first.
    // Then comes the record's own object, 3, followed by its dependencies.
    EXPECT_EQ((std::vector<InstanceID>{2, 1, 3, 4, 5}), functor.seen);
    // The entry is still found under its key; the pass changes ids and leaves paths as they are.
    EXPECT_EQ((std::vector<SInt32>{101}), IDsOf(manager->GetPathRange(core::string("b"))));
    EXPECT_EQ(105, manager->GetDependentAssets()[0].m_Dependencies[1].GetInstanceID());
}

TEST_F(ResourceManagerTest, PreloadLoadsScriptsFirstThenEverythingOncePerPassThroughCycles)
{
    // 1 -> {2, 3}; 2 -> {4 (script), 1}; 3 -> {5 (script)}; 4 -> {2}.
    AddRecord(*manager, 1, {2, 3});
    AddRecord(*manager, 2, {4, 1});
    AddRecord(*manager, 3, {5});
    AddRecord(*manager, 4, {2});
    manager->SortDependencies();
    // None of these ids belongs to an object in memory, so the query is what marks 4 and 5 as
    // scripts.
    gScriptIDs = {4, 5};
    SetUnloadedObjectClassQuery(&ScriptClassQuery);

    // In pass two each dependency is requested and then its own record walked: 2, below it 4,
    // below that 2 again (not walked again), back in record 2 the 1, and finally 3 and 5. The
    // starting id is requested just because record 2 refers to it.
    manager->PreloadDependencies(1);
    // Pass one: the scripts, in walk order. Pass two: every dependency in
    // walk order (a visited record is not walked again, but a reference to
    // it is still loaded).
    EXPECT_EQ((std::vector<InstanceID>{4, 5, 2, 4, 2, 1, 3, 5}), persistent.loads);
}

TEST_F(ResourceManagerTest, PreloadTakesLoadedObjectsClassFromTheObject)
{
    // A live script with no class query set, so its class can be learned only from the object
    // itself.
    MonoScript* script = Create<MonoScript>();
    const InstanceID scriptID = script->GetInstanceID();
    AddRecord(*manager, 7, {scriptID, 8});
    manager->SortDependencies();
    manager->PreloadDependencies(7);
    // The script is in memory (nothing to load); 8 is loaded in pass two only.
    EXPECT_EQ((std::vector<InstanceID>{8}), persistent.loads);
    Object::Delete(script);
}

TEST_F(ResourceManagerTest, CollectDependenciesListsEachIDOnce)
{
    AddRecord(*manager, 1, {2, 3});
    AddRecord(*manager, 2, {1, 3});
    AddRecord(*manager, 3, {4});
    manager->SortDependencies();
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    // Filled beforehand to show that ids are appended and existing content is kept.
    ids.push_back(99);
    // The starting id is part of the result, unlike in a preload, which begins with the
    // dependencies. The cycle between 1 and 2 ends because an id already listed is not added
    // again.
    manager->CollectDependencies(1, ids);
    EXPECT_EQ((std::vector<InstanceID>{99, 1, 2, 3, 4}), std::vector<InstanceID>(ids.begin(), ids.end()));

    dynamic_array<InstanceID> alone(kMemTempAlloc);
    // An id without a record still yields itself.
    manager->CollectDependencies(42, alone);
    EXPECT_EQ((std::vector<InstanceID>{42}), std::vector<InstanceID>(alone.begin(), alone.end()));
}

TEST_F(ResourceManagerTest, AsynchronousLoadListsEachResourceWithAllItsDependencies)
{
    manager->AddResource("ui/panel", PPtr<Object>::FromInstanceID(2));
    manager->AddResource("ui/panel", PPtr<Object>::FromInstanceID(6));
    manager->AddResource("audio/clip", PPtr<Object>::FromInstanceID(8));
    // The walk is depth first: 2, then 4 and its 12, and only then 10. Breadth first would give 2,
    // 4, 10, 12. Resource 6 has no record and adds just itself.
    AddRecord(*manager, 2, {4, 10});
    AddRecord(*manager, 4, {12, 2}); // a dependency's own record is followed, each id once
    manager->SortDependencies();
    // The collecting function takes no manager argument and finds it through this slot.
    SetManagerPtrInContext(kResourceManager, manager);
    const struct
    {
        const char* path;
        std::vector<InstanceID> ids;
    } cases[] = {
        {"UI/Panel", {2, 4, 12, 10, 6}},
        {"audio/clip", {8}},
        {"", {8, 2, 4, 12, 10, 6}},
        {"ui", {}},
    };
    for (const auto& c : cases)
    {
        dynamic_array<InstanceID> ids(kMemTempAlloc);
        // The path is matched without regard to the case of the query, and "ui" finds nothing
        // because a leading folder is not a key.
        CollectResourceInstanceIDsForLoad(c.path, ids);
        EXPECT_EQ(c.ids, std::vector<InstanceID>(ids.begin(), ids.end())) << c.path;
    }
    // With the slot empty the collection must return no ids. Clearing it also keeps the slot from
    // pointing at a manager that TearDown deletes.
    SetManagerPtrInContext(kResourceManager, nullptr);
    dynamic_array<InstanceID> none(kMemTempAlloc);
    CollectResourceInstanceIDsForLoad("ui/panel", none);
    EXPECT_TRUE(none.empty());
}

TEST_F(ResourceManagerTest, ManagerTableSlotTwelve)
{
    // Creating a manager in SetUp does not register it, so the slot is null until it is set
    // explicitly. This also relies on other tests having cleared it.
    EXPECT_EQ(nullptr, GetResourceManager());
    SetManagerPtrInContext(kResourceManager, manager);
    EXPECT_EQ(manager, GetResourceManager());
    SetManagerPtrInContext(kResourceManager, nullptr);
}
} // namespace resource_manager_tests
