#pragma once

#include "Runtime/Misc/CurveAndGradientTransfers.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/scripting/ScriptingOwnedRecords.h"

// The native records of managed RectOffset objects, wherever they are made
// (the class's own constructor, or a binding that hands out a copy): one
// list, so that every record left at shut-down is given back.
inline void FreeScriptingRectOffset(::RectOffset* offset)
{
    DeleteWithLabel(offset, kMemDefault);
}
typedef ScriptingOwnedRecords<::RectOffset, &FreeScriptingRectOffset> OwnedScriptingRectOffsets;
