#pragma once

#include <cstdint>

// Start-up and shut-down of the managed runtime, as the engine's scripting
// start-up calls them. The collector itself starts once per process and
// stays; the runtime (root domain, core library) can be started again after
// a clean-up.

namespace ro2ded
{
struct Domain;

enum RuntimeOption : int32_t
{
    // 1: run the finalizers still queued when the runtime shuts down; 0 (the
    // engine's choice): leave them, the engine state they touch is gone.
    kRuntimeOptionFinalizeOnShutdown = 0,
    kRuntimeOptionCount
};
void SetRuntimeOption(RuntimeOption option, int32_t value);
int32_t GetRuntimeOption(RuntimeOption option);

// Where the assemblies and the configuration live ("Managed" folder).
void SetAssembliesPath(const char* path);
const char* GetAssembliesPath();
void SetConfigDirectory(const char* path);
const char* GetConfigDirectory();
void SetCommandLineArguments(int argc, const char* const* argv);
int GetCommandLineArgumentCount();
const char* GetCommandLineArgument(int index);

// Starts the collected heap (64 MiB up front), attaches the calling thread
// as the main thread, opens the core library and creates the root domain.
// Null when the runtime could not start.
Domain* InitializeRuntime(const char* rootDomainName, const char* runtimeVersion);
// Starts the collected heap and its marker threads ahead of the runtime, on
// the thread that is to be the main thread (InitializeRuntime then finds it
// started); false when the heap could not start. A program calls it before
// it starts threads that load libraries: a thread started while another
// holds the loader's lock waits for that load.
bool StartCollector();
Domain* GetRootDomain();
const char* GetDomainName(const Domain* domain);
const char* GetRuntimeVersion();
bool IsRuntimeRunning();
void CleanupRuntime();
} // namespace ro2ded
