#pragma once

#include "Runtime/scripting/ScriptingTypes.h"

class AsyncOperation;

// A new managed object of the class (AsyncOperation or one of its request
// classes, from the core class cache) made without a constructor, holding
// the operation in its native-pointer field. It takes over the caller's
// reference, which it gives back when it is destroyed. Null for a null
// operation.
ScriptingObjectPtr WrapAsyncOperation(AsyncOperation* operation, ScriptingClassPtr klass);
// The operation a managed request holds; NullReferenceException "GetRef"
// when the object or its operation is null.
AsyncOperation& GetAsyncOperationOrRaise(ScriptingObjectPtr managed);
