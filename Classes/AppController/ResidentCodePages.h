#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

// Gives back the resident pages of the program's and its libraries' code and
// constant data. Most of it (the driver's shader compiler, start-up code) is
// touched once while the engine and its first scene start and rarely again;
// those pages are clean copies of the files, so the kernel may drop them and
// reads them in again from the file when they are touched.

namespace ResidentCodePages
{
// A page range [begin, end).
struct PageRange
{
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
};

// The whole pages of a loaded, non-writable segment [start, start + size)
// that may be given back: partial pages at either end are kept (they may
// share a page with a neighbouring segment), and so is the relocated
// read-only range [relroBegin, relroEnd) (empty when begin == end), which the
// loader wrote. Writes at most two ranges into 'out' and returns their count.
int ReleasableRanges(std::uintptr_t start, std::size_t size, std::uintptr_t relroBegin, std::uintptr_t relroEnd,
                     std::size_t pageSize, PageRange out[2]);

// What a scan of the page tables found in a run of pages [begin, end): the
// pages are resident (kResident), copies of the file (kFromFile: the
// program never wrote them), or swapped out (kSwapped). Pages in no run have
// nothing mapped.
enum PageState : unsigned
{
    kResident = 1u << 0,
    kFromFile = 1u << 1,
    kSwapped = 1u << 2,
};
struct ScannedRun
{
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    unsigned state = 0;
};

// The ranges of 'range' to give back, given the runs a scan found in it
// (sorted, not overlapping, page-aligned): every page that was written or
// swapped out is kept, and the rest is given back in as few ranges as
// possible (pages with nothing mapped join their neighbours: giving them
// back costs nothing); a range holding no resident copy of the file is left
// out, it would give nothing back. Appends to 'out'; returns the resident
// bytes the ranges hold.
std::size_t ChooseReleaseRanges(const PageRange& range, const ScannedRun* runs, std::size_t count,
                                std::vector<PageRange>& out);

// Gives back the pages of 'ranges' (their bytes read as the file's, or as
// zeros in anonymous memory, when touched again), as many ranges as the
// kernel takes in one call: each call costs every processor running the
// process's threads a TLB flush. A range the kernel refuses (not mapped) is
// passed over and the others are still given back. Returns the bytes of
// the ranges given back.
std::size_t GiveBackRanges(const std::vector<PageRange>& ranges);

// When a background release is due while resident memory grows: once the
// resident size is 'step' bytes above the lowest it was since the last
// release and, with a ceiling, the process's whole resident size has reached
// the ceiling: below it, pages are kept rather than read in again. A step of
// 0 never releases. Not thread-safe.
class GrowthTrigger
{
public:
    explicit GrowthTrigger(std::size_t step, std::size_t ceiling = 0) : m_Step(step), m_Ceiling(ceiling) {}
    // Takes a reading of the releasable resident size and of the whole
    // resident size (0: unknown); true when a release is due.
    bool Due(std::size_t resident, std::size_t totalResident = 0);
    // The resident size right after a release (0: unknown).
    void Released(std::size_t resident) { m_Lowest = resident != 0 ? resident : SIZE_MAX; }

private:
    std::size_t m_Step;
    std::size_t m_Ceiling;
    std::size_t m_Lowest = SIZE_MAX;
};

// The process's resident size in bytes: all of it, and the pages mapped
// from files (code, constant data and shared mappings), the part a release
// can give back. Both 0 when they cannot be read.
struct ResidentSizes
{
    std::size_t total = 0;
    std::size_t fromFiles = 0;
};
ResidentSizes ReadResidentSizes();
std::size_t ResidentFileBytes();

// True when a debugger (or any tracer) is attached to the process: its
// breakpoints live in private copies of code pages, which must be kept.
bool IsTraced();

// Runs a piece of work on a helper thread, one run after another: each
// request is served by one more run (the work's argument false), and while a
// period is set the work also runs once every period (argument true). The thread starts with the first request or
// period; the destructor serves the runs still requested and joins it.
class SerialBackgroundRunner
{
public:
    explicit SerialBackgroundRunner(std::function<void(bool periodic)> work);
    ~SerialBackgroundRunner();
    SerialBackgroundRunner(const SerialBackgroundRunner&) = delete;
    SerialBackgroundRunner& operator=(const SerialBackgroundRunner&) = delete;

    void Request();
    // A period of 0 ends the periodic runs.
    void SetPeriod(std::chrono::microseconds period);
    // Waits until every run requested so far has finished; the number of
    // requested runs finished.
    std::size_t Wait();
    // The periodic runs finished so far.
    std::size_t PeriodicRuns();

private:
    void Loop();

    std::function<void(bool periodic)> m_Work;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::size_t m_Requested = 0;
    std::size_t m_Finished = 0;
    std::size_t m_PeriodicRuns = 0;
    std::chrono::microseconds m_Period{0};
    bool m_Stopping = false;
    std::thread m_Thread;
};
} // namespace ResidentCodePages

// Gives back the clean whole pages of every loaded object's non-writable
// segments; returns the bytes advised. Nothing while the process is traced.
// Objects with text relocations and the kernel's vdso are left alone.
std::size_t ReleaseLoadedCodePages();

// The same on the helper thread, after the release requested before it;
// returns at once. The releases still pending are waited for at exit.
void ReleaseLoadedCodePagesInBackground();
// Until called with a step of 0, the helper thread reads the resident size
// mapped from files every checkPeriod and releases whenever it grew by
// 'step' bytes since the last release (growth of the heap, which a release
// cannot give back, causes none) while the whole resident size is at or
// above 'ceiling' (0: whatever it is): while start-up runs through code it
// needs once (loading the driver and its shader compiler, the engine's and
// the first scene's set-up, the first frames' shader compiles), what it
// leaves behind does not pile up, and below the ceiling nothing is read in
// twice.
void ReleaseLoadedCodePagesOnGrowth(std::size_t step, std::chrono::microseconds checkPeriod, std::size_t ceiling = 0);
// Waits for the background releases requested so far.
void WaitForCodePageReleases();
