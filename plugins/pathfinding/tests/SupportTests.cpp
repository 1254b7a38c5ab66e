// The locked path stack, byte fill, tag mask text, debug colours, the
// stopwatch profile, scan progress and the section profiler.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/Threads.h"
#include "plugins/pathfinding/ByteArrayFill.h"
#include "plugins/pathfinding/GraphDebugColors.h"
#include "plugins/pathfinding/LockedPathStack.h"
#include "plugins/pathfinding/PathMath.h"
#include "plugins/pathfinding/PathfindingArrays.h"
#include "plugins/pathfinding/SectionProfiler.h"
#include "plugins/pathfinding/StopwatchProfile.h"
#include "plugins/pathfinding/TagMaskPair.h"
#include "plugins/pathfinding/VelocityObstacle.h"
#include "plugins/pathfinding/VoxelHelpers.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedMemberTable.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace support_tests
{
using DazazEngine::Color;
using namespace Pathfinding;

// Runs small helpers through their own calls and compares the results with exact values, log lines
// or the class name of a managed raise. The runtime is started once for the whole suite, while
// each test makes its own objects. Some state outlives a test: the current debug colours and the
// section profiler's tables are static, so those tests clear or reset them. A log capture or
// stdout capture has to begin before the call whose output it counts. One test reaches the helpers
// by method name through class records instead of direct C++ calls.
class SupportTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests")); }
    static System::String* Text(const char* s) { return System::String::New(s); }
};

TEST_F(SupportTest, LockedPathStackPopsTheNewestFirst)
{
    // PopAll hands over the whole chain at once, linked through next with the newest path at the
    // head. Pushing a, b, c therefore gives c, b, a, null, and an empty stack gives null.
    auto* stack = ro2ded::New<LockedPathStack>();
    EXPECT_EQ(nullptr, stack->PopAll());
    Path* a = ro2ded::New<Path>();
    Path* b = ro2ded::New<Path>();
    Path* c = ro2ded::New<Path>();
    stack->Push(a);
    stack->Push(b);
    stack->Push(c);
    Path* chain = stack->PopAll();
    ASSERT_EQ(c, chain);
    ASSERT_EQ(b, chain->next);
    ASSERT_EQ(a, chain->next->next);
    EXPECT_EQ(nullptr, a->next);
    EXPECT_EQ(nullptr, stack->PopAll());
    // A null path raises with the lock released: the next push still works.
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { stack->Push(nullptr); }).className);
    // The push comes from a second thread because a lock still held by this one would block it,
    // even if the lock lets its owner enter again. The join makes sure the push is finished before
    // the stack is read.
    std::thread other(
        [&]
        {
            ro2ded::ThreadAttachScope attach;
            stack->Push(a);
        });
    other.join();
    EXPECT_EQ(a, stack->PopAll());
}

TEST_F(SupportTest, LockedPathStackLosesNothingAcrossThreads)
{
    auto* stack = ro2ded::New<LockedPathStack>();
    constexpr int kThreads = 4, kPaths = 500;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&]
            {
                // Each pushing thread stays attached to the runtime for as long as it allocates
                // and pushes paths.
                ro2ded::ThreadAttachScope attach;
                for (int i = 0; i < kPaths; ++i)
                    stack->Push(ro2ded::New<Path>());
            });
    int popped = 0;
    // Popping starts while the pushers still run, so pushes and pops overlap. The limit of 1000
    // rounds ends the loop even if a path is lost. A popped chain is already off the stack, so
    // following next here does not compete with new pushes.
    for (int round = 0; round < 1000 && popped < kThreads * kPaths; ++round)
        for (Path* p = stack->PopAll(); p != nullptr; p = p->next)
            ++popped;
    for (std::thread& th : threads)
        th.join();
    // Paths pushed after the last round above are still on the stack. Draining it after the joins
    // makes the total exact: 4 threads times 500 paths is 2000, and a lost or repeated path would
    // change it.
    for (Path* p = stack->PopAll(); p != nullptr; p = p->next)
        ++popped;
    EXPECT_EQ(kThreads * kPaths, popped);
}

