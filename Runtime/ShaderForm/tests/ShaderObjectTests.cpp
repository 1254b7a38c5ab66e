/*
 * Sends shaders through a real serialized file and checks what a fresh Shader holds after loading.
 * The fixture swaps in its own renderer query and makes a temporary file; a test then writes the
 * file, loads it into a new Shader and inspects the parsed form, the program blob and the log. The
 * renderer number decides which platform's range of the blob is looked for, so changing it between
 * two loads of one file changes the outcome. The bool parameter is the byte order of the file.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "Runtime/SerializedFile/SerializedFile.h"
#include "Runtime/ShaderForm/Shader.h"
#include "Runtime/ShaderForm/tests/StoredShaderTestSupport.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderProgramBlob.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Shaders/tests/ShaderBlobTestWriter.h"
#include "Runtime/core/files/FileUtilities.h"
#include "Runtime/serialize/TypeTreeBuildTransfer.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ObjectWorld.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace shader_object_tests
{
using namespace ShaderForm;
using namespace shader_blob_test;
using stored_shader_test::StoredShader;

// Global because the query is a plain function that carries no state. It is read at each call, so
// a test can change it before a load.
int gRenderer = 11;
int TestRenderer()
{
    return gRenderer;
}

// Keyword and tag registries are built for each test and destroyed after it, so names registered
// by one test do not reach the next.
class ShaderObjectTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        RebuildGlobalTypeRegistry(true);
        FastPropertyName::InitializeNameTable();
        RegisterBuiltinShaderKeywords();
        RegisterBuiltinShaderTags();
        // The device module's query is put back afterwards: later tests read
        // shaders for the device they run on.
        m_EngineQuery = SetShaderBlobRendererQuery(&TestRenderer);
        gRenderer = 11;
        char pattern[] = "/tmp/dazaz-shader-XXXXXX";
        // mkstemp fills in the X characters in place, hence the writable array, and creates the
        // file. Only the path is needed, so the descriptor is closed at once.
        close(mkstemp(pattern));
        m_Path = pattern;
    }
    // GoogleTest also runs this after a fatal assertion in the test body, so the query and the
    // temporary file are cleaned up then too.
    void TearDown() override
    {
        SetShaderBlobRendererQuery(m_EngineQuery);
        DestroyShaderKeywordRegistry();
        DestroyShaderTagRegistry();
        unlink(m_Path.c_str());
    }

    // Vertex and fragment programs with two variants each, every variant
    // pointing at its own blob entry.
    static StoredShader MakeStored(int entryCount)
    {
        StoredShader stored;
        stored.name = "Custom/Blobbed";
        stored.parsedForm.m_Name = "Custom/Blobbed";
        SerializedSubShader subShader;
        SerializedPass pass;
        pass.m_ProgramMask = (1 << 1) | (1 << 2);
        for (int kind = 1; kind <= 2; ++kind)
            for (int variant = 0; variant < 2; ++variant)
            {
                SerializedSubProgram sub;
                // Kind 1 gets entries 0 and 1, kind 2 gets 2 and 3, so an entryCount of 4 covers
                // each index exactly.
                sub.m_BlobIndex = UInt32((kind - 1) * 2 + variant);
                pass.m_Programs[kind].m_SubPrograms.push_back(sub);
            }
        subShader.m_Passes.push_back(pass);
        stored.parsedForm.m_SubShaders.push_back(subShader);

        std::vector<std::vector<UInt8>> entries;
        for (int i = 0; i < entryCount; ++i)
        {
            BlobEntry entry = SampleEntry();
            // A different type per entry shows which one was decoded: entry 3 carries type 13.
            entry.programType = 10 + i;
            entries.push_back(entry.Encode());
        }
        // The order matters: platform 14 becomes range 0 and platform 9 range 1. Renderer 11 reads
        // platform 9, so a loader that simply took the first range would find a single entry and
        // fail the tests.
        stored.blob.AddRange(14, BuildProgramData({SampleEntry().Encode()}));
        stored.blob.AddRange(9, BuildProgramData(entries));
        return stored;
    }

    // A fatal assertion needs a void function and ends only this helper, not the calling test.
    void WriteFile(StoredShader& stored)
    {
        ASSERT_TRUE(stored_shader_test::WriteStoredShader(stored, m_Path.c_str(), GetParam()));
    }

    // Fills the caller's shader from object 1, the identifier used when writing. The file is
    // released before the tests look at the shader, so what they check must not depend on it
    // staying open.
    void ReadFile(Shader& shader)
    {
        SerializedFile* file = NewWithLabel<SerializedFile>(kMemSerialization, kMemSerialization);
        ASSERT_EQ(int(SerializedFile::kReady),
                  file->InitializeRead(m_Path.c_str(), SerializedFile::kCacheBlockSize, false, 0));
        file->ReadObject(1, 1, true, nullptr, nullptr, shader);
        file->Release();
    }

    std::string m_Path;
    ShaderBlobRendererQuery m_EngineQuery = nullptr;
};

TEST_P(ShaderObjectTest, StoredBlobDecodesIntoSubPrograms)
{
    StoredShader stored = MakeStored(4);
    WriteFile(stored);
    Shader shader(kMemTempAlloc, kCreateObjectDefault);
    // Capture starts before the load so that messages logged while reading are seen.
    LogCapture log;
    ReadFile(shader);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_STREQ("Custom/Blobbed", shader.GetName());
    EXPECT_TRUE(shader.m_ShaderIsBaked);
    ASSERT_EQ(1u, shader.GetParsedForm().m_SubShaders.size());
    const SerializedPass& pass = shader.GetParsedForm().m_SubShaders[0].m_Passes[0];
    int decoded = 0;
    for (int kind = 1; kind <= 2; ++kind)
        for (const SerializedSubProgram& storedSub : pass.m_Programs[kind].m_SubPrograms)
        {
            const std::unique_ptr<SerializedSubProgram> sub = shader.ReadSubProgramFromBlob(storedSub);
            ASSERT_NE(nullptr, sub);
            // Ties the result to its own entry: index 2 must give type 12.
            EXPECT_EQ(SInt32(10 + storedSub.m_BlobIndex), sub->m_GpuProgramType);
            EXPECT_EQ(2u, sub->m_ConstantBuffers.size());
            EXPECT_TRUE(sub->m_KeywordSet.IsEnabled(GetShaderKeywordIndex("SHADOWS_SCREEN")));
            ++decoded;
        }
    // Two kinds with two variants each make 4; without this check, empty lists would skip the loop
    // and still pass.
    EXPECT_EQ(4, decoded);
    // A sub-program that was given no blob index has nothing to decode and yields null.
    SerializedSubProgram noEntry;
    EXPECT_EQ(nullptr, shader.ReadSubProgramFromBlob(noEntry));
}

TEST_P(ShaderObjectTest, MissingPlatformOrDamagedBlobLeavesNoProgramData)
{
    StoredShader stored = MakeStored(4);
    // Index 1 is platform 9, added second in MakeStored. Only the recorded length grows, not the
    // data, so the range runs past the blob.
    stored.blob.compressedLengths[1] += 4096; // the GLES range passes the end
    WriteFile(stored);
    {
        // Each load has its own shader and log, so messages from one do not count in the other.
        Shader shader(kMemTempAlloc, kCreateObjectDefault);
        LogCapture log;
        ReadFile(shader);
        EXPECT_TRUE(shader.GetProgramBlob().empty());
        EXPECT_EQ(1, log.CountMessages("lies outside the compressed blob", kLogTypeError));
    }
    // Same file, but renderer 8 asks for platform 5, and the blob holds only 14 and 9.
    gRenderer = 8;
    {
        Shader shader(kMemTempAlloc, kCreateObjectDefault);
        LogCapture log;
        ReadFile(shader);
        EXPECT_TRUE(shader.GetProgramBlob().empty());
        EXPECT_EQ(
            1, log.CountMessages("Desired shader compiler platform 5 is not available in shader blob", kLogTypeError));
        // The platform lookup fails first, so the damaged range of platform 9 adds no second
        // message.
        EXPECT_EQ(1u, log.messages.size());
    }
}

// The source never sets the baked flag and has no program data, yet the loaded shader must report
// itself baked with an empty blob.
TEST_P(ShaderObjectTest, EngineWriterStoresNoBlobAndBakedTrue)
{
    Shader source(kMemTempAlloc, kCreateObjectDefault);
    source.SetName("Plain");
    source.GetParsedForm().m_FallbackName = "Diffuse";
    SerializedFileWriterSettings settings;
    settings.bigEndian = GetParam();
    SerializedFileWriter writer(settings);
    // Identifier 1 is the one ReadFile asks for.
    writer.AddObject(1, source);
    ASSERT_TRUE(writer.WriteToFile(m_Path.c_str()));

    Shader shader(kMemTempAlloc, kCreateObjectDefault);
    ReadFile(shader);
    EXPECT_STREQ("Plain", shader.GetName());
    EXPECT_EQ("Diffuse", shader.GetParsedForm().m_FallbackName);
    EXPECT_TRUE(shader.m_ShaderIsBaked);
    EXPECT_TRUE(shader.GetProgramBlob().empty());
}

// Runs each test twice, with false for little-endian and true for big-endian files.
INSTANTIATE_TEST_SUITE_P(ByteOrders, ShaderObjectTest, ::testing::Values(false, true));
} // namespace shader_object_tests
