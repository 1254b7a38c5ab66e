/*
 * Tests the light probe asset from its stored bytes to the data handed to rendering: loading and
 * repair, the walk to the cell around a position, probe set lookup, and the grids the proxy volume
 * manager uploads. Many tests build on FillCorner, a four-probe hull with one inner and one outer
 * cell whose weights can be worked out by hand. Change events are counted in gChanges, which a
 * test zeroes just before the step it measures. The manager tests use a recording device, so a
 * grid fill shows as one more upload.
 */
#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/PrepareRenderNodes.h"
#include "Runtime/Graphics/Image/TextureFormat.h"
#include "Runtime/Graphics/Texture/Texture3D.h"
#include "Runtime/Lighting/LightProbeProxyVolume.h"
#include "Runtime/Lighting/LightProbeProxyVolumeManager.h"
#include "Runtime/Lighting/LightProbes.h"
#include "Runtime/Lighting/LightmapSettings.h"
#include "Runtime/Lighting/ProbeSetMap.h"
#include "Runtime/Lighting/tests/LightingTestSupport.h"
#include "Runtime/Misc/tests/SettingsTestSupport.h"
#include "Runtime/core/callbacks/GlobalCallbacks.h"
#include "tests/support/LogCapture.h"

namespace
{
// Shared by the tests in this file, so SetUp zeroes it for each one.
int gChanges = 0;
void CountChange()
{
    ++gChanges;
}

// The inverse of the 3x3 matrix whose columns are a, b, c.
void SetInnerMatrix(Tetrahedron& cell, const Vector3f& a, const Vector3f& b, const Vector3f& c)
{
    // Stored by row, so a, b and c fill the columns. They must not lie in one plane: det would be
    // 0 and the division would leave values that are not finite in the cell.
    const float m[3][3] = {{a.x, b.x, c.x}, {a.y, b.y, c.y}, {a.z, b.z, c.z}};
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    for (int r = 0; r < 3; ++r)
    {
        for (int col = 0; col < 3; ++col)
        {
            // The cyclic indices give each cofactor its sign, and swapping row and column does the
            // transpose. For a = (2, 0, 0) with b and c on the y and z unit axes, Element(0, 0) is
            // (1 * 1 - 0) / 2 = 0.5.
            const int r1 = (col + 1) % 3, r2 = (col + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            cell.Element(r, col) = (m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1]) / det;
        }
        cell.Element(r, 3) = 0.0f;
    }
}

// Takes four corner indices, then four neighbouring cells in the same slot order. The matrix
// starts as zero, so a caller sets just the elements its kind of cell needs.
Tetrahedron Cell(SInt32 i0, SInt32 i1, SInt32 i2, SInt32 i3, SInt32 n0, SInt32 n1, SInt32 n2, SInt32 n3)
{
    Tetrahedron cell{};
    const SInt32 indices[4] = {i0, i1, i2, i3};
    const SInt32 neighbors[4] = {n0, n1, n2, n3};
    for (int k = 0; k < 4; ++k)
    {
        cell.indices[k] = indices[k];
        cell.neighbors[k] = neighbors[k];
    }
    return cell;
}

// Probes at the origin and the three unit axes: one inner cell (corners x, y,
// z, origin) and one outer cell over the slanted hull face x+y+z = 1, whose
// quadratic (a = 0, b = 1) moves the face along its normal until it passes
// through the position.
void FillCorner(LightProbeData& data)
{
    const Vector3f p[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const Vector3f& v : p)
    {
        SerializedVector3f s;
        s.Set(v.x, v.y, v.z);
        data.m_Positions.push_back(s);
    }
    // The origin probe is last, so its weight is 1 minus the other three. With a single outer
    // cell, all four neighbour slots lead to it.
    Tetrahedron inner = Cell(1, 2, 3, 0, 1, 1, 1, 1);
    SetInnerMatrix(inner, p[1], p[2], p[3]);
    // The -2 in the fourth slot marks an outer cell and is not a probe index. Neighbour slot 3
    // leads back through the hull face to inner cell 0.
    Tetrahedron outer = Cell(1, 3, 2, -2, 1, 1, 1, 0);
    const float k = 1.0f / std::sqrt(3.0f);
    // Row 1 holds b, here 1 for every position, and row 2 the constant term c = k * (1 - x - y -
    // z). At (1, 1, 1) c is -2 / sqrt(3), so b * t + c = 0 gives t = 2 / sqrt(3). Inside the hull
    // face t is negative.
    outer.Element(1, 3) = 1.0f;
    for (int c = 0; c < 3; ++c)
        outer.Element(2, c) = -k;
    outer.Element(2, 3) = k;
    data.m_Tetrahedralization.m_Tetrahedra.push_back(inner);
    data.m_Tetrahedralization.m_Tetrahedra.push_back(outer);
    // One ray per probe, the origin included: the outer cell has corner 3, so a shorter list would
    // leave that corner without a ray.
    for (int i = 0; i < 4; ++i)
    {
        SerializedVector3f ray;
        ray.Set(k, k, k);
        data.m_Tetrahedralization.m_HullRays.push_back(ray);
    }
}

Hash128 HashOf(UInt64 first, UInt64 second)
{
    return Hash128(first, second);
}
} // namespace

class LightProbesTest : public LightingTest
{
protected:
    void SetUp() override
    {
        LightingTest::SetUp();
        gChanges = 0;
        GetGlobalCallbacks().lightProbesChanged.Register(&CountChange);
    }
    void TearDown() override
    {
        // Removed again so that a later test does not count events through a second registration.
        GetGlobalCallbacks().lightProbesChanged.Unregister(&CountChange);
        LightingTest::TearDown();
    }

