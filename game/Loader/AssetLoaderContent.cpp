/*
 * Decides whether the local content, version record, package files and bundle index are behind the
 * server's, starts the fetches that bring them level, and records the result on disk. Control
 * starts with the version record, whose revisions CheckPackageVersion and CheckIndexVersion
 * compare with the local manifest and index; a difference leads through a fetched listing to a
 * queue or diff that a routine works off. The steps are asynchronous and share the loader's
 * fields, above all remoteVersion, index, packageManifest and updateConfirmed, so remoteVersion
 * has to be in place before the two checks can find anything. The later part handles bundles
 * fetched in the background: it checks their digests, stores or unpacks them, and keeps the
 * waiting list, the byte counts and the saved index in step.
 */
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Runtime/CodeSigning/verify/CodeSignature.h"
#include "game/Loader/AssetLoader.h"
#include "game/Loader/AssetLoaderRoutines.h"
#include "game/Loader/FileStore.h"
#include "game/Loader/LoaderText.h"
#include "game/Loader/MessageBoxSeam.h"
#include "game/Loader/ZipWorker.h"
#include "game/Platform/AppUtil.h"
#include "game/Platform/DeviceServices.h"
#include "game/Platform/FileCompression.h"
#include "game/Platform/GameConfig.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Caching.h"
#include "managed/engine/WWW.h"
#include "managed/engine/WebRequest.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/IO/Stream.h"
#include "platform/ro2ded/System/Security/Cryptography/MD5.h"
#include "platform/ro2ded/System/String.h"

namespace asset_loader_content
{
using System::String;

using loader_text::S;
using loader_text::U;

// The two platform values are compared with DeviceServices::CurrentPlatform() to decide whether
// package files can be updated at all.
constexpr int32_t kWindowsPlayer = 2;
constexpr int32_t kAndroid = 11;
constexpr const char* kVersionPrefix = "version_";
constexpr const char* kGameExtension = ".dat";
// The value a VersionInfo starts with; it stays when a record has no listedBuilds text.
constexpr const char* kListedBuilds = "0";
// Compared with Reachability(). On this kind of connection downloads start without a question, and
// background mode 1 allows fetching.
constexpr int32_t kLocalNetwork = 2;

// The result can be null when SafeJoin gives no path, so LoadVersion, SaveIndex and
// SaveBackgroundList test it before use.
String* InRoot(const char* name)
{
    return FileStore::SafeJoin(AssetLoader::PersistentRoot(), asset_loader_content::S(name));
}

// A null path or a missing file is passed over without a log line, so clearing data that is
// already gone does no harm.
void DeleteLogged(String* path)
{
    if (path != nullptr && FileStore::FileExists(path))
    {
        FileStore::DeleteFile(path);
        GameLog::Log(asset_loader_content::S("AssetLoader: deleted " + asset_loader_content::U(path)));
    }
}

// A stored or fetched record's text as a JSON object; false, with a line
// naming the record, for anything else.
bool ParseRecord(rapidjson::Document& document, String* text, const char* what)
{
    const std::string json = U(text);
    document.Parse(json.c_str(), json.size());
    // An array or a bare number is valid JSON too, but the callers look members up by name, which
    // needs an object.
    if (!document.HasParseError() && document.IsObject())
        return true;
    GameLog::LogError(S("AssetLoader: the " + std::string(what) + " is not valid JSON"));
    return false;
}

// A manifest or an index from the server; a failure is the loader's error.
void FetchListing(AssetLoader* loader, String* url, WebRequestDoneCallback* onDone)
{
    // The size cap goes with the request, so a listing has a fixed upper bound whatever the server
    // sends.
    loader->StartRoutine(RetryingRequestRoutine::ForLoader(
        url, RetryingRequestRoutine::kMaxListingBytes, onDone,
        LoaderTextCallback::FromLambda([loader](String* text) { loader->ReportError(text); })));
}
// The first entry of a fetched index whose size or digest cannot be used, as
// "gives the entry ... the ..."; empty when all are sound. A negative size
// would only be left out of the download's total, and an empty digest would
// let any bytes stand for the bundle.
std::string UnsoundEntryField(BundleIndex* index)
{
    for (auto pair : *index->entries)
    {
        BundleEntry* entry = pair.value;
        // An empty slot carries no fields to judge, so it does not make the index unsound.
        if (entry == nullptr)
            continue;
        const std::string name = "the entry \"" + U(entry->name) + "\"";
        if (entry->size < 0)
            return "gives " + name + " the size " + std::to_string(entry->size);
        // A missing digest becomes an empty text and then fails the length test below, so null and
        // empty are refused alike.
        const std::string digest = entry->hash != nullptr ? U(entry->hash) : std::string();
        // Both letter cases pass. The cast to unsigned char is needed because isxdigit is
        // undefined for negative values, which a plain char can hold when the text has bytes above
        // 127.
        const bool hex = digest.size() == 32 &&
                         std::all_of(digest.begin(), digest.end(),
                                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
        if (!hex)
            return "gives " + name + " the digest \"" + digest + "\", which is not 32 hexadecimal digits";
    }
    return std::string();
}
} // namespace asset_loader_content

// ---- Records ----

VersionInfo::VersionInfo() : listedBuilds(asset_loader_content::S(asset_loader_content::kListedBuilds)) {}

// Used for log lines; the store address and the listed builds are left out of it.
System::String* VersionInfo::ToStringImpl()
{
    return asset_loader_content::S("version " + std::to_string(versionNumber) + ", minimum build " +
                                   std::to_string(minimumBuild) + ", package " + std::to_string(packageRevision) +
                                   ", index " + std::to_string(indexRevision) + ", mandatory " +
                                   (mandatory ? "yes" : "no"));
}

// The keys are the ones FromJson looks up, so a key renamed here must be renamed there, or a
// stored record would read back with the field's default.
System::String* VersionInfo::ToJson()
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("versionNumber");
    writer.Int(versionNumber);
    writer.Key("minimumBuild");
    writer.Int64(minimumBuild);
    writer.Key("packageRevision");
    writer.Int64(packageRevision);
    writer.Key("indexRevision");
    writer.Int64(indexRevision);
    writer.Key("mandatory");
    writer.Bool(mandatory);
    writer.Key("storeAddress");
    const std::string store = asset_loader_content::U(storeAddress);
    writer.String(store.c_str(), static_cast<rapidjson::SizeType>(store.size()));
    writer.Key("listedBuilds");
    const std::string listed = asset_loader_content::U(listedBuilds);
    writer.String(listed.c_str(), static_cast<rapidjson::SizeType>(listed.size()));
    writer.EndObject();
    return asset_loader_content::S(std::string(text.GetString(), text.GetSize()));
}

