#include <gtest/gtest.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <thread>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/ro2ded/StackFrames.h"

namespace stack_frames_tests
{
TEST(StackFrames, DemangledNamesSplitIntoScopesAndParameters)
{
    const struct
    {
        const char* demangled;
        const char* namespaze;
        const char* className;
        const char* method;
        std::vector<std::string> parameters;
    } cases[] = {
        {"DazazEngine::Debug::DebugLog(System::Object*)", "DazazEngine", "Debug", "DebugLog", {"System.Object*"}},
        {"Game::UI::Panel::Show() const", "Game.UI", "Panel", "Show", {}},
        {"Free(int, float)", "", "", "Free", {"int", "float"}},
        {"ns::(anonymous namespace)::Worker::Run(void)", "ns.(anonymous namespace)", "Worker", "Run", {}},
        {"ns::Box<int, float>::Take(std::pair<int, int> const&, int (*)(int))",
         "ns",
         "Box<int, float>",
         "Take",
         {"std.pair<int, int> const&", "int (*)(int)"}},
        {"plain_symbol", "", "", "plain_symbol", {}},
    };
    for (const auto& c : cases)
    {
        const ro2ded::StackFrameInfo frame = ro2ded::ParseFunctionName(c.demangled);
        EXPECT_EQ(c.namespaze, frame.namespaze) << c.demangled;
        EXPECT_EQ(c.className, frame.className) << c.demangled;
        EXPECT_EQ(c.method, frame.method) << c.demangled;
        EXPECT_EQ(c.parameters, frame.parameterTypes) << c.demangled;
    }
}

// The capture leaves out its caller: here that is this helper.
[[gnu::noinline]] std::vector<ro2ded::StackFrameInfo> CaptureFromHelper()
{
    std::vector<ro2ded::StackFrameInfo> frames = ro2ded::CaptureStackFrames(0);
    // Keeps the call out of tail position: an optimiser would otherwise jump
    // to the capture and leave this frame off the stack.
    asm volatile("" ::: "memory");
    return frames;
}

TEST(StackFrames, CaptureStartsAtTheCallersCaller)
{
    const std::vector<ro2ded::StackFrameInfo> frames = CaptureFromHelper();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ("TestBody", frames[0].method);
    EXPECT_EQ("StackFrames_CaptureStartsAtTheCallersCaller_Test", frames[0].className);
    EXPECT_EQ("stack_frames_tests", frames[0].namespaze);
    // The same stack again, now from the names already looked up.
    const std::vector<ro2ded::StackFrameInfo> again = CaptureFromHelper();
    ASSERT_EQ(frames.size(), again.size());
    for (size_t i = 0; i < frames.size(); ++i)
    {
        EXPECT_EQ(frames[i].namespaze, again[i].namespaze) << i;
        EXPECT_EQ(frames[i].className, again[i].className) << i;
        EXPECT_EQ(frames[i].method, again[i].method) << i;
        EXPECT_EQ(frames[i].parameterTypes, again[i].parameterTypes) << i;
    }
}
// Captures made while the index is being made ahead wait for it (or make it
// themselves when they come first): either way they name their frames as a
// capture made alone does.
TEST(StackFrames, CapturesRacingTheIndexMadeAheadNameTheirFrames)
{
    ro2ded::IndexStackFrameNamesAhead();
    std::vector<ro2ded::StackFrameInfo> threadFrames[3];
    std::vector<std::thread> threads;
    for (auto& frames : threadFrames)
        threads.emplace_back([&frames] { frames = CaptureFromHelper(); });
    const std::vector<ro2ded::StackFrameInfo> frames = CaptureFromHelper();
    for (std::thread& thread : threads)
        thread.join();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ("TestBody", frames[0].method);
    EXPECT_EQ("StackFrames_CapturesRacingTheIndexMadeAheadNameTheirFrames_Test", frames[0].className);
    // The threads ran the same code: the same names, frame by frame.
    for (const auto& other : threadFrames)
    {
        ASSERT_EQ(threadFrames[0].size(), other.size());
        for (size_t i = 0; i < other.size(); ++i)
            EXPECT_EQ(threadFrames[0][i].method, other[i].method) << i;
    }
    // Once per process: a second call starts nothing.
    ro2ded::IndexStackFrameNamesAhead();
    const std::vector<ro2ded::StackFrameInfo> again = CaptureFromHelper();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(frames[0].className, again[0].className);
}

// Loading an object keeps the names of those loaded before and names the
// new one's functions; unloading it starts the names afresh. At each step a
// capture names this test, and a function of the loaded object is named as
// the loader names it.
TEST(StackFrames, NamesFollowObjectsLoadedAndUnloaded)
{
    const std::vector<ro2ded::StackFrameInfo> before = CaptureFromHelper();
    ASSERT_FALSE(before.empty());
    void* library = dlopen("libresolv.so.2", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(nullptr, library);
    const void* function = dlsym(library, "__b64_ntop");
    ASSERT_NE(nullptr, function);
    const std::vector<ro2ded::StackFrameInfo> loaded = CaptureFromHelper();
    ASSERT_FALSE(loaded.empty());
    EXPECT_EQ(before[0].className, loaded[0].className);
    EXPECT_EQ("TestBody", loaded[0].method);
    Dl_info info{};
    ASSERT_NE(0, dladdr(function, &info));
    const char* name = nullptr;
    const void* start = nullptr;
    size_t size = 0;
    ASSERT_TRUE(ro2ded::StackFramesDetail::NameAddress(static_cast<const char*>(function) + 1, &name, &start, &size));
    EXPECT_STREQ(info.dli_sname, name);
    EXPECT_EQ(info.dli_saddr, start);
    ASSERT_EQ(0, dlclose(library));
    const std::vector<ro2ded::StackFrameInfo> unloaded = CaptureFromHelper();
    ASSERT_FALSE(unloaded.empty());
    EXPECT_EQ(before[0].className, unloaded[0].className);
    EXPECT_EQ("TestBody", unloaded[0].method);
}

namespace
{
// The executable segments of the program and of the C library.
int AddCodeSegments(dl_phdr_info* info, size_t, void* segments)
{
    const bool program = info->dlpi_name == nullptr || info->dlpi_name[0] == 0;
    if (!program && std::strstr(info->dlpi_name, "libc.so") == nullptr)
        return 0;
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0)
            static_cast<std::vector<std::pair<uintptr_t, uintptr_t>>*>(segments)->emplace_back(
                info->dlpi_addr + header.p_vaddr, info->dlpi_addr + header.p_vaddr + header.p_memsz);
    }
    return 0;
}
} // namespace

