/*
 * Answers managed queries for components and objects, and creates, destroys and unloads objects on
 * behalf of scripts. A component query turns the managed type into a Matcher, collects hits in a
 * Matches record while walking the game objects, and returns one wrapper, a new array or a filled
 * managed list. A search over all objects maps the managed class to a native type, lists the
 * objects of that type and then filters them by the class of their wrappers. New script objects
 * get their script or class first, are awakened after that, and only then have their wrapper
 * handed out.
 */
#include "Runtime/Mono/ScriptingObjectQueries.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/DelayedCallManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Misc/MonoScript.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/core/containers/dynamic_array.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/Object.h"
#include "Runtime/core/object/PPtr.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/CoreScriptingClasses.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"
#include "platform/ro2ded/RuntimeClass.h"

namespace ScriptingObjectQueriesDetail
{
// How a searched class is matched against components.
enum SearchKind
{
    kSearchNative,
    kSearchScriptClass,
    kSearchInterface,
};

// The test of one query. The field klass holds the searched class in every kind; type is set for
// kSearchNative alone and is null otherwise.
struct Matcher
{
    SearchKind kind;
    ScriptingClassPtr klass;
    const TypeRecord* type;

    // The type index must be the one of this very component, because the casts to MonoBehaviour
    // below rely on it. A native search is decided by the index alone and never touches the
    // component.
    bool Matches(SInt32 typeIndex, Dazaz::Component* component) const
    {
        if (kind == kSearchNative)
            return type->ContainsRuntimeTypeIndex(static_cast<UInt32>(typeIndex));
        const bool isBehaviour = TypeOf<MonoBehaviour>()->ContainsRuntimeTypeIndex(static_cast<UInt32>(typeIndex));
        if (kind == kSearchScriptClass)
        {
            if (!isBehaviour)
                return false;
            // A behaviour without a script class matches nothing in this search.
            ScriptingClassPtr scriptClass = static_cast<MonoBehaviour*>(component)->GetScriptClass();
            return scriptClass != nullptr && IsScriptingSubclassOf(scriptClass, klass);
        }
        // An interface can be implemented by script classes and by the managed classes of engine
        // components, so both are tried. A behaviour is judged by its script class, any other
        // component by the managed class that stands for its native type.
        ScriptingClassPtr managed = isBehaviour ? static_cast<MonoBehaviour*>(component)->GetScriptClass()
                                                : GetScriptingClassForNativeType(component->GetTypeRecord());
        return managed != nullptr && IsScriptingSubclassOf(managed, klass);
    }
};

// The native type is looked up first, so a class that has one is matched by type index and not by
// walking managed classes. The class must not be null, as it is dereferenced for the interface
// test; RequireClass sees to that for the callers.
Matcher MakeMatcher(ScriptingClassPtr klass)
{
    if (const TypeRecord* type = GetNativeTypeForScriptingClass(klass))
        return Matcher{kSearchNative, klass, type};
    if (klass->IsInterface())
        return Matcher{kSearchInterface, klass, nullptr};
    return Matcher{kSearchScriptClass, klass, nullptr};
}

typedef dynamic_array<Dazaz::Component*> ComponentList;

// The matches of one query: the first one alone in single mode (no
// allocation), else all of them.
struct Matches
{
    explicit Matches(bool single) : single(single), all(kMemTempAlloc) {}
    bool single;
    // Stays null when single mode finds nothing.
    Dazaz::Component* first = nullptr;
    ComponentList all;