// Gives null when the text is no JSON object or when one of the four numbers is present but out of
// range. An absent member is no error: the field keeps the value the constructor gave it.
VersionInfo* VersionInfo::FromJson(System::String* text)
{
    rapidjson::Document document;
    if (!asset_loader_content::ParseRecord(document, text, "version record"))
        return nullptr;
    // Read through a const view: the library's member iterators compare
    // unambiguously only as const ones.
    const rapidjson::Value& record = document;
    auto* info = ro2ded::New<VersionInfo>();
    // A number the record gives must be a whole one in its range: one read
    // as another (a cut to 32 bits, a fraction, 1e30 as 0) would name a
    // record or pass a build gate the server never meant.
    auto wholeOf = [&](const char* key, int64_t high, int64_t& into)
    {
        // An absent key leaves the target untouched and counts as success, which lets older or
        // shorter records read.
        auto it = record.FindMember(key);
        if (it == record.MemberEnd())
            return true;
        // For versionNumber the upper limit is INT32_MAX, so 4294967297 is refused here; cut to 32
        // bits it would have become 1. A value such as 3.5 or -1 fails as well.
        if (it->value.IsInt64() && it->value.GetInt64() >= 0 && it->value.GetInt64() <= high)
        {
            into = it->value.GetInt64();
            return true;
        }
        // The offending value can be of any JSON type, so it is written back to text for the log,
        // and cut to 40 characters because an object or a long string could fill the line.
        rapidjson::StringBuffer shown;
        rapidjson::Writer<rapidjson::StringBuffer> writer(shown);
        it->value.Accept(writer);
        GameLog::LogError(asset_loader_content::S("AssetLoader: the version record's " + std::string(key) + " " +
                                                  std::string(shown.GetString(), shown.GetSize()).substr(0, 40) +
                                                  " is no whole number from 0 to " + std::to_string(high)));
        return false;
    };
    // versionNumber is a 32-bit field while wholeOf fills 64-bit ones, so it goes through this
    // local. An absent key leaves 0.
    int64_t number = 0;
    if (!wholeOf("versionNumber", INT32_MAX, number) || !wholeOf("minimumBuild", INT64_MAX, info->minimumBuild) ||
        !wholeOf("packageRevision", INT64_MAX, info->packageRevision) ||
        !wholeOf("indexRevision", INT64_MAX, info->indexRevision))
        return nullptr;
    // The cast cannot lose digits, since wholeOf has already held the number to INT32_MAX.
    info->versionNumber = static_cast<int32_t>(number);
    // From here on a member of the wrong type is ignored instead of failing the record:
    // "mandatory": 1 is no boolean, so the field keeps its default.
    auto mandatory = record.FindMember("mandatory");
    if (mandatory != record.MemberEnd() && mandatory->value.IsBool())
        info->mandatory = mandatory->value.GetBool();
    auto store = record.FindMember("storeAddress");
    if (store != record.MemberEnd() && store->value.IsString())
        info->storeAddress = asset_loader_content::S(store->value.GetString());
    auto listed = record.FindMember("listedBuilds");
    if (listed != record.MemberEnd() && listed->value.IsString())
        info->listedBuilds = asset_loader_content::S(listed->value.GetString());
    return info;
}

// Version 12 gives "version_12.dat", the name requested from the server.
System::String* VersionInfo::FileNameOf(int32_t versionNumber)
{
    return asset_loader_content::S(asset_loader_content::kVersionPrefix + std::to_string(versionNumber) +
                                   asset_loader_content::kGameExtension);
}

// extraRef is registered with the class, but ToJson and FromJson do not carry it, so it does not
// survive a save.
void VersionInfo::DefineClass(ro2ded::ClassBuilder<VersionInfo>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VersionInfo")
        .Field("versionNumber", &VersionInfo::versionNumber)
        .Field("minimumBuild", &VersionInfo::minimumBuild)
        .Field("packageRevision", &VersionInfo::packageRevision)
        .Field("indexRevision", &VersionInfo::indexRevision)
        .Field("mandatory", &VersionInfo::mandatory)
        .Field("storeAddress", &VersionInfo::storeAddress)
        .Field("extraRef", &VersionInfo::extraRef)
        .Field("listedBuilds", &VersionInfo::listedBuilds)
        .Method("FileNameOf", &VersionInfo::FileNameOf)
        .Override(System::Object::ToStringSlot, &VersionInfo::ToStringImpl);
}

void PackageFile::DefineClass(ro2ded::ClassBuilder<PackageFile>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PackageFile")
        .Field("name", &PackageFile::name)
        .Field("fileVersion", &PackageFile::fileVersion)
        .Field("size", &PackageFile::size);
}

// The file version is part of the name: "a.bin" at version "7" is staged as "a.bin#7.staged". A
// file left over from another version therefore has another name and is not mistaken for the one
// now wanted.
System::String* PackageFile::StagedFileName()
{
    return asset_loader_content::S(asset_loader_content::U(name) + "#" + asset_loader_content::U(fileVersion) +
                                   ".staged");
}

// The files are written as one object keyed by file name, not as an array; FromJson takes the name
// from the key, so the inner objects hold just the version and the size.
System::String* PackageManifest::ToJson()
{
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> writer(text);
    writer.StartObject();
    writer.Key("packageRevision");
    writer.Int64(packageRevision);
    writer.Key("versionNumber");
    writer.Int(versionNumber);
    writer.Key("files");
    writer.StartObject();
    for (auto pair : *files)
    {
        const std::string key = asset_loader_content::U(pair.get_Key());
        writer.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        PackageFile* file = pair.get_Value();
        writer.StartObject();
        // A null entry is still written, with size 0, so its name is kept in the stored manifest.
        const std::string version = asset_loader_content::U(file != nullptr ? file->fileVersion : nullptr);
        writer.Key("fileVersion");
        writer.String(version.c_str(), static_cast<rapidjson::SizeType>(version.size()));
        writer.Key("size");
        writer.Int64(file != nullptr ? file->size : 0);
        writer.EndObject();
    }
    writer.EndObject();
    writer.EndObject();
    return asset_loader_content::S(std::string(text.GetString(), text.GetSize()));
}

// Revision 8 gives "package_8.dat".
System::String* PackageManifest::FileNameOf(int64_t packageRevision)
{
    return asset_loader_content::S("package_" + std::to_string(packageRevision) + asset_loader_content::kGameExtension);
}

// Null is returned just for text that is no JSON object. A manifest without a usable "files"
// member comes back with no files, and an entry that is refused is logged and left out while the
// rest are kept.
PackageManifest* PackageManifest::FromJson(System::String* text)
{
    rapidjson::Document document;
    if (!asset_loader_content::ParseRecord(document, text, "package manifest"))
        return nullptr;
    // Read through a const view: the library's member iterators compare
    // unambiguously only as const ones.
    const rapidjson::Value& record = document;
    auto* manifest = ro2ded::New<PackageManifest>();
    auto revision = record.FindMember("packageRevision");
    if (revision != record.MemberEnd() && revision->value.IsInt64())
        manifest->packageRevision = revision->value.GetInt64();
    auto number = record.FindMember("versionNumber");
    if (number != record.MemberEnd() && number->value.IsInt())
        manifest->versionNumber = number->value.GetInt();
    auto files = record.FindMember("files");
    if (files == record.MemberEnd() || !files->value.IsObject())
        return manifest;
    for (const auto& member : files->value.GetObject())
    {
        const std::string name(member.name.GetString(), member.name.GetStringLength());
        // Names from the server never leave the staging or package folder.
        if (!FileCompression::IsSafeEntryPath(name.c_str()) || !member.value.IsObject())
        {
            GameLog::LogError(asset_loader_content::S("AssetLoader: refused the package file \"" + name + "\""));
            continue;
        }
        auto* file = ro2ded::New<PackageFile>();
        file->name = asset_loader_content::S(name);
        auto version = member.value.FindMember("fileVersion");
        if (version != member.value.MemberEnd() && version->value.IsString())
            file->fileVersion = asset_loader_content::S(version->value.GetString());
        auto size = member.value.FindMember("size");
        if (size != member.value.MemberEnd() && size->value.IsInt64())
            file->size = size->value.GetInt64();
        // A negative size would shrink the download total below the disk check.
        if (file->size < 0)
        {
            GameLog::LogError(
                asset_loader_content::S("AssetLoader: refused the package file \"" + name + "\" with a negative size"));
            continue;
        }
        // Assigning by key means that a name given twice keeps the later entry, where adding would
        // fail on the second.
        manifest->files->set_Item(file->name, file);
    }
    return manifest;
}

// The dictionary is made here so that a new manifest can be filled or walked at once, even when
// its record lists no files.
PackageManifest::PackageManifest()
    : files(ro2ded::New<System::Collections::Generic::Dictionary<System::String*, PackageFile*>>())
{
}

void PackageManifest::DefineClass(ro2ded::ClassBuilder<PackageManifest>& c)
{
    c.Name("Assembly-CSharp.dll", "", "PackageManifest")
        .Field("packageRevision", &PackageManifest::packageRevision)
        .Field("files", &PackageManifest::files)
        .Field("versionNumber", &PackageManifest::versionNumber);
}

// ---- Versions ----

System::String* AssetLoader::PersistentRoot()
{
    return persistentRootOverride != nullptr ? persistentRootOverride : StoragePaths::PersistentRoot();
}

