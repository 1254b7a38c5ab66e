#pragma once

#include "Runtime/core/Types.h"

// The kit keeps one user-data pointer per sound and per voice. It points at
// one of these, so that code receiving it back can tell what it points to:
// the object pointer is trusted only when the tag is the expected type's.
struct SoundUserDataGeneric
{
    UInt32 m_Tag;
    void* m_Object;
    const char* m_TypeString;
};

extern const char kSoundChannelUserDataString[];
extern const char kSoundInstanceUserDataString[];

// CRC-32 (IEEE) of the type string, computed once per type.
UInt32 GetSoundChannelUserDataTag();
UInt32 GetSoundInstanceUserDataTag();
UInt32 ComputeSoundUserDataTag(const char* text);

// The audio layer runs on the main thread only: any other thread is a fault
// that ends the process after the error is logged.
void AssertMainThread(const char* signature);