    // True once single mode has its match.
    bool Add(Dazaz::Component* component)
    {
        if (single)
        {
            first = component;
            return true;
        }
        // Space for ten is reserved at the first match only, so a query that finds nothing
        // reserves no memory.
        if (all.capacity() == 0)
            all.reserve(10);
        all.push_back(component);
        return false;
    }
};

// Visits the node's components; true once single mode found its match.
bool VisitNode(const GameObject& node, const Matcher& matcher, Matches& found)
{
    for (int i = 0; i < node.GetComponentCount(); ++i)
    {
        // The type index and the pointer are read at the same position, which is what Matches
        // needs. In list mode Add returns false, so the loop runs through all components.
        if (matcher.Matches(node.GetComponentTypeIndexAtIndex(i), node.GetComponentPtrAtIndex(i)) &&
            found.Add(node.GetComponentPtrAtIndex(i)))
            return true;
    }
    return false;
}

// Below the root: children whose own active flag is clear are skipped with
// their subtrees unless inactive objects are wanted.
bool VisitDescendants(const GameObject& node, const Matcher& matcher, bool includeInactive, Matches& found)
{
    Transform* transform = node.GetTransform();
    if (transform == nullptr)
        return false;
    // A child's own components are visited before its subtree, so the results come in hierarchy
    // order and single mode gets the first match in that order.
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
    {
        GameObject* child = transform->GetChild(i).GetGameObjectPtr();
        // The child's own flag is enough here: the walk never enters the subtree of a child it
        // skipped, so every node between the root and this one has passed the same test.
        if (child == nullptr || (!includeInactive && !child->IsSelfActive()))
            continue;
        if (VisitNode(*child, matcher, found))
            return true;
        if (VisitDescendants(*child, matcher, includeInactive, found))
            return true;
    }
    return false;
}

// Picks one of three walks: the root alone, the root and its ancestors, or the root and its
// descendants. In the first and the last, the root is searched even when it is inactive.
void CollectMatches(const ComponentQuery& query, const Matcher& matcher, Matches& found)
{
    GameObject& root = *query.root;
    const bool includeInactive = query.includeInactive != 0;
    if (query.recursive == 0)
    {
        VisitNode(root, matcher, found);
        return;
    }
    if (query.direction == 1)
    {
        // Starts at the root's own transform. An inactive node is skipped, but the walk goes on to
        // its parents, unlike the downward walk, which drops the whole subtree.
        for (Transform* t = root.GetTransform(); t != nullptr; t = t->GetParent())
        {
            GameObject* node = t->GetGameObjectPtr();
            if (node == nullptr || (!includeInactive && !node->IsActive()))
                continue;
            if (VisitNode(*node, matcher, found))
                return;
        }
        return;
    }
    if (VisitNode(root, matcher, found))
        return;
    VisitDescendants(root, matcher, includeInactive, found);
}

ScriptingClassPtr ComponentClass()
{
    return GetScriptingClassForNativeType(TypeOf<Dazaz::Component>());
}

ScriptingArrayPtr WrappersArray(ScriptingClassPtr elementClass, const ComponentList& found)
{
    ScriptingArrayPtr array =
        NewScriptingArray(elementClass, sizeof(ScriptingObjectPtr), static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        SetScriptingArrayElement(array, static_cast<int32_t>(i), GetScriptingWrapper(found[i]));
    return array;
}

void FillList(ScriptingObjectPtr list, ScriptingClassPtr searched, const ComponentList& found)
{
    // FillScriptingObjectList takes an array of Object pointers. An array of Component pointers
    // cannot be passed as one, so each pointer is converted on its own.
    dynamic_array<Object*> objects(kMemTempAlloc);
    objects.reserve(found.size());
    for (Dazaz::Component* component : found)
        objects.push_back(component);
    FillScriptingObjectList(list, searched, objects.data(), objects.size());
}

// Raises both for a null type object and for one that yields no class, so the callers use the
// result without a check.
ScriptingClassPtr RequireClass(ScriptingObjectPtr type)
{
    ScriptingClassPtr klass = type != nullptr ? ScriptingClassFromSystemType(type) : nullptr;
    if (klass == nullptr)
        RaiseArgumentException("Type cannot be null.");
    return klass;
}

// An engine type of exactly that name.
const TypeRecord* EngineTypeNamed(const char* name)
{
    TypeRegistry* registry = GetTypeRegistry();
    return registry != nullptr && name != nullptr ? registry->FindTypeByName(name) : nullptr;
}

// Walks from the class itself up through its parents. A name counts only in the DazazEngine
// namespace, so a user class that happens to be called MonoBehaviour elsewhere is no match. Giving
// the same name twice asks for that one class.
bool DerivesFromEither(ScriptingClassPtr klass, const char* a, const char* b)
{
    for (ScriptingClassPtr c = klass; c != nullptr; c = GetScriptingClassParent(c))
    {
        const char* ns = GetScriptingClassNamespace(c);
        if (ns == nullptr || strcmp(ns, "DazazEngine") != 0)
            continue;
        if (strcmp(GetScriptingClassName(c), a) == 0 || strcmp(GetScriptingClassName(c), b) == 0)
            return true;
    }
    return false;
}

// Which objects a scene search keeps.
bool KeptBySceneSearch(Object& object)
{
    if (object.IsPersistent())
        return false;
    if (object.Is<GameObject>())
        return static_cast<GameObject&>(object).IsActive();
    // This has to come before the component test. A scriptable object is a MonoBehaviour too but
    // has no game object, and the test for an active owner would drop it.
    if (object.Is<MonoBehaviour>())
    {
        MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(object);
        if (behaviour.GetScriptType() == kScriptTypeScriptableObject)
            return true;
    }
    if (object.Is<Dazaz::Component>())
    {
        GameObject* owner = static_cast<Dazaz::Component&>(object).GetGameObjectPtr();
        return owner != nullptr && owner->IsActive();
    }
    return true;
}

constexpr int kHideFlagDontSaveInEditor = 4;

void DisableBehaviour(Dazaz::Component& component)
{
    // Components that are not Behaviours have no enabled state to clear and are left alone.
    if (component.Is<Behaviour>())
        static_cast<Behaviour&>(component).SetEnabled(false);
}

void DisableBehavioursOf(GameObject& gameObject)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        DisableBehaviour(gameObject.GetComponentAtIndex(i));
}

MonoBehaviour* NewScriptObject()
{
    return static_cast<MonoBehaviour*>(Object::CreateByType(TypeOf<MonoBehaviour>(), kInstanceIDNone, kMemBaseObject));
}

// A new script object whose class gave no managed instance (not a script
// class, abstract, a constructor that threw) is out of reach of scripts: it
// goes at once instead of staying behind with nothing to bind.
ScriptingObjectPtr WrapperOrDelete(MonoBehaviour* behaviour)
{
    if (behaviour == nullptr)
        return nullptr;
    ScriptingObjectPtr wrapper = GetScriptingWrapper(behaviour);
    if (wrapper == nullptr)
        Object::Delete(behaviour);
    return wrapper;
}
} // namespace ScriptingObjectQueriesDetail

