// The native side of "DazazEngine.GameObject": component queries and
// additions, creation, activation, layer and tag, searches by name and tag,
// messages and the scene of a game object.

#include "Runtime/Mono/bindings/GameObjectBindings.h"

#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/BaseClasses/transform/Transform.h"
#include "Runtime/Mono/ScriptingInvoke.h"
#include "Runtime/Mono/ScriptingObjectQueries.h"
#include "Runtime/SceneManager/DazazScene.h"
#include "Runtime/core/log/LogMessage.h"
#include "Runtime/core/modules/IPhysics.h"
#include "Runtime/core/object/InternalCallRegistration.h"
#include "Runtime/core/object/TypeRegistry.h"
#include "Runtime/core/strings/FormatString.h"
#include "Runtime/scripting/ScriptingClassQueries.h"
#include "Runtime/scripting/ScriptingExceptions.h"
#include "Runtime/scripting/ScriptingManager.h"
#include "Runtime/scripting/ScriptingMarshalling.h"
#include "Runtime/scripting/ScriptingObjectWrapper.h"

// Carries out the managed GameObject calls and holds the tag, path and primitive helpers behind
// them. A call resolves its managed object to the native one, does its work there or through the
// shared query and message functions, and wraps native results for return. Searches by tag and
// path walk the circular lists of active game objects, which are kept apart as tagged and
// untagged. Creation runs the other way: a native object is built first and then connected to the
// managed one that asked for it. A table at the end registers the calls under their managed names.
int ScriptingStringToTag(ScriptingStringPtr name, const char* call)
{
    if (name == nullptr)
        RaiseNullException("Tag: tag name is null.");
    core::string text;
    // A name the conversion refuses raises the same exception as a null one, so the text below is
    // known to be converted.
    if (!ScriptingStringToCoreStringChecked(name, call, "tag name", text))
        RaiseNullException("Tag: tag name is null.");
    TagManager* tags = GetTagManagerPtr();
    // Without a tag manager each name counts as undefined, which takes the same path as an unknown
    // tag.
    const int tag = tags != nullptr ? tags->StringToTag(text.c_str()) : -1;
    // Callers cast the result to an unsigned type without a test and rely on -1 not getting past
    // this point; as a UInt32 it would be 4294967295.
    if (tag == -1)
        RaiseDazazException("Tag: %s is not defined.", text.c_str());
    return tag;
}

// Matches are appended and the array is not cleared, so a caller wanting only this tag's objects
// passes an empty one.
void FindGameObjectsWithTagInto(UInt32 tag, dynamic_array<GameObject*>& result)
{
    // Untagged objects live in the other list, so tag 0 finds nothing. The
    // lists hold the newest first; scripts find the earliest first.
    GameObjectListNode& head = GetActiveGameObjectLists().tagged;
    // The list is circular with head as its sentinel, so an empty list has head.prev == &head and
    // the loop does not run. Going by prev over a list C, B, A yields A, B, C.
    for (GameObjectListNode* node = head.prev; node != &head; node = node->prev)
    {
        if (node->owner != nullptr && node->owner->GetTag() == tag)
            result.push_back(node->owner);
    }
}

