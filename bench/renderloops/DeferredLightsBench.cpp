// One camera frame on the light pre-pass path over a 1280 x 720 target: a
// plane drawn into "Deferred NormalsSpec", 32 point lights accumulated into
// the light buffer with the sample's built-in light shader, then the
// plane's final pass (Camera::Cull and RenderWithDefaultFunction as the
// camera manager calls them), then glFinish. Every light reaches past the
// camera's near and far planes, so each one is a full-screen blended quad.
// Beside it the same 32 quads as plain GL calls with the same light program
// into the same target: per light its position and colour uniforms and one
// draw of four vertices.
// Goal: the engine frame at least 0.6x the plain one in lights per second.
// The engine side stops with an error unless it drew every light.
//   ./build-release/bench/bench_renderloops --benchmark_filter=Deferred --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/GraphicsHelper.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Texture/RenderTexture.h"
#include "Runtime/Lighting/CameraLightCulling.h"
#include "Runtime/Lighting/Light.h"
#include "Runtime/Lighting/LightingQuality.h"
#include "Runtime/RenderLoops/RenderLoopContext.h"
#include "Runtime/Renderers/MeshFilter.h"
#include "Runtime/Renderers/MeshRenderer.h"
#include "Runtime/Renderers/RendererTransformUpdater.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/jobs/JobSystem.h"
#include "bench/support/AlternatingBursts.h"
#include "bench/support/BenchScene.h"
#include "bench/support/SquareDevice.h"
#include "bench/support/StoredShaderLoading.h"
#include "tests/support/ObjectWorld.h"

namespace deferred_lights_bench
{
// The lamp grid in DeferredScene puts eight lights in a row, so 32 fill four rows. The draw check
// after the timed loop and the item counts use this number too.
const int kLights = 32;
const int kWidth = 1280;
const int kHeight = 720;

// Both surface programs start with this text and append their own fragment half. The #version line
// has to stay first, and the closing newline keeps the appended #ifdef on a line of its own.
const char* const kSurfaceVertex =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\nuniform highp mat4 dazaz_MatrixVP;\n"
    "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n";
const std::string kNormalsProgram = std::string(kSurfaceVertex) + "#ifdef FRAGMENT\nout lowp vec4 o;\n"
                                                                  "void main() { o = vec4(0.5, 0.5, 0.0, 0.0); }\n"
                                                                  "#endif\n";
// Turns the light buffer back into light with -log2: a stored 1.0 gives 0 and 0.25 gives 2. The
// floor of 1/1024 keeps the logarithm finite, so a stored 0 gives 10. Dividing the pixel position
// by the screen size yields the texture coordinate.
const std::string kFinalProgram = std::string(kSurfaceVertex) +
                                  "#ifdef FRAGMENT\nout lowp vec4 o;\nuniform highp sampler2D _LightBuffer;\n"
                                  "uniform highp vec4 _ScreenParams;\n"
                                  "void main() { o = vec4(-log2(max(texture(_LightBuffer, gl_FragCoord.xy / "
                                  "_ScreenParams.xy).rgb, vec3(1.0 / 1024.0))), 1.0); }\n"
                                  "#endif\n";

// Cuts the GLSL text of one pass, counted from 0, out of the sample's shader file. If the file
// does not open, the text stays empty, no marker is found and the result is an empty string, as it
// is for a pass number the file does not reach.
std::string SampleProgram(int pass)
{
    std::ifstream in(std::string(DAZAZ_SAMPLE_FOLDER) + "/Shaders/Internal-PrePassLighting.shader");
    std::stringstream text;
    text << in.rdbuf();
    const std::string source = text.str();
    size_t begin = 0;
    // Runs pass + 1 times, each search starting behind the marker found before it. For pass 1 the
    // first round stops at the first program and the second round moves on to the next one.
    for (int p = 0; p <= pass; ++p)
    {
        begin = source.find("GLSLPROGRAM\n", begin);
        if (begin == std::string::npos)
            return std::string();
        // Skips the marker itself, 11 letters and the newline. The newline is part of the search
        // text, so a marker followed by a space or a carriage return is not found.
        begin += 12;
    }
    const size_t end = source.find("ENDGLSL", begin);
    return end == std::string::npos ? std::string() : source.substr(begin, end - begin);
}

// Builds one pass for a stored shader. A null lightMode marks a light pass, which gets no
// LightMode tag and writes no depth; with a name the pass is tagged with it and does write depth.
stored_shader_writer::GlslPassSource Pass(const char* name, const char* lightMode, const std::string& program)
{
    stored_shader_writer::GlslPassSource pass{};
    pass.state.m_Name = name;
    pass.state.zTest = ShaderForm::SerializedShaderFloatValue(4.0f);
    pass.state.zWrite = ShaderForm::SerializedShaderFloatValue(lightMode == nullptr ? 0.0f : 1.0f);
    pass.state.culling = ShaderForm::SerializedShaderFloatValue(0.0f);
    if (lightMode != nullptr)
        pass.state.m_Tags.tags[kShaderTagLightMode] = GetShaderTagID(lightMode);
    pass.program = program;
    return pass;
}

// Holds the scene and the GL objects that the three benchmarks share. A constructor that gives up
// early leaves a pointer null or the program 0, and Ready turns that into a skipped benchmark.
struct DeferredScene
{
    GfxDeviceGLES* device = nullptr;
    Material* lightMaterial = nullptr;
    Camera* camera = nullptr;
    RenderTexture* target = nullptr;
    std::vector<Light*> lights;
    // Read back from GL after the engine has applied its light pass, so it is the engine's program
    // and is not deleted here. The quad buffer below is this struct's own: BeginPlain makes it and
    // EndPlain deletes it.
    GLuint program = 0;
    // GL answers -1 for a name the linked program does not use. Only the light position and the
    // vertex attribute are required; the other locations are tested before use.
    GLint lightPos = -1, lightColor = -1, asQuad = -1;
    GLint vertexAttribute = -1, normalAttribute = -1;
    GLuint quadBuffer = 0;
    UInt32 lastDraws = 0;

