/*
 * Teaches JsonObjectMapper to write engine value types as JSON objects with named members, and a
 * System::Type as a string. Register hands the mapper one function per type, once per run; each
 * writer then opens an object on the emitter, emits its members in a fixed order and closes it.
 * Writers emit exactly one complete value, which lets WriteBounds nest another writer's output
 * under a name. Type alone also gets an importer here.
 */
#include "game/JsonCodec/EngineValueExporters.h"

#include "game/JsonCodec/JsonMappingError.h"
#include "game/JsonCodec/JsonObjectMapper.h"
#include "managed/engine/Bounds.h"
#include "managed/engine/RectOffset.h"
#include "managed/engine/ValueTypes.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/ManagedException.h"
#include "platform/ro2ded/System/Type.h"

namespace engine_value_exporters
{
using DazazEngine::Vector2;
using DazazEngine::Vector3;

// Widened to double, so that every real member goes through the same EmitMember call.
void Real(JsonEmitter* emitter, const char* name, float value)
{
    JsonObjectMapper::EmitMember(emitter, System::String::New(name), static_cast<double>(value));
}

// For the members of Color32 and RectOffset, which go out as whole numbers where WriteColor emits
// reals.
void Integer(JsonEmitter* emitter, const char* name, int64_t value)
{
    JsonObjectMapper::EmitMember(emitter, System::String::New(name), value);
}

// Kept for reuse: the Bounds exporter writes its two members with it.
void WriteVector2(Vector2 value, JsonEmitter* emitter)
{
    // The emitter is checked at its first use, before anything is written; the calls after it rely
    // on that.
    ro2ded::NullCheck(emitter)->BeginObject();
    Real(emitter, "x", value.x);
    Real(emitter, "y", value.y);
    emitter->EndObject();
}

// Serves both as the Vector3 exporter and as the writer of the two members of a Bounds.
void WriteVector3(Vector3 value, JsonEmitter* emitter)
{
    ro2ded::NullCheck(emitter)->BeginObject();
    Real(emitter, "x", value.x);
    Real(emitter, "y", value.y);
    Real(emitter, "z", value.z);
    emitter->EndObject();
}

// Fits any type with x, y, z and w. The by-value functions WriteVector4 and WriteQuaternion wrap
// it and are what Register passes on.
template <typename T> void WriteFour(const T& value, JsonEmitter* emitter)
{
    ro2ded::NullCheck(emitter)->BeginObject();
    Real(emitter, "x", value.x);
    Real(emitter, "y", value.y);
    Real(emitter, "z", value.z);
    Real(emitter, "w", value.w);
    emitter->EndObject();
}

// Emits the assembly-qualified name, which carries the assembly as well as the type, as a bare
// string and not an object. ReadType is the way back.
void WriteType(System::Type* type, JsonEmitter* emitter)
{
    ro2ded::NullCheck(emitter)->EmitString(ro2ded::NullCheck(type)->get_AssemblyQualifiedName());
}

// A null name gives a null type without any lookup.
System::Type* ReadType(System::String* name)
{
    return name != nullptr ? ResolveGameTypeName(name) : nullptr;
}

void WriteVector4(DazazEngine::Vector4 value, JsonEmitter* emitter)
{
    WriteFour(value, emitter);
}

void WriteQuaternion(DazazEngine::Quaternion value, JsonEmitter* emitter)
{
    WriteFour(value, emitter);
}

void WriteColor(DazazEngine::Color value, JsonEmitter* emitter)
{
    ro2ded::NullCheck(emitter)->BeginObject();
    Real(emitter, "r", value.r);
    Real(emitter, "g", value.g);
    Real(emitter, "b", value.b);
    Real(emitter, "a", value.a);
    emitter->EndObject();
}

// Channels keep their stored whole values, so the same colour looks different here than through
// WriteColor.
void WriteColor32(DazazEngine::Color32 value, JsonEmitter* emitter)
{
    ro2ded::NullCheck(emitter)->BeginObject();
    Integer(emitter, "r", value.r);
    Integer(emitter, "g", value.g);
    Integer(emitter, "b", value.b);
    Integer(emitter, "a", value.a);
    emitter->EndObject();
}

// Gives {"center":{...},"size":{...}}. Each EmitName must come right before the WriteVector3 call
// that supplies its value.
void WriteBounds(DazazEngine::Bounds value, JsonEmitter* emitter)
{
    ro2ded::NullCheck(emitter)->BeginObject();
    emitter->EmitName(System::String::New("center"));
    WriteVector3(value.get_center(), emitter);
    emitter->EmitName(System::String::New("size"));
    WriteVector3(value.get_size(), emitter);
    emitter->EndObject();
}

void WriteRect(DazazEngine::Rect value, JsonEmitter* emitter)
{
    ro2ded::NullCheck(emitter)->BeginObject();
    Real(emitter, "x", value.RectGetX());
    Real(emitter, "y", value.RectGetY());
    Real(emitter, "width", value.RectGetWidth());
    Real(emitter, "height", value.RectGetHeight());
    emitter->EndObject();
}

// RectOffset is handled by pointer, unlike the other engine types here, so it can be null itself.
// Both checks come before BeginObject so that a null value leaves no half-written object behind.
void WriteRectOffset(DazazEngine::RectOffset* value, JsonEmitter* emitter)
{
    ro2ded::NullCheck(emitter);
    ro2ded::NullCheck(value);
    emitter->BeginObject();
    Integer(emitter, "top", value->get_top());
    Integer(emitter, "left", value->get_left());
    Integer(emitter, "bottom", value->get_bottom());
    Integer(emitter, "right", value->get_right());
    emitter->EndObject();
}
} // namespace engine_value_exporters

// Only forwards, so calling it together with Register, in either order, still registers once.
void EngineValueExporters::Install()
{
    Register();
}

void EngineValueExporters::Register()
{
    using namespace engine_value_exporters;
    if (registered)
        return;
    // Set before the adds, so that a call arriving while they run returns at once instead of
    // adding everything twice.
    registered = true;
    JsonObjectMapper::AddExporter<System::Type*>(&WriteType);
    // Keyed by source and target type: where a Type is wanted and the JSON holds a string,
    // ReadType converts it.
    JsonObjectMapper::AddImporter<System::String*, System::Type*>(&ReadType);
    JsonObjectMapper::AddExporter<Vector2>(&WriteVector2);
    JsonObjectMapper::AddExporter<Vector3>(&WriteVector3);
    JsonObjectMapper::AddExporter<DazazEngine::Vector4>(&WriteVector4);
    JsonObjectMapper::AddExporter<DazazEngine::Quaternion>(&WriteQuaternion);
    JsonObjectMapper::AddExporter<DazazEngine::Color>(&WriteColor);
    JsonObjectMapper::AddExporter<DazazEngine::Color32>(&WriteColor32);
    JsonObjectMapper::AddExporter<DazazEngine::Bounds>(&WriteBounds);
    JsonObjectMapper::AddExporter<DazazEngine::Rect>(&WriteRect);
    JsonObjectMapper::AddExporter<DazazEngine::RectOffset*>(&WriteRectOffset);
}

// Abstract and sealed together are how .NET metadata marks a static class, one that can be neither
// created nor derived from.
void EngineValueExporters::DefineClass(ro2ded::ClassBuilder<EngineValueExporters>& c)
{
    c.Name(json_codec::kAssembly, "", "EngineValueExporters")
        .Abstract()
        .Sealed()
        .StaticField("registered", &EngineValueExporters::registered, ro2ded::kFieldPrivate)
        .Method("Install", &EngineValueExporters::Install)
        .Method("Register", &EngineValueExporters::Register);
}