ScriptingObjectPtr ScriptingGetComponents(const ComponentQuery& query)
{
    using namespace ScriptingObjectQueriesDetail;
    ScriptingClassPtr klass = RequireClass(query.type);
    const Matcher matcher = MakeMatcher(klass);
    Matches found(query.single != 0);
    CollectMatches(query, matcher, found);
    // Single mode wins over the list and array settings: the one wrapper is returned and a result
    // list is not touched.
    if (found.single)
        return GetScriptingWrapper(found.first);
    if (query.resultList != nullptr)
    {
        // Filling starts at index 0 in either case. Clearing first also nulls the entries past the
        // new end: when a list of five is refilled with two matches, entries 2 to 4 no longer keep
        // their old objects alive.
        if (query.clearList != 0)
            ClearScriptingObjectList(query.resultList);
        FillList(query.resultList, klass, found.all);
        return nullptr;
    }
    // An array whose element class is the searched class when typedArray is set, else one of the
    // general component class.
    return reinterpret_cast<ScriptingObjectPtr>(
        WrappersArray(query.typedArray != 0 ? klass : ComponentClass(), found.all));
}

// A class with a native type is answered straight from the game object. Script classes and
// interfaces take the general query, set to single so that it stops at the first match and returns
// the wrapper itself; typedArray plays no part in that mode.
ScriptingObjectPtr ScriptingGetComponentFastPath(GameObject& gameObject, ScriptingObjectPtr type)
{
    using namespace ScriptingObjectQueriesDetail;
    ScriptingClassPtr klass = RequireClass(type);
    if (const TypeRecord* native = GetNativeTypeForScriptingClass(klass))
        return GetScriptingWrapper(gameObject.QueryComponentByType(native));
    ComponentQuery query;
    query.root = &gameObject;
    query.type = type;
    query.single = 1;
    query.includeInactive = 1;
    query.typedArray = 1;
    return ScriptingGetComponents(query);
}