namespace GameObjectBindingsDetail
{
// The path's first element against active game objects: name, then an
// optional "/", then the rest below that object's transform.
Transform* FindChildWithPath(Transform& parent, const char* path)
{
    // Depth first, in child order. When a branch with a matching name leads nowhere, the loop goes
    // on, so a later sibling of the same name still gets its turn.
    for (int i = 0; i < parent.GetChildrenCount(); ++i)
    {
        Transform& child = parent.GetChild(i);
        GameObject* owner = child.GetGameObjectPtr();
        // An inactive child is passed over together with all that lies below it, even where the
        // path names something deeper.
        if (owner == nullptr || !owner->IsActive())
            continue;
        const char* name = owner->GetName();
        const size_t length = strlen(name);
        // Compares only as many characters as the child's name has, so this is a prefix test. What
        // follows the prefix decides below whether the whole element matched.
        if (strncmp(path, name, length) != 0)
            continue;
        // For the path "Arm/Hand" a child "Arm" leaves "/Hand" and the search goes on below it
        // with "Hand". A child "Ar" leaves "m/Hand", which starts with neither the end nor a
        // slash, so it is skipped.
        const char* rest = path + length;
        if (*rest == '\0')
            return &child;
        if (*rest != '/')
            continue;
        // A trailing slash is accepted: "Arm/" finds the same child as "Arm".
        if (rest[1] == '\0')
            return &child;
        if (Transform* found = FindChildWithPath(child, rest + 1))
            return found;
    }
    return nullptr;
}

Transform* FindInActiveList(GameObjectListNode& head, const char* path, bool rootsOnly)
{
    // Walks from head.prev like the tag search, so among several matches in one list the earliest
    // added wins.
    for (GameObjectListNode* node = head.prev; node != &head; node = node->prev)
    {
        GameObject* candidate = node->owner;
        if (candidate == nullptr)
            continue;
        Transform* transform = candidate->GetTransform();
        // A path without a leading slash may start at any object of the list, however deep in the
        // hierarchy. With rootsOnly, objects that have a parent are left out as starting points.
        if (transform == nullptr || (rootsOnly && transform->GetParent() != nullptr))
            continue;
        const char* name = candidate->GetName();
        const size_t length = strlen(name);
        if (strncmp(path, name, length) != 0)
            continue;
        const char* rest = path + length;
        // The slash is stepped over at once, so "Player/" and "Player" both end with an empty
        // rest. Any other character means the name was only a prefix, as "Play" is of "Player".
        if (*rest == '/')
            ++rest;
        else if (*rest != '\0')
            continue;
        if (*rest == '\0')
        {
            // The candidate's own state is asked only when it is the answer itself. An inactive
            // one does not end the search, since another object of the same name may follow.
            if (candidate->IsActive())
                return transform;
            continue;
        }
        if (Transform* found = FindChildWithPath(*transform, rest))
            return found;
    }
    return nullptr;
}
} // namespace GameObjectBindingsDetail

Transform* FindActiveTransformWithPath(const char* path)
{
    using namespace GameObjectBindingsDetail;
    // One leading slash is taken off and remembered: "/Root/Arm" searches for "Root/Arm" starting
    // from roots only. The path is read at once, so it must not be null.
    bool rootsOnly = false;
    if (path[0] == '/')
    {
        rootsOnly = true;
        ++path;
    }
    // "" and "/" find nothing. Without this test an active object with an empty name would match
    // them, since a prefix of length 0 always fits.
    if (path[0] == '\0')
        return nullptr;
    GameObjectActiveLists& lists = GetActiveGameObjectLists();
    // The tagged list is searched to its end first, so a tagged match wins over an untagged one of
    // the same name whatever their age.
    if (Transform* found = FindInActiveList(lists.tagged, path, rootsOnly))
        return found;
    return FindInActiveList(lists.untagged, path, rootsOnly);
}

namespace
{
// The collider of a fresh primitive fitted as the primitive needs: capsule
// and cylinder stand 2 high; box and mesh colliders fit themselves to the
// primitive's mesh; the sphere keeps its defaults.
void FitPrimitiveCollider(Dazaz::Component& collider, int type)
{
    // The numbers are those of CreatePrimitive: 1 and 2 are capsule and cylinder, which share the
    // capsule collider; 3 to 5 take the branch below; 0, the sphere, takes neither.
    if (type == 1 || type == 2)
    {
        // The physics module owns the capsule's class; the object is one when
        // the registry says so, and the collider classes derive singly from
        // the component, so the address is the capsule's.
        const TypeRecord* capsule = GetTypeRegistry()->FindTypeByName("CapsuleCollider");
        IPhysics* physics = GetPhysicsModule();
        // Each of the three tests guards the cast: without a physics module, a registered capsule
        // class or a matching object, the collider keeps its default height.
        if (physics != nullptr && capsule != nullptr && collider.IsDerivedFrom(capsule))
            physics->SetCapsuleHeight(*reinterpret_cast<CapsuleCollider*>(&collider), 2.0f);
    }
    else if (type >= 3)
    {
        // Must run after the mesh has been assigned, or there is nothing to fit to.
        // CreatePrimitive keeps that order by calling this function last.
        collider.Reset();
        collider.ResetFromContext();
        collider.AwakeAfterLoad(kDefaultAwakeFromLoad);
    }
}
} // namespace

