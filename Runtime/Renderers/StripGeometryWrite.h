#pragma once

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/GfxDevice/GfxAsyncWrites.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Renderers/LineGeometry.h"
#include "Runtime/core/memory/MemorySystem.h"

// One asynchronous geometry write for a camera's visible strips of one kind
// (lines or trails): a descriptor per strip (the device reads them as an
// array), then the entries its jobs find through each descriptor's last
// word, all strips sharing one buffer addressed by 32-bit offsets. Ops
// describes the kind:
//   using Strip, Entry; static constexpr int kRendererType;
//   Strip& As(BaseRenderer&);
//   bool Prepare(Strip&): false when the strip draws nothing this frame;
//   int VertexCount(const Strip&);
//   void Fill(Strip&, Entry&, const Matrix4x4f& view, const Matrix4x4f& viewToWorld): takes the strip's references;
//   void SetChunk(Strip&, const DynamicVBOHandle&), void SetVertexByteOffset(Strip&, SInt32);
//   void Job(void* items, unsigned index), void Release(void* block).
template <class Ops> void WriteStripGeometry(BaseRenderer* const* renderers, int count, const Matrix4x4f* worldToCamera)
{
    using Strip = typename Ops::Strip;
    using Entry = typename Ops::Entry;
    if (count <= 0)
        return;
    const size_t itemsBytes = (sizeof(GfxDynamicGeometryItem) * size_t(count) + 15) & ~size_t(15);
    UInt8* block =
        static_cast<UInt8*>(AllocateWithLabel(itemsBytes + sizeof(Entry) * size_t(count), 16, kMemTempJobAlloc));
    const Matrix4x4f view = worldToCamera != nullptr ? *worldToCamera : Matrix4x4f::identity;
    Matrix4x4f viewToWorld = Matrix4x4f::identity;
    view.InvertAffine(viewToWorld);

    Strip* stackPrepared[256];
    Strip** prepared = stackPrepared;
    if (count > 256)
        prepared = static_cast<Strip**>(AllocateWithLabel(sizeof(Strip*) * size_t(count), 16, kMemTempAlloc));
    const auto isStrip = [](const BaseRenderer* r)
    { return r != nullptr && r->GetRendererType() == Ops::kRendererType; };
    // Out of memory (reported by the allocator): no strip of the kind draws
    // this frame, rather than a chunk written for an earlier one.
    if (block == nullptr || prepared == nullptr)
    {
        for (int i = 0; i < count; ++i)
            if (isStrip(renderers[i]))
                Ops::SetChunk(Ops::As(*renderers[i]), DynamicVBOHandle());
        if (block != nullptr)
            Ops::Release(block);
        if (prepared != nullptr && prepared != stackPrepared)
            FreeWithLabel(prepared, kMemTempAlloc);
        return;
    }
    GfxDynamicGeometryItem* items = reinterpret_cast<GfxDynamicGeometryItem*>(block);
    Entry* entries = reinterpret_cast<Entry*>(block + itemsBytes);
    int strips = 0;
    SInt32 offset = 0;
    for (int i = 0; i < count; ++i)
    {
        if (!isStrip(renderers[i]))
            continue;
        Strip& strip = Ops::As(*renderers[i]);
        if (!Ops::Prepare(strip))
            continue;
        const int vertices = Ops::VertexCount(strip);
        if (SInt64(offset) + SInt64(vertices) * SInt64(sizeof(LineVertex)) > 0x7FFFFFFF)
        {
            Ops::SetChunk(strip, DynamicVBOHandle());
            continue;
        }
        Entry& entry = entries[strips];
        Ops::Fill(strip, entry, view, viewToWorld);
        GfxDynamicGeometryItem& item = items[strips];
        item.vertexData = item.indexData = nullptr;
        item.vertexCount = vertices;
        item.indexCount = 0;
        item.vertexStride = SInt32(sizeof(LineVertex));
        item.reserved = SInt32(reinterpret_cast<UInt8*>(&entry) - reinterpret_cast<UInt8*>(&item));
        Ops::SetVertexByteOffset(strip, offset);
        offset += vertices * SInt32(sizeof(LineVertex));
        prepared[strips++] = &strip;
    }
    if (strips == 0 || !IsGfxDeviceActive())
    {
        // The jobs still run, without vertices, to give back what they hold.
        for (int i = 0; i < strips; ++i)
            Ops::Job(items, unsigned(i));
        Ops::Release(block);
    }
    else
    {
        DynamicVBOHandle chunk;
        GetGfxDevice().WriteDynamicGeometryAsync(reinterpret_cast<void*>(&Ops::Job),
                                                 reinterpret_cast<void*>(&Ops::Release), nullptr, items, strips,
                                                 kPrimitiveTriangleStrip, &chunk);
        for (int i = 0; i < strips; ++i)
            Ops::SetChunk(*prepared[i], chunk);
    }
    if (prepared != stackPrepared)
        FreeWithLabel(prepared, kMemTempAlloc);
}
