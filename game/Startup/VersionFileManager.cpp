/*
 * Finds out which server to load from and fetches small text files through a cache keyed by
 * stamps. CheckVersion sets the default resource base, lets a remembered root replace it and loads
 * the server list; OnServerListText then takes the final base and the stamps from that list.
 * LoadFile compares the stored stamp with the server's and either reads the cached copy or
 * downloads. The version file is held in memory until KeepFile accepts it or DropFile discards it,
 * and only acceptance saves the main root for the next start.
 */
#include "game/Startup/VersionFileManager.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>

#include "game/Core/ByteArrayHolder.h"
#include "game/JsonText/JsonTextUtility.h"
#include "game/Loader/FileStore.h"
#include "game/Net/ConnectionSettings.h"
#include "game/Platform/GameConfig.h"
#include "game/Startup/AssetRequestManager.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Debug.h"
#include "managed/engine/PlayerPrefs.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"

namespace version_file_manager
{
System::String* S(const std::string& text)
{
    return System::String::New(text);
}

std::string U(System::String* text)
{
    return ro2ded::ToUtf8(text);
}

// Start-up steps go to the engine log, which the game log's switch leaves on.
void Log(const std::string& text)
{
    DazazEngine::Debug::DebugLog(S("VersionFileManager: " + text));
}

// Stands in for a missing stamp. Since the clock moves on, a file without a server stamp normally
// compares as changed and is downloaded again.
System::String* NowStamp()
{
    return S(std::to_string(System::DateTime::get_Now().get_Ticks()));
}

// Returns null for a member that is absent or not a string, so callers cannot tell the two apart.
// The explicit length keeps a value that contains a zero character whole.
System::String* Text(const JsonTextValue& object, const char* name)
{
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsString())
        return nullptr;
    return S(std::string(member->value.GetString(), member->value.GetStringLength()));
}

// Null means the member is absent or no object, and CompleteLookups fills in only for null. An
// object without string values gives an empty map, which is taken as it stands. Entries of other
// types are skipped.
ServerList::TextMap* Map(const JsonTextValue& object, const char* name)
{
    auto member = object.FindMember(name);
    if (member == object.MemberEnd() || !member->value.IsObject())
        return nullptr;
    auto* map = ro2ded::New<ServerList::TextMap>();
    for (const auto& entry : member->value.GetObject())
        if (entry.value.IsString())
            map->set_Item(S(entry.name.GetString()),
                          S(std::string(entry.value.GetString(), entry.value.GetStringLength())));
    return map;
}

// The base URL of a resource root: the same form as the configured default.
System::String* BaseOf(System::String* root)
{
    return S("http://" + U(root) + "/" + U(GameConfig::resourceFolder) + "/" + U(GameConfig::PlatformName()));
}
} // namespace version_file_manager

namespace vfm = version_file_manager;

// Returns null for JSON whose top level is not an object. OnServerListText treats that and a
// managed exception from here alike, as a failed fetch.
ServerList* ServerList::FromJson(System::String* text)
{
    JsonTextDocument document;
    JsonTextUtility::Parse(text, document);
    if (!document.IsObject())
        return nullptr;
    auto* list = ro2ded::New<ServerList>();
    list->roots = version_file_manager::Map(document, "roots");
    list->stamps = version_file_manager::Map(document, "stamps");
    list->stampD = version_file_manager::Text(document, "stampD");
    list->stampC = version_file_manager::Text(document, "stampC");
    list->rootB = version_file_manager::Text(document, "rootB");
    list->rootA = version_file_manager::Text(document, "rootA");
    list->versionFileStamp = version_file_manager::Text(document, "versionFileStamp");
    // Read through a const view: the library's member iterators compare
    // unambiguously only as const ones.
    const JsonTextValue& record = document;
    auto flag = record.FindMember("addressSwitch");
    // Only a JSON true switches this on; a missing member, a number or the text "true" gives
    // false.
    list->addressSwitch = flag != record.MemberEnd() && flag->value.IsBool() && flag->value.GetBool();
    return list;
}

