// The scene's pathfinding as the data builder writes it: the path attributes
// parse or name their fault, the baked grid blocks exactly the cells under
// the obstacles (grown by the clearance), and the sample's own grid leaves
// the keeper's way round the crate stack open.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SamplePathData/SamplePathGraph.h"

namespace sample_path_graph_tests
{
// One scene line with the exact outcome expected from the parser.
struct AttributeCase
{
    const char* text;
    const char* error; // null: parses
};

// Compares whole messages, so a new wording in the parser has to be repeated here. The cases sit
// at the limits: a cell size of 0 and a negative clearance are refused, a layer mask of 0 is
// accepted and 1.5 is not, and an obstacle needs a height above 0 although the bake looks at its
// width and depth alone.
TEST(SamplePathGraphTest, PathAttributesParseOrNameTheFault)
{
    const AttributeCase cases[] = {
        {"A 0 0 0 pathGrid=10,16,0.5\n", nullptr},
        {"A 0 0 0 pathGrid=10,16,0.5,0.25\n", nullptr},
        {"A 0 0 0 pathGrid=10,16\n",
         "level0.txt:1: bad value '10,16' for 'pathGrid' (three or four numbers w,d,cell[,clearance], the sizes above "
         "0 and the clearance not below 0): 2 numbers"},
        {"A 0 0 0 pathGrid=10,16,0\n", "level0.txt:1: bad value '10,16,0' for 'pathGrid' (three or four numbers "
                                       "w,d,cell[,clearance], the sizes above 0 and the clearance not below 0)"},
        {"A 0 0 0 pathGrid=10,-1,1\n", "level0.txt:1: bad value '10,-1,1' for 'pathGrid' (three or four numbers "
                                       "w,d,cell[,clearance], the sizes above 0 and the clearance not below 0)"},
        {"A 0 0 0 pathGrid=10,16,1,-1\n", "level0.txt:1: bad value '10,16,1,-1' for 'pathGrid' (three or four numbers "
                                          "w,d,cell[,clearance], the sizes above 0 and the clearance not below 0)"},
        {"A 0 0 0 pathGrid=nan,16,1\n",
         "level0.txt:1: bad value 'nan,16,1' for 'pathGrid' (three or four numbers w,d,cell[,clearance], the sizes "
         "above 0 and the clearance not below 0): 'nan' is not a finite number"},
        {"A 0 0 0 pathObstacle=1,0.5,1\n", nullptr},
        {"A 0 0 0 pathObstacle=1,0,1\n",
         "level0.txt:1: bad value '1,0,1' for 'pathObstacle' (three numbers hx,hy,hz, each above 0)"},
        {"A 0 0 0 pathObstacle=inf,1,1\n", "level0.txt:1: bad value 'inf,1,1' for 'pathObstacle' (three numbers "
                                           "hx,hy,hz, each above 0): 'inf' is not a finite number"},
        {"A 0 0 0 pathSeeker=true\n", nullptr},
        {"A 0 0 0 pathSeeker=yes\n", "level0.txt:1: bad value 'yes' for 'pathSeeker'"},
        {"A 0 0 0 pathAgent=0.5,2.4\n", nullptr},
        {"A 0 0 0 pathAgent=0.5,2.4,0\n", nullptr},
        {"A 0 0 0 pathAgent=0.5\n",
         "level0.txt:1: bad value '0.5' for 'pathAgent' (two or three numbers radius,speed[,layers], radius and speed "
         "above 0 and the layer mask whole): 1 number"},
        {"A 0 0 0 pathAgent=0,2.4\n", "level0.txt:1: bad value '0,2.4' for 'pathAgent' (two or three numbers "
                                      "radius,speed[,layers], radius and speed above 0 and the layer mask whole)"},
        {"A 0 0 0 pathAgent=0.5,inf\n",
         "level0.txt:1: bad value '0.5,inf' for 'pathAgent' (two or three numbers radius,speed[,layers], radius and "
         "speed above 0 and the layer mask whole): 'inf' is not a finite number"},
        {"A 0 0 0 pathAgent=0.5,2,1.5\n", "level0.txt:1: bad value '0.5,2,1.5' for 'pathAgent' (two or three numbers "
                                          "radius,speed[,layers], radius and speed above 0 and the layer mask whole)"},
    };
    // Nodes and message are new for each case, so nothing carries over, and the text is printed on
    // failure because the loop has no other name for a case.
    for (const AttributeCase& c : cases)
    {
        std::vector<SampleSceneNode> nodes;
        std::string error;
        const bool parsed = ParseSceneText(c.text, nodes, error);
        if (c.error == nullptr)
            EXPECT_TRUE(parsed) << c.text << error;
        else
        {
            EXPECT_FALSE(parsed) << c.text;
            EXPECT_EQ(c.error, error);
        }
    }
}

// Writes a scene with the manager and a seeker; the managed runtime stays up
// for the bakes that follow.
void WriteScene(const std::string& text, bool& written, std::string& error, std::string& level0)
{
    // The helper returns nothing because a fatal assertion needs a void function; results go out
    // through the references. If the scene does not parse, it returns early and leaves the
    // caller's written flag and level0 as they were.
    const TempFolder temp("dazaz-sample-path");
    SampleProject project;
    project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}};
    ASSERT_TRUE(ParseSceneText(text, project.level0, error)) << error;
    written = WriteSampleData(project, temp.path() + "/Data", error);
    // Read whether or not the write succeeded; when there is no such file, level0 simply becomes
    // empty.
    std::ifstream in(temp.path() + "/Data/level0", std::ios::binary);
    level0.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bakes and reads need the managed runtime, which the builder starts once
