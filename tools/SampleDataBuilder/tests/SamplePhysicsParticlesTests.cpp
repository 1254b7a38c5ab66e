/*
 * Tests the physics and particle attributes of the scene text in stages: the parser alone, the
 * values it leaves on the nodes, the cylinder mesh, and whole scenes written to a temporary
 * folder. The scene tests share one path: ParseSceneText fills project.level0, WriteSampleData
 * builds a Data folder from it, and the test then looks at the written bytes, the error or the
 * captured stderr. A malformed value stops at the parser, while a collision plane that names no
 * object in the scene parses and is refused only by the writer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/math/Vector3f.h"
#include "tests/support/TempFolder.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/builder/SamplePhysicsParticles.h"

namespace
{
// The error is compared whole, so it carries the file name, the line number, the value as typed
// and the attribute.
struct AttributeCase
{
    const char* line;
    const char* error; // null: parses
};

TEST(SamplePhysicsParticlesTest, AttributesParseOrNameTheFault)
{
    // The numeric rows mark the edges of the accepted ranges. A mass of 1e9 parses, but 1e38 and
    // 1e-9 are refused although a float can hold both, so the limits are tighter than the type's.
    // Trailing text, as in 2kg, and too few or too many components fail the whole value.
    const AttributeCase cases[] = {
        {"Quay 0 0 0 collider=Box boxSize=10,0.2,10 boxCenter=0,-0.1,0", nullptr},
        {"Crate 0 3 0 collider=Box rigidbody=20", nullptr},
        {"Sparks 0 6 0 particles=Sparks active=false", nullptr},
        {"Embers 0 5 0 particles=Embers collisionPlane=Quay", nullptr},
        {"A 0 0 0 collisionPlane=", "level0.txt:1: bad value '' for 'collisionPlane'"},
        {"A 0 0 0 collider=Sphere", "level0.txt:1: bad value 'Sphere' for 'collider'"},
        {"A 0 0 0 boxSize=1,2", "level0.txt:1: bad value '1,2' for 'boxSize'"},
        {"A 0 0 0 boxSize=1,-2,1", "level0.txt:1: bad value '1,-2,1' for 'boxSize'"},
        {"A 0 0 0 boxCenter=0,nan,0", "level0.txt:1: bad value '0,nan,0' for 'boxCenter'"},
        {"A 0 0 0 boxCenter=0,0,0,0", "level0.txt:1: bad value '0,0,0,0' for 'boxCenter'"},
        {"A 0 0 0 rigidbody=0", "level0.txt:1: bad value '0' for 'rigidbody'"},
        {"A 0 0 0 rigidbody=-3", "level0.txt:1: bad value '-3' for 'rigidbody'"},
        {"A 0 0 0 rigidbody=2kg", "level0.txt:1: bad value '2kg' for 'rigidbody'"},
        {"A 0 0 0 rigidbody=inf", "level0.txt:1: bad value 'inf' for 'rigidbody'"},
        {"A 0 0 0 rigidbody=1e38", "level0.txt:1: bad value '1e38' for 'rigidbody'"},
        {"A 0 0 0 rigidbody=1e-9", "level0.txt:1: bad value '1e-9' for 'rigidbody'"},
        {"A 0 0 0 rigidbody=1e9", nullptr},
        {"A 0 0 0 boxSize=1,1e30,1", "level0.txt:1: bad value '1,1e30,1' for 'boxSize'"},
        {"A 0 0 0 boxCenter=-1e30,0,0", "level0.txt:1: bad value '-1e30,0,0' for 'boxCenter'"},
        {"A 0 0 0 particles=Smoke", "level0.txt:1: bad value 'Smoke' for 'particles'"},
        {"A 0 0 0 active=no", "level0.txt:1: bad value 'no' for 'active'"},
    };
    for (const AttributeCase& c : cases)
    {
        // Both are fresh for each case, so a message left by one line cannot satisfy the next, and
        // each line is numbered 1.
        std::vector<SampleSceneNode> nodes;
        std::string error;
        const bool parsed = ParseSceneText(std::string(c.line) + "\n", nodes, error);
        // The null test has to come first: comparing a null pointer with a std::string is
        // undefined.
        if (c.error == nullptr)
            EXPECT_TRUE(parsed) << c.line << ": " << error;
        else
        {
            EXPECT_FALSE(parsed) << c.line;
            EXPECT_EQ(c.error, error) << c.line;
        }
    }
}

TEST(SamplePhysicsParticlesTest, AttributesReachTheNode)
{
    std::vector<SampleSceneNode> nodes;
    std::string error;
    ASSERT_TRUE(ParseSceneText("Quay 0 0 0 collider=Box boxSize=10,0.2,8 boxCenter=0,-0.1,0.5\n"
                               "Crate 0 3 0 rigidbody=20\n"
                               "Sparks 0 6 0 particles=Sparks active=false\n"
                               "Plain 0 0 0\n",
                               nodes, error))
        << error;
    // Fatal, because the checks below index nodes 0 to 3 in the order of the text.
    ASSERT_EQ(4u, nodes.size());
    EXPECT_EQ("Box", nodes[0].collider);
    EXPECT_FLOAT_EQ(8.0f, nodes[0].boxSize[2]);
    EXPECT_FLOAT_EQ(-0.1f, nodes[0].boxCenter[1]);
    EXPECT_FALSE(nodes[0].rigidbody);
    // One attribute sets two fields: rigidbody=20 turns the flag on and stores 20 as the mass. It
    // does not bring a collider with it.
    EXPECT_TRUE(nodes[1].rigidbody);
    EXPECT_FLOAT_EQ(20.0f, nodes[1].mass);
    EXPECT_TRUE(nodes[1].collider.empty());
    EXPECT_EQ("Sparks", nodes[2].particles);
    EXPECT_FALSE(nodes[2].active);
    EXPECT_TRUE(nodes[3].active);
    EXPECT_TRUE(nodes[3].particles.empty());
    // The default box is the unit cube's.
    EXPECT_FLOAT_EQ(1.0f, nodes[3].boxSize[0]);
    EXPECT_FLOAT_EQ(0.0f, nodes[3].boxCenter[0]);
}

TEST(SamplePhysicsParticlesTest, TheCylinderIsClosedAndFacesOutward)
{
    std::vector<Vector3f> positions, normals;
    std::vector<float> uvs;
    std::vector<UInt32> indices;
    AppendSampleCylinder(positions, normals, uvs, indices);
    ASSERT_EQ(positions.size(), normals.size());
    // The uvs are plain floats, two to a vertex.
    ASSERT_EQ(positions.size() * 2, uvs.size());
    ASSERT_EQ(0u, indices.size() % 3);
    // 24 side quads and 24 triangles per cap.
    EXPECT_EQ(size_t(3 * (2 * 24 + 2 * 24)), indices.size());
    // The start values lie on the wrong side of the expected extremes, so a mesh without vertices
    // fails the checks after the loop instead of passing by default.
    float top = -1, bottom = 1, radius = 0;
    for (size_t i = 0; i < positions.size(); ++i)
    {
        const Vector3f& p = positions[i];
        top = std::max(top, p.y);
        bottom = std::min(bottom, p.y);
        // The axis is y, so the radius is measured in the xz plane; cap centres add 0 and leave
        // the maximum alone.
        radius = std::max(radius, std::sqrt(p.x * p.x + p.z * p.z));
        EXPECT_NEAR(1.0f, Magnitude(normals[i]), 1e-5f) << i;
        // Normals point away from the centre.
        EXPECT_GT(Dot(normals[i], p), 0.0f) << i;
    }
    EXPECT_FLOAT_EQ(0.5f, top);
    EXPECT_FLOAT_EQ(-0.5f, bottom);
    EXPECT_NEAR(0.5f, radius, 1e-5f);
    // Front faces wind so that (b - a) x (c - a) points outward, as the
    // cube's do: away from the centre of the convex solid, along the
    // triangle's vertex normals.
    for (size_t t = 0; t < indices.size(); t += 3)
    {
        ASSERT_LT(indices[t + 2], positions.size());
        const Vector3f& a = positions[indices[t]];
        const Vector3f& b = positions[indices[t + 1]];
        const Vector3f& c = positions[indices[t + 2]];
        // On the top cap, a=(0,0.5,0), b=(0,0.5,0.5), c=(0.5,0.5,0) gives (0,0,0.5) x (0.5,0,0) =
        // (0,0.25,0), which points up. Swapping b and c would turn it down.
        const Vector3f face = Cross(b - a, c - a);
        // A triangle without area has a zero cross product and no facing, so it is reported here
        // under its own check.
        EXPECT_GT(Magnitude(face), 0.0f) << t / 3;
        EXPECT_GT(Dot(face, (a + b + c) / 3.0f), 0.0f) << "triangle " << t / 3;
        EXPECT_GT(Dot(face, normals[indices[t]]), 0.0f) << "triangle " << t / 3;
    }
}

TEST(SamplePhysicsParticlesTest, ScenesWithBodiesCollidersAndSparksAreWrittenOrNamed)
{
    struct Case
    {
        const char* scene;
        // Only the beginning of the message is compared, which lets a case leave out the part that
        // follows the object's name.
        const char* error; // null: written
    };
    const Case cases[] = {
        {"Quay 0 0 0 mesh=Plane collider=Box boxSize=10,0.2,10 boxCenter=0,-0.1,0\n"
         "Crate 0 3 0 mesh=Cube collider=Box rigidbody=20\n"
         "Top 0 6 0\n  Sparks 0 0 0 particles=Sparks rotation=-90,0,0 active=false\n"
         "Embers 0 5 0 particles=Embers collisionPlane=Quay\n",
         nullptr},
        {"Sparks 0 6 0 particles=Sparks material=Missing\n", "level0.txt:1: Sparks: "},
        {"Embers 0 5 0 particles=Embers collisionPlane=Pier\n",
         "level0.txt:1: Embers: no object 'Pier' for its collision plane"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        const TempFolder temp("dazaz-sample-physics");
        SampleProject project;
        project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}};
        project.folder = temp.path();
        std::string error;
        // Every scene here must parse, including the refused ones, so that their errors come from
        // WriteSampleData.
        ASSERT_TRUE(ParseSceneText(c.scene, project.level0, error)) << error;
        const bool written = WriteSampleData(project, temp.path() + "/Data", error);
        if (c.error != nullptr)
        {
            EXPECT_FALSE(written);
            // A find result of 0 means the message starts with the expected text; a match further
            // in, or none, fails.
            EXPECT_EQ(0u, error.find(c.error)) << error;
            continue;
        }
        ASSERT_TRUE(written) << error;
        std::ifstream level0(temp.path() + "/Data/level0", std::ios::binary);
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration. A file that could not be opened gives an empty string, and each search
        // below then fails.
        const std::string bytes((std::istreambuf_iterator<char>(level0)), std::istreambuf_iterator<char>());
        // The kit's fields of each component are in the file's type trees.
        for (const char* field :
             {"m_Mass", "m_Size", "m_Center", "playOnAwake", "randomSeed", "ShapeModule", "CollisionModule", "plane0"})
            EXPECT_NE(std::string::npos, bytes.find(field)) << field;
        // Gravity is a setting of the project, not of an object, so it is looked for in the
        // managers file and not in level0.
        std::ifstream managers(temp.path() + "/Data/globalgamemanagers", std::ios::binary);
        const std::string settings((std::istreambuf_iterator<char>(managers)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, settings.find("m_Gravity"));
    }
}

// A box collider with no extent on an axis is written as given, and said:
// the player collides it as the least box the physics holds.
TEST(SamplePhysicsParticlesTest, ABoxColliderWithoutExtentOnAnAxisIsWrittenWithAWarning)
{
    // The extent is the box size times the node's scale. The second case keeps the default size of
    // 1 and loses its depth to the scale, 1 * 0 = 0; the third gives 2, 1 and 2 and stays quiet. A
    // zero size parses, unlike a negative one.
    const struct
    {
        const char* scene;
        bool warned;
    } cases[] = {
        {"Crate 0 3 0 mesh=Cube collider=Box boxSize=1,0,1\n", true},
        {"Crate 0 3 0 mesh=Cube collider=Box scale=2,2,0\n", true},
        {"Crate 0 3 0 mesh=Cube collider=Box boxSize=1,0.5,1 scale=2,2,2\n", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scene);
        const TempFolder temp("dazaz-sample-flat-box");
        SampleProject project;
        project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}};
        project.folder = temp.path();
        std::string error;
        ASSERT_TRUE(ParseSceneText(c.scene, project.level0, error)) << error;
        testing::internal::CaptureStderr();
        const bool written = WriteSampleData(project, temp.path() + "/Data", error);
        // Capturing ends before the assertion below, which may leave the test early and would
        // otherwise keep stderr redirected.
        const std::string warnings = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(written) << error;
        // The text may stand anywhere in the output, so other messages do not disturb the check.
        EXPECT_EQ(c.warned ? 1u : 0u,
                  warnings.find("warning: level0.txt:1: Crate: its box collider has no extent on an axis") !=
                          std::string::npos
                      ? 1u
                      : 0u)
            << warnings;
    }
    // A node made by code, with no line of the scene text, is named alone.
    SampleSceneNode made;
    made.name = "Made";
    EXPECT_EQ("Made: ", SampleNodeWhere(made));
}
} // namespace
