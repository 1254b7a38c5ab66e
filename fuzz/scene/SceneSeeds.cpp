// Writes the seed corpus of the scene-load fuzzer: data folders written by
// the sample data builder (through the project's serialized-file writer),
// each packed into one input.
//   fuzz_scene_seeds <root>  ->  <root>/scene_load/*
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "fuzz/scene/FuzzSceneInput.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

namespace fuzz_scene_seeds
{
const char kSettings[] = "productName = Seed\n"
                         "companyName = Dazaz Samples\n"
                         "defaultScreenOrientation = 0\n"
                         "showSplashScreen = false\n"
                         "version = 5.6.6f2\n"
                         "scenes = Assets/Scenes/Seed.dazaz\n"
                         "graphicsAPIs = 11, 8\n";

// Scenes of growing shape: one object, a small tree, a deeper one with
// siblings.
const char* const kScenes[] = {
    "Only 0 0 0\n",
    "Root 0 0 0\n  Child 1 0 0\nOther 2 0 0\n",
    "Harbour 0 0 0\n  Pier 0 0 4\n    Lamp 0 3 4\n    Bollard 1 0 4\n  Lighthouse -6 0 10\n    Beacon -6 12 "
    "10\nBoat 3 0 -2\n  Mast 3 4 -2\nMainCamera 0 2 -10\n",
};

bool ReadWhole(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}
} // namespace fuzz_scene_seeds

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    const std::string root = argv[1];
    const std::string folder = root + "/scene_load";
    mkdir(root.c_str(), 0755);
    mkdir(folder.c_str(), 0755);
    const std::string data = folder + "/data-folder.tmp";

    int index = 0;
    for (const char* scene : fuzz_scene_seeds::kScenes)
    {
        SampleProject project;
        std::string error;
        if (!ParseProjectSettings(fuzz_scene_seeds::kSettings, project.settings, error) ||
            !ParseSceneText(scene, project.level0, error) || !WriteSampleData(project, data, error))
        {
            fprintf(stderr, "fuzz_scene_seeds: %s\n", error.c_str());
            return 1;
        }
        fuzz_scene_input::Parts parts;
        for (int i = 0; i < 3; ++i)
        {
            if (!fuzz_scene_seeds::ReadWhole(data + "/" + fuzz_scene_input::kFileNames[i], parts.files[i]))
            {
                fprintf(stderr, "fuzz_scene_seeds: %s was not written\n", fuzz_scene_input::kFileNames[i]);
                return 1;
            }
        }
        const std::string packed = fuzz_scene_input::Pack(parts);
        const std::string name = folder + "/seed" + std::to_string(index++);
        std::ofstream out(name, std::ios::binary);
        out.write(packed.data(), std::streamsize(packed.size()));
        if (!out)
        {
            fprintf(stderr, "fuzz_scene_seeds: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "level0", "sharedassets0.assets"})
        unlink((data + "/" + name).c_str());
    rmdir(data.c_str());
    return 0;
}
