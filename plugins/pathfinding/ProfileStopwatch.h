/*
 * Adds up elapsed time, with one running flag guarding Start and Stop so that repeating either
 * call changes nothing.
 */
#pragma once

#include <chrono>
#include <cstdint>

namespace ro2ded
{
template <typename T> class ClassBuilder;
}

namespace Pathfinding
{
// A monotonic stopwatch that accumulates across start/stop pairs.
struct ProfileStopwatch
{
    using Clock = std::chrono::steady_clock;

    void Start()
    {
        if (!m_Running)
        {
            m_Started = Clock::now();
            m_Running = true;
        }
    }
    void Stop()
    {
        if (m_Running)
        {
            m_Elapsed += Clock::now() - m_Started;
            m_Running = false;
        }
    }
    // Adds the open interval to a local copy, so reading while the watch runs neither stops it nor
    // changes the stored total.
    double ElapsedMilliseconds() const
    {
        Clock::duration total = m_Elapsed;
        if (m_Running)
            total += Clock::now() - m_Started;
        return std::chrono::duration<double, std::milli>(total).count();
    }

    static void DefineClass(ro2ded::ClassBuilder<ProfileStopwatch>& c);

private:
    Clock::duration m_Elapsed{};
    Clock::time_point m_Started{};
    bool m_Running = false;
};
} // namespace Pathfinding
