/*
 * Keeps recorded commands together with patches that say which bytes hold shader values, and
 * replays them with current values. Execute either sends the fresh values along with the command,
 * for the worker to copy into the list, or writes them into the list itself and replays it on the
 * calling thread. WritePatchValues and ReadPatchValues walk the same tables in the same order and
 * compute the same sizes, so neither sizes nor offsets are sent. A replay changes the recorded
 * bytes in place.
 */
#include "Runtime/GfxDevice/threaded/ThreadedDisplayList.h"

#include <algorithm>
#include <cstring>

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceWorker.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderPropertySheet.h"
#include "Runtime/core/log/LogMessage.h"

namespace threaded_display_list
{
// Indexed by patch kind, so the order has to follow DisplayListPatchKind.
const size_t kElementSizes[kPatchKindCount] = {4, 16, 64, sizeof(ShaderForm::TextureBinding), 4};
const int kSheetTypes[3] = {kShaderPropFloat, kShaderPropVector, kShaderPropMatrix};

// The top two bits tell a built-in from a property name: 0x40000005 has 1 there, for vectors, and
// index 5. The name -1 has both bits set as well and is therefore ruled out first.
bool IsBuiltinReference(SInt32 name)
{
    return name != -1 && (UInt32(name) >> 30) != 0;
}

// The sheet's value for a patch: its bytes and element count, or null.
const UInt8* FindSheetValue(const DisplayListPatch& patch, int sheetType, const ShaderPropertySheet* sheet,
                            size_t elementSize, int& count)
{
    if (sheet == nullptr)
        return nullptr;
    const dynamic_array<UInt8>& values = sheet->GetValues();
    // With a cached offset of 32 and two elements of 16 bytes, the sheet must hold at least 64
    // bytes for the shortcut to be taken; otherwise the value is searched by name.
    const SInt32 cached = patch.CachedOffset();
    // A cached offset is only trusted while it lies inside this sheet.
    if (cached >= 0 && size_t(cached) + size_t(patch.cachedCount) * elementSize <= values.size())
    {
        count = patch.cachedCount;
        return values.data() + cached;
    }
    FastPropertyName name;
    name.index = patch.Name();
    const int position = sheet->FindPropertyIndex(name, sheetType);
    if (position < 0)
        return nullptr;
    const UInt32 descriptor = sheet->GetDescriptor(position);
    count = ShaderPropertySheet::DescriptorCount(descriptor);
    return values.data() + ShaderPropertySheet::DescriptorOffset(descriptor);
}
} // namespace threaded_display_list

void DisplayListPatchTables::Clear()
{
    for (dynamic_array<DisplayListPatch>& t : tables)
        t.clear();
    std::memset(totals, 0, sizeof(totals));
}

void DisplayListPatchTables::Add(DisplayListPatchKind kind, const DisplayListPatch& patch)
{
    tables[kind].push_back(patch);
    // The totals count elements, not patches, and only for floats, vectors and matrices: patches
    // of 3 and 5 floats give 8.
    if (kind <= kPatchMatrices)
        totals[kind] += patch.elementCount;
}

// The writer and the reader of the stream both rely on this size. Three vectors take 48 bytes,
// while a texture or an int counts as one element whatever its elementCount.
size_t PatchValueSize(DisplayListPatchKind kind, const DisplayListPatch& patch)
{
    const size_t elements = kind <= kPatchMatrices ? patch.elementCount : 1;
    return elements * threaded_display_list::kElementSizes[kind];
}

