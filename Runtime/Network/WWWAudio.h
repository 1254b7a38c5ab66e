#pragma once

#include <cstddef>

#include "Runtime/core/Types.h"
#include "Runtime/core/modules/IWWWStream.h"

class WWW;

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
