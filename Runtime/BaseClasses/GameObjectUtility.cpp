/*
 * Adds, destroys, finds and describes components and game objects, and decides whether each such
 * change is permitted. Adding runs in two phases: a recursive check builds an ordered list of the
 * requested component and what it requires, and creation starts only once that whole list is
 * accepted. Destroying a hierarchy deactivates it, marks it from parents to children and then
 * deletes it as one batch from children to parents. Scripts can run in the middle of adding or
 * destroying a component, so those paths keep instance IDs and look them up again before going on.
 * Script classes are known only through one shared table of callbacks, and without it no script
 * component can be bound.
 */
#include "Runtime/BaseClasses/GameObjectUtility.h"

#include <algorithm>
#include <cstring>

#include "Runtime/BaseClasses/ComponentRequirementTables.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/object/BatchDelete.h"
#include "Runtime/core/object/EngineClassTable.h"
#include "Runtime/core/object/MessageData.h"
#include "Runtime/core/object/ObjectMessages.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"

namespace GameObjectUtilityDetail
{
// Null until a table is set. Users test the table, and mostly the single callback too, before a
// call, so a partly filled table switches off just the features whose entries are null.
const ComponentScriptingServices* gScriptingServices = nullptr;

const char* const kDefaultGameObjectName = "New Game Object";

// Lets callers pass a null error when they want no text. The text argument is still built in that
// case, because it is evaluated before the call.
void SetError(core::string* error, const core::string& text)
{
    if (error != nullptr)
        *error = text;
}

const TypeRecord* FindClass(const char* name)
{
    TypeRegistry* registry = GetTypeRegistry();
    // A null name, a missing registry and an unknown class all end in null, so callers need a
    // single test.
    return registry != nullptr && name != nullptr ? registry->FindTypeByName(name, false) : nullptr;
}

bool GameObjectStillExists(InstanceID id)
{
    // Looks the object up by ID instead of through a reference, because a script may have deleted
    // it in the meantime. The type test also rejects an ID that now belongs to an object of
    // another kind.
    InstanceIDMap* map = GetInstanceIDMap();
    Object* object = map != nullptr ? map->FindObject(id) : nullptr;
    return object != nullptr && object->Is<GameObject>();
}
} // namespace GameObjectUtilityDetail

void SetComponentScriptingServices(const ComponentScriptingServices* services)
{
    using namespace GameObjectUtilityDetail;
    // Keeps the pointer and copies nothing, so the table must stay alive for as long as it is set.
    // Passing null turns the script features off again.
    gScriptingServices = services;
}

const ComponentScriptingServices* GetComponentScriptingServices()
{
    using namespace GameObjectUtilityDetail;
    return gScriptingServices;
}

