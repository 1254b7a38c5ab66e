/*
 * Ties the shader runtime to process start-up and shut-down through static objects that register
 * their steps with the init and cleanup registry. SetShaderTime picks a time, has
 * ComputeShaderTimeValues build five vectors and copies them into the built-in value block.
 * LazyGlobalString pairs placement construction with an explicit destructor call, and its null
 * pointer check lets Create and Destroy be repeated.
 */
#include "Runtime/Shaders/ShaderRuntime.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "Runtime/Input/TimeManager.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderPropertyLookup.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/init/InitCleanupRegistry.h"
#include "Runtime/core/memory/MemorySystem.h"

namespace shader_runtime
{
int gGlobalMaximumLOD = INT_MAX;

void InitializeRuntimeStep(void*)
{
    ShaderForm::InitializeRuntime();
}
void CleanupRuntimeStep(void*)
{
    ShaderForm::CleanupRuntime();
}

// A null name becomes an empty string. Names over 31 characters are cut, and strncpy writes no
// terminator then, so the last byte is set by hand.
void CopyName(char (&field)[32], const char* name)
{
    std::strncpy(field, name != nullptr ? name : "", 31);
    field[31] = 0;
}

// The lower bound also keeps the reciprocals in ComputeShaderTimeValues finite: a delta of 0
// becomes 0.005, whose inverse is 200.
float ClampDelta(float dt)
{
    return dt < 0.005f ? 0.005f : dt > 0.2f ? 0.2f : dt;
}

InitCleanupRegistration gRuntimeRegistration(&InitializeRuntimeStep, &CleanupRuntimeStep, 0);
LazyGlobalString gShaderString(kMemShader, 16, nullptr, nullptr, LazyGlobalString::kCreateDeferred, 0);
LazyGlobalString gRuntimeShaderString(kMemShader, 16, nullptr, nullptr, LazyGlobalString::kCreateDeferred, 0);
} // namespace shader_runtime

namespace ShaderForm
{
bool s_GlobalsInitialized = false;

void InitializeRuntime()
{
    RegisterBuiltinShaderKeywords();
    RegisterBuiltinShaderTags();
}

void CleanupRuntime()
{
    DestroyShaderKeywordRegistry();
    DestroyShaderTagRegistry();
}

void InitializeGlobals()
{
    // A repeated call must not undo a limit set through SetGlobalMaximumLOD; only a call after
    // CleanupGlobals resets it.
    if (s_GlobalsInitialized)
        return;
    s_GlobalsInitialized = true;
    shader_runtime::gGlobalMaximumLOD = INT_MAX;
}

void CleanupGlobals()
{
    s_GlobalsInitialized = false;
}

int GetGlobalMaximumLOD()
{
    return shader_runtime::gGlobalMaximumLOD;
}

void SetGlobalMaximumLOD(int lod)
{
    shader_runtime::gGlobalMaximumLOD = lod;
}

// The rows are copied as one block by SetShaderTime, so their order must match the kBuiltinVec
// constants. For t = 2 the first row is (0.1, 2, 4, 6).
void ComputeShaderTimeValues(float t, float dt, float smoothDt, float out[5][4])
{
    dt = shader_runtime::ClampDelta(dt);
    smoothDt = shader_runtime::ClampDelta(smoothDt);
    const float pi = 3.1415927f;
    const float time[4] = {t * 0.05f, t, 2.0f * t, 3.0f * t};
    const float sinTime[4] = {std::sin(t / 8.0f), std::sin(t / 4.0f), std::sin(t / 2.0f), std::sin(t)};
    const float cosTime[4] = {std::cos(t / 8.0f), std::cos(t / 4.0f), std::cos(t / 2.0f), std::cos(t)};
    const float piTime[4] = {std::fmod(t, pi), std::fmod(2.0f * t, pi), std::fmod(3.0f * t, pi),
                             std::fmod(4.0f * t, pi)};
    const float delta[4] = {dt, 1.0f / dt, smoothDt, 1.0f / smoothDt};
    std::memcpy(out[0], time, 16);
    std::memcpy(out[1], sinTime, 16);
    std::memcpy(out[2], cosTime, 16);
    std::memcpy(out[3], piTime, 16);
    std::memcpy(out[4], delta, 16);
}

void SetShaderTime(float timeOverride)
{
    const TimeManager* time = GetTimeManager();
    float t = timeOverride;
    // An override of 0 is a real time and is used as given. Without a time manager, t is 0 and
    // both deltas end up at the 0.005 minimum.
    if (t < 0.0f)
        t = time != nullptr ? float(time->GetCurTime() + time->GetLevelLoadOffset()) : 0.0f;
    float values[5][4];
    ComputeShaderTimeValues(t, time != nullptr ? time->GetDeltaTime() : 0.0f,
                            time != nullptr ? time->GetSmoothDeltaTime() : 0.0f, values);
    float* vectors = reinterpret_cast<float*>(GetBuiltinValueBlock());
    // Each vector takes four floats, so writing starts at float 292 and the 80 bytes fill vectors
    // 73 to 77.
    std::memcpy(vectors + 4 * kBuiltinVecTime, values, sizeof(values));
}
} // namespace ShaderForm

LazyGlobalString::LazyGlobalString(MemoryLabel label, int alignment, const char* areaName, const char* objectName,
                                   CreationMode mode, int order)
    : m_Label(label), m_Alignment(alignment)
{
    shader_runtime::CopyName(m_AreaName, areaName);
    shader_runtime::CopyName(m_ObjectName, objectName);
    if (mode == kCreateNow)
        Create(this);
    // Destruction is registered in both modes, but a creation step only for the deferred one. The
    // registry is handed this object's address, so the object must stay in place until the cleanup
    // has run.
    RegisterInitCleanup(mode == kCreateDeferred ? &LazyGlobalString::Create : nullptr, &LazyGlobalString::Destroy,
                        order, this);
}

void LazyGlobalString::Create(void* holder)
{
    LazyGlobalString& self = *static_cast<LazyGlobalString*>(holder);
    if (self.m_String != nullptr)
        return;
    // Made at start-up and used without a check.
    void* memory = RequireAllocation(AllocateWithLabel(sizeof(core::string), size_t(self.m_Alignment), self.m_Label),
                                     "a global string");
    self.m_String = new (memory) core::string();
}

void LazyGlobalString::Destroy(void* holder)
{
    LazyGlobalString& self = *static_cast<LazyGlobalString*>(holder);
    if (self.m_String == nullptr)
        return;
    // Placement new needs the destructor called by hand before the memory goes back under the
    // label it was allocated with. Clearing the pointer afterwards allows a later Create.
    self.m_String->~basic_string();
    FreeWithLabel(self.m_String, self.m_Label);
    self.m_String = nullptr;
}
