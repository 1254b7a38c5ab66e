#pragma once

#include <map>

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

// The resources of a dispatch as UpdateComputeResources reads them.
struct ComputeBufferBindingGLES
{
    SInt32 binding;
    ComputeBufferID id;
};
struct ComputeResourceListGLES
{
    int count = 0;
    const ComputeBufferBindingGLES* items = nullptr;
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
};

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
};

// The GL bit of a barrier kind.
UInt32 GetBarrierBitGLES(int kind);
