#pragma once

#include "managed/engine/Object.h"

// The managed classes of engine components. Their wrappers are made by the
// engine (no constructor creates a native object).
namespace DazazEngine
{
struct GameObject;
struct Transform;

struct Component : Object
{
    static void DefineClass(ro2ded::ClassBuilder<Component>& c);
};

struct Behaviour : Component
{
    static void DefineClass(ro2ded::ClassBuilder<Behaviour>& c);
};

struct MonoBehaviour : Behaviour
{
    static void DefineClass(ro2ded::ClassBuilder<MonoBehaviour>& c);
};

struct ScriptableObject : Object
{
    static void DefineClass(ro2ded::ClassBuilder<ScriptableObject>& c);
};

struct GameObject : Object
{
    static void DefineClass(ro2ded::ClassBuilder<GameObject>& c);
};
} // namespace DazazEngine
