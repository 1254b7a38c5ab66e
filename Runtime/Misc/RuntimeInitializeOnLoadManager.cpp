#include "Runtime/Misc/RuntimeInitializeOnLoadManager.h"

#include <tuple>
#include <type_traits>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"

IMPLEMENT_REGISTER_CLASS(RuntimeInitializeOnLoadManager, 300, 0);

namespace
{
RuntimeInitializeMethodInvoker* gInvoker = nullptr;

// Only the player's first-scene load and loads of mode 4 run the lists.
bool IsRuntimeInitializeLoadMode(int loadMode)
{
    return loadMode == 2 || loadMode == 4;
}

template <class T> bool IsValidIndex(SInt32 index, const dynamic_array<T>& array)
{
    return index >= 0 && static_cast<size_t>(index) < array.size();
}

// The before-awake callback list carries the load mode as its last argument;
// the hook adapts to the list's argument types. A list declared without
// arguments carries no mode, and nothing is registered on it.
template <class Array> struct BeforeSceneAwakeHook;
template <class... Args> struct BeforeSceneAwakeHook<CallbackArrayBase<Args...>>
{
    static constexpr bool kCarriesMode = sizeof...(Args) > 0;
    static void Run(Args... args)
    {
        if constexpr (kCarriesMode)
        {
            const int loadMode = static_cast<int>(std::get<sizeof...(Args) - 1>(std::forward_as_tuple(args...)));
            RunBeforeSceneLoadMethods(loadMode);
        }
    }
};
typedef BeforeSceneAwakeHook<std::remove_reference_t<decltype(GlobalCallbacks::beforeSceneAwake)>> BeforeHook;
} // namespace

RuntimeInitializeMethodInvoker* GetRuntimeInitializeMethodInvoker()
{
    return gInvoker;
}

void SetRuntimeInitializeMethodInvoker(RuntimeInitializeMethodInvoker* invoker)
{
    gInvoker = invoker;
}

template <class TransferFunction> void RuntimeInitializeOnLoadManager::ClassInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_AssemblyNameIndex);
    TRANSFER(m_NamespaceIndex);
    transfer.Align();
    TRANSFER(m_ClassName);
    transfer.Align();
    TRANSFER(m_NumOfMethods);
    TRANSFER(m_MethodIndex);
    transfer.Align();
    TRANSFER(m_IsDazazClass);
    transfer.Align();
}

template <class TransferFunction>
void RuntimeInitializeOnLoadManager::ClassMethodInfo::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_ClassIndex);
    TRANSFER(m_MethodName);
    transfer.Align();
    TRANSFER(m_OrderNumber);
    transfer.Align();
}

RuntimeInitializeOnLoadManager::RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_AssemblyNames(kMemManager), m_NamespaceNames(kMemManager),
      m_ClassInfos(kMemManager), m_ClassMethodInfos(kMemManager), m_BeforeDazazMethodExecutionOrders(kMemManager),
      m_AfterDazazMethodExecutionOrders(kMemManager), m_BeforeMethodExecutionOrders(kMemManager),
      m_AfterMethodExecutionOrders(kMemManager)
{
}

RuntimeInitializeOnLoadManager::~RuntimeInitializeOnLoadManager() {}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    if constexpr (BeforeHook::kCarriesMode)
        GetGlobalCallbacks().beforeSceneAwake.Register(&BeforeHook::Run);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    if constexpr (BeforeHook::kCarriesMode)
        GetGlobalCallbacks().beforeSceneAwake.Unregister(&BeforeHook::Run);
}

template <class TransferFunction> void RuntimeInitializeOnLoadManager::Transfer(TransferFunction& transfer)
{
    // The manager bases store nothing of their own.
    TRANSFER(m_AssemblyNames);
    TRANSFER(m_NamespaceNames);
    transfer.Align();
    TRANSFER(m_ClassInfos);
    transfer.Align();
    TRANSFER(m_ClassMethodInfos);
    transfer.Align();
    TRANSFER(m_BeforeDazazMethodExecutionOrders);
    transfer.Align();
    TRANSFER(m_AfterDazazMethodExecutionOrders);
    transfer.Align();
    TRANSFER(m_BeforeMethodExecutionOrders);
    transfer.Align();
    TRANSFER(m_AfterMethodExecutionOrders);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(RuntimeInitializeOnLoadManager)

void RuntimeInitializeOnLoadManager::ExecuteList(const dynamic_array<SInt32>& order)
{
    RuntimeInitializeMethodInvoker* invoker = gInvoker;
    if (invoker == nullptr)
        return;
    for (SInt32 methodIndex : order)
    {
        // Indices come from the data file: entries that point outside the
        // tables are skipped like missing classes.
        if (!IsValidIndex(methodIndex, m_ClassMethodInfos))
            continue;
        const ClassMethodInfo& method = m_ClassMethodInfos[methodIndex];
        if (!IsValidIndex(method.m_ClassIndex, m_ClassInfos))
            continue;
        const ClassInfo& info = m_ClassInfos[method.m_ClassIndex];
        if (!IsValidIndex(info.m_AssemblyNameIndex, m_AssemblyNames) ||
            !IsValidIndex(info.m_NamespaceIndex, m_NamespaceNames))
            continue;
        // Copies: the invoked method may change the manager.
        const core::string assemblyName(m_AssemblyNames[info.m_AssemblyNameIndex], kMemTempAlloc);
        const core::string namespaceName(m_NamespaceNames[info.m_NamespaceIndex], kMemTempAlloc);
        const core::string className(info.m_ClassName, kMemTempAlloc);
        const core::string methodName(method.m_MethodName, kMemTempAlloc);

        const void* klass = invoker->FindClass(assemblyName.c_str(), namespaceName.c_str(), className.c_str());
        if (klass == nullptr)
            continue;
        const void* handle = invoker->FindMethod(klass, methodName.c_str());
        if (handle == nullptr)
            continue;
        invoker->InvokeStatic(handle);
    }
}

void RuntimeInitializeOnLoadManager::ExecuteMethods(int phase)
{
    const bool before = phase == kBeforeSceneLoad;
    // Both lists of the phase are copied before the first call.
    const dynamic_array<SInt32> engineList(
        before ? m_BeforeDazazMethodExecutionOrders : m_AfterDazazMethodExecutionOrders, kMemTempAlloc);
    const dynamic_array<SInt32> gameList(before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders,
                                         kMemTempAlloc);
    ExecuteList(engineList);
    ExecuteList(gameList);
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    GameManager* manager = GetManagerFromTable(kRuntimeInitializeOnLoadManager);
    if (manager == nullptr || !manager->Is<RuntimeInitializeOnLoadManager>())
        return nullptr;
    return static_cast<RuntimeInitializeOnLoadManager*>(manager);
}

void RunRuntimeInitializeMethods(RuntimeInitializeOnLoadManager& manager, bool before)
{
    manager.ExecuteMethods(before ? RuntimeInitializeOnLoadManager::kBeforeSceneLoad
                                  : RuntimeInitializeOnLoadManager::kAfterSceneLoad);
}

void RunBeforeSceneLoadMethods(int loadMode)
{
    if (!IsRuntimeInitializeLoadMode(loadMode))
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        RunRuntimeInitializeMethods(*manager, true);
}

void RunAfterSceneLoadMethods(int loadMode)
{
    if (!IsRuntimeInitializeLoadMode(loadMode))
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        RunRuntimeInitializeMethods(*manager, false);
}
