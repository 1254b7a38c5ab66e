#pragma once

#include <cstdint>

#include "managed/engine/Component.h"
#include "platform/ro2ded/System/String.h"

// What scripts do with components named by script class.
struct ScriptComponentApi
{
    // Adds the component a script names to the game object: a managed
    // component type as itself, a script class through the forwarding class
    // the script-class map gives it (the base forwarding class, after a
    // warning, when the map has none), bound at once. The script object id
    // of the new component; 0 when none was added or it did not bind.
    static int32_t AddComponent(DazazEngine::GameObject* go, System::String* name);
};
