// Script code playing a hierarchy of particle systems through the generated
// binding: the managed walk reaches every system below the one played, the
// next frame's step fills them, and Stop and Clear empty them again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Camera/RenderNode.h"
#include "Runtime/GfxDevice/tests/FakeGfxDevice.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/ParticleSystem/ParticleAnimator.h"
#include "Runtime/ParticleSystem/ParticleEmitter.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/PlayerLoop/PlayerLoopHooks.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsRuntime.h"
#include "game/JsRuntime/tests/JsScriptEval.h"
#include "game/JsRuntime/tests/JsTestData.h"
#include "managed/engine/ParticleSystem.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ScriptWorld.h"
#include "tests/support/SettableTimeManager.h"
#include "tests/support/SynchronousJobs.h"

namespace js_particle_binding_tests
{
// Runs script text against native particle components and checks both what the script reads back
// and what the engine holds. The tests send statements through Eval and compare the strings Text
// returns, so numbers, booleans and lists are all matched as text. Variables a script declares
// with var stay reachable in later calls, which is how one test builds up its state and how
// RendererOf finds a system by name. Both fixtures start the script runtime per suite and a fresh
// world with the binding glue per test, and shut the JS runtime down before the objects under it.
void Ready(bool ok)
{
    // A fatal assertion returns from this callback alone. SetUp carries on, which is why it also
    // asserts the result of StartWithBindingGlue.
    ASSERT_TRUE(ok);
}

class JsParticleBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        world.Start();
        // The engine keeps a pointer to a member of this fixture, so TearDown has to reset it to
        // null before the fixture is destroyed.
        SetGfxDevice(&device);
        time = std::make_unique<SettableTimeManager>();
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
    }
    void TearDown() override
    {
        // The JS runtime goes first, while the world its objects belong to still exists. The
        // vertex format manager is destroyed before the device pointer is cleared.
        JsRuntime::Shutdown();
        time.reset();
        world.Stop();
        DestroyMeshVertexFormatManager();
        SetGfxDevice(nullptr);
    }

    // One frame of the particle stages of the player loop.
    void Frame()
    {
        // The clock moves before the hooks run, so that they work with the new frame's time.
        time->Frame(0.1);
        // Update comes before finish, as listed. A slot without a hook is skipped silently, so a
        // stage that was not registered shows up later as a particle count that did not grow, not
        // as a failure here.
        for (int slot : {kParticleUpdateHookSlot, kParticleFinishHookSlot})
            if (PlayerLoopHook hook = GetPlayerLoopHooks().slots[slot])
                hook();
    }

    // The renderer beside the system a script variable holds.
    static ParticleSystemRenderer* RendererOf(const char* variable)
    {
        // GetProperty's result is picked up by the GetObjectId call on the next line, so keep the
        // two together. From there the path is object id, managed object, native object, system,
        // game object, renderer.
        JsNativeApi::GetProperty(0, System::String::New(variable));
        auto* managed = ro2ded::As<DazazEngine::ParticleSystem>(JsRuntime::GetObjectById(JsNativeApi::GetObjectId(3)));
        Object* native =
            managed != nullptr ? GetCachedNativePtr(reinterpret_cast<ScriptingObjectPtr>(managed)) : nullptr;
        // The cast gives null both for a null pointer and for an object of another kind, so one
        // check at the end covers each earlier step that failed.
        auto* system = dynamic_cast<ParticleSystem*>(native);
        return system != nullptr ? system->GetGameObject().QueryComponent<ParticleSystemRenderer>() : nullptr;
    }

    // Draws the three systems' billboards in one batch through the recording
    // device; the vertex count of each system's range.
    std::vector<UInt32> DrawnVertices()
    {
        // The names are script globals, so a test must have declared p, a and b before calling
        // this. Their order here is also the order of the returned counts.
        std::vector<ParticleSystemRenderer*> renderers = {RendererOf("p"), RendererOf("a"), RendererOf("b")};
        std::vector<BaseRenderer*> bases;
        for (ParticleSystemRenderer* renderer : renderers)
        {
            // An ASSERT cannot be used in a function that returns a value. The empty vector makes
            // the caller's size check fail instead.
            EXPECT_NE(nullptr, renderer);
            if (renderer == nullptr)
                return {};
            bases.push_back(renderer);
        }
        const Matrix4x4f view = Matrix4x4f::identity;
        ParticleSystemRenderer::PrepareForCamera(bases.data(), int(bases.size()), nullptr, &view);
        device.FinishPendingDynamicGeometry();
        RenderNodeQueue queue;
        // The same three sizes the node queue, the entry array and the batch, and must match the
        // number of renderers above.
        queue.Reset(3);
        RenderNodeScratch scratch(queue);
        RenderNodeItem entries[3];
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(renderers[i]->FillRenderNode(queue.nodes[i], scratch)) << i;
            entries[i] = {i, 0};
        }
        RenderNodeBatch batch;
        batch.entries = entries;
        batch.count = 3;
        const size_t callsBefore = device.VBO().drawCalls.size();
        ParticleSystemRenderer::DrawBillboards(queue, batch, nullptr);
        std::vector<UInt32> counts;
        // Counts are taken only if the batch added exactly one draw call. Three separate calls,
        // one for each system, would leave the result empty and fail the caller's check for three
        // ranges.
        if (device.VBO().drawCalls.size() == callsBefore + 1)
            for (const DynamicDrawRange& range : device.VBO().drawCalls.back())
                counts.push_back(range.vertexCount);
        queue.Cleanup();
        return counts;
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;
    FakeGfxDevice device;
    SynchronousJobs jobs;
    // Held by pointer because it is created after world.Start() and must be gone before
    // world.Stop(), which a plain member could not manage.
    std::unique_ptr<SettableTimeManager> time;
};

