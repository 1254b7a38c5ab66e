#pragma once

#include "platform/ios/UIDevice.h"

#include <string>

// The device and system facts the engine asks the shell for: battery,
// system version and language, processor and memory figures. Results that
// cannot change while the process runs are read once and kept. Main thread.

// Turns battery monitoring on; 0..1, or -1 when the level is unknown.
float GetBatteryLevel();
// Turns battery monitoring on; 1 charging, 2 discharging, 4 full, 0 unknown.
int GetBatteryStatus();
// The system's battery state (unknown 0, unplugged 1, charging 2, full 3)
// in the engine's numbering above.
int BatteryStatusFromState(int state);

// The system version compared with the text number by number: true unless
// the system's orders before it.
bool IsSystemVersionAtLeast(const char* version);
// The device model begins with "iPhone" (decided once).
bool IsDeviceIPhone();

// The engine's language number of the first preferred language (decided
// once); 42 when there is none or no rule matches.
int GetSystemLanguage();
int SystemLanguageFromCode(const char* code);

// The advertising identifier (empty when absent) and the tracking switch,
// answered at once; always true.
bool GetAdvertisingIdentifier(std::string& identifier, bool& trackingEnabled);

// "<system name> <system version>".
std::string GetOperatingSystemText();
// The local architecture's name, or "UNKNOWN".
std::string GetProcessorTypeText();
int GetProcessorFrequency();
// Physical memory in MiB, kept once it is known.
int GetSystemMemorySizeMB();
// The system memory raised to a power of two, a quarter of it.
int GetGraphicsMemorySizeMB();
int GraphicsMemorySizeMBFor(int systemMemoryMB);
