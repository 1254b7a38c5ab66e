// Unpacks random bytes as a zip archive to disk, with and without a
// password, into a folder inside a temporary folder the target makes (and
// removes at exit). A refusal is a managed exception or a skipped entry;
// anything written beside the target folder, or any link, is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Platform/FileCompression.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/String.h"

namespace zip_extract_fuzzer
{
namespace fs = std::filesystem;

fs::path& Base()
{
    static fs::path base;
    return base;
}

void RemoveBase()
{
    std::error_code ignored;
    if (!Base().empty())
        fs::remove_all(Base(), ignored);
}

// Only the target folder may be in the run folder, and nothing in it links.
void CheckContained(const fs::path& run, const fs::path& target)
{
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(run, error))
        if (entry.path() != target)
            abort();
    for (auto it = fs::recursive_directory_iterator(target, error); it != fs::recursive_directory_iterator();
         it.increment(error))
        if (error || it->is_symlink())
            abort();
}
} // namespace zip_extract_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    namespace z = zip_extract_fuzzer;
    fuzz_managed_runtime::Start();
    char pattern[] = "/tmp/dazaz-fuzz-zip-XXXXXX";
    if (mkdtemp(pattern) == nullptr)
        abort();
    z::Base() = pattern;
    atexit(&z::RemoveBase);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace z = zip_extract_fuzzer;
    System::ArrayOf<uint8_t>* bytes = fuzz_managed_runtime::InputBytes(data, size);
    if (bytes == nullptr)
        return 0;
    // The target sits three levels below the temporary folder, so that an
    // entry that climbs out of it by up to three steps lands where the
    // checks see it.
    const z::fs::path run = z::Base() / "run" / "inner";
    const z::fs::path target = run / "target";
    for (System::String* password : {static_cast<System::String*>(nullptr), System::String::New("pw")})
    {
        std::error_code error;
        z::fs::create_directories(run, error);
        try
        {
            FileCompression::UnzipStream(ro2ded::New<System::IO::MemoryStream>(bytes, false),
                                         System::String::New(target.string()), password, true, nullptr);
        }
        catch (const ro2ded::ManagedException&)
        {
        }
        z::CheckContained(run, target);
        for (const z::fs::directory_entry& entry : z::fs::directory_iterator(z::Base() / "run", error))
            if (entry.path() != run)
                abort();
        for (const z::fs::directory_entry& entry : z::fs::directory_iterator(z::Base(), error))
            if (entry.path() != z::Base() / "run")
                abort();
        z::fs::remove_all(z::Base() / "run", error);
    }
    return 0;
}