// The index answers exactly as dladdr does: the same symbol (name, start,
// size) or none, at addresses spread over the program's and the C library's
// code, at the edges of exported functions and in exported data (which the
// index leaves to dladdr).
TEST(StackFrames, AddressesAreNamedExactlyAsTheLoaderNamesThem)
{
    std::vector<std::pair<uintptr_t, uintptr_t>> segments;
    dl_iterate_phdr(&AddCodeSegments, &segments);
    ASSERT_GE(segments.size(), 2u);
    std::vector<uintptr_t> addresses;
    for (const auto& segment : segments)
    {
        const uintptr_t step = (segment.second - segment.first) / 1500 + 1;
        for (uintptr_t at = segment.first; at < segment.second; at += step)
            addresses.push_back(at);
    }
    for (const void* function : {reinterpret_cast<const void*>(&ro2ded::ParseFunctionName),
                                 reinterpret_cast<const void*>(&ro2ded::CaptureStackFrames),
                                 reinterpret_cast<const void*>(&std::qsort), static_cast<const void*>(&environ),
                                 static_cast<const void*>(&stdout), static_cast<const void*>(&typeid(std::exception))})
    {
        Dl_info info{};
        void* entry = nullptr;
        ASSERT_NE(0, dladdr1(function, &info, &entry, RTLD_DL_SYMENT));
        ASSERT_NE(nullptr, entry);
        const uintptr_t start = reinterpret_cast<uintptr_t>(info.dli_saddr);
        const uintptr_t size = static_cast<const ElfW(Sym)*>(entry)->st_size;
        for (uintptr_t at : {start - 1, start, start + 1, start + size - 1, start + size})
            addresses.push_back(at);
    }
    int named = 0;
    for (uintptr_t at : addresses)
    {
        const void* address = reinterpret_cast<const void*>(at);
        Dl_info info{};
        void* entry = nullptr;
        const bool expected =
            dladdr1(address, &info, &entry, RTLD_DL_SYMENT) != 0 && info.dli_sname != nullptr && entry != nullptr;
        const char* name = nullptr;
        const void* start = nullptr;
        size_t size = 0;
        ASSERT_EQ(expected, ro2ded::StackFramesDetail::NameAddress(address, &name, &start, &size)) << address;
        if (!expected)
            continue;
        ++named;
        EXPECT_STREQ(info.dli_sname, name) << address;
        EXPECT_EQ(info.dli_saddr, start) << address;
        EXPECT_EQ(static_cast<const ElfW(Sym)*>(entry)->st_size, size) << address;
    }
    // Most of the sampled code lies inside exported functions.
    EXPECT_GT(named, static_cast<int>(addresses.size() / 4));
}

