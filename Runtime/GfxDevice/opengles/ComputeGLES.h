#pragma once

#include <map>
#include <vector>

#include "Runtime/GfxDevice/ComputeResourceLists.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class DataBufferGLES;

// A compute program of the OpenGL ES device.
struct ComputeProgram
{
    UInt32 program = 0;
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
