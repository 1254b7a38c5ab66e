#pragma once

#include "plugins/pathfinding/CorridorPart.h"

namespace DazazEngine
{
struct Transform;
}

namespace Pathfinding
{
struct GraphNode;
struct Link2;

// A link of a corridor path, with the end where the agent enters first.
struct LinkTraversal : CorridorPart
{
    Link2* link = nullptr;
    DazazEngine::Transform* first = nullptr;
    DazazEngine::Transform* second = nullptr;
    bool reverse = false;

    LinkTraversal* Initialize(Link2* link, GraphNode* node);
    void OnEnterPoolOwn() { link = nullptr; }

    static void DefineClass(ro2ded::ClassBuilder<LinkTraversal>& c);
};
} // namespace Pathfinding