VersionFileManager* VersionFileManager::get_Instance()
{
    if (instance == nullptr)
        instance = ro2ded::New<VersionFileManager>();
    return instance;
}

System::String* VersionFileManager::CacheFolder()
{
    System::String* root = persistentRootOverride != nullptr ? persistentRootOverride : StoragePaths::PersistentRoot();
    return vfm::S(vfm::U(root) + "/" + kCacheFolder);
}

// A null result means the name does not resolve inside the cache folder, so callers with a name
// from outside test for it before touching a file.
System::String* VersionFileManager::CachePath(System::String* name)
{
    return FileStore::SafeJoin(CacheFolder(), name);
}

// Stamps live in the player preferences and not beside the cached files, so the two can get out of
// step; LoadFile therefore also checks that the file exists.
System::String* VersionFileManager::StoredStamp(System::String* name)
{
    System::String* stamp =
        DazazEngine::PlayerPrefs::GetString(System::String::Concat(vfm::S(kStampPrefix), name), vfm::S(""));
    return System::String::IsNullOrEmpty(stamp) ? version_file_manager::NowStamp() : stamp;
}

void VersionFileManager::StoreStamp(System::String* name, System::String* stamp)
{
    DazazEngine::PlayerPrefs::PlayerPrefsSetString(System::String::Concat(vfm::S(kStampPrefix), name), stamp);
}

// An empty stamp in the list counts as none. Before the first list has been read, each name gets
// the current time.
System::String* VersionFileManager::ServerStamp(System::String* name)
{
    System::String* stamp = nullptr;
    if (serverList != nullptr && serverList->stamps != nullptr && serverList->stamps->TryGetValue(name, stamp) &&
        !System::String::IsNullOrEmpty(stamp))
        return stamp;
    return version_file_manager::NowStamp();
}

// Gives an empty text without a list, and may give null when the list lacks the key; callers test
// for both with IsNullOrEmpty.
System::String* VersionFileManager::ServerRoot(System::String* key)
{
    if (serverList == nullptr)
        return vfm::S("");
    System::String* root = nullptr;
    if (serverList->roots != nullptr)
        serverList->roots->TryGetValue(key, root);
    return root;
}

