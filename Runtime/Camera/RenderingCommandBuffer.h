#pragma once

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/InstanceID.h"
#include "Runtime/core/strings/CoreString.h"
#include "Runtime/core/threads/ThreadSharedObject.h"

class RenderTexture;
class Texture;
class SharedMaterialData;
class Material;
class BaseRenderer;
class Matrix4x4f;
class Mesh;
class ShaderPropertySheet;
struct InstancingLayout;
struct ShaderPassContext;
struct RenderNodeQueue;

// Ids of the recorded commands; the payload layouts are fixed by the
// recorders that write them.
enum RenderCommand
{
    kRenderCommandDrawRenderer = 0,
    kRenderCommandDrawMesh = 1,
    kRenderCommandDrawProcedural = 2,
    kRenderCommandDrawProceduralIndirect = 3,
    kRenderCommandDrawMeshInstanced = 4,
    kRenderCommandDrawMeshInstancedIndirect = 5,
    kRenderCommandSetComputeValueParam = 6,
    kRenderCommandSetComputeTextureParam = 7,
    kRenderCommandSetComputeBufferParam = 8,
    kRenderCommandDispatchCompute = 9,
    kRenderCommandCopyCounterValue = 10,
    kRenderCommandSetRenderTarget = 11,
    kRenderCommandSetRenderTargetMulti = 12,
    kRenderCommandSetViewport = 13,
    kRenderCommandCopyTexture = 14,
    kRenderCommandBlit = 15,
    kRenderCommandClearRenderTarget = 16,
    kRenderCommandGetTempRT = 17,
    kRenderCommandSetGlobalFloat = 18,
    kRenderCommandSetGlobalVector = 19,
    kRenderCommandSetGlobalMatrix = 20,
    kRenderCommandSetGlobalTexture = 21,
    kRenderCommandSetGlobalBuffer = 22,
    kRenderCommandSetGlobalFloatArray = 23,
    kRenderCommandSetGlobalVectorArray = 24,
    kRenderCommandSetGlobalMatrixArray = 25,
    kRenderCommandSetViewProjectionMatrices = 26,
    kRenderCommandSetShadowSamplingMode = 27,
    kRenderCommandSetGlobalDepthBias = 28,
    kRenderCommandSetShaderKeyword = 29,
    kRenderCommandIssuePluginEvent = 30,
    kRenderCommandSkipMarkerA = 31,
    kRenderCommandSkipMarkerB = 32,
    kRenderCommandCount = 33
};

// How a command names a texture: an explicit texture, a built-in slot, or
// a temporary texture by property name.
struct TextureTarget
{
    SInt32 instanceID; // 0: none
    SInt32 kind;       // 1..19 built-in slots, anything else explicit/temporary
    SInt32 nameID;     // -1: none
};
static_assert(sizeof(TextureTarget) == 12, "TextureTarget is 12 bytes in the command stream");

// A recorded list of rendering commands that is replayed later: at a
// camera or light event, or at once. Reference-counted: the managed
// wrapper and every event list entry hold one reference each.
class RenderingCommandBuffer : public ThreadSharedObject
{
public:
    enum
    {
        kBuiltinSlotCount = 20,
        kStreamAlignment = 64
    };

    struct TempRT
    {
        SInt32 nameID;
        RenderTexture* texture;
    };
    typedef dynamic_array<TempRT> TempRTList;

    // The recorded bytes; storage is 64-byte aligned. A copy always owns its
    // own block of the source's capacity (a 0-byte request still allocates),
    // so copies never share storage.
    struct CommandDataBuffer
    {
        MemoryLabel label = kMemRenderer;
        UInt8* data = nullptr;
        size_t capacity = 0;
        size_t size = 0;

        CommandDataBuffer() = default;
        CommandDataBuffer(const CommandDataBuffer& other);
        CommandDataBuffer& operator=(const CommandDataBuffer&) = delete;
        ~CommandDataBuffer() { Free(); }

        // False when the bytes cannot be had (the stream is left as it was).
        bool Reserve(size_t bytes);
        bool Append(const void* bytes, size_t count);
        void Free();
    };

    RenderingCommandBuffer();
    RenderingCommandBuffer(const RenderingCommandBuffer& other);
    RenderingCommandBuffer& operator=(const RenderingCommandBuffer&) = delete;
    ~RenderingCommandBuffer() override;

    static RenderingCommandBuffer* Create() { return NewWithLabel<RenderingCommandBuffer>(kMemRenderer); }
    // Null when the copy or its stream cannot be had.
    static RenderingCommandBuffer* CreateCopy(const RenderingCommandBuffer& other);
    void Retain() { ThreadSharedObject::Retain(); }
    void Release() { ThreadSharedObject::Release(this, kMemRenderer); }

