// The loader's content bookkeeping: version decisions, background downloads
// (their digest check, the saving rhythm, the network policy and the byte
// counts), names from outside refused before any write, and the digest check
// of the script bundle.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/Loader/AssetLoader.h"
#include "game/Loader/FileStore.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "platform/ios/SCNetworkReachability.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace asset_loader_content_tests
{
using System::String;
namespace fs = std::filesystem;

String* S(const std::string& text)
{
    return String::New(text);
}

std::string U(String* text)
{
    return text == nullptr ? "<null>" : text->ToUtf8();
}

System::ArrayOf<uint8_t>* Bytes(const std::string& text)
{
    auto* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(text.size()));
    if (!text.empty())
        memcpy(bytes->Data(), text.data(), text.size());
    return bytes;
}

int32_t gPlatform = 8;
int32_t TestPlatform()
{
    return gPlatform;
}

// A loader object over an index and a background list, its files in a
// temporary folder. No engine world: these operations are bookkeeping.
class AssetLoaderContentTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests")); }

    void SetUp() override
    {
        AssetLoader::ClassStaticInit();
        AssetLoader::persistentRootOverride = S(m_Folder.path());
        AssetLoader::downloadFolderOverride = S(m_Folder.path() + "/download");
        AssetLoader::packageFolderOverride = S(m_Folder.path() + "/package");
        AssetLoader::stagingFolderOverride = S(m_Folder.path() + "/staging");
        m_Loader = ro2ded::New<AssetLoader>();
        // The fixture lives outside the collected heap: only this handle
        // keeps the loader, and what it holds, alive through the collections
        // that a test's allocations start (megabytes of them in some tests).
        m_LoaderHandle = ro2ded::GCHandleNew(m_Loader);
        m_Loader->index = ro2ded::New<BundleIndex>();
        m_Loader->backgroundList = ro2ded::New<BackgroundDownloadList>();
        gPlatform = 8;
        DeviceServices::platformSource = &TestPlatform;
    }

    void TearDown() override
    {
        AssetLoader::persistentRootOverride = nullptr;
        AssetLoader::downloadFolderOverride = nullptr;
        AssetLoader::packageFolderOverride = nullptr;
        AssetLoader::stagingFolderOverride = nullptr;
        DeviceServices::platformSource = nullptr;
        SCNetworkReachability::SetFlags(0x2);
        ro2ded::GCHandleFree(m_LoaderHandle);
    }

    BundleEntry* Entry(const std::string& name, int64_t size, const std::string& hash = "", bool background = true)
    {
        auto* entry = ro2ded::New<BundleEntry>();
        entry->name = S(name);
        entry->fileRevision = 1;
        entry->size = size;
        entry->inPackage = true;
        entry->hash = S(hash);
        m_Loader->index->entries->set_Item(entry->name, entry);
        if (background)
            m_Loader->backgroundList->items->set_Item(entry->name, S(""));
        return entry;
    }

    std::string DownloadPath(BundleEntry* entry) { return U(entry->FileLocation(S(m_Folder.path() + "/download"))); }

    int32_t SavedListCount()
    {
        const std::string path = m_Folder.path() + "/" + AssetLoader::kBackgroundListFile;
        if (!fs::exists(path))
            return -1;
        BackgroundDownloadList* list = BackgroundDownloadList::LoadFromBytes(FileStore::ReadBytes(S(path)));
        return list != nullptr ? list->items->get_Count() : -2;
    }

    TempFolder m_Folder{"asset-loader-content"};
    AssetLoader* m_Loader = nullptr;
    uint32_t m_LoaderHandle = 0;
};

// Saved after every fifth finished file counted from the end, and after the
// last; the remaining bytes never go below zero.
TEST_F(AssetLoaderContentTest, TwelveBackgroundFilesSaveTheListAfterTheSecondSeventhAndTwelfth)
{
    std::vector<BundleEntry*> entries;
    for (int i = 0; i < 12; ++i)
        entries.push_back(Entry("bg" + std::to_string(i), 100));
    m_Loader->index->hasBackgroundPart = true;
    m_Loader->BuildBackgroundQueue();
    EXPECT_EQ(1200, m_Loader->get_backgroundTotalBytes());
    // The index's sizes were wrong: the last file is larger than the total.
    entries[11]->size = 5000;
    std::vector<int32_t> saved;
    for (BundleEntry* entry : entries)
    {
        m_Loader->OnBackgroundBundleBytes(entry->name, S("http://content/" + U(entry->name)), Bytes("data"));
        saved.push_back(SavedListCount());
        EXPECT_LE(0, m_Loader->get_backgroundRemainingBytes());
    }
    EXPECT_EQ((std::vector<int32_t>{-1, 10, 10, 10, 10, 10, 5, 5, 5, 5, 5, 0}), saved);
    EXPECT_FALSE(m_Loader->index->hasBackgroundPart);
    EXPECT_EQ(0, m_Loader->get_backgroundRemainingBytes());
    EXPECT_TRUE(fs::exists(m_Folder.path() + "/" + AssetLoader::kIndexFile));
    EXPECT_FALSE(entries[0]->inPackage);
    EXPECT_TRUE(fs::exists(DownloadPath(entries[0])));
}

