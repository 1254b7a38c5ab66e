// The start-up road's bundle and content folder as the data builder writes
// them from the sample's road folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/CodeSigning/verify/CodeSignature.h"
#include "tests/support/TempFolder.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"
#include "tools/SampleDataBuilder/road/SampleRoadContent.h"

namespace
{
namespace fs = std::filesystem;

const std::string kSample = DAZAZ_SAMPLE_FOLDER;

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A copy of the sample's road folder, to change a file of.
std::string CopyOfTheRoad(const TempFolder& temp)
{
    const std::string road = temp.path() + "/Road";
    fs::copy(kSample + "/Road", road, fs::copy_options::recursive);
    return road;
}
} // namespace

TEST(SampleRoadContentTest, ReadsTheSampleRoad)
{
    SampleRoad road;
    std::string error;
    ASSERT_TRUE(ReadSampleRoad(kSample + "/Road", road, error)) << error;
    EXPECT_EQ((std::vector<std::string>{"JsBindings", "GameMain"}), road.startupScripts);
    EXPECT_EQ("content/res/ios/assets", road.assetFolder);
    EXPECT_EQ(3u, road.loadingPictures.size());
    bool bootstrap = false, uiRoot = false;
    for (const SampleSceneNode& node : road.scene)
    {
        bootstrap = bootstrap || node.componentClass == "GameBootstrap";
        uiRoot = uiRoot || node.componentClass == "UIRoot";
    }
    EXPECT_TRUE(bootstrap);
    // The loading screen is placed under the scene's UI root.
    EXPECT_TRUE(uiRoot);
}

// A settings file that would write outside the content folder, or names
// nothing to run, is refused with the reason.
TEST(SampleRoadContentTest, BadRoadSettingsAreRefusedWithTheReason)
{
    struct Case
    {
        const char* settings;
        const char* error;
    };
    const Case cases[] = {
        {"startupScripts = a\nassetFolder = x\nsize = 3\n", "Road.txt: unknown setting 'size'"},
        {"startupScripts = a\nassetFolder = ../up\n",
         "Road.txt: 'assetFolder' must name a folder inside the content folder"},
        {"startupScripts = a\nassetFolder = /abs\n",
         "Road.txt: 'assetFolder' must name a folder inside the content folder"},
        {"startupScripts = a\n", "Road.txt: 'assetFolder' must name a folder inside the content folder"},
        {"assetFolder = x\n", "Road.txt: 'startupScripts' lists no script"},
        {"startupScripts = a\nassetFolder = x\nloadingPictures = ../secret.png\n",
         "Road.txt: the loading picture '../secret.png' is not a file of the project's Textures"},
        {"startupScripts = a\n= x\n", "Road.txt:2: expected 'key = value'"},
    };
    for (const Case& c : cases)
    {
        const TempFolder temp("dazaz-road-settings");
        const std::string road = CopyOfTheRoad(temp);
        WriteText(road + "/Road.txt", c.settings);
        SampleRoad read;
        std::string error;
        EXPECT_FALSE(ReadSampleRoad(road, read, error)) << c.settings;
        EXPECT_EQ(c.error, error) << c.settings;
    }
}

