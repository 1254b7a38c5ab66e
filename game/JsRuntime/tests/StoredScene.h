#pragma once

// The pieces of a scene that a test writes with the project's writer and
// then loads: scripts, active game objects and their script components.

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "tests/support/ObjectWorld.h"

namespace stored_scene
{
// The script of a class, ready to be stored.
inline MonoScript* ReadyScript(const char* className, const char* nameSpace, const char* assembly)
{
    MonoScript* script = CreateObject<MonoScript>();
    script->Init(className, nameSpace, assembly, false);
    script->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return script;
}

// A game object with its transform, stored active; being active before any
// script component is added, it wakes none of them here.
inline GameObject* ActiveObject(const char* name, Transform*& transform)
{
    GameObject* go = CreateObject<GameObject>();
    go->SetName(name);
    transform = CreateObject<Transform>();
    go->AddComponentNoAwake(transform);
    go->SetActive(true);
    return go;
}

// A component running the script on the game object.
inline MonoBehaviour* AddBehaviour(GameObject* go, MonoScript* script)
{
    MonoBehaviour* behaviour = CreateObject<MonoBehaviour>();
    go->AddComponentNoAwake(behaviour);
    behaviour->SetScript(PPtr<MonoScript>(script));
    return behaviour;
}
} // namespace stored_scene
