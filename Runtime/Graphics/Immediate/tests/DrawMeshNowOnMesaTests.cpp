/*
 * Draws a real mesh with Mesa and reads the pixels back, once through the immediate call and once
 * through a hand-written command buffer. Both tests load a stored flat colour shader, select a 32
 * x 16 render texture, clear it to black and use identity view and projection, so the mesh's own
 * matrix alone decides where it lands. They also check that the device's world matrix is restored,
 * and that an immediate draw is refused once the shader behind the last pass has lost its
 * programs.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Camera/RenderNode.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ObjectWorld.h"
#include "tests/support/ShaderWorldOnMesa.h"

namespace draw_mesh_now_on_mesa_tests
{
const int kWidth = 32;
const int kHeight = 16;

class DrawMeshNowOnMesa : public mesa_rendering::ShaderWorldOnMesa
{
protected:
    void TearDown() override
    {
        // The objects are deleted while the base class still has its device and shader world
        // running.
        for (Object* object : objects)
            Object::Delete(object);
        ShaderWorldOnMesa::TearDown();
    }

    Shader* LoadShader()
    {
        // The program applies the object's placement and writes one flat colour, so the pixels
        // show both the matrix and _Color.
        stored_shader_test::StoredShader stored =
            stored_shader_test::FlatColourShader(stored_shader_test::kPlacedFlatColourProgram);
        Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
        objects.push_back(shader);
        return shader;
    }

    // A unit quad from (0, 0) to (1, 1) in two sub-meshes of one triangle.
    Mesh* MakeQuad()
    {
        Mesh* mesh = CreateObject<Mesh>();
        const Vector3f positions[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        mesh->SetVertices(positions, 4);
        // The first triangle is the lower right half of the quad and the second the upper left, so
        // a pixel on either side of the diagonal tells which sub-mesh was drawn.
        const UInt32 first[3] = {0, 1, 2}, second[3] = {0, 2, 3};
        EXPECT_TRUE(mesh->SetIndices(first, 3, 0, kPrimitiveTriangles));
        // The second sub-mesh has to exist before indices are set for it.
        mesh->SetSubMeshCount(2);
        EXPECT_TRUE(mesh->SetIndices(second, 3, 1, kPrimitiveTriangles));
        objects.push_back(mesh);
        return mesh;
    }

    // Returns four bytes a pixel, row by row, so pixel (x, y) starts at (y * kWidth + x) * 4.
    std::vector<UInt8> ReadBack() { return mesa_rendering::ReadBackActiveTarget(*device, kWidth, kHeight); }

    mesa_rendering::TempFilePath file{"dazaz-drawmeshnow"};
    std::vector<Object*> objects;
};

TEST_F(DrawMeshNowOnMesa, AMeshDrawnNowLandsWhereItsMatrixPutsIt)
{
    Shader* shader = LoadShader();
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    Material* material = Material::CreateMaterial(shader, 0);
    objects.push_back(material);
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.0f, 0.0f, 1.0f));
    Mesh* mesh = MakeQuad();

    RenderTexture* rt = mesa_rendering::MakeRenderTexture(kWidth, kHeight);
    objects.push_back(rt);
    // The frame starts on the back buffer; the texture is selected after.
    device->BeginFrame();
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    ASSERT_TRUE(rt->IsCreated());
    const float black[4] = {0, 0, 0, 1};
    ClearCurrentTarget(1, black, 1.0f, 0);

    LogCapture log;
    // Records the pass that DrawMeshNowChecked insists on. The draws below rely on it without
    // setting it again.
    ASSERT_TRUE(material->SetPassChecked(0));
    // Projection first: the view change folds it into the view-projection.
    device->SetProjectionMatrix(Matrix4x4f::identity);
    device->SetViewMatrix(Matrix4x4f::identity);
    // Both sub-meshes, moved to the lower left quarter of clip space.
    Matrix4x4f matrix;
    // Moves the unit quad to -1..0 on both axes. On the target that is x from 0 to 16 and y from 0
    // to 8.
    matrix.SetTranslate(Vector3f(-1, -1, 0));
    const Matrix4x4f before = device->GetWorldMatrix();
    // Sub-mesh -1 stands for the whole mesh.
    DrawMeshNowChecked(mesh, -1, matrix, 1);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // The device's world matrix is back.
    EXPECT_FLOAT_EQ(before.Get(0, 3), device->GetWorldMatrix().Get(0, 3));

    const std::vector<UInt8> read = ReadBack();
    // Rows come bottom first: the quad covers x < 16 and y < 8.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
        {
            // The tolerance of 2 leaves room for rounding in the conversion to bytes.
            const UInt8* p = &read[(size_t(y) * kWidth + x) * 4];
            const bool inside = x < kWidth / 2 && y < kHeight / 2;
            ASSERT_NEAR(p[0], inside ? 255 : 0, 2) << x << "," << y;
            ASSERT_NEAR(p[1], 0, 2) << x << "," << y;
        }

    // An index past the last sub-mesh draws the last one: the upper left
    // triangle of the quad.
    ClearCurrentTarget(1, black, 1.0f, 0);
    DrawMeshNowChecked(mesh, 5, matrix, 1);
    const std::vector<UInt8> last = ReadBack();
    // Pixel (2, 6) lies about 0.16 across and 0.81 up the quad, above the diagonal and so in the
    // last sub-mesh. Pixel (13, 1) lies about 0.84 across and 0.19 up, in the first one, and stays
    // black.
    EXPECT_NEAR(last[(size_t(6) * kWidth + 2) * 4], 255, 2);
    EXPECT_NEAR(last[(size_t(1) * kWidth + 13) * 4], 0, 2);
    device->EndFrame();
    // The texture is deselected before TearDown deletes it.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

    // Once the shader's programs are gone the script pass no longer counts.
    Shader::QueueResetToDefault(shader);
    Shader::ProcessPendingRepairs();
    LogCapture after;
    // The arguments are those of the first draw, so the refusal can come only from the state of
    // the shader.
    DrawMeshNowChecked(mesh, -1, matrix, 1);
    EXPECT_EQ(1, after.CountMessages("DrawMesh requires a successful material.SetPass before!", kLogTypeError));
}

// No SetPassChecked call here: the command names its material, so it does not depend on a pass set
// by a script.
TEST_F(DrawMeshNowOnMesa, ACommandBufferDrawsItsMeshThroughTheSamePath)
{
    Shader* shader = LoadShader();
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    Material* material = Material::CreateMaterial(shader, 0);
    objects.push_back(material);
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(0.0f, 1.0f, 0.0f, 1.0f));
    Mesh* mesh = MakeQuad();
    RenderTexture* rt = CreateObject<RenderTexture>();
    objects.push_back(rt);
    rt->Reset();
    // The size is set before the texture awakes, which is the step that ends its setup.
    rt->SetWidth(kWidth);
    rt->SetHeight(kHeight);
    rt->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    device->BeginFrame();
    RenderTexture::SetActive(rt, 0, -1, 0, 0);
    const float black[4] = {0, 0, 0, 1};
    ClearCurrentTarget(1, black, 1.0f, 0);
    device->SetProjectionMatrix(Matrix4x4f::identity);
    device->SetViewMatrix(Matrix4x4f::identity);

    // DrawMesh: the second sub-mesh (upper left triangle) moved to the lower
    // left quarter of clip space, every pass.
    std::vector<UInt8> stream;
    // Appends raw bytes, so the types and sizes put below must add up to the command's layout: 4 +
    // 64 + 8 + 4 + 4 = 84 bytes.
    auto put = [&stream](const void* bytes, size_t count)
    { stream.insert(stream.end(), static_cast<const UInt8*>(bytes), static_cast<const UInt8*>(bytes) + count); };
    const UInt32 id = kRenderCommandDrawMesh;
    put(&id, 4);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(-1, -1, 0));
    put(matrix.GetPtr(), 64);
    // The stream holds instance IDs, not pointers, so mesh and material must still be alive when
    // the buffer is executed.
    const SInt32 ids[2] = {mesh->GetInstanceID(), material->GetInstanceID()};
    put(ids, 8);
    const SInt16 subMeshAndPass[2] = {1, -1};
    put(subMeshAndPass, 4);
    // No property block goes with this draw.
    const SInt32 noBlock = -1;
    put(&noBlock, 4);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    buffer->GetStream().Append(stream.data(), stream.size());
    // The count is given by hand because the bytes bypass the calls that would record a draw; it
    // matches the one command in the stream.
    buffer->SetDrawNodeCount(1);
    RenderNodeQueue queue;
    LogCapture log;
    RenderingCommandBuffer::Execute(*buffer, ShaderPassContext::GetGlobal(), queue);
    buffer->CleanupAfterExecute();
    buffer->Release();
    queue.Cleanup();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    const std::vector<UInt8> read = ReadBack();
    // The + 1 picks the green channel, the colour set on this material.
    EXPECT_NEAR(read[(size_t(6) * kWidth + 2) * 4 + 1], 255, 2);
    EXPECT_NEAR(read[(size_t(1) * kWidth + 13) * 4 + 1], 0, 2);
    // Pixel (24, 12) is in the upper right quarter, which would be covered if the command's matrix
    // were ignored.
    EXPECT_NEAR(read[(size_t(12) * kWidth + 24) * 4 + 1], 0, 2);
    // The command's world matrix is not left behind.
    EXPECT_FLOAT_EQ(0.0f, device->GetWorldMatrix().Get(0, 3));
    device->EndFrame();
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
}
} // namespace draw_mesh_now_on_mesa_tests
