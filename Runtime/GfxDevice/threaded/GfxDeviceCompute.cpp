// The compute operations of the device client and their worker side.
#include <cstdio>
#include <cstring>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/memory/MemorySystem.h"

using namespace gfx_stream;

namespace gfx_device_compute
{
// Lists of these commands have fixed room on the worker's side.
bool CheckListLength(unsigned count, const char* operation)
{
    if (count <= unsigned(kGfxMaxCommandListEntries))
        return true;
    char text[160];
    std::snprintf(text, sizeof(text), "%s: %u entries given, at most %d are supported", operation, count,
                  int(kGfxMaxCommandListEntries));
    ErrorString(text);
    return false;
}

ComputeProgramCell* Cell(ComputeProgram* program)
{
    return reinterpret_cast<ComputeProgramCell*>(program);
}

ComputeProgram* RealProgram(ComputeProgram* program)
{
    return program != nullptr ? Cell(program)->program : nullptr;
}

} // namespace gfx_device_compute

using namespace gfx_device_compute;

ComputeConstantBufferCell* GfxDeviceClient::ConstantBufferCell(ComputeBufferID id) const
{
    return id != 0 && id <= m_ConstantBufferCells.size() ? m_ConstantBufferCells[id - 1] : nullptr;
}

void GfxDeviceClient::SetComputeBufferData(ComputeBufferID id, const void* data, size_t size)
{
    Command<kGfxCmd_SetComputeBufferData> command(*this);
    if (!command)
        return Real().SetComputeBufferData(id, data, size);
    WriteU32(S(), id);
    WriteU64(S(), size);
    S().WriteStreamingData(data, UInt32(size), 4, kGfxLargeBlockChunk);
}

void GfxDeviceWorker::ReadSetComputeBufferData(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const ComputeBufferID buffer = ReadU32(s);
    const UInt64 size = ReadU64(s);
    m_Scratch.resize_uninitialized(size_t(size));
    s.ReadStreamingData(m_Scratch.data(), UInt32(size), 4, kGfxLargeBlockChunk);
    d.SetComputeBufferData(buffer, m_Scratch.data(), size_t(size));
}

void GfxDeviceClient::GetComputeBufferData(ComputeBufferID id, void* destination, size_t size)
{
    Command<kGfxCmd_GetComputeBufferData> command(*this);
    if (!command)
        return Real().GetComputeBufferData(id, destination, size);
    WriteU32(S(), id);
    WriteU64(S(), size);
    WritePtr(S(), destination);
}

void GfxDeviceWorker::ReadGetComputeBufferData(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const ComputeBufferID buffer = ReadU32(s);
    const UInt64 size = ReadU64(s);
    void* destination = ReadPtr<void>(s);
    d.GetComputeBufferData(buffer, destination, size_t(size));
}

void GfxDeviceClient::CreateComputeBuffer(ComputeBufferID id, size_t count, size_t stride, UInt32 flags)
{
    Command<kGfxCmd_CreateComputeBuffer> command(*this);
    if (!command)
        return Real().CreateComputeBuffer(id, count, stride, flags);
    WriteU32(S(), id);
    WriteU64(S(), count);
    WriteU64(S(), stride);
    WriteU32(S(), flags);
}

void GfxDeviceWorker::ReadCreateComputeBuffer(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const ComputeBufferID buffer = ReadU32(s);
    const UInt64 count = ReadU64(s);
    const UInt64 stride = ReadU64(s);
    d.CreateComputeBuffer(buffer, size_t(count), size_t(stride), ReadU32(s));
}

void GfxDeviceClient::DestroyComputeBuffer(ComputeBufferID id)
{
    if (id == 0)
        return;
    Command<kGfxCmd_DestroyComputeBuffer> command(*this);
    if (!command)
        return Real().DestroyComputeBuffer(id);
    WriteU32(S(), id);
}

void GfxDeviceWorker::ReadDestroyComputeBuffer(ThreadedStreamBuffer& s)
{
    m_RealDevice->DestroyComputeBuffer(ReadU32(s));
}

bool GfxDeviceClient::HasRandomWriteTargets() const
{
    return GetGraphicsCaps().supportsComputeShaders && m_RandomWriteBound;
}

ComputeProgram* GfxDeviceClient::CreateComputeProgram(const UInt8* code, size_t size)
{
    ComputeProgramCell* cell = NewWithLabel<ComputeProgramCell>(kMemGfxThread);
    // Out of memory (reported by the allocator): no program, as when the
    // device cannot make it.
    if (cell == nullptr)
        return nullptr;
    Command<kGfxCmd_CreateComputeProgram> command(*this, kOpenLater);
    if (!command)
    {
        cell->program = Real().CreateComputeProgram(code, size);
    }
    else
    {
        command.Open();
        WritePtr(S(), cell);
        WriteU64(S(), size);
        S().WriteStreamingData(code, UInt32(size), 4, kGfxLargeBlockChunk);
        command.End();
    }
    return reinterpret_cast<ComputeProgram*>(cell);
}