TEST_F(SupportTest, ByteFillCoversEveryLength)
{
    // Covers the empty array, a single byte, 32 with its neighbour 33, and 4097, one past 4096. A
    // fill that copies in blocks would show a missed tail at such lengths.
    for (int32_t length : {0, 1, 10, 32, 33, 100, 1000, 4097})
    {
        auto* bytes = System::ArrayOf<uint8_t>::New(length);
        ByteArrayFill::Fill(bytes, 0xAB);
        for (int32_t i = 0; i < length; ++i)
            ASSERT_EQ(0xAB, bytes->Data()[i]) << length << " at " << i;
    }
    // A null array raises an argument error, not the null reference that ShrinkCopy gives below.
    EXPECT_EQ("System.ArgumentNullException", ManagedRaiseOf([] { ByteArrayFill::Fill(nullptr, 1); }).className);
}

TEST_F(SupportTest, ShrinkCopyKeepsAtMostTheFirstNElements)
{
    auto* ints = System::ArrayOf<int32_t>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        ints->Data()[i] = 10 + i;
    struct Case
    {
        int32_t n;
        std::vector<int32_t> kept;
    };
    // The count is an upper limit: 2 of {10, 11, 12} keeps {10, 11}, and 50 is cut to the 3
    // elements there are.
    for (const Case& c : {Case{0, {}}, Case{2, {10, 11}}, Case{3, {10, 11, 12}}, Case{50, {10, 11, 12}}})
    {
        System::ArrayOf<int32_t>* copy = PathfindingArrays::ShrinkCopy(ints, c.n);
        // The result is a new array even when nothing is cut off, so a caller may change it
        // without touching the source.
        EXPECT_NE(ints, copy);
        EXPECT_EQ(c.kept, std::vector<int32_t>(copy->Data(), copy->Data() + copy->get_Length())) << c.n;
    }
    auto* points = System::ArrayOf<Int3>::New(2);
    points->Data()[1] = Int3(1, 2, 3);
    EXPECT_EQ(Int3(1, 2, 3), PathfindingArrays::ShrinkCopy(points, 2)->Data()[1]);
    auto* objects = System::ArrayOf<System::Object*>::New(2);
    objects->Data()[0] = ints;
    // Copying an array of references is shallow: the element is the same ints object, not a
    // duplicate.
    EXPECT_EQ(ints, PathfindingArrays::ShrinkCopy(objects, 1)->Data()[0]);
    EXPECT_EQ("System.NullReferenceException",
              ManagedRaiseOf([] { PathfindingArrays::ShrinkCopy<int32_t>(nullptr, 1); }).className);
}

TEST_F(SupportTest, TagMasksPrintInTwosComplementBase2)
{
    // Leading zeros are left out, so 5 prints as 101 and 0 as a single 0. Negative masks fill all
    // 32 digits: -2 is 31 ones and a zero, INT32_MIN a one and 31 zeros.
    EXPECT_EQ("0 | 0", TagMaskPair().ToString()->ToUtf8());
    EXPECT_EQ("101 | 0", TagMaskPair(5, 0).ToString()->ToUtf8());
    EXPECT_EQ(std::string(32, '1') + " | 10000000000000000000000000000000",
              TagMaskPair(-1, INT32_MIN).ToString()->ToUtf8());
    EXPECT_EQ(std::string("11111111111111111111111111111110") + " | 1", TagMaskPair(-2, 1).ToString()->ToUtf8());
}

