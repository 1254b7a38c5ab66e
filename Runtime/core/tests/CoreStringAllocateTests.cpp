#include <cstdint>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/tests/CoreStringTestPrinter.h"
#include "tests/support/LogCapture.h"

namespace
{
using core::string;

// Lengths whose heap block the memory system refuses (beyond what any
// allocator gives, larger than the address space, a block size that wraps
// around), each from a string that was empty, inline or on the heap.
struct RefusedCase
{
    size_t length;
    const char* before;
};

void PrintTo(const RefusedCase& c, std::ostream* os)
{
    *os << "length " << c.length << " over \"" << c.before << "\"";
}

const char kHeapText[] = "a text that already lives on the heap";

const RefusedCase kRefusedCases[] = {
    {SIZE_MAX / 2, kHeapText}, {size_t(1) << 50, ""}, {SIZE_MAX, ""}, {SIZE_MAX, "short"}, {SIZE_MAX, kHeapText},
};

class CoreStringRefusedBlock : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(CoreStringRefusedBlock, LeavesAnEmptyUsableString)
{
    // The source is far shorter than the requested length: nothing may be
    // read from it once the block is refused.
    const char source[] = "0123456789abcdefghij";
    string s(GetParam().before, kMemString);
    {
        // The memory system reports the shortage; keep it off the console.
        LogCapture log;
        s.assign(source, GetParam().length);
    }
    EXPECT_EQ(0u, s.size());
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(s.is_embedded());
    EXPECT_STREQ("", s.c_str());
    EXPECT_EQ(string::kInlineCapacity, s.capacity());

    // Still an ordinary string afterwards, inline and on the heap.
    s.assign("abc");
    EXPECT_EQ(std::string("abc"), std::string(s.c_str()));
    s.assign(source);
    EXPECT_EQ(std::string(source), std::string(s.c_str()));
    EXPECT_EQ(20u, s.capacity());
    s.append("!");
    EXPECT_EQ(std::string(source) + "!", std::string(s.c_str()));
}

INSTANTIATE_TEST_SUITE_P(Lengths, CoreStringRefusedBlock, ::testing::ValuesIn(kRefusedCases));

TEST(CoreStringAllocate, BoundaryBetweenInlineAndHeapStorage)
{
    string s(kMemString);
    s.assign(std::string(15, 'x').c_str());
    EXPECT_TRUE(s.is_embedded());
    EXPECT_EQ(15u, s.capacity());

    s.assign(std::string(16, 'y').c_str());
    EXPECT_FALSE(s.is_embedded());
    EXPECT_EQ(16u, s.capacity());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(s.c_str()) % 16);
    EXPECT_EQ(std::string(16, 'y'), std::string(s.c_str()));

    // Borrowed text too long for the inline buffer gets its own exact block.
    const char external[] = "external text of 27 letters";
    string e = string::create_from_external(external, 27, kMemString);
    e.assign(external + 1, 26);
    EXPECT_FALSE(e.is_external());
    EXPECT_EQ(26u, e.capacity());
    EXPECT_EQ(std::string(external + 1), std::string(e.c_str()));
}
} // namespace
