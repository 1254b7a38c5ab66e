/*
 * Adds up the time between Start and Stop on the steady clock, which does not jump when the system
 * time is changed. Stop folds the open span into elapsed, while a read adds that span on the fly
 * and leaves the state alone. The fields have no lock.
 */
#include "platform/ro2ded/System/Diagnostics/Stopwatch.h"

#include <chrono>

#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/Objects.h"

namespace System::Diagnostics
{
int64_t Stopwatch::Now()
{
    // 1,500,000 ns becomes 15,000 ticks, which is 1.5 ms.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
               .count() /
           100;
}

Stopwatch* Stopwatch::StartNew()
{
    auto* watch = ro2ded::New<Stopwatch>();
    watch->Start();
    return watch;
}

void Stopwatch::Start()
{
    // A second Start keeps the first stamp, or the time already run would be lost.
    if (running)
        return;
    startStamp = Now();
    running = true;
}

void Stopwatch::Stop()
{
    if (!running)
        return;
    elapsed += Now() - startStamp;
    running = false;
}

void Stopwatch::Reset()
{
    elapsed = 0;
    running = false;
}

void Stopwatch::Restart()
{
    elapsed = 0;
    startStamp = Now();
    running = true;
}

int64_t Stopwatch::get_ElapsedTicks()
{
    return running ? elapsed + (Now() - startStamp) : elapsed;
}

void Stopwatch::DefineClass(ro2ded::ClassBuilder<Stopwatch>& c)
{
    c.Name("System.dll", "System.Diagnostics", "Stopwatch")
        .Method("StartNew", &Stopwatch::StartNew)
        .Method("Start", &Stopwatch::Start)
        .Method("Stop", &Stopwatch::Stop)
        .Method("Reset", &Stopwatch::Reset)
        .Method("Restart", &Stopwatch::Restart)
        .Method("get_IsRunning", &Stopwatch::get_IsRunning)
        .Method("get_ElapsedTicks", &Stopwatch::get_ElapsedTicks)
        .Method("get_ElapsedMilliseconds", &Stopwatch::get_ElapsedMilliseconds);
}
} // namespace System::Diagnostics
