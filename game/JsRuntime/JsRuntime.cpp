/*
 * Pairs script objects with managed objects by integer id and converts values between the two
 * sides. Script arguments come in through GetAnyValueArg or GetObjectArg, which look ids up in
 * objectsById. Values go out through PushValueToJs, which hands whatever has no direct script form
 * to CreateJsObjectFor. Mirrors made there are entered by AddObjectMapping, by id and, for class
 * instances, by object too, so a repeated push finds the same id. ResetObjectMaps sets both maps
 * aside, so ids of the earlier session can still be released. Delegates over script functions are
 * kept apart, held weakly and indexed by target address.
 */
#include "game/JsRuntime/JsRuntime.h"

#include <cstring>
#include <string>

#include "game/JsNativeApi/JsNativeApi.h"
#include "game/JsRuntime/JsObjectHandle.h"
#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Collections/IEnumerator.h"
#include "platform/ro2ded/System/Primitives.h"

namespace js_runtime_maps
{
System::String* Text(const std::string& text)
{
    return System::String::New(text);
}

void LogError(const std::string& text)
{
    GameLog::LogError(Text(text));
}

// Null, or an engine object whose native object is gone.
bool IsNullOrDestroyed(System::Object* obj)
{
    if (obj == nullptr)
        return true;
    // An object that is not an engine object gives null here and counts as alive: only engine
    // objects have a native side that can go away first.
    auto* engineObject = ro2ded::As<DazazEngine::Object>(obj);
    return engineObject != nullptr && engineObject->GetCachedPtr() == nullptr;
}

std::string Describe(System::Object* obj)
{
    if (obj == nullptr)
        return "null";
    System::String* text = obj->ToString();
    return text ? text->ToUtf8() : std::string();
}

// The newer entry wins when the id is taken; the clash is logged, not refused. AddObjectMapping
// relies on this by erasing a struct's id first, which keeps the log quiet.
void PutById(JsRuntime::IdMap& map, const JsObjectEntry& entry)
{
    auto [it, added] = map.insert_or_assign(entry.jsObjectId, entry);
    (void)it;
    if (!added)
        LogError("JsRuntime: id " + std::to_string(entry.jsObjectId) + " was already mapped; now maps " +
                 Describe(entry.target));
}

// Keyed by entry.target as it stands, so for a weak entry the key is the WeakReference and not the
// handle behind it.
void PutByTarget(JsRuntime::ReverseMap& map, const JsObjectEntry& entry)
{
    auto [it, added] = map.insert_or_assign(entry.target, entry);
    (void)it;
    if (!added)
        LogError("JsRuntime: object " + Describe(entry.target) + " was already mapped; now id " +
                 std::to_string(entry.jsObjectId));
}
} // namespace js_runtime_maps

// Allocated on first use and never deleted, like the other containers below, so it stays usable
// while static objects are destroyed at process exit.
JsRuntime::IdMap& JsRuntime::objectsById()
{
    static auto* map = new IdMap();
    return *map;
}
JsRuntime::ReverseMap& JsRuntime::objectIds()
{
    static auto* map = new ReverseMap();
    return *map;
}
JsRuntime::IdMap& JsRuntime::previousObjectsById()
{
    static auto* map = new IdMap();
    return *map;
}
JsRuntime::ReverseMap& JsRuntime::previousObjectIds()
{
    static auto* map = new ReverseMap();
    return *map;
}
JsRuntime::DelegateMap& JsRuntime::functionDelegates()
{
    static auto* map = new DelegateMap();
    return *map;
}
JsRuntime::DelegateTargetMap& JsRuntime::delegatesByTarget()
{
    static auto* map = new DelegateTargetMap();
    return *map;
}
JsRuntime::DelegateTargetBits& JsRuntime::delegateTargets()
{
    static auto* map = new DelegateTargetBits();
    return *map;
}
// The three maps refer to each other by key and by target address, so they are emptied together.
void JsRuntime::ClearFunctionDelegates()
{
    functionDelegates().clear();
    delegatesByTarget().clear();
    delegateTargets().clear();
}
std::vector<JsClassCallbacks>& JsRuntime::registeredClasses()
{
    static auto* list = new std::vector<JsClassCallbacks>();
    return *list;
}
JsCallContext& JsRuntime::callContext()
{
    // GC-allocated so the collector sees the receiver it holds.
    static JsCallContext* context = new (ro2ded::GcAllocator<JsCallContext>().allocate(1)) JsCallContext();
    return *context;
}