    // Overwrites the inner matrix with 0.5 to 11.5, so that a wrong element order shows in the
    // stored bytes. Cell 0 cannot locate positions after this until SetInnerMatrix restores it.
    // Coefficient i of probe p is p * 27 + i.
    static void FillAsset(LightProbes& probes)
    {
        LightProbeData& data = probes.GetData();
        FillCorner(data);
        float* m = data.m_Tetrahedralization.m_Tetrahedra[0].matrix;
        for (int i = 0; i < 12; ++i)
            m[i] = float(i) + 0.5f;
        // The set has offset 1 and length 2, and the pair below maps the same hash to set 0, so a
        // lookup of that hash must answer (1, 2).
        data.m_ProbeSets.push_back({HashOf(3, 4), 1, 2});
        data.m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(3, 4), 0});
        std::vector<SphericalHarmonicsL2> sh(4);
        for (size_t p = 0; p < sh.size(); ++p)
        {
            for (int i = 0; i < 27; ++i)
                sh[p].sh[i] = float(p * 27 + i);
        }
        probes.SetBakedCoefficients(sh.data(), 4);
    }
};

// The expected stream is built by hand, field by field, and used in both directions: the object
// has to write exactly these bytes, and each read path has to rebuild the object from them.
TEST_F(LightProbesTest, StoredLayoutIsRowWiseAndEveryBackendReadsItBack)
{
    ScopedObject<LightProbes> probes;
    FillAsset(*probes);
    LightProbeData& data = probes->GetData();
    LightProbeOcclusion occlusion = {{2, -1, -1, -1}, {0.25f, 1, 1, 1}, {3, -1, -1, -1}};
    for (int p = 0; p < 4; ++p)
        probes->GetBakedLightOcclusion().push_back(occlusion);

    // The little-endian stream is compared with the writer, then read by the plain reader and
    // matched by a type tree pass. The big-endian one goes through the swapping reader alone.
    for (bool big : {false, true})
    {
        settings_test::ByteWriter w(big);
        w.String("");
        w.Int(2);
        for (const Tetrahedron& cell : data.m_Tetrahedralization.m_Tetrahedra)
        {
            for (int k = 0; k < 4; ++k)
                w.Int(UInt32(cell.indices[k]));
            for (int k = 0; k < 4; ++k)
                w.Int(UInt32(cell.neighbors[k]));
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    w.Float(cell.Element(r, c));
        }
        auto vectors = [&w](const dynamic_array<SerializedVector3f>& list)
        {
            w.Int(UInt32(list.size()));
            for (const Vector3f& v : list)
            {
                w.Float(v.x);
                w.Float(v.y);
                w.Float(v.z);
            }
        };
        auto hash = [&w](const Hash128& h)
        {
            // A hash is stored as 16 single bytes, so it is the same in both byte orders while the
            // integers around it are swapped.
            for (int i = 0; i < 16; ++i)
                w.Byte(h.GetBytes()[i]);
        };
        vectors(data.m_Tetrahedralization.m_HullRays);
        w.Int(1);
        hash(HashOf(3, 4));
        w.Int(1);
        w.Int(2);
        vectors(data.m_Positions);
        w.Int(1);
        hash(HashOf(3, 4));
        w.Int(0);
        w.Int(4);
        // The count above is in probes, not floats: 4 records of 27 floats follow without counts
        // of their own, 108 values from 0 to 107.
        for (int i = 0; i < 4 * 27; ++i)
            w.Float(float(i));
        w.Int(4);
        for (int p = 0; p < 4; ++p)
        {
            // Unlike the coefficients, each four-slot array in an occlusion record carries its own
            // count.
            w.Int(4);
            for (SInt32 id : occlusion.lightIds)
                w.Int(UInt32(id));
            w.Int(4);
            for (float o : occlusion.occlusion)
                w.Float(o);
            w.Int(4);
            for (SInt8 c : occlusion.channels)
                w.Byte(UInt8(c));
        }

        if (!big)
        {
            // A transfer raises the change event even when it only writes, so the counter starts
            // from zero here and one event is expected.
            gChanges = 0;
            EXPECT_EQ(w.out, settings_test::WriteObject(*probes));
            EXPECT_EQ(1, gChanges);
        }
        for (int backend = 0; backend < (big ? 1 : 2); ++backend)
        {
            SCOPED_TRACE(testing::Message() << "big " << big << " backend " << backend);
            ScopedObject<LightProbes> read;
            gChanges = 0;
            if (big)
                ASSERT_TRUE(settings_test::ReadObject<SwappedBinaryReadTransfer>(*read, w.out));
            else if (backend == 0)
                ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, w.out));
            else
                settings_test::ReadThroughTypeTree(*probes, *read);
            // The type-tree path also builds the tree and writes the stored copy.
            EXPECT_EQ(backend == 1 ? 3 : 1, gChanges);
            ASSERT_EQ(2, read->GetCellCount());
            EXPECT_EQ(0,
                      std::memcmp(data.m_Tetrahedralization.m_Tetrahedra.data(),
                                  read->GetData().m_Tetrahedralization.m_Tetrahedra.data(), 2 * sizeof(Tetrahedron)));
            EXPECT_EQ(4u, read->GetProbeCount());
            EXPECT_EQ(1.0f, read->GetPositions()[1].x);
            ASSERT_EQ(4u, read->GetBakedCoefficientCount());
            EXPECT_EQ(float(3 * 27 + 26), read->GetBakedCoefficients()[3].sh[26]);
            ASSERT_EQ(4u, read->GetBakedLightOcclusion().size());
            // Record 2 lies behind two others, so it matches only if those were read at their full
            // length.
            EXPECT_EQ(0, std::memcmp(&occlusion, &read->GetBakedLightOcclusion()[2], sizeof(occlusion)));
            EXPECT_EQ(std::make_pair(SInt32(1), SInt32(2)), read->FindNonTetrahedralizedProbeSet(HashOf(3, 4)));
            if (!big && backend == 0)
            {
                EXPECT_EQ(w.out, settings_test::WriteObject(*read));
            }
        }
    }

    TypeTree tree;
    gChanges = 0;
    GenerateTypeTree(*probes, tree, 0);
    EXPECT_EQ(1, gChanges);
    TypeTreeIterator matrix = tree.Root();
    for (const char* name : {"m_Data", "m_Tetrahedralization", "m_Tetrahedra", "Array", "data", "matrix"})
    {
        ASSERT_FALSE(matrix.IsNull()) << name;
        matrix = settings_test::FindChild(matrix, name);
    }
    ASSERT_FALSE(matrix.IsNull());
    EXPECT_STREQ("Matrix3x4f", matrix.Type());
    // The second child is e01 and not e10, so the tree lists the matrix by rows, like the bytes.
    EXPECT_STREQ("e01", matrix.FirstChild().NextSibling().Name());
}