// The suppression setting counts for one of the two platforms alone. Elsewhere the answer is
// false, which makes CheckPackageVersion report nothing to do and ClearLocalPackageData leave the
// folders untouched.
bool AssetLoader::IsPlatformWithPackageUpdate()
{
    const int32_t platform = DeviceServices::CurrentPlatform();
    return platform == asset_loader_content::kWindowsPlayer ||
           (platform == asset_loader_content::kAndroid && !GameConfig::PackageUpdateSuppressed());
}

// In bundle mode 0 there is nothing to ask the server, and done runs before this call returns. In
// other modes it runs later, from the fetch, so callers must cope with both.
void AssetLoader::StartUpdate(int32_t versionNumber, LoaderDoneCallback* done)
{
    if (bundleMode == 0)
    {
        if (done != nullptr)
            done->Invoke();
        return;
    }
    CheckVersionOnServer(versionNumber, done);
}

void AssetLoader::CheckVersionOnServer(int32_t versionNumber, LoaderDoneCallback* done)
{
    ReportStatus(asset_loader_content::S("Checking the content version"));
    // The stored record is read once and then kept in memory; a retry on the next server does not
    // read it again.
    if (localVersion == nullptr)
    {
        localVersion = LoadVersion();
        GameLog::Log(localVersion != nullptr ? localVersion->ToStringImpl()
                                             : asset_loader_content::S("AssetLoader: no local version record"));
    }
    // -1 stands for the version already here. With a local record of version 7 it asks for
    // version_7.dat, with no record for version_0.dat; any other argument is used as given.
    const int32_t number =
        versionNumber != -1 ? versionNumber : (localVersion != nullptr ? localVersion->versionNumber : 0);
    // The time stamp makes every fetch URL new, past any cache on the way.
    System::String* url = asset_loader_content::S(asset_loader_content::U(serverUrl) + "/" +
                                                  asset_loader_content::U(VersionInfo::FileNameOf(number)) +
                                                  "?t=" + std::to_string(System::DateTime::get_Now().get_Ticks()));
    GameLog::Log(System::String::Concat(asset_loader_content::S("AssetLoader: version record from "), url));
    AssetLoader* self = this;
    auto* received = WwwDoneCallback::FromLambda(
        [self, done](DazazEngine::WWW* www)
        {
            VersionInfo* remote = VersionInfo::FromJson(www->get_text());
            // The lines below use remote without testing it again, so this path counts on
            // ReportError not returning.
            if (remote == nullptr)
                self->ReportError(asset_loader_content::S("AssetLoader: the version record does not read"));
            // Must be set before SaveVersion, which takes its number from remoteVersion.
            self->remoteVersion = remote;
            GameLog::Log(remote->ToStringImpl());
            // A record with the same version number but new revisions is not stored here, so the
            // record on disk still shows the old revisions until SaveRemoteVersion writes the
            // whole one.
            if (self->localVersion == nullptr || self->localVersion->versionNumber != remote->versionNumber)
                self->SaveVersion();
            if (done != nullptr)
                done->Invoke();
        });
    auto* failed = LoaderTextCallback::FromLambda(
        [self, versionNumber, done](System::String* text)
        {
            // The next server, if any, gets its own attempts; the one that
            // answers serves every later fetch of the run.
            const int32_t at = self->serverUrls != nullptr ? self->serverUrls->IndexOf(self->serverUrl) : -1;
            // With three addresses the index goes 0, 1, 2; at 2 the test 3 < 3 fails and the error
            // is reported. When there is no list, or the current address is not in it, the index
            // is -1 and no other server is tried.
            if (at >= 0 && at + 1 < self->serverUrls->get_Count())
            {
                self->serverUrl = self->serverUrls->get_Item(at + 1);
                // The caller's original argument is passed on, so -1 is worked out afresh. done
                // goes along as well and still runs at most once, from the server that answers.
                self->CheckVersionOnServer(versionNumber, done);
                return;
            }
            System::String* message =
                System::String::Concat(asset_loader_content::S("The content server cannot be reached: "), text);
            // A loader without an error handler shows the message as its status, so the failure is
            // visible either way.
            if (self->onError != nullptr)
                self->onError->Invoke(message);
            else
                self->ReportStatus(message);
            // Raised after the handler has been told. done is not called on this path, so whatever
            // waits for it does not go on without a version record.
            ro2ded::RaiseInvalidOperationException(asset_loader_content::U(text).c_str());
        });
    WebFetch(this, url, received, failed, 3, 2.0f);
}

// Like StartUpdate, bundle mode 0 calls done before returning; otherwise the routine carries done
// and works on its own.
void AssetLoader::StartPreload(LoaderDoneCallback* done)
{
    if (bundleMode == 0)
    {
        if (done != nullptr)
            done->Invoke();
        return;
    }
    auto* routine = ro2ded::New<PreloadRoutine>();
    routine->loader = this;
    routine->done = done;
    StartRoutine(routine);
}

// True means there is nothing to wait for, and callback is then not called from here. False means
// a manifest fetch is under way and callback has been handed on to it. The caller must go on by
// itself in the first case and must not in the second.
bool AssetLoader::CheckPackageVersion(LoaderDoneCallback* callback)
{
    if (!IsPlatformWithPackageUpdate())
        return true;
    PackageManifest* local = packageManifest;
    VersionInfo* remote = remoteVersion;
    // Without both records there is nothing to compare, so the start-up goes on with the files it
    // has.
    if (local == nullptr || remote == nullptr)
        return true;
    // Within one version number a lower remote revision is no reason to fetch: local 5 against
    // remote 5 or 4 is done, against 6 it fetches. When the version numbers differ, any difference
    // in revision leads to a fetch, a lower remote one included.
    if (local->versionNumber == remote->versionNumber)
    {
        if (local->packageRevision >= remote->packageRevision)
            return true;
    }
    else if (local->packageRevision == remote->packageRevision)
    {
        // The files are the same and just the version number has moved, so it is enough to stamp
        // the manifest with the new number; the next check then takes the first branch.
        SavePackageManifest(true);
        return true;
    }
    System::String* url =
        asset_loader_content::S(asset_loader_content::U(serverUrl) + kPackagePath +
                                asset_loader_content::U(PackageManifest::FileNameOf(remote->packageRevision)));
    GameLog::Log(System::String::Concat(asset_loader_content::S("AssetLoader: package manifest from "), url));
    AssetLoader* self = this;
    asset_loader_content::FetchListing(
        this, url,
        WebRequestDoneCallback::FromLambda(
            [self, callback](DazazEngine::Networking::DazazWebRequest* request)
            { self->OnRemotePackageManifest(request->get_downloadHandler()->get_text(), callback); }));
    return false;
}

// Exactly one of the two buttons' actions is meant to continue the flow: start on acceptance, done
// on an optional refusal. start is invoked without a null test and must be given, while done may
// be null.
void AssetLoader::AskToDownload(int64_t bytes, DialogAction* start, LoaderDoneCallback* done)
{
    AssetLoader* self = this;
    // Read when the question is asked and captured by value, so the button's label and its action
    // agree even if remoteVersion is replaced while the dialog is open.
    const bool mandatory = remoteVersion != nullptr && remoteVersion->mandatory;
    MessageBoxSeam::ShowDialog(asset_loader_content::S("An update of " +
                                                       asset_loader_content::U(FormatSize(bytes, true)) +
                                                       " is available. Download it now?"),
                               DialogAction::FromLambda(
                                   [self, start]
                                   {
                                       // Asked once a run.
                                       self->updateConfirmed = true;
                                       start->Invoke();
                                   }),
                               DialogAction::FromLambda(
                                   [self, mandatory, done]
                                   {
                                       // A mandatory update cannot be declined: the start-up ends.
                                       if (mandatory)
                                       {
                                           // A null message marks the end of the start-up as the
                                           // user's choice, not a failure with a text to show.
                                           // done is not called.
                                           if (self->onError != nullptr)
                                               self->onError->Invoke(nullptr);
                                       }
                                       else if (done != nullptr)
                                           done->Invoke();
                                   }),
                               3, "Download", mandatory ? "Quit" : "Later");
}

