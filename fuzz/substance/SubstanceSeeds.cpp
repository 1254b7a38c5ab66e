// Writes the seed corpora of the procedural fuzzers with the project's
// writers: a material and a texture in every file layout, and cache files
// of a few sizes, formats and mip counts.
//   fuzz_substance_seeds <root>  ->  <root>/procedural_records/*, <root>/procedural_cache/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Graphics/Substance/SubstanceCache.h"
#include "fuzz/FuzzSeedLayouts.h"
#include "fuzz/substance/FuzzSubstanceSetup.h"

namespace
{
// Callback for WriteEveryLayout. Both objects are locals that stay alive until WriteToFile
// returns, and their path IDs, 1 and 2, must differ within the file.
bool WriteRecords(SerializedFileWriter& writer, const std::string& path)
{
    ProceduralMaterial material(kMemTempAlloc, kCreateObjectDefault);
    material.Reset();
    FillSeedMaterial(material);
    ProceduralTexture texture(kMemTempAlloc, kCreateObjectDefault);
    texture.Reset();
    FillSeedTexture(texture);
    writer.AddObject(1, material);
    writer.AddObject(2, texture);
    return writer.WriteToFile(path.c_str());
}

// Creates only its own subfolder, so the root must already exist. The mkdir result is ignored
// because the folder may be left from an earlier run; a folder that is really missing shows up as
// a failed fopen.
bool WriteCacheSeeds(const std::string& root)
{
    const std::string folder = root + "/procedural_cache";
    mkdir(folder.c_str(), 0755);
    struct Seed
    {
        UInt16 width, height;
        UInt8 mips;
    } seeds[] = {{4, 4, 1}, {8, 2, 0}, {1, 1, 1}, {16, 16, 3}};
    int n = 0;
    for (const Seed& s : seeds)
    {
        // Twice the top level leaves room for a mip chain, which adds about a third. At four bytes
        // a pixel, 16x16 with three mips needs 1024 + 256 + 64 = 1344 bytes, and the buffer has
        // 2112.
        std::vector<UInt8> pixels(size_t(s.width) * s.height * 4 * 2 + 64, 0);
        // Gives 0, 1, 3, 5, 7 and so on, wrapping at a byte: i = 138 yields 256, stored as 0.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = UInt8(i * 13 / 7);
        KitTexture texture{pixels.data(), s.width, s.height, 0, 0, s.mips, 0};
        dynamic_array<UInt8> bytes(kMemTempAlloc);
        if (!substance_cache::EncodeCacheFile(texture, 4, bytes))
            return false;
        const std::string path = folder + "/seed" + std::to_string(n++);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
            return false;
        std::fclose(file);
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    // The records go first, and a nonzero result ends the program before argv[1] is used below.
    const int result = fuzz_seed_layouts::WriteEveryLayout(argc, argv, SetUpSubstanceFuzzRegistry, "procedural_records",
                                                           "procedural", WriteRecords);
    if (result != 0)
        return result;
    if (!WriteCacheSeeds(argv[1]))
    {
        fprintf(stderr, "could not write the cache seeds\n");
        return 1;
    }
    return 0;
}