// Fixed four-slot occlusion arrays stored with other counts: short ones keep
// the defaults, long ones are cut and the stream stays in step.
TEST_F(LightProbesTest, OcclusionSlotsOfOtherCountsKeepDefaultsAndStayInStep)
{
    // count is how many slots are stored per array; the lights are those expected in slots 0 and
    // 3. With 2 stored, slot 3 keeps its default of -1; with 6, the last two are read and dropped.
    struct Case
    {
        UInt32 count;
        SInt32 firstLight;
        SInt32 lastLight;
    } cases[] = {{2, 5, -1}, {6, 5, 5}, {0, -1, -1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        settings_test::ByteWriter w;
        w.String("");
        for (int i = 0; i < 5; ++i)
            w.Int(0); // tetrahedra, hull rays, probe sets, positions, map
        w.Int(0);     // coefficients
        // The checks look at the second record, which is right only if the first consumed its
        // exact length. With count 2 that is 4 + 8 + 4 + 8 + 4 + 2 = 30 bytes, as the loop adds no
        // padding.
        w.Int(2);
        for (int p = 0; p < 2; ++p)
        {
            w.Int(c.count);
            for (UInt32 i = 0; i < c.count; ++i)
                w.Int(5);
            w.Int(c.count);
            for (UInt32 i = 0; i < c.count; ++i)
                w.Float(0.5f);
            w.Int(c.count);
            for (UInt32 i = 0; i < c.count; ++i)
                w.Byte(2);
        }
        ScopedObject<LightProbes> read;
        ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, w.out));
        ASSERT_EQ(2u, read->GetBakedLightOcclusion().size());
        const LightProbeOcclusion& second = read->GetBakedLightOcclusion()[1];
        EXPECT_EQ(c.firstLight, second.lightIds[0]);
        EXPECT_EQ(c.lastLight, second.lightIds[3]);
        EXPECT_EQ(c.count == 0 ? 1.0f : 0.5f, second.occlusion[0]);
        EXPECT_EQ(c.count == 0 ? -1 : 2, second.channels[0]);
    }
}

// Stored corner and neighbour indices, and the numbers the walk computes with,
// are checked before any walk uses them.
TEST_F(LightProbesTest, TetrahedralizationWithBadIndicesIsDroppedAtLoad)
{
    // Each entry damages one thing in a sound asset. Two indices are just past the end: corner 4
    // with four probes and neighbour 2 with two cells. The lambdas capture nothing, so they
    // convert to plain function pointers.
    struct Case
    {
        const char* name;
        void (*spoil)(LightProbeData&);
    } cases[] = {
        {"corner", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].indices[2] = 4; }},
        {"negative corner", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[1].indices[0] = -3; }},
        {"neighbour", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[1].neighbors[3] = 2; }},
        {"hull rays", [](LightProbeData& d) { d.m_Tetrahedralization.m_HullRays.resize_uninitialized(3); }},
        {"position", [](LightProbeData& d) { d.m_Positions[2].y = std::nanf(""); }},
        {"matrix", [](LightProbeData& d) { d.m_Tetrahedralization.m_Tetrahedra[0].matrix[5] = INFINITY; }},
        {"hull ray", [](LightProbeData& d) { d.m_Tetrahedralization.m_HullRays[1].z = std::nanf(""); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScopedObject<LightProbes> stored;
        FillCorner(stored->GetData());
        c.spoil(stored->GetData());
        const std::vector<UInt8> bytes = settings_test::WriteObject(*stored);
        ScopedObject<LightProbes> read;
        LogCapture log;
        ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, bytes));
        // One bad value drops both cells, since a walk could reach it from either, but the four
        // probes stay.
        EXPECT_EQ(0, read->GetCellCount());
        EXPECT_EQ(4u, read->GetProbeCount());
        EXPECT_EQ(1, log.CountMessages("ambient lighting is used instead", kLogTypeError)) << log.ConsoleText();
    }
    // The same asset undamaged keeps both cells, which ties the losses above to the spoiled value.
    // It also shows that the -2 of the outer cell passes the corner check.
    ScopedObject<LightProbes> sound;
    FillCorner(sound->GetData());
    ScopedObject<LightProbes> read;
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, settings_test::WriteObject(*sound)));
    EXPECT_EQ(2, read->GetCellCount());
}

// A stored baked record that is not finite would light the renderers near
// its probe with NaN: it is read as zero, with one line for the asset.
TEST_F(LightProbesTest, BakedRecordsThatAreNotFiniteAreReadAsZero)
{
    ScopedObject<LightProbes> stored;
    stored->SetName("Probes");
    FillCorner(stored->GetData());
    std::vector<SphericalHarmonicsL2> records(4);
    for (SphericalHarmonicsL2& sh : records)
        std::fill(sh.sh, sh.sh + SphericalHarmonicsL2::kFloatCount, 0.5f);
    // One record is damaged by NaN and one by infinity, which makes the 2 in the expected line.
    records[1].sh[7] = std::nanf("");
    records[3].sh[26] = -INFINITY;
    stored->SetBakedCoefficients(records.data(), 4);
    ScopedObject<LightProbes> read;
    LogCapture log;
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, settings_test::WriteObject(*stored)));
    EXPECT_EQ(1, log.CountMessages("LightProbes 'Probes': m_BakedCoefficients holds 2 records that are not finite; "
                                   "they are read as zero",
                                   kLogTypeError))
        << log.ConsoleText();
    EXPECT_EQ(0.5f, read->GetBakedProbe(0).sh[7]);
    // The whole record becomes zero, not just the bad float: coefficient 0 was a sound 0.5.
    EXPECT_EQ(0.0f, read->GetBakedProbe(1).sh[0]);
    EXPECT_EQ(0.0f, read->GetBakedProbe(1).sh[7]);
    EXPECT_EQ(0.5f, read->GetBakedProbe(2).sh[26]);
    EXPECT_EQ(0.0f, read->GetBakedProbe(3).sh[26]);
    EXPECT_EQ(2, read->GetCellCount()) << "the cells are sound";
}