// Looks in the current session's maps only. A weak entry whose handle was collected is cleaned up
// on the way and reported as null, so callers see a dead handle and an unmapped id alike.
System::Object* JsRuntime::GetObjectById(int32_t id)
{
    auto it = objectsById().find(id);
    if (it == objectsById().end())
        return nullptr;
    if (!it->second.weak)
        return it->second.target;
    auto* reference = static_cast<System::WeakReference*>(it->second.target);
    if (System::Object* alive = reference->get_Target())
        return alive;
    // Session 0 skips the session check in RemoveObjectMapping. That call erases the entry, so
    // neither the iterator nor the reference taken from it may be used afterwards.
    RemoveObjectMapping(id, 0);
    RemoveFunctionDelegate(id);
    return nullptr;
}

void JsRuntime::AddObjectMapping(int32_t id, System::Object* obj, bool weak)
{
    if (weak)
    {
        // Both maps share this one WeakReference, which lets RemoveObjectMapping erase the reverse
        // entry through the target it finds by id. FindJsObjectId called with the handle itself
        // gives 0; CreateJsObjectFor gets the id from the handle instead.
        JsObjectEntry entry{id, ro2ded::New<System::WeakReference>(obj), true};
        js_runtime_maps::PutById(objectsById(), entry);
        js_runtime_maps::PutByTarget(objectIds(), entry);
        return;
    }
    RuntimeClass* klass = ro2ded::GetObjectClass(obj);
    // A struct's id is re-mapped without complaint.
    if (klass->IsValueType())
        objectsById().erase(id);
    JsObjectEntry entry{id, obj, false};
    js_runtime_maps::PutById(objectsById(), entry);
    // Boxes of structs stay out of the reverse map: each boxing makes a new object, so its address
    // says nothing about which value it is.
    if (!klass->IsValueType() && !klass->IsInterface())
        js_runtime_maps::PutByTarget(objectIds(), entry);
}

// A non-zero session must be the running one, or the release is dropped: with sessionId 2, a call
// for session 1 does nothing. Session 0 applies to whichever session is running.
void JsRuntime::RemoveObjectMapping(int32_t id, int32_t session)
{
    if (session != 0 && session != sessionId)
        return;
    // Ids below firstIdOfSession belong to the maps set aside by ResetObjectMaps. With
    // firstIdOfSession at 500, id 499 is released there and id 500 from the current maps.
    if (IsIdOfPreviousSession(id))
    {
        auto it = previousObjectsById().find(id);
        if (it == previousObjectsById().end())
        {
            js_runtime_maps::LogError("JsRuntime: release of id " + std::to_string(id) +
                                      " of an earlier session that is not mapped");
            return;
        }
        // The reverse entry goes first because its key is read through the iterator that the next
        // line invalidates. For a struct there is no reverse entry and this erase does nothing.
        previousObjectIds().erase(it->second.target);
        previousObjectsById().erase(it);
        GameLog::Log(js_runtime_maps::Text("JsRuntime: released id " + std::to_string(id) +
                                           " of an earlier session; left " +
                                           std::to_string(previousObjectsById().size()) + " by id, " +
                                           std::to_string(previousObjectIds().size()) + " by object"));
        return;
    }
    auto it = objectsById().find(id);
    if (it == objectsById().end())
    {
        // During shut-down an unmapped id is passed over in silence; at other times it is logged,
        // since it means a release without a matching mapping.
        if (!IsShuttingDown())
            js_runtime_maps::LogError("JsRuntime: release of id " + std::to_string(id) + " that is not mapped");
        return;
    }
    objectIds().erase(it->second.target);
    objectsById().erase(it);
}

// Puts a new box under an id that is already mapped. An id without a mapping is ignored, so this
// never creates one.
void JsRuntime::ReplaceValueObject(int32_t id, System::Object* box)
{
    if (box == nullptr)
        ro2ded::RaiseNullReferenceException();
    if (!ro2ded::GetObjectClass(box)->IsValueType())
    {
        js_runtime_maps::LogError("JsRuntime: only a boxed struct replaces a mapped value");
        return;
    }
    auto it = objectsById().find(id);
    // The reverse map needs no update, because AddObjectMapping never enters a struct there.
    if (it != objectsById().end())
        it->second = JsObjectEntry{id, box, false};
}

