#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"
#include "tools/SampleDataBuilder/builder/SampleDataBuilder.h"

class Object;

// The start-up road's content: a bundle whose first scene carries the game's
// bootstrap, and the folder the content server serves to it. Read from a
// road folder beside the sample project ("sample/Road"):
//
// "Road.txt": "key = value" lines ("#" starts a comment line):
//   startupScripts = a, b   the scripts the game root's script host requires
//                           from the data folder's "Scripts", in order
//   assetFolder = <path>    the folder of the content tree that holds the
//                           loader's version records; the bundle index and
//                           the root bundles are written into it
//   loadingPictures = a.png, b.png, c.png   PNG files of the project's
//                           "Textures", written as the loading screen's
//                           pictures "Raw/Textures/loading_<n>.jpg" (the
//                           screen picks one of three)
// "Scenes/level0.txt": the bundle's first scene, in the scene text form
//   (SampleDataBuilder.h); its node with "component=GameBootstrap" starts the
//   road.
// "Scripts/": the road's scripts, copied into the data folder's "Scripts"
//   over the project's own (the game's scripts and type lists ship with the
//   application).
// "Raw/": the streamed files, copied into the data folder's "Raw".
// "Content/": the content server's files, copied into the content folder.
// In the texts of "Raw/" and "Content/" "{contentHost}" stands for the
// content server's "host:port".
//
// The builder adds what code makes: the resources file "resources.assets"
// with the loading screen prefab (listed in the global managers' resource
// table), the empty shipped bundle index and packed table in "Raw", and in
// the content folder the bundle index of the version record's revision, the
// two root bundles, "GameRoot" (with the script host) and "ScriptRoot", and
// the project's first scene with its script host as the scene bundle named
// after the project's scene ("scene/harbour"), which the road's scripts load;
// the sounds that scene streams go into the data folder.
struct SampleRoad
{
    std::string folder;
    std::vector<SampleSceneNode> scene;
    std::vector<std::string> startupScripts;
    std::string assetFolder;
    std::vector<std::string> loadingPictures;
};

// False with a message naming the file and line.
bool ReadSampleRoad(const std::string& roadFolder, SampleRoad& road, std::string& error);

// Writes the road bundle's data folder (the sample's settings, shaders and
// built-in resources with the road's scene, scripts and resources) and the
// content folder, with contentHost ("127.0.0.1:8642") in place of
// "{contentHost}". files.extraScripts join the scripts; the scene's own
// script host and the data archive are not used. False with a message.
bool WriteSampleRoad(const SampleProject& project, const SampleRoad& road, const std::string& dataFolder,
                     const std::string& contentFolder, const std::string& contentHost, const SampleDataFiles& files,
                     std::string& error);
