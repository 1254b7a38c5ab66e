// Mesh files: counting and filling passes, fans, corner expansion and the
// refusal of damaged text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ro2ded/Heap.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Exception.h"
#include "platform/ro2ded/System/String.h"
#include "plugins/pathfinding/MeshFileImporter.h"
#include "tests/support/ManagedRaise.h"
#include "tests/support/ScriptWorld.h"

namespace mesh_file_importer_tests
{
using namespace Pathfinding;
using DazazEngine::Vector2;
using DazazEngine::Vector3;

struct Parsed
{
    bool ok = false;
    std::string error;
    MeshFileRecords record;
    std::vector<Vector3> positions;
    std::vector<Vector2> uvs;
    std::vector<Vector3> normals;
};

Parsed Parse(const std::string& text)
{
    Parsed p;
    p.ok = MeshFileImporter::ParseText(text, p.record, p.positions, p.uvs, p.normals, p.error);
    return p;
}

TEST(MeshFileImporterTest, AQuadFansIntoTwoTriangles)
{
    const Parsed p = Parse("# a quad\nv 0 0 0\nv 1 0 0\nv 1 0 1\nv 0 0 1\nf 1 2 3 4\n");
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 0, 2, 3}), p.record.triangles);
    ASSERT_EQ(4u, p.positions.size());
    EXPECT_EQ((Vector3{1, 0, 1}), p.positions[2]);
    // No normal records: all normals zero.
    EXPECT_EQ((Vector3{}), p.normals[3]);
}

TEST(MeshFileImporterTest, CornerFormsTakeWhatTheyName)
{
    const Parsed p =
        Parse("v 0 0 0\nv 1 0 0\nv 0  0 1\nvt 0.5 0.25\nvn 0 1 0\nf 1//1 2/1 3/1/1\nusemtl stone\nf 1 2 3\n");
    ASSERT_TRUE(p.ok) << p.error;
    ASSERT_EQ(6u, p.positions.size());
    // position//normal: no texture coordinate, the normal taken.
    EXPECT_EQ((Vector2{}), p.uvs[0]);
    EXPECT_EQ((Vector3{0, 1, 0}), p.normals[0]);
    // position/texture: the coordinate, a zero normal.
    EXPECT_EQ((Vector2{0.5f, 0.25f}), p.uvs[1]);
    EXPECT_EQ((Vector3{}), p.normals[1]);
    EXPECT_EQ((Vector3{0, 0, 1}), p.positions[2]);
    // A shared corner is a vertex per face.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3, 4, 5}), p.record.triangles);
}

TEST(MeshFileImporterTest, DamagedTextIsRefusedWithItsLine)
{
    struct Case
    {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"v 0 0 0\nf 1 1 2\n", "names position 2 of 1"},
        {"v 0 0 0\nf 0 1 1\n", "names position 0 of 1"},
        {"v 0 0 0\nf -1 1 1\n", "names position -1 of 1"},
        {"v 0 0 0\nf 1/3 1 1\n", "names texture coordinate 3 of 0"},
        {"v 0 0 0\nf 1//2 1 1\n", "names normal 2 of 0"},
        {"v 0 0 0\nv 1 x 0\n", "line 2: \"x\" is not a number"},
        {"v 0 0\n", "line 1: the record needs 3 numbers"},
        {"v 0 0 0\nf 1 a 1\n", "line 2: \"a\" is no face corner"},
        {"v 0 0 0\nf 1 99999999999 1\n", "is no face corner"},
        {"vt 1\n", "needs 2 numbers"},
        // An empty token ends no face short: the corners after it count.
        {"v 0 0 0\nf 1 1   1 1\n", "line 2: face corner 3 is empty"},
        {"f 1  1 1\n", "line 1: face corner 2 is empty"},
        // Indices stay whole numbers beyond float precision.
        {"v 0 0 0\nf 1 16777217 1\n", "names position 16777217 of 1"},
    };
    for (const Case& c : cases)
    {
        const Parsed p = Parse(c.text);
        EXPECT_FALSE(p.ok) << c.text;
        EXPECT_NE(std::string::npos, p.error.find(c.says)) << c.text << " -> " << p.error;
    }
    // Faces of one or two corners add corners but no triangle.
    const Parsed thin = Parse("v 0 0 0\nf 1\nf 1 1\n");
    EXPECT_TRUE(thin.ok) << thin.error;
    EXPECT_TRUE(thin.record.triangles.empty());
    EXPECT_EQ(3u, thin.positions.size());
}

TEST(MeshFileImporterTest, ImportFileReportsMissingAndDamagedFiles)
{
    ASSERT_TRUE(ScriptWorld::StartRuntime("pathfinding_tests"));
    ro2ded::DisableCollection();
    // Building the engine mesh itself needs the engine's natives, which
    // this test program does not start: only the refusals are run here.
    EXPECT_EQ(nullptr, MeshFileImporter::ImportFile(System::String::New("/nonexistent/dir/none.obj")));
    // A damaged file on disk is refused by its path, through the file read.
    const std::string path = ::testing::TempDir() + "mesh_file_importer_broken.obj";
    {
        std::ofstream out(path);
        out << "v 0 0 0\nf 1 2 3\n";
    }
    const std::string message = ExpectManagedRaise<System::InvalidOperationException>(
        [&] { MeshFileImporter::ImportFile(System::String::New(path)); });
    EXPECT_NE(std::string::npos, message.find(path + " is damaged: face corner 1 names position 2")) << message;
    std::remove(path.c_str());
    ro2ded::EnableCollection();
}
} // namespace mesh_file_importer_tests
