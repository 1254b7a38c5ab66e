#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"

class GameObject;
class Object;
struct SampleSceneNode;

// The scene's pathfinding: the node marked "pathGrid" carries the
// pathfinding manager with one grid graph over the ground around it, baked
// here (every cell walkable but those under a "pathObstacle" box, grown by
// the clearance) and stored with its nodes, so that the player searches the
// same graph on every run without scanning physics; a node marked
// "pathSeeker" carries a seeker that scripts ask for paths; a "pathAgent"
// node an avoidance controller, and then the grid's node the scene's
// avoidance simulation too.

// The grid's stored bytes for a manager at the grid node: the cells' walkable
// flags and links. Empty with a message when the scene's boxes do not fit.
bool BakeSamplePathGrid(const std::vector<SampleSceneNode>& nodes, size_t gridNode, std::vector<uint8_t>& bytes,
                        std::string& error);

// Walkable flags of a baked grid, row by row from the grid's near left
// corner (tests read what the builder baked).
bool ReadSamplePathGridWalkable(const std::vector<uint8_t>& bytes, int& cellsX, int& cellsZ,
                                std::vector<bool>& walkable, std::string& error);

// The data builder's pathfinding writer (SampleDataWriter.h): the manager
// on the "pathGrid" node with the baked grid as its stored data, a seeker on
// every "pathSeeker" node, the avoidance simulation and a controller on
// every "pathAgent" node; their script assets go into madeObjects.
bool WriteSamplePathComponents(const std::vector<SampleSceneNode>& nodes, const std::vector<GameObject*>& objects,
                               std::vector<std::pair<SInt64, Object*>>& entries, std::vector<Object*>& madeObjects,
                               std::string& error);
