#pragma once

#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/GfxDevice/ComputeResourceLists.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/ShaderForm/ComputeShaderRecords.h"

// What one kernel binds on the device: its program and fixed tables of
// kComputeSlotCount slots. Slot j of a resource table belongs to entry j of
// the kernel's matching list; slot i of cbBindPoints to constant buffer i of
// the variant (-1: the kernel does not bind it).
struct ComputeKernelBindings
{
    ComputeKernelBindings();

    ComputeProgram* program = nullptr;
    SInt32 cbBindPoints[kComputeSlotCount];
    SInt32 textureBindPoints[kComputeSlotCount];
    TextureID textureIds[kComputeSlotCount];
    SInt32 textureDimensions[kComputeSlotCount];
    UInt32 builtinSamplers[kComputeSlotCount];
    SInt32 inBufferBindPoints[kComputeSlotCount];
    ComputeBufferCounter inBufferCounters[kComputeSlotCount];
    UInt32 inBufferHandles[kComputeSlotCount];
    // Bit 31 set: the slot holds a texture, clear: a buffer.
    UInt32 outBindPoints[kComputeSlotCount];
    ComputeBufferCounter outCounters[kComputeSlotCount];
    UInt32 outBufferHandles[kComputeSlotCount];
    TextureID outTextureIds[kComputeSlotCount];
    SInt32 outTextureDimensions[kComputeSlotCount];
    // The program's loose uniforms, filled by the device.
    ComputeUniformList uniforms;
    // How many slots of each table are in use (the kernel's list lengths at
    // load, at most kComputeSlotCount).
    int textureCount = 0;
    int samplerCount = 0;
    int inBufferCount = 0;
    int outCount = 0;
};

// A compute program for every graphics back end it was built for. The
// variant that fits the running device gives the kernels; each kernel
// becomes a device program with its binding tables, and the constant
// buffers of the variant are shadowed here and uploaded when dirty.
class ComputeShader : public NamedObject
{
    REGISTER_CLASS(ComputeShader, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    enum : UInt32
    {
        kOutputIsTexture = 0x80000000u
    };

    ComputeShader(MemoryLabel label, ObjectCreationMode mode);
    ~ComputeShader() override;

    void CleanupBeforeDestroy() override;
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    // The variant for the running device; one is added (empty) when none fits.
    ComputeShaderVariant& GetCompatibleVariant();

    int FindKernel(FastPropertyName name);
    bool HasKernel(FastPropertyName name);
    bool GetKernelThreadGroupSizes(int kernelIndex, UInt32& x, UInt32& y, UInt32& z);
    bool SetValueParam(FastPropertyName name, int byteCount, const void* data);
    bool SetTextureParam(int kernelIndex, FastPropertyName name, TextureID texture, int dimension);
    bool SetBufferParam(int kernelIndex, FastPropertyName name, ComputeBufferID buffer);
    bool DispatchComputeShader(int kernelIndex, int groupsX, int groupsY, int groupsZ);
    bool DispatchComputeShaderIndirect(int kernelIndex, ComputeBufferID argsBuffer, UInt32 argsOffset);

    std::vector<ComputeShaderVariant>& GetVariants() { return m_Variants; }
    int GetKernelCount() const { return m_KernelCount; }
    const ComputeKernelBindings* GetKernelBindings(int kernelIndex) const
    {
        return kernelIndex >= 0 && kernelIndex < m_KernelCount ? &m_KernelBindings[size_t(kernelIndex)] : nullptr;
    }
    UInt32 GetConstantBufferDirtyMask() const { return m_CBDirtyMask; }
    const UInt8* GetConstantBufferData() const { return m_CBData; }
    int GetConstantBufferOffset(int index) const { return SInt32(m_CBOffsets[index]); }

private:
    void ReleaseDeviceState();
    void FreeBindings();
    void ResolveKernel(ComputeShaderVariant& variant, ComputeShaderKernel& kernel, ComputeKernelBindings& bindings);
    // The common steps of both dispatch forms; null when refused.
    ComputeKernelBindings* PrepareDispatch(int kernelIndex, ComputeShaderVariant*& variant);
    void MarkBoundBuffersClean(const ComputeShaderVariant& variant, const ComputeKernelBindings& bindings);

    std::vector<ComputeShaderVariant> m_Variants;
    std::vector<ComputeKernelBindings> m_KernelBindings;
    int m_KernelCount = 0;
    UInt8* m_CBData = nullptr;
    int m_CBTotalSize = 0;
    UInt32 m_CBDirtyMask = 0;
    UInt32 m_CBOffsets[kComputeSlotCount] = {};
    UInt32 m_CBSizes[kComputeSlotCount] = {};
    ComputeBufferID m_CBHandles[kComputeSlotCount] = {};
    // The constant buffers created on the device (the variant may change
    // its list after they were made).
    unsigned m_CBCount = 0;
};