ScriptingObjectPtr ScriptingGetComponentByName(GameObject& gameObject, const char* typeName)
{
    using namespace ScriptingObjectQueriesDetail;
    // The name is tried as an engine type first. One that is not a component type falls through to
    // the script lookup.
    const TypeRecord* type = EngineTypeNamed(typeName);
    if (type != nullptr && type->IsDerivedFrom(TypeOf<Dazaz::Component>()))
        return GetScriptingWrapper(gameObject.QueryComponentByType(type));

    ScriptingClassPtr klass = nullptr;
    if (MonoScript* script = FindMonoScriptByFullName(typeName))
        klass = GetMonoScriptClass(*script);
    else if (typeName != nullptr && typeName[0] != '\0')
    {
        // No script asset has that name, but a behaviour on this object may still carry a class of
        // that full name, so its class is taken instead.
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            Dazaz::Component& component = gameObject.GetComponentAtIndex(i);
            if (!component.Is<MonoBehaviour>())
                continue;
            MonoBehaviour& behaviour = static_cast<MonoBehaviour&>(component);
            if (behaviour.GetScriptFullClassName() == typeName)
                klass = behaviour.GetScriptClass();
        }
    }
    if (klass == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Dazaz::Component& component = gameObject.GetComponentAtIndex(i);
        if (!component.Is<MonoBehaviour>())
            continue;
        // Only behaviours whose instance already exists: none is made here.
        ScriptingObjectPtr instance = component.GetCachedScriptingObject();
        // A subclass of the named class counts as well. The instance is returned as it is cached
        // on the component.
        if (instance != nullptr && IsScriptingSubclassOf(GetScriptingObjectClass(instance), klass))
            return instance;
    }
    return nullptr;
}

// Climbs from the class towards DazazEngine.Object until a class name is also an engine type name.
// A script class Enemy deriving from MonoBehaviour has no engine type of its own, so its parent's
// name gives the MonoBehaviour type. The result is null when the class does not derive from
// DazazEngine.Object.
const TypeRecord* NativeTypeForScriptingClass(ScriptingClassPtr klass)
{
    using namespace ScriptingObjectQueriesDetail;
    const bool scriptDerived = DerivesFromEither(klass, "MonoBehaviour", "ScriptableObject");
    for (ScriptingClassPtr c = klass; c != nullptr && DerivesFromEither(c, "Object", "Object");
         c = GetScriptingClassParent(c))
    {
        const char* name = GetScriptingClassName(c);
        const char* ns = GetScriptingClassNamespace(c);
        // Scriptable objects are MonoBehaviour objects on the native side, so the managed base
        // class is looked up under that name.
        if (strcmp(name, "ScriptableObject") == 0 && ns != nullptr && strcmp(ns, "DazazEngine") == 0)
            name = "MonoBehaviour";
        const TypeRecord* type = EngineTypeNamed(name);
        if (type == nullptr)
            continue;
        // Guards against a script class that shares its name with an engine type. If a behaviour
        // class is called Light and there is an engine type Light, the name is found, but the type
        // is no MonoBehaviour while the class is script-derived, so the climb goes on to the
        // parent.
        if (type->IsDerivedFrom(TypeOf<MonoBehaviour>()) == scriptDerived)
            return type;
    }
    return nullptr;
}

