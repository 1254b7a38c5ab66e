// Loaded into a program with LD_PRELOAD, times its presented frames without
// sampling it from outside: each eglSwapBuffers that returns stamps the
// monotonic clock into a small file mapped shared (PresentClock.h), which the
// benchmark reads once the program has ended. A frame costs one clock read
// (no system call) and three stores, the same in every program it is loaded
// into. A program that looks the function up itself (a replayer opening the
// EGL library with dlopen, or through eglGetProcAddress) is handed the timed
// one too.

#include <EGL/egl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "bench/appshell/PresentClock.h"

namespace
{
using SwapFunction = EGLBoolean (*)(EGLDisplay, EGLSurface);
using LookUpFunction = void* (*)(void*, const char*);
using ProcAddressFunction = __eglMustCastToProperFunctionPointerType (*)(const char*);

appshell_bench::PresentRecord* g_Record = nullptr;
std::atomic<SwapFunction> g_RealSwap{nullptr};
std::atomic<ProcAddressFunction> g_RealProcAddress{nullptr};

LookUpFunction RealLookUp()
{
    static const LookUpFunction real = []
    {
        void* found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.34");
        if (found == nullptr)
            found = dlvsym(RTLD_NEXT, "dlsym", "GLIBC_2.2.5");
        return reinterpret_cast<LookUpFunction>(found);
    }();
    return real;
}

__attribute__((constructor)) void OpenRecord()
{
    const char* path = std::getenv(appshell_bench::kPresentClockFileVariable);
    if (path == nullptr || *path == 0)
        return;
    const int file = open(path, O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0)
        return;
    const size_t size = sizeof(appshell_bench::PresentRecord);
    if (ftruncate(file, off_t(size)) == 0)
    {
        void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, file, 0);
        if (mapped != MAP_FAILED)
            g_Record = static_cast<appshell_bench::PresentRecord*>(mapped);
    }
    close(file);
}

void Stamp()
{
    if (g_Record == nullptr)
        return;
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::uint64_t ns = std::uint64_t(now.tv_sec) * 1000000000u + std::uint64_t(now.tv_nsec);
    if (g_Record->count == 0)
        g_Record->firstNs = ns;
    g_Record->lastNs = ns;
    ++g_Record->count;
}

// The timed function in place of a real one just looked up.
void* Timed(void* real)
{
    if (real == nullptr || real == reinterpret_cast<void*>(&eglSwapBuffers))
        return real;
    g_RealSwap.store(reinterpret_cast<SwapFunction>(real), std::memory_order_release);
    return reinterpret_cast<void*>(&eglSwapBuffers);
}

// This library's look-up of functions in place of a real one just looked up.
void* ThisProcAddress(void* real)
{
    if (real == nullptr || real == reinterpret_cast<void*>(&eglGetProcAddress))
        return real;
    g_RealProcAddress.store(reinterpret_cast<ProcAddressFunction>(real), std::memory_order_release);
    return reinterpret_cast<void*>(&eglGetProcAddress);
}
} // namespace

extern "C" __attribute__((visibility("default"))) EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    SwapFunction real = g_RealSwap.load(std::memory_order_acquire);
    if (real == nullptr)
    {
        LookUpFunction lookUp = RealLookUp();
        real = lookUp != nullptr ? reinterpret_cast<SwapFunction>(lookUp(RTLD_NEXT, "eglSwapBuffers")) : nullptr;
        if (real == nullptr)
            return EGL_FALSE;
        g_RealSwap.store(real, std::memory_order_release);
    }
    const EGLBoolean presented = real(display, surface);
    Stamp();
    return presented;
}

// A look-up with RTLD_NEXT is answered as from this library, which comes
// first: the same objects for a caller in the program itself.
extern "C" __attribute__((visibility("default"))) void* dlsym(void* handle, const char* name)
{
    LookUpFunction lookUp = RealLookUp();
    if (lookUp == nullptr)
        return nullptr;
    void* found = lookUp(handle, name);
    if (std::strcmp(name, "eglSwapBuffers") == 0)
        return Timed(found);
    if (std::strcmp(name, "eglGetProcAddress") == 0)
        return ThisProcAddress(found);
    return found;
}

extern "C" __attribute__((visibility("default"))) __eglMustCastToProperFunctionPointerType
eglGetProcAddress(const char* name)
{
    ProcAddressFunction real = g_RealProcAddress.load(std::memory_order_acquire);
    if (real == nullptr)
    {
        LookUpFunction lookUp = RealLookUp();
        real =
            lookUp != nullptr ? reinterpret_cast<ProcAddressFunction>(lookUp(RTLD_NEXT, "eglGetProcAddress")) : nullptr;
        if (real == nullptr)
            return nullptr;
        g_RealProcAddress.store(real, std::memory_order_release);
    }
    __eglMustCastToProperFunctionPointerType found = real(name);
    if (name == nullptr || std::strcmp(name, "eglSwapBuffers") != 0)
        return found;
    return reinterpret_cast<__eglMustCastToProperFunctionPointerType>(Timed(reinterpret_cast<void*>(found)));
}
