/*
 * Tests the life of an Object from creation to deletion: id allocation, registration in the
 * instance id map, the packed state word, lookup through PPtr and the persistent manager, event
 * callbacks and the managed wrapper. Tests built on the fixture start with a fresh type registry
 * and zeroed counters, while the id counter and the id map carry on from test to test. Expected
 * ids are therefore relative to an id just handed out, or are checked in a new process. Objects
 * are deleted by the test that made them, so that map sizes can be compared before and after.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/object/tests/ObjectTestClasses.h"
#include "Runtime/core/object/tests/VirtualTableLayout.h"
#include "tests/support/ChildExit.h"

namespace
{
class ObjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The registry comes first because creating an object needs the type record of its class.
        // The counters are static and would otherwise still hold the totals of earlier tests.
        SetUpTestObjectClasses();
        TestBaseObject::destroyed = 0;
        TestBaseObject::cleanupCalls = 0;
    }
};

TEST(ObjectInstanceIDs, FirstRunTimeIdIsMinus12)
{
    // In a fresh process: the counter starts at -10 and steps by -2.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test binary again for the child, so ids already taken in
    // this process do not shift its counter. The child reports through its exit code: 0 if both
    // ids match, otherwise 1.
    EXPECT_EXIT(
        {
            SInt64 first = AllocateNextLowestInstanceID();
            SInt64 second = AllocateNextLowestInstanceID();
            test_support::ExitChildProcess(first == -12 && second == -14 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ObjectTest, RunTimeIdsAreNegativeEvenAndStepByMinusTwo)
{
    TestBaseObject* a = CreateTestObject<TestBaseObject>();
    TestBaseObject* b = CreateTestObject<TestBaseObject>();
    SInt64 scene = AllocateNextLowestInstanceID();
    TestBaseObject* c = CreateTestObject<TestBaseObject>();
    // The first id ever handed out is -12, so each run-time id lies below -10.
    EXPECT_LT(a->GetInstanceID(), -10);
    EXPECT_EQ(0, a->GetInstanceID() % 2);
    EXPECT_EQ(a->GetInstanceID() - 2, b->GetInstanceID());
    // Scene handles come from the same counter.
    EXPECT_EQ(b->GetInstanceID() - 2, scene);
    // If a has id -12, then b has -14, the scene handle -16 and c -18. The gap between b and c
    // shows that the handle took a number from the same sequence.
    EXPECT_EQ(scene - 2, c->GetInstanceID());
    Object::Delete(a);
    Object::Delete(b);
    Object::Delete(c);
}

TEST_F(ObjectTest, ConcurrentCreationGivesUniqueRegisteredIds)
{
    const int kThreads = 4;
    const int kPerThread = 2000;
    // Each thread appends to its own inner vector, so the creation code under test is the thing
    // they contend for. The outer vector is sized up front and does not move while they run.
    std::vector<std::vector<Object*>> created(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back(
            [&, t]()
            {
                for (int i = 0; i < kPerThread; ++i)
                    created[t].push_back(Object::CreateByType(TypeOf<TestBaseObject>(), 0, kMemBaseObject));
            });
    }
    for (std::thread& thread : threads)
        thread.join();
    std::set<InstanceID> ids;
    for (const auto& list : created)
    {
        for (Object* object : list)
        {
            ASSERT_NE(nullptr, object);
            // insert returns false in second for an id already in the set, so a duplicate fails
            // right here.
            EXPECT_TRUE(ids.insert(object->GetInstanceID()).second);
            EXPECT_EQ(object, GetInstanceIDMap()->FindObject(object->GetInstanceID()));
        }
    }
    // 4 threads with 2000 objects each make 8000 different ids.
    EXPECT_EQ(static_cast<size_t>(kThreads * kPerThread), ids.size());
    for (const auto& list : created)
        for (Object* object : list)
            Object::Delete(object);
    EXPECT_EQ(kThreads * kPerThread, TestBaseObject::destroyed.load());
}

// The main thread makes and deletes objects in a long run (which may bias
// the object lock to it) while loading threads make and delete theirs: the
// table grows past its start size with every thread at work, ids stay
// unique, every live object is found under its id and every deleted one is
// gone.
TEST_F(ObjectTest, ThreadsMakingAndDeletingObjectsWhileTheTableGrowsKeepEveryEntry)
{
    InstanceIDMap* map = GetInstanceIDMap();
    const UInt64 liveBefore = map->size();
    // Twice the number of takes before the bias, all from this thread, and nothing is left alive
    // afterwards, so the live count taken above still holds.
    for (int i = 0; i < 2 * Mutex::kTakesBeforeBias; ++i)
        Object::Delete(CreateTestObject<TestBaseObject>());
    // Read after the run, whose insertions applied any pending shrink.
    const UInt64 bucketsBefore = map->GetBucketCount();

    const int kThreads = 4;
    // Two thirds of them stay: together past the enlarge threshold (half the
    // buckets) of the table's start size.
    const int kPerThread = static_cast<int>(bucketsBefore * 3 / 20) + 2000;
    // The extra slot, index kThreads, is for the main thread. Five workers each keep two thirds of
    // their objects, and 5 * 2/3 * 3/20 is exactly half the buckets; the added 2000 goes past it.
    // With 1024 buckets each worker makes 153 + 2000 = 2153 objects, deletes 717 and keeps 1436,
    // so 7180 stay against a threshold of 512.
    std::vector<std::vector<Object*>> created(kThreads + 1);
    // Scene handles take ids from the same counter without the lock.
    std::vector<std::vector<SInt64>> handles(kThreads + 1);
    std::atomic<int> started{0};
    auto work = [&](int t)
    {
        // A start barrier: each worker adds itself and spins until all five have arrived, so the
        // insertions really overlap. The fifth arrival is the main thread's own call to work,
        // without which the others would spin forever; that call therefore has to come before the
        // joins.
        started++;
        while (started.load() <= kThreads)
            std::this_thread::yield();
        std::vector<Object*>& mine = created[t];
        for (int i = 0; i < kPerThread; ++i)
        {
            mine.push_back(CreateTestObject<TestBaseObject>());
            if (i % 5 == 0)
                handles[t].push_back(AllocateNextLowestInstanceID());
            // Every third one goes again at once: erasures between growths.
            if (i % 3 == 2)
            {
                Object::Delete(mine.back());
                // Drops the pointer that has just become dangling, so the vector holds live
                // objects only.
                mine.pop_back();
            }
        }
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(work, t);
    work(kThreads);
    for (std::thread& thread : threads)
        thread.join();

    // Proves that the table was enlarged during the run; without growth the checks below would say
    // little.
    EXPECT_GT(map->GetBucketCount(), bucketsBefore);
    std::set<InstanceID> ids;
    size_t live = 0;
    for (const std::vector<Object*>& list : created)
        for (Object* object : list)
        {
            ASSERT_NE(nullptr, object);
            EXPECT_TRUE(ids.insert(object->GetInstanceID()).second);
            ASSERT_EQ(object, map->FindObject(object->GetInstanceID()));
            ++live;
        }
    // An exact match means that no insertion was lost and no erased entry stayed behind while the
    // table was rebuilt.
    EXPECT_EQ(liveBefore + live, map->size());
    for (const std::vector<SInt64>& list : handles)
        for (SInt64 handle : list)
        {
            // The handles go into the same set as the object ids, so a number given both to a
            // handle and to an object fails the next check.
            EXPECT_EQ(0, handle % 2);
            EXPECT_TRUE(ids.insert(static_cast<InstanceID>(handle)).second) << handle;
        }

    // Deleted from every thread again, the main thread among them.
    threads.clear();
    // The main thread works through its own share while these run, so erasures come from five
    // threads at once.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                for (Object* object : created[t])
                    Object::Delete(object);
            });
    for (Object* object : created[kThreads])
        Object::Delete(object);
    for (std::thread& thread : threads)
        thread.join();
    // The set also holds the scene handles. They never had an object in the map, so null is the
    // right answer for them too.
    for (InstanceID id : ids)
        EXPECT_EQ(nullptr, map->FindObject(id));
    EXPECT_EQ(liveBefore, map->size());
}

TEST_F(ObjectTest, PackedWordHoldsLabelTypeHideFlagsAndPersistence)
{
    // Created under a label other than the helper's default, so the label check below cannot pass
    // by falling back on that default.
    TestDerivedObject* object = CreateTestObject<TestDerivedObject>(kMemTest);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(object) % 16);
    EXPECT_EQ(kMemTest, object->GetMemoryLabel());
    EXPECT_EQ(TypeOf<TestDerivedObject>()->runtimeTypeIndex, object->GetRuntimeTypeIndex());
    EXPECT_STREQ("TestDerivedObject", object->GetClassName());
    EXPECT_EQ(0, object->GetHideFlags());
    EXPECT_FALSE(object->IsPersistent());

    // Only seven bits are kept for the flags, so 0xFFFF is cut to 0x7F. The excess bits must not
    // spill into the neighbouring fields.
    object->SetHideFlags(0xFFFF);
    EXPECT_EQ(0x7F, object->GetHideFlags());
    object->SetIsPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    // A second write has to replace the old flags: 0x7F followed by 0x05 must read 0x05, which
    // merging the bits would not give. The persistence bit set just before has to survive it.
    object->SetHideFlags(0x05);
    EXPECT_EQ(0x05, object->GetHideFlags());
    // The other fields of the word are untouched.
    EXPECT_EQ(kMemTest, object->GetMemoryLabel());
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(TypeOf<TestDerivedObject>()->runtimeTypeIndex, object->GetRuntimeTypeIndex());
    object->SetIsPersistent(false);
    EXPECT_FALSE(object->IsPersistent());

    // An object passes the test for its own class and for each of its bases, but not for a sibling
    // branch.
    EXPECT_TRUE(object->Is<TestBaseObject>());
    EXPECT_TRUE(object->Is<TestDerivedObject>());
    EXPECT_TRUE(object->Is<Object>());
    EXPECT_FALSE(object->Is<TestOtherObject>());
    Object::Delete(object);
}

TEST_F(ObjectTest, InstanceIdSitsRightAfterTheVirtualTable)
{
    // The virtual table pointer takes the first 8 bytes of the object, and the id follows without
    // a gap.
    EXPECT_EQ(8u, Object::GetOffsetOfInstanceIDInCPlusPlusObject());
    TestBaseObject* object = CreateTestObject<TestBaseObject>();
    InstanceID stored;
    // Reads the raw bytes, so the reported offset is checked against the real layout and not just
    // against the accessor. Copying avoids reading the object through a pointer of another type.
    memcpy(&stored, reinterpret_cast<const char*>(object) + 8, sizeof(stored));
    EXPECT_EQ(object->GetInstanceID(), stored);
    Object::Delete(object);
}

TEST_F(ObjectTest, AnObjectOfUnknownTypeFailsEveryClassTest)
{
    // ProduceObject only constructs. It sets neither a type index nor an id and registers nothing,
    // which CreateByType does on top of it.
    Object* object = ProduceObject<TestBaseObject>(kMemBaseObject, kCreateObjectFromNonMainThread);
    EXPECT_EQ(Object::kUnknownTypeIndex, object->GetRuntimeTypeIndex());
    EXPECT_EQ(kInstanceIDNone, object->GetInstanceID());
    // Is goes by the type index stored in the object, so even the root class is denied while that
    // index is unknown.
    EXPECT_FALSE(object->Is<Object>());
    EXPECT_FALSE(object->Is<TestBaseObject>());
    // Its class name still comes from its class.
    EXPECT_STREQ("TestBaseObject", object->GetClassName());
    // This path runs the destructor but not CleanupBeforeDestroy, hence one destruction and no
    // clean-up call.
    Object::DeleteUnregistered(object);
    EXPECT_EQ(1, TestBaseObject::destroyed.load());
    EXPECT_EQ(0, TestBaseObject::cleanupCalls.load());
}

TEST_F(ObjectTest, CreateByTypeRefusesMissingRecordsFactoriesAndAbstractClasses)
{
    // The size is compared at the end, so a refused creation that still left an entry in the map
    // would be noticed.
    UInt64 before = GetInstanceIDMap()->size();
    EXPECT_EQ(nullptr, Object::CreateByType(nullptr, 0, kMemBaseObject));
    // A default-constructed record has no factory to call.
    TypeRecord noFactory;
    EXPECT_EQ(nullptr, Object::CreateByType(&noFactory, 0, kMemBaseObject));
    EXPECT_EQ(nullptr, Object::CreateByType(TypeOf<TestAbstractObject>(), 0, kMemBaseObject));
    // The root class has a type record as well, but cannot be created through it.
    EXPECT_EQ(nullptr, Object::CreateByType(Object::GetClassTypeRecord(), 0, kMemBaseObject));
    EXPECT_EQ(before, GetInstanceIDMap()->size());
}

TEST_F(ObjectTest, CreateByTypeWithAGivenIdRegistersByMode)
{
    Object* registered = Object::CreateByType(TypeOf<TestBaseObject>(), 1000, kMemBaseObject, kCreateObjectDefault);
    EXPECT_EQ(1000, registered->GetInstanceID());
    EXPECT_EQ(registered, GetInstanceIDMap()->FindObject(1000));
    EXPECT_EQ(TypeOf<TestBaseObject>()->runtimeTypeIndex, registered->GetRuntimeTypeIndex());

    // In this mode the object gets its id and type but stays out of the map. Another lookup cannot
    // find it until RegisterInstanceIDLocked enters it.
    Object* loaded =
        Object::CreateByType(TypeOf<TestOtherObject>(), 1002, kMemBaseObject, kCreateObjectFromNonMainThread);
    EXPECT_EQ(1002, loaded->GetInstanceID());
    EXPECT_EQ(TypeOf<TestOtherObject>()->runtimeTypeIndex, loaded->GetRuntimeTypeIndex());
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(1002));
    Object::RegisterInstanceIDLocked(loaded);
    EXPECT_EQ(loaded, GetInstanceIDMap()->FindObject(1002));

    Object* underLock;
    {
        // The NoLock mode leaves locking to its caller, so the object lock is held around the
        // creation. Id 0 asks for a new run-time id, which is why the lookup below uses the
        // object's own.
        ScopedMutexLock lock(GetObjectLock());
        underLock = Object::CreateByType(TypeOf<TestBaseObject>(), 0, kMemBaseObject, kCreateObjectDefaultNoLock);
    }
    EXPECT_EQ(underLock, GetInstanceIDMap()->FindObject(underLock->GetInstanceID()));

    Object::Delete(registered);
    Object::Delete(loaded);
    Object::Delete(underLock);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(1000));
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(1002));
}

TEST_F(ObjectTest, RegisteringAnIdThatIsPresentKeepsTheFirstObject)
{
    TestBaseObject* first = CreateTestObject<TestBaseObject>();
    Object* second = ProduceObject<TestOtherObject>(kMemBaseObject, kCreateObjectFromNonMainThread);
    // Gives the second object an id that is already in the map, so the registration that follows
    // meets an occupied entry.
    second->SetInstanceID(first->GetInstanceID());
    Object::RegisterInstanceIDLocked(second);
    EXPECT_EQ(first, GetInstanceIDMap()->FindObject(first->GetInstanceID()));
    // The map entry for this id belongs to first. The second object is therefore deleted by the
    // path for unregistered objects, and first's entry is left for the ordinary deletion.
    Object::DeleteUnregistered(second);
    Object::Delete(first);
}

TEST_F(ObjectTest, DeletionUnregistersCleansUpAndFreesUnderTheLabel)
{
    TestBaseObject* object = CreateTestObject<TestBaseObject>(kMemTest);
    InstanceID id = object->GetInstanceID();
    // A PPtr refers to its object by id. After the deletion Get finds no entry for that id and
    // yields null, where a raw pointer would dangle.
    PPtr<TestBaseObject> pptr(object);
    EXPECT_EQ(object, pptr.Get());
    Object::Delete(object);
    EXPECT_EQ(1, TestBaseObject::cleanupCalls.load());
    EXPECT_EQ(1, TestBaseObject::destroyed.load());
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    EXPECT_EQ(nullptr, pptr.Get());
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(id));

    // Null is ignored by every form.
    Object::Delete(nullptr);
    Object::DeleteLocked(nullptr);
    Object::DeleteNoLock(nullptr);
    Object::DeleteUnregistered(nullptr);
}

TEST_F(ObjectTest, PPtrDereferencesTheMapOrTheLoader)
{
    RecordingPersistentManager manager;
    ScopedPersistentManager installed(&manager);
    // This object stands for something read from a file. It has a run-time id of its own, and the
    // manager hands it out when asked for 4242.
    TestOtherObject* fileObject = CreateTestObject<TestOtherObject>();
    manager.loadableID = 4242;
    manager.loadableObject = fileObject;

    EXPECT_EQ(nullptr, PPtr<Object>().Get());
    EXPECT_TRUE(PPtr<Object>().IsNull());
    EXPECT_EQ(nullptr, PPtr<Object>::Dereference(0));

    TestDerivedObject* derived = CreateTestObject<TestDerivedObject>();
    EXPECT_EQ(derived, PPtr<TestDerivedObject>(derived).Get());
    // A pointer to a base class may name a derived object; the class check accepts the whole
    // branch below T.
    EXPECT_EQ(derived, PPtr<TestBaseObject>::FromInstanceID(derived->GetInstanceID()).Get());
    // The id names an object of another class: no T* to an object that is not one.
    EXPECT_EQ(nullptr, PPtr<TestOtherObject>::FromInstanceID(derived->GetInstanceID()).Get());
    EXPECT_EQ(derived, PPtr<Object>::FromInstanceID(derived->GetInstanceID()).Get());
    // Every lookup so far was settled by the map, a class check or a null id, so the loader was
    // not asked even once.
    EXPECT_TRUE(manager.loads.empty());

    // Not in memory: positive ids go to the loader, run-time ids do not.
    EXPECT_EQ(fileObject, PPtr<TestOtherObject>::FromInstanceID(4242).Get());
    EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(4244).Get());
    EXPECT_EQ(nullptr, PPtr<Object>::FromInstanceID(-4244).Get());
    // 4244 is listed although it could not be loaded, because the loader was asked. -4244 is
    // missing because a negative id is never passed on.
    EXPECT_EQ((std::vector<InstanceID>{4242, 4244}), manager.loads);

    // One is built from the pointer and one from the id; they must compare equal since they name
    // the same object.
    PPtr<Object> a(derived), b = PPtr<Object>::FromInstanceID(derived->GetInstanceID());
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    Object::Delete(derived);
    Object::Delete(fileObject);
}

TEST_F(ObjectTest, LookupsThatMustNotLoad)
{
    RecordingPersistentManager manager;
    ScopedPersistentManager installed(&manager);
    TestBaseObject* preparing = CreateTestObject<TestBaseObject>();
    // One object answers for two ids: 5000 as being prepared and 6000 as loadable. The results
    // below therefore show which route a lookup took.
    manager.preparingID = 5000;
    manager.preparingObject = preparing;
    manager.loadableID = 6000;
    manager.loadableObject = preparing;

    TestBaseObject* live = CreateTestObject<TestBaseObject>();
    // With kFindObjectDontLoad the search covers the map and the object being prepared, then gives
    // up. That is why 6000 yields null here although the manager could load it.
    EXPECT_EQ(live, FindObjectFromInstanceID(live->GetInstanceID(), kFindObjectDontLoad));
    EXPECT_EQ(preparing, FindObjectFromInstanceID(5000, kFindObjectDontLoad));
    EXPECT_EQ(nullptr, FindObjectFromInstanceID(6000, kFindObjectDontLoad));
    EXPECT_TRUE(manager.loads.empty());
    // The default mode does fall through to the loader, and the log gets its first entry.
    EXPECT_EQ(preparing, FindObjectFromInstanceID(6000));
    EXPECT_EQ((std::vector<InstanceID>{6000}), manager.loads);

    EXPECT_TRUE(IsObjectAvailable(live->GetInstanceID()));
    EXPECT_TRUE(IsObjectAvailable(6000));
    EXPECT_FALSE(IsObjectAvailable(6002));

    // True sends the lookup to the threaded read of the manager. An object that is already in
    // memory is found without it.
    EXPECT_EQ(preparing, ResolveLoadedInstanceID(6000, true));
    EXPECT_EQ((std::vector<InstanceID>{6000}), manager.threadedReads);
    EXPECT_EQ(live, ResolveLoadedInstanceID(live->GetInstanceID(), false));

    // Ids of objects in memory become 0 and the rest keep their value: 6000 is loadable but not
    // loaded, and -7 names no object.
    InstanceID ids[] = {live->GetInstanceID(), 6000, 0, -7};
    ClearLoadedInstanceIDs(ids, 4);
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(6000, ids[1]);
    EXPECT_EQ(-7, ids[3]);
    // Neither the null id nor a run-time id can come from a file, so both give null.
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(0));
    EXPECT_EQ(nullptr, LoadObjectByInstanceID(-12));
    Object::Delete(live);
    Object::Delete(preparing);
}

TEST_F(ObjectTest, SerializedIdentifiersGoThroughTheManager)
{
    SerializedObjectIdentifier identifier;
    identifier.serializedFileIndex = 9;
    // Nothing is known about id 77 yet, so the stale index 9 has to be overwritten with 0 and not
    // left in place.
    InstanceIDToSerializedIdentifier(77, identifier);
    EXPECT_EQ(0, identifier.serializedFileIndex);
    EXPECT_EQ(0, identifier.localIdentifierInFile);

    RecordingPersistentManager manager;
    ScopedPersistentManager installed(&manager);
    manager.fileObjectID = 77;
    manager.fileIdentifier.serializedFileIndex = 3;
    // The value needs more than 32 bits: cut to 32 it would become 1 and the comparison below
    // would fail.
    manager.fileIdentifier.localIdentifierInFile = 0x100000001LL;
    InstanceIDToSerializedIdentifier(77, identifier);
    EXPECT_EQ(3, identifier.serializedFileIndex);
    EXPECT_EQ(0x100000001LL, identifier.localIdentifierInFile);
    // The reverse lookup starts from the identifier that was just filled in, so the two directions
    // must agree.
    EXPECT_EQ(77, SerializedIdentifierToInstanceID(identifier));
    // The manager leaves the identifier alone when it does not know an id. The 3 from before must
    // therefore be cleared by InstanceIDToSerializedIdentifier itself.
    InstanceIDToSerializedIdentifier(0, identifier);
    EXPECT_EQ(0, identifier.serializedFileIndex);
    InstanceIDToSerializedIdentifier(79, identifier);
    EXPECT_EQ(0, identifier.serializedFileIndex);
    EXPECT_EQ(0, identifier.localIdentifierInFile);
}

TEST_F(ObjectTest, PersistentObjectsAreForgottenByTheManagerBeforeDeletion)
{
    RecordingPersistentManager manager;
    ScopedPersistentManager installed(&manager);
    TestBaseObject* persistent = CreateTestObject<TestBaseObject>();
    persistent->SetIsPersistent(true);
    InstanceID persistentID = persistent->GetInstanceID();
    TestBaseObject* plain = CreateTestObject<TestBaseObject>();
    Object::Delete(persistent);
    Object::Delete(plain);
    // Two objects were deleted but only the persistent one was reported, in the mode that also
    // destroys it in its file.
    ASSERT_EQ(1u, manager.unpersisted.size());
    EXPECT_EQ(persistentID, manager.unpersisted[0].id);
    EXPECT_EQ(kDestroyFromFile, manager.unpersisted[0].mode);

    // By id: the manager forgets it in plain mode, the live object is deleted.
    TestBaseObject* byID = CreateTestObject<TestBaseObject>();
    InstanceID id = byID->GetInstanceID();
    DestroyObjectByInstanceID(id);
    // Run-time ids count downwards, so one that lies 1000 lower has not been handed out. The
    // manager is still told about it, which makes 1 + 2 = 3 entries, while no further object is
    // destroyed.
    DestroyObjectByInstanceID(id - 1000);
    ASSERT_EQ(3u, manager.unpersisted.size());
    EXPECT_EQ(id, manager.unpersisted[1].id);
    EXPECT_EQ(kDontDestroyFromFile, manager.unpersisted[1].mode);
    EXPECT_EQ(nullptr, GetInstanceIDMap()->FindObject(id));
    // The persistent object, the plain one and the one destroyed by id.
    EXPECT_EQ(3, TestBaseObject::destroyed.load());
}

TEST_F(ObjectTest, FindAllDerivedObjectsWalksTheClassRange)
{
    std::vector<Object*> created = {CreateTestObject<TestDerivedObject>(), CreateTestObject<TestBaseObject>(),
                                    CreateTestObject<TestOtherObject>(), CreateTestObject<TestDerivedObject>()};
    dynamic_array<InstanceID> ids;
    // Asking for the base class has to return the derived objects too, and leave out the one of
    // the unrelated class.
    Object::FindAllDerivedObjects(TypeOf<TestBaseObject>(), ids, true);
    std::vector<InstanceID> expected = {created[0]->GetInstanceID(), created[1]->GetInstanceID(),
                                        created[3]->GetInstanceID()};
    // Later objects have lower ids, so creation order is descending. With ids -12, -14, -16 and
    // -18 the result expected for the base class is -18, -14, -12.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, std::vector<InstanceID>(ids.begin(), ids.end()));

    dynamic_array<Object*> objects;
    Object::FindAllDerivedObjects(TypeOf<TestDerivedObject>(), objects, true);
    ASSERT_EQ(2u, objects.size());
    EXPECT_LT(objects[0]->GetInstanceID(), objects[1]->GetInstanceID());

    dynamic_array<Object*> none;
    // A missing type gives an empty result and not every object.
    Object::FindAllDerivedObjects(nullptr, none, true);
    EXPECT_EQ(0u, none.size());
    for (Object* object : created)
        Object::Delete(object);
}

// Passed to the callbacks as user data. Each call adds a letter for the callback and the code it
// got, so the strings show both order and argument; the remove fields tell RemovingEvent which
// node to take out.
struct EventRecord
{
    std::vector<std::string> calls;
    Object* removeTarget = nullptr;
    ObjectEventCallback removeCallback = nullptr;
    void* removeUserData = nullptr;
    InstanceID idSeenAtEvent = 0;
};

void RecordEventA(void* userData, Object* sender, int code)
{
    EventRecord* record = static_cast<EventRecord*>(userData);
    record->calls.push_back("A" + std::to_string(code));
    // The callback reads the sender, so it also shows that the object is still usable at the
    // moment of the event.
    record->idSeenAtEvent = sender->GetInstanceID();
}
void RecordEventB(void* userData, Object*, int code)
{
    static_cast<EventRecord*>(userData)->calls.push_back("B" + std::to_string(code));
}
void RecordEventC(void* userData, Object*, int code)
{
    static_cast<EventRecord*>(userData)->calls.push_back("C" + std::to_string(code));
}
// Removes a node (maybe its own) while the object's events are being invoked.
void RemovingEvent(void* userData, Object* sender, int code)
{
    EventRecord* record = static_cast<EventRecord*>(userData);
    record->calls.push_back("R" + std::to_string(code));
    sender->RemoveEvent(record->removeCallback, record->removeUserData);
}

TEST_F(ObjectTest, EventsRunNewestFirstAndOnDeletion)
{
    TestBaseObject* object = CreateTestObject<TestBaseObject>();
    // Deletion calls back into this record, so it has to stay alive until the object is gone.
    EventRecord record;
    object->AddEvent(&RecordEventA, &record);
    object->AddEvent(&RecordEventB, &record);
    EXPECT_TRUE(object->HasEvent(&RecordEventA, &record));
    // A node is identified by callback and user data together; the same function with other data
    // is a different node.
    EXPECT_FALSE(object->HasEvent(&RecordEventA, nullptr));
    object->InvokeEvent(5);
    EXPECT_EQ((std::vector<std::string>{"B5", "A5"}), record.calls);

    object->RemoveEvent(&RecordEventC, &record); // no match: nothing changes
    object->RemoveEvent(&RecordEventB, nullptr);
    EXPECT_TRUE(object->HasEvent(&RecordEventB, &record));

    record.calls.clear();
    // Taken before the deletion, because the object cannot be asked afterwards.
    InstanceID id = object->GetInstanceID();
    Object::Delete(object);
    // Sent before the object leaves the map.
    EXPECT_EQ((std::vector<std::string>{"B2", "A2"}), record.calls);
    EXPECT_EQ(id, record.idSeenAtEvent);
}

TEST_F(ObjectTest, EventCallbacksMayRemoveNodesDuringTheWalk)
{
    TestBaseObject* object = CreateTestObject<TestBaseObject>();
    EventRecord record;
    // List order (newest first): R, C, B, A. R removes B, which was not reached yet.
    object->AddEvent(&RecordEventA, &record);
    object->AddEvent(&RecordEventB, &record);
    object->AddEvent(&RecordEventC, &record);
    object->AddEvent(&RemovingEvent, &record);
    record.removeCallback = &RecordEventB;
    record.removeUserData = &record;
    object->InvokeEvent(1);
    // B was next but one when R removed it, so it must not be called, and the nodes around it must
    // still be.
    EXPECT_EQ((std::vector<std::string>{"R1", "C1", "A1"}), record.calls);
    EXPECT_FALSE(object->HasEvent(&RecordEventB, &record));

    // A callback that removes itself.
    record.calls.clear();
    // The user data is still the record, so this pair now names the running node itself. The walk
    // has to reach C and A although the node it stands on is removed under it.
    record.removeCallback = &RemovingEvent;
    object->InvokeEvent(3);
    EXPECT_EQ((std::vector<std::string>{"R3", "C3", "A3"}), record.calls);
    EXPECT_FALSE(object->HasEvent(&RemovingEvent, &record));

    record.calls.clear();
    object->InvokeEvent(4);
    EXPECT_EQ((std::vector<std::string>{"C4", "A4"}), record.calls);
    Object::Delete(object);
}

TEST_F(ObjectTest, ManyEventsOnOneObject)
{
    TestBaseObject* object = CreateTestObject<TestBaseObject>();
    // Sized once and never grown, because the address of each element serves as user data.
    std::vector<EventRecord> records(300);
    for (EventRecord& record : records)
        object->AddEvent(&RecordEventA, &record);
    object->InvokeEvent(7);
    for (EventRecord& record : records)
        EXPECT_EQ((std::vector<std::string>{"A7"}), record.calls);
    // Removes the nodes of the even records, 150 of the 300, from all along the list.
    for (size_t i = 0; i < records.size(); i += 2)
        object->RemoveEvent(&RecordEventA, &records[i]);
    Object::Delete(object);
    // All records got code 7. The odd ones kept their node and also got the deletion event, so
    // they have two calls and the even ones have one.
    for (size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(i % 2 == 0 ? 1u : 2u, records[i].calls.size());
}

// A managed runtime stand-in for the handle tests: wrappers carry a native pointer.
struct FakeWrapper
{
    // Starts out pointing at the native object; FakeClearNativeObject resets it, which shows that
    // deletion cut the link.
    Object* native;
};
std::vector<UInt32> gReleasedHandles;
UInt32 gNextHandle = 100;
// Hands out a new number on each call, so a released handle can be matched to the one acquired.
UInt32 FakeAcquire(ScriptingObjectPtr, ScriptingGCHandleWeakness)
{
    return gNextHandle++;
}
void FakeRelease(UInt32 handle)
{
    gReleasedHandles.push_back(handle);
}
ScriptingObjectPtr FakeGetTarget(UInt32)
{
    return nullptr;
}
void FakeClearNativeObject(ScriptingObjectPtr wrapper)
{
    static_cast<FakeWrapper*>(wrapper)->native = nullptr;
}
// Filled by position, so the order here has to follow the members of ScriptingGCHandleCallbacks.
const ScriptingGCHandleCallbacks kFakeScripting = {&FakeAcquire, &FakeRelease, &FakeGetTarget, &FakeClearNativeObject};

TEST_F(ObjectTest, DeletionDetachesTheManagedWrapper)
{
    SetScriptingGCHandleCallbacks(&kFakeScripting);
    gReleasedHandles.clear();
    TestBaseObject* object = CreateTestObject<TestBaseObject>();
    FakeWrapper wrapper{object};
    object->SetCachedScriptingObject(&wrapper);
    ASSERT_TRUE(object->GetScriptingGCHandle().HasHandle());
    EXPECT_EQ(kGCHandleStrong, object->GetScriptingGCHandle().GetWeakness());
    // FakeGetTarget always answers null, so the wrapper returned here must come from the pointer
    // kept by the object and not from the handle.
    EXPECT_EQ(&wrapper, object->GetCachedScriptingObject());
    // Kept for the comparison below, since the handle cannot be read from a deleted object.
    UInt32 handle = object->GetScriptingGCHandle().GetHandle();

    Object::Delete(object);
    EXPECT_EQ(nullptr, wrapper.native);
    // Exactly one release of exactly that handle: a second one or a different number would make
    // the vectors differ.
    EXPECT_EQ((std::vector<UInt32>{handle}), gReleasedHandles);

    // Without a wrapper nothing is released.
    gReleasedHandles.clear();
    Object::Delete(CreateTestObject<TestBaseObject>());
    EXPECT_TRUE(gReleasedHandles.empty());
    // The callbacks are process-wide, so they are removed for the tests that follow, and only
    // after the last deletion that may need them.
    SetScriptingGCHandleCallbacks(nullptr);
}

TEST(ObjectFlags, ImmediateDestructionFlagReturnsThePreviousValue)
{
    EXPECT_TRUE(IsWorldPlaying());
    // The flag is global, so its value is kept and restored at the end. Each setter call must
    // return the value before it: the original first, then true.
    bool original = GetDisableImmediateDestruction();
    EXPECT_EQ(original, SetDisableImmediateDestruction(true));
    EXPECT_TRUE(GetDisableImmediateDestruction());
    EXPECT_TRUE(SetDisableImmediateDestruction(false));
    EXPECT_FALSE(GetDisableImmediateDestruction());
    SetDisableImmediateDestruction(original);
}

TEST(ClassRegistration, DescriptorsCarryOwnHooksOnly)
{
    // Only descriptors are built here and nothing is registered, so the test needs no fixture.
    TypeRegistrationDescriptor base = MakeClassDescriptor<TestBaseObject>(kTestBaseObjectID, kClassFlagNone);
    EXPECT_EQ(&TestBaseObject::InitializeClass, base.initializeClass);
    // TestBaseObject declares no such hook, so the field stays null and does not point at
    // something inherited.
    EXPECT_EQ(nullptr, base.postInitializeClass);
    EXPECT_EQ(&TestBaseObject::CleanupClass, base.cleanupClass);
    EXPECT_EQ(Object::GetClassTypeRecord(), base.image.base);
    EXPECT_EQ(static_cast<SInt32>(sizeof(TestBaseObject)), base.image.size);
    EXPECT_STREQ("TestBaseObject", base.image.className);
    EXPECT_EQ(TestBaseObject::GetClassTypeRecordMutable(), base.record);

    // The derived class inherits its base's hooks in C++, but they are not its own.
    TypeRegistrationDescriptor derived = MakeClassDescriptor<TestDerivedObject>(kTestDerivedObjectID, kClassSealed);
    EXPECT_EQ(nullptr, derived.initializeClass);
    EXPECT_EQ(&TestDerivedObject::PostInitializeClass, derived.postInitializeClass);
    EXPECT_EQ(nullptr, derived.cleanupClass);
    EXPECT_TRUE(derived.image.isSealed);
    EXPECT_FALSE(derived.image.isAbstract);
    // The base link names the direct base, not the root class.
    EXPECT_EQ(TestBaseObject::GetClassTypeRecord(), derived.image.base);

    TypeRegistrationDescriptor abstract =
        MakeClassDescriptor<TestAbstractObject>(kTestAbstractObjectID, kClassAbstract);
    EXPECT_TRUE(abstract.image.isAbstract);
    // An abstract class still has a factory to call, but the factory returns null instead of an
    // object.
    EXPECT_EQ(nullptr, abstract.image.factory(kMemBaseObject, kCreateObjectDefault));
}

#if defined(DAZAZ_TEST_VIRTUAL_TABLE_LAYOUT)
// The offsets are listed in the order the slots must have. After the two destructor slots,
// CleanupBeforeDestroy is slot 2, AwakeAfterLoad slot 3, and so on up to ReservedHook at slot 22.
// Adding, removing or moving a virtual function in between shifts the slots after it.
TEST(ObjectLayout, VirtualOperationsKeepTheirOrder)
{
    // Slots 0 and 1 hold the two destructor forms.
    const ptrdiff_t offsets[] = {
        VirtualTableOffset(&Object::CleanupBeforeDestroy),
        VirtualTableOffset(&Object::AwakeAfterLoad),
        VirtualTableOffset(&Object::AwakeAfterLoadThreaded),
        VirtualTableOffset(&Object::CheckConsistency),
        VirtualTableOffset(&Object::Reset),
        VirtualTableOffset(&Object::ResetFromContext),
        VirtualTableOffset(&Object::GetTypeRecord),
        VirtualTableOffset(&Object::GetName),
        VirtualTableOffset(&Object::SetName),
        VirtualTableOffset(&Object::SkipInReferenceScan),
        VirtualTableOffset(&Object::SetHideFlags),
        VirtualTableOffset(&Object::GetExtraMemorySize),
        VirtualTableOffset(&Object::SetCachedScriptingObject),
        VirtualTableOffset(&Object::HasScriptDefinedLayout),
        VirtualTableOffset(&Object::TransferWrite),
        VirtualTableOffset(&Object::TransferRead),
        VirtualTableOffset(&Object::TransferRemapPPtrs),
        VirtualTableOffset(&Object::TransferBuildTypeTree),
        VirtualTableOffset(&Object::TransferReadSwapped),
        VirtualTableOffset(&Object::TransferSafeRead),
        VirtualTableOffset(&Object::ReservedHook),
    };
    ExpectVirtualTableOrder(offsets);
}
#endif
} // namespace
