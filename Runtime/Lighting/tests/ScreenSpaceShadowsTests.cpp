#include <gtest/gtest.h>

#include <string>

#include "Runtime/Lighting/ScreenSpaceShadows.h"

TEST(ScreenSpaceShadowFilter, FollowsSoftnessDeviceAndProjection)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 100.0f);
    const struct
    {
        int shadowType, qualityShadows, shaderLevel;
        bool explicitProjection, perspectiveProjection, inverseVariant;
        const char* expected;
    } cases[] = {
        {1, 2, 30, true, true, true, "HardShadow_FORCE_INV_PROJECTION_IN_PS"},
        {1, 2, 30, false, true, true, nullptr},
        {1, 2, 30, true, false, true, nullptr}, // explicit but orthographic: w stays 1
        {2, 2, 30, false, true, true, "PCF_5x5"},
        {2, 2, 30, true, true, true, "PCF_5x5_FORCE_INV_PROJECTION_IN_PS"},
        {2, 2, 30, true, true, false, "PCF_5x5"},
        {2, 1, 30, false, true, true, nullptr}, // quality allows hard shadows only
        {2, 2, 25, false, true, true, nullptr}, // the device's shader level is too low
    };
    for (const auto& c : cases)
    {
        ScreenSpaceShadowFilterInput in;
        in.shadowType = c.shadowType;
        in.qualityShadows = c.qualityShadows;
        in.shaderLevel = c.shaderLevel;
        in.explicitProjection = c.explicitProjection;
        in.projection = c.perspectiveProjection ? perspective : Matrix4x4f::identity;
        in.hasSoftInverseVariant = c.inverseVariant;
        const char* chosen = ChooseScreenSpaceShadowFilter(in);
        EXPECT_EQ(std::string(chosen ? chosen : "-"), std::string(c.expected ? c.expected : "-"))
            << c.shadowType << " " << c.qualityShadows << " " << c.shaderLevel << " " << c.explicitProjection;
    }
}
