#pragma once

#include <cstddef>

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/scripting/ScriptingTypes.h"

class MonoBehaviour;
class Object;

// Where the scheduler reads a yielded record's one value (WaitForSeconds'
// seconds, a Coroutine handle's native record, an operation's native
// pointer): the first field, right after the managed object header.
constexpr size_t kYieldRecordValueOffset = 16;

// A managed IEnumerator that a behaviour steps over several frames. Every
// wait is a delayed call (or another coroutine, or an asynchronous
// operation) holding a counted reference; the record goes when the last
// holder lets go and no managed Coroutine object refers to it.
struct Coroutine
{
    Coroutine* prev = nullptr;
    Coroutine* next = nullptr;
    ScriptingGCHandle enumerator;
    // The IEnumerator-returning method whose call made it; null when started
    // from an enumerator object (never stopped by name then).
    ScriptMethod creatingMethod;
    ScriptMethod moveNext;
    ScriptMethod current;
    MonoBehaviour* behaviour = nullptr;
    int refCount = 1;
    UInt32 referencedByManaged = 0;
    UInt8 doneRunning = 0;
    // The enumerator's last step returned false or threw: nothing is left
    // to dispose of.
    UInt8 ended = 0;
    Coroutine* waiter = nullptr;
    Coroutine* waitingFor = nullptr;
    void* asyncOperation = nullptr;
    UInt8 nested = 0;
    // The managed Coroutine object made for it, and the links of the list of
    // ended records that wait for that object's finalizer.
    ScriptingObjectPtr managedHandle = nullptr;
    Coroutine* awaitingPrev = nullptr;
    Coroutine* awaitingNext = nullptr;

    bool IsInList() const { return prev != nullptr; }
    void RemoveFromList();

    // One step; false when the record was freed during it.
    static bool Run(Coroutine* coroutine, bool* threwException);
    static void ProcessCoroutineCurrent(Coroutine* coroutine);
    static void HandleIEnumerableCurrentReturnValue(Coroutine* coroutine, ScriptingObjectPtr value);
    // The delayed-call callback and clean-up.
    static int ContinueCoroutine(Object* object, void* userData);
    static void CleanupCoroutine(void* userData);
    // Drops a reference; false when the record was freed.
    static bool Release(Coroutine* coroutine);
    // The managed Coroutine object's finalizer.
    static void CleanupCoroutineGC(Coroutine* coroutine);
};

// Starting and stopping on a behaviour.
bool CreateCoroutine(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator, const ScriptMethod* creatingMethod,
                     Coroutine** result);
Coroutine* TryCreateAndRunCoroutine(MonoBehaviour& behaviour, const ScriptMethod& method,
                                    ScriptingObjectPtr returnValue);
Coroutine* StartCoroutine(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument);
ScriptingObjectPtr StartCoroutineManaged(MonoBehaviour& behaviour, const char* name, ScriptingObjectPtr argument);
ScriptingObjectPtr StartCoroutineManaged2(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator);
ScriptingObjectPtr CreateManagedWrapperForCoroutine(Coroutine* coroutine);
void StopCoroutine(MonoBehaviour& behaviour, const char* name);
void StopCoroutineViaEnumerator(MonoBehaviour& behaviour, ScriptingObjectPtr enumerator);
void StopCoroutineDirect(MonoBehaviour& behaviour, Coroutine* coroutine);
void StopAllCoroutines(MonoBehaviour& behaviour);
void StopActiveCoroutine(Coroutine* coroutine);
// The native record of a managed Coroutine object (its first field).
Coroutine* GetCoroutineOfManagedObject(ScriptingObjectPtr managed);
// Frees the ended records whose managed Coroutine object was never
// finalized, and detaches them from it. Run when the scripting runtime has
// stopped: the conservative collector may still see a dead handle then.
// Returns how many were freed.
int FreeCoroutinesAwaitingFinalizers();
