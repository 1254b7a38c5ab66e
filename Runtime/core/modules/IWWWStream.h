#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

// A running download as the audio layer streams a clip out of it.
class IWWWStream
{
public:
    virtual ~IWWWStream() {}
    virtual bool IsDone() = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    // The size the whole download is expected to reach.
    virtual int GetEstimatedSize() = 0;
    virtual const UInt8* GetPartialData() = 0;
    virtual size_t GetPartialSize() = 0;
};
