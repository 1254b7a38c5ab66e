// Runs the seed generator named by the program's own name
// (fuzz_<dir>_seeds, a link to this executable).
#include "fuzz/FuzzDriver.h"

#include <cstdio>

int main(int argc, char** argv)
{
    using namespace fuzz_driver;
    const char* name = RunName(argc > 0 ? argv[0] : nullptr);
    for (size_t i = 0; i < kSeedGeneratorCount; ++i)
        if (std::strcmp(kSeedGenerators[i].name, name) == 0)
            return kSeedGenerators[i].main(argc, argv);
    std::fprintf(stderr, "fuzz: \"%s\" is not a seed generator; run one by its name:\n", name);
    for (size_t i = 0; i < kSeedGeneratorCount; ++i)
        std::fprintf(stderr, "  %s\n", kSeedGenerators[i].name);
    return 2;
}