GameObject* CreatePrimitive(int type)
{
    // Both arrays are indexed by type and must stay in step. A new primitive needs an entry in
    // each, a wider range check and a look at the branches of FitPrimitiveCollider.
    static const char* const kNames[] = {"Sphere", "Capsule", "Cylinder", "Cube", "Plane", "Quad"};
    static const char* const kColliders[] = {"SphereCollider", "CapsuleCollider", "CapsuleCollider",
                                             "BoxCollider",    "MeshCollider",    "MeshCollider"};
    if (type < 0 || type > 5)
        return nullptr;
    GameObject* gameObject = CreateGameObjectWithTransform(kNames[type]);
    // A class that is not registered (its module absent) is left out.
    TypeRegistry* registry = GetTypeRegistry();
    Dazaz::Component* collider = nullptr;
    // The order of this list is the order in which the components are added: mesh filter,
    // collider, renderer.
    for (const char* component : {"MeshFilter", kColliders[type], "MeshRenderer"})
    {
        const TypeRecord* record = registry->FindTypeByName(component);
        if (record == nullptr)
            continue;
        Dazaz::Component* added = AddComponent(*gameObject, record, nullptr, nullptr);
        // Compares pointers, not text. The list holds the very pointer taken from kColliders, so
        // for type 3 only the pass for "BoxCollider" matches.
        if (component == kColliders[type])
            collider = added;
    }
    // The built-in mesh and the default material, from the module that owns
    // the drawing components; the collider then fits that mesh.
    if (PrimitiveDrawingSetup setup = GetPrimitiveDrawingSetup())
        setup(*gameObject, type);
    // Null when the collider's class is not registered or adding it gave nothing; the primitive is
    // then returned without a fitted collider.
    if (collider != nullptr)
        FitPrimitiveCollider(*collider, type);
    return gameObject;
}

namespace GameObjectBindings
{
GameObject& Self(ScriptingObjectPtr self)
{
    return GetNativeOrRaise<GameObject>(self);
}

ScriptingObjectPtr CreatePrimitiveCall(int32_t type)
{
    return GetScriptingWrapper(CreatePrimitive(type));
}

ScriptingObjectPtr RunQuery(GameObject& root, ScriptingObjectPtr type, uint8_t recursive, uint8_t includeInactive,
                            int32_t direction)
{
    // Shared by the three calls that want one component, hence single. The result list and the
    // clear flag are left at their defaults.
    ComponentQuery query;
    query.root = &root;
    query.type = type;
    query.recursive = recursive;
    query.single = 1;
    query.includeInactive = includeInactive;
    query.direction = direction;
    query.typedArray = 1;
    return ScriptingGetComponents(query);
}

ScriptingObjectPtr GetComponent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // Not recursive and with inactive included, so a component on an inactive game object is still
    // found.
    return RunQuery(Self(self), type, 0, 1, 0);
}

void GetComponentFastPath(ScriptingObjectPtr self, ScriptingObjectPtr type, void* slotEnd)
{
    // Steps back over the 8-byte result slot, the same convention as in the Component version, so
    // both must change together.
    ScriptingObjectPtr* slot = reinterpret_cast<ScriptingObjectPtr*>(static_cast<char*>(slotEnd) - 8);
    // Looked up without raising, so that the failure path can write null to the slot before the
    // exception leaves.
    GameObject* native = GetNativeOrNull<GameObject>(self);
    if (native == nullptr)
    {
        *slot = nullptr;
        RaiseNullReferenceException(self);
    }
    *slot = ScriptingGetComponentFastPath(*native, type);
}

