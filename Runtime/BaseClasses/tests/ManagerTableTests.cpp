#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/tests/BaseClassesTestSupport.h"
#include "Runtime/core/object/TypeRecord.h"
#include "tests/support/LogCapture.h"

// The preload list's class, built only here: the real one lives with the
// file layer, above this module.
class PreloadData : public NamedObject
{
    REGISTER_CLASS(PreloadData, NamedObject);

public:
    PreloadData(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}
};
IMPLEMENT_REGISTER_CLASS(PreloadData, 150, 0);

namespace
{
const char* const kManagers = "globalgamemanagers";
const char* const kPreload = "globalgamemanagers.assets";

// Stands in for the file layer: (path, local identifier) -> id of an object
// the test created; records what it is asked to load.
class FakeManagerFiles : public ManagerFileLoader
{
public:
    InstanceID GetInstanceIDFromPathAndLocalID(const char* path, SInt64 localIdentifierInFile) override
    {
        asked.push_back({path, localIdentifierInFile});
        auto found = ids.find({path, localIdentifierInFile});
        return found == ids.end() ? kInstanceIDNone : found->second;
    }
    void GetPreloadAssets(Object&, dynamic_array<InstanceID>& out) override
    {
        out.assign(preloadAssets.begin(), preloadAssets.end());
    }
    void LoadObjects(const InstanceID* list, size_t count) override { loaded.assign(list, list + count); }
    int LoadFileCompletely(const char* path) override
    {
        completed.push_back(path);
        return completeResult;
    }

    void Put(const char* path, SInt64 localID, Object* object) { ids[{path, localID}] = object->GetInstanceID(); }

    std::map<std::pair<std::string, SInt64>, InstanceID> ids;
    std::vector<std::pair<std::string, SInt64>> asked;
    std::vector<InstanceID> preloadAssets;
    std::vector<InstanceID> loaded;
    std::vector<std::string> completed;
    int completeResult = 0;
};

const char* const kEarlyFailure = "Failed to load %s (internal index #%i).\r\nMost likely data file is corrupted, or "
                                  "built with mismatching\r\neditor and platform support versions.";

std::string EarlyFailure(const char* className, int slot)
{
    char text[512];
    snprintf(text, sizeof(text), kEarlyFailure, className, slot);
    return text;
}

class ManagerTableTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpBaseClassesRegistry();
        ClearSlots();
        ManagerTable::InitializeClasses();
        SetManagerFileLoader(&files);
    }
    void TearDown() override
    {
        SetManagerFileLoader(nullptr);
        for (Object* object : created)
            Object::Delete(object);
        ClearSlots();
    }
    static void ClearSlots()
    {
        for (int slot = 0; slot < kManagerCount; ++slot)
            SetManagerPtrInContext(slot, nullptr);
    }
    template <typename T> T* Make()
    {
        T* object = CreateObject<T>();
        created.push_back(object);
        return object;
    }
    // Stands in for a built manager class in a slot.
    static void UseClass(int slot, const TypeRecord* type) { GetManagerTable().managerClasses[slot] = type; }
    // Every early slot holds a TestGlobalManager of the right class.
    void PrepareEarlySlots()
    {
        for (int slot : {0, 1, 10, 6, 11, 19})
        {
            UseClass(slot, TypeOf<TestGlobalManager>());
            files.Put(kManagers, slot + 1, Make<TestGlobalManager>());
        }
    }

    FakeManagerFiles files;
    std::vector<Object*> created;
};
} // namespace

