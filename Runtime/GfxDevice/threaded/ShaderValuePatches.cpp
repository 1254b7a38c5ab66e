/*
 * Notes where each shader value lies in a prepared block, so that a display list can fetch it
 * again at replay. PrepareValuesWithPatches has the block filled first and then walks it in layout
 * order: the plain values, the constant buffers, the textures. CollectList walks one list of
 * values and adds patches to the collector, whose AppendTo later shifts them to the block's place
 * in the recording. A value that cannot be fetched again marks the whole collector unpatchable.
 */
#include "Runtime/GfxDevice/threaded/ShaderValuePatches.h"

#include <cstring>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"

namespace shader_value_patches
{
// A block of the prepared values being walked.
struct BlockReader
{
    const UInt8* data;
    size_t size;
    size_t pos;
    bool Word(UInt32& out)
    {
        // A failed read leaves the position alone: at position 8 of 10 bytes, 12 is past the end.
        if (pos + 4 > size)
            return false;
        std::memcpy(&out, data + pos, 4);
        pos += 4;
        return true;
    }
};

// Bytes per element, indexed by patch kind: one float, a vector of four floats, a matrix of
// sixteen.
const int kElementBytes[3] = {4, 16, 64};

// Patches for one list of value records; false when the block is not laid
// out as the list says.
bool CollectList(const GpuProgramParameters::ValueList& list, const ShaderPropertySheet* sheet,
                 const ShaderPropertySheet* globalSheet, BlockReader& block, ShaderValuePatchCollector& collector)
{
    for (;;)
    {
        UInt32 header = 0;
        if (!block.Word(header))
            return false;
        // Tested before the header is split, since the end mark is not an index and a count.
        if (header == kPreparedValuesEnd)
            return true;
        // The low half is the index into the list, the high half the element count: 0x00030002
        // means three elements of parameter 2.
        const UInt32 index = header & 0xFFFFu;
        const UInt32 elements = header >> 16;
        if (index >= list.size())
            return false;
        const GpuProgramParameters::ValueParameter& p = list[index];
        // A parameter of two or three columns counts as a vector too, so its elements take 16
        // bytes each.
        const int kind = p.IsMatrix() ? kPatchMatrices : p.columns == 1 ? kPatchFloats : kPatchVectors;
        const ShaderForm::PropertyLookupResult found =
            kind == kPatchFloats    ? ShaderForm::FindFloatValue(sheet, globalSheet, p.name)
            : kind == kPatchVectors ? ShaderForm::FindVectorValue(sheet, globalSheet, p.name)
                                    : ShaderForm::FindMatrixValue(sheet, globalSheet, p.name);
        DisplayListPatch patch = {};
        // The header has been read by now, so this is where the values themselves begin.
        patch.offset = block.pos;
        patch.elementCount = UInt16(elements);
        if (found.source == ShaderForm::kLookupFirstSheet)
        {
            // The place and count in the first sheet are kept as a shortcut, which spares the
            // replay a search by name.
            patch.propertyReference = DisplayListPatch::MakeReference(p.name, found.offset);
            patch.cachedCount = UInt16(found.count);
        }
        else if (found.source == ShaderForm::kLookupBuiltin && kind != kPatchFloats)
        {
            // Built-ins are named by kind and index instead of a property name, with -1 for no
            // cached offset.
            patch.propertyReference = DisplayListPatch::MakeReference(
                MakeBuiltinPatchReference(kind == kPatchVectors ? 1 : 2, found.offset), -1);
        }
        else if (found.source == ShaderForm::kLookupBuiltin)
        {
            // A built-in float gets no patch. Its bytes are still skipped, so that the next word
            // read is a header again.
            collector.MarkUnpatchable();
            block.pos += size_t(elements) * kElementBytes[kind];
            continue;
        }
        else
        {
            // Found in the global sheet or nowhere: only the name is kept, and the replay searches
            // its own sheet for it.
            patch.propertyReference = DisplayListPatch::MakeReference(p.name, -1);
        }
        collector.Add(DisplayListPatchKind(kind), patch);
        block.pos += size_t(elements) * kElementBytes[kind];
        // Running past the end means that the list and the block disagree. The patch just added
        // stays in the collector, but the caller then marks it unpatchable.
        if (block.pos > block.size)
            return false;
    }
}
} // namespace shader_value_patches

