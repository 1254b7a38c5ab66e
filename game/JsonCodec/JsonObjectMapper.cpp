/*
 * Turns object graphs into JSON text and JSON back into nodes or typed objects, guided by the
 * runtime's class records. Writing goes through WriteAny, which recurses over the value and calls
 * the emitter. Reading pulls tokens either through ReadTree, which builds nodes from a factory, or
 * through ReadTyped and ReadInto, which produce values of a wanted class. Both sides share one
 * MapperState, made on first use, that holds the exporter, importer and factory tables and the
 * cached class metadata. Custom entries win over base ones, and a depth limit ends runaway nesting
 * with an error.
 */
#include "game/JsonCodec/JsonObjectMapper.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/JsonCodec/EngineValueExporters.h"
#include "game/JsonCodec/JsonMappingError.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/GcAllocator.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Array.h"
#include "platform/ro2ded/System/Collections/NonGeneric.h"
#include "platform/ro2ded/System/DateTime.h"
#include "platform/ro2ded/System/Decimal.h"
#include "platform/ro2ded/System/Nullable.h"
#include "platform/ro2ded/System/Type.h"

namespace json_mapper
{
using ro2ded::MethodInfo;
using System::Object;
using System::String;

// Being transparent, this hash lets the index be searched with a string view, so a lookup builds
// no GcName. Stored names and views go through the same hash, which the index needs to find them.
struct NameHash
{
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const { return std::hash<std::u16string_view>{}(text); }
};

// A member name in collector memory.
using GcName = std::basic_string<char16_t, std::char_traits<char16_t>, ro2ded::GcAllocator<char16_t>>;

// What one JSON name leads to: a field to fill or a setter to call. An aliased member that keeps
// its own name has two of these entries, equal but for the name they are stored under.
struct PropertyMetadata
{
    RuntimeClass* type = nullptr;
    const ro2ded::FieldInfo* field = nullptr;
    // Null for a property that can't be set; ReadObject then reads the value and drops it, so that
    // the reader still moves past it.
    const MethodInfo* setter = nullptr;
    String* ownName = nullptr;
    String* alias = nullptr;
    // A skipped member stays in the table, so its name counts as known: reading passes over its
    // value and writing leaves it out.
    bool skipped = false;
    bool isFieldMember = false;
    // The last name string found for this entry: the token reader hands out
    // one string for a name that comes back, so it is mostly found again
    // without comparing characters (strings do not change).
    mutable String* seenAs = nullptr;
};

struct ObjectMetadata
{
    // JSON names in insertion order, with their entries.
    ro2ded::gc_vector<std::pair<String*, PropertyMetadata>> properties;
    // Held in collector memory like its owner, so nothing here is a native
    // allocation only the collector's heap points to.
    ro2ded::gc_unordered_map<GcName, size_t, NameHash, std::equal_to<>> index;
    // Set for dictionaries: names without an entry are then added to the instance as items.
    bool mapLike = false;
    // The type of the class's string indexer, used for those items. It stays null until
    // ValueTypeOf puts JsonValue in its place.
    RuntimeClass* valueType = nullptr;

    // Set when two entries share a JSON name (the index keeps the first).
    bool repeatedNames = false;

    const PropertyMetadata* Find(String* name) const
    {
        auto found = index.find(name->View());
        return found != index.end() ? &properties[found->second].second : nullptr;
    }
    // Find for the members of one object in turn: they mostly come in the
    // order of the entries, so the entry after the last one found is tried
    // before the index.
    const PropertyMetadata* FindNext(String* name, size_t& next) const
    {
        // With repeated names, the entry next in line could be a later double of a name whose
        // first entry the index would give, so the shortcut is off then.
        if (!repeatedNames && next < properties.size())
        {
            const auto& [expected, entry] = properties[next];
            // Comparing the string objects first is cheap; characters are compared only when this
            // string has not been seen here before.
            if (entry.seenAs == name || expected->View() == name->View())
            {
                entry.seenAs = name;
                ++next;
                return &entry;
            }
        }
        const std::u16string_view view = name->View();
        auto found = index.find(view);
        if (found == index.end())
            return nullptr;
        // Moves the guess behind the entry just found. With entries a, b, c, d and input c, d, the
        // name c goes through the index and sets next to 3, and d is then met at once.
        next = found->second + 1;
        return &properties[found->second].second;
    }
    bool Contains(String* name) const { return index.find(name->View()) != index.end(); }
    void Add(String* name, const PropertyMetadata& entry)
    {
        // The size before the append is the position the new entry gets below, so the index must
        // be filled first. For a name already there, emplace changes nothing and the entry is
        // still appended.
        if (!index.emplace(GcName(name->View()), properties.size()).second)
            repeatedNames = true;
        properties.emplace_back(name, entry);
    }
};

struct ArrayMetadata
{
    // Native arrays take their element type from the class record, so elemType serves only the
    // list-like classes.
    bool nativeArray = false;
    bool listLike = false;
    RuntimeClass* elemType = nullptr;
};

// Keys are class records compared by address, so an entry holds for exactly that class: a derived
// class does not pick up its parent's exporter, importer or factory.
template <typename V> using ClassMap = ro2ded::gc_unordered_map<RuntimeClass*, V>;

// The importers found for one pair of types: the custom one, and the one
// that applies (custom, else base).
struct ImporterAnswer
{
    RuntimeClass* source = nullptr;
    RuntimeClass* target = nullptr;
    JsonImportFn* custom = nullptr;
    JsonImportFn* found = nullptr;
};
// Must stay at 64, because AnswerFor uses the top six bits of its hash as the slot number.
constexpr size_t kImporterAnswerSlots = 64;

// Answers about classes read last, found without hashing: reading asks
// about the same few classes for every object and array.
template <typename T> struct RecentByClass
{
    // Tied to the shift in SlotOf, which leaves four bits and so the slots 0 to 15. Changing one
    // without the other would leave slots unused or index past the arrays.
    static constexpr size_t kSlots = 16;
    RuntimeClass* classes[kSlots] = {};
    T answers[kSlots] = {};

    static size_t SlotOf(const RuntimeClass* klass)
    {
        return static_cast<size_t>((reinterpret_cast<uintptr_t>(klass) * 0x9E3779B97F4A7C15u) >> 60);
    }
    bool Find(const RuntimeClass* klass, T& answer) const
    {
        const size_t slot = SlotOf(klass);
        // Empty slots hold a null class, so a null argument would match one of them; the second
        // test turns that into a miss.
        if (classes[slot] != klass || klass == nullptr)
            return false;
        answer = answers[slot];
        return true;
    }
    void Put(RuntimeClass* klass, T answer)
    {
        const size_t slot = SlotOf(klass);
        // A class that shares the slot is pushed out. That costs only a new lookup in the full
        // table, since this is never the sole place an answer is kept.
        classes[slot] = klass;
        answers[slot] = answer;
    }
};

// The mapper's whole shared state. The base tables are filled while the state is made, the custom
// tables and factories change through the Add and Clear methods, and the caches fill as classes
// are met.
struct MapperState
{
    ClassMap<JsonExportFn*> baseExporters;
    ClassMap<JsonExportFn*> customExporters;
    ClassMap<ClassMap<JsonImportFn*>> baseImporters;
    ClassMap<ClassMap<JsonImportFn*>> customImporters;
    ClassMap<JsonInstanceFactory*> factories;
    // Holds its values directly, and recentArrayMetadata points at them, so entries must stay at
    // their address while the map grows and must not be erased.
    ClassMap<ArrayMetadata> arrayMetadataCache;
    // Target class first, then source class. A null method is stored too and means that the search
    // was made and found nothing.
    ClassMap<ClassMap<const MethodInfo*>> conversionOps;
    ClassMap<ObjectMetadata*> objectMetadataCache;
    // Makes the nodes that SkipValue reads unwanted values into; nodeFactory makes those that
    // ParseValue returns.
    JsonValueFactory* sinkFactory = nullptr;
    JsonValueFactory* nodeFactory = nullptr;
    // Reading asks for the same few pairs for every object, array and number
    // (most of them have no importer): the answers of the two tables for the
    // pairs asked last, forgotten whenever the custom table changes (the
    // base table does not after start-up).
    ImporterAnswer importerAnswers[kImporterAnswerSlots];
    // Metadata does not change once made; nor does a class's being a node.
    RecentByClass<ObjectMetadata*> recentObjectMetadata;
    RecentByClass<ArrayMetadata*> recentArrayMetadata;
    RecentByClass<bool> recentIsNode;
};

[[noreturn]] void RaiseMapping(const std::string& message)
{
    json_codec::RaiseMappingError(message.c_str());
}

std::string ClassName(const RuntimeClass* klass)
{
    // Error messages are built from whatever is at hand, so a missing class or name becomes the
    // word null instead of a crash within the error path.
    return klass != nullptr && klass->fullName != nullptr ? klass->fullName : "null";
}

std::string Text(String* text)
{
    return text != nullptr ? text->ToUtf8() : std::string("null");
}

// ---------------------------------------------------------------------------
// Reflection over the class records

bool IsPublicMethod(const MethodInfo* method)
{
    // Only the private flag is tested, so every method without it counts as public here.
    return (method->flags & ro2ded::kMethodPrivate) == 0;
}

bool HasAttribute(const ro2ded::CustomAttributeList& list, RuntimeClass* attribute)
{
    return ro2ded::HasCustomAttribute(list, attribute);
}

// A property as the get_/set_ methods of the class and its parents make it
// (the most derived accessors win).
struct PropertyView
{
    // The accessor's name without its four-character prefix: get_Speed and set_Speed both give
    // Speed.
    std::string name;
    const MethodInfo* getter = nullptr;
    const MethodInfo* setter = nullptr;
    // Index parameters (a getter's parameters, a setter's but the last).
    const ro2ded::ParameterInfo* indexParameters = nullptr;
    int indexCount = 0;

