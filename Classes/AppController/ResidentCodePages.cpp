#include "Classes/AppController/ResidentCodePages.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace ResidentCodePages
{
int ReleasableRanges(std::uintptr_t start, std::size_t size, std::uintptr_t relroBegin, std::uintptr_t relroEnd,
                     std::size_t pageSize, PageRange out[2])
{
    if (pageSize == 0 || (pageSize & (pageSize - 1)) != 0 || size == 0 || start > UINTPTR_MAX - size)
        return 0;
    const std::uintptr_t mask = ~std::uintptr_t(pageSize - 1);
    const std::uintptr_t end = start + size;
    if (start > UINTPTR_MAX - (pageSize - 1))
        return 0;
    const std::uintptr_t first = (start + pageSize - 1) & mask;
    const std::uintptr_t last = end & mask;
    if (first >= last)
        return 0;
    if (relroBegin >= relroEnd || relroEnd <= first || relroBegin >= last)
    {
        out[0] = {first, last};
        return 1;
    }
    // The pages the relocated range touches at all are kept.
    const std::uintptr_t keepBegin = relroBegin & mask;
    const std::uintptr_t keepEnd = relroEnd > UINTPTR_MAX - (pageSize - 1) ? last : (relroEnd + pageSize - 1) & mask;
    int count = 0;
    if (keepBegin > first)
        out[count++] = {first, keepBegin};
    if (keepEnd < last)
        out[count++] = {keepEnd, last};
    return count;
}

std::size_t ChooseReleaseRanges(const PageRange& range, const ScannedRun* runs, std::size_t count,
                                std::vector<PageRange>& out)
{
    std::size_t released = 0;
    std::uintptr_t from = range.begin;
    std::size_t fromFile = 0; // resident file bytes since 'from'
    const auto close = [&](std::uintptr_t to)
    {
        if (to > from && fromFile > 0)
        {
            out.push_back({from, to});
            released += fromFile;
        }
        fromFile = 0;
    };
    std::uintptr_t scanned = range.begin;
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uintptr_t begin = std::max(runs[i].begin, range.begin);
        const std::uintptr_t end = std::min(runs[i].end, range.end);
        if (begin >= end)
            continue;
        // Runs out of order leave the rest unknown: it is kept.
        if (begin < scanned)
            return released;
        scanned = end;
        const unsigned state = runs[i].state;
        const bool written = (state & kSwapped) != 0 || ((state & kResident) != 0 && (state & kFromFile) == 0);
        if (written)
        {
            close(begin);
            from = end;
        }
        else if ((state & kResident) != 0)
            fromFile += end - begin;
    }
    close(range.end);
    return released;
}

namespace
{
std::size_t AdviseOne(const PageRange& range)
{
    const std::size_t bytes = range.end - range.begin;
    return madvise(reinterpret_cast<void*>(range.begin), bytes, MADV_DONTNEED) == 0 ? bytes : 0;
}

} // namespace

// Where the kernel takes this advice for one range a call only (before
// Linux 6.13), the ranges go one by one.
std::size_t GiveBackRanges(const std::vector<PageRange>& ranges)
{
    static std::atomic<bool> oneByOne{false};
    std::size_t advised = 0;
    std::size_t next = 0;
    const int self =
        oneByOne.load(std::memory_order_relaxed) ? -1 : static_cast<int>(syscall(SYS_pidfd_open, getpid(), 0));
    if (self < 0)
        oneByOne.store(true, std::memory_order_relaxed);
    while (self >= 0 && next < ranges.size())
    {
        iovec batch[IOV_MAX];
        const std::size_t count = std::min<std::size_t>(std::size(batch), ranges.size() - next);
        for (std::size_t i = 0; i < count; ++i)
            batch[i] = {reinterpret_cast<void*>(ranges[next + i].begin), ranges[next + i].end - ranges[next + i].begin};
        const ssize_t done = process_madvise(self, batch, count, MADV_DONTNEED, 0);
        if (done < 0 && (errno == EINVAL || errno == ENOSYS || errno == EPERM))
        {
            // Older kernels take this advice for other processes only.
            oneByOne.store(true, std::memory_order_relaxed);
            break;
        }
        // A range it refused ends the call (with an error when it is the
        // first): the ranges before it are done, and it is tried alone.
        std::size_t taken = done > 0 ? std::size_t(done) : 0;
        advised += taken;
        std::size_t i = 0;
        while (i < count && taken >= batch[i].iov_len)
            taken -= batch[i++].iov_len;
        next += i;
        if (i < count)
        {
            advised = advised - taken + AdviseOne(ranges[next]);
            ++next;
        }
    }
    if (self >= 0)
        close(self);
    for (; next < ranges.size(); ++next)
        advised += AdviseOne(ranges[next]);
    return advised;
}

