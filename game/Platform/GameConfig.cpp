/*
 * Loads the game's launch configuration in two stages and serves values derived from it. Init
 * reads the JSON configuration into a GameConfigAsset and copies it into the static fields of
 * GameConfig. ApplyLaunchInfo then adds what a LaunchInfo brings: server modes, launch texts and
 * the list of resource roots. The second stage joins paths with the resourceFolder and platformId
 * set by the first, so Init has to come first. The remaining methods mostly build names, URLs and
 * preference keys from those shared static fields, and the DefineClass functions register the
 * three classes by name.
 */
#include "game/Platform/GameConfig.h"

#include <cstdlib>
#include <string>

#include "Libraries/Plugins/iOS/SdkEntryPoints.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Debug.h"
#include "managed/engine/PlayerPrefs.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/IO/File.h"
#include "platform/ro2ded/System/String.h"

namespace game_config
{
using System::String;
using namespace ro2ded::literals;

String* S(const std::string& text)
{
    return String::New(text);
}

// The fixed texts of the configuration.
String* ClientTag()
{
    return "dazaz-client"_s;
}
String* DefaultChannel()
{
    return "official"_s;
}
String* Unset()
{
    return ""_s;
}
String* Separator()
{
    return "/"_s;
}
String* ReviewChannel()
{
    return "review"_s;
}
String* TestServerMode()
{
    return "test"_s;
}
// The order here, not the order in the JSON, decides the order of GameConfig::resourceRoots, and
// so which root becomes firstResourceRoot.
constexpr const char* kRootKeys[] = {"primary", "secondary", "tertiary"};
constexpr const char* kBundleSuffix = "/assets";
constexpr const char* kPackageSuffix = "/packs";
// Must stay lower case, because ConnectionTagHasMarker lowers the tag before it searches.
constexpr const char* kTagMarker = "secure";

std::string U(String* text)
{
    return ro2ded::ToUtf8(text);
}

// A member of a JSON object read into its field when the text holds it.
template <typename T> void Member(const JsonTextValue& object, const char* name, T& field)
{
    // An absent key leaves the field as it was, so the defaults given at construction survive a
    // partial JSON text.
    auto it = object.FindMember(name);
    // A JSON null is skipped for text fields only, which keeps their default instead of storing
    // null. For the other field types a null still goes to the reader.
    if (it != object.MemberEnd() && !(it->value.IsNull() && std::is_same_v<T, String*>))
        field = JsonTextReader<T>::Read(it->value, JsonTextUtility::Settings());
}

// Called ahead of the member lookups, which need an object. An array, number or text in its place
// raises a FormatException that names the part at fault.
void RequireObject(const JsonTextValue& value, const char* what)
{
    if (!value.IsObject())
        ro2ded::RaiseFormatException((std::string(what) + " must be a JSON object").c_str());
}

// The reader Init falls back on when readStreamingText is not set. A file that does not exist
// gives null rather than an exception, and Init treats null as a missing configuration.
String* DefaultStreamingText(String* name)
{
    std::string path = U(DazazEngine::Application::get_streamingAssetsPath()) + "/" + U(name);
    String* managedPath = S(path);
    if (!System::IO::File::Exists(managedPath))
        return nullptr;
    return System::IO::File::ReadAllText(managedPath);
}

// A plug-in text, released after the copy.
String* PluginText(char* text)
{
    if (text == nullptr)
        return nullptr;
    // The copy has to be made before the free, since the managed string is built from this buffer.
    // The caller hands over ownership and must not use or free the pointer afterwards.
    String* copy = S(text);
    free(text);
    return copy;
}

// Joins a root with the resource folder and appends it once: root "base" with folder "res" is kept
// as "base/res". Null or empty roots and repeats are dropped, so the list can end up shorter than
// the number of roots offered.
void AddRoot(String* root)
{
    if (String::IsNullOrEmpty(root))
        return;
    String* joined = String::Concat(root, Separator(), GameConfig::resourceFolder);
    if (!GameConfig::resourceRoots->Contains(joined))
        GameConfig::resourceRoots->Add(joined);
}

// Uses the platform kind as the configuration states it, not platformId, so the review kind keeps
// its own name here. Root "base/res" on kind 2 with suffix "/assets" gives
// "base/res/android/assets".
String* ResourceUrl(String* root, const char* suffix)
{
    return S(U(root) + U(Separator()) + U(GameConfig::AssetPlatformName()) + suffix);
}
} // namespace game_config

