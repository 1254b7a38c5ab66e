#pragma once

// A shader object as the build pipeline stores it: the parsed form with its
// passes and the per-platform program blob. The engine's own shader writer
// always stores the blob lists empty, so data that must run on a device (the
// sample project's compiled shaders, shader test fixtures) is written with
// this record instead.

#include <string>
#include <vector>

#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/serialize/BinaryWriteTransfer.h"
#include "Runtime/serialize/MemoryCacheWriter.h"
#include "Runtime/serialize/TypeTree.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"
#include "tools/StoredShaderWriter/ShaderBlobWriter.h"

namespace stored_shader_writer
{
constexpr SInt32 kShaderClassID = 48;
// The OpenGL ES 3 platform's range in the blob, and the program type of its
// GLSL texts.
constexpr UInt32 kGles3Platform = 9;
constexpr SInt32 kGles3ProgramType = 4;
// The OpenGL ES 2 platform's range and program type.
constexpr UInt32 kGles2Platform = 5;
constexpr SInt32 kGles2ProgramType = 5;
// The Metal platform's range, and the program types of its vertex and
// fragment functions.
constexpr UInt32 kMetalPlatform = 14;
constexpr SInt32 kMetalVertexProgramType = 23;
constexpr SInt32 kMetalFragmentProgramType = 24;

struct StoredShader
{
    static const char* GetTypeString() { return "Shader"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(name, "m_Name", 1);
        transfer.Align();
        transfer.Transfer(parsedForm, "m_ParsedForm");
        transfer.Transfer(blob.platforms, "platforms");
        transfer.Transfer(blob.offsets, "offsets");
        transfer.Transfer(blob.compressedLengths, "compressedLengths");
        transfer.Transfer(blob.decompressedLengths, "decompressedLengths");
        transfer.Transfer(blob.compressedBlob, "compressedBlob");
        transfer.Align();
        transfer.Transfer(dependencies, "m_Dependencies");
        transfer.Transfer(baked, "m_ShaderIsBaked");
        transfer.Align();
    }

