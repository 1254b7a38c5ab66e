#pragma once

#include "Runtime/core/Types.h"

class NSRunLoop;

// Calls target's callback once per display refresh (60 Hz) divided by the
// frame interval, on the run loop it was added to. The run loop keeps only a
// pointer: the owner keeps the link and invalidates or destroys it. Used on
// the run loop's thread only.
class CADisplayLink
{
public:
    typedef void (*Callback)(void* target, CADisplayLink* link);

    static constexpr double kRefreshPeriod = 1.0 / 60.0;

    CADisplayLink(void* target, Callback callback);
    ~CADisplayLink();
    CADisplayLink(const CADisplayLink&) = delete;
    CADisplayLink& operator=(const CADisplayLink&) = delete;

    void addToRunLoop(NSRunLoop& runLoop);
    // Removes the link from its run loop; it never fires again.
    void invalidate();
    bool isValid() const { return m_RunLoop != nullptr; }

    // Values below 1 are taken as 1.
    void setFrameInterval(int interval);
    int frameInterval() const { return m_FrameInterval; }
    // A paused link does not fire; resuming starts a new period from then.
    void setPaused(bool paused);
    bool isPaused() const { return m_Paused; }

    // The clock reading of the last firing, and the period between firings.
    double timestamp() const { return m_Timestamp; }
    double duration() const { return kRefreshPeriod * m_FrameInterval; }

private:
    friend class NSRunLoop;

    void* m_Target;
    Callback m_Callback;
    NSRunLoop* m_RunLoop;
    int m_FrameInterval;
    bool m_Paused;
    double m_NextFire;
    double m_Timestamp;
    UInt64 m_FireCount;
};
