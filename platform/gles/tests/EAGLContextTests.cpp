#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <utility>

#include "platform/gles/EAGLContext.h"

namespace
{
struct Frame
{
    int width = 0, height = 0;
    unsigned char firstPixel[4] = {};
};

void RecordFrame(const std::uint8_t* rgba, int width, int height, void* userData)
{
    Frame* frame = static_cast<Frame*>(userData);
    frame->width = width;
    frame->height = height;
    std::memcpy(frame->firstPixel, rgba, 4);
}

// A new ES3 context made current: its viewport is its surface's, and a
// clear to full `channel` (0 red, 1 green) reaches the presented frame.
void ExpectNewContextClearsAndPresents(eagl::Context*& context, int channel)
{
    context = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(eagl::SetCurrentContext(context));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], context->SurfaceWidth());
    EXPECT_EQ(viewport[3], context->SurfaceHeight());
    glClearColor(channel == 0 ? 1.0f : 0.0f, channel == 1 ? 1.0f : 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame frame;
    context->SetFrameSink(&RecordFrame, &frame);
    EXPECT_TRUE(context->PresentRenderbuffer());
    EXPECT_EQ(frame.firstPixel[channel], 255);
}
} // namespace

// The limits query needs a current context, and the first context made
// after it may be that very one: it still starts with its display surface's
// viewport and renders.
TEST(EAGLContext, TheFirstContextAfterTheLimitsQueryStartsWithItsSurfacesViewport)
{
    int maxWidth = 0;
    int maxHeight = 0;
    ASSERT_TRUE(eagl::MaxSurfaceSize(maxWidth, maxHeight));
    EXPECT_GE(maxWidth, 16);
    EXPECT_GE(maxHeight, 16);
    eagl::Context* context = nullptr;
    ExpectNewContextClearsAndPresents(context, 1);
    ASSERT_NE(context, nullptr);
    eagl::SetCurrentContext(nullptr);
    eagl::DestroyContext(context);
}

// The display may start on a helper thread; a context asked for at once
// waits for it, and the limits query's context, made current on the helper,
// serves this thread as the first context.
TEST(EAGLContext, AContextAskedForWhileTheDisplayStartsInTheBackgroundWaitsAndRenders)
{
    eagl::StartDisplayInBackground();
    eagl::StartDisplayInBackground(); // a second start adds nothing
    eagl::Context* context = nullptr;
    ExpectNewContextClearsAndPresents(context, 0);
    ASSERT_NE(context, nullptr);
    int maxWidth = 0;
    int maxHeight = 0;
    ASSERT_TRUE(eagl::MaxSurfaceSize(maxWidth, maxHeight));
    EXPECT_GE(maxWidth, context->SurfaceWidth());
    EXPECT_GE(maxHeight, context->SurfaceHeight());
    eagl::SetCurrentContext(nullptr);
    eagl::DestroyContext(context);
}

TEST(EAGLContext, AnEs2RequestStillYieldsAnEs3ContextThatRenders)
{
    eagl::Context* context = eagl::CreateContext(eagl::kRenderingAPIOpenGLES2);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(eagl::SetCurrentContext(context));
    EXPECT_EQ(eagl::CurrentContext(), context);
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(std::string(version).rfind("OpenGL ES 3.", 0), 0u) << version;

    ASSERT_TRUE(context->RenderbufferStorage(8, 4));
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame frame;
    context->SetFrameSink(&RecordFrame, &frame);
    EXPECT_TRUE(context->PresentRenderbuffer());
    EXPECT_EQ(context->PresentedFrameCount(), 1u);
    EXPECT_EQ(frame.width, 8);
    EXPECT_EQ(frame.height, 4);
    EXPECT_EQ(frame.firstPixel[0], 255);
    EXPECT_EQ(frame.firstPixel[1], 0);

    EXPECT_TRUE(eagl::SetCurrentContext(nullptr));
    EXPECT_EQ(eagl::CurrentContext(), nullptr);
    EXPECT_FALSE(context->PresentRenderbuffer());
    eagl::DestroyContext(context);
}

