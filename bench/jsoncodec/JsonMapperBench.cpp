// Reading a 20 MB document into registered classes through the JSON mapper
// against the RapidJSON DOM parse of the same text into reused memory, in the
// same run (the goal: at least a quarter of the DOM parse's rate). Compare
// the bytes_per_second of the two. Each round starts from memory ready for
// reuse on both sides: the DOM's pool is cleared after every parse, and the
// collector takes back the previous round's objects before the next starts
// (untimed); the collections a round's own allocation causes are timed and
// counted per round.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <rapidjson/document.h>

#include "game/JsonCodec/JsonObjectMapper.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Runtime.h"
#include "platform/ro2ded/System/Array.h"

namespace json_mapper_bench
{
constexpr const char* kImage = "JsonMapperBench.dll";
constexpr size_t kDocumentBytes = 20u << 20;

struct BenchPoint : System::Object
{
    double x = 0;
    double y = 0;
    static void DefineClass(ro2ded::ClassBuilder<BenchPoint>& c)
    {
        c.Name(kImage, "", "BenchPoint").Field("x", &BenchPoint::x).Field("y", &BenchPoint::y);
    }
};

struct BenchRecord : System::Object
{
    int32_t id = 0;
    System::String* name = nullptr;
    double score = 0;
    bool active = false;
    System::ArrayOf<int32_t>* tags = nullptr;
    BenchPoint* position = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<BenchRecord>& c)
    {
        c.Name(kImage, "", "BenchRecord")
            .Field("id", &BenchRecord::id)
            .Field("name", &BenchRecord::name)
            .Field("score", &BenchRecord::score)
            .Field("active", &BenchRecord::active)
            .Field("tags", &BenchRecord::tags)
            .Field("position", &BenchRecord::position);
    }
};

struct BenchRoot : System::Object
{
    System::ArrayOf<BenchRecord*>* records = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<BenchRoot>& c)
    {
        c.Name(kImage, "", "BenchRoot").Field("records", &BenchRoot::records);
    }
};

const std::string& Document()
{
    static const std::string text = []
    {
        ro2ded::InitializeRuntime("RO2DED Root Domain", "v2.0.50727");
        std::string out = "{\"records\":[";
        for (int i = 0; out.size() < kDocumentBytes; ++i)
        {
            if (i > 0)
                out += ',';
            out += "{\"id\":" + std::to_string(i) + ",\"name\":\"record number " + std::to_string(i) +
                   "\",\"score\":" + std::to_string(i * 0.25) + ",\"active\":" + (i % 2 ? "true" : "false") +
                   ",\"tags\":[1,22,333],\"position\":{\"x\":" + std::to_string(i % 97) + ".5,\"y\":-" +
                   std::to_string(i % 13) + ".25}}";
        }
        out += "]}";
        return out;
    }();
    return text;
}

// The load average beside each figure: one taken under load is contended.
void ReportLoad(benchmark::State& state)
{
    double load[1];
    if (getloadavg(load, 1) == 1)
        state.counters["load1"] = load[0];
}

void BM_MapperDeserializeIntoClasses(benchmark::State& state)
{
    const std::string& text = Document();
    System::String* managed = System::String::New(text);
    int64_t collections = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        ro2ded::CollectGarbage();
        const int64_t before = ro2ded::GetCollectionCount();
        state.ResumeTiming();
        BenchRoot* root = JsonObjectMapper::Deserialize<BenchRoot*>(managed);
        benchmark::DoNotOptimize(root->records->get_Length());
        collections += ro2ded::GetCollectionCount() - before;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    state.counters["collections"] =
        benchmark::Counter(static_cast<double>(collections), benchmark::Counter::kAvgIterations);
    ReportLoad(state);
}
BENCHMARK(BM_MapperDeserializeIntoClasses)->Unit(benchmark::kMillisecond);

void BM_RapidJsonDomParseReusedMemory(benchmark::State& state)
{
    const std::string& text = Document();
    // One pool and one parse stack for every parse: each round's blocks go
    // back to the heap, which hands them out again to the next.
    rapidjson::MemoryPoolAllocator<> pool(1u << 20);
    rapidjson::CrtAllocator stackAllocator;
    for (auto _ : state)
    {
        {
            rapidjson::Document document(&pool, 1u << 20, &stackAllocator);
            document.Parse(text.c_str(), text.size());
            if (document.HasParseError() || !document.IsObject())
            {
                state.SkipWithError(("parse error " + std::to_string(document.GetParseError()) + " at " +
                                     std::to_string(document.GetErrorOffset()))
                                        .c_str());
                break;
            }
            benchmark::DoNotOptimize(document.MemberCount());
        }
        pool.Clear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    ReportLoad(state);
}
BENCHMARK(BM_RapidJsonDomParseReusedMemory)->Unit(benchmark::kMillisecond);
} // namespace json_mapper_bench
