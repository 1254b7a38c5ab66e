#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Package files kept protected (a marker, then the XXTEA-enciphered bytes)
// and the restart after an update. The protected names, the key and the
// marker are configuration, set at start-up; nothing is protected until then.
struct AppUtil : System::Object
{
    static inline System::ArrayOf<System::String*>* protectedNames = nullptr;
    static inline System::ArrayOf<uint8_t>* cipherKey = nullptr;
    static inline System::ArrayOf<uint8_t>* marker = nullptr;
    // Appended to the process name to start the restarted program.
    static inline System::String* restartSuffix = nullptr;

    // Starts a program by name (the Windows player's restart); the default
    // spawns it. A seam for tests.
    static inline bool (*startProcess)(const char* name) = nullptr;
    // The Android bridge's restart hook (does nothing).
    static inline void (*androidRestartHook)() = nullptr;

    static void Configure(System::ArrayOf<System::String*>* names, System::ArrayOf<uint8_t>* key,
                          System::ArrayOf<uint8_t>* markerBytes);

    // Exactly one of the protected names (ordinal, case-sensitive).
    static bool IsProtectedFile(System::String* name);
    // Null, with an error logged, for data that does not start with the
    // marker, is too short, or does not decipher with the key.
    static System::ArrayOf<uint8_t>* UnwrapProtected(System::ArrayOf<uint8_t>* data);
    // Null, with an error logged, when no key is configured.
    static System::ArrayOf<uint8_t>* WrapProtected(System::ArrayOf<uint8_t>* data);
    static void RestartApp();
    // The restart as the given runtime platform does it.
    static void RestartOnPlatform(int32_t platform);

    static void DefineClass(ro2ded::ClassBuilder<AppUtil>& c);
};
