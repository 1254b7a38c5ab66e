/*
 * Callers take a name from PartPath, write that file themselves, then hand the same name to
 * ReplaceWithPart.
 */
#include "game/Platform/PartFile.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/ro2ded/System/IO/Stream.h"

namespace part_file
{
std::string PartPath(const std::string& target)
{
    // One counter serves all targets: in process 42, a first call for a.bin gives a.bin.42-0.part.
    static std::atomic<uint32_t> s_Writes{0};
    return target + "." + std::to_string(getpid()) + "-" + std::to_string(s_Writes.fetch_add(1)) + ".part";
}

void ReplaceWithPart(const std::string& part, const std::string& target)
{
    if (rename(part.c_str(), target.c_str()) == 0)
        return;
    // unlink may overwrite errno, so the rename's error is saved first.
    const int error = errno;
    unlink(part.c_str());
    System::IO::RaiseIOException((std::string(strerror(error)) + ": \"" + target + "\"").c_str());
}
} // namespace part_file