ScriptingObjectPtr GetComponentByName(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject& native = Self(self);
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "GameObject.GetComponent", "type name", text))
        return nullptr;
    return ScriptingGetComponentByName(native, text.c_str());
}

ScriptingObjectPtr GetComponentInChildren(ScriptingObjectPtr self, ScriptingObjectPtr type, bool includeInactive)
{
    return RunQuery(Self(self), type, 1, includeInactive ? 1 : 0, 0);
}

ScriptingObjectPtr GetComponentInParent(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    // Direction 1 turns the recursive search towards the parents. Inactive objects are left out,
    // and the managed signature offers no way to ask for them.
    return RunQuery(Self(self), type, 1, 0, 1);
}

ScriptingObjectPtr GetComponentsInternal(ScriptingObjectPtr self, ScriptingObjectPtr type, bool typedArray,
                                         bool recursive, bool includeInactive, bool upward, ScriptingObjectPtr list)
{
    // Unlike RunQuery this leaves single unset, since many results are wanted. It also leaves
    // clearList alone, which the Component version for lists sets to 1.
    ComponentQuery query;
    query.root = &Self(self);
    query.type = type;
    query.resultList = list;
    query.recursive = recursive ? 1 : 0;
    query.includeInactive = includeInactive ? 1 : 0;
    query.direction = upward ? 1 : 0;
    query.typedArray = typedArray ? 1 : 0;
    return ScriptingGetComponents(query);
}

ScriptingObjectPtr GetTransform(ScriptingObjectPtr self)
{
    GameObject& native = Self(self);
    // The count is tested before slot 0 is read, so a game object without components gives null
    // and not an exception.
    return native.GetComponentCount() > 0 ? GetScriptingWrapper(native.GetComponentPtrAtIndex(0)) : nullptr;
}

int32_t GetLayer(ScriptingObjectPtr self)
{
    return static_cast<int32_t>(Self(self).GetLayer());
}

void SetLayer(ScriptingObjectPtr self, int32_t layer)
{
    // The cast keeps the bits, so a managed -1 arrives at SetLayer as 4294967295.
    Self(self).SetLayer(static_cast<UInt32>(layer));
}

void SetActive(ScriptingObjectPtr self, bool active)
{
    Self(self).SetActive(active);
}

bool GetActiveSelf(ScriptingObjectPtr self)
{
    return Self(self).IsSelfActive();
}

bool GetActiveInHierarchy(ScriptingObjectPtr self)
{
    // The same test the path search applies to its matches, as opposed to the object's own flag
    // read by GetActiveSelf.
    return Self(self).IsActive();
}

bool GetIsStatic(ScriptingObjectPtr self)
{
    return Self(self).IsStatic();
}

void SetIsStatic(ScriptingObjectPtr self, bool value)
{
    Self(self).SetIsStatic(value);
}

bool GetIsStaticBatchable(ScriptingObjectPtr self)
{
    return Self(self).IsStaticBatchable();
}

ScriptingStringPtr GetTag(ScriptingObjectPtr self)
{
    GameObject& native = Self(self);
    TagManager* tags = GetTagManagerPtr();
    // A missing tag manager is treated as an empty name, so it ends in the same exception as a tag
    // number without a name.
    const char* name = tags != nullptr ? tags->TagToString(native.GetTag()).c_str() : "";
    if (name == nullptr || name[0] == '\0')
        RaiseDazazException("GameObject has undefined tag!");
    return NewScriptingString(name);
}

