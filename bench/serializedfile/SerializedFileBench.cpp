// Opening a 50 MB serialized file and reading every object, against reading
// the same file's bytes with one read() call, in the same run, so results read
// as ratios. The file is made once by the project's writer: 800 assets of
// about 64 KB (a float array, a string and a few numbers).
//   ./build/bench/bench_serializedfile --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "Runtime/core/object/ClassRegistration.h"
#include "Runtime/core/object/RegisterAllClasses.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/serialize/ObjectSerialize.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

// The fixture behind File() writes the test file on first use, and both benchmarks then share its
// path and size, so their throughputs count the same number of bytes. BenchFileAsset lists its
// fields in one templated Transfer method, which gives the stored order for writing in the fixture
// and for ReadObject in the timed loop. The class has to be registered before either step, which
// the fixture does first. The file is unlinked when the static fixture is destroyed at exit.
class BenchFileAsset : public NamedObject
{
    REGISTER_CLASS(BenchFileAsset, NamedObject);
    DECLARE_OBJECT_SERIALIZE()

public:
    BenchFileAsset(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    SInt32 m_Count = 0;
    bool m_Flag = false;
    core::string m_Text;
    dynamic_array<float> m_Samples = dynamic_array<float>(kMemTempAlloc);
    SInt64 m_Big = 0;
};

template <class TransferFunction> void BenchFileAsset::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_Count);
    TRANSFER(m_Flag);
    // The bool takes a single byte, so the position is padded here before the string. Writing and
    // reading share this function, so moving the call or reordering fields changes the layout on
    // both sides at once.
    transfer.Align();
    TRANSFER(m_Text);
    TRANSFER(m_Samples);
    TRANSFER(m_Big);
}

IMPLEMENT_OBJECT_SERIALIZE(BenchFileAsset)

namespace
{
const int kObjectCount = 800;
// 16384 floats of 4 bytes are 65536 bytes an object, so 800 objects hold 52,428,800 bytes of
// samples and the other fields barely count.
const int kSamplesPerObject = 16384;

struct BenchFile
{
    std::string path;
    UInt64 size = 0;

    BenchFile()
    {
        GetInitCleanupRegistry().RunInitializers();
        DestroyTypeRegistry();
        InitializeObjectCore();
        TypeRegistry& registry = *GetTypeRegistry();
        RegisterAllClasses(registry);
        registry.RegisterClass(MakeClassDescriptor<BenchFileAsset>(9951, kClassFlagNone));
        // The indices are built last, once the engine's classes and the benchmark's own class are
        // all registered.
        registry.BuildTypeIndices();

        char pattern[] = "/tmp/dazaz-bench-sfile-XXXXXX";
        // mkstemp creates the file and replaces the X's in place, so the pattern must be a
        // writable array. Only the name is needed; the descriptor is closed at once because the
        // writer opens by path.
        close(mkstemp(pattern));
        path = pattern;
        SerializedFileWriterSettings settings;
        settings.enableTypeTree = true;
        SerializedFileWriter writer(settings);
        for (int i = 0; i < kObjectCount; ++i)
        {
            BenchFileAsset asset(kMemTempAlloc, kCreateObjectDefault);
            asset.m_Count = i;
            asset.m_Flag = (i & 1) != 0;
            asset.m_Text = "bench asset";
            asset.m_Samples.resize_initialized(kSamplesPerObject, 0.25f * static_cast<float>(i));
            // The shift moves the value past 32 bits: for i = 1 it is 8589934592, so the field
            // needs its full 64-bit width.
            asset.m_Big = SInt64(i) << 33;
            writer.AddObject(i + 1, asset);
        }
        writer.WriteToFile(path.c_str());
        size = GetFileSize(path.c_str());
        // Written back before anything is timed: a read racing the page
        // cache's write-back of a fresh file is many times slower.
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd >= 0)
        {
            fsync(fd);
            close(fd);
        }
    }
    ~BenchFile() { unlink(path.c_str()); }
};

BenchFile& File()
{
    static BenchFile file;
    return file;
}

void BM_OpenAndReadAllObjects(benchmark::State& state)
{
    BenchFile& bench = File();
    for (auto _ : state)
    {
        // A new file object for each iteration keeps the cost of opening inside the measured time.
        // Both ways out of the body release it.
        SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
        if (file->InitializeRead(bench.path.c_str(), SerializedFile::kCacheBlockSize, false, 0) != 0)
        {
            state.SkipWithError("the file did not open");
            file->Release();
            break;
        }
        float sum = 0.0f;
        for (const SerializedObjectEntry& object : file->GetObjects())
        {
            // The asset is built afresh for each object, so the time includes allocating and
            // freeing its sample array.
            BenchFileAsset asset(kMemTempAlloc, kCreateObjectDefault);
            file->ReadObject(object.pathID, 1, true, nullptr, nullptr, asset);
            // back() needs a non-empty array, hence the test. Each sample of object i is 0.25 * i,
            // so a full pass over the 800 objects sums to 79900.
            sum += asset.m_Samples.empty() ? 0.0f : asset.m_Samples.back();
        }
        benchmark::DoNotOptimize(sum);
        file->Release();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.size));
}
BENCHMARK(BM_OpenAndReadAllObjects)->Unit(benchmark::kMillisecond);

// The reference: the same bytes in one read() call.
void BM_ReadFileBytesOnce(benchmark::State& state)
{
    BenchFile& bench = File();
    // The vector zero-fills its storage, so the allocation and the first touch of its pages happen
    // before the timed loop.
    std::vector<char> buffer(bench.size);
    for (auto _ : state)
    {
        const int fd = open(bench.path.c_str(), O_RDONLY);
        const ssize_t got = read(fd, buffer.data(), buffer.size());
        close(fd);
        // A failed open leaves fd at -1 and read() then returns -1, so this one comparison catches
        // that as well as a short read.
        if (got != static_cast<ssize_t>(buffer.size()))
        {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bench.size));
}
BENCHMARK(BM_ReadFileBytesOnce)->Unit(benchmark::kMillisecond);
} // namespace
