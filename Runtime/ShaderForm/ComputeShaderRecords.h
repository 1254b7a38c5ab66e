#pragma once

#include <algorithm>
#include <vector>

#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/SerializedShaderState.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/serialize/SerializeTraits.h"

// The stored records of a compute shader: per target renderer and level a
// variant with its kernels (compiled code, resource lists, thread-group size)
// and the constant buffers its kernels share. Names are stored as text and
// held as property-name ids.

struct ComputeBufferCounter
{
    static const char* GetTypeString() { return "ComputeBufferCounter"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(bindpoint, "bindpoint");
        transfer.Transfer(offset, "offset");
    }

    SInt32 bindpoint = 0;
    SInt32 offset = 0;
};

struct ComputeShaderResource
{
    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ShaderForm::TransferPropertyName(transfer, name, "name");
        ShaderForm::TransferPropertyName(transfer, generatedName, "generatedName");
        transfer.Transfer(bindPoint, "bindPoint");
        transfer.Transfer(counter, "counter");
    }

    FastPropertyName name;
    FastPropertyName generatedName;
    SInt32 bindPoint = 0;
    ComputeBufferCounter counter;
};

struct ComputeShaderBuiltinSampler
{
    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(sampler, "sampler");
        transfer.Transfer(bindPoint, "bindPoint");
    }

    SInt32 sampler = 0;
    SInt32 bindPoint = 0;
};

struct ComputeShaderParam
{
    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ShaderForm::TransferPropertyName(transfer, name, "name");
        transfer.Transfer(type, "type");
        transfer.Transfer(offset, "offset");
        transfer.Transfer(arraySize, "arraySize");
        transfer.Transfer(rowCount, "rowCount");
        transfer.Transfer(colCount, "colCount");
    }

    FastPropertyName name;
    SInt32 type = 0;
    SInt32 offset = 0;
    SInt32 arraySize = 0;
    SInt32 rowCount = 0;
    SInt32 colCount = 0;
};

struct ComputeShaderCB
{
    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ShaderForm::TransferPropertyName(transfer, name, "name");
        transfer.Transfer(byteSize, "byteSize");
        transfer.Transfer(params, "params");
    }

    FastPropertyName name;
    SInt32 byteSize = 0;
    std::vector<ComputeShaderParam> params;
};

// Three thread-group counts stored as an array. A stored array of more than
// three keeps the first three and the readers pass over the rest, so the
// fields after it are read from their own place.
struct ComputeThreadGroupSize
{
    typedef UInt32 value_type;
    enum
    {
        kCount = 3
    };

    size_t size() const { return m_Size; }
    UInt32* data() { return m_Values; }
    const UInt32* data() const { return m_Values; }
    UInt32* begin() { return m_Values; }
    UInt32* end() { return m_Values + m_Size; }
    void resize(size_t count)
    {
        m_StoredCount = count;
        m_Size = std::min<size_t>(count, kCount);
        for (size_t i = m_Size; i < kCount; ++i)
            m_Values[i] = 0;
    }
    void resize_uninitialized(size_t count) { resize(count); }
    UInt32& operator[](size_t i) { return m_Values[i]; }
    UInt32 operator[](size_t i) const { return m_Values[i]; }

    // The count the last read found stored (kCount when none was read); the
    // held size returns to three after a read.
    size_t GetStoredCount() const { return m_StoredCount; }
    void Settle() { m_Size = kCount; }

private:
    UInt32 m_Values[kCount] = {0, 0, 0};
    size_t m_Size = kCount;
    size_t m_StoredCount = kCount;
};

template <> struct SerializeTraits<ComputeThreadGroupSize> : SerializeTraitsArray<ComputeThreadGroupSize>
{
    static const char* GetTypeString() { return "staticvector"; }
};

// The device tables of a kernel and the constant buffers of a variant hold
// this many entries.
enum
{
    kComputeSlotCount = 16
};

void ReportSurplusComputeEntries(size_t count, const char* what, const char* owner);

// Keeps the first kComputeSlotCount entries of a stored list and reports
// the rest as an error.
template <class T> void RefuseSurplusComputeEntries(std::vector<T>& list, const char* what, const char* owner)
{
    if (list.size() <= size_t(kComputeSlotCount))
        return;
    ReportSurplusComputeEntries(list.size(), what, owner);
    list.resize(kComputeSlotCount);
}

struct ComputeShaderKernel
{
    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        ShaderForm::TransferPropertyName(transfer, name, "name");
        transfer.Transfer(cbs, "cbs");
        transfer.Transfer(textures, "textures");
        transfer.Transfer(builtinSamplers, "builtinSamplers");
        transfer.Transfer(inBuffers, "inBuffers");
        transfer.Transfer(outBuffers, "outBuffers");
        transfer.Transfer(code, "code", 1);
        transfer.Align();
        transfer.Transfer(threadGroupSize, "threadGroupSize");
        if constexpr (TransferFunction::kIsReading)
            SettleAfterRead();
    }
    // Refuses what the tables cannot hold and settles the thread-group size.
    void SettleAfterRead();

    FastPropertyName name;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    dynamic_array<UInt8> code = dynamic_array<UInt8>(kMemDynamicArray);
    ComputeThreadGroupSize threadGroupSize;
};

struct ComputeShaderVariant
{
    static const char* GetTypeString() { return "ComputeShaderVariant"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(targetRenderer, "targetRenderer");
        transfer.Transfer(targetLevel, "targetLevel");
        transfer.Transfer(kernels, "kernels");
        transfer.Transfer(constantBuffers, "constantBuffers");
        transfer.Transfer(resourcesResolved, "resourcesResolved");
        transfer.Align();
        if constexpr (TransferFunction::kIsReading)
            RefuseSurplusComputeEntries(constantBuffers, "constant buffers", "variant");
    }

    SInt32 targetRenderer = 0;
    SInt32 targetLevel = 0;
    std::vector<ComputeShaderKernel> kernels;
    std::vector<ComputeShaderCB> constantBuffers;
    bool resourcesResolved = false;
};
