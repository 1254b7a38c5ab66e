// Script drawing through the managed Graphics and GL classes on the real
// OpenGL ES device: a queued mesh draw rendered by the camera, an immediate
// quad under an orthographic matrix, a textured quad drawn in pixels and a
// blit between two render textures (and a multi-tap one), and a quad drawn into a camera's target
// through the registered calls alone, each read back where the test puts it;
// a disabled camera rendered by the script calls; and a video clip played
// into a texture drawn on a full-screen quad.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Runtime/Audio/AVFoundationVideoPlayback.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraHostServices.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/RenderingCommandBuffer.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Camera/tests/CommandStreamWriter.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Immediate/ImmediateDrawing.h"
#include "Runtime/Graphics/Texture/RenderBufferManager.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Graphics/Texture/Texture2D.h"
#include "Runtime/Renderers/tests/ManagedQuadMesh.h"
#include "Runtime/Renderers/tests/MesaFrameTestSupport.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/ShaderLookup.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Video/AVFoundationMediaLoader.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/scripting/ScriptingTypes.h"
#include "game/Utilities/ShaderReplacement.h"
#include "managed/engine/Camera.h"
#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/GL.h"
#include "managed/engine/Graphics.h"
#include "managed/engine/Material.h"
#include "managed/engine/Mesh.h"
#include "managed/engine/Texture.h"
#include "managed/engine/tests/EngineTestWorld.h"
#include "platform/media/MediaQueue.h"
#include "platform/ro2ded/ClassOf.h"
#include "platform/ro2ded/InternalCalls.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/String.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/MediaClipWriter.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ScopedInternalCalls.h"
#include "tests/support/TempFolder.h"

namespace managed_graphics_on_mesa_tests
{
// Edge of the square targets in pixels. With an orthographic size of half this, 16, one world unit
// is one pixel and the world origin falls on pixel (16, 16).
const int kSize = 32;

// Placed by the view-projection alone; "_MainTex" sampled at the first
// texture coordinate.
const char* const kTexturedProgram = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord0;\n"
                                     "uniform highp mat4 dazaz_MatrixVP;\nout highp vec2 coord;\n"
                                     "void main() { coord = _glesMultiTexCoord0.xy;"
                                     " gl_Position = dazaz_MatrixVP * _glesVertex; }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "in highp vec2 coord;\nout lowp vec4 o;\nuniform lowp sampler2D _MainTex;\n"
                                     "void main() { o = texture(_MainTex, coord); }\n"
                                     "#endif\n";
// A flat "_Color" placed by the view-projection alone.
const char* const kViewFlatProgram = "#version 300 es\n"
                                     "#ifdef VERTEX\n"
                                     "in highp vec4 _glesVertex;\nuniform highp mat4 dazaz_MatrixVP;\n"
                                     "void main() { gl_Position = dazaz_MatrixVP * _glesVertex; }\n"
                                     "#endif\n"
                                     "#ifdef FRAGMENT\n"
                                     "out lowp vec4 o;\nuniform lowp vec4 _Color;\n"
                                     "void main() { o = _Color; }\n"
                                     "#endif\n";
// Full-screen quads come in as (0..1) positions.
const char* const kCopyProgram = "#version 300 es\n"
                                 "#ifdef VERTEX\n"
                                 "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord0;\n"
                                 "out highp vec2 coord;\n"
                                 "void main() { coord = _glesMultiTexCoord0.xy;"
                                 " gl_Position = vec4(_glesVertex.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "in highp vec2 coord;\nout lowp vec4 o;\nuniform lowp sampler2D _MainTex;\n"
                                 "void main() { o = texture(_MainTex, coord); }\n"
                                 "#endif\n";
// A multi-tap pass: the first tap from "_BlurOffsets" in red and green, the
// second tap's texture coordinate less the first one's (doubled) in blue.
const char* const kTapsProgram = "#version 300 es\n"
                                 "#ifdef VERTEX\n"
                                 "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord0;\n"
                                 "in highp vec4 _glesMultiTexCoord1;\nout highp vec2 shift;\n"
                                 "void main() { shift = _glesMultiTexCoord1.xy - _glesMultiTexCoord0.xy;"
                                 " gl_Position = vec4(_glesVertex.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                                 "#endif\n"
                                 "#ifdef FRAGMENT\n"
                                 "in highp vec2 shift;\nout lowp vec4 o;\nuniform lowp vec4 _BlurOffsets;\n"
                                 "void main() { o = vec4(_BlurOffsets.xy, shift.x * 2.0, 1.0); }\n"
                                 "#endif\n";

// Placed by the instance's own matrix from the instancing buffer.
const char* const kInstancedProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nuniform highp mat4 dazaz_MatrixVP;\nuniform highp float dazaz_BaseInstanceID;\n"
    "layout(std140) uniform DazazInstancing_Matrices { highp mat4 dazaz_ObjectToWorldArray[125]; };\n"
    "void main() { int i = int(dazaz_BaseInstanceID) + gl_InstanceID;\n"
    "  gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorldArray[i] * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out lowp vec4 o;\nuniform lowp vec4 _Color;\n"
    "void main() { o = _Color; }\n"
    "#endif\n";

// Placed like kInstancedProgram; green where the instance's world-to-object
// matrix undoes its object-to-world one, red where it does not.
const char* const kInverseInstancedProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nuniform highp mat4 dazaz_MatrixVP;\nuniform highp float dazaz_BaseInstanceID;\n"
    "layout(std140) uniform DazazInstancing_Matrices { highp mat4 dazaz_ObjectToWorldArray[62];\n"
    "  highp mat4 dazaz_WorldToObjectArray[62]; };\nout lowp vec4 colour;\n"
    "void main() { int i = int(dazaz_BaseInstanceID) + gl_InstanceID;\n"
    "  highp vec4 back = dazaz_WorldToObjectArray[i] * (dazaz_ObjectToWorldArray[i] * vec4(1.0, 2.0, 3.0, 1.0));\n"
    "  colour = distance(back, vec4(1.0, 2.0, 3.0, 1.0)) < 0.01 ? vec4(0.0, 1.0, 0.0, 1.0) : vec4(1.0, 0.0, 0.0, "
    "1.0);\n"
    "  gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorldArray[i] * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in lowp vec4 colour;\nout lowp vec4 o;\n"
    "void main() { o = colour; }\n"
    "#endif\n";

// Builds one shader property for the stored shaders. Only type 4, passed for "_MainTex" in these
// tests, gets a default texture; the properties passed with 0 leave that part as it was
// constructed.
ShaderForm::SerializedProperty Property(const char* name, int type)
{
    ShaderForm::SerializedProperty property;
    property.m_Name = name;
    property.m_Type = type;
    if (type == 4)
    {
        property.m_DefTexture.m_DefaultName = "white";
        property.m_DefTexture.m_TexDim = 2;
    }
    return property;
}

// Fixture for the tests below: an engine world plus the GL device, and a list of native objects to
// delete afterwards. Targets and meshes are put at the front of that list and materials and
// shaders at its end, so what uses a shader goes before the shader.
class ManagedGraphicsOnMesa : public EngineWorldTest
{
protected:
    void SetUp() override
    {
        // The world comes up before the device and, in TearDown, goes down before it, so objects
        // in the world can still free their device resources.
        EngineWorldTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(mesa_frame_test::StartFrameDevice<kSize>(&gles));
    }
    void TearDown() override
    {
        // Unbinds whatever target a test left active, because the loop below may delete that very
        // render texture.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        // Queued draws live until the player's end of frame, which no test runs.
        GetIntermediateRenderersFor(nullptr)->Clear(0);
        // Runs before the world is torn down, so cameras still exist while their targets are
        // deleted. A test that gives a camera a target from this list has to detach it first.
        for (Object* object : owned)
            Object::Delete(object);
        EngineWorldTest::TearDown();
        // Comes last: the deletions and the world's own teardown above still need the device.
        mesa_frame_test::StopFrameDevice(true);
    }
    // An unchecked cast: the caller must name the managed class that matches the native object.
    template <typename M, typename T> static M* Wrap(T* native) { return static_cast<M*>(GetScriptingWrapper(native)); }

