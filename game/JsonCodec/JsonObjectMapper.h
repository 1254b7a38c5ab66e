#pragma once

#include <cstdint>
#include <type_traits>

#include "game/JsonCodec/JsonEmitter.h"
#include "game/JsonCodec/JsonTokenReader.h"
#include "game/JsonCodec/JsonValue.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/Objects.h"
#include "platform/ro2ded/System/Delegate.h"
#include "platform/ro2ded/System/Object.h"

// Member annotations read by the mapper.

// A non-public member is mapped.
struct JsonMapInclude : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<JsonMapInclude>& c);
};

// The member is known but never written, and its JSON value is skipped.
struct JsonMapSkip : System::Attribute
{
    static void DefineClass(ro2ded::ClassBuilder<JsonMapSkip>& c);
};

// The member's JSON name; with keepOwnName it is found under its own name too.
struct JsonMapAlias : System::Attribute
{
    System::String* name = nullptr;
    bool keepOwnName = false;

    JsonMapAlias() = default;
    explicit JsonMapAlias(System::String* name, bool keepOwnName = false) : name(name), keepOwnName(keepOwnName) {}

    static void DefineClass(ro2ded::ClassBuilder<JsonMapAlias>& c);
};

struct JsonImportFn : ro2ded::DelegateType<JsonImportFn, System::Object*(System::Object*)>
{
    static void DefineClass(ro2ded::ClassBuilder<JsonImportFn>& c);
};

struct JsonExportFn : ro2ded::DelegateType<JsonExportFn, void(System::Object*, JsonEmitter*)>
{
    static void DefineClass(ro2ded::ClassBuilder<JsonExportFn>& c);
};

struct JsonInstanceFactory : ro2ded::DelegateType<JsonInstanceFactory, System::Object*()>
{
    static void DefineClass(ro2ded::ClassBuilder<JsonInstanceFactory>& c);
};

struct JsonValueFactory : ro2ded::DelegateType<JsonValueFactory, JsonValueAccess*()>
{
    static void DefineClass(ro2ded::ClassBuilder<JsonValueFactory>& c);
};

namespace json_mapper
{
struct MapperState;
struct ObjectMetadata;
struct ArrayMetadata;
} // namespace json_mapper

// The game's reflective JSON mapper: typed objects to JSON text and back,
// and JSON text to JsonValue trees. Writing and reading both stop at a
// nesting depth of 100 below the top value.
struct JsonObjectMapper : System::Object
{
    static constexpr int32_t kMaxDepth = 100;

    // Writing.
    static System::String* Serialize(System::Object* value);
    static System::String* Serialize(System::Object* value, bool pretty);
    static void SerializeTo(System::Object* value, JsonEmitter* emitter);

    // Reading into trees.
    static JsonValue* ParseValue(JsonTokenReader* reader);
    static JsonValue* ParseValue(JsonTextSource* source);
    static JsonValue* ParseValue(System::String* text);
    static JsonValueAccess* ParseWith(JsonValueFactory* factory, JsonTokenReader* reader);
    static JsonValueAccess* ParseWith(JsonValueFactory* factory, System::String* text);

    // Reading into typed objects (null for a JSON null).
    static System::Object* Deserialize(System::String* text, System::Type* type);
    static System::Object* DeserializeFrom(JsonTokenReader* reader, RuntimeClass* type);
    template <typename T> static T Deserialize(JsonTokenReader* reader)
    {
        return CastResult<T>(DeserializeFrom(reader, ro2ded::ClassOf<ClassType<T>>()));
    }
    template <typename T> static T Deserialize(JsonTextSource* source)
    {
        return Deserialize<T>(ro2ded::New<JsonTokenReader>(source));
    }
    // Null or empty text gives T's default without reading.
    template <typename T> static T Deserialize(System::String* text)
    {
        if (text == nullptr || text->get_Length() == 0)
            return T{};
        return Deserialize<T>(ro2ded::New<JsonTokenReader>(text));
    }

    // Lookup.
    static JsonExportFn* FindExporter(RuntimeClass* type);
    static JsonImportFn* FindImporter(RuntimeClass* source, RuntimeClass* target);
    static const ro2ded::MethodInfo* FindConversion(RuntimeClass* target, RuntimeClass* source);
    static System::Object* CreateInstance(RuntimeClass* type);

    // Registration (a later one for the same type or pair replaces the earlier).
    static void AddExporter(RuntimeClass* type, JsonExportFn* exporter);
    static void AddImporter(RuntimeClass* source, RuntimeClass* target, JsonImportFn* importer);
    static void AddFactory(RuntimeClass* type, JsonInstanceFactory* factory);
    template <typename T> static void AddExporter(void (*exporter)(T value, JsonEmitter* emitter))
    {
        AddExporter(ro2ded::ClassOf<ClassType<T>>(),
                    JsonExportFn::FromLambda([exporter](System::Object* value, JsonEmitter* emitter)
                                             { CallTyped(exporter, CastResult<T>(value), emitter); }));
    }
    template <typename S, typename T> static void AddImporter(T (*importer)(S input))
    {
        AddImporter(ro2ded::ClassOf<ClassType<S>>(), ro2ded::ClassOf<ClassType<T>>(),
                    JsonImportFn::FromLambda([importer](System::Object* input) -> System::Object*
                                             { return BoxResult<T>(CallTyped(importer, CastResult<S>(input))); }));
    }
    template <typename T> static void AddFactory(T (*factory)())
    {
        AddFactory(ro2ded::ClassOf<ClassType<T>>(),
                   JsonInstanceFactory::FromLambda([factory]() -> System::Object*
                                                   { return BoxResult<T>(CallTyped(factory)); }));
    }
    static void ClearCustomExporters();
    static void ClearCustomImporters();
    static void ClearFactories();

    // Member name then value, for exporters.
    static void EmitMember(JsonEmitter* emitter, System::String* name, int64_t value);
    static void EmitMember(JsonEmitter* emitter, System::String* name, System::String* value);
    static void EmitMember(JsonEmitter* emitter, System::String* name, bool value);
    static void EmitMember(JsonEmitter* emitter, System::String* name, double value);

    static void DefineClass(ro2ded::ClassBuilder<JsonObjectMapper>& c);

    template <typename T>
    using ClassType = std::conditional_t<ro2ded::IsManagedReference<T>, std::remove_pointer_t<T>, T>;
    template <typename T> static T CastResult(System::Object* value)
    {
        if constexpr (ro2ded::IsManagedReference<T>)
            return static_cast<T>(ro2ded::CastClass(value, ro2ded::ClassOf<ClassType<T>>()));
        else
            return ro2ded::Unbox<T>(value);
    }
    // A null typed callback is stored like any other and fails only when the
    // mapper calls it, after the argument's cast, as a null delegate would.
    template <typename F, typename... Args> static auto CallTyped(F* callback, Args... args)
    {
        if (callback == nullptr)
            ro2ded::RaiseNullReferenceException();
        return callback(args...);
    }
    template <typename T> static System::Object* BoxResult(T value)
    {
        if constexpr (ro2ded::IsManagedReference<T>)
            return value;
        else
            return ro2ded::Box(value);
    }

    static json_mapper::MapperState& State();
};
