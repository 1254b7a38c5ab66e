#pragma once

// The options tools/run.sh gives the player when called without any
// (tools/run-options.txt), so that a benchmark plays the sample game as a
// run does, its scripted press included. The options that write files or
// count frames are left out: each benchmark sets its own frame count, and a
// player shows its frames without writing them. The data folder the options
// play ("-bundle") is given apart, for the benchmarks that play the run as it
// stands; the others name their own.

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace appshell_bench
{
// Empty when the file cannot be read.
inline std::vector<std::string> GameRunOptions()
{
    static const char* const kLeftOut[] = {"--frames", "--png-dir", "--png-every", "--wav-out", "-bundle"};
    std::vector<std::string> options;
    std::ifstream in(DAZAZ_RUN_OPTIONS);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string option, value;
        if (!(words >> option) || option[0] == '#')
            continue;
        bool keep = true;
        for (const char* name : kLeftOut)
            keep = keep && option != name;
        if (!keep)
            continue;
        options.push_back(option);
        if (words >> value)
            options.push_back(value);
    }
    return options;
}

// The bundle folder the options play, "@PLAYER@" standing for the player's
// folder; fallback when they name none or the file cannot be read.
inline std::string GameRunBundle(const std::string& fallback)
{
    std::ifstream in(DAZAZ_RUN_OPTIONS);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        std::string option, value;
        if (!(words >> option) || option != "-bundle" || !(words >> value))
            continue;
        const std::string player = DAZAZ_PLAYER;
        const std::string folder = player.substr(0, player.rfind('/'));
        for (size_t at = 0; (at = value.find("@PLAYER@", at)) != std::string::npos; at += folder.size())
            value.replace(at, 8, folder);
        return value;
    }
    return fallback;
}
} // namespace appshell_bench
