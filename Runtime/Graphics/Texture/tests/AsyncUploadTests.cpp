#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "Runtime/Graphics/Texture/AsyncUploadManager.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Graphics/Texture/tests/TextureTestSupport.h"
#include "Runtime/core/files/DataFolders.h"
#include "Runtime/core/files/FileSystem.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "tests/support/FailingLabel.h"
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
        streamed = new StreamedTextureData();
        manager = GetAsyncUploadManagerPtr();
    }
    void TearDown() override
    {
        delete streamed;
        TextureTest::TearDown();
    }
    // A file of 'bytes' bytes in the data folder, each byte its index.
    std::string DataFile(const char* name, size_t bytes)
    {
        std::string content(bytes, '\0');
        for (size_t i = 0; i < bytes; ++i)
            content[i] = char(i & 0xFF);
        return streamed->Write(name, content);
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
        // Bounded by time: conversions may wait for a job worker to start.
        for (int i = 0; i < 10000 && !AsyncUploadManager::HasCompleted(fence); ++i)
        {
            manager->TimeSlicedUpload(device, 1000, bufferMB, 0);
            manager->WaitForCurrentRead();
            if (i > 100)
                std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    StreamedTextureData* streamed = nullptr;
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

// A ring that cannot be had reads nothing and keeps the request queued; the
// next update makes the ring and the upload goes through.
TEST_F(AsyncUploadTest, RingThatCannotBeHadKeepsTheRequestQueued)
{
    EnsureMemorySystemStarted();
    AsyncUploadFence fence = Queue(DataFile("ring.resS", 64), 4, 4, 60);
    {
        LogCapture log;
        ScopedFailingLabel failing(kMemGfxDevice);
        manager->TimeSlicedUpload(device, 0, 1, 0);
    }
    EXPECT_EQ(0u, manager->GetRingCapacity());
    EXPECT_EQ(0, manager->GetIssuedCount());
    EXPECT_FALSE(AsyncUploadManager::HasCompleted(fence));
    Pump(1, fence);
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(fence));
    ASSERT_EQ(1u, device.uploads.size());
    EXPECT_EQ(60u, device.uploads[0].id);
}

TEST_F(AsyncUploadTest, FailuresRetireWithoutBlockingAndCompletionsKeepIssueOrder)
{
    const std::string good = DataFile("good.resS", 64);
    LogCapture log;
    const std::string missingPath = std::string(GetDataFolder().c_str()) + "/missing.resS";
    AsyncUploadFence missing = Queue(missingPath, 4, 4, 60, "Missing");
    AsyncUploadFence wrongSize = Queue(good, 64, 64, 61, "Wrong");
    AsyncUploadFence outside = Queue("/etc/passwd", 4, 4, 62, "Outside");
    AsyncUploadFence badLayout = Queue(good, 2, 2, 65, "BadLayout");
    badLayout.request->convert = true;
    ComputeGpuImageLayout(badLayout.request->firstImage, 4, false, 2, 2);
    ComputeGpuImageLayout(badLayout.request->secondImage, 4, false, 2, 2);
    badLayout.request->firstImage.imageCount = badLayout.request->secondImage.imageCount = 1;
    badLayout.request->firstImage.imageSize = 1 << 20; // not what 2 x 2 RGBA32 takes
    AsyncUploadFence first = Queue(good, 4, 4, 63);
    AsyncUploadFence second = Queue(good, 2, 2, 64);
    Pump(1, second);
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(missing));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(wrongSize));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(outside));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(badLayout));
    EXPECT_TRUE(AsyncUploadManager::HasCompleted(first));
    EXPECT_NE(std::string::npos,
              log.ConsoleText().find("async texture load: failed to load Missing from " + missingPath));
    ASSERT_EQ(2u, device.uploads.size());
    EXPECT_EQ(63u, device.uploads[0].id);
    EXPECT_EQ(64u, device.uploads[1].id);
}

