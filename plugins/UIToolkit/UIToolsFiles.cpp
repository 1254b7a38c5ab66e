/*
 * Provides saving and loading of small files, key captions, clipboard access, random integers and
 * calls across a hierarchy. SaveFile and LoadFile first ask CanUseFiles and then get their path
 * from PersistentPath, which logs a refused name and answers with an empty path. SaveFile reports
 * success as a bool and logs failed writes, while LoadFile answers null when the file cannot be
 * read. The remaining functions do not depend on one another.
 */
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Application.h"
#include "managed/engine/Random.h"
#include "platform/ios/UIPasteboard.h"
#include "platform/ro2ded/Objects.h"
#include "plugins/UIToolkit/UIAnchoredRect.h"
#include "plugins/UIToolkit/UIPanel.h"
#include "plugins/UIToolkit/UIToolkitConstants.h"
#include "plugins/UIToolkit/UITools.h"
#include "plugins/UIToolkit/UIToolsGeneric.h"
#include "plugins/UIToolkit/UIWidget.h"

using DazazEngine::GameObject;

namespace ui_tools_files
{
// The platform code of the web player, which has no files.
constexpr int32_t kWebPlayerPlatform = 17;

// Returns null for a key without a caption. The strings live in static storage, so the caller
// never frees them.
const char* CaptionOf(int32_t key)
{
    static const char* const kControl[] = {"BS", "Tab", nullptr, nullptr, "Clr", "Ent"}; // 8 .. 13
    static const char* const kKeypad[] = {"K0", "K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8", "K9"};
    static const char* const kNavigation[] = {"Up",  "Dn", "Rt",  "Lt",  "Ins", "Home", "End", "PgU",
                                              "PgD", "F1", "F2",  "F3",  "F4",  "F5",   "F6",  "F7",
                                              "F8",  "F9", "F10", "F11", "F12", "F13",  "F14", "F15"};   // 273 .. 296
    static const char* const kModifiers[] = {"Num", "Caps", "ScrL", "RS", "LS", "RC", "LC", "RA", "LA"}; // 300 .. 308
    static const char* const kButtons[] = {"M0",  "M1",  "M2",  "M3",  "M4",  "M5",  "M6",  "J0",  "J1",
                                           "J2",  "J3",  "J4",  "J5",  "J6",  "J7",  "J8",  "J9",  "J10",
                                           "J11", "J12", "J13", "J14", "J15", "J16", "J17", "J18", "J19"}; // 323 .. 349
    // The plain characters of codes 32 .. 126; 32 is shown as a word.
    static char printable[127][2];
    // Filled on the first call, with entry 33 as the sign that it is done. The second char of each
    // entry stays 0 from static initialisation and ends the string. Small letters are stored as
    // capitals, so 97 shows as A.
    if (printable[33][0] == 0)
    {
        for (int32_t c = 33; c < 127; ++c)
            printable[c][0] = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    }
    // Codes 10 and 11 lie in this range but have null entries, so they get no caption.
    if (key >= 8 && key <= 13)
        return kControl[key - 8];
    switch (key)
    {
    case 19:
        return "Pause";
    case 27:
        return "Esc";
    case 32:
        return "Space";
    // The percent sign has to be caught here, because the range test further down would give it a
    // caption.
    case 37:
        return nullptr;
    case 127:
        return "Del";
    // Keypad keys that share the main key's caption.
    case 266:
        // The recursion goes one level deep: 266 becomes 46 and yields the full stop from the
        // character table, while 271 becomes 13 and yields Ent.
        return CaptionOf(46);
    case 267:
        return CaptionOf(47);
    case 268:
        return CaptionOf(42);
    case 269:
        return CaptionOf(45);
    case 270:
        return CaptionOf(43);
    case 271:
        return CaptionOf(13);
    case 272:
        return CaptionOf(61);
    default:
        break;
    }
    // Codes 65 to 90 and 123 to 126 are in the table but not accepted here, so they end in null.
    if ((key >= 33 && key <= 64) || (key >= 91 && key <= 122))
        return printable[key];
    if (key >= 256 && key <= 265)
        return kKeypad[key - 256];
    // The offset is the first code of the table: 282 gives index 9, which is F1. Inserting an
    // entry would shift all captions after it.
    if (key >= 273 && key <= 296)
        return kNavigation[key - 273];
    if (key >= 300 && key <= 308)
        return kModifiers[key - 300];
    if (key >= 323 && key <= 349)
        return kButtons[key - 323];
    return nullptr;
}

// A plain file name: nothing outside the persistent folder may be reached.
bool IsPlainFileName(const std::string& name)
{
    // Two dots in a row are refused anywhere in the name, so save..1 is rejected while save.1
    // passes.
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name != "." && name.find("..") == std::string::npos;
}

// The file's path in the persistent folder, or empty (logged) when the name
// is refused.
std::string PersistentPath(System::String* fileName)
{
    const std::string name = ro2ded::ToUtf8(fileName);
    if (!IsPlainFileName(name))
    {
        GameLog::LogError(System::String::New(uitoolkit::kFileNameRefusedText + name));
        // Callers take the empty string as refusal; an accepted path is never empty because it
        // ends in a non-empty name.
        return std::string();
    }
    return ro2ded::ToUtf8(DazazEngine::Application::get_persistentDataPath()) + uitoolkit::kSeparator + name;
}

// Logs what failed on which path with the system's own message for error.
void LogFileError(const char* what, const std::string& path, int error)
{
    // The error number is passed in because calls made since the failure may have changed errno.
    GameLog::LogError(System::String::New(what + path + uitoolkit::kFileErrorSeparator + std::strerror(error)));
}
} // namespace ui_tools_files

