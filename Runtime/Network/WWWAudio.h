#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"

class WWW;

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

// Streams a clip out of a WWW request, holding one reference on it. Going
// away detaches the clip from the request before giving the reference back.
class WWWAudio : public IWWWStream
{
public:
    // Takes a new reference on the request.
    explicit WWWAudio(WWW& request);
    ~WWWAudio() override;

    bool IsDone() override;
    void LockPartialData() override;
    void UnlockPartialData() override;
    // The partial size over the progress; 0 while nothing is known yet (a
    // progress of 0 would divide by zero).
    int GetEstimatedSize() override;
    const UInt8* GetPartialData() override;
    size_t GetPartialSize() override;

private:
    WWW& m_Request;
};
