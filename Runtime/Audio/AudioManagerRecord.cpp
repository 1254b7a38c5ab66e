// The record (microphone) side of the audio manager.
#include <cstdio>
#include <cstring>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/TypeRegistry.h"

// Builds one error line from the message, the numeric result and FMOD's text for it. snprintf cuts
// a line longer than the buffer and still ends it with a null.
void AudioManager::LogKitError(const char* message, FMOD_RESULT result)
{
    char text[1024];
    std::snprintf(text, sizeof(text), "%s. result=%d (%s)", message, static_cast<int>(result),
                  FMOD_ErrorString(result));
    ErrorString(text);
}

// Rebuilds the name-to-index map along with the returned list, so both describe the same
// enumeration. Each returned name is unique and maps to its FMOD driver index. With no FMOD
// system, a failing count or no drivers, both are empty.
dynamic_array<core::string> AudioManager::GetRecordDevices()
{
    dynamic_array<core::string> devices(kMemAudio);
    m_RecordDeviceIndexMap.clear();
    if (m_FMODSystem == nullptr)
        return devices;
    int count = 0;
    if (m_FMODSystem->getRecordNumDrivers(&count) != FMOD_OK || count <= 0)
        return devices;
    for (int i = 0; i < count; ++i)
    {
        char name[255] = {};
        m_FMODSystem->getRecordDriverInfo(i, name, sizeof(name), nullptr);
        core::string candidate(name);
        // Equal driver names are told apart by a counter: Mic, Mic 1, Mic 2.
        for (int counter = 1; m_RecordDeviceIndexMap.find(candidate) != m_RecordDeviceIndexMap.end(); ++counter)
        {
            // The driver name holds at most 254 characters, so a space and the counter's digits
            // fit in 300 bytes.
            char numbered[300];
            std::snprintf(numbered, sizeof(numbered), "%s %i", name, counter);
            candidate = numbered;
        }
        devices.push_back(candidate);
        m_RecordDeviceIndexMap[candidate] = i;
    }
    return devices;
}

// Tries the map first, then the driver whose GUID equals m_RecordDriverGUID, then falls back to
// driver 0. The map is filled here when empty but not refreshed otherwise, so indices date from
// the last GetRecordDevices call. The answer is -1 when enumeration finds no device.
int AudioManager::GetMicrophoneDeviceID(const core::string& name)
{
    if (m_RecordDeviceIndexMap.empty())
        GetRecordDevices();
    if (m_RecordDeviceIndexMap.empty())
        return -1;
    std::map<core::string, int>::const_iterator found = m_RecordDeviceIndexMap.find(name);
    if (found != m_RecordDeviceIndexMap.end())
        return found->second;
    int count = 0;
    if (m_FMODSystem == nullptr || m_FMODSystem->getRecordNumDrivers(&count) != FMOD_OK || count == 0)
        return 0;
    for (int i = 0; i < count; ++i)
    {
        char driverName[64] = {};
        FMOD_GUID guid{};
        if (m_FMODSystem->getRecordDriverInfo(i, driverName, sizeof(driverName), &guid) == FMOD_OK &&
            std::memcmp(guid.data, m_RecordDriverGUID.data, sizeof(guid.data)) == 0)
            return i;
    }
    return 0;
}

