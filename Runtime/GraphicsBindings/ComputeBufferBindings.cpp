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
ComputeBufferRecord*& Field(ScriptingObjectPtr buffer)
{
    return *reinterpret_cast<ComputeBufferRecord**>(reinterpret_cast<char*>(buffer) + 16);
}

ComputeBufferRecord& RecordOrRaise(ScriptingObjectPtr buffer)
{
    ComputeBufferRecord* record = ComputeBufferRecords::RecordOf(buffer);
    if (record == nullptr)
        RaiseNullException("GetRef");
    return *record;
}

void InitBuffer(ScriptingObjectPtr buffer, int count, int stride, int type)
{
    if (buffer == nullptr)
        RaiseNullException("GetRef");
    // A stride of 0 would make every transfer divide by zero; a shape whose
    // byte size overflows cannot be allocated.
    ComputeBufferRecord* record = ComputeBufferRecords::Create(count, stride, type);
    if (record == nullptr)
        RaiseArgumentException("Invalid compute buffer: count %d, stride %d", count, stride);
    Field(buffer) = record;
}

void DestroyBuffer(ScriptingObjectPtr buffer)
{
    if (buffer == nullptr || Field(buffer) == nullptr)
        return;
    ComputeBufferRecord* record = Field(buffer);
    Field(buffer) = nullptr;
    ComputeBufferRecords::Destroy(record);
}

int GetCount(ScriptingObjectPtr buffer)
{
    return RecordOrRaise(buffer).count;
}

int GetStride(ScriptingObjectPtr buffer)
{
    return RecordOrRaise(buffer).stride;
}

void InternalSetData(ScriptingObjectPtr buffer, ScriptingArrayPtr data, int elementSize)
{
    ComputeBufferRecord& record = RecordOrRaise(buffer);
    if (data == nullptr || record.handle == 0)
        return;
    const size_t bytes = ComputeBufferRecords::TransferBytes(record, elementSize, data->get_Length());
    if (bytes == 0 || !IsGfxDeviceActive())
        return;
    GetGfxDevice().SetComputeBufferData(record.handle, data->GetElementAddress(0), bytes);
}

void InternalGetData(ScriptingObjectPtr buffer, ScriptingArrayPtr data, int elementSize)
{
    ComputeBufferRecord& record = RecordOrRaise(buffer);
    if (data == nullptr || record.handle == 0)
        return;
    const size_t bytes = ComputeBufferRecords::TransferBytes(record, elementSize, data->get_Length());
    if (bytes == 0 || !IsGfxDeviceActive())
        return;
    GetGfxDevice().GetComputeBufferData(record.handle, data->GetElementAddress(0), bytes);
}

bool HasCounter(const ComputeBufferRecord& record)
{
    return record.handle != 0 && (record.type & (2 | 4)) != 0;
}

void SetCounterValue(ScriptingObjectPtr buffer, UInt32 value)
{
    ComputeBufferRecord& record = RecordOrRaise(buffer);
    if (!HasCounter(record) || !IsGfxDeviceActive())
        return;
    record.counterValue = value;
    GetGfxDevice().SetComputeBufferCounterValue(record.handle, value);
}

void CopyCount(ScriptingObjectPtr source, ScriptingObjectPtr destination, int destinationOffset)
{
    ComputeBufferRecord& from = RecordOrRaise(source);
    ComputeBufferRecord& to = RecordOrRaise(destination);
    if (!HasCounter(from) || to.handle == 0 || !IsGfxDeviceActive())
        return;
    GetGfxDevice().CopyComputeBufferCount(from.handle, to.handle, UInt32(destinationOffset));
}

void GetNativeBufferPtr(ScriptingObjectPtr buffer, void** result)
{
    ComputeBufferRecord& record = RecordOrRaise(buffer);
    *result = record.handle != 0 && IsGfxDeviceActive() ? GetGfxDevice().GetNativeComputeBufferPointer(record.handle)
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
