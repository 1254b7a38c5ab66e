// Replaying a command buffer's stream on the current device. Streams are
// written by in-process recorders, yet every count, size and index in them
// is checked against the stream before use: a damaged command ends the
// replay like an unknown one.

#include <cstring>
#include <limits>
#include <optional>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/ObjectDrawValueSender.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GpuInstancing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/GraphicsCopyTexture.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/ShaderForm/ComputeBuffer.h"
#include "Runtime/ShaderForm/ComputeShader.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/DazazPropertySheet.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/log/LogMessageOnce.h"
#include "Runtime/core/log/ValueContract.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/strings/FormatString.h"

namespace RenderingCommandBufferExecuteDetail
{
// Hook that turns an instance ID into a renderer. While it is null, DrawRenderer finds no
// renderer, still uses up its node and draws nothing.
CommandBufferRendererLookup g_RendererLookup = nullptr;
// Hooks for blits with and without a material. Blit tests the one it needs for null first, so a
// blit without its hook draws nothing.
CommandBufferBlitter g_Blitter;
// Hooks that issue the actual draws and the clear. Each is tested for null right before use. A
// missing draw hook skips that draw, while a missing clear hook falls back to the device's own
// Clear.
CommandBufferDrawer g_Drawer;
// The scale test of a mesh draw's world matrix.
constexpr float kTransformKindTolerance = 1e-5f;

// Arrays past this many elements are capped by the property sheet; larger
// counts in a stream cannot be genuine.
constexpr UInt32 kMaxArrayElements = 1u << 20;

// Payload sizes by command id; 0 for the variable-length ones.
constexpr UInt32 kPayloadSizes[kRenderCommandCount] = {12, 80,  88, 88, 16,  24, 0,  24, 16, 28, 24,
                                                       24, 124, 16, 68, 32,  28, 52, 8,  20, 68, 16,
                                                       8,  0,   0,  0,  132, 16, 8,  8,  16, 8,  8};

// These payloads start on an 8-byte boundary counted from the start of the stream. With the id at
// offset 8, the payload would start at 12 and moves to 16; with the id at 12 it already starts at
// 16. Execute must pad exactly as the recorder did, or each later field is read from the wrong
// place.
bool IsPayload8Aligned(UInt32 id)
{
    return id == kRenderCommandCopyCounterValue || id == kRenderCommandIssuePluginEvent ||
           id == kRenderCommandSkipMarkerA || id == kRenderCommandSkipMarkerB;
}

// Copies the value out instead of casting the pointer, so an offset that is not aligned for T does
// no harm. T has to be trivially copyable. There is no bounds check here: Execute has already
// proved that the whole payload lies within the stream.
template <typename T> T Read(const UInt8* p, size_t offset)
{
    T value;
    std::memcpy(&value, p + offset, sizeof(T));
    return value;
}

// Copies 64 bytes, sixteen floats in the order the matrix stores them, with no transposing.
Matrix4x4f ReadMatrix(const UInt8* p, size_t offset)
{
    Matrix4x4f m;
    std::memcpy(m.GetPtr(), p + offset, 64);
    return m;
}

// A target takes 12 bytes of the payload, so fields that follow one at offset 0 begin at 12. The
// struct's layout is therefore part of the stream format.
TextureTarget ReadTarget(const UInt8* p, size_t offset)
{
    return Read<TextureTarget>(p, offset);
}

// Streams name objects by instance ID, so an object destroyed since recording gives null here
// instead of a dangling pointer. An object of another type gives null as well, and callers treat
// both as missing. The type test has to come before the static_cast, which checks nothing itself.
template <typename T> T* FindObject(InstanceID id)
{
    if (id == kInstanceIDNone)
        return nullptr;
    Object* object = FindObjectFromInstanceID(id);
    return object != nullptr && object->Is<T>() ? static_cast<T*>(object) : nullptr;
}

// Wraps an index that the stream already holds, so no string look-up is needed during replay.
FastPropertyName NameOf(SInt32 id)
{
    FastPropertyName name;
    name.index = id;
    return name;
}

// Empties a reserved node that no renderer filled. An index outside the queue is ignored.
void ResetNode(RenderNodeQueue& queue, int index)
{
    if (index < 0 || index >= queue.nodeCount)
        return;
    RenderNode& node = queue.nodes[index];
    // With the callback cleared, a later clean-up of the queue has nothing to call for this node.
    node.cleanupCallback = nullptr;
    // The node holds a reference to its property sheet. It is given up here, and the pointer is
    // cleared below so the same reference cannot be released a second time.
    if (node.customProperties != nullptr)
        ThreadSharedObject::Release(const_cast<ShaderPropertySheet*>(node.customProperties));
    node.customProperties = nullptr;
    node.batchKey = 0;
}
} // namespace RenderingCommandBufferExecuteDetail

// Replaces the one global look-up. Passing null removes it, and renderer draws then do nothing.
void SetCommandBufferRendererLookup(CommandBufferRendererLookup lookup)
{
    RenderingCommandBufferExecuteDetail::g_RendererLookup = lookup;
}

CommandBufferRendererLookup GetCommandBufferRendererLookup()
{
    return RenderingCommandBufferExecuteDetail::g_RendererLookup;
}

// Returns the live hook table by reference, so a caller can install one hook and leave the others
// alone. The blitter setter, by contrast, replaces its whole table.
CommandBufferDrawer& GetCommandBufferDrawer()
{
    return RenderingCommandBufferExecuteDetail::g_Drawer;
}

void SetCommandBufferBlitter(const CommandBufferBlitter& blitter)
{
    RenderingCommandBufferExecuteDetail::g_Blitter = blitter;
}

// One replay: the saved state and the running counters.
struct CommandBufferExecution
{
    RenderingCommandBuffer& buffer;
    ShaderPassContext& context;
    RenderNodeQueue& queue;
    GfxDevice& device;
    // Next reserved node in the queue. The mesh, instanced mesh and renderer draws each move it on
    // by one, even when they draw nothing; procedural draws do not touch it.
    int nodeIndex = 0;
    // Set by the commands that bind another target. Execute rebinds the saved targets at the end
    // only when this is true, which spares a needless switch.
    bool targetsChanged = false;
    // Shadow map whose sampling mode the stream has changed, or null. Execute uses it, with the
    // filter mode below, to undo the change after the last command.
    RenderTexture* shadowMapToRestore = nullptr;
    int shadowMapFilterMode = 0;
    // Opened on the first renderer draw: it takes a whole page at once.
    std::optional<RenderNodeScratch> scratch;