// Accepts a host name with an optional port and nothing else, because the text is pasted into a
// URL. "a.b:8080" passes, while "a.b/x" fails on the slash and "a.b:" on the empty port. The split
// is at the last colon, so "a:b:80" leaves the host "a:b", which the character set refuses.
bool VersionFileManager::IsUsableRoot(System::String* root)
{
    if (root == nullptr)
        return false;
    const std::string text = vfm::U(root);
    const size_t colon = text.rfind(':');
    const std::string host = text.substr(0, colon);
    if (host.empty() || host.size() > 253 || host.front() == '.' || host.front() == '-' ||
        host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.-") != std::string::npos)
        return false;
    if (colon == std::string::npos)
        return true;
    const std::string port = text.substr(colon + 1);
    // Digits only and at most five of them keep std::stoi from throwing: the largest input is
    // 99999, which the range test then refuses.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const int value = std::stoi(port);
    return value >= 1 && value <= 65535;
}

bool VersionFileManager::IsCheckedFile(System::String* name)
{
    return System::String::Equals(name, vfm::S(kVersionFileName));
}

// Called once the file's reader has found the text good. It moves a pending download into the
// cache and, when this run's list named a usable main root, remembers that root for the next
// start.
void VersionFileManager::KeepFile(System::String* name)
{
    if (keptNames == nullptr)
        keptNames = ro2ded::New<TextMap>();
    // Recorded before the early return, so a text that came from the cache, with nothing pending,
    // also counts as kept and DropFile leaves its copy alone.
    keptNames->set_Item(name, name);
    System::String* stamp = nullptr;
    System::String* text = nullptr;
    if (uncheckedStamps == nullptr || !uncheckedStamps->TryGetValue(name, stamp) ||
        !uncheckedTexts->TryGetValue(name, text))
        return;
    // stamp and text already hold the values, so removing the entries loses nothing and a second
    // call finds nothing to write.
    uncheckedStamps->Remove(name);
    uncheckedTexts->Remove(name);
    System::String* path = CachePath(name);
    if (path == nullptr)
        return;
    FileStore::WriteTextCompressed(text, path, true);
    // The stamp follows the file: if the write throws, the new stamp is not recorded for content
    // that was never stored.
    StoreStamp(name, stamp);
    if (System::String::IsNullOrEmpty(candidateRoot))
        return;
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("root");
    const std::string rootText = vfm::U(candidateRoot);
    writer.String(rootText.c_str(), static_cast<rapidjson::SizeType>(rootText.size()));
    writer.EndObject();
    FileStore::WriteText(CachePath(vfm::S(kLastServerFile)), vfm::S(buffer.GetString()));
    vfm::Log("remembered the main root " + rootText);
}

// The pending download always goes. The cached copy and its stamp go only if the name was not kept
// since the last CheckVersion, so a bad later download does not cost a copy already found good.
void VersionFileManager::DropFile(System::String* name)
{
    if (uncheckedStamps != nullptr)
    {
        uncheckedStamps->Remove(name);
        uncheckedTexts->Remove(name);
    }
    if (keptNames != nullptr && keptNames->ContainsKey(name))
        return;
    System::String* path = CachePath(name);
    const bool cached = path != nullptr && FileStore::FileExists(path);
    if (cached)
        FileStore::DeleteFile(path);
    // Without its stored stamp the name compares as changed, so the next LoadFile normally asks
    // the server.
    DazazEngine::PlayerPrefs::DeleteKey(System::String::Concat(vfm::S(kStampPrefix), name));
    if (cached)
        vfm::Log("dropped the cached " + vfm::U(name));
}

// Deletes the saved root and clears the marker but leaves GameConfig::resourceBase as it is; the
// base returns to the default in OnServerListText or at the next CheckVersion.
void VersionFileManager::ForgetRememberedRoot(const std::string& why)
{
    System::String* path = CachePath(vfm::S(kLastServerFile));
    if (path != nullptr && FileStore::FileExists(path))
        FileStore::DeleteFile(path);
    GameLog::LogError(vfm::S("VersionFileManager: " + why + "; the default server is asked from now on"));
    rememberedRoot = nullptr;
}

// Removes the remembered root along with the cached texts, since its file lies in the same folder.
// The stamps in the player preferences stay, which does no harm: LoadFile downloads when the
// stamps match but the file is gone.
void VersionFileManager::ClearCache()
{
    System::String* folder = CacheFolder();
    if (System::IO::Directory::Exists(folder))
        System::IO::Directory::Delete(folder, true);
}

// Needs the default base to be set already, because each early return and the catch leave it
// standing. A missing or unreadable file thus means starting from the default server.
void VersionFileManager::ApplyRememberedRoot()
{
    try
    {
        System::String* path = CachePath(vfm::S(kLastServerFile));
        if (!FileStore::FileExists(path))
            return;
        System::String* text = FileStore::ReadText(path);
        JsonTextDocument document;
        JsonTextUtility::Parse(text, document);
        vfm::Log("remembered server " + vfm::U(text));
        System::String* root = document.IsObject() ? version_file_manager::Text(document, "root") : nullptr;
        if (System::String::IsNullOrEmpty(root))
            return;
        if (!IsUsableRoot(root))
            return ForgetRememberedRoot("the remembered root '" + vfm::U(root).substr(0, 80) +
                                        "' is no host with a port");
        // A non-null rememberedRoot tells the failure paths that this run asked the remembered
        // server, so that they forget it.
        rememberedRoot = root;
        GameConfig::resourceBase = version_file_manager::BaseOf(root);
        vfm::Log("resource base " + vfm::U(GameConfig::resourceBase));
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(vfm::S("VersionFileManager: the remembered server is unreadable: " +
                                 vfm::U(e.GetException()->get_Message())));
    }
}

// Starts a fresh run and may be called again as a retry. Pending texts and kept names of the
// previous run are dropped, while the previous server list stays until a new one has been read.
void VersionFileManager::CheckVersion(VersionOkCallback* onOk, VersionTextCallback* onFail)
{
    // Comes before ApplyRememberedRoot, which overwrites the base only when it finds a usable
    // root.
    GameConfig::resourceBase = GameConfig::defaultResourceBase;
    vfm::Log("default resource base " + vfm::U(GameConfig::resourceBase));
    candidateRoot = nullptr;
    rememberedRoot = nullptr;
    uncheckedStamps = uncheckedTexts = keptNames = nullptr;
    ApplyRememberedRoot();
    VersionFileManager* self = this;
    LoadFile(vfm::S(kServerListName),
             VersionTextCallback::FromLambda([self, onOk, onFail](System::String* text)
                                             { self->OnServerListText(text, onOk, onFail); }),
             VersionTextCallback::FromLambda(
                 [self, onFail](System::String* message)
                 {
                     // A remembered root that does not serve the list is not
                     // asked again: the retry starts from the default.
                     if (self->rememberedRoot != nullptr)
                         self->ForgetRememberedRoot("the remembered root " + vfm::U(self->rememberedRoot) +
                                                    " did not serve the server list");
                     // Called after the root is forgotten, so a retry started from inside onFail
                     // no longer finds the saved file.
                     if (onFail != nullptr)
                         onFail->Invoke(message);
                 }));
}

// Lets lists with single fields and lists with maps be read the same way. A list with rootA
// "a.b:80" and no "roots" gets a map with that text under kKeyA. A map the list did bring is not
// filled up from the single fields.
void VersionFileManager::CompleteLookups(ServerList* list)
{
    if (list->roots == nullptr)
    {
        list->roots = ro2ded::New<ServerList::TextMap>();
        list->roots->set_Item(vfm::S(kKeyA), list->rootA);
        list->roots->set_Item(vfm::S(kKeyB), list->rootB);
    }
    if (list->stamps == nullptr)
    {
        list->stamps = ro2ded::New<ServerList::TextMap>();
        list->stamps->set_Item(vfm::S(kVersionFileName), list->versionFileStamp);
        list->stamps->set_Item(vfm::S(kKeyC), list->stampC);
        list->stamps->set_Item(vfm::S(kKeyD), list->stampD);
    }
    System::String* stamp = nullptr;
    // Repeats the stamp of kKeyE under the name built with this client's asset suffix, so looking
    // up the suffixed name finds it. An entry the list already had under that name is replaced.
    if (list->stamps->TryGetValue(vfm::S(kKeyE), stamp))
        list->stamps->set_Item(System::String::Format(vfm::S(kSuffixedPattern), GameConfig::GetAssetNameSuffix()),
                               stamp);
}

void VersionFileManager::OnServerListText(System::String* text, VersionOkCallback* onOk, VersionTextCallback* onFail)
{
    if (System::String::IsNullOrEmpty(text))
    {
        if (onFail != nullptr)
            onFail->Invoke(vfm::S(kEmptyServerList));
        return;
    }
    ServerList* list = nullptr;
    try
    {
        list = ServerList::FromJson(text);
    }
    catch (const ro2ded::ManagedException& e)
    {
        GameLog::LogError(vfm::S("VersionFileManager: " + vfm::U(e.GetException()->get_Message())));
    }
    // A list that does not read is a failed fetch: the caller offers a retry.
    if (list == nullptr)
    {
        // A remembered server that answers with something unreadable is forgotten too, so the
        // retry goes to the default one.
        if (rememberedRoot != nullptr)
            ForgetRememberedRoot("the remembered root " + vfm::U(rememberedRoot) + " served no server list");
        GameConfig::resourceBase = GameConfig::defaultResourceBase;
        if (onFail != nullptr)
            onFail->Invoke(vfm::S(kBadServerList));
        return;
    }
    // Set before the roots are read, because ServerRoot looks in serverList and not in a list
    // passed to it.
    serverList = list;
    CompleteLookups(list);
    System::String* root = ServerRoot(vfm::S(kKeyA));
    if (System::String::IsNullOrEmpty(root))
    {
        // Undoes a base that came from the remembered root: a list without a main root sends later
        // downloads to the default server, and the run still succeeds.
        GameConfig::resourceBase = GameConfig::defaultResourceBase;
        vfm::Log("no main root; resource base " + vfm::U(GameConfig::resourceBase));
    }
    else if (!IsUsableRoot(root))
    {
        GameConfig::resourceBase = GameConfig::defaultResourceBase;
        GameLog::LogError(vfm::S("VersionFileManager: the server list's main root '" + vfm::U(root).substr(0, 80) +
                                 "' is no host with a port; resource base " + vfm::U(GameConfig::resourceBase)));
    }
    else
    {
        GameConfig::resourceBase = version_file_manager::BaseOf(root);
        // Only a candidate for now. KeepFile saves it after the version file has proved good, so a
        // root that serves a bad version file is not remembered through it.
        candidateRoot = root;
        vfm::Log("main root " + vfm::U(root));
    }
    System::String* extra = ServerRoot(vfm::S(kKeyF));
    // A list without this entry leaves the earlier value in place.
    if (!System::String::IsNullOrEmpty(extra))
        GameConfig::serverListExtra = extra;
    NetContext::get_Settings()->set_addressSwitch(list->addressSwitch);
    // Comes last, so the code that continues from here already sees the new base, extra text and
    // address switch.
    if (onOk != nullptr)
        onOk->Invoke();
}

// Exactly one of the callbacks is meant to report the outcome, and either may be null. On a cache
// hit onLoaded runs before this method returns, so callers must have their state ready before the
// call.
void VersionFileManager::LoadFile(System::String* name, VersionTextCallback* onLoaded, VersionTextCallback* onFail)
{
    // A name that would leave the cache folder is neither read nor written.
    if (CachePath(name) == nullptr)
    {
        if (onFail != nullptr)
            onFail->Invoke(vfm::S(vfm::U(name) + " is no file name in the cache folder"));
        return;
    }
    System::String* local = StoredStamp(name);
    // Read once and used for the comparison, the URL and the stored stamp alike. With local "12"
    // and server "12" the cached copy is tried; with server "13" the request ends in "?v=13" and
    // "13" is what gets stored.
    System::String* remote = ServerStamp(name);
    vfm::Log(vfm::U(name) + ": local stamp " + vfm::U(local) + ", server stamp " + vfm::U(remote));
    System::String* text = vfm::S("");
    if (System::String::Equals(local, remote))
    {
        try
        {
            System::String* path = CachePath(name);
            if (FileStore::FileExists(path))
            {
                System::String* cached = FileStore::ReadTextCompressed(path, true);
                if (cached != nullptr)
                    text = cached;
            }
        }
        catch (const ro2ded::ManagedException& e)
        {
            // A cached copy that cannot be read is no failure: text stays empty and the download
            // below takes over.
            GameLog::LogError(e.GetException()->get_Message());
        }
    }
    if (!System::String::IsNullOrEmpty(text))
    {
        if (onLoaded != nullptr)
            onLoaded->Invoke(text);
        return;
    }
    // The stamp in the query makes a changed file a different URL, so an HTTP cache on the way
    // does not answer with the old content.
    System::String* url = vfm::S(vfm::U(GameConfig::resourceBase) + "/" + vfm::U(name) + "?v=" + vfm::U(remote));
    vfm::Log("downloading " + vfm::U(url));
    auto* loaded = RequestSuccessCallback::FromLambda(
        [name, remote, onLoaded](ByteArrayHolder* holder)
        {
            System::String* body = holder->GetText();
            if (body == nullptr)
                body = vfm::S("");
            if (IsCheckedFile(name))
            {
                // Cached once its reader found it good (KeepFile).
                VersionFileManager* self = get_Instance();
                // Both maps are created together, so testing one is enough here and in KeepFile
                // and DropFile.
                if (self->uncheckedStamps == nullptr)
                {
                    self->uncheckedStamps = ro2ded::New<TextMap>();
                    self->uncheckedTexts = ro2ded::New<TextMap>();
                }
                self->uncheckedStamps->set_Item(name, remote);
                self->uncheckedTexts->set_Item(name, body);
            }
            else if (!System::String::Equals(name, vfm::S(kServerListName)))
            {
                // Other files are cached at once, text first and stamp second. The server list is
                // never written, so it goes only to the callback and each check has to fetch it
                // anew.
                FileStore::WriteTextCompressed(body, CachePath(name), true);
                StoreStamp(name, remote);
            }
            if (onLoaded != nullptr)
                onLoaded->Invoke(body);
        });
    auto* failed = DownloadErrorCallback::FromLambda(
        [name, onFail](System::Exception* error)
        {
            if (onFail == nullptr)
                return;
            // Without an exception object the message simply ends after the colon.
            System::String* message = vfm::S(vfm::U(name) + " could not be fetched: " +
                                             (error != nullptr ? vfm::U(error->get_Message()) : std::string()));
            vfm::Log(vfm::U(message));
            onFail->Invoke(message);
        });
    AssetRequestManager::get_Instance()->Request(url, loaded, nullptr, failed, false, 1, nullptr);
}

void VersionOkCallback::DefineClass(ro2ded::ClassBuilder<VersionOkCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "VersionOkCallback");
}

