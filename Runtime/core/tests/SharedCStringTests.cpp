/*
 * Tests a string handle that holds either a pointer into one constant block of common texts or a
 * reference-counted copy on the heap. The first tests check the block and its hash, the next the
 * table that finds a common text by content, and the rest how Assign picks between the two forms.
 * The fixture runs the registered initializers first, because the table does not exist before
 * them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/strings/CommonStringTable.h"
#include "Runtime/core/strings/SharedCString.h"

namespace
{
// The two readers look at the 8-byte header directly in front of the characters: the count at -8
// and the memory label at -4. They hold only for counted texts; in front of a common text lie the
// bytes of its neighbours in the block.
class SharedCStringTest : public ::testing::Test
{
protected:
    // The table is built by the registry's initializers.
    void SetUp() override { GetInitCleanupRegistry().RunInitializers(); }

    // The count in front of a counted text.
    static SInt32 RefCount(const SharedCString& s) { return reinterpret_cast<const SInt32*>(s.c_str() - 8)[0]; }
    static SInt32 StoredLabel(const SharedCString& s) { return reinterpret_cast<const SInt32*>(s.c_str() - 8)[1]; }
};

TEST(CommonStringBlock, HoldsOneHundredAndTwoTextsEndingWithTheEmptyText)
{
    std::vector<std::string> texts;
    // Each step skips one text and its terminator. The empty text at offset 1057 is a lone zero
    // byte, so it still counts as an entry and ends the walk.
    for (const char* p = kCommonStringBlock; p < kCommonStringBlock + kCommonStringBlockSize; p += strlen(p) + 1)
        texts.push_back(p);
    ASSERT_EQ(102u, texts.size());
    EXPECT_EQ("AABB", texts.front());
    EXPECT_EQ("m_Name", texts[44]);
    EXPECT_EQ("Type*", texts[100]);
    EXPECT_EQ("", texts[101]);
    EXPECT_EQ(kCommonStringBlock + 1057, GetCommonEmptyString());
    EXPECT_EQ('\0', *GetCommonEmptyString());
}

TEST(CommonStringHash, IsFnv1aOverTheBytes)
{
    // With no bytes to mix in, the hash is the FNV offset basis, and 2166136261 = 20 * 108306813 +
    // 1.
    EXPECT_EQ(2166136261u, HashCommonString(""));
    EXPECT_EQ(1u, HashCommonString("") % 20);
    // Published FNV-1a 32-bit test vectors.
    EXPECT_EQ(0xe40c292cu, HashCommonString("a"));
    EXPECT_EQ(0xbf9cf968u, HashCommonString("foobar"));
}

TEST_F(SharedCStringTest, TableFindsEveryCommonTextByContent)
{
    const CommonStringTable* table = GetCommonStringTable();
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(kMemString, table->GetMemoryLabel());
    size_t entries = 0;
    for (int i = 0; i < CommonStringTable::kBucketCount; ++i)
    {
        // Equal size and capacity mean that the buckets hold no spare room once the table is
        // built.
        entries += table->GetBucket(i).size();
        EXPECT_EQ(table->GetBucket(i).size(), table->GetBucket(i).capacity()) << "bucket " << i;
    }
    EXPECT_EQ(102u, entries);

    for (const char* p = kCommonStringBlock; p < kCommonStringBlock + kCommonStringBlockSize; p += strlen(p) + 1)
    {
        // The copy lies outside the block, so Find has to match by content and must return the
        // block's own pointer, not the one it was given.
        std::string copy(p);
        EXPECT_EQ(p, table->Find(copy.c_str())) << copy;
    }
    EXPECT_EQ(nullptr, table->Find("Player"));
    EXPECT_EQ(nullptr, table->Find("m_name"));
    EXPECT_EQ(nullptr, table->Find(nullptr));
    // A pointer into the block comes back as it is, even in the middle of a text.
    EXPECT_EQ(kCommonStringBlock + 2, table->Find(kCommonStringBlock + 2));
}

TEST_F(SharedCStringTest, CommonTextsPointIntoTheBlock)
{
    SharedCString a, b;
    std::string text = "int";
    // Source address and label differ between the two calls, yet both handles end at the same
    // place in the block.
    a.Assign(text.c_str(), kMemString);
    b.Assign("int", kMemBaseObject);
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_TRUE(IsCommonString(a.c_str()));
    EXPECT_STREQ("int", a.c_str());

    SharedCString empty;
    empty.Assign("", kMemString);
    EXPECT_EQ(GetCommonEmptyString(), empty.c_str());
    SharedCString reset;
    reset.Assign("Player", kMemString);
    // SetEmpty leaves the shared empty text behind, whereas Release leaves null.
    reset.SetEmpty();
    EXPECT_EQ(GetCommonEmptyString(), reset.c_str());
}

TEST_F(SharedCStringTest, OtherTextsAreCountedCopies)
{
    std::string text = "Player";
    SharedCString a;
    a.Assign(text.c_str(), kMemBaseObject);
    ASSERT_NE(nullptr, a.c_str());
    EXPECT_NE(text.c_str(), a.c_str());
    EXPECT_STREQ("Player", a.c_str());
    EXPECT_FALSE(IsCommonString(a.c_str()));
    // The header starts on a 16-byte boundary, which puts the characters 8 bytes past one.
    EXPECT_EQ(0u, (reinterpret_cast<uintptr_t>(a.c_str()) - 8) % 16);
    EXPECT_EQ(1, RefCount(a));
    EXPECT_EQ(kMemBaseObject, StoredLabel(a));

    SharedCString b;
    b = a;
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(2, RefCount(a));
    {
        SharedCString c(b);
        EXPECT_EQ(3, RefCount(a));
    }
    EXPECT_EQ(2, RefCount(a));
    SharedCString& sameString = b;
    b = sameString; // self-assignment keeps the text
    EXPECT_EQ(2, RefCount(a));
    b.Release();
    EXPECT_EQ(nullptr, b.c_str());
    EXPECT_EQ(1, RefCount(a));
    // Assigning a value its own text makes a fresh copy before the old one goes.
    a.Assign(a.c_str(), kMemString);
    EXPECT_STREQ("Player", a.c_str());
    EXPECT_EQ(1, RefCount(a));
    a.Release();
    EXPECT_EQ(nullptr, a.c_str());
}

TEST_F(SharedCStringTest, CountsStayRightWhenCopiesAreMadeOnSeveralThreads)
{
    SharedCString shared;
    shared.Assign("Enemy (Clone)", kMemString);
    std::vector<std::thread> threads;
    // Each pass adds two references and drops both at its end, so the four threads make 80000
    // increments and as many decrements. One lost update would leave the final count off 1 or free
    // the text early.
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back(
            [&shared]
            {
                for (int i = 0; i < 10000; ++i)
                {
                    SharedCString copy(shared);
                    SharedCString other;
                    other = copy;
                }
            });
    }
    // The threads hold shared by reference and RefCount is a plain read, so all of them must
    // finish before the count is checked.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(1, RefCount(shared));
    EXPECT_STREQ("Enemy (Clone)", shared.c_str());
}
} // namespace
