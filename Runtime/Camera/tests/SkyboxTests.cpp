/*
 * Renders skyboxes on a device that records instead of drawing, then checks the recorded vertices
 * and matrices. SkyDevice opens an entry per immediate-mode draw and counts vertices into it, and
 * the fixture makes it the device that RenderSkybox uses. The tests cover the choice between cube
 * and sphere, the projection that keeps the sky in the clip volume, the passes picked by light
 * mode, and the depth margin taken from the device.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/RuntimeShader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"

namespace skybox_tests
{
// Records the immediate-mode draws: vertices per draw and the projection
// in force.
class SkyDevice : public shader_form_test::RecordingShaderDevice
{
public:
    void ImmediateBegin(GfxPrimitiveType type, int) override
    {
        EXPECT_EQ(kPrimitiveTriangles, type);
        // Opens the entry that ImmediateVertex counts up through draws.back(), so a vertex has to
        // come after a Begin.
        draws.push_back(0);
        // The matrices are copied at Begin, because the device state can change again after the
        // draw.
        projections.push_back(GetProjectionMatrix());
        worlds.push_back(GetWorldMatrix());
    }
    void ImmediateVertex(float x, float y, float z) override
    {
        ++draws.back();
        vertices.push_back(Vector3f(x, y, z));
    }
    void ImmediateEnd() override {}

    std::vector<int> draws;
    std::vector<Matrix4x4f> projections;
    std::vector<Matrix4x4f> worlds;
    std::vector<Vector3f> vertices;
};

class SkyboxTest : public camera_test::MaterialWorldTest
{
protected:
    shader_form_test::RecordingShaderDevice* NewDevice() override { return NewWithLabel<SkyDevice>(kMemGfxDevice); }
    // The cast holds because NewDevice above creates the device as a SkyDevice.
    SkyDevice& Sky() { return *static_cast<SkyDevice*>(device); }
};

TEST_F(SkyboxTest, SixPassMaterialDrawsCubeFacesOthersTheSphere)
{
    ScopedObject<Camera> camera;
    camera->Reset();
    camera->SetFar(5000.0f);
    Material* sixSided = MakeMaterial(MakeShader(6, "Skybox/6 Sided"));
    RenderSkybox(sixSided, *camera, ShaderPassContext::GetGlobal());
    // Six vertices per face are two triangles, and each face is a draw of its own.
    EXPECT_EQ((std::vector<int>{6, 6, 6, 6, 6, 6}), Sky().draws);
    // Face 0 is the z = +1 plane.
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(1.0f, Sky().vertices[size_t(k)].z);

    Sky().draws.clear();
    // Vertices pile up over all draws, so the cube's must go before the sphere's are checked for
    // unit length.
    Sky().vertices.clear();
    Material* procedural = MakeMaterial(MakeShader(1, "Skybox/Procedural"));
    RenderSkybox(procedural, *camera, ShaderPassContext::GetGlobal());
    ASSERT_EQ(1u, Sky().draws.size());
    // The bound is 1536 vertices, or 512 triangles, which the cube's 6 per draw could not reach.
    EXPECT_GT(Sky().draws[0], 8 * 64 * 3);
    EXPECT_EQ(0, Sky().draws[0] % 3);
    for (const Vector3f& v : Sky().vertices)
        EXPECT_NEAR(1.0f, Magnitude(v), 1e-4f);

    // The sky lies far beyond the far plane and is still inside the clip
    // volume: the projection has no far plane.
    const Matrix4x4f clip = Sky().projections.back() * Sky().worlds.back();
    // Both directions point down -z, the way the camera looks; one is the centre of the view and
    // the other lies off to the side.
    for (const Vector3f& direction : {Vector3f(0, 0, -1), Vector3f(0.3f, 0.2f, -1)})
    {
        const Vector3f p = NormalizeSafe(direction);
        const float z = clip.Get(2, 0) * p.x + clip.Get(2, 1) * p.y + clip.Get(2, 2) * p.z + clip.Get(2, 3);
        const float w = clip.Get(3, 0) * p.x + clip.Get(3, 1) * p.y + clip.Get(3, 2) * p.z + clip.Get(3, 3);
        // Dividing by w makes sense just for points in front of the camera, so this is asserted
        // first.
        ASSERT_GT(w, 0.0f);
        EXPECT_LT(z / w, 1.0f);
        EXPECT_GT(z / w, -1.0f);
    }
    // The sphere has radius 1 and the world matrix scales it to ten times the far distance: 10 *
    // 5000.
    EXPECT_FLOAT_EQ(50000.0f, Sky().worlds.back().Get(0, 0));

    // No material, no sky.
    Sky().draws.clear();
    RenderSkybox(nullptr, *camera, ShaderPassContext::GetGlobal());
    EXPECT_TRUE(Sky().draws.empty());
}

// Every pass here is a normal one (type 0); the light mode decides which
// of them draw the sphere.
TEST_F(SkyboxTest, SpherePassesAreChosenByTheirLightMode)
{
    ScopedObject<Camera> camera;
    camera->Reset();
    ShaderForm::SerializedShader form;
    form.m_Name = "Skybox/Lit Layers";
    std::vector<ShaderForm::SerializedPass> passes;
    for (const char* mode : {"ALWAYS", "FORWARDADD", "VERTEX", "SHADOWCASTER", "FORWARDBASE"})
        passes.push_back(shader_form_test::NormalPass(mode, "plain", mode));
    form.m_SubShaders = {shader_form_test::SubShaderOf(passes)};
    Shader* shader = shader_form_test::NewParsedShader(form);
    shaders.push_back(shader);
    const ShaderForm::SubShader& sub = shader->GetRuntimeShader()->GetActiveSubShader();
    ASSERT_EQ(5u, sub.m_Passes.size());
    // Confirms that the fourth pass really got the shadow caster's light mode, so that its missing
    // draw is due to the mode.
    ASSERT_EQ(8, sub.m_Passes[3]->m_State.m_LightModeIndex);

    RenderSkybox(MakeMaterial(shader), *camera, ShaderPassContext::GetGlobal());
    // ALWAYS, VERTEX and FORWARDBASE.
    ASSERT_EQ(3u, Sky().draws.size());
    // The same vertex count shows that the passes draw the same sphere.
    EXPECT_EQ(Sky().draws[0], Sky().draws[2]);
}

// The margin that keeps the sky inside the clip volume comes from the
// device: a coarser depth buffer asks for a larger one.
TEST_F(SkyboxTest, DepthEpsilonScalesWithTheDevicesSkyboxFactor)
{
    ScopedObject<Camera> camera;
    camera->Reset();
    camera->SetNear(0.5f);
    Material* procedural = MakeMaterial(MakeShader(1, "Skybox/Procedural"));
    GraphicsCaps& caps = GetGraphicsCaps();
    // The caps are shared by the process, so the old factor is put back after the loop.
    const float saved = caps.skyboxDepthFactor;
    struct Case
    {
        float factor;
        float epsilon;
    } cases[] = {{1.0f, 1e-6f}, {1000.0f, 1e-3f}, {4.0f, 4e-6f}};
    for (const Case& c : cases)
    {
        caps.skyboxDepthFactor = c.factor;
        RenderSkybox(procedural, *camera, ShaderPassContext::GetGlobal());
        const Matrix4x4f& projection = Sky().projections.back();
        // The margin is the factor times 1e-6: a factor of 4 gives 4e-6 and an element of 4e-6 -
        // 1.
        EXPECT_FLOAT_EQ(c.epsilon - 1.0f, projection.Get(2, 2)) << c.factor;
        // In a projection without a far plane this element is near * (epsilon - 2), so the near
        // distance in use is 0.005, a hundredth of the camera's 0.5.
        EXPECT_FLOAT_EQ(0.005f * (c.epsilon - 2.0f), projection.Get(2, 3)) << c.factor;
        EXPECT_EQ(-1.0f, projection.Get(3, 2));
    }
    caps.skyboxDepthFactor = saved;
}
} // namespace skybox_tests
