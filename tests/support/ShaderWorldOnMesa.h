#pragma once

// A Mesa device test with the shader name tables and the object world
// started, as tests that draw with stored shaders need. A subclass that adds
// to SetUp calls this one first and stops on a fatal failure; its TearDown
// deletes what it made and then calls this one.

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/ShaderFormPass.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "tests/support/ObjectWorld.h"

namespace mesa_rendering
{
class ShaderWorldOnMesa : public GLESDeviceTest
{
protected:
    void SetUp() override
    {
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        GLESDeviceTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        StartObjectWorld([](TypeRegistry&) {});
    }
    void TearDown() override
    {
        Shader::CleanupDefaults();
        ShaderPassContext::DestroyGlobal();
        StopObjectWorld();
        GLESDeviceTest::TearDown();
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
    }
};
} // namespace mesa_rendering
