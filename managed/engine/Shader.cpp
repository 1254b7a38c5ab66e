/*
 * Carries shader calls from scripts to the engine in three layers: the call objects in ShaderCalls
 * name the engine methods, the Shader members convert arguments and forward to them, and
 * DefineClass registers the members with the runtime. No shader state is cached here, so each read
 * asks the engine again. Structs cross by pointer, arrays and lists first pass through the
 * ShaderArrays helpers. The array members and most registrations are generated by macros that
 * paste names together, so the names in the three layers must keep to one pattern.
 */
#include "managed/engine/Shader.h"

#include "managed/engine/ComputeBuffer.h"
#include "managed/engine/EngineAssembly.h"
#include "managed/engine/Texture.h"
#include "platform/ro2ded/ClassBuilder.h"
#include "platform/ro2ded/InternalCalls.h"

namespace DazazEngine
{
namespace ShaderCalls
{
template <typename Sig> using Call = ro2ded::InternalCall<Sig>;
// Joins two string literals: SHADER_CALL("Find(System.String)") becomes
// "DazazEngine.Shader::Find(System.String)". The argument must therefore be a literal, not a
// variable.
#define SHADER_CALL(name) "DazazEngine.Shader::" name
Call<Shader*(System::String*)> find(SHADER_CALL("Find(System.String)"));
// Yields the int32_t number by which the global setters and getters below address a property.
Call<int32_t(System::String*)> propertyToID(SHADER_CALL("PropertyToID(System.String)"));
Call<void()> warmupAllShaders(SHADER_CALL("WarmupAllShaders()"));
// For an instance method the shader is the first C++ argument but does not appear in the text,
// which is why get_isSupported() has empty brackets beside a Shader* parameter.
Call<bool(Shader*)> isSupported(SHADER_CALL("get_isSupported()"));
Call<int32_t(Shader*)> getMaximumLOD(SHADER_CALL("get_maximumLOD()"));
Call<void(Shader*, int32_t)> setMaximumLOD(SHADER_CALL("set_maximumLOD(System.Int32)"));
Call<int32_t(Shader*)> renderQueue(SHADER_CALL("get_renderQueue()"));
Call<int32_t(Shader*)> disableBatching(SHADER_CALL("get_disableBatching()"));
// The keyword calls take no Shader*, so a keyword is switched for no particular shader.
Call<void(System::String*)> enableKeyword(SHADER_CALL("EnableKeyword(System.String)"));
Call<void(System::String*)> disableKeyword(SHADER_CALL("DisableKeyword(System.String)"));
Call<bool(System::String*)> isKeywordEnabled(SHADER_CALL("IsKeywordEnabled(System.String)"));
Call<int32_t()> getGlobalMaximumLOD(SHADER_CALL("get_globalMaximumLOD()"));
Call<void(int32_t)> setGlobalMaximumLOD(SHADER_CALL("set_globalMaximumLOD(System.Int32)"));
Call<System::String*()> getGlobalRenderPipeline(SHADER_CALL("get_globalRenderPipeline()"));
Call<void(System::String*)> setGlobalRenderPipeline(SHADER_CALL("set_globalRenderPipeline(System.String)"));

// Global numbers, vectors and matrices reach every shader that reads them:
// values that are not finite are refused, the old ones kept.
ro2ded::CheckedInternalCall<void(int32_t, float)>
    setGlobalFloat(SHADER_CALL("SetGlobalFloatImpl(System.Int32,System.Single)"), "SetGlobalFloat(value)[finite]");
// Every int32_t is a finite number, so integers need only the plain call.
Call<void(int32_t, int32_t)> setGlobalInt(SHADER_CALL("SetGlobalIntImpl(System.Int32,System.Int32)"));
// The INTERNAL_CALL_ entries take their struct by reference: the & in the text corresponds to the
// pointer in the C++ signature. Passing the struct by value here would not fit the engine's side.
ro2ded::CheckedInternalCall<void(int32_t, Vector4*)>
    setGlobalVector(SHADER_CALL("INTERNAL_CALL_SetGlobalVectorImpl(System.Int32,DazazEngine.Vector4&)"),
                    "SetGlobalVector(value)[finite]");
Call<void(int32_t, Color*)>
    setGlobalColor(SHADER_CALL("INTERNAL_CALL_SetGlobalColorImpl(System.Int32,DazazEngine.Color&)"));
ro2ded::CheckedInternalCall<void(int32_t, Matrix4x4*)>
    setGlobalMatrix(SHADER_CALL("INTERNAL_CALL_SetGlobalMatrixImpl(System.Int32,DazazEngine.Matrix4x4&)"),
                    "SetGlobalMatrix(value)[finite]");
Call<void(int32_t, Texture*)> setGlobalTexture(SHADER_CALL("SetGlobalTextureImpl(System.Int32,DazazEngine.Texture)"));
// This engine method has no Impl suffix, unlike the setters around it. Buffers can only be set:
// there is no matching getter.
Call<void(int32_t, ComputeBuffer*)>
    setGlobalBuffer(SHADER_CALL("SetGlobalBuffer(System.Int32,DazazEngine.ComputeBuffer)"));
Call<float(int32_t)> getGlobalFloat(SHADER_CALL("GetGlobalFloatImpl(System.Int32)"));
Call<int32_t(int32_t)> getGlobalInt(SHADER_CALL("GetGlobalIntImpl(System.Int32)"));
// Here the pointer is an output: the engine writes the value through it and returns nothing.
Call<void(int32_t, Vector4*)>
    getGlobalVector(SHADER_CALL("INTERNAL_CALL_GetGlobalVectorImpl(System.Int32,DazazEngine.Vector4&)"));
Call<void(int32_t, Color*)>
    getGlobalColor(SHADER_CALL("INTERNAL_CALL_GetGlobalColorImpl(System.Int32,DazazEngine.Color&)"));
Call<void(int32_t, Matrix4x4*)>
    getGlobalMatrix(SHADER_CALL("INTERNAL_CALL_GetGlobalMatrixImpl(System.Int32,DazazEngine.Matrix4x4&)"));
Call<Texture*(int32_t)> getGlobalTexture(SHADER_CALL("GetGlobalTextureImpl(System.Int32)"));

// The array parameter is the untyped System::Array, so the element type stands only in the text.
// C++ would accept an array of the wrong element type here; the typed members generated further
// down are what keep the pairs right.
Call<void(int32_t, System::Array*)>
    setGlobalFloatArray(SHADER_CALL("SetGlobalFloatArrayImpl(System.Int32,System.Single[])"));
Call<void(int32_t, System::Array*)>
    setGlobalVectorArray(SHADER_CALL("SetGlobalVectorArrayImpl(System.Int32,DazazEngine.Vector4[])"));
Call<void(int32_t, System::Array*)>
    setGlobalMatrixArray(SHADER_CALL("SetGlobalMatrixArrayImpl(System.Int32,DazazEngine.Matrix4x4[])"));
// These return an untyped array, which the generated getters cast to the element type without a
// check. The cast is right only while the text and the macro arguments agree.
Call<System::Array*(int32_t)> getGlobalFloatArray(SHADER_CALL("GetGlobalFloatArrayImpl(System.Int32)"));
Call<System::Array*(int32_t)> getGlobalVectorArray(SHADER_CALL("GetGlobalVectorArrayImpl(System.Int32)"));
Call<System::Array*(int32_t)> getGlobalMatrixArray(SHADER_CALL("GetGlobalMatrixArrayImpl(System.Int32)"));
// The list forms return nothing and hand the engine the caller's own list object. Their names end
// in ArrayList because the member macro builds them as getGlobal, kind, ArrayList.
Call<void(int32_t, System::Object*)>
    getGlobalFloatArrayList(SHADER_CALL("GetGlobalFloatArrayImplList(System.Int32,System.Object)"));
Call<void(int32_t, System::Object*)>
    getGlobalVectorArrayList(SHADER_CALL("GetGlobalVectorArrayImplList(System.Int32,System.Object)"));
Call<void(int32_t, System::Object*)>
    getGlobalMatrixArrayList(SHADER_CALL("GetGlobalMatrixArrayImplList(System.Int32,System.Object)"));
// One entry serves all element types, since both the list and the result are plain objects.
Call<System::Object*(System::Object*)> extractArrayFromList(SHADER_CALL("ExtractArrayFromList(System.Object)"));
#undef SHADER_CALL
} // namespace ShaderCalls

Shader* Shader::Find(System::String* name)
{
    // The result is passed on as it comes, with no test for null here.
    return ShaderCalls::find(name);
}
int32_t Shader::PropertyToID(System::String* name)
{
    return ShaderCalls::propertyToID(name);
}
void Shader::WarmupAllShaders()
{
    ShaderCalls::warmupAllShaders();
}
bool Shader::get_isSupported()
{
    // The wrapper adds the current object as the hidden first argument of the engine method; the
    // other instance members do the same.
    return ShaderCalls::isSupported(this);
}
int32_t Shader::get_maximumLOD()
{
    return ShaderCalls::getMaximumLOD(this);
}
void Shader::set_maximumLOD(int32_t value)
{
    // No range is enforced on this side; a negative number is handed on like any other.
    ShaderCalls::setMaximumLOD(this, value);
}
int32_t Shader::get_renderQueue()
{
    return ShaderCalls::renderQueue(this);
}
int32_t Shader::get_disableBatching()
{
    return ShaderCalls::disableBatching(this);
}
void Shader::EnableKeyword(System::String* keyword)
{
    ShaderCalls::enableKeyword(keyword);
}
void Shader::DisableKeyword(System::String* keyword)
{
    ShaderCalls::disableKeyword(keyword);
}
bool Shader::IsKeywordEnabled(System::String* keyword)
{
    return ShaderCalls::isKeywordEnabled(keyword);
}
int32_t Shader::get_globalMaximumLOD()
{
    // The counterpart of get_maximumLOD without a shader argument: it reads one value that belongs
    // to no single shader.
    return ShaderCalls::getGlobalMaximumLOD();
}
void Shader::set_globalMaximumLOD(int32_t value)
{
    ShaderCalls::setGlobalMaximumLOD(value);
}
System::String* Shader::get_globalRenderPipeline()
{
    return ShaderCalls::getGlobalRenderPipeline();
}
void Shader::set_globalRenderPipeline(System::String* value)
{
    ShaderCalls::setGlobalRenderPipeline(value);
}

void Shader::ShaderSetGlobalFloat(int32_t id, float value)
{
    // After 0.5 has been set, a call with NaN or an infinity is refused, and ShaderGetGlobalFloat
    // still gives 0.5.
    ShaderCalls::setGlobalFloat(id, value);
}
void Shader::ShaderSetGlobalInt(int32_t id, int32_t value)
{
    ShaderCalls::setGlobalInt(id, value);
}
void Shader::ShaderSetGlobalVector(int32_t id, Vector4 value)
{
    // The address is that of the by-value parameter, so the engine works on this function's copy
    // and the caller's vector cannot change. The pointer is good only until the call returns.
    ShaderCalls::setGlobalVector(id, &value);
}
void Shader::ShaderSetGlobalColor(int32_t id, Color value)
{
    ShaderCalls::setGlobalColor(id, &value);
}
void Shader::ShaderSetGlobalMatrix(int32_t id, Matrix4x4 value)
{
    // A single infinite or NaN element is enough to have the matrix refused as a whole, leaving
    // the previous one in place.
    ShaderCalls::setGlobalMatrix(id, &value);
}
void Shader::ShaderSetGlobalTexture(int32_t id, Texture* value)
{
    // The reference is handed over as it is; this side neither tests it nor keeps it.
    ShaderCalls::setGlobalTexture(id, value);
}
void Shader::ShaderSetGlobalBuffer(int32_t id, ComputeBuffer* value)
{
    ShaderCalls::setGlobalBuffer(id, value);
}
float Shader::ShaderGetGlobalFloat(int32_t id)
{
    return ShaderCalls::getGlobalFloat(id);
}
int32_t Shader::ShaderGetGlobalInt(int32_t id)
{
    return ShaderCalls::getGlobalInt(id);
}
Vector4 Shader::ShaderGetGlobalVector(int32_t id)
{
    // The braces initialise the local before its address goes out, so the call writes over a set
    // value and not over leftover stack contents.
    Vector4 value{};
    ShaderCalls::getGlobalVector(id, &value);
    return value;
}
Color Shader::ShaderGetGlobalColor(int32_t id)
{
    Color value{};
    ShaderCalls::getGlobalColor(id, &value);
    return value;
}
Matrix4x4 Shader::ShaderGetGlobalMatrix(int32_t id)
{
    // The engine fills a local that is returned by value. Changing the returned matrix does not
    // change the global; it has to be set again for that.
    Matrix4x4 value{};
    ShaderCalls::getGlobalMatrix(id, &value);
    return value;
}
Texture* Shader::ShaderGetGlobalTexture(int32_t id)
{
    return ShaderCalls::getGlobalTexture(id);
}

// Generates four members for one kind, all taking an id. For Float the array setter checks its
// array and calls setGlobalFloatArray. The list setter takes the array out of the list and calls
// the array setter, so lists pass the same check. ValuesOfList must yield an ArrayOf<T>*, or
// overload resolution would pick the list form again and recurse. One getter returns an array, the
// other has the engine fill the caller's list.
#define SHADER_GLOBAL_ARRAY_MEMBERS(Kind, T)                                                                           \
    void Shader::SetGlobal##Kind##Array(int32_t id, System::ArrayOf<T>* values)                                        \
    {                                                                                                                  \
        ShaderCalls::setGlobal##Kind##Array(id, ShaderArrays::CheckedValues(values));                                  \
    }                                                                                                                  \
    void Shader::SetGlobal##Kind##Array(int32_t id, List<T>* values)                                                   \
    {                                                                                                                  \
        SetGlobal##Kind##Array(id, ShaderArrays::ValuesOfList(ShaderCalls::extractArrayFromList(values), values));     \
    }                                                                                                                  \
    System::ArrayOf<T>* Shader::GetGlobal##Kind##Array(int32_t id)                                                     \
    {                                                                                                                  \
        return static_cast<System::ArrayOf<T>*>(ShaderCalls::getGlobal##Kind##Array(id));                              \
    }                                                                                                                  \
    void Shader::GetGlobal##Kind##Array(int32_t id, List<T>* values)                                                   \
    {                                                                                                                  \
        ShaderCalls::getGlobal##Kind##ArrayList(id, ShaderArrays::CheckedList(values));                                \
    }
// Kind is the word in the names and T the element type, which is why Vector goes with Vector4. A
// further kind needs its three entries in ShaderCalls, a line here and a line in DefineClass,
// besides its declarations.
SHADER_GLOBAL_ARRAY_MEMBERS(Float, float)
SHADER_GLOBAL_ARRAY_MEMBERS(Vector, Vector4)
SHADER_GLOBAL_ARRAY_MEMBERS(Matrix, Matrix4x4)
#undef SHADER_GLOBAL_ARRAY_MEMBERS

void Shader::DefineClass(ro2ded::ClassBuilder<Shader>& c)
{
    using Name = System::String*;
// Registers one script name twice, for an id and for a string. The casts choose between the C++
// overloads, since the address of an overloaded member is ambiguous without a target type.
// SetGlobalFloat becomes the script name "SetGlobalFloat" and the member ShaderSetGlobalFloat. The
// text starts without a dot because the chain below writes it before the macro name.
#define SHADER_GLOBAL_SETTER(member, T)                                                                                \
    Method(#member, static_cast<void (*)(int32_t, T)>(&Shader::Shader##member))                                        \
        .Method(#member, static_cast<void (*)(Name, T)>(&Shader::Shader##member))
// The same pairing for getters, where R is the return type and the id or the string is the only
// parameter.
#define SHADER_GLOBAL_GETTER(member, R)                                                                                \
    Method(#member, static_cast<R (*)(int32_t)>(&Shader::Shader##member))                                              \
        .Method(#member, static_cast<R (*)(Name)>(&Shader::Shader##member))
// The global array members' eight forms each (see SHADER_ARRAY_METHODS).
#define SHADER_GLOBAL_ARRAY_METHODS(Kind, T)                                                                           \
    Method("SetGlobal" #Kind "Array",                                                                                  \
           static_cast<void (*)(int32_t, System::ArrayOf<T>*)>(&Shader::SetGlobal##Kind##Array))                       \
        .Method("SetGlobal" #Kind "Array",                                                                             \
                static_cast<void (*)(Name, System::ArrayOf<T>*)>(&Shader::SetGlobal##Kind##Array))                     \
        .Method("SetGlobal" #Kind "Array", static_cast<void (*)(int32_t, List<T>*)>(&Shader::SetGlobal##Kind##Array))  \
        .Method("SetGlobal" #Kind "Array", static_cast<void (*)(Name, List<T>*)>(&Shader::SetGlobal##Kind##Array))     \
        .Method("GetGlobal" #Kind "Array",                                                                             \
                static_cast<System::ArrayOf<T>* (*)(int32_t)>(&Shader::GetGlobal##Kind##Array))                        \
        .Method("GetGlobal" #Kind "Array",                                                                             \
                static_cast<System::ArrayOf<T>* (*)(Name)>(&Shader::GetGlobal##Kind##Array))                           \
        .Method("GetGlobal" #Kind "Array", static_cast<void (*)(int32_t, List<T>*)>(&Shader::GetGlobal##Kind##Array))  \
        .Method("GetGlobal" #Kind "Array", static_cast<void (*)(Name, List<T>*)>(&Shader::GetGlobal##Kind##Array))
    // One chained expression, so a semicolon belongs only after the last entry. Names registered
    // more than once differ in their parameter types. Seven setters and six getters in two forms
    // each make 26 entries, and three array kinds in eight forms add 24. A member left out of this
    // chain still works from C++ but is not registered for scripts.
    c.Name(kEngineAssembly, kEngineNamespace, "Shader")
        .Parent<Object>()
        .Constructor<>()
        .Method("Find", &Shader::Find)
        .Method("PropertyToID", &Shader::PropertyToID)
        .Method("WarmupAllShaders", &Shader::WarmupAllShaders)
        .Method("get_isSupported", &Shader::get_isSupported)
        .Method("get_maximumLOD", &Shader::get_maximumLOD)
        .Method("set_maximumLOD", &Shader::set_maximumLOD)
        .Method("get_renderQueue", &Shader::get_renderQueue)
        .Method("get_disableBatching", &Shader::get_disableBatching)
        .Method("EnableKeyword", &Shader::EnableKeyword)
        .Method("DisableKeyword", &Shader::DisableKeyword)
        .Method("IsKeywordEnabled", &Shader::IsKeywordEnabled)
        .Method("get_globalMaximumLOD", &Shader::get_globalMaximumLOD)
        .Method("set_globalMaximumLOD", &Shader::set_globalMaximumLOD)
        .Method("get_globalRenderPipeline", &Shader::get_globalRenderPipeline)
        .Method("set_globalRenderPipeline", &Shader::set_globalRenderPipeline)
        .SHADER_GLOBAL_SETTER(SetGlobalFloat, float)
        .SHADER_GLOBAL_SETTER(SetGlobalInt, int32_t)
        .SHADER_GLOBAL_SETTER(SetGlobalVector, Vector4)
        .SHADER_GLOBAL_SETTER(SetGlobalColor, Color)
        .SHADER_GLOBAL_SETTER(SetGlobalMatrix, Matrix4x4)
        .SHADER_GLOBAL_SETTER(SetGlobalTexture, Texture*)
        .SHADER_GLOBAL_SETTER(SetGlobalBuffer, ComputeBuffer*)
        .SHADER_GLOBAL_GETTER(GetGlobalFloat, float)
        .SHADER_GLOBAL_GETTER(GetGlobalInt, int32_t)
        .SHADER_GLOBAL_GETTER(GetGlobalVector, Vector4)
        .SHADER_GLOBAL_GETTER(GetGlobalColor, Color)
        .SHADER_GLOBAL_GETTER(GetGlobalMatrix, Matrix4x4)
        .SHADER_GLOBAL_GETTER(GetGlobalTexture, Texture*)
        .SHADER_GLOBAL_ARRAY_METHODS(Float, float)
        .SHADER_GLOBAL_ARRAY_METHODS(Vector, Vector4)
        .SHADER_GLOBAL_ARRAY_METHODS(Matrix, Matrix4x4);
#undef SHADER_GLOBAL_ARRAY_METHODS
#undef SHADER_GLOBAL_GETTER
#undef SHADER_GLOBAL_SETTER
}
} // namespace DazazEngine
