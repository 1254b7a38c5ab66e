/*
 * Starts and stops the managed runtime and holds its process-wide settings. All of it lives in one
 * RuntimeState made on first use, so options, paths and arguments can be set before
 * InitializeRuntime runs. Start-up goes from the heap to the calling thread, the assemblies and
 * the out-of-memory exception, and sets the running flag only after the last step that can fail.
 * CleanupRuntime clears that flag but keeps the heap and the settings, and a later
 * InitializeRuntime builds on them.
 */
#include "platform/ro2ded/Runtime.h"

#include <string>
#include <vector>

#include "Runtime/core/threads/Thread.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/RuntimeInternal.h"
#include "platform/ro2ded/Threads.h"

namespace ro2ded
{
struct Domain
{
    std::string name;
};

namespace
{
constexpr size_t kInitialHeapBytes = 64u << 20;

struct RuntimeState
{
    // Zeroed, so finalizers are not run at shutdown unless the option is set.
    int32_t options[kRuntimeOptionCount] = {};
    std::string assembliesPath;
    std::string configDirectory;
    std::vector<std::string> arguments;
    std::string version;
    Domain rootDomain;
    bool running = false;
};

RuntimeState& State()
{
    // Never deleted, so no destructor runs at process exit and late callers still find valid
    // state.
    static RuntimeState* state = new RuntimeState();
    return *state;
}
} // namespace

// An option outside the enum is ignored here and reads as 0 in GetRuntimeOption.
void SetRuntimeOption(RuntimeOption option, int32_t value)
{
    if (option >= 0 && option < kRuntimeOptionCount)
        State().options[option] = value;
}

int32_t GetRuntimeOption(RuntimeOption option)
{
    return option >= 0 && option < kRuntimeOptionCount ? State().options[option] : 0;
}

void SetAssembliesPath(const char* path)
{
    State().assembliesPath = path != nullptr ? path : "";
}

// The pointer belongs to the stored string and is good only until the next SetAssembliesPath. The
// configuration directory works the same way.
const char* GetAssembliesPath()
{
    return State().assembliesPath.c_str();
}

void SetConfigDirectory(const char* path)
{
    State().configDirectory = path != nullptr ? path : "";
}

const char* GetConfigDirectory()
{
    return State().configDirectory.c_str();
}

// Replaces the whole list. A null argv leaves it empty, while a null entry becomes an empty string
// so that later arguments keep their index.
void SetCommandLineArguments(int argc, const char* const* argv)
{
    State().arguments.clear();
    for (int i = 0; i < argc && argv != nullptr; ++i)
        State().arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

int GetCommandLineArgumentCount()
{
    return static_cast<int>(State().arguments.size());
}

const char* GetCommandLineArgument(int index)
{
    return index >= 0 && index < GetCommandLineArgumentCount() ? State().arguments[index].c_str() : nullptr;
}

bool StartCollector()
{
    return InitializeHeap(kInitialHeapBytes);
}

// While the runtime runs, a further call returns the same domain and ignores both arguments.
Domain* InitializeRuntime(const char* rootDomainName, const char* runtimeVersion)
{
    RuntimeState& state = State();
    if (state.running)
        return &state.rootDomain;
    // The heap must come first, because class, method and field records are allocated from it.
    if (!InitializeHeap(kInitialHeapBytes))
        return nullptr;
    // Every slot of the program linked itself while it loaded.
    CloseInternalCallDeclarations();
    // The thread may still be attached from an earlier run, since CleanupRuntime does not detach
    // it.
    if (!IsCurrentThreadAttached() && !AttachCurrentThread())
        return nullptr;
    RegisterAssembly("mscorlib.dll", &DefineCorlibClasses);
    RegisterAssembly("DazazEngine.dll", &DefineEngineAssemblyClasses);
    // Their classes (Stack, Queue, HashSet ...) are generic instances, defined
    // when the program uses them.
    RegisterAssembly("System.dll", nullptr);
    RegisterAssembly("System.Core.dll", nullptr);
    if (OpenAssembly("mscorlib.dll") == nullptr)
        return nullptr;
    // Has to follow the opening of mscorlib, which supplies the class of the exception object.
    PrepareOutOfMemoryException();
    // Engine threads may touch managed objects: each attaches for its life.
    Thread::SetLifetimeHooks([] { AttachCurrentThread(); }, [] { DetachCurrentThread(); });
    state.rootDomain.name = rootDomainName != nullptr ? rootDomainName : "";
    state.version = runtimeVersion != nullptr ? runtimeVersion : "";
    // An early return above leaves this false, so GetRootDomain keeps giving null after a failed
    // start.
    state.running = true;
    StartCollectionBudget();
    return &state.rootDomain;
}

Domain* GetRootDomain()
{
    return State().running ? &State().rootDomain : nullptr;
}

const char* GetDomainName(const Domain* domain)
{
    return domain != nullptr ? domain->name.c_str() : "";
}

const char* GetRuntimeVersion()
{
    return State().version.c_str();
}

bool IsRuntimeRunning()
{
    return State().running;
}

// Does nothing when the runtime is not running, so a second call is harmless.
void CleanupRuntime()
{
    RuntimeState& state = State();
    if (!state.running)
        return;
    if (state.options[kRuntimeOptionFinalizeOnShutdown] != 0 && IsCurrentThreadAttached())
    {
        // Collecting first lets objects that have just become unreachable join the queue that the
        // next call empties.
        CollectGarbage();
        RunPendingFinalizers();
    }
    Thread::SetLifetimeHooks(nullptr, nullptr);
    state.running = false;
}
} // namespace ro2ded
