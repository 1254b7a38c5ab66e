#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

namespace
{
struct ParseCase
{
    const char* name;
    const char* text;
    const char* error; // null: parses
};

class SceneTextTest : public ::testing::TestWithParam<ParseCase>
{
};

std::string TempFolder()
{
    char pattern[] = "/tmp/dazaz-sample-XXXXXX";
    return mkdtemp(pattern);
}

std::vector<unsigned char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

TEST_P(SceneTextTest, ParsesOrNamesTheFault)
{
    const ParseCase& c = GetParam();
    std::vector<SampleSceneNode> nodes;
    std::string error;
    const bool parsed = ParseSceneText(c.text, nodes, error);
    if (c.error == nullptr)
        EXPECT_TRUE(parsed) << error;
    else
    {
        EXPECT_FALSE(parsed);
        EXPECT_EQ(c.error, error);
    }
}

constexpr const char* kNodeLineError = "level0.txt:1: expected 'Name x y z' or 'Name x y z ScriptClass'";

INSTANTIATE_TEST_SUITE_P(
    Texts, SceneTextTest,
    ::testing::Values(ParseCase{"Hierarchy", "# c\nA 0 0 0\n  B 1 2 3\n    C 0 0 0\n  D 0 0 0\nE 0 0 0\n", nullptr},
                      ParseCase{"OddIndent", "A 0 0 0\n   B 0 0 0\n", "level0.txt:2: indent by two spaces per level"},
                      ParseCase{"SkippedLevel", "A 0 0 0\n    B 0 0 0\n",
                                "level0.txt:2: a child must directly follow its parent's level"},
                      ParseCase{"ChildFirst", "  A 0 0 0\n",
                                "level0.txt:1: a child must directly follow its parent's level"},
                      ParseCase{"ScriptClass", "A 0 0 0 Lamp\n  B 0 0 0\n", nullptr},
                      ParseCase{"MissingCoordinate", "A 0 0\n", kNodeLineError},
                      ParseCase{"ExtraField", "A 0 0 0 Lamp 9\n", kNodeLineError},
                      ParseCase{"NotANumber", "A 0 x 0\n", kNodeLineError},
                      ParseCase{"CameraNode", "A 0 0 0\n  Eye 0 1 0 Camera\n", nullptr},
                      ParseCase{"FieldAfterCamera", "A 0 0 0 Camera 1\n", kNodeLineError},
                      ParseCase{"Empty", "# nothing\n\n", "level0.txt: the scene has no game object"}),
    [](const ::testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(SampleDataBuilderTest, SceneDepthsAndPositionsAreKept)
{
    std::vector<SampleSceneNode> nodes;
    std::string error;
    ASSERT_TRUE(ParseSceneText("A 1 2 3\n  B -1.5 0 4\nC 0 0 0 Camera\n", nodes, error));
    ASSERT_EQ(3u, nodes.size());
    EXPECT_FALSE(nodes[0].camera);
    EXPECT_TRUE(nodes[2].camera);
    EXPECT_EQ("B", nodes[1].name);
    EXPECT_EQ(1, nodes[1].depth);
    EXPECT_FLOAT_EQ(-1.5f, nodes[1].position[0]);
    EXPECT_FLOAT_EQ(4.0f, nodes[1].position[2]);
    EXPECT_EQ(0, nodes[2].depth);
}

// A scene object's script class gets the component class the project's map
// names, the plain script component without an entry.
TEST(SampleDataBuilderTest, ScriptClassesOfSceneObjectsFindTheirComponentClass)
{
    SampleProject project;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
    int bound = 0;
    for (const SampleSceneNode& node : project.level0)
        if (node.name == "Lighthouse")
        {
            EXPECT_EQ("LighthouseLamp", node.scriptClass);
            EXPECT_EQ("JsBehaviourVisibility", node.componentClass);
            ++bound;
        }
    EXPECT_EQ(1, bound);

    const std::string folder = TempFolder();
    std::filesystem::create_directories(folder + "/Scenes");
    std::filesystem::create_directories(folder + "/Scripts");
    std::ofstream(folder + "/ProjectSettings.txt") << "productName = T\n";
    std::ofstream(folder + "/Scenes/level0.txt") << "A 0 0 0 Unmapped\n";
    std::ofstream(folder + "/Scripts/ScriptClassMap.json") << "{\"Other\": \"JsBehaviourGui\"}";
    SampleProject unmapped;
    ASSERT_TRUE(ReadSampleProject(folder, unmapped, error)) << error;
    EXPECT_EQ("JsBehaviour", unmapped.level0[0].componentClass);
    std::ofstream(folder + "/Scripts/ScriptClassMap.json") << "[1]";
    SampleProject broken;
    EXPECT_FALSE(ReadSampleProject(folder, broken, error));
    EXPECT_EQ("cannot read the script-class map " + folder + "/Scripts/ScriptClassMap.json", error);
    std::filesystem::remove_all(folder);
}

TEST(SampleDataBuilderTest, SettingsLinesNeedAKey)
{
    std::map<std::string, std::string> settings;
    std::string error;
    ASSERT_TRUE(ParseProjectSettings("# comment\n a = b c \n\nx=\n", settings, error));
    EXPECT_EQ("b c", settings["a"]);
    EXPECT_EQ("", settings["x"]);
    EXPECT_FALSE(ParseProjectSettings("a = 1\n= 2\n", settings, error));
    EXPECT_EQ("ProjectSettings.txt:2: expected 'key = value'", error);
    EXPECT_FALSE(ParseProjectSettings("no equals sign\n", settings, error));
}

TEST(SampleDataBuilderTest, WritesTheDataFolderAsSerializedFiles)
{
    const std::string folder = TempFolder();
    SampleProject project;
    project.settings = {{"scenes", "Assets/Scenes/A.dazaz"}, {"graphicsAPIs", "11, 8"}, {"productName", "Test"}};
    std::string error;
    ASSERT_TRUE(ParseSceneText("Root 0 0 0\n  Child 1 0 0\n", project.level0, error));
    ASSERT_TRUE(WriteSampleData(project, folder + "/Data", error)) << error;
    for (const char* name : {"globalgamemanagers", "globalgamemanagers.assets", "level0", "sharedassets0.assets",
                             "dazaz default resources"})
    {
        const std::vector<unsigned char> bytes = ReadBytes(folder + "/Data/" + name);
        // The big-endian header: metadata size, file size, format, data offset.
        ASSERT_GE(bytes.size(), 20u) << name;
        const unsigned fileSize = (bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7];
        EXPECT_EQ(bytes.size(), fileSize) << name;
        unlink((folder + "/Data/" + name).c_str());
    }
    rmdir((folder + "/Data").c_str());
    rmdir(folder.c_str());
}

TEST(SampleDataBuilderTest, BadSettingsWriteNothingAndSayWhy)
{
    struct Case
    {
        std::map<std::string, std::string> settings;
        const char* error;
    };
    const Case cases[] = {
        {{{"scenes", "A"}, {"colour", "red"}}, "unknown setting 'colour'"},
        {{{"scenes", "A"}, {"graphicsAPIs", "11, x"}}, "bad value '11, x' for setting 'graphicsAPIs'"},
        {{{"scenes", "A"}, {"runInBackground", "maybe"}}, "bad value 'maybe' for setting 'runInBackground'"},
        {{{"productName", "No scenes"}}, "the setting 'scenes' lists no scene"},
    };
    for (const Case& c : cases)
    {
        const std::string folder = TempFolder();
        SampleProject project;
        project.settings = c.settings;
        std::string error;
        ParseSceneText("Root 0 0 0\n", project.level0, error);
        EXPECT_FALSE(WriteSampleData(project, folder + "/Data", error));
        EXPECT_EQ(c.error, error);
        EXPECT_NE(0, access((folder + "/Data/globalgamemanagers").c_str(), F_OK));
        rmdir((folder + "/Data").c_str());
        rmdir(folder.c_str());
    }
}

TEST(SampleDataBuilderTest, ReadsTheSampleProject)
{
    SampleProject project;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
    EXPECT_FALSE(project.settings["scenes"].empty());
    EXPECT_GE(project.level0.size(), 3u);
    // The start-up scripts name the script host; they are no player setting.
    EXPECT_EQ((std::vector<std::string>{"JsBindings", "main"}), project.startupScripts);
    EXPECT_EQ(0u, project.settings.count("startupScripts"));
    EXPECT_FALSE(ReadSampleProject("/nonexistent-sample", project, error));
    EXPECT_EQ("cannot read /nonexistent-sample/ProjectSettings.txt", error);
}

// A project with start-up scripts gets a script host in its first scene and
// a "Scripts" folder: the project's script files, as sources or (precompiled)
// without them, plus the extra files.
TEST(SampleDataBuilderTest, ScriptsFolderHoldsSourcesOrPrecompiledScripts)
{
    char pattern[] = "/tmp/dazaz-sample-scripts-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    const std::string extra = folder + "/extra.jsc";
    std::ofstream(extra) << "encoded";
    for (bool precompiled : {false, true})
    {
        SampleProject project;
        std::string error;
        ASSERT_TRUE(ReadSampleProject(DAZAZ_SAMPLE_FOLDER, project, error)) << error;
        SampleDataFiles files;
        files.precompiledScripts = precompiled;
        files.extraScripts = {extra};
        const std::string data = folder + (precompiled ? "/Precompiled" : "/Sources");
        ASSERT_TRUE(WriteSampleData(project, data, error, files)) << error;
        EXPECT_EQ(!precompiled, std::filesystem::exists(data + "/Scripts/main.js"));
        EXPECT_TRUE(std::filesystem::exists(data + "/Scripts/ExcludedTypes.json"));
        EXPECT_TRUE(std::filesystem::exists(data + "/Scripts/extra.jsc"));
        std::ifstream level0(data + "/level0", std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(level0)), std::istreambuf_iterator<char>());
        EXPECT_NE(std::string::npos, bytes.find("JsEngineHost"));
    }
    std::filesystem::remove_all(folder);
}
