// Presenting a 1280x720 frame with PNG frame output attached, against the
// same present without any output in the same run. Between the frames that
// are written, a present should cost what one without output costs; the
// unfiltered sink reads every frame back, as a sink without a filter must.
//   ./build/bench/bench_appshell --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>
#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "Classes/AppController/PNGFrameWriter.h"
#include "platform/gles/EAGLContext.h"

namespace frameoutputbench
{
const int kWidth = 1280;
const int kHeight = 720;

// One display context for the whole run, current on the benchmark thread.
eagl::Context* DisplayContext()
{
    static eagl::Context* context = []
    {
        eagl::Context* made = eagl::CreateContext(eagl::kRenderingAPIOpenGLES3);
        if (made != nullptr && (!eagl::SetCurrentContext(made) || !made->RenderbufferStorage(kWidth, kHeight)))
            made = nullptr;
        return made;
    }();
    return context;
}

// A folder for written frames, emptied and removed at the end.
struct FrameFolder
{
    std::string path;
    FrameFolder()
    {
        char pattern[] = "/tmp/dazaz-frame-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr)
            path = pattern;
    }
    ~FrameFolder()
    {
        if (DIR* dir = opendir(path.c_str()))
        {
            while (dirent* entry = readdir(dir))
                if (entry->d_name[0] != '.')
                    unlink((path + "/" + entry->d_name).c_str());
            closedir(dir);
        }
        rmdir(path.c_str());
    }
};

void DrawAndPresent(eagl::Context* context, int frame)
{
    glClearColor(0.25f, float(frame & 255) / 255.0f, 0.5f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    context->PresentRenderbuffer();
}

void BM_PresentWithoutFrameOutput(benchmark::State& state)
{
    eagl::Context* context = DisplayContext();
    if (context == nullptr)
        return state.SkipWithError("no OpenGL ES context");
    context->SetFrameSink(nullptr, nullptr);
    int frame = 0;
    for (auto _ : state)
        DrawAndPresent(context, frame++);
    glFinish();
}

// Every present after the first is one the writer skips (a frame between
// two written ones).
void BM_PresentBetweenWrittenFrames(benchmark::State& state)
{
    eagl::Context* context = DisplayContext();
    if (context == nullptr)
        return state.SkipWithError("no OpenGL ES context");
    FrameFolder folder;
    PNGFrameWriter writer(folder.path, 1 << 30);
    context->SetFrameSink(&PNGFrameWriter::Sink, &writer, &PNGFrameWriter::WantsFrame);
    DrawAndPresent(context, 0);
    int frame = 1;
    for (auto _ : state)
        DrawAndPresent(context, frame++);
    glFinish();
    context->SetFrameSink(nullptr, nullptr);
    if (writer.writtenCount() != 1)
        state.SkipWithError("the first frame was not written");
}

// The same writer as a sink without its filter: every frame is read back.
void BM_PresentReadingBackEveryFrame(benchmark::State& state)
{
    eagl::Context* context = DisplayContext();
    if (context == nullptr)
        return state.SkipWithError("no OpenGL ES context");
    FrameFolder folder;
    PNGFrameWriter writer(folder.path, 1 << 30);
    context->SetFrameSink(&PNGFrameWriter::Sink, &writer);
    DrawAndPresent(context, 0);
    int frame = 1;
    for (auto _ : state)
        DrawAndPresent(context, frame++);
    glFinish();
    context->SetFrameSink(nullptr, nullptr);
}

BENCHMARK(BM_PresentWithoutFrameOutput)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentBetweenWrittenFrames)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentReadingBackEveryFrame)->Unit(benchmark::kMicrosecond);
} // namespace frameoutputbench
