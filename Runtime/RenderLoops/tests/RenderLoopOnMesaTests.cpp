/*
 * Renders whole camera frames through the forward render loop on a GLES device and checks the
 * pixels that come back. Each test fills the scene's render nodes, calls RenderForwardFrame and
 * compares the middle of the target with a colour worked out by hand. The draw callbacks are plain
 * functions, so they find their buffers through the statics behind Quad() and Cube(), which must
 * be filled before a frame and reset after the test. Every test runs once for each DeviceRoute,
 * and code after the route is chosen reaches the device only through GetGfxDevice().
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLoop.h"
#include "Runtime/Camera/tests/CameraTestSupport.h"
#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/GfxDevice/opengles/BufferGLES.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Runtime/Lighting/LightCulling.h"
#include "Runtime/RenderLoops/ForwardRenderLoop.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "platform/gles/EAGLContext.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/VRModuleDouble.h"

namespace render_loop_on_mesa_tests
{
// Target size in pixels. With a full viewport, clip coordinate x falls on column (x + 1) * 16, so
// a quad from -0.5 to 0.5 covers columns 8 to 23.
const int kWidth = 32;
const int kHeight = 32;

// Indexed triangles from one vertex buffer of positions, with normals after
// them when withNormals.
struct MeshBuffers
{
    GfxBuffer* vertices = nullptr;
    GfxBuffer* indices = nullptr;
};

// passData must be the RenderNodePass the loop hands to a draw callback, because its channels go
// on to DrawBuffers. Indices are taken as triangle lists, so indexCount is three per triangle.
void DrawMeshBuffers(const MeshBuffers& buffers, bool withNormals, UInt32 indexCount, UInt32 vertexCount,
                     const void* passData)
{
    GfxDevice& device = GetGfxDevice();
    VertexChannelsLayout layout{};
    // Positions are three floats at byte 0. Normals follow at byte 12, which makes the stride 24
    // bytes with normals and 12 without; layout and stride have to change together.
    layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
    if (withNormals)
        layout.channels[1] = VertexChannelInfo{0, 12, 0, 3};
    GfxVertexStream stream;
    stream.buffer = buffers.vertices;
    stream.stride = withNormals ? 24 : 12;
    GfxDrawRange range;
    range.topology = kPrimitiveTriangles;
    range.indexCount = indexCount;
    range.vertexCount = vertexCount;
    range.instanceCount = 1;
    device.DrawBuffers(buffers.indices, &stream, 1, &range, 1, device.GetVertexDeclaration(layout),
                       static_cast<const RenderNodePass*>(passData)->channels);
}

// The quad every node draws: the middle half of the target in clip space.
MeshBuffers& Quad()
{
    // SetUp fills this and TearDown empties it. Between the two it is the only link from the
    // fixture's buffers to DrawQuad.
    static MeshBuffers quad;
    return quad;
}

// The counts 6 and 4 match the index and vertex arrays uploaded in SetUp.
void DrawQuad(const RenderNodeQueue&, int, int, const void* passData)
{
    DrawMeshBuffers(Quad(), false, 6, 4, passData);
}

// SetUp installs this as the clear step of the camera render steps, so the background seen in the
// shot comes from here. TearDown puts default steps back.
void ClearToBackground(Camera& camera)
{
    const ColorRGBA& c = camera.GetBackgroundColor();
    const float color[4] = {c.r, c.g, c.b, c.a};
    GetGfxDevice().Clear(1 | 2, color, 1.0f, 0);
}

// How the frame reaches the device: directly, through the device client
// calling it at once, or through the client and its render thread.
enum DeviceRoute
{
    // The values index the names array in RouteName, so a new route needs a name at the same
    // position there and an entry in the suite's value list.
    kDirect,
    kClient,
    kRenderThread
};

// Owns what a test creates: a test assigns shader, material and camera as it goes, and TearDown
// deletes those that are set. A test that stops at a failed assertion is therefore still cleaned
// up.
class RenderLoopOnMesa : public GLESDeviceTest, public ::testing::WithParamInterface<DeviceRoute>
{
protected:
    void SetUp() override
    {
        // The registries start before the device and stop after it in TearDown, so they cover the
        // whole life of the shaders.
        camera_test::StartShaderRegistries();
        GLESDeviceTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so the failure has to
        // be checked here before the context is used.
        ASSERT_FALSE(HasFatalFailure());
        eagl::Context* context = static_cast<eagl::Context*>(GetDefaultMasterContext());
        ASSERT_NE(context, nullptr);
        // The context's storage and the device's back buffer size are set to the same 32 by 32,
        // which is also the area read back later.
        ASSERT_TRUE(context->RenderbufferStorage(kWidth, kHeight));
        device->SetBackBufferSize(kWidth, kHeight);
        if (GetParam() != kDirect)
        {
            // The client takes over the device; its worker destroys it.
            SetRealGfxDevice(device);
            wrapper->gl = realGL;
            wrapper = nullptr;
            // From here on GetGfxDevice() gives the client. The fixture's own device pointer is
            // cleared next, so the steps below behave alike on all three routes.
            SetGfxDevice(CreateGfxDeviceClient(device, GetParam() == kRenderThread));
            device = nullptr;
        }
        InstallRenderLoopModule();
        GetCameraRenderSteps().clear = &ClearToBackground;
        // Corners run counter-clockwise from the lower left, and both triangles share the diagonal
        // from corner 0 to corner 2.
        const float v[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
        const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
        // The buffers are made after the route is set up, so that creating them also goes through
        // the client where there is one.
        Quad().vertices = Buffer(kGfxBufferKindVertex, sizeof(v), v);
        Quad().indices = Buffer(kGfxBufferKindIndex, sizeof(idx), idx);
        // mkstemp replaces the X characters in place, so the pattern must be a writable array.
        // Only the name is needed, hence the descriptor is closed at once; TearDown unlinks the
        // file.
        char pattern[] = "/tmp/dazaz-render-loop-XXXXXX";
        close(mkstemp(pattern));
        path = pattern;
    }
    void TearDown() override
    {
        // The scene goes first because its nodes point at snapshots taken from the material, which
        // is deleted next.
        scene->renderNodes.Cleanup();
        ThreadSharedObject::Release(scene);
        if (material != nullptr)
            Object::Delete(material);
        if (camera != nullptr)
            Object::Delete(camera);
        Shader::CleanupDefaults();
        if (shader != nullptr)
            Object::Delete(shader);
        // Buffers are deleted while the device still exists, before the base TearDown. Quad() is
        // then reset so that the next test doesn't start with stale pointers.
        GetGfxDevice().DeleteBuffer(Quad().vertices);
        GetGfxDevice().DeleteBuffer(Quad().indices);
        Quad() = MeshBuffers();
        GetCameraRenderSteps() = CameraRenderSteps();
        UninstallRenderLoopModule();
        ShaderPassContext::DestroyGlobal();
        GLESDeviceTest::TearDown();
        camera_test::StopShaderRegistries();
        unlink(path.c_str());
    }

    // One forward frame of the camera over the scene's nodes, read back.
    void RenderForwardFrame(Camera& eye, SharedRendererScene& nodes, std::vector<UInt8>& shot)
    {
        // A failed ASSERT here leaves only this helper, so callers follow it with
        // ASSERT_FALSE(HasFatalFailure()) before they look at the shot.
        GfxDevice& target = GetGfxDevice();
        target.BeginFrame();
        RenderLoop* loop = CreateRenderLoop(eye);
        ASSERT_NE(nullptr, loop);
        CullResults results;
        // The cull results and DoRenderLoop are given the same path value; keep the two in step.
        results.renderingPath = 1;
        // The context must exist around DoRenderLoop and is released before the loop itself is
        // deleted.
        CreateRenderLoopContext(eye, nodes, *loop);
        DoRenderLoop(*loop, 1, results, eye.GetShadowMapCache());
        ReleaseRenderLoopContext(*loop);
        DeleteRenderLoop(loop);
        // Four bytes per pixel, so 32 * 32 * 4 = 4096 bytes are allocated before the capture
        // writes into them. The capture happens before EndFrame, while the frame is still open.
        shot.assign(size_t(kWidth) * kHeight * 4, 0);
        ASSERT_TRUE(target.CaptureScreenshot(0, 0, kWidth, kHeight, shot.data()));
        target.EndFrame();
    }

    // Creates an immutable buffer from size bytes of data. The caller owns it and hands it back
    // with DeleteBuffer.
    GfxBuffer* Buffer(int kind, UInt32 size, const void* data)
    {
        GfxBufferDesc desc;
        desc.size = size;
        desc.target = kind;
        desc.usage = kGfxBufferModeImmutable;
        return GetGfxDevice().CreateBuffer(desc, data, 0);
    }

    Shader* LoadFlatShader()
    {
        stored_shader_test::StoredShader stored = stored_shader_test::FlatColourShader();
        return LoadStoredShader(stored);
    }
    // Loads through the fixture's temporary file at path. Changes to stored, such as pass tags,
    // must be made before this call.
    Shader* LoadStoredShader(stored_shader_test::StoredShader& stored)
    {
        return mesa_rendering::LoadStoredShader(stored, path);
    }

    std::string path;
    Shader* shader = nullptr;
    Material* material = nullptr;
    Camera* camera = nullptr;
    // Created with the fixture, so TearDown can use it without a null check even when SetUp
    // stopped early.
    SharedRendererScene* scene = new SharedRendererScene();
};

// One camera render through the loop on the real device: the target is
// cleared to the camera's background and the node drawn with its material.
TEST_P(RenderLoopOnMesa, ForwardLoopClearsAndDrawsTheMaterialColour)
{
    // Capturing starts before the shader is loaded, so errors logged while loading count in the
    // check at the end of the test too.
    LogCapture log;
    shader = LoadFlatShader();
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    camera = CreateObject<Camera>();
    camera->Reset();

    scene->renderNodes.Reset(1);
    scene->renderNodes.rendererNodeCount = 1;
    RenderNode& node = scene->renderNodes.nodes[0];
    node.worldMatrix.SetIdentity();
    // The bounds lie around z = 5 and need not match the quad, whose corners are given directly in
    // clip space.
    node.worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    node.drawCallback = &DrawQuad;
    node.materialCount = 1;
    // The material array comes from the queue's scratch memory, so the test doesn't free it. A
    // queue value of -1 keeps the shader's own render queue.
    RenderNodeScratch scratch(scene->renderNodes);
    node.materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial)));
    node.materials[0] = RenderNodeMaterial{material->AcquireSharedDataSnapshot(), -1};

    std::vector<UInt8> shot;
    RenderForwardFrame(*camera, *scene, shot);
    ASSERT_FALSE(HasFatalFailure());

    // The colour (1, 0.5, 0) becomes (255, 128, 0) in bytes, since 0.5 * 255 = 127.5 rounds up.
    mesa_rendering::ExpectCentreOnDefaultBackground(shot, kWidth, kHeight, 255, 128, 0);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// With a VR module registered (inactive: the camera stays mono), the opaque
// list hands it the camera's normalized viewport before drawing; the
// transparent list does not.
TEST_P(RenderLoopOnMesa, TheOpaqueListHandsAVRModuleTheCamerasViewport)
{
    LogCapture log;
    shader = LoadFlatShader();
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 0.5f, 0.0f, 1.0f));
    camera = CreateObject<Camera>();
    camera->Reset();
    // On 32 columns this viewport spans columns 8 to 23 at full height. The quad shrinks with it
    // to columns 12 to 19 and still covers the centre that is checked below.
    camera->SetNormalizedViewportRect(Rectf(0.25f, 0.0f, 0.5f, 1.0f));

    scene->renderNodes.Reset(1);
    scene->renderNodes.rendererNodeCount = 1;
    RenderNode& node = scene->renderNodes.nodes[0];
    node.worldMatrix.SetIdentity();
    node.worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    node.drawCallback = &DrawQuad;
    node.materialCount = 1;
    RenderNodeScratch scratch(scene->renderNodes);
    node.materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial)));
    node.materials[0] = RenderNodeMaterial{material->AcquireSharedDataSnapshot(), -1};

    VRModuleDouble vr;
    vr.active = false;
    std::vector<UInt8> shot;
    RenderForwardFrame(*camera, *scene, shot);
    ASSERT_FALSE(HasFatalFailure());
    // Comparing the whole call list proves both halves: the one entry carries the rect as x, y,
    // width, height, and a second call from the transparent list would make the vectors differ.
    EXPECT_EQ((std::vector<std::string>{"viewport 0.25 0 0.5 1"}), vr.calls);
    mesa_rendering::ExpectCentreOnDefaultBackground(shot, kWidth, kHeight, 255, 128, 0);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// A canvas batch handed to a camera draws through the loop: its node's draw
// callback draws the batch's sub-draws from the canvas buffers with the
// batch material.
TEST_P(RenderLoopOnMesa, ACanvasBatchNodeDrawsItsRecordsWithTheBatchMaterial)
{
    LogCapture log;
    shader = LoadFlatShader();
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(0.0f, 1.0f, 0.5f, 1.0f));
    camera = CreateObject<Camera>();
    camera->Reset();

    // The canvas's buffers: the quad's, each with one reference of its own.
    const float v[4][3] = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
    const UInt16 idx[6] = {0, 1, 2, 0, 2, 3};
    GfxBufferDesc vertexDesc;
    vertexDesc.size = sizeof(v);
    vertexDesc.target = kGfxBufferKindVertex;
    vertexDesc.usage = kGfxBufferModeImmutable;
    // Copied from the vertex description to keep the immutable usage; only size and target differ.
    GfxBufferDesc indexDesc = vertexDesc;
    indexDesc.size = sizeof(idx);
    indexDesc.target = kGfxBufferKindIndex;
    SharedGfxBuffer* vertices = SharedGfxBuffer::Create(GetGfxDevice(), vertexDesc, v);
    SharedGfxBuffer* indices = SharedGfxBuffer::Create(GetGfxDevice(), indexDesc, idx);
    ASSERT_NE(nullptr, vertices);
    ASSERT_NE(nullptr, indices);
    VertexChannelsLayout layout{};
    layout.channels[0] = VertexChannelInfo{0, 0, 0, 3};
    Matrix4x4f identity;
    identity.SetIdentity();
    // Takes in the batch created next, so the test has no delete for it and calls Clear at the end
    // instead.
    IntermediateRenderers batches;
    // The stride of 12 matches the position-only layout above. The material is passed by instance
    // ID, so it has to stay alive until the frame is drawn.
    CanvasBatchIntermediateRenderer* batch = CanvasBatchIntermediateRenderer::Create(
        nullptr, vertices, GetGfxDevice().GetVertexDeclaration(layout), 12, indices, identity, 1,
        AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1)), material->GetInstanceID(), 0, 0, false, batches);
    GfxDrawRange range;
    range.topology = kPrimitiveTriangles;
    range.indexCount = 6;
    range.vertexCount = 4;
    range.instanceCount = 1;
    batch->AddDrawRecord(range, nullptr);

    scene->renderNodes.Reset(1);
    RenderNodeScratch scratch(scene->renderNodes);
    const BaseRenderer::FlattenRequest request{batch, 0.0f, 0, &scratch};
    // The batch fills the node itself, which the other tests do by hand. The result 0 is the
    // node's index, the first in the queue, and the renderer count is then set to match.
    ASSERT_EQ(0, batch->AddAsRenderNode(scene->renderNodes, request));
    scene->renderNodes.rendererNodeCount = 1;
    ASSERT_EQ(1, scene->renderNodes.nodes[0].materialCount);

    std::vector<UInt8> shot;
    RenderForwardFrame(*camera, *scene, shot);
    ASSERT_FALSE(HasFatalFailure());
    // The colour (0, 1, 0.5) becomes (0, 255, 128). It differs from the other tests' colour, so
    // the green shows that this batch's material was used.
    mesa_rendering::ExpectCentreOnDefaultBackground(shot, kWidth, kHeight, 0, 255, 128);
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();

    // The batch is dropped before the test releases its own references to the buffers that the
    // batch draws from.
    batches.Clear(0);
    SharedGfxBuffer::Release(vertices);
    SharedGfxBuffer::Release(indices);
}

// A unit cube of 24 vertices (position, normal) and its 36 indices.
MeshBuffers& Cube()
{
    // Filled and emptied by the lighting test itself; the fixture's TearDown handles only Quad().
    static MeshBuffers cube;
    return cube;
}

// Six faces with four corners give 24 vertices, and six faces with two triangles give 36 indices.
void DrawCube(const RenderNodeQueue&, int, int, const void* passData)
{
    DrawMeshBuffers(Cube(), true, 36, 24, passData);
}

// The cube turned 45 degrees about y and drawn orthographically: its -x face
// fills the left of the middle, its +z face the right; faces turned away from
// the viewer are moved out of view (the target has no depth buffer). Lambert lighting from
// the main light over a little ambient.
const char* const kLitProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\nin highp vec3 _glesNormal;\nout highp vec3 n;\n"
    "void main() {\n"
    "  highp float c = 0.70710678;\n"
    "  highp vec3 p = vec3(_glesVertex.x * c + _glesVertex.z * c, _glesVertex.y, -_glesVertex.x * c + _glesVertex.z * "
    "c);\n"
    "  n = _glesNormal;\n"
    "  gl_Position = vec4(p.x, p.y, -p.z * 0.5, 1.0);\n"
    "  if (-_glesNormal.x * c + _glesNormal.z * c <= 0.0) gl_Position = vec4(2.0, 2.0, 2.0, 1.0);\n"
    "}\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "in highp vec3 n;\nout lowp vec4 o;\nuniform lowp vec4 _Color;\n"
    "uniform highp vec4 _WorldSpaceLightPos0;\nuniform lowp vec4 _LightColor0;\n"
    "void main() {\n"
    "  lowp float d = max(0.0, dot(normalize(n), _WorldSpaceLightPos0.xyz));\n"
    "  o = vec4(_Color.rgb * (0.1 + _LightColor0.rgb * d), 1.0);\n"
    "}\n"
    "#endif\n";

// The list the forward light source returns. It is a static because the source is a lambda without
// captures, and it returns a reference so that the test can point it at a new list for each case.
const CameraLightList*& MesaLights()
{
    static const CameraLightList* lights = nullptr;
    return lights;
}

// A cube lit by one directional light through the base pass: the face
// turned to the light is bright, the face turned away is only ambient.
TEST_P(RenderLoopOnMesa, DirectionalLightBrightensTheFaceTurnedToIt)
{
    LogCapture log;
    // Declares _Color on the shader, the property that the material sets below and the fragment
    // program multiplies by.
    ShaderForm::SerializedProperty color;
    color.m_Name = "_Color";
    color.m_Type = 0;
    stored_shader_test::StoredShader stored = stored_shader_test::GlslShader("Test/Lit", kLitProgram, {color});
    ShaderForm::SerializedPass& pass = stored.parsedForm.m_SubShaders[0].m_Passes[0];
    // The light mode tag makes this the base pass, where the main directional light is applied. It
    // is set before the shader is stored and loaded.
    pass.m_State.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID("ForwardBase");
    shader = LoadStoredShader(stored);
    ASSERT_NE(nullptr, shader->GetRuntimeShader());
    material = Material::CreateMaterial(shader, 0);
    material->SetColor(FastPropertyName("_Color"), ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    camera = CreateObject<Camera>();
    camera->Reset();

    // Faces: +x, -x, +y, -y, +z, -z; four corners each.
    std::vector<float> vertices;
    std::vector<UInt16> indices;
    const Vector3f normals[6] = {Vector3f(1, 0, 0),  Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                 Vector3f(0, -1, 0), Vector3f(0, 0, 1),  Vector3f(0, 0, -1)};
    for (int f = 0; f < 6; ++f)
    {
        const Vector3f n = normals[f];
        // u only has to be perpendicular to n: the x axis for the two y faces and the y axis for
        // the rest. v completes the frame, so n = +x gives u = +y and v = +z.
        const Vector3f u = std::fabs(n.y) > 0.5f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        const Vector3f v = Cross(n, u);
        // Six floats make a vertex, so the second face starts at 24 / 6 = 4 and gets the indices
        // 4, 5, 6, 4, 6, 7.
        const UInt16 base = UInt16(vertices.size() / 6);
        for (int k = 0; k < 4; ++k)
        {
            // The signs of (a, b) go (-, -), (+, -), (+, +), (-, +), a walk around the face's
            // edge. The first corner of the +x face is (0.5, -0.5, -0.5).
            const float a = (k == 1 || k == 2) ? 0.5f : -0.5f;
            const float b = k >= 2 ? 0.5f : -0.5f;
            const Vector3f p = n * 0.5f + u * a + v * b;
            vertices.insert(vertices.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
        }
        indices.insert(indices.end(),
                       {base, UInt16(base + 1), UInt16(base + 2), base, UInt16(base + 2), UInt16(base + 3)});
    }
    // Sizes are in bytes: 144 floats make 576 bytes and 36 indices make 72.
    Cube().vertices = Buffer(kGfxBufferKindVertex, UInt32(vertices.size() * 4), vertices.data());
    Cube().indices = Buffer(kGfxBufferKindIndex, UInt32(indices.size() * 2), indices.data());

    scene->renderNodes.Reset(1);
    scene->renderNodes.rendererNodeCount = 1;
    RenderNode& node = scene->renderNodes.nodes[0];
    node.worldMatrix.SetIdentity();
    node.worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
    node.drawCallback = &DrawCube;
    node.materialCount = 1;
    RenderNodeScratch scratch(scene->renderNodes);
    node.materials = static_cast<RenderNodeMaterial*>(scratch.Allocate(sizeof(RenderNodeMaterial)));
    node.materials[0] = RenderNodeMaterial{material->AcquireSharedDataSnapshot(), -1};

    // The lambda reads MesaLights() when it is called, so it is registered once and each case only
    // swaps the pointer.
    SetForwardLightSource([](const CullResults&) { return MesaLights(); });
    struct Case
    {
        const char* name;
        Vector3f shinesAlong;
        bool leftBright;
    };
    // Shining along +x lights the -x face (left); along -z the +z face.
    const Case cases[] = {{"along +x", Vector3f(1, 0, 0), true}, {"along -z", Vector3f(0, 0, -1), false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SharedLightData* sun = NewWithLabel<SharedLightData>(kMemRenderer, kMemRenderer);
        sun->m_Type = kLightDirectional;
        sun->m_CullingMask = 0xFFFFFFFFu;
        sun->m_Color = ColorRGBA(1, 1, 1, 1);
        Matrix4x4f m;
        m.SetIdentity();
        // The light shines along its z axis. y can stay fixed because both directions are unit
        // vectors perpendicular to it; for +x the cross product gives x = (0, 0, -1).
        const Vector3f z = c.shinesAlong, y(0, 1, 0), x = Cross(y, z);
        for (int r = 0; r < 3; ++r)
            m.Get(r, 0) = x[r], m.Get(r, 1) = y[r], m.Get(r, 2) = z[r];
        sun->m_LocalToWorld = m;
        Matrix4x4f::Invert(m, sun->m_WorldToLocal);
        // Run after type, colour and both matrices are set, since the derived data is computed
        // from them.
        sun->Precalc();
        sun->FillShadingData();
        CameraLightList lights;
        AddDirectionalLights(&sun, 1, lights);
        // The test gives up its own reference as soon as the list has taken the light.
        ThreadSharedObject::Release(sun, kMemRenderer);
        MesaLights() = &lights;

        std::vector<UInt8> shot;
        RenderForwardFrame(*camera, *scene, shot);
        ASSERT_FALSE(HasFatalFailure());
        // lights ends with this iteration, so the pointer to it is cleared first.
        MesaLights() = nullptr;

        // Samples the middle row. The turned cube reaches from x = -0.707 to 0.707 with its edge
        // at 0, which is column 4.7 to 27.3 with the edge at 16, so columns 10 and 21 lie near the
        // middle of the two faces.
        const UInt8* left = &shot[(size_t(kHeight / 2) * kWidth + 10) * 4];
        const UInt8* right = &shot[(size_t(kHeight / 2) * kWidth + 21) * 4];
        const UInt8* lit = c.leftBright ? left : right;
        const UInt8* unlit = c.leftBright ? right : left;
        // Full light over ambient against ambient alone.
        EXPECT_GT(lit[0], 200);
        // The unlit face is at a right angle to the light, so its dot product is 0 and 0.1 * 255
        // is about 26. The lit face reaches 1.1 and is clamped to 255.
        EXPECT_LT(unlit[0], 60);
        // Light and material are both white, so red and blue must agree.
        EXPECT_EQ(lit[0], lit[2]);
    }
    // The light source outlives the test unless it is removed here, as the fixture doesn't reset
    // it.
    SetForwardLightSource(nullptr);
    GetGfxDevice().DeleteBuffer(Cube().vertices);
    GetGfxDevice().DeleteBuffer(Cube().indices);
    Cube() = MeshBuffers();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
std::string RouteName(const ::testing::TestParamInfo<DeviceRoute>& info)
{
    const char* const names[] = {"Direct", "Client", "RenderThread"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(Routes, RenderLoopOnMesa, ::testing::Values(kDirect, kClient, kRenderThread), RouteName);
} // namespace render_loop_on_mesa_tests