    RuntimeClass* Type() const
    {
        // Needs at least one accessor, which ListProperties provides. Without a getter the type is
        // that of the setter's last parameter, the value; the ones before it are index parameters.
        if (getter != nullptr)
            return getter->returnType != nullptr ? getter->returnType() : nullptr;
        return setter->parameters[setter->parameterCount - 1].type();
    }
    bool Has(RuntimeClass* attribute) const
    {
        return (getter != nullptr && HasAttribute(getter->customAttributes, attribute)) ||
               (setter != nullptr && HasAttribute(setter->customAttributes, attribute));
    }
    JsonMapAlias* Alias() const
    {
        RuntimeClass* attribute = ro2ded::ClassOf<JsonMapAlias>();
        // The getter is asked first, so its alias wins when both accessors carry one.
        for (const MethodInfo* accessor : {getter, setter})
        {
            if (accessor != nullptr && HasAttribute(accessor->customAttributes, attribute))
                return static_cast<JsonMapAlias*>(
                    ro2ded::GetCustomAttribute(const_cast<MethodInfo*>(accessor)->customAttributes, attribute));
        }
        return nullptr;
    }
};

// Tells overloaded indexers apart: Item by int32 and Item by string become two views, while the
// getter and setter of the same indexer share one.
bool SameIndexParameters(const PropertyView& view, const MethodInfo* method, int count)
{
    if (view.indexCount != count)
        return false;
    for (int i = 0; i < count; ++i)
    {
        if (view.indexParameters[i].type() != method->parameters[i].type())
            return false;
    }
    return true;
}

std::vector<PropertyView> ListProperties(const RuntimeClass* klass)
{
    std::vector<PropertyView> views;
    // Walks from the class up to its root, so an accessor of the derived class takes its slot
    // before the parent's is seen. A class that overrides only set_X still gets get_X from its
    // parent, in the same view.
    for (const RuntimeClass* k = klass; k != nullptr; k = k->parent)
    {
        for (const MethodInfo* method : k->methods)
        {
            if (method->IsStatic() || (method->flags & (ro2ded::kMethodConstructor | ro2ded::kMethodGenericDefinition)))
                continue;
            const char* name = method->name;
            // Name and shape must both fit: a getter returns something, and a setter returns
            // nothing and takes at least the value.
            bool isGetter = strncmp(name, "get_", 4) == 0 && method->returnType != nullptr;
            bool isSetter =
                strncmp(name, "set_", 4) == 0 && method->returnType == nullptr && method->parameterCount >= 1;
            if (!isGetter && !isSetter)
                continue;
            // The setter's last parameter is the value, so set_Item with a string and an int32 has
            // one index parameter, like its getter with the string alone.
            int indexCount = isGetter ? method->parameterCount : method->parameterCount - 1;
            PropertyView* view = nullptr;
            for (PropertyView& existing : views)
            {
                if (existing.name == name + 4 && SameIndexParameters(existing, method, indexCount))
                {
                    view = &existing;
                    break;
                }
            }
            if (view == nullptr)
            {
                views.emplace_back();
                // The pointer is taken after the vector has grown and used only within this pass,
                // since the next emplace_back may move the views.
                view = &views.back();
                view->name = name + 4;
                view->indexParameters = method->parameters;
                view->indexCount = indexCount;
            }
            // A public accessor beats a non-public one met earlier (an
            // interface body next to the class's own method).
            const MethodInfo*& slot = isGetter ? view->getter : view->setter;
            if (slot == nullptr || (!IsPublicMethod(slot) && IsPublicMethod(method)))
                slot = method;
        }
    }
    return views;
}

// The instance fields reflection lists: all of the class's own, then the
// non-private ones of its parents.
std::vector<const ro2ded::FieldInfo*> ListFields(const RuntimeClass* klass)
{
    std::vector<const ro2ded::FieldInfo*> fields;
    for (const RuntimeClass* k = klass; k != nullptr; k = k->parent)
    {
        for (const ro2ded::FieldInfo* field : k->fields)
        {
            // Constants and statics have no place in an instance, and a negative offset gives no
            // address to read or write.
            if ((field->attributes & (ro2ded::kFieldStatic | ro2ded::kFieldLiteral)) != 0 || field->offset < 0)
                continue;
            // Private fields of a parent are left out even when they carry an attribute, because
            // this filter runs before attributes are looked at.
            if (k != klass && (field->attributes & ro2ded::kFieldAccessMask) == ro2ded::kFieldPrivate)
                continue;
            fields.push_back(field);
        }
    }
    return fields;
}

bool IsClassType(const RuntimeClass* klass)
{
    return !klass->IsValueType() && !klass->IsInterface();
}

// The value stored for a location of klass: an enum and its underlying type
// unbox into each other.
void* ValueDataFor(Object* value, RuntimeClass* klass)
{
    RuntimeClass* have = value->klass;
    // Both sides are reduced to their underlying type before comparing. A boxed int32 fits an enum
    // based on int32 and the other way round, but an int64 box does not and raises the cast error.
    RuntimeClass* haveBase = have->IsEnum() ? have->elementClass : have;
    RuntimeClass* wantBase = klass->IsEnum() ? klass->elementClass : klass;
    if (have != klass && haveBase != wantBase)
        ro2ded::RaiseInvalidCastException(have, klass);
    return ro2ded::ValueData(value);
}

uint32_t NullableValueOffset(RuntimeClass* klass)
{
    // A field's recorded offset counts from the start of a boxed object. Within a bare value there
    // is no header, so its size is taken off.
    return static_cast<uint32_t>(ro2ded::FindField(klass, "value")->offset) - ro2ded::kObjectHeaderSize;
}

Object* LoadValue(void* address, RuntimeClass* klass)
{
    if (!klass->IsValueType())
        return *static_cast<Object**>(address);
    // A nullable is boxed as its underlying type or becomes a null reference, so callers never
    // meet a boxed nullable. The flag is read from the first byte of the value.
    if (RuntimeClass* underlying = ro2ded::NullableUnderlyingClass(klass))
    {
        if (!*static_cast<bool*>(address))
            return nullptr;
        return ro2ded::Box(underlying, static_cast<char*>(address) + NullableValueOffset(klass));
    }
    return ro2ded::Box(klass, address);
}

void StoreValue(void* address, RuntimeClass* klass, Object* value)
{
    if (!klass->IsValueType())
    {
        // References are stored only after this check, so a location never receives an object of
        // an unrelated class; null passes.
        if (value != nullptr && !ro2ded::IsInstance(value, klass))
            ro2ded::RaiseInvalidCastException(value->klass, klass);
        *static_cast<Object**>(address) = value;
        return;
    }
    if (RuntimeClass* underlying = ro2ded::NullableUnderlyingClass(klass))
    {
        // Null clears the whole nullable, flag included, which makes it empty.
        if (value == nullptr)
        {
            memset(address, 0, klass->valueSize);
            return;
        }
        // The class check comes before any write, so a refused value leaves the location as it
        // was.
        void* data = ValueDataFor(value, underlying);
        memcpy(static_cast<char*>(address) + NullableValueOffset(klass), data, underlying->valueSize);
        *static_cast<bool*>(address) = true;
        return;
    }
    // Null for a plain value type stores its all-zero value. ReadCurrent refuses a JSON null for
    // such a type before it gets this far.
    if (value == nullptr)
    {
        memset(address, 0, klass->valueSize);
        return;
    }
    memcpy(address, ValueDataFor(value, klass), klass->valueSize);
}

void* FieldAddress(Object* instance, const ro2ded::FieldInfo* field)
{
    // The offset includes the object header, so the same sum works for class instances and for
    // boxed values.
    return reinterpret_cast<char*>(instance) + field->offset;
}

// Calls a method of a class record; managed errors pass through unchanged.
Object* Call(const MethodInfo* method, Object* self, Object* argument)
{
    Ro2DedObject* args[1] = {argument};
    void* target = self;
    // For a boxed value the method gets the address of the value inside the box. A setter
    // therefore changes that very box, which ReadObject goes on to fill and return.
    if (self != nullptr && self->klass->IsValueType())
        target = ro2ded::ValueData(self);
    return static_cast<Object*>(method->invoker(method, target, args));
}

// ---------------------------------------------------------------------------
// Metadata

RuntimeClass* JsonValueClass()
{
    return ro2ded::ClassOf<JsonValue>();
}

RuntimeClass* ElementTypeOf(ArrayMetadata& metadata)
{
    // Without a usable indexer to name the element type, elements are read as JsonValue nodes. The
    // choice is written back into the cached metadata, so it is made once.
    if (metadata.elemType == nullptr)
        metadata.elemType = JsonValueClass();
    return metadata.elemType;
}

RuntimeClass* ValueTypeOf(ObjectMetadata& metadata)
{
    if (metadata.valueType == nullptr)
        metadata.valueType = JsonValueClass();
    return metadata.valueType;
}

// Looks in the recent slots, then in the map, and builds the metadata only when both miss. The
// reference returned stays good because entries are not removed.
ArrayMetadata& ArrayMetadataOf(RuntimeClass* klass)
{
    MapperState& state = JsonObjectMapper::State();
    ArrayMetadata* recent;
    if (state.recentArrayMetadata.Find(klass, recent))
        return *recent;
    auto found = state.arrayMetadataCache.find(klass);
    if (found != state.arrayMetadataCache.end())
    {
        state.recentArrayMetadata.Put(klass, &found->second);
        return found->second;
    }
    ArrayMetadata metadata;
    metadata.nativeArray = klass->IsArray();
    metadata.listLike = ro2ded::IsSubclassOf(klass, ro2ded::ClassOf<System::Collections::IList>());
    RuntimeClass* int32Class = ro2ded::ClassOf<int32_t>();
    for (const PropertyView& view : ListProperties(klass))
    {
        // Only an indexer with a single int32 parameter tells the element type; one by string, for
        // instance, is passed over.
        if (view.name != "Item" || view.indexCount != 1 || view.indexParameters[0].type() != int32Class)
            continue;
        if ((view.getter != nullptr && IsPublicMethod(view.getter)) ||
            (view.setter != nullptr && IsPublicMethod(view.setter)))
            metadata.elemType = view.Type();
    }
    ArrayMetadata& made = state.arrayMetadataCache.emplace(klass, metadata).first->second;
    state.recentArrayMetadata.Put(klass, &made);
    return made;
}

// Enters one member under its own name, its alias or both, and raises a mapping error when a name
// is taken. The entry comes by value because the alias is filled in on this copy.
void ApplyAliasAndRegister(ObjectMetadata& metadata, PropertyMetadata entry, JsonMapAlias* alias,
                           const RuntimeClass* klass)
{
    const char* kind = entry.isFieldMember ? "field" : "property";
    if (alias != nullptr)
    {
        String* aliasName = alias->name;
        // A missing alias is refused together with one that equals the member's own name.
        if (aliasName == nullptr || String::Equals(aliasName, entry.ownName))
            RaiseMapping("The alias of the " + std::string(kind) + " '" + Text(entry.ownName) + "' of type " +
                         ClassName(klass) + " is its own name");
        if (metadata.Contains(aliasName))
            RaiseMapping("Type " + ClassName(klass) + " already has a member named '" + Text(aliasName) +
                         "' (alias of a " + kind + ")");
        entry.alias = aliasName;
        // Both entries carry the alias. A field hp with the alias health is then read under either
        // name, while WriteAny writes it once, as health.
        if (alias->keepOwnName)
        {
            if (metadata.Contains(entry.ownName))
                ro2ded::RaiseArgumentException("An item with the same key has already been added.");
            metadata.Add(entry.ownName, entry);
        }
        metadata.Add(aliasName, entry);
        return;
    }
    // A property and a field of the same name, or a field that a derived class declares again, end
    // here with an error if both would be mapped.
    if (metadata.Contains(entry.ownName))
        RaiseMapping("Type " + ClassName(klass) + " has a duplicate " + kind + " name '" + Text(entry.ownName) + "'");
    metadata.Add(entry.ownName, entry);
}

// Works like ArrayMetadataOf, but stores a pointer to separately made metadata. Properties are
// entered before fields, and that order is also the one in which members are written and first
// guessed when read.
ObjectMetadata& ObjectMetadataOf(RuntimeClass* klass)
{
    MapperState& state = JsonObjectMapper::State();
    ObjectMetadata* recent;
    if (state.recentObjectMetadata.Find(klass, recent))
        return *recent;
    auto found = state.objectMetadataCache.find(klass);
    if (found != state.objectMetadataCache.end())
    {
        state.recentObjectMetadata.Put(klass, found->second);
        return *found->second;
    }

    RuntimeClass* include = ro2ded::ClassOf<JsonMapInclude>();
    RuntimeClass* skip = ro2ded::ClassOf<JsonMapSkip>();
    RuntimeClass* aliasClass = ro2ded::ClassOf<JsonMapAlias>();
    RuntimeClass* stringClass = ro2ded::ClassOf<String>();
    // Not freed by the collector; once in the cache it lives as long as the state does. Until then
    // this method owns it and frees it on failure.
    auto* metadata = ro2ded::GcNewUncollectable<ObjectMetadata>();
    try
    {
        metadata->mapLike = ro2ded::IsSubclassOf(klass, ro2ded::ClassOf<System::Collections::IDictionary>());
        for (const PropertyView& view : ListProperties(klass))
        {
            // An indexer is no member of its own: the one by string only tells the type of a
            // dictionary's items, and anything named Item is left out of the entries.
            if (view.name == "Item")
            {
                if (view.indexCount == 1 && view.indexParameters[0].type() == stringClass)
                    metadata->valueType = view.Type();
                continue;
            }
            if (view.indexCount != 0)
                continue;
            // One public accessor is enough to map the property, and the include attribute brings
            // in one without any.
            bool taken = (view.getter != nullptr && IsPublicMethod(view.getter)) ||
                         (view.setter != nullptr && IsPublicMethod(view.setter)) || view.Has(include);
            if (!taken)
                continue;
            PropertyMetadata entry;
            entry.type = view.Type();
            // The setter is taken whatever its access, so a property with a public getter and a
            // private setter can still be read from JSON.
            entry.setter = view.setter;
            entry.ownName = String::New(view.name);
            entry.skipped = view.Has(skip);
            ApplyAliasAndRegister(*metadata, entry, view.Alias(), klass);
        }
        for (const ro2ded::FieldInfo* field : ListFields(klass))
        {
            // A field needs public access or the include attribute; the other fields neither
            // appear in the text nor count as known names.
            bool isPublic = (field->attributes & ro2ded::kFieldAccessMask) == ro2ded::kFieldPublic;
            if (!isPublic && !HasAttribute(field->customAttributes, include))
                continue;
            PropertyMetadata entry;
            entry.type = field->type();
            entry.field = field;
            entry.isFieldMember = true;
            entry.ownName = String::New(field->name);
            entry.skipped = HasAttribute(field->customAttributes, skip);
            JsonMapAlias* alias = nullptr;
            if (HasAttribute(field->customAttributes, aliasClass))
                alias = static_cast<JsonMapAlias*>(
                    ro2ded::GetCustomAttribute(const_cast<ro2ded::FieldInfo*>(field)->customAttributes, aliasClass));
            ApplyAliasAndRegister(*metadata, entry, alias, klass);
        }
    }
    catch (...)
    {
        // Nothing is cached: the next use builds (and fails) again.
        ro2ded::GcDelete(metadata);
        throw;
    }
    // Cached only when complete, so no caller can find metadata with half of its members.
    state.objectMetadataCache.emplace(klass, metadata);
    state.recentObjectMetadata.Put(klass, metadata);
    return *metadata;
}

// ---------------------------------------------------------------------------
// Base exporters and importers

// The value of a box exactly of T's class (an enum counts as its underlying
// type); InvalidCastException otherwise.
template <typename T> T ExactValue(Object* value)
{
    ro2ded::NullCheck(value);
    // An enum box passes as its underlying type, which lets WriteAny hand enum values to the
    // exporters of the plain integers.
    RuntimeClass* klass = value->klass->IsEnum() ? value->klass->elementClass : value->klass;
    if (klass != ro2ded::ClassOf<T>())
        ro2ded::RaiseInvalidCastException(value->klass, ro2ded::ClassOf<T>());
    T result;
    memcpy(&result, ro2ded::ValueData(value), sizeof(T));
    return result;
}

template <typename T> void ExportInteger(Object* value, JsonEmitter* emitter)
{
    // Widening to int64 keeps every value of the types registered with it, since the unsigned ones
    // have at most 32 bits. uint64 has its own exporter because its upper half would turn
    // negative.
    emitter->EmitInt64(static_cast<int64_t>(ExactValue<T>(value)));
}

void ExportChar(Object* value, JsonEmitter* emitter)
{
    char16_t c = ExactValue<char16_t>(value);
    emitter->EmitString(String::New(&c, 1));
}

void ExportUInt64(Object* value, JsonEmitter* emitter)
{
    emitter->EmitUInt64(ExactValue<uint64_t>(value));
}

void ExportFloat(Object* value, JsonEmitter* emitter)
{
    // Widening is exact, so the digits are those of the float's true value: 0.1f gives a text that
    // begins 0.10000000149.
    emitter->EmitDouble(static_cast<double>(ExactValue<float>(value)));
}

void ExportDecimal(Object* value, JsonEmitter* emitter)
{
    emitter->EmitDecimal(ExactValue<System::Decimal>(value));
}

// The invariant general date-time pattern: MM/dd/yyyy HH:mm:ss.
constexpr int64_t kTicksPerDay = 864000000000LL;

std::string FormatDate(const System::DateTime& date)
{
    // Ticks are units of 100 ns from 0001-01-01. Whole days give the date and the rest gives the
    // time; fractions of a second are dropped.
    int64_t days = date.m_Ticks / kTicksPerDay;
    int64_t seconds = (date.m_Ticks % kTicksPerDay) / System::DateTime::kTicksPerSecond;
    // Civil date from days since 0001-01-01 (proleptic Gregorian).
    int64_t z = days - 719162 + 719468;
    // Years are counted from 1 March, which puts the leap day at the year's end, in eras of 400
    // years or 146097 days. Day 0 has z = 306: yoe 0, doy 306 and mp 10 lead to day 1, month 1,
    // and the step for January makes the year 1.
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t day = doy - (153 * mp + 2) / 5 + 1;
    int64_t month = mp < 10 ? mp + 3 : mp - 9;
    int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char text[48];
    snprintf(text, sizeof(text), "%02d/%02d/%04d %02d:%02d:%02d", static_cast<int>(month), static_cast<int>(day),
             static_cast<int>(year), static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
             static_cast<int>(seconds % 60));
    return text;
}

bool ParseDate(const std::string& text, System::DateTime& date)
{
    int month, day, year, hour, minute, second;
    char tail;
    // Six conversions mean a full date with nothing after it; a seventh means the tail caught an
    // extra character, so the text is refused.
    if (sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d:%2d%c", &month, &day, &year, &hour, &minute, &second, &tail) != 6)
        return false;
    static const int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // The field widths still let a sign through, so negative parts are tested too. 02/29/2024
    // passes as a leap day, and 02/29/2023 is refused. The date is written only after all tests.
    if (year < 1 || month < 1 || month > 12 || day < 1 ||
        day > kDaysInMonth[month - 1] + (month == 2 && leap ? 1 : 0) || hour > 23 || minute > 59 || second > 59 ||
        hour < 0 || minute < 0 || second < 0)
        return false;
    // The reverse of FormatDate: January and February belong to the year before. For 01/01/0001, y
    // is 0, doy is (153 * 10 + 2) / 5 = 306, and 306 - 719468 + 719162 gives day 0.
    int64_t y = month <= 2 ? year - 1 : year;
    int64_t era = (y >= 0 ? y : y - 399) / 400;
    int64_t yoe = y - era * 400;
    int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = era * 146097 + doe - 719468 + 719162;
    date.m_Ticks = days * kTicksPerDay + (hour * 3600LL + minute * 60LL + second) * System::DateTime::kTicksPerSecond;
    // The text carries no time zone, so a date that is written and read back loses its kind.
    date.m_Kind = System::DateTime::kUnspecified;
    return true;
}

void ExportDate(Object* value, JsonEmitter* emitter)
{
    emitter->EmitString(String::New(FormatDate(ExactValue<System::DateTime>(value))));
}

// An integer in the range of T, or the overflow error.
template <typename T> T CheckedInteger(int64_t value)
{
    bool fits;
    // For uint64 only negative input can fail. The general test would cast its maximum to int64,
    // get -1 and refuse nearly everything.
    if constexpr (std::is_same_v<T, uint64_t>)
        fits = value >= 0;
    else
        fits = value >= static_cast<int64_t>(std::numeric_limits<T>::min()) &&
               value <= static_cast<int64_t>(std::numeric_limits<T>::max());
    if (!fits)
        ro2ded::RaiseOverflowException("Value was either too large or too small for the target integer type.");
    return static_cast<T>(value);
}

template <typename T> Object* ImportInteger(Object* input)
{
    return ro2ded::Box(CheckedInteger<T>(ExactValue<int64_t>(input)));
}

template <typename T> Object* ImportIntegerToReal(Object* input)
{
    // No range test is needed, but large integers are rounded: a float holds whole numbers exactly
    // only up to 2^24 and a double up to 2^53.
    return ro2ded::Box(static_cast<T>(ExactValue<int64_t>(input)));
}

Object* ImportIntegerToDecimal(Object* input)
{
    return ro2ded::Box(JsonValue::ConvertOut<System::Decimal>(ro2ded::New<JsonValue>(ExactValue<int64_t>(input))));
}

Object* ImportRealToFloat(Object* input)
{
    return ro2ded::Box(static_cast<float>(ExactValue<double>(input)));
}

Object* ImportRealToDecimal(Object* input)
{
    double value = ExactValue<double>(input);
    // The bound is about 2^96, the first magnitude that a decimal's 96-bit integer part can't
    // hold. NaN and infinities are caught by the first test, as NaN would pass the comparison.
    if (!std::isfinite(value) || std::fabs(value) >= 7.9228162514264338e28)
        ro2ded::RaiseOverflowException("Value was either too large or too small for a Decimal.");
    return ro2ded::Box(JsonValue::ConvertOut<System::Decimal>(ro2ded::New<JsonValue>(value)));
}

Object* ImportChar(Object* input)
{
    String* text = ro2ded::Cast<String>(ro2ded::NullCheck(input));
    // Length counts UTF-16 units, so an empty string is refused, and so is a character that takes
    // a surrogate pair.
    if (text->get_Length() != 1)
        ro2ded::RaiseFormatException("String must be exactly one character long.");
    return ro2ded::Box(text->View()[0]);
}

Object* ImportDate(Object* input)
{
    // Gives the default date for a null input. A JSON null does not come this way when reading,
    // since ReadCurrent answers it before any importer is asked.
    if (input == nullptr)
        return ro2ded::Box(System::DateTime{});
    String* text = ro2ded::Cast<String>(input);
    System::DateTime date;
    if (!ParseDate(text->ToUtf8(), date))
        ro2ded::RaiseFormatException("String was not recognized as a valid DateTime.");
    return ro2ded::Box(date);
}

void PutImporter(ClassMap<ClassMap<JsonImportFn*>>& table, RuntimeClass* source, RuntimeClass* target,
                 JsonImportFn* importer)
{
    // The first use of a source class makes its inner table; a second importer for the same pair
    // replaces the first.
    table[source][target] = importer;
}

template <typename T> void PutExporter(MapperState& state, void (*exporter)(Object*, JsonEmitter*))
{
    state.baseExporters[ro2ded::ClassOf<T>()] = JsonExportFn::Create(exporter);
}

template <typename S, typename T> void PutBaseImporter(MapperState& state, Object* (*importer)(Object*))
{
    PutImporter(state.baseImporters, ro2ded::ClassOf<S>(), ro2ded::ClassOf<T>(), JsonImportFn::Create(importer));
}

// String, double, int64 and bool are missing because WriteAny writes them itself before it looks
// in the tables. A custom exporter for one of those is therefore not asked either.
void RegisterBaseExporters(MapperState& state)
{
    PutExporter<int8_t>(state, &ExportInteger<int8_t>);
    PutExporter<uint8_t>(state, &ExportInteger<uint8_t>);
    PutExporter<char16_t>(state, &ExportChar);
    PutExporter<int16_t>(state, &ExportInteger<int16_t>);
    PutExporter<uint16_t>(state, &ExportInteger<uint16_t>);
    PutExporter<int32_t>(state, &ExportInteger<int32_t>);
    PutExporter<uint32_t>(state, &ExportInteger<uint32_t>);
    PutExporter<uint64_t>(state, &ExportUInt64);
    PutExporter<float>(state, &ExportFloat);
    PutExporter<System::Decimal>(state, &ExportDecimal);
    PutExporter<System::DateTime>(state, &ExportDate);
}

// The sources are what the token reader produces: int64, double and String. No entry takes a real
// to an integer, so 1.0 for an int32 ends in ReadPrimitive's error unless a custom importer
// handles it.
void RegisterBaseImporters(MapperState& state)
{
    PutBaseImporter<int64_t, int8_t>(state, &ImportInteger<int8_t>);
    PutBaseImporter<int64_t, uint8_t>(state, &ImportInteger<uint8_t>);
    PutBaseImporter<int64_t, int16_t>(state, &ImportInteger<int16_t>);
    PutBaseImporter<int64_t, uint16_t>(state, &ImportInteger<uint16_t>);
    PutBaseImporter<int64_t, int32_t>(state, &ImportInteger<int32_t>);
    PutBaseImporter<int64_t, uint32_t>(state, &ImportInteger<uint32_t>);
    PutBaseImporter<int64_t, uint64_t>(state, &ImportInteger<uint64_t>);
    PutBaseImporter<int64_t, float>(state, &ImportIntegerToReal<float>);
    PutBaseImporter<int64_t, double>(state, &ImportIntegerToReal<double>);
    PutBaseImporter<int64_t, System::Decimal>(state, &ImportIntegerToDecimal);
    PutBaseImporter<double, float>(state, &ImportRealToFloat);
    PutBaseImporter<double, System::Decimal>(state, &ImportRealToDecimal);
    PutBaseImporter<String, char16_t>(state, &ImportChar);
    PutBaseImporter<String, System::DateTime>(state, &ImportDate);
}

JsonValueAccess* NewNode()
{
    // An interface reference is used here as the plain object pointer, the same view that WriteAny
    // takes of a node.
    return reinterpret_cast<JsonValueAccess*>(ro2ded::New<JsonValue>());
}

JsonValueAccess* NewSink()
{
    return reinterpret_cast<JsonValueAccess*>(ro2ded::New<JsonValueSink>());
}

// ---------------------------------------------------------------------------
// Writing

void WriteAny(Object* value, JsonEmitter* emitter, bool rawWrappers, int32_t depth)
{
    // This is also what stops a graph that refers back to itself: it ends in an error after
    // kMaxDepth levels instead of using up the stack.
    if (depth > JsonObjectMapper::kMaxDepth)
        RaiseMapping("Max allowed object depth reached while trying to export from type " +
                     ClassName(ro2ded::GetObjectClass(value)));
    if (value == nullptr)
    {
        emitter->EmitString(nullptr);
        return;
    }
    RuntimeClass* klass = value->klass;
    // Nodes come first because they can also be seen as lists and dictionaries, and the later
    // branches would write them as containers even when they hold a number or text.
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<JsonValueAccess>()))
    {
        auto* node = reinterpret_cast<JsonValueAccess*>(value);
        // A node that never got a value has no text; nothing in its place
        // would leave a member without a value.
        if (node->Kind() == JsonValueKind::KindNone)
            emitter->EmitString(nullptr);
        else if (rawWrappers)
            emitter->EmitRawValue(node->ToText());
        else
            node->EmitTo(emitter);
        return;
    }
    if (klass == ro2ded::ClassOf<String>())
    {
        emitter->EmitString(static_cast<String*>(value));
        return;
    }
    if (klass == ro2ded::ClassOf<double>())
    {
        emitter->EmitDouble(ro2ded::Unbox<double>(value));
        return;
    }
    if (klass == ro2ded::ClassOf<int64_t>())
    {
        emitter->EmitInt64(ro2ded::Unbox<int64_t>(value));
        return;
    }
    if (klass == ro2ded::ClassOf<bool>())
    {
        emitter->EmitBool(ro2ded::Unbox<bool>(value));
        return;
    }
    // Arrays are handled before the list interface, so their elements are loaded straight from
    // their addresses, boxed one by one when they are values.
    if (klass->IsArray())
    {
        auto* array = static_cast<System::Array*>(value);
        RuntimeClass* elementClass = array->GetElementClass();
        emitter->BeginArray();
        for (int32_t i = 0; i < array->get_Length(); ++i)
            WriteAny(LoadValue(array->GetElementAddress(i), elementClass), emitter, rawWrappers, depth + 1);
        emitter->EndArray();
        return;
    }
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<System::Collections::IList>()))
    {
        auto* list = ro2ded::AsInterface<System::Collections::IList>(value);
        emitter->BeginArray();
        for (int32_t i = 0; i < list->get_Count(); ++i)
            WriteAny(list->get_Item(i), emitter, rawWrappers, depth + 1);
        emitter->EndArray();
        return;
    }
    if (ro2ded::IsInstance(value, ro2ded::ClassOf<System::Collections::IDictionary>()))
    {
        auto* map = ro2ded::AsInterface<System::Collections::IDictionary>(value);
        System::Collections::IDictionaryEnumerator* entries = map->GetEnumerator();
        emitter->BeginObject();
        while (entries->MoveNext())
        {
            Object* key = entries->get_Key();
            // Member names must be text: a null key or a key of any other class raises a cast
            // error instead of being converted.
            if (key == nullptr || key->klass != ro2ded::ClassOf<String>())
                ro2ded::RaiseInvalidCastException(ro2ded::GetObjectClass(key), ro2ded::ClassOf<String>());
            emitter->EmitName(static_cast<String*>(key));
            WriteAny(entries->get_Value(), emitter, rawWrappers, depth + 1);
        }
        emitter->EndObject();
        return;
    }
    // Looked up before the enum branch, so a custom exporter for an enum class can write it as
    // something other than its number.
    if (JsonExportFn* exporter = JsonObjectMapper::FindExporter(klass))
    {
        exporter->Invoke(value, emitter);
        return;
    }
    if (klass->IsEnum())
    {
        // An int64 base has no entry in the base table and is written here; other bases use the
        // exporter of the underlying type.
        if (klass->elementClass == ro2ded::ClassOf<int64_t>())
            emitter->EmitInt64(ExactValue<int64_t>(value));
        else if (JsonExportFn* exporter = JsonObjectMapper::FindExporter(klass->elementClass))
            exporter->Invoke(value, emitter);
        return;
    }
    ObjectMetadata& metadata = ObjectMetadataOf(klass);
    emitter->BeginObject();
    // The tag must be the first member, because ReadObject looks for it only there.
    if (emitter->get_EmitTypeTags())
        emitter->EmitTypeTag(System::Type::GetTypeObject(klass));
    for (const auto& [name, entry] : metadata.properties)
    {
        // Of a member stored under two names, the alias entry is passed over here and the own-name
        // entry writes it, under the alias. An alias that stands alone passes, as its own name
        // isn't in the table.
        if (entry.alias != nullptr && !String::Equals(name, entry.ownName) && metadata.Contains(entry.ownName))
            continue;
        // Only fields are written; property entries serve reading. A field behind a property
        // therefore appears only if it is mapped itself.
        if (entry.skipped || !entry.isFieldMember)
            continue;
        emitter->EmitName(entry.alias != nullptr ? entry.alias : entry.ownName);
        WriteAny(LoadValue(FieldAddress(value, entry.field), entry.type), emitter, rawWrappers, depth + 1);
    }
    emitter->EndObject();
}

