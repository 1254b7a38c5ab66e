// The JSON utility on a 20 MB document of managed objects: FromJson against
// RapidJSON's DOM parse of the same text into reused memory, ToJson against
// RapidJSON's writer printing the parsed document, in the same run so the
// results read as ratios.
//   ./build/bench/bench_mono --benchmark_filter=Json --benchmark_min_time=1

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "Runtime/Mono/Serialization/JsonUtility.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/GCHandle.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"

namespace ScriptUpdateBenchDetail
{
// A catalogue of generated records is printed once with ToJson, and that text becomes the input of
// both parsers and the yardstick for both writers. The managed benchmarks read the text into new
// objects or print the source objects again; the RapidJSON ones parse the same text or print a
// document parsed from it. All four report the length of this text as bytes processed, so their
// rates share one unit. The source objects must stay alive and unchanged for the whole run.
struct World;
World& GetWorld();
} // namespace ScriptUpdateBenchDetail

namespace JsonUtilityBenchDetail
{
constexpr size_t kTextBytes = 20u << 20;

// Mixes an integer, a float, a string, a nested struct, a bool and an array, so one record takes
// the utility through several kinds of field. Changing the fields changes the printed size and
// with it the estimate of 120 bytes a record.
struct Record : System::Object
{
    int32_t id = 0;
    float weight = 0.0f;
    System::String* name = nullptr;
    DazazEngine::Vector3 position{};
    bool active = false;
    System::ArrayOf<int32_t>* tags = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Record>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "BenchJsonRecord")
            .Serializable()
            .Field("id", &Record::id)
            .Field("weight", &Record::weight)
            .Field("name", &Record::name)
            .Field("position", &Record::position)
            .Field("active", &Record::active)
            .Field("tags", &Record::tags)
            .Constructor<>();
    }
};

// The root object given to ToJson and the class FromJsonNew is asked to create; the text is
// therefore one object holding an array of records.
struct Catalogue : System::Object
{
    System::ArrayOf<Record*>* records = nullptr;
    static void DefineClass(ro2ded::ClassBuilder<Catalogue>& c)
    {
        c.Name("Assembly-CSharp.dll", "", "BenchJsonCatalogue").Field("records", &Catalogue::records).Constructor<>();
    }
};

// Lives in malloc'ed memory, which the collector does not scan: the source
// objects are held through a strong GC handle.
struct Fixture
{
    std::string text;
    Catalogue* source = nullptr;
    uint32_t sourceHandle = 0;
};

Fixture& GetFixture()
{
    static Fixture* fixture = []
    {
        ScriptUpdateBenchDetail::GetWorld();
        // The classes and the handler tables are registered before the first object is created and
        // the first ToJson runs.
        ro2ded::DefineClasses<Record, Catalogue>();
        RegisterJsonHandlerTables();
        Fixture* f = new Fixture();
        // About 120 bytes a record.
        const int count = static_cast<int>(kTextBytes / 120);
        f->source = ro2ded::New<Catalogue>();
        // The handle is taken before the array and the records are allocated, so a collection
        // during the loop can reach what is already stored in the catalogue.
        f->sourceHandle = ro2ded::GCHandleNew(f->source);
        f->source->records = System::ArrayOf<Record*>::New(count);
        for (int i = 0; i < count; ++i)
        {
            Record* record = ro2ded::New<Record>();
            // For i = 3 the record holds id 21, weight 0.75, name item3, position (3, 0.5, -3),
            // active true and tags 3, 4, 5. With 20971520 / 120 = 174762 records the largest id is
            // 1223327, well within an int32_t.
            record->id = i * 7;
            record->weight = float(i) * 0.25f;
            record->name = System::String::New(("item" + std::to_string(i)).c_str());
            record->position = DazazEngine::Vector3{float(i), 0.5f, -float(i % 100)};
            record->active = (i & 1) != 0;
            record->tags = System::ArrayOf<int32_t>::New(3);
            for (int t = 0; t < 3; ++t)
                *static_cast<int32_t*>(record->tags->GetElementAddress(t)) = i + t;
            *static_cast<Record**>(f->source->records->GetElementAddress(i)) = record;
        }
        core::string out;
        // The last two arguments must match those in the ToJson benchmark, which compares its
        // output length with this text.
        JsonUtility::ToJson(f->source, out, false, 0);
        f->text.assign(out.c_str(), out.size());
        return f;
    }();
    return *fixture;
}

void JsonFromJsonManagedObjects(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // One byte more than the text, for the terminating zero that the copy in the loop includes.
    std::vector<char> buffer(f.text.size() + 1);
    for (auto _ : state)
    {
        // The managed call hands over its own copy of the text.
        std::memcpy(buffer.data(), f.text.c_str(), f.text.size() + 1);
        core::string error;
        ScriptingObjectPtr object = JsonUtility::FromJsonNew(buffer.data(), ro2ded::ClassOf<Catalogue>(), error, 0);
        benchmark::DoNotOptimize(object);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(f.text.size()));
}

void JsonRapidJsonDomParseBaseline(benchmark::State& state)
{
    Fixture& f = GetFixture();
    // Reused memory: one pool over a buffer that holds the whole tree.
    std::vector<char> pool(f.text.size() * 4);
    rapidjson::MemoryPoolAllocator<> allocator(pool.data(), pool.size());
    for (auto _ : state)
    {
        // Resets the pool to the start of its buffer. The document of the previous iteration was
        // destroyed at the end of the loop body, so nothing still points into the memory being
        // reused.
        allocator.Clear();
        rapidjson::Document document(&allocator);
        document.Parse(f.text.c_str());
        benchmark::DoNotOptimize(document.IsObject());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(f.text.size()));
}

void JsonToJsonManagedObjects(benchmark::State& state)
{
    Fixture& f = GetFixture();
    for (auto _ : state)
    {
        // A new string in each iteration, so growing it is part of the measured time.
        core::string out;
        JsonUtility::ToJson(f.source, out, false, 0);
        benchmark::DoNotOptimize(out.c_str());
        // Compares lengths, not contents: a cheap sign that the source objects were changed or
        // collected. The break is needed because SkipWithError does not leave the loop by itself.
        if (out.size() != f.text.size())
        {
            state.SkipWithError("the source objects no longer print the document");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * int64_t(f.text.size()));
}

void JsonRapidJsonWriterBaseline(benchmark::State& state)
{
    Fixture& f = GetFixture();
    rapidjson::Document document;
    document.Parse(f.text.c_str());
    rapidjson::StringBuffer buffer;
    for (auto _ : state)
    {
        // Clear keeps the capacity, so after the first iteration the baseline prints into memory
        // it already has.
        buffer.Clear();
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        document.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
    // Counts the shared text and not the buffer, as RapidJSON may format numbers with a different
    // length.
    state.SetBytesProcessed(state.iterations() * int64_t(f.text.size()));
}

BENCHMARK(JsonRapidJsonDomParseBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonFromJsonManagedObjects)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonRapidJsonWriterBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(JsonToJsonManagedObjects)->Unit(benchmark::kMillisecond);
} // namespace JsonUtilityBenchDetail