    core::string name;
    ShaderForm::SerializedShader parsedForm;
    shader_blob_writer::StoredBlob blob;
    dynamic_array<PPtr<Shader>> dependencies = dynamic_array<PPtr<Shader>>(kMemTempAlloc);
    bool baked = true;
};

// One pass of a GLSL shader: its fixed-function state (name, tests, blending,
// light-mode tag) and one GLSL text holding both stages between
// "#ifdef VERTEX" and "#ifdef FRAGMENT".
// With variantOf set, the text is instead a keyword variant of an earlier
// pass: its programs join that pass's, chosen when 'keywords' are on.
struct GlslPassSource
{
    ShaderForm::SerializedShaderState state;
    std::string program;
    int variantOf = -1;
    std::vector<std::string> keywords;
    // The same program for Metal, when the pass has one: the vertex and the
    // fragment entry (program types 23 and 24, keywords set by the writer).
    std::vector<shader_blob_writer::BlobEntry> metal;
};

// A shader of one sub-shader with the given passes, their programs stored
// for the OpenGL ES 3 platform (two blob entries per pass: vertex, fragment)
// and, for the passes that have one, for Metal. With 'gles2Too' the same
// texts are stored for the OpenGL ES 2 platform as well.
inline StoredShader BuildGlslShader(const std::string& name,
                                    const std::vector<ShaderForm::SerializedProperty>& properties,
                                    const std::vector<GlslPassSource>& passes,
                                    const ShaderForm::SerializedTagMap& subShaderTags = ShaderForm::SerializedTagMap(),
                                    bool gles2Too = false)
{
    StoredShader stored;
    stored.name = name.c_str();
    stored.parsedForm.m_Name = name.c_str();
    stored.parsedForm.m_PropInfo.m_Props = properties;
    ShaderForm::SerializedSubShader subShader;
    subShader.m_Tags = subShaderTags;
    std::vector<std::vector<UInt8>> entries, metalEntries, gles2Entries;
    std::vector<int> passOfSource;
    for (const GlslPassSource& source : passes)
    {
        const bool variant = source.variantOf >= 0 && size_t(source.variantOf) < passOfSource.size() &&
                             passOfSource[size_t(source.variantOf)] >= 0;
        passOfSource.push_back(variant ? -1 : int(subShader.m_Passes.size()));
        if (!variant)
        {
            ShaderForm::SerializedPass pass;
            pass.m_State = source.state;
            pass.m_ProgramMask = (1u << 1) | (1u << 2);
            subShader.m_Passes.push_back(pass);
        }
        ShaderForm::SerializedPass& pass =
            subShader.m_Passes[size_t(variant ? passOfSource[size_t(source.variantOf)] : passOfSource.back())];
        shader_blob_writer::BlobEntry entry;
        entry.programType = kGles3ProgramType;
        entry.keywords = source.keywords;
        entry.code.assign(source.program.begin(), source.program.end());
        for (int kind = 1; kind <= 2; ++kind)
        {
            ShaderForm::SerializedSubProgram sub;
            sub.m_BlobIndex = UInt32(entries.size());
            sub.m_GpuProgramType = kGles3ProgramType;
            pass.m_Programs[kind].m_SubPrograms.push_back(sub);
            entries.push_back(entry.Encode());
            if (gles2Too)
            {
                shader_blob_writer::BlobEntry gles2 = entry;
                gles2.programType = kGles2ProgramType;
                sub.m_BlobIndex = UInt32(gles2Entries.size());
                sub.m_GpuProgramType = kGles2ProgramType;
                pass.m_Programs[kind].m_SubPrograms.push_back(sub);
                gles2Entries.push_back(gles2.Encode());
            }
        }
        for (size_t stage = 0; stage < source.metal.size() && stage < 2; ++stage)
        {
            shader_blob_writer::BlobEntry metal = source.metal[stage];
            metal.programType = stage == 0 ? kMetalVertexProgramType : kMetalFragmentProgramType;
            metal.keywords = source.keywords;
            ShaderForm::SerializedSubProgram sub;
            sub.m_BlobIndex = UInt32(metalEntries.size());
            sub.m_GpuProgramType = metal.programType;
            pass.m_Programs[stage + 1].m_SubPrograms.push_back(sub);
            metalEntries.push_back(metal.Encode());
        }
    }
    stored.parsedForm.m_SubShaders.push_back(subShader);
    stored.blob.AddRange(kGles3Platform, shader_blob_writer::BuildProgramData(entries));
    if (!metalEntries.empty())
        stored.blob.AddRange(kMetalPlatform, shader_blob_writer::BuildProgramData(metalEntries));
    if (!gles2Entries.empty())
        stored.blob.AddRange(kGles2Platform, shader_blob_writer::BuildProgramData(gles2Entries));
    stored.baked = true;
    return stored;
}

// The object's little-endian bytes and the layout that describes them, for
// a file put together with other objects.
inline bool StoredShaderData(StoredShader& stored, TypeTree& tree, dynamic_array<UInt8>& bytes)
{
    {
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(stored);
    }
    MemoryCacheWriter cache(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetWriter().Init(cache);
    transfer.TransferRoot(stored);
    return transfer.GetWriter().CompleteWriting();
}

// Writes the object as object 1 of a serialized file.
inline bool WriteStoredShader(StoredShader& stored, const char* path, bool bigEndian)
{
    TypeTree tree(kMemTypeTree);
    dynamic_array<UInt8> bytes(kMemTempAlloc);
    if (!StoredShaderData(stored, tree, bytes))
        return false;
    SerializedFileWriterSettings settings;
    settings.bigEndian = bigEndian;
    SerializedFileWriter writer(settings);
    writer.AddObjectData(1, kShaderClassID, bytes.data(), bytes.size(), tree);
    return writer.WriteToFile(path);
}
} // namespace stored_shader_writer
