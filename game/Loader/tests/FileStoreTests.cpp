// Whole-file services: reads that log instead of raising, writes that make
// their folder and exclude the file from backup, compressed text, JSON files,
// and the asynchronous read and write on the thread pool.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "game/Core/ByteArrayHolder.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/GameJson.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "managed/engine/Application.h"
#include "managed/engine/Resources.h"
#include "managed/engine/TextAsset.h"
#include "managed/engine/Texture.h"
#include "platform/ios/NSURLBackupExclusion.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Threading/ThreadPool.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/TempFolder.h"

namespace file_store_tests
{
namespace fs = std::filesystem;

System::String* S(const std::string& text)
{
    return System::String::New(text);
}

std::string U(System::String* text)
{
    return text == nullptr ? "<null>" : text->ToUtf8();
}

// Reads through the standard library instead of FileStore, so a check on the stored bytes does not
// rest on the code being tested. A file that can't be opened gives the empty text, just like an
// empty file.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The runtime is started once for the suite, while the folder is a member and so is made anew for
// each test. P only composes a path inside it and creates nothing.
class FileStoreTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gameloader_tests")); }
    std::string P(const std::string& name) { return m_Folder.path() + "/" + name; }
    TempFolder m_Folder{"file-store"};
};

TEST_F(FileStoreTest, ReadsOfMissingFilesLogAndGiveNull)
{
    LogCapture capture;
    EXPECT_EQ(nullptr, FileStore::ReadBytes(S(P("missing"))));
    EXPECT_EQ(nullptr, FileStore::ReadText(S(P("missing"))));
    EXPECT_EQ(nullptr, FileStore::ReadFileHolder(S(P("missing"))));
    EXPECT_EQ(nullptr, FileStore::ReadTextCompressed(S(P("missing")), true));
    // Four calls, four errors: each way of reading logs the missing file exactly once, even where
    // the compressed read passes through more than one step.
    EXPECT_EQ(4, capture.CountMessages("", kLogTypeError));
}

TEST_F(FileStoreTest, WritesMakeTheirFolderAndAreExcludedFromBackup)
{
    std::string path = P("a/b/c.txt");
    FileStore::WriteText(S(path), S("hello \xC3\xA9"));
    EXPECT_EQ("hello \xC3\xA9", U(FileStore::ReadText(S(path))));
    EXPECT_TRUE(NSURLIsExcludedFromBackup(path));
    // The argument order differs between the two writers: WriteTextCompressed takes the text first
    // and then the path, WriteText the path first. Both are strings, so the compiler does not
    // notice a swap.
    FileStore::WriteTextCompressed(S("squeezed text"), S(P("z/c.z")), true);
    EXPECT_EQ("squeezed text", U(FileStore::ReadTextCompressed(S(P("z/c.z")), true)));
    EXPECT_TRUE(NSURLIsExcludedFromBackup(P("z/c.z")));
    EXPECT_TRUE(FileStore::FileExists(S(path)));
    EXPECT_TRUE(FileStore::DeleteFolder(S(P("a")), true));
    EXPECT_FALSE(FileStore::FileExists(S(path)));
    // The first delete took the folder with everything below it. A second one finds nothing and
    // reports that with false instead of raising.
    EXPECT_FALSE(FileStore::DeleteFolder(S(P("a")), true));
    EXPECT_EQ("file:///x/y", U(FileStore::FileUrl(S("/x/y"))));
    // Plain text read as compressed: logged, null.
    LogCapture capture;
    FileStore::WriteText(S(P("plain.txt")), S("not compressed"));
    EXPECT_EQ(nullptr, FileStore::ReadTextCompressed(S(P("plain.txt")), true));
    EXPECT_EQ(1, capture.CountMessages("", kLogTypeError));
}