namespace
{
struct FilteredFrames
{
    int presents = 0;
    int withPixels = 0;
    unsigned char lastPixel[4] = {};
};

// Wants every third present, starting with the first.
bool WantsEveryThird(void* userData)
{
    return static_cast<FilteredFrames*>(userData)->presents % 3 == 0;
}

void CountFilteredFrame(const std::uint8_t* rgba, int, int, void* userData)
{
    FilteredFrames* frames = static_cast<FilteredFrames*>(userData);
    ++frames->presents;
    if (rgba != nullptr)
    {
        ++frames->withPixels;
        std::memcpy(frames->lastPixel, rgba, 4);
    }
}
} // namespace

TEST(EAGLContext, AFilteredSinkGetsPixelsOnlyForTheFramesItWants)
{
    eagl::Context* context = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(eagl::SetCurrentContext(context));
    ASSERT_TRUE(context->RenderbufferStorage(4, 4));
    FilteredFrames frames;
    context->SetFrameSink(&CountFilteredFrame, &frames, &WantsEveryThird);
    for (int i = 0; i < 7; ++i)
    {
        glClearColor(0.0f, i / 8.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(context->PresentRenderbuffer());
    }
    EXPECT_EQ(7u, context->PresentedFrameCount());
    EXPECT_EQ(7, frames.presents);
    EXPECT_EQ(3, frames.withPixels);
    // The last frame read back is the seventh present's.
    EXPECT_EQ(0, frames.lastPixel[0]);
    EXPECT_NEAR(6 * 255 / 8, frames.lastPixel[1], 1);
    EXPECT_EQ(255, frames.lastPixel[2]);

    context->SetFrameSink(nullptr, nullptr);
    eagl::SetCurrentContext(nullptr);
    eagl::DestroyContext(context);
}

// A present returns only once the frame kFramesInFlight presents back is
// drawn, as a display holds back a caller that draws faster than it shows.
TEST(EAGLContext, PresentsRunAtMostTwoFramesAheadOfTheRasterizer)
{
    eagl::Context* context = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
    ASSERT_NE(context, nullptr);
    ASSERT_TRUE(eagl::SetCurrentContext(context));
    ASSERT_TRUE(context->RenderbufferStorage(256, 256));
    GLsync drawnBefore = nullptr;
    for (int i = 0; i < 6; ++i)
    {
        glClearColor(i / 6.0f, 0.0f, 1.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_TRUE(context->PresentRenderbuffer());
        EXPECT_LE(context->FramesInFlight(), eagl::Context::kFramesInFlight);
        if (i == 2)
            drawnBefore = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    EXPECT_EQ(eagl::Context::kFramesInFlight, context->FramesInFlight());
    // The fence made after the third present lies before the fourth one,
    // which the sixth present waited for.
    ASSERT_NE(drawnBefore, nullptr);
    EXPECT_EQ(GLenum(GL_ALREADY_SIGNALED), glClientWaitSync(drawnBefore, 0, 0));
    glDeleteSync(drawnBefore);
    eagl::DestroyContext(context);
}

TEST(EAGLContext, ContextsOfOneShareGroupSeeEachOthersTextures)
{
    eagl::Context* master = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
    ASSERT_NE(master, nullptr);
    eagl::Context* shared = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3, master->GetShareGroup());
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->GetShareGroup(), master->GetShareGroup());

    ASSERT_TRUE(eagl::SetCurrentContext(master));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    ASSERT_TRUE(eagl::SetCurrentContext(shared));
    EXPECT_TRUE(glIsTexture(texture));

    // The current context belongs to the thread that made it current.
    eagl::Context* seenOnOtherThread = master;
    std::thread([&] { seenOnOtherThread = eagl::CurrentContext(); }).join();
    EXPECT_EQ(seenOnOtherThread, nullptr);

    eagl::SetCurrentContext(nullptr);
    eagl::DestroyContext(shared);
    eagl::DestroyContext(master);
}

TEST(EAGLContext, ProcAddressFindsExportedNamesOnlyUnlessTheExtensionIsAdvertised)
{
    ASSERT_TRUE(eagl::InitializeDisplay());
    EXPECT_NE(eagl::GetProcAddress("glDrawElementsBaseVertex"), nullptr);
    EXPECT_NE(eagl::GetProcAddress("glObjectLabel"), nullptr);
    EXPECT_EQ(eagl::GetProcAddress("glBogusFunctionXYZ"), nullptr);
    EXPECT_EQ(eagl::GetProcAddress("glPolygonMode"), nullptr);
    // Advertised extensions are asked of the driver, which answers them.
    EXPECT_NE(eagl::GetProcAddress("glObjectLabelKHR", true), nullptr);
}

namespace
{
// Compiles and links a small program in the current context; the link status.
bool LinksProgram(const char* vertexText, const char* fragmentText)
{
    const GLuint program = glCreateProgram();
    for (const auto& [stage, text] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertexText},
                                      std::pair<GLenum, const char*>{GL_FRAGMENT_SHADER, fragmentText}})
    {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
        glDeleteShader(shader);
    }
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    glDeleteProgram(program);
    return linked != 0;
}
} // namespace

