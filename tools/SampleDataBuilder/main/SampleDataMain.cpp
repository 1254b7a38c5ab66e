#include <cstdio>
#include <string>
#include <vector>

#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/road/SampleRoadContent.h"
#include "tools/SampleDataSound/SampleAudioObjects.h"

// dazaz-sample-data [--archive] [--precompiled-scripts] [--no-warnings]
//                   [--script <file>]...
//                   [--road <road folder> --content <content folder>
//                    [--content-host <host:port>]]
//                   <sample folder> <data folder>
// With --road the data folder is the start-up road's bundle and the content
// folder what the content server serves to it (SampleRoadContent.h).
// --no-warnings leaves the project's warnings out (another data folder built
// from the same project printed them).
int main(int argc, char** argv)
{
    InstallSampleAudioObjects();
    SampleDataFiles files;
    std::string roadFolder, contentFolder, contentHost = "127.0.0.1:8642";
    bool hostGiven = false;
    const char* program = argv[0];
    for (;;)
    {
        const std::string option = argc > 1 ? argv[1] : "";
        if (option == "--archive")
            files.archive = true;
        else if (option == "--precompiled-scripts")
            files.precompiledScripts = true;
        else if (option == "--no-warnings")
            SetSampleDataWarnings(false);
        else if ((option == "--script" || option == "--road" || option == "--content" || option == "--content-host") &&
                 argc > 2)
        {
            hostGiven |= option == "--content-host";
            if (option == "--script")
                files.extraScripts.push_back(argv[2]);
            else
                (option == "--road" ? roadFolder : option == "--content" ? contentFolder : contentHost) = argv[2];
            ++argv;
            --argc;
        }
        else
            break;
        ++argv;
        --argc;
    }
    // A content host means nothing without a road to serve: said, not dropped.
    if (argc != 3 || roadFolder.empty() != contentFolder.empty() || (hostGiven && roadFolder.empty()))
    {
        std::fprintf(
            stderr,
            "usage: %s [--archive] [--precompiled-scripts] [--no-warnings] [--script <file>]... [--road <road folder> "
            "--content <content folder> [--content-host <host:port>]] <sample folder> <data folder>\n",
            program);
        return 2;
    }
    SampleProject project;
    std::string error;
    SampleRoad road;
    std::vector<std::string> warnings;
    // The scripts are checked before anything is written: a misspelt name
    // would otherwise show only when the player starts or the object wakes.
    const bool written =
        ReadSampleProject(argv[1], project, error) &&
        (project.startupScripts.empty() || CheckSampleScripts(project, files.extraScripts, warnings, error)) &&
        (roadFolder.empty() ? WriteSampleData(project, argv[2], error, files)
                            : ReadSampleRoad(roadFolder, road, error) &&
                                  WriteSampleRoad(project, road, argv[2], contentFolder, contentHost, files, error));
    for (const std::string& warning : warnings)
        PrintSampleDataWarning(warning);
    if (!written)
    {
        std::fprintf(stderr, "dazaz-sample-data: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
