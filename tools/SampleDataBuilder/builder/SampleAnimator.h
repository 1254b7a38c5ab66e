#pragma once

#include <functional>
#include <string>

class GameObject;
class Object;
class SampleSceneAssets;
struct SampleSceneNode;

// The sample's animator controllers, each described by a text of the project
// ("Animators/<Name>.txt"), one item a line ("#" starts a comment line):
//   parameter <name> <default>      a float parameter
//   clip <name> <seconds> [loop] [height=<path>,<base>,<amplitude>]
//                                   a clip of that length; "height" sways
//                                   the local position of the object at the
//                                   path below the animator's (0, base +
//                                   amplitude * sin(2 pi t / seconds), 0);
//                                   without it the clip has no curves and
//                                   names what a skeleton plays
//   state <name> <clip>             the first state is the default
//   transition <from> <to> <seconds> <parameter> <|> <threshold>
//                                   a cross-fade of that fixed length
// Names are written as the text gives them: a state or clip that the
// controller does not have is stored as such, and the player refuses it.
//
// Adds an Animator over the controller node.animator names to the game
// object; the controller and its clips go to the assets record. False with a
// message naming the file and line.
bool AddSampleAnimator(GameObject& go, const SampleSceneNode& node, SampleSceneAssets& assets,
                       const std::function<void(Object*)>& add, std::string& error);