// Fills exactly PatchValueSize bytes at the destination, with defaults for what is not found, so
// callers can step on by that size. The result holds the number of elements found and the number
// wanted.
PatchFetchResult FetchPatchValues(DisplayListPatchKind kind, const DisplayListPatch& patch, UInt8* destination,
                                  const BuiltinShaderParamValues& builtins, const ShaderPropertySheet* properties)
{
    using namespace threaded_display_list;
    const SInt32 name = patch.Name();
    if (kind == kPatchTextures)
    {
        // A built-in texture is copied into this local record, so that both sources can be turned
        // into a binding in the same way.
        ShaderTextureRecord record = {};
        const ShaderTextureRecord* source = nullptr;
        if (IsBuiltinReference(name))
        {
            const UInt32 index = UInt32(name) & 0x3FFFFFFFu;
            if (index < BuiltinShaderParamValues::kTexEnvCount)
            {
                std::memcpy(&record, &builtins.textures[index], sizeof(builtins.textures[index]));
                source = &record;
            }
        }
        else if (properties != nullptr && patch.CachedOffset() >= 0)
        {
            // An offset that no longer fits the sheet is replaced by a search by name, which may
            // give a negative one. A patch that never had a cached offset is not searched for.
            int offset = patch.CachedOffset();
            if (size_t(offset) + sizeof(ShaderTextureRecord) > properties->GetValues().size())
            {
                FastPropertyName n;
                n.index = name;
                offset = properties->FindTextureOffset(n);
            }
            if (offset >= 0)
                source = properties->GetTextureRecordAt(offset);
        }
        // Without a source this empty binding is what gets written, and the result reports 0 of 1.
        ShaderForm::TextureBinding binding = {};
        if (source != nullptr)
            binding = ShaderForm::MakeTextureBinding(*source, patch.textureExtra, patch.textureExtra2);
        std::memcpy(destination, &binding, sizeof(binding));
        return PatchFetchResult{source != nullptr ? 1u : 0u, 1u};
    }
    if (kind == kPatchInts)
    {
        // Ints are looked up under the float type and their four bytes copied without conversion.
        // A missing value becomes 0.
        int count = 0;
        const UInt8* value = FindSheetValue(patch, kShaderPropFloat, properties, 4, count);
        SInt32 v = 0;
        if (value != nullptr && count > 0)
            std::memcpy(&v, value, 4);
        std::memcpy(destination, &v, 4);
        return PatchFetchResult{value != nullptr && count > 0 ? 1u : 0u, 1u};
    }
    const size_t elementSize = kElementSizes[kind];
    const int elements = patch.elementCount;
    int copied = 0;
    if (IsBuiltinReference(name))
    {
        const UInt32 builtinKind = UInt32(name) >> 30;
        const UInt32 index = UInt32(name) & 0x3FFFFFFFu;
        const UInt8* source = nullptr;
        size_t available = 0;
        // A built-in gives its own elements (its array size, as when the
        // list was recorded), never those of the built-ins behind it.
        if (builtinKind == 1 && index < BuiltinShaderParamValues::kVectorCount)
        {
            source = reinterpret_cast<const UInt8*>(builtins.vectors[index]);
            available = std::min<size_t>(BuiltinShaderParamValues::kVectorCount - index,
                                         size_t(std::max(BuiltinVectorArraySize(int(index)), 0)));
        }
        else if (builtinKind == 2 && index < BuiltinShaderParamValues::kMatrixCount)
        {
            source = reinterpret_cast<const UInt8*>(builtins.matrices[index].GetPtr());
            available = std::min<size_t>(BuiltinShaderParamValues::kMatrixCount - index,
                                         size_t(std::max(BuiltinMatrixArraySize(int(index)), 0)));
        }
        if (source != nullptr && (builtinKind == 1) == (kind == kPatchVectors))
        {
            // A patch of 4 vectors on a built-in with an array size of 1 copies one; the loop at
            // the end fills the other three.
            copied = int(std::min<size_t>(size_t(elements), available));
            std::memcpy(destination, source, size_t(copied) * elementSize);
        }
    }
    else
    {
        int found = 0;
        const UInt8* value = FindSheetValue(patch, kSheetTypes[kind], properties, elementSize, found);
        if (value != nullptr)
        {
            // The sheet's array may be longer or shorter than the recorded one. Copying more than
            // was recorded would overwrite the commands behind it.
            copied = std::min(found, elements);
            std::memcpy(destination, value, size_t(copied) * elementSize);
        }
    }
    // The rest is always written, since the destination may still hold values of an earlier
    // replay: identity for matrices, zero for floats and vectors.
    for (int i = copied; i < elements; ++i)
    {
        UInt8* element = destination + size_t(i) * elementSize;
        if (kind == kPatchMatrices)
        {
            Matrix4x4f identity;
            identity.SetIdentity();
            std::memcpy(element, identity.GetPtr(), 64);
        }
        else
            std::memset(element, 0, elementSize);
    }
    return PatchFetchResult{UInt32(copied), UInt32(elements)};
}

// Bytes and tables are copied, so the recorder's buffers can be reused afterwards. The copy is
// skipped for an empty recording, whose pointer may be null.
void ThreadedDisplayList::InitFromRecording(const void* bytes, UInt32 length, const DisplayListPatchTables& patches)
{
    m_Bytes.resize_uninitialized(length);
    if (length > 0)
        std::memcpy(m_Bytes.data(), bytes, length);
    for (int k = 0; k < kPatchKindCount; ++k)
        m_Patches.tables[k].assign(patches.tables[k].begin(), patches.tables[k].end());
    std::memcpy(m_Patches.totals, patches.totals, sizeof(m_Patches.totals));
}