namespace GameObjectUtilityDetail
{
// An add request: the native class and, for a script component, its class.
struct AddRequest
{
    // For a script component this is the MonoBehaviour record, so two different scripts share the
    // same type here and are told apart by scriptClass alone.
    const TypeRecord* type;
    // Null for engine components. The class is an opaque handle that is only compared or handed to
    // the scripting services.
    void* scriptClass;
};
typedef dynamic_array<AddRequest> AddRequestList;

// Any one of these bits means that a pass over the components or children is under way, and
// removing an entry from those lists during the pass would disturb it.
const UInt32 kAnyActivationBits = GameObject::kActivatingChildren | GameObject::kActivatingComponents |
                                  GameObject::kDeactivatingChildren | GameObject::kDeactivatingComponents;
// Hide flags: a generated prefab's, and "destruction not allowed now".
const int kHideFlagGeneratedPrefab = 8;
// Tested as a single bit, so other flags do not matter: with the value 72 (64 + 8) destruction is
// refused, with 8 it is allowed.
const int kHideFlagDontDestroyNow = 64;

const char* const kDestroyedTwice =
    "Destroying object multiple times. Don't use DestroyImmediate on the same object in OnDisable or OnDestroy.";
const char* const kGameObjectBeingActivated = "Cannot destroy GameObject while it is being activated or deactivated.";

bool IsBeingActivated(const GameObject& gameObject)
{
    return (gameObject.GetActivationState() & kAnyActivationBits) != 0;
}

bool HasComponentDerivedFrom(const GameObject& gameObject, const TypeRecord* type)
{
    return gameObject.QueryComponentByType(type) != nullptr;
}

// A pending class satisfies a requirement for any of its base classes, but not the reverse. With
// Derived pending, a search for Base finds it; with Base pending, a search for Derived returns
// null.
const AddRequest* FindPendingDerivedFrom(const AddRequestList& pending, const TypeRecord* type)
{
    for (const AddRequest& request : pending)
    {
        if (request.type->IsDerivedFrom(type))
            return &request;
    }
    return nullptr;
}

// Gives an abstract requirement its own message: it cannot be created for the user, who has to
// choose one of the derived classes. The message lists them, so derived classes A and B appear as
// "'A' or 'B'".
bool CheckRequiredTypeIsConcrete(const GameObject& gameObject, const TypeRecord* type, core::string* error)
{
    if (!type->isAbstract)
        return true;
    // Walking the registry only serves the message, so it is skipped when nobody wants the text.
    // The result is false either way.
    if (error != nullptr)
    {
        dynamic_array<const TypeRecord*> derived(kMemTempAlloc);
        if (TypeRegistry* registry = GetTypeRegistry())
            registry->FindAllDerivedClasses(type, derived, false);
        core::string list(kMemString);
        for (const TypeRecord* d : derived)
        {
            // The abstract class itself is no valid choice for the user, so it is left out should
            // the registry return it with its descendants.
            if (d == type)
                continue;
            if (!list.empty())
                list += " or ";
            list += FormatString("'%s'", d->className);
        }
        *error =
            FormatString("Adding component failed. Add required component of type %s to the game object '%s' first.",
                         list.c_str(), gameObject.GetName());
    }
    return false;
}

const TypeRecord* MonoBehaviourType()
{
    // Null when the class is not registered, so every user has to expect that. The record is
    // looked up anew on each call and not cached.
    return FindClass("MonoBehaviour");
}

bool IsScriptBehaviour(const Dazaz::Component& component)
{
    const TypeRecord* behaviour = MonoBehaviourType();
    // Without a registered MonoBehaviour class no component counts as a script, and all of them
    // are then handled as engine components.
    return behaviour != nullptr && component.GetTypeRecord()->IsDerivedFrom(behaviour);
}

bool ClassIsOrDerivesFrom(void* klass, void* parent)
{
    // Null never matches anything, not even another null. Otherwise two components whose class is
    // unknown would count as being of the same class.
    if (klass == nullptr || parent == nullptr)
        return false;
    // Equality is tested first, so identical classes match even when no subclass callback is
    // available.
    return klass == parent || (gScriptingServices != nullptr && gScriptingServices->isSubclassOf != nullptr &&
                               gScriptingServices->isSubclassOf(klass, parent));
}

void* ClassForNativeType(const TypeRecord* type)
{
    const ComponentScriptingServices* services = gScriptingServices;
    return services != nullptr && services->getClassForNativeType != nullptr ? services->getClassForNativeType(type)
                                                                             : nullptr;
}

void* BehaviourScriptClass(const Dazaz::Component& component)
{
    const ComponentScriptingServices* services = gScriptingServices;
    return services != nullptr && services->getBehaviourScriptClass != nullptr
               ? services->getBehaviourScriptClass(component)
               : nullptr;
}

// A script behaviour's script class, else the class registered for the
// component's native class.
void* ManagedClassOfComponent(const Dazaz::Component& component)
{
    if (IsScriptBehaviour(component))
        return BehaviourScriptClass(component);
    return ClassForNativeType(component.GetTypeRecord());
}

const char* ClassNameOf(void* klass)
{
    const char* name = klass != nullptr && gScriptingServices != nullptr && gScriptingServices->getClassName != nullptr
                           ? gScriptingServices->getClassName(klass)
                           : nullptr;
    // Turns a missing class, callback or name into an empty string, so the result can go straight
    // into a %s format or strcmp.
    return name != nullptr ? name : "";
}

const char* ClassNamespaceOf(void* klass)
{
    const char* name =
        klass != nullptr && gScriptingServices != nullptr && gScriptingServices->getClassNamespace != nullptr
            ? gScriptingServices->getClassNamespace(klass)
            : nullptr;
    return name != nullptr ? name : "";
}

// Declared ahead because the two searches call each other: a script may require an engine class,
// which has requirements of its own, and a component request may carry a script class.
bool FindComponentsToAdd(const GameObject& gameObject, const TypeRecord* type, void* scriptClass,
                         AddRequestList& result, AddRequestList& pending, core::string* error);

// Why the script cannot be added, by its validity code; the editor mark is
// tested after a mismatched file name and before everything else.
core::string InvalidScriptText(const ComponentScriptInfo& script)
{
    const char* name = script.name != nullptr ? script.name : "";
    if (script.validity == -3)
        return FormatString("Can't add script behaviour %s. The scripts file name does not match the name of the "
                            "class defined in the script!",
                            name);
    if (script.isEditorScript)
        return FormatString("Can't add script behaviour %s because it is an editor script. To attach a script it "
                            "needs to be outside the 'Editor' folder.",
                            name);
    switch (script.validity)
    {
    case -5:
        return FormatString("Can't add script behaviour %s. The script can't be an interface!", name);
    case -4:
        return FormatString("Can't add script behaviour %s. The script class can't be abstract!", name);
    case -1:
        return FormatString("Script %s has not finished compilation yet. Please wait until compilation of the script "
                            "has finished and try again.",
                            name);
    case -6:
        return FormatString("Can't add script behaviour %s. Generic MonoBehaviours are not supported!", name);
    // Takes every remaining code. The caller comes here only with a nonzero validity, so a valid
    // script never gets this text.
    default:
        return FormatString("Can't add script behaviour %s. The script needs to derive from MonoBehaviour!", name);
    }
}

// The rules a script class adds: a usable script, one component per game
// object where its class asks for it, and the classes it requires (added
// first, scripts or engine classes).
bool FindScriptComponentsToAdd(const GameObject& gameObject, void* scriptClass, AddRequestList& result,
                               AddRequestList& pending, core::string* error)
{
    const ComponentScriptingServices* services = gScriptingServices;
    // With no services there are no script rules to apply, so the check passes. The request then
    // fails later, in CreateAndAttachComponent, where the script cannot be bound.
    if (services == nullptr)
        return true;
    ComponentScriptInfo script;
    const bool hasScript = services->getScriptOfClass != nullptr && services->getScriptOfClass(scriptClass, script);
    // Only a script that was found can be rejected here. A class without a script record goes on,
    // and the messages below then use its class name.
    if (hasScript && script.validity != 0)
    {
        SetError(error, InvalidScriptText(script));
        return false;
    }
    const char* scriptName = hasScript && script.name != nullptr ? script.name : ClassNameOf(scriptClass);

    // Returns the class that carries the restriction, which may be a base of the script being
    // added. Comparing against that class makes the limit cover all its descendants: if Base
    // forbids multiples, an existing ScriptA derived from Base blocks a new ScriptB derived from
    // Base.
    void* single =
        services->getClassDisallowingMultiple != nullptr ? services->getClassDisallowingMultiple(scriptClass) : nullptr;
    if (single != nullptr)
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            const Dazaz::Component* existing = gameObject.GetComponentPtrAtIndex(i);
            if (existing == nullptr || !IsScriptBehaviour(*existing))
                continue;
            void* existingClass = BehaviourScriptClass(*existing);
            if (!ClassIsOrDerivesFrom(existingClass, single))
                continue;
            const char* existingName = ClassNameOf(existingClass);
            // The longer text names the restricting class when the existing component is merely
            // derived from it, since the clash would otherwise be hard to understand.
            if (single == existingClass)
                SetError(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game object!",
                                             scriptName, gameObject.GetName(), existingName));
            else
                SetError(error, FormatString("Can't add '%s' to %s because a '%s' is already added to the game "
                                             "object!\nA GameObject can only contain one '%s' component.",
                                             scriptName, gameObject.GetName(), existingName, ClassNameOf(single)));
            return false;
        }
    }

    dynamic_array<void*> required(kMemTempAlloc);
    if (services->getRequiredClasses != nullptr)
        services->getRequiredClasses(scriptClass, required);
    for (void* requiredClass : required)
    {
        if (requiredClass == nullptr)
            continue;
        bool satisfied = false;
        // Looks at requests not yet attached before the components already there. The script being
        // added is itself in the pending list, so a class that requires itself, or two that
        // require each other, does not recurse for ever.
        for (const AddRequest& request : pending)
        {
            // An engine request has no script class, so its registered managed class is used
            // instead. That lets a required engine class be compared with both kinds of request.
            void* requestClass =
                request.scriptClass != nullptr ? request.scriptClass : ClassForNativeType(request.type);
            if (ClassIsOrDerivesFrom(requestClass, requiredClass))
            {
                satisfied = true;
                break;
            }
        }
        // The loop condition includes satisfied, so it does not start when a pending request
        // already matched and stops at the first existing component that fits.
        for (int i = 0; !satisfied && i < gameObject.GetComponentCount(); ++i)
        {
            const Dazaz::Component* existing = gameObject.GetComponentPtrAtIndex(i);
            satisfied = existing != nullptr && ComponentIsOfScriptClass(*existing, requiredClass);
        }
        if (satisfied)
            continue;

        // An engine class only when it lives in the engine's namespace and
        // names a native component class; anything else is a script.
        const char* nameSpace = ClassNamespaceOf(requiredClass);
        // The 12 characters include the dot: "DazazEngine.UI" belongs to the engine, while
        // "DazazEngineExtras" does not, although it begins with the same letters.
        const bool engineNamespace =
            strcmp(nameSpace, "DazazEngine") == 0 || strncmp(nameSpace, "DazazEngine.", 12) == 0;
        const TypeRecord* nativeType = engineNamespace ? FindClass(ClassNameOf(requiredClass)) : nullptr;
        void* requiredScript = nullptr;
        // Falls through to the script route both for a class outside the engine namespace and for
        // an engine name that has no native component behind it.
        if (nativeType == nullptr || !nativeType->IsDerivedFrom(TypeOf<Dazaz::Component>()))
        {
            ComponentScriptInfo requiredInfo;
            // A required class that is neither a native component nor a known script is skipped,
            // so it does not block the component that asked for it.
            if (services->getScriptOfClass == nullptr || !services->getScriptOfClass(requiredClass, requiredInfo))
                continue;
            nativeType = MonoBehaviourType();
            requiredScript = requiredClass;
            if (nativeType == nullptr)
                continue;
        }
        // The recursion puts the required component into the result before its dependent. One
        // refused requirement refuses the whole request.
        if (!CheckRequiredTypeIsConcrete(gameObject, nativeType, error) ||
            !FindComponentsToAdd(gameObject, nativeType, requiredScript, result, pending, error))
            return false;
    }
    return true;
}

