#include <gtest/gtest.h>

#include <string>

#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

namespace async_upload_tests
{
class AsyncUploadTest : public TextureTest
{
protected:
    void SetUp() override
    {
        TextureTest::SetUp();
        savedApplication = GetFileSystem().GetApplicationFolder();
        GetFileSystem().SetApplicationFolder((folder.path() + "/App").c_str());
        std::filesystem::create_directories(GetDataFolder().c_str());
        CreateAsyncReadManager();
        manager = new AsyncUploadManager();
    }
    void TearDown() override
    {
        delete manager;
        DestroyAsyncReadManager();
        GetFileSystem().SetApplicationFolder(savedApplication.c_str());
        TextureTest::TearDown();
    }
    // A file of 'bytes' bytes in the data folder, each byte its index.
    std::string DataFile(const char* name, size_t bytes)
    {
        std::string content(bytes, '\0');
        for (size_t i = 0; i < bytes; ++i)
            content[i] = char(i & 0xFF);
        const std::string path = std::string(GetDataFolder().c_str()) + "/" + name;
        WriteTestFile(path, content);
        return path;
    }
    // An RGBA32 2D request of width x height, no mips.
    AsyncUploadFence Queue(const std::string& path, int width, int height, UInt32 id, const char* name = "t")
    {
        AsyncUploadRequest* r = manager->AcquireRequest();
        r->textureID = id;
        r->dimension = 2;
        r->format = 4;
        r->width = r->dataWidth = width;
        r->height = r->dataHeight = height;
        r->imageDataSize = UInt64(width) * height * 4;
        r->path = path.c_str();
        r->name = name;
        return manager->QueueUpload(r);
    }
    void Pump(int bufferMB, const AsyncUploadFence& fence)
    {
        for (int i = 0; i < 1000 && !AsyncUploadManager::HasCompleted(fence); ++i)
        {
            manager->TimeSlicedUpload(device, 1000, bufferMB, 0);
            manager->WaitForCurrentRead();
        }
    }

    TempFolder folder;
    core::string savedApplication;
    AsyncUploadManager* manager = nullptr;
};

TEST_F(AsyncUploadTest, LargeRequestWaitsThenGrowsTheRingToAPowerOfTwo)
{
    const std::string path = DataFile("big.resS", 1024 * 1280 * 4);
    AsyncUploadFence fence = Queue(path, 1024, 1280, 50);
    manager->TimeSlicedUpload(device, 0, 1, 0);
    EXPECT_EQ(1u << 20, manager->GetRingCapacity());
    EXPECT_EQ(0, manager->GetIssuedCount()); // did not fit
    // Nothing in flight before it: the next update grows the ring and reads.
    manager->TimeSlicedUpload(device, 0, 1, 0);
    EXPECT_EQ(1, manager->GetIssuedCount());
    EXPECT_EQ(8u << 20, manager->GetRingCapacity());
    Pump(1, fence);
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(fence));
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(50u, device.uploads[0].id);
    EXPECT_EQ(5, device.uploads[0].bytes[5]);
    // Everything retired: the next update frees the ring.
    manager->TimeSlicedUpload(device, 2, 1, 0);
    EXPECT_EQ(0u, manager->GetRingCapacity());

    AsyncUploadFence small = Queue(DataFile("small.resS", 64), 4, 4, 51);
    manager->TimeSlicedUpload(device, 0, 3, 0);
    EXPECT_EQ(4u << 20, manager->GetRingCapacity());
    Pump(3, small);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(small));
}

TEST_F(AsyncUploadTest, FailuresRetireWithoutBlockingAndCompletionsKeepIssueOrder)
{
    const std::string good = DataFile("good.resS", 64);
    LogCapture log;
    const std::string missingPath = std::string(GetDataFolder().c_str()) + "/missing.resS";
    AsyncUploadFence missing = Queue(missingPath, 4, 4, 60, "Missing");
    AsyncUploadFence wrongSize = Queue(good, 64, 64, 61, "Wrong");
    AsyncUploadFence outside = Queue("/etc/passwd", 4, 4, 62, "Outside");
    AsyncUploadFence first = Queue(good, 4, 4, 63);
    AsyncUploadFence second = Queue(good, 2, 2, 64);
    Pump(1, second);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(missing));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(wrongSize));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(outside));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(first));
    EXPECT_NE(std::string::npos,
              log.ConsoleText().find("async texture load: failed to load Missing from " + missingPath));
    ASSERT_EQ(2u, device.uploads.size());
    EXPECT_EQ(63u, device.uploads[0].id);
    EXPECT_EQ(64u, device.uploads[1].id);
}
} // namespace async_upload_tests
