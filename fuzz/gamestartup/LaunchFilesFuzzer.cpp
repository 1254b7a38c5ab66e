// Reads random text as the files the game reads at launch, into their typed
// records: the content version record, the package manifest, the server
// list, the version file (taken into the configuration directly, and as the
// bootstrap reads and checks it) and the configuration file (through the configuration's own start).
// The first byte picks the file. A refusal is a null record or a managed
// exception; a record that was read must write back to text that reads to
// the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <rapidjson/document.h>

#include "fuzz/FuzzManagedRuntime.h"
#include "game/JsonText/JsonTextUtility.h"
#include "game/Loader/AssetLoader.h"
#include "game/Platform/GameConfig.h"
#include "game/Startup/GameBootstrap.h"
#include "game/Startup/VersionFileManager.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/String.h"

namespace launch_files_fuzzer
{
System::String* g_ConfigText = nullptr;

System::String* ConfigText(System::String*)
{
    return g_ConfigText;
}

// Texts written back: a missing text is written as an empty one.
bool Same(System::String* a, System::String* b)
{
    return ro2ded::ToUtf8(a) == ro2ded::ToUtf8(b);
}

void VersionRecord(System::String* text)
{
    VersionInfo* info = VersionInfo::FromJson(text);
    if (info == nullptr)
        return;
    VersionInfo* again = VersionInfo::FromJson(info->ToJson());
    if (again == nullptr || again->versionNumber != info->versionNumber || again->minimumBuild != info->minimumBuild ||
        again->packageRevision != info->packageRevision || again->indexRevision != info->indexRevision ||
        again->mandatory != info->mandatory || !Same(again->storeAddress, info->storeAddress) ||
        !Same(again->listedBuilds, info->listedBuilds))
        abort();
}

void PackageFiles(System::String* text)
{
    PackageManifest* manifest = PackageManifest::FromJson(text);
    if (manifest == nullptr)
        return;
    PackageManifest* again = PackageManifest::FromJson(manifest->ToJson());
    if (again == nullptr || again->packageRevision != manifest->packageRevision ||
        again->versionNumber != manifest->versionNumber || again->files->get_Count() != manifest->files->get_Count())
        abort();
    for (auto entry : *manifest->files)
    {
        PackageFile* other = nullptr;
        if (!again->files->TryGetValue(entry.get_Key(), other) || other->size != entry.get_Value()->size ||
            !Same(other->fileVersion, entry.get_Value()->fileVersion))
            abort();
        entry.get_Value()->StagedFileName();
    }
}

void ServerFiles(System::String* text)
{
    ServerList* list = ServerList::FromJson(text);
    if (list == nullptr)
        return;
    auto* manager = ro2ded::New<VersionFileManager>();
    manager->serverList = list;
    for (const char* key : {VersionFileManager::kKeyA, VersionFileManager::kKeyB, VersionFileManager::kKeyF})
        manager->ServerRoot(System::String::New(key));
    for (const char* name : {VersionFileManager::kVersionFileName, VersionFileManager::kKeyC})
        manager->ServerStamp(System::String::New(name));
}

void VersionFile(System::String* text)
{
    JsonTextDocument document;
    JsonTextUtility::Parse(text, document);
    LaunchInfo* info = LaunchInfo::ReadJson(document, JsonTextUtility::Settings());
    GameConfig::ResetDefaults();
    GameConfig::ApplyLaunchInfo(info);
    GameConfig::ResourceUrlList();
    GameConfig::FirstResourceUrl();
}

void CheckedVersionFile(System::String* text)
{
    LaunchInfo* info = GameBootstrap::ReadLaunchInfo(text);
    if (info == nullptr)
        return;
    GameConfig::ResetDefaults();
    GameConfig::ApplyLaunchInfo(info);
    GameConfig::ResourceUrlList();
    GameConfig::FirstResourceUrl();
}

void Configuration(System::String* text)
{
    GameConfig::ResetDefaults();
    g_ConfigText = text;
    GameConfig::readStreamingText = &ConfigText;
    GameConfig::Init();
    g_ConfigText = nullptr;
    GameConfig::PlatformName();
    GameConfig::GetChannelCode();
    GameConfig::GetAssetNameSuffix();
}
} // namespace launch_files_fuzzer

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz_managed_runtime::Start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace launch_files_fuzzer;
    if (size < 1 || size > (1u << 20))
        return 0;
    System::String* text = System::String::New(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    void (*const readers[])(System::String*) = {&VersionRecord, &PackageFiles,  &ServerFiles,
                                                &VersionFile,   &Configuration, &CheckedVersionFile};
    try
    {
        readers[data[0] % (sizeof(readers) / sizeof(readers[0]))](text);
    }
    catch (const ro2ded::ManagedException&)
    {
    }
    return 0;
}
