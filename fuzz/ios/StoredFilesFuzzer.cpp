// Reads random bytes as the files the iOS stand-in keeps between runs: the
// user-defaults file (NSUserDefaults' loader and its line reader), the
// keychain file (SecKeychain's loader and its field reader) and a crash
// report (GetCrashReportData). The first byte picks the file; the rest is
// written where the reader looks and read back. A damaged file loads what
// it can and says so; whatever loads is walked whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzConsole.h"
#include "platform/ios/CrashReporter.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "platform/ios/SecKeychain.h"

namespace stored_files_fuzzer
{
std::string gHome;
constexpr const char kReport[] = "FuzzReport";

bool WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}
} // namespace stored_files_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    using namespace stored_files_fuzzer;
    fuzz_console::Silence();
    char folder[] = "/tmp/dazaz-fuzz-stored-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        abort();
    gHome = folder;
    SetNSHomeDirectory(gHome);
    // Makes the reports' folder, so that the fuzzed file is listed.
    if (!CrashReporter::WriteReport(kReport, 1.0, "seed"))
        abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace stored_files_fuzzer;
    if (size < 1 || size > (1u << 18))
        return 0;
    volatile size_t seen = 0;
    switch (data[0] % 3)
    {
    case 0:
    {
        const std::string path = gHome + "/defaults.store";
        if (!WriteFile(path, data + 1, size - 1))
            abort();
        NSUserDefaults defaults(path);
        for (const std::string& key : defaults.dictionaryRepresentationKeys())
        {
            NSDefaultsValue value;
            if (!defaults.objectForKey(key, value))
                abort();
            seen = seen + key.size() + defaults.stringArrayForKey(key).size();
        }
        break;
    }
    case 1:
    {
        const std::string path = gHome + "/keychain.store";
        if (!WriteFile(path, data + 1, size - 1))
            abort();
        SecKeychain keychain;
        keychain.setStoreFile(path);
        seen = seen + keychain.count();
        std::vector<uint8_t> bytes;
        seen = seen +
               (keychain.copyMatching("service", "account", bytes) == SecKeychain::errSecSuccess ? bytes.size() : 0);
        break;
    }
    default:
    {
        if (!WriteFile(CrashReporter::GetCrashReportFolder() + "/" + kReport, data + 1, size - 1))
            abort();
        std::string text;
        double timestamp = 0;
        if (CrashReporter::GetCrashReportData(kReport, text, timestamp))
            seen = seen + text.size();
        break;
    }
    }
    (void)seen;
    return 0;
}
