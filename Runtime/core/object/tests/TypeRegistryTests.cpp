/*
 * Exercises registration, numbering, lookup, class hooks and placeholder records, mostly on a
 * private registry built per test. A test first registers records, then calls BuildTypeIndices,
 * and only then relies on runtime indices, derivation checks or derived-class lists. The numbering
 * is depth-first: a class takes an index, its descendants take the ones directly after it, and
 * descendantCount gives the length of that run including the class itself. Lookups by id or name
 * and the hook passes need no numbering. The last test works on the process-wide registry and has
 * to put it back.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "tests/support/LogCapture.h"

namespace
{
// A registry over its own type table, with records owned by the fixture.
class TypeRegistryTest : public ::testing::Test
{
protected:
    // Members are constructed in declaration order, so m_Table has to stay declared above
    // m_Registry, which is given its address here.
    TypeRegistryTest() : m_Table(), m_Registry(&m_Table) {}

    // Adds a fresh record to m_Records and registers it at once, so base has to be null for a root
    // or point to a record that already exists. The returned pointer can serve as the base of
    // later calls.
    TypeRecord* Register(const char* name, SInt32 id, const TypeRecord* base, bool isAbstract = false,
                         ClassHook init = nullptr, ClassHook postInit = nullptr, ClassHook cleanup = nullptr)
    {
        m_Records.emplace_back();
        TypeRegistrationDescriptor descriptor;
        descriptor.image.base = base;
        descriptor.image.className = name;
        descriptor.image.persistentTypeID = id;
        descriptor.image.size = 32;
        descriptor.image.isAbstract = isAbstract;
        descriptor.record = &m_Records.back();
        descriptor.initializeClass = init;
        descriptor.postInitializeClass = postInit;
        descriptor.cleanupClass = cleanup;
        m_Registry.RegisterClass(descriptor);
        return &m_Records.back();
    }

    // Records exist before registration, so that a descriptor can name a base
    // that registers later.
    TypeRecord* NewRecord()
    {
        m_Records.emplace_back();
        return &m_Records.back();
    }
    // Fills a record obtained from NewRecord. Size, the abstract flag and the hooks keep the
    // descriptor's defaults, so use Register where a test depends on them.
    void RegisterInto(TypeRecord* record, const char* name, SInt32 id, const TypeRecord* base)
    {
        TypeRegistrationDescriptor descriptor;
        descriptor.image.base = base;
        descriptor.image.className = name;
        descriptor.image.persistentTypeID = id;
        descriptor.record = record;
        m_Registry.RegisterClass(descriptor);
    }

    // Returns the names in the order FindAllDerivedClasses delivers them, starting with base
    // itself. The false argument keeps abstract classes in the list. Call it after
    // BuildTypeIndices, as the order is that of the numbering.
    std::vector<std::string> NamesInIndexOrder(const TypeRecord* base)
    {
        dynamic_array<const TypeRecord*> records;
        m_Registry.FindAllDerivedClasses(base, records, false);
        std::vector<std::string> names;
        for (const TypeRecord* record : records)
            names.push_back(record->className);
        return names;
    }

    RuntimeTypeTable m_Table;
    TypeRegistry m_Registry;
    // A deque keeps the addresses of its elements when it grows at the end. Descriptors, base
    // links and the tests hold pointers to these records, and a vector would invalidate them on
    // reallocation.
    std::deque<TypeRecord> m_Records;
};

TEST(TypeRecord, PlaceholderValuesBeforeRegistration)
{
    TypeRecord record;
    EXPECT_EQ(nullptr, record.base);
    EXPECT_EQ(nullptr, record.factory);
    EXPECT_STREQ("[UNREGISTERED]", record.className);
    EXPECT_STREQ("", record.classNamespace);
    // Zero could not mark an unset id, because the tests below register Object under id 0.
    EXPECT_EQ(-1, record.persistentTypeID);
    EXPECT_EQ(-1, record.size);
    // Only the top bit is set, which lies far above any index the table can hold. Zero would not
    // do, since it is the index of the first numbered class.
    EXPECT_EQ(0x80000000u, record.runtimeTypeIndex);
    EXPECT_EQ(0u, record.descendantCount);
    EXPECT_FALSE(record.isAbstract);
    EXPECT_FALSE(record.isSealed);
    EXPECT_EQ(0u, record.attributeCount);
}

TEST_F(TypeRegistryTest, ChildBeforeParentIsNumberedAsParentFirst)
{
    // Registration order AssetBundle, NamedObject, EditorExtension: each
    // descriptor names a base that is still a placeholder.
    TypeRecord* object = Register("Object", 0, nullptr, true);
    TypeRecord* editorExtension = NewRecord();
    TypeRecord* namedObject = NewRecord();
    TypeRecord* assetBundle = NewRecord();
    RegisterInto(assetBundle, "AssetBundle", 142, namedObject);
    RegisterInto(namedObject, "NamedObject", 130, editorExtension);
    RegisterInto(editorExtension, "EditorExtension", 18, object);
    // Indices are worked out here from the base links, not during registration, which is why a
    // child may register before its parent.
    m_Registry.BuildTypeIndices();

    // The count includes the class itself. NamedObject has index 2 and count 2, so its range is 2
    // to 3: itself and AssetBundle. A leaf such as AssetBundle has count 1.
    const struct
    {
        const TypeRecord* record;
        UInt32 index;
        UInt32 count;
    } expected[] = {{object, 0, 4}, {editorExtension, 1, 3}, {namedObject, 2, 2}, {assetBundle, 3, 1}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.record->className);
        EXPECT_EQ(e.index, e.record->runtimeTypeIndex);
        EXPECT_EQ(e.count, e.record->descendantCount);
        // The table has to lead back from the index to the very same record, not just to one with
        // equal contents.
        EXPECT_EQ(e.record, m_Registry.GetTypeByRuntimeTypeIndex(e.index));
    }
    EXPECT_EQ(4, m_Table.count);
}

TEST_F(TypeRegistryTest, SiblingsAreNumberedByNameAndRangesNest)
{
    TypeRecord* object = Register("Object", 0, nullptr, true);
    TypeRecord* editorExtension = Register("EditorExtension", 18, object, true);
    TypeRecord* component = Register("Component", 2, editorExtension);
    TypeRecord* behaviour = Register("Behaviour", 8, component, true);
    TypeRecord* collider2D = Register("Collider2D", 53, behaviour, true);
    // Registered out of name order.
    TypeRecord* polygon = Register("PolygonCollider2D", 60, collider2D);
    TypeRecord* circle = Register("CircleCollider2D", 58, collider2D);
    TypeRecord* edge = Register("EdgeCollider2D", 68, collider2D);
    TypeRecord* box = Register("BoxCollider2D", 61, collider2D);
    TypeRecord* composite = Register("CompositeCollider2D", 66, collider2D);
    TypeRecord* capsule = Register("CapsuleCollider2D", 70, collider2D);
    TypeRecord* plainInt = Register("int", 100000, nullptr);
    m_Registry.BuildTypeIndices();

    // Siblings follow the alphabet although PolygonCollider2D registered first. With the four
    // ancestors at 0 to 3, Collider2D gets 4, BoxCollider2D 5 and PolygonCollider2D 10.
    EXPECT_EQ((std::vector<std::string>{"Collider2D", "BoxCollider2D", "CapsuleCollider2D", "CircleCollider2D",
                                        "CompositeCollider2D", "EdgeCollider2D", "PolygonCollider2D"}),
              NamesInIndexOrder(collider2D));

    const TypeRecord* colliders[] = {box, capsule, circle, composite, edge, polygon};
    const TypeRecord* bases[] = {collider2D, behaviour, component, editorExtension, object};
    for (const TypeRecord* collider : colliders)
    {
        for (const TypeRecord* base : bases)
            EXPECT_TRUE(collider->IsDerivedFrom(base)) << collider->className << " from " << base->className;
        // A class counts as derived from itself but not from a sibling, so the expected answer is
        // true exactly where both pointers are the same.
        for (const TypeRecord* sibling : colliders)
            EXPECT_EQ(collider == sibling, collider->IsDerivedFrom(sibling))
                << collider->className << " / " << sibling->className;
        EXPECT_FALSE(collider->IsDerivedFrom(plainInt));
    }
    // Derivation goes one way: a base is not derived from its own subclass.
    EXPECT_FALSE(behaviour->IsDerivedFrom(collider2D));

    // Object first; the plain type is a root of its own after Object's range.
    EXPECT_EQ(0u, object->runtimeTypeIndex);
    // Five classes from Object down to Collider2D plus six colliders make 11. They fill indices 0
    // to 10, so the next root starts at 11.
    EXPECT_EQ(11u, object->descendantCount);
    EXPECT_EQ(11u, plainInt->runtimeTypeIndex);
    EXPECT_EQ(1u, plainInt->descendantCount);
    EXPECT_FALSE(plainInt->IsDerivedFrom(object));
}

TEST_F(TypeRegistryTest, BetweenSiblingsOfEqualNameTheLaterAddedComesFirst)
{
    TypeRecord* object = Register("Object", 0, nullptr, true);
    TypeRecord* one = Register("Twin", 1001, object);
    TypeRecord* other = Register("Twin", 1002, object);
    // The numbering adds records in the registry's map order.
    std::vector<const TypeRecord*> visited;
    // The test reads the visiting order instead of assuming it, because map order need not match
    // the order of registration.
    m_Registry.ForEachRegisteredType(
        [&](const TypeRecord* record)
        {
            if (record == one || record == other)
                visited.push_back(record);
        });
    ASSERT_EQ(2u, visited.size());
    m_Registry.BuildTypeIndices();
    // Object holds index 0, so the twins share 1 and 2. The one visited last gets 1, the reverse
    // of the visiting order.
    EXPECT_EQ(1u, visited[1]->runtimeTypeIndex);
    EXPECT_EQ(2u, visited[0]->runtimeTypeIndex);
}

TEST_F(TypeRegistryTest, FindAllDerivedClassesStartsWithTheBaseAndCanSkipAbstractClasses)
{
    TypeRecord* object = Register("Object", 0, nullptr, true);
    TypeRecord* texture = Register("Texture", 27, object, true);
    TypeRecord* video = Register("BaseVideoTexture", 237, texture, true);
    Register("WebCamTexture", 158, video);
    TypeRecord* texture2D = Register("Texture2D", 28, texture);
    Register("Cubemap", 89, texture2D);
    m_Registry.BuildTypeIndices();

    // The walk finishes one branch before the next sibling: WebCamTexture, a child of
    // BaseVideoTexture, comes before Texture2D.
    EXPECT_EQ((std::vector<std::string>{"Texture", "BaseVideoTexture", "WebCamTexture", "Texture2D", "Cubemap"}),
              NamesInIndexOrder(texture));

    dynamic_array<const TypeRecord*> concrete;
    concrete.push_back(object); // appended to, not replaced
    m_Registry.FindAllDerivedClasses(texture, concrete, true);
    // The entry pushed beforehand plus three concrete classes make four. Texture, although it is
    // the base asked for, and BaseVideoTexture are abstract and left out, but the children of
    // BaseVideoTexture are still visited.
    ASSERT_EQ(4u, concrete.size());
    EXPECT_STREQ("WebCamTexture", concrete[1]->className);
    EXPECT_STREQ("Texture2D", concrete[2]->className);
    EXPECT_STREQ("Cubemap", concrete[3]->className);
}

TEST_F(TypeRegistryTest, LookupsByIdAndName)
{
    Register("Object", 0, nullptr, true);
    TypeRecord* tagManager = Register("TagManager", 78, nullptr);
    EXPECT_EQ(tagManager, m_Registry.FindTypeByPersistentID(78));
    // Unregistered records carry -1 as their id, yet asking for -1 must not turn up any record.
    EXPECT_EQ(nullptr, m_Registry.FindTypeByPersistentID(-1));
    EXPECT_EQ(nullptr, m_Registry.FindTypeByPersistentID(79));

    EXPECT_EQ(tagManager, m_Registry.FindTypeByName("TagManager"));
    // The key is compared as text, not by pointer.
    std::string copy = "TagManager";
    EXPECT_EQ(tagManager, m_Registry.FindTypeByName(copy.c_str()));
    EXPECT_EQ(nullptr, m_Registry.FindTypeByName("tagmanager"));
    EXPECT_EQ(tagManager, m_Registry.FindTypeByName("tagmanager", true));
    EXPECT_EQ(tagManager, m_Registry.FindTypeByName("TAGMANAGER", true));
    // Ignoring case does not loosen the rest of the match: a name that is one letter short is
    // still not found.
    EXPECT_EQ(nullptr, m_Registry.FindTypeByName("tagmanage", true));
    EXPECT_EQ(nullptr, m_Registry.FindTypeByName("Missing"));
}

TEST_F(TypeRegistryTest, ManyRegistrationsStayFindable)
{
    // Enough entries to make the maps grow several times.
    std::vector<std::string> names;
    // The vector is filled completely before its strings are registered. Growing it later could
    // move the strings and invalidate pointers taken with c_str().
    for (int i = 0; i < 300; ++i)
        names.push_back("Class" + std::to_string(i));
    // The ids run from 1000 to 3093 in steps of 7, so there are no duplicates and no conflict can
    // replace an entry.
    for (int i = 0; i < 300; ++i)
        Register(names[i].c_str(), 1000 + i * 7, nullptr);
    for (int i = 0; i < 300; ++i)
    {
        const TypeRecord* record = m_Registry.FindTypeByPersistentID(1000 + i * 7);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(names[i], record->className);
        EXPECT_EQ(record, m_Registry.FindTypeByName(names[i].c_str()));
    }
    EXPECT_EQ(300u, m_Registry.GetRegisteredTypeCount());
}

TEST_F(TypeRegistryTest, ConflictingIdIsReportedOnceAndTheLaterClassWins)
{
    TypeRecord* first = Register("First", 77, nullptr);
    // Capturing starts after the first registration, so the single expected message belongs to the
    // second one.
    LogCapture log;
    TypeRecord* second = Register("Second", 77, nullptr);
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ("ClassID 77 (Second) conflicts with that of another class (First). Please resolve the conflict.",
              log.messages[0].text);
    EXPECT_EQ(kLogTypeError, log.messages[0].type);
    EXPECT_EQ(second, m_Registry.FindTypeByPersistentID(77));
    EXPECT_STREQ("First", first->className);
    // Only the id lookup changes hands. The names differ, so the earlier class can still be found
    // by its own.
    EXPECT_EQ(first, m_Registry.FindTypeByName("First"));
    EXPECT_EQ(second, m_Registry.FindTypeByName("Second"));
}

TEST_F(TypeRegistryTest, HighestPersistentTypeIdIsAnUnsignedMaximum)
{
    // An empty registry answers 0, not the -1 used for an unset id.
    EXPECT_EQ(0u, m_Registry.GetHighestPersistentTypeID());
    Register("A", 300, nullptr);
    Register("B", 1480428607, nullptr);
    // The smallest id comes last, so a result that merely followed the latest registration would
    // fail.
    Register("C", 5, nullptr);
    EXPECT_EQ(1480428607u, m_Registry.GetHighestPersistentTypeID());
}

TEST_F(TypeRegistryTest, PlainTypesAreRootsWithoutFactoryOrSize)
{
    TypeRecord record;
    m_Registry.RegisterPlainType(100002, &record, "float", "");
    EXPECT_EQ(&record, m_Registry.FindTypeByPersistentID(100002));
    EXPECT_STREQ("float", record.className);
    EXPECT_EQ(nullptr, record.base);
    EXPECT_EQ(nullptr, record.factory);
    // A plain type has size 0, which sets it apart from an unregistered record with its -1.
    EXPECT_EQ(0, record.size);
    EXPECT_FALSE(record.isAbstract);
}

// The hooks are plain functions without arguments, so a global is their way to report calls.
// Entries name the pass and the id of the class they are registered for.
std::vector<std::string> gHookCalls;
void InitA()
{
    gHookCalls.push_back("init 10");
}
void InitB()
{
    gHookCalls.push_back("init 20");
}
void InitC()
{
    gHookCalls.push_back("init 30");
}
void PostB()
{
    gHookCalls.push_back("post 20");
}
void CleanupA()
{
    gHookCalls.push_back("cleanup 10");
}
void CleanupC()
{
    gHookCalls.push_back("cleanup 30");
}
// Belongs to the registration that gets replaced. Its entry must not appear in the result.
void CleanupReplaced()
{
    gHookCalls.push_back("cleanup replaced");
}

TEST_F(TypeRegistryTest, HooksRunInAscendingPersistentTypeId)
{
    // The list outlives a single test, so entries of an earlier run in the same process would
    // otherwise remain.
    gHookCalls.clear();
    Register("C", 30, nullptr, false, &InitC, nullptr, &CleanupReplaced);
    // Id 15 lies between classes that do have hooks, so the passes meet null hooks midway and have
    // to carry on.
    Register("NoHooks", 15, nullptr);
    Register("A", 10, nullptr, false, &InitA, nullptr, &CleanupA);
    Register("B", 20, nullptr, false, &InitB, &PostB, nullptr);
    // A second registration of id 30 replaces its hooks.
    LogCapture log;
    Register("C", 30, nullptr, false, &InitC, nullptr, &CleanupC);

    m_Registry.InitializeAllClasses();
    m_Registry.PostInitializeAllClasses();
    m_Registry.CleanupAllClasses();
    // A pass covers the whole registry before the next begins, so "post 20" follows "init 30".
    // Cleanup ascends too, rather than undoing initialization in reverse.
    EXPECT_EQ((std::vector<std::string>{"init 10", "init 20", "init 30", "post 20", "cleanup 10", "cleanup 30"}),
              gHookCalls);
}

TEST_F(TypeRegistryTest, UnregisteredTypeIsCreatedOnceAndNeverNull)
{
    const TypeRecord* first = m_Registry.FindOrCreateUnregisteredType(5000);
    const TypeRecord* second = m_Registry.FindOrCreateUnregisteredType(5000);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, second);
    EXPECT_STREQ("[UNREGISTERED]", first->className);
    // The requested id is the one field filled in. The others keep the values of an unregistered
    // record.
    EXPECT_EQ(5000, first->persistentTypeID);
    EXPECT_EQ(-1, first->size);
    EXPECT_EQ(nullptr, first->base);
    EXPECT_EQ(nullptr, first->factory);
    EXPECT_EQ(0x80000000u, first->runtimeTypeIndex);
    EXPECT_NE(first, m_Registry.FindOrCreateUnregisteredType(5001));
    // Placeholders are not registered classes.
    EXPECT_EQ(nullptr, m_Registry.FindTypeByPersistentID(5000));
}

TEST_F(TypeRegistryTest, UnregisteredTypesRaceToOneRecordPerId)
{
    const int kThreads = 8;
    const int kIds = 64;
    // Sized in full before the threads start, and thread t writes only to row t, so the rows need
    // no lock and never reallocate.
    std::vector<std::vector<const TypeRecord*>> seen(kThreads, std::vector<const TypeRecord*>(kIds));
    // Holds the threads back until they have been started, so that their first calls overlap and
    // compete to create the same records.
    std::atomic<bool> go(false);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // The loop variable t is captured by value because it changes while the threads run. The
        // rest is captured by reference and lives until after the joins.
        threads.emplace_back(
            [&, t]()
            {
                while (!go.load())
                    std::this_thread::yield();
                for (int round = 0; round < 20; ++round)
                {
                    for (int i = 0; i < kIds; ++i)
                    {
                        // 13 and 64 share no factor, so a round visits the 64 ids once each.
                        // Thread 0 asks for 7000, 7013, 7026 and so on, while thread 3 starts at
                        // 7003, which makes the threads meet at different ids.
                        int id = 7000 + (i * 13 + t) % kIds;
                        const TypeRecord* record = m_Registry.FindOrCreateUnregisteredType(id);
                        // Round 0 notes the record and later rounds compare with it. A mismatch
                        // stores null, which stays null in the following rounds and fails the
                        // check after the joins.
                        if (round == 0)
                            seen[t][id - 7000] = record;
                        else if (seen[t][id - 7000] != record)
                            seen[t][id - 7000] = nullptr;
                    }
                }
            });
    }
    go.store(true);
    // Joining makes the writes of the threads visible here, so seen can be read without a lock.
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kIds; ++i)
    {
        for (int t = 0; t < kThreads; ++t)
        {
            ASSERT_NE(nullptr, seen[t][i]);
            // Thread 0 is the yardstick: if the others agree with it, the id has a single record
            // across threads.
            EXPECT_EQ(seen[0][i], seen[t][i]);
        }
        EXPECT_EQ(7000 + i, seen[0][i]->persistentTypeID);
    }
}

TEST_F(TypeRegistryTest, SubclassesOfABaseThatNeverRegisteredAreStillNumbered)
{
    Register("Object", 0, nullptr, true);
    TypeRecord* missingBase = NewRecord(); // never registered
    TypeRecord* child = Register("Child", 40, missingBase);
    TypeRecord* otherChild = Register("OtherChild", 41, missingBase);
    m_Registry.BuildTypeIndices();
    // A record that was never numbered still holds 0x80000000 and fails this bound. The exact
    // index is left open, and only a valid, distinct slot is required.
    ASSERT_LT(child->runtimeTypeIndex, static_cast<UInt32>(m_Table.count));
    ASSERT_LT(otherChild->runtimeTypeIndex, static_cast<UInt32>(m_Table.count));
    EXPECT_EQ(child, m_Registry.GetTypeByRuntimeTypeIndex(child->runtimeTypeIndex));
    EXPECT_EQ(otherChild, m_Registry.GetTypeByRuntimeTypeIndex(otherChild->runtimeTypeIndex));
    EXPECT_NE(child->runtimeTypeIndex, otherChild->runtimeTypeIndex);
}

TEST_F(TypeRegistryTest, MoreTypesThanTheTableHoldsAreReportedNotWrittenPastIt)
{
    std::vector<std::string> names;
    for (int i = 0; i < 1100; ++i)
        names.push_back("Plain" + std::to_string(i));
    for (int i = 0; i < 1100; ++i)
        Register(names[i].c_str(), 200000 + i, nullptr);
    // Created after the registrations, so it counts only what BuildTypeIndices logs.
    LogCapture log;
    m_Registry.BuildTypeIndices();
    // The table takes 1024 of the 1100 types. The 76 left over produce one error together, not one
    // apiece.
    EXPECT_EQ(1024, m_Table.count);
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ(kLogTypeError, log.messages[0].type);
    // Valid indices end at 1023, so 1024 is the first one past the table and has to give null.
    EXPECT_EQ(nullptr, m_Registry.GetTypeByRuntimeTypeIndex(1024));
}

TEST(TypeRegistryGlobal, CreateAndDestroyManageTheGlobalPointer)
{
    // The global registry may be in use by the process: remember and restore.
    bool hadRegistry = GetTypeRegistry() != nullptr;
    // The test needs to start without a registry, so that the one checked below comes from its own
    // CreateTypeRegistry call.
    if (hadRegistry)
        DestroyTypeRegistry();
    EXPECT_EQ(nullptr, GetTypeRegistry());
    CreateTypeRegistry();
    ASSERT_NE(nullptr, GetTypeRegistry());
    // Unlike the fixture's registry, the global one works on the process-wide table.
    EXPECT_EQ(&GetRuntimeTypeTable(), GetTypeRegistry()->GetTypeTable());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(GetTypeRegistry()) % 16);
    DestroyTypeRegistry();
    EXPECT_EQ(nullptr, GetTypeRegistry());
    // Destroying the registry also empties the shared table, so no count is left behind for a
    // registry created later.
    EXPECT_EQ(0, GetRuntimeTypeTable().count);
    // Sets the object system up again for tests that run later in this process, but only if a
    // registry existed at the start.
    if (hadRegistry)
        InitializeObjectCore();
}
} // namespace
