#pragma once

#include <signal.h>
#include <unistd.h>

// The coverage build's profile writer; null in every other build.
extern "C" int __llvm_profile_write_file(void) __attribute__((weak));

namespace test_support
{
// Ends a test's child process at once, without destructors or exit handlers
// (a half-started engine cannot run them). The coverage profile, which an
// exit handler would write, is written first, so what the child ran counts.
[[noreturn]] inline void ExitChildProcess(int code)
{
    if (__llvm_profile_write_file != nullptr)
        __llvm_profile_write_file();
    _exit(code);
}

// For a child that the code under test ends with abort(): the profile is
// written when the signal arrives, and the default action then ends the
// child as before.
inline void WriteCoverageProfileOnAbort()
{
    if (__llvm_profile_write_file == nullptr)
        return;
    struct sigaction action = {};
    action.sa_handler = [](int) { __llvm_profile_write_file(); };
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGABRT, &action, nullptr);
}
} // namespace test_support
