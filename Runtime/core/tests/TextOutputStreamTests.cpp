/*
 * Tests a text stream that gathers output in chunks: writes return the stream so that calls can be
 * chained, and GetText yields the bytes in the order written.
 */
#include <climits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/core/strings/TextOutputStream.h"
#include "Runtime/core/tests/CoreStringTestPrinter.h"

namespace
{
TEST(TextOutputStream, IntegersAppendTheirDigitsWithoutATerminator)
{
    struct Case
    {
        bool isSigned;
        long long value;
        const char* text;
    };
    // INT_MIN has no positive counterpart in 32 bits, so its digits cannot come from simply
    // negating it.
    const Case cases[] = {
        {true, INT_MIN, "-2147483648"},
        {true, INT_MAX, "2147483647"},
        {true, 0, "0"},
        {false, 4294967295LL, "4294967295"},
        {false, 0, "0"},
    };
    for (const Case& c : cases)
    {
        TextOutputStream stream;
        stream.Write("x=", 2);
        TextOutputStream& same =
            c.isSigned ? stream.WriteInt(SInt32(c.value)) : stream.WriteUnsignedInt(UInt32(c.value));
        EXPECT_EQ(&stream, &same);
        stream.Write(";", 1);
        EXPECT_EQ(std::string("x=") + c.text + ";", stream.GetText().c_str()) << c.text;
        // The 3 covers "x=" and ";"; a terminator stored after the digits would raise the size.
        EXPECT_EQ(std::strlen(c.text) + 3, stream.GetSize()) << c.text;
    }
}

TEST(TextOutputStream, TextLongerThanAChunkKeepsEveryByteInOrder)
{
    TextOutputStream stream;
    std::string expected;
    stream.Write("ignored", 0);
    EXPECT_EQ(0u, stream.GetSize());
    for (int i = 0; i < 3000; ++i)
    {
        stream.WriteInt(i).Write(",", 1);
        expected += std::to_string(i) + ",";
    }
    // Guards the test itself: the 13890 bytes written must cross at least two chunk boundaries.
    ASSERT_GT(expected.size(), 2 * TextOutputStream::kChunkSize);
    EXPECT_EQ(expected.size(), stream.GetSize());
    EXPECT_EQ(expected, stream.GetText().c_str());
}
} // namespace
