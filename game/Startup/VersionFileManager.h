#pragma once

#include <cstdint>
#include <string>

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

struct VersionOkCallback : ro2ded::DelegateType<VersionOkCallback, void()>
{
    static void DefineClass(ro2ded::ClassBuilder<VersionOkCallback>& c);
};

struct VersionTextCallback : ro2ded::DelegateType<VersionTextCallback, void(System::String*)>
{
    static void DefineClass(ro2ded::ClassBuilder<VersionTextCallback>& c);
};

// The server list: resource server roots and the stamps of the server
// files; member names are its JSON keys.
struct ServerList : System::Object
{
    using TextMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    TextMap* roots = nullptr;
    TextMap* stamps = nullptr;
    System::String* stampD = nullptr;
    System::String* stampC = nullptr;
    System::String* rootB = nullptr;
    System::String* rootA = nullptr;
    System::String* versionFileStamp = nullptr;
    bool addressSwitch = false;

    // Null for text that is no JSON object; FormatException for malformed
    // JSON.
    static ServerList* FromJson(System::String* text);
    static void DefineClass(ro2ded::ClassBuilder<ServerList>& c);
};

// Fetches the server list and the server files it stamps, keeping each file
// in a local cache under its stamp, and remembers the last resource root.
// The version file and the root are kept only once they proved good: the
// version file when its reader has checked it and the content it leads to
// answered (KeepFile), the root when it served that version file.
struct VersionFileManager : System::Object
{
    static constexpr const char* kServerListName = "serverlist.json";
    static constexpr const char* kVersionFileName = "launchinfo.json";
    static constexpr const char* kKeyA = "main";
    static constexpr const char* kKeyB = "backup";
    static constexpr const char* kKeyC = "notice";
    static constexpr const char* kKeyD = "settings";
    static constexpr const char* kKeyE = "patch";
    static constexpr const char* kKeyF = "extra";
    static constexpr const char* kSuffixedPattern = "patch{0}";
    static constexpr const char* kStampPrefix = "VersionFile.stamp.";
    static constexpr const char* kCacheFolder = "serverfiles";
    static constexpr const char* kLastServerFile = "lastserver.json";
    static constexpr const char* kEmptyServerList = "The server list is empty.";
    static constexpr const char* kBadServerList = "The server list could not be read.";

    using TextMap = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    ServerList* serverList = nullptr;
    // The server list's main root, remembered once it served the version file.
    System::String* candidateRoot = nullptr;
    // The root the run started from when it was the remembered one.
    System::String* rememberedRoot = nullptr;
    // Version files fetched this run and not yet found good: name to stamp,
    // and name to text.
    TextMap* uncheckedStamps = nullptr;
    TextMap* uncheckedTexts = nullptr;
    // Names found good this run.
    TextMap* keptNames = nullptr;

    static inline VersionFileManager* instance = nullptr;
    static constexpr const char* kScriptTextDefault = "";
    static inline System::String* scriptText = nullptr;
    // Gives the statics scripts read their first values; run when the
    // game's assembly opens, before its classes are listed.
    static void InitializeStatics();
    // The persistent root the cache folder lies in; the storage paths' one
    // unless set (tests).
    static inline System::String* persistentRootOverride = nullptr;

    static VersionFileManager* get_Instance();
    void CheckVersion(VersionOkCallback* onOk, VersionTextCallback* onFail);
    void LoadFile(System::String* name, VersionTextCallback* onLoaded, VersionTextCallback* onFail);
    static System::String* StoredStamp(System::String* name);
    static void StoreStamp(System::String* name, System::String* stamp);
    System::String* ServerStamp(System::String* name);
    // Null when the server list lacks the key; empty without a server list.
    System::String* ServerRoot(System::String* key);
    static void ClearCache();
    // The version file found good: cached under its stamp when it was
    // fetched this run, and the root it came from remembered.
    void KeepFile(System::String* name);
    // A file found bad (or leading nowhere): dropped from the cache with its
    // stamp, so the next run fetches it again. A file kept this run stays.
    void DropFile(System::String* name);
    // "host" or "host:port" (port 1 to 65535; letters, digits, dots and
    // dashes): what a root may be, since it is put between "http://" and a
    // path.
    static bool IsUsableRoot(System::String* root);
    static System::String* CacheFolder();
    // Null, with an error, for a name that would leave the cache folder.
    static System::String* CachePath(System::String* name);

    static void DefineClass(ro2ded::ClassBuilder<VersionFileManager>& c);

private:
    void OnServerListText(System::String* text, VersionOkCallback* onOk, VersionTextCallback* onFail);
    static void CompleteLookups(ServerList* list);
    void ApplyRememberedRoot();
    void ForgetRememberedRoot(const std::string& why);
    static bool IsCheckedFile(System::String* name);
};