// A write cut off by the file-size limit raises and leaves the old file
// whole, with nothing else beside it; a write that fits replaces it.
TEST_F(FileStoreTest, AWriteThatFailsKeepsTheOldBytes)
{
    const std::string path = P("records/version.bin");
    // The old content of 1000 bytes fits under the 8 KiB limit set below and the new content of 64
    // KiB does not, so only the second write can fail, and it fails partway.
    const std::string old(1000, 'o');
    FileStore::WriteText(S(path), S(old));
    ASSERT_EQ(old, FileBytes(path));
    auto* large = System::ArrayOf<uint8_t>::New(64 * 1024);
    std::memset(large->Data(), 'n', 64 * 1024);

    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    // By default the signal for exceeding the file-size limit ends the process. Ignored, it lets
    // the write return an error instead, which is the failure the test needs.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the saved value can be put back
    // afterwards without special rights.
    small.rlim_cur = 8 * 1024;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    // The outcome is kept in a flag and checked later. A fatal assertion in here would leave the
    // test with the limit still in force for the whole process.
    bool raised = false;
    try
    {
        FileStore::WriteBytes(S(path), large);
    }
    catch (const ro2ded::ManagedException&)
    {
        raised = true;
    }
    // The limit and the signal handler are restored before the first check, as they apply to the
    // entire process, including files written by later tests.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_TRUE(raised);
    // Compared inside EXPECT_TRUE so that a failure prints the size instead of up to 64 KiB of
    // content.
    EXPECT_TRUE(FileBytes(path) == old) << "the old file was cut to " << FileBytes(path).size() << " bytes";
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(P("records")))
        ++entries;
    // Only the record itself may remain. A second entry would be a partly written file left behind
    // by the failed write.
    EXPECT_EQ(1u, entries);

    // The same bytes now pass, which shows that the limit alone caused the failure and that the
    // failed attempt does not block the next one.
    FileStore::WriteBytes(S(path), large);
    EXPECT_TRUE(FileBytes(path) == std::string(64 * 1024, 'n'));
    EXPECT_TRUE(NSURLIsExcludedFromBackup(path));
}

// The asynchronous write keeps the old file too when its write fails on the
// pool: onError hears of it and nothing else is left beside the file.
TEST_F(FileStoreTest, AnAsynchronousWriteThatFailsKeepsTheOldBytes)
{
    const std::string path = P("records/cache.bin");
    const std::string old(1000, 'o');
    FileStore::WriteText(S(path), S(old));
    auto* large = System::ArrayOf<uint8_t>::New(64 * 1024);
    std::memset(large->Data(), 'n', 64 * 1024);
    // The callbacks capture nothing, so they report through statics. These are atomic because the
    // callbacks can run on a pool thread, and they are reset by hand because statics keep their
    // values when a test is repeated in the same process.
    static std::atomic<int> done, failed;
    done = failed = 0;
    auto* onDone = FileDoneCallback::FromLambda([](FileStore*) { ++done; });
    auto* onError = FileErrorCallback::FromLambda([](System::String*, System::String*) { ++failed; });

    rlimit saved{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &saved));
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 8 * 1024;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
    {
        LogCapture capture;
        EXPECT_NE(nullptr, FileStore::WriteAsync(S(path), ro2ded::New<ByteArrayHolder>(large), onDone, onError));
        // The pool has to finish while the small limit is still in force. Restoring it earlier
        // would let the queued write succeed.
        System::Threading::ThreadPool::WaitForIdle();
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(0, done.load());
    EXPECT_EQ(1, failed.load());
    EXPECT_TRUE(FileBytes(path) == old) << "the old file was cut to " << FileBytes(path).size() << " bytes";
    size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(P("records")))
        ++entries;
    EXPECT_EQ(1u, entries);

    // A write that fits replaces the file, which is whole once onDone runs.
    static std::string seen;
    seen.clear();
    static std::string watched;
    watched = path;
    // The callback reads the file itself, so the check covers the moment onDone runs and not
    // merely the state after the pool is idle. The path goes through a static because the lambda
    // captures nothing.
    auto* reads = FileDoneCallback::FromLambda([](FileStore*) { seen = FileBytes(watched); });
    FileStore::WriteAsync(S(path), ro2ded::New<ByteArrayHolder>(large), reads, onError);
    System::Threading::ThreadPool::WaitForIdle();
    EXPECT_TRUE(seen == std::string(64 * 1024, 'n'));
    EXPECT_TRUE(FileBytes(path) == std::string(64 * 1024, 'n'));
    EXPECT_TRUE(NSURLIsExcludedFromBackup(path));
    // Still the one failure from the first write: the successful write did not call onError.
    EXPECT_EQ(1, failed.load());
}

