// Reads random bytes back as a session folder's "e" file, in read pieces of
// a size the input picks, the way the dispatcher loads archived sessions.
// Every line becomes an event or is skipped; anything else is a finding.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Runtime/Cloud/DataProducer.h"
#include "fuzz/FuzzConsole.h"

namespace
{
std::string gArchive;

void RemoveArchive()
{
    std::error_code error;
    std::filesystem::remove_all(gArchive, error);
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_console::Silence();
    char pattern[] = "/tmp/fuzz-event-archive-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made == nullptr)
        return 1;
    gArchive = made;
    std::atexit(&RemoveArchive);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace DazazEngine::CloudWebService;
    if (size == 0 || size > (1u << 16))
        return 0;
    // The first byte picks the read piece (1..256 bytes); the rest is the file.
    const size_t piece = static_cast<size_t>(data[0]) + 1;
    const std::string folder = gArchive + "/170000000000042.0badf00d";
    mkdir(folder.c_str(), 0700);
    FILE* file = std::fopen((folder + "/e").c_str(), "wb");
    if (file == nullptr)
        return 0;
    std::fwrite(data + 1, 1, size - 1, file);
    std::fclose(file);

    EventSession session;
    session.archiveFolder = gArchive.c_str();
    char buffer[256];
    session.Load(core::string("170000000000042.0badf00d"), buffer, piece);
    size_t total = 0;
    for (const QueuedEvent* event : session.events)
        total += event->json.size();
    if (total > size)
        __builtin_trap();
    // What was read saves back whole.
    session.dirty = true;
    session.SaveEvents();
    return 0;
}