TEST_F(ManagerTableTest, BaseClassesAreAbstractWithTheirIdsAndNames)
{
    struct Case
    {
        const char* name;
        SInt32 id;
        const char* base;
    };
    const Case cases[] = {
        {"GameManager", 9, "Object"}, {"GlobalGameManager", 6, "GameManager"}, {"LevelGameManager", 3, "GameManager"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TypeRecord* record = GetTypeRegistry()->FindTypeByName(c.name);
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(c.id, record->persistentTypeID);
        EXPECT_TRUE(record->isAbstract);
        ASSERT_NE(nullptr, record->base);
        EXPECT_STREQ(c.base, record->base->className);
    }

    TestGlobalManager* global = Make<TestGlobalManager>();
    TestLevelManager* level = Make<TestLevelManager>();
    EXPECT_STREQ("TestGlobalManager", static_cast<Object*>(global)->GetName());
    EXPECT_STREQ("TestLevelManager", static_cast<Object*>(level)->GetName());
    EXPECT_TRUE(global->IsEnabledManager());

    // The serialized form is the root node alone.
    TypeTree tree;
    GenerateTypeTree(*static_cast<Object*>(global), tree, 0);
    EXPECT_STREQ("Base", tree.Root().Name());
    EXPECT_TRUE(tree.Root().FirstChild().IsNull());
}

TEST_F(ManagerTableTest, SlotsAnswerTheirPointersAndRejectOutOfRange)
{
    EXPECT_STREQ("PlayerSettings", GetManagerClassName(0));
    EXPECT_STREQ("TimeManager", GetManagerClassName(kTimeManager));
    EXPECT_STREQ("PerformanceReportingManager", GetManagerClassName(24));
    EXPECT_STREQ("OcclusionCullingSettings", GetManagerClassName(25));
    EXPECT_STREQ("NavMeshSettings", GetManagerClassName(28));
    EXPECT_EQ(nullptr, GetManagerClassName(29));

    TestLevelManager* level = Make<TestLevelManager>();
    EXPECT_FALSE(IsManagerLoaded(kRenderSettings));
    SetManagerPtrInContext(kRenderSettings, level);
    EXPECT_TRUE(IsManagerLoaded(kRenderSettings));
    EXPECT_EQ(level, GetManagerFromTable(kRenderSettings));
    EXPECT_EQ(level, GetManagerPointerFromTable(kRenderSettings));

    SetManagerPtrInContext(-1, level);
    SetManagerPtrInContext(kManagerCount, level);
    EXPECT_EQ(nullptr, GetManagerFromTable(-1));
    EXPECT_EQ(nullptr, GetManagerFromTable(kManagerCount));
    EXPECT_FALSE(IsManagerLoaded(kManagerCount));
}

TEST_F(ManagerTableTest, DestroyingAManagerClearsEverySlotHoldingIt)
{
    TestGlobalManager* manager = Make<TestGlobalManager>();
    TestGlobalManager* other = Make<TestGlobalManager>();
    SetManagerPtrInContext(kTimeManager, manager);
    SetManagerPtrInContext(kAudioManager, manager);
    SetManagerPtrInContext(kInputManager, other);
    created.erase(created.begin());
    Object::Delete(manager);
    EXPECT_EQ(nullptr, GetManagerFromTable(kTimeManager));
    EXPECT_EQ(nullptr, GetManagerFromTable(kAudioManager));
    EXPECT_EQ(other, GetManagerFromTable(kInputManager));
}

TEST_F(ManagerTableTest, ClassesOfManagersThatAreNotBuiltStayNull)
{
    // A slot gets its class only when the class has code in this executable
    // (some manager classes live in this module, most do not).
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        const TypeRecord* record = GetTypeRegistry()->FindTypeByName(GetManagerClassName(slot));
        const bool built = record != nullptr && record->factory != nullptr;
        EXPECT_EQ(built ? record : nullptr, GetManagerTable().managerClasses[slot]) << GetManagerClassName(slot);
    }
}

TEST_F(ManagerTableTest, EarlyLoadFillsTheSixSlotsInOrder)
{
    PrepareEarlySlots();
    EXPECT_EQ("", std::string(LoadGlobalManagersEarly(kManagers).c_str()));
    std::vector<SInt64> order;
    for (const auto& request : files.asked)
    {
        EXPECT_EQ(kManagers, request.first);
        order.push_back(request.second);
    }
    EXPECT_EQ((std::vector<SInt64>{1, 2, 11, 7, 12, 20}), order);
    for (int slot : {0, 1, 10, 6, 11, 19})
        EXPECT_TRUE(IsManagerLoaded(slot)) << slot;
    EXPECT_FALSE(IsManagerLoaded(kTagManager));
}

TEST_F(ManagerTableTest, EarlyLoadReportsAManagerOfTheWrongClassAndKeepsIt)
{
    PrepareEarlySlots();
    TestOtherGlobalManager* wrong = Make<TestOtherGlobalManager>();
    files.Put(kManagers, 2, wrong);
    EXPECT_EQ(EarlyFailure("InputManager", 1), std::string(LoadGlobalManagersEarly(kManagers).c_str()));
    EXPECT_EQ(wrong, GetManagerFromTable(kInputManager));
    EXPECT_TRUE(IsManagerLoaded(kPlayerSettings));
    EXPECT_FALSE(IsManagerLoaded(kBuildSettings));
}

TEST_F(ManagerTableTest, EarlyLoadReportsMissingManagersAndUnbuiltClasses)
{
    PrepareEarlySlots();
    files.ids.erase({kManagers, 11});
    EXPECT_EQ(EarlyFailure("BuildSettings", 10), std::string(LoadGlobalManagersEarly(kManagers).c_str()));
    EXPECT_FALSE(IsManagerLoaded(kBuildSettings));

    // A class absent from the build cannot be checked, so it fails too.
    PrepareEarlySlots();
    UseClass(kPlayerSettings, nullptr);
    EXPECT_EQ(EarlyFailure("PlayerSettings", 0), std::string(LoadGlobalManagersEarly(kManagers).c_str()));

    // No file layer at all: the first slot is reported.
    SetManagerFileLoader(nullptr);
    UseClass(kPlayerSettings, TypeOf<TestGlobalManager>());
    EXPECT_EQ(EarlyFailure("PlayerSettings", 0), std::string(LoadGlobalManagersEarly(kManagers).c_str()));
    EXPECT_FALSE(IsManagerLoaded(kPlayerSettings));
}

