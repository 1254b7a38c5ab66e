// Writes the seed corpus of the serialized-file fuzzer with the project's
// writer: the same objects in format 8 (metadata at the end), 10, 15 and 17,
// both byte orders, with and without type trees.
//   fuzz_serializedfile_seeds <root>  ->  <root>/serialized_file/*
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "fuzz/serializedfile/FuzzSerializedFileClasses.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

IMPLEMENT_OBJECT_SERIALIZE(FuzzFileAsset)

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    SetUpFuzzRegistry();
    const std::string folder = std::string(argv[1]) + "/serialized_file";
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);

    struct Layout
    {
        UInt32 version;
        bool bigEndian;
        bool typeTrees;
    };
    const Layout layouts[] = {{8, false, true},  {10, true, true}, {15, false, true},
                              {17, false, true}, {17, true, true}, {17, false, false}};
    for (const Layout& layout : layouts)
    {
        SerializedFileWriterSettings settings;
        settings.formatVersion = layout.version;
        settings.bigEndian = layout.bigEndian;
        settings.enableTypeTree = layout.typeTrees;
        SerializedFileWriter writer(settings);
        for (int id = 1; id <= 3; ++id)
        {
            FuzzFileAsset asset(kMemTempAlloc, kCreateObjectDefault);
            asset.m_Count = id;
            asset.m_Flag = true;
            asset.m_Text = "seed";
            asset.m_Values.push_back(0.5f * id);
            asset.m_Tags.push_back(core::string("tag"));
            asset.m_Big = id * 1000;
            writer.AddObject(id, asset);
        }
        if (layout.version >= 11)
            writer.AddScriptType(1, 11500);
        writer.AddExternal("library/dazaz default resources", SerializedGUID(), 0);
        const std::string name = folder + "/v" + std::to_string(layout.version) + (layout.bigEndian ? "be" : "le") +
                                 (layout.typeTrees ? "tree" : "plain");
        if (!writer.WriteToFile(name.c_str()))
        {
            fprintf(stderr, "could not write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
