#pragma once

#include <string>

#include "Runtime/core/strings/CoreString.h"
#include "platform/ios/NSPropertyList.h"

// Platform strings are UTF-8 texts on this host.
typedef std::string PlatformString;

// The UTF-8 text of a platform string as an engine string (label "String");
// a null string, or one that is not valid UTF-8, gives an empty string.
core::string ToEngineString(const PlatformString* text);
// A platform string of the engine string's UTF-8 text; an empty platform
// string when the text is not valid UTF-8.
PlatformString ToPlatformString(const core::string& text);

// True when the bytes form valid UTF-8 (no overlong forms, no surrogates,
// nothing above U+10FFFF).
bool IsValidUTF8(const char* text, size_t length);

// The bridges of the web transport: its request headers cross to the shell's
// connection as a dictionary of platform strings.
core::string NSStringToEngineString(const NSPlistRef& string);
NSPlistRef NewMutableDictionaryWithCapacity(size_t capacity);
void SetDictionaryStringEntry(const NSPlistRef& dictionary, const core::string& key, const core::string& value);
