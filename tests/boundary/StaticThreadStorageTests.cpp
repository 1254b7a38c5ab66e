#include <gtest/gtest.h>

#include <elf.h>
#include <link.h>

#include <cstddef>

#include "Runtime/core/memory/SanitizerBuild.h"

namespace static_thread_storage_tests
{
// The static thread-local block of the executable itself (the first object
// the loader lists): the memory size of its TLS segment, 0 without one.
size_t ExecutableTlsBytes()
{
    size_t bytes = 0;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data)
        {
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_TLS)
                    *static_cast<size_t*>(data) = size_t(info->dlpi_phdr[i].p_memsz);
            return 1; // the executable only
        },
        &bytes);
    return bytes;
}

// Every thread of the process, the driver's and the script engine's among
// them, gets the executable's static thread-local block, cleared at its start
// whether the thread ever runs engine code or not: a thread_local array costs
// its size once per thread. Per-thread scratch is made on a thread's first use
// instead, so the block stays within one page. The executable links every
// module, so every thread_local of the engine is in its block.
TEST(StaticThreadStorage, TheExecutablesBlockFitsOnePage)
{
    if (DAZAZ_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the sanitizer's runtime keeps its own per-thread state in the block";
    EXPECT_LE(ExecutableTlsBytes(), size_t(4096));
}
} // namespace static_thread_storage_tests