// Gives these texts a value before any JSON is read, so a key that is absent or null does not
// leave them null. scriptText and connectionTag are not set here, and ConnectionTagHasMarker
// checks for null accordingly.
GameConfigAsset::GameConfigAsset()
{
    channelId = game_config::Unset();
    resourceHost = game_config::Unset();
    resourceFolder = game_config::Unset();
    displayName = game_config::Unset();
    nameSuffix = game_config::Unset();
}

// A JSON null gives a null asset, which Init handles like a missing file; any other value that is
// not an object raises. Unknown keys are ignored, as only the names below are looked up.
GameConfigAsset* GameConfigAsset::ReadJson(const JsonTextValue& value, const JsonSerializerSettings&)
{
    if (value.IsNull())
        return nullptr;
    game_config::RequireObject(value, "The game configuration");
    auto* a = ro2ded::New<GameConfigAsset>();
    game_config::Member(value, "channelId", a->channelId);
    game_config::Member(value, "scriptText", a->scriptText);
    game_config::Member(value, "connectionTag", a->connectionTag);
    game_config::Member(value, "resourceHost", a->resourceHost);
    game_config::Member(value, "resourceFolder", a->resourceFolder);
    game_config::Member(value, "displayName", a->displayName);
    game_config::Member(value, "nameSuffix", a->nameSuffix);
    game_config::Member(value, "number", a->number);
    game_config::Member(value, "platformKind", a->platformKind);
    game_config::Member(value, "muteLog", a->muteLog);
    game_config::Member(value, "option1", a->option1);
    game_config::Member(value, "localVersionInfo", a->localVersionInfo);
    game_config::Member(value, "option2", a->option2);
    game_config::Member(value, "listedBuildMode", a->listedBuildMode);
    game_config::Member(value, "debugOverlayMode", a->debugOverlayMode);
    game_config::Member(value, "graphicsMode", a->graphicsMode);
    return a;
}

// The quoted names are separate from the C++ identifiers: renaming a member leaves its registered
// name as it was until the text is changed too. The same holds for the other two DefineClass
// functions.
void GameConfigAsset::DefineClass(ro2ded::ClassBuilder<GameConfigAsset>& c)
{
    c.Name("Assembly-CSharp.dll", "", "GameConfigAsset")
        .Constructor<>()
        .Field("channelId", &GameConfigAsset::channelId)
        .Field("scriptText", &GameConfigAsset::scriptText)
        .Field("connectionTag", &GameConfigAsset::connectionTag)
        .Field("resourceHost", &GameConfigAsset::resourceHost)
        .Field("resourceFolder", &GameConfigAsset::resourceFolder)
        .Field("displayName", &GameConfigAsset::displayName)
        .Field("nameSuffix", &GameConfigAsset::nameSuffix)
        .Field("number", &GameConfigAsset::number)
        .Field("platformKind", &GameConfigAsset::platformKind)
        .Field("muteLog", &GameConfigAsset::muteLog)
        .Field("option1", &GameConfigAsset::option1)
        .Field("localVersionInfo", &GameConfigAsset::localVersionInfo)
        .Field("option2", &GameConfigAsset::option2)
        .Field("listedBuildMode", &GameConfigAsset::listedBuildMode)
        .Field("debugOverlayMode", &GameConfigAsset::debugOverlayMode)
        .Field("graphicsMode", &GameConfigAsset::graphicsMode);
}

