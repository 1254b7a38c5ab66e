#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class ShaderPropertySheet;
class ThreadedStreamBuffer;
class GfxDeviceClient;
struct BuiltinShaderParamValues;

// Where a shader value sits in recorded bytes and where to fetch it again.
struct DisplayListPatch
{
    UInt64 offset;            // in the recorded bytes
    UInt64 propertyReference; // low: name id or built-in reference; high: cached sheet offset or negative
    SInt32 textureExtra;      // texture patches: bind index
    SInt16 textureExtra2;     // texture patches: sampler index
    UInt16 cachedCount;
    UInt16 elementCount;
    UInt8 reserved[6];

    SInt32 Name() const { return SInt32(UInt32(propertyReference)); }
    SInt32 CachedOffset() const { return SInt32(UInt32(propertyReference >> 32)); }
    static UInt64 MakeReference(SInt32 name, SInt32 cachedOffset)
    {
        return UInt64(UInt32(name)) | (UInt64(UInt32(cachedOffset)) << 32);
    }
};
static_assert(sizeof(DisplayListPatch) == 32, "patches are 32 bytes");

enum DisplayListPatchKind
{
    kPatchFloats = 0,
    kPatchVectors,
    kPatchMatrices,
    kPatchTextures,
    kPatchInts,
    kPatchKindCount
};

// Built-in references: kind in bits 30-31 (1 vector, 2 matrix, 3 texture),
// index in bits 0-29.
inline SInt32 MakeBuiltinPatchReference(int kind, int index)
{
    return SInt32((UInt32(kind) << 30) | (UInt32(index) & 0x3FFFFFFFu));
}

struct DisplayListPatchTables
{
    dynamic_array<DisplayListPatch> tables[kPatchKindCount] = {
        dynamic_array<DisplayListPatch>(kMemDynamicArray), dynamic_array<DisplayListPatch>(kMemDynamicArray),
        dynamic_array<DisplayListPatch>(kMemDynamicArray), dynamic_array<DisplayListPatch>(kMemDynamicArray),
        dynamic_array<DisplayListPatch>(kMemDynamicArray)};
    // Sums of the element counts of the float, vector and matrix patches,
    // then two words of the recorder's.
    UInt64 totals[5] = {};

    void Clear();
    void Add(DisplayListPatchKind kind, const DisplayListPatch& patch);
};

// A recorded block of device commands, replayed as a unit with shader values
// re-applied from the properties of each execution.
class ThreadedDisplayList : public ThreadSharedObject
{
public:
    explicit ThreadedDisplayList(GfxDeviceClient& client) : m_Client(client) {}
    void InitFromRecording(const void* bytes, UInt32 length, const DisplayListPatchTables& patches);

    // Replays the list with the values of 'properties'.
    virtual void Execute(const ShaderPropertySheet* properties);

    // The patch values into a stream (after the list's address).
    void WritePatchValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet* properties) const;
    // The worker's side: copies the values from the stream into the bytes.
    void ReadPatchValues(ThreadedStreamBuffer& stream);
    // Direct execution: values straight into the bytes.
    void ApplyPatchValues(const ShaderPropertySheet* properties);

    const UInt8* GetData() const { return m_Bytes.data(); }
    UInt32 GetSize() const { return UInt32(m_Bytes.size()); }
    const DisplayListPatchTables& GetPatches() const { return m_Patches; }

    bool shadersSet = false;
    bool stageActive[6] = {};
    int stencilRefBits = 0;

private:
    GfxDeviceClient& m_Client;
    dynamic_array<UInt8> m_Bytes = dynamic_array<UInt8>(kMemGfxDevice);
    DisplayListPatchTables m_Patches;
};

// Elements a patch fetch found, and the elements the patch takes.
struct PatchFetchResult
{
    UInt32 written;
    UInt32 count;
};
// Value fetchers: write one patch's current value to 'destination'; elements
// past those found are zeros (identity for matrices).
PatchFetchResult FetchPatchValues(DisplayListPatchKind kind, const DisplayListPatch& patch, UInt8* destination,
                                  const BuiltinShaderParamValues& builtins, const ShaderPropertySheet* properties);
size_t PatchValueSize(DisplayListPatchKind kind, const DisplayListPatch& patch);
