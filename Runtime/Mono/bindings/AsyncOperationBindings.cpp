// The native side of "DazazEngine.AsyncOperation": the progress, priority and
// activation of any engine operation a script holds, and the release of the
// script's reference on it.

#include "Runtime/Mono/bindings/AsyncOperationBindings.h"

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/utilities/AsyncOperation.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace AsyncOperationBindingsDetail
{
// The managed request layout: the object header, then the operation.
struct ManagedOperation
{
    void* header[2];
    AsyncOperation* operation;
};

ManagedOperation* Layout(ScriptingObjectPtr managed)
{
    return reinterpret_cast<ManagedOperation*>(managed);
}

void InternalDestroy(ScriptingObjectPtr self)
{
    if (self == nullptr)
        return;
    if (AsyncOperation* operation = Layout(self)->operation)
    {
        Layout(self)->operation = nullptr;
        operation->Release();
    }
}
bool IsDone(ScriptingObjectPtr self)
{
    return GetAsyncOperationOrRaise(self).IsDone();
}
float GetProgress(ScriptingObjectPtr self)
{
    return GetAsyncOperationOrRaise(self).GetProgress();
}
int GetPriority(ScriptingObjectPtr self)
{
    return GetAsyncOperationOrRaise(self).GetPriority();
}
void SetPriority(ScriptingObjectPtr self, int priority)
{
    // Checked before the object itself, as scripts have always seen it.
    if (priority < 0)
    {
        ErrorString("Priority can't be set to negative value");
        priority = 0;
    }
    GetAsyncOperationOrRaise(self).SetPriority(priority);
}
bool GetAllowSceneActivation(ScriptingObjectPtr self)
{
    return GetAsyncOperationOrRaise(self).GetAllowSceneActivation();
}
void SetAllowSceneActivation(ScriptingObjectPtr self, bool allow)
{
    GetAsyncOperationOrRaise(self).SetAllowSceneActivation(allow);
}

#define ASYNC_OPERATION_CALL(name, function)                                                                           \
    {                                                                                                                  \
        "DazazEngine.AsyncOperation::" name, &function                                                                 \
    }
const ScriptingInternalCall kAsyncOperationCalls[] = {
    ASYNC_OPERATION_CALL("InternalDestroy", InternalDestroy),
    ASYNC_OPERATION_CALL("get_isDone", IsDone),
    ASYNC_OPERATION_CALL("get_progress", GetProgress),
    ASYNC_OPERATION_CALL("get_priority", GetPriority),
    ASYNC_OPERATION_CALL("set_priority", SetPriority),
    ASYNC_OPERATION_CALL("get_allowSceneActivation", GetAllowSceneActivation),
    ASYNC_OPERATION_CALL("set_allowSceneActivation", SetAllowSceneActivation),
};
#undef ASYNC_OPERATION_CALL
const InternalCallGroup kAsyncOperationGroup("DazazEngine.AsyncOperation", kAsyncOperationCalls);
} // namespace AsyncOperationBindingsDetail

ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation, ScriptingClassPtr klass)
{
    if (operation == nullptr)
        return nullptr;
    ScriptingObjectPtr managed = klass != nullptr ? NewScriptingObject(klass) : nullptr;
    if (managed == nullptr)
    {
        operation->Release();
        return nullptr;
    }
    AsyncOperationBindingsDetail::Layout(managed)->operation = operation;
    return managed;
}

AsyncOperation& GetAsyncOperationOrRaise(ScriptingObjectPtr managed)
{
    AsyncOperation* operation = managed != nullptr ? AsyncOperationBindingsDetail::Layout(managed)->operation : nullptr;
    if (operation == nullptr)
        RaiseNullException("GetRef");
    return *operation;
}
