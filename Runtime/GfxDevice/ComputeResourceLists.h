#pragma once

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// What crosses the device interface for compute, the same for every back
// end: a kernel's resources as ResolveComputeProgramResources fills them,
// the uniforms SetComputeUniform reads, and the resources of a dispatch as
// UpdateComputeResources takes them (the compute shader fills them from its
// kernel's bindings, the device binds them).

// A buffer: a binding with bit 31 set reads the buffer as a texture on unit
// (binding AND 0xFFFF), with bit 30 as an image; a counter binding and
// offset of 0 or more put the buffer's counter into the shared counter
// buffer.
struct ComputeBufferBinding
{
    SInt32 binding;
    ComputeBufferID id;
    SInt32 counterBinding = -1;
    SInt32 counterOffset = -1;
};
struct ComputeBufferList
{
    int count = 0;
    const ComputeBufferBinding* items = nullptr;
};

// A texture a dispatch samples: bound with its dimension's target to 'unit'
// with one of the four shared samplers (kinds 0-3) or none (4). A
// random-write entry whose binding has bit 31 set is an image instead: its
// 'id' holds the TextureID's value and the image goes to unit (binding
// without bit 31).
struct ComputeTextureBinding
{
    TextureID texture;
    SInt32 unit;
    SInt32 dimension;
    SInt32 samplerKind;
};
struct ComputeTextureList
{
    int count = 0;
    const ComputeTextureBinding* items = nullptr;
};

// One uniform of a compute program as SetComputeUniform reads it: base type
// (0 float, 1 int, other unsigned), location, array size, rows (the component
// count of vectors) and columns (1 for scalars and vectors).
struct ComputeUniformParam
{
    SInt32 name;
    SInt32 location;
    SInt32 arraySize;
    SInt32 baseType;
    SInt32 rows;
    SInt32 columns;
};

// The member layout of one constant buffer, shared by the kernels using it.
struct ComputeConstantBufferLayout
{
    SInt32 name;
    SInt32 size;
    std::vector<ComputeUniformParam> members;
};
typedef std::vector<ComputeConstantBufferLayout> ComputeConstantBufferLayouts;
typedef std::vector<ComputeUniformParam> ComputeUniformList;

// What ResolveComputeProgramResources fills for one compute kernel: the
// thread-group size and the kernel's constant buffers, textures,
// random-write targets and buffers, each by name id.
struct ComputeKernelResources
{
    struct ConstantBuffer
    {
        SInt32 name;
        SInt32 size;
        SInt32 binding;
    };
    struct Texture
    {
        SInt32 name;
        SInt32 unit;
        SInt32 dimension;
        SInt32 sampler;
    };
    struct RandomWrite
    {
        SInt32 name;
        SInt32 unit;
    };
    struct Buffer
    {
        SInt32 name;
        SInt32 binding;
        SInt32 counterBinding;
        SInt32 counterOffset;
    };
    UInt32 threadGroupSize[3] = {0, 0, 0};
    std::vector<ConstantBuffer> constantBuffers;
    std::vector<Texture> textures;
    std::vector<RandomWrite> randomWrites;
    std::vector<Buffer> buffers;
};
