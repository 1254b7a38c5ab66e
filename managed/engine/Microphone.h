#pragma once

#include <cstdint>

#include "managed/engine/AudioClip.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Object.h"
#include "platform/ro2ded/System/String.h"

namespace DazazEngine
{
// Recording from the device's microphones into audio clips. Devices are
// named by their unique names; a name that matches none records nothing.
struct Microphone : System::Object
{
    static AudioClip* Start(System::String* deviceName, bool loop, int32_t lengthSec, int32_t frequency);
    static void End(System::String* deviceName);
    static System::ArrayOf<System::String*>* get_devices();
    static bool IsRecording(System::String* deviceName);
    static int32_t GetPosition(System::String* deviceName);
    static void GetDeviceCaps(System::String* deviceName, int32_t& minFreq, int32_t& maxFreq);

    static void DefineClass(ro2ded::ClassBuilder<Microphone>& c);
};
} // namespace DazazEngine
