#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Every fuzz target links into one executable and every seed generator into
// another (fuzz/CMakeLists.txt). Each target's and generator's name is a
// symbolic link to its executable, and the name a program was run under
// chooses what it runs. The tables are generated with the build.
namespace fuzz_driver
{
struct FuzzTarget
{
    const char* name;
    int (*initialize)(int*, char***); // null where the target has none
    int (*testOneInput)(const uint8_t*, size_t);
};

struct SeedGenerator
{
    const char* name;
    int (*main)(int, char**);
};

extern const FuzzTarget kTargets[];
extern const size_t kTargetCount;
extern const SeedGenerator kSeedGenerators[];
extern const size_t kSeedGeneratorCount;

// argv[0] without its folders.
inline const char* RunName(const char* argv0)
{
    if (argv0 == nullptr)
        return "";
    const char* slash = std::strrchr(argv0, '/');
    return slash != nullptr ? slash + 1 : argv0;
}
} // namespace fuzz_driver