// Queues the files whose version differs from the installed one and that are not staged yet, then
// starts the download or asks first. The total covers the queue alone, so after an interrupted
// update the question names just what is still to fetch.
void AssetLoader::OnRemotePackageManifest(System::String* text, LoaderDoneCallback* done)
{
    PackageManifest* remote = PackageManifest::FromJson(text);
    if (remote == nullptr)
        ReportError(asset_loader_content::S("AssetLoader: the server's package manifest does not read"));
    int64_t total = 0;
    auto* queue = ro2ded::New<System::Collections::Generic::Queue<PackageFile*>>();
    for (auto pair : *remote->files)
    {
        PackageFile* file = pair.get_Value();
        PackageFile* local = nullptr;
        // An update replaces files that the local manifest knows and adds none; ApplyPackageFiles
        // holds to the same rule when installing.
        if (packageManifest == nullptr || !packageManifest->files->TryGetValue(pair.get_Key(), local))
        {
            GameLog::LogError(
                System::String::Concat(asset_loader_content::S("AssetLoader: no local package file "), pair.get_Key()));
            continue;
        }
        // Versions are texts compared for equality, not order, so a server that goes back to an
        // earlier version is followed too.
        if (System::String::Equals(local->fileVersion, file->fileVersion))
            continue;
        System::String* staged = StagedPath(file);
        // The staged name contains the version, so a file found under it belongs to this very
        // version and needs no second download.
        if (staged == nullptr || FileStore::FileExists(staged))
            continue;
        // Sizes come from the server: a sum past the range asks for all the space there is.
        if (__builtin_add_overflow(total, file->size, &total))
            total = INT64_MAX;
        queue->Enqueue(file);
    }
    // Built even when the queue is empty, which happens when the changed files are all staged
    // already: the routine still gets the manifest it has to finish.
    auto* routine = ro2ded::New<PackageDownloadRoutine>();
    routine->loader = this;
    routine->manifest = remote;
    routine->queue = queue;
    routine->totalBytes = total;
    routine->done = done;
    // updateConfirmed is also tested for the bundle index, so one acceptance covers both downloads
    // of a run.
    if (Reachability() == asset_loader_content::kLocalNetwork || updateConfirmed)
    {
        StartRoutine(routine);
        return;
    }
    AssetLoader* self = this;
    AskToDownload(total, DialogAction::FromLambda([self, routine] { self->StartRoutine(routine); }), done);
}

// Follows the contract of CheckPackageVersion: true leaves the caller to go on and does not use
// callback, false hands callback to the index fetch.
bool AssetLoader::CheckIndexVersion(LoaderDoneCallback* callback)
{
    if (bundleMode == 0)
        return true;
    if (index == nullptr || remoteVersion == nullptr)
        return true;
    // The index keeps the version number it was last used with in runVersion. With equal numbers
    // just a higher remote revision fetches; with different ones an equal revision needs no more
    // than a new stamp on the saved index.
    if (index->runVersion == remoteVersion->versionNumber)
    {
        if (index->revision >= remoteVersion->indexRevision)
            return true;
    }
    else if (index->revision == remoteVersion->indexRevision)
    {
        SaveIndex(true);
        return true;
    }
    StartIndexCheck(callback);
    return false;
}

// remoteVersion must be set; CheckIndexVersion has tested it before coming here.
void AssetLoader::StartIndexCheck(LoaderDoneCallback* done)
{
    // Copied now and carried through both fetches, so the index that arrives is compared with the
    // revision this request named, not with whatever remoteVersion holds by then.
    const int64_t asked = remoteVersion->indexRevision;
    System::String* url =
        asset_loader_content::S(asset_loader_content::U(serverUrl) + kIndexPath +
                                asset_loader_content::U(BundleIndex::CompressedIndexFileNameOf(asked)));
    AssetLoader* self = this;
    asset_loader_content::FetchListing(
        this, url,
        WebRequestDoneCallback::FromLambda(
            [self, url, asked, done](DazazEngine::Networking::DazazWebRequest* request)
            {
                DazazEngine::Networking::DownloadHandler* handler = request->get_downloadHandler();
                // The index goes on as raw bytes because the signature covers exactly these bytes;
                // it is parsed after that check. A missing handler is passed on as null and fails
                // verification.
                self->FetchIndexSignature(url, handler != nullptr ? handler->get_data() : nullptr, asked, done);
            }));
}

void AssetLoader::FetchIndexSignature(System::String* indexUrl, System::ArrayOf<uint8_t>* index, int64_t askedRevision,
                                      LoaderDoneCallback* done)
{
    // The index's digests decide which fetched bundles, and with them which
    // scripts, are taken: its bytes are used only with the build's signature
    // of them, which the content's builder writes beside it.
    System::String* url = asset_loader_content::S(asset_loader_content::U(indexUrl) + kIndexSignatureSuffix);
    AssetLoader* self = this;
    // The signature's own length is the size cap, so a longer answer has no room to be taken as
    // one.
    StartRoutine(RetryingRequestRoutine::ForLoader(
        url, int64_t(codesign::kSignatureBytes),
        WebRequestDoneCallback::FromLambda(
            [self, indexUrl, index, askedRevision, done](DazazEngine::Networking::DazazWebRequest* request)
            {
                DazazEngine::Networking::DownloadHandler* handler = request->get_downloadHandler();
                System::ArrayOf<uint8_t>* signature = handler != nullptr ? handler->get_data() : nullptr;
                // Verify receives the signature as a bare pointer without a length, so the length
                // must be tested first; && makes sure that Verify is not reached with null or with
                // too few bytes.
                const bool verified = index != nullptr && signature != nullptr &&
                                      size_t(signature->get_Length()) == codesign::kSignatureBytes &&
                                      codesign::Verify(index->Data(), size_t(index->get_Length()), signature->Data());
                if (!verified)
                    self->ReportError(asset_loader_content::S(
                        "AssetLoader: the server's bundle index " + asset_loader_content::U(indexUrl) +
                        " does not carry this build's signature; it is not used"));
                self->OnRemoteIndex(index, askedRevision, done);
            }),
        LoaderTextCallback::FromLambda([self](System::String* text) { self->ReportError(text); })));
}

// Parses and checks the index before anything in the loader changes, then either finishes at once,
// applies the difference, or asks the user first.
void AssetLoader::OnRemoteIndex(System::ArrayOf<uint8_t>* bytes, int64_t askedRevision, LoaderDoneCallback* done)
{
    BundleIndex* remote = bytes != nullptr ? BundleIndex::Read(bytes, true) : nullptr;
    if (remote == nullptr)
        ReportError(asset_loader_content::S("AssetLoader: the server's bundle index does not read"));
    // The signature proves where the index came from, not that it is the one
    // asked for (an older signed index served under the next name would leave
    // the version record and the index apart) nor that its fields are sound.
    if (remote->revision != askedRevision)
        ReportError(asset_loader_content::S("AssetLoader: the server's bundle index has revision " +
                                            std::to_string(remote->revision) + " where revision " +
                                            std::to_string(askedRevision) + " was asked for; it is not used"));
    if (const std::string why = asset_loader_content::UnsoundEntryField(remote); !why.empty())
        ReportError(asset_loader_content::S("AssetLoader: the server's bundle index " + why + "; it is not used"));
    const bool localNetwork = Reachability() == asset_loader_content::kLocalNetwork;
    // DownloadNow reads this later: 0 forbids fetching a waiting bundle on demand, 1 allows it
    // while the device is on the local network.
    backgroundMode = localNetwork ? 1 : 0;
    BundleIndexDiff* diff = BundleIndexDiff::Compute(index, remote);
    // No difference: the same revision, or no index.
    if (diff == nullptr)
    {
        ReportStatus(asset_loader_content::S("The content is up to date"));
        if (done != nullptr)
            done->Invoke();
        return;
    }
    // No question is asked on the local network, after an earlier acceptance, or while the local
    // index still has a background part.
    if (localNetwork || index->hasBackgroundPart || updateConfirmed)
        return ApplyIndexDiff(diff, done);
    AssetLoader* self = this;
    // The diff waits with the dialog and may be applied much later, which is why ApplyIndexDiff
    // compares its starting revision with the index again.
    AskToDownload(diff->totalBytes, DialogAction::FromLambda([self, diff, done] { self->ApplyIndexDiff(diff, done); }),
                  done);
}