// ---------------------------------------------------------------------------
// Reading

void CheckReadDepth(int32_t depth)
{
    if (depth > JsonObjectMapper::kMaxDepth)
        RaiseMapping("Max allowed nesting depth reached while reading JSON");
}

// Reads the next value into a node made by the factory. Null stands both for a JSON null and for
// the end of the surrounding array, and the caller tells them apart by the last token.
JsonValueAccess* ReadTree(JsonValueFactory* factory, JsonTokenReader* reader, int32_t depth)
{
    reader->Next();
    JsonReadToken token = reader->get_LastToken();
    if (token == JsonReadToken::EndArray || token == JsonReadToken::NullValue)
        return nullptr;
    CheckReadDepth(depth);
    JsonValueAccess* node = factory->Invoke();
    using Scalar = JsonTokenReader::Scalar;
    // Numbers the reader kept unboxed are taken as they are; otherwise the boxed value is opened.
    const Scalar scalar = reader->get_LastScalar();
    switch (token)
    {
    case JsonReadToken::TextValue:
        node->AssignString(ro2ded::Cast<String>(reader->get_LastValue()));
        return node;
    case JsonReadToken::RealValue:
        node->AssignReal(scalar == Scalar::Real ? reader->LastReal() : ro2ded::Unbox<double>(reader->get_LastValue()));
        return node;
    case JsonReadToken::IntegerValue:
        node->AssignInteger(scalar == Scalar::Signed ? reader->LastSigned()
                                                     : ro2ded::Unbox<int64_t>(reader->get_LastValue()));
        return node;
    case JsonReadToken::BoolValue:
        node->AssignBoolean(reader->LastBoolean());
        return node;
    case JsonReadToken::BeginArray:
    {
        node->SetKind(JsonValueKind::KindArray);
        auto* list = ro2ded::AsInterface<System::Collections::IList>(node);
        for (;;)
        {
            JsonValueAccess* item = ReadTree(factory, reader, depth + 1);
            // Both tests are needed. After an inner array the last token is also EndArray, but the
            // item is then a node; after a JSON null the item is null, but the token differs.
            if (item == nullptr && reader->get_LastToken() == JsonReadToken::EndArray)
                return node;
            list->Add(item);
        }
    }
    case JsonReadToken::BeginObject:
    {
        node->SetKind(JsonValueKind::KindObject);
        auto* map = ro2ded::AsInterface<System::Collections::IDictionary>(node);
        for (;;)
        {
            reader->Next();
            // Here the token alone decides, since an inner object's end is consumed inside its own
            // call, and this Next has already moved on.
            if (reader->get_LastToken() == JsonReadToken::EndObject)
                return node;
            String* name = ro2ded::Cast<String>(reader->get_LastValue());
            map->set_Item(name, ReadTree(factory, reader, depth + 1));
        }
    }
    default:
        return node;
    }
}

