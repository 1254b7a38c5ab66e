/*
 * Checks the build settings: defaults, scene lookup, stored layout, hash tables, type tree and the
 * version gate. The fixture replaces the process exit with a recorder, so a refused version can be
 * observed and the test goes on. EncodeSmallBuild and FillSmallBuild describe the same object,
 * once as bytes and once as fields, and must be changed together. Other tests pass reduced layouts
 * through a type tree to see how absent fields are handled.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/core/object/TypeRegistry.h"

// Kept apart from the other test files of its executable (jumbo units).
namespace build_settings_tests
{
using namespace settings_test;

namespace
{
// Holds one entry for each exit request, so a test can tell no exit, one exit and repeated exits
// apart. It is global because the hook is a plain function.
std::vector<int> gExitStatuses;
void RecordExit(int status)
{
    gExitStatuses.push_back(status);
}

class BuildSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetUpSettingsRegistry();
        gExitStatuses.clear();
        SetBuildSettingsExitFunction(&RecordExit);
    }
    // Takes the recorder out again, so it does not swallow an exit requested outside these tests.
    void TearDown() override { SetBuildSettingsExitFunction(nullptr); }

    static void SetScenes(BuildSettings& settings, std::initializer_list<const char*> paths)
    {
        // Replaces the list and does not extend it, which lets a test call this again with fewer
        // scenes.
        settings.scenes.clear();
        for (const char* path : paths)
            settings.scenes.push_back(core::string(path));
    }
};

// The stored form of a build-settings object with one scene, two hashes and
// two graphics APIs, written independently of the transfer.
std::vector<UInt8> EncodeSmallBuild(const std::string& version, SInt32 classID, bool bigEndian = false)
{
    // The writes follow the stored field order, and each list starts with its count. The first
    // count is the single scene; the 1 before "beta" is the count of build tags.
    ByteWriter w(bigEndian);
    w.Int(1);
    w.String("Assets/A.dazaz");
    w.Int(0);
    w.Int(0);
    w.Int(1);
    w.String("beta");
    for (UInt32 word : {1u, 2u, 3u, 4u})
        w.Int(word);
    // These six bytes and the eight flags after them make fourteen, so the pad is needed before
    // the version string.
    for (int i = 0; i < 6; ++i)
        w.Byte(0);
    w.Bool(true);
    // This flag and enableDynamicBatching are true after construction, so storing false shows that
    // a read really sets them.
    w.Bool(false); // hasSoftShadows
    w.Bool(true);
    w.Byte(0);
    w.Bool(false); // enableDynamicBatching
    w.Bool(true);
    w.Bool(true);
    w.Byte(0);
    w.Pad();
    w.String(version);
    w.String("");
    w.Int(1);
    w.Int(static_cast<UInt32>(classID));
    // Sixteen bytes from 0xA0 to 0xAF, the same value as HashOfBytes(0xA0).
    for (int i = 0; i < 16; ++i)
        w.Byte(static_cast<UInt8>(0xA0 + i));
    w.Int(1);
    // One script entry: bytes 0 to 15 are the key, HashOfBytes(0), and bytes 16 to 31 are the
    // value, HashOfBytes(16).
    for (int i = 0; i < 32; ++i)
        w.Byte(static_cast<UInt8>(i));
    w.Int(2);
    w.Int(8);
    w.Int(11);
    return w.out;
}

// Fills a hash with sixteen rising bytes, so hashes with different starts differ and a shifted or
// swapped byte is noticed: 16 gives 16 to 31.
Hash128 HashOfBytes(UInt8 first)
{
    Hash128 hash;
    for (int i = 0; i < 16; ++i)
        hash.GetBytes()[i] = static_cast<UInt8>(first + i);
    return hash;
}

// Sets only what differs from a new object. The flags encoded as true rely on the constructor's
// defaults, so a changed default also breaks the byte comparison.
void FillSmallBuild(BuildSettings& settings, const char* version)
{
    settings.scenes.push_back(core::string("Assets/A.dazaz"));
    settings.buildTags.push_back(core::string("beta"));
    settings.buildGUID = GUID(1, 2, 3, 4);
    settings.hasSoftShadows = false;
    settings.enableDynamicBatching = false;
    settings.m_Version = version;
    // Held as a type record in memory but stored as the class ID; the layout test expects 129 for
    // PlayerSettings.
    settings.runtimeClassHashes.entries.push_back(RuntimeClassHashEntry{TypeOf<PlayerSettings>(), HashOfBytes(0xA0)});
    settings.scriptHashes.entries.push_back(ScriptHashEntry{HashOfBytes(0), HashOfBytes(16)});
    settings.m_GraphicsAPIs.push_back(8);
    settings.m_GraphicsAPIs.push_back(11);
}

// An older layout: the version and the scenes only.
struct StoredVersionOnly
{
    // Names the same type as the real object, so the type tree read treats this as stored build
    // settings with fewer fields.
    static const char* GetTypeString() { return "BuildSettings"; }
    dynamic_array<core::string> scenes{kMemTempAlloc};
    core::string m_Version;
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TRANSFER(scenes);
        TRANSFER(m_Version);
    }
};

// Leaves out even the version, for the case where the gate has nothing stored to judge.
struct StoredScenesOnly
{
    static const char* GetTypeString() { return "BuildSettings"; }
    dynamic_array<core::string> scenes{kMemTempAlloc};
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { TRANSFER(scenes); }
};
} // namespace

TEST_F(BuildSettingsTest, ConstructionDefaults)
{
    Created<BuildSettings> settings;
    // This default is itself a version the gate refuses when it is stored, which matters for
    // layouts that lack the field.
    EXPECT_STREQ("1.6.0", settings->GetVersion().c_str());
    EXPECT_TRUE(settings->enableDynamicBatching);
    EXPECT_TRUE(settings->hasShadows);
    EXPECT_TRUE(settings->hasSoftShadows);
    EXPECT_TRUE(settings->hasLocalLightShadows);
    EXPECT_TRUE(settings->isDebugBuild);
    EXPECT_TRUE(settings->usesOnMouseEvents);
    EXPECT_EQ(0, settings->GetSceneCount());
    EXPECT_EQ(kMemDynamicArray, settings->GetGraphicsAPIs().get_memory_label());
}

TEST_F(BuildSettingsTest, SceneLookupByNameRelativePathAndFullPath)
{
    Created<BuildSettings> settings;
    SetScenes(*settings, {"Assets/Main.dazaz", "Assets/Sub/Level2.dazaz", "Other/Level2.dazaz", "Assets/v1.2/Menu"});
    struct Case
    {
        const char* name;
        int index;
    };
    // A bare "Level2" fits scenes 1 and 2 and the first wins; matching is case-sensitive. A name
    // may be the file name, the path below Assets or the full path, each without the extension,
    // but with the extension only the full path matches: "Sub/Level2.dazaz" fails. "v1" fails
    // because the dot in the folder "v1.2" does not start an extension.
    const Case cases[] = {
        {"Level2", 1},
        {"level2", -1},
        {"Main", 0},
        {"Assets/Main.dazaz", 0},
        {"Sub/Level2", 1},
        {"Assets/Sub/Level2", 1},
        {"Other/Level2", 2},
        {"Other/Level2.dazaz", 2},
        {"Sub/Level2.dazaz", -1},
        {"Main.dazaz", -1},
        {"Menu", 3},
        {"v1", -1},
        {"v1.2/Menu", 3},
        {"Missing", -1},
        {"", -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.index, settings->GetBuildIndexOfScene(core::string(c.name))) << c.name;
}

TEST_F(BuildSettingsTest, ScenePathsLevelNamesAndPathConversion)
{
    Created<BuildSettings> settings;
    SetScenes(*settings, {"Assets/A.dazaz", "Assets/B.dazaz", "Assets/C.dazaz"});
    EXPECT_STREQ("Assets/B.dazaz", settings->GetScenePathAt(1).c_str());
    // Indices just outside either end, -1 and 3 for three scenes, give an empty path.
    EXPECT_STREQ("", settings->GetScenePathAt(-1).c_str());
    EXPECT_STREQ("", settings->GetScenePathAt(3).c_str());

    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(3u, settings->GetLevelNames().size());
    EXPECT_STREQ("level0", settings->GetLevelNames()[0].c_str());
    EXPECT_STREQ("level2", settings->GetLevelNames()[2].c_str());
    // A second load with one scene must rebuild the level names; appending would give four.
    SetScenes(*settings, {"Assets/A.dazaz"});
    settings->AwakeAfterLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(1u, settings->GetLevelNames().size());

    struct Case
    {
        const char* name;
        const char* path;
    };
    // A missing folder prefix and a missing extension are added independently. "AssetsMain" still
    // gets the prefix, because only "Assets" followed by a slash counts as the folder.
    const Case cases[] = {
        {"Assets/Main.dazaz", "Assets/Main.dazaz"},
        {"Main", "Assets/Main.dazaz"},
        {"Assets/Main", "Assets/Main.dazaz"},
        {"Sub/Main.dazaz", "Assets/Sub/Main.dazaz"},
        {"", "Assets/.dazaz"},
        // The folder and the extension are recognised in any ASCII case.
        {"assets/Main", "assets/Main.dazaz"},
        {"ASSETS/Sub/Main.DAZAZ", "ASSETS/Sub/Main.DAZAZ"},
        {"AssetsMain", "Assets/AssetsMain.dazaz"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.path, ConvertSceneNameToPath(core::string(c.name)).c_str()) << c.name;
}

TEST_F(BuildSettingsTest, WritesTheStoredLayoutAndReadsItBackInBothByteOrders)
{
    Created<BuildSettings> settings;
    FillSmallBuild(*settings, "5.6.6f2");
    const std::vector<UInt8> written = WriteObject(*settings);
    // Comparing with bytes built by hand pins the layout itself; a round trip alone would miss an
    // error made the same way in writing and reading.
    EXPECT_EQ(EncodeSmallBuild("5.6.6f2", 129), written);

    // Each byte order gets a fresh object, so values from the first read cannot make the second
    // one pass.
    for (bool swapped : {false, true})
    {
        SCOPED_TRACE(swapped);
        Created<BuildSettings> read;
        const std::vector<UInt8> image = EncodeSmallBuild("5.6.6f2", 129, swapped);
        EXPECT_TRUE(swapped ? ReadObject<SwappedBinaryReadTransfer>(*read, image)
                            : ReadObject<BinaryReadTransfer>(*read, image));
        EXPECT_TRUE(gExitStatuses.empty());
        EXPECT_EQ(1, read->GetSceneCount());
        EXPECT_STREQ("Assets/A.dazaz", read->GetScenePathAt(0).c_str());
        ASSERT_EQ(1u, read->buildTags.size());
        EXPECT_STREQ("beta", read->buildTags[0].c_str());
        EXPECT_EQ(GUID(1, 2, 3, 4), read->buildGUID);
        EXPECT_FALSE(read->hasSoftShadows);
        EXPECT_FALSE(read->enableDynamicBatching);
        EXPECT_TRUE(read->isDebugBuild);
        EXPECT_STREQ("5.6.6f2", read->GetVersion().c_str());
        EXPECT_EQ(HashOfBytes(0xA0), read->GetRuntimeClassHash(TypeOf<PlayerSettings>()));
        // Classes and scripts without an entry answer a default hash, so a caller gets a value and
        // no error.
        EXPECT_EQ(Hash128(), read->GetRuntimeClassHash(TypeOf<BuildSettings>()));
        EXPECT_EQ(HashOfBytes(16), read->GetScriptHash(HashOfBytes(0)));
        EXPECT_EQ(Hash128(), read->GetScriptHash(HashOfBytes(1)));
        EXPECT_EQ((std::vector<SInt32>{8, 11}),
                  std::vector<SInt32>(read->GetGraphicsAPIs().begin(), read->GetGraphicsAPIs().end()));
    }
}

TEST_F(BuildSettingsTest, ClassHashesResolveIdsAndSortByRecord)
{
    TypeRegistry& registry = *GetTypeRegistry();
    // A record known only by its ID, to show that such an entry survives storing and reading like
    // that of a registered class.
    const TypeRecord* unknown = registry.FindOrCreateUnregisteredType(9871);
    const TypeRecord* types[] = {TypeOf<PlayerSettings>(), TypeOf<BuildSettings>(), TypeOf<NamedObject>(), unknown};
    Created<BuildSettings> settings;
    settings->m_Version = "5.6.6f2";
    for (int i = 0; i < 4; ++i)
        settings->runtimeClassHashes.entries.push_back(RuntimeClassHashEntry{types[i], HashOfBytes(UInt8(i * 16))});
    // A null type is a valid key too and must come back as null with its own hash.
    settings->runtimeClassHashes.entries.push_back(RuntimeClassHashEntry{nullptr, HashOfBytes(0xF0)});

    // Entries must be in strictly rising order of record address, which also rules out duplicates.
    // Addresses are not stored, so the reader has to sort after turning IDs into records.
    // std::less is used because the built-in operator gives no guaranteed order for unrelated
    // pointers.
    auto check = [&](BuildSettings& read)
    {
        const dynamic_array<RuntimeClassHashEntry>& entries = read.runtimeClassHashes.entries;
        ASSERT_EQ(5u, entries.size());
        for (size_t i = 1; i < entries.size(); ++i)
            EXPECT_TRUE(std::less<const TypeRecord*>()(entries[i - 1].first, entries[i].first));
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(HashOfBytes(UInt8(i * 16)), read.GetRuntimeClassHash(types[i])) << i;
        EXPECT_EQ(HashOfBytes(0xF0), read.GetRuntimeClassHash(nullptr));
    };

    Created<BuildSettings> plain;
    ReadObject<BinaryReadTransfer>(*plain, WriteObject(*settings));
    check(*plain);

    Created<BuildSettings> safe;
    // The same entries through the type tree reader, which must resolve and sort them just as the
    // plain one does.
    ReadThroughTypeTree(*settings, *safe);
    check(*safe);

    // An id no class registered gets the registry's placeholder record.
    Created<BuildSettings> unregistered;
    ReadObject<BinaryReadTransfer>(*unregistered, EncodeSmallBuild("5.6.6f2", 4321));
    ASSERT_EQ(1u, unregistered->runtimeClassHashes.entries.size());
    const TypeRecord* placeholder = unregistered->runtimeClassHashes.entries[0].first;
    ASSERT_NE(nullptr, placeholder);
    // Asking again for 4321 gives the same record, so one ID has one placeholder and its address
    // works as a lookup key.
    EXPECT_EQ(placeholder, registry.FindOrCreateUnregisteredType(4321));
    EXPECT_EQ(HashOfBytes(0xA0), unregistered->GetRuntimeClassHash(placeholder));
}

TEST_F(BuildSettingsTest, TypeTreeNamesTheMapsAndVectors)
{
    Created<BuildSettings> settings;
    TypeTree tree;
    GenerateTypeTree(*settings, tree, 0);
    const TypeTreeIterator root = tree.Root();
    EXPECT_STREQ("BuildSettings", root.Type());
    // Raising the stored version changes this number, and data written before then has to be
    // handled by the reader.
    EXPECT_EQ(2, root.Node().m_Version);

    const TypeTreeIterator scenes = FindChild(root, "scenes");
    EXPECT_STREQ("vector", scenes.Type());
    EXPECT_STREQ("string", FindChild(scenes.FirstChild(), "data").Type());
    EXPECT_STREQ("GUID", FindChild(root, "buildGUID").Type());
    EXPECT_STREQ("string", FindChild(root, "m_Version").Type());

    const TypeTreeIterator classHashes = FindChild(root, "runtimeClassHashes");
    EXPECT_STREQ("map", classHashes.Type());
    const TypeTreeIterator pair = FindChild(classHashes.FirstChild(), "data");
    EXPECT_STREQ("pair", pair.Type());
    EXPECT_STREQ("Type*", FindChild(pair, "first").Type());
    // The key is a pointer in memory but takes four bytes in storage, the size of a class ID.
    EXPECT_EQ(4, FindChild(pair, "first").Node().m_ByteSize);
    const TypeTreeIterator second = FindChild(pair, "second");
    EXPECT_STREQ("Hash128", second.Type());
    // The hash is described byte by byte, so a change of byte order leaves it alone.
    EXPECT_EQ(16, CountChildren(second));
    EXPECT_STREQ("Hash128", FindChild(FindChild(FindChild(root, "scriptHashes").FirstChild(), "data"), "first").Type());
    EXPECT_STREQ("int", FindChild(FindChild(root, "m_GraphicsAPIs").FirstChild(), "data").Type());
    // The flags end aligned: the version starts on a 4-byte boundary.
    EXPECT_NE(0u, FindChild(root, "m_UnusedFlag7").Node().m_MetaFlag & kAlignBytesFlag);
}

TEST_F(BuildSettingsTest, VersionsBeforeTheFirstSupportedStopThePlayer)
{
    struct Case
    {
        const char* version;
        bool stops;
    };
    // The limit falls right before "5.0.0a1": alphas and betas of 5.0.0 pass, while "4.7.2" stops.
    // The comparison has to be by number, as "2017.1.0f3" would sort before "5" as text.
    const Case cases[] = {
        {"4.6.1f1", true},  {"4.7.2", true},    {"1.6.0", true},       {"5.0.0a1", false},
        {"5.0.0b3", false}, {"5.6.6f2", false}, {"2017.1.0f3", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.version);
        // Runs each version through the plain, the swapped and the type tree reader, since the
        // gate has to work in all three.
        for (int reader = 0; reader < 3; ++reader)
        {
            // Cleared for each reader, so an exit recorded by the one before is not counted again.
            gExitStatuses.clear();
            LogCapture log;
            Created<BuildSettings> read;
            if (reader == 0)
                ReadObject<BinaryReadTransfer>(*read, EncodeSmallBuild(c.version, 129));
            else if (reader == 1)
                ReadObject<SwappedBinaryReadTransfer>(*read, EncodeSmallBuild(c.version, 129, true));
            else
            {
                StoredVersionOnly stored;
                stored.scenes.push_back(core::string("Assets/A.dazaz"));
                stored.m_Version = c.version;
                ReadThroughTypeTree(stored, *read);
            }
            // Exactly one exit with status 1, or none; a gate that ran twice in one read would
            // record two.
            EXPECT_EQ(c.stops ? std::vector<int>{1} : std::vector<int>{}, gExitStatuses) << reader;
            EXPECT_EQ(c.stops ? 1 : 0, log.CountMessages("Incompatible build settings.", kLogTypeError)) << reader;
            // With the exit replaced, the rest is still read.
            EXPECT_EQ(1, read->GetSceneCount());
        }
    }

    // A layout without the version is not judged by the default "1.6.0".
    StoredScenesOnly scenesOnly;
    scenesOnly.scenes.push_back(core::string("Assets/A.dazaz"));
    Created<BuildSettings> read;
    // The object holds "1.6.0" during this read, so a gate that looked at the member without
    // checking that it was read would stop the player here.
    ReadThroughTypeTree(scenesOnly, *read);
    EXPECT_TRUE(gExitStatuses.empty());
    EXPECT_EQ(1, read->GetSceneCount());
}

TEST_F(BuildSettingsTest, AccessorsFollowTheManagerTable)
{
    // Relies on an empty manager slot at the start, so a test that fills the slot has to clear it
    // again.
    EXPECT_EQ(nullptr, GetBuildSettingsPointer());
    Created<BuildSettings> settings;
    SetManagerPtrInContext(kBuildSettings, settings.object);
    EXPECT_EQ(settings.object, GetBuildSettingsPointer());
    EXPECT_EQ(settings.object, &GetBuildSettings());
    // Empties the slot before the settings object goes out of scope, so no later lookup finds a
    // pointer to it.
    SetManagerPtrInContext(kBuildSettings, nullptr);
}
} // namespace build_settings_tests