System::String* UITools::DescribeCallback(System::Object* target, System::String* method)
{
    if (target == nullptr)
        return System::String::New(uitoolkit::kMissingTargetText);
    System::String* name = target->GetType()->get_FullName();
    // Keeps what follows the last slash, so Outer/Inner becomes Inner. Without a slash the index
    // is -1 and the name stays whole.
    const int32_t slash = name->LastIndexOf(u'/');
    if (slash > 0)
        name = name->Substring(slash + 1);
    if (System::String::IsNullOrEmpty(method))
        return name;
    return System::String::Concat(name, System::String::New(uitoolkit::kSeparator), method);
}

System::String* UITools::KeyCaption(int32_t key)
{
    const char* caption = ui_tools_files::CaptionOf(key);
    return caption != nullptr ? System::String::New(caption) : nullptr;
}

System::String* UITools::GetClipboard()
{
    return System::String::New(UIPasteboard::generalPasteboard().string());
}

void UITools::SetClipboard(System::String* text)
{
    UIPasteboard::generalPasteboard().setString(ro2ded::ToUtf8(text));
}

bool UITools::CanUseFiles()
{
    return DazazEngine::Application::get_platform() != ui_tools_files::kWebPlayerPlatform;
}

bool UITools::SaveFile(System::String* fileName, System::ArrayOf<uint8_t>* data)
{
    if (!CanUseFiles())
        return false;
    const std::string path = ui_tools_files::PersistentPath(fileName);
    if (path.empty())
        return false;
    // Null data deletes the file, and the result is true even if there was none. An empty array is
    // different: it writes a file of zero bytes.
    if (data == nullptr)
    {
        std::remove(path.c_str());
        return true;
    }
    errno = 0;
    // Opening with wb truncates an existing file, so a save replaces its content and never
    // appends.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        ui_tools_files::LogFileError(uitoolkit::kFileCreateFailedText, path, errno);
        return false;
    }
    const size_t length = static_cast<size_t>(data->get_Length());
    // Cleared so that a value found afterwards stems from the write or the close, not from an
    // earlier call.
    errno = 0;
    const bool written = std::fwrite(data->Data(), 1, length, file) == length;
    int error = errno;
    // Closing flushes buffered bytes and can fail even after a full fwrite, for example on a full
    // disk, so both results count. It is a separate statement so that the file is closed after a
    // failed write too.
    const bool closed = std::fclose(file) == 0;
    if (error == 0)
        error = errno;
    if (written && closed)
        return true;
    // A partial file would read back as valid data.
    std::remove(path.c_str());
    ui_tools_files::LogFileError(uitoolkit::kFileWriteFailedText, path, error);
    return false;
}

System::ArrayOf<uint8_t>* UITools::LoadFile(System::String* fileName)
{
    if (!CanUseFiles())
        return nullptr;
    const std::string path = ui_tools_files::PersistentPath(fileName);
    if (path.empty())
        return nullptr;
    struct stat info;
    // Directories and other special files are refused, and the size must fit the int32_t length of
    // a managed array.
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > INT_MAX)
        return nullptr;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    System::ArrayOf<uint8_t>* bytes = System::ArrayOf<uint8_t>::New(static_cast<int32_t>(info.st_size));
    const size_t length = static_cast<size_t>(info.st_size);
    // A short read gives null instead of a partly filled array. An empty file passes with 0 == 0
    // and gives an empty array, so it can be told from a missing one.
    const bool read = std::fread(bytes->Data(), 1, length, file) == length;
    std::fclose(file);
    return read ? bytes : nullptr;
}

int32_t UITools::RandomInclusive(int32_t min, int32_t max)
{
    // A single possible value is returned without drawing, so the random sequence does not
    // advance. Otherwise the engine's upper bound is exclusive: 1 and 6 are passed as 1 and 7.
    if (min == max)
        return min;
    // max + 1 would overflow; the top value then cannot be drawn.
    return DazazEngine::Random::RandomRangeInteger(min, max < INT_MAX ? max + 1 : max);
}

void UITools::ForceDrawCallsNow(GameObject* root)
{
    System::String* one = System::String::New(uitoolkit::kForceHandlerOne);
    System::String* two = System::String::New(uitoolkit::kForceHandlerTwo);
    // Each call walks the whole tree, so the first handler has run on all widgets and panels
    // before the second starts on any. The third goes to panels only.
    UITools::CallInHierarchy<UIWidget>(root, one);
    UITools::CallInHierarchy<UIPanel>(root, one);
    UITools::CallInHierarchy<UIWidget>(root, two);
    UITools::CallInHierarchy<UIPanel>(root, two);
    UITools::CallInHierarchy<UIPanel>(root, System::String::New(uitoolkit::kForceHandlerThree));
}

void UITools::NotifyParentChanged(GameObject* go)
{
    // The search covers the object itself and its active descendants; inactive ones are not told.
    System::ArrayOf<DazazEngine::Component*>* rects =
        ro2ded::NullCheck(go)->GameObjectGetComponentsInChildren(System::Type::Of<UIAnchoredRect>(), false);
    if (rects == nullptr)
        return;
    for (DazazEngine::Component* rect : *rects)
        ro2ded::Cast<UIAnchoredRect>(rect)->ParentHasChanged();
}