TEST_F(LightProbesTest, WalkFindsInnerAndOuterCellsWithWeightsSummingToOne)
{
    LightProbeData data;
    FillCorner(data);
    // Weights follow the corner order of the cell found. The inner matrix is the identity, so
    // (0.1, 0.3, 0.2) gives those three numbers and 1 - 0.6 = 0.4 for the origin.
    struct Case
    {
        Vector3f position;
        int start;
        int cell;
        float weights[4];
    } cases[] = {
        {{0.2f, 0.2f, 0.2f}, -1, 0, {0.2f, 0.2f, 0.2f, 0.4f}},
        {{0.2f, 0.2f, 0.2f}, 1, 0, {0.2f, 0.2f, 0.2f, 0.4f}},              // from the outer cell, through neighbours[3]
        {{0.1f, 0.3f, 0.2f}, 7, 0, {0.1f, 0.3f, 0.2f, 0.4f}},              // out of range start
        {{1.0f, 1.0f, 1.0f}, -1, 1, {1 / 3.0f, 1 / 3.0f, 1 / 3.0f, 0.0f}}, // outside the hull
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        int cell = c.start;
        // Starting values that no case expects, so a weight left unwritten is noticed.
        float w[4] = {9, 9, 9, 9};
        float t = -7.0f;
        data.LocateCell(c.position, cell, w, t);
        EXPECT_EQ(c.cell, cell);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(c.weights[k], w[k], 1e-5f) << k;
        EXPECT_NEAR(1.0f, w[0] + w[1] + w[2] + w[3], 1e-5f);
        // Moving the face by t = 2 / sqrt(3) along the rays adds 2/3 to each coordinate. Its
        // corners become (5/3, 2/3, 2/3), (2/3, 5/3, 2/3) and (2/3, 2/3, 5/3), whose centre is (1,
        // 1, 1): hence three weights of 1/3.
        if (c.cell == 1)
        {
            EXPECT_NEAR(2.0f / std::sqrt(3.0f), t, 1e-5f);
        }
    }

    // The inner side of the hull face, examined in the outer cell.
    float w[4];
    float t = 0.0f;
    // Here t is -0.4 / sqrt(3), about -0.23, as the position lies below the face. The -1 in slot 3
    // is the negative weight that sends the walk through neighbours[3] to the inner cell.
    data.SolveOuterCell(data.m_Tetrahedralization.m_Tetrahedra[1], Vector3f(0.2f, 0.2f, 0.2f), w, t);
    EXPECT_LT(t, 0.0f);
    EXPECT_EQ(0.0f, w[0]);
    EXPECT_EQ(0.0f, w[2]);
    EXPECT_EQ(-1.0f, w[3]);
}

TEST_F(LightProbesTest, WalkStopsOnARevisitedCellAndWithoutCells)
{
    LightProbeData data;
    FillCorner(data);
    dynamic_array<Tetrahedron>& cells = data.m_Tetrahedralization.m_Tetrahedra;
    // Cells 0 and 1 get the same geometry and name each other as neighbours. A position outside
    // them would send the walk back and forth for ever if it did not stop on a revisited cell.
    cells[1] = cells[0];
    for (int k = 0; k < 4; ++k)
    {
        cells[0].neighbors[k] = 1;
        cells[1].neighbors[k] = 0;
    }
    cells.push_back(cells[0]);
    int cell = -1;
    float w[4] = {};
    float t = 0.0f;
    data.LocateCell(Vector3f(1, 1, 1), cell, w, t);
    EXPECT_EQ(0, cell);
    // The weights are still filled in, 1 - 3 = -2 for the origin corner, so a caller can get a
    // cell that does not contain the position.
    EXPECT_NEAR(-2.0f, w[3], 1e-5f);

    // Without cells the index is still set to 0 while the weights stay as the caller left them, so
    // index 0 alone does not prove that a cell was found.
    LightProbeData empty;
    cell = -1;
    float untouched[4] = {5, 5, 5, 5};
    empty.LocateCell(Vector3f(1, 1, 1), cell, untouched, t);
    EXPECT_EQ(0, cell);
    EXPECT_EQ(5.0f, untouched[0]);
}

TEST_F(LightProbesTest, ProbeSetsAreFoundByHashInSecondWordOrder)
{
    ScopedObject<LightProbes> probes;
    ProbeSetMap map;
    probes->BuildProbeSetMap(map);
    EXPECT_EQ(-1, map.FindOffset(HashOf(1, 1)));

    LightProbeData& data = probes->GetData();
    // Added out of order on purpose. The map sorts by the first word and then by the second,
    // giving (1, 7), (5, 2), (5, 9), so entry 1 has offset 10.
    data.m_ProbeSets.push_back({HashOf(5, 9), 30, 3});
    data.m_ProbeSets.push_back({HashOf(5, 2), 10, 4});
    data.m_ProbeSets.push_back({HashOf(1, 7), 0, 10});
    probes->BuildProbeSetMap(map);
    ASSERT_EQ(3u, map.entries.size());
    EXPECT_EQ(10, map.entries[1].index.m_Offset); // (5,2) sorts before (5,9)
    EXPECT_EQ(30, map.FindOffset(HashOf(5, 9)));
    EXPECT_EQ(10, map.FindOffset(HashOf(5, 2)));
    EXPECT_EQ(0, map.FindOffset(HashOf(1, 7)));
    // One missing hash falls between two entries and the next one past the last, so a search that
    // skips the final equality or end check fails.
    EXPECT_EQ(-1, map.FindOffset(HashOf(5, 5)));
    EXPECT_EQ(-1, map.FindOffset(HashOf(6, 0)));

    // The number is an index into m_ProbeSets in its stored order, not into the sorted map: 1 is
    // the set (5, 2) with offset 10 and length 4.
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(5, 2), 1});
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(5, 9), 7}); // no such set
    EXPECT_EQ(std::make_pair(SInt32(10), SInt32(4)), probes->FindNonTetrahedralizedProbeSet(HashOf(5, 2)));
    // A set without a pair in the index map is not found, and neither is a pair whose index 7 lies
    // beyond the three sets; both answer (-1, 0).
    EXPECT_EQ(std::make_pair(SInt32(-1), SInt32(0)), probes->FindNonTetrahedralizedProbeSet(HashOf(1, 7)));
    EXPECT_EQ(std::make_pair(SInt32(-1), SInt32(0)), probes->FindNonTetrahedralizedProbeSet(HashOf(5, 9)));
}

