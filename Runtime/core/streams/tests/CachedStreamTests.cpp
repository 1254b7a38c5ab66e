#include <gtest/gtest.h>

#include "Runtime/core/streams/BinaryTransferPrimitives.h"
#include "Runtime/core/streams/CachedStreamReader.h"
#include "Runtime/core/streams/CachedStreamWriter.h"
#include "Runtime/core/strings/CoreString.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const char* const kCorrupted =
    "The file 'test.bin' is corrupted! Remove it and launch dazaz again!\n[Position out of bounds!]";

// A block source over a byte vector that counts what the stream asks of it:
// every slow path checks bounds and so asks for the file length.
class VectorSource : public CacheReaderBase
{
public:
    VectorSource(std::vector<char> bytes, UInt64 blockSize) : data(std::move(bytes)), blockSize(blockSize) {}

    void DirectRead(void* destination, UInt64 position, UInt64 size) override
    {
        memcpy(destination, data.data() + position, size);
        directBytes += size;
    }
    void LockCacheBlock(int block, char** start, char** end) override
    {
        const UInt64 begin = std::min<UInt64>(static_cast<UInt64>(block) * blockSize, data.size());
        *start = data.data() + begin;
        *end = *start + std::min<UInt64>(blockSize, data.size() - begin);
        ++locks;
        ++locked;
        failed = block == failBlock;
    }
    bool TakeReadFailure() override
    {
        const bool was = failed;
        failed = false;
        return was;
    }
    void UnlockCacheBlock(int) override { --locked; }
    UInt64 GetCacheSize() const override { return blockSize; }
    core::string GetPathName() const override { return core::string("test.bin"); }
    UInt64 GetFileLength() const override
    {
        ++lengthQueries;
        return data.size();
    }

    std::vector<char> data;
    UInt64 blockSize;
    UInt64 directBytes = 0;
    int locks = 0;
    int locked = 0;
    mutable int lengthQueries = 0;
    int failBlock = -1; // this block's loads fail
    bool failed = false;
};

// A growing block sink.
class VectorSink : public CacheWriterBase
{
public:
    explicit VectorSink(UInt64 blockSize) : blockSize(blockSize) {}

    bool CompleteWriting(UInt64 size) override
    {
        data.resize(size);
        return true;
    }
    void LockCacheBlock(int block, char** start, char** end) override
    {
        const size_t need = (static_cast<size_t>(block) + 1) * blockSize;
        if (data.size() < need)
            data.resize(need);
        *start = data.data() + static_cast<size_t>(block) * blockSize;
        *end = *start + blockSize;
        ++locks;
        lastLocked = block;
    }
    void UnlockCacheBlock(int) override {}
    UInt64 GetCacheSize() const override { return blockSize; }
    core::string GetPathName() const override { return core::string("out.bin"); }

    std::vector<char> data;
    UInt64 blockSize;
    int locks = 0;
    int lastLocked = -1;
};

std::vector<char> Counting(size_t n)
{
    std::vector<char> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<char>(i * 7 + 1);
    return v;
}

UInt32 LittleEndianAt(const std::vector<char>& v, size_t at)
{
    UInt32 r = 0;
    for (int k = 3; k >= 0; --k)
        r = (r << 8) | static_cast<UInt8>(v[at + k]);
    return r;
}

size_t CountCorrupted(const LogCapture& log)
{
    return static_cast<size_t>(
        std::count_if(log.messages.begin(), log.messages.end(), [](const auto& m) { return m.text == kCorrupted; }));
}
} // namespace

