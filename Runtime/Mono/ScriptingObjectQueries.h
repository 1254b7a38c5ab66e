#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/core/object/InstanceID.h"
#include "Runtime/scripting/ScriptingTypes.h"

class GameObject;
class Object;
struct TypeRecord;

// The shared work behind the script API's component queries, object
// searches, destruction and script-object creation. The internal calls of
// GameObject, Component, Object and ScriptableObject convert their
// arguments and call these.

// One component query. Direction 0 walks the root and its descendants, 1
// the root and its ancestors.
struct ComponentQuery
{
    GameObject* root = nullptr;
    ScriptingObjectPtr type = nullptr;       // System.Type
    ScriptingObjectPtr resultList = nullptr; // a List<T> to fill, or null
    uint8_t recursive = 0;
    uint8_t single = 0;
    uint8_t includeInactive = 0;
    int32_t direction = 0;
    uint8_t typedArray = 0;
    // The result list is cleared before it is filled (its old items let go
    // of, past the new count too).
    uint8_t clearList = 0;
};

// Single mode: a wrapper or null. Collect mode: a new array, or null after
// filling the result list. A null type raises ArgumentException.
ScriptingObjectPtr ScriptingGetComponents(const ComponentQuery& query);
// The first component of the type on the game object itself.
ScriptingObjectPtr ScriptingGetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr type);
// The first component whose engine class or script class has the name.
ScriptingObjectPtr ScriptingGetComponentByName(GameObject& gameObject, const char* typeName);

// Modes: 0 assets included, 1 live scene objects only, 2 everything.
enum FindObjectsMode
{
    kFindAssets = 0,
    kFindActiveSceneObjects = 1,
    kFindAnything = 2,
};
// Fills a managed generic list with the wrappers of the objects, in order:
// the list keeps its items array when it is long enough, else gets one of
// exactly the count (of its old element class, or elementClass when it had
// none); its size becomes the count and its version goes up by one.
void FillScriptingObjectList(ScriptingObjectPtr list, ScriptingClassPtr elementClass, Object* const* objects,
                             size_t count);
// Empties a managed list of objects as List.Clear does: the slots it held go
// back to null, the count to 0, and the version changes.
void ClearScriptingObjectList(ScriptingObjectPtr list);
ScriptingArrayPtr ScriptingFindObjectsOfType(ScriptingObjectPtr type, FindObjectsMode mode);
// The engine type that stores objects of the managed class; null when none.
const TypeRecord* NativeTypeForScriptingClass(ScriptingClassPtr klass);

void ScriptingDestroy(InstanceID instanceID, float delay);
void ScriptingDestroyImmediate(Object* object);
void ScriptingUnloadAsset(Object* object);

ScriptingObjectPtr ScriptingCreateScriptableObject(const char* className);
ScriptingObjectPtr ScriptingCreateScriptableObjectFromType(ScriptingObjectPtr type, bool awake);
void ScriptingConstructScriptableObject(ScriptingObjectPtr managed);