// A write whose folder cannot be made (a file stands where the folder would
// be) fails at once: the error is logged and handed to onError, with the
// path, and nothing is queued.
TEST_F(FileStoreTest, AnAsynchronousWriteWhoseFolderCannotBeMadeFailsAtOnce)
{
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before the write is attempted.
    std::ofstream(P("blocker"), std::ios::binary) << "a file, not a folder";
    static std::string errorPath;
    static std::atomic<int> done;
    errorPath.clear();
    done = 0;
    auto* onDone = FileDoneCallback::FromLambda([](FileStore*) { ++done; });
    auto* onError = FileErrorCallback::FromLambda([](System::String* path, System::String*) { errorPath = U(path); });
    LogCapture capture;
    auto* bytes = System::ArrayOf<uint8_t>::New(3);
    // An object comes back even though the write has already failed, so a non-null result does not
    // mean success. ReadAsync differs: for a missing file it returns null.
    EXPECT_NE(nullptr,
              FileStore::WriteAsync(S(P("blocker/inside.bin")), ro2ded::New<ByteArrayHolder>(bytes), onDone, onError));
    // Nothing should be queued, but waiting gives a wrongly queued write the time to run and show
    // up in the checks below.
    System::Threading::ThreadPool::WaitForIdle();
    EXPECT_EQ(P("blocker/inside.bin"), errorPath);
    EXPECT_EQ(0, done.load());
    int errors = 0;
    for (const LogCapture::Message& m : capture.messages)
        errors += m.type == kLogTypeError ? 1 : 0;
    EXPECT_EQ(1, errors);
    EXPECT_FALSE(fs::exists(P("blocker/inside.bin")));
}

TEST_F(FileStoreTest, AsynchronousReadOfAMissingFileCallsOnError)
{
    static std::string errorPath, errorMessage;
    errorPath.clear();
    auto* onError = FileErrorCallback::FromLambda(
        [](System::String* path, System::String* message)
        {
            errorPath = U(path);
            errorMessage = U(message);
        });
    EXPECT_EQ(nullptr, FileStore::ReadAsync(S(P("none.bin")), nullptr, onError));
    // Checked without waiting for the pool: a missing file is noticed inside the ReadAsync call
    // itself, and onError has run by the time it returns.
    EXPECT_EQ(P("none.bin"), errorPath);
    EXPECT_NE(std::string::npos, errorMessage.find("none.bin"));
    LogCapture capture;
    // With no onError to tell, the failure goes to the log instead, again naming the file, so it
    // is not lost silently.
    EXPECT_EQ(nullptr, FileStore::ReadAsync(S(P("none.bin")), nullptr, nullptr));
    EXPECT_EQ(1, capture.CountMessages("none.bin", kLogTypeError));
}

TEST_F(FileStoreTest, AsynchronousReadAndWriteCompleteOnThePool)
{
    std::string content(100000, 'q');
    std::ofstream(P("in.bin"), std::ios::binary) << content;
    // An empty file must complete like any other. With nothing to transfer, completion can't
    // depend on a first block of data arriving.
    std::ofstream(P("empty.bin"), std::ios::binary).close();
    static std::atomic<int> done;
    done = 0;
    auto* onDone = FileDoneCallback::FromLambda([](FileStore*) { ++done; });
    FileStore* read = FileStore::ReadAsync(S(P("in.bin")), onDone, nullptr);
    FileStore* empty = FileStore::ReadAsync(S(P("empty.bin")), onDone, nullptr);
    auto* bytes = System::ArrayOf<uint8_t>::New(3);
    bytes->Data()[0] = 'x';
    FileStore* write = FileStore::WriteAsync(S(P("out/new.bin")), ro2ded::New<ByteArrayHolder>(bytes), onDone, nullptr);
    // Without a holder there is nothing to write: the result is null and onDone is not called. The
    // count of 3 below is therefore the two reads and the one real write.
    EXPECT_EQ(nullptr, FileStore::WriteAsync(S(P("never")), nullptr, onDone, nullptr));
    System::Threading::ThreadPool::WaitForIdle();
    EXPECT_EQ(3, done.load());
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(100000, read->transferred);
    EXPECT_FLOAT_EQ(1.0f, read->get_Progress());
    EXPECT_EQ(content, std::string(reinterpret_cast<char*>(read->get_Bytes()->bytes->Data()), 100000));
    // Repeated calls return the same holder object, so a caller may compare it or keep it without
    // getting a fresh copy.
    EXPECT_EQ(read->get_Bytes(), read->get_Bytes());
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, empty->transferred);
    ASSERT_NE(nullptr, write);
    EXPECT_EQ(3u, fs::file_size(P("out/new.bin")));
    EXPECT_TRUE(NSURLIsExcludedFromBackup(P("out/new.bin")));
}
TEST_F(FileStoreTest, ReadCoroutineWaitsForTheReadToCallBack)
{
    std::ofstream(P("co.bin"), std::ios::binary) << "coroutine";
    static std::atomic<int> done, failed;
    done = failed = 0;
    auto* onDone = FileDoneCallback::FromLambda([](FileStore*) { ++done; });
    auto* onError = FileErrorCallback::FromLambda([](System::String*, System::String*) { ++failed; });
    // ReadCoroutine's result is used through the enumerator interface here, so the test can step
    // it by hand the way the engine would.
    auto* routine =
        reinterpret_cast<System::Collections::IEnumerator*>(FileStore::ReadCoroutine(S(P("co.bin")), onDone, onError));
    // Making the routine has not called back yet; the callbacks come only once it is stepped.
    EXPECT_EQ(0, done.load());
    int steps = 0;
    // The step cap ends the test if the routine never finishes. Waiting for the pool inside the
    // loop gives the read time to complete, so the next step can see it. Current stays null, so
    // the routine hands its caller no object to wait on.
    while (routine->MoveNext() && steps < 1000)
    {
        EXPECT_EQ(nullptr, routine->get_Current());
        System::Threading::ThreadPool::WaitForIdle();
        ++steps;
    }
    EXPECT_EQ(1, done.load());
    // A missing file ends the routine on its first step, through onError.
    auto* missing =
        reinterpret_cast<System::Collections::IEnumerator*>(FileStore::ReadCoroutine(S(P("gone")), onDone, onError));
    EXPECT_FALSE(missing->MoveNext());
    EXPECT_EQ(1, failed.load());
}