TEST_F(SupportTest, DebugColoursBecomeCurrentAndShareTheAreaArray)
{
    auto* colours = ro2ded::New<GraphDebugColors>();
    // The class-wide table starts with its own mesh colour, unless a manager
    // started earlier in this process already made a colour set current.
    EXPECT_TRUE(GraphDebugColors::MeshColor == (Color{0, 0, 0, 0.5f}) ||
                GraphDebugColors::MeshColor == colours->meshColor);
    // Clears the static table, which an earlier colour set may have filled, so that the next
    // lookup runs without one.
    GraphDebugColors::AreaColors = nullptr;
    EXPECT_EQ((Color{0.25f, 0.5f, 0.5f, 1}), GraphDebugColors::GetAreaColor(5));
    auto* areas = System::ArrayOf<Color>::New(3);
    areas->Data()[2] = Color{0.1f, 0.2f, 0.3f, 0.4f};
    colours->areaColors = areas;
    colours->nodeConnectionColor = Color{0.5f, 0.5f, 0.5f, 1};
    // Makes the instance's colours the static ones. The mesh colour was not assigned here, so its
    // default is what the next check finds.
    colours->MakeCurrent();
    EXPECT_EQ((Color{0.125f, 0.686f, 0, 0.19f}), GraphDebugColors::MeshColor);
    EXPECT_EQ((Color{0.5f, 0.5f, 0.5f, 1}), GraphDebugColors::NodeConnection);
    EXPECT_EQ((Color{0.1f, 0.2f, 0.3f, 0.4f}), GraphDebugColors::GetAreaColor(2));
    // The table has 3 entries, so index 3 is the first one past it and gets a computed colour.
    EXPECT_EQ(PathMath::IntToColor(3, 1), GraphDebugColors::GetAreaColor(3));
    // The area is unsigned for the bounds check but turns into -1 for the colour computation.
    // Compared as a signed number, -1 would pass as less than 3 and read in front of the array.
    EXPECT_EQ(PathMath::IntToColor(-1, 1), GraphDebugColors::GetAreaColor(0xFFFFFFFFu));
    // Changing the array after MakeCurrent shows up in the lookup, which proves that the table is
    // shared and not copied.
    areas->Data()[2] = Color{1, 1, 0, 1};
    EXPECT_EQ((Color{1, 1, 0, 1}), GraphDebugColors::GetAreaColor(2));
    // Leaves no table behind for code that runs later in this process.
    GraphDebugColors::AreaColors = nullptr;
}

TEST_F(SupportTest, StopwatchProfileControlValuesAndReport)
{
    auto* same = ro2ded::New<StopwatchProfile>(Text("same"));
    same->Start();
    // The first Stop sets the control value and later ones must repeat it. Here both laps give 5;
    // for the next profile 5 followed by 6 raises.
    same->Stop(5);
    same->Start();
    same->Stop(5);
    EXPECT_EQ(5, same->GetControlValue());
    auto* differs = ro2ded::New<StopwatchProfile>(Text("differs"));
    differs->Stop(5);
    const ManagedRaise raised = ManagedRaiseOf([&] { differs->Stop(6); });
    EXPECT_EQ("System.Exception", raised.className);
    EXPECT_NE(std::string::npos, raised.message.find("5 != 6"));
    auto* fresh = ro2ded::New<StopwatchProfile>(Text("fresh"));
    auto* fresh2 = ro2ded::New<StopwatchProfile>(Text("fresh2"));
    // Two profiles without a control value agree with each other, so this must not raise.
    fresh->CheckControl(fresh2);
    const ManagedRaise mismatch = ManagedRaiseOf([&] { fresh->CheckControl(same); });
    EXPECT_NE(std::string::npos, mismatch.message.find("fresh same"));
    // The unset value is compared like any other number, so the message shows 1073741824 against
    // the 5 of the other profile.
    EXPECT_NE(std::string::npos, mismatch.message.find("1073741824 != 5"));
    EXPECT_EQ("System.NullReferenceException", ManagedRaiseOf([&] { fresh->CheckControl(nullptr); }).className);
    const std::string report = fresh->ToString()->ToUtf8();
    EXPECT_EQ(0u, report.find("fresh #0 "));
    // A profile with no laps still gives a report, with nan in it, instead of raising.
    EXPECT_NE(std::string::npos, report.find("nan"));
    LogCapture log;
    same->Log();
    EXPECT_EQ(1, log.CountMessages("same #2 ", kLogTypeLog));

    const ScanProgress progress(0.05f, Text("Scanning graph 1 of 2"));
    EXPECT_EQ(0.05f, progress.progress);
    EXPECT_EQ("Scanning graph 1 of 2", progress.description->ToUtf8());
}

// The seconds a report gives as the total runtime.
double ReportedRuntime(const std::string& report)
{
    const size_t at = report.find("Total runtime: ");
    // 15 is the length of the label "Total runtime: ", so atof starts at the number. A missing
    // label gives -1, which fails the caller's lower bound.
    return at == std::string::npos ? -1.0 : std::atof(report.c_str() + at + 15);
}