int GetGpuProgramStageType(const GpuProgram& program, int slot)
{
    // The OpenGL ES device's programs link every stage into one.
    return program.m_ImplementationKind == 6 ? 6 : slot;
}

// The patches are added even when the result is false, so the caller has to check it. With a base
// of 200, an offset of 12 becomes 212. The collector itself is unchanged.
bool ShaderValuePatchCollector::AppendTo(DisplayListPatchTables& tables, UInt64 base) const
{
    for (int k = 0; k < kPatchKindCount; ++k)
        for (const DisplayListPatch& p : m_Patches.tables[k])
        {
            DisplayListPatch moved = p;
            moved.offset += base;
            tables.Add(DisplayListPatchKind(k), moved);
        }
    return !m_Unpatchable;
}

void PrepareValuesWithPatches(const GpuProgramParameters& params, const ShaderPropertySheet* sheet,
                              const ShaderPropertySheet* globalSheet, dynamic_array<UInt8>& out,
                              ShaderValuePatchCollector* collector)
{
    using namespace shader_value_patches;
    PrepareValues(params, sheet, globalSheet, out, nullptr);
    if (collector == nullptr)
        return;
    BlockReader block = {out.data(), out.size(), 0};
    bool ok = CollectList(params.GetValueParams(), sheet, globalSheet, block, *collector);
    for (const GpuProgramParameters::ConstantBuffer& cb : params.GetConstantBuffers())
    {
        // After a mismatch the position means nothing, so no later buffer or texture is walked.
        if (!ok)
            break;
        if (cb.kind == GpuProgramParameters::kBufferInstancing)
        {
            // An instancing buffer takes up a single word here, which is stepped over without
            // making patches.
            UInt32 end = 0;
            ok = block.Word(end);
        }
        else
            ok = CollectList(cb.values, sheet, globalSheet, block, *collector);
    }
    UInt32 textureCount = 0;
    if (ok)
        ok = block.Word(textureCount);
    const dynamic_array<GpuProgramParameters::TextureParameter>& textures = params.GetTextureParams();
    for (UInt32 i = 0; ok && i < textureCount && i < textures.size(); ++i)
    {
        const GpuProgramParameters::TextureParameter& t = textures[i];
        const ShaderForm::PropertyLookupResult found =
            ShaderForm::FindTextureValue(sheet, globalSheet, t.name, t.dimension);
        DisplayListPatch patch = {};
        patch.offset = block.pos;
        patch.elementCount = 1;
        // The unit and sampler are kept because the replay builds the whole binding anew from the
        // texture record and these two.
        patch.textureExtra = t.unit;
        patch.textureExtra2 = SInt16(t.sampler);
        if (found.source == ShaderForm::kLookupFirstSheet)
        {
            patch.propertyReference = DisplayListPatch::MakeReference(t.name, found.offset);
            collector->Add(kPatchTextures, patch);
        }
        else if (found.source == ShaderForm::kLookupBuiltin)
        {
            patch.propertyReference = DisplayListPatch::MakeReference(MakeBuiltinPatchReference(3, found.offset), -1);
            collector->Add(kPatchTextures, patch);
        }
        // A default texture stays as recorded.
        block.pos += sizeof(ShaderForm::TextureBinding);
    }
    if (!ok)
        collector->MarkUnpatchable();
    // Buffer bindings are not re-fetched at replay.
    if (!params.GetBufferParams().empty())
        collector->MarkUnpatchable();
}