// The index is sorted by value with the entries of one value in the order
// they were yielded (dladdr's order, which decides between aliases), as a
// stable sort leaves them, whether a value's run of the same high half is
// short, long or spread over several runs.
TEST(StackFrames, SymbolEntriesSortByValueKeepingTheOrderOfTies)
{
    // A symbol's value and its index, as the walk yields them.
    struct Yielded
    {
        std::uint32_t value;
        std::uint32_t index;
    };
    std::vector<Yielded> longRun;
    // Longer than a short run: both low bytes vary, and ties come in a
    // descending index order that an unstable sort would not keep.
    for (std::uint32_t i = 0; i < 300; ++i)
        longRun.push_back(Yielded{0x30000u + (i * 0x9E37u) % 0x2000u, 1000u - i});
    for (std::uint32_t i = 0; i < 40; ++i)
        longRun.push_back(Yielded{0x30000u + (i * 0x9E37u) % 0x2000u, 2000u - i});
    const std::vector<std::vector<Yielded>> cases = {
        {},
        {{7, 1}},
        {{5, 3}, {5, 1}, {5, 2}},
        {{0x10002, 1}, {0x10001, 2}, {0x10002, 0}, {0x10001, 5}},
        {{0xFFFFFFFFu, 1}, {0, 2}, {0x2E00010u, 3}, {0xFFFFFFFFu, 0}, {0x1FFFF, 4}, {0x20000, 5}, {0, 6}},
        // Indices that fill each of an entry's bytes.
        {{9, 0xFFFFFFu}, {3, 0xABCDEFu}, {9, 0x10203u}, {0x50000, 0x800000u}},
        longRun,
    };
    for (size_t c = 0; c < cases.size(); ++c)
    {
        const std::vector<Yielded>& yielded = cases[c];
        // The values the entries index, as a symbol table holds them.
        std::map<std::uint32_t, std::uint32_t> table;
        for (const Yielded& entry : yielded)
            table[entry.index] = entry.value;
        int walks = 0;
        const ro2ded::StackFramesDetail::PackedEntries sorted = ro2ded::StackFramesDetail::SortedByValue(
            [&](auto&& visit)
            {
                ++walks;
                for (const Yielded& entry : yielded)
                    visit(entry.value, entry.index);
            },
            [&table](std::uint32_t index) { return table.at(index); });
        std::vector<Yielded> expected = yielded;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Yielded& a, const Yielded& b) { return a.value < b.value; });
        EXPECT_EQ(2, walks) << c;
        ASSERT_EQ(expected.size(), sorted.size()) << c;
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(expected[i].index, sorted[i]) << c << " at " << i;
    }
}
} // namespace stack_frames_tests