// Checks one request and, through recursion, everything it requires. A request enters pending
// before its requirements are visited, and result after them. If A requires B and B requires C,
// pending becomes A, B, C and result C, B, A. Pending thus stops cycles, while result gives the
// creation order with the requested component last. The type must not be null.
bool FindComponentsToAdd(const GameObject& gameObject, const TypeRecord* type, void* scriptClass,
                         AddRequestList& result, AddRequestList& pending, core::string* error)
{
    const char* name = gameObject.GetName();
    // Tested again at every level of the recursion, though nothing is created in this phase, so
    // the answer can only stem from the state before the request.
    if (gameObject.IsDestroying())
    {
        SetError(error, core::string("Can't add component to object that is being destroyed.", kMemString));
        return false;
    }
    if (!type->IsDerivedFrom(TypeOf<Dazaz::Component>()))
    {
        SetError(error,
                 FormatString("Can't add component because '%s' is not derived from Component.", type->className));
        return false;
    }
    // Covers components already attached. The block after it covers those that this same request
    // would add, which the game object cannot know about yet.
    if (Dazaz::Component* existing = FindConflictingComponent(gameObject, type))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the existing '%s' "
                                     "derived component!",
                                     type->className, name, existing->GetClassName()));
        return false;
    }
    if (const TypeRecordList* conflicts = FindConflictingComponents(type))
    {
        for (const TypeRecord* conflict : *conflicts)
        {
            if (FindPendingDerivedFrom(pending, conflict) != nullptr)
            {
                SetError(error, FormatString("Can't add component '%s' to %s because it conflicts with the '%s' "
                                             "derived component!",
                                             type->className, name, conflict->className));
                return false;
            }
        }
    }
    // The table first: a class that may be added many times (scripts,
    // sources, colliders) is never looked for in the list.
    if (!IsMultipleInstanceClass(type) && HasComponentDerivedFrom(gameObject, type))
    {
        SetError(error, FormatString("Can't add component '%s' to %s because such a component is already added to "
                                     "the game object!",
                                     type->className, name));
        return false;
    }
    // Both conditions are needed: the flag on an object that is not persistent, or a persistent
    // object without the flag, does not stop the add.
    if (gameObject.IsPersistent() && (gameObject.GetHideFlags() & kHideFlagGeneratedPrefab) != 0)
    {
        SetError(error, FormatString("Can't add component '%s' to %s because the game object is a generated prefab "
                                     "and can only be modified through an AssetPostprocessor.",
                                     type->className, name));
        return false;
    }
    // Reached with an abstract type only when that type was requested directly, because required
    // types have already passed CheckRequiredTypeIsConcrete.
    if (type->isAbstract)
    {
        SetError(error, FormatString("Cannot add component of type '%s' because it is abstract. Add component of "
                                     "type that is derived from '%s' instead.",
                                     type->className, type->className));
        return false;
    }
    // Must come before the requirements are followed. Without this entry, two classes that require
    // each other would call this function endlessly.
    pending.push_back(AddRequest{type, scriptClass});

    if (const TypeRecordList* required = FindRequiredComponents(type))
    {
        // Recursion adds to the pending list; the list of requirements is
        // never changed once filled.
        for (const TypeRecord* requiredType : *required)
        {
            // Either an attached or a pending component of the class, or of one derived from it,
            // fulfils the requirement, so a class required by two requests is added once.
            if (HasComponentDerivedFrom(gameObject, requiredType) ||
                FindPendingDerivedFrom(pending, requiredType) != nullptr)
                continue;
            if (!CheckRequiredTypeIsConcrete(gameObject, requiredType, error) ||
                !FindComponentsToAdd(gameObject, requiredType, nullptr, result, pending, error))
                return false;
        }
    }
    // The script rules apply to a request for exactly MonoBehaviour. They run after the native
    // requirements, so those precede the script's own requirements in the result.
    if (scriptClass != nullptr && type == MonoBehaviourType() &&
        !FindScriptComponentsToAdd(gameObject, scriptClass, result, pending, error))
        return false;
    result.push_back(AddRequest{type, scriptClass});
    return true;
}

