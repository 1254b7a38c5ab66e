#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Device queries and actions for scripts and the game's code. On the iOS
// player (platform 8) each goes to the app's plug-in functions or the
// engine; elsewhere each answers a fixed fallback.
struct DeviceServices : System::Object
{
    static void SetNoBackupFlag(System::String* path);

    static void DefineClass(ro2ded::ClassBuilder<DeviceServices>& c);
};