    // Only binds references; the device is the one current at construction. The buffer, context
    // and queue must outlive the run.
    CommandBufferExecution(RenderingCommandBuffer& b, ShaderPassContext& c, RenderNodeQueue& q)
        : buffer(b), context(c), queue(q), device(GetGfxDevice())
    {
    }

    void FillBuiltinSlots();
    // False when the payload is damaged (treated as an unknown command).
    bool Perform(UInt32 id, const UInt8* p, size_t size);
    void DrawRenderer(const UInt8* p);
    void DrawMesh(const UInt8* p);
    void DrawProcedural(const UInt8* p, bool indirect);
    void DrawMeshInstanced(const UInt8* p, bool indirect);
    void CopyTexture(const UInt8* p);
    // The target's explicit texture of any kind, else what the target
    // resolves to; false when it cannot be resolved.
    bool ExplicitOrResolved(const TextureTarget& target, const char* what, Texture*& texture);
    bool PassesToDraw(Material* material, int pass, const char* commandName, int& first, int& last);
    // Applies passes first..last-1 of the material's active sub-shader and
    // calls draw(channels, programs) for each that applied.
    template <class Draw>
    void ForEachAppliedPass(Material* material, SharedMaterialData& data, int first, int last, Draw draw);
    // The retained property block at index (-1: none).
    ShaderPropertySheet* PropertyBlock(SInt32 index) const;
    void SetRenderTarget(const UInt8* p);
    void SetRenderTargetMulti(const UInt8* p);
    void Blit(const UInt8* p);
    void GetTempRT(const UInt8* p);
    void SetGlobalTexture(const UInt8* p);
    void SetComputeTexture(const UInt8* p);
    void SetShadowSamplingMode(const UInt8* p);
};

// Refreshes the slots at the start of a replay, before any target is resolved. Without a current
// camera the slots become null, so textures from an earlier replay with another camera are not
// picked up again.
void CommandBufferExecution::FillBuiltinSlots()
{
    CameraManager* manager = GetCameraManager();
    Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
    for (int i = 0; i < RenderingCommandBuffer::kBuiltinSlotCount; ++i)
        buffer.m_BuiltinSlots[i] = camera != nullptr ? camera->GetBuiltinTexture(i) : nullptr;
}

// Turns a recorded pass number into the half-open range first to last. In a material with four
// passes, -1 gives 0 to 4 and 2 gives 2 to 3, while 4 or -2 is reported and returns false. A
// material without passes and a pass of -1 returns true with an empty range, so nothing is drawn.
bool CommandBufferExecution::PassesToDraw(Material* material, int pass, const char* commandName, int& first, int& last)
{
    const int passCount = material->GetPassCount();
    if (pass == -1)
    {
        first = 0;
        last = passCount;
        return true;
    }
    if (pass < 0 || pass >= passCount)
    {
        // A bad pass index skips only this draw and the replay goes on, unlike a damaged payload.
        // It is logged once because the same buffer may be replayed every frame.
        LogMessageOnce(FormatString("RenderingCommandBuffer: invalid pass index %i in %s", pass, commandName).c_str(),
                       kLogModeError);
        return false;
    }
    first = pass;
    last = pass + 1;
    return true;
}

void CommandBufferExecution::DrawRenderer(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    // The node is taken before anything can fail, so a draw with a missing renderer or material
    // still uses its own slot and later draws keep theirs.
    const int n = nodeIndex++;
    // The look-up renderer components install brings the renderer's cached
    // data up to date as it finds it, also when the material is missing (one
    // update that draws nothing), so the draw below needs no update of its own.
    BaseRenderer* renderer = g_RendererLookup != nullptr ? g_RendererLookup(Read<SInt32>(p, 0)) : nullptr;
    Material* material = FindObject<Material>(Read<SInt32>(p, 4));
    const int subMeshIndex = Read<SInt16>(p, 8);
    const int pass = Read<SInt16>(p, 10);
    // Stays -1 on each path that produces no node, which is what the clean-up at the end tests.
    int added = -1;
    if (renderer != nullptr && material != nullptr)
    {
        SharedMaterialData* data = buffer.AcquireMaterialData(material);
        int first = 0, last = 0;
        if (data != nullptr && PassesToDraw(material, pass, "DrawRenderer", first, last))
        {
            // Built once and then shared by the later renderer draws of this replay, so a buffer
            // without such draws never pays for the page.
            if (!scratch)
                scratch.emplace(queue);
            // Runs before the node is made, so whatever the callbacks change in the renderer is
            // seen when it is flattened.
            renderer->InvokeRendererCallbacks();
            BaseRenderer::FlattenRequest request{renderer, 0.0f, n, &*scratch};
            // The request names slot n as the place for the node. The returned index, not n, is
            // used from here on, and -1 means that the renderer gave no node.
            added = renderer->AddAsRenderNode(queue, request);
            if (added != -1)
            {
                RenderNode& node = queue.nodes[added];
                device.SetWorldMatrixAndType(node.worldMatrix, int(node.transformType));
                // The renderer's own sign and fade, chosen with its passes;
                // the buffer's later draws find the ones it had before.
                const KeptObjectDrawValues before(device.GetBuiltinParamValues(), context);
                ObjectDrawValueSender(device.GetBuiltinParamValues(), context)
                    .Send(DrawValuesOf(node),
                          ObjectDrawValueSender::kLODFadeDirect | ObjectDrawValueSender::kTransformSign);
                // A statically batched renderer owns a run of sub-meshes within the combined mesh,
                // and an index past the run is held at its last one. With first 5 and count 2,
                // index 1 gives 6 and index 3 also gives 6 instead of a neighbour's geometry. A
                // count of 0 means no clamping.
                int subMesh = node.staticBatchFirstSubMesh + subMeshIndex;
                if (node.staticBatchSubMeshCount != 0 && subMeshIndex >= node.staticBatchSubMeshCount)
                    subMesh = node.staticBatchFirstSubMesh + node.staticBatchSubMeshCount - 1;
                ForEachAppliedPass(material, *data, first, last,
                                   [&](int channels, ShaderForm::SubProgram* const*)
                                   {
                                       // A node may come without a draw callback. The pass is
                                       // still applied, but nothing is drawn.
                                       if (node.drawCallback == nullptr)
                                           return;
                                       const RenderNodePass passData{UInt32(channels)};
                                       node.drawCallback(queue, added, subMesh, &passData);
                                   });
            }
        }
    }
    // Reached with -1 when the renderer or material is missing, the pass is invalid, no material
    // data could be had or the renderer refused. The slot was reserved all the same, so it must be
    // left empty.
    if (added == -1)
        ResetNode(queue, n);
}