TEST_F(ManagerTableTest, EarlyLoadNeverPutsANonManagerInASlot)
{
    PrepareEarlySlots();
    TestNamedAsset* asset = Make<TestNamedAsset>();
    files.Put(kManagers, 1, asset);
    EXPECT_EQ(EarlyFailure("PlayerSettings", 0), std::string(LoadGlobalManagersEarly(kManagers).c_str()));
    EXPECT_EQ(nullptr, GetManagerFromTable(kPlayerSettings));
}

TEST_F(ManagerTableTest, FullLoadFollowsTheMaskAndSkipsUnbuiltClasses)
{
    TestGlobalManager* time = Make<TestGlobalManager>();
    TestGlobalManager* audio = Make<TestGlobalManager>();
    UseClass(kTimeManager, TypeOf<TestGlobalManager>());
    UseClass(kAudioManager, TypeOf<TestGlobalManager>());
    files.Put(kManagers, kTimeManager + 1, time);
    files.Put(kManagers, kAudioManager + 1, audio);
    files.Put(kPreload, 1, Make<TestNamedAsset>());

    LoadGlobalManagers(kManagers, kPreload, 1u << kTimeManager);
    EXPECT_EQ(time, GetManagerFromTable(kTimeManager));
    EXPECT_FALSE(IsManagerLoaded(kAudioManager));
    for (const auto& request : files.asked)
    {
        if (request.first == kManagers)
        {
            EXPECT_EQ(kTimeManager + 1, request.second);
        }
    }

    // All bits: only the slots whose class is built are asked for.
    size_t builtSlots = 0;
    for (int slot = 0; slot < kGlobalManagerCount; ++slot)
        builtSlots += GetManagerTable().managerClasses[slot] != nullptr ? 1 : 0;
    files.asked.clear();
    LoadGlobalManagers(kManagers, kPreload, 0xFFFFFFFFu);
    EXPECT_EQ(audio, GetManagerFromTable(kAudioManager));
    size_t managerRequests = 0;
    for (const auto& request : files.asked)
        managerRequests += request.first == kManagers ? 1 : 0;
    EXPECT_EQ(builtSlots, managerRequests);
}

TEST_F(ManagerTableTest, FullLoadLeavesASlotEmptyWhenItsManagerHasTheWrongClass)
{
    UseClass(kTimeManager, TypeOf<TestGlobalManager>());
    files.Put(kManagers, kTimeManager + 1, Make<TestOtherGlobalManager>());
    files.Put(kPreload, 1, Make<TestNamedAsset>());
    LogCapture log;
    LoadGlobalManagers(kManagers, kPreload, 1u << kTimeManager);
    EXPECT_FALSE(IsManagerLoaded(kTimeManager));
    EXPECT_EQ(1, log.CountMessages("TimeManager (internal index #7) holds an object of class", kLogTypeError));
}

TEST_F(ManagerTableTest, FullLoadWithoutPreloadDataFailsEvenWhenManagersLoaded)
{
    TestGlobalManager* time = Make<TestGlobalManager>();
    UseClass(kTimeManager, TypeOf<TestGlobalManager>());
    files.Put(kManagers, kTimeManager + 1, time);
    // Something else under the preload identifier, then nothing at all.
    files.Put(kPreload, 1, Make<TestNamedAsset>());
    EXPECT_EQ("PreloadData is missing. It should always be there.",
              std::string(LoadGlobalManagers(kManagers, kPreload, 0xFFFFFFFFu).c_str()));
    EXPECT_EQ(time, GetManagerFromTable(kTimeManager));
    files.ids.erase({kPreload, 1});
    EXPECT_EQ("PreloadData is missing. It should always be there.",
              std::string(LoadGlobalManagers(kManagers, kPreload, 0xFFFFFFFFu).c_str()));
    EXPECT_TRUE(files.completed.empty());
}

TEST_F(ManagerTableTest, FullLoadLoadsThePreloadAssetsThenThePreloadFile)
{
    files.Put(kPreload, 1, Make<PreloadData>());
    files.preloadAssets = {4, 6, 8};
    EXPECT_EQ("", std::string(LoadGlobalManagers(kManagers, kPreload, 0xFFFFFFFFu).c_str()));
    EXPECT_EQ((std::vector<InstanceID>{4, 6, 8}), files.loaded);
    EXPECT_EQ((std::vector<std::string>{kPreload}), files.completed);

    files.completeResult = 1;
    EXPECT_EQ("PlayerInitEngineGraphics: Loading game manager assets failed",
              std::string(LoadGlobalManagers(kManagers, kPreload, 0xFFFFFFFFu).c_str()));
}