bool GrowthTrigger::Due(std::size_t resident, std::size_t totalResident)
{
    // An unknown size (0) is no reason to release, nor is any with no step.
    if (resident == 0 || m_Step == 0)
        return false;
    if (resident < m_Lowest)
        m_Lowest = resident;
    if (resident - m_Lowest < m_Step)
        return false;
    return m_Ceiling == 0 || (totalResident != 0 && totalResident >= m_Ceiling);
}

ResidentSizes ReadResidentSizes()
{
    ResidentSizes sizes;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr)
        return sizes;
    // Total, resident, resident from files.
    unsigned long pages = 0, resident = 0, fromFiles = 0;
    const bool read = std::fscanf(statm, "%lu %lu %lu", &pages, &resident, &fromFiles) == 3;
    std::fclose(statm);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (read && pageSize > 0)
    {
        sizes.total = std::size_t(resident) * std::size_t(pageSize);
        sizes.fromFiles = std::size_t(fromFiles) * std::size_t(pageSize);
    }
    return sizes;
}

std::size_t ResidentFileBytes()
{
    return ReadResidentSizes().fromFiles;
}

bool IsTraced()
{
    FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr)
        return true; // unknown: keep everything
    char line[256];
    bool traced = false;
    while (std::fgets(line, sizeof(line), status) != nullptr)
    {
        if (std::strncmp(line, "TracerPid:", 10) == 0)
        {
            traced = std::strtol(line + 10, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return traced;
}

SerialBackgroundRunner::SerialBackgroundRunner(std::function<void(bool periodic)> work) : m_Work(std::move(work)) {}

SerialBackgroundRunner::~SerialBackgroundRunner()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Changed.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
}

void SerialBackgroundRunner::Request()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    ++m_Requested;
    if (!m_Thread.joinable())
        m_Thread = std::thread(&SerialBackgroundRunner::Loop, this);
    m_Changed.notify_all();
}

void SerialBackgroundRunner::SetPeriod(std::chrono::microseconds period)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Period = period.count() > 0 ? period : std::chrono::microseconds(0);
    if (m_Period.count() > 0 && !m_Thread.joinable())
        m_Thread = std::thread(&SerialBackgroundRunner::Loop, this);
    m_Changed.notify_all();
}

std::size_t SerialBackgroundRunner::Wait()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    const std::size_t target = m_Requested;
    m_Changed.wait(lock, [&] { return m_Finished >= target; });
    return m_Finished;
}

std::size_t SerialBackgroundRunner::PeriodicRuns()
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_PeriodicRuns;
}

void SerialBackgroundRunner::Loop()
{
    std::unique_lock<std::mutex> lock(m_Mutex);
    for (;;)
    {
        // Requests come first, also those made before stopping.
        const bool requested = m_Finished < m_Requested;
        if (!requested)
        {
            if (m_Stopping)
                return;
            const std::chrono::microseconds period = m_Period;
            const auto changed = [&] { return m_Stopping || m_Finished < m_Requested || m_Period != period; };
            if (period.count() == 0)
            {
                m_Changed.wait(lock, changed);
                continue;
            }
            // A periodic run is due when a whole period passed unchanged.
            if (m_Changed.wait_for(lock, period, changed))
                continue;
        }
        lock.unlock();
        m_Work(!requested);
        lock.lock();
        if (requested)
            ++m_Finished;
        else
            ++m_PeriodicRuns;
        m_Changed.notify_all();
    }
}
} // namespace ResidentCodePages