void SkipValue(JsonTokenReader* reader, int32_t depth)
{
    // Reads exactly one value, however deep, into sink nodes and drops it, so that the reader
    // stands where it would after a normal read. The depth limit holds here too.
    ReadTree(JsonObjectMapper::State().sinkFactory, reader, depth);
}

Object* ReadTyped(RuntimeClass* type, JsonTokenReader* reader, int32_t depth);
bool StoreScalar(void* address, RuntimeClass* type, JsonTokenReader* reader, int32_t depth);
void ReadInto(void* address, RuntimeClass* type, JsonTokenReader* reader, int32_t depth);
Object* ReadCurrent(RuntimeClass* type, JsonTokenReader* reader, int32_t depth);

// Fits a boxed scalar to the wanted class. It tries, in turn, the value as it is, a registered
// importer, the enum case and an implicit conversion operator, and raises the mapping error when
// none applies.
Object* ReadPrimitive(RuntimeClass* valueType, Object* value)
{
    RuntimeClass* valueClass = value->klass;
    // A location typed as object, or as the value's own class, takes the box unchanged, and no
    // importer is asked.
    if (ro2ded::IsInstance(value, valueType))
        return value;
    if (JsonImportFn* importer = JsonObjectMapper::FindImporter(valueClass, valueType))
        return importer->Invoke(value);
    if (valueType->IsEnum())
    {
        // Enums take whole numbers only; a text or a real raises an argument error here unless an
        // importer was found above.
        uint64_t bits;
        if (valueClass == ro2ded::ClassOf<int64_t>())
            bits = static_cast<uint64_t>(ro2ded::Unbox<int64_t>(value));
        else if (valueClass == ro2ded::ClassOf<uint64_t>())
            bits = ro2ded::Unbox<uint64_t>(value);
        else
            ro2ded::RaiseArgumentException(
                "The value passed in must be an enum base or an underlying type for an enum, such as an Int32.",
                "value");
        // Little-endian: the low bytes are the enum's value.
        return ro2ded::Box(valueType, &bits);
    }
    // The operator is static, so there is no instance to pass.
    if (const MethodInfo* conversion = JsonObjectMapper::FindConversion(valueType, valueClass))
        return Call(conversion, nullptr, value);
    std::string shown =
        valueClass == ro2ded::ClassOf<String>() ? Text(static_cast<String*>(value)) : Text(value->ToString());
    RaiseMapping("Can't assign value '" + shown + "' (type " + ClassName(valueClass) + ") to type " +
                 ClassName(valueType));
}

