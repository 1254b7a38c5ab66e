/*
 * Checks how LightsModule chooses which particles carry a light, turns each lit particle into a
 * light node, and hands visible nodes to a camera as records. The first two tests drive the
 * selection alone on plain particle buffers. The rest use a fixture that sets the light bits by
 * hand, so they depend only on the later stages: PrepareForUpdate, UpdateLightNodes, then
 * AddVisibleLights. Each record holds a reference to its node, so a test that collects records has
 * to release them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/ParticleSystem/LightsModule.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/tests/ParticleModuleTestSupport.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"

namespace lights_module_tests
{
using particle_module_test::MakeParticles;

// Copies the bits of the live particles into a vector, so that one comparison covers the whole
// buffer and a failure prints every bit.
std::vector<bool> Bits(const ParticleBuffer& particles)
{
    std::vector<bool> bits;
    for (size_t i = 0; i < particles.GetCount(); ++i)
        bits.push_back(particles.lightBits.test(i));
    return bits;
}

TEST(LightsModule, AnEvenRatioPicksEveryFourthAndCarriesItsRemainder)
{
    LightsModule module;
    module.ratio = 0.25f;
    module.randomDistribution = false;
    ParticleBuffer particles;
    MakeParticles(particles, 8);
    particles.EnableLightBits();
    // Each particle adds 0.25 to a running sum and the one that brings it to 1 is lit: indices 3
    // and 7. Eight particles leave no remainder, so the next part starts from zero.
    module.SelectNewParticles(particles, 0, 8);
    EXPECT_EQ((std::vector<bool>{false, false, false, true, false, false, false, true}), Bits(particles));
    // 2 then 2 more: the remainder carries, so the fourth of them is lit;
    // padding past the new particles is cleared.
    MakeParticles(particles, 4);
    particles.EnableLightBits();
    // Two particles bring the sum to 0.5 and light nothing. The next call goes on to 0.75 and then
    // 1, which lights index 1.
    module.SelectNewParticles(particles, 0, 2);
    EXPECT_EQ((std::vector<bool>{false, false, false, false}), Bits(particles));
    module.SelectNewParticles(particles, 0, 2);
    EXPECT_EQ((std::vector<bool>{false, true, false, false}), Bits(particles));
}

TEST(LightsModule, RandomRatiosZeroAndOneTakeNoneAndAll)
{
    ParticleSystemSettings settings;
    settings.randomSeed = 77;
    LightsModule module;
    module.ResetSeed(settings);
    ParticleBuffer particles;
    MakeParticles(particles, 12);
    particles.EnableLightBits();
    module.ratio = 0.0f;
    module.SelectNewParticles(particles, 0, 12);
    EXPECT_EQ(std::vector<bool>(12, false), Bits(particles));
    module.ratio = 1.0f;
    module.SelectNewParticles(particles, 0, 12);
    EXPECT_EQ(std::vector<bool>(12, true), Bits(particles));
    // Half: the draws of the seeded generator, in order.
    module.ResetSeed(settings);
    module.ratio = 0.5f;
    module.SelectNewParticles(particles, 0, 12);
    // A second generator with the same seed predicts the picks: one draw per particle, lit when
    // the draw is at most the ratio. The module was reseeded just before, so draws used by the
    // earlier selections cannot shift the sequence.
    XorshiftRandom random;
    random.Seed(77);
    for (size_t i = 0; i < 12; ++i)
        EXPECT_EQ(random.GetFloat() <= 0.5f, particles.lightBits.test(i)) << i;
}

class LightsWorld : public ParticleWorld
{
protected:
    // A camera at the origin looking down -z, 60 degrees, near 0.3, far 100.
    static LightCullCameraInputs MakeCamera()
    {
        LightCullCameraInputs camera;
        Matrix4x4f projection;
        projection.SetPerspective(60.0f, 1.0f, 0.3f, 100.0f);
        SetLightCullCameraInputs(camera, Matrix4x4f::identity, projection, 0.3f, 100.0f);
        return camera;
    }
    // A world-space system with count lit particles 10 in front of the
    // camera and a template light of the type.
    ParticleSystem* MakeLitSystem(size_t count, int lightType)
    {
        ParticleSystem* system = MakeBareSystem();
        // World simulation lets the positions written below be compared directly with the node
        // positions.
        system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
        GameObject* lamp = objects.Make("lamp");
        light = CreateObject<Light>();
        lamp->AddComponentInternal(light);
        light->SetType(lightType);
        light->SetRange(3.0f);
        light->SetIntensity(2.0f);
        LightsModule& lights = system->GetModules().lights;
        lights.SetEnabled(true);
        lights.light = PPtr<Light>(light);
        // With the per-particle factors off, the nodes take the template's range of 3 and
        // intensity of 2 unchanged.
        lights.color = lights.range = lights.intensity = false;
        FillParticles(*system, count);
        ParticleBuffer& p = system->GetParticles();
        p.EnableLightBits();
        for (size_t i = 0; i < count; ++i)
        {
            // x runs through -2, -1, 0, 1, 2 and starts over at index 5. At depth 10 the 60 degree
            // view reaches about 5.8 to each side, so every light is in view and only type or
            // maxLights can drop one.
            p.position[0][i] = float(i % 5) - 2.0f;
            p.position[2][i] = -10.0f;
            p.lightBits.set(i, true);
        }
        ParticleSystemRenderer* renderer = system->GetGameObject().QueryComponent<ParticleSystemRenderer>();
        // The system may already have a renderer; one is added only when it has none.
        if (renderer == nullptr)
        {
            renderer = CreateObject<ParticleSystemRenderer>();
            system->GetGameObject().AddComponentInternal(renderer);
        }
        // The bounds are set by hand around the positions above, centred at z = -10 and wide
        // enough for x from -2 to 2.
        renderer->SetParticleBounds(AABB(Vector3f(0, 0, -10), Vector3f(3, 1, 1)));
        return system;
    }
    // Gives back the reference each record holds, then empties the list so that it can be filled
    // again and no node is released twice.
    static void Release(std::vector<CameraLightRecord>& records)
    {
        for (CameraLightRecord& record : records)
            ThreadSharedObject::Release(record.lightData, record.lightData->m_Label);
        records.clear();
    }

    // The template of the system made last; null until MakeLitSystem has run.
    Light* light = nullptr;
};

TEST_F(LightsWorld, NodesFollowTheParticlesAndAtMostMaxLightsReachTheCamera)
{
    ParticleSystem* system = MakeLitSystem(30, kLightPoint);
    LightsModule& lights = system->GetModules().lights;
    lights.maxLights = 20;
    lights.PrepareForUpdate();
    lights.UpdateLightNodes(system->GetSettings(), system->GetState(), system->GetParticles(), *system);
    // maxLights does not limit the nodes: all 30 exist, and the cut to 20 comes when a camera asks
    // for them.
    ASSERT_EQ(30u, lights.GetActiveNodeCount());
    std::vector<Vector3f> places;
    lights.ForEachActiveNode([&](const ParticleLightNode& node)
                             { places.push_back(node.m_LocalToWorld.GetPosition()); });
    EXPECT_EQ(Vector3f(-2, 0, -10), places[0]);
    EXPECT_EQ(Vector3f(2, 0, -10), places[4]);

    std::vector<CameraLightRecord> extra;
    const LightCullCameraInputs camera = MakeCamera();
    EXPECT_EQ(20, lights.AddVisibleLights(camera, kLightPoint, extra));
    ASSERT_EQ(20u, extra.size());
    // One reference belongs to the module's live list, the other to the record.
    EXPECT_EQ(2, extra[0].lightData->GetRefCount()) << "the record holds its node";
    EXPECT_FLOAT_EQ(3.0f, extra[0].positionAndRange.w);
    Release(extra);
    EXPECT_EQ(0, lights.AddVisibleLights(camera, kLightSpot, extra)) << "the render loop asks by type";
    // Zero means no lights at all, not an unlimited number.
    lights.maxLights = 0;
    EXPECT_EQ(0, lights.AddVisibleLights(camera, kLightPoint, extra));

    // The render loop's callback finds the listed system.
    lights.maxLights = 5;
    if (ParticleSystemManager* manager = GetParticleSystemManager())
        manager->Add(*system);
    EXPECT_EQ(5, AddParticleSystemLights(camera, kLightPoint, extra));
    // A node the render code still holds is not refilled: the update makes
    // new ones beside it.
    lights.UpdateLightNodes(system->GetSettings(), system->GetState(), system->GetParticles(), *system);
    EXPECT_EQ(30u, lights.GetActiveNodeCount());
    std::vector<const SharedLightData*> live;
    lights.ForEachActiveNode([&](const ParticleLightNode& node) { live.push_back(&node); });
    // The five records keep their nodes referenced across the update, so none of those addresses
    // may appear among the 30 live nodes.
    for (const CameraLightRecord& held : extra)
        EXPECT_EQ(live.end(), std::find(live.begin(), live.end(), held.lightData));
    Release(extra);
    // Released nodes go back to the pool; a stop empties the live list.
    lights.ReleaseActiveNodes();
    EXPECT_EQ(0u, lights.GetActiveNodeCount());
    EXPECT_EQ(0, AddParticleSystemLights(camera, kLightPoint, extra));
}

TEST_F(LightsWorld, DirectionalAndAreaTemplatesNeverReachACamera)
{
    // Nodes are still made for these types. They stay out of the camera because the spot and point
    // queries each match only their own type.
    for (int type : {int(kLightDirectional), int(kLightArea)})
    {
        ParticleSystem* system = MakeLitSystem(4, type);
        LightsModule& lights = system->GetModules().lights;
        lights.PrepareForUpdate();
        lights.UpdateLightNodes(system->GetSettings(), system->GetState(), system->GetParticles(), *system);
        EXPECT_EQ(4u, lights.GetActiveNodeCount()) << type;
        std::vector<CameraLightRecord> extra;
        const LightCullCameraInputs camera = MakeCamera();
        EXPECT_EQ(0, lights.AddVisibleLights(camera, kLightSpot, extra)) << type;
        EXPECT_EQ(0, lights.AddVisibleLights(camera, kLightPoint, extra)) << type;
    }
}

TEST_F(LightsWorld, ASpotAtRestPointsAlongXAndTheParticleScalesRangeAndIntensity)
{
    ParticleSystem* system = MakeLitSystem(1, kLightSpot);
    LightsModule& lights = system->GetModules().lights;
    // Turns on all three per-particle factors that MakeLitSystem switches off.
    lights.range = lights.intensity = lights.color = true;
    ParticleBuffer& p = system->GetParticles();
    p.size[0][0] = 0.5f;
    p.color[0] = 0x80FF0000u; // blue with half alpha
    lights.PrepareForUpdate();
    lights.UpdateLightNodes(system->GetSettings(), system->GetState(), p, *system);
    // Must stop the test on a wrong count: with no node the callback below would never run and its
    // checks would pass unseen.
    ASSERT_EQ(1u, lights.GetActiveNodeCount());
    lights.ForEachActiveNode(
        [&](const ParticleLightNode& node)
        {
            // The third column of the matrix is the node's local z axis in world space, the
            // direction the spot shines.
            const Vector3f forward(node.m_LocalToWorld.Get(0, 2), node.m_LocalToWorld.Get(1, 2),
                                   node.m_LocalToWorld.Get(2, 2));
            EXPECT_TRUE(CompareApproximately(Vector3f(1, 0, 0), forward, 1e-5f));
            // Template range 3 times particle size 0.5.
            EXPECT_FLOAT_EQ(1.5f, node.m_Range);
            // Alpha 0x80 is 128 of 255, which scales the template's intensity of 2 to about 1.004.
            // The colour itself is not darkened by alpha, so blue stays at 1.
            EXPECT_NEAR(2.0f * 128.0f / 255.0f, node.m_Intensity, 1e-5f);
            EXPECT_FLOAT_EQ(1.0f, node.m_Color.b);
            EXPECT_FLOAT_EQ(0.0f, node.m_Color.r);
        });
    // Without a template nothing is made.
    lights.light = PPtr<Light>();
    // Preparing again lets the module notice the cleared template; the update then also drops the
    // node left from before.
    lights.PrepareForUpdate();
    lights.UpdateLightNodes(system->GetSettings(), system->GetState(), p, *system);
    EXPECT_EQ(0u, lights.GetActiveNodeCount());
}
} // namespace lights_module_tests