TEST_F(JsParticleBindingTest, PlayOnAParentFillsItsChildSystemsAndStopAndClearEmptyThem)
{
    // Parenting comes before the Stop, whose first argument includes the children, so all three
    // begin stopped and empty whatever state they were created in.
    ASSERT_TRUE(Eval("function system(name) {"
                     " return ScriptComponentApi.AddComponent(new DazazEngine.GameObject(name),"
                     " 'DazazEngine.ParticleSystem'); }"
                     "var p = system('parent'); var a = system('a'); var b = system('b');"
                     "a.transform.SetParent(p.transform); b.transform.SetParent(p.transform);"
                     "p.Stop(true, DazazEngine.ParticleSystemStopBehavior.StopEmittingAndClear);"
                     "function counts() { return [p, a, b].map(function (s) { return s.particleCount; }).join(','); }"
                     "function playing() { return [p, a, b].map(function (s) { return s.isPlaying; }).join(','); }"));
    ASSERT_EQ("0,0,0", Text("counts()"));
    ASSERT_EQ("false,false,false", Text("playing()"));

    ASSERT_TRUE(Eval("p.Play();"));
    // Play() without arguments includes the children, and the playing state is visible at once,
    // before a frame has run.
    EXPECT_EQ("true,true,true", Text("playing()"));
    Frame();
    Frame();
    // Only a count above zero is required, so the test does not depend on the default emission
    // rate. The real counts are printed on failure.
    EXPECT_EQ("true,true,true", Text("[p, a, b].map(function (s) { return s.particleCount > 0; }).join(',')"))
        << Text("counts()");
    EXPECT_EQ("true", Text("p.IsAlive()"));
    // The next frame draws the particles of all three.
    const std::vector<UInt32> drawn = DrawnVertices();
    ASSERT_EQ(3u, drawn.size());
    const char* names[3] = {"p", "a", "b"};
    // Each billboard is a quad of four vertices, so a system with 2 particles must have a range of
    // 8.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Text(std::string(names[i]) + ".particleCount * 4"), std::to_string(drawn[i])) << names[i];

    // Stop() lets the particles live on; stopping with clear empties them.
    ASSERT_TRUE(Eval("p.Stop();"));
    EXPECT_EQ("true", Text("a.particleCount > 0"));
    ASSERT_TRUE(Eval("p.Stop(true, DazazEngine.ParticleSystemStopBehavior.StopEmittingAndClear);"));
    EXPECT_EQ("0,0,0", Text("counts()"));

    ASSERT_TRUE(Eval("p.Play();"));
    Frame();
    Frame();
    EXPECT_EQ("true", Text("b.particleCount > 0"));
    // The systems are still playing here, so the counts are read before another frame can emit
    // again.
    ASSERT_TRUE(Eval("p.Clear();"));
    EXPECT_EQ("0,0,0", Text("counts()"));
}
} // namespace js_particle_binding_tests