TEST(CachedStreamReader, FourByteReadEndingAtTheBlockEndStaysOnTheFastPath)
{
    VectorSource source(Counting(64), 16);
    CachedStreamReader reader;
    reader.Init(source, 0, 64);
    reader.Skip(12);

    const int queries = source.lengthQueries;
    UInt32 value;
    reader.ReadValue(value); // bytes 12..15, the last four of block 0
    EXPECT_EQ(LittleEndianAt(source.data, 12), value);
    EXPECT_EQ(queries, source.lengthQueries);
    EXPECT_EQ(16u, reader.GetPosition());

    reader.SetPosition(13);
    const int before = source.lengthQueries;
    reader.ReadValue(value); // bytes 13..16 cross into block 1
    EXPECT_GT(source.lengthQueries, before);
    EXPECT_EQ(LittleEndianAt(source.data, 13), value);
    EXPECT_EQ(17u, reader.GetPosition());

    // The cursor now lies in block 1: the next bytes come inline.
    const int after = source.lengthQueries;
    reader.ReadValue(value);
    EXPECT_EQ(LittleEndianAt(source.data, 17), value);
    EXPECT_EQ(after, source.lengthQueries);
    EXPECT_EQ(21u, reader.End());
    EXPECT_EQ(0, source.locked);
}

TEST(CachedStreamReader, ByteReadsTakeTheSlowPathOnlyAtBlockChanges)
{
    VectorSource source(Counting(40), 8);
    CachedStreamReader reader;
    reader.Init(source, 0, 40);
    std::vector<char> bytes(40);
    for (char& b : bytes)
        reader.ReadByte(b);
    EXPECT_EQ(source.data, bytes);
    EXPECT_EQ(5, source.locks);
    EXPECT_FALSE(reader.HasError());
}

TEST(CachedStreamReader, LongReadCopiesWholeBlocksDirectly)
{
    VectorSource source(Counting(2048), 256);
    CachedStreamReader reader;
    reader.Init(source, 0, 2048);
    reader.SetPosition(246);
    std::vector<char> out(1000);
    reader.Read(out.data(), out.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), source.data.begin() + 246));
    EXPECT_EQ(768u, source.directBytes); // 10 from the locked block, 3 whole blocks, 222 through the slow path
    EXPECT_EQ(1246u, reader.GetPosition());

    // The stream carries on inline after the bulk read.
    UInt32 value;
    reader.ReadValue(value);
    EXPECT_EQ(LittleEndianAt(source.data, 1246), value);
    EXPECT_FALSE(reader.HasError());
}

// A range that ends inside a block, the first or a later one: the bytes after
// it (the next object's, in a file of many) are never read as the range's,
// whether read at the cursor or at a position, and the first read that
// reaches them reports once and yields zeros.
TEST(CachedStreamReader, RangeEndingInsideAnyBlockIsEnforced)
{
    struct Case
    {
        UInt64 rangeBegin, rangeSize;
        bool positional;
    } cases[] = {
        {0, 10, false}, {0, 10, true}, {0, 40, false}, {0, 40, true}, {20, 40, false}, {20, 40, true}, {4, 58, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "range " << c.rangeBegin << "+" << c.rangeSize
                                        << (c.positional ? " positional" : " at the cursor"));
        LogCapture log;
        const std::vector<char> bytes = Counting(64);
        VectorSource source(bytes, 16);
        CachedStreamReader reader;
        reader.Init(source, c.rangeBegin, c.rangeSize);
        const UInt64 end = c.rangeBegin + c.rangeSize;
        // Every whole value inside the range reads as stored.
        UInt64 at = c.rangeBegin;
        for (; at + 4 <= end; at += 4)
        {
            UInt32 value = 0;
            if (c.positional)
                reader.ReadInt32At(&value, at);
            else
                reader.ReadValue(value);
            EXPECT_EQ(LittleEndianAt(bytes, at), value) << at;
        }
        EXPECT_FALSE(reader.HasError());
        // The value that runs past the end yields zeros, once reported.
        UInt32 value = 0xFFFFFFFF;
        if (c.positional)
            reader.ReadInt32At(&value, at);
        else
            reader.ReadValue(value);
        EXPECT_EQ(0u, value);
        EXPECT_TRUE(reader.HasError());
        EXPECT_EQ(1u, CountCorrupted(log));
        // Later reads yield zeros without further messages.
        value = 0xFFFFFFFF;
        reader.ReadValue(value);
        EXPECT_EQ(0u, value);
        EXPECT_EQ(1u, log.messages.size());
    }
}

