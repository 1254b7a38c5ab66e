#pragma once

#include <cstddef>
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
} // namespace StackFramesDetail

// Splits a demangled C++ function name ("ns::Class::Method(int, ns::T*)
// const") into a frame's namespace, class, method and parameter types.
StackFrameInfo ParseFunctionName(const std::string& demangled);
} // namespace ro2ded
