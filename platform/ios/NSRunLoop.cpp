/*
 * Runs posted blocks and display links in due-time order on one thread, against a real or a
 * virtual clock. runUntil and runDueItems loop over RunOne, which picks the earliest item,
 * releases m_Lock, runs the item and takes the lock again. post, stop, addDisplayLink and
 * setDisplayLinksSuspended change state under that lock and then notify m_Wake, so a waiting
 * runUntil looks again.
 */
#include "platform/ios/NSRunLoop.h"

#include <algorithm>
#include <chrono>
#include <limits>

#include "Runtime/core/utilities/CommandLine.h"
#include "platform/ios/CADisplayLink.h"

namespace
{
double SteadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const double kNever = std::numeric_limits<double>::infinity();
} // namespace

NSRunLoop& NSRunLoop::mainRunLoop()
{
    static NSRunLoop* loop = []
    {
        NSRunLoop* created = new NSRunLoop();
        if (HasCommandLineOption("virtual-time"))
            created->setVirtualTime(true);
        return created;
    }();
    return *loop;
}

bool NSRunLoop::isMainThread()
{
    return mainRunLoop().isCurrentThread();
}

NSRunLoop::NSRunLoop()
    : m_Sequence(0), m_Stop(false), m_LinksSuspended(false), m_Virtual(false), m_VirtualNow(0.0),
      m_RealOffset(SteadySeconds()), m_Thread(std::this_thread::get_id())
{
}

NSRunLoop::~NSRunLoop()
{
    std::vector<CADisplayLink*> links;
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        links.swap(m_Links);
    }
    for (CADisplayLink* link : links)
        link->m_RunLoop = nullptr;
}

void NSRunLoop::bindToCurrentThread()
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Thread = std::this_thread::get_id();
}

bool NSRunLoop::isCurrentThread() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Thread == std::this_thread::get_id();
}

// The caller holds m_Lock; calling now() there instead would lock the same non-recursive mutex
// twice.
double NSRunLoop::NowLocked() const
{
    return m_Virtual ? m_VirtualNow : SteadySeconds() - m_RealOffset;
}

double NSRunLoop::now() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return NowLocked();
}

void NSRunLoop::setVirtualTime(bool enabled)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    if (enabled == m_Virtual)
        return;
    // Read before m_Virtual changes, because that flag selects the clock. Leaving virtual time at
    // 50 with the steady clock at 1000 sets the offset to 950, so the reading stays 50.
    double current = NowLocked();
    m_Virtual = enabled;
    if (enabled)
        m_VirtualNow = current;
    else
        m_RealOffset = SteadySeconds() - current;
}

bool NSRunLoop::usesVirtualTime() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_Virtual;
}

void NSRunLoop::post(Block block, double delay)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        Posted posted;
        // With 0.0 as the first argument, std::max turns a NaN delay into 0 as well as a negative
        // one, so due is never NaN and the queue's ordering holds.
        posted.due = NowLocked() + std::max(0.0, delay);
        posted.sequence = m_Sequence++;
        posted.block = std::move(block);
        m_Posted.push(std::move(posted));
    }
    m_Wake.notify_all();
}

void NSRunLoop::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        m_Stop = true;
    }
    m_Wake.notify_all();
}

void NSRunLoop::addDisplayLink(CADisplayLink* link)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (std::find(m_Links.begin(), m_Links.end(), link) == m_Links.end())
            m_Links.push_back(link);
        // Adding a link again does not list it twice, but restarts its wait of one period.
        link->m_NextFire = NowLocked() + link->duration();
    }
    m_Wake.notify_all();
}

void NSRunLoop::removeDisplayLink(CADisplayLink* link)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Links.erase(std::remove(m_Links.begin(), m_Links.end(), link), m_Links.end());
}

void NSRunLoop::setDisplayLinksSuspended(bool suspended)
{
    {
        std::lock_guard<std::mutex> lock(m_Lock);
        if (m_LinksSuspended && !suspended)
        {
            // The time spent suspended is not made up in a burst of frames.
            const double current = NowLocked();
            for (CADisplayLink* link : m_Links)
                link->m_NextFire = std::max(link->m_NextFire, current);
        }
        m_LinksSuspended = suspended;
    }
    m_Wake.notify_all();
}

bool NSRunLoop::displayLinksSuspended() const
{
    std::lock_guard<std::mutex> lock(m_Lock);
    return m_LinksSuspended;
}

