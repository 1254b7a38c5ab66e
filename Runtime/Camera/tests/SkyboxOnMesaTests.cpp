// The skybox on the real device: the sky sphere lies far beyond the camera's
// far plane and still covers the whole target.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ObjectWorld.h"

namespace skybox_on_mesa_tests
{
// The target is square to match the aspect of 1 set on the camera, and small enough to check pixel
// by pixel.
const int kSize = 16;

// One pass, no culling, depth test always: only clipping can drop the sky.
const char* const kSkyProgram = "#version 300 es\n"
                                "#ifdef VERTEX\n"
                                "in highp vec4 _glesVertex;\n"
                                "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
                                "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
                                "#endif\n"
                                "#ifdef FRAGMENT\n"
                                "out lowp vec4 o;\nvoid main() { o = vec4(0.0, 1.0, 0.0, 1.0); }\n"
                                "#endif\n";

// Holds the objects a test creates so that TearDown can delete them even when an assertion ends
// the test early; the pointers start as null for that reason.
class SkyboxOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        // The shader registries start before the device and stop after it, so TearDown runs in the
        // opposite order.
        camera_test::StartShaderRegistries();
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
    }
    void TearDown() override
    {
        // The target must stop being the active one before it is deleted below.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        // The material goes before the shader it was created from.
        if (material != nullptr)
            Object::Delete(material);
        Shader::CleanupDefaults();
        if (shader != nullptr)
            Object::Delete(shader);
        if (target != nullptr)
            Object::Delete(target);
        ShaderPassContext::DestroyGlobal();
        GLESDeviceTest::TearDown();
        camera_test::StopShaderRegistries();
    }

    mesa_rendering::TempFilePath file{"dazaz-skybox"};
    Shader* shader = nullptr;
    Material* material = nullptr;
    RenderTexture* target = nullptr;
};

TEST_F(SkyboxOnMesa, SkyCoversTheTargetWhateverTheClipPlanes)
{
    // Created first, so that errors logged while the shader loads are counted as well.
    LogCapture log;
    stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Skybox/Test", kSkyProgram, {});
    shader = mesa_rendering::LoadStoredShader(stored, file.path());
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    material = Material::CreateMaterial(shader, 0);
    target = mesa_rendering::MakeRenderTexture(kSize, kSize);

    struct Case
    {
        float nearClip;
        float farClip;
    };
    // The sphere sits at ten times the far distance: with a far plane it
    // would be clipped away entirely.
    const Case cases[] = {{0.3f, 1.0f}, {0.3f, 1000.0f}, {0.3f, 1.0e6f}, {100.0f, 200.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.nearClip << " .. " << c.farClip);
        ScopedObject<Camera> camera;
        camera->Reset();
        camera->SetAspect(1.0f);
        camera->SetNear(c.nearClip);
        camera->SetFar(c.farClip);

        RenderTexture::SetActive(target, 0, -1, 0, 0);
        device->SetViewport(GfxRect{0, 0, kSize, kSize});
        const float red[4] = {1, 0, 0, 1};
        // Red marks the pixels the sky failed to cover, since the shader writes pure green.
        device->Clear(7, red, 1.0f, 0);
        Matrix4x4f view;
        view.SetIdentity();
        device->SetViewMatrix(view);
        RenderSkybox(material, *camera, ShaderPassContext::GetGlobal());

        const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
        int sky = 0;
        // Four bytes make a pixel, and each green one adds 1. The limits of 8 and 247 leave room
        // for rounding in the target's format.
        for (size_t p = 0; p < read.size(); p += 4)
            sky += read[p] < 8 && read[p + 1] > 247 && read[p + 2] < 8;
        // With 16 by 16 pixels the count must reach 256; one pixel lost to clipping fails the
        // case.
        EXPECT_EQ(kSize * kSize, sky);
    }
    // Checked once after the loop, so it covers the errors of the whole run; the captured text is
    // printed if there are some.
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace skybox_on_mesa_tests
