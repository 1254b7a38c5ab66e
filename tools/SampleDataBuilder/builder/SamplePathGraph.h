#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/core/Types.h"

class GameObject;
class MonoScript;
class Object;
struct SampleSceneNode;

// The scene's pathfinding: the node marked "pathGrid" carries the
// pathfinding manager with one grid graph over the ground around it, baked
// here (every cell walkable but those under a "pathObstacle" box, grown by
// the clearance) and stored with its nodes, so that the player searches the
// same graph on every run without scanning physics; a node marked
// "pathSeeker" carries a seeker that scripts ask for paths.
struct SamplePathGrid
{
    // The grid's cells: the world size of the covered rectangle, the cell
    // size, the clearance kept round obstacles.
    float width = 0.0f;
    float depth = 0.0f;
    float nodeSize = 1.0f;
    float clearance = 0.0f;
};

// The grid's stored bytes for a manager at the grid node: the cells' walkable
// flags and links. Empty with a message when the scene's boxes do not fit.
bool BakeSamplePathGrid(const std::vector<SampleSceneNode>& nodes, size_t gridNode, std::vector<uint8_t>& bytes,
                        std::string& error);

// Walkable flags of a baked grid, row by row from the grid's near left
// corner (tests read what the builder baked).
bool ReadSamplePathGridWalkable(const std::vector<uint8_t>& bytes, int& cellsX, int& cellsZ,
                                std::vector<bool>& walkable, std::string& error);

class SamplePathComponents
{
public:
    // Adds the manager and seeker components to the nodes' game objects and
    // their entries (after the entries already there); false with a message.
    bool Add(const std::vector<SampleSceneNode>& nodes, const std::vector<GameObject*>& objects,
             std::vector<std::pair<SInt64, Object*>>& entries, std::string& error);
    // After the game objects (which take the components along) are gone.
    void DeleteScripts();

private:
    std::vector<MonoScript*> m_Scripts;
};
