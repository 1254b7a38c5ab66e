// Batching 10,000 four-vertex sprites into dynamic buffers through the sprite
// batch callback (world transform, tint and index rebasing per sprite)
// against a memcpy of the same vertex and index bytes in the same run:
//   ./build/bench/bench_sprites --benchmark_filter=Sprites --benchmark_min_time=0.5
// - BM_BatchSprites10k against BM_MemcpySpriteBytes10k; both report sprites
//   per second and the ratio of the two is the figure to watch (at least 1/50).
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/2D/SpriteRenderData.h"
#include "Runtime/2D/SpriteRenderer.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "bench/support/ReusedVBODevice.h"

namespace sprite_batch_bench
{
// A Scene built on first use holds the sprite nodes, the device and the copy buffers for both
// benchmarks. The batching side hands the whole queue to the sprite callback as one batch; the
// memcpy side copies the shared quad's bytes once per sprite into buffers of the full size. Scene
// installs its own device as the global one, so it must stay alive while sprites are drawn.
const int kSprites = 10000;

using bench_support::BenchDevice;
using bench_support::ReusedVBO;

struct Scene
{
    Scene()
    {
        FastPropertyName::InitializeNameTable();
        SetGfxDevice(&device);
        quad.GenerateQuadMesh(Rectf(0, 0, 32, 32), Vector2f(0, 0), 32.0f);
        queue.Reset(kSprites);
        // Sized once before the loop, because each node keeps a pointer to its element; growing
        // the vector later would leave those pointers dangling.
        nodeData.resize(kSprites);
        entries.resize(kSprites);
        for (int i = 0; i < kSprites; ++i)
        {
            SpriteNodeData& d = nodeData[size_t(i)];
            d = {};
            // All sprites share the one quad mesh. The cast is needed because the field is a
            // non-const pointer.
            d.mesh = const_cast<SharedMeshData*>(&quad.GetMesh());
            for (float& c : d.color)
                c = 1.0f;
            // Odd sprites are flipped, so neighbours in the batch alternate between the two cases.
            d.flipX = UInt8(i & 1);
            RenderNode& n = queue.nodes[i];
            n.customData = &d;
            n.worldMatrix.SetIdentity();
            // Lays the sprites out on a 100 by 100 grid: sprite 1234 goes to x = 34, y = 12.
            n.worldMatrix.Get(0, 3) = float(i % 100);
            n.worldMatrix.Get(1, 3) = float(i / 100);
            entries[size_t(i)] = {i, 0};
        }
        const SharedMeshData& mesh = quad.GetMesh();
        vertexBytes = mesh.m_VertexData.GetDataSize();
        indexBytes = mesh.m_IndexBuffer.size();
        // resize() zero-fills, so the pages are touched here and not in the timed copies.
        vertexCopy.resize(vertexBytes * kSprites);
        indexCopy.resize(indexBytes * kSprites);
    }
    ~Scene()
    {
        // The node data belongs to the nodeData vector, not to the queue, so the pointers are
        // cleared before the queue cleans up.
        for (int i = 0; i < kSprites; ++i)
            queue.nodes[i].customData = nullptr;
        queue.Cleanup();
        // The device is a member of this object, so the global pointer has to be dropped before it
        // is destroyed.
        SetGfxDevice(nullptr);
    }

    // Declared first, so it is destroyed last, after the mesh and the queue.
    BenchDevice device;
    SpriteRenderData quad;
    RenderNodeQueue queue;
    std::vector<SpriteNodeData> nodeData;
    std::vector<RenderNodeItem> entries;
    size_t vertexBytes = 0, indexBytes = 0;
    std::vector<UInt8> vertexCopy, indexCopy;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_BatchSprites10k(benchmark::State& state)
{
    Scene& s = GetScene();
    RenderNodeBatch batch;
    batch.entries = s.entries.data();
    batch.count = kSprites;
    batch.dynamicBatching = true;
    // One bit per vertex channel: position, colour and the first texture coordinate.
    const RenderNodePass pass = {(1u << kShaderChannelVertex) | (1u << kShaderChannelColor) |
                                 (1u << kShaderChannelTexCoord0)};
    for (auto _ : state)
    {
        DrawSpriteRenderNodeBatch(s.queue, batch, &pass);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_BatchSprites10k)->Unit(benchmark::kMicrosecond);

void BM_MemcpySpriteBytes10k(benchmark::State& state)
{
    Scene& s = GetScene();
    const SharedMeshData& mesh = s.quad.GetMesh();
    const UInt8* vertices = mesh.m_VertexData.GetDataPtr();
    const UInt8* indices = mesh.m_IndexBuffer.data();
    for (auto _ : state)
    {
        for (int i = 0; i < kSprites; ++i)
        {
            // Sprite i gets its own slice, starting at i * vertexBytes. Indices are copied as they
            // are, without rebasing, so this side measures the moving of bytes alone.
            std::memcpy(s.vertexCopy.data() + size_t(i) * s.vertexBytes, vertices, s.vertexBytes);
            std::memcpy(s.indexCopy.data() + size_t(i) * s.indexBytes, indices, s.indexBytes);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_MemcpySpriteBytes10k)->Unit(benchmark::kMicrosecond);
} // namespace sprite_batch_bench
