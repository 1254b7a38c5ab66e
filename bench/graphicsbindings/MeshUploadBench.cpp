// A 10,000-vertex mesh filled through the managed Mesh (positions, then
// triangles) and uploaded, against a memcpy of the same vertex and index
// bytes, in the same run so the results read as a ratio.
//   ./build/bench/bench_graphicsbindings --benchmark_filter=Mesh --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/Mesh.h"
#include "managed/engine/Mesh.h"
#include "platform/ro2ded/Objects.h"

namespace MaterialSetFloatBenchDetail
{
// The runtime, the engine assembly and a recording device, made once for
// every benchmark of this executable.
struct World;
World& GetWorld();
} // namespace MaterialSetFloatBenchDetail

namespace MeshUploadBenchDetail
{
constexpr int32_t kVertexCount = 10000;

// A strip of triangles over the vertices, as a managed index array.
System::ArrayOf<int32_t>* MakeTriangles()
{
    const int32_t triangles = kVertexCount - 2;
    auto* indices = System::ArrayOf<int32_t>::New(triangles * 3);
    for (int32_t t = 0; t < triangles; ++t)
    {
        indices->Data()[t * 3] = t;
        indices->Data()[t * 3 + 1] = t + 1;
        indices->Data()[t * 3 + 2] = t + 2;
    }
    return indices;
}

System::ArrayOf<DazazEngine::Vector3>* MakePositions()
{
    auto* positions = System::ArrayOf<DazazEngine::Vector3>::New(kVertexCount);
    for (int32_t i = 0; i < kVertexCount; ++i)
        positions->Data()[i] = DazazEngine::Vector3{float(i % 100), float(i / 100), 0.0f};
    return positions;
}

size_t BytesOf(System::ArrayOf<DazazEngine::Vector3>* positions, System::ArrayOf<int32_t>* indices)
{
    return size_t(positions->get_Length()) * sizeof(DazazEngine::Vector3) + size_t(indices->get_Length()) * 4;
}

void ManagedMeshSetAndUpload(benchmark::State& state)
{
    MaterialSetFloatBenchDetail::GetWorld();
    auto* positions = MakePositions();
    auto* indices = MakeTriangles();
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    mesh->MarkDynamic();
    for (auto _ : state)
    {
        mesh->MeshSetVertices(positions);
        mesh->MeshSetTriangles(indices);
        mesh->UploadMeshData(false);
    }
    benchmark::DoNotOptimize(mesh->get_vertexCount());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BytesOf(positions, indices)));
}
BENCHMARK(ManagedMeshSetAndUpload);

void MemcpyMeshBytes(benchmark::State& state)
{
    // Its arrays are managed ones too: the runtime is up whichever of the
    // two runs first.
    MaterialSetFloatBenchDetail::GetWorld();
    auto* positions = MakePositions();
    auto* indices = MakeTriangles();
    std::vector<unsigned char> vertexCopy(size_t(kVertexCount) * sizeof(DazazEngine::Vector3));
    std::vector<unsigned char> indexCopy(size_t(indices->get_Length()) * 4);
    for (auto _ : state)
    {
        std::memcpy(vertexCopy.data(), positions->Data(), vertexCopy.size());
        std::memcpy(indexCopy.data(), indices->Data(), indexCopy.size());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(vertexCopy.data());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BytesOf(positions, indices)));
}
BENCHMARK(MemcpyMeshBytes);
} // namespace MeshUploadBenchDetail
