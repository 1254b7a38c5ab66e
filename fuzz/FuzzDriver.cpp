// The entry points libFuzzer calls, passed on to the target named by the
// program's own name (fuzz_<name>, a link to this executable).
#include "fuzz/FuzzDriver.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz_driver
{
static const FuzzTarget* sTarget = nullptr;
} // namespace fuzz_driver

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    using namespace fuzz_driver;
    const char* name = RunName(argc != nullptr && *argc > 0 ? (*argv)[0] : nullptr);
    for (size_t i = 0; i < kTargetCount; ++i)
        if (std::strcmp(kTargets[i].name, name) == 0)
            sTarget = &kTargets[i];
    if (sTarget == nullptr)
    {
        std::fprintf(stderr, "fuzz: \"%s\" is not a fuzz target; run one by its name:\n", name);
        for (size_t i = 0; i < kTargetCount; ++i)
            std::fprintf(stderr, "  %s\n", kTargets[i].name);
        std::exit(2);
    }
    return sTarget->initialize != nullptr ? sTarget->initialize(argc, argv) : 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz_driver::sTarget->testOneInput(data, size);
}
