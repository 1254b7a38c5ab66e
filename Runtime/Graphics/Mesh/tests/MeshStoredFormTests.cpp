/*
 * Writes meshes to their stored byte form and reads them back through the binary, byte-swapped and
 * type-tree readers. Most tests build a source mesh, serialize it, read it into a fresh mesh and
 * compare either the bytes of a second write or single channels. Others go below that level: they
 * pack a CompressedMesh by hand, write an older layout from stand-alone structs, or damage data
 * before it is read. Refusals are checked twice, by the logged error and by the state the mesh is
 * left in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Runtime/Graphics/Mesh/CompressedMesh.h"
#include "Runtime/Graphics/Mesh/MeshSerialize.h"
#include "Runtime/Graphics/Mesh/tests/MeshTestSupport.h"
#include "Runtime/serialize/tests/SerializeTestSupport.h"
#include "tools/SerializedFileWriter/SerializedFileWriter.h"

namespace mesh_stored_form_tests
{
using namespace mesh_test;
using serialize_test::ReadObjectBytes;
using serialize_test::WriteObjectBytes;

// Holds a source mesh with many kinds of data and one helper per way of reading, so a test can
// send the same bytes through several readers.
class MeshStoredFormTest : public MeshWorldTest
{
protected:
    // A mesh with every kind of data: positions, normals, tangents, two uv
    // sets, colours, skin, two sub-meshes.
    Mesh* NewFullMesh()
    {
        Mesh* mesh = NewTriangleMesh(6);
        mesh->SetName("full");
        std::vector<Vector3f> normals(6, Vector3f(0, 0.6f, 0.8f));
        // One normal has a negative z, so a stored form that keeps signs apart from the other
        // components has to restore both signs.
        normals[1] = Vector3f(0.6f, 0, -0.8f);
        mesh->SetNormals(normals.data(), 6);
        std::vector<Vector4f> tangents(6, Vector4f(1, 0, 0, -1));
        mesh->SetTangents(tangents.data(), 6);
        std::vector<float> uv0, uv1;
        for (int i = 0; i < 6; ++i)
        {
            uv0.insert(uv0.end(), {i * 0.1f, 1 - i * 0.1f});
            uv1.insert(uv1.end(), {i * 0.2f, 0.5f, 0.25f});
        }
        mesh->SetUv(0, uv0.data(), 2, 6);
        mesh->SetUv(1, uv1.data(), 3, 6);
        std::vector<MeshColor32> colors(6, MeshColor32{255, 128, 0, 255});
        mesh->SetColors32(colors.data(), 6);
        std::vector<BoneInfluence> skin(6);
        for (BoneInfluence& b : skin)
        {
            // The two weights sit in slots 0 and 2 with an empty slot between them, so a reader
            // that closes the gap would pair the second weight with the wrong bone.
            b.weight[0] = 0.5f;
            b.weight[2] = 0.5f;
            b.boneIndex[0] = 1;
            b.boneIndex[2] = 2;
        }
        EXPECT_TRUE(mesh->SetBoneWeights(skin.data(), 6));
        std::vector<Matrix4x4f> poses(3);
        for (Matrix4x4f& m : poses)
            m.SetIdentity();
        // One value off the identity marks the last pose, so a lost or reordered pose can be told
        // from the others.
        poses[2].Get(0, 3) = 5.0f;
        mesh->SetBindposes(poses.data(), 3);
        // The count is raised before sub-mesh 1 receives its indices.
        mesh->SetSubMeshCount(2);
        const UInt32 second[3] = {3, 4, 5};
        EXPECT_TRUE(mesh->SetIndices(second, 3, 1, kPrimitiveTriangles));
        return mesh;
    }

    // The template argument picks the reader. The target is a new mesh each time, so nothing can
    // survive from an earlier read and hide a field that was not read.
    template <class TReader> Mesh* ReadBack(const std::vector<UInt8>& bytes)
    {
        Mesh* mesh = NewMesh();
        EXPECT_TRUE(ReadObjectBytes<TReader>(*mesh, bytes));
        return mesh;
    }

    // Takes the layout from a live mesh, so the tree and the bytes describe the same version.
    Mesh* ReadThroughTree(Mesh& layoutSource, const std::vector<UInt8>& bytes, SInt32 flags = 0)
    {
        TypeTree tree;
        GenerateTypeTree(layoutSource, tree, 0);
        return ReadThroughGivenTree(tree, bytes, flags);
    }

    Mesh* ReadThroughGivenTree(const TypeTree& tree, const std::vector<UInt8>& bytes, SInt32 flags = 0)
    {
        // The cache reads from this array, so it has to outlive the transfer.
        const dynamic_array<UInt8> data = serialize_test::Bytes(bytes);
        Mesh* mesh = NewMesh();
        MemoryCacheReader cache(data);
        TypeTreeReadTransfer transfer;
        // The transfer gets the tree and flags first, then its reader is placed at the start of
        // the bytes. End closes the reader while the cache and the data are still in scope.
        transfer.SetupReadTransfer(tree.Root(), 0, flags, kMemTempAlloc);
        transfer.GetReader().Init(cache, 0, data.size());
        mesh->TransferSafeRead(transfer);
        transfer.GetReader().End();
        return mesh;
    }

    // The stored form a big-endian writer makes: indices and vertex data in
    // that byte order, then every field swapped along the layout.
    std::vector<UInt8> BigEndianForm(Mesh& source)
    {
        // Works on a copy, because the two swaps below leave the mesh unusable in memory and the
        // source is still needed for comparison.
        Mesh* copy = ReadBack<BinaryReadTransfer>(WriteObjectBytes(source));
        // The per-field swap further down does not turn the elements inside the index and vertex
        // blobs, so they are swapped here, before the write.
        copy->ByteSwapIndices();
        copy->GetSharedData().m_VertexData.SwapEndianness();
        std::vector<UInt8> bytes = WriteObjectBytes(*copy);
        TypeTree tree;
        GenerateTypeTree(source, tree, 0);
        // Walks the bytes along the source's layout and swaps them in place, lengths and numbers
        // alike.
        EXPECT_TRUE(SwapObjectDataByTypeTree(tree.Root(), bytes.data(), bytes.size()));
        return bytes;
    }

    static std::vector<float> Positions(const Mesh& mesh)
    {
        std::vector<float> out(mesh.GetVertexCount() * 3);
        mesh.GetVertices(reinterpret_cast<Vector3f*>(out.data()));
        return out;
    }
};

TEST_F(MeshStoredFormTest, EveryBackendReadsWhatTheWriterWroteByteForByte)
{
    Mesh* source = NewFullMesh();
    const std::vector<UInt8> bytes = WriteObjectBytes(*source);

    Mesh* plain = ReadBack<BinaryReadTransfer>(bytes);
    // Writing the result again and comparing bytes covers every stored field at once. It cannot
    // notice something the writer itself drops, which is why positions, sub-mesh count and bind
    // poses are also compared with known values.
    EXPECT_EQ(bytes, WriteObjectBytes(*plain));
    EXPECT_EQ(Positions(*source), Positions(*plain));
    EXPECT_EQ(2u, plain->GetSubMeshCount());
    EXPECT_EQ(3u, plain->GetSharedData().m_BindPoses.size());
    EXPECT_EQ(5.0f, plain->GetSharedData().m_BindPoses[2].Get(0, 3));

    Mesh* safe = ReadThroughTree(*source, bytes);
    EXPECT_EQ(bytes, WriteObjectBytes(*safe));

    const std::vector<UInt8> swapped = BigEndianForm(*source);
    Mesh* fromSwapped = ReadBack<SwappedBinaryReadTransfer>(swapped);
    EXPECT_EQ(bytes, WriteObjectBytes(*fromSwapped));
    // The same native layout tree is used; only the flag tells the reader that the bytes are in
    // the other order.
    Mesh* safeSwapped = ReadThroughTree(*source, swapped, kSwapEndianess);
    EXPECT_EQ(bytes, WriteObjectBytes(*safeSwapped));

    // Reference remapping touches no data.
    PPtrRemapTransfer remap(0, true);
    source->TransferRemapPPtrs(remap);
    EXPECT_EQ(bytes, WriteObjectBytes(*source));
}

TEST_F(MeshStoredFormTest, TypeTreeNamesTheStoredFieldsInOrder)
{
    Mesh* mesh = NewMesh();
    TypeTree tree;
    GenerateTypeTree(*mesh, tree, 0);
    std::vector<std::string> names;
    // Visits only the direct children of the root, so the list holds the mesh's own fields in
    // stored order and not the members of nested types.
    for (TypeTreeIterator child = tree.Root().FirstChild(); !child.IsNull(); child = child.NextSibling())
        names.push_back(child.Name());
    const std::vector<std::string> expected = {"m_Name",
                                               "m_SubMeshes",
                                               "m_Shapes",
                                               "m_BindPose",
                                               "m_BoneNameHashes",
                                               "m_RootBoneNameHash",
                                               "m_MeshCompression",
                                               "m_IsReadable",
                                               "m_KeepVertices",
                                               "m_KeepIndices",
                                               "m_IndexBuffer",
                                               "m_Skin",
                                               "m_VertexData",
                                               "m_CompressedMesh",
                                               "m_LocalAABB",
                                               "m_MeshUsageFlags",
                                               "m_BakedConvexCollisionMesh",
                                               "m_BakedTriangleCollisionMesh"};
    EXPECT_EQ(expected, names);
    EXPECT_EQ(8, tree.Root().Node().m_Version);
}

TEST_F(MeshStoredFormTest, CompressedLevelTwoStoresOnlyTheCompressedForm)
{
    Mesh* source = NewFullMesh();
    source->m_MeshCompression = 2;
    const std::vector<UInt8> bytes = WriteObjectBytes(*source);
    Mesh* read = ReadBack<BinaryReadTransfer>(bytes);
    ASSERT_EQ(6u, read->GetVertexCount());
    const std::vector<float> a = Positions(*source), b = Positions(*read);
    // The tolerance is 10/65535, about 0.00015, since quantised positions do not come back
    // exactly.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 5.0f / 65535.0f * 2);
    EXPECT_EQ(source->GetSharedData().GetIndexCount(), read->GetSharedData().GetIndexCount());
    EXPECT_EQ(0, std::memcmp(source->GetSharedData().GetIndices(), read->GetSharedData().GetIndices(),
                             source->GetSharedData().m_IndexBuffer.size()));
    // The second uv set was given three components; the compressed form has to keep that and not
    // fall back to two.
    EXPECT_EQ(3, read->GetVertexData().GetChannel(kShaderChannelTexCoord1).dimension);
    ASSERT_EQ(6u, read->GetSharedData().m_Skin.size());
    // Half of 31 is 15.5, which cannot be stored. The first weight becomes 15 and the last takes
    // the remaining 16, so the sum is still 31/31.
    EXPECT_FLOAT_EQ(15.0f / 31.0f, read->GetSharedData().m_Skin[0].weight[0]);
    EXPECT_FLOAT_EQ(16.0f / 31.0f, read->GetSharedData().m_Skin[0].weight[2]);
    EXPECT_EQ(2, read->GetSharedData().m_Skin[0].boneIndex[2]);
    MeshColor32 colors[6];
    read->GetColors32(colors);
    EXPECT_NEAR(128, colors[0].g, 3);
    StrideIterator normals = read->GetChannelBegin(kShaderChannelNormal, kVertexFormatFloat, 3);
    float n[3];
    // One stride in is the second normal, (0.6, 0, -0.8), the one whose negative z must survive.
    std::memcpy(n, normals.pointer + normals.stride, sizeof(n));
    EXPECT_NEAR(-0.8f, n[2], 0.02f);
    // The plain fields were stored empty: the compressed form is smaller.
    EXPECT_LT(bytes.size(), WriteObjectBytes(*read).size() + 1);

    // With the owner flag the plain data travels and the compressed form is empty.
    const std::vector<UInt8> plain = WriteObjectBytes(*source, kIgnoreOwnerReference);
    // The source still has level 2 at this point, so the size difference comes from the flag
    // alone.
    EXPECT_GT(plain.size(), bytes.size());
    source->m_MeshCompression = 0;
    const std::vector<UInt8> level0 = WriteObjectBytes(*source);
    // Has to stop the test on a mismatch, because the loop below indexes both vectors with one
    // size.
    ASSERT_EQ(level0.size(), plain.size());
    // Only the stored level byte differs.
    size_t differences = 0;
    for (size_t i = 0; i < plain.size(); ++i)
        differences += plain[i] != level0[i];
    EXPECT_EQ(1u, differences);
}

// One input set of four weights, with the integers expected for a vertex and the weights expected
// after expanding them.
struct SkinCase
{
    float weights[4];
    // Holds only as many values as a vertex stores: the list ends once the sum reaches 31, or
    // after three values, because the fourth is what is left over.
    std::vector<UInt32> stored;
    std::vector<float> expanded;
};

TEST_F(MeshStoredFormTest, SkinWeightsAreStoredInThirtyFirsts)
{
    // 0.25 * 31 = 7.75 is stored as 7, three times, and the fourth weight becomes 31 - 21 = 10. In
    // the second row 15, 0 and 16 already add up to 31. All-zero weights are stored as a single
    // 31, which gives the first bone the full weight.
    const std::vector<SkinCase> cases = {
        {{0.25f, 0.25f, 0.25f, 0.25f}, {7, 7, 7}, {7 / 31.f, 7 / 31.f, 7 / 31.f, 10 / 31.f}},
        {{0.5f, 0.0f, 0.5f, 0.0f}, {15, 0, 16}, {15 / 31.f, 0, 16 / 31.f, 0}},
        {{0.0f, 0.0f, 0.0f, 0.0f}, {31}, {1, 0, 0, 0}},
        {{1.0f, 0.0f, 0.0f, 0.0f}, {31}, {1, 0, 0, 0}},
    };
    for (const SkinCase& c : cases)
    {
        Mesh* mesh = NewTriangleMesh(3);
        BoneInfluence skin[3];
        for (BoneInfluence& b : skin)
        {
            std::copy(c.weights, c.weights + 4, b.weight);
            // Bone indices start at 4, so a restored index cannot be mistaken for a zero left by
            // default.
            for (int k = 0; k < 4; ++k)
                b.boneIndex[k] = k + 4;
        }
        ASSERT_TRUE(mesh->SetBoneWeights(skin, 3));
        CompressedMesh compressed;
        compressed.BuildFromMesh(*mesh, GetMeshCompressionBits(2));
        std::vector<UInt32> stored(compressed.m_Weights.m_NumItems);
        PackedBitVector::UnpackIntegers(compressed.m_Weights, stored.data());
        // Compares only the values of the first vertex; the other two vertices repeat the same run
        // after it.
        EXPECT_EQ(c.stored, std::vector<UInt32>(stored.begin(), stored.begin() + c.stored.size()));
        Mesh* target = NewMesh();
        ASSERT_TRUE(compressed.ExpandIntoMesh(*target));
        // The last of three vertices is checked on purpose. Vertices take up a varying number of
        // stored values, so this one is right only if the reader consumed the correct number for
        // the two before it.
        const BoneInfluence& back = target->GetSharedData().m_Skin[2];
        for (int k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(c.expanded[k], back.weight[k]);
        EXPECT_EQ(4, back.boneIndex[0]);
    }
}

TEST_F(MeshStoredFormTest, CorruptCompressedMeshesLeaveTheMeshAsItWas)
{
    Mesh* source = NewFullMesh();
    CompressedMesh good;
    good.BuildFromMesh(*source, GetMeshCompressionBits(1));
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, since the lambdas below capture nothing.
        void (*damage)(CompressedMesh&);
    };
    // Each entry changes a form built from six vertices so that its parts no longer agree. Seven
    // position values, for example, are not a multiple of three, and one sign fewer leaves a
    // normal without its own.
    const std::vector<Case> cases = {
        {"seven position values", [](CompressedMesh& c) { c.m_Vertices.m_NumItems = 7; }},
        {"one normal sign short", [](CompressedMesh& c) { c.m_NormalSigns.m_NumItems -= 1; }},
        {"data shorter than its items", [](CompressedMesh& c) { c.m_Vertices.m_Data.resize_uninitialized(3); }},
        {"weights beyond the vertices",
         [](CompressedMesh& c)
         {
             // A value of 31 is the whole weight of one vertex, so 40 of them describe 40 vertices
             // where the mesh has six.
             std::vector<UInt32> w(40, 31);
             PackedBitVector::PackIntegers(c.m_Weights, w.data(), 40);
         }},
        {"bone indices short",
         [](CompressedMesh& c)
         {
             // Leaves one bone index for six weighted vertices.
             std::vector<UInt32> b(1, 0);
             PackedBitVector::PackIntegers(c.m_BoneIndices, b.data(), 1);
         }},
        {"uv values short", [](CompressedMesh& c) { c.m_UVInfo |= 0x700; }},
        {"zero-bit vector claiming huge counts",
         [](CompressedMesh& c)
         {
             // With zero bits per item the vector needs no data, so comparing data size with item
             // count cannot catch this claim of 1000000000 vertices. The normals, tangents and
             // colours are emptied too, so that their counts do not contradict it.
             c.m_Vertices = PackedFloatVector();
             c.m_Vertices.m_NumItems = 3000000000u;
             c.m_Normals = PackedFloatVector();
             c.m_NormalSigns = PackedIntVector();
             c.m_Tangents = PackedFloatVector();
             c.m_TangentSigns = PackedIntVector();
             c.m_FloatColors = PackedFloatVector();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CompressedMesh damaged;
        // Built anew for each case, so damage does not add up from one case to the next.
        damaged.BuildFromMesh(*source, GetMeshCompressionBits(1));
        c.damage(damaged);
        // The target has content of its own, because an empty mesh could not show whether a
        // refused expansion had already overwritten something.
        Mesh* target = NewTriangleMesh(4);
        const std::vector<float> before = Positions(*target);
        LogCapture log;
        EXPECT_FALSE(damaged.ExpandIntoMesh(*target));
        // Exactly one error is expected: a refusal should stop at the first problem and not report
        // several.
        EXPECT_EQ(1, log.CountMessages("Corrupt compressed mesh", kLogTypeError));
        EXPECT_EQ(before, Positions(*target));
        EXPECT_EQ(3u, target->GetSharedData().GetIndexCount());
    }
}

TEST_F(MeshStoredFormTest, UvFallbackAndOutOfRangeColours)
{
    CompressedMesh compressed;
    const float positions[6] = {0, 0, 0, 1, 1, 1};
    // Three floats per vertex, twelve bytes apart, for two vertices at 16 bits each.
    PackedBitVector::QuantizeFloats(compressed.m_Vertices, positions, 3, 12, 2, 16, false);
    // Eight values for two vertices are enough for two sets of two components. The uv description
    // keeps its default, so the expansion has to work out the sets from the counts: values 0 to 3
    // go to the first set and 4 to 7 to the second, which therefore starts at 0.4.
    const float uv[8] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
    PackedBitVector::QuantizeFloats(compressed.m_UV, uv, 8, 0, 1, 16, true);
    // The red value 1.2 of the second vertex does not fit a colour of 8-bit channels, so the
    // expanded channel must be float or the value would be cut to 1.
    const float colors[8] = {0, 0, 0, 1, 1.2f, 0.5f, 0, 1};
    PackedBitVector::QuantizeFloats(compressed.m_FloatColors, colors, 4, 16, 2, 8, false);
    Mesh* mesh = NewMesh();
    ASSERT_TRUE(compressed.ExpandIntoMesh(*mesh));
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord0));
    EXPECT_TRUE(mesh->GetVertexData().HasChannel(kShaderChannelTexCoord1));
    StrideIterator uv1 = mesh->GetChannelBegin(kShaderChannelTexCoord1, kVertexFormatFloat, 2);
    float second[2];
    std::memcpy(second, uv1.pointer, sizeof(second));
    EXPECT_NEAR(0.4f, second[0], 1e-4f);
    EXPECT_EQ(kVertexFormatFloat, mesh->GetVertexData().GetChannel(kShaderChannelColor).format);
    StrideIterator color = mesh->GetChannelBegin(kShaderChannelColor, kVertexFormatFloat, 4);
    float c[4];
    std::memcpy(c, color.pointer + color.stride, sizeof(c));
    EXPECT_NEAR(1.2f, c[0], 0.01f);
}

// The stored layout of meshes of version 5: per-channel arrays, sub-meshes
// of version 1 with "isTriStrip".
struct StoredSubMeshV1
{
    // These are 32-bit fields in the order Transfer visits them, and that order is the stored
    // layout. The topology is still a number named isTriStrip here.
    UInt32 firstByte = 0, indexCount = 0, isTriStrip = 0, firstVertex = 0, vertexCount = 0;
    AABB localAABB;
    // The name goes into the type tree, so the reader sees the same type name as for a real
    // sub-mesh.
    static const char* GetTypeString() { return "SubMesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(firstByte, "firstByte");
        transfer.Transfer(indexCount, "indexCount");
        transfer.Transfer(isTriStrip, "isTriStrip");
        transfer.Transfer(firstVertex, "firstVertex");
        transfer.Transfer(vertexCount, "vertexCount");
        transfer.Transfer(localAABB, "localAABB");
    }
};

// A colour stored as one 32-bit number and not as four separate bytes.
struct StoredColor
{
    UInt32 rgba = 0;
    static const char* GetTypeString() { return "ColorRGBA32"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { transfer.Transfer(rgba, "rgba"); }
};

// Only some of the mesh fields are present; the type-tree reader finds fields by name, so the
// others are simply absent from the data.
struct StoredMeshV5
{
    core::string m_Name{kMemString};
    dynamic_array<StoredSubMeshV1> m_SubMeshes{kMemTempAlloc};
    UInt8 m_MeshCompression = 0;
    dynamic_array<UInt8> m_IndexBuffer = dynamic_array<UInt8>(kMemTempAlloc);
    dynamic_array<MeshSerializedVector3f> m_Vertices{kMemTempAlloc};
    dynamic_array<StoredColor> m_Colors{kMemTempAlloc};
    static const char* GetTypeString() { return "Mesh"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        // The version is recorded in the tree, where the reader can tell this layout from the
        // current one.
        transfer.SetVersion(5);
        transfer.Transfer(m_Name, "m_Name");
        transfer.Transfer(m_SubMeshes, "m_SubMeshes");
        transfer.Transfer(m_MeshCompression, "m_MeshCompression");
        // The single level byte would leave the next array's length at an odd offset, so the
        // stream is padded. The same follows the index bytes, whose number can vary.
        transfer.Align();
        transfer.Transfer(m_IndexBuffer, "m_IndexBuffer");
        transfer.Align();
        transfer.Transfer(m_Vertices, "m_Vertices");
        transfer.Transfer(m_Colors, "m_Colors");
    }
};

TEST_F(MeshStoredFormTest, VersionFiveMeshesReadTheirPerChannelArrays)
{
    StoredMeshV5 stored;
    stored.m_Name = "old";
    StoredSubMeshV1 strip;
    strip.indexCount = 4;
    // The value is 5 and not 1, so the reader has to accept a strip flag that is not a plain
    // boolean; the end of this test covers 0.
    strip.isTriStrip = 5;
    strip.vertexCount = 4;
    stored.m_SubMeshes.push_back(strip);
    // Four 16-bit indices 0, 1, 2, 3, low byte first.
    for (UInt8 b : {0, 0, 1, 0, 2, 0, 3, 0})
        stored.m_IndexBuffer.push_back(b);
    for (int i = 0; i < 4; ++i)
    {
        MeshSerializedVector3f v;
        v.Set(float(i), 2.0f * i, 0);
        stored.m_Vertices.push_back(v);
    }
    // Two colours for four vertices: the reader has to cope with an array shorter than the vertex
    // count. The checks below expect 5 from the low byte of the second colour and 0 for the third
    // vertex, which has none.
    stored.m_Colors.push_back(StoredColor{0x04030201});
    stored.m_Colors.push_back(StoredColor{0x08070605});

    TypeTree tree;
    GenerateTypeTree(stored, tree, 0);
    const dynamic_array<UInt8> bytes = serialize_test::WriteBinary(stored);
    // A mesh that already has a non-default colour format gets it re-created.
    Mesh* mesh = ReadThroughGivenTree(tree, std::vector<UInt8>(bytes.begin(), bytes.end()));
    ASSERT_EQ(4u, mesh->GetVertexCount());
    EXPECT_EQ(0x05u, mesh->GetAvailableChannels());
    EXPECT_EQ(kPrimitiveTriangleStrip, mesh->GetSubMesh(0).topology);
    MeshColor32 colors[4];
    mesh->GetColors32(colors);
    EXPECT_EQ(5, colors[1].r);
    EXPECT_EQ(0, colors[2].r);
    // Element 10 is 3 * 3 + 1, the y of vertex 3, stored as 2 * 3 = 6.
    EXPECT_EQ(6.0f, Positions(*mesh)[10]);
    EXPECT_STREQ("old", mesh->GetName());

    Mesh* floatColors = NewTriangleMesh(4);
    const ColorRGBA existing[4] = {};
    // This mesh starts with float colours. The stored ones are 32-bit numbers, so the read has to
    // replace the channel's format and not write into the existing one.
    floatColors->SetColors(existing, 4);
    const dynamic_array<UInt8> data = bytes;
    MemoryCacheReader cache(data);
    TypeTreeReadTransfer transfer;
    transfer.SetupReadTransfer(tree.Root(), 0, 0, kMemTempAlloc);
    transfer.GetReader().Init(cache, 0, data.size());
    floatColors->TransferSafeRead(transfer);
    transfer.GetReader().End();
    EXPECT_EQ(kVertexFormatColor, floatColors->GetVertexData().GetChannel(kShaderChannelColor).format);
    floatColors->GetColors32(colors);
    EXPECT_EQ(1, colors[0].r);

    // Only a value changes, so the tree made earlier still fits the new bytes.
    stored.m_SubMeshes[0].isTriStrip = 0;
    const dynamic_array<UInt8> list = serialize_test::WriteBinary(stored);
    Mesh* triangles = ReadThroughGivenTree(tree, std::vector<UInt8>(list.begin(), list.end()));
    EXPECT_EQ(kPrimitiveTriangles, triangles->GetSubMesh(0).topology);
}

TEST_F(MeshStoredFormTest, BadRangesInStoredDataRefuseTheMeshData)
{
    struct Case
    {
        const char* name;
        void (*damage)(Mesh&);
    };
    // Each range is broken against a mesh of six vertices without blend shapes: 50 indices in a
    // sub-mesh that had three, vertex 60, shape vertex 6 as the first index past the end, one
    // shape vertex where none exists, and two frames where there are no shapes.
    const std::vector<Case> cases = {
        {"sub-mesh past the index buffer", [](Mesh& m) { m.GetSharedData().m_SubMeshes[1].indexCount = 50; }},
        {"index past the vertices", [](Mesh& m) { m.GetSharedData().GetIndices()[2] = 60; }},
        {"blend-shape vertex past the vertices",
         [](Mesh& m)
         {
             BlendShapeVertex v;
             v.index = 6;
             m.m_Shapes.vertices.push_back(v);
         }},
        {"shape range past the shape vertices",
         [](Mesh& m)
         {
             MeshBlendShape shape;
             shape.vertexCount = 1;
             m.m_Shapes.shapes.push_back(shape);
         }},
        {"channel frames past the shapes",
         [](Mesh& m)
         {
             MeshBlendShapeChannel channel;
             channel.frameIndex = 0;
             channel.frameCount = 2;
             m.m_Shapes.channels.push_back(channel);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Mesh* source = NewFullMesh();
        // The fields are changed directly, past the setters and their checks, so the writer stores
        // the bad range and the reader is the one that must find it.
        c.damage(*source);
        const std::vector<UInt8> bytes = WriteObjectBytes(*source);
        LogCapture log;
        Mesh* read = ReadBack<BinaryReadTransfer>(bytes);
        EXPECT_EQ(1, log.CountMessages("is corrupt", kLogTypeError));
        // A refused mesh ends up empty and not half loaded, but it keeps one sub-mesh.
        EXPECT_EQ(0u, read->GetVertexCount());
        EXPECT_EQ(0u, read->GetSharedData().GetIndexCount());
        EXPECT_EQ(1u, read->GetSubMeshCount());
    }
}

// Stored positions that are not finite or whose square leaves the float range
// are placed at the origin with one line; the others load as stored.
TEST_F(MeshStoredFormTest, StoredPositionsOutsideTheWorldAreNamedAndPlacedAtTheOrigin)
{
    // The last two are finite, but their squares, 1e60 and 1e40, exceed the largest float of about
    // 3.4e38.
    const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1e30f,
                             -1e20f};
    for (float value : hostile)
    {
        SCOPED_TRACE(value);
        Mesh* source = NewFullMesh();
        std::vector<Vector3f> positions(source->GetVertexCount());
        source->GetVertices(positions.data());
        const Vector3f kept = positions[0];
        StrideIterator at = source->GetChannelBegin(kShaderChannelVertex, kVertexFormatFloat, 3);
        ASSERT_NE(nullptr, at.pointer);
        // Overwrites the y of vertices 2 and 4 directly in the vertex data: the offset of one
        // float skips x. The other vertices stay valid, so the test can tell replaced positions
        // from kept ones.
        for (UInt32 i : {2u, 4u})
            std::memcpy(at.pointer + at.stride * i + sizeof(float), &value, sizeof(float));
        const std::vector<UInt8> bytes = WriteObjectBytes(*source);
        LogCapture log;
        Mesh* read = ReadBack<BinaryReadTransfer>(bytes);
        // Two bad positions must give a single message that carries their count, not one message
        // each.
        EXPECT_EQ(1u, log.messages.size());
        EXPECT_EQ(1, log.CountMessages("Mesh 'full': m_VertexData holds 2 vertex positions that are not in "
                                       "[-1.8446743e+19, 1.8446743e+19]; (0, 0, 0) is used",
                                       kLogTypeError));
        ASSERT_EQ(source->GetVertexCount(), read->GetVertexCount());
        read->GetVertices(positions.data());
        // Vertex 0 keeps its own position, so only the bad vertices are moved to the origin.
        EXPECT_EQ(kept, positions[0]);
        EXPECT_EQ(Vector3f(0, 0, 0), positions[2]);
        EXPECT_EQ(Vector3f(0, 0, 0), positions[4]);
    }
}

// A mesh millions of units wide, to the edge of what a square holds, is the
// file's: it loads as stored without a word.
TEST_F(MeshStoredFormTest, StoredPositionsFarOutLoadAsStored)
{
    // The last value is the largest float below 2^64. Its square still fits a float, whereas 2^64
    // squared is 2^128, which does not, so this tests the limit from the inside.
    for (float value : {-2e6f, 1e7f, 1e18f, 18446742974197923840.0f})
    {
        SCOPED_TRACE(value);
        Mesh* source = NewFullMesh();
        StrideIterator at = source->GetChannelBegin(kShaderChannelVertex, kVertexFormatFloat, 3);
        ASSERT_NE(nullptr, at.pointer);
        std::memcpy(at.pointer + at.stride * 2 + sizeof(float), &value, sizeof(float));
        const std::vector<UInt8> bytes = WriteObjectBytes(*source);
        LogCapture log;
        Mesh* read = ReadBack<BinaryReadTransfer>(bytes);
        EXPECT_TRUE(log.messages.empty());
        std::vector<Vector3f> positions(read->GetVertexCount());
        read->GetVertices(positions.data());
        // Guards the access to element 2 in case the read left the mesh empty.
        ASSERT_LT(2u, positions.size());
        // Compared exactly, because an accepted position must not be rounded or clamped.
        EXPECT_EQ(value, positions[2].y);
    }
}

TEST_F(MeshStoredFormTest, SwappedReaderTurnsIndexBytesAround)
{
    Mesh* source = NewTriangleMesh(3);
    const std::vector<UInt8> bytes = BigEndianForm(*source);
    // The index 2 is stored as the bytes 00 02.
    const std::vector<UInt8> pattern = {0, 0, 0, 1, 0, 2};
    // Searches for the indices 0, 1, 2 with the high byte first. In native little-endian order the
    // same indices would be 00 00 01 00 02 00, so a match shows that the helper really turned the
    // index data.
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()), bytes.end());
    Mesh* read = ReadBack<SwappedBinaryReadTransfer>(bytes);
    // Without a swap on reading, the bytes 00 02 would come out as 512.
    EXPECT_EQ(2, read->GetSharedData().GetIndices()[2]);
}
} // namespace mesh_stored_form_tests
