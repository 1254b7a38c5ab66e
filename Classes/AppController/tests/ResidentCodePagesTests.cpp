/*
 * Checks how resident pages are given back to the system: first the arithmetic that picks page
 * ranges, then the giving back itself, then the trigger and the background runner that decide when
 * it happens. The range tests work on tables of made-up addresses and touch no memory there. The
 * tests that really give pages back use memory with known contents, or this program's own code and
 * data, and compare what is read before and after. The runner tests record each run in a log,
 * which shows whether runs overlapped and in which order they came.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "Classes/AppController/ResidentCodePages.h"

namespace
{
using ResidentCodePages::PageRange;

// One call of ReleasableRanges with its expected result. Ranges are half open, so the end is the
// first address after them, and a relocated range from 0 to 0 stands for none.
struct RangeCase
{
    const char* name;
    std::uintptr_t start;
    std::size_t size;
    std::uintptr_t relroBegin;
    std::uintptr_t relroEnd;
    std::size_t pageSize;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> expected;
};

TEST(ResidentCodePagesTest, ReleasesWholePagesOutsideTheRelocatedRange)
{
    // The highest address at which a 4 KiB page can start. From here a size of 0x2000 runs past
    // the end of the address space and gives nothing. One page lower, a size of 0x1FFF ends just
    // at UINTPTR_MAX without wrapping, and its incomplete last page is dropped.
    const std::uintptr_t top = UINTPTR_MAX & ~std::uintptr_t(0xFFF);
    // A segment is rounded inwards to whole pages, while the relocated range is rounded outwards.
    // In the splitting case 0x11800 goes down to 0x11000 and 0x12100 up to 0x13000, so of 0x10000
    // to 0x14000 only the first and the last page remain.
    const RangeCase cases[] = {
        {"aligned segment", 0x10000, 0x3000, 0, 0, 0x1000, {{0x10000, 0x13000}}},
        {"partial first page kept", 0x10010, 0x2FF0, 0, 0, 0x1000, {{0x11000, 0x13000}}},
        {"partial last page kept", 0x10000, 0x2FF0, 0, 0, 0x1000, {{0x10000, 0x12000}}},
        {"inside one page", 0x10010, 0x100, 0, 0, 0x1000, {}},
        {"across one boundary, no whole page", 0x10F00, 0x200, 0, 0, 0x1000, {}},
        {"exactly one page", 0x10000, 0x1000, 0, 0, 0x1000, {{0x10000, 0x11000}}},
        {"relocated range splits it",
         0x10000,
         0x4000,
         0x11800,
         0x12100,
         0x1000,
         {{0x10000, 0x11000}, {0x13000, 0x14000}}},
        {"relocated range over its start", 0x10000, 0x4000, 0xF000, 0x10800, 0x1000, {{0x11000, 0x14000}}},
        {"relocated range over its end", 0x10000, 0x4000, 0x13FFF, 0x20000, 0x1000, {{0x10000, 0x13000}}},
        {"relocated range over all of it", 0x10000, 0x4000, 0x10000, 0x14000, 0x1000, {}},
        {"relocated range elsewhere", 0x10000, 0x4000, 0x20000, 0x21000, 0x1000, {{0x10000, 0x14000}}},
        {"relocated range right after it", 0x10000, 0x4000, 0x14000, 0x15000, 0x1000, {{0x10000, 0x14000}}},
        {"empty relocated range", 0x10000, 0x4000, 0x12000, 0x12000, 0x1000, {{0x10000, 0x14000}}},
        {"16 KiB pages", 0x10000, 0x9000, 0, 0, 0x4000, {{0x10000, 0x18000}}},
        {"empty segment", 0x10000, 0, 0, 0, 0x1000, {}},
        {"page size not a power of two", 0x10000, 0x3000, 0, 0, 0x1800, {}},
        {"page size 0", 0x10000, 0x3000, 0, 0, 0, {}},
        {"wraps around the address space", top, 0x2000, 0, 0, 0x1000, {}},
        {"ends at the top of the address space", top - 0x1000, 0x1FFF, 0, 0, 0x1000, {{top - 0x1000, top}}},
    };
    for (const RangeCase& c : cases)
    {
        // Two entries are enough, as cutting one range out of a segment leaves at most two parts.
        PageRange out[2];
        const int count =
            ResidentCodePages::ReleasableRanges(c.start, c.size, c.relroBegin, c.relroEnd, c.pageSize, out);
        // The count is checked fatally, because the loop below uses it as an index into the
        // expected list.
        ASSERT_EQ(count, int(c.expected.size())) << c.name;
        for (int i = 0; i < count; ++i)
        {
            EXPECT_EQ(out[i].begin, c.expected[i].first) << c.name;
            EXPECT_EQ(out[i].end, c.expected[i].second) << c.name;
        }
    }
}

struct ChoiceCase
{
    const char* name;
    std::vector<ResidentCodePages::ScannedRun> runs;
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> expected;
    // Counts only the resident file pages inside the chosen ranges, not the length of the ranges.
    // Three runs of 0x1000, 0x2000 and 0x1000 bytes give 0x4000, although the one range around
    // them spans 0x10000.
    std::size_t releasedBytes;
};

// Addresses with nothing resident do not end a range, so runs that lie apart are covered by one.
// Written and swapped-out pages do end it: with a swapped-out page at 0x13000, one range stops
// there and the next starts at 0x14000. A stretch without any resident file page is left out, as a
// call for it would gain nothing.
TEST(ResidentCodePagesTest, ChoosesFewRangesAroundWrittenPages)
{
    using ResidentCodePages::kFromFile;
    using ResidentCodePages::kResident;
    using ResidentCodePages::kSwapped;
    // A resident page that is still the file's can be read from there again. One without that mark
    // was written, and its contents exist only in memory, so it must be kept.
    constexpr unsigned file = kResident | kFromFile;
    constexpr unsigned written = kResident;
    // The range scanned is [0x10000, 0x20000).
    const ChoiceCase cases[] = {
        {"nothing mapped", {}, {}, 0},
        {"all resident", {{0x10000, 0x20000, file}}, {{0x10000, 0x20000}}, 0x10000},
        {"resident runs apart are one range",
         {{0x11000, 0x12000, file}, {0x15000, 0x17000, file}, {0x1F000, 0x20000, file}},
         {{0x10000, 0x20000}},
         0x4000},
        {"a written page splits it",
         {{0x10000, 0x14000, file}, {0x14000, 0x15000, written}, {0x15000, 0x20000, file}},
         {{0x10000, 0x14000}, {0x15000, 0x20000}},
         0xF000},
        {"a swapped-out page splits it",
         {{0x10000, 0x12000, file}, {0x13000, 0x14000, kSwapped}, {0x18000, 0x19000, file}},
         {{0x10000, 0x13000}, {0x14000, 0x20000}},
         0x3000},
        {"a swapped-out page that was the file's is kept too",
         {{0x12000, 0x13000, kSwapped | kFromFile}, {0x14000, 0x15000, file}},
         {{0x13000, 0x20000}},
         0x1000},
        {"written first and last pages",
         {{0x10000, 0x11000, written}, {0x11000, 0x1F000, file}, {0x1F000, 0x20000, written}},
         {{0x11000, 0x1F000}},
         0xE000},
        {"no resident copy between written pages: no call",
         {{0x10000, 0x11000, file}, {0x12000, 0x13000, written}, {0x16000, 0x17000, written}, {0x18000, 0x19000, file}},
         {{0x10000, 0x12000}, {0x17000, 0x20000}},
         0x2000},
        {"only written pages", {{0x10000, 0x20000, written}}, {}, 0},
        {"runs beyond the range are cut to it",
         {{0x8000, 0x11000, written}, {0x11000, 0x12000, file}, {0x1F000, 0x30000, file}},
         {{0x11000, 0x20000}},
         0x2000},
        {"runs out of order keep the rest",
         {{0x10000, 0x12000, file}, {0x14000, 0x15000, file}, {0x11000, 0x13000, written}, {0x18000, 0x19000, file}},
         {},
         0},
    };
    const PageRange range{0x10000, 0x20000};
    for (const ChoiceCase& c : cases)
    {
        std::vector<PageRange> out = {{1, 2}}; // what was chosen before stays
        // The runs are expected in rising order. In the last case the third run starts at 0x11000,
        // below the second one's 0x14000, and nothing at all is chosen from the range.
        const std::size_t released = ResidentCodePages::ChooseReleaseRanges(range, c.runs.data(), c.runs.size(), out);
        EXPECT_EQ(released, c.releasedBytes) << c.name;
        // One more than expected, for the entry that was in the list before the call.
        ASSERT_EQ(out.size(), c.expected.size() + 1) << c.name;
        EXPECT_EQ(out[0].begin, 1u) << c.name;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
        {
            EXPECT_EQ(out[i + 1].begin, c.expected[i].first) << c.name << " range " << i;
            EXPECT_EQ(out[i + 1].end, c.expected[i].second) << c.name << " range " << i;
        }
    }
}

// Anonymous pages, each filled with its index + 1: a page given back reads
// zeros afterwards.
struct FilledPages
{
    explicit FilledPages(std::size_t count) : pageSize(std::size_t(sysconf(_SC_PAGESIZE))), count(count)
    {
        void* mapped = mmap(nullptr, count * pageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // A failed mapping becomes null, which the tests assert against before they use a page.
        base = mapped == MAP_FAILED ? nullptr : static_cast<unsigned char*>(mapped);
        // The fill value runs from 1 to 255 and then starts again at 1, so it is never 0 and a
        // kept page cannot pass for one given back. Writing also makes each page resident, so
        // there is something to give back.
        for (std::size_t i = 0; base != nullptr && i < count; ++i)
            std::memset(base + i * pageSize, int(i % 255) + 1, pageSize);
    }
    ~FilledPages()
    {
        // The whole span goes in one call. A test that unmapped a part has to map it again first,
        // as another mapping could have taken its place and would be removed here.
        if (base != nullptr)
            munmap(base, count * pageSize);
    }
    // Pages(4, 1) is the range from the start of page 4 to the start of page 5.
    PageRange Pages(std::size_t first, std::size_t pages) const
    {
        return {reinterpret_cast<std::uintptr_t>(base + first * pageSize),
                reinterpret_cast<std::uintptr_t>(base + (first + pages) * pageSize)};
    }
    bool GivenBack(std::size_t page) const
    {
        // The first and the last byte are both read, so that a page cleared only at one end does
        // not count.
        return base[page * pageSize] == 0 && base[(page + 1) * pageSize - 1] == 0;
    }
    bool Kept(std::size_t page) const
    {
        const unsigned char value = static_cast<unsigned char>(page % 255 + 1);
        return base[page * pageSize] == value && base[(page + 1) * pageSize - 1] == value;
    }
    std::size_t pageSize;
    std::size_t count;
    unsigned char* base = nullptr;
};

TEST(ResidentCodePagesTest, GivesBackManyRangesAndPassesOverOneNotMapped)
{
    FilledPages pages(8);
    ASSERT_NE(pages.base, nullptr);
    // Pages 2 and 3 are not mapped any more.
    ASSERT_EQ(munmap(pages.base + 2 * pages.pageSize, 2 * pages.pageSize), 0);
    const std::vector<PageRange> ranges = {pages.Pages(0, 2), pages.Pages(2, 2), pages.Pages(4, 1), pages.Pages(6, 1)};
    // The ranges cover 2, 2, 1 and 1 pages. The two that are not mapped do not count, which leaves
    // 2 + 1 + 1 = 4, and the ranges after them are still handled.
    EXPECT_EQ(ResidentCodePages::GiveBackRanges(ranges), 4 * pages.pageSize);
    EXPECT_TRUE(pages.GivenBack(0));
    EXPECT_TRUE(pages.GivenBack(1));
    EXPECT_TRUE(pages.GivenBack(4));
    EXPECT_TRUE(pages.Kept(5));
    EXPECT_TRUE(pages.GivenBack(6));
    EXPECT_TRUE(pages.Kept(7));
    // The same when the range refused comes first.
    std::memset(pages.base + 5 * pages.pageSize, 0x77, pages.pageSize);
    // Page 3 lies in the hole, so the very first range is refused. Page 5 must still be given
    // back, and it alone is counted.
    EXPECT_EQ(ResidentCodePages::GiveBackRanges({pages.Pages(3, 1), pages.Pages(5, 1)}), pages.pageSize);
    EXPECT_TRUE(pages.GivenBack(5));
    EXPECT_TRUE(pages.Kept(7));
    // The hole is mapped again for the fixture's unmapping.
    ASSERT_NE(mmap(pages.base + 2 * pages.pageSize, 2 * pages.pageSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0),
              MAP_FAILED);
}

TEST(ResidentCodePagesTest, GivesBackMoreRangesThanOneCallTakes)
{
    // Every other page of 2,600: 1,300 ranges, more than one call's 1,024.
    FilledPages pages(2600);
    ASSERT_NE(pages.base, nullptr);
    std::vector<PageRange> ranges;
    // Leaving a page between the ranges keeps any two of them from touching, so they cannot be
    // joined into fewer.
    for (std::size_t page = 0; page < pages.count; page += 2)
        ranges.push_back(pages.Pages(page, 1));
    // The first call takes 1,024 ranges and 276 are left. If the rest were dropped, the total
    // would fall short and the pages from 2,048 on would still hold their values.
    EXPECT_EQ(ResidentCodePages::GiveBackRanges(ranges), ranges.size() * pages.pageSize);
    for (std::size_t page = 0; page < pages.count; ++page)
        ASSERT_TRUE(page % 2 == 0 ? pages.GivenBack(page) : pages.Kept(page)) << "page " << page;
    // An empty list is allowed and gives back nothing.
    EXPECT_EQ(ResidentCodePages::GiveBackRanges({}), 0u);
}

TEST(ResidentCodePagesTest, GrowthTriggerCountsFromTheLowestSinceTheLastRelease)
{
    struct Step
    {
        std::size_t reading; // 0: unknown; SIZE_MAX: a release that left 'after'
        std::size_t after;
        bool due;
    };
    const Step steps[] = {
        {100, 0, false},       {105, 0, false},  {95, 0, false}, // the lowest is now 95
        {104, 0, false},       {105, 0, true},   {0, 0, false},  // unknown says nothing
        {SIZE_MAX, 50, false}, {59, 0, false},   {60, 0, true},
        {SIZE_MAX, 0, false},  {1000, 0, false}, // an unknown level after a release starts afresh
        {1010, 0, true},
    };
    // With a step of 10, the level falls from 100 to 95, so 104 is only 9 above the lowest and 105
    // is due. After a release that left 50, 59 is not due and 60 is.
    ResidentCodePages::GrowthTrigger trigger(10);
    int index = 0;
    for (const Step& step : steps)
    {
        // SIZE_MAX marks a release in the table and is not passed on as a reading.
        if (step.reading == SIZE_MAX)
            trigger.Released(step.after);
        else
            EXPECT_EQ(trigger.Due(step.reading), step.due) << "step " << index;
        ++index;
    }
    // A step of 0 switches the trigger off: even growth from 100 to 2 to the power of 30 is not
    // due.
    ResidentCodePages::GrowthTrigger never(0);
    EXPECT_FALSE(never.Due(100));
    EXPECT_FALSE(never.Due(1u << 30));
}

TEST(ResidentCodePagesTest, GrowthTriggerWithACeilingWaitsUntilTheWholeResidentSizeReachesIt)
{
    struct Step
    {
        std::size_t releasable; // SIZE_MAX: a release that left 'total'
        std::size_t total;      // the whole resident size; 0: unknown
        bool due;
    };
    const Step steps[] = {
        {100, 150, false},                            // the lowest is 100
        {140, 199, false},                            // grown by the step, but below the ceiling
        {160, 200, true},                             // at the ceiling
        {160, 0, false},                              // an unknown whole size says nothing
        {SIZE_MAX, 110, false}, {115, 260, false},    // above the ceiling, but not grown by the step since the release
        {120, 260, true},       {SIZE_MAX, 0, false}, // an unknown level after a release starts afresh
        {130, 300, false},      {140, 300, true},
    };
    // A step of 10 and a ceiling of 200 have to be met together. The step { 140, 199 } has grown
    // by 40 but stays below the ceiling, while { 160, 200 } meets both.
    ResidentCodePages::GrowthTrigger trigger(10, 200);
    int index = 0;
    for (const Step& step : steps)
    {
        // The level a release leaves is the new lowest for the releasable size. After 110, a
        // reading of 115 has grown by only 5 and 120 by 10, although the whole size of 260 is
        // above the ceiling both times.
        if (step.releasable == SIZE_MAX)
            trigger.Released(step.total);
        else
            EXPECT_EQ(trigger.Due(step.releasable, step.total), step.due) << "step " << index;
        ++index;
    }
}

TEST(ResidentCodePagesTest, ResidentSizesReadTheWholeSizeAndThePartFromFiles)
{
    const ResidentCodePages::ResidentSizes sizes = ResidentCodePages::ReadResidentSizes();
    EXPECT_GT(sizes.fromFiles, 0u); // at least this program's code
    EXPECT_GE(sizes.total, sizes.fromFiles);
    // The two functions read at different moments, and pages may come and go in between, so only
    // being above zero is compared.
    EXPECT_EQ(ResidentCodePages::ResidentFileBytes() > 0, sizes.fromFiles > 0);
}

// Code and data of the program and of the libraries it links, used before and
// after their pages are given back.
__attribute__((noinline)) std::uint64_t Mix(std::uint64_t value)
{
    // The function is kept out of line, so that the calls before and after the release run the
    // same instructions, whose pages may have to be read in again.
    for (int i = 0; i < 64; ++i)
        value = (value ^ (value >> 29)) * 0xBF58476D1CE4E5B9ull + std::uint64_t(i);
    return value;
}

// Constant data of 16 KiB, more than one page where pages have 4 KiB. The entries after the first
// eight are zero.
const std::uint32_t kTable[4096] = {1, 2, 3, 5, 8, 13, 21, 34};
// In a program that can be loaded at any address, the loader fills in these pointers, so their
// page differs from the file. Read in again from there, it would hold addresses that were never
// adjusted.
const char* const kNames[] = {"first", "second", "third"}; // relocated at load
// 32 KiB whose values are written only at run time, so no file could bring them back.
std::uint32_t gWritten[8192];

// Gives the test a virtual call, which goes through a table of function pointers that also depends
// on the load address.
struct Shape
{
    virtual ~Shape() = default;
    virtual int Corners() const = 0;
};
struct Square : Shape
{
    int Corners() const override { return 4; }
};

TEST(ResidentCodePagesTest, GivenBackCodeRunsAgainAndWrittenDataKeepsItsValues)
{
    if (ResidentCodePages::IsTraced())
        GTEST_SKIP() << "traced: nothing is given back";
    // The product wraps around at 32 bits, which is well defined for unsigned values, so the check
    // after the release can compute the same numbers again.
    for (std::uint32_t i = 0; i < 8192; ++i)
        gWritten[i] = i * 2654435761u;
    std::vector<std::uint32_t> heap(100000);
    std::iota(heap.begin(), heap.end(), 7u);
    const std::uint64_t mixed = Mix(42);
    const std::uint64_t tableSum = std::accumulate(std::begin(kTable), std::end(kTable), std::uint64_t(0));
    std::unique_ptr<Shape> shape = std::make_unique<Square>();
    timespec before{};
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &before), 0);

    const std::size_t residentBefore = ResidentCodePages::ResidentFileBytes();
    // The size is unsigned, so with 0 here the check for a smaller size after the release could
    // not pass.
    ASSERT_GT(residentBefore, 0u);
    EXPECT_GT(ReleaseLoadedCodePages(), 0u);
    // The pages are given back (the few this code touches come again).
    EXPECT_LT(ResidentCodePages::ResidentFileBytes(), residentBefore);
    // Two requests in a row, then a wait for both, so that the contents compared below have been
    // through background releases as well.
    ReleaseLoadedCodePagesInBackground();
    ReleaseLoadedCodePagesInBackground();
    WaitForCodePageReleases();

    EXPECT_EQ(Mix(42), mixed);
    EXPECT_EQ(std::accumulate(std::begin(kTable), std::end(kTable), std::uint64_t(0)), tableSum);
    EXPECT_STREQ(kNames[0], "first");
    EXPECT_STREQ(kNames[2], "third");
    EXPECT_EQ(shape->Corners(), 4);
    // A page of this array given back by mistake would have lost its values, since they were never
    // in the file.
    for (std::uint32_t i = 0; i < 8192; ++i)
        ASSERT_EQ(gWritten[i], i * 2654435761u) << i;
    for (std::uint32_t i = 0; i < heap.size(); ++i)
        ASSERT_EQ(heap[i], i + 7u) << i;
    // The C and C++ libraries and the kernel's vdso still answer.
    std::vector<std::string> words = {"pear", "apple", "fig"};
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words.front(), "apple");
    EXPECT_EQ(std::strlen(kNames[1]), 6u);
    timespec after{};
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &after), 0);
    EXPECT_GE(after.tv_sec, before.tv_sec);
}

// Records how many runs overlap and in which order they ran.
struct RunLog
{
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> requested{0};
    std::atomic<int> periodic{0};
    // The list has no lock and relies on runs not overlapping. The tests read it only after the
    // runner has ended.
    std::vector<int> order;

    void Run(bool isPeriodic)
    {
        const int now = ++running;
        int most = mostAtOnce.load();
        // Raises the maximum without a lock. When the exchange fails, it loads the present value
        // into most, so the loop ends once this run's count is stored or another run has stored
        // one at least as high.
        while (now > most && !mostAtOnce.compare_exchange_weak(most, now))
        {
        }
        // Keeps each run open for a while, so that a second one would have time to overlap it if
        // the runner let it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (isPeriodic)
            ++periodic;
        else
            order.push_back(++requested); // only one run at a time writes
        --running;
    }
};

// Constant data on pages of its own, one of which the test patches the way
// a library patches its own stubs: made writable, written, made read-only.
alignas(65536) const unsigned char kPatchedPages[3 * 65536] = {1, 2, 3};

TEST(ResidentCodePagesTest, PagesWrittenInAReadOnlySegmentKeepTheirBytes)
{
    if (ResidentCodePages::IsTraced())
        GTEST_SKIP() << "traced: nothing is given back";
    const long pageSize = sysconf(_SC_PAGESIZE);
    ASSERT_GT(pageSize, 0);
    // The array consists of three parts of 65,536 bytes. With a larger page, the patched part
    // would share its page with a neighbour.
    ASSERT_LE(pageSize, 65536);
    // The middle part, so that an unwritten part lies on either side and the release has to leave
    // out a page between them.
    unsigned char* page = const_cast<unsigned char*>(kPatchedPages) + 65536;
    ASSERT_EQ(mprotect(page, pageSize, PROT_READ | PROT_WRITE), 0);
    // Written through a volatile pointer: clang drops plain stores into an
    // object it knows is constant.
    volatile unsigned char* written = page;
    // The first write gives the process its own copy of the page, and the file keeps the old
    // bytes. Once the protection is back to read-only, the protection no longer tells this page
    // from its neighbours, so a release that went by it alone would lose the bytes.
    written[0] = 0x5a;
    written[pageSize - 1] = 0xa5;
    ASSERT_EQ(mprotect(page, pageSize, PROT_READ), 0);
    // Its unwritten neighbours are read once, so that they are resident.
    const volatile unsigned char* pages = kPatchedPages;
    EXPECT_EQ(pages[0], 1);
    EXPECT_EQ(pages[2 * 65536], 0);

    EXPECT_GT(ReleaseLoadedCodePages(), 0u);

    // The file holds 0 at both places, so reading 0 here would mean that the page was given back
    // and read in again.
    EXPECT_EQ(pages[65536], 0x5a);
    EXPECT_EQ(pages[65536 + pageSize - 1], 0xa5);
    EXPECT_EQ(pages[0], 1);
    EXPECT_EQ(pages[2], 3);
}

TEST(ResidentCodePagesTest, BackgroundRunsFollowOneAnother)
{
    // Declared before the runner, so that it is destroyed after it: the runs made while the runner
    // ends still write here.
    RunLog log;
    {
        ResidentCodePages::SerialBackgroundRunner runner([&log](bool periodic) { log.Run(periodic); });
        // A second thread asks at the same time, so that requests also meet each other and not
        // only a run under way.
        std::thread other(
            [&runner]
            {
                for (int i = 0; i < 4; ++i)
                    runner.Request();
            });
        for (int i = 0; i < 4; ++i)
            runner.Request();
        other.join();
        // The other thread was joined first, so all requests have been made by now. None is merged
        // with another: 4 + 4 gives 8 runs.
        EXPECT_EQ(runner.Wait(), 8u);
        EXPECT_EQ(log.requested.load(), 8);
        // Requests left when the runner ends are still served.
        runner.Request();
        runner.Request();
    }
    EXPECT_EQ(log.requested.load(), 10);
    EXPECT_EQ(log.mostAtOnce.load(), 1);
    EXPECT_EQ(log.periodic.load(), 0);
    // Each run appended its own number, so the entry at index 0 must be 1, the next 2, and so on
    // without a gap.
    for (std::size_t i = 0; i < log.order.size(); ++i)
        EXPECT_EQ(log.order[i], int(i) + 1);
}

TEST(ResidentCodePagesTest, PeriodicRunsStopWhenThePeriodEnds)
{
    RunLog log;
    ResidentCodePages::SerialBackgroundRunner runner([&log](bool periodic) { log.Run(periodic); });
    // The period of 0.5 ms is shorter than the 2 ms a run takes, so the next run falls due while
    // one is still going and an overlap would show.
    runner.SetPeriod(std::chrono::microseconds(500));
    // The loop ends as soon as three periodic runs are counted. The 20 seconds only keep a runner
    // that never starts one from hanging the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (runner.PeriodicRuns() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_GE(runner.PeriodicRuns(), 3u);
    // A request made meanwhile is served between periodic runs.
    runner.Request();
    // Only requested runs are counted here: the answer is 1, although at least three periodic runs
    // have passed.
    EXPECT_EQ(runner.Wait(), 1u);
    // A period of zero ends the periodic runs, while the runner itself lives on.
    runner.SetPeriod(std::chrono::microseconds(0));
    // A periodic run under way when the period ended may still finish.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The count is taken after the pause for a last run. The 30 ms that follow would have room for
    // several more runs, so an unchanged count shows that they have stopped.
    const std::size_t stopped = runner.PeriodicRuns();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(runner.PeriodicRuns(), stopped);
    EXPECT_EQ(log.mostAtOnce.load(), 1);
    EXPECT_EQ(log.requested.load(), 1);
}
} // namespace
