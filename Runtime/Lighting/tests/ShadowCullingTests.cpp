#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/core/jobs/JobQueue.h"
#include "Runtime/core/jobs/JobRanges.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "tests/support/SynchronousJobs.h"

namespace
{
// A perspective camera at the origin looking down +z: 60 degrees, square,
// near 1, far 100.
class ShadowCasterPlanes : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 1.0f, 100.0f);
        Matrix4x4f view = Matrix4x4f::identity;
        view.Get(2, 2) = -1.0f;
        const Matrix4x4f viewProjection = projection * view;
        ExtractProjectionPlanes(viewProjection, frustum);
        Matrix4x4f::Invert(viewProjection, clipToWorld);
        for (int i = 0; i < 8; ++i)
        {
            const float z = i & 4 ? 100.0f : 1.0f;
            const float half = z * std::tan(30.0f * 3.14159265f / 180.0f);
            corners[i] = Vector3f(i & 1 ? half : -half, i & 2 ? half : -half, z);
        }
    }
    int Planes(int lightType, const Vector3f& lightVector)
    {
        return CalculateShadowCasterCullingPlanes(false, frustum, clipToWorld, Vector3f(0, 0, 0), lightType,
                                                  lightVector, planes, nullptr, 1.0f, 1.0f);
    }
    // Every caster volume holds the whole frustum it was made for.
    void ExpectFrustumInside(int count, const char* what)
    {
        for (int p = 0; p < count; ++p)
            for (const Vector3f& corner : corners)
                EXPECT_GE(planes[p].GetDistanceToPoint(corner), -0.01f) << what << " plane " << p;
    }
    static bool Inside(const Plane* set, int count, const Vector3f& point)
    {
        for (int p = 0; p < count; ++p)
            if (set[p].GetDistanceToPoint(point) < -0.001f)
                return false;
        return true;
    }

    Plane frustum[6];
    Matrix4x4f clipToWorld;
    Vector3f corners[8];
    Plane planes[kMaxShadowCasterPlanes + 2];
};
} // namespace

// Straight down onto a camera looking along the horizon: the planes that face
// the light stay, the silhouette closes the volume, casters above are kept and
// those below dropped.
TEST_F(ShadowCasterPlanes, DirectionalLightKeepsWhatLiesTowardTheLight)
{
    const int count = Planes(kLightDirectional, Vector3f(0, -1, 0));
    EXPECT_GT(count, 0);
    EXPECT_LE(count, kMaxShadowCasterPlanes);
    ExpectFrustumInside(count, "down");
    EXPECT_TRUE(Inside(planes, count, Vector3f(0, 500, 50)));
    EXPECT_FALSE(Inside(planes, count, Vector3f(0, -500, 50)));
    EXPECT_FALSE(Inside(planes, count, Vector3f(0, 0, -50)));
    // Whatever the light's direction, never more than the set holds.
    for (int i = 0; i < 64; ++i)
    {
        const float a = i * 0.37f, b = i * 0.91f;
        const Vector3f direction =
            Normalize(Vector3f(std::cos(a) * std::sin(b), std::cos(b), std::sin(a) * std::sin(b)));
        const int n = Planes(kLightDirectional, direction);
        EXPECT_LE(n, kMaxShadowCasterPlanes) << i;
        ExpectFrustumInside(n, "any direction");
    }
}

