/*
 * Drives the global persistent manager end to end against small files that the tests write into a
 * temporary folder. Objects go through a writer into a file, a path plus a local identifier
 * becomes an instance id, and a dereference or a batch load brings the object back. Loaded objects
 * first wait in the manager's queue; integration then registers them in the instance id map and
 * wakes them, so checks of the map belong after that step. The manager, the map, the type registry
 * and the static switches of the test asset are shared by the whole process, so the fixture sets
 * them up before a test and clears the manager and the objects after it.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <thread>
#include <vector>

#include "Runtime/BaseClasses/GarbageCollectSharedAssets.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/SerializedFile/tests/SerializedFileTestSupport.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/utilities/AssetReference.h"
#include "Runtime/serialize/TransferBase.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tests/support/ChildExit.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/TempFolder.h"

using namespace sfile_test;

// An asset with a value and one reference; counts its wake-ups and can
// dereference its reference while it is being read.
class PMTestRef : public NamedObject
{
    REGISTER_CLASS(PMTestRef, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    PMTestRef(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    // Runs when an object is integrated, not when its bytes are read. The order list is static and
    // gathers the ids of different objects, so a test clears it right before the step it measures.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override
    {
        ++awakeCount;
        lastAwakeMode = static_cast<int>(mode);
        sAwakeOrder.push_back(GetInstanceID());
    }
    // Counted apart from the other wake-up, so a test can tell that a load ran both of them and
    // each one once.
    void AwakeAfterLoadThreaded() override { ++threadedAwakeCount; }

    SInt32 m_Value = 0;
    // Typed as Object so that it can name an object of any class. Tests that need a reference
    // expecting one class build a typed pointer from this one's instance id.
    PPtr<Object> m_Other;
    int awakeCount = 0;
    int threadedAwakeCount = 0;
    // Starts at -1, so an object that was not woken cannot be mistaken for one woken with a real
    // mode.
    int lastAwakeMode = -1;

    // Static because the manager creates the object during the load: a test has no pointer to it
    // before Transfer runs and could not set a member in time.
    static bool sDereferenceWhileReading;
    static bool sDereferenced;
    static Object* sDereferenceResult;
    static std::vector<InstanceID> sAwakeOrder;
};

bool PMTestRef::sDereferenceWhileReading = false;
bool PMTestRef::sDereferenced = false;
Object* PMTestRef::sDereferenceResult = nullptr;
std::vector<InstanceID> PMTestRef::sAwakeOrder;

// One function serves writing, type tree building and reading, so the order of the two fields is
// the stored layout. The dereference below is compiled into the binary reader alone; writing a
// fixture cannot set it off.
template <class TransferFunction> void PMTestRef::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Value);
    TRANSFER(m_Other);
    if constexpr (std::is_same_v<TransferFunction, BinaryReadTransfer>)
    {
        // The reference has just been read at this point, so its id is already the resolved one. A
        // null reference is skipped, since dereferencing it would not reach the manager's check
        // for recursive loading.
        if (sDereferenceWhileReading && !m_Other.IsNull())
        {
            // Set before the call because a refused dereference also gives null: only this flag
            // tells a refusal from a call that was not made.
            sDereferenced = true;
            sDereferenceResult = PPtr<Object>::Dereference(m_Other.GetInstanceID());
        }
    }
}

IMPLEMENT_OBJECT_SERIALIZE(PMTestRef)

namespace
{
const SInt32 kRefClassID = 9811;

// While fixtures are written, a reference's instance id encodes the stored
// pair: fileID * 1000 + pathID.
InstanceID StoredPair(SInt32 fileID, SInt64 pathID)
{
    // External 1 and object 7 become 1007, which the encoder splits again into 1 and 7. The path
    // part must stay from 0 to 999 or it would spill into the file part. The pair (0, 0) becomes
    // 0, the null reference.
    return static_cast<InstanceID>(fileID * 1000 + pathID);
}

// Installed as the global manager only while a fixture is written. Writing a reference asks the
// manager where its target is stored, and this one answers from the number itself, so references
// to objects that do not exist can be stored, even broken ones. The loading methods answer with
// nothing because no load happens in that time.
class PairEncodingManager : public PersistentManager
{
public:
    bool InstanceIDToSerializedObjectIdentifier(InstanceID id, SerializedObjectIdentifier& identifier) override
    {
        // Here the index is the number stored in the file (0 for the file itself, 1 for its first
        // external), not a stream slot of the real manager. For 2007 it is 2, with local
        // identifier 7.
        identifier.serializedFileIndex = id / 1000;
        identifier.localIdentifierInFile = id % 1000;
        return id != 0;
    }
    InstanceID SerializedObjectIdentifierToInstanceID(const SerializedObjectIdentifier&) override { return 0; }
    void MakeObjectUnpersistent(InstanceID, UnpersistMode) override {}
    Object* LoadObject(InstanceID) override { return nullptr; }
    Object* ReadObjectThreaded(InstanceID) override { return nullptr; }
    Object* GetPreparingObject(InstanceID) override { return nullptr; }
    bool IsObjectAvailable(InstanceID) override { return false; }
};

// One object for WriteRefs: its own identifier, its value and the pair its reference is stored as.
// File id 0 means the same file and n the n-th external, so {1, 111, 0, 2} is object 1 with value
// 111 that refers to object 2 beside it. An identifier pair of 0 and 0 stores a null reference.
struct StoredRef
{
    SInt64 localIdentifier;
    SInt32 value;
    SInt32 otherFileID;
    SInt64 otherPathID;
};

// Gives each test a new manager with empty slots and an id counter at its start, which is why
// tests can compare instance ids with plain numbers.
class PersistentManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The classes are registered before anything is loaded, since the manager finds and
        // creates objects through their type records. Class 9899 is left out, and one test relies
        // on that.
        RebuildGlobalTypeRegistry(true,
                                  [](TypeRegistry& registry)
                                  {
                                      RegisterTestClass<SFTestAsset>(registry, kAssetClassID);
                                      RegisterTestClass<SFTestOther>(registry, kOtherClassID);
                                      RegisterTestClass<PMTestRef>(registry, kRefClassID);
                                  });
        ManagerTable::InitializeClasses();

        // The switches are static and a failed assertion may leave a test before it turns them
        // off, so they are put back here and not trusted from the test before.
        PMTestRef::sDereferenceWhileReading = false;
        PMTestRef::sDereferenced = false;
        PMTestRef::sDereferenceResult = nullptr;

        m_Dir = m_Folder.path();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        CleanupPersistentManager();
        // The next test's manager counts ids from 2 again: drop every object.
        std::vector<Object*> live;
        // The pointers are copied out first: deleting an object changes the map and would upset a
        // walk over it that is still going on.
        for (InstanceIDMap::iterator it = GetInstanceIDMap()->begin(); it != GetInstanceIDMap()->end(); ++it)
            live.push_back(it->value);
        for (Object* object : live)
            Object::DeleteLocked(object);
    }

    // Only forms the name and notes it; nothing is created on disk. A test can therefore use it
    // for a file it writes itself or for a folder.
    std::string PathOf(const std::string& name)
    {
        const std::string path = m_Dir + "/" + name;
        m_Files.push_back(path);
        return path;
    }

    // Writes reference objects (and externals) into a file of the folder.
    std::string WriteRefs(const std::string& name, const std::vector<StoredRef>& objects,
                          const std::vector<std::string>& externals = {}, UInt32 version = 17)
    {
        // The global manager is swapped for the encoder while the objects are written and put back
        // before returning. The encoder is a local variable, so leaving it installed would leave
        // the global pointer dangling.
        PersistentManager* saved = GetPersistentManagerPtr();
        PairEncodingManager encoder;
        SetPersistentManager(&encoder);
        SerializedFileWriterSettings settings;
        settings.formatVersion = version;
        SerializedFileWriter writer(settings);
        for (const StoredRef& entry : objects)
        {
            PMTestRef object(kMemTempAlloc, kCreateObjectDefault);
            object.m_Value = entry.value;
            // The id is only a coded pair; no object with it has to exist. It is never
            // dereferenced, just handed to the encoder when the object is written.
            object.m_Other.SetInstanceID(StoredPair(entry.otherFileID, entry.otherPathID));
            writer.AddObject(entry.localIdentifier, object);
        }
        // The order matters: the first name added becomes file id 1 and the second file id 2,
        // which are the numbers used in StoredRef.
        for (const std::string& external : externals)
            writer.AddExternal(external.c_str(), SerializedGUID(), 0);
        const std::string path = PathOf(name);
        // An EXPECT and not an ASSERT, so that the function goes on after a failed write and still
        // puts the real manager back on the next lines.
        EXPECT_TRUE(writer.WriteToFile(path.c_str()));
        SetPersistentManager(saved);
        return path;
    }

    // Dereferences, so it loads the object from its file when it is not live yet. Null means that
    // the load failed or that the object is of another class.
    static PMTestRef* Load(InstanceID id)
    {
        Object* object = PPtr<Object>::Dereference(id);
        return object != nullptr && object->Is<PMTestRef>() ? static_cast<PMTestRef*>(object) : nullptr;
    }

    // Looks only in the map and starts no load, so a test can ask whether an object is live
    // without making it so.
    static bool IsRegistered(InstanceID id) { return GetInstanceIDMap()->FindObject(id) != nullptr; }

    PathNamePersistentManager& Manager() { return GetPersistentManager(); }

    TempFolder m_Folder{"dazaz-pm"};
    std::string m_Dir;
    std::vector<std::string> m_Files;
};

TEST_F(PersistentManagerTest, PathSlotsIgnoreCaseAndKeepTheFirstSpelling)
{
    const int first = Manager().FindOrAddStreamForPath("Assets/Level.Asset", true);
    EXPECT_EQ(first, Manager().FindOrAddStreamForPath("assets/level.asset", true));
    EXPECT_EQ(first, Manager().FindOrAddStreamForPath("ASSETS/LEVEL.ASSET", false));
    EXPECT_STREQ("Assets/Level.Asset", Manager().GetStreamPath(first).c_str());
    // Asked with false before it is asked with true: the -1 shows that a plain lookup finds
    // nothing and makes no slot.
    EXPECT_EQ(-1, Manager().FindOrAddStreamForPath("other", false));
    EXPECT_NE(first, Manager().FindOrAddStreamForPath("other", true));

    FileIdentifier identifier = Manager().GetStreamFileIdentifier(first);
    EXPECT_STREQ("Assets/Level.Asset", identifier.pathName.c_str());
    EXPECT_EQ(0, identifier.type);
    EXPECT_TRUE(identifier.guid.IsZero());
}

TEST_F(PersistentManagerTest, FileObjectsGetStablePositiveEvenIDs)
{
    // No file of these names exists: handing out an id neither opens nor checks the file. Each new
    // pair of file and identifier takes the next even number, and the repeated lookup below
    // returns 2 again without using one up.
    const InstanceID a = Manager().GetInstanceIDFromPathAndLocalIdentifier("fileA", 7);
    const InstanceID b = Manager().GetInstanceIDFromPathAndLocalIdentifier("fileB", 7);
    const InstanceID c = Manager().GetInstanceIDFromPathAndLocalIdentifier("FILEA", 8);
    // A fresh remapper counts 2, 4, 6.
    EXPECT_EQ(2, a);
    EXPECT_EQ(4, b);
    EXPECT_EQ(6, c);
    EXPECT_EQ(a, Manager().GetInstanceIDFromPathAndLocalIdentifier("filea", 7));

    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(Manager().GetRemapper().LookupIdentifier(b, identifier));
    EXPECT_EQ(Manager().FindOrAddStreamForPath("fileB", false), identifier.serializedFileIndex);
    EXPECT_EQ(7, identifier.localIdentifierInFile);
    // 8 would be the next id to be handed out, so no pair belongs to it yet. The failed lookup
    // also sets the file index to -1 and does not leave the values of the lookup before.
    EXPECT_FALSE(Manager().GetRemapper().LookupIdentifier(8, identifier));
    EXPECT_EQ(-1, identifier.serializedFileIndex);
}

TEST_F(PersistentManagerTest, DereferenceLoadsOnDemandAndWakesTheObject)
{
    const std::string path = WriteRefs("assets", {{1, 111, 0, 2}, {2, 222, 0, 0}});
    const InstanceID first = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    const InstanceID second = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 2);
    // These two questions are answered from the file's tables. The object is not created for them,
    // as the check of the map right after shows.
    EXPECT_TRUE(Manager().IsObjectAvailable(first));
    EXPECT_EQ(PMTestRef::GetClassTypeRecord(), Manager().GetTypeOfInstanceID(first));
    EXPECT_FALSE(IsRegistered(first));

    PMTestRef* object = Load(first);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(111, object->m_Value);
    // The file stores the pair (0, 2). Reading turns it into the same instance id that the lookup
    // by path gave, although object 2 has not been loaded yet.
    EXPECT_EQ(second, object->m_Other.GetInstanceID());
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_TRUE(IsRegistered(first));
    EXPECT_EQ(1, object->awakeCount);
    // The threaded wake-up is run as well when the load happens on the calling thread.
    EXPECT_EQ(1, object->threadedAwakeCount);
    EXPECT_EQ(3, object->lastAwakeMode);
    EXPECT_EQ(0u, Manager().GetQueuedObjectCount());

    // The reference itself loads through the object model.
    PMTestRef* other = static_cast<PMTestRef*>(object->m_Other.Get());
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(222, other->m_Value);
    EXPECT_TRUE(other->m_Other.IsNull());
    // Loaded once: a second dereference finds the live object.
    EXPECT_EQ(object, Load(first));
    EXPECT_EQ(1, object->awakeCount);

    // Writing with no file being written gives the global form back.
    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(Manager().InstanceIDToSerializedObjectIdentifier(second, identifier));
    // Without an active writing file the index is the manager's own stream slot, not a number from
    // a file's external table. That makes the pair valid everywhere, and it converts back to the
    // same id below.
    EXPECT_EQ(Manager().FindOrAddStreamForPath(path.c_str(), false), identifier.serializedFileIndex);
    EXPECT_EQ(2, identifier.localIdentifierInFile);
    EXPECT_EQ(second, Manager().SerializedObjectIdentifierToInstanceID(identifier));
}

TEST_F(PersistentManagerTest, ReferencesResolveThroughTheExternals)
{
    const std::string target = WriteRefs("target", {{7, 70, 0, 0}});
    // Object 1: external 1, object 7; object 2: file id 2 with one external;
    // object 3: local identifier 0 (null).
    const std::string path = WriteRefs("source", {{1, 1, 1, 7}, {2, 2, 2, 7}, {3, 3, 1, 0}}, {target});

    PMTestRef* viaExternal = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    PMTestRef* pastExternals = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 2));
    PMTestRef* nullReference = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 3));
    ASSERT_TRUE(viaExternal != nullptr && pastExternals != nullptr && nullReference != nullptr);
    // The external is stored as a path name, and that name leads to the same slot as a direct
    // lookup of the target, so both ways give one id.
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndLocalIdentifier(target.c_str(), 7),
              viaExternal->m_Other.GetInstanceID());
    // A file id beyond the external table makes only that reference null. The object that holds it
    // still loads with its other fields.
    EXPECT_EQ(0, pastExternals->m_Other.GetInstanceID());
    EXPECT_EQ(0, nullReference->m_Other.GetInstanceID());

    PMTestRef* loadedTarget = static_cast<PMTestRef*>(viaExternal->m_Other.Get());
    ASSERT_NE(nullptr, loadedTarget);
    EXPECT_EQ(70, loadedTarget->m_Value);
}

// Files put together object by object: a reference to an object of another
// file is stored through that file's external entry and resolves to it.
TEST_F(PersistentManagerTest, WrittenObjectsReferToAnotherFileThroughItsExternal)
{
    PMTestRef* target = CreateObject<PMTestRef>();
    PMTestRef* source = CreateObject<PMTestRef>();
    PMTestRef* stray = CreateObject<PMTestRef>();
    target->m_Value = 70;
    source->m_Value = 1;
    source->m_Other = PPtr<Object>(target);
    stray->m_Other = PPtr<Object>(source);
    const std::string targetPath = PathOf("target.assets");
    const std::string sourcePath = PathOf("source");
    const std::string strayPath = PathOf("stray");
    ASSERT_TRUE(WriteObjectsToFile(targetPath.c_str(), {{7, target}}));
    // The last argument lists the other files that may be referred to, with the identifiers of
    // their objects. The reference to target is found there as object 7 of the first external and
    // stored as (1, 7).
    ASSERT_TRUE(WriteObjectsToFile(sourcePath.c_str(), {{1, source}}, {{targetPath.c_str(), {{7, target}}}}));
    // Without the external the reference is stored as null.
    ASSERT_TRUE(WriteObjectsToFile(strayPath.c_str(), {{1, stray}}, {{targetPath.c_str(), {{7, target}}}}));
    // The live objects go before anything is loaded, so the values checked below can only have
    // come from the files.
    for (PMTestRef* object : {target, source, stray})
        Object::Delete(object);

    PMTestRef* loaded = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(sourcePath.c_str(), 1));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndLocalIdentifier(targetPath.c_str(), 7),
              loaded->m_Other.GetInstanceID());
    PMTestRef* other = static_cast<PMTestRef*>(loaded->m_Other.Get());
    ASSERT_NE(nullptr, other);
    EXPECT_EQ(70, other->m_Value);
    PMTestRef* loadedStray = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(strayPath.c_str(), 1));
    ASSERT_NE(nullptr, loadedStray);
    EXPECT_EQ(0, loadedStray->m_Other.GetInstanceID());
}

// Integration wakes the objects of one class in ascending instance ids,
// whatever order the queue holds them in.
TEST_F(PersistentManagerTest, IntegrationWakesOneClassInAscendingInstanceIDs)
{
    const std::string path =
        WriteRefs("many", {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}, {4, 4, 0, 0}, {5, 5, 0, 0}, {6, 6, 0, 0}});
    // A mixed order, so that neither the order of the request nor that of the queue happens to be
    // the ascending one the test looks for.
    const SInt64 locals[] = {6, 2, 5, 1, 4, 3};
    InstanceID ids[6] = {};
    EXPECT_EQ(0, Manager().LoadFileCompletely(path.c_str(), locals, ids, 6, true, nullptr));
    // Loading has only queued the objects. Clearing here leaves exactly the wake-ups of the
    // integration call in the list.
    PMTestRef::sAwakeOrder.clear();
    Manager().IntegrateAllQueuedObjects();
    // The ids come back in the order of locals, 6 first, so they must be sorted to give the
    // expected wake-up order.
    std::vector<InstanceID> expected(ids, ids + 6);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, PMTestRef::sAwakeOrder);
}

TEST_F(PersistentManagerTest, SceneLoadPreallocatesOneDenseRange)
{
    const std::string path = WriteRefs("level0", {{1, 10, 0, 5}, {2, 20, 0, 0}, {5, 50, 0, 1}});
    // Moves the counter so that the range has to start after ids already in use and not at the
    // first id.
    Manager().GetRemapper().SetHighestInstanceID(10);
    const SInt64 locals[] = {1, 2, 5};
    InstanceID ids[3] = {};
    EXPECT_EQ(0, Manager().LoadFileCompletely(path.c_str(), locals, ids, 3, true, nullptr));
    // The range starts at the next even number, 12, and an id is 12 + 2 x local identifier: 1
    // gives 14, 2 gives 16 and 5 gives 22. Identifiers 3 and 4 are not in the file, so 18 and 20
    // belong to no object.
    EXPECT_EQ(14, ids[0]);
    EXPECT_EQ(16, ids[1]);
    EXPECT_EQ(22, ids[2]);
    EXPECT_EQ(22, Manager().GetRemapper().GetHighestInstanceID());
    // The range is only for the one load. Left active, it would go on deciding the ids of later
    // lookups in that file.
    EXPECT_FALSE(Manager().GetRemapper().IsPreallocationActive());

    // References inside the file used the range; scene objects are not
    // persistent; nothing is registered before integration.
    Manager().IntegrateAllQueuedObjects();
    // Valid only after the integration above; before it the objects sit in the queue and the map
    // does not know them.
    PMTestRef* first = static_cast<PMTestRef*>(GetInstanceIDMap()->FindObject(14));
    PMTestRef* fifth = static_cast<PMTestRef*>(GetInstanceIDMap()->FindObject(22));
    ASSERT_TRUE(first != nullptr && fifth != nullptr);
    EXPECT_EQ(22, first->m_Other.GetInstanceID());
    EXPECT_EQ(14, fifth->m_Other.GetInstanceID());
    EXPECT_FALSE(first->IsPersistent());
    EXPECT_EQ(1, first->awakeCount);

    // An identifier from the file too large for one range falls back to
    // single mappings instead of overflowing the ids.
    const std::string big = WriteRefs("level1", {{SInt64(1) << 40, 1, 0, 0}});
    const SInt64 bigLocal[] = {SInt64(1) << 40};
    InstanceID bigID = 0;
    EXPECT_EQ(0, Manager().LoadFileCompletely(big.c_str(), bigLocal, &bigID, 1, true, nullptr));
    // The ordinary counter goes on after 22, so this object gets 24. The identifier's size has no
    // effect on the id, and the highest id moves by a single step.
    EXPECT_EQ(24, bigID);
    EXPECT_EQ(24, Manager().GetRemapper().GetHighestInstanceID());
}

// Uses a remapper of its own, without a manager or files, so the arithmetic can be checked with
// identifiers that no fixture would hold.
TEST(InstanceIDRemapperRange, IdentifiersOutsideTheActiveRangeAreCheckedBeforeScaling)
{
    InstanceIDRemapper remapper;
    remapper.SetHighestInstanceID(10);
    // 3 is the file index that the cases use. The range begins at 12, the first even number after
    // 10, so identifier 4 lands on 12 + 2 x 4 = 20.
    ASSERT_EQ(12, remapper.PreallocateIDs(4, 3));
    struct Case
    {
        SInt64 localIdentifier;
        InstanceID expected;
    };
    // Inside the range: base + 2 x identifier. Outside it, whatever a file
    // stores (values whose double does not fit 64 bits among them), one
    // ordinary mapping each, counted on from the range's end.
    const Case cases[] = {
        {0, 12},
        {4, 20},
        {5, 22},
        {std::numeric_limits<SInt64>::max() / 2 + 1, 24},
        {std::numeric_limits<SInt64>::max(), 26},
        {std::numeric_limits<SInt64>::min(), 28},
        {-1, 30},
    };
    // The order of the cases counts: each identifier outside the range takes the next free id.
    // Doubling half the maximum plus one would already overflow 64 bits, so it must be turned away
    // before the multiplication; it then simply gets 24.
    for (const Case& c : cases)
    {
        SerializedObjectIdentifier identifier;
        identifier.serializedFileIndex = 3;
        identifier.localIdentifierInFile = c.localIdentifier;
        EXPECT_EQ(c.expected, remapper.GetOrCreateInstanceID(identifier)) << c.localIdentifier;
        SerializedObjectIdentifier back;
        // Converts back as well, to show that the full 64-bit identifier is kept for the id, the
        // negative and the largest values included.
        ASSERT_TRUE(remapper.LookupIdentifier(c.expected, back));
        EXPECT_EQ(c.localIdentifier, back.localIdentifierInFile);
    }
}

TEST_F(PersistentManagerTest, DestroyedObjectIsNeverReloaded)
{
    const std::string path = WriteRefs("assets", {{1, 1, 0, 0}, {2, 2, 0, 0}});
    const InstanceID id = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    PMTestRef* object = Load(id);
    ASSERT_NE(nullptr, object);
    // An explicit deletion counts as destroying the stored object too. An asset freed by garbage
    // collection is treated differently and can be loaded again.
    Object::Delete(object);

    LogCapture log;
    EXPECT_EQ(nullptr, PPtr<Object>::Dereference(id));
    // Even under a fresh id the file's object stays destroyed.
    const InstanceID again = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    // The deletion dropped the old mapping, so the path gets a new id. The block must therefore be
    // remembered by file and identifier; remembered by instance id it would be passed by here.
    EXPECT_NE(id, again);
    EXPECT_EQ(nullptr, PPtr<Object>::Dereference(again));
    EXPECT_FALSE(Manager().IsObjectAvailable(again));
    EXPECT_TRUE(log.messages.empty());

    dynamic_array<SInt64> producible(kMemTempAlloc);
    Manager().GetProducibleObjectsInFile(path.c_str(), producible);
    // The file still contains both objects, but the destroyed one is left out of the list, so a
    // load of everything listed would not bring it back.
    ASSERT_EQ(1u, producible.size());
    EXPECT_EQ(2, producible[0]);

    // The destroyed list keeps the file open.
    Manager().UnloadUnusedStreams();
    EXPECT_TRUE(Manager().IsStreamLoaded(path.c_str()));
    EXPECT_NE(std::string::npos,
              log.ConsoleText().find("Unloading 0 Unused Serialized files (Serialized files now loaded: 1)\n"));
}

TEST_F(PersistentManagerTest, CollectedAssetReloadsFromItsFile)
{
    const std::string path = WriteRefs("assets", {{1, 111, 0, 2}, {2, 222, 0, 0}});
    const InstanceID first = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    const InstanceID second = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 2);
    ASSERT_NE(nullptr, Load(first));
    ASSERT_NE(nullptr, Load(second));
    {
        // Held: the first survives, and the second through its reference.
        AssetReference handle(first);
        // Only the first object has a handle. The second is reached through the first one's stored
        // reference, so the collection has to follow references and not just look at handles.
        GarbageCollectSharedAssets(false);
        EXPECT_TRUE(IsRegistered(first));
        EXPECT_TRUE(IsRegistered(second));
    }
    // The handle ended with the block above, so nothing holds either object any more and both are
    // freed.
    GarbageCollectSharedAssets(false);
    EXPECT_FALSE(IsRegistered(first));
    EXPECT_FALSE(IsRegistered(second));

    PMTestRef* again = Load(first);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(111, again->m_Value);
    EXPECT_EQ(second, again->m_Other.GetInstanceID());
    // Collection removes the object but keeps the mapping of its id. References that other objects
    // store as ids therefore stay valid and lead to the new copy.
    EXPECT_EQ(first, again->GetInstanceID());
}

TEST_F(PersistentManagerTest, UnusedStreamsCloseAndReopenOnDemand)
{
    const std::string path = WriteRefs("assets", {{1, 5, 0, 0}, {2, 6, 0, 0}});
    const InstanceID first = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    const InstanceID second = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 2);
    ASSERT_NE(nullptr, Load(first));
    LogCapture log;
    // The first object is still live here: a loaded object does not keep its file open, since its
    // data has already been read.
    Manager().UnloadUnusedStreams();
    EXPECT_FALSE(Manager().IsStreamLoaded(path.c_str()));
    // The second object is used on purpose. The first is live, so a dereference would find it in
    // the map and would not need the file again.
    PMTestRef* reopened = Load(second);
    ASSERT_NE(nullptr, reopened);
    EXPECT_EQ(6, reopened->m_Value);
    EXPECT_TRUE(Manager().IsStreamLoaded(path.c_str()));
}

TEST_F(PersistentManagerTest, DereferenceDuringReadIsRefused)
{
    const std::string path = WriteRefs("assets", {{1, 1, 0, 2}, {2, 2, 0, 0}});
    const InstanceID first = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    // Object 1 refers to object 2, so with the switch on, its Transfer dereferences object 2 in
    // the middle of the read.
    PMTestRef::sDereferenceWhileReading = true;
    LogCapture log;
    PMTestRef* object = Load(first);
    // Turned off before the first assertion, so neither an early return nor the later load of
    // object 2 runs with it on.
    PMTestRef::sDereferenceWhileReading = false;

    ASSERT_NE(nullptr, object);
    EXPECT_TRUE(PMTestRef::sDereferenced);
    // Null together with the flag checked above means that the call was made and refused. The
    // outer object is still loaded normally.
    EXPECT_EQ(nullptr, PMTestRef::sDereferenceResult);
    EXPECT_EQ(1, log.CountMessages("Recursive Serialization is not supported. You can't dereference a PPtr while "
                                   "loading. (Constructors of C# classes may not load objects either. See "
                                   "stacktrace.)",
                                   kLogTypeError));
    // The object that was refused loads normally afterwards.
    EXPECT_NE(nullptr, object->m_Other.Get());
}

TEST_F(PersistentManagerTest, PreallocatedObjectsAreReadBeforeIntegration)
{
    const std::string path = WriteRefs("assets", {{1, 1, 0, 2}, {2, 2, 0, 0}});
    const InstanceID first = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    const InstanceID second = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 2);
    // PreallocateObject is called directly here and not from within a load, so the test itself
    // holds the manager's lock around it.
    Manager().Lock();
    Object* preallocated = Manager().PreallocateObject(second);
    Manager().Unlock();
    ASSERT_NE(nullptr, preallocated);
    // The object now exists without its data. It can be found as a preparing object, but the map
    // does not know it until integration.
    EXPECT_EQ(preallocated, Manager().GetPreparingObject(second));
    EXPECT_FALSE(IsRegistered(second));

    ASSERT_NE(nullptr, Load(first));
    // Integration read and woke the preallocated object too.
    PMTestRef* other = static_cast<PMTestRef*>(GetInstanceIDMap()->FindObject(second));
    // The same pointer as before: integration filled the waiting object and did not create a
    // second one. Its value 2 shows that it was read, since an unread object would still have 0.
    ASSERT_EQ(preallocated, other);
    EXPECT_EQ(2, other->m_Value);
    EXPECT_EQ(1, other->awakeCount);
    EXPECT_EQ(0u, Manager().GetQueuedObjectCount());
}

TEST_F(PersistentManagerTest, ThreadedLoadsWaitInTheQueueUntilTaken)
{
    const std::string path = WriteRefs("assets", {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}});
    InstanceID ids[3];
    for (int i = 0; i < 3; ++i)
        ids[i] = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), i + 1);

    // The thread is joined at once, so the test is about the queue and not about timing: the
    // objects were loaded away from this thread and nobody has integrated them.
    std::thread loader([&] { Manager().LoadObjects(ids, 3, nullptr, true); });
    loader.join();
    EXPECT_EQ(3u, Manager().GetQueuedObjectCount());
    for (InstanceID id : ids)
        EXPECT_FALSE(IsRegistered(id));

    dynamic_array<InstanceID> queued(kMemTempAlloc);
    // Only lists the ids. The entries stay in the queue, as the takes further down need them.
    Manager().CollectQueuedInstanceIDs(queued);
    EXPECT_EQ(3u, queued.size());

    // TakeCompletedQueuedObject is called with the queue lock held and gives it up itself. That is
    // why each take is preceded by its own TryLockQueue.
    ASSERT_TRUE(Manager().TryLockQueue());
    PMTestRef* taken = static_cast<PMTestRef*>(Manager().TakeCompletedQueuedObject(ids[1]));
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(2, taken->m_Value);
    EXPECT_EQ(1, taken->awakeCount);
    EXPECT_TRUE(IsRegistered(ids[1]));
    // The queue lock was released by the take.
    ASSERT_TRUE(Manager().TryLockQueue());
    // The first take removed the entry, so there is nothing left to take, although the object
    // itself is live in the map.
    EXPECT_EQ(nullptr, Manager().TakeCompletedQueuedObject(ids[1]));

    dynamic_array<ExtractedQueuedObject> groups[kWakeUpGroupCount];
    Manager().ExtractQueuedObjects(&ids[2], 1, groups);
    // Extraction sorts objects into wake-up groups by their class. The test does not rely on a
    // certain group and searches for the one that was filled.
    int group = -1;
    for (int g = 0; g < kWakeUpGroupCount; ++g)
        if (!groups[g].empty())
            group = g;
    ASSERT_GE(group, 0);
    ASSERT_EQ(1u, groups[group].size());
    EXPECT_EQ(ids[2], groups[group][0].instanceID);
    EXPECT_EQ(PMTestRef::GetClassTypeRecord(), groups[group][0].type);
    // Extraction hands the object over without registering or waking it. From here on the test
    // owns it.
    EXPECT_FALSE(IsRegistered(ids[2]));

    // A dereference takes the completed object without waiting.
    PMTestRef* first = Load(ids[0]);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, first->awakeCount);
    EXPECT_EQ(0u, Manager().GetQueuedObjectCount());

    // Neither the queue nor the map holds this object any more, so the clean-up after the test,
    // which walks the map, would not find it.
    Object::DeleteUnregistered(groups[group][0].object);
}

TEST_F(PersistentManagerTest, ConcurrentLoadsProduceEachObjectOnce)
{
    std::vector<StoredRef> entries;
    // The references form a ring: 1 refers to 2, 59 to 60, and 60 back to 1, since 60 % 60 + 1 is
    // 1. Object i holds 3 x i.
    for (int i = 1; i <= 60; ++i)
        entries.push_back({i, i * 3, 0, i % 60 + 1});
    const std::string path = WriteRefs("assets", entries);
    std::vector<InstanceID> ids;
    for (int i = 1; i <= 60; ++i)
        ids.push_back(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), i));

    // The thread loads from the first id up while this thread dereferences from the last one down,
    // so the two meet on the way and ask for the same objects.
    std::thread loader([&] { Manager().LoadObjects(ids.data(), 60, nullptr, true); });
    for (int i = 59; i >= 0; --i)
        PPtr<Object>::Dereference(ids[i]);
    loader.join();
    // Must follow the join, or the thread could still add to the queue afterwards. It integrates
    // what the thread loaded and no dereference has taken.
    Manager().IntegrateAllQueuedObjects();

    for (int i = 0; i < 60; ++i)
    {
        PMTestRef* object = static_cast<PMTestRef*>(GetInstanceIDMap()->FindObject(ids[i]));
        ASSERT_NE(nullptr, object);
        // Index 0 holds identifier 1, so the expected value is (0 + 1) x 3 = 3. An awake count of
        // 1 shows that the two loads did not both produce or wake the object.
        EXPECT_EQ((i + 1) * 3, object->m_Value);
        EXPECT_EQ(1, object->awakeCount);
    }
    EXPECT_EQ(0u, Manager().GetQueuedObjectCount());
}

TEST_F(PersistentManagerTest, BatchProgressCountsEveryEntry)
{
    const std::string path = WriteRefs("assets", {{1, 1, 0, 0}, {2, 2, 0, 0}, {3, 3, 0, 0}, {4, 4, 0, 0}});
    InstanceID ids[4];
    for (int i = 0; i < 4; ++i)
        ids[i] = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), i + 1);

    float progress = -1.0f;
    std::vector<float> seen;
    LoadProgress record;
    record.progress = &progress;
    // After n entries the progress is weight x n / total, so with 0.5 and 4 the steps are 0.125,
    // 0.25, 0.375 and 0.5. A load can thus fill just its share of a longer bar.
    record.weight = 0.5f;
    record.total = 4.0f;
    // The lambda below captures nothing and receives its data through the user pointer, so the two
    // pointers it needs travel in this struct. The struct must outlive the LoadObjects call.
    struct Context
    {
        float* progress;
        std::vector<float>* seen;
    } context{&progress, &seen};
    record.callbacks.push_back({[](Object*, void* user)
                                {
                                    Context* c = static_cast<Context*>(user);
                                    c->seen->push_back(*c->progress);
                                },
                                &context});
    Manager().LoadObjects(ids, 4, &record, true);
    // The values are read inside the callback, so this also shows that the progress is updated
    // before the callbacks of that entry run.
    EXPECT_EQ((std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f}), seen);
    Manager().IntegrateAllQueuedObjects();

    // Total 0 reports 1.
    LoadProgress empty;
    empty.progress = &progress;
    // The total is left at 0, where the division would have no meaning. The object asked for is
    // already live, and the progress is still written.
    Manager().LoadObjects(ids, 1, &empty, true);
    EXPECT_EQ(1.0f, progress);
}

TEST_F(PersistentManagerTest, ExternalStreamsLoadOnce)
{
    const std::string file = WriteRefs("bundlefile", {{1, 42, 0, 0}});
    LogCapture log;
    // The first name is the one the manager knows the stream by, the second the file on disk. Ids
    // are made from the first, as the load below does.
    EXPECT_TRUE(Manager().LoadExternalStream("archive:/CAB-1/CAB-1", file.c_str(), 0));
    EXPECT_TRUE(Manager().IsExternalStream("archive:/cab-1/cab-1"));
    EXPECT_FALSE(Manager().LoadExternalStream("archive:/CAB-1/CAB-1", file.c_str(), 0));
    EXPECT_EQ(1, log.CountMessages("Tryng to load a stream which is already loaded.", kLogTypeError));
    EXPECT_FALSE(Manager().LoadExternalStream("archive:/missing", (m_Dir + "/missing").c_str(), 0));

    PMTestRef* object = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier("archive:/CAB-1/CAB-1", 1));
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(42, object->m_Value);

    // Keep-loaded files survive the unused-stream pass.
    Manager().UnloadUnusedStreams();
    EXPECT_TRUE(Manager().IsStreamLoaded("archive:/CAB-1/CAB-1"));
    // An explicit unload closes the stream even though it is marked to stay loaded; only the pass
    // over unused streams leaves it alone.
    Manager().UnloadStream("archive:/CAB-1/CAB-1", true);
    EXPECT_FALSE(Manager().IsExternalStream("archive:/CAB-1/CAB-1"));
    EXPECT_FALSE(Manager().IsStreamLoaded("archive:/CAB-1/CAB-1"));
}

// A bundle's externals stay inside the data folder, the bundle and the
// referring file's folder: a ".." name or an absolute path elsewhere is
// refused with one line, opens nothing, and references through it are null.
TEST_F(PersistentManagerTest, ExternalsOutsideTheirPlacesAreRefused)
{
    const std::string target = WriteRefs("target", {{7, 70, 0, 0}});
    struct Case
    {
        std::string external;
        bool accepted;
    };
    // The third name starts inside a folder and then climbs out of it, so looking at the beginning
    // is not enough. The target is an absolute path but lies in the folder of the referring file.
    // The last two are accepted by their names alone: no such files exist here.
    const Case cases[] = {
        {"../../etc/passwd", false},    {"/etc/passwd", false}, {"library/../../../etc/passwd", false},
        {"~/.profile", false},          {target, true},         {"sharedassets0.assets", true},
        {"archive:/CAB-2/CAB-2", true},
    };
    std::vector<StoredRef> objects;
    std::vector<std::string> externals;
    // Object i + 1 refers through external i + 1, so each case has its own object and can be
    // checked separately.
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        objects.push_back({static_cast<SInt64>(i + 1), 0, static_cast<SInt32>(i + 1), 7});
        externals.push_back(cases[i].external);
    }
    const std::string bundle = WriteRefs("bundlefile", objects, externals);
    LogCapture log;
    ASSERT_TRUE(Manager().LoadExternalStream("archive:/CAB-1/CAB-1", bundle.c_str(), 0));
    // Opening the file reports all refused names in one line with their number, the first four
    // cases, and quotes only the first of them.
    EXPECT_EQ(1, log.CountMessages("refers to 4 file(s) outside the data folder", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("'../../etc/passwd' first", kLogTypeError));
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].external);
        // Asked with false, so the question makes no slot itself. Accepted names got their slot
        // when the file was opened; refused ones must have none.
        EXPECT_EQ(cases[i].accepted, Manager().FindOrAddStreamForPath(cases[i].external, false) >= 0);
        PMTestRef* object =
            Load(Manager().GetInstanceIDFromPathAndLocalIdentifier("archive:/CAB-1/CAB-1", static_cast<SInt64>(i + 1)));
        ASSERT_NE(nullptr, object);
        EXPECT_EQ(cases[i].accepted, object->m_Other.GetInstanceID() != 0);
    }
    // The accepted sibling still resolves and loads.
    PMTestRef* viaTarget = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier("archive:/CAB-1/CAB-1", 5));
    // The target is the fifth case, so object 5 refers to it.
    ASSERT_NE(nullptr, viaTarget);
    PMTestRef* loaded = static_cast<PMTestRef*>(viaTarget->m_Other.Get());
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(70, loaded->m_Value);
    Manager().UnloadStream("archive:/CAB-1/CAB-1", true);
}

TEST_F(PersistentManagerTest, ExternalStreamReadsAByteRangeOfItsFile)
{
    SerializedFileWriter writer;
    PMTestRef object(kMemTempAlloc, kCreateObjectDefault);
    object.m_Value = 123;
    writer.AddObject(1, object);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    ASSERT_TRUE(writer.Write(bytes));
    // The file stands between 100 bytes of one filler and 40 of another, so a read with a wrong
    // start or length meets bytes that are not part of it.
    std::vector<UInt8> packed(100, 0xAB);
    packed.insert(packed.end(), bytes.begin(), bytes.end());
    packed.insert(packed.end(), 40, 0xCD);
    const std::string path = PathOf("packed");
    ASSERT_TRUE(WriteFileBytes(packed.data(), packed.size(), path.c_str()));

    // The offset 100 skips the first filler and the length ends the range before the second.
    // Offsets in the header then count from byte 100 of the packed file.
    ASSERT_TRUE(Manager().LoadExternalStream("archive:/CAB-2/CAB-2", path.c_str(), 0, 100, bytes.size()));
    PMTestRef* loaded = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier("archive:/CAB-2/CAB-2", 1));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(123, loaded->m_Value);

    // A range that does not start at a file is refused and keeps the result.
    EXPECT_FALSE(Manager().LoadExternalStream("archive:/CAB-3/CAB-3", path.c_str(), 0, 50, bytes.size()));
    EXPECT_FALSE(Manager().IsExternalStream("archive:/CAB-3/CAB-3"));
    // The failed attempt leaves its slot behind with the result in it, so the lookup with false
    // finds it and the failure can still be reported later.
    EXPECT_NE(0, Manager().GetStreamSlot(Manager().FindOrAddStreamForPath("archive:/CAB-3/CAB-3", false)).loadResult);
}

// A file that is there but cannot be opened is named unreadable, whatever its
// size says.
TEST_F(PersistentManagerTest, FileThatCannotBeOpenedIsUnreadable)
{
    // Shorter than a header: read, it would look truncated.
    const std::string locked = PathOf("locked");
    const UInt8 bytes[6] = {0, 0, 0, 1, 0, 0};
    ASSERT_TRUE(WriteFileBytes(bytes, sizeof(bytes), locked.c_str()));
    // Takes away every permission, the owner's too. The file can still be found and has a size, so
    // only opening it fails.
    ASSERT_EQ(0, chmod(locked.c_str(), 0));
    // Checks the message and the load result together, so the same check can run here or in a
    // child process that can only pass on an exit code.
    auto reported = [&]
    {
        const std::string text(Manager().GetLoadErrorMessage(locked.c_str()).c_str());
        return text == "Failed to load '" + locked + "': the file could not be read." &&
               Manager().LoadFileCompletely(locked.c_str()) == 1;
    };
    if (geteuid() != 0)
        EXPECT_TRUE(reported());
    else
    {
        // Privileged processes open any file: the check runs in a child that
        // gives up its privileges (the folder must stay reachable for it).
        ASSERT_EQ(0, chmod(m_Dir.c_str(), 0755));
        // The child exits with 0 when the check holds, 1 when it does not, and 2 when it could not
        // change its identity. The group is given up before the user, since a process that is no
        // longer privileged may not change its group.
        EXPECT_EXIT(
            {
                if (setgid(65534) != 0 || setuid(65534) != 0)
                    test_support::ExitChildProcess(2);
                test_support::ExitChildProcess(reported() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(PersistentManagerTest, LoadErrorMessagesNameThePath)
{
    const std::string good = WriteRefs("good", {{1, 1, 0, 0}});
    EXPECT_STREQ("", Manager().GetLoadErrorMessage(good.c_str()).c_str());

    // Format 18 is too new; a damaged header is invalid.
    std::vector<UInt8> bytes;
    {
        FILE* file = fopen(good.c_str(), "rb");
        ASSERT_NE(nullptr, file);
        UInt8 buffer[4096];
        size_t read = 0;
        while ((read = fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + read);
        fclose(file);
    }
    std::vector<UInt8> tooNew = bytes;
    // The format version stands at byte 8 of the header, most significant byte first. 18 is one
    // more than the newest version that is read, 17.
    PutBigEndianAt(tooNew, 8, 18);
    const std::string newer = PathOf("newer");
    ASSERT_TRUE(WriteFileBytes(tooNew.data(), tooNew.size(), newer.c_str()));
    EXPECT_EQ("Failed to load '" + newer +
                  "' because its serialized file version is higher than what this version of Dazaz supports.",
              std::string(Manager().GetLoadErrorMessage(newer.c_str()).c_str()));

    // Each damage is named; none of the files loads.
    struct Case
    {
        const char* name;
        std::function<void(std::vector<UInt8>&)> damage;
        const char* reason;
    };
    // Version 1 is below the oldest format read, so it counts as damage and not as too new. Twelve
    // bytes cannot hold the 20-byte header, and a single byte too few or too many is already
    // noticed against the file size in the header. The type count stands at 20 + 8 + 4 + 1 = 33.
    const Case cases[] = {
        {"version1", [](std::vector<UInt8>& b) { PutBigEndianAt(b, 8, 1); }, "the file's header is damaged"},
        {"dataPastEnd", [](std::vector<UInt8>& b) { PutBigEndianAt(b, 12, 0x7FFFFFFF); },
         "the file's header is damaged"},
        {"shortHeader", [](std::vector<UInt8>& b) { b.resize(12); }, "the file is truncated"},
        {"shortData", [](std::vector<UInt8>& b) { b.resize(b.size() - 1); }, "the file is truncated"},
        {"empty", [](std::vector<UInt8>& b) { b.clear(); }, "the file is truncated"},
        {"megabyteAppended", [](std::vector<UInt8>& b) { b.resize(b.size() + (1u << 20), 0); },
         "the file is longer than its header says (bytes were appended to it or it is damaged)"},
        {"byteAppended", [](std::vector<UInt8>& b) { b.push_back(0); },
         "the file is longer than its header says (bytes were appended to it or it is damaged)"},
        // The type count after the version text, the platform and the tree
        // flag.
        {"typeCount", [](std::vector<UInt8>& b) { PutBigEndianAt(b, 20 + 8 + 4 + 1, 0xFFFFFFFFu); },
         "the file's metadata is damaged"},
    };
    for (const Case& c : cases)
    {
        // Starts from the good bytes again for every case, so each file has exactly one kind of
        // damage.
        std::vector<UInt8> damaged = bytes;
        c.damage(damaged);
        const std::string broken = PathOf(c.name);
        ASSERT_TRUE(WriteFileBytes(damaged.data(), damaged.size(), broken.c_str()));
        EXPECT_EQ("Failed to load '" + broken + "': " + c.reason + ".",
                  std::string(Manager().GetLoadErrorMessage(broken.c_str()).c_str()));
        EXPECT_EQ(1, Manager().LoadFileCompletely(broken.c_str())) << c.name;
    }

    // Missing files and folders: said so, unless a missing file is expected.
    const std::string missing = m_Dir + "/missing";
    EXPECT_EQ("Failed to load '" + missing + "': the file does not exist.",
              std::string(Manager().GetLoadErrorMessage(missing.c_str()).c_str()));
    // The false says that the file may be absent, which silences only this one reason. The folder
    // below is still reported with the same argument.
    EXPECT_STREQ("", Manager().GetLoadErrorMessage(missing.c_str(), false).c_str());
    const std::string folder = PathOf("folder");
    ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
    EXPECT_EQ("Failed to load '" + folder + "': it is not a file.",
              std::string(Manager().GetLoadErrorMessage(folder.c_str(), false).c_str()));
    EXPECT_EQ(1, Manager().LoadFileCompletely(folder.c_str()));
    rmdir(folder.c_str());
    // Once the file is good again, nothing is left of the old failure.
    ASSERT_TRUE(WriteFileBytes(bytes.data(), bytes.size(), missing.c_str()));
    m_Files.push_back(missing);
    EXPECT_STREQ("", Manager().GetLoadErrorMessage(missing.c_str()).c_str());
}

// A file whose records, reader or type trees cannot be had fails its load
// with the reason named; files already loaded stay, and the file loads once
// memory is there again.
TEST_F(PersistentManagerTest, FileThatCannotBeHadInMemoryFailsItsLoadOnly)
{
    EnsureMemorySystemStarted();
    // Opened while memory is still there, so the loop can check that the later failures leave an
    // open file and its object alone.
    const std::string loaded = WriteRefs("loaded", {{1, 7, 0, 0}});
    const InstanceID keptID = Manager().GetInstanceIDFromPathAndLocalIdentifier(loaded.c_str(), 1);
    ASSERT_NE(nullptr, Load(keptID));
    const MemoryLabel labels[] = {kMemSerialization, kMemTypeTree};
    for (const MemoryLabel label : labels)
    {
        // A new file for each label, so that its first opening happens while that label fails. One
        // label stands for the file's records and reader, the other for its type trees.
        const std::string path = WriteRefs(label == kMemSerialization ? "records" : "trees", {{1, 42, 0, 0}});
        const InstanceID id = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
        {
            LogCapture log;
            // Limited to the inner block: the allocations fail for the checks in it and work again
            // for those after it.
            ScopedFailingLabel failing(label);
            EXPECT_EQ(nullptr, PPtr<Object>::Dereference(id)) << path;
            EXPECT_EQ("Failed to load '" + path + "': there was not enough memory to read it.",
                      std::string(Manager().GetLoadErrorMessage(path.c_str()).c_str()));
            EXPECT_FALSE(Manager().IsStreamLoaded(path.c_str()));
        }
        EXPECT_TRUE(Manager().IsStreamLoaded(loaded.c_str()));
        ASSERT_NE(nullptr, Load(keptID));
        EXPECT_EQ(7, Load(keptID)->m_Value);
        // The same id as in the failed attempt. The failure must not stay with the id or the file,
        // so the next dereference opens the file anew and succeeds.
        PMTestRef* object = Load(id);
        ASSERT_NE(nullptr, object) << path;
        EXPECT_EQ(42, object->m_Value);
        EXPECT_STREQ("", Manager().GetLoadErrorMessage(path.c_str()).c_str());
    }
}

TEST_F(PersistentManagerTest, UnproducibleClassIsReportedAndNotQueued)
{
    SFTestOther other(kMemTempAlloc, kCreateObjectDefault);
    TypeTree tree(kMemTypeTree);
    GenerateTypeTree(other, tree, kSerializeForFile);
    const UInt8 data[4] = {1, 0, 2, 0};
    SerializedFileWriter writer;
    // The tree and the bytes fit each other, and only the class number is one that SetUp does not
    // register. The file opens normally and the failure is about the class alone.
    writer.AddObjectData(1, 9899, data, sizeof(data), tree);
    const std::string path = PathOf("unknown");
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));

    LogCapture log;
    const InstanceID id = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    EXPECT_EQ(nullptr, PPtr<Object>::Dereference(id));
    EXPECT_EQ(1, log.CountMessages("Could not produce class with ID 9899.\nThis could be caused by a class being "
                                   "stripped from the build even though it is needed.",
                                   kLogTypeError));
    EXPECT_EQ(0u, Manager().GetQueuedObjectCount());
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
}

TEST_F(PersistentManagerTest, ReloadFromDiskReadsInPlace)
{
    const std::string path = WriteRefs("assets", {{1, 31, 0, 0}});
    PMTestRef* object = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    ASSERT_NE(nullptr, object);
    // Changed in memory first, so that the 31 checked afterwards can only have been read from the
    // file.
    object->m_Value = 0;
    EXPECT_TRUE(Manager().ReloadFromDisk(object));
    EXPECT_EQ(31, object->m_Value);
    // The same object is filled again and woken a second time; no new one is created.
    EXPECT_EQ(2, object->awakeCount);

    LogCapture log;
    PMTestRef runtime(kMemTempAlloc, kCreateObjectDefault);
    // Ids of objects in files are positive. A negative one belongs to no file, which gives the
    // first of the two error messages.
    runtime.SetInstanceID(-2);
    EXPECT_FALSE(Manager().ReloadFromDisk(&runtime));
    EXPECT_EQ(1, log.CountMessages("Trying to reload asset from disk that is not stored on disk", kLogTypeError));

    // An id of the file that the file does not hold.
    PMTestRef missing(kMemTempAlloc, kCreateObjectDefault);
    // The path gives an id for identifier 99 without looking into the file. The object thus counts
    // as stored on disk, and the failure comes only when the file has no such entry, with the
    // other message.
    missing.SetInstanceID(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 99));
    EXPECT_FALSE(Manager().ReloadFromDisk(&missing));
    EXPECT_EQ(1, log.CountMessages("Trying to reload asset but can't find object on disk", kLogTypeError));
}

TEST_F(PersistentManagerTest, UnpersistentObjectsLoseTheirMapping)
{
    const std::string path = WriteRefs("assets", {{1, 1, 0, 0}});
    const InstanceID id = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    PMTestRef* object = Load(id);
    ASSERT_NE(nullptr, object);
    // Cuts the tie between the object and the file but does not mark the stored object as
    // destroyed, so the object lives on and the file can still provide a copy.
    Manager().MakeObjectUnpersistent(id, kDontDestroyFromFile);
    EXPECT_FALSE(object->IsPersistent());
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(id, identifier));
    // The manager's failed lookup gives the pair (0, 0), which is how a null reference is stored.
    // The remapper's own lookup gives -1 as the file index instead.
    EXPECT_EQ(0, identifier.serializedFileIndex);
    EXPECT_EQ(0, identifier.localIdentifierInFile);
    // Not destroyed in the file: a new id loads a new copy.
    PMTestRef* copy = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(object, copy);
}

TEST_F(PersistentManagerTest, RemappedBuiltinResourcesOpenHidden)
{
    const std::string file = WriteRefs("resources", {{1, 9, 0, 0}});
    // Without the remap the relative path names no file.
    const InstanceID id = Manager().GetInstanceIDFromPathAndLocalIdentifier("Library/Dazaz Default Resources", 1);
    EXPECT_FALSE(Manager().IsObjectAvailable(id));
    EXPECT_FALSE(Manager().IsStreamLoaded("library/dazaz default resources"));

    // The name is given in lower case and still applies to the slot made with capitals, since
    // stream names are compared without case.
    Manager().SetPathRemap("library/dazaz default resources", file.c_str());
    PMTestRef* object = Load(id);
    ASSERT_NE(nullptr, object);
    EXPECT_EQ(9, object->m_Value);
    // Files opened as built-in resources have their objects hidden. These flags come from the way
    // the file was opened and are not stored in it.
    EXPECT_EQ(63, object->GetHideFlags());
    EXPECT_STREQ(
        "Library/Dazaz Default Resources",
        Manager().GetStreamPath(Manager().FindOrAddStreamForPath("library/dazaz default resources", false)).c_str());

    // An empty replacement removes the remap: the closed file stays closed.
    Manager().SetPathRemap("library/dazaz default resources", "");
    LogCapture log;
    // The stream has to be closed first. While it is open, the manager can answer from its tables
    // and would not notice that the remap is gone.
    Manager().UnloadUnusedStreams();
    EXPECT_FALSE(Manager().IsObjectAvailable(
        Manager().GetInstanceIDFromPathAndLocalIdentifier("library/dazaz default resources", 1)));
}

TEST_F(PersistentManagerTest, WritingAFileAddsExternalsOnce)
{
    const std::string written = WriteRefs("written", {{1, 1, 0, 0}});
    const std::string other = WriteRefs("other", {{4, 4, 0, 0}});
    const InstanceID own = Manager().GetInstanceIDFromPathAndLocalIdentifier(written.c_str(), 1);
    const InstanceID foreign = Manager().GetInstanceIDFromPathAndLocalIdentifier(other.c_str(), 4);
    SerializedFile* file = Manager().GetSerializedFile(written.c_str());
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(0u, file->GetExternals().size());

    // From here on ids are turned into numbers relative to this file: 0 for the file itself and
    // the position in its external table, counted from 1, for another.
    Manager().SetActiveWritingFileIndex(Manager().FindOrAddStreamForPath(written.c_str(), false));
    SInt32 fileID = -1;
    SInt64 localIdentifier = -1;
    Manager().InstanceIDToLocalFileID(own, fileID, localIdentifier);
    EXPECT_EQ(0, fileID);
    EXPECT_EQ(1, localIdentifier);
    // The file had no externals, so the first reference to another file appends one, and the new
    // count, 1, is its file id.
    Manager().InstanceIDToLocalFileID(foreign, fileID, localIdentifier);
    EXPECT_EQ(1, fileID);
    EXPECT_EQ(4, localIdentifier);
    // The same object again must find the existing entry. A second entry would make the table grow
    // with each reference written.
    Manager().InstanceIDToLocalFileID(foreign, fileID, localIdentifier);
    EXPECT_EQ(1, fileID);
    ASSERT_EQ(1u, file->GetExternals().size());
    EXPECT_STREQ(other.c_str(), file->GetExternals()[0].pathName.c_str());
    // Ids that no file holds write as the null pair.
    Manager().InstanceIDToLocalFileID(-8, fileID, localIdentifier);
    EXPECT_EQ(0, fileID);
    EXPECT_EQ(0, localIdentifier);
    // Ends the writing form, so that later conversions give stream slots again.
    Manager().SetActiveWritingFileIndex(-1);
}

TEST_F(PersistentManagerTest, QueriesByFileAndByID)
{
    const std::string path = WriteRefs("assets", {{1, 1, 0, 0}, {3, 3, 0, 0}});
    const InstanceID first = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    const InstanceID third = Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 3);
    ASSERT_NE(nullptr, Load(first));

    PathNamePersistentManager::InstanceIDSet loaded;
    Manager().CollectLoadedObjectsOfFile(path.c_str(), loaded);
    // The third object has an id but was never loaded, so having a mapping is not enough to be in
    // the set.
    EXPECT_EQ((PathNamePersistentManager::InstanceIDSet{first}), loaded);

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    ids.push_back(third);
    ids.push_back(-4);
    dynamic_array<const TypeRecord*> types(kMemTempAlloc);
    dynamic_array<SerializedObjectIdentifier> identifiers(kMemTempAlloc);
    // The two results run parallel to the ids. An id without a file keeps its place with a null
    // type and file index -1, so that the positions still match.
    Manager().GetTypesAndIdentifiersOfInstanceIDs(ids, types, identifiers);
    ASSERT_EQ(2u, types.size());
    EXPECT_EQ(PMTestRef::GetClassTypeRecord(), types[0]);
    EXPECT_EQ(3, identifiers[0].localIdentifierInFile);
    EXPECT_EQ(nullptr, types[1]);
    EXPECT_EQ(-1, identifiers[1].serializedFileIndex);
    EXPECT_EQ(PMTestRef::GetClassTypeRecord(), Manager().GetTypeFromPathAndLocalIdentifier(path.c_str(), 3));
    EXPECT_EQ(nullptr, Manager().GetTypeFromPathAndLocalIdentifier(path.c_str(), 2));

    // Forgetting the file's mappings leaves loaded objects alive but unmapped.
    Manager().ForgetFileMappings(path.c_str());
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(Manager().GetRemapper().LookupIdentifier(first, identifier));
    EXPECT_FALSE(Manager().GetRemapper().LookupIdentifier(third, identifier));
    EXPECT_NE(nullptr, GetInstanceIDMap()->FindObject(first));

    // A whole-file load adds the file's objects to the progress total.
    float progress = 0.0f;
    LoadProgress record;
    record.progress = &progress;
    record.total = 2.0f;
    // A count of -1 without arrays means the whole file. Its two objects are added to the total, 2
    // + 2 = 4, and two entries done out of four give 0.5.
    EXPECT_EQ(0, Manager().LoadFileCompletely(path.c_str(), nullptr, nullptr, -1, false, &record));
    EXPECT_EQ(4.0f, record.total);
    EXPECT_EQ(0.5f, progress);
}

TEST_F(PersistentManagerTest, GlobalGameManagersLoadWhole)
{
    SerializedFileWriter writer;
    TagManager* tags = static_cast<TagManager*>(
        Object::CreateByType(TagManager::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    ASSERT_NE(nullptr, tags);
    // A manager is stored under its slot number plus one, and the loader looks for it there. For
    // this slot that is the identifier 3 asked for below.
    writer.AddObject(kTagManager + 1, *tags);
    Object::Delete(tags);
    PMTestRef asset(kMemTempAlloc, kCreateObjectDefault);
    asset.m_Value = 77;
    writer.AddObject(100, asset);
    const std::string path = PathOf("globalgamemanagers");
    ASSERT_TRUE(writer.WriteToFile(path.c_str()));

    // The start-up loaders reach the file through this manager, by the bare
    // file name in the data folder.
    ASSERT_NE(nullptr, GetManagerFileLoader());
    // The loaders pass a bare file name, which is resolved against the current directory. The old
    // directory is put back before the first check that could leave the test.
    const core::string previous = GetFileSystem().SetCurrentDirectory(m_Dir.c_str());
    EXPECT_EQ(0, GetManagerFileLoader()->LoadFileCompletely("globalgamemanagers"));
    const InstanceID tagID = GetManagerFileLoader()->GetInstanceIDFromPathAndLocalID("globalgamemanagers", 3);
    const InstanceID assetID = GetManagerFileLoader()->GetInstanceIDFromPathAndLocalID("globalgamemanagers", 100);
    // The slot loader finds the loaded manager; the preload file is absent.
    const core::string text = LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets", 1u << kTagManager);
    GetFileSystem().SetCurrentDirectory(previous.c_str());

    Object* loadedTags = GetInstanceIDMap()->FindObject(tagID);
    PMTestRef* loadedAsset = static_cast<PMTestRef*>(GetInstanceIDMap()->FindObject(assetID));
    ASSERT_NE(nullptr, loadedTags);
    ASSERT_NE(nullptr, loadedAsset);
    EXPECT_TRUE(loadedTags->Is<TagManager>());
    EXPECT_EQ(77, loadedAsset->m_Value);
    EXPECT_EQ(1, loadedAsset->awakeCount);
    EXPECT_EQ(0u, Manager().GetQueuedObjectCount());
    EXPECT_EQ(loadedTags, GetManagerFromTable(kTagManager));
    EXPECT_STREQ("PreloadData is missing. It should always be there.", text.c_str());
    // The table keeps a plain pointer to the manager, which the clean-up is about to delete, so
    // the slot is emptied first.
    SetManagerPtrInContext(kTagManager, nullptr);

    // An unknown file is reported, not loaded.
    EXPECT_EQ(1, GetManagerFileLoader()->LoadFileCompletely((m_Dir + "/missing").c_str()));
}
} // namespace

// A file swapped for another keeps its name but not the objects others refer
// to: the references stay null and the file is named once, not per reference.
TEST_F(PersistentManagerTest, ReferencesToObjectsAFileDoesNotHoldNameItOnce)
{
    const std::string target = WriteRefs("swapped", {{7, 70, 0, 0}});
    // Object 1 refers to object 7, which the target holds. Objects 2 and 3 refer to 8 and 9, which
    // it does not.
    const std::string path = WriteRefs("scene", {{1, 1, 1, 7}, {2, 2, 1, 8}, {3, 3, 1, 9}}, {target});

    LogCapture log;
    PMTestRef* present = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1));
    ASSERT_NE(nullptr, present);
    ASSERT_NE(nullptr, present->m_Other.Get());
    // A reference that resolves writes nothing, so the line counted below comes from the other
    // two.
    EXPECT_TRUE(log.messages.empty());
    for (SInt64 id : {2, 3})
    {
        PMTestRef* missing = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), id));
        ASSERT_NE(nullptr, missing);
        EXPECT_EQ(nullptr, missing->m_Other.Get());
        // Asked twice because each dereference looks for the object again, and the repetition must
        // not repeat the message.
        EXPECT_EQ(nullptr, missing->m_Other.Get());
    }
    // Four failed lookups of two identifiers give one line. It names 8, the first one that was not
    // found; 9 adds nothing.
    ASSERT_EQ(1u, log.messages.size());
    EXPECT_EQ(1u, CountText(log, "The serialized file '" + target +
                                     "' holds no object 8 that another file refers to (it may have been replaced "
                                     "by another file or be damaged): such references stay empty."));
}

// A file swapped for another that holds objects at the same identifiers but
// of other classes: each reference that expects its own class stays null,
// and the file says so once for each pair of found and expected class, up
// to a bound; objects made at run time are in no file and say nothing.
TEST_F(PersistentManagerTest, ReferencesFindingAnotherClassAtTheirIdentifierNameTheFileOncePerPair)
{
    // Where the scene expects reference objects, the swapped file holds
    // assets of another class.
    std::string swapped = PathOf("swapped");
    {
        SerializedFileWriterSettings settings;
        settings.formatVersion = 17;
        SerializedFileWriter writer(settings);
        for (SInt64 id : {7, 8})
        {
            SFTestAsset asset(kMemTempAlloc, kCreateObjectDefault);
            asset.Fill(int(id));
            writer.AddObject(id, asset);
        }
        ASSERT_TRUE(writer.WriteToFile(swapped.c_str()));
    }
    // Objects 1 and 3 share target 7 while 2 refers to 8, so the test covers both a repeated
    // target and a second object of the same wrong class.
    const std::string path = WriteRefs("scene", {{1, 1, 1, 7}, {2, 2, 1, 8}, {3, 3, 1, 7}}, {swapped});

    const std::string asReference = "The serialized file '" + swapped +
                                    "' holds object 7 of class 'SFTestAsset' where a reference expects a "
                                    "'PMTestRef' (it may have been replaced by another file or be damaged): such "
                                    "references stay empty.";
    LogCapture log;
    for (SInt64 id : {1, 2, 3})
    {
        PMTestRef* scene = Load(Manager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), id));
        ASSERT_NE(nullptr, scene);
        // The field as a field that expects its own class reads it.
        const PPtr<PMTestRef> typed = PPtr<PMTestRef>::FromInstanceID(scene->m_Other.GetInstanceID());
        EXPECT_EQ(nullptr, typed.Get());
        EXPECT_EQ(nullptr, typed.Get());
        // The object itself was loaded, as what it is.
        ASSERT_NE(nullptr, scene->m_Other.Get());
        EXPECT_TRUE(scene->m_Other.Get()->Is<SFTestAsset>());
    }
    // What counts is the pair of classes and not the object: the line names object 7, met first,
    // and object 8 with the same pair adds none.
    EXPECT_EQ(1u, CountText(log, asReference));
    EXPECT_EQ(1u, log.messages.size());

    // Another expected class is another pair.
    const InstanceID seven = Manager().GetInstanceIDFromPathAndLocalIdentifier(swapped.c_str(), 7);
    EXPECT_EQ(nullptr, PPtr<SFTestOther>::FromInstanceID(seven).Get());
    EXPECT_EQ(nullptr, PPtr<SFTestOther>::FromInstanceID(seven).Get());
    EXPECT_EQ(1u, CountText(log, "The serialized file '" + swapped +
                                     "' holds object 7 of class 'SFTestAsset' where a reference expects a "
                                     "'SFTestOther' (it may have been replaced by another file or be damaged): "
                                     "such references stay empty."));
    EXPECT_EQ(2u, log.messages.size());

    // A file names at most a bound of pairs, however many classes its
    // references expect.
    const TypeRecord* asset = SFTestAsset::GetClassTypeRecord();
    size_t expectedClasses = 0;
    // Not every name has to be registered, so the ones found are counted. Each is reported three
    // times, which must count as one pair.
    for (const char* name : {"GameObject", "Transform", "Camera", "Light", "Mesh", "Material", "Texture2D", "Shader",
                             "AudioClip", "Font", "TagManager", "BuildSettings"})
        if (const TypeRecord* expected = GetTypeRegistry()->FindTypeByName(name))
        {
            ++expectedClasses;
            for (int again = 0; again < 3; ++again)
                Manager().ReportReferenceOfAnotherClass(seven, asset, expected);
        }
    // Makes sure that the next check means something: with fewer classes than the bound, the limit
    // would not be reached.
    ASSERT_GT(expectedClasses, size_t(StreamSlot::kReportedClassPairBound));
    // The two lines written earlier in the test belong to the same file and count towards the
    // bound.
    EXPECT_EQ(size_t(StreamSlot::kReportedClassPairBound), log.messages.size());

    // An object that is in no file has no file to name.
    LogCapture quiet;
    PMTestRef* made = CreateObject<PMTestRef>();
    EXPECT_EQ(nullptr, PPtr<SFTestOther>(nullptr).Get());
    // The object is live and of another class than the pointer expects, so the result is null. It
    // has no file that could have been replaced, so there is no message.
    EXPECT_EQ(nullptr, PPtr<SFTestOther>::FromInstanceID(made->GetInstanceID()).Get());
    EXPECT_TRUE(quiet.messages.empty());
}

// A managers file holds the managers of its build, not one per slot: the
// slots it leaves out stay empty without a line, since no reference into the
// file failed (the line for one would say the file was replaced).
TEST_F(PersistentManagerTest, ManagerSlotsTheFileLeavesOutStayEmptyWithoutALine)
{
    SerializedFileWriter writer;
    TagManager* tags = static_cast<TagManager*>(
        Object::CreateByType(TagManager::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    ASSERT_NE(nullptr, tags);
    writer.AddObject(kTagManager + 1, *tags);
    Object::Delete(tags);
    ASSERT_TRUE(writer.WriteToFile(PathOf("globalgamemanagers").c_str()));

    const core::string previous = GetFileSystem().SetCurrentDirectory(m_Dir.c_str());
    LogCapture log;
    // Sets the bit of every slot below the count, as a count of 3 would give binary 111, so the
    // loader tries slots that the file has no object for.
    LoadGlobalManagers("globalgamemanagers", "globalgamemanagers.assets", (1u << kGlobalManagerCount) - 1);
    const core::string early = LoadGlobalManagersEarly("globalgamemanagers");
    // Put back before the checks, since the relative name was needed only by the two loaders.
    GetFileSystem().SetCurrentDirectory(previous.c_str());

    EXPECT_TRUE(IsManagerLoaded(kTagManager));
    EXPECT_FALSE(IsManagerLoaded(kNetworkManager));
    // The early managers are required: their absence is the caller's error.
    EXPECT_NE(std::string::npos, std::string(early.c_str()).find("Failed to load PlayerSettings"));
    EXPECT_EQ(0u, CountText(log, "that another file refers to"));
    // The text after the check is evaluated only when the check fails, and then there is at least
    // one message, so the index is valid.
    EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;
    // Goes over the whole table, so no slot filled by either loader keeps a pointer to an object
    // that the clean-up deletes.
    for (int slot = 0; slot < kManagerCount; ++slot)
        SetManagerPtrInContext(slot, nullptr);
}