TEST_F(FileStoreTest, ClipboardResourcesAndTextureSaves)
{
    FileStore::SetClipboard(S("copied \xC3\xA9"));
    EXPECT_EQ("copied \xC3\xA9", U(FileStore::GetClipboard()));
    // Null clears the clipboard, and reading it back gives the empty text rather than null.
    FileStore::SetClipboard(nullptr);
    EXPECT_EQ("", U(FileStore::GetClipboard()));

    EXPECT_EQ(nullptr, FileStore::ReadResource(S("no/such/resource")));

    // A texture save with no path or no texture writes nothing.
    FileStore::SaveTexture(S(""), ro2ded::New<DazazEngine::Texture2D>(), true, 75);
    FileStore::SaveTexture(nullptr, nullptr, true, 75);
    FileStore::SaveTexture(S(P("shot.png")), nullptr, true, 75);
    FileStore::SaveTexture(S(P("gone.png")), ro2ded::New<DazazEngine::Texture2D>(), false, 75);
    // The folder must be quite empty, so a refused save does not even leave an empty file or a new
    // folder behind.
    EXPECT_TRUE(fs::is_empty(m_Folder.path()));
}

// Built-in resources in a fresh engine world.
class FileStoreResourceTest : public FileStoreTest
{
protected:
    // The world must be running before the native manager is created, and the manager is then
    // registered in the context, where resource lookups find it.
    void SetUp() override
    {
        m_World.Start();
        m_Table = CreateObject<ResourceManager>();
        SetManagerPtrInContext(kResourceManager, m_Table);
    }
    void TearDown() override
    {
        // The registration is cleared before the manager is deleted, so that no lookup can reach a
        // dead object, and the world that hosts it is stopped last.
        SetManagerPtrInContext(kResourceManager, nullptr);
        Object::Delete(m_Table);
        m_World.Stop();
    }
    ScriptWorld m_World;
    ResourceManager* m_Table = nullptr;
};

TEST_F(FileStoreResourceTest, TextAssetsOfTheResourcesReadAndSaveWhole)
{
    // The explicit length of 12 counts 4 letters, the zero byte, 6 letters and 0xFF. Built without
    // it, the string would end at the zero after "line". The content shows that text assets are
    // handled as raw bytes, neither cut at a zero nor decoded as UTF-8.
    const std::string content("line\0binary\xFF", 12);
    TextAsset* native = CreateObject<TextAsset>();
    native->SetScriptText(core::string(content.data(), content.size()));
    m_Table->AddResource(core::string("data/blob"), PPtr<Object>(native));

    ByteArrayHolder* holder = FileStore::ReadResource(S("data/blob"));
    ASSERT_NE(nullptr, holder);
    ASSERT_NE(nullptr, holder->bytes);
    EXPECT_EQ(content, std::string(reinterpret_cast<const char*>(holder->bytes->Data()), holder->bytes->get_Length()));
    EXPECT_EQ(nullptr, FileStore::ReadResource(S("data/other")));

    auto* asset = DazazEngine::Resources::Load<DazazEngine::TextAsset>(S("data/blob"));
    // The folder saved does not exist yet, so this save has to make it, as the other writes do.
    FileStore::SaveTextAsset(S(P("saved/blob.bin")), asset);
    std::ifstream saved(P("saved/blob.bin"), std::ios::binary);
    EXPECT_EQ(content, std::string(std::istreambuf_iterator<char>(saved), {}));
    // Deleted only after the managed asset, which stands for this native object, has been used for
    // the last time.
    Object::Delete(native);
}

