#pragma once

// A shader object as the build pipeline stores it, written with the
// serialized-file writer: the shader object tests and the end-to-end shader
// test read it back.

#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/Shaders/SerializedShader.h"
#include "Runtime/Shaders/tests/ShaderBlobTestWriter.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace stored_shader_test
{
constexpr SInt32 kShaderClassID = 48;

// A shader object as the build pipeline stores it, blob lists included
// (the engine's own writer always stores them empty).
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
    shader_blob_test::StoredBlob blob;
    dynamic_array<PPtr<Shader>> dependencies = dynamic_array<PPtr<Shader>>(kMemTempAlloc);
    bool baked = true;
};

// Writes the object as object 1 of a serialized file.
inline bool WriteStoredShader(StoredShader& stored, const char* path, bool bigEndian)
{
    TypeTree tree(kMemTypeTree);
    {
        TypeTreeBuildTransfer builder(tree, 0);
        builder.TransferRoot(stored);
    }
    const dynamic_array<UInt8> bytes = serialize_test::WriteBinary(stored);
    SerializedFileWriterSettings settings;
    settings.bigEndian = bigEndian;
    SerializedFileWriter writer(settings);
    writer.AddObjectData(1, kShaderClassID, bytes.data(), bytes.size(), tree);
    return writer.WriteToFile(path);
}
} // namespace stored_shader_test
