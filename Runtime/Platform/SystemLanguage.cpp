#include "Runtime/Platform/SystemLanguage.h"

namespace
{
// Indexed by the system-language number.
const char* const kLanguageCodes[] = {
    "af", "ar", "eu", "be", "bg", "ca", "zh", "cs", "da", "nl", "en", "et", "fo", "fi",
    "fr", "de", "el", "he", "hu", "is", "id", "it", "ja", "ko", "lv", "lt", "no", "pl",
    "pt", "ro", "ru", "hr", "sk", "sl", "es", "sv", "th", "tr", "uk", "vi",
};
const int kLanguageCodeCount = static_cast<int>(sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]));
static_assert(sizeof(kLanguageCodes) / sizeof(kLanguageCodes[0]) == 40, "languages 0 to 39 have codes");
} // namespace

core::string GetSystemLanguageCode(int language)
{
    if (language < 0 || language >= kLanguageCodeCount)
        return core::string();
    return core::string(kLanguageCodes[language]);
}
