#pragma once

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

// A symbol in an object's index: its value (an offset in the object) and its
// place in the object's symbol table.
struct SymbolEntry
{
    std::uint32_t value;
    std::uint32_t index;
};

// Sorts each run of entries that share the high 16 bits of their value
// (runs[i] to runs[i + 1]) by the low 16 bits, entries of one value keeping
// their order.
void SortRunsByLowHalf(std::vector<SymbolEntry>& entries, const std::vector<std::uint32_t>& runs);

// The entries forEach yields, sorted by value, entries of one value in the
// order yielded. forEach(visit) calls visit(value, index) for each entry and
// is called twice, to count and then to place them: each entry is placed
// once by the high half of its value, so that sorting needs no second copy
// of the index, only room for the largest run.
template <typename ForEach> std::vector<SymbolEntry> SortedByValue(ForEach&& forEach)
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
    std::vector<SymbolEntry> entries(runs.back());
    std::vector<std::uint32_t> next(runs.begin(), runs.end() - 1);
    forEach(
        [&entries, &next](std::uint32_t value, std::uint32_t index) {
            entries[next[value >> 16]++] = SymbolEntry{value, index};
        });
    SortRunsByLowHalf(entries, runs);
    return entries;
}
} // namespace StackFramesDetail

// Splits a demangled C++ function name ("ns::Class::Method(int, ns::T*)
// const") into a frame's namespace, class, method and parameter types.
StackFrameInfo ParseFunctionName(const std::string& demangled);
} // namespace ro2ded