void SetTag(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // Does not raise on a dead object yet: the id is wanted only as context for the log messages
    // below, and kInstanceIDNone stands in when there is no object.
    GameObject* native = GetNativeOrNull<GameObject>(self);
    const InstanceID context = native != nullptr ? native->GetInstanceID() : kInstanceIDNone;
    if (name == nullptr)
    {
        ErrorString("Tag: tag name is null.", context);
        return;
    }
    core::string text;
    if (!ScriptingStringToCoreStringChecked(name, "GameObject.tag", "tag name", text))
        return;
    TagManager* tags = GetTagManagerPtr();
    const int tag = tags != nullptr ? tags->StringToTag(text.c_str()) : -1;
    // An undefined tag is logged and the old tag stays, whereas CompareTag and the tag searches
    // raise for the same name.
    if (tag == -1)
    {
        ErrorString(FormatString("Tag: %s is not defined.", text.c_str()).c_str(), context);
        return;
    }
    // Only here does a dead object raise. With a bad name as well, the call has already returned
    // after its log message.
    Self(self).SetTag(static_cast<UInt16>(tag));
}

bool CompareTag(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    GameObject& native = Self(self);
    return static_cast<UInt16>(ScriptingStringToTag(name, "GameObject.CompareTag")) == native.GetTag();
}

ScriptingObjectPtr FindGameObjectWithTag(ScriptingStringPtr name)
{
    const UInt32 tag = static_cast<UInt32>(ScriptingStringToTag(name, "GameObject.FindGameObjectWithTag"));
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTagInto(tag, found);
    // The first entry is the earliest tagged object. A defined tag that no active object carries
    // gives null, while an undefined one has already raised above.
    return found.empty() ? nullptr : GetScriptingWrapper(found[0]);
}