// A refused request leaves the manager's counts balanced: once everything is
// retired the ring is freed, and a later large request still grows it.
TEST_F(AsyncUploadTest, RefusedRequestLetsTheRingBeFreedAndGrown)
{
    const std::string good = DataFile("refused.resS", 64);
    LogCapture log;
    AsyncUploadFence wrongSize = Queue(good, 64, 64, 70, "Wrong");
    AsyncUploadFence fine = Queue(good, 4, 4, 71);
    Pump(1, fine);
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(wrongSize));
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(fine));
    manager->TimeSlicedUpload(device, 2, 1, 0);
    EXPECT_EQ(0u, manager->GetRingCapacity());

    AsyncUploadFence big = Queue(DataFile("refused-big.resS", 1024 * 1280 * 4), 1024, 1280, 72);
    Pump(1, big);
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(big));
    ASSERT_EQ(2u, device.uploads.size());
    EXPECT_EQ(72u, device.uploads[1].id);
}

// A streamed crunched array or cube array is refused for what it is, not as
// a size that does not match; the request retires and nothing is uploaded.
TEST_F(AsyncUploadTest, CrunchedStreamedArraysAreRefusedAsCrunched)
{
    const std::string path = DataFile("crunched.resS", 100);
    for (const int dimension : {5, 6})
    {
        SCOPED_TRACE(dimension);
        LogCapture log;
        device.Clear();
        AsyncUploadRequest* r = manager->AcquireRequest();
        r->textureID = 80;
        r->dimension = dimension;
        r->format = 28;
        r->width = r->dataWidth = r->height = r->dataHeight = 16;
        r->layerCount = 2;
        r->depth = dimension == 6 ? 12 : 2;
        r->imageDataSize = 100;
        r->streamSize = 100;
        r->path = path.c_str();
        r->name = "crunched";
        const AsyncUploadFence fence = manager->QueueUpload(r);
        Pump(1, fence);
        ASSERT_TRUE(AsyncUploadManager::HasCompleted(fence));
        EXPECT_TRUE(device.uploads.empty());
        EXPECT_EQ(1, log.CountMessages("crunched data cannot be decoded here", kLogTypeError));
        EXPECT_EQ(0, log.CountMessages("do not match the texture", kLogTypeError));
    }
}

