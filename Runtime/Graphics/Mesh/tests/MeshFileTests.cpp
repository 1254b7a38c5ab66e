// Meshes written into a serialized file by the project's writer and loaded
// back through the persistent manager, as the player loads assets.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/Mesh/tests/MeshTestSupport.h"
#include "Runtime/SerializedFile/PersistentManager.h"
#include "Runtime/core/object/InstanceIDMap.h"
#include "Runtime/serialize/TypeTreeConverters.h"
#include "tests/support/TempFolder.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace mesh_file_tests
{
using namespace mesh_test;

// Adds a persistent manager and the type tree converters to the mesh world, and keeps track of
// loaded objects so that they can be deleted before the manager goes away.
class MeshFileTest : public MeshWorldTest
{
protected:
    void SetUp() override
    {
        MeshWorldTest::SetUp();
        RegisterDefaultConverters();
        CreatePathNamePersistentManager();
    }
    void TearDown() override
    {
        // Loaded objects go first, while the manager and the mesh world they were created in still
        // exist. The base class is torn down last, in the reverse order of SetUp.
        for (Object* object : loaded)
            Object::Delete(object);
        CleanupPersistentManager();
        MeshWorldTest::TearDown();
    }

    // Quads on a grid with uvs, normals and two sub-meshes.
    Mesh* NewGridMesh(UInt8 compression)
    {
        Mesh* mesh = NewMesh();
        mesh->SetName("grid");
        std::vector<Vector3f> positions;
        std::vector<float> uvs;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
            {
                positions.push_back(Vector3f(x * 0.5f, y * 0.25f, std::sin(float(x + y))));
                uvs.insert(uvs.end(), {x / 3.0f, y / 3.0f});
            }
        mesh->SetVertices(positions.data(), UInt32(positions.size()));
        mesh->SetUv(0, uvs.data(), 2, UInt32(positions.size()));
        std::vector<UInt32> triangles, quads;
        for (UInt32 y = 0; y < 3; ++y)
            for (UInt32 x = 0; x < 3; ++x)
            {
                // The corner a starts a cell whose row above begins at a + 4. Rows 0 and 1 give
                // two triangles per cell, 6 * 6 = 36 indices; row 2 gives one quad per cell, 3 * 4
                // = 12 indices. For cell (0, 0) the triangles are 0, 4, 1 and 1, 4, 5.
                const UInt32 a = y * 4 + x;
                (y < 2 ? triangles : quads).insert((y < 2 ? triangles : quads).end(), {a, a + 4, a + 1});
                if (y < 2)
                    triangles.insert(triangles.end(), {a + 1, a + 4, a + 5});
                else
                    quads.push_back(a + 5);
            }
        // The second sub-mesh has to exist before indices are set on it.
        mesh->SetSubMeshCount(2);
        EXPECT_TRUE(mesh->SetIndices(triangles.data(), UInt32(triangles.size()), 0, kPrimitiveTriangles));
        EXPECT_TRUE(mesh->SetIndices(quads.data(), UInt32(quads.size()), 1, kPrimitiveQuads));
        mesh->RecalculateNormals();
        // Only the level is set here; the mesh in memory keeps its exact data, so it can serve as
        // the reference after writing.
        mesh->m_MeshCompression = compression;
        return mesh;
    }

    Mesh* Load(const std::string& path, SInt64 localIdentifier)
    {
        const InstanceID id =
            GetPersistentManager().GetInstanceIDFromPathAndLocalIdentifier(path.c_str(), localIdentifier);
        Object* object = PPtr<Object>::Dereference(id);
        // Recorded before the type check, so an object of another type is deleted in TearDown too,
        // although the caller gets null for it.
        if (object != nullptr)
            loaded.push_back(object);
        return object != nullptr && object->Is<Mesh>() ? static_cast<Mesh*>(object) : nullptr;
    }

    static std::vector<float> Positions(const Mesh& mesh)
    {
        // A flat float vector lets one comparison cover all the positions. The cast relies on
        // Vector3f being three floats without padding.
        std::vector<float> out(mesh.GetVertexCount() * 3);
        mesh.GetVertices(reinterpret_cast<Vector3f*>(out.data()));
        return out;
    }

    std::vector<Object*> loaded;
};

TEST_F(MeshFileTest, PlainAndCompressedMeshesLoadThroughThePersistentManager)
{
    TempFolder folder;
    Mesh* plain = NewGridMesh(0);
    Mesh* compressed = NewGridMesh(2);
    const std::vector<float> source = Positions(*plain);
    for (bool typeTrees : {true, false})
    {
        SCOPED_TRACE(typeTrees ? "with type trees" : "without type trees");
        SerializedFileWriterSettings settings;
        settings.enableTypeTree = typeTrees;
        // Each pass has its own path, so the second pass loads a different file from the first.
        const std::string path = folder.path() + (typeTrees ? "/meshes_tree.assets" : "/meshes.assets");
        ASSERT_TRUE(WriteObjectsToFile(path.c_str(), {{1, plain}, {2, compressed}}, settings));

        // Read after the meshes are built and written, so the difference at the end counts only
        // buffers created by loading.
        const int created = device.buffersCreated;
        LogCapture log;
        Mesh* readPlain = Load(path, 1);
        Mesh* readCompressed = Load(path, 2);
        ASSERT_NE(nullptr, readPlain);
        ASSERT_NE(nullptr, readCompressed);
        // The streamed text is evaluated only when the check fails, which is when messages[0]
        // exists.
        EXPECT_TRUE(log.messages.empty()) << log.messages[0].text;

        // The plain mesh must match bit for bit, while the compressed one may differ by the
        // quantisation error, here at most 3/65535, about 0.000046.
        EXPECT_EQ(source, Positions(*readPlain));
        const std::vector<float> quantised = Positions(*readCompressed);
        ASSERT_EQ(source.size(), quantised.size());
        for (size_t i = 0; i < source.size(); ++i)
            EXPECT_NEAR(source[i], quantised[i], 3.0f / 65535.0f);
        for (Mesh* read : {readPlain, readCompressed})
        {
            ASSERT_EQ(2u, read->GetSubMeshCount());
            for (UInt32 s = 0; s < 2; ++s)
            {
                EXPECT_EQ(plain->GetSubMesh(s).firstByte, read->GetSubMesh(s).firstByte);
                EXPECT_EQ(plain->GetSubMesh(s).indexCount, read->GetSubMesh(s).indexCount);
                EXPECT_EQ(plain->GetSubMesh(s).topology, read->GetSubMesh(s).topology);
            }
            // The index bytes are compared exactly for both meshes: compression may round
            // positions but must not change an index.
            EXPECT_EQ(0, std::memcmp(plain->GetSharedData().GetIndices(), read->GetSharedData().GetIndices(),
                                     plain->GetSharedData().m_IndexBuffer.size()));
            // Awake uploaded the buffers; the draw finds them without another upload.
            EXPECT_NE(nullptr, read->GetRenderingData().m_VertexStreams[0].buffer);
            EXPECT_NE(nullptr, read->GetRenderingData().m_IndexBuffer);
            MeshBuffers buffers;
            // Asked for before the final buffer count, so an upload made by this call would break
            // the sum of four.
            EXPECT_TRUE(read->GetMeshBuffers(buffers, read->GetAvailableChannels()));
        }
        // Two meshes: one vertex and one index buffer each.
        EXPECT_EQ(created + 4, device.buffersCreated);
    }
}
} // namespace mesh_file_tests
