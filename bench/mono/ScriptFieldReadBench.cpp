// Reading script fields through the cached command lists: a 1M-element float
// array against a plain copy of the same bytes, and 10,000 small nested
// objects, in the same run so the results read as ratios.
//   ./build/bench/bench_mono --benchmark_filter=Field --benchmark_min_time=0.2

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/Serialization/SerializationCommands.h"
#include "Runtime/serialize/BinaryReadTransfer.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheReader.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/Array.h"

namespace ScriptUpdateBenchDetail
{
// Each fixture serializes a managed source object into a byte buffer once, and the timed loops
// read that buffer back into a second object of the same class. Writing and reading go through the
// same class pointer and script cache, which must be set before the first write. The float fixture
// also feeds the memcpy baseline, which copies the array's bytes straight out of the serialized
// buffer.
struct World;
World& GetWorld();
} // namespace ScriptUpdateBenchDetail

namespace ScriptFieldReadBenchDetail
{
constexpr int kFloatCount = 1000000;
constexpr int kNestedCount = 10000;

struct Small : System::Object
{
    int32_t id = 0;
    float weight = 0.0f;
    static void DefineClass(ro2ded::ClassBuilder<Small>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "BenchSmall")
            .Serializable()
            .Field("id", &Small::id)
            .Field("weight", &Small::weight)
            .Constructor<>();
    }
};

// Has samples as its sole field, so the serialized buffer contains this array and nothing else;
// the memcpy baseline depends on that.
struct FloatHolder : System::Object
{
    System::ArrayOf<float>* samples = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<FloatHolder>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "BenchFloatHolder").Field("samples", &FloatHolder::samples);
    }
};

struct NestedHolder : System::Object
{
    System::ArrayOf<Small*>* items = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<NestedHolder>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "BenchNestedHolder").Field("items", &NestedHolder::items);
    }
};

// Holds one source and target pair with its serialized bytes. The creator sets cache.klass and
// source, then calls Write once; after that Read can be repeated, since it leaves bytes as they
// are.
struct Fixture
{
    MonoScriptCache cache;
    ScriptingObjectPtr source = nullptr;
    ScriptingObjectPtr target = nullptr;
    dynamic_array<UInt8> bytes = dynamic_array<UInt8>(kMemTempAlloc);

    // CompleteWriting has to follow the transfer, so that the output is finished before bytes is
    // read or its size is taken.
    void Write()
    {
        MemoryCacheWriter writer(bytes);
        BinaryWriteTransfer transfer;
        transfer.GetWriter().Init(writer);
        TransferScriptingObject(transfer, source, cache.klass, &cache);
        transfer.GetWriter().CompleteWriting();
    }
    // A new reader starts at offset 0 in each call, so every iteration decodes the same bytes into
    // the same target. Setting up the reader and the transfer is part of the measured time, which
    // matters little against 1,000,000 floats.
    void Read()
    {
        MemoryCacheReader reader(bytes);
        BinaryReadTransfer transfer;
        transfer.GetReader().Init(reader, 0, bytes.size());
        TransferScriptingObject(transfer, target, cache.klass, &cache);
        transfer.GetReader().End();
    }
};

Fixture& FloatFixture()
{
    static Fixture* fixture = []
    {
        ScriptUpdateBenchDetail::GetWorld();
        Fixture* f = new Fixture();
        f->cache.klass = ro2ded::ClassOf<FloatHolder>();
        FloatHolder* source = ro2ded::New<FloatHolder>();
        source->samples = System::ArrayOf<float>::New(kFloatCount);
        // Whole numbers below 2^24 are exact in a float, so each element has a distinct value.
        for (int i = 0; i < kFloatCount; ++i)
            *static_cast<float*>(source->samples->GetElementAddress(i)) = float(i);
        FloatHolder* target = ro2ded::New<FloatHolder>();
        // The target starts with an array of the source's length, so the first Read already meets
        // an array of the right size.
        target->samples = System::ArrayOf<float>::New(kFloatCount);
        f->source = source;
        f->target = target;
        f->Write();
        return f;
    }();
    return *fixture;
}

Fixture& NestedFixture()
{
    static Fixture* fixture = []
    {
        ScriptUpdateBenchDetail::GetWorld();
        Fixture* f = new Fixture();
        f->cache.klass = ro2ded::ClassOf<NestedHolder>();
        NestedHolder* source = ro2ded::New<NestedHolder>();
        source->items = System::ArrayOf<Small*>::New(kNestedCount);
        for (int i = 0; i < kNestedCount; ++i)
        {
            Small* item = ro2ded::New<Small>();
            item->id = i;
            item->weight = float(i) * 0.5f;
            *static_cast<Small**>(source->items->GetElementAddress(i)) = item;
        }
        f->source = source;
        // Unlike the float target, this one starts with a null items array, so the first Read
        // begins without any nested objects.
        f->target = ro2ded::New<NestedHolder>();
        f->Write();
        return f;
    }();
    return *fixture;
}

void FieldReadFloatArrayThroughCommands(benchmark::State& state)
{
    Fixture& f = FloatFixture();
    for (auto _ : state)
        f.Read();
    state.SetBytesProcessed(state.iterations() * int64_t(kFloatCount) * 4);
}

void FieldReadFloatArrayMemcpyBaseline(benchmark::State& state)
{
    Fixture& f = FloatFixture();
    // Allocated and zeroed before the loop, so the baseline measures the copy and not fresh
    // memory.
    std::vector<float> destination(kFloatCount);
    for (auto _ : state)
    {
        // The floats start 4 bytes into the buffer, so the copy reads bytes 4 to 4000003 and the
        // buffer must be at least 4000004 bytes long. A field serialized ahead of samples would
        // move the floats and break this offset.
        std::memcpy(destination.data(), f.bytes.data() + 4, size_t(kFloatCount) * 4);
        benchmark::DoNotOptimize(destination.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(kFloatCount) * 4);
}

void FieldReadSmallNestedObjects(benchmark::State& state)
{
    Fixture& f = NestedFixture();
    for (auto _ : state)
        f.Read();
    // Counts nested objects, 10,000 per iteration, so the result is a rate of objects and not of
    // bytes like the two float benchmarks.
    state.SetItemsProcessed(state.iterations() * kNestedCount);
}

// The baseline is registered first, so the float read is printed right below the copy it is
// measured against.
BENCHMARK(FieldReadFloatArrayMemcpyBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(FieldReadFloatArrayThroughCommands)->Unit(benchmark::kMicrosecond);
BENCHMARK(FieldReadSmallNestedObjects)->Unit(benchmark::kMicrosecond);
} // namespace ScriptFieldReadBenchDetail