namespace
{
using ResidentCodePages::PageRange;

struct ReleaseWalk
{
    std::size_t pageSize = 0;
    std::uintptr_t vdso = 0;
    // /proc/self/pagemap, open for the walk.
    int pagemap = -1;
    // What the walk gives back, advised at its end in as few calls as there
    // can be: each call costs every processor running the player's threads
    // a TLB flush.
    std::vector<PageRange> ranges;
    // The resident bytes 'ranges' hold.
    std::size_t pending = 0;
    std::vector<ResidentCodePages::ScannedRun> runs;
    std::size_t advised = 0;
};

// Once the ranges chosen hold this much, they are given back before the
// walk goes on: while it scans the rest, the threads it races touch pages
// in, and the resident size should already fall. A release meets a few
// such objects (the driver's compiler, the program, the script engine), so
// it still costs a few TLB flushes, not one a range.
constexpr std::size_t kAdviseAtPendingBytes = std::size_t(4) << 20;

// The kernel's page-table scan of the pagemap file (Linux 6.7 on): one call
// returns the runs of pages alike, in place of eight bytes per page.
struct PageMapScan
{
    std::uint64_t size;
    std::uint64_t flags;
    std::uint64_t start;
    std::uint64_t end;
    std::uint64_t walkEnd;
    std::uint64_t vec;
    std::uint64_t vecLength;
    std::uint64_t maxPages;
    std::uint64_t categoryInverted;
    std::uint64_t categoryMask;
    std::uint64_t categoryAnyOfMask;
    std::uint64_t returnMask;
};
struct PageMapRegion
{
    std::uint64_t start;
    std::uint64_t end;
    std::uint64_t categories;
};
constexpr unsigned long kPageMapScan = _IOWR('f', 16, PageMapScan);
constexpr std::uint64_t kPageIsFile = 1u << 2;
constexpr std::uint64_t kPageIsPresent = 1u << 3;
constexpr std::uint64_t kPageIsSwapped = 1u << 4;

// Whether the scan call is known to work here (1), not to (-1), or unknown.
std::atomic<int> gPageMapScanWorks{0};

void AddRun(std::vector<ResidentCodePages::ScannedRun>& runs, std::uintptr_t begin, std::uintptr_t end, unsigned state)
{
    if (!runs.empty() && runs.back().end == begin && runs.back().state == state)
        runs.back().end = end;
    else
        runs.push_back({begin, end, state});
}

bool ScanWithPageMapCall(ReleaseWalk& walk, const PageRange& range)
{
    PageMapRegion regions[256];
    PageMapScan scan{};
    scan.size = sizeof(scan);
    scan.start = range.begin;
    scan.end = range.end;
    scan.vec = reinterpret_cast<std::uintptr_t>(regions);
    scan.vecLength = std::size(regions);
    scan.categoryAnyOfMask = kPageIsPresent | kPageIsSwapped;
    scan.returnMask = kPageIsPresent | kPageIsSwapped | kPageIsFile;
    for (;;)
    {
        const int got = ioctl(walk.pagemap, kPageMapScan, &scan);
        if (got < 0)
            return false;
        for (int i = 0; i < got; ++i)
        {
            const std::uint64_t categories = regions[i].categories;
            unsigned state = 0;
            if ((categories & kPageIsPresent) != 0)
                state |= ResidentCodePages::kResident;
            if ((categories & kPageIsFile) != 0)
                state |= ResidentCodePages::kFromFile;
            if ((categories & kPageIsSwapped) != 0)
                state |= ResidentCodePages::kSwapped;
            AddRun(walk.runs, regions[i].start, regions[i].end, state);
        }
        // A full vector stops the scan early, where it says.
        if (scan.walkEnd >= range.end || scan.walkEnd <= scan.start)
            return scan.walkEnd >= range.end;
        scan.start = scan.walkEnd;
    }
}

// The same from the pagemap's entries, eight bytes a page.
bool ScanWithPageMapEntries(ReleaseWalk& walk, const PageRange& range)
{
    const std::uint64_t present = std::uint64_t(1) << 63;
    const std::uint64_t swapped = std::uint64_t(1) << 62;
    const std::uint64_t fileOrShared = std::uint64_t(1) << 61;
    std::uint64_t entries[512];
    for (std::uintptr_t at = range.begin; at < range.end;)
    {
        const std::size_t pages = std::min<std::size_t>(512, (range.end - at) / walk.pageSize);
        const off_t offset = static_cast<off_t>((at / walk.pageSize) * sizeof(std::uint64_t));
        const ssize_t got = pread(walk.pagemap, entries, pages * sizeof(std::uint64_t), offset);
        if (got != static_cast<ssize_t>(pages * sizeof(std::uint64_t)))
            return false;
        for (std::size_t i = 0; i < pages; ++i, at += walk.pageSize)
        {
            unsigned state = 0;
            if ((entries[i] & present) != 0)
                state |= ResidentCodePages::kResident;
            if ((entries[i] & swapped) != 0)
                state |= ResidentCodePages::kSwapped;
            if ((entries[i] & fileOrShared) != 0)
                state |= ResidentCodePages::kFromFile;
            if (state != 0)
                AddRun(walk.runs, at, at + walk.pageSize, state);
        }
    }
    return true;
}

// A page of a private file mapping that was written (a patched stub, a
// probe's breakpoint) is an anonymous copy, and giving it back would put
// the file's bytes in its place: the scan tells which pages are such
// copies, and only the others are given back. A range that cannot be
// scanned is kept.
void ChooseCleanPages(ReleaseWalk& walk, const PageRange& range)
{
    walk.runs.clear();
    bool scanned = false;
    if (gPageMapScanWorks.load(std::memory_order_relaxed) >= 0)
    {
        scanned = ScanWithPageMapCall(walk, range);
        if (gPageMapScanWorks.load(std::memory_order_relaxed) == 0)
            gPageMapScanWorks.store(scanned ? 1 : -1, std::memory_order_relaxed);
    }
    if (!scanned)
    {
        walk.runs.clear();
        scanned = ScanWithPageMapEntries(walk, range);
    }
    if (scanned)
        walk.pending += ResidentCodePages::ChooseReleaseRanges(range, walk.runs.data(), walk.runs.size(), walk.ranges);
}

bool HasTextRelocations(const dl_phdr_info* info)
{
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_DYNAMIC)
            continue;
        const ElfW(Dyn)* entry = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + header.p_vaddr);
        const std::size_t count = header.p_memsz / sizeof(ElfW(Dyn));
        for (std::size_t n = 0; n < count && entry[n].d_tag != DT_NULL; ++n)
        {
            if (entry[n].d_tag == DT_TEXTREL)
                return true;
            if (entry[n].d_tag == DT_FLAGS && (entry[n].d_un.d_val & DF_TEXTREL) != 0)
                return true;
        }
    }
    return false;
}