// The bytes the report line of a tag gives, from its last column.
double ReportedBytes(const std::string& report, const std::string& tag)
{
    // Finds only a tag as wide as the name column. A shorter tag is padded before the bar, so this
    // search would miss it and return -1.
    const size_t line = report.find("\n" + tag + " | ");
    if (line == std::string::npos)
        return -1.0;
    const std::string row = report.substr(line + 1, report.find('\n', line + 1) - line - 1);
    // The row ends in a number and a unit, split at the last two spaces. An ending of "64.5 kb"
    // gives 64.5 * 1024 = 66048, and an unknown unit counts as plain bytes.
    const size_t unit = row.find_last_of(' ');
    const size_t number = row.find_last_of(' ', unit - 1);
    const double value = std::atof(row.c_str() + number + 1);
    const std::string name = row.substr(unit + 1);
    return value * (name == "kb" ? 1024.0 : name == "mb" ? 1048576.0 : name == "gb" ? 1073741824.0 : 1.0);
}

TEST_F(SupportTest, SectionProfilerReports)
{
    LogCapture log;
    // Before anything was timed, the runtime counts from start-up.
    const double early = ReportedRuntime(SectionProfiler::ResultsText());
    EXPECT_LE(0.0, early);
    EXPECT_GT(3600.0, early);
    SectionProfiler::Reset();
    // Ending a section that was never started logs an error and adds no row to the results.
    SectionProfiler::EndProfile(Text("never"));
    EXPECT_EQ(1, log.CountMessages("never", kLogTypeError));
    EXPECT_EQ(std::string::npos, SectionProfiler::ResultsText().find("never"));

    const std::string longTag = "a-rather-long-section-name";
    // The section's bytes are the change in memory in use: a collection
    // inside the section would take away what earlier tests left.
    ro2ded::DisableCollection();
    SectionProfiler::StartProfile(Text(longTag.c_str()));
    // Volatile makes the compiler keep the store and the later reads of this pointer, so the
    // 65536-byte array is not optimised away.
    auto* volatile garbage = System::ArrayOf<uint8_t>::New(1 << 16);
    SectionProfiler::EndProfile(Text(longTag.c_str()));
    ro2ded::EnableCollection();
    EXPECT_NE(nullptr, garbage);
    SectionProfiler::StartProfile(Text("short"));
    SectionProfiler::EndProfile(Text("short"));
    const std::string results = SectionProfiler::ResultsText();
    // The name column is as wide as the longest tag.
    EXPECT_NE(std::string::npos, results.find("\nshort" + std::string(longTag.size() - 5, ' ') + " | "));
    EXPECT_NE(std::string::npos, results.find("\n" + longTag + " | "));
    // A lower bound, because an array also takes some memory beyond its 65536 data bytes.
    EXPECT_LE(65536.0, ReportedBytes(results, longTag));
    EXPECT_EQ(1 << 16, garbage->get_Length());

    auto* names = System::ArrayOf<System::String*>::New(3);
    names->Data()[0] = Text("alpha");
    names->Data()[1] = Text("beta");
    names->Data()[2] = Text("gamma");
    SectionProfiler::InitializeFastProfile(names);
    // Three names give five entries, as the profiler adds two of its own after them.
    EXPECT_EQ(5, SectionProfiler::FastEntryCount());
    SectionProfiler::StartFastProfile(0);
    SectionProfiler::EndFastProfile(0);
    // Entry 1 is started but never ended, so beta must stay out of the report. Index 99 lies past
    // the table and must be ignored.
    SectionProfiler::StartFastProfile(1);
    SectionProfiler::StartFastProfile(99);
    // Calibration entry: index 3.
    for (int i = 0; i < 1000; ++i)
    {
        SectionProfiler::StartFastProfile(3);
        SectionProfiler::EndFastProfile(3);
    }
    const std::string fast = SectionProfiler::FastResultsText();
    // Names and counts are right-aligned to ten characters: alpha gets five spaces, 1000 gets six.
    EXPECT_NE(std::string::npos, fast.find("     alpha|"));
    EXPECT_EQ(std::string::npos, fast.find("beta"));
    EXPECT_NE(std::string::npos, fast.find("      1000|"));
    SectionProfiler::PrintResults();
    SectionProfiler::PrintFastResults();
    EXPECT_EQ(2, log.CountMessages("Profile results", kLogTypeLog));
}