    bench_support::SceneObjects objects;

    // The scene is built on the first call, so a run that filters these benchmarks out does not
    // pay for it. ShowAlone runs on every call because another scene in the same executable may
    // have been shown since.
    static DeferredScene& Get()
    {
        static DeferredScene scene;
        scene.objects.ShowAlone();
        return scene;
    }

    DeferredScene()
    {
        // Lets the heap keep up to 256 MiB of free memory at its top and serves blocks below 32
        // MiB from the heap rather than from mappings of their own. Otherwise memory freed in one
        // frame could go back to the system and be faulted in again in the next. Both settings
        // hold for the whole process.
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        CreateJobQueue("Bench Jobs", "Worker Thread", 3);
        StartObjectWorld([](TypeRegistry&) {});
        // Scenes built before this one stay out of its warm frame.
        objects.ShowAlone();
        device = bench_support::StartSquareDevice<64>();
        if (!device)
            return;
        InstallCameraModule();
        InstallRenderLoopModule();
        CameraCullingServices& services = GetCameraCullingServices();
        // The camera's cull reaches the light code through these pointers, so they are set before
        // the warm frame at the end of the constructor.
        services.lightCount = &CountCullingLights;
        services.scheduleLightCulling = &ScheduleCameraLightCulling;
        RegisterLightingQualityServices();
        LightList::Create();

        std::vector<stored_shader_writer::GlslPassSource> lightPasses;
        // The order matters: BeginPlain applies pass 0 by its index, so the LDR pass has to be
        // added first. The two passes differ in program and in blend factors.
        lightPasses.push_back(Pass("LDR", nullptr, SampleProgram(0)));
        lightPasses.back().state.rtBlend[0].srcBlend = ShaderForm::SerializedShaderFloatValue(2.0f);
        lightPasses.back().state.rtBlend[0].destBlend = ShaderForm::SerializedShaderFloatValue(0.0f);
        lightPasses.push_back(Pass("HDR", nullptr, SampleProgram(1)));
        lightPasses.back().state.rtBlend[0].destBlend = ShaderForm::SerializedShaderFloatValue(1.0f);
        stored_shader_test::StoredShader lightStored =
            stored_shader_writer::BuildGlslShader("Hidden/Internal-PrePassLighting", {}, lightPasses);
        Shader* lightShader = bench_support::LoadStoredShader(lightStored, "dazaz-deferred-bench-lights");
        std::vector<stored_shader_writer::GlslPassSource> surfacePasses;
        surfacePasses.push_back(Pass("PREPASS", "PrePassBase", kNormalsProgram));
        surfacePasses.push_back(Pass("PREPASS_FINAL", "PrePassFinal", kFinalProgram));
        stored_shader_test::StoredShader surfaceStored =
            stored_shader_writer::BuildGlslShader("Surface", {}, surfacePasses);
        Shader* surfaceShader = bench_support::LoadStoredShader(surfaceStored, "dazaz-deferred-bench-surface");
        if (lightShader == nullptr || surfaceShader == nullptr)
            return;
        GraphicsSettings* settings = CreateObject<GraphicsSettings>();
        settings->Reset();
        // No object in the scene refers to the light shader. It is placed in the graphics
        // settings, which are then registered as the manager, before a frame is rendered.
        settings->GetBuiltinShaderSetting(GraphicsSettings::kLegacyDeferredLighting).m_Shader = lightShader;
        SetManagerPtrInContext(kGraphicsSettings, settings);
        // Used by the plain side to apply the light pass outside a camera frame. It also shows
        // Ready that both shaders were loaded.
        lightMaterial = Material::CreateMaterial(lightShader, 0);

        // A plane filling the view 5 ahead, lights around the camera whose
        // ranges reach past both planes.
        Material* surface = Material::CreateMaterial(surfaceShader, 0);
        Mesh* mesh = CreateObject<Mesh>();
        if (!bench_support::SetQuad(*mesh))
            return;
        GameObject* plane = objects.Make("Plane", Vector3f(0, 0, 5));
        plane->QueryComponent<Transform>()->SetLocalScale(Vector3f(40, 40, 1));
        MeshFilter* filter = CreateObject<MeshFilter>();
        plane->AddComponentInternal(filter);
        MeshRenderer* renderer = CreateObject<MeshRenderer>();
        plane->AddComponentInternal(renderer);
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(surface->GetInstanceID(), 0);
        filter->SetSharedMesh(mesh);
        GetRendererTransformUpdater().UpdateAll(GetRendererScene());
        for (int i = 0; i < kLights; ++i)
        {
            // Columns run from x = -1 to 0.75 and rows from y = 0 to 0.75, all at z = 1. Lamp 13,
            // for example, is in column 5 of row 1 and stands at (0.25, 0.25, 1).
            GameObject* lamp = objects.Make("Lamp", Vector3f(float(i % 8) * 0.25f - 1.0f, float(i / 8) * 0.25f, 1.0f));
            Light* light = CreateObject<Light>();
            light->Reset();
            lamp->AddComponentInternal(light);
            light->SetType(kLightPoint);
            // From z = 1 a range of 60 covers z = -59 to 61, far beyond the near plane at 0.3 and
            // the far plane at 8. A much shorter range or a farther far plane could change how the
            // lights are drawn, and the plain quads would no longer match.
            light->SetRange(60.0f);
            light->SetColor(ColorRGBA(0.05f, 0.04f, 0.03f, 1));
            lights.push_back(light);
        }

        target = CreateObject<RenderTexture>();
        target->SetWidth(kWidth);
        target->SetHeight(kHeight);
        target->SetColorFormat(0);
        target->SetDepthFormat(2);
        target->Create();
        GameObject* eye = objects.Make("Camera", Vector3f(0, 0, 0));
        camera = CreateObject<Camera>();
        camera->Reset();
        eye->AddComponentInternal(camera);
        camera->SetClearFlags(Camera::kSolidColor);
        // This is only a request. Ready asks the camera afterwards which path it really uses and
        // skips the benchmark if it is another one.
        camera->SetRenderingPath(Camera::kRenderPathPrePass);
        camera->SetNear(0.3f);
        camera->SetFar(8.0f);
        camera->SetTargetTexture(target);

        // The first frame does the one-time work outside the timed loops. The BeginPlain and
        // EndPlain pair then fills in the program and its locations, without which Ready would
        // refuse every benchmark.
        device->BeginFrame();
        EngineFrame();
        device->EndFrame();
        BeginPlain();
        EndPlain();
    }