void MarkNodeKind(Object* instance, JsonValueKind kind)
{
    if (instance == nullptr)
        return;
    RecentByClass<bool>& recent = JsonObjectMapper::State().recentIsNode;
    bool isNode;
    // A negative answer is remembered as well, which matters because ordinary classes come through
    // here for every object read.
    if (!recent.Find(instance->klass, isNode))
    {
        isNode = ro2ded::IsInstance(instance, ro2ded::ClassOf<JsonValueAccess>());
        recent.Put(instance->klass, isNode);
    }
    if (isNode)
        reinterpret_cast<JsonValueAccess*>(instance)->SetKind(kind);
}

Object* ReadArray(RuntimeClass* type, JsonTokenReader* reader, int32_t depth)
{
    // An importer from JsonValue to the wanted type takes the whole array: it is read as a node
    // first and converted at the end.
    JsonImportFn* importer = JsonObjectMapper::FindImporter(JsonValueClass(), type);
    RuntimeClass* arrayType = importer != nullptr ? JsonValueClass() : type;
    ArrayMetadata& metadata = ArrayMetadataOf(arrayType);
    System::Collections::Generic::List<Object*>* items = nullptr;
    System::Collections::IList* container = nullptr;
    RuntimeClass* elementType;
    Object* result;
    if (metadata.nativeArray)
    {
        // The length of a native array must be known when it is made, so elements are gathered
        // first. List-like classes are made at once and filled as the elements arrive.
        items = ro2ded::New<System::Collections::Generic::List<Object*>>();
        elementType = arrayType->elementClass;
        result = items;
    }
    else if (metadata.listLike)
    {
        result = JsonObjectMapper::CreateInstance(arrayType);
        container = ro2ded::AsInterface<System::Collections::IList>(
            ro2ded::CastClass(result, ro2ded::ClassOf<System::Collections::IList>()));
        // A fresh node would otherwise stay kindless when the array is empty
        // and come out as null.
        MarkNodeKind(result, JsonValueKind::KindArray);
        elementType = ElementTypeOf(metadata);
    }
    else
        RaiseMapping("Type " + ClassName(type) + " can't act as an array");
    // Raw bytes can wait outside the collector's memory only because these elements hold no
    // references; objects kept there would not be seen by it.
    if (items != nullptr && elementType->IsValueType() && !elementType->HasReferences())
    {
        // Plain values go straight into their bytes, unboxed.
        const size_t size = elementType->valueSize;
        // Short arrays, the common case, stay on the stack.
        uint8_t local[256];
        std::vector<uint8_t> spilled;
        uint8_t* bytes = local;
        size_t room = sizeof local;
        size_t used = 0;
        for (;;)
        {
            reader->Next();
            if (reader->get_LastToken() == JsonReadToken::EndArray)
                break;
            // With int32 elements the first 64 fill the 256 local bytes. The 65th makes room
            // max(512, 260) = 512 and moves the bytes over; later growth is left to the vector.
            if (used + size > room)
            {
                room = std::max(2 * room, used + size);
                if (spilled.empty())
                {
                    spilled.resize(room);
                    memcpy(spilled.data(), local, used);
                }
                else
                    spilled.resize(room);
                // Set again after each resize, since the vector may have moved its storage.
                bytes = spilled.data();
            }
            void* address = bytes + used;
            used += size;
            // StoreScalar declines without taking a token, so ReadCurrent still sees this element,
            // be it an enum, a nullable or an object.
            if (!StoreScalar(address, elementType, reader, depth + 1))
                StoreValue(address, elementType, ReadCurrent(elementType, reader, depth + 1));
        }
        // The test keeps a zero element size from causing a division by zero.
        const int32_t count = static_cast<int32_t>(size != 0 ? used / size : 0);
        System::Array* array = System::Array::CreateInstance(elementType, count);
        for (int32_t i = 0; i < count; ++i)
            memcpy(array->GetElementAddress(i), bytes + static_cast<size_t>(i) * size, size);
        return importer != nullptr ? importer->Invoke(array) : array;
    }
    for (;;)
    {
        Object* item = ReadTyped(elementType, reader, depth + 1);
        // As in ReadTree, a null item ends the array only if the token says so; a JSON null is
        // added as an element.
        if (item == nullptr && reader->get_LastToken() == JsonReadToken::EndArray)
            break;
        if (items != nullptr)
            items->Add(item);
        else
            container->Add(item);
    }
    if (items != nullptr)
    {
        System::Array* array = System::Array::CreateInstance(elementType, items->get_Count());
        // StoreValue checks each element against the array's class and opens its box where needed.
        for (int32_t i = 0; i < items->get_Count(); ++i)
            StoreValue(array->GetElementAddress(i), elementType, items->get_Item(i));
        result = array;
    }
    return importer != nullptr ? importer->Invoke(result) : result;
}

