#include <cstdio>
#include <string>

#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

// dazaz-sample-data [--archive] <sample folder> <data folder>
int main(int argc, char** argv)
{
    SampleDataFiles files;
    if (argc == 4 && std::string(argv[1]) == "--archive")
    {
        files.archive = true;
        ++argv;
        --argc;
    }
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: %s [--archive] <sample folder> <data folder>\n", argv[0]);
        return 2;
    }
    SampleProject project;
    std::string error;
    if (!ReadSampleProject(argv[1], project, error) || !WriteSampleData(project, argv[2], error, files))
    {
        std::fprintf(stderr, "dazaz-sample-data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