TEST(CachedStreamReader, ReadingPastTheFileEndReportsOnceAndYieldsZeros)
{
    struct Case
    {
        UInt64 rangeSize;
        size_t messages;
    } cases[] = {{64, 2}, {100, 1}};
    for (const Case& c : cases)
    {
        LogCapture log;
        VectorSource source(Counting(64), 16);
        CachedStreamReader reader;
        reader.Init(source, 0, c.rangeSize);
        reader.SetPosition(62);
        UInt32 value = 0xFFFFFFFF;
        reader.ReadValue(value);
        EXPECT_EQ(0u, value);
        EXPECT_EQ(c.messages, CountCorrupted(log)) << c.rangeSize;
        char big[40];
        reader.Read(big, sizeof(big));
        EXPECT_EQ(0, big[0]);
        EXPECT_EQ(c.messages, log.messages.size());
    }
}

TEST(CachedStreamReader, PositionalReads)
{
    VectorSource source(Counting(64), 16);
    CachedStreamReader reader;
    reader.Init(source, 20, 40);

    // Inside the locked block: no check at all.
    const int queries = source.lengthQueries;
    UInt32 v32;
    reader.ReadInt32At(&v32, 24);
    EXPECT_EQ(LittleEndianAt(source.data, 24), v32);
    EXPECT_EQ(queries, source.lengthQueries);
    EXPECT_EQ(28u, reader.GetPosition());

    // In another block: through the slow path.
    UInt64 v64;
    reader.ReadInt64At(&v64, 44);
    EXPECT_EQ(LittleEndianAt(source.data, 44), static_cast<UInt32>(v64));
    EXPECT_EQ(LittleEndianAt(source.data, 48), static_cast<UInt32>(v64 >> 32));
    UInt8 byte;
    reader.ReadByteAt(&byte, 59);
    EXPECT_EQ(static_cast<UInt8>(source.data[59]), byte);
    EXPECT_FALSE(reader.HasError());

    // Before the range, outside the locked block: the third bounds test.
    LogCapture log;
    reader.ReadUInt32At(&v32, 4);
    EXPECT_EQ(0u, v32);
    EXPECT_EQ(1u, CountCorrupted(log));
}

TEST(CachedStreamReader, AlignRoundsUpToFour)
{
    VectorSource source(Counting(64), 16);
    CachedStreamReader reader;
    reader.Init(source, 0, 64);
    reader.SetPosition(4);
    reader.Align();
    EXPECT_EQ(4u, reader.GetPosition());
    reader.SetPosition(5);
    reader.Align();
    EXPECT_EQ(8u, reader.GetPosition());
    reader.SetPosition(15);
    reader.Align();
    EXPECT_EQ(16u, reader.GetPosition());
}

TEST(SwappedReads, BigEndianValues)
{
    VectorSource source({1, 2, 3, 4, 5, 6, 7, 8, '\xFF', '\xFF', '\xFF', '\xFE'}, 16);
    CachedStreamReader reader;
    reader.Init(source, 0, 12);
    EXPECT_EQ(0x0102030405060708LL, ReadSwappedInt64(reader));
    EXPECT_EQ(-2, ReadSwappedInt32(reader));
    reader.SetPosition(0);
    EXPECT_EQ(0x01020304u, ReadSwappedUInt32(reader));
}

