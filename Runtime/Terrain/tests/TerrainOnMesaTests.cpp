/*
 * Draws a terrain patch through the GLES device and checks the picture by its pixels. A small
 * heightmap with one raised centre sample is written to a file, loaded through the persistent
 * manager and handed to a patch tree by instance ID. The patch is rendered from the side in flat
 * green, once per edge mask, and read back. Lit pixels in the middle column and none near the
 * sides show that the height survived both loading and vertex building.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/SharedGfxBuffer.h"
#include "Runtime/GfxDevice/opengles/tests/GLESDeviceTest.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/ShaderForm/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainPatchTree.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/LogCapture.h"
#include "tests/support/MesaRendering.h"
#include "tests/support/ShaderWorldOnMesa.h"
#include "tests/support/StoredObjectsFile.h"
#include "tests/support/TempFolder.h"

namespace terrain_on_mesa_tests
{
const int kSize = 32;
// Used doubled: 2 * 16383 = 32766, which still fits SInt16.
const SInt16 kPeak = 16383;

// Sets up the managers that loading needs on top of the base rendering world, and releases
// whatever a test leaves in its members. A test adds each object it wants deleted to the list, and
// must set the tree and target before drawing.
class TerrainOnMesa : public mesa_rendering::ShaderWorldOnMesa
{
protected:
    void SetUp() override
    {
        ShaderWorldOnMesa::SetUp();
        // A fatal assertion in the base set-up only returns from that function, so it is checked
        // here before going on.
        ASSERT_FALSE(HasFatalFailure());
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // The order matters: the tree goes while the device and terrain data still exist, the
        // target is unbound before it is deleted, and the base class shuts down last.
        tree.reset();
        RenderTexture::SetActive(nullptr, 0, -1, 0, 0);
        for (Object* object : made)
            Object::Delete(object);
        CleanupPersistentManager();
        DestroyMeshVertexFormatManager();
        ShaderWorldOnMesa::TearDown();
    }

    // The level-0 patch seen from the side (x across, height up), drawn with
    // its patch buffers and the index buffer of the mask; the read-back.
    std::vector<UInt8> DrawPatch(TerrainPatch& patch, int mask, Material& material)
    {
        // The same patch is drawn with different masks, so the flag is raised with each new value
        // before PreparePatch looks at the patch.
        patch.edgeMask = mask;
        patch.flags |= TerrainPatch::kEdgeMaskChanged;
        tree->PreparePatch(*device, patch);
        // Non-fatal checks, because fatal assertions cannot be used in a function that returns a
        // value.
        EXPECT_NE(nullptr, patch.vertexBuffer);
        EXPECT_NE(nullptr, patch.indexBuffer);
        RenderTexture::SetActive(target, 0, -1, 0, 0);
        const float black[4] = {0, 0, 0, 1};
        device->Clear(1 | 2, black, 1.0f, 0);
        EXPECT_TRUE(material.SetPassChecked(0));
        // x 0..16 -> -1..1, height 0..peak -> -1..1, z 0..16 -> -1..1.
        Matrix4x4f view;
        view.SetIdentity();
        // Each axis is scaled and then shifted by -1. The peak at x = 8 gives 8 / 8 - 1 = 0, the
        // middle of the target, and a height of 50 gives 2 - 1 = 1, its edge.
        view.Get(0, 0) = 1.0f / 8.0f;
        view.Get(0, 3) = -1.0f;
        view.Get(1, 1) = 2.0f / 50.0f;
        view.Get(1, 3) = -1.0f;
        view.Get(2, 2) = 1.0f / 8.0f;
        view.Get(2, 3) = -1.0f;
        device->SetProjectionMatrix(Matrix4x4f::identity);
        device->SetViewMatrix(view);
        device->SetWorldMatrix(Matrix4x4f::identity);
        GfxVertexStream stream;
        stream.buffer = patch.vertexBuffer->buffer;
        stream.stride = TerrainPatchTree::kVertexStride;
        GfxDrawRange range;
        range.topology = kPrimitiveTriangles;
        // The buffer size is in bytes and an index takes two. The vertex count below is 17 * 17 =
        // 289, one for each sample of the patch.
        range.indexCount = patch.indexBuffer->buffer->GetBufferSize() / 2;
        range.vertexCount = 289;
        range.instanceCount = 1;
        device->DrawBuffers(patch.indexBuffer->buffer, &stream, 1, &range, 1, tree->GetVertexDeclaration(*device), 1);
        return mesa_rendering::ReadBackActiveTarget(*device, kSize, kSize);
    }

    std::unique_ptr<TerrainPatchTree> tree;
    RenderTexture* target = nullptr;
    // Deleted in the order added during TearDown. The target is listed here too, so its own
    // pointer does not own it.
    std::vector<Object*> made;
    mesa_rendering::TempFilePath shaderFile{"dazaz-terrain-shader"};
};

TEST_F(TerrainOnMesa, LoadedFixturesRaisedCentreSampleShowsItsSilhouette)
{
    // The fixture written by the file writer and read back as loading does.
    TerrainData* source = CreateObject<TerrainData>();
    source->GetHeightmap().SetScale(Vector3f(1, 50, 1));
    // Resolution 0 gives 17 x 17 samples, which makes (8, 8) the centre. It is set before the
    // height is written.
    source->GetHeightmap().SetResolution(0);
    source->GetHeightmap().SetRawHeight(8, 8, SInt16(2 * kPeak));
    source->GetHeightmap().UpdatePatches(0, 0, 17, 17, false);
    TempFolder folder("terrain-mesa");
    const std::string path = folder.path() + "/terrain";
    ASSERT_TRUE(stored_objects_file::WriteObjectsFile(path, {}, {{1, source}}));
    // Removed before loading, so the data drawn below can only come from the file.
    Object::Delete(source);
    // Starts ahead of the load, so errors from loading, shader set-up and drawing all count in the
    // final check.
    LogCapture log;
    const InstanceID id = GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), 1);
    Object* loaded = PPtr<Object>::Dereference(id);
    ASSERT_NE(nullptr, loaded);
    ASSERT_TRUE(loaded->Is<TerrainData>());
    TerrainData* data = static_cast<TerrainData*>(loaded);
    made.push_back(data);
    ASSERT_EQ(SInt16(2 * kPeak), data->GetHeightmap().GetRawHeight(8, 8));

    stored_shader_test::StoredShader stored =
        stored_shader_test::FlatColourShader(stored_shader_test::kPlacedFlatColourProgram);
    Shader* shader = mesa_rendering::LoadStoredShader(stored, shaderFile.path());
    made.push_back(shader);
    Material* green = Material::CreateMaterial(shader, 0);
    made.push_back(green);
    green->SetColor(FastPropertyName("_Color"), ColorRGBA(0, 1, 0, 1));
    target = mesa_rendering::MakeRenderTexture(kSize, kSize);
    made.push_back(target);

    tree = std::make_unique<TerrainPatchTree>(data->GetInstanceID(), Vector3f(0, 0, 0));
    TerrainPatch& patch = *tree->GetRoot();
    device->BeginFrame();
    // The centre peak must look the same with either mask's index buffer.
    for (int mask : {15, 0})
    {
        SCOPED_TRACE(mask);
        const std::vector<UInt8> read = DrawPatch(patch, mask, *green);
        // The peak at x = 8 (the middle column) reaches up to 2 x 16383 / 32766
        // of the height range: the middle columns are lit well above the
        // ground, columns away from the peak stay dark.
        int litMiddle = 0, litFar = 0;
        // The first four rows are left out because flat ground maps to -1, the edge of the target,
        // and could light pixels in the far columns.
        for (int y = 4; y < kSize; ++y)
        {
            // Index 1 is the green channel, and each comparison adds 0 or 1. Columns 2 and 29 lie
            // near x = 1 and x = 15, well clear of the slopes between x = 7 and x = 9.
            litMiddle += mesa_rendering::PixelAt(read, kSize, kSize / 2, y)[1] > 128;
            litFar += mesa_rendering::PixelAt(read, kSize, 2, y)[1] > 128;
            litFar += mesa_rendering::PixelAt(read, kSize, kSize - 3, y)[1] > 128;
        }
        EXPECT_GT(litMiddle, 8);
        EXPECT_EQ(0, litFar);
    }
    device->EndFrame();
    EXPECT_EQ(0, log.CountMessages("", kLogTypeError)) << log.ConsoleText();
}
} // namespace terrain_on_mesa_tests