TEST_F(AssetLoaderContentTest, ADigestMismatchIsNotWrittenAndStaysListed)
{
    const std::string good = U(System::Security::Cryptography::MD5::HexDigest(Bytes("good bytes")));
    BundleEntry* checked = Entry("checked", 10, good);
    BundleEntry* unchecked = Entry("unchecked", 10, "");
    m_Loader->BuildBackgroundQueue();
    m_Loader->backgroundNames = ro2ded::New<NameSet>();
    m_Loader->backgroundNames->Add(checked->name);
    {
        LogCapture log;
        m_Loader->OnBackgroundBundleBytes(checked->name, S("http://content/checked"), Bytes("bad bytes"));
        EXPECT_EQ(1, log.CountMessages(good, kLogTypeError));
    }
    EXPECT_FALSE(fs::exists(DownloadPath(checked)));
    EXPECT_TRUE(m_Loader->IsWaitingForDownload(checked->name));
    EXPECT_FALSE(m_Loader->backgroundNames->Contains(checked->name));

    m_Loader->OnBackgroundBundleBytes(checked->name, S("http://content/checked"), Bytes("good bytes"));
    EXPECT_TRUE(fs::exists(DownloadPath(checked)));
    EXPECT_FALSE(m_Loader->IsWaitingForDownload(checked->name));
    // Data without a digest is written unchecked.
    m_Loader->OnBackgroundBundleBytes(unchecked->name, S("http://content/unchecked"), Bytes("anything"));
    EXPECT_TRUE(fs::exists(DownloadPath(unchecked)));
}

