// Writes the seed corpus of the stored-files fuzzer: a user-defaults file
// and a keychain file written by the stand-in itself, and a crash report,
// each behind the byte that picks its reader.
//   fuzz_ios_seeds <root>  ->  <root>/stored_files/*
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/FuzzConsole.h"
#include "platform/ios/CrashReporter.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "platform/ios/SecKeychain.h"

namespace ios_seeds
{
// Lets the platform classes write their own files in a fresh temporary home folder, then reads
// those files back whole and stores each as a seed with one byte in front. The home folder is set
// before any of those classes is used. Each store object lives in its own scope, which closes
// before its file is read. A failure at any checked step ends the run with status 1.
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool WriteSeed(const std::string& dir, const std::string& name, char reader, const std::string& bytes)
{
    std::ofstream out(dir + "/" + name, std::ios::binary);
    // The reader goes out as a raw char, so '\0' is written as a real byte, and the string is
    // written by its length, embedded zeros included.
    out << reader << bytes;
    // Reading a file that cannot be opened gives an empty string, so empty bytes count as failure
    // here instead of passing as a seed.
    return bool(out) && !bytes.empty();
}
} // namespace ios_seeds

int main(int argc, char** argv)
{
    using namespace ios_seeds;
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 1;
    }
    fuzz_console::Silence();
    const std::string dir = std::string(argv[1]) + "/stored_files";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/dazaz-seeds-stored-XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return 1;
    const std::string home = folder;
    SetNSHomeDirectory(home);

    const std::string defaultsPath = home + "/defaults.store";
    {
        NSUserDefaults defaults(defaultsPath);
        defaults.setInteger("launches", 42);
        defaults.setFloat("volume", 0.75f);
        defaults.setDouble("lastSeen", 1.5e9);
        defaults.setBool("muted", true);
        // The value holds a non-ASCII letter and a line break, which a store read line by line has
        // to carry through intact.
        defaults.setString("name", "Harbour \u00e9\nline two");
        defaults.setObject("AppleLanguages", NSDefaultsValue::StringArray({"zh-CN", "en", ""}));
        // Checked inside the scope, so a failed save ends the run before the file is read.
        if (!defaults.synchronize())
            return 1;
    }
    const std::string keychainPath = home + "/keychain.store";
    {
        SecKeychain keychain;
        keychain.setStoreFile(keychainPath);
        // The secret has a zero byte in the middle, so it survives only if handled by length.
        keychain.add("service", "account", SecKeychain::kAccessibleAfterFirstUnlock, {1, 2, 3, 0, 255});
        // Covers a colon and a line break inside the names, together with a secret of no bytes.
        keychain.add("other:service", "user\nname", SecKeychain::kAccessibleAfterFirstUnlock, {});
    }
    if (!CrashReporter::WriteReport("SeedReport", 1.7e9, "Thread 0 crashed\n  at Main()\n"))
        return 1;
    // The leading bytes 0, 1 and 2 match the cases the stored-files fuzzer picks with its first
    // byte modulo 3, so both sides must change together.
    const bool ok = WriteSeed(dir, "defaults", '\0', Read(defaultsPath)) &&
                    WriteSeed(dir, "keychain", '\1', Read(keychainPath)) &&
                    WriteSeed(dir, "report", '\2', Read(CrashReporter::GetCrashReportFolder() + "/SeedReport"));
    return ok ? 0 : 1;
}