// Writes the index as it stands, unless bundles were dropped. Then a copy without them is written,
// and the index in memory stays whole for the rest of the run.
void AssetLoader::SaveIndex(bool takeRemoteVersion)
{
    if (index == nullptr)
        return;
    if (takeRemoteVersion && remoteVersion != nullptr)
        index->runVersion = remoteVersion->versionNumber;
    BundleIndex* saved = index;
    if (droppedBundles != nullptr && droppedBundles->get_Count() > 0)
    {
        saved = ro2ded::New<BundleIndex>();
        saved->runVersion = index->runVersion;
        // With the real revision the next start would find the stored index level with the server,
        // and the dropped bundles would not be noticed as missing.
        saved->revision = kUncheckedRevision;
        saved->buildA = index->buildA;
        saved->buildB = index->buildB;
        saved->buildC = index->buildC;
        saved->stamp = index->stamp;
        saved->format = index->format;
        saved->extra = index->extra;
        saved->hasBackgroundPart = index->hasBackgroundPart;
        // The copy shares the entry objects with the live index; it has a dictionary of its own,
        // so leaving names out does not touch index->entries.
        for (auto pair : *index->entries)
            if (!droppedBundles->Contains(pair.key))
                saved->entries->Add(pair.key, pair.value);
    }
    if (System::String* path = asset_loader_content::InRoot(kIndexFile))
        BundleIndex::Write(saved, path, true);
}

// With no local record the remote one becomes the local one, the same object under two fields.
// Otherwise just the version number is taken over, so the stored record goes on stating the
// revisions that are really here.
void AssetLoader::SaveVersion()
{
    if (localVersion == nullptr)
        localVersion = remoteVersion;
    else if (remoteVersion != nullptr)
        localVersion->versionNumber = remoteVersion->versionNumber;
    if (localVersion != nullptr)
        FileStore::WriteText(asset_loader_content::InRoot(kVersionFile), localVersion->ToJson());
}

// Stores the server's record with its revisions, which amounts to saying that this content is now
// installed. localVersion in memory is not changed.
void AssetLoader::SaveRemoteVersion()
{
    if (remoteVersion != nullptr)
        FileStore::WriteText(asset_loader_content::InRoot(kVersionFile), remoteVersion->ToJson());
}

// A missing file and a record that does not read both give null, and CheckVersionOnServer treats
// both as having no local version.
VersionInfo* AssetLoader::LoadVersion()
{
    System::String* path = asset_loader_content::InRoot(kVersionFile);
    if (path == nullptr || !FileStore::FileExists(path))
        return nullptr;
    return VersionInfo::FromJson(FileStore::ReadText(path));
}

void AssetLoader::ClearLocalData()
{
    // Reset before the work, so the request to clear is used up even if part of the deletion
    // fails.
    clearOnExit = false;
    // Each half catches managed exceptions itself, so a failure among the package files does not
    // keep the bundle data from being cleared.
    ClearLocalPackageData();
    ClearLocalBundleData();
}

void AssetLoader::ClearLocalPackageData()
{
    if (IsPlatformWithPackageUpdate())
    {
        try
        {
            // The manifest goes before the folders: if a deletion below throws, no manifest is
            // left behind that describes files which may be partly gone.
            asset_loader_content::DeleteLogged(
                FileStore::SafeJoin(PackageFolder(), asset_loader_content::S(kPackageManifestFile)));
            if (FileStore::DeleteFolder(StagingFolder(), true))
                GameLog::Log(
                    asset_loader_content::S("AssetLoader: deleted " + asset_loader_content::U(StagingFolder())));
            if (FileStore::DeleteFolder(PackageFolder(), true))
                GameLog::Log(
                    asset_loader_content::S("AssetLoader: deleted " + asset_loader_content::U(PackageFolder())));
        }
        catch (const ro2ded::ManagedException& e)
        {
            GameLog::LogError(asset_loader_content::S("AssetLoader: clearing the package files failed: " +
                                                      asset_loader_content::U(e.GetException()->get_Message())));
        }
    }
}

void AssetLoader::ClearLocalBundleData()
{
    if (bundleMode == 0)
        return;
    try
    {
        // The records go first here as well, so that an interrupted clearing does not leave an
        // index naming bundles whose files were deleted.
        asset_loader_content::DeleteLogged(asset_loader_content::InRoot(kVersionFile));
        asset_loader_content::DeleteLogged(asset_loader_content::InRoot(kIndexFile));
        asset_loader_content::DeleteLogged(asset_loader_content::InRoot(kBackgroundListFile));
        System::String* folder =
            downloadFolderOverride != nullptr ? downloadFolderOverride : StoragePaths::DownloadFolder();
        if (FileStore::DeleteFolder(folder, true))
            GameLog::Log(asset_loader_content::S("AssetLoader: deleted " + asset_loader_content::U(folder)));
        // A cache that could not be cleaned is logged and nothing more; the files above are gone
        // by then.
        const bool cleaned = DazazEngine::Caching::CleanCache();
        GameLog::Log(asset_loader_content::S(std::string("AssetLoader: the download cache was ") +
                                             (cleaned ? "cleaned" : "not cleaned")));
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(asset_loader_content::S("AssetLoader: clearing the local data failed: " +
                                                  asset_loader_content::U(e.GetException()->get_Message())));
    }
}

System::String* AssetLoader::PackageFolder()
{
    return packageFolderOverride != nullptr ? packageFolderOverride : StoragePaths::PackageFolder();
}

System::String* AssetLoader::StagingFolder()
{
    return stagingFolderOverride != nullptr ? stagingFolderOverride : StoragePaths::StagingFolder();
}

// The download and the installation both get the path from here, which keeps them on the same
// file. The result can be null when SafeJoin gives no path.
System::String* AssetLoader::StagedPath(PackageFile* file)
{
    return FileStore::SafeJoin(StagingFolder(), ro2ded::NullCheck(file)->StagedFileName());
}

void AssetLoader::DeleteStagingFolder()
{
    FileStore::DeleteFolder(StagingFolder(), true);
}

// The stamp changes the manifest in memory as well as on disk, so a second CheckPackageVersion in
// the same run sees matching numbers.
void AssetLoader::SavePackageManifest(bool takeRemoteVersion)
{
    if (packageManifest == nullptr)
        return;
    if (takeRemoteVersion && remoteVersion != nullptr)
        packageManifest->versionNumber = remoteVersion->versionNumber;
    FileStore::WriteText(FileStore::SafeJoin(PackageFolder(), asset_loader_content::S(kPackageManifestFile)),
                         packageManifest->ToJson());
}

// Starts the bundle download for a diff, or calls callback when there is nothing to apply. In the
// first case callback belongs to the routine and is not called here.
void AssetLoader::ApplyIndexDiff(BundleIndexDiff* diff, LoaderDoneCallback* callback)
{
    // A diff holds just for the revision it was computed from. One from 10 to 11 applies while the
    // index is at 10; with the index already at 11 the first comparison fails, the mismatch is
    // logged and the flow goes on.
    if (diff != nullptr && index != nullptr && diff->oldRevision == index->revision &&
        diff->newRevision != index->revision)
    {
        // Done while the index still has the old entries, because they give the locations of the
        // files to delete.
        DeleteRemovedBundles(diff);
        auto* routine = ro2ded::New<UpdateDownloadRoutine>();
        routine->loader = this;
        routine->diff = diff;
        routine->done = callback;
        StartRoutine(routine);
        return;
    }
    // The case left out here is a diff that starts at the local revision and also ends there:
    // nothing is to be done, and that is no error.
    if (diff == nullptr || index == nullptr || diff->oldRevision != index->revision)
        GameLog::LogError(asset_loader_content::S("AssetLoader: the index difference does not start at the local "
                                                  "revision"));
    if (callback != nullptr)
        callback->Invoke();
}

