/*
 * Answers questions about the device, its language, fonts and folders from values cached in
 * file-level statics. A getter fills its static on the first call and hands out the same pointer
 * or number afterwards. Some values build on others: the model string gives a generation number,
 * which in turn gives the dots per inch and the stylus answer, and the preferred language orders
 * the fallback fonts. The statics have no lock, so calls must not overlap.
 */
#include "Runtime/Shell/DeviceSettings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/xattr.h>

#include "Runtime/core/memory/MemorySystem.h"
#include "platform/ios/NSBundle.h"
#include "platform/ios/NSSearchPaths.h"
#include "platform/ios/NSUserDefaults.h"
#include "platform/ios/UIDevice.h"
#include "platform/ios/iPhoneInput.h"

namespace
{
// Copies live for the process: callers hold the pointers.
const char* KeepCopy(const std::string& text)
{
    // The extra byte holds the terminating zero, which the copy below includes. A failed
    // allocation returns null, which the text getters that test their pointer take as not yet
    // known.
    char* copy = static_cast<char*>(AllocateWithLabel(text.size() + 1, 16, kMemString));
    if (copy != nullptr)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

const char* s_DeviceName = nullptr;
const char* s_SystemName = nullptr;
const char* s_SystemVersion = nullptr;
const char* s_Model = nullptr;
int s_ProcessorCount = 0;
const char* s_VendorIdentifier = nullptr;
const char* s_UniqueIdentifier = nullptr;
const char* s_PreferredLanguage = nullptr;
// The three Done flags exist because null, 0 or an unfilled table cannot tell "not computed" from
// a computed result.
bool s_PreferredLanguageDone = false;
int s_Generation = 0;
bool s_GenerationDone = false;
// Negative means not computed yet; 0 is a real answer for an unknown generation.
float s_Dpi = -1.0f;
const char* s_AdvertisingIdentifier = nullptr;
const char* s_FontNames[19];
bool s_FontNamesDone = false;
const char* s_BundlePath = nullptr;
const char* s_DocumentsPath = nullptr;
const char* s_LibraryPath = nullptr;
const char* s_CachesPath = nullptr;
bool s_GyroscopeFeature = false;
bool s_StylusFeature = false;

// A missing value stays null, which makes the getter ask the platform again next time.
const char* KeepOptional(const std::optional<std::string>& value)
{
    return value ? KeepCopy(*value) : nullptr;
}

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The decimal number after the comma of a prefix test; 0 when absent.
int NumberAfterComma(const char* model)
{
    // For "iPhone5,3" this finds ",3" and returns 3; atoi stops at the first character that is not
    // a digit.
    const char* comma = std::strchr(model, ',');
    if (comma == nullptr)
        return 0;
    return std::atoi(comma + 1);
}

// The default order. The count of 18 is also built into the copy loop and the 19-entry arrays, so
// a change here must be made there too.
const char* const kFallbackFonts[18] = {"Hiragino Kaku Gothic ProN",
                                        "Heiti TC",
                                        "Heiti SC",
                                        "Apple SD Gothic Neo",
                                        ".Sukhumvit Set UI",
                                        "AppleGothic",
                                        "Noto Sans Yi",
                                        "Helvetica",
                                        "Helvetica Neue",
                                        "Arial Hebrew",
                                        "Kohinoor Devanagari",
                                        "Kohinoor Bangla",
                                        "Kohinoor Telugu",
                                        "Lao Sangam MN",
                                        "Geeza Pro",
                                        "Kailasa",
                                        ".PhoneFallback",
                                        ".LastResort"};

const char kBackupAttribute[] = "user.com.apple.MobileBackup";
} // namespace

const char* DeviceName()
{
    if (s_DeviceName == nullptr)
        s_DeviceName = KeepOptional(UIDevice::currentDevice().name());
    return s_DeviceName;
}

const char* DeviceSystemName()
{
    if (s_SystemName == nullptr)
        s_SystemName = KeepOptional(UIDevice::currentDevice().systemName());
    return s_SystemName;
}

const char* DeviceSystemVersion()
{
    if (s_SystemVersion == nullptr)
        s_SystemVersion = KeepOptional(UIDevice::currentDevice().systemVersion());
    return s_SystemVersion;
}

const char* DeviceModel()
{
    if (s_Model == nullptr)
        s_Model = KeepCopy(UIDevice::currentDevice().machine());
    return s_Model;
}

int DeviceProcessorCount()
{
    // A count of 0 or less is not accepted as cached, so the next call asks again.
    if (s_ProcessorCount <= 0)
        s_ProcessorCount = UIDevice::currentDevice().processorCount();
    return s_ProcessorCount;
}

const char* DeviceVendorIdentifier()
{
    if (s_VendorIdentifier == nullptr)
        s_VendorIdentifier = KeepCopy(UIDevice::currentDevice().identifierForVendor());
    return s_VendorIdentifier;
}

const char* DeviceUniqueIdentifier()
{
    // Comes from the same source as the vendor identifier but is kept as a separate copy, so the
    // two pointers differ while the texts are read the same way.
    if (s_UniqueIdentifier == nullptr)
        s_UniqueIdentifier = KeepCopy(UIDevice::currentDevice().identifierForVendor());
    return s_UniqueIdentifier;
}

const char* DevicePreferredLanguage()
{
    if (!s_PreferredLanguageDone)
    {
        // An empty list gives null, and the flag makes that final: later calls do not read the
        // user default again.
        std::vector<std::string> languages = NSUserDefaults::standardUserDefaults().stringArrayForKey("AppleLanguages");
        s_PreferredLanguage = languages.empty() ? nullptr : KeepCopy(languages.front());
        s_PreferredLanguageDone = true;
    }
    return s_PreferredLanguage;
}

// Maps a model string to a generation number by its prefix and, for some families, by the number
// after the comma. Models of a known family without an entry get 10001, 10002 or 10003, and
// anything else, null included, gets 0.
int DeviceGenerationFromModel(const char* model)
{
    if (model == nullptr)
        return 0;
    const int n = NumberAfterComma(model);
    if (std::strcmp(model, "iPhone2,1") == 0)
        return 3;
    // The comma in the prefix ends the family number, so only models of family 3 match.
    if (StartsWith(model, "iPhone3,"))
        return 8;
    if (StartsWith(model, "iPhone4,"))
        return 11;
    if (StartsWith(model, "iPhone5,"))
        return n > 2 ? 17 : 13;
    if (StartsWith(model, "iPhone6,"))
        return 18;
    if (StartsWith(model, "iPhone7,2"))
        return 21;
    if (StartsWith(model, "iPhone7,1"))
        return 22;
    if (StartsWith(model, "iPhone8,1"))
        return 25;
    if (StartsWith(model, "iPhone8,2"))
        return 26;
    if (StartsWith(model, "iPhone8,4"))
        return 29;
    if (StartsWith(model, "iPhone9,1") || StartsWith(model, "iPhone9,3"))
        return 31;
    if (StartsWith(model, "iPhone9,2") || StartsWith(model, "iPhone9,4"))
        return 32;
    if (StartsWith(model, "iPhone10,1") || StartsWith(model, "iPhone10,4"))
        return 37;
    if (StartsWith(model, "iPhone10,2") || StartsWith(model, "iPhone10,5"))
        return 38;
    if (StartsWith(model, "iPhone10,3") || StartsWith(model, "iPhone10,6"))
        return 39;
    if (std::strcmp(model, "iPod4,1") == 0)
        return 9;
    if (StartsWith(model, "iPod5,"))
        return 14;
    if (StartsWith(model, "iPod7,"))
        return 33;
    // The iPad branches set a result and do not return, so a number that no range covers stays 0
    // and falls through to the family fallback: "iPad6,5" ends as 10002.
    int generation = 0;
    // In these chains the higher range has to be tested first where the tests are open-ended:
    // "iPad4,8" gives 23, "iPad4,5" gives 20 and "iPad4,2" gives 19.
    if (StartsWith(model, "iPad2,"))
        generation = n > 4 ? 15 : 10;
    else if (StartsWith(model, "iPad3,"))
        generation = n > 3 ? 16 : 12;
    else if (StartsWith(model, "iPad4,"))
        generation = n >= 7 ? 23 : (n >= 4 ? 20 : 19);
    else if (StartsWith(model, "iPad5,"))
        generation = (n == 1 || n == 2) ? 28 : (n >= 3 ? 24 : 0);
    else if (StartsWith(model, "iPad6,"))
        generation = (n == 7 || n == 8) ? 27 : (n == 3 || n == 4) ? 30 : (n == 11 || n == 12) ? 34 : 0;
    else if (StartsWith(model, "iPad7,"))
        generation = (n == 1 || n == 2) ? 35 : (n == 3 || n == 4) ? 36 : 0;
    if (generation != 0)
        return generation;
    // Reached only by models the tests above did not place, so it must stay below them or it would
    // catch every iPhone.
    if (StartsWith(model, "iPhone"))
        return 10001;
    if (StartsWith(model, "iPad"))
        return 10002;
    if (StartsWith(model, "iPod"))
        return 10003;
    return 0;
}

// Covers every number DeviceGenerationFromModel can return except 0, which takes the default. A
// generation added there needs a case here, or its dots per inch become 0.
float DeviceDpiForGeneration(int generation)
{
    switch (generation)
    {
    case 3:
    case 15:
        return 163.0f;
    case 10:
        return 132.0f;
    case 12:
    case 16:
    case 19:
    case 24:
    case 27:
    case 30:
    case 34:
    case 35:
    case 36:
    // The iPad fallback shares 264 with the larger group of iPad entries, while the iPhone and
    // iPod fallbacks share 326.
    case 10002:
        return 264.0f;
    case 22:
    case 26:
    case 32:
    case 38:
        return 401.0f;
    case 39:
        return 458.0f;
    case 8:
    case 9:
    case 11:
    case 13:
    case 14:
    case 17:
    case 18:
    case 20:
    case 21:
    case 23:
    case 25:
    case 28:
    case 29:
    case 31:
    case 33:
    case 37:
    case 10001:
    case 10003:
        return 326.0f;
    default:
        return 0.0f;
    }
}

int DeviceGeneration()
{
    // If the model text is null at this first call, the generation is fixed at 0 for the process,
    // even if a later DeviceModel call succeeds.
    if (!s_GenerationDone)
    {
        s_Generation = DeviceGenerationFromModel(DeviceModel());
        s_GenerationDone = true;
    }
    return s_Generation;
}

float DeviceDpi()
{
    if (s_Dpi < 0.0f)
        s_Dpi = DeviceDpiForGeneration(DeviceGeneration());
    return s_Dpi;
}

bool DeviceIsStylusCapable()
{
    const int generation = DeviceGeneration();
    // These are the generations for "iPad6,7" and "iPad6,8", "iPad6,3" and "iPad6,4", "iPad7,1"
    // and "iPad7,2", and "iPad7,3" and "iPad7,4".
    return generation == 27 || generation == 30 || generation == 35 || generation == 36;
}

const char* DeviceAdvertisingIdentifier()
{
    // The advertising framework does not exist on this host, so there is
    // never a manager to ask: the last identifier (none) stands.
    return s_AdvertisingIdentifier;
}

bool DeviceAdvertisingTrackingEnabled()
{
    return false;
}

void BuildSystemFallbackFontNames(const char* preferredLanguage, const char* names[19])
{
    // The whole default table is copied first, so the language branches only have to rewrite the
    // first four places.
    for (int i = 0; i < 18; ++i)
        names[i] = kFallbackFonts[i];
    names[18] = nullptr;
    if (preferredLanguage == nullptr)
        return;
    // Each branch puts the same four fonts in another order, so no name is lost or doubled.
    // "ko-KR" moves "Apple SD Gothic Neo" from fourth to first; a language outside both branches
    // keeps the default order.
    if (StartsWith(preferredLanguage, "ko"))
    {
        names[0] = "Apple SD Gothic Neo";
        names[1] = "Hiragino Kaku Gothic ProN";
        names[2] = "Heiti TC";
        names[3] = "Heiti SC";
    }
    else if (StartsWith(preferredLanguage, "zh"))
    {
        names[0] = "Heiti TC";
        names[1] = "Heiti SC";
        names[2] = "Hiragino Kaku Gothic ProN";
        names[3] = "Apple SD Gothic Neo";
    }
}

const char* const* GetFallbackFontNames()
{
    return SystemFallbackFontNames();
}

const char** SystemFallbackFontNames()
{
    if (!s_FontNamesDone)
    {
        // The order is fixed by the language found at the first call. Callers receive the shared
        // table itself, so a write through the pointer would be seen by all of them.
        BuildSystemFallbackFontNames(DevicePreferredLanguage(), s_FontNames);
        s_FontNamesDone = true;
    }
    return s_FontNames;
}

const char* BundlePath()
{
    // This and the three folder getters below ask the platform again only while no copy could be
    // kept.
    if (s_BundlePath == nullptr)
        s_BundlePath = KeepCopy(NSBundle::mainBundle().bundlePath());
    return s_BundlePath;
}

const char* DocumentsPath()
{
    if (s_DocumentsPath == nullptr)
        s_DocumentsPath = KeepCopy(NSDocumentDirectory());
    return s_DocumentsPath;
}

const char* LibraryPath()
{
    if (s_LibraryPath == nullptr)
        s_LibraryPath = KeepCopy(NSLibraryDirectory());
    return s_LibraryPath;
}

const char* CachesPath()
{
    if (s_CachesPath == nullptr)
        s_CachesPath = KeepCopy(NSCachesDirectory());
    return s_CachesPath;
}

bool SetExcludeFromBackup(const char* path, bool exclude)
{
    if (path == nullptr)
        return false;
    if (exclude)
    {
        const unsigned char value = 1;
        // The flags value 0 creates the attribute or replaces an existing one, so marking a path
        // twice succeeds.
        return setxattr(path, kBackupAttribute, &value, 1, 0) == 0;
    }
    return removexattr(path, kBackupAttribute) == 0;
}

void EnableShellFeatures()
{
    // The local flags only answer the two queries below; the calls that follow pass the setting on
    // to the input code. Both have to change together to stay in agreement.
    s_GyroscopeFeature = true;
    s_StylusFeature = true;
    iPhoneInput::SetGyroscopeFeatureEnabled(true);
    iPhoneInput::SetPreciseStylusEnabled(true);
}

bool IsGyroscopeFeatureEnabled()
{
    return s_GyroscopeFeature;
}

bool IsStylusDataFeatureEnabled()
{
    return s_StylusFeature;
}