// The pointer or reference itself cannot tell whether its object was deleted, so the ID is looked
// up in the map. Any type of object counts, and a missing map counts as gone.
bool StillExists(InstanceID id)
{
    InstanceIDMap* map = GetInstanceIDMap();
    return map != nullptr && map->FindObject(id) != nullptr;
}

// Creates one component of an already checked request, attaches it and wakes it. Returns null when
// creation or binding fails, or when a script destroys the component along the way. The type must
// derive from Component, since the new object is cast without a test.
Dazaz::Component* CreateAndAttachComponent(GameObject& gameObject, const TypeRecord* type, void* scriptClass,
                                           core::string* error)
{
    if (type == nullptr)
        return nullptr;
    const TypeRecord* transformType = TypeOf<Transform>();
    // Compares the exact class. A type derived from Transform passes this test and takes the place
    // of the existing transform further down.
    if (type == transformType && gameObject.FindComponentByExactType(transformType) != nullptr)
    {
        SetError(error,
                 FormatString("Can't add a %s component because one is already added.", transformType->className));
        return nullptr;
    }

    Object* created = Object::CreateByType(type, kInstanceIDNone, kMemBaseObject);
    if (created == nullptr)
    {
        // The type ID is printed as eight hexadecimal digits, so an ID of 54 reads 0x00000036.
        SetError(error, FormatString("Failure to create component of type '%s' (0x%08X)", type->className,
                                     static_cast<UInt32>(type->persistentTypeID)));
        return nullptr;
    }
    created->Reset();
    // The IDs are taken now, while both objects surely exist. Reading them after a script has run
    // could touch deleted memory.
    Dazaz::Component* component = static_cast<Dazaz::Component*>(created);
    // Scripts run from here on (binding, Awake, the add message) and may
    // destroy the component or its game object at once: each step after one
    // goes on only with both still there.
    const InstanceID componentID = component->GetInstanceID();
    const InstanceID gameObjectID = gameObject.GetInstanceID();

    if (type->IsDerivedFrom(transformType))
    {
        Transform* transform = static_cast<Transform*>(component);
        if (gameObject.GetTransform() == nullptr)
        {
            // A first transform goes to the front of the component list, unlike the other
            // components, which go through AddComponentInternal.
            gameObject.InsertComponentAtFront(component);
            component->Reset();
            component->ResetFromContext();
        }
        else
        {
            // With a transform already present the new one replaces it, so the game object does
            // not end up with two.
            gameObject.ReplaceTransform(transform);
            transform->ResetLayoutValues();
        }
    }
    else
    {
        // Attached before binding, so a script that runs while it is bound already finds its game
        // object.
        gameObject.AddComponentInternal(component);
        if (scriptClass != nullptr)
        {
            // Missing services or a missing callback count as a failed bind, so the component is
            // taken out again just as when the bind itself fails.
            const bool bound = gScriptingServices != nullptr && gScriptingServices->bindBehaviourToClass != nullptr &&
                               gScriptingServices->bindBehaviourToClass(*component, scriptClass);
            if (!bound)
            {
                // A script component that has no instance must not stay in
                // the list: nothing could ever drive it. One its script
                // destroyed already is gone with its game object or alone.
                if (StillExists(componentID))
                {
                    if (StillExists(gameObjectID))
                    {
                        // The index is looked up now, because scripts that ran during the bind may
                        // have changed the list. A negative index means the component has already
                        // left it.
                        const int index = gameObject.GetComponentIndex(component);
                        if (index >= 0)
                            gameObject.RemoveComponentAtIndex(index);
                    }
                    // Clears the link to the game object before deletion, so the component no
                    // longer refers to an owner whose list does not hold it.
                    component->SetGameObjectInternal(nullptr);
                    Object::Delete(component);
                }
                return nullptr;
            }
        }
        component->Reset();
        component->ResetFromContext();
    }
    // The bind and the resets lie behind this point. Both IDs are tested because the next call
    // uses the game object and passes the component along.
    if (!StillExists(componentID) || !StillExists(gameObjectID))
        return nullptr;

    // Told to every component whose class handles it; with none listed
    // (a crowd of scripts) the list is not walked on every add.
    if (gameObject.MayHaveAddedComponentListeners())
        gameObject.SendMessage(kOnDidAddComponent, component, TypeOf<Dazaz::Component>());
    // A listener may have destroyed the new component in reply to the message, and waking it would
    // then use a deleted object.
    if (!StillExists(componentID))
        return nullptr;
    component->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return StillExists(componentID) ? component : nullptr;
}