Object* ReadObject(RuntimeClass* valueType, JsonTokenReader* reader, int32_t depth)
{
    RuntimeClass* objectType = valueType;
    // The first member is read ahead, since a type tag there decides which class is made.
    reader->Next();
    String* name = nullptr;
    if (reader->get_LastToken() != JsonReadToken::EndObject)
    {
        name = ro2ded::Cast<String>(reader->get_LastValue());
        if (reader->get_ReadTypeTags() && String::Equals(name, reader->get_TypeTagName()))
        {
            RuntimeClass* tagged = System::Type::GetClass(reader->ReadTypeTag());
            if (tagged == nullptr)
                RaiseMapping("The type tag of an object of type " + ClassName(valueType) + " names no known type");
            // The tagged class replaces the declared one before the importer, the metadata and the
            // instance are looked up, so all three follow the tag.
            objectType = tagged;
            reader->Next();
            name = reader->get_LastToken() == JsonReadToken::EndObject ? nullptr
                                                                       : ro2ded::Cast<String>(reader->get_LastValue());
        }
    }
    // With an importer from JsonValue, the object is read as a node and handed over once it is
    // complete, like an array.
    JsonImportFn* importer = JsonObjectMapper::FindImporter(JsonValueClass(), objectType);
    if (importer != nullptr)
        objectType = JsonValueClass();
    // An enum has no members to read (its value field has no type).
    if (objectType->IsEnum())
        RaiseMapping("Type " + ClassName(objectType) + " can't act as an object");
    ObjectMetadata& metadata = ObjectMetadataOf(objectType);
    Object* instance = JsonObjectMapper::CreateInstance(objectType);
    // Done before the members are read, so that a node with none of them is still an object.
    MarkNodeKind(instance, JsonValueKind::KindObject);
    size_t nextEntry = 0;
    while (name != nullptr)
    {
        // Every branch below that goes on consumes exactly one value. Otherwise the next token
        // would not be a member name and the loop would lose its place.
        if (const PropertyMetadata* entry = metadata.FindNext(name, nextEntry))
        {
            if (entry->skipped)
                SkipValue(reader, depth + 1);
            else if (entry->isFieldMember)
                ReadInto(FieldAddress(instance, entry->field), entry->type, reader, depth + 1);
            else if (entry->setter != nullptr)
                Call(entry->setter, instance, ReadTyped(entry->type, reader, depth + 1));
            else
                ReadTyped(entry->type, reader, depth + 1);
        }
        else if (metadata.mapLike)
        {
            // Unknown names become items of a dictionary before the setting for unknown members is
            // asked, so that setting has no effect on map-like classes.
            Object* item = ReadTyped(ValueTypeOf(metadata), reader, depth + 1);
            ro2ded::AsInterface<System::Collections::IDictionary>(instance)->Add(name, item);
        }
        else if (reader->get_IgnoreUnknownMembers())
            SkipValue(reader, depth + 1);
        else
            RaiseMapping("The type " + ClassName(objectType) + " doesn't have the property '" + Text(name) + "'");
        reader->Next();
        name = reader->get_LastToken() == JsonReadToken::EndObject ? nullptr
                                                                   : ro2ded::Cast<String>(reader->get_LastValue());
    }
    return importer != nullptr ? importer->Invoke(instance) : instance;
}

// Works on the token already read, so a caller can look at it first, as ReadInto does. It returns
// null at the end of an array, which tells the loop in ReadArray to stop.
Object* ReadCurrent(RuntimeClass* type, JsonTokenReader* reader, int32_t depth)
{
    JsonReadToken token = reader->get_LastToken();
    if (token == JsonReadToken::EndArray)
        return nullptr;
    RuntimeClass* underlying = ro2ded::NullableUnderlyingClass(type);
    RuntimeClass* valueType = underlying != nullptr ? underlying : type;
    switch (token)
    {
    case JsonReadToken::NullValue:
        // Null fits classes and nullables. Plain value types raise the error, and so does a
        // location typed as an interface.
        if (IsClassType(type) || underlying != nullptr)
            return nullptr;
        RaiseMapping("Can't assign null to an instance of type " + ClassName(type));
    case JsonReadToken::RealValue:
    case JsonReadToken::IntegerValue:
    case JsonReadToken::TextValue:
    case JsonReadToken::BoolValue:
        CheckReadDepth(depth);
        // A nullable is read as its underlying type; StoreValue later sets its flag.
        return ReadPrimitive(valueType, reader->get_LastValue());
    case JsonReadToken::BeginArray:
        CheckReadDepth(depth);
        return ReadArray(type, reader, depth);
    case JsonReadToken::BeginObject:
        CheckReadDepth(depth);
        return ReadObject(valueType, reader, depth);
    default:
        return nullptr;
    }
}
} // namespace json_mapper

