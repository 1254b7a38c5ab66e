#pragma once

#include "Runtime/core/Types.h"

// What the engine learns about the device and the application's folders.
// Each value is computed on first use and kept for the process; texts are
// copies the shell keeps, callers never free them. A null text means the
// platform did not report the value (asked again at the next call).
// Main thread.

const char* DeviceName();
const char* DeviceSystemName();
const char* DeviceSystemVersion();
// The hardware model ("hw.machine"), for example "iPhone9,3".
const char* DeviceModel();
int DeviceProcessorCount();
const char* DeviceVendorIdentifier();
const char* DeviceUniqueIdentifier();
// The first entry of the user default "AppleLanguages", or null.
const char* DevicePreferredLanguage();
int DeviceGeneration();
float DeviceDpi();
bool DeviceIsStylusCapable();

// The advertising identifier through the advertising manager; without one,
// the last identifier text (null at first).
const char* DeviceAdvertisingIdentifier();
bool DeviceAdvertisingTrackingEnabled();

// The fallback font names, ended by a null entry; the first four are put in
// the preferred language's order on first use.
const char** SystemFallbackFontNames();
// The shell's answer to the engine's system-font fallback query: the table
// above.
const char* const* GetFallbackFontNames();

const char* BundlePath();
const char* DocumentsPath();
const char* LibraryPath();
const char* CachesPath();

// Sets or removes the do-not-back-up mark (the extended attribute
// "com.apple.MobileBackup", in the "user." namespace on this host).
bool SetExcludeFromBackup(const char* path, bool exclude);

// Turns on the gyroscope-and-device-motion and stylus-data features; called
// once at program start.
void EnableShellFeatures();
bool IsGyroscopeFeatureEnabled();
bool IsStylusDataFeatureEnabled();

// The computations behind the cached getters.
int DeviceGenerationFromModel(const char* model);
float DeviceDpiForGeneration(int generation);
// Fills names (19 entries: 18 names and the end mark) in the order the
// preferred language (may be null) asks for.
void BuildSystemFallbackFontNames(const char* preferredLanguage, const char* names[19]);
