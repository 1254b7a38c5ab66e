/*
 * Ties a timer link to at most one run loop and keeps the period and next firing time that its
 * firings are paced by.
 */
#include "platform/ios/CADisplayLink.h"

#include "platform/ios/NSRunLoop.h"

CADisplayLink::CADisplayLink(void* target, Callback callback)
    : m_Target(target), m_Callback(callback), m_RunLoop(nullptr), m_FrameInterval(1), m_Paused(false), m_NextFire(0.0),
      m_Timestamp(0.0), m_FireCount(0)
{
}

CADisplayLink::~CADisplayLink()
{
    invalidate();
}

void CADisplayLink::addToRunLoop(NSRunLoop& runLoop)
{
    // Adding to the same loop again must not register the link twice; a different loop first loses
    // it through invalidate.
    if (m_RunLoop == &runLoop)
        return;
    invalidate();
    m_RunLoop = &runLoop;
    runLoop.addDisplayLink(this);
}

void CADisplayLink::invalidate()
{
    if (m_RunLoop == nullptr)
        return;
    m_RunLoop->removeDisplayLink(this);
    m_RunLoop = nullptr;
}

void CADisplayLink::setFrameInterval(int interval)
{
    m_FrameInterval = interval < 1 ? 1 : interval;
}

void CADisplayLink::setPaused(bool paused)
{
    if (paused == m_Paused)
        return;
    m_Paused = paused;
    // A full period is counted from now: with interval 2, resuming at 10.0 sets the next firing to
    // about 10.033.
    if (!paused && m_RunLoop != nullptr)
        m_NextFire = m_RunLoop->now() + duration();
}