// Held at namespace scope because the platform source below is a lambda without captures, which
// must still see the value change from case to case.
int32_t testPlatform = 8;

TEST_F(FileStoreTest, StoragePathsComposeTheEngineFolders)
{
    const std::string data = U(DazazEngine::Application::get_dataPath());
    const std::string persistent = U(DazazEngine::Application::get_persistentDataPath());
    const std::string streaming = U(DazazEngine::Application::get_streamingAssetsPath());
    const std::string dataParent = fs::path(data).parent_path().string();
    struct Case
    {
        int32_t platform;
        std::string root, persistent, package, streamingUrl, fileScheme;
    };
    // The platforms differ in where the folders hang. For 7 the root is the parent of the data
    // folder, for 2 the persistent root lies under the data folder, and for 11 the package folder
    // is a bare /Package while the streaming path is used as it is, without a scheme. The scheme
    // has two slashes for 8 and 11 and three for 2 and 7.
    const Case cases[] = {
        {8, data, persistent, persistent + "/Package", "file://" + streaming, "file://"},
        {2, data, data + "/LocalData", data + "/LocalData/Package", "file:///" + streaming, "file:///"},
        {7, dataParent, persistent, persistent + "/Package", "file:///" + streaming, "file:///"},
        {11, data, persistent, "/Package", streaming, "file://"},
    };
    DeviceServices::platformSource = [] { return testPlatform; };
    for (const Case& c : cases)
    {
        testPlatform = c.platform;
        SCOPED_TRACE(c.platform);
        EXPECT_EQ(c.root, U(StoragePaths::RootFolder()));
        EXPECT_EQ(c.persistent, U(StoragePaths::PersistentRoot()));
        EXPECT_EQ(c.package, U(StoragePaths::PackageFolder()));
        // Staging and downloads follow the persistent root on each platform, so on platform 2 they
        // move under LocalData with it. The in-package bundles stay a plain path under the
        // streaming folder, with no scheme.
        EXPECT_EQ(c.persistent + "/Staging", U(StoragePaths::StagingFolder()));
        EXPECT_EQ(c.persistent + "/Bundles", U(StoragePaths::DownloadFolder()));
        EXPECT_EQ(streaming + "/Bundles", U(StoragePaths::InPackageBundleFolder()));
        EXPECT_EQ(c.streamingUrl, U(StoragePaths::StreamingUrl()));
        EXPECT_EQ(c.streamingUrl + "/Raw", U(StoragePaths::InPackageRawFolderUrl()));
        EXPECT_EQ(c.fileScheme + "/x/y", U(StoragePaths::FileUrl(S("/x/y"))));
        // The file store's own URL always uses the non-Windows scheme.
        EXPECT_EQ("file:///x/y", U(FileStore::FileUrl(S("/x/y"))));
    }
    // The source is a static that outlives the test, so it is reset here. Otherwise later tests
    // would go on seeing the last platform of the table.
    DeviceServices::platformSource = nullptr;
    // Relative parts from outside input stay inside their folder.
    EXPECT_EQ("/base/a/b", U(FileStore::SafeJoin(S("/base"), S("a/b"))));
    LogCapture capture;
    // A part that climbs out of the base gives null and one error, not a shortened path, so
    // callers have to check the result before using it.
    EXPECT_EQ(nullptr, FileStore::SafeJoin(S("/base"), S("../b")));
    EXPECT_EQ(1, capture.CountMessages("", kLogTypeError));
}

// Textures need a running engine world.
class FileStoreTextureTest : public FileStoreTest
{
protected:
    void SetUp() override { m_World.Start(); }
    void TearDown() override { m_World.Stop(); }
    ScriptWorld m_World;
};