// A 3 x 2 mipped RGBA32 texture on a device without non-power-of-two mips:
// its streamed pixels are read, converted by the job and uploaded as a
// 4 x 2 scaled copy and, to the unscaled id, as the pixels padded out with
// their last column (usage mode 6: the padded copy alone, to the main id).
TEST_F(AsyncUploadTest, StreamedTextureOfAnUnsupportedSizeUploadsItsConvertedCopies)
{
    GetGraphicsCaps().npotSupport = 1;
    // Level 0: red 10..60 row by row; levels 1 and 2 (the chain of its GPU
    // size has three): one pixel (99, 1, 2, 3) each.
    std::string pixels;
    for (int i = 1; i <= 6; ++i)
        pixels += std::string{char(10 * i), 0, 0, char(255)};
    pixels += std::string{99, 1, 2, 3} + std::string{99, 1, 2, 3};
    const std::string path = streamed->Write("tex.resS", pixels);
    for (const int usageMode : {0, 6})
    {
        SCOPED_TRACE(usageMode);
        Texture2D* texture = CreateObject<Texture2D>();
        ASSERT_TRUE(texture->InitTexture(3, 2, 4, Texture2D::kMipmapMask, 1, -1, 0));
        texture->SetUsageMode(usageMode);
        texture->SetName("stone");
        StreamingInfo& stream = const_cast<StreamingInfo&>(texture->GetStreamData());
        stream.path = path.c_str();
        stream.offset = 0;
        stream.size = UInt32(pixels.size());
        {
            // Drops the CPU pixels: a loaded streamed texture has none.
            LogCapture quiet;
            texture->ReuploadData();
        }
        device.Clear();
        texture->AwakeAfterLoadThreaded();
        const AsyncUploadFence fence = GetAsyncUploadFence(texture);
        ASSERT_FALSE(fence.IsEmpty());
        Pump(1, fence);
        ASSERT_TRUE(AsyncUploadManager::HasCompleted(fence));

        const UInt32 mainID = texture->Texture::GetTextureID().m_ID;
        const TextureRecordingDevice::Upload* padded = nullptr;
        if (usageMode == 6)
        {
            ASSERT_EQ(1u, device.uploads.size());
            padded = &device.uploads[0];
            EXPECT_EQ(mainID, padded->id);
            EXPECT_FLOAT_EQ(0.25f, texture->GetTexelSize().x);
        }
        else
        {
            ASSERT_EQ(2u, device.uploads.size());
            const TextureRecordingDevice::Upload& scaled = device.uploads[0];
            EXPECT_EQ(mainID, scaled.id);
            EXPECT_EQ(4, scaled.width);
            EXPECT_EQ(2, scaled.height);
            EXPECT_EQ(3, scaled.mipCount);
            for (int p = 0; p < 8; ++p)
                EXPECT_EQ(255, scaled.bytes[p * 4 + 3]) << p; // level 0 resampled, opaque
            padded = &device.uploads[1];
            EXPECT_EQ(texture->GetUnscaledTextureID().m_ID, padded->id);
            EXPECT_EQ(padded->id, texture->GetTextureID().m_ID);
            EXPECT_TRUE(texture->IsUnscaledInUse());
            EXPECT_NE(device.deleted.end(), std::find(device.deleted.begin(), device.deleted.end(), padded->id));
        }
        EXPECT_NE(device.deleted.end(), std::find(device.deleted.begin(), device.deleted.end(), mainID));
        // 4 x 2, 2 x 1 and 1 x 1 levels: 44 bytes.
        ASSERT_EQ(4, padded->width);
        ASSERT_EQ(3, padded->mipCount);
        ASSERT_EQ(44u, padded->bytes.size());
        const std::vector<UInt8> expectedRed = {10, 20, 30, 30, 40, 50, 60, 60, 99, 99, 99};
        for (size_t p = 0; p < expectedRed.size(); ++p)
            EXPECT_EQ(expectedRed[p], padded->bytes[p * 4]) << p;
        ASSERT_EQ(1u, device.names.size());
        EXPECT_EQ(mainID, device.names[0].first);
        EXPECT_EQ("stone", device.names[0].second);
        Object::Delete(texture);
    }
}

// With job workers the conversion runs off the device thread; a plain
// request read after it still uploads after it.
TEST_F(AsyncUploadTest, AConversionOnAJobWorkerKeepsTheUploadOrder)
{
    GetGraphicsCaps().npotSupport = 0;
    CreateJobQueue("Upload Test Jobs", "Worker Thread", 2);
    const std::string path = DataFile("pixels.resS", 24);
    AsyncUploadFence converted = Queue(path, 3, 2, 70);
    AsyncUploadRequest& r = *converted.request;
    r.convert = true;
    ComputeGpuImageLayout(r.secondImage, 4, false, 3, 2);
    ComputeGpuImageLayout(r.firstImage, 4, false, 3, 2);
    r.firstImage.imageCount = r.secondImage.imageCount = 1;
    AsyncUploadFence plain = Queue(path, 2, 2, 71);
    Pump(1, plain);
    DestroyJobQueue();
    ASSERT_TRUE(AsyncUploadManager::HasCompleted(converted));
    ASSERT_EQ(2u, device.uploads.size());
    EXPECT_EQ(70u, device.uploads[0].id);
    EXPECT_EQ(4, device.uploads[0].width);
    EXPECT_EQ(71u, device.uploads[1].id);
}
} // namespace async_upload_tests
