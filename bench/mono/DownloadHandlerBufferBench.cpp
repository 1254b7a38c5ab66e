// A buffer download handler receiving 64 MiB in 16 KiB pieces and handing
// the bytes to a script as a managed array, against appending the same
// pieces to a reserved std::vector and copying it once, in the same run so
// the results read as ratios (goal: at least a third of the baseline).
//   ./build/bench/bench_mono --benchmark_filter=Download --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Runtime/Network/WebRequestHandlers.h"
#include "managed/engine/WebRequest.h"
#include "platform/ro2ded/Objects.h"

namespace ScriptUpdateBenchDetail
{
struct World;
World& GetWorld();
} // namespace ScriptUpdateBenchDetail

namespace DownloadHandlerBufferBenchDetail
{
constexpr size_t kTotal = 64u << 20;
constexpr size_t kPiece = 16u << 10;

const std::vector<UInt8>& Piece()
{
    static const std::vector<UInt8> piece(kPiece, 0x5a);
    return piece;
}

void DownloadIntoManagedArray(benchmark::State& state)
{
    ScriptUpdateBenchDetail::GetWorld();
    const std::vector<UInt8>& piece = Piece();
    for (auto _ : state)
    {
        auto* managed = ro2ded::New<DazazEngine::Networking::DownloadHandlerBuffer>();
        auto* handler = static_cast<DownloadHandler*>(managed->nativeHandle.m_value);
        handler->ReceiveContentLength(kTotal);
        for (size_t received = 0; received < kTotal; received += kPiece)
            handler->ReceiveData(piece.data(), kPiece);
        handler->CompleteContent();
        System::ArrayOf<uint8_t>* bytes = managed->InternalGetData();
        benchmark::DoNotOptimize(bytes->Data()[kTotal - 1]);
        managed->Dispose();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTotal));
}
BENCHMARK(DownloadIntoManagedArray)->Unit(benchmark::kMillisecond);

// The buffer and the copy are made once, outside the loop, so that the
// baseline is the appends and the copy, not the mapping and faulting of
// 128 MiB of fresh memory in every iteration.
void DownloadBaselineVectorAndOneCopy(benchmark::State& state)
{
    const std::vector<UInt8>& piece = Piece();
    std::vector<UInt8> buffer;
    buffer.reserve(kTotal);
    std::vector<UInt8> copy(kTotal);
    for (auto _ : state)
    {
        buffer.clear();
        for (size_t received = 0; received < kTotal; received += kPiece)
            buffer.insert(buffer.end(), piece.begin(), piece.end());
        std::copy(buffer.begin(), buffer.end(), copy.begin());
        benchmark::DoNotOptimize(copy.data()[kTotal - 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kTotal));
}
BENCHMARK(DownloadBaselineVectorAndOneCopy)->Unit(benchmark::kMillisecond);
} // namespace DownloadHandlerBufferBenchDetail
