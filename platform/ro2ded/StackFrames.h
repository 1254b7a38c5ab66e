#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The call stack of the current thread as managed stack traces show it: one
// record per frame whose function has a name the process exports (managed
// members are C++ functions; their namespaces and classes are the managed
// ones). Frames without a resolvable name keep an empty method.
namespace ro2ded
{
struct StackFrameInfo
{
    // Dotted namespace ("DazazEngine"), possibly empty.
    std::string namespaze;
    // Empty for a function outside any class.
    std::string className;
    // Empty when the frame's function could not be named.
    std::string method;
    std::vector<std::string> parameterTypes;
    // Source location; this runtime has none to give (empty file, line 0).
    std::string fileName;
    int line = 0;
};

// The frames of the calling thread, innermost first, leaving out the caller
// itself and skipFrames more.
std::vector<StackFrameInfo> CaptureStackFrames(int skipFrames);

// The name of the exported symbol dladdr gives for an address, demangled
// when it can be ("mangled" as it stands otherwise), or empty when there is
// none: what a recorded exception's trace prints. From the symbol index and
// a cache of names already given, so that printing a trace walks no symbol
// table.
std::string NameCodeAddress(const void* address);

// Starts indexing the program's exported symbols on a helper thread, so that
// the first capture (the first message logged with a managed stack trace)
// finds the index made; a capture that comes first makes it itself, as
// always. Once per process; the helper is joined at exit.
void IndexStackFrameNamesAhead();

namespace StackFramesDetail
{
// The exported symbol dladdr names for the address (its name, start and
// size), from a sorted index of each loaded object's symbols; false when
// there is none. The caller serialises calls (the frame name cache's lock).
bool NameAddress(const void* address, const char** name, const void** start, size_t* size);

// Symbol indices of three bytes each: the program alone has tens of
// thousands of symbols, and a table of more than kLimit is left to dladdr.
class PackedEntries
{
public:
    static constexpr size_t kBytes = 3;
    static constexpr std::uint32_t kLimit = std::uint32_t(1) << (8 * kBytes);

    size_t size() const { return bytes_.size() / kBytes; }
    void resize(size_t count) { bytes_.resize(count * kBytes); }
    std::uint32_t operator[](size_t i) const
    {
        const std::uint8_t* at = bytes_.data() + i * kBytes;
        return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16;
    }
    void set(size_t i, std::uint32_t entry)
    {
        std::uint8_t* at = bytes_.data() + i * kBytes;
        at[0] = static_cast<std::uint8_t>(entry);
        at[1] = static_cast<std::uint8_t>(entry >> 8);
        at[2] = static_cast<std::uint8_t>(entry >> 16);
    }

private:
    std::vector<std::uint8_t> bytes_;
};

// Sorts each run of entries (symbol indices) that share the high 16 bits of
// their value (runs[i] to runs[i + 1]) by the low 16 bits of valueOf(entry),
// entries of one value keeping their order.
template <typename ValueOf>
void SortRunsByLowHalf(PackedEntries& entries, const std::vector<std::uint32_t>& runs, ValueOf&& valueOf)
{
    constexpr size_t kInsertionRun = 24;
    // A run's low halves beside its entries, so that each value is read once.
    struct Keyed
    {
        std::uint32_t low;
        std::uint32_t entry;
    };
    // Both are sized once, for the largest run: grown run by run, each would
    // leave the blocks it outgrew behind.
    size_t largest = 0;
    for (size_t run = 0; run + 1 < runs.size(); ++run)
        largest = std::max<size_t>(largest, runs[run + 1] - runs[run]);
    std::vector<Keyed> keyed, scratch;
    keyed.reserve(largest);
    if (largest > kInsertionRun)
        scratch.reserve(largest);
    for (size_t run = 0; run + 1 < runs.size(); ++run)
    {
        const size_t first = runs[run];
        const size_t count = runs[run + 1] - runs[run];
        if (count < 2)
            continue;
        keyed.resize(count);
        for (size_t i = 0; i < count; ++i)
        {
            const std::uint32_t entry = entries[first + i];
            keyed[i] = Keyed{static_cast<std::uint32_t>(valueOf(entry) & 0xFFFFu), entry};
        }
        if (count <= kInsertionRun)
        {
            for (size_t i = 1; i < count; ++i)
            {
                const Keyed entry = keyed[i];
                size_t j = i;
                for (; j > 0 && keyed[j - 1].low > entry.low; --j)
                    keyed[j] = keyed[j - 1];
                keyed[j] = entry;
            }
        }
        else
        {
            // Two radix passes a byte at a time through a scratch as large as
            // the run (a few thousand entries at most in the program's index).
            scratch.resize(count);
            for (unsigned shift = 0; shift < 16; shift += 8)
            {
                size_t starts[257] = {};
                for (size_t i = 0; i < count; ++i)
                    ++starts[((keyed[i].low >> shift) & 0xFF) + 1];
                for (int digit = 0; digit < 256; ++digit)
                    starts[digit + 1] += starts[digit];
                for (size_t i = 0; i < count; ++i)
                    scratch[starts[(keyed[i].low >> shift) & 0xFF]++] = keyed[i];
                keyed.swap(scratch);
            }
        }
        for (size_t i = 0; i < count; ++i)
            entries.set(first + i, keyed[i].entry);
    }
}

// The entries (symbol indices below PackedEntries::kLimit) forEach yields,
// sorted by value, entries of one value in the order yielded. forEach(visit)
// calls visit(value, index) for each entry and is called twice, to count and
// then to place them; valueOf gives an entry's value again. Each entry is
// placed once by the high half of its value and holds its index only (the
// values are in the symbol table), so sorting needs no second copy of the
// index, only room for the largest run.
template <typename ForEach, typename ValueOf> PackedEntries SortedByValue(ForEach&& forEach, ValueOf&& valueOf)
{
    std::vector<std::uint32_t> runs(1, 0);
    forEach(
        [&runs](std::uint32_t value, std::uint32_t)
        {
            const size_t high = value >> 16;
            if (high + 2 > runs.size())
                runs.resize(high + 2, 0);
            ++runs[high + 1];
        });
    for (size_t i = 1; i < runs.size(); ++i)
        runs[i] += runs[i - 1];
    PackedEntries entries;
    entries.resize(runs.back());
    std::vector<std::uint32_t> next(runs.begin(), runs.end() - 1);
    forEach([&entries, &next](std::uint32_t value, std::uint32_t index) { entries.set(next[value >> 16]++, index); });
    SortRunsByLowHalf(entries, runs, valueOf);
    return entries;
}
} // namespace StackFramesDetail

// Splits a demangled C++ function name ("ns::Class::Method(int, ns::T*)
// const") into a frame's namespace, class, method and parameter types.
StackFrameInfo ParseFunctionName(const std::string& demangled);
} // namespace ro2ded