namespace js_particle_binding_tests
{
// The game scales an effect through the main module's members: each write
// reaches the engine's record, and reading back through another module value
// sees it.
TEST_F(JsParticleBindingTest, AScriptScalesAnEffectThroughTheMainModule)
{
    ASSERT_TRUE(Eval("var p = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('fx'),"
                     " 'DazazEngine.ParticleSystem');"
                     "var m = p.main; m.simulationSpeed = 2; m.startSpeedMultiplier = 4;"
                     " m.startSizeMultiplier = 3; m.gravityModifierMultiplier = 0.5;"
                     " m.startRotationZMultiplier = 1.5; p.emission.enabled = false;"));
    // Two values are read under another name than they were written: startSizeMultiplier comes
    // back as startSizeXMultiplier, and startRotationZMultiplier as startRotationMultiplier. All
    // the numbers are exact in binary floating point, so comparing text is reliable.
    EXPECT_EQ("2,4,3,0.5,1.5,false",
              Text("[p.main.simulationSpeed, p.main.startSpeedMultiplier, p.main.startSizeXMultiplier,"
                   " p.main.gravityModifierMultiplier, p.main.startRotationMultiplier, p.emission.enabled].join(',')"));
    ASSERT_TRUE(Eval("p.main.simulationSpace = DazazEngine.ParticleSystemSimulationSpace.World;"));
    EXPECT_EQ("1", Text("p.main.simulationSpace"));
}

// The other modules reach scripts through the binding the same way, their
// indexed members and fixed counts included.
TEST_F(JsParticleBindingTest, AScriptReachesTheOtherModules)
{
    ASSERT_TRUE(Eval("var p = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('fx'),"
                     " 'DazazEngine.ParticleSystem');"
                     "p.noise.frequency = 2; p.trail.textureMode = 3; p.lights.maxLights = 7;"
                     " p.velocityOverLifetime.space = DazazEngine.ParticleSystemSimulationSpace.Custom;"
                     " p.collision.SetPlane(9, p.transform); p.trigger.SetCollider(-1, p.transform);"
                     " p.textureSheetAnimation.numTilesX = 0;"));
    // Not everything comes back as written: the velocity space set to Custom reads 0, and a tile
    // count of 0 reads 1. The two sixes are fixed slot counts, not the number of slots in use.
    EXPECT_EQ("2,3,7,0,6,6,1,0",
              Text("[p.noise.frequency, p.trail.textureMode, p.lights.maxLights, p.velocityOverLifetime.space,"
                   " p.collision.maxPlaneCount, p.trigger.maxColliderCount, p.textureSheetAnimation.numTilesX,"
                   " p.subEmitters.subEmittersCount].join(',')"));
    // Indices out of range land on the nearest slot: plane 9 went to 5, the last of six, and
    // collider -1 went to 0.
    EXPECT_EQ("true,true", Text("[p.collision.GetPlane(5) == p.transform, p.trigger.GetCollider(0) == p.transform]"
                                ".join(',')"));
}

// A script emits particles with start values of its own through an emission
// parameters value; a start value that is not finite is refused and the value
// keeps what it had.
TEST_F(JsParticleBindingTest, AScriptEmitsWithItsOwnStartValues)
{
    ASSERT_TRUE(Eval("var p = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('fx'),"
                     " 'DazazEngine.ParticleSystem');"
                     "p.Stop(true, DazazEngine.ParticleSystemStopBehavior.StopEmittingAndClear);"
                     "var ep = new DazazEngine.ParticleSystem.EmitParams();"
                     "ep.position = {x: 1, y: 2, z: 3}; ep.startLifetime = 4; ep.startSize = 0.5;"
                     "p.Emit(ep, 3);"));
    // No frame has run, so Emit adds its particles immediately. The earlier clear makes these
    // three the only ones.
    EXPECT_EQ("3", Text("p.particleCount"));
    ParticleSystemRenderer* renderer = RendererOf("p");
    ASSERT_NE(nullptr, renderer);
    ParticleSystem* system = renderer->GetGameObject().QueryComponent<ParticleSystem>();
    ParticleRecord records[3];
    ASSERT_EQ(3u, system->GetParticles(records, 3));
    // The last of the three is examined, which shows that the start values are not applied to the
    // first particle only.
    EXPECT_EQ(2.0f, records[2].position[1]);
    EXPECT_EQ(4.0f, records[2].startLifetime);
    EXPECT_EQ(0.5f, records[2].startSize[0]);

    LogCapture log;
    ASSERT_TRUE(Eval("ep.startSize = NaN; ep.position = {x: Infinity, y: 0, z: 0};"));
    // The earlier 0.5 and 1 remain, and each of the two refused writes logs its own warning.
    EXPECT_EQ("0.5,1", Text("[ep.startSize, ep.position.x].join(',')"));
    EXPECT_EQ(2, log.CountMessages("is not finite", kLogTypeWarning));
}

// A script gives an effect its bursts and reads them back through the
// emission module: twelve keep the first eight, the script's own array is
// filled in place from the start (a short one takes what fits, a long one
// keeps its tail) with the count returned, and the next frame emits the burst
// at time 0.
TEST_F(JsParticleBindingTest, AScriptSetsAndReadsTheEmissionBursts)
{
    ASSERT_TRUE(Eval("var p = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('fx'),"
                     " 'DazazEngine.ParticleSystem');"
                     "var B = DazazEngine.ParticleSystem.Burst; var list = [];"
                     "for (var i = 0; i < 12; ++i) list.push(new B(i * 0.5, 5 + i, 9 + i, 3, 0.25));"
                     "p.emission.SetBursts(list);"));
    EXPECT_EQ("8", Text("p.emission.burstCount"));
    ASSERT_TRUE(Eval("var got = [new B(0, 0), new B(0, 0), new B(0, 0)];"
                     " var n = p.emission.GetBursts(got); var b = got[2];"));
    // Element 2 was built with i = 2: time 2 * 0.5 = 1, minimum 5 + 2 = 7, maximum 9 + 2 = 11.
    EXPECT_EQ("3,3,1,7,11,3,0.25",
              Text("[n, got.length, b.time, b.minCount, b.maxCount, b.cycleCount, b.repeatInterval].join(',')"));
    ASSERT_TRUE(Eval("var ten = []; for (var i = 0; i < 10; ++i) ten.push(new B(-1, 0));"
                     " var n10 = p.emission.GetBursts(ten);"));
    // Eight are stored, so indices 0 to 7 are overwritten, the last with time 7 * 0.5 = 3.5. Index
    // 9 keeps its -1.
    EXPECT_EQ("8,10,3.5,-1", Text("[n10, ten.length, ten[7].time, ten[9].time].join(',')"));
    EXPECT_EQ("0", Text("p.emission.GetBursts(null)"));
    // With two arguments the single count serves as both minimum and maximum, and the burst has
    // one cycle.
    EXPECT_EQ("1,4,4", Text("[new B(0, 4).cycleCount, new B(0, 4).minCount, new B(0, 4).maxCount].join(',')"));
    ASSERT_TRUE(Eval("p.emission.SetBursts(list, 2);"));
    EXPECT_EQ("2", Text("p.emission.burstCount"));
    // Reading into null returns 0, but setting null raises. The script catches the exception and
    // turns it into text, and the next check shows the two stored bursts survived.
    EXPECT_EQ("raised", Text("(function(){ try { p.emission.SetBursts(null); return 'none'; }"
                             " catch (e) { return 'raised'; } })()"));
    EXPECT_EQ("2", Text("p.emission.burstCount"));

    // With the rate at zero the burst is the only source of particles, and its equal minimum and
    // maximum make the count exactly 6.
    ASSERT_TRUE(Eval("p.Stop(true, DazazEngine.ParticleSystemStopBehavior.StopEmittingAndClear);"
                     " p.emission.rateOverTimeMultiplier = 0; p.emission.SetBursts([new B(0, 6)]); p.Play();"));
    Frame();
    EXPECT_EQ("6", Text("p.particleCount"));
}

// A script's NaN or infinite playback time is refused with a warning: the
// system keeps its time instead of emitting up to its particle limit.
TEST_F(JsParticleBindingTest, AScriptsTimeThatIsNotFiniteIsRefused)
{
    ASSERT_TRUE(Eval("var p = ScriptComponentApi.AddComponent(new DazazEngine.GameObject('fx'),"
                     " 'DazazEngine.ParticleSystem'); p.Simulate(0.5); var kept = p.time;"));
    LogCapture log;
    // The last Simulate also asks for a restart. It must be refused before that happens, or the
    // time would no longer equal the kept value.
    ASSERT_TRUE(Eval("p.time = NaN; p.time = Infinity; p.Simulate(-Infinity, true, true);"));
    EXPECT_EQ(2, log.CountMessages("ParticleSystem.time:", kLogTypeWarning));
    EXPECT_EQ(1, log.CountMessages("ParticleSystem.Simulate(t): -inf is not finite", kLogTypeWarning));
    EXPECT_EQ("true", Text("p.time == kept"));
}
} // namespace js_particle_binding_tests

