/*
 * Checks the memory system from the label a caller passes to the allocator that ends up owning the
 * block. Most tests share one running system set up by the fixture, so they compare counters with
 * values taken beforehand and give back what they took. Tests of start-up, shut-down and the debug
 * option run in child processes, since they need a system that has not been started. Blocks are
 * followed by ownership, not by label: a free or resize under a different label, on another thread
 * or after shut-down must still reach the allocator that made the block. Failures are judged by
 * the returned null together with the captured log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "Runtime/core/memory/BaseAllocator.h"
#include "Runtime/core/memory/DebugAllocator.h"
#include "Runtime/core/memory/StackAllocator.h"
#include "Runtime/core/memory/TLSAllocator.h"
#include "Runtime/core/memory/ThreadsafeLinearAllocator.h"
#include "Runtime/core/memory/tests/MemorySystemTestSupport.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "tests/support/FailingLabel.h"
#include "tests/support/LogCapture.h"

namespace
{
// Looks the owner up from the address alone, so it shows where a block really lives whatever label
// it was requested under. A block without an owner gives "none", which keeps the comparisons free
// of null names.
std::string OwnerName(const void* pointer)
{
    BaseAllocator* owner = GetMemorySystem().FindOwningAllocator(pointer);
    return owner != nullptr ? owner->GetName() : "none";
}
} // namespace

TEST_F(MemorySystemTest, LabelsRouteToTheirAllocators)
{
    // Several labels share one allocator, so a label says what memory is for and does not identify
    // its owner. The two temporary labels with allocators of their own are the thread's and the
    // job one; the overflow label ends at the default allocator.
    struct Case
    {
        MemoryLabel label;
        const char* allocator;
    } cases[] = {
        {kMemTempLabels, "ALLOC_DEFAULT"},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD"},
        {kMemTempJobAlloc, "ALLOC_TEMP_JOB"},
        {kMemTempOverflow, "ALLOC_DEFAULT"},
        {kMemDefault, "ALLOC_DEFAULT"},
        {kMemNewDelete, "IOS new_delete"},
        {kMemDynamicGeometry, "ALLOC_GFX"},
        {kMemVertexData, "ALLOC_GFX"},
        {kMemImmediateGeometry, "ALLOC_GFX"},
        {kMemGeometry, "ALLOC_GFX"},
        {kMemBatchedGeometry, "ALLOC_GFX"},
        {kMemParticles, "ALLOC_DEFAULT"},
        {kMemTexture, "ALLOC_GFX"},
        {kMemBaseObject, "ALLOC_GAMEOBJECT"},
        {kMemProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfiler, "ALLOC_PROFILER"},
        {kMemMemoryProfilerString, "ALLOC_PROFILER"},
        {kMemString, "ALLOC_DEFAULT"},
        {kMemAssetReference, "ALLOC_DEFAULT"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.allocator, GetMemorySystem().GetAllocator(c.label)->GetName()) << c.label;

    // The registration order is fixed here because the out-of-memory report lists the allocators
    // in this same order.
    const char* order[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete",   "ALLOC_GAMEOBJECT",
                           "ALLOC_GFX",     "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(7, GetMemorySystem().GetAllocatorCount());
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(order[i], GetMemorySystem().GetRegisteredAllocator(i)->GetName());

    // A block from the thread's own stack cannot be handed to another thread, so that label is
    // exchanged for the job label. Labels that can already be shared come back unchanged.
    EXPECT_EQ(kMemTempJobAlloc, GetMemorySystem().GetThreadSafeLabel(kMemTempAlloc));
    EXPECT_EQ(kMemString, GetMemorySystem().GetThreadSafeLabel(kMemString));
    EXPECT_EQ(kMemTempJobAlloc, GetMemorySystem().GetThreadSafeLabel(kMemTempJobAlloc));
}

TEST_F(MemorySystemTest, BlocksAreAlignedAndSizeZeroGivesDistinctBlocks)
{
    // Alignments below 16 are raised to 16 and larger ones are kept: a request for 4 must give an
    // address divisible by 16, a request for 4096 one divisible by 4096.
    struct Case
    {
        size_t alignment;
        size_t expected;
    } cases[] = {{1, 16}, {4, 16}, {8, 16}, {16, 16}, {64, 64}, {4096, 4096}};
    for (const Case& c : cases)
        for (MemoryLabel label : {kMemDefault, kMemTempAlloc, kMemTempJobAlloc, kMemNewDelete, kMemTexture})
        {
            // 24 bytes is not a multiple of 16 or of any larger alignment in the table, so the
            // alignment cannot come from the size by chance.
            void* block = AllocateWithLabel(24, c.alignment, label);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % c.expected) << c.alignment << " " << label;
            FreeWithLabel(block, label);
        }
    void* a = AllocateWithLabel(0, 16, kMemDefault);
    void* b = AllocateWithLabel(0, 16, kMemDefault);
    ASSERT_NE(nullptr, a);
    EXPECT_NE(a, b);
    // A request for no bytes is counted as one byte, which is what gives each such block an
    // address of its own and something to free.
    EXPECT_EQ(1u, GetMemorySystem().GetAllocator(kMemDefault)->GetPtrSize(a));
    FreeWithLabel(a, kMemDefault);
    FreeWithLabel(b, kMemDefault);
    // Freeing null is allowed and does nothing that needs a check.
    FreeWithLabel(nullptr, kMemDefault);
}

TEST_F(MemorySystemTest, SizesThatWouldOverflowAreRefused)
{
    // One capture runs through the whole test, so the expected error counts grow from 1 to 3 while
    // the warning is counted separately.
    LogCapture log;
    EXPECT_EQ(nullptr, AllocateWithLabel(~size_t(0), 16, kMemDefault));
    EXPECT_EQ(1, log.CountMessages("Overflow in memory allocator.", kLogTypeError));
    // With the option to accept null an overflow is still logged, but as a warning. This differs
    // from running out of memory, where the same option keeps the log empty.
    EXPECT_EQ(nullptr, AllocateWithLabel(~size_t(0) - 65536, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory));
    EXPECT_EQ(1, log.CountMessages("Overflow in memory allocator.", kLogTypeWarning));
    void* block = AllocateWithLabel(16, 16, kMemDefault);
    // A refused resize leaves the old block alive and owned by the caller, which is why it is
    // still freed below.
    EXPECT_EQ(nullptr, ReallocateWithLabel(block, ~size_t(0) - 10, 16, kMemDefault));
    EXPECT_EQ(2, log.CountMessages("Overflow in memory allocator.", kLogTypeError));
    FreeWithLabel(block, kMemDefault);

    // Here the product of the two arguments overflows. With 64-bit sizes, (2^63 - 1) * 3 would
    // wrap to 2^63 - 3, a number that looks like an ordinary large size, so it has to be caught
    // before the multiplication result is used.
    EXPECT_EQ(nullptr, ZeroAllocateGuarded(~size_t(0) / 2, 3));
    EXPECT_EQ(3, log.CountMessages("Overflow in memory allocator.", kLogTypeError));
    void* zeroed = ZeroAllocateGuarded(4, 8);
    ASSERT_NE(nullptr, zeroed);
    EXPECT_EQ(0, memcmp(zeroed, std::string(32, '\0').data(), 32));
    // This memory is given back with the C library's free and not through a label.
    free(zeroed);
}

TEST_F(MemorySystemTest, OutOfMemoryIsReportedWithTheOverviewAndGivesNull)
{
#if defined(DAZAZ_SANITIZE)
    GTEST_SKIP() << "the address sanitizer stops the process on impossible requests";
#endif
    // More than the address space can hold: the C library refuses it.
    const size_t huge = size_t(1) << 46;
    {
        // The capture has its own scope so that its messages stay apart from those of the second
        // request. The size is 2^46 bytes, 64 TiB, which does not overflow the size arithmetic and
        // therefore reaches the out-of-memory route.
        LogCapture log;
        EXPECT_EQ(nullptr, AllocateWithLabel(huge, 16, kMemTexture, kAllocateOptionReturnNullIfOutOfMemory));
        EXPECT_TRUE(log.messages.empty());
        EXPECT_EQ("", log.ConsoleText());
    }
    LogCapture log;
    // The file name and line number passed here must turn up in the report, as the searches for
    // "Texture.cpp" and "42" check.
    EXPECT_EQ(nullptr, AllocateWithLabel(huge, 16, kMemTexture, kAllocateOptionNone, "Texture.cpp", 42));
    ASSERT_EQ(1, log.CountMessages("Could not allocate memory: System out of memory!", kLogTypeError));
    std::string report;
    for (const LogCapture::Message& message : log.messages)
        if (message.text.find("Could not allocate memory") != std::string::npos)
            report = message.text;
    // Printed to the console too.
    EXPECT_EQ(0u, log.ConsoleText().find(report));
    // Position 0 means the report opens with this line; the details that follow may come in any
    // order as far as these searches go.
    EXPECT_EQ(0u, report.find("Could not allocate memory: System out of memory!\n"));
    EXPECT_NE(std::string::npos, report.find(std::to_string(huge)));
    EXPECT_NE(std::string::npos, report.find("MemoryLabel: Texture"));
    EXPECT_NE(std::string::npos, report.find("42"));
    EXPECT_NE(std::string::npos, report.find("Texture.cpp"));

    size_t overview = report.find("Memory overview\n\n");
    ASSERT_NE(std::string::npos, overview);
    // Keeps what follows the heading, so the pattern below has to account for the rest of the
    // report down to its last character.
    std::string lines = report.substr(overview + strlen("Memory overview\n\n"));
    const char* order[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "IOS new_delete",   "ALLOC_GAMEOBJECT",
                           "ALLOC_GFX",     "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    std::string pattern;
    // Builds one line per allocator, in order, with any digits for the three sizes. The brackets
    // and bars are escaped because they have a meaning in a regular expression, and each line ends
    // with a space before its line break.
    for (const char* name : order)
        pattern += std::string("\\[ ") + name + " \\] used: [0-9]+B \\| peak: [0-9]+B \\| reserved: [0-9]+B \n";
    // A full match is used instead of a search, so a missing, extra or reordered allocator line
    // fails the test.
    EXPECT_TRUE(std::regex_match(lines, std::regex(pattern))) << lines;
}

// A request the heap refuses is reported once, by the call that was asked,
// whichever allocators it passed through ("TempAlloc" goes through the stack
// and the job allocator to "TempOverflow"), and not at all when the caller
// accepts null. An inner report would ask the same chain for its buffer and
// recurse.
TEST_F(MemorySystemTest, OutOfMemoryThroughTemporaryAllocatorsIsReportedOnceOrNotAtAll)
{
#if defined(DAZAZ_SANITIZE)
    GTEST_SKIP() << "the address sanitizer stops the process on impossible requests";
#endif
    const size_t huge = size_t(1) << 46;
    for (MemoryLabel label : {kMemTempAlloc, kMemTempJobAlloc, kMemTempOverflow, kMemDefault})
    {
        SCOPED_TRACE(GetMemoryLabelName(label));
        {
            // Closed before the reporting request starts, so the quiet request is judged on its
            // own.
            LogCapture log;
            EXPECT_EQ(nullptr, AllocateWithLabel(huge, 16, label, kAllocateOptionReturnNullIfOutOfMemory));
            EXPECT_EQ(0, log.CountMessages("Could not allocate memory", kLogTypeError));
        }
        LogCapture log;
        EXPECT_EQ(nullptr, AllocateWithLabel(huge, 16, label, kAllocateOptionNone, "Job.cpp", 7));
        // Exactly one: zero would mean that the failure was lost on the way out, two that an inner
        // allocator reported it as well.
        EXPECT_EQ(1, log.CountMessages("Could not allocate memory", kLogTypeError));
    }
}

TEST_F(MemorySystemTest, TempAllocIsTheThreadsStackOrTempOverflow)
{
    // The calling thread's stack allocator was made when the fixture started the system. Its block
    // is 1048576 bytes, 1 MiB, and what does not fit goes to the job label.
    StackAllocator* mainStack = TLSAllocator<StackAllocator>::GetCurrentAllocator();
    ASSERT_NE(nullptr, mainStack);
    EXPECT_EQ(1048576u, mainStack->GetReservedMemorySize());
    EXPECT_EQ(kMemTempJobAlloc, mainStack->GetOverflowLabel());

    void* a = AllocateWithLabel(100, 16, kMemTempAlloc);
    void* b = AllocateWithLabel(100, 16, kMemTempAlloc);
    EXPECT_TRUE(mainStack->IsInStackBlock(a));
    // The second block lies on top of the stack. Being the top one, it can grow from 100 to 4000
    // bytes where it is, so the resize returns the same address.
    EXPECT_EQ(b, mainStack->GetTopBlock());
    void* grown = ReallocateWithLabel(b, 4000, 16, kMemTempAlloc);
    EXPECT_EQ(b, grown);
    // Larger than the main thread's stack block: "TempJobAlloc" takes it.
    void* big = AllocateWithLabel(2 << 20, 16, kMemTempAlloc);
    EXPECT_FALSE(mainStack->IsInStackBlock(big));
    EXPECT_STREQ("ALLOC_TEMP_JOB", OwnerName(big).c_str());
    // Freed under the label it was requested with, although the job allocator owns it; the free
    // has to find that owner.
    FreeWithLabel(big, kMemTempAlloc);
    // The blocks are freed from the top down, and the null top afterwards shows that the stack is
    // empty again.
    FreeWithLabel(grown, kMemTempAlloc);
    FreeWithLabel(a, kMemTempAlloc);
    EXPECT_EQ(nullptr, mainStack->GetTopBlock());

    // A thread that never set up a stack allocator gets "TempOverflow".
    std::thread plain(
        []
        {
            void* block = AllocateWithLabel(100, 16, kMemTempAlloc);
            // The default allocator is the one behind "TempOverflow", so both the owner's name and
            // the allocator of that label are checked.
            EXPECT_STREQ("ALLOC_DEFAULT", OwnerName(block).c_str());
            EXPECT_TRUE(GetMemorySystem().GetAllocator(kMemTempOverflow)->Contains(block));
            // The resize under the temporary label must find the owner too, since this thread has
            // no stack on which the block could lie.
            block = ReallocateWithLabel(block, 300, 16, kMemTempAlloc);
            ASSERT_NE(nullptr, block);
            FreeWithLabel(block, kMemTempAlloc);
            EXPECT_FALSE(GetMemorySystem().GetAllocator(kMemTempOverflow)->Contains(block));
        });
    plain.join();
}

TEST_F(MemorySystemTest, BlocksMayBeFreedOrResizedUnderAnotherRegularLabel)
{
    BaseAllocator* gfx = GetMemorySystem().GetAllocator(kMemTexture);
    BaseAllocator* defaultAllocator = GetMemorySystem().GetAllocator(kMemString);
    // Made by the graphics allocator and freed under a string label, whose allocator is the
    // default one. The label of the free is only a first guess at the owner.
    void* texture = AllocateWithLabel(128, 16, kMemTexture);
    EXPECT_TRUE(gfx->Contains(texture));
    FreeWithLabel(texture, kMemString);
    EXPECT_FALSE(gfx->Contains(texture));

    UInt8* moved = static_cast<UInt8*>(AllocateWithLabel(64, 16, kMemTexture));
    for (int i = 0; i < 64; ++i)
        moved[i] = static_cast<UInt8>(i);
    // A resize under a label of another allocator moves the block: new memory comes from the new
    // label's allocator, the 64 old bytes are copied and the old block is freed at its owner.
    UInt8* now = static_cast<UInt8*>(ReallocateWithLabel(moved, 256, 16, kMemString));
    ASSERT_NE(nullptr, now);
    EXPECT_TRUE(defaultAllocator->Contains(now));
    EXPECT_FALSE(gfx->Contains(moved));
    for (int i = 0; i < 64; ++i)
        ASSERT_EQ(i, now[i]);
    // Resizing to zero frees the block and returns null, so this null is not a failure and nothing
    // is left to free.
    EXPECT_EQ(nullptr, ReallocateWithLabel(now, 0, 16, kMemString));
    EXPECT_FALSE(defaultAllocator->Contains(now));

    // Temporary blocks, the thread's stack and the job allocator's, move
    // over with their bytes too: their allocators tell how many there are.
    for (MemoryLabel from : {kMemTempAlloc, kMemTempJobAlloc})
    {
        SCOPED_TRACE(from);
        UInt8* temp = static_cast<UInt8*>(AllocateWithLabel(48, 16, from));
        ASSERT_NE(nullptr, temp);
        // The values run from 1 to 48, so none is zero and memory that was merely cleared would
        // not pass for copied bytes.
        for (int i = 0; i < 48; ++i)
            temp[i] = static_cast<UInt8>(i + 1);
        UInt8* kept = static_cast<UInt8*>(ReallocateWithLabel(temp, 4096, 16, kMemString));
        ASSERT_NE(nullptr, kept);
        EXPECT_TRUE(defaultAllocator->Contains(kept));
        for (int i = 0; i < 48; ++i)
            ASSERT_EQ(i + 1, kept[i]);
        FreeWithLabel(kept, kMemString);
    }

    // A resize of null is a plain allocation under the label.
    void* fresh = ReallocateWithLabel(nullptr, 32, 16, kMemBaseObject);
    EXPECT_STREQ("ALLOC_GAMEOBJECT", OwnerName(fresh).c_str());
    FreeWithLabelNoThrow(fresh, kMemBaseObject);
    // Out-of-range labels are served as "Default".
    void* odd = AllocateWithLabel(32, 16, static_cast<MemoryLabel>(1000));
    EXPECT_STREQ("ALLOC_DEFAULT", OwnerName(odd).c_str());
    FreeWithLabel(odd, static_cast<MemoryLabel>(1000));
}

// Labels served by a default allocator are called on it directly; its
// counters, sizes and ownership answers must be those of the general route,
// and blocks it does not own must still reach their owner (or the C library).
TEST_F(MemorySystemTest, LabelsOfDefaultAllocatorsCountAndFreeExactly)
{
    // Pairs each label with one served by a different allocator. The out-of-range label 1000
    // stands for the default allocator, so its partner is a graphics label.
    struct Case
    {
        MemoryLabel label;
        // A label whose allocator is another one: frees through it must find
        // the owner.
        MemoryLabel foreign;
    } cases[] = {
        {kMemDefault, kMemTexture},
        {kMemTempOverflow, kMemBaseObject},
        {kMemTempLabels, kMemProfiler},
        {kMemBaseObject, kMemDefault},
        {kMemTexture, kMemString},
        {kMemProfiler, kMemNewDelete},
        {static_cast<MemoryLabel>(1000), kMemVertexData},
    };
    for (const Case& c : cases)
    {
        BaseAllocator* allocator = GetMemorySystem().GetAllocator(c.label);
        // The system is shared with other tests and may hold their blocks, so the counters are
        // compared with these starting values and not with zero.
        int blocksBefore = allocator->GetNumberOfAllocations();
        size_t bytesBefore = allocator->GetAllocatedMemorySize();
        std::vector<void*> blocks;
        size_t bytes = 0;
        for (int i = 0; i < 40; ++i)
        {
            // Spreads the sizes between 1 and 670 bytes and the alignments from 1 to 128. For i =
            // 19 the size is 1 + 703 % 700 = 4 and the alignment 1 << 3 = 8, which is served as
            // 16.
            size_t size = 1 + (i * 37) % 700;
            size_t alignment = size_t(1) << (i % 8);
            void* block = AllocateWithLabel(size, alignment, c.label);
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % (alignment < 16 ? 16 : alignment));
            EXPECT_TRUE(allocator->Contains(block)) << c.label << " " << i;
            // The allocator reports the size that was asked for, without rounding or header, which
            // is why the plain sum of sizes can be compared with its byte counter below.
            EXPECT_EQ(size, allocator->GetPtrSize(block));
            memset(block, 0x5A, size);
            blocks.push_back(block);
            bytes += size;
        }
        EXPECT_EQ(blocksBefore + 40, allocator->GetNumberOfAllocations()) << c.label;
        EXPECT_EQ(bytesBefore + bytes, allocator->GetAllocatedMemorySize()) << c.label;

        // Every other block is freed under a label of another allocator.
        for (size_t i = 0; i < blocks.size(); ++i)
            FreeWithLabel(blocks[i], i % 2 == 0 ? c.label : c.foreign);
        // Odd-numbered blocks went through the foreign label, yet the allocator that made them
        // must have dropped them from its table and from both counters.
        for (void* block : blocks)
            EXPECT_FALSE(allocator->Contains(block)) << c.label;
        EXPECT_EQ(blocksBefore, allocator->GetNumberOfAllocations()) << c.label;
        EXPECT_EQ(bytesBefore, allocator->GetAllocatedMemorySize()) << c.label;

        // Blocks of another allocator and of the C library freed under the
        // label go to their owner.
        BaseAllocator* other = GetMemorySystem().GetAllocator(c.foreign);
        int otherBefore = other->GetNumberOfAllocations();
        void* foreignBlock = AllocateWithLabel(48, 16, c.foreign);
        FreeWithLabel(foreignBlock, c.label);
        EXPECT_EQ(otherBefore, other->GetNumberOfAllocations()) << c.label;
        // No allocator of the system owns this block, so the free must pass it on to the C library
        // and leave the label's counters as they were.
        FreeWithLabel(malloc(24), c.label);
        EXPECT_EQ(blocksBefore, allocator->GetNumberOfAllocations()) << c.label;
    }
}

// A block outside the 8 KiB span its allocator used last is freed by the
// table walk: it leaves its allocator's counts and table exactly; a block of
// another allocator freed under the label then (its owner's span is not the
// label's allocator's at all) still reaches its owner.
TEST_F(MemorySystemTest, BlocksOutsideTheLastUsedSpanAreFreedByTheirOwner)
{
    // Each of these labels has a different default allocator, and the walk is tried on all three.
    for (MemoryLabel label : {kMemDefault, kMemBaseObject, kMemTexture})
    {
        BaseAllocator* allocator = GetMemorySystem().GetAllocator(label);
        const int blocksBefore = allocator->GetNumberOfAllocations();
        const size_t bytesBefore = allocator->GetAllocatedMemorySize();
        void* first = AllocateWithLabel(40, 16, label);
        ASSERT_NE(nullptr, first);
        // Blocks until one lies in another 8 KiB span: that span is the one
        // used last when the first block is freed.
        std::vector<void*> more;
        // Shifting by 13 divides an address by 8192, so equal results mean the same span. 0x10000
        // and 0x11FFF both give 8, while 0x12000 gives 9 and would end the loop.
        while (more.empty() ||
               (reinterpret_cast<uintptr_t>(more.back()) >> 13) == (reinterpret_cast<uintptr_t>(first) >> 13))
        {
            more.push_back(AllocateWithLabel(200, 16, label));
            ASSERT_NE(nullptr, more.back());
            // Stops the loop if no block ever lands in another span. A thousand blocks of 200
            // bytes are 200000 bytes, more than 24 spans' worth.
            ASSERT_LT(more.size(), 1000u);
        }
        FreeWithLabel(first, label);
        EXPECT_FALSE(allocator->Contains(first)) << label;
        for (void* block : more)
            EXPECT_TRUE(allocator->Contains(block)) << label;
        EXPECT_EQ(blocksBefore + static_cast<int>(more.size()), allocator->GetNumberOfAllocations()) << label;
        // The 40 bytes of the first block have left the counter, so only the 200-byte blocks
        // remain above the starting value.
        EXPECT_EQ(bytesBefore + 200 * more.size(), allocator->GetAllocatedMemorySize()) << label;

        // The foreign label must belong to another allocator, so the texture label is paired with
        // the default one and the other two with texture.
        const MemoryLabel foreignLabel = label == kMemTexture ? kMemDefault : kMemTexture;
        BaseAllocator* foreign = GetMemorySystem().GetAllocator(foreignLabel);
        const int foreignBefore = foreign->GetNumberOfAllocations();
        void* foreignBlock = AllocateWithLabel(40, 16, foreignLabel);
        // Taken after the foreign block so that the label's own allocator has just been used when
        // the foreign block is freed under this label.
        void* last = AllocateWithLabel(40, 16, label);
        FreeWithLabel(foreignBlock, label);
        EXPECT_FALSE(foreign->Contains(foreignBlock)) << label;
        EXPECT_EQ(foreignBefore, foreign->GetNumberOfAllocations()) << label;
        // Freeing the foreign block must not disturb the block that the label's allocator handed
        // out last.
        EXPECT_TRUE(allocator->Contains(last)) << label;

        FreeWithLabel(last, label);
        // Freed in allocation order: each one outside the span used last
        // whenever the blocks cross a span.
        for (void* block : more)
            FreeWithLabel(block, label);
        EXPECT_EQ(blocksBefore, allocator->GetNumberOfAllocations()) << label;
        EXPECT_EQ(bytesBefore, allocator->GetAllocatedMemorySize()) << label;
    }
}

TEST_F(MemorySystemTest, ASecondThreadAllocatorIsReportedButWorks)
{
    LogCapture log;
    {
        // The current thread's stack allocator is kept per type and not per instance, so a second
        // instance is reported as an error but finds the same stack.
        TLSAllocator<StackAllocator> second("second");
        EXPECT_EQ(1,
                  log.CountMessages("Only one instance of the TLS allocator is allowed because of TLS implementation",
                                    kLogTypeError));
        // Both answer for the calling thread's one stack allocator.
        void* block = second.Allocate(32, 16);
        // The block was requested from the second instance, yet the system's own thread allocator
        // recognises it.
        EXPECT_TRUE(GetMemorySystem().GetThreadAllocator()->Contains(block));
        EXPECT_TRUE(second.TryDeallocate(block));
    }
    // The second instance is gone by now; its end must not take the thread's stack away from the
    // first.
    void* block = AllocateWithLabel(32, 16, kMemTempAlloc);
    EXPECT_TRUE(TLSAllocator<StackAllocator>::GetCurrentAllocator()->IsInStackBlock(block));
    FreeWithLabel(block, kMemTempAlloc);
}

TEST_F(MemorySystemTest, FrameMaintenanceAgesJobMemory)
{
    // Job memory freed after it was reported as old (as below) leaves its
    // frame's count behind; four frames start every frame's count afresh.
    for (int frame = 0; frame < 4; ++frame)
        GetMemorySystem().FrameMaintenance(false);
    LogCapture log;
    // This block stays alive through the four frames below, while the other one is freed at once
    // and must not be reported.
    void* job = AllocateWithLabel(64, 16, kMemTempJobAlloc);
    void* quick = AllocateWithLabel(64, 16, kMemTempJobAlloc);
    FreeWithLabel(quick, kMemTempJobAlloc);
    for (int frame = 0; frame < 4; ++frame)
        GetMemorySystem().FrameMaintenance(false);
    // One warning is expected for the surviving block. A count left in its frame by an earlier
    // test would disturb this, hence the frames run at the start.
    EXPECT_EQ(1, log.CountMessages("more than 4 frames old", kLogTypeWarning));
    // The warning does not free the block; it is still valid and is returned here.
    FreeWithLabel(job, kMemTempJobAlloc);
    GetMemorySystem().ThreadFrameMaintenance();
}

TEST_F(MemorySystemTest, ManyThreadsAllocateUnderEveryKindOfLabel)
{
    // Engine threads (with stack allocators) and plain threads share the
    // system; job memory is freed by another thread than the one that made it.
    std::atomic<int> broken{0};
    // One list per thread, filled by that thread and read by the main thread after the joins, so
    // no lock is needed.
    std::vector<void*> handedOver[4];
    std::vector<std::thread> plainThreads;
    Thread engineThreads[4];
    // Holds what a thread needs. The seeds 1 to 4 differ between threads and serve two ends: they
    // shift the order of labels and they mark the blocks a thread owns.
    struct Work
    {
        std::atomic<int>* broken;
        std::vector<void*>* handOver;
        int seed;
    } work[4];
    // Captures nothing, so that it can be passed to the engine thread as a plain function; its
    // data arrives through the pointer. The plain threads call the same body directly.
    auto body = [](void* data) -> void*
    {
        Work* w = static_cast<Work*>(data);
        const MemoryLabel labels[] = {kMemDefault, kMemTempAlloc,  kMemNewDelete,
                                      kMemTexture, kMemBaseObject, kMemString};
        std::vector<std::pair<UInt8*, MemoryLabel>> held;
        for (int i = 0; i < 4000; ++i)
        {
            // With seed 1 a thread begins at the second label, with seed 2 at the third, so the
            // threads do not ask for the same kind of memory in step.
            MemoryLabel label = labels[(i + w->seed) % 6];
            // Sizes run from 8 to 507 bytes, so the marker byte written below always has room.
            size_t size = 8 + (i * 7) % 500;
            UInt8* block = static_cast<UInt8*>(AllocateWithLabel(size, 16, label));
            block[0] = static_cast<UInt8>(w->seed);
            // Temporary blocks are freed at once because the thread's stack wants them back in
            // order. The jump also skips the hand-over below: seed 1 begins with a temporary block
            // at i = 0 and hands nothing over in that round.
            if (label == kMemTempAlloc)
            {
                FreeWithLabel(block, label);
                continue;
            }
            held.push_back({block, label});
            // Up to 16 blocks are kept and the oldest goes when a seventeenth arrives, so blocks
            // stay alive while the other threads allocate.
            if (held.size() > 16)
            {
                // If two threads had been given the same memory, the other thread's seed could
                // stand here instead of this one's.
                if (held.front().first[0] != w->seed)
                    (*w->broken)++;
                FreeWithLabel(held.front().first, held.front().second);
                held.erase(held.begin());
            }
            if (i % 50 == 0)
                w->handOver->push_back(AllocateWithLabel(32, 16, kMemTempJobAlloc));
        }
        for (auto& [block, label] : held)
            FreeWithLabel(block, label);
        return nullptr;
    };
    for (int t = 0; t < 4; ++t)
    {
        work[t] = Work{&broken, &handedOver[t], t + 1};
        // Threads 0 and 2 are engine threads and 1 and 3 plain ones. The index is captured by
        // value because the loop changes it while a thread may still be starting.
        if (t % 2 == 0)
            engineThreads[t].Run(body, &work[t]);
        else
            plainThreads.emplace_back([&, t] { body(&work[t]); });
    }
    // Both kinds are joined before the lists are read, and the work records live on this stack, so
    // the threads must end before the test does.
    for (int t = 0; t < 4; t += 2)
        engineThreads[t].WaitForExit();
    for (std::thread& thread : plainThreads)
        thread.join();
    EXPECT_EQ(0, broken.load());
    // The main thread frees what the workers made, which the job label allows and the stack label
    // would not.
    for (std::vector<void*>& blocks : handedOver)
        for (void* block : blocks)
            FreeWithLabel(block, kMemTempJobAlloc);
}

TEST(MemorySystemStartUp, BlocksMadeBeforeStartUpAreFreedAfterIt)
{
    // Run in a child because the parent may already have started its system, and without the
    // fixture the child begins with an inactive one.
    RunInChildProcess(
        []
        {
            MemorySystem& system = GetMemorySystem();
            if (system.IsActive())
            {
                fprintf(stderr, "the system must start inactive\n");
                return false;
            }
            BaseAllocator* fallback = system.GetFallbackAllocator();
            // The fallback allocator may already hold blocks from static initialisation, so the
            // end of the test is compared with this count.
            int fallbackBlocks = fallback->GetNumberOfAllocations();
            void* early = AllocateWithLabel(100, 16, kMemString);
            void* earlyLarge = AllocateWithLabel(3 << 20, 16, kMemTexture);
            void* earlyTemp = AllocateWithLabel(100, 16, kMemTempAlloc);
            void* earlyJob = AllocateWithLabel(100, 16, kMemTempJobAlloc);
            void* earlyPlainThreadTemp = AllocateWithLabel(100, 16, kMemTempAlloc);
            if (!fallback->Contains(early) || !fallback->Contains(earlyLarge) || !fallback->Contains(earlyTemp))
            {
                fprintf(stderr, "early blocks must come from the fallback allocator\n");
                return false;
            }
            // The thread is marked as the main one before the allocators are made, the same order
            // as in the shared start-up helper.
            Thread::SetCurrentThreadAsMain();
            system.InitializeMainThreadAllocators();
            if (!system.IsActive() || system.GetAllocatorCount() != 7)
            {
                fprintf(stderr, "start-up failed\n");
                return false;
            }
            // The block was made by the fallback allocator and is resized while the system runs,
            // so the resize must first find the old owner before it can move or free anything.
            early = ReallocateWithLabel(early, 200, 16, kMemString);
            FreeWithLabel(early, kMemString);
            FreeWithLabel(earlyLarge, kMemTexture);
            FreeWithLabel(earlyTemp, kMemTempAlloc);
            FreeWithLabel(earlyJob, kMemTempJobAlloc);
            // A thread without a stack allocator frees through "TempOverflow".
            std::thread([&] { FreeWithLabel(earlyPlainThreadTemp, kMemTempAlloc); }).join();
            // All five early blocks have to be gone from the fallback allocator. One that was sent
            // to the label's new allocator instead would leave this count too high.
            if (fallback->GetNumberOfAllocations() != fallbackBlocks)
            {
                fprintf(stderr, "fallback holds %d blocks, %d before\n", fallback->GetNumberOfAllocations(),
                        fallbackBlocks);
                return false;
            }
            return true;
        });
}

TEST(MemorySystemStartUp, ShutDownReturnsToTheFallbackAndStartsAgain)
{
    RunInChildProcess(
        []
        {
            MemorySystem& system = GetMemorySystem();
            Thread::SetCurrentThreadAsMain();
            system.InitializeMainThreadAllocators();
            void* survivor = AllocateWithLabel(64, 16, kMemDefault);
            void* grown = AllocateWithLabel(64, 16, kMemBaseObject);
            memset(grown, 0x5A, 64);
            // The allocators are remembered now because their labels no longer lead to them after
            // shut-down, while blocks they made are still alive.
            BaseAllocator* oldDefault = system.GetAllocator(kMemDefault);
            BaseAllocator* oldObjects = system.GetAllocator(kMemBaseObject);
            void* temp = AllocateWithLabel(64, 16, kMemTempAlloc);
            FreeWithLabel(temp, kMemTempAlloc);
            // Shut-down takes two steps: the maintenance call with true, then the cleanup of this
            // thread. The system is checked for being inactive after both.
            system.FrameMaintenance(true);
            MemoryThreadCleanup();
            // Counted after shut-down, so blocks released by the shut-down itself do not blur the
            // comparison with the two late operations below.
            const int defaultBlocks = oldDefault->GetNumberOfAllocations();
            const int objectBlocks = oldObjects->GetNumberOfAllocations();
            // Shut-down must also have removed this thread's stack allocator; a pointer left
            // behind would serve temporary requests from a retired stack.
            if (system.IsActive() || system.IsInitialized() || system.GetAllocatorCount() != 0 ||
                TLSAllocator<StackAllocator>::GetCurrentAllocator() != nullptr)
            {
                fprintf(stderr, "shut-down left the system running\n");
                return false;
            }
            void* late = AllocateWithLabel(64, 16, kMemDefault);
            if (!system.GetFallbackAllocator()->Contains(late))
            {
                fprintf(stderr, "late requests must go to the fallback allocator\n");
                return false;
            }
            FreeWithLabel(late, kMemDefault);
            // Blocks of the old allocators (a static table freed at exit)
            // still go back to the allocator that made them, and one resized
            // late moves to the fallback allocator with its bytes.
            FreeWithLabel(survivor, kMemDefault);
            // The old allocator still answers after shut-down and loses exactly one block, which
            // shows that the free went by owner and not by the label's current route.
            if (oldDefault->Contains(survivor) || oldDefault->GetNumberOfAllocations() != defaultBlocks - 1)
            {
                fprintf(stderr, "a late free did not reach the allocator of its block\n");
                return false;
            }
            grown = ReallocateWithLabel(grown, 256, 16, kMemBaseObject);
            // Byte 63 is the last of the original 64, so finding the pattern there shows that the
            // copy used the block's full old size and not a shorter one.
            const bool moved = grown != nullptr && system.GetFallbackAllocator()->Contains(grown) &&
                               oldObjects->GetNumberOfAllocations() == objectBlocks - 1 &&
                               static_cast<unsigned char*>(grown)[63] == 0x5A;
            FreeWithLabel(grown, kMemBaseObject);
            if (!moved)
            {
                fprintf(stderr, "a late resize did not move the block to the fallback allocator\n");
                return false;
            }

            // The system can be started again in the same process, and a temporary block must then
            // come from a new stack for this thread.
            system.InitializeMainThreadAllocators();
            void* again = AllocateWithLabel(64, 16, kMemTempAlloc);
            bool ok = system.IsActive() && system.GetAllocatorCount() == 7 &&
                      TLSAllocator<StackAllocator>::GetCurrentAllocator() != nullptr &&
                      TLSAllocator<StackAllocator>::GetCurrentAllocator()->IsInStackBlock(again);
            FreeWithLabel(again, kMemTempAlloc);
            if (!ok)
                fprintf(stderr, "the second start-up failed\n");
            return ok;
        });
}

// Labels of default allocators are served on a quick route that must exist
// exactly while the system is active: before start-up, after shut-down and
// after a second start-up, blocks come from (and return to) the allocator the
// general route names, with its counters.
TEST(MemorySystemStartUp, DefaultAllocatorLabelsFollowShutDownAndStartUp)
{
    RunInChildProcess(
        []
        {
            // Only labels of default allocators are listed here; those with a stack or job
            // allocator do not use the quick route.
            struct Case
            {
                MemoryLabel label;
                const char* allocator;
            } cases[] = {{kMemDefault, "ALLOC_DEFAULT"},      {kMemTempLabels, "ALLOC_DEFAULT"},
                         {kMemTempOverflow, "ALLOC_DEFAULT"}, {kMemBaseObject, "ALLOC_GAMEOBJECT"},
                         {kMemTexture, "ALLOC_GFX"},          {kMemProfiler, "ALLOC_PROFILER"},
                         {kMemString, "ALLOC_DEFAULT"}};
            MemorySystem& system = GetMemorySystem();
            BaseAllocator* fallback = system.GetFallbackAllocator();
            // Every label goes to the fallback allocator while the system is
            // inactive, and a block goes back there under its label.
            auto servedByFallback = [&](const char* when)
            {
                for (const Case& c : cases)
                {
                    // The count is read before each request, so one label that leaks or goes
                    // elsewhere is reported by its own number and phase.
                    int before = fallback->GetNumberOfAllocations();
                    void* block = AllocateWithLabel(40, 16, c.label);
                    bool ok = fallback->Contains(block) && fallback->GetNumberOfAllocations() == before + 1;
                    FreeWithLabel(block, c.label);
                    if (!ok || fallback->GetNumberOfAllocations() != before)
                    {
                        fprintf(stderr, "%s: label %d not served by the fallback allocator\n", when, c.label);
                        return false;
                    }
                }
                return true;
            };
            // Compares the route by name first and then the actual owner and counters, so a quick
            // route that disagrees with the general one is noticed.
            auto servedByTheirAllocators = [&](const char* when)
            {
                for (const Case& c : cases)
                {
                    BaseAllocator* allocator = system.GetAllocator(c.label);
                    if (strcmp(allocator->GetName(), c.allocator) != 0)
                    {
                        fprintf(stderr, "%s: label %d routed to %s\n", when, c.label, allocator->GetName());
                        return false;
                    }
                    int before = allocator->GetNumberOfAllocations();
                    size_t bytes = allocator->GetAllocatedMemorySize();
                    void* block = AllocateWithLabel(40, 16, c.label);
                    // The owner's name is a string object, so this compares text and not
                    // addresses. The byte counter must rise by exactly the 40 bytes requested.
                    bool ok = OwnerName(block) == c.allocator && allocator->GetNumberOfAllocations() == before + 1 &&
                              allocator->GetAllocatedMemorySize() == bytes + 40;
                    FreeWithLabel(block, c.label);
                    if (!ok || allocator->Contains(block) || allocator->GetNumberOfAllocations() != before ||
                        allocator->GetAllocatedMemorySize() != bytes)
                    {
                        fprintf(stderr, "%s: label %d not served by %s\n", when, c.label, c.allocator);
                        return false;
                    }
                }
                return true;
            };
            // The order of the phases matters: the fallback check is only possible before the
            // first start-up and again between shut-down and the second one.
            if (!servedByFallback("before start-up"))
                return false;
            Thread::SetCurrentThreadAsMain();
            system.InitializeMainThreadAllocators();
            if (!servedByTheirAllocators("after start-up"))
                return false;
            system.FrameMaintenance(true);
            MemoryThreadCleanup();
            // A quick route left in place at shut-down would still send these requests to the
            // retired allocators, and this check would fail.
            if (!servedByFallback("after shut-down"))
                return false;
            system.InitializeMainThreadAllocators();
            return servedByTheirAllocators("after the second start-up");
        });
}

TEST(MemorySystemStartUp, DebugAllocatorOptionServesEveryLabel)
{
    // The last case gives the option without a value, which selects the same guard mode as "2".
    struct Case
    {
        const char* value;
        int guardMode;
    } cases[] = {{"0", DebugAllocator::kGuardNone},
                 {"1", DebugAllocator::kGuardReadOnly},
                 {"2", DebugAllocator::kGuardInaccessible},
                 {nullptr, DebugAllocator::kGuardInaccessible}};
    for (const Case& c : cases)
    {
        // Each value needs a process of its own, because the option is read when the system starts
        // and the guard mode then belongs to that system.
        RunInChildProcess(
            [&]
            {
                static const char* argv[3];
                argv[0] = "player";
                argv[1] = "-debugallocator";
                argv[2] = c.value;
                // The count leaves out the third argument when there is no value, so the null
                // pointer is not presented as one. The command line must be set before the
                // allocators are created.
                InitCommandLine(c.value != nullptr ? 3 : 2, argv);
                Thread::SetCurrentThreadAsMain();
                MemorySystem& system = GetMemorySystem();
                system.InitializeMainThreadAllocators();
                // With the option on, two allocators are registered in place of the usual seven.
                if (!system.IsDebugAllocatorEnabled() || system.GetAllocatorCount() != 2)
                {
                    fprintf(stderr, "debug allocator not set up\n");
                    return false;
                }
                for (MemoryLabel label : {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemNewDelete, kMemTexture})
                    if (strcmp(system.GetAllocator(label)->GetName(), "ALLOC_DEBUG") != 0)
                    {
                        fprintf(stderr, "label %d not on the debug allocator\n", label);
                        return false;
                    }
                // The name check above has just shown that this label leads to the debug
                // allocator, which is what makes the cast valid.
                DebugAllocator* debug = static_cast<DebugAllocator*>(system.GetAllocator(kMemDefault));
                if (debug->GetGuardMode() != c.guardMode)
                {
                    fprintf(stderr, "guard mode %d, expected %d\n", debug->GetGuardMode(), c.guardMode);
                    return false;
                }
                void* temp = AllocateWithLabel(64, 16, kMemTempAlloc);
                // In this mode the thread gets no stack allocator, so temporary blocks come from
                // the debug allocator as well. The result is kept and reported at the end, so the
                // labels below are still checked.
                bool served = debug->Contains(temp) && TLSAllocator<StackAllocator>::GetCurrentAllocator() == nullptr;
                FreeWithLabel(temp, kMemTempAlloc);
                // Labels that default allocators serve otherwise.
                for (MemoryLabel label : {kMemDefault, kMemTempOverflow, kMemBaseObject, kMemTexture, kMemProfiler})
                {
                    void* block = AllocateWithLabel(64, 16, label);
                    if (!debug->Contains(block))
                    {
                        fprintf(stderr, "label %d not served by the debug allocator\n", label);
                        served = false;
                    }
                    // Read while the block is alive, so the free has to lower it by exactly one.
                    int live = debug->GetNumberOfAllocations();
                    FreeWithLabel(block, label);
                    if (debug->GetNumberOfAllocations() != live - 1)
                    {
                        fprintf(stderr, "label %d not freed by the debug allocator\n", label);
                        served = false;
                    }
                }
                // A block that grows moves within the debug allocator with its bytes.
                UInt8* grown = static_cast<UInt8*>(AllocateWithLabel(32, 16, kMemDefault));
                for (int i = 0; i < 32; ++i)
                    grown[i] = static_cast<UInt8>(i + 7);
                grown = static_cast<UInt8*>(ReallocateWithLabel(grown, 8192, 16, kMemDefault));
                bool moved = grown != nullptr && debug->Contains(grown);
                // The flag in the loop condition stops at the first wrong byte and also keeps a
                // null result from being read.
                for (int i = 0; moved && i < 32; ++i)
                    moved = grown[i] == static_cast<UInt8>(i + 7);
                if (!moved)
                {
                    fprintf(stderr, "a grown block lost its bytes or left the debug allocator\n");
                    return false;
                }
                FreeWithLabel(grown, kMemDefault);
                // After shut-down a block the retired debug allocator made
                // moves to the fallback allocator with as many bytes as it had.
                UInt8* late = static_cast<UInt8*>(AllocateWithLabel(48, 16, kMemDefault));
                memset(late, 0x3C, 48);
                system.FrameMaintenance(true);
                MemoryThreadCleanup();
                late = static_cast<UInt8*>(ReallocateWithLabel(late, 256, 16, kMemDefault));
                // Byte 47 is the last of the 48 requested, so the retired allocator must still
                // know the block's size for the copy to reach it.
                const bool kept = late != nullptr && !system.IsActive() &&
                                  system.GetFallbackAllocator()->Contains(late) && late[47] == 0x3C;
                FreeWithLabel(late, kMemDefault);
                if (!kept)
                {
                    fprintf(stderr, "a late resize did not move the debug block with its bytes\n");
                    return false;
                }
                if (!served)
                    fprintf(stderr, "temporary memory must come from the debug allocator\n");
                return served;
            });
    }
}

// The thread allocator's statistics (bytes in use, reserved, header room) add
// up the stack allocators of the live engine threads; peak and live count are
// not summed. A thread without a stack allocator has nothing to free.
TEST_F(MemorySystemTest, ThreadAllocatorStatisticsSumTheLiveThreads)
{
    BaseAllocator* tls = GetMemorySystem().GetThreadAllocator();
    // The main thread's own stack is already part of these sums, so the worker's share is measured
    // as a difference.
    const size_t reservedBefore = tls->GetReservedMemorySize();
    const size_t usedBefore = tls->GetAllocatedMemorySize();
    const size_t overheadBefore = tls->GetOverheadSize();
    // Goes from 0 to 1 when the worker's blocks exist and to 2 when the main thread has read the
    // sums. Without this handshake the worker could free its stack before it is counted.
    std::atomic<int> stage{0};
    std::thread worker(
        [&]
        {
            // Gives this plain thread a stack allocator of 65536 bytes; without it the blocks
            // below would go to the overflow label and not appear in the sums.
            GetMemorySystem().ThreadInitialize(65536);
            void* block = AllocateWithLabel(1000, 16, kMemTempAlloc);
            void* second = AllocateWithLabel(24, 16, kMemTempAlloc);
            stage = 1;
            while (stage.load() != 2)
                std::this_thread::yield();
            // The later block is freed first, as the stack order requires.
            FreeWithLabel(second, kMemTempAlloc);
            FreeWithLabel(block, kMemTempAlloc);
            MemoryThreadCleanup();
            // Without a stack allocator now: a free is ignored, not a crash.
            tls->Deallocate(block);
            EXPECT_FALSE(tls->TryDeallocate(block));
        });
    while (stage.load() != 1)
        std::this_thread::yield();
    EXPECT_EQ(reservedBefore + 65536, tls->GetReservedMemorySize());
    // The two requests of 1000 and 24 bytes add up to 1024; header room is not part of this
    // figure.
    EXPECT_EQ(usedBefore + 1024, tls->GetAllocatedMemorySize());
    // Each live stack block keeps 16 bytes of header room.
    EXPECT_EQ(overheadBefore + 2 * 16, tls->GetOverheadSize());
    // Both stay 0 even though two blocks are alive, so these two values cannot be used to find
    // leaked temporary blocks.
    EXPECT_EQ(0u, tls->GetPeakAllocatedMemorySize());
    EXPECT_EQ(0, tls->GetNumberOfAllocations());
    stage = 2;
    worker.join();
    // The worker's cleanup took its stack out of the sums, so all three return to their starting
    // values.
    EXPECT_EQ(reservedBefore, tls->GetReservedMemorySize());
    EXPECT_EQ(usedBefore, tls->GetAllocatedMemorySize());
    EXPECT_EQ(overheadBefore, tls->GetOverheadSize());
}

// A label made to fail in a test behaves as one whose allocator ran out of
// memory: the report and null (nothing with the quiet option), for every kind
// of label, and the label serves again afterwards.
TEST_F(MemorySystemTest, ALabelMadeToFailReportsAndGivesNullUntilReleased)
{
    const MemoryLabel labels[] = {kMemTempAlloc, kMemTempJobAlloc, kMemDefault, kMemString, kMemFile};
    for (MemoryLabel label : labels)
    {
        SCOPED_TRACE(label);
        // Made before the label is set to fail, so that freeing an existing block can be tried
        // while new requests are refused.
        void* before = AllocateWithLabel(64, 16, label);
        ASSERT_NE(nullptr, before);
        {
            // Works until the end of this scope. The request after the scope shows that the label
            // serves again.
            ScopedFailingLabel failing(label);
            LogCapture log;
            EXPECT_EQ(nullptr, AllocateWithLabel(64, 16, label, kAllocateOptionReturnNullIfOutOfMemory));
            EXPECT_TRUE(log.messages.empty());
            EXPECT_EQ(nullptr, AllocateWithLabel(64, 16, label));
            // The capture also covers the quiet request above, so a single message in total means
            // that only the second request reported.
            ASSERT_EQ(1u, log.messages.size());
            EXPECT_NE(std::string::npos, log.messages[0].text.find("Could not allocate memory: System out of memory!"));
            // A block made before is still freed by its owner.
            FreeWithLabel(before, label);
        }
        void* after = AllocateWithLabel(64, 16, label);
        EXPECT_NE(nullptr, after);
        FreeWithLabel(after, label);
    }
}

TEST_F(MemorySystemTest, ARequiredAllocationThatFailsEndsTheProcessWithTheLine)
{
    // Runs the child as a fresh start of the test binary instead of a bare fork, which is the
    // safer style when other threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The process must end with status 1 and the given line. The descriptor is redirected inside
    // the child, so the parent's output is not changed.
    EXPECT_EXIT(
        {
            // The console line is what the death test reads.
            dup2(2, 1);
            ScopedFailingLabel failing(kMemDefault);
            RequireAllocation(AllocateWithLabel(64, 16, kMemDefault), "the test's table");
        },
        ::testing::ExitedWithCode(1), "Could not allocate memory for the test's table: out of memory");
}