using json_mapper::MapperState;

namespace json_mapper
{
MapperState* gState = nullptr;

// Out of the way of State, which reading asks for all the time.
[[gnu::noinline]] MapperState& MakeState()
{
    // Only a native pointer refers to the state, so it must not be left to the collector.
    MapperState* made = ro2ded::GcNewUncollectable<MapperState>();
    RegisterBaseExporters(*made);
    RegisterBaseImporters(*made);
    made->sinkFactory = JsonValueFactory::Create(&NewSink);
    made->nodeFactory = JsonValueFactory::Create(&NewNode);
    gState = made;
    // The engine value types go into the custom tables (this re-enters
    // State, which now answers).
    EngineValueExporters::Register();
    return *made;
}
} // namespace json_mapper

MapperState& JsonObjectMapper::State()
{
    if (json_mapper::gState == nullptr) [[unlikely]]
        return json_mapper::MakeState();
    return *json_mapper::gState;
}

System::String* JsonObjectMapper::Serialize(System::Object* value)
{
    return Serialize(value, false);
}

System::String* JsonObjectMapper::Serialize(System::Object* value, bool pretty)
{
    // Makes the state before any output starts, so the engine types are registered by then.
    State();
    JsonEmitter* emitter = ro2ded::New<JsonEmitter>();
    emitter->set_Pretty(pretty);
    // The true lets nodes put in their own text as it stands, so pretty shapes only what the
    // mapper itself writes.
    json_mapper::WriteAny(value, emitter, true, 0);
    return emitter->GetText();
}

void JsonObjectMapper::SerializeTo(System::Object* value, JsonEmitter* emitter)
{
    State();
    // Nodes write themselves through the caller's emitter here, so its formatting and order checks
    // apply to their contents too.
    json_mapper::WriteAny(value, ro2ded::NullCheck(emitter), false, 0);
}

JsonValue* JsonObjectMapper::ParseValue(JsonTokenReader* reader)
{
    // A JSON null gives a null pointer, not a node. One value is read, and what follows it stays
    // in the reader.
    return reinterpret_cast<JsonValue*>(ParseWith(State().nodeFactory, reader));
}

JsonValue* JsonObjectMapper::ParseValue(JsonTextSource* source)
{
    return ParseValue(ro2ded::New<JsonTokenReader>(source));
}

JsonValue* JsonObjectMapper::ParseValue(System::String* text)
{
    return ParseValue(ro2ded::New<JsonTokenReader>(text));
}

JsonValueAccess* JsonObjectMapper::ParseWith(JsonValueFactory* factory, JsonTokenReader* reader)
{
    State();
    return json_mapper::ReadTree(factory, reader, 0);
}

JsonValueAccess* JsonObjectMapper::ParseWith(JsonValueFactory* factory, System::String* text)
{
    return ParseWith(factory, ro2ded::New<JsonTokenReader>(text));
}

System::Object* JsonObjectMapper::Deserialize(System::String* text, System::Type* type)
{
    return DeserializeFrom(ro2ded::New<JsonTokenReader>(text), System::Type::GetClass(ro2ded::NullCheck(type)));
}

System::Object* JsonObjectMapper::DeserializeFrom(JsonTokenReader* reader, RuntimeClass* type)
{
    State();
    // The same reader can be used again for a following value. A null in the text gives null for a
    // class, but an error for a plain value type.
    return json_mapper::ReadTyped(type, reader, 0);
}

JsonExportFn* JsonObjectMapper::FindExporter(RuntimeClass* type)
{
    // The custom table is asked first, so an entry there replaces the base exporter of the same
    // class without changing it.
    MapperState& state = State();
    auto custom = state.customExporters.find(type);
    if (custom != state.customExporters.end())
        return custom->second;
    auto base = state.baseExporters.find(type);
    return base != state.baseExporters.end() ? base->second : nullptr;
}

namespace json_mapper
{
JsonImportFn* LookUpImporter(ClassMap<ClassMap<JsonImportFn*>>& table, RuntimeClass* source, RuntimeClass* target)
{
    // Most programs register no custom importer: no hashing then.
    if (table.empty())
        return nullptr;
    // Uses find, not the index operator, so that a failed lookup leaves no empty inner table
    // behind.
    auto inner = table.find(source);
    if (inner == table.end())
        return nullptr;
    auto found = inner->second.find(target);
    return found != inner->second.end() ? found->second : nullptr;
}
} // namespace json_mapper

namespace json_mapper
{
Object* ReadTyped(RuntimeClass* type, JsonTokenReader* reader, int32_t depth)
{
    reader->Next();
    return ReadCurrent(type, reader, depth);
}

// Reads the next value into a field or element of the given type.
void ReadInto(void* address, RuntimeClass* type, JsonTokenReader* reader, int32_t depth)
{
    // One Next serves both attempts: StoreScalar only looks at the token, and the boxed route
    // takes over when it answers false.
    reader->Next();
    if (!StoreScalar(address, type, reader, depth))
        StoreValue(address, type, ReadCurrent(type, reader, depth));
}

template <typename T> void Put(void* address, T value)
{
    // Copying bytes works at any address, which the packed element buffer in ReadArray needs.
    memcpy(address, &value, sizeof value);
}

// ImportInteger on an unboxed value.
template <typename T> bool PutInteger(void* address, int64_t value)
{
    Put(address, CheckedInteger<T>(value));
    return true;
}

// Answers from a small table picked by a hash of both classes and refills the slot on a miss. The
// reference is good only until another pair takes the slot, so callers read from it at once.
const ImporterAnswer& AnswerFor(MapperState& state, RuntimeClass* source, RuntimeClass* target)
{
    // Different multipliers keep source and target apart; the shift by 58 leaves six bits, the
    // slots 0 to 63.
    const uint64_t key = reinterpret_cast<uintptr_t>(source) * 0x9E3779B97F4A7C15u ^
                         reinterpret_cast<uintptr_t>(target) * 0xC2B2AE3D27D4EB4Fu;
    ImporterAnswer& answer = state.importerAnswers[key >> 58];
    static_assert(kImporterAnswerSlots == 64);
    if (answer.source != source || answer.target != target || answer.source == nullptr) [[unlikely]]
    {
        answer.source = source;
        answer.target = target;
        // A null result is kept as well, so pairs without an importer, the common case, are not
        // searched for again.
        answer.custom = LookUpImporter(state.customImporters, source, target);
        answer.found = answer.custom != nullptr ? answer.custom : LookUpImporter(state.baseImporters, source, target);
    }
    return answer;
}

// Without this, a slot could still give an importer that was removed, or hide one just added
// behind a stored null. A cleared slot has a null source and so counts as empty.
void ForgetImporterAnswers(MapperState& state)
{
    for (ImporterAnswer& answer : state.importerAnswers)
        answer = ImporterAnswer{};
}

bool HasCustomImporter(RuntimeClass* source, RuntimeClass* target)
{
    return AnswerFor(JsonObjectMapper::State(), source, target).custom != nullptr;
}

// A number or boolean stored straight into a primitive of its own kind, or
// of a kind the base importers convert it to, with their result and errors:
// what ReadPrimitive gives, without boxing the value twice. False where
// anything else decides (custom importers, enums, conversions, nullables).
bool StoreScalar(void* address, RuntimeClass* type, JsonTokenReader* reader, int32_t depth)
{
    using Scalar = JsonTokenReader::Scalar;
    const Scalar scalar = reader->get_LastScalar();
    // Enums, nullables and objects usually end here and go by the boxed route.
    if (scalar == Scalar::None || (type->flags & ro2ded::kClassPrimitive) == 0)
        return false;
    switch (scalar)
    {
    case Scalar::Boolean:
        if (type != ro2ded::ClassOf<bool>())
            return false;
        CheckReadDepth(depth);
        Put(address, reader->LastBoolean());
        return true;
    case Scalar::Unsigned:
        // An unsigned number is stored directly only into a uint64; for other types ReadPrimitive
        // decides.
        if (type != ro2ded::ClassOf<uint64_t>())
            return false;
        CheckReadDepth(depth);
        Put(address, reader->LastUnsigned());
        return true;
    case Scalar::Real:
        if (type == ro2ded::ClassOf<double>())
        {
            CheckReadDepth(depth);
            Put(address, reader->LastReal());
            return true;
        }
        // A real needs no conversion for a double, so only the float case has to ask whether a
        // custom importer takes precedence.
        if (type != ro2ded::ClassOf<float>() || HasCustomImporter(ro2ded::ClassOf<double>(), type))
            return false;
        CheckReadDepth(depth);
        Put(address, static_cast<float>(reader->LastReal()));
        return true;
    case Scalar::Signed:
        break;
    case Scalar::None:
        return false;
    }
    const int64_t value = reader->LastSigned();
    // Handled before custom importers are looked up, because ReadPrimitive too returns a value of
    // the right class before it asks for one.
    if (type == ro2ded::ClassOf<int64_t>())
    {
        CheckReadDepth(depth);
        Put(address, value);
        return true;
    }
    // The base conversions below stand in for the base importers, so they may run only when no
    // custom importer exists for the pair.
    if (HasCustomImporter(ro2ded::ClassOf<int64_t>(), type))
        return false;
    CheckReadDepth(depth);
    // Integers are range-checked on the way in: 300 for a uint8 raises the overflow error instead
    // of being cut to 44.
    if (type == ro2ded::ClassOf<int32_t>())
        return PutInteger<int32_t>(address, value);
    if (type == ro2ded::ClassOf<double>())
        return Put(address, static_cast<double>(value)), true;
    if (type == ro2ded::ClassOf<float>())
        return Put(address, static_cast<float>(value)), true;
    if (type == ro2ded::ClassOf<int8_t>())
        return PutInteger<int8_t>(address, value);
    if (type == ro2ded::ClassOf<uint8_t>())
        return PutInteger<uint8_t>(address, value);
    if (type == ro2ded::ClassOf<int16_t>())
        return PutInteger<int16_t>(address, value);
    if (type == ro2ded::ClassOf<uint16_t>())
        return PutInteger<uint16_t>(address, value);
    if (type == ro2ded::ClassOf<uint32_t>())
        return PutInteger<uint32_t>(address, value);
    if (type == ro2ded::ClassOf<uint64_t>())
        return PutInteger<uint64_t>(address, value);
    // Other primitives, such as bool and char, are left to ReadPrimitive and its errors.
    return false;
}
} // namespace json_mapper