// The display starts on a helper while the first context is made and used:
// the first context starts with its surface's viewport, and the driver's
// compiler sets itself up at that context's first program.
TEST(EAGLContext, TheFirstContextAfterABackgroundStartLinksItsFirstProgram)
{
    eagl::StartDisplayInBackground();
    eagl::Context* context = nullptr;
    ExpectNewContextClearsAndPresents(context, 1);
    ASSERT_NE(context, nullptr);
    EXPECT_TRUE(LinksProgram("#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n",
                             "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                             "void main() { c = vec4(1.0); }\n"));
    EXPECT_EQ(eagl::CurrentContext(), context);
    EXPECT_TRUE(context->PresentRenderbuffer());
    eagl::SetCurrentContext(nullptr);
    eagl::DestroyContext(context);
    eagl::WaitForDisplayStart();
}

// The limits query's context serves the first context asked for whatever
// the API version: an ES 2 request made after the query gets a context that
// runs ES 2 programs as well as ES 3 ones and renders.
TEST(EAGLContext, AnEs2RequestAfterTheLimitsQueryRunsEs2AndEs3Programs)
{
    int maxWidth = 0;
    int maxHeight = 0;
    ASSERT_TRUE(eagl::MaxSurfaceSize(maxWidth, maxHeight));
    eagl::Context* context = eagl::CreateContext(eagl::kRenderingAPIOpenGLES2);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->API(), eagl::kRenderingAPIOpenGLES2);
    ASSERT_TRUE(eagl::SetCurrentContext(context));
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], context->SurfaceWidth());
    EXPECT_EQ(viewport[3], context->SurfaceHeight());
    EXPECT_TRUE(LinksProgram("#version 100\nattribute vec4 p;\nvoid main() { gl_Position = p; }\n",
                             "#version 100\nprecision mediump float;\nvoid main() { gl_FragColor = vec4(1.0); }\n"));
    EXPECT_TRUE(LinksProgram("#version 300 es\nin vec4 p;\nvoid main() { gl_Position = p; }\n",
                             "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                             "void main() { c = vec4(1.0); }\n"));
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Frame frame;
    context->SetFrameSink(&RecordFrame, &frame);
    EXPECT_TRUE(context->PresentRenderbuffer());
    EXPECT_EQ(frame.firstPixel[2], 255);
    eagl::SetCurrentContext(nullptr);
    eagl::DestroyContext(context);
}
