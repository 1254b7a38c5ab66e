/*
 * Loads small synthetic GI scenes into a manager, runs its update and checks what comes out:
 * solver steps, work queues, atlas texels, light records and debug views. Most fixture tests
 * follow one path: describe systems with Map, load them, edit the scene mapping or render
 * settings, call Update, then read the manager or its update manager. The fixtures share global
 * slots for render settings, the scripting manager and the GI module, so each slot is filled in
 * SetUp and put back in TearDown, in an order that keeps pointers valid. The remaining tests call
 * the free functions for environment projection, light values, UV placement, dilation and texture
 * sizing directly, with numbers worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GI/EnlightenLights.h"
#include "Runtime/GI/GIDataFiles.h"
#include "Runtime/GI/GIDebugTextures.h"
#include "Runtime/GI/GIEnvironment.h"
#include "Runtime/GI/GIMetaPass.h"
#include "Runtime/GI/HLRTManager.h"
#include "Runtime/GI/tests/GIManagerTestSupport.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/SharedTextureData.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Lighting/ForwardLightAssignment.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererAnimationBinding.h"
#include "Runtime/core/modules/IEnlighten.h"
#include "Runtime/core/modules/ITerrainManager.h"
#include "Runtime/math/Quaternionf.h"
#include "Runtime/math/SphericalHarmonicsL2.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "managed/engine/Renderer.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "tests/support/InertTerrainManager.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneWorld.h"
#include "tests/support/ScriptedClock.h"

namespace
{
using namespace gi_manager_test;

// The manager test world with render settings in the active scene's slot.
class GIUpdateTest : public GIManagerTest
{
protected:
    // The base fixture runs first because the render settings are added to the world it builds.
    // Reset gives the new object its defaults before the context slot makes it visible to the code
    // under test.
    void SetUp() override
    {
        GIManagerTest::SetUp();
        render = CreateObject<RenderSettings>();
        render->Reset();
        SetManagerPtrInContext(kRenderSettings, render);
    }
    // Tears down in dependency order: scene objects go while the manager and render settings still
    // exist, then the manager, then the settings. The slot is cleared before the object is
    // deleted, so it never points at freed memory, and the base world goes last.
    void TearDown() override
    {
        objects.DeleteAll();
        manager.reset();
        SetManagerPtrInContext(kRenderSettings, nullptr);
        Object::Delete(render);
        GIManagerTest::TearDown();
    }

    // Sets the mode and the sky colour and leaves the equator and ground colours as they were. The
    // grey is a gamma value: 0.5 turns into about 0.214 once linearised, which the atlas test
    // relies on.
    void Flat(float grey)
    {
        render->m_AmbientMode = RenderSettings::kAmbientFlat;
        render->m_AmbientSkyColor = ColorRGBA(grey, grey, grey, 1);
    }

    // Two systems in one atlas, loaded into the kit.
    void LoadTwoSystems()
    {
        // The first number of an entry is the one tests pass to Guid(), and the last two place the
        // system in the atlas. System 2 therefore starts 8 texels to the right of system 1. In the
        // scene mapping the indices count from 0, so Guid(2) is systemId 1.
        Map({{1, 0, 0, 0}, {2, 0, 8, 0}}, 1);
        Load();
        // An ASSERT_ macro returns from the function it stands in, so this helper has to return
        // void, and a failure ends the helper rather than the calling test.
        ASSERT_NE(nullptr, manager->GetUpdateManager());
    }

    // Builds the object inactive and activates it last, so that activation sees a light that
    // already has its component and type. The game object holds the light; tests use the returned
    // pointer but leave deletion to the object factory in TearDown.
    Light* MakeLight(int type)
    {
        GameObject* go = objects.Make("Light", false);
        Light* light = CreateObject<Light>();
        light->Reset();
        go->AddComponentInternal(light);
        light->SetType(type);
        go->Activate();
        return light;
    }

    // QueryComponent finds the transform on the light's own game object, which is what the hash
    // tests move and rotate.
    static Transform* TransformOf(Light* light) { return light->GetGameObject().QueryComponent<Transform>(); }

    RenderSettings* render = nullptr;
    GameObjectFactory objects;
};

TEST_F(GIUpdateTest, WithRealtimeGIOffNothingRunsAndTheQueuesAreKept)
{
    LoadTwoSystems();
    settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    manager->UpdateAllMaterials();
    const size_t queued = manager->GetMaterialUpdateQueue().size();
    // Guards the later comparison: with an empty queue, "the queue is unchanged" would hold
    // without proving anything.
    ASSERT_GT(queued, 0u);
    const uint64_t steps = manager->GetUpdateManager()->GetStepCount();
    manager->Update();
    EXPECT_EQ(steps, manager->GetUpdateManager()->GetStepCount());
    EXPECT_EQ(0u, manager->GetSolverStepCount());
    EXPECT_EQ(queued, manager->GetMaterialUpdateQueue().size());
}

// Follows a single update through its stages: requests taken, one solver step, settings copied
// into the update manager's properties, one upload pass. The scale of 2 set on the GI settings has
// to reappear unchanged in those properties.
TEST_F(GIUpdateTest, OneUpdateSolvesPushesPropertiesAndUploadsTheDirtyAtlas)
{
    LoadTwoSystems();
    Flat(0.5f);
    settings->GetGISettings().m_IndirectOutputScale = 2.0f;
    LogCapture log;
    manager->Update();
    // No device draws the meta pass here: the requests are dropped.
    EXPECT_TRUE(manager->GetMaterialUpdateQueue().empty());
    EXPECT_EQ(1u, manager->GetSolverStepCount());
    EXPECT_EQ(2, manager->GetUpdateManager()->GetProperties().m_Mode);
    EXPECT_FLOAT_EQ(2.0f, manager->GetUpdateManager()->GetProperties().m_IndirectOutputScale);
    EXPECT_FLOAT_EQ(0.2f, manager->GetUpdateManager()->GetProperties().m_Fourth);
    EXPECT_EQ(1u, manager->GetTextureUploadPasses());
    // Each atlas has two dirty flags, read through load(). Both must be back at 0, since a flag
    // left set would mean a texture still waiting for its upload.
    for (const auto& [hash, atlas] : manager->GetAtlases())
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(0, atlas->dirty[i].load()) << "uploaded and cleared";

    // Nothing changed: the next step rewrites the atlas, nothing else moves.
    const UInt32 uploads = manager->GetTextureUploadPasses();
    // The solver count must rise by exactly one, while the upload count is only required not to
    // fall: a further upload is allowed but not demanded.
    manager->Update();
    EXPECT_EQ(2u, manager->GetSolverStepCount());
    EXPECT_GE(manager->GetTextureUploadPasses(), uploads);
}

// In synchronous mode a single Update may take several solver steps, so the test sets a lower
// bound on the count and checks the end state instead: no system has updates pending.
TEST_F(GIUpdateTest, SynchronousModeStepsUntilEverySystemIsIdle)
{
    LoadTwoSystems();
    Flat(0.5f);
    manager->SetSynchronousMode(true);
    manager->Update();
    EXPECT_GE(manager->GetSolverStepCount(), 1u);
    // The map holds the systems under another pointer type, hence the cast to reach the kit's
    // pending counter.
    for (const auto& [guid, system] : manager->GetSystems())
        EXPECT_EQ(0, reinterpret_cast<Enlighten::BaseSystem*>(system)->GetPendingUpdateCounter());
}

TEST_F(GIUpdateTest, ChangingTheWorkerCountRecreatesTheUpdateManager)
{
    GraphicsSettings* graphics = CreateObject<GraphicsSettings>();
    graphics->Reset();
    SetManagerPtrInContext(kGraphicsSettings, graphics);
    // The usage is written to the tier the graphics caps report as active, as that is the one the
    // manager is expected to read.
    TierGraphicsSettings& tier = graphics->GetTierSettings(GetGraphicsCaps().activeTier);
    // Set before loading, so the first update manager is created for 25. Raising it to 100 later
    // gives Update a difference to react to, and both loaded systems have to survive the change.
    tier.realtimeGICPUUsage = 25;
    LoadTwoSystems();
    const UInt32 before = manager->GetWorkerThreadCount();
    tier.realtimeGICPUUsage = 100;
    manager->Update();
    EXPECT_NE(before, manager->GetWorkerThreadCount());
    EXPECT_EQ(2, manager->GetUpdateManager()->GetSystemCount()) << "every system went to the new manager";
    // The manager is destroyed here, while the graphics settings are still registered, and only
    // then are the slot and the object removed. The reset in TearDown then finds nothing left to
    // destroy.
    manager.reset();
    SetManagerPtrInContext(kGraphicsSettings, nullptr);
    Object::Delete(graphics);
}

TEST_F(GIUpdateTest, ScriptOperationsReachTheQueues)
{
    LoadTwoSystems();
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    EnlightenRendererInformation renderer;
    renderer.renderer.instanceID = 4242;
    // systemId is an index into the mapping's systems, not a Guid: index 1 is the second mapped
    // system, Guid(2), which is what the queue checks below expect.
    renderer.systemId = 1;
    renderer.instanceHash = HashOf(77);
    mapping.m_Renderers.push_back(renderer);
    // The system names its renderers as a range in m_Renderers: start 0, length 1. Both
    // directions, renderer to system and system to renderers, must agree.
    mapping.m_Systems[1].rendererIndex = 0;
    mapping.m_Systems[1].rendererSize = 1;
    // Has to come after the edits to m_Renderers, because the manager's calls below find a
    // renderer by its instance ID through this lookup.
    mapping.BuildRendererLookup();
    // The load queued every system; the first update takes them.
    manager->Update();
    ASSERT_TRUE(manager->GetMaterialUpdateQueue().empty());

    // The queue holds systems, not renderers: asking for renderer 4242 adds Guid(2). An ID that is
    // not in the mapping returns false and leaves the queue at one entry.
    EXPECT_TRUE(manager->UpdateMaterialsForRenderer(4242));
    ASSERT_EQ(1u, manager->GetMaterialUpdateQueue().size());
    EXPECT_EQ(Guid(2), manager->GetMaterialUpdateQueue()[0]);
    EXPECT_FALSE(manager->UpdateMaterialsForRenderer(999));
    EXPECT_EQ(1u, manager->GetMaterialUpdateQueue().size());

    const float red[4] = {1, 0, 0, 1};
    EXPECT_FALSE(manager->SetEmissiveColor(999, red)) << "not in the scene mapping";
    EXPECT_TRUE(manager->GetAlbedoUpdateQueue().empty());
    // The emission goes to the albedo queue, apart from the material queue used above. As with
    // materials, it is the renderer's system that is queued.
    EXPECT_TRUE(manager->SetEmissiveColor(4242, red));
    ASSERT_EQ(1u, manager->GetAlbedoUpdateQueue().size());
    EXPECT_EQ(Guid(2), manager->GetAlbedoUpdateQueue()[0]);

    // The update sends the albedo: one batch, and the emission reached the
    // system's emissive buffer, with no material workspace and 1 as the
    // command's fourth value.
    manager->Update();
    EXPECT_EQ(1u, manager->GetAlbedoUpdateBatches());
    EXPECT_TRUE(manager->GetAlbedoUpdateQueue().empty());
    // The kit's ID is made from the two 64-bit halves of the Guid, in the same order.
    const Enlighten::BaseSystem* system =
        manager->GetUpdateManager()->FindSystem(Geo::GeoGuid{Guid(2).u64[0], Guid(2).u64[1]});
    ASSERT_NE(nullptr, system);
    ASSERT_NE(nullptr, system->GetAlbedoData().emissive);
    EXPECT_EQ(nullptr, system->GetAlbedoData().materials);
    EXPECT_EQ(1, system->GetAlbedoData().fourth);

    // After the forced update the stored hash has all bits set. That differs from the zero hash
    // found once the environment has been reset, so the two states can be told apart.
    manager->ForceEnvironmentUpdate();
    EXPECT_EQ(Hash128(~0ull, ~0ull), manager->GetLastEnvironmentHash());
}

// The managed runtime over the GI world, the test's manager as the engine's
// GI module, for scripts' calls.
class GIScriptTest : public GIUpdateTest
{
protected:
    // Runs once for the whole suite, before the first test's SetUp, so the tests share one started
    // runtime while each gets its own assembly manager.
    static void SetUpTestSuite() { ASSERT_TRUE(StartEngineScriptingRuntime()); }
    // Adds scripting on top of the native world. The assembly manager is registered before its
    // type tables are rebuilt, and the module in place so far is remembered before the test's
    // manager takes over, so TearDown can restore it.
    void SetUp() override
    {
        GIUpdateTest::SetUp();
        assemblies = std::make_unique<EngineAssemblyManager>();
        SetScriptingManager(assemblies.get());
        assemblies->RebuildNativeTypeTables();
        previous = GetEnlightenModule();
        SetEnlightenModule(manager.get());
    }
    // Undoes SetUp in reverse. The module slot is restored first, so it does not outlive the
    // test's manager. Objects are deleted while the scripting manager is still registered, and
    // only then is that manager unregistered and freed. The base TearDown calls DeleteAll again on
    // the emptied factory.
    void TearDown() override
    {
        SetEnlightenModule(previous);
        objects.DeleteAll();
        SetScriptingManager(nullptr);
        assemblies.reset();
        GIUpdateTest::TearDown();
    }
    std::unique_ptr<EngineAssemblyManager> assemblies;
    // Not owned: just the earlier module pointer, kept so it can be put back.
    IEnlighten* previous = nullptr;
};

// A script's Renderer.UpdateGIMaterials queues the material update of the
// renderer's system; a renderer outside every system queues nothing.
TEST_F(GIScriptTest, AScriptsUpdateGIMaterialsQueuesTheRenderersSystem)
{
    LoadTwoSystems();
    GameObject* lit = objects.Make("Lit");
    MeshRenderer* inSystem = CreateObject<MeshRenderer>();
    lit->AddComponentInternal(inSystem);
    GameObject* other = objects.Make("Other");
    MeshRenderer* outside = CreateObject<MeshRenderer>();
    other->AddComponentInternal(outside);
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    EnlightenRendererInformation information;
    // Uses the real component's instance ID, so the managed call, which starts from the renderer
    // object, ends at this mapping entry. The second renderer is deliberately given no entry.
    information.renderer.instanceID = inSystem->GetInstanceID();
    information.systemId = 1;
    information.instanceHash = HashOf(78);
    mapping.m_Renderers.push_back(information);
    mapping.m_Systems[1].rendererIndex = 0;
    mapping.m_Systems[1].rendererSize = 1;
    mapping.BuildRendererLookup();
    // Drains what the load queued, so whatever appears in the queue afterwards comes from the
    // scripted calls.
    manager->Update();
    ASSERT_TRUE(manager->GetMaterialUpdateQueue().empty());

    // The unmapped renderer goes first, while the queue is empty. The single entry found at the
    // end can then only come from the mapped one.
    DazazEngine::RendererExtensions::RendererExtensionsUpdateGIMaterials(
        static_cast<DazazEngine::Renderer*>(GetScriptingWrapper(outside)));
    EXPECT_TRUE(manager->GetMaterialUpdateQueue().empty());
    DazazEngine::RendererExtensions::RendererExtensionsUpdateGIMaterials(
        static_cast<DazazEngine::Renderer*>(GetScriptingWrapper(inSystem)));
    ASSERT_EQ(1u, manager->GetMaterialUpdateQueue().size());
    EXPECT_EQ(Guid(2), manager->GetMaterialUpdateQueue()[0]);
}

// A clip animating the emission colour of a renderer with a realtime
// lightmap hands the colour, once blue completes it, to the GI module: the
// renderer's system is queued for its albedo; the same curves on a renderer
// without a realtime lightmap queue nothing.
TEST_F(GIScriptTest, AnimatedEmissionOfARealtimeLitRendererQueuesItsSystemsAlbedo)
{
    LoadTwoSystems();
    GameObject* lit = objects.Make("Lit");
    MeshRenderer* renderer = CreateObject<MeshRenderer>();
    lit->AddComponentInternal(renderer);
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    EnlightenRendererInformation information;
    information.renderer.instanceID = renderer->GetInstanceID();
    information.systemId = 1;
    information.instanceHash = HashOf(79);
    mapping.m_Renderers.push_back(information);
    mapping.m_Systems[1].rendererIndex = 0;
    mapping.m_Systems[1].rendererSize = 1;
    mapping.BuildRendererLookup();
    manager->Update();
    ASSERT_TRUE(manager->GetAlbedoUpdateQueue().empty());

    RendererMaterialAnimationBinding binding;
    // Plays one frame of the clip by hand. Each path is turned into an attribute and then a bound
    // index, and the value 0.5 is written through it. The order red, green, blue matters, because
    // the colour is passed on when blue arrives.
    auto animate = [&]
    {
        for (const char* path : {"material._EmissionColor.r", "material._EmissionColor.g", "material._EmissionColor.b"})
        {
            UInt32 attribute = 0;
            ASSERT_TRUE(binding.GenerateBinding(path, false, attribute));
            binding.SetFloatValue(RendererBoundCurve{renderer, binding.ResolveBoundIndex(attribute)}, 0.5f);
        }
    };
    animate();
    EXPECT_TRUE(manager->GetAlbedoUpdateQueue().empty()) << "no realtime lightmap";
    // The second argument selects the realtime lightmap. Index 0 there is enough for the renderer
    // to count as realtime lit, and the same animation that had no effect before now queues its
    // system.
    renderer->SetLightmapIndex(0, 1);
    animate();
    // Three channel writes leave one entry, not three.
    ASSERT_EQ(1u, manager->GetAlbedoUpdateQueue().size());
    EXPECT_EQ(Guid(2), manager->GetAlbedoUpdateQueue()[0]);
}

TEST_F(GIUpdateTest, FlatAmbientReachesTheAtlasAsTheStandInsColour)
{
    LoadTwoSystems();
    Flat(0.5f);
    manager->Update();
    // The same texture object is used for the whole test: later updates rewrite its texels, so the
    // data is read again after each one.
    Texture2D* irradiance = manager->GetSystemTexture(Radiosity(1), 0);
    ASSERT_NE(nullptr, irradiance);
    const UInt8* texel = irradiance->GetTextureData()->GetData();
    // The stand-in writes the environment's mean (0.5 linearised) as RGBM 5.
    const float linear = 0.2140411f;
    // RGBM decoding: colour byte times the multiplier in alpha, both scaled to 0..1, times the
    // range 5. The expected value is ((0.5 + 0.055) / 1.055) ^ 2.4, about 0.214. The tolerance of
    // 0.01 leaves room for both bytes being rounded.
    const float decoded = texel[0] / 255.0f * texel[3] / 255.0f * 5.0f;
    EXPECT_NEAR(linear, decoded, 0.01f);

    // Copied by value, since the next update overwrites the data that texel points into.
    const UInt8 before = texel[0];
    Flat(1.0f);
    manager->Update();
    EXPECT_NE(before, irradiance->GetTextureData()->GetData()[0]) << "a new environment reaches the atlas";

    // A baked environment is no realtime one: the kit's environment is reset
    // and the systems go dark.
    settings->GetGISettings().m_EnableBakedLightmaps = true;
    settings->GetGISettings().m_EnvironmentLightingMode = 1;
    manager->Update();
    manager->Update();
    EXPECT_EQ(Hash128(0, 0), manager->GetLastEnvironmentHash());
    const UInt8* dark = irradiance->GetTextureData()->GetData();
    // Compares the decoded product with exactly 0, so the texel counts as dark if either the red
    // byte or the multiplier is 0.
    EXPECT_EQ(0.0f, dark[0] / 255.0f * dark[3] / 255.0f * 5.0f);
}

// A black sky is still an environment. Zero is the hash kept when there is none, so black must
// hash to something else or the two would look alike to the update.
TEST_F(GIUpdateTest, EnvironmentHashOfABlackFlatSkyIsNotZeroAndFollowsTheColours)
{
    Flat(0.0f);
    const Hash128 black = ComputeEnvironmentHash();
    EXPECT_NE(Hash128(0, 0), black);
    Flat(0.5f);
    const Hash128 grey = ComputeEnvironmentHash();
    EXPECT_NE(black, grey);
    // Only the mode changes here, with all colours as before, and that alone must give a new hash.
    // The ground colour is changed afterwards, while the trilight mode that uses it is active.
    render->m_AmbientMode = RenderSettings::kAmbientTrilight;
    const Hash128 trilight = ComputeEnvironmentHash();
    EXPECT_NE(grey, trilight);
    render->m_AmbientGroundColor = ColorRGBA(0.1f, 0.2f, 0.3f, 1);
    EXPECT_NE(trilight, ComputeEnvironmentHash());
}

TEST_F(GIUpdateTest, TrilightTexelsQuantiseEachFacesColour)
{
    render->m_AmbientMode = RenderSettings::kAmbientTrilight;
    render->m_AmbientSkyColor = ColorRGBA(1, 0, 0, 1);
    render->m_AmbientEquatorColor = ColorRGBA(0, 1, 0, 1);
    render->m_AmbientGroundColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1);
    // 2 x 2 texels on 6 faces with 4 floats each, 96 floats in all. A face takes 16 floats, so
    // face 3 starts at float 48.
    std::vector<float> texels(2 * 2 * 6 * 4);
    ASSERT_TRUE(RenderEnvironmentTexels(2, texels.data()));
    auto face = [&](int f) { return &texels[size_t(f) * 4 * 4]; };
    EXPECT_FLOAT_EQ(1.0f, face(2)[0]) << "the sky on +y";
    EXPECT_FLOAT_EQ(1.0f, face(0)[1]) << "the equator on +x";
    // 0.5 becomes 128 / 255 before linearising.
    const float c = 128.0f / 255.0f;
    // 0.5 * 255 is 127.5 and rounds to 128, which linearises to about 0.2159; without that
    // rounding it would be 0.2140. The tolerance of 1e-6 is tight enough to tell the two apart.
    // Face 3 carries the ground colour.
    EXPECT_NEAR(std::pow((c + 0.055f) / 1.055f, 2.4f), face(3)[0], 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, face(3)[3]);
}

TEST(GIEnvironmentProjection, AConstantColourCubeGivesItsColourAsL0)
{
    const int n = 16;
    const UInt8 colour[4] = {255, 51, 128, 204};
    std::vector<UInt8> image(size_t(n) * n * 4);
    for (size_t i = 0; i < size_t(n) * n; ++i)
        memcpy(&image[i * 4], colour, 4);
    SphericalHarmonicsL2 probe;
    // ProjectFaceToSH adds to the probe, so it must start at zero and receive all six faces before
    // the coefficients mean anything.
    probe.SetZero();
    for (int face = 0; face < 6; ++face)
        ProjectFaceToSH(probe, image.data(), n, face, false);
    for (int c = 0; c < 3; ++c)
    {
        // The colour starts at byte 1 of each texel, so channels 0 to 2 are expected at 51, 128
        // and 204 over 255: 0.2, about 0.502 and 0.8. Byte 0 plays no part.
        EXPECT_NEAR(colour[1 + c] / 255.0f, probe.GetCoefficient(c, 0), 2e-3f) << c;
        // A constant colour has no direction, so the eight higher coefficients cancel over the
        // whole cube. The tolerance covers the sum being taken over 16 x 16 texels a face.
        for (int k = 1; k < 9; ++k)
            EXPECT_NEAR(0.0f, probe.GetCoefficient(c, k), 2e-3f) << c << " " << k;
    }
}

TEST(GIEnvironmentProjection, ASkyBrighterAboveGivesAnUpwardL1Term)
{
    const int n = 8;
    std::vector<UInt8> dark(size_t(n) * n * 4, 0), bright(size_t(n) * n * 4, 255);
    SphericalHarmonicsL2 probe;
    probe.SetZero();
    for (int face = 0; face < 6; ++face)
        ProjectFaceToSH(probe, face == 2 ? bright.data() : dark.data(), n, face, false);
    // Basis 1 is -0.4886 y, normalised by -0.3257: positive for light from +y.
    EXPECT_GT(probe.GetCoefficient(0, 1), 0.0f);
    // The lit +y face is symmetric about its axis, so the sideways contributions to this
    // coefficient cancel.
    EXPECT_NEAR(0.0f, probe.GetCoefficient(0, 3), 1e-4f);
}

// The kit knows a light by this hash, so a change that cannot alter the lighting must not change
// it. Moving a directional light is such a change and turning it is not; for a point light the
// position counts.
TEST_F(GIUpdateTest, DirectionalLightHashIgnoresPositionButNotRotation)
{
    Light* sun = MakeLight(kLightDirectional);
    const Hash128 first = ComputeLightHash(sun->GetLightData());
    TransformOf(sun)->SetPosition(Vector3f(10, 20, 30));
    // The light is told about each move before it is hashed again, so the hash is taken from the
    // moved light.
    sun->OnTransformChanged(0xFF);
    EXPECT_EQ(first, ComputeLightHash(sun->GetLightData()));
    TransformOf(sun)->SetRotation(EulerToQuaternion(Vector3f(0.5f, 0.2f, 0)));
    sun->OnTransformChanged(0xFF);
    EXPECT_NE(first, ComputeLightHash(sun->GetLightData()));

    Light* point = MakeLight(kLightPoint);
    const Hash128 pointHash = ComputeLightHash(point->GetLightData());
    // A shift of 0.0001 is under the threshold and keeps the hash, so tiny jitter does not make
    // the light look new. The move to 1 further down is well over it.
    TransformOf(point)->SetPosition(Vector3f(0.0001f, 0, 0));
    point->OnTransformChanged(0xFF);
    EXPECT_EQ(pointHash, ComputeLightHash(point->GetLightData())) << "below 0.0005 a matrix element";
    TransformOf(point)->SetPosition(Vector3f(1, 0, 0));
    point->OnTransformChanged(0xFF);
    EXPECT_NE(pointHash, ComputeLightHash(point->GetLightData()));
}

TEST_F(GIUpdateTest, LightsEnterAndLeaveTheKitInOrder)
{
    LoadTwoSystems();
    // The light list is global and is created only if no earlier test has done so, before the
    // first light is made.
    if (!LightList::Exists())
        LightList::Create();
    Flat(0.5f);
    Light* point = MakeLight(kLightPoint);
    Light* dark = MakeLight(kLightSpot);
    // This spot stays in the light table but not in the kit, which is why the two counts below
    // differ: 2 entries, 1 light.
    dark->SetBounceIntensity(0.0f);
    Light* area = MakeLight(kLightArea);
    (void)area;
    manager->Update();
    EXPECT_EQ(2u, manager->GetLightTable().size()) << "the area light is never collected";
    EXPECT_EQ(1, manager->GetUpdateManager()->GetLightCount()) << "a zero bounce sends no command";

    // A new intensity gives the light a new hash, so the update removes the old light and adds
    // one. Unchanged totals of 2 and 1 show that the old one did not stay behind.
    point->SetIntensity(2.0f);
    manager->Update();
    EXPECT_EQ(2u, manager->GetLightTable().size());
    EXPECT_EQ(1, manager->GetUpdateManager()->GetLightCount()) << "the old entry left, the new one came";

    // Deactivating the point light leaves the zero-bounce spot as the one table entry, and that
    // has no light in the kit.
    point->GetGameObject().Deactivate(kNormalDeactivate);
    manager->Update();
    EXPECT_EQ(1u, manager->GetLightTable().size());
    EXPECT_EQ(0, manager->GetUpdateManager()->GetLightCount());

    settings->GetGISettings().m_EnableRealtimeLightmaps = false;
    // Called directly, since this checks the light pass by itself with realtime GI switched off.
    manager->UpdateLights();
    EXPECT_EQ(0u, manager->GetLightTable().size()) << "every light leaves with realtime GI off";
}

TEST_F(GIUpdateTest, LightCommandsCarryTheirKindConeAndFalloff)
{
    LoadTwoSystems();
    if (!LightList::Exists())
        LightList::Create();
    Flat(0.5f);
    Light* spot = MakeLight(kLightSpot);
    spot->SetSpotAngle(60.0f);
    spot->SetRange(7.0f);
    Light* point = MakeLight(kLightPoint);
    point->SetRange(3.0f);
    MakeLight(kLightDirectional);
    manager->Update();
    ASSERT_EQ(3u, manager->GetLightTable().size());

    // Slots by light: 0 the spot, 1 the point light, 2 the directional one. Sorting by instance ID
    // makes the checks independent of the table's order.
    const Enlighten::LightRecord* records[3] = {};
    for (const GILightEntry& entry : manager->GetLightTable())
    {
        Geo::GeoGuid guid;
        guid.A = entry.hash.u64[0];
        guid.B = entry.hash.u64[1];
        const Enlighten::LightRecord* record = manager->GetUpdateManager()->FindLight(guid);
        ASSERT_NE(nullptr, record);
        records[entry.light == spot->GetInstanceID() ? 0 : entry.light == point->GetInstanceID() ? 1 : 2] = record;
    }
    // Three entries and three filled slots mean that no two entries landed on the same light.
    ASSERT_TRUE(records[0] && records[1] && records[2]);
    const Enlighten::LightRecord& s = *records[0];
    EXPECT_EQ(Enlighten::kLightKindSpot, s.m_Kind);
    EXPECT_EQ(0, s.m_VisibilityIndex);
    EXPECT_FLOAT_EQ(7.0f, s.m_Range);
    // Degrees to radians: 60 / 360 of a full turn is about 1.047. The cone angle checked below has
    // to be narrower than this outer angle.
    EXPECT_FLOAT_EQ(float(60.0 / 360.0 * 6.283185307179586), s.m_Angle);
    EXPECT_FLOAT_EQ(GetGISpotConeAngle(spot->GetLightData()), s.m_ConeAngle);
    EXPECT_LT(s.m_ConeAngle, s.m_Angle);
    // The engine's attenuation at the squared sample distances; the two
    // nearest entries are 0.
    ASSERT_TRUE(s.m_HasFalloff);
    EXPECT_EQ(0.0f, s.m_Falloff.m_Values[0]);
    EXPECT_EQ(0.0f, s.m_Falloff.m_Values[1]);
    // Sample distance falls as the index rises: about 0.68 at index 2, 0.25 at 8 and 1/14 at 14.
    // The falloff function takes the squared distance, hence each product.
    EXPECT_FLOAT_EQ(LightAttenuationFalloff(0.68138516f * 0.68138516f), s.m_Falloff.m_Values[2]);
    EXPECT_FLOAT_EQ(LightAttenuationFalloff(0.25f * 0.25f), s.m_Falloff.m_Values[8]);
    EXPECT_FLOAT_EQ(LightAttenuationFalloff(0.071428575f * 0.071428575f), s.m_Falloff.m_Values[14]);

    const Enlighten::LightRecord& p = *records[1];
    EXPECT_EQ(Enlighten::kLightKindPoint, p.m_Kind);
    EXPECT_FLOAT_EQ(3.0f, p.m_Range);
    EXPECT_TRUE(p.m_HasFalloff);
    // A squared length of 0 proves that all three components are 0: a point light carries no
    // direction.
    EXPECT_EQ(0.0f, p.m_Direction[0] * p.m_Direction[0] + p.m_Direction[1] * p.m_Direction[1] +
                        p.m_Direction[2] * p.m_Direction[2]);
    EXPECT_EQ(0.0f, p.m_ConeAngle);

    const Enlighten::LightRecord& d = *records[2];
    EXPECT_EQ(Enlighten::kLightKindDirectional, d.m_Kind);
    // Without a position to attenuate from, the directional light has no falloff table, and its
    // visibility index is -1 where the spot has 0.
    EXPECT_EQ(-1, d.m_VisibilityIndex);
    EXPECT_FALSE(d.m_HasFalloff);
}

TEST(GILightValues, ColourAndSpotConeFollowTheCurves)
{
    SharedLightData data(kMemTempAlloc);
    data.m_Type = kLightSpot;
    data.m_Color = ColorRGBA(0.5f, 1.0f, 0.0f, 1.0f);
    // With intensity and bounce both 1, the result is just the linearised colour: 0.5 becomes
    // 0.2140, while 0 and 1 map to themselves.
    data.m_Intensity = 1.0f;
    data.m_BounceIntensity = 1.0f;
    data.m_SpotAngle = 90.0f;
    float colour[4];
    GetGILightColor(data, colour);
    EXPECT_NEAR(0.2140411f, colour[0], 1e-6f);
    EXPECT_FLOAT_EQ(1.0f, colour[1]);
    EXPECT_FLOAT_EQ(0.0f, colour[2]);
    EXPECT_FLOAT_EQ(1.0f, colour[3]);
    // The cone is narrower than the light's 90 degrees: 2 * atan(0.71875) is about 1.246 radians,
    // or 71.4 degrees. The same data as a point light yields 0, so the type decides before the
    // angle is looked at.
    EXPECT_NEAR(2.0 * std::atan(0.71875), GetGISpotConeAngle(data), 1e-6);
    data.m_Type = kLightPoint;
    EXPECT_EQ(0.0f, GetGISpotConeAngle(data));
}

// One empty texel among coloured ones, with where the empty one sits.
struct DilationCase
{
    const char* name;
    int x, y;
    // Texels of the surrounding 3 x 3 square that lie inside the image, centre excluded: 3 at a
    // corner, 5 on an edge, 8 inside.
    int neighbours;
};

TEST(GIMetaEntries, AUVRectangleStretchesTheRenderersScaleOffset)
{
    struct Case
    {
        float st[4];
        float size[2], origin[2];
        float expected[4];
    };
    const Case cases[] = {
        {{1, 1, 0, 0}, {1, 1}, {0, 0}, {1, 1, 0, 0}},
        {{1, 1, 0, 0}, {0.5f, 0.25f}, {0.5f, 0.25f}, {2, 4, -1, -1}},
        {{0.5f, 0.5f, 0.25f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0}, {1, 1, -0.25f, 0.5f}},
        // A degenerate rectangle leaves the placement alone.
        {{0.5f, 0.5f, 0.25f, 0.5f}, {0, 1}, {0, 0}, {0.5f, 0.5f, 0.25f, 0.5f}},
    };
    for (const Case& c : cases)
    {
        // Worked on as a copy, because the function changes its argument in place and the table is
        // const.
        float st[4] = {c.st[0], c.st[1], c.st[2], c.st[3]};
        ApplyLightmapUVRectangle(st, c.size, c.origin);
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(c.expected[i], st[i]) << i;
    }
}

// Terrains as the terrain module reports them: one object, its lightmap
// placements and quad.
class FakeTerrains : public InertTerrainManager
{
public:
    bool GetTerrainLightmapInfo(Object* object, float lightmapST[2][4], const ShaderPropertySheet** properties) override
    {
        // The null test is needed on its own: terrain is null until a test sets it, and a null
        // object would otherwise match it.
        if (object == nullptr || object != terrain)
            return false;
        // Size taken from the member: the parameter is a pointer to rows, so its sizeof would not
        // give the 32 bytes of both placements.
        memcpy(lightmapST, st, sizeof(st));
        *properties = nullptr;
        return true;
    }
    Object* terrain = nullptr;
    // Two placements as scale x, scale y, offset x, offset y. They differ so that a test can tell
    // which one was used; the realtime entries are expected to take the second.
    float st[2][4] = {{1, 1, 0, 0}, {0.5f, 0.25f, 0.1f, 0.2f}};
};

TEST_F(GIUpdateTest, TerrainChunksArePlacedInTheirTerrainAndTheTerrainsLightmap)
{
    FakeTerrains terrains;
    terrains.terrain = objects.Make("Terrain", true);
    // The global slot now points at a local object, so it has to be cleared before the test's
    // scope ends.
    SetTerrainManager(&terrains);
    // A 2 x 2 grid of chunk systems; each system's renderer is the terrain.
    Map({{1, 0, 0, 0}, {2, 0, 8, 0}, {3, 0, 0, 8}, {4, 0, 8, 8}}, 1, false);
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    // Chunk j is system j with renderer entry j, and all four entries name the same terrain
    // object. The chunk can therefore be told only from the system, not from the renderer.
    for (int j = 0; j < 4; ++j)
    {
        mapping.m_Systems[size_t(j)].rendererIndex = j;
        mapping.m_Systems[size_t(j)].rendererSize = 1;
        EnlightenRendererInformation info;
        info.renderer.instanceID = terrains.terrain->GetInstanceID();
        info.dynamicLightmapSTInSystem = Vector4f(1, 1, 0, 0);
        info.systemId = j;
        mapping.m_Renderers.push_back(info);
    }
    EnlightenTerrainChunksInformation grid;
    grid.firstSystemId = 0;
    grid.numChunksInX = 2;
    grid.numChunksInY = 2;
    mapping.m_TerrainChunks.push_back(grid);
    mapping.BuildRendererLookup();

    // Guid(4) is system index 3, at column 1, row 1 of the 2 x 2 grid. Its share of the terrain is
    // scale 1/2 and offset 1/2 on both axes, hence four times 0.5.
    const std::vector<GIMetaRendererEntry> entries = CollectMetaRendererEntries(mapping, Guid(4));
    ASSERT_EQ(1u, entries.size());
    const float chunk[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    const float placed[4] = {0.5f, 0.25f, 0.1f, 0.2f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(chunk[i], entries[0].terrainScaleOffset[i]) << i;
        EXPECT_FLOAT_EQ(placed[i], entries[0].scaleOffset[i]) << i;
    }
    // Without the terrain module the same renderer is no terrain.
    SetTerrainManager(nullptr);
    const std::vector<GIMetaRendererEntry> plain = CollectMetaRendererEntries(mapping, Guid(4));
    ASSERT_EQ(1u, plain.size());
    // Falls back to the identity placement, and the offset is the 0 from the mapping entry instead
    // of the terrain's 0.1.
    EXPECT_EQ(1.0f, plain[0].terrainScaleOffset[0]);
    EXPECT_EQ(0.0f, plain[0].scaleOffset[2]);
    EXPECT_TRUE(CollectMetaRendererEntries(mapping, Guid(9)).empty());
}

TEST(GIDilation, EmptyTexelsAverageTheirClippedNeighbourhood)
{
    const int w = 4, h = 4;
    const DilationCase cases[] = {{"corner", 0, 0, 3}, {"edge", 2, 0, 5}, {"inside", 1, 2, 8}};
    for (const DilationCase& c : cases)
    {
        // Every other texel is (100, 200, 50) at alpha 255, except one
        // neighbour of half alpha with red 0 that pulls the weighted mean.
        std::vector<UInt8> image(size_t(w) * h * 4);
        for (int i = 0; i < w * h; ++i)
        {
            image[size_t(i) * 4 + 0] = 100;
            image[size_t(i) * 4 + 1] = 200;
            image[size_t(i) * 4 + 2] = 50;
            image[size_t(i) * 4 + 3] = 255;
        }
        const int empty = c.y * w + c.x;
        // Alpha 0 is what marks a texel as empty.
        image[size_t(empty) * 4 + 3] = 0;
        std::vector<UInt8> out(image.size());
        // The fourth argument counts downsamples and the fifth dilation steps: here the size stays
        // and empty texels are filled once. A filled texel comes out with alpha 255.
        DilateAndDownsample(image.data(), w, h, 0, 1, out.data(), nullptr);
        EXPECT_EQ(100, out[size_t(empty) * 4 + 0]) << c.name;
        EXPECT_EQ(200, out[size_t(empty) * 4 + 1]) << c.name;
        EXPECT_EQ(255, out[size_t(empty) * 4 + 3]) << c.name;

        // Half the neighbours black at alpha 255 shows how many were counted:
        // the neighbour at the first position is made red 0.
        const int nx = c.x == 0 ? 1 : c.x - 1;
        const int neighbour = c.y * w + nx;
        image[size_t(neighbour) * 4 + 0] = 0;
        DilateAndDownsample(image.data(), w, h, 0, 1, out.data(), nullptr);
        // With one of n neighbours at red 0, the mean is 100 * (n - 1) / n: 66 at the corner, 80
        // on the edge, 87 inside. A wrong neighbour count would shift it. The tolerance of 1
        // covers the truncation to int.
        const int expected = int(100.0f * float(c.neighbours - 1) / float(c.neighbours) / 255.0f * 255.0f);
        EXPECT_NEAR(expected, out[size_t(empty) * 4 + 0], 1) << c.name << ": " << c.neighbours << " neighbours";
    }
}

TEST(GIDilation, ChartIdsKeepChartsApartOnlyWhenTheSizesMatch)
{
    const int w = 4, h = 2;
    std::vector<UInt8> image(size_t(w) * h * 4, 0);
    // Left half chart 1, red; right half chart 2, empty.
    std::vector<SInt32> ids(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            ids[size_t(y * w + x)] = x < 2 ? 1 : 2;
            if (x < 2)
            {
                image[size_t(y * w + x) * 4 + 0] = 255;
                image[size_t(y * w + x) * 4 + 3] = 255;
            }
        }
    GITextureImage charts;
    // Points into ids, whose 32-bit chart numbers are read as texel data, so ids must stay alive
    // and unresized while charts is in use.
    charts.texels = reinterpret_cast<UInt8*>(ids.data());
    charts.width = w;
    charts.height = h;
    std::vector<UInt8> out(image.size());
    DilateAndDownsample(image.data(), w, h, 0, 1, out.data(), &charts);
    // Texel 2 is the first of chart 2 in the top row and touches the red half. It stays empty
    // because its filled neighbours belong to chart 1.
    EXPECT_EQ(0, out[size_t(2) * 4 + 3]) << "no dilation across charts";

    // A chart image of another size does not line up: it is not used.
    charts.width = 2;
    charts.height = 4;
    DilateAndDownsample(image.data(), w, h, 0, 1, out.data(), &charts);
    // Red is the full 255 although just two of its five neighbours are red: the mean is weighted
    // by alpha, so empty neighbours do not darken it.
    EXPECT_EQ(255, out[size_t(2) * 4 + 0]);
    EXPECT_NE(0, out[size_t(2) * 4 + 3]);

    // One downsample: 2 x 1, each the 2 x 2 mean.
    std::vector<UInt8> half(size_t(2) * 1 * 4);
    DilateAndDownsample(image.data(), w, h, 1, 0, half.data(), nullptr);
    // Without a dilation step the empty right half stays black, so the two output texels show the
    // halves separately: byte 0 is the left red, byte 4 the right red.
    EXPECT_EQ(255, half[0]);
    EXPECT_EQ(0, half[4]);
}
} // namespace

namespace
{
TEST(GIDebugTextures, InputPointsLayOutInANearSquare)
{
    const struct
    {
        // The sizes fit width = floor(sqrt(points)), at least 1, and height = points / width + 1
        // in whole numbers. 10 points give 3 and 10 / 3 + 1 = 4; 16 give 4 and 5, a spare row even
        // for a perfect square; 0 still gives a 1 x 1 texture.
        int points, width, height;
    } cases[] = {{10, 3, 4}, {0, 1, 1}, {1, 1, 2}, {16, 4, 5}};
    for (const auto& c : cases)
    {
        int width = 0, height = 0;
        GetInputWorkspaceTextureSize(c.points, width, height);
        EXPECT_EQ(c.width, width) << c.points;
        EXPECT_EQ(c.height, height) << c.points;
    }
}

TEST_F(GIUpdateTest, DebugTexturesFollowTheirKeysAndCyclingWraps)
{
    LoadTwoSystems();
    Flat(0.5f);
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    for (int s = 0; s < 2; ++s)
    {
        EnlightenRendererInformation renderer;
        // Invented IDs with no object behind them: the mapping stores just the number, and 5000 is
        // looked for again when the selection is checked.
        renderer.renderer.instanceID = 5000 + s;
        renderer.systemId = s;
        mapping.m_Renderers.push_back(renderer);
    }
    mapping.BuildRendererLookup();
    manager->Update();

    // The key decides whether a view has to be rebuilt. The extra update below is a solver step
    // with no material change, so the irradiance key must move and the albedo key must not.
    const Hash128 albedoKey = ComputeGIDebugTextureKey(*manager, Guid(1), kGITextureAlbedo);
    const Hash128 irradianceKey = ComputeGIDebugTextureKey(*manager, Guid(1), kGITextureIrradiance);
    manager->Update();
    EXPECT_EQ(albedoKey, ComputeGIDebugTextureKey(*manager, Guid(1), kGITextureAlbedo))
        << "a solver step does not rebuild an albedo view";
    EXPECT_NE(irradianceKey, ComputeGIDebugTextureKey(*manager, Guid(1), kGITextureIrradiance));

    Texture2D* irradiance = BuildSystemTextureForType(*manager, Guid(1), kGITextureIrradiance);
    ASSERT_NE(nullptr, irradiance);
    EXPECT_EQ(8, irradiance->GetDataWidth());
    EXPECT_EQ(8, irradiance->GetDataHeight());
    Texture2D* albedo = BuildSystemTextureForType(*manager, Guid(1), kGITextureAlbedo);
    ASSERT_NE(nullptr, albedo) << "the material buffers exist once the update ran";
    EXPECT_EQ(4, albedo->GetDataWidth());
    EXPECT_EQ(nullptr, BuildSystemTextureForType(*manager, Guid(9), kGITextureAlbedo)) << "no such system";
    EXPECT_EQ(nullptr, BuildSystemTextureForType(*manager, Guid(1), kGITextureCharting))
        << "the charting view has the irradiance's size but no texels";
    // The input workspace's view: the kit's workspaces carry no points, so
    // one black texel, its lighting copied through the update manager.
    Texture2D* input = BuildSystemTextureForType(*manager, Guid(1), kGITextureInputWorkspace);
    ASSERT_NE(nullptr, input);
    EXPECT_EQ(1, input->GetDataWidth());
    EXPECT_EQ(1, input->GetDataHeight());
    // The built textures belong to the caller, so the test deletes them.
    Object::Delete(input);
    Object::Delete(irradiance);
    Object::Delete(albedo);

    GIDebugVisualisation view;
    // The selection starts at index 0 over the two renderer entries: +1 gives 1, +1 again wraps to
    // 0, and -1 from there wraps back to 1.
    view.CycleSystem(1);
    EXPECT_EQ(1, view.GetSelectedIndex());
    EXPECT_EQ(Guid(2), view.GetSelectedSystem());
    view.CycleSystem(1);
    EXPECT_EQ(0, view.GetSelectedIndex()) << "from the last entry to the first";
    EXPECT_EQ(5000, view.GetSelectedRenderer());
    view.CycleSystem(-1);
    EXPECT_EQ(1, view.GetSelectedIndex());
}

TEST_F(GIUpdateTest, TheDebugViewRebuildsItsTextureOnlyForANewKeyAndCyclesByItself)
{
    LoadTwoSystems();
    Flat(0.5f);
    EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    std::vector<Object*> renderers;
    for (int s = 0; s < 2; ++s)
    {
        // Any object with an instance ID will do for the mapping, and a texture needs no game
        // object. The test owns both and deletes them at the end.
        Object* renderer = CreateObject<Texture2D>();
        renderers.push_back(renderer);
        EnlightenRendererInformation info;
        info.renderer.instanceID = renderer->GetInstanceID();
        info.systemId = s;
        mapping.m_Renderers.push_back(info);
    }
    mapping.BuildRendererLookup();
    manager->Update();

    GIDebugVisualisation view;
    view.SetType(kGITextureIrradiance);
    view.CycleSystem(1);
    view.Render(*manager);
    Texture2D* first = view.GetTexture();
    ASSERT_NE(nullptr, first);
    view.Render(*manager);
    EXPECT_EQ(first, view.GetTexture()) << "same key, same texture";
    manager->Update();
    // The solver step changed the irradiance key, so this render rebuilds. Only a non-null result
    // is checked, as comparing addresses would prove nothing if the new texture reused the old
    // one's memory.
    view.Render(*manager);
    EXPECT_NE(nullptr, view.GetTexture());

    // Auto-cycling steps on the first render past the interval (a clock
    // already running, so the test does not depend on being its first reader).
    ScriptedClock clock(10.0);
    // The first argument turns cycling on and the second pauses it. While paused, the render keeps
    // index 1.
    view.SetAutoCycle(true, true);
    view.Render(*manager);
    EXPECT_EQ(1, view.GetSelectedIndex()) << "paused";
    view.SetAutoCycle(true, false);
    view.Render(*manager);
    EXPECT_EQ(0, view.GetSelectedIndex());
    // The clock is not advanced between the two renders, so no time has passed since the step from
    // 1 to 0 and the selection must stay.
    view.Render(*manager);
    EXPECT_EQ(0, view.GetSelectedIndex()) << "within the interval";
    for (Object* renderer : renderers)
        Object::Delete(renderer);
}

TEST_F(GIUpdateTest, IrradianceViewOfATerrainGridSpansItsChunks)
{
    // A 2 x 2 grid of 8 x 8 chunk systems in one 32 x 32 atlas.
    Map({{1, 0, 0, 0}, {2, 0, 8, 0}, {3, 0, 0, 8}, {4, 0, 8, 8}}, 1);
    // The grid covers systems 0 to 3, two per row and two rows, matching the atlas positions
    // mapped above.
    EnlightenTerrainChunksInformation grid;
    grid.firstSystemId = 0;
    grid.numChunksInX = 2;
    grid.numChunksInY = 2;
    settings->GetEnlightenSceneMapping().m_TerrainChunks.push_back(grid);
    Load();
    // Asking for one chunk gives a view of the whole grid. No Update runs first: after the load
    // the view can already be built.
    Texture2D* irradiance = BuildSystemTextureForType(*manager, Guid(1), kGITextureIrradiance);
    ASSERT_NE(nullptr, irradiance);
    // 2 * 8 - 1: one texel less than the two 8-texel chunks laid side by side.
    EXPECT_EQ(15, irradiance->GetDataWidth());
    EXPECT_EQ(15, irradiance->GetDataHeight());
    Object::Delete(irradiance);
}
} // namespace
