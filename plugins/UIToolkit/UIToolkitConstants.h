#pragma once

// The toolkit's fixed texts: object and layer names, preference keys,
// resource names and message names that game data and scripts rely on.
namespace uitoolkit
{
// The assembly of the game's managed code, which the toolkit is part of.
inline constexpr const char* kAssembly = "Assembly-CSharp.dll";

// Type names lose one of these prefixes when they name new objects; the
// two-character one is also the layer of new UI roots.
inline constexpr const char* kToolkitClassPrefix = "UI";
inline constexpr const char* kEngineNamespacePrefix = "DazazEngine.";
inline constexpr const char* kMissingObjectName = "Null";
inline constexpr const char* kMissingTargetText = "<null>";
// Joins callback descriptions and file paths; also the caption of key 47.
inline constexpr const char* kSeparator = "/";
inline constexpr const char* kSharedTopPanelName = "_UIDrawPanel";

// Tween start failures: "<text> <type> <text> <hierarchy path>".
inline constexpr const char* kTweenAddFailedText = "Unable to add ";
inline constexpr const char* kTweenAddFailedOnText = " to ";

// Interface sounds.
inline constexpr const char* kSoundVolumeKey = "UISoundVolume";

// Localization.
inline constexpr const char* kLanguageKey = "Language";
inline constexpr const char* kDefaultLanguage = "English";
inline constexpr const char* kLocalizationResource = "Localization";
inline constexpr const char* kTouchSuffix = " Mobile";
inline constexpr const char* kControllerSuffix = " Controller";
inline constexpr const char* kLanguageChangedMessage = "OnLocalize";
inline constexpr const char* kNoDataText = "No localization data present";
inline constexpr const char* kLanguageNotFoundText = "Language not found: ";
inline constexpr const char* kRepeatedKeyText = "Localization key '";
inline constexpr const char* kRepeatedKeyTailText = "' is already present";
inline constexpr const char* kAddFailedText = "Unable to add '";
inline constexpr const char* kAddFailedTailText = "' to the localization dictionary: ";

// The table reader.
inline constexpr const char* kCommentPrefix = "//";
inline constexpr const char* kLineBreakEscape = "\\n";
inline constexpr const char* kLineBreak = "\n";

// The handlers that force a freshly built UI's draw calls.
inline constexpr const char* kForceHandlerOne = "Start";
inline constexpr const char* kForceHandlerTwo = "Update";
inline constexpr const char* kForceHandlerThree = "LateUpdate";
} // namespace uitoolkit