ScriptingArrayPtr ScriptingFindObjectsOfType(ScriptingObjectPtr typeObject, FindObjectsMode mode)
{
    using namespace ScriptingObjectQueriesDetail;
    ScriptingClassPtr klass = typeObject != nullptr ? ScriptingClassFromSystemType(typeObject) : nullptr;
    if (klass == nullptr)
    {
        // An unusable type is logged and gives null, not an empty array.
        ErrorString("FindAllObjectsOfType: Invalid Type");
        return nullptr;
    }
    const TypeRecord* type = NativeTypeForScriptingClass(klass);
    if (type == nullptr)
    {
        ErrorString(
            FormatString("FindAllObjectsOfType: The type has to be derived from DazazEngine.Object. Type is %s.",
                         GetScriptingClassName(klass))
                .c_str());
        return nullptr;
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindAllDerivedObjects(type, objects, true);
    dynamic_array<ScriptingObjectPtr> kept(kMemTempAlloc);
    for (Object* object : objects)
    {
        // Objects with this hide flag are left out in every mode but kFindAnything.
        if (mode != kFindAnything && (object->GetHideFlags() & kHideFlagDontSaveInEditor) != 0)
            continue;
        // The test for active, non-persistent objects applies to this mode alone; the other modes
        // also return assets and inactive objects.
        if (mode == kFindActiveSceneObjects && !KeptBySceneSearch(*object))
            continue;
        ScriptingObjectPtr wrapper = GetScriptingWrapper(object);
        // The native type can be wider than the class asked for: for a script class it is
        // MonoBehaviour, which lists the behaviours of other classes too. The class of the wrapper
        // narrows the list to the right ones.
        if (wrapper != nullptr && IsScriptingSubclassOf(GetScriptingObjectClass(wrapper), klass))
            kept.push_back(wrapper);
    }
    // The hits were gathered in a list first because the length of a managed array is fixed when
    // it is created.
    ScriptingArrayPtr array = NewScriptingArray(klass, sizeof(ScriptingObjectPtr), static_cast<int32_t>(kept.size()));
    for (size_t i = 0; i < kept.size(); ++i)
        SetScriptingArrayElement(array, static_cast<int32_t>(i), kept[i]);
    return array;
}

void ScriptingDestroy(InstanceID instanceID, float delay)
{
    using namespace ScriptingObjectQueriesDetail;
    if (!IsWorldPlaying())
    {
        ErrorString("Destroy may not be called from edit mode! Use DestroyImmediate instead.\nAlso think twice if you "
                    "really want to destroy something in edit mode. Since this will destroy objects permanently.");
        return;
    }
    Object* object = PPtr<Object>::Dereference(instanceID);
    if (object == nullptr)
        return;
    // Without a delay, behaviours are switched off right here, before the object is handed to
    // DestroyObjectDelayed. For a game object this covers its own components and those of its
    // direct children. With a positive delay nothing is disabled at this point.
    if (delay <= 0.0f)
    {
        if (object->Is<Behaviour>())
            static_cast<Behaviour*>(object)->SetEnabled(false);
        else if (object->Is<GameObject>())
        {
            GameObject& gameObject = *static_cast<GameObject*>(object);
            DisableBehavioursOf(gameObject);
            if (Transform* transform = gameObject.GetTransform())
            {
                for (int i = 0; i < transform->GetChildrenCount(); ++i)
                {
                    if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                        DisableBehavioursOf(*child);
                }
            }
        }
    }
    if (IsDestroyAllowedNow(object))
        DestroyObjectDelayed(object, delay);
}

void ScriptingDestroyImmediate(Object* object)
{
    // The null test comes first, so IsDestroyAllowedNow is never asked about a null object.
    if (object != nullptr && IsDestroyAllowedNow(object))
        DestroyObjectChecked(object, false);
}

void ScriptingUnloadAsset(Object* object)
{
    if (object == nullptr)
        return;
    // Only an object backed by a file may go, since a scene object could not be loaded again.
    if (!object->IsPersistent())
    {
        ErrorString("UnloadAsset can only be used on assets;", object->GetInstanceID());
        return;
    }
    // Needed for the component test below: a scriptable object is a component by native type, yet
    // it may be unloaded like other assets.
    const bool scriptableObject =
        object->Is<MonoBehaviour>() && static_cast<MonoBehaviour*>(object)->IsScriptableObject();
    // Looked up by name at run time. If no such type is registered, the bundle test is left out.
    const TypeRecord* bundle = ScriptingObjectQueriesDetail::EngineTypeNamed("AssetBundle");
    if (object->Is<GameObject>() || (bundle != nullptr && object->IsDerivedFrom(bundle)) ||
        (object->Is<Dazaz::Component>() && !scriptableObject))
    {
        ErrorString("UnloadAsset may only be used on individual assets and can not be used on GameObject's / "
                    "Components or AssetBundles",
                    object->GetInstanceID());
        return;
    }
    // Any MonoBehaviour that gets this far is a scriptable object, because the others were refused
    // above. It is told before the deletion, while it still exists.
    if (object->Is<MonoBehaviour>())
        static_cast<MonoBehaviour*>(object)->WillUnloadScriptableObject();
    // The next reference by id loads it from its file again.
    Object::Delete(object);
}

ScriptingObjectPtr ScriptingCreateScriptableObject(const char* className)
{
    using namespace ScriptingObjectQueriesDetail;
    MonoScript* script = FindMonoScriptByFullName(className);
    if (script == nullptr)
    {
        ErrorString(
            FormatString("Instance of %s couldn't be created because there is no script with that name.", className)
                .c_str());
        return nullptr;
    }
    // The script type is tested before the class, so a script that is not a scriptable object gets
    // the message about its base class, even if its class is null as well.
    if (GetMonoScriptType(*script) != kScriptTypeScriptableObject)
    {
        ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                 "ScriptableObject.",
                                 className)
                        .c_str());
        return nullptr;
    }
    if (GetMonoScriptClass(*script) == nullptr)
    {
        ErrorString(FormatString("Instance of %s couldn't be created. All script needs to successfully compile first!",
                                 className)
                        .c_str());
        return nullptr;
    }
    MonoBehaviour* behaviour = NewScriptObject();
    // The script must be set before ResetAndAwake, which works on the bound class.
    behaviour->SetScript(PPtr<MonoScript>(script));
    behaviour->ResetAndAwake(true);
    return WrapperOrDelete(behaviour);
}

