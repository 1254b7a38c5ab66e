/*
 * Builds small node lists in one fixture and checks which indices the culling calls keep: by layer
 * and LOD, layer distance, planes, an external module, and as shadow casters. AddNode appends a
 * node, its box and its renderer to parallel vectors, so one index finds all three. Filter hands a
 * fresh list of indices to a call that shrinks it in place and returns what is left, while the
 * range calls append to an empty list. The last tests check bounds unions, the shadow distance and
 * the light bake type.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/SceneCulling.h"
#include "Runtime/Camera/tests/CullingTestFrustum.h"
#include "Runtime/Camera/tests/SceneTestRenderer.h"
#include "Runtime/core/modules/IExternalCulling.h"

namespace scene_culling_tests
{
using scene_test::SceneTestRenderer;

// Nodes along +z in front of a camera at the origin looking down +z, with
// unit boxes; a perspective frustum of 60 degrees from 0.3 to 100.
class SceneCullingTest : public ::testing::Test
{
protected:
    // Googletest creates a new fixture object for each test, so changes a test makes to params
    // don't reach the next one.
    void SetUp() override { culling_test::SetLookDownZPlanes(params, 60.0f, 1.0f, 0.3f, 100.0f); }

    // lodWord: the LOD provider in bits 0-15, the LOD mask in bits 16-23.
    int AddNode(const Vector3f& center, UInt32 layer = 0, UInt32 flags = 0, UInt32 lodWord = 0)
    {
        // The node stores a raw pointer. It stays valid while the vector grows, because growing
        // moves the unique_ptr and not the renderer it owns.
        renderers.emplace_back(new SceneTestRenderer());
        nodes.push_back(SceneNode{renderers.back().get(), layer, -1, 0, flags});
        // A lodWord of (0x1u << 16) | 7 is split into provider 7 and mask 1.
        nodes.back().lodProvider = UInt16(lodWord & 0xFFFFu);
        nodes.back().lodMask = UInt8(lodWord >> 16);
        // The second argument is the half size: a node at z = 5 covers 4.5 to 5.5.
        bounds.push_back(AABB(center, Vector3f(0.5f, 0.5f, 0.5f)));
        return int(nodes.size()) - 1;
    }

    std::vector<int> All() const
    {
        std::vector<int> out;
        for (int i = 0; i < int(nodes.size()); ++i)
            out.push_back(i);
        return out;
    }

    // The list works directly on the vector's storage. The filter moves the survivors to the front
    // and lowers list.size, but the vector keeps its full length, so only that prefix is copied
    // out.
    template <class F> std::vector<int> Filter(F filter)
    {
        std::vector<int> indices = All();
        IndexList list(indices.data(), int(indices.size()));
        filter(list);
        return std::vector<int>(indices.begin(), indices.begin() + list.size);
    }

    CullingParameters params;
    std::vector<std::unique_ptr<SceneTestRenderer>> renderers;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
};

TEST_F(SceneCullingTest, LayerMaskMissingRendererNeverVisibleAndLODSelection)
{
    // The expected results fit a lookup by LOD index followed by an AND with the node's mask:
    // index 2 gives 0x2, so mask 0x1 fails and mask 0x2 passes. Entry 0 is zero, yet node 0 with
    // LOD index 0 stays visible, so index 0 is not put through the selection.
    const UInt8 group0[] = {0, 0x1, 0x2};
    const UInt8* selection[] = {group0};
    const SInt32 groupCounts[] = {3};
    params.lodSelection = selection;
    params.lodSelectionGroupCounts = groupCounts;
    // With a count of 1 just provider 0 exists. Node 6 names provider 7 and must be dropped
    // without a lookup past the end of the table.
    params.lodSelectionCount = 1;
    params.cullingMask = ~(1u << 4);
    AddNode(Vector3f(0, 0, 5));                                     // 0 visible
    AddNode(Vector3f(0, 0, 5), 4);                                  // 1 layer masked out
    AddNode(Vector3f(0, 0, 5), 0, kSceneNodeNeverVisible);          // 2 never visible
    AddNode(Vector3f(0, 0, 5), 0, 1, 0x1u << 16);                   // 3 LOD index 1, mask 1: selected
    AddNode(Vector3f(0, 0, 5), 0, 2, 0x1u << 16);                   // 4 LOD index 2, mask 1: not selected
    AddNode(Vector3f(0, 0, 5), 0, 2, 0x2u << 16);                   // 5 LOD index 2, mask 2: selected
    AddNode(Vector3f(0, 0, 5), 0, 1, (0x1u << 16) | 7);             // 6 unknown LOD group
    // The shadow casting mode takes the top two bits of the flags, clear of the LOD index in the
    // low bits.
    AddNode(Vector3f(0, 0, 5), 0, kShadowCastingShadowsOnly << 30); // 7 shadows only
    nodes.push_back(SceneNode{nullptr, 0, -1, 0, 0});               // 8 empty slot
    // Boxes are found by node index, so the slot added by hand needs one too.
    bounds.push_back(AABB());

    std::vector<int> out(nodes.size(), -1);
    // The list starts empty over storage with room for every node, since the range call appends
    // the indices it keeps.
    IndexList list(out.data(), 0);
    CullNodeRangeVisible(params, nodes.data(), 0, int(nodes.size()), list);
    EXPECT_EQ((std::vector<int>{0, 3, 5}), std::vector<int>(out.begin(), out.begin() + list.size));

    // The "any" filter keeps the shadows-only node, the visible one drops it.
    EXPECT_EQ((std::vector<int>{0, 3, 5, 7}),
              Filter([&](IndexList& l) { CullNodeListByLayerLODDistanceAny(params, nodes.data(), bounds.data(), l); }));
    EXPECT_EQ((std::vector<int>{0, 3, 5}),
              Filter([&](IndexList& l) { CullNodeListByLayerLODAndDistance(params, nodes.data(), bounds.data(), l); }));
}

TEST_F(SceneCullingTest, LayerDistancesSphericalZeroNeverCullsPlanarUsesFarNormal)
{
    AddNode(Vector3f(0, 0, 5), 1);
    AddNode(Vector3f(0, 0, 50), 1);
    AddNode(Vector3f(0, 0, 50), 2);
    // Layer 1 ends at 10, so of its two nodes the one at z = 5 stays and the one at z = 50 goes.
    params.layerCullDistances[1] = 10.0f;
    // In spherical mode a zero entry means no limit, so node 2 stays although it is 50 away.
    params.layerCullDistances[2] = 0.0f;

    params.layerCullMode = kLayerCullSpherical;
    EXPECT_EQ((std::vector<int>{0, 2}),
              Filter([&](IndexList& l) { CullNodeListByDistance(params, nodes.data(), bounds.data(), l); }));

    // Planar: the entry is the w of a far plane (normal -z): 10 keeps boxes
    // reaching z <= 10.
    params.layerCullMode = kLayerCullPlanar;
    // For node 2 the plane gives 100 - 50 = 50, inside. Node 1 gets 10 - 50 = -40, which its half
    // size of 0.5 can't make up.
    params.layerCullDistances[2] = 100.0f;
    EXPECT_EQ((std::vector<int>{0, 2}),
              Filter([&](IndexList& l) { CullNodeListByDistance(params, nodes.data(), bounds.data(), l); }));

    params.layerCullMode = kLayerCullNone;
    // The distances are still set here; the mode alone turns the test off.
    EXPECT_EQ(All(), Filter([&](IndexList& l) { CullNodeListByDistance(params, nodes.data(), bounds.data(), l); }));
}

TEST_F(SceneCullingTest, PlaneTestsCullJustOutsideEachPlane)
{
    // Inside, then one box just beyond each of the six planes.
    const float halfWidthAt10 = 10.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    AddNode(Vector3f(0, 0, 10));
    // At z = 10 the half width is about 5.77, so the centre is at x = -6.57. Its distance to the
    // slanted plane is 5 - 6.57 * 0.866 = -0.693, and the box reaches 0.683 along the normal, so
    // it misses by 0.01. A smaller offset than 0.8 could leave it touching.
    AddNode(Vector3f(-halfWidthAt10 - 0.8f, 0, 10));
    AddNode(Vector3f(halfWidthAt10 + 0.8f, 0, 10));
    AddNode(Vector3f(0, -halfWidthAt10 - 0.8f, 10));
    AddNode(Vector3f(0, halfWidthAt10 + 0.8f, 10));
    // This box ends at z = 0.2, short of the near plane at 0.3, and the next one begins at 100.1,
    // past the far plane at 100.
    AddNode(Vector3f(0, 0, -0.3f));
    AddNode(Vector3f(0, 0, 100.6f));
    // Straddling the far plane stays.
    AddNode(Vector3f(0, 0, 100.2f));

    EXPECT_EQ((std::vector<int>{0, 7}), Filter([&](IndexList& l) { CullNodeListByPlanes(params, bounds.data(), l); }));
    std::vector<int> out(nodes.size(), -1);
    IndexList range(out.data(), 0);
    // The range begins at node 4, and the result holds the node's own index 7, not its position
    // within the range.
    CullNodeRangeByPlanes(range, params, bounds.data(), 4, int(nodes.size()));
    EXPECT_EQ((std::vector<int>{7}), std::vector<int>(out.begin(), out.begin() + range.size));
}

// Follows the contract of a culling module: the kept indices are packed at the front of the given
// array in their old order, and their number is returned.
struct KeepEven : IExternalCulling
{
    int CullNodeList(const void*, const void*, int* indices, int count) override
    {
        // kept never runs ahead of i, so writing in place can't overwrite an index that is still
        // to be read.
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (indices[i] % 2 == 0)
                indices[kept++] = indices[i];
        return kept;
    }
    void CullSpheres(const float*, UInt8*, int) override {}
};

TEST_F(SceneCullingTest, ExternalModuleCullsTheListAndItsAbsenceKeepsIt)
{
    // The nodes are identical, so a difference in the result can come from the module alone.
    for (int i = 0; i < 5; ++i)
        AddNode(Vector3f(0, 0, 5));
    EXPECT_EQ(All(), Filter([&](IndexList& l) { CullNodeListByExternal(nullptr, nodes.data(), bounds.data(), l); }));
    KeepEven module;
    EXPECT_EQ((std::vector<int>{0, 2, 4}),
              Filter([&](IndexList& l) { CullNodeListByExternal(&module, nodes.data(), bounds.data(), l); }));
}

TEST_F(SceneCullingTest, ShadowCasterCandidates)
{
    ShadowCullData cull;
    // The far plane of the test frustum is at 100, so the shadow distance rejects none of these
    // nodes and the other rules decide.
    cull.shadowCullPlanes[kCullingFarPlane] = params.cullingPlanes[kCullingFarPlane];
    cull.layerCullPlaneBase = 0.0f;
    // Layer 3 ends at 10: the node at z = 5 is a candidate and the one at z = 30 is not.
    cull.layerCullDistances[3] = 10.0f;
    ShadowCasterCullParameters caster;
    caster.cullData = &cull;
    caster.lightCullingMask = ~(1u << 5);

    const int on = AddNode(Vector3f(0, 0, 5), 0, kShadowCastingOn << 30);
    const int off = AddNode(Vector3f(0, 0, 5), 0, kShadowCastingOff << 30);
    // The never-visible flag hides the node from the camera but must not stop it from casting.
    const int shadowsOnly = AddNode(Vector3f(0, 0, 5), 0, (kShadowCastingShadowsOnly << 30) | kSceneNodeNeverVisible);
    const int lightmapped = AddNode(Vector3f(0, 0, 5), 0, kShadowCastingTwoSided << 30);
    renderers[size_t(lightmapped)]->SetLightmapIndex(2, 0);
    const int maskedByLight = AddNode(Vector3f(0, 0, 5), 5, kShadowCastingOn << 30);
    const int nearLayer = AddNode(Vector3f(0, 0, 5), 3, kShadowCastingOn << 30);
    const int farLayer = AddNode(Vector3f(0, 0, 30), 3, kShadowCastingOn << 30);

    // The lambda captures caster by reference, and caster points to cull, so the changes made to
    // both below take effect in later calls.
    auto candidate = [&](int i) { return IsShadowCasterCandidate(caster, nodes[size_t(i)], bounds[size_t(i)]); };
    EXPECT_TRUE(candidate(on));
    EXPECT_FALSE(candidate(off));
    EXPECT_TRUE(candidate(shadowsOnly));
    EXPECT_TRUE(candidate(lightmapped));
    EXPECT_FALSE(candidate(maskedByLight));
    EXPECT_TRUE(candidate(nearLayer));
    EXPECT_FALSE(candidate(farLayer));
    caster.skipLightmapped = true;
    EXPECT_FALSE(candidate(lightmapped));
    caster.skipLightmapped = false;

    // Spherical layer culling measures from the camera position.
    cull.layerCullSpherical = true;
    // From z = 25 the near node is 20 away and the far node 5, so with a limit of 10 the two
    // answers swap.
    cull.cameraPosition = Vector3f(0, 0, 25);
    EXPECT_FALSE(candidate(nearLayer));
    EXPECT_TRUE(candidate(farLayer));

    // The shadows-only node never passes the visibility filter.
    std::vector<int> out(nodes.size());
    IndexList visible(out.data(), 0);
    CullNodeRangeVisible(params, nodes.data(), 0, int(nodes.size()), visible);
    for (int k = 0; k < visible.size; ++k)
        EXPECT_NE(shadowsOnly, out[size_t(k)]);

    // Back to the planar setting, so that the list call must agree with the single checks above,
    // including the rejected far node.
    cull.layerCullSpherical = false;
    cull.cameraPosition = Vector3f(0, 0, 0);
    EXPECT_EQ((std::vector<int>{on, shadowsOnly, lightmapped, nearLayer}),
              Filter([&](IndexList& l) { CullCasterList(l, nodes.data(), bounds.data(), caster); }));
}

TEST_F(SceneCullingTest, CasterListsBySphereAndSpotFrustum)
{
    ShadowCullData cull;
    ShadowCasterCullParameters caster;
    caster.cullData = &cull;
    const int close = AddNode(Vector3f(0, 0, 5), 0, kShadowCastingOn << 30);
    const int far = AddNode(Vector3f(0, 0, 20), 0, kShadowCastingOn << 30);
    const int side = AddNode(Vector3f(30, 0, 5), 0, kShadowCastingOn << 30);
    for (int i : {close, far, side})
    {
        // World box and transformed local box agree at first; the last check of this test moves
        // them apart.
        renderers[size_t(i)]->m_WorldMatrix.SetTranslate(bounds[size_t(i)].m_Center);
        renderers[size_t(i)]->m_LocalAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
    }
    caster.lightSphere = Sphere(Vector3f(0, 0, 0), 10.0f);
    EXPECT_EQ((std::vector<int>{close}),
              Filter([&](IndexList& l) { CullCasterListBySphere(l, nodes.data(), bounds.data(), caster); }));

    // The spot frustum is the test camera's frustum.
    caster.spotViewProjection = culling_test::LookDownZViewProjection(60.0f, 1.0f, 0.3f, 100.0f);
    // The planes and the matrix describe the same frustum, so a node inside one test is inside the
    // other as long as its two boxes agree.
    for (int p = 0; p < 6; ++p)
        caster.spotPlanes[p] = params.cullingPlanes[p];
    EXPECT_EQ((std::vector<int>{close, far}),
              Filter([&](IndexList& l) { CullCasterListBySpotFrustum(l, nodes.data(), bounds.data(), caster); }));
    // The local test alone can reject: a renderer whose local box, moved by
    // its matrix, leaves the spot frustum.
    renderers[size_t(far)]->m_WorldMatrix.SetTranslate(Vector3f(40, 0, 20));
    // bounds still has this node at (0, 0, 20), which passes the planes. Its matrix now puts it at
    // x = 40, where the half width at z = 20 is about 11.5.
    EXPECT_EQ((std::vector<int>{close}),
              Filter([&](IndexList& l) { CullCasterListBySpotFrustum(l, nodes.data(), bounds.data(), caster); }));
}

TEST_F(SceneCullingTest, BoundsOfListsAndShadowDistance)
{
    const float inf = std::numeric_limits<float>::infinity();
    IndexList empty;
    const MinMaxBounds none = BoundsOfNodeList(bounds.data(), empty);
    // An empty list gives an inverted box, which leaves another box unchanged when the two are
    // united.
    EXPECT_EQ(inf, none.min.x);
    EXPECT_EQ(-inf, none.max.z);

    AddNode(Vector3f(0, 0, 5));
    AddNode(Vector3f(4, -2, 9));
    const std::vector<int> both = All();
    const MinMaxBounds box = BoundsOfNodeList(bounds.data(), IndexList(const_cast<int*>(both.data()), 2));
    // In y the boxes cover -0.5 to 0.5 and -2.5 to -1.5, so the union runs from -2.5 to 0.5.
    EXPECT_EQ(Vector3f(-0.5f, -2.5f, 4.5f), box.min);
    EXPECT_EQ(Vector3f(4.5f, 0.5f, 9.5f), box.max);

    MinMaxBounds total;
    UnionBoundsList(&box, 1, &total);
    const MinMaxBounds more(Vector3f(-7, 0, 0), Vector3f(0, 0, 1));
    UnionBoundsList(&more, 1, &total);
    // The second union adds to the first: x = -7 and z = 0 come from more, y = -2.5 from box.
    EXPECT_EQ(Vector3f(-7, -2.5f, 0), total.min);
    EXPECT_EQ(Vector3f(4.5f, 0.5f, 9.5f), total.max);
    // A null total must be accepted; there is no result to compare.
    UnionBoundsList(&more, 1, nullptr);

    ShadowCullData cull;
    cull.shadowCullPlanes[kCullingFarPlane] = Plane(Vector3f(0, 0, -1), 20.0f);
    // The plane gives 20 - 20.4 = -0.4, and the half size of 0.5 brings the box back inside. At
    // 20.6 the same sum is -0.1.
    EXPECT_TRUE(IsWithinShadowDistance(cull, AABB(Vector3f(0, 0, 20.4f), Vector3f(0.5f, 0.5f, 0.5f))));
    EXPECT_FALSE(IsWithinShadowDistance(cull, AABB(Vector3f(0, 0, 20.6f), Vector3f(0.5f, 0.5f, 0.5f))));
    cull.useSphereCulling = true;
    cull.shadowCullCenter = Vector3f(0, 0, 0);
    cull.shadowCullRadius = 10.0f;
    // The squared radius is a field of its own and has to be set together with the radius.
    cull.shadowCullSquareRadius = 100.0f;
    EXPECT_TRUE(IsWithinShadowDistance(cull, AABB(Vector3f(0, 0, 9.9f), Vector3f(0, 0, 0))));
    // The distance counts from the nearest point of the box: 9.9 here is inside the radius of 10,
    // 10.1 in the next line is not.
    EXPECT_TRUE(IsWithinShadowDistance(cull, AABB(Vector3f(0, 0, 10.4f), Vector3f(0.5f, 0.5f, 0.5f))));
    EXPECT_FALSE(IsWithinShadowDistance(cull, AABB(Vector3f(0, 0, 10.6f), Vector3f(0.5f, 0.5f, 0.5f))));
}

TEST(LightBakeTypeTest, BakeTypeAndLightmappedCasterSkipping)
{
    struct Case
    {
        int type;
        UInt32 mask;
        int occlusionChannel;
        bool shadowmask;
        int bakeType;
        // Baked and mixed lights skip lightmapped casters. A realtime light does so just when
        // shadowmask is on and it has an occlusion channel, which the last three rows vary one at
        // a time.
        bool skips;
    };
    // Mask 6 has the bits of both 2 and 4 and counts as baked, so the baked bit wins over the
    // mixed one.
    const Case cases[] = {
        {1, 0, -1, false, kLightmapBakeRealtime, false}, // 0 taken as 0x10001
        {1, 0x10001, -1, false, kLightmapBakeRealtime, false},
        {1, 2, -1, false, kLightmapBakeBaked, true},
        {1, 4, -1, false, kLightmapBakeMixed, true},
        {1, 6, -1, false, kLightmapBakeBaked, true},
        {1, 8, -1, false, kLightmapBakeRealtime, false},
        {3, 1, -1, false, kLightmapBakeBaked, true},  // area lights are baked
        {1, 1, 0, true, kLightmapBakeRealtime, true}, // shadowmask with a channel
        {1, 1, 0, false, kLightmapBakeRealtime, false},
        {1, 1, -1, true, kLightmapBakeRealtime, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.mask << " " << c.occlusionChannel);
        EXPECT_EQ(c.bakeType, GetLightmapBakeType(c.type, c.mask));
        EXPECT_EQ(c.skips, LightSkipsLightmappedCasters(c.type, c.mask, c.occlusionChannel, c.shadowmask));
    }
}
} // namespace scene_culling_tests
