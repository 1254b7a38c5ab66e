#pragma once

#include <cstdint>

#include "platform/ro2ded/System/Collections/Generic/Dictionary.h"
#include "platform/ro2ded/System/Diagnostics/Stopwatch.h"
#include "platform/ro2ded/System/Object.h"

namespace System
{
struct String;
}

// Named stopwatches shared by the whole game, with texts that report them.
// The network client starts them on the main thread and stops them on its
// receive thread, so every operation takes one lock.
struct StopwatchRegistry : System::Object
{
    using Table = System::Collections::Generic::Dictionary<System::String*, System::Diagnostics::Stopwatch*>;

    static inline Table* registry = nullptr;

    static System::Diagnostics::Stopwatch* Get(System::String* name);
    static void Start(System::String* name);
    static void Stop(System::String* name, bool report);
    static void Clear();
    static System::String* Describe(System::String* name);
    static System::String* DescribeAll();
    // The entry text for an elapsed time in 100 ns ticks (whole days dropped).
    static System::String* DescribeElapsed(System::String* name, int64_t ticks);

    static void DefineClass(ro2ded::ClassBuilder<StopwatchRegistry>& c);
};