TEST_F(FileStoreTextureTest, SavedTexturesAreRealImagesThatDecodeBack)
{
    constexpr int32_t kWidth = 5, kHeight = 3;
    auto* texture = ro2ded::New<DazazEngine::Texture2D>(kWidth, kHeight, DazazEngine::Texture2D::kFormatRGBA32, false);
    auto* pixels = System::ArrayOf<DazazEngine::Color32>::New(kWidth * kHeight);
    // The factors give each of the 15 pixels its own colour without leaving the byte range: the
    // last one has 14 * 17 = 238 and 255 - 14 * 9 = 129. Pixel 4 is fully transparent but still
    // coloured, which shows that the colour under a zero alpha is kept by the save.
    for (int32_t i = 0; i < kWidth * kHeight; ++i)
        pixels->Data()[i] = DazazEngine::Color32{static_cast<uint8_t>(i * 17), static_cast<uint8_t>(255 - i * 9),
                                                 static_cast<uint8_t>(i * 5), static_cast<uint8_t>(i == 4 ? 0 : 255)};
    texture->SetPixels32(pixels);
    texture->Apply();

    FileStore::SaveTexture(S(P("shots/a.png")), texture, true, 75);
    const std::string png = FileBytes(P("shots/a.png"));
    ASSERT_GT(png.size(), 8u);
    // The eight bytes that open every PNG file. The size is asserted first because a failed save
    // would leave an empty text here.
    EXPECT_EQ("\x89PNG\r\n\x1A\n", png.substr(0, 8));
    EXPECT_TRUE(NSURLIsExcludedFromBackup(P("shots/a.png")));
    // Starts as a single pixel, so the 5 by 3 size checked below can only come from the decoded
    // image.
    auto* loaded = ro2ded::New<DazazEngine::Texture2D>(1, 1);
    ASSERT_TRUE(loaded->LoadImage(System::IO::File::ReadAllBytes(S(P("shots/a.png")))));
    ASSERT_EQ(kWidth, loaded->get_width());
    ASSERT_EQ(kHeight, loaded->get_height());
    System::ArrayOf<DazazEngine::Color32>* back = loaded->GetPixels32();
    // Fatal on purpose: the loop below indexes both arrays up to this count.
    ASSERT_EQ(kWidth * kHeight, back->get_Length());
    for (int32_t i = 0; i < kWidth * kHeight; ++i)
    {
        const DazazEngine::Color32 want = pixels->Data()[i], got = back->Data()[i];
        EXPECT_TRUE(want.r == got.r && want.g == got.g && want.b == got.b && want.a == got.a) << "pixel " << i;
    }

    // The JPEG form is a JPEG of the same size.
    FileStore::SaveTexture(S(P("shots/a.jpg")), texture, false, 90);
    const std::string jpeg = FileBytes(P("shots/a.jpg"));
    ASSERT_GT(jpeg.size(), 2u);
    // JPEG data starts with FF D8. The format is lossy, so only the size is compared afterwards,
    // not the pixels.
    EXPECT_EQ("\xFF\xD8", jpeg.substr(0, 2));
    auto* fromJpeg = ro2ded::New<DazazEngine::Texture2D>(1, 1);
    ASSERT_TRUE(fromJpeg->LoadImage(System::IO::File::ReadAllBytes(S(P("shots/a.jpg")))));
    EXPECT_EQ(kWidth, fromJpeg->get_width());
    EXPECT_EQ(kHeight, fromJpeg->get_height());
}

// A small saved record; `next` lets a test build a value too deep to write.
struct SavedRecord : System::Object
{
    int32_t level = 0;
    System::String* name = nullptr;
    System::ArrayOf<int32_t>* scores = nullptr;
    SavedRecord* next = nullptr;

    // The names given here are the keys in the JSON text, as the hand-written inputs below use
    // them. A member left out of this list would be unknown to the runtime's class data and could
    // not be found by name.
    static void DefineClass(ro2ded::ClassBuilder<SavedRecord>& c)
    {
        c.Name("FileStoreTests.dll", "", "SavedRecord")
            .Field("level", &SavedRecord::level)
            .Field("name", &SavedRecord::name)
            .Field("scores", &SavedRecord::scores)
            .Field("next", &SavedRecord::next)
            .Constructor<>();
    }
};

SavedRecord* MakeRecord()
{
    auto* record = ro2ded::New<SavedRecord>();
    record->level = 42;
    // The accented letter takes two bytes in UTF-8 and the quotes need escaping in JSON, so both
    // the encoding and the escaping are exercised by one text.
    record->name = S("caf\xC3\xA9 \"quoted\"");
    record->scores = System::ArrayOf<int32_t>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        record->scores->Data()[i] = (i + 1) * 100;
    return record;
}

