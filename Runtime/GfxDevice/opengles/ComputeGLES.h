#pragma once

#include <map>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class DataBufferGLES;

// A compute program of the OpenGL ES device.
struct ComputeProgram
{
    UInt32 program = 0;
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

// The resources of a dispatch as UpdateComputeResources reads them. A
// binding with bit 31 set reads the buffer as a texture on unit (binding AND
// 0xFFFF), with bit 30 as an image; a counter binding and offset of 0 or more
// put the buffer's counter into the shared counter buffer.
struct ComputeBufferBindingGLES
{
    SInt32 binding;
    ComputeBufferID id;
    SInt32 counterBinding = -1;
    SInt32 counterOffset = -1;
};
struct ComputeResourceListGLES
{
    int count = 0;
    const ComputeBufferBindingGLES* items = nullptr;
};
// A texture a dispatch samples: bound with its dimension's target to 'unit'
// with one of the four shared samplers (kinds 0-3) or none (4). A
// random-write entry whose binding has bit 31 set is an image instead: its
// 'id' holds the TextureID's value and the image goes to unit (binding
// without bit 31).
struct ComputeTextureBindingGLES
{
    TextureID texture;
    SInt32 unit;
    SInt32 dimension;
    SInt32 samplerKind;
};
struct ComputeTextureListGLES
{
    int count = 0;
    const ComputeTextureBindingGLES* items = nullptr;
};

// The GL memory-barrier kinds, in the order of their bookkeeping slots.
enum GLESBarrierKind
{
    kBarrierVertexAttrib = 0,
    kBarrierElementArray,
    kBarrierUniform,
    kBarrierTextureFetch,
    kBarrierImageAccess,
    kBarrierCommand,
    kBarrierPixelBuffer,
    kBarrierTextureUpdate,
    kBarrierBufferUpdate,
    kBarrierFramebuffer,
    kBarrierTransformFeedback,
    kBarrierAtomicCounter,
    kBarrierShaderStorage,
    kBarrierKindCount
};
enum : UInt32
{
    kBarrierMaskDraw = 0x3C2F,
    kBarrierMaskIndirectDraw = 0x3C6F,
    kBarrierMaskDispatch = 0x382C
};

struct ComputeBufferGLES
{
    DataBufferGLES* data = nullptr;
    size_t count = 0;
    size_t stride = 0;
    UInt32 flags = 0;
    SInt64 writeStamp = 0;
    DataBufferGLES* counter = nullptr;
    SInt32 counterBinding = -1;
    SInt32 counterOffset = 0;
    SInt32 counterSlot = -1;
    SInt64 counterStamp = 0;
    // The buffer seen as a texture or image, and the GL buffer it shows.
    TextureID texture;
    UInt32 textureBufferName = 0;
};

// What ResolveComputeProgramResources fills for one compute kernel: the
// thread-group size and the kernel's constant buffers, textures,
// random-write targets and buffers, each by name id.
struct ComputeKernelGLES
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
// The member layout of one constant buffer, shared by the kernels using it.
struct ComputeConstantBufferLayoutGLES
{
    SInt32 name;
    SInt32 size;
    std::vector<ComputeUniformParam> members;
};
typedef std::vector<ComputeConstantBufferLayoutGLES> ComputeConstantBufferLayoutsGLES;
typedef std::vector<ComputeUniformParam> ComputeUniformListGLES;

// The device's compute state: buffers, random-write targets and the lazy
// barrier bookkeeping (resources carry the stamp of their last GPU write;
// a barrier is issued only when a later use could observe a write).
struct ComputeStateGLES
{
    ComputeStateGLES()
    {
        for (SInt64& s : lastBarrier)
            s = -1;
    }
    std::map<ComputeBufferID, ComputeBufferGLES> buffers;
    SInt64 lastBarrier[kBarrierKindCount];
    SInt64 counter = 0;
    UInt32 pending = 0;
    UInt32 mask = kBarrierMaskDraw;
    enum
    {
        kRandomWriteSlots = 8
    };
    TextureID randomWriteTextures[kRandomWriteSlots];
    ComputeBufferID randomWriteBuffers[kRandomWriteSlots] = {};
    int highestRandomWrite = -1;
    // Append and counter buffers take turns in one atomic-counter buffer of
    // 256 four-byte slots, made on first need; each slot names its holder.
    enum
    {
        kCounterSlots = 256
    };
    DataBufferGLES* sharedCounters = nullptr;
    ComputeBufferID counterSlotOwners[kCounterSlots] = {};
    // Compute constant buffers by their device-issued id.
    std::map<ComputeBufferID, DataBufferGLES*> constantBuffers;
};

// The GL bit of a barrier kind.
UInt32 GetBarrierBitGLES(int kind);
