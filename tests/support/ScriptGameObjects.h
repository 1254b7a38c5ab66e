#pragma once

// Game objects that managed code made in a test. The executable links the
// managed engine.

#include "managed/engine/Component.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/System/Type.h"

// The engine keeps game objects across tests: destroys every live one, so
// each test leaves none.
inline void DestroyAllScriptGameObjects()
{
    System::ArrayOf<DazazEngine::Object*>* all =
        DazazEngine::Resources::FindObjectsOfTypeAll(System::Type::Of<DazazEngine::GameObject>());
    if (all == nullptr)
        return;
    for (DazazEngine::Object* go : *all)
        if (DazazEngine::Object::ObjectToBool(go))
            DazazEngine::Object::DestroyImmediate(go, false);
}
