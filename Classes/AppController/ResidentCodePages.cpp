#include "Classes/AppController/ResidentCodePages.h"

#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/auxv.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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
    std::size_t advised = 0;
    // /proc/self/pagemap, open for the walk.
    int pagemap = -1;
};

// A page of a private file mapping that was written (a patched stub, a
// probe's breakpoint) is an anonymous copy, and giving it back would put
// the file's bytes in its place. The pagemap says which pages are such
// copies: present and not from a file, or swapped out.
bool IsPrivateCopy(std::uint64_t entry)
{
    const std::uint64_t present = std::uint64_t(1) << 63;
    const std::uint64_t swapped = std::uint64_t(1) << 62;
    const std::uint64_t fileOrShared = std::uint64_t(1) << 61;
    return (entry & swapped) != 0 || ((entry & present) != 0 && (entry & fileOrShared) == 0);
}

// Gives back the pages of [begin, end) that are not private copies, in runs.
void AdviseCleanPages(ReleaseWalk& walk, const PageRange& range)
{
    std::uint64_t entries[512];
    std::uintptr_t runBegin = range.begin;
    const auto flush = [&walk](std::uintptr_t from, std::uintptr_t to)
    {
        if (to > from && madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED) == 0)
            walk.advised += to - from;
    };
    for (std::uintptr_t at = range.begin; at < range.end;)
    {
        const std::size_t pages = std::min<std::size_t>(512, (range.end - at) / walk.pageSize);
        const off_t offset = static_cast<off_t>((at / walk.pageSize) * sizeof(std::uint64_t));
        const ssize_t got = pread(walk.pagemap, entries, pages * sizeof(std::uint64_t), offset);
        if (got != static_cast<ssize_t>(pages * sizeof(std::uint64_t)))
        {
            // Unknown pages are kept.
            flush(runBegin, at);
            return;
        }
        for (std::size_t i = 0; i < pages; ++i, at += walk.pageSize)
        {
            if (IsPrivateCopy(entries[i]))
            {
                flush(runBegin, at);
                runBegin = at + walk.pageSize;
            }
        }
    }
    flush(runBegin, range.end);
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

// Runs under the loader's lock, so no object goes away while it is advised.
int ReleaseObjectPages(dl_phdr_info* info, size_t, void* data)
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
    // Each call costs the other threads a TLB flush: ranges that meet (the
    // read-only and code segments usually do) go in one call.
    PageRange pending;
    const auto advise = [&walk](const PageRange& range)
    {
        if (range.end > range.begin)
            AdviseCleanPages(walk, range);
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
    return 0;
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
    dl_iterate_phdr(&ReleaseObjectPages, &walk);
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
