/*
 * Holds the table of functions through which the graphics device reaches the app shell, filled at
 * start with defaults that drive one shared EAGL context. Callers get the table by reference, so a
 * shell replaces entries in place. The default API is 3, which device setup maps to the GLES 3
 * renderer.
 */
#include "Runtime/GfxDevice/GfxShellServices.h"

#include <cstdio>

#include "platform/gles/EAGLContext.h"

namespace
{
eagl::Context* gMaster = nullptr;

bool DefaultCreateMaster(int api)
{
    // The api counts only while no context exists; later calls reuse the first context whatever
    // they ask for, and just make it current.
    if (!gMaster)
    {
        const eagl::RenderingAPI requested = api == 2 ? eagl::kRenderingAPIOpenGLES2 : eagl::kRenderingAPIOpenGLES3;
        gMaster = eagl::CreateContext(requested);
        if (!gMaster) // a second attempt, as the shell does
            gMaster = eagl::CreateContext(requested);
    }
    return gMaster && eagl::SetCurrentContext(gMaster);
}

bool DefaultMakeMasterCurrent()
{
    return DefaultCreateMaster(3);
}
void DefaultClearCurrent()
{
    eagl::SetCurrentContext(nullptr);
}
std::uint64_t DefaultCurrentGLContext()
{
    return reinterpret_cast<std::uintptr_t>(eagl::CurrentContext());
}

void DefaultReleaseMaster()
{
    eagl::DestroyContext(gMaster);
    gMaster = nullptr;
}

bool DefaultIsContextLost(bool* lost)
{
    *lost = false;
    return true;
}

void DefaultPresent(const GfxDeviceStats&)
{
    if (gMaster)
        gMaster->PresentRenderbuffer();
}

int DefaultSelectedApi()
{
    return 3;
}
int DefaultDeviceGeneration()
{
    return 17;
}

int DefaultVideoMemoryMB()
{
    long kilobytes = 0;
    if (FILE* f = std::fopen("/proc/meminfo", "r"))
    {
        if (std::fscanf(f, "MemTotal: %ld kB", &kilobytes) != 1)
            kilobytes = 0;
        std::fclose(f);
    }
    // Rounds up to a power of two and takes a quarter: 6000000 kB is 5859 MB, rounded to 8192,
    // giving 2048. An unreadable total ends as 0.
    long mb = kilobytes / 1024;
    long power = 1;
    while (power < mb)
        power <<= 1;
    return int(power / 4);
}

void DefaultNotifyGraphicsReady() {}
bool DefaultSystemVersionAtLeast(const char*)
{
    return true;
}

GfxShellServices MakeDefaults()
{
    // Initialisation is by position, so this order must follow the struct's members.
    return GfxShellServices{&DefaultCreateMaster,     &DefaultMakeMasterCurrent,   &DefaultClearCurrent,
                            &DefaultCurrentGLContext, &DefaultReleaseMaster,       &DefaultIsContextLost,
                            &DefaultPresent,          &DefaultSelectedApi,         &DefaultDeviceGeneration,
                            &DefaultVideoMemoryMB,    &DefaultNotifyGraphicsReady, &DefaultSystemVersionAtLeast};
}

GfxShellServices gServices = MakeDefaults();
} // namespace

GfxShellServices& GetGfxShellServices()
{
    return gServices;
}
void ResetGfxShellServices()
{
    // Only the table is restored; an existing master context stays alive.
    gServices = MakeDefaults();
}
void* GetDefaultMasterContext()
{
    return gMaster;
}