JsonImportFn* JsonObjectMapper::FindImporter(RuntimeClass* source, RuntimeClass* target)
{
    return json_mapper::AnswerFor(State(), source, target).found;
}

// Looks for an implicit operator declared by the target class itself that takes exactly the source
// class. Operators declared by the source class are not searched.
const ro2ded::MethodInfo* JsonObjectMapper::FindConversion(RuntimeClass* target, RuntimeClass* source)
{
    auto& bySource = State().conversionOps[target];
    auto cached = bySource.find(source);
    if (cached != bySource.end())
        return cached->second;
    const ro2ded::MethodInfo* found = nullptr;
    for (const ro2ded::MethodInfo* method : target->methods)
    {
        if (method->IsStatic() && method->parameterCount == 1 && strcmp(method->name, "op_Implicit") == 0 &&
            method->returnType != nullptr && method->returnType() == target && method->parameters[0].type() == source)
        {
            found = method;
            break;
        }
    }
    // Stored even when nothing was found, so the methods are walked once for each pair.
    bySource.emplace(source, found);
    return found;
}

// Tries a registered factory, then a constructor without parameters, then the bare value for value
// types. A class that offers none of these raises the missing-method error.
System::Object* JsonObjectMapper::CreateInstance(RuntimeClass* type)
{
    MapperState& state = State();
    auto factory = state.factories.find(type);
    if (factory != state.factories.end())
        return factory->second->Invoke();
    for (const ro2ded::MethodInfo* method : type->methods)
    {
        // Access is not tested, so a private constructor without parameters serves as well.
        if ((method->flags & ro2ded::kMethodConstructor) != 0 && !method->IsStatic() && method->parameterCount == 0)
        {
            auto* instance = static_cast<System::Object*>(ro2ded::AllocObject(type));
            // The constructor of a value type works on the value inside the new box, not on the
            // box.
            void* self = type->IsValueType() ? ro2ded::ValueData(instance) : static_cast<void*>(instance);
            method->invoker(method, self, nullptr);
            return instance;
        }
    }
    if (type->IsValueType() && !type->IsAbstract())
        return static_cast<System::Object*>(ro2ded::AllocObject(type));
    ro2ded::RaiseMissingMethodException(
        ("No parameterless constructor defined for type " + json_mapper::ClassName(type)).c_str());
}

// Replaces an earlier exporter of the class. FindExporter reads the table on each call, so no
// remembered answer has to be dropped, unlike with importers.
void JsonObjectMapper::AddExporter(RuntimeClass* type, JsonExportFn* exporter)
{
    State().customExporters[type] = exporter;
}

void JsonObjectMapper::AddImporter(RuntimeClass* source, RuntimeClass* target, JsonImportFn* importer)
{
    json_mapper::PutImporter(State().customImporters, source, target, importer);
    // Must follow the change to the table, since the slots may hold an older answer for this pair.
    json_mapper::ForgetImporterAnswers(State());
}

void JsonObjectMapper::AddFactory(RuntimeClass* type, JsonInstanceFactory* factory)
{
    State().factories[type] = factory;
}

void JsonObjectMapper::ClearCustomExporters()
{
    // The entries that start-up adds for the engine value types are in this table too and go with
    // the rest; the base exporters stay.
    State().customExporters.clear();
}

void JsonObjectMapper::ClearCustomImporters()
{
    State().customImporters.clear();
    json_mapper::ForgetImporterAnswers(State());
}

void JsonObjectMapper::ClearFactories()
{
    // Classes are made through their constructors again from here on.
    State().factories.clear();
}

// This and the overloads below write a name and its value in one call; they need an open object,
// as EmitName checks.
void JsonObjectMapper::EmitMember(JsonEmitter* emitter, System::String* name, int64_t value)
{
    ro2ded::NullCheck(emitter)->EmitName(name);
    emitter->EmitInt64(value);
}

void JsonObjectMapper::EmitMember(JsonEmitter* emitter, System::String* name, System::String* value)
{
    ro2ded::NullCheck(emitter)->EmitName(name);
    emitter->EmitString(value);
}

void JsonObjectMapper::EmitMember(JsonEmitter* emitter, System::String* name, bool value)
{
    ro2ded::NullCheck(emitter)->EmitName(name);
    emitter->EmitBool(value);
}

void JsonObjectMapper::EmitMember(JsonEmitter* emitter, System::String* name, double value)
{
    ro2ded::NullCheck(emitter)->EmitName(name);
    emitter->EmitDouble(value);
}

void JsonMapInclude::DefineClass(ro2ded::ClassBuilder<JsonMapInclude>& c)
{
    // Carries no data: the attribute's presence on a field or accessor is all the metadata code
    // asks for.
    c.Name(json_codec::kAssembly, "", "JsonMapInclude").Parent<System::Attribute>();
}

void JsonMapSkip::DefineClass(ro2ded::ClassBuilder<JsonMapSkip>& c)
{
    c.Name(json_codec::kAssembly, "", "JsonMapSkip").Parent<System::Attribute>();
}

void JsonMapAlias::DefineClass(ro2ded::ClassBuilder<JsonMapAlias>& c)
{
    c.Name(json_codec::kAssembly, "", "JsonMapAlias")
        .Parent<System::Attribute>()
        .Field("name", &JsonMapAlias::name)
        .Field("keepOwnName", &JsonMapAlias::keepOwnName)
        .Constructor<>()
        .Constructor<System::String*>()
        .Constructor<System::String*, bool>();
}

void JsonImportFn::DefineClass(ro2ded::ClassBuilder<JsonImportFn>& c)
{
    DefineDelegate(c, json_codec::kAssembly, "", "JsonImportFn");
}

void JsonExportFn::DefineClass(ro2ded::ClassBuilder<JsonExportFn>& c)
{
    DefineDelegate(c, json_codec::kAssembly, "", "JsonExportFn");
}

void JsonInstanceFactory::DefineClass(ro2ded::ClassBuilder<JsonInstanceFactory>& c)
{
    DefineDelegate(c, json_codec::kAssembly, "", "JsonInstanceFactory");
}

void JsonValueFactory::DefineClass(ro2ded::ClassBuilder<JsonValueFactory>& c)
{
    DefineDelegate(c, json_codec::kAssembly, "", "JsonValueFactory");
}

void JsonObjectMapper::DefineClass(ro2ded::ClassBuilder<JsonObjectMapper>& c)
{
    using Mapper = JsonObjectMapper;
    // Abstract and sealed together mark a static class in .NET terms. The casts below pick one
    // overload each, as the bare name would be ambiguous.
    c.Name(json_codec::kAssembly, "", "JsonObjectMapper")
        .Abstract()
        .Sealed()
        .Method("Serialize", static_cast<System::String* (*)(System::Object*)>(&Mapper::Serialize))
        .Method("Serialize", static_cast<System::String* (*)(System::Object*, bool)>(&Mapper::Serialize))
        .Method("SerializeTo", &Mapper::SerializeTo)
        .Method("ParseValue", static_cast<JsonValue* (*)(JsonTokenReader*)>(&Mapper::ParseValue))
        .Method("ParseValue", static_cast<JsonValue* (*)(JsonTextSource*)>(&Mapper::ParseValue))
        .Method("ParseValue", static_cast<JsonValue* (*)(System::String*)>(&Mapper::ParseValue))
        .Method("ParseWith", static_cast<JsonValueAccess* (*)(JsonValueFactory*, JsonTokenReader*)>(&Mapper::ParseWith))
        .Method("ParseWith", static_cast<JsonValueAccess* (*)(JsonValueFactory*, System::String*)>(&Mapper::ParseWith))
        .Method("Deserialize", static_cast<System::Object* (*)(System::String*, System::Type*)>(&Mapper::Deserialize))
        .Method("ClearCustomExporters", &Mapper::ClearCustomExporters)
        .Method("ClearCustomImporters", &Mapper::ClearCustomImporters)
        .Method("ClearFactories", &Mapper::ClearFactories)
        .Method("EmitMember", static_cast<void (*)(JsonEmitter*, System::String*, int64_t)>(&Mapper::EmitMember))
        .Method("EmitMember",
                static_cast<void (*)(JsonEmitter*, System::String*, System::String*)>(&Mapper::EmitMember))
        .Method("EmitMember", static_cast<void (*)(JsonEmitter*, System::String*, bool)>(&Mapper::EmitMember))
        .Method("EmitMember", static_cast<void (*)(JsonEmitter*, System::String*, double)>(&Mapper::EmitMember));
}