    // Recorders fill the stream, the draw node count and the retained
    // objects; the buffer only replays them.
    CommandDataBuffer& GetStream() { return m_Stream; }
    int GetDrawNodeCount() const { return m_DrawNodeCount; }
    void SetDrawNodeCount(int count) { m_DrawNodeCount = count; }
    // Takes one more reference of object; returns its index.
    int AddRetainedObject(ThreadSharedObject* object);
    int GetRetainedObjectCount() const { return int(m_RetainedObjects.size()); }
    ThreadSharedObject* GetRetainedObject(int index) const;

    const core::string& GetName() const { return m_Name; }
    void SetName(const char* name) { m_Name = name != nullptr ? name : ""; }

    RenderTexture* GetBuiltinSlot(int index) const { return m_BuiltinSlots[index]; }
    const TempRTList& GetTempRTs() const { return m_TempRTs; }
    int GetAcquiredMaterialDataCount() const { return int(m_AcquiredMaterialData.size()); }
    bool IsExecuting() const { return m_ActiveTempRTs != nullptr; }

    void Clear();

    bool ResolveTarget(int kind, int nameID, const char* what, RenderTexture*& texture);
    RenderTexture* FindTempRT(int nameID) const;
    static void AddTempRT(TempRTList& list, const TempRT& entry);
    SharedMaterialData* AcquireMaterialData(Material* material);
    void ReleaseTempRTs();
    void CleanupAfterExecute();

    // Replays the stream on the current device (see the execution file).
    static void Execute(RenderingCommandBuffer& buffer, ShaderPassContext& context, RenderNodeQueue& queue);

private:
    friend struct CommandBufferExecution;

    CommandDataBuffer m_Stream;
    SInt32 m_DrawNodeCount = 0;
    dynamic_array<ThreadSharedObject*> m_RetainedObjects;
    dynamic_array<SharedMaterialData*> m_AcquiredMaterialData;
    RenderTexture* m_BuiltinSlots[kBuiltinSlotCount] = {};
    TempRTList m_TempRTs;
    TempRTList* m_ActiveTempRTs = nullptr;
    core::string m_Name;
};

// Where the renderer of a DrawRenderer command comes from: renderer
// components register the look-up of their instance ids (null: none).
typedef BaseRenderer* (*CommandBufferRendererLookup)(InstanceID id);
void SetCommandBufferRendererLookup(CommandBufferRendererLookup lookup);
CommandBufferRendererLookup GetCommandBufferRendererLookup();

// The plain and the material blit a Blit command performs; installed by the
// blit code (nothing is drawn without it). slice is the destination depth
// slice; setMainTex says whether the material receives the source, which
// may be any texture.
struct CommandBufferBlitter
{
    void (*copy)(Texture* source, RenderTexture* destination, int slice) = nullptr;
    void (*material)(Texture* source, RenderTexture* destination, Material* material, int pass, bool setMainTex,
                     int slice) = nullptr;
};
void SetCommandBufferBlitter(const CommandBufferBlitter& blitter);

// The device draws behind the mesh and procedural commands, installed by
// the drawing modules (a null entry draws nothing). The pass is applied
// before each call; channels are those of the applied pass.
struct CommandBufferDrawer
{
    // One sub-mesh (clamped to the last) under the world matrix.
    void (*mesh)(Mesh& mesh, int subMesh, UInt32 channels, const Matrix4x4f& matrix, int transformType) = nullptr;
    // The instances of the sheet's "dazaz_ObjectToWorldArray" in groups the
    // pass's instancing layout can hold.
    void (*meshInstanced)(Mesh& mesh, int subMesh, UInt32 channels, const ShaderPropertySheet& instances,
                          const InstancingLayout& layout) = nullptr;
    // Draw arguments from a compute buffer.
    void (*meshIndirect)(Mesh& mesh, int subMesh, UInt32 channels, int argumentBuffer, UInt32 argumentOffset) = nullptr;
    void (*procedural)(int topology, int vertexCount, int instanceCount) = nullptr;
    void (*proceduralIndirect)(int topology, int argumentBuffer, UInt32 argumentOffset) = nullptr;
    // Clears the active target (colour 1, depth 2, stencil 4), with a quad
    // where the device's clear would reach past a partial viewport; the
    // device's own clear while none is installed.
    void (*clear)(int flags, const float color[4], float depth, int stencil) = nullptr;
};
CommandBufferDrawer& GetCommandBufferDrawer();
