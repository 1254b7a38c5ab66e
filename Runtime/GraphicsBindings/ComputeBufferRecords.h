#pragma once

#include <cstddef>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/Types.h"
#include "Runtime/scripting/ScriptingTypes.h"

// The engine's record of a script-made compute buffer: its shape and the
// graphics device's buffer. Every live record is in one list.
struct ComputeBufferRecord
{
    int count = 0;
    int stride = 0;
    int type = 0;
    UInt32 counterValue = 0;
    ComputeBufferID handle = 0;
};

namespace ComputeBufferRecords
{
// The record the managed buffer keeps in its first field, or null.
ComputeBufferRecord* RecordOf(ScriptingObjectPtr buffer);
// A record with a device buffer when a device runs (handle 0 otherwise);
// null when count or stride is not positive or count x stride overflows.
ComputeBufferRecord* Create(int count, int stride, int type);
// Releases the device buffer and frees the record. Off the main thread the
// release waits for the next main-thread call.
void Destroy(ComputeBufferRecord* record);
// Destroys what other threads handed over; main thread only.
void ProcessPendingDestroys();
size_t GetLiveCount();
// Bytes a transfer of elementCount elements of elementSize moves: what
// both sides hold, cut to whole strides.
size_t TransferBytes(const ComputeBufferRecord& record, int elementSize, int elementCount);
} // namespace ComputeBufferRecords