// A point light just behind the left plane: within 0.01 the plane moves onto
// the light and takes part in no silhouette; farther it is dropped and its
// edges with the planes that face the light become silhouette planes through
// the light.
TEST_F(ShadowCasterPlanes, PointLightBehindAPlaneMovesOrDropsIt)
{
    const Vector3f inside(0, 0, 50);
    const float toLeft = frustum[0].GetDistanceToPoint(inside);
    const struct
    {
        float behind;
        int count;
        bool leftKept;
    } cases[] = {{0.5f, 6, true}, {-0.005f, 6, true}, {-0.02f, 9, false}};
    for (const auto& c : cases)
    {
        const Vector3f light = inside - frustum[0].normal * (toLeft - c.behind);
        ASSERT_NEAR(frustum[0].GetDistanceToPoint(light), c.behind, 1e-4f);
        const int count = Planes(kLightPoint, light);
        EXPECT_EQ(count, c.count) << c.behind;
        ExpectFrustumInside(count, "point");
        EXPECT_TRUE(Inside(planes, count, light)) << c.behind;
        bool leftKept = false;
        for (int p = 0; p < count; ++p)
            if (SqrMagnitude(planes[p].normal - frustum[0].normal) < 1e-8f)
            {
                leftKept = true;
                EXPECT_NEAR(planes[p].GetDistanceToPoint(light), c.behind < 0.0f ? 0.0f : c.behind, 1e-4f);
            }
        EXPECT_EQ(leftKept, c.leftKept) << c.behind;
        // Beyond the light, on the far side of the left plane, nothing casts.
        EXPECT_FALSE(Inside(planes, count, light - frustum[0].normal * 5.0f)) << c.behind;
    }
}

TEST_F(ShadowCasterPlanes, SkippedPlanesTakeNoPart)
{
    bool skip[6] = {true, true, true, true, false, false};
    const int count = CalculateShadowCasterCullingPlanes(false, frustum, clipToWorld, Vector3f(0, 0, 0),
                                                         kLightDirectional, Vector3f(0, 0, 1), planes, skip, 1, 1);
    // Shining along the view: casters behind the camera count, those beyond
    // the far plane do not.
    ASSERT_EQ(count, 1);
    EXPECT_NEAR(planes[0].normal.z, frustum[5].normal.z, 1e-6f);
}

namespace
{
class ShadowMapSize : public ::testing::Test
{
protected:
    void TearDown() override { ResetGraphicsCaps(); }
};
} // namespace

TEST_F(ShadowMapSize, FollowsLightTypeScreenMemoryAndLimits)
{
    const struct
    {
        int type;
        float width, height, fx, fy;
        float memory;
        int maxRender, maxCube, shift, explicitSize, expected;
    } cases[] = {
        {kLightDirectional, 1136, 640, 1, 1, 512, 16384, 16384, 0, 0, 4096}, // P2(4316) = 8192, limited
        {kLightDirectional, 1136, 640, 1, 1, 512, 16384, 16384, 1, 0, 2048},
        {kLightDirectional, 1136, 640, 1, 1, 512, 2048, 16384, 0, 0, 2048}, // the device's own limit
        {kLightDirectional, 1136, 640, 1, 1, 256, 16384, 16384, 0, 0, 2048},
        {kLightDirectional, 1136, 640, 1, 1, 256, 16384, 16384, 1, 0, 1024},
        {kLightDirectional, 4, 4, 1, 1, 512, 16384, 16384, 0, 0, 32},
        {kLightDirectional, 1136, 640, 1, 1, 512, 16384, 16384, 1, 300, 512}, // explicit, no shift
        {kLightPoint, 1024, 768, 0.5f, 0.1f, 256, 16384, 16384, 0, 0, 512},
        {kLightPoint, 1024, 768, 1, 1, 512, 16384, 16384, 0, 0, 1024},
        {kLightPoint, 1024, 768, 1, 1, 512, 16384, 256, 0, 0, 256},
        {kLightSpot, 1136, 640, 0.25f, 0.1f, 512, 16384, 16384, 0, 0, 1024}, // P2(568)
        {kLightSpot, 1136, 640, 0.25f, 0.1f, 512, 16384, 16384, 3, 0, 128},
        {kLightSpot, 1136, 640, 1, 1, 256, 16384, 16384, 0, 0, 1024},
        {kLightSpot, 1136, 640, 0.001f, 0.001f, 512, 16384, 16384, 0, 0, 16},
        {3, 1136, 640, 1, 1, 512, 16384, 16384, 0, 0, 128},
    };
    for (const auto& c : cases)
    {
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.graphicsMemorySize = c.memory;
        caps.maxRenderBufferSize = c.maxRender;
        caps.maxCubemapSize = c.maxCube;
        ShadowCullData data;
        data.viewWidth = c.width;
        data.viewHeight = c.height;
        EXPECT_EQ(CalculateShadowMapSize(data, c.type, Vector2f(c.fx, c.fy), c.shift, c.explicitSize), c.expected)
            << "type " << c.type << " fraction " << c.fx << " shift " << c.shift << " memory " << c.memory;
    }
}

