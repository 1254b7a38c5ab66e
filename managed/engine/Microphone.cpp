#include "managed/engine/Microphone.h"

#include "managed/engine/EngineAssembly.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace MicrophoneCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
#define MICROPHONE_CALL(name) "DazazEngine.Microphone::" name
Call<AudioClip*(System::String*, bool, int32_t, int32_t)>
    start(MICROPHONE_CALL("Start(System.String,System.Boolean,System.Int32,System.Int32)"));
Call<void(System::String*)> end(MICROPHONE_CALL("End(System.String)"));
Call<System::ArrayOf<System::String*>*()> getDevices(MICROPHONE_CALL("get_devices()"));
Call<bool(System::String*)> isRecording(MICROPHONE_CALL("IsRecording(System.String)"));
Call<int32_t(System::String*)> getPosition(MICROPHONE_CALL("GetPosition(System.String)"));
Call<void(System::String*, int32_t*, int32_t*)>
    getDeviceCaps(MICROPHONE_CALL("GetDeviceCaps(System.String,System.Int32&,System.Int32&)"));
#undef MICROPHONE_CALL
} // namespace MicrophoneCalls

AudioClip* Microphone::Start(System::String* deviceName, bool loop, int32_t lengthSec, int32_t frequency)
{
    return MicrophoneCalls::start(deviceName, loop, lengthSec, frequency);
}
void Microphone::End(System::String* deviceName)
{
    MicrophoneCalls::end(deviceName);
}
System::ArrayOf<System::String*>* Microphone::get_devices()
{
    return MicrophoneCalls::getDevices();
}
bool Microphone::IsRecording(System::String* deviceName)
{
    return MicrophoneCalls::isRecording(deviceName);
}
int32_t Microphone::GetPosition(System::String* deviceName)
{
    return MicrophoneCalls::getPosition(deviceName);
}
void Microphone::GetDeviceCaps(System::String* deviceName, int32_t& minFreq, int32_t& maxFreq)
{
    MicrophoneCalls::getDeviceCaps(deviceName, &minFreq, &maxFreq);
}

void Microphone::DefineClass(ro2ded::ClassBuilder<Microphone>& c)
{
    c.Name(kEngineAssembly, kEngineNamespace, "Microphone")
        .Constructor<>()
        .Method("Start", &Microphone::Start)
        .Method("End", &Microphone::End)
        .Method("get_devices", &Microphone::get_devices)
        .Method("IsRecording", &Microphone::IsRecording)
        .Method("GetPosition", &Microphone::GetPosition)
        .Method("GetDeviceCaps", &Microphone::GetDeviceCaps);
}
} // namespace DazazEngine