// Shared by the draw commands. The caller sets the world matrix and keywords beforehand, and the
// callback runs straight after each pass is applied, while that pass's state is on the device. The
// range must come from PassesToDraw, since the pass array is indexed without a check here.
template <class Draw>
void CommandBufferExecution::ForEachAppliedPass(Material* material, SharedMaterialData& data, int first, int last,
                                                Draw draw)
{
    Shader* shader = material->GetShader();
    ShaderForm::RuntimeShader* runtime = shader != nullptr ? shader->GetRuntimeShader() : nullptr;
    if (runtime == nullptr)
        return;
    for (int i = first; i < last; ++i)
    {
        // Cleared for each pass, so a stage that the current pass lacks is null and not left over
        // from the pass before.
        ShaderForm::SubProgram* programs[ShaderForm::kProgramKindCount] = {};
        ShaderForm::Pass* passObject = runtime->GetActiveSubShader().m_Passes[i];
        const int channels = ApplyMaterialPassFromSnapshot(data, context, shader, passObject, i, nullptr, programs);
        // Only -1 means that the pass was not applied. A result of 0 is a valid mask for a shader
        // that reads no vertex channels, so it still draws.
        if (channels != -1)
            draw(channels, programs);
    }
}

// An index of -1 gives null. The dynamic_cast also gives null when the retained object is
// something other than a property sheet, and the draw then goes ahead without a block.
ShaderPropertySheet* CommandBufferExecution::PropertyBlock(SInt32 index) const
{
    // The index was checked against the retained objects before.
    return index >= 0 ? dynamic_cast<ShaderPropertySheet*>(buffer.GetRetainedObject(index)) : nullptr;
}

// Payload: world matrix at 0, mesh at 64, material at 68, 16-bit sub-mesh at 72 and pass at 74,
// property block index at 76. That makes the 80 bytes given in the size table.
void CommandBufferExecution::DrawMesh(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    // Meshes draw at once: their reserved node stays empty.
    ResetNode(queue, nodeIndex++);
    Mesh* mesh = FindObject<Mesh>(Read<SInt32>(p, 64));
    Material* material = FindObject<Material>(Read<SInt32>(p, 68));
    if (mesh == nullptr || material == nullptr)
        return;
    SharedMaterialData* data = buffer.AcquireMaterialData(material);
    int first = 0, last = 0;
    if (data == nullptr || !PassesToDraw(material, Read<SInt16>(p, 74), "DrawMesh", first, last))
        return;
    const Matrix4x4f matrix = ReadMatrix(p, 0);
    // The tolerance absorbs rounding in a recorded matrix, so a scale that is uniform but for tiny
    // errors is not classed as non-uniform.
    const int kind = GetTransformKind(matrix, kTransformKindTolerance);
    device.SetWorldMatrixAndType(matrix, kind);
    const int subMesh = Read<SInt16>(p, 72);
    ShaderPropertySheet* block = PropertyBlock(Read<SInt32>(p, 76));
    ForEachAppliedPass(material, *data, first, last,
                       [&](int channels, ShaderForm::SubProgram* const*)
                       {
                           // The block is sent again for each applied pass, after the pass and
                           // just before the draw, so its values are set on top of that pass's own
                           // state.
                           if (block != nullptr)
                               device.SetShaderPropertiesCopied(block);
                           if (g_Drawer.mesh != nullptr)
                               g_Drawer.mesh(*mesh, subMesh, UInt32(channels), matrix, kind);
                       });
}

// Takes no node, unlike the mesh draws. Both forms share one layout up to the topology at 72. The
// two ints after it are handed on as they are for a direct draw, and are a signed and an unsigned
// value for an indirect one.
void CommandBufferExecution::DrawProcedural(const UInt8* p, bool indirect)
{
    using namespace RenderingCommandBufferExecuteDetail;
    Material* material = FindObject<Material>(Read<SInt32>(p, 64));
    if (material == nullptr)
        return;
    SharedMaterialData* data = buffer.AcquireMaterialData(material);
    int first = 0, last = 0;
    if (data == nullptr || !PassesToDraw(material, Read<SInt32>(p, 68),
                                         indirect ? "DrawProceduralIndirect" : "DrawProcedural", first, last))
        return;
    // Procedural geometry has no bounds to measure: uniform scale is taken.
    device.SetWorldMatrixAndType(ReadMatrix(p, 0), 1);
    const int topology = Read<SInt32>(p, 72);
    ShaderPropertySheet* block = PropertyBlock(Read<SInt32>(p, 84));
    ForEachAppliedPass(material, *data, first, last,
                       [&](int, ShaderForm::SubProgram* const*)
                       {
                           if (block != nullptr)
                               device.SetShaderPropertiesCopied(block);
                           if (!indirect && g_Drawer.procedural != nullptr)
                               g_Drawer.procedural(topology, Read<SInt32>(p, 76), Read<SInt32>(p, 80));
                           else if (indirect && g_Drawer.proceduralIndirect != nullptr)
                               g_Drawer.proceduralIndirect(topology, Read<SInt32>(p, 76), Read<UInt32>(p, 80));
                       });
}

