#pragma once

#include "platform/ro2ded/RuntimeClass.h"

// Native code calling managed code: the boundary where managed exceptions
// stop. The method is called exactly (resolve virtual methods first with
// GetVirtualMethod when a virtual call is meant).

namespace ro2ded
{
// obj: the target object (a boxed value for a value type's method; its value
// is used in place), null for static methods. args: one entry per
// parameter, references as they are, values boxed. Returns the boxed result
// (null for void). A managed exception is stored in *exception (set to null
// otherwise) and null is returned; without an exception slot it is logged.
Ro2DedObject* RuntimeInvoke(const MethodInfo* method, Ro2DedObject* obj, Ro2DedObject** args, Ro2DedObject** exception);
// The same with the target given as the address of a value type's data.
Ro2DedObject* RuntimeInvokeOnValue(const MethodInfo* method, void* valueData, Ro2DedObject** args,
                                   Ro2DedObject** exception);
} // namespace ro2ded