    // A material over a one-pass GLSL shader, both deleted with the test.
    DazazEngine::Material* MakeMaterial(const char* name, const char* program,
                                        const std::vector<ShaderForm::SerializedProperty>& properties,
                                        const ColorRGBA& colour, bool instancingVariant = false)
    {
        // The shader takes the path of a stored shader file: the form is built, adjusted and then
        // loaded through the temporary path. Changes to the form, such as the instancing flag,
        // have to be made before the load.
        stored_shader_test::StoredShader stored = stored_shader_test::GlslShader(name, program, properties);
        stored.parsedForm.m_SubShaders[0].m_Passes[0].m_HasInstancingVariant = instancingVariant;
        Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
        // Not fatal, since a function that returns a value can't use ASSERT. A program that fails
        // to compile is reported here and the test goes on.
        EXPECT_NE(nullptr, shader->GetRuntimeShader());
        Material* material = Material::CreateMaterial(shader, 0);
        material->SetColor(FastPropertyName("_Color"), colour);
        // The material goes into the list ahead of its shader, so it is deleted first.
        owned.push_back(material);
        owned.push_back(shader);
        return Wrap<DazazEngine::Material>(material);
    }
    // Shortcut for programs whose only input is "_Color". The property is declared in the shader
    // so that the colour set on the material has a slot to go to.
    DazazEngine::Material* FlatMaterial(const char* program, const ColorRGBA& colour)
    {
        return MakeMaterial("Test/Flat", program, {Property("_Color", 0)}, colour);
    }
    // A one-unit quad from the origin, made by script.
    static DazazEngine::Mesh* CornerQuad()
    {
        // Vertices are set before triangles, because the indices refer to them. The two triangles
        // share the diagonal from corner 0 to corner 2. The native mesh isn't put on the delete
        // list here; that, or deleting it, is left to the caller.
        auto* mesh = ro2ded::New<DazazEngine::Mesh>();
        auto* positions = System::ArrayOf<DazazEngine::Vector3>::New(4);
        const DazazEngine::Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
        for (int32_t i = 0; i < 4; ++i)
            positions->At(i) = corners[i];
        mesh->MeshSetVertices(positions);
        auto* triangles = System::ArrayOf<int32_t>::New(6);
        const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
        for (int32_t i = 0; i < 6; ++i)
            triangles->At(i) = indices[i];
        mesh->MeshSetTriangles(triangles);
        return mesh;
    }
    // A camera at the origin looking down +z, one unit per pixel, clearing black.
    Camera* MakeOrthographicCamera()
    {
        // The camera sits on a new object at the origin. Native setters are used here, where other
        // tests go through the managed camera.
        Transform* eye = Make("Main Camera");
        Camera* camera = CreateObject<Camera>();
        camera->Reset();
        eye->GetGameObject().AddComponentInternal(camera);
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetBackgroundColor(ColorRGBA(0.0f, 0.0f, 0.0f, 1.0f));
        camera->SetOrthographic(true);
        // The orthographic size is half the visible height, so 16 shows 32 units on 32 pixels. A
        // point at world x lands at pixel x + 16, and the same holds for y.
        camera->SetOrthographicSize(kSize / 2);
        return camera;
    }
    RenderTexture* MakeTarget()
    {
        RenderTexture* rt = mesa_rendering::MakeRenderTexture(kSize, kSize);
        // At the front, so the target is deleted before the materials and shaders that were added
        // at the end.
        owned.insert(owned.begin(), rt);
        return rt;
    }

    GfxDeviceGLES* gles = nullptr;
    // Deleted in TearDown from front to back, so the place where an object is inserted decides
    // when it goes. An object a test deletes by itself must not be listed here, or it would be
    // deleted twice.
    std::vector<Object*> owned;
    // One path serves for every shader a test loads, so a shader has to be loaded before the next
    // one is written.
    mesa_rendering::TempFilePath file{"dazaz-managed-graphics"};
};

// Three ways of drawing end up in one picture: a queued mesh that the camera draws, an immediate
// quad, and a texture placed in pixels. The last two are issued after the camera has rendered,
// since its clear would wipe them out.
TEST_F(ManagedGraphicsOnMesa, ScriptDrawsAMeshAnImmediateQuadAndATexture)
{
    DazazEngine::Material* red = FlatMaterial(stored_shader_test::kPlacedFlatColourProgram, ColorRGBA(1, 0, 0, 1));
    DazazEngine::Material* green = FlatMaterial(kViewFlatProgram, ColorRGBA(0, 1, 0, 1));
    DazazEngine::Material* textured =
        MakeMaterial("Test/Textured", kTexturedProgram, {Property("_MainTex", 4)}, ColorRGBA(1, 1, 1, 1));

    // A quad of the script's own, drawn through the queue of this frame.
    auto* mesh = managed_quad_mesh::MakeQuad();
    // The script made this mesh, but its native object is deleted by the fixture like the others.
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(mesh)));

    // A blue texture the textured quad samples.
    Texture2D* texture = CreateObject<Texture2D>();
    ASSERT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, -1, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            texture->SetPixel(0, x, y, ColorRGBA(0, 0, 1, 1));
    // The pixels are set on the CPU side; Apply comes after the last of them and hands them to the
    // device texture.
    texture->Apply();
    owned.insert(owned.begin(), texture);

    Transform* eye = Make("Main Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    auto* managedCamera = Wrap<DazazEngine::Camera>(camera);
    managedCamera->set_clearFlags(Camera::kSolidColor);
    // Opaque black, so a pixel that nothing was drawn on is told apart from the red, green and
    // blue that are expected.
    managedCamera->CameraSetBackgroundColor(DazazEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});

    LogCapture log;
    gles->BeginFrame();
    // Only queues the mesh. It is drawn when the camera renders below, so the call has to come
    // before PrepareCamerasForRendering.
    DazazEngine::Graphics::DrawMesh(mesh, DazazEngine::Vector3{0.0f, 0.0f, 5.0f}, DazazEngine::Quaternion::identity(),
                                    red, 0);
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);

    // After the scene: an immediate quad over the lower left eighth in
    // viewport units, and the texture in pixels at the upper right.
    using DazazEngine::GL;
    // Saves the matrices the camera left; the PopMatrix at the end restores them after both matrix
    // changes in between.
    GL::PushMatrix();
    GL::LoadOrtho();
    // The pass must be set before Begin, since the vertices that follow are drawn with the state
    // it leaves.
    ASSERT_TRUE(green->SetPass(0));
    // Under LoadOrtho the target runs from 0 to 1, so 0.25 is 8 of 32 pixels and the quad covers
    // pixels 0 to 7 each way. That puts (6, 6) inside it and (10, 10) outside.
    GL::Begin(GL::QUADS);
    GL::Vertex3(0.0f, 0.0f, 0.0f);
    GL::Vertex3(0.25f, 0.0f, 0.0f);
    GL::Vertex3(0.25f, 0.25f, 0.0f);
    GL::Vertex3(0.0f, 0.25f, 0.0f);
    GL::End();
    // From here units are pixels with y going up, so the rectangle at 24 with a size of 8 reaches
    // exactly to the upper right corner.
    GL::LoadPixelMatrix(0.0f, float(kSize), 0.0f, float(kSize));
    DazazEngine::Graphics::DrawTexture(DazazEngine::Rect{24.0f, 24.0f, 8.0f, 8.0f}, Wrap<DazazEngine::Texture>(texture),
                                       textured);
    GL::PopMatrix();

    std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
    // Taken before EndFrame, while the frame's picture is still the current one.
    ASSERT_TRUE(gles->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
    gles->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // Positions count from the lower left. Besides the middle of each shape there are points just
    // outside the quad and the texture, so a shape that is too big or shifted fails too.
    const struct
    {
        int x, y;
        int r, g, b;
    } expected[] = {
        {kSize / 2, kSize / 2, 255, 0, 0}, // the queued mesh in the centre
        {2, 2, 0, 255, 0},                 // the immediate quad, lower left
        {6, 6, 0, 255, 0},
        {10, 10, 0, 0, 0},   // just outside it
        {28, 28, 0, 0, 255}, // the texture, upper right
        {25, 30, 0, 0, 255},
        {22, 28, 0, 0, 0},
    };
    for (const auto& e : expected)
    {
        const UInt8* p = mesa_rendering::PixelAt(shot, kSize, e.x, e.y);
        // The tolerance of 2 out of 255 leaves room for rounding in the 8-bit target.
        EXPECT_NEAR(e.r, p[0], 2) << e.x << "," << e.y;
        EXPECT_NEAR(e.g, p[1], 2) << e.x << "," << e.y;
        EXPECT_NEAR(e.b, p[2], 2) << e.x << "," << e.y;
    }
}