// Reads the plain members as GameConfigAsset does, then builds extraRoots by hand because its keys
// are data rather than fixed field names.
LaunchInfo* LaunchInfo::ReadJson(const JsonTextValue& value, const JsonSerializerSettings&)
{
    if (value.IsNull())
        return nullptr;
    game_config::RequireObject(value, "The version file");
    auto* info = ro2ded::New<LaunchInfo>();
    game_config::Member(value, "path1", info->path1);
    game_config::Member(value, "rootUrl", info->rootUrl);
    game_config::Member(value, "path2", info->path2);
    game_config::Member(value, "text2", info->text2);
    game_config::Member(value, "text3", info->text3);
    game_config::Member(value, "serverMode", info->serverMode);
    game_config::Member(value, "serverModeAlt", info->serverModeAlt);
    game_config::Member(value, "text4", info->text4);
    game_config::Member(value, "text5", info->text5);
    auto roots = value.FindMember("extraRoots");
    // Absent or null leaves extraRoots unassigned, while an empty object creates an empty
    // dictionary. The difference matters to ApplyLaunchInfo, which uses rootUrl only when the
    // dictionary is null.
    if (roots != value.MemberEnd() && !roots->value.IsNull())
    {
        game_config::RequireObject(roots->value, "extraRoots");
        info->extraRoots = ro2ded::New<Roots>();
        // The name is taken with its length, so it need not end at a zero byte. Assigning through
        // set_Item lets a repeated key replace the earlier value instead of raising.
        for (auto it = roots->value.MemberBegin(); it != roots->value.MemberEnd(); ++it)
            info->extraRoots->set_Item(
                System::String::New(std::string_view(it->name.GetString(), it->name.GetStringLength())),
                JsonTextReader<System::String*>::Read(it->value, JsonTextUtility::Settings()));
    }
    return info;
}

void LaunchInfo::DefineClass(ro2ded::ClassBuilder<LaunchInfo>& c)
{
    c.Name("Assembly-CSharp.dll", "", "LaunchInfo")
        .Field("path1", &LaunchInfo::path1)
        .Field("rootUrl", &LaunchInfo::rootUrl)
        .Field("path2", &LaunchInfo::path2)
        .Field("text2", &LaunchInfo::text2)
        .Field("text3", &LaunchInfo::text3)
        .Field("serverMode", &LaunchInfo::serverMode)
        .Field("serverModeAlt", &LaunchInfo::serverModeAlt)
        .Field("text4", &LaunchInfo::text4)
        .Field("text5", &LaunchInfo::text5)
        .Field("extraRoots", &LaunchInfo::extraRoots);
}

// Puts the static fields into their starting state. Init and ApplyLaunchInfo run it only while
// resourceRoots is null, so creating that list below also marks the defaults as set, and later
// calls keep the values already there.
void GameConfig::ResetDefaults()
{
    using namespace ro2ded::literals;
    asset = nullptr;
    scriptText = nullptr;
    number2 = 0;
    // Assigned directly rather than through set_muteLog, so the switches in GameLog are not
    // touched by a reset.
    muteLog = false;
    option1 = localVersionInfo = option2 = listedBuildMode = false;
    debugOverlayMode = graphicsMode = 0;
    // Despite its name this is the code GetChannelCode returns for channels other than the default
    // one; the default channel gets 1.
    defaultChannelCode = 12;
    defaultResourceBase = resourceHost = connectionTag = resourceFolder = nullptr;
    platformId = 0;
    appDisplayName = nullptr;
    bundleIdentifier = game_config::Unset();
    channelCode = 1;
    clientTag = nullptr;
    channelId = channelId2 = channelText = game_config::Unset();
    defaultChannelId = defaultChannelId2 = game_config::DefaultChannel();
    spareText1 = spareText2 = game_config::Unset();
    fixedText1 = "notice"_s;
    fixedText2 = "service"_s;
    fixedText3 = "support"_s;
    flagTrue = true;
    resourceBase = launchText5 = game_config::Unset();
    resourceRoots = ro2ded::New<TextList>();
    serverMode = game_config::Unset();
    serverModeEx = "release"_s;
    launchText4 = firstResourceRoot = launchPath1 = launchText2 = launchPath2 = game_config::Unset();
    fixedText4 = "forum"_s;
    fixedText5 = "guide"_s;
    serverListExtra = game_config::Unset();
    fixedText6 = "terms"_s;
    fixedText7 = "privacy"_s;
}

// Keeps three places in step: the field here, GameLog's own copy and its desktop filter. Writing
// the field alone would change what get_muteLog may report without changing the logging.
void GameConfig::set_muteLog(bool value)
{
    muteLog = value;
    GameLog::muteLog = value;
    GameLog::SetDesktopLogFilter(value);
}

