#pragma once

#include <initializer_list>

#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/object/ScriptingGCHandle.h"
#include "Runtime/core/strings/CoreString.h"

class AudioCustomFilter;
class GameObject;
class Object;
class Transform;
struct TypeRecord;
namespace Dazaz
{
class Component;
}
namespace FMOD
{
class DSP;
}

// What the scripting layer knows of a script class's script.
struct ComponentScriptInfo
{
    int validity = 0; // 0, or why it cannot be added (-1 .. -7; other values: not a behaviour)
    bool isEditorScript = false;
    const char* name = "";
};

// What adding components by managed type needs of the scripting bridge. The
// bridge lives above this module and installs a record at start-up; until
// then, and for any entry left null, managed types are unknown. Managed
// classes are opaque handles here.
struct ComponentScriptingServices
{
    // The managed class a System.Type object stands for; null when none.
    void* (*getClassOfTypeObject)(ScriptingObjectPtr typeObject) = nullptr;
    // The managed MonoBehaviour class.
    void* (*getMonoBehaviourClass)() = nullptr;
    // Whether klass derives (directly or not) from parent; false when equal.
    bool (*isSubclassOf)(void* klass, void* parent) = nullptr;
    // The class's name without namespace.
    const char* (*getClassName)(void* klass) = nullptr;
    // Makes sure a script object describes the class, creating one at run
    // time when no loaded script does.
    void (*ensureScriptForClass)(void* klass) = nullptr;
    // Binds a newly added script component to its class; false on failure.
    bool (*bindBehaviourToClass)(Dazaz::Component& behaviour, void* klass) = nullptr;
    // The object's managed wrapper, created when it has none.
    ScriptingObjectPtr (*getOrCreateWrapper)(Object& object) = nullptr;
    // The script describing the class: false when there is none; otherwise
    // its validity code (0 when it can be added), editor mark and name.
    bool (*getScriptOfClass)(void* klass, ComponentScriptInfo& info) = nullptr;
    // The class of the script whose class has that name; null when none.
    void* (*findScriptClassByName)(const char* name) = nullptr;
    // The class in klass's ancestry that allows one component per game
    // object; null when none does.
    void* (*getClassDisallowingMultiple)(void* klass) = nullptr;
    // The classes the script class requires, in order, null entries left out.
    void (*getRequiredClasses)(void* klass, dynamic_array<void*>& classes) = nullptr;
    // The class's namespace ("" without one).
    const char* (*getClassNamespace)(void* klass) = nullptr;
    // The managed class registered for a native class; null when none.
    void* (*getClassForNativeType)(const TypeRecord* type) = nullptr;
    // A script behaviour's script class; null for other components.
    void* (*getBehaviourScriptClass)(const Dazaz::Component& component) = nullptr;
    // Whether a script behaviour is being destroyed.
    bool (*isBehaviourDestroying)(const Dazaz::Component& component) = nullptr;
    // A script behaviour's audio filter unit (made on first demand when
    // create is set and its script reads audio); null for other components.
    FMOD::DSP* (*getAudioCustomFilterDSP)(Dazaz::Component& component, bool create) = nullptr;
    // A script behaviour's audio filter when it has one.
    AudioCustomFilter* (*getAudioCustomFilter)(Dazaz::Component& component) = nullptr;
    // Calls the behaviour's audio read method with the managed float array
    // and the channel count (on the calling thread; a raised exception is
    // logged). False when it raised or could not be called.
    bool (*invokeAudioFilterRead)(Dazaz::Component& component, ScriptingObjectPtr samples, int channels) = nullptr;
};

// The record is borrowed; null uninstalls.
void SetComponentScriptingServices(const ComponentScriptingServices* services);
const ComponentScriptingServices* GetComponentScriptingServices();

// A new active game object with the named components, added in order; a
// component that cannot be added is reported as an error and skipped.
GameObject* CreateActiveGameObjectWithComponents(const char* name, std::initializer_list<const char*> componentNames);

// Adds a component of the class together with every component it requires
// (those first); a script component is bound to scriptClass when one is
// given. Returns the component of the requested class, or null with the
// reason in error (when given).
Dazaz::Component* AddComponent(GameObject& gameObject, const TypeRecord* type, void* scriptClass, core::string* error);
// By class name ("DazazEngine." prefix allowed).
Dazaz::Component* AddComponentByName(GameObject& gameObject, const char* className, core::string* error);
// Creates, appends and wakes a component without any check and without the
// components it requires.
Dazaz::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type);
// The first component of the game object that the class may not coexist with.
Dazaz::Component* FindConflictingComponent(const GameObject& gameObject, const TypeRecord* type);

// Whether the component may be removed; the reason (or an empty text) goes
// to error when given.
bool CanRemoveComponent(Dazaz::Component& component, core::string* error);
// Destroys at once, refusing (with a logged error) what may not go now: a
// component another one requires (unless skipDependencyCheck), a Transform,
// anything whose game object is being activated or destroyed, an asset bundle.
void DestroyObjectChecked(Object* object, bool skipDependencyCheck);
// False (with a logged error) for an object flagged as not destroyable now.
bool IsDestroyAllowedNow(Object* object);
// Deactivates the game object and hands it, its children and all their
// components to the batch deletion.
void DestroyGameObjectHierarchy(GameObject& gameObject);

// Queries.
// The first component of the class on the game object or, walking up the
// Transform parents, on an ancestor; null without one or without Transform.
Dazaz::Component* GetComponentInParent(const GameObject& gameObject, const TypeRecord* type);
// Appends the components derived from the class of the game object (when
// includeInactive or it is active) and then of its children, depth first.
void CollectComponentsInHierarchy(const GameObject& gameObject, bool includeInactive, const TypeRecord* type,
                                  dynamic_array<Dazaz::Component*>& result);
// A component's game object's Transform, a game object's own, else null.
Transform* GetTransformOfObject(Object* object);
// "Root/Child/Object" of a game object or component; empty for anything else.
core::string GetHierarchyPath(Object* object);
// "Scene hierarchy path \"<path>\"", or empty when the path is.
core::string GetSceneHierarchyPathText(Object* object);
// Whether the component's managed class is the class or derives from it: a
// script behaviour's script class, else the class registered for its native
// class. False for a null class.
bool ComponentIsOfScriptClass(const Dazaz::Component& component, void* klass);
// "name (DazazEngine.Class)" ("name (Namespace.Script)" for a script
// behaviour), or "null".
core::string GetObjectDescription(Object* object);
// The first active game object with the tag, or null.
GameObject* FindGameObjectWithTagID(UInt32 tag);

// Gives a new primitive's drawing components what they draw (the built-in
// mesh of primitiveType, the default material). The module that owns those
// components installs it; without it primitives draw nothing.
typedef void (*PrimitiveDrawingSetup)(GameObject& gameObject, int primitiveType);
void SetPrimitiveDrawingSetup(PrimitiveDrawingSetup setup);
PrimitiveDrawingSetup GetPrimitiveDrawingSetup();

// A new active game object with one Transform; a null name gives
// "New Game Object".
GameObject* CreateGameObjectWithTransform(const char* name);

// Adds a component by managed type object; returns the component's managed
// wrapper, or null after reporting why.
ScriptingObjectPtr AddComponentByScriptingType(GameObject& gameObject, ScriptingObjectPtr typeObject);
