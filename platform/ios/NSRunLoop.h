#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "Runtime/core/Types.h"

class CADisplayLink;

// The main thread's run loop: blocks posted from any thread and the display
// links added to it run here, in due-time order (posted blocks before a link
// due at the same moment, posted blocks in posting order). The clock is real
// (seconds since the loop was made) or, with "-virtual-time" on the command
// line or setVirtualTime, virtual: running then jumps from one due item to
// the next without sleeping, so tests see exact, repeatable times.
class NSRunLoop
{
public:
    typedef std::function<void()> Block;

    // The loop of the main thread; the first caller's thread is the main
    // thread unless bindToCurrentThread moves it.
    static NSRunLoop& mainRunLoop();
    // True on the thread the main loop belongs to.
    static bool isMainThread();

    NSRunLoop();
    ~NSRunLoop();
    NSRunLoop(const NSRunLoop&) = delete;
    NSRunLoop& operator=(const NSRunLoop&) = delete;

    void bindToCurrentThread();
    bool isCurrentThread() const;

    // The loop's clock in seconds.
    double now() const;
    // Switches the clock; virtual time continues from the current reading.
    void setVirtualTime(bool enabled);
    bool usesVirtualTime() const;

    // Runs block on the loop's thread after delay seconds (0: at the next
    // turn). Callable from any thread.
    void post(Block block, double delay = 0.0);

    // Runs due items until the clock reaches time or stop() is called.
    // Returns false when it ended by stop().
    bool runUntil(double time);
    // Runs for the given number of seconds of the loop's clock.
    bool runFor(double seconds) { return runUntil(now() + seconds); }
    // Runs what is due now, without waiting or advancing the clock; returns
    // the number of items run. A pending stop() ends it (and is consumed).
    int runDueItems();
    // Makes the current or next runUntil return; callable from any thread.
    void stop();

    // Display links register here (CADisplayLink::addToRunLoop).
    void addDisplayLink(CADisplayLink* link);
    void removeDisplayLink(CADisplayLink* link);
    // While suspended (the application is in the background) no display
    // link fires; on resuming, a link whose time has passed fires once.
    void setDisplayLinksSuspended(bool suspended);
    bool displayLinksSuspended() const;
    // Called on the loop's thread, once each time runUntil finds nothing
    // scheduled at all (no posted block, no link that can fire) and is about
    // to wait for another thread. It may post, stop or end the process.
    void setIdleHandler(Block handler);

private:
    struct Posted
    {
        double due;
        UInt64 sequence;
        Block block;
        bool operator>(const Posted& other) const
        {
            return due != other.due ? due > other.due : sequence > other.sequence;
        }
    };

    double NowLocked() const;
    // Under the lock: runs the earliest item if it is due by limit. Returns
    // 1 when it ran one, 0 when nothing is due, and fills nextDue.
    int RunOne(std::unique_lock<std::mutex>& lock, double limit, double& nextDue);

    mutable std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::priority_queue<Posted, std::vector<Posted>, std::greater<Posted>> m_Posted;
    std::vector<CADisplayLink*> m_Links;
    UInt64 m_Sequence;
    bool m_Stop;
    bool m_LinksSuspended;
    Block m_Idle;
    bool m_Virtual;
    double m_VirtualNow;
    double m_RealOffset;
    std::thread::id m_Thread;
};
