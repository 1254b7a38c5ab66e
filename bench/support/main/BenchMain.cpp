// The entry point of the benchmark executables: the memory system is started
// on the main thread before any benchmark runs, as the player starts it before
// anything else, so that the engine's side of every figure allocates as it
// does in a game (temporary memory from the thread's stack allocator, labels
// routed to their allocators) instead of through the start-up fallback.

#include <benchmark/benchmark.h>

#include "Runtime/core/memory/MemorySystem.h"

int main(int argc, char** argv)
{
    GetMemorySystem().InitializeMainThreadAllocators();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
