#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

// Direction code of a vector from the signs of its components:
// (-,+) 0, (-,0) 1, (-,-) 2, (0,-) 3, (+,-) 4, (+,0) 5, (+,+) 6, (0,+) 7;
// -1 for (0,0).
inline int OutlineDirectionCode(int dx, int dy)
{
    static const int kCodes[3][3] = {{2, 1, 0}, {3, -1, 7}, {4, 5, 6}}; // [sx + 1][sy + 1]
    int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    return kCodes[sx + 1][sy + 1];
}

inline int OutlineDirectionCode(float dx, float dy)
{
    return OutlineDirectionCode(static_cast<int>((dx > 0.0f) - (dx < 0.0f)),
                                static_cast<int>((dy > 0.0f) - (dy < 0.0f)));
}

// Within 10 units in the last place of the target (sign-magnitude ordering).
inline bool OutlineWithinUlps(float value, float target)
{
    auto ordered = [](float f)
    {
        int32_t bits;
        std::memcpy(&bits, &f, sizeof(bits));
        return bits < 0 ? -static_cast<int64_t>(bits & 0x7fffffff) : static_cast<int64_t>(bits);
    };
    int64_t distance = ordered(value) - ordered(target);
    return distance >= -10 && distance <= 10;
}