// Order matters in here: the platform comes before the paths that contain its name, and the
// channel before the text, display name and code that depend on it. A second call reads the file
// again but does not restore the defaults first.
void GameConfig::Init()
{
    if (resourceRoots == nullptr)
        ResetDefaults();
    // readStreamingText, when set, replaces the file access entirely. It has to follow the same
    // contract: the name goes in, and the text or null comes out.
    System::String* (*read)(System::String*) =
        readStreamingText != nullptr ? readStreamingText : &game_config::DefaultStreamingText;
    System::String* text = read(game_config::S(kConfigFileName));
    // Cleared before parsing so that a failed reload does not leave the previous asset in place.
    asset = nullptr;
    if (text != nullptr)
    {
        JsonTextDocument document;
        JsonTextUtility::Parse(text, document);
        asset = GameConfigAsset::ReadJson(document, JsonTextUtility::Settings());
    }
    // Reached when there was no text and also when the text was a JSON null. The static fields
    // copied by an earlier successful call keep their values; only asset is null.
    if (asset == nullptr)
    {
        GameLog::LogError(game_config::S(std::string("GameConfig: no configuration file ") + kConfigFileName));
        return;
    }
    option1 = asset->option1;
    // The review kind is folded into 1, so PlatformName gives "ios" for it and it shares those
    // resource paths. The unfolded kind stays available through GetAssetPlatform.
    platformId = asset->platformKind == kReviewPlatformKind ? 1 : asset->platformKind;
    // PlatformName reads platformId, so this must follow the assignment above. Folder "res" on
    // platform 2 ends in "/res/android".
    defaultResourceBase = game_config::S("http://" + game_config::U(asset->resourceHost) + "/" +
                                         game_config::U(asset->resourceFolder) + "/" + game_config::U(PlatformName()));
    scriptText = asset->scriptText;
    connectionTag = asset->connectionTag;
    resourceFolder = asset->resourceFolder;
    resourceHost = asset->resourceHost;
    channelId = asset->channelId;
    // Goes through the setter so that GameLog follows the configuration as well.
    set_muteLog(asset->muteLog);
    bundleIdentifier = DazazEngine::Application::get_identifier();
    localVersionInfo = asset->localVersionInfo;
    option2 = asset->option2;
    listedBuildMode = asset->listedBuildMode;
    debugOverlayMode = asset->debugOverlayMode;
    graphicsMode = asset->graphicsMode;
    // Both identifiers start out equal; ApplyLaunchInfo requires both to be the review channel
    // before it uses the alternative mode.
    channelId2 = channelId;
    // Called for its effect on channelText; the returned text is not needed here.
    GetChannelText();
    // Outside the default channel the plug-in supplies the display name, ahead of the one in the
    // asset. If it returns null, get_appDisplayName still falls back to the asset's name when
    // asked later.
    if (!System::String::Equals(channelId, game_config::DefaultChannel()))
    {
        appDisplayName = game_config::PluginText(__spsdk_getDisplayName());
        GameLog::Log(game_config::S("GameConfig: display name " + game_config::U(appDisplayName)));
    }
    else
        appDisplayName = get_appDisplayName();
    channelCode = GetChannelCode();
    clientTag = game_config::ClientTag();
}