void ThreadedDisplayList::Execute(const ShaderPropertySheet* properties)
{
    GfxDeviceClient& client = m_Client;
    GfxDeviceClient::Command<kGfxCmd_DisplayList> command(client, GfxDeviceClient::kOpenLater);
    if (command)
    {
        // The pointer in the stream needs a reference of its own, since the caller may let go of
        // the list before the worker gets to it. The end of the replay drops it.
        Retain();
        command.Open();
        ThreadedStreamBuffer& stream = client.GetCurrentStream();
        // The order of pointer and values must match ReadDisplayList.
        gfx_stream::WritePtr(stream, this);
        WritePatchValues(stream, properties);
        command.End();
    }
    else if (GfxDeviceWorker* worker = client.GetWorker())
    {
        // Nothing is written to a stream here, so the values go straight into the list before it
        // is replayed, and the replay is over when the call returns.
        ApplyPatchValues(properties);
        worker->ExecuteDisplayListInline(this);
    }
    else
    {
        ErrorString("A display list cannot be executed without a device worker");
    }
    // The client's own record of the state has to follow what the list leaves behind on the
    // device. The shader stages are copied only if the list set shaders.
    if (shadersSet)
        std::memcpy(client.GetCurrentLevel().stageActive, stageActive, sizeof(stageActive));
    client.SetStencilRefBits(stencilRefBits);
}

void GfxDeviceWorker::ReadDisplayList(ThreadedStreamBuffer& s)
{
    ThreadedDisplayList* list = gfx_stream::ReadPtr<ThreadedDisplayList>(s);
    // Read before BeginReplay, because the values follow the pointer in this stream, and the
    // list's bytes have to be up to date before its first command is read.
    list->ReadPatchValues(s);
    // A list replayed from inside another holds its own reference for
    // each replay; the recorded one stays with the outer list.
    if (m_ReplayDepth > 0)
        list->Retain();
    BeginReplay(list);
}

void ThreadedDisplayList::WritePatchValues(ThreadedStreamBuffer& stream, const ShaderPropertySheet* properties) const
{
    const BuiltinShaderParamValues& builtins = m_Client.GetBuiltinParamValues();
    for (int k = 0; k < kPatchKindCount; ++k)
    {
        const dynamic_array<DisplayListPatch>& table = m_Patches.tables[k];
        if (table.empty())
            continue;
        // Each kind with patches gets one block without gaps: float patches of 1 and 3 elements
        // make 16 bytes, the second starting at byte 4. A kind without patches writes nothing, and
        // the reader skips it by the same test.
        size_t total = 0;
        for (const DisplayListPatch& p : table)
            total += PatchValueSize(DisplayListPatchKind(k), p);
        UInt8* block = static_cast<UInt8*>(stream.GetWriteDataPointer(UInt32(total), 4));
        for (const DisplayListPatch& p : table)
        {
            FetchPatchValues(DisplayListPatchKind(k), p, block, builtins, properties);
            block += PatchValueSize(DisplayListPatchKind(k), p);
        }
    }
}

void ThreadedDisplayList::ReadPatchValues(ThreadedStreamBuffer& stream)
{
    for (int k = 0; k < kPatchKindCount; ++k)
    {
        const dynamic_array<DisplayListPatch>& table = m_Patches.tables[k];
        if (table.empty())
            continue;
        size_t total = 0;
        for (const DisplayListPatch& p : table)
            total += PatchValueSize(DisplayListPatchKind(k), p);
        const UInt8* block = static_cast<const UInt8*>(stream.GetReadDataPointer(UInt32(total), 4));
        for (const DisplayListPatch& p : table)
        {
            const size_t size = PatchValueSize(DisplayListPatchKind(k), p);
            // A patch that would reach past the recorded bytes is not applied, but the block still
            // moves on by its size, so the patches after it get their own values.
            if (p.offset + size <= m_Bytes.size())
                std::memcpy(m_Bytes.data() + p.offset, block, size);
            block += size;
        }
    }
}

// Does the work of WritePatchValues and ReadPatchValues in one step, without a block in between,
// and leaves out patches beyond the recorded bytes in the same way.
void ThreadedDisplayList::ApplyPatchValues(const ShaderPropertySheet* properties)
{
    const BuiltinShaderParamValues& builtins = m_Client.GetBuiltinParamValues();
    for (int k = 0; k < kPatchKindCount; ++k)
        for (const DisplayListPatch& p : m_Patches.tables[k])
            if (p.offset + PatchValueSize(DisplayListPatchKind(k), p) <= m_Bytes.size())
                FetchPatchValues(DisplayListPatchKind(k), p, m_Bytes.data() + p.offset, builtins, properties);
}