void VersionTextCallback::DefineClass(ro2ded::ClassBuilder<VersionTextCallback>& c)
{
    DefineDelegate(c, "Assembly-CSharp.dll", "", "VersionTextCallback");
}

void ServerList::DefineClass(ro2ded::ClassBuilder<ServerList>& c)
{
    c.Name("Assembly-CSharp.dll", "", "ServerList")
        .Field("stampD", &ServerList::stampD)
        .Field("stampC", &ServerList::stampC)
        .Field("rootB", &ServerList::rootB)
        .Field("rootA", &ServerList::rootA)
        .Field("versionFileStamp", &ServerList::versionFileStamp)
        .Field("addressSwitch", &ServerList::addressSwitch);
}

// A repeated call keeps the text that is already there, so a value set in the meantime is not
// lost.
void VersionFileManager::InitializeStatics()
{
    // Scripts read the text before anything set it: it starts as a text.
    if (scriptText == nullptr)
        scriptText = vfm::S(kScriptTextDefault);
}

void VersionFileManager::DefineClass(ro2ded::ClassBuilder<VersionFileManager>& c)
{
    c.Name("Assembly-CSharp.dll", "", "VersionFileManager")
        .Constructor<>()
        .StaticField("scriptText", &VersionFileManager::scriptText)
        .Method("get_Instance", &VersionFileManager::get_Instance)
        .Method("CheckVersion", &VersionFileManager::CheckVersion)
        .Method("LoadFile", &VersionFileManager::LoadFile)
        .Method("StoredStamp", &VersionFileManager::StoredStamp)
        .Method("ServerRoot", &VersionFileManager::ServerRoot)
        .Method("ClearCache", &VersionFileManager::ClearCache);
}