// 0 stands for "not mapped", which CreateJsObjectFor takes as the sign to make a mirror.
int32_t JsRuntime::FindJsObjectId(System::Object* obj)
{
    auto it = objectIds().find(obj);
    return it == objectIds().end() ? 0 : it->second.jsObjectId;
}

void JsRuntime::ResetObjectMaps()
{
    // After the swaps the current maps hold the entries of the session before the last one, and
    // the clears below drop them. One earlier session at most therefore stays releasable.
    // sessionId, firstIdOfSession and the function delegates are not touched here.
    previousObjectsById().swap(objectsById());
    previousObjectIds().swap(objectIds());
    objectsById().clear();
    objectIds().clear();
}

// A script object without a managed counterpart still gives a non-null result, a handle carrying
// its id, so null means that the id was 0.
System::Object* JsRuntime::GetObjectArg(int32_t mode)
{
    const int32_t id = JsNativeApi::GetObjectId(mode);
    if (id == 0)
        return nullptr;
    if (System::Object* mapped = GetObjectById(id))
        return mapped;
    return ro2ded::New<JsObjectHandle>(id, false);
}

bool JsRuntime::IsScriptOwnObject(System::Object* obj)
{
    return ro2ded::GetObjectClass(obj) == ro2ded::ClassOf<JsObjectHandle>();
}

// A mapping to anything other than a JsObjectHandle raises an invalid cast. The class is compared
// exactly, which is what makes the static_cast at the end valid.
JsObjectHandle* JsRuntime::FunctionHandleFor(int32_t functionId)
{
    System::Object* mapped = GetObjectById(functionId);
    if (mapped == nullptr)
        return ro2ded::New<JsObjectHandle>(functionId, true);
    if (ro2ded::GetObjectClass(mapped) != ro2ded::ClassOf<JsObjectHandle>())
        ro2ded::RaiseInvalidCastException(ro2ded::GetObjectClass(mapped), ro2ded::ClassOf<JsObjectHandle>());
    return static_cast<JsObjectHandle*>(mapped);
}

// The managed type follows the script value's own type and not what the receiving member expects,
// so the same parameter may get an int32 box in one call and a double box in the next. A type that
// matches no test gives null.
System::Object* JsRuntime::GetAnyValueArg(int32_t mode)
{
    const int32_t type = JsNativeApi::GetValueType(mode);
    if (JsValueType::IsNullOrUndefined(type))
        return nullptr;
    if (JsValueType::IsBoolean(type))
        return ro2ded::Box(JsNativeApi::GetBoolean(mode));
    if (JsValueType::IsInt32(type))
        return ro2ded::Box(JsNativeApi::GetInt32(mode));
    // A script number is a double: boxing it as a float lost integers above
    // 2^24 and the digits of ids and timestamps.
    if (JsValueType::IsDouble(type))
        return ro2ded::Box(JsNativeApi::GetDouble(mode));
    if (JsValueType::IsString(type))
        return JsNativeApi::GetString(mode);
    if (JsValueType::IsObject(type))
    {
        // Vectors are tested before the general object path, so they arrive as boxed structs and
        // not as mapped objects or handles.
        if (JsNativeApi::IsVector2(mode))
        {
            // The fetch has to come before the GetFetched calls, which take no mode and read what
            // it left behind.
            JsNativeApi::FetchVector2(mode);
            return ro2ded::Box(DazazEngine::Vector2{JsNativeApi::GetFetchedX(), JsNativeApi::GetFetchedY()});
        }
        if (JsNativeApi::IsVector3(mode))
        {
            JsNativeApi::FetchVector3(mode);
            return ro2ded::Box(DazazEngine::Vector3{JsNativeApi::GetFetchedX(), JsNativeApi::GetFetchedY(),
                                                    JsNativeApi::GetFetchedZ()});
        }
        return GetObjectArg(mode);
    }
    return nullptr;
}

namespace js_runtime_maps
{
// An exact match: a derived class or an enumeration over T does not pass, so the casts in
// PushValueToJs read the type they name.
template <typename T> bool Is(RuntimeClass* klass)
{
    return klass == ro2ded::ClassOf<T>();
}
} // namespace js_runtime_maps

