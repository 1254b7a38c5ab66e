#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class GameObject;
class Object;
class SampleSceneAssets;
struct SampleSceneNode;

// The sample's skeletons, made by the builder: the setup data and clips in
// the skeleton JSON form and the binary form (one description, two
// writers), the atlas text and its page, drawn here.
struct SampleSkeletonFiles
{
    // The names the files carry as text assets; the binary form's holds
    // ".skel", which is how a data asset tells the forms apart.
    std::string jsonName;
    std::string binaryName;
    std::string atlasName;
    std::string json;
    std::vector<std::uint8_t> binary;
    std::string atlas;
    // The page: its texture name (the atlas text names it with ".png"),
    // size and RGBA pixels from the top row down, as the atlas text counts.
    std::string pageName;
    int pageWidth = 0;
    int pageHeight = 0;
    std::vector<std::uint8_t> pagePixels;
};

// "Keeper": the harbour keeper, eight bones (root, hip, torso, head, two
// arms, two legs), six slots, the skins "keeper" and "fisher" (a region
// each for head, torso, arm and leg), the clips "walk" and "idle". False
// for a name the builder has no skeleton of.
bool MakeSampleSkeleton(const std::string& name, SampleSkeletonFiles& files);

// The skeleton of node.skeleton on the game object: its text assets, the
// page texture with its material (the project's "Harbour/Skeleton" shader),
// the atlas and skeleton data assets (kept in the assets record), and the
// mesh filter, mesh renderer and skeleton animation component on the object
// (given to `add`), showing node.skin and playing node.animation in a loop;
// with node.animator a skeleton animator, which plays the clips of the
// object's animator (added before it) instead.
// False with a message.
bool AddSampleSkeleton(GameObject& go, const SampleSceneNode& node, SampleSceneAssets& assets,
                       const std::function<void(Object*)>& add, std::string& error);
