#pragma once

#include "managed/engine/Object.h"

namespace DazazEngine
{
struct GameObject;
}

// What the toolkit asks of the game it runs in. The game installs its entries
// at start-up (Get() is the one record); an entry left empty skips its step,
// so the toolkit also runs without a game, as in its own tests.
struct UIToolkitHost
{
    // The game's loader counts the users of each atlas to know when it may
    // unload one: sprites and atlas references report when they take or drop
    // one (a null atlas is passed as it is).
    void (*addAtlasUser)(DazazEngine::Object* atlas, System::Object* owner) = nullptr;
    void (*removeAtlasUser)(DazazEngine::Object* atlas, System::Object* owner) = nullptr;
    // The event camera switches the game's debug read-out of its events.
    void (*showDebugEvents)(bool show) = nullptr;
    // Once the toolkit's classes are being defined: the game connects what
    // reads the toolkit's state (the debug read-out of the event camera).
    void (*toolkitDefined)() = nullptr;
    // The game's hierarchy path of an object, root first, for the toolkit's
    // error texts.
    System::String* (*hierarchyPath)(DazazEngine::GameObject* go) = nullptr;

    static UIToolkitHost& Get();

    static void AddAtlasUser(DazazEngine::Object* atlas, System::Object* owner);
    static void RemoveAtlasUser(DazazEngine::Object* atlas, System::Object* owner);
    static void ShowDebugEvents(bool show);
    static void ToolkitDefined();
    // Without the game's entry the path is empty.
    static System::String* HierarchyPath(DazazEngine::GameObject* go);
};
