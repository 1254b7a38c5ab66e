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
    // Past 65536 (a large or high-density screen) is the scene's: the engine
    // places and sizes widgets in 32-bit pixels.
    EXPECT_EQ(1073741760.0f, kMaxInterfacePixels);
    EXPECT_TRUE(IsUsableInterfaceRect(Vector4{0.0f, 0.0f, 70000.0f, 100.0f}));
    for (const Vector4& rect :
         {Vector4{nan, 0.0f, 10.0f, 10.0f}, Vector4{0.0f, inf, 10.0f, 10.0f}, Vector4{0.0f, 0.0f, 1e30f, 10.0f},
          Vector4{0.0f, 0.0f, 10.0f, nan}, Vector4{0.0f, 0.0f, -1.0f, 10.0f}, Vector4{0.0f, 0.0f, 10.0f, -inf},
          Vector4{-3e9f, 0.0f, 10.0f, 10.0f}, Vector4{0.0f, 0.0f, 1.1e9f, 10.0f}})
        EXPECT_FALSE(IsUsableInterfaceRect(rect)) << rect.x << " " << rect.y << " " << rect.z << " " << rect.w;
}
// The scene's cells, borders and placements are checked together; the first
// that cannot be used is named with its values and what is wrong.
TEST(HarbourScreen, CellsOutsideTheAtlasBordersWiderThanTheCellAndEmptyPlacementsAreNamed)
{
    const HarbourInterfaceValues good{Vector4{0, 0, 64, 64}, Vector4{16, 16, 16, 16}, Vector4{64, 0, 64, 64},
                                      Vector4{0, 600, 280, 80}, Vector4{0, -600, 360, 100}};
    EXPECT_EQ("", UnusableInterfaceValue(good, 128, 64));
    EXPECT_EQ("", UnusableInterfaceValue(good, 0, 0)); // no texture size: the cells are not placed
    struct Case
    {
        void (*change)(HarbourInterfaceValues&);
        const char* named;
    };
    const Case cases[] = {
        {[](HarbourInterfaceValues& v) {
             v.buttonSprite = Vector4{100, 0, 64, 64};
         },
         "buttonSprite (100, 0, 64, 64) lies outside the atlas texture (128 x 64)"},
        {[](HarbourInterfaceValues& v) {
             v.backingSprite = Vector4{-1, 0, 64, 64};
         },
         "backingSprite (-1, 0, 64, 64) lies outside the atlas texture (128 x 64)"},
        {[](HarbourInterfaceValues& v) {
             v.buttonBorder = Vector4{40, 16, 40, 16};
         },
         "buttonBorder (40, 16, 40, 16) is wider than the cell of buttonSprite"},
        {[](HarbourInterfaceValues& v) {
             v.buttonRect = Vector4{0, 0, 0, 100};
         },
         "buttonRect (0, 0, 0, 100) is smaller than a pixel"},
        {[](HarbourInterfaceValues& v) {
             v.labelRect = Vector4{0, 0, 280, 0.5f};
         },
         "labelRect (0, 0, 280, 0.5) is smaller than a pixel"},
        {[](HarbourInterfaceValues& v) {
             v.buttonRect = Vector4{0, 0, 2e9f, 100};
         },
         "buttonRect (0, 0, 2e+09, 100) is not whole interface pixels within 1073741760 of 0"},
    };
    HarbourInterfaceValues wide = good;
    wide.buttonRect = Vector4{0, -600, 70000, 100};
    EXPECT_EQ("", UnusableInterfaceValue(wide, 128, 64));
    for (const Case& c : cases)
    {
        HarbourInterfaceValues values = good;
        c.change(values);
        EXPECT_EQ(0u, UnusableInterfaceValue(values, 128, 64).find(c.named)) << c.named;
    }
}
} // namespace harbour_screen_tests
