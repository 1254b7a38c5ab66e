// Batch building for 10,000 canvas render entries (records, depths and
// order, batches and sub-draws with their property sheets) against a
// std::sort of keys of the same entries by depth, material and texture in
// the same process. The ratio (build entries per second over sort entries
// per second) is the figure to watch. The same build also runs as the
// canvas runs it: as jobs on three worker threads.
//   ./build/bench/bench_canvas --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Runtime/UI/CanvasBatchJobs.h"
#include "Runtime/UI/CanvasRenderEntry.h"
#include "Runtime/core/jobs/JobSystem.h"

namespace canvas_batch_bench
{
const int kEntries = 10000;
const int kColumns = 100;

bool AnyMaterial(SInt32)
{
    return true;
}

// A 100 x 100 grid of overlapping 12 x 12 quads over 4 materials and 8
// textures, all sharing one quad mesh.
struct Canvas
{
    std::vector<UI::CanvasRenderEntry> entries;
    Canvas()
    {
        SharedMeshData* mesh = NewWithLabel<SharedMeshData>(kMemGeometry, kMemGeometry);
        VertexChannelFormat formats[kShaderChannelCount];
        GetDefaultChannelFormats(formats);
        mesh->m_VertexData.Resize(4, 1u << kShaderChannelVertex, 0, kVertexStreamsPlain.channelMasks, formats);
        mesh->m_IndexBuffer.resize_initialized(12);
        const UInt16 quad[6] = {0, 1, 2, 2, 1, 3};
        std::copy(quad, quad + 6, mesh->GetIndices());
        entries.resize(kEntries);
        for (int i = 0; i < kEntries; ++i)
        {
            UI::CanvasRenderEntry& entry = entries[i];
            UI::SetCanvasEntryMesh(entry, mesh);
            entry.entryIndex = i;
            entry.materials[0] = 1 + i % 4;
            entry.mainTextureID = 1 + (i / 3) % 8;
            entry.subMeshes[0].indexCount = 6;
            entry.subMeshes[0].vertexCount = 4;
            entry.usedSubMeshCount = 1;
            const float x = float(i % kColumns) * 10, y = float(i / kColumns) * 10;
            entry.localMin[0] = x;
            entry.localMin[1] = y;
            entry.localMin[2] = 0;
            entry.localMax[0] = x + 12;
            entry.localMax[1] = y + 12;
            entry.localMax[2] = 0;
            UI::UpdateCanvasEntryBounds(entry);
        }
        ThreadSharedObject::Release(mesh, kMemGeometry);
    }
    ~Canvas()
    {
        for (UI::CanvasRenderEntry& entry : entries)
            UI::SetCanvasEntryMesh(entry, nullptr);
    }
};

void BM_BuildCanvasBatches(benchmark::State& state)
{
    Canvas canvas;
    UI::CanvasBatchOutput output;
    UI::CanvasBatchParams params;
    for (auto _ : state)
    {
        UI::BuildCanvasBatchOutput(output, canvas.entries.data(), canvas.entries.size(), params, &AnyMaterial);
        benchmark::DoNotOptimize(output.batches.subBatchCount);
    }
    UI::ReleaseCanvasBatchBuffers(output.batches);
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BuildCanvasBatches)->Unit(benchmark::kMicrosecond);

void BM_BuildCanvasBatchesAsJobs(benchmark::State& state)
{
    CreateJobQueue("Canvas Bench Jobs", "Worker Thread", 3);
    {
        Canvas canvas;
        UI::CanvasBatchOutput output;
        UI::CanvasBatchParams params;
        for (auto _ : state)
        {
            JobFence fence;
            UI::CanvasBatchJob* job = UI::ScheduleCanvasBatchJobs(
                fence, output, canvas.entries.data(), canvas.entries.size(), params, &AnyMaterial, false, 0, 0);
            // No memory: waits for the jobs and gives the meshes back.
            UI::WriteCanvasBatchJobGeometry(job, nullptr, 0, nullptr, 0);
            SyncJobFence(fence);
            benchmark::DoNotOptimize(output.batches.subBatchCount);
        }
        UI::ReleaseCanvasBatchBuffers(output.batches);
    }
    DestroyJobQueue();
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_BuildCanvasBatchesAsJobs)->Unit(benchmark::kMicrosecond)->UseRealTime();

struct Key
{
    SInt32 depth;
    SInt32 material;
    UInt32 texture;
    SInt32 index;
};

void BM_StdSortOfTheSameEntries(benchmark::State& state)
{
    Canvas canvas;
    std::vector<Key> keys(kEntries);
    for (auto _ : state)
    {
        for (int i = 0; i < kEntries; ++i)
        {
            const UI::CanvasRenderEntry& entry = canvas.entries[i];
            // Row parity stands in for the depth of the overlapping rows.
            keys[i] = Key{(i / kColumns) % 2, entry.materials[0], UInt32(entry.mainTextureID), i};
        }
        std::sort(keys.begin(), keys.end(),
                  [](const Key& a, const Key& b)
                  {
                      if (a.depth != b.depth)
                          return a.depth < b.depth;
                      if (a.material != b.material)
                          return a.material < b.material;
                      if (a.texture != b.texture)
                          return a.texture < b.texture;
                      return a.index < b.index;
                  });
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_StdSortOfTheSameEntries)->Unit(benchmark::kMicrosecond);
} // namespace canvas_batch_bench
