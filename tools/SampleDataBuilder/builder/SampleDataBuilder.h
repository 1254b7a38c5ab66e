#pragma once

#include <map>
#include <string>
#include <vector>

// The sample project as read from its text sources, and the writing of the
// player's data folder from it.
//
// "ProjectSettings.txt": lines "key = value" ("#" starts a comment line);
// "startupScripts" (a list) gives the first scene a script host that requires
// those scripts from the data folder's "Scripts", which holds the files of
// the project's "Scripts" folder.
// "Scenes/level0.txt": one game object a line, "Name x y z", indented by two
// spaces per level below its parent; "Name x y z ScriptClass" also binds a
// script object of that class to the game object, through the script
// component class that "Scripts/ScriptClassMap.json" names for it;
// "Name x y z Camera" gives the game object a camera.
struct SampleSceneNode
{
    std::string name;
    int depth = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    std::string scriptClass;
    std::string componentClass;
    // "Camera" in the script class place gives the node a camera.
    bool camera = false;
};

struct SampleProject
{
    std::map<std::string, std::string> settings;
    std::vector<SampleSceneNode> level0;
    std::vector<std::string> startupScripts;
    std::string scriptsFolder;
};

// Parses the texts; false with a message naming the file and line.
bool ParseProjectSettings(const std::string& text, std::map<std::string, std::string>& settings, std::string& error);
bool ParseSceneText(const std::string& text, std::vector<SampleSceneNode>& nodes, std::string& error);
bool ReadSampleProject(const std::string& sampleFolder, SampleProject& project, std::string& error);

// Which files WriteSampleData writes (tests leave some out).
struct SampleDataFiles
{
    bool globalManagers = true;
    bool globalManagersAssets = true;
    bool level0 = true;
    // "dazaz default resources": the built-in font "Arial.ttf".
    bool defaultResources = true;
    // Packs the written files into the player data archive "data.dazaz3d"
    // (LZ4 chunks) and removes the loose copies.
    bool archive = false;
    // The script host runs precompiled scripts: the project's ".js" files are
    // left out and the precompiled ones come with extraScripts.
    bool precompiledScripts = false;
    // Further files for "Scripts" (the generated script glue, precompiled
    // scripts).
    std::vector<std::string> extraScripts;
};

// Writes the data folder (created when missing). Sets up the object world it
// needs and takes it down again. False with a message on failure.
bool WriteSampleData(const SampleProject& project, const std::string& dataFolder, std::string& error,
                     const SampleDataFiles& files = SampleDataFiles());
// Moves the data files present in the folder into "data.dazaz3d".
bool PackSampleDataArchive(const std::string& dataFolder, std::string& error);
