#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// Numbers a decimal reader must read back exactly from their shortest
// digits: values that need the full 17 places, and values next to them, are
// where a fast approximate parse lands one unit off.
namespace round_trip_numbers
{
inline const double kDoubles[] = {0.1,
                                  1.0 / 3.0,
                                  2.0 / 3.0,
                                  0.30000000000000004,
                                  std::nextafter(0.1, 1.0),
                                  std::nextafter(1.0, 0.0),
                                  5e-324,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  123456789.12345678,
                                  -9.8765432109876543e-5,
                                  0.84551240822557006,
                                  0.0062051245998060179,
                                  0.76370734013651624,
                                  4.9406564584124654e-310};
inline const float kFloats[] = {0.1f,
                                1.0f / 3.0f,
                                std::nextafter(1.0f, 0.0f),
                                std::numeric_limits<float>::denorm_min(),
                                std::numeric_limits<float>::max(),
                                -7.0064923e-45f,
                                16777217.0f,
                                0.3f};

// A deterministic sweep of 2000 doubles over (0, 1), the range the loss
// showed in: how many of them `readsBack` gets wrong.
template <class ReadsBack> int SweepMismatches(ReadsBack readsBack)
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    int mismatches = 0;
    for (int i = 0; i < 2000; ++i)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        const double d = static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
        if (!readsBack(d))
            ++mismatches;
    }
    return mismatches;
}
} // namespace round_trip_numbers
