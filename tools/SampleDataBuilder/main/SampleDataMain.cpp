#include <cstdio>
#include <string>

#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataSound/SampleAudioObjects.h"

// dazaz-sample-data [--archive] [--precompiled-scripts] [--script <file>]...
//                   <sample folder> <data folder>
int main(int argc, char** argv)
{
    InstallSampleAudioObjects();
    SampleDataFiles files;
    const char* program = argv[0];
    for (;;)
    {
        const std::string option = argc > 1 ? argv[1] : "";
        if (option == "--archive")
            files.archive = true;
        else if (option == "--precompiled-scripts")
            files.precompiledScripts = true;
        else if (option == "--script" && argc > 2)
        {
            files.extraScripts.push_back(argv[2]);
            ++argv;
            --argc;
        }
        else
            break;
        ++argv;
        --argc;
    }
    if (argc != 3)
    {
        std::fprintf(stderr,
                     "usage: %s [--archive] [--precompiled-scripts] [--script <file>]... <sample folder> <data "
                     "folder>\n",
                     program);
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
