/*
 * Implements a JSON node as a managed object: a kind tag plus a boxed scalar, a string, a list, or
 * a name map with a parallel entry list. The kind decides how the stored value may be read, so
 * methods check it before casting. An object keeps its members twice: the map answers lookups by
 * name, while entries holds their order for indexing, enumeration and output, so edits must touch
 * both. A node without a value turns into an object or array on the first operation that needs
 * one. Text comes from a recursive walk into a JsonEmitter and is cached on the node until one of
 * its mutators clears it.
 */
#include "game/JsonCodec/JsonValue.h"

#include <cmath>
#include <limits>
#include <string>

#include "game/JsonCodec/JsonMappingError.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ClassRegistry.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/NumberFormatter.h"
#include "platform/ro2ded/System/Type.h"

namespace json_value
{
using System::Object;
using System::String;

// Null is an instance of nothing here, so a null reference fails each type test in FromObject and
// ends at its error.
template <typename T> bool Is(Object* v)
{
    return v != nullptr && ro2ded::IsInstance(v, ro2ded::ClassOf<T>());
}

// Shared failure path of ConvertOut for a node whose kind has no conversion to the requested type.
[[noreturn]] void RaiseConversion()
{
    ro2ded::RaiseInvalidCastException("Instance of JsonValue can't be cast to this type.");
}

// A double truncated toward zero and clamped to [low, high]; NaN gives 0.
template <typename T> T ClampTruncate(double v)
{
    // NaN compares false with both limits and would reach the cast below, where converting it to
    // an integer is undefined.
    if (std::isnan(v))
        return 0;
    double t = std::trunc(v);
    // The limits are compared as doubles, and equality already returns the limit. For int64_t the
    // maximum rounds up to 2^63 as a double, so an input of exactly 2^63 has to be caught here:
    // casting it would overflow.
    if (t <= static_cast<double>(std::numeric_limits<T>::lowest()))
        return std::numeric_limits<T>::lowest();
    if (t >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(t);
}

// Dereferences v to reach its class, so callers test for null first and print "null" themselves.
String* TypeName(Object* v)
{
    return System::String::New(ro2ded::GetClassFullName(v->klass));
}

// Used for members and elements, never for the root. EmitTree writes nothing for a KindNone node,
// which after a member name would leave a name without a value. A null child takes the else
// branch, and EmitTree handles it.
void EmitChild(JsonValue* child, JsonEmitter* emitter)
{
    // A node that never got a value has no JSON form of its own: null keeps
    // the member or element valid.
    if (child != nullptr && child->kind == JsonValueKind::KindNone)
        emitter->EmitString(nullptr);
    else
        JsonValue::EmitTree(reinterpret_cast<JsonValueAccess*>(child), emitter);
}
} // namespace json_value

// The constructors set the value and its kind as a pair, because the Read methods trust the kind
// when they unbox.
JsonValue::JsonValue(bool v) : value(ro2ded::Box(v)), kind(JsonValueKind::KindBoolean) {}
JsonValue::JsonValue(double v) : value(ro2ded::Box(v)), kind(JsonValueKind::KindReal) {}
JsonValue::JsonValue(int64_t v) : value(ro2ded::Box(v)), kind(JsonValueKind::KindInteger) {}
// A null string is accepted: the node is still KindString, and ReadString then returns null.
JsonValue::JsonValue(System::String* v) : value(v), kind(JsonValueKind::KindString) {}

// Builds a node around a raw value. The four types that match a node's own storage are kept as
// they are, other numeric types are unboxed and passed to a constructor, and the rest raise an
// argument exception. Null matches no type and raises too; Wrap is the entry that lets null
// through.
JsonValue* JsonValue::FromObject(System::Object* v)
{
    using json_value::Is;
    JsonValue* node = ro2ded::New<JsonValue>();
    if (Is<bool>(v))
        node->kind = JsonValueKind::KindBoolean;
    else if (Is<double>(v))
        node->kind = JsonValueKind::KindReal;
    else if (Is<int64_t>(v))
        node->kind = JsonValueKind::KindInteger;
    else if (Is<System::String>(v))
        node->kind = JsonValueKind::KindString;
    // The kind changed only if one of the four native types matched, so KindNone means the value
    // still needs converting.
    if (node->kind != JsonValueKind::KindNone)
    {
        node->value = v; // the very object
        return node;
    }
    if (Is<int8_t>(v))
        return ro2ded::New<JsonValue>(ro2ded::Unbox<int8_t>(v));
    if (Is<uint8_t>(v))
        return ro2ded::New<JsonValue>(ro2ded::Unbox<uint8_t>(v));
    if (Is<int16_t>(v))
        return ro2ded::New<JsonValue>(ro2ded::Unbox<int16_t>(v));
    if (Is<uint16_t>(v))
        return ro2ded::New<JsonValue>(ro2ded::Unbox<uint16_t>(v));
    if (Is<int32_t>(v))
        return ro2ded::New<JsonValue>(ro2ded::Unbox<int32_t>(v));
    if (Is<uint32_t>(v))
        return ro2ded::New<JsonValue>(ro2ded::Unbox<uint32_t>(v));
    if (Is<uint64_t>(v))
        return ro2ded::New<JsonValue>(ro2ded::Unbox<uint64_t>(v));
    if (Is<float>(v))
        return ro2ded::New<JsonValue>(ro2ded::Unbox<float>(v));
    if (Is<System::Decimal>(v))
        return ro2ded::New<JsonValue>(ro2ded::Unbox<System::Decimal>(v));
    // Reached for null as well as for unsupported types, so both the text and the type name fall
    // back to "null" and v is not dereferenced.
    std::string message = "Unable to wrap ";
    message += v != nullptr ? v->ToString()->ToUtf8() : std::string("null");
    message += " of type ";
    message += v != nullptr ? json_value::TypeName(v)->ToUtf8() : std::string("null");
    message += " with JsonValue";
    ro2ded::RaiseArgumentException(message.c_str());
}

// Used by the mutators that take a plain object. Null stays null, an existing node is returned
// itself, so it is shared and not copied, and anything else goes through FromObject. Calling it
// before RequireObject or RequireArray means that a value that can't be wrapped raises while a
// KindNone node is still unchanged.
JsonValue* JsonValue::Wrap(System::Object* v)
{
    if (v == nullptr)
        return nullptr;
    if (auto* node = ro2ded::As<JsonValue>(v))
        return node;
    return FromObject(v);
}

// Can return null: a KindString node holds a null string after SetKind(KindString) or when it was
// given one.
System::String* JsonValue::ReadString()
{
    if (kind != JsonValueKind::KindString)
        ro2ded::RaiseInvalidOperationException("Instance of JsonValue doesn't hold a string");
    return static_cast<System::String*>(value);
}

int64_t JsonValue::ReadInteger()
{
    if (kind != JsonValueKind::KindInteger)
        ro2ded::RaiseInvalidOperationException("Instance of JsonValue doesn't hold an integer");
    // The kind says integer, but the box is checked as well before it is unboxed as 64 bits. A
    // mismatch raises with the actual type and text in the message.
    if (!json_value::Is<int64_t>(value))
    {
        std::string message = "Expected a 64-bit integer, found " +
                              (value != nullptr ? json_value::TypeName(value)->ToUtf8() : std::string("null")) + ": " +
                              (value != nullptr ? value->ToString()->ToUtf8() : std::string());
        ro2ded::RaiseInvalidCastException(message.c_str());
    }
    return ro2ded::Unbox<int64_t>(value);
}

double JsonValue::ReadReal()
{
    if (kind != JsonValueKind::KindReal)
        ro2ded::RaiseInvalidOperationException("Instance of JsonValue doesn't hold a double");
    return ro2ded::Unbox<double>(value);
}

bool JsonValue::ReadBoolean()
{
    if (kind != JsonValueKind::KindBoolean)
        ro2ded::RaiseInvalidOperationException("Instance of JsonValue doesn't hold a boolean");
    return ro2ded::Unbox<bool>(value);
}

// Moves the node to another kind with that kind's empty value: a new map or list, null for a
// string, 0, 0.0 or false. Asking for the current kind returns at once, so calling it again on a
// filled array keeps the elements.
void JsonValue::SetKind(JsonValueKind newKind)
{
    if (newKind == kind)
        return;
    switch (newKind)
    {
    case JsonValueKind::KindObject:
        // The map and the entry list are created together, since the object methods use both
        // without testing them for null.
        value = ro2ded::New<JsonValueMap>();
        entries = ro2ded::New<JsonValueEntries>();
        break;
    case JsonValueKind::KindArray:
        value = ro2ded::New<JsonValueList>();
        break;
    case JsonValueKind::KindString:
        value = nullptr;
        break;
    case JsonValueKind::KindInteger:
        value = ro2ded::Box(int64_t{0});
        break;
    case JsonValueKind::KindReal:
        value = ro2ded::Box(0.0);
        break;
    case JsonValueKind::KindBoolean:
        value = ro2ded::Box(false);
        break;
    // Changes only the kind; the stored value stays until an assignment, SetKind, RequireObject or
    // RequireArray replaces it.
    case JsonValueKind::KindNone:
        break;
    }
    kind = newKind;
    cachedText = nullptr;
}

// The Assign methods replace whatever the node held, whatever its kind. After an object is
// overwritten, entries may still hold the old members, but it is read only while the kind is
// KindObject, and both ways back to that kind create a new list.
void JsonValue::AssignString(System::String* text)
{
    kind = JsonValueKind::KindString;
    value = text;
    cachedText = nullptr;
}
void JsonValue::AssignInteger(int64_t v)
{
    kind = JsonValueKind::KindInteger;
    value = ro2ded::Box(v);
    cachedText = nullptr;
}
void JsonValue::AssignReal(double v)
{
    kind = JsonValueKind::KindReal;
    value = ro2ded::Box(v);
    cachedText = nullptr;
}
void JsonValue::AssignBoolean(bool v)
{
    kind = JsonValueKind::KindBoolean;
    value = ro2ded::Box(v);
    cachedText = nullptr;
}

// Writes the node with an emitter of its own and keeps the result, so repeated calls return the
// same string object until a mutator on this node sets cachedText to null.
System::String* JsonValue::ToText()
{
    if (cachedText != nullptr)
        return cachedText;
    JsonEmitter* emitter = ro2ded::New<JsonEmitter>();
    // The walk in EmitTree pairs each begin with an end and puts a name before each member, so the
    // order of calls comes from the tree itself.
    emitter->set_CheckStructure(false);
    EmitTree(reinterpret_cast<JsonValueAccess*>(this), emitter);
    cachedText = emitter->GetText();
    return cachedText;
}

// Writes into the caller's emitter and bypasses cachedText. The emitter's structure check is off
// only during the walk.
void JsonValue::EmitTo(JsonEmitter* emitter)
{
    // The caller's setting is saved so that it can be put back on both exits, including when the
    // walk raises. Otherwise the caller's later writes would run with the check switched off.
    bool check = emitter->get_CheckStructure();
    emitter->set_CheckStructure(false);
    try
    {
        EmitTree(reinterpret_cast<JsonValueAccess*>(this), emitter);
    }
    catch (...)
    {
        emitter->set_CheckStructure(check);
        throw;
    }
    emitter->set_CheckStructure(check);
}

// Body of the explicit conversions, with the branch picked at compile time by T. Kinds are not
// parsed across: a string holding "12" does not convert to a number and raises. Converting to a
// string is the exception, as it takes the text of any stored value without testing the kind.
template <typename T> T JsonValue::ConvertOut(JsonValue* node)
{
    if (node == nullptr)
        ro2ded::RaiseNullReferenceException();
    if constexpr (std::is_same_v<T, bool>)
    {
        // Tested here although ReadBoolean tests it too, so that a failed conversion raises an
        // invalid cast and not ReadBoolean's invalid operation.
        if (node->kind != JsonValueKind::KindBoolean)
            ro2ded::RaiseInvalidCastException("Instance of JsonValue doesn't hold a boolean");
        return node->ReadBoolean();
    }
    else if constexpr (std::is_same_v<T, System::String*>)
        return node->value != nullptr ? node->value->ToString() : nullptr;
    else if constexpr (std::is_floating_point_v<T>)
    {
        if (node->kind == JsonValueKind::KindReal)
            return static_cast<T>(node->ReadReal());
        // Large integers lose precision in floating point: 9007199254740993, which is 2^53 + 1,
        // becomes 9007199254740992 as a double.
        if (node->kind == JsonValueKind::KindInteger)
            return static_cast<T>(node->ReadInteger());
        json_value::RaiseConversion();
    }
    else if constexpr (std::is_same_v<T, System::Decimal>)
    {
        System::Decimal d;
        if (node->kind == JsonValueKind::KindReal)
        {
            std::string text;
            // The double reaches Decimal through text. F15 is fixed-point with 15 digits after the
            // point, so the text has no exponent and smaller parts are lost: 1e-20 turns into
            // zero.
            ro2ded::FormatFloatingPoint(node->ReadReal(), false, "F15", text);
            // The finite test comes first and short-circuits, so infinity and NaN raise the
            // overflow error without their text being parsed.
            if (!std::isfinite(node->ReadReal()) || !System::Decimal::TryParse(System::String::New(text)->View(), d))
                ro2ded::RaiseOverflowException("Value was either too large or too small for a Decimal.");
            return d;
        }
        if (node->kind == JsonValueKind::KindInteger)
        {
            int64_t i = node->ReadInteger();
            // Negating the lowest int64_t directly would overflow. Adding 1 before the negation
            // and 1 after it in 128 bits avoids that: for -2^63 it gives 2^63 - 1, then 2^63. For
            // -5 it gives 4, then 5. The sign is passed separately.
            unsigned __int128 magnitude =
                i < 0 ? static_cast<unsigned __int128>(-(i + 1)) + 1 : static_cast<unsigned __int128>(i);
            System::Decimal::FromParts(magnitude, 0, i < 0, d);
            return d;
        }
        json_value::RaiseConversion();
    }
    else
    {
        // An integer that doesn't fit wraps and is not clamped: 300 to uint8_t gives 44, and -5 to
        // uint32_t gives 4294967291.
        if (node->kind == JsonValueKind::KindInteger)
            return static_cast<T>(node->ReadInteger()); // the low bits
        if (node->kind == JsonValueKind::KindReal)
        {
            // Types narrower than 32 bits are clamped to the int32_t range first and then cut to
            // their low bits. So 300.7 to uint8_t goes through 300 to 44, and 1e10 to int16_t goes
            // through 2147483647 to -1. Wider types clamp to their own range: 1e10 to int32_t
            // gives 2147483647, and -5.0 to uint32_t gives 0.
            if constexpr (sizeof(T) < 4)
                return static_cast<T>(json_value::ClampTruncate<int32_t>(node->ReadReal()));
            else
                return json_value::ClampTruncate<T>(node->ReadReal());
        }
        json_value::RaiseConversion();
    }
}

// Unlike RequireObject and RequireArray, this does not convert a KindNone node, because the
// caller's request fits both a list and a dictionary. Such a node raises here.
System::Object* JsonValue::RequireContainer()
{
    if (kind != JsonValueKind::KindObject && kind != JsonValueKind::KindArray)
        ro2ded::RaiseInvalidOperationException("Instance of JsonValue is not a list or a dictionary");
    return value;
}

// Gate of the object methods. A KindNone node becomes an empty object here, so even a pure query
// such as Contains or KeyList can change the kind. A node of any other kind raises and is left as
// it was.
JsonValueMap* JsonValue::RequireObject()
{
    if (kind == JsonValueKind::KindNone)
    {
        kind = JsonValueKind::KindObject;
        value = ro2ded::New<JsonValueMap>();
        entries = ro2ded::New<JsonValueEntries>();
    }
    if (kind != JsonValueKind::KindObject)
        ro2ded::RaiseInvalidOperationException("Instance of JsonValue is not a dictionary");
    return static_cast<JsonValueMap*>(value);
}

// The array counterpart of RequireObject, with the same conversion of a KindNone node. No entries
// list is needed, because the list itself keeps the order.
JsonValueList* JsonValue::RequireArray()
{
    if (kind == JsonValueKind::KindNone)
    {
        kind = JsonValueKind::KindArray;
        value = ro2ded::New<JsonValueList>();
    }
    if (kind != JsonValueKind::KindArray)
        ro2ded::RaiseInvalidOperationException("Instance of JsonValue is not a list");
    return static_cast<JsonValueList*>(value);
}

// Strict access: a KindNone node raises and is not converted, so asking for the map has no side
// effect.
JsonValueMap* JsonValue::ObjectMap()
{
    if (kind != JsonValueKind::KindObject)
        ro2ded::RaiseInvalidOperationException("Instance of JsonValue is not an object");
    return static_cast<JsonValueMap*>(value);
}

// Strict like ObjectMap. EmitTree reads elements through it, so writing a tree does not change any
// kind.
JsonValueList* JsonValue::ArrayItems()
{
    if (kind != JsonValueKind::KindArray)
        ro2ded::RaiseInvalidOperationException("Instance of JsonValue is not an array");
    return static_cast<JsonValueList*>(value);
}

// Lookup through the map's own indexer; GetByKey is the variant that answers a missing name with
// null.
JsonValue* JsonValue::Get(System::String* name)
{
    return RequireObject()->get_Item(name);
}

// Adds a member or replaces it in place. With members a, b, c, setting b again keeps it second,
// while setting d puts it last. The key is tested before the map changes, since afterwards the
// name would always be found and a new member would never reach entries.
void JsonValue::Set(System::String* name, JsonValue* v)
{
    JsonValueMap* map = RequireObject();
    JsonValueEntry pair{name, v};
    if (map->ContainsKey(name))
    {
        // Entries has no index by name, so the position is found by a linear scan. Names are
        // unique, so the first match is the only one.
        for (int32_t i = 0; i < entries->get_Count(); ++i)
            if (System::String::Equals(entries->get_Item(i).key, name))
            {
                entries->set_Item(i, pair);
                break;
            }
    }
    else
        entries->Add(pair);
    map->set_Item(name, v);
    cachedText = nullptr;
}

void JsonValue::Add(System::Object* key, System::Object* v)
{
    // Wrapped before RequireObject, so an unsupported value raises before the node can turn into
    // an object.
    JsonValue* node = Wrap(v);
    JsonValueMap* map = RequireObject();
    if (key == nullptr)
        ro2ded::RaiseArgumentNullException("key");
    auto* name = ro2ded::As<System::String>(key);
    if (name == nullptr)
        ro2ded::RaiseArgumentException("The key is not a string.", "key");
    // The map goes first: if it rejects the name, entries has not been touched and the two still
    // agree.
    map->Add(name, node);
    entries->Add(JsonValueEntry{name, node});
    cachedText = nullptr;
}

// Indexer assignment for untyped keys. Unlike Add, it goes through Set and so replaces a member
// that already exists.
void JsonValue::SetByKey(System::Object* key, System::Object* v)
{
    auto* name = ro2ded::As<System::String>(key);
    if (name == nullptr)
        ro2ded::RaiseArgumentException("The key has to be a string");
    Set(name, Wrap(v));
}

// Returns null both for a key that isn't a string and for a name that isn't present. A member
// whose stored value is null looks the same, so Contains is needed to tell them apart.
JsonValue* JsonValue::GetByKey(System::Object* key)
{
    JsonValueMap* map = RequireObject();
    auto* name = ro2ded::As<System::String>(key);
    JsonValue* found = nullptr;
    if (name != nullptr)
        map->TryGetValue(name, found);
    return found;
}

bool JsonValue::Contains(System::Object* key)
{
    JsonValueMap* map = RequireObject();
    auto* name = ro2ded::As<System::String>(key);
    return name != nullptr && map->ContainsKey(name);
}

// A key that isn't a string is ignored. For a string, the member leaves both the map and entries,
// and the members after it move down one index. An absent name changes neither.
void JsonValue::Remove(System::Object* key)
{
    JsonValueMap* map = RequireObject();
    auto* name = ro2ded::As<System::String>(key);
    if (name == nullptr)
        return;
    map->Remove(name);
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        if (System::String::Equals(entries->get_Item(i).key, name))
        {
            entries->RemoveAt(i);
            break;
        }
    cachedText = nullptr;
}

void JsonValue::ClearMap()
{
    RequireObject()->Clear();
    entries->Clear();
    cachedText = nullptr;
}

// Returns a new list in member order, so editing it does not affect the node.
System::Collections::Generic::List<System::String*>* JsonValue::KeyList()
{
    RequireObject();
    auto* keys = ro2ded::New<System::Collections::Generic::List<System::String*>>();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        keys->Add(entries->get_Item(i).key);
    return keys;
}

// The list is new but holds the same child nodes, in the order KeyList gives the names. Changing a
// child through it changes the tree.
JsonValueList* JsonValue::ValueList()
{
    RequireObject();
    JsonValueList* values = ro2ded::New<JsonValueList>();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
        values->Add(entries->get_Item(i).value);
    return values;
}

// The index counts members in entries order, not in any order of the map.
JsonValue* JsonValue::GetEntryAt(int32_t index)
{
    RequireObject();
    return entries->get_Item(index).value;
}

// Replaces the value at one position in both structures. It checks nothing: the node must already
// be an object, and name must be the key now at index, or map and entries would describe different
// members. SetEntryAt and SetAt meet this by reading the key from entries.
void JsonValue::SetPair(int32_t index, System::String* name, JsonValue* v)
{
    static_cast<JsonValueMap*>(value)->set_Item(name, v);
    entries->set_Item(index, JsonValueEntry{name, v});
    cachedText = nullptr;
}

void JsonValue::SetEntryAt(int32_t index, System::Object* v)
{
    JsonValue* node = Wrap(v);
    RequireObject();
    SetPair(index, entries->get_Item(index).key, node);
}

// Inserts a new member at a position. If the name already exists, its value and position both
// stay: with a, b, inserting b at 0 leaves a, b.
void JsonValue::InsertEntry(int32_t index, System::Object* key, System::Object* v)
{
    auto* name = ro2ded::Cast<System::String>(key);
    JsonValue* node = Wrap(v);
    JsonValueMap* map = RequireObject();
    if (!map->ContainsKey(name))
    {
        map->set_Item(name, node);
        entries->Insert(index, JsonValueEntry{name, node});
    }
    cachedText = nullptr;
}

void JsonValue::RemoveEntryAt(int32_t index)
{
    JsonValueMap* map = RequireObject();
    // Read before anything is removed, because the map can only be edited by name and entries is
    // what links the index to that name.
    JsonValueEntry pair = entries->get_Item(index);
    map->Remove(pair.key);
    entries->RemoveAt(index);
    cachedText = nullptr;
}

// Adds at the end and returns the new element's index: appending to a list of two returns 2. Raw
// values are wrapped first.
int32_t JsonValue::Append(System::Object* v)
{
    JsonValue* node = Wrap(v);
    JsonValueList* list = RequireArray();
    cachedText = nullptr;
    list->Add(node);
    return list->get_Count() - 1;
}

void JsonValue::Insert(int32_t index, JsonValue* v)
{
    RequireArray()->Insert(index, v);
    cachedText = nullptr;
}

// Removes only the first match by IndexOf: from 1, 2, 1, a node holding 1 takes out index 0 and
// leaves 2, 1. Nothing is removed without a match.
void JsonValue::RemoveItem(JsonValue* v)
{
    JsonValueList* list = RequireArray();
    int32_t index = IndexOf(v);
    if (index >= 0)
        list->RemoveAt(index);
    cachedText = nullptr;
}

void JsonValue::RemoveAt(int32_t index)
{
    RequireArray()->RemoveAt(index);
    cachedText = nullptr;
}

void JsonValue::ClearList()
{
    RequireArray()->Clear();
    cachedText = nullptr;
}

bool JsonValue::ContainsItem(JsonValue* v)
{
    return IndexOf(v) >= 0;
}

// Finds the first element that is the same reference or equal by EqualsImpl. Scalars therefore
// match by value, while objects and arrays match only if they share the same container.
int32_t JsonValue::IndexOf(JsonValue* v)
{
    JsonValueList* list = RequireArray();
    for (int32_t i = 0; i < list->get_Count(); ++i)
    {
        JsonValue* item = list->get_Item(i);
        // The reference test comes first and also covers null: a null v finds a null element,
        // which could not be asked for equality.
        if (item == v || (item != nullptr && item->EqualsImpl(v)))
            return i;
    }
    return -1;
}

JsonValue* JsonValue::GetItem(int32_t index)
{
    return RequireArray()->get_Item(index);
}

// List indexer assignment. SetAt alone would also accept an object and would raise on a KindNone
// node, so RequireArray runs first to limit the call to lists and to convert an empty node.
void JsonValue::SetItem(int32_t index, System::Object* v)
{
    JsonValue* node = Wrap(v);
    RequireArray();
    SetAt(index, node);
}

// Raises for scalars and for KindNone. For objects the map's count serves, as it matches the
// length of entries.
int32_t JsonValue::Count()
{
    RequireContainer();
    return kind == JsonValueKind::KindArray ? static_cast<JsonValueList*>(value)->get_Count()
                                            : static_cast<JsonValueMap*>(value)->get_Count();
}

// Positional access for both containers: the element of an array, or the value of the member at
// that place in entries.
JsonValue* JsonValue::GetAt(int32_t index)
{
    RequireContainer();
    if (kind == JsonValueKind::KindArray)
        return static_cast<JsonValueList*>(value)->get_Item(index);
    return entries->get_Item(index).value;
}

void JsonValue::SetAt(int32_t index, JsonValue* v)
{
    RequireContainer();
    if (kind == JsonValueKind::KindArray)
    {
        static_cast<JsonValueList*>(value)->set_Item(index, v);
        cachedText = nullptr;
    }
    else
        SetPair(index, entries->get_Item(index).key, v);
}

// Empties a container but keeps its kind. Scalars and KindNone nodes are left alone, where
// ClearList or ClearMap would raise or convert them.
void JsonValue::Clear()
{
    if (kind == JsonValueKind::KindArray)
        ClearList();
    else if (kind == JsonValueKind::KindObject)
        ClearMap();
}

// Kinds must match before values are compared, so integer 1 and real 1.0 are not equal. A null or
// foreign object is not equal either.
bool JsonValue::EqualsImpl(System::Object* other)
{
    auto* node = ro2ded::As<JsonValue>(other);
    if (node == nullptr || node->kind != kind)
        return false;
    switch (kind)
    {
    case JsonValueKind::KindNone:
        return true;
    case JsonValueKind::KindObject:
    case JsonValueKind::KindArray:
        // Containers compare by identity, not by contents: two separate arrays that both hold 1, 2
        // are unequal.
        return value == node->value;
    case JsonValueKind::KindString:
        return System::String::Equals(static_cast<System::String*>(value), static_cast<System::String*>(node->value));
    case JsonValueKind::KindInteger:
        return ReadInteger() == node->ReadInteger();
    case JsonValueKind::KindReal:
    {
        double a = ReadReal(), b = node->ReadReal();
        // NaN never equals itself under ==, so it is matched explicitly. Otherwise IndexOf could
        // not find an equal NaN element held by another node.
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    case JsonValueKind::KindBoolean:
        return ReadBoolean() == node->ReadBoolean();
    }
    return false;
}

// Untyped search. The type is tested before the static_cast, and a foreign object gives false. Raw
// values are not wrapped, so a boxed 5 is not found even in a list that holds 5. RequireArray runs
// first, so a node that isn't a list raises whatever v is.
bool JsonValue::ListContains(System::Object* v)
{
    RequireArray();
    return (v == nullptr || ro2ded::As<JsonValue>(v) != nullptr) && ContainsItem(static_cast<JsonValue*>(v));
}

// Same type rule as ListContains, with -1 for a foreign object.
int32_t JsonValue::ListIndexOf(System::Object* v)
{
    RequireArray();
    return v == nullptr || ro2ded::As<JsonValue>(v) != nullptr ? IndexOf(static_cast<JsonValue*>(v)) : -1;
}

// Unlike Append and SetItem, this takes only nodes or null and raises for a raw value. The test
// must precede the static_cast, which checks nothing at run time.
void JsonValue::ListInsert(int32_t index, System::Object* v)
{
    if (v != nullptr && ro2ded::As<JsonValue>(v) == nullptr)
        ro2ded::RaiseArgumentException("The value is not a JsonValue.", "value");
    Insert(index, static_cast<JsonValue*>(v));
}

// A foreign object can't be in the list, so it is ignored without an error.
void JsonValue::ListRemove(System::Object* v)
{
    RequireArray();
    if (v == nullptr || ro2ded::As<JsonValue>(v) != nullptr)
        RemoveItem(static_cast<JsonValue*>(v));
}

// Copies the members into the enumerator up front, in entries order, so names added to or removed
// from the node later do not show up in an enumeration already handed out.
System::Collections::IDictionaryEnumerator* JsonValue::GetEntryEnumerator()
{
    RequireObject();
    auto* enumerator = ro2ded::New<System::Collections::EntrySnapshotEnumerator>();
    for (int32_t i = 0; i < entries->get_Count(); ++i)
    {
        JsonValueEntry pair = entries->get_Item(i);
        enumerator->AddEntry(pair.key, pair.value);
    }
    return ro2ded::AsInterface<System::Collections::IDictionaryEnumerator>(enumerator);
}

// Follows the stored value, so assigning a new scalar can change the hash of the same node. A null
// value, as in a KindString node with a null string, gives 0.
int32_t JsonValue::GetHashCodeImpl()
{
    return value != nullptr ? value->GetHashCode() : 0;
}

// Plain description behind ToString, not JSON: containers give a fixed label and scalars the text
// of their value. ToText produces the JSON.
System::String* JsonValue::Describe()
{
    switch (kind)
    {
    case JsonValueKind::KindNone:
        return System::String::New("Uninitialized JsonValue");
    case JsonValueKind::KindObject:
        return System::String::New("JsonValue object");
    case JsonValueKind::KindArray:
        return System::String::New("JsonValue array");
    default:
        return value != nullptr ? value->ToString() : System::String::New("null");
    }
}

// Depth-first walk that writes one node and, through EmitChild, its children. Scalars are read
// through the interface. The nodes must not form a cycle, since the recursion ends only at
// scalars, nulls and empty containers. A node that reports no kind falls through all branches and
// writes nothing.
void JsonValue::EmitTree(JsonValueAccess* node, JsonEmitter* emitter)
{
    if (node == nullptr)
    {
        emitter->EmitString(nullptr);
        return;
    }
    if (node->HoldsString())
        emitter->EmitString(node->ReadString());
    else if (node->HoldsBoolean())
        emitter->EmitBool(node->ReadBoolean());
    else if (node->HoldsReal())
        emitter->EmitDouble(node->ReadReal());
    else if (node->HoldsInteger())
        emitter->EmitInt64(node->ReadInteger());
    else if (node->HoldsArray())
    {
        // Elements and entries belong to JsonValue and not to the interface, so the concrete type
        // is needed from here on.
        auto* tree = ro2ded::Cast<JsonValue>(node);
        emitter->BeginArray();
        JsonValueList* list = tree->ArrayItems();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            json_value::EmitChild(list->get_Item(i), emitter);
        emitter->EndArray();
    }
    else if (node->HoldsObject())
    {
        auto* tree = ro2ded::Cast<JsonValue>(node);
        emitter->BeginObject();
        // Walks entries and not the map, so members are written in the order the node keeps them.
        for (int32_t i = 0; i < tree->entries->get_Count(); ++i)
        {
            JsonValueEntry pair = tree->entries->get_Item(i);
            emitter->EmitName(pair.key);
            json_value::EmitChild(pair.value, emitter);
        }
        emitter->EndObject();
    }
}

// A free function, because an enum can't have a static member like the classes below. It gives the
// runtime the member names with their values.
void DefineClass(ro2ded::ClassBuilder<JsonValueKind>& c)
{
    c.Name(json_codec::kAssembly, "", "JsonValueKind")
        .Value("KindNone", JsonValueKind::KindNone)
        .Value("KindObject", JsonValueKind::KindObject)
        .Value("KindArray", JsonValueKind::KindArray)
        .Value("KindString", JsonValueKind::KindString)
        .Value("KindInteger", JsonValueKind::KindInteger)
        .Value("KindReal", JsonValueKind::KindReal)
        .Value("KindBoolean", JsonValueKind::KindBoolean);
}

// Declares the interface's slots. JsonValue and JsonValueSink each bind a method to every one of
// them, so a new slot needs an override in both.
void JsonValueAccess::DefineClass(ro2ded::ClassBuilder<JsonValueAccess>& c)
{
    c.Name(json_codec::kAssembly, "", "JsonValueAccess")
        .Interface()
        .AbstractMethod("HoldsObject", HoldsObjectSlot)
        .AbstractMethod("HoldsArray", HoldsArraySlot)
        .AbstractMethod("HoldsString", HoldsStringSlot)
        .AbstractMethod("HoldsInteger", HoldsIntegerSlot)
        .AbstractMethod("HoldsReal", HoldsRealSlot)
        .AbstractMethod("HoldsBoolean", HoldsBooleanSlot)
        .AbstractMethod("Kind", KindSlot)
        .AbstractMethod("ReadString", ReadStringSlot)
        .AbstractMethod("ReadInteger", ReadIntegerSlot)
        .AbstractMethod("ReadReal", ReadRealSlot)
        .AbstractMethod("ReadBoolean", ReadBooleanSlot)
        .AbstractMethod("SetKind", SetKindSlot)
        .AbstractMethod("AssignString", AssignStringSlot)
        .AbstractMethod("AssignInteger", AssignIntegerSlot)
        .AbstractMethod("AssignReal", AssignRealSlot)
        .AbstractMethod("AssignBoolean", AssignBooleanSlot)
        .AbstractMethod("ToText", ToTextSlot)
        .AbstractMethod("EmitTo", EmitToSlot);
}

// Describes the class to the runtime. NonPublic applies to the entry just before it, so moving a
// line in the chain can change which member is hidden.
void JsonValue::DefineClass(ro2ded::ClassBuilder<JsonValue>& c)
{
    using A = JsonValueAccess;
    using L = System::Collections::IList;
    using D = System::Collections::IDictionary;
    // IList and IDictionary share names such as Clear, Contains and Remove, but these slots lead
    // to different methods: the list side uses ClearList, ListContains and ListRemove, and the
    // dictionary side ClearMap, Contains and Remove. A call through the wrong interface therefore
    // raises on a filled node. The op_Implicit entries differ by parameter type, the op_Explicit
    // ones by return type.
    c.Name(json_codec::kAssembly, "", "JsonValue")
        .Implements<JsonValueAccess>()
        .Implements<L>()
        .Implements<D>()
        .Field("value", &JsonValue::value, ro2ded::kFieldPrivate)
        .Field("cachedText", &JsonValue::cachedText, ro2ded::kFieldPrivate)
        .Field("kind", &JsonValue::kind, ro2ded::kFieldPrivate)
        .Field("entries", &JsonValue::entries, ro2ded::kFieldPrivate)
        .Constructor<>()
        .Constructor<bool>()
        .Constructor<double>()
        .Constructor<int64_t>()
        .Constructor<System::String*>()
        .Override(A::HoldsObjectSlot, &JsonValue::HoldsObject)
        .Override(A::HoldsArraySlot, &JsonValue::HoldsArray)
        .Override(A::HoldsStringSlot, &JsonValue::HoldsString)
        .Override(A::HoldsIntegerSlot, &JsonValue::HoldsInteger)
        .Override(A::HoldsRealSlot, &JsonValue::HoldsReal)
        .Override(A::HoldsBooleanSlot, &JsonValue::HoldsBoolean)
        .Override(A::KindSlot, &JsonValue::Kind)
        .Override(A::ReadStringSlot, &JsonValue::ReadString)
        .Override(A::ReadIntegerSlot, &JsonValue::ReadInteger)
        .Override(A::ReadRealSlot, &JsonValue::ReadReal)
        .Override(A::ReadBooleanSlot, &JsonValue::ReadBoolean)
        .Override(A::SetKindSlot, &JsonValue::SetKind)
        .Override(A::AssignStringSlot, &JsonValue::AssignString)
        .Override(A::AssignIntegerSlot, &JsonValue::AssignInteger)
        .Override(A::AssignRealSlot, &JsonValue::AssignReal)
        .Override(A::AssignBooleanSlot, &JsonValue::AssignBoolean)
        .Override(A::ToTextSlot, &JsonValue::ToText)
        .Override(A::EmitToSlot, &JsonValue::EmitTo)
        .Override(L::get_CountSlot, &JsonValue::Count)
        .NonPublic()
        .Override(L::get_ItemSlot, &JsonValue::GetListItem)
        .NonPublic()
        .Override(L::set_ItemSlot, &JsonValue::SetItem)
        .NonPublic()
        .Override(L::AddSlot, &JsonValue::Append)
        .NonPublic()
        .Override(L::ClearSlot, &JsonValue::ClearList)
        .NonPublic()
        .Override(L::ContainsSlot, &JsonValue::ListContains)
        .NonPublic()
        .Override(L::IndexOfSlot, &JsonValue::ListIndexOf)
        .NonPublic()
        .Override(L::InsertSlot, &JsonValue::ListInsert)
        .NonPublic()
        .Override(L::RemoveSlot, &JsonValue::ListRemove)
        .NonPublic()
        .Override(L::RemoveAtSlot, &JsonValue::RemoveAt)
        .NonPublic()
        .Override(D::get_CountSlot, &JsonValue::Count)
        .NonPublic()
        .Override(D::get_ItemSlot, &JsonValue::GetMapItem)
        .NonPublic()
        .Override(D::set_ItemSlot, &JsonValue::SetByKey)
        .NonPublic()
        .Override(D::AddSlot, &JsonValue::Add)
        .NonPublic()
        .Override(D::ContainsSlot, &JsonValue::Contains)
        .NonPublic()
        .Override(D::RemoveSlot, &JsonValue::Remove)
        .NonPublic()
        .Override(D::ClearSlot, &JsonValue::ClearMap)
        .NonPublic()
        .Override(D::GetEnumeratorSlot, &JsonValue::GetEntryEnumerator)
        .NonPublic()
        .Override(System::Object::EqualsSlot, &JsonValue::EqualsImpl)
        .Override(System::Object::GetHashCodeSlot, &JsonValue::GetHashCodeImpl)
        .Override(System::Object::ToStringSlot, &JsonValue::Describe)
        .Method("op_Implicit", &JsonValue::FromBool)
        .Method("op_Implicit", &JsonValue::FromDouble)
        .Method("op_Implicit", &JsonValue::FromInt64)
        .Method("op_Implicit", &JsonValue::FromString)
        .Method("op_Explicit", &JsonValue::ConvertOut<bool>)
        .Method("op_Explicit", &JsonValue::ConvertOut<float>)
        .Method("op_Explicit", &JsonValue::ConvertOut<double>)
        .Method("op_Explicit", &JsonValue::ConvertOut<System::Decimal>)
        .Method("op_Explicit", &JsonValue::ConvertOut<int8_t>)
        .Method("op_Explicit", &JsonValue::ConvertOut<uint8_t>)
        .Method("op_Explicit", &JsonValue::ConvertOut<int16_t>)
        .Method("op_Explicit", &JsonValue::ConvertOut<uint16_t>)
        .Method("op_Explicit", &JsonValue::ConvertOut<int32_t>)
        .Method("op_Explicit", &JsonValue::ConvertOut<uint32_t>)
        .Method("op_Explicit", &JsonValue::ConvertOut<int64_t>)
        .Method("op_Explicit", &JsonValue::ConvertOut<uint64_t>)
        .Method("op_Explicit", &JsonValue::ConvertOut<System::String*>)
        .Method("FromObject", &JsonValue::FromObject)
        .Method("Wrap", &JsonValue::Wrap)
        .Method("get_Item", &JsonValue::Get)
        .Method("set_Item", &JsonValue::Set)
        .Method("Add", &JsonValue::Add)
        .Method("Contains", &JsonValue::Contains)
        .Method("Remove", &JsonValue::Remove)
        .Method("Append", &JsonValue::Append)
        .Method("Insert", &JsonValue::Insert)
        .Method("RemoveAt", &JsonValue::RemoveAt)
        .Method("IndexOf", &JsonValue::IndexOf)
        // Not a public property: the mapper would take a member named
        // "Count" for it and drop the member when reading into a node.
        .Method("get_Count", &JsonValue::Count)
        .NonPublic()
        .Method("GetAt", &JsonValue::GetAt)
        .Method("SetAt", &JsonValue::SetAt)
        .Method("Clear", &JsonValue::Clear)
        .Method("EmitTree", &JsonValue::EmitTree);
}

// Gives a new enumerator to which no entry is added, so the caller gets an object to step through
// and not null.
System::Collections::IDictionaryEnumerator* JsonValueSink::GetEnumerator()
{
    return ro2ded::AsInterface<System::Collections::IDictionaryEnumerator>(
        ro2ded::New<System::Collections::EntrySnapshotEnumerator>());
}

// Registers a second class behind the same three interfaces as JsonValue, so code that works
// through them can be handed either one.
void JsonValueSink::DefineClass(ro2ded::ClassBuilder<JsonValueSink>& c)
{
    using A = JsonValueAccess;
    using L = System::Collections::IList;
    using D = System::Collections::IDictionary;
    // No fields are registered here. All six Holds slots share one method, and the list and
    // dictionary sides share Count, Clear, Contains and Remove, where JsonValue needs separate
    // ones except for Count. Adding differs by signature: Add takes the list slot and AddPair the
    // dictionary slot.
    c.Name(json_codec::kAssembly, "", "JsonValueSink")
        .Implements<JsonValueAccess>()
        .Implements<L>()
        .Implements<D>()
        .Constructor<>()
        .Override(A::HoldsObjectSlot, &JsonValueSink::HoldsAnything)
        .Override(A::HoldsArraySlot, &JsonValueSink::HoldsAnything)
        .Override(A::HoldsStringSlot, &JsonValueSink::HoldsAnything)
        .Override(A::HoldsIntegerSlot, &JsonValueSink::HoldsAnything)
        .Override(A::HoldsRealSlot, &JsonValueSink::HoldsAnything)
        .Override(A::HoldsBooleanSlot, &JsonValueSink::HoldsAnything)
        .Override(A::KindSlot, &JsonValueSink::Kind)
        .Override(A::ReadStringSlot, &JsonValueSink::ReadString)
        .Override(A::ReadIntegerSlot, &JsonValueSink::ReadInteger)
        .Override(A::ReadRealSlot, &JsonValueSink::ReadReal)
        .Override(A::ReadBooleanSlot, &JsonValueSink::ReadBoolean)
        .Override(A::SetKindSlot, &JsonValueSink::SetKind)
        .Override(A::AssignStringSlot, &JsonValueSink::AssignString)
        .Override(A::AssignIntegerSlot, &JsonValueSink::AssignInteger)
        .Override(A::AssignRealSlot, &JsonValueSink::AssignReal)
        .Override(A::AssignBooleanSlot, &JsonValueSink::AssignBoolean)
        .Override(A::ToTextSlot, &JsonValueSink::ToText)
        .Override(A::EmitToSlot, &JsonValueSink::EmitTo)
        .Override(L::get_CountSlot, &JsonValueSink::Count)
        .NonPublic()
        .Override(L::get_ItemSlot, &JsonValueSink::GetItem)
        .NonPublic()
        .Override(L::set_ItemSlot, &JsonValueSink::SetItem)
        .NonPublic()
        .Override(L::AddSlot, &JsonValueSink::Add)
        .NonPublic()
        .Override(L::ClearSlot, &JsonValueSink::Clear)
        .NonPublic()
        .Override(L::ContainsSlot, &JsonValueSink::Contains)
        .NonPublic()
        .Override(L::IndexOfSlot, &JsonValueSink::IndexOf)
        .NonPublic()
        .Override(L::InsertSlot, &JsonValueSink::Insert)
        .NonPublic()
        .Override(L::RemoveSlot, &JsonValueSink::Remove)
        .NonPublic()
        .Override(L::RemoveAtSlot, &JsonValueSink::RemoveAt)
        .NonPublic()
        .Override(D::get_CountSlot, &JsonValueSink::Count)
        .NonPublic()
        .Override(D::get_ItemSlot, &JsonValueSink::GetByKey)
        .NonPublic()
        .Override(D::set_ItemSlot, &JsonValueSink::SetByKey)
        .NonPublic()
        .Override(D::AddSlot, &JsonValueSink::AddPair)
        .NonPublic()
        .Override(D::ContainsSlot, &JsonValueSink::Contains)
        .NonPublic()
        .Override(D::RemoveSlot, &JsonValueSink::Remove)
        .NonPublic()
        .Override(D::ClearSlot, &JsonValueSink::Clear)
        .NonPublic()
        .Override(D::GetEnumeratorSlot, &JsonValueSink::GetEnumerator)
        .NonPublic()
        .Method("get_Count", &JsonValueSink::Count)
        .Method("Add", &JsonValueSink::Add)
        .Method("Clear", &JsonValueSink::Clear);
}