ScriptingObjectPtr ScriptingCreateScriptableObjectFromType(ScriptingObjectPtr type, bool awake)
{
    using namespace ScriptingObjectQueriesDetail;
    ScriptingClassPtr klass = type != nullptr ? ScriptingClassFromSystemType(type) : nullptr;
    if (klass == nullptr)
        return nullptr;
    // A behaviour lives on a game object: made here it would have none.
    const ScriptingClassPtr behaviourClass = GetCoreScriptingClasses().monoBehaviour;
    // The test is skipped when the core class table holds no MonoBehaviour class.
    if (behaviourClass != nullptr && IsScriptingSubclassOf(klass, behaviourClass))
    {
        ErrorString(FormatString("Instance of %s couldn't be created. The the script class needs to derive from "
                                 "ScriptableObject.",
                                 GetScriptingClassName(klass))
                        .c_str());
        return nullptr;
    }
    MonoBehaviour* behaviour = NewScriptObject();
    behaviour->SetScriptClass(klass);
    // With awake false the object is returned bound but not awakened, and that step is left to the
    // caller.
    if (awake)
        behaviour->ResetAndAwake(true);
    return WrapperOrDelete(behaviour);
}

// Handles a scriptable object that managed code made with a plain constructor call: it logs a
// warning but still gives the object a native counterpart, so that it can be used.
void ScriptingConstructScriptableObject(ScriptingObjectPtr managed)
{
    using namespace ScriptingObjectQueriesDetail;
    // A native pointer that is already set means the object is bound, and a second native object
    // must not be made for it.
    if (managed == nullptr || GetCachedNativePtr(managed) != nullptr)
        return;
    ScriptingClassPtr klass = GetScriptingObjectClass(managed);
    // The engine constructing the wrapper of a native object it made (a
    // loaded asset): the runtime puts the object's header back after the
    // constructor, and the binding made before it survives it.
    if (klass == nullptr)
        return;
    const char* ns = GetScriptingClassNamespace(klass);
    const char* name = GetScriptingClassName(klass);
    const bool hasNamespace = ns != nullptr && ns[0] != '\0';
    // The namespace and its dot appear only in the first name: a class Item in Game reads
    // "Game.Item must be instantiated" and ends with "instead of new Item."
    WarningString(FormatString("%s%s%s must be instantiated using the ScriptableObject.CreateInstance method instead "
                               "of new %s.",
                               hasNamespace ? ns : "", hasNamespace ? "." : "", name, name)
                      .c_str());
    MonoBehaviour* behaviour = NewScriptObject();
    // The existing managed object is passed along, so that the new native object is tied to it and
    // not to another instance.
    behaviour->SetScriptClass(klass, managed);
    behaviour->ResetAndAwake(true);
}