namespace js_legacy_particle_binding_tests
{
// An emitter kind of the test's own: the engine's emitter is abstract.
class ScriptedLegacyEmitter : public ParticleEmitter
{
    REGISTER_CLASS(ScriptedLegacyEmitter, ParticleEmitter);

public:
    ScriptedLegacyEmitter(MemoryLabel label, ObjectCreationMode mode) : ParticleEmitter(label, mode) {}
    // Left empty because this test checks settings, not particle data.
    void SetupParticles(dynamic_array<LegacyParticle>&, const Vector3f&, const Matrix3x3f&, size_t) override {}
};

void Ready(bool ok)
{
    ASSERT_TRUE(ok);
}

class JsLegacyParticleBindingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ScriptWorld::StartRuntime("jsruntime_tests")); }
    void SetUp() override
    {
        // The emitter class has to be in the type registry before CreateObject can make one, so it
        // is registered while the object world starts. Scripting is then started separately.
        StartObjectWorld([](TypeRegistry& registry) { RegisterTestClass<ScriptedLegacyEmitter>(registry, 9743); });
        world.StartScripting();
        ASSERT_TRUE(js_test_data::StartWithBindingGlue(&Ready));
        go = CreateObject<GameObject>();
        // The script finds the object by this name.
        go->SetName("embers");
        go->AddComponentInternal(CreateObject<Transform>());
        emitter = CreateObject<ScriptedLegacyEmitter>();
        go->AddComponentInternal(emitter);
        animator = CreateObject<ParticleAnimator>();
        go->AddComponentInternal(animator);
        // Activation comes last, once the transform, emitter and animator are all attached.
        go->Activate();
    }
    void TearDown() override
    {
        JsRuntime::Shutdown();
        // This needs a live emitter, so it comes before the hierarchy is destroyed, which takes
        // the components along.
        emitter->UpdateManagerState(false);
        DestroyGameObjectHierarchy(*go);
        world.StopScripting();
        StopObjectWorld();
    }

    static bool Eval(const std::string& source) { return js_script_eval::Eval(source); }
    static std::string Text(const std::string& expression) { return js_script_eval::Text(expression); }

    ScriptWorld world;
    // These three are borrowed pointers and dangle once TearDown has destroyed the hierarchy.
    GameObject* go = nullptr;
    ScriptedLegacyEmitter* emitter = nullptr;
    ParticleAnimator* animator = nullptr;
};

