// Writes the seed corpus of the launch-file fuzzer: a version record and a
// package manifest written by the game's own writers, and a server list, a
// version file and a configuration file of the forms the game reads (with
// and without their optional maps), each behind the byte that picks its
// reader.
//   fuzz_gamestartup_seeds <root>  ->  <root>/launch_files/*
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/Loader/AssetLoader.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"

namespace game_startup_seeds
{
bool Write(const std::string& path, char reader, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out.put(reader);
    out.write(text.data(), std::streamsize(text.size()));
    return bool(out);
}

std::string VersionRecord()
{
    auto* info = ro2ded::New<VersionInfo>();
    info->versionNumber = 1002003;
    info->minimumBuild = 1002000;
    info->packageRevision = 17;
    info->indexRevision = 23;
    info->mandatory = false;
    info->storeAddress = System::String::New("https://store.example/app");
    info->listedBuilds = System::String::New("1.2.0,1.2.3");
    return ro2ded::ToUtf8(info->ToJson());
}

std::string PackageFiles()
{
    auto* manifest = ro2ded::New<PackageManifest>();
    manifest->packageRevision = 17;
    manifest->versionNumber = 1002003;
    for (const char* name : {"scripts.pak", "folder/ui.pak"})
    {
        auto* file = ro2ded::New<PackageFile>();
        file->name = System::String::New(name);
        file->fileVersion = System::String::New("a1b2c3");
        file->size = 4096;
        manifest->files->set_Item(file->name, file);
    }
    return ro2ded::ToUtf8(manifest->ToJson());
}

const char kServerList[] = R"({"roots": {"main": "cdn.example", "backup": "cdn2.example", "extra": "x.example"},
 "stamps": {"launchinfo.json": "20260101", "notice": "1", "patch": "7"}, "addressSwitch": true})";
const char kFlatServerList[] = R"({"rootA": "a.example", "rootB": "b.example", "stampC": "1", "stampD": "2",
 "versionFileStamp": "3"})";
const char kVersionFile[] = R"({"path1": "p1", "rootUrl": "http://r.example", "path2": "p2", "text2": "t2",
 "text3": "t3", "serverMode": "release", "serverModeAlt": "review", "text4": "t4", "text5": "t5"})";
const char kVersionFileRoots[] = R"({"path1": "p1", "path2": "p2", "serverMode": "release",
 "extraRoots": {"main": "http://m.example", "backup": "http://b.example"}})";
const char kConfig[] = R"({"channelId": "store", "scriptText": "s", "connectionTag": "tag#1",
 "resourceHost": "res.example", "resourceFolder": "game", "displayName": "Harbour", "nameSuffix": "_hd",
 "number": 3, "platformKind": 4, "muteLog": false, "option1": true, "localVersionInfo": false,
 "option2": false, "listedBuildMode": true, "debugOverlayMode": 1, "graphicsMode": 2})";
} // namespace game_startup_seeds

int main(int argc, char** argv)
{
    using namespace game_startup_seeds;
    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s <corpus root>\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/launch_files";
    mkdir(argv[1], 0755);
    mkdir(dir.c_str(), 0755);
    fuzz_managed_runtime::Start();
    // Reader bytes: 0 version record, 1 manifest, 2 server list, 3 version
    // file, 4 configuration.
    bool ok = Write(dir + "/version", 0, VersionRecord());
    ok &= Write(dir + "/manifest", 1, PackageFiles());
    ok &= Write(dir + "/servers", 2, kServerList);
    ok &= Write(dir + "/servers-flat", 2, kFlatServerList);
    ok &= Write(dir + "/launch", 3, kVersionFile);
    ok &= Write(dir + "/launch-roots", 3, kVersionFileRoots);
    ok &= Write(dir + "/config", 4, kConfig);
    return ok ? 0 : 1;
}
