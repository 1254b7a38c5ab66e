#pragma once

#include <cstddef>

#include "Runtime/ShaderForm/ComputeBuffer.h"
#include "Runtime/scripting/ScriptingTypes.h"

// The engine buffers behind script-made compute buffers. Every live one is
// in one list.
namespace ComputeBufferRecords
{
// The buffer the managed buffer keeps in its first field, or null.
ComputeBuffer* RecordOf(ScriptingObjectPtr buffer);
// A buffer with a device buffer when a device runs (id 0 otherwise); null
// when count or stride is not positive or count x stride overflows.
ComputeBuffer* Create(int count, int stride, int type);
// Releases the device buffer and frees the buffer. Off the main thread the
// release waits for the next main-thread call.
void Destroy(ComputeBuffer* buffer);
// Destroys what other threads handed over; main thread only.
void ProcessPendingDestroys();
size_t GetLiveCount();
} // namespace ComputeBufferRecords