// Downloaded code must match a digest; names from downloaded indexes that
// leave the folders are refused before anything is written or deleted.
TEST_F(AssetLoaderContentTest, UnsafeNamesAndUndigestedScriptsAreRefused)
{
    BundleEntry* scripts = Entry(AssetLoader::kScriptBundle, 10, "");
    BundleEntry* escaping = Entry("../../escape", 10, "");
    BundleEntry* absolute = Entry("/etc/absolute", 10, "");
    LogCapture log;
    m_Loader->OnBackgroundBundleBytes(scripts->name, S("http://content/scripts"), Bytes("evil()"));
    EXPECT_TRUE(m_Loader->IsWaitingForDownload(scripts->name));
    EXPECT_FALSE(fs::exists(DownloadPath(scripts)));
    for (BundleEntry* entry : {escaping, absolute})
    {
        m_Loader->OnBackgroundBundleBytes(entry->name, S("http://content/x"), Bytes("x"));
        EXPECT_TRUE(m_Loader->IsWaitingForDownload(entry->name));
    }
    EXPECT_FALSE(fs::exists(m_Folder.path() + "/escape_1"));

    // A removed name that leaves the folder deletes nothing.
    const std::string outside = m_Folder.path() + "/keep_1";
    std::ofstream(outside) << "keep";
    auto* diff = ro2ded::New<BundleIndexDiff>();
    diff->removed = ro2ded::New<BundleNameList>();
    diff->removed->Add(S("../keep"));
    Entry("../keep", 1, "", false)->inPackage = false;
    m_Loader->DeleteRemovedBundles(diff);
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_LE(4, log.CountMessages("refused", kLogTypeError));

    auto* downloaded = ro2ded::New<BundleEntry>();
    downloaded->name = S("../keep");
    m_Loader->OnBundleDownloaded(downloaded);
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(AssetLoaderContentTest, TheScriptBundleRunsOnlyWhenItsFileMatchesItsDigest)
{
    BundleEntry* scripts = Entry(AssetLoader::kScriptBundle, 10, "", false);
    scripts->inPackage = false;
    fs::create_directories(m_Folder.path() + "/download");
    std::ofstream(DownloadPath(scripts)) << "bundle bytes";
    AssetLoader::instance = m_Loader;
    EXPECT_FALSE(AssetLoader::VerifyScriptBundle(S("main.js"), nullptr));
    scripts->hash = S("00112233445566778899AABBCCDDEEFF");
    EXPECT_FALSE(AssetLoader::VerifyScriptBundle(S("main.js"), nullptr));
    scripts->hash = System::Security::Cryptography::MD5::HexDigest(Bytes("bundle bytes"));
    EXPECT_TRUE(AssetLoader::VerifyScriptBundle(S("main.js"), nullptr));
    AssetLoader::instance = nullptr;
}

TEST_F(AssetLoaderContentTest, PackageAndIndexVersionDecisions)
{
    gPlatform = 11;
    m_Loader->packageManifest = ro2ded::New<PackageManifest>();
    m_Loader->remoteVersion = ro2ded::New<VersionInfo>();
    m_Loader->packageManifest->versionNumber = 5;
    m_Loader->packageManifest->packageRevision = 9;
    m_Loader->remoteVersion->versionNumber = 5;
    m_Loader->remoteVersion->packageRevision = 7;
    // Equal versions, the local package ahead: nothing to download.
    EXPECT_TRUE(m_Loader->CheckPackageVersion(nullptr));
    // A new version with the same package: the new number is taken.
    m_Loader->remoteVersion->versionNumber = 6;
    m_Loader->remoteVersion->packageRevision = 9;
    EXPECT_TRUE(m_Loader->CheckPackageVersion(nullptr));
    EXPECT_EQ(6, m_Loader->packageManifest->versionNumber);
    EXPECT_TRUE(fs::exists(m_Folder.path() + "/package/" + AssetLoader::kPackageManifestFile));
    // iOS never updates package files.
    gPlatform = 8;
    m_Loader->remoteVersion->packageRevision = 12;
    EXPECT_TRUE(m_Loader->CheckPackageVersion(nullptr));

    m_Loader->index->runVersion = 6;
    m_Loader->index->revision = 40;
    m_Loader->remoteVersion->indexRevision = 40;
    EXPECT_TRUE(m_Loader->CheckIndexVersion(nullptr));
    m_Loader->remoteVersion->versionNumber = 7;
    EXPECT_TRUE(m_Loader->CheckIndexVersion(nullptr));
    EXPECT_EQ(7, m_Loader->index->runVersion);
    EXPECT_TRUE(fs::exists(m_Folder.path() + "/" + AssetLoader::kIndexFile));
}

TEST_F(AssetLoaderContentTest, VersionRecordsRoundTripThroughTheVersionFile)
{
    m_Loader->remoteVersion = ro2ded::New<VersionInfo>();
    m_Loader->remoteVersion->versionNumber = 12;
    m_Loader->remoteVersion->indexRevision = 300;
    m_Loader->remoteVersion->mandatory = false;
    m_Loader->SaveRemoteVersion();
    VersionInfo* loaded = AssetLoader::LoadVersion();
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(12, loaded->versionNumber);
    EXPECT_EQ(300, loaded->indexRevision);
    EXPECT_FALSE(loaded->mandatory);
    std::ofstream(m_Folder.path() + "/" + AssetLoader::kVersionFile) << "not json";
    LogCapture log;
    EXPECT_EQ(nullptr, AssetLoader::LoadVersion());
    EXPECT_EQ(1, log.CountMessages("not valid JSON", kLogTypeError));
}

// The record's numbers are whole and in range, or the record is refused
// with a line naming the member: none is cut, rounded or read as 0.
TEST_F(AssetLoaderContentTest, VersionNumbersOutOfRangeOrNotWholeRefuseTheRecord)
{
    const struct
    {
        const char* json;
        const char* member; // null: the record reads
        int32_t versionNumber;
        int64_t minimumBuild;
    } cases[] = {
        {R"({"versionNumber":2147483647,"minimumBuild":9223372036854775807})", nullptr, INT32_MAX, INT64_MAX},
        {R"({"versionNumber":0,"minimumBuild":0})", nullptr, 0, 0},
        {R"({"indexRevision":3})", nullptr, 0, 0},
        {R"({"versionNumber":2147483648})", "versionNumber", 0, 0},
        {R"({"versionNumber":4294967295})", "versionNumber", 0, 0},
        {R"({"versionNumber":-1})", "versionNumber", 0, 0},
        {R"({"versionNumber":1.5})", "versionNumber", 0, 0},
        {R"({"versionNumber":"1"})", "versionNumber", 0, 0},
        {R"({"versionNumber":1,"minimumBuild":1e30})", "minimumBuild", 0, 0},
        {R"({"versionNumber":1,"minimumBuild":200000.5})", "minimumBuild", 0, 0},
        {R"({"versionNumber":1,"minimumBuild":18446744073709551615})", "minimumBuild", 0, 0},
        {R"({"versionNumber":1,"minimumBuild":null})", "minimumBuild", 0, 0},
        {R"({"versionNumber":1,"packageRevision":-4})", "packageRevision", 0, 0},
        {R"({"versionNumber":1,"indexRevision":true})", "indexRevision", 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.json);
        LogCapture log;
        VersionInfo* info = VersionInfo::FromJson(S(c.json));
        if (c.member == nullptr)
        {
            ASSERT_NE(nullptr, info);
            EXPECT_EQ(c.versionNumber, info->versionNumber);
            EXPECT_EQ(c.minimumBuild, info->minimumBuild);
            EXPECT_EQ(0, log.CountMessages("version record", kLogTypeError));
            continue;
        }
        EXPECT_EQ(nullptr, info);
        EXPECT_EQ(1, log.CountMessages(std::string("version record's ") + c.member, kLogTypeError));
    }
}

// Changed package files are unpacked from the staging folder into the package
// folder; one the local manifest lacks is named and skipped, and a name that
// would leave the folder is refused.
TEST_F(AssetLoaderContentTest, ChangedPackageFilesAreInstalledFromTheStagingFolder)
{
    auto file = [](PackageManifest* manifest, const std::string& name, const std::string& version)
    {
        auto* made = ro2ded::New<PackageFile>();
        made->name = S(name);
        made->fileVersion = S(version);
        manifest->files->set_Item(made->name, made);
        return made;
    };
    m_Loader->packageManifest = ro2ded::New<PackageManifest>();
    file(m_Loader->packageManifest, "config", "1");
    file(m_Loader->packageManifest, "same", "1");
    file(m_Loader->packageManifest, "../escape", "1");
    auto* incoming = ro2ded::New<PackageManifest>();
    PackageFile* changed = file(incoming, "config", "2");
    file(incoming, "same", "1");
    file(incoming, "added", "1");
    file(incoming, "../escape", "2");
    m_Loader->remoteVersion = ro2ded::New<VersionInfo>();
    m_Loader->remoteVersion->versionNumber = 9;
    FileStore::WriteBytes(AssetLoader::StagedPath(changed), FileCompression::Compress(Bytes("new config")));
    LogCapture log;
    m_Loader->ApplyPackageFiles(incoming);
    std::ifstream in(m_Folder.path() + "/package/config" + AssetLoader::kPackageSuffix);
    EXPECT_EQ("new config", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    EXPECT_FALSE(fs::exists(m_Folder.path() + "/package/same" + AssetLoader::kPackageSuffix));
    EXPECT_FALSE(fs::exists(m_Folder.path() + "/package/added" + AssetLoader::kPackageSuffix));
    EXPECT_EQ(1, log.CountMessages("added", kLogTypeError));
    EXPECT_EQ(1, log.CountMessages("refused the package file", kLogTypeError));
    EXPECT_EQ(incoming, m_Loader->packageManifest);
    EXPECT_EQ(9, incoming->versionNumber);
    EXPECT_TRUE(fs::exists(m_Folder.path() + "/package/" + AssetLoader::kPackageManifestFile));
}

// A staged package file that inflates past the loaders' limit is refused
// with a line: the installed file and its recorded version stay, so the next
// update fetches it again.
TEST_F(AssetLoaderContentTest, AStagedPackageFileInflatingPastTheLimitIsRefused)
{
    auto file = [](PackageManifest* manifest, const std::string& name, const std::string& version)
    {
        auto* made = ro2ded::New<PackageFile>();
        made->name = S(name);
        made->fileVersion = S(version);
        manifest->files->set_Item(made->name, made);
        return made;
    };
    m_Loader->packageManifest = ro2ded::New<PackageManifest>();
    file(m_Loader->packageManifest, "bomb", "1");
    auto* incoming = ro2ded::New<PackageManifest>();
    PackageFile* bomb = file(incoming, "bomb", "2");
    m_Loader->remoteVersion = ro2ded::New<VersionInfo>();
    const std::string installed = m_Folder.path() + "/package/bomb" + AssetLoader::kPackageSuffix;
    FileStore::WriteBytes(S(installed), Bytes("old bomb"));
    auto* zeros = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(FileCompression::kMaxInflatedBytes + 1));
    System::ArrayOf<uint8_t>* packed = FileCompression::Compress(zeros);
    ASSERT_LT(packed->get_Length(), 1 << 20);
    FileStore::WriteBytes(AssetLoader::StagedPath(bomb), packed);
    LogCapture log;
    m_Loader->ApplyPackageFiles(incoming);
    EXPECT_EQ(1, log.CountMessages("the package file bomb was not installed", kLogTypeError));
    std::ifstream in(installed);
    EXPECT_EQ("old bomb", std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    PackageFile* recorded = nullptr;
    ASSERT_TRUE(m_Loader->packageManifest->files->TryGetValue(S("bomb"), recorded));
    EXPECT_EQ("1", U(recorded->fileVersion));
}

// A manifest entry with a negative size is left out, with an error.
TEST_F(AssetLoaderContentTest, APackageFileWithANegativeSizeIsRefused)
{
    LogCapture log;
    PackageManifest* manifest = PackageManifest::FromJson(
        S(R"({"files":{"good":{"fileVersion":"1","size":5},"bad":{"fileVersion":"1","size":-7}}})"));
    ASSERT_NE(nullptr, manifest);
    PackageFile* good = nullptr;
    ASSERT_TRUE(manifest->files->TryGetValue(S("good"), good));
    EXPECT_EQ(5, good->size);
    EXPECT_FALSE(manifest->files->ContainsKey(S("bad")));
    EXPECT_EQ(1, log.CountMessages("refused the package file", kLogTypeError));
}

// A download that arrives after the loader shut down (an archive whose
// unpacking ends late) is logged and not recorded.
TEST_F(AssetLoaderContentTest, ADownloadArrivingAfterShutDownIsNotRecorded)
{
    BundleEntry* entry = Entry("late", 10, "", false);
    m_Loader->index = nullptr;
    LogCapture log;
    m_Loader->OnBundleDownloaded(entry);
    EXPECT_EQ(1, log.CountMessages("late arrived after the loader shut down", kLogTypeError));
    EXPECT_EQ(0, m_Loader->finishedCount);
}

// The background list's text for a bundle: listed names give theirs, others
// and a loader without a list give false and an empty text.
TEST_F(AssetLoaderContentTest, TheBackgroundTextOfABundleIsItsListEntry)
{
    m_Loader->backgroundList->items->set_Item(S("later"), S("level 3"));
    m_Loader->backgroundList->items->set_Item(S("bare"), nullptr);
    struct Case
    {
        const char* name;
        bool listed;
        const char* text;
    } cases[] = {{"later", true, "level 3"}, {"bare", true, ""}, {"absent", false, ""}};
    for (const Case& c : cases)
    {
        System::String* text = nullptr;
        EXPECT_EQ(c.listed, m_Loader->TryGetBackgroundText(S(c.name), text)) << c.name;
        EXPECT_EQ(c.text, U(text)) << c.name;
    }
    m_Loader->backgroundList = nullptr;
    System::String* text = nullptr;
    EXPECT_FALSE(m_Loader->TryGetBackgroundText(S("later"), text));
    EXPECT_EQ("", U(text));
}

// Mode 1 fetches only over the local network; mode 0 never.
TEST_F(AssetLoaderContentTest, DownloadNowFollowsTheNetworkPolicy)
{
    BundleEntry* entry = Entry("later", 10, "");
    m_Loader->index->hasBackgroundPart = true;
    m_Loader->BuildBackgroundQueue();
    auto* group = ro2ded::New<AssetRequestGroup>(entry->name);
    // Carrier data: 0x2 reachable with the cellular bit.
    SCNetworkReachability::SetFlags(0x2 | 0x40000);
    ASSERT_EQ(1, AssetLoader::Reachability());
    m_Loader->backgroundMode = 1;
    m_Loader->DownloadNow(group);
    EXPECT_EQ(0, m_Loader->backgroundNames->get_Count());
    m_Loader->backgroundMode = 0;
    SCNetworkReachability::SetFlags(0x2);
    m_Loader->DownloadNow(group);
    EXPECT_EQ(0, m_Loader->backgroundNames->get_Count());
}
} // namespace asset_loader_content_tests
