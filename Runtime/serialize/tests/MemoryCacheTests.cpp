#include "Runtime/core/streams/CachedStreamWriter.h"
#include "Runtime/serialize/MemoryCacherReadBlocks.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"

using namespace serialize_test;

namespace
{
dynamic_array<UInt8> Counting(size_t size)
{
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    for (size_t i = 0; i < size; ++i)
        bytes.push_back(static_cast<UInt8>(i * 7 + 1));
    return bytes;
}
} // namespace

TEST(MemoryCacheReader, BlocksOf256WithAShortLastBlock)
{
    dynamic_array<UInt8> bytes = Counting(300);
    MemoryCacheReader cache(bytes);
    char* start;
    char* end;
    cache.LockCacheBlock(1, &start, &end);
    EXPECT_EQ(44, end - start);
    EXPECT_EQ(reinterpret_cast<char*>(bytes.data()) + 256, start);
    cache.LockCacheBlock(2, &start, &end);
    EXPECT_EQ(start, end);
    EXPECT_EQ(2, cache.GetLockCount());
    EXPECT_EQ(bytes.data(), cache.GetAddressOfMemory());
    EXPECT_EQ(300u, cache.GetFileLength());
}

TEST(MemoryCacheReader, ValueStraddlingABlockBoundary)
{
    dynamic_array<UInt8> bytes = Counting(600);
    MemoryCacheReader cache(bytes);
    CachedStreamReader reader;
    reader.Init(cache, 0, bytes.size());
    reader.SetPosition(254);
    UInt32 value;
    reader.ReadValue(value);
    UInt32 expected;
    memcpy(&expected, bytes.data() + 254, 4);
    EXPECT_EQ(expected, value);
    EXPECT_EQ(258u, reader.GetPosition());
    // A long read across blocks matches the source.
    std::vector<UInt8> out(300);
    reader.Read(out.data(), out.size());
    EXPECT_EQ(0, memcmp(out.data(), bytes.data() + 258, 300));
    EXPECT_EQ(558u, reader.End());
    EXPECT_EQ(0, cache.GetLockCount());
}

TEST(MemoryCacheReader, OutOfRangeReadGivesZerosAndOneReport)
{
    dynamic_array<UInt8> bytes = Counting(300);
    MemoryCacheReader cache(bytes);
    CachedStreamReader reader;
    reader.Init(cache, 0, 1000);
    LogCapture log;
    reader.SetPosition(298);
    UInt32 value = 0xFFFFFFFF;
    reader.ReadValue(value);
    EXPECT_EQ(0u, value);
    EXPECT_EQ(1u, CountCorrupted(log));
    SInt64 later = -1;
    reader.ReadValue(later);
    reader.ReadInt32At(&value, 290);
    EXPECT_EQ(0, later);
    EXPECT_EQ(1u, log.messages.size());
    EXPECT_TRUE(reader.HasError());
}

TEST(MemoryCacherReadBlocks, ReadsAcrossSeparateBlocks)
{
    std::vector<UInt8> a(16), b(16), c(16);
    for (int i = 0; i < 16; ++i)
    {
        a[i] = static_cast<UInt8>(i);
        b[i] = static_cast<UInt8>(16 + i);
        c[i] = static_cast<UInt8>(32 + i);
    }
    UInt8* blocks[] = {a.data(), b.data(), c.data()};
    MemoryCacherReadBlocks cache(blocks, 40, 16);
    std::vector<UInt8> out(30);
    cache.DirectRead(out.data(), 5, 30);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(5 + i, out[i]);
    char* start;
    char* end;
    cache.LockCacheBlock(2, &start, &end);
    EXPECT_EQ(8, end - start);
    CachedStreamReader reader;
    reader.Init(cache, 0, 40);
    reader.SetPosition(14);
    UInt32 value;
    reader.ReadValue(value);
    EXPECT_EQ(0x11100F0Eu, value);
    EXPECT_STREQ("none", cache.GetPathName().c_str());
}

TEST(MemoryCacheWriter, GrowsByBlocksAndTrimsAtCompletion)
{
    dynamic_array<UInt8> out(kMemTempAlloc);
    {
        MemoryCacheWriter cache(out);
        CachedStreamWriter writer;
        writer.Init(cache);
        std::vector<UInt8> data(256, 0x5A);
        writer.Write(data.data(), data.size());
        EXPECT_EQ(512u, out.size());
        EXPECT_TRUE(writer.CompleteWriting());
        EXPECT_EQ(256u, out.size());
        EXPECT_EQ(0, cache.GetLockCount());
    }
    dynamic_array<UInt8> empty(kMemTempAlloc);
    MemoryCacheWriter cache(empty);
    CachedStreamWriter writer;
    writer.Init(cache);
    EXPECT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(0u, empty.size());
}