// Runs the refusals first, each of which logs and leaves the component untouched, and only then
// deactivates, detaches and deletes it. A component without a game object skips most of the
// checks, as there is no list or activation pass to protect. After success the reference is dead.
void DestroyComponentChecked(Dazaz::Component& component, bool skipDependencyCheck)
{
    // Comes first because a script may ask for its own destruction from within its destroy
    // callback. Going on would start a second destruction inside the first.
    if (gScriptingServices != nullptr && gScriptingServices->isBehaviourDestroying != nullptr &&
        IsScriptBehaviour(component) && gScriptingServices->isBehaviourDestroying(component))
    {
        ErrorString(kDestroyedTwice, 0);
        return;
    }
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr)
    {
        component.OnGameObjectDestroying();
        Object::Delete(&component);
        return;
    }
    const InstanceID id = component.GetInstanceID();
    if (GetDisableImmediateDestruction())
    {
        ErrorString("Destroying components immediately is not permitted during physics trigger/contact, animation "
                    "event callbacks or OnValidate. You must use Destroy instead.",
                    id);
        return;
    }
    if (gameObject->IsDestroying())
    {
        ErrorString(kDestroyedTwice, 0);
        return;
    }
    if (IsBeingActivated(*gameObject))
    {
        ErrorString("Cannot destroy Component while GameObject is being activated or deactivated.",
                    gameObject->GetInstanceID());
        return;
    }
    // The flag skips the test for dependent components only. The state checks above and the
    // transform check below still apply.
    if (!skipDependencyCheck)
    {
        core::string error(kMemString);
        if (!CanRemoveComponent(component, &error))
        {
            ErrorString(error.c_str(), id);
            return;
        }
    }
    // CanRemoveComponent refuses only the exact Transform class and may have been skipped. This
    // test also catches derived transforms, so a game object cannot lose its transform by this
    // route.
    if (component.Is<Transform>())
    {
        const char* className = component.GetClassName();
        ErrorString(FormatString("Can't destroy %s component of '%s'. If you want to destroy the game object, please "
                                 "call 'Destroy' on the game object instead. Destroying the %s component is not "
                                 "allowed.",
                                 className, gameObject->GetName(), className)
                        .c_str(),
                    id);
        return;
    }

    // Deactivation comes while the component is still attached, so its callbacks can reach the
    // game object. They may also destroy the component, hence the lookup that follows.
    if (gameObject->IsActive())
        component.Deactivate(kComponentDestroyDeactivate);
    if (!StillExists(id))
        return;
    component.OnGameObjectDestroying();
    if (!StillExists(id))
        return;
    // The owner and the index are read again, because the callbacks above may have moved or
    // removed components since the first read.
    GameObject* owner = component.GetGameObjectPtr();
    const int index = owner != nullptr ? owner->GetComponentIndex(&component) : -1;
    // A component that is no longer listed is reported, but it is deleted all the same.
    if (index == -1)
        ErrorString("Component Removing internal failure", 0);
    else
        owner->RemoveComponentAtIndex(index);
    Object::Delete(&component);
}

// Makes the state checks for a single game object and then hands its whole subtree to
// DestroyGameObjectHierarchy, which does not repeat them for the root.
void DestroyGameObjectChecked(GameObject& gameObject)
{
    const InstanceID id = gameObject.GetInstanceID();
    if (GetDisableImmediateDestruction())
    {
        ErrorString("Destroying GameObjects immediately is not permitted during physics trigger/contact, animation "
                    "event callbacks or OnValidate. You must use Destroy instead.",
                    id);
        return;
    }
    if (gameObject.IsDestroying())
    {
        ErrorString(kDestroyedTwice, 0);
        return;
    }
    if (IsBeingActivated(gameObject))
    {
        ErrorString(kGameObjectBeingActivated, id);
        return;
    }
    Transform* transform = gameObject.GetTransform();
    Transform* parent = transform != nullptr ? transform->GetParent() : nullptr;
    GameObject* parentObject = parent != nullptr ? parent->GetGameObjectPtr() : nullptr;
    // Looks at the two child bits only: they mean that the parent is walking the child list this
    // object would be taken from. A parent that is just activating its own components does not
    // block the call.
    if (parentObject != nullptr && (parentObject->GetActivationState() &
                                    (GameObject::kActivatingChildren | GameObject::kDeactivatingChildren)) != 0)
    {
        ErrorString("Cannot destroy GameObject while it's parent is being activated or deactivated.", id);
        return;
    }
    DestroyGameObjectHierarchy(gameObject);
}

// Parents before children. A game object in the middle of an activation
// pass is left with its whole subtree: its children list must not point to
// deleted transforms.
void MarkHierarchyDestroying(GameObject& gameObject, UInt32& count)
{
    if (IsBeingActivated(gameObject))
    {
        ErrorString(kGameObjectBeingActivated, gameObject.GetInstanceID());
        return;
    }
    gameObject.BeginDestroyComponents();
    // Counts the components plus the game object itself. A root with 3 components and one child
    // with 2 gives 4 + 3 = 7, the size announced to the batch.
    count += static_cast<UInt32>(gameObject.GetComponentCount()) + 1;
    if (Transform* transform = gameObject.GetTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                MarkHierarchyDestroying(*child, count);
        }
    }
}

// Children before parents; the same game objects as the marking pass.
void CollectHierarchyForDeletion(GameObject& gameObject, BatchDelete& batch)
{
    // Relies on the marking pass having run first. An object that does not report IsDestroying is
    // left alone together with its children, which keeps both passes on the same set.
    if (!gameObject.IsDestroying() || IsBeingActivated(gameObject))
        return;
    if (Transform* transform = gameObject.GetTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                CollectHierarchyForDeletion(*child, batch);
        }
    }
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Empty slots are skipped here although the marking pass counted them, so the batch may
        // receive fewer objects than announced.
        if (Dazaz::Component* component = gameObject.GetComponentPtrAtIndex(i))
            AddObjectToBatchDelete(component, batch);
    }
    // Added last, after the children and its own components, because these still refer to the game
    // object.
    AddObjectToBatchDelete(&gameObject, batch);
}
} // namespace GameObjectUtilityDetail

// Returns the first attached component, in list order, that belongs to a class conflicting with
// the type or to one derived from it. A null type or a type without a conflict list gives null.
Dazaz::Component* FindConflictingComponent(const GameObject& gameObject, const TypeRecord* type)
{
    using namespace GameObjectUtilityDetail;
    const TypeRecordList* conflicts = type != nullptr ? FindConflictingComponents(type) : nullptr;
    if (conflicts == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        // Compares type indices, so the component pointer is fetched only for the match.
        const UInt32 typeIndex = static_cast<UInt32>(gameObject.GetComponentTypeIndexAtIndex(i));
        for (const TypeRecord* conflict : *conflicts)
        {
            if (conflict->ContainsRuntimeTypeIndex(typeIndex))
                return gameObject.GetComponentPtrAtIndex(i);
        }
    }
    return nullptr;
}