// The direct and indirect payloads agree on mesh, material, sub-mesh and pass. From byte 12 they
// differ: the direct form has its property block index there, while the indirect form has two
// argument values at 12 and 16 and the block index at 20.
void CommandBufferExecution::DrawMeshInstanced(const UInt8* p, bool indirect)
{
    using namespace RenderingCommandBufferExecuteDetail;
    ResetNode(queue, nodeIndex++);
    Mesh* mesh = FindObject<Mesh>(Read<SInt32>(p, 0));
    Material* material = FindObject<Material>(Read<SInt32>(p, 4));
    if (mesh == nullptr || material == nullptr)
        return;
    // Only the direct form asks for the material's instancing switch; the indirect form goes on
    // without it.
    if (!indirect && !material->GetEnableInstancing())
    {
        LogMessageOnce(FormatString("CommandBuffer: material '%s' cannot be used with DrawMeshInstanced because it "
                                    "doesn't enable instancing.",
                                    material->GetName())
                           .c_str(),
                       kLogModeError, material->GetInstanceID());
        return;
    }
    SharedMaterialData* data = buffer.AcquireMaterialData(material);
    int first = 0, last = 0;
    if (data == nullptr || !PassesToDraw(material, Read<SInt16>(p, 10),
                                         indirect ? "DrawMeshInstancedIndirect" : "DrawMeshInstanced", first, last))
        return;
    const int subMesh = Read<SInt16>(p, 8);
    ShaderPropertySheet* block = PropertyBlock(Read<SInt32>(p, indirect ? 20 : 12));
    // Saved after the last early return, so the restore at the end cannot be skipped and the extra
    // keyword does not reach later commands.
    const ShaderKeywordSet savedKeywords = context.keywords;
    // Must come before the passes are applied, because they are applied with this context and its
    // keywords. The direct and indirect forms each switch on a different keyword.
    context.keywords.Enable(GetShaderKeywordIndex(indirect ? "PROCEDURAL_INSTANCING_ON" : "INSTANCING_ON"));
    ForEachAppliedPass(
        material, *data, first, last,
        [&](int channels, ShaderForm::SubProgram* const* programs)
        {
            if (indirect)
            {
                if (block != nullptr)
                    device.SetShaderPropertiesCopied(block);
                if (g_Drawer.meshIndirect != nullptr)
                    g_Drawer.meshIndirect(*mesh, subMesh, UInt32(channels), Read<SInt32>(p, 12), Read<UInt32>(p, 16));
                return;
            }
            // The instances live in the property block; a pass without
            // instanced properties has nowhere to put them.
            const GpuProgramParameters* parameters[6] = {};
            // Bounded by both the number of program kinds and the size of the array. A stage
            // without a program hands null to the layout.
            for (int stage = 0; stage < ShaderForm::kProgramKindCount && stage < 6; ++stage)
                parameters[stage] = programs[stage] != nullptr ? &programs[stage]->GetParameters() : nullptr;
            // Built anew for each pass, because the programs and their instanced properties can
            // differ from pass to pass.
            InstancingLayout layout;
            layout.Build(parameters);
            layout.defaults = &data->properties;
            // A direct draw needs a property block, since its instances come from there. Without
            // one nothing is drawn, even though the pass has been applied.
            if (block != nullptr && layout.maxInstances > 0 && g_Drawer.meshInstanced != nullptr)
                g_Drawer.meshInstanced(*mesh, subMesh, UInt32(channels), *block, layout);
        });
    context.keywords = savedKeywords;
}

// A texture found by instance ID wins, and the kind and name are then not looked at. When this
// returns true the texture may still be null, because a target can resolve to no texture; callers
// that need one must test for it.
bool CommandBufferExecution::ExplicitOrResolved(const TextureTarget& target, const char* what, Texture*& texture)
{
    using namespace RenderingCommandBufferExecuteDetail;
    texture = FindObject<Texture>(target.instanceID);
    if (texture != nullptr)
        return true;
    RenderTexture* resolved = nullptr;
    if (!buffer.ResolveTarget(target.kind, target.nameID, what, resolved))
        return false;
    texture = resolved;
    return true;
}

// Payload: source target at 0 with its element, mip and rectangle in bytes 12 to 35, destination
// target at 36 with its element, mip and position in bytes 48 to 63, and the mode at 64. The
// simpler modes leave the fields they do not need unread.
void CommandBufferExecution::CopyTexture(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    Texture* source = nullptr;
    Texture* destination = nullptr;
    if (!ExplicitOrResolved(ReadTarget(p, 0), "Copy source", source) ||
        !ExplicitOrResolved(ReadTarget(p, 36), "Copy destination", destination))
        return;
    // Checked before the textures are created, so an unknown mode costs no GPU memory. It also
    // lets the switch below use its default for mode 4.
    const int mode = Read<SInt32>(p, 64);
    if (mode < 1 || mode > 4)
        return;
    // Render textures get their GPU texture before the copy names it.
    if (RenderTexture* rt = dynamic_cast<RenderTexture*>(source))
        RenderTexture::CreateIfNeeded(rt);
    if (RenderTexture* rt = dynamic_cast<RenderTexture*>(destination))
        RenderTexture::CreateIfNeeded(rt);
    switch (mode)
    {
    case 1:
        Graphics::CopyTextureFull(source, destination);
        break;
    case 2:
        Graphics::CopyTextureSliceAllMips(source, Read<SInt32>(p, 12), destination, Read<SInt32>(p, 48));
        break;
    case 3:
        Graphics::CopyTextureSlice(source, Read<SInt32>(p, 12), Read<SInt32>(p, 16), destination, Read<SInt32>(p, 48),
                                   Read<SInt32>(p, 52));
        break;
    default:
        Graphics::CopyTextureRegion(source, Read<SInt32>(p, 12), Read<SInt32>(p, 16), Read<SInt32>(p, 20),
                                    Read<SInt32>(p, 24), Read<SInt32>(p, 28), Read<SInt32>(p, 32), destination,
                                    Read<SInt32>(p, 48), Read<SInt32>(p, 52), Read<SInt32>(p, 56), Read<SInt32>(p, 60));
        break;
    }
}

void CommandBufferExecution::SetRenderTarget(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    const TextureTarget target = ReadTarget(p, 0);
    RenderTexture* texture = FindObject<RenderTexture>(target.instanceID);
    // When the target cannot be resolved the current one stays bound, and the commands that follow
    // draw into it.
    if (!buffer.ResolveTarget(target.kind, target.nameID, "SetRenderTarget", texture))
        return;
    // A null texture that did resolve is passed on as it is. The three ints at 12, 16 and 20
    // follow the target in the payload.
    RenderTexture::SetActive(texture, Read<SInt32>(p, 12), Read<SInt32>(p, 16), Read<SInt32>(p, 20), 0);
    targetsChanged = true;
}

