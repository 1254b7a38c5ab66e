/*
 * Device queries and actions pass through one gate here: OnIos reads the platform again on each
 * call and, off the iOS player, the method answers its fallback or does nothing. On iOS, text
 * arguments go out through Utf8 as temporary C strings, and texts from the plug-ins come back
 * through Take, which owns and frees them. SetNoBackupFlag goes to the engine instead of a
 * plug-in. Nothing is cached, so a change of platformSource takes effect at the next call.
 * DefineClass binds the methods to the names scripts use.
 */
#include "game/Platform/DeviceServices.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "Libraries/Plugins/iOS/DevicePlugins.h"
#include "Runtime/core/log/LogMessage.h"
#include "managed/engine/Application.h"
#include "managed/engine/SystemInfo.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/System/String.h"

namespace device_services
{
constexpr int32_t kIPhonePlayer = 8;

// Asked on each call and not stored, so a test can switch platformSource between two calls and see
// both the plug-in path and the fallback.
bool OnIos()
{
    return DeviceServices::CurrentPlatform() == kIPhonePlayer;
}

// A plug-in text: copied, then released with the C allocator; null stays
// null.
System::String* Take(char* text)
{
    if (text == nullptr)
        return nullptr;
    System::String* copy = System::String::New(text);
    free(text);
    return copy;
}

// A temporary UTF-8 copy of an argument, released after the call.
std::string Utf8(System::String* text)
{
    // Null becomes an empty string, so the plug-in gets a valid pointer either way. The temporary
    // lives to the end of the caller's full expression; a plug-in that kept the c_str() pointer
    // after returning would hold freed memory.
    return text != nullptr ? text->ToUtf8() : std::string();
}

// Writes one line per brightness call, for instance "Brightness set: 128". The value is on the 0
// to 255 scale, not the fraction the plug-in uses.
void LogBrightness(const char* what, int32_t value)
{
    std::string text = std::string("Brightness ") + what + ": " + std::to_string(value);
    LogMessage(text.c_str(), 0, "", 0, kLogModeScriptingLog, 0);
}
} // namespace device_services

// A set platformSource wins over the engine, so the engine is not asked at all in that case.
int32_t DeviceServices::CurrentPlatform()
{
    return platformSource != nullptr ? platformSource() : DazazEngine::Application::get_platform();
}

// Off iOS the answer is null, not the empty string that the identifier getters give, so callers
// must test for null.
System::String* DeviceServices::GetInfoPlistValue(System::String* keyPath)
{
    if (!device_services::OnIos())
        return nullptr;
    // A null key path reaches the plug-in as a null pointer; going through Utf8 would turn it into
    // an empty key, which is a different request.
    if (keyPath == nullptr)
        return device_services::Take(_GetInfoPlistValue(nullptr));
    return device_services::Take(_GetInfoPlistValue(device_services::Utf8(keyPath).c_str()));
}

// A null text is sent as an empty string, not ignored as a null path is in SaveImageToAlbum.
void DeviceServices::SetClipboardText(System::String* text)
{
    if (device_services::OnIos())
        _CopyToPasteboard(device_services::Utf8(text).c_str());
}

void DeviceServices::NativeLog(System::String* text)
{
    if (device_services::OnIos())
        _NativeLog(device_services::Utf8(text).c_str());
}

int32_t DeviceServices::GetAvailableMemoryKB()
{
    return device_services::OnIos()
               ? static_cast<int32_t>(_GetAvailableMemory() > INT32_MAX ? INT32_MAX : _GetAvailableMemory())
               : 0;
}

int64_t DeviceServices::GetPhysicalMemoryKB()
{
    return device_services::OnIos() ? static_cast<int64_t>(_GetPhysicalMemory()) : 0;
}

double DeviceServices::GetDiskTotalSize()
{
    return device_services::OnIos() ? _GetDiskSize() : 0.0;
}

double DeviceServices::GetDiskFreeSize()
{
    return device_services::OnIos() ? _GetDiskFreeSize() : 0.0;
}

// The fallback is 100 and not 0, so off iOS a check for a low battery does not fire.
int32_t DeviceServices::GetBatteryLevel()
{
    return device_services::OnIos() ? static_cast<int32_t>(_GetBatteryLevel()) : 100;
}

bool DeviceServices::IsBatteryCharging()
{
    return device_services::OnIos() && _IsBatteryCharging();
}

// The path is handed to the engine as the managed string, without the UTF-8 copy the plug-in calls
// need. FileCompression calls this after it writes a file, on any platform, and relies on the call
// doing nothing off iOS.
void DeviceServices::SetNoBackupFlag(System::String* path)
{
    if (device_services::OnIos())
        DazazEngine::iOS::Device::SetNoBackupFlag(path);
}

void DeviceServices::SaveImageToAlbum(System::String* path)
{
    if (device_services::OnIos() && path != nullptr)
        _SaveImageToAlbum(device_services::Utf8(path).c_str());
}