// Creates the clip first because the sound is created against the clip's owner record, then lets
// FMOD record into that mono sound. The clip's ID is returned once recording has started; a
// failure after the clip exists deletes it again and returns a default InstanceID.
InstanceID AudioManager::StartRecord(int index, bool loop, int seconds, int frequency)
{
    if (m_FMODSystem == nullptr || GetSoundManager() == nullptr)
        return InstanceID();
    if (seconds <= 0)
    {
        ErrorString("Length of the recording must be greater than zero (0)");
        return InstanceID();
    }
    if (frequency <= 0)
    {
        ErrorString("Frequency must be greater than zero (0)");
        return InstanceID();
    }
    AudioClip* clip =
        static_cast<AudioClip*>(Object::CreateByType(TypeOf<AudioClip>(), kInstanceIDNone, kMemBaseObject));

    SoundHandle::Instance* instance = nullptr;
    int caps = 0;
    FMOD_RESULT result = m_FMODSystem->getRecordDriverCaps(index, &caps, nullptr, nullptr);
    if (result != FMOD_OK)
        LogKitError("Failed to get record driver caps", result);
    else
    {
        // The driver's capability bits are tried in the order 16-bit, 8-bit, 24-bit, 32-bit,
        // float; with none set, 16-bit stays. bytes must match format, because the buffer length
        // is computed from it.
        int format = FMOD_SOUND_FORMAT_PCM16, bytes = 2;
        if (caps & 0x10)
            format = FMOD_SOUND_FORMAT_PCM16, bytes = 2;
        else if (caps & 0x08)
            format = FMOD_SOUND_FORMAT_PCM8, bytes = 1;
        else if (caps & 0x20)
            format = FMOD_SOUND_FORMAT_PCM24, bytes = 3;
        else if (caps & 0x40)
            format = FMOD_SOUND_FORMAT_PCM32, bytes = 4;
        else if (caps & 0x80)
            format = FMOD_SOUND_FORMAT_PCMFLOAT, bytes = 4;
        // Script values: the byte length is formed in 64 bits and must fit
        // the kit's 32-bit length.
        const UInt64 length = static_cast<UInt64>(seconds) * static_cast<UInt64>(frequency) * bytes;
        // For example, 10 seconds at 44100 Hz in 16 bits take 882000 bytes. At 48000 Hz in 16
        // bits, 44739 seconds still fit and 44740 do not. Two positive ints times 4 stay below
        // 2^64, so the product cannot wrap before this test.
        if (length > 0xFFFFFFFFull)
            LogKitError("Failed to create sound clip for recording", FMOD_ERR_INVALID_PARAM);
        else
        {
            FMOD_CREATESOUNDEXINFO info;
            std::memset(&info, 0, sizeof(info));
            info.cbsize = sizeof(info);
            info.numchannels = 1;
            info.defaultfrequency = frequency;
            info.format = format;
            info.length = static_cast<unsigned int>(length);
            result = GetSoundManager()->CreateInstanceSound(&instance, nullptr, FMOD_OPENUSER | FMOD_SOFTWARE | FMOD_3D,
                                                            clip->GetSoundOwnerRecord(), 0, 0, &info);
            if (result != FMOD_OK)
            {
                LogKitError("Failed to create sound clip for recording", result);
                instance = nullptr;
            }
        }
    }
    if (instance == nullptr)
    {
        Object::Delete(clip);
        return InstanceID();
    }
    result = m_FMODSystem->recordStart(index, instance->GetFMODContainer(), loop);
    if (result != FMOD_OK)
    {
        // The instance goes before the clip because it was created with the clip's owner record.
        GetSoundManager()->DestroyRecordInstance(instance);
        Object::Delete(clip);
        LogKitError("Starting Microphone failed", result);
        return InstanceID();
    }
    clip->Reset();
    clip->SetRecordSound(instance);
    clip->SetName("Microphone");
    return clip->GetInstanceID();
}

// True means that an FMOD system exists and the stop was requested, not that a recording was
// running.
bool AudioManager::EndRecord(int index)
{
    if (m_FMODSystem == nullptr)
        return false;
    m_FMODSystem->recordStop(index);
    return true;
}

bool AudioManager::IsRecording(int index)
{
    if (m_FMODSystem == nullptr)
        return false;
    bool recording = false;
    m_FMODSystem->isRecording(index, &recording);
    return recording;
}

UInt32 AudioManager::GetRecordPosition(int index)
{
    if (m_FMODSystem == nullptr)
        return 0;
    unsigned int position = 0;
    m_FMODSystem->getRecordPosition(index, &position);
    return position;
}

// Without an FMOD system neither output is written, so callers should set both beforehand.
void AudioManager::GetRecordDriverCaps(int index, int* minFrequency, int* maxFrequency)
{
    if (m_FMODSystem == nullptr)
        return;
    const FMOD_RESULT result = m_FMODSystem->getRecordDriverCaps(index, nullptr, minFrequency, maxFrequency);
    if (result != FMOD_OK)
        LogKitError("Failed to get record driver caps", result);
}