// Joins the two phases. On refusal the error holds the reason and nothing was created. Otherwise
// the error starts empty and collects text from each creation step, so it can hold a message about
// a required component even though the requested one is returned.
Dazaz::Component* AddComponent(GameObject& gameObject, const TypeRecord* type, void* scriptClass, core::string* error)
{
    using namespace GameObjectUtilityDetail;
    if (type == nullptr)
        return nullptr;
    AddRequestList result(kMemTempAlloc);
    AddRequestList pending(kMemTempAlloc);
    if (!FindComponentsToAdd(gameObject, type, scriptClass, result, pending, error) || result.empty())
        return nullptr;
    if (error != nullptr)
        error->clear();
    Dazaz::Component* component = nullptr;
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    for (const AddRequest& request : result)
    {
        // A script of an earlier request may have destroyed the game object.
        if (!StillExists(gameObjectID) || gameObject.IsDestroying())
            return nullptr;
        core::string text(kMemString);
        // Overwritten on every turn. The requested component is the last entry of the list, so
        // after the loop this is the one the caller asked for.
        component =
            CreateAndAttachComponent(gameObject, request.type, request.scriptClass, error != nullptr ? &text : nullptr);
        if (error != nullptr)
            *error += text;
    }
    return component;
}

// Finds an engine class first and a script second, so a native component wins when both have the
// name. A null name returns null without any error text.
Dazaz::Component* AddComponentByName(GameObject& gameObject, const char* className, core::string* error)
{
    using namespace GameObjectUtilityDetail;
    static const char kEnginePrefix[] = "DazazEngine.";
    if (className == nullptr)
        return nullptr;
    // The length leaves out the terminating zero, so "DazazEngine.Camera" becomes "Camera". The
    // shortened name is also the one used for the script lookup.
    if (strncmp(className, kEnginePrefix, sizeof(kEnginePrefix) - 1) == 0)
        className += sizeof(kEnginePrefix) - 1;
    const TypeRecord* type = FindClass(className);
    if (type != nullptr && type->IsDerivedFrom(TypeOf<Dazaz::Component>()))
        return AddComponent(gameObject, type, nullptr, error);
    if (gScriptingServices != nullptr && gScriptingServices->findScriptClassByName != nullptr)
    {
        if (void* scriptClass = gScriptingServices->findScriptClassByName(className))
            return AddComponent(gameObject, MonoBehaviourType(), scriptClass, error);
    }
    // Two different failures: the name is known but is no component, or it is not known at all.
    // The second text is chosen only after the script lookup has failed too.
    if (type != nullptr)
        SetError(error, FormatString("Can't add component because '%s' is not derived from Component.", className));
    else
        SetError(error, FormatString("Can't add component because class '%s' doesn't exist!", className));
    return nullptr;
}

// Attaches without testing requirements, conflicts or duplicates, and sends no message to the
// other components. The caller has to make sure that the type derives from Component, because the
// cast is not checked. A null type or a failed creation gives null.
Dazaz::Component* AddComponentUnchecked(GameObject& gameObject, const TypeRecord* type)
{
    using namespace GameObjectUtilityDetail;
    Object* created = type != nullptr ? Object::CreateByType(type, kInstanceIDNone, kMemBaseObject) : nullptr;
    if (created == nullptr)
        return nullptr;
    Dazaz::Component* component = static_cast<Dazaz::Component*>(created);
    gameObject.AddComponentInternal(component);
    component->Reset();
    component->ResetFromContext();
    component->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    return component;
}

// Refuses to remove the last component of its kind while another component requires it. A
// component without an owner, or not in its owner's list, gives false and leaves the error text as
// it was.
bool CanRemoveComponent(Dazaz::Component& component, core::string* error)
{
    using namespace GameObjectUtilityDetail;
    GameObject* gameObject = component.GetGameObjectPtr();
    if (gameObject == nullptr || gameObject->GetComponentIndex(&component) == -1)
        return false;
    const TypeRecord* removedType = component.GetTypeRecord();
    if (removedType == TypeOf<Transform>())
    {
        SetError(error, FormatString("Can't destroy Transform component of '%s'. If you want to destroy the game "
                                     "object, please call 'Destroy' on the game object instead. Destroying the "
                                     "transform component is not allowed.",
                                     gameObject->GetName()));
        return false;
    }
    // Script behaviours are of one kind when they run the same script.
    const bool removedIsScript = IsScriptBehaviour(component);
    void* removedScript = removedIsScript ? BehaviourScriptClass(component) : nullptr;
    core::string dependents(kMemString);
    int sameKind = 0;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Dazaz::Component* other = gameObject->GetComponentPtrAtIndex(i);
        if (other == nullptr)
            continue;
        const TypeRecord* otherType = other->GetTypeRecord();
        if (const TypeRecordList* required = FindRequiredComponents(otherType))
        {
            // The binary search needs the list sorted by record pointer. It looks for the exact
            // class of the component, so requirements stated for a base class do not match.
            if (std::binary_search(required->begin(), required->end(), removedType))
            {
                if (!dependents.empty())
                    dependents += ", ";
                dependents += otherType->className;
            }
        }
        // The component being removed is counted as well, so a value of 1 means that it is the
        // only one.
        if (otherType == removedType && (!removedIsScript || BehaviourScriptClass(*other) == removedScript))
            ++sameKind;
    }
    // With two components of the same kind one may go, because the other still serves the
    // dependents. With a single one the removal is refused if anything depends on it.
    if (sameKind < 2 && !dependents.empty())
    {
        const core::string removedName = removedIsScript ? FormatString("%s (Script)", ClassNameOf(removedScript))
                                                         : core::string(removedType->className, kMemString);
        SetError(error,
                 FormatString("Can't remove %s because %s depends on it", removedName.c_str(), dependents.c_str()));
        return false;
    }
    if (error != nullptr)
        error->clear();
    return true;
}

// Chooses the path by type, since components and game objects are tied into lists that must be
// updated first. Objects of other types, apart from asset bundles, are deleted directly. The
// dependency flag has a meaning for components only.
void DestroyObjectChecked(Object* object, bool skipDependencyCheck)
{
    using namespace GameObjectUtilityDetail;
    if (object == nullptr)
        return;
    if (object->Is<Dazaz::Component>())
    {
        DestroyComponentChecked(*static_cast<Dazaz::Component*>(object), skipDependencyCheck);
        return;
    }
    if (object->Is<GameObject>())
    {
        DestroyGameObjectChecked(*static_cast<GameObject*>(object));
        return;
    }
    if (object->IsDerivedFrom(ENGINE_CLASS_RECORD(AssetBundle)))
    {
        ErrorString("Destroying AssetBundle directly is not permitted.\nUse AssetBundle.UnloadBundle to destroy an "
                    "AssetBundle.",
                    object->GetInstanceID());
        return;
    }
    Object::Delete(object);
}

