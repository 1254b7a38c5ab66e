// Reading a large array-heavy object through the binary reader and the
// type-tree-checked reader, against a plain memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>

#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/TypeTreeReadTransfer.h"

namespace
{
struct Vertex
{
    DECLARE_SERIALIZE(Vertex)
    float x = 0, y = 0, z = 0;
    SInt32 index = 0;
};
// One template serves writing, type tree generation and both readers, so the order of these lines
// is the order of the data. Changing it changes the layout for all of them together.
template <class TransferFunction> void Vertex::Transfer(TransferFunction& transfer)
{
    TRANSFER(x);
    TRANSFER(y);
    TRANSFER(z);
    TRANSFER(index);
}

struct Mesh
{
    DECLARE_SERIALIZE(Mesh)
    core::string m_Name;
    dynamic_array<float> m_Weights = dynamic_array<float>(kMemTempAlloc);
    dynamic_array<UInt16> m_Indices = dynamic_array<UInt16>(kMemTempAlloc);
    std::vector<Vertex> m_Vertices;
};
template <class TransferFunction> void Mesh::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Name);
    TRANSFER(m_Weights);
    TRANSFER(m_Indices);
    // An odd number of 16-bit indices would end in the middle of a four-byte word. Writer and
    // readers both pass through this call, so they agree on where the vertices begin.
    transfer.Align();
    TRANSFER(m_Vertices);
}

// Holds one mesh in serialized form together with the type tree describing it; the source mesh
// itself is gone once the constructor ends.
struct Fixture
{
    Fixture()
    {
        Mesh mesh;
        mesh.m_Name = "benchmark mesh";
        for (int i = 0; i < 200000; ++i)
            mesh.m_Weights.push_back(static_cast<float>(i) * 0.5f);
        // The cast wraps above 65,535, so index 65,536 is stored as 0; only the amount of data
        // matters here.
        for (int i = 0; i < 100000; ++i)
            mesh.m_Indices.push_back(static_cast<UInt16>(i));
        for (int i = 0; i < 50000; ++i)
            mesh.m_Vertices.push_back(Vertex{1.0f * i, 2.0f, 3.0f, i});
        MemoryCacheWriter cache(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetWriter().Init(cache);
        transfer.TransferRoot(mesh);
        // The writer has to be completed before bytes is used, as the benchmarks take both the
        // data and its size from there.
        transfer.GetWriter().CompleteWriting();
        // Generated from the very mesh that was written, so the stored layout and the one being
        // read match.
        GenerateTypeTree(mesh, tree, 0);
    }
    // About 1.8 MB: 800,000 bytes of weights, 200,000 of indices and 800,000 of vertices, plus the
    // name and the array sizes.
    dynamic_array<UInt8> bytes = dynamic_array<UInt8>(kMemTempAlloc);
    TypeTree tree;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_Memcpy(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // Allocated once before the loop, so this baseline is the copy alone. The two readers build
    // and destroy a Mesh in every iteration and pay for its allocations too.
    std::vector<UInt8> out(f.bytes.size());
    for (auto _ : state)
    {
        memcpy(out.data(), f.bytes.data(), f.bytes.size());
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_Memcpy);

void BM_BinaryRead(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        Mesh mesh;
        MemoryCacheReader cache(f.bytes);
        BinaryReadTransfer transfer;
        transfer.GetReader().Init(cache, 0, f.bytes.size());
        transfer.TransferRoot(mesh);
        transfer.GetReader().End();
        benchmark::DoNotOptimize(mesh.m_Vertices.data());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_BinaryRead);

void BM_TypeTreeRead(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // Kept across iterations, unlike the binary reader's transfer, so it must be set up with the
    // tree's root again before each read.
    TypeTreeReadTransfer transfer;
    for (auto _ : state)
    {
        Mesh mesh;
        MemoryCacheReader cache(f.bytes);
        transfer.SetupReadTransfer(f.tree.Root(), 0, 0, kMemTempAlloc);
        transfer.GetReader().Init(cache, 0, f.bytes.size());
        transfer.TransferRoot(mesh);
        transfer.GetReader().End();
        benchmark::DoNotOptimize(mesh.m_Vertices.data());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(BM_TypeTreeRead);
} // namespace