int32_t DeviceServices::GetBrightness()
{
    if (!device_services::OnIos())
        return 255;
    // The cast drops the fraction, and a level that went out as level / 255 can come back a hair
    // under its whole number. Adding 1e-4 lifts such a value over the edge: 127.99999 gives 128
    // and not 127, while 0.5 still gives 127 from 127.5001.
    int32_t value = static_cast<int32_t>(_GetBrightness() * 255.0f + 1e-4f);
    device_services::LogBrightness("read", value);
    return value;
}

// The inverse of GetBrightness: level 51 goes out as 0.2 and 255 as 1.0. The level is not limited
// here, and the log shows it as the caller gave it.
void DeviceServices::SetBrightness(int32_t level)
{
    if (!device_services::OnIos())
        return;
    device_services::LogBrightness("set", level);
    _SetBrightness(static_cast<float>(level) / 255.0f);
}

// Off iOS the text is empty, but on iOS a null from the plug-in stays null, so callers must handle
// both. The advertising, vendor and shortcut getters follow the same rule.
System::String* DeviceServices::GetBundleIdentifier()
{
    return device_services::OnIos() ? device_services::Take(_GetBundleId()) : System::String::Empty();
}

System::String* DeviceServices::GetAdvertisingId()
{
    return device_services::OnIos() ? device_services::Take(_GetAdId()) : System::String::Empty();
}

System::String* DeviceServices::GetVendorId()
{
    return device_services::OnIos() ? device_services::Take(_GetIdfv()) : System::String::Empty();
}

// A null key makes the call do nothing, while a null value is still sent, as an empty text.
void DeviceServices::KeychainSet(System::String* key, System::String* value)
{
    if (device_services::OnIos() && key != nullptr)
        _SetKeychainValue(device_services::Utf8(key).c_str(), device_services::Utf8(value).c_str());
}

// The platform is tested before the key, so off iOS even a null key gives the empty string. On iOS
// a null key gives null without asking the keychain.
System::String* DeviceServices::KeychainGet(System::String* key)
{
    if (!device_services::OnIos())
        return System::String::Empty();
    if (key == nullptr)
        return nullptr;
    return device_services::Take(_GetKeychainValue(device_services::Utf8(key).c_str()));
}

System::String* DeviceServices::GetShortcutItemType()
{
    return device_services::OnIos() ? device_services::Take(_GetShortcutType()) : System::String::Empty();
}

void DeviceServices::ShowPlatformPrompt()
{
    device_services::OnIos();
}

void DeviceServices::HidePlatformPrompt()
{
    device_services::OnIos();
}

void DeviceServices::SetPlatformOption(bool)
{
    device_services::OnIos();
}

void DeviceServices::ShowPlatformToast(System::String*)
{
    device_services::OnIos();
}

void DeviceServices::OpenPlatformPage(System::String*)
{
    device_services::OnIos();
}

void DeviceServices::SendPlatformEvent(System::String*)
{
    device_services::OnIos();
}

// The quoted names are the binding to the scripts, so renaming a C++ method must leave its string
// alone. CurrentPlatform and platformSource are not registered and stay C++ only.
void DeviceServices::DefineClass(ro2ded::ClassBuilder<DeviceServices>& c)
{
    c.Name("Assembly-CSharp.dll", "", "DeviceServices")
        .Method("GetInfoPlistValue", &DeviceServices::GetInfoPlistValue)
        .Method("SetClipboardText", &DeviceServices::SetClipboardText)
        .Method("NativeLog", &DeviceServices::NativeLog)
        .Method("GetAvailableMemoryKB", &DeviceServices::GetAvailableMemoryKB)
        .Method("GetPhysicalMemoryKB", &DeviceServices::GetPhysicalMemoryKB)
        .Method("GetDiskTotalSize", &DeviceServices::GetDiskTotalSize)
        .Method("GetDiskFreeSize", &DeviceServices::GetDiskFreeSize)
        .Method("GetBatteryLevel", &DeviceServices::GetBatteryLevel)
        .Method("IsBatteryCharging", &DeviceServices::IsBatteryCharging)
        .Method("SetNoBackupFlag", &DeviceServices::SetNoBackupFlag)
        .Method("SaveImageToAlbum", &DeviceServices::SaveImageToAlbum)
        .Method("GetBrightness", &DeviceServices::GetBrightness)
        .Method("SetBrightness", &DeviceServices::SetBrightness)
        .Method("GetBundleIdentifier", &DeviceServices::GetBundleIdentifier)
        .Method("GetAdvertisingId", &DeviceServices::GetAdvertisingId)
        .Method("GetVendorId", &DeviceServices::GetVendorId)
        .Method("KeychainSet", &DeviceServices::KeychainSet)
        .Method("KeychainGet", &DeviceServices::KeychainGet)
        .Method("GetShortcutItemType", &DeviceServices::GetShortcutItemType)
        .Method("ShowPlatformPrompt", &DeviceServices::ShowPlatformPrompt)
        .Method("HidePlatformPrompt", &DeviceServices::HidePlatformPrompt)
        .Method("SetPlatformOption", &DeviceServices::SetPlatformOption)
        .Method("ShowPlatformToast", &DeviceServices::ShowPlatformToast)
        .Method("OpenPlatformPage", &DeviceServices::OpenPlatformPage)
        .Method("SendPlatformEvent", &DeviceServices::SendPlatformEvent);
}
