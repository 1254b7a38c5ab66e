// Writes the seed corpora of the skeletal fuzzers: the full skeleton of the
// tests as JSON and in the binary form of the test encoder, and an atlas
// with optional lines, rotation, splits and pads.
//   fuzz_skeletalanimation_seeds <root>  ->  <root>/skeleton_json/*
//                                            <root>/skeleton_binary/*
//                                            <root>/atlas_text/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "plugins/SkeletalAnimation/tests/SkeletonBinaryEncoder.h"
#include "plugins/SkeletalAnimation/tests/SkeletonFileFixtures.h"

namespace skeletal_seeds
{
void Write(const std::string& root, const char* name, const char* file, const std::vector<uint8_t>& bytes)
{
    const std::string folder = root + "/" + name;
    mkdir(folder.c_str(), 0755);
    std::ofstream out(folder + "/" + file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> Text(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

const char* const kAtlas = "\nhero.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,MipMap\nrepeat: xy\n"
                           "head\n rotate: true\n xy: 0, 0\n size: 10, 20\n split: 1, 2, 3, 4\n pad: 1, 1, 1, 1\n"
                           " orig: 12, 22\n offset: 1, 2\n index: -1\n\nsecond.png\nformat: Alpha\n"
                           "filter: Nearest,Nearest\nrepeat: none\narm\n rotate: false\n xy: 2, 3\n size: 8, 8\n"
                           " orig: 8, 8\n offset: 0, 0\n index: 0\n";
} // namespace skeletal_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string root = argv[1];
    skeletal_seeds::Write(root, "skeleton_json", "full.json",
                          skeletal_seeds::Text(skeletal_test_support::kFullSkeletonJson));
    skeletal_seeds::Write(root, "skeleton_json", "small.json",
                          skeletal_seeds::Text("{\"bones\": [{\"name\": \"root\"}], \"slots\": [], \"animations\": "
                                               "{\"a\": {\"events\": []}}}"));
    skeletal_seeds::Write(root, "skeleton_binary", "full.skel", skeletal_test_support::FullSkeletonBinary());
    skeletal_seeds::Write(root, "atlas_text", "two-pages.atlas", skeletal_seeds::Text(skeletal_seeds::kAtlas));
    return 0;
}
