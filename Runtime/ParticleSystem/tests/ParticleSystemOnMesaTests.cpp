// Particles drawn on the real OpenGL ES device by the camera manager: the
// cull hands the visible particle renderer to its preparation, the geometry
// job writes the billboards into the frame's dynamic buffer and the render
// loop draws them with a vertex-colour material.

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/ParticleSystem/tests/ParticleSystemTestSupport.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/Renderers/tests/RendererTestSupport.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"

namespace particle_system_on_mesa_tests
{
const int kSize = 96;

using mesa_frame_test::kVertexColourProgram;

class ParticleSystemOnMesa : public renderer_test::RendererWorldTest
{
protected:
    void SetUp() override
    {
        RendererWorldTest::SetUp();
        InitialModuleGravityWarningLogged() = true;
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
        stored_shader_test::StoredShader stored =
            stored_shader_test::GlslShader("Test/ParticleVertexColour", kVertexColourProgram, {});
        shader = mesa_rendering::LoadStoredShader(stored, file.path());
        ASSERT_NE(nullptr, shader);
        material = Material::CreateMaterial(shader, 0);
    }
    void TearDown() override
    {
        if (material != nullptr)
            Object::Delete(material);
        if (shader != nullptr)
            Object::Delete(shader);
        scene_test::DeleteAllObjects();
        mesa_frame_test::StopFrameDevice(true);
        SetGfxDevice(&device);
        RendererWorldTest::TearDown();
    }

    SynchronousJobs jobs;
    GfxDeviceGLES* gles = nullptr;
    Shader* shader = nullptr;
    Material* material = nullptr;
    mesa_rendering::TempFilePath file{"dazaz-particles-on-mesa"};
};

TEST_F(ParticleSystemOnMesa, EachParticleShowsItsColourAtItsProjectedCentreOverTheClearBackground)
{
    GameObject* eye = scene_test::MakeGameObject("Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->AddComponentInternal(camera);
    camera->SetClearFlags(Camera::kSolidColor);

    // Three particles 5 in front of the camera, red, green and blue.
    GameObject* go = scene_test::MakeGameObject("Sparks");
    ParticleSystem* system = CreateObject<ParticleSystem>();
    go->AddComponentInternal(system);
    system->ResetFromContext();
    system->GetSettings().moveWithTransform = ParticleSystemSettings::kSimulationWorld;
    ParticleSystemRenderer* renderer = go->QueryComponent<ParticleSystemRenderer>();
    ASSERT_NE(nullptr, renderer);
    renderer->SetMaterialCount(1);
    renderer->SetMaterial(material->GetInstanceID(), 0);
    const Vector3f centres[3] = {Vector3f(-1.2f, 0.3f, 5), Vector3f(0, -0.4f, 5), Vector3f(1.2f, 0.5f, 5)};
    const UInt32 colours[3] = {0xFF0000FFu, 0xFF00FF00u, 0xFFFF0000u};
    ParticleBuffer& p = system->GetParticles();
    p.Reserve(32);
    p.Resize(3);
    for (size_t i = 0; i < 3; ++i)
    {
        for (int a = 0; a < 3; ++a)
            p.velocity[a][i] = p.animatedVelocity[a][i] = 0.0f;
        p.position[0][i] = centres[i].x;
        p.position[1][i] = centres[i].y;
        p.position[2][i] = centres[i].z;
        p.size[0][i] = 0.5f;
        p.color[i] = colours[i];
        p.agePercent[i] = 10.0f;
        p.invStartLifetime[i] = 1.0f;
        p.randomSeed[i] = UInt32(i + 1);
    }
    renderer->SetParticleBounds(AABB(Vector3f(0, 0, 5), Vector3f(2, 1, 1)));

    LogCapture log;
    const std::vector<UInt8> read = mesa_frame_test::RenderManagerFrame(*gles, kSize);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    const UInt8 expected[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i)
    {
        const Vector3f screen = camera->WorldToScreenPoint(centres[i]);
        const UInt8* pixel = mesa_rendering::PixelAt(read, kSize, int(screen.x), int(screen.y));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(expected[i][c], pixel[c], 2) << "particle " << i << " channel " << c;
    }
    // Between and around the particles the clear colour stays.
    for (const Vector3f& world : {Vector3f(-0.6f, 0.9f, 5), Vector3f(0.6f, -0.9f, 5), Vector3f(0, 0.5f, 5)})
    {
        const Vector3f screen = camera->WorldToScreenPoint(world);
        const UInt8* pixel = mesa_rendering::PixelAt(read, kSize, int(screen.x), int(screen.y));
        EXPECT_NEAR(49, pixel[0], 2) << world.x << ", " << world.y;
    }
    EXPECT_EQ(1, p.refCount.load()) << "the geometry job let go of the store";
}
} // namespace particle_system_on_mesa_tests