// Installs the staged files over the package folder and then makes the manifest current. That
// order matters: if the work stops halfway, the stored manifest still names the old versions, and
// the files count as changed again.
void AssetLoader::ApplyPackageFiles(PackageManifest* manifest)
{
    // Collected during the loop and put back after it, because changing the dictionary while it is
    // walked would upset the walk. The vector is one the collector knows, since it holds managed
    // pointers.
    ro2ded::gc_vector<std::pair<System::String*, PackageFile*>> kept;
    for (auto pair : *ro2ded::NullCheck(manifest)->files)
    {
        System::String* name = pair.get_Key();
        PackageFile* file = pair.get_Value();
        PackageFile* local = nullptr;
        if (packageManifest == nullptr || !packageManifest->files->TryGetValue(name, local) || local == nullptr)
        {
            GameLog::LogError(asset_loader_content::S("AssetLoader: the package file " + asset_loader_content::U(name) +
                                                      " is not installed here"));
            continue;
        }
        if (System::String::Equals(local->fileVersion, file->fileVersion))
            continue;
        // The name becomes part of a path to write to, so it is tested here again, whatever built
        // the manifest.
        if (IsUnsafeBundleName(name))
        {
            GameLog::LogError(asset_loader_content::S("AssetLoader: refused the package file named " +
                                                      asset_loader_content::U(name)));
            continue;
        }
        System::ArrayOf<uint8_t>* bytes = FileStore::ReadBytes(StagedPath(file));
        // In a protected file the compressed data lies inside the wrapping, so the order is fixed:
        // unwrap, decompress, wrap again, write. Decompressing first would work on wrapped bytes.
        if (AppUtil::IsProtectedFile(name))
            bytes = AppUtil::UnwrapProtected(bytes);
        try
        {
            bytes = FileCompression::Decompress(bytes);
        }
        catch (const ro2ded::ManagedException& e)
        {
            // The installed file and its version stay, so the next update
            // fetches this one again.
            GameLog::LogError(asset_loader_content::S("AssetLoader: the package file " + asset_loader_content::U(name) +
                                                      " was not installed: " + e.what()));
            kept.push_back({name, local});
            continue;
        }
        if (AppUtil::IsProtectedFile(name))
            bytes = AppUtil::WrapProtected(bytes);
        // The installed file carries an extra suffix after the manifest's name, so the two names
        // are not interchangeable.
        System::String* target = FileStore::SafeJoin(
            PackageFolder(), asset_loader_content::S(asset_loader_content::U(name) + kPackageSuffix));
        GameLog::Log(asset_loader_content::S("AssetLoader: installing " + asset_loader_content::U(target)));
        FileStore::WriteBytes(target, bytes);
    }
    // If version "4" of a file did not decompress over an installed "3", the manifest goes back to
    // the record with "3", and so states what is on disk.
    for (const auto& [name, local] : kept)
        manifest->files->set_Item(name, local);
    packageManifest = manifest;
    SavePackageManifest(true);
}

// True for null, for an empty name and for one that is refused as an entry path. It is asked
// before a name from an index or a manifest is turned into a path to write or delete.
bool AssetLoader::IsUnsafeBundleName(System::String* name)
{
    return System::String::IsNullOrEmpty(name) ||
           !FileCompression::IsSafeEntryPath(asset_loader_content::U(name).c_str());
}

// Puts a finished download in place of the old entry of that name, removes the old file and moves
// the progress counts.
void AssetLoader::OnBundleDownloaded(BundleEntry* entry)
{
    if (entry == nullptr || IsUnsafeBundleName(entry->name))
    {
        GameLog::LogError(asset_loader_content::S("AssetLoader: refused the downloaded bundle name " +
                                                  asset_loader_content::U(entry ? entry->name : nullptr)));
        return;
    }
    // An unpacking that ends after the loader shut down (its index gone)
    // has nothing to record.
    if (index == nullptr)
    {
        GameLog::LogError(asset_loader_content::S("AssetLoader: " + asset_loader_content::U(entry->name) +
                                                  " arrived after the loader shut down; it is not recorded"));
        return;
    }
    // Marks the file as a downloaded one. DropUnopenedBundle and a later replacement delete files
    // just for entries with this flag cleared.
    entry->inPackage = false;
    BundleEntry* old = index->GetEntry(entry->name);
    if (old != nullptr && !old->inPackage)
    {
        // A file that cannot be deleted costs space and no more, so the failure is logged and the
        // new entry is still recorded.
        try
        {
            System::String* path = old->FileLocation(DownloadFolder());
            if (path != nullptr && FileStore::FileExists(path))
                FileStore::DeleteFile(path);
        }
        catch (const ro2ded::ManagedException& e)
        {
            GameLog::LogException(e.GetException());
        }
    }
    index->entries->set_Item(entry->name, entry);
    // With 3 bundles and 900 bytes left, an entry of 200 bytes leaves 2 and 700.
    // OnBundleDownloadFailed moves the same counts.
    finishedCount += 1;
    remainingCount -= 1;
    remainingBytes -= entry->size;
}

// A failed bundle is no longer outstanding either, so the counts move as for a success, and they
// do so before the error is reported. A null entry counts as 0 bytes.
void AssetLoader::OnBundleDownloadFailed(BundleEntry* entry, System::String* message)
{
    finishedCount += 1;
    remainingCount -= 1;
    remainingBytes -= entry != nullptr ? entry->size : 0;
    ReportError(message);
}

// Removes a downloaded bundle that would not open and saves an index without it, so that it counts
// as missing at the next start. The entry stays in the index in memory.
void AssetLoader::DropUnopenedBundle(System::String* bundleName)
{
    BundleEntry* entry = index != nullptr ? index->GetEntry(bundleName) : nullptr;
    // A bundle from the package has no download to delete, and one that the index does not know
    // has no entry to drop; both are just logged.
    if (entry == nullptr || entry->inPackage || IsUnsafeBundleName(bundleName))
    {
        GameLog::LogError(asset_loader_content::S("AssetLoader: the bundle " + asset_loader_content::U(bundleName) +
                                                  " does not open"));
        return;
    }
    try
    {
        System::String* path = entry->FileLocation(DownloadFolder());
        if (path != nullptr && FileStore::FileExists(path))
            FileStore::DeleteFile(path);
    }
    catch (const ro2ded::ManagedException& e)
    {
        // Even when the file stays, the name is dropped below, and the saved index no longer
        // vouches for it.
        GameLog::LogException(e.GetException());
    }
    if (droppedBundles == nullptr)
        droppedBundles = ro2ded::New<BundleNameList>();
    // The same bundle can fail to open more than once in a run; its name is listed a single time.
    if (!droppedBundles->Contains(bundleName))
        droppedBundles->Add(bundleName);
    SaveIndex(false);
    GameLog::LogError(asset_loader_content::S("AssetLoader: the bundle " + asset_loader_content::U(bundleName) +
                                              " does not open; it is dropped and fetched again by the next update"));
}