// A stored map whose pairs are out of order, or that names a hash twice, is
// read as the sorted map it stands for: every hash it holds is found.
TEST_F(LightProbesTest, AStoredProbeSetMapOutOfOrderIsReadSorted)
{
    ScopedObject<LightProbes> probes;
    LightProbeData& data = probes->GetData();
    data.m_ProbeSets.push_back({HashOf(1, 7), 0, 10});
    data.m_ProbeSets.push_back({HashOf(5, 2), 10, 4});
    data.m_ProbeSets.push_back({HashOf(5, 9), 30, 3});
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(5, 9), 2});
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(1, 7), 0});
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(5, 2), 1});
    data.m_NonTetrahedralizedProbeSetIndexMap.push_back({HashOf(1, 7), 2}); // a repeat: the first pair holds
    ScopedObject<LightProbes> read;
    // Reading sorts the pairs and drops the repeat. If the later (1, 7) pair won, its lookup would
    // answer (30, 3) instead of (0, 10).
    ASSERT_TRUE(settings_test::ReadObject<BinaryReadTransfer>(*read, settings_test::WriteObject(*probes)));
    EXPECT_EQ(std::make_pair(SInt32(30), SInt32(3)), read->FindNonTetrahedralizedProbeSet(HashOf(5, 9)));
    EXPECT_EQ(std::make_pair(SInt32(0), SInt32(10)), read->FindNonTetrahedralizedProbeSet(HashOf(1, 7)));
    EXPECT_EQ(std::make_pair(SInt32(10), SInt32(4)), read->FindNonTetrahedralizedProbeSet(HashOf(5, 2)));
    EXPECT_EQ(3u, read->GetData().m_NonTetrahedralizedProbeSetIndexMap.size());
}

TEST_F(LightProbesTest, CoefficientsAndRealtimeLinkRaiseTheChangeEvent)
{
    ScopedObject<LightProbes> probes;
    FillCorner(probes->GetData());
    EXPECT_EQ(0.0f, probes->GetBakedProbe(2).sh[0]); // nothing baked yet
    SphericalHarmonicsL2 red;
    red.SetZero();
    red.sh[0] = 1.0f;
    std::vector<SphericalHarmonicsL2> four(4, red);
    gChanges = 0;
    probes->SetBakedCoefficients(four.data(), 4);
    EXPECT_EQ(1, gChanges);
    EXPECT_EQ(1.0f, probes->GetBakedProbe(3).sh[0]);
    // Index 4 is one past the last probe and reads as zero, like an asset with nothing baked.
    EXPECT_EQ(0.0f, probes->GetBakedProbe(4).sh[0]);

    dynamic_array<SphericalHarmonicsL2> realtime(kMemTempAlloc);
    realtime.resize_uninitialized(3);
    gChanges = 0;
    // Three coefficients do not match four probes, so the list is refused without an event and the
    // link stays empty.
    probes->SetRealtimeCoefficients(&realtime);
    EXPECT_EQ(nullptr, probes->GetRealtimeCoefficients());
    EXPECT_EQ(0, gChanges);
    realtime.resize_uninitialized(4);
    probes->SetRealtimeCoefficients(&realtime);
    // The asset links to the caller's list by address instead of copying it.
    EXPECT_EQ(&realtime, probes->GetRealtimeCoefficients());
    // Unlinking raises the event as well, which makes the count of 2 below.
    probes->SetRealtimeCoefficients(nullptr);
    EXPECT_EQ(nullptr, probes->GetRealtimeCoefficients());
    EXPECT_EQ(2, gChanges);

    ScopedObject<LightProbes> empty;
    dynamic_array<SphericalHarmonicsL2> none(kMemTempAlloc);
    // The rule is equal counts, not a list with entries: an asset of 0 probes accepts a list of 0.
    empty->SetRealtimeCoefficients(&none);
    EXPECT_EQ(&none, empty->GetRealtimeCoefficients());
}

TEST_F(LightProbesTest, LightmapSettingsCountTheReferencedProbes)
{
    LightmapSettings* lightmaps = CreateObject<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, lightmaps);
    EXPECT_EQ(nullptr, GetLightProbes());
    ScopedObject<LightProbes> probes;
    FillCorner(probes->GetData());
    lightmaps->SetLightProbes(probes.object);
    EXPECT_EQ(probes.object, GetLightProbes());
    EXPECT_EQ(4, lightmaps->GetLightProbeCount());
    EXPECT_TRUE(lightmaps->HasLightProbeTetrahedra());
    // Cleared before the deletion, so that GetLightProbes cannot go through a deleted object.
    SetManagerPtrInContext(kLightmapSettings, nullptr);
    Object::Delete(lightmaps);
}

