/*
 * Runs CombineMeshes on small generated meshes and reads the destination back through its own
 * accessors. The fixture builds cubes with known vertex and index counts and wraps them in combine
 * records, so expected indices, positions and bone numbers follow from simple arithmetic. The
 * first two tests cover merging and transforms, the third the inputs that are refused or skipped,
 * and the last two the channels that combining has to derive: second uv set, colours and skin. Log
 * text is checked alongside the return value, because a refusal and a warning differ in both.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Graphics/Mesh/MeshCombiner.h"
#include "Runtime/Graphics/Mesh/tests/MeshTestSupport.h"

namespace mesh_combiner_tests
{
using namespace mesh_test;

// Matches a substring, so a caller can quote only the stable part of a message. An empty log gives
// false.
bool Logged(const LogCapture& log, const std::string& text)
{
    for (const LogCapture::Message& message : log.messages)
        if (message.text.find(text) != std::string::npos)
            return true;
    return false;
}

class MeshCombinerTest : public MeshWorldTest
{
protected:
    // A cube of 24 vertices (four per face) and 36 indices, with texture
    // coordinates 0.
    Mesh* NewCube()
    {
        Mesh* mesh = NewMesh();
        std::vector<Vector3f> positions;
        std::vector<float> uvs;
        std::vector<UInt32> indices;
        for (int face = 0; face < 6; ++face)
        {
            // The base is the vertex count before this face adds its corners, so face 2 has base 8
            // and its indices are 8, 9, 10, 10, 9, 11. Taking it after the corner loop would point
            // each face at the next one.
            const UInt32 base = UInt32(positions.size());
            for (int corner = 0; corner < 4; ++corner)
            {
                // The face number is the x coordinate, so vertices of different faces never
                // coincide. Bit 0 of the corner gives y and bit 1 gives z: corner 2 becomes y 0, z
                // 1 with the uv pair (0, 1).
                positions.push_back(Vector3f(float(face), float(corner & 1), float(corner >> 1)));
                uvs.push_back(float(corner & 1));
                uvs.push_back(float(corner >> 1));
            }
            for (UInt32 i : {0u, 1u, 2u, 2u, 1u, 3u})
                indices.push_back(base + i);
        }
        mesh->SetVertices(positions.data(), UInt32(positions.size()));
        mesh->SetUv(0, uvs.data(), 2, UInt32(positions.size()));
        mesh->SetIndices(indices.data(), UInt32(indices.size()), 0, kPrimitiveTriangles);
        return mesh;
    }
    // Copies the temporary array into a std::vector, which gtest can compare and print as a whole.
    static std::vector<UInt32> Indices(const Mesh& mesh, UInt32 subMesh)
    {
        dynamic_array<UInt32> out(kMemTempAlloc);
        mesh.GetIndices(out, subMesh);
        return std::vector<UInt32>(out.begin(), out.end());
    }
    static CombineRecord RecordOf(Mesh* mesh, const Matrix4x4f& transform = Matrix4x4f::identity)
    {
        CombineRecord record;
        record.mesh = mesh;
        record.transform = transform;
        return record;
    }
};

TEST_F(MeshCombinerTest, TwoCubesMergeOrStayApartWithTheSecondOffsetBy24)
{
    Mesh* a = NewCube();
    Mesh* b = NewCube();
    Matrix4x4f moved;
    moved.SetTranslate(Vector3f(10, 0, 0));
    const CombineRecord records[2] = {RecordOf(a), RecordOf(b, moved)};
    // Both cubes come from the same builder, so the index list of the first serves as the
    // expectation for both halves of the merged list.
    const std::vector<UInt32> single = Indices(*a, 0);

    Mesh* merged = NewMesh();
    ASSERT_TRUE(CombineMeshes(records, 2, *merged, true, true));
    EXPECT_EQ(48u, merged->GetVertexCount());
    ASSERT_EQ(1u, merged->GetSubMeshCount());
    const std::vector<UInt32> all = Indices(*merged, 0);
    ASSERT_EQ(72u, all.size());
    for (size_t i = 0; i < 36; ++i)
    {
        EXPECT_EQ(single[i], all[i]);
        // The second cube's vertices follow the 24 of the first, so its index 0 has to become 24
        // and its index 23 becomes 47.
        EXPECT_EQ(single[i] + 24, all[36 + i]);
    }
    std::vector<Vector3f> positions(48);
    merged->GetVertices(positions.data());
    // Vertex 24 is the first vertex of the second cube, with x 0 before the move by 10.
    EXPECT_FLOAT_EQ(10.0f, positions[24].x);
    EXPECT_FLOAT_EQ(0.0f, positions[0].x);
    // The last face of the moved cube lies at x = 5 + 10 = 15. Bounds taken from untransformed
    // positions would end at 5 and fail here.
    EXPECT_GT(merged->GetBounds().GetMax().x, 10.0f);

    Mesh* apart = NewMesh();
    ASSERT_TRUE(CombineMeshes(records, 2, *apart, false, true));
    ASSERT_EQ(2u, apart->GetSubMeshCount());
    EXPECT_EQ(36u, Indices(*apart, 0).size());
    EXPECT_EQ(36u, Indices(*apart, 1).size());
    // Separate sub-meshes still share one vertex buffer, so the offset of 24 applies here as well.
    EXPECT_EQ(single[0] + 24, Indices(*apart, 1)[0]);
}

TEST_F(MeshCombinerTest, MirroringTransformReversesTheTriangleListWithOrWithoutMatrices)
{
    Mesh* cube = NewCube();
    Matrix4x4f mirror;
    mirror.SetScale(Vector3f(-1, 1, 1));
    const CombineRecord records[1] = {RecordOf(cube, mirror)};
    std::vector<UInt32> expected = Indices(*cube, 0);
    // The whole list is reversed, not each triangle in place: the cube's last triangle 22, 21, 23
    // comes first as 23, 21, 22. This flips every winding, which the mirrored x axis needs to keep
    // the faces pointing outwards.
    std::reverse(expected.begin(), expected.end());
    for (bool useMatrices : {true, false})
    {
        Mesh* out = NewMesh();
        ASSERT_TRUE(CombineMeshes(records, 1, *out, true, useMatrices));
        EXPECT_EQ(expected, Indices(*out, 0)) << useMatrices;
    }
}

TEST_F(MeshCombinerTest, RefusalsLeaveTheDestinationUntouched)
{
    Mesh* cube = NewCube();
    Mesh* destination = NewCube();
    // Taken before both refusals and compared after them, so a partial write by either one shows
    // up.
    const std::vector<UInt32> before = Indices(*destination, 0);

    // The destination among the inputs stops everything.
    {
        LogCapture log;
        const CombineRecord records[2] = {RecordOf(cube), RecordOf(destination)};
        EXPECT_FALSE(CombineMeshes(records, 2, *destination, true, true));
        EXPECT_TRUE(Logged(log, "Cannot combine into a mesh that is also in the CombineInstances input"));
    }
    // More vertices than 16-bit indices can address.
    {
        // Each mesh fits 16-bit indices alone; only the sum of 80000 vertices goes past 65535.
        Mesh* big = NewTriangleMesh(40000);
        Mesh* big2 = NewTriangleMesh(40000);
        LogCapture log;
        const CombineRecord records[2] = {RecordOf(big), RecordOf(big2)};
        EXPECT_FALSE(CombineMeshes(records, 2, *destination, true, true));
        EXPECT_TRUE(Logged(log, "more than 65535"));
    }
    EXPECT_EQ(24u, destination->GetVertexCount());
    EXPECT_EQ(before, Indices(*destination, 0));

    // A null input is only a warning; the rest combine.
    LogCapture log;
    // A default record stands for the null input. The result has the 24 vertices of the one cube
    // left, so the skipped record adds nothing.
    const CombineRecord records[2] = {CombineRecord(), RecordOf(cube)};
    EXPECT_TRUE(CombineMeshes(records, 2, *destination, true, true));
    EXPECT_TRUE(Logged(log, "Combine mesh instance 0 is null."));
    EXPECT_EQ(24u, destination->GetVertexCount());
}

TEST_F(MeshCombinerTest, LightmapScaleOffsetFeedsSetOneFromSetZero)
{
    Mesh* cube = NewCube();
    CombineRecord record = RecordOf(cube);
    // The first two components scale and the last two offset: uv (1, 1) becomes (1.0, 0.5) and uv
    // (0, 0) becomes (0.5, 0).
    record.lightmapScaleOffset = Vector4f(0.5f, 0.5f, 0.5f, 0.0f);
    Mesh* out = NewMesh();
    ASSERT_TRUE(CombineMeshes(&record, 1, *out, true, true));
    ASSERT_TRUE(out->GetVertexData().HasChannel(kShaderChannelTexCoord1));
    std::vector<float> uv0(48), uv1(48);
    ReadChannelInto(out->GetVertexData(), kShaderChannelTexCoord0, VertexChannelFormat{kVertexFormatFloat, 2},
                    uv0.data());
    ReadChannelInto(out->GetVertexData(), kShaderChannelTexCoord1, VertexChannelFormat{kVertexFormatFloat, 2},
                    uv1.data());
    for (size_t v = 0; v < 24; ++v)
    {
        EXPECT_FLOAT_EQ(0.5f + 0.5f * uv0[v * 2], uv1[v * 2]);
        EXPECT_FLOAT_EQ(0.5f * uv0[v * 2 + 1], uv1[v * 2 + 1]);
    }
}

TEST_F(MeshCombinerTest, ColoursDefaultToWhiteAndSkinsShiftBoneIndices)
{
    Mesh* coloured = NewCube();
    // Only this cube gets colours, so the combined mesh needs a colour channel that the other cube
    // cannot fill from its own data.
    std::vector<MeshColor32> red(24, MeshColor32{255, 0, 0, 255});
    coloured->SetColors32(red.data(), 24);
    Mesh* plain = NewCube();
    const Matrix4x4f poses[3] = {Matrix4x4f::identity, Matrix4x4f::identity, Matrix4x4f::identity};
    std::vector<BoneInfluence> skin(24);
    for (BoneInfluence& influence : skin)
    {
        influence.weight[0] = 1;
        influence.boneIndex[0] = 1;
    }
    // Three bind poses here and two on the other mesh make the five expected below, and the three
    // are what the second mesh's bone indices shift by.
    coloured->SetBindposes(poses, 3);
    coloured->SetBoneWeights(skin.data(), 24);
    plain->SetBindposes(poses, 2);
    plain->SetBoneWeights(skin.data(), 24);

    const CombineRecord records[2] = {RecordOf(coloured), RecordOf(plain)};
    Mesh* out = NewMesh();
    ASSERT_TRUE(CombineMeshes(records, 2, *out, true, true));
    std::vector<MeshColor32> colors(48);
    out->GetColors32(colors.data());
    EXPECT_EQ(0, colors[0].g);
    EXPECT_EQ(255, colors[0].r);
    // Vertex 30 belongs to the cube without colours. Red has green 0, so 255 here can come only
    // from the white default.
    EXPECT_EQ(255, colors[30].g);
    EXPECT_EQ(5u, out->GetSharedData().m_BindPoses.size());
    ASSERT_EQ(48u, out->GetSharedData().m_Skin.size());
    EXPECT_EQ(1, out->GetSharedData().m_Skin[0].boneIndex[0]);
    // Bone 1 of the second mesh follows the three bones of the first: 1 + 3 = 4.
    EXPECT_EQ(4, out->GetSharedData().m_Skin[24].boneIndex[0]);
}
} // namespace mesh_combiner_tests
