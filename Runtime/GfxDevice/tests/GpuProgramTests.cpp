/*
 * Covers three parts of the graphics layer: creating or skipping GPU programs by renderer and
 * type, cutting one stage's source out of a combined shader text, and sharing vertex declarations
 * between threads. The first test changes global state, the caps record and the GLSL factory, and
 * resets both at its end. The cache test goes through a subclass that counts creations and
 * destructions, so that sharing and clean-up can be checked as numbers.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/GfxDevice/GpuProgram.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/VertexDeclarationCache.h"
#include "tests/support/LogCapture.h"

namespace
{
class StubProgram : public GpuProgram
{
};
// Ignores its arguments, so whether a type is accepted is decided before this call. The caller
// owns the result, and the test deletes it.
GpuProgram* MakeStub(int, const core::string&, void*)
{
    return new StubProgram();
}
} // namespace

TEST(GpuProgramTypes, CreationAndSkippingByRenderer)
{
    ResetGraphicsCaps();
    GraphicsCaps& caps = GetGraphicsCaps();
    // With types 4, 3 and 2 listed, type 6 below gives null although a factory is set.
    caps.supportedGLProgramTypes[0] = 4;
    caps.supportedGLProgramTypes[1] = 3;
    caps.supportedGLProgramTypes[2] = 2;
    caps.supportedGLProgramTypeCount = 3;
    SetGLSLGpuProgramFactory(&MakeStub);

    GpuProgram* program = CreateGpuProgramForRenderer(kGfxRendererOpenGLES3x, 4, core::string("x"), nullptr);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->IsSupported());
    EXPECT_EQ(program->m_MetadataWords[0], -1);
    delete program;
    EXPECT_EQ(CreateGpuProgramForRenderer(kGfxRendererOpenGLES3x, 6, core::string("x"), nullptr), nullptr);
    EXPECT_EQ(CreateGpuProgramForRenderer(kGfxRendererMetal, 4, core::string("x"), nullptr), nullptr);
    {
        // One capture serves both calls, so the silent type 25 must go first: after type 0 the
        // text contains the message.
        LogCapture log;
        EXPECT_EQ(CreateGpuProgramForRenderer(kGfxRendererOpenGLES3x, 25, core::string("x"), nullptr), nullptr);
        EXPECT_EQ(log.ConsoleText().find("unrecognised"), std::string::npos);
        EXPECT_EQ(CreateGpuProgramForRenderer(kGfxRendererOpenGLES3x, 0, core::string("x"), nullptr), nullptr);
        EXPECT_NE(log.ConsoleText().find("GpuProgram creation error: shader program type is unrecognised."),
                  std::string::npos);
    }

    // Type 0 is not skipped, even though creating it fails with the error above. Type 23 is
    // skipped on OpenGL ES but kept on Metal and on the null renderer.
    struct Case
    {
        int renderer, type;
        bool skip;
    } cases[] = {
        {kGfxRendererNull, 1, false},       {kGfxRendererNull, 23, false},      {kGfxRendererOpenGLES3x, 1, true},
        {kGfxRendererOpenGLES3x, 4, false}, {kGfxRendererOpenGLES3x, 6, true},  {kGfxRendererMetal, 4, true},
        {kGfxRendererOpenGLES3x, 23, true}, {kGfxRendererMetal, 23, false},     {kGfxRendererMetal, 15, true},
        {kGfxRendererMetal, 25, true},      {kGfxRendererOpenGLES3x, 0, false}, {kGfxRendererOpenGLES3x, 30, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldSkipGpuProgramType(c.renderer, c.type), c.skip) << c.renderer << " " << c.type;
    SetGLSLGpuProgramFactory(nullptr);
    ResetGraphicsCaps();
}

TEST(ExtractShaderStageSource, NestedBlocksAndTheCommonRest)
{
    // The inner #if raises the nesting, so its #endif does not close the stage block. The result
    // starts right after the keyword, newline included, and stops before the matching #endif. The
    // rest loses the whole block, including the line end after that #endif.
    const core::string text("A\n#ifdef VERTEX\nv\n#if Q\ny\n#endif\nz\n#endif\nB\n");
    core::string rest;
    const core::string vertex = ExtractShaderStageSource("VERTEX", text, &rest);
    EXPECT_STREQ(vertex.c_str(), "\nv\n#if Q\ny\n#endif\nz\n");
    EXPECT_STREQ(rest.c_str(), "A\nB\n");

    // The keyword must be followed by white space.
    core::string rest2;
    EXPECT_TRUE(ExtractShaderStageSource("VERTEX", core::string("#ifdef VERTEXCOLOR\nx\n#endif\n"), &rest2).empty());
    EXPECT_STREQ(rest2.c_str(), "#ifdef VERTEXCOLOR\nx\n#endif\n");

    // Stages in turn leave the text common to all of them.
    const core::string program("common\n#ifdef VERTEX\nvs\n#endif\n#ifdef FRAGMENT\nfs\n#endif\ntail\n");
    // The rest of one call is the input of the next, so the second search no longer sees the
    // vertex block.
    core::string afterVertex, afterFragment;
    EXPECT_STREQ(ExtractShaderStageSource("VERTEX", program, &afterVertex).c_str(), "\nvs\n");
    EXPECT_STREQ(ExtractShaderStageSource("FRAGMENT", afterVertex, &afterFragment).c_str(), "\nfs\n");
    EXPECT_STREQ(afterFragment.c_str(), "common\ntail\n");

    // An unterminated block adds nothing.
    EXPECT_TRUE(ExtractShaderStageSource("VERTEX", core::string("#ifdef VERTEX\nx\n"), nullptr).empty());
}

namespace
{
class CountingDeclaration : public VertexDeclaration
{
};

class CountingCache : public VertexDeclarationCache
{
public:
    // Must run here: once the base destructor runs, a virtual call no longer reaches this class's
    // DestroyVertexDeclaration.
    ~CountingCache() override { DestroyAllDeclarations(); }
    VertexDeclaration* CreateVertexDeclaration(const VertexChannelsLayout&) override
    {
        ++created;
        return new CountingDeclaration();
    }
    void DestroyVertexDeclaration(VertexDeclaration* declaration) override
    {
        ++destroyed;
        delete declaration;
    }
    // Atomic because the cache can call CreateVertexDeclaration from the test's threads.
    std::atomic<int> created{0};
    int destroyed = 0;
};
} // namespace

TEST(VertexDeclarationCache, OneDeclarationPerLayoutAcrossThreadsAndMerges)
{
    CountingCache cache;
    // Zeroed first, so unused channels are equal in all lookups.
    VertexChannelsLayout layout = {};
    layout.channels[0] = {0, 0, 0, 3};
    VertexDeclaration* seen[4] = {};
    std::thread threads[4];
    for (int i = 0; i < 4; ++i)
        threads[i] = std::thread([&, i] { seen[i] = cache.GetVertexDeclaration(layout); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(cache.created.load(), 1);
    for (VertexDeclaration* d : seen)
        EXPECT_EQ(d, seen[0]);
    // A new declaration waits in the pending set. Merging moves it to the main set, and later
    // lookups must return the same pointer.
    EXPECT_EQ(cache.GetPendingCount(), 1u);
    cache.MergePendingDeclarations();
    EXPECT_EQ(cache.GetMainCount(), 1u);
    EXPECT_EQ(cache.GetVertexDeclaration(layout), seen[0]);

    VertexChannelsLayout other = layout;
    other.channels[7].format = 1; // differs in the last byte only
    EXPECT_NE(cache.GetVertexDeclaration(other), seen[0]);
    EXPECT_EQ(cache.created.load(), 2);
    // The second declaration was created after the merge and must be destroyed together with the
    // merged one.
    cache.DestroyAllDeclarations();
    EXPECT_EQ(cache.destroyed, 2);
    EXPECT_EQ(cache.GetMainCount(), 0u);
}
