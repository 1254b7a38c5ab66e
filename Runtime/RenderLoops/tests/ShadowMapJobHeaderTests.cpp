/*
 * Checks how a light's shadow map is planned and drawn, from choosing size, format and cascades to
 * issuing the caster draws. The work hangs on one reference-counted header: creation fills in the
 * layout, the light's values are copied in, casters are gathered from its render nodes, matrices
 * are computed, and rendering reads the result. Most tests enter this chain partway and write by
 * hand the header fields that a skipped stage would have filled. Graphics capabilities and the
 * listener lists are global, so tests that change them also put them back. A header must be
 * released by whoever created it, and after its job fence is synced if a job was started.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/ShadowCulling.h"
#include "Runtime/RenderLoops/ShadowMapJobHeader.h"
#include "Runtime/RenderLoops/ShadowMapRendering.h"
#include "Runtime/RenderLoops/tests/RenderLoopTestSupport.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "Runtime/core/jobs/JobSystem.h"

namespace
{
// Supplies valid inputs for creating a header, so a test needs to alter only the value it is
// about. Tests create and release their own headers; the fixture owns just the light, the bounds
// and the culling data.
class ShadowMapSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The reset comes first so that the values below are laid over known defaults, whatever an
        // earlier test left in the global capabilities.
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
        // Two opposite corners make the box non-empty. With the bounds left as constructed,
        // creation would return null and the tests would have no header to look at.
        receivers.Encapsulate(Vector3f(-1, -1, -1));
        receivers.Encapsulate(Vector3f(1, 1, 1));
        // The fixture holds the light's first reference, which is why the tests expect a count of
        // 1 with no header alive and 2 with one.
        light = NewWithLabel<SharedLightData>(kMemRenderer, kMemRenderer);
    }
    void TearDown() override
    {
        // Drops only the fixture's own reference. A header still alive here would keep the light
        // alive, so tests release their headers before they end.
        ThreadSharedObject::Release(light, light->m_Label);
        ResetGraphicsCaps();
    }
    // Returns a header with one reference for the caller to release, or null when no map can be
    // made for these values or this device.
    ShadowMapJobHeader* Create(const ShadowMapSetupValues& values)
    {
        return CreateShadowMapJobHeader(cull, light, &receivers, values);
    }

    ShadowCullData cull;
    // Headers store the address of this box, not a copy, so it has to outlive them.
    MinMaxBounds receivers;
    SharedLightData* light = nullptr;
};
} // namespace

TEST_F(ShadowMapSetup, EmptyReceiverBoundsGiveNoHeader)
{
    MinMaxBounds empty;
    EXPECT_EQ(CreateShadowMapJobHeader(cull, light, &empty, ShadowMapSetupValues()), nullptr);
    // Only the minimum is set, so the maximum keeps its constructed value. A half-filled box must
    // count as empty just like an untouched one.
    MinMaxBounds noMax;
    noMax.min = Vector3f(0, 0, 0);
    EXPECT_EQ(CreateShadowMapJobHeader(cull, light, &noMax, ShadowMapSetupValues()), nullptr);
    // A refused creation must leave no reference on the light behind.
    EXPECT_EQ(light->GetRefCount(), 1);
}

// The header holds the light from construction to its last release.
TEST_F(ShadowMapSetup, HeaderHoldsTheLightAndStartsEmpty)
{
    ShadowMapJobHeader* header = Create(ShadowMapSetupValues());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(light->GetRefCount(), 2);
    EXPECT_EQ(header->GetRefCount(), 1);
    // Compares addresses: the header refers to the caller's box, so a change to the box after
    // creation is seen through the header.
    EXPECT_EQ(header->receiverBounds, &receivers);
    // An empty box runs from plus infinity down to minus infinity, so the first caster added
    // replaces both ends without a special case.
    EXPECT_EQ(header->casterBounds.min.x, std::numeric_limits<float>::infinity());
    EXPECT_EQ(header->casterBounds.max.z, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(header->casters.size(), 0u);
    EXPECT_EQ(header->casterSource.nodeCount, 0);
    EXPECT_EQ(header->splitSpheres[3].w, -std::numeric_limits<float>::infinity());
    EXPECT_EQ(header->cull.shadowDistance, 50.0f);
    // The header now has two references. The first release below must leave both it and its hold
    // on the light intact, and the second ends both, taking the light's count from 2 to 1.
    header->Retain();
    ReleaseShadowMapJobHeader(header);
    EXPECT_EQ(light->GetRefCount(), 2);
    ReleaseShadowMapJobHeader(header);
    EXPECT_EQ(light->GetRefCount(), 1);
}

TEST_F(ShadowMapSetup, CascadeCountAndMapLayout)
{
    // The first four columns are inputs, the rest expected results. More than one cascade needs a
    // directional light, a perspective camera and a tier that allows cascades; failing any of
    // these, the quality setting of 4 is ignored and the count is 1. Two cascades halve the
    // height, 4096 by 2048, so that the tiles stay square.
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
        // The same resolution level goes to every row, so the differences in size come from the
        // light type and the cascade count: 4096 for directional, 2048 for spot and 1024 for point
        // lights.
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
    // The custom resolution sets the width. Halving the height leaves two tiles of 1024 by 1024.
    two.lightCustomResolution = 2048;
    ShadowMapJobHeader* header = Create(two);
    EXPECT_EQ(header->width, 2048);
    EXPECT_EQ(header->height, 1024);
    ReleaseShadowMapJobHeader(header);
}

// Walks through the format choice by changing one capability at a time. The changes add up, since
// nothing is reset between the steps, so the order of the blocks matters.
TEST_F(ShadowMapSetup, FormatFollowsTheDeviceAndPointLightsNeedAFloatTarget)
{
    // With comparison sampling a spot light gets format 3, as the layout test shows; without it
    // the choice falls to format 1.
    GetGraphicsCaps().supportsShadowComparisonSampler = 0;
    ShadowMapSetupValues spot;
    spot.lightType = kLightSpot;
    ShadowMapJobHeader* header = Create(spot);
    EXPECT_EQ(header->format, 1);
    ReleaseShadowMapJobHeader(header);

    ShadowMapSetupValues point;
    point.lightType = kLightPoint;
    // A reference to the global capabilities, so each assignment below is in force for the next
    // header created.
    GraphicsCaps& caps = GetGraphicsCaps();
    // Format 14 is the first choice for point lights and 15 the fallback. With 14 off and 15 on
    // the header takes 15, and with both off there is no header.
    caps.supportsRenderTextureFormat[14] = 0;
    caps.supportsRenderTextureFormat[15] = 1;
    header = Create(point);
    EXPECT_EQ(header->format, 15);
    ReleaseShadowMapJobHeader(header);
    caps.supportsRenderTextureFormat[15] = 0;
    EXPECT_EQ(Create(point), nullptr);
    // A device that cannot render to cube maps gets no point-light map.
    caps.supportsRenderTextureFormat[14] = 1;
    caps.supportsRenderToCubemap = 0;
    EXPECT_EQ(Create(point), nullptr);
    // Counts the failed creations as well: none of them may have kept the light.
    EXPECT_EQ(light->GetRefCount(), 1);

    // A device that encodes point distances in 8-bit colour: the 32-bit
    // colour format even where float targets exist, or no map without it.
    caps.supportsRenderToCubemap = 1;
    // Format 14 is still enabled from the step above, so getting format 0 shows that this flag
    // overrides the float formats instead of ranking below them.
    caps.pointShadowsUseARGB32 = 1;
    caps.supportsRenderTextureFormat[0] = 1;
    header = Create(point);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->format, 0);
    EXPECT_TRUE(header->isCube);
    ReleaseShadowMapJobHeader(header);
    // Format 14 remains available, yet creation fails: in this mode there is no falling back to a
    // float target.
    caps.supportsRenderTextureFormat[0] = 0;
    EXPECT_EQ(Create(point), nullptr);
    EXPECT_EQ(light->GetRefCount(), 1);
}

// Split i runs from distance i to distance i + 1, so four cascades need five entries. Entry 0 is
// the near plane, with fraction 0.
TEST_F(ShadowMapSetup, SplitDistancesAndFractions)
{
    ShadowMapSetupValues one;
    one.lightType = kLightDirectional;
    ShadowMapJobHeader* header = Create(one);
    const float d = 50.0f;
    // With one cascade, the entries past the shadow distance each lie 1 percent beyond the one
    // before: 50, 50.5, 51.005, 51.51505. The list therefore keeps rising even where no cascade
    // uses it.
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
    // These are the fractions at which the first three cascades end; the fourth ends at the shadow
    // distance. The second ends at 0.3 + 49.7 * 0.3 = 15.21. The quality cascade count is left at
    // its default, which must be four for this to hold.
    four.qualityShadowCascade4Split = Vector3f(0.1f, 0.3f, 0.6f);
    header = Create(four);
    EXPECT_FLOAT_EQ(header->splitDistances[2], 0.3f + (50.0f - 0.3f) * 0.3f);
    EXPECT_FLOAT_EQ(header->splitDistances[4], 50.0f);
    EXPECT_FLOAT_EQ(header->splitFractions[3], 0.6f);
    ReleaseShadowMapJobHeader(header);
}

namespace
{
// A camera at the origin looking down +z (near 0.3, far 100, 60 degrees)
// under a light; the header has one caster just above the ground.
class ShadowMapMatrices : public ShadowMapSetup
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because it creates the light whose matrix is written
        // below.
        ShadowMapSetup::SetUp();
        cull.fieldOfView = 60.0f;
        cull.aspect = 1.0f;
        cull.farPlaneDistance = 100.0f;
        Matrix4x4f view = Matrix4x4f::identity;
        // View space looks down -z while this camera looks down +z, so the view matrix is the
        // identity with z negated. Such a matrix is its own inverse, which is why it can also be
        // stored as the camera-to-world matrix further down.
        view.Get(2, 2) = -1.0f;
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        Matrix4x4f::Invert(projection * view, cull.clipToWorld);
        cull.cameraToWorld = view;
        cull.cameraProjection = projection;
        receivers = MinMaxBounds(Vector3f(-20, -1, 0), Vector3f(20, 0, 50));
        // Straight down: right +x, up +z, direction -y.
        Matrix4x4f& l = light->m_LocalToWorld;
        l = Matrix4x4f::identity;
        l.Get(1, 1) = 0.0f;
        l.Get(2, 1) = 1.0f;
        l.Get(1, 2) = -1.0f;
        l.Get(2, 2) = 0.0f;
        // The last column is the position, so the light sits at (0, 10, 0). Tests below rely on
        // that height when they pick points under or beside it.
        l.Get(1, 3) = 10.0f;
        // Must be computed after the last change to the matrix above, or the two directions of the
        // transform would disagree.
        Matrix4x4f::Invert(l, light->m_WorldToLocal);
    }
    // Runs the stages up to the matrices without gathering or scheduling a job. The light must be
    // copied in before the matrices are computed, since they depend on its position and range. The
    // caller releases the header.
    ShadowMapJobHeader* Job(int type, int projectionMode, int cascades)
    {
        // The type goes both into the light and into the set-up values, because creation is told
        // the type through the values while the later copy reads the light itself.
        light->m_Type = type;
        ShadowMapSetupValues values;
        values.lightType = type;
        values.tierCascades = cascades > 1;
        values.qualityShadowCascades = cascades;
        values.qualityShadowProjection = projectionMode;
        ShadowMapJobHeader* header = Create(values);
        CopyLightIntoShadowMapJobHeader(*header, *light);
        // An empty record is enough: without at least one caster the matrix stage returns early.
        // The bounds that gathering would have produced are written by hand in the next step.
        header->casters.push_back(ShadowCasterRecord());
        header->casterBounds = MinMaxBounds(Vector3f(-1, 0, 9), Vector3f(1, 2, 11));
        ComputeShadowMapMatrices(*header);
        return header;
    }
    // Projects a world point into shadow map coordinates. The matrix is stored by columns, so
    // elements 3, 7, 11 and 15 form the bottom row and give w; dividing by it matters for the spot
    // light's perspective, while an orthographic matrix gives 1.
    static Vector3f ToShadow(const Matrix4x4f& m, const Vector3f& p)
    {
        const float* d = m.GetPtr();
        const float w = d[3] * p.x + d[7] * p.y + d[11] * p.z + d[15];
        return m.MultiplyPoint3(p) / w;
    }
    // Recovers the clip planes from a perspective matrix whose depth row holds a = -(f + n) / (f -
    // n) and b = -2fn / (f - n). For near 0.2 and far 5.05, a is about -1.0825 and b about
    // -0.4165, so b / (a - 1) gives 0.2 and b / (a + 1) gives 5.05.
    static void NearFar(const Matrix4x4f& projection, float& nearPlane, float& farPlane)
    {
        const float a = projection.Get(2, 2), b = projection.Get(2, 3);
        nearPlane = b / (a - 1.0f);
        farPlane = b / (a + 1.0f);
    }
};
} // namespace

TEST_F(ShadowMapMatrices, DirectionalCascadesCoverTheCastersInTheirTiles)
{
    for (int mode : {0, 1})
    {
        // Four cascades make a 2 by 2 atlas, so the matrix of cascade 0 must map into 0 to 0.5 on
        // both axes, not over the whole map.
        ShadowMapJobHeader* header = Job(kLightDirectional, mode, 4);
        EXPECT_EQ(header->columns, 2);
        EXPECT_EQ(header->rows, 2);
        EXPECT_EQ(header->splitCount, 4);
        EXPECT_TRUE(header->splits[0].valid) << mode;
        // The caster's centre falls in the first cascade's quarter of the atlas.
        const Vector3f p = ToShadow(header->worldToShadow[0], Vector3f(0, 1, 1));
        EXPECT_GE(p.x, 0.0f) << mode;
        EXPECT_LE(p.x, 0.5f) << mode;
        EXPECT_GE(p.y, 0.0f) << mode;
        EXPECT_LE(p.y, 0.5f) << mode;
        if (mode == 1)
        {
            // Stable fit: a square box, the same texel size whatever the view.
            const ShadowSplit& split = header->splits[1];
            // Equal scales on x and y mean the box is as wide as it is high.
            EXPECT_FLOAT_EQ(split.projection.Get(0, 0), split.projection.Get(1, 1));
            EXPECT_GT(header->splitSpheres[1].w, 0.0f);
            // The limit lies below 1e18, the value stored by the other projection mode, so this
            // fails if the stable mode left that value in place of a real sphere.
            EXPECT_LT(header->splitSpheres[1].w, 1e17f);
        }
        else
            EXPECT_EQ(header->splitSpheres[0].w, 1e18f);
        ReleaseShadowMapJobHeader(header);
    }
}

TEST_F(ShadowMapMatrices, NoShadowRangeMarksEveryCascadeInvalid)
{
    // Shadows would start and end at 0.3, a range of zero length. The header is still created; it
    // is the matrix stage that marks all four cascades invalid and leaves their matrices zero.
    cull.shadowDistance = cull.nearPlaneDistance;
    ShadowMapJobHeader* header = Job(kLightDirectional, 0, 4);
    for (int s = 0; s < 4; ++s)
    {
        EXPECT_FALSE(header->splits[s].valid) << s;
        EXPECT_EQ(header->worldToShadow[s].Get(0, 0), 0.0f) << s;
    }
    ReleaseShadowMapJobHeader(header);
}

// Covers the two perspective light types. The point light's range of 5 gives a far plane slightly
// beyond it, at 5.05, and a near plane of 0 is raised to 0.05, because a perspective matrix with
// near 0 maps every depth to the same value.
TEST_F(ShadowMapMatrices, PointLightFacesAndSpotCamera)
{
    light->m_Range = 5.0f;
    const struct
    {
        float lightNear, nearPlane;
    } cases[] = {{0.2f, 0.2f}, {0.0f, 0.05f}};
    for (const auto& c : cases)
    {
        light->m_Shadows.m_NearPlane = c.lightNear;
        ShadowMapJobHeader* header = Job(kLightPoint, 1, 1);
        float nearPlane = 0.0f, farPlane = 0.0f;
        NearFar(header->cubeProjection[0], nearPlane, farPlane);
        EXPECT_NEAR(nearPlane, c.nearPlane, 1e-4f);
        EXPECT_NEAR(farPlane, 5.05f, 1e-3f);
        // Face 0 looks along +x from the light.
        EXPECT_EQ(header->cubeFaceDirections[0].x, 1.0f);
        // The point lies 2 units from the light along +x. Views look down -z, so it must come out
        // at z = -2.
        const Vector3f ahead = header->cubeView[0].MultiplyPoint3(header->lightPosition + Vector3f(2, 0, 0));
        EXPECT_NEAR(ahead.z, -2.0f, 1e-5f);
        ReleaseShadowMapJobHeader(header);
    }
    // The spot's axis lands in the map's centre.
    ShadowMapJobHeader* spot = Job(kLightSpot, 1, 1);
    // Three units straight below the light at height 10, thus on its axis and inside its range of
    // 5. The axis must land at 0.5 on x and y.
    const Vector3f below = ToShadow(spot->worldToShadow[0], Vector3f(0, 7, 0));
    EXPECT_NEAR(below.x, 0.5f, 1e-5f);
    EXPECT_NEAR(below.y, 0.5f, 1e-5f);
    ReleaseShadowMapJobHeader(spot);
}

// Calls the matrix stage on a header with no caster records. The zero corner element shows that
// the matrix was left untouched, since even an identity matrix would have 1 there.
TEST_F(ShadowMapMatrices, WithoutCastersNothingIsComputed)
{
    ShadowMapSetupValues values;
    values.lightType = kLightDirectional;
    ShadowMapJobHeader* header = Create(values);
    ComputeShadowMapMatrices(*header);
    EXPECT_EQ(header->splitCount, 0);
    EXPECT_EQ(header->worldToShadow[0].Get(3, 3), 0.0f);
    ReleaseShadowMapJobHeader(header);
}

namespace
{
// Builds headers whose render nodes are made by hand, so that gathering, sorting and drawing can
// be checked without scene culling.
class ShadowCasterGathering : public render_loop_test::RenderLoopTest
{
protected:
    // Makes a shader with an ordinary pass and a shadow-caster pass. The second is named after the
    // first plus "-caster", so the draw log shows which of the two was used.
    Shader* CasterShader(const char* code)
    {
        using namespace render_loop_test;
        return MakeShaderOf(code, {SubShader({Pass(code), Pass(std::string(code) + "-caster", "ShadowCaster")})});
    }
    // A caster node of the header at position with one slot per material.
    void AddCaster(ShadowMapJobHeader& header, const Vector3f& position, std::vector<Material*> slots)
    {
        // The new node goes at the end, so a node's index equals the order in which it was added.
        // The tests name casters by that index.
        RenderNodeQueue& queue = header.casterSource;
        const int index = queue.nodeCount;
        queue.Resize(index + 1);
        RenderNode& node = queue.nodes[index];
        node.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.materialCount = int(slots.size());
        // The material slots are placed in memory that belongs to the queue, so they live as long
        // as the queue's contents. The tests call Cleanup on the queue before they release the
        // header.
        RenderNodeScratch scratch(queue);
        node.materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial) * slots.size()));
        for (size_t i = 0; i < slots.size(); ++i)
            node.materials[i] = RenderNodeMaterial{slots[i]->AcquireSharedDataSnapshot(), -1};
        node.drawCallback = &render_loop_test::LogDraw;
        queue.rendererNodeCount = index + 1;
    }
};
} // namespace

// Only slots whose shader has a shadow-caster pass are drawn; a node without
// any is no caster; static batches name their own sub-meshes.
TEST_F(ShadowCasterGathering, CastersAreTheNodesWithADrawableCasterPass)
{
    Material* caster = MakeMaterial(CasterShader("a"));
    Material* plain = MakeMaterial(Unlit("b"));
    ShadowCullData cull;
    MinMaxBounds receivers(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    ShadowMapSetupValues values;
    values.lightType = kLightDirectional;
    // A header can be made without a light. There is then nothing to copy the light's values from,
    // so the type is set by hand before gathering.
    ShadowMapJobHeader* header = CreateShadowMapJobHeader(cull, nullptr, &receivers, values);
    ASSERT_NE(header, nullptr);
    AddCaster(*header, Vector3f(0, 0, 5), {caster, plain});
    AddCaster(*header, Vector3f(0, 0, 6), {plain});
    AddCaster(*header, Vector3f(0, 0, 7), {plain, caster});
    AddCaster(*header, Vector3f(0, 0, 8), {caster, caster});
    // Node 3 belongs to a static batch that starts at sub-mesh 4 and has one sub-mesh, but the
    // node has two material slots.
    header->casterSource.nodes[3].staticBatchFirstSubMesh = 4;
    header->casterSource.nodes[3].staticBatchSubMeshCount = 1;
    header->lightType = kLightDirectional;
    GatherShadowCasters(*header);

    ASSERT_EQ(header->casters.size(), 3u);
    const int nodes[] = {0, 2, 3};
    // Half-open ranges into the header's shared subset list. Node 0 adds one subset, node 1 none,
    // node 2 one and node 3 two, which gives 0 to 1, 1 to 2 and 2 to 4.
    const SInt64 ranges[][2] = {{0, 1}, {1, 2}, {2, 4}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(header->casters[i].nodeIndex, nodes[i]) << i;
        EXPECT_EQ(header->casters[i].splitMask, 1) << i;
        EXPECT_EQ(header->casters[i].firstSubset, ranges[i][0]) << i;
        EXPECT_EQ(header->casters[i].endSubset, ranges[i][1]) << i;
    }
    // Outside a batch the sub-mesh is the slot index: 0 for node 0, and 1 for node 2, whose first
    // slot has no caster pass. In the batch, slot 0 takes sub-mesh 4 and slot 1, past the batch's
    // single sub-mesh, takes 4 again.
    const int subMeshes[] = {0, 1, 4, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(header->subsets[i].subMesh, subMeshes[i]) << i;
    EXPECT_EQ(header->subsets[1].shader, caster->GetShader());
    // The casters' centres run from z = 5 to z = 8 and their half size is 0.5, hence 4.5 to 8.5.
    EXPECT_FLOAT_EQ(header->casterBounds.min.z, 4.5f);
    EXPECT_FLOAT_EQ(header->casterBounds.max.z, 8.5f);
    header->casterSource.Cleanup();
    ReleaseShadowMapJobHeader(header);
}

// Seen along the light, a caster reaches the cascades whose spheres its own
// sphere overlaps.
TEST(ShadowCascadeCasters, CastersKeepTheCascadesTheyReach)
{
    ShadowSplit splits[2];
    splits[0].sphereCenter = Vector3f(0, 0, 5);
    splits[0].sphereRadius = 2.0f;
    splits[1].sphereCenter = Vector3f(0, 0, 20);
    splits[1].sphereRadius = 5.0f;
    // The light points down -y, so height does not count for the first box: it is 3 units from the
    // first centre, more than 2 + 0.87, and is still kept. The third has a radius of about 5.2 and
    // lies 6.5 and 8.5 from the centres, within 7.2 and 10.2, so it reaches both cascades. The
    // last is about 30 units away and reaches none.
    const AABB boxes[] = {AABB(Vector3f(0, 3, 5), Vector3f(0.5f, 0.5f, 0.5f)),
                          AABB(Vector3f(0, -4, 19), Vector3f(0.5f, 0.5f, 0.5f)),
                          AABB(Vector3f(0, 0, 11.5f), Vector3f(3, 3, 3)), AABB(Vector3f(30, 0, 0), Vector3f(1, 1, 1))};
    // Bit i stands for cascade i, so 3 means both cascades and 0 means the caster is drawn in
    // neither.
    const int expected[] = {1, 2, 3, 0};
    ShadowCasterRecord casters[4];
    for (int i = 0; i < 4; ++i)
        casters[i].bounds = &boxes[i];
    ShadowCullData cull;
    CullShadowCastersForCascades(casters, 4, splits, 2, Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(0, -1, 0), cull);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(casters[i].splitMask, expected[i]) << i;
}

// The light's casters become the header's render nodes and its job runs;
// a light without casters gets no header.
TEST_F(ShadowMapSetup, StartTurnsTheCastersIntoNodesAndRunsTheJob)
{
    std::vector<std::unique_ptr<scene_test::SceneTestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    for (int i = 0; i < 3; ++i)
    {
        renderers.push_back(std::make_unique<scene_test::SceneTestRenderer>(3));
        nodes.push_back(SceneNode{renderers.back().get(), 0, -1, 0, 0});
        bounds.push_back(AABB(Vector3f(0, 0, float(i)), Vector3f(1, 1, 1)));
    }
    SceneCullingInput input;
    // The list only points into the two vectors, so it is filled in after they have stopped
    // growing, and they must outlive the call.
    input.lists[2] = CullingNodeList{bounds.data(), nodes.data(), 3};
    ShadowCasterCullResult casters;
    ShadowMapSetupValues values;
    values.lightType = kLightSpot;
    ShaderReplaceData replacement;
    EXPECT_EQ(StartShadowMapJob(cull, light, casters, input, &receivers, values, replacement), nullptr);
    EXPECT_EQ(light->GetRefCount(), 1);

    // The numbers are positions in list 2 of the culling input, so the first and third renderers
    // become nodes and the second is left out.
    casters.casters[2].push_back(0);
    casters.casters[2].push_back(2);
    light->m_Type = kLightSpot;
    light->m_Range = 7.0f;
    ShadowMapJobHeader* header = StartShadowMapJob(cull, light, casters, input, &receivers, values, replacement);
    ASSERT_NE(header, nullptr);
    // The job fills in the header on another thread. Reading the results, or releasing the header,
    // has to wait for this fence.
    SyncJobFence(header->jobFence);
    EXPECT_EQ(header->casterSource.nodeCount, 2);
    // The job read the light; these renderers have no caster pass to draw.
    EXPECT_EQ(header->lightRange, 7.0f);
    EXPECT_EQ(header->casters.size(), 0u);
    ReleaseShadowMapJobHeader(header);
    EXPECT_EQ(light->GetRefCount(), 1);
}

// Before a map is started, the renderer scene hears of the light's static
// and dynamic casters and each renderer type's visible-renderer listeners
// get the casters of their type; without receivers nobody hears anything.
std::vector<int> g_CulledDynamic;
// The listeners are plain functions with no place for user data, so they leave what they saw in
// globals. The test clears the counters itself before using them.
int g_CullingCalls = 0;
std::vector<BaseRenderer*> g_TypeFive;
int g_TypeCalls = 0;
void RecordCulling(const int*, int, const int* dynamicIndices, int dynamicCount)
{
    ++g_CullingCalls;
    // Copies the indices, because the array belongs to the caller and is only lent for the call.
    g_CulledDynamic.assign(dynamicIndices, dynamicIndices + dynamicCount);
}
void RecordTypeFive(BaseRenderer* const* renderers, int count, Camera*, const Matrix4x4f* view)
{
    ++g_TypeCalls;
    EXPECT_NE(view, nullptr);
    g_TypeFive.assign(renderers, renderers + count);
}

TEST_F(ShadowMapSetup, StartTellsTheListenersWhichRenderersTheMapDraws)
{
    std::vector<std::unique_ptr<scene_test::SceneTestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    // The first two renderers go into the dynamic list and the last two into the auxiliary one.
    // Renderer 2 has the listened-for type but is not chosen as a caster, which separates
    // filtering by caster from filtering by type.
    for (int type : {5, 3, 5, 5})
    {
        renderers.push_back(std::make_unique<scene_test::SceneTestRenderer>(type));
        nodes.push_back(SceneNode{renderers.back().get(), 0, -1, 0, 0});
        bounds.push_back(AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    }
    SceneCullingInput input;
    input.lists[kCullingListDynamic] = CullingNodeList{bounds.data(), nodes.data(), 2};
    input.lists[kCullingListAuxiliary] = CullingNodeList{bounds.data() + 2, nodes.data() + 2, 2};
    ShadowCasterCullResult casters;
    casters.casters[kCullingListDynamic].push_back(0);
    casters.casters[kCullingListDynamic].push_back(1);
    // Index 1 counts from the start of the auxiliary list, which begins at renderer 2, so this
    // chooses renderer 3.
    casters.casters[kCullingListAuxiliary].push_back(1);
    ShadowMapSetupValues values;
    values.lightType = kLightSpot;
    ShaderReplaceData replacement;
    GetGlobalCallbacks().afterSceneCulling.Register(&RecordCulling);
    GetVisibleRendererCallbacks(5).Register(&RecordTypeFive);
    g_CullingCalls = g_TypeCalls = 0;
    const MinMaxBounds none;
    // Empty receivers must end the call before any listener runs, as both counters staying at 0
    // shows.
    EXPECT_EQ(StartShadowMapJob(cull, light, casters, input, &none, values, replacement), nullptr);
    EXPECT_EQ(g_CullingCalls, 0);
    EXPECT_EQ(g_TypeCalls, 0);

    ShadowMapJobHeader* header = StartShadowMapJob(cull, light, casters, input, &receivers, values, replacement);
    // Both listeners are removed before the results are checked, so that later tests do not call
    // into these recorders.
    GetVisibleRendererCallbacks(5).Unregister(&RecordTypeFive);
    GetGlobalCallbacks().afterSceneCulling.Unregister(&RecordCulling);
    EXPECT_EQ(g_CullingCalls, 1);
    EXPECT_EQ(g_CulledDynamic, (std::vector<int>{0, 1}));
    EXPECT_EQ(g_TypeCalls, 1);
    // One call carries the casters from both lists together: renderer 0 from the dynamic list and
    // renderer 3 from the auxiliary one. Renderer 1 has type 3 and is dropped, although the scene
    // listener above does get its index.
    EXPECT_EQ(g_TypeFive, (std::vector<BaseRenderer*>{renderers[0].get(), renderers[3].get()}));
    // Only the listeners matter here, so the test accepts a null header. If there is one, its job
    // has to finish before the release.
    if (header != nullptr)
    {
        SyncJobFence(header->jobFence);
        ReleaseShadowMapJobHeader(header);
    }
}

// Two-sided casters of a shader draw after its one-sided ones; a view takes
// only the casters of its cascade bit or its visibility list.
TEST_F(ShadowCasterGathering, DrawEntriesFollowCascadeBitsAndSidedness)
{
    Material* caster = MakeMaterial(CasterShader("a"));
    ShadowCullData cull;
    MinMaxBounds receivers(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    ShadowMapSetupValues values;
    values.lightType = kLightSpot;
    ShadowMapJobHeader* header = CreateShadowMapJobHeader(cull, nullptr, &receivers, values);
    AddCaster(*header, Vector3f(0, 0, 0.2f), {caster});
    AddCaster(*header, Vector3f(0, 0, 0.8f), {caster});
    AddCaster(*header, Vector3f(0, 0, 0.5f), {caster});
    header->casterSource.nodes[0].rendererFlags |= UInt32(kShadowCastingTwoSided) << RenderNode::kShadowCastingShift;
    GatherShadowCasters(*header);
    ASSERT_EQ(header->casters.size(), 3u);
    // Moves the third caster from cascade 0 to cascade 1, so view 0 should now find only the first
    // two.
    header->casters[2].splitMask = 2;
    dynamic_array<ShadowCasterDrawEntry> entries(kMemTempAlloc);
    BuildShadowCasterDrawEntries(*header, 0, nullptr, Matrix4x4f::identity, entries);
    ASSERT_EQ(entries.size(), 2u);
    // Caster 0 was added first but is two-sided, so it comes after caster 1.
    EXPECT_EQ(entries[0].caster, 1);
    EXPECT_EQ(entries[1].caster, 0);
    // Given a visibility list, its entries decide and the cascade bits do not: caster 2 is taken
    // for view 0 although its mask holds only bit 1. The size of 1 also shows that the output
    // array is refilled and not added to.
    const int visibility[] = {0, 0, 1};
    BuildShadowCasterDrawEntries(*header, 0, visibility, Matrix4x4f::identity, entries);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].caster, 2);
    header->casterSource.Cleanup();
    ReleaseShadowMapJobHeader(header);
}

TEST_F(ShadowMapSetup, ALoneCascadeDrawsOneTexelInsideItsTile)
{
    ShadowMapSetupValues values;
    values.lightType = kLightDirectional;
    values.lightCustomResolution = 512;
    // A lone cascade fills the 512 map and is clipped by one texel on every side, leaving 510
    // starting at 1. With a 2 by 2 layout, the tile at row 1, column 1 starts at 256 and its
    // scissor is the whole tile.
    const struct
    {
        bool tierCascades;
        int row, column;
        ShadowTileRect viewport, scissor;
        bool scissored;
    } cases[] = {{false, 0, 0, {0, 0, 512, 512}, {1, 1, 510, 510}, true},
                 {true, 1, 1, {256, 256, 256, 256}, {256, 256, 256, 256}, false}};
    for (const auto& c : cases)
    {
        values.tierCascades = c.tierCascades;
        ShadowMapJobHeader* header = Create(values);
        // The tile size is normally known only after the matrix stage, which is not run here, so
        // it is derived from the map size.
        header->tileWidth = header->width / (c.tierCascades ? 2 : 1);
        header->tileHeight = header->height / (c.tierCascades ? 2 : 1);
        ShadowTileRect viewport, scissor;
        bool scissored = false;
        GetShadowCascadeTile(*header, c.row, c.column, viewport, scissor, scissored);
        EXPECT_EQ(scissored, c.scissored);
        EXPECT_EQ(viewport.x, c.viewport.x);
        EXPECT_EQ(viewport.width, c.viewport.width);
        EXPECT_EQ(scissor.x, c.scissor.x);
        EXPECT_EQ(scissor.y, c.scissor.y);
        EXPECT_EQ(scissor.width, c.scissor.width);
        EXPECT_EQ(scissor.height, c.scissor.height);
        header->bias = 0.05f;
        header->normalBias = 0.4f;
        header->splits[0].texelSizeX = 0.1f;
        header->splits[0].texelSizeY = 0.2f;
        // The depth bias is 0.05 scaled by the magnitude of -0.5, which is 0.025. The normal bias
        // scales with the texel size of 0.2, the larger of the two: 0.4 * 0.2 = 0.08 with
        // cascades, but 1 * 0.2 when the last argument marks a lone cascade.
        const Vector4f bias = DirectionalShadowBias(*header, 0, -0.5f, !c.tierCascades);
        EXPECT_FLOAT_EQ(bias.x, 0.025f);
        EXPECT_FLOAT_EQ(bias.z, (c.tierCascades ? 0.4f : 1.0f) * 0.2f);
        ReleaseShadowMapJobHeader(header);
    }
}

// A caster is drawn into the cube faces that see it.
TEST_F(ShadowMapMatrices, PointLightFacesSkipCastersBesideThem)
{
    light->m_Range = 20.0f;
    ShadowMapJobHeader* header = Job(kLightPoint, 1, 1);
    // Five units along +x from the light and half a unit in size. A cube face spans 90 degrees, so
    // the box would have to reach as far sideways as it is ahead to touch a neighbouring face. It
    // has to outlive the loop, since the caster record keeps only its address.
    const AABB ahead(header->lightPosition + Vector3f(5, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    header->casters[0].bounds = &ahead;
    // Starts at a value that is neither 0 nor 1, so a face that wrote nothing would fail the
    // check.
    int visibility[1] = {-1};
    const int expected[6] = {1, 0, 0, 0, 0, 0};
    for (int face = 0; face < 6; ++face)
    {
        GetPointShadowFaceVisibility(*header, face, visibility);
        EXPECT_EQ(visibility[0], expected[face]) << face;
    }
    ReleaseShadowMapJobHeader(header);
}

// The map is a temporary texture drawn with each caster's shadow-caster pass
// once per view it reaches: a spot light's one view, a directional light's
// valid cascades by their bits, with a lone cascade scissored one texel in.
TEST_F(ShadowCasterGathering, TheMapDrawsEachViewsCastersWithTheirCasterPass)
{
    using render_loop_test::Draws;
    // A full copy, put back at the end, because the lines below change several global capabilities
    // and this fixture is not the one that resets them.
    const GraphicsCaps savedCaps = GetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.maxRenderBufferSize = 4096;
    caps.npotRenderTextureSupport = 2;
    caps.supportsNativeDepthTexture = 1;
    for (int f = 0; f < kRenderTextureFormatCount; ++f)
        caps.supportsRenderTextureFormat[f] = 1;
    Material* caster = MakeMaterial(CasterShader("a"));
    ShadowCullData cull;
    MinMaxBounds receivers(Vector3f(-1, -1, -1), Vector3f(1, 1, 1));
    ShadowMapSetupValues values;
    values.lightType = kLightSpot;
    ShadowMapJobHeader* spot = CreateShadowMapJobHeader(cull, nullptr, &receivers, values);
    ASSERT_NE(spot, nullptr);
    AddCaster(*spot, Vector3f(0, 0, 0.8f), {caster});
    AddCaster(*spot, Vector3f(0, 0, 0.2f), {caster});
    spot->lightType = kLightSpot;
    // Replaces the size chosen at creation with a small one; the render target must follow the
    // header's fields.
    spot->width = spot->height = 64;
    spot->format = 1;
    GatherShadowCasters(*spot);
    // The draw log is shared and keeps growing, so it is cleared before each render for the
    // comparison to cover that map alone.
    Draws().clear();
    RenderTexture* map = RenderShadowMap(*spot, ShaderPassContext::GetGlobal(), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_STREQ("Shadowmap", map->GetName());
    EXPECT_EQ(64, map->GetWidth());
    // Entries read as node index, colon, pass name. The caster at z = 0.2 was added second and is
    // drawn first, so the order does not simply follow the node list.
    EXPECT_EQ((std::vector<std::string>{"1:a-caster", "0:a-caster"}), Draws());
    // The caller has to hand the temporary texture back after each render.
    GetRenderBufferManager().ReleaseTempBuffer(map);
    spot->casterSource.Cleanup();
    ReleaseShadowMapJobHeader(spot);

    values.lightType = kLightDirectional;
    ShadowMapJobHeader* sun = CreateShadowMapJobHeader(cull, nullptr, &receivers, values);
    ASSERT_NE(sun, nullptr);
    AddCaster(*sun, Vector3f(0, 0, 0.5f), {caster});
    AddCaster(*sun, Vector3f(0, 0, 0.6f), {caster});
    sun->lightType = kLightDirectional;
    sun->width = 64;
    sun->height = 32;
    sun->format = 1;
    GatherShadowCasters(*sun);
    // Gathering left both casters on cascade 0. Moving the second to bit 1 gives each cascade one
    // caster, so the log shows which cascades were drawn.
    sun->casters[1].splitMask = 2;
    sun->splitCount = sun->cascadeCount = 2;
    sun->columns = 2;
    sun->rows = 1;
    // Two columns of 32 texels fill the 64 by 32 map. These fields are set by hand since the
    // matrix stage is not run.
    sun->tileWidth = sun->tileHeight = 32;
    sun->splits[0].valid = sun->splits[1].valid = true;
    Draws().clear();
    map = RenderShadowMap(*sun, ShaderPassContext::GetGlobal(), 0);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ((std::vector<std::string>{"0:a-caster", "1:a-caster"}), Draws());
    GetRenderBufferManager().ReleaseTempBuffer(map);
    // One cascade, marked invalid: only the clear.
    sun->splits[1].valid = false;
    Draws().clear();
    map = RenderShadowMap(*sun, ShaderPassContext::GetGlobal(), 0);
    EXPECT_EQ((std::vector<std::string>{"0:a-caster"}), Draws());
    GetRenderBufferManager().ReleaseTempBuffer(map);
    // A lone cascade draws inside its scissor, removed afterwards.
    sun->splitCount = sun->cascadeCount = sun->columns = 1;
    // Valid again but beyond the count of 1, so it must not be drawn: one draw remains, that of
    // caster 0.
    sun->splits[1].valid = true;
    Draws().clear();
    map = RenderShadowMap(*sun, ShaderPassContext::GetGlobal(), 0);
    EXPECT_EQ(1u, Draws().size());
    // Scissoring must be off again afterwards, or it would clip whatever is drawn next. The
    // rectangle itself stays readable and shows the inset of the 32-texel tile: start 1, width 32
    // - 2 = 30.
    EXPECT_FALSE(Device().IsScissorEnabled());
    EXPECT_EQ(1, Device().GetScissorRect().x);
    EXPECT_EQ(30, Device().GetScissorRect().width);
    GetRenderBufferManager().ReleaseTempBuffer(map);
    sun->casterSource.Cleanup();
    ReleaseShadowMapJobHeader(sun);
    // Runs after the last temporary texture has been returned, and before the saved capabilities
    // come back.
    CleanupRenderBufferManager();
    GetGraphicsCaps() = savedCaps;
}
