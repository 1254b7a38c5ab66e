#pragma once

// A script object's settings from its scene line: "set.<name>=<value>" on a
// script-class line. The builder writes them into a script of its own beside
// the project's scripts, keyed by the line's object name, which the host runs
// before the project's scripts; the scripts read them with a default that
// gives the type they expect (the sample's main.js, "setting").

#include <string>
#include <vector>

struct SampleSceneNode;
struct SampleProject;

// The generated script's name (without ".js"), as the host's list names it.
extern const char* const kSampleSceneSettingsScript;
// The attribute prefix that marks a setting.
extern const char* const kSampleSettingPrefix;

// A "set.<name>=<value>" field of a scene line (the prefix already seen);
// false with a problem text when the name or the line does not take it.
bool ApplySampleSceneSetting(const std::string& key, const std::string& value, SampleSceneNode& node,
                             std::string& problem);
// The scene's settings against the whole scene: the object of a line with
// settings has a name no other line has, and a reference ("@Name") names
// one object. False with a message naming the line(s).
bool CheckSampleSceneSettings(const std::vector<SampleSceneNode>& nodes, std::string& error);
// The generated script's text: "var sceneSettings = {...};".
std::string SampleSceneSettingsScript(const std::vector<SampleSceneNode>& nodes);
// The script host's start-up list: the project's, with the settings script
// after the generated glue (first when the list has no glue).
std::vector<std::string> SampleHostScripts(const SampleProject& project);
