#pragma once

#include <atomic>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/scripting/ScriptingTypes.h"

class Object;
class MonoScript;

// One slot of a class's method table: the method (null when the class has
// none or it cannot be used) and an extra byte the runtime may use.
struct ScriptMethod
{
    ScriptingMethodPtr method;
    UInt8 extra = 0;

    bool IsNull() const { return method.IsNull(); }
};

// The fixed slots of the method table; registered engine message i follows
// at kScriptMethodSlotCount + i.
enum ScriptMethodSlot
{
    kUpdateSlot = 0,
    kLateUpdateSlot = 1,
    kFixedUpdateSlot = 2,
    kAwakeSlot = 3,
    kInternalAwakeSlot = 4,
    kStartSlot = 5,
    kMainSlot = 6,
    kRenderObjectSlot = 7,
    kOnEnableSlot = 8,
    kOnDisableSlot = 9,
    kOnDisableInternalSlot = 10,
    kCoroutineStartSlot = 11,
    kCoroutineMainSlot = 12,
    kRenderImageSlot = 13,
    kDrawGizmosSlot = 14,
    kGUISlot = 15,
    kValidateSlot = 16,
    kSerializeNetViewSlot = 17,
    kNetworkInstantiateSlot = 18,
    kOnDestroySlot = 19,
    kAudioFilterReadSlot = 20,
    kDidApplyAnimationPropertiesSlot = 21,
    kFirstStateMachineSlot = 22,
    kScriptMethodSlotCount = 29,
};

// The script types a cache records.
enum ScriptType
{
    kScriptTypeMonoBehaviour = 0,
    kScriptTypeScriptableObject = 1,
    kScriptTypeNotInitialized = -1,
    kScriptTypeClassNotDerived = -2,
    kScriptTypeClassMissing = -3,
    kScriptTypeClassIsAbstract = -4,
    kScriptTypeClassIsInterface = -5,
    kScriptTypeClassIsGeneric = -6,
    kScriptTypeScriptMissing = -7,
};

// A check of a fixed slot's method: the method when it can be used, else a
// null method (after logging why, with context for the log).
typedef ScriptingMethodPtr (*ScriptMethodCheck)(ScriptingMethodPtr method, ScriptingClassPtr klass, Object* context);
// Fills one of the slots 22-28 (the animation module's state-machine
// messages). False outside that range.
bool RegisterScriptMethod(int slot, const char* name, ScriptMethodCheck check);

// Told the name and extra byte of every instance method carrying the RPC
// attribute when its script class is cached (the remote-call layer registers
// them). Null: none installed.
typedef void (*RemoteCallRegistrationHook)(const char* name, UInt8 extra);
void SetRemoteCallRegistrationHook(RemoteCallRegistrationHook hook);

// The shared record of one script class: its script type and the methods
// the engine calls, each looked up once and checked. Counted: scripts,
// behaviours and the scripting manager's map hold references; the map's
// entry goes as soon as it is the last holder.
struct MonoScriptCache
{
    std::atomic<int> refCount{1};
    ScriptingClassPtr klass = nullptr;
    dynamic_array<ScriptMethod> methods;
    // The game-object message-mask bits of the messages the methods handle.
    UInt32 messageMask = 0;
    int scriptType = kScriptTypeNotInitialized;
    UInt64 key = 0;
    UInt8 flags[2] = {0, 0};
    int executionOrder = 0;
    // Made by the managed-field transfer on first use.
    std::atomic<void*> serializationLayout{nullptr};
    // Not yet handed to its first holder.
    bool fresh = true;

    MonoScriptCache();
    ~MonoScriptCache();

    // The class's cache from the scripting manager's map (a non-zero order
    // replaces the cached one), else a new one. Callers then Retain it.
    static MonoScriptCache* GetOrCreate(ScriptingClassPtr klass, bool isEditorScript, Object* context,
                                        int executionOrder);
    static MonoScriptCache* Build(ScriptingClassPtr klass, bool isEditorScript, Object* context, int executionOrder);
    // Takes a counted reference and enters the cache in the map.
    void Retain();
    // Drops a reference; frees the record at zero, and drops the map's
    // reference when only the map holds it.
    void Release();

    // The text of a script type ("%s": the class name, "Unknown" when empty).
    static core::string GetScriptTypeErrorMessage(int scriptType, const char* className);

    // The method's parameter count and classes against the expected ones;
    // false (after logging) when they do not fit.
    static bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass,
                                      const ScriptingClassPtr* expected, int count, Object* context);
    static bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                      ScriptingClassPtr b, Object* context);
    static bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                      ScriptingClassPtr b, ScriptingClassPtr c, Object* context);
    static bool CheckMethodParameters(ScriptingMethodPtr method, ScriptingClassPtr klass, ScriptingClassPtr a,
                                      ScriptingClassPtr b, ScriptingClassPtr c, ScriptingClassPtr d, Object* context);
};

// The class's default execution order from its attributes; 0 when the
// managed query fails.
int GetDefaultExecutionOrderForClass(ScriptingClassPtr klass);

// Script assets.
// Binds the script's class cache (by assembly, namespace and class name),
// releasing the one it held.
void RebuildMonoScriptCache(MonoScript& script);
void ReleaseMonoScriptCache(MonoScript& script);
ScriptingClassPtr GetMonoScriptClass(const MonoScript& script);
int GetMonoScriptType(const MonoScript& script);
// A new run-time script object for a class without one; its cache is built.
MonoScript* CreateMonoScriptForClass(ScriptingClassPtr klass);
// "Name" matches the first script of that class name; "A.B.Name" needs the
// namespace "A.B" as well.
MonoScript* FindMonoScriptByFullName(const char* fullName);
MonoScript* FindMonoScriptByClass(ScriptingClassPtr klass);
// Installs the script-asset services and the execution-order query.
void InstallMonoScriptServices();
