#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Object.h"

namespace System::Diagnostics
{
// System.Diagnostics.Stopwatch over the monotonic clock, in ticks of 100 ns
// (the TimeSpan unit). Accumulates while running.
struct Stopwatch : Object
{
    static constexpr int64_t kTicksPerMillisecond = 10000;

    int64_t elapsed = 0;
    int64_t startStamp = 0;
    bool running = false;

    static Stopwatch* StartNew();
    // Monotonic clock now, in ticks.
    static int64_t Now();

    void Start();
    void Stop();
    void Reset();
    void Restart();
    bool get_IsRunning() const { return running; }
    int64_t get_ElapsedTicks();
    int64_t get_ElapsedMilliseconds() { return get_ElapsedTicks() / kTicksPerMillisecond; }

    static void DefineClass(ro2ded::ClassBuilder<Stopwatch>& c);
};
} // namespace System::Diagnostics
