#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"

// What the manager needs of the scripting runtime: find a class, find a
// static method on it by name (any parameter count) and call it without
// target or arguments. The scripting layer installs it; an exception the
// method throws is logged by the invocation, never passed on.
class RuntimeInitializeMethodInvoker
{
public:
    virtual ~RuntimeInitializeMethodInvoker() {}
    // An opaque class handle, or null when there is no such class.
    virtual const void* FindClass(const char* assemblyName, const char* namespaceName, const char* className) = 0;
    // An opaque method handle, or null.
    virtual const void* FindMethod(const void* klass, const char* methodName) = 0;
    virtual void InvokeStatic(const void* method) = 0;
};

RuntimeInitializeMethodInvoker* GetRuntimeInitializeMethodInvoker();
void SetRuntimeInitializeMethodInvoker(RuntimeInitializeMethodInvoker* invoker);

// The static script methods that the build asks to be called around scene
// loads (manager slot 19): engine methods, then game methods, before the
// loaded objects wake and after the load has finished. Read once with the
// global settings; loads of mode 2 (first scene) and 4 run the lists.
class RuntimeInitializeOnLoadManager : public GlobalGameManager
{
    REGISTER_CLASS(RuntimeInitializeOnLoadManager, GlobalGameManager);
    DECLARE_OBJECT_SERIALIZE()

public:
    struct ClassInfo
    {
        SInt32 m_AssemblyNameIndex = 0;
        SInt32 m_NamespaceIndex = 0;
        core::string m_ClassName{kMemManager};
        SInt32 m_NumOfMethods = 0;
        SInt32 m_MethodIndex = 0;
        bool m_IsDazazClass = false;

        static const char* GetTypeString() { return "ClassInfo"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
    };

    struct ClassMethodInfo
    {
        SInt32 m_ClassIndex = 0;
        core::string m_MethodName{kMemManager};
        SInt32 m_OrderNumber = 0;

        static const char* GetTypeString() { return "ClassMethodInfo"; }
        template <class TransferFunction> void Transfer(TransferFunction& transfer);
    };

    enum ExecutionPhase
    {
        kAfterSceneLoad = 0,
        kBeforeSceneLoad = 1,
    };

    RuntimeInitializeOnLoadManager(MemoryLabel label, ObjectCreationMode mode);
    ~RuntimeInitializeOnLoadManager() override;

    // Subscribe and unsubscribe the before-awake trigger.
    static void InitializeClass();
    static void CleanupClass();

    // Phase 1: the engine then the game "before" lists; any other phase the
    // two "after" lists.
    void ExecuteMethods(int phase);

    dynamic_array<core::string> m_AssemblyNames;
    dynamic_array<core::string> m_NamespaceNames;
    dynamic_array<ClassInfo> m_ClassInfos;
    dynamic_array<ClassMethodInfo> m_ClassMethodInfos;
    dynamic_array<SInt32> m_BeforeDazazMethodExecutionOrders;
    dynamic_array<SInt32> m_AfterDazazMethodExecutionOrders;
    dynamic_array<SInt32> m_BeforeMethodExecutionOrders;
    dynamic_array<SInt32> m_AfterMethodExecutionOrders;

private:
    // Runs one list; the list is a copy, so a method that changes the
    // manager does not disturb the walk.
    void ExecuteList(const dynamic_array<SInt32>& order);
};

// The manager of slot 19; null before it is loaded.
RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager();

// before = true: the "before" lists, else the "after" lists.
void RunRuntimeInitializeMethods(RuntimeInitializeOnLoadManager& manager, bool before);

// The two scene-load triggers: each runs its lists for load modes 2 and 4
// only. The scene loader calls the first from its before-awake step (ahead of
// the new objects' AwakeAfterLoad) and the second at the end of its
// main-thread completion.
void RunBeforeSceneLoadMethods(int loadMode);
void RunAfterSceneLoadMethods(int loadMode);
