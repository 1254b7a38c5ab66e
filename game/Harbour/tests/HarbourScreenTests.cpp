// The screen's rectangles come from the scene's data: only values that
// convert to whole interface pixels are used.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/Harbour/HarbourScreen.h"

namespace harbour_screen_tests
{
using DazazEngine::Vector4;

TEST(HarbourScreen, OnlyFiniteRectanglesWithinThePixelRangeAreUsable)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(IsUsableInterfaceRect(Vector4{0.0f, -600.0f, 360.0f, 100.0f}));
    EXPECT_TRUE(IsUsableInterfaceRect(Vector4{-kMaxInterfacePixels, kMaxInterfacePixels, 0.0f, kMaxInterfacePixels}));
    for (const Vector4& rect :
         {Vector4{nan, 0.0f, 10.0f, 10.0f}, Vector4{0.0f, inf, 10.0f, 10.0f}, Vector4{0.0f, 0.0f, 1e30f, 10.0f},
          Vector4{0.0f, 0.0f, 10.0f, nan}, Vector4{0.0f, 0.0f, -1.0f, 10.0f}, Vector4{0.0f, 0.0f, 10.0f, -inf},
          Vector4{-3e9f, 0.0f, 10.0f, 10.0f}})
        EXPECT_FALSE(IsUsableInterfaceRect(rect)) << rect.x << " " << rect.y << " " << rect.z << " " << rect.w;
}
} // namespace harbour_screen_tests