TEST(CachedStreamWriter, FourByteWriteEndingAtTheBlockEndTakesTheSlowPath)
{
    VectorSink sink(16);
    CachedStreamWriter writer;
    writer.Init(sink);
    for (UInt32 i = 0; i < 3; ++i)
        writer.WriteValue(i);
    EXPECT_EQ(1, sink.locks);
    writer.WriteValue(UInt32(0xA1B2C3D4)); // ends exactly at the block end
    EXPECT_EQ(2, sink.locks);
    EXPECT_EQ(1, sink.lastLocked);
    EXPECT_EQ(16u, writer.GetPosition());
    writer.WriteValue(UInt64(0x1122334455667788ULL));
    ASSERT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(24u, sink.data.size());
    EXPECT_EQ(0xA1B2C3D4u, LittleEndianAt(sink.data, 12));
    EXPECT_EQ(0x55667788u, LittleEndianAt(sink.data, 16));
}

TEST(CachedStreamWriter, WholeBlockWriteAndTrim)
{
    VectorSink sink(256);
    CachedStreamWriter writer;
    writer.Init(sink);
    const std::vector<char> bytes = Counting(256);
    writer.Write(bytes.data(), bytes.size());
    EXPECT_EQ(1, sink.lastLocked);
    EXPECT_EQ(512u, sink.data.size());
    ASSERT_TRUE(writer.CompleteWriting());
    EXPECT_EQ(bytes, sink.data);

    VectorSink empty(256);
    CachedStreamWriter nothing;
    nothing.Init(empty);
    ASSERT_TRUE(nothing.CompleteWriting());
    EXPECT_TRUE(empty.data.empty());
}

TEST(CachedStreamWriter, LongWriteAcrossBlocksAndAlign)
{
    VectorSink sink(16);
    CachedStreamWriter writer;
    writer.Init(sink);
    writer.WriteByte(UInt8(9));
    writer.Align();
    EXPECT_EQ(4u, writer.GetPosition());
    const std::vector<char> bytes = Counting(100);
    writer.Write(bytes.data(), bytes.size());
    writer.WriteByte('x');
    writer.Align();
    EXPECT_EQ(108u, writer.GetPosition());
    ASSERT_TRUE(writer.CompleteWriting());
    ASSERT_EQ(108u, sink.data.size());
    EXPECT_EQ(9, sink.data[0]);
    EXPECT_EQ(0, sink.data[3]);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), sink.data.begin() + 4));
    EXPECT_EQ('x', sink.data[104]);
    EXPECT_EQ(0, sink.data[107]);
}

TEST(BinaryStrings, RoundTripThroughSmallBlocks)
{
    const std::string longText(100, 'q');
    const char* texts[] = {"", "a", "hello", "exactly-12ch", longText.c_str()};
    VectorSink sink(16);
    CachedStreamWriter writer;
    writer.Init(sink);
    for (const char* t : texts)
    {
        WriteStringBinary(writer, core::string(t));
        writer.Align();
    }
    ASSERT_TRUE(writer.CompleteWriting());
    // The empty string is stored as its length alone.
    EXPECT_EQ(0u, LittleEndianAt(sink.data, 0));
    EXPECT_EQ(1u, LittleEndianAt(sink.data, 4));

    VectorSource source(sink.data, 16);
    CachedStreamReader reader;
    reader.Init(source, 0, source.data.size());
    for (const char* t : texts)
    {
        core::string read("previous");
        ASSERT_TRUE(ReadStringBinary(reader, read));
        EXPECT_STREQ(t, read.c_str());
        reader.Align();
    }
    EXPECT_EQ(source.data.size(), reader.End());
    EXPECT_FALSE(reader.HasError());
}

TEST(BinaryStrings, SwappedStringsReadBigEndianLengths)
{
    std::vector<char> bytes = {0, 0, 0, 5, 'w', 'o', 'r', 'l', 'd', 0, 0, 0, 0, 0, 0, 0};
    VectorSource source(bytes, 4);
    CachedStreamReader reader;
    reader.Init(source, 0, bytes.size());
    std::string text;
    ASSERT_TRUE(ReadStringSwapped(reader, text));
    EXPECT_EQ("world", text);
    reader.Align();
    std::string empty = "kept";
    ASSERT_TRUE(ReadStringSwapped(reader, empty));
    EXPECT_EQ("", empty);
}

