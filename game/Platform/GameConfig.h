#pragma once

#include <rapidjson/document.h>

#include <cstdint>

#include "game/JsonText/JsonTextUtility.h"
#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Collections/Generic/List.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// The configuration file shipped with the application; its member names are
// the JSON keys. Members the text leaves out keep these defaults.
struct GameConfigAsset : System::Object
{
    System::String* channelId = nullptr;
    System::String* scriptText = nullptr;
    System::String* connectionTag = nullptr;
    System::String* resourceHost = nullptr;
    System::String* resourceFolder = nullptr;
    System::String* displayName = nullptr;
    System::String* nameSuffix = nullptr;
    int32_t number = 0;
    int32_t platformKind = 0;
    bool muteLog = false;
    bool option1 = false;
    bool localVersionInfo = false;
    bool option2 = false;
    bool listedBuildMode = false;
    int32_t debugOverlayMode = 0;
    int32_t graphicsMode = 2;

    GameConfigAsset();
    static GameConfigAsset* ReadJson(const JsonTextValue& value, const JsonSerializerSettings& settings);
    static void DefineClass(ro2ded::ClassBuilder<GameConfigAsset>& c);
};

// The server's version file; its member names are the JSON keys.
struct LaunchInfo : System::Object
{
    using Roots = System::Collections::Generic::Dictionary<System::String*, System::String*>;

    System::String* path1 = nullptr;
    System::String* rootUrl = nullptr;
    System::String* path2 = nullptr;
    System::String* text2 = nullptr;
    System::String* text3 = nullptr;
    System::String* serverMode = nullptr;
    System::String* serverModeAlt = nullptr;
    System::String* text4 = nullptr;
    System::String* text5 = nullptr;
    Roots* extraRoots = nullptr;

    static LaunchInfo* ReadJson(const JsonTextValue& value, const JsonSerializerSettings& settings);
    static void DefineClass(ro2ded::ClassBuilder<LaunchInfo>& c);
};

// The game's process-wide configuration, filled at start-up from the
// configuration file, engine and platform facts, the version file and the
// server list.
struct GameConfig : System::Object
{
    using TextList = System::Collections::Generic::List<System::String*>;

    // The file name of the configuration in the streaming assets.
    static constexpr const char* kConfigFileName = "GameConfig.json";
    // The platform kind of the review build, which runs as the iOS build
    // but keeps its own name in resource addresses.
    static constexpr int32_t kReviewPlatformKind = 4;

    static inline GameConfigAsset* asset = nullptr;
    static inline System::String* scriptText = nullptr;
    static inline int32_t number2 = 0;
    static inline bool muteLog = false;
    static inline bool option1 = false;
    static inline bool localVersionInfo = false;
    static inline bool option2 = false;
    static inline bool listedBuildMode = false;
    static inline int32_t debugOverlayMode = 0;
    static inline int32_t graphicsMode = 0;
    static inline int32_t defaultChannelCode = 12;
    static inline System::String* defaultResourceBase = nullptr;
    static inline System::String* resourceHost = nullptr;
    static inline System::String* connectionTag = nullptr;
    static inline System::String* resourceFolder = nullptr;
    static inline int32_t platformId = 0;
    static inline System::String* appDisplayName = nullptr;
    static inline System::String* bundleIdentifier = nullptr;
    static inline int32_t channelCode = 1;
    static inline System::String* clientTag = nullptr;
    static inline System::String* channelId = nullptr;
    static inline System::String* channelId2 = nullptr;
    static inline System::String* channelText = nullptr;
    static inline System::String* defaultChannelId = nullptr;
    static inline System::String* defaultChannelId2 = nullptr;
    static inline System::String* spareText1 = nullptr;
    static inline System::String* spareText2 = nullptr;
    static inline System::String* fixedText1 = nullptr;
    static inline System::String* fixedText2 = nullptr;
    static inline System::String* fixedText3 = nullptr;
    static inline bool flagTrue = true;
    static inline System::String* resourceBase = nullptr;
    static inline System::String* launchText5 = nullptr;
    static inline TextList* resourceRoots = nullptr;
    static inline System::String* serverMode = nullptr;
    static inline System::String* serverModeEx = nullptr;
    static inline System::String* launchText4 = nullptr;
    static inline System::String* firstResourceRoot = nullptr;
    static inline System::String* launchPath1 = nullptr;
    static inline System::String* launchText2 = nullptr;
    static inline System::String* launchPath2 = nullptr;
    static inline System::String* fixedText4 = nullptr;
    static inline System::String* fixedText5 = nullptr;
    static inline System::String* serverListExtra = nullptr;
    static inline System::String* fixedText6 = nullptr;
    static inline System::String* fixedText7 = nullptr;