// Resolves every colour target and the depth target before it binds anything, so one failure
// leaves the old targets whole instead of half replaced.
void CommandBufferExecution::SetRenderTargetMulti(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    // The count was checked against the colour target limit before.
    const int count = int(Read<UInt32>(p, 0));
    if (count == 0)
        return;
    RenderSurfaceHandle colors[kMaxSupportedRenderTargets];
    RenderTexture* textures[kMaxSupportedRenderTargets] = {};
    for (int i = 0; i < count; ++i)
    {
        // The colour targets are stored as three parallel arrays of eight ints, starting at bytes
        // 4, 36 and 68. Colour 2 therefore takes its fields from bytes 12, 44 and 76. Unused
        // entries still take up room, which is why the depth target always sits at 100.
        const TextureTarget target{Read<SInt32>(p, 4 + 4 * i), Read<SInt32>(p, 36 + 4 * i),
                                   Read<SInt32>(p, 68 + 4 * i)};
        RenderTexture* texture = FindObject<RenderTexture>(target.instanceID);
        if (!buffer.ResolveTarget(target.kind, target.nameID, "SetRenderTarget color buffer", texture))
            return;
        textures[i] = RenderTexture::CreateIfNeeded(texture);
        // A null texture stands for the back buffer, so its colour surface is used. The depth
        // target below follows the same rule.
        colors[i] = textures[i] != nullptr ? textures[i]->GetColorSurfaceHandle() : device.GetBackBufferColorSurface();
    }
    const TextureTarget depthTarget = ReadTarget(p, 100);
    RenderTexture* depth = FindObject<RenderTexture>(depthTarget.instanceID);
    if (!buffer.ResolveTarget(depthTarget.kind, depthTarget.nameID, "SetRenderTarget depth buffer", depth))
        return;
    depth = RenderTexture::CreateIfNeeded(depth);
    RenderTexture::SetActiveMultiple(
        count, colors, depth != nullptr ? depth->GetDepthSurfaceHandle() : device.GetBackBufferDepthSurface(), textures,
        Read<SInt32>(p, 112), Read<SInt32>(p, 116), Read<SInt32>(p, 120), 0);
    targetsChanged = true;
}

void CommandBufferExecution::Blit(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    // Looked up once, on the first blit, and kept for all later ones.
    static const FastPropertyName kMainTex("_MainTex");
    const TextureTarget sourceTarget = ReadTarget(p, 0);
    const TextureTarget destTarget = ReadTarget(p, 12);
    // Any texture may be the source, a render texture or not.
    Texture* source = FindObject<Texture>(sourceTarget.instanceID);
    // The currently active target is left out here and resolved further down. Any other source
    // that cannot be resolved cancels the blit.
    if (source == nullptr && sourceTarget.kind != kBuiltinRTCurrentActive &&
        !ExplicitOrResolved(sourceTarget, "Blit source", source))
        return;
    Material* material = FindObject<Material>(Read<SInt32>(p, 24));
    // Worked out before a currently active source is resolved, so for such a source the flag stays
    // false even when a texture is found afterwards. Moving this line below the next step would
    // change that.
    const bool setMainTex = source != nullptr && material != nullptr && material->HasProperty(kMainTex);
    // The result is ignored on purpose of the flow: if the active target has no texture, the blit
    // still runs and the hook receives a null source.
    if (source == nullptr && sourceTarget.kind == kBuiltinRTCurrentActive)
        ExplicitOrResolved(sourceTarget, "Blit source", source);
    RenderTexture* destination = FindObject<RenderTexture>(destTarget.instanceID);
    if (!buffer.ResolveTarget(destTarget.kind, destTarget.nameID, "Blit destination", destination))
        return;
    // Blitting to the active target keeps the slice that is bound now, so a blit while slice 3 of
    // an array is active goes to slice 3. Any other destination starts at slice 0.
    const int slice = destTarget.kind == kBuiltinRTCurrentActive ? device.GetCurrentDepthSlice() : 0;
    if (material != nullptr)
    {
        if (g_Blitter.material != nullptr)
            g_Blitter.material(source, destination, material, Read<SInt16>(p, 28), setMainTex, slice);
    }
    else if (g_Blitter.copy != nullptr)
        g_Blitter.copy(source, destination, slice);
    // Set even when no hook was there to run, which costs at most one extra rebind at the end.
    targetsChanged = true;
}

// Takes a temporary texture from the render buffer manager, records it under its name with the
// buffer, and binds it as a global shader texture of that name. Later commands can then reach it
// either as a named target or from shaders.
void CommandBufferExecution::GetTempRT(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    RenderTextureDesc desc;
    desc.width = Read<SInt32>(p, 4);
    desc.height = Read<SInt32>(p, 8);
    desc.antiAliasing = Read<SInt32>(p, 12);
    desc.volumeDepth = Read<SInt32>(p, 16);
    desc.colorFormat = Read<SInt32>(p, 20);
    desc.depthFormat = Read<SInt32>(p, 24);
    desc.dimension = Read<SInt32>(p, 28);
    desc.shadowSamplingMode = Read<SInt32>(p, 32);
    // The use-the-device byte takes the device's stereo mode: one texture
    // both eyes share (usage 2) under single-pass stereo.
    desc.vrUsage = Read<UInt8>(p, 48) != 0 ? (device.GetSinglePassStereo() != 0 ? 2 : 0) : Read<SInt32>(p, 36);
    desc.flags = Read<UInt32>(p, 40);
    const SInt32 nameID = Read<SInt32>(p, 0);
    RenderTexture* texture = GetRenderBufferManager().GetTempBuffer(desc);
    if (texture == nullptr)
    {
        // Nothing to bind or hand back later: the name stays unresolved.
        WarningString(FormatString("CommandBuffer: temporary render texture %s could not be created while "
                                   "executing %s",
                                   FastPropertyName::GetName(nameID), buffer.m_Name.c_str())
                          .c_str());
        return;
    }
    // The filter mode is not part of the description used for the request, so it is set on the
    // texture each time it is handed out.
    texture->SetFilterMode(Read<SInt32>(p, 44));
    // The list was pointed at the buffer's own one by Execute before the replay began, so the
    // entry is still there when Execute returns.
    RenderingCommandBuffer::AddTempRT(*buffer.m_ActiveTempRTs, {nameID, texture});
    context.properties->SetTexture(NameOf(nameID), ResolveSavedTexture(texture->GetInstanceID()));
}

void CommandBufferExecution::SetGlobalTexture(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    const SInt32 nameID = Read<SInt32>(p, 0);
    const TextureTarget target = ReadTarget(p, 4);
    // Kind -1 marks a plain texture given by instance ID. It goes straight to the property sheet
    // and skips target resolving, which deals in render textures only.
    if (target.kind == -1)
    {
        context.properties->SetTexture(NameOf(nameID), ResolveSavedTexture(target.instanceID));
        return;
    }
    RenderTexture* texture = FindObject<RenderTexture>(target.instanceID);
    if (!buffer.ResolveTarget(target.kind, target.nameID, "SetGlobalTexture", texture))
        return;
    // A target may resolve to no texture; the name is then set to null and does not keep its
    // earlier texture.
    context.properties->SetTexture(NameOf(nameID),
                                   texture != nullptr ? ResolveSavedTexture(texture->GetInstanceID()) : nullptr);
}

