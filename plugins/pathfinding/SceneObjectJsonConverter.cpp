/*
 * Turns references to engine objects into small JSON objects and finds the objects again from
 * them. Write stores a name and a type name, and for a game object or component also the
 * identifier of a PersistentObjectId, which it attaches to the game object when there is none.
 * Read resolves such a map through SceneObjectJsonFind, by identifier first and by resource name
 * after that, then checks the result against the declared kind. EnsureUniqueId keeps the
 * identifiers distinct, as the lookup stops at the first holder that matches.
 */
#include "plugins/pathfinding/SceneObjectJsonConverter.h"

#include <string>

#include "gamebase/GameLog/GameLog.h"
#include "managed/engine/Object.h"
#include "managed/engine/Resources.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Type.h"
#include "plugins/pathfinding/PathfindingAssembly.h"
#include "plugins/pathfinding/UniqueId.h"

namespace Pathfinding
{
using DazazEngine::Object;

// Searches anew on each call, so every uniqueness check and every lookup by identifier costs one
// full search. Callers allow for a null result.
System::ArrayOf<Object*>* SceneObjectLiveHolders()
{
    return Object::FindObjectsOfType(System::Type::Of<PersistentObjectId>());
}

// Compares the text with those of the other live holders and replaces it only when it is missing
// or shared. If two holders both have the text x, the first to run this gets a new one; the second
// then finds no match and keeps x.
void PersistentObjectId::EnsureUniqueId()
{
    bool fresh = idText == nullptr || idText->get_Length() == 0;
    if (!fresh)
    {
        const std::string mine = idText->ToUtf8();
        System::ArrayOf<Object*>* holders = SceneObjectLiveHolders();
        if (holders != nullptr)
            for (Object* object : *holders)
            {
                auto* other = ro2ded::As<PersistentObjectId>(object);
                // The search also returns this holder, which would match its own text and be given
                // a new identifier on each call.
                if (other == nullptr || Object::ObjectCompareEngineObjects(other, this) || other->idText == nullptr)
                    continue;
                if (other->idText->ToUtf8() == mine)
                {
                    fresh = true;
                    break;
                }
            }
    }
    if (!fresh)
        return;
    const std::string text = UniqueId::NewId().ToText();
    idText = System::String::New(text.c_str());
    GameLog::Log(System::String::New(("Assigned the persistent object identifier " + text).c_str()));
}

void PersistentObjectId::DefineClass(ro2ded::ClassBuilder<PersistentObjectId>& c)
{
    c.Name(kPathfindingAssembly, kPathfindingNamespace, "PersistentObjectId")
        .Parent<DazazEngine::MonoBehaviour>()
        .Field("idText", &PersistentObjectId::idText, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Method("GetIdText", &PersistentObjectId::GetIdText)
        .Method("EnsureUniqueId", &PersistentObjectId::EnsureUniqueId)
        .Method("Awake", &PersistentObjectId::Awake);
}

// Can change the scene and the holder's text as well as the output, so the identifier is settled
// before its key is written.
void SceneObjectJsonConverter::Write(GraphJsonWriter& out, Object* value)
{
    out.StartObject();
    if (value == nullptr)
    {
        // A lone null name stands for no object; SceneObjectJsonFind returns on it before it asks
        // for a type.
        out.Key(SceneObjectJsonKeys::kName);
        out.Null();
        out.EndObject();
        return;
    }
    System::String* name = value->get_name();
    out.Key(SceneObjectJsonKeys::kName);
    // An object without a name gets an empty text and not null, because a null name would read
    // back as no object.
    out.String(name != nullptr ? name->ToUtf8() : std::string());
    out.Key(SceneObjectJsonKeys::kType);
    out.String(ro2ded::ToUtf8(System::Type::GetTypeObject(ro2ded::GetObjectClass(value))->get_FullName()));
    DazazEngine::Component* component = ro2ded::As<DazazEngine::Component>(value);
    DazazEngine::GameObject* gameObject = ro2ded::As<DazazEngine::GameObject>(value);
    // A failed cast and an object that the engine tests as false are both treated as absent from
    // here on.
    if (!Object::ObjectToBool(component))
        component = nullptr;
    if (!Object::ObjectToBool(gameObject))
        gameObject = nullptr;
    // The identifier belongs to the game object, so all its components share it, and the stored
    // type tells which of them was meant.
    if (component != nullptr && gameObject == nullptr)
        gameObject = component->get_gameObject();
    // Other objects, such as a mesh or texture, get no identifier and are later looked up as
    // resources by name.
    if (gameObject != nullptr)
    {
        auto* holder = ro2ded::As<PersistentObjectId>(gameObject->GetComponent(System::Type::Of<PersistentObjectId>()));
        if (!Object::ObjectToBool(holder))
        {
            GameLog::Log(System::String::New(("Adding a persistent object identifier to '" +
                                              (name != nullptr ? name->ToUtf8() : std::string()) +
                                              "' so that graph settings can refer to it")
                                                 .c_str()));
            holder = gameObject->AddComponent<PersistentObjectId>();
        }
        if (holder != nullptr)
        {
            // Called for existing holders too, as theirs may be empty or duplicated; a text that
            // is already unique stays, so earlier saved references still match.
            holder->EnsureUniqueId();
            out.Key(SceneObjectJsonKeys::kId);
            out.String(ro2ded::ToUtf8(holder->idText));
        }
    }
    out.EndObject();
}

// A JSON null gives an empty text, while any other value that is not a string raises.
std::string SceneObjectJsonText(const JsonValue& map, const char* key, bool required)
{
    const JsonValue& value = required ? JsonTypeConverter::Member(map, key) : map[key];
    if (value.IsNull())
        return std::string();
    if (!value.IsString())
        ro2ded::RaiseInvalidCastException(
            (std::string("The stored object reference's '") + key + "' is not a text").c_str());
    // The explicit length preserves a text that contains zero characters.
    return std::string(value.GetString(), value.GetStringLength());
}

Object* SceneObjectJsonFind(const JsonValue& map);

// The member a reference is read into holds only its declared kind: a
// stored type that names another kind (a game object for a transform, a
// mesh for a texture) is refused, as assigning it would be.
Object* SceneObjectJsonConverter::Read(RuntimeClass* kind, const JsonValue& map)
{
    Object* found = SceneObjectJsonFind(map);
    // No object at all passes for every kind, and a null kind turns the check off.
    if (found != nullptr && kind != nullptr && !ro2ded::IsInstance(found, kind))
        ro2ded::RaiseInvalidCastException(
            ("A stored reference to a " +
             ro2ded::ToUtf8(System::Type::GetTypeObject(ro2ded::GetObjectClass(found))->get_FullName()) +
             " cannot be read as a " + ro2ded::ToUtf8(System::Type::GetTypeObject(kind)->get_FullName()))
                .c_str());
    return found;
}

// Malformed data raises, but a reference that cannot be resolved gives null, so one lost object
// does not stop the reading of the other settings.
Object* SceneObjectJsonFind(const JsonValue& map)
{
    if (map.IsNull())
        return nullptr;
    if (!map.IsObject())
        ro2ded::RaiseInvalidCastException("A stored object reference is not a JSON object");
    const JsonValue& nameValue = JsonTypeConverter::Member(map, SceneObjectJsonKeys::kName);
    if (nameValue.IsNull())
        return nullptr;
    const std::string name = SceneObjectJsonText(map, SceneObjectJsonKeys::kName, true);
    const std::string typeName = SceneObjectJsonText(map, SceneObjectJsonKeys::kType, true);
    System::Type* kind = typeName.empty() ? nullptr : System::Type::GetType(System::String::New(typeName.c_str()));
    // Covers both an empty type name and one that GetType cannot resolve.
    if (kind == nullptr)
    {
        GameLog::LogError(System::String::New(
            ("A graph setting refers to an object of the unknown type '" + typeName + "'; it reads as none").c_str()));
        return nullptr;
    }
    // When no live holder has the identifier, control falls through to the search by name below.
    if (map.HasMember(SceneObjectJsonKeys::kId))
    {
        const std::string id = SceneObjectJsonText(map, SceneObjectJsonKeys::kId, true);
        System::ArrayOf<Object*>* holders = SceneObjectLiveHolders();
        if (holders != nullptr)
            for (Object* object : *holders)
            {
                auto* holder = ro2ded::As<PersistentObjectId>(object);
                if (holder == nullptr || holder->idText == nullptr || holder->idText->ToUtf8() != id)
                    continue;
                DazazEngine::GameObject* gameObject = holder->get_gameObject();
                // A game object is not one of its own components, so it is returned directly and
                // not searched for by kind.
                if (kind == System::Type::Of<DazazEngine::GameObject>())
                    return gameObject;
                // Returned even when the game object has no such component; the resource search is
                // not tried then.
                return holder->ComponentGetComponent(kind);
            }
    }
    System::ArrayOf<Object*>* resources = DazazEngine::Resources::LoadAll(System::String::New(name.c_str()), kind);
    if (resources == nullptr || resources->get_Length() == 0)
        return nullptr;
    // An exact name wins over load order, and the first of several equal names is taken.
    for (Object* resource : *resources)
        if (resource != nullptr && ro2ded::ToUtf8(resource->get_name()) == name)
            return resource;
    // A single result is accepted under another name, but with two or more and no exact match the
    // choice would be arbitrary, so none is returned.
    return resources->get_Length() == 1 ? resources->Data()[0] : nullptr;
}
} // namespace Pathfinding
