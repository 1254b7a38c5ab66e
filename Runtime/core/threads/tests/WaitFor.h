#pragma once

#include <chrono>
#include <thread>

// Polls a condition every millisecond for at most about five seconds; true
// as soon as it holds.
template <class Condition> bool WaitFor(Condition condition)
{
    for (int i = 0; i < 5000; ++i)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}