void CommandBufferExecution::SetComputeTexture(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    ComputeShader* shader = FindObject<ComputeShader>(Read<SInt32>(p, 0));
    Texture* texture = nullptr;
    if (!ExplicitOrResolved(ReadTarget(p, 12), "SetComputeTextureParam", texture))
        return;
    // Tested after resolving, since a successful resolve can still give null.
    if (shader == nullptr || texture == nullptr)
        return;
    // The texture ID is read just below, so a render texture has to have its GPU texture by then.
    if (RenderTexture* rt = dynamic_cast<RenderTexture*>(texture))
        RenderTexture::CreateIfNeeded(rt);
    shader->SetTextureParam(Read<SInt32>(p, 4), NameOf(Read<SInt32>(p, 8)), texture->GetTextureID(),
                            texture->GetDimension());
}

void CommandBufferExecution::SetShadowSamplingMode(const UInt8* p)
{
    using namespace RenderingCommandBufferExecuteDetail;
    const TextureTarget target = ReadTarget(p, 0);
    RenderTexture* texture = FindObject<RenderTexture>(target.instanceID);
    // Render textures of any colour format but 3 are left alone, as is a target that resolves to
    // nothing.
    if (!buffer.ResolveTarget(target.kind, target.nameID, "Shadowmap", texture) || texture == nullptr ||
        texture->GetColorFormat() != 3)
        return;
    const int mode = Read<SInt32>(p, 12);
    texture->SetShadowSamplingMode(mode);
    // Read before the filter mode may be overwritten two lines on, so that Execute can put it back
    // after the replay.
    shadowMapFilterMode = texture->GetSettings().filterMode;
    if (mode == 1)
        texture->SetFilterMode(0);
    shadowMapToRestore = texture;
}

