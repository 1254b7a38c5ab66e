#pragma once

#include <unistd.h>

// Defined only in a coverage build's profile runtime.
extern "C" int __llvm_profile_write_file(void) __attribute__((weak));

// Ends a test's child process at once, as _exit does. _exit skips the exit
// handlers, among them the one that writes a coverage build's profile, so
// that profile is written first: what a child ran counts as run.
[[noreturn]] inline void ExitChildProcess(int code)
{
    if (__llvm_profile_write_file != nullptr)
        __llvm_profile_write_file();
    _exit(code);
}
