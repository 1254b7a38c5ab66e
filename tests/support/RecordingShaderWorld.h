#pragma once

#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/ShaderForm/tests/ShaderFormTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderRuntime.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/core/memory/MemorySystem.h"
#include "tests/support/ObjectWorld.h"

// The shader runtime as shader, material and immediate-drawing tests start
// it: engine types, property names, built-in keywords and tags, the test
// caps and a recording device as the real and current device. Pair with
// StopRecordingShaderWorld once the test's materials and shaders are gone
// (Shader::CleanupDefaults stays with the test, which knows what must go
// before and after it).

// newDevice() makes the device after the caps are set.
template <typename NewDevice> auto StartRecordingShaderWorld(NewDevice newDevice)
{
    RebuildGlobalTypeRegistry(true);
    FastPropertyName::InitializeNameTable();
    RegisterBuiltinShaderKeywords();
    RegisterBuiltinShaderTags();
    shader_form_test::SetTestCaps();
    auto* device = newDevice();
    SetRealGfxDevice(device);
    SetGfxDevice(device);
    ShaderForm::InitializeGlobals();
    return device;
}

template <typename Device = shader_form_test::RecordingShaderDevice> Device* StartRecordingShaderWorld()
{
    return StartRecordingShaderWorld([] { return NewWithLabel<Device>(kMemGfxDevice); });
}

inline void StopRecordingShaderWorld()
{
    ShaderPassContext::DestroyGlobal();
    DestroyGfxDevice();
    ResetGraphicsCaps();
    DestroyShaderKeywordRegistry();
    DestroyShaderTagRegistry();
}