// Only answers the question and logs a refusal; nothing is destroyed here. Null is allowed, which
// fits DestroyObjectChecked, where null does nothing.
bool IsDestroyAllowedNow(Object* object)
{
    using namespace GameObjectUtilityDetail;
    if (object == nullptr || (object->GetHideFlags() & kHideFlagDontDestroyNow) == 0)
        return true;
    ErrorString(FormatString("Destroying object \"%s\" is not allowed at this time.", object->GetName()).c_str(),
                object->GetInstanceID());
    return false;
}

// The order matters: deactivate while everything is intact, mark the subtree, unlink it from the
// parent, then delete. It makes no check for disabled destruction or a busy parent, which
// DestroyGameObjectChecked does beforehand.
void DestroyGameObjectHierarchy(GameObject& gameObject)
{
    using namespace GameObjectUtilityDetail;
    if (gameObject.IsActive())
        gameObject.Deactivate(kGameObjectDestroyDeactivate);

    UInt32 count = 0;
    MarkHierarchyDestroying(gameObject, count);

    if (Transform* transform = gameObject.GetTransform())
    {
        // Unlinked before the batch runs, so the surviving parent does not keep a child entry for
        // a deleted transform.
        transform->RemoveFromParentOnDestroy();
        transform->SetParentInternal(nullptr);
    }

    // Marking adds at least 1 for the root, so 0 means the root itself was skipped and there is
    // nothing to delete.
    if (count == 0)
        return;
    BatchDelete batch;
    BeginBatchDelete(batch, count);
    CollectHierarchyForDeletion(gameObject, batch);
    CommitBatchDelete(batch);
}

Dazaz::Component* GetComponentInParent(const GameObject& gameObject, const TypeRecord* type)
{
    // Starts at the object's own transform, so a component on the game object itself is found
    // before those of its ancestors. Without a transform nothing is searched, not even the
    // object's own components.
    for (Transform* transform = gameObject.GetTransform(); transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        if (owner == nullptr)
            continue;
        if (Dazaz::Component* component = owner->QueryComponentByType(type))
            return component;
    }
    return nullptr;
}

// Appends to the result without clearing it, parents before their children, so one list can gather
// several hierarchies. A null type adds nothing.
void CollectComponentsInHierarchy(const GameObject& gameObject, bool includeInactive, const TypeRecord* type,
                                  dynamic_array<Dazaz::Component*>& result)
{
    // An inactive object contributes none of its own components when includeInactive is false, but
    // the walk still goes on to its children, each of which is tested for itself.
    if (type != nullptr && (includeInactive || gameObject.IsActive()))
    {
        for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        {
            if (type->ContainsRuntimeTypeIndex(static_cast<UInt32>(gameObject.GetComponentTypeIndexAtIndex(i))))
                result.push_back(gameObject.GetComponentPtrAtIndex(i));
        }
    }
    if (Transform* transform = gameObject.GetTransform())
    {
        for (int i = 0; i < transform->GetChildrenCount(); ++i)
        {
            if (GameObject* child = transform->GetChild(i).GetGameObjectPtr())
                CollectComponentsInHierarchy(*child, includeInactive, type, result);
        }
    }
}

// Accepts a game object or any of its components. Null, an object of another type or a component
// without an owner gives null.
Transform* GetTransformOfObject(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->Is<GameObject>())
        return static_cast<GameObject*>(object)->GetTransform();
    if (object->Is<Dazaz::Component>())
    {
        GameObject* owner = static_cast<Dazaz::Component*>(object)->GetGameObjectPtr();
        return owner != nullptr ? owner->GetTransform() : nullptr;
    }
    return nullptr;
}

// Builds the path from the object up to the root, putting each name in front: Hand becomes
// Arm/Hand and then Root/Arm/Hand. An object that is neither a game object nor an attached
// component gives an empty string.
core::string GetHierarchyPath(Object* object)
{
    core::string path(kMemString);
    GameObject* gameObject = nullptr;
    if (object != nullptr && object->Is<GameObject>())
        gameObject = static_cast<GameObject*>(object);
    else if (object != nullptr && object->Is<Dazaz::Component>())
        gameObject = static_cast<Dazaz::Component*>(object)->GetGameObjectPtr();
    if (gameObject == nullptr)
        return path;
    Transform* transform = gameObject->GetTransform();
    // Without a transform there are no parents to walk, so the path is just the name.
    if (transform == nullptr)
        return core::string(gameObject->GetName(), kMemString);
    for (; transform != nullptr; transform = transform->GetParent())
    {
        GameObject* owner = transform->GetGameObjectPtr();
        core::string name(owner != nullptr ? owner->GetName() : "", kMemString);
        // The slash is added only when something already follows, so the path does not end with
        // one.
        if (!path.empty())
        {
            name += "/";
            name += path;
        }
        path = name;
    }
    return path;
}

core::string GetSceneHierarchyPathText(Object* object)
{
    const core::string path = GetHierarchyPath(object);
    // Returns the empty path as it is, so the caller can append the result to a message without
    // getting an empty pair of quotes.
    if (path.empty())
        return path;
    return FormatString("Scene hierarchy path \"%s\"", path.c_str());
}

bool ComponentIsOfScriptClass(const Dazaz::Component& component, void* klass)
{
    using namespace GameObjectUtilityDetail;
    // Derived classes count too: a component running a script derived from klass matches. Engine
    // components are compared through the managed class registered for their native type.
    return klass != nullptr && ClassIsOrDerivesFrom(ManagedClassOfComponent(component), klass);
}

// Gives text for messages, such as "Hero (Game.Player)" for a script and "Hero
// (DazazEngine.Camera)" for an engine component. A null object gives "null".
core::string GetObjectDescription(Object* object)
{
    using namespace GameObjectUtilityDetail;
    if (object == nullptr)
        return core::string("null", kMemString);
    if (object->Is<Dazaz::Component>() && IsScriptBehaviour(*static_cast<Dazaz::Component*>(object)))
    {
        // A script behaviour whose class is unknown is described like an engine object, by its
        // native class name.
        if (void* script = BehaviourScriptClass(*static_cast<Dazaz::Component*>(object)))
        {
            const char* nameSpace = ClassNamespaceOf(script);
            // The dot is printed only after a namespace, so a class without one reads "Hero
            // (Player)".
            return FormatString("%s (%s%s%s)", object->GetName(), nameSpace, *nameSpace != '\0' ? "." : "",
                                ClassNameOf(script));
        }
    }
    return FormatString("%s (DazazEngine.%s)", object->GetName(), object->GetClassName());
}