// The source is cleared to orange and the destination to black, so orange in the destination can
// only have come through the blit.
TEST_F(ManagedGraphicsOnMesa, BlitCopiesOneRenderTextureIntoAnother)
{
    DazazEngine::Material* copy =
        MakeMaterial("Test/Copy", kCopyProgram, {Property("_MainTex", 4)}, ColorRGBA(1, 1, 1, 1));
    RenderTexture* source = MakeTarget();
    RenderTexture* destination = MakeTarget();
    gles->BeginFrame();
    RenderTexture::SetActive(source, 0, -1, 0, 0);
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    ClearCurrentTarget(1, orange, 1.0f, 0);
    RenderTexture::SetActive(destination, 0, -1, 0, 0);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ClearCurrentTarget(1, black, 1.0f, 0);
    // Neither texture is bound when the blit starts, so it has to bind its destination itself, and
    // the source isn't sampled while it is still the active target.
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

    LogCapture log;
    DazazEngine::Graphics::Blit(Wrap<DazazEngine::Texture>(source), Wrap<DazazEngine::RenderTexture>(destination),
                                copy);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // The read-back takes the active target, so the destination is made active again whatever the
    // blit left bound.
    RenderTexture::SetActive(destination, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    gles->EndFrame();
    // Two opposite corners and the centre: a blit that is offset or covers only part of the target
    // misses at least one of them.
    for (const auto& at : {std::pair<int, int>{0, 0}, {kSize / 2, kSize / 2}, {kSize - 1, kSize - 1}})
    {
        const UInt8* p = mesa_rendering::PixelAt(read, kSize, at.first, at.second);
        EXPECT_NEAR(255, p[0], 2);
        // Half intensity is 127.5 of 255, stored as 127 or 128; both are within the tolerance.
        EXPECT_NEAR(128, p[1], 2);
        EXPECT_NEAR(0, p[2], 2);
    }
}
// A script's blit without a material copies a depth render texture with the
// depth copy shader and any other texture with the plain copy shader (here
// the depth one shows the sampled depth in red, the plain one is blue).
TEST_F(ManagedGraphicsOnMesa, BlitWithoutAMaterialCopiesADepthTextureWithTheDepthCopy)
{
    // Writes the sampled depth to red, so the result shows both that this shader ran and what
    // value it read.
    const char* const kDepthCopyProgram = "#version 300 es\n"
                                          "#ifdef VERTEX\n"
                                          "in highp vec4 _glesVertex;\nin highp vec4 _glesMultiTexCoord0;\n"
                                          "out highp vec2 coord;\n"
                                          "void main() { coord = _glesMultiTexCoord0.xy;"
                                          " gl_Position = vec4(_glesVertex.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                                          "#endif\n"
                                          "#ifdef FRAGMENT\n"
                                          "in highp vec2 coord;\nout lowp vec4 o;\nuniform highp sampler2D _MainTex;\n"
                                          "void main() { o = vec4(texture(_MainTex, coord).r, 0.0, 0.0, 1.0); }\n"
                                          "#endif\n";
    // Doesn't sample anything: plain blue only tells that this shader was the one chosen.
    const char* const kBlueCopyProgram = "#version 300 es\n"
                                         "#ifdef VERTEX\n"
                                         "in highp vec4 _glesVertex;\n"
                                         "void main() { gl_Position = vec4(_glesVertex.xy * 2.0 - 1.0, 0.0, 1.0); }\n"
                                         "#endif\n"
                                         "#ifdef FRAGMENT\n"
                                         "out lowp vec4 o;\nvoid main() { o = vec4(0.0, 0.0, 1.0, 1.0); }\n"
                                         "#endif\n";
    // The test installs a script mapper of its own and leaves null behind, which is right only if
    // none was there before.
    ASSERT_EQ(nullptr, GetScriptMapper());
    ScriptMapper* mapper = CreateObject<ScriptMapper>();
    // A blit without a material finds its shader by name through this manager, so the mapper has
    // to be in place, with both shaders in it, before the first Blit.
    SetManagerPtrInContext(kScriptMapper, mapper);
    const std::pair<const char*, const char*> shaders[] = {{"Hidden/BlitCopyDepth", kDepthCopyProgram},
                                                           {"Hidden/BlitCopy", kBlueCopyProgram}};
    for (const auto& named : shaders)
    {
        stored_shader_test::StoredShader stored =
            stored_shader_test::GlslShader(named.first, named.second, {Property("_MainTex", 4)});
        Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
        ASSERT_NE(nullptr, shader->GetRuntimeShader());
        // Shaders go to the end of the list and the render textures made below to its front, so
        // the textures are deleted first.
        owned.push_back(shader);
        // The name given here is the one the lookup uses, so it must match the built-in name
        // letter by letter.
        mapper->m_Shaders.Add(PPtr<Shader>(shader), named.first);
    }
    RenderTexture* destination = MakeTarget();

    // Format 1 takes the depth copy: the depth of 0.25 shows as 0.25 * 255 = 63.75, about 64 in
    // red. Format 0 takes the plain copy and comes out blue.
    const struct
    {
        int colorFormat;
        int r, b;
    } cases[] = {{1, 64, 0}, {0, 0, 255}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.colorFormat);
        RenderTexture* source = CreateObject<RenderTexture>();
        // Built by hand and not with MakeTarget, because the colour format differs from case to
        // case. Size and format are set before AwakeAfterLoad, which sets the texture up from
        // them.
        source->Reset();
        source->SetWidth(kSize);
        source->SetHeight(kSize);
        source->SetColorFormat(c.colorFormat);
        source->AwakeAfterLoad(kInstantiateAwakeFromLoad);
        owned.insert(owned.begin(), source);
        gles->BeginFrame();
        RenderTexture::SetActive(source, 0, -1, 0, 0);
        const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        // The depth of 0.25 is the value that the depth case must find again. It differs from both
        // 0 and 1, so a target that was never cleared, or was cleared to a usual depth, doesn't
        // pass by chance.
        ClearCurrentTarget(7, black, 0.25f, 0);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

        LogCapture log;
        DazazEngine::Graphics::Blit(Wrap<DazazEngine::Texture>(source), Wrap<DazazEngine::RenderTexture>(destination));
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
        RenderTexture::SetActive(destination, 0, -1, 0, 0);
        const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
        // The destination serves both cases, so it is unbound before the next round begins.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        gles->EndFrame();
        const UInt8* p = mesa_rendering::PixelAt(read, kSize, kSize / 2, kSize / 2);
        EXPECT_NEAR(c.r, p[0], 3);
        EXPECT_NEAR(0, p[1], 2);
        EXPECT_NEAR(c.b, p[2], 2);
    }
    // Drops the materials the blits made while the mapper and both shaders still exist; the
    // shaders themselves are deleted later, in TearDown.
    CleanupBlitMaterials();
    // The context lets go of the mapper before it is deleted, so no later lookup reaches a dead
    // object.
    SetManagerPtrInContext(kScriptMapper, nullptr);
    Object::Delete(mapper);
}

