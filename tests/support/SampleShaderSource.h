#pragma once

// Shaders in the sample project's source form (Shaders/*.shader), compiled
// as the data builder compiles them and loaded as the player loads them.
// Tests that use it link sampledatabuilder and the modules MesaRendering.h
// needs.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/MesaRendering.h"
#include "tools/SampleDataBuilder/builder/SampleShaderCompiler.h"

namespace sample_shader_source
{
// The shader of the source text, stored through a file at path; null (with
// a test failure) when it does not compile. The caller deletes it.
inline Shader* LoadShaderSource(const std::string& text, const char* fileName, const std::string& path)
{
    stored_shader_writer::StoredShader stored;
    std::string error;
    const bool compiled = CompileSampleShader(text, fileName, stored, error);
    EXPECT_TRUE(compiled) << error;
    return compiled ? mesa_rendering::LoadStoredShader(stored, path) : nullptr;
}

// A file of the sample project's Shaders folder.
inline Shader* LoadSampleShaderFile(const std::string& sampleFolder, const char* fileName, const std::string& path)
{
    std::ifstream in(sampleFolder + "/Shaders/" + fileName);
    EXPECT_TRUE(in.good()) << fileName;
    std::stringstream text;
    text << in.rdbuf();
    return LoadShaderSource(text.str(), fileName, path);
}
} // namespace sample_shader_source