// A fatal assertion returns only from this function and not from the calling test, which goes on
// with its other reads. The label tells which read and which form failed.
void ExpectRecord(SavedRecord* record, const std::string& label)
{
    ASSERT_NE(nullptr, record) << label;
    EXPECT_EQ(42, record->level) << label;
    EXPECT_EQ("caf\xC3\xA9 \"quoted\"", U(record->name)) << label;
    ASSERT_NE(nullptr, record->scores) << label;
    ASSERT_EQ(3, record->scores->get_Length()) << label;
    EXPECT_EQ(300, record->scores->Data()[2]) << label;
    EXPECT_EQ(nullptr, record->next) << label;
}

TEST_F(FileStoreTest, JsonRecordsRoundTripThroughEveryRead)
{
    struct Case
    {
        bool compress;
        bool pretty;
    };
    for (const Case& c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}})
    {
        const std::string label = std::string(c.compress ? "compressed" : "plain") + (c.pretty ? " pretty" : "");
        // The two flags name the folder, for example saves/10/r.json for compressed and not
        // pretty, so no case can read a file left by another.
        const std::string path = P("saves/" + std::to_string(c.compress) + std::to_string(c.pretty) + "/r.json");
        LogCapture capture;
        FileStore::SaveJson(MakeRecord(), S(path), c.compress, c.pretty);
        EXPECT_TRUE(NSURLIsExcludedFromBackup(path)) << label;
        const std::string stored = FileBytes(path);
        // A compressed file is recognised by 0x78, the usual first byte of a zlib stream. For
        // plain text a line break must be present exactly when the pretty form was asked for; the
        // record's own text holds none that could confuse this.
        if (c.compress)
            EXPECT_EQ(0x78, static_cast<uint8_t>(stored.at(0))) << label;
        else
            EXPECT_EQ(c.pretty, stored.find('\n') != std::string::npos) << label;

        ExpectRecord(FileStore::LoadJsonFile<SavedRecord*>(S(path), c.compress), label + " file");
        ExpectRecord(FileStore::ReadJson<SavedRecord*>(S(path), c.compress), label + " read");
        ExpectRecord(FileStore::LoadJsonBytes<SavedRecord*>(System::IO::File::ReadAllBytes(S(path)), c.compress),
                     label + " bytes");
        // The forms scripts call, with the type as an object.
        System::Type* type = System::Type::Of<SavedRecord>();
        // These forms return a plain object, so the cast relies on the type passed in being the
        // one that was built.
        ExpectRecord(static_cast<SavedRecord*>(FileStore::LoadJsonFile(S(path), c.compress, type)),
                     label + " typed file");
        ExpectRecord(static_cast<SavedRecord*>(FileStore::ReadJson(S(path), c.compress, type)), label + " typed read");
        EXPECT_EQ(0, capture.CountMessages("", kLogTypeError)) << label;
    }
    // An empty file holds no value.
    FileStore::WriteText(S(P("empty.json")), S(""));
    EXPECT_EQ(nullptr, FileStore::LoadJsonFile<SavedRecord*>(S(P("empty.json")), false));
}

