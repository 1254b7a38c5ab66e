#pragma once

#include "managed/engine/Object.h"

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

    static UIToolkitHost& Get();

    static void AddAtlasUser(DazazEngine::Object* atlas, System::Object* owner);
    static void RemoveAtlasUser(DazazEngine::Object* atlas, System::Object* owner);
    static void ShowDebugEvents(bool show);
    static void ToolkitDefined();
};