TEST(ShadowFadeAndSphere, FadeVectorAndCullSphere)
{
    const Vector4f none = ComputeShadowFadeParams(100.0f, 0.75f, 50.0f, 0.0f);
    EXPECT_FLOAT_EQ(none.x, 0.25f);
    EXPECT_EQ(none.y, std::numeric_limits<float>::infinity());
    EXPECT_EQ(none.z, 0.0f);
    EXPECT_EQ(none.w, 1.0f);
    const Vector4f fade = ComputeShadowFadeParams(100.0f, 0.75f, 50.0f, 50.0f);
    EXPECT_FLOAT_EQ(fade.y, 2.0f);
    EXPECT_FLOAT_EQ(fade.z, 0.1f);
    EXPECT_FLOAT_EQ(fade.w, -4.0f);

    ShadowCullData data;
    data.shadowDistance = 40.0f;
    data.shadowCullCenter = Vector3f(1, 2, 3);
    data.shadowCullRadius = 24.0f;
    Vector4f sphere;
    float distance = 0.0f, radius = 0.0f;
    data.useSphereCulling = true;
    GetShadowCullSphere(data, sphere, distance, radius);
    EXPECT_EQ(sphere.w, 1.0f);
    EXPECT_EQ(sphere.z, 3.0f);
    EXPECT_EQ(distance, 40.0f);
    EXPECT_EQ(radius, 24.0f);
    data.useSphereCulling = false;
    GetShadowCullSphere(data, sphere, distance, radius);
    EXPECT_EQ(sphere.w, 0.0f);
    EXPECT_EQ(radius, 40.0f);
}

namespace
{
// Boxes round the camera of ShadowCasterPlanes as one culling list.
class ShadowCasterCull : public ShadowCasterPlanes
{
protected:
    void SetUp() override
    {
        ShadowCasterPlanes::SetUp();
        std::copy(frustum, frustum + 6, cull.shadowCullPlanes);
        cull.clipToWorld = clipToWorld;
        cull.farPlaneDistance = cull.shadowDistance = 100.0f;
        light = NewWithLabel<SharedLightData>(kMemRenderer, kMemRenderer);
    }
    void TearDown() override { ThreadSharedObject::Release(light, light->m_Label); }
    // lightmap: the renderer's lightmap index, -1 for none.
    void Add(const Vector3f& centre, UInt32 shadowMode = 1, int lightmap = -1)
    {
        renderers.emplace_back(new scene_test::SceneTestRenderer());
        renderers.back()->SetLightmapIndex(lightmap, 0);
        SceneNode node;
        node.renderer = renderers.back().get();
        node.flags = shadowMode << kSceneNodeShadowModeShift;
        nodes.push_back(node);
        bounds.push_back(AABB(centre, Vector3f(0.5f, 0.5f, 0.5f)));
    }
    std::vector<int> Cull(ShadowCasterCullResult& result, bool shadowmaskMode = false)
    {
        SceneCullingInput input;
        input.lists[1] = CullingNodeList{bounds.data(), nodes.data(), int(nodes.size())};
        CullShadowCastersForLight(input, cull, *light, shadowmaskMode, true, result);
        EXPECT_EQ(result.casters[0].size(), 0u);
        return std::vector<int>(result.casters[1].begin(), result.casters[1].end());
    }

    ShadowCullData cull;
    SharedLightData* light = nullptr;
    std::vector<std::unique_ptr<scene_test::SceneTestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
};
} // namespace