    bool Ready(benchmark::State& state) const
    {
        if (!device || lightMaterial == nullptr || camera == nullptr || program == 0 || lightPos < 0 ||
            vertexAttribute < 0)
        {
            state.SkipWithError("no OpenGL ES device, or the light pass did not apply");
            return false;
        }
        if (camera->GetRenderingPath() != Camera::kRenderPathPrePass)
        {
            state.SkipWithError("the device does not run the light pre-pass path");
            return false;
        }
        return true;
    }

    // Culls and renders once and keeps the number of draws. It does not open a device frame
    // itself, so callers put it between BeginFrame and EndFrame or inside FinishedFrame. The cull
    // results are new on each call, so the cull is part of the measured cost.
    void EngineFrame()
    {
        lastDraws = bench_support::CountDraws(*device,
                                              [&]
                                              {
                                                  CullResults results;
                                                  camera->Cull(results, 0);
                                                  camera->RenderWithDefaultFunction(results, 4);
                                              });
    }

    void TimedEngineFrame()
    {
        bench_support::FinishedFrame(*device, [&] { EngineFrame(); });
    }

    // The light pass applied over the camera's target as an engine frame
    // leaves it (textures, blend), with a buffer of one quad's positions
    // and view rays.
    void BeginPlain()
    {
        device->BeginFrame();
        EngineFrame();
        // The target is made active before the pass is applied, so the plain quads go to the
        // camera's 1280 x 720 texture whatever the engine frame left bound.
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        ShaderPassContext& global = ShaderPassContext::GetGlobal();
        SetMaterialPass(*lightMaterial, 0, global);
        device->EndFrame();
        const GLFunctions& gl = device->GetGL().gl;
        GLint current = 0;
        // The current program is how this code learns which GL program the engine chose for the
        // pass. With 0 the function returns before making a buffer, and EndPlain then has none to
        // delete.
        gl.glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        program = GLuint(current);
        if (program == 0)
            return;
        lightPos = gl.glGetUniformLocation(program, "_LightPos");
        lightColor = gl.glGetUniformLocation(program, "_LightColor");
        asQuad = gl.glGetUniformLocation(program, "_LightAsQuad");
        vertexAttribute = gl.glGetAttribLocation(program, "_glesVertex");
        normalAttribute = gl.glGetAttribLocation(program, "_glesNormal");
        // Corners and the camera-space points behind them at the near plane.
        std::vector<float> vertices;
        // The corners go around the square: (0,0), (0,1), (1,1), (1,0). A fan over them gives
        // triangles 0-1-2 and 0-2-3, which cover it once; in another order they could overlap and
        // blend some pixels twice.
        const float xs[4] = {0, 0, 1, 1}, ys[4] = {0, 1, 1, 0};
        for (int i = 0; i < 4; ++i)
        {
            const Vector3f ray = camera->ViewportToCameraPoint(Vector3f(xs[i], ys[i], camera->GetNear() * 1.001f));
            // Six floats make 24 bytes per vertex, the stride used below, with the ray starting at
            // byte 12. The four vertices take 96 bytes.
            vertices.insert(vertices.end(), {xs[i], ys[i], 0.0f, ray.x, ray.y, ray.z});
        }
        gl.glGenBuffers(1, &quadBuffer);
        // Attribute settings are stored in the bound vertex array object. Binding 0 first keeps
        // the changes below out of one the engine may have left bound.
        gl.glBindVertexArray(0);
        gl.glBindBuffer(GL_ARRAY_BUFFER, quadBuffer);
        gl.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(float)), vertices.data(), GL_STATIC_DRAW);
        gl.glEnableVertexAttribArray(GLuint(vertexAttribute));
        gl.glVertexAttribPointer(GLuint(vertexAttribute), 3, GL_FLOAT, GL_FALSE, 24, nullptr);
        if (normalAttribute >= 0)
        {
            gl.glEnableVertexAttribArray(GLuint(normalAttribute));
            gl.glVertexAttribPointer(GLuint(normalAttribute), 3, GL_FLOAT, GL_FALSE, 24,
                                     reinterpret_cast<const void*>(12));
        }
        const float one = 1.0f;
        // The glUniform calls write to the program in use, so it is selected before any of them.
        gl.glUseProgram(program);
        if (asQuad >= 0)
            gl.glUniform1fv(asQuad, 1, &one);
        // The quads' full-screen projection, as the engine draws them.
        Matrix4x4f ortho;
        // Maps 0..1 to the whole viewport: corner (0,0) lands at (-1,-1) and corner (1,1) at
        // (1,1).
        ortho.SetOrtho(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, camera->GetFar());
        const GLint viewProjection = gl.glGetUniformLocation(program, "dazaz_MatrixVP");
        const GLint objectToWorld = gl.glGetUniformLocation(program, "dazaz_ObjectToWorld");
        const GLint view = gl.glGetUniformLocation(program, "dazaz_MatrixV");
        if (viewProjection >= 0)
            gl.glUniformMatrix4fv(viewProjection, 1, GL_FALSE, ortho.m_Data);
        if (objectToWorld >= 0)
            gl.glUniformMatrix4fv(objectToWorld, 1, GL_FALSE, Matrix4x4f::identity.m_Data);
        if (view >= 0)
            gl.glUniformMatrix4fv(view, 1, GL_FALSE, Matrix4x4f::identity.m_Data);
        // Tests left on by the engine frame could reject pixels of the quads. Blending is not
        // touched, because the quads need the factors the light pass has just set.
        gl.glDisable(GL_DEPTH_TEST);
        gl.glDisable(GL_STENCIL_TEST);
        gl.glDisable(GL_CULL_FACE);
    }

    // Relies on BeginPlain for the target, blend state, vertex buffer and matrices, and sets only
    // what changes from light to light.
    void PlainFrame()
    {
        const GLFunctions& gl = device->GetGL().gl;
        // White stands for no light here, since the final pass takes -log2 of the buffer and
        // -log2(1) is 0.
        gl.glClearColor(1, 1, 1, 1);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        gl.glUseProgram(program);
        for (Light* light : lights)
        {
            const SharedLightData& data = light->GetLightData();
            const Vector3f p = data.m_LocalToWorld.GetPosition();
            // The fourth component is one over the squared range: for 60 it is 1/3600, about
            // 0.00028.
            const float position[4] = {p.x, p.y, p.z, 1.0f / (data.m_Range * data.m_Range)};
            const ColorRGBA& c = data.m_FinalColor;
            const float color[4] = {c.r, c.g, c.b, c.a};
            gl.glUniform4fv(lightPos, 1, position);
            if (lightColor >= 0)
                gl.glUniform4fv(lightColor, 1, color);
            gl.glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        }
        // Waits until the GPU is done. Without it the loop would time little more than handing
        // over the commands.
        gl.glFinish();
    }

    void EndPlain()
    {
        const GLFunctions& gl = device->GetGL().gl;
        if (quadBuffer != 0)
            gl.glDeleteBuffers(1, &quadBuffer);
        // Set to 0 so that a later EndPlain without a new buffer deletes nothing.
        quadBuffer = 0;
        // The plain calls changed GL state without the device knowing. Dropping its cached state
        // makes the next engine frame set what it needs again.
        device->InvalidateState();
    }
};