// Returns false only when an index, count or keyword in the payload is out of range, which ends
// the replay. Missing objects, bad pass numbers and targets that do not resolve return true: that
// one command does nothing and the next one runs.
bool CommandBufferExecution::Perform(UInt32 id, const UInt8* p, size_t size)
{
    using namespace RenderingCommandBufferExecuteDetail;
    switch (id)
    {
    case kRenderCommandDrawRenderer:
        DrawRenderer(p);
        break;
    case kRenderCommandDrawMesh:
    case kRenderCommandDrawMeshInstanced:
    case kRenderCommandDrawMeshInstancedIndirect:
    {
        // Property block indices must name a retained object.
        const size_t blockOffset = id == kRenderCommandDrawMesh ? 76 : id == kRenderCommandDrawMeshInstanced ? 12 : 20;
        const SInt32 block = Read<SInt32>(p, blockOffset);
        // With three retained objects, -1 to 2 are accepted and 3 is refused. PropertyBlock relies
        // on this test and has none for the upper end.
        if (block < -1 || block >= buffer.GetRetainedObjectCount())
            return false;
        if (id == kRenderCommandDrawMesh)
            DrawMesh(p);
        else
            DrawMeshInstanced(p, id == kRenderCommandDrawMeshInstancedIndirect);
        break;
    }
    case kRenderCommandDrawProcedural:
    case kRenderCommandDrawProceduralIndirect:
    {
        const SInt32 block = Read<SInt32>(p, 84);
        if (block < -1 || block >= buffer.GetRetainedObjectCount())
            return false;
        DrawProcedural(p, id == kRenderCommandDrawProceduralIndirect);
        break;
    }
    case kRenderCommandCopyTexture:
        CopyTexture(p);
        break;
    case kRenderCommandSetRenderTarget:
        SetRenderTarget(p);
        break;
    case kRenderCommandSetRenderTargetMulti:
        // The count indexes fixed-size arrays on the stack in SetRenderTargetMulti, so it must be
        // checked before the call.
        if (Read<UInt32>(p, 0) > kMaxSupportedRenderTargets)
            return false;
        SetRenderTargetMulti(p);
        break;
    case kRenderCommandSetViewport:
    {
        GfxRect rect;
        rect.x = Read<SInt32>(p, 0);
        rect.y = Read<SInt32>(p, 4);
        rect.width = Read<SInt32>(p, 8);
        rect.height = Read<SInt32>(p, 12);
        device.SetViewport(rect);
        break;
    }
    case kRenderCommandBlit:
        Blit(p);
        break;
    case kRenderCommandClearRenderTarget:
    {
        float color[4];
        // The clear flags lie at 16, behind the four colour floats, followed by the depth at 20
        // and the stencil at 24.
        std::memcpy(color, p, 16);
        if (g_Drawer.clear != nullptr)
            g_Drawer.clear(Read<SInt32>(p, 16), color, Read<float>(p, 20), Read<SInt32>(p, 24));
        else
            device.Clear(Read<SInt32>(p, 16), color, Read<float>(p, 20), Read<SInt32>(p, 24));
        break;
    }
    case kRenderCommandGetTempRT:
        GetTempRT(p);
        break;
    // Global properties set by this and the following commands stay in the context when the replay
    // ends; Execute does not put the earlier values back.
    case kRenderCommandSetGlobalFloat:
        context.properties->SetFloat(NameOf(Read<SInt32>(p, 0)), Read<float>(p, 4));
        break;
    case kRenderCommandSetGlobalVector:
    case kRenderCommandSetGlobalMatrix:
    {
        const SInt32 nameID = Read<SInt32>(p, 0);
        // A name ID carries its kind in some bits and an index in the others. Built-in vectors and
        // matrices live in the device's own table and are written there by index; other names go
        // to the property sheet.
        const UInt32 kind = UInt32(nameID) & FastPropertyName::kKindMask;
        const UInt32 index = UInt32(nameID) & FastPropertyName::kIndexMask;
        BuiltinShaderParamValues& builtins = device.GetBuiltinParamValues();
        if (id == kRenderCommandSetGlobalVector)
        {
            // The ID -1 has all bits set, so its kind bits could look like a built-in kind. It is
            // ruled out before the kind is compared.
            if (nameID != -1 && kind == FastPropertyName::kBuiltinVector)
            {
                // An index past the table is dropped without a message, and the replay goes on.
                if (index < UInt32(BuiltinShaderParamValues::kVectorCount))
                    std::memcpy(builtins.vectors[index], p + 4, 16);
            }
            else
                context.properties->SetVector(NameOf(nameID), Read<Vector4f>(p, 4));
        }
        else if (nameID != -1 && kind == FastPropertyName::kBuiltinMatrix)
        {
            if (index < UInt32(BuiltinShaderParamValues::kMatrixCount))
                builtins.matrices[index] = ReadMatrix(p, 4);
        }
        else
            context.properties->SetMatrix(NameOf(nameID), ReadMatrix(p, 4));
        break;
    }
    case kRenderCommandSetGlobalTexture:
        SetGlobalTexture(p);
        break;
    case kRenderCommandSetGlobalBuffer:
        context.properties->SetBuffer(NameOf(Read<SInt32>(p, 0)), Read<SInt32>(p, 4));
        break;
    case kRenderCommandSetGlobalFloatArray:
    case kRenderCommandSetGlobalVectorArray:
    case kRenderCommandSetGlobalMatrixArray:
    {
        // The three array commands have consecutive ids, so the difference is 0 for floats, 1 for
        // vectors and 2 for matrices. The order of the enum must not change.
        const int type = int(id - kRenderCommandSetGlobalFloatArray);
        const UInt32 count = Read<UInt32>(p, 4);
        // The elements are read straight from the stream at byte 8. Execute has limited the count
        // and checked that all of them lie inside the stream.
        context.properties->SetArray(NameOf(Read<SInt32>(p, 0)), type, p + 8, int(count));
        break;
    }
    case kRenderCommandSetViewProjectionMatrices:
    {
        // The two bytes after the matrices tell which of them were recorded. The slot of an unset
        // matrix is still there but is not read.
        const bool hasProjection = Read<UInt8>(p, 128) != 0;
        const bool hasView = Read<UInt8>(p, 129) != 0;
        // The projection goes in first and the view second. When only the projection changes, no
        // view call follows, so the combined matrix is updated explicitly.
        if (hasProjection)
        {
            device.SetProjectionMatrix(ReadMatrix(p, 0));
            if (hasView)
                device.SetViewMatrix(ReadMatrix(p, 64));
            else
                device.UpdateViewProjectionMatrix();
        }
        else if (hasView)
            device.SetViewMatrix(ReadMatrix(p, 64));
        // The frustum planes depend on the matrices, so they are refreshed after the last of them
        // is set.
        UpdateDeviceFrustumPlanes();
        break;
    }
    case kRenderCommandSetShadowSamplingMode:
        SetShadowSamplingMode(p);
        break;
    case kRenderCommandSetGlobalDepthBias:
        device.SetGlobalDepthBias(Read<float>(p, 0), Read<float>(p, 4));
        break;
    case kRenderCommandSetShaderKeyword:
    {
        const SInt32 keyword = Read<SInt32>(p, 0);
        // The keyword is used as an index into the set, so an invalid one counts as damage and
        // ends the replay. Valid changes stay in the context after Execute.
        if (!IsValidShaderKeyword(keyword))
            return false;
        if (Read<UInt8>(p, 4) != 0)
            context.keywords.Enable(keyword);
        else
            context.keywords.Disable(keyword);
        break;
    }
    case kRenderCommandIssuePluginEvent:
    {
        // The stream holds the function's address itself, so it means something only in the
        // process that recorded it. This is also one of the payloads padded to 8 bytes.
        void (*callback)(int) = Read<void (*)(int)>(p, 0);
        device.IssuePluginEvent(callback, Read<SInt32>(p, 8));
        break;
    }
    case kRenderCommandSetComputeValueParam:
        // The length at byte 8 is in bytes and was already used by Execute to size the payload, so
        // the value from byte 12 on lies inside the stream.
        if (ComputeShader* shader = FindObject<ComputeShader>(Read<SInt32>(p, 0)))
            shader->SetValueParam(NameOf(Read<SInt32>(p, 4)), int(Read<UInt32>(p, 8)), p + 12);
        break;
    case kRenderCommandSetComputeTextureParam:
        SetComputeTexture(p);
        break;
    case kRenderCommandSetComputeBufferParam:
        if (ComputeShader* shader = FindObject<ComputeShader>(Read<SInt32>(p, 0)))
            shader->SetBufferParam(Read<SInt32>(p, 4), NameOf(Read<SInt32>(p, 8)), Read<UInt32>(p, 12));
        break;
    case kRenderCommandDispatchCompute:
        if (ComputeShader* shader = FindObject<ComputeShader>(Read<SInt32>(p, 0)))
        {
            // Zero means a direct dispatch with the group counts from the payload. Any other value
            // names the buffer that holds the counts, with an offset into it at 24.
            const UInt32 arguments = Read<UInt32>(p, 20);
            // Group counts below zero would reach the device as huge ones:
            // such a dispatch is refused, as the script call refuses it.
            const ValueContract groups = ValueContract::Range(0, std::numeric_limits<double>::infinity());
            // A count of 0 keeps the contract and is dispatched, while -1 on any axis does not.
            // The branch below then leaves the switch, so only this dispatch is dropped and the
            // replay continues.
            if (arguments == 0 &&
                KeepsContract("CommandBuffer.DispatchCompute(threadGroupsX)", Read<SInt32>(p, 8), groups) &&
                KeepsContract("CommandBuffer.DispatchCompute(threadGroupsY)", Read<SInt32>(p, 12), groups) &&
                KeepsContract("CommandBuffer.DispatchCompute(threadGroupsZ)", Read<SInt32>(p, 16), groups))
                shader->DispatchComputeShader(Read<SInt32>(p, 4), Read<SInt32>(p, 8), Read<SInt32>(p, 12),
                                              Read<SInt32>(p, 16));
            else if (arguments == 0)
                break;
            else
                shader->DispatchComputeShaderIndirect(Read<SInt32>(p, 4), arguments, Read<UInt32>(p, 24));
        }
        break;
    case kRenderCommandCopyCounterValue:
        // The recorder stores the engine buffers themselves.
        ComputeBuffer::CopyCount(Read<ComputeBuffer*>(p, 0), Read<ComputeBuffer*>(p, 8), Read<UInt32>(p, 16));
        break;
    // Known ids without a case, such as the skip markers, do nothing. Their payload is still
    // stepped over by its size from the table.
    default:
        break;
    }
    (void)size;
    return true;
}