ScriptingArrayPtr FindGameObjectsWithTag(ScriptingStringPtr name)
{
    const UInt32 tag = static_cast<UInt32>(ScriptingStringToTag(name, "GameObject.FindGameObjectsWithTag"));
    dynamic_array<GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTagInto(tag, found);
    // Collecting first gives the array its exact length. With no match the caller gets an array of
    // length 0, not null, so it can loop without a test.
    ScriptingArrayPtr array = NewScriptingArray(GetScriptingClassForNativeType(TypeOf<GameObject>()),
                                                sizeof(ScriptingObjectPtr), static_cast<int32_t>(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        SetScriptingArrayElement(array, static_cast<int32_t>(i), GetScriptingWrapper(found[i]));
    return array;
}

// The options have no effect on this road: nobody receiving is no error.
void SendMessageUpwards(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value,
                        int32_t options)
{
    (void)options;
    GameObject& native = Self(self);
    ScriptingSendMessageUpwards(native, methodName, value);
}

void SendMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    (void)options;
    GameObject& native = Self(self);
    ScriptingSendMessage(native, methodName, value);
}

void BroadcastMessage(ScriptingObjectPtr self, ScriptingStringPtr methodName, ScriptingObjectPtr value, int32_t options)
{
    (void)options;
    GameObject& native = Self(self);
    ScriptingBroadcastMessage(native, methodName, value);
}

ScriptingObjectPtr AddComponentWithType(ScriptingObjectPtr self, ScriptingObjectPtr type)
{
    return AddComponentByScriptingType(Self(self), type);
}

void CreateGameObject(ScriptingObjectPtr self, ScriptingStringPtr name)
{
    // The calling managed object has no native side yet, so self is not resolved here; Self would
    // raise.
    GameObject* native = nullptr;
    if (name == nullptr)
        native = CreateGameObjectWithTransform(nullptr);
    else
    {
        // A refused name gives the default one, as a null name does.
        core::string text;
        // The object is created inside this block because text, whose buffer c_str points into,
        // ends with it.
        const bool named = ScriptingStringToCoreStringChecked(name, "GameObject", "name", text);
        native = CreateGameObjectWithTransform(named ? text.c_str() : nullptr);
    }
    // Connecting comes last, once the native object exists with its name and transform. From then
    // on the other calls can resolve self.
    ConnectScriptingWrapper(self, native);
}

ScriptingObjectPtr Find(ScriptingStringPtr path)
{
    core::string text;
    if (!ScriptingStringToCoreStringChecked(path, "GameObject.Find", "path", text))
        return nullptr;
    // The search yields a transform, and its owner is what gets wrapped. A refused path and one
    // that matches nothing both return null.
    Transform* found = FindActiveTransformWithPath(text.c_str());
    return found != nullptr ? GetScriptingWrapper(found->GetGameObjectPtr()) : nullptr;
}

void GetScene(ScriptingObjectPtr self, int32_t* scene)
{
    // The scene is reached through the transform. An object without a transform, or whose
    // transform is in no scene, reports handle 0 through the out pointer.
    Transform* transform = Self(self).GetTransform();
    Scene* owner = transform != nullptr ? transform->GetScene() : nullptr;
    *scene = owner != nullptr ? DazazScene::FromScene(owner)->GetHandle() : 0;
}

namespace
{
#define GAME_OBJECT_ENTRY(name, function)                                                                              \
    {                                                                                                                  \
        "DazazEngine.GameObject::" name, &function                                                                     \
    }
// Managed code finds these functions by string alone, so renaming a C++ function is free while
// changing a string needs the same change in the managed declaration.
const ScriptingInternalCall kGameObjectCalls[] = {
    GAME_OBJECT_ENTRY("CreatePrimitive", CreatePrimitiveCall),
    GAME_OBJECT_ENTRY("GetComponent", GetComponent),
    GAME_OBJECT_ENTRY("GetComponentFastPath", GetComponentFastPath),
    GAME_OBJECT_ENTRY("GetComponentByName", GetComponentByName),
    GAME_OBJECT_ENTRY("GetComponentInChildren", GetComponentInChildren),
    GAME_OBJECT_ENTRY("GetComponentInParent", GetComponentInParent),
    GAME_OBJECT_ENTRY("GetComponentsInternal", GetComponentsInternal),
    GAME_OBJECT_ENTRY("get_transform", GetTransform),
    GAME_OBJECT_ENTRY("get_layer", GetLayer),
    GAME_OBJECT_ENTRY("set_layer", SetLayer),
    GAME_OBJECT_ENTRY("SetActive", SetActive),
    GAME_OBJECT_ENTRY("get_activeSelf", GetActiveSelf),
    GAME_OBJECT_ENTRY("get_activeInHierarchy", GetActiveInHierarchy),
    GAME_OBJECT_ENTRY("get_isStatic", GetIsStatic),
    GAME_OBJECT_ENTRY("set_isStatic", SetIsStatic),
    GAME_OBJECT_ENTRY("get_isStaticBatchable", GetIsStaticBatchable),
    GAME_OBJECT_ENTRY("get_tag", GetTag),
    GAME_OBJECT_ENTRY("set_tag", SetTag),
    GAME_OBJECT_ENTRY("CompareTag", CompareTag),
    GAME_OBJECT_ENTRY("FindGameObjectWithTag", FindGameObjectWithTag),
    GAME_OBJECT_ENTRY("FindGameObjectsWithTag", FindGameObjectsWithTag),
    GAME_OBJECT_ENTRY("SendMessageUpwards", SendMessageUpwards),
    GAME_OBJECT_ENTRY("SendMessage", SendMessage),
    GAME_OBJECT_ENTRY("BroadcastMessage", BroadcastMessage),
    GAME_OBJECT_ENTRY("Internal_AddComponentWithType", AddComponentWithType),
    GAME_OBJECT_ENTRY("Internal_CreateGameObject", CreateGameObject),
    GAME_OBJECT_ENTRY("Find", Find),
    GAME_OBJECT_ENTRY("INTERNAL_get_scene", GetScene),
};
#undef GAME_OBJECT_ENTRY
// Its constructor takes the table above, so it has to be defined after it.
const InternalCallGroup kGameObjectGroup("DazazEngine.GameObject", kGameObjectCalls);
} // namespace
} // namespace GameObjectBindings