// A script's blit without a source or material grabs the active target into
// the destination: there is no camera, so the whole destination.
TEST_F(ManagedGraphicsOnMesa, BlitFromNoSourceGrabsTheActiveTarget)
{
    RenderTexture* active = MakeTarget();
    RenderTexture* destination = MakeTarget();
    gles->BeginFrame();
    // The order of the two bindings matters: the destination is cleared first and the other target
    // is bound last, because the blit reads whichever target is active when it is called.
    RenderTexture::SetActive(destination, 0, -1, 0, 0);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ClearCurrentTarget(1, black, 1.0f, 0);
    RenderTexture::SetActive(active, 0, -1, 0, 0);
    const float teal[4] = {0.0f, 0.5f, 1.0f, 1.0f};
    ClearCurrentTarget(1, teal, 1.0f, 0);

    LogCapture log;
    // The null source is the case under test. The destination was black, so finding teal in it
    // means the active target was copied.
    DazazEngine::Graphics::Blit(nullptr, Wrap<DazazEngine::RenderTexture>(destination));
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    RenderTexture::SetActive(destination, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    gles->EndFrame();
    // The corners matter here: with no camera there is no viewport to limit the copy, so it has to
    // reach every edge.
    for (const auto& at : {std::pair<int, int>{0, 0}, {kSize / 2, kSize / 2}, {kSize - 1, kSize - 1}})
    {
        const UInt8* p = mesa_rendering::PixelAt(read, kSize, at.first, at.second);
        EXPECT_NEAR(0, p[0], 2);
        EXPECT_NEAR(128, p[1], 2);
        EXPECT_NEAR(255, p[2], 2);
    }
}

// A script's multi-tap blit: the material's "_BlurOffsets" carries the first
// tap and each tap is a texture coordinate of its own, offset in source texels;
// a missing material or offsets array raises.
TEST_F(ManagedGraphicsOnMesa, BlitMultiTapHandsEachTapToThePass)
{
    DazazEngine::Material* taps = MakeMaterial(
        "Test/Taps", kTapsProgram, {Property("_MainTex", 4), Property("_BlurOffsets", 0)}, ColorRGBA(1, 1, 1, 1));
    // Never cleared or drawn into, since the tap program doesn't sample it. Only its size counts,
    // because the offsets are measured in its texels.
    RenderTexture* source = MakeTarget();
    RenderTexture* destination = MakeTarget();
    gles->BeginFrame();
    RenderTexture::SetActive(destination, 0, -1, 0, 0);
    const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    ClearCurrentTarget(1, black, 1.0f, 0);
    RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

    // The first tap comes back as colour, 0.25 as 64 in red and 0.5 as 128 in green, so its
    // components lie between 0 and 1, where the target doesn't clamp them.
    auto* offsets = System::ArrayOf<DazazEngine::Vector2>::New(2);
    offsets->At(0) = DazazEngine::Vector2{0.25f, 0.5f};
    // 32 / 4 = 8 texels. Less the first tap's 0.25 that is 7.75 texels, or 7.75 / 32 = 0.242 in
    // texture coordinates; the program doubles it, giving about 124 in blue.
    offsets->At(1) = DazazEngine::Vector2{float(kSize) / 4.0f, 0.0f};
    LogCapture log;
    DazazEngine::Graphics::BlitMultiTap(Wrap<DazazEngine::Texture>(source),
                                        Wrap<DazazEngine::RenderTexture>(destination), taps, offsets);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    RenderTexture::SetActive(destination, 0, -1, 0, 0);
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    gles->EndFrame();
    // The distance between the two taps is the same over the whole quad, so the corners and the
    // centre expect one colour.
    for (const auto& at : {std::pair<int, int>{0, 0}, {kSize / 2, kSize / 2}, {kSize - 1, kSize - 1}})
    {
        const UInt8* p = mesa_rendering::PixelAt(read, kSize, at.first, at.second);
        EXPECT_NEAR(64, p[0], 2);
        EXPECT_NEAR(128, p[1], 2);
        // Each unit is its tap offset by texels: (8 - 0.25) / 32 apart.
        EXPECT_NEAR(2.0f * 7.75f / float(kSize) * 255.0f, p[2], 2);
    }

    // The compared text holds the exception type as well as its message. The other arguments are
    // valid in both calls, so only the one that is null can be the cause.
    EXPECT_EQ("System.ArgumentException: material is null",
              ExpectManagedRaise<System::ArgumentException>(
                  [&]
                  {
                      DazazEngine::Graphics::BlitMultiTap(Wrap<DazazEngine::Texture>(source),
                                                          Wrap<DazazEngine::RenderTexture>(destination), nullptr,
                                                          offsets);
                  }));
    EXPECT_EQ("System.ArgumentException: offsets is null",
              ExpectManagedRaise<System::ArgumentException>(
                  [&]
                  {
                      DazazEngine::Graphics::BlitMultiTap(Wrap<DazazEngine::Texture>(source),
                                                          Wrap<DazazEngine::RenderTexture>(destination), taps, nullptr);
                  }));
}

// A clip of red, green and blue frames (at 0, 1/3 and 2/3 s) played by the
// media loader: each frame step advances the player, runs the main queue,
// copies a new frame into the video's texture and draws that texture on a
// full-screen quad; the quad shows the frame the timestamps give.
TEST_F(ManagedGraphicsOnMesa, AVideoClipPlaysIntoATextureDrawnOnAQuad)
{
    TempFolder folder("video-on-mesa");
    const std::string path = folder.path() + "/rgb.dzmv";
    ASSERT_TRUE(media_test::WriteClipFile(path, media_test::RedGreenBlueClip()));
    // Drops work that an earlier test may have left in the shared queue, so that what is drained
    // below belongs to this clip.
    media::ClearMainQueue();
    AVFoundationVideoPlayback playback;
    // The owner points at the playback and the loader at the owner. Locals are destroyed in
    // reverse order, so the loader goes first and its pointers hold for its whole life.
    PlayerPriv owner{nullptr, &playback};
    AVFoundationMediaLoader loader(&owner, false);
    ASSERT_TRUE(loader.OpenWithURL(core::string(path.c_str())));
    loader.Play();
    // Opening and playing finish through work on the main queue. One drain may put in more, so it
    // is repeated until nothing was run; only then can the loader be expected to be playing.
    while (media::DrainMainQueue() != 0)
    {
    }
    ASSERT_TRUE(loader.IsPlaying());

    Texture2D* video = CreateObject<Texture2D>();
    // The texture takes its size from the loader, which knows it only once the clip has been
    // opened.
    ASSERT_TRUE(video->InitTexture(int(loader.GetWidth()), int(loader.GetHeight()), kTexFormatRGBA32, 0, 1, -1, 0));
    owned.insert(owned.begin(), video);
    DazazEngine::Material* copy =
        MakeMaterial("Test/Copy", kCopyProgram, {Property("_MainTex", 4)}, ColorRGBA(1, 1, 1, 1));
    RenderTexture* screen = MakeTarget();

    std::vector<std::string> shown;
    // Ten steps of 0.1 s show the times 0.0 to 0.9 s. The change at 1/3 s falls between the steps
    // at 0.3 and 0.4, the one at 2/3 s between 0.6 and 0.7, so small rounding in the summed time
    // can't change the list.
    for (int step = 0; step < 10; ++step)
    {
        // Set by the output when there is a new frame. The frame is read only then; in the other
        // steps the texture keeps the picture of an earlier step, which is drawn again.
        bool fresh = false;
        const media::VideoFrameData* frame = loader.GetPlayerOutput()->CopyFrameForCurrentTime(fresh);
        if (fresh)
        {
            for (int y = 0; y < video->GetDataHeight(); ++y)
                for (int x = 0; x < video->GetDataWidth(); ++x)
                {
                    // The frame is packed without gaps, four bytes a pixel in the order blue,
                    // green, red, alpha, so indices 2 and 0 are swapped on the way into the
                    // colour. Alpha is set to 1 and not taken from the frame.
                    const UInt8* bgra = &frame->bgra[(size_t(y) * video->GetDataWidth() + x) * 4];
                    video->SetPixel(0, x, y, ColorRGBA(bgra[2] / 255.0f, bgra[1] / 255.0f, bgra[0] / 255.0f, 1));
                }
            video->Apply();
        }
        gles->BeginFrame();
        // Drawn in every step, with or without a new frame, as a player would do it.
        DazazEngine::Graphics::Blit(Wrap<DazazEngine::Texture>(video), Wrap<DazazEngine::RenderTexture>(screen), copy);
        RenderTexture::SetActive(screen, 0, -1, 0, 0);
        const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        gles->EndFrame();
        const UInt8* p = mesa_rendering::PixelAt(read, kSize, kSize / 2, kSize / 2);
        // Only a strong channel counts as a colour. A mixed or black picture becomes "other" and
        // shows up in the failure text, which is easier to read than raw pixels.
        shown.push_back(p[0] > 200 ? "red" : p[1] > 200 ? "green" : p[2] > 200 ? "blue" : "other");

        // Time moves on after the picture is taken, so the first step shows time 0. The queue is
        // drained afterwards because the player's work for the new time runs there.
        loader.GetPlayer()->Advance(0.1);
        while (media::DrainMainQueue() != 0)
        {
        }
    }
    // 0.0 .. 0.3 s red, 0.4 .. 0.6 s green, from 0.7 s blue.
    EXPECT_EQ((std::vector<std::string>{"red", "red", "red", "red", "green", "green", "green", "blue", "blue", "blue"}),
              shown);
    loader.Close();
}

// Draws more instances than one buffer of matrices holds: 300 need batches of 125, 125 and 50. The
// program adds a base instance to its own index; were that base not set, the later batches would
// land on the first quads and the count would fall short.
TEST_F(ManagedGraphicsOnMesa, ThreeHundredInstancesAreAllDrawn)
{
    // Without instancing on the device the rest would mean nothing, so the test stops here.
    ASSERT_NE(0, GetGraphicsCaps().supportsInstancing);
    DazazEngine::Material* material =
        MakeMaterial("Test/Instanced", kInstancedProgram, {Property("_Color", 0)}, ColorRGBA(1, 0, 0, 1), true);
    // Two switches are needed: the shader has to carry an instancing variant, which is the last
    // argument above, and the material has to ask for it.
    material->set_enableInstancing(true);
    // A one-unit quad; the camera shows one unit per pixel.
    auto* mesh = ro2ded::New<DazazEngine::Mesh>();
    auto* positions = System::ArrayOf<DazazEngine::Vector3>::New(4);
    const DazazEngine::Vector3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int32_t i = 0; i < 4; ++i)
        positions->At(i) = corners[i];
    mesh->MeshSetVertices(positions);
    auto* triangles = System::ArrayOf<int32_t>::New(6);
    const int32_t indices[6] = {0, 1, 2, 0, 2, 3};
    for (int32_t i = 0; i < 6; ++i)
        triangles->At(i) = indices[i];
    mesh->MeshSetTriangles(triangles);
    // The fixture deletes the native mesh; that happens in TearDown, after the queue that still
    // refers to it has been cleared.
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(mesh)));

    // 300 quads on every other pixel of the lower 19 rows.
    const int columns = kSize / 2, count = 300;
    auto* matrices = System::ArrayOf<DazazEngine::Matrix4x4>::New(count);
    for (int i = 0; i < count; ++i)
    {
        // 16 quads a row, two units apart, starting from the lower left. Instance 17 is column 1
        // of row 1, at (-14, -15), which is pixel (2, 1); the last, 299, is column 11 of row 18,
        // at pixel (22, 18).
        const float x = float(2 * (i % columns)) - kSize / 2, y = float(i / columns) - kSize / 2;
        matrices->At(i) = DazazEngine::Matrix4x4::Matrix4x4FromTRS(
            DazazEngine::Vector3{x, y, 5.0f}, DazazEngine::Quaternion::identity(), DazazEngine::Vector3::Vector3One());
    }
    Transform* eye = Make("Main Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    auto* managedCamera = Wrap<DazazEngine::Camera>(camera);
    managedCamera->set_clearFlags(Camera::kSolidColor);
    managedCamera->CameraSetBackgroundColor(DazazEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});
    managedCamera->set_orthographic(true);
    // One unit a pixel, as the placement above assumes. Another size would move the quads off the
    // pixels that are counted.
    managedCamera->set_orthographicSize(kSize / 2);

    LogCapture log;
    gles->BeginFrame();
    // More than the limit of one draw goes in three: 1023 is the managed
    // limit, the buffer holds 125.
    DazazEngine::Graphics::DrawMeshInstanced(mesh, 0, material, matrices);
    // The draw was only queued; the camera picks it up here, so the matrices had to be handed over
    // before this point.
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(gles->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
    gles->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // Counted, not checked one by one: a missing batch gives a single failure with the number
    // drawn, instead of over a hundred.
    int drawn = 0;
    for (int i = 0; i < count; ++i)
    {
        // The same column and row as in the placement, with the 16 units to the lower left corner
        // already added.
        const UInt8* p = mesa_rendering::PixelAt(shot, kSize, 2 * (i % columns), i / columns);
        drawn += p[0] > 200 ? 1 : 0;
    }
    EXPECT_EQ(count, drawn);
    // The pixels between the quads stay clear.
    EXPECT_GT(30, mesa_rendering::PixelAt(shot, kSize, 1, 1)[0]);
}
// A camera's event buffer draws a mesh instanced from its property block's
// matrices: each instance lands where its matrix puts it, and the pass that
// reads world-to-object matrices gets the inverses of those matrices.
TEST_F(ManagedGraphicsOnMesa, ACameraEventBufferDrawsInstancesWithTheirInverseMatrices)
{
    ASSERT_NE(0, GetGraphicsCaps().supportsInstancing);
    // No property is declared, because the program works out its colour from the matrices alone:
    // green if the inverse is right, red if it is not.
    DazazEngine::Material* material =
        MakeMaterial("Test/InverseInstanced", kInverseInstancedProgram, {}, ColorRGBA(1, 1, 1, 1), true);
    material->set_enableInstancing(true);
    DazazEngine::Mesh* mesh = CornerQuad();
    Object* nativeMesh = static_cast<Object*>(GetCachedNativePtr(mesh));
    owned.insert(owned.begin(), nativeMesh);

    // Four one-pixel quads, each stretched in depth so its inverse is no copy.
    const int count = 4;
    std::vector<Matrix4x4f> placements(count);
    for (int i = 0; i < count; ++i)
    {
        // Instance i lands on pixel (8 + 4i, 18 - i): the first at (8, 18), the last at (20, 15).
        // The stretch runs along z, where the flat quad has no size, so it doesn't change what is
        // seen, but the inverse now differs from a plain move back.
        placements[size_t(i)].SetTRS(Vector3f(float(4 * i - 8), float(2 - i), 5.0f), Quaternionf::identity,
                                     Vector3f(1.0f, 1.0f, float(i + 2)));
    }
    ShaderPropertySheet* block = new ShaderPropertySheet(kMemTempAlloc);
    // Only the object-to-world matrices are given. The inverses the program reads have to be
    // worked out by the draw itself.
    block->SetArray(FastPropertyName("dazaz_ObjectToWorldArray"), kShaderPropMatrix, placements.data(), count);
    RenderingCommandBuffer* buffer = RenderingCommandBuffer::Create();
    // The buffer takes a reference of its own and returns the index under which the command below
    // names the block. The test's reference can then be released at once.
    const SInt32 blockIndex = buffer->AddRetainedObject(block);
    ThreadSharedObject::Release(block);
    command_stream_writer::StreamWriter w;
    // The values must follow in the order and the width in which the command is read back: mesh
    // id, material id, two 16-bit numbers and the block's index. The casts fix the widths, so
    // leaving one out could shift what comes after it.
    w.Command(kRenderCommandDrawMeshInstanced)
        .Put(SInt32(nativeMesh->GetInstanceID()))
        .Put(SInt32(static_cast<Object*>(GetCachedNativePtr(material))->GetInstanceID()))
        .Put(SInt16(0))
        .Put(SInt16(0))
        .Put(blockIndex);
    w.WriteTo(*buffer, 1);

    Camera* camera = MakeOrthographicCamera();
    // The camera keeps the buffer alive from here on, so the test's reference is given up on the
    // next line.
    camera->GetRenderEventCommandBuffers().Add(kCameraEventAfterEverything, buffer, -1);
    buffer->Release();

    LogCapture log;
    gles->BeginFrame();
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(gles->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
    gles->EndFrame();
    // Takes the buffer off the camera once it has played, so nothing is left that names the mesh
    // and material when the fixture deletes them.
    camera->GetRenderEventCommandBuffers().RemoveAll();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    for (int i = 0; i < count; ++i)
    {
        // World x = 4i - 8 and y = 2 - i, each with 16 added to get the pixel.
        const UInt8* p = mesa_rendering::PixelAt(shot, kSize, 4 * i - 8 + kSize / 2, 2 - i + kSize / 2);
        // Low red together with high green tells two faults apart: a wrong inverse gives red, and
        // a quad in the wrong place gives the black of the clear.
        EXPECT_GT(30, p[0]) << i;
        EXPECT_LT(200, p[1]) << i;
    }
    // Between the quads the clear colour stays.
    EXPECT_GT(30, mesa_rendering::PixelAt(shot, kSize, 2 + kSize / 2, kSize / 2)[1]);
}

// A mesh a script drew instanced (and indirectly) and then destroyed before
// the frame: its queued draws forget it and draws nothing; the other mesh's draw still lands.
TEST_F(ManagedGraphicsOnMesa, AnInstancedDrawOfAMeshDestroyedBeforeTheFrameDrawsNothing)
{
    ASSERT_NE(0, GetGraphicsCaps().supportsInstancing);
    DazazEngine::Material* material =
        MakeMaterial("Test/Instanced", kInstancedProgram, {Property("_Color", 0)}, ColorRGBA(1, 0, 0, 1), true);
    material->set_enableInstancing(true);
    DazazEngine::Mesh* kept = CornerQuad();
    // Only the mesh that survives goes on the list; the other is deleted by the test itself
    // further down.
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(kept)));
    DazazEngine::Mesh* gone = CornerQuad();
    // A single matrix, rewritten for each draw. At x = -4 the quad would show at pixel 12, at x =
    // 4 it shows at pixel 20, both in row 16.
    auto* matrices = System::ArrayOf<DazazEngine::Matrix4x4>::New(1);
    const auto place = [&](float x)
    {
        matrices->At(0) = DazazEngine::Matrix4x4::Matrix4x4FromTRS(DazazEngine::Vector3{x, 0.0f, 5.0f},
                                                                   DazazEngine::Quaternion::identity(),
                                                                   DazazEngine::Vector3::Vector3One());
    };
    place(-4.0f);
    DazazEngine::Graphics::DrawMeshInstanced(gone, 0, material, matrices);
    place(4.0f);
    DazazEngine::Graphics::DrawMeshInstanced(kept, 0, material, matrices);
    // Five values of four bytes for the indirect draw. They are never filled in, since the mesh of
    // that draw is gone before the frame.
    auto* arguments = ro2ded::New<DazazEngine::ComputeBuffer>(5, 4, 256);
    DazazEngine::Graphics::DrawMeshInstancedIndirect(
        gone, 0, material, DazazEngine::Bounds{{-4.0f, 0.0f, 5.0f}, {1.0f, 1.0f, 1.0f}}, arguments);
    // New bounds after the draws were queued leave them as they are.
    gone->RecalculateBounds();
    kept->RecalculateBounds();
    // Deleted between queueing and rendering, the moment under test: two queued draws, one
    // instanced and one indirect, still refer to this mesh.
    Object::Delete(static_cast<Object*>(GetCachedNativePtr(gone)));
    // The camera is made only after the draws were queued, so they wait in the shared queue and
    // not with a camera. The returned pointer isn't needed, because RenderCamerasOfManager finds
    // the camera by itself.
    MakeOrthographicCamera();

    LogCapture log;
    gles->BeginFrame();
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
    ASSERT_TRUE(gles->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
    gles->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // Pixel 12 must stay black, as its mesh is gone, while pixel 20 must be red. The second check
    // keeps the first from passing merely because nothing was drawn at all.
    EXPECT_GT(30, mesa_rendering::PixelAt(shot, kSize, kSize / 2 - 4, kSize / 2)[0]);
    EXPECT_LT(200, mesa_rendering::PixelAt(shot, kSize, kSize / 2 + 4, kSize / 2)[0]);
    // The script side gives the buffer back itself; it isn't on the fixture's list.
    arguments->Release();
}