// Tries the direct script forms one by one; class instances, other structs and delegates fall
// through to CreateJsObjectFor. A destroyed engine object reaches the script as undefined, just
// like null.
void JsRuntime::PushValueToJs(int32_t mode, System::Object* value)
{
    using js_runtime_maps::Is;
    if (js_runtime_maps::IsNullOrDestroyed(value))
    {
        JsNativeApi::SetUndefined(mode);
        return;
    }
    RuntimeClass* klass = ro2ded::GetObjectClass(value);
    if (Is<System::String>(klass))
        return JsNativeApi::SetString(mode, static_cast<System::String*>(value));
    // An enumeration has a class of its own and would match none of the primitive tests below,
    // ending up mirrored as an object. It is therefore caught here and sent as its int32 value.
    if (klass->IsEnum())
    {
        if (klass->elementClass != nullptr && klass->elementClass != ro2ded::ClassOf<int32_t>())
            ro2ded::RaiseInvalidCastException("only enumerations over int32 cross to scripts");
        return JsNativeApi::SetEnum(mode, *static_cast<int32_t*>(ro2ded::ValueData(value)));
    }
    // Taken before it is known whether the value is a box at all; it is dereferenced only after an
    // exact class match below.
    void* data = ro2ded::ValueData(value);
    if (Is<bool>(klass))
        return JsNativeApi::SetBoolean(mode, *static_cast<bool*>(data));
    if (Is<char16_t>(klass))
        return JsNativeApi::SetChar(mode, *static_cast<char16_t*>(data));
    if (Is<uint8_t>(klass))
        return JsNativeApi::SetByte(mode, *static_cast<uint8_t*>(data));
    if (Is<int8_t>(klass))
        return JsNativeApi::SetSByte(mode, *static_cast<int8_t*>(data));
    if (Is<uint16_t>(klass))
        return JsNativeApi::SetUInt16(mode, *static_cast<uint16_t*>(data));
    if (Is<int16_t>(klass))
        return JsNativeApi::SetInt16(mode, *static_cast<int16_t*>(data));
    if (Is<uint32_t>(klass))
        return JsNativeApi::SetUInt32(mode, *static_cast<uint32_t*>(data));
    if (Is<int32_t>(klass))
        return JsNativeApi::SetInt32(mode, *static_cast<int32_t*>(data));
    if (Is<uint64_t>(klass))
        return JsNativeApi::SetUInt64(mode, *static_cast<uint64_t*>(data));
    if (Is<int64_t>(klass))
        return JsNativeApi::SetInt64(mode, *static_cast<int64_t*>(data));
    if (Is<float>(klass))
        return JsNativeApi::SetSingle(mode, *static_cast<float*>(data));
    if (Is<double>(klass))
        return JsNativeApi::SetDouble(mode, *static_cast<double*>(data));
    if (Is<System::IntPtr>(klass))
    {
        js_runtime_maps::LogError("JsRuntime: native-size integers do not cross to scripts");
        return;
    }
    if (Is<DazazEngine::Vector3>(klass))
    {
        // The components are copied out and passed as plain numbers, so a vector takes no id and
        // needs no release.
        auto v = *static_cast<DazazEngine::Vector3*>(data);
        return JsNativeApi::SetVector3Raw(mode, v.x, v.y, v.z);
    }
    if (Is<DazazEngine::Vector2>(klass))
    {
        auto v = *static_cast<DazazEngine::Vector2*>(data);
        return JsNativeApi::SetVector2Raw(mode, v.x, v.y);
    }
    CreateJsObjectFor(mode, value);
}

System::String* JsRuntime::GetJsClassName(RuntimeClass* klass)
{
    if (klass == nullptr)
        return System::String::New("");
    // GC-allocated, so the collector sees the names it keeps.
    static auto* names = new ro2ded::gc_unordered_map<RuntimeClass*, System::String*>();
    // The cache key is the closed class, so a list of one type and a list of another have separate
    // entries that hold the same name.
    auto cached = names->find(klass);
    if (cached != names->end())
        return cached->second;
    // A closed generic class is mirrored by its definition's script class.
    RuntimeClass* named =
        klass->IsGenericInstance() && klass->genericDefinition != nullptr ? klass->genericDefinition : klass;
    std::string name = named->fullName ? named->fullName : "";
    if (name.empty())
        name = "JsPlaceholder";
    // Turns a managed name into a script one: "Ns.Box`1" becomes "Ns.Box$1", and the nested
    // "Ns.Outer+Inner" becomes "Ns.Outer.Inner".
    for (char& c : name)
    {
        if (c == '`')
            c = '$';
        else if (c == '+' || c == '/')
            c = '.';
    }
    System::String* text = System::String::New(name);
    names->emplace(klass, text);
    return text;
}