// per process when it writes a scene with pathfinding components.
void StartManagedRuntime()
{
    // A single grid node is enough, since its manager is a pathfinding component. The bake's own
    // result is not looked at further, only that the scene was written.
    bool written = false;
    std::string error, level0;
    WriteScene("Ground 0 0 0 pathGrid=4,4,1\n", written, error, level0);
    ASSERT_TRUE(written) << error;
}

// Looks for the class and assembly names as plain text in the scene's bytes. The search runs over
// the string's full length, so zero bytes in the binary data do not cut it short.
TEST(SamplePathGraphTest, TheSceneCarriesTheManagerAndTheSeeker)
{
    bool written = false;
    std::string error, level0;
    WriteScene("Ground 0 0 0 pathGrid=4,4,1\nWalker -1 0 -1 pathSeeker=true\n", written, error, level0);
    ASSERT_TRUE(written) << error;
    EXPECT_NE(std::string::npos, level0.find("AstarPath"));
    EXPECT_NE(std::string::npos, level0.find("Seeker"));
    EXPECT_NE(std::string::npos, level0.find("Pathfinding.dll"));
}

// Agents bring the avoidance simulation onto the grid's object; without a
// grid there is no object for it.
TEST(SamplePathGraphTest, AgentsCarryControllersAndTheGridTheSimulation)
{
    // The walker comes after the ground in the scene, so this also shows that the grid's node
    // learns of agents listed later.
    bool written = false;
    std::string error, level0;
    WriteScene("Ground 0 0 0 pathGrid=4,4,1\nWalker -1 0 -1 pathSeeker=true pathAgent=0.5,2,0\n", written, error,
               level0);
    ASSERT_TRUE(written) << error;
    EXPECT_NE(std::string::npos, level0.find("RVOSimulator"));
    EXPECT_NE(std::string::npos, level0.find("RVOController"));
    // The flag is still true from the first scene, so the check below holds only if this write
    // itself returned false.
    WriteScene("Walker -1 0 -1 pathAgent=0.5,2\n", written, error, level0);
    EXPECT_FALSE(written);
    EXPECT_EQ("level0.txt: 'pathAgent' needs the scene's 'pathGrid' object, which carries the avoidance simulation",
              error);
}

// A scene with either the cells expected from its bake or the message of its failure; the grid is
// its first node.
struct BakeCase
{
    const char* scene;
    // Row by row from the grid's near left corner: '#' blocked; empty when
    // the bake fails with the error.
    const char* cells;
    // Null when the bake is expected to succeed.
    const char* error;
};

