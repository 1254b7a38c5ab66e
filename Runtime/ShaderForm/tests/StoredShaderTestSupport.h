#pragma once

// Shader objects as the build pipeline stores them, for the shader object
// tests and the end-to-end shader tests to read back.

#include <cstring>
#include <vector>

#include "Runtime/Shaders/tests/ShaderBlobTestWriter.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tools/StoredShaderWriter/StoredShaderWriter.h"

namespace stored_shader_test
{
using stored_shader_writer::kShaderClassID;
using stored_shader_writer::StoredShader;
using stored_shader_writer::WriteStoredShader;

// One GLSL text for both stages of the OpenGL ES 3 platform; the colour comes
// from "_Color".
inline const char* const kFlatColourProgram = "#version 300 es\n"
                                              "#ifdef VERTEX\n"
                                              "in highp vec4 _glesVertex;\n"
                                              "void main() { gl_Position = _glesVertex; }\n"
                                              "#endif\n"
                                              "#ifdef FRAGMENT\n"
                                              "out lowp vec4 o;\nuniform lowp vec4 _Color;\n"
                                              "void main() { o = _Color; }\n"
                                              "#endif\n";

// A flat "_Color" placed by the object and view-projection matrices.
inline const char* const kPlacedFlatColourProgram =
    "#version 300 es\n"
    "#ifdef VERTEX\n"
    "in highp vec4 _glesVertex;\n"
    "uniform highp mat4 dazaz_ObjectToWorld;\n"
    "uniform highp mat4 dazaz_MatrixVP;\n"
    "void main() { gl_Position = dazaz_MatrixVP * (dazaz_ObjectToWorld * _glesVertex); }\n"
    "#endif\n"
    "#ifdef FRAGMENT\n"
    "out lowp vec4 o;\nuniform lowp vec4 _Color;\n"
    "void main() { o = _Color; }\n"
    "#endif\n";

// A shader of one pass (depth test always, no culling) whose vertex and
// fragment programs are the one GLSL text, stored for the OpenGL ES 3
// platform behind another platform's range.
inline StoredShader GlslShader(const char* name, const char* program,
                               const std::vector<ShaderForm::SerializedProperty>& properties)
{
    StoredShader stored;
    stored.name = name;
    stored.parsedForm.m_Name = name;
    stored.parsedForm.m_PropInfo.m_Props = properties;
    ShaderForm::SerializedPass pass;
    pass.m_ProgramMask = (1u << 1) | (1u << 2);
    pass.m_State.m_Name = "FLAT";
    pass.m_State.zTest = ShaderForm::SerializedShaderFloatValue(8.0f);
    pass.m_State.culling = ShaderForm::SerializedShaderFloatValue(0.0f);
    for (int kind = 1; kind <= 2; ++kind)
    {
        ShaderForm::SerializedSubProgram sub;
        sub.m_BlobIndex = UInt32(kind - 1);
        sub.m_GpuProgramType = 4;
        pass.m_Programs[kind].m_SubPrograms.push_back(sub);
    }
    ShaderForm::SerializedSubShader subShader;
    subShader.m_Passes.push_back(pass);
    stored.parsedForm.m_SubShaders.push_back(subShader);
    shader_blob_test::BlobEntry entry;
    entry.programType = 4;
    entry.keywords = {};
    entry.code.assign(program, program + std::strlen(program));
    stored.blob.AddRange(14, shader_blob_test::BuildProgramData({shader_blob_test::SampleEntry().Encode()}));
    stored.blob.AddRange(9, shader_blob_test::BuildProgramData({entry.Encode(), entry.Encode()}));
    stored.baked = true;
    return stored;
}

// "Test/Flat": one pass ("FLAT") whose programs are the given text
// (kFlatColourProgram by default).
inline StoredShader FlatColourShader(const char* program = kFlatColourProgram)
{
    ShaderForm::SerializedProperty color;
    color.m_Name = "_Color";
    color.m_Type = 0;
    return GlslShader("Test/Flat", program, {color});
}

} // namespace stored_shader_test