TEST_F(FileStoreTest, DamagedJsonFilesLogOneErrorGiveNullAndStayAsTheyWere)
{
    // A compressed file whose JSON is cut short, to reach the mapper through
    // the compressed road.
    FileStore::WriteTextCompressed(S("{\"level\":4"), S(P("cut.z")), true);
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 can't continue one. The text is compressed as
    // raw bytes, since passing it through a managed string could alter the bad sequence before it
    // reached the file.
    const std::string badUtf8 = "{\"name\":\"\xC3\x28\"}";
    auto* raw = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(badUtf8.size()));
    std::memcpy(raw->Data(), badUtf8.data(), badUtf8.size());
    FileStore::WriteBytes(S(P("badutf8.z")), FileCompression::Compress(raw));
    struct Case
    {
        const char* name;
        std::string bytes; // empty: written above through the compressor
        bool compressed;
    };
    // The failures sit at different stages: the JSON breaks off, a text stands where a number
    // belongs, the content is not JSON, or sound JSON is read as compressed. The last two inflate
    // properly and fail only afterwards.
    const Case cases[] = {
        {"truncated.json", "{\"level\":42,\"name\":\"ab", false},
        {"wrongtype.json", "{\"level\":\"high\"}", false},
        {"notjson.json", "level=42", false},
        {"notzlib.z", "{\"level\":42}", true},
        {"cut.z", "", true},
        {"badutf8.z", "", true},
    };
    for (const Case& c : cases)
    {
        const std::string path = P(c.name);
        if (!c.bytes.empty())
            std::ofstream(path, std::ios::binary) << c.bytes;
        const std::string before = FileBytes(path);
        LogCapture capture;
        EXPECT_EQ(nullptr, FileStore::LoadJsonFile<SavedRecord*>(S(path), c.compressed)) << c.name;
        EXPECT_EQ(nullptr, FileStore::ReadJson<SavedRecord*>(S(path), c.compressed)) << c.name;
        EXPECT_EQ(nullptr,
                  FileStore::LoadJsonBytes<SavedRecord*>(System::IO::File::ReadAllBytes(S(path)), c.compressed))
            << c.name;
        // Three loads, three errors: each way of loading reports the same damage once.
        EXPECT_EQ(3, capture.CountMessages("", kLogTypeError)) << c.name;
        // A failed load must neither delete nor rewrite the file.
        EXPECT_EQ(before, FileBytes(path)) << c.name;
    }
    LogCapture capture;
    EXPECT_EQ(nullptr, FileStore::LoadJsonFile<SavedRecord*>(S(P("missing.json")), false));
    EXPECT_EQ(nullptr, FileStore::ReadJson<SavedRecord*>(S(P("missing.json")), true));
    // Null bytes are an error for the JSON loaders and get logged, unlike the bundle index, which
    // takes null data quietly.
    EXPECT_EQ(nullptr, FileStore::LoadJsonBytes<SavedRecord*>(nullptr, false));
    EXPECT_EQ(3, capture.CountMessages("", kLogTypeError));
    EXPECT_FALSE(fs::exists(P("missing.json")));
}

// A small compressed file that inflates past the JSON loaders' limit is
// refused on every road before the whole of it is inflated.
TEST_F(FileStoreTest, CompressedJsonInflatingPastTheLimitIsRefused)
{
    // The JSON value is 11 characters long, so with limit - 10 blanks the text is exactly one byte
    // over. Trailing blanks are valid JSON, which leaves the length as the only reason to refuse
    // it.
    const std::string past = "{\"level\":9}" + std::string(GameJson::kMaxInflatedBytes - 10, ' ');
    auto* plain = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(past.size()));
    std::memcpy(plain->Data(), past.data(), past.size());
    System::ArrayOf<uint8_t>* packed = FileCompression::Compress(plain);
    // Keeps the premise true: the stored file is under 1 MiB although it inflates to more than 64
    // MiB.
    ASSERT_LT(packed->get_Length(), 1 << 20);
    FileStore::WriteBytes(S(P("bomb.json.z")), packed);
    const std::vector<std::pair<const char*, std::function<SavedRecord*()>>> loads = {
        {"bytes", [&] { return FileStore::LoadJsonBytes<SavedRecord*>(packed, true); }},
        {"file", [&] { return FileStore::LoadJsonFile<SavedRecord*>(S(P("bomb.json.z")), true); }},
    };
    for (const auto& [road, load] : loads)
    {
        LogCapture capture;
        EXPECT_EQ(nullptr, load()) << road;
        // The number is 64 * 1024 * 1024. It is spelled out in the expected message, so changing
        // the limit means changing this text as well.
        EXPECT_EQ(1, capture.CountMessages("larger than 67108864 bytes", kLogTypeError)) << road;
    }
}

TEST_F(FileStoreTest, JsonSaveOfAnUnwritableValueRaisesAndKeepsTheOldFile)
{
    const std::string path = P("keep.json");
    FileStore::SaveJson(MakeRecord(), S(path), false, false);
    const std::string before = FileBytes(path);
    SavedRecord* loop = MakeRecord();
    // The record contains itself, so writing it would never end; the mapper's depth limit has to
    // stop it.
    loop->next = loop; // deeper than the mapper writes
    bool raised = false;
    try
    {
        FileStore::SaveJson(loop, S(path), false, false);
    }
    catch (const ro2ded::ManagedException&)
    {
        raised = true;
    }
    EXPECT_TRUE(raised);
    // The save raises before the stored file is affected: the earlier record is still there byte
    // for byte and, as the last check shows, still loads.
    EXPECT_EQ(before, FileBytes(path));
    ExpectRecord(FileStore::LoadJsonFile<SavedRecord*>(S(path), false), "kept");
}
} // namespace file_store_tests