// Casters in view or toward the light are kept, those beyond the view from
// the light, outside the light's reach or casting nothing are not.
TEST_F(ShadowCasterCull, KeepsTheCastersThatCanShadowTheView)
{
    Add(Vector3f(0, 0, 50));
    Add(Vector3f(0, 200, 50));
    Add(Vector3f(0, -200, 50));
    Add(Vector3f(0, 0, 50), 0);
    // Straight down.
    light->m_Type = kLightDirectional;
    Matrix4x4f& l = light->m_LocalToWorld;
    l.Get(1, 1) = 0.0f;
    l.Get(2, 1) = 1.0f;
    l.Get(1, 2) = -1.0f;
    l.Get(2, 2) = 0.0f;
    ShadowCasterCullResult result;
    EXPECT_EQ(Cull(result), (std::vector<int>{0, 1}));
    EXPECT_GT(result.planeCount, 0);
    EXPECT_FLOAT_EQ(result.casterBounds.min.y, -0.5f);
    EXPECT_FLOAT_EQ(result.casterBounds.max.y, 200.5f);

    // A point light's sphere.
    light->m_Type = kLightPoint;
    light->m_Range = 5.0f;
    l = Matrix4x4f::identity;
    l.Get(1, 3) = 3.0f;
    l.Get(2, 3) = 50.0f;
    EXPECT_EQ(Cull(result), (std::vector<int>{0}));

    // Nothing survives: the bounds stay empty.
    light->m_Range = 0.1f;
    l.Get(0, 3) = 50.0f;
    EXPECT_TRUE(Cull(result).empty());
    EXPECT_EQ(result.casterBounds.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(result.casterBounds.max.x, -std::numeric_limits<float>::infinity());
}

// A lightmapped caster shadows only for a realtime light, and with
// shadowmask on not even for one that has an occlusion mask channel.
TEST_F(ShadowCasterCull, MixedAndBakedLightsTakeNoLightmappedCasters)
{
    Add(Vector3f(0, 0, 50));
    Add(Vector3f(0, 0, 50), 1, 0);
    light->m_Type = kLightDirectional;
    const struct
    {
        const char* name;
        SInt32 lightmappingMask;
        SInt32 occlusionChannel;
        bool shadowmask;
        std::vector<int> casters;
    } cases[] = {
        {"realtime", 0, -1, false, {0, 1}},
        {"realtime bit", 1, -1, false, {0, 1}},
        {"mixed", 4, -1, false, {0}},
        {"baked", 2, -1, false, {0}},
        {"realtime with a channel", 1, 0, false, {0, 1}},
        {"realtime with a channel under shadowmask", 1, 0, true, {0}},
        {"realtime without a channel under shadowmask", 1, -1, true, {0, 1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        light->lightmappingMask = c.lightmappingMask;
        light->occlusionMaskChannel = c.occlusionChannel;
        ShadowCasterCullResult result;
        EXPECT_EQ(c.casters, Cull(result, c.shadowmask));
    }
}

// Many casters over two lists, each list split into several job ranges: the
// cull run by worker threads finds the same casters in the same order, with
// the same bounds, as the same cull run on the calling thread alone.
TEST_F(ShadowCasterCull, WorkerJobsFindWhatTheCallingThreadFinds)
{
    // A 100 x 60 grid, mostly in view, repeated in depth; every seventh casts
    // no shadow.
    for (int i = 0; i < 30000; ++i)
        Add(Vector3f(float(i % 100) * 0.5f - 25.0f, float((i / 100) % 60) * 0.8f - 24.0f, 45.0f + float(i % 51)),
            i % 7 == 0 ? 0 : 1);
    SceneCullingInput input;
    input.lists[0] = CullingNodeList{bounds.data(), nodes.data(), 9000};
    input.lists[2] = CullingNodeList{bounds.data() + 9000, nodes.data() + 9000, int(nodes.size()) - 9000};
    auto cullWith = [&](ShadowCasterCullResult& result)
    { CullShadowCastersForLight(input, cull, *light, false, true, result); };
    const struct
    {
        int type;
        float range;
        Vector3f position;
    } lights[] = {{kLightDirectional, 0.0f, Vector3f(0, 0, 0)}, {kLightPoint, 60.0f, Vector3f(10, 0, 40)}};
    for (const auto& c : lights)
    {
        SCOPED_TRACE(c.type);
        light->m_Type = c.type;
        light->m_Range = c.range;
        light->m_LocalToWorld = Matrix4x4f::identity;
        light->m_LocalToWorld.SetPosition(c.position);
        ShadowCasterCullResult alone;
        {
            SynchronousJobs synchronous;
            cullWith(alone);
        }
        const bool hadQueue = JobSystemExists();
        if (!hadQueue)
            CreateJobQueue("Caster Test Jobs", "Worker Thread", 3);
        ShadowCasterCullResult threaded;
        // The work ran as the queue's jobs, one per range of 4096 nodes of
        // each list.
        int ranges = 0;
        for (int list : {0, 2})
        {
            JobRange split[kMaxJobRanges];
            ranges += SplitIntoJobRanges(split, input.lists[list].count, 4096);
        }
        ASSERT_GE(ranges, 4);
        const UInt32 startedBefore = GetJobQueue()->GetStartedJobCount();
        cullWith(threaded);
        EXPECT_EQ(UInt32(ranges), GetJobQueue()->GetStartedJobCount() - startedBefore);
        if (!hadQueue)
            DestroyJobQueue();
        // The filters over each whole list in one piece.
        ShadowCasterCullParameters params;
        params.cullData = &cull;
        params.lightSphere = Sphere(c.position, c.range);
        for (int list : {0, 2})
        {
            const CullingNodeList& whole = input.lists[list];
            std::vector<int> expected;
            for (int i = 0; i < whole.count; ++i)
                if (AABBInPlanes(whole.bounds[i], alone.planes, alone.planeCount))
                    expected.push_back(i);
            IndexList filtered(expected.data(), int(expected.size()));
            if (c.type == kLightPoint)
                CullCasterListBySphere(filtered, whole.nodes, whole.bounds, params);
            else
                CullCasterList(filtered, whole.nodes, whole.bounds, params);
            expected.resize(size_t(filtered.size));
            EXPECT_EQ(expected, std::vector<int>(alone.casters[list].begin(), alone.casters[list].end()));
            EXPECT_EQ(expected, std::vector<int>(threaded.casters[list].begin(), threaded.casters[list].end()));
        }
        // Casters from more than one range of each list.
        for (int list : {0, 2})
        {
            ASSERT_FALSE(alone.casters[list].empty());
            EXPECT_LT(alone.casters[list].front(), 4096);
            EXPECT_GE(alone.casters[list].back(), 8192);
        }
        EXPECT_EQ(alone.casterBounds.min, threaded.casterBounds.min);
        EXPECT_EQ(alone.casterBounds.max, threaded.casterBounds.max);
    }
}

// A camera's shadow-culling context holds the casters of each light that
// casts visible shadows with its shadows on, once per light.
TEST_F(ShadowCasterCull, TheCameraContextCullsEachShadowedLightOnce)
{
    Add(Vector3f(0, 0, 50));
    Add(Vector3f(0, 0, 50), 0);
    light->m_Type = kLightDirectional;
    light->m_Shadows.m_Type = 1;
    SharedLightData* unshadowed = NewWithLabel<SharedLightData>(kMemRenderer, kMemRenderer);
    unshadowed->m_Type = kLightDirectional;
    CameraLightList lights;
    CameraLightRecord record;
    record.castsVisibleShadows = true;
    record.lightData = unshadowed;
    lights.AddRetained(record);
    record.lightData = light;
    record.castsVisibleShadows = false;
    lights.AddRetained(record);
    record.castsVisibleShadows = true;
    lights.AddRetained(record);
    lights.AddRetained(record);
    SceneCullingInput input;
    input.lists[1] = CullingNodeList{bounds.data(), nodes.data(), int(nodes.size())};
    ShadowCullingContext context;
    CullShadowCastersOfLights(lights, input, cull, context);
    ASSERT_EQ(context.lights.size(), 1u);
    EXPECT_EQ(context.Find(unshadowed), nullptr);
    const ShadowCasterCullResult* found = context.Find(light);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(std::vector<int>(found->casters[1].begin(), found->casters[1].end()), (std::vector<int>{0}));
    lights.Clear();
    ThreadSharedObject::Release(unshadowed, unshadowed->m_Label);
}