void JsRuntime::NoteElementType(int32_t id, RuntimeClass* klass)
{
    // The null tests come before strcmp and the argument access, which depend on them. Every other
    // type, a class derived from a list included, is left without the property.
    if (id == 0 || klass == nullptr || !klass->IsGenericInstance() || klass->genericDefinition == nullptr ||
        klass->genericDefinition->fullName == nullptr ||
        std::strcmp(klass->genericDefinition->fullName, "System.Collections.Generic.List`1") != 0 ||
        klass->genericArguments.size() != 1 || klass->genericArguments[0]->fullName == nullptr)
        return;
    JsNativeApi::DefineName(id, "_elementtype", klass->genericArguments[0]->fullName);
}

// Returns the id it put at mode, or 0 when the object is null, destroyed or has no script class to
// mirror it.
int32_t JsRuntime::CreateJsObjectFor(int32_t mode, System::Object* obj)
{
    int32_t id = 0;
    if (!js_runtime_maps::IsNullOrDestroyed(obj))
    {
        RuntimeClass* klass = ro2ded::GetObjectClass(obj);
        const bool isClass = !klass->IsValueType() && !klass->IsInterface();
        // Structs and interfaces have no reverse entry, so they skip the search. Pushing the same
        // struct twice makes two script objects with two ids.
        if (isClass)
            id = FindJsObjectId(obj);
        if (id == 0)
        {
            // A handle stands for an object the script already owns: that object's id goes back
            // and no mirror or mapping is made.
            if (auto* handle = ro2ded::As<JsObjectHandle>(obj))
            {
                JsNativeApi::SetObject(mode, handle->jsObjectId);
                return handle->jsObjectId;
            }
            if (ro2ded::IsSubclassOf(klass, ro2ded::ClassOf<System::Collections::IEnumerator>()))
            {
                id = JsNativeApi::CreateJsObject(System::String::New(kEnumeratorClass));
                if (id == 0)
                    js_runtime_maps::LogError(std::string("JsRuntime: no script class ") + kEnumeratorClass +
                                              " to mirror it");
            }
            else if (auto* delegate = ro2ded::As<System::Delegate>(obj))
            {
                // A delegate made over a script function goes back as that function, so a function
                // passed to managed code and returned is not wrapped in a delegate mirror.
                id = FindFunctionIdForDelegate(delegate);
                if (id != 0)
                {
                    JsNativeApi::SetFunction(mode, id);
                    return id;
                }
                id = JsNativeApi::CreateJsObject(System::String::New(kDelegateClass));
                if (id == 0)
                    js_runtime_maps::LogError(std::string("JsRuntime: no script class ") + kDelegateClass +
                                              " to mirror it");
            }
            else
            {
                System::String* name = GetJsClassName(klass);
                id = JsNativeApi::CreateJsObject(name);
                // The fallback goes up one level only. If Ns.Cat derives from Ns.Pet and neither
                // has a script class, the id stays 0 even when the parent of Ns.Pet has one.
                if (id == 0 && klass->parent != nullptr)
                {
                    System::String* baseName = GetJsClassName(klass->parent);
                    id = JsNativeApi::CreateJsObject(baseName);
                    if (id != 0)
                        GameLog::LogWarning(js_runtime_maps::Text("JsRuntime: no script class " + name->ToUtf8() +
                                                                  ", made a " + baseName->ToUtf8() + " instead"));
                }
                if (id == 0)
                    js_runtime_maps::LogError("JsRuntime: no script class " + name->ToUtf8() + " to mirror it");
            }
            if (id != 0)
            {
                // A strong mapping: the managed object stays reachable for as long as the entry
                // exists, and a class instance pushed again is found by FindJsObjectId under this
                // id.
                AddObjectMapping(id, obj, false);
                NoteElementType(id, klass);
            }
        }
    }
    JsNativeApi::SetObject(mode, id);
    return id;
}

// Matches the exact pair of function and delegate type, so a function wrapped as one type is not
// found under another. A collected delegate gives null but keeps its entry, which
// AddFunctionDelegate then refills.
System::Delegate* JsRuntime::GetFunctionDelegate(int32_t id, RuntimeClass* delegateType)
{
    auto it = functionDelegates().find({id, delegateType});
    if (it == functionDelegates().end())
        return nullptr;
    System::Object* alive = it->second->get_Target();
    if (alive == nullptr)
    {
        js_runtime_maps::LogError("JsRuntime: the delegate over script function " + std::to_string(id) +
                                  " was collected");
        return nullptr;
    }
    return static_cast<System::Delegate*>(alive);
}

