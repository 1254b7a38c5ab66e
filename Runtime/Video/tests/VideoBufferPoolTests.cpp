// The pool of blocks that answer byte requests: reuse, the idle limit and
// the timer that runs only while blocks wait.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Video/VideoBufferPool.h"
#include "platform/media/MediaQueue.h"

namespace
{
class VideoBufferPoolTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        media::SetManualTimers(true);
        Drain();
    }
    void TearDown() override
    {
        Drain();
        media::SetManualTimers(false);
    }
    // Frees every idle block (more than ten go at one tick).
    static void Drain()
    {
        std::vector<void*> blocks;
        for (int i = 0; i < 11; ++i)
            blocks.push_back(VideoBufferPool::Acquire());
        for (void* block : blocks)
            VideoBufferPool::Release(block);
        VideoBufferPool::Tick();
    }
};

TEST_F(VideoBufferPoolTest, GivesBackTheBlockReturnedLast)
{
    void* a = VideoBufferPool::Acquire();
    void* b = VideoBufferPool::Acquire();
    ASSERT_NE(a, b);
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(a) % 16);
    VideoBufferPool::Release(a);
    VideoBufferPool::Release(b);
    EXPECT_EQ(b, VideoBufferPool::Acquire());
    EXPECT_EQ(a, VideoBufferPool::Acquire());
    VideoBufferPool::Release(a);
    VideoBufferPool::Release(b);
}

// How many ticks idle blocks survive: one survives 9, ten survive 1, eleven
// go at the first.
TEST_F(VideoBufferPoolTest, IdleBlocksLiveAsLongAsTheirCountAllows)
{
    struct Case
    {
        int blocks, ticksSurvived;
    };
    const Case cases[] = {{1, 9}, {2, 8}, {9, 1}, {10, 1}, {11, 0}, {20, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.blocks);
        std::vector<void*> blocks;
        for (int i = 0; i < c.blocks; ++i)
            blocks.push_back(VideoBufferPool::Acquire());
        EXPECT_FALSE(VideoBufferPool::IsTimerRunning());
        for (void* block : blocks)
            VideoBufferPool::Release(block);
        EXPECT_TRUE(VideoBufferPool::IsTimerRunning());
        int survived = 0;
        for (;;)
        {
            media::FireTimers();
            if (VideoBufferPool::GetIdleBlockCount() != size_t(c.blocks))
                break;
            ++survived;
        }
        EXPECT_EQ(c.ticksSurvived, survived);
        EXPECT_EQ(0u, VideoBufferPool::GetIdleBlockCount());
        EXPECT_FALSE(VideoBufferPool::IsTimerRunning());
    }
}
} // namespace
