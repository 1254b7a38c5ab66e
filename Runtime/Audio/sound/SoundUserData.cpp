#include "Runtime/Audio/sound/SoundUserData.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/threads/Thread.h"

const char kSoundChannelUserDataString[] =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundChannelInstance]";
const char kSoundInstanceUserDataString[] =
    "static const char *SoundUserDataGeneric::GetUserDataString() [T = SoundHandle::Instance]";

UInt32 ComputeSoundUserDataTag(const char* text)
{
    UInt32 crc = 0xFFFFFFFFu;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p)
    {
        crc ^= *p;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xFFFFFFFFu;
}

UInt32 GetSoundChannelUserDataTag()
{
    static const UInt32 tag = ComputeSoundUserDataTag(kSoundChannelUserDataString);
    return tag;
}

UInt32 GetSoundInstanceUserDataTag()
{
    static const UInt32 tag = ComputeSoundUserDataTag(kSoundInstanceUserDataString);
    return tag;
}

void AssertMainThread(const char* signature)
{
    // Before the engine records its main thread there is nothing to compare.
    if (Thread::GetMainThreadID() == 0 || Thread::CurrentThreadIsMainThread())
        return;
    char message[512];
    std::snprintf(message, sizeof(message), "Function %s may only be called from main thread!", signature);
    ErrorString(message);
    std::abort();
}
