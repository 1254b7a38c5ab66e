/*
 * Checks which proxy-volume box, probe harmonics and probe occlusion each draw receives in the
 * forward and G-buffer passes, and how renderers and volumes arrive at their index, box and grid.
 * The draw tests swap a node's draw callback for a logger that reads the device's builtin values
 * at that moment and appends a string to a static list, which is then compared whole. Tests that
 * rely on volume records or indices run Manager().Update() after making the volumes and before
 * drawing or flattening. The G-buffer tests capture the lighting themselves and call
 * DrawDeferredObjects directly instead of rendering through the loop.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Lighting/LightProbeProxyVolume.h"
#include "Runtime/Lighting/LightProbeProxyVolumeManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/RenderLoops/DeferredRenderLoopShared.h"
#include "Runtime/RenderLoops/DeferredShading.h"
#include "Runtime/RenderLoops/tests/RenderLoopTestSupport.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "tests/support/SceneWorld.h"

namespace proxy_volume_render_loop_tests
{
using namespace render_loop_test;

// "dazaz_ProbeVolumeSizeInv" at each draw, by node.
std::vector<std::string>& VolumeDraws()
{
    // The draw callback is a plain function with no test object to write to, so the log is a
    // function-local static. It outlives each test, which is why SetUp empties it.
    static std::vector<std::string> draws;
    return draws;
}

// Stands in for a node's real draw. By the time it runs, the loop has already written the node's
// volume values to the device, so it shows what a shader would have read. A box of size (2, 4, 8)
// on node 0 is logged as "0:0.5,0.25,0.125", the inverse of each side.
void LogVolumeDraw(const RenderNodeQueue&, int nodeIndex, int, const void*)
{
    int index = -1;
    FindBuiltinVector("dazaz_ProbeVolumeSizeInv", index);
    // A negative index falls back to vector 0, so an unresolved name shows up as a wrong string in
    // the comparison rather than a read before the array.
    const float* v = GetGfxDevice().GetBuiltinParamValues().vectors[index < 0 ? 0 : index];
    char text[96];
    std::snprintf(text, sizeof(text), "%d:%g,%g,%g", nodeIndex, v[0], v[1], v[2]);
    VolumeDraws().push_back(text);
}

// Light probes in the scene, a device that samples proxy volumes, the
// graphics tier's switch on and the volumes' manager.
class ProxyVolumeLoopTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        VolumeDraws().clear();
        Device().SetRenderer(kGfxRendererOpenGLCore);
        GraphicsCaps& caps = GetGraphicsCaps();
        // These capabilities are set after the renderer is chosen, and the manager updates run by
        // the tests come later still. ForwardDrawsSendTheRecordOfEachNodesVolume then asserts that
        // the manager is active and that the volume has a texture.
        caps.supports3DTextures = 1;
        caps.supportsTextureFormat[kTexFormatARGBFloat] = 1;
        caps.npotSupport = 2;
        graphics = CreateObject<GraphicsSettings>();
        graphics->Reset();
        graphics->GetTierSettings(caps.activeTier).enableLPPV = true;
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        lightmaps = CreateObject<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, lightmaps);
        probes = CreateObject<LightProbes>();
        SerializedVector3f position;
        // This probe at the origin is index 0 in every test. Tests that push three more positions
        // get indices 1, 2 and 3 for them, and their cell corners rely on that numbering.
        position.Set(0, 0, 0);
        probes->GetData().m_Positions.push_back(position);
        lightmaps->SetLightProbes(probes);
        // The manager may already exist when the fixture starts. ownsManager records whether this
        // fixture created it, so that TearDown destroys it only in that case.
        if (GetLightProbeProxyVolumeManager() == nullptr)
        {
            LightProbeProxyVolumeManager::Create();
            ownsManager = true;
        }
    }
    void TearDown() override
    {
        // The game objects and their volumes go first, while the volume manager and the settings
        // they may use still exist. The two manager table entries are cleared before the objects
        // behind them are deleted, so the table is never left pointing at freed settings.
        objects.DeleteAll();
        if (ownsManager)
            LightProbeProxyVolumeManager::Destroy();
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        Object::Delete(lightmaps);
        Object::Delete(probes);
        Object::Delete(graphics);
        RenderLoopTest::TearDown();
    }

    LightProbeProxyVolumeManager& Manager() { return *GetLightProbeProxyVolumeManager(); }

    // An active game object at the position with a volume of a custom box
    // of that size and a 2 x 2 x 2 grid.
    LightProbeProxyVolume* MakeVolume(const char* name, const Vector3f& position = Vector3f(0, 0, 0),
                                      const Vector3f& size = Vector3f(1, 1, 1))
    {
        // The object is set up before it is activated: the box mode, size, origin and resolution
        // mode are all in place when Activate() runs at the end. The factory keeps the object and
        // deletes it in TearDown.
        GameObject* go = objects.Make(name, false);
        go->GetTransform()->SetPosition(position);
        LightProbeProxyVolume* volume = CreateObject<LightProbeProxyVolume>();
        volume->Reset();
        go->AddComponentInternal(volume);
        volume->SetBoundingBoxMode(LightProbeProxyVolume::kBoundingBoxCustom);
        volume->SetSizeCustom(size);
        volume->SetOriginCustom(Vector3f(0, 0, 0));
        volume->SetResolutionMode(1);
        go->Activate();
        return volume;
    }

    // A renderer on the game object that samples a proxy volume, covering
    // the world box.
    MeshRenderer* AddRenderer(GameObject& go, const AABB& worldBox)
    {
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        go.AddComponentInternal(renderer);
        renderer->SetLightProbeUsage(2);
        // The box is written straight into the renderer, so no mesh is needed.
        // AutomaticBoxesCoverTheActiveRenderersOfTheHierarchy uses these boxes as the input of its
        // bounds.
        renderer->m_WorldAABB = worldBox;
        return renderer;
    }

    GameObjectFactory objects;
    GraphicsSettings* graphics = nullptr;
    LightmapSettings* lightmaps = nullptr;
    LightProbes* probes = nullptr;
    bool ownsManager = false;
};

// Nodes of a volume draw with its box; the others with the default record.
TEST_F(ProxyVolumeLoopTest, ForwardDrawsSendTheRecordOfEachNodesVolume)
{
    MakeVolume("near", Vector3f(0, 0, 0), Vector3f(2, 4, 8));
    Manager().Update();
    ASSERT_TRUE(Manager().IsActive());
    ASSERT_NE(0, Manager().GetRenderData(0).textureID);
    Material* material = MakeMaterial(Unlit("unlit"));
    for (float z : {5.0f, 6.0f, 7.0f})
    {
        const int node = AddNode(Vector3f(0, 0, z), {material});
        scene->renderNodes.nodes[node].drawCallback = &LogVolumeDraw;
    }
    // Nodes 0 and 2 point at the only volume and node 1 keeps the index it was created with.
    // Placing the plain node between the two makes the loop switch to the default record and back
    // again, so a value left over from the previous draw would be caught.
    scene->renderNodes.nodes[0].probeProxyVolumeIndex = 0;
    scene->renderNodes.nodes[2].probeProxyVolumeIndex = 0;
    Render();
    EXPECT_EQ((std::vector<std::string>{"0:0.5,0.25,0.125", "1:1,1,1", "2:0.5,0.25,0.125"}), VolumeDraws());
}

// The G-buffer pass sends the same records as the forward one.
TEST_F(ProxyVolumeLoopTest, GBufferDrawsSendTheRecordOfEachNodesVolume)
{
    MakeVolume("near", Vector3f(0, 0, 0), Vector3f(2, 4, 8));
    Manager().Update();
    ASSERT_TRUE(Manager().IsActive());
    // A device without the deferred loop drops the pass.
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    Shader* shader = MakeShaderOf("gbuffer", {SubShader({Pass("gbuffer", "Deferred")})});
    Material* material = MakeMaterial(shader);
    // This local list of render objects hides the fixture's game object factory of the same name
    // for the rest of the test.
    std::vector<RenderObjectData> objects;
    for (float z : {5.0f, 6.0f, 7.0f})
    {
        const int node = AddNode(Vector3f(0, 0, z), {material});
        scene->renderNodes.nodes[node].drawCallback = &LogVolumeDraw;
        RenderObjectData object{};
        object.shader = shader;
        object.nodeIndex = UInt32(node);
        object.subShaderIndex = -1;
        objects.push_back(object);
    }
    scene->renderNodes.nodes[0].probeProxyVolumeIndex = 0;
    scene->renderNodes.nodes[2].probeProxyVolumeIndex = 0;

    LightingContext lighting;
    dynamic_array<LightProbeTetrahedron> cells(kMemTempAlloc);
    RenderLoopContext noScene;
    // With no shared scene in the context, the lighting comes from the managers the fixture
    // installed.
    deferred_render_loop::CaptureDeferredLighting(noScene, lighting, cells);
    const SInt32 order[3] = {0, 1, 2};
    const SInt32 subShaders[3] = {0, 0, 0};
    LightLayerStencilBits layerBits;
    std::fill(layerBits.bits, layerBits.bits + 32, -1);
    // The draw description holds pointers to the queue, objects, order, sub-shaders, layer bits
    // and lighting. Those locals must stay alive, and the objects list must not grow, until
    // DrawDeferredObjects returns.
    DeferredObjectDraw draw;
    draw.queue = &scene->renderNodes;
    draw.passContext = &ShaderPassContext::GetGlobal();
    draw.objects = objects.data();
    draw.order = order;
    draw.subShaders = subShaders;
    draw.layerBits = &layerBits;
    draw.lighting.lighting = &lighting;
    draw.lighting.proxyVolumes = true;
    draw.lighting.proxyVolumeRecords = Manager().GetRenderRecords().data();
    draw.lighting.proxyVolumeCount = int(Manager().GetRenderRecords().size());
    // Draws the range of three entries in the order array. The expected strings match the forward
    // test's exactly, so the two passes cannot drift apart unnoticed.
    DrawDeferredObjects(draw, 0, 3);
    EXPECT_EQ((std::vector<std::string>{"0:0.5,0.25,0.125", "1:1,1,1", "2:0.5,0.25,0.125"}), VolumeDraws());
}
// "dazaz_SHAr" at each draw: the red channel's linear and constant terms.
std::vector<std::string>& SHDraws()
{
    static std::vector<std::string> draws;
    return draws;
}

// Logs only the fourth component, the constant term of the red channel. The probes in the test
// below are zero in every other coefficient, so that one number identifies the blend.
void LogSHDraw(const RenderNodeQueue&, int nodeIndex, int, const void*)
{
    int index = -1;
    FindBuiltinVector("dazaz_SHAr", index);
    const float* v = GetGfxDevice().GetBuiltinParamValues().vectors[index < 0 ? 0 : index];
    char text[64];
    std::snprintf(text, sizeof(text), "%d:%g", nodeIndex, v[3]);
    SHDraws().push_back(text);
}

// The scene's light probes reach the loops' lighting snapshots: a probe-lit
// node is drawn with the blend of its cell's probes.
TEST_F(ProxyVolumeLoopTest, ProbeLitNodesDrawWithTheirCellsSH)
{
    // The fixture's SetUp clears only the volume log, so this test empties its own list before
    // drawing.
    SHDraws().clear();
    // The origin probe and the three unit axes in one cell (corners x, y, z,
    // origin) whose matrix is the identity; probe p's red constant is p + 1.
    for (const Vector3f& v : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)})
    {
        SerializedVector3f s;
        s.Set(v.x, v.y, v.z);
        probes->GetData().m_Positions.push_back(s);
    }
    Tetrahedron cell{};
    // The corner order decides which weight goes with which probe: weights 0 to 2 belong to probes
    // 1, 2 and 3, and the last weight belongs to the origin probe 0. Reordering the corners would
    // change the expected sum.
    const SInt32 corners[4] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k)
        cell.indices[k] = corners[k];
    for (int r = 0; r < 3; ++r)
        cell.Element(r, r) = 1.0f;
    probes->GetData().m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    SphericalHarmonicsL2 sh[4];
    for (int p = 0; p < 4; ++p)
    {
        sh[p].SetZero();
        sh[p].sh[0] = float(p + 1);
    }
    // One set of coefficients for each of the four positions, in the same index order as the
    // positions.
    probes->SetBakedCoefficients(sh, 4);

    Material* material = MakeMaterial(MakeShaderOf("lit", {SubShader({Pass("base", "ForwardBase")})}));
    const int node = AddNode(Vector3f(0, 0, 5), {material});
    RenderNode& lit = scene->renderNodes.nodes[node];
    lit.drawCallback = &LogSHDraw;
    // The light probe usage is a two-bit field inside the flags. It is cleared with the mask 3
    // before 1 is put in, because OR-ing alone could leave an old bit set and turn 1 into 3.
    lit.rendererFlags =
        (lit.rendererFlags & ~(3u << RenderNode::kLightProbeUsageShift)) | (1u << RenderNode::kLightProbeUsageShift);
    // The cell and the weights are written into the node by hand, so the result depends on the
    // blending alone and not on a search for the node's position.
    lit.lightProbeData.tetrahedronIndex = 0;
    const float weights[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::copy(weights, weights + 4, lit.lightProbeData.weights);
    Render();
    // 0.1 x 2 + 0.2 x 3 + 0.3 x 4 + 0.4 x 1
    EXPECT_EQ((std::vector<std::string>{"0:2.4"}), SHDraws());

    LightingContext deferred;
    dynamic_array<LightProbeTetrahedron> cells(kMemTempAlloc);
    // A context over no shared scene takes the lighting from the managers.
    RenderLoopContext noScene;
    deferred_render_loop::CaptureDeferredLighting(noScene, deferred, cells);
    // Both flags are needed for the blend below: one says there are probes, the other that there
    // are cells to pick them from. The same weights must then give 2.4 here too, which ties the
    // deferred snapshot to the forward result.
    EXPECT_EQ(LightingContext::kHasProbes | LightingContext::kHasTetrahedra, deferred.flags);
    float blended[kSHFloatCount];
    InterpolateProbeSH(deferred, lit.lightProbeData, blended);
    EXPECT_FLOAT_EQ(2.4f, blended[0]);
}

// "dazaz_ProbesOcclusion" at each draw.
std::vector<std::string>& OcclusionDraws()
{
    static std::vector<std::string> draws;
    return draws;
}

// Logs all four channels, so a test sees both the occluded channel and the ones that must stay at
// 1.
void LogOcclusionDraw(const RenderNodeQueue&, int nodeIndex, int, const void*)
{
    int index = -1;
    FindBuiltinVector("dazaz_ProbesOcclusion", index);
    const float* v = GetGfxDevice().GetBuiltinParamValues().vectors[index < 0 ? 0 : index];
    char text[96];
    std::snprintf(text, sizeof(text), "%d:%g,%g,%g,%g", nodeIndex, v[0], v[1], v[2], v[3]);
    OcclusionDraws().push_back(text);
}

// The G-buffer pass gives a probe-lit object its probes' baked occlusion when
// the shadow mask is in the G-buffer (mode 1); otherwise it stays unoccluded.
TEST_F(ProxyVolumeLoopTest, GBufferDrawsOfProbeLitNodesTakeTheProbeOcclusionUnderTheShadowMask)
{
    // One cell over the origin probe and the three unit axes; probe p
    // occludes shadow-mask channel 0 by (p + 1) / 10.
    for (const Vector3f& v : {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)})
    {
        SerializedVector3f s;
        s.Set(v.x, v.y, v.z);
        probes->GetData().m_Positions.push_back(s);
    }
    Tetrahedron cell{};
    const SInt32 corners[4] = {1, 2, 3, 0};
    for (int k = 0; k < 4; ++k)
        cell.indices[k] = corners[k];
    for (int r = 0; r < 3; ++r)
        cell.Element(r, r) = 1.0f;
    probes->GetData().m_Tetrahedralization.m_Tetrahedra.push_back(cell);
    // The harmonics are all zero because this test looks at occlusion only, but each of the four
    // probes still gets its coefficients.
    SphericalHarmonicsL2 sh[4];
    for (SphericalHarmonicsL2& each : sh)
        each.SetZero();
    probes->SetBakedCoefficients(sh, 4);
    for (int p = 0; p < 4; ++p)
    {
        // Starts with every light id and channel at -1 and every occlusion at 1, then fills slot 0
        // alone. Probe 0 gets 0.1 in channel 0 and probe 3 gets 0.4, while the other three slots
        // name no channel.
        LightProbeOcclusion occlusion{{-1, -1, -1, -1}, {1, 1, 1, 1}, {-1, -1, -1, -1}};
        occlusion.lightIds[0] = 0;
        occlusion.occlusion[0] = float(p + 1) / 10.0f;
        occlusion.channels[0] = 0;
        probes->GetBakedLightOcclusion().push_back(occlusion);
    }

    // A device without the deferred loop drops the pass.
    GetGraphicsCaps().hasDeferredRenderLoop = 1;
    Shader* shader = MakeShaderOf("gbuffer", {SubShader({Pass("gbuffer", "Deferred")})});
    const int node = AddNode(Vector3f(0, 0, 5), {MakeMaterial(shader)});
    RenderNode& lit = scene->renderNodes.nodes[node];
    lit.drawCallback = &LogOcclusionDraw;
    lit.rendererFlags =
        (lit.rendererFlags & ~(3u << RenderNode::kLightProbeUsageShift)) | (1u << RenderNode::kLightProbeUsageShift);
    lit.lightProbeData.tetrahedronIndex = 0;
    const float weights[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    std::copy(weights, weights + 4, lit.lightProbeData.weights);

    LightingContext lighting;
    dynamic_array<LightProbeTetrahedron> cells(kMemTempAlloc);
    RenderLoopContext noScene;
    deferred_render_loop::CaptureDeferredLighting(noScene, lighting, cells);
    RenderObjectData object{};
    object.shader = shader;
    object.nodeIndex = UInt32(node);
    object.subShaderIndex = -1;
    const SInt32 order[1] = {0};
    const SInt32 subShaders[1] = {0};
    LightLayerStencilBits layerBits;
    std::fill(layerBits.bits, layerBits.bits + 32, -1);

    const struct
    {
        int shadowMaskMode;
        const char* expected;
    } cases[] = {
        // 0.1 x 0.2 + 0.2 x 0.3 + 0.3 x 0.4 + 0.4 x 0.1; no probe touches 1-3.
        {1, "0:0.24,1,1,1"},
        {0, "0:1,1,1,1"},
    };
    for (const auto& c : cases)
    {
        // The log is emptied for each case, since both cases draw the same node and the comparison
        // is against the whole list. Only the shadow mask mode differs between them.
        OcclusionDraws().clear();
        DeferredObjectDraw draw;
        draw.queue = &scene->renderNodes;
        draw.passContext = &ShaderPassContext::GetGlobal();
        draw.objects = &object;
        draw.order = order;
        draw.subShaders = subShaders;
        draw.layerBits = &layerBits;
        draw.lighting.lighting = &lighting;
        draw.lighting.setShadowMask = true;
        draw.lighting.shadowMaskMode = c.shadowMaskMode;
        DrawDeferredObjects(draw, 0, 1);
        EXPECT_EQ((std::vector<std::string>{c.expected}), OcclusionDraws()) << "mode " << c.shadowMaskMode;
    }
}

// Indices follow the order of creation here: "first" is volume 0 and "second" is volume 1. An
// object's own volume gives 1, an override pointing at the first object gives 0, and a renderer
// with neither gets no volume and drops from usage 2 to 1.
TEST_F(ProxyVolumeLoopTest, RenderersSampleTheVolumeOfTheirObjectOrTheirOverride)
{
    LightProbeProxyVolume* first = MakeVolume("first");
    LightProbeProxyVolume* second = MakeVolume("second");
    MeshRenderer* own = AddRenderer(second->GetGameObject(), AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    GameObject* other = objects.Make("other");
    MeshRenderer* overridden = AddRenderer(*other, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    overridden->m_LightProbeVolumeOverride = PPtr<GameObject>(&first->GetGameObject());
    GameObject* lone = objects.Make("lone");
    MeshRenderer* without = AddRenderer(*lone, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    Manager().Update();

    struct Case
    {
        MeshRenderer* renderer;
        UInt16 volume;
        int usage;
    } cases[] = {{own, 1, 2}, {overridden, 0, 2}, {without, RenderNode::kNoProxyVolume, 1}};
    for (const Case& c : cases)
    {
        // A fresh node for each renderer, so an index or usage left from the previous case cannot
        // make the next one pass.
        RenderNode node;
        c.renderer->FlattenTransformData(node, 0.0f);
        c.renderer->FlattenLightingData(node);
        EXPECT_EQ(c.volume, node.probeProxyVolumeIndex);
        EXPECT_EQ(c.usage, node.GetLightProbeUsage());
    }

    // Volumes not in use: every renderer blends probes.
    lightmaps->SetLightProbes(nullptr);
    Manager().Update();
    RenderNode node;
    own->FlattenTransformData(node, 0.0f);
    own->FlattenLightingData(node);
    EXPECT_EQ(RenderNode::kNoProxyVolume, node.probeProxyVolumeIndex);
    EXPECT_EQ(1, node.GetLightProbeUsage());
}

// Follows a box from the renderers' bounds, through the stored world bounds, to the grid size.
// Bounds are checked first without renderers, then with two that count and two that must be left
// out.
TEST_F(ProxyVolumeLoopTest, AutomaticBoxesCoverTheActiveRenderersOfTheHierarchy)
{
    LightProbeProxyVolume* volume = MakeVolume("volume", Vector3f(10, 0, 0));
    volume->SetBoundingBoxMode(LightProbeProxyVolume::kBoundingBoxAutomaticWorld);
    // None yet: a unit box around the volume in world mode, the origin in local.
    AABB box = volume->ComputeRendererBounds(false);
    EXPECT_EQ(Vector3f(10, 0, 0), box.m_Center);
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0.5f), box.m_Extent);
    EXPECT_EQ(Vector3f(0, 0, 0), volume->ComputeRendererBounds(true).m_Center);

    AddRenderer(volume->GetGameObject(), AABB(Vector3f(10, 0, 0), Vector3f(1, 1, 1)));
    GameObject* child = objects.Make("child");
    child->GetTransform()->SetParent(volume->GetGameObject().GetTransform());
    AddRenderer(*child, AABB(Vector3f(14, 0, 0), Vector3f(1, 2, 1)));
    GameObject* hidden = objects.Make("hidden");
    hidden->GetTransform()->SetParent(volume->GetGameObject().GetTransform());
    AddRenderer(*hidden, AABB(Vector3f(-50, 0, 0), Vector3f(1, 1, 1)));
    // Both boxes at x = -50 must be ignored, one because its object is inactive and one because
    // its extent is zero. Counting the inactive one would stretch the range to -51..15 and move
    // the centre from 12 to -18.
    hidden->Deactivate(kNormalDeactivate);
    GameObject* flat = objects.Make("flat");
    flat->GetTransform()->SetParent(volume->GetGameObject().GetTransform());
    AddRenderer(*flat, AABB(Vector3f(-50, 0, 0), Vector3f(0, 0, 0)));

    // The boxes at x = 10 and 14, each with extent 1, span 9 to 15: centre 12, extent 3. The
    // child's extent of 2 decides y. In local mode the volume's position (10, 0, 0) comes off,
    // leaving a centre of 2.
    box = volume->ComputeRendererBounds(false);
    EXPECT_EQ(Vector3f(12, 0, 0), box.m_Center);
    EXPECT_EQ(Vector3f(3, 2, 1), box.m_Extent);
    box = volume->ComputeRendererBounds(true);
    EXPECT_EQ(Vector3f(2, 0, 0), box.m_Center);

    // Stores the computed box in the volume, and the grid sizes are then taken from it. The box
    // has to be updated before the resolution, or the automatic grid would be worked out from
    // older sizes.
    volume->UpdateBoundingBox();
    EXPECT_EQ(Vector3f(12, 0, 0), volume->GetWorldBounds().m_Center);
    volume->UpdateResolution(volume->GetResolutionSizes());
    EXPECT_EQ(2u, volume->GetResolution(0)); // the custom grid
    // Automatic over sizes (6, 4, 2) at one probe a unit.
    volume->SetResolutionMode(0);
    volume->SetProbeDensity(1.0f);
    volume->UpdateResolution(volume->GetResolutionSizes());
    // Twice the extents (3, 2, 1) gives sizes (6, 4, 2). At one probe a unit the 6 becomes 8, a
    // power of two, while 4 and 2 already are powers of two and stay.
    EXPECT_EQ(8u, volume->GetResolution(0));
    EXPECT_EQ(4u, volume->GetResolution(1));
    EXPECT_EQ(2u, volume->GetResolution(2));
}
} // namespace proxy_volume_render_loop_tests
