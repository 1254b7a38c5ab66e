// Expanding a compressed mesh of 100 000 vertices (positions, normals,
// tangents, one uv set, colours, indices) into its vertex data and index
// buffer, against copying the same expanded bytes with memcpy in the same
// run. Both report bytes per second of expanded data, so the ratio of the
// two reads directly (expansion / copy).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/core/init/InitCleanupRegistry.h"

namespace compressed_mesh_bench
{
// One shared fixture generates a mesh, compresses it and expands it once during setup. The two
// timed loops then repeat either that expansion into the same target mesh or a memcpy between two
// vectors of equal size. The byte count both loops report is read from the target after the first
// expansion, so the setup steps have to keep their order.
constexpr UInt32 kVertexCount = 100000;

struct Fixture
{
    Fixture() : source(kMemTempAlloc, kCreateObjectDefault), target(kMemTempAlloc, kCreateObjectDefault)
    {
        GetInitCleanupRegistry().RunInitializers();
        VertexChannelFormat formats[kShaderChannelCount];
        GetDefaultChannelFormats(formats);
        const ShaderChannelMask channels = 0x8f; // position, normal, colour, uv0, tangent
        source.ResizeVertices(kVertexCount, channels, channels, formats, kVertexStreamsPlain.channelMasks);
        VertexData& data = source.GetSharedData().m_VertexData;
        // The positions lie on a helix of radius 10. The normal has unit length (0.36 + 0.64 = 1)
        // and is perpendicular to the tangent, as their sine and cosine products cancel. For v =
        // 1500, a is 1.5 and uv is (0.5, 0.5).
        for (UInt32 v = 0; v < kVertexCount; ++v)
        {
            const float a = v * 0.001f;
            const float position[3] = {std::sin(a) * 10, std::cos(a) * 10, a};
            const float normal[3] = {std::sin(a) * 0.6f, std::cos(a) * 0.6f, 0.8f};
            const float tangent[4] = {std::cos(a), -std::sin(a), 0, 1};
            const float uv[2] = {std::fmod(a, 1.0f), std::fmod(a * 3, 1.0f)};
            const UInt8 color[4] = {UInt8(v), UInt8(v >> 8), 128, 255};
            // The copies write 12, 12, 16, 8 and 4 bytes per vertex without conversion, so the
            // channel formats must have exactly these layouts.
            std::memcpy(data.GetChannelPointer(kShaderChannelVertex, v).pointer, position, sizeof(position));
            std::memcpy(data.GetChannelPointer(kShaderChannelNormal, v).pointer, normal, sizeof(normal));
            std::memcpy(data.GetChannelPointer(kShaderChannelTangent, v).pointer, tangent, sizeof(tangent));
            std::memcpy(data.GetChannelPointer(kShaderChannelTexCoord0, v).pointer, uv, sizeof(uv));
            std::memcpy(data.GetChannelPointer(kShaderChannelColor, v).pointer, color, sizeof(color));
        }
        dynamic_array<UInt8>& indices = source.GetSharedData().m_IndexBuffer;
        indices.resize_uninitialized(size_t(kVertexCount) * 2 * 3);
        UInt16* out = reinterpret_cast<UInt16*>(indices.data());
        // Triangle t uses vertices t, t + 1 and t + 2. Sixteen bits cannot number 100 000
        // vertices, so the value wraps: i = 299999 gives 99999 + 2 = 100001, stored as 34466.
        for (UInt32 i = 0; i < kVertexCount * 3; ++i)
            out[i] = UInt16((i / 3 + i % 3) % 65535);
        compressed.BuildFromMesh(source, GetMeshCompressionBits(2));
        compressed.ExpandIntoMesh(target);
        expandedBytes = target.GetVertexData().GetDataSize() + target.GetSharedData().m_IndexBuffer.size();
        // Filling both vectors touches their memory here, which keeps the first page faults out of
        // the timed copy.
        copySource.resize(expandedBytes, 1);
        copyTarget.resize(expandedBytes, 0);
    }

    Mesh source;
    Mesh target;
    CompressedMesh compressed;
    size_t expandedBytes = 0;
    std::vector<UInt8> copySource, copyTarget;
};

Fixture& GetFixture()
{
    static Fixture fixture;
    return fixture;
}

void BM_ExpandCompressedMesh(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        f.compressed.ExpandIntoMesh(f.target);
        benchmark::DoNotOptimize(f.target.GetVertexData().GetDataPtr());
    }
    state.SetBytesProcessed(state.iterations() * f.expandedBytes);
}
BENCHMARK(BM_ExpandCompressedMesh)->Unit(benchmark::kMillisecond);

void BM_CopyExpandedBytes(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        std::memcpy(f.copyTarget.data(), f.copySource.data(), f.expandedBytes);
        benchmark::DoNotOptimize(f.copyTarget.data());
        // Forces the copied bytes to count as written; otherwise the compiler could drop a memcpy
        // whose result is not read.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * f.expandedBytes);
}
BENCHMARK(BM_CopyExpandedBytes)->Unit(benchmark::kMillisecond);
} // namespace compressed_mesh_bench
