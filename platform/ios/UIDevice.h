#pragma once

#include <optional>
#include <string>

// Device information, answered from the host: the user-visible name is the
// host name, the system name and version come from uname, the hardware model
// ("hw.machine") is the "-device-model" command-line value or else the
// host's machine name, the vendor identifier is a UUID text derived from the
// host's machine id and the application's vendor (stable across runs).
// Tests may replace any answer; an empty optional means "not reported".
class UIDevice
{
public:
    static UIDevice& currentDevice();

    std::optional<std::string> name() const;
    std::optional<std::string> systemName() const;
    std::optional<std::string> systemVersion() const;
    std::string machine() const;
    // 1 (tablet) for an "iPad" hardware model, else 0 (phone).
    int userInterfaceIdiom() const { return machine().rfind("iPad", 0) == 0 ? 1 : 0; }
    int processorCount() const;
    std::string identifierForVendor() const;

    // Test and command-line overrides; ResetOverrides returns to the host.
    void SetName(std::optional<std::string> value)
    {
        m_Name = std::move(value);
        m_NameSet = true;
    }
    void SetSystemVersion(std::optional<std::string> value)
    {
        m_SystemVersion = std::move(value);
        m_SystemVersionSet = true;
    }
    void SetMachine(const std::string& value) { m_Machine = value; }

    // The battery: the stand-in device is plugged in with a full battery
    // unless a test says otherwise. The level is 0 to 1, or -1 when the
    // device cannot tell it.
    enum BatteryState
    {
        UIDeviceBatteryStateUnknown = 0,
        UIDeviceBatteryStateUnplugged = 1,
        UIDeviceBatteryStateCharging = 2,
        UIDeviceBatteryStateFull = 3
    };
    bool isBatteryMonitoringEnabled() const { return m_BatteryMonitoring; }
    void setBatteryMonitoringEnabled(bool enabled) { m_BatteryMonitoring = enabled; }
    float batteryLevel() const { return m_BatteryLevel; }
    BatteryState batteryState() const { return m_BatteryState; }
    void SetBattery(float level, BatteryState state)
    {
        m_BatteryLevel = level;
        m_BatteryState = state;
    }
    // Takes the level and state of the first battery under a power-supply
    // folder laid out as /sys/class/power_supply; without one the battery
    // stays as it is. The device reads the system's folder when it is made.
    void ReadBattery(const std::string& powerSupplyFolder);

    void ResetOverrides();

private:
    UIDevice();

    std::optional<std::string> m_Name, m_SystemName, m_SystemVersion;
    bool m_NameSet = false, m_SystemNameSet = false, m_SystemVersionSet = false;
    std::optional<std::string> m_Machine;
    bool m_BatteryMonitoring = false;
    float m_BatteryLevel = 1.0f;
    BatteryState m_BatteryState = UIDeviceBatteryStateFull;
};

// Version texts compared number by number: true unless system orders before
// version ("10.3" is at least "9.1"; "9" is not at least "9.1").
bool CompareVersionsAtLeast(const std::string& system, const std::string& version);
