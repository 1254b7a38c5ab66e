// The native side of "DazazEngine.ComputeBuffer": records with device
// buffers, bound to the managed buffer through its first field.

#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GraphicsBindings/ComputeBufferRecords.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "platform/ro2ded/System/Array.h"

namespace ComputeBufferBindingsDetail
{
// Returns the slot itself, so callers can both read and replace the pointer. There is no null
// check: callers test the managed buffer first. ComputeBufferRecords::RecordOf reads the same
// offset of 16, so the two must change together.
ComputeBuffer*& Field(ScriptingObjectPtr buffer)
{
    return *reinterpret_cast<ComputeBuffer**>(reinterpret_cast<char*>(buffer) + 16);
}

// Raises for a null managed buffer and also for one whose field is null, such as a buffer that
// DestroyBuffer has already handled.
ComputeBuffer& RecordOrRaise(ScriptingObjectPtr buffer, const char* message = "GetRef")
{
    ComputeBuffer* record = ComputeBufferRecords::RecordOf(buffer);
    if (record == nullptr)
        RaiseNullException("%s", message);
    return *record;
}

void InitBuffer(ScriptingObjectPtr buffer, int count, int stride, int type)
{
    // Tested before Create, so that no record is made that has no managed buffer to hold it.
    if (buffer == nullptr)
        RaiseNullException("GetRef");
    // A stride of 0 would make every transfer divide by zero; a shape whose
    // byte size overflows cannot be allocated.
    ComputeBuffer* record = ComputeBufferRecords::Create(count, stride, type);
    // Create also returns null when memory runs out, so that case raises the same exception as a
    // bad shape.
    if (record == nullptr)
        RaiseArgumentException("Invalid compute buffer: count %d, stride %d", count, stride);
    Field(buffer) = record;
}

// A second call finds the field null and does nothing, so destroying twice frees the record once.
void DestroyBuffer(ScriptingObjectPtr buffer)
{
    if (buffer == nullptr || Field(buffer) == nullptr)
        return;
    ComputeBuffer* record = Field(buffer);
    // Cleared before the record goes away, so later calls on this managed buffer raise instead of
    // reaching it. That matters most off the main thread, where Destroy only queues the record.
    Field(buffer) = nullptr;
    ComputeBufferRecords::Destroy(record);
}

// Create accepts positive counts and strides whose product is at most 2147483647, so each fits an
// int.
int GetCount(ScriptingObjectPtr buffer)
{
    return int(RecordOrRaise(buffer).GetCount());
}

int GetStride(ScriptingObjectPtr buffer)
{
    return int(RecordOrRaise(buffer).GetStride());
}

// The bytes a managed array offers: its elements, none for a negative size.
size_t ArrayBytes(ScriptingArrayPtr data, int elementSize)
{
    // The operands are widened before multiplying, so large arrays do not overflow an int. Size 4
    // with 10 elements gives 40 bytes; size -1 gives 0.
    return elementSize > 0 ? size_t(elementSize) * size_t(data->get_Length()) : 0;
}

void InternalSetData(ScriptingObjectPtr buffer, ScriptingArrayPtr data, int elementSize)
{
    ComputeBuffer& record = RecordOrRaise(buffer);
    // Element 0 must exist before its address is taken. Null or empty data is quietly ignored, but
    // only after the buffer itself has been checked.
    if (data == nullptr || data->get_Length() == 0)
        return;
    record.SetData(data->GetElementAddress(0), ArrayBytes(data, elementSize));
}

// The reverse of InternalSetData: the record writes straight into the array's storage, so nothing
// is copied back afterwards.
void InternalGetData(ScriptingObjectPtr buffer, ScriptingArrayPtr data, int elementSize)
{
    ComputeBuffer& record = RecordOrRaise(buffer);
    if (data == nullptr || data->get_Length() == 0)
        return;
    record.GetData(data->GetElementAddress(0), ArrayBytes(data, elementSize));
}

void SetCounterValue(ScriptingObjectPtr buffer, UInt32 value)
{
    RecordOrRaise(buffer).SetCounterValue(value);
}

// Looks the records up without raising, so a missing buffer reaches ComputeBuffer::CopyCount as
// null.
void CopyCount(ScriptingObjectPtr source, ScriptingObjectPtr destination, int destinationOffset)
{
    ComputeBuffer::CopyCount(ComputeBufferRecords::RecordOf(source), ComputeBufferRecords::RecordOf(destination),
                             UInt32(destinationOffset));
}

// The pointer comes back through result. It is null when the record has no device buffer (id 0) or
// no device is active, and the device is asked only after both tests pass.
void GetNativeBufferPtr(ScriptingObjectPtr buffer, void** result)
{
    // Unlike the other calls, this one names no reference in its message.
    ComputeBuffer& record = RecordOrRaise(buffer, "(null)");
    *result = record.GetBufferID() != 0 && IsGfxDeviceActive()
                  ? GetGfxDevice().GetNativeComputeBufferPointer(record.GetBufferID())
                  : nullptr;
}

const ScriptingInternalCall kComputeBufferCalls[] = {
    {"DazazEngine.ComputeBuffer::InitBuffer", &InitBuffer},
    {"DazazEngine.ComputeBuffer::DestroyBuffer", &DestroyBuffer},
    {"DazazEngine.ComputeBuffer::get_count", &GetCount},
    {"DazazEngine.ComputeBuffer::get_stride", &GetStride},
    {"DazazEngine.ComputeBuffer::InternalSetData", &InternalSetData},
    {"DazazEngine.ComputeBuffer::InternalGetData", &InternalGetData},
    {"DazazEngine.ComputeBuffer::SetCounterValue", &SetCounterValue},
    {"DazazEngine.ComputeBuffer::CopyCount", &CopyCount},
    {"DazazEngine.ComputeBuffer::INTERNAL_CALL_GetNativeBufferPtr", &GetNativeBufferPtr},
};
const InternalCallGroup kComputeBufferGroup("DazazEngine.ComputeBuffer", kComputeBufferCalls);
} // namespace ComputeBufferBindingsDetail