// Renderers find their cell in the scene's probes from last frame's, and the
// render loops' snapshot gets the cells' corners with the probes' SH.
TEST_F(LightProbesTest, RenderersLocateTheirCellAndLoopsGetTheProbeArrays)
{
    const RenderNodeLightProbeLocator locate = GetRenderNodeLightProbeLocator();
    ASSERT_NE(nullptr, locate);
    LightmapSettings* lightmaps = CreateObject<LightmapSettings>();
    SetManagerPtrInContext(kLightmapSettings, lightmaps);
    LightProbeSamplingCoordinates coordinates;
    // A hint beyond the two cells used later. Without probes in the scene the locator sets the
    // index to -1 and leaves the hint as it was.
    coordinates.tetrahedronHint = 5;
    locate(Vector3f(0.1f, 0.2f, 0.3f), coordinates);
    EXPECT_EQ(-1, coordinates.tetrahedronIndex) << "no probes in the scene";
    EXPECT_EQ(5, coordinates.tetrahedronHint);

    ScopedObject<LightProbes> probes;
    FillAsset(*probes);
    // FillAsset left test numbers in this matrix, so the real inverse has to be put back before a
    // position can be located.
    SetInnerMatrix(probes->GetData().m_Tetrahedralization.m_Tetrahedra[0], Vector3f(1, 0, 0), Vector3f(0, 1, 0),
                   Vector3f(0, 0, 1));
    lightmaps->SetLightProbes(probes.object);
    locate(Vector3f(0.1f, 0.2f, 0.3f), coordinates);
    EXPECT_EQ(0, coordinates.tetrahedronIndex) << "an out-of-range hint starts at the first cell";
    EXPECT_EQ(0, coordinates.tetrahedronHint);
    EXPECT_NEAR(0.1f, coordinates.weights[0], 1e-6f);
    EXPECT_NEAR(0.4f, coordinates.weights[3], 1e-6f);
    // The hint is now 0, so the search has to cross the hull face to reach cell 1, and it stores
    // that cell as the next hint.
    locate(Vector3f(2, 2, 2), coordinates);
    EXPECT_EQ(1, coordinates.tetrahedronIndex) << "the outer cell beyond the slanted face";
    EXPECT_EQ(1, coordinates.tetrahedronHint);

    dynamic_array<LightProbeTetrahedron> cells(kMemTempAlloc);
    LightProbeArrays arrays;
    probes->GetLightingArrays(cells, arrays);
    ASSERT_EQ(2, arrays.tetrahedronCount);
    EXPECT_EQ(-2, arrays.tetrahedra[1].indices[3]);
    EXPECT_EQ(3, arrays.tetrahedra[0].indices[2]);
    EXPECT_EQ(4, arrays.probeCount);
    // probeSH is a flat list with 27 floats per probe: coefficient 5 of probe 2 is entry 59, where
    // FillAsset put the value 59.
    EXPECT_EQ(27.0f * 2 + 5, arrays.probeSH[27 * 2 + 5]);
    EXPECT_EQ(nullptr, arrays.probeOcclusion) << "no occlusion records";
    SetManagerPtrInContext(kLightmapSettings, nullptr);
    Object::Delete(lightmaps);
}

// Probes that all hold the same SH give that SH at every grid point, inside
// the hull and beyond it.
TEST_F(LightProbesTest, ProxyVolumeGridSamplesTheProbesInsideAndOutsideTheHull)
{
    ScopedObject<LightProbes> probes;
    FillCorner(probes->GetData());
    SphericalHarmonicsL2 red;
    red.SetZero();
    red.sh[0] = 2.0f;
    std::vector<SphericalHarmonicsL2> four(4, red);
    probes->SetBakedCoefficients(four.data(), 4);
    // Zero ambient makes a point that wrongly fell back to it read 0 instead of 2.
    const float ambient[27] = {};
    const UInt32 res[3] = {2, 2, 2};
    // With a half size of 0.05 the coordinate sums stay at or below 0.75 around the first centre,
    // inside the face x + y + z = 1, and at or above 2.85 around the second, outside it.
    for (const Vector3f& centre : {Vector3f(0.2f, 0.2f, 0.2f), Vector3f(1.0f, 1.0f, 1.0f)})
    {
        std::vector<float> texels(4 * 4 * 8, -9.0f);
        LightProbeProxyVolume::FillGrid(probes.object, ambient, res, centre, Vector3f(0.05f, 0.05f, 0.05f), 1, nullptr,
                                        false, texels.data());
        for (UInt32 point = 0; point < 8; ++point)
        {
            // Points run along x, then y, then z. A texture row is 8 texels, four blocks of 2, so
            // point 7 starts at float 4 * (1 + 8 * 3) = 100, and its green texel is 8 floats
            // further on.
            const UInt32 x = point % 2, y = (point / 2) % 2, z = point / 4;
            const size_t row = 4 * size_t(x + 4 * 2 * (y + 2 * z));
            EXPECT_NEAR(2.0f, texels[row + 3], 1e-4f) << centre.x << " " << point; // red constant
            EXPECT_NEAR(0.0f, texels[row + 4 * 2 + 3], 1e-4f);                     // green
        }
    }
}

