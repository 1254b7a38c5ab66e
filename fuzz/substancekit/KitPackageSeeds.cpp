// Writes the seed corpus of the kit package fuzzer with the package writer:
// one graph, two graphs with every input type, and a package whose inputs
// carry the output size.
//   fuzz_substancekit_seeds <root>  ->  <root>/kit_package/*
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/substance/KitPackage.h"

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    using namespace kit_package;
    const std::string folder = std::string(argv[1]) + "/kit_package";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    std::vector<Package> packages(3);
    packages[0].graphs.push_back(Graph{"one", 2, 2, {{1, 3, "color", {1, 0, 0, 1}}}, {10}});
    Graph every{"every", 1, 1, {}, {20, 21}};
    for (uint32_t type = 0; type <= 10; ++type)
        every.inputs.push_back({100 + type, type, "in" + std::to_string(type), {0.5f, 0.25f, 0, 1}});
    packages[1].graphs = {every, Graph{"second", 0, 3, {{200, 0, "x", {0, 0, 0, 0}}}, {30}}};
    packages[2].graphs.push_back(
        Graph{"sized", 9, 9, {{1, 8, "$outputsize", {2, 3, 0, 0}}, {2, 4, "$randomseed", {7, 0, 0, 0}}}, {5}});
    for (size_t i = 0; i < packages.size(); ++i)
    {
        const std::vector<uint8_t> bytes = WritePackage(packages[i]);
        const std::string path = folder + "/package" + std::to_string(i);
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        {
            fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
        std::fclose(file);
    }
    return 0;
}