namespace ScriptingObjectQueriesDetail
{
// A managed generic list as native code fills it: items array, size and
// version right after the header.
struct ManagedListLayout
{
    // The fields must match the managed list's memory exactly, in order and in size. With 8-byte
    // pointers the header takes bytes 0 to 15, items starts at 16, size at 24 and version at 28.
    void* header[2];
    ScriptingArrayPtr items;
    int32_t size;
    int32_t version;
};
} // namespace ScriptingObjectQueriesDetail

// Replaces the list's contents with the wrappers of the given objects. The list must not be null
// and must really be a generic list of references, because its memory is written directly.
void FillScriptingObjectList(ScriptingObjectPtr list, ScriptingClassPtr elementClass, Object* const* objects,
                             size_t count)
{
    using ScriptingObjectQueriesDetail::ManagedListLayout;
    ManagedListLayout* layout = reinterpret_cast<ManagedListLayout*>(list);
    const int32_t size = static_cast<int32_t>(count);
    // The array is reused when it is long enough: three objects fit into one of length 4, while
    // five need a new one of exactly 5. Nothing is copied from the old array, as every entry up to
    // the new size is written below.
    if (layout->items == nullptr || GetScriptingArrayLength(layout->items) < size)
    {
        ScriptingClassPtr arrayClass = GetScriptingObjectClass(reinterpret_cast<ScriptingObjectPtr>(layout->items));
        // A replacement keeps the element class of the old array, which may differ from the
        // searched class. The parameter serves only when there is no array to take it from.
        ScriptingClassPtr element = arrayClass != nullptr ? arrayClass->elementClass : elementClass;
        layout->items = NewScriptingArray(element, sizeof(ScriptingObjectPtr), size);
    }
    for (int32_t i = 0; i < size; ++i)
        SetScriptingArrayElement(layout->items, i, GetScriptingWrapper(objects[i]));
    layout->size = size;
    // Managed enumerators compare this number, so one that is still running notices that the list
    // has changed.
    layout->version += 1;
}

void ClearScriptingObjectList(ScriptingObjectPtr list)
{
    using ScriptingObjectQueriesDetail::ManagedListLayout;
    ManagedListLayout* layout = reinterpret_cast<ManagedListLayout*>(list);
    // The smaller of the two lengths is used, so the loop never writes past the array. With size 3
    // and an array of length 4, three entries are nulled.
    const int32_t held = layout->items != nullptr ? std::min(layout->size, GetScriptingArrayLength(layout->items)) : 0;
    // Nulling the entries lets the garbage collector free the objects. The array itself stays, so
    // a following fill can use its capacity again.
    for (int32_t i = 0; i < held; ++i)
        SetScriptingArrayElement(layout->items, i, nullptr);
    layout->size = 0;
    layout->version += 1;
}