// A stored length larger than what the stream still holds, or negative, is
// refused before the string is sized by it.
TEST(BinaryStrings, LengthsBeyondTheRemainingBytesAreRefused)
{
    struct Case
    {
        std::vector<char> bytes;
        UInt64 range;
        bool swapped;
    } cases[] = {
        {{'\xE8', 3, 0, 0, 'a', 'b', 'c'}, 7, false},            // 1000 bytes claimed, 3 present
        {{'\xFB', '\xFF', '\xFF', '\xFF', 'a', 'b'}, 6, false},  // -5
        {{0, 0, 0, 3, 'a', 'b', 'c', 'd'}, 6, true},             // fits the file, not the range
        {{'\x7F', '\xFF', '\xFF', '\xFF', 1, 2, 3, 4}, 8, true}, // 2 GiB
        {{4, 0, 0, 0, 'a', 'b', 'c', 'd', 'e'}, 8, false},       // exactly what is left: accepted
    };
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const Case& c = cases[i];
        LogCapture log;
        VectorSource source(c.bytes, 4);
        CachedStreamReader reader;
        reader.Init(source, 0, c.range);
        core::string text("unchanged");
        const bool ok = c.swapped ? ReadStringSwapped(reader, text) : ReadStringBinary(reader, text);
        if (i == 4)
        {
            EXPECT_TRUE(ok);
            EXPECT_STREQ("abcd", text.c_str());
            EXPECT_TRUE(log.messages.empty());
            continue;
        }
        EXPECT_FALSE(ok) << i;
        EXPECT_STREQ("unchanged", text.c_str()) << i;
        EXPECT_TRUE(reader.HasError()) << i;
        EXPECT_GE(CountCorrupted(log), 1u) << i;
    }
}

// An empty source locks no bytes at all (its block is null): every kind of
// read is refused and yields zeros, reported once.
TEST(CachedStreamReader, EmptySourceRefusesEveryRead)
{
    LogCapture log;
    VectorSource source({}, 16);
    CachedStreamReader reader;
    reader.Init(source, 0, 0);
    EXPECT_FALSE(reader.HasError());
    EXPECT_EQ(0u, reader.GetRemainingBytes());
    char none[1] = {'x'};
    reader.Read(none, 0);
    EXPECT_EQ('x', none[0]);
    reader.Align();
    EXPECT_FALSE(reader.HasError());

    UInt32 value = 0xFFFFFFFF;
    reader.ReadValue(value);
    EXPECT_EQ(0u, value);
    EXPECT_TRUE(reader.HasError());
    const size_t reports = CountCorrupted(log); // the file end and the range end
    EXPECT_GE(reports, 1u);
    UInt8 byte = 0xFF;
    reader.ReadByte(byte);
    EXPECT_EQ(0u, byte);
    value = 0xFFFFFFFF;
    reader.ReadUInt32At(&value, 8);
    EXPECT_EQ(0u, value);
    char bytes[40];
    std::fill(std::begin(bytes), std::end(bytes), 'x');
    reader.Read(bytes, sizeof(bytes));
    EXPECT_EQ(0, bytes[39]);
    reader.Skip(4);
    EXPECT_EQ(reports, log.messages.size());
    EXPECT_EQ(0u, reader.End());
}