GameObject* FindGameObjectWithTagID(UInt32 tag)
{
    GameObjectListNode& head = GetActiveGameObjectLists().tagged;
    // The list is a ring whose head is no game object: the walk ends when it returns to the head,
    // and in an empty list the first node already is the head. With several matches the first in
    // list order is returned.
    for (GameObjectListNode* node = head.next; node != &head; node = node->next)
    {
        if (node->owner != nullptr && node->owner->GetTag() == tag)
            return node->owner;
    }
    return nullptr;
}

// Null is returned only when the game object itself cannot be created. A component that fails is
// logged and skipped, so callers that depend on one must check that it is there.
GameObject* CreateActiveGameObjectWithComponents(const char* name, std::initializer_list<const char*> componentNames)
{
    using namespace GameObjectUtilityDetail;
    GameObject* gameObject =
        static_cast<GameObject*>(Object::CreateByType(TypeOf<GameObject>(), kInstanceIDNone, kMemBaseObject));
    if (gameObject == nullptr)
        return nullptr;
    gameObject->Reset();
    gameObject->SetName(name);
    gameObject->AwakeAfterLoad(kInstantiateAwakeFromLoad);
    // Activated before the components are added, so they join a game object that is already
    // active.
    gameObject->Activate();
    for (const char* componentName : componentNames)
    {
        core::string error(kMemString);
        const TypeRecord* type = FindClass(componentName);
        if (type == nullptr)
            error = FormatString("Can't add component because class '%s' doesn't exist!", componentName);
        else if (AddComponent(*gameObject, type, nullptr, &error) != nullptr)
            continue;
        if (!error.empty())
            ErrorString(error.c_str(), gameObject->GetInstanceID());
    }
    return gameObject;
}

GameObject* CreateGameObjectWithTransform(const char* name)
{
    using namespace GameObjectUtilityDetail;
    // Null selects the default name, whereas an empty string is kept as the name.
    const core::string copy(name != nullptr ? name : kDefaultGameObjectName, kMemString);
    return CreateActiveGameObjectWithComponents(copy.c_str(), {"Transform"});
}

// Translates a managed type object into a native type and an optional script class, then uses the
// common AddComponent path. Failures are logged here, and the caller just gets null.
ScriptingObjectPtr AddComponentByScriptingType(GameObject& gameObject, ScriptingObjectPtr typeObject)
{
    using namespace GameObjectUtilityDetail;
    // Saved at the start because scripts that run during the add may destroy the game object, and
    // its ID is still needed for the log afterwards.
    const InstanceID gameObjectID = gameObject.GetInstanceID();
    const ComponentScriptingServices* services = gScriptingServices;
    void* klass = nullptr;
    if (services != nullptr && services->getClassOfTypeObject != nullptr && typeObject != nullptr)
        klass = services->getClassOfTypeObject(typeObject);
    // A null services table also ends here, since klass can only be set through it. The code below
    // may therefore use services without testing the pointer again.
    if (klass == nullptr)
    {
        WarningString("AddComponent asking for invalid type", gameObjectID);
        return nullptr;
    }

    void* behaviourClass = services->getMonoBehaviourClass != nullptr ? services->getMonoBehaviourClass() : nullptr;
    // Only the base class itself is refused, as it has no script behaviour of its own to run.
    // Classes derived from it take the script branch below.
    if (behaviourClass != nullptr && klass == behaviourClass)
    {
        ErrorString("AddComponent with MonoBehaviour is not allowed. Create a class that derives from MonoBehaviour "
                    "and add it instead.",
                    gameObjectID);
        return nullptr;
    }

    const TypeRecord* type = nullptr;
    void* scriptClass = nullptr;
    if (behaviourClass != nullptr && services->isSubclassOf != nullptr && services->isSubclassOf(klass, behaviourClass))
    {
        // Done before AddComponent, whose checks ask the services for the script of this class.
        if (services->ensureScriptForClass != nullptr)
            services->ensureScriptForClass(klass);
        type = FindClass("MonoBehaviour");
        scriptClass = klass;
    }
    else
    {
        const char* className = services->getClassName != nullptr ? services->getClassName(klass) : nullptr;
        // A null class name is accepted by FindClass and ends in the warning, where an empty
        // string stands in for it.
        type = FindClass(className);
        if (type == nullptr)
        {
            WarningString(FormatString("AddComponent asking for \"%s\" which is not a Dazaz engine type.",
                                       className != nullptr ? className : "")
                              .c_str(),
                          gameObjectID);
            return nullptr;
        }
    }

    core::string error(kMemString);
    Dazaz::Component* component = AddComponent(gameObject, type, scriptClass, &error);
    if (component == nullptr)
    {
        // The context is the game object only if it still exists. Otherwise 0 is passed, so the
        // log entry does not refer to a deleted object.
        if (!error.empty())
            LogString(error.c_str(), GameObjectStillExists(gameObjectID) ? gameObjectID : 0);
        return nullptr;
    }
    if (services->getOrCreateWrapper != nullptr)
        return services->getOrCreateWrapper(*component);
    // Used when no callback can create a wrapper, so the caller gets whatever scripting object the
    // component already holds.
    return component->GetCachedScriptingObject();
}

namespace GameObjectUtilityPrimitives
{
// A hook that starts as null, so code that fetches it must be ready to find none installed.
PrimitiveDrawingSetup gPrimitiveDrawingSetup = nullptr;
}

void SetPrimitiveDrawingSetup(PrimitiveDrawingSetup setup)
{
    // Replaces the previous hook without chaining to it, and null removes it.
    GameObjectUtilityPrimitives::gPrimitiveDrawingSetup = setup;
}

PrimitiveDrawingSetup GetPrimitiveDrawingSetup()
{
    return GameObjectUtilityPrimitives::gPrimitiveDrawingSetup;
}
