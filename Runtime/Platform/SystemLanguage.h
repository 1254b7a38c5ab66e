#pragma once

#include "Runtime/core/strings/CoreString.h"

// The two-letter ISO 639-1 code of a system-language number (0 to 39); the
// empty string for every other number, among them 42, which the platform
// layer reports for a language it does not recognise.
core::string GetSystemLanguageCode(int language);
