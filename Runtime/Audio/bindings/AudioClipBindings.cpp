// The native side of the managed AudioClip and Microphone classes.
#include <cstdio>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

namespace AudioClipBindingsDetail
{
AudioClip& Clip(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<AudioClip>(self);
}

float GetLength(ScriptingObjectPtr self)
{
    return Clip(self).GetLengthSeconds();
}
int GetSamples(ScriptingObjectPtr self)
{
    return Clip(self).GetSampleCount();
}
int GetChannels(ScriptingObjectPtr self)
{
    return Clip(self).GetChannelCount();
}
int GetFrequency(ScriptingObjectPtr self)
{
    return Clip(self).GetFrequency();
}
int GetLoadType(ScriptingObjectPtr self)
{
    return Clip(self).m_LoadType;
}
bool LoadAudioData(ScriptingObjectPtr self)
{
    return Clip(self).LoadAudioData();
}
bool UnloadAudioData(ScriptingObjectPtr self)
{
    return Clip(self).UnloadAudioData();
}
bool GetPreloadAudioData(ScriptingObjectPtr self)
{
    return Clip(self).m_PreloadAudioData;
}
int GetLoadState(ScriptingObjectPtr self)
{
    return Clip(self).GetScriptLoadState();
}
bool GetLoadInBackground(ScriptingObjectPtr self)
{
    return Clip(self).m_LoadInBackground;
}

bool ReportNoData(AudioClip& clip)
{
    char message[512];
    std::snprintf(message, sizeof(message), "AudioClip.GetData failed; AudioClip %s contains no data", clip.GetName());
    ErrorString(message, clip.GetInstanceID());
    return false;
}

// GetData takes SetData's range check: a negative offset would become a huge
// byte offset in the kit's lock.
bool GetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int offsetSamples)
{
    AudioClip& clip = Clip(self);
    const int channels = clip.GetChannelCount();
    if (channels <= 0)
        return ReportNoData(clip);
    ScriptingNullCheck(data);
    if (offsetSamples < 0 || offsetSamples >= clip.GetSampleCount())
        RaiseArgumentException("AudioClip.GetData failed; invalid offsetSamples");
    const int32_t length = GetScriptingArrayLength(data);
    return clip.GetData(ScriptingArrayElements<float>(data), static_cast<UInt32>(length / channels),
                        static_cast<UInt32>(offsetSamples));
}

bool SetData(ScriptingObjectPtr self, ScriptingArrayPtr data, int offsetSamples)
{
    AudioClip& clip = Clip(self);
    const int channels = clip.GetChannelCount();
    if (channels <= 0)
        return ReportNoData(clip);
    if (offsetSamples < 0 || offsetSamples >= clip.GetSampleCount())
        RaiseArgumentException("AudioClip.SetData failed; invalid offsetSamples");
    ScriptingNullCheck(data);
    const int32_t length = GetScriptingArrayLength(data);
    if (length == 0)
        RaiseArgumentException("AudioClip.SetData failed; invalid data");
    return clip.SetData(ScriptingArrayElements<float>(data), static_cast<UInt32>(length / channels),
                        static_cast<UInt32>(offsetSamples));
}

ScriptingObjectPtr ConstructInternal()
{
    AudioClip* clip =
        static_cast<AudioClip*>(Object::CreateByType(AudioClip::GetClassTypeRecord(), kInstanceIDNone, kMemBaseObject));
    return GetScriptingWrapper(clip);
}

void InitInternal(ScriptingObjectPtr self, ScriptingStringPtr name, int lengthSamples, int channels, int frequency,
                  bool stream)
{
    // A refused name is an empty one, as a null name is.
    core::string text;
    ScriptingStringToCoreStringChecked(name, "AudioClip.Create", "name", text);
    Clip(self).InitScriptPCM(text.c_str(), lengthSamples, channels, frequency, stream);
}

#define AUDIO_CLIP_CALL(name, function)                                                                                \
    {                                                                                                                  \
        "DazazEngine.AudioClip::" name, &function                                                                      \
    }