// Null information is logged and changes nothing. Otherwise the launch fields are overwritten and
// the roots rebuilt, so it can be applied again with newer information.
void GameConfig::ApplyLaunchInfo(LaunchInfo* info)
{
    if (info == nullptr)
    {
        GameLog::LogError(game_config::S("GameConfig: no version information"));
        return;
    }
    if (resourceRoots == nullptr)
        ResetDefaults();
    serverMode = info->serverMode;
    // The server's modes go to the engine log, which the log switch leaves on.
    DazazEngine::Debug::DebugLog(
        game_config::S("GameConfig: alternative server mode " + game_config::U(info->serverModeAlt)));
    DazazEngine::Debug::DebugLog(game_config::S("GameConfig: server mode " + game_config::U(info->serverMode)));
    DazazEngine::Debug::DebugLog(game_config::S("GameConfig: launch text " + game_config::U(info->text5)));
    // The alternative mode applies only when both identifiers say review. serverMode itself always
    // receives the ordinary mode, and ModeText and ModeKey read that one, so they do not follow
    // the alternative.
    const bool review = System::String::Equals(channelId, game_config::ReviewChannel()) &&
                        System::String::Equals(channelId2, game_config::ReviewChannel());
    serverModeEx = review ? info->serverModeAlt : info->serverMode;
    launchText4 = info->text4;
    launchText2 = info->text2;
    launchText5 = info->text5;
    launchPath2 = System::String::Concat(info->path2, game_config::Separator(), resourceFolder);
    // The list is emptied in place, so a repeated call replaces the roots instead of adding to
    // them, and holders of the same list see the new content.
    resourceRoots->Clear();
    if (info->extraRoots != nullptr)
    {
        for (const char* key : game_config::kRootKeys)
        {
            System::String* root = nullptr;
            // Missing keys are passed over, so with only "secondary" and "tertiary" present the
            // secondary root becomes the first. Keys other than the three listed are ignored.
            if (info->extraRoots->TryGetValue(game_config::S(key), root))
                game_config::AddRoot(root);
        }
    }
    else
        game_config::AddRoot(info->rootUrl);
    firstResourceRoot = resourceRoots->get_Item(0);
    // The root already contains the resource folder from AddRoot, so only the platform is added:
    // "base/res" on platform 1 becomes "base/res/ios". This uses the folded platformId, unlike
    // ResourceUrl.
    resourceBase = game_config::S(game_config::U(firstResourceRoot) + "/" + game_config::U(PlatformName()));
    GameLog::Log(game_config::S("GameConfig: resource base " + game_config::U(resourceBase)));
    launchPath1 = System::String::Concat(info->path1, game_config::Separator(), resourceFolder);
    // An empty text keeps the current value, which is either the default or the text from an
    // earlier call.
    if (!System::String::IsNullOrEmpty(info->text3))
        fixedText7 = info->text3;
}

// Falls back step by step: the name already stored, then the asset's name, then "Game". Without an
// asset it stops at the unset text, so "Game" is given only once a configuration has been loaded.
System::String* GameConfig::get_appDisplayName()
{
    if (!System::String::IsNullOrEmpty(appDisplayName))
        return appDisplayName;
    if (asset == nullptr)
        return game_config::Unset();
    if (!System::String::IsNullOrEmpty(asset->displayName))
        return asset->displayName;
    return ro2ded::literals::operator""_s<"Game">();
}

// Raises when no configuration is loaded, whereas GetAssetPlatform answers 0 in that case. Callers
// must have a successful Init behind them.
int32_t GameConfig::GetAssetNumber()
{
    if (asset == nullptr)
        ro2ded::RaiseNullReferenceException();
    return asset->number;
}

bool GameConfig::IsAssetPlatform4()
{
    return asset != nullptr && asset->platformKind == kReviewPlatformKind;
}

int32_t GameConfig::GetAssetPlatform()
{
    return asset != nullptr ? asset->platformKind : 0;
}

// The number is the index into the table, so the order of the names is fixed. Numbers outside it
// come back as digits: 2 gives "android", 7 gives "7" and -1 gives "-1".
System::String* GameConfig::NameOfPlatform(int32_t value)
{
    static const char* const kNames[] = {"none", "ios", "android", "windows", "iosreview"};
    if (value >= 0 && value < static_cast<int32_t>(sizeof(kNames) / sizeof(kNames[0])))
        return game_config::S(kNames[value]);
    return game_config::S(std::to_string(value));
}

System::String* GameConfig::PlatformName()
{
    return NameOfPlatform(platformId);
}

System::String* GameConfig::AssetPlatformName()
{
    return NameOfPlatform(GetAssetPlatform());
}

// For a channel other than the default, each call asks the plug-in again, stores the answer and
// logs it. For the default channel the stored text is returned untouched.
System::String* GameConfig::GetChannelText()
{
    if (!System::String::Equals(channelId, game_config::DefaultChannel()))
    {
        channelText = game_config::PluginText(__spsdk_getSubChannel());
        GameLog::Log(game_config::S("GameConfig: channel text " + game_config::U(channelText)));
    }
    return channelText;
}

int32_t GameConfig::GetChannelCode()
{
    return System::String::Equals(channelId, game_config::DefaultChannel()) ? 1 : defaultChannelCode;
}

System::String* GameConfig::GetClientTag()
{
    return game_config::ClientTag();
}