// Compares the length stated in an archive's header with the bytes at hand and returns a text
// describing the mismatch. Null means no objection, which includes data this test cannot judge:
// zip archives and files with another signature.
System::String* AssetLoader::CheckBundleBytes(BundleEntry* entry, System::ArrayOf<uint8_t>* bytes)
{
    if (entry == nullptr || bytes == nullptr || entry->kind == BundleEntry::kZipArchive)
        return nullptr;
    // The archive header: signature, format version, two version texts,
    // then the whole file's length, big-endian.
    const uint8_t* data = bytes->Data();
    const size_t size = static_cast<size_t>(bytes->get_Length());
    static constexpr char kSignature[] = "DazazFS";
    // sizeof counts the closing zero, so 8 bytes are compared and the signature must be followed
    // by a zero byte. The size is tested first to keep memcmp inside the data.
    if (size < sizeof(kSignature) || std::memcmp(data, kSignature, sizeof(kSignature)) != 0)
        return nullptr;
    // 8 bytes of signature and 4 of format version put the first text at offset 12.
    size_t at = sizeof(kSignature) + 4;
    // Each round moves past one zero-ended text: with texts of 5 and 11 characters the offset goes
    // from 12 to 18 to 30. If no zero is found it becomes size + 1, which ends the loop and makes
    // the length test below fail.
    for (int text = 0; text < 2 && at <= size; ++text)
    {
        const void* end = at < size ? std::memchr(data + at, 0, size - at) : nullptr;
        at = end != nullptr ? static_cast<size_t>(static_cast<const uint8_t*>(end) - data) + 1 : size + 1;
    }
    // The eight length bytes must lie inside the data before they are read. This one test also
    // catches a text without an end and a file shorter than the fixed part.
    if (at + 8 > size)
        return asset_loader_content::S("the bundle " + asset_loader_content::U(entry->name) +
                                       " is too short for its header");
    // Shifting by 8 before each byte puts the first one highest: six zero bytes, then 01 and 2C,
    // give 300.
    uint64_t stated = 0;
    for (int i = 0; i < 8; ++i)
        stated = (stated << 8) | data[at + i];
    if (stated == size)
        return nullptr;
    return asset_loader_content::S("the bundle " + asset_loader_content::U(entry->name) + " has " +
                                   std::to_string(size) + " bytes, its header states " + std::to_string(stated));
}

// Deletes the files of bundles that the new index no longer has and takes their entries out of the
// local one. It walks the diff's list, not the entries, so removing entries on the way is allowed.
void AssetLoader::DeleteRemovedBundles(BundleIndexDiff* diff)
{
    if (diff == nullptr || diff->removed == nullptr || diff->removed->get_Count() == 0 || index == nullptr)
        return;
    for (int32_t i = 0; i < diff->removed->get_Count(); ++i)
    {
        System::String* name = diff->removed->get_Item(i);
        if (IsUnsafeBundleName(name))
        {
            GameLog::LogError(asset_loader_content::S("AssetLoader: refused to delete the bundle named " +
                                                      asset_loader_content::U(name)));
            continue;
        }
        BundleEntry* entry = index->GetEntry(name);
        // Nothing is recorded under this name; a name listed twice comes here the second time.
        if (entry == nullptr)
            continue;
        System::String* path = entry->DownloadLocation(DownloadFolder());
        if (path != nullptr && FileStore::FileExists(path))
            FileStore::DeleteFile(path);
        // The entry goes last, since it gives the path, and it stays if the deletion throws.
        index->entries->Remove(name);
    }
}

// True when the download may go ahead. Platforms that are not mobile are not measured. On a
// shortage false is returned and, when there is a handler, the missing amount is reported.
bool AssetLoader::CheckDiskSpace(int64_t neededBytes)
{
    if (!DazazEngine::Application::ApplicationIsMobilePlatform())
        return true;
    // A float keeps 24 significant bits, so larger readings are rounded; from 8 GiB on, the steps
    // are 1024 bytes or more.
    const float reported = static_cast<float>(DeviceServices::GetDiskFreeSize());
    int64_t freeBytes = static_cast<int64_t>(reported);
    // Rounds down to a multiple of 1024: 5000000 becomes 4999168. A need of 6000000 bytes is then
    // reported as 1000832 short.
    freeBytes -= freeBytes % 1024;
    if (freeBytes >= neededBytes)
        return true;
    if (onError == nullptr)
        return false;
    onError->Invoke(asset_loader_content::S(
        "Not enough free space: " + asset_loader_content::U(FormatSize(neededBytes - freeBytes, true)) +
        " more needed"));
    return false;
}

// ---- Background downloads ----

int32_t AssetLoader::Reachability()
{
    return DazazEngine::Application::get_internetReachability();
}

// Prepares the background download: an empty set for the names being fetched, and the byte total
// of the bundles still listed. Until the set exists, DownloadNow refuses to fetch.
void AssetLoader::BuildBackgroundQueue()
{
    if (index == nullptr || !index->hasBackgroundPart)
        return;
    backgroundNames = ro2ded::New<NameSet>();
    if (backgroundList != nullptr && backgroundList->items != nullptr)
        for (auto pair : *backgroundList->items)
        {
            BundleEntry* entry = index->GetEntry(pair.get_Key());
            // A listed name without an entry has no known size, so it is logged and adds nothing
            // to the total.
            if (entry == nullptr)
            {
                GameLog::LogError(asset_loader_content::S("AssetLoader: the background bundle " +
                                                          asset_loader_content::U(pair.get_Key()) +
                                                          " is not in the index"));
                continue;
            }
            backgroundTotalBytes += entry->size;
        }
    backgroundRemainingBytes = backgroundTotalBytes;
}

// A bundle waits for as long as it is in the background list; FinishBackgroundBundle takes it out
// once its file is in place.
bool AssetLoader::IsWaitingForDownload(System::String* bundleName)
{
    return backgroundList != nullptr && backgroundList->items != nullptr && bundleName != nullptr &&
           backgroundList->items->ContainsKey(bundleName);
}

// The return value says whether the bundle is listed, not whether it has a text: a listed bundle
// with a null text gives true and String::Empty().
bool AssetLoader::TryGetBackgroundText(System::String* bundleName, System::String*& text)
{
    text = System::String::Empty();
    System::String* listed = nullptr;
    if (backgroundList == nullptr || backgroundList->items == nullptr || bundleName == nullptr ||
        !backgroundList->items->TryGetValue(bundleName, listed))
        return false;
    if (listed != nullptr)
        text = listed;
    return true;
}

void AssetLoader::DownloadNow(AssetRequestGroup* group)
{
    // fetching is set before the routine starts, so a second call for the same group ends here and
    // starts no second routine.
    if (group == nullptr || group->fetching)
        return;
    // Mode 0 refuses, mode 1 allows fetching on the local network alone, and any other mode allows
    // it on every connection. The network is looked at on each call, so a change of connection
    // takes effect with the next request.
    const bool allowed = backgroundNames != nullptr && backgroundMode != 0 &&
                         (backgroundMode != 1 || Reachability() == asset_loader_content::kLocalNetwork);
    if (!allowed)
    {
        // The bundle is not here and may not be fetched now: its requests are
        // answered (failed) and the group goes, so a later request asks again.
        GameLog::LogError(asset_loader_content::S("AssetLoader: " + asset_loader_content::U(group->bundleName) +
                                                  " waits for the background download, which the network policy "
                                                  "does not allow now"));
        AssetRequestGroup* stored = nullptr;
        // Another group may by now be stored under the same name; it is removed just when it is
        // this very one. That happens before the requests are failed, so nothing that asks
        // meanwhile finds a group that is already finished.
        if (requestGroups != nullptr && requestGroups->TryGetValue(group->bundleName, stored) && stored == group)
            requestGroups->Remove(group->bundleName);
        group->FailLiveRequests();
        return;
    }
    // A bundle the background walk already has in hand is not fetched twice:
    // the routine waits for that fetch, then queues the bundle.
    group->fetching = true;
    auto* routine = ro2ded::New<DownloadNowRoutine>();
    routine->loader = this;
    routine->group = group;
    StartRoutine(routine);
}

void AssetLoader::OnBackgroundBundleDownloaded(System::String* bundleName,
                                               DazazEngine::Networking::DazazWebRequest* request)
{
    if (request == nullptr)
        return;
    // A request without a handler passes null bytes on, and these are then treated as an empty
    // download.
    DazazEngine::Networking::DownloadHandler* handler = request->get_downloadHandler();
    OnBackgroundBundleBytes(bundleName, request->get_url(), handler != nullptr ? handler->get_data() : nullptr);
}

