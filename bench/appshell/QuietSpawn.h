#pragma once

// Starting a program for a benchmark with its output discarded.

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace appshell_bench
{
// The child's process id, or -1 when it could not be started. The child's
// environment is this process's with the "NAME=value" entries of `added`
// (which take the place of the same names').
inline pid_t SpawnQuiet(std::vector<std::string> arguments, std::vector<std::string> added = {})
{
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (std::string& entry : added)
        environment.push_back(entry.data());
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        bool replaced = false;
        for (const std::string& mine : added)
        {
            const size_t equals = mine.find('=');
            replaced = replaced || (equals != std::string::npos && std::strncmp(*entry, mine.c_str(), equals + 1) == 0);
        }
        if (!replaced)
            environment.push_back(*entry);
    }
    environment.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environment.data());
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}
} // namespace appshell_bench
