#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "tools/SerializedFileWriter/SerializedFileWriter.h"

// A seed writer's main: run with a corpus root, it writes one serialized
// file per layout (little and big endian, with and without type trees) into
// <root>/<subfolder>, named <stem> followed by "le" or "be" and "tree" or
// "plain". write(writer, path) adds the objects and writes the file, saying
// whether it could. setUp runs once, before any object is made.
namespace fuzz_seed_layouts
{
inline int WriteEveryLayout(int argc, char** argv, void (*setUp)(), const char* subfolder, const char* stem,
                            bool (*write)(SerializedFileWriter& writer, const std::string& path))
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    setUp();
    const std::string folder = std::string(argv[1]) + "/" + subfolder;
    mkdir(argv[1], 0755);
    mkdir(folder.c_str(), 0755);
    for (bool bigEndian : {false, true})
        for (bool typeTrees : {true, false})
        {
            SerializedFileWriterSettings settings;
            settings.bigEndian = bigEndian;
            settings.enableTypeTree = typeTrees;
            SerializedFileWriter writer(settings);
            const std::string name = folder + "/" + stem + (bigEndian ? "be" : "le") + (typeTrees ? "tree" : "plain");
            if (!write(writer, name))
            {
                fprintf(stderr, "could not write %s\n", name.c_str());
                return 1;
            }
        }
    return 0;
}
} // namespace fuzz_seed_layouts
