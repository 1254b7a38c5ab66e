/*
 * Passes the calls of a clip's stream on to a WWW request that it keeps alive.
 */
#include "Runtime/Network/WWWAudio.h"

#include "Runtime/Network/WWW.h"

WWWAudio::WWWAudio(WWW& request) : m_Request(request)
{
    m_Request.Retain();
}

WWWAudio::~WWWAudio()
{
    // The request's client pointer holds the clip streamed from it.
    m_Request.SetClientPointer(nullptr);
    m_Request.Release();
}

bool WWWAudio::IsDone()
{
    return m_Request.IsDone();
}
void WWWAudio::LockPartialData()
{
    m_Request.LockPartialData();
}
void WWWAudio::UnlockPartialData()
{
    m_Request.UnlockPartialData();
}
int WWWAudio::GetEstimatedSize()
{
    const float progress = m_Request.GetProgress();
    // The negated test also catches a NaN progress. Otherwise 300 bytes at a progress of 0.25 give
    // an estimate of 1200.
    if (!(progress > 0.0f))
        return 0;
    return static_cast<int>(static_cast<float>(m_Request.GetPartialSize()) / progress);
}
const UInt8* WWWAudio::GetPartialData()
{
    return m_Request.GetPartialData();
}
size_t WWWAudio::GetPartialSize()
{
    return m_Request.GetPartialSize();
}
