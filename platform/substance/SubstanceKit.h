#pragma once

#include <cstddef>
#include <cstdint>

// The procedural-texture kit as the engine calls it: a linker that joins
// packages of texture graphs into one block of linked data, and an engine
// that computes the graphs' outputs from that block. Every operation returns
// 0 on success, else one of the error codes below. Packages are our own
// format (KitPackage.h); see README.md for how far the computation goes.

struct KitLinkerContext;
struct KitLinkerHandle;
struct KitContext;
struct KitHandle;

enum KitResult : int
{
    kKitOk = 0,
    kKitErrorArgument = 1,
    kKitErrorFormat = 2,
    kKitErrorUnknownId = 3,
    kKitErrorState = 4,
    kKitErrorMemory = 5,
    kKitErrorEnd = 6,
};

// Value types of inputs: 0 to 3 = 1 to 4 floats, 4 = one integer, 5 = an
// image, 8 to 10 = 2 to 4 integers; 6 and 7 carry nothing.
enum KitInputType : uint32_t
{
    kKitInputFloat1 = 0,
    kKitInputFloat4 = 3,
    kKitInputInteger1 = 4,
    kKitInputImage = 5,
    kKitInputInteger2 = 8,
    kKitInputInteger4 = 10,
};
// The number of values an input of this type takes (0 for images and
// unknown types).
int KitInputComponentCount(uint32_t type);

// Pixel formats: 0 is 8-bit RGBA, the only one computed here; 16 added
// means 16 bits a channel (image inputs only).
enum : uint8_t
{
    kKitFormatRGBA8 = 0,
};

// ---- linker ----

// The linker calls it for every identifier it changes while a package
// joins: kind 0 an output, 1 an input.
typedef void (*KitCollisionCallback)(KitLinkerHandle* handle, uint32_t kind, uint32_t oldId, uint32_t newId);

// One channel of a shuffled output: the output and channel (0 red .. 3
// alpha) it comes from and, when levels are used, the range 0..1 maps to.
struct KitChannelEntry
{
    uint32_t outputId;
    int32_t channel;
    float levelLow;
    float levelHigh;
};
struct KitChannelDescriptor
{
    KitChannelEntry entries[4];
    uint8_t levelsUsed;
};

enum : uint32_t
{
    kKitLinkerApiVersion = 0x10001,
    kKitLinkerPlatform = 27,
    kKitSelectDeselectAll = 2,
    kKitSelectOne = 1,
    kKitShuffleMode = 2,
};

int KitLinkerCreateContext(KitLinkerContext** context, uint32_t apiVersion, uint32_t platform);
int KitLinkerSetCollisionCallback(KitLinkerContext* context, KitCollisionCallback callback);
int KitLinkerCreateHandle(KitLinkerContext* context, KitLinkerHandle** handle);
int KitLinkerDestroyHandle(KitLinkerHandle* handle);
int KitLinkerDestroyContext(KitLinkerContext* context);
// The package joins the link; its graphs' identifiers that another pushed
// package already uses are renumbered through the collision callback.
int substanceLinkerHandlePushAssemblyMemory(KitLinkerHandle* handle, const void* bytes, size_t size);
// A new output whose channels come from the descriptor's outputs, in the
// given pixel format and mip count (0 = full chain).
int KitLinkerShuffleOutput(KitLinkerHandle* handle, uint32_t pixelFormat, int32_t mipCount, uint32_t mode,
                           const KitChannelDescriptor* descriptor, uint32_t* newId);
int KitLinkerFixConstant(KitLinkerHandle* handle, uint32_t inputId, const int32_t values[4]);
// Mode 2 deselects every output; mode 1 selects a shuffled output, or every
// shuffled output made from a package output. Only selected outputs survive
// the link.
int substanceLinkerHandleSelectOutputs(KitLinkerHandle* handle, uint32_t mode, uint32_t outputId);
// The linked data stays valid until the handle is destroyed.
int substanceLinkerHandleLink(KitLinkerHandle* handle, const void** data, size_t* size);

// ---- engine ----

enum : uint32_t
{
    kKitEngineVersion = 65540,
    kKitPushHint = 2048,
    kKitOutputsRegular = 2,
    kKitOutputsHint = 2050,
};

enum KitCallbackKind : int
{
    kKitCallbackOutputReady = 2,
    kKitCallbackOverBudget = 3,
    kKitCallbackMalloc = 5,
    kKitCallbackFree = 6,
    kKitCallbackImageRequest = 9,
    kKitCallbackPassThrough = 10,
};

// What the kit asks of an image input: size, pixel format and mip count.
struct KitImageRequest
{
    uint32_t width;
    uint32_t height;
    uint8_t pixelFormat;
    uint8_t mipCount;
};

// An image the engine hands to an image input (filled during the image
// request callback), and a texture the kit computed. 16 bytes each.
struct KitTexture
{
    void* pixels;
    uint16_t width;
    uint16_t height;
    uint8_t pixelFormat;
    uint8_t channelOrder;
    uint8_t mipCount;
    uint8_t reserved;
};
static_assert(sizeof(KitTexture) == 16, "the kit's texture record is 16 bytes");

struct KitInputDesc
{
    uint32_t id;
    uint32_t type;
    const char* name;
};

// The resource record: bytes 4 to 35 say which processors may be used, the
// memory budget is a 64-bit value at byte 72 (0: no limit).
struct KitResources
{
    uint8_t bytes[112];
};

typedef void (*KitCallback)();
typedef void (*KitOutputReadyCallback)(KitHandle* handle, uint32_t output, void* userData);
typedef void (*KitOverBudgetCallback)(KitHandle* handle, void* userData);
typedef void* (*KitMallocCallback)(size_t size, size_t alignment, void* userData);
typedef void (*KitFreeCallback)(void* pointer, void* userData);
typedef void (*KitImageRequestCallback)(KitHandle* handle, void* userData, uint32_t inputIndex,
                                        const KitImageRequest* request);
typedef void* (*KitPassThroughCallback)(void* argument);

int KitCreateContext(KitContext** context, void* userData, uint32_t version);
int KitDestroyContext(KitContext* context);
int KitSetCallback(KitContext* context, int kind, KitCallback function);
int substanceHandleInit(KitHandle** handle, KitContext* context, const void* linkedData, size_t size);
int KitDestroyHandle(KitHandle* handle);
// Fails with kKitErrorEnd past the last input.
int KitQueryInputDesc(KitHandle* handle, uint32_t index, KitInputDesc* desc);
// Values: floats for types 0 to 3, int32 for 4 and 8 to 10, a KitTexture
// pointer (kept, read at compute) for images. A hint changes nothing.
int KitPushInput(KitHandle* handle, uint32_t flags, uint32_t index, uint32_t type, const void* value);
int KitPushOutputs(KitHandle* handle, uint32_t flags, const uint32_t* outputIds, uint32_t count);
// Synchronous: the output-ready callback has seen every pushed output when
// it returns.
int KitCompute(KitHandle* handle, uint32_t mode);
int KitEndCompute(KitHandle* handle);
int KitSetResources(KitHandle* handle, const KitResources* resources);
int KitReadOutputInfo(KitHandle* handle, uint32_t output, uint32_t* outputId);
// The pixels were allocated through the malloc callback; the caller frees
// them.
int KitTakeOutput(KitHandle* handle, uint32_t flags, uint32_t outputId, KitTexture* texture);