// The comparison ignores case by lowering the tag first, so "MySecureTag" matches. A null tag
// counts as not having the marker.
bool GameConfig::ConnectionTagHasMarker()
{
    return connectionTag != nullptr &&
           connectionTag->ToLowerInvariant()->Contains(game_config::S(game_config::kTagMarker));
}

// Builds a new list on each call, in the order of resourceRoots, so changing the result does not
// affect the configuration. Before the defaults are set the result is an empty list.
GameConfig::TextList* GameConfig::ResourceUrlList()
{
    auto* urls = ro2ded::New<TextList>();
    if (resourceRoots != nullptr)
        for (int32_t i = 0; i < resourceRoots->get_Count(); ++i)
            urls->Add(game_config::ResourceUrl(resourceRoots->get_Item(i), game_config::kBundleSuffix));
    return urls;
}

// Depends on firstResourceRoot, which ApplyLaunchInfo fills in; the variant below differs only in
// its ending.
System::String* GameConfig::FirstResourceUrl()
{
    return game_config::ResourceUrl(firstResourceRoot, game_config::kBundleSuffix);
}

System::String* GameConfig::FirstResourceUrlVariant()
{
    return game_config::ResourceUrl(firstResourceRoot, game_config::kPackageSuffix);
}

System::String* GameConfig::GetAssetNameSuffix()
{
    if (asset == nullptr || System::String::IsNullOrEmpty(asset->nameSuffix))
        return game_config::Unset();
    return asset->nameSuffix;
}

// Adds the underscore only when there is a suffix to separate: "beta" becomes "_beta", and a
// suffix of length zero is returned without a lone underscore.
System::String* GameConfig::PrefixedNameSuffix()
{
    System::String* suffix = GetAssetNameSuffix();
    return suffix->get_Length() == 0 ? suffix : System::String::Concat(game_config::S("_"), suffix);
}

System::String* GameConfig::ChannelPairText()
{
    return game_config::S(game_config::U(channelId) + "|" + game_config::U(channelId2));
}

System::String* GameConfig::ModeText()
{
    return game_config::S(System::String::Equals(serverMode, game_config::TestServerMode()) ? "test" : "live");
}

// Test and live servers get separate preference keys, so the number stored for one is not read
// back for the other. Changing either text loses access to numbers stored under it.
System::String* GameConfig::ModeKey()
{
    return game_config::S(System::String::Equals(serverMode, game_config::TestServerMode()) ? "ModeNumberTest"
                                                                                            : "ModeNumberLive");
}