// Reserves the draw nodes, saves the device state, walks the stream and puts the state back.
// Damage in the stream leaves the loop with a break and not a return, so the restoring part below
// runs in that case too.
void RenderingCommandBuffer::Execute(RenderingCommandBuffer& buffer, ShaderPassContext& context, RenderNodeQueue& queue)
{
    using namespace RenderingCommandBufferExecuteDetail;
    const size_t streamSize = buffer.m_Stream.size;
    if (streamSize == 0)
        return;
    // The buffer's nodes are added behind those already queued. With 10 queued and 3 reserved, the
    // draws get slots 10 to 12; a fourth draw that needs a node finds index 13 equal to the end
    // and stops the replay.
    const int firstNode = queue.nodeCount;
    // Out of memory for the buffer's draw nodes (reported by the allocator):
    // the buffer does not run this time.
    if (buffer.m_DrawNodeCount > 0 && !queue.Resize(firstNode + buffer.m_DrawNodeCount))
        return;
    const int nodeEnd = queue.nodeCount;
    // Must be set before any command runs, since GetTempRT adds its textures through this pointer.
    buffer.m_ActiveTempRTs = &buffer.m_TempRTs;
    CommandBufferExecution run(buffer, context, queue);
    run.FillBuiltinSlots();
    GfxDevice& device = run.device;

    // Everything from here to the loop is read before the first command can change it. An early
    // return added after this point would have to restore it as well.
    float savedBias = 0.0f, savedSlopeBias = 0.0f;
    device.GetGlobalDepthBias(savedBias, savedSlopeBias);
    const Matrix4x4f savedView = device.GetViewMatrix();
    const Matrix4x4f savedWorld = device.GetWorldMatrix();
    const Matrix4x4f savedProjection = device.GetProjectionMatrix();
    RenderSurfaceHandle savedColors[kMaxSupportedRenderTargets];
    RenderSurfaceHandle savedDepth;
    const int savedColorCount = device.GetActiveRenderSurfaces(savedColors, &savedDepth);
    RenderTexture* savedTextures[kMaxSupportedRenderTargets] = {};
    for (int i = 0; i < savedColorCount && i < int(kMaxSupportedRenderTargets); ++i)
        savedTextures[i] = Texture::FindTextureByID(i);
    const int savedCubeFace = device.GetCurrentCubeFace();

    // The earlier value is kept instead of assuming false, so a replay started while another is
    // running does not clear the outer one's flag.
    const bool savedExecuting = context.executingCommandBuffer;
    context.executingCommandBuffer = true;

    run.nodeIndex = firstNode;

    const UInt8* data = buffer.m_Stream.data;
    size_t offset = 0;
    // The count is no valid id, so a message that shows it as the previous command means the very
    // first command was damaged.
    UInt32 previous = kRenderCommandCount;
    while (offset < streamSize)
    {
        // Commands start at multiples of four. A value parameter of 5 bytes has a payload of 17,
        // and the next id is then found up to three bytes further on.
        offset = (offset + 3) & ~size_t(3);
        // Padding after the last payload is not a command.
        if (offset >= streamSize)
            break;
        UInt32 id = kRenderCommandCount + 1;
        size_t payload = offset + 4;
        // Fewer than four bytes left cannot hold an id. Nothing is read in that case and the value
        // above, which no command has, goes into the message.
        bool valid = offset + 4 <= streamSize;
        if (valid)
        {
            id = Read<UInt32>(data, offset);
            valid = id < kRenderCommandCount;
        }
        size_t payloadSize = 0;
        if (valid)
        {
            if (IsPayload8Aligned(id))
                payload = (payload + 7) & ~size_t(7);
            payloadSize = kPayloadSizes[id];
            // The length field is read only if the 12-byte header fits. Otherwise the size stays 0
            // and is dealt with further down.
            if (id == kRenderCommandSetComputeValueParam && payload + 12 <= streamSize)
                payloadSize = 12 + size_t(Read<UInt32>(data, payload + 8));
            else if (id >= kRenderCommandSetGlobalFloatArray && id <= kRenderCommandSetGlobalMatrixArray &&
                     payload + 8 <= streamSize)
            {
                const UInt32 count = Read<UInt32>(data, payload + 4);
                const size_t element = id == kRenderCommandSetGlobalFloatArray    ? 4
                                       : id == kRenderCommandSetGlobalVectorArray ? 16
                                                                                  : 64;
                // An array of 3 vectors gives 8 + 3 * 16 = 56 bytes. The limit on the count also
                // keeps the largest matrix array, 64 MB plus its header, from overflowing a 32-bit
                // size.
                valid = count <= kMaxArrayElements;
                payloadSize = 8 + size_t(count) * element;
            }
            else if (payloadSize == 0)
                payloadSize = streamSize; // a variable-length header that does not fit
            // The payload start is compared first, because padding may have moved it past the end
            // and the subtraction would then wrap round. A variable-length command whose header
            // did not fit fails here, as its size was set to the whole stream.
            valid = valid && payload <= streamSize && payloadSize <= streamSize - payload;
            // Node-consuming draws must stay within the nodes reserved for them.
            const bool consumesNode = id == kRenderCommandDrawRenderer || id == kRenderCommandDrawMesh ||
                                      id == kRenderCommandDrawMeshInstanced ||
                                      id == kRenderCommandDrawMeshInstancedIndirect;
            valid = valid && (!consumesNode || run.nodeIndex < nodeEnd);
        }
        if (valid)
            valid = run.Perform(id, data + payload, payloadSize);
        if (!valid)
        {
            LogMessageOnce(FormatString("Unknown RenderingCommandBuffer command: %d (previous command: %d) in %s",
                                        int(offset + 4 <= streamSize ? Read<UInt32>(data, offset) : id), int(previous),
                                        buffer.m_Name.c_str())
                               .c_str(),
                           kLogModeError);
            break;
        }
        // Recorded only after a command succeeded, so the message for a damaged one names the last
        // command that ran.
        previous = id;
        offset = payload + payloadSize;
    }

    // Undone before the state below is restored: sampling mode 0 first, then the filter mode, in
    // the same order as when they were set.
    if (run.shadowMapToRestore != nullptr)
    {
        run.shadowMapToRestore->SetShadowSamplingMode(0);
        run.shadowMapToRestore->SetFilterMode(run.shadowMapFilterMode);
    }
    // With no colour surface saved there is nothing to rebind. The saved cube face is passed
    // along, so a replay in the middle of rendering a cube map returns to the same face.
    if (run.targetsChanged && savedColorCount > 0)
        RenderTexture::SetActiveMultiple(savedColorCount, savedColors, savedDepth, savedTextures, 0, savedCubeFace, 0,
                                         0);
    context.executingCommandBuffer = savedExecuting;
    device.SetGlobalDepthBias(savedBias, savedSlopeBias);
    // The matrices are set after the targets, so they have the last word should binding a target
    // affect them. The frustum planes come last because they are derived from the restored
    // matrices.
    device.SetProjectionMatrix(savedProjection);
    device.SetViewMatrix(savedView);
    device.SetWorldMatrix(savedWorld);
    UpdateDeviceFrustumPlanes();
}
