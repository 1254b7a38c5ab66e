// The big-endian byte buffer: the bytes each write appends, what reads make
// of bytes, the shared cursor, failures, and compression of the contents.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/Core/ByteArrayHolder.h"
#include "game/Core/ByteBuffer.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "platform/ro2ded/System/Text/Encoding.h"
#include "platform/ro2ded/System/Type.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace byte_buffer_tests
{
using Bytes = std::vector<uint8_t>;

// Builds a managed array from plain bytes, so that the case tables can hold ordinary vectors and
// allocate managed objects only when a case runs.
System::ArrayOf<uint8_t>* Array(const Bytes& bytes)
{
    auto* array = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i)
        array->Data()[i] = bytes[i];
    return array;
}

// Copies the contents out through ToArray for comparison by value. Tests read the cursor after
// calling this, so they also rely on ToArray leaving it where it was.
Bytes Contents(ByteBuffer* buffer)
{
    System::ArrayOf<uint8_t>* array = buffer->ToArray();
    return Bytes(array->Data(), array->Data() + array->get_Length());
}

System::String* S(const char* text)
{
    return System::String::New(text);
}

// The suite setup runs once, before the first test, so the runtime is up before a test creates a
// managed array, string or buffer.
class ByteBufferTest : public ::testing::Test
{
protected:
    // Errors are logged through the engine's managed log calls.
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("gamecore_tests")); }
};

