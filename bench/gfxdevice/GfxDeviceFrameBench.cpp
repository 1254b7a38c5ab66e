// One 1280x720 frame on llvmpipe: clear the back buffer, blit a texture of
// the same size over it and read the frame back. The same work through plain
// GL calls runs in the same process as the reference, so the result reads as
// the device's overhead ratio.
//   ./build/bench/bench_gfxdevice --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxShellServices.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image/ImageReference.h"
#include "Runtime/GfxDevice/opengles/BlitProgramGLES.h"
#include "Runtime/GfxDevice/opengles/FramebufferStateGLES.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "platform/gles/EAGLContext.h"

namespace
{
// Both benchmarks draw into one lazily built Scene, so device, texture and read-back memory are
// made once, outside the timed loops. One sends the frame through the device, which tracks GL
// state; the other sets the state itself on the same context. InvalidateState stands between the
// two: before the device's loop and after the direct one. Every repetition ends with the pixels in
// scene.frame.
const int kWidth = 1280;
const int kHeight = 720;

// The device on a 1280x720 display with one 1280x720 RGBA texture, made once.
struct Scene
{
    // Stays null when no device could be made. The vectors are then empty and the texture unset,
    // so each benchmark tests this before anything else.
    GfxDeviceGLES* device = nullptr;
    TextureID texture;
    std::vector<UInt8> source;
    std::vector<UInt8> frame;

    static Scene& Get()
    {
        static Scene scene;
        return scene;
    }
    Scene()
    {
        device = static_cast<GfxDeviceGLES*>(InitializeGfxDevice(0));
        if (!device)
            return;
        // The context's storage and the device's back-buffer size are set separately. Both must
        // match the kWidth by kHeight area that is read back.
        static_cast<eagl::Context*>(GetDefaultMasterContext())->RenderbufferStorage(kWidth, kHeight);
        device->SetBackBufferSize(kWidth, kHeight);
        source.resize(size_t(kWidth) * kHeight * 4);
        // The byte cast wraps at 256: index 36 gives 252 and index 37 gives 259 - 256 = 3.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = UInt8(i * 7);
        texture = device->CreateTextureID();
        device->UploadTexture2D(texture, kTexDim2D, source.data(), int(source.size()), kWidth, kHeight, 4, 1, 0, 0, 0);
        device->SetTextureParams(texture, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 0, 0.0f, false, 0, 1);
        frame.resize(size_t(kWidth) * kHeight * 4);
    }
};

void BM_DeviceFrame(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.device)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    GfxDeviceGLES& device = *scene.device;
    device.InvalidateState();
    BlitProgramGLES& blit = device.GetFramebufferState().GetBlitProgram();
    const float color[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    // Rows are 1280 * 4 = 5120 bytes, so 720 rows fill exactly the 3,686,400 bytes of scene.frame.
    ImageReference image(4, kWidth, kHeight, kWidth * 4, scene.frame.data());
    for (auto _ : state)
    {
        device.BeginFrame();
        // Colour, depth 1 and stencil 0 repeat the clear values of BM_DirectGLFrame; change them
        // in both places.
        device.Clear(7, color, 1.0f, 0);
        blit.BlitFull(device, scene.texture);
        device.ReadbackImage(image, 0, 0, kWidth, kHeight, 0, 0);
        device.EndFrame();
        benchmark::DoNotOptimize(scene.frame.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DeviceFrame)->Unit(benchmark::kMillisecond);

// GL copies the text during glShaderSource, so a temporary string may be passed. The caller owns
// the returned shader and must delete it.
GLuint Compile(GLenum stage, const core::string& text)
{
    const GLuint shader = glCreateShader(stage);
    const char* source = text.c_str();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Reference: the same frame with plain GL calls and no state tracking.
void BM_DirectGLFrame(benchmark::State& state)
{
    Scene& scene = Scene::Get();
    if (!scene.device)
    {
        state.SkipWithError("no OpenGL ES device");
        return;
    }
    const int level = GetGraphicsCaps().gles.level;
    const GLuint vs = Compile(GL_VERTEX_SHADER, BlitProgramGLES::BuildVertexSource(level));
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, BlitProgramGLES::BuildFragmentSource(level, 1, false));
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Takes effect only at link time, so it has to come before glLinkProgram. Attribute 0 is the
    // one enabled and described below.
    glBindAttribLocation(program, 0, "vertex");
    glLinkProgram(program);
    // Three vertices of x, y, u, v. The triangle reaches past the clip square to 3, so it covers
    // the whole screen without a diagonal seam. Along the bottom edge x runs from -1 to 3 while u
    // runs from 0 to 2, so u is 1 at the screen's right edge, x = 1.
    const float triangle[12] = {-1.0f, 3.0f, 0.0f, 2.0f, -1.0f, -1.0f, 0.0f, 0.0f, 3.0f, -1.0f, 2.0f, 0.0f};
    GLuint vao = 0, vbo = 0;
    glGenVertexArrays(1, &vao);
    // Bound before the attribute calls so that it records them together with vbo; the loop then
    // needs to bind only vao.
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, sizeof(triangle), triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 0, nullptr);
    const GLuint texture = scene.device->GetGLTexture(scene.texture);
    const float uv[4] = {0.0f, 0.0f, 1.0f, 1.0f};

    for (auto _ : state)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glColorMask(1, 1, 1, 1);
        // The depth mask limits glClear as well as drawing. The previous repetition left it off,
        // so without this line depth would no longer be cleared from the second one on.
        glDepthMask(GL_TRUE);
        glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
        glClearDepthf(1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        glDisable(GL_STENCIL_TEST);
        glDepthMask(GL_FALSE);
        // With GL_ALWAYS every fragment passes even if depth testing is on, and the mask above
        // keeps the cleared depth.
        glDepthFunc(GL_ALWAYS);
        glUseProgram(program);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(program, "tex"), 0);
        glUniform4fv(glGetUniformLocation(program, "uvOffsetAndScale"), 1, uv);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reading into client memory waits for the draw to finish, so the loop needs no glFinish.
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, scene.frame.data());
        benchmark::DoNotOptimize(scene.frame.data());
    }
    state.SetItemsProcessed(state.iterations());

    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    // The program is still current here, so GL only marks it for deletion, and its attached
    // shaders with it, until it is no longer in use.
    glDeleteProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    // The device's caches no longer match what GL has.
    scene.device->InvalidateState();
}
BENCHMARK(BM_DirectGLFrame)->Unit(benchmark::kMillisecond);
} // namespace
