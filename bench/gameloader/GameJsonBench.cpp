// 5 MB of game records, zlib-compressed, read into managed records by
// GameJson::ParseBytes against zlib inflate plus a RapidJSON DOM parse of
// the same bytes, in the same run so the results read as a ratio. Both
// report the inflated bytes per second.
//   ./build/bench/bench_gameloader --benchmark_filter=Json

#include <benchmark/benchmark.h>

#include <rapidjson/document.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "game/Core/ZlibCodec.h"
#include "game/Loader/GameJson.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/ScriptWorld.h"

namespace game_json_bench
{
// 5,242,880 bytes, a lower bound: the text is grown by whole records until it reaches this size.
constexpr size_t kPlainBytes = size_t(5) << 20;

struct BenchRecord : System::Object
{
    int32_t id = 0;
    System::String* name = nullptr;
    int32_t level = 0;
    double score = 0;
    bool active = false;

    // Fills a record from the members in whatever order they come. Unknown keys are passed over, a
    // missing key leaves the field's default, and of two equal keys the later one wins. A value
    // that is no object raises a format exception before anything is allocated.
    static BenchRecord* ReadJson(const JsonTextValue& v, const JsonSerializerSettings& settings)
    {
        if (!v.IsObject())
            ro2ded::RaiseFormatException("a record is an object");
        auto* r = ro2ded::New<BenchRecord>();
        for (auto it = v.MemberBegin(); it != v.MemberEnd(); ++it)
        {
            // A view over the document's own characters, so comparing keys copies nothing.
            const std::string_view key(it->name.GetString(), it->name.GetStringLength());
            if (key == "id")
                r->id = JsonTextReader<int32_t>::Read(it->value, settings);
            else if (key == "name")
                r->name = JsonTextReader<System::String*>::Read(it->value, settings);
            else if (key == "level")
                r->level = JsonTextReader<int32_t>::Read(it->value, settings);
            else if (key == "score")
                r->score = JsonTextReader<double>::Read(it->value, settings);
            else if (key == "active")
                r->active = JsonTextReader<bool>::Read(it->value, settings);
        }
        return r;
    }
    static void DefineClass(ro2ded::ClassBuilder<BenchRecord>& c)
    {
        c.Name("GameJsonBench.dll", "", "BenchRecord")
            .Field("id", &BenchRecord::id)
            .Field("name", &BenchRecord::name)
            .Field("level", &BenchRecord::level)
            .Field("score", &BenchRecord::score)
            .Field("active", &BenchRecord::active);
    }
};

struct RecordTable : System::Object
{
    System::ArrayOf<BenchRecord*>* records = nullptr;

    static RecordTable* ReadJson(const JsonTextValue& v, const JsonSerializerSettings& settings)
    {
        // The order of the tests matters: HasMember needs an object, and indexing by a name that
        // is absent is an assertion failure in RapidJSON.
        if (!v.IsObject() || !v.HasMember("records") || !v["records"].IsArray())
            ro2ded::RaiseFormatException("a table holds a records array");
        const JsonTextValue& list = v["records"];
        auto* table = ro2ded::New<RecordTable>();
        // Sized from the list at once and hung on the table before the records are read, so each
        // new record is stored in an array the table already holds.
        table->records = System::ArrayOf<BenchRecord*>::New(static_cast<int32_t>(list.Size()));
        for (rapidjson::SizeType i = 0; i < list.Size(); ++i)
            table->records->Data()[i] = JsonTextReader<BenchRecord*>::Read(list[i], settings);
        return table;
    }
    static void DefineClass(ro2ded::ClassBuilder<RecordTable>& c)
    {
        c.Name("GameJsonBench.dll", "", "RecordTable").Field("records", &RecordTable::records);
    }
};

// The one input of both benchmarks. The managed array is a copy of the packed vector, so both
// sides start from identical compressed bytes.
struct Data
{
    std::vector<uint8_t> packed;
    System::ArrayOf<uint8_t>* bytes = nullptr;
    // Size of the text before compression, the base of both reported byte rates.
    size_t plainSize = 0;
    // Number of records written, which both benchmarks compare with what they read.
    int32_t records = 0;

    Data()
    {
        // Comes before the managed array below, which needs the runtime.
        ScriptWorld::StartRuntime("bench_gameloader");
        std::string json = "{\"records\":[";
        // The size is tested before a record is added, so the last one may run past the target.
        // records steps together with i and ends as the count.
        for (int32_t i = 0; json.size() < kPlainBytes; ++i, ++records)
        {
            json += (i > 0 ? "," : "");
            // For i = 13 the name ends in 2944 (102947 % 100003), the level is 13, the score
            // 4.810000 and active is false. The score has six decimals because std::to_string
            // prints a double that way.
            json += "{\"id\":" + std::to_string(i) + ",\"name\":\"record number " + std::to_string(i * 7919 % 100003) +
                    "\",\"level\":" + std::to_string(i % 60) + ",\"score\":" + std::to_string(i * 0.37) +
                    ",\"active\":" + (i % 3 == 0 ? "true" : "false") + "}";
        }
        json += "]}";
        plainSize = json.size();
        packed = ZlibCodec::Compress(reinterpret_cast<const uint8_t*>(json.data()), json.size(), 6);
        // Held by this static, which the collector scans as the other
        // benchmarks' worlds are.
        bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(packed.size()));
        std::copy(packed.begin(), packed.end(), bytes->Data());
    }
};

Data& GetData()
{
    static Data data;
    return data;
}

void BM_GameJsonParseCompressedRecords(benchmark::State& state)
{
    // Fetched above the loop, so building and compressing the text is not timed.
    Data& data = GetData();
    for (auto _ : state)
    {
        RecordTable* table = GameJson::ParseBytes<RecordTable*>(data.bytes, true);
        // The null test guards the length read after it. The count catches a parse that returns a
        // table of the wrong length.
        if (table == nullptr || table->records->get_Length() != data.records)
            state.SkipWithError("the records did not read");
        benchmark::DoNotOptimize(table);
    }
    // Counts inflated bytes, not packed ones, as the other benchmark does, so the two rates divide
    // into a plain ratio.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.plainSize));
}

void BM_ZlibInflateAndRapidJsonDom(benchmark::State& state)
{
    Data& data = GetData();
    // Declared outside the loop, so each iteration hands the same buffer to the inflate call.
    std::vector<uint8_t> plain;
    std::string error;
    for (auto _ : state)
    {
        if (!ZlibCodec::Decompress(data.packed.data(), data.packed.size(), plain, error))
            state.SkipWithError(error.c_str());
        // A new document for each iteration, so making and freeing its memory is part of the
        // measured time.
        rapidjson::Document document;
        document.Parse(reinterpret_cast<const char*>(plain.data()), plain.size());
        // The parse error is tested first, since a failed parse leaves no records member to index.
        if (document.HasParseError() || document["records"].Size() != static_cast<rapidjson::SizeType>(data.records))
            state.SkipWithError("the records did not parse");
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.plainSize));
}

BENCHMARK(BM_GameJsonParseCompressedRecords)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflateAndRapidJsonDom)->Unit(benchmark::kMillisecond);
} // namespace game_json_bench
