#pragma once

// The engine state and the value-id table shared by the files of the layer,
// and the few accessors its tests and tools need.

#include <jsapi.h>

#include <cstdint>
#include <vector>

#include "game/JsBinding/JsbApi.h"

namespace jsb
{
// A traced value read for use: only a cell needs the read barrier, and the
// barrier is a call, so numbers and booleans skip it.
inline JS::Value ReadHeld(const JS::Heap<JS::Value>& held)
{
    const JS::Value& raw = held.unbarrieredGet();
    return raw.isGCThing() ? held.get() : raw;
}

// A traced value written: the engine's post barrier has work only when the
// old or the new value is a cell, and it is a call, so a number or boolean
// replacing another skips it.
inline void WriteHeld(JS::Heap<JS::Value>& held, const JS::Value& value)
{
    if (!value.isGCThing() && !held.unbarrieredGet().isGCThing())
        held.unbarrieredSet(value);
    else
        held = value;
}

// Value-table operations.
int32_t AddValue(const JS::Value& value);
// False for id 0 and unknown ids (out unchanged).
bool GetValue(int32_t id, JS::MutableHandleValue out);
int32_t FindValueId(const JS::Value& value);
int32_t GetOrAddValueId(const JS::Value& value, bool add);
// 1 when the id exists (removed or kept), 0 when unknown.
int32_t RemoveValue(int32_t id, bool force);
int32_t ValueSetPending(int32_t id);
void ClearValueTables();
// Entries of the id table that re-keying the reverse map has visited, over
// the process: the work that collections put on the table.
uint64_t ReverseMapEntriesVisited();
// The room the list of values entered while in the nursery holds.
size_t NurseryEntriesCapacity();

// The running session; null when the engine is not running.
JSContext* Context();
JSObject* GlobalObject();
JSObject* CsObject();

// The bound of the script heap in bytes (a phone's share by default), taken
// by every session at its start; a script allocating past it ends its call
// with an out-of-memory error. Values below the minimum are raised to it.
constexpr uint32_t kDefaultHeapLimitBytes = 64u << 20;
constexpr uint32_t kMinimumHeapLimitBytes = 8u << 20;
void SetHeapLimitBytes(uint32_t bytes);
uint32_t HeapLimitBytes();

// What the scripts of a session hold, against the bound: the collected heap,
// the memory its cells own outside it (slots and elements, typed array and
// buffer contents, string characters) and the value table's records.
// Counted after every collection, before the scripts run on; a count past
// the bound that a full collection confirms ends the running call as out of
// memory.
struct ScriptHeapUse
{
    uint64_t gcHeapBytes = 0;
    uint64_t externalBytes = 0;
    uint64_t recordBytes = 0;
    uint64_t Total() const { return gcHeapBytes + externalBytes + recordBytes; }
};
// The largest count of the session, and a count made now.
ScriptHeapUse PeakHeapUse();
ScriptHeapUse CountHeapUse();
// The bytes a script array of count elements takes in the script heap: each
// element is held as a script value.
constexpr uint64_t ScriptArrayBytes(uint64_t count)
{
    return count * 8u;
}
// Whether bytes more fit in the script heap under its bound now.
bool HeapHasRoomFor(uint64_t bytes);

// Hands the pending exception, if any, to the error reporter and clears it.
// Out of memory inside a running CS.Call stays pending: it ends the script,
// and the call into the script reports it. While the scripts hold what the
// bound takes, calls ended one after another are said once.
void ReportPendingException(JSContext* cx);
// False while the last full collection left the heap nearly full (a call
// would collect again in vain and be ended): the caller then refuses the
// call, with a neutral result; the first refusal is said unless an ended
// call was. The first call of each later frame collects to look whether the
// heap was let go of.
bool ScriptCallsAllowed(JSContext* cx);
// Script code is about to run outside a call that ScriptCallsAllowed let
// through (a script evaluated, a constructor looked up): it may let go of
// what it held, so the next refused call looks again.
void NoteScriptRuns();
// A frame of the game begins (the script host says so).
void BeginFrame();

// Objects of the layer's own classes.
JSObject* NewPlainObject(JSContext* cx, JS::HandleObject proto);

// The build id that encoded and decoding engines must share; installed by
// every user of the stencil encoding before it encodes or decodes.
void InstallBuildIdOp();
// Initialises the engine library on the first call; false when it could not
// be or has ended.
bool InitLibraryOnce();

// Transfer state of the call layer that the engine layer resets and roots.
void ResetTransferState();
void TraceTransferState(JSTracer* trc);
size_t ArgIdCapacity();
// Frees the pooled argument buffers; only when the engine library ends.
void FreeBufferPool();
// The context the call layer works in; null when the engine stops.
void SetCallContext(JSContext* cx);
// Forgets the entry function and the two result slots.
void ResetEntryAndResults();
// The managed CS.Call dispatcher.
JsbCsCallCallback& CsCallCallbackSlot();
// Whether a CS.Call is running (a frame exists).
bool InCsCall();
// Whether argument `index` exists in the native call ('require', 'print')
// whose value array is `vp`: reads by index stay inside what the script passed.
bool NativeArgumentInRange(const JS::Value* vp, int32_t index);
} // namespace jsb

// The engine native installed as "Call" on "CS".
bool jsb_CsCall(JSContext* cx, unsigned argc, JS::Value* vp);
