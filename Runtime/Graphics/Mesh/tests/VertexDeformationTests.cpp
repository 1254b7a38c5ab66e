/*
 * Checks vertex skinning and blend shapes on tiny meshes whose results can be worked out by hand.
 * Most tests fill a SkinningRecord, the one structure that carries buffers, strides, matrices and
 * weights, then run a kernel and compare single floats of the output. Fixture owns such a record
 * with its vertex buffers, and ShapeFixture builds the blend shape tables that a record points to.
 * The record holds plain pointers, so influences, shape tables and vectors must outlive the call
 * that deforms.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/GfxDevice/SkinningKernels.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/SkinningRecord.h"

namespace vertex_deformation_tests
{
Matrix4x4f Translation(float x, float y, float z)
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.SetPosition(Vector3f(x, y, z));
    return m;
}

// Quarter turn that sends (x, y, z) to (-y, x, z). Its off-diagonal entries differ in sign, so a
// kernel that mixed up rows and columns would give the opposite turn, which a translation could
// not show.
Matrix4x4f RotationZ90()
{
    Matrix4x4f m = Matrix4x4f::identity;
    m.Get(0, 0) = 0;
    m.Get(0, 1) = -1;
    m.Get(1, 0) = 1;
    m.Get(1, 1) = 0;
    return m;
}

// Packed vertices of 3, 6 or 10 floats (position, normal, tangent).
struct Fixture
{
    int floatsPerVertex;
    std::vector<float> source;
    std::vector<float> output;
    SkinningRecord* record = nullptr;

    // Sizes are in floats here but in bytes in the record, hence the factor 4: 10 floats make a
    // stride of 40, with the normal at byte 12 and the tangent at byte 24. The output starts at
    // -99, a value no test expects, so a float that was never written stands out. The destructor
    // releases the record, so a Fixture must not be copied.
    Fixture(int floats, int vertices, int bones, int shapes) : floatsPerVertex(floats)
    {
        source.assign(size_t(floats) * size_t(vertices), 0.0f);
        output.assign(source.size(), -99.0f);
        record = AllocateSkinningRecord(bones, shapes);
        record->vertexCount = vertices;
        record->sourceStride = record->outputStride = floats * 4;
        record->hasNormals = floats >= 6;
        record->hasTangents = floats >= 10;
        record->normalOffset = 12;
        record->tangentOffset = 24;
        record->boneCount = bones;
        record->blendShapeCount = shapes;
        if (bones == 0)
            record->skinMatrices = nullptr;
    }
    ~Fixture() { ReleaseSkinningRecord(record); }
    void Run()
    {
        // The buffer pointers are taken here and not in the constructor, because tests assign a
        // new list to source after construction and that may move its storage.
        record->sourceVertices = source.data();
        record->outputVertices = output.data();
        DeformSkinnedMesh(*record);
    }
    float Out(int vertex, int component) const { return output[size_t(vertex * floatsPerVertex + component)]; }
};

// One row of the kernel table; floats counts the real vertex data without the padding that generic
// adds.
struct BoneCase
{
    const char* name;
    int floats;
    int bonesPerVertex;
    bool generic; // strides that the device kernels do not take
};

class DeformationBones : public ::testing::TestWithParam<BoneCase>
{
};

// One table over the kernels: every case skins the same vertices both
// through the device kernels (packed) and the portable ones (padded stride).
TEST_P(DeformationBones, BlendsPositionsNormalsAndKeepsTangentW)
{
    const BoneCase c = GetParam();
    // Two floats of padding give the generic cases their stride: 10 floats become 12, or 48 bytes.
    // The flags are then set again from the unpadded count, so that padding can't pass for a
    // channel.
    const int stride = c.generic ? c.floats + 2 : c.floats;
    Fixture f(stride, 3, 2, 0);
    f.record->sourceStride = f.record->outputStride = stride * 4;
    f.record->hasNormals = c.floats >= 6;
    f.record->hasTangents = c.floats >= 10;
    f.record->bonesPerVertex = c.bonesPerVertex;
    f.record->skinMatrices[0] = Translation(-1, 0, 0);
    f.record->skinMatrices[1] = Translation(1, 0, 0);
    for (int v = 0; v < 3; ++v)
    {
        float* p = &f.source[size_t(v * stride)];
        p[0] = float(v);
        p[1] = 2;
        p[2] = 3;
        if (c.floats >= 6)
            p[3] = 0, p[4] = 1, p[5] = 0;
        // The tangent's w is -1, not 1, so a kernel that wrote a constant 1 instead of copying the
        // source would fail.
        if (c.floats >= 10)
            p[6] = 1, p[7] = 0, p[8] = 0, p[9] = -1;
    }
    // The three tables describe the influences in the layout for 4, 2 and 1 bones. Unused places
    // have weight 0 and index 0. A single bone has no weight at all, just its index, so its
    // vertices follow bones 1, 0 and 1 in full.
    BoneInfluence4 four[3] = {
        {{0.25f, 0.75f, 0, 0}, {0, 1, 0, 0}}, {{0.5f, 0.5f, 0, 0}, {0, 1, 0, 0}}, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    BoneInfluence2 two[3] = {{{0.25f, 0.75f}, {0, 1}}, {{0.5f, 0.5f}, {0, 1}}, {{1, 0}, {1, 0}}};
    UInt32 one[3] = {1, 0, 1};
    // The casts give both branches the common type const void*, since the three arrays have
    // unrelated element types. The record keeps the address, so the arrays have to live until Run
    // returns.
    f.record->boneInfluences = c.bonesPerVertex == 4 ? static_cast<const void*>(four)
                                                     : (c.bonesPerVertex == 2 ? static_cast<const void*>(two) : one);
    f.Run();
    // 0.25 x (-1) + 0.75 x (+1) = +0.5; 0.5/0.5 with +-1 keeps the position.
    const float expectedX[3] = {c.bonesPerVertex == 1 ? 1.0f : 0.5f, c.bonesPerVertex == 1 ? 0.0f : 1.0f, 3.0f};
    // Vertex 2 hangs on bone 1 with full weight in all three layouts, so x is 2 + 1 = 3
    // throughout. With one bone, vertex 0 goes to 0 + 1 = 1 and vertex 1 to 1 - 1 = 0.
    for (int v = 0; v < 3; ++v)
    {
        EXPECT_FLOAT_EQ(expectedX[v], f.Out(v, 0)) << c.name << " vertex " << v;
        EXPECT_FLOAT_EQ(2.0f, f.Out(v, 1)) << c.name;
        EXPECT_FLOAT_EQ(3.0f, f.Out(v, 2)) << c.name;
        if (c.floats >= 6)
        {
            EXPECT_FLOAT_EQ(1.0f, f.Out(v, 4)) << c.name << ": translations leave normals";
        }
        if (c.floats >= 10)
        {
            EXPECT_FLOAT_EQ(1.0f, f.Out(v, 6)) << c.name;
            EXPECT_FLOAT_EQ(-1.0f, f.Out(v, 9)) << c.name << ": the handedness is the source's";
        }
    }
}

// The rows cross 1, 2 and 4 bones with the three vertex layouts, though not in all combinations. A
// new kernel needs a row here, as the test body itself has nothing tied to one kernel.
INSTANTIATE_TEST_SUITE_P(
    Kernels, DeformationBones,
    ::testing::Values(BoneCase{"4 bones position", 3, 4, false}, BoneCase{"4 bones normal tangent", 10, 4, false},
                      BoneCase{"2 bones normal", 6, 2, false}, BoneCase{"2 bones tangent generic", 10, 2, true},
                      BoneCase{"4 bones normal generic", 6, 4, true}, BoneCase{"1 bone position generic", 3, 1, true},
                      BoneCase{"1 bone tangent", 10, 1, false}));

TEST(VertexDeformation, ASingleVertexIsSkinnedThroughTheScratchVertexWithoutTouchingPastIt)
{
    // Position only with a 12-byte stride: a 16-byte lane of the only vertex
    // would write past the output; the guard float after it must survive.
    std::vector<float> source = {1, 2, 3};
    std::vector<float> output = {0, 0, 0, 42.0f};
    SkinningRecord* record = AllocateSkinningRecord(1, 0);
    record->vertexCount = 1;
    record->sourceStride = record->outputStride = 12;
    record->boneCount = 1;
    record->bonesPerVertex = 1;
    UInt32 index = 0;
    record->boneInfluences = &index;
    record->skinMatrices[0] = RotationZ90();
    record->sourceVertices = source.data();
    record->outputVertices = output.data();
    SkinVerticesGeneric(*record);
    // The turn takes (1, 2, 3) to (-2, 1, 3). The guard is compared exactly, because it must not
    // have been written at all.
    EXPECT_FLOAT_EQ(-2.0f, output[0]);
    EXPECT_FLOAT_EQ(1.0f, output[1]);
    EXPECT_FLOAT_EQ(3.0f, output[2]);
    EXPECT_EQ(42.0f, output[3]);
    ReleaseSkinningRecord(record);
}

TEST(VertexDeformation, TangentsWithoutNormalsAreLeftToThePortablePositionKernels)
{
    SkinningRecord* record = AllocateSkinningRecord(1, 0);
    record->hasTangents = true;
    record->hasNormals = false;
    // 28 bytes are 12 for the position and 16 for the tangent, with no normal between them. No
    // buffers are set; the refusal alone is under test.
    record->sourceStride = record->outputStride = 28;
    EXPECT_FALSE(SkinVerticesOptimized(*record));
    ReleaseSkinningRecord(record);
}

// One channel, frames at the given full weights, each moving vertex 0 by
// +1 along its own axis (frame k along axis k).
struct ShapeFixture
{
    BlendShapeData data;
    // Frame k becomes shape k with a single delta, stored at place k of the vertex list. The axis
    // is also k, so three frames are the limit for a vector of three components.
    ShapeFixture(std::vector<float> fullWeights)
    {
        MeshBlendShapeChannel channel;
        channel.frameIndex = 0;
        channel.frameCount = SInt32(fullWeights.size());
        data.channels.push_back(channel);
        for (size_t k = 0; k < fullWeights.size(); ++k)
        {
            BlendShapeVertex v;
            v.index = 0;
            v.vertex[int(k)] = 1.0f;
            data.vertices.push_back(v);
            MeshBlendShape shape;
            shape.firstVertex = UInt32(k);
            shape.vertexCount = 1;
            data.shapes.push_back(shape);
            data.fullWeights.push_back(fullWeights[k]);
        }
    }
};

struct ShapeCase
{
    std::vector<float> frames;
    float weight;
    float expected[3];
};

class DeformationShapes : public ::testing::TestWithParam<ShapeCase>
{
};

TEST_P(DeformationShapes, WeightsPickAndBlendFrames)
{
    const ShapeCase c = GetParam();
    ShapeFixture shapes(c.frames);
    Fixture f(3, 2, 0, 1);
    f.record->blendShapes = &shapes.data;
    f.record->blendWeights[0] = c.weight;
    f.source = {10, 20, 30, 1, 1, 1};
    f.Run();
    // Rest positions are 10, 20 and 30, which is 10 x (axis + 1). As each frame moves its own
    // axis, the three offsets read directly as the weights of the frames.
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(float(10 * (axis + 1)) + c.expected[axis], f.Out(0, axis), 1e-5f) << "weight " << c.weight;
    EXPECT_FLOAT_EQ(1.0f, f.Out(1, 0)) << "vertices without deltas are copied";
}

// Below the first frame the weight is a share of it: 25 of 50 gives 0.5. Between two frames they
// blend: 75 lies halfway from 50 to 100, and 30 halfway from 20 to 40, which leaves the frame at
// 10 out. Past the last frame, 150 gives that frame in full and no more.
INSTANTIATE_TEST_SUITE_P(Frames, DeformationShapes,
                         ::testing::Values(ShapeCase{{100}, 50, {0.5f, 0, 0}},
                                           ShapeCase{{50, 100}, 75, {0.5f, 0.5f, 0}},
                                           ShapeCase{{50, 100}, 25, {0.5f, 0, 0}}, ShapeCase{{50, 100}, 150, {0, 1, 0}},
                                           ShapeCase{{50, 100}, 0.00005f, {0, 0, 0}},
                                           ShapeCase{{10, 20, 40}, 30, {0, 0.5f, 0.5f}}));

TEST(VertexDeformation, BlendShapesThenBonesSkinTheBlendedCopy)
{
    ShapeFixture shapes({100});
    Fixture f(3, 1, 1, 1);
    f.record->blendShapes = &shapes.data;
    f.record->blendWeights[0] = 100;
    f.record->bonesPerVertex = 1;
    UInt32 index = 0;
    f.record->boneInfluences = &index;
    f.record->skinMatrices[0] = Translation(0, 5, 0);
    f.source = {1, 0, 0};
    f.Run();
    // The shape moves x from 1 to 2 and the bone then lifts y by 5, so both steps show in separate
    // components.
    EXPECT_FLOAT_EQ(2.0f, f.Out(0, 0));
    EXPECT_FLOAT_EQ(5.0f, f.Out(0, 1));
    EXPECT_FLOAT_EQ(1.0f, f.source[0]) << "the mesh's own vertices stay as they were";
}

TEST(VertexDeformation, FourVertexFormAddsOnlyToVerticesOfTheShape)
{
    ShapeFixture shapes({100});
    SkinningRecord* record = AllocateSkinningRecord(0, 1);
    record->blendShapes = &shapes.data;
    record->blendShapeCount = 1;
    record->blendWeights[0] = 50;
    // Vertex 0 stands in two of the four places, and both must receive the delta of 50 / 100 =
    // 0.5. The positions are laid out by component, so the first four floats are the x values of
    // the four vertices.
    const UInt32 indices[4] = {3, 0, 0, 7};
    float positions[12] = {}, normals[12] = {};
    ApplyBlendShapesToFour(*record, indices, positions, normals);
    EXPECT_FLOAT_EQ(0.0f, positions[0]);
    EXPECT_FLOAT_EQ(0.5f, positions[1]);
    EXPECT_FLOAT_EQ(0.5f, positions[2]);
    EXPECT_FLOAT_EQ(0.0f, positions[3]);
    ReleaseSkinningRecord(record);
}

TEST(VertexDeformation, BlendShapeTablesThatDoNotFitAreRefused)
{
    struct Case
    {
        const char* name;
        void (*damage)(BlendShapeData&);
    };
    const Case cases[] = {
        {"intact", [](BlendShapeData&) {}},
        {"vertex index past the mesh", [](BlendShapeData& d) { d.vertices[0].index = 2; }},
        {"shape range past the vertices", [](BlendShapeData& d) { d.shapes[1].vertexCount = 5; }},
        {"frame range past the shapes", [](BlendShapeData& d) { d.channels[0].frameCount = 3; }},
        {"negative first frame", [](BlendShapeData& d) { d.channels[0].frameIndex = -1; }},
        {"fewer full weights than shapes", [](BlendShapeData& d) { d.fullWeights.pop_back(); }},
    };
    // Each case damages a fresh pair of tables, so faults don't add up. The mesh has 2 vertices,
    // which makes index 2 the first one outside, and a range of 5 from vertex 1 runs past the 2
    // stored deltas. The first row's function pointer marks the one case expected to pass.
    for (const Case& c : cases)
    {
        ShapeFixture shapes({50, 100});
        c.damage(shapes.data);
        EXPECT_EQ(c.damage == cases[0].damage, AreBlendShapesConsistent(shapes.data, 2)) << c.name;
    }
}
} // namespace vertex_deformation_tests