// Each case writes into a fresh buffer and compares the whole contents, so a stray extra byte
// fails as surely as a wrong one.
TEST_F(ByteBufferTest, WritesAppendBigEndianBytes)
{
    struct Case
    {
        const char* name;
        std::function<void(ByteBuffer*)> write;
        Bytes bytes;
    };
    // 258 is 0x0102, so its high bytes come first as 00 00 01 02. Strings carry a two-byte count
    // of UTF-8 bytes, not characters: e-acute is one character but counts 2. WriteUtf8 puts down
    // the same bytes without a count.
    const Case cases[] = {
        {"int32 258", [](ByteBuffer* b) { b->WriteInt32(258); }, {0x00, 0x00, 0x01, 0x02}},
        {"int16 -2", [](ByteBuffer* b) { b->WriteInt16(-2); }, {0xFF, 0xFE}},
        {"uint32 max", [](ByteBuffer* b) { b->WriteUInt32(0xFFFFFFFFu); }, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"float 1", [](ByteBuffer* b) { b->WriteFloat(1.0f); }, {0x3F, 0x80, 0x00, 0x00}},
        {"float -2.5", [](ByteBuffer* b) { b->WriteFloat(-2.5f); }, {0xC0, 0x20, 0x00, 0x00}},
        {"double 1", [](ByteBuffer* b) { b->WriteDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"string abc", [](ByteBuffer* b) { b->WriteString(S("abc")); }, {0x00, 0x03, 0x61, 0x62, 0x63}},
        {"empty string", [](ByteBuffer* b) { b->WriteString(S("")); }, {0x00, 0x00}},
        {"string e-acute", [](ByteBuffer* b) { b->WriteString(S("\xC3\xA9")); }, {0x00, 0x02, 0xC3, 0xA9}},
        {"utf8 abc", [](ByteBuffer* b) { b->WriteUtf8(S("abc")); }, {0x61, 0x62, 0x63}},
        {"utf8 empty", [](ByteBuffer* b) { b->WriteUtf8(S("")); }, {}},
        {"bools", [](ByteBuffer* b) { b->WriteBool(true), b->WriteBool(false); }, {0x01, 0x00}},
        {"bytes",
         [](ByteBuffer* b) {
             b->WriteBytes(Array({9, 8, 7}));
         },
         {9, 8, 7}},
        {"null bytes", [](ByteBuffer* b) { b->WriteBytes(nullptr); }, {}},
        {"bytes slice",
         [](ByteBuffer* b) {
             // Offset 1 and count 2 pick the middle two of the four bytes.
             b->WriteBytes(Array({1, 2, 3, 4}), 1, 2);
         },
         {2, 3}},
        {"no count",
         [](ByteBuffer* b) {
             // A negative count is expected to write nothing and raise nothing, unlike the
             // negative count of ReadBytes in the failure cases.
             b->WriteBytes(Array({1, 2}), 0, -1);
         },
         {}},
        {"base64", [](ByteBuffer* b) { b->WriteBase64(S("AQID")); }, {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* buffer = ro2ded::New<ByteBuffer>();
        c.write(buffer);
        EXPECT_EQ(c.bytes, Contents(buffer));
        // A write leaves the cursor just past its last byte, which in a fresh buffer equals the
        // number of bytes written.
        EXPECT_EQ(static_cast<int32_t>(c.bytes.size()), buffer->get_Position());
    }
}

// Each case fills a buffer, makes one read and checks both the value, turned into text, and how
// far the cursor moved.
TEST_F(ByteBufferTest, ReadsTakeBytesApart)
{
    struct Case
    {
        Bytes bytes;
        std::function<std::string(ByteBuffer*)> read;
        std::string expected;
        int32_t position;
    };
    // The same bytes FF FE read as -2 signed and 65534 unsigned. A string whose count says 5 with
    // two bytes left gives those two and stops at the end, position 4. The byte 2 reads as a bool
    // that prints as 1.
    const Case cases[] = {
        {{0xFF, 0xFE}, [](ByteBuffer* b) { return std::to_string(b->ReadInt16()); }, "-2", 2},
        {{0xFF, 0xFE}, [](ByteBuffer* b) { return std::to_string(b->ReadUInt16()); }, "65534", 2},
        {{0xFF, 0xFF, 0xFF, 0xFF}, [](ByteBuffer* b) { return std::to_string(b->ReadInt32()); }, "-1", 4},
        {{0xFF, 0xFF, 0xFF, 0xFF}, [](ByteBuffer* b) { return std::to_string(b->ReadUInt32()); }, "4294967295", 4},
        {{0xC0, 0x20, 0, 0}, [](ByteBuffer* b) { return std::to_string(b->ReadFloat()); }, "-2.500000", 4},
        {{0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, [](ByteBuffer* b) { return std::to_string(b->ReadDouble()); }, "1.000000", 8},
        {{0x00, 0x05, 0x61, 0x62}, [](ByteBuffer* b) { return b->ReadString()->ToUtf8(); }, "ab", 4},
        {{0x00, 0x00, 0x61}, [](ByteBuffer* b) { return b->ReadString()->ToUtf8(); }, "", 2},
        {{0x61, 0x62, 0x63}, [](ByteBuffer* b) { return b->ReadUtf8(2)->ToUtf8(); }, "ab", 2},
        {{0x61}, [](ByteBuffer* b) { return b->ReadUtf8(0)->ToUtf8(); }, "", 0},
        {{0x02}, [](ByteBuffer* b) { return std::to_string(b->ReadBool()); }, "1", 1},
        {{0x07}, [](ByteBuffer* b) { return std::to_string(b->ReadUInt8()); }, "7", 1},
        // A count far beyond the data copies what is there, nothing more.
        {{7, 8, 9},
         [](ByteBuffer* b)
         {
             // From offset 1 the four-byte destination has room for exactly the three source
             // bytes. Offset plus count would exceed the int32 range, so the count has to be cut
             // to the data before the two are added.
             auto* into = Array({0, 0, 0, 0});
             b->ReadBytes(into, 1, 0x7FFFFFFF);
             // The first and last copied bytes, 7 and 9, join into the text "79".
             return std::to_string(into->Data()[1]) + std::to_string(into->Data()[3]);
         },
         "79",
         3},
    };
    for (const Case& c : cases)
    {
        // The cases have no names, so the expected text labels a failure.
        SCOPED_TRACE(c.expected);
        auto* buffer = ro2ded::New<ByteBuffer>(Array(c.bytes));
        // A buffer made from bytes starts at position 0, ready to be read, whereas one filled by
        // writes stands at its end.
        EXPECT_EQ(0, buffer->get_Position());
        EXPECT_EQ(c.expected, c.read(buffer));
        // Checked after the line above, since it is that line which performs the read.
        EXPECT_EQ(c.position, buffer->get_Position());
    }
}

// Pins down the exception class of each failure and the cursor it leaves behind, which is not
// always where the call began.
TEST_F(ByteBufferTest, FailuresRaiseTheirErrorsAndKeepTheBytes)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        std::function<void(ByteBuffer*)> call;
        const char* exception;
        int32_t position;
    };
    // A failed read may still consume bytes: the short int32 takes all three before it raises, and
    // the bad texts are read in full before decoding fails. C3 must be followed by a byte from 80
    // to BF, which 28 is not; C0 AF is a two-byte form of a one-byte character. The count
    // 0x80000000 is one more than an int32 can hold. The damaged zlib data has a valid two-byte
    // header, then a stored block that ends inside its length field.
    const Case cases[] = {
        {"int32 of nothing", {}, [](ByteBuffer* b) { b->ReadInt32(); }, "System.IndexOutOfRangeException", 0},
        {"short int32", {1, 2, 3}, [](ByteBuffer* b) { b->ReadInt32(); }, "System.IndexOutOfRangeException", 3},
        {"byte at end", {}, [](ByteBuffer* b) { b->ReadByte(); }, "System.IO.EndOfStreamException", 0},
        {"bool at end", {}, [](ByteBuffer* b) { b->ReadBool(); }, "System.IO.EndOfStreamException", 0},
        {"bad utf-8",
         {0x00, 0x02, 0xC3, 0x28},
         [](ByteBuffer* b) { b->ReadString(); },
         "System.Text.DecoderFallbackException",
         4},
        {"overlong utf-8",
         {0xC0, 0xAF},
         [](ByteBuffer* b) { b->ReadUtf8(2); },
         "System.Text.DecoderFallbackException",
         2},
        {"huge utf8 count",
         {},
         [](ByteBuffer* b) { b->ReadUtf8(0x80000000u); },
         "System.ArgumentOutOfRangeException",
         0},
        {"negative count",
         {1},
         [](ByteBuffer* b) { b->ReadBytes(Array({0}), 0, -1); },
         "System.ArgumentOutOfRangeException",
         0},
        {"short destination",
         {1, 2, 3},
         [](ByteBuffer* b) {
             // Three bytes leave the source before the two-byte destination proves too short,
             // hence position 3.
             b->ReadBytes(Array({0, 0}), 0, 3);
         },
         "System.IndexOutOfRangeException",
         3},
        {"bad base64", {5}, [](ByteBuffer* b) { b->WriteBase64(S("A?==")); }, "System.FormatException", 0},
        {"slice past end",
         {},
         [](ByteBuffer* b) {
             // Index 1 exists and index 2 does not, so one byte is written before the exception
             // and the cursor ends at 1.
             b->WriteBytes(Array({1, 2}), 1, 2);
         },
         "System.IndexOutOfRangeException",
         1},
        {"negative position", {}, [](ByteBuffer* b) { b->set_Position(-1); }, "System.ArgumentOutOfRangeException", 0},
        {"capacity below length",
         {1, 2},
         [](ByteBuffer* b) { b->set_Capacity(1); },
         "System.ArgumentOutOfRangeException",
         0},
        {"damaged zlib", {0x78, 0xDA, 0x01, 0x02}, [](ByteBuffer* b) { b->Decompress(); }, "System.IO.IOException", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* buffer = ro2ded::New<ByteBuffer>(Array(c.bytes));
        // Captures the managed exception as a class name and message, so the buffer can still be
        // inspected afterwards.
        ManagedRaise raised = ManagedRaiseOf([&] { c.call(buffer); });
        EXPECT_EQ(c.exception, raised.className) << raised.message;
        EXPECT_EQ(c.position, buffer->get_Position());
        // That case has already appended one byte when it raises, so its contents no longer match
        // the starting bytes.
        if (std::string(c.name) != "slice past end")
        {
            EXPECT_EQ(c.bytes, Contents(buffer));
        }
    }
}

// The count in front of a string is two bytes wide, so 65535 bytes is the longest text it can
// describe.
TEST_F(ByteBufferTest, TextsLongerThanTheCountAreRefused)
{
    auto* buffer = ro2ded::New<ByteBuffer>();
    std::string fits(65535, 'x');
    buffer->WriteString(S(fits.c_str()));
    // Two count bytes plus 65535 text bytes.
    EXPECT_EQ(65537u, buffer->get_Length());
    std::string tooLong(65536, 'x');
    EXPECT_EQ("System.ArgumentException", ManagedRaiseOf([&] { buffer->WriteString(S(tooLong.c_str())); }).className);
    // The refusal must come before anything is written: an unchanged length shows that no count or
    // partial text was left behind.
    EXPECT_EQ(65537u, buffer->get_Length());
    // The write left the shared cursor at the end, so it has to be rewound before the text can be
    // read back.
    buffer->set_Position(0);
    EXPECT_EQ(fits, buffer->ReadString()->ToUtf8());
}

TEST_F(ByteBufferTest, OneCursorForReadsAndWritesWithGapsZeroed)
{
    auto* buffer = ro2ded::New<ByteBuffer>();
    EXPECT_EQ(0u, buffer->get_Length());
    EXPECT_EQ(0, buffer->get_Remaining());
    for (uint8_t b : {1, 2, 3})
        buffer->WriteByte(b);
    EXPECT_EQ(3, buffer->get_Position());
    // Moving back and writing replaces the byte at index 1 and keeps the one after it; the cursor
    // then stands at 2, leaving 3 - 2 = 1 byte.
    buffer->set_Position(1);
    buffer->WriteByte(9);
    EXPECT_EQ((Bytes{1, 9, 3}), Contents(buffer));
    EXPECT_EQ(1, buffer->get_Remaining());
    // Moving past the end is allowed and does not grow the buffer by itself, so the remaining
    // count goes negative: 3 - 10 = -7.
    buffer->set_Position(10);
    EXPECT_EQ(-7, buffer->get_Remaining());
    // This write grows the buffer to 11 bytes, and the skipped indices 3 to 9 must read as zero.
    buffer->WriteByte(5);
    EXPECT_EQ((Bytes{1, 9, 3, 0, 0, 0, 0, 0, 0, 0, 5}), Contents(buffer));
    // GetBuffer gives the backing array, which may be larger than the contents, so only a lower
    // bound is checked.
    EXPECT_GE(buffer->GetBuffer()->get_Length(), 11);

    // A buffer made from bytes overwrites them from the start.
    auto* fromBytes = ro2ded::New<ByteBuffer>(ro2ded::New<ByteArrayHolder>(Array({1, 2, 3})));
    fromBytes->WriteInt16(0x0A0B);
    EXPECT_EQ((Bytes{0x0A, 0x0B, 3}), Contents(fromBytes));
    // The two-byte write moved the cursor to 2, so the next read gives the untouched third byte.
    EXPECT_EQ(3, fromBytes->ReadByte());

    // A shared stream is the caller's own; one over a fixed array keeps it.
    auto* fixed = ro2ded::New<System::IO::MemoryStream>(Array({1, 2}));
    auto* shared = ro2ded::New<ByteBuffer>(fixed);
    EXPECT_EQ(fixed, shared->get_Stream());
    // A memory stream built over a caller's array does not expose that array, and the buffer
    // passes the stream's exception on.
    EXPECT_EQ("System.UnauthorizedAccessException", ManagedRaiseOf([&] { shared->GetBuffer(); }).className);
    // The casts on the null pointers choose the constructor; a null stream and a null holder raise
    // different exceptions.
    EXPECT_EQ(
        "System.ArgumentException",
        ManagedRaiseOf([] { ro2ded::New<ByteBuffer>(static_cast<System::IO::MemoryStream*>(nullptr)); }).className);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { ro2ded::New<ByteBuffer>(static_cast<ByteArrayHolder*>(nullptr)); }).className);
}

TEST_F(ByteBufferTest, CompressAndDecompressReplaceTheContents)
{
    Bytes original;
    for (int i = 0; i < 5000; ++i)
        original.push_back(static_cast<uint8_t>(i % 7));
    auto* buffer = ro2ded::New<ByteBuffer>(Array(original));
    // A cursor in the middle shows that Compress takes the whole contents, not just what follows
    // the cursor: all 5000 bytes must come back below.
    buffer->set_Position(17);
    buffer->Compress();
    Bytes packed = Contents(buffer);
    // Fatal, because the next lines index the first two bytes.
    ASSERT_GE(packed.size(), 2u);
    // 78 DA is the zlib header written for the highest compression levels.
    EXPECT_EQ(0x78, packed[0]);
    EXPECT_EQ(0xDA, packed[1]);
    // Both calls leave the cursor at the end of the new contents, so a caller must rewind before
    // reading them.
    EXPECT_EQ(static_cast<int32_t>(packed.size()), buffer->get_Position());
    buffer->Decompress();
    EXPECT_EQ(original, Contents(buffer));
    EXPECT_EQ(5000, buffer->get_Position());
    EXPECT_EQ("AQID", ro2ded::New<ByteBuffer>(Array({1, 2, 3}))->ToBase64()->ToUtf8());

    // Set up before the call so that its log message is caught. Compressing an empty buffer is
    // expected to log once and leave it empty, not to raise.
    LogCapture capture;
    auto* empty = ro2ded::New<ByteBuffer>();
    empty->Compress();
    EXPECT_EQ(0u, empty->get_Length());
    EXPECT_EQ(1u, capture.messages.size());
}

TEST_F(ByteBufferTest, ConvertsToByteArraysOnly)
{
    auto* converter = ro2ded::New<ByteBufferConverter>();
    System::Type* bytesType = System::Type::Of<System::ArrayOf<uint8_t>>();
    EXPECT_TRUE(converter->CanConvertTo(bytesType));
    EXPECT_FALSE(converter->CanConvertTo(System::Type::Of<System::String>()));
    // As gives null when the result is of another type, which the fatal check below catches before
    // the array is used.
    auto* converted =
        ro2ded::As<System::ArrayOf<uint8_t>>(converter->ConvertTo(ro2ded::New<ByteBuffer>(Array({4, 5})), bytesType));
    ASSERT_NE(nullptr, converted);
    EXPECT_EQ(2, converted->get_Length());
    // A source that is not a byte buffer raises a null reference exception rather than one about
    // its type.
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([&] { converter->ConvertTo(S("x"), bytesType); }).className);
}
} // namespace byte_buffer_tests