// Chooses what to give back of one loaded object.
int ChooseObjectPages(dl_phdr_info* info, size_t, void* data)
{
    ReleaseWalk& walk = *static_cast<ReleaseWalk*>(data);
    if (info->dlpi_phdr == nullptr || info->dlpi_phnum == 0)
        return 0;
    // The vdso belongs to the kernel and has no file to read its pages from.
    if (walk.vdso != 0)
    {
        for (int i = 0; i < info->dlpi_phnum; ++i)
        {
            const ElfW(Phdr)& header = info->dlpi_phdr[i];
            if (header.p_type == PT_LOAD && header.p_offset == 0 && info->dlpi_addr + header.p_vaddr == walk.vdso)
                return 0;
        }
    }
    if (info->dlpi_name != nullptr && std::strstr(info->dlpi_name, "linux-vdso") != nullptr)
        return 0;
    if (HasTextRelocations(info))
        return 0;
    std::uintptr_t relroBegin = 0, relroEnd = 0;
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_GNU_RELRO)
        {
            relroBegin = info->dlpi_addr + header.p_vaddr;
            relroEnd = relroBegin + header.p_memsz;
        }
    }
    // Ranges that meet (the read-only and code segments usually do) are
    // scanned as one.
    PageRange pending;
    const auto advise = [&walk](const PageRange& range)
    {
        if (range.end > range.begin)
            ChooseCleanPages(walk, range);
    };
    for (int i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type != PT_LOAD || (header.p_flags & PF_W) != 0)
            continue;
        // Only what comes from the file: memory past it was zero-filled.
        PageRange ranges[2];
        const int count = ResidentCodePages::ReleasableRanges(info->dlpi_addr + header.p_vaddr, header.p_filesz,
                                                              relroBegin, relroEnd, walk.pageSize, ranges);
        for (int r = 0; r < count; ++r)
        {
            if (pending.end == ranges[r].begin && pending.end != 0)
                pending.end = ranges[r].end;
            else
            {
                advise(pending);
                pending = ranges[r];
            }
        }
    }
    advise(pending);
    if (walk.pending >= kAdviseAtPendingBytes)
    {
        walk.advised += ResidentCodePages::GiveBackRanges(walk.ranges);
        walk.ranges.clear();
        walk.pending = 0;
    }
    return 0;
}