TEST(SampleRoadContentTest, WritesTheBundleAndTheContentForTheHost)
{
    const TempFolder temp("dazaz-road");
    SampleProject project;
    SampleRoad road;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(kSample, project, error)) << error;
    ASSERT_TRUE(ReadSampleRoad(kSample + "/Road", road, error)) << error;
    const std::string data = temp.path() + "/bundle/Data";
    const std::string content = temp.path() + "/content";
    ASSERT_TRUE(WriteSampleRoad(project, road, data, content, "127.0.0.1:5555", SampleDataFiles(), error)) << error;

    // The streamed configuration and the server's texts name the host.
    for (const std::string& text :
         {ReadText(data + "/Raw/GameConfig.json"), ReadText(content + "/res/ios/launchinfo.json"),
          ReadText(content + "/res/ios/serverlist.json")})
    {
        EXPECT_NE(std::string::npos, text.find("127.0.0.1:5555")) << text;
        EXPECT_EQ(std::string::npos, text.find("{contentHost}")) << text;
    }
    // The global managers' resource table lists the loading screen and the
    // message box of the resources file, which holds the prefabs.
    const std::string managers = ReadText(data + "/globalgamemanagers");
    EXPECT_NE(std::string::npos, managers.find("resources.assets"));
    EXPECT_NE(std::string::npos, managers.find("ui/loadingscreen"));
    EXPECT_NE(std::string::npos, managers.find("ui/messagebox"));
    // The shaders engine code looks up by name are stored with the managers,
    // as the game's own data has them: the game's canvases and GUI draw from
    // the fetched scene with them.
    for (const char* shader : {"UI/Default", "Hidden/Internal-GUITextureClipText", "Hidden/Internal-GUITextureClip",
                               "Hidden/Internal-ScreenSpaceShadows"})
        EXPECT_NE(std::string::npos, managers.find(shader)) << shader;
    const std::string resources = ReadText(data + "/resources.assets");
    for (const char* part : {"LoadingScreenView", "LoadingScreen", "UIPanel", "UILabel", "UITexture", "Frame", "PanelA",
                             "PanelB", "Status", "Picture", "Background", "Build", "MessageBox", "Message",
                             "FirstButton", "SecondButton", "UIButton"})
        EXPECT_NE(std::string::npos, resources.find(part)) << part;
    // The first scene carries the bootstrap and no script host of its own;
    // the scripts are the road's.
    const std::string level0 = ReadText(data + "/level0");
    EXPECT_NE(std::string::npos, level0.find("GameBootstrap"));
    EXPECT_NE(std::string::npos, level0.find("UIRoot"));
    EXPECT_EQ(std::string::npos, level0.find("JsEngineHost"));
    EXPECT_TRUE(fs::exists(data + "/Scripts/GameMain.js"));
    // The built-in resources carry the GUI's default skin, which the game's
    // overlay begins its GUI passes with.
    EXPECT_NE(std::string::npos, ReadText(data + "/dazaz default resources").find("GameSkin"));
    // The game's scripts, their class map and the sound its scene streams
    // ship with the application; its scene comes as a bundle.
    EXPECT_TRUE(fs::exists(data + "/Scripts/main.js"));
    EXPECT_NE(std::string::npos, ReadText(data + "/Scripts/ScriptClassMap.json").find("LighthouseLamp"));
    EXPECT_GT(fs::file_size(data + "/Bell.wav"), 0u);
    // What the loader reads from the package, and the loading pictures.
    EXPECT_GT(fs::file_size(data + "/Raw/bundles.zbin"), 0u);
    EXPECT_TRUE(fs::exists(data + "/Raw/packed.zjson"));
    for (int i = 1; i <= 3; ++i)
    {
        const std::string picture = ReadText(data + "/Raw/Textures/loading_" + std::to_string(i) + ".jpg");
        ASSERT_GE(picture.size(), 3u) << i;
        EXPECT_EQ("\xFF\xD8\xFF", picture.substr(0, 3)) << i;
    }
    // The index of the version record's revision, the two root bundles (the
    // game root's with the script host) and the game's scene bundle, named
    // after the project's scene.
    const std::string assets = content + "/content/res/ios/assets";
    EXPECT_GT(fs::file_size(assets + "/index/index_1.zbin"), 0u);
    // Beside it, the build's signature of its bytes, which the player asks for.
    const std::string index = ReadText(assets + "/index/index_1.zbin");
    const std::string signature = ReadText(assets + "/index/index_1.zbin.sig");
    ASSERT_EQ(codesign::kSignatureBytes, signature.size());
    EXPECT_TRUE(codesign::Verify(reinterpret_cast<const uint8_t*>(index.data()), index.size(),
                                 reinterpret_cast<const uint8_t*>(signature.data())));
    for (const char* bundle : {"gameroot_1", "scriptroot_1", "scene/harbour_1"})
        EXPECT_EQ("DazazFS", ReadText(assets + "/" + bundle).substr(0, 7)) << bundle;
    EXPECT_FALSE(fs::exists(assets + "/scene/harbour_1.level"));
    EXPECT_FALSE(fs::exists(assets + "/scene/harbour_1.serialized"));
}

TEST(SampleRoadContentTest, ABadHostOrVersionRecordWritesNoContent)
{
    struct Case
    {
        const char* host;
        const char* record; // null: the sample's
        std::string error;
    };
    const Case cases[] = {
        {"127.0.0.1:80\"", nullptr,
         "the content host '127.0.0.1:80\"' is no host name or address with an optional port"},
        {"", nullptr, "the content host '' is no host name or address with an optional port"},
        {"127.0.0.1:1", "{\"versionNumber\":1}", "/content/content/res/ios/assets/version_0.dat: no index revision"},
        {"127.0.0.1:1", "not json", "cannot read the version record "},
    };
    SampleProject project;
    std::string error;
    ASSERT_TRUE(ReadSampleProject(kSample, project, error)) << error;
    for (const Case& c : cases)
    {
        const TempFolder temp("dazaz-road-bad");
        const std::string folder = CopyOfTheRoad(temp);
        if (c.record != nullptr)
            WriteText(folder + "/Content/content/res/ios/assets/version_0.dat", c.record);
        SampleRoad road;
        ASSERT_TRUE(ReadSampleRoad(folder, road, error)) << error;
        error.clear();
        const std::string content = temp.path() + "/content";
        EXPECT_FALSE(WriteSampleRoad(project, road, temp.path() + "/Data", content, c.host, SampleDataFiles(), error))
            << c.host;
        EXPECT_NE(std::string::npos, error.find(c.error)) << error;
        EXPECT_FALSE(fs::exists(content + "/content/res/ios/assets/gameroot_1")) << c.host;
    }
}
