// Dynamic batching of 1000 small meshes (position, normal, uv; 20 vertices
// and 30 indices each) into one chunk through the mesh batch callback,
// against a memcpy of the same vertex bytes (mesh by mesh into one buffer)
// in the same process. The ratio
// (batching bytes per second over memcpy bytes per second) is the figure to
// watch; it should stay at 1/4 or better. BM_PlainTransformSameMeshes does
// the same transform and index shift in plain loops, to show what the
// batching path costs beyond that work.
//   ./build/bench/bench_batching --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "Runtime/Batching/MeshBatchDrawing.h"
#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "bench/support/ReusedVBODevice.h"

namespace dynamic_batching_bench
{
const int kMeshes = 1000;
const int kVertices = 20;
const int kIndices = 30;
const UInt32 kChannels = 0x1 | 0x2 | 0x8;

using bench_support::BenchDevice;
using bench_support::ReusedVBO;

// Makes the fake device the process's device while it lives, and gives the
// device that was there back after: other benchmarks of the executable take
// the process's device for a real one.
struct ActiveDevice
{
    explicit ActiveDevice(GfxDevice& device) : previous(IsGfxDeviceActive() ? &GetGfxDevice() : nullptr)
    {
        SetGfxDevice(&device);
    }
    ~ActiveDevice() { SetGfxDevice(previous); }
    ActiveDevice(const ActiveDevice&) = delete;
    ActiveDevice& operator=(const ActiveDevice&) = delete;
    GfxDevice* previous;
};

struct Scene
{
    struct Mesh
    {
        SharedMeshData* data = NewWithLabel<SharedMeshData>(kMemVertexData, kMemVertexData);
        SharedMeshRenderingData buffers{kMemVertexData};
        MeshNodeData node = {};
        ~Mesh() { ThreadSharedObject::Release(data, kMemVertexData); }
    };

    Scene()
    {
        ActiveDevice active(device);
        VertexChannelFormat formats[kShaderChannelCount];
        GetDefaultChannelFormats(formats);
        std::vector<UInt16> indices(kIndices);
        for (int i = 0; i < kIndices; ++i)
            indices[i] = UInt16(i % kVertices);
        queue.Reset(kMeshes);
        entries.resize(kMeshes);
        for (int m = 0; m < kMeshes; ++m)
        {
            meshes.push_back(std::make_unique<Mesh>());
            Mesh& mesh = *meshes.back();
            VertexData& v = mesh.data->m_VertexData;
            v.Resize(kVertices, kChannels, 0, kVertexStreamsPlain.channelMasks, formats);
            for (UInt32 b = 0; b < v.GetDataSize(); ++b)
                v.GetDataPtr()[b] = UInt8(b * 7 + m);
            mesh.data->m_IndexBuffer.resize_uninitialized(kIndices * 2);
            std::memcpy(mesh.data->m_IndexBuffer.data(), indices.data(), kIndices * 2);
            SubMesh sm;
            sm.indexCount = kIndices;
            sm.vertexCount = kVertices;
            mesh.data->m_SubMeshes.push_back(sm);
            mesh.buffers.m_VertexFormat = GetMeshVertexFormatManager().GetMeshVertexFormat(v.GetChannels());
            mesh.buffers.m_VertexStreams[0] = {&buffer, SInt32(v.GetStream(0).stride)};
            mesh.buffers.m_IndexBuffer = &buffer;
            mesh.node = {mesh.data, nullptr, &mesh.buffers, nullptr};
            RenderNode& n = queue.nodes[m];
            n.rendererFlags = 1;
            n.customData = &mesh.node;
            n.worldMatrix.SetIdentity();
            n.worldMatrix.Get(0, 3) = float(m);
            entries[m] = {m, 0};
            vertexBytes += v.GetDataSize();
        }
        copy.resize(vertexBytes);
    }
    ~Scene()
    {
        ActiveDevice active(device);
        queue.Cleanup();
    }

    BenchDevice device;
    FakeBuffer buffer{GfxBufferDesc(), nullptr};
    RenderNodeQueue queue;
    std::vector<std::unique_ptr<Mesh>> meshes;
    std::vector<RenderNodeItem> entries;
    size_t vertexBytes = 0;
    std::vector<UInt8> copy;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_DynamicBatch1000Meshes(benchmark::State& state)
{
    Scene& s = GetScene();
    RenderNodeBatch batch;
    batch.entries = s.entries.data();
    batch.count = kMeshes;
    batch.dynamicBatching = true;
    const RenderNodePass pass = {kChannels};
    ActiveDevice active(s.device);
    ReusedVBO& vbo = static_cast<ReusedVBO&>(s.device.GetDynamicVBO());
    vbo.draws = 0;
    for (auto _ : state)
    {
        DrawMeshNodeBatch(s.queue, batch, &pass);
        benchmark::ClobberMemory();
    }
    if (vbo.draws != int(state.iterations()))
        state.SkipWithError("the meshes were not drawn as one chunk per call");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.vertexBytes));
}
BENCHMARK(BM_DynamicBatch1000Meshes);

// The same bytes gathered from the 1000 meshes into one destination, as a
// batcher that had nothing to transform would copy them.
void BM_MemcpySameVertexBytes(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        UInt8* out = s.copy.data();
        for (const std::unique_ptr<Scene::Mesh>& mesh : s.meshes)
        {
            const VertexData& v = mesh->data->m_VertexData;
            std::memcpy(out, v.GetDataPtr(), v.GetDataSize());
            out += v.GetDataSize();
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.vertexBytes));
}
BENCHMARK(BM_MemcpySameVertexBytes);

// The batch's work done plainly, mesh by mesh into one destination: positions
// by the node's matrix, normals by its rotation part, uvs copied, indices
// shifted to the mesh's first vertex in the destination. What it skips: the
// node and sub-mesh checks, the job records and the chunk.
void BM_PlainTransformSameMeshes(benchmark::State& state)
{
    Scene& s = GetScene();
    std::vector<UInt16> indexOut(size_t(kMeshes) * kIndices);
    for (auto _ : state)
    {
        UInt8* out = s.copy.data();
        UInt16* io = indexOut.data();
        UInt16 base = 0;
        for (int m = 0; m < kMeshes; ++m)
        {
            const SharedMeshData& mesh = *s.meshes[size_t(m)]->data;
            const float* w = s.queue.nodes[m].worldMatrix.m_Data;
            const VertexData& v = mesh.m_VertexData;
            const UInt8* src = v.GetDataPtr();
            const UInt32 stride = v.GetStream(0).stride;
            for (UInt32 i = 0; i < v.GetVertexCount(); ++i, src += stride, out += 32)
            {
                float p[6];
                std::memcpy(p, src, 24);
                for (int r = 0; r < 3; ++r)
                {
                    const float position = w[r] * p[0] + w[4 + r] * p[1] + w[8 + r] * p[2] + w[12 + r];
                    const float normal = w[r] * p[3] + w[4 + r] * p[4] + w[8 + r] * p[5];
                    std::memcpy(out + 4 * r, &position, 4);
                    std::memcpy(out + 12 + 4 * r, &normal, 4);
                }
                std::memcpy(out + 24, src + 24, 8);
            }
            const UInt16* indices = mesh.GetIndices();
            for (int i = 0; i < kIndices; ++i)
                *io++ = UInt16(indices[i] + base);
            base = UInt16(base + v.GetVertexCount());
        }
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.vertexBytes));
}
BENCHMARK(BM_PlainTransformSameMeshes);
} // namespace dynamic_batching_bench