// Takes each scene through bake and read, so the stored form is tested along with the blocking. In
// the third scene the ground at (10, 2) has its near left corner at (8, 1): box A at (8.5, 1.5)
// blocks cell 0, and box B at (11.5, 2.5) lies in column 3 of row 1, which is cell 1 * 4 + 3 = 7.
TEST(SamplePathGraphTest, BakedGridsBlockTheCellsUnderTheirObstacles)
{
    // A fatal assertion in a helper leaves just the helper, so the wrapper is needed to stop this
    // test before it bakes without a runtime.
    ASSERT_NO_FATAL_FAILURE(StartManagedRuntime());
    const BakeCase cases[] = {
        {"Ground 0 0 0 pathGrid=4,4,1\nBox 0.5 0 0.5 pathObstacle=0.5,1,0.5\n",
         "...."
         "...."
         "..#."
         "....",
         nullptr},
        // The clearance grows the box to the cells round it.
        {"Ground 0 0 0 pathGrid=4,4,1,0.6\nBox 0.5 0 0.5 pathObstacle=0.5,1,0.5\n",
         "...."
         ".###"
         ".###"
         ".###",
         nullptr},
        // A grid away from the origin, two obstacles.
        {"Ground 10 0 2 pathGrid=4,2,1\nA 8.5 0 1.5 pathObstacle=0.25,1,0.25\nB 11.5 0 2.5 pathObstacle=0.25,1,0.25\n",
         "#..."
         "...#",
         nullptr},
        {"Ground 0 0 0 pathGrid=4,4,1\nBox 9 0 9 pathObstacle=0.5,1,0.5\n", "",
         "level0.txt:2: Box: the obstacle covers no cell of the grid"},
        {"Ground 0 0 0 pathGrid=4,4,1\nStack 0 0 0\n  Box 0.5 0 0.5 pathObstacle=0.5,1,0.5\n", "",
         "level0.txt:3: Box: 'pathObstacle' is placed in the world: the object must not have a parent"},
        {"Ground 0 0 0 pathGrid=5000,4,1\n", "",
         "level0.txt:1: Ground: 'pathGrid' gives 5000.000000 x 4.000000 cells: each side needs 1 to 1024"},
        {"Ground 0 0 0 pathGrid=4,4,8\n", "",
         "level0.txt:1: Ground: 'pathGrid' gives 0.500000 x 0.500000 cells: each side needs 1 to 1024"},
    };
    // Failures of the bake end their case early, since there are no bytes to read back.
    for (const BakeCase& c : cases)
    {
        std::vector<SampleSceneNode> nodes;
        std::string error;
        ASSERT_TRUE(ParseSceneText(c.scene, nodes, error)) << error;
        std::vector<uint8_t> bytes;
        // Index 0 is right because every scene above starts with its ground.
        const bool baked = BakeSamplePathGrid(nodes, 0, bytes, error);
        if (c.error != nullptr)
        {
            EXPECT_FALSE(baked) << c.scene;
            EXPECT_EQ(c.error, error);
            // A refused bake must hand back nothing, whichever of its checks stopped it.
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        ASSERT_TRUE(baked) << error;
        int cellsX = 0, cellsZ = 0;
        std::vector<bool> walkable;
        ASSERT_TRUE(ReadSamplePathGridWalkable(bytes, cellsX, cellsZ, walkable, error)) << error;
        // The rows are joined without breaks, as in the table, so the comparison covers the order
        // and number of cells but not the row length; the two counts are printed to help with a
        // failure.
        std::string cells;
        for (bool free : walkable)
            cells += free ? '.' : '#';
        EXPECT_EQ(std::string(c.cells), cells) << c.scene << " (" << cellsX << " x " << cellsZ << ")";
    }
}

// The whole sample project writes, its scene carrying the manager and the
// keeper's seeker.
TEST(SamplePathGraphTest, TheSampleProjectWritesWithItsPathfinding)
{
    // Works on the project folder that the build names in a macro, so an edit of the sample's
    // scene that breaks parsing or baking shows up here.
    const TempFolder temp("dazaz-sample-path-project");
    SampleProject project;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
    ASSERT_TRUE(WriteSampleData(project, temp.path() + "/Data", error)) << error;
    std::ifstream in(temp.path() + "/Data/level0", std::ios::binary);
    const std::string level0((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, level0.find("AstarPath"));
    EXPECT_NE(std::string::npos, level0.find("Seeker"));
}

// The flag starts as true, so the refusal has to come from the write itself. The two grounds do
// not overlap, 4 wide at 0 and at 9, which shows that the count alone is the reason, and the
// message points to the second one's line.
TEST(SamplePathGraphTest, ASecondManagerIsRefused)
{
    bool written = true;
    std::string error, level0;
    WriteScene("Ground 0 0 0 pathGrid=4,4,1\nMore 9 0 0 pathGrid=4,4,1\n", written, error, level0);
    EXPECT_FALSE(written);
    EXPECT_EQ("level0.txt:2: More: a second 'pathGrid': the scene has one pathfinding manager", error);
}

// The bytes may fail by an exception from the library or by holding no single grid. Both give
// false with a message, so the test asks for some message and not for its wording.
TEST(SamplePathGraphTest, DamagedStoredBytesAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(StartManagedRuntime());
    std::string error;
    int cellsX = 0, cellsZ = 0;
    std::vector<bool> walkable;
    EXPECT_FALSE(ReadSamplePathGridWalkable({1, 2, 3, 4}, cellsX, cellsZ, walkable, error));
    EXPECT_FALSE(error.empty());
}

// The sample's quay: the keeper and the lighthouse door stand on free cells,
// the stack's row is blocked but for the way round its right end.
TEST(SamplePathGraphTest, TheSampleGridLeavesTheKeeperAWayRoundTheStack)
{
    ASSERT_NO_FATAL_FAILURE(StartManagedRuntime());
    SampleProject project;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
    // The list's size stands for no grid found, and the assertion after the loop rejects it before
    // it is used as an index.
    size_t grid = project.level0.size();
    // These point into the project's node list, which must not grow or shrink while they are in
    // use; the bake takes it as const.
    const SampleSceneNode* stack = nullptr;
    const SampleSceneNode* keeper = nullptr;
    for (size_t i = 0; i < project.level0.size(); ++i)
    {
        const SampleSceneNode& node = project.level0[i];
        if (node.hasPathGrid)
            grid = i;
        if (node.name == "CrateStack")
            stack = &node;
        if (node.name == "Keeper")
            keeper = &node;
    }
    ASSERT_LT(grid, project.level0.size());
    ASSERT_NE(nullptr, stack);
    ASSERT_NE(nullptr, keeper);
    // Without the mark the keeper would get no seeker, and a free way round the stack would be of
    // no use to it.
    EXPECT_TRUE(keeper->pathSeeker);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(BakeSamplePathGrid(project.level0, grid, bytes, error)) << error;
    int cellsX = 0, cellsZ = 0;
    std::vector<bool> walkable;
    ASSERT_TRUE(ReadSamplePathGridWalkable(bytes, cellsX, cellsZ, walkable, error)) << error;
    const SampleSceneNode& ground = project.level0[grid];
    const SamplePathGrid& settings = ground.pathGrid;
    // Turns a world position into the flag of the cell that holds it, undoing the grid's layout
    // from its centre and size.
    auto free = [&](float x, float z)
    {
        // Floor and not a plain cast, which rounds towards zero and would take a point half a cell
        // outside the near edge for cell 0. On a ground at 0 that is 4 wide with cells of 1, x =
        // 0.5 gives (0.5 + 2) / 1 = 2.5, so cell 2.
        const int cx = int(std::floor((x - (ground.position[0] - settings.width / 2)) / settings.nodeSize));
        const int cz = int(std::floor((z - (ground.position[2] - settings.depth / 2)) / settings.nodeSize));
        EXPECT_TRUE(cx >= 0 && cz >= 0 && cx < cellsX && cz < cellsZ) << x << ", " << z;
        // The same row by row order in which the flags were read.
        return walkable[size_t(cz * cellsX + cx)];
    };
    EXPECT_TRUE(free(keeper->position[0], keeper->position[2]));
    // The door: the lighthouse's position and the door's own below it.
    EXPECT_TRUE(free(-3.0f, 8.0f));
    const float z = stack->position[2];
    // The box's own right edge; the clearance that the bake adds to it is added in the comparison
    // below.
    const float right = stack->position[0] + stack->pathObstacle[0];
    // Walks the cell centres of the stack's row, starting half a cell in from the left edge. Each
    // must be free exactly when it lies beyond the right edge plus clearance, so the cells to the
    // left of the stack have to be blocked too, and an obstacle moved or resized in the sample can
    // fail this.
    for (float x = ground.position[0] - settings.width / 2 + settings.nodeSize / 2;
         x < ground.position[0] + settings.width / 2; x += settings.nodeSize)
        EXPECT_EQ(x > right + settings.clearance, free(x, z)) << "x = " << x;
}
} // namespace sample_path_graph_tests