// The loader's lock is held from the first object's choice to the last
// advice (the lock is recursive, so the walk runs inside another), so no
// object goes away, and nothing else is mapped in its place, before its
// ranges are given back.
int ReleaseUnderLoaderLock(dl_phdr_info*, size_t, void* data)
{
    ReleaseWalk& walk = *static_cast<ReleaseWalk*>(data);
    dl_iterate_phdr(&ChooseObjectPages, &walk);
    walk.advised += ResidentCodePages::GiveBackRanges(walk.ranges);
    return 1;
}

struct GrowthReleases
{
    std::mutex mutex;
    ResidentCodePages::GrowthTrigger trigger{0};
};

GrowthReleases& GetGrowthReleases()
{
    static GrowthReleases releases;
    return releases;
}

void ReleaseInBackground(bool periodic)
{
    GrowthReleases& releases = GetGrowthReleases();
    std::lock_guard<std::mutex> lock(releases.mutex);
    const ResidentCodePages::ResidentSizes sizes =
        periodic ? ResidentCodePages::ReadResidentSizes() : ResidentCodePages::ResidentSizes();
    if (!periodic || releases.trigger.Due(sizes.fromFiles, sizes.total))
    {
        ReleaseLoadedCodePages();
        releases.trigger.Released(ResidentCodePages::ResidentFileBytes());
    }
}

ResidentCodePages::SerialBackgroundRunner& BackgroundReleases()
{
    // Made first, so that it outlives the runner, whose end still serves the
    // releases requested.
    GetGrowthReleases();
    static ResidentCodePages::SerialBackgroundRunner runner(&ReleaseInBackground);
    return runner;
}
} // namespace

std::size_t ReleaseLoadedCodePages()
{
    if (ResidentCodePages::IsTraced())
        return 0;
    ReleaseWalk walk;
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pageSize <= 0)
        return 0;
    walk.pageSize = std::size_t(pageSize);
    walk.vdso = static_cast<std::uintptr_t>(getauxval(AT_SYSINFO_EHDR));
    // Without the pagemap, written pages cannot be told apart: keep all.
    walk.pagemap = open("/proc/self/pagemap", O_RDONLY | O_CLOEXEC);
    if (walk.pagemap < 0)
        return 0;
    dl_iterate_phdr(&ReleaseUnderLoaderLock, &walk);
    close(walk.pagemap);
    return walk.advised;
}

void ReleaseLoadedCodePagesInBackground()
{
    BackgroundReleases().Request();
}

void ReleaseLoadedCodePagesOnGrowth(std::size_t step, std::chrono::microseconds checkPeriod, std::size_t ceiling)
{
    {
        GrowthReleases& releases = GetGrowthReleases();
        std::lock_guard<std::mutex> lock(releases.mutex);
        releases.trigger = ResidentCodePages::GrowthTrigger(step, ceiling);
    }
    BackgroundReleases().SetPeriod(step != 0 ? checkPeriod : std::chrono::microseconds(0));
}

void WaitForCodePageReleases()
{
    BackgroundReleases().Wait();
}