void GfxDeviceWorker::ReadCreateComputeProgram(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ComputeProgramCell* cell = ReadPtr<ComputeProgramCell>(s);
    const UInt64 size = ReadU64(s);
    m_Scratch.resize_uninitialized(size_t(size));
    s.ReadStreamingData(m_Scratch.data(), UInt32(size), 4, kGfxLargeBlockChunk);
    cell->program = d.CreateComputeProgram(m_Scratch.data(), size_t(size));
}

void GfxDeviceClient::DestroyComputeProgram(ComputeProgram*& program)
{
    if (program == nullptr)
        return;
    Command<kGfxCmd_DestroyComputeProgram> command(*this, kOpenLater);
    if (!command)
    {
        ComputeProgram* real = Cell(program)->program;
        if (real != nullptr)
            Real().DestroyComputeProgram(real);
        DeleteWithLabel(Cell(program), kMemGfxThread);
    }
    else
    {
        command.Open();
        WritePtr(S(), program);
        command.End();
    }
    program = nullptr;
}

void GfxDeviceWorker::ReadDestroyComputeProgram(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ComputeProgramCell* cell = ReadPtr<ComputeProgramCell>(s);
    if (cell->program != nullptr)
        d.DestroyComputeProgram(cell->program);
    DeleteWithLabel(cell, kMemGfxThread);
}

void GfxDeviceClient::CreateComputeConstantBuffers(unsigned count, const UInt32* sizes, ComputeBufferID* outIDs)
{
    if (!CheckListLength(count, "CreateComputeConstantBuffers"))
        return;
    ComputeConstantBufferCell* cells[kGfxMaxCommandListEntries];
    for (unsigned i = 0; i < count; ++i)
    {
        // The caller takes the ids as made.
        cells[i] =
            RequireAllocation(NewWithLabel<ComputeConstantBufferCell>(kMemGfxThread), "a compute constant buffer");
        cells[i]->size = SInt32(sizes[i]);
        m_ConstantBufferCells.push_back(cells[i]);
        outIDs[i] = ComputeBufferID(m_ConstantBufferCells.size());
    }
    Command<kGfxCmd_CreateComputeConstantBuffers> command(*this, kOpenLater);
    if (!command)
    {
        ComputeBufferID ids[kGfxMaxCommandListEntries] = {};
        Real().CreateComputeConstantBuffers(count, sizes, ids);
        for (unsigned i = 0; i < count; ++i)
            cells[i]->id = ids[i];
        return;
    }
    command.Open();
    WriteU32(S(), count);
    for (unsigned i = 0; i < count; ++i)
        WritePtr(S(), cells[i]);
}

void GfxDeviceWorker::ReadComputeConstantBuffers(GfxCommand id, ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 count = ReadU32(s);
    ComputeConstantBufferCell* cells[kGfxMaxCommandListEntries] = {};
    UInt32 sizes[kGfxMaxCommandListEntries] = {};
    ComputeBufferID ids[kGfxMaxCommandListEntries] = {};
    for (UInt32 i = 0; i < count; ++i)
    {
        ComputeConstantBufferCell* cell = ReadPtr<ComputeConstantBufferCell>(s);
        if (i < UInt32(kGfxMaxCommandListEntries))
            cells[i] = cell;
    }
    if (!CheckListLength(count, "Compute constant buffers"))
        return;
    if (id == kGfxCmd_CreateComputeConstantBuffers)
    {
        for (UInt32 i = 0; i < count; ++i)
            sizes[i] = UInt32(cells[i]->size);
        d.CreateComputeConstantBuffers(count, sizes, ids);
        for (UInt32 i = 0; i < count; ++i)
            cells[i]->id = ids[i];
    }
    else
    {
        for (UInt32 i = 0; i < count; ++i)
            if (cells[i] != nullptr)
            {
                ids[i] = ComputeBufferID(cells[i]->id);
                DeleteWithLabel(cells[i], kMemGfxThread);
            }
        d.DestroyComputeConstantBuffers(count, ids);
    }
}

void GfxDeviceWorker::ReadCreateComputeConstantBuffers(ThreadedStreamBuffer& s)
{
    ReadComputeConstantBuffers(kGfxCmd_CreateComputeConstantBuffers, s);
}

void GfxDeviceClient::DestroyComputeConstantBuffers(unsigned count, ComputeBufferID* ids)
{
    if (!CheckListLength(count, "DestroyComputeConstantBuffers"))
        return;
    Command<kGfxCmd_DestroyComputeConstantBuffers> command(*this, kOpenLater);
    if (!command)
    {
        ComputeBufferID real[kGfxMaxCommandListEntries] = {};
        for (unsigned i = 0; i < count; ++i)
            if (ComputeConstantBufferCell* cell = ConstantBufferCell(ids[i]))
            {
                real[i] = ComputeBufferID(cell->id);
                DeleteWithLabel(cell, kMemGfxThread);
                m_ConstantBufferCells[ids[i] - 1] = nullptr;
            }
        Real().DestroyComputeConstantBuffers(count, real);
    }
    else
    {
        command.Open();
        WriteU32(S(), count);
        for (unsigned i = 0; i < count; ++i)
        {
            WritePtr(S(), ConstantBufferCell(ids[i]));
            if (ConstantBufferCell(ids[i]) != nullptr)
                m_ConstantBufferCells[ids[i] - 1] = nullptr;
        }
        command.End();
    }
    // Like the real device, the caller's ids are cleared once destroyed.
    for (unsigned i = 0; i < count; ++i)
        ids[i] = ComputeBufferID();
}

