#pragma once

#include "platform/ro2ded/System/Object.h"
#include "plugins/pathfinding/Path.h"

namespace Pathfinding
{
// Where path threads leave finished paths for the main thread. The chain is
// made of the paths' own next links; any thread may push or pop.
struct LockedPathStack : System::Object
{
    Path* head = nullptr;
    // head moves between the path threads and the main thread with every
    // push and take; the lock object's address is read as often and never
    // changes. Apart, it stays in every pusher's cache.
    char headGap[64] = {};
    System::Object* lockObject = nullptr;
    char fieldsEnd[64] = {};

    LockedPathStack();
    void Push(Path* path);
    // The whole chain, most recently pushed first; the stack is left empty.
    Path* PopAll();

    static void DefineClass(ro2ded::ClassBuilder<LockedPathStack>& c);
};
} // namespace Pathfinding