// A script renders a disabled camera itself: Camera.Render, RenderWithShader
// and RenderDontRestore each draw into the camera's target within its
// viewport (the left half here, the right half keeps what the target held);
// the replacement shader draws in place of the material's; all but
// RenderDontRestore put the back buffer back as the active target.
TEST_F(ManagedGraphicsOnMesa, ScriptRendersADisabledCameraIntoItsTargetViewport)
{
    // Constant green wherever the object is placed.
    const char* const kPlacedGreenProgram = "#version 300 es\n"
                                            "#ifdef VERTEX\n"
                                            "in highp vec4 _glesVertex;\n"
                                            "uniform highp mat4 dazaz_ObjectToWorld;\n"
                                            "uniform highp mat4 dazaz_MatrixVP;\n"
                                            "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld *"
                                            " _glesVertex); }\n"
                                            "#endif\n"
                                            "#ifdef FRAGMENT\n"
                                            "out lowp vec4 o;\n"
                                            "void main() { o = vec4(0.0, 1.0, 0.0, 1.0); }\n"
                                            "#endif\n";
    DazazEngine::Material* red = FlatMaterial(stored_shader_test::kPlacedFlatColourProgram, ColorRGBA(1, 0, 0, 1));
    // The white passed here has no effect, since the program writes a constant green and never
    // reads "_Color". The material is made only for its shader.
    DazazEngine::Material* green = FlatMaterial(kPlacedGreenProgram, ColorRGBA(1, 1, 1, 1));
    auto* replacement = green->get_shader();
    auto* mesh = managed_quad_mesh::MakeQuad();
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(mesh)));

    RenderTexture* target = MakeTarget();
    Transform* eye = Make("Script Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    // A disabled camera takes no part in the manager's rendering, so what appears in the target
    // comes from the explicit calls below.
    camera->SetEnabled(false);
    camera->SetTargetTexture(target);
    // The left half of the target, 16 by 32 pixels. The camera's clear and its drawing both have
    // to stay inside it.
    camera->SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 1));
    auto* managedCamera = Wrap<DazazEngine::Camera>(camera);
    managedCamera->set_clearFlags(Camera::kSolidColor);
    managedCamera->CameraSetBackgroundColor(DazazEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});

    enum Call
    {
        kRender,
        kRenderWithShader,
        kRenderDontRestore
    };
    // Red is the mesh's own material, green the replacement shader. The last column says whether
    // the back buffer must be the active target again after the call.
    const struct
    {
        Call call;
        int r, g;
        bool restores;
    } cases[] = {
        {kRender, 255, 0, true},
        {kRenderWithShader, 0, 255, true},
        {kRenderDontRestore, 255, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(int(c.call));
        LogCapture log;
        gles->BeginFrame();
        // What the target held: blue.
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        const float blue[4] = {0, 0, 1, 1};
        // Fills the whole target with blue first, so the right half shows whether the camera
        // touched anything outside its viewport.
        gles->Clear(7, blue, 1.0f, 0);
        // Puts the back buffer in place before the call, so there is a known target that two of
        // the three calls must restore.
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);

        // Queued anew in every round, because the queue is emptied at the end of each one.
        DazazEngine::Graphics::DrawMesh(mesh, DazazEngine::Vector3{0.0f, 0.0f, 3.0f},
                                        DazazEngine::Quaternion::identity(), red, 0);
        if (c.call == kRender)
            managedCamera->Render();
        else if (c.call == kRenderWithShader)
            managedCamera->RenderWithShader(replacement, System::String::New(""));
        else
            managedCamera->RenderDontRestore();
        // Has to be checked before the next line binds the target, which would hide what the call
        // left active.
        EXPECT_EQ(c.restores, gles->GetActiveRenderColorSurface(0).object == gles->GetBackBufferColorSurface().object);
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        gles->EndFrame();
        // What the player's end of frame does with the queued draw.
        GetIntermediateRenderersFor(nullptr)->Clear(0);
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

        // The viewport's middle is (8, 16), where the quad is. The points in the left half away
        // from the quad show the camera's black, those in the right half the blue from before.
        const struct
        {
            int x, y;
            int r, g, b;
        } expected[] = {
            {kSize / 4, kSize / 2, c.r, c.g, 0}, // the quad in the middle of the viewport
            {1, 1, 0, 0, 0},                     // the camera's clear
            {kSize / 2 - 2, kSize - 2, 0, 0, 0},
            {kSize / 2 + 2, kSize / 2, 0, 0, 255}, // outside the viewport
            {kSize - 2, 2, 0, 0, 255},
        };
        for (const auto& e : expected)
        {
            const UInt8* p = mesa_rendering::PixelAt(read, kSize, e.x, e.y);
            EXPECT_NEAR(e.r, p[0], 2) << e.x << "," << e.y;
            EXPECT_NEAR(e.g, p[1], 2) << e.x << "," << e.y;
            EXPECT_NEAR(e.b, p[2], 2) << e.x << "," << e.y;
        }
    }
    // The fixture deletes the target before the world with the camera is torn down, so the camera
    // has to let go of it here.
    camera->SetTargetTexture(nullptr);
}