void BM_DeferredLightsFrame(benchmark::State& state)
{
    DeferredScene& s = DeferredScene::Get();
    if (!s.Ready(state))
        return;
    for (auto _ : state)
        s.TimedEngineFrame();
    // The plane's two passes and one quad per light.
    if (s.lastDraws < UInt32(kLights + 2))
        state.SkipWithError("the frame did not draw every light");
    // Items are lights, so 10 frames count as 320 and the reported rate is lights per second on
    // both sides.
    state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(BM_DeferredLightsFrame)->Unit(benchmark::kMillisecond);

void BM_PlainLightQuads(benchmark::State& state)
{
    DeferredScene& s = DeferredScene::Get();
    if (!s.Ready(state))
        return;
    // The set-up renders a whole engine frame and fills a buffer, so it stays outside the timed
    // loop, as does the clean-up.
    s.BeginPlain();
    for (auto _ : state)
        s.PlainFrame();
    s.EndPlain();
    state.SetItemsProcessed(state.iterations() * kLights);
}
BENCHMARK(BM_PlainLightQuads)->Unit(benchmark::kMillisecond);

// Both in alternating bursts so that they meet the same load: per round the
// engine's speed over the plain one; the counters are the medians (goal: at
// least 0.6).
void BM_DeferredLightsOverPlainRatio(benchmark::State& state)
{
    DeferredScene& s = DeferredScene::Get();
    if (!s.Ready(state))
        return;
    // The arguments are the engine frame, the plain frame, and the set-up and clean-up of the
    // plain side. The last two are needed because the sides take turns: plain frames need their
    // state bound again, and engine frames need the device's cached state dropped.
    bench_support::ReportAlternatingBurstRatios(
        state, 4, [&] { s.TimedEngineFrame(); }, [&] { s.PlainFrame(); }, [&] { s.BeginPlain(); },
        [&] { s.EndPlain(); });
}
// A fixed count overrides the minimum time from the command line, so the medians are taken over
// the same number of rounds in each run.
BENCHMARK(BM_DeferredLightsOverPlainRatio)->Unit(benchmark::kMillisecond)->Iterations(20);
} // namespace deferred_lights_bench