// A positional read into a block that fails to load yields zeros and writes
// nothing outside the value.
TEST(CachedStreamReader, PositionalReadIntoAFailedBlockStaysInsideTheValue)
{
    VectorSource source(Counting(64), 16);
    source.failBlock = 2;
    CachedStreamReader reader;
    reader.Init(source, 0, 64);
    struct
    {
        UInt32 before = 0xA5A5A5A5;
        UInt32 value = 0xFFFFFFFF;
        UInt32 after = 0x5A5A5A5A;
    } guarded;
    reader.ReadUInt32At(&guarded.value, 34);
    EXPECT_EQ(0u, guarded.value);
    EXPECT_EQ(0xA5A5A5A5u, guarded.before);
    EXPECT_EQ(0x5A5A5A5Au, guarded.after);
    EXPECT_TRUE(reader.HasError());
    reader.End();
    EXPECT_EQ(0, source.locked);
}

namespace
{
// One positional read of a T, as a value or into memory.
template <class T> void ReadOneAt(CachedStreamReader& reader, bool asValue, UInt64 position, UInt8* out)
{
    if (asValue)
    {
        T value;
        reader.ReadValueAt(value, position);
        memcpy(out, &value, sizeof(T));
    }
    else if (sizeof(T) == 1)
        reader.ReadByteAt(out, position);
    else if (sizeof(T) == 2)
        reader.ReadInt16At(out, position);
    else if (sizeof(T) == 4)
        reader.ReadInt32At(out, position);
    else
        reader.ReadInt64At(out, position);
}
} // namespace

// Positional reads of every width at every place of a source whose last block
// is short: inside a block, ending at its end, across two blocks, in the
// short block and running past the file end. Each yields the bytes (zeros
// past the end, with the damage reported), leaves the position after the
// value and locks only the blocks it needs. Both forms, into memory and as a
// value, read alike.
TEST(CachedStreamReader, PositionalReadsOfEveryWidthAtEveryPlace)
{
    const size_t kSize = 45; // blocks of 16: 0..15, 16..31, 32..44
    using Read = void (*)(CachedStreamReader&, bool, UInt64, UInt8*);
    const struct
    {
        size_t width;
        Read read;
    } widths[] = {{1, &ReadOneAt<UInt8>}, {2, &ReadOneAt<UInt16>}, {4, &ReadOneAt<UInt32>}, {8, &ReadOneAt<UInt64>}};
    for (const auto& w : widths)
    {
        for (size_t position = 0; position + w.width <= kSize + 2; ++position)
        {
            for (bool asValue : {false, true})
            {
                LogCapture log;
                VectorSource source(Counting(kSize), 16);
                CachedStreamReader reader;
                reader.Init(source, 0, kSize);
                // From block 1, so that reads elsewhere change the block.
                reader.SetPosition(20);
                UInt8 out[8];
                memset(out, 0xEE, sizeof(out));
                w.read(reader, asValue, position, out);

                const std::string where = "width " + std::to_string(w.width) + " at " + std::to_string(position) +
                                          (asValue ? " as a value" : "");
                const bool inFile = position + w.width <= kSize;
                for (size_t k = 0; k < w.width; ++k)
                    EXPECT_EQ(inFile ? static_cast<UInt8>(source.data[position + k]) : 0, out[k]) << where << " " << k;
                for (size_t k = w.width; k < sizeof(out); ++k)
                    EXPECT_EQ(0xEE, out[k]) << where << ", byte " << k << " is not the value's";
                EXPECT_EQ(!inFile, reader.HasError()) << where;
                EXPECT_EQ(!inFile, CountCorrupted(log) > 0) << where;
                if (inFile)
                {
                    EXPECT_EQ(position + w.width, reader.GetPosition()) << where;
                    // Init and SetPosition locked blocks 0 and 1; the value
                    // locks its first block unless it is 1, and the next one
                    // when it runs on into it.
                    const bool otherBlock = position / 16 != 1;
                    const bool across = (position + w.width - 1) / 16 != position / 16;
                    EXPECT_EQ(2 + int(otherBlock) + int(across), source.locks) << where;
                    EXPECT_EQ(1, source.locked) << where;
                }
                reader.End();
                EXPECT_EQ(0, source.locked) << where;
            }
        }
    }
}
