/*
 * Checks core::string against expected text, storage and memory labels, mostly with std::string or
 * literals as the reference. A freshly built string keeps up to 15 characters inside the object
 * and longer text in a heap block, while an external string points at the caller's text until a
 * call needs its own copy. Storage is judged from outside, by is_embedded, is_external, capacity
 * and the data pointer, so a needless copy or a missed reuse fails even when the text is right.
 * Two parameterized fixtures run one body over a table of cases; the other tests build their own
 * strings and share no state.
 */
#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/tests/CoreStringTestPrinter.h"

namespace
{
using core::string;

std::string Repeat(char c, size_t n)
{
    return std::string(n, c);
}

// The state expected of a string that holds length characters. The capacity leaves out the
// terminator: 16 characters report a capacity of 16, yet index 16 must still be readable as '\0'.
struct StorageCase
{
    size_t length;
    bool embedded;
    size_t capacity;
};

class CoreStringStorage : public ::testing::TestWithParam<StorageCase>
{
};

// Construction from text and assignment to an empty string must choose the same storage, so one
// expected row serves both.
TEST_P(CoreStringStorage, ConstructAndAssignPlaceTextByLength)
{
    const StorageCase& c = GetParam();
    std::string text = Repeat('x', c.length);

    string constructed(text.c_str());
    EXPECT_EQ(constructed.is_embedded(), c.embedded);
    EXPECT_EQ(constructed.capacity(), c.capacity);
    EXPECT_EQ(constructed.size(), c.length);
    EXPECT_EQ(std::string(constructed.c_str()), text);

    string assigned;
    assigned = text.c_str();
    EXPECT_EQ(assigned.is_embedded(), c.embedded);
    EXPECT_EQ(assigned.capacity(), c.capacity);
    // Reads one past the last character. For length 15 this is index 15, beyond the reported
    // capacity, so the inline buffer has to keep a byte for the terminator.
    EXPECT_EQ(assigned.c_str()[c.length], '\0');
}

// Lengths 15 and 16 stand on either side of the inline limit. The inline rows report 15 whatever
// the length, while the heap rows report exactly the length.
INSTANTIATE_TEST_SUITE_P(Lengths, CoreStringStorage,
                         ::testing::Values(StorageCase{0, true, 15}, StorageCase{1, true, 15},
                                           StorageCase{15, true, 15}, StorageCase{16, false, 16},
                                           StorageCase{100, false, 100}));

TEST(CoreString, DefaultsToStringLabelAndEmptyInlineText)
{
    string s;
    EXPECT_EQ(s.get_memory_label(), kMemString);
    EXPECT_TRUE(s.empty());
    EXPECT_TRUE(s.is_embedded());
    EXPECT_STREQ(s.c_str(), "");
}

TEST(CoreString, AssignmentWithinCapacityKeepsBufferAndGrowingAllocatesExactly)
{
    string s(Repeat('a', 40).c_str());
    // Taken before the assignment, so that comparing pointers can tell reuse of the block from a
    // new block of equal size.
    const char* buffer = s.data();
    s = "short";
    EXPECT_EQ(s.data(), buffer) << "a heap buffer large enough is reused";
    EXPECT_EQ(s.capacity(), 40u);
    EXPECT_EQ(s, "short");

    // One character more than the 40 available forces a new block. Assignment takes 41, not the
    // doubled 80 that append would take.
    s = Repeat('b', 41).c_str();
    EXPECT_EQ(s.capacity(), 41u) << "assignment allocates exactly";
    EXPECT_EQ(std::string(s.c_str()), Repeat('b', 41));
}

TEST(CoreString, AssignFromInsideOwnTextKeepsTheTail)
{
    string shortText("hello");
    // Source and destination overlap in the inline buffer: the three characters from index 2 move
    // to index 0. Clearing or terminating the text before the move would destroy the source.
    shortText.assign(shortText.data() + 2, 3);
    EXPECT_EQ(shortText, "llo");

    string longText("0123456789abcdefghijklmnopqrstuv");
    // The six characters would fit inline, but they lie in the string's own heap block, which
    // therefore has to stay alive until they have been copied.
    longText.assign(longText.data() + 10, 6);
    EXPECT_EQ(longText, "abcdef");

    // A length beyond the end of the own text is cut to what is there.
    string cut("hello world");
    // Offset 6 in 11 characters leaves 5, so the requested 100 becomes 5.
    cut.assign(cut.data() + 6, 100);
    EXPECT_EQ(cut, "world");
}

// One append of a string's own text: count characters starting at offset, within the first
// initialLength. The name becomes the test's suffix, so it has to be unique and made of letters
// and digits.
struct SelfAppendCase
{
    const char* name;
    size_t initialLength;
    size_t offset;
    size_t count;
};

class CoreStringSelfAppend : public ::testing::TestWithParam<SelfAppendCase>
{
};

// The source pointer refers to the buffer that the append may replace. The characters must be
// copied out before the old block is released, or the new text would be read from freed memory.
TEST_P(CoreStringSelfAppend, AppendingOwnTextWorksAcrossReallocation)
{
    const SelfAppendCase& c = GetParam();
    std::string reference;
    // Neighbouring characters differ, so a copy taken from a wrong offset shows up in the
    // comparison.
    for (size_t i = 0; i < c.initialLength; ++i)
        reference.push_back(static_cast<char>('a' + i % 26));
    string s(reference.c_str());

    s.append(s.data() + c.offset, c.count);
    reference.append(reference, c.offset, c.count);
    EXPECT_EQ(std::string(s.c_str()), reference);
}

// 10 + 10 = 20 passes the inline 15 and moves to the heap; 16 + 16 = 32 and 16 + 8 = 24 both pass
// a full block of 16. The piece from offset 4 also catches code that restarts at the beginning of
// the text after reallocating.
INSTANTIATE_TEST_SUITE_P(Cases, CoreStringSelfAppend,
                         ::testing::Values(SelfAppendCase{"InlineStaysInline", 5, 0, 5},
                                           SelfAppendCase{"InlineMovesToHeap", 10, 0, 10},
                                           SelfAppendCase{"FullHeapReallocates", 16, 0, 16},
                                           SelfAppendCase{"MiddlePieceAcrossReallocation", 16, 4, 8},
                                           SelfAppendCase{"HeapWithRoom", 40, 3, 2}),
                         [](const ::testing::TestParamInfo<SelfAppendCase>& info)
                         { return std::string(info.param.name); });

// Here the argument is the string object itself, so its size and pointer change during the call
// unless they are read first.
TEST(CoreString, AppendOfWholeSelfAndOperatorPlusEquals)
{
    string s("0123456789abcdef"); // full heap buffer
    s += s;
    EXPECT_EQ(s, "0123456789abcdef0123456789abcdef");

    // The external text is both source and target. The string has to take its own copy to grow,
    // and the result of 20 characters no longer refers to the literal.
    string external = string::create_from_external("abcdefghij", 10);
    external.append(external);
    EXPECT_EQ(external, "abcdefghijabcdefghij");
    EXPECT_FALSE(external.is_external());
}

// Growth takes the larger of twice the old capacity and the length needed, which keeps repeated
// push_back calls from reallocating each time.
TEST(CoreString, AppendGrowsByDoubling)
{
    string s(Repeat('x', 15).c_str());
    s.push_back('y');
    EXPECT_EQ(s.capacity(), 30u) << "inline capacity 15 doubles";

    string heap(Repeat('x', 16).c_str());
    heap.push_back('y');
    EXPECT_EQ(heap.capacity(), 32u);
    // 17 + 40 = 57 is above 32 but within 2 * 32 = 64.
    heap.append(Repeat('z', 40).c_str());
    EXPECT_EQ(heap.capacity(), 64u) << "57 characters still fit twice the capacity";
    // 57 + 80 = 137 is above 2 * 64 = 128, so doubling does not suffice.
    heap.append(Repeat('w', 80).c_str());
    EXPECT_EQ(heap.capacity(), 137u) << "a request beyond twice the capacity is taken exactly";
}

TEST(CoreString, ResizeUninitializedGrowOrExact)
{
    struct Case
    {
        size_t n;
        bool grow;
        size_t capacity;
    };
    // Each case starts from a full block of 16. With grow, 20 takes the doubled 32 and 40 exceeds
    // it and is taken exactly; without grow, 20 stays 20. A shrink to 10 keeps the block.
    // Characters added by the call have no defined value, so the checks cover size, capacity and
    // terminator.
    const Case cases[] = {{20, true, 32}, {40, true, 40}, {20, false, 20}, {10, true, 16}};
    for (const Case& c : cases)
    {
        string s(Repeat('q', 16).c_str());
        s.resize_uninitialized(c.n, c.grow);
        EXPECT_EQ(s.capacity(), c.capacity) << "n " << c.n << " grow " << c.grow;
        EXPECT_EQ(s.size(), c.n);
        EXPECT_EQ(s.c_str()[c.n], '\0');
    }
}

TEST(CoreString, ReserveMovesToHeapOnlyForSixteenOrMore)
{
    string s("abc");
    s.reserve(15);
    EXPECT_TRUE(s.is_embedded());
    // Capacity decides here, not length: three characters move to the heap because 16 does not fit
    // inline.
    s.reserve(16);
    EXPECT_FALSE(s.is_embedded());
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_EQ(s, "abc");
    s.reserve(8);
    EXPECT_EQ(s.capacity(), 16u) << "reserve never shrinks";
}

// Follows one external text through const reads, a copy, c_str and a write. The order matters,
// since c_str and the write each turn their string into an owning one.
TEST(CoreString, ExternalReferenceIsCopiedOnlyWhenNeeded)
{
    const char text[] = {'w', 'o', 'r', 'l', 'd', '!', '!'}; // not terminated
    string s = string::create_from_external(text, 5);
    // Reading through a const string does not copy.
    const string& view = s;
    EXPECT_EQ(view.data(), text);
    EXPECT_EQ(view.size(), 5u);
    EXPECT_EQ(view[1], 'o');
    EXPECT_EQ(view.find('l'), 3u);
    EXPECT_TRUE(s.is_external());

    // Made while s is still external; once s owns its text, a copy could no longer show the shared
    // pointer.
    string copy = s;
    EXPECT_TRUE(copy.is_external()) << "assignment from an external reference refers to the same text";
    EXPECT_EQ(std::as_const(copy).data(), text);

    // The source has no terminator after its fifth character, so c_str must copy to supply one.
    // Five characters fit inline, hence the embedded result.
    const char* terminated = s.c_str();
    EXPECT_NE(terminated, text);
    EXPECT_STREQ(terminated, "world");
    EXPECT_FALSE(s.is_external());
    EXPECT_TRUE(s.is_embedded());

    string longExternal = string::create_from_external("a text longer than fifteen", 26);
    longExternal += "!";
    EXPECT_FALSE(longExternal.is_external());
    EXPECT_EQ(longExternal, "a text longer than fifteen!");

    // copy still refers to the const array here, so the non-const index has to make an own copy
    // before handing out a writable character.
    copy[0] = 'W';
    EXPECT_EQ(text[0], 'w') << "writing never touches the external text";
    EXPECT_EQ(copy, "World");
}

// A range-for over a non-const string calls begin and then end. If begin moves the text into own
// storage, end has to point into that same storage, or the loop would run between unrelated
// buffers.
TEST(CoreString, BeginAndEndAgreeForExternalText)
{
    string s = string::create_from_external("abcdef", 6);
    size_t count = 0;
    for (char c : s)
    {
        EXPECT_EQ(c, "abcdef"[count]);
        ++count;
    }
    EXPECT_EQ(count, 6u);
}

TEST(CoreString, SubstrClampsPositionAndCount)
{
    struct Case
    {
        size_t pos;
        size_t count;
        const char* expected;
    };
    // Position 5 equals the length and gives empty text. Positions 6 and 1000 lie past the end and
    // give empty text too, where std::string::substr would throw. From position 3 two characters
    // remain, so a count of 100 becomes 2.
    const Case cases[] = {
        {0, string::npos, "hello"}, {1, 3, "ell"}, {3, 100, "lo"}, {5, 2, ""}, {6, 2, ""}, {1000, string::npos, ""},
    };
    string s("hello", kMemUtility);
    for (const Case& c : cases)
    {
        string sub = s.substr(c.pos, c.count);
        EXPECT_EQ(sub, c.expected) << "pos " << c.pos << " count " << c.count;
        EXPECT_EQ(sub.get_memory_label(), kMemUtility);
    }
}

TEST(CoreString, FindAndFindNotOf)
{
    string s("hello world");
    struct FindCase
    {
        const char* needle;
        size_t pos;
        size_t expected;
    };
    // From position 7 only four characters remain, too few for "world". An empty needle matches at
    // the start position itself, and a needle longer than the text must give npos without reading
    // past the end.
    const FindCase finds[] = {
        {"o", 0, 4},     {"o", 5, 7},
        {"world", 0, 6}, {"world", 7, string::npos},
        {"", 3, 3},      {"hello world!", 0, string::npos},
        {"d", 10, 10},   {"x", 0, string::npos},
    };
    for (const FindCase& c : finds)
        EXPECT_EQ(s.find(c.needle, c.pos, strlen(c.needle)), c.expected) << c.needle << " at " << c.pos;

    // Indices 2 and 3 hold "ab". The forward search starts at the given position and the backward
    // search runs down from it, so starting at 4 and at 1 respectively both miss the letters; a
    // backward start of 1000 is cut to the last index.
    string padded("  ab  ");
    EXPECT_EQ(padded.find_first_not_of(" "), 2u);
    EXPECT_EQ(padded.find_first_not_of(" ", 3), 3u);
    EXPECT_EQ(padded.find_first_not_of(" ", 4), string::npos);
    EXPECT_EQ(padded.find_last_not_of(" "), 3u);
    EXPECT_EQ(padded.find_last_not_of(" ", 2), 2u);
    EXPECT_EQ(padded.find_last_not_of(" ", 1), string::npos);
    EXPECT_EQ(padded.find_last_not_of(" ", 1000), 3u);
    // Empty text has no last index to start from; computing size() - 1 would wrap around.
    EXPECT_EQ(string().find_last_not_of(" "), string::npos);
}

TEST(CoreString, ComparisonIsByUnsignedBytesThenLength)
{
    EXPECT_EQ(string("abc"), string("abc"));
    EXPECT_NE(string("abc"), string("abcd"));
    EXPECT_LT(string("abc"), string("abd"));
    EXPECT_LT(string("ab"), string("abc"));
    // As a signed char 0x80 is negative and would sort before 'a' (0x61); as an unsigned byte it
    // is 128 and sorts after 97.
    EXPECT_LT(string("a"), string("\x80"));
    EXPECT_FALSE(string("abc") < string("abc"));
    EXPECT_TRUE(string("abc") == "abc");
    EXPECT_TRUE("abc" == string("abc"));
}

TEST(CoreString, SwapExchangesTextsAndKeepsLabels)
{
    string heapA(Repeat('a', 20).c_str());
    string inlineB("b");
    const char* heapBuffer = heapA.data();
    heapA.swap(inlineB);
    EXPECT_EQ(inlineB.data(), heapBuffer) << "same label: storage changes hands";
    EXPECT_EQ(heapA, "b");

    // With different labels the heap block cannot change hands, because it belongs to the label it
    // was allocated under. The texts are exchanged by copying and each string keeps its label.
    string labelled(Repeat('c', 20).c_str(), kMemUtility);
    string plain("d");
    labelled.swap(plain);
    EXPECT_EQ(labelled, "d");
    EXPECT_EQ(std::string(plain.c_str()), Repeat('c', 20));
    EXPECT_EQ(labelled.get_memory_label(), kMemUtility);
    EXPECT_EQ(plain.get_memory_label(), kMemString);
}

// Copy construction takes the source's label but a block of its own. Move construction takes label
// and block together, and leaves the source empty.
TEST(CoreString, CopyTakesSourceLabelAndMoveStealsHeapOfSameLabel)
{
    string source(Repeat('m', 30).c_str(), kMemUtility);
    string copy(source);
    EXPECT_EQ(copy.get_memory_label(), kMemUtility);
    EXPECT_NE(copy.data(), source.data());

    const char* buffer = source.data();
    string moved(std::move(source));
    EXPECT_EQ(moved.data(), buffer);
    EXPECT_TRUE(source.empty());

    string other(kMemString);
    // The target keeps kMemString while the block belongs to kMemUtility, so move assignment falls
    // back to copying the characters.
    other = std::move(moved);
    EXPECT_NE(other.data(), buffer) << "a heap buffer never changes label";
    EXPECT_EQ(other.get_memory_label(), kMemString);
    EXPECT_EQ(std::string(other.c_str()), Repeat('m', 30));
}

// The result takes the label of the left string; a literal has none, so the string operand decides
// on whichever side it stands.
TEST(CoreString, ConcatenationLabels)
{
    string a("left", kMemUtility);
    string b("right", kMemFile);
    EXPECT_EQ((a + "!").get_memory_label(), kMemUtility);
    EXPECT_EQ(("!" + b).get_memory_label(), kMemFile);
    string ab = string::Concat(a, b);
    EXPECT_EQ(ab, "leftright");
    EXPECT_EQ(ab.get_memory_label(), kMemUtility);
    EXPECT_EQ(a + b, "leftright");
    EXPECT_EQ("<" + b + ">", "<right>");
}

TEST(CoreString, InsertEraseResizeClearDeallocate)
{
    string s("held");
    s.insert(2, "llo wor", 7);
    EXPECT_EQ(s, "hello world");
    // Opening a gap of 5 at the front shifts the source from index 6 to index 11. Copying from the
    // original pointer after the shift would read the wrong characters.
    s.insert(0, s.data() + 6, 5); // from inside the own text
    EXPECT_EQ(s, "worldhello world");
    s.erase(5, 6);
    EXPECT_EQ(s, "worldworld");
    // Without a count, erase removes everything from the position to the end.
    s.erase(5);
    EXPECT_EQ(s, "world");
    s.resize(8, '.');
    EXPECT_EQ(s, "world...");
    s.resize(2);
    EXPECT_EQ(s, "wo");

    string heap(Repeat('h', 50).c_str());
    heap.clear();
    EXPECT_TRUE(heap.empty());
    EXPECT_EQ(heap.capacity(), 50u) << "clear keeps the buffer";
    // Unlike clear, deallocate gives up the block and returns to inline storage.
    heap.deallocate();
    EXPECT_TRUE(heap.is_embedded());
    EXPECT_STREQ(heap.c_str(), "");
}

TEST(CoreString, ConstructionFromRangesAndStdString)
{
    const char text[] = "range text";
    string range(text, text + 5, kMemFile);
    EXPECT_EQ(range, "range");
    EXPECT_EQ(range.get_memory_label(), kMemFile);

    std::string std("from std::string");
    string fromStd(std, kMemUtility);
    EXPECT_EQ(fromStd, "from std::string");
    EXPECT_EQ(fromStd.get_memory_label(), kMemUtility);

    // The explicit length makes the zero byte part of the text. Comparison has to use the stored
    // sizes, since stopping at the zero would make this equal to "a".
    string withNul("a\0b", 3);
    EXPECT_EQ(withNul.size(), 3u);
    EXPECT_NE(withNul, string("a"));
}
} // namespace