// Reads the number kept for the current server mode. Empty text counts as 0, while text that is
// not entirely a number raises a FormatException.
int32_t GameConfig::StoredModeNumber()
{
    std::string text = game_config::U(DazazEngine::PlayerPrefs::GetString(ModeKey(), game_config::Unset()));
    if (text.empty())
        return 0;
    char* end = nullptr;
    // strtoll reports overflow through errno and does not reset it on success, so an old error
    // would otherwise be mistaken for a new one.
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text must be consumed and the value must fit 32 bits. "42" passes, "42x" stops
    // before the end, and "3000000000" parses as a 64-bit number but fails the range check; both
    // failures raise the same exception.
    if (end == text.c_str() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        ro2ded::RaiseFormatException("Input string was not in a correct format.");
    return static_cast<int32_t>(value);
}

System::String* GameConfig::FixedKey()
{
    return game_config::S("LastAccount");
}

// Builds a key from the text stored under FixedKey: a stored "u7" gives "u7.account" here and
// "u7.token" in KeyText2. Both change as soon as that stored text does.
System::String* GameConfig::KeyText1()
{
    return System::String::Concat(DazazEngine::PlayerPrefs::GetString(FixedKey(), game_config::Unset()),
                                  game_config::S(".account"));
}

System::String* GameConfig::KeyText2()
{
    return System::String::Concat(DazazEngine::PlayerPrefs::GetString(FixedKey(), game_config::Unset()),
                                  game_config::S(".token"));
}

// Packs a dotted version of two to four parts into one comparable integer: "2.13.5" gives 2013005.
// The numeric order matches the version order while the second and third parts stay below 1000 and
// the total fits an int. A fourth part is checked but does not count.
int32_t GameConfig::VersionNumber(System::String* version)
{
    if (version == nullptr)
        ro2ded::RaiseArgumentNullException("input");
    std::string text = version->ToUtf8();
    // The last two parts start at -1, meaning not given. A missing third part therefore takes one
    // off: "1.2" gives 1001999, just below "1.2.0" with 1002000.
    int64_t parts[4] = {0, 0, -1, -1};
    int count = 0;
    size_t start = 0;
    for (;;)
    {
        size_t dot = text.find('.', start);
        std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        // Tested before the part is stored, since a fifth one would write past the array.
        if (count == 4)
            ro2ded::RaiseArgumentException("Version string portion was too short or too long.", "input");
        // Signs, spaces and empty parts are refused, so "1." fails on its empty second part and
        // "1.-2" on the minus sign.
        if (part.empty() || part.find_first_not_of("0123456789") != std::string::npos)
            ro2ded::RaiseFormatException("Input string was not in a correct format.");
        // The length test comes first so that stoll sees at most ten digits, which it can hold,
        // and cannot throw a C++ exception of its own. Leading zeros count towards the ten.
        if (part.size() > 10 || std::stoll(part) > INT32_MAX)
            ro2ded::RaiseOverflowException("Value was either too large or too small for an Int32.");
        parts[count++] = std::stoll(part);
        if (dot == std::string::npos)
            break;
        start = dot + 1;
    }
    if (count < 2)
        ro2ded::RaiseArgumentException("Version string portion was too short or too long.", "input");
    // 32-bit arithmetic, as the value is an int.
    uint32_t result = static_cast<uint32_t>(parts[0]) * 1000000u + static_cast<uint32_t>(parts[1]) * 1000u +
                      static_cast<uint32_t>(parts[2]);
    // The sum is built unsigned so that large parts wrap instead of overflowing a signed type, and
    // the -1 of a missing part wraps to a subtraction of one. "4000.0.0" comes out as -294967296.
    return static_cast<int32_t>(result);
}

// Some values are registered as plain fields and others only through get_ and set_ methods.
// muteLog belongs to the second group, so a write through its registered name runs set_muteLog and
// reaches GameLog.
void GameConfig::DefineClass(ro2ded::ClassBuilder<GameConfig>& c)
{
    c.Name("Assembly-CSharp.dll", "", "GameConfig")
        .StaticField("defaultChannelCode", &GameConfig::defaultChannelCode)
        .StaticField("bundleIdentifier", &GameConfig::bundleIdentifier)
        .StaticField("channelCode", &GameConfig::channelCode)
        .StaticField("channelId", &GameConfig::channelId)
        .StaticField("channelId2", &GameConfig::channelId2)
        .StaticField("channelText", &GameConfig::channelText)
        .StaticField("defaultChannelId", &GameConfig::defaultChannelId)
        .StaticField("defaultChannelId2", &GameConfig::defaultChannelId2)
        .StaticField("spareText1", &GameConfig::spareText1)
        .StaticField("spareText2", &GameConfig::spareText2)
        .StaticField("fixedText1", &GameConfig::fixedText1)
        .StaticField("fixedText2", &GameConfig::fixedText2)
        .StaticField("fixedText3", &GameConfig::fixedText3)
        .StaticField("flagTrue", &GameConfig::flagTrue)
        .StaticField("launchText5", &GameConfig::launchText5)
        .StaticField("resourceRoots", &GameConfig::resourceRoots)
        .StaticField("serverMode", &GameConfig::serverMode)
        .StaticField("serverModeEx", &GameConfig::serverModeEx)
        .StaticField("launchText4", &GameConfig::launchText4)
        .StaticField("firstResourceRoot", &GameConfig::firstResourceRoot)
        .StaticField("launchPath1", &GameConfig::launchPath1)
        .StaticField("launchText2", &GameConfig::launchText2)
        .StaticField("launchPath2", &GameConfig::launchPath2)
        .StaticField("fixedText4", &GameConfig::fixedText4)
        .StaticField("fixedText5", &GameConfig::fixedText5)
        .StaticField("serverListExtra", &GameConfig::serverListExtra)
        .StaticField("fixedText6", &GameConfig::fixedText6)
        .StaticField("fixedText7", &GameConfig::fixedText7)
        .Method("Init", &GameConfig::Init)
        .Method("ApplyLaunchInfo", &GameConfig::ApplyLaunchInfo)
        .Method("get_asset", &GameConfig::get_asset)
        .Method("get_scriptText", &GameConfig::get_scriptText)
        .Method("set_scriptText", &GameConfig::set_scriptText)
        .Method("get_number2", &GameConfig::get_number2)
        .Method("get_muteLog", &GameConfig::get_muteLog)
        .Method("set_muteLog", &GameConfig::set_muteLog)
        .Method("get_option1", &GameConfig::get_option1)
        .Method("set_option1", &GameConfig::set_option1)
        .Method("get_localVersionInfo", &GameConfig::get_localVersionInfo)
        .Method("set_localVersionInfo", &GameConfig::set_localVersionInfo)
        .Method("get_option2", &GameConfig::get_option2)
        .Method("set_option2", &GameConfig::set_option2)
        .Method("get_listedBuildMode", &GameConfig::get_listedBuildMode)
        .Method("set_listedBuildMode", &GameConfig::set_listedBuildMode)
        .Method("get_debugOverlayMode", &GameConfig::get_debugOverlayMode)
        .Method("set_debugOverlayMode", &GameConfig::set_debugOverlayMode)
        .Method("get_graphicsMode", &GameConfig::get_graphicsMode)
        .Method("set_graphicsMode", &GameConfig::set_graphicsMode)
        .Method("get_defaultResourceBase", &GameConfig::get_defaultResourceBase)
        .Method("set_defaultResourceBase", &GameConfig::set_defaultResourceBase)
        .Method("get_resourceHost", &GameConfig::get_resourceHost)
        .Method("set_resourceHost", &GameConfig::set_resourceHost)
        .Method("get_connectionTag", &GameConfig::get_connectionTag)
        .Method("set_connectionTag", &GameConfig::set_connectionTag)
        .Method("get_resourceFolder", &GameConfig::get_resourceFolder)
        .Method("set_resourceFolder", &GameConfig::set_resourceFolder)
        .Method("get_platformId", &GameConfig::get_platformId)
        .Method("set_platformId", &GameConfig::set_platformId)
        .Method("get_appDisplayName", &GameConfig::get_appDisplayName)
        .Method("set_appDisplayName", &GameConfig::set_appDisplayName)
        .Method("get_resourceBase", &GameConfig::get_resourceBase)
        .Method("set_resourceBase", &GameConfig::set_resourceBase)
        .Method("GetAssetNumber", &GameConfig::GetAssetNumber)
        .Method("IsAssetPlatform4", &GameConfig::IsAssetPlatform4)
        .Method("GetAssetPlatform", &GameConfig::GetAssetPlatform)
        .Method("PlatformName", &GameConfig::PlatformName)
        .Method("AssetPlatformName", &GameConfig::AssetPlatformName)
        .Method("GetChannelId", &GameConfig::GetChannelId)
        .Method("GetChannelId2", &GameConfig::GetChannelId2)
        .Method("GetChannelText", &GameConfig::GetChannelText)
        .Method("GetChannelCode", &GameConfig::GetChannelCode)
        .Method("GetClientTag", &GameConfig::GetClientTag)
        .Method("ConnectionTagHasMarker", &GameConfig::ConnectionTagHasMarker)
        .Method("ResourceUrlList", &GameConfig::ResourceUrlList)
        .Method("FirstResourceUrl", &GameConfig::FirstResourceUrl)
        .Method("FirstResourceUrlVariant", &GameConfig::FirstResourceUrlVariant)
        .Method("GetAssetNameSuffix", &GameConfig::GetAssetNameSuffix)
        .Method("PrefixedNameSuffix", &GameConfig::PrefixedNameSuffix)
        .Method("ChannelPairText", &GameConfig::ChannelPairText)
        .Method("ModeText", &GameConfig::ModeText)
        .Method("ModeKey", &GameConfig::ModeKey)
        .Method("StoredModeNumber", &GameConfig::StoredModeNumber)
        .Method("FixedKey", &GameConfig::FixedKey)
        .Method("KeyText1", &GameConfig::KeyText1)
        .Method("KeyText2", &GameConfig::KeyText2)
        .Method("VersionNumber", &GameConfig::VersionNumber);
}
