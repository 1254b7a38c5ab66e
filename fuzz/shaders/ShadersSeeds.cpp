// Writes the seed corpus of the shader blob fuzzer with the tests' blob
// writer: unpacked program data of one and of several entries, and the same
// data as a compressed range behind its declared size.
//   fuzz_shaders_seeds <root>  ->  <root>/shader_blob/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Shaders/tests/ShaderBlobTestWriter.h"

namespace shaders_seeds
{
bool WriteSeed(const std::string& path, const std::vector<UInt8>& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return fclose(file) == 0 && written;
}
} // namespace shaders_seeds

int main(int argc, char** argv)
{
    using namespace shader_blob_test;
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string folder = std::string(argv[1]) + "/shader_blob";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);

    BlobEntry bare;
    BlobEntry noBindings = SampleEntry();
    noBindings.writeBindingCount = false;
    const std::vector<std::vector<UInt8>> sets[] = {
        {SampleEntry().Encode()},
        {SampleEntry().Encode(), bare.Encode(), noBindings.Encode()},
    };
    int n = 0;
    for (const auto& entries : sets)
    {
        const std::vector<UInt8> data = BuildProgramData(entries);
        std::vector<UInt8> packed;
        ByteWriter size;
        size.U32(UInt32(data.size()));
        packed = size.bytes;
        const std::vector<UInt8> compressed = CompressLz4(data);
        packed.insert(packed.end(), compressed.begin(), compressed.end());
        if (!shaders_seeds::WriteSeed(folder + "/plain" + std::to_string(n), data) ||
            !shaders_seeds::WriteSeed(folder + "/packed" + std::to_string(n), packed))
        {
            fprintf(stderr, "could not write the seeds into %s\n", folder.c_str());
            return 1;
        }
        ++n;
    }
    return 0;
}
