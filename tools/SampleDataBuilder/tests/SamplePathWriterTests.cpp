// A scene that asks for pathfinding, written by a builder linked without the
// pathfinding writer: refused with the object named, nothing half written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempFolder.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

namespace sample_path_writer_tests
{
TEST(SamplePathWriterTest, PathfindingWithoutTheWriterIsRefused)
{
    for (const char* scene : {"Ground 0 0 0 pathGrid=4,4,1\n", "Ground 0 0 0\nWalker 1 0 1 pathSeeker=true\n"})
    {
        const TempFolder temp("dazaz-sample-nopath");
        SampleProject project;
        project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}};
        std::string error;
        ASSERT_TRUE(ParseSceneText(scene, project.level0, error)) << error;
        EXPECT_FALSE(WriteSampleData(project, temp.path() + "/Data", error)) << scene;
        const SampleSceneNode& node = project.level0.back();
        EXPECT_EQ("level0.txt:" + std::to_string(node.line) + ": " + node.name +
                      ": the scene asks for pathfinding, which this tool was built without",
                  error);
        EXPECT_FALSE(std::filesystem::exists(temp.path() + "/Data/level0"));
    }
}
} // namespace sample_path_writer_tests