namespace
{
// The number does not keep the target alive, so the address may later belong to another object;
// FindFunctionIdForDelegate checks for that.
uintptr_t TargetBits(System::Delegate* delegate)
{
    return reinterpret_cast<uintptr_t>(delegate->m_target);
}

void ForgetDelegateTarget(const JsRuntime::DelegateKey& key)
{
    auto bits = JsRuntime::delegateTargets().find(key);
    if (bits == JsRuntime::delegateTargets().end())
        return;
    // Two keys can share a target, and the later one then owns the address. If A and then B were
    // noted at the same address, it leads to B, and forgetting A must leave that entry in place.
    auto byTarget = JsRuntime::delegatesByTarget().find(bits->second);
    if (byTarget != JsRuntime::delegatesByTarget().end() && byTarget->second == key)
        JsRuntime::delegatesByTarget().erase(byTarget);
    JsRuntime::delegateTargets().erase(bits);
}

void NoteDelegateTarget(const JsRuntime::DelegateKey& key, System::Delegate* delegate)
{
    // Has to run before the new address is stored: it finds the old address through
    // delegateTargets, and without it that address would go on leading to this key.
    ForgetDelegateTarget(key);
    const uintptr_t bits = TargetBits(delegate);
    JsRuntime::delegatesByTarget()[bits] = key;
    JsRuntime::delegateTargets()[key] = bits;
}
} // namespace

// While an earlier delegate for the same function and type is alive it is kept, and the new one is
// not recorded.
void JsRuntime::AddFunctionDelegate(int32_t id, System::Delegate* delegate)
{
    DelegateKey key{id, ro2ded::GetObjectClass(delegate)};
    auto it = functionDelegates().find(key);
    if (it == functionDelegates().end())
    {
        functionDelegates().emplace(key, ro2ded::New<System::WeakReference>(delegate));
        NoteDelegateTarget(key, delegate);
    }
    else if (it->second->get_Target() == nullptr)
    {
        // The earlier delegate was collected: the new one takes its place, so
        // later requests find it instead of building (and logging) again.
        it->second = ro2ded::New<System::WeakReference>(delegate);
        NoteDelegateTarget(key, delegate);
    }
}

void JsRuntime::RemoveFunctionDelegate(int32_t id)
{
    auto& map = functionDelegates();
    // A null type sorts before the others, so this lands on the function's first entry. With keys
    // (6,X), (7,A), (7,B), (9,C) and id 7, the loop erases two entries and stops at (9,C).
    auto it = map.lower_bound({id, nullptr});
    for (; it != map.end() && it->first.first == id; it = map.erase(it))
    {
        // The key is a reference into the map node, so it must be used before the loop step erases
        // that node.
        ForgetDelegateTarget(it->first);
        ++delegateEntriesVisited;
    }
    // Counts the entry that ended the walk, or the end of the map: the example above adds 3, and a
    // function without delegates adds 1.
    ++delegateEntriesVisited;
}

int32_t JsRuntime::FindFunctionIdForDelegate(System::Delegate* delegate)
{
    // A function delegate is a single call: only a delegate of one call can
    // equal it, and then through the same target.
    if (delegate == nullptr)
        return 0;
    System::Delegate* single = delegate;
    if (auto* multicast = ro2ded::As<System::MulticastDelegate>(delegate))
        if (multicast->m_invocationList != nullptr || multicast->IsLogged())
        {
            if (multicast->m_invocationCount != 1)
                return 0;
            single = multicast->m_invocationList->Data()[0];
        }
    // The unwrapped delegate serves only to get the target address; the equality test below
    // compares the delegate that was passed in.
    auto found = delegatesByTarget().find(TargetBits(single));
    if (found == delegatesByTarget().end())
        return 0;
    // One entry is counted per look-up that finds the address, however many delegates are
    // recorded.
    ++delegateEntriesVisited;
    auto entry = functionDelegates().find(found->second);
    if (entry == functionDelegates().end())
        return 0;
    System::Object* alive = entry->second->get_Target();
    // The address may be a collected delegate's, now another object's.
    if (alive == nullptr || !System::Delegate::op_Equality(static_cast<System::Delegate*>(alive), delegate))
        return 0;
    return found->second.first;
}
