#pragma once

#include "Runtime/core/Types.h"
#include "Runtime/core/memory/MemoryLabel.h"
#include "Runtime/core/strings/CoreString.h"

// Process-wide state of the shader runtime: keyword and tag registries made
// at runtime start-up, the global maximum level of detail, and the built-in
// time values written each frame.
namespace ShaderForm
{
// Built-in vector indices of the time values.
enum
{
    kBuiltinVecTime = 73,
    kBuiltinVecSinTime = 74,
    kBuiltinVecCosTime = 75,
    kBuiltinVecPiTime = 76,
    kBuiltinVecDeltaTime = 77
};

extern bool s_GlobalsInitialized;

void InitializeRuntime();
void CleanupRuntime();
// Once per initialised period: the maximum level of detail becomes the
// largest int32.
void InitializeGlobals();
void CleanupGlobals();
int GetGlobalMaximumLOD();
void SetGlobalMaximumLOD(int lod);

// The five time vectors for time t, delta time dt and smooth delta time
// sdt (both clamped to 0.005 .. 0.2), as "_Time", "_SinTime", "_CosTime",
// "_PiTime" and "dazaz_DeltaTime".
void ComputeShaderTimeValues(float t, float dt, float smoothDt, float out[5][4]);
// Writes them into the current device's built-in values. A negative
// override reads the time manager (time since the level was loaded).
void SetShaderTime(float timeOverride);
} // namespace ShaderForm

// A global string made at runtime start-up (or at once) and destroyed at
// shut-down, allocated under its own label and alignment.
class LazyGlobalString
{
public:
    enum CreationMode
    {
        kCreateNow = 0,
        kCreateDeferred = 1
    };

    LazyGlobalString(MemoryLabel label, int alignment, const char* areaName, const char* objectName, CreationMode mode,
                     int order);

    static void Create(void* holder);
    static void Destroy(void* holder);

    core::string* Get() const { return m_String; }
    const char* GetAreaName() const { return m_AreaName; }
    const char* GetObjectName() const { return m_ObjectName; }

private:
    core::string* m_String = nullptr;
    MemoryLabel m_Label;
    int m_Alignment;
    char m_AreaName[32];
    char m_ObjectName[32];
};
