#pragma once

#include <cstdint>
#include <string>

// The bound of every wait on outside work, the one the game loader's fetches
// have: a wait is given up when nothing has moved for kStallSeconds, or when,
// kSlowAfterSeconds or more into it, its bytes have averaged less than
// kMinBytesPerSecond. It keeps real time, as the loader's watch does, also
// when the player runs on its virtual clock: that clock stands still while a
// caller blocks inside a frame, so a bound read from it would never run out.
class TransferStallWatch
{
public:
    // The watch's clock in seconds: a monotonic one unless a test installs
    // its own.
    static inline double (*clockSeconds)() = nullptr;
    static double Now();

    static constexpr double kStallSeconds = 15.0;
    static constexpr double kSlowAfterSeconds = 30.0;
    static constexpr double kMinBytesPerSecond = 512.0;
    // How often a blocked caller looks.
    static constexpr double kPollSeconds = 0.05;

    TransferStallWatch();

    // Why the wait is given up now (bytes so far), or empty while it may go on.
    std::string CheckBytes(uint64_t bytes);
    // The same for work that moves without bytes (a load's progress): only
    // the stall bound holds.
    std::string CheckProgress(double progress);

private:
    std::string CheckStall(bool moved);

    double m_StartedAt;
    double m_MovedAt;
    uint64_t m_Bytes = 0;
    double m_Progress = -1.0;
};