// A scene whose light probes all hold red SH, a device that samples proxy
// volumes and a graphics tier that switches them on.
class ProxyVolumeManagerTest : public LightProbesTest
{
protected:
    void SetUp() override
    {
        LightProbesTest::SetUp();
        device.SetRenderer(kGfxRendererOpenGLCore);
        graphics = CreateObject<GraphicsSettings>();
        graphics->Reset();
        graphics->GetTierSettings(GetGraphicsCaps().activeTier).enableLPPV = true;
        SetManagerPtrInContext(kGraphicsSettings, graphics);
        lightmaps = CreateObject<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, lightmaps);
        probes = CreateObject<LightProbes>();
        FillCorner(probes->GetData());
        SphericalHarmonicsL2 red;
        red.SetZero();
        red.sh[0] = 2.0f;
        std::vector<SphericalHarmonicsL2> four(4, red);
        probes->SetBakedCoefficients(four.data(), 4);
        lightmaps->SetLightProbes(probes);
        // Creates a manager only when there is none and remembers it, so that TearDown does not
        // destroy one it did not create.
        if (GetLightProbeProxyVolumeManager() == nullptr)
        {
            LightProbeProxyVolumeManager::Create();
            ownsManager = true;
        }
    }
    void TearDown() override
    {
        // Deleted volumes leave the manager, so they go first, while it still exists. The context
        // slots are then cleared before the settings behind them are deleted.
        objects.DeleteAll();
        if (ownsManager)
            LightProbeProxyVolumeManager::Destroy();
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        SetManagerPtrInContext(kGraphicsSettings, nullptr);
        Object::Delete(lightmaps);
        Object::Delete(probes);
        Object::Delete(graphics);
        LightProbesTest::TearDown();
    }

    LightProbeProxyVolumeManager& Manager() { return *GetLightProbeProxyVolumeManager(); }

    // An active game object at the position with a volume: custom box of
    // 0.1 around (0.2, 0.2, 0.2) in the probes' inner cell, 2 x 2 x 2 grid.
    LightProbeProxyVolume* MakeVolume(const char* name, const Vector3f& position = Vector3f(0, 0, 0))
    {
        // Made inactive and activated as the last step, so the volume joins the manager with its
        // box and resolution already set.
        GameObject* go = objects.Make(name, false);
        go->GetTransform()->SetPosition(position);
        LightProbeProxyVolume* volume = CreateObject<LightProbeProxyVolume>();
        volume->Reset();
        go->AddComponentInternal(volume);
        volume->SetBoundingBoxMode(LightProbeProxyVolume::kBoundingBoxCustom);
        volume->SetSizeCustom(Vector3f(0.1f, 0.1f, 0.1f));
        volume->SetOriginCustom(Vector3f(0.2f, 0.2f, 0.2f));
        // Mode 1 uses the custom counts, which Reset leaves at 2 per axis.
        volume->SetResolutionMode(1);
        go->Activate();
        return volume;
    }

    GraphicsSettings* graphics = nullptr;
    LightmapSettings* lightmaps = nullptr;
    LightProbes* probes = nullptr;
    bool ownsManager = false;
};

TEST_F(ProxyVolumeManagerTest, UpdateFillsTheGridTextureAndPublishesItsRecord)
{
    // Position x 0.5 and origin x -0.3 put the box at world x 0.2. Both are non-zero, so a record
    // that ignored either would fail the matrix check below.
    LightProbeProxyVolume* volume = MakeVolume("volume", Vector3f(0.5f, 0, 0));
    volume->SetOriginCustom(Vector3f(-0.3f, 0.2f, 0.2f));
    ASSERT_EQ(0, volume->GetManagerIndex());
    Manager().Update();
    ASSERT_TRUE(Manager().IsActive());
    EXPECT_FALSE(volume->IsDirty());

    Texture3D* texture = volume->GetTexture(volume->GetCurrentTexture());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(8, texture->GetDataWidth());
    EXPECT_EQ(2, texture->GetDataHeight());
    EXPECT_EQ(2, texture->GetDepth());
    EXPECT_EQ(kTexFormatARGBFloat, texture->GetFormat());
    EXPECT_STREQ("LPPV_SHCoefficients", texture->GetName());
    ASSERT_FALSE(device.uploads.empty());
    const TextureRecordingDevice::Upload& upload = device.uploads.back();
    EXPECT_EQ(texture->GetTextureID().m_ID, upload.id);
    // Four blocks of 2 texels make the width of 8; 8 * 2 * 2 texels of four floats take 512 bytes.
    ASSERT_EQ(8 * 2 * 2 * 16, upload.dataSize);
    const float* texels = reinterpret_cast<const float*>(upload.bytes.data());
    for (int point = 0; point < 8; ++point)
    {
        const int x = point % 2, y = (point / 2) % 2, z = point / 4;
        // Green starts one block on, 2 texels * 4 floats = 8, and occlusion three blocks on, at
        // 24.
        const float* red = texels + 4 * (x + 8 * (y + 2 * z));
        EXPECT_NEAR(2.0f, red[3], 1e-4f) << point;         // red s0 - s6
        EXPECT_NEAR(0.0f, red[2 * 4 + 3], 1e-4f) << point; // green
        EXPECT_EQ(1.0f, red[3 * 8]) << point;              // occlusion
    }

    ASSERT_EQ(1u, Manager().GetRenderRecords().size());
    const ProbeVolumeData record = Manager().GetRenderData(0);
    EXPECT_EQ(SInt32(texture->GetTextureID().m_ID), record.textureID);
    EXPECT_FLOAT_EQ(1.0f / 8.0f, record.parameterZ);
    EXPECT_NEAR(0.05f, record.halfSize.x, 1e-6f);
    EXPECT_EQ(1, record.flag);
    // World to volume: the transform's inverse, then minus the origin.
    const Vector3f inVolume = record.worldToObject.MultiplyPoint3(Vector3f(0.2f, 0.2f, 0.2f));
    // On x this is (0.2 - 0.5) - (-0.3) = 0: the centre of the box maps to the origin of volume
    // space.
    EXPECT_NEAR(0.0f, inVolume.x, 1e-5f);
    EXPECT_NEAR(0.0f, inVolume.y, 1e-5f);
    // An index that names no volume, negative or past the end, gets the default record, known by
    // its infinite half size.
    const ProbeVolumeData none = Manager().GetRenderData(-1);
    EXPECT_TRUE(std::isinf(none.halfSize.x));
    EXPECT_TRUE(std::isinf(Manager().GetRenderData(5).halfSize.x));
}

