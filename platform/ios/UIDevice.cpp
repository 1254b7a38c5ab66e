/*
 * Answers questions about the device from the Linux host, unless a test has put its own value in
 * place. Name, version and model getters look at their override first and query the host on each
 * call, while battery values are stored and change only when read from the power-supply folder,
 * set or reset. The vendor identifier is hashed afresh from the machine id and bundle identifier,
 * so it needs no storage. The version comparison at the end is a free function that uses no device
 * state.
 */
#include "platform/ios/UIDevice.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

#include "Runtime/core/Types.h"
#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/NSBundle.h"

namespace
{
// The starting hash is a parameter, so two different starts give two 64-bit values from one text.
// The multiplication wraps modulo 2^64.
UInt64 Fnv1a(const std::string& text, UInt64 hash)
{
    // Unsigned bytes matter: a negative char would be sign-extended and flip the upper bits of the
    // hash too.
    for (unsigned char c : text)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// A file that cannot be opened gives the same empty string as an empty line. At most 255
// characters are read, and the line ending is trimmed so that callers can compare whole words such
// as "Battery".
std::string ReadFirstLine(const char* path)
{
    FILE* file = fopen(path, "rb");
    if (file == nullptr)
        return std::string();
    char buffer[256];
    std::string line;
    if (fgets(buffer, sizeof(buffer), file))
        line = buffer;
    fclose(file);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}
} // namespace

UIDevice::UIDevice()
{
    ReadBattery("/sys/class/power_supply");
}

void UIDevice::ReadBattery(const std::string& powerSupplyFolder)
{
    std::error_code error;
    std::vector<std::filesystem::path> supplies;
    // With the error argument, a folder that cannot be opened gives an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(powerSupplyFolder, error))
        supplies.push_back(entry.path());
    // Directory order is unspecified; sorting makes the choice repeatable, so BAT0 is taken before
    // BAT1.
    std::sort(supplies.begin(), supplies.end());
    for (const auto& supply : supplies)
    {
        if (ReadFirstLine((supply / "type").c_str()) != "Battery")
            continue;
        const std::string capacity = ReadFirstLine((supply / "capacity").c_str());
        char* end = nullptr;
        const long percent = std::strtol(capacity.c_str(), &end, 10);
        // A battery without a readable capacity from 0 to 100 is passed over and the next one
        // tried, leaving the stored values untouched.
        if (capacity.empty() || end == capacity.c_str() || percent < 0 || percent > 100)
            continue;
        const std::string status = ReadFirstLine((supply / "status").c_str());
        m_BatteryLevel = static_cast<float>(percent) / 100.0f;
        m_BatteryState = status == "Charging"                                  ? UIDeviceBatteryStateCharging
                         : status == "Full"                                    ? UIDeviceBatteryStateFull
                         : status == "Discharging" || status == "Not charging" ? UIDeviceBatteryStateUnplugged
                                                                               : UIDeviceBatteryStateUnknown;
        return;
    }
}

UIDevice& UIDevice::currentDevice()
{
    static UIDevice device;
    return device;
}

std::optional<std::string> UIDevice::name() const
{
    // The flag is separate from the optional because an override may itself be empty, meaning "not
    // reported".
    if (m_NameSet)
        return m_Name;
    char buffer[256];
    if (gethostname(buffer, sizeof(buffer)) != 0)
        return std::nullopt;
    // A truncated host name may come back without a terminator, so one is forced.
    buffer[sizeof(buffer) - 1] = 0;
    return std::string(buffer);
}

std::optional<std::string> UIDevice::systemName() const
{
    if (m_SystemNameSet)
        return m_SystemName;
    struct utsname info;
    if (uname(&info) != 0)
        return std::nullopt;
    return std::string(info.sysname);
}

std::optional<std::string> UIDevice::systemVersion() const
{
    if (m_SystemVersionSet)
        return m_SystemVersion;
    struct utsname info;
    if (uname(&info) != 0)
        return std::nullopt;
    return std::string(info.release);
}

std::string UIDevice::machine() const
{
    if (m_Machine)
        return *m_Machine;
    // The order is test override, command line, then host; an empty option value counts as not
    // given.
    core::string option = GetCommandLineOptionValue("device-model");
    if (!option.empty())
        return std::string(option.c_str(), option.size());
    struct utsname info;
    if (uname(&info) != 0)
        return std::string();
    return std::string(info.machine);
}

int UIDevice::processorCount() const
{
    long count = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, so the answer is at least 1.
    return count > 0 ? (int)count : 1;
}

std::string UIDevice::identifierForVendor() const
{
    // The vendor is the bundle identifier without its last component, so all
    // applications of one vendor on one host share the identifier.
    std::string vendor = NSBundle::mainBundle().bundleIdentifier();
    // "com.example.game" becomes "com.example"; an identifier without a dot is used whole.
    size_t dot = vendor.rfind('.');
    if (dot != std::string::npos)
        vendor.resize(dot);
    std::string seed = ReadFirstLine("/etc/machine-id") + "|" + vendor;
    UInt64 high = Fnv1a(seed, 14695981039346656037ull);
    // This start depends on the unmasked high half, so it must be computed before the version bits
    // are set, or every identifier would change.
    UInt64 low = Fnv1a(seed, high ^ 0x9e3779b97f4a7c15ull);
    // Version 5 layout, variant 1.
    high = (high & ~0xF000ull) | 0x5000ull;
    // The top two bits become 10: a leading group of F123 turns into B123.
    low = (low & ~(0xC000ull << 48)) | (0x8000ull << 48);
    char text[40];
    snprintf(text, sizeof(text), "%08X-%04X-%04X-%04X-%012llX", (unsigned)(high >> 32),
             (unsigned)((high >> 16) & 0xFFFF), (unsigned)(high & 0xFFFF), (unsigned)(low >> 48),
             (unsigned long long)(low & 0xFFFFFFFFFFFFull));
    return text;
}

void UIDevice::ResetOverrides()
{
    m_Name.reset();
    m_SystemName.reset();
    m_SystemVersion.reset();
    m_NameSet = m_SystemNameSet = m_SystemVersionSet = false;
    m_Machine.reset();
    m_BatteryMonitoring = false;
    // The defaults must be restored before the folder is read, because a host without a battery
    // leaves the fields as they are.
    m_BatteryLevel = 1.0f;
    m_BatteryState = UIDeviceBatteryStateFull;
    ReadBattery("/sys/class/power_supply");
}

bool CompareVersionsAtLeast(const std::string& system, const std::string& version)
{
    // Numeric comparison: runs of digits compare by value, other characters
    // as they are.
    size_t i = 0, j = 0;
    while (i < system.size() && j < version.size())
    {
        const bool digitA = system[i] >= '0' && system[i] <= '9', digitB = version[j] >= '0' && version[j] <= '9';
        if (digitA && digitB)
        {
            size_t ei = i, ej = j;
            while (ei < system.size() && system[ei] >= '0' && system[ei] <= '9')
                ++ei;
            while (ej < version.size() && version[ej] >= '0' && version[ej] <= '9')
                ++ej;
            // Leading zeros are skipped but the last digit is kept, so "01" equals "1" and "0"
            // remains a digit.
            while (i < ei - 1 && system[i] == '0')
                ++i;
            while (j < ej - 1 && version[j] == '0')
                ++j;
            // Without leading zeros the longer run is the larger number: in "10.3" against "9.1",
            // two digits beat one. Equal lengths compare as text, which avoids overflow on long
            // runs.
            if (ei - i != ej - j)
                return ei - i > ej - j;
            const int order = system.compare(i, ei - i, version, j, ej - j);
            if (order != 0)
                return order > 0;
            i = ei;
            j = ej;
            continue;
        }
        if (system[i] != version[j])
            return system[i] > version[j];
        ++i;
        ++j;
    }
    // Everything compared so far was equal, so system suffices only if version is used up: "9.1"
    // against "9" is true, "9" against "9.1" false.
    return j >= version.size();
}