// Checks a background bundle and stores it. Each way out settles the name's place in
// backgroundNames: drop and FinishBackgroundBundle remove it, and for an archive the unpacking
// callbacks do so later.
void AssetLoader::OnBackgroundBundleBytes(System::String* bundleName, System::String* url,
                                          System::ArrayOf<uint8_t>* bytes)
{
    // The bundle may have been finished by another fetch in the meantime; a second copy is
    // ignored, so its bytes are not subtracted twice.
    if (!IsWaitingForDownload(bundleName))
        return;
    BundleEntry* entry = index != nullptr ? index->GetEntry(bundleName) : nullptr;
    // Gives up this fetch but not the bundle: the name leaves the fetches in hand and stays in the
    // background list, so it can be asked for again.
    auto drop = [&](const std::string& message)
    {
        if (backgroundNames != nullptr)
            backgroundNames->Remove(bundleName);
        GameLog::LogError(asset_loader_content::S(message));
    };
    if (entry == nullptr || IsUnsafeBundleName(bundleName))
    {
        drop("AssetLoader: refused the background bundle " + asset_loader_content::U(bundleName) + " from " +
             asset_loader_content::U(url));
        return;
    }
    // With an empty array the digest and the write below need no case for null; against a recorded
    // digest it fails like any other wrong content.
    if (bytes == nullptr)
        bytes = System::ArrayOf<uint8_t>::New(0);
    if (System::String::IsNullOrEmpty(entry->hash))
    {
        // Only data may go unchecked: script code must match its digest.
        if (System::String::Equals(bundleName, asset_loader_content::S(kScriptBundle)))
        {
            drop("AssetLoader: the script bundle from " + asset_loader_content::U(url) +
                 " has no digest and is refused");
            return;
        }
    }
    else
    {
        // Computed over the bytes as they arrived, before unpacking or writing, so nothing that
        // fails the comparison reaches the download folder.
        System::String* digest = System::Security::Cryptography::MD5::HexDigest(bytes);
        if (!System::String::Equals(digest, entry->hash))
        {
            drop("AssetLoader: the download " + asset_loader_content::U(url) + " has the digest " +
                 asset_loader_content::U(digest) + ", expected " + asset_loader_content::U(entry->hash));
            return;
        }
    }
    if (entry->kind == BundleEntry::kZipArchive)
    {
        System::String* location = entry->DownloadLocation(DownloadFolder());
        if (location == nullptr)
        {
            drop("AssetLoader: no place for the archive " + asset_loader_content::U(bundleName));
            return;
        }
        // The archive is unpacked beside the place the entry names: "/data/dl/a.zip" gives the
        // folder "/data/dl".
        std::string folder = asset_loader_content::U(location);
        folder = folder.substr(0, folder.find_last_of('/'));
        // The callbacks run after this method has returned, so they capture copies. drop refers to
        // this call's own variables and must not be used in them, which is why the failure
        // callback repeats its steps.
        auto* loader = this;
        BundleEntry* finished = entry;
        System::String* name = bundleName;
        System::String* from = url;
        ZipWorker* worker = ZipWorker::get_Instance();
        // FinishBackgroundBundle stops the worker when the list runs empty, so it is started for
        // each archive and not once for the run.
        if (worker != nullptr)
            worker->StartWorker();
        // This call just queues the work. The bundle stays listed as waiting until the worker
        // reports success, and a failed unpacking leaves it in the list.
        ZipWorker::QueueUnzipStream(
            url, asset_loader_content::S(folder), ro2ded::New<System::IO::MemoryStream>(bytes),
            ZipTaskDoneCallback::FromLambda([loader, finished](ZipTask*) { loader->FinishBackgroundBundle(finished); }),
            ZipTaskFailedCallback::FromLambda(
                [loader, name, from](System::String* error)
                {
                    if (loader->backgroundNames != nullptr)
                        loader->backgroundNames->Remove(name);
                    GameLog::LogError(asset_loader_content::S("AssetLoader: unpacking " +
                                                              asset_loader_content::U(from) +
                                                              " failed: " + asset_loader_content::U(error)));
                }));
        return;
    }
    System::String* path = entry->DownloadLocation(DownloadFolder());
    try
    {
        // Raised inside the try so that a missing path ends in the same handler as a failed write.
        if (path == nullptr)
            ro2ded::RaiseInvalidOperationException("the bundle has no place in the download folder");
        FileStore::WriteBytes(path, bytes);
    }
    catch (const ro2ded::ManagedException& e)
    {
        drop("AssetLoader: writing " + asset_loader_content::U(path) +
             " failed: " + asset_loader_content::U(e.GetException()->get_Message()));
        return;
    }
    // Reached just when the bytes are on disk, because the bundle stops counting as waiting from
    // here on.
    FinishBackgroundBundle(entry);
}

// Takes a stored bundle off the waiting list, saves from time to time, announces the progress and
// at the end releases the name.
void AssetLoader::FinishBackgroundBundle(BundleEntry* entry)
{
    // Removed before the count below is taken, so left is the number still outstanding without
    // this one.
    if (backgroundList != nullptr && backgroundList->items != nullptr)
        backgroundList->items->Remove(entry->name);
    entry->inPackage = false;
    backgroundRemainingBytes -= entry->size;
    // The total is worked out once at the start, so the difference is held at 0 and a progress
    // display does not go negative.
    if (backgroundRemainingBytes < 0)
        backgroundRemainingBytes = 0;
    const int32_t left =
        backgroundList != nullptr && backgroundList->items != nullptr ? backgroundList->items->get_Count() : 0;
    // The name leaves the fetches in hand whatever happens here: a save that
    // fails or a progress handler that throws would otherwise leave every
    // routine waiting for it waiting for ever.
    try
    {
        // Saves at every multiple of five and at the end: with 12 left nothing is written, with 10
        // or 0 it is. If the program ends in between, up to four finished bundles can still stand
        // as waiting in the stored list.
        if (left % 5 == 0)
        {
            if (left == 0)
            {
                // Cleared before SaveIndex below, so that the stored index also says that no
                // background part is left.
                if (index != nullptr)
                    index->hasBackgroundPart = false;
                if (ZipWorker::instance != nullptr && DazazEngine::Object::ObjectToBool(ZipWorker::instance))
                    ZipWorker::instance->StopWorker();
            }
            SaveBackgroundList();
            SaveIndex(false);
        }
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
    }
    // A try block of its own, so that a failed save does not keep the progress event from being
    // raised.
    try
    {
        if (backgroundProgressEvent != nullptr)
            backgroundProgressEvent->Invoke();
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogException(e.GetException());
    }
    // Comes last, so that a routine waiting for this name to go finds the list, the entry and the
    // byte count already up to date.
    if (backgroundNames != nullptr)
        backgroundNames->Remove(entry->name);
}

void AssetLoader::SaveBackgroundList()
{
    if (backgroundList == nullptr)
        return;
    // Without a path in the root folder nothing is written; the list in memory stays as it is.
    if (System::String* path = asset_loader_content::InRoot(kBackgroundListFile))
        backgroundList->Save(path);
}

// Decides whether the script bundle may run by comparing the file's digest with the one in the
// loader's index. Whatever cannot be checked counts as a refusal: no loader, no index, no entry,
// no digest or no readable file.
bool AssetLoader::VerifyScriptBundle(System::String* path, System::ArrayOf<uint8_t>*)
{
    AssetLoader* loader = instance;
    if (loader == nullptr || loader->index == nullptr)
        return false;
    BundleEntry* entry = loader->index->GetEntry(asset_loader_content::S(kScriptBundle));
    // Unlike a data bundle, which may be stored without a digest, scripts have to have one.
    if (entry == nullptr || System::String::IsNullOrEmpty(entry->hash))
    {
        GameLog::LogError(asset_loader_content::S("AssetLoader: the script bundle has no digest; " +
                                                  asset_loader_content::U(path) + " is not run"));
        return false;
    }
    // The bytes come from the file that the index entry points to; the path argument serves the
    // log line alone, and the second argument is not used.
    System::String* file = loader->EntryPath(entry);
    System::ArrayOf<uint8_t>* bytes = file != nullptr ? FileStore::ReadBytes(file) : nullptr;
    if (bytes == nullptr)
        return false;
    return System::String::Equals(System::Security::Cryptography::MD5::HexDigest(bytes), entry->hash);
}