TEST_F(ProxyVolumeManagerTest, RefreshModesDecideWhenTheGridIsRefilled)
{
    LightProbeProxyVolume* volume = MakeVolume("volume");
    // Refills are counted as uploads: one fill sends one texture.
    const size_t before = device.uploads.size();
    Manager().Update();
    const size_t firstFill = device.uploads.size();
    ASSERT_EQ(before + 1, firstFill);
    Manager().Update();
    EXPECT_EQ(firstFill, device.uploads.size()) << "mode 0, nothing changed";
    GetGlobalCallbacks().lightProbesChanged.Invoke();
    EXPECT_TRUE(volume->IsDirty());
    Manager().Update();
    EXPECT_EQ(firstFill + 1, device.uploads.size());

    volume->SetRefreshMode(2);
    // Cleared so that the probe event alone could set the flag again.
    volume->ClearDirty();
    GetGlobalCallbacks().lightProbesChanged.Invoke();
    EXPECT_FALSE(volume->IsDirty()) << "only mode 0 follows the probes";
    volume->GetGameObject().GetTransform()->SetPosition(Vector3f(0.01f, 0, 0));
    Manager().Update();
    EXPECT_EQ(firstFill + 1, device.uploads.size()) << "mode 2 waits for a request";
    volume->SetDirty();
    Manager().Update();
    EXPECT_EQ(firstFill + 2, device.uploads.size());

    // Every frame, alternating between the two textures.
    volume->SetRefreshMode(1);
    // Two fills switch textures twice, so the current index ends where it started although two
    // more uploads were made.
    const int current = volume->GetCurrentTexture();
    Manager().Update();
    Manager().Update();
    EXPECT_EQ(firstFill + 4, device.uploads.size());
    EXPECT_EQ(current, volume->GetCurrentTexture());
    EXPECT_NE(volume->GetTexture(0), volume->GetTexture(1));
}

TEST_F(ProxyVolumeManagerTest, WithoutProbesSupportOrTheTierSwitchNothingIsFilled)
{
    enum Missing
    {
        kProbes,
        kTier,
        kRenderer,
        kFloatFormats
    };
    // Each pass sets the four conditions afresh, so exactly one is missing. Both float formats go
    // together, because with just the first gone the volume still fills, as the next test shows.
    for (Missing missing : {kProbes, kTier, kRenderer, kFloatFormats})
    {
        SCOPED_TRACE(int(missing));
        lightmaps->SetLightProbes(missing == kProbes ? nullptr : probes);
        graphics->GetTierSettings(GetGraphicsCaps().activeTier).enableLPPV = missing != kTier;
        device.SetRenderer(missing == kRenderer ? kGfxRendererOpenGLES3x : kGfxRendererOpenGLCore);
        GetGraphicsCaps().supportsTextureFormat[kTexFormatARGBFloat] = missing == kFloatFormats ? 0 : 1;
        GetGraphicsCaps().supportsTextureFormat[kTexFormatRGBAFloat] = missing == kFloatFormats ? 0 : 1;
        LightProbeProxyVolume* volume = MakeVolume("volume");
        Manager().Update();
        EXPECT_FALSE(Manager().IsActive());
        EXPECT_TRUE(volume->IsDirty());
        EXPECT_EQ(nullptr, volume->GetTexture(0));
        ASSERT_EQ(1u, Manager().GetRenderRecords().size());
        EXPECT_TRUE(std::isinf(Manager().GetRenderData(0).halfSize.x)) << "the default record";
        // Empties the manager, so that the next pass finds its own volume at index 0.
        objects.DeleteAll();
        EXPECT_TRUE(Manager().GetVolumes().empty());
    }
}

// A device without the four-float layout in that order gets (w, x, y, z).
TEST_F(ProxyVolumeManagerTest, TexelsAreRotatedWithoutTheFirstFloatFormat)
{
    // The other float format is still there, so the fill falls back to it and the constant term
    // moves from float 3 to float 0.
    GetGraphicsCaps().supportsTextureFormat[kTexFormatARGBFloat] = 0;
    LightProbeProxyVolume* volume = MakeVolume("volume");
    Manager().Update();
    ASSERT_NE(nullptr, volume->GetTexture(volume->GetCurrentTexture()));
    ASSERT_EQ(volume->GetTexture(volume->GetCurrentTexture())->GetTextureID().m_ID, device.uploads.back().id);
    const float* texels = reinterpret_cast<const float*>(device.uploads.back().bytes.data());
    EXPECT_NEAR(2.0f, texels[0], 1e-4f);
}

// A grid texture the device refuses (a side that is not a power of two
// here) leaves the volume unfilled and its record the default one.
TEST_F(ProxyVolumeManagerTest, ARefusedGridTextureSkipsTheFill)
{
    GetGraphicsCaps().npotSupport = 0;
    LightProbeProxyVolume* volume = MakeVolume("volume");
    // 3 points along x make the texture 4 * 3 = 12 texels wide, which is not a power of two.
    volume->SetCustomResolution(0, 3);
    const size_t uploads = device.uploads.size();
    LogCapture log;
    Manager().Update();
    // The refusal concerns this one volume: the manager stays active, and the volume stays dirty,
    // so it still asks for a fill.
    EXPECT_TRUE(Manager().IsActive());
    EXPECT_TRUE(volume->IsDirty());
    EXPECT_EQ(nullptr, volume->GetTexture(0));
    EXPECT_EQ(uploads, device.uploads.size());
    EXPECT_TRUE(std::isinf(Manager().GetRenderData(0).halfSize.x));
    EXPECT_FALSE(log.messages.empty());
}

TEST_F(ProxyVolumeManagerTest, RemovingAVolumeMovesTheLastIntoItsPlace)
{
    LightProbeProxyVolume* a = MakeVolume("a");
    LightProbeProxyVolume* b = MakeVolume("b");
    LightProbeProxyVolume* c = MakeVolume("c");
    EXPECT_EQ(2, c->GetManagerIndex());
    // The last volume takes the free slot and the rest do not shift: c moves from 2 to 0 and b
    // keeps 1. The index stored in c has to follow, or a later removal would take out the wrong
    // entry.
    a->GetGameObject().Deactivate(kNormalDeactivate);
    EXPECT_EQ(-1, a->GetManagerIndex());
    EXPECT_EQ(0, c->GetManagerIndex());
    EXPECT_EQ(1, b->GetManagerIndex());
    ASSERT_EQ(2u, Manager().GetVolumes().size());
    EXPECT_EQ(c, Manager().GetVolumes()[0]);
    // b is now the last entry, so nothing moves and c keeps 0. Disabling the component removes it
    // just as deactivating its object does.
    b->SetEnabled(false);
    EXPECT_EQ(1u, Manager().GetVolumes().size());
    EXPECT_EQ(0, c->GetManagerIndex());
}