// Scripts switch a legacy emitter on, size it and set its velocities and its
// animator's forces; a size that is not finite is refused with a warning.
TEST_F(JsLegacyParticleBindingTest, AScriptDrivesTheLegacyEmitterAndAnimator)
{
    ASSERT_TRUE(Eval("var go = DazazEngine.GameObject.Find('embers');"
                     "var e = go.transform.GetComponent('ParticleEmitter');"
                     " var a = go.transform.GetComponent('ParticleAnimator');"
                     "e.minSize = -1; e.maxSize = 2; e.worldVelocity = {x: 0, y: 3, z: 0};"
                     " e.localVelocity = {x: 1, y: 0, z: 0}; e.set_emit(true);"
                     " a.force = {x: 0, y: -9, z: 0}; a.rndForce = {x: 0.5, y: 0, z: 0};"
                     " a.set_autodestruct(true);"));
    // The minimum size of -1 is raised to 0, while the other settings return unchanged.
    EXPECT_EQ("0,2,3,1,0,-9,0.5",
              Text("[e.minSize, e.maxSize, e.worldVelocity.y, e.localVelocity.x, e.particleCount, a.force.y,"
                   " a.rndForce.x].join(',')"));
    EXPECT_TRUE(emitter->GetEmit());
    EXPECT_EQ(Vector3f(0, -9, 0), animator->force);
    // The script passes true, but the animator stores a state, and true becomes the armed one.
    EXPECT_EQ(ParticleAnimator::kAutodestructArmed, animator->GetAutodestruct());

    LogCapture log;
    ASSERT_TRUE(Eval("e.maxSize = NaN;"));
    // The native value is still the 2 set earlier, so the refused write did not reach the emitter.
    EXPECT_EQ(2.0f, emitter->GetMaxSize());
    EXPECT_EQ(1, log.CountMessages("ParticleEmitter.maxSize: nan is not finite", kLogTypeWarning));
}
} // namespace js_legacy_particle_binding_tests