// GL.ClearWithSkybox from a script: a camera's skybox fills the active
// target; depth is cleared first only when asked (a depth of 0 left in the
// target keeps the sky out); a camera without a skybox and a null camera
// leave the target as it was.
TEST_F(ManagedGraphicsOnMesa, ClearWithSkyboxDrawsTheCameraSkyIntoTheActiveTarget)
{
    // Green wherever the sky's geometry passes the depth test, so colour alone tells whether the
    // sky was drawn.
    const char* const kSkyProgram =
        "#version 300 es\n"
        "#ifdef VERTEX\n"
        "in highp vec4 _glesVertex;\n"
        "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
        "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
        "#endif\n"
        "#ifdef FRAGMENT\n"
        "out lowp vec4 o;\nvoid main() { o = vec4(0.0, 1.0, 0.0, 1.0); }\n"
        "#endif\n";
    stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Skybox/Test", kSkyProgram, {});
    // Depth test less-or-equal, so that what depth the target holds shows.
    stored.parsedForm.m_SubShaders[0].m_Passes[0].m_State.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
    Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    Material* sky = Material::CreateMaterial(shader, 0);
    // Material before shader, so the list deletes the one that uses the shader first.
    owned.push_back(sky);
    owned.push_back(shader);

    RenderTexture* target = MakeTarget();
    Transform* eye = Make("Sky Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    camera->SetEnabled(false);
    Skybox* skybox = CreateObject<Skybox>();
    // The skybox sits on the same game object as the camera, and that is how it belongs to this
    // camera. The second camera gets none.
    eye->GetGameObject().AddComponentInternal(skybox);
    skybox->SetMaterial(sky);
    Transform* plainEye = Make("Plain Camera");
    Camera* plain = CreateObject<Camera>();
    plain->Reset();
    plainEye->GetGameObject().AddComponentInternal(plain);
    plain->SetEnabled(false);

    // Green means that the sky was drawn, blue that the target was left alone. The first two rows
    // differ only in clearing depth; the last two ask for that as well and still must change
    // nothing that can be seen.
    const struct
    {
        Camera* camera;
        bool clearDepth;
        int g, b;
    } cases[] = {
        {camera, true, 255, 0},
        {camera, false, 0, 255},
        {plain, true, 0, 255},
        {nullptr, true, 0, 255},
    };
    for (const auto& c : cases)
    {
        // Names the round in a failure message, where the camera's address would say little.
        SCOPED_TRACE(testing::Message() << (c.camera == camera    ? "sky"
                                            : c.camera != nullptr ? "plain"
                                                                  : "null")
                                        << " clearDepth " << c.clearDepth);
        LogCapture log;
        gles->BeginFrame();
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        // Set by hand, since no camera renders here to set a viewport that covers the target.
        gles->SetViewport(GfxRect{0, 0, kSize, kSize});
        const float blue[4] = {0, 0, 1, 1};
        // Leaves depth at 0. With the less-or-equal test the sky, lying further away, fails
        // against it, so it can appear only if the call clears depth first.
        gles->Clear(7, blue, 0.0f, 0);
        DazazEngine::GL::ClearWithSkybox(c.clearDepth,
                                         c.camera != nullptr ? Wrap<DazazEngine::Camera>(c.camera) : nullptr);
        const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        gles->EndFrame();
        EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
        // Three points along the diagonal, near both corners and in the middle, since the sky has
        // to fill the whole target.
        for (const int at : {1, kSize / 2, kSize - 2})
        {
            const UInt8* p = mesa_rendering::PixelAt(read, kSize, at, at);
            EXPECT_NEAR(0, p[0], 2) << at;
            EXPECT_NEAR(c.g, p[1], 2) << at;
            EXPECT_NEAR(c.b, p[2], 2) << at;
        }
    }
}

// A camera that renders through the stack's intermediate texture (forced
// into one here) and clears only depth or nothing starts from what the back
// buffer held: the intermediate takes a copy of it first, so the quad lands
// over the old blue rather than over an empty texture. So too where the
// quality level multisamples the intermediate and the back buffer does not.
TEST_F(ManagedGraphicsOnMesa, ACameraThatKeepsTheTargetStartsItsIntermediateFromIt)
{
    DazazEngine::Material* red = FlatMaterial(stored_shader_test::kPlacedFlatColourProgram, ColorRGBA(1, 0, 0, 1));
    auto* mesh = managed_quad_mesh::MakeQuad();
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(mesh)));
    Transform* eye = Make("Main Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    // Makes the camera render through the intermediate texture, which is the path under test.
    // Without this it could draw straight into the back buffer, and the old blue would survive
    // with no copy made.
    camera->SetForceIntoRT(true);
    auto* managedCamera = Wrap<DazazEngine::Camera>(camera);
    // The camera's copy blit takes the built-in copy shader by name.
    ASSERT_EQ(nullptr, GetScriptMapper());
    ScriptMapper* mapper = CreateObject<ScriptMapper>();
    // Has to be in place before the first frame, because the copy looks up its shader through this
    // manager.
    SetManagerPtrInContext(kScriptMapper, mapper);
    stored_shader_test::StoredShader copy =
        stored_shader_test::GlslShader("Hidden/BlitCopy", kCopyProgram, {Property("_MainTex", 4)});
    Shader* copyShader = mesa_rendering::LoadStoredShader(copy, file.path());
    // At the end of the list, so it outlives the blit materials, which are cleaned up at the end
    // of this test.
    owned.push_back(copyShader);
    mapper->m_Shaders.Add(PPtr<Shader>(copyShader), "Hidden/BlitCopy");

    // Static, so the lambda below can read it without a capture and the loop can change what the
    // hook answers from round to round.
    static int samples = 1;
    GetCameraHostServices().qualityAntiAliasing = [] { return samples; };
    camera->SetAllowMSAA(true);
    // Multisampling needs at least two samples. On a device with fewer the rounds with quality 2
    // are skipped and a line is printed; the test doesn't fail for it.
    const bool multisampled = GetGraphicsCaps().gles.maxSamples >= 2;
    if (!multisampled)
        std::printf("the device renders no multisampled textures: only one sample is tried\n");
    // Up to four rounds: one and two samples, each with a camera that clears only depth and with
    // one that clears nothing.
    for (const int quality : {1, 2})
        for (const int clearFlags : {int(Camera::kDepthOnly), int(Camera::kDontClear)})
        {
            if (quality > 1 && !multisampled)
                continue;
            SCOPED_TRACE(testing::Message() << "samples " << quality << ", clear flags " << clearFlags);
            // Set before the cameras are prepared, since the sample count is asked for while the
            // frame is rendered.
            samples = quality;
            managedCamera->set_clearFlags(clearFlags);
            LogCapture log;
            gles->BeginFrame();
            RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
            gles->SetViewport(GfxRect{0, 0, kSize, kSize});
            const float blue[4] = {0, 0, 1, 1};
            // Blue in the back buffer stands for an earlier picture, and depth at 1 lets the quad
            // pass. The camera doesn't clear colour in either mode, so this blue has to come
            // through the intermediate.
            gles->Clear(7, blue, 1.0f, 0);
            DazazEngine::Graphics::DrawMesh(mesh, DazazEngine::Vector3{0.0f, 0.0f, 5.0f},
                                            DazazEngine::Quaternion::identity(), red, 0);
            PrepareCamerasForRendering();
            RenderCamerasOfManager(0);
            std::vector<UInt8> shot(size_t(kSize) * kSize * 4);
            ASSERT_TRUE(gles->CaptureScreenshot(0, 0, kSize, kSize, shot.data()));
            gles->EndFrame();
            // No player loop runs here to empty the queue, so the mesh would be drawn once more in
            // each later round.
            GetIntermediateRenderersFor(nullptr)->Clear(0);
            EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

            // The quad is red in the middle; near the corners the old blue must show. An
            // intermediate that didn't start from a copy would not have it there.
            const struct
            {
                int x, y;
                int r, b;
            } expected[] = {
                {kSize / 2, kSize / 2, 255, 0}, // the quad
                {1, 1, 0, 255},                 // what the back buffer held
                {kSize - 2, kSize - 2, 0, 255},
            };
            for (const auto& e : expected)
            {
                const UInt8* p = mesa_rendering::PixelAt(shot, kSize, e.x, e.y);
                EXPECT_NEAR(e.r, p[0], 2) << e.x << "," << e.y;
                EXPECT_NEAR(0, p[1], 2) << e.x << "," << e.y;
                EXPECT_NEAR(e.b, p[2], 2) << e.x << "," << e.y;
            }
        }
    // The hook is global, so it is removed to keep later tests from getting this test's sample
    // count.
    GetCameraHostServices().qualityAntiAliasing = nullptr;
    CleanupBlitMaterials();
    // The blit materials are gone by now. The context drops the mapper first, and then the mapper
    // can be deleted.
    SetManagerPtrInContext(kScriptMapper, nullptr);
    Object::Delete(mapper);
    // The stack's intermediate waits in the pool; later tests count it.
    GetRenderBufferManager().Cleanup();
}