void GfxDeviceWorker::ReadDestroyComputeConstantBuffers(ThreadedStreamBuffer& s)
{
    ReadComputeConstantBuffers(kGfxCmd_DestroyComputeConstantBuffers, s);
}

void GfxDeviceClient::UpdateComputeConstantBuffers(unsigned count, const ComputeBufferID* buffers, UInt32 dirtyMask,
                                                   size_t dataSize, const UInt8* data, const UInt32* sizes,
                                                   const UInt32* offsets, const int* bindings)
{
    if (count == 0 || !CheckListLength(count, "UpdateComputeConstantBuffers"))
        return;
    Command<kGfxCmd_UpdateComputeConstantBuffers> command(*this, kOpenLater);
    if (!command)
    {
        ComputeBufferID real[kGfxMaxCommandListEntries] = {};
        for (unsigned i = 0; i < count; ++i)
        {
            const ComputeConstantBufferCell* cell = ConstantBufferCell(buffers[i]);
            real[i] = cell != nullptr ? ComputeBufferID(cell->id) : 0;
        }
        return Real().UpdateComputeConstantBuffers(count, real, dirtyMask, dataSize, data, sizes, offsets, bindings);
    }
    command.Open();
    WriteU32(S(), count);
    WriteU32(S(), dirtyMask);
    for (unsigned i = 0; i < count; ++i)
    {
        WritePtr(S(), ConstantBufferCell(buffers[i]));
        WriteU32(S(), sizes[i]);
        WriteU32(S(), offsets[i]);
        WriteI32(S(), bindings[i]);
    }
    WriteU64(S(), dataSize);
    S().WriteStreamingData(data, UInt32(dataSize), 4, kGfxLargeBlockChunk);
}

void GfxDeviceWorker::ReadUpdateComputeConstantBuffers(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    const UInt32 count = ReadU32(s);
    const UInt32 dirtyMask = ReadU32(s);
    ComputeBufferID ids[kGfxMaxCommandListEntries] = {};
    UInt32 sizes[kGfxMaxCommandListEntries] = {}, offsets[kGfxMaxCommandListEntries] = {};
    int bindings[kGfxMaxCommandListEntries] = {};
    for (UInt32 i = 0; i < count; ++i)
    {
        ComputeConstantBufferCell* cell = ReadPtr<ComputeConstantBufferCell>(s);
        const UInt32 size = ReadU32(s);
        const UInt32 offset = ReadU32(s);
        const int binding = ReadI32(s);
        if (i < UInt32(kGfxMaxCommandListEntries))
        {
            ids[i] = cell != nullptr ? ComputeBufferID(cell->id) : 0;
            sizes[i] = size;
            offsets[i] = offset;
            bindings[i] = binding;
        }
    }
    const UInt64 dataSize = ReadU64(s);
    m_Scratch.resize_uninitialized(size_t(dataSize));
    s.ReadStreamingData(m_Scratch.data(), UInt32(dataSize), 4, kGfxLargeBlockChunk);
    if (CheckListLength(count, "UpdateComputeConstantBuffers"))
        d.UpdateComputeConstantBuffers(count, ids, dirtyMask, size_t(dataSize), m_Scratch.data(), sizes, offsets,
                                       bindings);
}

void GfxDeviceClient::SetComputeProgram(ComputeProgram* program)
{
    if (program == nullptr)
        return;
    Command<kGfxCmd_SetComputeProgram> command(*this);
    if (!command)
        return Real().SetComputeProgram(RealProgram(program));
    WritePtr(S(), program);
}

void GfxDeviceWorker::ReadSetComputeProgram(ThreadedStreamBuffer& s)
{
    m_RealDevice->SetComputeProgram(RealProgram(ReadPtr<ComputeProgram>(s)));
}

void GfxDeviceClient::DispatchComputeProgram(ComputeProgram* program, unsigned x, unsigned y, unsigned z)
{
    if (program == nullptr)
        return;
    Command<kGfxCmd_DispatchComputeProgram> command(*this);
    if (!command)
        return Real().DispatchComputeProgram(RealProgram(program), x, y, z);
    WritePtr(S(), program);
    WriteU32(S(), x);
    WriteU32(S(), y);
    WriteU32(S(), z);
}

void GfxDeviceWorker::ReadDispatchComputeProgram(ThreadedStreamBuffer& s)
{
    GfxThreadableDevice& d = *m_RealDevice;
    ComputeProgram* program = RealProgram(ReadPtr<ComputeProgram>(s));
    const UInt32 x = ReadU32(s);
    const UInt32 y = ReadU32(s);
    d.DispatchComputeProgram(program, x, y, ReadU32(s));
}