const ScriptingInternalCall kAudioClipCalls[] = {
    AUDIO_CLIP_CALL("get_length", GetLength),
    AUDIO_CLIP_CALL("get_samples", GetSamples),
    AUDIO_CLIP_CALL("get_channels", GetChannels),
    AUDIO_CLIP_CALL("get_frequency", GetFrequency),
    AUDIO_CLIP_CALL("get_loadType", GetLoadType),
    AUDIO_CLIP_CALL("LoadAudioData", LoadAudioData),
    AUDIO_CLIP_CALL("UnloadAudioData", UnloadAudioData),
    AUDIO_CLIP_CALL("get_preloadAudioData", GetPreloadAudioData),
    AUDIO_CLIP_CALL("get_loadState", GetLoadState),
    AUDIO_CLIP_CALL("get_loadInBackground", GetLoadInBackground),
    AUDIO_CLIP_CALL("GetData", GetData),
    AUDIO_CLIP_CALL("SetData", SetData),
    AUDIO_CLIP_CALL("Construct_Internal", ConstructInternal),
    AUDIO_CLIP_CALL("Init_Internal", InitInternal),
};
#undef AUDIO_CLIP_CALL
const InternalCallGroup kAudioClipGroup("DazazEngine.AudioClip", kAudioClipCalls);

// Microphone: devices are named by their unique display names; an unknown
// name answers the neutral value.
int DeviceIndex(ScriptingStringPtr deviceName, AudioManager*& manager)
{
    manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return -1;
    return manager->GetMicrophoneDeviceID(ScriptingStringToCoreString(deviceName));
}

ScriptingObjectPtr MicrophoneStart(ScriptingStringPtr deviceName, bool loop, int lengthSec, int frequency)
{
    AudioManager* manager = nullptr;
    const int index = DeviceIndex(deviceName, manager);
    if (index == -1)
        return nullptr;
    const InstanceID clip = manager->StartRecord(index, loop, lengthSec, frequency);
    return clip != InstanceID() ? GetScriptingWrapperForInstanceID(clip) : nullptr;
}

void MicrophoneEnd(ScriptingStringPtr deviceName)
{
    AudioManager* manager = nullptr;
    const int index = DeviceIndex(deviceName, manager);
    if (index != -1)
        manager->EndRecord(index);
}

ScriptingArrayPtr MicrophoneGetDevices()
{
    dynamic_array<core::string> names;
    if (AudioManager* manager = GetAudioManagerPtr())
        names = manager->GetRecordDevices();
    ScriptingArrayPtr array = NewScriptingArray(GetCommonScriptingClasses().string, sizeof(ScriptingStringPtr),
                                                static_cast<int32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        SetScriptingArrayStringElement(array, static_cast<int32_t>(i), NewScriptingString(names[i].c_str()));
    return array;
}

bool MicrophoneIsRecording(ScriptingStringPtr deviceName)
{
    AudioManager* manager = nullptr;
    const int index = DeviceIndex(deviceName, manager);
    return index != -1 && manager->IsRecording(index);
}

int MicrophoneGetPosition(ScriptingStringPtr deviceName)
{
    AudioManager* manager = nullptr;
    const int index = DeviceIndex(deviceName, manager);
    return index != -1 ? static_cast<int>(manager->GetRecordPosition(index)) : 0;
}

void MicrophoneGetDeviceCaps(ScriptingStringPtr deviceName, int* minFreq, int* maxFreq)
{
    AudioManager* manager = nullptr;
    const int index = DeviceIndex(deviceName, manager);
    if (index != -1)
        manager->GetRecordDriverCaps(index, minFreq, maxFreq);
}

#define MICROPHONE_CALL(name, function)                                                                                \
    {                                                                                                                  \
        "DazazEngine.Microphone::" name, &function                                                                     \
    }
const ScriptingInternalCall kMicrophoneCalls[] = {
    MICROPHONE_CALL("Start", MicrophoneStart),
    MICROPHONE_CALL("End", MicrophoneEnd),
    MICROPHONE_CALL("get_devices", MicrophoneGetDevices),
    MICROPHONE_CALL("IsRecording", MicrophoneIsRecording),
    MICROPHONE_CALL("GetPosition", MicrophoneGetPosition),
    MICROPHONE_CALL("GetDeviceCaps", MicrophoneGetDeviceCaps),
};
#undef MICROPHONE_CALL
const InternalCallGroup kMicrophoneGroup("DazazEngine.Microphone", kMicrophoneCalls);
} // namespace AudioClipBindingsDetail