    // Stands for the asset loader's read of a streaming-assets text (null
    // when the file is missing); tests point it at their own folder.
    static inline System::String* (*readStreamingText)(System::String* name) = nullptr;

    // Puts every value back to its start value (the class initialiser).
    static void ResetDefaults();
    static void Init();
    static void ApplyLaunchInfo(LaunchInfo* info);

    static GameConfigAsset* get_asset() { return asset; }
    static System::String* get_scriptText() { return scriptText; }
    static void set_scriptText(System::String* value) { scriptText = value; }
    static int32_t get_number2() { return number2; }
    static bool get_muteLog() { return muteLog; }
    // Also switches the game log's plain messages and the engine log filter.
    static void set_muteLog(bool value);
    static bool get_option1() { return option1; }
    static void set_option1(bool value) { option1 = value; }
    static bool get_localVersionInfo() { return localVersionInfo; }
    static void set_localVersionInfo(bool value) { localVersionInfo = value; }
    static bool get_option2() { return option2; }
    static void set_option2(bool value) { option2 = value; }
    static bool get_listedBuildMode() { return listedBuildMode; }
    static void set_listedBuildMode(bool value) { listedBuildMode = value; }
    static int32_t get_debugOverlayMode() { return debugOverlayMode; }
    static void set_debugOverlayMode(int32_t value) { debugOverlayMode = value; }
    static int32_t get_graphicsMode() { return graphicsMode; }
    static void set_graphicsMode(int32_t value) { graphicsMode = value; }
    static System::String* get_defaultResourceBase() { return defaultResourceBase; }
    static void set_defaultResourceBase(System::String* value) { defaultResourceBase = value; }
    static System::String* get_resourceHost() { return resourceHost; }
    static void set_resourceHost(System::String* value) { resourceHost = value; }
    static System::String* get_connectionTag() { return connectionTag; }
    static void set_connectionTag(System::String* value) { connectionTag = value; }
    static System::String* get_resourceFolder() { return resourceFolder; }
    static void set_resourceFolder(System::String* value) { resourceFolder = value; }
    static int32_t get_platformId() { return platformId; }
    static void set_platformId(int32_t value) { platformId = value; }
    static System::String* get_appDisplayName();
    static void set_appDisplayName(System::String* value) { appDisplayName = value; }
    static System::String* get_resourceBase() { return resourceBase; }
    static void set_resourceBase(System::String* value) { resourceBase = value; }

    // asset.number; NullReferenceException without an asset.
    static int32_t GetAssetNumber();
    static bool IsAssetPlatform4();
    static int32_t GetAssetPlatform();
    static System::String* PlatformName();
    static System::String* AssetPlatformName();
    static System::String* GetChannelId() { return channelId; }
    static System::String* GetChannelId2() { return channelId2; }
    static System::String* GetChannelText();
    static int32_t GetChannelCode();
    static System::String* GetClientTag();
    static bool ConnectionTagHasMarker();
    static TextList* ResourceUrlList();
    static System::String* FirstResourceUrl();
    static System::String* FirstResourceUrlVariant();
    static System::String* GetAssetNameSuffix();
    static System::String* PrefixedNameSuffix();
    static System::String* ChannelPairText();
    static System::String* ModeText();
    static System::String* ModeKey();
    // FormatException when the stored text is no number.
    static int32_t StoredModeNumber();
    static System::String* FixedKey();
    static System::String* KeyText1();
    static System::String* KeyText2();
    // major * 1,000,000 + minor * 1,000 + build (-1 when missing) of a
    // dotted version of two to four parts; FormatException otherwise.
    static int32_t VersionNumber(System::String* version);
    static bool PackageUpdateSuppressed() { return false; }

    // The lower-case name of a platform enumeration value.
    static System::String* NameOfPlatform(int32_t value);

    static void DefineClass(ro2ded::ClassBuilder<GameConfig>& c);
};
