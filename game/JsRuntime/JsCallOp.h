#pragma once

#include <cstdint>

// The operation a script's CS.Call(op, classSlot, memberIndex, isStatic, ...)
// asks for: the script glue that dazaz-jsbindgen writes passes these numbers,
// and JsCallContext::Call dispatches on them. Stored glue holds the numbers,
// so they never change.
namespace JsCallOp
{
enum : int32_t
{
    GetField = 0,
    SetField = 1,
    GetProperty = 2,
    SetProperty = 3,
    CallMethod = 4,
    Construct = 5,
    Count = 6,
};
} // namespace JsCallOp