// What a script reaches by name alone: a material made and coloured through
// the registered calls draws a GL quad into the camera's render texture, and a
// destroyed material handed a shader by name is left as it was.
TEST_F(ManagedGraphicsOnMesa, RegisteredCallsDrawAQuadIntoTheCameraTarget)
{
    using DazazEngine::Material;
    using DazazEngine::Shader;
    // Must come before the lookups: the calls are resolved by their full signature text, and they
    // have to be registered for that to find them.
    ScopedInternalCalls calls;
    auto* createWithShader = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, ScriptingObjectPtr)>(
        "DazazEngine.Material::Internal_CreateWithShader(DazazEngine.Material,DazazEngine.Shader)");
    auto* propertyToID =
        ro2ded::ResolveTypedInternalCall<int(ScriptingStringPtr)>("DazazEngine.Shader::PropertyToID(System.String)");
    // The colour is passed as the address of its first float, and the call reads four in a row
    // from there, so the colour struct has to keep r, g, b and a side by side.
    auto* setColor = ro2ded::ResolveTypedInternalCall<void(ScriptingObjectPtr, int, const float*)>(
        "DazazEngine.Material::INTERNAL_CALL_SetColorImpl(DazazEngine.Material,System.Int32,DazazEngine.Color&)");
    auto* setPass =
        ro2ded::ResolveTypedInternalCall<bool(ScriptingObjectPtr, int)>("DazazEngine.Material::SetPass(System.Int32)");
    auto* getShader =
        ro2ded::ResolveTypedInternalCall<ScriptingObjectPtr(ScriptingObjectPtr)>("DazazEngine.Material::get_shader()");
    auto* pushMatrix = ro2ded::ResolveTypedInternalCall<void()>("DazazEngine.GL::PushMatrix()");
    auto* loadOrtho = ro2ded::ResolveTypedInternalCall<void()>("DazazEngine.GL::LoadOrtho()");
    auto* begin = ro2ded::ResolveTypedInternalCall<void(int32_t)>("DazazEngine.GL::BeginInternal(System.Int32)");
    auto* vertex3 = ro2ded::ResolveTypedInternalCall<void(float, float, float)>(
        "DazazEngine.GL::Vertex3(System.Single,System.Single,System.Single)");
    auto* end = ro2ded::ResolveTypedInternalCall<void()>("DazazEngine.GL::End()");
    auto* popMatrix = ro2ded::ResolveTypedInternalCall<void()>("DazazEngine.GL::PopMatrix()");
    int position = 0;
    // The pointers have different types, so each is cast to one plain type and checked in a single
    // loop. Calling a null one would end the whole test run; the position, counted from 0 in the
    // order listed, says which name wasn't found.
    for (const void* call :
         {(const void*)createWithShader, (const void*)propertyToID, (const void*)setColor, (const void*)setPass,
          (const void*)getShader, (const void*)pushMatrix, (const void*)loadOrtho, (const void*)begin,
          (const void*)vertex3, (const void*)end, (const void*)popMatrix})
    {
        ASSERT_NE(nullptr, call) << "call " << position;
        ++position;
    }

    stored_shader_test::StoredShader stored =
        stored_shader_test::GlslShader("Test/Flat", kViewFlatProgram, {Property("_Color", 0)});
    ::Shader* shader = mesa_rendering::LoadStoredShader(stored, file.path());
    owned.push_back(shader);
    Shader* managedShader = Wrap<Shader>(shader);
    // Does in two steps what a script's constructor would do: allocates the bare managed object,
    // then has the registered call attach a native material to it. Used twice, for the material
    // that draws and for the one destroyed later.
    auto makeMaterial = [&]()
    {
        auto* material = static_cast<Material*>(ro2ded::AllocObject(ro2ded::ClassOf<Material>()));
        createWithShader(material, managedShader);
        return material;
    };
    Material* material = makeMaterial();
    // At the front, so this material is deleted before its shader, which was added at the end.
    owned.insert(owned.begin(), static_cast<Object*>(GetCachedNativePtr(material)));
    DazazEngine::Color magenta{1.0f, 0.0f, 1.0f, 1.0f};
    // The name is first turned into an id, since the registered call takes only the id.
    setColor(material, propertyToID(System::String::New("_Color")), &magenta.r);

    RenderTexture* target = MakeTarget();
    Transform* eye = Make("Main Camera");
    Camera* camera = CreateObject<Camera>();
    camera->Reset();
    eye->GetGameObject().AddComponentInternal(camera);
    camera->SetTargetTexture(target);
    auto* managedCamera = Wrap<DazazEngine::Camera>(camera);
    managedCamera->set_clearFlags(Camera::kSolidColor);
    managedCamera->CameraSetBackgroundColor(DazazEngine::Color{0.0f, 0.0f, 0.0f, 1.0f});

    LogCapture log;
    gles->BeginFrame();
    // There is nothing in the scene for the camera to draw, so this only clears its target to
    // black. The quad comes afterwards, or the clear would remove it.
    PrepareCamerasForRendering();
    RenderCamerasOfManager(0);
    // The quad over the left half of the camera's target, after it rendered.
    RenderTexture::SetActive(target, 0, -1, 0, 0);
    // Saved here and restored by popMatrix after the quad, so LoadOrtho doesn't leak into later
    // drawing.
    pushMatrix();
    loadOrtho();
    // Before begin, as the vertices use the pass that is current.
    ASSERT_TRUE(setPass(material, 0));
    begin(7);
    // In the 0 to 1 space of LoadOrtho, x up to 0.5 and y up to 1 cover pixel columns 0 to 15 over
    // the full height.
    vertex3(0.0f, 0.0f, 0.0f);
    vertex3(0.5f, 0.0f, 0.0f);
    vertex3(0.5f, 1.0f, 0.0f);
    vertex3(0.0f, 1.0f, 0.0f);
    end();
    popMatrix();
    const std::vector<UInt8> read = mesa_rendering::ReadBackActiveTarget(*gles, kSize, kSize);
    gles->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
    // The quad ends between columns 15 and 16, so column 14 must be magenta and column 18 black.
    const struct
    {
        int x, y;
        int r, g, b;
    } expected[] = {
        {2, 2, 255, 0, 255},
        {kSize / 4, kSize / 2, 255, 0, 255},
        {kSize / 2 - 2, kSize - 2, 255, 0, 255},
        {kSize / 2 + 2, kSize / 2, 0, 0, 0}, // the camera's clear beside it
        {kSize - 2, 2, 0, 0, 0},
    };
    for (const auto& e : expected)
    {
        const UInt8* p = mesa_rendering::PixelAt(read, kSize, e.x, e.y);
        EXPECT_NEAR(e.r, p[0], 2) << e.x << "," << e.y;
        EXPECT_NEAR(e.g, p[1], 2) << e.x << "," << e.y;
        EXPECT_NEAR(e.b, p[2], 2) << e.x << "," << e.y;
    }

    // A destroyed material: the name is still looked up, nothing raises or
    // logs, and the live material keeps its shader.
    Material* destroyed = makeMaterial();
    // Destroyed by the engine: the wrapper outlives its native material.
    Object::Delete(static_cast<Object*>(GetCachedNativePtr(destroyed)));
    // The managed object still exists but counts as false once its native half is gone. This makes
    // sure that the calls below really get a destroyed material.
    ASSERT_FALSE(DazazEngine::Object::ObjectToBool(destroyed));
    // A fresh capture, so errors from the drawing above can't be mixed up with those of the calls
    // below.
    LogCapture after;
    // Tried with the name of a shader that was loaded and with one that doesn't exist; neither may
    // log an error or bring the material back.
    ShaderReplacement::SetMaterialShaderByName(destroyed, System::String::New("Test/Flat"));
    ShaderReplacement::SetMaterialShaderByName(destroyed, System::String::New("Test/NoSuchShader"));
    EXPECT_EQ(0, after.CountMessages("", kLogTypeError)) << after.ConsoleText();
    EXPECT_FALSE(DazazEngine::Object::ObjectToBool(destroyed));
    // Compares wrapper addresses: the live material must hand back the very same managed shader
    // object it was made with.
    EXPECT_EQ(managedShader, getShader(material));
    // The target is deleted with the test, before the camera.
    camera->SetTargetTexture(nullptr);
}
} // namespace managed_graphics_on_mesa_tests
