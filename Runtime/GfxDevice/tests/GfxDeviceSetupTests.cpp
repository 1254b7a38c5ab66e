/*
 * Checks how command line options and machine facts turn into graphics threading and job settings.
 * A helper runs the option parser on a made-up command line, and tables of cases feed the function
 * that computes the creation flags. The command line and the requested mode are state of the
 * process, so they are set before a parse and the command line is emptied after it.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/core/utilities/CommandLine.h"

namespace
{
// Returns the mode the parser leaves behind for the given options. The first argument takes the
// place of the program name, so options start at the second.
GfxThreadingMode ParseWith(std::initializer_list<const char*> options)
{
    std::vector<const char*> argv = {"player"};
    argv.insert(argv.end(), options.begin(), options.end());
    InitCommandLine(int(argv.size()), argv.data());
    // The request outlives a call; without this reset, an empty option list would report the mode
    // of the previous parse.
    SetRequestedGfxThreadingMode(kGfxThreadingModeAuto);
    ParseGfxThreadingOptions();
    // Emptied while argv is still alive, and so that later tests do not see these options. The
    // requested mode is kept apart and can still be read.
    InitCommandLine(0, nullptr);
    return GetRequestedGfxThreadingMode();
}
} // namespace

TEST(GfxDeviceSetup, ThreadingDecision)
{
    EXPECT_EQ(ParseWith({}), kGfxThreadingModeAuto);
    // The pairs fix the precedence: direct beats st, and st beats mt, although mt comes first on
    // the line.
    EXPECT_EQ(ParseWith({"-force-gfx-direct", "-force-gfx-st"}), kGfxThreadingModeDirect);
    EXPECT_EQ(ParseWith({"-force-gfx-mt", "-force-gfx-st"}), kGfxThreadingModeNonThreaded);
    EXPECT_EQ(ParseWith({"-force-gfx-mt"}), kGfxThreadingModeThreaded);

    const int metal = kGfxRendererMetal, gles = kGfxRendererOpenGLES3x;
    // The inputs of one decision and the exact flags expected. Flags are compared as a whole, so
    // an extra bit fails as surely as a missing one.
    struct Case
    {
        GfxThreadingMode mode;
        int cpus;
        bool interactive;
        int renderer;
        int flags;
    } cases[] = {
        // One processor: Metal gets a client without a thread, GLES a direct device.
        {kGfxThreadingModeAuto, 1, true, metal, 0},
        {kGfxThreadingModeAuto, 1, true, gles, kGfxCreateDirect},
        // Several processors, interactive: a threaded Metal client.
        {kGfxThreadingModeAuto, 4, true, metal, kGfxCreateThreaded},
        // OpenGL ES is never behind a client, whatever was asked.
        {kGfxThreadingModeThreaded, 4, true, gles, kGfxCreateThreaded | kGfxCreateDirect},
        {kGfxThreadingModeAuto, 4, true, kGfxRendererOpenGLES20, kGfxCreateThreaded | kGfxCreateDirect},
        // Direct wins over the processor count.
        {kGfxThreadingModeDirect, 4, true, metal, kGfxCreateThreaded | kGfxCreateDirect},
        // Batch mode: no thread.
        {kGfxThreadingModeAuto, 4, false, metal, 0},
        {kGfxThreadingModeNonThreaded, 4, true, metal, 0},
    };
    // The inputs are streamed out on failure, since the cases share one source line.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeGfxDeviceCreationFlags(c.mode, c.cpus, c.interactive, c.renderer, 0), c.flags)
            << c.mode << " " << c.cpus << " " << c.interactive << " " << c.renderer;

    EXPECT_EQ(RendererFromShellApi(2), kGfxRendererOpenGLES20);
    EXPECT_EQ(RendererFromShellApi(3), kGfxRendererOpenGLES3x);
    EXPECT_EQ(RendererFromShellApi(4), kGfxRendererMetal);
    EXPECT_EQ(RendererFromShellApi(7), kGfxRendererNull);
    for (int r : {1, 2, 12, 13, 14, 16, 20, 21, 22})
        EXPECT_TRUE(IsClientCapableRenderer(r)) << r;
    for (int r : {4, 8, 11, 17})
        EXPECT_FALSE(IsClientCapableRenderer(r)) << r;
}

// Runs the jobs option with no value, known values and an unknown one. An unknown word such as
// "fast" still turns jobs on but leaves the mode at 1, while "off" leaves both as they were.
TEST(GfxDeviceSetup, GraphicsJobsOptionSetsThePlayerSettings)
{
    struct Case
    {
        const char* value; // null: no option
        bool jobs;
        SInt32 mode;
    } cases[] = {{nullptr, false, 1}, {"native", true, 0}, {"legacy", true, 1}, {"off", false, 1}, {"fast", true, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value ? c.value : "none");
        std::vector<const char*> argv = {"player"};
        // Option and value are two separate arguments, and with no value the option itself is left
        // out.
        if (c.value)
            argv.insert(argv.end(), {"-force-gfx-jobs", c.value});
        InitCommandLine(int(argv.size()), argv.data());
        bool jobs = false;
        SInt32 mode = 1; // left alone unless the value names a mode
        ApplyGfxJobsOption(jobs, mode);
        InitCommandLine(0, nullptr);
        EXPECT_EQ(jobs, c.jobs);
        EXPECT_EQ(mode, c.mode);
    }
}