void NSRunLoop::setIdleHandler(Block handler)
{
    std::lock_guard<std::mutex> lock(m_Lock);
    m_Idle = std::move(handler);
}

int NSRunLoop::RunOne(std::unique_lock<std::mutex>& lock, double limit, double& nextDue)
{
    CADisplayLink* link = nullptr;
    double linkDue = kNever;
    for (CADisplayLink* candidate : m_Links)
    {
        if (!m_LinksSuspended && !candidate->m_Paused && candidate->m_NextFire < linkDue)
        {
            link = candidate;
            linkDue = candidate->m_NextFire;
        }
    }
    double postedDue = m_Posted.empty() ? kNever : m_Posted.top().due;
    nextDue = std::min(postedDue, linkDue);
    // nextDue is set even when nothing runs, since runUntil waits by it. Callers pass a limit no
    // later than the current clock, so kNever stops here and below either a block or a link
    // exists.
    if (nextDue > limit)
        return 0;

    if (m_Virtual && nextDue > m_VirtualNow)
        m_VirtualNow = nextDue;

    if (postedDue <= linkDue)
    {
        // top() is const, hence the cast; only the block is moved out, so due and sequence still
        // order the heap during pop. Popping before the unlock keeps a nested run from taking the
        // same item.
        Block block = std::move(const_cast<Posted&>(m_Posted.top()).block);
        m_Posted.pop();
        lock.unlock();
        block();
        lock.lock();
        return 1;
    }

    // A late link fires once and restarts its period from now: no bursts.
    double current = NowLocked();
    link->m_Timestamp = linkDue;
    // For a link due at 1.0 with a period of 0.5 and a real clock at 3.2, 1.5 has passed, so next
    // becomes 3.7. Virtual time keeps the exact 1.5.
    double next = linkDue + link->duration();
    if (!m_Virtual && next <= current)
        next = current + link->duration();
    link->m_NextFire = next;
    ++link->m_FireCount;
    // Copied first; link is not touched after the call, so the callback may remove it.
    void* target = link->m_Target;
    CADisplayLink::Callback callback = link->m_Callback;
    lock.unlock();
    callback(target, link);
    lock.lock();
    return 1;
}

bool NSRunLoop::runUntil(double time)
{
    std::unique_lock<std::mutex> lock(m_Lock);
    bool idleReported = false;
    for (;;)
    {
        // The request is consumed here, so it ends one run only.
        if (m_Stop)
        {
            m_Stop = false;
            return false;
        }
        double current = NowLocked();
        // Virtual time does not stop here, so items due exactly at time still run.
        if (current >= time && !m_Virtual)
            break;
        double nextDue = kNever;
        if (RunOne(lock, std::min(current, time), nextDue) != 0)
        {
            idleReported = false;
            continue;
        }
        if (nextDue == kNever && time == kNever && !idleReported && m_Idle)
        {
            idleReported = true;
            // Copied under the lock because the handler may be replaced while it runs.
            Block idle = m_Idle;
            lock.unlock();
            idle();
            lock.lock();
            continue;
        }
        if (m_Virtual)
        {
            // Nothing due now: jump to the next item, or to the end. With
            // nothing scheduled at all there is no item to jump to.
            if (nextDue <= time && nextDue != kNever)
            {
                m_VirtualNow = nextDue;
                continue;
            }
            if (time == kNever)
            {
                // Only another thread's post or stop can bring work now.
                m_Wake.wait(lock);
                continue;
            }
            m_VirtualNow = std::max(m_VirtualNow, time);
            break;
        }
        double wakeAt = std::min(nextDue, time);
        // A wake time beyond what the clock can hold (an infinite or absurd
        // delay from the command line) waits for a post or stop only.
        const double wakeSeconds = wakeAt + m_RealOffset;
        if (!(wakeSeconds < 1e9))
        {
            m_Wake.wait(lock);
            continue;
        }
        auto deadline =
            std::chrono::steady_clock::time_point(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(wakeSeconds)));
        // An early or spurious wake does no harm: the next turn works everything out again.
        m_Wake.wait_until(lock, deadline);
    }
    return true;
}

int NSRunLoop::runDueItems()
{
    std::unique_lock<std::mutex> lock(m_Lock);
    int count = 0;
    double nextDue;
    // The clock is read again for each item, so a block posted without delay by a running one also
    // runs in this call.
    while (!m_Stop && RunOne(lock, NowLocked(), nextDue) != 0)
        ++count;
    // A stop request ends this run like any other.
    m_Stop = false;
    return count;
}