// Helpers a script reaches through their class records: a profile stopped
// without a control value and printed to the console, the voxelizer's
// number helpers and timers, and the side tests of the velocity obstacles.
TEST_F(SupportTest, ScriptsReachTheProfilingAndNumberHelpersThroughTheRecords)
{
    using managed_member_table::Case;
    auto* profile = ro2ded::New<StopwatchProfile>(Text("lap"));
    RuntimeClass* profiles = ro2ded::ClassOf<StopwatchProfile>();
    for (int i = 0; i < 2; ++i)
    {
        profile->Start();
        // The empty parentheses name the overload without a control value, apart from the one that
        // takes a number.
        managed_member_table::ExpectResults(profiles, {{"Stop()", profile, {}, nullptr}});
    }
    const std::string report = profile->ToString()->ToUtf8();
    EXPECT_EQ(0u, report.find("lap #2 ")) << report;
    EXPECT_EQ(StopwatchProfile::kNoControl, profile->GetControlValue()) << "no control value given";
    testing::internal::CaptureStdout();
    managed_member_table::ExpectResults(profiles, {{"ConsoleLog", profile, {}, nullptr}});
    EXPECT_EQ(report + "\n", testing::internal::GetCapturedStdout());

    const auto i = [](int32_t v) { return ro2ded::Box(v); };
    const auto f = [](float v) { return ro2ded::Box(v); };
    // The all-negative case would fail if the maximum started from 0. ToMillis takes seconds and
    // keeps two decimals: 0.0125 becomes 12.50.
    managed_member_table::ExpectResults(
        ro2ded::ClassOf<VoxelHelpers>(),
        {
            {"Max4(Int32,Int32,Int32,Int32)", nullptr, {i(3), i(9), i(-2), i(4)}, i(9)},
            {"Max4(Int32,Int32,Int32,Int32)", nullptr, {i(-7), i(-9), i(-8), i(-7)}, i(-7)},
            {"Min4(Single,Single,Single,Single)", nullptr, {f(3), f(-1.5f), f(2), f(0)}, f(-1.5f)},
            {"Min4(Single,Single,Single,Single)", nullptr, {f(1), f(2), f(3), f(0.5f)}, f(0.5f)},
            {"ToMillis", nullptr, {f(0.0125f)}, Text("12.50")},
        });
    LogCapture log;
    // The rows run in order and build on each other. The flag of EndAdditiveTimer decides whether
    // that lap is logged, so two laps leave one line.
    managed_member_table::ExpectResults(ro2ded::ClassOf<VoxelHelpers>(),
                                        {
                                            {"StartTimer", nullptr, {}, nullptr},
                                            {"EndTimer", nullptr, {Text("voxelize")}, nullptr},
                                            {"StartAdditiveTimer", nullptr, {ro2ded::Box(true)}, nullptr},
                                            {"EndAdditiveTimer", nullptr, {Text("laps"), ro2ded::Box(false)}, nullptr},
                                            {"StartAdditiveTimer", nullptr, {ro2ded::Box(false)}, nullptr},
                                            {"EndAdditiveTimer", nullptr, {Text("laps"), ro2ded::Box(true)}, nullptr},
                                        });
    EXPECT_EQ(1, log.CountMessages("voxelize took ", kLogTypeLog));
    EXPECT_EQ(2, log.CountMessages(" ms", kLogTypeLog)) << "one line per logged timer";
    EXPECT_EQ(1, log.CountMessages("laps took ", kLogTypeLog)) << "only the logged lap";

    const auto v2 = [](float x, float y) { return ro2ded::Box(DazazEngine::Vector2{x, y}); };
    // The second argument is a direction, not a point. From (1,1) along (0,2), the point (4,1) is
    // offset by (3,0), giving 3 * 2 - 0 * 0 = 6. Positive means right of the line, and 0, on the
    // line, counts as right.
    managed_member_table::ExpectResults(
        ro2ded::ClassOf<VelocityObstacle>(),
        {
            {"SignedSide", nullptr, {v2(0, 0), v2(1, 0), v2(0, 1)}, f(-1)},
            {"SignedSide", nullptr, {v2(0, 0), v2(1, 0), v2(0, -2)}, f(2)},
            {"SignedSide", nullptr, {v2(1, 1), v2(0, 2), v2(4, 1)}, f(6)},
            {"IsRightOfOrOn", nullptr, {v2(0, 0), v2(1, 0), v2(0, 1)}, ro2ded::Box(false)},
            {"IsRightOfOrOn", nullptr, {v2(0, 0), v2(1, 0), v2(0, -1)}, ro2ded::Box(true)},
            {"IsRightOfOrOn", nullptr, {v2(0, 0), v2(1, 0), v2(5, 0)}, ro2ded::Box(true)},
        });
}
} // namespace support_tests
