#include <gtest/gtest.h>

#include <limits>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"

namespace
{
class ShadowMapSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.graphicsMemorySize = 512.0f;
        caps.maxRenderBufferSize = caps.maxCubemapSize = 16384;
        caps.supportsShadowComparisonSampler = 1;
        caps.supportsRenderTextureFormat[14] = 1;
        cull.viewWidth = 1136.0f;
        cull.viewHeight = 640.0f;
        cull.nearPlaneDistance = 0.3f;
        cull.shadowDistance = 50.0f;
        receivers.Encapsulate(Vector3f(-1, -1, -1));
        receivers.Encapsulate(Vector3f(1, 1, 1));
        light = new SharedLightData(kMemDefault);
    }
    void TearDown() override
    {
        ThreadSharedObject::Release(light, light->m_Label);
        ResetGraphicsCaps();
    }
    ShadowMapJobHeader* Create(const ShadowMapSetupValues& values)
    {
        return CreateShadowMapJobHeader(cull, light, &receivers, values);
    }

    ShadowCullData cull;
    MinMaxBounds receivers;
    SharedLightData* light = nullptr;
};
} // namespace

TEST_F(ShadowMapSetup, EmptyReceiverBoundsGiveNoHeader)
{
    MinMaxBounds empty;
    EXPECT_EQ(CreateShadowMapJobHeader(cull, light, &empty, ShadowMapSetupValues()), nullptr);
    MinMaxBounds noMax;
    noMax.min = Vector3f(0, 0, 0);
    EXPECT_EQ(CreateShadowMapJobHeader(cull, light, &noMax, ShadowMapSetupValues()), nullptr);
    EXPECT_EQ(light->GetRefCount(), 1);
}

// The header holds the light from construction to its last release.
TEST_F(ShadowMapSetup, HeaderHoldsTheLightAndStartsEmpty)
{
    ShadowMapJobHeader* header = Create(ShadowMapSetupValues());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(light->GetRefCount(), 2);
    EXPECT_EQ(header->GetRefCount(), 1);
    EXPECT_EQ(header->receiverBounds, &receivers);
    EXPECT_EQ(header->casterBounds.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(header->casterBounds.max.z, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(header->casters.size(), 0u);
    EXPECT_EQ(header->casterSource.nodeCount, 0);
    EXPECT_EQ(header->splitSpheres[3].w, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(header->cull.shadowDistance, 50.0f);
    header->Retain();
    ReleaseShadowMapJobHeader(header);
    EXPECT_EQ(light->GetRefCount(), 2);
    ReleaseShadowMapJobHeader(header);
    EXPECT_EQ(light->GetRefCount(), 1);
}

TEST_F(ShadowMapSetup, CascadeCountAndMapLayout)
{
    const struct
    {
        int lightType;
        bool orthographic;
        bool tierCascades;
        int qualityCascades;
        int cascades, width, height, format;
    } cases[] = {
        {kLightDirectional, false, false, 4, 1, 4096, 4096, 3}, // the tier keeps cascades off
        {kLightDirectional, true, true, 4, 1, 4096, 4096, 3},   {kLightDirectional, false, true, 4, 4, 4096, 4096, 3},
        {kLightDirectional, false, true, 2, 2, 4096, 2048, 3},  {kLightSpot, false, true, 4, 1, 2048, 2048, 3},
        {kLightPoint, false, true, 4, 1, 1024, 1024, 14},
    };
    for (const auto& c : cases)
    {
        cull.isOrthographic = c.orthographic;
        ShadowMapSetupValues values;
        values.lightType = c.lightType;
        values.tierCascades = c.tierCascades;
        values.qualityShadowCascades = c.qualityCascades;
        values.lightResolution = 3;
        ShadowMapJobHeader* header = Create(values);
        ASSERT_NE(header, nullptr) << c.lightType;
        EXPECT_EQ(header->cascadeCount, c.cascades) << c.lightType << " " << c.qualityCascades;
        EXPECT_EQ(header->width, c.width) << c.lightType << " " << c.qualityCascades;
        EXPECT_EQ(header->height, c.height) << c.lightType << " " << c.qualityCascades;
        EXPECT_EQ(header->format, c.format) << c.lightType;
        EXPECT_EQ(header->isCube, c.lightType == kLightPoint);
        ReleaseShadowMapJobHeader(header);
    }
    // 2 cascades of a 2048 map: two square tiles side by side.
    ShadowMapSetupValues two;
    two.lightType = kLightDirectional;
    two.tierCascades = true;
    two.qualityShadowCascades = 2;
    two.lightCustomResolution = 2048;
    ShadowMapJobHeader* header = Create(two);
    EXPECT_EQ(header->width, 2048);
    EXPECT_EQ(header->height, 1024);
    ReleaseShadowMapJobHeader(header);
}

TEST_F(ShadowMapSetup, FormatFollowsTheDeviceAndPointLightsNeedAFloatTarget)
{
    GetGraphicsCaps().supportsShadowComparisonSampler = 0;
    ShadowMapSetupValues spot;
    spot.lightType = kLightSpot;
    ShadowMapJobHeader* header = Create(spot);
    EXPECT_EQ(header->format, 1);
    ReleaseShadowMapJobHeader(header);

    ShadowMapSetupValues point;
    point.lightType = kLightPoint;
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.supportsRenderTextureFormat[14] = 0;
    caps.supportsRenderTextureFormat[15] = 1;
    header = Create(point);
    EXPECT_EQ(header->format, 15);
    ReleaseShadowMapJobHeader(header);
    caps.supportsRenderTextureFormat[15] = 0;
    EXPECT_EQ(Create(point), nullptr);
    EXPECT_EQ(light->GetRefCount(), 1);
}

TEST_F(ShadowMapSetup, SplitDistancesAndFractions)
{
    ShadowMapSetupValues one;
    one.lightType = kLightDirectional;
    ShadowMapJobHeader* header = Create(one);
    const float d = 50.0f;
    const float distances[] = {0.3f, d, d * 1.01f, d * 1.01f * 1.01f, d * 1.01f * 1.01f * 1.01f};
    const float fractions[] = {0.0f, 1.0f, 1.01f, 1.0201f, 1.030301f};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(header->splitDistances[i], distances[i]) << i;
        EXPECT_NEAR(header->splitFractions[i], fractions[i], 1e-5f) << i;
    }
    ReleaseShadowMapJobHeader(header);

    ShadowMapSetupValues four = one;
    four.tierCascades = true;
    four.qualityShadowCascade4Split = Vector3f(0.1f, 0.3f, 0.6f);
    header = Create(four);
    EXPECT_FLOAT_EQ(header->splitDistances[2], 0.3f + (50.0f - 0.3f) * 0.3f);
    EXPECT_FLOAT_EQ(header->splitDistances[4], 50.0f);
    EXPECT_FLOAT_EQ(header->splitFractions[3], 0.6f);
    ReleaseShadowMapJobHeader(header);
}
