#pragma once

#include "Runtime/serialize/json/JsonDocument.h"
#include "managed/engine/Component.h"
#include "platform/ro2ded/ClassOf.h"
#include "plugins/pathfinding/GraphJsonConverters.h"

namespace Pathfinding
{
// Keeps a lasting identifier text on a game object so that saved graph
// settings can find the object again after a reload.
struct PersistentObjectId : DazazEngine::MonoBehaviour
{
    System::String* idText = nullptr;

    System::String* GetIdText() { return idText; }
    // A missing or duplicated identifier is replaced by a fresh one.
    void EnsureUniqueId();
    void Awake() { EnsureUniqueId(); }

    static void DefineClass(ro2ded::ClassBuilder<PersistentObjectId>& c);
};

namespace SceneObjectJsonKeys
{
constexpr const char* kName = "name";
constexpr const char* kType = "type";
constexpr const char* kId = "id";
} // namespace SceneObjectJsonKeys

// References to engine objects in graph settings: the object's name, type
// name and, for scene objects, the identifier kept by the PersistentObjectId
// of its game object (added when missing: writing changes the scene).
// Reading finds the holder of that identifier among the live ones, else a
// loadable resource of that name.
struct SceneObjectJsonConverter
{
    static void Write(GraphJsonWriter& out, DazazEngine::Object* value);
    // kind: the declared type of the member being read.
    static DazazEngine::Object* Read(RuntimeClass* kind, const JsonValue& map);
};
} // namespace Pathfinding
