#pragma once

// Waiting in a test for work that other threads finish and the timers hand
// back.

#include <chrono>
#include <cstdint>
#include <thread>

#include "game/TimerManager/TimerManager.h"

// Polls (a tenth of a second of timers a frame) until done or about five
// seconds have passed; done's last answer.
template <typename F> bool PollTimersUntil(F done)
{
    for (int32_t i = 0; i < 500 && !done(); ++i)
    {
        TimerManager::get_Instance()->UpdateWith(0.1f, 0.1f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}
